// Device buffers and their pool on the offscreen Direct3D device.
#include "EngineTestAccess.h"
#include "ExpectThrow.h"
#include "OffscreenDevice.h"
#include "V3D_BufferManagerD3D.h"
#include "V3D_DeviceD3D.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Vantor3D;

namespace {

// Sets the offscreen device as the Direct3D device for each test's lifetime. Buffers made in a
// test body are destroyed before this destructor clears it.
class Buffers : public ::testing::Test {
protected:
    Buffers() { SetDeviceD3D(m_device.get()); }
    ~Buffers() override { SetDeviceD3D(nullptr); }

    OffscreenDevice m_device;
};

// One lock: the count asked for, then the start expected, or -1 for a refused lock.
struct LockStep {
    UINT count;
    int start;
};

// Every successful step unlocks at once, so only the fill position carries from one step to the
// next. start is preset to 12345 so that a lock which never writes it cannot pass.
template <typename Buffer> void RunLocks(Buffer& buffer, const std::vector<LockStep>& steps)
{
    for (size_t i = 0; i < steps.size(); ++i) {
        UINT start = 12345;
        auto* data = buffer.lock(steps[i].count, start);
        // A refused lock must also leave the buffer unlocked, or the following steps could not
        // lock.
        if (steps[i].start < 0) {
            EXPECT_EQ(data, nullptr) << "step " << i;
            EXPECT_FALSE(buffer.isLocked());
            continue;
        }
        ASSERT_NE(data, nullptr) << "step " << i;
        EXPECT_EQ(int(start), steps[i].start) << "step " << i;
        EXPECT_TRUE(buffer.isLocked());
        buffer.unlock();
        EXPECT_FALSE(buffer.isLocked());
    }
}

}

TEST_F(Buffers, StaticIndexBufferAppendsAndThrowsWhenFullOrLockedTwice)
{
    TestEngine engine;
    IndexBufferStaticD3D<uint16_t> buffer(10);
    // Locks of 6 at 0 and 4 at 6 fill all 10 indices. For the next one this buffer throws, where
    // the appending buffers below return null.
    RunLocks(buffer, {{6, 0}, {4, 6}});
    UINT start = 0;
    EXPECT_TRUE(ThrowsWith<GeneralException>([&] { buffer.lock(1, start); }, "Not enough space in index buffer"));

    buffer.markFree();
    ASSERT_NE(buffer.lock(2, start), nullptr);
    EXPECT_EQ(start, 0u) << "markFree fills again from the front";
    // Still locked from the lock two lines up, so this lock throws; the other buffer kinds return
    // null here instead, as SecondLockWithoutUnlockIsRefused shows.
    EXPECT_TRUE(ThrowsWith<GeneralException>([&] { buffer.lock(1, start); }, "The buffer is already locked"));
}

TEST_F(Buffers, AppendingBuffersRefuseWhatNoLongerFits)
{
    IndexBufferDynamicD3D<uint16_t> indices(10);
    RunLocks(indices, {{6, 0}, {4, 6}, {1, -1}});
    VertexBufferStaticD3D<float> floats(10);
    // A lock of 5 is refused since 6 + 5 > 10, yet 4 still fits at 6, so a refused lock leaves the
    // fill position where it was. After markFree, all 10 fit from 0.
    RunLocks(floats, {{6, 0}, {5, -1}, {4, 6}, {1, -1}});
    floats.markFree();
    RunLocks(floats, {{10, 0}});
}

TEST_F(Buffers, DynamicVertexRingDiscardsWhenARequestNoLongerFits)
{
    // The last step finds 3 + 7 = 10 slots used, so 1 no longer fits and the ring discards again
    // to start at 0.
    VertexBufferDynamicD3D<TemplateVector3<float>> ring(10);
    // 6 and 4 append; 3 discards and starts over; 11 exceeds the ring; 7 appends behind the 3.
    RunLocks(ring, {{6, 0}, {4, 6}, {3, 0}, {11, -1}, {7, 3}, {1, 0}});
}

TEST_F(Buffers, SecondLockWithoutUnlockIsRefused)
{
    UINT start = 0;
    IndexBufferDynamicD3D<uint16_t> indices(10);
    VertexBufferStaticD3D<float> floats(10);
    VertexBufferDynamicD3D<TemplateTexCoord2<float>> ring(10);
    // Each of the three kinds returns null for a second lock while the first is held.
    ASSERT_NE(indices.lock(2, start), nullptr);
    EXPECT_EQ(indices.lock(2, start), nullptr);
    ASSERT_NE(floats.lock(2, start), nullptr);
    EXPECT_EQ(floats.lock(2, start), nullptr);
    ASSERT_NE(ring.lock(2, start), nullptr);
    EXPECT_EQ(ring.lock(2, start), nullptr);
    // The destructors unlock.
}

TEST_F(Buffers, WrittenVerticesAndIndicesDraw)
{
    TestEngine engine;
    VertexBufferStaticD3D<float> floats(64);
    const std::vector<TestVertex> quad = OffscreenDevice::Quad(-1, 1, 1, -1, 0xFF00FF00u);
    // The four vertices are indexed as two triangles sharing the edge from vertex 1 to vertex 2.
    // write leaves both buffers unlocked.
    const TestVertex corners[] = {quad[0], quad[1], quad[2], quad[5]};
    // write counts floats, so the size in bytes is divided by sizeof(float), not by the vertex
    // size.
    floats.write(reinterpret_cast<const float*>(corners), UINT(sizeof(corners) / (sizeof(float))));
    IndexBufferStaticD3D<uint16_t> indices(16);
    const uint16_t order[] = {0, 1, 2, 2, 1, 3};
    indices.write(order, 6);
    EXPECT_FALSE(floats.isLocked());
    EXPECT_FALSE(indices.isLocked());

    // Offsets 0, 12 and 16 lay out TestVertex as three position floats, a packed colour and two
    // texture floats, which is the layout the stride sizeof(TestVertex) steps over.
    const D3DVERTEXELEMENT9 elements[] = {
        {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
        {0, 12, D3DDECLTYPE_D3DCOLOR, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_COLOR, 0},
        {0, 16, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
        D3DDECL_END(),
    };
    IDirect3DVertexDeclaration9* declaration = nullptr;
    ASSERT_EQ(m_device->CreateVertexDeclaration(elements, &declaration), D3D_OK);
    m_device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    m_device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    ASSERT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0), D3D_OK);
    ASSERT_EQ(m_device->BeginScene(), D3D_OK);
    m_device->SetVertexDeclaration(declaration);
    m_device->SetStreamSource(0, floats.getInterface(), 0, sizeof(TestVertex));
    m_device->SetIndices(indices.getInterface());
    // Draws 4 vertices as 2 triangles from index 0. Culling and depth are off, so only coverage
    // decides which pixels change.
    EXPECT_EQ(m_device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2), D3D_OK);
    ASSERT_EQ(m_device->EndScene(), D3D_OK);
    m_device->SetStreamSource(0, nullptr, 0, 0);
    m_device->SetIndices(nullptr);
    declaration->Release();
    // Opposite corners are both green, so each of the two triangles drew.
    EXPECT_EQ(m_device.pixel(2, 2), 0xFF00FF00u);
    EXPECT_EQ(m_device.pixel(13, 13), 0xFF00FF00u);
}

TEST_F(Buffers, PoolReusesAFreedBufferForRequestsThatFit)
{
    // Requests below the minimum of 8192 get a buffer of that size. A buffer is handed out again
    // until markUsed, skipped while used, and reused after markFree for any request up to its
    // size.
    BufferManagerD3D pool(nullptr, 8192);
    auto* first = pool.getVector3Buffer(100);
    EXPECT_EQ(first->getSize(), 8192u);
    EXPECT_EQ(pool.getVector3Buffer(100), first) << "handed out unchanged until the caller marks it used";
    first->markUsed();
    auto* second = pool.getVector3Buffer(100);
    EXPECT_NE(second, first);
    EXPECT_EQ(second->getSize(), 8192u);
    second->markUsed();

    first->markFree();
    EXPECT_EQ(pool.getVector3Buffer(100), first);
    // A shadow volume of another size uploaded again finds the freed buffer too.
    EXPECT_EQ(pool.getVector3Buffer(37), first);
    EXPECT_EQ(pool.getVector3Buffer(8192), first);

    // 9000 exceeds the freed 8192 buffer, so a new buffer of exactly 9000 is made.
    auto* large = pool.getVector3Buffer(9000);
    EXPECT_NE(large, first);
    EXPECT_EQ(large->getSize(), 9000u) << "requests above the minimum get their own size";

    EXPECT_NE(static_cast<void*>(pool.getNormalBuffer(100)), static_cast<void*>(first)) << "each pool is its own";
}

TEST_F(Buffers, PoolDoesNotGrowWhenBuffersAreFreedAndAskedForAgain)
{
    BufferManagerD3D pool(nullptr, 16);
    std::vector<BufferManagerD3D::IndexBufferStatic*> seen;
    for (UINT frame = 0; frame < 20; ++frame) {
        // Requests of 7 and 12 both fit the one 16-index buffer, and each frame frees it after
        // writing, so all 20 frames get the same buffer.
        auto* buffer = pool.getIndexBufferStatic(frame % 2 ? 12 : 7);
        buffer->markUsed();
        std::vector<uint16_t> indices(frame % 2 ? 12 : 7, 1);
        buffer->write(indices.data(), UINT(indices.size()));
        buffer->markFree();
        if (std::find(seen.begin(), seen.end(), buffer) == seen.end())
            seen.push_back(buffer);
    }
    EXPECT_EQ(seen.size(), 1u);
}

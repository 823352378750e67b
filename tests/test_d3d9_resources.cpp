// Textures, surfaces, buffers and the adapter of the Direct3D 9 device on GL.
#include "OffscreenDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

// Colours are D3DCOLOR words with alpha in the top byte, so RED is opaque red, and read-back
// pixels are compared against these exact values.
constexpr D3DCOLOR RED = 0xFFFF0000u;
constexpr D3DCOLOR GREEN = 0xFF00FF00u;
constexpr D3DCOLOR BLUE = 0xFF0000FFu;
constexpr D3DCOLOR WHITE = 0xFFFFFFFFu;
constexpr D3DCOLOR BLACK = 0xFF000000u;

// Each byte's value depends on its position, mip level and cube face, so data that lands in the
// wrong level or face fails to match; the sum wraps to 8 bits, e.g. level 0 face 0 byte 0 is 1,
// level 1 byte 0 is 32 and face 1 byte 0 is 58.
uint8_t PatternByte(UINT level, UINT face, size_t i)
{
    return uint8_t(i * 7 + level * 31 + face * 57 + 1);
}

// Writes rowBytes bytes per row and steps rows by the lock's Pitch, so any padding after a row
// stays untouched; the pattern index y * rowBytes + x ignores the pitch, so the expected bytes are
// the same whatever pitch the lock reports.
void Fill(const D3DLOCKED_RECT& locked, UINT rowBytes, UINT rows, UINT level, UINT face)
{
    for (UINT y = 0; y < rows; ++y)
        for (UINT x = 0; x < rowBytes; ++x)
            static_cast<uint8_t*>(locked.pBits)[size_t(y) * locked.Pitch + x] = PatternByte(level, face, y * rowBytes + x);
}

// Reads back what Fill wrote; formats without alpha read alpha as opaque.
void ExpectPattern(const D3DLOCKED_RECT& locked, UINT rowBytes, UINT rows, UINT level, UINT face, D3DFORMAT format)
{
    for (UINT y = 0; y < rows; ++y)
        for (UINT x = 0; x < rowBytes; ++x) {
            uint8_t expected = PatternByte(level, face, y * rowBytes + x);
            // X8R8G8B8 keeps blue, green, red and then the unused byte in memory, so every fourth
            // byte must come back as 0xFF and not as the pattern value.
            if (format == D3DFMT_X8R8G8B8 && x % 4 == 3)
                expected = 0xFF;
            const uint8_t actual = static_cast<const uint8_t*>(locked.pBits)[size_t(y) * locked.Pitch + x];
            // ASSERT_EQ returns only from this helper at the first mismatch, so the calling test
            // keeps going and can report one failure per level or face.
            ASSERT_EQ(actual, expected) << "level " << level << " face " << face << " at " << x << "," << y;
        }
}

}

// Every level is written before any level is read back, so a lock of one level that disturbed
// another level's bytes would fail in the second loop.
TEST(D3D9Textures, FormatsAndEveryMipLevelReadBackWhatWasWritten)
{
    // bytesPerPixel gives the tight pitch that each level is expected to lock with.
    const struct {
        D3DFORMAT format;
        UINT bytesPerPixel;
    } formats[] = {{D3DFMT_A8R8G8B8, 4}, {D3DFMT_X8R8G8B8, 4}, {D3DFMT_R5G6B5, 2}};
    OffscreenDevice device;
    for (const auto& f : formats) {
        IDirect3DTexture9* texture = nullptr;
        // A level count of 0 asks for the full mip chain.
        ASSERT_EQ(device->CreateTexture(8, 4, 0, 0, f.format, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
        ASSERT_EQ(texture->GetLevelCount(), 4u) << "8 x 4 has levels 8x4, 4x2, 2x1, 1x1";
        for (UINT level = 0; level < 4; ++level) {
            D3DSURFACE_DESC desc{};
            ASSERT_EQ(texture->GetLevelDesc(level, &desc), D3D_OK);
            // The shift halves the size per level and is clamped at 1: for level 3, 8 >> 3 is 1
            // and 4 >> 3 is 0, which gives a 1 x 1 level.
            EXPECT_EQ(desc.Width, std::max(1u, 8u >> level));
            EXPECT_EQ(desc.Height, std::max(1u, 4u >> level));
            EXPECT_EQ(desc.Format, f.format);
            D3DLOCKED_RECT locked{};
            ASSERT_EQ(texture->LockRect(level, &locked, nullptr, 0), D3D_OK);
            // The pitch must be the width times the bytes per pixel with no padding, e.g. level 1
            // of R5G6B5 is 4 * 2 = 8 bytes.
            EXPECT_EQ(locked.Pitch, int(desc.Width * f.bytesPerPixel));
            Fill(locked, desc.Width * f.bytesPerPixel, desc.Height, level, 0);
            ASSERT_EQ(texture->UnlockRect(level), D3D_OK);
        }
        for (UINT level = 0; level < 4; ++level) {
            D3DSURFACE_DESC desc{};
            texture->GetLevelDesc(level, &desc);
            D3DLOCKED_RECT locked{};
            // Read locks ask for D3DLOCK_READONLY, and the bytes must still be those written
            // before the earlier unlock.
            ASSERT_EQ(texture->LockRect(level, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
            ExpectPattern(locked, desc.Width * f.bytesPerPixel, desc.Height, level, 0, f.format);
            texture->UnlockRect(level);
        }
        texture->Release();
    }
}

TEST(D3D9Textures, LockRectTable)
{
    OffscreenDevice device;
    IDirect3DTexture9* texture = nullptr;
    // There is only one level, so level 1 is out of range further down.
    ASSERT_EQ(device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
    // 64 bytes is the whole 4 x 4 level at 4 bytes a texel, so every texel starts at zero.
    std::memset(locked.pBits, 0, 64);
    texture->UnlockRect(0);

    // Each case is a RECT given as left, top, right, bottom (right and bottom exclusive) with its
    // expected result and pitch; the pitch expected for a sub-rectangle is its own width times 4,
    // so {1, 1, 3, 2}, which is 2 texels wide, gives 8.
    const struct {
        RECT rect;
        HRESULT result;
        int pitch;
    } cases[] = {
        {{1, 1, 3, 2}, D3D_OK, 8},
        {{0, 0, 4, 4}, D3D_OK, 16},
        {{3, 3, 4, 4}, D3D_OK, 4},
        {{0, 0, 5, 4}, D3DERR_INVALIDCALL, 0},
        {{2, 2, 2, 3}, D3DERR_INVALIDCALL, 0},
        {{-1, 0, 2, 2}, D3DERR_INVALIDCALL, 0},
        {{0, 3, 4, 2}, D3DERR_INVALIDCALL, 0},
    };
    // The refused cases, in order: a right edge of 5 past the width of 4, an empty rectangle whose
    // left equals its right, a negative left, and a bottom above the top.
    for (const auto& c : cases) {
        // Reset for each case so a refused lock cannot show a pointer left over from an earlier
        // case.
        locked = D3DLOCKED_RECT{};
        EXPECT_EQ(texture->LockRect(0, &locked, &c.rect, 0), c.result);
        if (c.result == D3D_OK) {
            EXPECT_EQ(locked.Pitch, c.pitch);
            // Only a successful lock is unlocked; an unlock after a refused lock would itself be
            // refused as not locked.
            EXPECT_EQ(texture->UnlockRect(0), D3D_OK);
        }
    }
    // A one-level texture has no level 1.
    EXPECT_EQ(texture->LockRect(1, &locked, nullptr, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(texture->UnlockRect(0), D3DERR_INVALIDCALL) << "not locked";

    // A sub-rectangle write changes exactly that rectangle.
    const RECT rect{1, 1, 3, 2};
    ASSERT_EQ(texture->LockRect(0, &locked, &rect, 0), D3D_OK);
    // The test then writes through locked, so the refused second lock has to leave the first
    // lock's pointer in place.
    EXPECT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3DERR_INVALIDCALL) << "locked twice";
    // With the 8-byte pitch of this 2 x 1 rectangle, 8 bytes cover exactly its two texels, (1, 1)
    // and (2, 1).
    std::memset(locked.pBits, 0xAB, 8);
    texture->UnlockRect(0);
    IDirect3DSurface9* surface = nullptr;
    ASSERT_EQ(texture->GetSurfaceLevel(0, &surface), D3D_OK);
    // The read-back gives 16 row-major 32-bit words, so pixels[y * 4 + x] is texel (x, y).
    const std::vector<uint32_t> pixels = OffscreenDevice::Read(surface, 4, 4);
    for (UINT y = 0; y < 4; ++y)
        for (UINT x = 0; x < 4; ++x)
            EXPECT_EQ(pixels[y * 4 + x], (y == 1 && x >= 1 && x < 3) ? 0xABABABABu : 0u) << x << "," << y;
    surface->Release();
    texture->Release();
}

TEST(D3D9Textures, CubeFacesAndVolumeSlicesReadBack)
{
    OffscreenDevice device;
    IDirect3DCubeTexture9* cube = nullptr;
    // Edge length 4 and one level make each face 4 x 4 texels of 4 bytes, which gives the 16-byte
    // pitch checked below.
    ASSERT_EQ(device->CreateCubeTexture(4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &cube, nullptr), D3D_OK);
    EXPECT_EQ(cube->GetLevelCount(), 1u);
    // D3DCUBEMAP_FACES values 0 to 5 are the six faces, and each face is filled with its own face
    // number in the pattern, so faces that shared storage would fail the read-back.
    for (UINT face = 0; face < 6; ++face) {
        D3DLOCKED_RECT locked{};
        ASSERT_EQ(cube->LockRect(D3DCUBEMAP_FACES(face), 0, &locked, nullptr, 0), D3D_OK);
        EXPECT_EQ(locked.Pitch, 16);
        Fill(locked, 16, 4, 0, face);
        ASSERT_EQ(cube->UnlockRect(D3DCUBEMAP_FACES(face), 0), D3D_OK);
    }
    for (UINT face = 0; face < 6; ++face) {
        D3DLOCKED_RECT locked{};
        ASSERT_EQ(cube->LockRect(D3DCUBEMAP_FACES(face), 0, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
        ExpectPattern(locked, 16, 4, 0, face, D3DFMT_A8R8G8B8);
        cube->UnlockRect(D3DCUBEMAP_FACES(face), 0);
    }
    D3DLOCKED_RECT locked{};
    // 6 is one past the last face.
    EXPECT_EQ(cube->LockRect(D3DCUBEMAP_FACES(6), 0, &locked, nullptr, 0), D3DERR_INVALIDCALL);
    cube->Release();

    IDirect3DVolumeTexture9* volume = nullptr;
    // 4 wide, 2 high and 3 deep: a row is 4 * 4 = 16 bytes, a slice is 16 * 2 = 32 bytes and the
    // whole box is 32 * 3 = 96 bytes.
    ASSERT_EQ(device->CreateVolumeTexture(4, 2, 3, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &volume, nullptr), D3D_OK);
    D3DLOCKED_BOX box{};
    ASSERT_EQ(volume->LockBox(0, &box, nullptr, 0), D3D_OK);
    EXPECT_EQ(box.RowPitch, 16);
    EXPECT_EQ(box.SlicePitch, 32);
    // All 96 bytes are written in one straight run, which depends on the row and slice pitches
    // just checked being tight.
    for (size_t i = 0; i < 96; ++i)
        static_cast<uint8_t*>(box.pBits)[i] = PatternByte(0, 0, i);
    ASSERT_EQ(volume->UnlockBox(0), D3D_OK);
    // D3DBOX fields are left, top, right, bottom, front and back, so this box is all of slice 2,
    // which starts 2 * 32 = 64 bytes into the volume.
    const D3DBOX lastSlice{0, 0, 4, 2, 2, 3};
    ASSERT_EQ(volume->LockBox(0, &box, &lastSlice, D3DLOCK_READONLY), D3D_OK);
    // The locked pointer starts at that slice, so byte i here must hold pattern byte 64 + i.
    for (size_t i = 0; i < 32; ++i)
        EXPECT_EQ(static_cast<uint8_t*>(box.pBits)[i], PatternByte(0, 0, 64 + i));
    volume->UnlockBox(0);
    volume->Release();
}

TEST(D3D9Textures, SampledTopRowIsTheTopAndX8ReadsOpaque)
{
    // On the 8 x 8 target each texel of the 2 x 2 texture covers a 4 x 4 block, so pixel (1, 1)
    // shows texel (0, 0) and pixel (6, 6) shows texel (1, 1).
    OffscreenDevice device(8, 8);
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(device->CreateTexture(2, 2, 1, 0, D3DFMT_X8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
    // Alpha bytes 0: blending by source alpha shows them only if they read as 1.
    const uint32_t texels[4] = {RED & 0xFFFFFF, GREEN & 0xFFFFFF, BLUE & 0xFFFFFF, WHITE & 0xFFFFFF};
    // The first row of two texels goes at the start of the lock and the second row Pitch bytes
    // further on.
    std::memcpy(locked.pBits, texels, 8);
    std::memcpy(static_cast<uint8_t*>(locked.pBits) + locked.Pitch, texels + 2, 8);
    texture->UnlockRect(0);

    // A black background means any texel whose alpha read as 0 would blend away to black.
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, BLACK, 1.0f, 0);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    ASSERT_EQ(device->SetTexture(0, texture), D3D_OK);
    device.draw(OffscreenDevice::Quad(-1, 1, 1, -1, WHITE));
    // Red in the top-left shows that the texture's first row is drawn at the top of the target and
    // is not flipped.
    EXPECT_EQ(device.pixel(1, 1), RED);
    EXPECT_EQ(device.pixel(6, 1), GREEN);
    EXPECT_EQ(device.pixel(1, 6), BLUE);
    EXPECT_EQ(device.pixel(6, 6), WHITE);
    ASSERT_EQ(device->SetTexture(0, nullptr), D3D_OK);
    texture->Release();
}

TEST(D3D9Textures, EachFormatSamplesAsDirect3DReadsItsBytes)
{
    // Each case pairs one texel's raw bytes, in memory order, with the colour the draw must
    // produce; formats without alpha must sample as opaque, and A8 must sample as black carrying
    // its alpha.
    const struct {
        D3DFORMAT format;
        std::vector<uint8_t> bytes;
        D3DCOLOR sampled;
    } cases[] = {
        {D3DFMT_A8R8G8B8, {0x10, 0x20, 0x30, 0x80}, 0x80302010u},
        {D3DFMT_X8R8G8B8, {0x10, 0x20, 0x30, 0x00}, 0xFF302010u},
        {D3DFMT_R5G6B5, {0x00, 0xFC}, 0xFFFF8200u},  // (255, 128, 0) packed as the texture upload does
        {D3DFMT_A1R5G5B5, {0x1F, 0x00}, 0x000000FFu},
        {D3DFMT_A4R4G4B4, {0x0F, 0x80}, 0x880000FFu},
        {D3DFMT_L8, {0x40}, 0xFF404040u},
        {D3DFMT_A8, {0x40}, 0x40000000u},
        {D3DFMT_A8L8, {0x40, 0x80}, 0x80404040u},
    };
    // A 2 x 2 target is enough, because only pixel (0, 0) is checked and the full-target quad
    // covers it with the single texel.
    OffscreenDevice device(2, 2);
    for (const auto& c : cases) {
        IDirect3DTexture9* texture = nullptr;
        ASSERT_EQ(device->CreateTexture(1, 1, 1, 0, c.format, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
        D3DLOCKED_RECT locked{};
        ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
        // The pitch of a 1 x 1 level is one texel, so it must equal the number of bytes the case
        // supplies: 2 for the 16-bit formats and 1 for L8 and A8.
        ASSERT_EQ(size_t(locked.Pitch), c.bytes.size());
        std::memcpy(locked.pBits, c.bytes.data(), c.bytes.size());
        texture->UnlockRect(0);
        // The target is cleared to 0 and blending is off, so the pixel holds the sampled value as
        // it is, alpha included.
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0u, 1.0f, 0);
        device->SetTexture(0, texture);
        device.draw(OffscreenDevice::Quad(-1, 1, 1, -1, WHITE));
        EXPECT_EQ(device.pixel(0, 0), c.sampled) << "format " << c.format;
        device->SetTexture(0, nullptr);
        texture->Release();
    }
}

TEST(D3D9Textures, RenderTexturesKeepTheirTopRowAndUseTheAutomaticDepthStencil)
{
    OffscreenDevice device(8, 8);
    IDirect3DSurface9* backBuffer = nullptr;
    ASSERT_EQ(device->GetRenderTarget(0, &backBuffer), D3D_OK);
    IDirect3DTexture9* texture = nullptr;
    // A default-pool texture with D3DUSAGE_RENDERTARGET can have its level bound as a target; the
    // managed plain texture further down is refused.
    ASSERT_EQ(device->CreateTexture(4, 4, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &texture,
                                    nullptr),
              D3D_OK);
    IDirect3DSurface9* level = nullptr;
    ASSERT_EQ(texture->GetSurfaceLevel(0, &level), D3D_OK);

    // The viewport is set before the switch; SetRenderTarget must replace it with the whole new 4
    // x 4 target starting at 0, as the checks below show.
    const D3DVIEWPORT9 small{1, 1, 2, 2, 0.0f, 1.0f};
    device->SetViewport(&small);
    ASSERT_EQ(device->SetRenderTarget(0, level), D3D_OK);
    D3DVIEWPORT9 viewport{};
    device->GetViewport(&viewport);
    EXPECT_EQ(viewport.X, 0u);
    EXPECT_EQ(viewport.Width, 4u);
    EXPECT_EQ(viewport.Height, 4u);

    // Top half red at depth 0.5; a green quad behind it (depth 0.8) shows only below.
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, BLACK, 1.0f, 0);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    // Covers the top half of the 4 x 4 level, rows 0 and 1.
    device.draw(OffscreenDevice::Quad(-1, 1, 1, 0, RED));
    std::vector<TestVertex> behind = OffscreenDevice::Quad(-1, 1, 1, -1, GREEN);
    for (TestVertex& v : behind)
        v.z = 0.8f;
    device.draw(behind);
    const std::vector<uint32_t> rendered = OffscreenDevice::Read(level, 4, 4);
    // rendered[0] is pixel (0, 0) in the top row and rendered[15] is pixel (3, 3) in the bottom
    // row.
    EXPECT_EQ(rendered[0], RED);
    EXPECT_EQ(rendered[15], GREEN);

    // Drawn onto the back buffer, the render texture's top stays on top.
    ASSERT_EQ(device->SetRenderTarget(0, backBuffer), D3D_OK);
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, BLACK, 1.0f, 0);
    device->SetTexture(0, texture);
    // The level is drawn as a texture across the whole 8 x 8 back buffer, so pixel row 1 falls in
    // its top half and row 6 in its bottom half.
    device.draw(OffscreenDevice::Quad(-1, 1, 1, -1, WHITE));
    EXPECT_EQ(device.pixel(3, 1), RED);
    EXPECT_EQ(device.pixel(3, 6), GREEN);
    device->SetTexture(0, nullptr);

    // Target 0 may not be left unbound.
    EXPECT_EQ(device->SetRenderTarget(0, nullptr), D3DERR_INVALIDCALL);
    IDirect3DTexture9* plain = nullptr;
    ASSERT_EQ(device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &plain, nullptr), D3D_OK);
    IDirect3DSurface9* plainLevel = nullptr;
    plain->GetSurfaceLevel(0, &plainLevel);
    EXPECT_EQ(device->SetRenderTarget(0, plainLevel), D3DERR_INVALIDCALL) << "not a render target";
    plainLevel->Release();
    plain->Release();
    level->Release();
    texture->Release();
    backBuffer->Release();
}

TEST(D3D9Textures, LockableRenderTargetsAndDepthSurfacesSwapIn)
{
    OffscreenDevice device(8, 8);
    IDirect3DSurface9 *shot = nullptr, *shotDepth = nullptr, *oldTarget = nullptr, *oldDepth = nullptr;
    // TRUE is the Lockable argument; the 6 x 5 size differs from the 8 x 8 back buffer, so a
    // mixed-up size would show in the read-back.
    ASSERT_EQ(device->CreateRenderTarget(6, 5, D3DFMT_A8R8G8B8, D3DMULTISAMPLE_NONE, 0, TRUE, &shot, nullptr), D3D_OK);
    ASSERT_EQ(device->CreateDepthStencilSurface(6, 5, D3DFMT_D24S8, D3DMULTISAMPLE_NONE, 0, TRUE, &shotDepth, nullptr),
              D3D_OK);
    // The device's own surfaces are fetched first so they can be put back before the shot surfaces
    // are released; each Get adds a reference, and those references are released at the end.
    ASSERT_EQ(device->GetRenderTarget(0, &oldTarget), D3D_OK);
    ASSERT_EQ(device->GetDepthStencilSurface(&oldDepth), D3D_OK);
    ASSERT_EQ(device->SetRenderTarget(0, shot), D3D_OK);
    ASSERT_EQ(device->SetDepthStencilSurface(shotDepth), D3D_OK);
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, BLUE, 1.0f, 0);
    device.draw(OffscreenDevice::Quad(-1, 1, 1, -1, RED));
    const std::vector<uint32_t> pixels = OffscreenDevice::Read(shot, 6, 5);
    EXPECT_EQ(pixels[0], RED);
    // pixels[29] is the last of the 6 * 5 pixels, the bottom-right corner, so the quad filled the
    // whole 6 x 5 target.
    EXPECT_EQ(pixels[29], RED);
    D3DLOCKED_RECT locked{};
    // Although the depth surface was created lockable, a lock of D24S8 is still refused.
    EXPECT_EQ(shotDepth->LockRect(&locked, nullptr, 0), D3DERR_INVALIDCALL);
    // A colour surface is refused as a depth-stencil surface.
    EXPECT_EQ(device->SetDepthStencilSurface(shot), D3DERR_INVALIDCALL);
    ASSERT_EQ(device->SetRenderTarget(0, oldTarget), D3D_OK);
    ASSERT_EQ(device->SetDepthStencilSurface(oldDepth), D3D_OK);
    shot->Release();
    shotDepth->Release();
    oldTarget->Release();
    oldDepth->Release();
    // The shot surfaces are gone; the device still draws into its own.
    device->Clear(0, nullptr, D3DCLEAR_TARGET, GREEN, 1.0f, 0);
    // The clear went to the restored 8 x 8 back buffer, so its corner pixel (7, 7) is green.
    EXPECT_EQ(device.pixel(7, 7), GREEN);
}

TEST(D3D9Buffers, LockTable)
{
    OffscreenDevice device;
    IDirect3DVertexBuffer9* buffer = nullptr;
    // 64 bytes, dynamic and write-only, so that D3DLOCK_DISCARD and D3DLOCK_NOOVERWRITE locks are
    // allowed.
    ASSERT_EQ(device->CreateVertexBuffer(64, D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC, 0, D3DPOOL_DEFAULT, &buffer, nullptr),
              D3D_OK);
    // writable is how many bytes the lock must hand out; a size of 0 means up to the end, so
    // offset 16 with size 0 gives 64 - 16 = 48; offset 60 with size 8 ends at 68, past the 64
    // bytes, and offset 65 starts past the end, so both are refused.
    const struct {
        UINT offset;
        UINT size;
        DWORD flags;
        HRESULT result;
        size_t writable;
    } cases[] = {
        {0, 0, 0, D3D_OK, 64},
        {16, 0, D3DLOCK_NOOVERWRITE, D3D_OK, 48},
        {16, 16, D3DLOCK_NOOVERWRITE | D3DLOCK_NOSYSLOCK, D3D_OK, 16},
        {0, 64, D3DLOCK_DISCARD, D3D_OK, 64},
        {60, 4, 0, D3D_OK, 4},
        {60, 8, 0, D3DERR_INVALIDCALL, 0},
        {65, 0, 0, D3DERR_INVALIDCALL, 0},
    };
    for (const auto& c : cases) {
        void* data = nullptr;
        EXPECT_EQ(buffer->Lock(c.offset, c.size, &data, c.flags), c.result) << c.offset << "+" << c.size;
        if (c.result == D3D_OK) {
            ASSERT_NE(data, nullptr);
            // The whole range is writable (the sanitizer build checks it is no more).
            std::memset(data, 0x5A, c.writable);
            EXPECT_EQ(buffer->Unlock(), D3D_OK);
        }
    }
    void* data = nullptr;
    // While a lock is held a second lock is refused, and exactly one unlock matches the lock.
    ASSERT_EQ(buffer->Lock(0, 4, &data, 0), D3D_OK);
    EXPECT_EQ(buffer->Lock(0, 4, &data, 0), D3DERR_INVALIDCALL) << "locked twice";
    EXPECT_EQ(buffer->Unlock(), D3D_OK);
    EXPECT_EQ(buffer->Unlock(), D3DERR_INVALIDCALL) << "not locked";
    buffer->Release();

    IDirect3DIndexBuffer9* indices = nullptr;
    // An index buffer takes only index formats, so a colour format is refused.
    EXPECT_EQ(device->CreateIndexBuffer(12, D3DUSAGE_WRITEONLY, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &indices, nullptr),
              D3DERR_INVALIDCALL);
    ASSERT_EQ(device->CreateIndexBuffer(12, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_DEFAULT, &indices, nullptr),
              D3D_OK);
    // Offset 4 with size 0 reaches the end of the 12 bytes, which leaves 8 bytes writable for the
    // memset.
    EXPECT_EQ(indices->Lock(4, 0, &data, D3DLOCK_NOSYSLOCK), D3D_OK);
    std::memset(data, 0, 8);
    EXPECT_EQ(indices->Unlock(), D3D_OK);
    indices->Release();
}

namespace {

// Position as three floats at byte 0, then a packed colour at byte 12, which makes a 16-byte
// vertex matching ColoredVertex.
const D3DVERTEXELEMENT9 POSITION_COLOR[] = {
    {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
    {0, 12, D3DDECLTYPE_D3DCOLOR, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_COLOR, 0},
    D3DDECL_END(),
};

// Three 4-byte floats followed by a 4-byte colour, 16 bytes with no padding, in the layout
// POSITION_COLOR describes.
struct ColoredVertex {
    float x, y, z;
    D3DCOLOR color;
};

// The four corners of a quad, clockwise from the top-left, for a strip or an index list.
void WriteQuad(void* target, float x0, float x1, D3DCOLOR color)
{
    // Full-height corners at z 0.5, in the order top-left, top-right, bottom-right, bottom-left; 4
    // vertices of 16 bytes make 64 bytes written.
    const ColoredVertex v[4] = {{x0, 1, 0.5f, color}, {x1, 1, 0.5f, color}, {x1, -1, 0.5f, color}, {x0, -1, 0.5f, color}};
    std::memcpy(target, v, sizeof v);
}

}

TEST(D3D9Buffers, DrawsSeeDataOfNoOverwriteAndDiscardLocksAndIndexedDraws)
{
    OffscreenDevice device(8, 8);
    // With culling and depth testing off, neither winding nor depth can hide a quad, so only the
    // vertex data decides the pixels.
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    IDirect3DVertexDeclaration9* declaration = nullptr;
    ASSERT_EQ(device->CreateVertexDeclaration(POSITION_COLOR, &declaration), D3D_OK);
    IDirect3DVertexBuffer9* vertices = nullptr;
    // One quad takes 4 * 16 = 64 bytes, and the buffer holds two quads.
    const UINT quad = 4 * sizeof(ColoredVertex);
    ASSERT_EQ(device->CreateVertexBuffer(2 * quad, D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC, 0, D3DPOOL_DEFAULT, &vertices,
                                         nullptr),
              D3D_OK);
    IDirect3DIndexBuffer9* indices = nullptr;
    ASSERT_EQ(device->CreateIndexBuffer(12 * 2, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_DEFAULT, &indices, nullptr),
              D3D_OK);
    void* data = nullptr;
    ASSERT_EQ(indices->Lock(0, 0, &data, 0), D3D_OK);
    // 0, 1, 3 is top-left, top-right, bottom-left and 3, 1, 2 adds bottom-right, which covers one
    // quad; the next six indices do the same for vertices 4 to 7.
    const uint16_t list[12] = {0, 1, 3, 3, 1, 2, 4, 5, 7, 7, 5, 6};
    std::memcpy(data, list, sizeof list);
    indices->Unlock();

    ASSERT_EQ(vertices->Lock(0, quad, &data, D3DLOCK_DISCARD), D3D_OK);
    WriteQuad(data, -1, 0, RED);
    vertices->Unlock();
    // This no-overwrite lock of the second quad must keep the red quad that the discard lock
    // wrote.
    ASSERT_EQ(vertices->Lock(quad, quad, &data, D3DLOCK_NOOVERWRITE), D3D_OK);
    WriteQuad(data, 0, 1, GREEN);
    vertices->Unlock();

    // An extra stream the declaration does not name is left alone.
    IDirect3DVertexBuffer9* unused = nullptr;
    ASSERT_EQ(device->CreateVertexBuffer(4, D3DUSAGE_WRITEONLY, 0, D3DPOOL_DEFAULT, &unused, nullptr), D3D_OK);
    // Stream 14, with stride 4, stays bound through the draws even though the declaration reads
    // only stream 0.
    device->SetStreamSource(14, unused, 0, 4);
    unused->Release();

    device->SetVertexDeclaration(declaration);
    device->SetStreamSource(0, vertices, 0, sizeof(ColoredVertex));
    device->SetIndices(indices);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, BLACK, 1.0f, 0);
    // Base vertex 0, minimum index 0, 8 vertices, start index 0 and 4 triangles draw both quads;
    // pixel (1, 4) lies in the left half and pixel (6, 4) in the right half.
    ASSERT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 8, 0, 4), D3D_OK);
    EXPECT_EQ(device.pixel(1, 4), RED);
    EXPECT_EQ(device.pixel(6, 4), GREEN);

    // A discard replaces the data the next draw reads; base vertex 4 draws the right quad with
    // the left quad's indices.
    ASSERT_EQ(vertices->Lock(0, 2 * quad, &data, D3DLOCK_DISCARD), D3D_OK);
    WriteQuad(data, -1, 0, BLUE);
    // The second quad goes one quad, 64 bytes, into the lock.
    WriteQuad(static_cast<uint8_t*>(data) + quad, 0, 1, WHITE);
    vertices->Unlock();
    device->Clear(0, nullptr, D3DCLEAR_TARGET, BLACK, 1.0f, 0);
    // Base vertex 4 adds 4 to each of the first six indices, so 0, 1, 3, 3, 1, 2 fetch vertices 4,
    // 5, 7, 7, 5, 6, which draws only the white right quad and leaves the left half black.
    ASSERT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 4, 0, 4, 0, 2), D3D_OK);
    EXPECT_EQ(device.pixel(1, 4), BLACK);
    EXPECT_EQ(device.pixel(6, 4), WHITE);
    // Without indices, a fan from vertex 0 draws triangles 0, 1, 2 and 0, 2, 3, covering the left
    // quad, which is blue after the discard.
    ASSERT_EQ(device->DrawPrimitive(D3DPT_TRIANGLEFAN, 0, 2), D3D_OK);
    EXPECT_EQ(device.pixel(1, 4), BLUE);
    // Start index 6 plus 4 triangles of 3 indices needs indices 6 to 17, but the buffer holds only
    // 12.
    EXPECT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 8, 6, 4), D3DERR_INVALIDCALL)
        << "past the index buffer";

    device->SetIndices(nullptr);
    device->SetStreamSource(0, nullptr, 0, 0);
    device->SetVertexDeclaration(nullptr);
    // With the declaration unbound the draw has no vertex layout and is refused.
    EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1), D3DERR_INVALIDCALL) << "no declaration";
    declaration->Release();
    indices->Release();
    vertices->Release();
}

TEST(D3D9Lifetime, ObjectsReleaseInAnyOrderAndKeepTheirDevice)
{
    IDirect3DTexture9* texture = nullptr;
    IDirect3DSurface9* level = nullptr;
    IDirect3DVertexBuffer9* buffer = nullptr;
    IDirect3DSurface9* backBuffer = nullptr;
    {
        // The device lives only inside this block, and the objects made from it are used after the
        // block ends.
        OffscreenDevice device;
        ASSERT_EQ(device->CreateTexture(4, 4, 0, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &texture,
                                        nullptr),
                  D3D_OK);
        // Level 1 of the 4 x 4 chain is 2 x 2, so its pitch below is 2 * 4 = 8.
        ASSERT_EQ(texture->GetSurfaceLevel(1, &level), D3D_OK);
        ASSERT_EQ(device->CreateVertexBuffer(16, 0, 0, D3DPOOL_DEFAULT, &buffer, nullptr), D3D_OK);
        ASSERT_EQ(device->GetRenderTarget(0, &backBuffer), D3D_OK);
        // Bound objects whose last reference goes stay usable while bound.
        IDirect3DTexture9* bound = nullptr;
        ASSERT_EQ(device->CreateTexture(2, 2, 1, 0, D3DFMT_R5G6B5, D3DPOOL_MANAGED, &bound, nullptr), D3D_OK);
        // Texture stage 3, stream 2 and render target 0 are all bound when the device's holder
        // goes at the end of the block.
        device->SetTexture(3, bound);
        bound->Release();
        device->SetStreamSource(2, buffer, 0, 16);
        device->SetRenderTarget(0, level);
    }
    // The device has been released by its holder; its children keep it and still work.
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(level->LockRect(&locked, nullptr, 0), D3D_OK);
    EXPECT_EQ(locked.Pitch, 8);
    level->UnlockRect();
    void* data = nullptr;
    ASSERT_EQ(buffer->Lock(0, 0, &data, 0), D3D_OK);
    buffer->Unlock();
    texture->Release();
    // The level still holds its one reference from GetSurfaceLevel after the texture's release, so
    // this AddRef brings it to 2, and the two level Releases that follow balance them.
    EXPECT_EQ(level->AddRef(), 2u) << "a level counts on its texture";
    level->Release();
    backBuffer->Release();
    level->Release();
    buffer->Release();
}

TEST(D3D9Adapter, ReportsWhatTheEngineChecks)
{
    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(d3d, nullptr);
    // A different SDK version number is refused with null.
    EXPECT_EQ(Direct3DCreate9(30), nullptr);
    EXPECT_EQ(d3d->GetAdapterCount(), 1u);
    D3DCAPS9 caps{};
    ASSERT_EQ(d3d->GetDeviceCaps(0, D3DDEVTYPE_HAL, &caps), D3D_OK);
    // These are minimums: shader model 2 for both stages, 15 streams, a stride of 176 bytes,
    // 2048-texel textures and two-sided stencil.
    EXPECT_GE(D3DSHADER_VERSION_MAJOR(caps.VertexShaderVersion), 2u);
    EXPECT_GE(D3DSHADER_VERSION_MAJOR(caps.PixelShaderVersion), 2u);
    EXPECT_GE(caps.MaxStreams, 15u);
    EXPECT_GE(caps.MaxStreamStride, 176u);
    EXPECT_GE(caps.MaxTextureWidth, 2048u);
    EXPECT_TRUE(caps.StencilCaps & D3DSTENCILCAPS_TWOSIDED);
    D3DADAPTER_IDENTIFIER9 identifier{};
    ASSERT_EQ(d3d->GetAdapterIdentifier(0, 0, &identifier), D3D_OK);
    EXPECT_STRNE(identifier.Description, "");
    // Adapter 1 is past the single adapter.
    EXPECT_EQ(d3d->GetAdapterIdentifier(1, 0, &identifier), D3DERR_INVALIDCALL);

    const UINT modes = d3d->GetAdapterModeCount(0, D3DFMT_X8R8G8B8);
    ASSERT_GT(modes, 0u);
    for (UINT i = 0; i < modes; ++i) {
        D3DDISPLAYMODE mode{};
        ASSERT_EQ(d3d->EnumAdapterModes(0, D3DFMT_X8R8G8B8, i, &mode), D3D_OK);
        EXPECT_GT(mode.Width, 0u);
        EXPECT_EQ(mode.Format, D3DFMT_X8R8G8B8);
    }
    D3DDISPLAYMODE mode{};
    // Index modes is one past the last mode.
    EXPECT_EQ(d3d->EnumAdapterModes(0, D3DFMT_X8R8G8B8, modes, &mode), D3DERR_INVALIDCALL);
    d3d->Release();
}
TEST(D3D9Textures, PixelCentresAndTexelsMeetAsOnDirect3D)
{
    // Direct3D's pixel centres lie on integer coordinates: a quad over the left half and top
    // half of a 4 x 4 target covers columns 0-1 and rows 0-1, and a full-target quad with
    // point sampling maps pixel i to texel i.
    OffscreenDevice device(4, 4);
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, BLACK, 1.0f, 0);
    // The quad spans x from -1 to 0 and y from 1 to 0, so on the 4 x 4 target the pixel centres in
    // columns 0 and 1 and rows 0 and 1 fall inside it and all others fall outside.
    device.draw(OffscreenDevice::Quad(-1, 1, 0, 0, RED));
    std::vector<uint32_t> pixels = device.readTarget();
    for (UINT y = 0; y < 4; ++y)
        for (UINT x = 0; x < 4; ++x)
            EXPECT_EQ(pixels[y * 4 + x], (x < 2 && y < 2) ? RED : BLACK) << x << "," << y;

    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
    uint32_t texels[16];
    for (uint32_t i = 0; i < 16; ++i)
        texels[i] = 0xFF000000u | (i * 0x0F0B07u);
    // Copying 64 bytes straight depends on the 16-byte pitch of a 4 x 4 A8R8G8B8 level.
    std::memcpy(locked.pBits, texels, sizeof texels);
    texture->UnlockRect(0);
    device->SetTexture(0, texture);
    // The default sampler filters are point filters, so each pixel takes exactly one texel.
    device.draw(OffscreenDevice::Quad(-1, 1, 1, -1, WHITE));
    pixels = device.readTarget();
    for (UINT i = 0; i < 16; ++i)
        EXPECT_EQ(pixels[i], texels[i]) << "pixel " << i;
    device->SetTexture(0, nullptr);
    texture->Release();
}

namespace {

// A triangle on each half of an 8x8 target, covering that half's middle row.
const ColoredVertex LEFT_TRIANGLE[3] = {{-1, 1, 0.5f, RED}, {0, 1, 0.5f, RED}, {-1, -1, 0.5f, RED}};
// Row 4 of the 8 x 8 target crosses both triangles: the test expects pixel (1, 4) red and pixel
// (6, 4) green.
const ColoredVertex RIGHT_TRIANGLE[3] = {{1, 1, 0.5f, GREEN}, {1, -1, 0.5f, GREEN}, {0, -1, 0.5f, GREEN}};

// Clears to black, draws both triangles from the buffer at a 16-byte stride, and unbinds stream 0
// before returning, so no binding outlives the case's buffer.
std::vector<uint32_t> DrawTriangles(OffscreenDevice& device, IDirect3DVertexBuffer9* buffer)
{
    device->Clear(0, nullptr, D3DCLEAR_TARGET, BLACK, 1.0f, 0);
    device->SetStreamSource(0, buffer, 0, sizeof(ColoredVertex));
    EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2), D3D_OK);
    device->SetStreamSource(0, nullptr, 0, 0);
    return device.readTarget();
}

}

TEST(D3D9Buffers, LocksWithoutDiscardKeepTheBytesNotWritten)
{
    // 3 vertices of 16 bytes make 48 bytes, and each case's buffer holds the two triangles in 96
    // bytes.
    const UINT triangle = sizeof LEFT_TRIANGLE;
    // Every case turns one triangle blue, the one its lock starts at; nothing else may change.
    const struct {
        const char* name;
        DWORD usage;
        DWORD flags;
        UINT offset;
        UINT size;
        // When coloursOnly is true only the colour field of each vertex is written through the
        // lock, so the positions must be the bytes already in the buffer.
        bool coloursOnly;
    } cases[] = {
        {"the first triangle's range, rewritten", D3DUSAGE_WRITEONLY, 0, 0, triangle, false},
        {"the first triangle's range, its colours rewritten", D3DUSAGE_WRITEONLY, 0, 0, triangle, true},
        {"the second triangle's range, its colours rewritten", D3DUSAGE_WRITEONLY, 0, triangle, triangle, true},
        {"the whole buffer, the first triangle rewritten", D3DUSAGE_WRITEONLY, 0, 0, 0, false},
        {"no-overwrite on a dynamic buffer", D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC, D3DLOCK_NOOVERWRITE, 0, 0, true},
        {"a readable buffer", 0, 0, 0, 0, true},
    };
    OffscreenDevice device(8, 8);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    IDirect3DVertexDeclaration9* declaration = nullptr;
    ASSERT_EQ(device->CreateVertexDeclaration(POSITION_COLOR, &declaration), D3D_OK);
    device->SetVertexDeclaration(declaration);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        IDirect3DVertexBuffer9* buffer = nullptr;
        ASSERT_EQ(device->CreateVertexBuffer(2 * triangle, c.usage, 0, D3DPOOL_DEFAULT, &buffer, nullptr), D3D_OK);
        void* data = nullptr;
        // The buffer is filled through a lock of the whole buffer (offset 0, size 0).
        ASSERT_EQ(buffer->Lock(0, 0, &data, 0), D3D_OK);
        std::memcpy(data, LEFT_TRIANGLE, triangle);
        std::memcpy(static_cast<uint8_t*>(data) + triangle, RIGHT_TRIANGLE, triangle);
        buffer->Unlock();
        // The first draw is the reference picture; in the expected copy the colour of the triangle
        // the lock reaches is then turned blue.
        std::vector<uint32_t> expected = DrawTriangles(device, buffer);
        ASSERT_EQ(expected[4 * 8 + 1], RED);
        ASSERT_EQ(expected[4 * 8 + 6], GREEN);
        // A lock at offset 0 reaches the first triangle and a lock at offset 48 the second; a
        // whole-buffer lock from 0 still rewrites only the first triangle.
        const bool first = c.offset == 0;
        std::replace(expected.begin(), expected.end(), first ? RED : GREEN, BLUE);

        ASSERT_EQ(buffer->Lock(c.offset, c.size, &data, c.flags), D3D_OK);
        ColoredVertex* vertices = static_cast<ColoredVertex*>(data);
        // vertices counts from the start of the lock, so with offset 48 vertices[0] is the second
        // triangle's first vertex.
        for (UINT i = 0; i < 3; ++i) {
            if (!c.coloursOnly)
                vertices[i] = (first ? LEFT_TRIANGLE : RIGHT_TRIANGLE)[i];
            vertices[i].color = BLUE;
        }
        buffer->Unlock();
        // Any other change, such as positions lost in a colours-only write or the other triangle
        // overwritten, makes the pictures differ.
        EXPECT_EQ(DrawTriangles(device, buffer), expected);
        buffer->Release();
    }
    device->SetVertexDeclaration(nullptr);
    declaration->Release();
}

/*
 * Tests the Direct3D 9 renderer on an offscreen device: surface uploads into pooled vertex and
 * index buffers, the enum mapping tables, shader constants and view positions read back from
 * pixels, numbered screenshots, buffers given back on destruction and on failure, and lit and
 * shadowed scenes drawn through the render-pass manager. RendererD3DTest makes a fresh
 * OffscreenRenderer per test in a folder named after the test, with drawWith to clear, set a pass,
 * constants and transforms, upload and draw one indexed surface, and readTarget to read render
 * target 0 back. LitSceneTest adds the managers and a scene, and ShadowSceneTest and
 * ProductionLightingTest build on it with their own shaders and objects.
 */
#include "EngineTestAccess.h"
#include "ResourceTest.h"
#include "SceneFixtures.h"
#include "SceneShaders.h"
#include "V3D_Model.h"
#include "V3D_PointLight.h"
#include "V3D_RenderPassManager.h"
#include "V3D_Scene.h"
#include "V3D_ShaderManager.h"
#include "ExpectThrow.h"
#include "OffscreenDevice.h"
#include "OffscreenRenderer.h"
#include "ImageFixtures.h"
#include "V3D_Image.h"
#include "V3D_ImageManager.h"
#include "V3D_BufferManagerD3D.h"
#include "V3D_Camera.h"
#include "V3D_FactoryD3D.h"
#include "V3D_TextureManager.h"
#include "V3D_Material.h"
#include "V3D_Config.h"
#include "V3D_DisplayMode.h"
#include "V3D_ExceptionBase.h"
#include "V3D_RenderPass.h"
#include "V3D_RendererD3D.h"
#include "V3D_SubSurface.h"
#include "V3D_Surface.h"
#include "V3D_SurfaceD3D.h"
#include "d3d9.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <vector>

using namespace Vantor3D;

namespace fs = std::filesystem;

namespace {

// The vertex shader multiplies by transform and passes osViewPosition times 0.1 on as the colour,
// so the object-space view position can be read from a pixel.
const char* kVertexSource =
    "float4x4 transform;\n"
    "float4 osViewPosition;\n"
    "struct Out { float4 pos : POSITION; float4 col : COLOR0; };\n"
    "Out main(float3 p : POSITION) { Out o; o.pos = mul(transform, float4(p, 1)); o.col = osViewPosition * 0.1; return o; }\n";
// Kd is declared float4 and Ks float3, which lets the test show constants are matched by declared
// type.
const char* kFragmentSource =
    "float4 Kd;\n"
    "float3 Ks;\n"
    "float4 main(float4 col : COLOR0) : COLOR { return Kd + float4(Ks, 0) + col * 0.0; }\n";
// Returns the interpolated vertex colour, which with the vertex shader above is the scaled view
// position.
const char* kPositionSource = "float4 main(float4 col : COLOR0) : COLOR { return col; }\n";

// A renderer on the real device, offscreen, in a type-0 engine that owns it.
class RendererD3DTest : public ::testing::Test {
protected:
    // Both default to 64; LitSceneTest asks for 128 x 128.
    explicit RendererD3DTest(UINT width = 64, UINT height = 64) : m_width(width), m_height(height) {}

    void SetUp() override
    {
        // Each test gets its own folder under renderer_d3d_files, named after the test, so files
        // written by one test do not meet those of another.
        m_offscreen.reset(new OffscreenRenderer(
            fs::current_path() / "renderer_d3d_files" / ::testing::UnitTest::GetInstance()->current_test_info()->name(),
            m_width, m_height));
        m_renderer = m_offscreen->renderer();
    }
    void TearDown() override { m_offscreen.reset(); }

    // Only tests that need materials or textures install the D3D factory and a texture manager.
    static void InstallManagers()
    {
        EngineTestAccess::setFactory(new FactoryD3D());
        EngineTestAccess::setTextureManager(new TextureManager());
    }

    // One indexed draw of the surface with the pass, the material's constants first, as a draw sets them.
    void drawWith(RenderPass& pass, Surface& surface, Material* material = nullptr)
    {
        IDirect3DDevice9* device = m_renderer->getDevice();
        // Cleared to opaque black each time, so pixels outside the drawn surface read 0x000000 in
        // their colour bits.
        ASSERT_TRUE(SUCCEEDED(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0)));
        ASSERT_TRUE(SUCCEEDED(device->BeginScene()));
        // The pass comes first, then the material's constants and only then the transform, so the
        // automatic transform overwrites a material variable of the same name.
        m_renderer->setRenderPass(pass);
        if (material)
            m_renderer->setMaterialVariables(material);
        m_renderer->setTransformVariables();
        // The upload comes before the stream and index setters, which bind the buffers it creates.
        m_renderer->uploadSurface(surface);
        m_renderer->setStreams(surface);
        m_renderer->setIndices(surface);
        m_renderer->drawIndexed(surface, surface.getIndices(), surface.getSurfaceType(), POLYGONTYPE_SURFACE);
        ASSERT_TRUE(SUCCEEDED(device->EndScene()));
    }

    // The device's render target 0, row by row from the top.
    std::vector<uint32_t> readTarget()
    {
        IDirect3DSurface9* target = nullptr;
        EXPECT_TRUE(SUCCEEDED(m_renderer->getDevice()->GetRenderTarget(0, &target)));
        // Without a target the read gives zero pixels of the full size, so callers can still index
        // every pixel.
        if (!target)
            return std::vector<uint32_t>(m_width * m_height, 0);
        std::vector<uint32_t> pixels = OffscreenDevice::Read(target, m_width, m_height);
        target->Release();
        return pixels;
    }

    // The quad of four vertices, two triangles (0 1 2) (0 2 3), position and texture indices.
    static void Quad(Surface& surface, bool withTexIndices)
    {
        // Only the first four vertices and six indices are filled, whatever sizes the surface was
        // made with.
        surface.createIndices();
        surface.createVertices();
        surface.createNormals();
        surface.createUVCoords(0);
        const uint16_t indices[] = {0, 1, 2, 0, 2, 3};
        for (int i = 0; i < 6; ++i)
            surface.getIndices()[i] = indices[i];
        for (int v = 0; v < 4; ++v) {
            // Vertex v sits at (v & 1, v >> 1, 0): 0 at (0, 0), 1 at (1, 0), 2 at (0, 1) and 3 at
            // (1, 1).
            surface.getVertices()[v] = Vector3(float(v & 1), float(v >> 1), 0);
            surface.getNormals()[v] = Vector3(0, 0, 1);
        }
        if (withTexIndices) {
            surface.createTexIndices();
            // Vertex 0 is used with texture indices 5 and 7.
            const uint16_t tex[] = {5, 1, 2, 7, 2, 3};
            for (int i = 0; i < 6; ++i)
                surface.getTexIndices()[i] = tex[i];
        }
    }

    // The quad with one part drawing the same triangles, both uploaded.
    SubSurface* UploadWithPart(Surface& surface)
    {
        Quad(surface, false);
        SubSurface* part = surface.addSubSurface();
        part->createIndices();
        // The part gets a copy of the surface's six indices, so it draws the same two triangles.
        part->getIndices() = surface.getIndices();
        // The surface is uploaded before its part.
        m_renderer->uploadSurface(surface);
        m_renderer->uploadSubSurface(*part);
        return part;
    }

    UINT m_width;
    UINT m_height;
    ScopedPtr<OffscreenRenderer> m_offscreen;
    RendererD3D* m_renderer = nullptr;
};

}

TEST_F(RendererD3DTest, StaticStreamAndShadowStreamLayout)
{
    Surface surface("quad", 4, 6, SURFACETYPE_TRIANGLELIST);
    Quad(surface, false);
    m_renderer->uploadSurface(surface);
    SurfaceD3D* record = GetSurfaceD3D(surface);
    EXPECT_TRUE(surface.isUploaded());
    EXPECT_EQ(surface.getNumUsedVertices(), 4u);
    // 32 bytes per vertex: 12 for the position, 12 for the normal and 4 each for u and v.
    EXPECT_EQ(record->m_vertexStride, 32u);  // position, normal, u, v
    ASSERT_NE(record->m_positions, nullptr);
    ASSERT_NE(record->m_vertices, nullptr);
    ASSERT_NE(record->m_staticIndices, nullptr);
    EXPECT_NE(record->m_vertexDecl, nullptr);
    // The shadow stream is taken from the pool, so it is not available while the surface holds it.
    EXPECT_FALSE(record->m_positions->isAvailable());
    EXPECT_GE(record->m_positions->getSize(), 2u * 4u * 4u);
    BufferManagerD3D::VertexBufferStatic* shadow = record->m_positions;
    // Releasing gives the stream back to the pool, available again, and drops the surface's render
    // data; the pointer can still be asked because the pool keeps the buffer.
    m_renderer->releaseSurfaceBuffers(surface);
    EXPECT_EQ(surface.getRenderData(), nullptr);
    EXPECT_TRUE(shadow->isAvailable());
}

TEST_F(RendererD3DTest, WeldingSplitsAVertexUsedWithTwoTextureIndices)
{
    // Texture coordinates addressed by the texture indices: eight entries.
    Surface textured("textured", 8, 6, SURFACETYPE_TRIANGLELIST);
    Quad(textured, true);
    m_renderer->uploadSurface(textured);
    // Position and texture index pairs are (0, 5) (1, 1) (2, 2) and (0, 7) (2, 2) (3, 3): five
    // different pairs, so vertex 0 is split and four positions become five vertices.
    EXPECT_EQ(textured.getNumUsedVertices(), 5u);
    EXPECT_EQ(GetSurfaceD3D(textured)->m_vertexStride, 32u);
}

TEST_F(RendererD3DTest, UnsupportedUploadsFailClearly)
{
    {
        // Texture indices are refused on a surface that has a sub-surface.
        Surface surface("sub", 8, 6, SURFACETYPE_TRIANGLELIST);
        Quad(surface, true);
        surface.addSubSurface();
        EXPECT_TRUE(ThrowsWith<GeneralException>([&] { m_renderer->uploadSurface(surface); },
                                                 "Texture indices cannot be combined with sub-surfaces"));
    }
    {
        Surface surface("channels", 8, 6, SURFACETYPE_TRIANGLELIST);
        Quad(surface, true);
        // Channel 0 alone may go with texture indices; adding channel 1 is refused.
        surface.createUVCoords(1);
        EXPECT_TRUE(ThrowsWith<GeneralException>([&] { m_renderer->uploadSurface(surface); },
                                                 "Texture indices cannot be combined with texture channels 1 to 7"));
    }
    {
        // Only four vertices are filled, yet the surface made for 40000 is refused, so the limit
        // follows the surface's vertex count rather than the used ones.
        Surface surface("big", 40000, 6, SURFACETYPE_TRIANGLELIST);
        Quad(surface, false);
        EXPECT_TRUE(ThrowsWith<GeneralException>([&] { m_renderer->uploadSurface(surface); },
                                                 "Shadow stream has too many vertices for 16-bit indices"));
    }
    {
        // Indices with no vertex array are refused.
        Surface surface("empty", 4, 6, SURFACETYPE_TRIANGLELIST);
        surface.createIndices();
        EXPECT_TRUE(ThrowsWith<GeneralException>([&] { m_renderer->uploadSurface(surface); }, "No vertices to upload"));
    }
    {
        // Welding makes five vertices of four; the binormals keep the surface's four.
        Surface surface("binormals", 4, 6, SURFACETYPE_TRIANGLELIST);
        Quad(surface, false);
        surface.createBinormals();
        surface.createTexIndices();
        // Texture indices 0 1 2 3 2 3 against positions 0 1 2 0 2 3 pair vertex 0 with both 0 and
        // 3, which makes five vertices, one more than the four binormals.
        const uint16_t tex[] = {0, 1, 2, 3, 2, 3};
        for (int i = 0; i < 6; ++i)
            surface.getTexIndices()[i] = tex[i];
        EXPECT_TRUE(ThrowsWith<GeneralException>([&] { m_renderer->uploadSurface(surface); },
                                                 "Surface arrays are shorter than its vertices"));
    }
}

TEST_F(RendererD3DTest, MappingTables)
{
    EXPECT_EQ(GetD3DBlend(BLENDFACTOR_ONE), D3DBLEND_ONE);
    EXPECT_EQ(GetD3DBlend(BLENDFACTOR_INVSRCALPHA), D3DBLEND_INVSRCALPHA);
    EXPECT_EQ(GetD3DStencilOp(STENCILOP_INC_SAT), D3DSTENCILOP_INCRSAT);
    EXPECT_EQ(GetD3DCompareFunc(STENCILFUNC_NOTEQUAL), D3DCMP_NOTEQUAL);
    EXPECT_EQ(GetD3DCullMode(CULLMODE_ACW), D3DCULL_CW);
    EXPECT_EQ(GetD3DTextureFilter(4), D3DTEXF_LINEAR);
    EXPECT_EQ(GetD3DTextureAddress(2), D3DTADDRESS_CLAMP);
    EXPECT_TRUE(ThrowsWith<NotImplementedException>([] { GetD3DPrimitiveType(6); }, "No support for this surface type"));
}


TEST_F(RendererD3DTest, ConstantsReachShadersByDeclaredNameAndType)
{
    Ptr<RenderPass> pass = FlatPass("Flat", kVertexSource, kFragmentSource);
    InstallManagers();
    Surface surface("quad", 4, 6, SURFACETYPE_TRIANGLELIST);
    Quad(surface, false);
    Material material("m");
    material.setDiffuseColor(1, 0, 0, 1);
    material.setSpecularColor(0, 0, 1, 1);  // "Ks" is declared float3: the vector4 is not set
    // Kd set as a variable gives green while the red diffuse colour does not reach the shader, and
    // Ks stays unset, so the lit pixel reads exactly 0x00FF00.
    material.setVar("Kd", Color4(0, 1, 0, 1));
    Matrix4 zero;
    zero.zero();
    material.setVar("transform", zero);  // overwritten by the automatic transform

    drawWith(*pass, surface, &material);
    // The two triangles are counted as surface polygons.
    EXPECT_EQ(m_renderer->getPolygonCount(POLYGONTYPE_SURFACE), 2);
    const std::vector<uint32_t> pixels = readTarget();
    // With identity matrices column 40, row 8 of 64 maps to clip (0.25, 0.75), above the diagonal
    // y = x and so inside that triangle; (16, 48) maps to (-0.5, -0.5), outside the quad.
    EXPECT_EQ(pixels[8 * 64 + 40] & 0xFFFFFF, 0x00FF00u);  // inside the triangle (0, 0) (0, 1) (1, 1)
    EXPECT_EQ(pixels[48 * 64 + 16] & 0xFFFFFF, 0x000000u);
}

TEST_F(RendererD3DTest, ObjectSpaceViewPositionOfACamera)
{
    Ptr<RenderPass> pass = FlatPass("Flat", kVertexSource, kPositionSource);
    // Only the camera's position enters osViewPosition; view and projection are identity below.
    Camera camera(nullptr, "camera");
    camera.setPosition(0, 0, 10);
    m_renderer->setCamera(&camera);
    m_renderer->setViewMatrix(Matrix4());
    m_renderer->setProjectionMatrix(Matrix4());
    // A moved world: the object-space position is the inverse world applied to the camera.
    Matrix4 world;
    world.setTranslation(0, 0, 0.5f);
    m_renderer->setWorldMatrix(world);

    Surface surface("quad", 4, 6, SURFACETYPE_TRIANGLELIST);
    Quad(surface, false);
    drawWith(*pass, surface);
    // (0, 0, 10 - 0.5, 1) * 0.1: blue 0.95 (the transposed world would give 1); the target has no alpha.
    const uint32_t pixel = readTarget()[8 * 64 + 40];
    // Red and green are 0 because the camera's x and y are 0 and the world moves only along z.
    EXPECT_EQ((pixel >> 16) & 0xFF, 0u);
    EXPECT_EQ((pixel >> 8) & 0xFF, 0u);
    // 0.95 x 255 = 242.25, with 1.5 allowed for rounding.
    EXPECT_NEAR(double(pixel & 0xFF), 242.25, 1.5);
}

TEST_F(RendererD3DTest, ScreenshotsAreNumberedAndTopRowFirst)
{
    InstallManagers();
    Ptr<RenderPass> pass = FlatPass("Flat", kVertexSource, kFragmentSource);
    Material material("red");
    material.setDiffuseColor(1, 0, 0, 1);
    // The quad at (-1, 0) to (0, 1) in clip space: the top left quarter.
    Matrix4 world;
    world.setTranslation(-1, 0, 0);
    m_renderer->setWorldMatrix(world);
    Surface surface("quad", 4, 6, SURFACETYPE_TRIANGLELIST);
    Quad(surface, false);

    // shot0 and shot1 already exist, so the shot must take the first free number, shot2.
    Fixtures::WriteFile("shot0.png", "x");
    Fixtures::WriteFile("shot1.png", "x");
    // The draw between beginShot and saveShot lands in a 640 x 480 picture, not the 64 x 64 device
    // target, so the shot draws into targets of its own.
    m_renderer->beginShot();
    ASSERT_TRUE(m_renderer->isShotActive());
    drawWith(*pass, surface, &material);
    m_renderer->saveShot();
    EXPECT_FALSE(m_renderer->isShotActive());
    EXPECT_FALSE(m_renderer->isShotRequested());

    Ptr<Image> shot = ImageManager::getInstance().loadImage("shot2.png");
    ASSERT_TRUE(!!shot);
    ASSERT_EQ(shot->getWidth(), 640);
    ASSERT_EQ(shot->getHeight(), 480);
    auto rgb = [&](int x, int y) {
        // Three bytes per pixel, red first; (100, 60) is clip (-0.69, 0.75), which after the move
        // by -1 in x is (0.31, 0.75) in the quad, above its diagonal, and lies in the top left
        // quarter only when row 0 is the top.
        const uint8_t* p = shot->getData((y * 640 + x) * 3);
        return (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
    };
    EXPECT_EQ(rgb(100, 60), 0xFF0000u);  // inside the triangle (0, 0) (0, 1) (1, 1) of the moved quad
    EXPECT_EQ(rgb(600, 400), 0x000000u);
}

TEST_F(RendererD3DTest, DestroyedSurfacesGiveTheirBuffersBack)
{
    BufferManagerD3D& buffers = *m_renderer->getBufferManager();
    {
        Surface surface("parts", 4, 6, SURFACETYPE_TRIANGLELIST);
        UploadWithPart(surface);
        // Indices, the static stream, the shadow stream and the part's indices.
        EXPECT_EQ(buffers.getUsedBufferCount(), 4u);
    }
    // Leaving the scope destroys the surface and its part, and all four buffers go back to the
    // manager.
    EXPECT_EQ(buffers.getUsedBufferCount(), 0u);
    // The count of buffers ever made, so the next upload can be seen to reuse them rather than
    // make new ones.
    const UINT made = buffers.getBufferCount();
    {
        Surface again("again", 4, 6, SURFACETYPE_TRIANGLELIST);
        Quad(again, false);
        m_renderer->uploadSurface(again);
        // Three, since this surface has no part.
        EXPECT_EQ(buffers.getUsedBufferCount(), 3u);
    }
    EXPECT_EQ(buffers.getBufferCount(), made);  // the freed buffers served again
}

TEST_F(RendererD3DTest, AnUploadThatFailsPartWayGivesBackWhatItTook)
{
    IDirect3DDevice9* device = m_renderer->getDevice();
    BufferManagerD3D& buffers = *m_renderer->getBufferManager();
    // The pool first holds what a quad takes: its indices, its shadow stream and its static stream.
    const UINT before = GetDeviceBufferCount(device);
    IDirect3DVertexBuffer9* shadowStream = nullptr;
    {
        Surface quad("quad", 4, 6, SURFACETYPE_TRIANGLELIST);
        Quad(quad, false);
        m_renderer->uploadSurface(quad);
        // The interface stays reachable after the quad is destroyed because its buffer stays in
        // the pool.
        shadowStream = GetSurfaceD3D(quad)->m_positions->getInterface();
    }
    const UINT live = GetDeviceBufferCount(device);
    // The destroyed quad's three buffers stay alive on the device, pooled for reuse.
    ASSERT_EQ(live, before + 3);

    // Makes a step that writes the given texture indices into a surface, used both to spoil a case
    // and to mend it.
    const auto texIndices = [](const std::vector<uint16_t>& tex) {
        return [tex](Surface& surface) {
            surface.createTexIndices();
            for (size_t i = 0; i < tex.size(); ++i)
                surface.getTexIndices()[i] = tex[i];
        };
    };
    // Welding makes five vertices of four, which the binormals do not cover; texture indices
    // that follow the position indices keep the four.
    const auto fiveVertices = [&](Surface& surface) {
        surface.createBinormals();
        texIndices({0, 1, 2, 3, 2, 3})(surface);
    };
    // The next shadow stream goes into the quad's: locked here, it cannot be filled.
    void* held = nullptr;
    // Offset and size 0 lock the whole buffer; while it is held, the upload's own lock of it
    // fails.
    const auto hold = [&](Surface&) { ASSERT_EQ(shadowStream->Lock(0, 0, &held, 0), D3D_OK); };
    const auto letGo = [&](Surface&) { ASSERT_EQ(shadowStream->Unlock(), D3D_OK); };
    // Each case spoils a fresh quad one way, expects the named failure twice, then mends it and
    // expects a clean upload.
    const struct {
        const char* failure;
        std::function<void(Surface&)> spoil;
        const char* message;
        std::function<void(Surface&)> mend;
    } cases[] = {
        {"packing", fiveVertices, "Surface arrays are shorter than its vertices", texIndices({0, 1, 2, 0, 2, 3})},
        {"lock", hold, "Unable to lock vertexbuffer", letGo},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.failure);
        Surface surface("failing", 4, 6, SURFACETYPE_TRIANGLELIST);
        Quad(surface, false);
        c.spoil(surface);
        // A second attempt fails the same way only if the first gave back all it took; a kept
        // buffer or leftover render data would show in these checks.
        for (int attempt = 0; attempt < 2; ++attempt) {
            EXPECT_TRUE(ThrowsWith<GeneralException>([&] { m_renderer->uploadSurface(surface); }, c.message));
            EXPECT_FALSE(surface.isUploaded());
            EXPECT_EQ(surface.getRenderData(), nullptr);
            EXPECT_EQ(buffers.getUsedBufferCount(), 0u);
        }
        c.mend(surface);
        m_renderer->uploadSurface(surface);
        EXPECT_TRUE(surface.isUploaded());
        m_renderer->releaseSurfaceBuffers(surface);
        // After the release the device holds exactly what it held after the quad, so no failed
        // attempt left a buffer behind.
        EXPECT_EQ(GetDeviceBufferCount(device), live);
    }
}

TEST_F(RendererD3DTest, SurfacesOutlivingTheRendererOrTheEngineAreSafe)
{
    Surface outlivesRenderer("renderer", 4, 6, SURFACETYPE_TRIANGLELIST);
    SubSurface* part = UploadWithPart(outlivesRenderer);
    // The renderer leaves the engine and its pool with it; the surfaces it uploaded lose their
    // render data.
    EngineTestAccess::setRenderer(nullptr);
    // The fixture's pointer is cleared since the renderer it named is gone.
    m_renderer = nullptr;
    // Detached from a pool that is gone, and uploaded anew by the next renderer.
    EXPECT_EQ(outlivesRenderer.getRenderData(), nullptr);
    EXPECT_EQ(part->getRenderData(), nullptr);
    EXPECT_FALSE(outlivesRenderer.isUploaded());

    // A second renderer on the same Direct3D object, without a window, initialised before its
    // first upload.
    RendererD3D* renderer = new RendererD3D(nullptr, m_offscreen->d3d());
    EngineTestAccess::setRenderer(renderer);
    renderer->initialize();
    ScopedPtr<Surface> outlivesEngine(new Surface("engine", 4, 6, SURFACETYPE_TRIANGLELIST));
    Quad(*outlivesEngine, false);
    renderer->uploadSurface(*outlivesEngine);
    renderer->uploadSurface(outlivesRenderer);
    EXPECT_NE(outlivesRenderer.getRenderData(), nullptr);
    // Ending the engine detaches the surfaces still alive, so resetting outlivesEngine afterwards
    // finds no render data to give back.
    m_offscreen->endEngine();
    EXPECT_EQ(outlivesEngine->getRenderData(), nullptr);
    outlivesEngine.reset();
}

TEST_F(RendererD3DTest, AShotThatFailsPartWayPutsTheTargetsBack)
{
    IDirect3DDevice9* device = m_renderer->getDevice();
    IDirect3DSurface9* target = nullptr;
    IDirect3DSurface9* depth = nullptr;
    ASSERT_TRUE(SUCCEEDED(device->GetRenderTarget(0, &target)));
    ASSERT_TRUE(SUCCEEDED(device->GetDepthStencilSurface(&depth)));
    // Reads the device's current targets and at once drops the references the getters added, so
    // only the pointers are compared; a null slot is left alone.
    auto current = [&](IDirect3DSurface9** rt, IDirect3DSurface9** ds) {
        device->GetRenderTarget(0, rt);
        device->GetDepthStencilSurface(ds);
        if (*rt)
            (*rt)->Release();
        if (*ds)
            (*ds)->Release();
    };

    // Without a depth surface there is none to save: the attempt fails after creating its surfaces.
    ASSERT_TRUE(SUCCEEDED(device->SetDepthStencilSurface(nullptr)));
    m_renderer->requestScreenshot();
    m_renderer->beginShot();
    EXPECT_FALSE(m_renderer->isShotActive());
    EXPECT_TRUE(m_renderer->isShotRequested());
    IDirect3DSurface9* rt = nullptr;
    IDirect3DSurface9* ds = nullptr;
    current(&rt, &ds);
    EXPECT_EQ(rt, target);
    // The null depth slot is restored as it was, not filled with the shot's surface.
    EXPECT_EQ(ds, nullptr);
    EXPECT_TRUE(Contains(LogText(), "[DX9] Unable to make screenshot\n"));

    // The request stays; the next attempt succeeds. Saving into a folder that is gone fails,
    // and the targets are put back all the same.
    ASSERT_TRUE(SUCCEEDED(device->SetDepthStencilSurface(depth)));
    m_renderer->beginShot();
    ASSERT_TRUE(m_renderer->isShotActive());
    current(&rt, &ds);
    // While a shot is active both targets are the shot's own.
    EXPECT_NE(rt, target);
    EXPECT_NE(ds, depth);
    const fs::path here = fs::current_path();
    // Entering a folder and then removing it leaves the current directory deleted, so the
    // screenshot cannot be written there.
    fs::create_directories("gone");
    fs::current_path("gone");
    fs::remove(here / "gone");
    m_renderer->saveShot();
    // Back in the test's folder before any check, so later steps do not run from the removed
    // directory.
    fs::current_path(here);
    EXPECT_FALSE(m_renderer->isShotActive());
    EXPECT_FALSE(m_renderer->isShotRequested());
    current(&rt, &ds);
    EXPECT_EQ(rt, target);
    EXPECT_EQ(ds, depth);
    EXPECT_TRUE(Contains(LogText(), "[DX9] Unable to make screenshot: Enforcement"));
    EXPECT_TRUE(Contains(LogText(), "'Unable to write the screenshot'"));
    // The references taken at the start are dropped last.
    target->Release();
    depth->Release();
}

namespace {
::testing::AssertionResult Near(uint32_t pixel, int r, int g, int b)
{
    const int pr = int((pixel >> 16) & 0xFF), pg = int((pixel >> 8) & 0xFF), pb = int(pixel & 0xFF);
    // Each channel may differ by up to 3 from the expected value, to allow for rounding in the lit
    // colours.
    if (std::abs(pr - r) <= 3 && std::abs(pg - g) <= 3 && std::abs(pb - b) <= 3)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel (" << pr << ", " << pg << ", " << pb << "), expected (" << r << ", "
                                         << g << ", " << b << ")";
}

// A scene drawn by the renderer's own passes: the render-pass manager's passes, a camera and
// point lights, read back pixel by pixel.
class LitSceneTest : public RendererD3DTest {
protected:
    LitSceneTest() : RendererD3DTest(128, 128) {}

    void SetUp() override
    {
        RendererD3DTest::SetUp();
        InstallManagers();
        EngineTestAccess::setShaderManager(new ShaderManager());
        prepareShaders(*GetShaderManager());
        EngineTestAccess::setRenderPassManager(new RenderPassManager());
        m_scene = GetFactory()->createScene("lit scene");
    }
    // Before the render-pass manager takes its passes' shaders from the shader manager.
    virtual void prepareShaders(ShaderManager&) {}
    void TearDown() override
    {
        // Scene and camera are let go before the base tears down the renderer they were made with.
        m_scene = Ptr<Scene>();
        m_camera = Ptr<Camera>();
        RendererD3DTest::TearDown();
    }

    void lookFrom(const Vector3& position, const Vector3& up)
    {
        // Each call creates, adds and activates a new camera; at reads through the latest one.
        m_camera = m_scene->createCamera("eye");
        m_camera->setPosition(position);
        m_camera->setUp(up);
        m_camera->setTarget(0, 0, 0);
        m_scene->addCamera(m_camera);
        m_scene->setActiveCamera(m_camera);
    }

    Ptr<PointLight> addLight(const std::string& name, const Vector3& position, const Color4& ambient,
                             const Color4& diffuse)
    {
        Ptr<PointLight> light = m_scene->createPointLight(name);
        light->setPosition(position);
        light->setAmbientColor(ambient);
        light->setDiffuseColor(diffuse);
        m_scene->addLight(light);
        return light;
    }

    void renderFrame()
    {
        // Colour, depth and stencil are all cleared so each frame starts alike.
        ASSERT_TRUE(SUCCEEDED(m_renderer->getDevice()->Clear(
            0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0xFF000000, 1.0f, 0)));
        m_renderer->beginScene();
        m_scene->update();
        m_scene->render();
        m_renderer->endScene();
        m_pixels = readTarget();
    }

    // The pixel showing a point of the world.
    uint32_t at(float x, float y, float z) const
    {
        // Projects the point with projection times view, divides by w and maps clip -1 to 1 onto
        // pixels, flipping y since row 0 is the top; clip (0, 0) lands on pixel (64, 64) of 128,
        // and the coordinates are truncated.
        const Matrix4 projView = m_camera->getProjectionMatrix() * m_camera->getViewMatrix();
        const Vector4 clip = projView.transform(Vector4(x, y, z, 1));
        const float px = (clip.x() / clip.w() + 1) / 2 * float(m_width);
        const float py = (1 - clip.y() / clip.w()) / 2 * float(m_height);
        return m_pixels[UINT(py) * m_width + UINT(px)];
    }

    void savePicture(const std::string& name) const
    {
        Ptr<Image> image(new Image(int32_t(m_width), int32_t(m_height), 4));
        uint8_t* out = image->getData();
        for (uint32_t pixel : m_pixels) {
            *out++ = uint8_t(pixel >> 16);
            *out++ = uint8_t(pixel >> 8);
            *out++ = uint8_t(pixel);
        }
        // Kept in the build's pictures folder, for looking at it.
        fs::create_directories(V3D_PICTURE_DIR);
        ImageManager::getInstance().writeImage(image, std::string(V3D_PICTURE_DIR) + "/" + name);
    }

    Ptr<Scene> m_scene;
    Ptr<Camera> m_camera;
    std::vector<uint32_t> m_pixels;
};

// A unit box standing 1 above an 8 x 8 floor (z up), seen from the front and above, drawn with
// the passes carrying the tests' own shaders.
class ShadowSceneTest : public LitSceneTest {
protected:
    void SetUp() override
    {
        LitSceneTest::SetUp();
        UseSceneShaders(*GetRenderPassManager());
        // The shadow pass is kept to check that its colour-write mask follows
        // setShadowVolumeColorWrite.
        m_shadowPass = GetRenderPassManager()->getRenderPass("PointShadowZPass");

        m_scene->getDefaultMaterial()->setDiffuseColor(1, 1, 1, 1);
        Ptr<Model> floor = m_scene->createPlane(8, 8);
        // The floor receives shadows but casts none.
        floor->disableShadowCasting();
        m_scene->addObject(floor);
        Ptr<Surface> box = Cube("box");
        Ptr<Material> orange = GetFactory()->createMaterial("orange");
        orange->setDiffuseColor(1, 0.5f, 0, 1);
        box->setMaterial(orange);
        Ptr<Model> boxModel = m_scene->createModel("box", box);
        // The unit box centred at height 1.5 spans z 1 to 2, so its top is at z 2 and it stands 1
        // above the floor.
        boxModel->setPosition(0, 0, 1.5f);
        m_scene->addObject(boxModel);
        // The camera at (0, -8, 8) looks at the origin with z up.
        lookFrom(Vector3(0, -8, 8), Vector3(0, 0, 1));
    }
    void TearDown() override
    {
        m_shadowPass = Ptr<RenderPass>();
        LitSceneTest::TearDown();
    }

    Ptr<RenderPass> m_shadowPass;
};
}

TEST_F(ShadowSceneTest, ABoxCastsItsShadowOnTheFloor)
{
    // Ambient 0.2 and diffuse 0.6 on the white floor give (0.2 + 0.6) x 255 = 204 where lit and
    // 0.2 x 255 = 51 in shadow; the orange box top reads (204, 102, 0).
    addLight("lamp", Vector3(-3, 0, 6), Color4(0.2f, 0.2f, 0.2f, 1), Color4(0.6f, 0.6f, 0.6f, 1));
    for (bool colorWrite : {false, true}) {
        SCOPED_TRACE(colorWrite ? "volumes drawn" : "volumes hidden");
        m_renderer->setShadowVolumeColorWrite(colorWrite);
        renderFrame();
        savePicture(colorWrite ? "box_above_floor_volumes.png" : "box_above_floor.png");
        // A mask of all ones draws the volumes into colour; zero writes no colour.
        EXPECT_EQ(m_shadowPass->getColorWriteMask(), colorWrite ? 0xFFFFFFFFu : 0u);
        EXPECT_TRUE(Near(at(0, -2.5f, 0), 204, 204, 204)) << "lit floor";
        EXPECT_TRUE(Near(at(-1.5f, 0, 0), 204, 204, 204)) << "lit floor behind the light";
        EXPECT_TRUE(Near(at(0, 0, 2), 204, 102, 0)) << "lit top of the box";
        // In shadow only the ambient light remains; drawn volumes tint it blue.
        EXPECT_TRUE(Near(at(1.5f, 0, 0), 51, 51, colorWrite ? 115 : 51)) << "shadowed floor";
    }
    // The frames counted their shadow volumes.
    EXPECT_GT(m_renderer->getObjectCount(OBJECTTYPE_SHADOWVOLUME), 0);
}

TEST_F(ShadowSceneTest, EachLightCountsItsOwnShadowAndAHiddenLightAddsNothing)
{
    // Two ambient terms of 0.1 give 51 everywhere; each 0.6 diffuse adds 153 in its own channel
    // only where that light is unshadowed, so lit by both reads (204, 204, 51), and the hidden
    // blue light adds nothing.
    addLight("red", Vector3(-3, 0, 6), Color4(0.1f, 0.1f, 0.1f, 1), Color4(0.6f, 0, 0, 1));
    addLight("green", Vector3(3, 0, 6), Color4(0.1f, 0.1f, 0.1f, 1), Color4(0, 0.6f, 0, 1));
    addLight("hidden", Vector3(0, 0, 6), Color4(0.5f, 0.5f, 0.5f, 1), Color4(0, 0, 0.6f, 1))->hide();
    renderFrame();
    savePicture("two_lights.png");
    EXPECT_TRUE(Near(at(0, -2.5f, 0), 204, 204, 51)) << "lit by both";
    EXPECT_TRUE(Near(at(1.5f, 0, 0), 51, 204, 51)) << "in the red light's shadow only";
    EXPECT_TRUE(Near(at(-1.5f, 0, 0), 204, 51, 51)) << "in the green light's shadow only";
    // The hidden light is not counted.
    EXPECT_EQ(m_renderer->getObjectCount(OBJECTTYPE_LIGHT), 2);
}

namespace {
// A floor seen and lit straight from above through the production's own shaders: at its centre
// the diffuse and the specular terms are both whole, so the pixel is Kd x lightDiffuse +
// Ks x lightSpecular.
class ProductionLightingTest : public LitSceneTest {
protected:
    void prepareShaders(ShaderManager& shaders) override
    {
        // The production's shader folder is copied into the test's folder as DX9Shaders, where
        // loadShaders then reads it.
        fs::copy(V3D_SHADER_DIR, "DX9Shaders");
        shaders.loadShaders();
        shaders.compileShaders();
    }
    void SetUp() override
    {
        LitSceneTest::SetUp();
        m_scene->addObject(m_scene->createPlane(8, 8));
        // The camera straight above at height 10, with y up on screen.
        lookFrom(Vector3(0, 0, 10), Vector3(0, 1, 0));
    }
};
}

TEST_F(ProductionLightingTest, MaterialAndLightSpecularColoursReachTheLitPixel)
{
    // A light 1000 above the centre makes light and view directions straight down there, and
    // ambient 0 leaves only diffuse and specular.
    Ptr<PointLight> light = addLight("lamp", Vector3(0, 0, 1000), Color4(0, 0, 0, 0), Color4(1, 1, 1, 1));
    Ptr<Material> floor = m_scene->getDefaultMaterial();
    floor->setShininess(1);
    // For example the last case: Kd (0.5, 0.5, 0) x light diffuse (1, 0.5, 0) is (0.5, 0.25, 0),
    // plus Ks (0, 1, 1) x light specular (0, 0.5, 0.25), giving (0.5, 0.75, 0.25), that is (128,
    // 191, 64).
    const struct {
        const char* name;
        Color4 kd, ks, lightDiffuse, lightSpecular;
        int r, g, b;
    } cases[] = {
        {"material specular", {0.5f, 0, 0, 1}, {0, 0, 0.75f, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, 128, 0, 191},
        {"light specular", {1, 1, 1, 1}, {1, 1, 1, 1}, {0.5f, 0, 0, 1}, {0, 0.75f, 0, 1}, 128, 191, 0},
        {"all four apart", {0.5f, 0.5f, 0, 1}, {0, 1, 1, 1}, {1, 0.5f, 0, 1}, {0, 0.5f, 0.25f, 1}, 128, 191, 64},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        floor->setDiffuseColor(c.kd);
        floor->setSpecularColor(c.ks);
        light->setDiffuseColor(c.lightDiffuse);
        light->setSpecularColor(c.lightSpecular);
        renderFrame();
        EXPECT_TRUE(Near(at(0, 0, 0), c.r, c.g, c.b));
    }
}

// A material naming a pass the manager does not hold, a pass naming a shader the shader
// manager does not hold (also through its clone) and a pass whose shader did not compile each
// fail at the draw, naming what is missing and what names it; the compile names the source.
TEST_F(LitSceneTest, ADrawNamesWhatItLacksAndWhatNamesIt)
{
    // The ambient pass with its fragment shader swapped for one whose source gone.psh does not
    // exist, so it never compiles.
    Ptr<RenderPass> lost = FlatPass("Lost", kAmbientVertexSource, kAmbientFragmentSource);
    Ptr<FragmentShaderBase> gone = GetFactory()->createFragmentShaderHLSL("gone");
    gone->setSource("gone.psh");
    lost->setFragmentShader(gone);
    GetRenderPassManager()->addRenderPass(lost);
    const struct {
        const char* pass;
        bool nullPointer;
        const char* text;
    } cases[] = {
        {"NoSuchPass", true, "The material 'quad' names the render pass 'NoSuchPass', which does not exist"},
        {"Overlay2", true, "The render pass 'Overlay2' has no vertex shader: it names 'overlay', which the shader manager does not hold"},
        {"Overlay3", true, "The render pass 'Overlay3' has no vertex shader: it names 'overlay', which the shader manager does not hold"},
        {"Overlay", true, "The render pass 'Overlay' has no vertex shader' occured"},
        {"Lost", false, "'Fragment shader is not compiled' in file 'D3D/V3D_FragmentShaderD3D.cpp', for the render pass 'Lost'"},
    };
    EXPECT_TRUE(ThrowsWith<GeneralException>([&] { gone->compile(); },
                                             "Exception 'Fragment shader compile error' occured in file "
                                             "'D3D/V3D_FragmentShaderD3DHLSL.cpp' while reading 'gone.psh': No such file or directory"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pass);
        Ptr<Surface> quad = CreateQuad(1, 1, true);
        Ptr<Material> material = GetFactory()->createMaterial("quad");
        material->setPassName(c.pass);
        quad->setMaterial(material);
        // Each draw sits between beginScene and endScene, and endScene runs after the throw is
        // caught, so the next case starts outside a scene.
        m_renderer->beginScene();
        const auto draw = [&] { m_renderer->renderWithMaterialPass(*quad); };
        if (c.nullPointer)
            EXPECT_TRUE(ThrowsWith<NullPointerException>(draw, c.text));
        else
            EXPECT_TRUE(ThrowsWith<GeneralException>(draw, c.text));
        m_renderer->endScene();
    }
}

#include "EngineTestAccess.h"
#include "ExpectThrow.h"
#include "OffscreenDevice.h"
#include "ImageFixtures.h"
#include "ShaderFiles.h"
#include "V3D_Image.h"
#include "V3D_ImageManager.h"
#include "V3D_BufferManagerD3D.h"
#include "V3D_Camera.h"
#include "V3D_FactoryD3D.h"
#include "V3D_TextureManager.h"
#include "V3D_FragmentShaderD3DHLSL.h"
#include "V3D_Material.h"
#include "V3D_VertexShaderD3DHLSL.h"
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

#include <filesystem>

using namespace Vantor3D;

namespace fs = std::filesystem;

namespace {

// A renderer on the real device, offscreen, in a type-0 engine that owns it.
class RendererD3DTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_home = fs::current_path();
        const fs::path dir =
            m_home / "renderer_d3d_files" / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(dir);
        fs::create_directories(dir);
        fs::current_path(dir);
        m_engine.reset(new TestEngine());
        GetEngine().setConfig(Config("TEST", "default", DisplayMode(64, 64, 2, 60), nullptr, 1, true));
        m_d3d = Direct3DCreate9(D3D_SDK_VERSION);
        ASSERT_NE(m_d3d, nullptr);
        m_renderer = new RendererD3D(nullptr, m_d3d);
        EngineTestAccess::setRenderer(m_renderer);
        m_renderer->initialize();
    }
    void TearDown() override
    {
        m_engine.reset();
        if (m_d3d)
            m_d3d->Release();
        fs::current_path(m_home);
    }

    // The quad of four vertices, two triangles (0 1 2) (0 2 3), position and texture indices.
    static void Quad(Surface& surface, bool withTexIndices)
    {
        surface.createIndices();
        surface.createVertices();
        surface.createNormals();
        surface.createUVCoords(0);
        const uint16_t indices[] = {0, 1, 2, 0, 2, 3};
        for (int i = 0; i < 6; ++i)
            surface.getIndices()[i] = indices[i];
        for (int v = 0; v < 4; ++v) {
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

    fs::path m_home;
    ScopedPtr<TestEngine> m_engine;
    IDirect3D9* m_d3d = nullptr;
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
    EXPECT_EQ(record->m_vertexStride, 32u);  // position, normal, u, v
    ASSERT_NE(record->m_positions, nullptr);
    ASSERT_NE(record->m_vertices, nullptr);
    ASSERT_NE(record->m_staticIndices, nullptr);
    EXPECT_NE(record->m_vertexDecl, nullptr);
    EXPECT_FALSE(record->m_positions->isAvailable());
    EXPECT_GE(record->m_positions->getSize(), 2u * 4u * 4u);
    BufferManagerD3D::VertexBufferStatic* shadow = record->m_positions;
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
    EXPECT_EQ(textured.getNumUsedVertices(), 5u);
    EXPECT_EQ(GetSurfaceD3D(textured)->m_vertexStride, 32u);
    m_renderer->releaseSurfaceBuffers(textured);
}

TEST_F(RendererD3DTest, UnsupportedUploadsFailClearly)
{
    {
        Surface surface("sub", 8, 6, SURFACETYPE_TRIANGLELIST);
        Quad(surface, true);
        surface.addSubSurface();
        EXPECT_TRUE(ThrowsWith<GeneralException>([&] { m_renderer->uploadSurface(surface); },
                                                 "Texture indices cannot be combined with sub-surfaces"));
        m_renderer->releaseSurfaceBuffers(surface);
    }
    {
        Surface surface("channels", 8, 6, SURFACETYPE_TRIANGLELIST);
        Quad(surface, true);
        surface.createUVCoords(1);
        EXPECT_TRUE(ThrowsWith<GeneralException>([&] { m_renderer->uploadSurface(surface); },
                                                 "Texture indices cannot be combined with texture channels 1 to 7"));
    }
    {
        Surface surface("big", 40000, 6, SURFACETYPE_TRIANGLELIST);
        Quad(surface, false);
        EXPECT_TRUE(ThrowsWith<GeneralException>([&] { m_renderer->uploadSurface(surface); },
                                                 "Shadow stream has too many vertices for 16-bit indices"));
        m_renderer->releaseSurfaceBuffers(surface);
    }
    {
        Surface surface("empty", 4, 6, SURFACETYPE_TRIANGLELIST);
        surface.createIndices();
        EXPECT_TRUE(ThrowsWith<GeneralException>([&] { m_renderer->uploadSurface(surface); }, "No vertices to upload"));
        m_renderer->releaseSurfaceBuffers(surface);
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

namespace {
const char* kVertexSource =
    "float4x4 transform;\n"
    "float4 osViewPosition;\n"
    "struct Out { float4 pos : POSITION; float4 col : COLOR0; };\n"
    "Out main(float3 p : POSITION) { Out o; o.pos = mul(transform, float4(p, 1)); o.col = osViewPosition * 0.1; return o; }\n";
const char* kFragmentSource =
    "float4 Kd;\n"
    "float3 Ks;\n"
    "float4 main(float4 col : COLOR0) : COLOR { return Kd + float4(Ks, 0) + col * 0.0; }\n";
const char* kPositionSource = "float4 main(float4 col : COLOR0) : COLOR { return col; }\n";
}

TEST_F(RendererD3DTest, ConstantsReachShadersByDeclaredNameAndType)
{
    Ptr<VertexShaderBase> vertex(new VertexShaderD3DHLSL("v"));
    vertex->setSource(WriteShaderFile("v.vsh", kVertexSource));
    vertex->compile();
    Ptr<FragmentShaderBase> fragment(new FragmentShaderD3DHLSL("f"));
    fragment->setSource(WriteShaderFile("f.psh", kFragmentSource));
    fragment->compile();
    RenderPass pass("Flat");
    pass.setVertexShader(vertex);
    pass.setFragmentShader(fragment);
    pass.setCullMode(CULLMODE_NONE);
    pass.setDepthEnabled(false);
    pass.setStencilEnabled(false);
    pass.setBlendEnabled(false);

    EngineTestAccess::setFactory(new FactoryD3D());
    EngineTestAccess::setTextureManager(new TextureManager());
    Surface surface("quad", 4, 6, SURFACETYPE_TRIANGLELIST);
    Quad(surface, false);
    Material material("m");
    material.setDiffuseColor(1, 0, 0, 1);
    material.setSpecularColor(0, 0, 1, 1);  // "Ks" is declared float3: the vector4 is not set
    material.setVar("Kd", Color4(0, 1, 0, 1));
    Matrix4 zero;
    zero.zero();
    material.setVar("transform", zero);  // overwritten by the automatic transform

    IDirect3DDevice9* device = m_renderer->getDevice();
    ASSERT_TRUE(SUCCEEDED(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0)));
    ASSERT_TRUE(SUCCEEDED(device->BeginScene()));
    m_renderer->setRenderPass(pass);
    m_renderer->setMaterialVariables(&material);
    m_renderer->setTransformVariables();
    m_renderer->uploadSurface(surface);
    m_renderer->setStreams(surface);
    m_renderer->setIndices(surface);
    m_renderer->drawIndexed(surface, surface.getIndices(), SURFACETYPE_TRIANGLELIST, POLYGONTYPE_SURFACE);
    ASSERT_TRUE(SUCCEEDED(device->EndScene()));
    EXPECT_EQ(m_renderer->getPolygonCount(POLYGONTYPE_SURFACE), 2);

    IDirect3DSurface9* target = nullptr;
    ASSERT_TRUE(SUCCEEDED(device->GetRenderTarget(0, &target)));
    const std::vector<uint32_t> pixels = OffscreenDevice::Read(target, 64, 64);
    target->Release();
    EXPECT_EQ(pixels[8 * 64 + 40] & 0xFFFFFF, 0x00FF00u);  // inside the triangle (0, 0) (0, 1) (1, 1)
    EXPECT_EQ(pixels[48 * 64 + 16] & 0xFFFFFF, 0x000000u);
    m_renderer->releaseSurfaceBuffers(surface);
}

TEST_F(RendererD3DTest, ObjectSpaceViewPositionOfACamera)
{
    Ptr<VertexShaderBase> vertex(new VertexShaderD3DHLSL("v"));
    vertex->setSource(WriteShaderFile("v.vsh", kVertexSource));
    vertex->compile();
    Ptr<FragmentShaderBase> fragment(new FragmentShaderD3DHLSL("p"));
    fragment->setSource(WriteShaderFile("p.psh", kPositionSource));
    fragment->compile();
    RenderPass pass("Position");
    pass.setVertexShader(vertex);
    pass.setFragmentShader(fragment);
    pass.setCullMode(CULLMODE_NONE);
    pass.setDepthEnabled(false);
    pass.setStencilEnabled(false);
    pass.setBlendEnabled(false);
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
    IDirect3DDevice9* device = m_renderer->getDevice();
    ASSERT_TRUE(SUCCEEDED(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0)));
    ASSERT_TRUE(SUCCEEDED(device->BeginScene()));
    m_renderer->setRenderPass(pass);
    m_renderer->setTransformVariables();
    m_renderer->uploadSurface(surface);
    m_renderer->setStreams(surface);
    m_renderer->setIndices(surface);
    m_renderer->drawIndexed(surface, surface.getIndices(), SURFACETYPE_TRIANGLELIST, POLYGONTYPE_SURFACE);
    ASSERT_TRUE(SUCCEEDED(device->EndScene()));
    IDirect3DSurface9* target = nullptr;
    ASSERT_TRUE(SUCCEEDED(device->GetRenderTarget(0, &target)));
    const std::vector<uint32_t> pixels = OffscreenDevice::Read(target, 64, 64);
    target->Release();
    // (0, 0, 10 - 0.5, 1) * 0.1: blue 0.95 (the transposed world would give 1); the target has no alpha.
    const uint32_t pixel = pixels[8 * 64 + 40];
    EXPECT_EQ((pixel >> 16) & 0xFF, 0u);
    EXPECT_EQ((pixel >> 8) & 0xFF, 0u);
    EXPECT_NEAR(double(pixel & 0xFF), 242.25, 1.5);
    m_renderer->releaseSurfaceBuffers(surface);
}

TEST_F(RendererD3DTest, ScreenshotsAreNumberedAndTopRowFirst)
{
    EngineTestAccess::setFactory(new FactoryD3D());
    EngineTestAccess::setTextureManager(new TextureManager());
    Ptr<VertexShaderBase> vertex(new VertexShaderD3DHLSL("v"));
    vertex->setSource(WriteShaderFile("v.vsh", kVertexSource));
    vertex->compile();
    Ptr<FragmentShaderBase> fragment(new FragmentShaderD3DHLSL("f"));
    fragment->setSource(WriteShaderFile("f.psh", kFragmentSource));
    fragment->compile();
    RenderPass pass("Flat");
    pass.setVertexShader(vertex);
    pass.setFragmentShader(fragment);
    pass.setCullMode(CULLMODE_NONE);
    pass.setDepthEnabled(false);
    Material material("red");
    material.setDiffuseColor(1, 0, 0, 1);
    // The quad at (-1, 0) to (0, 1) in clip space: the top left quarter.
    Matrix4 world;
    world.setTranslation(-1, 0, 0);
    m_renderer->setWorldMatrix(world);
    Surface surface("quad", 4, 6, SURFACETYPE_TRIANGLELIST);
    Quad(surface, false);

    Fixtures::WriteFile("shot0.png", "x");
    Fixtures::WriteFile("shot1.png", "x");
    m_renderer->beginShot();
    ASSERT_TRUE(m_renderer->isShotActive());
    IDirect3DDevice9* device = m_renderer->getDevice();
    ASSERT_TRUE(SUCCEEDED(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0)));
    ASSERT_TRUE(SUCCEEDED(device->BeginScene()));
    m_renderer->setRenderPass(pass);
    m_renderer->setMaterialVariables(&material);
    m_renderer->setTransformVariables();
    m_renderer->uploadSurface(surface);
    m_renderer->setStreams(surface);
    m_renderer->setIndices(surface);
    m_renderer->drawIndexed(surface, surface.getIndices(), SURFACETYPE_TRIANGLELIST, POLYGONTYPE_SURFACE);
    ASSERT_TRUE(SUCCEEDED(device->EndScene()));
    m_renderer->saveShot();
    EXPECT_FALSE(m_renderer->isShotActive());
    EXPECT_FALSE(m_renderer->isShotRequested());

    Ptr<Image> shot = ImageManager::getInstance().loadImage("shot2.png");
    ASSERT_TRUE(!!shot);
    ASSERT_EQ(shot->getWidth(), 640);
    ASSERT_EQ(shot->getHeight(), 480);
    auto rgb = [&](int x, int y) {
        const uint8_t* p = shot->getData((y * 640 + x) * 3);
        return (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
    };
    EXPECT_EQ(rgb(100, 60), 0xFF0000u);  // inside the triangle (0, 0) (0, 1) (1, 1) of the moved quad
    EXPECT_EQ(rgb(600, 400), 0x000000u);
    m_renderer->releaseSurfaceBuffers(surface);
}

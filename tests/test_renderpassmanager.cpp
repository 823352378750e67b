/*
 * Checks the render passes a RenderPassManager builds when it is constructed after the shader
 * manager has loaded its shaders. Describe flattens every state field of a pass into one line, so
 * each built-in pass can be compared with one fixed row of BUILT_IN_PASSES. The log is also
 * searched to confirm that the passes entered the cache in the table's order. The other tests
 * cover three things: clones not sharing state with the pass they came from, replacement through
 * addRenderPass, and passes built when the shader manager has none of the shaders they name.
 */
#include "ResourceTest.h"

#include "EngineTestAccess.h"
#include "V3D_RenderPassManager.h"
#include "V3D_ShaderManager.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace Vantor3D;

namespace {

// Prints the four channels separated by bare commas. With default stream formatting 0.0f prints as
// "0" and 1.0f as "1", which is the form the table rows expect, e.g. "1,1,1,1" for the PointPhong
// diffuse colour.
std::string ColorText(const Color4& c)
{
    std::ostringstream out;
    out << c.r() << "," << c.g() << "," << c.b() << "," << c.a();
    return out.str();
}

// A pass whose shader lookup failed holds an empty handle, so "null" is printed instead of
// dereferencing it. The same template serves both vertex and fragment shader handles.
template <typename Shader> std::string ShaderName(const Ptr<Shader>& shader)
{
    return shader ? shader->getName() : "null";
}

// Every state field of a pass and the names of its two shaders, on one line.
std::string Describe(const RenderPass& p)
{
    std::ostringstream out;
    // std::hex only changes integer output, so the write masks and the stencil reference print as
    // hex (an all-bits mask reads "ffffffff") while the bools print as 0 or 1. The two depth flags
    // print side by side: "10" means depth testing on and depth writes off.
    out << std::hex << "cull=" << CullModeToString(p.getCullMode()) << " fill=" << FillModeToString(p.getFillMode())
        << " sort=" << SortModeToString(p.getSortMode()) << " depth=" << p.isDepthEnabled() << p.isDepthWriteEnabled()
        << " colormask=" << p.getColorWriteMask() << " blend=" << p.isBlendEnabled() << " "
        << BlendFactorToString(p.getSourceBlend()) << "/" << BlendFactorToString(p.getDestinationBlend())
        << " scissor=" << p.isScissorEnabled() << " stencil=" << p.isStencilEnabled()
        << " twosided=" << p.isTwoSidedStencilEnabled() << " " << StencilFunctionToString(p.getStencilFunction())
        << " cw=" << StencilOperationToString(p.getStencilFail()) << ","
        << StencilOperationToString(p.getStencilDepthFail()) << "," << StencilOperationToString(p.getStencilPass())
        << " acw=" << StencilOperationToString(p.getAcwStencilFail()) << ","
        << StencilOperationToString(p.getAcwStencilDepthFail()) << ","
        << StencilOperationToString(p.getAcwStencilPass()) << " ref=" << p.getStencilReference()
        << " masks=" << p.getStencilMask() << "/" << p.getStencilWriteMask() << std::dec
        << " ambient=" << ColorText(p.getAmbient()) << " diffuse=" << ColorText(p.getDiffuse())
        << " specular=" << ColorText(p.getSpecular()) << " emissive=" << ColorText(p.getEmissive())
        << " shininess=" << p.getShininess() << " vs=" << ShaderName(p.getVertexShader())
        << " fs=" << ShaderName(p.getFragmentShader());
    return out.str();
}

// One expected result: the pass name to look up and the exact string Describe must produce for it.
struct PassRow {
    const char* name;
    const char* description;
};

// clang-format off
const PassRow BUILT_IN_PASSES[] = {
    {"Ambient",          "cull=cw fill=solid sort=additive depth=11 colormask=ffffffff blend=0 one/zero scissor=0 stencil=0 twosided=0 pass cw=keep,keep,keep acw=keep,keep,keep ref=0 masks=ffffffff/ffffffff ambient=0,0,0,0 diffuse=0,0,0,0 specular=0,0,0,0 emissive=0,0,0,0 shininess=1 vs=ambient fs=ambient"},
    {"Blend_Ambient",    "cull=cw fill=solid sort=additive depth=11 colormask=ffffffff blend=0 one/zero scissor=0 stencil=0 twosided=0 pass cw=keep,keep,keep acw=keep,keep,keep ref=0 masks=ffffffff/ffffffff ambient=0,0,0,0 diffuse=0,0,0,0 specular=0,0,0,0 emissive=0,0,0,0 shininess=1 vs=Blend_Ambient fs=ambient"},
    {"Overlay",          "cull=none fill=solid sort=additive depth=00 colormask=ffffffff blend=1 one/one scissor=0 stencil=0 twosided=0 pass cw=keep,keep,keep acw=keep,keep,keep ref=0 masks=ffffffff/ffffffff ambient=0,0,0,0 diffuse=0,0,0,0 specular=0,0,0,0 emissive=0,0,0,0 shininess=1 vs=transformed fs=ambient"},
    {"Font",             "cull=acw fill=solid sort=additive depth=00 colormask=ffffffff blend=1 one/one scissor=0 stencil=0 twosided=0 pass cw=keep,keep,keep acw=keep,keep,keep ref=0 masks=ffffffff/ffffffff ambient=0,0,0,0 diffuse=0,0,0,0 specular=0,0,0,0 emissive=0,0,0,0 shininess=1 vs=transformed fs=ambient"},
    {"PointPhong",       "cull=cw fill=solid sort=additive depth=10 colormask=ffffffff blend=1 one/one scissor=0 stencil=1 twosided=0 equal cw=keep,keep,keep acw=keep,keep,keep ref=0 masks=ffffffff/ffffffff ambient=0,0,0,0 diffuse=1,1,1,1 specular=0,0,0,0 emissive=0,0,0,0 shininess=1 vs=light fs=light"},
    {"Blend_PointPhong", "cull=cw fill=solid sort=additive depth=10 colormask=ffffffff blend=1 one/one scissor=0 stencil=1 twosided=0 equal cw=keep,keep,keep acw=keep,keep,keep ref=0 masks=ffffffff/ffffffff ambient=0,0,0,0 diffuse=1,1,1,1 specular=0,0,0,0 emissive=0,0,0,0 shininess=1 vs=Blend_PointPhong fs=light"},
    {"PointShadowZPass", "cull=none fill=solid sort=additive depth=10 colormask=ffffffff blend=1 one/one scissor=1 stencil=1 twosided=1 pass cw=keep,keep,inc acw=keep,keep,dec ref=0 masks=ffffffff/ffffffff ambient=0,0,0,0 diffuse=0,0,0,0 specular=0,0,0,0 emissive=0,0,0,0 shininess=1 vs=pointshadow fs=shadow"},
    {"PointShadowZFail", "cull=none fill=solid sort=additive depth=10 colormask=ffffffff blend=1 one/one scissor=1 stencil=0 twosided=1 pass cw=inc,keep,keep acw=dec,keep,keep ref=0 masks=ffffffff/ffffffff ambient=0,0,0,0 diffuse=0,0,0,0 specular=0,0,0,0 emissive=0,0,0,0 shininess=1 vs=pointshadow fs=shadow"},
    {"Debug",            "cull=cw fill=solid sort=additive depth=11 colormask=ffffffff blend=0 one/zero scissor=0 stencil=0 twosided=0 pass cw=keep,keep,keep acw=keep,keep,keep ref=0 masks=ffffffff/ffffffff ambient=0,0,0,0 diffuse=0,0,0,0 specular=0,0,0,0 emissive=0,0,0,0 shininess=1 vs=debug fs=debug"},
    {"Overlay2",         "cull=none fill=solid sort=additive depth=00 colormask=ffffffff blend=1 one/one scissor=0 stencil=0 twosided=0 pass cw=keep,keep,keep acw=keep,keep,keep ref=0 masks=ffffffff/ffffffff ambient=0,0,0,0 diffuse=0,0,0,0 specular=0,0,0,0 emissive=0,0,0,0 shininess=1 vs=overlay fs=ambient"},
    {"Overlay3",         "cull=none fill=solid sort=additive depth=00 colormask=ffffffff blend=1 srcalpha/invsrcalpha scissor=0 stencil=0 twosided=0 pass cw=keep,keep,keep acw=keep,keep,keep ref=0 masks=ffffffff/ffffffff ambient=0,0,0,0 diffuse=0,0,0,0 specular=0,0,0,0 emissive=0,0,0,0 shininess=1 vs=overlay fs=overlay"},
    {"Blur",             "cull=none fill=solid sort=additive depth=00 colormask=ffffffff blend=0 one/one scissor=0 stencil=0 twosided=0 pass cw=keep,keep,keep acw=keep,keep,keep ref=0 masks=ffffffff/ffffffff ambient=0,0,0,0 diffuse=0,0,0,0 specular=0,0,0,0 emissive=0,0,0,0 shininess=1 vs=blur fs=blur"},
    {"Subtract",         "cull=none fill=solid sort=additive depth=00 colormask=ffffffff blend=0 one/one scissor=0 stencil=0 twosided=0 pass cw=keep,keep,keep acw=keep,keep,keep ref=0 masks=ffffffff/ffffffff ambient=0,0,0,0 diffuse=0,0,0,0 specular=0,0,0,0 emissive=0,0,0,0 shininess=1 vs=transformed fs=subtract"},
    {"Mosaic1",          "cull=none fill=solid sort=additive depth=00 colormask=ffffffff blend=0 one/one scissor=0 stencil=0 twosided=0 pass cw=keep,keep,keep acw=keep,keep,keep ref=0 masks=ffffffff/ffffffff ambient=0,0,0,0 diffuse=0,0,0,0 specular=0,0,0,0 emissive=0,0,0,0 shininess=1 vs=mosaic1 fs=ambient"},
    {"Mosaic",           "cull=none fill=solid sort=additive depth=00 colormask=ffffffff blend=0 one/one scissor=0 stencil=0 twosided=0 pass cw=keep,keep,keep acw=keep,keep,keep ref=0 masks=ffffffff/ffffffff ambient=0,0,0,0 diffuse=0,0,0,0 specular=0,0,0,0 emissive=0,0,0,0 shininess=1 vs=mosaic fs=ambient"},
    {"Radial",           "cull=none fill=solid sort=additive depth=00 colormask=ffffffff blend=1 one/one scissor=0 stencil=0 twosided=0 pass cw=keep,keep,keep acw=keep,keep,keep ref=0 masks=ffffffff/ffffffff ambient=0,0,0,0 diffuse=0,0,0,0 specular=0,0,0,0 emissive=0,0,0,0 shininess=1 vs=radial fs=ambient"},
};
// clang-format on

class RenderPassManagerTest : public ResourceTest {
protected:
    // Shaders are loaded before the manager is constructed because the passes take their shader
    // handles while the manager builds them; ShadersTheManagerLacksLeaveNullHandles shows the
    // empty result otherwise. Each test gets a fresh manager, so pass changes made in one test do
    // not reach another.
    void SetUp() override
    {
        ResourceTest::SetUp();
        GetShaderManager()->loadShaders();
        EngineTestAccess::setRenderPassManager(new RenderPassManager());
    }
};

}

TEST_F(RenderPassManagerTest, BuiltInPasses)
{
    RenderPassManager& manager = *GetRenderPassManager();
    for (const PassRow& row : BUILT_IN_PASSES) {
        Ptr<RenderPass> pass = manager.getRenderPass(row.name);
        // ASSERT ends the test here, so a missing pass is never dereferenced by the lines after
        // it.
        ASSERT_TRUE(!!pass) << row.name;
        EXPECT_EQ(pass->getName(), row.name);
        EXPECT_EQ(Describe(*pass), row.description) << row.name;
    }
    // Lookup is by exact name: "ambient" differs from "Ambient" only in case and still finds
    // nothing, and the empty name matches no pass.
    EXPECT_TRUE(!manager.getRenderPass("ambient"));
    EXPECT_TRUE(!manager.getRenderPass(""));
    // dumb() yields the raw pointer, so these compare identity: each dedicated accessor returns
    // the very object the cache holds under that name.
    EXPECT_EQ(manager.getAmbientPass().dumb(), manager.getRenderPass("Ambient").dumb());
    EXPECT_EQ(manager.getPointPhongPass().dumb(), manager.getRenderPass("PointPhong").dumb());
    EXPECT_EQ(manager.getPointShadowZPassPass().dumb(), manager.getRenderPass("PointShadowZPass").dumb());
    EXPECT_EQ(manager.getPointShadowZFailPass().dumb(), manager.getRenderPass("PointShadowZFail").dumb());

    // Sixteen passes made through the factory's creator or cloned, each added once, in order.
    const std::string log = LogText();
    EXPECT_EQ(CountOf(log, "[CORE] Creating default render passes\n"), 1);
    // Seven of the sixteen rows come from the factory's creator; the other nine produce no factory
    // line.
    EXPECT_EQ(CountOf(log, "[CORE] Factory is creating render pass: "), 7);
    // Each search starts where the previous row's line was found, so a row added out of table
    // order is not found and its assertion fails. The first search starts at the default-passes
    // line, so nothing logged before it can satisfy a row.
    size_t at = log.find("Creating default render passes");
    for (const PassRow& row : BUILT_IN_PASSES) {
        const size_t next = log.find(std::string("[CORE] Adding pass ") + row.name + " to the render pass cache\n", at);
        ASSERT_NE(next, std::string::npos) << row.name;
        at = next;
    }
}

TEST_F(RenderPassManagerTest, ClonesAreIndependentOfTheirBases)
{
    RenderPassManager& manager = *GetRenderPassManager();
    // Overlay3 is a clone of Overlay2, which is itself a clone of Overlay, so a chain of two
    // clones is covered too.
    const char* clones[][2] = {{"Blend_Ambient", "Ambient"}, {"Blend_PointPhong", "PointPhong"},
                               {"Overlay2", "Overlay"},       {"Overlay3", "Overlay2"},
                               {"Blur", "Overlay"},           {"Radial", "Overlay"}};
    for (const auto& pair : clones) {
        Ptr<RenderPass> clone = manager.getRenderPass(pair[0]);
        Ptr<RenderPass> base = manager.getRenderPass(pair[1]);
        // The snapshot is taken inside each iteration, so a base that an earlier iteration already
        // changed as a clone (Overlay2) is compared with its changed state.
        const std::string before = Describe(*base);
        // One setter from each group Describe prints: raster state, stencil operations, material
        // colour and shader handle.
        clone->setCullMode(CULLMODE_ACW);
        clone->setStencilPass(STENCILOP_ZERO);
        clone->setAmbient(Color4(0.5f, 0.5f, 0.5f, 0.5f));
        clone->setVertexShader(Ptr<VertexShaderBase>());
        EXPECT_EQ(Describe(*base), before) << pair[0] << " changed " << pair[1];
    }
}

TEST_F(RenderPassManagerTest, AddingReplacesTheCachedPassButNotTheHeldOne)
{
    RenderPassManager& manager = *GetRenderPassManager();
    Ptr<RenderPass> builtIn = manager.getAmbientPass();
    Ptr<RenderPass> replacement(new RenderPass("Ambient"));
    manager.addRenderPass(replacement);
    // Adding a second pass under an existing name logs the same adding line again, so the count
    // goes from one to two.
    EXPECT_EQ(CountOf(LogText(), "[CORE] Adding pass Ambient to the render pass cache\n"), 2);
    EXPECT_EQ(manager.getRenderPass("Ambient").dumb(), replacement.dumb());
    // getAmbientPass keeps returning the pass the manager built, so code that reaches the ambient
    // pass through the accessor is unaffected by replacing the cache entry.
    EXPECT_EQ(manager.getAmbientPass().dumb(), builtIn.dumb());

    Ptr<RenderPass> extra(new RenderPass("Extra"));
    manager.addRenderPass(extra);
    // A name not yet cached is simply added.
    EXPECT_EQ(manager.getRenderPass("Extra").dumb(), extra.dumb());
}

TEST_F(RenderPassManagerTest, ShadersTheManagerLacksLeaveNullHandles)
{
    // The replacement shader manager has loaded no shaders, and the local manager is built after
    // it is installed, so every shader lookup made while building the passes finds nothing.
    EngineTestAccess::setShaderManager(new ShaderManager());
    RenderPassManager manager;
    // The passes still exist; only their shader handles are empty.
    EXPECT_TRUE(!manager.getRenderPass("Blur")->getVertexShader());
    EXPECT_TRUE(!manager.getAmbientPass()->getFragmentShader());
}

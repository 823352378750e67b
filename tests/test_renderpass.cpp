/*
 * Exercises RenderPass through its enum/name converters, its reader and writer, its constructor
 * defaults and clone. Passes are read from tagged text with a Deserializer and written back with a
 * Serializer through the ReadPass and WritePass helpers. Lenient mode names fall back with a log
 * line, while strict blend and stencil names throw GeneralException. The ResourceTest fixture
 * supplies LogText, to inspect logging, and CreatedShaders, to inspect shader construction; a
 * successful read needs both a vertex and a fragment shader element.
 */
#include "ResourceTest.h"
#include "V3D_RenderPass.h"
#include "V3D_Serialization.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace Vantor3D;

namespace {

// Shader elements appended to every pass body that is meant to load, since reading fails without a
// typed vertex and fragment shader; the vertex one is dxhlsl and the fragment one compiled, which
// CreatedShaders reports as "vertex hlsl vs" and "fragment fs".
const char* const SHADERS =
    "<VERTEXSHADER NAME=\"vs\" TYPE=\"dxhlsl\"><SOURCE><![CDATA[v.vsh]]></SOURCE></VERTEXSHADER>"
    "<FRAGMENTSHADER NAME=\"fs\" TYPE=\"compiled\"><SOURCE><![CDATA[f.psh]]></SOURCE></FRAGMENTSHADER>";

// The pass starts with an empty name and readObject fills it from the PASS element, so a NAME
// attribute replaces the empty one; exceptions from reading reach the caller, which the failure
// tests rely on.
Ptr<RenderPass> ReadPass(const std::string& text)
{
    Ptr<RenderPass> pass(new RenderPass(""));
    std::istringstream in(text);
    Deserializer d(in);
    d.readObject("PASS", *pass);
    return pass;
}

// The text is taken only after writeDocument has run, so everything writeObject recorded is
// already in the stream.
std::string WritePass(RenderPass& pass)
{
    std::ostringstream out;
    Serializer s(out);
    s.writeObject("PASS", pass);
    s.writeDocument();
    return out.str();
}

// Pairs an enum value with its text so one loop can check the conversion in both directions.
template <typename Enum> struct NameCase {
    Enum value;
    const char* name;
};

// Adds no state of its own; LogText and CreatedShaders come from ResourceTest.
class RenderPassTest : public ResourceTest {};

}

TEST_F(RenderPassTest, BlendFactorNamesBothWays)
{
    const NameCase<BlendFactor> cases[] = {
        {BLENDFACTOR_ZERO, "zero"},           {BLENDFACTOR_SRCALPHA, "srcalpha"},
        {BLENDFACTOR_DSTALPHA, "dstalpha"},   {BLENDFACTOR_INVSRCALPHA, "invsrcalpha"},
        {BLENDFACTOR_INVDSTALPHA, "invdstalpha"}, {BLENDFACTOR_SRCCOLOR, "srccolor"},
        {BLENDFACTOR_DSTCOLOR, "dstcolor"},   {BLENDFACTOR_INVSRCCOLOR, "invsrccolor"},
        {BLENDFACTOR_INVDSTCOLOR, "invdstcolor"}, {BLENDFACTOR_ONE, "one"}};
    // Each pair must map both ways, so a renamed string breaks both the writer and the reader
    // side.
    for (const auto& c : cases) {
        EXPECT_EQ(BlendFactorToString(c.value), c.name);
        EXPECT_EQ(BlendFactorFromString(c.name), c.value);
    }
    // A value outside the enum gives an empty string rather than throwing.
    EXPECT_EQ(BlendFactorToString(BlendFactor(42)), "");
}

TEST_F(RenderPassTest, StencilNamesBothWays)
{
    const NameCase<StencilFunction> functions[] = {
        {STENCILFUNC_PASS, "pass"},       {STENCILFUNC_FAIL, "fail"},
        {STENCILFUNC_LESS, "less_than"},  {STENCILFUNC_LESSEQUAL, "less_than_or_equal"},
        {STENCILFUNC_EQUAL, "equal"},     {STENCILFUNC_NOTEQUAL, "not_equal"},
        {STENCILFUNC_GREATER, "greater_than"}, {STENCILFUNC_GREATEREQUAL, "greater_than_or_equal"}};
    for (const auto& c : functions) {
        EXPECT_EQ(StencilFunctionToString(c.value), c.name);
        EXPECT_EQ(StencilFunctionFromString(c.name), c.value);
    }
    const NameCase<StencilOperation> operations[] = {
        {STENCILOP_DEC, "dec"}, {STENCILOP_DEC_SAT, "dec_sat"}, {STENCILOP_INC, "inc"},
        {STENCILOP_INC_SAT, "inc_sat"}, {STENCILOP_INV, "inv"}, {STENCILOP_KEEP, "keep"},
        {STENCILOP_REPLACE, "replace"}, {STENCILOP_ZERO, "zero"}};
    for (const auto& c : operations) {
        EXPECT_EQ(StencilOperationToString(c.value), c.name);
        EXPECT_EQ(StencilOperationFromString(c.name), c.value);
    }
    // Zero has no stencil function name, while the operation converter pins the raw value 3 to
    // "keep".
    EXPECT_EQ(StencilFunctionToString(StencilFunction(0)), "");
    EXPECT_EQ(StencilOperationToString(StencilOperation(3)), "keep");
}

// The strict converters are case-sensitive and exact: "One" fails where "one" works, "less" fails
// where only "less_than" is accepted, and an empty string is rejected.
TEST_F(RenderPassTest, UnknownStrictNamesThrow)
{
    struct Case {
        // Each case wraps FromString in ToString so that all three fit one function-pointer type;
        // the lambdas capture nothing, which lets them convert to plain function pointers.
        std::string (*convert)(const std::string&);
        const char* text;
        const char* message;
    } cases[] = {
        {[](const std::string& t) { return BlendFactorToString(BlendFactorFromString(t)); }, "One", "Unknown blendfactor"},
        {[](const std::string& t) { return StencilFunctionToString(StencilFunctionFromString(t)); }, "less",
         "Unknown stencil function"},
        {[](const std::string& t) { return StencilOperationToString(StencilOperationFromString(t)); }, "",
         "Unknown stencil operation"},
    };
    for (const Case& c : cases) {
        try {
            c.convert(c.text);
            // Reached only when no exception was thrown.
            FAIL() << c.text;
        } catch (const GeneralException& e) {
            // The message format names the source file but no line; the line number is exposed
            // separately through getLine.
            EXPECT_EQ(std::string(e.what()),
                      std::string("Exception '") + c.message + "' occured in file 'Scene/V3D_RenderPass.cpp'");
            EXPECT_GT(e.getLine(), 0);
        }
    }
}

// Mode names never throw: an unknown cull, sort or fill name each log one line and fall back to
// anti-clockwise, additive and solid. Matching is case-sensitive ("CW", "Solid" fall back), and
// the accepted sort spelling is "additeve2", so "additive2" and "additive1" both become additive.
TEST_F(RenderPassTest, ModeNamesAndTheirFallbacks)
{
    struct Case {
        const char* cull;
        const char* sort;
        const char* fill;
        CullMode cullMode;
        SortMode sortMode;
        FillMode fillMode;
        // Only used as a yes/no flag: any value above zero means all three fallback lines are
        // expected.
        int logLines;
    } cases[] = {
        {"cw", "additeve2", "wireframe", CULLMODE_CW, SORTMODE_ADDITIVE2, FILLMODE_WIREFRAME, 0},
        {"none", "stencil_shadow", "point", CULLMODE_NONE, SORTMODE_STENCIL_SHADOW, FILLMODE_POINT, 0},
        {"acw", "portal", "solid", CULLMODE_ACW, SORTMODE_PORTAL, FILLMODE_SOLID, 0},
        {"CW", "additive2", "Solid", CULLMODE_ACW, SORTMODE_ADDITIVE, FILLMODE_SOLID, 3},
        {"clockwise", "additive1", "SOLID", CULLMODE_ACW, SORTMODE_ADDITIVE, FILLMODE_SOLID, 3},
    };
    for (const Case& c : cases) {
        // Snapshot the log length so that only messages from this read are examined.
        const size_t before = LogText().size();
        Ptr<RenderPass> pass = ReadPass(std::string("<PASS><CULLMODE>") + c.cull + "</CULLMODE><SORTMODE>" +
                                        c.sort + "</SORTMODE><FILLMODE>" + c.fill + "</FILLMODE>" + SHADERS +
                                        "</PASS>");
        EXPECT_EQ(pass->getCullMode(), c.cullMode) << c.cull;
        EXPECT_EQ(pass->getSortMode(), c.sortMode) << c.sort;
        EXPECT_EQ(pass->getFillMode(), c.fillMode) << c.fill;
        const std::string added = LogText().substr(before);
        const bool fallback = c.logLines > 0;
        EXPECT_EQ(added.find("[CORE] Unknown cullmode. Reverting to anti-clockwise\n") != std::string::npos, fallback);
        EXPECT_EQ(added.find("[CORE] Unknown sortmode. Defaulting to additive.\n") != std::string::npos, fallback);
        EXPECT_EQ(added.find("[CORE] Unknown fillmode. Defaulting to solid.\n") != std::string::npos, fallback);
    }
    // SORTMODE_ADDITIVE1 has no name, so it writes as empty and, read back as "additive1", falls
    // back to additive.
    EXPECT_EQ(SortModeToString(SORTMODE_ADDITIVE1), "");
    EXPECT_EQ(SortModeToString(SORTMODE_ADDITIVE2), "additeve2");
    EXPECT_EQ(CullModeToString(CULLMODE_NONE), "none");
    EXPECT_EQ(FillModeToString(FILLMODE_POINT), "point");
}

// Constructor defaults differ from what reading produces: here the destination blend is zero and
// the stencil mask is all ones, while a read pass without those elements gets one and 0.
TEST_F(RenderPassTest, NewPassDefaults)
{
    const RenderPass pass("p");
    EXPECT_EQ(pass.getResourceType(), RESOURCETYPE_RENDERPASS);
    EXPECT_EQ(pass.getCullMode(), CULLMODE_ACW);
    EXPECT_EQ(pass.getSortMode(), SORTMODE_ADDITIVE);
    EXPECT_EQ(pass.getFillMode(), FILLMODE_SOLID);
    EXPECT_TRUE(pass.isDepthEnabled());
    EXPECT_TRUE(pass.isDepthWriteEnabled());
    EXPECT_EQ(pass.getColorWriteMask(), 0xFFFFFFFFu);
    EXPECT_FALSE(pass.isBlendEnabled());
    EXPECT_EQ(pass.getSourceBlend(), BLENDFACTOR_ONE);
    EXPECT_EQ(pass.getDestinationBlend(), BLENDFACTOR_ZERO);
    EXPECT_EQ(pass.getStencilFunction(), STENCILFUNC_PASS);
    EXPECT_EQ(pass.getAcwStencilPass(), STENCILOP_KEEP);
    EXPECT_EQ(pass.getStencilMask(), 0xFFFFFFFFu);
    EXPECT_EQ(pass.getShininess(), 1.0f);
    EXPECT_TRUE(!pass.getVertexShader());
}

// Every absent element takes the reader's default, which overwrites the constructor's; e.g.
// DSTBLEND becomes one and all three stencil masks become 0. Shaders are created vertex first,
// then fragment.
TEST_F(RenderPassTest, PassWithOnlyShadersReadsTheFileDefaults)
{
    Ptr<RenderPass> pass = ReadPass(std::string("<PASS NAME=\"Only\">") + SHADERS + "</PASS>");
    EXPECT_EQ(pass->getName(), "Only");
    EXPECT_TRUE(pass->isDepthEnabled());
    EXPECT_TRUE(pass->isDepthWriteEnabled());
    EXPECT_EQ(pass->getColorWriteMask(), 0xFFFFFFFFu);
    EXPECT_FALSE(pass->isBlendEnabled());
    EXPECT_EQ(pass->getSourceBlend(), BLENDFACTOR_ONE);
    EXPECT_EQ(pass->getDestinationBlend(), BLENDFACTOR_ONE);
    EXPECT_FALSE(pass->isStencilEnabled());
    EXPECT_EQ(pass->getStencilFunction(), STENCILFUNC_PASS);
    EXPECT_EQ(pass->getStencilFail(), STENCILOP_KEEP);
    EXPECT_EQ(pass->getStencilDepthFail(), STENCILOP_KEEP);
    EXPECT_EQ(pass->getStencilPass(), STENCILOP_KEEP);
    EXPECT_EQ(pass->getStencilReference(), 0u);
    EXPECT_EQ(pass->getStencilMask(), 0u);
    EXPECT_EQ(pass->getStencilWriteMask(), 0u);

    ASSERT_FALSE(!pass->getVertexShader());
    EXPECT_EQ(pass->getVertexShader()->getName(), "vs");
    EXPECT_EQ(pass->getVertexShader()->getSource(), "v.vsh");
    EXPECT_EQ(CreatedShaders(), (std::vector<std::string>{"vertex hlsl vs", "fragment fs"}));
    EXPECT_EQ(pass->getFragmentShader()->getSource(), "f.psh");
}

// Each element present overrides its default; COLORWRITE_ENABLED is kept as a mask, so 7 stays 7,
// and AMBIENT with only R and A leaves G and B at 0. SHININESS is read from an attribute, not an
// element.
TEST_F(RenderPassTest, ReadsTheFileValues)
{
    Ptr<RenderPass> pass = ReadPass(std::string("<PASS SHININESS=\"8\"><SRCBLEND>invsrcalpha</SRCBLEND>"
                                                "<DSTBLEND>invdstalpha</DSTBLEND><STENCILPASS>inc</STENCILPASS>"
                                                "<BLEND_ENABLED>1</BLEND_ENABLED><DEPTH_ENABLED>0</DEPTH_ENABLED>"
                                                "<COLORWRITE_ENABLED>7</COLORWRITE_ENABLED>"
                                                "<STENCILFUNCTION>not_equal</STENCILFUNCTION>"
                                                "<STENCILREFERENCE>3</STENCILREFERENCE>"
                                                "<AMBIENT R=\"0.5\" A=\"1\"/>") +
                                    SHADERS + "</PASS>");
    EXPECT_EQ(pass->getSourceBlend(), BLENDFACTOR_INVSRCALPHA);
    EXPECT_EQ(pass->getDestinationBlend(), BLENDFACTOR_INVDSTALPHA);
    EXPECT_EQ(pass->getStencilPass(), STENCILOP_INC);
    EXPECT_TRUE(pass->isBlendEnabled());
    EXPECT_FALSE(pass->isDepthEnabled());
    EXPECT_EQ(pass->getColorWriteMask(), 7u);
    EXPECT_EQ(pass->getStencilFunction(), STENCILFUNC_NOTEQUAL);
    EXPECT_EQ(pass->getStencilReference(), 3u);
    EXPECT_EQ(pass->getAmbient(), Color4(0.5f, 0, 0, 1));
    EXPECT_EQ(pass->getShininess(), 8.0f);
}

// A bad strict name throws even when both shaders are present; without them the shader checks fail
// instead. TYPE on the PASS element is not taken as a shader type, and a typed vertex shader still
// fails on the missing fragment type.
TEST_F(RenderPassTest, BadNamesAndMissingShadersFail)
{
    struct Case {
        std::string body;
        const char* message;
    } cases[] = {
        {std::string("<SRCBLEND>One</SRCBLEND>") + SHADERS, "Exception 'Unknown blendfactor' occured"},
        {std::string("<STENCILFAIL>keeps</STENCILFAIL>") + SHADERS, "Exception 'Unknown stencil operation' occured"},
        {"", "Enforcement 'false' failed with message 'No vertex shader type specified'"},
        {"<VERTEXSHADER NAME=\"v\"/>", "Enforcement 'false' failed with message 'No vertex shader type specified'"},
        {"<VERTEXSHADER NAME=\"v\" TYPE=\"compiled\"/>",
         "Enforcement 'false' failed with message 'Fragment shader type was not specified.'"},
    };
    for (const Case& c : cases) {
        try {
            ReadPass("<PASS TYPE=\"dxhlsl\">" + c.body + "</PASS>");
            FAIL() << c.body;
        } catch (const GeneralException& e) {
            // The message must start at position 0, so the check is a prefix match that ignores
            // file and line details.
            EXPECT_EQ(std::string(e.what()).find(c.message), 0u) << e.what();
        }
    }
}

// Starts from a read pass so the shaders exist, changes nearly every field away from its read
// default, then writes and reads again; depth stays enabled because it was never changed.
TEST_F(RenderPassTest, FileRoundTrip)
{
    Ptr<RenderPass> pass = ReadPass(std::string("<PASS NAME=\"Glow\">") + SHADERS + "</PASS>");
    pass->setCullMode(CULLMODE_NONE);
    pass->setSortMode(SORTMODE_ADDITIVE2);
    pass->setFillMode(FILLMODE_WIREFRAME);
    pass->setDepthWriteEnabled(false);
    pass->setColorWriteMask(0);
    pass->setStencilEnabled(true);
    pass->setBlendEnabled(true);
    pass->setSourceBlend(BLENDFACTOR_SRCALPHA);
    pass->setDestinationBlend(BLENDFACTOR_INVSRCCOLOR);
    pass->setStencilFunction(STENCILFUNC_GREATEREQUAL);
    pass->setStencilFail(STENCILOP_REPLACE);
    pass->setStencilDepthFail(STENCILOP_DEC_SAT);
    pass->setStencilPass(STENCILOP_ZERO);
    pass->setAcwStencilPass(STENCILOP_DEC);
    pass->setStencilReference(5);
    pass->setStencilMask(0xF0);
    pass->setStencilWriteMask(0x0F);
    pass->setAmbient(Color4(0.1f, 0.2f, 0.3f, 0.4f));
    pass->setDiffuse(Color4(1, 0.5f, 0.25f, 0));
    pass->setSpecular(Color4(0, 0, 1, 1));
    pass->setEmissive(Color4(0.75f, 0, 0, 0));
    pass->setShininess(32);

    const std::string text = WritePass(*pass);
    // The anti-clockwise stencil pass is written as the number 1 for STENCILOP_DEC; the other two
    // checks confirm that zero-valued masks and flags are written rather than skipped.
    EXPECT_NE(text.find("<ACWSTENCILPASS>1</ACWSTENCILPASS>"), std::string::npos) << text;
    EXPECT_NE(text.find("<COLORWRITE_ENABLED>0</COLORWRITE_ENABLED>"), std::string::npos);
    EXPECT_NE(text.find("<DEPTHWRITE_ENABLED>0</DEPTHWRITE_ENABLED>"), std::string::npos);
    Ptr<RenderPass> back = ReadPass(text);

    EXPECT_EQ(back->getName(), "Glow");
    EXPECT_EQ(back->getCullMode(), CULLMODE_NONE);
    EXPECT_EQ(back->getSortMode(), SORTMODE_ADDITIVE2);
    EXPECT_EQ(back->getFillMode(), FILLMODE_WIREFRAME);
    EXPECT_TRUE(back->isDepthEnabled());
    EXPECT_FALSE(back->isDepthWriteEnabled());
    EXPECT_EQ(back->getColorWriteMask(), 0u);
    EXPECT_TRUE(back->isStencilEnabled());
    EXPECT_TRUE(back->isBlendEnabled());
    EXPECT_EQ(back->getSourceBlend(), BLENDFACTOR_SRCALPHA);
    EXPECT_EQ(back->getDestinationBlend(), BLENDFACTOR_INVSRCCOLOR);
    EXPECT_EQ(back->getStencilFunction(), STENCILFUNC_GREATEREQUAL);
    EXPECT_EQ(back->getStencilFail(), STENCILOP_REPLACE);
    EXPECT_EQ(back->getStencilDepthFail(), STENCILOP_DEC_SAT);
    EXPECT_EQ(back->getStencilPass(), STENCILOP_ZERO);
    EXPECT_EQ(back->getAcwStencilPass(), STENCILOP_KEEP);  // written, not read
    EXPECT_EQ(back->getStencilReference(), 5u);
    EXPECT_EQ(back->getStencilMask(), 0xF0u);
    EXPECT_EQ(back->getStencilWriteMask(), 0x0Fu);
    EXPECT_EQ(back->getAmbient(), Color4(0.1f, 0.2f, 0.3f, 0.4f));
    EXPECT_EQ(back->getDiffuse(), Color4(1, 0.5f, 0.25f, 0));
    EXPECT_EQ(back->getSpecular(), Color4(0, 0, 1, 1));
    EXPECT_EQ(back->getEmissive(), Color4(0.75f, 0, 0, 0));
    EXPECT_EQ(back->getShininess(), 32.0f);
    ASSERT_FALSE(!back->getVertexShader());
    EXPECT_EQ(back->getVertexShader()->getName(), "vs");
    EXPECT_EQ(back->getVertexShader()->getShaderType(), SHADERTYPE_DXHLSL);
    EXPECT_EQ(back->getVertexShader()->getSource(), "v.vsh");
    EXPECT_EQ(back->getFragmentShader()->getName(), "fs");
    EXPECT_EQ(back->getFragmentShader()->getShaderType(), SHADERTYPE_COMPILED);
    EXPECT_EQ(back->getFragmentShader()->getSource(), "f.psh");
}

// Clone copies state fields the reader never touches, such as scissor, two-sided stencil and the
// anti-clockwise stencil fail, and takes the given name while the source keeps its own.
TEST_F(RenderPassTest, CloneKeepsEveryStateFieldAndTakesTheName)
{
    RenderPass source("Overlay");
    source.setScissorEnabled(true);
    source.setTwoSidedStencilEnabled(true);
    source.setAcwStencilFail(STENCILOP_DEC);
    source.setCullMode(CULLMODE_NONE);
    source.setFlag(false);
    source.setVertexShader(Ptr<VertexShaderBase>(new VertexShaderBase("v", SHADERTYPE_DXHLSL)));
    Ptr<RenderPass> clone = source.clone("Overlay2");
    EXPECT_EQ(clone->getName(), "Overlay2");
    EXPECT_EQ(source.getName(), "Overlay");
    EXPECT_TRUE(clone->isScissorEnabled());
    EXPECT_TRUE(clone->isTwoSidedStencilEnabled());
    EXPECT_EQ(clone->getAcwStencilFail(), STENCILOP_DEC);
    EXPECT_EQ(clone->getCullMode(), CULLMODE_NONE);
    // The clone's flag reads true even though the source's was set to false.
    EXPECT_TRUE(clone->getFlag());
    // Equal raw pointers show that the clone shares the source's shader object instead of copying
    // it.
    EXPECT_EQ(clone->getVertexShader().dumb(), source.getVertexShader().dumb());
}

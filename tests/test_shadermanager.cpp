/*
 * Tests ShaderManager on the ResourceTest fixture, which records shader creations, compiles and
 * log text. loadShaders creates the nineteen named HLSL shaders of TABLE without compiling them.
 * compileShaders compiles the named members first and then each cache in name order.
 * addFragmentShader replaces a cache entry but not a member, and releaseShaders empties both. The
 * last two tests read and write single shader descriptions, whose only content is the SOURCE CDATA
 * path.
 */
#include "ResourceTest.h"
#include "V3D_Serialization.h"
#include "V3D_ShaderManager.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace Vantor3D;

namespace {

class ShaderManagerTest : public ResourceTest {};

struct Row {
    bool fragment;
    const char* name;
    const char* source;
};

// Rows are in the order the manager is expected to create the shaders. A name can appear once per
// stage, and the debug vertex shader reuses Ambient.vsh.
const Row TABLE[] = {
    {true, "ambient", "./DX9Shaders/Ambient.psh"},
    {false, "ambient", "./DX9Shaders/Ambient.vsh"},
    {false, "Blend_Ambient", "./DX9Shaders/Blend_Ambient.vsh"},
    {false, "transformed", "./DX9Shaders/transformed.vsh"},
    {true, "shadow", "./DX9Shaders/Shadow.psh"},
    {false, "pointshadow", "./DX9Shaders/PointShadow.vsh"},
    {true, "light", "./DX9Shaders/PointPhong.psh"},
    {false, "light", "./DX9Shaders/PointPhong.vsh"},
    {false, "Blend_PointPhong", "./DX9Shaders/Blend_PointPhong.vsh"},
    {true, "debug", "./DX9Shaders/debug.psh"},
    {false, "debug", "./DX9Shaders/Ambient.vsh"},
    {true, "blur", "./DX9Shaders/blur.psh"},
    {true, "subtract", "./DX9Shaders/subtract.psh"},
    {true, "overlay", "./DX9Shaders/overlay.psh"},
    {false, "blur", "./DX9Shaders/blur.vsh"},
    {false, "mosaic1", "./DX9Shaders/mosaic1.vsh"},
    {false, "mosaic", "./DX9Shaders/mosaic.vsh"},
    {false, "radial", "./DX9Shaders/radial.vsh"},
    {false, "overlay", "./DX9Shaders/overlay.vsh"},
};

// Parses text and expects it to open with the root element. If it doesn't, ASSERT_TRUE returns
// from this helper only, and the test continues.
template <typename Shader> void ReadDescription(const std::string& root, const std::string& text, Shader& shader)
{
    std::istringstream in(text);
    Deserializer d(in);
    ASSERT_TRUE(d.beginElement(root, 0));
    shader.deserialize(d);
    d.endElement();
}

}

TEST_F(ShaderManagerTest, LoadsTheNineteenShadersWithoutCompiling)
{
    ShaderManager& shaders = *GetShaderManager();
    // Before loading, the member getters return empty pointers.
    EXPECT_TRUE(!shaders.getAmbientFragmentShader());
    const size_t before = LogText().size();
    shaders.loadShaders();
    std::vector<std::string> expectedCreated;
    for (const Row& row : TABLE) {
        // The fixture records creations as stage, "hlsl" and name, in creation order.
        expectedCreated.push_back(std::string(row.fragment ? "fragment hlsl " : "vertex hlsl ") + row.name);
        ShaderBase* shader = row.fragment ? static_cast<ShaderBase*>(shaders.getFragmentShader(row.name).dumb())
                                          : static_cast<ShaderBase*>(shaders.getVertexShader(row.name).dumb());
        ASSERT_NE(shader, nullptr) << row.name;
        EXPECT_EQ(shader->getSource(), row.source) << row.name;
        EXPECT_EQ(shader->getResourceType(), row.fragment ? RESOURCETYPE_FRAGMENTSHADER : RESOURCETYPE_VERTEXSHADER);
    }
    EXPECT_EQ(CreatedShaders(), expectedCreated);
    // Loading creates the shaders but compiles none of them.
    EXPECT_TRUE(CompiledShaders().empty());

    // Each named getter returns the same object as the cache lookup under that name.
    EXPECT_EQ(shaders.getFragmentShader("shadow").dumb(), shaders.getShadowFragmentShader().dumb());
    EXPECT_EQ(shaders.getFragmentShader("ambient").dumb(), shaders.getAmbientFragmentShader().dumb());
    EXPECT_EQ(shaders.getFragmentShader("light").dumb(), shaders.getLightFragmentShader().dumb());
    EXPECT_EQ(shaders.getFragmentShader("debug").dumb(), shaders.getDebugFragmentShader().dumb());
    EXPECT_EQ(shaders.getVertexShader("ambient").dumb(), shaders.getAmbientVertexShader().dumb());
    EXPECT_EQ(shaders.getVertexShader("transformed").dumb(), shaders.getTransformedVertexShader().dumb());
    EXPECT_EQ(shaders.getVertexShader("pointshadow").dumb(), shaders.getPointShadowVertexShader().dumb());
    EXPECT_EQ(shaders.getVertexShader("light").dumb(), shaders.getLightVertexShader().dumb());
    EXPECT_EQ(shaders.getVertexShader("debug").dumb(), shaders.getDebugVertexShader().dumb());
    // Lookups match case exactly: "Ambient" is not found although "ambient" is. "mosaic" exists
    // only as a vertex shader.
    EXPECT_TRUE(!shaders.getVertexShader("Ambient"));
    EXPECT_TRUE(!shaders.getFragmentShader("mosaic"));

    const std::string log = LogText().substr(before);
    // The loading line must be the very first text written by loadShaders.
    EXPECT_EQ(log.find("[CORE] Loading NV30 shaders\n"), 0u) << log;
    EXPECT_TRUE(Contains(log, "[CORE] Adding fragment shader shadow to the fragment shader cache\n"));
    EXPECT_TRUE(Contains(log, "[CORE] Adding vertex shader radial to the vertex shader cache\n"));
}

TEST_F(ShaderManagerTest, CompilesMembersFirstThenEachCacheInNameOrder)
{
    ShaderManager& shaders = *GetShaderManager();
    shaders.loadShaders();
    const size_t before = LogText().size();
    shaders.compileShaders();
    // Four fragment members come first, then the fragment cache sorted by name. Next come five
    // vertex members, then the vertex cache. In the vertex cache, uppercase "Blend_" names sort
    // before lowercase ones. Members are also cache entries, so they compile twice.
    EXPECT_EQ(CompiledShaders(),
              (std::vector<std::string>{
                  "fragment ambient", "fragment shadow", "fragment light", "fragment debug",
                  "fragment ambient", "fragment blur", "fragment debug", "fragment light", "fragment overlay",
                  "fragment shadow", "fragment subtract",
                  "vertex ambient", "vertex transformed", "vertex debug", "vertex light", "vertex pointshadow",
                  "vertex Blend_Ambient", "vertex Blend_PointPhong", "vertex ambient", "vertex blur",
                  "vertex debug", "vertex light", "vertex mosaic", "vertex mosaic1", "vertex overlay",
                  "vertex pointshadow", "vertex radial", "vertex transformed"}));
    const std::string log = LogText().substr(before);
    EXPECT_LT(log.find("[CORE] Compiling fragment shaders\n"), log.find("[CORE] Compiling vertex shaders\n"));
}

TEST_F(ShaderManagerTest, AddingReplacesAndReleasingEmptiesEverything)
{
    ShaderManager& shaders = *GetShaderManager();
    shaders.loadShaders();
    Ptr<FragmentShaderBase> held = shaders.getShadowFragmentShader();
    Ptr<FragmentShaderBase> second(new FragmentShaderBase("shadow", SHADERTYPE_DXHLSL));
    // Adding under an existing name replaces the cache entry, while the shadow member still holds
    // the shader created at load.
    shaders.addFragmentShader(second);
    EXPECT_EQ(shaders.getFragmentShader("shadow").dumb(), second.dumb());
    EXPECT_EQ(shaders.getShadowFragmentShader().dumb(), held.dumb());
    // The log line appears twice, once from loading and once from this add.
    EXPECT_EQ(CountOf(LogText(), "[CORE] Adding fragment shader shadow to the fragment shader cache\n"), 2);

    shaders.releaseShaders();
    EXPECT_TRUE(!shaders.getShadowFragmentShader());
    EXPECT_TRUE(!shaders.getLightVertexShader());
    EXPECT_TRUE(!shaders.getFragmentShader("shadow"));
    EXPECT_TRUE(!shaders.getVertexShader("radial"));
    // After release, the test's handle is the only strong reference left to the old shadow shader.
    EXPECT_EQ(held.getStrongCount(), 1);  // the caller's handle keeps its shader
    const std::string log = LogText();
    EXPECT_LT(log.find("[CORE] Releasing fragment shaders\n"), log.find("[CORE] Releasing vertex shaders\n"));
}

TEST_F(ShaderManagerTest, DescriptionsReadTheirSourceAndCompile)
{
    RecordingVertexShader vertex("v", SHADERTYPE_DXHLSL);
    // An empty element sets no source and triggers no compile.
    ReadDescription("VERTEXSHADER", "<VERTEXSHADER/>", vertex);
    EXPECT_TRUE(CompiledShaders().empty());
    ReadDescription("VERTEXSHADER", "<VERTEXSHADER><SOURCE><![CDATA[./DX9Shaders/blur.vsh]]></SOURCE></VERTEXSHADER>",
                    vertex);
    EXPECT_EQ(vertex.getSource(), "./DX9Shaders/blur.vsh");
    EXPECT_EQ(CompiledShaders(), std::vector<std::string>{"vertex v"});

    RecordingFragmentShader fragment("f");
    // Unless given a type, the recording fragment shader is SHADERTYPE_COMPILED.
    EXPECT_EQ(fragment.getShaderType(), SHADERTYPE_COMPILED);
    ReadDescription("FRAGMENTSHADER", "<FRAGMENTSHADER/>", fragment);
    EXPECT_EQ(fragment.getSource(), "");
    ReadDescription("FRAGMENTSHADER", "<FRAGMENTSHADER><SOURCE/></FRAGMENTSHADER>", fragment);
    // The fragment shader compiles after both an empty element and an empty SOURCE, so "fragment
    // f" appears twice. An empty vertex element compiled nothing.
    EXPECT_EQ(CompiledShaders(), (std::vector<std::string>{"vertex v", "fragment f", "fragment f"}));

    try {
        // For a vertex shader, a SOURCE without CDATA fails an enforcement, unlike the fragment
        // case above.
        ReadDescription("VERTEXSHADER", "<VERTEXSHADER><SOURCE/></VERTEXSHADER>", vertex);
        FAIL();
    } catch (const GeneralException& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Enforcement 'd(m_sourceFile)' failed with message 'Shader does not have a SOURCE CDATA section' "
                  "in file 'Base/V3D_VertexShaderBase.cpp'");
    }
}

TEST_F(ShaderManagerTest, DescriptionsAreWrittenWithTheirSource)
{
    FragmentShaderBase fragment("f", SHADERTYPE_DXHLSL);
    fragment.setSource("./DX9Shaders/overlay.psh");
    VertexShaderBase vertex("v", SHADERTYPE_COMPILED);
    vertex.setSource("./DX9Shaders/overlay.vsh");
    std::ostringstream out;
    Serializer s(out);
    s.writeObject("FRAGMENTSHADER", fragment);
    s.writeObject("VERTEXSHADER", vertex);
    s.writeDocument();
    const std::string text = out.str();
    // The DXHLSL fragment shader writes a TYPE attribute, the COMPILED vertex shader writes none,
    // and neither writes a NAME.
    EXPECT_TRUE(Contains(text, "<FRAGMENTSHADER TYPE=\"dxhlsl\">")) << text;
    EXPECT_TRUE(Contains(text, "<VERTEXSHADER>")) << text;
    EXPECT_FALSE(Contains(text, "NAME="));

    std::istringstream in(text);
    Deserializer d(in);
    RecordingFragmentShader back("back");
    // Reading back restores each source path into a fresh recording shader of the same stage.
    ASSERT_TRUE(d.readObject("FRAGMENTSHADER", back));
    EXPECT_EQ(back.getSource(), "./DX9Shaders/overlay.psh");
    RecordingVertexShader vertexBack("back", SHADERTYPE_DXHLSL);
    ASSERT_TRUE(d.readObject("VERTEXSHADER", vertexBack));
    EXPECT_EQ(vertexBack.getSource(), "./DX9Shaders/overlay.vsh");
}

/*
 * Tests the factory's file loaders on a ResourceTest fixture. Each loader opens an XML file, logs
 * that it is creating and opening, and builds a scene, material, render pass or shader from the
 * file. A shader loader picks its creator by an exact match on TYPE, and the fixture records each
 * shader created and compiled. A missing file throws an enforcement error. The last test swaps in
 * a plain Factory whose creators make placeholder objects and log each one.
 */
#include "ExpectThrow.h"
#include "ResourceTest.h"

#include "EngineTestAccess.h"
#include "V3D_Factory.h"
#include "V3D_Material.h"
#include "V3D_RenderPass.h"
#include "V3D_RenderTexture2D.h"
#include "V3D_Scene.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

using namespace Vantor3D;
using ::testing::ElementsAre;

namespace {

// Writes the text byte for byte in binary mode, replacing any earlier file of the same name.
void WriteText(const std::string& name, const std::string& text)
{
    std::ofstream out(name, std::ios::binary);
    out << text;
}

}

class FactoryTest : public ResourceTest {};

TEST_F(FactoryTest, LoadSceneNamesItByItsFileAndLooksBesideIt)
{
    // The scene takes the NAME attribute of its SCENE element, and a bare file name leaves the
    // path with no components.
    WriteText("bare.xml", "<SCENE NAME=\"inner\"/>");
    Ptr<Scene> bare = GetFactory()->loadScene("bare.xml");
    EXPECT_EQ(bare->getName(), "inner");
    EXPECT_TRUE(bare->getPath().getComponents().empty());
    EXPECT_TRUE(Contains(LogText(), "[CORE] Factory is creating scene: bare.xml\n"));

    WriteText("unnamed.xml", "<OTHER/>");
    // With no SCENE element, the name falls back to the path as given, and the path keeps only the
    // directory part "./".
    Ptr<Scene> unnamed = GetFactory()->loadScene("./unnamed.xml");
    EXPECT_EQ(unnamed->getName(), "./unnamed.xml");
    EXPECT_EQ(unnamed->getPath().toString(), "./");
    EXPECT_EQ(unnamed->objectsBegin(), unnamed->objectsEnd());

    // A missing file fails the loader's stream-state check before any parsing begins.
    EXPECT_TRUE(ThrowsWith<GeneralException>([] { GetFactory()->loadScene("absent.xml"); },
                                             "failed with message 'Invalid input stream state'"));
}

TEST_F(FactoryTest, LoadMaterial)
{
    // NAME is not applied: the material stays unnamed, which is why the log lines below show an
    // empty name.
    WriteText("red.xml", "<MATERIAL NAME=\"ignored\" SHADER=\"Overlay3\"><SHININESS>4</SHININESS></MATERIAL>");
    Ptr<Material> red = GetFactory()->loadMaterial("red.xml");
    EXPECT_EQ(red->getName(), "");
    EXPECT_EQ(red->getShaderName(), "Overlay3");
    EXPECT_EQ(red->getShininess(), 4.0f);
    // Created, then opened, then read.
    const std::string log = LogText();
    // The name is still empty when these lines are logged, so each one ends with its separator
    // directly before the newline.
    const size_t created = log.find("[CORE] Factory is creating material: \n");
    const size_t opened = log.find("[CORE] Opening material file : red.xml\n");
    const size_t read = log.find("[CORE] Deserializing material \n");
    // Only read is asserted to be present. If created or opened were missing, find would give
    // npos, which compares greater than any position and fails the ordering checks.
    ASSERT_NE(read, std::string::npos) << log;
    EXPECT_LT(created, opened);
    EXPECT_LT(opened, read);

    WriteText("empty.xml", "<PASS/>");
    Ptr<Material> empty = GetFactory()->loadMaterial("empty.xml");
    // With no MATERIAL element nothing is read, and the shader name keeps the default "blinn".
    EXPECT_EQ(empty->getShaderName(), "blinn");

    // The material loader runs its own file.good() check, so its error differs from the
    // stream-state message the other loaders give.
    EXPECT_TRUE(ThrowsWith<GeneralException>(
        [] { GetFactory()->loadMaterial("absent.xml"); },
        "Enforcement 'file.good()' failed with message 'Unable to open material file' in file "
        "'Factory/V3D_Factory.cpp'"));
}

TEST_F(FactoryTest, LoadRenderPass)
{
    WriteText("pass.xml", "<PASS NAME=\"Glow\"><CULLMODE>none</CULLMODE>"
                          "<VERTEXSHADER NAME=\"vs\" TYPE=\"dxhlsl\"><SOURCE><![CDATA[v.vsh]]></SOURCE></VERTEXSHADER>"
                          "<FRAGMENTSHADER NAME=\"fs\" TYPE=\"dxhlsl\"><SOURCE><![CDATA[f.psh]]></SOURCE>"
                          "</FRAGMENTSHADER></PASS>");
    Ptr<RenderPass> pass = GetFactory()->loadRenderPass("pass.xml");
    EXPECT_EQ(pass->getName(), "Glow");
    // The text "none" in CULLMODE becomes CULLMODE_NONE.
    EXPECT_EQ(pass->getCullMode(), CULLMODE_NONE);
    EXPECT_TRUE(Contains(LogText(), "[CORE] Factory is creating render pass: \n"
                                    "[CORE] Opening render pass file: pass.xml\n"));
    EXPECT_TRUE(ThrowsWith<GeneralException>([] { GetFactory()->loadRenderPass("absent.xml"); },
                                             "failed with message 'Invalid input stream state'"));
}

TEST_F(FactoryTest, LoadShadersThroughTheVirtualCreators)
{
    WriteText("vertex.xml", "<VERTEXSHADER TYPE=\"hlsl\" NAME=\"wave\"><SOURCE><![CDATA[./DX9Shaders/wave.vsh]]>"
                            "</SOURCE></VERTEXSHADER>");
    // CreatedShaders and CompiledShaders come from the fixture and list, in call order, each
    // shader the virtual creators made and each one compiled.
    Ptr<VertexShaderBase> vertex = GetFactory()->loadVertexShader("vertex.xml");
    ASSERT_TRUE(!!vertex);
    EXPECT_EQ(vertex->getName(), "wave");
    EXPECT_EQ(vertex->getSource(), "./DX9Shaders/wave.vsh");
    // A fragment shader with no SOURCE element still loads and is compiled.
    WriteText("fragment.xml", "<FRAGMENTSHADER TYPE=\"hlsl\" NAME=\"glow\"/>");
    Ptr<FragmentShaderBase> fragment = GetFactory()->loadFragmentShader("fragment.xml");
    ASSERT_TRUE(!!fragment);
    EXPECT_EQ(fragment->getName(), "glow");
    EXPECT_THAT(CreatedShaders(), ElementsAre("vertex hlsl wave", "fragment hlsl glow"));
    EXPECT_THAT(CompiledShaders(), ElementsAre("vertex wave", "fragment glow"));

    // The type is matched exactly; nothing is created for another one.
    const struct {
        const char* file;
        const char* text;
        bool vertexShader;
        const char* message;
    } unsupported[] = {
        {"upper.xml", "<VERTEXSHADER TYPE=\"HLSL\" NAME=\"a\"/>", true, "No support for the specified shader type"},
        {"none.xml", "<VERTEXSHADER NAME=\"a\"/>", true, "No support for the specified shader type"},
        {"cg.xml", "<FRAGMENTSHADER TYPE=\"cg\" NAME=\"a\"/>", false,
         "No support for the specified fragment shader type"},
    };
    // TYPE is matched case-sensitively, and a missing TYPE matches nothing. The vertex and
    // fragment loaders throw different messages.
    for (const auto& row : unsupported) {
        WriteText(row.file, row.text);
        try {
            if (row.vertexShader)
                GetFactory()->loadVertexShader(row.file);
            else
                GetFactory()->loadFragmentShader(row.file);
            ADD_FAILURE() << row.file << " threw nothing";
        } catch (const GeneralException& e) {
            // The thrown text names the file being read, and the line is -1.
            EXPECT_EQ(std::string(e.what()), std::string("Exception '") + row.message +
                                                 "' occured in file 'Factory/V3D_Factory.cpp' while reading '" +
                                                 row.file + "'");
            EXPECT_EQ(e.getLine(), -1);
        }
    }
    // The count is still two, so none of the failing rows created a shader.
    EXPECT_EQ(CreatedShaders().size(), 2u);

    // A file without the element gives no shader and no log line.
    WriteText("other.xml", "<VERTEXSHADER TYPE=\"hlsl\"/>");
    const std::string before = LogText();
    // Asking for a fragment shader from a file that holds only a vertex shader returns an empty
    // handle, without throwing and without logging.
    EXPECT_TRUE(!GetFactory()->loadFragmentShader("other.xml"));
    EXPECT_EQ(LogText(), before);
    EXPECT_TRUE(ThrowsWith<GeneralException>([] { GetFactory()->loadVertexShader("absent.xml"); },
                                             "failed with message 'Invalid input stream state'"));
}

TEST_F(FactoryTest, PlainFactoryMakesPlaceholderTexturesAndShaders)
{
    // Replaces the fixture's factory with a base Factory, whose creators make placeholders and log
    // each one as a dummy.
    EngineTestAccess::setFactory(new Factory());
    Factory& factory = *GetFactory();
    EXPECT_EQ(factory.createTexture2D("stone")->getName(), "stone");
    EXPECT_EQ(factory.createVertexShaderHLSL("v")->getShaderType(), SHADERTYPE_DXHLSL);
    // The placeholder vertex shader reports SHADERTYPE_DXHLSL, while the placeholder fragment
    // shader reports SHADERTYPE_COMPILED.
    EXPECT_EQ(factory.createFragmentShader("f")->getShaderType(), SHADERTYPE_COMPILED);
    EXPECT_TRUE(Contains(LogText(), "[CORE] Factory is creating dummy texture: stone\n"
                                    "[CORE] Factory is creating dummy vertex shader: v\n"
                                    "[CORE] Factory is creating dummy fragment shader: f\n"));
    // A render texture of 64 by 32 is made, and its log line carries no dummy wording.
    EXPECT_TRUE(!!factory.createRenderTexture2D("rt", 64, 32));
    EXPECT_TRUE(Contains(LogText(), "[CORE] Factory is creating 2d render texture: rt\n"));
}

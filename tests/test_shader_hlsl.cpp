/*
 * Tests the HLSL vertex and fragment shaders: compiling a source file written on the fly, which
 * constants get declared with which type and register, what the log records, and how uploading to
 * a device behaves. The suite creates one scratch directory and enters it before its first test,
 * and keeps it until the suite tears down. The tests read log.txt by a relative path.
 * ClassificationTable feeds ReadConstantTable a hand-built table instead of a compiler result.
 * UploadFailures hands a fragment shader vertex bytecode through a subclass that sets the code
 * directly.
 */
#include "V3D_DeviceD3D.h"
#include "DebugAssertions.h"
#include "EngineTestAccess.h"
#include "ScratchDirectory.h"
#include "OffscreenDevice.h"
#include "ShaderFiles.h"
#include "V3D_FragmentShaderD3DHLSL.h"
#include "V3D_ReadConstantTable.h"
#include "V3D_ExceptionD3D.h"
#include "V3D_VertexShaderD3DHLSL.h"
#include "windows.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <unistd.h>

using namespace Vantor3D;

namespace {

// Returns the lines of log.txt from the fifth onward. If the file is missing, getline fails at
// once and the result is empty.
std::vector<std::string> LogEntries()
{
    std::ifstream file("log.txt");
    std::vector<std::string> entries;
    std::string line;
    for (int i = 0; std::getline(file, line); ++i)
        if (i >= 4)
            entries.push_back(line);
    return entries;
}

class HlslShader : public ::testing::Test {
protected:
    // Runs once before the suite's first test. The static holder keeps the directory alive across
    // all tests of the suite.
    static void SetUpTestSuite()
    {
        s_scratch.reset(new ScratchDirectory("v3d_hlsl"));
        s_scratch->enter();
    }
    // Resetting the holder destroys the scratch directory object after the suite's last test.
    static void TearDownTestSuite() { s_scratch.reset(); }
    inline static std::unique_ptr<ScratchDirectory> s_scratch;
};

// A constant table made of descriptions, to reach the cases the compiler never gives.
class FakeTable : public ID3DXConstantTable {
public:
    // The descriptions are stored once and never resized, so pointers into m_descs stay valid for
    // the table's life.
    explicit FakeTable(std::vector<D3DXCONSTANT_DESC> descs) : m_descs(std::move(descs)) {}
    // Reference counting is a no-op: the table lives on the test's stack and nothing may free it.
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    // Only the constant count is filled in; the other fields of desc are left as the caller passed
    // them.
    HRESULT GetDesc(D3DXCONSTANTTABLE_DESC* desc) override
    {
        desc->Constants = UINT(m_descs.size());
        return S_OK;
    }
    // The handle is simply the address of the stored description, which GetConstantDesc casts
    // back. The index must be below the count GetDesc reported.
    D3DXHANDLE GetConstant(D3DXHANDLE, UINT index) override
    {
        return reinterpret_cast<D3DXHANDLE>(&m_descs[index]);
    }
    // Each handle yields exactly one description and S_OK.
    HRESULT GetConstantDesc(D3DXHANDLE handle, D3DXCONSTANT_DESC* desc, UINT* count) override
    {
        *desc = *reinterpret_cast<const D3DXCONSTANT_DESC*>(handle);
        *count = 1;
        return S_OK;
    }

private:
    std::vector<D3DXCONSTANT_DESC> m_descs;
};

// Builds a zeroed description with only the fields the classification reads. The name pointer is
// stored as given, so callers pass string literals.
D3DXCONSTANT_DESC Desc(const char* name, D3DXPARAMETER_CLASS c, D3DXPARAMETER_TYPE t, UINT rows, UINT columns,
                       UINT elements, UINT reg)
{
    D3DXCONSTANT_DESC d{};
    d.Name = name;
    d.Class = c;
    d.Type = t;
    d.Rows = rows;
    d.Columns = columns;
    d.Elements = elements;
    d.RegisterIndex = reg;
    return d;
}

}

TEST_F(HlslShader, CompileDeclaresTheClassifiedConstantsAndLogs)
{
    TestEngine engine;
    FragmentShaderD3DHLSL shader("lit");
    shader.setSource(WriteShaderFile("lit.psh", R"(
float4x4 transform;
float2 offset2;
float scale;
float3 lights[2];
row_major float4x4 rowMatrix;
sampler2D diffuseMap;
samplerCUBE normalizer;
float4 main(float2 uv : TEXCOORD0) : COLOR
{
    float4 c = tex2D(diffuseMap, uv * offset2 * scale) + texCUBE(normalizer, lights[0] + lights[1]);
    return mul(transform, c) + mul(rowMatrix, c);
}
)"));
    // A shader has no code until compile() succeeds.
    EXPECT_EQ(shader.getCode(), nullptr);
    shader.compile();
    ASSERT_NE(shader.getCode(), nullptr);
    // Expected registers: transform takes four float registers, c0 to c3, so offset2 lands on c4,
    // scale on c5 and lights on c6. Samplers are numbered separately, from s0.
    const struct {
        const char* name;
        VarType type;
        int reg;
    } declared[] = {{"transform", VARTYPE_MATRIX4, 0}, {"offset2", VARTYPE_VECTOR2, 4}, {"scale", VARTYPE_FLOAT, 5},
                    {"lights", VARTYPE_VECTOR3, 6},    {"diffuseMap", VARTYPE_SAMPLER, 0}, {"normalizer", VARTYPE_SAMPLER, 1}};
    for (const auto& d : declared) {
        SCOPED_TRACE(d.name);
        ShaderConstantDecl* decl = shader.findConstant(d.name);
        ASSERT_NE(decl, nullptr);
        EXPECT_EQ(decl->getType(), d.type);
        EXPECT_EQ(decl->getRegister(), d.reg);
    }
    EXPECT_EQ(shader.findConstant("rowMatrix"), nullptr);  // row-major matrices are skipped
    // Exactly three entries follow the skipped header lines: engine creation, then the start and
    // the success of the compile.
    EXPECT_EQ(LogEntries(), (std::vector<std::string>{"[CORE] Engine created", "[CORE] Compiling fragment shader: lit",
                                                      "[CORE] Fragment shader compilation successful"}));
    shader.compile();  // again: same code, same declarations
    // Recompiling keeps the same register assignment: scale stays at 5.
    EXPECT_EQ(shader.findConstant("scale")->getRegister(), 5);
}

TEST_F(HlslShader, FailedCompileLogsTheErrorsAndThrows)
{
    TestEngine engine;
    VertexShaderD3DHLSL shader("broken");
    const std::string path = WriteShaderFile("broken.vsh", "float4 main(float4 p : POSITION) : POSITION\n{\n  return q;\n}\n");
    shader.setSource(path);
    try {
        shader.compile();
        FAIL();
    } catch (const GeneralException& e) {
        // Only a substring of the exception text is checked, so the file and line part of the
        // message may vary.
        EXPECT_NE(std::string(e.what()).find("Exception 'Failed to compile vertexshader' occured in file"),
                  std::string::npos);
    }
    // A failed compile leaves the code null.
    EXPECT_EQ(shader.getCode(), nullptr);
    const std::vector<std::string> log = LogEntries();
    ASSERT_GE(log.size(), 4u);
    // The vertex-side log line ends with a period, unlike the fragment line in the first test.
    EXPECT_EQ(log[1], "[CORE] Compiling vertex shader: broken.");
    EXPECT_EQ(log[2], "[CORE] Compile errors:");
    // rfind(prefix, 0) == 0 is a starts-with test: the error line must begin with the path, "(3)"
    // and ": error: ".
    EXPECT_EQ(log[3].rfind("[CORE] " + path + "(3): error: ", 0), 0u) << log[3];

    // The fragment shader compiling the same broken file fails too, with its own exception
    // message.
    FragmentShaderD3DHLSL fragment("broken");
    fragment.setSource(path);
    try {
        fragment.compile();
        FAIL();
    } catch (const GeneralException& e) {
        EXPECT_NE(std::string(e.what()).find("'Fragment shader compile error'"), std::string::npos);
    }
}

TEST_F(HlslShader, ClassificationTable)
{
    // Each description hits one classification case. f2, m3 and vb2 are the three the test expects
    // to fail a debug assertion and declare nothing.
    FakeTable table({
        Desc("b", D3DXPC_SCALAR, D3DXPT_BOOL, 1, 1, 1, 0),
        Desc("i", D3DXPC_SCALAR, D3DXPT_INT, 1, 1, 1, 1),
        Desc("f", D3DXPC_SCALAR, D3DXPT_FLOAT, 1, 1, 1, 2),
        Desc("f3", D3DXPC_SCALAR, D3DXPT_FLOAT, 1, 1, 3, 3),
        Desc("f4", D3DXPC_SCALAR, D3DXPT_FLOAT, 1, 1, 4, 4),
        Desc("vb", D3DXPC_VECTOR, D3DXPT_BOOL, 1, 4, 1, 5),
        Desc("vi", D3DXPC_VECTOR, D3DXPT_INT, 1, 4, 1, 6),
        Desc("v1", D3DXPC_VECTOR, D3DXPT_FLOAT, 1, 1, 1, 7),
        Desc("v4", D3DXPC_VECTOR, D3DXPT_FLOAT, 1, 4, 2, 8),
        Desc("m", D3DXPC_MATRIX_COLUMNS, D3DXPT_FLOAT, 4, 4, 1, 10),
        Desc("s1", D3DXPC_OBJECT, D3DXPT_SAMPLER1D, 1, 1, 1, 3),
        Desc("s3", D3DXPC_OBJECT, D3DXPT_SAMPLER3D, 1, 1, 1, 4),
        Desc("rows", D3DXPC_MATRIX_ROWS, D3DXPT_FLOAT, 4, 4, 1, 14),
        Desc("plain", D3DXPC_OBJECT, D3DXPT_SAMPLER, 1, 1, 1, 5),
        Desc("st", D3DXPC_STRUCT, D3DXPT_VOID, 1, 1, 1, 18),
        Desc("f2", D3DXPC_SCALAR, D3DXPT_FLOAT, 1, 1, 2, 19),   // marked case failing: assertion, nothing
        Desc("m3", D3DXPC_MATRIX_COLUMNS, D3DXPT_FLOAT, 3, 3, 1, 20),
        Desc("vb2", D3DXPC_VECTOR, D3DXPT_BOOL, 1, 2, 2, 21),
    });
    VertexShaderD3D shader("table");
    int assertions = 0;
    // The sink counts every debug output containing "Assertion failed". It is cleared right after,
    // so later output is not counted.
    SetDebugOutputSink([&](const std::string& text) { assertions += text.find("Assertion failed") != std::string::npos; });
    ReadConstantTable(&shader, &table);
    SetDebugOutputSink(nullptr);
    // In builds without debug assertions, no assertion text is expected at all.
    EXPECT_EQ(assertions, kDebugAssertions ? 3 : 0);  // f2, m3 and vb2 fail their conditions
    // A float scalar with 3 or 4 elements becomes VECTOR3 or VECTOR4. Bool and int vectors become
    // BOOL and INT. A one-column float vector becomes FLOAT. 1D and 3D samplers become SAMPLER.
    // Each keeps the register it was given.
    const struct {
        const char* name;
        VarType type;
        int reg;
    } declared[] = {{"b", VARTYPE_BOOL, 0},   {"i", VARTYPE_INT, 1},     {"f", VARTYPE_FLOAT, 2},
                    {"f3", VARTYPE_VECTOR3, 3}, {"f4", VARTYPE_VECTOR4, 4}, {"vb", VARTYPE_BOOL, 5},
                    {"vi", VARTYPE_INT, 6},   {"v1", VARTYPE_FLOAT, 7},  {"v4", VARTYPE_VECTOR4, 8},
                    {"m", VARTYPE_MATRIX4, 10}, {"s1", VARTYPE_SAMPLER, 3}, {"s3", VARTYPE_SAMPLER, 4}};
    for (const auto& d : declared) {
        SCOPED_TRACE(d.name);
        ShaderConstantDecl* decl = shader.findConstant(d.name);
        ASSERT_NE(decl, nullptr);
        EXPECT_EQ(decl->getType(), d.type);
        EXPECT_EQ(decl->getRegister(), d.reg);
    }
    // Row-major matrices, plain samplers, structs and the three assertion cases are never
    // declared.
    for (const char* skipped : {"rows", "plain", "st", "f2", "m3", "vb2"})
        EXPECT_EQ(shader.findConstant(skipped), nullptr) << skipped;
}

namespace {
// Gives a fragment shader the code of another compile.
class FragmentShaderWithCode : public FragmentShaderD3D {
public:
    // setCode gives the shader bytecode without compiling, so uploadTo sees code from any stage.
    explicit FragmentShaderWithCode(LPD3DXBUFFER code) : FragmentShaderD3D("given") { setCode(code); }
};
}

TEST_F(HlslShader, UploadMakesTheDeviceShaderOnce)
{
    TestEngine engine;
    // A 4 by 4 offscreen device is enough to create shaders on.
    OffscreenDevice device(4, 4);
    VertexShaderD3DHLSL vertex("pass");
    vertex.setSource(WriteShaderFile("pass.vsh", "float4x4 transform;\nfloat4 main(float4 p : POSITION) : POSITION { return mul(transform, p); }"));
    vertex.compile();
    vertex.uploadTo(device.get());
    EXPECT_TRUE(vertex.isUploaded());
    IDirect3DVertexShader9* made = vertex.getInterface();
    ASSERT_NE(made, nullptr);
    // A second upload keeps the device shader made by the first: the interface pointer is
    // unchanged.
    vertex.uploadTo(device.get());
    EXPECT_EQ(vertex.getInterface(), made);

    FragmentShaderD3DHLSL fragment("colour");
    fragment.setSource(WriteShaderFile("colour.psh", "float4 Kd;\nfloat4 main() : COLOR { return Kd; }"));
    fragment.compile();
    fragment.uploadTo(device.get());
    EXPECT_TRUE(fragment.isUploaded());
    EXPECT_NE(fragment.getInterface(), nullptr);
    // upload makes the shader on the device the renderer lends, and refuses without one.
    FragmentShaderD3DHLSL viaRenderer("colour");
    // Reuses the file path the fragment shader was compiled from.
    viaRenderer.setSource(fragment.getSource());
    viaRenderer.compile();
    // With no renderer device set, upload() throws instead of creating anything.
    EXPECT_THROW(viaRenderer.upload(), GeneralException);
    // The device is lent only for this call and cleared afterwards, so no later code sees it.
    SetDeviceD3D(device.get());
    viaRenderer.upload();
    SetDeviceD3D(nullptr);
    EXPECT_TRUE(viaRenderer.isUploaded());
    EXPECT_NE(viaRenderer.getInterface(), nullptr);
}

TEST_F(HlslShader, UploadFailures)
{
    OffscreenDevice device(4, 4);
    // Uploading without compiling throws and leaves the shader without an interface and not
    // uploaded.
    FragmentShaderD3D uncompiled("raw");
    try {
        uncompiled.uploadTo(device.get());
        FAIL();
    } catch (const GeneralException& e) {
        EXPECT_NE(std::string(e.what()).find("failed with message 'Fragment shader is not compiled'"), std::string::npos);
    }
    EXPECT_EQ(uncompiled.getInterface(), nullptr);
    EXPECT_FALSE(uncompiled.isUploaded());
    VertexShaderD3D uncompiledVertex("raw");
    EXPECT_THROW(uncompiledVertex.upload(), GeneralException);

    // Vertex code handed to the pixel side: the device refuses it, with its result in words.
    LPD3DXBUFFER code = nullptr;
    const std::string path = WriteShaderFile("stage.vsh", "float4 main(float4 p : POSITION) : POSITION { return p; }");
    // Compiled straight through D3DX for the vs_2_0 profile, so the bytecode is vertex code.
    ASSERT_EQ(D3DXCompileShaderFromFileA(path.c_str(), nullptr, nullptr, "main", "vs_2_0", 0, &code, nullptr, nullptr),
              S_OK);
    FragmentShaderWithCode wrong(code);
    try {
        wrong.uploadTo(device.get());
        FAIL();
    } catch (ExceptionD3D& e) {
        EXPECT_STREQ(e.what(), "Unable to create fragment shader.");
        EXPECT_STREQ(e.getErrorText(), "Method call is invalid");
    }
    EXPECT_FALSE(wrong.isUploaded());
}

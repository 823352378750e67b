/*
 * Tests the HLSL compiler behind the D3DX-style entry points. CompileShaderFile takes a file
 * written by WriteShaderFile and a profile. It returns a CompiledShader with the result code,
 * error text, D3DX constant descriptions and a code buffer. ShaderBlob::Read turns that buffer
 * into the stage, the register block layout, GLSL text and flags. The tests cover register
 * allocation in each register set, the form of error messages, varying locations that the two
 * stages share through their semantics, a compile cache counted by ShaderCompiler::CompileCount,
 * the reference counts and handle rules of ID3DXConstantTable, and detection of pixel shaders
 * whose colour output is always zero.
 */
#include "ShaderBlob.h"
#include "ShaderCompiler.h"
#include "ShaderFiles.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

// A ps_2_0 pixel shader with one constant of each kind the table checks: a column-major and a
// row-major matrix, a vector, two scalars, a vector array, a bool, an int and three sampler types.
// Every one of them is read in main, and the test expects all eleven in the table.
const char* const kClassified = R"(
float4x4 transform;
float2 offset2;
float scale;
float bias;
float3 lights[2];
row_major float4x4 rowMatrix;
bool enabled;
int count;
sampler2D diffuseMap;
samplerCUBE normalizer;
sampler3D attenuationMap;

float4 main(float2 uv : TEXCOORD0, float3 dir : TEXCOORD1) : COLOR
{
    float4 c = tex2D(diffuseMap, uv * offset2 * scale + bias) + texCUBE(normalizer, dir) + tex3D(attenuationMap, dir);
    c.xyz += lights[0] + lights[1];
    c += mul(transform, c) + mul(rowMatrix, c);
    return enabled ? c : c * count;
}
)";

// One row of the expected constant table, holding the D3DXCONSTANT_DESC fields the loop compares,
// in the order they are checked.
struct Expected {
    const char* name;
    D3DXREGISTER_SET set;
    UINT registerIndex;
    UINT registerCount;
    D3DXPARAMETER_CLASS parameterClass;
    D3DXPARAMETER_TYPE type;
    UINT rows, columns, elements;
};

// Parses the compiled code buffer into a ShaderBlob::Shader. A failed parse is recorded as a
// non-fatal failure, and the blob is returned in whatever state Read left it.
ShaderBlob::Shader ReadBlob(const CompiledShader& compiled)
{
    ShaderBlob::Shader blob;
    EXPECT_TRUE(ShaderBlob::Read(compiled.code.data(), blob));
    return blob;
}

// The location of the GLSL variable the SPIRV-Cross output gives to an in/out of this name.
int LocationOf(const std::string& glsl, const std::string& direction, const std::string& name)
{
    // Only lines that begin exactly with this text are considered, such as "layout(location = 2)
    // in vec2 uv;".
    const std::string prefix = "layout(location = ";
    std::istringstream lines(glsl);
    for (std::string line; std::getline(lines, line);) {
        if (line.compare(0, prefix.size(), prefix) != 0)
            continue;
        // For that example the stream yields 2, ")", "in", "vec2" and "uv;". The semicolon stays
        // attached to the variable, so the name is compared with ";" appended.
        std::istringstream words(line.substr(prefix.size()));
        int location = -1;
        std::string close, io, type, variable;
        // Every token must parse and match. A line with another qualifier between the direction
        // and the type shifts the tokens and is passed over.
        if (words >> location >> close >> io >> type >> variable && close == ")" && io == direction &&
            variable == name + ";")
            return location;
    }
    // -1 means no matching line; callers use it as "no such variable".
    return -1;
}

}

TEST(CompileShader, ConstantTableFollowsRegisterRules)
{
    // D3DXSHADER_PARTIALPRECISION is set, yet the table below still expects D3DXPT_FLOAT for every
    // float constant.
    const CompiledShader compiled = CompileShaderFile(WriteShaderFile("classified.psh", kClassified), "ps_2_0",
                                                      D3DXSHADER_PARTIALPRECISION);
    ASSERT_EQ(compiled.result, S_OK) << compiled.errors;
    // A successful compile must not produce an error buffer.
    EXPECT_FALSE(compiled.hadErrorBuffer);
    // Each register set is numbered from 0 on its own, in declaration order. In the float4 set,
    // transform takes 0-3, offset2 4, scale 5, bias 6, the two-element lights 7-8 and rowMatrix
    // 9-12. The bool, the int and the three samplers each start again at 0 in their own sets. A
    // float2 or float3 still takes a whole register.
    const Expected table[] = {
        {"transform", D3DXRS_FLOAT4, 0, 4, D3DXPC_MATRIX_COLUMNS, D3DXPT_FLOAT, 4, 4, 1},
        {"offset2", D3DXRS_FLOAT4, 4, 1, D3DXPC_VECTOR, D3DXPT_FLOAT, 1, 2, 1},
        {"scale", D3DXRS_FLOAT4, 5, 1, D3DXPC_SCALAR, D3DXPT_FLOAT, 1, 1, 1},
        {"bias", D3DXRS_FLOAT4, 6, 1, D3DXPC_SCALAR, D3DXPT_FLOAT, 1, 1, 1},
        {"lights", D3DXRS_FLOAT4, 7, 2, D3DXPC_VECTOR, D3DXPT_FLOAT, 1, 3, 2},
        {"rowMatrix", D3DXRS_FLOAT4, 9, 4, D3DXPC_MATRIX_ROWS, D3DXPT_FLOAT, 4, 4, 1},
        {"enabled", D3DXRS_BOOL, 0, 1, D3DXPC_SCALAR, D3DXPT_BOOL, 1, 1, 1},
        {"count", D3DXRS_INT4, 0, 1, D3DXPC_SCALAR, D3DXPT_INT, 1, 1, 1},
        {"diffuseMap", D3DXRS_SAMPLER, 0, 1, D3DXPC_OBJECT, D3DXPT_SAMPLER2D, 1, 1, 1},
        {"normalizer", D3DXRS_SAMPLER, 1, 1, D3DXPC_OBJECT, D3DXPT_SAMPLERCUBE, 1, 1, 1},
        {"attenuationMap", D3DXRS_SAMPLER, 2, 1, D3DXPC_OBJECT, D3DXPT_SAMPLER3D, 1, 1, 1},
    };
    // Exactly the eleven declared constants, with no extra entries.
    EXPECT_EQ(compiled.constants.size(), std::size(table));
    for (const Expected& e : table) {
        SCOPED_TRACE(e.name);
        const ConstantInfo* found = compiled.find(e.name);
        // A missing constant ends the whole test here, because the dereference below needs it.
        ASSERT_NE(found, nullptr);
        const D3DXCONSTANT_DESC& d = found->desc;
        EXPECT_EQ(d.RegisterSet, e.set);
        EXPECT_EQ(d.RegisterIndex, e.registerIndex);
        EXPECT_EQ(d.RegisterCount, e.registerCount);
        EXPECT_EQ(d.Class, e.parameterClass);
        EXPECT_EQ(d.Type, e.type);
        EXPECT_EQ(d.Rows, e.rows);
        EXPECT_EQ(d.Columns, e.columns);
        EXPECT_EQ(d.Elements, e.elements);
    }

    // The register map gives every constant registers of its own in the block.
    const ShaderBlob::Shader blob = ReadBlob(compiled);
    EXPECT_EQ(blob.stage, ShaderBlob::STAGE_PIXEL);
    EXPECT_EQ(blob.blockBinding, ShaderBlob::PIXEL_BLOCK_BINDING);
    // Eight is the number of constants in the table that are not in D3DXRS_SAMPLER.
    ASSERT_EQ(blob.entries.size(), 8u);
    // Entries are packed back to back in order. Each offset is the sum of the earlier entries'
    // register counts times REGISTER_BYTES, so a 4-register entry followed by a 1-register entry
    // puts the second at 4 * REGISTER_BYTES.
    uint32_t offset = 0;
    for (const ShaderBlob::Entry& entry : blob.entries) {
        EXPECT_EQ(entry.blockOffset, offset);
        offset += entry.registerCount * ShaderBlob::REGISTER_BYTES;
    }
    // The block ends right after the last entry, with no padding.
    EXPECT_EQ(blob.blockSize, offset);
    // normalizer is a cube sampler in sampler register 1, and it must appear as a GLSL samplerCube
    // at binding 1, so the binding follows the sampler register.
    EXPECT_NE(blob.glsl.find("layout(binding = 1) uniform samplerCube"), std::string::npos) << blob.glsl;
}

TEST(CompileShader, ExplicitSamplerRegistersAreKept)
{
    // second asks for s0 explicitly even though it is declared after first.
    const CompiledShader compiled = CompileShaderFile(WriteShaderFile("registers.psh", R"(
sampler2D first;
sampler2D second : register(s0);
float4 main(float2 uv : TEXCOORD0) : COLOR { return tex2D(first, uv) + tex2D(second, uv); }
)"),
                                                      "ps_2_0");
    ASSERT_EQ(compiled.result, S_OK) << compiled.errors;
    // The explicit register is kept and automatic allocation skips it, so first, though declared
    // earlier, moves to register 1.
    EXPECT_EQ(compiled.find("second")->desc.RegisterIndex, 0u);
    EXPECT_EQ(compiled.find("first")->desc.RegisterIndex, 1u);
}

TEST(CompileShader, ErrorsNameFileLineAndMessage)
{
    // The undeclared call is on the third line of the file, and the error must name it as path(3).
    const std::string path = WriteShaderFile("broken.vsh", "float4 main(float4 p : POSITION) : POSITION\n{\n"
                                                           "    return undeclaredThing(p);\n}\n");
    const CompiledShader compiled = CompileShaderFile(path, "vs_2_0");
    // Any failing HRESULT is negative as int32_t, so this accepts any failure code.
    EXPECT_LT(int32_t(compiled.result), 0);
    // A failed compile leaves no code and no constant table.
    EXPECT_TRUE(compiled.code.empty());
    EXPECT_FALSE(compiled.hadTable);
    EXPECT_NE(compiled.errors.find(path + "(3): error: "), std::string::npos) << compiled.errors;
    EXPECT_NE(compiled.errors.find("undeclaredThing"), std::string::npos) << compiled.errors;

    // Each entry fails at a different stage: an unknown profile, an output or input semantic the
    // compiler does not map, and a source with no main. Only a substring of the message is
    // compared.
    const struct {
        const char* text;
        const char* profile;
        const char* message;
    } failures[] = {
        {"float4 main(float4 p : POSITION) : POSITION { return p; }", "gs_4_0", "unknown profile 'gs_4_0'"},
        {"float4 main(float4 p : POSITION) : TEXCOORD9 { return p; }", "vs_2_0", "unsupported output semantic"},
        {"float4 main(float4 p : FOG) : POSITION { return p; }", "vs_2_0", "unsupported input semantic"},
        {"float4 other(float4 p : POSITION) : POSITION { return p; }", "vs_2_0", "entry point 'main' not found"},
    };
    for (const auto& failure : failures) {
        const CompiledShader bad = CompileShaderFile(WriteShaderFile("bad.vsh", failure.text), failure.profile);
        EXPECT_LT(int32_t(bad.result), 0) << failure.text;
        EXPECT_NE(bad.errors.find(failure.message), std::string::npos) << bad.errors;
    }
    // A path with no file behind it fails before compiling and gives its own message.
    const CompiledShader missing = CompileShaderFile(path + ".none", "vs_2_0");
    EXPECT_LT(int32_t(missing.result), 0);
    EXPECT_NE(missing.errors.find("cannot open file"), std::string::npos);
}

TEST(CompileShader, VaryingsMeetBySemanticAndPositionIsClipPosition)
{
    const CompiledShader vertex = CompileShaderFile(WriteShaderFile("pair.vsh", R"(
struct Out { float4 colour : COLOR0; float4 position : POSITION; float2 uv : TEXCOORD3; float3 n : TEXCOORD0; };
Out main(float3 n : NORMAL, float2 uv : TEXCOORD0, float4 p : POSITION)
{
    Out o;
    o.position = p; o.colour = float4(n, 1); o.uv = uv; o.n = n;
    return o;
}
)"),
                                                    "vs_2_0");
    const CompiledShader pixel = CompileShaderFile(WriteShaderFile("pair.psh", R"(
float4 main(float3 n : TEXCOORD0, float2 uv : TEXCOORD3, float4 colour : COLOR0) : COLOR0
{
    return colour + float4(n, 0) + uv.xyxy;
}
)"),
                                                   "ps_2_0");
    ASSERT_EQ(vertex.result, S_OK) << vertex.errors;
    ASSERT_EQ(pixel.result, S_OK) << pixel.errors;
    const std::string vs = ReadBlob(vertex).glsl, ps = ReadBlob(pixel).glsl;
    EXPECT_EQ(LocationOf(vs, "in", "p"), ShaderBlob::VertexInputLocation("POSITION", 0)) << vs;
    EXPECT_EQ(LocationOf(vs, "in", "n"), ShaderBlob::VertexInputLocation("NORMAL", 0));
    EXPECT_EQ(LocationOf(vs, "in", "uv"), ShaderBlob::VertexInputLocation("TEXCOORD", 0));
    EXPECT_EQ(LocationOf(vs, "out", "_entryPointOutput_colour"), LocationOf(ps, "in", "colour")) << ps;
    EXPECT_EQ(LocationOf(vs, "out", "_entryPointOutput_uv"), LocationOf(ps, "in", "uv"));
    EXPECT_EQ(LocationOf(vs, "out", "_entryPointOutput_n"), LocationOf(ps, "in", "n"));
    EXPECT_EQ(LocationOf(ps, "out", "_entryPointOutput"), 0);
    EXPECT_NE(LocationOf(vs, "out", "_entryPointOutput_uv"), -1);
    EXPECT_NE(vs.find("invariant gl_Position;"), std::string::npos) << vs;
    EXPECT_NE(vs.find("gl_Position = "), std::string::npos);
}

TEST(CompileShader, SameSourceIsCompiledOnceAndChangedSourceAgain)
{
    const std::string path = WriteShaderFile("cached.vsh", "float4 main(float4 p : POSITION) : POSITION { return p; }");
    // CompileCount is global and earlier tests may already have compiled, so the test compares
    // differences rather than absolute values.
    const uint64_t before = ShaderCompiler::CompileCount();
    const CompiledShader first = CompileShaderFile(path, "vs_2_0");
    // Same path, text and profile, so the result comes from the cache with identical code and no
    // new compile.
    const CompiledShader second = CompileShaderFile(path, "vs_2_0");
    ASSERT_EQ(first.result, S_OK);
    EXPECT_EQ(second.code, first.code);
    EXPECT_EQ(ShaderCompiler::CompileCount(), before + 1);

    // Rewriting the same path with different text forces a new compile, so the cache is not keyed
    // on path and profile alone.
    WriteShaderFile("cached.vsh", "float4 main(float4 p : POSITION) : POSITION { return p * 2; }");
    const CompiledShader changed = CompileShaderFile(path, "vs_2_0");
    ASSERT_EQ(changed.result, S_OK);
    EXPECT_NE(changed.code, first.code);
    EXPECT_EQ(ShaderCompiler::CompileCount(), before + 2);
}

TEST(ConstantTable, RefusesForeignHandlesAndCountsWithoutDescription)
{
    LPD3DXBUFFER code = nullptr;
    LPD3DXCONSTANTTABLE table = nullptr;
    const std::string path = WriteShaderFile("table.vsh", "float4x4 m;\nfloat4 main(float4 p : POSITION) : POSITION { return mul(m, p); }");
    // Calls the D3DX entry point directly, with no defines, include handler, flags or error
    // buffer, to get the table as a COM object.
    ASSERT_EQ(D3DXCompileShaderFromFileA(path.c_str(), nullptr, nullptr, "main", "vs_2_0", 0, &code, nullptr, &table),
              S_OK);
    D3DXCONSTANT_DESC desc{};
    // count starts at 1 so the failing call below has room to write one description.
    UINT count = 1;
    // The table has a single top-level constant, so index 1 is out of range.
    EXPECT_EQ(table->GetConstant(nullptr, 1), nullptr);
    // A name string passed in place of a handle is refused with a failing code, even though m
    // exists.
    EXPECT_LT(int32_t(table->GetConstantDesc("m", &desc, &count)), 0);
    D3DXHANDLE handle = table->GetConstant(nullptr, 0);
    // m is a matrix with no members, so asking for member 0 of its handle gives null.
    EXPECT_EQ(table->GetConstant(handle, 0), nullptr);
    count = 0;
    // With a null description pointer, the call only reports how many descriptions there are, here
    // 1.
    EXPECT_EQ(table->GetConstantDesc(handle, nullptr, &count), S_OK);
    EXPECT_EQ(count, 1u);
    ShaderBlob::Shader blob;
    EXPECT_TRUE(ShaderBlob::Read(code->GetBufferPointer(), blob));
    EXPECT_EQ(blob.stage, ShaderBlob::STAGE_VERTEX);
    // The code buffer holds one reference, so a single Release frees it.
    EXPECT_EQ(code->Release(), 0u);
    // After AddRef the table holds two references, so the counts fall from 2 to 1 to 0.
    table->AddRef();
    EXPECT_EQ(table->Release(), 1u);
    EXPECT_EQ(table->Release(), 0u);
}

TEST(CompileShader, MarksPixelShadersThatCanOnlyOutputZero)
{
    // Each case gives a profile, a source and whether the blob's outputsOnlyZero flag must be set.
    // The flag needs zero on every colour output along every path. A tiny alpha, a constant, a
    // dimmed texture, a zero on one branch only, or a nonzero second colour each clear it. The
    // vertex-shader case returns 0 but is expected without the flag.
    struct Case {
        const char* what;
        const char* profile;
        const char* source;
        bool onlyZero;
    } cases[] = {
        {"a zero vector", "ps_2_0", "float4 main() : COLOR { return float4(0, 0, 0, 0); }", true},
        {"a zero scalar, widened", "ps_2_0", "float4 main(float2 uv : TEXCOORD0) : COLOR { return 0; }", true},
        {"zero through a helper and a local", "ps_2_0",
         "float4 none() { return float4(0, 0, 0, 0); }\n"
         "float4 main() : COLOR { float4 c = none(); c.a = 0; return c; }",
         true},
        {"a small alpha", "ps_2_0", "float4 main() : COLOR { return float4(0, 0, 0, 1.0 / 255); }", false},
        {"a constant register", "ps_2_0", "float4 colour; float4 main() : COLOR { return colour; }", false},
        {"a texture, dimmed", "ps_2_0",
         "sampler2D s; float4 main(float2 uv : TEXCOORD0) : COLOR { return tex2D(s, uv) * 0.001; }", false},
        {"zero on one branch only", "ps_2_0",
         "float4 main(float2 uv : TEXCOORD0) : COLOR { if (uv.x > 0.5) return 0; return float4(1, 0, 0, 0); }",
         false},
        {"a second colour that is not zero", "ps_2_0",
         "struct Out { float4 a : COLOR0; float4 b : COLOR1; };\n"
         "Out main() { Out o; o.a = 0; o.b = float4(0, 1, 0, 0); return o; }",
         false},
        {"a vertex shader", "vs_2_0", "float4 main(float4 p : POSITION) : POSITION { return 0; }", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case rewrites the same file name with its own source.
        const CompiledShader compiled = CompileShaderFile(WriteShaderFile("zero.hlsl", c.source), c.profile);
        ASSERT_EQ(compiled.result, S_OK) << compiled.errors;
        EXPECT_EQ(ReadBlob(compiled).outputsOnlyZero, c.onlyZero);
    }
    // A shader from the engine's own directory, found through V3D_SHADER_DIR, must also be marked.
    const CompiledShader shadow = CompileShaderFile(V3D_SHADER_DIR "/Shadow.psh", "ps_2_0");
    ASSERT_EQ(shadow.result, S_OK) << shadow.errors;
    EXPECT_TRUE(ReadBlob(shadow).outputsOnlyZero) << "the shadow volumes' pixel shader";
}

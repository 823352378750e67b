/*
 * Compiles Direct3D 9 style HLSL into the blob ShaderBlob describes. ToSpirv parses and links the
 * source with glslang in HLSL mode and emits SPIR-V. Translator then uses SPIRV-Cross to give each
 * input and output the location ShaderBlob assigns to its semantic. It also lays the single
 * $Global block out as 16-byte registers, records samplers by register and writes GLSL 450, adding
 * the half-pixel offset to vertex shaders. Its steps all decorate one compiler before compile()
 * emits text, so run calls them in a fixed order. Errors are thrown as CompileError with formatted
 * text, and Compile turns them, and other std::exceptions, into a failed Result.
 */
#include "ShaderCompiler.h"
#include "ShaderBlob.h"
#include "ZeroOutput.h"

// Defined before the glslang headers so that they expose their HLSL parts.
#define ENABLE_HLSL 1
#include <glslang/Public/ResourceLimits.h>
#include <glslang/Public/ShaderLang.h>
#include <glslang/MachineIndependent/localintermediate.h>
#include <glslang/SPIRV/GlslangToSpv.h>
#include <spirv_cross/spirv_glsl.hpp>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <mutex>
#include <set>
#include <sstream>
#include <unordered_set>

namespace ShaderCompiler {

namespace {

// Carries an already formatted message up to Compile, which replaces empty text with a generic
// line.
struct CompileError {
    std::string text;
};

struct Semantic {
    std::string usage;
    uint32_t index = 0;
    // Stays false for an empty usage or an index of three or more digits.
    bool valid = false;
};

// "TEXCOORD3" -> ("TEXCOORD", 3); "COLOR" -> ("COLOR", 0).
Semantic ParseSemantic(const std::string& text)
{
    Semantic semantic;
    std::string upper(text);
    // Upper-casing makes 'texcoord0' and 'TEXCOORD0' the same semantic.
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    size_t digits = upper.size();
    // Walks back over trailing digits: 'TEXCOORD12' leaves usage 'TEXCOORD' and digits '12'.
    while (digits > 0 && std::isdigit(static_cast<unsigned char>(upper[digits - 1])))
        --digits;
    semantic.usage = upper.substr(0, digits);
    if (digits < upper.size()) {
        // More than two digits is refused, which also keeps stoul far from overflow: 'TEXCOORD123'
        // comes back invalid.
        if (upper.size() - digits > 2)
            return semantic;
        semantic.index = uint32_t(std::stoul(upper.substr(digits)));
    }
    // A semantic made only of digits, such as '5', leaves an empty usage and is invalid.
    semantic.valid = !semantic.usage.empty();
    return semantic;
}

// glslang's log lines become "file(line): error: message"; its summary lines are dropped.
std::string FormatLog(const std::string& log, const std::string& fileName)
{
    std::istringstream lines(log);
    std::string line, out;
    const std::string located = fileName + ":";
    while (std::getline(lines, line)) {
        // Empty lines and glslang's closing count line are dropped.
        if (line.empty() || line.find("compilation errors.") != std::string::npos)
            continue;
        std::string kind = "error";
        std::string text = line;
        // The prefix sets the kind, and untagged lines count as errors; a line already starting
        // with 'file(' is passed through as it is.
        if (text.rfind("ERROR: ", 0) == 0) {
            text = text.substr(7);
        } else if (text.rfind("WARNING: ", 0) == 0) {
            kind = "warning";
            text = text.substr(9);
        } else if (text.rfind(fileName + "(", 0) == 0) {
            out += text + "\n";
            continue;
        }
        // Example: 'ERROR: a.hlsl:12: undeclared x ' becomes 'a.hlsl(12): error: undeclared x'
        // with the spaces around the message trimmed.
        if (text.rfind(located, 0) == 0) {
            const size_t lineEnd = text.find(':', located.size());
            if (lineEnd != std::string::npos) {
                const std::string number = text.substr(located.size(), lineEnd - located.size());
                std::string message = text.substr(lineEnd + 1);
                while (!message.empty() && message.front() == ' ')
                    message.erase(0, 1);
                while (!message.empty() && message.back() == ' ')
                    message.pop_back();
                out += fileName + "(" + number + "): " + kind + ": " + message + "\n";
                continue;
            }
        }
        // Lines with no file-and-line prefix keep their text, prefixed with the file name and
        // kind.
        out += fileName + ": " + kind + ": " + text + "\n";
    }
    return out;
}

std::vector<uint32_t> ToSpirv(const std::string& source, const std::string& fileName, const std::string& entryPoint,
                              Stage stage)
{
    static std::once_flag initialised;
    // InitializeProcess must run before any TShader exists; call_once also holds concurrent first
    // compiles until it finishes.
    std::call_once(initialised, [] { glslang::InitializeProcess(); });

    const EShLanguage language = stage == Stage::Vertex ? EShLangVertex : EShLangFragment;
    glslang::TShader shader(language);
    const char* text = source.c_str();
    const int length = int(source.size());
    const char* name = fileName.c_str();
    // The string is named after the file so glslang's messages carry the 'fileName:' prefix that
    // FormatLog looks for.
    shader.setStringsWithLengthsAndNames(&text, &length, &name, 1);
    shader.setEntryPoint(entryPoint.c_str());
    shader.setEnvInput(glslang::EShSourceHlsl, language, glslang::EShClientOpenGL, 100);
    shader.setEnvClient(glslang::EShClientOpenGL, glslang::EShTargetOpenGL_450);
    shader.setEnvTarget(glslang::EShTargetSpv, glslang::EShTargetSpv_1_0);
    // Lets glslang keep HLSL semantics as UserSemantic decorations, which semanticOf reads.
    shader.setEnvTargetHlslFunctionality1();
    // Samplers without a register get the free ones; the block's binding is set later.
    shader.setAutoMapBindings(true);
    shader.setHlslIoMapping(true);
    // Shifting the block's automatic binding by 100 keeps it clear of the sampler numbers that
    // placeSamplers reads as texture units.
    shader.setShiftUboBinding(100);
    const EShMessages messages =
        EShMessages(EShMsgReadHlsl | EShMsgSpvRules | EShMsgHlslDX9Compatible | EShMsgHlslOffsets);
    if (!shader.parse(GetDefaultResources(), 100, false, messages))
        throw CompileError{FormatLog(shader.getInfoLog(), fileName)};
    glslang::TProgram program;
    program.addShader(&shader);
    const bool linked = program.link(messages);
    // Checked before the link result so a missing entry point gives this message instead of the
    // raw link log.
    if (program.getIntermediate(language)->getNumEntryPoints() < 1)
        throw CompileError{fileName + ": error: entry point '" + entryPoint + "' not found\n"};
    // mapIO assigns the automatic bindings and locations asked for above, and runs only after a
    // successful link.
    if (!linked || !program.mapIO())
        throw CompileError{FormatLog(program.getInfoLog(), fileName)};
    std::vector<uint32_t> spirv;
    glslang::SpvOptions options;
    // With the optimiser off, the module keeps the variables and decorations that Translator looks
    // up.
    options.disableOptimizer = true;
    glslang::GlslangToSpv(*program.getIntermediate(language), spirv, &options);
    return spirv;
}

class Translator {
public:
    // m_outputsOnlyZero is declared before m_compiler, so it reads the SPIR-V before the vector is
    // moved into the compiler.
    Translator(std::vector<uint32_t> spirv, const std::string& fileName, Stage stage)
        : m_outputsOnlyZero(stage == Stage::Pixel && OutputsOnlyZero(spirv)), m_compiler(std::move(spirv)),
          m_fileName(fileName), m_stage(stage)
    {
    }

    void run(Result& result)
    {
        // Resources are collected once, before any decoration changes, so every step works on the
        // same lists.
        const spirv_cross::ShaderResources resources = m_compiler.get_shader_resources();
        placeInputs(resources);
        placeOutputs(resources);
        ShaderBlob::Shader blob;
        blob.stage = m_stage == Stage::Vertex ? ShaderBlob::STAGE_VERTEX : ShaderBlob::STAGE_PIXEL;
        blob.blockBinding =
            m_stage == Stage::Vertex ? ShaderBlob::VERTEX_BLOCK_BINDING : ShaderBlob::PIXEL_BLOCK_BINDING;
        layOutConstants(resources, blob, result.constants);
        // Block constants are added before samplers, so Result::constants lists numeric constants
        // first.
        placeSamplers(resources, result.constants);

        spirv_cross::CompilerGLSL::Options options;
        options.version = 450;
        options.es = false;
        // Desktop GLSL 450, not Vulkan GLSL, for the device's GL program.
        options.vulkan_semantics = false;
        m_compiler.set_common_options(options);
        blob.glsl = m_compiler.compile();
        // Done on the emitted text after compile, since the offset uniform never exists in the
        // SPIR-V.
        if (m_stage == Stage::Vertex)
            addPixelOffset(blob.glsl);
        blob.outputsOnlyZero = m_outputsOnlyZero;
        result.code = ShaderBlob::Write(blob);
    }

private:
    // Every translation error goes through here with the file name and ends up in Compile's catch.
    [[noreturn]] void fail(const std::string& message) const
    {
        throw CompileError{m_fileName + ": error: " + message + "\n"};
    }

    // Direct3D samples pixels at whole coordinates, GL at half ones: the device moves every
    // clip position by half a pixel, as its own fixed program does. The entry wrapper that
    // SPIRV-Cross writes ends main by storing the outputs, so the move goes last.
    void addPixelOffset(std::string& glsl) const
    {
        // end is the last brace of the text, which closes main when main is emitted last; end <
        // main refuses text where that does not hold.
        const size_t end = glsl.rfind('}');
        const size_t main = glsl.rfind("\nvoid main()");
        if (end == std::string::npos || main == std::string::npos || end < main ||
            glsl.find("gl_Position") == std::string::npos)
            fail("no clip position written");
        const std::string name(ShaderBlob::PIXEL_OFFSET_UNIFORM);
        // The statement is inserted first because it lies after main; inserting the declaration
        // first would shift end.
        glsl.insert(end, "    gl_Position.xy += " + name + " * gl_Position.w;\n");
        glsl.insert(main + 1, "uniform vec2 " + name + ";\n\n");
    }

    Semantic semanticOf(const spirv_cross::Resource& resource) const
    {
        // A missing UserSemantic decoration reads as an empty string and fails here.
        const Semantic semantic =
            ParseSemantic(m_compiler.get_decoration_string(resource.id, spv::DecorationUserSemantic));
        if (!semantic.valid)
            fail("'" + resource.name + "' has no semantic");
        return semantic;
    }

    bool isBuiltIn(const spirv_cross::Resource& resource) const
    {
        return m_compiler.has_decoration(resource.id, spv::DecorationBuiltIn);
    }

    void placeInputs(const spirv_cross::ShaderResources& resources)
    {
        for (const spirv_cross::Resource& input : resources.stage_inputs) {
            // Built-ins already have a GL meaning and need no location.
            if (isBuiltIn(input))
                continue;
            const Semantic semantic = semanticOf(input);
            // Pixel inputs use the varying table that vertex outputs also use, so the two meet by
            // semantic.
            const int location = m_stage == Stage::Vertex ? ShaderBlob::VertexInputLocation(semantic.usage, semantic.index)
                                                          : ShaderBlob::VaryingLocation(semantic.usage, semantic.index);
            if (location < 0)
                fail("unsupported input semantic '" + semantic.usage + std::to_string(semantic.index) + "'");
            m_compiler.set_decoration(input.id, spv::DecorationLocation, uint32_t(location));
        }
    }

    void placeOutputs(const spirv_cross::ShaderResources& resources)
    {
        // Duplicates would give two outputs the same location or built-in; 'COLOR' and 'COLOR0'
        // collide because both become COLOR0.
        std::set<std::string> seen;
        for (const spirv_cross::Resource& output : resources.stage_outputs) {
            if (isBuiltIn(output))
                continue;
            const Semantic semantic = semanticOf(output);
            const std::string key = semantic.usage + std::to_string(semantic.index);
            if (!seen.insert(key).second)
                fail("output semantic '" + key + "' used twice");
            int location = -1;
            if (m_stage == Stage::Vertex) {
                if (semantic.usage == "POSITION" && semantic.index == 0) {
                    // The clip position; invariant so that passes drawing the same geometry agree on depth.
                    m_compiler.unset_decoration(output.id, spv::DecorationLocation);
                    m_compiler.set_decoration(output.id, spv::DecorationBuiltIn, spv::BuiltInPosition);
                    m_compiler.set_decoration(output.id, spv::DecorationInvariant);
                    continue;
                }
                if (semantic.usage == "PSIZE" && semantic.index == 0) {
                    m_compiler.unset_decoration(output.id, spv::DecorationLocation);
                    m_compiler.set_decoration(output.id, spv::DecorationBuiltIn, spv::BuiltInPointSize);
                    continue;
                }
                location = ShaderBlob::VaryingLocation(semantic.usage, semantic.index);
            } else {
                if (semantic.usage == "DEPTH" && semantic.index == 0) {
                    m_compiler.unset_decoration(output.id, spv::DecorationLocation);
                    m_compiler.set_decoration(output.id, spv::DecorationBuiltIn, spv::BuiltInFragDepth);
                    continue;
                }
                // Colour outputs go to draw buffers 0 to 3; COLOR4 and above, and any other usage,
                // fail below.
                if (semantic.usage == "COLOR" && semantic.index < 4)
                    location = int(semantic.index);
            }
            if (location < 0)
                fail("unsupported output semantic '" + key + "'");
            m_compiler.set_decoration(output.id, spv::DecorationLocation, uint32_t(location));
        }
    }

    // Direct3D 9 registers: one per scalar or vector, one per column (column-major) or row
    // (row-major) of a matrix, times the array size; floats, ints and bools count apart. The
    // block gives every member its own registers, so adjacent floats never share one.
    void layOutConstants(const spirv_cross::ShaderResources& resources, ShaderBlob::Shader& blob,
                         std::vector<Constant>& constants)
    {
        if (!resources.storage_buffers.empty() || !resources.push_constant_buffers.empty())
            fail("buffers are not supported");
        if (resources.uniform_buffers.empty())
            return;
        // Only the implicit $Global block made from top-level uniforms is accepted; a declared
        // cbuffer shows up as another block.
        if (resources.uniform_buffers.size() > 1 || resources.uniform_buffers[0].name != "$Global")
            fail("constant buffers are not supported");
        const spirv_cross::Resource& block = resources.uniform_buffers[0];
        const spirv_cross::SPIRType& blockType = m_compiler.get_type(block.base_type_id);
        // One counter per register set, indexed by D3DXRS_BOOL, D3DXRS_INT4 and D3DXRS_FLOAT4 (0,
        // 1, 2).
        uint32_t nextRegister[3] = {0, 0, 0};
        // Block offsets grow by 16 per register across all sets, so they differ from register
        // numbers: after a float4x4 and an int, the next float is c4 at offset 80.
        uint32_t offset = 0;
        for (uint32_t i = 0; i < blockType.member_types.size(); ++i) {
            const spirv_cross::SPIRType& type = m_compiler.get_type(blockType.member_types[i]);
            Constant constant;
            constant.name = m_compiler.get_member_name(block.base_type_id, i);
            if (type.array.size() > 1)
                fail("constant '" + constant.name + "' has more than one array dimension");
            if (!type.array.empty() && !type.array_size_literal[0])
                fail("constant '" + constant.name + "' has no fixed size");
            // At most one array dimension of fixed size; a non-array counts as one element.
            constant.elements = type.array.empty() ? 1 : type.array[0];
            uint32_t registersPerElement = 1;
            switch (type.basetype) {
            case spirv_cross::SPIRType::Float:
                constant.set = D3DXRS_FLOAT4;
                constant.type = D3DXPT_FLOAT;
                break;
            case spirv_cross::SPIRType::Int:
                constant.set = D3DXRS_INT4;
                constant.type = D3DXPT_INT;
                break;
            case spirv_cross::SPIRType::UInt:  // HLSL bool in a block
            case spirv_cross::SPIRType::Boolean:
                constant.set = D3DXRS_BOOL;
                constant.type = D3DXPT_BOOL;
                break;
            default:
                fail("constant '" + constant.name + "' has an unsupported type");
            }
            if (type.columns > 1) {
                if (constant.type != D3DXPT_FLOAT)
                    fail("constant '" + constant.name + "' is not a float matrix");
                // glslang keeps HLSL's rows as SPIR-V columns; HLSL column-major shows as RowMajor.
                const bool columnMajor = m_compiler.has_member_decoration(block.base_type_id, i, spv::DecorationRowMajor);
                // Example: a column-major HLSL float4x3 gets rows 4, columns 3 and 3 registers per
                // element; as row-major it takes 4.
                constant.parameterClass = columnMajor ? D3DXPC_MATRIX_COLUMNS : D3DXPC_MATRIX_ROWS;
                constant.rows = type.columns;
                constant.columns = type.vecsize;
                registersPerElement = columnMajor ? constant.columns : constant.rows;
            } else {
                constant.parameterClass = type.vecsize > 1 ? D3DXPC_VECTOR : D3DXPC_SCALAR;
                constant.rows = 1;
                constant.columns = type.vecsize;
            }
            // bytes counts the data, not its registers: a float3[2] is 24 bytes but 2 registers,
            // or 32 block bytes.
            constant.bytes = 4 * constant.rows * constant.columns * constant.elements;
            constant.registerCount = registersPerElement * constant.elements;
            constant.registerIndex = nextRegister[constant.set];
            nextRegister[constant.set] += constant.registerCount;
            // Each member starts on its own 16-byte register, replacing glslang's packing, so the
            // device can copy register k to offset + 16k.
            m_compiler.set_member_decoration(block.base_type_id, i, spv::DecorationOffset, offset);
            blob.entries.push_back({constant.set == D3DXRS_FLOAT4  ? ShaderBlob::SET_FLOAT4
                                    : constant.set == D3DXRS_INT4 ? ShaderBlob::SET_INT4
                                                                  : ShaderBlob::SET_BOOL,
                                    constant.registerIndex, constant.registerCount, offset});
            offset += constant.registerCount * ShaderBlob::REGISTER_BYTES;
            constants.push_back(constant);
        }
        blob.blockSize = offset;
        const bool vertex = m_stage == Stage::Vertex;
        // Both stages share one GL program, so their blocks need names of their own.
        m_compiler.set_name(block.base_type_id, vertex ? "V3DVertexConstants" : "V3DPixelConstants");
        m_compiler.set_name(block.id, vertex ? "v3dVertexConstants" : "v3dPixelConstants");
        // Replaces the shifted binding that mapIO gave the block with 0 for vertex or 1 for pixel.
        m_compiler.set_decoration(block.id, spv::DecorationBinding, blob.blockBinding);
    }

    void placeSamplers(const spirv_cross::ShaderResources& resources, std::vector<Constant>& constants)
    {
        if (!resources.separate_images.empty() || !resources.separate_samplers.empty() ||
            !resources.storage_images.empty())
            fail("only sampler2D, samplerCUBE, sampler3D and sampler1D are supported");
        // Like the Direct3D compiler, samplers the shader never reads take no register.
        const std::unordered_set<spirv_cross::VariableID> active = m_compiler.get_active_interface_variables();
        std::vector<spirv_cross::Resource> samplers;
        for (const spirv_cross::Resource& sampler : resources.sampled_images) {
            // Samplers take no location in GL; the stage prefix keeps vertex and pixel samplers of
            // the same name apart in the shared program.
            m_compiler.unset_decoration(sampler.id, spv::DecorationLocation);
            m_compiler.set_name(sampler.id, (m_stage == Stage::Vertex ? "v3dVS_" : "v3dPS_") + sampler.name);
            if (active.count(sampler.id))
                samplers.push_back(sampler);
        }
        // Sorting by binding lists the samplers in register order, s0 first.
        std::sort(samplers.begin(), samplers.end(), [this](const spirv_cross::Resource& a, const spirv_cross::Resource& b) {
            return m_compiler.get_decoration(a.id, spv::DecorationBinding) <
                   m_compiler.get_decoration(b.id, spv::DecorationBinding);
        });
        std::set<uint32_t> taken;
        for (const spirv_cross::Resource& sampler : samplers) {
            const spirv_cross::SPIRType& type = m_compiler.get_type(sampler.type_id);
            if (!type.array.empty())
                fail("sampler arrays are not supported");
            // The binding is the sampler register number and becomes the texture unit.
            const uint32_t unit = m_compiler.get_decoration(sampler.id, spv::DecorationBinding);
            if (!taken.insert(unit).second)
                fail("sampler register s" + std::to_string(unit) + " used twice");
            Constant constant;
            constant.name = sampler.name;
            constant.set = D3DXRS_SAMPLER;
            constant.registerIndex = unit;
            constant.registerCount = 1;
            constant.parameterClass = D3DXPC_OBJECT;
            switch (type.image.dim) {
            case spv::Dim1D: constant.type = D3DXPT_SAMPLER1D; break;
            case spv::Dim2D: constant.type = D3DXPT_SAMPLER2D; break;
            case spv::Dim3D: constant.type = D3DXPT_SAMPLER3D; break;
            case spv::DimCube: constant.type = D3DXPT_SAMPLERCUBE; break;
            default: fail("sampler '" + sampler.name + "' has an unsupported kind");
            }
            constant.rows = constant.columns = constant.elements = 1;
            constant.bytes = 4;
            constants.push_back(constant);
        }
        // taken is ordered, so its last element is the highest unit; only s0 to s15 pass.
        if (taken.size() && *taken.rbegin() >= 16)
            fail("sampler register above s15");
    }

    bool m_outputsOnlyZero;
    spirv_cross::CompilerGLSL m_compiler;
    std::string m_fileName;
    Stage m_stage;
};

}

namespace {
// Counts every call to Compile, failed ones included; cache hits in D3DXCompileShaderFromFileA do
// not add to it.
std::atomic<uint64_t> compileCount{0};
}

uint64_t CompileCount()
{
    return compileCount.load();
}

std::shared_ptr<const Result> Compile(const std::string& source, const std::string& fileName,
                                      const std::string& entryPoint, Stage stage)
{
    ++compileCount;
    auto result = std::make_shared<Result>();
    try {
        // ToSpirv runs first and its SPIR-V moves into the translator; either may throw.
        Translator translator(ToSpirv(source, fileName, entryPoint, stage), fileName, stage);
        translator.run(*result);
        result->succeeded = true;
    } catch (const CompileError& error) {
        result->errors = error.text.empty() ? fileName + ": error: compilation failed\n" : error.text;
        // Cleared so a failed result reports no constants, even when some were added before the
        // error.
        result->constants.clear();
    } catch (const std::exception& error) {
        // Other exceptions, such as SPIRV-Cross's own errors, become a single error line with the
        // file name.
        result->errors = fileName + ": error: " + error.what() + "\n";
        result->constants.clear();
    }
    return result;
}

}

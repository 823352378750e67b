/*
 * Decides whether a fragment shader's SPIR-V can only write zero to its outputs. The module is
 * first run through the SPIR-V optimiser's performance passes so that folded values show up as
 * constants. The result is then split into instructions and given to OutputCheck, which makes two
 * passes over them. The first pass collects the fragment entry point, the constants known to be
 * zero, the output variables and every pointer derived from them. The second pass walks the
 * functions and rejects any store of a non-zero value to an output, and any instruction that might
 * write an output without a plain store. The answer is true only if each output variable got a
 * direct zero store inside the entry function's first block.
 */
#include "ZeroOutput.h"

#include <glslang/SPIRV/spirv.hpp>
#include <spirv-tools/optimizer.hpp>

#include <map>
#include <set>

namespace ShaderCompiler {

namespace {

using namespace spv;

// Every type declaration opcode is treated as one contiguous range between these two values.
constexpr uint32_t OpTypeFirst = OpTypeVoid;
constexpr uint32_t OpTypeLast = OpTypeForwardPointer;

// The operands pointer points into the word vector given to Parse, so that vector must outlive the
// instructions. count does not include the opcode word.
struct Instruction {
    uint32_t opcode;
    const uint32_t* operands;
    uint32_t count;
};

// Skips the five header words. The first word of each instruction holds the word count in its high
// 16 bits and the opcode in its low 16. For example, 0x0004003B means four words with opcode 59
// (OpVariable), so it has three operands. A zero count or an instruction that runs past the end
// makes the whole parse fail.
bool Parse(const std::vector<uint32_t>& words, std::vector<Instruction>& code)
{
    if (words.size() < 5 || words[0] != MagicNumber)
        return false;
    for (size_t i = 5; i < words.size();) {
        const uint32_t count = words[i] >> 16;
        if (count == 0 || i + count > words.size())
            return false;
        code.push_back({words[i] & 0xFFFFu, &words[i + 1], count - 1});
        i += count;
    }
    return true;
}

// The opcodes that end a block are treated as one range, with OpTerminateInvocation added
// separately.
bool IsTerminator(uint32_t opcode)
{
    return (opcode >= OpBranch && opcode <= OpUnreachable) || opcode == OpTerminateInvocation;
}

// Instructions that may name an output without writing through it.
bool LeavesOutputsAlone(uint32_t opcode)
{
    switch (opcode) {
    case OpUndef: case OpSourceContinued: case OpSource: case OpSourceExtension: case OpName: case OpMemberName:
    case OpString: case OpLine: case OpExtension: case OpExtInstImport: case OpMemoryModel: case OpEntryPoint:
    case OpExecutionMode: case OpCapability: case OpFunction: case OpFunctionEnd: case OpVariable: case OpLoad:
    case OpAccessChain: case OpInBoundsAccessChain: case OpPtrAccessChain: case OpInBoundsPtrAccessChain:
    case OpDecorate: case OpMemberDecorate: case OpLoopMerge: case OpSelectionMerge: case OpLabel:
    case OpNoLine: case OpModuleProcessed: case OpDecorateId: case OpDecorateString: case OpMemberDecorateString:
        return true;
    default:
        // Besides the listed cases, types, the OpConstantTrue..OpConstantNull range and block
        // terminators cannot write through a pointer.
        return (opcode >= OpTypeFirst && opcode <= OpTypeLast) || (opcode >= OpConstantTrue && opcode <= OpConstantNull) ||
               IsTerminator(opcode);
    }
}

class OutputCheck {
public:
    bool run(const std::vector<Instruction>& code)
    {
        // All declarations are collected before any store is judged, so every output and every
        // derived pointer is already known in the second pass.
        for (const Instruction& in : code)
            if (!declare(in))
                return false;
        // A module with no fragment entry point, or with no outputs, is not trusted.
        if (m_entry == 0 || m_outputs.empty())
            return false;
        for (const Instruction& in : code)
            if (!follow(in))
                return false;
        // Every output variable must have been written directly. A store made only through an
        // access chain does not count.
        return m_written == m_outputs;
    }

private:
    // Constants, outputs and pointers into them; SPIR-V defines every id before its use.
    bool declare(const Instruction& in)
    {
        const uint32_t* o = in.operands;
        switch (in.opcode) {
        case OpEntryPoint:
            // The operands of OpEntryPoint are the execution model and then the entry function id.
            // A second fragment entry point makes the check fail, since the entry function would
            // be ambiguous.
            if (in.count >= 2 && o[0] == ExecutionModelFragment) {
                if (m_entry != 0)
                    return false;
                m_entry = o[1];
            }
            break;
        case OpConstantFalse:
        case OpConstantNull:
            // For these opcodes the operands are the result type and then the result id.
            if (in.count >= 2)
                m_zero.insert(o[1]);
            break;
        case OpConstant:
        case OpConstantComposite:
            // A composite is zero only if all its constituents were already recorded as zero. This
            // depends on constants being defined before they are used.
            if (in.count >= 3 && allZero(in, 2))
                m_zero.insert(o[1]);
            break;
        case OpVariable:
            // The operands are type, id, storage class and an optional initializer. An output with
            // an initializer that is not zero fails the check at once.
            if (in.count >= 3 && o[2] == StorageClassOutput) {
                if (in.count >= 4 && !m_zero.count(o[3]))
                    return false;
                m_outputs.insert(o[1]);
                m_outputOf[o[1]] = o[1];
            }
            break;
        case OpAccessChain:
        case OpInBoundsAccessChain:
        case OpPtrAccessChain:
        case OpInBoundsPtrAccessChain:
            // Operand 2 is the base pointer. The result is mapped to the root output variable, so
            // a chain built on another chain still resolves to that variable.
            if (in.count >= 3 && m_outputOf.count(o[2]))
                m_outputOf[o[1]] = m_outputOf[o[2]];
            break;
        default:
            break;
        }
        return true;
    }

    // For OpConstant the value words, for OpConstantComposite the constituents.
    bool allZero(const Instruction& in, uint32_t first) const
    {
        for (uint32_t i = first; i < in.count; ++i)
            if (in.opcode == OpConstant ? in.operands[i] != 0 : !m_zero.count(in.operands[i]))
                return false;
        return true;
    }

    bool follow(const Instruction& in)
    {
        const uint32_t* o = in.operands;
        // o[1] is the function's result id.
        if (in.opcode == OpFunction && in.count >= 2) {
            m_inEntry = o[1] == m_entry;
            m_blocksSeen = 0;
        } else if (in.opcode == OpLabel && m_inEntry) {
            // Inside the entry function, the first label opens block 1, which every invocation
            // runs.
            ++m_blocksSeen;
        } else if (IsTerminator(in.opcode) && m_inEntry && m_blocksSeen == 1) {
            m_blocksSeen = 2;  // past the block every invocation runs
        }
        // OpStore takes a pointer and then a value. A zero store outside block 1, or one made
        // through an access chain, is allowed but is not recorded as a write.
        if (in.opcode == OpStore && in.count >= 2) {
            const auto target = m_outputOf.find(o[0]);
            if (target == m_outputOf.end())
                return true;
            if (!m_zero.count(o[1]))
                return false;
            if (m_inEntry && m_blocksSeen == 1 && target->second == o[0])
                m_written.insert(o[0]);
            return true;
        }
        if (LeavesOutputsAlone(in.opcode))
            return true;
        // Anything else handed an output (a copy, a call, an atomic...) may write it.
        for (uint32_t i = 0; i < in.count; ++i)
            if (m_outputOf.count(o[i]))
                return false;
        return true;
    }

    uint32_t m_entry = 0;
    // The ids of constants proven to be zero, scalar or composite.
    std::set<uint32_t> m_zero;
    std::set<uint32_t> m_outputs;
    // Maps each output variable or pointer derived from one to the root output variable.
    std::map<uint32_t, uint32_t> m_outputOf;
    std::set<uint32_t> m_written;
    bool m_inEntry = false;
    // 0 before the entry function's first label, 1 inside its first block, and higher after that.
    int m_blocksSeen = 0;
};

}

bool OutputsOnlyZero(const std::vector<uint32_t>& spirv)
{
    // The optimiser works on its own output vector, so the caller's words are left unchanged.
    // Diagnostics are thrown away, and a failed optimisation counts as "not only zero".
    spvtools::Optimizer optimizer(SPV_ENV_UNIVERSAL_1_0);
    optimizer.SetMessageConsumer([](spv_message_level_t, const char*, const spv_position_t&, const char*) {});
    optimizer.RegisterPerformancePasses();
    std::vector<uint32_t> optimized;
    if (!optimizer.Run(spirv.data(), spirv.size(), &optimized))
        return false;
    std::vector<Instruction> code;
    return Parse(optimized, code) && OutputCheck().run(code);
}

}

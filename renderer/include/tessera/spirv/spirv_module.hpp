// A loaded SPIR-V module: its instructions indexed, a dependency graph between them, the
// specialization ids with their constants, and an order in which every instruction follows what it
// depends on. Loaded once, then specialized many times from any number of threads without change.
// Only the subset of opcodes the renderer's own programs use is accepted.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Tessera {

inline constexpr uint32_t spirvNone = 0xFFFFFFFFu;

// Facts of the SPIR-V grammar.
void spirvHasResultAndType(uint32_t opcode, bool& hasResult, bool& hasResultType);
// "Unknown" for numbers the grammar does not name.
const char* spirvOpName(uint32_t opcode);
bool spirvOpSupported(uint32_t opcode);

// Where the id operands of an instruction lie, in words from its first word.
struct SpirvOperandLayout {
    static constexpr uint32_t all = 0xFFFFu;
    uint32_t first = 0;
    uint32_t count = 0;  // 0: no id operands; `all`: up to the end of the instruction
    uint32_t step = 1;
    uint32_t skippedPosition = spirvNone;  // counted in visited operands
    bool skippedIsString = false;
};
SpirvOperandLayout spirvOperandLayout(uint32_t opcode);

// Label operands of the branch and merge instructions.
struct SpirvLabelLayout {
    uint32_t first = 0;
    uint32_t count = 0;  // 0: no labels; SpirvOperandLayout::all: up to the end
    uint32_t step = 1;
};
SpirvLabelLayout spirvLabelLayout(uint32_t opcode);

// Whether an opcode ends a block: OpBranch (249), OpBranchConditional, OpSwitch, OpKill,
// OpReturn, OpReturnValue and OpUnreachable (255) are numbered in a row.
inline bool spirvIsBlockTerminator(uint32_t opcode) { return opcode - 249u <= 255u - 249u; }

// Everything above for one opcode, from a table built once.
struct SpirvOpcodeFacts {
    SpirvOperandLayout operands;
    SpirvLabelLayout labels;
    bool hasResult = false;
    bool hasResultType = false;
    bool supported = false;
};
// 512 tabled opcodes (every supported one is below) and a last entry for all others.
const SpirvOpcodeFacts* spirvOpcodeFactsTable();
inline const SpirvOpcodeFacts& spirvOpcodeFacts(uint32_t opcode) {
    static const SpirvOpcodeFacts* const table = spirvOpcodeFactsTable();
    return table[opcode < 512 ? opcode : 512];
}

// Calls f(word offset) for each id operand of an instruction of `count` words.
template <typename F>
void spirvForEachIdOperand(const uint32_t* instruction, uint32_t count, const SpirvOperandLayout& layout, F&& f) {
    if (layout.count == 0) return;
    if (layout.skippedPosition == spirvNone && layout.step == 1) {
        // Most opcodes: every word from the first operand on, which needs no position count.
        const uint32_t end = std::min(count, layout.first + layout.count);
        for (uint32_t o = layout.first; o < end; ++o) f(o);
        return;
    }
    uint32_t visited = 0;
    for (uint32_t o = layout.first, position = 0; o < count && visited < layout.count; ++position) {
        if (position == layout.skippedPosition) {
            // A string literal is its characters plus terminator, rounded up to whole words; the
            // last word's top byte is always zero.
            if (layout.skippedIsString)
                while (o < count && (instruction[o] >> 24) != 0) ++o;
            ++o;
            continue;
        }
        f(o);
        o += layout.step;
        ++visited;
    }
}

// Calls f(word offset) for each label operand of a branch or merge instruction.
template <typename F>
void spirvForEachLabel(uint32_t count, const SpirvLabelLayout& layout, F&& f) {
    uint32_t visited = 0;
    for (uint32_t o = layout.first; layout.count != 0 && o < count && visited < layout.count; o += layout.step, ++visited)
        f(o);
}

class SpirvModule {
public:
    struct Instruction {
        uint32_t wordIndex = 0;
        uint32_t dependents = spirvNone;  // head of the list of edges that start here
    };

    struct SpecConstantEntry {
        uint32_t constantInstruction = spirvNone;
        uint32_t decorationInstruction = spirvNone;
    };

    struct Edge {
        uint32_t target = 0;
        uint32_t next = spirvNone;
    };

    // An instruction of `order` that a specialization acts on: one with a result, beside its
    // result id, or a conditional branch or switch, beside spirvNone.
    struct OrderStep {
        uint32_t instruction = 0;
        uint32_t result = spirvNone;
    };

    SpirvModule() = default;
    SpirvModule(const void* data, size_t byteSize) { load(data, byteSize); }
    SpirvModule(const SpirvModule&) = delete;
    SpirvModule& operator=(const SpirvModule&) = delete;

    // Failures print their message on standard error and leave the module incomplete.
    bool load(const void* data, size_t byteSize);
    // Whether the last load succeeded: only then are the tables below whole.
    bool loaded() const { return loaded_; }

    const uint32_t* words = nullptr;
    size_t wordCount = 0;
    std::vector<Instruction> instructions;
    std::vector<uint32_t> heads;  // first word of each instruction (opcode and word count)
    std::vector<uint32_t> predecessorCounts;
    std::vector<uint32_t> userCounts;
    std::vector<uint32_t> order;
    std::vector<OrderStep> orderSteps;
    std::vector<uint32_t> results;  // per result id: its instruction, or spirvNone
    std::vector<SpecConstantEntry> specIds;
    std::vector<uint32_t> decorations;
    std::vector<uint32_t> phis;  // in module order
    // Beside phis: the last label before each, or spirvNone. Per instruction: its place in phis,
    // or spirvNone.
    std::vector<uint32_t> phiLabels;
    std::vector<uint32_t> phiSlots;
    // Per instruction, 1 where its removal can change what repairing a phi reads: labels, block
    // terminators and the instructions that phis name as parents.
    std::vector<uint8_t> shapesPhis;
    std::vector<Edge> edges;
    // Read without the words: the instructions that the id operands of each instruction name, and
    // those its labels name, in the order they appear in it, one instruction after the other in
    // module order. Those of instruction i lie from starts[i] to starts[i + 1], so the links of a
    // run of instructions, a whole block, are one range.
    std::vector<uint32_t> operandLinks;
    std::vector<uint32_t> operandIds;  // beside operandLinks: the ids those operands hold
    std::vector<uint32_t> operandLinkStarts;  // per instruction, and one past the last
    std::vector<uint32_t> labelLinks;
    std::vector<uint32_t> labelLinkStarts;  // per instruction, and one past the last
    // Per instruction, side by side as a specialization reads them: its segment, the number of
    // block terminators before it (the instructions from one terminator to the next share a
    // segment, and a block lies within one); and the first block terminator at or after it, or
    // spirvNone, so a block's end is found without stepping over the block.
    struct BlockPlace {
        uint32_t segment = 0;
        uint32_t nextTerminator = spirvNone;
    };
    std::vector<BlockPlace> blockPlaces;
    uint32_t segmentCount = 0;
    // Per segment, its first instruction, and one past the last instruction at the end; and 1
    // where it holds debug source or names, which an optimizing specialization leaves out.
    std::vector<uint32_t> segmentStarts;
    std::vector<uint8_t> segmentNamed;
    // Per segment, from segmentOutsideUseStarts[s] to [s + 1]: the instructions outside the
    // segment that its instructions' id operands name, in module order, each with its number of
    // uses there.
    struct OutsideUse {
        uint32_t instruction = 0;
        uint32_t uses = 0;
    };
    std::vector<OutsideUse> segmentOutsideUses;
    std::vector<uint32_t> segmentOutsideUseStarts;
    // Per instruction, Instruction::wordIndex again, densely: a specialization reads it at random;
    // and the word count at the end.
    std::vector<uint32_t> firstWords;
    uint32_t switchConstant = spirvNone;
    // Per switch and conditional branch, the blocks each way it can fold takes with it, planned
    // when the module loads. A switch's outcome j < its number of cases is case j matching, so
    // every case of another literal and the default go; its last outcome is none matching, so
    // every case goes. A branch's outcomes are its true side taken, then its false side. A plan
    // holds the removed blocks' segments, the uses they make of instructions outside them
    // (instruction and count), and the blocks left that lost branches (label and count), each list
    // after its length, in planWords. It is what removing those blocks one by one finds when every
    // block it removes is its whole segment and still whole in the run: a specialization checks
    // that and otherwise walks the blocks. A switch of more cases, or an outcome reaching a block
    // that is not its whole segment, or the folded instruction's own, or more blocks than planned
    // for, has no plan.
    static constexpr uint32_t maxPlannedCases = 32, maxPlannedBlocks = 256;
    std::vector<uint32_t> foldSlots;  // per instruction: its place among those folded, or spirvNone
    std::vector<uint32_t> foldOutcomeStarts;  // per switch or branch: its first outcome, or spirvNone
    std::vector<uint32_t> foldOutcomePlans;  // per outcome: its plan in planWords, or spirvNone
    std::vector<uint32_t> planWords;

    uint32_t idBound() const { return uint32_t(results.size()); }
    uint32_t opcodeAt(uint32_t instruction) const { return words[instructions[instruction].wordIndex] & 0xFFFFu; }

private:
    void clear();
    bool parse();
    bool buildGraph();
    bool sort();
    void planFolds();
    void addEdge(uint32_t from, uint32_t to);

    bool loaded_ = false;

    // Words that were not 4-byte aligned in the caller's buffer are copied here.
    std::vector<uint32_t> alignedCopy_;
};

} // namespace Tessera

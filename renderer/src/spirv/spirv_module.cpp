/*
 * Turns a SPIR-V binary into flat tables of instruction indices and works out in advance what
 * folding a branch would remove. Loading runs in stages that build on one another: parse splits
 * the words into instructions and maps ids to them, buildGraph checks and links operands and
 * labels, sort orders the instructions by dependency, and planFolds simulates the outcomes of
 * conditional branches and switches. The opcode functions above them describe where ids and labels
 * sit in an instruction, and both the size checks and the linking read those layouts. A stage that
 * fails prints its reason to stderr and ends the load.
 */
#include "tessera/spirv/spirv_module.hpp"

#include "spirv/op_names.hpp"

#define SPV_ENABLE_UTILITY_CODE
#include <spirv/unified1/spirv.hpp>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace Tessera {

namespace {

// The version word holds the major number in bits 16 to 23 and the minor in bits 8 to 15, so this
// is 1.6 and versions compare as plain numbers.
constexpr uint32_t maxVersion = 0x10600;

static_assert(spv::OpBranch == 249 && spv::OpBranchConditional == 250 && spv::OpSwitch == 251 && spv::OpKill == 252 &&
                  spv::OpReturn == 253 && spv::OpReturnValue == 254 && spv::OpUnreachable == 255,
              "spirvIsBlockTerminator reads the terminators as one range");

// Both ends are included. The callers rely on the numeric order of the opcodes, so a range also
// takes in whatever is numbered between its ends.
bool inRange(uint32_t op, spv::Op first, spv::Op last) { return op >= uint32_t(first) && op <= uint32_t(last); }

// The fewest words an accepted instruction may have, so that every word the loader and the
// specializer read from it lies inside it.
uint32_t minimumWords(uint32_t opcode, bool hasResult, bool hasResultType) {
    // The opcode word, then the type id and the result id where the instruction has them.
    uint32_t minimum = hasResultType ? 3 : (hasResult ? 2 : 1);
    // A variable's initializer is optional; nothing reads past its storage class otherwise.
    if (opcode == spv::OpVariable) return 4;
    const SpirvOperandLayout layout = spirvOperandLayout(opcode);
    // A fixed layout must reach its last id. An open-ended one adds no minimum here, since its
    // length comes from the instruction's own word count.
    if (layout.count != 0 && layout.count != SpirvOperandLayout::all)
        minimum = std::max(minimum, layout.first + (layout.count - 1) * layout.step + 1);
    const SpirvLabelLayout labels = spirvLabelLayout(opcode);
    // OpBranchConditional has labels {2, 2, 1}, so 2 + 1 * 1 + 1 = 4 words. For OpSwitch the open
    // count leaves 2 + 0 + 1 = 3, the selector and the default label, and its cases are checked as
    // pairs in buildGraph.
    if (labels.count != 0)
        minimum = std::max(minimum, labels.first + (labels.count == SpirvOperandLayout::all ? 0 : labels.count - 1) *
                                                       labels.step + 1);
    switch (spv::Op(opcode)) {
    case spv::OpConstant: return std::max(minimum, 4u);
    case spv::OpTypeInt: return std::max(minimum, 4u);
    // buildGraph reads the decoration kind at word 2 before it knows which decoration it has.
    case spv::OpDecorate: return std::max(minimum, 3u);
    default: return minimum;
    }
}

} // namespace

// The header offers this helper because SPV_ENABLE_UTILITY_CODE is defined before it is included.
void spirvHasResultAndType(uint32_t opcode, bool& hasResult, bool& hasResultType) {
    spv::HasResultAndType(spv::Op(opcode), &hasResult, &hasResultType);
}

// The result is never null, so it can go straight into a %s, even for an opcode that the grammar
// does not name.
const char* spirvOpName(uint32_t opcode) {
    const char* name = spirvGrammarOpName(opcode);
    return name ? name : "Unknown";
}

// The list of what buildGraph accepts; one opcode outside it fails the whole load. An opcode added
// here also needs its ids described in spirvOperandLayout, and its labels in spirvLabelLayout if
// it has them, or they are neither checked nor linked.
bool spirvOpSupported(uint32_t op) {
    using namespace spv;
    switch (Op(op)) {
    case OpUndef: case OpSource: case OpName: case OpMemberName: case OpExtension: case OpExtInstImport:
    case OpExtInst: case OpMemoryModel: case OpEntryPoint: case OpExecutionMode: case OpCapability:
    case OpTypeVoid: case OpTypeBool: case OpTypeInt: case OpTypeFloat: case OpTypeVector: case OpTypeMatrix:
    case OpTypeImage: case OpTypeSampler: case OpTypeSampledImage: case OpTypeArray: case OpTypeRuntimeArray:
    case OpTypeStruct: case OpTypePointer: case OpTypeFunction: case OpConstantTrue: case OpConstantFalse:
    case OpConstant: case OpConstantComposite: case OpConstantNull: case OpSpecConstant: case OpFunction:
    case OpFunctionParameter: case OpFunctionEnd: case OpFunctionCall: case OpVariable: case OpLoad: case OpStore:
    case OpAccessChain: case OpDecorate: case OpMemberDecorate: case OpVectorShuffle: case OpCompositeConstruct:
    case OpCompositeExtract: case OpCompositeInsert: case OpCopyObject: case OpTranspose: case OpSampledImage:
    case OpImage: case OpImageQuerySizeLod: case OpImageQueryLevels: case OpConvertFToU: case OpConvertFToS:
    case OpConvertSToF: case OpConvertUToF: case OpBitcast: case OpAny: case OpAll: case OpDPdx: case OpDPdy:
    case OpFwidth: case OpCopyLogical:
        return true;
    default:
        return inRange(op, OpImageSampleImplicitLod, OpImageWrite) || inRange(op, OpSNegate, OpSMulExtended) ||
               inRange(op, OpLogicalEqual, OpFUnordGreaterThanEqual) ||
               inRange(op, OpShiftRightLogical, OpBitCount) || inRange(op, OpPhi, OpUnreachable);
    }
}

// The first two values are the word index of the first id, counted from the opcode word, and the
// number of ids. Literals are left out: OpCompositeExtract gives its composite but not its
// indices. OpName and OpMemberName reach the default, so naming something does not count as using
// it.
SpirvOperandLayout spirvOperandLayout(uint32_t op) {
    using namespace spv;
    constexpr uint32_t all = SpirvOperandLayout::all;
    switch (Op(op)) {
    // A literal sits among the ids here: word 3 is the instruction set, word 4 the instruction
    // number, and the arguments follow. The fourth value is the number of ids before such a gap,
    // as in the image instructions below, where an operand mask follows two or three ids.
    // OpEntryPoint's gap is its name string.
    case OpExtInst: return {3, all, 1, 1, false};
    case OpEntryPoint: return {2, all, 1, 1, true};
    // Just the first operand is an id of this kind. The targets of OpBranchConditional and
    // OpSwitch come from spirvLabelLayout instead, because their edges run the other way.
    case OpExecutionMode: case OpDecorate: case OpMemberDecorate: case OpBranchConditional: case OpSwitch:
    case OpReturnValue:
        return {1, 1};
    case OpTypeVector: case OpTypeImage: case OpTypeSampledImage: case OpTypeRuntimeArray: return {2, 1};
    case OpTypeArray: return {2, 2};
    case OpTypeStruct: case OpTypeFunction: return {2, all};
    case OpTypePointer: case OpLoad: case OpCompositeExtract: case OpCopyObject: case OpTranspose: case OpImage:
    case OpImageQueryLevels: case OpConvertFToU: case OpConvertFToS: case OpConvertSToF: case OpConvertUToF:
    case OpBitcast: case OpSNegate: case OpFNegate: case OpAny: case OpAll: case OpLogicalNot: case OpNot:
    case OpBitReverse: case OpBitCount: case OpDPdx: case OpDPdy: case OpFwidth: case OpCopyLogical:
        return {3, 1};
    case OpConstantComposite: case OpFunctionCall: case OpAccessChain: case OpCompositeConstruct: return {3, all};
    // Word 4 is the function's type, or the variable's optional initializer. That option is why
    // minimumWords returns 4 for OpVariable before this layout would ask for 5.
    case OpFunction: case OpVariable: return {4, 1};
    case OpStore: return {1, 2};
    case OpVectorShuffle: case OpCompositeInsert: case OpSampledImage: case OpImageQuerySizeLod: return {3, 2};
    case OpImageSampleImplicitLod: case OpImageSampleExplicitLod: case OpImageSampleProjImplicitLod:
    case OpImageSampleProjExplicitLod: case OpImageFetch: case OpImageRead:
        return {3, all, 1, 2, false};
    case OpImageSampleDrefImplicitLod: case OpImageSampleDrefExplicitLod: case OpImageSampleProjDrefImplicitLod:
    case OpImageSampleProjDrefExplicitLod: case OpImageGather: case OpImageDrefGather:
        return {3, all, 1, 3, false};
    case OpImageWrite: return {1, all, 1, 3, false};
    case OpSelect: case OpBitFieldSExtract: case OpBitFieldUExtract: return {3, 3};
    case OpBitFieldInsert: return {3, 4};
    // The step of 2 visits the values at words 3, 5, 7 and passes over the parent labels at 4, 6,
    // 8, which buildGraph links separately.
    case OpPhi: return {3, all, 2};
    default:
        // These ranges hold the two-operand instructions. The ones with another number of operands
        // that lie between them, such as OpLogicalNot and OpSelect, have cases of their own above.
        if (inRange(op, OpIAdd, OpSMulExtended) || inRange(op, OpLogicalEqual, OpLogicalAnd) ||
            inRange(op, OpIEqual, OpFUnordGreaterThanEqual) || inRange(op, OpShiftRightLogical, OpBitwiseAnd))
            return {3, 2};
        return {};
    }
}

// Word indices of the labels an instruction names, merge targets included. OpSwitch has its
// default at word 2 and its case labels at 4, 6, 8; the step skips the literals between, which are
// taken as one word each.
SpirvLabelLayout spirvLabelLayout(uint32_t op) {
    switch (spv::Op(op)) {
    case spv::OpLoopMerge: return {1, 2, 1};
    case spv::OpSelectionMerge: return {1, 1, 1};
    case spv::OpBranch: return {1, 1, 1};
    case spv::OpBranchConditional: return {2, 2, 1};
    case spv::OpSwitch: return {2, SpirvOperandLayout::all, 2};
    default: return {};
    }
}

// Built on the first call and unchanged afterwards, so the returned pointer stays valid. The
// highest opcode that spirvOpSupported accepts, OpCopyLogical at 400, lies inside the 512 tabled
// ones; the one extra entry at the end keeps its default facts.
const SpirvOpcodeFacts* spirvOpcodeFactsTable() {
    constexpr uint32_t tabled = 512;
    static const std::vector<SpirvOpcodeFacts> table = [] {
        std::vector<SpirvOpcodeFacts> facts(tabled + 1);
        for (uint32_t op = 0; op < tabled; ++op) {
            SpirvOpcodeFacts& f = facts[op];
            f.operands = spirvOperandLayout(op);
            f.labels = spirvLabelLayout(op);
            f.supported = spirvOpSupported(op);
            spirvHasResultAndType(op, f.hasResult, f.hasResultType);
        }
        return facts;
    }();
    return table.data();
}

// Loading starts here because most tables are filled by appending, specIds is only ever grown, and
// switchConstant is set only while it is spirvNone. Anything left from an earlier module would mix
// with the new one.
void SpirvModule::clear() {
    words = nullptr;
    wordCount = 0;
    instructions.clear();
    heads.clear();
    predecessorCounts.clear();
    userCounts.clear();
    order.clear();
    orderSteps.clear();
    results.clear();
    specIds.clear();
    decorations.clear();
    phis.clear();
    phiLabels.clear();
    phiSlots.clear();
    shapesPhis.clear();
    edges.clear();
    operandLinks.clear();
    operandIds.clear();
    operandLinkStarts.clear();
    labelLinks.clear();
    labelLinkStarts.clear();
    blockPlaces.clear();
    segmentCount = 0;
    segmentStarts.clear();
    segmentNamed.clear();
    segmentOutsideUses.clear();
    segmentOutsideUseStarts.clear();
    firstWords.clear();
    foldSlots.clear();
    foldOutcomeStarts.clear();
    foldOutcomePlans.clear();
    planWords.clear();
    switchConstant = spirvNone;
    alignedCopy_.clear();
    loaded_ = false;
}

// Aligned data is not copied: words then points into the caller's memory, which must outlive the
// use of this module. After a failure the tables may be partly filled, and loaded_ stays false.
bool SpirvModule::load(const void* data, size_t byteSize) {
    clear();
    // Reading 32-bit words through a misaligned pointer is undefined, so such data is copied
    // first. The division rounds down, which drops the bytes of an incomplete last word.
    if (reinterpret_cast<uintptr_t>(data) % alignof(uint32_t) != 0) {
        alignedCopy_.resize(byteSize / 4);
        std::memcpy(alignedCopy_.data(), data, alignedCopy_.size() * 4);
        words = alignedCopy_.data();
    } else {
        words = static_cast<const uint32_t*>(data);
    }
    wordCount = byteSize / 4;
    // 20 bytes are the five header words. Shorter input is left to parse, which reports it as too
    // few words; 22 bytes fail here.
    if (byteSize >= 20 && byteSize % 4 != 0) {
        fprintf(stderr, "SPIR-V Parsing error. The module ends inside a word (%zu bytes).\n", byteSize);
        return false;
    }
    // The order matters: buildGraph needs the complete id map from parse, and sort needs the edges
    // from buildGraph. Folds are planned last because they start from the predecessor counts that
    // sort makes.
    loaded_ = parse() && buildGraph() && sort();
    if (loaded_) planFolds();
    return loaded_;
}

// Records where instructions start and which one defines an id, without looking at operands. Doing
// this for the whole module first lets buildGraph resolve ids that are defined further on, such as
// the labels of forward branches.
bool SpirvModule::parse() {
    if (wordCount < 5) {
        fprintf(stderr, "Not enough words in SPIR-V.\n");
        return false;
    }
    // A module in the opposite byte order fails here too, since its magic number reads reversed.
    if (words[0] != spv::MagicNumber) {
        fprintf(stderr, "Invalid SPIR-V Magic Number on header.\n");
        return false;
    }
    if (words[1] > maxVersion) {
        fprintf(stderr, "SPIR-V Version is too new for the library. Max version for the library is 0x%X.\n", maxVersion);
        return false;
    }
    // Every id needs words of its own to be defined, so a bound beyond the module's size is corrupt
    // and must not size the tables.
    const uint32_t bound = words[3];
    if (bound > wordCount) {
        fprintf(stderr, "SPIR-V Parsing error. Id bound %u is larger than the module can hold.\n", bound);
        return false;
    }
    instructions.reserve(bound);
    heads.reserve(bound);
    firstWords.reserve(bound);
    edges.reserve(bound);
    operandLinks.reserve(bound);
    operandIds.reserve(bound);
    // Indexed by id, giving the index of the defining instruction, or spirvNone where the id has
    // no definition.
    results.assign(bound, spirvNone);

    size_t w = 5;
    uint32_t lastLabel = spirvNone;
    while (w < wordCount) {
        // The low half is the opcode and the high half the length in words, this word included:
        // 0x000200F8 is opcode 248, OpLabel, with 2 words.
        const uint32_t opcode = words[w] & 0xFFFFu;
        const uint32_t count = words[w] >> 16;
        // With a length of 0 the loop would never advance.
        if (count == 0) {
            fprintf(stderr, "SPIR-V Parsing error. Instruction at word %zu has a word count of 0.\n", w);
            return false;
        }
        // Written as a subtraction, which cannot wrap because w is below wordCount here.
        if (count > wordCount - w) {
            fprintf(stderr, "SPIR-V Parsing error. Instruction at word %zu runs past the end of the module.\n", w);
            return false;
        }
        bool hasResult = false, hasResultType = false;
        spirvHasResultAndType(opcode, hasResult, hasResultType);
        // Just enough for the result id read below; minimumWords makes the fuller check in
        // buildGraph.
        if (count < (hasResultType ? 3u : (hasResult ? 2u : 1u))) {
            fprintf(stderr, "SPIR-V Parsing error. %s at word %zu has too few words.\n", spirvOpName(opcode), w);
            return false;
        }
        const uint32_t index = uint32_t(instructions.size());
        if (hasResult) {
            const uint32_t id = words[w + (hasResultType ? 2 : 1)];
            if (id >= bound) {
                fprintf(stderr, "SPIR-V Parsing error. Invalid Result ID: %u.\n", id);
                return false;
            }
            results[id] = index;
        }
        if (opcode == spv::OpDecorate || opcode == spv::OpMemberDecorate) decorations.push_back(index);
        else if (opcode == spv::OpPhi) {
            // A phi is stored with the instruction index of the last label before it, which is the
            // block it stands in, or spirvNone if no label came before.
            phis.push_back(index);
            phiLabels.push_back(lastLabel);
        } else if (opcode == spv::OpLabel) {
            lastLabel = index;
        }
        instructions.push_back({uint32_t(w), spirvNone});
        firstWords.push_back(uint32_t(w));
        heads.push_back(words[w]);
        w += count;
    }
    // One past the last instruction: where it would start.
    firstWords.push_back(uint32_t(w));
    // The inverse of phis: from an instruction's index to its place in that list.
    phiSlots.assign(instructions.size(), spirvNone);
    for (uint32_t p = 0; p < phis.size(); ++p) phiSlots[phis[p]] = p;
    return true;
}

// Edges of one instruction form a linked list inside the flat array, with the newest at the front.
// After addEdge(5, 8) and addEdge(5, 9) on empty tables, instruction 5 points at edge 1 (target
// 9), whose next is edge 0 (target 8).
void SpirvModule::addEdge(uint32_t from, uint32_t to) {
    edges.push_back({to, instructions[from].dependents});
    instructions[from].dependents = uint32_t(edges.size() - 1);
}

// Edges run from what must come first to what depends on it: from a type or operand to its user,
// from a phi's parent label to the phi, and from a branch or merge instruction to the labels it
// names. It also fills the per-instruction link ranges and the segments that planFolds reads.
bool SpirvModule::buildGraph() {
    const uint32_t bound = idBound();
    auto defined = [&](uint32_t id) { return id < bound && results[id] != spirvNone; };
    bool hasSwitch = false;
    shapesPhis.assign(instructions.size(), 0);
    for (uint32_t index = 0; index < instructions.size(); ++index) {
        const uint32_t w = instructions[index].wordIndex;
        const uint32_t opcode = words[w] & 0xFFFFu;
        const uint32_t count = words[w] >> 16;
        if (!spirvOpSupported(opcode)) {
            fprintf(stderr, "%s is not supported yet.\n", spirvOpName(opcode));
            return false;
        }
        bool hasResult = false, hasResultType = false;
        spirvHasResultAndType(opcode, hasResult, hasResultType);
        // Both opcodes hold pairs from word 3 on, so 7 words are two pairs and 6 words leave half
        // a pair. For a switch under 3 words the subtraction wraps, but the minimum then rejects
        // it anyway.
        const bool oddPairs = (opcode == spv::OpPhi || opcode == spv::OpSwitch) && (count - 3) % 2 != 0;
        if (count < minimumWords(opcode, hasResult, hasResultType) || oddPairs) {
            fprintf(stderr, "SPIR-V Parsing error. %s at word %u has too few words.\n", spirvOpName(opcode), w);
            return false;
        }

        if (hasResultType) {
            const uint32_t type = words[w + 1];
            if (type >= bound) {
                fprintf(stderr, "SPIR-V Parsing error. Invalid Type ID: %u.\n", type);
                return false;
            }
            if (results[type] == spirvNone) {
                fprintf(stderr, "SPIR-V Parsing error. Result %u is not valid.\n", type);
                return false;
            }
            addEdge(results[type], index);
            // Keeps the result id, not the instruction index, of the first integer constant in the
            // module. A module with a switch needs one, which is checked at the end.
            if (opcode == spv::OpConstant && switchConstant == spirvNone && opcodeAt(results[type]) == spv::OpTypeInt)
                switchConstant = words[w + 2];
        }

        // Pushed before any link of this instruction, so the links of instruction i lie from
        // starts[i] up to starts[i + 1], an empty range if it has none.
        operandLinkStarts.push_back(uint32_t(operandLinks.size()));
        labelLinkStarts.push_back(uint32_t(labelLinks.size()));
        bool operandsValid = true;
        // The callback cannot stop the iteration, so after the first bad id the flag turns the
        // remaining calls into no-ops. An id named twice gives two edges and two links, and so
        // counts as two uses. operandLinks and operandIds grow together and share their indices.
        spirvForEachIdOperand(words + w, count, spirvOperandLayout(opcode), [&](uint32_t o) {
            const uint32_t id = words[w + o];
            if (!operandsValid) return;
            if (id >= bound) {
                fprintf(stderr, "SPIR-V Parsing error. Invalid Operand ID: %u.\n", id);
                operandsValid = false;
            } else if (results[id] == spirvNone) {
                fprintf(stderr, "SPIR-V Parsing error. Result %u is not valid.\n", id);
                operandsValid = false;
            } else {
                addEdge(results[id], index);
                operandLinks.push_back(results[id]);
                operandIds.push_back(id);
            }
        });
        if (!operandsValid) return false;

        // Parent labels become edges but not operand links, so they affect the sort without
        // counting as operand uses.
        if (opcode == spv::OpPhi) {
            for (uint32_t o = 4; o < count; o += 2) {
                const uint32_t parent = words[w + o];
                if (!defined(parent)) {
                    fprintf(stderr, "SPIR-V Parsing error. Invalid Parent ID: %u.\n", parent);
                    return false;
                }
                addEdge(results[parent], index);
                shapesPhis[results[parent]] = 1;
            }
        }
        if (opcode == spv::OpLabel || spirvIsBlockTerminator(opcode)) shapesPhis[index] = 1;

        bool labelsValid = true;
        spirvForEachLabel(count, spirvLabelLayout(opcode), [&](uint32_t o) {
            const uint32_t label = words[w + o];
            if (!labelsValid) return;
            if (!defined(label)) {
                fprintf(stderr, "SPIR-V Parsing error. Invalid Operand ID: %u.\n", label);
                labelsValid = false;
            } else {
                // The direction is turned round: the label depends on the branch. A label has no
                // operands or type, so its predecessor count is the number of times branches and
                // merges name it, and a switch with two cases for one label adds two. planFolds
                // relies on that.
                addEdge(index, results[label]);
                labelLinks.push_back(results[label]);
            }
        });
        if (!labelsValid) return false;
        hasSwitch |= opcode == spv::OpSwitch;

        // The SpecId literal is at word 3, one past what minimumWords guarantees for a decoration.
        if (opcode == spv::OpDecorate && words[w + 2] == spv::DecorationSpecId) {
            if (count < 4) {
                fprintf(stderr, "SPIR-V Parsing error. %s at word %u has too few words.\n", spirvOpName(opcode), w);
                return false;
            }
            const uint32_t specId = words[w + 3];
            // The table is indexed by the id; one the module could not possibly need is corrupt.
            if (specId >= wordCount) {
                fprintf(stderr, "SPIR-V Parsing error. SpecId %u is larger than the module can hold.\n", specId);
                return false;
            }
            if (specId >= specIds.size()) specIds.resize(size_t(specId) + 1);
            // Holds the decorated instruction and the decoration itself. The target id was already
            // checked as an operand above.
            specIds[specId] = {results[words[w + 1]], index};
        }
    }
    // Closing entries, so that the range of the last instruction also has an end.
    operandLinkStarts.push_back(uint32_t(operandLinks.size()));
    labelLinkStarts.push_back(uint32_t(labelLinks.size()));
    blockPlaces.resize(instructions.size());
    segmentStarts.push_back(0);
    segmentNamed.push_back(0);
    // Segments are cut after each block terminator. With terminators at 20 and 25 among 27
    // instructions the starts become 0, 21, 26, 27. The first segment therefore holds the
    // declarations as well as the first block, and a later function's first block shares its
    // segment with the OpFunction before it.
    for (uint32_t index = 0; index < instructions.size(); ++index) {
        blockPlaces[index].segment = segmentCount;
        const uint32_t opcode = heads[index] & 0xFFFFu;
        if (opcode == spv::OpSource || opcode == spv::OpName || opcode == spv::OpMemberName)
            segmentNamed[segmentCount] = 1;
        if (spirvIsBlockTerminator(opcode)) {
            ++segmentCount;
            segmentStarts.push_back(index + 1);
            segmentNamed.push_back(0);
        }
    }
    ++segmentCount;
    segmentStarts.push_back(uint32_t(instructions.size()));
    // Per segment, the instructions outside it that its operands name, each once with the number
    // of uses: a block that goes whole takes those uses at once, and those inside it not at all.
    segmentOutsideUseStarts.assign(1, 0);
    std::vector<uint32_t> named;
    for (uint32_t segment = 0; segment < segmentCount; ++segment) {
        const uint32_t from = segmentStarts[segment], to = segmentStarts[segment + 1];
        named.clear();
        for (uint32_t k = operandLinkStarts[from]; k < operandLinkStarts[to]; ++k)
            if (operandLinks[k] < from || operandLinks[k] >= to) named.push_back(operandLinks[k]);
        // Sorting puts equal instructions next to each other so that runs can be counted: 4, 9, 4
        // becomes 4 with two uses and 9 with one.
        std::sort(named.begin(), named.end());
        for (size_t k = 0; k < named.size();) {
            size_t end = k;
            while (end < named.size() && named[end] == named[k]) ++end;
            segmentOutsideUses.push_back({named[k], uint32_t(end - k)});
            k = end;
        }
        segmentOutsideUseStarts.push_back(uint32_t(segmentOutsideUses.size()));
    }
    // Walks backwards, so an instruction gets the nearest terminator at or after it, and those
    // behind the last one get spirvNone.
    for (uint32_t index = uint32_t(instructions.size()), next = spirvNone; index-- > 0;) {
        if (spirvIsBlockTerminator(heads[index] & 0xFFFFu)) next = index;
        blockPlaces[index].nextTerminator = next;
    }
    if (hasSwitch && switchConstant == spirvNone) {
        fprintf(stderr, "Unable to find an OpConstantInt to use as replacement for switches. Adding this instruction "
                        "automatically is not supported yet.\n");
        return false;
    }
    return true;
}

// Topological sort in which an instruction's depth is the longest chain of edges leading to it.
// Predecessors thus have a smaller depth and come earlier in order.
bool SpirvModule::sort() {
    const uint32_t n = uint32_t(instructions.size());
    predecessorCounts.assign(n, 0);
    userCounts.assign(n, 0);
    for (uint32_t i = 0; i < n; ++i)
        for (uint32_t e = instructions[i].dependents; e != spirvNone; e = edges[e].next) {
            ++userCounts[i];
            ++predecessorCounts[edges[e].target];
        }

    // A copy is used up here because planFolds still needs the full counts.
    std::vector<uint32_t> remaining = predecessorCounts;
    std::vector<uint32_t> depth(n, 0);
    std::vector<uint32_t> placed;
    placed.reserve(n);
    for (uint32_t i = 0; i < n; ++i)
        if (remaining[i] == 0) placed.push_back(i);
    // placed is a queue that grows while it is read, hence the index. An instruction enters once
    // its last predecessor is done, when its depth is final. Members of a cycle, such as a phi fed
    // by a value computed from itself, never reach zero, which leaves placed shorter than n.
    for (size_t p = 0; p < placed.size(); ++p) {
        const uint32_t i = placed[p];
        for (uint32_t e = instructions[i].dependents; e != spirvNone; e = edges[e].next) {
            const uint32_t t = edges[e].target;
            depth[t] = std::max(depth[t], depth[i] + 1);
            if (--remaining[t] == 0) placed.push_back(t);
        }
    }
    if (placed.size() < n) {
        fprintf(stderr, "Sorting shader failed, possibly due to a cyclic dependency in the instruction graph (possibly "
                        "from loop operations).\n");
        return false;
    }

    // Depth first, module position second: a counting sort keeps positions in order.
    const uint32_t maxDepth = n == 0 ? 0 : *std::max_element(depth.begin(), depth.end());
    // Counts are stored one place up so that the sums become start positions. Depths 0, 1, 0 give
    // counts 0, 2, 1, then starts 0, 2, 3, and the order 0, 2, 1.
    std::vector<uint32_t> starts(size_t(maxDepth) + 2, 0);
    for (uint32_t d : depth) ++starts[d + 1];
    for (size_t d = 1; d < starts.size(); ++d) starts[d] += starts[d - 1];
    order.resize(n);
    for (uint32_t i = 0; i < n; ++i) order[starts[depth[i]]++] = i;

    // A specialization resolves the instructions with a result and folds conditional branches and
    // switches; it passes over all others, so its walk of the order leaves them out. So too a
    // result without operands that no instruction names as an operand (most labels and types):
    // resolving it reads nothing and what it finds is read by nothing.
    std::vector<uint8_t> named(n, 0);
    for (uint32_t link : operandLinks) named[link] = 1;
    for (uint32_t i : order) {
        const uint32_t w = instructions[i].wordIndex;
        const uint32_t opcode = words[w] & 0xFFFFu;
        bool hasResult = false, hasResultType = false;
        spirvHasResultAndType(opcode, hasResult, hasResultType);
        if (hasResult) {
            // The step carries the result id, so the walk need not decode the instruction for it.
            // Branches and switches get spirvNone instead.
            if (named[i] || spirvOpcodeFacts(opcode).operands.count != 0)
                orderSteps.push_back({i, words[w + (hasResultType ? 2 : 1)]});
        } else if (opcode == spv::OpBranchConditional || opcode == spv::OpSwitch) {
            orderSteps.push_back({i, spirvNone});
        }
    }
    return true;
}

// Lookups go from foldSlots to foldOutcomeStarts, then by outcome number into foldOutcomePlans,
// and from there to an offset in planWords. spirvNone at any of these levels means that there is
// no plan.
void SpirvModule::planFolds() {
    const uint32_t n = uint32_t(instructions.size());
    foldSlots.assign(n, spirvNone);
    // Scratch kept across folds, put back after each outcome: the branches left into each block,
    // those each lost, the uses taken from each instruction outside the removed blocks, and the
    // segments removed.
    std::vector<uint32_t> left(predecessorCounts);
    std::vector<uint32_t> lost(n, 0), usesTaken(n, 0);
    std::vector<uint8_t> removedSegment(segmentCount, 0);
    std::vector<uint32_t> stack, removed, decremented, dropped;
    for (uint32_t sw = 0; sw < n; ++sw) {
        const uint32_t opcode = heads[sw] & 0xFFFFu;
        if (opcode != spv::OpSwitch && opcode != spv::OpBranchConditional) continue;
        const bool isSwitch = opcode == spv::OpSwitch;
        foldSlots[sw] = uint32_t(foldOutcomeStarts.size());
        const uint32_t* const w = words + firstWords[sw];
        // A switch's outcomes, as below; a branch's are its true and its false side taken.
        const uint32_t pairs = isSwitch ? ((heads[sw] >> 16) - 3) / 2 : 1;
        if (pairs > maxPlannedCases) {
            foldOutcomeStarts.push_back(spirvNone);
            continue;
        }
        foldOutcomeStarts.push_back(uint32_t(foldOutcomePlans.size()));
        const uint32_t ownSegment = blockPlaces[sw].segment;
        // A switch's outcome j < pairs: case j matched, so every case of another literal and the
        // default go; outcome `pairs`: none matched, so every case goes.
        for (uint32_t outcome = 0; outcome <= pairs; ++outcome) {
            stack.clear();
            if (!isSwitch) {
                // Outcome 0 takes the true side and so removes the false label at word 3; outcome
                // 1 removes the true label at word 2.
                stack.push_back(results[w[outcome == 0 ? 3 : 2]]);
            } else {
                // Literals are compared, not positions. With cases 1 to A, 2 to B, 3 to A and
                // default D, the outcome for literal 2 pushes A twice and then D, so A loses two
                // branches.
                for (uint32_t c = 0; c < pairs; ++c)
                    if (outcome == pairs || w[3 + 2 * c] != w[3 + 2 * outcome]) stack.push_back(results[w[4 + 2 * c]]);
                if (outcome != pairs) stack.push_back(results[w[2]]);
            }
            removed.clear();
            decremented.clear();
            bool planned = true;
            while (!stack.empty() && planned) {
                const uint32_t label = stack.back();
                stack.pop_back();
                if (left[label] == 0) continue;
                // The first loss also lists the label, so that its counts are restored once after
                // the outcome.
                if (lost[label]++ == 0) decremented.push_back(label);
                // A block that something else still names stays, and the removal does not spread
                // past it.
                if (--left[label] != 0) continue;
                // Only a block that is its whole segment, and not the folded instruction's own, goes by plan.
                const uint32_t segment = blockPlaces[label].segment;
                const uint32_t terminator = blockPlaces[label].nextTerminator;
                if (label != segmentStarts[segment] || terminator == spirvNone || segment == ownSegment ||
                    removed.size() == maxPlannedBlocks) {
                    planned = false;
                    break;
                }
                removed.push_back(segment);
                removedSegment[segment] = 1;
                // A removed block gives up all the labels it names, those of its merge instruction
                // as well as its terminator's, matching how they were counted.
                for (uint32_t k = labelLinkStarts[label]; k < labelLinkStarts[terminator + 1]; ++k)
                    stack.push_back(labelLinks[k]);
            }
            uint32_t plan = spirvNone;
            if (planned) {
                // A plan is three counted lists in a row. Removing segment 3, which uses
                // instruction 40 twice and holds one branch to label 50, gives 1, 3, then 1, 40,
                // 2, then 1, 50, 1.
                plan = uint32_t(planWords.size());
                planWords.push_back(uint32_t(removed.size()));
                planWords.insert(planWords.end(), removed.begin(), removed.end());
                // The uses the removed blocks make of instructions outside them, summed.
                dropped.clear();
                for (uint32_t segment : removed)
                    for (uint32_t k = segmentOutsideUseStarts[segment]; k < segmentOutsideUseStarts[segment + 1]; ++k) {
                        const OutsideUse& use = segmentOutsideUses[k];
                        // The used instruction goes as well, so its use count no longer matters.
                        if (removedSegment[blockPlaces[use.instruction].segment]) continue;
                        // Zero marks an instruction not yet listed; the loop below sets it back to
                        // zero for the next outcome.
                        if (usesTaken[use.instruction] == 0) dropped.push_back(use.instruction);
                        usesTaken[use.instruction] += use.uses;
                    }
                planWords.push_back(uint32_t(dropped.size()));
                for (uint32_t instruction : dropped) {
                    planWords.push_back(instruction);
                    planWords.push_back(usesTaken[instruction]);
                    usesTaken[instruction] = 0;
                }
                // The blocks left that lost branches, with the number lost.
                const size_t exitsAt = planWords.size();
                // A place for the count, filled in as labels are added. It is kept as an index
                // because growing planWords may move its storage.
                planWords.push_back(0);
                for (uint32_t label : decremented) {
                    if (left[label] == 0) continue;
                    planWords.push_back(label);
                    planWords.push_back(lost[label]);
                    ++planWords[exitsAt];
                }
            }
            // Pushed even without a plan, so that the outcome number stays a plain offset from the
            // start.
            foldOutcomePlans.push_back(plan);
            // Runs for abandoned outcomes too. decremented and removed list everything that was
            // touched, so the scratch is restored without going over all instructions.
            for (uint32_t label : decremented) {
                left[label] = predecessorCounts[label];
                lost[label] = 0;
            }
            for (uint32_t segment : removed) removedSegment[segment] = 0;
        }
    }
}

} // namespace Tessera

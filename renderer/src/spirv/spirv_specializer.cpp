#include "tessera/spirv/spirv_specializer.hpp"

#define SPV_ENABLE_UTILITY_CODE
#include <spirv/unified1/spirv.hpp>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace Tessera {

namespace {

constexpr uint32_t deletedWord = 0xFFFFFFFFu;

bool isBranch(uint32_t op) {
    return op == spv::OpBranch || op == spv::OpBranchConditional || op == spv::OpSwitch;
}

int32_t asSigned(uint32_t v) { return int32_t(v); }

// Marks `count` heads deleted. Most blocks are a few instructions, for which a library call costs
// more than the stores; the stores may overlap, as each writes the same mark.
inline void deleteHeads(uint32_t* heads, uint32_t count) {
    if (count > 64) {
        std::fill(heads, heads + count, deletedWord);
    } else if (count >= 4) {
        for (uint32_t k = 0; k + 4 < count; k += 4) __builtin_memset(heads + k, 0xFF, 16);
        __builtin_memset(heads + count - 4, 0xFF, 16);
    } else if (count >= 2) {
        __builtin_memset(heads, 0xFF, 8);
        __builtin_memset(heads + count - 2, 0xFF, 8);
    } else if (count == 1) {
        heads[0] = deletedWord;
    }
}

[[gnu::cold, gnu::noinline]] void reportUnsolved(uint32_t id) {
    fprintf(stderr, "Error in resolution of the operations. Operand %u was not solved.\n", id);
}

[[gnu::cold, gnu::noinline]] void reportNoLabel() { fprintf(stderr, "Unable to find a label before OpPhi.\n"); }

// Each thread keeps its buffers between runs, so after the first run nothing needs to grow.
thread_local SpirvSpecializer threadSpecializer;

} // namespace

bool SpirvSpecializer::run(const SpirvModule& module, const SpirvSpecConstant* constants, uint32_t constantCount,
                           std::vector<uint32_t>& outputWords, bool optimize) {
    return threadSpecializer.execute(module, constants, constantCount, outputWords, optimize);
}

void SpirvSpecializer::deleteInstruction(uint32_t instruction) {
    // Only the head table marks a deleted instruction: compaction never copies its words, so
    // clearing them would only cost memory traffic.
    markChanged(instruction);
    heads_[instruction] = deletedWord;
    if (module_->shapesPhis[instruction]) ++blockChanges_;
}

void SpirvSpecializer::setHead(uint32_t instruction, uint32_t head) {
    markChanged(instruction);
    (*words_)[firstWord(instruction)] = head;
    heads_[instruction] = head | rewrittenFlag;
}

template <typename F>
inline void SpirvSpecializer::forEachOperand(uint32_t instruction, F&& f) const {
    if (!(heads_[instruction] & rewrittenFlag)) {
        const uint32_t* const starts = module_->operandLinkStarts.data();
        const uint32_t* const links = module_->operandLinks.data();
        for (uint32_t k = starts[instruction], end = starts[instruction + 1]; k < end; ++k) f(links[k]);
        return;
    }
    const SpirvOperandLayout& layout = facts(opcode(instruction)).operands;
    if (layout.count == 0) return;
    const uint32_t* w = words_->data() + firstWord(instruction);
    spirvForEachIdOperand(w, wordCount(instruction), layout, [&](uint32_t o) { f(module_->results[w[o]]); });
}

template <typename F>
inline void SpirvSpecializer::forEachLabel(uint32_t instruction, F&& f) const {
    if (!(heads_[instruction] & rewrittenFlag)) {
        const uint32_t* const starts = module_->labelLinkStarts.data();
        const uint32_t* const links = module_->labelLinks.data();
        for (uint32_t k = starts[instruction], end = starts[instruction + 1]; k < end; ++k) f(links[k]);
        return;
    }
    const SpirvLabelLayout& layout = facts(opcode(instruction)).labels;
    if (layout.count == 0) return;
    const uint32_t* w = words_->data() + firstWord(instruction);
    spirvForEachLabel(wordCount(instruction), layout, [&](uint32_t o) { f(module_->results[w[o]]); });
}

uint32_t SpirvSpecializer::blockTerminatorFrom(uint32_t instruction) const {
    // The first present terminator from here on. A run makes only one instruction a terminator
    // that was not one: the selection merge that a folded branch becomes, just before that
    // branch, which goes. Every other terminator is one of the module's own.
    const SpirvModule::BlockPlace* const places = module_->blockPlaces.data();
    for (uint32_t i = instruction;;) {
        const uint32_t t = places[i].nextTerminator;
        if (t == spirvNone) return spirvNone;
        if (t > i && present(t - 1) && spirvIsBlockTerminator(opcode(t - 1))) return t - 1;
        if (present(t)) return t;
        i = t + 1;
        if (i == uint32_t(module_->instructions.size())) return spirvNone;
    }
}

void SpirvSpecializer::removeBlock(uint32_t labelId) {
    labelStack_[0] = module_->results[labelId];
    removeBlocks(1, 0);
}

void SpirvSpecializer::removeBlocks(uint32_t pushed, uint32_t queued) {
    const uint32_t n = uint32_t(module_->instructions.size());
    uint32_t* const heads = heads_.data();
    uint32_t* const predecessors = predecessorCounts_.data();
    const uint32_t* const operandLinks = module_->operandLinks.data();
    const uint32_t* const operandStarts = module_->operandLinkStarts.data();
    const uint32_t* const labelLinks = module_->labelLinks.data();
    const uint32_t* const labelStarts = module_->labelLinkStarts.data();
    const SpirvModule::BlockPlace* const places = module_->blockPlaces.data();
    const uint32_t* const segmentStarts = module_->segmentStarts.data();
    const SpirvModule::OutsideUse* const outside = module_->segmentOutsideUses.data();
    const uint32_t* const outsideStarts = module_->segmentOutsideUseStarts.data();
    uint8_t* const changed = changedSegments_.data();
    uint32_t* const labels = labelStack_.data();
    UseDrops drops = useDrops();
    drops.count = queued;
    uint32_t labelCount = pushed;
    while (labelCount != 0) {
        const uint32_t label = labels[--labelCount];
        if (label == spirvNone || heads[label] == deletedWord || predecessors[label] == 0) continue;
        if (--predecessors[label] != 0) continue;
        ++blockChanges_;
        // The block lost its last incoming branch: it goes, and so do the blocks only it reached.
        // Its operands lose their uses at once; those left unused go when the walk is done, so
        // the walk sees the same instructions present whatever order their uses go in.
        const uint32_t segment = places[label].segment;
        const uint32_t terminator = places[label].nextTerminator;
        if (!changed[segment] && terminator != spirvNone) {
            // Nothing from the label to its terminator has changed in this run: every one of them
            // is present with the module's own links, so the block goes as one range, and where
            // the block is its whole segment, compaction passes over the segment at once.
            deleteHeads(heads + label, terminator + 1 - label);
            for (uint32_t k = labelStarts[label], end = labelStarts[terminator + 1]; k < end; ++k)
                labels[labelCount++] = labelLinks[k];
            if (label == segmentStarts[segment]) {
                changed[segment] = segmentRemoved;
                // The uses inside the block go with it; those of each instruction outside it go
                // at once.
                for (uint32_t k = outsideStarts[segment], end = outsideStarts[segment + 1]; k < end; ++k)
                    drops.dropMany(outside[k].instruction, outside[k].uses);
            } else {
                changed[segment] = segmentChanged;
                for (uint32_t k = operandStarts[label], end = operandStarts[terminator + 1]; k < end; ++k)
                    drops.drop(operandLinks[k]);
            }
            continue;
        }
        changed[segment] = segmentChanged;
        for (uint32_t i = label; i < n; ++i) {
            const uint32_t head = heads[i];
            if (head == deletedWord) continue;
            changed[places[i].segment] = segmentChanged;
            forEachLabel(i, [&](uint32_t l) { labels[labelCount++] = l; });
            forEachOperand(i, [&](uint32_t o) { drops.drop(o); });
            heads[i] = deletedWord;
            if (spirvIsBlockTerminator(head & opcodeMask)) break;
        }
    }
    release(drops.count);
}

bool SpirvSpecializer::removeByPlan(uint32_t instruction, uint32_t outcome) {
    const SpirvModule& module = *module_;
    const uint32_t first = module.foldOutcomeStarts[module.foldSlots[instruction]];
    if (first == spirvNone) return false;
    const uint32_t plan = module.foldOutcomePlans[first + outcome];
    if (plan == spirvNone) return false;
    const uint32_t* p = module.planWords.data() + plan;
    uint8_t* const changed = changedSegments_.data();
    const uint32_t segments = *p++;
    for (uint32_t k = 0; k < segments; ++k)
        if (changed[p[k]] != segmentWhole) return false;

    // Every block the plan removes is as the module has it, so the walk would find what the plan
    // holds: the blocks go whole, and the instructions outside them lose the uses they made.
    uint32_t* const heads = heads_.data();
    const uint32_t* const starts = module.segmentStarts.data();
    for (uint32_t k = 0; k < segments; ++k) {
        const uint32_t segment = p[k];
        changed[segment] = segmentRemoved;
        deleteHeads(heads + starts[segment], starts[segment + 1] - starts[segment]);
    }
    blockChanges_ += segments;
    p += segments;
    UseDrops drops = useDrops();
    const uint32_t dropCount = *p++;
    for (uint32_t k = 0; k < dropCount; ++k) drops.dropMany(p[2 * k], p[2 * k + 1]);
    p += 2 * dropCount;
    // The blocks left lose the branches from those removed; one that loses its last goes with
    // the walk, which takes that last branch.
    uint32_t* const predecessors = predecessorCounts_.data();
    uint32_t* const labels = labelStack_.data();
    uint32_t pushed = 0;
    const uint32_t exits = *p++;
    for (uint32_t k = 0; k < exits; ++k) {
        const uint32_t label = p[2 * k], lost = p[2 * k + 1];
        uint32_t& left = predecessors[label];
        if (heads[label] == deletedWord || left == 0) continue;
        if (left > lost) {
            left -= lost;
        } else {
            left = 1;
            labels[pushed++] = label;
        }
    }
    removeBlocks(pushed, drops.count);
    return true;
}

void SpirvSpecializer::dropUse(uint32_t instruction) {
    UseDrops drops = useDrops();
    drops.drop(instruction);
    release(drops.count);
}

void SpirvSpecializer::release(uint32_t queued) {
    UseDrops drops = useDrops();
    drops.count = queued;
    uint32_t* const heads = heads_.data();
    while (drops.count != 0) {
        const uint32_t instruction = drops.queue[--drops.count];
        // A block walk may have taken it since its last use went.
        if (heads[instruction] == deletedWord) continue;
        forEachOperand(instruction, [&](uint32_t o) { drops.drop(o); });
        markChanged(instruction);
        heads[instruction] = deletedWord;
        if (module_->shapesPhis[instruction]) ++blockChanges_;
    }
}

bool SpirvSpecializer::repairPhi(uint32_t phi) {
    // The block's label, unless a run removed it: then the nearest label before the phi.
    const uint32_t slot = module_->phiSlots[phi];
    uint32_t label = slot != spirvNone ? module_->phiLabels[slot] : spirvNone;
    if (label == spirvNone || !present(label)) {
        label = spirvNone;
        for (uint32_t i = phi; i-- > 1;) {
            if (present(i) && opcode(i) == spv::OpLabel) {
                label = i;
                break;
            }
        }
    }
    if (label == spirvNone) [[unlikely]] {
        reportNoLabel();
        return false;
    }
    const uint32_t blockLabel = word(label, 1);
    const uint32_t first = firstWord(phi);
    const uint32_t count = wordCount(phi);
    std::vector<uint32_t>& words = *words_;
    uint32_t kept = 0;
    // The values of the pairs dropped lose a use at once; what that leaves unused goes after the
    // loop, which must see every block as it was.
    UseDrops drops = useDrops();
    for (uint32_t o = 3; o + 1 < count; o += 2) {
        const uint32_t value = words[first + o];
        const uint32_t parent = words[first + o + 1];
        const uint32_t parentLabel = module_->results[parent];
        bool reaches = false;
        if (parentLabel != spirvNone && present(parentLabel)) {
            // In a segment this run left whole, the block ends at the module's own terminator.
            const SpirvModule::BlockPlace& place = module_->blockPlaces[parentLabel];
            const uint32_t terminator = changedSegments_[place.segment] == segmentWhole ? place.nextTerminator
                                                                                       : blockTerminatorFrom(parentLabel);
            if (terminator != spirvNone && isBranch(opcode(terminator))) {
                const uint32_t* t = words.data() + firstWord(terminator);
                spirvForEachLabel(wordCount(terminator), facts(opcode(terminator)).labels,
                                  [&](uint32_t l) { reaches |= t[l] == blockLabel; });
            }
        }
        if (reaches) {
            words[first + 3 + 2 * kept] = value;
            words[first + 4 + 2 * kept] = parent;
            ++kept;
        } else {
            drops.drop(module_->results[value]);
        }
    }
    const uint32_t newCount = 3 + 2 * kept;
    setHead(phi, newCount << 16 | spv::OpPhi);
    release(drops.count);
    if (slot != spirvNone) phiRepairs_[slot] = blockChanges_;
    return true;
}

SpirvSpecializer::Value SpirvSpecializer::evaluate(uint32_t instruction) const {
    const uint32_t op = opcode(instruction);
    const uint32_t* const w = words_->data() + firstWord(instruction);
    auto operand = [&](uint32_t offset) { return resolved(w[offset]); };
    auto constant = [](uint32_t v) { return Value{Resolution::Constant, v}; };
    auto flag = [&](bool b) { return constant(b ? 1u : 0u); };
    const Value variable{Resolution::Variable, 0};
    using namespace spv;
    switch (Op(op)) {
    case OpConstantTrue: return constant(1);
    case OpConstantFalse: return constant(0);
    case OpConstant: {
        const uint32_t type = module_->results[w[1]];
        if (opcode(type) == OpTypeInt && word(type, 2) == 32) return constant(w[3]);
        return variable;
    }
    case OpPhi: return wordCount(instruction) == 5 ? operand(3) : variable;
    case OpSelect: return operand(3).value != 0 ? operand(4) : operand(5);
    default: break;
    }

    // Operands are read only for the opcodes that have them.
    const auto a = [&] { return operand(3).value; };
    const auto b = [&] { return operand(4).value; };
    switch (Op(op)) {
    case OpBitcast: return constant(a());
    case OpLogicalNot: return flag(a() == 0);
    case OpNot: return constant(~a());
    case OpIAdd: return constant(a() + b());
    case OpISub: return constant(a() - b());
    case OpIMul: return constant(a() * b());
    // Division by zero, and the one signed quotient that overflows, stay for the GPU to compute.
    case OpUDiv: return b() == 0 ? variable : constant(a() / b());
    case OpSDiv:
        if (b() == 0 || (asSigned(a()) == INT32_MIN && asSigned(b()) == -1)) return variable;
        return constant(uint32_t(asSigned(a()) / asSigned(b())));
    case OpLogicalEqual: return flag((a() != 0) == (b() != 0));
    case OpLogicalNotEqual: return flag((a() != 0) != (b() != 0));
    case OpLogicalOr: return flag(a() != 0 || b() != 0);
    case OpLogicalAnd: return flag(a() != 0 && b() != 0);
    case OpIEqual: return flag(a() == b());
    case OpINotEqual: return flag(a() != b());
    case OpUGreaterThan: return flag(a() > b());
    case OpUGreaterThanEqual: return flag(a() >= b());
    case OpULessThan: return flag(a() < b());
    case OpULessThanEqual: return flag(a() <= b());
    case OpSGreaterThan: return flag(asSigned(a()) > asSigned(b()));
    case OpSGreaterThanEqual: return flag(asSigned(a()) >= asSigned(b()));
    case OpSLessThan: return flag(asSigned(a()) < asSigned(b()));
    case OpSLessThanEqual: return flag(asSigned(a()) <= asSigned(b()));
    case OpShiftRightLogical: return constant(uint32_t(uint64_t(a()) >> (b() % 64)));
    case OpShiftRightArithmetic: return constant(uint32_t(asSigned(a()) >> (b() % 32)));
    case OpShiftLeftLogical: return constant(a() << (b() % 32));
    case OpBitwiseOr: return constant(a() | b());
    case OpBitwiseXor: return constant(a() ^ b());
    case OpBitwiseAnd: return constant(a() & b());
    default: return variable;
    }
}

bool SpirvSpecializer::resolvePhi(uint32_t instruction, uint32_t result) {
    if (!repairPhi(instruction)) return false;
    for (uint32_t o = 3; o < wordCount(instruction); o += 2) {
        if (state(word(instruction, o)) != Resolution::Constant) {
            setResolution(result, {Resolution::Variable, 0});
            return true;
        }
    }
    setResolution(result, evaluate(instruction));
    return true;
}

// The walk is its one caller: inlined there, a resolve saves and restores no registers of its own.
[[gnu::always_inline]] inline bool SpirvSpecializer::resolve(uint32_t instruction, uint32_t result, uint32_t op) {
    const SpirvOperandLayout& layout = facts(op).operands;
    if (layout.count == 0 && op != spv::OpConstant && op != spv::OpConstantTrue && op != spv::OpConstantFalse) {
        // Labels, types and the like: only those three constants of all operand-free opcodes
        // evaluate to a value.
        setResolution(result, {Resolution::Variable, 0});
        return true;
    }
    if (layout.count != 0) {
        // The operands in order up to the first that is not a constant.
        uint32_t unsolved = spirvNone;
        bool allConstant = true;
        auto constantSoFar = [&](uint32_t id) {
            const Resolution operandState = state(id);
            if (operandState == Resolution::Constant) return true;
            if (operandState == Resolution::Unresolved) unsolved = id;
            else allConstant = false;
            return false;
        };
        if (!(heads_[instruction] & rewrittenFlag)) {
            const uint32_t* const starts = module_->operandLinkStarts.data();
            const uint32_t* const ids = module_->operandIds.data();
            for (uint32_t k = starts[instruction], end = starts[instruction + 1]; k < end && constantSoFar(ids[k]); ++k) {
            }
        } else {
            const uint32_t* w = words_->data() + firstWord(instruction);
            spirvForEachIdOperand(w, wordCount(instruction), layout, [&](uint32_t o) {
                if (allConstant && unsolved == spirvNone) constantSoFar(w[o]);
            });
        }
        if (unsolved != spirvNone) [[unlikely]] {
            reportUnsolved(unsolved);
            return false;
        }
        if (!allConstant) {
            setResolution(result, {Resolution::Variable, 0});
            return true;
        }
    }
    setResolution(result, evaluate(instruction));
    return true;
}

void SpirvSpecializer::foldBranchConditional(uint32_t instruction) {
    const uint32_t condition = word(instruction, 1);
    if (state(condition) != Resolution::Constant) return;
    const bool taken = values_[condition] != 0;
    const uint32_t takenLabel = word(instruction, taken ? 2 : 3);
    if (!removeByPlan(instruction, taken ? 0 : 1)) removeBlock(word(instruction, taken ? 3 : 2));
    // A branch whose untaken side is its own block went with that block, and its walk released
    // the condition: nothing is left to rewrite.
    if (!present(instruction)) return;

    std::vector<uint32_t>& words = *words_;
    const uint32_t first = firstWord(instruction);
    uint32_t branch = instruction;
    if (instruction > 0) {
        const uint32_t previous = instruction - 1;
        if (firstWord(previous) + 3 == first && present(previous) && opcode(previous) == spv::OpSelectionMerge) {
            removeBlock(word(previous, 1));
            // The merge block led back to this one, which went with it.
            if (!present(instruction)) return;
            branch = previous;
        }
    }
    const uint32_t branchAt = firstWord(branch);
    ++blockChanges_;
    setHead(branch, 2u << 16 | spv::OpBranch);
    words[branchAt + 1] = takenLabel;
    if (branch != instruction) {
        markChanged(instruction);
        heads_[instruction] = deletedWord;
    }
    dropUse(module_->results[condition]);
}

void SpirvSpecializer::foldSwitch(uint32_t instruction) {
    const uint32_t selector = word(instruction, 1);
    if (state(selector) != Resolution::Constant) return;
    const uint32_t value = values_[selector];
    const uint32_t count = wordCount(instruction);
    const uint32_t defaultLabel = word(instruction, 2);
    const uint32_t* const w = words_->data() + firstWord(instruction);
    // The last case of the value is taken, or else the default.
    const uint32_t pairs = (count - 3) / 2;
    uint32_t matched = pairs;
    for (uint32_t pair = pairs; pair-- > 0;) {
        if (w[3 + 2 * pair] == value) {
            matched = pair;
            break;
        }
    }
    const uint32_t taken = matched != pairs ? w[4 + 2 * matched] : defaultLabel;
    if (!removeByPlan(instruction, matched)) {
        // The blocks of the cases not taken go in one walk, case by case and the default last,
        // as if each went on its own: a block goes once the last branch into it is gone,
        // whichever order the branches go in.
        uint32_t* const labels = labelStack_.data();
        const uint32_t* const results = module_->results.data();
        uint32_t pushed = 0;
        if (matched != pairs) labels[pushed++] = results[defaultLabel];
        for (uint32_t pair = pairs; pair-- > 0;)
            if (w[3 + 2 * pair] != value) labels[pushed++] = results[w[4 + 2 * pair]];
        removeBlocks(pushed, 0);
    }
    // A case that led back to the switch's own block took that block with it, and the walk
    // released the selector: nothing is left to rewrite.
    if (!present(instruction)) return;

    std::vector<uint32_t>& words = *words_;
    const uint32_t first = firstWord(instruction);
    ++blockChanges_;
    setHead(instruction, 3u << 16 | spv::OpSwitch);
    words[first + 1] = module_->switchConstant;
    words[first + 2] = taken;
    ++userCounts_[module_->results[module_->switchConstant]];
    dropUse(module_->results[selector]);
}

bool SpirvSpecializer::patchConstants(const SpirvSpecConstant* constants, uint32_t constantCount) {
    for (uint32_t c = 0; c < constantCount; ++c) {
        const SpirvSpecConstant& entry = constants[c];
        if (entry.specId >= module_->specIds.size()) continue;
        const SpirvModule::SpecConstantEntry& spec = module_->specIds[entry.specId];
        if (spec.constantInstruction == spirvNone) continue;
        const uint32_t instruction = spec.constantInstruction;
        const uint32_t first = firstWord(instruction);
        const uint32_t count = wordCount(instruction);
        std::vector<uint32_t>& words = *words_;
        switch (spv::Op(opcode(instruction))) {
        case spv::OpSpecConstantTrue:
        case spv::OpSpecConstantFalse:
            if (entry.values.empty()) {
                fprintf(stderr, "Optimization error. Value count for specialization constant %u differs from the "
                                "expected size.\n", entry.specId);
                return false;
            }
            setHead(instruction, count << 16 | (entry.values[0] != 0 ? spv::OpConstantTrue : spv::OpConstantFalse));
            break;
        case spv::OpSpecConstant:
            if (count < 4) {
                fprintf(stderr, "Optimization error. Specialization constant has less words than expected.\n");
                return false;
            }
            if (entry.values.size() != count - 3) {
                fprintf(stderr, "Optimization error. Value count for specialization constant %u differs from the "
                                "expected size.\n", entry.specId);
                return false;
            }
            setHead(instruction, count << 16 | spv::OpConstant);
            std::memcpy(&words[first + 3], entry.values.data(), entry.values.size() * sizeof(uint32_t));
            break;
        default:
            fprintf(stderr, "Optimization error. Can't patch opCode %u.\n", opcode(instruction));
            return false;
        }
        if (present(spec.decorationInstruction)) deleteInstruction(spec.decorationInstruction);
    }
    return true;
}

void SpirvSpecializer::compact(bool optimize) {
    std::vector<uint32_t>& words = *words_;
    // Kept instructions that still fill their whole place in the module move together, one copy
    // for each run of them, instead of one copy per instruction.
    size_t out = 5;
    uint32_t runStart = 5, runEnd = 5;
    uint32_t* const data = words.data();
    auto flush = [&] {
        const uint32_t length = runEnd - runStart;
        if (out != runStart) {
            // Most runs are a few instructions, for which a library call costs more than the copy;
            // the words only ever move down, so a forward copy is safe where they overlap.
            if (length > 64) {
                std::memmove(data + out, data + runStart, size_t(length) * sizeof(uint32_t));
            } else if (length >= 4 && runStart - out >= 4) {
                // Four words at a time, and the last four again where the length is no multiple
                // of four: with the run at least four words above its place, no group read meets
                // a word already written.
                uint32_t k = 0;
                for (; k + 4 <= length; k += 4) __builtin_memmove(data + out + k, data + runStart + k, 16);
                if (k != length) __builtin_memmove(data + out + length - 4, data + runStart + length - 4, 16);
            } else {
                // Four words at a time, each group read whole before it is written.
                uint32_t k = 0;
                for (; k + 4 <= length; k += 4) __builtin_memmove(data + out + k, data + runStart + k, 16);
                for (; k < length; ++k) data[out + k] = data[runStart + k];
            }
        }
        out += length;
    };
    auto keep = [&](uint32_t first, uint32_t end) {
        if (first != runEnd) {
            flush();
            runStart = first;
        }
        runEnd = end;
    };
    // Read through locals: the words written could otherwise be taken to change these.
    const uint32_t* const starts = module_->segmentStarts.data();
    const uint32_t* const firstWords = module_->firstWords.data();
    const uint8_t* const named = module_->segmentNamed.data();
    const uint8_t* const states = changedSegments_.data();
    const uint32_t* const heads = heads_.data();
    const uint32_t segmentCount = module_->segmentCount;
    for (uint32_t segment = 0; segment < segmentCount; ++segment) {
        const uint32_t from = starts[segment], to = starts[segment + 1];
        const uint8_t state = states[segment];
        if (state == segmentRemoved) continue;
        const bool dropNames = optimize && named[segment];
        if (state == segmentWhole && !dropNames) {
            // Every instruction of the segment is kept as the module has it.
            keep(firstWords[from], firstWords[to]);
            continue;
        }
        for (uint32_t i = from; i < to; ++i) {
            const uint32_t head = heads[i];
            if (head == deletedWord) continue;
            const uint32_t op = head & opcodeMask;
            if (dropNames && (op == spv::OpSource || op == spv::OpName || op == spv::OpMemberName)) continue;
            const uint32_t first = firstWords[i];
            keep(first, first + (head >> 16));
        }
    }
    flush();
    words.resize(out);
}

bool SpirvSpecializer::execute(const SpirvModule& module, const SpirvSpecConstant* constants, uint32_t constantCount,
                               std::vector<uint32_t>& outputWords, bool optimize) {
    if (!module.loaded()) {
        // Its tables are empty or half built: there is nothing a run could read.
        fprintf(stderr, "Specialization error. The module did not load.\n");
        outputWords.clear();
        return false;
    }
    module_ = &module;
    words_ = &outputWords;
    const uint32_t n = uint32_t(module.instructions.size());
    outputWords.assign(module.words, module.words + module.wordCount);
    predecessorCounts_.assign(module.predecessorCounts.begin(), module.predecessorCounts.end());
    userCounts_.assign(module.userCounts.begin(), module.userCounts.end());
    states_.assign(module.idBound(), uint8_t(Resolution::Unresolved));
    // Values are read only where the state says Constant, so they keep what an earlier run left.
    values_.resize(module.idBound());
    heads_.assign(module.heads.begin(), module.heads.end());
    // A walk pushes each label an instruction names at most once, on top of the labels of one
    // switch that start it, and every instruction loses its last use at most once before the
    // queue is emptied.
    if (labelStack_.size() < 2 * module.labelLinks.size() + n + 1) labelStack_.resize(2 * module.labelLinks.size() + n + 1);
    if (unused_.size() < n) unused_.resize(n);
    changedSegments_.assign(module.segmentCount, 0);
    blockChanges_ = 1;
    phiRepairs_.assign(module.phis.size(), 0);

    // A run that fails leaves no words behind.
    auto fail = [&] {
        outputWords.clear();
        return false;
    };
    if (!patchConstants(constants, constantCount)) return fail();

    if (optimize) {
        const uint32_t* const heads = heads_.data();
        for (const SpirvModule::OrderStep& step : module.orderSteps) {
            const uint32_t head = heads[step.instruction];
            if (head == deletedWord) continue;
            const uint32_t op = head & opcodeMask;
            if (step.result != spirvNone) {
                if (!(op == spv::OpPhi ? resolvePhi(step.instruction, step.result)
                                       : resolve(step.instruction, step.result, op)))
                    return fail();
            } else if (op == spv::OpBranchConditional) {
                foldBranchConditional(step.instruction);
            } else if (op == spv::OpSwitch) {
                foldSwitch(step.instruction);
            }
        }
        for (uint32_t decoration : module.decorations) {
            if (!present(decoration)) continue;
            const uint32_t target = module.results[word(decoration, 1)];
            if (target != spirvNone && !present(target)) deleteInstruction(decoration);
        }
    }

    // A phi repaired since the last change to any block finds the same again.
    for (size_t p = 0; p < module.phis.size(); ++p) {
        const uint32_t phi = module.phis[p];
        if (present(phi) && phiRepairs_[p] != blockChanges_ && !repairPhi(phi)) return fail();
    }

    compact(optimize);
    return true;
}

} // namespace Tessera

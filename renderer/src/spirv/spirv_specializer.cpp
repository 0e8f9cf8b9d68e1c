#include "tessera/spirv/spirv_specializer.hpp"

#define SPV_ENABLE_UTILITY_CODE
#include <spirv/unified1/spirv.hpp>

#include <cstdio>
#include <cstring>

namespace Tessera {

namespace {

constexpr uint32_t deletedWord = 0xFFFFFFFFu;

bool isBlockTerminator(uint32_t op) {
    switch (spv::Op(op)) {
    case spv::OpBranch: case spv::OpBranchConditional: case spv::OpSwitch: case spv::OpKill: case spv::OpReturn:
    case spv::OpReturnValue: case spv::OpUnreachable:
        return true;
    default:
        return false;
    }
}

bool isBranch(uint32_t op) {
    return op == spv::OpBranch || op == spv::OpBranchConditional || op == spv::OpSwitch;
}

int32_t asSigned(uint32_t v) { return int32_t(v); }

// Each thread keeps its buffers between runs, so after the first run nothing needs to grow.
thread_local SpirvSpecializer threadSpecializer;

} // namespace

bool SpirvSpecializer::run(const SpirvModule& module, const SpirvSpecConstant* constants, uint32_t constantCount,
                           std::vector<uint32_t>& outputWords, bool optimize) {
    return threadSpecializer.execute(module, constants, constantCount, outputWords, optimize);
}

void SpirvSpecializer::deleteWords(uint32_t from, uint32_t to) {
    std::fill((*words_).begin() + from, (*words_).begin() + to, deletedWord);
}

void SpirvSpecializer::deleteInstruction(uint32_t instruction) {
    // Only the head table marks a deleted instruction: compaction never copies its words, so
    // clearing them would only cost memory traffic.
    heads_[instruction] = deletedWord;
}

void SpirvSpecializer::setHead(uint32_t instruction, uint32_t head) {
    (*words_)[firstWord(instruction)] = head;
    heads_[instruction] = head;
    rewritten_[instruction] = 1;
}

inline void SpirvSpecializer::collectOperands(uint32_t instruction, std::vector<uint32_t>& instructions) const {
    if (!rewritten_[instruction]) {
        const uint32_t* links = module_->links.data() + module_->linkStarts[instruction];
        // Pushed one by one: most lists hold a word or two, too few for a block copy to pay.
        for (uint32_t k = 1, end = 1 + (links[0] & 0xFFFFu); k < end; ++k) instructions.push_back(links[k]);
        return;
    }
    const SpirvOperandLayout& layout = facts(opcode(instruction)).operands;
    if (layout.count == 0) return;
    const uint32_t* w = words_->data() + firstWord(instruction);
    spirvForEachIdOperand(w, wordCount(instruction), layout,
                          [&](uint32_t o) { instructions.push_back(module_->results[w[o]]); });
}

inline void SpirvSpecializer::collectLabels(uint32_t instruction, std::vector<uint32_t>& instructions) const {
    if (!rewritten_[instruction]) {
        const uint32_t* links = module_->links.data() + module_->linkStarts[instruction];
        for (uint32_t k = 1 + (links[0] & 0xFFFFu), end = k + (links[0] >> 16); k < end; ++k)
            instructions.push_back(links[k]);
        return;
    }
    const SpirvLabelLayout& layout = facts(opcode(instruction)).labels;
    if (layout.count == 0) return;
    const uint32_t* w = words_->data() + firstWord(instruction);
    spirvForEachLabel(wordCount(instruction), layout,
                      [&](uint32_t o) { instructions.push_back(module_->results[w[o]]); });
}

uint32_t SpirvSpecializer::blockTerminatorFrom(uint32_t instruction) const {
    const uint32_t n = uint32_t(module_->instructions.size());
    for (uint32_t i = instruction; i < n; ++i)
        if (present(i) && isBlockTerminator(opcode(i))) return i;
    return spirvNone;
}

void SpirvSpecializer::removeBlock(uint32_t labelId) {
    const uint32_t n = uint32_t(module_->instructions.size());
    uint32_t* const heads = heads_.data();
    uint32_t* const predecessors = predecessorCounts_.data();
    labelWorklist_.assign(1, module_->results[labelId]);
    releaseList_.clear();
    while (!labelWorklist_.empty()) {
        const uint32_t label = labelWorklist_.back();
        labelWorklist_.pop_back();
        if (label == spirvNone || heads[label] == deletedWord || predecessors[label] == 0) continue;
        if (--predecessors[label] != 0) continue;
        // The block lost its last incoming branch: it goes, and so do the blocks only it reached.
        for (uint32_t i = label; i < n; ++i) {
            const uint32_t head = heads[i];
            if (head == deletedWord) continue;
            if (!rewritten_[i]) {
                const uint32_t* links = module_->links.data() + module_->linkStarts[i];
                const uint32_t operands = links[0] & 0xFFFFu, labels = links[0] >> 16;
                for (uint32_t k = 0; k < labels; ++k) labelWorklist_.push_back(links[1 + operands + k]);
                for (uint32_t k = 0; k < operands; ++k) releaseList_.push_back(links[1 + k]);
            } else {
                collectLabels(i, labelWorklist_);
                collectOperands(i, releaseList_);
            }
            heads[i] = deletedWord;
            if (isBlockTerminator(head & 0xFFFFu)) break;
        }
    }
    releaseUses(releaseList_);
}

void SpirvSpecializer::releaseUses(std::vector<uint32_t>& instructions) {
    uint32_t* const heads = heads_.data();
    uint32_t* const users = userCounts_.data();
    while (!instructions.empty()) {
        const uint32_t instruction = instructions.back();
        instructions.pop_back();
        if (instruction == spirvNone || heads[instruction] == deletedWord || users[instruction] == 0) continue;
        if (--users[instruction] != 0) continue;
        collectOperands(instruction, instructions);
        heads[instruction] = deletedWord;
    }
}

bool SpirvSpecializer::repairPhi(uint32_t phi) {
    uint32_t label = spirvNone;
    for (uint32_t i = phi; i-- > 1;) {
        if (present(i) && opcode(i) == spv::OpLabel) {
            label = i;
            break;
        }
    }
    if (label == spirvNone) {
        fprintf(stderr, "Unable to find a label before OpPhi.\n");
        return false;
    }
    const uint32_t blockLabel = word(label, 1);
    const uint32_t first = firstWord(phi);
    const uint32_t count = wordCount(phi);
    std::vector<uint32_t>& words = *words_;
    uint32_t kept = 0;
    phiReleaseList_.clear();
    for (uint32_t o = 3; o + 1 < count; o += 2) {
        const uint32_t value = words[first + o];
        const uint32_t parent = words[first + o + 1];
        const uint32_t parentLabel = module_->results[parent];
        bool reaches = false;
        if (parentLabel != spirvNone && present(parentLabel)) {
            const uint32_t terminator = blockTerminatorFrom(parentLabel);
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
            phiReleaseList_.push_back(module_->results[value]);
        }
    }
    const uint32_t newCount = 3 + 2 * kept;
    setHead(phi, newCount << 16 | spv::OpPhi);
    deleteWords(first + newCount, first + count);
    releaseUses(phiReleaseList_);
    return true;
}

SpirvSpecializer::Value SpirvSpecializer::evaluate(uint32_t instruction) const {
    const uint32_t op = opcode(instruction);
    auto operand = [&](uint32_t offset) { return resolution_[word(instruction, offset)]; };
    auto constant = [](uint32_t v) { return Value{Resolution::Constant, v}; };
    auto flag = [&](bool b) { return constant(b ? 1u : 0u); };
    const Value variable{Resolution::Variable, 0};
    using namespace spv;
    switch (Op(op)) {
    case OpConstantTrue: return constant(1);
    case OpConstantFalse: return constant(0);
    case OpConstant: {
        const uint32_t type = module_->results[word(instruction, 1)];
        if (opcode(type) == OpTypeInt && word(type, 2) == 32) return constant(word(instruction, 3));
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

bool SpirvSpecializer::resolve(uint32_t instruction) {
    const uint32_t op = opcode(instruction);
    const SpirvOpcodeFacts& opFacts = facts(op);
    const uint32_t result = word(instruction, opFacts.hasResultType ? 2 : 1);
    Value& target = resolution_[result];
    if (op == spv::OpPhi) {
        if (!repairPhi(instruction)) return false;
        for (uint32_t o = 3; o < wordCount(instruction); o += 2) {
            if (resolution_[word(instruction, o)].state != Resolution::Constant) {
                target = {Resolution::Variable, 0};
                return true;
            }
        }
        target = evaluate(instruction);
        return true;
    }
    const SpirvOperandLayout& layout = opFacts.operands;
    if (layout.count != 0) {
        const uint32_t* w = words_->data() + firstWord(instruction);
        uint32_t unsolved = spirvNone;
        bool allConstant = true;
        spirvForEachIdOperand(w, wordCount(instruction), layout, [&](uint32_t o) {
            if (!allConstant || unsolved != spirvNone) return;
            const Resolution state = resolution_[w[o]].state;
            if (state == Resolution::Unresolved) unsolved = w[o];
            else if (state == Resolution::Variable) allConstant = false;
        });
        if (unsolved != spirvNone) {
            fprintf(stderr, "Error in resolution of the operations. Operand %u was not solved.\n", unsolved);
            return false;
        }
        if (!allConstant) {
            target = {Resolution::Variable, 0};
            return true;
        }
    }
    target = evaluate(instruction);
    return true;
}

void SpirvSpecializer::foldBranchConditional(uint32_t instruction) {
    const uint32_t condition = word(instruction, 1);
    if (resolution_[condition].state != Resolution::Constant) return;
    const bool taken = resolution_[condition].value != 0;
    const uint32_t takenLabel = word(instruction, taken ? 2 : 3);
    removeBlock(word(instruction, taken ? 3 : 2));

    std::vector<uint32_t>& words = *words_;
    const uint32_t first = firstWord(instruction);
    const uint32_t end = first + wordCount(instruction);
    uint32_t branch = instruction;
    if (instruction > 0) {
        const uint32_t previous = instruction - 1;
        if (firstWord(previous) + 3 == first && present(previous) && opcode(previous) == spv::OpSelectionMerge) {
            removeBlock(word(previous, 1));
            branch = previous;
        }
    }
    const uint32_t branchAt = firstWord(branch);
    setHead(branch, 2u << 16 | spv::OpBranch);
    words[branchAt + 1] = takenLabel;
    deleteWords(branchAt + 2, end);
    if (branch != instruction) heads_[instruction] = deletedWord;
    releaseList_.assign(1, module_->results[condition]);
    releaseUses(releaseList_);
}

void SpirvSpecializer::foldSwitch(uint32_t instruction) {
    const uint32_t selector = word(instruction, 1);
    if (resolution_[selector].state != Resolution::Constant) return;
    const uint32_t value = resolution_[selector].value;
    const uint32_t count = wordCount(instruction);
    const uint32_t defaultLabel = word(instruction, 2);
    uint32_t taken = defaultLabel;
    bool matched = false;
    for (uint32_t o = 3; o + 1 < count; o += 2) {
        const uint32_t label = word(instruction, o + 1);
        if (word(instruction, o) != value) {
            removeBlock(label);
        } else {
            taken = label;
            matched = true;
        }
    }
    if (matched) removeBlock(defaultLabel);

    std::vector<uint32_t>& words = *words_;
    const uint32_t first = firstWord(instruction);
    setHead(instruction, 3u << 16 | spv::OpSwitch);
    words[first + 1] = module_->switchConstant;
    words[first + 2] = taken;
    deleteWords(first + 3, first + count);
    ++userCounts_[module_->results[module_->switchConstant]];
    releaseList_.assign(1, module_->results[selector]);
    releaseUses(releaseList_);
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
    auto flush = [&] {
        if (out != runStart) std::memmove(&words[out], &words[runStart], size_t(runEnd - runStart) * sizeof(uint32_t));
        out += runEnd - runStart;
    };
    const uint32_t n = uint32_t(module_->instructions.size());
    for (uint32_t i = 0; i < n; ++i) {
        if (!present(i)) continue;
        const uint32_t op = opcode(i);
        if (optimize && (op == spv::OpSource || op == spv::OpName || op == spv::OpMemberName)) continue;
        const uint32_t first = firstWord(i);
        if (first != runEnd) {
            flush();
            runStart = first;
        }
        runEnd = first + wordCount(i);
    }
    flush();
    words.resize(out);
}

bool SpirvSpecializer::execute(const SpirvModule& module, const SpirvSpecConstant* constants, uint32_t constantCount,
                               std::vector<uint32_t>& outputWords, bool optimize) {
    module_ = &module;
    words_ = &outputWords;
    outputWords.assign(module.words, module.words + module.wordCount);
    predecessorCounts_.assign(module.predecessorCounts.begin(), module.predecessorCounts.end());
    userCounts_.assign(module.userCounts.begin(), module.userCounts.end());
    resolution_.assign(module.idBound(), Value{});
    heads_.assign(module.heads.begin(), module.heads.end());
    rewritten_.assign(module.instructions.size(), 0);

    if (!patchConstants(constants, constantCount)) return false;

    if (optimize) {
        for (uint32_t instruction : module.order) {
            if (!present(instruction)) continue;
            const uint32_t op = opcode(instruction);
            if (facts(op).hasResult) {
                if (!resolve(instruction)) return false;
            } else if (op == spv::OpBranchConditional) {
                foldBranchConditional(instruction);
            } else if (op == spv::OpSwitch) {
                foldSwitch(instruction);
            }
        }
        for (uint32_t decoration : module.decorations) {
            if (!present(decoration)) continue;
            const uint32_t target = module.results[word(decoration, 1)];
            if (target != spirvNone && !present(target)) deleteInstruction(decoration);
        }
    }

    for (uint32_t phi : module.phis)
        if (present(phi) && !repairPhi(phi)) return false;

    compact(optimize);
    return true;
}

} // namespace Tessera

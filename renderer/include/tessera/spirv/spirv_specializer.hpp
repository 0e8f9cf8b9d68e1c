// Rewrites a loaded module so that given specialization constants become ordinary constants,
// integer and boolean arithmetic on them is folded, branches and switches on folded values go one
// way, blocks and instructions no longer reached are removed, phis are repaired and debug names
// dropped. The module is only read: any number of threads may specialize it at once.
#pragma once

#include "tessera/spirv/spirv_module.hpp"

#include <cstdint>
#include <vector>

namespace Tessera {

struct SpirvSpecConstant {
    uint32_t specId = 0;
    std::vector<uint32_t> values;
};

class SpirvSpecializer {
public:
    // Failures print their message on standard error; the output is then not a finished module.
    static bool run(const SpirvModule& module, const SpirvSpecConstant* constants, uint32_t constantCount,
                    std::vector<uint32_t>& outputWords, bool optimize);

private:
    enum class Resolution : uint8_t { Unresolved = 0, Constant = 1, Variable = 2 };
    struct Value {
        Resolution state = Resolution::Unresolved;
        uint32_t value = 0;
    };

    bool execute(const SpirvModule& module, const SpirvSpecConstant* constants, uint32_t constantCount,
                 std::vector<uint32_t>& outputWords, bool optimize);
    bool patchConstants(const SpirvSpecConstant* constants, uint32_t constantCount);
    bool resolve(uint32_t instruction);
    Value evaluate(uint32_t instruction) const;
    void foldBranchConditional(uint32_t instruction);
    void foldSwitch(uint32_t instruction);
    void removeBlock(uint32_t labelId);
    // Takes one use from each listed instruction; one left without users goes, and its operands
    // lose a use in turn.
    void releaseUses(std::vector<uint32_t>& instructions);
    bool repairPhi(uint32_t phiInstruction);
    void compact(bool optimize);

    bool present(uint32_t instruction) const { return heads_[instruction] != 0xFFFFFFFFu; }
    uint32_t firstWord(uint32_t instruction) const { return module_->firstWords[instruction]; }
    uint32_t wordCount(uint32_t instruction) const { return heads_[instruction] >> 16; }
    uint32_t opcode(uint32_t instruction) const { return heads_[instruction] & 0xFFFFu; }
    void setHead(uint32_t instruction, uint32_t head);
    uint32_t word(uint32_t instruction, uint32_t offset) const { return (*words_)[firstWord(instruction) + offset]; }
    void deleteWords(uint32_t from, uint32_t to);
    void deleteInstruction(uint32_t instruction);
    // Append the instructions named by the id operands, or by the labels, of an instruction.
    void collectOperands(uint32_t instruction, std::vector<uint32_t>& instructions) const;
    void collectLabels(uint32_t instruction, std::vector<uint32_t>& instructions) const;
    uint32_t blockTerminatorFrom(uint32_t instruction) const;

    const SpirvOpcodeFacts& facts(uint32_t opcode) const { return factsTable_[opcode < 512 ? opcode : 512]; }

    const SpirvOpcodeFacts* factsTable_ = spirvOpcodeFactsTable();
    const SpirvModule* module_ = nullptr;
    std::vector<uint32_t>* words_ = nullptr;
    std::vector<uint32_t> predecessorCounts_;
    std::vector<uint32_t> userCounts_;
    std::vector<Value> resolution_;
    // The first word of every instruction, kept beside the words: the many opcode and presence
    // checks of a run then read one dense table instead of words scattered over the module.
    std::vector<uint32_t> heads_;
    // Instructions whose words this run changed: their operands are read from the words, those of
    // all others from the module's links.
    std::vector<uint8_t> rewritten_;
    std::vector<uint32_t> labelWorklist_;
    std::vector<uint32_t> releaseList_;
    std::vector<uint32_t> phiReleaseList_;
};

} // namespace Tessera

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
    // Failures print their message on standard error and leave the output empty.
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
    // Any result but a phi's.
    bool resolve(uint32_t instruction, uint32_t result, uint32_t op);
    bool resolvePhi(uint32_t instruction, uint32_t result);
    Value evaluate(uint32_t instruction) const;
    void foldBranchConditional(uint32_t instruction);
    void foldSwitch(uint32_t instruction);
    void removeBlock(uint32_t labelId);
    // Removes the blocks whose labels' instructions fill the first `pushed` places of the label
    // stack, taken from the last; and what that, and the first `queued` of the use queue, leave
    // unused.
    void removeBlocks(uint32_t pushed, uint32_t queued);
    // Removes what a switch or branch folding to one outcome takes with it as the module planned,
    // if every block that removes is still whole; returns false, having changed nothing, if not.
    bool removeByPlan(uint32_t instruction, uint32_t outcome);
    // Uses taken from instructions: one left without users is queued, and release removes the
    // queued ones, their operands losing a use in turn. Kept in locals whose address nothing
    // takes, so the counts a walk lowers are not taken to alias the queue's length.
    struct UseDrops {
        uint32_t* users;
        const uint32_t* heads;
        uint32_t* queue;
        uint32_t count;
        void drop(uint32_t instruction) {
            // The count of an instruction already removed may go on falling; one removed already
            // (most often earlier in the block a walk is removing) needs no place in the queue.
            if (instruction == spirvNone) return;
            uint32_t& left = users[instruction];
            if (left != 0 && --left == 0 && heads[instruction] != 0xFFFFFFFFu) queue[count++] = instruction;
        }
        // As many drops of one instruction; its count stops at 0 all the same.
        void dropMany(uint32_t instruction, uint32_t uses) {
            uint32_t& left = users[instruction];
            if (left == 0) return;
            if (left > uses) {
                left -= uses;
            } else {
                left = 0;
                if (heads[instruction] != 0xFFFFFFFFu) queue[count++] = instruction;
            }
        }
    };
    UseDrops useDrops() { return {userCounts_.data(), heads_.data(), unused_.data(), 0}; }
    // Removes the first `queued` instructions of the queue and what they leave unused.
    void release(uint32_t queued);
    // Takes one use from an instruction and releases what that leaves unused.
    void dropUse(uint32_t instruction);
    bool repairPhi(uint32_t phiInstruction);
    void compact(bool optimize);

    Resolution state(uint32_t id) const { return Resolution(states_[id]); }
    Value resolved(uint32_t id) const { return {state(id), values_[id]}; }
    void setResolution(uint32_t id, Value v) {
        states_[id] = uint8_t(v.state);
        values_[id] = v.value;
    }
    bool present(uint32_t instruction) const { return heads_[instruction] != 0xFFFFFFFFu; }
    uint32_t firstWord(uint32_t instruction) const { return module_->firstWords[instruction]; }
    uint32_t wordCount(uint32_t instruction) const { return heads_[instruction] >> 16; }
    uint32_t opcode(uint32_t instruction) const { return heads_[instruction] & opcodeMask; }
    void setHead(uint32_t instruction, uint32_t head);
    void markChanged(uint32_t instruction) { changedSegments_[module_->blockPlaces[instruction].segment] = segmentChanged; }
    uint32_t word(uint32_t instruction, uint32_t offset) const { return (*words_)[firstWord(instruction) + offset]; }
    void deleteInstruction(uint32_t instruction);
    // Calls f with each instruction named by the id operands, or by the labels, of an instruction.
    template <typename F>
    void forEachOperand(uint32_t instruction, F&& f) const;
    template <typename F>
    void forEachLabel(uint32_t instruction, F&& f) const;
    uint32_t blockTerminatorFrom(uint32_t instruction) const;

    const SpirvOpcodeFacts& facts(uint32_t opcode) const { return factsTable_[opcode < 512 ? opcode : 512]; }

    const SpirvOpcodeFacts* factsTable_ = spirvOpcodeFactsTable();
    const SpirvModule* module_ = nullptr;
    std::vector<uint32_t>* words_ = nullptr;
    std::vector<uint32_t> predecessorCounts_;
    std::vector<uint32_t> userCounts_;
    // Per result id: what the run found it to be, and its value where that is a constant.
    std::vector<uint8_t> states_;
    std::vector<uint32_t> values_;
    // The first word of every instruction, kept beside the words: the many opcode and presence
    // checks of a run then read one dense table instead of words scattered over the module.
    // Accepted opcodes lie below 512, so bit 15 is free to mark the instructions whose words this
    // run changed: their operands are read from the words, those of all others from the module's
    // links.
    std::vector<uint32_t> heads_;
    static constexpr uint32_t rewrittenFlag = 0x8000u;
    static constexpr uint32_t opcodeMask = 0x7FFFu;
    // Labels waiting for a removed block's walk, and instructions that lost their last use
    // waiting to be removed; both sized once per module, so pushing needs no check.
    std::vector<uint32_t> labelStack_;
    std::vector<uint32_t> unused_;
    // Per segment of the module, whether this run removed or rewrote an instruction in it: a block
    // in a segment still whole is removed as one range of instructions and links, and compaction
    // copies a whole segment at once and passes over a removed one.
    static constexpr uint8_t segmentWhole = 0, segmentChanged = 1, segmentRemoved = 2;
    std::vector<uint8_t> changedSegments_;
    // Counts the changes that can alter what repairing a phi finds: a block removed, a branch or
    // switch folded, a label, terminator or phi parent removed. Per phi, in module order, the
    // count when it was last repaired.
    uint32_t blockChanges_ = 1;
    std::vector<uint32_t> phiRepairs_;
};

} // namespace Tessera

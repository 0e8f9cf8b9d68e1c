#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "Transmute/detail/decode.hpp"
#include "byte_io/bit_field.hpp"

namespace Transmute {

// InstrId (detail/decode.hpp) has one identifier per mnemonic the decoder can produce,
// including each c.cond.fmt and the pseudo-instruction forms; the operation tables and the
// translation key on it.

std::string_view mnemonic(InstrId id);

// Process-wide: whether beqz, bnez, move, not and bal are produced in place of beq, bne, or,
// nor and bgezal. On until switched off. b (beq zero,zero), negu (subu rd,zero,rt) and nop
// are produced either way. Changing it while another thread decodes is a data race; setting the
// value it already has changes nothing and is safe from any thread.
void set_pseudo_forms(bool enabled);
bool pseudo_forms_enabled();

// Set once by the runtime's start-up before any mod code is decoded: the translation and the
// operation tables must see the base instructions behind those pseudo forms.
void init_instruction_decoder();

class Instruction;

// How the words handed to decode_block are stored: in host order, or as read from the code
// binary, whose words are big-endian.
enum class WordOrder : uint8_t { Host, BigEndian };

// Decodes words[i], at address vram + 4 * i, into out[i] for every i, with the same result as
// Instruction(words[i], vram + 4 * i): a function's words at a time, sixty-four words per step where
// the processor has the vector instructions for it (chosen when the program starts). `out` holds
// at least words.size() instructions.
void decode_block(std::span<const uint32_t> words, uint32_t vram, Instruction* out,
                  WordOrder order = WordOrder::Host);

namespace detail {
enum class BlockKernel : uint8_t { Scalar, Vector };
// Whether this processor runs the vector kernel; decode_block uses it when it does.
bool vector_block_kernel_available();
// decode_block with a given kernel, for comparing the two; Vector needs the processor support.
void decode_block_with(BlockKernel kernel, std::span<const uint32_t> words, uint32_t vram, Instruction* out,
                       WordOrder order);
} // namespace detail

class Instruction {
public:
    // `word` in host order (already read big-endian from the code); `vram` its address.
    Instruction(uint32_t word, uint32_t vram) : word_(word), vram_(vram), entry_(detail::decode_entry(word)) {}

    InstrId id() const { return static_cast<InstrId>(static_cast<uint8_t>(entry_)); }
    std::string_view mnemonic() const { return Transmute::mnemonic(id()); }
    uint32_t word() const { return word_; }
    uint32_t vram() const { return vram_; }

    uint32_t rs() const { return vlm::BitField<21, 5>::get(word_); }
    uint32_t rt() const { return vlm::BitField<16, 5>::get(word_); }
    uint32_t rd() const { return vlm::BitField<11, 5>::get(word_); }
    uint32_t sa() const { return vlm::BitField<6, 5>::get(word_); }
    // The float register fields share their bits with the integer ones: fs with rd, ft with rt,
    // fd with sa; the coprocessor-0 and FPU control register numbers are the rd bits as well.
    uint32_t fs() const { return rd(); }
    uint32_t ft() const { return rt(); }
    uint32_t fd() const { return sa(); }
    uint32_t cop0_register() const { return rd(); }
    uint32_t fpu_control_register() const { return rd(); }
    int16_t imm16() const { return vlm::BitField<0, 16, int16_t>::get(word_); }

    bool is_branch() const { return entry_ & detail::kEntryBranch; }
    // Target of a branch or of j/jal; 0 for any other instruction.
    uint32_t target() const {
        // Offsets count from the delay slot, and a jump stays inside the delay slot's 256 MiB region.
        const uint32_t delay_slot = vram_ + 4;
        const uint32_t branch = delay_slot + (static_cast<uint32_t>(static_cast<int32_t>(imm16())) << 2);
        const uint32_t jump = (delay_slot & 0xF0000000u) | (vlm::BitField<0, 26>::get(word_) << 2);
        // The entry's top two bits become the masks directly: a table read here would be a second
        // dependent load per word, and one a vectorised loop would have to gather.
        const uint32_t keep_branch = static_cast<uint32_t>(static_cast<int32_t>(entry_ << 1) >> 31);
        const uint32_t keep_jump = static_cast<uint32_t>(static_cast<int32_t>(entry_) >> 31);
        return (branch & keep_branch) | (jump & keep_jump);
    }
    bool writes_rd() const { return entry_ & detail::kEntryWritesRd; }
    bool writes_rt() const { return entry_ & detail::kEntryWritesRt; }

    // "mnemonic operands"; a non-empty `operand_override` is printed in place of the immediate,
    // memory offset or branch/jump target operand.
    std::string disassemble(std::string_view operand_override = {}) const;

private:
    friend void detail::decode_block_with(detail::BlockKernel, std::span<const uint32_t>, uint32_t, Instruction*,
                                          WordOrder);

    uint32_t word_;
    uint32_t vram_;
    uint32_t entry_; // a decoded entry: identifier and properties
};

} // namespace Transmute

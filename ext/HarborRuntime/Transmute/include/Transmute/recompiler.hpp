#pragma once

#include <cstdint>
#include <ostream>
#include <span>
#include <unordered_set>
#include <vector>

#include "Transmute/context.hpp"
#include "Transmute/generator.hpp"
#include "Transmute/instruction.hpp"

namespace Transmute {

// What the analysis knows about one integer register or one word of the stack frame. All zero
// is the unknown state.
struct RegState {
    uint32_t prev_lui = 0;
    uint32_t prev_addiu = 0;
    uint32_t prev_addu_vram = 0;
    uint8_t prev_addend_reg = 0;
    uint32_t got_offset = 0;
    bool valid_lui = false;
    bool valid_addiu = false;
    bool valid_addend = false;
    bool valid_got = false;
    uint32_t loaded_lw_vram = 0;
    uint32_t loaded_addu_vram = 0;
    uint32_t loaded_address = 0;
    uint8_t loaded_addend_reg = 0;
    bool valid_loaded = false;
    bool valid_got_loaded = false;
};

// Finds the function's jump tables in one forward pass over `instructions` (no branches are
// followed), then sizes and reads them from the context's binary. On true the tables are sorted
// by address with their entries filled; on false a message has been printed.
bool analyze_function(const Context& context, const Function& function, const std::vector<Instruction>& instructions,
                      std::vector<JumpTable>& jump_tables);

// analyze_function's pass and table reading, run whatever the instructions are.
bool find_jump_tables(const Context& context, const Function& function, const std::vector<Instruction>& instructions,
                      std::vector<JumpTable>& jump_tables);

namespace detail {
// By identifier, the rs values that make analysis_needed true, one bit each: the low half for a
// word whose low offset bits are clear, the high half for a negative or unaligned offset.
struct AnalysisMasks {
    uint64_t by_id[256];
};
constexpr AnalysisMasks make_analysis_masks() {
    AnalysisMasks m{};
    // jr through any register but ra, whatever its other bits.
    m.by_id[static_cast<uint8_t>(InstrId::Jr)] = 0x7FFFFFFF7FFFFFFFull;
    // A word access through sp, at a negative or unaligned offset only.
    m.by_id[static_cast<uint8_t>(InstrId::Lw)] = m.by_id[static_cast<uint8_t>(InstrId::Sw)] = 1ull << (32 + 29);
    return m;
}
inline constexpr AnalysisMasks kAnalysisMasks = make_analysis_masks();
} // namespace detail

// Whether the pass can find a table or fail at this instruction: only a jr through a register
// other than ra can end in a table, and only a stack access at a negative or unaligned offset can
// fail. A function with none of them has no tables to find, and most functions are such. Free of
// branches, as a walk over every word wants it: one bit of the identifier's mask, picked by rs
// and by whether the offset's sign bit or either low bit is set.
inline bool analysis_needed(const Instruction& instruction) {
    const uint32_t word = instruction.word();
    const uint32_t bit = ((word >> 21) & 31) | uint32_t((word & 0x8003u) != 0) << 5;
    return (detail::kAnalysisMasks.by_id[static_cast<uint8_t>(instruction.id())] >> bit) & 1;
}

// One step of the pass; false only for a stack access the analysis cannot follow.
bool analyze_instruction(const Instruction& instruction, std::vector<JumpTable>& jump_tables,
                         std::span<RegState, 32> reg_states, std::vector<RegState>& stack_states, bool has_got);

// Per section, the addresses of calls that resolved to a static (unnamed) function.
using StaticFunctions = std::span<std::vector<uint32_t>>;

// Translates one instruction (and, for jumps, its delay slot) into generator operations. The
// two out-flags are cleared on entry and tell the function loop what the delay slot needs.
bool process_instruction(Generator& generator, const Context& context, const Function& function,
                         uint64_t function_index, const std::vector<JumpTable>& jump_tables,
                         const std::unordered_set<uint32_t>& jump_table_loads, uint64_t instruction_index,
                         const std::vector<Instruction>& instructions, std::ostream& output, bool indent,
                         bool in_link_delay_slot, int link_branch_index, uint64_t reloc_index, bool& needs_link_branch,
                         bool& is_branch_likely, bool tag_reference_relocations, StaticFunctions static_functions);

// The body shared by every generator: one function of the context becomes one
// gen_function_start ... gen_function_end sequence. False after a message on standard error, in
// which case the generator has an open function and must not be used further.
bool recompile_function_impl(Generator& generator, const Context& context, uint64_t function_index,
                             std::ostream& output, StaticFunctions static_functions, bool tag_reference_relocations);

} // namespace Transmute

#pragma once

#include <cstdint>
#include <optional>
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

// Whether the pass can find a table or fail at this word (host order): only a jr through a
// register other than ra can end in a table, and only a word access (lw, sw) to the stack at a
// negative or unaligned offset can fail. A function with none of them has no tables to find, and
// most functions are such. Free of branches.
constexpr bool analysis_needed(uint32_t word) {
    const bool table_jump = (word & 0xFC00003Fu) == 0x00000008u && (word & 0x03E00000u) != 0x03E00000u;
    const bool odd_stack_word = (word & 0xDFE00000u) == 0x8FA00000u && (word & 0x8003u) != 0;
    return table_jump | odd_stack_word;
}
inline bool analysis_needed(const Instruction& instruction) { return analysis_needed(instruction.word()); }
// Whether any of the words, big-endian as the code binary stores them, needs the pass: four
// words at a time.
bool analysis_needed_in(std::span<const uint32_t> big_endian_words);

// One step of the pass; false only for a stack access the analysis cannot follow.
bool analyze_instruction(const Instruction& instruction, std::vector<JumpTable>& jump_tables,
                         std::span<RegState, 32> reg_states, std::vector<RegState>& stack_states, bool has_got);

// Where a routine of unknown size that starts at `vram` ends: after the delay slot of the first
// jump that cannot fall through (jr, j, b) when no branch, jump or jump-table case seen so far
// lies past it, and a j or b does not go forward. None when no such jump comes before `limit`:
// zeros, data, or code running on into what follows, none of which is a routine on its own.
// `code` holds the words (big-endian) from `code_vram` up to at least `limit`, and may go on past
// it: jump tables are read from all of it, the code only up to `limit`.
std::optional<uint32_t> find_routine_end(std::span<const uint8_t> code, uint32_t code_vram, uint32_t vram,
                                         uint32_t limit);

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

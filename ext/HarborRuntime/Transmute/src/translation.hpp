#pragma once

// State shared by the instruction cases and the control-flow cases of one instruction.

#include <ostream>
#include <string>

#include <fmt/format.h>

#include "Transmute/recompiler.hpp"

namespace Transmute::detail {

struct InstructionState {
    Generator& generator;
    const Context& context;
    const Function& function;
    uint64_t function_index;
    const std::vector<JumpTable>& jump_tables;
    const std::unordered_set<uint32_t>& jump_table_loads;
    uint64_t index;
    const std::vector<Instruction>& instructions;
    std::ostream& output;
    int link_branch_index;
    uint64_t reloc_index;
    bool& needs_link_branch;
    bool tag_reference_relocations;
    StaticFunctions static_functions;

    const Instruction& instruction() const { return instructions[index]; }
    uint32_t vram() const { return instruction().vram(); }
    uint32_t function_end() const { return function.vram + 4 * static_cast<uint32_t>(instructions.size()); }
    bool inside_function(uint32_t target) const {
        return target >= function.vram && uint64_t(target) < uint64_t(function.vram) + 4 * instructions.size();
    }

    // The relocation at this instruction's address, honoured or not.
    bool has_reloc = false;
    uint32_t reloc_raw_symbol_index = 0;
    // Set for an honoured reference relocation of type R_MIPS_26, HI16 or LO16.
    bool has_symbol = false;
    uint32_t symbol_index = 0;
    InstructionFields fields{};

    // A chain of jumps in delay slots fails the function at once, whatever the jump would do
    // with an ordinary delay-slot failure.
    bool fatal = false;

    void print_indent() const {
        if (generator.writes_text)
            output << "    ";
    }
    void new_line() const {
        if (generator.writes_text)
            output << "\n";
    }
};

std::string label_name(uint32_t vram);

// Whether the translation follows a relocation to the section it names (a reference, or a target
// in one of the context's relocatable sections); and that section as the translation names it,
// through the context's remapping.
bool reloc_honoured(const Context& context, const Reloc& r);
uint16_t remapped_section(const Context& context, uint16_t section);

// The control-flow half: j, b, jal, jr, jalr and the taken side of conditional branches.
bool process_jump(InstructionState& s);
bool process_branch_taken_side(InstructionState& s, const BranchOperation& op, uint32_t target);
bool is_control_transfer(const Instruction& instruction);

// The generator's one-step form of an instruction (Generator::gen_instructions), where nothing
// about the instruction asks for the operations' translation. True when it was used.
bool translate_by_template(Generator& generator, const Context& context, const Function& function,
                           const std::unordered_set<uint32_t>& jump_table_loads, uint64_t reloc_index,
                           const std::vector<Instruction>& instructions, uint64_t index);

} // namespace Transmute::detail

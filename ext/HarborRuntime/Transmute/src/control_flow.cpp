/*
 * Translates jumps, calls and the taken side of branches into generator calls. process_jump and
 * process_branch_taken_side are the ways in; they choose between a goto, a return, a switch, a
 * call and a tail call by asking where the target lies. On MIPS the instruction after a jump runs
 * before the jump takes effect, so the delay slot is translated first and the transfer printed
 * after it. InstructionState carries the shared flags: needs_link_branch asks for a goto past the
 * call's delay slot, and fatal stops the whole function.
 */
#include <cstdio>

#include "translation.hpp"

namespace Transmute {

// Decides how a call to an address can be bound. An exact match in the asked section wins;
// otherwise a single match in other, non-relocatable sections will do. function_index is written
// just when the result is Found.
FunctionSearchResult Context::find_function_by_vram_section(uint16_t section_index, uint32_t vram,
                                                            uint64_t& function_index) const {
    // Answering Ambiguous sends the call to the run-time lookup in emit_call.
    if (lookup_every_call)
        return FunctionSearchResult::Ambiguous;

    bool inside = false;
    if (section_index < sections.size()) {
        const Section& s = sections[section_index];
        // The end is computed in 64 bits, so a section reaching the top of the address space does
        // not wrap to a small number. The end address itself is outside.
        inside = vram >= s.ram_addr && uint64_t(vram) < uint64_t(s.ram_addr) + s.size;
    }

    // Reused per thread so that a search costs no allocation.
    thread_local std::vector<uint64_t> matches;
    matches.clear();
    std::optional<uint64_t> exact;
    if (auto it = functions_by_vram.find(vram); it != functions_by_vram.end()) {
        for (uint64_t candidate : it->second) {
            if (candidate >= functions.size())
                continue;
            const Function& f = functions[candidate];
            // A function without words is a placeholder, except at the addresses kept for them.
            if (f.words.empty() && (f.vram >> 24) != 0x8F)
                continue;
            // Nothing can beat a match in the asked section, so the search stops and matches from
            // elsewhere no longer count.
            if (f.section_index == section_index) {
                exact = candidate;
                break;
            }
            // A relocatable section can be loaded elsewhere, so its listed address does not
            // identify a target for code in another section.
            if (f.section_index < sections.size() && sections[f.section_index].relocatable)
                continue;
            matches.push_back(candidate);
        }
    }

    if (inside) {
        // The address belongs to this section but no usable function is listed there; emit_call
        // records it as a static function to be named by address. Matches from other sections are
        // ignored here.
        if (!exact)
            return FunctionSearchResult::Static;
        function_index = *exact;
        return FunctionSearchResult::Found;
    }
    if (exact) {
        function_index = *exact;
        return FunctionSearchResult::Found;
    }
    if (matches.empty())
        return FunctionSearchResult::NotFound;
    // Two sections can share one address range, so two candidates at the same address cannot be
    // told apart before run time.
    if (matches.size() > 1)
        return FunctionSearchResult::Ambiguous;
    function_index = matches.front();
    return FunctionSearchResult::Found;
}

namespace detail {
namespace {

// Translates the instruction after the current one, which runs before the jump takes effect.
bool translate_delay_slot(InstructionState& s, bool indent) {
    // The last instruction has no slot to translate, which counts as success. A false result means
    // the slot could not be translated, and s.fatal tells whether the caller must give up at once.
    uint64_t next = s.index + 1;
    if (next >= s.instructions.size())
        return true;
    const Instruction& slot = s.instructions[next];
    // Each link of such a chain would translate the next one again, as deep as the chain is long.
    if (is_control_transfer(slot)) {
        fmt::print(stderr, "Jump or branch in the delay slot at 0x{:08X} in function {}\n", slot.vram(),
                   s.function.name);
        s.fatal = true;
        return false;
    }
    uint64_t reloc_index = s.reloc_index;
    const std::vector<Reloc>& relocs = s.context.sections[s.function.section_index].relocs;
    // The slot needs its own relocation, not the jump's. With a jump at 0x1000 and its relocation
    // also at 0x1000, the address is below 0x1004, so the index moves on by one; a relocation at
    // 0x1004 already belongs to the slot and stays.
    if (reloc_index + 1 < relocs.size() && relocs[reloc_index].address < s.vram() + 4)
        ++reloc_index;
    // The slot's instruction reports its flags into these throwaway variables, so it cannot change
    // the link state of the jump being translated.
    bool scratch_link = false, scratch_likely = false;
    return process_instruction(s.generator, s.context, s.function, s.function_index, s.jump_tables, s.jump_table_loads,
                               next, s.instructions, s.output, indent, false, s.link_branch_index, reloc_index,
                               scratch_link, scratch_likely, s.tag_reference_relocations, s.static_functions);
}

// The delay slot's code has already been printed ahead of the call, so after returning, execution
// must skip the slot's own copy in the normal instruction sequence. The goto leads to the label
// placed after it.
void print_link_branch(InstructionState& s) {
    if (!s.needs_link_branch)
        return;
    s.print_indent();
    s.generator.gen_goto_id(LabelId{LabelId::Kind::AfterCall, uint32_t(s.link_branch_index)});
}

void emit_return(InstructionState& s) {
    s.print_indent();
    s.generator.gen_return(s.context, s.function_index);
}

// Works in two stages: first settle what is being called, with errors returned before any text is
// printed, then print the delay slot, the call and the link goto. A tail call leaves out the goto,
// because its caller prints a return instead.
bool emit_call(InstructionState& s, uint32_t target, bool tail, bool indent) {
    Generator& g = s.generator;
    const Context& ctx = s.context;
    const InstructionFields& f = s.fields;

    // A relocation against the event section triggers an event by its raw symbol index, so no
    // function is looked up.
    if (s.has_reloc && f.reloc_section_index == section_index_event) {
        s.needs_link_branch = !tail;
        if (indent)
            s.print_indent();
        if (!translate_delay_slot(s, false))
            return false;
        s.print_indent();
        g.gen_trigger_event(s.reloc_raw_symbol_index);
        print_link_branch(s);
        return true;
    }

    enum class Kind { Symbol, Lookup, Static, Found } kind;
    uint64_t found_index = 0;
    std::string static_name;
    if (s.has_symbol) {
        // Type 4 is the MIPS 26-bit jump relocation, the kind a jal carries.
        if (f.reloc_type != 4) {
            fmt::print(stderr, "Unsupported reloc type {} on jal instruction in {}\n", f.reloc_type, s.function.name);
            return false;
        }
        if (!ctx.skip_r26_addend_check) {
            uint32_t offset = 0;
            bool exists = false;
            if (f.reloc_section_index == section_index_event) {
                if ((exists = s.symbol_index < ctx.events.size()))
                    offset = ctx.events[s.symbol_index].section_offset;
            } else if (f.reloc_section_index == section_index_import) {
                if ((exists = s.symbol_index < ctx.imports.size()))
                    offset = ctx.imports[s.symbol_index].section_offset;
            } else if ((exists = s.symbol_index < ctx.reference_symbols.size())) {
                offset = ctx.reference_symbols[s.symbol_index].section_offset;
            }
            // The call is printed by symbol name, which can only reach the symbol's start. If the
            // symbol lies at 0x40 and the relocation points to 0x48, there is an addend of 8 and
            // the call is refused.
            if (!exists || offset != f.reloc_target_offset) {
                fmt::print(stderr, "Function {} uses a MIPS_R_26 addend, which is not supported yet\n",
                           s.function.name);
                return false;
            }
        }
        kind = Kind::Symbol;
    } else {
        // A relocation to an ordinary section says where the target lives. Reserved section
        // numbers do not index the section list, so those calls, like ones without a relocation,
        // search the function's own section.
        uint16_t section = s.has_reloc && f.reloc_section_index < section_index_first_reserved
                               ? static_cast<uint16_t>(f.reloc_section_index)
                               : s.function.section_index;
        switch (ctx.find_function_by_vram_section(section, target, found_index)) {
        case FunctionSearchResult::Found:
            kind = Kind::Found;
            break;
        case FunctionSearchResult::Static: {
            uint16_t own = s.function.section_index;
            // The live code handle passes no lists; a call it cannot record is refused.
            if (own >= s.static_functions.size()) {
                fmt::print(stderr, "No list of static functions to record the call to 0x{:08X} in {}\n", target,
                           s.function.name);
                return false;
            }
            // Name and recorded address come from the same pair: section 2 and target 0x80001000
            // give static_2_80001000. Repeated calls append the address again, so the list may
            // hold duplicates.
            static_name = fmt::format("static_{}_{:08X}", own, target);
            s.static_functions[own].push_back(target);
            kind = Kind::Static;
            break;
        }
        case FunctionSearchResult::Ambiguous:
            // With lookup_every_call set, Ambiguous is the normal answer for each call and not
            // worth a message.
            if (!ctx.lookup_every_call) {
                fmt::print(stderr,
                           "[Info] Ambiguous jal target 0x{:08X} in function {}, falling back to function lookup\n",
                           target, s.function.name);
            }
            kind = Kind::Lookup;
            break;
        case FunctionSearchResult::NotFound:
        default:
            fmt::print(stderr, "No function found for jal target: 0x{:08X}\n", target);
            return false;
        }
    }

    // Set before the slot is translated and before print_link_branch reads it.
    s.needs_link_branch = !tail;
    if (indent)
        s.print_indent();
    if (!translate_delay_slot(s, false))
        return false;
    s.print_indent();
    switch (kind) {
    case Kind::Symbol:
        g.gen_call_reference_symbol(ctx, static_cast<uint16_t>(f.reloc_section_index), s.symbol_index,
                                    f.reloc_target_offset);
        break;
    case Kind::Lookup:
        g.gen_call_by_address(target);
        break;
    case Kind::Static:
        g.gen_call_named_function(static_name);
        break;
    case Kind::Found:
        g.gen_call_context_function(ctx, found_index);
        break;
    }
    print_link_branch(s);
    return true;
}

// A jump or branch out of the function to a known function: its call, then our return.
bool emit_tail_call(InstructionState& s, uint32_t target, const char* tag, bool indent) {
    fmt::print(s.context.notes(), "{}Tail call in {} to 0x{:08X}\n", tag, s.function.name, target);
    std::fflush(s.context.notes());
    if (!emit_call(s, target, true, indent))
        return false;
    // The callee stands in for the rest of this function, so when it comes back there is nothing
    // left to run here.
    emit_return(s);
    return true;
}

bool emit_branch(InstructionState& s, uint32_t target) {
    if (!s.inside_function(target)) {
        // Compilers share one routine's tail with another (cross-jumping): where calls are looked
        // up as the game runs, the taken side leaves through the lookup as j and b do.
        if (s.context.functions_by_vram.count(target) || s.context.lookup_every_call)
            return emit_tail_call(s, target, "", true);
        fmt::print(stderr, "[Warn] Function {} is branching outside of the function (to 0x{:08X})\n", s.function.name,
                   target);
    }
    // This copy of the slot is printed inside the branch's block, so it runs on the taken path,
    // just before the goto.
    if (!translate_delay_slot(s, true))
        return false;
    s.print_indent();
    s.print_indent();
    s.generator.gen_goto_id(LabelId{LabelId::Kind::Address, target});
    if (s.needs_link_branch) {
        s.print_indent();
        s.print_indent();
        s.generator.gen_goto_id(LabelId{LabelId::Kind::AfterCall, uint32_t(s.link_branch_index)});
    }
    return true;
}

// The delay slot failed: a j/jr/jalr leaves its own statement out and the function loop then
// fails on the delay-slot instruction itself, unless the failure must stop the function now.
bool dropped_statement(const InstructionState& s) { return !s.fatal; }

// If the slot fails without being fatal, the call is left out but the return is still printed.
bool emit_indirect_tail_call(InstructionState& s, int reg) {
    if (translate_delay_slot(s, false)) {
        s.print_indent();
        s.generator.gen_call_by_register(reg);
        print_link_branch(s);
    } else if (s.fatal) {
        return false;
    }
    emit_return(s);
    return true;
}

bool process_jump_table_delay_slot(InstructionState& s, bool indent) { return translate_delay_slot(s, indent); }

bool process_unconditional(InstructionState& s) {
    uint32_t target = s.instruction().target();
    // A jump to itself would spin forever in the generated code, so it becomes a pause. The test
    // must come before the inside_function one, which would turn it into a goto.
    if (target == s.vram()) {
        s.print_indent();
        s.generator.gen_pause_self();
        return true;
    }
    if (s.inside_function(target)) {
        if (!translate_delay_slot(s, false))
            return dropped_statement(s);
        s.print_indent();
        s.generator.gen_goto_id(LabelId{LabelId::Kind::Address, target});
        print_link_branch(s);
        return true;
    }
    // Code whose neighbours are found at run time leaves by a tail call to whatever is there.
    if (s.context.functions_by_vram.count(target) || s.context.lookup_every_call)
        return emit_tail_call(s, target, "[Info] ", false);
    fmt::print(stderr, "Unhandled branch in {} at 0x{:08X} to 0x{:08X}\n", s.function.name, s.vram(), target);
    return false;
}

// Tries the three meanings of jr in turn: a return through register 31, a switch over a known jump
// table, and otherwise a tail call through the register.
bool process_jr(InstructionState& s) {
    int rs = static_cast<int>(s.fields.rs);
    if (rs == 31) {
        if (!translate_delay_slot(s, false))
            return dropped_statement(s);
        emit_return(s);
        print_link_branch(s);
        return true;
    }
    for (const JumpTable& table : s.jump_tables) {
        // Tables are tied to their jump by address, so several switches in one function stay
        // apart.
        if (table.jr_vram != s.vram())
            continue;
        if (!process_jump_table_delay_slot(s, false))
            return false;
        s.print_indent();
        s.generator.gen_switch_open(s.context, table, rs);
        // Entry k becomes case k, which fits the switch value: the saved byte offset divided by 4.
        // The error default goes last and catches an index past the table.
        for (size_t k = 0; k < table.entries.size(); ++k) {
            s.print_indent();
            s.print_indent();
            s.generator.gen_case(static_cast<int>(k), label_name(table.entries[k]));
        }
        s.print_indent();
        s.print_indent();
        s.generator.gen_switch_error(s.vram(), table.vram);
        s.print_indent();
        s.generator.gen_switch_close();
        return true;
    }
    fmt::print(s.context.notes(), "[Info] Indirect tail call in {}\n", s.function.name);
    std::fflush(s.context.notes());
    return emit_indirect_tail_call(s, rs);
}

bool process_jalr(InstructionState& s) {
    // Register 31 is the usual link register; a call that links elsewhere is refused because the
    // translated code resumes through its own goto, not through a register.
    if (s.fields.rd != 31) {
        fmt::print(stderr, "Invalid return address reg for jalr: f{}\n", s.fields.rd);
        return false;
    }
    s.needs_link_branch = true;
    if (!translate_delay_slot(s, false))
        return dropped_statement(s);
    s.print_indent();
    s.generator.gen_call_by_register(static_cast<int>(s.fields.rs));
    print_link_branch(s);
    return true;
}

} // namespace

// False for other instructions marks them as not handled here. J and B share a path, since both
// name a fixed target and do not link.
bool process_jump(InstructionState& s) {
    switch (s.instruction().id()) {
    case InstrId::J:
    case InstrId::B:
        return process_unconditional(s);
    case InstrId::Jal:
        return emit_call(s, s.instruction().target(), false, false);
    case InstrId::Jr:
        return process_jr(s);
    case InstrId::Jalr:
        return process_jalr(s);
    default:
        return false;
    }
}

// A linking branch is a call that comes back, so it gets a link goto. A plain one becomes a goto,
// or a tail call when it leaves the function for a known or looked-up address.
bool process_branch_taken_side(InstructionState& s, const BranchOperation& op, uint32_t target) {
    if (op.link)
        return emit_call(s, target, false, false);
    return emit_branch(s, target);
}

} // namespace detail
} // namespace Transmute

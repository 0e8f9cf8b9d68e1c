#include <cstdio>
#include <initializer_list>

#include "Transmute/operations.hpp"
#include "translation.hpp"

namespace Transmute {

std::string label_text(LabelId id) {
    switch (id.kind) {
    case LabelId::Kind::AfterCall:
        return fmt::format("after_{}", id.value);
    case LabelId::Kind::SkipLikely:
        return fmt::format("skip_{}", id.value);
    default:
        return fmt::format("L_{:08X}", id.value);
    }
}

namespace detail {

std::string label_name(uint32_t vram) { return label_text(LabelId{LabelId::Kind::Address, vram}); }

bool is_control_transfer(const Instruction& instruction) {
    switch (instruction.id()) {
    case InstrId::J:
    case InstrId::Jal:
    case InstrId::Jr:
    case InstrId::Jalr:
        return true;
    default:
        return instruction.is_branch();
    }
}

bool translate_by_template(Generator& generator, const Context& context, const Function& function,
                           const std::unordered_set<uint32_t>& jump_table_loads, uint64_t reloc_index,
                           const std::vector<Instruction>& instructions, uint64_t index) {
    const Instruction& instruction = instructions[index];
    if (!function.text_insertions.empty())
        return false;
    // A jump-table load and a relocated instruction take their own translation.
    if (!jump_table_loads.empty() && jump_table_loads.count(instruction.vram()))
        return false;
    if (function.section_index < context.sections.size()) {
        const std::vector<Reloc>& relocs = context.sections[function.section_index].relocs;
        if (reloc_index < relocs.size() && relocs[reloc_index].address == instruction.vram())
            return false;
    }
    return generator.gen_instructions(instructions, index, index + 1) == 1;
}

bool reloc_honoured(const Context& context, const Reloc& r) {
    return r.is_reference || (r.target_section != section_index_absolute && r.target_section < context.sections.size() &&
                              context.sections[r.target_section].relocatable);
}

uint16_t remapped_section(const Context& context, uint16_t section) {
    const auto it = context.section_index_remap.find(section);
    return it != context.section_index_remap.end() ? static_cast<uint16_t>(it->second) : section;
}

} // namespace detail

namespace {

using detail::InstructionState;

bool is_float_register_kind(OperandKind kind) { return kind >= OperandKind::FdSingle && kind <= OperandKind::FtBits64; }

bool is_float_value_kind(OperandKind kind) { return kind >= OperandKind::FdSingle && kind <= OperandKind::FtDouble; }

// The register number a float operand kind names.
int float_register(OperandKind kind, const InstructionFields& f) {
    switch (kind) {
    case OperandKind::FdSingle:
    case OperandKind::FdDouble:
    case OperandKind::FdLow32:
    case OperandKind::FdReserved:
    case OperandKind::FdBits64:
        return static_cast<int>(f.fd);
    case OperandKind::FsSingle:
    case OperandKind::FsDouble:
    case OperandKind::FsLow32:
    case OperandKind::FsReserved:
    case OperandKind::FsBits64:
        return static_cast<int>(f.fs);
    default:
        return static_cast<int>(f.ft);
    }
}

void check_fr(Generator& g, OperandKind kind, const InstructionFields& f) {
    if (is_float_register_kind(kind))
        g.gen_check_fr(float_register(kind, f));
}

void check_nan(Generator& g, OperandKind kind, const InstructionFields& f) {
    if (is_float_value_kind(kind))
        g.gen_check_nan(float_register(kind, f), kind >= OperandKind::FdDouble);
}

// The checks a table row asks for, before its operation: float mode for the output and every
// float-register input, NaN for the float-value inputs.
void float_checks(InstructionState& s, bool fr, bool nan, OperandKind output,
                  std::initializer_list<OperandKind> inputs) {
    s.print_indent();
    if (fr) {
        check_fr(s.generator, output, s.fields);
        for (OperandKind input : inputs)
            check_fr(s.generator, input, s.fields);
    }
    if (nan) {
        for (OperandKind input : inputs)
            check_nan(s.generator, input, s.fields);
        s.new_line();
        s.print_indent();
    }
}

bool reference_section_relocatable(const Context& context, uint16_t section) {
    // An index past the list names a host section we know nothing of: a fixed host address.
    return section < context.reference_sections.size() && context.reference_sections[section].relocatable;
}

void compute_relocation(InstructionState& s) {
    InstructionFields& f = s.fields;
    f.reloc_is_reference = false;
    f.reloc_type = 0;
    f.reloc_section_index = 0;
    f.reloc_target_offset = 0;
    if (s.function.section_index >= s.context.sections.size())
        return;
    const std::vector<Reloc>& relocs = s.context.sections[s.function.section_index].relocs;
    if (s.reloc_index >= relocs.size() || relocs[s.reloc_index].address != s.vram())
        return;
    const Reloc& r = relocs[s.reloc_index];
    s.has_reloc = true;
    s.reloc_raw_symbol_index = r.symbol_index;

    if (!detail::reloc_honoured(s.context, r)) {
        f.reloc_section_index = r.target_section;
        return;
    }
    f.reloc_type = r.type;
    f.reloc_target_offset = r.target_section_offset;
    if (r.is_reference && (r.type == 4 || r.type == 5 || r.type == 6)) {
        s.has_symbol = true;
        s.symbol_index = r.symbol_index;
        bool reserved = r.target_section == section_index_event || r.target_section == section_index_import ||
                        r.target_section == section_index_absolute || r.target_section == 0xFFFF;
        if (!reserved && !s.context.treat_reference_sections_as_relocatable &&
            !reference_section_relocatable(s.context, r.target_section) && r.type != 4) {
            f.reloc_type = 0;
            s.has_symbol = false;
        }
    }
    f.reloc_section_index = detail::remapped_section(s.context, r.target_section);
    f.reloc_is_reference = s.has_symbol && s.tag_reference_relocations;
}

std::string comment_text(const Instruction& in) {
    std::string disassembly;
    if (in.is_branch() || in.id() == InstrId::J)
        disassembly = in.disassemble(detail::label_name(in.target()));
    else if (in.id() == InstrId::Jal)
        disassembly = in.disassemble(fmt::format("0x{:08X}", in.target()));
    else
        disassembly = in.disassemble();
    return fmt::format("0x{:08X}: {}", in.vram(), disassembly);
}

// The instructions translated by hand. Returns whether the identifier was one of them; `ok`
// tells whether it translated.
bool process_hand_written(InstructionState& s, InstrId id, bool& ok) {
    Generator& g = s.generator;
    const Instruction& in = s.instruction();
    const InstructionFields& f = s.fields;
    ok = true;
    switch (id) {
    case InstrId::Mult:
    case InstrId::Multu:
    case InstrId::Dmult:
    case InstrId::Dmultu:
    case InstrId::Div:
    case InstrId::Divu:
    case InstrId::Ddiv:
    case InstrId::Ddivu:
        s.print_indent();
        g.gen_muldiv(id, static_cast<int>(f.rs), static_cast<int>(f.rt));
        return true;
    case InstrId::Add:
    case InstrId::Addu:
        for (const JumpTable& table : s.jump_tables) {
            if (table.addu_vram != s.vram())
                continue;
            s.print_indent();
            g.gen_jump_table_addend(table, static_cast<int>(table.addend_reg));
            break;
        }
        return true;
    case InstrId::Syscall:
        s.print_indent();
        g.gen_syscall(s.vram());
        s.print_indent();
        g.gen_return(s.context, s.function_index);
        return true;
    case InstrId::Break:
        s.print_indent();
        g.gen_do_break(s.vram());
        return true;
    case InstrId::Nop:
        s.new_line();
        return true;
    case InstrId::Mfc0:
    case InstrId::Mtc0: {
        bool read = id == InstrId::Mfc0;
        if (in.cop0_register() != 12) {
            fmt::print(stderr, "Unhandled cop0 register in {}: {}\n", read ? "mfc0" : "mtc0", in.cop0_register());
            ok = false;
            return true;
        }
        s.print_indent();
        if (read)
            g.gen_cop0_status_read(static_cast<int>(f.rt));
        else
            g.gen_cop0_status_write(static_cast<int>(f.rt));
        return true;
    }
    case InstrId::Cfc1:
    case InstrId::Ctc1: {
        bool read = id == InstrId::Cfc1;
        if (f.cop1_cs != 31) {
            fmt::print(stderr, "Invalid FP control register for {}: {}\n", read ? "cfc1" : "ctc1", f.cop1_cs);
            ok = false;
            return true;
        }
        s.print_indent();
        if (read)
            g.gen_cop1_cs_read(static_cast<int>(f.rt));
        else
            g.gen_cop1_cs_write(static_cast<int>(f.rt));
        return true;
    }
    case InstrId::J:
    case InstrId::B:
    case InstrId::Jal:
    case InstrId::Jr:
    case InstrId::Jalr:
        ok = detail::process_jump(s);
        return true;
    default:
        return false;
    }
}

// The operation tables; returns whether any held the identifier, `ok` whether it translated.
bool process_tables(InstructionState& s, InstrId id, bool& is_branch_likely, bool& ok) {
    Generator& g = s.generator;
    const InstructionFields& f = s.fields;
    bool found = false;
    ok = true;
    if (const BinaryOperation* row = find_binary_operation(id)) {
        const BinaryOperation& op = *row;
        found = true;
        float_checks(s, op.check_fr, op.check_nan, op.output, {op.operands.operands[0], op.operands.operands[1]});
        g.gen_binary_op(op, f);
    }
    if (const UnaryOperation* row = find_unary_operation(id)) {
        const UnaryOperation& op = *row;
        found = true;
        float_checks(s, op.check_fr, op.check_nan, op.output, {op.input});
        g.gen_unary_op(op, f);
    }
    if (const BranchOperation* row = find_branch_operation(id)) {
        const BranchOperation& op = *row;
        found = true;
        s.print_indent();
        g.gen_branch_open(op, f);
        s.print_indent();
        if (!detail::process_branch_taken_side(s, op, s.instruction().target())) {
            ok = false;
            return true;
        }
        s.print_indent();
        g.gen_branch_close();
        is_branch_likely = op.likely;
    }
    if (const BranchOperation* row = find_trap_operation(id)) {
        found = true;
        s.print_indent();
        g.gen_branch_open(*row, f);
        s.print_indent();
        g.gen_do_break(s.vram());
        s.print_indent();
        g.gen_branch_close();
    }
    if (const StoreOperation* row = find_store_operation(id)) {
        const StoreOperation& op = *row;
        found = true;
        s.print_indent();
        if (op.kind == StoreKind::StoreFloat64)
            check_fr(g, op.value, f);
        g.gen_store_op(op, f);
    }
    return found;
}

} // namespace

bool process_instruction(Generator& generator, const Context& context, const Function& function,
                         uint64_t function_index, const std::vector<JumpTable>& jump_tables,
                         const std::unordered_set<uint32_t>& jump_table_loads, uint64_t instruction_index,
                         const std::vector<Instruction>& instructions, std::ostream& output, bool indent,
                         bool in_link_delay_slot, int link_branch_index, uint64_t reloc_index, bool& needs_link_branch,
                         bool& is_branch_likely, bool tag_reference_relocations, StaticFunctions static_functions) {
    needs_link_branch = false;
    is_branch_likely = false;
    if (detail::translate_by_template(generator, context, function, jump_table_loads, reloc_index, instructions,
                                      instruction_index)) {
        if (in_link_delay_slot)
            generator.gen_label_id(LabelId{LabelId::Kind::AfterCall, uint32_t(link_branch_index)});
        return true;
    }
    InstructionState s{generator,
                       context,
                       function,
                       function_index,
                       jump_tables,
                       jump_table_loads,
                       instruction_index,
                       instructions,
                       output,
                       link_branch_index,
                       reloc_index,
                       needs_link_branch,
                       tag_reference_relocations,
                       static_functions};
    const Instruction& in = s.instruction();

    if (auto it = function.text_insertions.find(static_cast<int32_t>(instruction_index));
        it != function.text_insertions.end()) {
        output << fmt::format("    {}\n", it->second);
        if (indent)
            s.print_indent();
    }
    s.print_indent();
    if (generator.writes_text)
        generator.gen_comment(comment_text(in));

    // A jump-table load yields the entry's address; the dispatch at the jr works from it.
    InstrId id = jump_table_loads.count(in.vram()) ? InstrId::Addiu : in.id();

    InstructionFields& f = s.fields;
    f.rd = in.rd();
    f.rs = in.rs();
    f.rt = in.rt();
    f.sa = in.sa();
    f.fd = in.fd();
    f.fs = in.fs();
    f.ft = in.ft();
    f.cop1_cs = in.fpu_control_register();
    f.imm16 = in.imm16();
    compute_relocation(s);

    if (indent)
        s.print_indent();

    bool hand_ok = true, table_ok = true;
    bool hand_written = process_hand_written(s, id, hand_ok);
    if (!hand_ok)
        return false;
    bool in_table = process_tables(s, id, is_branch_likely, table_ok);
    if (!table_ok)
        return false;
    if (!hand_written && !in_table) {
        fmt::print(stderr, "Unhandled instruction: {}\n", in.mnemonic());
        return false;
    }

    if (in_link_delay_slot) {
        s.print_indent();
        generator.gen_label_id(LabelId{LabelId::Kind::AfterCall, uint32_t(link_branch_index)});
    }
    return true;
}

} // namespace Transmute

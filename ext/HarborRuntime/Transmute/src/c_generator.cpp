/*
 * Prints C source for MIPS instructions already sorted into operation kinds, writing it to one
 * output stream. Appenders in the unnamed namespace turn a register, relocation, operand or
 * expression into text, and the gen_ methods wrap that text in statements. The printed code leans
 * on names around it: rdram, ctx, macros such as MEM_W, and the locals hi, lo, result and c1cs
 * that gen_function_start declares. Calls must follow the order of the wanted source, since an
 * open method leaves a brace for its close method, and a switch reads a variable printed earlier
 * by gen_jump_table_addend.
 */
#include "Transmute/c_generator.hpp"

#include <iterator>
#include <stdexcept>

#include <fmt/format.h>
#include <fmt/ostream.h>

namespace Transmute {

// Indexed by the numeric value of BinaryKind, so the rows must keep the order of that enum. The
// first text is a function or macro name, the second an infix operator. With both set the operator
// goes inside the call: {"S32", "<<"} prints S32(a << b), and {"~", "|"} prints ~(a | b). The last
// two rows have neither and are told apart by kind in append_binary_expression.
const std::array<std::pair<std::string_view, std::string_view>, 47> binary_op_text = {{
    {"ADD32", ""},  {"SUB32", ""},  {"", "+"},      {"", "-"},                                     // integer add/sub
    {"", "+"},      {"", "+"},      {"", "-"},      {"", "-"},                                     // float add/sub
    {"MUL_S", ""},  {"MUL_D", ""},  {"DIV_S", ""},  {"DIV_D", ""},                                 // float mul/div
    {"", "&"},      {"", "|"},      {"~", "|"},     {"", "^"},                                     // logic
    {"S32", "<<"},  {"", "<<"},     {"S32", ">>"},  {"", ">>"},     {"S32", ">>"},  {"", ">>"},    // shifts
    {"", "=="},     {"", "!="},     {"", "<"},      {"", "<="},     {"", ">"},      {"", ">="},    // integer compares
    {"", "=="},     {"", "<"},      {"", "<="},     {"", "=="},     {"", "<"},      {"", "<="},    // float compares
    {"LD", ""},     {"MEM_W", ""},  {"MEM_WU", ""}, {"MEM_H", ""},  {"MEM_HU", ""}, {"MEM_B", ""}, // loads
    {"MEM_BU", ""}, {"do_ldl", ""}, {"do_ldr", ""}, {"do_lwl", ""}, {"do_lwr", ""}, {"", ""},
    {"", ""}, // True, False
}};

namespace {

using Out = std::back_insert_iterator<std::string>;

// Register 0 reads as zero on MIPS, so it prints as the constant 0 while register 4 prints as
// ctx->r4. The constant cannot stand left of an assignment, which is why code that writes a
// register tests for 0 first.
void append_reg(std::string& s, uint32_t reg) {
    if (reg == 0)
        s += '0';
    else
        fmt::format_to(Out(s), "ctx->r{}", reg);
}

// Where a transform's text goes around the operand.
struct Wrap {
    // Both views point at string literals, so a Wrap may be copied and kept without owning
    // anything.
    std::string_view before, after;
};

// Gives the text to put on both sides of an operand. Each pair must balance its own brackets,
// because append_operand adds none.
Wrap transform_wrap(UnaryKind kind) {
    using U = UnaryKind;
    switch (kind) {
    case U::None:
    // ToU64 shares the empty wrap with None, so the operand's text stands as it is.
    case U::ToU64:
        return {"", ""};
    case U::ToS32:
        return {"S32(", ")"};
    case U::ToU32:
        return {"U32(", ")"};
    case U::ToS64:
        return {"SIGNED(", ")"};
    // The shift sits inside the S32 bracket: an immediate printed as 0X8001 becomes S32(0X8001 <<
    // 16), so the cast applies to the shifted value.
    case U::LoadUpper:
        return {"S32(", " << 16)"};
    // MIPS takes a variable shift count from the low 5 bits of the register, or 6 bits for 64-bit
    // shifts. The printed mask does the same and keeps the C shift in range: a count of 33 becomes
    // 1 under Mask5.
    case U::Mask5:
        return {"(", " & 31)"};
    case U::Mask6:
        return {"(", " & 63)"};
    // A prefix cast with nothing to close; it binds to the whole operand after it, as -> binds
    // tighter than a cast in C.
    case U::ToInt32:
        return {"(int32_t)", ""};
    case U::NegFloat:
    case U::NegDouble:
        return {"-", ""};
    case U::AbsFloat:
        return {"fabsf(", ")"};
    case U::AbsDouble:
        return {"fabs(", ")"};
    case U::SqrtFloat:
        return {"sqrtf(", ")"};
    case U::SqrtDouble:
        return {"sqrt(", ")"};
    case U::CvtSW:
        return {"CVT_S_W(", ")"};
    case U::CvtWS:
        return {"CVT_W_S(", ")"};
    case U::CvtDW:
        return {"CVT_D_W(", ")"};
    case U::CvtWD:
        return {"CVT_W_D(", ")"};
    case U::CvtDS:
        return {"CVT_D_S(", ")"};
    case U::CvtSD:
        return {"CVT_S_D(", ")"};
    case U::CvtDL:
        return {"CVT_D_L(", ")"};
    case U::CvtLD:
        return {"CVT_L_D(", ")"};
    case U::CvtSL:
        return {"CVT_S_L(", ")"};
    case U::CvtLS:
        return {"CVT_L_S(", ")"};
    case U::TruncWS:
        return {"TRUNC_W_S(", ")"};
    case U::TruncWD:
        return {"TRUNC_W_D(", ")"};
    case U::TruncLS:
        return {"TRUNC_L_S(", ")"};
    case U::TruncLD:
        return {"TRUNC_L_D(", ")"};
    case U::RoundWS:
        return {"lroundf(", ")"};
    case U::RoundWD:
        return {"lround(", ")"};
    case U::RoundLS:
        return {"llroundf(", ")"};
    case U::RoundLD:
        return {"llround(", ")"};
    // The ceil and floor wraps open two brackets, the integer cast and the math call, so their
    // second half closes two.
    case U::CeilWS:
        return {"S32(ceilf(", "))"};
    case U::CeilWD:
        return {"S32(ceil(", "))"};
    case U::CeilLS:
        return {"S64(ceilf(", "))"};
    case U::CeilLD:
        return {"S64(ceil(", "))"};
    case U::FloorWS:
        return {"S32(floorf(", "))"};
    case U::FloorWD:
        return {"S32(floor(", "))"};
    case U::FloorLS:
        return {"S64(floorf(", "))"};
    case U::FloorLD:
        return {"S64(floor(", "))"};
    }
    // Reached for a value that none of the cases lists; the operand is then printed unchanged.
    return {"", ""};
}

// Prints a relocated 16-bit half as a macro call in place of a number. Type 5 with section 3,
// offset 0x1234 and no reference flag gives RELOC_HI16(3, 0X1234); the reference flag puts REF_ in
// front. These are the MIPS high and low half relocations, and another type throws rather than
// printing a wrong constant.
void append_relocation(std::string& s, const InstructionFields& f) {
    const char* macro;
    if (f.reloc_type == 5)
        macro = "RELOC_HI16";
    else if (f.reloc_type == 6)
        macro = "RELOC_LO16";
    else
        throw std::runtime_error(fmt::format("Unexpected reloc type {}\n", f.reloc_type));
    fmt::format_to(Out(s), "{}{}({}, {:#X})", f.reloc_is_reference ? "REF_" : "", macro, f.reloc_section_index,
                   f.reloc_target_offset);
}

// Appends to s without clearing it, so callers can build a longer text or must clear a reused
// string themselves. The transform's text goes around whatever the operand kind prints.
void append_operand(std::string& s, OperandKind kind, UnaryKind transform, const InstructionFields& f) {
    using K = OperandKind;
    Wrap wrap = transform_wrap(transform);
    s += wrap.before;
    switch (kind) {
    case K::Rd:
        append_reg(s, f.rd);
        break;
    case K::Rs:
        append_reg(s, f.rs);
        break;
    case K::Rt:
        append_reg(s, f.rt);
        break;
    case K::FdSingle:
        fmt::format_to(Out(s), "ctx->f{}.fl", f.fd);
        break;
    case K::FsSingle:
        fmt::format_to(Out(s), "ctx->f{}.fl", f.fs);
        break;
    case K::FtSingle:
        fmt::format_to(Out(s), "ctx->f{}.fl", f.ft);
        break;
    case K::FdDouble:
        fmt::format_to(Out(s), "ctx->f{}.d", f.fd);
        break;
    case K::FsDouble:
        fmt::format_to(Out(s), "ctx->f{}.d", f.fs);
        break;
    case K::FtDouble:
        fmt::format_to(Out(s), "ctx->f{}.d", f.ft);
        break;
    case K::FdLow32:
    case K::FsLow32:
    case K::FtLow32: {
        uint32_t n = kind == K::FdLow32 ? f.fd : kind == K::FsLow32 ? f.fs : f.ft;
        // Odd registers go through the f_odd array and even ones through their own union member.
        // Register 5 prints ctx->f_odd[(5 - 1) * 2], leaving the arithmetic to the C compiler;
        // register 4 prints ctx->f4.u32l.
        if (n & 1)
            fmt::format_to(Out(s), "ctx->f_odd[({} - 1) * 2]", n);
        else
            fmt::format_to(Out(s), "ctx->f{}.u32l", n);
        break;
    }
    case K::FdBits64:
        fmt::format_to(Out(s), "ctx->f{}.u64", f.fd);
        break;
    case K::FsBits64:
        fmt::format_to(Out(s), "ctx->f{}.u64", f.fs);
        break;
    case K::FtBits64:
        fmt::format_to(Out(s), "ctx->f{}.u64", f.ft);
        break;
    case K::ImmUnsigned16:
        // A relocated immediate has no final value yet, so the macro call takes the place of the
        // number. Otherwise the cast to 16 bits drops any sign: an imm16 of -1 prints as 0XFFFF.
        if (f.reloc_type)
            append_relocation(s, f);
        else
            fmt::format_to(Out(s), "{:#X}", static_cast<uint16_t>(f.imm16));
        break;
    case K::ImmSigned16:
        if (f.reloc_type) {
            // The cast makes the relocated half sign-extend like a plain signed immediate does.
            s += "(int16_t)";
            append_relocation(s, f);
        } else {
            // Printed through a signed type, so an imm16 of -1 comes out as -0X1, not as 0XFFFF.
            fmt::format_to(Out(s), "{:#X}", int32_t(f.imm16));
        }
        break;
    case K::ShiftAmount:
        fmt::format_to(Out(s), "{}", f.sa);
        break;
    case K::ShiftAmountPlus32:
        // The brackets keep the sum whole next to a shift operator: an amount of 3 prints (3 +
        // 32).
        fmt::format_to(Out(s), "({} + 32)", f.sa);
        break;
    case K::Cop1Condition:
        s += "c1cs";
        break;
    case K::Hi:
        s += "hi";
        break;
    case K::Lo:
        s += "lo";
        break;
    case K::Zero:
        s += "0";
        break;
    case K::FdReserved:
    case K::FsReserved:
    case K::FtReserved:
        break;
    }
    s += wrap.after;
}

// Floating-point kinds are left out on purpose of the zero rules below, since f0 is an ordinary
// register that can be written.
bool is_integer_register(OperandKind kind) {
    return kind == OperandKind::Rd || kind == OperandKind::Rs || kind == OperandKind::Rt;
}

// Falls through to rt for every kind other than Rd and Rs, so the answer means something only
// after is_integer_register has returned true.
uint32_t register_number(OperandKind kind, const InstructionFields& f) {
    return kind == OperandKind::Rd ? f.rd : kind == OperandKind::Rs ? f.rs : f.rt;
}

// The second operand reads as zero: the constant, or register 0, untransformed.
bool second_is_zero(const OperandPair& operands, const InstructionFields& f) {
    // A transformed operand is not treated as zero even if it would work out to zero; the
    // comparison is then printed in full.
    if (operands.transforms[1] != UnaryKind::None)
        return false;
    OperandKind kind = operands.operands[1];
    return kind == OperandKind::Zero || (is_integer_register(kind) && register_number(kind, f) == 0);
}

// Integer registers numbered 0 take no writes.
bool writes_zero_register(OperandKind output, const InstructionFields& f) {
    // Without this test the generators would print an assignment to the constant 0, which does not
    // compile.
    return is_integer_register(output) && register_number(output, f) == 0;
}

// Picks the shape of the expression. The special kinds must be tested before the table-driven
// shapes, because their rows have text too and would match the general branches. The output text
// matters just for the unaligned loads.
void append_binary_expression(std::string& s, BinaryKind kind, const OperandPair& operands, const InstructionFields& f,
                              std::string_view output_text) {
    // Scratch per thread: printing an operation does not allocate once they have grown.
    thread_local std::string a, b;
    a.clear();
    b.clear();
    append_operand(a, operands.operands[0], operands.transforms[0], f);
    append_operand(b, operands.operands[1], operands.transforms[1], f);
    auto [func, infix] = binary_op_text[static_cast<size_t>(kind)];
    bool zero = second_is_zero(operands, f);
    using B = BinaryKind;
    if (kind == B::Equal && zero) {
        // Comparing with zero shortens to a negation: register 4 against register 0 prints
        // !ctx->r4.
        fmt::format_to(Out(s), "!{}", a);
    } else if (kind == B::NotEqual && zero) {
        // As a condition the value itself already means "not zero", so no operator is printed.
        s += a;
    } else if (kind == B::Less && !zero && operands.operands[0] != OperandKind::FsSingle &&
               operands.operands[0] != OperandKind::FsDouble) {
        // Gives 1 or 0 in so many words, for example ctx->r4 < ctx->r5 ? 1 : 0. A comparison with
        // zero takes the plain infix form further down.
        fmt::format_to(Out(s), "{} {} {} ? 1 : 0", a, infix, b);
    } else if (kind >= B::Load64Left && kind <= B::Load32Right) {
        // The range test needs the four unaligned loads to stay next to each other in BinaryKind.
        // Such a load replaces part of the register, so the helper also gets the output's present
        // value to merge into.
        fmt::format_to(Out(s), "{}(rdram, {}, {}, {})", func, output_text, a, b);
    } else if (!func.empty() && !infix.empty()) {
        fmt::format_to(Out(s), "{}({} {} {})", func, a, infix, b);
    } else if (!func.empty()) {
        fmt::format_to(Out(s), "{}({}, {})", func, a, b);
    } else if (!infix.empty()) {
        fmt::format_to(Out(s), "{} {} {}", a, infix, b);
    } else {
        // Both texts are empty here, as in the rows for True and False, so the constant is chosen
        // by kind.
        s += kind == B::True ? "1" : "0";
    }
}

std::string reg_text(int reg) {
    std::string s;
    append_reg(s, static_cast<uint32_t>(reg));
    return s;
}

} // namespace

std::string operand_text(OperandKind kind, UnaryKind transform, const InstructionFields& fields) {
    std::string s;
    append_operand(s, kind, transform, fields);
    return s;
}

std::string relocation_text(const InstructionFields& fields) {
    std::string s;
    append_relocation(s, fields);
    return s;
}

// Pass the destination's text for an unaligned load; for other kinds output_text is not read and
// may be empty.
std::string binary_expression_text(BinaryKind kind, const OperandPair& operands, const InstructionFields& fields,
                                   std::string_view output_text) {
    std::string s;
    append_binary_expression(s, kind, operands, fields, output_text);
    return s;
}

// An operation whose output is register 0 prints nothing at all, so a load into it leaves no
// memory access in the C source.
void CGenerator::gen_binary_op(const BinaryOperation& op, const InstructionFields& f) {
    if (writes_zero_register(op.output, f))
        return;
    thread_local std::string output, value;
    output.clear();
    value.clear();
    // The output is printed first because an unaligned load repeats it inside the value, as in
    // ctx->r2 = do_lwl(rdram, ctx->r2, ...). These strings are separate from the scratch pair in
    // append_binary_expression, so the nested call cannot overwrite them.
    append_operand(output, op.output, UnaryKind::None, f);
    append_binary_expression(value, op.kind, op.operands, f, output);
    fmt::print(output_, "{} = {};\n", output, value);
}

void CGenerator::gen_unary_op(const UnaryOperation& op, const InstructionFields& f) {
    if (writes_zero_register(op.output, f))
        return;
    thread_local std::string output, value;
    output.clear();
    value.clear();
    append_operand(output, op.output, UnaryKind::None, f);
    append_operand(value, op.input, op.kind, f);
    fmt::print(output_, "{} = {};\n", output, value);
}

// The address is the same for every kind: Rs as base plus the signed immediate. No register 0
// check is needed, because a stored register 0 prints as the value 0, which is valid C.
void CGenerator::gen_store_op(const StoreOperation& op, const InstructionFields& f) {
    thread_local std::string base, offset, value;
    base.clear();
    offset.clear();
    value.clear();
    append_operand(base, OperandKind::Rs, UnaryKind::None, f);
    append_operand(offset, OperandKind::ImmSigned16, UnaryKind::None, f);
    append_operand(value, op.value, UnaryKind::None, f);
    using S = StoreKind;
    switch (op.kind) {
    case S::Store64:
    case S::StoreFloat64:
        // Here the value comes first, then offset and base; the narrower stores assign through a
        // MEM_ macro, and the unaligned ones call a helper that needs rdram.
        fmt::print(output_, "SD({}, {}, {});\n", value, offset, base);
        return;
    case S::Store32:
    case S::StoreFloat32:
        fmt::print(output_, "MEM_W({}, {}) = {};\n", offset, base, value);
        return;
    case S::Store16:
        fmt::print(output_, "MEM_H({}, {}) = {};\n", offset, base, value);
        return;
    case S::Store8:
        fmt::print(output_, "MEM_B({}, {}) = {};\n", offset, base, value);
        return;
    case S::Store64Left:
        fmt::print(output_, "do_sdl(rdram, {}, {}, {});\n", offset, base, value);
        return;
    case S::Store64Right:
        fmt::print(output_, "do_sdr(rdram, {}, {}, {});\n", offset, base, value);
        return;
    case S::Store32Left:
        fmt::print(output_, "do_swl(rdram, {}, {}, {});\n", offset, base, value);
        return;
    case S::Store32Right:
        fmt::print(output_, "do_swr(rdram, {}, {}, {});\n", offset, base, value);
        return;
    }
    // Every listed kind returns, so arriving here means an unknown one; throwing beats silently
    // losing a store.
    throw std::runtime_error("Unhandled store op");
}

// Declares the locals that later statements name: gen_muldiv writes hi, lo and result, and the Hi,
// Lo and Cop1Condition operands print hi, lo and c1cs. They start at 0 on each entry and do not
// outlive the call. The brace stays open until gen_function_end.
void CGenerator::gen_function_start(const std::string& function_name, uint64_t) {
    fmt::print(output_,
               "RECOMP_FUNC void {}(uint8_t* rdram, recomp_context* ctx) {{\n"
               "    uint64_t hi = 0, lo = 0, result = 0;\n"
               "    int c1cs = 0;\n",
               function_name);
}

// The leading semicolon is an empty statement. A label may be the last thing printed, and before
// C23 a label must be followed by a statement.
void CGenerator::gen_function_end() { output_ << ";}\n"; }

void CGenerator::gen_call_by_address(uint32_t target_vram) {
    fmt::print(output_, "LOOKUP_FUNC(0x{:08X})(rdram, ctx);\n", target_vram);
}

void CGenerator::gen_call_by_register(int reg) { fmt::print(output_, "LOOKUP_FUNC({})(rdram, ctx);\n", reg_text(reg)); }

// The section index chooses the list and symbol_index counts within that list, so the same number
// names different symbols for events, imports and reference symbols. An index out of range throws
// from at().
void CGenerator::gen_call_reference_symbol(const Context& context, uint16_t section_index, uint64_t symbol_index,
                                           uint32_t) {
    const std::string& name = section_index == section_index_event    ? context.events.at(symbol_index).name
                              : section_index == section_index_import ? context.imports.at(symbol_index).name
                                                                      : context.reference_symbols.at(symbol_index).name;
    fmt::print(output_, "{}(rdram, ctx);\n", name);
}

void CGenerator::gen_call_context_function(const Context& context, uint64_t function_index) {
    fmt::print(output_, "{}(rdram, ctx);\n", context.functions.at(function_index).name);
}

void CGenerator::gen_call_named_function(const std::string& name) { fmt::print(output_, "{}(rdram, ctx);\n", name); }

void CGenerator::gen_goto(const std::string& label_name) { fmt::print(output_, "    goto {};\n", label_name); }

void CGenerator::gen_label(const std::string& label_name) { fmt::print(output_, "{}:\n", label_name); }

// Saves the register in a variable named after the jump's address, such as jr_addend_80001230,
// because the register may be overwritten before the switch. It must be printed ahead of
// gen_switch_open for the same table and in a scope the switch can see.
void CGenerator::gen_jump_table_addend(const JumpTable& jump_table, int reg) {
    fmt::print(output_, "gpr jr_addend_{:08X} = {};\n", jump_table.jr_vram, reg_text(reg));
}

// Opens a block that gen_branch_close must end; what is printed between them runs when the branch
// is taken.
void CGenerator::gen_branch_open(const BranchOperation& op, const InstructionFields& f) {
    thread_local std::string condition;
    condition.clear();
    append_binary_expression(condition, op.comparison, op.operands, f, "");
    fmt::print(output_, "if ({}) {{\n", condition);
}

void CGenerator::gen_branch_close() { output_ << "}\n"; }

// Table entries are 4 bytes wide, so the shift turns the saved byte offset into an entry number:
// 12 >> 2 selects case 3.
void CGenerator::gen_switch_open(const Context&, const JumpTable& jump_table, int) {
    fmt::print(output_, "switch (jr_addend_{:08X} >> 2) {{\n", jump_table.jr_vram);
}

void CGenerator::gen_case(int case_index, const std::string& label_name) {
    fmt::print(output_, "case {}: goto {}; break;\n", case_index, label_name);
}

void CGenerator::gen_switch_error(uint32_t instr_vram, uint32_t jtbl_vram) {
    fmt::print(output_, "default: switch_error(__func__, 0x{:08X}, 0x{:08X});\n", instr_vram, jtbl_vram);
}

void CGenerator::gen_switch_close() { output_ << "}\n"; }

void CGenerator::gen_return(const Context& context, uint64_t) {
    if (context.emit_trace)
        output_ << "TRACE_RETURN()\n    ";
    output_ << "return;\n";
}

// Ends with the next line's indentation, so the checked instruction's statement can follow
// directly.
void CGenerator::gen_check_fr(int fpr) { fmt::print(output_, "CHECK_FR(ctx, {});\n    ", fpr); }

void CGenerator::gen_check_nan(int fpr, bool is_double) {
    fmt::print(output_, "NAN_CHECK(ctx->f{}.{}); ", fpr, is_double ? "d" : "fl");
}

// Reading into register 0 has no effect and would print an assignment to 0. The matching write
// needs no such test, as 0 is a fine argument.
void CGenerator::gen_cop0_status_read(int reg) {
    if (reg == 0)
        return;
    fmt::print(output_, "{} = cop0_status_read(ctx);\n", reg_text(reg));
}

void CGenerator::gen_cop0_status_write(int reg) { fmt::print(output_, "cop0_status_write(ctx, {});", reg_text(reg)); }

void CGenerator::gen_cop1_cs_read(int reg) {
    if (reg == 0)
        return;
    fmt::print(output_, "{} = get_cop1_cs();\n", reg_text(reg));
}

void CGenerator::gen_cop1_cs_write(int reg) { fmt::print(output_, "set_cop1_cs({});\n", reg_text(reg)); }

// Leaves both results in the generated locals hi and lo. The register operands are printed as they
// stand, so each case adds the casts that fix width and sign.
void CGenerator::gen_muldiv(InstrId instruction_id, int reg1, int reg2) {
    std::string a = reg_text(reg1), b = reg_text(reg2);
    switch (instruction_id) {
    case InstrId::Div:
        // Dividing in 64 bits avoids the overflow of -2147483648 / -1: the quotient 2147483648
        // fits, and S32 then cuts it to the 32-bit pattern. The quotient goes to lo and the
        // remainder to hi, so 7 and 2 give 3 and 1.
        fmt::print(output_, "lo = S32(S64(S32({0})) / S64(S32({1}))); hi = S32(S64(S32({0})) % S64(S32({1})));\n", a,
                   b);
        break;
    case InstrId::Divu:
        fmt::print(output_, "lo = S32(U32({0}) / U32({1})); hi = S32(U32({0}) % U32({1}));\n", a, b);
        break;
    case InstrId::Ddiv:
        fmt::print(output_, "DDIV(S64({}), S64({}), &lo, &hi);\n", a, b);
        break;
    case InstrId::Ddivu:
        fmt::print(output_, "DDIVU(U64({}), U64({}), &lo, &hi);\n", a, b);
        break;
    case InstrId::Mult:
        // The full product goes through result before it is split: 0x10000 times 0x10000 is
        // 0x100000000, giving lo 0 and hi 1.
        fmt::print(output_, "result = S64(S32({})) * S64(S32({})); lo = S32(result >> 0); hi = S32(result >> 32);\n", a,
                   b);
        break;
    case InstrId::Multu:
        fmt::print(output_, "result = U64(U32({})) * U64(U32({})); lo = S32(result >> 0); hi = S32(result >> 32);\n", a,
                   b);
        break;
    case InstrId::Dmult:
        fmt::print(output_, "DMULT(S64({}), S64({}), &lo, &hi);\n", a, b);
        break;
    case InstrId::Dmultu:
        fmt::print(output_, "DMULTU(U64({}), U64({}), &lo, &hi);\n", a, b);
        break;
    default:
        break;
    }
}

void CGenerator::gen_syscall(uint32_t instr_vram) {
    fmt::print(output_, "recomp_syscall_handler(rdram, ctx, 0x{:08X});\n", instr_vram);
}

void CGenerator::gen_do_break(uint32_t instr_vram) { fmt::print(output_, "do_break({});\n", instr_vram); }

void CGenerator::gen_pause_self() { output_ << "pause_self(rdram);\n"; }

// The index counts from base_event_index, a name the generated source has to provide, so the sum
// is formed when that code runs.
void CGenerator::gen_trigger_event(uint64_t event_index) {
    fmt::print(output_, "recomp_trigger_event(rdram, ctx, base_event_index + {});\n", event_index);
}

void CGenerator::gen_comment(const std::string& comment) { fmt::print(output_, "// {}\n", comment); }

// The generator and the shared translator get the same stream, so statements and directly printed
// text come out interleaved in call order.
bool recompile_function(const Context& context, uint64_t function_index, std::ostream& output,
                        StaticFunctions static_functions, bool tag_reference_relocations) {
    CGenerator generator(output);
    return recompile_function_impl(generator, context, function_index, output, static_functions,
                                   tag_reference_relocations);
}

} // namespace Transmute

#include <set>
#include <sstream>

#include "recording_generator.hpp"

namespace Transmute {
namespace {

using testing_support::RecordingGenerator;
using testing_support::TranslationFixture;
using Lines = std::vector<std::string>;

struct TraceCase {
    const char* function;
    Lines trace; // without function_start and function_end
    const char* out = "";
    const char* err = "";
};

// Every shape of jump, branch and call, with the delay slot run inline and again in place.
TEST_F(TranslationFixture, JumpsBranchesAndCallsGiveTheirShapes) {
    const TraceCase cases[] = {
        {"shape_beq",
         {"branch_open(beq)", "binary(addiu)", "goto(L_80000014)", "branch_close", "binary(addiu)", "binary(addiu)",
          "label(L_80000014)", "return"}},
        {"shape_beql",
         {"branch_open(beql)", "binary(addiu)", "goto(L_80000028)", "branch_close", "goto(skip_0)", "binary(addiu)",
          "label(skip_0)", "binary(addiu)", "label(L_80000028)", "return"}},
        {"shape_bgezal",
         {"branch_open(bgezal)", "binary(addiu)", "call_context_function(callee)", "goto(after_0)", "branch_close",
          "binary(addiu)", "label(after_0)", "return"}},
        {"shape_jal",
         {"binary(addiu)", "call_context_function(callee)", "goto(after_0)", "binary(addiu)", "label(after_0)",
          "return"}},
        {"shape_jr_ra", {"binary(addiu)", "return", "binary(addiu)"}},
        {"shape_j_inside",
         {"binary(addiu)", "goto(L_80000064)", "binary(addiu)", "binary(addiu)", "label(L_80000064)", "return"}},
        // The table's lw yields the entry's address (as addiu, relocated as the lw was); the
        // addend is declared at the addu, before the addu itself.
        {"shape_jump_table",
         {"binary(sltiu)",
          "branch_open(beq)",
          "binary(sll)",
          "goto(L_800000A4)",
          "branch_close",
          "binary(sll)",
          "unary(lui reloc 5 0 0xAC)",
          "jump_table_addend(0x800000AC, 8)",
          "binary(addu)",
          "binary(addiu reloc 6 0 0xAC)",
          "switch_open(0x800000AC, 9)",
          "case(0, L_8000008C)",
          "case(1, L_80000094)",
          "case(2, L_8000009C)",
          "switch_error(0x80000084, 0x800000AC)",
          "switch_close",
          "label(L_8000008C)",
          "binary(addiu)",
          "return",
          "binary(addiu)",
          "label(L_80000094)",
          "binary(addiu)",
          "return",
          "binary(addiu)",
          "label(L_8000009C)",
          "binary(addiu)",
          "return",
          "binary(addiu)",
          "label(L_800000A4)",
          "binary(addiu)",
          "return",
          "binary(addiu)"}},
        {"branch_to_first",
         {"label(L_800000B8)", "binary(addiu)", "branch_open(bne)", "goto(L_800000B8)", "branch_close", "return"}},
        {"two_targets",
         {"branch_open(beq)", "goto(L_800000DC)", "branch_close", "branch_open(beq)", "goto(L_800000E0)",
          "branch_close", "label(L_800000DC)", "binary(addiu)", "label(L_800000E0)", "return"}},
        {"two_calls",
         {"call_context_function(callee)", "goto(after_0)", "label(after_0)", "binary(addiu)",
          "call_context_function(callee)", "goto(after_1)", "binary(addiu)", "label(after_1)", "return"}},
        // No instruction follows, so neither the skip goto nor the skip label.
        {"likely_last",
         {"label(L_80000100)", "binary(addiu)", "branch_open(beql)", "goto(L_80000100)", "branch_close"}},
        {"jump_to_self", {"label(L_80000108)", "pause_self"}},
        {"tail_beq",
         {"branch_open(beq)", "call_context_function(tail_target)", "return", "branch_close", "return"},
         "Tail call in tail_beq to 0x80000120\n"},
        {"tail_j",
         {"binary(addiu)", "call_context_function(tail_target)", "return", "binary(addiu)"},
         "[Info] Tail call in tail_j to 0x80000120\n"},
        // Labels outside the function are never placed: the goto is left to the generator.
        {"branch_outside",
         {"branch_open(beq)", "goto(L_80000174)", "branch_close", "return"},
         "",
         "[Warn] Function branch_outside is branching outside of the function (to 0x80000174)\n"},
        {"symbol_calls",
         {"call_reference_symbol(0xFFFD, 0, 0x0)", "goto(after_0)", "label(after_0)",
          "call_reference_symbol(0x0, 0, 0x40)", "goto(after_1)", "label(after_1)", "trigger_event(0)", "goto(after_2)",
          "label(after_2)", "return"}},
        // The delay slot finds its own relocation, the one after the call's.
        {"call_relocated_slot",
         {"unary(lui reloc 5 1 0x0)", "binary(addiu reloc 6 1 0x0)", "call_context_function(callee)", "goto(after_0)",
          "binary(addiu reloc 6 1 0x0)", "label(after_0)", "return"}},
        {"registers",
         {"call_by_register(25)", "goto(after_0)", "label(after_0)", "call_by_register(25)", "return"},
         "[Info] Indirect tail call in registers\n"},
        {"hand_written",
         {"muldiv(mult, 4, 5)", "muldiv(multu, 4, 5)", "muldiv(dmult, 4, 5)", "muldiv(dmultu, 4, 5)",
          "muldiv(div, 4, 5)", "muldiv(divu, 4, 5)", "muldiv(ddiv, 4, 5)", "muldiv(ddivu, 4, 5)",
          "do_break(0x80000200)", "cop0_status_read(8)", "cop0_status_write(8)", "cop1_cs_read(9)", "cop1_cs_write(9)",
          "syscall(0x80000218)", "return"}},
    };
    for (const TraceCase& c : cases) {
        SCOPED_TRACE(c.function);
        auto r = translate(c.function);
        EXPECT_TRUE(r.ok) << r.err;
        Lines expected = c.trace;
        expected.insert(expected.begin(), fmt::format("function_start({}, {})", c.function, index_of(c.function)));
        expected.push_back("function_end");
        EXPECT_EQ(r.lines, expected);
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, c.err);
    }
}

TEST_F(TranslationFixture, StaticCallsAreNamedAndRecordedForTheCallersSection) {
    auto r = translate("static_call");
    ASSERT_TRUE(r.ok) << r.err;
    EXPECT_EQ(r.lines[1], "call_named_function(static_0_80000174)");
    EXPECT_EQ(static_functions[0], (std::vector<uint32_t>{0x80000174, 0x80000174}));

    // The live code handle passes no lists: such a call is refused rather than lost.
    std::ostringstream text;
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(recompile_function_impl(gen, ctx, index_of("static_call"), text, {}, true));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "No list of static functions to record the call to 0x80000174 in static_call\n"
              "Error in recompiling static_call, clearing output file\n");
}

TEST_F(TranslationFixture, RefusalsFailTheFunctionWithTheirMessage) {
    const struct {
        const char* function;
        const char* err;
        const char* out = "";
    } cases[] = {
        {"j_outside", "Unhandled branch in j_outside at 0x80000140 to 0x80200000\n"},
        {"absolute_call", "No function found for jal target: 0x80100000\n"},
        {"jalr_bad_link", "Invalid return address reg for jalr: f8\n"},
        // A chain of jumps in delay slots would recurse once per link.
        {"delay_chain", "Jump or branch in the delay slot at 0x800001D0 in function delay_chain\n"},
        {"refuse_mfc0", "Unhandled cop0 register in mfc0: 9\n"},
        {"refuse_cfc1", "Invalid FP control register for cfc1: 0\n"},
        {"refuse_sync", "Unhandled instruction: sync\n"},
        {"refuse_invalid", "Unhandled instruction: invalid\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.function);
        auto r = translate(c.function);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.err,
                  std::string(c.err) + fmt::format("Error in recompiling {}, clearing output file\n", c.function));
        EXPECT_EQ(r.out, c.out);
        EXPECT_NE(r.lines.back(), "function_end");
    }
}

TEST_F(TranslationFixture, AJumpChainIsRefusedEvenWhereADelaySlotFailureWouldBeDeferred) {
    // jr ra with a branch in its delay slot: without the check the jr would drop its return and the
    // branch itself would then translate, leaving a function that falls through.
    Function& f = ctx.functions[index_of("shape_jr_ra")];
    f.words[1] = ctx.functions[index_of("shape_beq")].words[0];
    auto r = translate("shape_jr_ra");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.err,
              "Jump or branch in the delay slot at 0x80000054 in function shape_jr_ra\n"
              "Error in recompiling shape_jr_ra, clearing output file\n");
}

TEST_F(TranslationFixture, CallsThroughTheLookupWhenEveryCallIsLookedUp) {
    ctx.lookup_every_call = true;
    auto r = translate("shape_jal");
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.lines[2], "call_by_address(0x80000000)");
    EXPECT_EQ(r.err, "");
}

TEST_F(TranslationFixture, AmbiguousTargetsFallBackToTheLookupWithANote) {
    // The same address in two sections at fixed addresses; the caller's section holds neither.
    for (uint16_t s = 0; s < 2; ++s) {
        Section section;
        section.ram_addr = 0x80100000;
        section.size = 8;
        ctx.sections.push_back(section);
        Function f = function("callee");
        f.vram = 0x80100000;
        f.section_index = static_cast<uint16_t>(ctx.sections.size() - 1);
        f.name = fmt::format("fixed_{}", s);
        ctx.functions.push_back(f);
        ctx.functions_by_vram[0x80100000].push_back(ctx.functions.size() - 1);
    }
    auto r = translate("absolute_call");
    ASSERT_TRUE(r.ok) << r.err;
    EXPECT_EQ(r.lines[1], "call_by_address(0x80100000)");
    EXPECT_EQ(r.err,
              "[Info] Ambiguous jal target 0x80100000 in function absolute_call, falling back to function lookup\n");
}

TEST_F(TranslationFixture, SymbolCallsCheckTheirAddendOnlyWhenAsked) {
    ctx.reference_symbols.push_back({"host_func", 0, 64, true});
    EXPECT_TRUE(translate("host_call_addend").ok);

    ctx.skip_r26_addend_check = false;
    auto plain = translate("symbol_calls");
    EXPECT_TRUE(plain.ok) << plain.err;
    auto addend = translate("host_call_addend");
    EXPECT_FALSE(addend.ok);
    EXPECT_EQ(addend.err,
              "Function host_call_addend uses a MIPS_R_26 addend, which is not supported yet\n"
              "Error in recompiling host_call_addend, clearing output file\n");

    // A symbol relocation on a call must be R_MIPS_26.
    for (Reloc& r : ctx.sections[0].relocs)
        if (r.is_reference && r.target_section == 0)
            r.type = 5;
    ctx.treat_reference_sections_as_relocatable = true;
    auto wrong = translate("host_call_addend");
    EXPECT_FALSE(wrong.ok);
    EXPECT_EQ(wrong.err,
              "Unsupported reloc type 5 on jal instruction in host_call_addend\n"
              "Error in recompiling host_call_addend, clearing output file\n");
}

// The relocation fields each kind of relocation gives `relocated`: lui/addiu against the mod's
// data section, lui/lw against a host data section (reference section 0).
TEST_F(TranslationFixture, RelocationFieldsFollowTheTargetSection) {
    const Lines local = {"unary(lui reloc 5 1 0x0)", "binary(addiu reloc 6 1 0x0)"};
    auto body = [&](bool tag = true) {
        auto r = translate("relocated", tag);
        EXPECT_TRUE(r.ok) << r.err;
        return Lines(r.lines.begin() + 1, r.lines.begin() + 5);
    };
    // No reference section list: the host section is taken to be at a fixed address.
    EXPECT_EQ(body(), (Lines{local[0], local[1], "unary(lui)", "binary(lw)"}));
    ctx.reference_sections.push_back({0x1000, 0, 0, false});
    EXPECT_EQ(body(), (Lines{local[0], local[1], "unary(lui)", "binary(lw)"}));
    ctx.reference_sections[0].relocatable = true;
    EXPECT_EQ(body(), (Lines{local[0], local[1], "unary(lui reloc 5 0 0x200 ref)", "binary(lw reloc 6 0 0x200 ref)"}));
    ctx.reference_sections[0].relocatable = false;
    ctx.treat_reference_sections_as_relocatable = true;
    EXPECT_EQ(body(false), (Lines{local[0], local[1], "unary(lui reloc 5 0 0x200)", "binary(lw reloc 6 0 0x200)"}));

    ctx.section_index_remap[1] = 9;
    EXPECT_EQ(body()[0], "unary(lui reloc 5 9 0x0)");

    // An absolute target is honoured only as a reference.
    Reloc* first = nullptr;
    for (Reloc& r : ctx.sections[0].relocs)
        if (r.address == function("relocated").vram)
            first = &r;
    ASSERT_NE(first, nullptr);
    first->target_section = section_index_absolute;
    EXPECT_EQ(body()[0], "unary(lui)");
    first->is_reference = true;
    EXPECT_EQ(body()[0], "unary(lui reloc 5 65534 0x0 ref)");
}

TEST_F(TranslationFixture, RelocationsOutOfAddressOrderAreRefused) {
    std::vector<Reloc>& relocs = ctx.sections[0].relocs;
    ASSERT_GE(relocs.size(), 2u);
    std::swap(relocs[0], relocs[1]);
    auto r = translate("callee");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.err, "Relocations of the section of function callee are not in ascending address order\n");
}

TEST_F(TranslationFixture, OmittedBodiesAreNeitherDecodedNorAnalysed) {
    ctx.functions[index_of("refuse_invalid")].body_omitted = true;
    ctx.emit_trace = true;
    std::ostringstream text;
    EXPECT_TRUE(recompile_function_impl(gen, ctx, index_of("refuse_invalid"), text, static_functions, true));
    EXPECT_EQ(gen.lines,
              (Lines{fmt::format("function_start(refuse_invalid, {})", index_of("refuse_invalid")), "function_end"}));
    EXPECT_EQ(text.str(), "    TRACE_ENTRY()\n");
}

// The text written beside the generator's own: trace entry, insertions, indentation, nop lines.
TEST_F(TranslationFixture, WritesItsOwnTextAroundTheOperations) {
    ctx.emit_trace = true;
    Function& f = ctx.functions[index_of("shape_beql")];
    f.text_insertions[-1] = "// entry";
    f.text_insertions[1] = "// slot";
    std::ostringstream text;
    ASSERT_TRUE(recompile_function_impl(gen, ctx, index_of("shape_beql"), text, static_functions, true));
    // beql (its body indented, the delay slot with its insertion inside), the skipped delay slot
    // (insertion again, then the skip label's indentation), addiu, jr ra, nop.
    EXPECT_EQ(text.str(),
              "    TRACE_ENTRY()\n"
              "    // entry\n"
              "    "
              "    "
              "    " // beql: comment, branch_open, taken side
              "    // slot\n"
              "    "
              "    "
              "    "
              "    " // delay slot inside the body
              "        "
              "    " // goto, branch_close
              "    // slot\n"
              "    "
              "    " // delay slot in place
              "    " // skip label
              "    "
              "    " // addiu
              "    "
              "    "
              "\n" // jr ra, its delay slot (nop)
              "    "
              "    "
              "\n"); // return, the nop in place
}

TEST_F(TranslationFixture, EveryTableRowReachesItsRecord) {
    auto r = translate("all_operations");
    ASSERT_TRUE(r.ok) << r.err;
    std::set<InstrId> seen;
    for (auto [vram, record] : gen.records) {
        const Function& f = function("all_operations");
        uint32_t word = f.words[(vram - f.vram) / 4];
        Instruction in(__builtin_bswap32(word), vram);
        seen.insert(in.id());
        const void* expected = nullptr;
        if (auto it = binary_operations.find(in.id()); it != binary_operations.end())
            expected = &it->second;
        else if (auto it = unary_operations.find(in.id()); it != unary_operations.end())
            expected = &it->second;
        else if (auto it = branch_operations.find(in.id()); it != branch_operations.end())
            expected = &it->second;
        else if (auto it = store_operations.find(in.id()); it != store_operations.end())
            expected = &it->second;
        EXPECT_EQ(record, expected) << in.disassemble();
    }
    auto expect_all = [&](const auto& table) {
        for (const auto& [id, record] : table)
            EXPECT_TRUE(seen.count(id)) << mnemonic(id);
    };
    expect_all(binary_operations);
    expect_all(unary_operations);
    expect_all(branch_operations);
    expect_all(store_operations);
}

// Float-mode and NaN checks precede the operation, in output-then-operand order.
TEST_F(TranslationFixture, FloatChecksPrecedeTheirOperation) {
    auto r = translate("all_operations");
    ASSERT_TRUE(r.ok);
    auto after = [&](const std::string& op, size_t count) {
        auto it = std::find(r.lines.begin(), r.lines.end(), op);
        EXPECT_NE(it, r.lines.end()) << op;
        return Lines(it - count, it + 1);
    };
    EXPECT_EQ(after("unary(neg.d)", 3), (Lines{"check_fr(0)", "check_fr(2)", "check_nan(2, true)", "unary(neg.d)"}));
    EXPECT_EQ(after("unary(mov.s)", 2), (Lines{"check_fr(0)", "check_fr(2)", "unary(mov.s)"}));
    EXPECT_EQ(after("binary(add.s)", 5), (Lines{"check_fr(0)", "check_fr(2)", "check_fr(4)", "check_nan(2, false)",
                                                "check_nan(4, false)", "binary(add.s)"}));
    EXPECT_EQ(after("binary(ldc1)", 1), (Lines{"check_fr(2)", "binary(ldc1)"}));
    EXPECT_EQ(after("store(sdc1)", 1), (Lines{"check_fr(2)", "store(sdc1)"}));
    EXPECT_EQ(after("store(swc1)", 1)[0], "store(sdc1)");
}

TEST_F(TranslationFixture, InstructionFieldsComeFromTheDecodedWord) {
    // andi $t0, $t1, 0x8001 in all_operations.
    auto r = translate("all_operations");
    ASSERT_TRUE(r.ok);
    RecordingGenerator g;
    const Function& f = function("all_operations");
    std::vector<Instruction> instructions;
    for (size_t i = 0; i < f.words.size(); ++i)
        instructions.emplace_back(__builtin_bswap32(f.words[i]), f.vram + 4 * i);
    size_t andi = 0;
    while (instructions[andi].id() != InstrId::Andi)
        ++andi;
    std::ostringstream text;
    bool link = false, likely = false;
    ASSERT_TRUE(process_instruction(g, ctx, f, index_of("all_operations"), {}, {}, andi, instructions, text, false,
                                    false, 0, 0, link, likely, true, static_functions));
    EXPECT_EQ(g.last_fields.rt, 8u);
    EXPECT_EQ(g.last_fields.rs, 9u);
    EXPECT_EQ(uint16_t(g.last_fields.imm16), 0x8001);
    EXPECT_EQ(g.last_fields.reloc_type, 0);
}

} // namespace
} // namespace Transmute

/*
 * Checks the C text that the generator prints, first operation by operation and then for whole
 * functions. Hand-filled instruction fields go through text_of, which runs a callback on a
 * generator over a string stream and returns the text to compare letter for letter. An unknown
 * store kind and an unexpected relocation type must throw with an exact message. The fixture's
 * functions are then recompiled in groups, one stream for each group, and the stream must equal
 * the golden file, so the order of names within a group counts.
 */
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "Transmute/c_generator.hpp"
#include "recording_generator.hpp"

namespace Transmute {
namespace {

using testing_support::TranslationFixture;

// The order is rd, rs, rt: fields(0, 29, 2, 16) with Lw has base r29, target r2 and offset 16. The
// empty braces initialize the relocation members too, so a test that needs a relocation sets them
// afterwards.
InstructionFields fields(uint32_t rd, uint32_t rs, uint32_t rt, int16_t imm = 0) {
    InstructionFields f{};
    f.rd = rd;
    f.rs = rs;
    f.rt = rt;
    f.imm16 = imm;
    f.fd = f.sa = 0;
    return f;
}

std::string text_of(const std::function<void(CGenerator&)>& emit) {
    std::ostringstream out;
    CGenerator g(out);
    emit(g);
    return out.str();
}

TEST(CGenerator, PrintsOperationsOnTheRuntimesMacros) {
    InstructionFields reloc_lui = fields(0, 0, 1, 0);
    // Type 5 selects the HI16 macros; section and offset become its arguments, and the reference
    // flag alone switches to the REF_ form.
    reloc_lui.reloc_type = 5;
    reloc_lui.reloc_section_index = 2;
    reloc_lui.reloc_target_offset = 0x10;
    InstructionFields ref_lui = reloc_lui;
    ref_lui.reloc_is_reference = true;
    InstructionFields odd = fields(0, 0, 2);
    // An odd register is reached through f_odd, here at index (3 - 1) * 2 = 4, and not as a field
    // f3.
    odd.fs = 3;
    InstructionFields lo_store = fields(0, 29, 8, 0);
    // Type 6 prints RELOC_LO16 in place of the immediate. The expected int16_t cast matters
    // because a low half of 0x8000 or more stands for a negative offset.
    lo_store.reloc_type = 6;
    lo_store.reloc_section_index = 1;
    lo_store.reloc_target_offset = 0x24;
    const struct {
        std::function<void(CGenerator&)> emit;
        const char* text;
    } cases[] = {
        {[](CGenerator& g) { g.gen_binary_op(binary_operations.at(InstrId::Addu), fields(2, 4, 5)); },
         "ctx->r2 = ADD32(ctx->r4, ctx->r5);\n"},
        {[](CGenerator& g) { g.gen_binary_op(binary_operations.at(InstrId::Lw), fields(0, 29, 2, 16)); },
         "ctx->r2 = MEM_W(ctx->r29, 0X10);\n"},
        {[](CGenerator& g) { g.gen_binary_op(binary_operations.at(InstrId::Nor), fields(2, 4, 5)); },
         "ctx->r2 = ~(ctx->r4 | ctx->r5);\n"},
        {[](CGenerator& g) { g.gen_binary_op(binary_operations.at(InstrId::Sltiu), fields(0, 4, 2, 16)); },
         "ctx->r2 = ctx->r4 < 0X10 ? 1 : 0;\n"},
        {[](CGenerator& g) { g.gen_binary_op(binary_operations.at(InstrId::Addiu), fields(0, 4, 2, -8)); },
         "ctx->r2 = ADD32(ctx->r4, -0X8);\n"},
        {[](CGenerator& g) { g.gen_binary_op(binary_operations.at(InstrId::Addu), fields(0, 4, 5)); }, ""},
        {[](CGenerator& g) { g.gen_branch_open(branch_operations.at(InstrId::Bne), fields(0, 4, 0)); },
         "if (ctx->r4) {\n"},
        {[](CGenerator& g) { g.gen_branch_open(branch_operations.at(InstrId::Beq), fields(0, 4, 0)); },
         "if (!ctx->r4) {\n"},
        {[](CGenerator& g) { g.gen_branch_open(branch_operations.at(InstrId::Bc1t), fields(0, 0, 0)); },
         "if (c1cs) {\n"},
        {[](CGenerator& g) { g.gen_binary_op(binary_operations.at(InstrId::CUnS), fields(0, 0, 0)); }, "c1cs = 0;\n"},
        {[=](CGenerator& g) { g.gen_unary_op(unary_operations.at(InstrId::Lui), reloc_lui); },
         "ctx->r1 = S32(RELOC_HI16(2, 0X10) << 16);\n"},
        {[=](CGenerator& g) { g.gen_unary_op(unary_operations.at(InstrId::Lui), ref_lui); },
         "ctx->r1 = S32(REF_RELOC_HI16(2, 0X10) << 16);\n"},
        {[=](CGenerator& g) { g.gen_unary_op(unary_operations.at(InstrId::Mfc1), odd); },
         "ctx->r2 = (int32_t)ctx->f_odd[(3 - 1) * 2];\n"},
        {[=](CGenerator& g) { g.gen_store_op(store_operations.at(InstrId::Sw), lo_store); },
         "MEM_W((int16_t)RELOC_LO16(1, 0X24), ctx->r29) = ctx->r8;\n"},
        {[](CGenerator& g) {
             // The semicolon before the closing brace gives a label at the very end a statement to
             // stand on, which C before C23 requires.
             g.gen_label("L_80000010");
             g.gen_function_end();
         },
         "L_80000010:\n;}\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(text_of(c.emit), c.text);
}

TEST(CGenerator, RefusesUnknownStoreKindsAndRelocationTypes) {
    // The cast makes a kind the generator has no text for, so the call must throw instead of
    // printing a broken store.
    StoreOperation bad{static_cast<StoreKind>(10), OperandKind::Rt};
    EXPECT_THROW(
        {
            try {
                text_of([&](CGenerator& g) { g.gen_store_op(bad, fields(0, 4, 5)); });
            } catch (const std::runtime_error& e) {
                EXPECT_STREQ(e.what(), "Unhandled store op");
                // Thrown again so that EXPECT_THROW still sees the exception after its message was
                // compared.
                throw;
            }
        },
        std::runtime_error);
    InstructionFields r26 = fields(0, 4, 5, 0);
    r26.reloc_type = 4;
    EXPECT_THROW(
        {
            try {
                text_of([&](CGenerator& g) { g.gen_binary_op(binary_operations.at(InstrId::Addiu), r26); });
            } catch (const std::runtime_error& e) {
                EXPECT_STREQ(e.what(), "Unexpected reloc type 4\n");
                throw;
            }
        },
        std::runtime_error);
}

// Whole fixture functions, one golden file per group of instructions.
TEST_F(TranslationFixture, CTextMatchesTheGoldenFiles) {
    const struct {
        const char* golden;
        std::vector<const char*> functions;
    } groups[] = {
        {"operations.c", {"all_operations", "relocated"}},
        {"control_flow.c",
         {"shape_beq", "shape_beql", "shape_bgezal", "shape_j_inside", "branch_to_first", "two_targets", "likely_last",
          "jump_to_self", "shape_jump_table"}},
        {"calls.c",
         {"two_calls", "tail_beq", "tail_j", "symbol_calls", "static_call", "registers", "call_relocated_slot"}},
        {"hand_written.c", {"hand_written"}},
    };
    // Symbol files name no host symbols; the C text calls them by name.
    ctx.reference_symbols.push_back({"host_func", 0, 64, true});
    for (const auto& group : groups) {
        SCOPED_TRACE(group.golden);
        std::ostringstream text;
        ::testing::internal::CaptureStdout();
        bool ok = true;
        try {
            // After the first function that returns false, the && skips the rest of the group, so
            // the text compared below is then cut short.
            for (const char* name : group.functions)
                ok = ok && recompile_function(ctx, index_of(name), text, static_functions, true);
        } catch (const std::exception& e) {
            // Catching here lets control reach GetCapturedStdout; a capture left open would abort
            // the next group's CaptureStdout.
            ADD_FAILURE() << e.what();
        }
        ::testing::internal::GetCapturedStdout();
        EXPECT_TRUE(ok);
        std::string path = std::string(VELMORA_TEST_DATA_DIR "/golden/") + group.golden;
        // With the variable set, the golden file is replaced before it is read back. The temporary
        // stream closes at the end of the statement, so the read below sees the whole text and the
        // comparison no longer tests the generator.
        if (std::getenv("TRANSMUTE_WRITE_GOLDEN"))
            std::ofstream(path) << text.str();
        std::ifstream in(path);
        // The stream-buffer iterators keep all whitespace, and the extra parentheses stop the line
        // from being parsed as a function declaration. A file that cannot be opened gives an empty
        // string.
        std::string golden((std::istreambuf_iterator<char>(in)), {});
        EXPECT_EQ(text.str(), golden);
    }
}

} // namespace
} // namespace Transmute

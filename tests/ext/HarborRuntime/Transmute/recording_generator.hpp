/*
 * Lets tests compare a translation with an expected list of strings instead of generated code. The
 * fixture loads a symbol file and its binary into a Context, then hands that context and one
 * recording generator to recompile_function_impl for each function asked for. Callbacks append to
 * the generator's trace, which translate moves into its result together with the captured console
 * output. Table records, the current address and the last fields stay in the generator, so they
 * carry over from one translation to the next within a test.
 */
#pragma once

// A generator that writes one line per operation, so a translation reads as a short trace, and
// the fixture of assembled functions the translation tests run on.

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "Transmute/generator.hpp"
#include "Transmute/operations.hpp"
#include "Transmute/recompiler.hpp"
#include "Transmute/symbol_file.hpp"

namespace Transmute::testing_support {

// The mnemonic whose table row `op` is: the tables hand out their own records.
template <typename Map, typename Op>
std::string row_name(const Map& table, const Op& op) {
    // Matches by address, not by content, since two rows may hold equal values. A copy of a record
    // would therefore match nothing and come out as "?".
    for (const auto& [id, record] : table)
        if (&record == &op)
            return std::string(mnemonic(id));
    return "?";
}

class RecordingGenerator final : public Generator {
public:
    // The trace in call order. translate empties it after each function, so a test that drives the
    // generator directly has to clear it itself.
    std::vector<std::string> lines;
    bool record_comments = false;
    // The address of the instruction whose comment came last, and each table record handed over
    // with the address it was handed over for.
    uint32_t current_vram = 0;
    // Pointers are kept as void because four record types share the list. They point into the
    // operation tables, so a test can compare them with the address of a row. translate doesn't
    // clear the list.
    std::vector<std::pair<uint32_t, const void*>> records;

    void gen_binary_op(const BinaryOperation& op, const InstructionFields& f) override {
        // The relocation text sits inside the parentheses, right after the mnemonic, and is empty
        // for an instruction without one: "binary(addiu)" when nothing is relocated.
        add("binary(" + row_name(binary_operations, op) + reloc(f) + ")");
        records.emplace_back(current_vram, &op);
        last_fields = f;
    }
    void gen_unary_op(const UnaryOperation& op, const InstructionFields& f) override {
        add("unary(" + row_name(unary_operations, op) + reloc(f) + ")");
        records.emplace_back(current_vram, &op);
        last_fields = f;
    }
    void gen_store_op(const StoreOperation& op, const InstructionFields& f) override {
        add("store(" + row_name(store_operations, op) + reloc(f) + ")");
        records.emplace_back(current_vram, &op);
        last_fields = f;
    }
    void gen_function_start(const std::string& name, uint64_t index) override {
        add(fmt::format("function_start({}, {})", name, index));
    }
    void gen_function_end() override { add("function_end"); }
    void gen_call_by_address(uint32_t vram) override { add(fmt::format("call_by_address(0x{:08X})", vram)); }
    void gen_call_by_register(int reg) override { add(fmt::format("call_by_register({})", reg)); }
    void gen_call_reference_symbol(const Context&, uint16_t section, uint64_t symbol, uint32_t offset) override {
        add(fmt::format("call_reference_symbol(0x{:X}, {}, 0x{:X})", section, symbol, offset));
    }
    void gen_call_context_function(const Context& ctx, uint64_t index) override {
        // Prints the function's name in place of its index, so a trace doesn't depend on the order
        // of functions. The checked at() throws on an index outside the context.
        add(fmt::format("call_context_function({})", ctx.functions.at(index).name));
    }
    void gen_call_named_function(const std::string& name) override { add("call_named_function(" + name + ")"); }
    void gen_goto(const std::string& label) override { add("goto(" + label + ")"); }
    void gen_label(const std::string& label) override { add("label(" + label + ")"); }
    void gen_jump_table_addend(const JumpTable& table, int reg) override {
        add(fmt::format("jump_table_addend(0x{:08X}, {})", table.vram, reg));
    }
    void gen_branch_open(const BranchOperation& op, const InstructionFields& f) override {
        add("branch_open(" + row_name(branch_operations, op) + reloc(f) + ")");
        // Branches are recorded like the other table operations but leave last_fields alone, so
        // after a branch it still describes the last binary, unary or store operation.
        records.emplace_back(current_vram, &op);
    }
    void gen_branch_close() override { add("branch_close"); }
    void gen_switch_open(const Context&, const JumpTable& table, int reg) override {
        add(fmt::format("switch_open(0x{:08X}, {})", table.vram, reg));
    }
    void gen_case(int index, const std::string& label) override { add(fmt::format("case({}, {})", index, label)); }
    void gen_switch_error(uint32_t instr, uint32_t table) override {
        add(fmt::format("switch_error(0x{:08X}, 0x{:08X})", instr, table));
    }
    void gen_switch_close() override { add("switch_close"); }
    void gen_return(const Context&, uint64_t) override { add("return"); }
    void gen_check_fr(int fpr) override { add(fmt::format("check_fr({})", fpr)); }
    // fmt writes the flag as a word, so register 2 as a double reads "check_nan(2, true)".
    void gen_check_nan(int fpr, bool is_double) override { add(fmt::format("check_nan({}, {})", fpr, is_double)); }
    void gen_cop0_status_read(int reg) override { add(fmt::format("cop0_status_read({})", reg)); }
    void gen_cop0_status_write(int reg) override { add(fmt::format("cop0_status_write({})", reg)); }
    void gen_cop1_cs_read(int reg) override { add(fmt::format("cop1_cs_read({})", reg)); }
    void gen_cop1_cs_write(int reg) override { add(fmt::format("cop1_cs_write({})", reg)); }
    void gen_muldiv(InstrId id, int reg1, int reg2) override {
        add(fmt::format("muldiv({}, {}, {})", mnemonic(id), reg1, reg2));
    }
    void gen_syscall(uint32_t vram) override { add(fmt::format("syscall(0x{:08X})", vram)); }
    void gen_do_break(uint32_t vram) override { add(fmt::format("do_break(0x{:08X})", vram)); }
    void gen_pause_self() override { add("pause_self"); }
    void gen_trigger_event(uint64_t index) override { add(fmt::format("trigger_event({})", index)); }
    void gen_comment(const std::string& comment) override {
        // Relies on comments that open with a two-character prefix and eight hex digits:
        // "0x80001000" gives 0x80001000. The address is taken even when comments aren't recorded,
        // because the entries in records depend on it. Text without hex digits there makes stoul
        // throw.
        current_vram = static_cast<uint32_t>(std::stoul(comment.substr(2, 8), nullptr, 16));
        if (record_comments)
            add("comment(" + comment + ")");
    }

    InstructionFields last_fields{};

private:
    void add(std::string line) { lines.push_back(std::move(line)); }
    static std::string reloc(const InstructionFields& f) {
        // A reference is printed even when its type is 0; silence needs both to be unset. Type 5,
        // section 2, offset 0x10 and the reference flag give " reloc 5 2 0x10 ref".
        if (!f.reloc_type && !f.reloc_is_reference)
            return "";
        return fmt::format(" reloc {} {} 0x{:X}{}", f.reloc_type, f.reloc_section_index, f.reloc_target_offset,
                           f.reloc_is_reference ? " ref" : "");
    }
};

// The assembled translation fixture, read as the mod system reads a mod.
class TranslationFixture : public ::testing::Test {
protected:
    static std::vector<uint8_t> load(const char* name) {
        // The directory macro must be a string literal, as it is joined to "/" at compile time. A
        // file that can't be opened yields an empty vector, not an error.
        std::ifstream in(std::string(TRANSMUTE_FIXTURE_DIR "/") + name, std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
    }

    // The fixture's files are "<name>_syms.bin" and "<name>_binary.bin".
    virtual std::string fixture_name() const { return "translate"; }

    void SetUp() override {
        init_instruction_decoder();
        // The virtual call reaches a derived fixture's override because SetUp runs after
        // construction is complete.
        const std::string name = fixture_name();
        std::vector<uint8_t> syms = load((name + "_syms.bin").c_str()), binary = load((name + "_binary.bin").c_str());
        ASSERT_FALSE(syms.empty());
        ::testing::internal::CaptureStdout();
        SymbolFileResult r =
            read_mod_symbol_file(syms.data(), syms.size(), binary.data(), binary.size(), {{0x1000, 0}}, ctx);
        // Capture ends before the assertion, so the reader's own messages can be shown with a
        // failure. A failed assertion in SetUp also keeps the test body from running.
        std::string out = ::testing::internal::GetCapturedStdout();
        ASSERT_EQ(r, SymbolFileResult::Ok) << out;
        ctx.binary = binary;
        // One list per section, so the size can be set only once the symbol file has filled ctx.
        static_functions.resize(ctx.sections.size());
    }

    uint64_t index_of(const std::string& name) const {
        for (size_t i = 0; i < ctx.functions.size(); ++i)
            if (ctx.functions[i].name == name)
                return i;
        // Marks the test as failed but lets it go on with function 0, since a fatal assertion
        // can't be used in a function that returns a value.
        ADD_FAILURE() << "no function " << name;
        return 0;
    }
    const Function& function(const std::string& name) const { return ctx.functions[index_of(name)]; }

    struct Result {
        bool ok;
        std::vector<std::string> lines;
        std::string out, err;
    };

    // Translates one function, capturing both streams.
    Result translate(const std::string& name, bool tag_reference_relocations = true) {
        std::ostringstream text;
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        // The text stream is required by the call but left out of the result; what the tests read
        // comes through gen. static_functions isn't reset between calls.
        bool ok = recompile_function_impl(gen, ctx, index_of(name), text, static_functions, tag_reference_relocations);
        std::string out = ::testing::internal::GetCapturedStdout();
        std::string err = ::testing::internal::GetCapturedStderr();
        // Moving hands the trace to the result without a copy, and the clear that follows
        // guarantees an empty list for the next translation, as a moved-from vector has no
        // promised content.
        std::vector<std::string> lines = std::move(gen.lines);
        gen.lines.clear();
        return {ok, std::move(lines), std::move(out), std::move(err)};
    }

    Context ctx;
    RecordingGenerator gen;
    std::vector<std::vector<uint32_t>> static_functions;
};

} // namespace Transmute::testing_support

#include <random>
#include <set>
#include <string>
#include <vector>

#include "recording_generator.hpp"

namespace Transmute {
namespace {

using testing_support::TranslationFixture;

class JumpTableAnalysis : public TranslationFixture {
protected:
    struct Analysis {
        bool ok;
        std::vector<JumpTable> tables;
        std::string out, err;
    };

    Analysis analyze(const std::string& name) {
        const Function& f = function(name);
        std::vector<Instruction> instructions;
        for (size_t i = 0; i < f.words.size(); ++i)
            instructions.emplace_back(__builtin_bswap32(f.words[i]), f.vram + 4 * static_cast<uint32_t>(i));
        Analysis a;
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        a.ok = analyze_function(ctx, f, instructions, a.tables);
        a.out = ::testing::internal::GetCapturedStdout();
        a.err = ::testing::internal::GetCapturedStderr();
        return a;
    }

    uint32_t end_of(const std::string& name) {
        const Function& f = function(name);
        return f.vram + 4 * static_cast<uint32_t>(f.words.size());
    }
};

TEST_F(JumpTableAnalysis, FindsTablesInTheirForms) {
    const struct {
        const char* function;
        uint32_t addend_reg;
        uint32_t lw, addu, jr; // offsets from the function's start
        std::vector<uint32_t> entries;
    } cases[] = {
        // lui; addiu; addu; lw 0(r); jr.
        {"jt_lui_addiu", 4, 12, 8, 16, {24, 32}},
        // lui; addu; lw %lo(r); jr.
        {"shape_jump_table", 8, 20, 16, 24, {32, 40, 48}},
        // The pointer passes through 16(sp) into another register.
        {"jt_through_stack", 4, 20, 4, 24, {32}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.function);
        const Function& f = function(c.function);
        Analysis a = analyze(c.function);
        ASSERT_TRUE(a.ok) << a.out << a.err;
        ASSERT_EQ(a.tables.size(), 1u);
        const JumpTable& t = a.tables[0];
        // Each table sits right after its function in the fixture.
        EXPECT_EQ(t.vram, end_of(c.function));
        EXPECT_EQ(t.rom, f.rom + (t.vram - f.vram));
        EXPECT_EQ(t.addend_reg, c.addend_reg);
        EXPECT_EQ(t.lw_vram, f.vram + c.lw);
        EXPECT_EQ(t.addu_vram, f.vram + c.addu);
        EXPECT_EQ(t.jr_vram, f.vram + c.jr);
        EXPECT_EQ(t.section_index, 0);
        EXPECT_FALSE(t.got_offset);
        std::vector<uint32_t> entries;
        for (uint32_t e : c.entries)
            entries.push_back(f.vram + e);
        EXPECT_EQ(t.entries, entries);
    }
}

TEST_F(JumpTableAnalysis, FindsNoTableWhereTheValueIsNotATableEntry) {
    // An offset after an addiu; two addiu in a row; the loaded register overwritten; jr ra; jr
    // through a register of unknown value.
    for (const char* name : {"jt_offset_after_addiu", "jt_two_addiu", "jt_clobbered", "shape_jr_ra", "registers"}) {
        SCOPED_TRACE(name);
        Analysis a = analyze(name);
        EXPECT_TRUE(a.ok);
        EXPECT_TRUE(a.tables.empty());
    }
}

TEST_F(JumpTableAnalysis, ATableEndsWhereTheNextBegins) {
    const Function& f = function("jt_two_tables");
    Analysis a = analyze("jt_two_tables");
    ASSERT_TRUE(a.ok) << a.out;
    ASSERT_EQ(a.tables.size(), 2u);
    EXPECT_EQ(a.tables[0].entries, (std::vector<uint32_t>{f.vram + 40, f.vram + 48}));
    EXPECT_EQ(a.tables[1].vram, a.tables[0].vram + 8);
    EXPECT_EQ(a.tables[1].entries, (std::vector<uint32_t>{f.vram + 48, f.vram + 40, f.vram + 48}));
    EXPECT_EQ(a.tables[1].addend_reg, 5u);
}

TEST_F(JumpTableAnalysis, RefusesWhatItCannotFollow) {
    const uint32_t shared = end_of("jt_shared_table");
    const struct {
        const char* function;
        std::string out, err;
    } cases[] = {
        {"jt_stack_negative", "", "Negative offset for lw from stack: -4\n"},
        {"jt_stack_unaligned", "", "Invalid alignment on offset for sw to stack: 6\n"},
        // Two jr through one table: the first sorted ends before it begins.
        {"jt_shared_table",
         fmt::format("Failed to determine size of jump table at 0x{:08X} for instruction at 0x{:08X}\n", shared,
                     function("jt_shared_table").vram + 12),
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.function);
        Analysis a = analyze(c.function);
        EXPECT_FALSE(a.ok);
        EXPECT_EQ(a.out, c.out);
        EXPECT_EQ(a.err, c.err);
    }
}

// Table words come from the mod's code binary: a table stops where the binary does.
// The instructions the pass can learn from or fail at, as the assembler encodes them: a jr
// through any register but ra, and a word access to the stack at a negative or unaligned offset.
TEST(JumpTableAnalysisNeed, OnlyTableJumpsAndOddStackWordsNeedThePass) {
    const struct {
        uint32_t word;
        bool needed;
    } cases[] = {
        {0x01000008, true},  // jr t0
        {0x03e00008, false}, // jr ra
        {0x8fa8fffc, true},  // lw t0,-4(sp)
        {0xafa80006, true},  // sw t0,6(sp)
        {0xafa90002, true},  // sw t1,2(sp)
        {0x8fa80004, false}, // lw t0,4(sp)
        {0xafa90000, false}, // sw t1,0(sp)
        {0x8c88fffc, false}, // lw t0,-4(a0)
        {0x87a8fffc, false}, // lh t0,-4(sp)
    };
    for (const auto& c : cases)
        EXPECT_EQ(analysis_needed(Instruction(c.word, 0x80000000)), c.needed) << std::hex << c.word;
    // The scan over a function's stored words finds each of them wherever it stands among words
    // that need nothing (addiu sp, sp, -32), in the four-word steps and in the words after them.
    for (const auto& c : cases) {
        for (size_t length = 1; length <= 9; ++length) {
            for (size_t at = 0; at < length; ++at) {
                std::vector<uint32_t> stored(length, __builtin_bswap32(0x27bdffe0u));
                stored[at] = __builtin_bswap32(c.word);
                EXPECT_EQ(analysis_needed_in(stored), c.needed) << std::hex << c.word << " at " << at << " of " << length;
            }
        }
    }
    EXPECT_FALSE(analysis_needed_in({}));
}

// The scan agrees with the rule over blocks of words of every kind.
TEST(JumpTableAnalysisNeed, TheScanOfStoredWordsAgreesWithEachWordsRule) {
    std::mt19937 random(7);
    size_t needed = 0;
    for (int round = 0; round < 20000; ++round) {
        std::vector<uint32_t> stored(1 + random() % 11);
        bool any = false;
        for (uint32_t& slot : stored) {
            // Random words, and words close to the two kinds: jr, lw and sw with random fields,
            // and (rarely) any of them through sp or ra.
            uint32_t word = random();
            const uint32_t kind = random() % 16;
            if (kind < 5)
                word = (word & 0x03FFFFC0u) | 0x08u;
            else if (kind < 10)
                word = (word & 0x03FFFFFFu) | ((kind & 1) ? 0x8C000000u : 0xAC000000u);
            if (kind % 2 == 0 && kind < 14)
                word = (word & ~0x03E00000u) | ((kind & 4) ? 29u << 21 : 31u << 21);
            if (kind < 12 && random() % 4 != 0)
                word &= ~0x8003u; // most stack accesses are aligned and above sp
            slot = __builtin_bswap32(word);
            any |= analysis_needed(word);
        }
        ASSERT_EQ(analysis_needed_in(stored), any) << "round " << round;
        needed += any;
    }
    EXPECT_GT(needed, 1000u); // both answers are reached often
    EXPECT_LT(needed, 19000u);
}

TEST_F(JumpTableAnalysis, TablesStopAtTheEndOfTheBinary) {
    const Function& f = function("jt_table_at_end");
    Analysis whole = analyze("jt_table_at_end");
    ASSERT_TRUE(whole.ok);
    ASSERT_EQ(whole.tables[0].entries.size(), 2u);

    uint32_t table_rom = whole.tables[0].rom;
    ctx.binary.resize(table_rom + 6);
    Analysis cut = analyze("jt_table_at_end");
    ASSERT_TRUE(cut.ok);
    EXPECT_EQ(cut.tables[0].entries, (std::vector<uint32_t>{f.vram + 20}));

    ctx.binary.resize(table_rom + 2);
    Analysis none = analyze("jt_table_at_end");
    EXPECT_FALSE(none.ok);
    EXPECT_EQ(none.out, fmt::format("Failed to determine size of jump table at 0x{:08X} for instruction at 0x{:08X}\n",
                                    whole.tables[0].vram, f.vram + 12));
}

// Position-independent code: lw r, got(gp); addu r, r, i; lw t, 0(r); addu t, t, gp; jr t.
TEST_F(JumpTableAnalysis, FollowsTablesThroughTheGlobalOffsetTable) {
    const Function& f = function("jt_got");
    uint32_t got = end_of("jt_got");
    Analysis without = analyze("jt_got");
    EXPECT_TRUE(without.ok && without.tables.empty());

    ctx.sections[0].got_ram_addr = got;
    Analysis a = analyze("jt_got");
    ASSERT_TRUE(a.ok) << a.out << a.err;
    ASSERT_EQ(a.tables.size(), 1u);
    EXPECT_EQ(a.tables[0].got_offset, 0u);
    EXPECT_EQ(a.tables[0].vram, got + 4);
    EXPECT_EQ(a.tables[0].addend_reg, 4u);
    EXPECT_EQ(a.tables[0].jr_vram, f.vram + 16);
    EXPECT_EQ(a.tables[0].entries, (std::vector<uint32_t>{f.vram + 24, f.vram + 32}));

    // A GOT outside the binary fails the analysis instead of being read.
    ctx.sections[0].got_ram_addr = 0xF0000000;
    Analysis outside = analyze("jt_got");
    EXPECT_FALSE(outside.ok);
    EXPECT_EQ(outside.err, fmt::format("GOT entry 0x0 of the jump table for instruction at 0x{:08X} lies outside "
                                       "the code binary\n",
                                       f.vram + 16));
}

TEST(FunctionSearch, ResolvesCallTargetsBySection) {
    Context ctx;
    auto section = [&](uint32_t ram, bool relocatable) {
        Section s;
        s.ram_addr = ram;
        s.size = 0x100;
        s.relocatable = relocatable;
        ctx.sections.push_back(s);
    };
    section(0x80000000, true);  // 0: the caller's
    section(0x80100000, false); // 1 and 2: fixed, at the same address
    section(0x80100000, false);
    section(0x80200000, true); // 3
    auto function = [&](uint16_t s, uint32_t vram, bool has_words) {
        Function f;
        f.vram = vram;
        f.section_index = s;
        if (has_words)
            f.words = {0};
        ctx.functions.push_back(f);
        ctx.functions_by_vram[vram].push_back(ctx.functions.size() - 1);
    };
    function(1, 0x80100000, true);  // 0
    function(2, 0x80100000, true);  // 1
    function(3, 0x80300000, true);  // 2: relocatable section, outside its own range
    function(1, 0x80100010, false); // 3: placeholder
    function(1, 0x8F000000, false); // 4: placeholder at an address kept for them
    function(2, 0x80000040, true);  // 5: a fixed section's function inside section 0's range

    using R = FunctionSearchResult;
    const struct {
        uint16_t section;
        uint32_t vram;
        R result;
        uint64_t index;
    } cases[] = {
        {0, 0x80100000, R::Ambiguous, 99}, {1, 0x80100000, R::Found, 0},   {2, 0x80100000, R::Found, 1},
        {0, 0x80300000, R::NotFound, 99},  {3, 0x80300000, R::Found, 2},   {0, 0x80100010, R::NotFound, 99},
        {0, 0x8F000000, R::Found, 4},      {0, 0x80000040, R::Static, 99}, {0, 0x80000080, R::Static, 99},
        {0, 0x80400000, R::NotFound, 99},
    };
    for (const auto& c : cases) {
        uint64_t index = 99;
        EXPECT_EQ(ctx.find_function_by_vram_section(c.section, c.vram, index), c.result)
            << c.section << " " << std::hex << c.vram;
        EXPECT_EQ(index, c.index);
    }
    ctx.lookup_every_call = true;
    uint64_t index = 99;
    EXPECT_EQ(ctx.find_function_by_vram_section(1, 0x80100000, index), R::Ambiguous);
}

} // namespace
} // namespace Transmute

namespace Transmute {
namespace {

// Where a routine of unknown size ends, from the fixture's functions: the assembler's sizes are
// the answer, with nothing but the code section's end to stop the search. Left out are those
// that end in no jump at all (a conditional or likely branch last, a single refused word, words
// written by hand) and the table reached through a GOT, which game code has none of.
class RoutineEnd : public testing_support::TranslationFixture {};

TEST_F(RoutineEnd, EveryFixtureFunctionThatEndsInAJumpEndsWhereTheAssemblerSaysItDoes) {
    const std::set<std::string> open_ended = {"likely_last",  "tail_beq",   "branch_outside", "hand_written",
                                              "refuse_mfc0",  "refuse_cfc1", "refuse_sync",   "refuse_invalid",
                                              "jt_got"};
    size_t checked = 0;
    ::testing::internal::CaptureStderr();
    for (const Function& f : ctx.functions) {
        if (f.words.empty() || open_ended.count(f.name) != 0)
            continue;
        checked++;
        const Section& s = ctx.sections[f.section_index];
        const std::span<const uint8_t> code(ctx.binary.data() + s.rom_addr, s.size);
        const uint32_t end = f.vram + 4 * static_cast<uint32_t>(f.words.size());
        EXPECT_EQ(find_routine_end(code, s.ram_addr, f.vram, s.ram_addr + s.size), end) << f.name;
    }
    (void)::testing::internal::GetCapturedStderr();
    EXPECT_GT(checked, 20u) << "the fixture's functions were read";
}

} // namespace
} // namespace Transmute

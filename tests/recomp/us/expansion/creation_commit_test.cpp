// The commit of the player-creation flow and the random draft: draws come from a scripted random
// source that logs each n, the expansion code's routines are replaced.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "expansion_test.hpp"
#include "support/call_log.hpp"
#include "support/fatal.hpp"
#include "us_common/addresses/expansion.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/created_player.hpp"

namespace us_test {
namespace {

// The commit reads the draft and fills the record. Offsets in the tests count from these two
// addresses, and the same field usually has a different offset in each: the draft's + 0x2C ends up
// at + 0x036 of the record.
constexpr uint32_t draft = us::expansion::ram::draft_record;
constexpr uint32_t record = us::created_player_record_addr;
constexpr uint32_t attribute_list = us::expansion::ram::attribute_list;

// The routines named in only_live run as real code, and those around them are stubs that record
// their calls. Each test fills the draft, scripts the random source, runs the commit or a single
// rule, and then compares the record, the ranges asked of the random source and the recorded
// calls.
class CommitTest : public ExpansionTest {
protected:
    CommitTest() {
        only_live({xfn::commit_creation_draft, xfn::randomise_and_commit_draft, xfn::get_stage0_item_class,
                   xfn::draw_entry_rule_1, xfn::draw_entry_rule_2, xfn::draw_entry_rule_3,
                   xfn::draw_entry_rule_4});
        // The order of these add calls matters, because the tests fetch a stub by its number:
        // clear is 0, close 2, class test 4, sum 8, selector 10 and exit 11. A stub inserted in
        // between shifts the numbers used below.
        log.add(xfn::clear_player_record, "clear");
        log.add(fn::pad_name_after_last_char, "fill");
        log.add(xfn::close_text, "close");
        log.add(fn::make_shuffled_sequence, "shuffle");
        // The second argument is the attribute index, so of the listed attributes 1, 9 and 10 just
        // 9 counts as inside the class.
        log.add(xfn::get_career_table_byte, "class test").does([](uint8_t*, recomp_context* ctx) {
            ctx->r2 = ctx->r5 == 9 ? 1 : 0;
        });
        // Values 0, 1 to 4, 5 to 7 and 8 to 10 form groups 0 to 3. The user draft's list item 5
        // therefore falls in group 2, whose exclusion list the flag test fills.
        log.add(fn::get_position_group, "group").does([](uint8_t*, recomp_context* ctx) {
            static constexpr uint8_t groups[] = {0, 1, 1, 1, 1, 2, 2, 2, 3, 3, 3};
            const uint32_t v = ctx->r4 & 0xFF;
            ctx->r2 = v < 11 ? groups[v] : 0;
        });
        log.add(xfn::derive_record_values, "derive");
        log.add(xfn::reset_mode_counters, "reset counters");
        log.add(xfn::sum_record_list, "sum", 77);
        log.add(xfn::recount_record_flags, "recount");
        log.add(xfn::set_screen_selector, "selector");
        log.add(fn::begin_screen_exit, "exit");
        put_u32(xram::draft_pointer.addr, draft);
        // Attribute list: 1, 9, 10, then the end.
        for (uint32_t i = 0; i < 12; i++) {
            put_u32(attribute_list + 4 * i, 0xFFFFFFFF);
        }
        put_u32(attribute_list + 0, 1);
        put_u32(attribute_list + 4, 0x00AA0009); // the high halfword is not the index
        put_u32(attribute_list + 8, 10);
    }
    // Each stub returns a value that names both rule and entry, so rule 2 gives 2005 for entry 5.
    // A swapped rule or a shifted index then shows in the record. Tests that skip this call run
    // the real rules; the stubs last as long as rule_stubs holds them.
    void stub_rules() {
        const recomp::fn_addr rules[] = {xfn::draw_entry_rule_1, xfn::draw_entry_rule_2,
                                         xfn::draw_entry_rule_3, xfn::draw_entry_rule_4};
        for (uint32_t k = 0; k < 4; k++) {
            rule_stubs.push_back(std::make_unique<support::RoutineStub>(rules[k], [k](uint8_t*, recomp_context* ctx) {
                ctx->r2 = 1000 * (k + 1) + ctx->r4;
            }));
        }
    }
    // A complete draft with distinct values. The second text contains zero bytes, so its length of
    // 14 is given explicitly; the two texts take 10 and 14 bytes and fill + 0x04 up to + 0x1C
    // without a gap.
    void user_draft() {
        put_u16(draft + 0x00, 15);
        put_u16(draft + 0x02, 5);
        put_bytes(draft + 0x04, "ABCDEFGH\x01\x02");
        put_bytes(draft + 0x0E, std::string("\xF6\x10XYZ\0\0\0\0\0\0\0\0\x07", 14));
        put_u16(draft + 0x1C, 4);
        for (uint32_t j = 0; j < 12; j++) {
            // The -3 at index 3 checks sign extension: the record widens these bytes to halfwords
            // from + 0x03A, so it must read -3 at + 0x040, not 253.
            put_u8(draft + 0x1E + j, static_cast<uint8_t>(j == 3 ? -3 : j));
        }
        put_u8(draft + 0x2A, 7);
        put_u16(draft + 0x2C, 5);
        put_u16(draft + 0x2E, 150);
        put_u16(draft + 0x30, 1);
    }
    int16_t half(uint32_t offset) { return static_cast<int16_t>(u16(record + offset)); }
    // The 25 attributes run from + 0x1D0 up to + 0x202, where the first block of flags begins.
    int16_t attribute(uint32_t k) { return half(0x1D0 + 2 * k); }

    support::CallLog log;
    std::vector<std::unique_ptr<support::RoutineStub>> rule_stubs;
};

TEST_F(CommitTest, UserDraftBecomesTheRecord) {
    stub_rules();
    user_draft();
    // Starting from all ones shows which bits the commit clears: the word ends as 0xFFDFFFFF, so
    // bit 21 alone is lost.
    put_u32(us::kernel::ram::expansion_group_word.addr, 0xFFFFFFFF);
    ScriptedRandom random; // n - 1 for every draw
    run(xfn::commit_creation_draft);

    // The ranges asked for, in order; a draw added, dropped or moved breaks the comparison.
    // Numbers 8 to 10 are the bonus draws: attribute 10 stands at 134, a tenth is 13, random(13)
    // returns 12 and the result is 146. Number 20 is the first class-flag draw, where the flag
    // test begins its script. The fifteen draws of 20 fill the form values, 40 + 19 = 59 each.
    const std::vector<uint32_t> draws = [] {
        std::vector<uint32_t> n = {2, 40, 15, 21, 15, 21, 21, 21, 13, 12, 0, 33, 20, 25, 64, 4, 16, 16, 16, 16,
                                   100, 100, 100, 100};
        n.insert(n.end(), 15, 20);
        n.insert(n.end(), {10, 16, 4, 4, 2, 2, 3, 2, 2, 2});
        return n;
    }();
    EXPECT_EQ(random.ns(), draws);
    EXPECT_EQ(log.log(), (std::vector<std::string>{"clear", "fill", "fill", "shuffle", "derive", "reset counters", "derive",
                                                   "sum", "recount", "selector", "exit"}));
    std::vector<std::pair<uint32_t, uint32_t>> class_tests;
    for (const support::RecordedCall& c : log.stub(4).calls()) {
        class_tests.emplace_back(c.arg(0), c.arg(1));
    }
    EXPECT_EQ(class_tests, (std::vector<std::pair<uint32_t, uint32_t>>{{5, 1}, {5, 9}, {5, 10}}));

    struct field {
        uint32_t offset;
        int16_t value;
    };
    // Text characters are widened without sign, so 0xF6 reads as 246, and the last byte of the
    // second text lands at 0x014 + 2 * 13 = 0x02E. The class at + 0x032 is 1 because item 15 lies
    // between 14 and 16.
    const field fields[] = {
        {0x000, 'A'}, {0x00E, 'H'}, {0x010, 1}, {0x012, 2}, {0x014, 0xF6}, {0x016, 0x10}, {0x02E, 7},
        {0x030, 15}, {0x032, 1}, {0x034, 5}, {0x036, 5}, {0x038, 4}, {0x03A, 0}, {0x040, -3}, {0x050, 11}, {0x052, 7},
        {0x1BC, 0}, {0x1BE, 8}, {0x1C0, 0}, {0x1C2, 5}, {0x1C4, 2}, {0x1C6, 2}, {0x1C8, 1}, {0x1CC, 2}, {0x1CE, 139},
        {0x422, 1091}, {0x410, 77}, {0x40E, 15}, {0x374, 3}, {0x3A2, 3}, {0x3A6, 9},
        {0x3E4, 1}, {0x3E6, 1}, {0x3E8, 2}, {0x3EA, 1}, {0x3EC, 1}, {0x3EE, 1},
        {0x330, 59}, {0x34C, 59},
    };
    for (const field& f : fields) {
        EXPECT_EQ(half(f.offset), f.value) << std::hex << f.offset;
    }
    // Attributes: 1 and 10 outside the class, 9 inside; 10 and 9 get their tenth, 6 (0) nothing;
    // a wheel of 150 moves 25 from 7 to 5.
    const int16_t attributes[25] = {130, 134, 0, 0, 0, 25, 0, -25, 0, 139, 146, 99, 0, 59, 50, 128, 128, 99, 128, 63, 3,
                                    15, 15, 15, 15};
    for (uint32_t k = 0; k < 25; k++) {
        EXPECT_EQ(attribute(k), attributes[k]) << k;
    }
    // Five lists of 36 halfwords lie back to back from + 0x054, 0x48 bytes apart: the flags, then
    // the results of rules 1 to 4.
    for (uint32_t i = 0; i < 36; i++) {
        EXPECT_EQ(half(0x09C + 2 * i), 1000 + int32_t(i));
        EXPECT_EQ(half(0x0E4 + 2 * i), 2000 + int32_t(i));
        EXPECT_EQ(half(0x12C + 2 * i), 3000 + int32_t(i));
        EXPECT_EQ(half(0x174 + 2 * i), 4000 + int32_t(i));
        const bool flagged = i == 27 || i == 28 || (i >= 31 && i <= 35);
        EXPECT_EQ(half(0x054 + 2 * i), flagged ? 1 : 0) << i;
    }
    // Three flag blocks follow the attributes: 39 at + 0x202, 32 at + 0x250 and 19 at + 0x290.
    for (uint32_t k = 0; k < 39 + 32 + 19; k++) {
        EXPECT_EQ(half(0x202 + 2 * k), 0) << k; // draws of 99 set no flag
    }
    EXPECT_EQ(log.stub(11).calls().front().arg(0), 0u); // exit code 0
    EXPECT_EQ(log.stub(10).calls().front().arg(0), 0u); // screen selector 0
    EXPECT_EQ(log.stub(8).calls().front().arg(0), 5u);  // the list sum of +0x036
    EXPECT_EQ(u32(us::kernel::ram::expansion_group_word.addr), 0xFFDFFFFFu);
}

TEST_F(CommitTest, WheelAndBonusEdges) {
    stub_rules();
    struct wheel_case {
        int16_t wheel;
        int16_t picker; // tens 2 add a tenth to 5, 7 and 6, tens 0 to 10, 9 and 6
        int16_t a5, a7;
        uint32_t bonus_draws[3];
    };
    // The wheel shifts points between attributes 5 and 7 around 175: 175 - 150 gives 25 and -25,
    // 175 - 199 gives -24 and 24. At 175 both are 0, so with tens 2 all three bonus draws have the
    // range 0.
    const wheel_case cases[] = {
        {175, 25, 0, 0, {0, 0, 0}}, // below 10 an attribute draws random(0), which is 0
        {150, 5, 25, -25, {13, 12, 0}},
        {199, 5, -24, 24, {13, 12, 0}},
    };
    for (const wheel_case& c : cases) {
        SCOPED_TRACE(c.wheel);
        // The record's own clear routine is a stub here, so the test has to zero the record, or
        // values of the case before would remain.
        fill_rdram(record, 0, 2018);
        user_draft();
        put_u16(draft + 0x2E, static_cast<uint16_t>(c.wheel));
        put_u16(draft + 0x02, static_cast<uint16_t>(c.picker));
        ScriptedRandom random;
        run(xfn::commit_creation_draft);
        EXPECT_EQ(attribute(5), c.a5);
        EXPECT_EQ(attribute(7), c.a7);
        EXPECT_EQ(attribute(14), c.wheel - 100);
        EXPECT_EQ(std::vector<uint32_t>(random.ns().begin() + 8, random.ns().begin() + 11),
                  std::vector<uint32_t>(std::begin(c.bonus_draws), std::end(c.bonus_draws)));
    }
}

TEST_F(CommitTest, ChoiceClasses) {
    struct class_case {
        int32_t item;
        int32_t klass;
    };
    // Both ends of each range are tested: 0 to 13, 14 to 16, 17 to 20 and 21 to 23 give classes 0
    // to 3, and the remaining values here give 4. 0x10E gives 1 because its low byte is 14.
    const class_case cases[] = {{0, 0}, {13, 0}, {14, 1}, {16, 1}, {17, 2}, {20, 2}, {21, 3}, {23, 3}, {24, 4}, {127, 4},
                                {-1, 4}, {0x10E, 1}};
    for (const class_case& c : cases) {
        EXPECT_EQ(run<int32_t>(xfn::get_stage0_item_class, c.item), c.klass) << c.item;
    }
}

// The class, group and rare draws: scripted from the first class-flag draw (number 20) on.
TEST_F(CommitTest, FlagDraws) {
    stub_rules();
    // One list each for list items 0, 6 and 8, and the last for other items. The length is the
    // range of the second draw: 3, 4, 9 and 8. The 200 lies past the 39 class flags and must set
    // nothing.
    const std::pair<uint32_t, std::vector<uint8_t>> class_lists[] = {
        {0x80580418, {0, 1, 2}}, {0x8058041C, {10, 11, 12, 13}}, {0x80580420, {20, 21, 22, 23, 24, 25, 26, 27, 28}},
        {0x8058042C, {30, 31, 32, 33, 34, 35, 36, 200}}};
    for (const auto& [addr, values] : class_lists) {
        put_bytes(addr, std::string(values.begin(), values.end()));
    }
    constexpr uint32_t own_list = 0x80581000, common_list = us::expansion::ram::common_exclusions;
    // Exclusion lists are halfwords ended by 0xFFFF. The group's own list bars flag 4 and the
    // common one flag 8, so the case that draws 4 and then 8 sets neither.
    put_u32(us::expansion::ram::group_exclusions + 4 * 2, own_list); // group 2: list item 5
    put_bytes(own_list, std::string("\x00\x04\xFF\xFF", 4));
    put_bytes(common_list, std::string("\x00\x08\xFF\xFF", 4));

    struct flag_case {
        const char* what;
        int16_t list_item;
        std::initializer_list<uint32_t> script; // from draw 20
        std::vector<uint32_t> ns;               // from draw 20, up to the rare draw(s)
        std::vector<uint32_t> flags;            // set flags, as record offsets
        int16_t rare_a, rare_b;
    };
    // A script runs through the class draw, two group draws and the rare draw. A class draw below
    // 10 picks from the class list, and a group draw below 15 picks one of 32 flags. For example
    // 9, 2 takes entry 2 of the first list and sets + 0x206. A first rare draw of 0 or 2 leads to
    // a second of 100, where 49 gives value a and 50 value b; a first draw of 5 picks a rare flag
    // out of 8.
    const flag_case cases[] = {
        {"class list of 0", 0, {9, 2, 99, 99, 99}, {100, 3, 100, 100, 100}, {0x202 + 2 * 2}, 0, 0},
        {"class list of 6", 6, {0, 3, 99, 99, 99}, {100, 4, 100, 100, 100}, {0x202 + 2 * 13}, 0, 0},
        {"class list of 8", 8, {0, 8, 99, 99, 99}, {100, 9, 100, 100, 100}, {0x202 + 2 * 28}, 0, 0},
        {"class list of other values", 10, {0, 6, 99, 99, 99}, {100, 8, 100, 100, 100}, {0x202 + 2 * 36}, 0, 0},
        {"a class entry of 39 or more sets nothing", 10, {0, 7, 99, 99, 99}, {100, 8, 100, 100, 100}, {}, 0, 0},
        {"draw of 10 is no class flag", 5, {10, 99, 99, 99}, {100, 100, 100, 100}, {}, 0, 0},
        {"group flags drawn twice, excluded ones not set, not redrawn", 5, {99, 14, 4, 14, 8, 99},
         {100, 100, 32, 100, 32, 100}, {}, 0, 0},
        {"a group draw of 15 draws no flag", 5, {99, 15, 14, 31, 99}, {100, 100, 100, 32, 100}, {0x250 + 2 * 31}, 0, 0},
        {"flag 2 clears its partner 3", 5, {99, 0, 3, 0, 2, 99}, {100, 100, 32, 100, 32, 100}, {0x250 + 2 * 2}, 0, 0},
        {"flag 7 clears 5 and 6", 5, {99, 0, 5, 0, 7, 99}, {100, 100, 32, 100, 32, 100}, {0x250 + 2 * 7}, 0, 0},
        {"flag 9 clears 10", 5, {99, 0, 10, 0, 9, 99}, {100, 100, 32, 100, 32, 100}, {0x250 + 2 * 9}, 0, 0},
        {"flag 22 clears 23", 5, {99, 0, 23, 0, 22, 99}, {100, 100, 32, 100, 32, 100}, {0x250 + 2 * 22}, 0, 0},
        {"flag 29 clears 30", 5, {99, 0, 30, 0, 29, 99}, {100, 100, 32, 100, 32, 100}, {0x250 + 2 * 29}, 0, 0},
        {"a partner alone stays", 5, {99, 0, 30, 99, 99}, {100, 100, 32, 100, 100}, {0x250 + 2 * 30}, 0, 0},
        {"rare value a", 5, {99, 99, 99, 2, 49}, {100, 100, 100, 100, 100}, {}, 40, 0},
        {"rare value b", 5, {99, 99, 99, 0, 50}, {100, 100, 100, 100, 100}, {}, 0, 40},
        {"rare flag", 5, {99, 99, 99, 5, 7}, {100, 100, 100, 100, 8}, {0x290 + 2 * 7}, 0, 0},
        {"no rare draw from 6", 5, {99, 99, 99, 6}, {100, 100, 100, 100}, {}, 0, 0},
    };
    for (const flag_case& c : cases) {
        SCOPED_TRACE(c.what);
        fill_rdram(record, 0, 2018);
        user_draft();
        put_u16(draft + 0x2C, static_cast<uint16_t>(c.list_item));
        put_u32(us::expansion::ram::group_exclusion_pointer.addr, 0);
        ScriptedRandom random;
        // The script starts at draw 20, so the draws before it keep returning n - 1 and the
        // earlier fields do not vary with the script.
        random.script(c.script, 20);
        run(xfn::commit_creation_draft);
        EXPECT_EQ(std::vector<uint32_t>(random.ns().begin() + 20, random.ns().begin() + 20 + c.ns.size()), c.ns);
        EXPECT_EQ(random.ns()[20 + c.ns.size()], 20u) << "the form draws follow";
        std::vector<uint32_t> set;
        for (uint32_t k = 0; k < 39 + 32 + 19; k++) {
            if (half(0x202 + 2 * k) != 0) {
                set.push_back(0x202 + 2 * k);
            }
        }
        EXPECT_EQ(set, c.flags);
        EXPECT_EQ(half(0x2DC), c.rare_a);
        EXPECT_EQ(half(0x2DE), c.rare_b);
        // The pointer was zeroed before the run. It is set when a group flag is drawn, which shows
        // as a range of 32, and stays 0 otherwise.
        const bool group_drawn = std::find(c.ns.begin(), c.ns.end(), 32u) != c.ns.end();
        EXPECT_EQ(u32(us::expansion::ram::group_exclusion_pointer.addr), group_drawn ? own_list : 0u);
    }
}

TEST_F(CommitTest, AttributeIndexPastTheBlockEnds) {
    support::FatalThrowScope fatal;
    stub_rules();
    user_draft();
    // Indexes end at 24. Entry 25 would be + 0x1D0 + 50 = + 0x202, the first class flag, so the
    // commit must stop with a fatal error.
    put_u32(attribute_list + 4, 25);
    ScriptedRandom random;
    EXPECT_FATAL(run(xfn::commit_creation_draft), 1, "commit_creation_draft");
}

TEST_F(CommitTest, EntryRulesOneThreeAndFour) {
    put_u32(xram::draft_pointer.addr, draft);
    put_bytes(draft + 0x32, "\x05\x04\x03\x02\x01");
    // Rule 4 reads 11 rows of 6 bytes, one row per list item, for entries 2 to 7. Item 4, entry 7
    // is 100 + 4 * 6 + 5 = 129, and item 10, entry 5 is 100 + 60 + 3 = 163.
    for (uint32_t b = 0; b < 66; b++) {
        put_u8(us::expansion::ram::position_rows + b, static_cast<uint8_t>(100 + b));
    }
    ScriptedRandom random;
    struct rule_case {
        recomp::fn_addr rule;
        int16_t picker, list_item;
        int32_t i;
        int32_t value;
    };
    const auto r1 = xfn::draw_entry_rule_1, r3 = xfn::draw_entry_rule_3, r4 = xfn::draw_entry_rule_4;
    // Rule 1 goes by the picker's tens, which some entries return unchanged: 45 gives 4, 19 gives
    // 1, and -15 gives -1 because the division truncates toward zero. Rule 3 copies the five bytes
    // at draft + 0x32 into certain entries, the first for entry 1, the second for 9 and the fifth
    // for 12, and gives -1 where it has no value.
    const rule_case cases[] = {
        {r1, 35, 0, 13, 0}, {r1, 25, 0, 15, 2}, {r1, 25, 0, 16, 3}, {r1, 15, 0, 16, 1}, {r1, 15, 0, 30, 3},
        {r1, 15, 0, 31, 3}, {r1, 15, 0, 32, 0}, {r1, 15, 0, 33, 0}, {r1, 35, 0, 33, 2}, {r1, 25, 0, 33, 2},
        {r1, 15, 0, 34, 3}, {r1, 15, 0, 35, 3}, {r1, 45, 0, 0, 4}, {r1, 19, 0, 12, 1}, {r1, -15, 0, 17, -1},
        {r3, 0, 0, 1, 5}, {r3, 0, 0, 9, 4}, {r3, 0, 0, 12, 1}, {r3, 0, 0, 13, 5}, {r3, 0, 0, 16, 5}, {r3, 0, 0, 0, -1},
        {r3, 0, 0, 17, -1}, {r3, 0, 0, 35, -1},
        {r4, 0, 4, 0, 4}, {r4, 0, 4, 8, 4}, {r4, 0, 4, 1, 9}, {r4, 0, 4, 9, 9}, {r4, 0, 4, 2, 124}, {r4, 0, 4, 7, 129},
        {r4, 0, 10, 5, 163}, {r4, 0, 4, 10, 0}, {r4, 0, 4, 16, 0}, {r4, 0, 4, 11, 1}, {r4, 0, 4, 15, 1}, {r4, 0, 4, 12, 7},
        {r4, 0, 4, 13, 7}, {r4, 0, 4, 14, 10}, {r4, 0, 4, 35, 0},
    };
    for (const rule_case& c : cases) {
        put_u16(draft + 0x02, static_cast<uint16_t>(c.picker));
        put_u16(draft + 0x2C, static_cast<uint16_t>(c.list_item));
        EXPECT_EQ(run<int16_t>(c.rule, c.i), c.value) << c.rule.vram << " entry " << c.i << " picker " << c.picker;
    }
    support::FatalThrowScope fatal;
    put_u16(draft + 0x2C, 0xFFFF); // an unset list choice has no row
    EXPECT_FATAL(run(r4, 2), 1, "draw_entry_rule_4");
}

TEST_F(CommitTest, RuleTwoRedrawsPastExcludedValues) {
    put_u32(xram::draft_pointer.addr, draft);
    // The draft's item is 17 while the record below holds 7, so the results tell the sources
    // apart: exclusion goes by the record, copied entries by the draft. The record's item, class
    // and entry 13 must therefore be stored before the later entries are drawn.
    put_u16(draft, 17);
    put_bytes(0x805804DC, "\x03\x07\x07\x09\x0B");
    put_bytes(0x805804E4, "\x07\x0C\x0D\x0E");
    put_bytes(0x805804E8, "\x07\x15\x16");
    put_bytes(0x805804EC, "\x07\x07\x17");
    struct rule2_case {
        const char* what;
        int16_t klass;
        int32_t i;
        std::initializer_list<uint32_t> script;
        int32_t value;
        std::vector<uint32_t> ns;
    };
    // In the first case draws 1 and 2 both hit a 7, the excluded item, and draw 3 takes the 9. For
    // entry 14 that 9 is excluded as well, being entry 13's value, so the next draw takes 11.
    const rule2_case cases[] = {
        {"entry 13 skips the stage-0 choice", 0, 13, {1, 2, 3}, 9, {5, 5, 5}},
        {"entry 14 skips entry 13's value too", 0, 14, {3, 4}, 11, {5, 5}},
        {"entry 15 skips the stage-0 choice only", 0, 15, {0, 3}, 14, {4, 4}},
        {"class 1", 1, 13, {0, 1}, 21, {3, 3}},
        {"class 2", 2, 13, {1}, 12, {4}},
        {"class 4: entries 13 and 14 from 0x805804EC", 4, 14, {0, 2}, 23, {3, 3}},
        {"class 4: entry 15 from 0x805804E8", 4, 15, {2}, 22, {3}},
        {"entry 30", 0, 30, {}, 21, {}},
        {"other entries copy the draft's item", 0, 0, {}, 17, {}},
    };
    for (const rule2_case& c : cases) {
        SCOPED_TRACE(c.what);
        put_u16(record + 0x030, 7);
        put_u16(record + 0x032, static_cast<uint16_t>(c.klass));
        put_u16(record + 0x0E4 + 26, 9); // entry 13
        ScriptedRandom random;
        random.script(c.script);
        EXPECT_EQ(run<int16_t>(xfn::draw_entry_rule_2, c.i), c.value);
        EXPECT_EQ(random.ns(), c.ns);
    }
    // A list with nothing but excluded values would redraw for ever.
    support::FatalThrowScope fatal;
    put_u16(record + 0x032, 3);
    put_u16(record + 0x030, 7);
    // Class 3 draws entry 13 from this list too. The fatal error has to come before the first
    // draw, which the empty list of ranges confirms.
    put_bytes(0x805804EC, "\x07\x07\x07");
    ScriptedRandom random;
    EXPECT_FATAL(run(xfn::draw_entry_rule_2, 13), 1, "draw_entry_rule_2");
    EXPECT_TRUE(random.ns().empty());
}

TEST_F(CommitTest, RandomDraftDrawsEveryFieldThenCommits) {
    stub_rules();
    // The pointer starts at 0 to show that the routine itself points it at the draft.
    put_u32(xram::draft_pointer.addr, 0);
    put_bytes(us::expansion::ram::default_text_1, "DEFAULT\x01\x02\x03");
    put_bytes(us::expansion::ram::default_text_2, "PLAYER NAME\x04\x05\x06");
    put_bytes(draft + 0x32, "\x01\x02\x03\x04\x05");
    ScriptedRandom random;
    run(xfn::randomise_and_commit_draft);
    EXPECT_EQ(u32(xram::draft_pointer.addr), draft);
    // The first 19 draws fill the draft; the last three, 2, 40 and 15, already belong to the
    // commit. With n - 1 returned, the wheel becomes 150 + 49 = 199.
    EXPECT_EQ(std::vector<uint32_t>(random.ns().begin(), random.ns().begin() + 22),
              (std::vector<uint32_t>{24, 20, 10, 6, 10, 6, 10, 6, 10, 6, 10, 6, 10, 6, 10, 12, 11, 50, 2, 2, 40, 15}));
    // The five bytes from + 0x32 on are not drawn and keep the values written above.
    EXPECT_EQ(bytes(draft, 0x37), (std::vector<uint8_t>{0, 23, 0, 19, 'D', 'E', 'F', 'A', 'U', 'L', 'T', 1, 2, 3, 'P', 'L', 'A',
                                                        'Y', 'E', 'R', ' ', 'N', 'A', 'M', 'E', 4, 5, 6, 0, 9, 5, 5, 9, 9,
                                                        5, 5, 9, 9, 5, 5, 9, 9, 11, 0, 0, 10, 0, 199, 0, 1, 1, 2, 3, 4, 5}));
    EXPECT_EQ(log.log()[1], "close");
    EXPECT_EQ(log.log()[2], "close");
    EXPECT_EQ(log.stub(2).calls()[0].arg(0), draft + 0x04);
    EXPECT_EQ(log.stub(2).calls()[1].arg(0), draft + 0x0E);
    EXPECT_EQ(half(0x036), 10);
    EXPECT_EQ(half(0x014), 'P');
}

// Over many seeds: every drawn field in its range, entries 13 to 15 never the stage-0 item.
TEST_F(CommitTest, RandomDraftRangesOverManySeeds) {
    // Each of the four lists holds at least three different values. As no more than two are
    // excluded, the item and entry 13's value, a redraw can find one and the rule's fatal error
    // stays out of this test. Rules 1 to 4 run for real here.
    put_bytes(0x805804DC, std::string("\x00\x05\x0A\x0F\x14", 5));
    put_bytes(0x805804E4, "\x01\x06\x0B\x10");
    constexpr uint32_t empty_list = 0x80581000;
    put_u16(empty_list, 0xFFFF);
    put_u16(us::expansion::ram::common_exclusions, 0xFFFF);
    for (uint32_t g = 0; g < 4; g++) {
        put_u32(us::expansion::ram::group_exclusions + 4 * g, empty_list);
    }
    put_bytes(0x805804E8, "\x02\x07\x0C");
    put_bytes(0x805804EC, "\x03\x08\x0D");
    for (uint32_t seed = 1; seed <= 200; seed++) {
        SCOPED_TRACE(seed);
        uint32_t state = seed;
        // A linear congruential generator restarted from each seed, so a failing seed can be
        // repeated. The low bits of such a generator have short periods, hence the shift by 8. The
        // bonus draws do ask for n = 0, which would divide by zero without the check.
        ScriptedRandom random([&state](uint32_t n) {
            state = state * 1103515245u + 12345u;
            return n == 0 ? 0 : (state >> 8) % n;
        });
        run(xfn::randomise_and_commit_draft);
        const int16_t item = static_cast<int16_t>(u16(draft));
        EXPECT_TRUE(item >= 0 && item < 24);
        EXPECT_LT(u16(draft + 0x02), 20u);
        EXPECT_LT(u16(draft + 0x1C), 10u);
        for (uint32_t j = 0; j < 12; j++) {
            EXPECT_LT(u8(draft + 0x1E + j), (j / 2) % 2 == 0 ? 6u : 10u);
        }
        EXPECT_LT(u8(draft + 0x2A), 12u);
        EXPECT_LT(u16(draft + 0x2C), 11u);
        EXPECT_TRUE(u16(draft + 0x2E) >= 150 && u16(draft + 0x2E) < 200);
        EXPECT_LT(u16(draft + 0x30), 2u);
        // Items below 24 cannot reach class 4.
        EXPECT_LE(half(0x032), 3);
        EXPECT_TRUE(half(0x1CE) >= 100 && half(0x1CE) < 140);
        EXPECT_LE(half(0x1C4), 3);
        EXPECT_NE(half(0x0E4 + 26), item);
        EXPECT_NE(half(0x0E4 + 28), item);
        EXPECT_NE(half(0x0E4 + 28), half(0x0E4 + 26));
        // Entry 15 is compared with the item alone, as rule 2 does not exclude the values of
        // entries 13 and 14 for it.
        EXPECT_NE(half(0x0E4 + 30), item);
        for (uint32_t i = 13; i <= 16; i++) {
            EXPECT_LT(half(0x12C + 2 * i), 6);
        }
        for (uint32_t i = 0; i < 15; i++) {
            EXPECT_TRUE(half(0x330 + 2 * i) >= 40 && half(0x330 + 2 * i) < 60);
        }
    }
}

} // namespace
} // namespace us_test

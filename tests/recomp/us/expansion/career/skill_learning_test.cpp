// Skill learning: every skill's requirements at and one below their bounds, the roll with its
// odds by learned skills and family members, and the search through the drawn group's list.
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "expansion/career_test.hpp"
#include "expansion/career/skill_requirements.hpp"
#include "support/routine_stub.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/sections.hpp"

namespace {

using us_test::CareerTest;
namespace fn = us_test::fn;
namespace xfn = us_test::xfn;
namespace xram = us_test::xram;

// The fields below are 16-bit values at fixed offsets in this one record. Entries in the indexed
// ones lie two bytes apart, so flag(5) is rec + 0x20C.
constexpr uint32_t rec = us::created_player_record_addr;
constexpr uint32_t position = rec + 0x36, statistic_0 = rec + 0x338, last_result = rec + 0x44A;
constexpr uint32_t learned = rec + 0x494, half_4e6 = rec + 0x4E6, match_kind = us::engine::ram::sub_mode.addr;
constexpr uint32_t flag(uint32_t s) { return rec + 0x202 + 2 * s; }
constexpr uint32_t level(uint32_t n) { return rec + 0x4AE + 2 * n; }
constexpr uint32_t pending_mark(uint32_t s) { return rec + 0x5AA + 2 * s; }
constexpr uint32_t last_mark(uint32_t s) { return rec + 0x5F8 + 2 * s; }


// Replaces the game's random draw with a scripted queue, so a test decides each roll. A draw
// passes when it is below the chance: with odds of 60, 59 passes and 60 fails.
class SkillLearning : public CareerTest {
protected:
    SkillLearning() {
        load_career();
        stubs_.push_back(std::make_unique<support::RoutineStub>(
            fn::get_random_below_u16, [this](uint8_t*, recomp_context* ctx) {
                EXPECT_EQ(static_cast<uint32_t>(ctx->r4), 100u);
                draws_taken++;
                // With the queue empty the draw is 99, the highest value below 100, which fails at
                // all the odds set up here.
                uint32_t v = 99;
                if (!draws.empty()) {
                    v = draws.front();
                    draws.pop_front();
                }
                ctx->r2 = v;
            }));
        // The index is the number of skills already learned: 60 with none, down to 10 with five.
        // Six entries are enough because a sixth learned skill bars any further one.
        for (uint32_t i = 0; i < 6; i++) {
            put_u8(xram::skill_odds + i, static_cast<uint8_t>(60 - 10 * i));
        }
        // A zero pointer ends the family table, so no family lowers the odds until a test writes
        // its own.
        put_u32(xram::skill_families, 0);
    }
    // Every requirement of skill s met exactly at its bound.
    void meet(uint32_t s) {
        for (const career_test::need& n : career_test::skill_requirements[s]) {
            put_need(n, n.at_least);
        }
        // These three keep the position their own needs wrote, or the one already there. For the
        // others 3 overwrites it, so a test wanting another position must set it after this call.
        if (s != 14 && s != 18 && s != 20) {
            put_u16(position, 3);
        }
    }
    void put_need(const career_test::need& n, int v) {
        // Negative level numbers are codes for fields outside the level array. For -1 the need is
        // position 0, so any other value is stored as position 1, which breaks it.
        if (n.level == -1) {
            put_u16(position, v == 0 ? 0 : 1);
        } else {
            put_u16(n.level == -2 ? half_4e6 : n.level == -3 ? statistic_0 : level(n.level), static_cast<uint16_t>(v));
        }
    }
    // Leaves position, last result and match kind as they were; tests that depend on those set
    // them themselves.
    void clear_all() {
        for (uint32_t i = 0; i < 25; i++) {
            put_u16(level(i), 0);
        }
        for (uint32_t s = 0; s < 30; s++) {
            put_u16(flag(s), 0);
            put_u16(pending_mark(s), 0);
            put_u16(last_mark(s), 0);
        }
        put_u16(half_4e6, 0);
        put_u16(statistic_0, 0);
        put_u16(learned, 0);
    }
    std::deque<uint32_t> draws;
    int draws_taken = 0;

private:
    // Declared last, so it is destroyed first: the stub's callback captures this fixture and uses
    // draws and draws_taken, which must outlive it.
    std::vector<std::unique_ptr<support::RoutineStub>> stubs_;
};

TEST_F(SkillLearning, EveryRequirementAtAndOneBelowItsBound) {
    for (uint32_t s = 0; s < 23; s++) {
        SCOPED_TRACE(s);
        clear_all();
        meet(s);
        // The check returns 0 when the skill can be learned and 1 when it is refused.
        EXPECT_EQ(run(xfn::func_80417878_ovl_519050, s), 0u);
        for (const career_test::need& n : career_test::skill_requirements[s]) {
            // One need is broken at a time and restored afterwards, so a refusal can come from
            // that need alone. The position need has no lower neighbour, so position 1 breaks it.
            put_need(n, n.level == -1 ? 1 : n.at_least - 1);
            EXPECT_EQ(run(xfn::func_80417878_ovl_519050, s), 1u) << "need " << n.level;
            put_need(n, n.at_least);
        }
        EXPECT_EQ(run(xfn::func_80417878_ovl_519050, s), 0u);
        put_u16(flag(s), 1);
        EXPECT_EQ(run(xfn::func_80417878_ovl_519050, s), 1u) << "already learned";
        put_u16(flag(s), 0);
        put_u16(learned, 6);
        EXPECT_EQ(run(xfn::func_80417878_ovl_519050, s), 1u) << "six learned";
        put_u16(learned, 5);
        EXPECT_EQ(run(xfn::func_80417878_ovl_519050, s), 0u);
    }
    // Skill numbers run from 0 to 22; anything above is refused, including 0xFF, the mark that
    // ends the lists.
    for (const uint32_t s : {23u, 24u, 0xFFu}) {
        EXPECT_EQ(run(xfn::func_80417878_ovl_519050, s), 1u) << s;
    }
    // Signed comparisons: a negative level is below every bound.
    clear_all();
    meet(0);
    // 0x8000 is -32768 when signed but 32768 when unsigned, which would wrongly meet the bound.
    put_u16(level(16), 0x8000);
    EXPECT_EQ(run(xfn::func_80417878_ovl_519050, 0), 1u);
}

TEST_F(SkillLearning, RollOddsFallByFamilyMembersButNotBelowZero) {
    // Families {0, 2, 5} and {1, 5}: skill 5 counts in the first one holding it.
    put_u32(xram::skill_families, 0x80429A00);
    // The first pointer leads to a list holding just the end mark, so the search also has to step
    // over an empty family.
    put_u32(xram::skill_families + 4, 0x80429A10);
    put_u32(xram::skill_families + 8, 0x80429A20);
    put_u32(xram::skill_families + 12, 0);
    for (const auto& [at, list] : std::vector<std::pair<uint32_t, std::vector<uint8_t>>>{
             {0x80429A00, {0xFF}}, {0x80429A10, {0, 2, 5, 0xFF}}, {0x80429A20, {1, 5, 0xFF}}}) {
        for (uint32_t i = 0; i < list.size(); i++) {
            put_u8(at + i, list[i]);
        }
    }
    // The count picks the base odds while the flags set the family deduction, and the two need not
    // agree. With one learned and skill 0 flagged the chance is 50 - 5 = 45, so 44 passes and 45
    // fails.
    struct row {
        uint16_t learned_count;
        std::vector<uint32_t> family_learned;
        uint32_t draw, result;
    };
    clear_all();
    meet(5);
    // odds: 60, 50, 40, ...; chance = odds - 5 * learned family members.
    for (const row& r : std::vector<row>{{0, {}, 59, 0},      {0, {}, 60, 1},     {1, {0}, 44, 0},
                                         {1, {0}, 45, 1},     {2, {0, 2}, 29, 0}, {2, {0, 2}, 30, 1},
                                         {2, {1, 3}, 34, 0},  {5, {0, 2}, 0, 1}}) {
        SCOPED_TRACE(r.learned_count * 1000 + r.draw);
        for (const uint32_t s : {0u, 1u, 2u, 3u}) {
            put_u16(flag(s), 0);
        }
        for (const uint32_t s : r.family_learned) {
            put_u16(flag(s), 1);
        }
        put_u16(learned, r.learned_count);
        draws = {r.draw};
        EXPECT_EQ(run(xfn::skill_learn_roll, 5), r.result);
    }
    // odds 10 at five learned, two family members: 10 - 10 = 0, and never below.
    put_u8(xram::skill_odds + 5, 5);
    put_u16(learned, 5);
    draws = {0};
    EXPECT_EQ(run(xfn::skill_learn_roll, 5), 1u) << "chance 0: even a draw of 0 fails";
    EXPECT_EQ(run<int32_t>(xfn::count_learned_in_group, 1), 0) << "1 is in the second family only";
    // The skill asked about counts as a member of its own family, so its own flag raises the count
    // to 1.
    put_u16(flag(1), 1);
    EXPECT_EQ(run<int32_t>(xfn::count_learned_in_group, 1), 1);
    EXPECT_EQ(run<int32_t>(xfn::count_learned_in_group, 9), 0);
}

TEST_F(SkillLearning, SearchThroughTheDrawnList) {
    // Group table: position group g, columns 0..2 give list kinds.
    const std::vector<uint8_t> groups{0, 1, 2, 1, 2, 3, 3, 0, 7, 2, 2, 2};
    // Three bytes per group: the kind is at 3 * group + column, so group 1 reads 1, 2, 3.
    for (uint32_t i = 0; i < groups.size(); i++) {
        put_u8(xram::skill_group_table + i, groups[i]);
    }
    // Kinds 0..3 and "other" lists: 0x80429918 {3, 4}, 0x80429914 {21, 2}, 0x80429908 {14, 0},
    // 0x8042991C {22}.
    for (const auto& [at, list] : std::vector<std::pair<uint32_t, std::vector<uint8_t>>>{
             {0x80429908, {14, 0, 0xFF}}, {0x80429914, {21, 2, 0xFF}}, {0x80429918, {3, 4, 0xFF}},
             {0x8042991C, {22, 0xFF}}}) {
        for (uint32_t i = 0; i < list.size(); i++) {
            put_u8(at + i, list[i]);
        }
    }
    // A value of 99 in learnable or granted means no skill. In these rows column draws up to 49
    // take column 0, 50 takes column 1, and 80 and up take column 2.
    struct row {
        uint16_t position;
        uint32_t column_draw, learnable, result, granted;
        bool pending;
    };
    // Position 3 is group 1 (kinds 1, 2, 3), position 9 group 3 (2, 2, 2), position 0 group 0
    // (0, 1, 2), position 6 group 2 (3, 0, 7 = other).
    for (const row& r : std::vector<row>{{3, 49, 21, 0, 21, false},  {3, 50, 0, 0, 0, false},
                                         {3, 80, 22, 0, 22, false},    {6, 0, 22, 0, 22, false},
                                         {6, 50, 4, 0, 4, false},    {6, 99, 0, 0, 0, false},
                                         {0, 80, 14, 0, 14, true},   {9, 10, 99, 1, 99, false}}) {
        SCOPED_TRACE(r.position * 1000 + r.column_draw);
        clear_all();
        put_u16(position, r.position);
        if (r.learnable != 99) {
            meet(r.learnable);
            // meet() may have moved the position, which also selects the group, so the row's value
            // is written again.
            put_u16(position, r.position);
        }
        // Every tried skill draws 99 (fails) unless it is the learnable one, which draws 0.
        draws = {r.column_draw, 0, 0, 0};
        draws_taken = 0;
        EXPECT_EQ(run(xfn::learn_random_skill), r.result);
        if (r.granted != 99) {
            EXPECT_EQ(u16(flag(r.granted)), 1);
            // A granted skill sets one of the two marks and leaves the other at 0; here the
            // pending one is set just for skill 14 at position 0.
            EXPECT_EQ(u16(r.pending ? pending_mark(r.granted) : last_mark(r.granted)), 1);
            EXPECT_EQ(u16(r.pending ? last_mark(r.granted) : pending_mark(r.granted)), 0);
        }
    }
    // A goalkeeper passing an outfield skill's roll: nothing granted, the search ends.
    clear_all();
    put_u16(position, 0);
    meet(0);
    put_u16(position, 0);
    // 80 picks column 2 of group 0, kind 2, whose list is {14, 0}. The 0 then passes skill 0's
    // roll, so result 0 does not prove that a skill was granted.
    draws = {80, 0};
    draws_taken = 0;
    EXPECT_EQ(run(xfn::learn_random_skill), 0u);
    EXPECT_EQ(u16(flag(14)), 0);
    EXPECT_EQ(u16(flag(0)), 0);
    EXPECT_EQ(draws_taken, 2) << "the column, then skill 14 fails its needs, skill 0 rolls";
}

TEST_F(SkillLearning, OnlyAPlayedWinGivesTheChance) {
    // With every list empty no skill can be tried, so the draw that picks the column is enough to
    // show that the search started.
    for (const uint32_t list : {0x80429908u, 0x80429914u, 0x80429918u, 0x8042991Cu}) {
        put_u8(list, 0xFF);
    }
    for (const auto& [kind, result, tries] : std::vector<std::tuple<uint16_t, uint16_t, int>>{
             {0, 1, 1}, {0, 2, 0}, {1, 1, 0}, {0, 0, 0}}) {
        put_u16(match_kind, kind);
        put_u16(last_result, result);
        draws_taken = 0;
        draws = {0};
        run(xfn::try_learn_skill_after_match);
        EXPECT_GE(draws_taken, tries) << kind << "," << result;
        // The check above holds for any count when tries is 0, so the cases without a chance need
        // this exact one.
        if (tries == 0) {
            EXPECT_EQ(draws_taken, 0);
        }
    }
}

TEST_F(SkillLearning, AListWithoutEndMarkEndsTheProgram) {
    const us::section_row& s = us::section(62);
    const uint32_t end = s.bss + s.bss_bytes;
    // Fills the last eight bytes of the section with skill 1. Neither the skill searched for, 30,
    // nor an end mark is among them, so the scan reaches the section's end.
    for (uint32_t at = end - 8; at < end; at++) {
        put_u8(at, 1);
    }
    put_u32(xram::skill_families, end - 8);
    put_u32(xram::skill_families + 4, 0);
    EXPECT_FATAL(run(xfn::count_learned_in_group, 30), 1, "count_learned_in_group");
}

} // namespace

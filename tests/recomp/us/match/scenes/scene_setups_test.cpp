// The set-ups of the sides other than a goal's scorer: the conceding side by reaction class and
// random bits, the period break, the end of the match by result (the focus with two team-mates 15
// from it), the end of the shoot-out, and the line-up in single file with its wave.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "goal_scene_test.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/match.hpp"

namespace {

namespace fn = us_test::fn;
using support::MatchState;

constexpr uint32_t frame_random = us::match::ram::step_random.addr, reacting = us::match::ram::reacting_figure.addr,
                   losing = us::match::ram::losing_side_figure.addr;
constexpr uint32_t focus = us::match::ram::scene_focus_figure.addr, kicker = us::match::ram::shoot_out_kicker.addr,
                   state_flags = us::match::ram::match_state_flags.addr;
// Four words, one record address for each period value from 0 to 3; PeriodBreak fills them itself.
constexpr uint32_t period = us::ram::match_period.addr, break_records = 0x801F558C;
// Both are tables of 16-bit entries, so entry i lies at 2 * i. LineUpAndWave fills them with
// values that reveal which entry was read.
constexpr uint32_t waits = 0x801F534C, animations = 0x801F5338;
constexpr float pi = 3.1415927f;

// Replaces the three queries that steer the set-ups with stubs, so a row picks its branch by
// assigning a field instead of building the score, clock and reaction state behind it. The stubs
// answer through r2, the MIPS return register.
class SceneSetups : public us_test::GoalSceneTest {
protected:
    SceneSetups() {
        for (uint32_t s = 0; s < 2; s++) {
            // Links each team to its opponent, for routines that reach the other side through the
            // team they are given.
            put_u32(MatchState::team(s) + 0x24, MatchState::team(1 - s));
            for (uint32_t slot = 0; slot < 11; slot++) {
                put_u16(MatchState::figure(s, slot) + 0xD8, 1);
            }
        }
        // The lambda captures this and reads the field when the routine is called, so a test may
        // change the answer between runs without installing a new stub. The other two work the
        // same way.
        reaction_ = std::make_unique<support::RoutineStub>(fn::get_conceding_reaction,
                                                           [this](uint8_t*, recomp_context* c) { c->r2 = reaction; });
        behind_ = std::make_unique<support::RoutineStub>(fn::is_team_behind_late,
                                                         [this](uint8_t*, recomp_context* c) { c->r2 = behind; });
        result_ = std::make_unique<support::RoutineStub>(fn::get_team_match_result,
                                                         [this](uint8_t*, recomp_context* c) { c->r2 = result; });
    }
    // The address of the record a figure is to follow; 0 means that it was given none.
    uint32_t record_of(uint32_t side, uint32_t slot) const { return u32(MatchState::figure(side, slot) + 0xF8); }
    uint16_t delay_of(uint32_t side, uint32_t slot) const { return u16(MatchState::figure(side, slot) + 0xF6); }
    // Keeps one row's results from satisfying the next row's checks. It covers 14 slots, beyond
    // the 11 that the tests look at, and leaves the random bits at 0xFC alone, so a test can set
    // those once before its loop.
    void clear_records(uint32_t side) {
        for (uint32_t slot = 0; slot < 14; slot++) {
            const uint32_t f = MatchState::figure(side, slot);
            put_u32(f + 0xF8, 0);
            put_u16(f + 0xE6, 0);
            put_u16(f + 0xF6, 0);
            put_u8(f + 0x126, 0);
            put_u32(f + 0xC0, 0);
        }
    }
    // Writes the ranking that the set-ups walk to find a first available figure. Entries are 8
    // bytes apart and only their leading halfword is set: {5, 3, 2, 0xFFFF} lands at 0x6F4, 0x6FC,
    // 0x704 and 0x70C. The caller must pass the closing 0xFFFF itself.
    void order(uint32_t side, std::initializer_list<uint16_t> slots) {
        uint32_t k = 0;
        for (uint16_t s : slots) {
            put_u16(MatchState::team(side) + 0x6F4 + 8 * k++, s);
        }
    }

    // The answers the stubs give. Set them before each run; they keep their value until they are
    // assigned again.
    uint32_t reaction = 0, behind = 0, result = 0;

private:
    // Held by pointer because the stubs are made in the constructor's body and have to outlive it,
    // for as long as the test runs.
    std::unique_ptr<support::RoutineStub> reaction_, behind_, result_;
};

TEST_F(SceneSetups, ConcedingSideByReactionAndRandomBits) {
    // Team 1 conceded; it attacks -z, so its heading by side is pi. Its ordering starts at slot 5.
    order(1, {5, 3, 2, 0xFFFF});
    // Leaves ten active figures, the number the count of draws below starts from. Slot 10 must
    // also end without a record.
    match.active(1, 10, false);
    struct Row {
        const char* what;
        uint32_t reaction;
        uint16_t random;
        uint32_t behind;
        float slot_5_x;
        uint32_t keeper_record;
        // 0xFFFF is a marker and not an expected delay: it says that the goalkeeper walks off like
        // the others and takes a drawn delay.
        uint16_t keeper_delay;
        bool alternative_mark;
        int reacting_slot; // -1 none
        uint32_t slot_5_record;
    };
    // Rows pair up to isolate one condition. The same bits 0x3 choose slot 5 at x 10 but nobody at
    // x 37.5, and the same bits 0x2 choose the goalkeeper only while the other side is not behind
    // late. Reaction 3 gives the same outcome with and without bit 3.
    const Row rows[] = {
        {"reaction 3", 3, 0x0, 0, 10.0f, 0x80276E90, 40, false, -1, 0x80276EB8},
        {"reaction 3 ignores the bits", 3, 0x8, 0, 10.0f, 0x80276E90, 40, false, -1, 0x80276EB8},
        {"bits 0 and 1 clear", 0, 0x0, 0, 10.0f, 0x80276EA4, 40, false, 0, 0x80276EB8},
        {"and bit 3", 1, 0x8, 0, 10.0f, 0x80276E90, 40, true, 0, 0x80276EB8},
        {"bit 1: the goalkeeper in the goal mouth", 0, 0x2, 0, 10.0f, 0x80276EC4, 20, false, 0, 0x80276EB8},
        {"bits 0 and 1: the first available", 2, 0x3, 0, 10.0f, 0x80276EB8, 0xFFFF, false, 5, 0x80276ED8},
        {"wide of the goal mouth", 2, 0x3, 0, 37.5f, 0x80276EB8, 0xFFFF, false, -1, 0x80276EB8},
        {"the scorers are behind late", 0, 0x2, 1, 10.0f, 0x80276EB8, 0xFFFF, false, -1, 0x80276EB8},
        {"bit 0 alone", 0, 0x1, 0, 10.0f, 0x80276EB8, 0xFFFF, false, -1, 0x80276EB8},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        clear_records(1);
        reaction = row.reaction;
        behind = row.behind;
        put_u16(frame_random, row.random);
        // A value no figure has, so the rows that expect 0 prove that the routine cleared the
        // word.
        put_u32(reacting, 0xDEAD);
        match.place(1, 0, 0.0f, 500.0f);
        match.place(1, 5, row.slot_5_x, 300.0f);
        // One draw for each free active figure, in array order: 10 of them, 9 when one reacts.
        const bool keeper_walks = row.keeper_delay == 0xFFFF;
        // Reaction 3 gives 10 - 1 - 0 = 9, as the goalkeeper has a fixed delay. Bits 0 and 1 give
        // 10 - 0 - 1 = 9, as slot 5 reacts. Wide of the goal mouth nobody is taken out, which
        // leaves 10.
        const uint32_t walkers = 10 - (keeper_walks ? 0 : 1) - (row.slot_5_record == 0x80276ED8 ? 1 : 0);
        std::vector<uint32_t> draws;
        for (uint32_t i = 0; i < walkers; i++) {
            // The first walker gets the largest draw used, 19, and the rest get small ones, so the
            // first and last ends of the delay range can be told apart.
            draws.push_back(i == 0 ? 19 : i);
        }
        match.script_draws(draws);
        run(fn::set_up_goal_scene_other_team, MatchState::team(1));
        // Together with the scripted count this pins the number of draws: one figure too few would
        // leave a value behind.
        EXPECT_EQ(match.draws_left(), 0u);
        EXPECT_EQ(record_of(1, 0), row.keeper_record);
        if (keeper_walks) {
            // The goalkeeper is first in array order, so he takes the draw of 19: 10 + 19 = 29.
            EXPECT_EQ(delay_of(1, 0), 29u);
        } else {
            EXPECT_EQ(delay_of(1, 0), row.keeper_delay);
            EXPECT_FLOAT_EQ(f32(MatchState::figure(1, 0) + 0x84), pi);
        }
        EXPECT_EQ((u8(MatchState::figure(1, 0) + 0x126) & 2) != 0, row.alternative_mark);
        EXPECT_EQ(u32(reacting), row.reacting_slot < 0 ? 0u : MatchState::figure(1, static_cast<uint32_t>(row.reacting_slot)));
        EXPECT_EQ(record_of(1, 5), row.slot_5_record);
        if (row.slot_5_record == 0x80276ED8) {
            // A fixed delay, which is why the reacting figure is taken off the count of draws.
            EXPECT_EQ(delay_of(1, 5), 50u);
        }
        // Slot 3 stands for the ordinary walkers. His draw is 3 when the goalkeeper walks and 2
        // when he does not, so only the range is checked.
        EXPECT_EQ(record_of(1, 3), 0x80276EB8u);
        EXPECT_GE(delay_of(1, 3), 10u);
        EXPECT_LE(delay_of(1, 3), 29u);
        EXPECT_EQ(record_of(1, 10), 0u); // inactive
        EXPECT_EQ(u32(state_flags) & 0x20, 0x20u);
    }
}

TEST_F(SceneSetups, PeriodBreak) {
    // Four different addresses show which entry was used: period 2 must give the third,
    // 0x80277020, so the index counts from zero.
    match.write_words(break_records, {0x80277000, 0x80277010, 0x80277020, 0x80277030});
    match.active(0, 4, false);
    put_u8(period, 2);
    // Ten draws for ten active figures. Slot 4 is skipped without using one, so slot 0 gets 0 and
    // slot 10 gets the closing 19, the two ends of the delay range 10 to 29.
    match.script_draws({0, 1, 2, 3, 4, 5, 6, 7, 8, 19});
    run(fn::assign_period_break_records, MatchState::team(0));
    EXPECT_EQ(match.draws_left(), 0u);
    for (uint32_t slot = 0; slot < 11; slot++) {
        EXPECT_EQ(record_of(0, slot), slot == 4 ? 0u : 0x80277020u) << slot;
    }
    EXPECT_EQ(delay_of(0, 0), 10u);
    EXPECT_EQ(delay_of(0, 10), 29u);
    EXPECT_EQ(u32(state_flags) & 0x20, 0x20u);
    support::FatalThrowScope fatal;
    // The first index past the four entries. The routine must stop with a fatal error that carries
    // its name instead of reading on.
    put_u8(period, 4);
    EXPECT_FATAL(run(fn::assign_period_break_records, MatchState::team(0)), 1, "assign_period_break_records");
}

TEST_F(SceneSetups, EndOfMatchByResult) {
    order(0, {6, 2, 3, 0xFFFF});
    match.place(0, 6, 50.0f, 100.0f);
    match.place(0, 7, 80.0f, 140.0f);   // 50 away along (0.8, 0.6)
    match.place(0, 8, 50.0f, 70.0f);    // 30 away behind
    // Sets bit 0 of this figure's random bits, which only matters in the row with result 0.
    put_u16(MatchState::figure(0, 2) + 0xFC, 1);
    // Starts from something other than 0, so the resets checked below can be seen.
    put_u16(us::match::ram::restart_step.addr, 7);
    put_u16(us::match::ram::record_signals.addr, 7);
    // The rest of the team stands far off.
    for (uint32_t slot : {0u, 1u, 2u, 3u, 4u, 5u, 9u, 10u}) {
        match.place(0, slot, -300.0f, -100.0f - 20.0f * static_cast<float>(slot));
    }
    // Has bits on both sides of the mask: 0xF05 must become 0x005, with bits 8 to 11 cleared and
    // the low ones kept.
    put_u32(MatchState::team(0) + 0xEA4, 0xF05);
    struct Row {
        uint32_t result;
        uint32_t record;
        uint16_t base;
    };
    const Row rows[] = {{2, 0x80277460, 60}, {1, 0x80277420, 10}, {0, 0x80277428, 10}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.result);
        clear_records(0);
        result = row.result;
        // Every figure gets the same draw, so a delay does not depend on who draws first. Result 2
        // gives 60 + 19 = 79, the others 10 + 9 = 19.
        match.script_draws(std::vector<uint32_t>(11, row.result == 2 ? 19 : 9));
        run(fn::assign_team_action_records, MatchState::team(0));
        EXPECT_EQ(match.draws_left(), 0u);
        EXPECT_EQ(u32(MatchState::team(0) + 0xEA4), 0x005u);
        EXPECT_EQ(u16(us::match::ram::restart_step.addr), 0u);
        EXPECT_EQ(u16(us::match::ram::record_signals.addr), 0u);
        // Slot 3 is neither ranked first nor near slot 6, so he shows the record of the ordinary
        // figures even in a win.
        EXPECT_EQ(record_of(0, 3), row.record);
        EXPECT_EQ(delay_of(0, 3), row.base + (row.result == 2 ? 19u : 9u));
        EXPECT_EQ(u16(MatchState::figure(0, 3) + 0xF4), 4u);
        // A loser with bit 0 of its random bits is singled out; the first-ranked loser is named.
        EXPECT_EQ((u32(MatchState::figure(0, 2) + 0xC0) & 0x80) != 0, row.result == 0);
        EXPECT_EQ((u32(MatchState::figure(0, 6) + 0xC0) & 0x80) != 0, row.result == 0);
        if (row.result == 0) {
            EXPECT_EQ(u32(losing), MatchState::figure(0, 6));
        }
    }
    // Won: the first-ranked figure is the focus, its two nearest stand 15 from it on their sides.
    clear_records(0);
    // The loop ended on result 0, so the win is run again on cleared records to look at the focus
    // and his neighbours.
    result = 1;
    match.script_draws(std::vector<uint32_t>(11, 0));
    run(fn::assign_team_action_records, MatchState::team(0));
    EXPECT_EQ(u32(focus), MatchState::figure(0, 6));
    EXPECT_EQ(record_of(0, 6), 0x80277430u);
    // Slot 8 is 30 away and slot 7 is 50 away. The nearer one gets this record and is also the one
    // stored in the team at 0xEC0.
    EXPECT_EQ(record_of(0, 8), 0x80277440u);
    EXPECT_EQ(record_of(0, 7), 0x80277450u);
    EXPECT_EQ(u32(MatchState::team(0) + 0xEC0), MatchState::figure(0, 8));
    // 8 stands straight behind (z 100 - 15), 7 along (z 0.8, x 0.6).
    EXPECT_NEAR(static_cast<int16_t>(u16(MatchState::figure(0, 8) + 0xFE)), 85, 1);
    EXPECT_NEAR(static_cast<int16_t>(u16(MatchState::figure(0, 8) + 0x100)), 50, 1);
    // The offset (z 40, x 30) is cut from length 50 to 15: z 100 + 12 = 112, x 50 + 9 = 59. The
    // margin of 1 allows for rounding to whole units.
    EXPECT_NEAR(static_cast<int16_t>(u16(MatchState::figure(0, 7) + 0xFE)), 112, 1);
    EXPECT_NEAR(static_cast<int16_t>(u16(MatchState::figure(0, 7) + 0x100)), 59, 1);
}

TEST_F(SceneSetups, EndOfShootOut) {
    order(0, {4, 0xFFFF});
    match.phase(16);
    struct Row {
        const char* what;
        uint32_t result;
        uint32_t kicker_side, kicker_slot;
        float kicker_x, kicker_z, keeper_z;
        // The kicker himself when he is from team 0, otherwise team 0's goalkeeper in slot 0.
        uint32_t chosen_slot;
        float heading; // lost
        int16_t point_z, point_x; // won
    };
    // A losing kicker faces the end he stands at, a losing goalkeeper faces the middle: z -500
    // gives 0, z 500 gives pi. The winners' point lies at the chosen figure's end. For the kicker
    // x 20.7 is cut to 20; for the goalkeeper x is 50 with the sign of his z. Result 2 is checked
    // like a win.
    const Row rows[] = {
        {"lost, our kicker at +z", 0, 0, 7, 20.0f, 400.0f, -500.0f, 7, 0.0f, 0, 0},
        {"lost, our kicker at -z", 0, 0, 7, 20.0f, -400.0f, -500.0f, 7, pi, 0, 0},
        {"lost, their kicker: the goalkeeper", 0, 1, 7, 20.0f, 400.0f, -500.0f, 0, 0.0f, 0, 0},
        {"lost, their kicker, keeper at +z", 0, 1, 7, 20.0f, 400.0f, 500.0f, 0, pi, 0, 0},
        {"won, our kicker", 1, 0, 7, 20.7f, 400.0f, -500.0f, 7, 0.0f, 200, 20},
        {"won, their kicker", 1, 1, 7, 20.7f, 400.0f, -500.0f, 0, 0.0f, -200, -50},
        {"no result, their kicker, keeper at +z", 2, 1, 7, 20.7f, 400.0f, 500.0f, 0, 0.0f, 200, 50},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        clear_records(0);
        result = row.result;
        match.place(row.kicker_side, row.kicker_slot, row.kicker_x, row.kicker_z);
        match.place(0, 0, 0.0f, row.keeper_z);
        put_u32(kicker, MatchState::figure(row.kicker_side, row.kicker_slot));
        std::vector<uint32_t> draws(11, 3);
        if (row.result == 0) {
            // A loss takes a twelfth draw, for the chosen figure. It differs from the other draws,
            // so his delay of 29 can be told from theirs.
            draws.push_back(9);
        }
        match.script_draws(draws);
        run(fn::set_up_phase_16_team, MatchState::team(0));
        EXPECT_EQ(match.draws_left(), 0u);
        const uint32_t chosen = MatchState::figure(0, row.chosen_slot);
        // A figure other than the chosen one. The present rows choose 7 or 0, so this is slot 5;
        // the test for 5 keeps the check valid if a row chooses him.
        const uint32_t others = row.chosen_slot == 5 ? 6 : 5;
        if (row.result == 0) {
            EXPECT_EQ(record_of(0, others), 0x802772F4u);
            EXPECT_EQ(u32(losing), chosen);
            EXPECT_EQ(u32(chosen + 0xF8), 0x802772FCu);
            EXPECT_EQ(u16(chosen + 0xF6), 29u);
            EXPECT_FLOAT_EQ(f32(chosen + 0x84), row.heading);
            EXPECT_EQ(u32(chosen + 0xC0) & 0x80, 0x80u);
        } else {
            EXPECT_EQ(u32(focus), chosen);
            EXPECT_EQ(u32(chosen + 0xF8), 0x80277308u);
            EXPECT_EQ(static_cast<int16_t>(u16(MatchState::team(0) + 0xEE8)), row.point_z);
            EXPECT_EQ(static_cast<int16_t>(u16(MatchState::team(0) + 0xEEA)), row.point_x);
            // Slot 4 heads the ordering: it goes to the point with the phase-16 record.
            EXPECT_EQ(record_of(0, 4), 0x80277314u);
        }
        EXPECT_EQ(u16(MatchState::figure(0, 5) + 0xF4), 4u);
        // Takes the kicker back to the middle, so his place does not carry over into a row where
        // the other side's figure kicks.
        match.place(row.kicker_side, row.kicker_slot, 0.0f, 0.0f);
    }
}

TEST_F(SceneSetups, LineUpTargets) {
    struct Row {
        uint16_t rotation, slot;
        uint32_t side_bits;
        float x, z;
        uint8_t bit_before;
        int16_t target_z, target_x;
        bool bit_after;
    };
    // The place in the file is k = (rotation + slot) mod 11 and its z is 20 + 10 * k, so slot 3
    // stands at 50. The detour takes effect one call late: the call that sets the bit still aims
    // at x 0, the next at x 40. The side follows the figure's own x, so -35 gives -40. That last
    // row is about 11 from its detour point, which clears the bit while the target still holds
    // -40.
    const Row rows[] = {
        {0, 0, 0, 0.0f, 25.0f, 0, 20, 0, false},         // slot 0: 20 from the line, near
        {0, 1, 0, 0.0f, 30.0f, 0, 30, 0, false},
        {5, 6, 0x8, 200.0f, 0.0f, 0, -20, 0, false},     // (5 + 6) mod 11 = 0, bit 3: negative half
        {0, 10, 0, 200.0f, 120.0f, 0, 120, 0, false},    // far but wide: no detour
        {0, 3, 0, 10.0f, 400.0f, 0, 50, 0, true},        // far and in line: the detour starts
        {0, 3, 0, 10.0f, 400.0f, 0x10, 50, 40, true},    // on the detour at x = 40 while 30 or more away
        {0, 3, 0, -35.0f, 60.0f, 0x10, 50, -40, false},  // within 30 of the detour point: back in line
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.slot << " " << row.x << "," << row.z);
        const uint32_t f = MatchState::figure(0, 1);
        put_u16(MatchState::team(0) + 0xEE4, row.rotation);
        put_u32(MatchState::team(0) + 0xEA8, 1 | row.side_bits);
        // The place comes from this field and not from the figure's index in the team; the figure
        // is slot 1 throughout.
        put_u16(f + 0xEC, row.slot);
        put_u8(f + 0x126, row.bit_before);
        match.place(0, 1, row.x, row.z);
        run(fn::set_line_up_target, f);
        EXPECT_EQ(static_cast<int16_t>(u16(f + 0xFE)), row.target_z);
        EXPECT_EQ(static_cast<int16_t>(u16(f + 0x100)), row.target_x);
        EXPECT_EQ((u8(f + 0x126) & 0x10) != 0, row.bit_after);
    }
}

TEST_F(SceneSetups, LineUpAndWave) {
    for (uint32_t i = 0; i < 14; i++) {
        put_u16(waits + 2 * i, static_cast<uint16_t>(2 + i));
    }
    for (uint32_t i = 0; i < 10; i++) {
        put_u16(animations + 2 * i, static_cast<uint16_t>(700 + i));
    }
    support::RoutineStub animation(fn::set_animation);
    // The action change as the set-up dispatcher makes it: the id, with the handler's work cleared.
    support::RoutineStub actions(fn::dispatch_action_setup, [this](uint8_t*, recomp_context* c) {
        const uint32_t f = static_cast<uint32_t>(c->r4);
        put_u16(f + 0xE2, static_cast<uint16_t>(c->r5));
        put_u16(f + 0xE4, 0);
        // Clears 0xCC to 0xDF, which includes the wait. The waits checked below therefore survive
        // only if they are written after the action change, and the same goes for the step, set to
        // 0 above.
        fill_rdram(f + 0xCC, 0, 0x14);
    });
    support::RoutineStub officials(fn::place_officials_at_centre);
    std::vector<uint32_t> draws(22, 4);
    match.script_draws(draws);
    run(fn::line_up_teams_at_period_end);
    EXPECT_EQ(match.draws_left(), 0u);
    EXPECT_EQ(officials.call_count(), 1u);
    EXPECT_EQ(animation.call_count(), 22u);
    // The draw of 4 picks entry 4 of the table, 700 + 4.
    EXPECT_EQ(animation.calls()[0].arg(1), 704u);
    // Each figure stands on its slot of the single file at x = 0, facing pi/2, in action 129.
    for (uint32_t s = 0; s < 2; s++) {
        for (uint32_t slot = 0; slot < 11; slot++) {
            const us::match_figure f = match.fig(s, slot);
            SCOPED_TRACE(testing::Message() << s << "/" << slot);
            EXPECT_FLOAT_EQ(f.pos_x(), 0.0f);
            EXPECT_FLOAT_EQ(f.pos_z(), static_cast<float>(20 + 10 * slot));
            EXPECT_FLOAT_EQ(f.facing(), 1.5707964f);
            EXPECT_EQ(f.action_id(), 129u);
            EXPECT_EQ(f.action_step(), 1u);
            // The wait is the slot's entry in the table, 2 + slot, so it grows along the file and
            // the wave runs from one figure to the next.
            EXPECT_EQ(u16(f.addr() + 0xCC), 2u + slot);
            EXPECT_EQ((recomp::load_u32(rdram, f.model() + 0x74) & 0x10) != 0, slot % 2 == 0);
        }
    }

    // The wait runs out, the wave plays, and its end hands over a record by the result.
    const us::match_figure f = match.fig(0, 2);
    // One step is enough to run out a wait of 1.
    put_u16(f.addr() + 0xCC, 1);
    match.script_draws({1});
    run(fn::step_line_up_figure, f.addr());
    EXPECT_EQ(f.action_step(), 2u);
    EXPECT_EQ(animation.calls().back().arg(1), 771u);
    // No draw is scripted for this step, as the figure only waits for his animation to end.
    run(fn::step_line_up_figure, f.addr());
    EXPECT_EQ(f.action_step(), 2u); // the wave has not ended
    struct Row {
        uint32_t result;
        uint16_t random;
        uint32_t record;
        bool singled_out;
    };
    // In a defeat the record is the same for both random values, and bit 0 decides who is singled
    // out. In a win three neighbouring random values give three different records.
    const Row rows[] = {
        {0, 1, 0x80276D58, true}, {0, 2, 0x80276D58, false}, {2, 0, 0x80276D60, false},
        {1, 3, 0x80276D38, false}, {1, 4, 0x80276D48, false}, {1, 5, 0x80276D2C, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.result << " " << row.random);
        result = row.result;
        put_u32(f.addr() + 0xC0, 0);
        // The previous row left the figure in action 3, so the step is put back to the wave before
        // each run.
        f.action_step() = 2;
        f.facing() = 1.0f;
        put_u16(f.addr() + 0xFC, row.random);
        // A value other than 0 here marks the animation as ended, which is what the step above was
        // still waiting for.
        recomp::store_u32(rdram, f.model() + 0x7C, 1);
        match.script_draws({7});
        run(fn::step_line_up_figure, f.addr());
        EXPECT_EQ(f.action_id(), 3u);
        // He turns half round from where he faced; the sum, about 4.14, is not brought back below
        // pi.
        EXPECT_FLOAT_EQ(f.facing(), 1.0f + pi);
        EXPECT_EQ(u32(f.addr() + 0xF8), row.record);
        // 10 plus the draw of 7.
        EXPECT_EQ(u16(f.addr() + 0xF6), 17u);
        EXPECT_EQ(u16(f.addr() + 0xF4), 4u);
        EXPECT_EQ((u32(f.addr() + 0xC0) & 0x80) != 0, row.singled_out);
    }
}

} // namespace

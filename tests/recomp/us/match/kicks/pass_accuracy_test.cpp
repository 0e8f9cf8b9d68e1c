// Pass accuracy: the kick error and kick-target rolls, the rated target (integer position,
// scatter, lead or one frame of the receiver's run), the rated pass's speed and epilogue, and
// the challenger chosen from the opponents' tables.
#include <gtest/gtest.h>

#include "kick_test.hpp"
#include "us_common/addresses/match.hpp"

namespace {

using namespace kick_test;

// Runs the pass routines on a small prepared match memory and checks what they leave there. The
// fixture fills the tuning tables, and each test then walks a table of rows, queues random results
// with draws(), calls the routine through run() and compares the memory with the row. The bounds
// list records the limit of each roll, so a row also fixes how many rolls are made and in what
// order. Memory carries over from row to row, so a loop must rewrite the fields that its rows or
// the routine change.
constexpr uint32_t bonus_table = ::us::match::s24::ram::target_bonus_table.addr;
constexpr uint32_t error_table = ::us::match::ram::pass_error_table.addr;
constexpr uint32_t frame_random = us::match::ram::step_random.addr;

class PassTest : public KickTest {
protected:
    // The byte at +0xE47 of the opponents' team record picks a halfword in both tables: with 2 it
    // is the one at offset 2 * 2 = 4, which gives 4 for the error table and 2 for the bonus table.
    // The two speed pairs hold a base and a rating factor, 1.0 and 2.0 for a held ball, 0.5 and
    // 2.0 for a loose one. The values differ so that a result shows which entry was read.
    PassTest() {
        put_u8(MatchState::team(1) + 0xE47, 2);
        put_u16(error_table + 4, 4);
        put_u16(bonus_table + 4, 2);
        put_f32(us::match::ram::pass_lead_divisor, 40.0f);
        put_f32(us::match::ram::held_pass_speed_pair, 1.0f);
        put_f32(0x8007CF60, 2.0f);
        put_f32(us::match::ram::loose_pass_speed_pair, 0.5f);
        put_f32(0x8007CF68, 2.0f);
        put_f32(us::match::ram::pass_distance_slope, 3.0f);
    }
    us::match_figure receiver() const { return match.fig(side, 7); }
    uint32_t receiver_addr() const { return MatchState::figure(side, 7); }
    // The target is kept as signed halfwords, z before x; without the cast a negative coordinate
    // would read as a large positive number.
    int16_t target_z() const { return static_cast<int16_t>(u16(play_record_0 + 0x5E)); }
    int16_t target_x() const { return static_cast<int16_t>(u16(play_record_0 + 0x60)); }
};

// The first roll is limited by rating times foot factor, with a limit of 1 when the product is
// below 2. The result of that part and the table value add up to the error, and a kicker with
// skill bit 0x4 makes two more rolls, the last of which decides the miskick bit 0x2000.
TEST_F(PassTest, KickErrorFromRatingFlagsAndTable) {
    struct row {
        const char* name;
        uint32_t flags_a;
        int32_t rating;
        float foot;
        uint32_t skill;
        uint32_t opponent_side;
        std::vector<uint32_t> draws;
        std::vector<uint32_t> bounds;
        int16_t error;
        bool miskick;
    };
    // The expected errors are sums. In "erratic: at least 15" the rolls are too small, so the
    // floor of 15 plus the table's 4 gives 19. In "foot factor" 70 * 0.5 sets the limit 35, and
    // the roll of 34 contributes 9 before the 4. The two miskick rows differ by one in the last
    // roll: 61 sets the bit, 60 does not. With side bit 0x80 a fixed 3 stands in place of the
    // table's 4.
    const row rows[] = {
        {"exactly 0 with flag A 0x40000000", 0x40000000, 80, 1.0f, 0x4, 0, {}, {}, 0, false},
        {"product below 2: the table part", 0, 1, 1.0f, 0, 0, {0}, {1}, 4, false},
        {"product 1.9 draws below 1", 0, 19, 0.1f, 0, 0, {0}, {1}, 4, false},
        {"erratic: at least 15", 0, 1, 1.0f, 0x4, 0, {0, 3, 0}, {1, 10, 1}, 19, false},
        {"erratic miskick", 0, 80, 1.0f, 0x4, 0, {70, 5, 61}, {80, 10, 80}, 29, true},
        {"erratic below the miskick roll", 0, 80, 1.0f, 0x4, 0, {70, 5, 60}, {80, 10, 80}, 29, false},
        {"foot factor", 0, 70, 0.5f, 0, 0, {34}, {35}, 9 + 4, false},
        {"opponents' side bit: 3", 0, 60, 1.0f, 0, 0x80, {0}, {60}, 3, false},
    };
    for (const row& c : rows) {
        SCOPED_TRACE(c.name);
        put_u32(ball + off::flags_a, c.flags_a);
        put_u32(ball + off::flags_b, 0);
        // A value no row expects, so that the row with error 0 passes only if the routine really
        // stores the 0.
        put_u16(kick_error, 0x7777);
        rating = c.rating;
        foot_factor = c.foot;
        kicker_player().skill_flags() = c.skill;
        put_u32(MatchState::team(1) + 0xEA8, c.opponent_side);
        bounds.clear();
        draws(c.draws);
        run(fn::set_pass_kick_error, kicker_addr());
        EXPECT_EQ(bounds, c.bounds);
        EXPECT_EQ(static_cast<int16_t>(u16(kick_error)), c.error);
        EXPECT_EQ((u32(ball + off::flags_b) & 0x2000) != 0, c.miskick);
    }
    // The last row left 0x80 set, which would give the fixed 3 and bypass the table. With it
    // cleared, the index 6 reaches the table part and must end in a fatal error that names the
    // routine.
    put_u32(MatchState::team(1) + 0xEA8, 0);
    put_u8(MatchState::team(1) + 0xE47, 6);
    support::FatalThrowScope fatal;
    draws({0});
    EXPECT_FATAL(run(fn::set_pass_kick_error, kicker_addr()), 1, "set_pass_kick_error");
}

// A kicker with skill bit 0x2 adds a roll and his form to the table's bonus. The run also clears
// bit 0x2 of the play state and leaves bit 0x1 alone, hence the 0x3 written before each row and
// the 0x1 expected after it.
TEST_F(PassTest, KickTargetBonusAndRecord) {
    struct row {
        uint32_t skill;
        uint32_t draw;
        int32_t form;
        uint16_t frame;
        int16_t bonus;
        bool miskick;
    };
    // With the table value 2, the second row gives 4 + 3 + 2 = 9. In the third, 1 - 9 is negative
    // and counts as 0, which leaves 2. The fourth gives 5 + 0 + 2 = 7. The miskick comes in the
    // row that has both the skill bit and a frame value of 0; the first row has the 0 without the
    // skill, the last two have the skill with 1 and 2.
    for (const row& c : {row{0, 0, 0, 0, 2, false}, row{0x2, 4, 3, 0, 9, true}, row{0x2, 1, -9, 1, 2, false},
                         row{0x2, 5, 0, 2, 7, false}}) {
        kicker_player().skill_flags() = c.skill;
        form.returns(static_cast<uint32_t>(c.form));
        put_u16(frame_random, c.frame);
        put_u32(ball + off::flags_b, 0);
        put_u16(us::match::ram::play_state.addr, 0x3);
        // A kicker without the skill bit makes no roll, so nothing is queued for him.
        if (c.skill != 0) {
            draws({c.draw});
        }
        run(fn::set_kick_target_from_angle, kicker_addr(), 7.5f, 0.0f, 40.0f);
        EXPECT_EQ(static_cast<int16_t>(u16(0x802DBD86)), c.bonus);
        EXPECT_EQ((u32(ball + off::flags_b) & 0x2000) != 0, c.miskick);
        EXPECT_EQ(u16(us::match::ram::play_state.addr), 0x1);
    }
    // The kicker stands at x 10, z 200. Direction 0 points along +z, so a distance of 40 ends at z
    // 200 + 40 = 240 with x still 10.
    EXPECT_FLOAT_EQ(f32(us::match::ram::drift_first.addr), 240.0f);
    EXPECT_FLOAT_EQ(f32(us::match::ram::drift_second.addr), 10.0f);
    EXPECT_FLOAT_EQ(f32(us::match::ram::drift_direction.addr), 0.0f);
    EXPECT_FLOAT_EQ(f32(us::match::ram::drift_speed.addr), 7.5f);
}

// A standing receiver is aimed at directly and without a roll. For a moving one a roll limited by
// the rating decides between scatter around his position and aiming ahead of him along his
// velocity.
TEST_F(PassTest, TargetAtTheReceiverWithScatterOrLead) {
    struct row {
        const char* name;
        float speed;
        uint8_t behaviour;
        int32_t rating;
        uint32_t c4;
        uint32_t steady;
        uint16_t frame;
        std::vector<uint32_t> draws;
        std::vector<uint32_t> bounds;
        int16_t z;
        int16_t x;
    };
    // Leading uses distance / divisor = 80 / 40 = 2 frames of the run: z 250 - 2 * 2.5 = 245 and x
    // 30 + 2 * 1.5 = 33. Behaviours 7 and 20 take one frame instead, 247.5 and 31.5, stored as 247
    // and 31. In the scatter rows the draws 15000 and 5000 move z by 3 and x by 1, both down on
    // frame 1 and both up on frame 2. At rating 73 a roll of 9 scatters and 10 leads. Flag 0x2000
    // makes 34 scatter as well, unless match flag 0x200000 is set.
    const row rows[] = {
        {"standing, poor passer", 0.0f, 3, 1, 0, 0, 0, {}, {}, 250, 30},
        {"standing, best passer", -0.0f, 3, 105, 0x2000, 0, 0, {}, {}, 250, 30},
        {"behaviour 7: one frame", 1.0f, 7, 80, 0, 0, 0, {3}, {80}, 247, 31},
        {"behaviour 20: one frame", 1.0f, 20, 80, 0, 0, 0, {3}, {80}, 247, 31},
        {"behaviour 3: led", 1.0f, 3, 80, 0, 0, 0, {3}, {80}, 245, 33},
        {"behaviour 19: led", 1.0f, 19, 73, 0, 0, 0, {10}, {73}, 245, 33},
        {"scatter with one sign", 1.0f, 3, 73, 0, 0, 1, {9, 15000, 5000}, {73, 20000, 20000}, 247, 29},
        {"scatter, positive frame", 1.0f, 3, 73, 0, 0, 2, {9, 15000, 5000}, {73, 20000, 20000}, 253, 31},
        {"careful kicker misses below 35", 1.0f, 3, 90, 0x2000, 0, 2, {34, 0, 0}, {90, 20000, 20000}, 250, 30},
        {"steady careful kicker below 10 only", 1.0f, 3, 90, 0x2000, 0x200000, 2, {34}, {90}, 245, 33},
    };
    // The fractions matter: the position is cut to 30 and 250 before the run is added. Adding one
    // frame to 250.9 and cutting afterwards would give 248 where the rows expect 247.
    match.place(side, 7, 30.7f, 250.9f);
    receiver().ball_distance() = 80.0f;
    receiver().vel_x() = 1.5f;
    receiver().vel_z() = -2.5f;
    for (const row& c : rows) {
        SCOPED_TRACE(c.name);
        // Negative zero counts as standing too, so the test for it must be a float comparison and
        // not one of the bits.
        receiver().speed() = c.speed;
        receiver().behaviour() = c.behaviour;
        kicker().flags_c4() = c.c4;
        kicker_player().match_flags() = c.steady;
        put_u16(frame_counter, c.frame);
        bounds.clear();
        draws(c.draws);
        run(fn::set_pass_target_with_spread, kicker_addr(), receiver_addr(), c.rating);
        EXPECT_EQ(bounds, c.bounds);
        EXPECT_EQ(target_z(), c.z);
        EXPECT_EQ(target_x(), c.x);
    }
}

// With a receiver, the launch picks the speed pair by whether the ball has a possessor, adds a
// rating and a distance term, aims at the receiver's integer position and then records him in the
// ball, in two globals and in his team's record. Without one it hands over to the scaled kick.
TEST_F(PassTest, RatedPassSpeedDirectionAndEpilogue) {
    struct row {
        const char* name;
        bool held;
        float distance;
        uint32_t side_word;
        float speed;
    };
    // 105 * 0.00952381 is 1, so the rating term is the full factor 2.0. The held ball gives 1 + 2
    // + 3 = 6, its distance of 400 counting as 300. The loose ball at 90 gives 0.5 + 2 + 0.9 =
    // 3.4, less 0.8 = 2.6, and the side word 0x10000 keeps it at 3.4.
    const row rows[] = {
        {"ball held, 400 away: the 300 cap", true, 400.0f, 0, 1.0f + 2.0f * 105 * 0.00952381f + 300.0f * 3.0f * 0.0033333334f},
        {"loose ball, 90 away: slowed", false, 90.0f, 0, 0.5f + 2.0f * 105 * 0.00952381f + 90.0f * 3.0f * 0.0033333334f - 0.8f},
        {"side word 0x10000: not slowed", false, 90.0f, 0x10000, 0.5f + 2.0f * 105 * 0.00952381f + 90.0f * 3.0f * 0.0033333334f},
    };
    rating = 105;
    // The fractions are dropped before aiming: from the ball at (10, 200) to (70, 260) is 60 along
    // both axes, and the team record stores 260 and 70.
    match.place(side, 7, 70.2f, 260.8f);
    for (const row& c : rows) {
        SCOPED_TRACE(c.name);
        match.give_ball(side, slot);
        // The ball is given first in both cases and only the possessor is taken away again, so the
        // loose rows differ from the held one in that field and not in the ball's place.
        if (!c.held) {
            put_u32(ball + off::possessor, 0);
        }
        put_u32(MatchState::team(side) + 0xEA8, 0x1 | c.side_word);
        // Seeds for bits the launch must clear: 0xF has to become 0x7 here, and 0x804001 in the
        // receiver's flags has to become 0x1. They are written again for each row because the
        // previous launch has already cleared them.
        put_u32(us::match::ram::match_state_flags_b.addr, 0xF);
        put_u16(frame_random, 0x2);
        receiver().ball_distance() = c.distance;
        receiver().flags_c0() = 0x804001;
        receiver().look_mode() = 0;
        bounds.clear();
        draws({0});
        run(fn::launch_ball_with_rating_spread, kicker_addr(), receiver_addr(), 0.3f);
        EXPECT_EQ(bounds, (std::vector<uint32_t>{1})) << "a standing receiver: only the speed roll, below 106 - 105";
        EXPECT_NEAR(get_f(ball, koff::total), c.speed, 1e-5f);
        EXPECT_FLOAT_EQ(get_f(ball, off::dir), atan2_table(70.0f - 10.0f, 260.0f - 200.0f));
        EXPECT_FLOAT_EQ(get_f(ball, off::elevation), 0.3f);
        EXPECT_EQ(u16(ball + off::state), 2);
        EXPECT_EQ(static_cast<int16_t>(u16(ball + off::dip)), 1000);
        EXPECT_EQ(u32(ball + koff::pass_receiver), receiver_addr());
        EXPECT_EQ(u32(us::match::ram::pass_receiver.addr), receiver_addr());
        EXPECT_EQ(u32(us::match::ram::bend_figure.addr), receiver_addr());
        EXPECT_EQ(receiver().flags_c0(), 0x1u);
        EXPECT_EQ(receiver().look_mode(), 11);
        EXPECT_EQ(u16(MatchState::team(side) + 0xEDC), 260);
        EXPECT_EQ(u16(MatchState::team(side) + 0xEDE), 70);
        EXPECT_EQ(u32(us::match::ram::match_state_flags_b.addr), 0x7u);
    }
    EXPECT_EQ(passer_slot.call_count(), 3u);
    EXPECT_EQ(cue_player.call_count(), 3u);
    EXPECT_EQ(cue_pass.call_count(), 3u);
    // Without a receiver: the scaled kick along the input direction.
    support::RoutineStub scaled{fn::launch_ball_scaled_speed};
    // The kicker's own direction replaces the aim, and the elevation of 0.3 passed in is not used:
    // the scaled kick gets 0.08726646 radians, which is 5 degrees, and power 6.
    kicker().direction() = 1.25f;
    run(fn::launch_ball_with_rating_spread, kicker_addr(), 0u, 0.3f);
    ASSERT_EQ(scaled.call_count(), 1u);
    const auto [p, d, e, power] = scaled.calls()[0].args<uint32_t, float, float, uint16_t>();
    EXPECT_EQ(p, kicker_addr());
    EXPECT_FLOAT_EQ(d, 1.25f);
    EXPECT_FLOAT_EQ(e, 0.08726646f);
    EXPECT_EQ(power, 6);
}

// Both opponents' tables are searched for the kicker's number, and the entry's index k is the slot
// of the opponent who challenges. The call returns 1 when it has handled a challenge and 0 when
// the challenge bit 0x8000 is missing.
TEST_F(PassTest, ChallengerFromTheOpponentsTables) {
    const uint32_t opp = MatchState::team(1);
    const uint32_t fallback_figure = MatchState::figure(1, 8);
    fallback = fallback_figure;
    struct row {
        const char* name;
        uint16_t number;
        uint8_t first_k;
        uint8_t second_k;
        bool second_position_bit;
        uint32_t challenger;
    };
    // Entry 5 of the second table counts only with bit 0x40 in that position's byte, and it then
    // wins over entry 3 of the first. Unused entries hold 0, so a kicker numbered 0 would match
    // them; he must go to the fallback before the tables are searched.
    const row rows[] = {
        {"first table only", 9, 3, 0, false, MatchState::figure(1, 3)},
        {"the second search replaces the first", 9, 3, 5, true, MatchState::figure(1, 5)},
        {"second table without the position bit", 9, 3, 5, false, MatchState::figure(1, 3)},
        {"no entry: the fallback", 9, 0, 0, false, fallback_figure},
        {"kicker numbered 0: straight to the fallback", 0, 3, 5, true, fallback_figure},
    };
    match.human(side, slot, 1);
    for (const row& c : rows) {
        SCOPED_TRACE(c.name);
        // Each row writes the ten entries of both tables, so an entry set by an earlier row cannot
        // answer for this one.
        for (uint32_t k = 1; k <= 10; k++) {
            put_u8(opp + 0xE13 + k, k == c.first_k ? static_cast<uint8_t>(c.number) : 0);
            put_u8(opp + 0xE1E + k, k == c.second_k ? static_cast<uint8_t>(c.number) : 0);
        }
        put_u8(MatchState::position(1, 5) + 4, c.second_position_bit ? 0x40 : 0);
        kicker().slot() = c.number;
        kicker().button_events() = 0x8000;
        // Of 0x43020 the call clears 0x40000 and 0x2000 and keeps 0x1000 and 0x20, which gives
        // 0x1020. The unchanged 0x43020 is how the later cases show that no request was taken.
        put_u32(ball + off::flags_a, 0x43000 | 0x20);
        put_u32(MatchState::control(1), 0);
        // The stub's count runs on through the rows, so the check uses the difference.
        const uint32_t calls_before = static_cast<uint32_t>(fallback_stub.call_count());
        EXPECT_EQ(run(fn::choose_kick_challenger, kicker_addr(), 0u), 1u);
        EXPECT_EQ(u32(challenger), c.challenger);
        EXPECT_EQ(fallback_stub.call_count() - calls_before, c.challenger == fallback_figure ? 1u : 0u);
        if (c.challenger == fallback_figure) {
            EXPECT_EQ(presser_team, opp) << "the fallback is the presser of the kicker's opponents";
        }
        EXPECT_EQ(u32(us::match::ram::intercepted_runner.addr), kicker_addr());
        EXPECT_EQ(u32(ball + off::flags_a), 0x1020u);
        EXPECT_EQ(u32(ball + off::kicker_control), MatchState::control(1));
        EXPECT_EQ(u32(MatchState::control(1)), 0x2000000u) << "no receiver: the request goes to the kicker's record";
    }
    // An inactive figure is passed over; a receiver names the request player.
    kicker().slot() = 9;
    // Entries 3 and 4 both name the kicker; with figure 3 inactive the search has to go on to 4
    // instead of stopping at the first match.
    put_u8(opp + 0xE13 + 3, 9);
    put_u8(opp + 0xE13 + 4, 9);
    match.fig(1, 3).active() = 0;
    put_u8(MatchState::position(1, 5) + 4, 0);
    run(fn::choose_kick_challenger, kicker_addr(), MatchState::figure(side, 7));
    EXPECT_EQ(u32(challenger), MatchState::figure(1, 4));
    EXPECT_EQ(u32(ball + koff::request), MatchState::figure(side, 7));
    EXPECT_EQ(cue_player.calls().back().arg(1), us::match::fn::watch_featured_kick_c.addr.vram);
    // A kicker whose record drives no figure (the empty record of a figure no controller has
    // driven) asks nothing back, with or without a receiver; his challenger is chosen all the same.
    for (const uint32_t receiver : {0u, MatchState::figure(side, 7)}) {
        SCOPED_TRACE(receiver == 0 ? "no figure behind the request, no receiver" : "no figure behind the request");
        // The word at +0x38 of a control record is the figure it drives. The fields after it are
        // cleared so that anything the call writes for a request would show, while the tables
        // still lead to figure 4.
        put_u32(MatchState::control(1) + 0x38, 0);
        put_u32(MatchState::control(1), 0);
        put_u32(ball + off::flags_a, 0x43000 | 0x20);
        put_u32(ball + koff::request, 0);
        put_u32(ball + off::kicker_control, 0);
        put_u32(challenger, 0);
        EXPECT_EQ(run(fn::choose_kick_challenger, kicker_addr(), receiver), 1u);
        EXPECT_EQ(u32(ball + koff::request), 0u);
        EXPECT_EQ(u32(ball + off::kicker_control), 0u);
        EXPECT_EQ(u32(ball + off::flags_a), 0x43020u) << "no request is held";
        EXPECT_EQ(u32(MatchState::control(1)), 0u);
        EXPECT_EQ(u32(challenger), MatchState::figure(1, 4));
        EXPECT_EQ(u32(us::match::ram::intercepted_runner.addr), kicker_addr());
    }
    // Without the challenge bit nothing happens.
    kicker().button_events() = 0;
    // An arbitrary value that is no figure's address, to show that the challenger is left
    // untouched and not reset to 0.
    put_u32(challenger, 0x1234);
    EXPECT_EQ(run(fn::choose_kick_challenger, kicker_addr(), 0u), 0u);
    EXPECT_EQ(u32(challenger), 0x1234u);
}

} // namespace

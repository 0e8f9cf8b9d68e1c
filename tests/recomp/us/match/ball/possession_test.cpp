// Possession: the release and the give as tables of every work word and flag they write, the
// history of possessors, the rest state and the practice restart.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ball_test.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/match.hpp"

namespace {

using namespace ball_test;

// One expected or seeded memory cell. Reads zero-extend the cell to 32 bits, so a 16-bit
// expectation must be given without sign extension: -70 has to be written as 0xFFBA, not
// 0xFFFFFFBA.
struct Word {
    uint32_t addr;
    uint32_t width; // 1, 2 or 4 bytes
    uint32_t value;
};

// Shared setup for the possession tests: a figure p of side 0, an opponent, a control record, and
// stubs for the routines that the release and the give call out to. Tests seed memory with
// non-zero patterns, run one routine, then compare the cells and the order of logged calls.
class Possession : public BallTest {
protected:
    uint32_t p = MatchState::figure(0, 9);
    uint32_t other = MatchState::figure(1, 4);
    uint32_t control = MatchState::control(2);
    // Seeded with 0x1234 in the constructor; the release and the give are both expected to stamp
    // that value into ball + 0xE0.
    static constexpr uint32_t counter = us::ram::match_frame_counter.addr;
    static constexpr uint32_t play_record_area = 0x80703000;

    // The strings are the labels that the order checks compare, and several differ from the
    // routine's name: "reaction" is update_keeper_levels_on_release and "first figures" is
    // clear_both_team_mark_slots. Renaming a label means changing the expected lists too.
    Possession() {
        log.add(fn::clear_contender_control_record, "clear contender");
        log.add(fn::check_restart_double_touch, "double touch");
        log.add(fn::update_keeper_levels_on_release, "reaction");
        log.add(fn::clear_both_team_mark_slots, "first figures");
        log.add(fn::reset_shield_state, "holder facing");
        log.add(fn::start_long_possession_watch, "possession cue");
        log.add(fn::clear_offside_marks, "clear offside");
        // Kept as a pointer because one test later changes this stub's result and reads back its
        // arguments.
        window = &log.add(fn::check_team_figure_in_angle_window, "angle window");
        match.phase(0);
        put_u32(p + 0xA4, play_record_area); // the team's shared play record
        put_u8(us::scene3d::ram::scene_number.addr, 4);
        put_u16(counter, 0x1234);
    }

    // A width of neither 1 nor 2 is handled as a 4-byte cell, both here and in get.
    void put(const Word& w) {
        if (w.width == 1) {
            put_u8(w.addr, static_cast<uint8_t>(w.value));
        } else if (w.width == 2) {
            put_u16(w.addr, static_cast<uint16_t>(w.value));
        } else {
            put_u32(w.addr, w.value);
        }
    }
    uint32_t get(const Word& w) const { return w.width == 1 ? u8(w.addr) : w.width == 2 ? u16(w.addr) : u32(w.addr); }
    void fill(std::initializer_list<uint32_t> addrs, uint32_t width, uint32_t v) {
        for (uint32_t a : addrs) {
            put({a, width, v});
        }
    }
    // Uses EXPECT rather than ASSERT, so one run reports each wrong cell with its address instead
    // of stopping at the first.
    void expect(const std::vector<Word>& words) {
        for (const Word& w : words) {
            EXPECT_EQ(get(w), w.value) << std::hex << "word 0x" << w.addr;
        }
    }
    // Gives the raw bit pattern of a float, so float cells can share a table with integers and are
    // compared exactly, with no tolerance: 1.0f becomes 0x3F800000. The memcpy avoids the
    // undefined behaviour of a pointer cast.
    static uint32_t bits(float v) {
        uint32_t u;
        std::memcpy(&u, &v, 4);
        return u;
    }

    support::CallLog log;
    support::RoutineStub* window;
    // The upper half differs from the lower one, so the 0x5678 expected at p + 0xFC and at team 0
    // + 0xEE4 shows that the low 16 bits of the random number are stored.
    support::RoutineStub random{fn::get_random, [](uint8_t*, recomp_context* ctx) { recomp::write_result(ctx, 0xABCD5678u); }};
    support::RoutineStub rating{fn::limit_modified_rating};
    // The factor of 1.5 multiplies the rating before the form bonus is added.
    support::RoutineStub foot{fn::get_side_trait_factor, [](uint8_t*, recomp_context* ctx) { recomp::write_result(ctx, 1.5f); }};
    support::RoutineStub form{fn::get_player_form_bonus};
};

// The per-kick work words a release clears.
const uint32_t release_words[] = {us::match::ram::marked_runner.addr,       us::match::ram::recorded_kicker.addr,
                                  us::match::ram::sector_test_figure.addr,  us::match::ram::power_shooter.addr,
                                  us::match::ram::pursued_kick_figure.addr, us::match::ram::challenger_of_action.addr,
                                  us::match::ram::pass_receiver.addr,       us::match::ram::bend_figure.addr};
// The 16-bit counterparts, kept apart from the 32-bit list because seeding or checking them at the
// wrong width would reach into the neighbouring half.
const uint32_t release_halves[] = {us::match::ram::frame_pause.addr,
                                   0x802DBD7A,
                                   us::match::ram::pass_meeting_frames.addr,
                                   us::match::ram::kick_meeting_frames.addr,
                                   0x802DBD84,
                                   0x802DBD86,
                                   us::match::ram::second_chaser_blocked.addr,
                                   us::match::ram::hand_over_countdown.addr,
                                   0x802DBD98,
                                   us::match::ram::dribble_path_step.addr,
                                   0x802DBDF2};
const uint32_t release_bytes[] = {us::match::ram::frame_mode.addr, us::match::ram::back_net_latch.addr,
                                  us::match::ram::header_takeoff_count.addr};

// Runs the release with p as previous toucher or not, and with or without a control record. Cells
// are seeded afresh for each case, since one release leaves most of them at their final values and
// would hide a missing write in the next.
TEST_F(Possession, ReleaseWritesEveryWordInOrder) {
    struct Case {
        bool last_toucher;
        bool has_control;
        uint16_t kick;
        int32_t rating, bonus;
        // The product plus bonus, with negative results raised to 0; the same number is expected
        // in both 0x802DBD80 and 0x802DBD82.
        int16_t rating_stored;
    };
    // The kick types pick out separate rules: 16 and 20 keep bit 0x4000000 of flags_b, 19 clears
    // last_passer, and 7 does neither. The last row works out as 10 x 1.5 + 0 = 15.
    const Case cases[] = {
        {true, true, 16, 40, 2, 62},   // 40 x 1.5 + 2
        {false, true, 19, 40, -65, 0}, // -5: stored 0
        {false, false, 20, 0, -3, 0},  // -3 stored 0
        {true, false, 7, 10, 0, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "last toucher " << c.last_toucher << " kick " << c.kick);
        rating.returns(static_cast<uint32_t>(c.rating));
        // The cast keeps the two's complement bits, so a bonus of -65 reaches the routine as
        // 0xFFFFFFBF and is read there as a signed number.
        form.returns(static_cast<uint32_t>(c.bonus));
        // The call log grows across the cases, so its length is noted here and the order check
        // looks only at what this release added.
        const size_t calls_before = log.log().size();
        // The fractions and the negative z show how the release point is rounded: the float words
        // keep -70.25 and 30.5, while the 16-bit ones hold -70 and 30. That is truncation toward
        // zero; rounding down would give -71.
        free_ball_at(30.5f, -70.25f);
        // A speed of 1 and the goal distance of 500 set below each rule out a forward release, so
        // bit 0x400 of flags_b is absent from the expected value.
        set_f(ball, off::speed, 1.0f);
        put_u32(p + 0xA0, c.has_control ? control : 0u);
        // Filled even when p has no control record, so that the check can show the record was left
        // alone in that case.
        put_u32(control + 0x00, 0xFFFFFFFF);
        put_u16(control + 0x9E, 9);
        put_u16(p + 0xE6, 0x0001);
        put_u16(p + 0xEA, 0);
        put_u32(ball + off::last_toucher, c.last_toucher ? p : other);
        put_u16(ball + off::kick_type, c.kick);
        for (uint32_t o : {0x80u, 0x84u, 0x9Cu, 0x70u, 0xA4u, 0x8Cu, 0x90u, 0xE4u, 0x28u, 0x3Cu, 0x94u}) {
            put_u32(ball + o, 0x11111111);
        }
        for (uint32_t o : {0xDAu, 0xDCu, 0xB2u, 0xDEu}) {
            put_u16(ball + o, 0x2222);
        }
        // Starting from all ones makes the expected words show which bits survive the release.
        put_u32(ball + off::flags_a, 0xFFFFFFFF);
        put_u32(ball + off::flags_b, 0xFFFFFFFF);
        for (uint32_t a : release_words) {
            put_u32(a, 0x33333333);
        }
        // Must follow the loop above. The release treats a non-zero word here as a figure and
        // writes its speed, so the filler 0x33333333 would be used as an address.
        put_u32(us::match::ram::power_shooter.addr, 0); // no power shooter
        for (uint32_t a : release_halves) {
            put_u16(a, 0x4444);
        }
        for (uint32_t a : release_bytes) {
            put_u8(a, 0x55);
        }
        // Overrides the loop's filler. The release moves this value to pursued_kick_other when p
        // was the last toucher and otherwise leaves 0 there; the differing 0x77777777 tells a move
        // from a word that was not written.
        put_u32(us::match::ram::pursued_kick_figure.addr, 0x66666666);
        put_u32(us::match::ram::pursued_kick_other.addr, 0x77777777);
        // This count of 3 and bit 0x4000 of the remark flags survive when p touched the ball last;
        // after another figure's touch the count becomes 0 and the flags 0xBFFF.
        put_u16(us::match::ram::challenge_successes.addr, 3);
        put_u16(us::match::ram::remark_flags.addr, 0xFFFF);
        // The earlier releaser is shifted into last_releaser before p takes this word, so swapping
        // those two writes would lose the opponent.
        put_u32(0x802DBD2C, other);
        put_u16(us::match::ram::shot_flags.addr, 0x3);
        // Bit 0x2000 is set first, giving 0x2A07, which is saved in play_flags_before. Masking
        // with 0x2202 then leaves 0x2202 in play_flags, so the saved copy has to be taken between
        // the two steps.
        put_u16(play_flags, 0x0A07);
        // The old release point, 1 and 2, has to reach the "before" words ahead of being
        // overwritten with the ball's present position.
        put_f32(us::match::ram::release_z.addr, 1.0f);
        put_f32(us::match::ram::release_x.addr, 2.0f);
        put_u32(us::match::ram::last_passer.addr, 0x88888888);
        put_f32(us::match::ram::goal_distance.addr, 500.0f);
        // With p left over as the newest possessor from the previous case, the history would take
        // this release as a repeat and add nothing.
        put_u32(us::match::ram::kick_4_figure_a.addr, 0);
        run(fn::release_ball_from_player, p);

        const uint32_t ref_figure = u32(MatchState::team(0) + 0x1C);
        // Holds end values; the order of the rows is not tested, as the sequence of calls is
        // checked separately below. For flags_b, kick 19 after an opponent's touch gives
        // 0x4C61CBBD without 0x4000000, which is 0x4861CBBD; kick 16 after p's own touch gives
        // 0x6C61CBBD.
        std::vector<Word> words = {
            {us::match::ram::pursued_kick_other.addr, 4, c.last_toucher ? 0x66666666u : 0u},
            {us::match::ram::challenge_successes.addr, 2, c.last_toucher ? 3u : 0u},
            {us::match::ram::remark_flags.addr, 2, c.last_toucher ? 0xFFFFu : 0xBFFFu},
            {us::match::ram::last_releaser.addr, 4, other},
            {0x802DBD2C, 4, p},
            {us::match::ram::shot_flags.addr, 2, 0x1},
            {p + 0xF0, 2, 10},
            {p + 0xFC, 2, 0x5678},
            {p + 0xE6, 2, 0x8001},
            {ball + off::gravity, 4, bits(rest_gravity)},
            {0x802DBD70, 4, bits(rest_gravity)},
            {ball + off::drag, 4, 0x3C888885},
            {ball + off::last_toucher, 4, p},
            {ball + off::steer_control, 4, c.has_control ? control : 0u},
            {ball + 0x94, 4, 0},
            {ball + 0xE0, 2, 0x1234},
            {0x802DBD80, 2, static_cast<uint16_t>(c.rating_stored)},
            {0x802DBD82, 2, static_cast<uint16_t>(c.rating_stored)},
            {ball + off::flags_a, 4, 0x442788},
            // The same-team bit stays when the releaser touched last (its own team-mate).
            {ball + off::flags_b, 4,
             (0x4C61CBBDu & (c.kick == 16 || c.kick == 20 ? ~0u : ~0x4000000u)) | 0x48008000u |
                 (c.last_toucher ? 0x20000000u : 0u)},
            {us::match::ram::last_passer.addr, 4, c.kick == 19 ? 0u : 0x88888888u},
            {play_flags, 2, 0x2202 & (0x0A07 | 0x2000)},
            {us::match::ram::play_flags_before.addr, 2, 0x2A07},
            {us::match::ram::release_z_before.addr, 4, bits(1.0f)},
            {us::match::ram::release_x_before.addr, 4, bits(2.0f)},
            {us::match::ram::release_z.addr, 4, bits(-70.25f)},
            {us::match::ram::release_x.addr, 4, bits(30.5f)},
            {us::match::ram::releaser_reference_value.addr, 4, u32(ref_figure + 0x40)},
            {us::match::ram::release_point_z.addr, 2, static_cast<uint16_t>(-70)},
            {us::match::ram::release_point_x.addr, 2, 30},
            {MatchState::team(0) + 0xEE4, 2, 0x5678},
            {us::match::ram::kick_4_figure_a.addr, 4, p},
            {0x802DBAE4, 2, 1},
        };
        for (uint32_t o : {0x80u, 0x84u, 0x9Cu, 0x70u, 0xA4u, 0x8Cu, 0x90u, 0xE4u, 0x28u, 0x3Cu}) {
            words.push_back({ball + o, 4, 0});
        }
        for (uint32_t o : {0xDAu, 0xDCu, 0xB2u, 0xDEu}) {
            words.push_back({ball + o, 2, 0});
        }
        for (uint32_t a : release_words) {
            words.push_back({a, 4, 0});
        }
        for (uint32_t a : release_halves) {
            words.push_back({a, 2, 0});
        }
        for (uint32_t a : release_bytes) {
            words.push_back({a, 1, 0});
        }
        // With a control record linked at p + 0xA0, bits 0x81800 of its first word and the half at
        // 0x9E are cleared; without the link the seeded values must still be there.
        if (c.has_control) {
            words.push_back({control + 0x00, 4, ~0x81800u});
            words.push_back({control + 0x9E, 2, 0});
        } else {
            words.push_back({control + 0x00, 4, 0xFFFFFFFFu});
            words.push_back({control + 0x9E, 2, 9});
        }
        expect(words);
        // "reaction" is expected twice in a row, and the angle window is asked about last.
        const std::vector<std::string> order(log.log().begin() + static_cast<long>(calls_before), log.log().end());
        EXPECT_EQ(order, (std::vector<std::string>{"clear contender", "double touch", "first figures", "reaction", "reaction",
                                                   "angle window"}));
    }
}

// Each block isolates one conditional effect of the release by changing the inputs around its
// limit.
TEST_F(Possession, ReleaseFlagsFromTheFlightAndTheField) {
    rating.returns(50);
    // Forward release: measure below 150, speed above 3, within 5 pi / 8 of the attack (+z for side 0).
    struct Case {
        float measure, speed, dir;
        bool forward;
    };
    // 5 pi / 8 is about 1.963, so 1.9 passes and 2.0 fails, and -1.9 shows that the limit holds on
    // both sides. A measure of exactly 150 or a speed of exactly 3 fails, as both comparisons are
    // strict.
    const Case cases[] = {{100.0f, 4.0f, 1.9f, true},  {100.0f, 4.0f, 2.0f, false}, {150.0f, 4.0f, 0.0f, false},
                          {100.0f, 3.0f, 0.0f, false}, {100.0f, 4.0f, -1.9f, true}};
    for (const Case& c : cases) {
        free_ball_at(0.0f, 0.0f);
        put_u32(ball + off::flags_b, 0);
        put_f32(us::match::ram::goal_distance.addr, c.measure);
        set_f(ball, off::speed, c.speed);
        set_f(ball, off::dir, c.dir);
        run(fn::release_ball_from_player, p);
        EXPECT_EQ((u32(ball + off::flags_b) & 0x400) != 0, c.forward) << c.dir;
    }
    // The same-team bit survives only with a team-mate as the previous toucher.
    for (bool mate : {true, false}) {
        // The ball is set up again for each round because a release leaves p as the last toucher.
        free_ball_at(0.0f, 0.0f);
        put_u32(ball + off::last_toucher, mate ? MatchState::figure(0, 3) : other);
        // Set in both rounds, so the check is about the bit being kept or cleared rather than
        // raised.
        put_u32(ball + off::flags_b, 0x20000000);
        run(fn::release_ball_from_player, p);
        EXPECT_EQ((u32(ball + off::flags_b) & 0x20000000) != 0, mate);
    }
    // A power shooter other than the releaser slows to 2.3.
    const uint32_t shooter = MatchState::figure(0, 5);
    put_f32(shooter + 0x0C, 4.0f);
    put_u32(us::match::ram::power_shooter.addr, shooter);
    run(fn::release_ball_from_player, p);
    EXPECT_EQ(f32(shooter + 0x0C), 2.3f);
    // The opposing first figure in its angle window.
    const uint32_t opp_first = u32(MatchState::team(1) + 0x18);
    // With 200 in the team's word, a value of 50 at the figure's + 0x40 allows the flag and 100
    // does not. The angle stub still answers 1 in the second run, so that value alone decides the
    // outcome.
    put_f32(MatchState::team(1) + 0xEAC, 200.0f);
    put_f32(opp_first + 0x40, 50.0f);
    window->does([](uint8_t*, recomp_context* ctx) { recomp::write_result(ctx, 1u); });
    run(fn::release_ball_from_player, p);
    EXPECT_NE(u32(ball + off::flags_a) & 0x8000000, 0u);
    // Takes the newest recorded call, as the earlier releases in this test called the same stub.
    const auto [f, limit, angle, excluded] = window->calls().back().args<uint32_t, float, float, uint32_t>();
    EXPECT_EQ(f, opp_first);
    EXPECT_EQ(limit, 1.3962634f);
    EXPECT_EQ(angle, 1.2217305f);
    EXPECT_EQ(excluded, 0u);
    put_f32(opp_first + 0x40, 100.0f);
    run(fn::release_ball_from_player, p);
    EXPECT_EQ(u32(ball + off::flags_a) & 0x8000000, 0u);
}

// Covers a give to the figure that touched the ball last, one that overrides another figure's
// request, and one after an opponent's touch with no request pending.
TEST_F(Possession, GiveWritesEveryWordInOrder) {
    struct Case {
        bool last_toucher;
        bool request_other;
        uint16_t kick;
    };
    const Case cases[] = {{true, false, 19}, {false, true, 3}, {false, false, 19}};
    const uint32_t play_record = u32(p + 0xA4);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.last_toucher << " " << c.request_other);
        const size_t calls_before = log.log().size();
        free_ball_at(3.0f, 4.0f, 6.0f);
        put_u32(p + 0xA0, control);
        // When ball + 0x9C names another figure, the give clears that word, kicker_control, bits
        // 0xC00000 here and bits 0xD000 of flags_a. With no request, this word stays all ones and
        // kicker_control keeps 0x99.
        put_u32(control + 0x00, 0xFFFFFFFF);
        // The play record's figure is expected in last_ball_receiver after the give.
        put_u32(play_record + 0x40, MatchState::figure(0, 2));
        put_u32(ball + off::last_toucher, c.last_toucher ? p : other);
        put_u32(ball + 0x9C, c.request_other ? other : 0u);
        put_u32(ball + off::kicker_control, 0x99);
        put_u16(ball + off::kick_type, c.kick);
        // Seeded with 2 so that the 1 expected in the history's state word can only come from the
        // give setting the state before it records the possession.
        put_u16(ball + off::state, 2);
        // The fixed mask turns this into 0xFFEEEFFC; with another figure's request pending,
        // dropping 0xD000 as well gives 0xFFEE2FFC.
        put_u32(ball + off::flags_a, 0xFFFFEFFF);
        put_u32(ball + off::flags_b, 0);
        // Survives when p was already the last toucher and is cleared when the ball comes from
        // someone else.
        put_f32(ball + 0x94, 5.0f);
        // An unusual drag shows that the give keeps the ball's value, whereas a release writes
        // 0x3C888885 over it.
        put_f32(ball + off::drag, 0.5f);
        set_f(ball, off::speed, 3.0f);
        put_u32(ball + off::spin_rate, 77);
        for (uint32_t a : {us::match::ram::marked_runner.addr, us::match::ram::recorded_kicker.addr,
                           us::match::ram::sector_test_figure.addr, us::match::ram::pass_receiver.addr,
                           us::match::ram::bend_figure.addr, us::match::ram::power_shooter.addr}) {
            put_u32(a, 0x33333333);
        }
        put_u32(us::match::ram::power_shooter.addr, 0);
        for (uint32_t a : {us::match::ram::frame_pause.addr, us::match::ram::hand_over_countdown.addr,
                           us::match::ram::dribble_path_step.addr, 0x802DBD7Au}) {
            put_u16(a, 0x4444);
        }
        put_u8(us::match::ram::frame_mode.addr, 0x55);
        put_u32(us::match::ram::pursued_kick_figure.addr, 0x66666666);
        // Loses 0x4800 in each case, leaving 0xB7FF, and also 0x400 when p was not the last
        // toucher, leaving 0xB3FF.
        put_u16(play_flags, 0xFFFF);
        put_u32(us::match::ram::last_passer.addr, 0x88888888);
        put_u16(us::match::ram::shot_flags.addr, 3);
        put_u32(us::match::ram::kick_4_figure_a.addr, 0);
        run(fn::give_ball_to_player, p);
        std::vector<Word> words = {
            {us::match::ram::last_ball_receiver.addr, 4, MatchState::figure(0, 2)},
            {us::match::ram::shot_flags.addr, 2, 1},
            {us::match::ram::pursued_kick_other.addr, 4, c.last_toucher ? 0x66666666u : 0u},
            {ball + 0x94, 4, c.last_toucher ? bits(5.0f) : 0u},
            {ball + off::state, 2, 1},
            {us::match::ram::last_passer.addr, 4, c.kick == 19 ? 0u : 0x88888888u},
            {ball + off::kick_type, 2, 0},
            {ball + off::holder, 4, p},
            {ball + off::possessor, 4, p},
            {ball + off::last_toucher, 4, p},
            {ball + off::spin_rate, 4, 0},
            {ball + off::speed, 4, 0},
            {ball + off::y, 4, bits(1.4f)},
            {ball + off::gravity, 4, bits(rest_gravity)},
            {0x802DBD70, 4, bits(rest_gravity)},
            {ball + off::drag, 4, bits(0.5f)},
            {ball + off::flags_a, 4, (0xFFFFEFFFu & 0xFFEEFFFCu) & (c.request_other ? ~0xD000u : ~0u)},
            {ball + off::flags_b, 4, 0x40000000},
            {play_flags, 2, static_cast<uint32_t>(0xFFFF & ~0x4800 & (c.last_toucher ? 0xFFFF : ~0x400))},
            {ball + 0xE0, 2, 0x1234},
            {ball + 0x9C, 4, c.request_other ? 0u : 0u},
            {ball + off::kicker_control, 4, c.request_other ? 0u : 0x99u},
            {control + 0x00, 4, c.request_other ? ~0xC00000u : 0xFFFFFFFFu},
            {0x802DBD7A, 2, 0x4444}, // not a give's word
            {us::match::ram::frame_mode.addr, 1, 0},
            {us::match::ram::kick_4_figure_a.addr, 4, p},
            {0x802DBAE4, 2, 1}, // the state the give has just set
        };
        for (uint32_t a : {us::match::ram::marked_runner.addr, us::match::ram::recorded_kicker.addr,
                           us::match::ram::sector_test_figure.addr, us::match::ram::pass_receiver.addr,
                           us::match::ram::bend_figure.addr}) {
            words.push_back({a, 4, 0});
        }
        for (uint32_t a : {us::match::ram::frame_pause.addr, us::match::ram::hand_over_countdown.addr,
                           us::match::ram::dribble_path_step.addr}) {
            words.push_back({a, 2, 0});
        }
        // The 45 goes to control records 0 to 4 alike, not just to the one linked to p.
        for (uint32_t i = 0; i < 5; i++) {
            words.push_back({MatchState::control(i) + 0x88, 2, 45});
        }
        expect(words);
        const std::vector<std::string> order(log.log().begin() + static_cast<long>(calls_before), log.log().end());
        std::vector<std::string> expected = {"double touch", "holder facing"};
        // The offside marks are cleared only when the ball comes from another figure, and that
        // call falls between the shield reset and the clearing of the mark slots.
        if (!c.last_toucher) {
            expected.push_back("clear offside");
        }
        expected.push_back("first figures");
        expected.push_back("possession cue");
        EXPECT_EQ(order, expected);
    }
}

// The steps build on each other's memory, so their order matters: each expected history includes
// the entries left by the steps before it.
TEST_F(Possession, HistoryKeepsTheLastThreePossessors) {
    const uint32_t a = MatchState::figure(0, 1), b = MatchState::figure(0, 2), c = MatchState::figure(1, 3);
    put_u16(0x802DBD74, 0x0BB0);
    struct Step {
        uint32_t figure;
        uint16_t state;
        // Newest first, one entry every 8 bytes, with 0 for a slot not yet filled.
        uint32_t newest[3];
        bool counter_b_cleared;
    };
    // play_counter is cleared for the first possessor and when the ball goes over to side 1, but
    // not between two figures of side 0. In the third step the ball's state is 3, yet the recorded
    // state stays at 2 because the figure is unchanged.
    const Step steps[] = {
        {a, 1, {a, 0, 0}, true},
        {b, 2, {b, a, 0}, false}, // same team
        {b, 3, {b, a, 0}, false}, // the newest again: nothing changes
        {c, 1, {c, b, a}, true},
    };
    for (const Step& s : steps) {
        put_u16(ball + off::state, s.state);
        // Both counters are set again in each step, so a 0 afterwards belongs to that step. This
        // one is cleared by a new entry of either side.
        put_u32(us::match::ram::kicker_distance.addr, 5);
        put_u32(us::match::ram::play_counter.addr, 5);
        const uint32_t state_before = u16(0x802DBAE4);
        // Worked out before the call, because afterwards the newest entry equals the figure
        // whether it was a repeat or not.
        const bool repeat = u32(us::match::ram::kick_4_figure_a.addr) == s.figure;
        run(fn::record_possession_change, s.figure);
        for (uint32_t i = 0; i < 3; i++) {
            EXPECT_EQ(u32(us::match::ram::kick_4_figure_a.addr + 8 * i), s.newest[i]) << i;
        }
        EXPECT_EQ(u16(0x802DBAE4), repeat ? state_before : s.state);
        EXPECT_EQ(u16(0x802DBAE6), 0x0BB0);
        EXPECT_EQ(u32(us::match::ram::kicker_distance.addr), repeat ? 5u : 0u);
        EXPECT_EQ(u32(us::match::ram::play_counter.addr), s.counter_b_cleared ? 0u : 5u);
    }
}

// Puts the live ball and the simulated one to rest in modes 0 and 9. Only the live ball in mode 9
// may start the drill again; the other three combinations must make none of the three logged
// calls.
TEST_F(Possession, RestKeepsTheVelocityWordsAndRestartsAPracticeDrill) {
    support::CallLog drill;
    drill.add(fn::reset_play_state, "reset play");
    drill.add(fn::set_restart_spot_for_phase, "restart spot");
    auto& marker_sprite = drill.add(fn::set_result_marker_sprite, "result marker");
    for (uint32_t rec : {ball, sim_ball}) {
        for (uint8_t mode : {0, 9}) {
            SCOPED_TRACE(testing::Message() << std::hex << rec << " mode " << int{mode});
            const size_t before = drill.log().size();
            match.mode(mode).phase(0);
            // Covers offsets 0 to 0x10C, the whole range checked below, so a 0 found afterwards
            // was written by the routine and a remaining 1.0 was left untouched.
            for (uint32_t o = 0; o < 272; o += 4) {
                put_u32(rec + o, 0x3F800000); // 1.0 everywhere
            }
            // Truncation toward zero makes these -12 and 33 in the restart spot words at 0xCA and
            // 0xCC.
            put_f32(rec + off::z, -12.7f);
            put_f32(rec + off::x, 33.9f);
            run(fn::reset_ball_motion, rec);
            EXPECT_EQ(u16(rec + off::state), 1);
            for (uint32_t o : {0x0Cu, 0x10u, 0x18u, 0x3Cu, 0xA4u, 0x10Cu}) {
                EXPECT_EQ(u32(rec + o), 0u) << std::hex << o;
            }
            EXPECT_EQ(u16(rec + off::dip), 0);
            EXPECT_EQ(u16(rec + off::curve), 0);
            EXPECT_EQ(f32(rec + off::vx), 1.0f);
            EXPECT_EQ(f32(rec + off::vz), 1.0f);
            EXPECT_EQ(u32(rec + off::flags_a), 0x3F800000u & ~1u);
            const uint32_t b = 0x3F800000u & ~2u;
            EXPECT_EQ(u32(rec + off::flags_b), rec == ball ? b | 0x8000000u : b);
            EXPECT_EQ(f32(rec + off::y), 1.4f);
            EXPECT_EQ(f32(rec + off::gravity), rest_gravity);
            EXPECT_EQ(u32(rec + off::drag), 0x3C888885u);
            const bool restart = rec == ball && mode == 9;
            EXPECT_EQ(drill.log().size() - before, restart ? 3u : 0u);
            if (restart) {
                EXPECT_EQ(static_cast<int16_t>(u16(ball + 0xBE)), -1);
                EXPECT_EQ(static_cast<int16_t>(u16(ball + 0xCA)), -12);
                EXPECT_EQ(static_cast<int16_t>(u16(ball + 0xCC)), 33);
                // The restart moves the scene mode and the restart phase to 14 together.
                EXPECT_EQ(u8(us::kernel::ram::match_scene_mode.addr), 14);
                EXPECT_EQ(u8(us::ram::restart_phase.addr), 14);
                EXPECT_EQ(marker_sprite.calls().back().arg(0), 1u);
            }
        }
    }
    // The loop ends in mode 9, so the mode is put back to 0.
    match.mode(0);
}

TEST_F(Possession, SmallPossessionOperations) {
    const uint32_t play_record = u32(p + 0xA4);
    // Designated receivers: control records 0-4 and both teams; the play record's own kept for its keeper.
    for (bool keeper : {false, true}) {
        // Six records are filled although five are cleared; the sixth shows where the loop has to
        // stop.
        for (uint32_t i = 0; i < 6; i++) {
            put_u32(MatchState::control(i) + 0x40, 0x77);
        }
        put_u32(MatchState::team(0) + 0xED8, 0x77);
        put_u32(MatchState::team(1) + 0xED8, 0x77);
        put_u32(play_record + 0x40, other);
        put_u32(play_record + 0x4C, keeper ? p : 0u);
        run(fn::clear_designated_receivers, p);
        EXPECT_EQ(u32(MatchState::control(4) + 0x40), 0u);
        EXPECT_EQ(u32(MatchState::control(5) + 0x40), 0x77u);
        EXPECT_EQ(u32(MatchState::team(1) + 0xED8), 0u);
        // Expected to stay in both rounds, whether the word at 0x4C is 0 or names p.
        EXPECT_EQ(u32(play_record + 0x40), other);
    }
    // Team possession words: the open-play ones only in open play.
    for (uint8_t phase : {0, 3}) {
        match.phase(phase);
        for (uint32_t s = 0; s < 2; s++) {
            put_u32(MatchState::team(s) + 0xEC4, 1);
            put_u32(MatchState::team(s) + 0xEC0, 1);
            // Only bit 0x1000 goes, so 0x1001 becomes 1, and it goes in both phases.
            put_u32(MatchState::team(s) + 0xF2C, 0x1001);
        }
        put_u32(us::ram::restart_state_addr, 1);
        put_u32(us::match::ram::open_play_word.addr, 1);
        run(fn::clear_team_possession_words);
        EXPECT_EQ(u32(MatchState::team(1) + 0xEC4), 0u);
        EXPECT_EQ(u32(MatchState::team(1) + 0xF2C), 1u);
        EXPECT_EQ(u32(MatchState::team(0) + 0xEC0), phase == 0 ? 0u : 1u);
        EXPECT_EQ(u32(us::ram::restart_state_addr), phase == 0 ? 0u : 1u);
        EXPECT_EQ(u32(us::match::ram::open_play_word.addr), phase == 0 ? 0u : 1u);
    }
    // The loop above ends in phase 3; the checks that follow run in open play again.
    match.phase(0);
    // Pass words of one team.
    for (uint32_t o : {0xD74u, 0xD7Cu, 0xD84u, 0xD8Cu, 0xD78u}) {
        // The cleared words lie 8 bytes apart from 0xD74 to 0xD8C. 0xD78 falls between two of them
        // and must keep its 5, which would catch a loop stepping by 4.
        put_u32(MatchState::team(1) + o, 5);
    }
    run(fn::clear_team_pass_words, 1u);
    EXPECT_EQ(u32(MatchState::team(1) + 0xD8C), 0u);
    EXPECT_EQ(u32(MatchState::team(1) + 0xD78), 5u);
    EXPECT_EQ(u32(MatchState::team(0) + 0xD74), 0u);
    // Teams are numbered 0 and 1; any index beyond that must stop with an error naming the routine
    // instead of writing past the second team.
    EXPECT_FATAL(run(fn::clear_team_pass_words, 2u), 1, "clear_team_pass_words");
    // Holder state.
    for (uint32_t o : {0x80u, 0x84u, 0x8Cu, 0x6Cu, 0x88u}) {
        // 0x88 is filled as well but is not part of the holder state, so its 9 has to remain.
        put_u32(ball + o, 9);
    }
    run(fn::clear_ball_holder_state);
    EXPECT_EQ(u32(ball + 0x6C), 0u);
    EXPECT_EQ(u32(ball + 0x88), 9u);
    // The request player keeps its role through a release.
    support::RoutineStub release{fn::release_ball_from_player, [](uint8_t* rdram, recomp_context*) {
                                     // The stub wipes both words, as the real release does to
                                     // them, so a value found afterwards must have been put back
                                     // by the caller.
                                     recomp::store_u32(rdram, ball + 0x9C, 0);
                                     recomp::store_u32(rdram, ball + 0x70, 0);
                                 }};
    put_u32(ball + 0x9C, p);
    put_u32(ball + 0x70, control);
    run(fn::release_ball_keep_request_role, p);
    EXPECT_EQ(u32(ball + 0x9C), p);
    EXPECT_EQ(u32(ball + 0x70), control);
    // A request by someone other than the releaser is not restored, so the wiped 0 stands.
    put_u32(ball + 0x9C, other);
    put_u32(ball + 0x70, control);
    run(fn::release_ball_keep_request_role, p);
    EXPECT_EQ(u32(ball + 0x9C), 0u);
    // One release per call, with or without a role to restore.
    EXPECT_EQ(release.call_count(), 2u);
    // Roles of a ball record.
    put_u32(ball + 0x9C, 1);
    put_u32(ball + 0xA4, 1);
    put_u32(MatchState::team(0) + 0xED8, 1);
    run(fn::clear_ball_roles, ball);
    // The four words are joined with OR, so the result is 0 only if each of them is 0.
    EXPECT_EQ(u32(ball + 0x9C) | u32(ball + 0x70) | u32(ball + 0xA4) | u32(MatchState::team(0) + 0xED8), 0u);
}

} // namespace

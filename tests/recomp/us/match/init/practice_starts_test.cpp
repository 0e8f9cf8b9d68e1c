// The practice and special-mode starts: the one-time marks (mode 4 again with drill 3), the drill
// rows cycling through four rows, the corner drill's sides, the spot by angle against
// trigonometry, the removed figures and their models, the mode-9 drill set-ups and the level flags
// read by the practice level.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "init_test.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/expansion.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/addresses/match_settings.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/match.hpp"

namespace init_test {
namespace {

// Runs the practice and special-mode start routines against emulated memory and checks what they
// leave there. A test seeds memory with inputs such as mode, drill and level, runs one start
// routine, then compares the bytes it wrote and the names of the stubbed callees it reached. The
// log and the memory last through a whole test, so the log is drained with take() and the one-time
// marks in setup_flags are cleared between runs wherever a check depends on a fresh start.
constexpr uint32_t setup_flags = us::scene3d::ram::engine_flag_half.addr;
constexpr uint32_t drill_byte = us::match::ram::practice_drill.addr;
constexpr uint32_t drill_counter = us::match::ram::drill_counter.addr;
constexpr uint32_t free_kick_rows = us::match::ram::free_kick_spots;
constexpr uint32_t corner_rows = us::match::ram::corner_spots;
constexpr uint32_t level_flags = us::match::ram::level_flags;
constexpr uint32_t practice = us::scene3d::ram::drill_block;
// Last byte of the word at 0x801A6CD8, so in the console's big-endian memory it is that word's
// lowest byte. A routine that read the whole word would pick up its neighbours too.
constexpr uint32_t level_byte = 0x801A6CDB;
constexpr uint32_t miss_count = us::expansion::ram::career_match_second_value.addr;
constexpr uint32_t saved_camera = us::match::ram::practice_camera_view.addr;
constexpr uint32_t ball_placed = us::match::ram::offside_rule_off.addr;

// Shared set-up for the start routines: the callees are replaced by logging stubs, and random
// draws are scripted so that positions can be worked out exactly.
class PracticeStarts : public InitTest {
protected:
    CallLog log;
    PracticeStarts() {
        // Each row gives the routine, the label to log and how many arguments to print with it. A
        // count of 2 gives text such as "action(address,111)", a count of 0 the bare label, and
        // the expectations compare these strings literally.
        log.add_all({
            {fn::clear_flags_8007dbb0_bit0, "clear_flag0", 0},
            {fn::check_setting_below_170, "test_half", 0},
            {fn::set_byte_800c1395, "set_1395", 1},
            {fn::reset_team_orders, "reset_orders", 0},
            {fn::reset_player_match_attributes, "condition_defaults", 0},
            {fn::clear_match_figures, "clear_figures", 0},
            {fn::reset_team_flag_words, "team_flags", 0},
            {fn::reset_team_figures, "reset_figures", 0},
            {fn::set_ball_out_quadrant_flags, "side_flags", 2},
            {fn::reset_play_state, "reset_play", 0},
            {fn::release_model_instance, "release", 1},
            {fn::dispatch_action_setup, "action", 2},
            {fn::give_ball_to_player, "give_ball", 1},
            {fn::assign_control_during_setup, "control", 2},
            {fn::update_object_model_transform, "transform", 1},
            {fn::mark_event_10_with_spot_zone, "spot_zone", 0},
            {fn::set_camera_for_spot, "spot_camera", 0},
            {fn::create_target_board, "board", 0},
            {fn::place_target_board, "place_board", 0},
            {fn::create_free_kick_wall, "wall", 0},
            {fn::create_marking_ring, "ring", 0},
            {fn::create_kick_targets, "kick_targets", 0},
        });
        // Drill 0 and cleared marks are the neutral start. A mark left set would make a start
        // routine return without doing its work.
        put_u8(drill_byte, 0);
        put_u16(setup_flags, 0);
        // The mode-4 drill start follows this pointer when it removes the marker and treats 0 as
        // fatal, so it needs a usable address before that start runs.
        us::control_record(rdram, MatchState::control(4), "test").ground_marker() = 0x80708000;
    }
    // Replaces the bounded random draw. The bound arrives in r4, the first argument register, and
    // is kept in bounds so that a test can check both which draws were made and in what order.
    RoutineStub below{fn::get_random_below, [this](uint8_t*, recomp_context* ctx) {
                          const auto bound = static_cast<uint32_t>(ctx->r4);
                          bounds.push_back(bound);
                          // Returns the largest value below the bound, 59 for a bound of 60. A
                          // bound of 0 is answered with 0, since subtracting 1 would wrap to
                          // 0xFFFFFFFF.
                          recomp::write_result(ctx, bound == 0 ? 0u : bound - 1);
                      }};
    std::vector<uint32_t> bounds;
    // Writes one six-byte free kick row: the x base, then the bound of the z draw, then the bound
    // of the x draw. Row 2 starts 12 bytes into the table.
    void row_f(uint32_t k, int16_t x_base, uint16_t z_spread, uint16_t x_spread) {
        put_u16(free_kick_rows + 6 * k, static_cast<uint16_t>(x_base));
        put_u16(free_kick_rows + 6 * k + 2, z_spread);
        put_u16(free_kick_rows + 6 * k + 4, x_spread);
    }
    // Gives a figure's address the way the log prints arguments, as a signed decimal. Addresses
    // from 0x80000000 up come out negative, so an unsigned conversion would match no logged call.
    std::string fig_arg(uint32_t side, uint32_t slot) const { return std::to_string(static_cast<int32_t>(addr(side, slot))); }
};

TEST_F(PracticeStarts, ModeFourRunsOnceUnlessTheDrillIsThree) {
    match.mode(4);
    put_u8(drill_byte, 0);
    run(fn::start_practice_mode_4);
    // Bit 4 of the set-up flags is mode 4's one-time mark. The later run in this test finds it set
    // and returns early.
    EXPECT_EQ(u16(setup_flags) & 4, 4);
    EXPECT_FALSE(log.take().empty());
    EXPECT_EQ(u8(us::kernel::ram::match_scene_mode.addr), 1);
    EXPECT_EQ(team(1).match_word() & 0x400, 0x400u);
    // Mask 0x218 covers bits 0x8, 0x10 and 0x200. Side 0 ends with the two low ones set and 0x200
    // clear, side 1 with exactly the reverse.
    EXPECT_EQ(team(0).match_word() & 0x218, 0x18u);
    EXPECT_EQ(team(1).match_word() & 0x218, 0x200u);
    EXPECT_EQ(team(1).formation_index(), 5);
    // Both sides end up with the same team id, side 0's own squad serving as the opposition too.
    EXPECT_EQ(team(1).team_id(), team(0).team_id());
    run(fn::start_practice_mode_4);
    EXPECT_TRUE(log.take().empty()) << "the second start is skipped";
    put_u8(drill_byte, 3);
    run(fn::start_practice_mode_4);
    EXPECT_FALSE(log.take().empty()) << "drill 3 repeats the whole start";
    EXPECT_EQ(u8(us::engine::ram::computer_level_option.addr), 4);
    // Mode 9 and modes 3 and 5 mark themselves once as well.
    match.mode(9);
    // Mode 9 has its own mark, bit 8, so the mode-4 mark still set from above does not hold this
    // start back.
    put_u8(drill_byte, 1);
    run(fn::start_practice_mode_9);
    EXPECT_EQ(u16(setup_flags) & 8, 8);
    // Drains the first start's calls, so the empty log below speaks for the second run alone.
    log.take();
    run(fn::start_practice_mode_9);
    EXPECT_TRUE(log.take().empty());
}

TEST_F(PracticeStarts, DrillRowsCycleThroughFourRows) {
    for (uint32_t k = 0; k < 4; k++) {
        // The bases come to -100, -50, 0 and 50. k is unsigned, so the sum wraps for the negative
        // ones, and the cast to 16 bits brings the sign back.
        row_f(k, static_cast<int16_t>(-100 + 50 * k), static_cast<uint16_t>(10 + k), static_cast<uint16_t>(20 + k));
        // A corner row is four bytes, z then x. Even rows lie at +500 and odd rows at -500, so the
        // attack directions have to swap at every step.
        put_u16(corner_rows + 4 * k, static_cast<uint16_t>(k % 2 == 0 ? 500 : -500));
        put_u16(corner_rows + 4 * k + 2, static_cast<uint16_t>(300 + k));
    }
    // Starting at 6 proves that the low two bits of the counter choose the row: the six runs use
    // rows 2, 3, 0, 1, 2 and 3.
    put_u8(drill_counter, 6);
    for (uint32_t n = 0; n < 6; n++) {
        const uint32_t row = (6 + n) & 3;
        bounds.clear();
        run(fn::set_up_free_kick_drill);
        // The z bound is drawn before the x bound. For the first run, on row 2, that is 12 and
        // then 22; swapping the draws would change the spot reached from a given random sequence.
        EXPECT_EQ(bounds, (std::vector<uint32_t>{10 + row, 20 + row})) << n;
        // The scripted draws are bound - 1.
        EXPECT_EQ(ball().restart_z(), -static_cast<int32_t>(10 + row - 1) - 304);
        // On row 2 the x draw is 21, giving -100 + 100 + 21 = 21, while the z draw of 11 gives -11
        // - 304 = -315.
        EXPECT_EQ(ball().restart_x(), -100 + 50 * static_cast<int32_t>(row) + static_cast<int32_t>(20 + row - 1));
        EXPECT_EQ(u8(us::kernel::ram::match_scene_mode.addr), 6);
        EXPECT_EQ(u8(us::ram::restart_phase.addr), 6);
        EXPECT_EQ(ball().stoppage_z(), ball().restart_z());
        EXPECT_EQ(ball().last_touch(), addr(1, 0));
        EXPECT_EQ(ball().conceding_team(), team(1).addr());
        EXPECT_EQ(u16(ball_placed), 1);
        EXPECT_EQ(u8(state_block + 0x41), 1);
    }
    // The stored counter goes on past 3 and is not wrapped back, 6 runs taking it from 6 to 12.
    EXPECT_EQ(u8(drill_counter), 12);
    // The corner drill: a spot with z of 0 or less gives side 1 the +z attack direction. Each
    // corner after the first is set up from the practice restart (phase 14), so the restart phase
    // must be latched to the corner too, or no taker is named.
    put_u8(drill_counter, 0);
    for (uint32_t n = 0; n < 4; n++) {
        // Written again on every turn, because the previous run leaves 4 here and the check below
        // would then pass without the routine latching anything.
        put_u8(us::ram::restart_phase.addr, 14);
        run(fn::set_up_corner_drill);
        EXPECT_EQ(u8(us::ram::restart_phase.addr), 4) << n;
        EXPECT_EQ(ball().restart_x(), 300 + static_cast<int32_t>(n));
        const bool minus = n % 2 == 1;
        // Bit 0 of the match word holds the attack direction, and the two sides must hold opposite
        // values. The odd rows, at z -500, give it to side 1.
        EXPECT_EQ(team(0).match_word() & 1, minus ? 0u : 1u) << n;
        EXPECT_EQ(team(1).match_word() & 1, minus ? 1u : 0u) << n;
        EXPECT_EQ(u8(us::kernel::ram::match_scene_mode.addr), 4);
    }
    // Overwrites row 0's z of 500 with 0 to test the boundary: 0 has to fall on the same side as
    // the negative spots.
    put_u16(corner_rows, 0);
    put_u8(drill_counter, 0);
    run(fn::set_up_corner_drill);
    EXPECT_EQ(team(1).match_word() & 1, 1u) << "z of 0";
}

TEST_F(PracticeStarts, SpotByAngleByFootAndLevel) {
    struct angle_case {
        uint8_t foot;
        uint8_t flags;
        float distance;
        float angle;
    };
    // 49 and 50 straddle the foot threshold: up to 49 the angle is 10 degrees, from 50 it is 350
    // degrees, which mirrors x. Flag bit 0x10 lengthens the distance from 180 to 250, and 0x1F
    // shows that the lower bits do not disturb this.
    for (const angle_case c : {angle_case{49, 0x00, 180.0f, 0.17453f}, {50, 0x00, 180.0f, 6.1087f}, {10, 0x10, 250.0f, 0.17453f},
                               {90, 0x1F, 250.0f, 6.1087f}}) {
        player(0, 1).foot_trait() = c.foot;
        put_u8(level_byte, 3);
        // The flags table has one byte per practice level, so level 3 reads the byte at offset 3.
        put_u8(level_flags + 3, c.flags);
        run(fn::set_up_free_kick_spot_by_angle);
        // The cast truncates towards zero. At 180 and 10 degrees, 177.27 - 509 = -331.73 becomes
        // -331, whereas rounding would give -332. The x check allows one unit either way.
        EXPECT_EQ(ball().restart_z(), int32_t(c.distance * std::cos(c.angle) - 509.0f)) << int(c.foot);
        EXPECT_NEAR(ball().restart_x(), c.distance * std::sin(c.angle), 1.0f) << int(c.foot);
        EXPECT_EQ(u8(us::kernel::ram::match_scene_mode.addr), 6);
        EXPECT_EQ(ball().conceding_team(), team(1).addr());
    }
    // The level flags follow the practice level byte alone: a miss or a saved camera setting in
    // the upper bytes of the word changes nothing.
    put_u8(level_flags + 3, 0x10);
    put_u16(miss_count, 7);
    put_u8(saved_camera, 2);
    run(fn::set_up_free_kick_spot_by_angle);
    // The foot value 90 is still in place from the last case, so the angle stays 6.1087, and bit
    // 0x10 selects 250: 246.2 - 509 truncates to -262.
    EXPECT_EQ(ball().restart_z(), int32_t(250.0f * std::cos(6.1087f) - 509.0f));
    // Level 9 is out of range and has to stop the routine with an error instead of reading flags
    // from beyond the table.
    put_u8(level_byte, 9);
    EXPECT_FATAL(run(fn::set_up_free_kick_spot_by_angle), 1, "set_up_free_kick_spot_by_angle");
}

TEST_F(PracticeStarts, ModeNineDrillsPlaceTheirFigures) {
    match.mode(9);
    // Drill 1: the shooting drill's figures; one runner below level 4, two from level 4.
    for (const uint8_t level : {3, 4}) {
        SCOPED_TRACE(int(level));
        put_u8(drill_byte, 1);
        put_u8(level_byte, level);
        bounds.clear();
        run(fn::start_practice_drill_mode_9);
        const std::vector<std::string> calls = log.take();
        EXPECT_EQ(bounds, std::vector<uint32_t>{60});
        // The routine draws once with bound 60, the stub answers 59, and 120 is added, giving 179.
        EXPECT_EQ(int16_t(u16(practice + 0x0C)), 120 + 59);
        EXPECT_EQ(int16_t(u16(practice + 0x0A)), 600);
        EXPECT_EQ(u32(practice), addr(1, 9));
        EXPECT_EQ(calls.back(), "ring");
        const us::match_figure shooter = fig(0, 1);
        EXPECT_EQ(shooter.target_z(), 350);
        EXPECT_EQ(shooter.pos_z(), 350.0f);
        EXPECT_EQ(shooter.facing(), us::pi_f);
        // Handing over the ball and starting action 111 may come anywhere in the sequence, so
        // these are searched for; the ring is checked as the very last call.
        EXPECT_NE(std::find(calls.begin(), calls.end(), "give_ball(" + fig_arg(0, 1) + ")"), calls.end());
        EXPECT_NE(std::find(calls.begin(), calls.end(), "action(" + fig_arg(0, 1) + ",111)"), calls.end());
        for (uint32_t i = 0; i < us::pitch_slots; i++) {
            EXPECT_EQ(fig(0, i).active(), i == 1 ? 1 : 0) << "side 0 slot " << i;
            // Slots 9 and 10 of side 1 are the runners and are checked separately below, slot 10
            // depending on the level.
            if (i <= 8) {
                EXPECT_EQ(fig(1, i).active(), 0) << "side 1 slot " << i;
            }
        }
        EXPECT_EQ(fig(1, 10).active(), level > 3 ? 1 : 0);
        // Below level 4 the second runner is inactive and parked at x 1000; from level 4 he stands
        // at x 80.
        EXPECT_EQ(fig(1, 10).target_x(), level > 3 ? 80 : 1000);
        EXPECT_EQ(fig(1, 9).target_x(), 0);
        EXPECT_EQ(fig(1, 9).pos_z(), 300.0f);
        EXPECT_EQ(fig(1, 10).pos_x(), level > 3 ? 80.0f : 1000.0f);
        EXPECT_EQ(ball().conceding_team(), team(0).addr());
        // The drill switches figures off, so they are switched on again here. Without this the
        // inactive checks of the next pass would hold whatever the routine did.
        for (uint32_t i = 0; i < us::pitch_slots; i++) {
            fig(0, i).active() = 1;
            fig(1, i).active() = 1;
        }
    }
    // Drill 0: the target board, and the wall when the level's flags ask for it.
    put_u8(drill_byte, 0);
    // All bits are set first so that cleared ones show: 0xFFFF becomes 0xFFCB, which means bits
    // 0x34 go and the rest are kept.
    put_u16(practice + 0x04, 0xFFFF);
    for (const uint8_t flags : {0x00, 0x08}) {
        put_u8(level_flags + 2, flags);
        put_u8(level_byte, 2);
        run(fn::start_practice_drill_mode_9);
        std::vector<std::string> calls = log.take();
        // The wall adds a fourth closing call when flag 0x08 is set, so the tail compared is four
        // entries long then and three otherwise.
        std::vector<std::string> tail(calls.end() - (flags != 0 ? 4 : 3), calls.end());
        std::vector<std::string> expected = {"spot_zone", "board", "place_board"};
        if (flags != 0) {
            expected.push_back("wall");
        }
        EXPECT_EQ(tail, expected);
        EXPECT_EQ(u16(practice + 0x04), 0xFFCB);
        EXPECT_EQ(fig(0, 1).active(), 1);
        EXPECT_EQ(fig(0, 2).active(), 0);
        // A removed figure is also moved far off the pitch, to z -10000, besides being made
        // inactive.
        EXPECT_EQ(fig(0, 2).pos_z(), -10000.0f);
    }
    // Drill 2: the kicking drill starts with no lit target and the ball off the pitch.
    put_u8(drill_byte, 2);
    // Points the ball object at scratch memory. Its z position is the float 8 bytes in, which is
    // why 0x80708108 is read after the run.
    put_u32(::us::scene3d::ram::ball_object.addr, 0x80708100);
    run(fn::start_practice_drill_mode_9);
    EXPECT_EQ(f32(0x80708108), -10000.0f) << "the ball sprite's root object";
    EXPECT_EQ(int16_t(u16(practice + 0x1A)), -1);
    EXPECT_EQ(int16_t(u16(practice + 0x0A)), 1800);
    EXPECT_EQ(ball().pos_z(), -10000.0f);
    const std::vector<std::string> calls = log.take();
    EXPECT_EQ(calls.back(), "action(" + fig_arg(0, 0) + ",125)");
}

TEST_F(PracticeStarts, RemovedFiguresReleaseTheirModels) {
    match.mode(4);
    put_u8(drill_byte, 0);
    team(1).match_word() = 0;
    us::control_record c4(rdram, MatchState::control(4), "test");
    c4.in_use() = 1;
    c4.ground_marker() = 0x80708000;
    // The word 0x28 bytes into the marker object is seeded with a non-zero value, so finding 0
    // there proves that the routine cleared it.
    put_u32(0x80708028, 0x55);
    run(fn::start_practice_drill_mode_4);
    std::vector<std::string> released;
    for (const std::string& line : log.take()) {
        if (line.rfind("release", 0) == 0) {
            released.push_back(line);
        }
    }
    // This has to be an ASSERT, because the next check reads released[0], which an empty list does
    // not have.
    ASSERT_EQ(released.size(), 11u);
    EXPECT_EQ(released[0], "release(" + std::to_string(static_cast<int32_t>(MatchState::model(1, 0))) + ")");
    for (uint32_t i = 0; i < us::pitch_slots; i++) {
        EXPECT_EQ(fig(1, i).active(), 0);
    }
    EXPECT_EQ(c4.in_use(), 0);
    EXPECT_EQ(u32(0x80708028), 0u);
    EXPECT_EQ(team(1).last_line(), -509);
    // The word was zeroed before the run, so comparing all of it shows that 0x400 is the one bit
    // the removal leaves set.
    EXPECT_EQ(team(1).match_word(), 0x400u);
    EXPECT_EQ(u32(match_flags_a) & 0x200, 0x200u);
    // A control record whose marker word names nothing is bad data.
    c4.ground_marker() = 0;
    EXPECT_FATAL(run(fn::start_practice_drill_mode_4), 1, "start_practice_drill_mode_4");
}

TEST_F(PracticeStarts, SpecialModesStartOnceWithTheFeaturedPlayer) {
    log.add_all({
        {fn::clear_event_tallies, "clear_featured", 0},
        {fn::set_period_end_delay, "countdown", 1},
        {fn::resolve_random_team_choices, "resolve", 0},
        {fn::reset_cue_list_state, "reset_cues", 0},
        {fn::shuffle_cue_sets_b, "cue_resets", 0},
        {fn::clear_role_table, "clear_roles", 0},
        {fn::set_restart_spot_for_phase, "restart_spot", 0},
        {fn::set_random_team_countdown, "draw_5400", 1},
        {fn::init_team_for_match, "links", 2},
        {fn::reset_team_player_bytes, "condition", 0},
        {fn::get_random, "random", 0},
    });
    // The line-up is reversed so that a slot and the byte stored there differ: slot 3 holds 18.
    // With an identity line-up, copying the slot itself would pass unnoticed.
    for (uint32_t i = 0; i < us::squad_members; i++) {
        team(0).order(i) = static_cast<uint8_t>(21 - i);
    }
    struct special_case {
        uint8_t mode;
        uint8_t phase;
        bool play_reset;
        uint16_t placed;
    };
    // Phase 1 is the case without a play reset, and the placed flag follows the mode. Going from
    // mode 5 to mode 3 makes the routine write 0 over the 1 left by the case before.
    for (const special_case c : {special_case{5, 4, true, 1}, {3, 1, false, 0}, {3, 6, true, 0}, {5, 2, true, 1}}) {
        SCOPED_TRACE(testing::Message() << "mode " << int(c.mode) << " phase " << int(c.phase));
        put_u16(setup_flags, 0);
        match.mode(c.mode).phase(c.phase);
        put_u8(us::engine::ram::slot_list_front_value.addr, 3);
        put_u8(us::frontend::ram::grid_choice.addr, 2);
        put_u8(us::match::ram::grid_bytes + 2, 0x5A);
        // The routine that picks the restart spot is stubbed, so 44 and -12 survive until they are
        // copied as the stoppage position.
        ball().restart_z() = 44;
        ball().restart_x() = -12;
        run(fn::func_8022942C_ovl_4FEC70);
        const std::vector<std::string> calls = log.take();
        EXPECT_EQ(calls.front(), c.mode == 5 ? "clear_featured" : "countdown(0)");
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "reset_play"), c.play_reset ? 1 : 0);
        EXPECT_EQ(u16(ball_placed), c.placed);
        EXPECT_EQ(u16(setup_flags), 2);
        EXPECT_EQ(u8(state_block + 0x76), 0x5A);
        EXPECT_EQ(u32(match_flags_b), 0x2040u);
        EXPECT_EQ(u8(state_block + 0x40), 0x80);
        EXPECT_EQ(ball().last_touch(), addr(1, 0));
        EXPECT_EQ(ball().stoppage_z(), 44);
        EXPECT_EQ(int16_t(u16(state_block + 0x3A)), -12);
        EXPECT_EQ(u8(us::ram::restart_phase.addr), c.phase);
        // Mode 5 stores the line-up byte found at the chosen slot, 18, while mode 3 stores the
        // chosen value 3 as it is.
        if (c.mode == 5) {
            EXPECT_EQ(u8(us::ram::event_tallies_addr + 0x51), 18) << "side 0's line-up byte at slot 3";
        } else {
            EXPECT_EQ(u8(us::frontend::ram::match_options_byte16.addr), 3);
        }
        run(fn::func_8022942C_ovl_4FEC70);
        EXPECT_TRUE(log.take().empty()) << "once per match";
    }
    // No entry chosen (0xFF after the reset, as a career's match of mode 5 comes): the signed byte
    // reads the byte before the table.
    put_u16(setup_flags, 0);
    match.mode(5).phase(1);
    put_u8(us::frontend::ram::grid_choice.addr, 0xFF);
    put_u8(us::match::ram::grid_bytes - 1, 0x3C);
    run(fn::func_8022942C_ovl_4FEC70);
    log.take();
    EXPECT_EQ(u8(state_block + 0x76), 0x3C);
    put_u16(setup_flags, 0);
    // 16 is past the accepted choices and must fail, unlike 0xFF, which is read as -1 and
    // accepted.
    put_u8(us::frontend::ram::grid_choice.addr, 16);
    EXPECT_FATAL(run(fn::func_8022942C_ovl_4FEC70), 1, "func_8022942C_ovl_4FEC70");
}

} // namespace
} // namespace init_test

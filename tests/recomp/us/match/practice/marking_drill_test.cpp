// The marking drill: 90 frames inside the ring succeed, 89 then one outside start again; the
// streak sound on every third frame; success by level; the runner's box; the switching marked
// figure from level 4; and the ring skipped when the object pool is full.
#include <vector>

#include <gtest/gtest.h>

#include "practice_test.hpp"
#include "support/fatal.hpp"
#include "support/routine_stub.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/addresses/scene3d.hpp"

namespace practice_test {
namespace {

namespace fn = us_test::fn;
using support::MatchState;
using support::RoutineStub;

// The tests plant values in this drill record, run one game routine with the routines around it
// stubbed, and read the record back. Offset 0x00 holds the address of the marked figure, 0x04 the
// flags (value 2 means the drill is over), 0x08 the successes, 0x0C the countdown to the next
// switch, 0x12 the streak in frames and 0x1F the level.
constexpr uint32_t record = us::scene3d::ram::drill_block;
// Holds the address of the ring object, or 0 while there is no ring.
constexpr uint32_t ring_word = 0x801F00C4;
constexpr uint32_t ring_object = 0x80708200;
constexpr uint32_t ring_scales = 0x801EFFD0;
constexpr uint32_t step_random = us::match::ram::step_random.addr;

class MarkingDrill : public PracticeModuleLoaded {
protected:
    MarkingDrill() {
        // The table has one scale for each level from 0 to 8. Filling all nine lets a test change
        // the level without changing the ring's size.
        for (uint32_t level = 0; level < 9; level++) {
            put_f32(ring_scales + 4 * level, 2.0f);
        }
        put_u32(record, MatchState::figure(1, 9));
        put_u8(us::match::ram::practice_drill.addr, 1);
        match.phase(0);
        put_u32(ring_word, ring_object);
        put_f32(ring_object + 0x0C, 2.0f);
        inside(true);
    }
    // Members are constructed after the base class has loaded the practice module and before the
    // constructor body above runs, so the stubs go on top of the loaded code.
    RoutineStub sound{fn::request_sound};
    RoutineStub marker{fn::set_result_marker_sprite};
    RoutineStub reset_play{fn::reset_play_state};
    RoutineStub restart_spot{fn::set_restart_spot_for_phase};
    support::FatalThrowScope fatal_throws;

    // The player's figure's model 10 units from the marked figure (inside a ring of radius 32) or 40.
    void inside(bool in) {
        // The position is read at the time of the call, so a test that moves the marked figure has
        // to call this again. With x equal on both sides, the distance is the z offset alone.
        const us::match_figure marked = match.fig(1, 9);
        const uint32_t model = match.fig(0, 1).model();
        put_f32(model + 0x58, marked.pos_z() + (in ? 10.0f : 40.0f));
        put_f32(model + 0x50, marked.pos_x());
    }
    void frame() { run(fn::marking_ring_hook, ring_object); }
    uint16_t streak() const { return u16(record + 0x12); }
};

TEST_F(MarkingDrill, NinetyFramesInsideSucceed) {
    put_u8(record + 0x1F, 2);
    for (int k = 0; k < 89; k++) {
        frame();
    }
    EXPECT_EQ(streak(), 89);
    // The sound comes at streaks 3, 6 and so on up to 87, which makes 29 calls in 89 frames. The
    // full run of 90 below adds 30, the last on the frame that succeeds.
    EXPECT_EQ(sound.call_count(), 29u);
    EXPECT_EQ(sound.calls()[0].arg(0), 596u);
    inside(false);
    frame();
    EXPECT_EQ(streak(), 0) << "one frame outside starts again";
    EXPECT_EQ(marker.call_count(), 0u);
    // The word at 0x24 differs between a frame outside and a frame inside the ring, so it shows
    // which state the hook chose last.
    EXPECT_EQ(u32(ring_object + 0x24), 0x801EFF50u);
    inside(true);
    for (int k = 0; k < 90; k++) {
        frame();
    }
    EXPECT_EQ(u32(ring_object + 0x24), 0x801EFED0u);
    EXPECT_EQ(sound.call_count(), 29u + 30u);
    ASSERT_EQ(marker.call_count(), 1u);
    EXPECT_EQ(marker.calls()[0].arg(0), 0u);
    EXPECT_EQ(u8(record + 0x1F), 3);
    EXPECT_EQ(u16(record + 0x08), 1);
    EXPECT_EQ(u8(us::kernel::ram::match_scene_mode.addr), 14);
    EXPECT_EQ(reset_play.call_count(), 1u);
    // At level 7 a success ends the drill.
    match.phase(0);
    // A planted streak of 89 lets a single frame complete the run.
    put_u16(record + 0x12, 89);
    put_u8(record + 0x1F, 7);
    frame();
    EXPECT_EQ(marker.calls().back().arg(0), 4u);
    EXPECT_EQ(u16(record + 0x04) & 2, 2);
    EXPECT_EQ(u8(record + 0x1F), 7);
    // Stopped play counts nothing.
    put_u16(record + 0x12, 5);
    // The phase is not put back to 0 after the success above, so the streak stays at 5 although
    // the figure is still inside.
    frame();
    EXPECT_EQ(streak(), 5);
}

TEST_F(MarkingDrill, TheRunnerStaysInItsBox) {
    // A distance of 1.0 puts the runner at its target, so each call below picks a new one.
    RoutineStub bearing{fn::update_player_target_bearing, [this](uint8_t*, recomp_context*) {
                            match.fig(1, 9).target_distance() = 1.0f;
                        }};
    RoutineStub speed{fn::get_runner_speed, [](uint8_t*, recomp_context* ctx) { ctx->f0.fl = 2.5f; }};
    struct box_case {
        uint16_t w;
        int16_t z, x;
        int16_t z_after, x_after;
    };
    // w & 4 moves both, w & 8 only z, otherwise only x; a step out of z 150..350, x -150..150 is
    // brought back by 100.
    for (const box_case c : {box_case{0x7, 330, 140, 280, 90}, {0x4, 160, -140, 210, -90}, {0x9, 200, 0, 250, 0},
                             {0x8, 200, 0, 150, 0}, {0x2, 300, 120, 300, 70}, {0x0, 300, 0, 300, -50}}) {
        const us::match_figure runner = match.fig(1, 9);
        runner.target_z() = c.z;
        runner.target_x() = c.x;
        put_u16(step_random, c.w);
        put_u16(record + 0x04, 0);
        run(fn::run_practice_control, runner.addr());
        EXPECT_EQ(runner.target_z(), c.z_after) << std::hex << c.w;
        EXPECT_EQ(runner.target_x(), c.x_after) << std::hex << c.w;
        EXPECT_FLOAT_EQ(runner.speed_limit(), 2.5f);
        EXPECT_NE(runner.control_flags() & 0x80, 0);
    }
}

TEST_F(MarkingDrill, FromLevelFourTheMarkedFigureSwitches) {
    // At distance 100 the runner is still on its way, which leaves the switch and the speed as the
    // things under test.
    RoutineStub bearing{fn::update_player_target_bearing, [this](uint8_t*, recomp_context*) {
                            match.fig(1, 9).target_distance() = 100.0f;
                        }};
    RoutineStub speed{fn::get_runner_speed, [](uint8_t*, recomp_context* ctx) { ctx->f0.fl = 1.8f; }};
    RoutineStub next{fn::find_next_ranked_active_player};
    match.script_draws({59});
    put_u8(record + 0x1F, 4);
    put_u16(record + 0x0C, 0);
    const us::match_figure runner = match.fig(1, 9);
    run(fn::run_practice_control, runner.addr());
    // The countdown had run out, so it starts again from the draw: 150 + 59 = 209.
    EXPECT_EQ(int16_t(u16(record + 0x0C)), 209);
    EXPECT_EQ(next.call_count(), 1u);
    EXPECT_EQ(u32(record), MatchState::figure(1, 10)) << "runner 9 hands the marked role to figure 10";
    EXPECT_FLOAT_EQ(runner.speed_limit(), 0.5f);
    // The switching call was the first slow tick, so 29 more make 30. The call after them is the
    // first back at the stubbed 1.8, and by then the countdown has dropped by 30 to 179.
    for (int k = 0; k < 29; k++) {
        run(fn::run_practice_control, runner.addr());
    }
    EXPECT_FLOAT_EQ(runner.speed_limit(), 0.5f) << "30 slow ticks";
    run(fn::run_practice_control, runner.addr());
    EXPECT_FLOAT_EQ(runner.speed_limit(), 1.8f);
    EXPECT_EQ(int16_t(u16(record + 0x0C)), 209 - 30);
    put_u8(record + 0x1F, 3);
    run(fn::run_practice_control, runner.addr());
    EXPECT_EQ(int16_t(u16(record + 0x0C)), 209 - 30) << "no switching below level 4";
}

TEST_F(MarkingDrill, AFullObjectPoolLeavesNoRing) {
    put_u32(ring_word, 0);
    // With no return value set, the stub stands for a full pool, and the ring word has to stay 0.
    RoutineStub create{fn::create_scene_object};
    run(fn::create_marking_ring);
    EXPECT_EQ(u32(ring_word), 0u);
    create.returns(ring_object);
    // Level 9 is one past the last entry of the scale table, so the routine must stop with a fatal
    // error and not read beyond it.
    put_u8(record + 0x1F, 9);
    EXPECT_FATAL(run(fn::create_marking_ring), 1, "create_marking_ring");
    put_u8(record + 0x1F, 1);
    // Level 1 reads the second entry. A value unlike the 2.0 in the others proves that the level
    // selects the scale.
    put_f32(ring_scales + 4, 0.75f);
    run(fn::create_marking_ring);
    EXPECT_EQ(u32(ring_object + 0x7C), ::us::match::fn::marking_ring_hook.addr.vram);
    EXPECT_FLOAT_EQ(f32(ring_object + 0x0C), 0.75f);
    EXPECT_EQ(f32(ring_object + 0x00), match.fig(1, 9).pos_x());
    EXPECT_EQ(u32(ring_object + 0x28) & 0x04082052, 0x04082052u);
}

} // namespace
} // namespace practice_test

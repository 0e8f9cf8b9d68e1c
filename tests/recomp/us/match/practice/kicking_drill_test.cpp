// The kicking drill: the kick's direction by stick angle and magnitude, the lit target never
// twice in a row, a wrong-way kick ending the target, round completion and the level raise, the
// kicker's states, the targets' looks and action 125 bound to the kicker's handler.
#include <gtest/gtest.h>

#include "practice_test.hpp"
#include "../../table_binding_check.hpp"
#include "support/fatal.hpp"
#include "support/routine_stub.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/match.hpp"

namespace practice_test {
namespace {

namespace fn = us_test::fn;
using support::RoutineStub;

// All the drill's state is read at fixed offsets from this block, so the tests can start the timer
// or the kicker in any state without playing up to it.
constexpr uint32_t record = us::scene3d::ram::drill_block;
constexpr uint32_t flags = record + 0x04;
constexpr uint32_t hits = record + 0x08;
constexpr uint32_t countdown = record + 0x0C;
constexpr uint32_t aux = record + 0x0E;
constexpr uint32_t streak = record + 0x12;
constexpr uint32_t marker_state = record + 0x14;
constexpr uint32_t target_state = record + 0x18;
// A signed halfword: 0 to 4 name a target and -1 means that none is lit.
constexpr uint32_t lit = record + 0x1A;
constexpr uint32_t level = record + 0x1F;
// One byte for each level, giving how long a target stays lit.
constexpr uint32_t lit_ticks = 0x801F0050;
// Five words, one for each target, that point to its scene object; zero means that the object has
// not been made.
constexpr uint32_t target_words = 0x801F00B0;
// Memory that the stubbed object pool hands out, in steps of object_bytes.
constexpr uint32_t targets = 0x80708000;
constexpr uint32_t object_bytes = 0x98;
constexpr uint32_t control0 = us::ram::control_records.addr;
constexpr uint32_t pad = us::ram::pad_records;

// Loads the practice module and stubs sound, marker, score and animation calls, so the tests read
// the drill's own fields and the arguments of those calls.
class KickingDrill : public PracticeModuleLoaded {
protected:
    KickingDrill() {
        put_u8(us::match::ram::practice_drill.addr, 2);
        put_u32(control0 + 0x24, pad);
        // Each level gets its own time, 40 - k, so a countdown tells which entry was read: 39 can
        // only be level 1.
        for (uint32_t k = 0; k < 9; k++) {
            put_u8(lit_ticks + k, static_cast<uint8_t>(40 - k));
        }
        match.phase(0);
    }
    RoutineStub sound{fn::request_sound};
    RoutineStub marker{fn::set_result_marker_sprite};
    RoutineStub score{fn::show_practice_score};
    RoutineStub animation{fn::set_animation};
    RoutineStub mirror{fn::set_model_flag_0x10};
    RoutineStub unmirror{fn::clear_model_flag_0x10};
    // Lets EXPECT_FATAL observe the fatal error raised for a level outside the table.
    support::FatalThrowScope fatal_throws;

    us::match_figure kicker() const { return match.fig(0, 0); }
    void stick(float magnitude, float angle) {
        put_f32(control0 + 0x10, magnitude);
        put_f32(control0 + 0x0C, angle);
    }
    // Writes the whole button halfword, so releasing A also clears any other button.
    void press_a(bool on) { put_u16(pad + 4, on ? 0x8000 : 0); }
    // Reads a halfword as signed, which is needed wherever -1 is expected.
    int16_t half(uint32_t a) const { return int16_t(u16(a)); }
    void timer() { run(fn::step_kick_target_timer); }
};

// Tries every stick position against each of the five targets. Exactly one answer is a hit with
// 0x08, and the other four set 0x40.
TEST_F(KickingDrill, TheStickChoosesTheKick) {
    struct kick_case {
        float magnitude, angle;
        uint32_t animation;
        int16_t direction;
        bool mirrored;
    };
    // Below a magnitude of 10 the angle is ignored and the kick goes to target 2. From 10 on the
    // circle is split at a quarter turn, a half turn and three quarters, and the pairs that differ
    // in the last digit stand on either side of each split. Directions 3 and 4 reuse the
    // animations of 0 and 1, mirrored.
    const kick_case cases[] = {
        {9.9f, 1.0f, 661, 2, false},       {0.0f, 4.0f, 661, 2, false},      {10.0f, 3.1415927f, 659, 4, true},
        {20.0f, 4.7123885f, 659, 4, true}, {20.0f, 4.712389f, 659, 1, false}, {20.0f, 6.2f, 659, 1, false},
        {20.0f, 1.5707964f, 660, 0, false}, {20.0f, 0.0f, 660, 0, false},     {20.0f, 1.5707965f, 660, 3, true},
        {20.0f, 3.1415925f, 660, 3, true},
    };
    for (const kick_case& c : cases) {
        for (int16_t answer = 0; answer < 5; answer++) {
            stick(c.magnitude, c.angle);
            // A hit bit left from the previous answer would stop this kick from counting.
            put_u16(flags, 0);
            // Halfword +0xCE of the kicker holds the target being answered, which is compared with
            // the direction of the kick.
            put_u16(kicker().addr() + 0xCE, static_cast<uint16_t>(answer));
            const size_t mirrored_before = mirror.call_count();
            run(fn::kick_at_target, kicker().addr());
            EXPECT_EQ(animation.calls().back().arg(1), c.animation) << c.magnitude << " " << c.angle;
            EXPECT_EQ(mirror.call_count() - mirrored_before, c.mirrored ? 1u : 0u) << c.magnitude << " " << c.angle;
            EXPECT_EQ(u16(flags), answer == c.direction ? 0x08 : 0x40) << c.magnitude << " " << c.angle;
        }
    }
    // The mirror is cleared once for every kick, so a mirrored kick does not affect the next one.
    EXPECT_EQ(unmirror.call_count(), animation.call_count());
    // Sound, score and streak go up once per hit, and each of the ten stick positions has one hit
    // among its five answers.
    EXPECT_EQ(sound.call_count(), std::size(cases));
    EXPECT_EQ(sound.calls()[0].arg(0), 312u);
    EXPECT_EQ(u16(streak), std::size(cases));
    // After a hit further kicks at the target count nothing more.
    stick(0.0f, 0.0f);
    put_u16(kicker().addr() + 0xCE, 2);
    put_u16(flags, 0x08);
    run(fn::kick_at_target, kicker().addr());
    EXPECT_EQ(u16(streak), std::size(cases));
    EXPECT_EQ(score.call_count(), std::size(cases));
}

// Goes through every previous target, including none (-1), with every first draw, and with every
// second draw where one is used.
TEST_F(KickingDrill, TheLitTargetNeverComesTwiceInARow) {
    // Between targets after a hit: the draw picks the next; a repeat is moved on by 1 + a second draw.
    for (int16_t previous = -1; previous < 5; previous++) {
        for (uint32_t first = 0; first < 5; first++) {
            for (uint32_t second = 0; second < 4; second++) {
                // The second draw is made only for a repeat; for other first draws one pass is
                // enough.
                if (int32_t(first) != previous && second > 0) {
                    continue;
                }
                put_u16(target_state, 0);
                put_u16(flags, 0x08);
                // Kept low so that the round does not end while the next target is being chosen.
                put_u16(aux, 10);
                put_u16(lit, static_cast<uint16_t>(previous));
                put_u8(level, 1);
                if (int32_t(first) == previous) {
                    match.script_draws({first, second});
                } else {
                    match.script_draws({first});
                }
                timer();
                // Checks the number of draws as well: one for a new target, two for a repeat.
                EXPECT_EQ(match.draws_left(), 0u);
                const int16_t next = half(lit);
                EXPECT_NE(next, previous);
                EXPECT_GE(next, 0);
                EXPECT_LT(next, 5);
                if (int32_t(first) != previous) {
                    EXPECT_EQ(next, int16_t(first));
                } else {
                    // The second draw is 0 to 3, so the target moves on by 1 to 4 places and
                    // cannot land on itself among five. With previous 3 and draws 3 and 2 the sum
                    // is 6, which gives target 1.
                    EXPECT_EQ(next, int16_t((first + second + 1) % 5));
                }
                EXPECT_EQ(u16(target_state), 1);
                EXPECT_EQ(u16(flags) & 0x08, 0);
                EXPECT_EQ(half(countdown), 39) << "the lit time of level 1";
            }
        }
    }
}

// Follows one round through its states: 1 is a lit target, 0 the gap between targets and 2 the
// stop after a miss.
TEST_F(KickingDrill, AWrongWayKickEndsTheTargetAndAMissStopsTheRound) {
    put_u16(target_state, 1);
    put_u16(lit, 3);
    put_u16(countdown, 20);
    put_u16(aux, 50);
    put_u16(flags, 0x40);
    timer();
    // The target ends in a single tick although 20 were left on its countdown.
    EXPECT_EQ(u16(target_state), 0);
    EXPECT_EQ(half(aux), 50);
    timer();
    // The gap was entered without the hit bit, so the next tick treats the target as missed and
    // puts up marker 1.
    EXPECT_EQ(u16(target_state), 2);
    EXPECT_EQ(half(lit), -1);
    ASSERT_EQ(marker.call_count(), 1u);
    EXPECT_EQ(marker.calls()[0].arg(0), 1u);
    // Stopped until the marker has gone, then a new round with any target.
    put_u16(marker_state, 3);
    timer();
    EXPECT_EQ(u16(target_state), 2);
    put_u16(marker_state, 0);
    timer();
    EXPECT_EQ(u16(target_state), 0);
    EXPECT_EQ(half(aux), 0);
    // The new round starts with the hit bit set. Without it the next tick in state 0 would count
    // as another miss and stop the round again.
    EXPECT_EQ(u16(flags), 0x08);
    match.script_draws({3});
    timer();
    EXPECT_EQ(half(lit), 3) << "after a miss the last target may come again";
    // A hit keeps the target lit until its time runs out.
    put_u16(flags, 0x08);
    // A countdown of 2 lasts one more tick with the target lit and ends on the second.
    put_u16(countdown, 2);
    timer();
    EXPECT_EQ(u16(target_state), 1);
    timer();
    EXPECT_EQ(u16(target_state), 0);
    // While the kicker is kicking (state 4) the end waits.
    kicker().action_step() = 4;
    timer();
    EXPECT_EQ(u16(target_state), 0);
    kicker().action_step() = 3;
    // Nothing moves outside open play.
    match.phase(14);
    const int16_t before = half(aux);
    timer();
    EXPECT_EQ(half(aux), before);
}

TEST_F(KickingDrill, ARoundWithoutAMissRaisesTheLevel) {
    struct round_case {
        uint8_t level;
        int16_t aux;
        bool complete;
    };
    // The limit lies between 180 and 181 ticks for levels 0 and 5. Level 6 needs far more: 181 and
    // 9999 are not enough, while 10001 completes it.
    for (const round_case c : {round_case{0, 180, false}, {0, 181, true}, {5, 181, true}, {6, 181, false}, {6, 9999, false},
                               {6, 10001, true}}) {
        put_u16(target_state, 0);
        put_u16(flags, 0x08);
        // The timer adds one before it compares, so the stored value is one less than the count
        // under test. For 181 it starts at 180.
        put_u16(aux, static_cast<uint16_t>(c.aux - 1));
        put_u16(lit, 2);
        put_u16(hits, 4);
        put_u8(level, c.level);
        // Only a round that goes on lights a new target and needs a draw. Draw 0 differs from the
        // previous target 2, so one is enough.
        if (!c.complete) {
            match.script_draws({0});
        }
        const size_t before = marker.call_count();
        timer();
        EXPECT_EQ(u16(target_state), c.complete ? 2 : 1) << int(c.level) << " " << c.aux;
        EXPECT_EQ(u8(level), c.complete ? c.level + 1 : c.level);
        EXPECT_EQ(u16(hits), c.complete ? 5 : 4);
        EXPECT_EQ(marker.call_count() - before, c.complete ? 1u : 0u);
        if (c.complete) {
            EXPECT_EQ(marker.calls().back().arg(0), 0u);
            EXPECT_EQ(half(lit), -1);
        }
    }
    put_u16(target_state, 0);
    put_u16(aux, 0);
    // The fixture fills times for levels 0 to 8. Level 9 lies past them and is expected to be
    // fatal.
    put_u8(level, 9);
    match.script_draws({1});
    EXPECT_FATAL(timer(), 1, "step_kick_target_timer");
}

// Steps the kicker through its states one frame at a time. The timer and the kick are stubbed
// here, so the lit target changes only where the test sets it.
TEST_F(KickingDrill, TheKickerCountsInWaitsAndKicks) {
    RoutineStub motion{fn::init_figure_motion_from_ratings};
    RoutineStub start_animation{fn::set_animation_past_header};
    RoutineStub timer_step{fn::step_kick_target_timer};
    RoutineStub kick{fn::kick_at_target};
    const us::match_figure k = kicker();
    const auto frame = [&] { run(fn::func_801EF01C_ovl_2C6860, k.addr()); };
    k.action_step() = 0;
    match.phase(14);
    frame();
    EXPECT_EQ(motion.call_count(), 1u);
    EXPECT_FLOAT_EQ(k.facing(), 3.1415927f);
    EXPECT_EQ(start_animation.calls().back().arg(1), 81u);
    EXPECT_EQ(k.action_step(), 1);
    // Fifteen more frames leave the kicker in state 1, and the sixteenth after the setup frame
    // moves it on.
    for (int n = 1; n < 16; n++) {
        frame();
    }
    EXPECT_EQ(k.action_step(), 1);
    frame();
    EXPECT_EQ(k.action_step(), 2);
    EXPECT_EQ(marker.calls().back().arg(0), 2u);
    // The kicker stays in state 2 until the marker has gone; play opens on the frame that finds it
    // cleared.
    put_u16(marker_state, 1);
    frame();
    EXPECT_EQ(k.action_step(), 2);
    put_u16(marker_state, 0);
    frame();
    EXPECT_EQ(k.action_step(), 3);
    EXPECT_EQ(u8(us::kernel::ram::match_scene_mode.addr), 0) << "open play";
    // The hit bit has to be set as play opens, so that the timer starts by lighting a target and
    // does not see a miss.
    EXPECT_EQ(u16(flags) & 0x08, 0x08);
    // Ready: nothing without A; A with a short push kicks next frame, a full push at once.
    put_u16(lit, 4);
    press_a(false);
    frame();
    EXPECT_EQ(k.action_step(), 3);
    press_a(true);
    stick(14.9f, 0.0f);
    frame();
    EXPECT_EQ(k.action_step(), 4);
    // The lit target is stored when A is pressed, so this kick is judged against 4 even if another
    // target is lit by the time it is made.
    EXPECT_EQ(half(k.addr() + 0xCE), 4);
    EXPECT_EQ(kick.call_count(), 0u);
    frame();
    EXPECT_EQ(kick.call_count(), 1u);
    EXPECT_EQ(k.action_step(), 5);
    // Kicked: A again re-answers (at once from 10.0), released it waits for the animation's end.
    put_u16(lit, 1);
    // In the ready state a kick at once takes a magnitude of 15, but after a kick 10 is enough. A
    // push of 9.0 goes through state 4 again and kicks a frame later.
    stick(10.0f, 0.0f);
    frame();
    EXPECT_EQ(kick.call_count(), 2u);
    EXPECT_EQ(k.action_step(), 5);
    EXPECT_EQ(half(k.addr() + 0xCE), 1);
    stick(9.0f, 0.0f);
    frame();
    EXPECT_EQ(k.action_step(), 4);
    frame();
    EXPECT_EQ(k.action_step(), 5);
    press_a(false);
    // Word +0x7C of the model tells whether the animation has ended. At 0 the kicker stays in
    // state 5, and at 1 it returns to state 3 with animation 81.
    put_u32(k.model() + 0x7C, 0);
    frame();
    EXPECT_EQ(k.action_step(), 5);
    put_u32(k.model() + 0x7C, 1);
    frame();
    EXPECT_EQ(k.action_step(), 3);
    EXPECT_EQ(animation.calls().back().arg(1), 81u);
    press_a(true);
    stick(15.0f, 0.0f);
    frame();
    EXPECT_EQ(k.action_step(), 5) << "a full push kicks at once";
    EXPECT_EQ(timer_step.call_count(), 28u) << "the target timer runs first every frame";
    // State 6 has no handling of its own and is expected to stay as it is.
    k.action_step() = 6;
    frame();
    EXPECT_EQ(k.action_step(), 6);
}

TEST_F(KickingDrill, TargetsAreMadeOnceAndShowWhichIsLit) {
    uint32_t made = 0;
    // The second request finds no object. Six requests therefore give five objects: the first run
    // makes targets 0, 2, 3 and 4, and the second run asks only for the missing one.
    RoutineStub create{fn::create_scene_object, [&](uint8_t*, recomp_context* ctx) {
                           const uint32_t n = made++;
                           ctx->r2 = n == 1 ? 0 : static_cast<int32_t>(targets + (n == 0 ? 0 : n - 1) * object_bytes);
                       }};
    for (uint32_t i = 0; i < 5; i++) {
        // Each target has two signed halfwords, x and then height, four bytes apart. The x values
        // run from -40 to 40 in steps of 20.
        put_u16(0x801EFFF0 + 4 * i, static_cast<uint16_t>(int16_t(-40 + 20 * int(i))));
        put_u16(0x801EFFF2 + 4 * i, 6);
    }
    run(fn::create_kick_targets);
    EXPECT_EQ(u32(target_words + 4), 0u) << "the pool was full for the second target";
    run(fn::create_kick_targets);
    EXPECT_EQ(create.call_count(), 6u);
    for (uint32_t i = 0; i < 5; i++) {
        const uint32_t t = u32(target_words + 4 * i);
        ASSERT_NE(t, 0u);
        EXPECT_FLOAT_EQ(f32(t + 0x00), float(-40 + 20 * int(i)));
        EXPECT_FLOAT_EQ(f32(t + 0x04), 6.0f);
        EXPECT_FLOAT_EQ(f32(t + 0x08), 507.0f);
        EXPECT_FLOAT_EQ(f32(t + 0x60), 270.0f);
        EXPECT_FLOAT_EQ(f32(t + 0x10), 0.23f);
        EXPECT_EQ(u32(t + 0x7C), ::us::match::fn::kick_target_hook.addr.vram);
        EXPECT_EQ(u32(t + 0x24), 0x801EFED0u);
    }
    // Runs the hook for each target and reports 1 where word +0x24 was set to the lit look, so one
    // comparison covers all five.
    const auto looks = [&] {
        std::vector<uint32_t> out;
        for (uint32_t i = 0; i < 5; i++) {
            const uint32_t t = u32(target_words + 4 * i);
            run(fn::kick_target_hook, t);
            out.push_back(u32(t + 0x24) == 0x801EFF50u ? 1 : 0);
        }
        return out;
    };
    put_u16(lit, 3);
    EXPECT_EQ(looks(), (std::vector<uint32_t>{0, 0, 0, 1, 0}));
    put_u16(lit, 0xFFFF);
    EXPECT_EQ(looks(), (std::vector<uint32_t>{0, 0, 0, 0, 0}));
    // A replay shows the target it recorded, and only while one is lit.
    put_u8(us::scene3d::ram::pause_flag.addr, 1);
    put_u8(us::match::ram::hud_mode.addr, 3);
    // This halfword holds the target recorded for the replay. Once a target is lit, number 1 shows
    // although the live value is 3.
    put_u16(0x800C4394, 1);
    EXPECT_EQ(looks(), (std::vector<uint32_t>{0, 0, 0, 0, 0}));
    put_u16(lit, 3);
    EXPECT_EQ(looks(), (std::vector<uint32_t>{0, 1, 0, 0, 0}));
    // 7 names none of the five targets, so none of them is shown lit.
    put_u16(0x800C4394, 7);
    EXPECT_EQ(looks(), (std::vector<uint32_t>{0, 0, 0, 0, 0}));
}

// A plain TEST without the fixture, since only the table entry is checked: index 125 has to lead
// to the routine that the kicker test above runs each frame.
TEST(KickingDrillActionTable, ActionOneHundredTwentyFiveIsTheKickersHandler) {
    // A word naming a place of the section where none of its routines stands: one naming another
    // routine's entry would not bind.
    us_test::expect_bound_to_rom_tables(
        {{us::match_frame_loop_section, us::match::ram::action_handler_table.addr, 125, 0x801F0080,
          us::match::fn::func_801EF01C_ovl_2C6860}},
        {us::match_practice_section});
}

} // namespace
} // namespace practice_test

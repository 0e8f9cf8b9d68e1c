// The transition emblem's five motions, each run to its removal against a reference stepper
// written from the motions' rules, with the frame counts the rules give; the random choice of
// the motion, invalid choices and the line interpolation.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "../../match_test.hpp"
#include "../../rom_table_routines.hpp"
#include "support/call_log.hpp"
#include "support/fatal.hpp"

namespace {

namespace fn = us_test::fn;

// 0 is a motion about to start, positive values are its phases, -2 asks for removal on the next
// step and -1 means removed.
constexpr uint32_t state_word = 0x801ED9E0;
constexpr uint32_t variant_word = 0x801ED9D0;
// The first choice picks a motion's direction. The second matters to the swing alone, where it
// decides between flying away and coming closer.
constexpr uint32_t choice_1 = 0x801ED9D8, choice_2 = 0x801ED9DC;
constexpr uint32_t handlers = 0x801ED660;
// Two words per variant, the limits for drawing choice 1 and choice 2. The block follows directly
// on the five handler words: 0x801ED660 + 5 * 4.
constexpr uint32_t bounds = 0x801ED674;
// The object's address in emulated memory: position floats at + 0, + 4 and + 8, rotations in
// degrees at + 0x60, + 0x64 and + 0x68.
constexpr uint32_t emblem = 0x807C0000;
// Sideways factors of the fall for s1 = 2 and s1 = 3. They differ, so using the wrong one shows in
// x.
constexpr double d1 = 0.75, d2 = 1.25;

struct pose {
    float x, y, z, rx, ry, rz;
    int state;
};

// The motions as their rules state them.
struct reference {
    int variant, s1, s2;
    // Must match what place() writes, z -110 and the rest 0, or the comparison fails from the
    // first frame.
    pose p{0, 0, -110, 0, 0, 0, 0};
    // Working values kept between frames: t for the fall, a and b for the swing, spin and recede
    // for spinning away, spin, slide and count for the slide, tt and w for the tip.
    float t = 0, a = 0, b = 0, spin = 0, recede = 0, slide = 0, tt = 0, w = 0;
    int count = 0;

    static float line(float x0, float x1, float x, float y0, float y1) {
        // Equal x values would divide by zero, so the first y is the answer.
        return x0 == x1 ? y0 : y0 + (x - x0) * (y1 - y0) / (x1 - x0);
    }
    void step() {
        // Handled before the variant is looked at, so the motions end by setting -2 and the
        // removal comes one step later.
        if (p.state == -2) {
            p.state = -1;
            return;
        }
        switch (variant) {
        case 0: fall(); break;
        case 1: swing(); break;
        case 2: spin_away(); break;
        case 3: spin_and_slide(); break;
        default: tip(); break;
        }
    }
    // t grows by 2 a frame and z is -110 - t * t / 2. On moving frame 26, t = 52 gives -1462; on
    // frame 27, t = 54 gives -1568, which is past -1500 and ends the motion.
    void fall() {
        if (p.state == 0) {
            t = 0;
            p.state = 1;
            return;
        }
        if (p.state != 1) {
            p.state = -2;
            return;
        }
        t += 2;
        const float c = t * t * 0.06666667f;
        const float z = -110.0f - t * t * 0.5f;
        if (s1 == 0) {
            if (p.rx > -85) p.rx -= 5;
            p.y = c;
        } else if (s1 == 1) {
            if (p.rx < 85) p.rx += 5;
            p.y = -c;
        } else if (s1 == 2) {
            if (p.ry > -85) p.ry -= 5;
            // The product is worked out in double precision and then rounded to float, since d1 is
            // a double.
            p.x = static_cast<float>(-c * d1);
        } else if (s1 == 3) {
            if (p.ry < 85) p.ry += 5;
            p.x = static_cast<float>(c * d2);
        } else {
            // A direction past 3 ends the motion on its first moving frame, though z is still
            // written below.
            p.state = 2;
        }
        p.z = z;
        if (z < -1500) p.state = 2;
    }
    void swing() {
        if (s1 > 3 || p.state > 2) {
            p.state = -2;
            return;
        }
        if (p.state == 0) {
            a = b = 0;
            p.state = 1;
            return;
        }
        // Directions 0 and 2 move along y and turn about x; 1 and 3 move along x and turn about y.
        float* side = (s1 == 0 || s1 == 2) ? &p.y : &p.x;
        if (p.state == 1) {
            // a grows by 1 a frame, so the angle b gains 11, then 10, then 9, slowing as it nears
            // 60.
            b = b + 11 - a;
            a += 1;
            // Position follows the angle in a straight line: halfway, at b = 30, the side offset
            // is 1.5 or 2.5 and z is -130.
            const float q = line(0, 60, b, 0, (s1 == 0 || s1 == 2) ? 3.0f : 5.0f);
            p.z = -line(0, 60, b, 110, 150);
            *side = (s1 <= 1) ? -q : q;
            const float turn = (s1 == 0 || s1 == 3) ? -b : b;
            if (s1 == 0 || s1 == 2) {
                p.rx = turn;
            } else {
                p.ry = turn;
            }
            if (b >= 60) {
                a = b = 0;
                p.state = 2;
            }
            return;
        }
        // From here b is a speed that builds up: 0.5, 1.5, 3, 5 and so on.
        a += 0.5f;
        b += a;
        const float sense = s1 <= 1 ? 1.0f : -1.0f;
        // With s2 set the emblem crosses over to 60 on the other side while z falls. With s2 = 0
        // it goes further the way it was leaning and comes closer: from -150, z reaches -30 on the
        // eighth frame. The frame that finds the limit passed only changes the state.
        if (s2 != 0 && (s1 <= 1 ? *side < 60 : *side > -60)) {
            *side += sense * b;
            p.z -= 2 * b;
        } else if (s2 == 0 && p.z < -50) {
            *side -= sense * b;
            p.z += 2 * b;
        } else {
            p.state = 3;
        }
    }
    void spin_away() {
        if (p.state == 0) {
            spin = recede = 5;
            p.state = 1;
            return;
        }
        if (p.state != 1) {
            p.state = -2;
            return;
        }
        // Both speeds grow by half each frame before they are used, so the first turn is 7.5, not
        // 5. z passes -2500 on the thirteenth moving frame.
        spin *= 1.5f;
        recede *= 1.5f;
        p.rz += (s1 & 1) ? spin : -spin;
        // One turn at most is taken off per frame. From the eleventh moving frame the spin is over
        // 360 (about 432), so the rotation can stay beyond a full turn.
        if (p.rz > 360) p.rz -= 360;
        if (p.rz < -360) p.rz += 360;
        p.z -= recede;
        if (p.z < -2500) p.state = 2;
    }
    void spin_and_slide() {
        // Bit 0 of s1 gives the sense of both the spin and the slide; bit 1 gives the axis of the
        // slide.
        const float d = (s1 & 1) ? 1.0f : -1.0f;
        if (p.state == 0) {
            spin = 50 * d;
            p.state = 1;
        } else if (p.state == 1) {
            spin -= 3 * d;
            p.z -= 25;
            p.rz += spin;
            // 50 - 3 * 16 = 2, so this phase lasts 16 frames and takes z down by 400 in all.
            if (std::fabs(spin) <= 3) {
                // The second phase starts with the opposite spin and adds 3 a frame, so the emblem
                // turns back, slows down, then turns the first way again.
                spin = -50 * d;
                slide = 0;
                count = 0;
                p.state = 2;
            }
        } else if (p.state == 2) {
            spin += 3 * d;
            p.rz += spin;
            if (s1 >= 2) p.y -= slide;
            else p.x += slide;
            // Increased after use, so the first frame of the slide does not move the emblem.
            slide += 2 * d;
            // The count is compared before it is increased: it must reach 31, which takes 32
            // frames.
            if (count++ > 30) p.state = 3;
        } else {
            p.state = -2;
        }
    }
    void tip() {
        if (s1 > 1 || p.state > 2) {
            p.state = -2;
            return;
        }
        // Mirrors the motion left to right: it flips the y rotation here and the x travel in the
        // second phase, while y and z are the same for both directions.
        const float h = s1 == 1 ? -1.0f : 1.0f;
        if (p.state == 0) {
            tt = w = 0;
            p.state = 1;
        } else if (p.state == 1) {
            const float bb = 14 - 2 * tt + w;
            w = bb;
            tt += 1;
            p.z -= 10;
            p.rx = -bb;
            p.ry = h * bb;
            if (bb >= 45) {
                tt = w = 0;
                p.state = 2;
            }
        } else {
            tt += 0.25f;
            w += tt;
            // The tilt goes on from -50 in steps of 5. At -80 it still takes one more step, so it
            // stops at -85.
            if (p.rx >= -80 && p.rx <= 80) p.rx -= 5;
            p.z -= 20;
            p.y += w;
            p.x -= h * w;
            // z is -160 after the five tilting frames and loses 20 a frame; frame 17 gives exactly
            // -500, which is not past the limit, so the motion ends on frame 18.
            if (p.z < -500) p.state = 3;
        }
    }
};

class TransitionEmblem : public us_test::MatchTest {
protected:
    TransitionEmblem() {
        const recomp::fn_addr table[] = {fn::emblem_motion_tilt_and_fall, fn::emblem_motion_swing,
                                         fn::emblem_motion_spin_away, fn::emblem_motion_spin_and_slide,
                                         fn::emblem_motion_tip_and_fly};
        for (uint32_t i = 0; i < 5; i++) {
            // The order of the table is the variant number, and it must agree with the switch in
            // reference::step.
            put_u32(handlers + 4 * i, table[i].vram);
            put_u32(bounds + 8 * i, 4);
            put_u32(bounds + 8 * i + 4, 2);
        }
        // The fall routine reads its two factors from these addresses as doubles, so the tests
        // have to supply them.
        put_f64(0x801ED880, d1);
        put_f64(0x801ED888, d2);
        log.add_with_args(fn::free_overlay_display_object, "free", 1);
    }
    void place(int variant, int s1, int s2) {
        // Clears 0x70 bytes, enough to cover the rotations up to + 0x68, so that nothing is left
        // from an earlier run.
        for (uint32_t i = 0; i < 0x70; i += 4) {
            put_u32(emblem + i, 0);
        }
        put_f32(emblem + 0x08, -110.0f);
        // Writing the state and choices directly skips the random set-up, so each case runs a
        // known motion.
        put_u32(state_word, 0);
        put_u32(variant_word, static_cast<uint32_t>(variant));
        put_u32(choice_1, static_cast<uint32_t>(s1));
        put_u32(choice_2, static_cast<uint32_t>(s2));
    }
    pose now() const {
        return {f32(emblem), f32(emblem + 4), f32(emblem + 8), f32(emblem + 0x60), f32(emblem + 0x64),
                f32(emblem + 0x68), static_cast<int32_t>(u32(state_word))};
    }
    // Frames until the emblem is removed; each frame's pose against the reference. Gives the
    // number of frames spent in each motion state 1 and 2.
    std::vector<int> run_to_removal(int variant, int s1, int s2) {
        place(variant, s1, s2);
        // Only the variant and the choices are given; the other members keep their starting
        // values.
        reference ref{variant, s1, s2};
        std::vector<int> in_state(4, 0);
        for (int frame = 0; frame < 400 && ref.p.state != -1; frame++) {
            // Taken before the step, so a frame counts for the state it began in, including the
            // frame that leaves that state.
            const int before = ref.p.state;
            if (before >= 1 && before <= 3) {
                in_state[before]++;
            }
            run(fn::step_transition_emblem, emblem);
            ref.step();
            const pose got = now();
            SCOPED_TRACE(testing::Message() << "frame " << frame);
            EXPECT_EQ(got.state, ref.p.state);
            const char* names[] = {"x", "y", "z", "rotation x", "rotation y", "rotation z"};
            const float gots[] = {got.x, got.y, got.z, got.rx, got.ry, got.rz};
            const float wants[] = {ref.p.x, ref.p.y, ref.p.z, ref.p.rx, ref.p.ry, ref.p.rz};
            bool apart = got.state != ref.p.state;
            for (int i = 0; i < 6; i++) {
                // One part in a thousand, but never below 0.001, so values near zero are not held
                // to an impossibly small difference.
                const float tolerance = 1e-3f * std::max(1.0f, std::fabs(wants[i]));
                EXPECT_NEAR(gots[i], wants[i], tolerance) << names[i];
                apart = apart || std::fabs(gots[i] - wants[i]) > tolerance;
            }
            // The state carries over from frame to frame, so after the first difference the rest
            // would fail too; the run stops there with both poses printed.
            if (apart) {
                ADD_FAILURE() << "got " << got.x << " " << got.y << " " << got.z << " " << got.rx << " " << got.ry << " "
                              << got.rz << " state " << got.state << "; want " << ref.p.x << " " << ref.p.y << " " << ref.p.z
                              << " " << ref.p.rx << " " << ref.p.ry << " " << ref.p.rz << " state " << ref.p.state;
                break;
            }
        }
        EXPECT_EQ(static_cast<int32_t>(u32(state_word)), -1);
        // The list must match exactly: one release for the whole run, with the emblem's address as
        // a signed number.
        EXPECT_EQ(log.take(), std::vector<std::string>({"free(" + std::to_string(static_cast<int32_t>(emblem)) + ")"}));
        return in_state;
    }
    support::CallLog log;
    support::FatalThrowScope fatal;
};

TEST_F(TransitionEmblem, EachMotionFollowsItsRuleToTheRemoval) {
    struct motion_case {
        int variant, s1, s2;
        int state_1_frames, state_2_frames;
    };
    // -1 marks a length that is not checked. The checked ones follow from the rules: 27 frames of
    // falling, 8 of swinging, 16 of spinning down and 32 of sliding, 5 of tilting.
    const motion_case cases[] = {
        {0, 0, 0, 27, 1}, {0, 1, 0, 27, 1}, {0, 2, 0, 27, 1}, {0, 3, 0, 27, 1},
        {1, 0, 1, 8, -1}, {1, 1, 0, 8, -1}, {1, 2, 1, 8, -1}, {1, 3, 0, 8, -1},
        {2, 0, 0, -1, 1}, {2, 1, 0, -1, 1},
        {3, 0, 0, 16, 32}, {3, 3, 0, 16, 32},
        {4, 0, 0, 5, -1}, {4, 1, 0, 5, -1},
    };
    for (const motion_case& c : cases) {
        SCOPED_TRACE(testing::Message() << "variant " << c.variant << " s1 " << c.s1 << " s2 " << c.s2);
        const std::vector<int> frames = run_to_removal(c.variant, c.s1, c.s2);
        if (c.state_1_frames >= 0) {
            EXPECT_EQ(frames[1], c.state_1_frames);
        }
        if (c.state_2_frames >= 0) {
            EXPECT_EQ(frames[2], c.state_2_frames);
        }
    }
}

TEST_F(TransitionEmblem, TheMotionsEdgesHoldAsTheirRulesSay) {
    // Tilt and fall, s1 = 1: rotation x rises to 85 and holds there.
    place(0, 1, 0);
    std::vector<float> rx;
    // The first step only starts the motion, so rx[0] is 0 and rx[i] is 5 * i up to rx[17] = 85;
    // the last three frames show that it holds.
    for (int i = 0; i < 21; i++) {
        run(fn::step_transition_emblem, emblem);
        rx.push_back(f32(emblem + 0x60));
    }
    EXPECT_FLOAT_EQ(rx[1], 5.0f);
    EXPECT_FLOAT_EQ(rx[17], 85.0f);
    EXPECT_FLOAT_EQ(rx[20], 85.0f);
    // Spin away, bit 0 clear: below -360 the rotation is brought back by one turn, never more.
    place(2, 0, 0);
    run(fn::step_transition_emblem, emblem);
    bool wrapped = false;
    float spin = 5.0f, last = 0.0f;
    while (static_cast<int32_t>(u32(state_word)) == 1) {
        run(fn::step_transition_emblem, emblem);
        spin *= 1.5f;
        // Works from the rotation the routine left in memory, not from a running sum, so each
        // frame is checked by itself.
        const float raw = last - spin;
        wrapped = wrapped || raw < -360.0f;
        EXPECT_FLOAT_EQ(f32(emblem + 0x68), raw < -360.0f ? raw + 360.0f : raw);
        last = f32(emblem + 0x68);
    }
    // Without this the loop could pass without the wrap ever having been tried.
    EXPECT_TRUE(wrapped);
    // Swing: B reaches 60 after 8 frames (11, 21, 30, 38, 45, 51, 56, 60).
    place(1, 0, 1);
    // Moves the state from 0 to 1 and turns nothing; the listed angles begin with the next step.
    run(fn::step_transition_emblem, emblem);
    for (const float b : {11.0f, 21.0f, 30.0f, 38.0f, 45.0f, 51.0f, 56.0f}) {
        run(fn::step_transition_emblem, emblem);
        EXPECT_FLOAT_EQ(f32(emblem + 0x60), -b);
    }
    // Tip and fly: b = 14, 26, 36, 44, 50 as the tilt.
    place(4, 1, 0);
    run(fn::step_transition_emblem, emblem);
    for (const float b : {14.0f, 26.0f, 36.0f, 44.0f, 50.0f}) {
        run(fn::step_transition_emblem, emblem);
        EXPECT_FLOAT_EQ(f32(emblem + 0x60), -b);
        EXPECT_FLOAT_EQ(f32(emblem + 0x64), -b);
    }
    EXPECT_EQ(u32(state_word), 2u);
    log.take();
}

TEST_F(TransitionEmblem, InvalidChoicesEndAtOnce) {
    struct invalid_case {
        int variant, s1;
    };
    // The tip has two directions and the swing four, so these are the first values past each
    // range. They end from state 0, without a single moving frame.
    for (const invalid_case& c : {invalid_case{4, 2}, invalid_case{4, 3}, invalid_case{1, 4}}) {
        SCOPED_TRACE(testing::Message() << c.variant << "/" << c.s1);
        place(c.variant, c.s1, 0);
        run(fn::step_transition_emblem, emblem);
        EXPECT_EQ(static_cast<int32_t>(u32(state_word)), -2);
        run(fn::step_transition_emblem, emblem);
        EXPECT_EQ(static_cast<int32_t>(u32(state_word)), -1);
    }
    // Tilt and fall past its four directions goes to state 2 at once.
    place(0, 4, 0);
    run(fn::step_transition_emblem, emblem);
    run(fn::step_transition_emblem, emblem);
    EXPECT_EQ(u32(state_word), 2u);
    log.take();
    // Variant 5 is one past the handler table, so it has to end the program instead of calling
    // whatever word comes next.
    place(5, 0, 0);
    EXPECT_FATAL(run(fn::step_transition_emblem, emblem), 1, "variant");
}

TEST_F(TransitionEmblem, TheSetUpPicksTheMotionAtRandom) {
    // Limits of 3 and 1 for variant 3 alone, unlike the 4 and 2 of the fixture.
    put_u32(bounds + 8 * 3, 3);
    put_u32(bounds + 8 * 3 + 4, 1);
    put_u32(state_word, static_cast<uint32_t>(-1));
    put_u32(0x801ED9D4, 9);
    // Drawn in this order: the variant, then choice 1, then choice 2. No draws may be left at the
    // end, so the set-up must draw exactly three times.
    match.script_draws({3, 2, 0});
    run(fn::start_transition_emblem_motion, emblem);
    EXPECT_EQ(u32(state_word), 0u);
    EXPECT_EQ(u32(0x801ED9D4), 0u);
    EXPECT_EQ(u32(variant_word), 3u);
    EXPECT_EQ(u32(choice_1), 2u);
    EXPECT_EQ(u32(choice_2), 0u);
    EXPECT_EQ(match.draws_left(), 0u);
}

TEST_F(TransitionEmblem, TheLineThroughTwoPoints) {
    // 30 is halfway from 0 to 60, so the result is 110 + 20 = 130.
    EXPECT_FLOAT_EQ(run<float>(fn::interpolate_linear, 0.0f, 60.0f, 30.0f, 110.0f, 150.0f), 130.0f);
    EXPECT_FLOAT_EQ(run<float>(fn::interpolate_linear, 5.0f, 5.0f, 30.0f, 7.0f, 150.0f), 7.0f);
}

// A user's ROM whose motion table names a routine of a loaded section that no native routine
// stands for: translated from the ROM on the first step, it raises the emblem by 3 a frame and at
// 12 asks for its removal, which the next step makes; the same entry naming zeros up to a
// registered routine, or an address no section holds, ends naming the variant.
TEST_F(TransitionEmblem, AMotionOnlyTheRomHoldsIsTranslatedAndMovesTheEmblem) {
    const us_test::RomTableRoutines rom_routines(rdram);
    // Replaces the entry of variant 2, so place(2, 0, 0) below leads to the ROM's routine.
    put_u32(handlers + 4 * 2, rom_routines.symbol("rom_emblem_rise"));
    place(2, 0, 0);
    // The state stays 0 while the routine runs, since this motion leaves it alone until it asks
    // for removal with -2.
    const std::pair<float, int32_t> frames[] = {{3.0f, 0}, {6.0f, 0}, {9.0f, 0}, {12.0f, -2}, {12.0f, -1}};
    for (const auto& [y, state] : frames) {
        run(fn::step_transition_emblem, emblem);
        EXPECT_EQ(now().y, y);
        EXPECT_EQ(now().state, state);
    }
    EXPECT_EQ(log.take(), std::vector<std::string>({"free(" + std::to_string(static_cast<int32_t>(emblem)) + ")"}));
    for (const uint32_t handler : {rom_routines.zeros_before_a_routine(), us_test::RomTableRoutines::nowhere}) {
        put_u32(handlers + 4 * 2, handler);
        place(2, 0, 0);
        char expected[128];
        // The message holds the handler's address, so the expected text is built anew for each of
        // the two bad entries.
        std::snprintf(expected, sizeof expected,
                      "step_transition_emblem (0x801EB800): the handler 0x%08X of motion variant 2 is not a loaded "
                      "routine\n",
                      handler);
        EXPECT_FATAL(run(fn::step_transition_emblem, emblem), 1, expected);
    }
}

} // namespace

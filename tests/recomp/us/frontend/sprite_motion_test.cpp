/*
 * Runs the sprite motion routines on a child sprite and its parent and compares the records in
 * memory with worked-out values. The fixture creates both sprites through the real create
 * routines, while the script runners, the yield and the fast-mode query are stubbed. A test sets
 * the child's motion flags and fields, runs a move or a step, then reads the motion record and,
 * after placement, the sprite record. Positions are 16.16 words and velocities are 8.8, so a step
 * shifts a velocity by 256 before adding it.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "frontend_test.hpp"
#include "us_common/sprite_motion.hpp"
#include "us_common/sprites.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;

constexpr uint32_t program = 0x80310000;
// Written into a task's object word to say that the task holds no sprite.
constexpr uint32_t none = 0xFFFFFFFF;

class SpriteMotion : public us_test::SpriteTest {
protected:
    // Members are built before this body runs, so the stubs already answer while the sprites are
    // created. The parent comes first because the child is created from the parent's motion
    // record.
    SpriteMotion() {
        // Reads fast_ at the time of the call, so a test can switch the mode between two runs.
        fast_flag_.does([this](uint8_t*, recomp_context* c) { c->r2 = fast_ ? 1 : 0; });
        yield_.returns(1);
        parent_task_ = run(fn::create_sprite_task, program);
        parent_ = task(parent_task_).object();
        child_ = run(fn::create_child_sprite, sprite(parent_).motion_record().get(), program);
    }
    bool fast_ = false;
    uint32_t parent_task_ = 0;
    uint32_t parent_ = 0;
    uint32_t child_ = 0;
    support::RoutineStub fast_flag_{fn::test_flag80148100_bit08};
    support::RoutineStub yield_{fn::yield_in_motion_slot};
    support::RoutineStub command_script_{fn::run_command_script};
    support::RoutineStub motion_script_{fn::run_motion_script};
};

// A target move frame by frame: the 16.16 position gains the 8.8 velocity times 256 each frame
// until the axis reaches its target, then stands on it; the motion script runs on arrival.
TEST_F(SpriteMotion, TargetMovesFollowTheFixedPointModel) {
    struct Case {
        int16_t frames;
        int16_t dx, dy;
        uint32_t mirror;
        int16_t vx, vy;
    };
    // Velocity is offset * 256 / frames, cut towards zero: 256 / 60 gives 4. A result of 0 for a
    // nonzero offset becomes 1 or -1, as with 300 frames, and 0 frames count as one. Mirror bit 2
    // turns x and bit 4 turns y. The negative count points away from the target, so that move ends
    // on its first step.
    const Case cases[] = {
        {60, 1, 0, 0, 4, 0},      {300, 1, 0, 0, 1, 0},     {300, -1, 0, 0, -1, 0},  {10, 20, -5, 0, 512, -128},
        {10, 20, -5, 6, -512, 128}, {0, 3, 0, 0, 768, 0},   {1, 0, 0, 0, 0, 0},      {-2, 10, 0, 0, -1280, 0},
    };
    for (const Case& c : cases) {
        const us::sprite_motion m = motion(child_);
        m.flags() = 0x808 | c.mirror;
        m.x_word() = (7 << 16) | 0x1234;
        m.y_word() = static_cast<int32_t>(0xFFFD0000u);
        run(fn::move_over_frames, m.addr(), c.frames, c.dx, c.dy);
        EXPECT_EQ(m.velocity_x().get(), c.vx) << c.frames << " " << c.dx;
        EXPECT_EQ(m.velocity_y().get(), c.vy) << c.frames << " " << c.dy;
        const int16_t tx = static_cast<int16_t>(7 + ((c.mirror & 2) ? -c.dx : c.dx));
        const int16_t ty = static_cast<int16_t>(-3 + ((c.mirror & 4) ? -c.dy : c.dy));
        EXPECT_EQ(m.target_x().get(), tx);
        EXPECT_EQ(m.target_y().get(), ty);
        EXPECT_EQ(m.flags() & 0x400, 0x400u);
        EXPECT_EQ(m.x_fraction().get(), 0) << "fractions start at 0";

        // The model: each axis runs on until it is no longer short of its target.
        int64_t x = 7 << 16, y = -3 * 65536;
        bool x_done = false, y_done = false;
        const size_t scripts_before = motion_script_.call_count();
        int frame = 0;
        // The slowest case moves one pixel at velocity 1 and needs 65536 / 256 = 256 steps. The
        // limit of 400 leaves room for that and still ends the loop if a move does not arrive.
        for (; frame < 400 && (m.flags() & 0x400) != 0; frame++) {
            run(fn::step_sprite_motion, child_, m.addr());
            if (!x_done) {
                x += c.vx * 256;
            }
            if (!y_done) {
                y += c.vy * 256;
            }
            // Compares whole pixels and ignores the fraction. A velocity of 0 counts as rising, so
            // an axis that already stands on its target is done.
            const auto short_of = [](int64_t pos, int16_t v, int16_t target) {
                const int16_t at = static_cast<int16_t>(pos >> 16);
                return (v < 0 && target < at) || (v >= 0 && at < target);
            };
            if (!x_done && !short_of(x, c.vx, tx)) {
                x_done = true;
            }
            // y may finish only after x has. Until then it keeps moving, even beyond its target.
            if (x_done && !y_done && !short_of(y, c.vy, ty)) {
                y_done = true;
            }
            // Leaves before the comparisons below: on arrival the routine writes the target
            // itself, which can differ from the model's sum. Breaking here also keeps frame at the
            // number of the arriving step, 0 for a move without offset.
            if (x_done && y_done) {
                break;
            }
            if (!x_done) {
                ASSERT_EQ(m.x_word().get(), static_cast<int32_t>(x)) << "frame " << frame;
            }
            ASSERT_EQ(m.y_word().get(), static_cast<int32_t>(y)) << "frame " << frame << ": y runs on past its target";
        }
        EXPECT_EQ(m.x().get(), tx);
        EXPECT_EQ(m.y().get(), ty);
        EXPECT_EQ(m.x_fraction().get(), 0);
        EXPECT_EQ(m.velocity_x().get(), 0);
        EXPECT_EQ(m.flags() & 0x400, 0u);
        EXPECT_EQ(motion_script_.call_count(), scripts_before + 1);
        if (c.dx == 0 && c.dy == 0) {
            EXPECT_EQ(frame, 0) << "a move onto the position itself ends on the next step";
        }
    }
}

TEST_F(SpriteMotion, YOvershootsWhileXMovesAndHomeMovesMirror) {
    const us::sprite_motion m = motion(child_);
    m.x_word() = 0;
    m.y_word() = 0;
    run(fn::move_over_frames, m.addr(), int16_t{60}, int16_t{1}, int16_t{0});
    // Set after the move routine, which would overwrite both fields. At 5 pixels a frame y passes
    // 10 after two frames and stands at 150 after 30, because x needs 65536 / (4 * 256) = 64
    // frames. The 70 frames in all are enough for the arrival.
    m.target_y() = 10;
    m.velocity_y() = 5 * 256;
    for (int f = 0; f < 30; f++) {
        run(fn::step_sprite_motion, child_, m.addr());
    }
    EXPECT_EQ(m.y().get(), 150);
    for (int f = 0; f < 40; f++) {
        run(fn::step_sprite_motion, child_, m.addr());
    }
    EXPECT_EQ(m.x().get(), 1);
    EXPECT_EQ(m.y().get(), 10) << "put on its target once x arrived";

    // Home: a zero offset means the way back to the start, and mirroring still turns it.
    m.flags() = 0x808 | 0x2;
    m.start_x() = 10;
    m.start_y() = 4;
    m.x() = 30;
    m.y() = 0;
    // The way home in x is 10 - 30 = -20; bit 2 turns it into +20, so the target is 50. y is not
    // mirrored and goes from 0 to its start, 4. With a nonzero offset, as in the second call, the
    // start plays no part: 30 - 2 = 28.
    run(fn::move_over_frames_or_home, m.addr(), int16_t{4}, int16_t{0}, int16_t{0});
    EXPECT_EQ(m.target_x().get(), 50);
    EXPECT_EQ(m.target_y().get(), 4);
    m.flags() = 0x808;
    m.x() = 30;
    run(fn::move_over_frames_or_home, m.addr(), int16_t{4}, int16_t{-2}, int16_t{0});
    EXPECT_EQ(m.target_x().get(), 28);
}

TEST_F(SpriteMotion, ChildrenFollowTheirParent) {
    const us::sprite_motion m = motion(child_);
    const us::sprite_record p = sprite(parent_);
    const us::sprite_record s = sprite(child_);
    p.x_word() = (100u << 16) | 0x8000;
    p.y_word() = 40u << 16;
    p.scale_x() = 2.5f;
    p.scale_y() = 0.5f;
    p.alpha() = 77;
    p.draw_state() = 0;
    struct Case {
        uint32_t flags;
        int16_t x, y;        // drawn at
        int16_t mx, my;      // motion position afterwards
        uint16_t fraction_x; // drawn x fraction
    };
    // Flag 0x10 adds the parent's position for drawing and leaves the motion position alone: 100 +
    // 5 = 105, fractions 0x8000 + 0x0100. Flag 0x200 copies the parent's whole pixels into the
    // motion record and keeps the child's own fraction. With both set the parent is not added a
    // second time.
    const Case cases[] = {
        {0x000, 5, 5, 5, 5, 0x0100},
        {0x010, 105, 45, 5, 5, 0x8100},
        {0x200, 100, 40, 100, 40, 0x0100},
        {0x210, 100, 40, 100, 40, 0x0100},
    };
    for (const Case& c : cases) {
        m.flags() = c.flags;
        m.x_word() = (5 << 16) | 0x0100;
        m.y_word() = 5 << 16;
        EXPECT_EQ(run(fn::place_sprite_by_motion, child_, m.addr()), 1u);
        EXPECT_EQ(s.x().get(), c.x) << std::hex << c.flags;
        EXPECT_EQ(s.y().get(), c.y) << std::hex << c.flags;
        EXPECT_EQ(s.x_fraction().get(), c.fraction_x) << std::hex << c.flags;
        EXPECT_EQ(m.x().get(), c.mx);
        EXPECT_EQ(m.y().get(), c.my);
    }
    // Sort key, scale, colour and draw kind from the flags.
    m.flags() = 0x20 | 0x1000 | 0x2000;
    m.y_word() = static_cast<int32_t>(0xFFF60000u);
    s.scale_x() = 1.0f;
    s.scale_y() = 1.0f;
    m.scale_step_x() = 1024;
    m.scale_step_y() = -2048;
    s.red() = 250;
    s.alpha() = 10;
    m.colour_step(0) = 10;
    m.colour_step(3) = 0xFF;
    run(fn::place_sprite_by_motion, child_, m.addr());
    EXPECT_EQ(s.sort_key().get(), 0xFFF6);
    EXPECT_EQ(s.scale_x().get(), 1.5f);
    EXPECT_EQ(s.scale_y().get(), 0.0f);
    EXPECT_EQ(s.red().get(), 4);
    EXPECT_EQ(s.alpha().get(), 9);
    s.draw_state() = 1;
    s.render_options() = 0;
    // These flags take draw state, scale and alpha from the parent in place of the child's own
    // values, and set one bit in the render options.
    m.flags() = 0x4000 | 0x8000 | 0x10000;
    run(fn::place_sprite_by_motion, child_, m.addr());
    EXPECT_EQ(s.draw_state().get(), 0);
    EXPECT_EQ(s.scale_x().get(), 2.5f);
    EXPECT_EQ(s.scale_y().get(), 0.5f);
    EXPECT_EQ(s.render_options().get(), 0x00400000u);
    EXPECT_EQ(s.alpha().get(), 77);

    // The parent's velocity of this frame is added.
    const us::sprite_motion pm = motion(parent_);
    // The parent's acceleration is taken off its velocity again, 300 - 44 = 256. With the child's
    // own 10 this makes 266, times 256 for the 16.16 word.
    pm.velocity_x() = 300;
    pm.acceleration_x() = 44;
    m.flags() = 0x100;
    m.x_word() = 0;
    m.velocity_x() = 10;
    run(fn::step_sprite_motion, child_, m.addr());
    EXPECT_EQ(m.x_word().get(), (10 + 300 - 44) * 256);

    // A parent whose task holds no sprite ends the program naming the routine.
    task(parent_task_).object() = none;
    m.flags() = 0x10;
    EXPECT_FATAL(run(fn::place_sprite_by_motion, child_, m.addr()), 1, "place_sprite_by_motion");
}

TEST_F(SpriteMotion, SkippedSpritesFinishAtOnce) {
    const us::sprite_motion m = motion(child_);
    // Skipping needs both this sprite's bit 0x1 and bit 0x02 in the status word. The move then
    // lands on its target in the call itself and leaves 0x400 clear, a wait drops from 30 to 0 in
    // one step, and placement returns 0. Without bit 0x1 the sprite counts as not skipped although
    // the status word is unchanged.
    m.flags() = 0x808 | 0x1;
    put_u16(ram::fe_status.addr, 0x02);
    m.x_word() = 0;
    m.y_word() = 0;
    EXPECT_EQ(run(fn::move_over_frames, m.addr(), int16_t{50}, int16_t{9}, int16_t{-4}), 1u);
    EXPECT_EQ(m.x().get(), 9);
    EXPECT_EQ(m.y().get(), -4);
    EXPECT_EQ(m.flags() & 0x400, 0u);
    m.motion_wait() = 30;
    run(fn::step_sprite_motion, child_, m.addr());
    EXPECT_EQ(m.motion_wait().get(), 0);
    EXPECT_EQ(motion_script_.call_count(), 1u);
    EXPECT_EQ(run(fn::place_sprite_by_motion, child_, m.addr()), 0u);
    EXPECT_EQ(run(fn::sprite_skip_active, m.addr()), 1u);
    m.flags() = 0x808;
    EXPECT_EQ(run(fn::sprite_not_skipped, m.addr()), 1u);
    m.flags() = 0xC0 | 0x80;
    EXPECT_EQ(run(fn::get_sprite_variant, m.addr()), 3u);
}

TEST_F(SpriteMotion, FastModeHalvesDurationsAndDoublesSpeeds) {
    // Halving drops the remainder, 7 to 3, but a duration of 1 stays 1 so that it does not vanish.
    // Zero and negative durations pass unchanged, whereas speeds are doubled whatever their sign.
    const struct {
        bool fast;
        int32_t in;
        int32_t duration;
        int32_t speed;
    } cases[] = {{true, 1, 1, 2}, {true, 7, 3, 14}, {true, 3, 1, 6}, {true, 0, 0, 0}, {true, -4, -4, -8},
                 {false, 7, 7, 7}, {false, 3, 3, 3}};
    for (const auto& c : cases) {
        fast_ = c.fast;
        EXPECT_EQ(static_cast<int32_t>(run(fn::scale_script_duration, c.in)), c.duration) << c.fast << " " << c.in;
        EXPECT_EQ(static_cast<int32_t>(run(fn::scale_script_speed, c.in)), c.speed) << c.fast << " " << c.in;
    }
    fast_ = true;
    const us::sprite_motion m = motion(child_);
    m.x_word() = (3 << 16) | 0x77;
    // A hold is a move onto the current whole pixel: the target becomes 3, the fraction 0x77 is
    // dropped and the wait is 7 halved to 3.
    run(fn::hold_motion, m.addr(), int16_t{7});
    EXPECT_EQ(m.motion_wait().get(), 3);
    EXPECT_EQ(m.target_x().get(), 3);
    EXPECT_EQ(m.x_fraction().get(), 0);
    EXPECT_EQ(m.flags() & 0x400, 0x400u);
    // A move held on its target runs the motion script only once the wait is over.
    run(fn::step_sprite_motion, child_, m.addr());
    EXPECT_EQ(m.flags() & 0x400, 0x400u);
    EXPECT_EQ(motion_script_.call_count(), 1u);
}

TEST_F(SpriteMotion, PositionsStartsVectorsAndFlags) {
    const us::sprite_motion m = motion(child_);
    const us::sprite_record s = sprite(child_);
    // Both mirror bits are on, so move_motion, move_motion_start and move_sprite subtract: 10 - 3
    // = 7. add_to_motion_start and the routines that set a position or start ignore the mirroring.
    m.flags() = 0x6;
    m.x_word() = (10 << 16) | 0x55;
    m.y_word() = (20 << 16) | 0x66;
    m.start_x() = 1;
    m.start_y() = 2;
    run(fn::move_motion, m.addr(), int16_t{3}, int16_t{4});
    EXPECT_EQ(m.x_word().get(), (7 << 16) | 0x55);
    EXPECT_EQ(m.y_word().get(), (16 << 16) | 0x66);
    run(fn::move_motion_start, m.addr(), int16_t{3}, int16_t{4});
    EXPECT_EQ(m.start_x().get(), -2);
    run(fn::add_to_motion_start, m.addr(), int16_t{3}, int16_t{4});
    EXPECT_EQ(m.start_x().get(), 1);
    EXPECT_EQ(m.start_y().get(), 2);
    run(fn::move_sprite, child_, int16_t{1}, int16_t{1});
    // move_sprite clears the fraction, which move_motion keeps, and updates the drawn position at
    // once without a placement call.
    EXPECT_EQ(m.x_word().get(), 6 << 16);
    EXPECT_EQ(s.x().get(), 6);
    EXPECT_EQ(s.y().get(), 15);
    run(fn::set_motion_offset_from_start, m.addr(), int16_t{5}, int16_t{-5});
    EXPECT_EQ(m.x().get(), 6);
    EXPECT_EQ(m.y().get(), -3);
    run(fn::set_motion_start, m.addr(), int16_t{-7}, int16_t{8});
    EXPECT_EQ(m.start_x().get(), -7);
    m.x_fraction() = 9;
    run(fn::set_motion_position, m.addr(), int16_t{40}, int16_t{41});
    EXPECT_EQ(m.x_word().get(), (40 << 16) | 9);
    s.x() = 70;
    s.y() = 71;
    run(fn::take_sprite_position, child_, m.addr());
    EXPECT_EQ(m.x_word().get(), 70 << 16);
    run(fn::set_start_from_sprite, child_, int16_t{1}, int16_t{-1});
    EXPECT_EQ(m.start_x().get(), 71);
    EXPECT_EQ(m.start_y().get(), 70);
    const us::sprite_motion pm = motion(parent_);
    pm.x_word() = 0x00123456;
    pm.start_y() = -9;
    run(fn::copy_parent_position, m.addr());
    EXPECT_EQ(m.x_word().get(), 0x00123456);
    run(fn::copy_parent_start, m.addr());
    EXPECT_EQ(m.start_y().get(), -9);

    // The arguments are divided by 4 and cut towards zero, so -3 becomes 0, where a shift would
    // give -1. Mirroring is not applied here, and bit 0x400 is added to the flags.
    run(fn::set_motion_vectors, m.addr(), int16_t{1000}, int16_t{-3}, int16_t{-1024}, int16_t{4});
    EXPECT_EQ(m.velocity_x().get(), 250);
    EXPECT_EQ(m.velocity_y().get(), 0);
    EXPECT_EQ(m.acceleration_x().get(), -256);
    EXPECT_EQ(m.acceleration_y().get(), 1);
    EXPECT_EQ(m.flags().get(), 0x406u);

    // The four calls build on each other: 0x0F0 is stored, 0x100 added, the mask 0x1F0 keeps all
    // of it, and toggling 0x011 clears bit 0x10 and sets bit 0x01, giving 0x1E1.
    run(fn::set_motion_flag_word, m.addr(), 0x0F0u);
    run(fn::set_motion_flags, m.addr(), 0x100u);
    run(fn::mask_motion_flags, m.addr(), 0x1F0u);
    run(fn::toggle_motion_flags, m.addr(), 0x011u);
    EXPECT_EQ(m.flags().get(), 0x1E1u);
}

TEST_F(SpriteMotion, UpdatesRunMotionScriptsAndPlacementInOrder) {
    const us::sprite_motion m = motion(child_);
    m.x_word() = 0;
    // One pixel per motion step, so x counts the steps taken. The first two routines move the
    // sprite to 1 and 2, the other two leave it at 2, and all four run the command script once.
    m.velocity_x() = 256;
    m.flags() = 0;
    EXPECT_EQ(run(fn::update_sprite, child_, 0u), 1u);
    EXPECT_EQ(sprite(child_).x().get(), 1);
    EXPECT_EQ(run(fn::update_sprite_frame, child_), 1u);
    EXPECT_EQ(sprite(child_).x().get(), 2);
    EXPECT_EQ(run(fn::update_sprite_no_motion, child_), 1u);
    EXPECT_EQ(run(fn::run_scripts_and_place, child_), 1u);
    EXPECT_EQ(m.x().get(), 2) << "no motion without the motion step";
    ASSERT_EQ(command_script_.call_count(), 4u);
    EXPECT_EQ(command_script_.calls()[0].arg(0), child_);
    EXPECT_EQ(command_script_.calls()[0].arg(1), m.addr());
}

} // namespace

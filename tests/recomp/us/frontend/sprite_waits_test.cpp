/*
 * Steps the front end's task loop frame by frame to check when a waiting sprite task returns to
 * its program, and how fading copies trail a moving sprite. The program is a stub that notes the
 * frame of its runs and starts a wait on the first, so the noted frames show when the wait ended;
 * a second stub counts the command script runs made meanwhile. The trail tests reuse the fixture
 * but swap in a program that moves the parent sprite. Tasks and records live in emulated memory,
 * so the pools must be set up before a sprite is created.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "frontend_test.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;

constexpr uint32_t program = 0x80310000;
constexpr uint8_t kind = 5;

class SpriteWaits : public us_test::SpriteTest {
protected:
    // The frame is noted before the size is tested, so size 1 means the first run. If a wait ends
    // in the frame that began it, the program runs again with size 2 and starts no second wait.
    SpriteWaits() {
        program_.does([this](uint8_t*, recomp_context*) {
            program_frames_.push_back(frame_);
            if (program_frames_.size() == 1 && on_first_program_) {
                on_first_program_();
            }
        });
    }
    // Runs frames 0 .. n-1, with `before` run ahead of each.
    void run_frames(int n, const std::function<void(int)>& before = {}) {
        for (frame_ = 0; frame_ < n; frame_++) {
            if (before) {
                before(frame_);
            }
            run(fn::run_fe_tasks);
        }
    }

    // A member rather than a loop local because the program stub reads it while the tasks run. It
    // restarts at 0 with run_frames, so frames count from that call.
    int frame_ = 0;
    // Clearing this list arms on_first_program_ again, since the hook fires when the list grows to
    // one entry.
    std::vector<int> program_frames_;
    std::function<void()> on_first_program_;
    support::RoutineStub program_{fn::run_sprite_program};
    support::RoutineStub command_script_{fn::run_command_script};
    support::RoutineStub motion_script_{fn::run_motion_script};
    support::RoutineStub share_palette_{fn::share_sprite_palette};
    support::RoutineStub reset_sprite_{fn::reset_sprite};
    support::RoutineStub palette_slot_{fn::release_palette_slot};
    support::RoutineStub fast_flag_{fn::test_flag80148100_bit08};
};

// A program starts a wait from its first run (frame 0); where does it go on, and how often is
// the sprite animated while it waits?
TEST_F(SpriteWaits, WaitsEndByTheirCoreAndResumeTheProgram) {
    struct Case {
        recomp::fn_addr step;
        int16_t counter;
        std::function<void(uint8_t*, int)> world; // what the front end does before a frame
        std::vector<int> program_frames;
        size_t commands_while_waiting; // command-script runs by the wait step
    };
    // Before frame `at` the word holds 0x01, which blocks both a wait for bit 0x01 to clear and a
    // wait for bit 0x04 to be set.
    const auto status_from = [](uint16_t bits, int at) {
        return [bits, at](uint8_t* rd, int f) { recomp::store_u16(rd, ram::fe_status.addr, f >= at ? bits : 0x01); };
    };
    const auto stage_from = [](int16_t stage, int at) {
        return [stage, at](uint8_t* rd, int f) { recomp::store_u16(rd, ram::fe_stage.addr, f >= at ? stage : 1); };
    };
    const auto nothing = [](uint8_t*, int) {};
    // A wait step first runs in the frame that starts it. Bit 0x01 clearing in frame 2 therefore
    // gives script runs in frames 0, 1 and 2, with the program back in frame 2. A count of 3 also
    // gives three runs but resumes in frame 3, and counts 1 and 0 both resume in frame 1. Status
    // 0x0C shows that an extra bit does not block a wait for 0x04; stage 6 does not end a wait for
    // exactly 5.
    const Case cases[] = {
        {fn::step_wait_count, 1, nothing, {0, 1}, 0},
        {fn::step_wait_count, 0, nothing, {0, 1}, 0},
        {fn::step_wait_count_scripts, 3, nothing, {0, 3}, 3},
        {fn::step_wait_count_update, 3, nothing, {0, 3}, 3},
        {fn::step_wait_status_clear, 0x02, nothing, {0, 0}, 0},          // already clear: same frame
        {fn::step_wait_status_clear_scripts, 0x01, status_from(0, 2), {0, 2}, 3},
        {fn::step_wait_status_set, 0x04, status_from(0x04, 2), {0, 2}, 0},
        {fn::step_wait_status_set_update, 0x04, status_from(0x0C, 3), {0, 3}, 4},
        {fn::step_wait_stage_equal, 5, stage_from(5, 3), {0, 3}, 0},
        {fn::step_wait_stage_equal_scripts, 5, stage_from(6, 1), {0}, 6},
        {fn::step_wait_stage_reached, 5, stage_from(7, 2), {0, 2}, 0},
        {fn::step_wait_stage_reached_update, -2, stage_from(-3, 0), {0}, 6},
    };
    for (const Case& c : cases) {
        // Rebuilding the tasks and pools keeps the sprite task of the previous case from running
        // in this one.
        run(fn::init_fe_task_pool, fn::step_idle);
        run(fn::reset_block_pools);
        put_u32(ram::current_task.addr, root_task);
        // The kind selects a step from a table of four-byte addresses: kind 5 is at byte 20.
        // Overwriting that one entry lets the same kind reach whichever step is under test.
        put_u32(ram::sprite_wait_steps + 4 * kind, c.step.vram);
        const uint32_t t = run(fn::create_sprite_task, program);
        program_frames_.clear();
        const size_t commands_before = command_script_.call_count();
        // The hook holds t and c by reference, so it must be replaced before the next case runs a
        // frame.
        on_first_program_ = [&] { run(fn::start_sprite_task_wait, t, c.counter, kind); };
        run_frames(6, [&](int f) { c.world(rdram, f); });
        // A resumed program keeps running in later frames, so {0, 3, 4, 5} is cut to {0, 3}. Where
        // {0} is expected, the six script runs in six frames show that the wait still holds.
        const std::vector<int> seen(program_frames_.begin(), program_frames_.begin() + std::min<size_t>(program_frames_.size(), c.program_frames.size()));
        EXPECT_EQ(seen, c.program_frames) << std::hex << c.step.vram;
        if (c.program_frames.size() == 2) {
            EXPECT_EQ(task(t).step().get().vram, fn::step_sprite_task.addr.vram);
            EXPECT_EQ(task(t).wait().get(), 0);
        }
        EXPECT_EQ(command_script_.call_count() - commands_before, c.commands_while_waiting) << std::hex << c.step.vram;
    }
}

TEST_F(SpriteWaits, SkippedSpritesEndEveryWaitAtOnce) {
    put_u16(ram::fe_status.addr, 0x02);
    const recomp::fn_addr steps[] = {fn::step_wait_count, fn::step_wait_status_set, fn::step_wait_stage_equal,
                                     fn::step_wait_stage_reached_scripts};
    for (recomp::fn_addr step : steps) {
        run(fn::init_fe_task_pool, fn::step_idle);
        run(fn::reset_block_pools);
        put_u32(ram::current_task.addr, root_task);
        const uint32_t t = run(fn::create_sprite_task, program);
        motion(task(t).object()).flags() |= 0x1;
        put_u32(ram::sprite_wait_steps + 4 * kind, step.vram);
        program_frames_.clear();
        // Counted down once a frame, 1000 would far outlast the two frames run here, and status
        // 0x02 shares no bit with it (0x3E8). A second program run by frame 1 must come from the
        // skip.
        on_first_program_ = [&] { run(fn::start_sprite_task_wait_scaled, t, int16_t{1000}, kind); };
        run_frames(2);
        ASSERT_GE(program_frames_.size(), 2u) << std::hex << step.vram;
        EXPECT_LE(program_frames_[1], 1) << std::hex << step.vram;
    }
}

TEST_F(SpriteWaits, MotionAndCommandEndWaitsAndPerpetualSteps) {
    const uint32_t t = run(fn::create_sprite_task, program);
    const us::sprite_motion m = motion(task(t).object());
    // The starter of an end wait names where it goes on.
    on_first_program_ = [&] {
        run(fn::set_saved_step, fn::step_sprite_task);
        run(fn::wait_motion_end);
    };
    // A new sprite starts with flags 0x808, which hold both end bits: 0x800 for the motion and
    // 0x008 for the command. Left set, they would end the wait at once.
    m.flags() = 0;
    run_frames(3, [&](int f) {
        if (f == 2) {
            m.flags() = 0x800;
        }
    });
    EXPECT_EQ(program_frames_, (std::vector<int>{0, 2}));
    EXPECT_EQ(command_script_.call_count(), 1u) << "updated in frame 1 while waiting";

    program_frames_.clear();
    // The motion's end bit alone must not end a command wait; that takes 0x008, added in frame 1.
    m.flags() = 0x800;
    on_first_program_ = [&] {
        run(fn::set_saved_step, fn::step_sprite_task);
        run(fn::wait_command_end);
    };
    run_frames(2, [&](int f) {
        if (f == 1) {
            m.flags() = 0x808;
        }
    });
    EXPECT_EQ(program_frames_, (std::vector<int>{0, 1}));

    // A wait started on a perpetual step comes back to it, not to the program.
    put_u32(ram::current_task.addr, t);
    // This acts on current_task, which has to be pointed at t by hand because the call comes from
    // outside the task loop.
    run(fn::set_next_step, fn::step_update_forever);
    run(fn::run_fe_tasks);
    EXPECT_EQ(task(t).wait().get(), 255);
    // The perpetual step saves itself as the step to return to, which is why the two-frame wait
    // below ends back on it.
    EXPECT_EQ(task(t).saved_step().get().vram, fn::step_update_forever.addr.vram);
    put_u32(ram::sprite_wait_steps + 4 * kind, fn::step_wait_count.addr.vram);
    run(fn::start_sprite_task_wait, t, int16_t{2}, kind);
    run(fn::run_fe_tasks);
    run(fn::run_fe_tasks);
    EXPECT_EQ(task(t).step().get().vram, fn::step_update_forever.addr.vram);
    put_u32(ram::current_task.addr, t);
    run(fn::set_next_step, fn::step_run_scripts_forever);
    run(fn::run_fe_tasks);
    EXPECT_EQ(task(t).saved_step().get().vram, fn::step_run_scripts_forever.addr.vram);
    EXPECT_EQ(run(fn::stage_differs, int16_t{3}), 1u);
    put_u16(ram::fe_stage.addr, 3);
    EXPECT_EQ(run(fn::stage_differs, int16_t{3}), 0u);
}

class SpriteTrails : public SpriteWaits {
protected:
    SpriteTrails() {
        parent_task_ = run(fn::create_sprite_task, program);
        parent_ = task(parent_task_).object();
        sprite(parent_).alpha() = 255;
        sprite(parent_).layer() = 4;
        sprite(parent_).render_options() = 0xFFFFFFF3; // every draw bit, and block kind 1
        // The parent's program moves it one pixel every frame.
        program_.does([this](uint8_t*, recomp_context* c) {
            // This action replaces the base fixture's recorder, so program_frames_ stays empty in
            // the trail tests. r4 carries the first argument, the sprite whose program is run.
            if (static_cast<uint32_t>(c->r4) == parent_) {
                ++sprite(parent_).x();
            }
        });
        put_u32(ram::current_task.addr, parent_task_);
        run(fn::start_sprite_trail, parent_, 0u, int16_t{32});
        // The trail task is linked directly behind its parent, so it runs after the parent's move
        // and can copy it in the same frame.
        trail_ = task(parent_task_).next();
    }
    // The trail task's own sprite heads the chain and is not a copy, so the walk begins at its
    // successor.
    std::vector<uint32_t> copies() {
        std::vector<uint32_t> out;
        for (uint32_t b = sprite(task(trail_).object()).next(); b != us::no_record; b = sprite(b).next()) {
            out.push_back(b);
        }
        return out;
    }
    // Counts are 16 bits per pool, so offset 2 is pool 1, the sprite records.
    uint16_t sprites_in_use() { return u16(ram::block_pool_use_counts.addr + 2); }

    uint32_t parent_task_ = 0;
    uint32_t parent_ = 0;
    uint32_t trail_ = 0;
};

TEST_F(SpriteTrails, FadingCopiesFollowAMovingSprite) {
    ASSERT_EQ(task(trail_).parent().get(), parent_task_);
    const uint32_t first = task(trail_).object();
    EXPECT_EQ(sprite(first).draw_state().get(), 0);
    EXPECT_EQ(share_palette_.calls()[0].arg(1), first);
    for (int f = 0; f < 12; f++) {
        run(fn::run_fe_tasks);
        std::vector<int> alphas;
        for (uint32_t c : copies()) {
            alphas.push_back(sprite(c).alpha());
            EXPECT_EQ(sprite(c).layer().get(), 3);
            EXPECT_EQ(sprite(c).render_options().get(), 0x05FFFFF3u);
        }
        std::vector<int> expected;
        // A new copy starts at 255 - 32 = 223 and joins the end of the chain, while older ones
        // lose 32 a frame: frame 1 gives {191, 223}. From frame 6 on the oldest stands at 31; its
        // next step would pass below 0, so it is dropped and seven copies remain.
        for (int k = std::min(f, 6); k >= 0; k--) {
            expected.push_back(223 - 32 * k);
        }
        EXPECT_EQ(alphas, expected) << "frame " << f;
    }
    // Standing still: no new copies, the old ones fade out.
    program_.does([](uint8_t*, recomp_context*) {});
    // Seven frames are just enough: the newest copy falls from 223 to 31 in six and is removed in
    // the seventh.
    for (int f = 0; f < 7; f++) {
        run(fn::run_fe_tasks);
    }
    EXPECT_TRUE(copies().empty());
    // What remains is the parent's sprite and the one heading the trail's chain.
    EXPECT_EQ(sprites_in_use(), 2);
    // With pool 1 empty a move adds nothing.
    while (run(fn::alloc_pool_block, int16_t{1}) != us::no_record) {
    }
    ++sprite(parent_).x();
    run(fn::run_fe_tasks);
    EXPECT_TRUE(copies().empty());
}

TEST_F(SpriteTrails, TrailEndsWhenItsParentIsIdled) {
    for (int f = 0; f < 3; f++) {
        run(fn::run_fe_tasks);
    }
    ASSERT_EQ(copies().size(), 3u);
    EXPECT_EQ(sprites_in_use(), 5);
    run(fn::idle_task, parent_task_);
    run(fn::run_fe_tasks);
    EXPECT_EQ(task(trail_).prev().get(), 0u) << "the trail ended itself";
    EXPECT_EQ(run_list(), (std::vector<uint32_t>{root_task, parent_task_}));
    // The idled parent keeps its sprite; the trail gave back its head and three copies.
    EXPECT_EQ(sprites_in_use(), 1);
}

// Killed while its trail (a child) lives, the parent waits in the deferred kill with its sprite
// already given back: the trail must end rather than read the parent's sprite through -1.
TEST_F(SpriteTrails, TrailEndsWhenItsParentIsKilledBeforeIt) {
    for (int f = 0; f < 3; f++) {
        run(fn::run_fe_tasks);
    }
    run(fn::kill_task, parent_task_);
    EXPECT_EQ(task(parent_task_).step().get().vram, fn::step_deferred_kill.addr.vram);
    EXPECT_EQ(task(parent_task_).object().get(), us::no_record);
    run(fn::run_fe_tasks);
    EXPECT_EQ(task(trail_).prev().get(), 0u) << "the trail ended itself";
    EXPECT_EQ(sprites_in_use(), 0);
    // The second pass lets the deferred kill finish now that the child is gone.
    run(fn::run_fe_tasks);
    EXPECT_EQ(run_list(), (std::vector<uint32_t>{root_task}));
}

TEST_F(SpriteTrails, NoTrailWithoutAFreeRecord) {
    // Taken before the task pool is filled, so the final compare also shows that idle child tasks
    // use none of these bytes. The run list is saved after the filling, which changes it.
    const std::vector<uint8_t> pools = bytes(0x801E59F0, 0x12);
    while (run(fn::create_child_task, root_task, fn::step_idle) != 0) {
    }
    const std::vector<uint32_t> list = run_list();
    const size_t palettes = share_palette_.call_count();
    run(fn::start_sprite_trail, parent_, 0u, int16_t{32});
    EXPECT_EQ(run_list(), list);
    EXPECT_EQ(share_palette_.call_count(), palettes);
    EXPECT_EQ(bytes(0x801E59F0, 0x12), pools);
}

} // namespace

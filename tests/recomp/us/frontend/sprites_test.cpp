/*
 * Checks the life of a sprite task's records: creation, kill, reuse, copying, inheritance from a
 * parent and the reset of the script state. A sprite task points to a sprite record from pool 1,
 * which points to a motion record from pool 0, which points back to its owner task. Creation has
 * to obtain all three or leave everything as it was. Many tests first fill memory with a marker
 * byte, so that a field left alone can be told from one that was written.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "frontend_test.hpp"
#include "us_common/sprite_motion.hpp"
#include "us_common/sprites.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;

constexpr uint32_t program = 0x80310000;
constexpr uint32_t none = 0xFFFFFFFF;
// These are the blocks that pools 1 and 0 hand out first after a reset; the tests rely on that to
// name the records of the first sprite created.
constexpr uint32_t first_sprite = 0x8013F088;
constexpr uint32_t first_motion = 0x801E5BB0;

class FrontEndSprites : public us_test::SpriteTest {
protected:
    // motion() starts from a sprite's address and follows its motion link, while motion_at() takes
    // the address of the motion record itself.
    us::sprite_motion motion_of_task(uint32_t t) { return motion(task(t).object()); }
    uint16_t in_use(uint32_t pool) { return u16(ram::block_pool_use_counts.addr + 2 * pool); }

    support::RoutineStub palette_{fn::release_palette_slot};
};

TEST_F(FrontEndSprites, NewSpriteTaskHasItsRecordsDefaultsAndProgram) {
    put_u16(ram::script_register.addr, 77);
    fill_rdram(first_motion + 4, 0x5A, 64); // the pool link stays
    const uint32_t t = run(fn::create_sprite_task, program);
    ASSERT_EQ(t, task_address(1));
    EXPECT_EQ(task(t).parent().get(), root_task);
    EXPECT_EQ(task(t).step().get().vram, fn::step_sprite_task.addr.vram);
    EXPECT_EQ(task(t).object().get(), first_sprite);
    EXPECT_EQ(task(t).last_block().get(), first_sprite);
    EXPECT_EQ(sprite(first_sprite).motion_record().get(), first_motion);
    const us::sprite_motion m = motion_at(first_motion);
    EXPECT_EQ(m.owner_task().get(), t);
    EXPECT_EQ(m.program_script().get(), program);
    EXPECT_EQ(m.command_script().get(), ram::default_command_script);
    EXPECT_EQ(m.motion_script().get(), ram::default_motion_script);
    EXPECT_EQ(m.flags().get(), 0x808u);
    // With 0x5A filled in beforehand, zeros here prove that creation wrote these ranges and did
    // not just find them empty.
    EXPECT_EQ(bytes(first_motion + 0x14, 8), std::vector<uint8_t>(8, 0));
    EXPECT_EQ(bytes(first_motion + 0x20, 24), std::vector<uint8_t>(24, 0));
    EXPECT_EQ(bytes(first_motion + 0x40, 4), std::vector<uint8_t>(4, 0));
    EXPECT_EQ(u32(first_motion + 0x3C), 0x5A5A5A5Au) << "the restart pointer is not reset";
    EXPECT_EQ(u16(ram::script_register.addr), 0) << "every creation resets the scripts' register";
    EXPECT_EQ(in_use(0), 1);
    EXPECT_EQ(in_use(1), 1);

    // Under a given task; and a child sprite at its parent motion's integer position.
    const uint32_t u = run(fn::create_sprite_task_under, t, program + 4);
    EXPECT_EQ(task(u).parent().get(), t);
    // Positions are 16.16 fixed point: x is 30.5, and y has the integer half 0xFFF4, which is -12,
    // with a fraction of 0x1234. The child takes the integer halves and starts with no fraction,
    // so x becomes 30 and y -12.
    m.x_word() = (30 << 16) | 0x8000;
    m.y_word() = static_cast<int32_t>(0xFFF40000u | 0x1234);
    const uint32_t child = run(fn::create_child_sprite, first_motion, program + 8);
    ASSERT_NE(child, 0u);
    const us::sprite_motion cm = motion(child);
    // The new task hangs under the owner of the motion passed in, not under the current task.
    EXPECT_EQ(task(cm.owner_task()).parent().get(), t);
    EXPECT_EQ(cm.program_script().get(), program + 8);
    EXPECT_EQ(cm.x().get(), 30);
    EXPECT_EQ(cm.y().get(), -12);
    EXPECT_EQ(cm.start_x().get(), 30);
    EXPECT_EQ(cm.start_y().get(), -12);
    EXPECT_EQ(cm.x_fraction().get(), 0);
    EXPECT_EQ(sprite(child).x().get(), 30);
    EXPECT_EQ(sprite(child).y().get(), -12);

    // The ordered variants hand on the given sprite's draw options without the top bit: 0xC3A5 &
    // 0x7FFF = 0x43A5.
    sprite(first_sprite).draw_options() = 0xC3A5;
    const uint32_t ordered = run(fn::create_child_sprite_ordered_param, first_sprite, first_motion, program, uint16_t{0xBEEF});
    EXPECT_EQ(sprite(ordered).draw_options().get(), 0x43A5);
    EXPECT_EQ(motion(ordered).parameter().get(), 0xBEEF);
    const uint32_t ordered2 = run(fn::create_child_sprite_ordered, first_sprite, first_motion, program);
    EXPECT_EQ(sprite(ordered2).draw_options().get(), 0x43A5);
}

TEST_F(FrontEndSprites, KilledSpriteGivesBothRecordsBackAndARecycledMotionKeepsItsCommandState) {
    support::RoutineStub reset(fn::reset_sprite);
    const uint32_t t = run(fn::create_sprite_task, program);
    const uint32_t m = sprite(first_sprite).motion_record();
    // These values are planted to see which survive a kill and a new creation: the two command
    // fields do, while the flags go back to 0x808.
    motion_at(m).command_wait() = 9;
    motion_at(m).command_restart() = 0x1234;
    motion_at(m).flags() = 0x1FFFF;
    run(fn::kill_task, t);
    EXPECT_EQ(in_use(0), 0);
    EXPECT_EQ(in_use(1), 0);
    EXPECT_EQ(sprite(first_sprite).motion_record().get(), none);
    EXPECT_EQ(motion_at(m).owner_task().get(), 0u);
    EXPECT_EQ(reset.call_count(), 1u);

    const uint32_t again = run(fn::create_sprite_task, program);
    // The block freed last is handed out first, so the new sprite gets the same motion record.
    // Without that, the checks below would look at the wrong one.
    ASSERT_EQ(sprite(task(again).object()).motion_record().get(), m);
    EXPECT_EQ(motion_at(m).command_wait().get(), 9);
    EXPECT_EQ(motion_at(m).command_restart().get(), 0x1234u);
    EXPECT_EQ(motion_at(m).flags().get(), 0x808u);
    EXPECT_EQ(motion_at(m).owner_task().get(), again);
}

// No task, no sprite record or no motion record: 0, and the pools and task list as before.
TEST_F(FrontEndSprites, CreationWithoutAnyOfItsRecordsGivesZeroAndChangesNothing) {
    // Pool heads are included besides the counts, so a record that was taken and then returned
    // must also leave the same block first in line.
    const auto snapshot = [&] {
        std::vector<uint32_t> all;
        for (uint32_t pool = 0; pool < 3; pool++) {
            all.push_back(u32(ram::block_pool_heads.addr + 4 * pool));
            all.push_back(u16(ram::block_pool_use_counts.addr + 2 * pool));
        }
        all.push_back(u16(ram::fe_task_live_count.addr));
        for (uint32_t t : run_list()) {
            all.push_back(t);
        }
        for (uint32_t t : free_list()) {
            all.push_back(t);
        }
        return all;
    };
    struct Case {
        uint32_t pool_to_empty; // 3: fill the task pool instead
    };
    // The cases leave creation without a motion record, without a sprite record and without a
    // task, in that order. Pools and tasks are rebuilt per case, as the last one used something
    // up.
    for (const Case& c : {Case{0}, Case{1}, Case{3}}) {
        run(fn::init_fe_task_pool, fn::step_idle);
        run(fn::reset_block_pools);
        if (c.pool_to_empty < 3) {
            while (run(fn::alloc_pool_block, static_cast<int16_t>(c.pool_to_empty)) != none) {
            }
        } else {
            while (run(fn::create_child_task, root_task, fn::step_idle) != 0) {
            }
        }
        put_u32(ram::current_task.addr, root_task);
        // create_child_sprite finds the parent task through the motion's owner. The pools were
        // just reset, so this record has to be given one by hand; its first word, the pool link,
        // is left alone.
        put_u32(first_motion + 4, root_task);
        const std::vector<uint32_t> before = snapshot();
        EXPECT_EQ(run(fn::create_sprite_task, program), 0u) << c.pool_to_empty;
        EXPECT_EQ(run(fn::create_child_sprite, first_motion, program), 0u) << c.pool_to_empty;
        EXPECT_EQ(snapshot(), before) << c.pool_to_empty;
    }
}

TEST_F(FrontEndSprites, AMotionRecordIsTakenOnlyForASpriteWithout) {
    EXPECT_EQ(run(fn::alloc_sprite_motion, first_sprite), 1u);
    EXPECT_EQ(run(fn::alloc_sprite_motion, first_sprite), 0u);
    EXPECT_EQ(in_use(0), 1) << "no record taken and dropped";
    // The result 0 says that no record was attached, yet the owner is still written into the
    // motion the sprite already has.
    EXPECT_EQ(run(fn::attach_sprite_motion, 0x80000123u, first_sprite), 0u);
    EXPECT_EQ(motion_at(first_motion).owner_task().get(), 0x80000123u);
    EXPECT_EQ(run(fn::release_sprite_motion, first_sprite), 1u);
    // A second release finds no motion record and leaves the use count at 0 instead of taking it
    // below.
    EXPECT_EQ(run(fn::release_sprite_motion, first_sprite), 0u);
    EXPECT_EQ(in_use(0), 0);
}

TEST_F(FrontEndSprites, CopyTakesExactlyTheDrawableFields) {
    constexpr uint32_t a = 0x80300000, b = 0x80300100;
    for (uint32_t i = 0; i < 60; i++) {
        // Source bytes run from 0x80 to 0xBB. They never equal the 0xEE marker in the target, and
        // their top bit is set, so a cleared one shows.
        put_u8(a + i, static_cast<uint8_t>(0x80 + i));
    }
    fill_rdram(b, 0xEE, 60);
    run(fn::copy_sprite_record, a, b);
    const std::set<uint32_t> copied = {0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0D, 0x0E, 0x0F, 0x10, 0x11,
                                       0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1A, 0x1B, 0x1C, 0x1D, 0x20, 0x21, 0x22,
                                       0x23, 0x24, 0x25, 0x26, 0x27, 0x28, 0x29, 0x2A, 0x2B, 0x2C, 0x2D, 0x2E, 0x2F,
                                       0x30, 0x31, 0x32, 0x33};
    for (uint32_t i = 0; i < 60; i++) {
        // Byte 0x1C is copied without its top bit: 0x9C arrives as 0x1C. Offsets outside the set
        // must still hold the marker.
        const uint8_t expected = i == 0x1C ? (0x80 + i) & 0x7F : copied.count(i) ? 0x80 + i : 0xEE;
        EXPECT_EQ(u8(b + i), expected) << std::hex << "+0x" << i;
    }
}

TEST_F(FrontEndSprites, ParentFlagsAndDrawBitsComeThroughTheOwnerTasksParent) {
    const uint32_t parent = run(fn::create_sprite_task, program);
    const us::sprite_motion pm = motion_of_task(parent);
    // With all of the parent's bits set, the result shows which ones pass: 0x2 and 0x4 arrive, and
    // the child's own 0x10000 is gone.
    pm.flags() = 0xFFFFFFFF;
    sprite(task(parent).object()).render_options() = 0x20;
    const uint32_t child = run(fn::create_child_sprite, pm.addr(), program);
    const us::sprite_motion cm = motion(child);
    cm.flags() = 0x10000;
    run(fn::copy_parent_mirror_flags, cm.addr());
    EXPECT_EQ(cm.flags().get(), 6u);
    // The child's 0x10 gives way to the parent's 0x20 while the bits around them stay, so 0x1F
    // ends as 0x2F.
    sprite(child).render_options() = 0xFFFFFF1F;
    run(fn::copy_parent_draw_bits, child);
    EXPECT_EQ(sprite(child).render_options().get(), 0xFFFFFF2Fu);

    // A parent task whose object is no sprite (-1, 0) ends the program naming the routine.
    for (uint32_t object : {none, 0u}) {
        task(parent).object() = object;
        EXPECT_FATAL(run(fn::copy_parent_mirror_flags, cm.addr()), 1, "copy_parent_mirror_flags");
        EXPECT_FATAL(run(fn::copy_parent_draw_bits, child), 1, "copy_parent_draw_bits");
    }
}

TEST_F(FrontEndSprites, SpriteTasksRunTheirProgramEachFrame) {
    support::RoutineStub program_runner(fn::run_sprite_program);
    const uint32_t t = run(fn::create_sprite_task, program);
    run(fn::run_fe_tasks);
    ASSERT_EQ(program_runner.call_count(), 1u);
    EXPECT_EQ(program_runner.calls()[0].arg(0), first_sprite);
    EXPECT_EQ(program_runner.calls()[0].arg(1), first_motion);

    // The step and program calls below work on current_task, so it must point at the sprite's
    // task.
    put_u32(ram::current_task.addr, t);
    run(fn::set_next_step, fn::step_idle);
    run(fn::become_sprite_task, program + 0x40);
    EXPECT_EQ(task(t).step().get().vram, fn::step_sprite_task.addr.vram);
    EXPECT_EQ(motion_at(first_motion).program_script().get(), program + 0x40);
    // The step is moved away again so that the next check can fail: continue_as_sprite_task has to
    // restore it and, unlike become_sprite_task, is given no program.
    run(fn::set_next_step, fn::step_idle);
    run(fn::continue_as_sprite_task);
    EXPECT_EQ(task(t).step().get().vram, fn::step_sprite_task.addr.vram);
    run(fn::set_sprite_program, first_sprite, program + 0x80);
    EXPECT_EQ(motion_at(first_motion).program_script().get(), program + 0x80);
}

TEST_F(FrontEndSprites, ScriptResetClearsMotionPoolRegistersAndFlagWords) {
    // Four bytes past the pool are filled too, to catch a clear that runs too far.
    fill_rdram(first_motion, 0x77, 14960 + 4);
    put_u32(ram::script_slot.addr, 2);
    put_u16(ram::script_register.addr, 5);
    for (uint32_t w = 0; w < 4; w++) {
        // These four words end at 0x801E5BB0, exactly where the motion pool begins.
        put_u32(0x801E5BA0 + 4 * w, 0xFFFF);
    }
    run(fn::reset_sprite_scripts);
    // The zeros cover whole records, including the pool link in the first word.
    EXPECT_EQ(bytes(first_motion, 14960), std::vector<uint8_t>(14960, 0));
    EXPECT_EQ(u8(first_motion + 14960), 0x77) << "the task pool after it is untouched";
    EXPECT_EQ(u32(ram::script_slot.addr), 0u);
    EXPECT_EQ(u16(ram::script_register.addr), 0);
    EXPECT_EQ(bytes(0x801E5BA0, 16), std::vector<uint8_t>(16, 0));
}

} // namespace

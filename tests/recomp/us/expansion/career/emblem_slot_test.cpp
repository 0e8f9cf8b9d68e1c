// The emblem slot: the watcher's one-frame changed flag, the sprite step that swaps the picture,
// and the callbacks that place the pictures and pick their image.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "call_events.hpp"
#include "expansion/career_test.hpp"
#include "us_common/addresses/expansion.hpp"

namespace {

using us_test::CareerTest;
namespace fn = us_test::fn;
namespace xfn = us_test::xfn;
namespace xram = us_test::xram;

using calls = std::vector<std::string>;

// Byte 0 holds the chosen emblem, where 0 means none, and byte 2 is the changed flag that the
// watcher raises and lowers.
constexpr uint32_t slot = xram::emblem_slot_data;
constexpr uint32_t sprite = 0x80703000, motion = 0x80703100;

class EmblemSlot : public CareerTest {
protected:
    EmblemSlot() {
        load_career();
        // The trailing number is how many arguments go into the recorded line, so "remove" is
        // logged bare and "add" with three.
        events.add(fn::create_sprite_task, "sprite task", 1);
        events.add(fn::kill_current_task_children, "remove");
        events.add(fn::create_child_sprite_ordered, "add", 3);
        events.add(fn::update_sprite, "update", 2);
        events.add(fn::set_fe_sprite_position, "place", 3);
        events.add(fn::set_sprite_by_group_entry, "image", 3);
        put_u32(sprite + 0x38, motion);
        // Each table entry gets its own address, so the third argument of "add" tells which one
        // was used: value 3 gives 0x80600300.
        for (uint32_t n = 0; n < 8; n++) {
            put_u32(0x80428AF0 + 4 * n, 0x80600000 + 0x100 * n);
        }
    }
    calls step() {
        run(xfn::step_emblem, 0x80703200, sprite);
        return events.take();
    }
    us_test::Events events;
};

TEST_F(EmblemSlot, TheWatcherRaisesTheFlagForOneFrame) {
    // Starting from nonzero bytes proves that the task clears the slot; a leftover 7 would make
    // the first write of 0 count as a change.
    put_bytes(slot, std::string("\x07\x07\x01", 3));
    const uint32_t task = spawn(xfn::emblem_task);
    frames(1);
    EXPECT_EQ(u32(xram::emblem_slot_pointer.addr), slot);
    EXPECT_EQ(events.take(), calls({"sprite task(0x8042C968)"}));
    EXPECT_EQ(u32(task + 0x0C), xfn::watch_emblem_slot.addr.vram);
    std::vector<int> flags;
    for (const uint8_t n : {uint8_t{0}, uint8_t{3}, uint8_t{3}, uint8_t{3}, uint8_t{5}, uint8_t{0}}) {
        run(xfn::set_emblem_slot, n);
        frames(1);
        flags.push_back(u8(slot + 2));
    }
    // The slot starts clear, so 0 is no change; 3 written twice is one change.
    EXPECT_EQ(flags, std::vector<int>({0, 1, 0, 0, 1, 1}));
    EXPECT_EQ(u8(slot + 1), 0);
    EXPECT_EQ(run(xfn::emblem_slot_set), 0u);
    // Only the low byte is kept, so 0x102 is stored as 2.
    run(xfn::set_emblem_slot, 0x102);
    EXPECT_EQ(run(xfn::emblem_slot_set), 1u);
    EXPECT_EQ(u8(slot), 2);
}

TEST_F(EmblemSlot, TheStepRemovesThenAddsThePicture) {
    run(xfn::init_emblem_slot);
    const std::string update = "update(0x80703000,0x80703100)";
    run(xfn::set_emblem_slot, 3);
    // The watcher must run between the write and the step, because the step acts on the flag and
    // not on the value itself. A second run with no new value lowers the flag, which leaves only
    // the update.
    run(xfn::watch_emblem_slot);
    EXPECT_EQ(step(), calls({"remove", "add(0x80703000,0x80703100,0x80600300)", update}));
    run(xfn::watch_emblem_slot);
    EXPECT_EQ(step(), calls({update}));
    run(xfn::set_emblem_slot, 5);
    run(xfn::watch_emblem_slot);
    EXPECT_EQ(step(), calls({"remove", "add(0x80703000,0x80703100,0x80600500)", update}));
    run(xfn::set_emblem_slot, 0);
    run(xfn::watch_emblem_slot);
    EXPECT_EQ(step(), calls({"remove", update}));
}

TEST_F(EmblemSlot, Callbacks) {
    run(xfn::init_emblem_slot);
    // Each offset is subtracted from its position as a signed halfword: x is 100 - 30 = 70 and y
    // is 50 - (-10) = 60.
    put_u16(motion + 0x14, 100);
    put_u16(motion + 0x22, 30);
    put_u16(motion + 0x18, 50);
    put_u16(motion + 0x24, static_cast<uint16_t>(-10));
    EXPECT_EQ(run(xfn::place_at_motion_offset, sprite, motion), 0u);
    EXPECT_EQ(events.take(), calls({"place(0x80703000,70,60)"}));
    // Index 2 selects the pair at byte 8, since an entry is two signed halfwords, x then y.
    put_u16(motion + 0x20, 2);
    put_u16(0x8042BC0C + 8, static_cast<uint16_t>(-4));
    put_u16(0x8042BC0C + 10, 120);
    EXPECT_EQ(run(xfn::place_from_table_8042BC0C, sprite, motion), 0u);
    EXPECT_EQ(events.take(), calls({"place(0x80703000,-4,120)"}));
    // The slot value indexes a byte table, so value 4 reads the 9 written at +4 and passes it as
    // the image's last argument.
    run(xfn::set_emblem_slot, 4);
    put_u8(0x8042BC74 + 4, 9);
    EXPECT_EQ(run(xfn::set_emblem_image, sprite, motion), 0u);
    EXPECT_EQ(events.take(), calls({"image(0x80703000,88,9)"}));
}

} // namespace

// The speaker beside the text window: paging through the speakers, the face icon's image and
// palette by person, the name plate's text by person, and the watchers that redraw each once.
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

using calls = std::vector<std::string>;

// Runs the routines behind the speaker's face icon and name plate on game memory and compares the
// recorded calls and the bytes left behind. The fixture executes the real set-up first and then
// puts recorders in place of the sprite routines, so a test sees just the calls its own steps
// make. The icon's speaker is the first byte at slot, the plate's is byte 6, and they change
// independently. Redrawing takes two steps in order: a watch step compares the speaker with the
// one last seen, and the drawing step then acts on the flag it left.
constexpr uint32_t slot = us::expansion::ram::speaker_record_data;
constexpr uint32_t task = 0x80703400, sprite = 0x80703000, motion = 0x80703100, element = 0x80703600;
constexpr uint32_t icons = 0x8042C974;
// The list holds one halfword for each of the 36 people and ends where the variants begin:
// 0x8012B76C + 2 * 36 = 0x8012B7B4.
constexpr uint32_t look = 0x8012B74C, variants = 0x8012B7B4, list = 0x8012B76C;

class SpeakerSlot : public CareerTest {
protected:
    SpeakerSlot() {
        load_career();
        run(xfn::init_hub_record);
        run(xfn::init_speaker_slot);
        run(xfn::init_name_slot);
        events.add(fn::update_sprite, "update", 2);
        events.add(xfn::set_fade_draw_mode, "fade mode", 2);
        events.add(fn::set_fe_sprite_position, "place", 3);
        events.add(fn::set_sprite_by_group_entry, "image", 3);
        events.add(fn::set_sprite_palette, "palette", 3);
        events.add(fn::init_element_with_image, "plate", 5);
        events.add(fn::hide_sprite, "hide", 1);
        events.add(fn::show_sprite, "show", 1);
        events.add(xfn::get_career_fade_level, "fade", 0, 0x60);
        // These links lead from the sprite to its motion, on to the task and then to the element.
        // PlateTextByPerson passes just sprite and motion and expects the element's address in the
        // plate call, so it depends on the last two links.
        put_u32(sprite + 0x38, motion);
        put_u32(motion + 0x04, task);
        put_u32(task + 0x5C, element);
    }
    // Taking the calls also empties the list, so a step whose result is ignored leaves nothing
    // behind for the next comparison.
    calls step(const us::routine_id& id) {
        run(id, task, sprite);
        return events.take();
    }
    us_test::Events events;
};

// The value 99 stands for nobody and closes the ring: forwards it runs 34, 35, 99, 0, and
// backwards 0, 99, 35.
TEST_F(SpeakerSlot, PagingRunsThroughNobodyAtBothEnds) {
    EXPECT_EQ(u8(slot), 99) << "nobody after the set-up";
    EXPECT_EQ(u8(slot + 6), 0);
    struct row {
        uint8_t from, next, prev;
    };
    for (const row c : {row{0, 1, 99}, row{1, 2, 0}, row{17, 18, 16}, row{34, 35, 33}, row{35, 99, 34},
                        row{99, 0, 35}}) {
        SCOPED_TRACE(int{c.from});
        run(xfn::set_speaker, c.from);
        EXPECT_EQ(run(xfn::next_speaker), c.next);
        EXPECT_EQ(u8(slot), c.next);
        // The speaker is set again because next_speaker has already moved the byte; going back
        // from 0 would otherwise start at 1.
        run(xfn::set_speaker, c.from);
        EXPECT_EQ(run(xfn::prev_speaker), c.prev);
        EXPECT_EQ(u8(slot), c.prev);
    }
    EXPECT_EQ(u8(slot + 6), 0) << "paging moves the icon's speaker only";
}

TEST_F(SpeakerSlot, IconTakesItsRowBankAndCode) {
    // Each row is four bytes: two for the image, the palette bank and the palette code. The
    // offsets 10, 40 and 100 keep the columns apart, so a swapped byte shows. The variant's low
    // byte is j % 4 and its high byte 3 must not count: person 35 gets bank 135 + 3 = 138.
    for (uint32_t j = 0; j < 36; j++) {
        put_bytes(icons + 4 * j, std::string{char(10 + j), char(40 + j), char(100 + j), char(j)});
        put_u16(variants + 2 * j, static_cast<uint16_t>(0x0300 + j % 4));
    }
    struct row {
        uint8_t k;
        int16_t look;
        std::string image, palette;
    };
    const std::string at = "place(0x80703000,30,166)";
    // Numbers from 36 up fall back by 36, so 40 shows the face of 4. This happens before the test
    // for speaker 0, since 36 with look 7 also gets the look's code: 7 % 5 = 2, and 2 * 16 = 32.
    // Person 4 keeps the code 4 from the table whatever the look.
    for (const row& c : std::vector<row>{
             {4, 7, "image(0x80703000,14,44)", "palette(0x80703000,104,4)"},
             {40, 7, "image(0x80703000,14,44)", "palette(0x80703000,104,4)"},
             {35, 0, "image(0x80703000,45,75)", "palette(0x80703000,138,35)"},
             // Speaker 0: code plus 16 per step of the look's remainder by 5.
             {0, 0, "image(0x80703000,10,40)", "palette(0x80703000,100,0)"},
             {0, 7, "image(0x80703000,10,40)", "palette(0x80703000,100,32)"},
             {0, 14, "image(0x80703000,10,40)", "palette(0x80703000,100,64)"},
             // The remainder of a negative look is negative; the code wraps as a byte.
             {0, -3, "image(0x80703000,10,40)", "palette(0x80703000,100,208)"},
             {36, 7, "image(0x80703000,10,40)", "palette(0x80703000,100,32)"}}) {
        SCOPED_TRACE(int{c.k});
        put_u16(look, static_cast<uint16_t>(c.look));
        put_u8(sprite + 0x05, 0);
        run(xfn::set_speaker, c.k);
        run(xfn::set_speaker_icon, sprite, motion);
        EXPECT_EQ(events.take(), calls({c.image, c.palette, at}));
        EXPECT_EQ(u8(sprite + 0x05), 5);
    }
    // The variant's low byte is added to the bank, which wraps as a byte.
    put_bytes(icons + 4 * 6, std::string{char(1), char(2), char(0xFE), char(3)});
    put_u16(variants + 2 * 6, 0x0103);
    // Bank 0xFE plus low byte 3 is 0x101, which is stored as 1.
    run(xfn::set_speaker_icon_palette, sprite, 6);
    EXPECT_EQ(events.take(), calls({"palette(0x80703000,1,3)"}));
    // Nobody: only the attribute byte changes, the last face stays.
    put_u32(sprite + 0x30, 0x12345678);
    put_u8(sprite + 0x04, 2);
    run(xfn::set_speaker, 99);
    run(xfn::set_speaker_icon, sprite, motion);
    EXPECT_EQ(events.take(), calls{});
    EXPECT_EQ(u8(sprite + 0x05), 3);
    EXPECT_EQ(u32(sprite + 0x30), 0x12345678u);
    EXPECT_EQ(u8(sprite + 0x04), 2);
}

TEST_F(SpeakerSlot, WatchersRedrawOncePerChange) {
    // Replacing the whole icon routine leaves one recorded call per redraw, so the image and
    // palette calls do not clutter the lists.
    events.add(xfn::set_speaker_icon, "icon", 1);
    const std::string update = "update(0x80703000,0x80703100)", fade = "fade mode(0x80703000,0x80703100)";
    // The icon: 99 after the set-up equals its last-seen byte.
    EXPECT_EQ(step(xfn::step_speaker_watch), calls({"show(0x80703000)", "fade", update}));
    EXPECT_EQ(u8(sprite + 0x11), 0x60);
    EXPECT_EQ(step(xfn::step_speaker_icon), calls({fade, update}));
    run(xfn::set_speaker, 12);
    // The watcher finds 12 where it last saw 99 and raises the redraw flag. It must run before the
    // icon step, which does not compare speakers itself.
    step(xfn::step_speaker_watch);
    EXPECT_EQ(step(xfn::step_speaker_icon), calls({"icon(0x80703000)", fade, update}));
    EXPECT_EQ(step(xfn::step_speaker_icon), calls({"icon(0x80703000)", fade, update}))
        << "the flag lasts until the watcher runs again";
    step(xfn::step_speaker_watch);
    EXPECT_EQ(step(xfn::step_speaker_icon), calls({fade, update}));
    // Hidden, and alpha fixed.
    hub().speaker_hidden() = 1;
    // A value other than the recorder's 0x60 shows whether a step writes the alpha; it has to
    // survive both the hidden and the fixed case below.
    put_u8(sprite + 0x11, 0x20);
    EXPECT_EQ(step(xfn::step_speaker_watch), calls({"hide(0x80703000)", update}));
    hub().speaker_hidden() = 0;
    hub().speaker_alpha_fixed() = 1;
    EXPECT_EQ(step(xfn::step_speaker_watch), calls({"show(0x80703000)", update}));
    EXPECT_EQ(u8(sprite + 0x11), 0x20);

    // The plate: 0 right after the set-up draws nothing; another speaker first, then 0, draws.
    events.add(xfn::set_name_plate, "name", 1);
    // The set-up leaves 0 as the plate's speaker and as the last one seen, so setting 0 again is
    // no change.
    run(xfn::set_name_speaker, 0);
    step(xfn::step_name_watch);
    EXPECT_EQ(step(xfn::step_name_plate), calls({fade, update}));
    EXPECT_EQ(u8(sprite + 0x04), 2);
    EXPECT_EQ(u8(sprite + 0x11), 0x60);
    for (const uint8_t k : {uint8_t{3}, uint8_t{0}}) {
        run(xfn::set_name_speaker, k);
        step(xfn::step_name_watch);
        EXPECT_EQ(step(xfn::step_name_plate), calls({"name(0x80703000)", fade, update})) << int{k};
    }
    // Transparent: alpha 0, the sprite not hidden.
    hub().name_plate_transparent() = 1;
    put_u8(sprite + 0x04, 0);
    EXPECT_EQ(step(xfn::step_name_watch), calls({update}));
    EXPECT_EQ(u8(sprite + 0x11), 0);
    EXPECT_EQ(u8(sprite + 0x04), 0);
    EXPECT_EQ(u8(slot), 12) << "the icon and plate speakers are apart";
}

TEST_F(SpeakerSlot, PlateTextByPerson) {
    events.add(xfn::func_804142D0_ovl_519050, "listed", 1, 0x80650000);
    // Person 5's halfword is nonzero with a zero low byte, so the choice of the listed text has to
    // look at the whole halfword.
    put_u16(list + 2 * 5, 0x0100);
    for (uint32_t j = 0; j < 36; j++) {
        // The name comes through two pointers: for person 7 the table entry gives 0x8064001C, and
        // the word there gives the text at 0x80660070.
        put_u32(us::expansion::ram::name_lists + 4 * j, 0x80640000 + 4 * j);
        put_u32(0x80640000 + 4 * j, 0x80660000 + 0x10 * j);
    }
    struct row {
        uint8_t k;
        calls expected;
    };
    // The plate tests for 0 before it takes off 36, unlike the icon: 0 gets a fixed text, while 36
    // gets the first entry of the name lists. Person 41 becomes 5 and takes the listed text.
    for (const row& c : std::vector<row>{
             {99, {"plate(0x80703600,88,160,8,0x804E8210)"}},
             {0, {"plate(0x80703600,88,160,8,0x8042DE12)"}},
             {5, {"listed(5)", "plate(0x80703600,88,160,8,0x80650000)"}},
             {41, {"listed(5)", "plate(0x80703600,88,160,8,0x80650000)"}},
             {7, {"plate(0x80703600,88,160,8,0x80660070)"}},
             {36, {"plate(0x80703600,88,160,8,0x80660000)"}}}) {
        SCOPED_TRACE(int{c.k});
        run(xfn::set_name_speaker, c.k);
        run(xfn::set_name_plate, sprite, motion);
        EXPECT_EQ(events.take(), c.expected);
    }
}

TEST_F(SpeakerSlot, TasksCreateTheirSprites) {
    events.add(fn::create_sprite_task, "sprite task", 1);
    const uint32_t icon = spawn(xfn::speaker_icon_task);
    frames(1);
    EXPECT_EQ(events.take(), calls({"sprite task(0x8042CA54)"}));
    const uint32_t plate = spawn(xfn::name_plate_task);
    frames(1);
    // The second list holds the plate's sprite alone, so the icon's task has not created another
    // one in the second frame.
    EXPECT_EQ(events.take(), calls({"sprite task(0x8042CAA8)"}));
    EXPECT_EQ(u32(icon + 0x0C), xfn::idle_step_8041BE68.addr.vram);
    EXPECT_EQ(u32(plate + 0x0C), xfn::idle_step_8041C104.addr.vram);
}

} // namespace

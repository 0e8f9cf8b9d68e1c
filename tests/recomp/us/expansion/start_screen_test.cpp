// The start screen: its step chain through the task kernel's recorders, the input rule with the
// hidden counter reset, and the sprite routines of its scripts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "expansion_test.hpp"
#include "us_common/addresses/expansion.hpp"
#include "us_common/addresses/frontend.hpp"

namespace us_test {
namespace {

using strings = std::vector<std::string>;

// Waiting, spawning and changing screens are only recorded here, so no step leads to the next by
// itself and the tests call each routine directly.
class StartScreenTest : public ExpansionTest {
protected:
    StartScreenTest() {
        only_sections();
        events.add(fn::wait_frames_then, "wait", 2);
        events.add(fn::spawn_delayed_task, "spawn", 2);
        events.add(fn::begin_screen_entry, "entry", 2);
        events.add(fn::begin_screen_exit, "exit", 1);
        events.add(fn::request_sound_310, "sound 310");
        events.add(fn::request_sound_1, "sound 1");
        events.add(fn::reset_option_counter, "reset counter");
    }
    Events events;
};

TEST_F(StartScreenTest, StepChainAndItsFrameCounts) {
    events.add(xfn::queue_mode_files_a, "files a");
    events.add(xfn::queue_mode_files_b, "files b");
    events.add(fn::reset_side0_setup, "side 0");
    events.add(fn::reset_front_end_screen, "screen reset", 1);
    events.add(xfn::set_option_byte_bf72, "bf72", 1);
    events.add(xfn::set_option_byte_bf71, "bf71", 1);
    events.add(fn::create_sprite_task, "sprites", 1);
    events.add(xfn::request_mode_sound, "mode sound", 1);
    events.add(fn::end_current_task, "end");
    // Any nonzero value will do; it lets the check below see that the setup clears the stage.
    put_u16(us::frontend::ram::fe_stage.addr, 0x1234);
    // The steps are called by hand in the order of the chain. The entry queues files and waits 5
    // frames, the setup builds the sprites and waits 3, then the begin step spawns the delayed
    // sound and starts the screen entry. The spawned task plays its sound and ends itself.
    run(xfn::start_screen_entry);
    run(xfn::start_screen_setup);
    EXPECT_EQ(u8(us::expansion::ram::start_intro_flag.addr), 1);
    EXPECT_EQ(u16(us::frontend::ram::fe_stage.addr), 0);
    run(xfn::start_screen_begin);
    run(xfn::start_screen_delayed_sound);
    EXPECT_EQ(events.take(),
              (strings{"files a", "files b", "wait(0x8057F810,5)", "side 0", "screen reset(0)", "bf72(0)", "bf71(1)",
                       "sprites(0x80582558)", "wait(0x8057F878,3)", "spawn(0x8057F94C,8)", "entry(0x8057F8AC,40)",
                       "mode sound(0)", "end"}));
}

TEST_F(StartScreenTest, InputRule) {
    // The suffix is the controller number. Held and pressed are separate for controller 2, because
    // the hidden reset needs L and R held while Z is newly pressed.
    struct input_case {
        const char* what;
        uint8_t intro;
        uint16_t held_2, pressed_2, pressed_1;
        strings events;
    };
    const strings exit = {"exit(1)"};
    // START is tested as a single bit, so 0x9030, which is 0x8000 + 0x1000 + 0x0030, still counts.
    // The reset is tried first and uses up the frame, so START in the same frame does nothing.
    // With the intro flag at 1 the reset is skipped and START works; a flag of 2 counts as no
    // intro.
    const input_case cases[] = {
        {"nothing pressed", 0, 0, 0, 0, {}},
        {"START on controller 1", 0, 0, 0, 0x1000, exit},
        {"START during the intro plays sound 1 first", 1, 0, 0, 0x1000, {"sound 1", "exit(1)"}},
        {"START on controller 2 only", 0, 0, 0x1000, 0, {}},
        {"START among other buttons", 0, 0, 0, 0x9030, exit},
        {"hidden reset", 0, 0x0030, 0x2000, 0, {"sound 310", "reset counter"}},
        {"hidden reset takes the frame from START", 0, 0x0030, 0x2000, 0x1000, {"sound 310", "reset counter"}},
        {"no reset while the intro runs; START still ends", 1, 0x0030, 0x2000, 0x1000, {"sound 1", "exit(1)"}},
        {"L alone held", 0, 0x0020, 0x2000, 0, {}},
        {"R alone held", 0, 0x0010, 0x2000, 0, {}},
        {"Z held, not pressed", 0, 0x2030, 0, 0, {}},
        {"an intro flag of 2 is no intro", 2, 0x0030, 0x2000, 0x1000, exit},
    };
    for (const input_case& c : cases) {
        SCOPED_TRACE(c.what);
        put_u8(us::expansion::ram::start_intro_flag.addr, c.intro);
        // This address takes controller 2's held buttons, whatever its name suggests. All three
        // button words are written for each row, so no press is left over from the row before.
        put_u16(us::frontend::ram::first_pad_pressed.addr, c.held_2);
        put_u16(0x8013DF42, c.pressed_2);
        put_u16(0x8013DF38, c.pressed_1);
        run(xfn::start_screen_frame);
        EXPECT_EQ(events.take(), c.events);
    }
}

TEST_F(StartScreenTest, SpriteRoutinesReadTheirIndexTables) {
    events.add(fn::set_sprite_palette, "palette", 3);
    events.add(fn::start_sprite_script, "script", 2);
    events.add(fn::set_sprite_by_group_entry, "image", 3);
    events.add(fn::set_fe_sprite_position, "place", 3);
    events.add(fn::set_motion_start, "origin", 3);
    events.add(fn::set_fe_stage, "side", 1);
    constexpr uint32_t sprite = 0x80150000, motion = 0x80151000;
    for (uint32_t i = 0; i < 8; i++) {
        // Each table starts from its own base, so the log shows which one was read: index 3 gives
        // 0x13 = 19 for the palette, 0x23 = 35 for the image and 0x33 = 51 for the image's
        // palette.
        put_u8(us::expansion::ram::start_palette_codes.addr + i, static_cast<uint8_t>(0x10 + i));
        put_u8(us::expansion::ram::start_image_entries.addr + i, static_cast<uint8_t>(0x20 + i));
        put_u8(us::expansion::ram::start_image_palettes.addr + i, static_cast<uint8_t>(0x30 + i));
        // Odd indexes store -1 as the halfword 0xFFFF. The routine must read it as signed, or
        // side(-1) would come out as 65535.
        put_u16(us::expansion::ram::start_sides.addr + 2 * i, static_cast<uint16_t>(i % 2 ? -1 : 1));
    }
    for (uint32_t i = 0; i < 5; i++) { // the two position tables hold five entries each
        put_u16(us::expansion::ram::start_positions + 4 * i, static_cast<uint16_t>(100 + i));
        // Negative y values check the sign here too: index 3 must be placed at 103,-53.
        put_u16(us::expansion::ram::start_positions + 4 * i + 2, static_cast<uint16_t>(-50 - int(i)));
        put_u16(us::expansion::ram::start_origins + 4 * i, static_cast<uint16_t>(200 + i));
        put_u16(us::expansion::ram::start_origins + 4 * i + 2, static_cast<uint16_t>(300 + i));
    }
    struct index_case {
        uint16_t index;
        strings events;
        uint32_t is_4;
    };
    // The expected scripts for indexes 3 and 4 lie 0x24 bytes apart. Seven events come from six
    // routines, because setting the image also sets a palette.
    const index_case cases[] = {
        {3, {"palette(0x80150000,112,19)", "script(0x80150000,0x8058029C)", "image(0x80150000,116,35)",
             "palette(0x80150000,112,51)", "place(0x80150000,103,-53)", "origin(0x80151000,203,303)", "side(-1)"}, 0},
        {4, {"palette(0x80150000,112,20)", "script(0x80150000,0x805802C0)", "image(0x80150000,116,36)",
             "palette(0x80150000,112,52)", "place(0x80150000,104,-54)", "origin(0x80151000,204,304)", "side(1)"}, 1},
    };
    for (const index_case& c : cases) {
        // The sprite routines find their index at motion + 0x20, so this one write selects the row
        // in every table they read.
        put_u16(motion + 0x20, c.index);
        for (const recomp::fn_addr f : {xfn::set_start_sprite_palette, xfn::start_start_sprite_script,
                                        xfn::set_start_sprite_image, xfn::place_start_sprite, xfn::set_start_sprite_origin,
                                        xfn::select_side_for_start_sprite}) {
            run(f, sprite, motion);
        }
        EXPECT_EQ(events.take(), c.events);
        // This routine answers through its return value and logs nothing, so it is checked apart
        // from the events.
        EXPECT_EQ(run<uint32_t>(xfn::is_start_sprite_4, sprite, motion), c.is_4);
    }
    // Set to 1 first, so the 0 below can only come from the routine.
    put_u8(us::expansion::ram::start_intro_flag.addr, 1);
    run(xfn::clear_start_intro_flag, sprite, motion);
    EXPECT_EQ(u8(us::expansion::ram::start_intro_flag.addr), 0);
}

TEST_F(StartScreenTest, NumberTextGoesToSlot47) {
    events.add(fn::format_text_into_buffer, "format", 3);
    events.add(fn::set_text_slot, "slot", 4);
    run(xfn::show_number_text_slot_47);
    // The buffer that was formatted into, 0x805826D0, must be the one handed to the text slot.
    EXPECT_EQ(events.take(), (strings{"format(0x805826D0,0x805825D8,128)", "slot(47,0x805826D0,20,20)"}));
}

} // namespace
} // namespace us_test

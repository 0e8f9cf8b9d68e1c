// The four-option menu of match mode 4 through its group's loader: the start option, the wrap
// with the text back at its start, the description's speed from the held C buttons, confirm
// changing exactly the bytes it owns, back, and the emblem index and small sprite routines.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "screen_test.hpp"
#include "smooth_scroll_model.hpp"
#include "support/call_log.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/frontend_records.hpp"
#include "us_common/match_setup.hpp"
#include "us_common/teams.hpp"
#include "us_common/addresses/screens.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;
namespace s28 = us::screens::s28;
namespace s48 = us::screens::s48;
using support::RoutineStub;

// Drives the menu's real routines in emulated memory and judges them by the bytes they write, the
// calls their stubs record and the sounds they ask for. The fixture installs the handler table,
// loads the scene group and replaces the routines around the menu with stubs. A test stores its
// start state, calls enter_menu, then feeds buttons one frame at a time and reads page, scroll and
// speed back. The scrolling test compares each frame with a separate model, and the last test
// calls the sprite routines directly on a hand-made sprite.
constexpr uint32_t option_byte = ram::practice_drill.addr, page = ::us::screens::s28::ram::option_page.addr, scroll = ::us::screens::s28::ram::option_text_scroll.addr, speed = ::us::screens::s28::ram::option_text_speed.addr;
constexpr uint32_t limits = ::us::screens::s28::ram::option_text_limits.addr, team0 = ram::team_records.addr, team1 = 0x801A92B4, team_size = 4584;
// Scratch records for routines that are run by hand: the word at sprite + 0x38 points to motion,
// and the halfword at motion + 0x20 is the item number the sprite stands for.
constexpr uint32_t sprite = 0x80301000, motion = 0x80301100, task = 0x80302000;

// The RoutineStub members are built before the constructor body runs, so they are already in place
// when load_group is called. The two team ids are set in the constructor and a test may overwrite
// them.
class OptionMenu4 : public us_test::ScreenHarness {
protected:
    OptionMenu4() {
        change_image("the four-option menu's handlers with the five empty handlers in turn on every code past the four "
                     "moves: no code sets the description's scroll speed (the image's codes 9 and 10 do), which the "
                     "tests drive from the held C buttons alone", [&] {
            // A handler's place in the list is its input code: 0 confirm, 1 back, 2 previous, 3
            // next. The five empty handlers then repeat over codes 4 to 14, so code 9 lands on
            // ..._802b9b54 again and code 10 on ..._802b9b5c.
            put_handlers(s28::section, s28::ram::option_handlers.addr,
                         {s28::fn::option_menu_confirm, s28::fn::option_menu_back, s28::fn::option_menu_prev,
                          s28::fn::option_menu_next, s28::fn::option_menu_ignore_input_802b9b54,
                          s28::fn::option_menu_ignore_input_802b9b5c, s28::fn::option_menu_ignore_input_802b9b64,
                          s28::fn::option_menu_ignore_input_802b9b94, s28::fn::option_menu_ignore_input_802b9b9c,
                          s28::fn::option_menu_ignore_input_802b9b54, s28::fn::option_menu_ignore_input_802b9b5c,
                          s28::fn::option_menu_ignore_input_802b9b64, s28::fn::option_menu_ignore_input_802b9b94,
                          s28::fn::option_menu_ignore_input_802b9b9c, s28::fn::option_menu_ignore_input_802b9b54});
        });
        load_group(fn::load_scene_group_r, {27, 28, 29, 30, 58, 48});
        // Held by pointer because this stub is made after load_group, whose list includes 48,
        // while the other stubs are plain members and exist earlier.
        files_ = std::make_unique<RoutineStub>(s48::fn::queue_file_lists_17_16_15);
        // Two different ids, so that a call with the teams swapped shows up in the argument
        // checks.
        put_u8(team0, 40);
        put_u8(team1, 77);
    }
    // Signed view of a byte: an upward speed of -6 is stored as 250 and would not compare equal
    // through u8.
    int8_t s8(uint32_t a) const { return static_cast<int8_t>(u8(a)); }
    // The start option is taken from option_byte during entry, so a test has to store that byte
    // before calling this. Whatever it puts in page beforehand is lost.
    void enter_menu() { enter_until(s28::fn::option_menu_entry, s28::fn::option_menu_frame); }

    us_test::ScreenRoadStubs road_;
    RoutineStub patches_{us::frontend::fn::apply_release_patches};
    RoutineStub s60_{us::frontend::fn::s60_init};
    RoutineStub kernel_files_{fn::queue_frame_entry_1be490};
    RoutineStub common_files_{us::frontend::shared::fn::queue_screen_files};
    RoutineStub b51_{us::frontend::shared::fn::set_team_bytes_b51};
    RoutineStub b5b_{us::frontend::shared::fn::set_team_bytes_b5b};
    std::unique_ptr<RoutineStub> files_;
};

TEST_F(OptionMenu4, StartsOnTheStoredOptionAndWrapsWithTheTextBackAtItsStart) {
    // Stored options 0 to 3 are valid. 4 is the first value past the end and falls back to option
    // 0, as 7 does.
    for (const auto& [stored, start] : std::vector<std::pair<uint8_t, int8_t>>{{2, 2}, {3, 3}, {7, 0}, {4, 0}}) {
        put_u8(option_byte, stored);
        put_u8(ram::match_mode.addr, 1);
        // Mode 1 and scroll 48 are deliberately not the expected results, so the checks pass only
        // if entry writes both.
        put_u16(scroll, 48);
        enter_menu();
        EXPECT_EQ(s8(page), start) << int(stored);
        EXPECT_EQ(u8(ram::match_mode.addr), 4);
        EXPECT_EQ(u16(scroll), 0);
    }
    EXPECT_EQ(u8(s48::ram::shown_team_ids.addr), 40);
    EXPECT_EQ(b51_.calls().back().arg(0), 40u);
    EXPECT_EQ(b51_.calls().back().arg(1), 77u);
    EXPECT_EQ(b5b_.calls().back().arg(0), 40u);
    EXPECT_EQ(b5b_.calls().back().arg(1), 77u);
    support::SoundRequestLog sounds(fn::request_sound);
    // Each move starts where the one before ended: from 0 up wraps to 3, down wraps to 0, down
    // goes to 1, up returns to 0. The order of the rows therefore matters.
    struct Move {
        uint16_t pad;
        int8_t to;
    } moves[] = {{us_test::pad_up, 3}, {us_test::pad_down, 0}, {us_test::pad_down, 1}, {us_test::pad_up, 0}};
    put_u8(page, 0);
    for (const Move& m : moves) {
        put_u16(scroll, 32);
        // The count is taken before the press so that exactly one sound per move is proved, not
        // just that the last one was 257.
        const size_t before = sounds.ids().size();
        press(m.pad);
        EXPECT_EQ(s8(page), m.to);
        EXPECT_EQ(u16(scroll), 0) << "a new option's text starts at its top";
        ASSERT_EQ(sounds.ids().size(), before + 1);
        EXPECT_EQ(sounds.ids().back(), 257u);
    }
    // The description moves only while C-up or C-down is held.
    struct Held {
        // 0x0004 scrolls forward and 0x0008 back. With both held (0x000C) the result is -6, so the
        // upward button wins, and a button outside these two bits gives 0.
        uint16_t held;
        int8_t speed;
    } helds[] = {{0x0004, 6}, {0x0008, -6}, {0x000C, -6}, {0x0000, 0}, {0x8000, 0}};
    for (const Held& h : helds) {
        // 99 is a speed no row expects, so the frame has to write the byte every time, also when
        // the answer is 0.
        put_u8(speed, 99);
        put_u16(ram::input_repeat_records.addr, h.held);
        frames(1);
        EXPECT_EQ(s8(speed), h.speed) << std::hex << h.held;
    }
    put_u16(ram::input_repeat_records.addr, 0);
}

TEST_F(OptionMenu4, DescriptionScrollsWhileCIsHeldAndRestsOnWholeRows) {
    constexpr uint32_t row_limits = ::us::screens::s28::ram::option_row_limits, texts = 0x80303100, held = ram::input_repeat_records.addr;
    // Rows each option's text can scroll. Option 2 has one row and stops at position 16, so option
    // 1 with three rows stops at 48.
    const uint8_t limits_of[4] = {0, 3, 1, 2};
    for (uint32_t i = 0; i < 4; i++) {
        put_u8(row_limits + i, limits_of[i]);
        put_u32(texts + 4 * i, 0x80304000 + 0x100 * i);
    }
    // option_texts holds a pointer to the table, not the table itself. Page 1 therefore resolves
    // to entry 1 and the text at 0x80304100.
    put_u32(::us::screens::s28::ram::option_texts.addr, texts);
    put_u8(option_byte, 1);
    enter_menu();
    RoutineStub element{us::scene3d::fn::init_element_with_image_ext};
    us_test::SmoothScrollModel model;
    // Frames of held C buttons: down to the end of option 1's text and on, a release that glides
    // to the next row, up past the start, and a glide back up.
    constexpr uint16_t none = 0, c_down = 0x0004, c_up = 0x0008;
    // One entry per frame, 36 in all. The run lengths matter: at speed 6, ten frames of c_up cover
    // 60, more than the 48 of the whole text, so the start is sure to be hit.
    std::vector<uint16_t> script;
    script.insert(script.end(), 3, c_down);
    script.insert(script.end(), 4, none);
    script.insert(script.end(), 8, c_down);
    script.insert(script.end(), 2, none);
    script.insert(script.end(), 2, c_up);
    script.insert(script.end(), 4, none);
    script.insert(script.end(), 10, c_up);
    script.insert(script.end(), 2, c_down);
    script.insert(script.end(), 1, none);
    // The frame must come first, because it turns the held buttons into a speed;
    // option_text_routine then moves and draws the text with it. The model gets the same speed,
    // with c_up tested first to match the menu's own precedence.
    auto frame_with = [&](uint16_t buttons, int page_) {
        put_u16(held, buttons);
        frames(1);
        run(s28::fn::option_text_routine, sprite);
        const uint32_t flags = model.step(limits_of[page_], buttons & c_up ? -6 : buttons & c_down ? 6 : 0);
        EXPECT_EQ(static_cast<int16_t>(u16(scroll)), model.position);
        EXPECT_EQ(uint32_t{u8(limits)}, flags);
        const auto call = element.calls().back();
        // The text is drawn higher as the position grows: 158 at the top, 142 once it has scrolled
        // one row of 16.
        EXPECT_EQ(static_cast<int32_t>(call.arg(2)), 158 - model.position);
        EXPECT_EQ(call.arg(4), 0x80304000u + 0x100u * static_cast<uint32_t>(page_));
    };
    for (size_t i = 0; i < script.size(); i++) {
        SCOPED_TRACE(i);
        frame_with(script[i], 1);
    }
    // A new option's text starts at its top; option 2 has one row to scroll.
    put_u16(held, none);
    press(us_test::pad_down);
    // The model knows nothing of pages, so its position is put back by hand to follow the menu's
    // reset on the move to option 2.
    model.position = 0;
    for (int i = 0; i < 5; i++) {
        SCOPED_TRACE(100 + i);
        frame_with(c_down, 2);
    }
    // Without this, the menu and the model could agree on every frame and the limit still never be
    // reached. Five frames at 6 cover 30, well past 16.
    EXPECT_EQ(model.position, 16) << "the model reaches option 2's limit";
    put_u16(held, none);
}

TEST_F(OptionMenu4, ConfirmChangesExactlyItsBytesAndBackNothing) {
    RoutineStub clear{us::frontend::shared::fn::clear_match_player_marks},
        marks{us::frontend::shared::fn::mark_special_squad_members};
    RoutineStub lineups{fn::store_lineups_to_teams};
    // Nothing clears this list during the test, so the exact comparison at the end also proves
    // that entering the menu and going back call none of the three routines.
    std::vector<std::string> order;
    clear.does([&order](uint8_t*, recomp_context*) { order.push_back("clear marks"); });
    marks.does([&order](uint8_t*, recomp_context*) { order.push_back("special marks"); });
    lineups.does([this, &order](uint8_t*, recomp_context*) {
        // Reads the first squad byte of team 0 at the moment of the call. The fill leaves 161
        // there, so a 4 would mean the squad bytes had already been written.
        order.push_back("line-ups" + std::string(u8(team0 + 0x28 + 0x38) == 4 ? " after" : " before") +
                        " the squad bytes");
    });
    put_u8(option_byte, 1);
    enter_menu();
    // Each team gets its own pattern, so data copied from one to the other would be noticed. At
    // the 22 squad offsets both patterns give odd values, so none of those bytes starts out as the
    // expected 4.
    for (uint32_t i = 0; i < team_size; i++) {
        put_u8(team0 + i, static_cast<uint8_t>(i * 7 + 1));
        put_u8(team1 + i, static_cast<uint8_t>(i * 5 + 3));
    }
    put_u8(ram::settings_block, 9);
    put_u8(0x80130835, 9);
    // The cursor differs from the stored option 1, so back must leave 1 in option_byte and confirm
    // must replace it with 3.
    put_u8(page, 3);
    const std::vector<uint8_t> before0 = bytes(team0, team_size), before1 = bytes(team1, team_size);
    // Back first: nothing changes and no sound.
    support::SoundRequestLog sounds(fn::request_sound);
    events.clear();
    press(us_test::pad_b);
    frames(2);
    ASSERT_FALSE(events.empty());
    // The event text goes on after an '@', and only the part before it is compared. Back leaves
    // with 0, confirm with 1.
    EXPECT_EQ(events.front().substr(0, events.front().find('@')), "exit 0");
    EXPECT_TRUE(sounds.ids().empty());
    EXPECT_EQ(u8(option_byte), 1);
    EXPECT_EQ(bytes(team0, team_size), before0);
    enter_menu();
    // Entering again has reset page to the stored option 1, so the cursor is moved to 3 once more.
    put_u8(page, 3);
    events.clear();
    press(us_test::pad_a);
    frames(2);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front().substr(0, events.front().find('@')), "exit 1");
    EXPECT_EQ(sounds.ids().back(), 256u);
    EXPECT_EQ(order, (std::vector<std::string>{"clear marks", "special marks", "line-ups before the squad bytes"}));
    EXPECT_EQ(u8(option_byte), 3);
    EXPECT_EQ(u8(ram::settings_block), 0);
    EXPECT_EQ(u8(0x80130835), 0);
    std::vector<uint8_t> want0 = before0, want1 = before1;
    // 22 entries of 76 bytes start at 0x28, and byte 0x38 of each becomes 4: offsets 96, 172 and
    // so on up to 1692. Comparing the whole record proves that no other byte moved.
    for (uint32_t i = 0; i < 22; i++) {
        want0[0x28 + 76 * i + 0x38] = 4;
        want1[0x28 + 76 * i + 0x38] = 4;
    }
    EXPECT_EQ(bytes(team0, team_size), want0);
    EXPECT_EQ(bytes(team1, team_size), want1);
}

TEST_F(OptionMenu4, EmblemIndexArrowsCursorAndSmallRoutines) {
    // Ids up to 101 map to themselves, while 102 shares 101's index and the later ids shown are
    // one lower, as 113 to 112. The routine returns 20 whatever the team.
    for (const auto& [team, index] :
         std::vector<std::pair<uint8_t, int16_t>>{{0, 0}, {101, 101}, {102, 101}, {113, 112}}) {
        EXPECT_EQ(run(s28::fn::set_emblem_index, team), 20u);
        EXPECT_EQ(static_cast<int16_t>(u16(::us::screens::s28::ram::emblem_index.addr)), index) << int(team);
    }
    put_u32(sprite + 0x38, motion);
    RoutineStub by_id{us::engine::fn::set_sprite_by_id}, rgb{us::engine::fn::set_sprite_rgb};
    // Here the id comes from the team record instead of an argument: 105 gives index 104.
    put_u8(team0, 105);
    EXPECT_EQ(run(s28::fn::team_emblem_routine, sprite), 0u);
    EXPECT_EQ(static_cast<int16_t>(u16(::us::screens::s28::ram::emblem_index.addr)), 104);
    EXPECT_EQ(by_id.calls().back().arg(1), 20u);
    // The arrows: item 0 hides at the text's end (bit 0), item 1 at its start (bit 1).
    for (const uint8_t bits : {0, 1, 2, 3})
        for (const uint16_t item : {0, 1}) {
            put_u16(motion + 0x20, item);
            put_u8(limits, bits);
            // 7 is neither the hidden nor the shown value, so the routine must write the byte in
            // both cases.
            put_u8(sprite + 4, 7);
            run(s28::fn::scroll_arrow_visibility_routine, task, sprite);
            // The shift binds before the mask. With bits 2, item 1 gives 2 >> 1 & 1 = 1 and is
            // hidden, while item 0 gives 0 and is shown.
            EXPECT_EQ(u8(sprite + 4), (bits >> item & 1) != 0 ? 0 : 1) << int(bits) << " " << item;
            run(s28::fn::scroll_arrow_image_routine, sprite);
            EXPECT_EQ(u32(sprite + 0x30), item == 0 ? 0x802BECF8u : 0x802BECECu);
        }
    // The items: yellow under the cursor, white otherwise.
    put_u8(page, 2);
    for (const uint16_t item : {1, 2}) {
        put_u16(motion + 0x20, item);
        run(s28::fn::option_item_colour_step, task, sprite);
        EXPECT_EQ(rgb.calls().back().arg(3), item == 2 ? 0u : 255u);
        EXPECT_EQ(rgb.calls().back().arg(1), 255u);
    }
    // Only the low byte of the argument counts: 0x119 is cut to 0x19, which is 25 and passes. 26
    // is the first value refused.
    struct Small {
        const us::routine_id* routine;
        uint32_t arg, result;
    } smalls[] = {{&s28::fn::byte_below_26_routine, 25, 1},
                  {&s28::fn::byte_below_26_routine, 27, 0},
                  {&s28::fn::byte_below_26_routine, 0x119, 1},
                  {&s28::fn::byte_below_26_routine, 26, 0}};
    for (const Small& c : smalls)
        EXPECT_EQ(run(*c.routine, c.arg), c.result) << c.arg;
    // Unlike the routine above, this one takes the address of a byte, so the value has to be
    // placed in memory first.
    put_u8(0x80303000, 2);
    EXPECT_EQ(run(s28::fn::byte_is_2_routine, 0x80303000u), 1u);
    put_u8(0x80303000, 3);
    EXPECT_EQ(run(s28::fn::byte_is_2_routine, 0x80303000u), 0u);
    put_u8(sprite + 4, 1);
    EXPECT_EQ(run(s28::fn::hide_sprite_routine, sprite), 1u);
    EXPECT_EQ(u8(sprite + 4), 0);
}

} // namespace

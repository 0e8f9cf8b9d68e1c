// The formation editor's list and dialog sprites against their rules: visibility over every state
// and item, the arrows' pictures, the yes/no cursors' places, the defaults panel and cursor, the
// main menu's labels and plates redrawn only when the cursor moved, the information cursor bar
// frozen while a page is open, the slot plate's fields and slides, and the release flags.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sprite_task_test.hpp"
#include "recomp_us/main_segment.hpp"
#include "support/call_log.hpp"
#include "support/routine_stub.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/prematch_screens.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/match_setup.hpp"
#include "us_common/sections.hpp"

namespace {

namespace s32 = us::screens::s32;
namespace fe = us::frontend::fn;
namespace sh = us::frontend::shared::fn;
namespace en = us::engine::fn;

using us_test::call;

// Adds the editor's own calls to the shared sprite fixture. A test sets item, state and cursors in
// RAM, runs one step or callback, and checks the calls it logged. The member flags holds the frame
// flags that count as raised, and chain is the element chain that the panel steps fill or free.
class FormationSprites : public us_test::SpriteTaskTest {
protected:
    FormationSprites() : SpriteTaskTest({s32::section}) {
        // Each number is how many arguments appear in the logged line, so end, with 0, is logged
        // as its bare name.
        log_.add_all({{en::set_sprite_sort_key, "order", 2},
                      {fe::free_block_chain, "free", 1},
                      {fe::end_current_task, "end", 0},
                      {us::scene3d::fn::init_elements_from_table, "elements", 3},
                      {sh::release_sprite_blocks_if_flag, "release", 1},
                      {sh::set_side_palette_167_166, "plain", 1},
                      {sh::step_sprite_alpha_by_flag, "alpha", 1},
                      {sh::set_badge_palette_32, "highlight", 2},
                      {sh::show_image_21_14_by_value, "name_plate", 2},
                      {sh::mask_half_2, "mask", 2},
                      {s32::fn::get_slot_option, "option", 1}});
        // The picture is this call's fifth argument and arrives on the stack, so the hook builds
        // the line from the four argument registers and the first stack argument.
        log_.add_with_args(us::scene3d::fn::init_element_with_image, "", 0, 0, [this](recomp_context* c) {
            log_.note(call("image", {reg(c->r4), reg(c->r5), reg(c->r6), reg(c->r7), stack_arg(c, 0)}));
        });
    }
};

// The values 50 to 54 lie far above the states the steps single out. A step that tested for "at
// least 4" instead of exactly 4 would be caught by them and by 5 to 9.
const int states[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 50, 51, 52, 53, 54};

// Each entry pairs a step with the rule for its visibility and runs it over 15 states and 10
// items, 150 combinations. A rule that ignores the item therefore also proves that the item makes
// no difference.
TEST_F(FormationSprites, VisibilityOverEveryStateAndItem) {
    struct Test {
        const us::routine_id* id;
        uint32_t flags;
        // The visibility call for a state and item, or nullptr for none.
        const char* (*expected)(int state, int item);
    };
    const Test tests[] = {
        {&s32::fn::show_in_state4_task, 0, [](int s, int) { return s == 4 ? "show" : "hide"; }},
        {&s32::fn::show_in_state3_task, 0, [](int s, int) { return s == 3 ? "show" : "hide"; }},
        {&s32::fn::option_arrow_task, 0, [](int s, int) { return s == 4 ? "show" : "hide"; }},
        {&s32::fn::info_list_panel_task, 0, [](int s, int) { return s == 1 ? "show" : "hide"; }},
        {&s32::fn::info_scroll_arrow_task, 0, [](int s, int) { return s == 1 ? "show" : "hide"; }},
        {&s32::fn::defaults_confirm_cursor_task, 0, [](int s, int) { return s == 3 ? "show" : "hide"; }},
        {&s32::fn::pak_confirm_cursor_task, 0,
         [](int s, int i) -> const char* {
             // The cursor serves two items with different ranges: item 8 shows it in state 4 only,
             // item 7 in states 3 and 4. In the other items the step makes no visibility call,
             // which leaves the sprite as it was.
             if (i == 8) {
                 return s == 4 ? "show" : "hide";
             }
             if (i == 7) {
                 return s == 3 || s == 4 ? "show" : "hide";
             }
             return nullptr;
         }},
        // The page switch's steps change the visibility only in the frame of flag A 0x40.
        {&s32::fn::show_in_info_list_task, 0x40, [](int s, int) { return s == 1 ? "show" : "hide"; }},
        {&s32::fn::hide_in_info_list_task, 0x40, [](int s, int) { return s == 1 ? "hide" : "show"; }},
        {&s32::fn::hide_in_info_list_task_1, 0x40, [](int s, int) { return s == 1 ? "hide" : "show"; }},
        {&s32::fn::info_list_visibility_task, 0x40, [](int s, int) { return s == 1 ? "show" : "hide"; }},
        {&s32::fn::show_in_info_list_task, 0, [](int, int) -> const char* { return nullptr; }},
        {&s32::fn::hide_in_info_list_task, 0, [](int, int) -> const char* { return nullptr; }},
    };
    for (const Test& t : tests) {
        flags = t.flags;
        for (int s : states) {
            for (int i = 0; i <= 9; i++) {
                SCOPED_TRACE(testing::Message() << t.id->name << " flags " << t.flags << " state " << s << " item " << i);
                open(uint8_t(i), uint8_t(s));
                const std::vector<std::string> lines = step(*t.id);
                const char* want = t.expected(s, i);
                // The calls are counted instead of comparing whole lists, because some of these
                // steps also log pictures or places. Checking both counts makes sure that the
                // wanted call comes once and the opposite one not at all.
                const int shows = int(std::count(lines.begin(), lines.end(), call("show", {sp})));
                const int hides = int(std::count(lines.begin(), lines.end(), call("hide", {sp})));
                EXPECT_EQ(shows, want != nullptr && std::string(want) == "show" ? 1 : 0);
                EXPECT_EQ(hides, want != nullptr && std::string(want) == "hide" ? 1 : 0);
                EXPECT_EQ(lines.back(), updated);
            }
        }
    }
    // The defaults panel: shown with the confirmation's or the list's wording, hidden otherwise.
    for (int s : states) {
        // The match byte matters in state 1 alone, where it chooses between two wordings of the
        // list; the confirmation in state 3 is the same for both values.
        for (uint8_t after_match : {0, 1}) {
            SCOPED_TRACE(testing::Message() << "defaults panel state " << s << " after match " << int(after_match));
            put_u8(us::ram::match_in_progress.addr, after_match);
            open(9, uint8_t(s));
            // The panel is shown before the state is looked at, so in the hidden states a hide
            // follows the show. The release check comes last in each state, after the elements
            // have been set.
            std::vector<std::string> want{call("show", {sp})};
            if (s == 3) {
                want.push_back(call("elements", {int32_t(chain), int32_t(::us::screens::s32::ram::defaults_entry_confirm), 1}));
            } else if (s == 1) {
                want.push_back(call("elements", {int32_t(chain), int32_t(after_match ? ::us::screens::s32::ram::defaults_entry_after_match : ::us::screens::s32::ram::defaults_entry_plain), 1}));
            } else {
                want.push_back(call("hide", {sp}));
            }
            want.push_back(call("release", {sp}));
            EXPECT_EQ(step(s32::fn::defaults_panel_task), with_update(want));
        }
    }
}

// Each picture table is ordered first, last, between. The lists differ in what counts as an end:
// the option list ends at count - 1, so index 3 of 4 is last; the information list runs from
// scroll 1 to 6; the record list runs from 0 to 11.
TEST_F(FormationSprites, ArrowsPointAtTheListsEnds) {
    // A different base for each table makes a picture taken from the wrong one show up, since
    // 0x200 cannot be mistaken for 0x100.
    for (uint32_t k = 0; k < 3; k++) {
        put_u32(::us::screens::s32::ram::option_arrow_pictures + 4 * k, 0x100 + k);
        put_u32(::us::screens::s32::ram::info_arrow_pictures + 4 * k, 0x200 + k);
        put_u32(::us::screens::s32::ram::record_arrow_pictures + 4 * k, 0x300 + k);
    }
    struct Case {
        const us::routine_id* id;
        uint32_t index_at, count_at;
        uint8_t index, count;
        int32_t picture;
    };
    // With one option index 0 is both first and last, and the first picture wins. Information
    // scroll 0 is below that list's start and gets the picture for the middle.
    const Case cases[] = {
        {&s32::fn::option_arrow_task, ::us::screens::s32::ram::option_index.addr, ::us::screens::s32::ram::option_count.addr, 0, 4, 0x100},
        {&s32::fn::option_arrow_task, ::us::screens::s32::ram::option_index.addr, ::us::screens::s32::ram::option_count.addr, 3, 4, 0x101},
        {&s32::fn::option_arrow_task, ::us::screens::s32::ram::option_index.addr, ::us::screens::s32::ram::option_count.addr, 2, 4, 0x102},
        {&s32::fn::option_arrow_task, ::us::screens::s32::ram::option_index.addr, ::us::screens::s32::ram::option_count.addr, 0, 1, 0x100}, // a single option is the first
        {&s32::fn::info_scroll_arrow_task, ::us::screens::s32::ram::info_scroll.addr, 0, 1, 0, 0x200},
        {&s32::fn::info_scroll_arrow_task, ::us::screens::s32::ram::info_scroll.addr, 0, 6, 0, 0x201},
        {&s32::fn::info_scroll_arrow_task, ::us::screens::s32::ram::info_scroll.addr, 0, 3, 0, 0x202},
        {&s32::fn::info_scroll_arrow_task, ::us::screens::s32::ram::info_scroll.addr, 0, 0, 0, 0x202},
        {&s32::fn::pak_scroll_arrow_task, ::us::screens::s32::ram::record_scroll.addr, 0, 0, 0, 0x300},
        {&s32::fn::pak_scroll_arrow_task, ::us::screens::s32::ram::record_scroll.addr, 0, 11, 0, 0x301},
        {&s32::fn::pak_scroll_arrow_task, ::us::screens::s32::ram::record_scroll.addr, 0, 5, 0, 0x302},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.id->name << " " << int(c.index) << "/" << int(c.count));
        put_u8(c.index_at, c.index);
        // The lists with a fixed end have no count address; 0 marks that, and nothing is written
        // for them.
        if (c.count_at != 0) {
            put_u8(c.count_at, c.count);
        }
        const std::vector<std::string> lines = step(*c.id);
        EXPECT_NE(std::find(lines.begin(), lines.end(), call("picture", {sp, c.picture})), lines.end());
    }
}

// The picture is 25 for answer 0 and 26 for answer 1, set only when the answer differs from the
// one last drawn. The place is set in two calls: first (200, 0), then the place for the item and
// state, where answer 1 stands 13 to the right of answer 0.
TEST_F(FormationSprites, YesNoCursorsChangePictureOnlyWhenMovedAndSitByItemAndState) {
    struct Case {
        uint8_t item, state, cursor;
        std::vector<int32_t> place; // the second place after (200, 0), when any
    };
    const Case cases[] = {
        {8, 4, 0, {198, 2}}, {8, 4, 1, {211, 2}}, {7, 3, 0, {200, 0}}, {7, 3, 1, {213, 0}},
        {7, 4, 0, {200, 10}}, {7, 4, 1, {213, 10}}, {8, 3, 1, {}}, {7, 2, 1, {}}, {2, 4, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "item " << int(c.item) << " state " << int(c.state) << " cursor " << int(c.cursor));
        open(c.item, c.state);
        // The XOR turns 0 into 1 and 1 into 0, so the step sees a changed answer and has to set
        // the picture.
        put_u8(::us::screens::s32::ram::last_pak_confirm_cursor.addr, uint8_t(c.cursor ^ 1)); // the other answer was drawn last
        put_u8(::us::screens::s32::ram::pak_confirm_cursor.addr, c.cursor);
        std::vector<std::string> lines = step(s32::fn::pak_confirm_cursor_task);
        const std::string picture = call("id", {sp, c.cursor == 1 ? 26 : 25});
        EXPECT_NE(std::find(lines.begin(), lines.end(), picture), lines.end());
        // The search stops at the first (200, 0). In item 7, state 3, answer 0 the second place
        // has the same coordinates, and it must still be found among the calls after this one.
        auto first = std::find(lines.begin(), lines.end(), call("at", {sp, 200, 0}));
        ASSERT_NE(first, lines.end());
        const std::vector<std::string> after(first + 1, lines.end());
        std::vector<std::string> want;
        if (!c.place.empty()) {
            want.push_back(call("at", {sp, c.place[0], c.place[1]}));
        }
        EXPECT_EQ(after, with_update(want));
        // The step stores the answer it has drawn; without that the second run below would set the
        // same picture again.
        EXPECT_EQ(u8(::us::screens::s32::ram::last_pak_confirm_cursor.addr), c.cursor);
        // The next frame with the same answer keeps the picture.
        lines = step(s32::fn::pak_confirm_cursor_task);
        EXPECT_EQ(std::find(lines.begin(), lines.end(), picture), lines.end());
    }
    // The defaults item's yes/no cursor likewise.
    open(9, 3);
    // This cursor reads the shared menu cursor and remembers its answer in a byte of its own.
    // Three steps follow a change to 1, no change, and a change back to 0: picture 26, none, then
    // 25.
    put_u8(us::frontend::shared::ram::menu_cursor.addr, 1);
    put_u8(::us::screens::s32::ram::last_confirm_cursor.addr, 0);
    EXPECT_EQ(step(s32::fn::defaults_confirm_cursor_task), with_update({call("show", {sp}), call("id", {sp, 26})}));
    EXPECT_EQ(step(s32::fn::defaults_confirm_cursor_task), with_update({call("show", {sp})}));
    put_u8(us::frontend::shared::ram::menu_cursor.addr, 0);
    EXPECT_EQ(step(s32::fn::defaults_confirm_cursor_task), with_update({call("show", {sp}), call("id", {sp, 25})}));
}

// The first and last choices have their own colours and the four between share one. The y comes
// from the table by choice, so choice 3 gives 40 + 36 = 76, while x stays 384.
TEST_F(FormationSprites, DefaultsCursorColourAndPlaceByChoice) {
    for (uint32_t c = 0; c < 6; c++) {
        put_u16(::us::screens::s32::ram::defaults_choice_y + 2 * c, uint16_t(40 + 12 * c));
    }
    const std::vector<int32_t> colours[] = {{25, 255, 134}, {6, 150, 255}, {6, 150, 255}, {6, 150, 255}, {6, 150, 255}, {255, 50, 90}};
    for (uint8_t c = 0; c < 6; c++) {
        SCOPED_TRACE(int(c));
        put_u8(s32::ram::defaults_choice.addr, c);
        EXPECT_EQ(step(s32::fn::defaults_cursor_task),
                  with_update({call("rgb", {sp, colours[c][0], colours[c][1], colours[c][2]}), call("at", {sp, 384, 40 + 12 * c})}));
    }
}

// The callbacks draw a label or plate in full. The tasks repeat only what depends on the cursor,
// and only while the change byte is set. Item 2 is under the cursor and item 5 is not, so both
// looks are covered.
TEST_F(FormationSprites, MenuLabelsAndPlatesRedrawOnlyWhenTheCursorMoved) {
    for (uint32_t i = 0; i < 10; i++) {
        put_u32(::us::screens::s32::ram::menu_label_pictures + 4 * i, 0x5000 + i);
        put_u16(::us::screens::s32::ram::menu_plate_y + 2 * i, uint16_t(30 + 16 * i));
    }
    put_u8(us::screens::prematch::ram::top_choice.addr, 2); // the main-menu cursor
    for (uint16_t i : {2, 5}) {
        SCOPED_TRACE(i);
        param(i);
        const bool on = i == 2;
        const std::string script = call("script", {sp, on ? us::frontend::shared::ram::choice_label_selected_script
                                                          : us::frontend::shared::ram::choice_label_available_script});
        const std::string palette = on ? call("palette", {sp, 32, 165}) : call("plain", {sp});
        // The table index is the sprite's parameter: item 5 has picture 0x5005 and its plate at y
        // 30 + 80 = 110. These two fixed parts are not repeated by the tasks below.
        EXPECT_EQ(callback(s32::fn::menu_label_callback), (std::vector<std::string>{call("picture", {sp, int32_t(0x5000 + i)}), script}));
        EXPECT_EQ(callback(s32::fn::menu_item_plate_callback), (std::vector<std::string>{palette, call("at", {sp, 381, 30 + 16 * i})}));
        // With the byte set the label restarts its script and the plate sets its palette again.
        // With it clear the label makes no call but the update, while the plate still runs its
        // alpha step, since a fade has to go on in frames without a cursor move.
        put_u8(::us::screens::s32::ram::change_bytes.addr, 1);
        EXPECT_EQ(step(s32::fn::menu_label_task), with_update({script}));
        EXPECT_EQ(step(s32::fn::menu_item_plate_task), with_update({palette, call("alpha", {sp})}));
        put_u8(::us::screens::s32::ram::change_bytes.addr, 0);
        EXPECT_EQ(step(s32::fn::menu_label_task), with_update({}));
        EXPECT_EQ(step(s32::fn::menu_item_plate_task), with_update({call("alpha", {sp})}));
    }
}

// The entry is scroll plus row, here 1 + 2 = 3, and picks the colour (3, 103, 203). The y goes by
// the row alone: 60 + 28 = 88, where entry 3 would have given 102.
TEST_F(FormationSprites, InformationCursorFreezesWhilePageIsOpen) {
    for (uint32_t e = 0; e < 11; e++) {
        put_u8(::us::screens::s32::ram::info_entry_colours + 3 * e, uint8_t(e));
        put_u8(::us::screens::s32::ram::info_entry_colours + 3 * e + 1, uint8_t(100 + e));
        put_u8(::us::screens::s32::ram::info_entry_colours + 3 * e + 2, uint8_t(200 + e));
        put_u16(::us::screens::s32::ram::info_cursor_y + 2 * e, uint16_t(60 + 14 * e));
    }
    // 0xFF matches none of the entries, so the first step counts as a move and draws the bar; the
    // second step finds the same entry and makes only the update call.
    put_u8(::us::screens::s32::ram::last_info_cursor_entry.addr, 0xFF);
    put_u8(::us::screens::s32::ram::info_scroll.addr, 1); // scroll
    put_u8(::us::screens::s32::ram::info_row.addr, 2); // row: entry 3
    open(6, 1);
    const std::vector<std::string> colour{call("rgb", {sp, 3, 103, 203}), call("at", {sp, 182, 88})};
    EXPECT_EQ(step(s32::fn::info_cursor_task), with_update(colour));
    EXPECT_EQ(step(s32::fn::info_cursor_task), with_update({})); // the same entry
    // The page opens: the bar takes the page picture and stays while the entry changes.
    open(6, 3);
    // Flag 0x40 marks the frame of the switch. The picture and script are changed in that frame
    // only, and the bar gets neither a colour nor a place.
    flags = 0x40;
    EXPECT_EQ(step(s32::fn::info_cursor_task), with_update({call("picture", {sp, int32_t(::us::screens::s32::ram::info_cursor_page_picture)}), call("motion", {sp, int32_t(::us::screens::s32::ram::info_cursor_page_script), 0})}));
    flags = 0;
    // The row moves on while the page is open, and the bar must not follow it.
    put_u8(::us::screens::s32::ram::info_row.addr, 3);
    EXPECT_EQ(step(s32::fn::info_cursor_task), with_update({}));
    // Back to the list: the bar follows the entry again.
    open(6, 1);
    flags = 0x40;
    // The row is put back to the entry drawn before the page opened. Colour and place are expected
    // even so, because the return to the list redraws the bar without regard to the remembered
    // entry.
    put_u8(::us::screens::s32::ram::info_row.addr, 2);
    EXPECT_EQ(step(s32::fn::info_cursor_task),
              with_update({call("picture", {sp, int32_t(::us::screens::s32::ram::info_cursor_list_picture)}), call("motion", {sp, int32_t(::us::screens::s32::ram::info_cursor_list_script), 0}), colour[0], colour[1]}));
}

// The picture is found through two levels of pointers: the table's entry for scroll + row = 4, at
// byte 16, leads to the pages, and page 2, at byte 8, leads to the picture.
TEST_F(FormationSprites, InformationPageImageEndsItselfOnPageSwitch) {
    constexpr uint32_t entries = 0x80390000, pages = 0x80390100;
    put_u32(s32::ram::information_page_images.addr, entries);
    put_u32(entries + 4 * 4, pages);
    put_u32(pages + 4 * 2, 0x80391234);
    put_u8(::us::screens::s32::ram::info_scroll.addr, 3);
    put_u8(::us::screens::s32::ram::info_row.addr, 1); // entry 4
    put_u8(::us::screens::s32::ram::info_page.addr, 2); // page 2
    EXPECT_EQ(step(s32::fn::info_page_image_task), with_update({call("image", {int32_t(chain), 176, 58, 9, int32_t(0x80391234)})}));
    flags = 0x40;
    // When the page switches, the step frees its element chain and then ends its task. No update
    // follows, as the task is finished.
    EXPECT_EQ(step(s32::fn::info_page_image_task), (std::vector<std::string>{call("free", {int32_t(chain)}), "end"}));
}

// Each flag has a routine to set it, one to clear it, a release routine and a task that makes the
// same check in its step. The flag stays up until it is cleared: after one set, both the release
// routine and the task free the chain.
TEST_F(FormationSprites, ReleaseFlagsFreeTheElementChainOnlyWhileSet) {
    struct Case {
        const us::routine_id *set, *clear, *release, *task;
    };
    const Case cases[] = {
        {&s32::fn::set_info_release_flag, &s32::fn::clear_info_release_flag, &s32::fn::release_blocks_if_info_flag, &s32::fn::info_list_visibility_task},
        {&s32::fn::set_slot_release_flag, &s32::fn::clear_slot_release_flag, &s32::fn::release_blocks_if_slot_flag, &s32::fn::slot_panel_task},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.release->name);
        callback(*c.set);
        log_.take();
        // The release routine takes the sprite alone, so it is run directly and the log is emptied
        // by hand before it.
        run(*c.release, sprite);
        EXPECT_EQ(log_.take(), (std::vector<std::string>{call("free", {int32_t(chain)})}));
        EXPECT_EQ(step(*c.task), with_update({call("free", {int32_t(chain)})}));
        callback(*c.clear);
        log_.take();
        run(*c.release, sprite);
        EXPECT_TRUE(log_.take().empty());
        EXPECT_EQ(step(*c.task), with_update({}));
    }
    // The flags are two separate bytes, and both clear routines must have brought theirs back to
    // 0.
    EXPECT_EQ(u8(::us::screens::s32::ram::block_release_flags.addr), 0);
    EXPECT_EQ(u8(0x802AEA11), 0);
}

// Tests the routine that fills the plate, then the task that moves and draws it, then the side
// panel's slide. The stubs derive their results from the slot or option they are asked for, so
// each field of the plate shows which argument was passed.
TEST_F(FormationSprites, SlotPlateFollowsTheCursorSlot) {
    constexpr uint32_t plate = us::frontend::shared::ram::player_panels;
    support::RoutineStub player(en::get_player_by_lineup_slot_b);
    // The address tells the slot: slot 10 gives the player 0x80200A00 and, from the next stub, the
    // attributes 0x802100A0.
    player.does([](uint8_t*, recomp_context* c) { c->r2 = 0x80200000 + 0x100 * uint32_t(c->r5); });
    support::RoutineStub attrs(en::get_lineup_player_attr_block);
    attrs.does([](uint8_t*, recomp_context* c) { c->r2 = 0x80210000 + 0x10 * uint32_t(c->r5); });
    support::RoutineStub value(s32::fn::option_value_for_slot);
    value.does([](uint8_t*, recomp_context* c) { c->r2 = 40 + uint32_t(c->r4); });
    put_u8(side_byte, 1);
    put_u8(::us::screens::s32::ram::option_index.addr, 2); // option index
    struct Case {
        uint8_t slot, item, state;
        bool filled, option_value;
    };
    // The two results are independent. The player's fields depend on the slot alone, as 11 stands
    // for none; the option value needs item 5 in state 4 and is filled even when there is no slot.
    const Case cases[] = {
        {0, 2, 2, true, false}, {10, 5, 4, true, true}, {4, 5, 3, true, false}, {11, 5, 4, false, true}, {11, 2, 2, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "slot " << int(c.slot) << " item " << int(c.item) << " state " << int(c.state));
        // The plate is cleared for each case, so fields filled for the slot before cannot pass as
        // this case's result.
        fill_rdram(plate, 0, 48);
        open(c.item, c.state);
        log_.take();
        run(s32::fn::fill_slot_plate, plate, uint32_t{c.slot});
        std::vector<std::string> want;
        if (c.filled) {
            want = {call("or", {int32_t(plate), 2}), call("option", {c.slot})};
            EXPECT_EQ(u32(plate + 0x08), 0x80200000u + 0x100 * c.slot);
            EXPECT_EQ(u32(plate + 0x0C), 0x80210000u + 0x10 * c.slot);
            // This pointer lies 24 bytes inside the player's record, not in the attribute block.
            EXPECT_EQ(u32(plate + 0x10), 0x80200000u + 0x100 * c.slot + 24);
        } else {
            EXPECT_EQ(u32(plate + 0x08), 0u);
        }
        // 0xFFFA is the 16-bit complement of 5, so the mask clears the same two bits that the OR
        // sets when the option value is shown.
        want.push_back(c.option_value ? call("or", {int32_t(plate), 5}) : call("mask", {int32_t(plate), int32_t(0xFFFA)}));
        EXPECT_EQ(log_.take(), want);
        // 42 is the stub's 40 plus option index 2, which shows that the index was passed on.
        EXPECT_EQ(u8(plate + 0x15), c.option_value ? 42 : 0);
    }

    // The plate's task: the plate made by the script's callback, its mode by item, the slides on
    // a slot move to the item's place at rest or at a slot.
    support::RoutineStub make(sh::create_player_panel);
    make.returns(plate);
    callback(s32::fn::init_slot_plate_callback);
    EXPECT_EQ(u32(task + 0x58), plate);
    EXPECT_EQ(make.calls().size(), 1u);
    put_u32(task + 0x60, 0x80399000);
    // Each word packs x in the upper half and y in the lower. The two tables lie 100 apart in both
    // coordinates, so a slide shows by its numbers which table and item it used: (112, 122) is
    // item 2 at a slot, (14, 24) is item 4 at rest.
    for (uint32_t i = 0; i < 10; i++) {
        put_u32(::us::screens::s32::ram::slot_plate_rest + 4 * i, (uint32_t(10 + i) << 16) | uint32_t(20 + i));
        put_u32(::us::screens::s32::ram::slot_plate_at_slot + 4 * i, (uint32_t(110 + i) << 16) | uint32_t(120 + i));
    }
    put_u8(us::frontend::shared::ram::plate_display_mode.addr, 3); // plate display mode
    const std::string drawn = call("draw_plate", {sp, int32_t(0x80399000), int32_t(chain), int32_t(plate)});
    struct Frame {
        uint8_t item, slot_cursor;
        uint32_t flags;
        uint8_t mode;
        std::vector<std::string> slide;
    };
    // A slide starts only in a frame with flag 0x08. Item 3 is the exception: it gets no slide
    // even with the flag up, and its plate mode is 0 instead of the shared display mode 3.
    const Frame frames[] = {
        {2,
         4,
         0x08,
         3,
         {call("start", {int32_t(motion), 112, 122}), call("motion", {sp, int32_t(s32::ram::plate_slide_script), 0})}},
        {4,
         11,
         0x08,
         3,
         {call("start", {int32_t(motion), 14, 24}), call("motion", {sp, int32_t(s32::ram::plate_slide_script), 0})}},
        {5, 11, 0, 3, {}},
        {3, 4, 0x08, 0, {}},
    };
    for (const Frame& f : frames) {
        SCOPED_TRACE(testing::Message() << "item " << int(f.item) << " cursor " << int(f.slot_cursor));
        open(f.item, 2);
        put_u8(::us::screens::s32::ram::slot_cursor.addr, f.slot_cursor);
        // 0xEE is neither of the expected modes, so the step must have written the byte itself.
        put_u8(plate, 0xEE);
        flags = f.flags;
        // The order matters: the sprite is updated first, the plate then copies its position, and
        // only then is it drawn. Copying before the update would draw the plate one frame behind
        // its sprite.
        std::vector<std::string> want = f.slide;
        want.push_back(updated);
        want.push_back(call("copy_xy", {int32_t(plate), sp}));
        want.push_back(drawn);
        EXPECT_EQ(step(s32::fn::slot_plate_task), want);
        EXPECT_EQ(u8(plate), f.mode);
    }
    // The side panel slides with a slot move: in at 288 for a slot, out at 0 for none.
    for (uint8_t cursor : {3, 11}) {
        put_u8(::us::screens::s32::ram::slot_cursor.addr, cursor);
        flags = 0x08;
        EXPECT_EQ(step(s32::fn::slot_panel_move_task),
                  with_update({call("start", {int32_t(motion), cursor == 11 ? 0 : 288, 0}),
                               call("motion", {sp, int32_t(s32::ram::panel_slide_script), 0})}));
    }
}

TEST_F(FormationSprites, RowCallbacksAndIcons) {
    // The information row under the cursor draws over the others; other rows sort by their y.
    put_u8(::us::screens::s32::ram::info_row.addr, 3);
    put_u16(motion + 0x18, 77);
    param(4);
    EXPECT_EQ(callback(s32::fn::info_row_highlight_callback), (std::vector<std::string>{call("order", {sp, 320})}));
    param(5);
    EXPECT_TRUE(callback(s32::fn::info_row_highlight_callback).empty());
    EXPECT_EQ(u16(sprite + 6), 77);

    // The three choice icons by row; another row is left alone.
    const std::vector<std::vector<std::string>> icons = {
        {call("id", {sp, 21}), call("palette", {sp, 34, 62})},
        {call("id", {sp, 22}), call("palette", {sp, 34, 48})},
        {call("id", {sp, 23}), call("palette", {sp, 34, 63})},
        {},
    };
    for (uint16_t p = 0; p < icons.size(); p++) {
        param(p);
        EXPECT_EQ(callback(s32::fn::choice_icon_callback), icons[p]);
    }

    // A record row's name: the formation of its record, placed at the row's y, highlighted on the
    // cursor row; a reload redraws it, the slides take precedence.
    put_u8(::us::screens::s32::ram::record_scroll.addr, 4); // record scroll
    put_u8(::us::screens::s32::ram::record_row.addr, 1); // record row: parameter 2 is the cursor row
    put_u8(::us::screens::s32::ram::pak_formation_ids.addr + 5, 9);
    put_u16(::us::screens::s32::ram::record_name_y + 4 * 2, 150);
    param(2);
    const std::vector<std::string> refresh{call("register", {9}), call("name_plate", {sp, int32_t(motion)}), call("at", {sp, 389, 150})};
    flags = 0x400;
    std::vector<std::string> want = refresh;
    want.push_back(call("highlight", {sp, 1}));
    EXPECT_EQ(step(s32::fn::pak_row_name_task), with_update(want));
    // With the reload and the slide raised in the same frame only the slide's script starts; the
    // name is not drawn again. The highlight is set in either case.
    flags = 0x400 | 0x80;
    EXPECT_EQ(step(s32::fn::pak_row_name_task), with_update({call("motion", {sp, int32_t(::us::screens::s32::ram::record_names_down_script), 0}), call("highlight", {sp, 1})}));
    flags = 0;
    // With no flag up the step still sets the highlight, now to 0, because the cursor row belongs
    // to parameter 2.
    param(3);
    EXPECT_EQ(step(s32::fn::pak_row_name_task), with_update({call("highlight", {sp, 0})}));
}

// The two alpha halfwords start at 12 and 34, values the step must replace with 255. The same
// layer number, 10, goes into both the sprite and its element chain.
TEST_F(FormationSprites, FixedPictureIsOpaqueOnItsLayer) {
    put_u16(0x801465C0, 12);
    put_u16(us::engine::ram::layer_b_alpha.addr, 34);
    EXPECT_EQ(step(s32::fn::fixed_element_task), with_update({}));
    EXPECT_EQ(u8(sprite + 5), 10);
    EXPECT_EQ(u8(chain + 6), 10);
    EXPECT_EQ(u16(0x801465C0), 255);
    EXPECT_EQ(u16(us::engine::ram::layer_b_alpha.addr), 255);
}

} // namespace

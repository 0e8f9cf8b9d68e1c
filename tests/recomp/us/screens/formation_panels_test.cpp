// The formation editor's panels against their rules: the item tests over every state and item,
// the plate rows (row 0 unpainted), the formation list's wrap, the information list's clamp,
// the option rows' wrap, the state scripts and the fades' 16 frames.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "formation_test.hpp"
#include "game_test.hpp"
#include "recomp_us/main_segment.hpp"
#include "support/call_log.hpp"
#include "support/routine_stub.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/match_setup.hpp"
#include "us_common/sections.hpp"
#include "us_common/teams.hpp"

namespace {

namespace s32 = us::screens::s32;
namespace fe = us::frontend::fn;
namespace sh = us::frontend::shared::fn;

// Fixed addresses in the emulated memory, written directly by the tests: one sprite record and the
// motion record it points to.
constexpr uint32_t sprite = 0x80380200, motion = 0x80380300;
constexpr uint32_t state_byte = us::frontend::ram::menu_level_1.addr, item_byte = us::frontend::ram::menu_level2.addr,
                   side_byte = us::frontend::ram::current_side.addr;
constexpr uint32_t script_register = ::us::frontend::ram::script_register.addr;

using us_test::call;

// Runs the panel routines against hand-written memory. The helpers they call are replaced by
// logging entries, so a test compares the ordered list of calls a routine makes, plus the bytes it
// writes itself.
class FormationPanels : public us_test::GameTest {
protected:
    FormationPanels() {
        us::install_routines(us::section_routines(us::front_end_kernel_section));
        us::install_routines(us::section_routines(s32::section));
        // A step routine receives only the sprite, so it has to reach the motion record through
        // this pointer. Without it, the expected update call could not carry the motion address.
        put_u32(sprite + 0x38, motion);
        flag_ = std::make_unique<support::RoutineStub>(fe::test_fe_flag_a);
        // Answers 1 when the requested mask shares a bit with `flags`. The member is read at call
        // time, so a test can change `flags` between two steps without rebuilding the stub.
        flag_->does([this](uint8_t*, recomp_context* c) { c->r2 = (uint32_t(c->r4) & flags) != 0 ? 1 : 0; });
        // The number is how many arguments are written into the logged text: "at" with 3 gives
        // sprite, x and y. Expected strings must be built with the same label and argument count
        // or they won't match.
        log_.add_all({{fe::update_sprite, "update", 2},
                      {us::engine::fn::show_sprite, "show", 1},
                      {us::engine::fn::hide_sprite, "hide", 1},
                      {sh::set_sprite_visible, "visible", 2},
                      {fe::set_fe_sprite_position, "at", 3},
                      {fe::start_sprite_script, "script", 2},
                      {fe::start_sprite_motion_script, "motion", 3},
                      {us::gfx2d::fn::set_sprite_palette, "palette", 3},
                      {sh::refresh_slot_name_label, "field_a", 2},
                      {sh::refresh_slot_state_script, "field_f", 2},
                      {sh::show_image_21_14_by_value, "name_plate", 2}});
        for (uint32_t r = 0; r < 12; r++) {
            // Rows get distinct heights, so a logged y identifies the table entry that was read:
            // row 3 gives 50 and row 4 gives 60.
            put_u16(::us::screens::s32::ram::plate_row_y + 2 * r, uint16_t(20 + 10 * r));
        }
    }
    void open(uint8_t item, uint8_t state) {
        put_u8(item_byte, item);
        put_u8(state_byte, state);
    }
    // Row callbacks read their row number from this halfword of the motion record. It stays set
    // until the next call, so a later callback or step in the same test sees the same row.
    void param(uint16_t p) { put_u16(motion + 0x20, p); }
    // Runs a per-frame routine, which takes the sprite as its second argument. The log is drained
    // first, so calls left over from earlier runs can't leak into the result.
    std::vector<std::string> step(const us::routine_id& id) {
        log_.take();
        run(id, 0u, sprite);
        return log_.take();
    }
    // Runs a motion callback, which takes the sprite and the motion record as its two arguments,
    // with the log drained first as in `step`.
    std::vector<std::string> callback(const us::routine_id& id) {
        log_.take();
        run(id, sprite, motion);
        return log_.take();
    }
    // The register is read as a signed halfword, so a negative result would compare as negative
    // and not as a large positive number.
    int16_t reg() const { return static_cast<int16_t>(u16(script_register)); }
    const int32_t sp = int32_t(sprite);
    // The closing call expected from most steps. It is built from `sp`, so it must stay declared
    // after it.
    const std::string updated = call("update", {sp, int32_t(motion)});
    uint32_t flags = 0;
    // Held by pointer so that the stub can be built in the constructor body, after both sections'
    // routines are installed.
    std::unique_ptr<support::RoutineStub> flag_;
    support::CallLog log_;
};

TEST_F(FormationPanels, ItemTestsOverEveryStateAndItem) {
    // The expectation is a plain function pointer, so the lambdas in the table can't capture
    // anything and depend on state and item alone.
    struct Test {
        const us::routine_id* id;
        bool (*expected)(int state, int item);
    };
    // The "open" tests look at the item only and hold even in state 0. The "working" tests also
    // need a state above 0: item 4 in state 0 is open but not working.
    const Test tests[] = {
        {&s32::fn::is_item_4_open, [](int, int i) { return i == 4; }},
        {&s32::fn::is_item_4_open_b, [](int, int i) { return i == 4; }},
        {&s32::fn::is_item_6_open, [](int, int i) { return i == 6; }},
        {&s32::fn::is_pak_item_open, [](int, int i) { return i == 7 || i == 8; }},
        {&s32::fn::is_move_item_open, [](int, int i) { return i == 2 || i == 3; }},
        {&s32::fn::is_item_2_working, [](int s, int i) { return s > 0 && i == 2; }},
        {&s32::fn::is_item_3_working, [](int s, int i) { return s > 0 && i == 3; }},
        {&s32::fn::is_item_4_working, [](int s, int i) { return s > 0 && i == 4; }},
        {&s32::fn::is_item_5_working, [](int s, int i) { return s > 0 && i == 5; }},
    };
    const int states[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 50, 51, 52, 53, 54};
    for (const Test& t : tests) {
        for (int s : states) {
            for (int i = 0; i <= 9; i++) {
                SCOPED_TRACE(testing::Message() << t.id->name << " state " << s << " item " << i);
                open(uint8_t(i), uint8_t(s));
                EXPECT_EQ(run<int32_t>(*t.id, sprite, motion), t.expected(s, i) ? 1 : 0);
            }
        }
    }
    // The two hide steps of the information item over the same table.
    for (int s : states) {
        for (int i = 0; i <= 9; i++) {
            SCOPED_TRACE(testing::Message() << "state " << s << " item " << i);
            open(uint8_t(i), uint8_t(s));
            // The two steps are not mirror images. Outside the hidden case the first one shows the
            // sprite again, while the second only updates it and leaves its visibility to others.
            const bool hidden = i == 6 && s != 0;
            EXPECT_EQ(step(s32::fn::show_outside_info_item_step), (std::vector<std::string>{call(hidden ? "hide" : "show", {sp}), updated}));
            const std::vector<std::string> hide_step =
                hidden ? std::vector<std::string>{call("hide", {sp}), updated} : std::vector<std::string>{updated};
            EXPECT_EQ(step(s32::fn::hide_in_info_item_step), hide_step);
        }
    }
}

TEST_F(FormationPanels, PlateRowZeroIsInvisibleAndUnpainted) {
    put_u8(0x802AC1B9, 1); // the second toggle's trigger this frame
    struct Case {
        uint16_t p;
        std::vector<std::string> field_a, field_f, field_f_step;
    };
    // Row 0 is still positioned, at y 20, but gets visibility 0 or its own script and no field
    // call. For row 3 the visibility argument is the row number itself, and y is 20 + 3 * 10 = 50.
    const Case cases[] = {
        {0,
         {call("at", {sp, -169, 20}), call("visible", {sp, 0})},
         {call("at", {sp, -169, 20}), call("script", {sp, s32::ram::row_zero_script})},
         {call("script", {sp, s32::ram::row_zero_script})}},
        {3,
         {call("at", {sp, -169, 50}), call("visible", {sp, 3}), call("field_a", {sp, 0})},
         {call("at", {sp, -169, 50}), call("field_f", {sp, 0})},
         {call("field_f", {sp, 0}), updated}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.p);
        param(c.p);
        EXPECT_EQ(callback(s32::fn::slot_row_field_a), c.field_a);
        EXPECT_EQ(callback(s32::fn::slot_row_field_f), c.field_f);
        EXPECT_EQ(step(s32::fn::slot_row_field_f_step), c.field_f_step);
    }
    put_u8(0x802AC1B9, 0);
    // The row is still 3 here, so the missing field call comes from the trigger byte alone.
    EXPECT_EQ(step(s32::fn::slot_row_field_f_step), std::vector<std::string>{updated});
    // The team's marked slot names the marker's row; none hides it.
    put_u32(us::ram::setup_team_record.addr, us::ram::team_records.addr);
    // Slot byte 4 selects plate row 4, whose y is 20 + 4 * 10 = 60.
    put_u8(us::ram::team_records.addr + 0xE48, 4);
    EXPECT_EQ(callback(s32::fn::team_marker_row), std::vector<std::string>{call("at", {sp, -169, 60})});
    put_u8(us::ram::team_records.addr + 0xE48, 0);
    // Preset to 1 so that the clearing can be seen. The routine writes this byte itself and makes
    // no logged call, which is why the call list is empty.
    put_u8(sprite + 4, 1);
    EXPECT_EQ(callback(s32::fn::team_marker_row), std::vector<std::string>{});
    EXPECT_EQ(u8(sprite + 4), 0);
}

TEST_F(FormationPanels, FormationRowsWrapPastEitherEndOfTheList) {
    for (uint32_t p = 0; p < 10; p++) {
        put_u16(::us::screens::s32::ram::formation_row_y + 2 * p, uint16_t(100 + p));
    }
    struct Case {
        uint8_t scroll;
        uint16_t p;
        int16_t formation;
    };
    // The formation is scroll + row - 1, wrapped over 17 entries. 10 + 7 - 1 is 16, the last one;
    // 10 + 8 - 1 is 17 and wraps to 0; 0 + 0 - 1 is -1 and wraps to 16.
    const Case cases[] = {{10, 7, 16}, {10, 8, 0}, {10, 9, 1}, {0, 1, 0}, {0, 0, 16}, {5, 3, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "scroll " << int(c.scroll) << " row " << c.p);
        put_u8(::us::screens::s32::ram::list_scroll.addr, c.scroll);
        param(c.p);
        EXPECT_EQ(callback(s32::fn::place_formation_row),
                  (std::vector<std::string>{call("at", {sp, 387, 100 + c.p}), call("name_plate", {sp, int32_t(motion)})}));
        // The formation goes out through the script register, not as an argument: the name plate
        // call receives only the sprite and the motion.
        EXPECT_EQ(reg(), c.formation);
    }
}

TEST_F(FormationPanels, InformationRowsClampToTheTenEntries) {
    log_.add_with_args(s32::fn::set_info_label, "label", 2);
    struct Case {
        uint8_t scroll, row;
        int32_t entry;
    };
    // The entry is scroll + row - 1, held within 1 to 10: 6 + 6 - 1 is 11 and gives 10, 1 + 0 - 1
    // is 0 and gives 1. Scroll 250 counts as the signed byte -6, so it lands on the low end, not
    // the high one.
    const Case cases[] = {{6, 5, 10}, {6, 6, 10}, {1, 0, 1}, {1, 1, 1}, {3, 4, 6}, {250, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "scroll " << int(c.scroll) << " row " << int(c.row));
        put_u8(::us::screens::s32::ram::info_scroll.addr, c.scroll);
        param(c.row);
        EXPECT_EQ(callback(s32::fn::info_label_of_row), std::vector<std::string>{call("label", {sp, c.entry})});
    }
}

TEST_F(FormationPanels, OptionRowsWrapIntoTheCountAndTheSlotOptionDefaultsToOne) {
    // The handler notes the option itself and returns 40 plus it, so the register check can tell
    // the returned value from the bare option index.
    log_.add_with_args(s32::fn::option_value_for_slot, "", 0, 0, [this](recomp_context* c) {
        log_.note(call("option", {int32_t(c->r4)}));
        c->r2 = 40 + c->r4;
    });
    struct Case {
        uint8_t index, row, count;
        int32_t option;
    };
    // The option is index + row - 1, wrapped into the count: 3 + 2 - 1 is 4, which with 4 options
    // gives 0, and 0 + 0 - 1 is -1, which gives 3. The case with 3 options shows that the wrap
    // follows the count byte.
    const Case cases[] = {{0, 1, 4, 0}, {3, 2, 4, 0}, {0, 0, 4, 3}, {2, 2, 3, 0}, {1, 3, 4, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "index " << int(c.index) << " row " << int(c.row) << " count " << int(c.count));
        put_u8(::us::screens::s32::ram::option_index.addr, c.index);
        put_u8(::us::screens::s32::ram::option_count.addr, c.count);
        param(c.row);
        std::vector<std::string> calls = callback(s32::fn::register_option_of_row);
        // The empty label leaves blank entries in the log beside the noted call; they are dropped
        // before comparing.
        std::erase(calls, std::string{});
        EXPECT_EQ(calls, std::vector<std::string>{call("option", {c.option})});
        EXPECT_EQ(reg(), 40 + c.option);
    }
    log_.add_with_args(s32::fn::get_slot_option, "slot_option", 1, 3);
    // With the cursor at 11 the slot's option is not looked up and 1 is registered. The register
    // still held 43 from the last case above, so the 1 must be freshly written.
    put_u8(::us::screens::s32::ram::slot_cursor.addr, 11);
    EXPECT_EQ(callback(s32::fn::register_slot_option), std::vector<std::string>{});
    EXPECT_EQ(reg(), 1);
    put_u8(::us::screens::s32::ram::slot_cursor.addr, 7);
    EXPECT_EQ(callback(s32::fn::register_slot_option), std::vector<std::string>{call("slot_option", {7})});
    EXPECT_EQ(reg(), 3);
}

TEST_F(FormationPanels, FadesReachTheirEndsInSixteenFrames) {
    // By 16 a frame, 0 to 255 and back take 16 frames; the fade stopping at 208 goes 0..192 in
    // 12 frames and reaches 208 in the 13th, and falls from 208 to 0 in 13.
    struct Case {
        const us::routine_id* id;
        uint8_t item, state, from, to;
        int frames;
    };
    // Item and state together choose the direction: item 3 in state 4 fades out, while item 1 in
    // state 3 fades in. The last column is the first frame in which the end value is reached.
    const Case cases[] = {
        {&s32::fn::fade_with_menu_items, 2, 0, 0, 255, 16},     {&s32::fn::fade_with_menu_items, 1, 3, 0, 255, 16},
        {&s32::fn::fade_with_menu_items, 9, 1, 0, 255, 16},     {&s32::fn::fade_with_menu_items, 3, 4, 255, 0, 16},
        {&s32::fn::fade_with_menu_items, 12, 1, 255, 0, 16},    {&s32::fn::fade_with_menu_items_208, 6, 1, 0, 208, 13},
        {&s32::fn::fade_with_menu_items_208, 5, 1, 208, 0, 13}, {&s32::fn::fade_with_menu_items_gated, 7, 2, 0, 255, 16},
    };
    // The gated fade needs this flag to move at all; it is set once for the whole table.
    us::frontend::shared::ram::shared_screen_flag(rdram) = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.id->name << " item " << int(c.item) << " state " << int(c.state));
        open(c.item, c.state);
        put_u8(sprite + 0x11, c.from);
        for (int f = 1; f < c.frames; f++) {
            step(*c.id);
        }
        // One frame early the value must still be short of its end: 15 steps from 0 give 240, and
        // 15 steps down from 255 leave 15.
        EXPECT_NE(u8(sprite + 0x11), c.to);
        step(*c.id);
        EXPECT_EQ(u8(sprite + 0x11), c.to);
        // One more frame must hold the end value. The level is a byte, so stepping past 255 or
        // below 0 without a clamp would wrap round.
        step(*c.id);
        EXPECT_EQ(u8(sprite + 0x11), c.to);
    }
    // The gated fade holds while the flag byte is 0.
    us::frontend::shared::ram::shared_screen_flag(rdram) = 0;
    // Item 7 in state 2 is still open from the last case, which fades in when the flag is 1. A
    // level of 80 has room to move either way, so holding it is due to the flag.
    put_u8(sprite + 0x11, 80);
    EXPECT_EQ(step(s32::fn::fade_with_menu_items_gated), std::vector<std::string>{updated});
    EXPECT_EQ(u8(sprite + 0x11), 80);
}

TEST_F(FormationPanels, StateScriptStartsOnceInStateTwoAndEveryFrameFromThree) {
    put_u8(side_byte, 1);
    put_u8(::us::screens::s32::ram::state_script_started.addr, 0);
    struct Frame {
        uint8_t state;
        std::vector<std::string> calls;
        uint8_t started;
    };
    // The frames run in order and share the started byte. State 2 starts its script only while
    // that byte is 0 and then sets it; states 3 and 4 start theirs each frame and clear it, so the
    // return to state 2 starts the script again.
    const Frame frames[] = {
        {1, {}, 0},
        {2, {call("script", {sp, 0x803F3740})}, 1},
        {2, {}, 1},
        {3, {call("script", {sp, 0x803F375C})}, 0},
        {4, {call("script", {sp, 0x803F375C})}, 0},
        {2, {call("script", {sp, 0x803F3740})}, 1},
    };
    for (const Frame& f : frames) {
        SCOPED_TRACE(int(f.state));
        open(2, f.state);
        std::vector<std::string> expected = f.calls;
        expected.push_back(updated);
        EXPECT_EQ(step(s32::fn::state_script_step), expected);
        EXPECT_EQ(u8(::us::screens::s32::ram::state_script_started.addr), f.started);
    }
}

TEST_F(FormationPanels, OptionRowsFollowTheFrameFlags) {
    log_.add_with_args(s32::fn::option_value_for_slot, "value", 1, 5);
    log_.add_with_args(s32::fn::set_info_row_palette, "row_palette", 2);
    put_u8(::us::screens::s32::ram::option_count.addr, 4);
    // Row 1 resolves to option 0 only with the option index at 0, which this test doesn't write
    // itself.
    param(1);
    open(5, 4);
    // Three flag bits are raised in one frame. The expected list holds two full repaints, then the
    // downward motion and the show. The stubbed value 5 comes back as the palette call's second
    // argument.
    flags = 0x2000 | 0x40 | 0x800;
    EXPECT_EQ(step(s32::fn::option_row_step),
              (std::vector<std::string>{call("value", {0}), call("row_palette", {sp, 5}), call("value", {0}), call("row_palette", {sp, 5}),
                                        call("motion", {sp, ::us::screens::s32::ram::option_rows_down_script, 0}), call("show", {sp}), updated}));
    // Replaces the earlier bits, so no repaint is expected: the upward motion is started first,
    // then the sprite is hidden.
    flags = 0x1000;
    open(5, 3);
    EXPECT_EQ(step(s32::fn::option_row_step), (std::vector<std::string>{call("motion", {sp, ::us::screens::s32::ram::option_rows_up_script, 0}), call("hide", {sp}), updated}));
}

} // namespace

namespace {

// The pak items' message element by item and state, rebuilt only in the frame the state
// changes and hidden in the dialog states; the record rows' numbers and markers.
TEST_F(FormationPanels, PakMessageElementByItemAndStateRebuiltOnlyOnAChange) {
    log_.add_with_args(us::scene3d::fn::init_elements_from_table, "elements", 3);
    log_.add_with_args(sh::release_sprite_blocks_if_flag, "release", 1);
    constexpr uint32_t task = 0x80380400, chain = 0x80390000;
    // The task is reached through the motion record, and the element chain through the task. The
    // chain address must come out as the first argument of the rebuild call.
    put_u32(motion + 0x04, task);
    put_u32(task + 0x5C, chain);
    // Entries for item 7 and, below, item 8, indexed by state - 1 for states 1 to 8. Several
    // states share an entry, so a rebuild does not imply a different message.
    const uint32_t save[] = {::us::screens::s32::ram::pak_message_entries, ::us::screens::s32::ram::pak_message_entries, 0x802AD1B4, 0x802AD1D8, 0x802AD1C0, 0x802AD1CC, 0x802AD208, 0x802AD1CC};
    const uint32_t load[] = {0x802AD1E4, ::us::screens::s32::ram::pak_message_entries, 0x802AD1FC, 0x802AD1B4, 0x802AD1F0, 0x802AD214, 0x802AD1F0, 0x802AD214};
    const std::string release = call("release", {sp});
    for (uint8_t item : {7, 8, 6}) {
        for (uint8_t state : {1, 2, 3, 4, 5, 6, 7, 8, 9, 50}) {
            SCOPED_TRACE(testing::Message() << "item " << int(item) << " state " << int(state));
            open(item, state);
            // 0xFF matches none of the states tried, so the first step must see a change and
            // rebuild.
            put_u8(::us::screens::s32::ram::last_message_state.addr, 0xFF);
            // State 9 and up, and item 6 in any state, fall back to the first entry. This also
            // keeps the index inside the eight-entry tables.
            const uint32_t entry = state > 8 || item == 6 ? ::us::screens::s32::ram::pak_message_entries : (item == 7 ? save : load)[state - 1];
            // Visibility follows the state, not the message: state 9 uses the fallback entry and
            // is still shown, while state 50 is hidden.
            const char* shown = state <= 49 ? "show" : "hide";
            EXPECT_EQ(step(s32::fn::pak_message_task),
                      (std::vector<std::string>{call("elements", {int32_t(chain), int32_t(entry), 1}), call(shown, {sp}), release}));
            // Nothing was changed in between, so the second step must have stored the state: only
            // the rebuild drops out, while show or hide and the release are repeated.
            EXPECT_EQ(step(s32::fn::pak_message_task), (std::vector<std::string>{call(shown, {sp}), release}));
        }
    }
}

TEST_F(FormationPanels, RecordRowsNumberWithinTheSixteenRecordsAndTakeTheFirstMatchingMarker) {
    log_.add_with_args(us::engine::fn::set_sprite_image, "image", 3);
    for (uint32_t k = 0; k < 16; k++) {
        // Image numbers are offset by 100, so the logged image names the record directly.
        put_u8(::us::screens::s32::ram::record_number_images + k, uint8_t(100 + k));
    }
    struct Number {
        uint8_t scroll, row;
        int32_t record;
    };
    // The record is scroll + row - 1, held within 0 to 15: 0 + 0 - 1 gives 0, and 11 + 6 - 1 is 16
    // and gives 15. Unlike the formation list, it does not wrap.
    const Number numbers[] = {{0, 1, 0}, {0, 0, 0}, {11, 5, 15}, {11, 6, 15}, {3, 4, 6}};
    for (const Number& n : numbers) {
        SCOPED_TRACE(testing::Message() << "scroll " << int(n.scroll) << " row " << int(n.row));
        put_u8(::us::screens::s32::ram::record_scroll.addr, n.scroll);
        param(n.row);
        EXPECT_EQ(callback(s32::fn::pak_row_number_callback), std::vector<std::string>{call("image", {sp, 31, 100 + n.record})});
    }
    put_u8(::us::screens::s32::ram::record_marker_images + 0, 60);
    put_u8(::us::screens::s32::ram::record_marker_images + 1, 61);
    put_u8(::us::screens::s32::ram::record_marker_images + 2, 62);
    put_u8(::us::screens::s32::ram::record_marker_images + 3, 63);
    put_u8(::us::screens::s32::ram::record_row_palettes, 7);
    put_u8(0x802AE429, 8);
    // The value 9 appears twice on purpose: row 9 must take the image of the first match, 61, and
    // not 62.
    const uint8_t markers[] = {4, 9, 9, 2}; // records 3, 8, 8 and 1 (1-based bytes)
    for (uint32_t i = 0; i < 4; i++) {
        put_u8(::us::screens::s32::ram::team_bytes_copy.addr + i, markers[i]);
    }
    put_u8(::us::screens::s32::ram::record_scroll.addr, 0);
    put_u8(::us::screens::s32::ram::record_row.addr, 2); // cursor on row 3
    struct Marker {
        uint8_t row;
        std::vector<std::string> calls;
    };
    // With scroll 0 a row matches the marker byte equal to its own number, and that byte's
    // position picks the image: row 2 matches the fourth byte and gets 63. Row 3 matches none and
    // is hidden, yet still receives a palette, 8 and not 7, because the 0-based cursor 2 stands on
    // it.
    const Marker rows[] = {
        {4, {call("image", {sp, 31, 60}), call("show", {sp}), call("palette", {sp, 35, 7})}},
        {9, {call("image", {sp, 31, 61}), call("show", {sp}), call("palette", {sp, 35, 7})}},
        {2, {call("image", {sp, 31, 63}), call("show", {sp}), call("palette", {sp, 35, 7})}},
        {3, {call("hide", {sp}), call("palette", {sp, 35, 8})}},
    };
    for (const Marker& m : rows) {
        SCOPED_TRACE(int(m.row));
        param(m.row);
        EXPECT_EQ(callback(s32::fn::pak_row_marker_callback), m.calls);
    }
}

} // namespace

// The match options screen as a boot reaches it (group P loaded from the ROM): values along their
// grids, A and B back to the confirm row, the commit and the save only when a value differs from
// entry, the other controller's input, and the value sprites' choice.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "prematch_test.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/match_setup.hpp"

namespace {

namespace fn = us_test::fn;
namespace s34 = us_test::s34;
using us_test::pad_a;
using us_test::pad_b;
using us_test::pad_down;
using us_test::pad_left;
using us_test::pad_right;
using us_test::pad_up;

// Drives the options screen with pad presses and checks when edited values reach the stored
// settings. Row 0 is the confirm row and rows 1 to 3 hold one value apiece, which moves in
// match_option_values until A on row 0 commits it. open() must follow the writes to the settings,
// because the values at entry are what a later change is measured against.
constexpr uint32_t option_1 = us::match::ram::camera_view_setting_copy.addr,
                   option_2 = us::match::ram::camera_elevation_setting_copy.addr,
                   option_3 = us::match::ram::camera_distance_setting_copy.addr;
constexpr uint32_t save_pending = us::frontend::ram::pak_save_pending.addr, row = us::frontend::ram::menu_level_1.addr;

class MatchOptions : public us_test::PrematchHarness {
protected:
    MatchOptions() {
        put_handlers(s34::section, s34::ram::options_input_handlers.addr,
                     {s34::fn::match_options_on_a, s34::fn::match_options_on_b, s34::fn::match_options_cursor_dir0,
                      s34::fn::match_options_cursor_dir1, s34::fn::match_options_value_dir2,
                      s34::fn::match_options_value_dir3, s34::fn::match_options_no_input});
        // Rows 0-3 one above the other; values step left and right within 2, 3 and 3 items.
        const auto clamp_grid = [this](uint32_t at, uint8_t n, uint8_t enabled_from) {
            std::vector<uint8_t> bytes;
            for (uint8_t k = 0; k < n; k++) {
                bytes.insert(bytes.end(),
                             {static_cast<uint8_t>(k >= enabled_from ? 1 : 0), k, k,
                              static_cast<uint8_t>(k == 0 ? 0 : k - 1), static_cast<uint8_t>(k + 1 == n ? k : k + 1)});
            }
            put_section_bytes(s34::section, at, bytes);
        };
        put_grid(
            s34::section, s34::ram::option_row_grid, 4, [](uint8_t k) { return k == 0 ? 0 : k - 1; },
            [](uint8_t k) { return k == 3 ? 3 : k + 1; });
        clamp_grid(s34::ram::option_value_grid_1, 2, 0);
        clamp_grid(s34::ram::option_value_grid_2, 3, 0);
        clamp_grid(s34::ram::option_value_grid_3, 3, 0);
        load_p();
        note_calls(store_, "store");
        // The traces in the tests start from these settings: 1, 0 and 2 on rows 1, 2 and 3.
        put_u8(option_1, 1);
        put_u8(option_2, 0);
        put_u8(option_3, 2);
        put_u8(us::ram::single_side_control.addr, 1);
    }
    void open() {
        put_u8(row, 0);
        enter(s34::fn::enter_match_options, 0, 0);
        run_until(s34::fn::match_options_frame);
        events.clear();
    }
    support::RoutineStub store_{fn::store_options_to_save};
};

// Row 1 goes from 1 to 0, row 2 from 0 to 2 with the third right held at the end of its grid, and
// row 3 from 2 to 1. The first A comes on row 3 and just moves to row 0, so the commit takes a
// second one.
TEST_F(MatchOptions, ValuesMoveAlongTheirGridsAndTheConfirmRowCommitsAndLeaves) {
    open();
    for (const uint16_t pad : {pad_down, pad_left, pad_down, pad_right, pad_right, pad_right, pad_down, pad_left}) {
        pads(pad);
    }
    EXPECT_EQ(bytes(s34::ram::match_option_values.addr, 3), (std::vector<uint8_t>{0, 2, 1}));
    EXPECT_EQ(u8(option_1), 1) << "nothing written before the commit";
    pads(pad_a);
    EXPECT_EQ(u8(row), 0) << "A on a value row goes to the confirm row";
    EXPECT_TRUE(events.empty());
    pads(pad_a);
    EXPECT_EQ(bytes(option_2, 3), (std::vector<uint8_t>{2, 1, 0})) << "rows 2, 3 and 1 at +0x11, +0x12, +0x13";
    EXPECT_TRUE(events.empty()) << "the screen leaves one frame later";
    idle(1);
    EXPECT_EQ(events, (std::vector<std::string>{"store@" + std::to_string(frame), "exit 0@" + std::to_string(frame),
                                                "successor 0@" + std::to_string(frame)}));
    EXPECT_EQ(u8(save_pending), 1);
}

// Left then right brings row 1 back to 1, B returns to the confirm row, and the next right changes
// no value there. A then leaves without a store, since the values equal those at entry.
TEST_F(MatchOptions, AValueChangedBackCountsAsUnchanged) {
    open();
    for (const uint16_t pad : {pad_down, pad_left, pad_right, pad_b, pad_right, pad_a}) {
        pads(pad);
    }
    idle(1);
    EXPECT_EQ(events,
              (std::vector<std::string>{"exit 0@" + std::to_string(frame), "successor 0@" + std::to_string(frame)}));
    EXPECT_EQ(u8(save_pending), 0);
    EXPECT_EQ(store_.call_count(), 0u);
}

// The set-up leaves single_side_control at 1, so the second controller's down is ignored at first;
// once it is 0 the same press moves the row.
TEST_F(MatchOptions, UnlessTheSidesAreSetApartTheOtherControllerMovesTheCursor) {
    open();
    pads(0, pad_down);
    EXPECT_EQ(u8(row), 0);
    put_u8(us::ram::single_side_control.addr, 0);
    pads(0, pad_down);
    EXPECT_EQ(u8(row), 1);
    pads(0, pad_up);
    EXPECT_EQ(u8(row), 0);
}

TEST_F(MatchOptions, TheValueSpriteOfEachRowsValueIsChosen) {
    open();
    constexpr uint32_t sprite = 0x80330000, motion = 0x80330100;
    put_u32(sprite + 0x38, motion);
    std::vector<uint8_t> palettes;
    support::RoutineStub palette(fn::set_sprite_palette,
                                 [&](uint8_t*, recomp_context* c) { palettes.push_back(static_cast<uint8_t>(c->r6)); });
    support::RoutineStub update(fn::update_sprite);
    // Row 1 at 1, row 2 at 0, row 3 at 2: sprites 1, 2 and 7.
    for (uint8_t n = 0; n < 8; n++) {
        put_u8(motion + 0x21, n);
        run(s34::fn::options_value_palette, 0, sprite);
    }
    EXPECT_EQ(palettes, (std::vector<uint8_t>{154, 152, 152, 154, 154, 154, 154, 152}));
}

} // namespace

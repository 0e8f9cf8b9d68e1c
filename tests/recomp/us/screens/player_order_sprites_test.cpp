// The player order screen's sprites: the player panel refilled on the list bit and sliding
// between x 320 and 168 as editing starts and ends, the order marks and numbers of each row, the
// list cursors while editing, the edit item by state and side, and a row past the tenth.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "prematch_sprite_test.hpp"
#include "support/fatal.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/match_setup.hpp"

namespace {

namespace fn = us_test::fn;
namespace s36 = us::screens::s36;
namespace shared = us::frontend::shared;

constexpr uint32_t level_1 = us::frontend::ram::menu_level_1.addr, view = shared::ram::plate_display_mode.addr,
                   control_mode = us::ram::settings_block;
constexpr uint32_t panel = shared::ram::player_panels, player = 0x80350000;

class PlayerOrderSprites : public us_test::PrematchSpriteTest {
protected:
    PlayerOrderSprites() {
        log_.add_with_args(fn::set_sprite_by_id, "id", 2);
        log_.add_with_args(fn::show_sprite, "show", 1);
        log_.add_with_args(fn::hide_sprite, "hide", 1);
        log_.add_with_args(fn::set_fe_sprite_position, "at", 3);
        log_.add_with_args(fn::update_sprite, "run", 1);
        for (uint32_t row = 0; row < 11; row++) {
            put_u16(s36::ram::order_row_y.addr + 2 * row, static_cast<uint16_t>(40 + 12 * row));
        }
        put_u32(task + 0x58, panel);
    }
    void state(uint8_t s) { put_u8(level_1, s); }
};

TEST_F(PlayerOrderSprites, ThePanelRefillsOnTheListBitAndSlidesWithTheState) {
    log_.add_with_args(fn::get_player_by_lineup_slot_b, "player", 2, player);
    log_.add_with_args(fn::get_lineup_player_attr_block, "attributes", 2, player + 0x200);
    log_.add_with_args(fn::get_formation_entry_byte5, "byte5", 2, 7);
    log_.add_with_args(us::frontend::s17::fn::set_motion_start, "slide", 3);
    log_.add_with_args(fn::start_sprite_motion_script, "motion", 3);
    log_.add_with_args(shared::fn::copy_sprite_xy_to_record, "copy", 2);
    log_.add_with_args(shared::fn::update_player_panel, "draw", 4);
    put_u32(task + 0x5C, 0x80360000);
    put_u32(task + 0x60, 0x80361000);
    put_u8(side_byte, 1);
    put_u8(s36::ram::order_cursor.addr, 4);
    put_u8(view, 2);
    const std::string slide = "slide(" + std::to_string(int32_t(motion));
    const std::string tail_copy =
        "copy(" + std::to_string(int32_t(panel)) + "," + std::to_string(int32_t(sprite)) + ")";
    const std::string draw = s("draw", {int32_t(0x80360000), int32_t(0x80361000), int32_t(panel)});

    // Editing starts: the list bit refills the panel for the cursor's slot, the state bit slides
    // the panel in to x 168.
    state(2);
    raise(0x2000000 | 0x8, 1);
    EXPECT_EQ(
        step(s36::fn::order_player_panel),
        (std::vector<std::string>{"player(1,4)", "attributes(1,4)", "byte5(1,4)", slide + ",168,50)",
                                  s("motion", {int32_t(s36::ram::order_panel_motion), 0}), s("run"), tail_copy, draw}));
    EXPECT_EQ(u8(panel), 2) << "the view byte";
    EXPECT_EQ(u32(panel + 0x08), player);
    EXPECT_EQ(u32(panel + 0x0C), player + 0x200);
    EXPECT_EQ(u32(panel + 0x10), player + 24);
    EXPECT_EQ(u16(panel + 0x02) & 2, 2);
    EXPECT_EQ(u8(panel + 0x14), 7);

    // Back on the edit item it slides out to x 320; the view stays.
    state(1);
    raise(0x8, 1);
    EXPECT_EQ(step(s36::fn::order_player_panel),
              (std::vector<std::string>{slide + ",320,50)", s("motion", {int32_t(s36::ram::order_panel_motion), 0}),
                                        s("run"), tail_copy, draw}));
    EXPECT_EQ(u8(panel), 2);
    // On the finish item and in the confirmation the panel shows nothing, every frame.
    for (uint8_t st : {0, 3}) {
        put_u8(panel, 2);
        state(st);
        raise(0, 1);
        EXPECT_EQ(step(s36::fn::order_player_panel), (std::vector<std::string>{s("run"), tail_copy, draw}));
        EXPECT_EQ(u8(panel), 0) << "state " << int(st);
    }
}

TEST_F(PlayerOrderSprites, RowsShowTheirOrderMarkAndNumber) {
    log_.add_with_args(shared::fn::set_value_badge_image, "number", 2);
    for (uint32_t row = 0; row < 11; row++) {
        put_u8(s36::ram::order_rank.addr + row, row % 3 == 0 ? 0xFF : static_cast<uint8_t>(row / 2));
    }
    for (int16_t row = 0; row < 11; row++) {
        number(row);
        const bool ranked = row % 3 != 0;
        EXPECT_EQ(script(s36::fn::order_mark), (std::vector<std::string>{s(ranked ? "show" : "hide")}));
        EXPECT_EQ(script(s36::fn::order_number), ranked
                                                     ? (std::vector<std::string>{s("show"), s("number", {row / 2 + 1})})
                                                     : (std::vector<std::string>{s("hide")}))
            << "row " << row;
        EXPECT_EQ(script(s36::fn::order_row_at_140), (std::vector<std::string>{s("at", {140, 40 + 12 * row})}));
    }
    support::FatalThrowScope fatal;
    number(11);
    EXPECT_FATAL(run(s36::fn::order_row_at_25, sprite, motion), 1, "order_row_at_25");
}

TEST_F(PlayerOrderSprites, CursorsAndItemsFollowTheState) {
    put_u8(s36::ram::order_cursor.addr, 3);
    for (uint8_t st = 0; st < 4; st++) {
        state(st);
        const std::vector<std::string> cursor = st == 2
                                                    ? std::vector<std::string>{s("show"), s("at", {25, 76}), s("run")}
                                                    : std::vector<std::string>{s("hide"), s("run")};
        EXPECT_EQ(step(s36::fn::order_list_cursor), cursor) << "state " << int(st);
        EXPECT_EQ(step(s36::fn::order_list_frame), (std::vector<std::string>{s(st == 3 ? "hide" : "show"), s("run")}));
    }
    // The confirmation's cursor: image 15 on "no", 14 on "yes".
    state(3);
    put_u8(s36::ram::order_confirm_no.addr, 1);
    EXPECT_EQ(step(s36::fn::order_confirmation_cursor), (std::vector<std::string>{s("show"), s("id", {15}), s("run")}));
    put_u8(s36::ram::order_confirm_no.addr, 0);
    EXPECT_EQ(step(s36::fn::order_confirmation_cursor), (std::vector<std::string>{s("show"), s("id", {14}), s("run")}));

    // The edit item: image 13 in the confirmation; else 12, hidden for side 1 while each side has
    // its own controller (configurations 0-3), shown with no controller in play (8).
    EXPECT_EQ(script(s36::fn::order_edit_item), (std::vector<std::string>{s("id", {13}), s("show")}));
    state(1);
    put_u8(side_byte, 1);
    put_u8(control_mode, 2);
    EXPECT_EQ(script(s36::fn::order_edit_item), (std::vector<std::string>{s("id", {12}), s("hide")}));
    put_u8(control_mode, 8);
    EXPECT_EQ(script(s36::fn::order_edit_item), (std::vector<std::string>{s("id", {12}), s("show")}));
    put_u8(side_byte, 0);
    put_u8(control_mode, 2);
    EXPECT_EQ(script(s36::fn::order_edit_item), (std::vector<std::string>{s("id", {12}), s("show")}));
}

} // namespace

// The grid-choice screen of scene group V through its group's loader: the start cell, the cursor's
// moves and wraps within a page, the page keys, the description's scroll by the data variant's
// limits, confirm with its bytes and call order, back, the stamp that marks a chosen cell done,
// and the screen's sprite routines; text and handler words that name nothing end the program.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "screen_test.hpp"
#include "support/call_log.hpp"
#include "support/fatal.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/expansion.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/frontend_records.hpp"
#include "us_common/match_setup.hpp"
#include "us_common/teams.hpp"
#include "us_common/addresses/screens.hpp"

namespace {

namespace fn = us_test::fn;
namespace s47 = us::screens::s47;
namespace s48 = us::screens::s48;
using support::RoutineStub;

// These names are guest addresses that the tests read and write directly. settings_copy is the
// byte confirm fills from settings5, so a 5 stored there must come out here.
constexpr uint32_t choice = us::frontend::ram::grid_choice.addr, choice_flag = us::frontend::ram::grid_round_void.addr,
                   settings_copy = us::frontend::ram::resume_time_mode.addr;
// A halfword with one bit per cell: cell 9 is bit 9, so marking it turns 0x0003 into 0x0203.
constexpr uint32_t done_marks = us::frontend::ram::grid_completed_mask.addr,
                   save_record = us::frontend::ram::grid_save_selector.addr,
                   single_side = us::ram::single_side_control.addr;
constexpr uint32_t restart_flag = us::frontend::ram::pak_save_pending.addr, settings0 = us::ram::settings_block,
                   settings5 = us::engine::ram::difficulty_setting.addr;
constexpr uint32_t layer_flags = us::frontend::shared::ram::screen_layer_flags.addr,
                   held_buttons = us::ram::input_repeat_records.addr;
// scroll is a halfword counted in pixels, while page, column and stamp are bytes. The highlighted
// cell is 8 * page + column, so page 1 with column 5 is cell 13.
constexpr uint32_t scroll = ::us::screens::s47::ram::grid_text_scroll.addr, page = ::us::screens::s47::ram::grid_page.addr, column = ::us::screens::s47::ram::grid_column.addr, stamp = ::us::screens::s47::ram::grid_stamp_counter.addr;
// In scroll_flags, bit n hides arrow n. Bit 0 is set when the text stands at its end, and a text
// that cannot move has both bits set, giving 3.
constexpr uint32_t speed = ::us::screens::s47::ram::grid_scroll_speed.addr, scroll_flags = ::us::screens::s47::ram::grid_scroll_flags.addr;
constexpr uint32_t shown0 = ::us::screens::s48::ram::shown_team_ids.addr, shown1 = 0x802D6EBD;
// The symbol is a routine of another section and serves here for its address alone. The sixteen
// records lie there back to back, so record 9 starts 3906 bytes in.
constexpr uint32_t records = ::us::screens::s31::fn::result_start_left.addr.vram, record_size = 434;
constexpr uint32_t team0 = us::ram::team_records.addr, team1 = 0x801A92B4;
// Sixteen pointers of four bytes fill 0x40 bytes, so the description table starts exactly where
// the title table ends. A seventeenth title would overwrite the first description pointer.
constexpr uint32_t title_table = 0x80390000, description_table = 0x80390040;
// Scratch blocks 0x100 apart for a sprite, its motion record and its task. The sprite finds its
// motion record through the pointer at +0x38, which a test has to store before it runs a routine
// that follows it.
constexpr uint32_t sprite = 0x80380200, motion = 0x80380300, task = 0x80380400;
constexpr uint16_t c_down = 0x0004;

// The place x of the four cells of a row and of their labels, and the limits (in rows) of the
// descriptions in the first data variant, the one the game's start leaves (the other variants'
// table scrolls nothing).
constexpr int16_t place_x[4] = {30, 100, 170, 240}, label_x[4] = {36, 106, 176, 246};
// One limit per cell, in rows of 14 pixels: cell 3 may scroll 3 * 14 = 42 pixels and cell 0 none.
// The scroll test depends on the values of cells 0 and 3.
constexpr uint8_t first_variant_limits[16] = {0, 2, 1, 3, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2};
// A data variant the data variant menu can choose, other than the first: it takes the other table.
constexpr uint32_t third_variant = 2u << 30;

// Record c: teams 10 + c and 50 + c; even cells show side 0 in the left half, odd ones in the
// right; emblem indexes 60 + c and 80 + c, badges c and c + 1.
// The cell's team ids are the record's +0x14 and +0x15, the ones the match is set up with (its
// bytes 0 and 1 hold something else); the models show them in the order of the halves.
uint8_t left_team(uint32_t c) { return static_cast<uint8_t>(c % 2 == 0 ? 60 + c : 80 + c); }
// The mirror of left_team. Cell 8 shows 68 on the left and 88 on the right, while cell 9 shows 89
// on the left and 69 on the right.
uint8_t right_team(uint32_t c) { return static_cast<uint8_t>(c % 2 == 0 ? 80 + c : 60 + c); }

// Up and down go to the other row at the same place; left and right step round the row of four.
int8_t reference_column(int8_t col, int direction) {
    // A column runs from 0 to 7 across both rows of a page, so column 5 is row 1, place 1.
    int row = col / 4, place = col % 4;
    if (direction <= 1) {
        // With two rows, up and down have the same effect, which is why directions 0 and 1 share
        // this branch.
        row = 1 - row;
    } else if (direction == 2) {
        // Adding 3 steps left without a negative remainder: place 0 becomes 3 and place 2 becomes
        // 1.
        place = (place + 3) % 4;
    } else {
        place = (place + 1) % 4;
    }
    // The row is untouched by a sideways step, so going right from column 7 gives row 1, place 0,
    // which is column 4 and not column 0 of the other row.
    return static_cast<int8_t>(row * 4 + place);
}

// Section bytes are laid down in guest order, high byte first, so 240 becomes 0x00, 0xF0. A host
// halfword copied as it stands would be swapped on a little-endian machine.
std::vector<uint8_t> big_endian(std::initializer_list<int16_t> values) {
    std::vector<uint8_t> out;
    for (int16_t v : values) {
        out.push_back(static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8));
        out.push_back(static_cast<uint8_t>(v));
    }
    return out;
}

// The fixture writes the section's tables first, loads the group next and fills the records last.
// Tests then set the stored choice and call enter_screen, or run single routines on the scratch
// sprite.
class GridChoiceScreen : public us_test::ScreenHarness {
protected:
    // The handler table is indexed by button, so the order of its fifteen words matters. The two
    // no-input routines fill the places of buttons that must do nothing, Z among them.
    GridChoiceScreen() {
        // A confirms, B goes back, the D-pad moves, L and R turn the page; the rest do nothing.
        put_handlers(s47::section, s47::ram::grid_handlers.addr,
                     {s47::fn::grid_choice_on_confirm, s47::fn::grid_choice_on_back, s47::fn::grid_choice_on_move_0,
                      s47::fn::grid_choice_on_move_1, s47::fn::grid_choice_on_move_2, s47::fn::grid_choice_on_move_3,
                      s47::fn::grid_choice_on_page_0, s47::fn::grid_choice_no_input_802c0744, s47::fn::grid_choice_on_page_1,
                      s47::fn::grid_choice_no_input_802c074c, s47::fn::grid_choice_no_input_802c0744,
                      s47::fn::grid_choice_no_input_802c074c, s47::fn::grid_choice_no_input_802c0744,
                      s47::fn::grid_choice_no_input_802c074c, s47::fn::grid_choice_no_input_802c0744});
        // Both limit tables must be present, because entry chooses one by the data variant. The
        // second is all zeros, so the two differ in content as well as address.
        put_section_bytes(s47::section, s47::ram::grid_limits,
                          std::vector<uint8_t>(std::begin(first_variant_limits), std::end(first_variant_limits)));
        put_section_bytes(s47::section, s47::ram::grid_limits_variant, std::vector<uint8_t>(16, 0));
        put_section_bytes(s47::section, s47::ram::grid_place_x.addr,
                          big_endian({place_x[0], place_x[1], place_x[2], place_x[3]}));
        put_section_bytes(s47::section, s47::ram::grid_label_x.addr,
                          big_endian({label_x[0], label_x[1], label_x[2], label_x[3]}));
        // Two colour triples, side 0's and then side 1's. All six values differ, so a routine that
        // took the wrong side or started one byte off would show in the logged colour.
        put_section_bytes(s47::section, s47::ram::grid_side_colours, {200, 10, 20, 30, 40, 250});
        // The cursor's colours: 1, 2, 3 on a cell already done and 4, 5, 6 on one that is not.
        put_section_bytes(s47::section, s47::ram::grid_done_colours, {1, 2, 3, 4, 5, 6});
        load_group_v();
        // Held by pointer because plain members are built before the constructor's body runs, and
        // this stub is to be placed after load_group_v.
        s48_files_ = std::make_unique<RoutineStub>(s48::fn::queue_file_lists_0_15);
        for (uint32_t c = 0; c < 16; c++) {
            // Every value written below depends on c, so a test that reads the wrong record sees a
            // wrong number instead of a chance match.
            const uint32_t at = records + record_size * c;
            put_u8(at + 0, static_cast<uint8_t>(10 + c));
            put_u8(at + 1, static_cast<uint8_t>(50 + c));
            put_u8(at + 0x14, static_cast<uint8_t>(60 + c));
            put_u8(at + 0x15, static_cast<uint8_t>(80 + c));
            // Side 0's badge, with side 1's in the next byte. The sprite tests expect sprite id 39
            // + badge: record 9 gives 48 and 49, and record 8 gives 47 for side 0.
            put_u8(at + 22, static_cast<uint8_t>(c));
            put_u8(at + 23, static_cast<uint8_t>(c + 1));
            // Only bit 0 of the half bytes counts.
            put_u8(at + 0x1F, static_cast<uint8_t>(0x10 | (c % 2)));
            // Side 0's half bit is at +0x1F and side 1's at +0x21, where 1 means the right half.
            // Record 9 holds 0x11 and 0x20, so side 0 stands on the right. The high bits are there
            // to catch a routine that forgets to mask.
            put_u8(at + 0x21, static_cast<uint8_t>(0x20 | (1 - c % 2)));
        }
        // While this flag is set no stamp starts. A cleared flag makes cell_stamp_frame mark the
        // chosen cell and hold up input, so the stamp test clears it on purpose.
        put_u8(choice_flag, 1);
    }
    // Page, column and speed are compared as signed bytes, so a step below zero would show as -1
    // and not as 255.
    int8_t s8(uint32_t a) const { return static_cast<int8_t>(u8(a)); }
    void enter_screen() { enter_until(s47::fn::grid_choice_entry, s47::fn::grid_choice_frame); }
    // Gives the first event's text up to its '@'. An event without one is returned whole, since
    // substr takes npos as the rest, and an empty list gives an empty string.
    std::string first_event() const { return events.empty() ? "" : events.front().substr(0, events.front().find('@')); }

    us_test::ScreenRoadStubs road_;
    RoutineStub patches_{us::frontend::fn::apply_release_patches};
    // This stub, s48_files_ and common_files_ keep the file-list routines from running and count
    // their calls, which the start-cell test compares with its number of entries.
    RoutineStub kernel_files_{fn::queue_frame_entry_1be490};
    RoutineStub common_files_{us::frontend::shared::fn::queue_screen_files};
    std::unique_ptr<RoutineStub> s48_files_;
};

// A stored cell from 0 to 15 splits into page = cell / 8 and column = cell % 8, so 13 gives 1 and
// 5. Values from 16 up, here 16 and 255, fall back to cell 0.
TEST_F(GridChoiceScreen, StartCellGivesPageColumnAndTheTeamsOfItsRecord) {
    struct Start {
        uint8_t stored;
        int8_t page, column;
        uint32_t cell;
    } starts[] = {{0, 0, 0, 0}, {7, 0, 7, 7}, {8, 1, 0, 8}, {13, 1, 5, 13}, {16, 0, 0, 0}, {255, 0, 0, 0}};
    for (const Start& s : starts) {
        SCOPED_TRACE(int(s.stored));
        put_u8(choice, s.stored);
        // The mode, layer flags, scroll and stamp get values that differ from those expected
        // afterwards, so the checks pass only if entry itself writes them on each pass.
        put_u8(us_test::ram::match_mode.addr, 1);
        put_u8(layer_flags, 0);
        put_u16(scroll, 30);
        put_u8(stamp, 5);
        enter_screen();
        EXPECT_EQ(s8(page), s.page);
        EXPECT_EQ(s8(column), s.column);
        EXPECT_EQ(u8(shown0), left_team(s.cell));
        EXPECT_EQ(u8(shown1), right_team(s.cell));
        EXPECT_EQ(u8(us_test::ram::match_mode.addr), 3);
        EXPECT_EQ(u8(layer_flags), 3);
        EXPECT_EQ(u16(scroll), 0);
        EXPECT_EQ(u8(stamp), 0);
    }
    // Each entry queued its three file lists once.
    EXPECT_EQ(kernel_files_.call_count(), std::size(starts));
    // Equal counts mean one call for each entry. A list queued twice in one pass, or skipped,
    // would change the total.
    EXPECT_EQ(s48_files_->call_count(), std::size(starts));
    EXPECT_EQ(common_files_.call_count(), std::size(starts));
    // The three clip windows: the two rows of cells and the description band.
    const uint16_t windows[3][4] = {{0, 55, 320, 87}, {0, 99, 320, 131}, {0, 161, 320, 218}};
    // Windows are 16 bytes apart and start with four halfwords. The first two begin at y 55 and
    // 99, the same heights at which the sprite tests find the two rows of cells.
    for (uint32_t w = 0; w < 3; w++)
        for (uint32_t k = 0; k < 4; k++)
            EXPECT_EQ(u16(us::expansion::ram::clip_windows + 16 * w + 2 * k), windows[w][k]) << w << " " << k;
    // The data variant picks the limit table: the first variant's as the game starts, the other
    // table in any other variant.
    EXPECT_EQ(u32(s48::ram::scroll_limits_at.addr), s47::ram::grid_limits);
    // The variant is read from the top two bits of this word, where 2 << 30 stands for value 2.
    // The pointer is chosen on entry, so the screen has to be entered again before the change
    // shows.
    put_u32(us::game_state_addr + 0x10, third_variant);
    enter_screen();
    EXPECT_EQ(u32(s48::ram::scroll_limits_at.addr), s47::ram::grid_limits_variant);
    // The scroller reaches the position through this pointer, so it must hold the address of the
    // scroll halfword, not its value.
    EXPECT_EQ(u32(s48::ram::scroll_position_at.addr), scroll);
}

// Two pages, eight columns and four directions make 64 presses, each compared with
// reference_column, which works out the target independently of the screen's code.
TEST_F(GridChoiceScreen, EveryCellAndDirectionMovesWithinItsPageAndPageKeysTurnIt) {
    put_u8(choice, 0);
    enter_screen();
    // Attached after entry, so the list holds just the sounds requested by the presses that
    // follow.
    support::SoundRequestLog sounds(fn::request_sound);
    // The order must match reference_column's directions: 0 up, 1 down, 2 left, 3 right.
    const uint16_t pads[4] = {us_test::pad_up, us_test::pad_down, us_test::pad_left, us_test::pad_right};
    for (int8_t p = 0; p < 2; p++)
        for (int8_t col = 0; col < 8; col++)
            for (int d = 0; d < 4; d++) {
                SCOPED_TRACE(testing::Message() << "page " << int(p) << " column " << int(col) << " direction " << d);
                // Page and column are written directly, so each press starts from a known cell and
                // a failure in one case does not carry over into the next.
                put_u8(page, static_cast<uint8_t>(p));
                put_u8(column, static_cast<uint8_t>(col));
                // Two rows down, so that the zero expected after the press proves the move put the
                // new cell's text back at its top.
                put_u16(scroll, 28);
                const size_t before = sounds.ids().size();
                press(pads[d]);
                const int8_t to = reference_column(col, d);
                EXPECT_EQ(s8(column), to);
                EXPECT_EQ(s8(page), p);
                EXPECT_EQ(u16(scroll), 0);
                EXPECT_EQ(u8(shown0), left_team(static_cast<uint32_t>(8 * p + to)));
                EXPECT_EQ(u8(shown1), right_team(static_cast<uint32_t>(8 * p + to)));
                // Stops the test here if no sound came, because back() on an empty list is
                // undefined.
                ASSERT_EQ(sounds.ids().size(), before + 1);
                EXPECT_EQ(sounds.ids().back(), 257u);
            }
    // A direction past the four keeps the column but still sounds and resets the text.
    put_u8(page, 0);
    put_u8(column, 6);
    put_u16(scroll, 14);
    // The D-pad handlers supply directions 0 to 3, so this value is passed to the routine
    // directly.
    run(s47::fn::move_grid_choice_cursor, 4);
    EXPECT_EQ(s8(column), 6);
    EXPECT_EQ(u16(scroll), 0);
    EXPECT_EQ(sounds.ids().back(), 257u);
    // Page keys: only towards the other page, with sound 258; the column stays.
    struct Turn {
        uint16_t pad;
        int8_t from, to;
        std::vector<uint32_t> heard;
    } turns[] = {
        {us_test::pad_l, 0, 0, {}}, {us_test::pad_r, 0, 1, {258}}, {us_test::pad_r, 1, 1, {}},
        {us_test::pad_l, 1, 0, {258}}, {us_test::pad_z, 1, 1, {}},
    };
    for (const Turn& t : turns) {
        SCOPED_TRACE(testing::Message() << std::hex << t.pad << std::dec << " from " << int(t.from));
        put_u8(page, static_cast<uint8_t>(t.from));
        put_u8(column, 3);
        put_u16(scroll, 14);
        // No record has team 0, so a zero left here shows that the models were not updated when
        // the page did not turn.
        put_u8(shown0, 0);
        const size_t before = sounds.ids().size();
        press(t.pad);
        EXPECT_EQ(s8(page), t.to);
        EXPECT_EQ(s8(column), 3);
        const std::vector<uint32_t> ids = sounds.ids();
        // Compares just the sounds added by this press. An empty slice is right when the key
        // points past the last page or does nothing.
        EXPECT_EQ(std::vector<uint32_t>(ids.begin() + static_cast<long>(before), ids.end()), t.heard);
        const bool turned = !t.heard.empty();
        EXPECT_EQ(u16(scroll), turned ? 0 : 14);
        // Turning to page 1 highlights cell 8 + 3 = 11, whose left team is 91. Turning back gives
        // cell 3 and team 83.
        EXPECT_EQ(u8(shown0), turned ? left_team(static_cast<uint32_t>(8 * t.to + 3)) : 0);
    }
}

TEST_F(GridChoiceScreen, DescriptionScrollsByItsCellsLimitWhileCDownIsHeld) {
    put_u8(choice, 3); // limit 3 rows of 14 pixels
    enter_screen();
    // Runs n frames one at a time with the given buttons held and returns the position after each.
    // It releases them at the end, so that the presses between two calls run with nothing held.
    const auto positions = [this](int n, uint16_t held) {
        std::vector<int16_t> out;
        put_u16(held_buttons, held);
        for (int i = 0; i < n; i++) {
            frames(1);
            out.push_back(static_cast<int16_t>(u16(scroll)));
        }
        put_u16(held_buttons, 0);
        return out;
    };
    // The text moves 6 pixels a frame until it reaches 3 * 14 = 42 on the seventh frame. The
    // eighth shows that it stays there.
    EXPECT_EQ(positions(8, c_down), (std::vector<int16_t>{6, 12, 18, 24, 30, 36, 42, 42}));
    EXPECT_EQ(u8(scroll_flags) & 1, 1) << "at the end";
    // At the end the speed is still 6 because the button is held. It is the clamp on the position
    // that stops the text.
    EXPECT_EQ(s8(speed), 6);
    // Released between rows, the text glides on to the next whole row.
    press(us_test::pad_left); // cell 2, limit 1
    press(us_test::pad_right); // cell 3 again, text at the top
    EXPECT_EQ(positions(3, c_down), (std::vector<int16_t>{6, 12, 18}));
    // Released at 18, between the rows at 14 and 28, the text goes on to 24. A full step would
    // reach 30, so it is cut to 28, and there the speed drops to 0.
    EXPECT_EQ(positions(3, 0), (std::vector<int16_t>{24, 28, 28}));
    EXPECT_EQ(s8(speed), 0);
    // A cell whose limit is 0 never scrolls, and both arrows hide.
    put_u8(column, 0);
    // The column was changed without a key press, so the text still stands at 28 from cell 3. The
    // first frame must bring it within the new limit of 0 rows, and holding the button must not
    // move it.
    EXPECT_EQ(positions(2, c_down), (std::vector<int16_t>{0, 0}));
    EXPECT_EQ(u8(scroll_flags), 3);
}

// Confirm works in two stages: it stores its bytes, then calls the set-up, the team routines and
// the save in that order. The stubs record the bytes as they stand at the moment of a call, which
// final values alone could not show.
TEST_F(GridChoiceScreen, ConfirmStoresTheCellSetsBothTeamsUpInOrderAndSaves) {
    support::CallLog log;
    log.add_with_args(us::frontend::shared::fn::setup_preset_match, "apply_grid_record", 1, 0, [this, &log](recomp_context*) {
        // Taken inside the set-up call, so it proves what confirm has stored by then. The expected
        // "0 1 9 1 5 0" has everything in place except the restart flag, the last number.
        log.note("bytes " + std::to_string(u8(settings0)) + " " + std::to_string(u8(single_side)) + " " +
                 std::to_string(u8(choice)) + " " + std::to_string(u8(choice_flag)) + " " +
                 std::to_string(u8(settings_copy)) + " " + std::to_string(u8(restart_flag)));
        // The set-up puts the record's teams into both team records.
        put_u8(team0, u8(records + record_size * 9 + 0x14));
        // The stub replaces the real set-up, so it has to supply the teams itself. Record 9 gives
        // 69 and 89, the two ids expected in the b51 and b58 calls.
        put_u8(team1, u8(records + record_size * 9 + 0x15));
    });
    log.add(us::frontend::shared::fn::finish_preset_lineups, "prepare_grid_match_teams");
    log.add(fn::decide_parameter_set_flag, "decide_flag");
    log.add_with_args(us::frontend::shared::fn::set_team_bytes_b51, "b51", 2);
    log.add_with_args(us::frontend::shared::fn::set_team_bytes_b5b, "b58", 2);
    // Notes the restart flag again at the save. It was 0 during the set-up and must be 1 here, so
    // it is raised between the two calls.
    log.add_with_args(fn::store_save_record40, "store_save_record40", 1, 0,
                      [this, &log](recomp_context*) { log.note("restart " + std::to_string(u8(restart_flag))); });
    put_u8(choice, 9);
    // This byte is the argument expected in store_save_record40(1).
    put_u8(save_record, 1);
    enter_screen();
    // Written after entry and different from what confirm must leave: settings0 goes from 7 to 0,
    // the side byte from 0 to 1, and the 5 is copied to settings_copy.
    put_u8(settings0, 7);
    put_u8(settings5, 5);
    put_u8(single_side, 0);
    put_u8(choice_flag, 0);
    put_u8(restart_flag, 0);
    support::SoundRequestLog sounds(fn::request_sound);
    // Back leaves with exit 0, silently, and stores nothing.
    events.clear();
    press(us_test::pad_b);
    frames(2);
    EXPECT_EQ(first_event(), "exit 0");
    EXPECT_TRUE(sounds.ids().empty());
    // take() also empties the log, so the confirm below is compared with its own calls alone.
    EXPECT_TRUE(log.take().empty());
    EXPECT_EQ(u8(settings0), 7);
    EXPECT_EQ(u8(choice_flag), 0);

    // Back has left the screen, so confirm needs a fresh entry, again on cell 9.
    put_u8(choice, 9);
    enter_screen();
    events.clear();
    press(us_test::pad_a);
    frames(2);
    EXPECT_EQ(first_event(), "exit 1");
    // The sound log has been running since before the back key, so a single 256 also confirms that
    // back added nothing.
    EXPECT_EQ(sounds.ids(), (std::vector<uint32_t>{256}));
    EXPECT_EQ(log.take(), (std::vector<std::string>{"apply_grid_record(9)", "bytes 0 1 9 1 5 0", "prepare_grid_match_teams",
                                                    "decide_flag", "b51(69,89)", "b58(69,89)", "store_save_record40(1)",
                                                    "restart 1"}));
    // The models showed the teams the match was set up with (cell 9's halves swap them).
    EXPECT_EQ(u8(shown0), u8(team1));
    // Cell 9 is odd, so its left half shows side 1, team 89, and its right half side 0, team 69.
    // That is the reverse of the order in the team records.
    EXPECT_EQ(u8(shown1), u8(team0));
    EXPECT_EQ(u8(choice), 9);
    EXPECT_EQ(u8(choice_flag), 1);
    EXPECT_EQ(u8(restart_flag), 1);
    EXPECT_EQ(u8(settings0), 0);
    EXPECT_EQ(u8(settings_copy), 5);
}

// The stamp is driven by cell_stamp_frame on the chosen cell's sprite, while the screen's own step
// checks for it and ignores input. Both therefore run in every frame of this test.
TEST_F(GridChoiceScreen, ReentryWithTheFlagClearedStampsTheChosenCellWhileInputWaits) {
    RoutineStub update(fn::update_sprite);
    // A second cell's sprite, with index 3. It runs beside the chosen cell 9 and must keep its
    // image.
    constexpr uint32_t other = 0x80380600, other_motion = 0x80380700;
    put_u32(sprite + 0x38, motion);
    put_u16(motion + 0x20, 9);
    put_u32(other + 0x38, other_motion);
    put_u16(other_motion + 0x20, 3);
    put_u32(sprite + 0x30, 0x11111111);
    put_u32(other + 0x30, 0x22222222);
    put_u8(choice, 9);
    // Cells 0 and 1 are already done. The stamp must add bit 9 to them, giving 0x0203, and not
    // replace them.
    put_u16(done_marks, 0x0003);
    enter_screen();
    // Cleared after entry and before the first cell step, which is the step that sees the zero,
    // marks the cell and sets the flag again.
    put_u8(choice_flag, 0);
    events.clear();
    // Each frame: the screen's step, then the cells' sprites. A and C-down are held throughout.
    std::vector<uint32_t> images;
    put_u16(held_buttons, c_down);
    for (int f = 0; f < 18; f++) {
        // Frame 0 presses nothing because the screen's step runs before the stamp has started, and
        // an A there would confirm the cell. From frame 1 on, A must be ignored.
        press(f == 0 ? 0 : us_test::pad_a);
        run(s47::fn::cell_stamp_frame, task, sprite);
        run(s47::fn::cell_stamp_frame, task, other);
        images.push_back(u32(sprite + 0x30));
        if (f == 0) {
            EXPECT_EQ(u16(done_marks), 0x0203);
            EXPECT_EQ(u8(choice_flag), 1);
            // Frame 0 still read the held C-down. With the speed put back to 0, any later frame
            // that read the button would raise it again, and the check after the loop would fail.
            put_u8(speed, 0);
        }
    }
    put_u16(held_buttons, 0);
    // resize fills just the new places, so the arguments are running totals: the old image in
    // frame 0, then 4, 6 and 6 frames of the three stamp images, and the final one in frame 17.
    // That last image is the one place_cell_mark gives a done cell.
    std::vector<uint32_t> expected(1, 0x11111111);
    expected.resize(5, 0x802C19D4);
    expected.resize(11, 0x802C19F8);
    expected.resize(17, 0x802C1A10);
    expected.push_back(0x802C1A34);
    EXPECT_EQ(images, expected);
    EXPECT_EQ(u8(stamp), 0);
    EXPECT_TRUE(events.empty()) << "no input during the stamp: " << first_event();
    // Cell 9 is page 1, column 1, and an unchanged column shows that the cursor stood still.
    EXPECT_EQ(s8(column), 1);
    EXPECT_EQ(s8(speed), 0) << "the speed keeps its value while the stamp plays";
    EXPECT_EQ(u32(other + 0x30), 0x22222222u);
    // Two sprites over 18 frames make 36 updates, so the unchosen cell is updated too, although
    // its image stays.
    EXPECT_EQ(update.call_count(), 36u);
    // The stamp does not start again; input is read again.
    run(s47::fn::cell_stamp_frame, task, sprite);
    EXPECT_EQ(u8(stamp), 0);
    press(us_test::pad_right);
    EXPECT_EQ(s8(column), 2);
}

// The sprite routines, on one sprite and its motion record, with their neighbours logged.
class GridChoiceScreenSprites : public GridChoiceScreen {
protected:
    // With the neighbours replaced by logging stubs, a routine's effect is its list of calls plus
    // what it writes into the sprite. The colour pulse step returns 77, a value the cursor test
    // looks for in the sprite.
    GridChoiceScreenSprites() {
        put_u32(sprite + 0x38, motion);
        log_.add_with_args(fn::set_fe_sprite_position, "pos", 3);
        log_.add_with_args(us::engine::fn::set_sprite_rgb, "rgb", 4);
        log_.add_with_args(us::engine::fn::set_sprite_by_id, "id", 2);
        log_.add_with_args(fn::set_sprite_palette, "palette", 3);
        log_.add_with_args(fn::update_sprite, "update", 2);
        log_.add_with_args(s48::fn::init_colour_pulse, "pulse", 4);
        log_.add_with_args(s48::fn::step_colour_pulse, "pulse step", 1, 77);
        log_.add_with_args(fn::set_next_step, "next", 1);
        put_u16(done_marks, 0x2004); // cells 2 and 13
    }
    void index(uint16_t m) { put_u16(motion + 0x20, m); }
    // Builds a log line whose first argument is the sprite. The log prints arguments as signed
    // 32-bit numbers, so the address goes through int32_t and comes out negative.
    static std::string s(const char* name, std::initializer_list<int32_t> args) {
        std::string out = std::string(name) + "(" + std::to_string(int32_t(sprite));
        for (int32_t a : args) {
            out += "," + std::to_string(a);
        }
        return out + ")";
    }
    static std::string updated() { return s("update", {int32_t(motion)}); }
    void current(int8_t p, int8_t col) {
        put_u8(page, static_cast<uint8_t>(p));
        put_u8(column, static_cast<uint8_t>(col));
    }

    struct Case {
        const us::routine_id* routine;
        bool step; // a task step (a1 = sprite) rather than a script routine
        uint16_t index;
        std::vector<std::string> calls;
        // A value of -1 means the routine must leave that field alone. The type is 64 bits wide
        // because an image address such as 0x802C1A34 would turn negative in 32 bits and look like
        // "unchanged".
        int64_t image = -1, visible = -1;
    };
    void check(const std::vector<Case>& cases) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.routine->name << " index " << c.index);
            index(c.index);
            // Marker values for the image and the visible byte. Visibility is expected as 0 or 1,
            // so a 9 that survives means the routine did not touch it.
            put_u32(sprite + 0x30, 0xABCDABCD);
            put_u8(sprite + 4, 9);
            log_.take();
            if (c.step) {
                // Steps are called with the task and the sprite, while script routines get the
                // sprite and its motion record and must also return 0.
                run(*c.routine, task, sprite);
            } else {
                EXPECT_EQ(run(*c.routine, sprite, motion), 0u);
            }
            EXPECT_EQ(log_.take(), c.calls);
            EXPECT_EQ(u32(sprite + 0x30), c.image < 0 ? 0xABCDABCDu : uint32_t(c.image));
            EXPECT_EQ(u8(sprite + 4), c.visible < 0 ? 9 : c.visible);
        }
    }

    support::CallLog log_;
};

TEST_F(GridChoiceScreenSprites, CellsPagesAndDoneMarks) {
    // Page 1 is shown, so the container belongs at -320 and show_on_page_0 must hide its sprite.
    // Cell positions do not depend on this: they are relative to the container.
    current(1, 2);
    put_u8(scroll_flags, 1);
    // Cell 13 is page 1, row 1, place 1, so x is 100 + 320 = 420 and y is 99. Its label is 6
    // further right and 19 lower, at 426, 118. Cells 2 and 13 are the done ones; the others take
    // the plain image or colour.
    check({
        {&s47::fn::place_at_page_offset, false, 1, {s("pos", {320, 0})}},
        {&s47::fn::place_page_container, false, 0, {s("pos", {-320, 0})}},
        {&s47::fn::place_grid_cell_sprite, false, 0, {s("pos", {30, 55})}},
        {&s47::fn::place_grid_cell_sprite_b, false, 6, {s("pos", {170, 99})}},
        {&s47::fn::place_grid_cell_sprite_c, false, 13, {s("pos", {420, 99})}},
        {&s47::fn::place_grid_cell_label, false, 13, {s("pos", {426, 118})}},
        {&s47::fn::place_grid_cell_label, false, 2, {s("pos", {176, 74})}},
        {&s47::fn::place_cell_mark, false, 2, {s("pos", {170, 55})}, 0x802C1A34},
        {&s47::fn::place_cell_mark, false, 3, {s("pos", {240, 55})}, 0x802C19D4},
        {&s47::fn::cell_done_colour, true, 13, {s("rgb", {0, 0, 100}), updated()}, 0x802C1C98},
        {&s47::fn::cell_done_colour, true, 12, {s("rgb", {0, 0, 0}), updated()}, 0x802C1278},
        {&s47::fn::cell_done_tint, true, 2, {s("rgb", {0, 164, 164}), updated()}},
        {&s47::fn::cell_done_tint, true, 5, {s("rgb", {0, 0, 164}), updated()}},
        {&s47::fn::show_if_cell_done, true, 13, {updated()}, -1, 1},
        {&s47::fn::show_if_cell_done, true, 1, {updated()}, -1, 0},
        {&s47::fn::show_on_page_0, true, 0, {updated()}, -1, 0},
        {&s47::fn::show_on_page_1, true, 0, {updated()}, -1, 1},
        {&s47::fn::show_scroll_arrow, false, 0, {}, -1, 0},
        {&s47::fn::show_scroll_arrow, false, 1, {}, -1, 1},
        {&s47::fn::set_grid_image_a, false, 1, {}, 0x802C156C},
        {&s47::fn::set_grid_image_a, false, 0, {}, 0x802C144C},
        {&s47::fn::set_grid_image_b, false, 2, {}, 0x802C2274},
        {&s47::fn::set_grid_image_b, false, 0, {}, 0x802C2154},
        {&s47::fn::set_grid_image_c, false, 1, {}, 0x802C18D8},
        {&s47::fn::set_grid_image_c, false, 0, {}, 0x802C17C4},
        {&s47::fn::set_grid_image_d, false, 1, {}, 0x802C1824},
        {&s47::fn::set_grid_image_d, false, 0, {}, 0x802C1764},
        {&s47::fn::set_grid_image_e, false, 1, {}, 0x802C1A70},
        {&s47::fn::set_grid_image_e, false, 0, {}, 0x802C1A7C},
    });
    // The container slides 36 pixels a frame to the page shown and stops there.
    for (const auto& [shown, from] : std::vector<std::pair<int8_t, int16_t>>{{1, 0}, {0, -320}}) {
        current(shown, 0);
        put_u16(sprite + 0x20, static_cast<uint16_t>(from));
        std::vector<int16_t> xs;
        for (int f = 0; f < 10; f++) {
            EXPECT_EQ(run(s47::fn::slide_page_container, sprite, motion), 0u);
            xs.push_back(static_cast<int16_t>(u16(sprite + 0x20)));
        }
        // Eight full steps reach -288, and the ninth is cut to 32 pixels so that it lands on -320.
        // The tenth shows that the container stays there.
        const std::vector<int16_t> left{-36, -72, -108, -144, -180, -216, -252, -288, -320, -320};
        // The way back starts at -320. From -32 a full step would give 4, so it is held at 0.
        const std::vector<int16_t> right{-284, -248, -212, -176, -140, -104, -68, -32, 0, 0};
        EXPECT_EQ(xs, shown == 1 ? left : right);
    }
}

TEST_F(GridChoiceScreenSprites, SidesOfTheHighlightedCellFollowItsHalfBits) {
    // Cell 9 shows side 0 in the right half, cell 8 in the left.
    current(1, 1);
    // The routine returns the half of the given side, with 1 for right. It takes its record from
    // the current page and column, so current() has to come first.
    EXPECT_EQ(run(s47::fn::grid_record_side_bit, 0), 1u);
    EXPECT_EQ(run(s47::fn::grid_record_side_bit, 1), 0u);
    // Images, labels and badges are placed by the half a side stands in: for cell 9, side 0 goes
    // right, with its label at x 279. Colours and palettes follow the side itself. The model
    // anchors ignore the half bits, since the shown-team bytes are already in left and right
    // order.
    check({
        {&s47::fn::set_side_image, false, 0, {}, 0x802C0E64},
        {&s47::fn::set_side_image, false, 1, {}, 0x802C0E58},
        {&s47::fn::colour_by_side, false, 1, {s("rgb", {30, 40, 250})}},
        {&s47::fn::colour_side_sprite, false, 0, {s("rgb", {200, 10, 20})}, 0x802C0E64},
        {&s47::fn::set_grid_team_emblem_image, false, 1, {s("id", {19})}, 0x802C0E58},
        {&s47::fn::place_side_label, false, 0, {s("id", {36}), s("pos", {279, 141})}},
        {&s47::fn::place_side_label, false, 1, {s("id", {37}), s("pos", {27, 141})}},
        {&s47::fn::colour_side_label, false, 0, {s("palette", {9, 85}), s("id", {36}), s("pos", {279, 141})}},
        {&s47::fn::colour_side_label, false, 1, {s("palette", {9, 84}), s("id", {37}), s("pos", {27, 141})}},
        {&s47::fn::place_side_label_step, true, 1, {s("id", {37}), s("pos", {27, 141})}},
        {&s47::fn::place_side_team_badge, false, 0, {s("id", {48}), s("pos", {167, 142})}},
        {&s47::fn::place_side_team_badge, false, 1, {s("id", {49}), s("pos", {145, 142})}},
        {&s47::fn::place_team_badge_step, true, 0, {s("id", {48}), s("pos", {167, 142})}},
        {&s47::fn::place_team_model_anchor, false, 0, {s("pos", {113, 141})}},
        {&s47::fn::place_team_model_anchor, false, 1, {s("pos", {186, 141})}},
    });
    EXPECT_EQ(u16(s47::ram::grid_image_index.addr), 89) << "side 1's emblem index of record 9";
    // Cell 8 has its half bits the other way round, so the same routines must now put side 0 on
    // the left and side 1 on the right.
    current(1, 0);
    check({
        {&s47::fn::set_side_image, false, 0, {}, 0x802C0E58},
        {&s47::fn::place_side_label, false, 1, {s("id", {38}), s("pos", {279, 141})}},
        {&s47::fn::place_side_team_badge, false, 0, {s("id", {47}), s("pos", {145, 142})}},
    });
}

TEST_F(GridChoiceScreenSprites, CursorPulsesAndTextsShowTheHighlightedCell) {
    run(s47::fn::grid_choice_cursor_start, task, sprite);
    // The start step sets up the pulse inside the task, at +0x28, and hands over to the frame
    // step. The frame step must pass that same address.
    EXPECT_EQ(log_.take(), (std::vector<std::string>{
                               "pulse(" + std::to_string(int32_t(task + 0x28)) + ",128,255,16)",
                               "next(" + std::to_string(int32_t(s47::fn::grid_choice_cursor_frame.addr.vram)) + ")"}));
    // Colour: the first triple on a done cell, the second otherwise; the cursor stands on the cell.
    struct Cursor {
        int8_t column;
        int32_t red, green, blue, x;
    } cursors[] = {{5, 1, 2, 3, 420}, {4, 4, 5, 6, 350}};
    // Cell 13 is done and takes the first triple at x 100 + 320 = 420. Cell 12 is not, so it takes
    // the second, at 30 + 320 = 350.
    for (const Cursor& c : cursors) {
        current(1, c.column);
        // Cleared each time, so the 77 found afterwards comes from this frame's pulse step.
        put_u8(sprite + 0x11, 0);
        run(s47::fn::grid_choice_cursor_frame, task, sprite);
        EXPECT_EQ(u8(sprite + 0x11), 77);
        EXPECT_EQ(log_.take(), (std::vector<std::string>{"pulse step(" + std::to_string(int32_t(task + 0x28)) + ")",
                                                         s("rgb", {c.red, c.green, c.blue}), s("pos", {c.x, 99}),
                                                         updated()}));
    }
    // The title and description of cell 13, moved up by the scroll position.
    RoutineStub element(fn::init_element_with_image_ext), byte12(fn::set_element_byte12), flag400(fn::set_element_flag_400);
    put_u32(s47::ram::grid_title_texts.addr, title_table);
    put_u32(s47::ram::grid_description_texts.addr, description_table);
    // Each cell's text address is 0x10 after the previous one, so cell 13 must give 0x803910D0 and
    // 0x803920D0.
    for (uint32_t c = 0; c < 16; c++) {
        put_u32(title_table + 4 * c, 0x80391000 + 0x10 * c);
        put_u32(description_table + 4 * c, 0x80392000 + 0x10 * c);
    }
    current(1, 5);
    put_u16(scroll, 10);
    EXPECT_EQ(run(s47::fn::init_grid_text_elements, sprite, motion), 0u);
    const uint32_t title = us::game_state_addr + 0x29CC4, description = us::game_state_addr + 0x29CEC;
    using Element = std::tuple<uint32_t, int32_t, int32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t>;
    const auto element_call = [&element](size_t i) {
        return element.calls()[i].args<uint32_t, int32_t, int32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t>();
    };
    // Stops before element_call reads an entry that was never recorded.
    ASSERT_EQ(element.call_count(), 2u);
    // With a scroll of 10 the title stands at y 153 and the description at 167. Unscrolled they
    // would be at 163 and 177, one 14-pixel row apart.
    EXPECT_EQ(element_call(0), (Element{title, 38, 153, 11, 0x803910D0, 0xFFFFFFFF, 0, 2}));
    EXPECT_EQ(element_call(1), (Element{description, 38, 167, 11, 0x803920D0, 0xFFFFFFFF, 0, 2}));
    ASSERT_EQ(byte12.call_count(), 1u);
    EXPECT_EQ(byte12.calls()[0].arg(0), title);
    EXPECT_EQ(byte12.calls()[0].arg(1), 3u);
    EXPECT_EQ(run(s47::fn::clip_grid_text_elements, sprite, motion), 0u);
    ASSERT_EQ(flag400.call_count(), 2u);
    EXPECT_EQ(flag400.calls()[0].arg(0), title);
    EXPECT_EQ(flag400.calls()[1].arg(0), description);
    // The 2 is the same number that the description band has among the clip windows of the
    // start-cell test.
    EXPECT_EQ(flag400.calls()[1].arg(1), 2u);
}

TEST_F(GridChoiceScreen, TextAndHandlerWordsThatNameNothingEndTheProgram) {
    // While this object lives, a fatal end can be checked with EXPECT_FATAL instead of stopping
    // the whole test run.
    support::FatalThrowScope fatal;
    put_u32(s47::ram::grid_title_texts.addr, 0);
    // The description pointer is valid, so the failure can come from the title's alone.
    put_u32(s47::ram::grid_description_texts.addr, description_table);
    EXPECT_FATAL(run(s47::fn::init_grid_text_elements, sprite, motion), 1, "init_grid_text_elements");
    // The loaded handler table's word for A names no routine.
    put_u32(s47::ram::grid_handlers.addr, 0x80000000);
    // The pad word is written directly and the frame step run by hand, so the lookup of the bad
    // handler happens inside EXPECT_FATAL.
    put_u16(menu_pad, us_test::pad_a);
    EXPECT_FATAL(run(s47::fn::grid_choice_frame, task, 0u), 1, "Failed to find function at 0x80000000");
}

} // namespace

// Enter steps in strict mode: each calls only its declared neighbours, in order, with the extras
// before or after the styles as its row says, and hands its screen the row's exit table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "navigation_test.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/gfx2d.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;

using names = std::vector<std::string>;

// Runs single enter steps against tables of cases and compares what each leaves behind: the calls
// it made, the transition styles it asked for, the exit table and screen entry it stored, and the
// bytes it set. The fixture's enter() does the strict run, returning the call order and leaving
// the style arguments in a member for the first test to read. The other two tests stub the next
// screen themselves and look at memory before and after the step.
class EnterSteps : public us_test::NavigationTest {
protected:
    // Only the step, call_with_task_object and the logged neighbours stay live.
    names enter(uint32_t step, uint32_t entry, std::initializer_list<std::pair<recomp::fn_addr, const char*>> neighbours) {
        // select_exit_table_by_mode also stays live, so a step that picks its table by mode can
        // still store one under the strict setting.
        only_live({recomp::fn_addr{step}, fn::call_with_task_object, fn::select_exit_table_by_mode});
        support::CallLog log;
        // The two style setters must be added first: the loop below reads them back as stubs 0 and
        // 1. A routine added before them would shift the indexes and fill styles with the wrong
        // arguments.
        log.add(fn::set_transition_in_style, "in");
        log.add(fn::set_transition_out_style, "out");
        for (const auto& [address, name] : neighbours) {
            log.add(address, name);
        }
        // The screen's own entry is stubbed as well, so the run stops at the hand-over and the log
        // shows where in the order it came.
        log.add(recomp::fn_addr{entry}, "screen");
        run(recomp::fn_addr{step}, root_task, 0u);
        // The log is local to this call, so the style arguments are copied to the member before it
        // goes. Clearing first keeps a row that sets no styles from showing those of the row
        // before.
        styles.clear();
        for (size_t i = 0; i < 2; i++) {
            for (const auto& call : log.stub(i).calls()) {
                styles.push_back(call.arg(0));
            }
        }
        return log.log();
    }
    std::vector<uint32_t> styles; // in-styles, then out-styles
};

// Each row is compared in four ways: call order, style arguments, stored exit table and stored
// screen entry. A routine called too early, too late or twice changes the order list and fails the
// row.
TEST_F(EnterSteps, CallOnlyTheirNeighboursInOrder) {
    struct Case {
        uint32_t step, entry, table;
        std::initializer_list<std::pair<recomp::fn_addr, const char*>> neighbours;
        names order;
        std::vector<uint32_t> styles;
    };
    // One screen can be entered by several steps with different exits: 0x802C77C8 gets table
    // 0x803F0CF8 from step 0x803AC694 but 0x802A35F4 from 0x8029BBC0. Rows with empty styles, such
    // as 0x803ACA78, expect neither setter to be called, which differs from setting style 0.
    const Case cases[] = {
        {0x803AC088, 0x802A53B4, 0x803F0C48, {}, {"in", "out", "screen"}, {0, 0}},
        {0x803AC694, 0x802C77C8, 0x803F0CF8, {}, {"in", "out", "screen"}, {0, 2}},
        {0x803ACA78, 0x802BA8F0, 0x803F0D48, {}, {"screen"}, {}},
        {0x803AD154,
         0x80283774,
         0x803F0D58,
         {{fn::request_sound_1, "sound 1"}},
         {"sound 1", "in", "out", "screen"},
         {0, 0}},
        {0x803AF308,
         fn::choice_screen_enter.addr.vram,
         0x803F0F1C,
         {{fn::get_saved_things_mask, "saved data"}},
         {"in", "out", "saved data", "screen"},
         {0, 0}},
        {0x803AFF28,
         0x802ABD14,
         0x803F0FF0,
         {{fn::replay_saved_match_setup, "set-up"}},
         {"in", "out", "set-up", "screen"},
         {0, 0}},
        {0x803B2F94,
         0x802A9F78,
         0x803F1298,
         {{fn::queue_file_list_801be480, "file list"}, {fn::queue_frame_entry_1be488, "frame entry"}},
         {"file list", "frame entry", "in", "out", "screen"},
         {0, 0}},
        {0x803B30E8,
         0x802C7818,
         0x803F12C4,
         {{fn::entry_counters_empty, "record40"}},
         {"in", "out", "record40", "screen"},
         {0, 0}},
        {0x803B3240,
         0x802B980C,
         0x803F12E8,
         {{fn::reset_bytes_8013087a_and_80130881, "reset pairs"}},
         {"reset pairs", "in", "out", "screen"},
         {0, 0}},
        {0x8029BBC0,
         0x802C77C8,
         0x802A35F4,
         {{us::frontend::shared::fn::build_special_team_name_textures, "menu tables"}},
         {"in", "out", "menu tables", "screen"},
         {0, 0}},
        {0x8029C1C4,
         0x802B980C,
         0x802A3664,
         {{fn::reset_bytes_8013087a_and_80130881, "reset pairs"},
          {fn::prepare_team_lineups, "line-ups"},
          {fn::clear_mode8_side_bytes, "clear pairs"}},
         {"reset pairs", "line-ups", "in", "out", "clear pairs", "screen"},
         {0, 0}},
        {0x8029D0D0,
         0x802B9848,
         0x802A1DC0,
         {{fn::clear_mode8_side_bytes, "clear pairs"}},
         {"in", "out", "clear pairs", "screen"},
         {0, 0}},
        {fn::probe_saved_data_and_clear_nav_flag.addr.vram,
         fn::choice_screen_enter.addr.vram,
         0x802A35DC,
         {{fn::get_saved_things_mask, "saved data"}},
         {"saved data", "in", "out", "screen"},
         {0, 0}},
        {0x8029BF64, 0x802BAEF0, 0x802A3640, {}, {"screen"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.step);
        // enter() has to run before the next line, because it fills the styles compared there.
        EXPECT_EQ(enter(c.step, c.entry, c.neighbours), c.order);
        EXPECT_EQ(styles, c.styles);
        EXPECT_EQ(u32(ram::current_exit_table.addr), c.table);
        EXPECT_EQ(u32(ram::current_screen_entry.addr), c.entry);
    }
}

// Checks one memory value per row. A step that sets two values has two rows, as 0x803AD704 does
// for route_word_a and route_word_b, and runs once for each.
TEST_F(EnterSteps, ValuesTheRowsSet) {
    struct Case {
        uint32_t step, entry;
        uint32_t address;
        int width; // bytes
        uint32_t before, after;
    };
    // Before and after must differ in each row, or a step that writes nothing would pass. Step
    // 0x803B23A0, for example, starts with match_mode at 3 and has to leave 11.
    const Case cases[] = {
        {0x803AC848, 0x802A41C8, ram::route_word_c.addr, 4, 7, 0},
        {0x803AC8D8, 0x802AEE94, ram::route_word_c.addr, 4, 7, 0},
        {0x803AD704, 0x802A6E04, ram::route_word_a.addr, 4, 7, 0},
        {0x803AD704, 0x802A6E04, ram::route_word_b.addr, 4, 7, 0},
        {0x803ADEAC, 0x802BC668, ram::team_screen_entered.addr, 1, 0, 1},
        {0x803B23A0, 0x802BAE60, ram::match_mode.addr, 1, 3, 11},
        {0x803B2AC4, 0x802D2CD0, ram::edited_player_source.addr, 2, 9, 0},
        {0x803B2FDC, 0x802C0AE8, ram::edited_player_source.addr, 2, 9, 0},
        {0x803B3084, fn::choice_screen_enter.addr.vram, ram::grid_choice.addr, 1, 5, 0},
        {0x803AFF28, 0x802ABD14, ram::option_menu_after_saved_setup.addr, 1, 0, 1},
        {0x803B1C8C, 0x802CB364, ram::knockout_round_results_view.addr, 2, 0, 1},
        {0x8029BFEC, 0x802A673C, ram::mode_header_byte.addr, 1, 5, 2},
        {0x8029BF64, 0x802BAEF0, ram::mode_header_byte.addr, 1, 5, 1},
        {fn::probe_saved_data_and_clear_nav_flag.addr.vram, fn::choice_screen_enter.addr.vram, ram::nav_flag_a.addr, 2,
         1, 0},
        {0x8029BD9C, 0x802A41C8, ram::nav_flag_b.addr, 2, 1, 0},
    };
    // Widths are 1, 2 or otherwise 4 bytes. The result is widened to 32 bits so that one
    // comparison serves all rows.
    const auto read = [this](uint32_t a, int width) -> uint32_t {
        return width == 1 ? u8(a) : width == 2 ? u16(a) : u32(a);
    };
    const auto write = [this](uint32_t a, int width, uint32_t v) {
        width == 1 ? put_u8(a, static_cast<uint8_t>(v)) : width == 2 ? put_u16(a, static_cast<uint16_t>(v)) : put_u32(a, v);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.step << " " << c.address);
        write(c.address, c.width, c.before);
        // Built anew for each row, so the count of 1 below belongs to this run alone.
        support::RoutineStub screen(recomp::fn_addr{c.entry});
        // These three are replaced in every row, whether or not its step calls them, and their
        // calls are not counted here.
        support::RoutineStub neighbours[] = {support::RoutineStub(fn::replay_saved_match_setup),
                                             support::RoutineStub(us::frontend::shared::fn::build_special_team_name_textures),
                                             support::RoutineStub(fn::get_saved_things_mask)};
        run(recomp::fn_addr{c.step}, root_task, 0u);
        EXPECT_EQ(read(c.address, c.width), c.after);
        EXPECT_EQ(screen.call_count(), 1u);
    }
}

// Covers steps whose exit table depends on a value in memory. Step 0x803B3340 stores 0x803F130C
// when match_mode is 3 and 0x803F1318 when it is 4.
TEST_F(EnterSteps, ExitTablesPickedAtRunTime) {
    struct Case {
        uint32_t step, entry;
        uint32_t address; // what the pick reads
        int width;
        uint32_t value;
        uint32_t table;
        uint32_t kept; // where a by-mode row keeps it, or 0
    };
    const Case cases[] = {
        {0x803B3340, 0x802A754C, ram::match_mode.addr, 1, 3, 0x803F130C, 0x803F6B70},
        {0x803B3340, 0x802A754C, ram::match_mode.addr, 1, 4, 0x803F1318, 0x803F6B70},
        {0x803B344C, 0x802C8E6C, ram::match_mode.addr, 1, 3, 0x803F130C, 0x803F6B74},
        {0x803B3498, 0x802BB18C, ram::match_mode.addr, 1, 0, 0x803F1318, 0x803F6B78},
        {0x803B351C, 0x802C05B4, ram::match_mode.addr, 1, 3, 0x803F130C, 0x803F6B7C},
        {0x8029BD9C, 0x802A41C8, ram::nav_flag_a.addr, 2, 1, 0x802A3628, 0},
        {0x8029BD9C, 0x802A41C8, ram::nav_flag_a.addr, 2, 2, 0x802A3620, 0},
        {0x8029CBFC, 0x802A673C, ram::competition_skip_flag.addr, 1, 0, 0x802A36F4, 0},
        {0x8029CBFC, 0x802A673C, ram::competition_skip_flag.addr, 1, 0x80, 0x802A36FC, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.step << " " << c.value);
        // Only widths 1 and 2 are handled: a row with width 4 would be written as a halfword.
        c.width == 1 ? put_u8(c.address, static_cast<uint8_t>(c.value)) : put_u16(c.address, static_cast<uint16_t>(c.value));
        support::RoutineStub screen(recomp::fn_addr{c.entry});
        run(recomp::fn_addr{c.step}, root_task, 0u);
        EXPECT_EQ(u32(ram::current_exit_table.addr), c.table);
        // By-mode steps also store the picked table in a word of their own, 0x803F6B70 for step
        // 0x803B3340 and 0x803F6B74 for 0x803B344C. Both copies must agree.
        if (c.kept != 0) {
            EXPECT_EQ(u32(c.kept), c.table);
        }
    }
}

} // namespace

// The team choice screen of scene group T: confirm per match mode as a table (single picks leave
// at once, the entered-teams list and the competition records entry by entry), undo, page wrap,
// arrows, toggle and the frame step's input; the state reset at set-up; the match teams set up
// after the choice by squad path; the random pick with scripted draws and phase tables; and bad
// entries, records and pages.
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "fixture_test.hpp"
#include "screen_test.hpp"
#include "support/call_log.hpp"
#include "support/fatal.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/match_setup.hpp"
#include "us_common/teams.hpp"
#include "us_common/addresses/screens.hpp"

namespace {

namespace fn = us_test::fn;
namespace s44 = us::screens::s44;
using namespace us_test::fixture_records;

// The screen's record is a block of fields addressed by offset. flags and arrow_mode are 16-bit
// words, the others here are bytes, and cursors holds one byte for each of 12 pages, so page p
// keeps its cursor at rec + 0x06 + p. The confirmed byte lies outside the record, so a fill of the
// record does not reset it.
constexpr uint32_t rec = 0x802B5300;
constexpr uint32_t flags = rec + 0x02, arrow_mode = rec + 0x04, cursors = rec + 0x06, page = rec + 0x1C,
                   page_count = rec + 0x1E, list_index = rec + 0x1F, view = rec + 0x20, switch_active = rec + 0x21,
                   pak_ok = rec + 0x1C2, side_flag = rec + 0x1C3, entry = rec + 0x1C4, confirmed = 0x802B5A4F;
// kit_block and saved_flags each hold eight bytes, one per entry. The entered list is longer: 33
// bytes from header + 0x25, indexed by entry, where 255 marks a free place.
constexpr uint32_t kit_block = ::us::screens::s44::ram::entry_kit_block.addr, saved_flags = us::frontend::ram::saved_squad_flags.addr,
                   entered = header + 0x25, selector = header + 0x17;
constexpr uint32_t team_ids = ::us::frontend::shared::ram::team_id_list, match_mode = us::kernel::ram::match_mode.addr,
                   side0_team = us::ram::team_records.addr, side1_team = 0x801A92B4;
// The kept page, cursor and flag are how a choice survives leaving the screen: the set-up after a
// choice writes them, and the state reset reads the page and cursor back.
constexpr uint32_t input_lock = us::frontend::ram::input_lock_bytes, kept_page = 0x80130B4F,
                   kept_cursor = us::frontend::shared::ram::match_option_bytes,
                   kept_flag = us::frontend::ram::second_colour_bytes;
// Pressed buttons are found in two steps: side_ports gives the controller of a side, and that
// controller's word lies 28 bytes further on per controller. Side and controller numbers must not
// be mixed up.
constexpr uint32_t side_ports = us::ram::side_ports, pads = us::frontend::ram::pressed_buttons, pad_bytes = 28;
// The moves and frames tables hold one 16-bit value per phase of the random pick, phases 0 to 7.
// The extra items use the same five-byte spacing as the page tables.
constexpr uint32_t moves_table = ::us::screens::s44::ram::switch_phase_moves.addr, frames_table = ::us::screens::s44::ram::switch_phase_frames.addr, extra_items = ::us::screens::s44::ram::team_extra_items;
// Each table is a run of five-byte items whose first byte enables a position, so position k is
// read at table + 5 * k. The first two entries borrow routine symbols of another section purely
// for their addresses; no routine is called through them.
constexpr uint32_t page_tables[] = {::us::screens::s39::fn::set_title_image_2.addr.vram, ::us::screens::s39::fn::leg_suffix_cell.addr.vram, 0x802B3F5C, 0x802B3FA0, 0x802B3FE8,
                                    0x802B401C, 0x802B4044, 0x802B4078, 0x802B409C, 0x802B40D0};

// Base for tests that call the screen's routines one at a time. Leaving the screen and setting up
// the match teams are stubbed, so a confirm can be judged by the exit code it passes, the number
// of set-ups it asks for and the bytes it writes itself.
class TeamChoice : public us_test::GroupTTest {
protected:
    TeamChoice() {
        // The exit code is the low byte of the first argument, collected in call order so that a
        // second exit in one confirm would show up as an extra element.
        exit_.does([this](uint8_t*, recomp_context* c) { exits.push_back(static_cast<uint8_t>(c->r4)); });
        // The team under the cursor: list index 30 holds team 71.
        put_u8(list_index, 30);
        put_u8(team_ids + 30, 71);
        // Every place of the entered list starts free, so a team found there later was put there
        // by the test or by the routine.
        fill_rdram(entered, 255, 33);
    }
    // The two arguments are fixed guest addresses that no test reads back. They stay apart from
    // the roulette's task at 0x80390400, which is inspected field by field.
    void handler(const us::routine_id& id) { run(id, 0x80390000u, 0x80390100u); }
    // The log is created just before the call and lives only as long as this function, so sounds
    // of earlier calls cannot leak into the result.
    std::vector<uint32_t> heard(const us::routine_id& id) {
        support::SoundRequestLog sounds(fn::request_sound);
        handler(id);
        return sounds.ids();
    }

    support::RoutineStub exit_{fn::begin_screen_exit};
    support::RoutineStub teams_{s44::fn::set_up_teams_for_screen};
    std::vector<uint8_t> exits;
};

TEST_F(TeamChoice, ConfirmByMatchMode) {
    // One confirm with its starting state and everything it may change. Fields that a path must
    // leave alone are listed too, with their seeded value, so a write to the wrong place fails the
    // case.
    struct Case {
        const char* name;
        uint8_t mode, selector;
        int8_t entry, count;
        bool listed_already;
        std::vector<uint32_t> sounds;
        std::vector<uint8_t> exits;
        int entry_after, confirmed_after, setups;
        int side0;         // team id of side 0 afterwards (0 untouched)
        int entered_e;     // the entered list's byte of the entry
        int record_team;   // byte +0 of the entry's team record
    };
    // Single picks show 40 in the list because that is the seeded first place, left untouched. In
    // the mode 6 last-entry case, entry 7 of 8 stores 71 at place 7, the entry does not advance,
    // and side 0 receives 40, the first team of the list, not the team just picked.
    const Case cases[] = {
        {"mode 4 single pick", 4, 0, 0, 8, false, {256}, {1}, 0, 0, 1, 71, 40, 0},
        {"mode 7 single pick", 7, 1, 0, 8, false, {256}, {1}, 0, 0, 1, 71, 40, 0},
        {"mode 13 single pick", 13, 1, 0, 8, false, {256}, {1}, 0, 0, 1, 71, 40, 0},
        {"mode 6, selector 0: single pick", 6, 0, 0, 8, false, {256}, {1}, 0, 0, 1, 71, 40, 0},
        {"mode 6, selector 1: into the list", 6, 1, 2, 8, false, {256}, {}, 3, 0, 0, 0, 71, 0},
        {"mode 6, selector 1: a team already entered", 6, 1, 2, 8, true, {337}, {}, 2, 0, 0, 0, 255, 0},
        {"mode 6, selector 1, last entry", 6, 1, 7, 8, false, {256}, {1}, 7, 1, 1, 40, 71, 0},
        {"mode 8: into the records", 8, 1, 2, 8, false, {256}, {}, 3, 1, 0, 0, 255, 71},
        {"mode 8, last entry", 8, 0, 3, 4, false, {256}, {1}, 3, 1, 1, 0, 255, 71},
        {"mode 2, selector 1: into the list", 2, 1, 0, 8, false, {256}, {}, 1, 0, 0, 0, 71, 0},
        {"mode 2, selector 2: into the records", 2, 2, 1, 8, false, {256}, {}, 2, 0, 0, 0, 255, 71},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        put_u8(match_mode, c.mode);
        put_u8(selector, c.selector);
        put_u8(header + 0x0A, static_cast<uint8_t>(c.count));
        put_u8(entry, static_cast<uint8_t>(c.entry));
        // A confirmation left over from the previous case would make mode 8 ignore the press, so
        // it is cleared for each case.
        put_u8(confirmed, 0);
        fill_rdram(entered, 255, 33);
        // Place 0 holds a team other than 71, which lets the last-entry case tell the first team
        // of the list from the one under the cursor. It must come after the fill, which would wipe
        // it.
        put_u8(entered, 40);
        if (c.listed_already) {
            // The duplicate sits at place 5 while entry 2 is picking, so the search has to look
            // past the current entry to find it.
            put_u8(entered + 5, 71);
        }
        const uint32_t e = static_cast<uint32_t>(c.entry);
        // Entry e plays team record 9 - e; its kit block is 1.
        put_u8(entries + entry_bytes * e, static_cast<uint8_t>(9 - e));
        // For entry 2 the record is 7. Since 9 - e differs from e for each entry, code that used
        // the entry number itself as the record index would write elsewhere and fail.
        put_u8(teams + team_bytes * (9 - e), 0);
        fill_rdram(kit_block, 0, 8);
        put_u8(kit_block + e, 1);
        fill_rdram(saved_flags, 0, 8);
        put_u8(header + 0x0C + e, 0);
        put_u8(side0_team, 0);
        exits.clear();
        // The stub counts calls over the whole test, so the case compares the difference from
        // here.
        const size_t setups = teams_.call_count();
        EXPECT_EQ(heard(s44::fn::confirm_team_screen), c.sounds);
        EXPECT_EQ(exits, c.exits);
        EXPECT_EQ(int8_t(u8(entry)), c.entry_after);
        EXPECT_EQ(u8(confirmed), c.confirmed_after);
        EXPECT_EQ(int(teams_.call_count() - setups), c.setups);
        EXPECT_EQ(u8(side0_team), c.side0);
        if (c.entry < 8) {
            EXPECT_EQ(u8(entered + e), c.listed_already ? 255 : c.entered_e);
        }
        EXPECT_EQ(u8(teams + team_bytes * (9 - e)), c.record_team);
        // The kit block is kept for the entry wherever the pick leaves a team.
        const bool kept = c.setups == 1 && c.side0 == 71 ? true : c.record_team == 71;
        // A single pick keeps the kit byte, and so does a pick into a team record. The picks of
        // modes 6 and 2 that go into the entered list leave the saved byte at 0, even for the last
        // entry, where the set-up is called but side 0 holds 40.
        EXPECT_EQ(u8(saved_flags + e), kept ? 1 : 0);
        // The header's own per-entry byte is stricter than the saved one: single picks leave it at
        // 0 and just the record path sets it.
        EXPECT_EQ(u8(header + 0x0C + e), c.record_team == 71 ? 1 : 0);
    }
    // Mode 8 ignores a confirm until the pick's animation clears the confirmation.
    put_u8(match_mode, 8);
    put_u8(entry, 1);
    put_u8(confirmed, 1);
    EXPECT_EQ(heard(s44::fn::confirm_team_screen), std::vector<uint32_t>{});
    EXPECT_EQ(u8(entry), 1);
}

// Indices read from memory are checked before they are used to address a record or the list, and a
// bad one ends the run with the routine's name instead of writing outside the table.
TEST_F(TeamChoice, BadEntriesAndRecordsEndNamingTheConfirm) {
    put_u8(match_mode, 8);
    put_u8(header + 0x0A, 8);
    // Entries run from 0 to 7 in mode 8, so 8 is the first one out of range.
    put_u8(entry, 8);
    EXPECT_FATAL(handler(s44::fn::confirm_team_screen), 1, "confirm_team_screen");
    put_u8(confirmed, 0);
    put_u8(entry, 2);
    for (uint8_t bad : {100, 0xFF}) {
        put_u8(entries + entry_bytes * 2, bad);
        // Without this reset a pending confirmation could make mode 8 return early, and the bad
        // record number would never be looked at.
        put_u8(confirmed, 0);
        EXPECT_FATAL(handler(s44::fn::confirm_team_screen), 1, "confirm_team_screen");
    }
    put_u8(match_mode, 6);
    put_u8(selector, 1);
    // The count is raised to 40 so that entry 33 is not past the count. What remains wrong is the
    // place itself: the list has 33 bytes, so 32 is its last index.
    put_u8(header + 0x0A, 40);
    put_u8(entry, 33);
    put_u8(confirmed, 0);
    EXPECT_FATAL(handler(s44::fn::confirm_team_screen), 1, "confirm_team_screen");
}

TEST_F(TeamChoice, UndoPagesArrowsAndToggle) {
    struct Undo {
        uint8_t mode, selector;
        int8_t entry;
        std::vector<uint32_t> sounds;
        int entry_after;
        bool frees;
    };
    // Undo steps back to the previous entry and, in mode 6 with selector 1, frees that entry's
    // place: from entry 3 it goes to 2, and the 55 at place 2 becomes 255. At entry 0 there is
    // nothing to undo, so sound 337 is heard and the entry stays. Mode 6 with selector 0 and mode
    // 4 ignore the button.
    for (const Undo& u : {Undo{8, 0, 0, {337}, 0, false}, Undo{8, 1, 3, {}, 2, false}, Undo{6, 1, 0, {337}, 0, false},
                          Undo{6, 1, 3, {}, 2, true}, Undo{6, 0, 3, {}, 3, false}, Undo{4, 1, 3, {}, 3, false}}) {
        // Both undo routines must behave alike, so each case runs through both from the same
        // seeded state.
        for (const us::routine_id* id : {&s44::fn::team_screen_undo_pick_a, &s44::fn::team_screen_undo_pick_b}) {
            put_u8(match_mode, u.mode);
            put_u8(selector, u.selector);
            put_u8(entry, static_cast<uint8_t>(u.entry));
            put_u8(entered + 2, 55);
            EXPECT_EQ(heard(*id), u.sounds) << int(u.mode) << int(u.entry);
            EXPECT_EQ(int8_t(u8(entry)), u.entry_after);
            EXPECT_EQ(u8(entered + 2), u.frees ? 255 : 55);
        }
    }

    struct Wrap {
        uint8_t mode, option;
        uint16_t flag;
        int8_t from;
        int back, next;
    };
    // The last page depends on the mode. Mode 13 wraps between 0 and 3. Mode 4 reaches page 10 if
    // either the option value 8 or the flag is set and stops at 9 otherwise, so back from page 0
    // gives 10 with the option. Mode 6 stays at 9 even with both set.
    const Wrap wraps[] = {{13, 8, 0, 0, 3, 1}, {13, 0, 0, 3, 2, 0}, {4, 8, 0, 0, 10, 1}, {4, 0, 1, 10, 9, 0},
                          {4, 0, 0, 9, 8, 0},  {6, 8, 1, 0, 9, 1},  {8, 0, 0, 9, 8, 0}};
    for (const Wrap& w : wraps) {
        SCOPED_TRACE(testing::Message() << "mode " << int(w.mode) << " from " << int(w.from));
        put_u8(match_mode, w.mode);
        put_u8(us::frontend::ram::option_unlock_bits.addr, w.option);
        put_u16(us::gfx2d::ram::button_code_2_flag.addr, w.flag);
        put_u8(page, static_cast<uint8_t>(w.from));
        put_u16(flags, 0);
        EXPECT_EQ(heard(s44::fn::team_screen_page_back), std::vector<uint32_t>{257});
        EXPECT_EQ(int8_t(u8(page)), w.back);
        EXPECT_EQ(u16(flags), 0x08);
        // The page is put back first, because the backward step has just moved it and both
        // directions are measured from the same page.
        put_u8(page, static_cast<uint8_t>(w.from));
        handler(s44::fn::team_screen_page_next);
        EXPECT_EQ(int8_t(u8(page)), w.next);
    }
    // A non-zero view blocks paging: no sound is requested and the page stays.
    put_u8(view, 1);
    put_u8(page, 2);
    EXPECT_EQ(heard(s44::fn::team_screen_page_next), std::vector<uint32_t>{});
    EXPECT_EQ(u8(page), 2) << "a view shown stops the pages";
    put_u8(view, 0);

    struct Arrow {
        const us::routine_id* id;
        uint16_t flags_before, mode_before;
        uint8_t active;
        uint16_t flags_after, mode_after;
        int lock;
    };
    // Arrow a sets flag 1 with mode 2, and arrow b sets flag 2 with mode 3; both take the input
    // lock. If flag 8 is already up, the mode and lock are still set but the flags stay at 8. An
    // arrow already in progress (flag 1, mode 2) or a rolling pick leaves the state alone.
    const Arrow arrows[] = {
        {&s44::fn::team_screen_arrow_a, 0, 0, 0, 1, 2, 1}, {&s44::fn::team_screen_arrow_b, 0, 0, 0, 2, 3, 1},
        {&s44::fn::team_screen_arrow_a, 8, 0, 0, 8, 2, 1}, {&s44::fn::team_screen_arrow_b, 1, 2, 0, 1, 2, 0},
        {&s44::fn::team_screen_arrow_b, 0, 0, 1, 0, 0, 0},
    };
    for (const Arrow& a : arrows) {
        put_u16(flags, a.flags_before);
        put_u16(arrow_mode, a.mode_before);
        put_u8(switch_active, a.active);
        // The lock is cleared per row because the rows that expect 0 follow rows that set it.
        put_u8(input_lock, 0);
        handler(*a.id);
        EXPECT_EQ(std::vector<int>({u16(flags), u16(arrow_mode), u8(input_lock)}),
                  std::vector<int>({a.flags_after, a.mode_after, a.lock}))
            << *a.id << " " << a.flags_before << " " << a.mode_before;
    }
    // The last arrow row leaves the pick marked as rolling, which must not carry over into the
    // toggle checks.
    put_u8(switch_active, 0);

    put_u8(entry, 4);
    // The toggle tests for zero instead of flipping a bit: 7 becomes 0, where an exclusive-or with
    // 1 would give 6.
    for (const auto& [before, after] : std::vector<std::pair<int, int>>{{0, 1}, {1, 0}, {7, 0}}) {
        put_u8(kit_block + 4, static_cast<uint8_t>(before));
        put_u16(flags, 0);
        EXPECT_EQ(heard(s44::fn::team_screen_toggle_entry), std::vector<uint32_t>{257});
        EXPECT_EQ(u8(kit_block + 4), after);
        EXPECT_EQ(u16(flags), 0x08);
    }
}

TEST_F(TeamChoice, TheFrameStepReadsTheFirstSidesControllerUnlessThePickRolls) {
    support::RoutineStub scroll(us::frontend::shared::fn::scroll_screen_layers_3_4);
    support::RoutineStub layers(us::frontend::shared::fn::update_screen_layers_1_2);
    // The toggle is replaced by a counter, so a case shows whether the button was dispatched
    // without the toggle's own sound or flag change disturbing the flags being checked.
    support::RoutineStub toggle(s44::fn::team_screen_toggle_entry);
    // Code 0 (A) runs the toggle's stand-in; other codes do nothing.
    for (uint32_t k = 0; k < 15; k++) {
        // The table holds 15 guest code pointers, four bytes each, indexed by button code. Filling
        // each slot means that any code the frame step looks up leads to a known routine.
        put_u32(::us::screens::s44::ram::team_screen_handlers.addr + 4 * k, (k == 0 ? s44::fn::team_screen_toggle_entry : s44::fn::team_screen_null_handler_1).addr.vram);
    }
    struct Case {
        uint8_t port, active;
        uint16_t flags_before;
        int calls, flags_after;
    };
    // A is held on controller 2 alone. With port 2 it reaches the handler, with port 0 it does
    // not, and with a pick rolling it is not dispatched even on port 2. The flags word stays at
    // 0x0F but is cleared from 0x10 and from 0x18.
    for (const Case& c : {Case{2, 0, 0x10, 1, 0}, Case{0, 0, 0x0F, 0, 0x0F}, Case{2, 1, 0x18, 0, 0}}) {
        put_u8(side_ports, c.port);
        put_u16(pads + pad_bytes * 2, us_test::pad_a);
        put_u16(pads, 0);
        put_u8(switch_active, c.active);
        put_u16(flags, c.flags_before);
        put_u16(arrow_mode, 3);
        // Starting from side 1 shows that the frame step selects side 0 itself and does not rely
        // on what ran before it.
        put_u8(us::frontend::ram::current_side.addr, 1);
        const size_t before = toggle.call_count();
        handler(s44::fn::run_team_screen_frame);
        EXPECT_EQ(int(toggle.call_count() - before), c.calls) << int(c.port) << int(c.active);
        EXPECT_EQ(u16(flags), c.flags_after);
        EXPECT_EQ(u16(arrow_mode), 0);
        EXPECT_EQ(u8(us::frontend::ram::current_side.addr), 0);
    }
    put_u8(switch_active, 0);
    // Controllers are numbered 0 to 3, so port 4 would read past the pad words and has to stop the
    // run.
    put_u8(side_ports, 4);
    EXPECT_FATAL(handler(s44::fn::run_team_screen_frame), 1, "run_team_screen_frame");
}

TEST_F(TeamChoice, TheStateResetKeepsThePageAndAsksThePak) {
    support::RoutineStub status(us::frontend::shared::fn::get_pak_status_for_menu);
    struct Case {
        uint8_t mode, kept_page, kept_cursor;
        uint32_t status;
        int page, cursor, ok;
    };
    // Mode 13 has pages 0 to 3, so a kept page 5 falls back to page 0 and its cursor 3 is dropped
    // too, while page 3 with cursor 2 is restored. Pak statuses 0 and 5 count as good here, 1 and
    // 6 do not.
    const Case cases[] = {{4, 7, 3, 0, 7, 3, 1}, {13, 5, 3, 5, 0, 0, 1}, {13, 3, 2, 1, 3, 2, 0}, {6, 11, 4, 6, 11, 4, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.mode));
        put_u8(match_mode, c.mode);
        put_u8(kept_page, c.kept_page);
        put_u8(kept_cursor, c.kept_cursor);
        status.returns(c.status);
        // The 0x5A pattern makes any field the reset forgets visible. It covers 0x1C4 bytes and so
        // ends right before the entry byte, which the reset is not asked about here.
        fill_rdram(rec, 0x5A, 0x1C4);
        fill_rdram(entered, 0x11, 33);
        // The string is built from a list of characters, so its zero bytes are kept; a C string
        // literal passed as a pointer would end at the first one.
        put_bytes(saved_flags, std::string{1, 0, 1, 1, 0, 0, 1, 0});
        run(s44::fn::init_team_screen_state);
        EXPECT_EQ(std::vector<int>({u8(us::frontend::shared::ram::screen_layer_flags.addr), u8(side_flag), u16(flags),
                                    u16(arrow_mode), u8(view), u8(switch_active), u8(page_count), u8(list_index)}),
                  std::vector<int>({3, 0, 0, 0, 0, 0, 16, 0}));
        EXPECT_EQ(bytes(kit_block, 8), (std::vector<uint8_t>{1, 0, 1, 1, 0, 0, 1, 0}));
        EXPECT_EQ(bytes(entered, 33), std::vector<uint8_t>(33, 255));
        // The cleared range starts at rec + 0x22 and ends at rec + 0x1C2, exactly where the pak
        // byte begins.
        EXPECT_EQ(bytes(rec + 0x22, 0x1A0), std::vector<uint8_t>(0x1A0, 0)) << "every entry's title and kits";
        EXPECT_EQ(int8_t(u8(page)), c.page);
        // The single kept cursor belongs to the kept page; the other pages start at position 0.
        for (uint32_t p = 0; p < 12; p++) {
            EXPECT_EQ(int8_t(u8(cursors + p)), p == uint32_t(c.page) ? c.cursor : 0) << p;
        }
        EXPECT_EQ(u8(pak_ok), c.ok);
        // A bad pak status clears the first saved flag, yet the kit block checked above still has
        // 1 there. The copy into the kit block must therefore use the flags as they were before
        // the clearing.
        EXPECT_EQ(u8(saved_flags), c.ok);
    }
    put_u8(match_mode, 4);
    // Pages are 0 to 11, matching the 12 cursor bytes, so a kept page of 12 would index past them.
    put_u8(kept_page, 12);
    EXPECT_FATAL(run(s44::fn::init_team_screen_state), 1, "init_team_screen_state");
}

// It does not derive from TeamChoice because that fixture stubs the very set-up routine these
// tests run.
class TeamSetUp : public us_test::GroupTTest {};

TEST_F(TeamSetUp, TheMatchTeamsBySquadPath) {
    support::CallLog log;
    // Each entry names a routine, the label it is logged under and how many arguments are logged.
    // The log keeps one common order across the routines, which lets the test check the sequence
    // and not just the calls.
    log.add_all({{fn::copy_default_formation, "formation", 1},
                 {fn::apply_team_formation, "apply", 1},
                 {fn::reset_team_pair_bytes_and_notify, "pairs", 2},
                 {fn::reset_team_order, "order", 1},
                 {fn::reset_match_setup_state, "setup", 0},
                 {fn::copy_team_orders_to_lineups, "lineups", 0},
                 {fn::set_player_levels_both_sides, "levels", 0},
                 {fn::set_member_byte_39_both, "byte 39", 0},
                 {fn::set_team_slot_bytes, "slots", 1},
                 {us::frontend::shared::fn::load_save_slot_items, "slot", 1},
                 {fn::load_team_squad, "squad", 1},
                 {us::frontend::shared::fn::refresh_side_team_players, "refresh", 1},
                 {fn::fill_team_player_lists, "lists", 1},
                 {fn::set_squad_half10_low_bits, "bits", 1},
                 {fn::build_squad_byte_pairs, "defaults", 2}});
    const std::vector<std::string> common = {"formation(0)", "apply(0)", "pairs(0,2)", "order(0)", "setup", "lineups",
                                             "levels", "byte 39", "slots(0)"};
    struct Case {
        uint8_t mode, block, team, side_flag;
        std::vector<std::string> tail;
    };
    // The address is logged as a signed 32-bit number, so the expected text needs the same
    // conversion; an address of 0x80000000 or above prints as negative.
    const std::string pairs_at = std::to_string(int32_t(side0_team + 0x6B0));
    // The saved squad is used when the kit block is set and the team id is low enough: 50 and 99
    // take the five-call path, while 102 and 105 go to the defaults despite block 1. Team 50 with
    // block 0 also gets the defaults.
    const Case cases[] = {
        {6, 1, 50, 1, {"slot(0)", "squad(0)", "refresh(0)", "lists(0)", "bits(0)"}},
        {6, 1, 102, 0, {"defaults(" + pairs_at + ",102)", "refresh(0)"}},
        {7, 0, 50, 0, {"defaults(" + pairs_at + ",50)", "refresh(0)"}},
        {4, 1, 105, 1, {"defaults(" + pairs_at + ",105)", "refresh(0)"}},
        {4, 1, 99, 0, {"slot(0)", "squad(0)", "refresh(0)", "lists(0)", "bits(0)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << int(c.mode) << " block " << int(c.block) << " team " << int(c.team));
        put_u8(match_mode, c.mode);
        put_u8(kit_block, c.block);
        put_u8(list_index, 30);
        put_u8(team_ids + 30, c.team);
        put_u8(side_flag, c.side_flag);
        put_u8(page, 5);
        put_u8(cursors + 5, 6);
        // Bit 9 starts as the opposite of the expected result, so both setting and clearing it are
        // proved. Bit 4 is set throughout and must survive, as in 0x10 becoming 0x210.
        put_u32(side0_team + 0xEA8, c.side_flag ? 0x10u : 0x210u);
        put_u32(side1_team + 0xEA8, 0);
        put_u8(side1_team, 0);
        put_u8(us::ram::squad_source_byte.addr, 9);
        put_u8(us::engine::ram::special_team_selectors.addr, 0);
        // Taking the log empties it, so the comparison below sees the calls of this case alone.
        log.take();
        run(s44::fn::set_up_teams_for_screen);
        std::vector<std::string> want = common;
        want.insert(want.end(), c.tail.begin(), c.tail.end());
        EXPECT_EQ(log.take(), want);
        EXPECT_EQ(u8(side0_team), c.team);
        EXPECT_EQ(u32(side0_team + 0xEA8), c.side_flag ? 0x210u : 0x10u) << "bit 9 follows the kit flag";
        EXPECT_EQ(std::vector<int>({u8(kept_page), u8(kept_cursor), u8(kept_flag),
                                    u8(us::engine::ram::special_team_selectors.addr)}),
                  std::vector<int>({5, 6, c.side_flag, 1}));
        // A tail of five calls identifies the saved-squad path, which resets the source byte to 0.
        // The defaults path leaves the seeded 9.
        EXPECT_EQ(u8(us::ram::squad_source_byte.addr), c.tail.size() == 5 ? 0 : 9);
        EXPECT_EQ(u8(side1_team), c.mode == 4 ? c.team : 0) << "mode 4 plays the same team on side 1";
        // Side 1 gets bit 9 in mode 4 whatever the kit flag is: the case with team 99 has flag 0
        // and still expects 0x200.
        EXPECT_EQ(u32(side1_team + 0xEA8), c.mode == 4 ? 0x200u : 0u);
    }
    // Mode 8 only keeps the entries' kit blocks.
    put_u8(match_mode, 8);
    put_bytes(kit_block, std::string{1, 0, 0, 1, 1, 0, 1, 1});
    // Both destinations are cleared first, so the matching bytes below can only come from the
    // copy.
    fill_rdram(saved_flags, 0, 8);
    fill_rdram(header + 0x0C, 0, 8);
    log.take();
    run(s44::fn::set_up_teams_for_screen);
    EXPECT_TRUE(log.take().empty());
    EXPECT_EQ(bytes(saved_flags, 8), (std::vector<uint8_t>{1, 0, 0, 1, 1, 0, 1, 1}));
    EXPECT_EQ(bytes(header + 0x0C, 8), (std::vector<uint8_t>{1, 0, 0, 1, 1, 0, 1, 1}));
}

// The random pick on page 3 (37-50): every table enables positions 0-13 but table 5 disables 1.
class TeamRoulette : public TeamChoice {
protected:
    // The task address handed back by the stubbed spawn. The start routine writes its fields
    // there, and the tests read or preset them at fixed offsets.
    static constexpr uint32_t task = 0x80390400;

    TeamRoulette() {
        for (uint32_t t : page_tables) {
            for (uint32_t k = 0; k < 14; k++) {
                put_u8(t + 5 * k, 1);
            }
        }
        // Position 1 is switched off after the loop, which would otherwise enable it again. One
        // table is enough to rule a position out on page 3, even though the others allow it.
        put_u8(page_tables[5] + 5, 0);
        put_u8(page, 3);
        put_u8(page_count, 14);
        put_u8(cursors + 3, 0);
        for (uint32_t k = 0; k < 14; k++) {
            put_u8(team_ids + 37 + k, static_cast<uint8_t>(60 + k));
        }
        // Index 37 is position 0 of page 3 and holds team 60, so position k stands for index 37 +
        // k and team 60 + k.
        put_u8(list_index, 37);
        // Scripted draws replace the random numbers. The stub checks that the limit passed is the
        // page's item count, and on an empty script it fails the test and returns 0 instead of
        // reading the front of an empty queue.
        draw_.does([this](uint8_t*, recomp_context* c) {
            EXPECT_EQ(c->r4 & 0xFFFF, u8(page_count)) << "drawn below the page's count";
            EXPECT_FALSE(draws.empty()) << "more draws than scripted";
            c->r2 = draws.empty() ? 0 : draws.front();
            if (!draws.empty()) {
                draws.pop_front();
            }
        });
        spawn_.does([this](uint8_t*, recomp_context* c) {
            spawned = {static_cast<uint32_t>(c->r4), static_cast<uint32_t>(c->r5)};
            c->r2 = task;
        });
        end_.does([this](uint8_t*, recomp_context*) { ended = frame; });
        // Side 1 is tied to controller 2, the one whose pad word step() fills, so the pick must
        // follow the side stored in its task to see a button.
        put_u8(side_ports + 1, 2);
    }
    // One frame of the pick; the kit sprites then publish the team under the page's cursor.
    std::vector<uint32_t> step(uint16_t pad = 0) {
        frame++;
        put_u16(pads + pad_bytes * 2, pad);
        put_u32(fn_current_task, task);
        support::SoundRequestLog sounds(fn::request_sound);
        run(s44::fn::func_802ADDB8_ovl_4729F0, task, 0u);
        put_u8(list_index, static_cast<uint8_t>(37 + u8(cursors + 3)));
        return sounds.ids();
    }
    int phase() { return int16_t(u16(task + 0x3A)); }

    static constexpr uint32_t fn_current_task = us::frontend::ram::current_task.addr;
    support::RoutineStub draw_{fn::get_random_below_u16};
    support::RoutineStub spawn_{fn::spawn_delayed_task};
    support::RoutineStub end_{fn::end_current_task};
    std::deque<uint32_t> draws;
    std::vector<uint32_t> spawned;
    int frame = 0, ended = -1;
};

TEST_F(TeamRoulette, MovesPerPhaseUntilItLeavesTheStartingTeam) {
    // Phase 1: two moves at once; phase 2: one move after three frames; 3-5 none; phase 6 waits
    // two frames between moves.
    const int16_t moves[] = {0, 1, 0, -1, -1, -1, 0, 0};
    const int16_t frames[] = {0, 0, 2, 0, 0, 0, 2, 0};
    for (uint32_t k = 0; k < 8; k++) {
        put_u16(moves_table + 2 * k, static_cast<uint16_t>(moves[k]));
        put_u16(frames_table + 2 * k, static_cast<uint16_t>(frames[k]));
    }
    put_u8(us::frontend::ram::current_side.addr, 1);
    handler(s44::fn::team_screen_start_switch);
    EXPECT_EQ(u8(switch_active), 1);
    EXPECT_EQ(spawned, (std::vector<uint32_t>{s44::fn::func_802ADDB8_ovl_4729F0.addr.vram, 2}));
    // The task starts with side 1 at +0x38, phase 0 at +0x3A, two counters at zero and, at +0x40,
    // the starting team 60 that phase 6 compares against.
    EXPECT_EQ(std::vector<int>({u16(task + 0x38), u16(task + 0x3A), u16(task + 0x3C), u16(task + 0x3E), u16(task + 0x40)}),
              std::vector<int>({1, 0, 0, 0, 60}));
    // Draws: 0 is the old position, so 3; 1 is disabled, so 0; 5; later, from the starting
    // team in phase 6, 0 again is the old position, so 9.
    draws = {0, 3, 1, 0, 5, 0, 9};
    struct Frame {
        int phase; // after the frame
        std::vector<uint32_t> sounds;
        int cursor;
    };
    const Frame expected[] = {
        {1, {}, 0},                                                          // frame 1: phase 0 primes the wait
        {1, {727}, 3}, {1, {727}, 0}, {2, {}, 0},                              // frames 2-4: phase 1
        {2, {}, 0}, {2, {}, 0}, {2, {727}, 5}, {3, {}, 5},                    // frames 5-8: phase 2
        {4, {}, 5}, {5, {}, 5}, {6, {}, 5},                                   // frames 9-11: phases 3-5
    };
    for (size_t i = 0; i < std::size(expected); i++) {
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(step(), expected[i].sounds);
        EXPECT_EQ(phase(), expected[i].phase);
        EXPECT_EQ(int8_t(u8(cursors + 3)), expected[i].cursor);
    }
    // Phase 6 on a team other than the starting one ends at once.
    EXPECT_EQ(step(), std::vector<uint32_t>{});
    EXPECT_EQ(ended, frame);
    EXPECT_EQ(u8(switch_active), 0);

    // Again with the cursor back on the starting team when phase 6 begins: it rolls on.
    put_u16(task + 0x3A, 6);
    put_u16(task + 0x3C, 0);
    put_u16(task + 0x3E, 0);
    put_u8(cursors + 3, 0);
    put_u8(list_index, 37);
    put_u8(switch_active, 1);
    ended = -1;
    // With a frames value of 2, two silent frames pass and the third moves, refusing 0 and taking
    // 9. The frame after that sees team 69 instead of 60 and ends the pick.
    EXPECT_EQ(step(), std::vector<uint32_t>{});
    EXPECT_EQ(step(), std::vector<uint32_t>{});
    EXPECT_EQ(step(), std::vector<uint32_t>{727});
    EXPECT_EQ(int8_t(u8(cursors + 3)), 9);
    EXPECT_EQ(ended, -1);
    EXPECT_EQ(step(), std::vector<uint32_t>{});
    EXPECT_EQ(ended, frame);
    EXPECT_TRUE(draws.empty());
}

TEST_F(TeamRoulette, StartEndsThePickWhereItStands) {
    for (uint32_t k = 0; k < 8; k++) {
        // A moves value of 5 and no waiting leave moves over after the first one, so the pick
        // ending below is due to the button and not to a phase that has run out.
        put_u16(moves_table + 2 * k, 5);
        put_u16(frames_table + 2 * k, 0);
    }
    spawned.clear();
    put_u16(task + 0x38, 1);
    put_u16(task + 0x3A, 2);
    put_u16(task + 0x40, 60);
    put_u8(switch_active, 1);
    put_u8(cursors + 3, 4);
    draws = {7};
    EXPECT_EQ(step(us_test::pad_a), (std::vector<uint32_t>{727})) << "another button: the pick goes on";
    const int8_t at = int8_t(u8(cursors + 3));
    // The script is emptied on purpose: if the Start frame still made a move, the draw stub would
    // report it.
    draws.clear();
    EXPECT_EQ(step(0x1000), (std::vector<uint32_t>{256}));
    EXPECT_EQ(ended, frame);
    EXPECT_EQ(u8(switch_active), 0);
    EXPECT_EQ(int8_t(u8(cursors + 3)), at);
}

TEST_F(TeamRoulette, APageWithoutAnotherEnabledPositionEndsTheDraw) {
    for (uint32_t k = 0; k < 14; k++) {
        // Position 6 is the sole one left enabled and the cursor is already on it. Since a draw
        // must land somewhere else, no number could be accepted, and the routine has to stop
        // instead of drawing forever.
        put_u8(page_tables[2] + 5 * k, k == 6 ? 1 : 0);
    }
    put_u8(cursors + 3, 6);
    EXPECT_FATAL(run(s44::fn::team_switch_random), 1, "team_switch_random");
    // Page 11 asks the extra items only.
    put_u8(page, 11);
    put_u8(page_count, 9);
    put_u8(cursors + 11, 2);
    // Nine items of five bytes make 45. Byte 10 is position 2, where the cursor stands, so the
    // page again offers no other place until byte 35, position 7, is enabled.
    fill_rdram(extra_items, 0, 45);
    put_u8(extra_items + 10, 1);
    EXPECT_FATAL(run(s44::fn::team_switch_random), 1, "team_switch_random");
    put_u8(extra_items + 35, 1);
    // 2 is the current position and 4 is disabled, so both are refused before 7 is taken.
    draws = {2, 4, 7};
    run(s44::fn::team_switch_random);
    EXPECT_EQ(u8(cursors + 11), 7);
}

} // namespace

namespace {

// The team choice screen as a boot reaches it: group T loaded from the ROM, the screen entered
// through its entry step, one press a frame. The kit sprite's part (showing the kit of the team
// at the cursor, which publishes that team) is run by the test after each frame.
class TeamChoiceRoad : public us_test::ScreenHarness {
protected:
    static constexpr uint32_t grid = 0x80340000, kit_sprite = 0x80380200;

    TeamChoiceRoad() {
        // The order is the button code order used by the frame step: the first slot is the confirm
        // run by A, and the start of the random pick is in the fourteenth. Moving an entry would
        // bind it to another button.
        put_handlers(s44::section, ::us::screens::s44::ram::team_screen_handlers.addr,
                     {s44::fn::confirm_team_screen, s44::fn::cancel_team_screen, s44::fn::team_screen_cursor_up,
                      s44::fn::team_screen_cursor_down, s44::fn::team_screen_page_back, s44::fn::team_screen_page_next,
                      s44::fn::team_screen_undo_pick_a, s44::fn::team_screen_undo_pick_b, s44::fn::team_screen_toggle_entry,
                      s44::fn::team_screen_arrow_a, s44::fn::team_screen_arrow_b, s44::fn::team_screen_null_handler_1,
                      s44::fn::team_screen_null_handler_2, s44::fn::team_screen_start_switch,
                      s44::fn::team_screen_null_handler_3});
        load_group(fn::load_scene_group_t, {44, 45, 60});
        run(fn::run_fe_tasks);
        run(fn::run_fe_tasks);
        // After the load, which installs the section's own routines.
        objects_ = std::make_unique<support::RoutineStub>(s44::fn::create_team_screen_objects);
        // These stubs are held by pointer because plain members would be constructed before the
        // constructor's body, and so before the load that would overwrite them.
        ratings_ = std::make_unique<support::RoutineStub>(s44::fn::team_screen_prepare_ratings);
        teams_ = std::make_unique<support::RoutineStub>(s44::fn::set_up_teams_for_screen);
        // Every page a column of 14 items; the list's team ids are 10 + index.
        for (uint32_t k = 0; k < 14; k++) {
            // In each five-byte item, +0 enables it, +3 is the position reached by going up and +4
            // by going down. The ends point to themselves, so the cursor stops at 0 and at 13.
            put_u8(grid + 5 * k, 1);
            put_u8(grid + 5 * k + 3, static_cast<uint8_t>(k == 0 ? 0 : k - 1));
            put_u8(grid + 5 * k + 4, static_cast<uint8_t>(k == 13 ? 13 : k + 1));
        }
        for (uint32_t p = 0; p < 12; p++) {
            put_u32(::us::screens::s44::ram::team_page_grids.addr + 4 * p, grid);
        }
        for (uint32_t i = 0; i < 110; i++) {
            put_u8(team_ids + i, static_cast<uint8_t>(10 + i));
        }
        put_u32(kit_sprite + 0x38, 0x80380300);
    }
    // One press; the sounds it made.
    std::vector<uint32_t> press_heard(uint16_t pad) {
        // The log spans both the press and the kit routine. The kit routine has to run after the
        // press: it publishes the team at the moved cursor, and without it the next confirm would
        // still take the previous team.
        support::SoundRequestLog sounds(fn::request_sound);
        press(pad);
        run(s44::fn::show_team_screen_kit, kit_sprite, 0u, 0u, 0);
        return sounds.ids();
    }

    us_test::ScreenRoadStubs road_;
    support::RoutineStub lists_a_{fn::queue_frame_entry_1be488};
    support::RoutineStub lists_b_{fn::queue_frame_entry_1be4b0};
    support::RoutineStub doubled_{fn::set_front_end_flag_08};
    support::RoutineStub blocks_{us::frontend::shared::fn::spawn_sprite_block_chain};
    support::RoutineStub instances_{fn::reset_model_instances};
    support::RoutineStub models_{fn::load_model_file_457};
    support::RoutineStub lod_{fn::set_base_lod_level};
    support::RoutineStub colour_{fn::set_colour_scale};
    support::RoutineStub status_{us::frontend::shared::fn::get_pak_status_for_menu};
    support::RoutineStub image_{fn::set_sprite_image};
    support::RoutineStub palette_{fn::set_sprite_palette};
    support::RoutineStub show_{fn::show_sprite};
    support::RoutineStub drop_{fn::add_to_slot_table};
    std::unique_ptr<support::RoutineStub> objects_, ratings_, teams_;
};

TEST_F(TeamChoiceRoad, PicksEntryByEntryAndLeaves) {
    constexpr uint16_t A = us_test::pad_a, B = us_test::pad_b, down = us_test::pad_down, left = us_test::pad_left,
                       undo = us_test::pad_l;
    struct Step {
        uint16_t pad;
        std::vector<uint32_t> sounds;
        int entry = -1; // after the press; -1: not checked
        bool clear_confirmed = false; // the pick's animation ends (mode 8)
    };
    struct Case {
        const char* name;
        uint8_t mode, selector, count;
        std::vector<Step> steps;
        int exit;
        std::vector<uint8_t> entered; // the list's first three bytes
        std::vector<uint8_t> records; // byte +0 of team records 5 and 6
        int side0;
        int page;
    };
    // In mode 6, A enters team 10, a second A on it is refused with 337, and down then A enters
    // 11. Undo returns to entry 1 and frees its place, so 11 can be entered again. Team 12 fills
    // the last of three entries, and side 0 gets 10, the first of the list.
    const Case cases[] = {
        {"mode 8: into the records", 8, 0, 2,
         {{A, {256}, 1}, {down, {258}, 1}, {A, {}, 1}, {A, {256}, 1, true}}, 1, {255, 255, 255}, {10, 11}, 0, 0},
        {"mode 6, selector 1: into the list", 6, 1, 3,
         {{A, {256}, 1}, {A, {337}, 1}, {down, {258}}, {A, {256}, 2}, {undo, {}, 1}, {A, {256}, 2}, {down, {258}}, {A, {256}, 2}},
         1, {10, 11, 12}, {0, 0}, 10, 0},
        {"mode 4: a single pick", 4, 0, 8, {{down, {258}}, {down, {258}}, {A, {256}, 0}}, 1, {255, 255, 255}, {0, 0}, 12, 0},
        {"mode 13: back from page 0 to page 3", 13, 0, 8, {{left, {257}}, {B, {}}}, 0, {255, 255, 255}, {0, 0}, 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        put_u8(match_mode, c.mode);
        put_u8(selector, c.selector);
        put_u8(header + 0x0A, c.count);
        // Entries 0 and 1 play records 5 and 6, so in mode 8 the picks 10 and 11 must land there.
        put_u8(entries, 5);
        put_u8(entries + entry_bytes, 6);
        put_u8(teams + team_bytes * 5, 0);
        put_u8(teams + team_bytes * 6, 0);
        // The state reset restores the kept page and cursor, so zeros here make each case begin on
        // page 0, position 0, whatever the previous case left behind.
        put_u8(kept_page, 0);
        put_u8(kept_cursor, 0);
        put_u8(side0_team, 0);
        enter_until(s44::fn::enter_team_screen, s44::fn::run_team_screen_frame);
        // Events of entering the screen are dropped, leaving the exit and the successor as the
        // full expected list.
        events.clear();
        // Publishes the team at the starting cursor, since the first press may already be a
        // confirm.
        run(s44::fn::show_team_screen_kit, kit_sprite, 0u, 0u, 0);
        for (size_t i = 0; i < c.steps.size(); i++) {
            const Step& s = c.steps[i];
            SCOPED_TRACE(i);
            if (s.clear_confirmed) {
                // Stands in for the end of the pick's animation. The mode 8 case presses A once
                // without it, which is ignored, and once with it, which records team 11.
                put_u8(confirmed, 0);
            }
            EXPECT_EQ(press_heard(s.pad), s.sounds);
            if (s.entry >= 0) {
                EXPECT_EQ(int8_t(u8(entry)), s.entry);
            }
        }
        // Both events must carry the number of the frame of the last press, so a late exit, or an
        // early one followed by more presses, fails the case.
        EXPECT_EQ(events, (std::vector<std::string>{"exit " + std::to_string(c.exit) + "@" + std::to_string(frame),
                                                    "successor " + std::to_string(c.exit) + "@" + std::to_string(frame)}));
        EXPECT_EQ(bytes(entered, 3), c.entered);
        EXPECT_EQ(std::vector<uint8_t>({u8(teams + team_bytes * 5), u8(teams + team_bytes * 6)}), c.records);
        EXPECT_EQ(u8(side0_team), c.side0);
        if (c.exit == 0) {
            EXPECT_EQ(u8(kept_page), c.page) << "back keeps the page";
        }
    }
}

} // namespace

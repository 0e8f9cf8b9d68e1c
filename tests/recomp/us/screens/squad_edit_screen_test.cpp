// The squad editing screen: the handlers one at a time (team walks, rows, pages and scrolls,
// the menu and the back handler, the exchange's numbers), and the screen as a boot reaches it
// through scene group U: a fresh entry, an exchange, the discard, storing and leaving, the
// player edit and the resumed entry after it, and the cursor glow.
#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "screen_test.hpp"
#include "squad_edit_test.hpp"
#include "support/routine_stub.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/save_image.hpp"
#include "us_common/teams.hpp"

namespace {

namespace s46 = us::screens::s46;
using support::RoutineStub;

// Calls the handlers directly with the screen's state bytes set by hand. States 1 to 6 are the
// menu items, 0 is the yes/no prompt, 7 is team A's list and 8 is team B's.
class SquadEditHandlers : public us_test::SquadEditTest {
protected:
    SquadEditHandlers() { own_squads(); }
    // Runs the handler itself, without a pad or the handler table; the handler reads what it needs
    // from the state bytes.
    void press(const us::routine_id& handler) { run(handler, 0u, 0u); }
};

// Teams 100 to 108 are skipped, so the walk joins 99 to 109 and 113 to 0. Under menu item 3, the
// player edit, it stays within 0 to 99. Team B beside a database team has only that team and the
// five edit teams to choose from; beside an edit team it walks them all.
TEST_F(SquadEditHandlers, TeamWalks) {
    struct Case {
        const char* what;
        uint8_t st, item, a, b;
        bool right;
        uint8_t want;
        bool row_reset;
    } cases[] = {
        {"A right", 7, 2, 5, 0, true, 6, false},
        {"A right from 99 skips to 109", 7, 2, 99, 0, true, 109, true},
        {"A right from 113 wraps to 0", 7, 4, 113, 0, true, 0, true},
        {"A left from 0 wraps to 113", 7, 2, 0, 0, false, 113, true},
        {"A left from 109 skips to 99", 7, 4, 109, 0, false, 99, true},
        {"A right from 99 under the player edit wraps to 0", 7, 3, 99, 0, true, 0, true},
        {"A left from 0 under the player edit wraps to 99", 7, 3, 0, 0, false, 99, true},
        {"B right from team A goes to 109", 8, 2, 5, 5, true, 109, true},
        {"B right from 109", 8, 2, 5, 109, true, 110, false},
        {"B right from 113 comes back to team A", 8, 2, 5, 113, true, 5, true},
        {"B left from team A goes to 113", 8, 2, 5, 5, false, 113, true},
        {"B left from 109 comes back to team A", 8, 2, 5, 109, false, 5, true},
        {"B beside an edit team walks every team", 8, 2, 110, 99, true, 109, true},
        {"B beside an edit team wraps to 113", 8, 2, 110, 0, false, 113, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        put_u8(state, c.st);
        put_u8(menu_item, c.item);
        put_u8(team_a, c.a);
        put_u8(team_b, c.b);
        put_u8(row_a, 4);
        put_u8(row_b, 4);
        put_u8(glow, 100);
        const size_t heard = sounds.ids().size();
        press(c.right ? s46::fn::squad_edit_right : s46::fn::squad_edit_left);
        EXPECT_EQ(u8(c.st == 7 ? team_a : team_b), c.want);
        // The row and the glow restart only where the step does not lead to the adjacent number: 5
        // to 6 keeps row 4, while 99 to 109 goes back to row 0 and a glow of 255.
        EXPECT_EQ(u8(c.st == 7 ? row_a : row_b), c.row_reset ? 0 : 4);
        EXPECT_EQ(u8(glow), c.row_reset ? 255 : 100);
        // One copy supplies both ends of the range compared below, which must be exactly one new
        // sound.
        const std::vector<uint32_t> ids = sounds.ids();
        EXPECT_EQ(std::vector<uint32_t>(ids.begin() + static_cast<std::ptrdiff_t>(heard), ids.end()), std::vector<uint32_t>{258});
    }
    // Team B's full cycles beside database team 5.
    put_u8(state, 8);
    put_u8(team_a, 5);
    // Five edit teams and team A's own number make a round of six steps, in either direction.
    for (const bool right : {true, false}) {
        put_u8(team_b, 5);
        std::vector<int> seen;
        for (int i = 0; i < 6; i++) {
            press(right ? s46::fn::squad_edit_right : s46::fn::squad_edit_left);
            seen.push_back(u8(team_b));
        }
        EXPECT_EQ(seen, right ? (std::vector<int>{109, 110, 111, 112, 113, 5}) : (std::vector<int>{113, 112, 111, 110, 109, 5}));
    }
}

// confirm_no is 1 for no and 0 for yes. Right chooses no and left chooses yes; a press that
// changes nothing is silent.
TEST_F(SquadEditHandlers, PromptAnswersAndMenuMoves) {
    put_u8(state, 0);
    put_u8(confirm_no, 1);
    press(s46::fn::squad_edit_right);
    EXPECT_TRUE(sounds.ids().empty()) << "no change, no sound";
    press(s46::fn::squad_edit_left);
    EXPECT_EQ(u8(confirm_no), 0);
    EXPECT_EQ(sounds.ids(), std::vector<uint32_t>{257});
    press(s46::fn::func_802B8EC4_ovl_493A80);
    EXPECT_EQ(u8(state), 0) << "the D-pad's up moves nothing on the prompt";
    // The menu is a ring of the states 1 to 6: up from 1 gives 6 and down from 6 gives 1.
    struct Case {
        uint8_t from;
        bool up;
        uint8_t to;
    } moves[] = {{1, true, 6}, {3, true, 2}, {6, false, 1}, {2, false, 3}};
    for (const Case& c : moves) {
        put_u8(state, c.from);
        press(c.up ? s46::fn::func_802B8EC4_ovl_493A80 : s46::fn::func_802B8FFC_ovl_493A80);
        EXPECT_EQ(u8(state), c.to) << int(c.from);
    }
}

// The same two handlers page a database team and scroll an edit team. A page change goes back to
// row 0 and sounds 258. A scroll keeps the row and sounds 257; it ends at 11, because 22 slots
// less the 11 rows in view leave 11 to skip.
TEST_F(SquadEditHandlers, RowsPagesAndScrolls) {
    put_u8(page_rows, 10);
    put_u8(page_rows + 1, 11);
    struct Case {
        const char* what;
        const us::routine_id* handler;
        uint8_t team, row, page, scroll;
        uint8_t want_row, want_page, want_scroll;
        // Zero stands for a silent press.
        uint32_t sound;
    } cases[] = {
        {"up wraps to page 0's last row", &s46::fn::func_802B8EC4_ovl_493A80, 4, 0, 0, 0, 9, 0, 0, 257},
        {"down wraps on page 1's eleven rows", &s46::fn::func_802B8FFC_ovl_493A80, 4, 10, 1, 0, 0, 1, 0, 257},
        {"an edit team has eleven rows", &s46::fn::func_802B8FFC_ovl_493A80, 110, 10, 0, 0, 0, 0, 0, 257},
        {"page forward toggles", &s46::fn::squad_edit_page_forward, 4, 6, 1, 0, 0, 0, 0, 258},
        {"page back toggles", &s46::fn::squad_edit_page_back, 4, 6, 0, 0, 0, 1, 0, 258},
        {"scroll forward", &s46::fn::squad_edit_page_forward, 110, 6, 0, 3, 6, 0, 4, 257},
        {"scroll held at 11", &s46::fn::squad_edit_page_forward, 110, 6, 0, 11, 6, 0, 11, 0},
        {"scroll held at 0", &s46::fn::squad_edit_page_back, 110, 6, 0, 0, 6, 0, 0, 0},
    };
    for (const uint8_t st : {7, 8}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (st == 7 ? " (A)" : " (B)"));
            put_u8(state, st);
            put_u8(team_a, c.team);
            put_u8(team_b, c.team);
            // Team A's and team B's bytes lie side by side, so an offset of 1 turns each team A
            // address into team B's.
            const uint32_t base = st == 7 ? 0 : 1;
            put_u8(row_a + base, c.row);
            put_u8(page_a + base, c.page);
            put_u8(scroll_a + base, c.scroll);
            // A value that the routine filling the flags never writes, so a 1 found afterwards
            // shows that the rows were worked out again.
            put_u8(open_b + 3, 7);
            const size_t heard = sounds.ids().size();
            press(*c.handler);
            EXPECT_EQ(u8(row_a + base), c.want_row);
            EXPECT_EQ(u8(page_a + base), c.want_page);
            EXPECT_EQ(u8(scroll_a + base), c.want_scroll);
            EXPECT_EQ(sounds.ids().size() - heard, c.sound ? 1u : 0u);
            if (c.sound) {
                EXPECT_EQ(sounds.ids().back(), c.sound);
            }
            // The flags are recomputed on each paging press in team B's list, even when the scroll
            // is held at its end, and never from team A's list.
            const bool paging = c.handler == &s46::fn::squad_edit_page_forward || c.handler == &s46::fn::squad_edit_page_back;
            EXPECT_EQ(u8(open_b + 3), st == 8 && paging ? 1 : 7) << "team B's open rows follow its page";
        }
    }
}

// The prompt and team A's list return to the menu item they were opened from, which is why that
// item is kept apart from the state. Team B's list returns to team A's, and menu items 4 and 6
// return to item 1. At item 1 there is nowhere to go back to, and the glow is left alone.
TEST_F(SquadEditHandlers, BackAndInformationPage) {
    struct Case {
        uint8_t from, item, to;
        bool glow_reset;
    } cases[] = {{1, 2, 1, false}, {4, 2, 1, true}, {6, 2, 1, true}, {0, 5, 5, true},
                 {7, 3, 3, true},  {8, 2, 7, true}, {9, 2, 9, true}, {200, 2, 200, true}};
    // States 9 and 200 belong to no part of the screen; they are kept as they are, but the glow
    // restarts.
    for (const Case& c : cases) {
        put_u8(state, c.from);
        put_u8(menu_item, c.item);
        put_u8(glow, 90);
        press(s46::fn::func_802B8E10_ovl_493A80);
        EXPECT_EQ(u8(state), c.to) << int(c.from);
        EXPECT_EQ(u8(glow), c.glow_reset ? 255 : 90) << int(c.from);
    }
    EXPECT_TRUE(sounds.ids().empty());
    // The information page runs 1, 2, 3 and back to 1; it never becomes 0.
    put_u8(state, 7);
    put_u8(info_page, 1);
    std::vector<int> pages;
    for (int i = 0; i < 4; i++) {
        press(s46::fn::squad_edit_info_page);
        pages.push_back(u8(info_page));
    }
    EXPECT_EQ(pages, (std::vector<int>{2, 3, 1, 2}));
    put_u8(state, 3);
    press(s46::fn::squad_edit_info_page);
    EXPECT_EQ(u8(info_page), 2) << "only beside the lists";
    // A state above 8: the confirm only resets the glow.
    put_u8(state, 9);
    put_u8(glow, 90);
    // Set beforehand because the confirm clears this flag too, even in a state it has no action
    // for.
    put_u8(skip_loads, 1);
    press(s46::fn::func_802B8340_ovl_493A80);
    EXPECT_EQ(u8(state), 9);
    EXPECT_EQ(u8(glow), 255);
    EXPECT_EQ(u8(skip_loads), 0);
}

// Within a team the numbers 7 and 9 change slots along with the players. Between teams each slot
// keeps its number, since a number is unique only within its team. A numberless player takes 0 to
// his new slot, and the database slot he leaves gets the lowest free number of its team, 3 here
// because 1 and 2 are taken. An edit team's slot gets no such number and keeps its 7.
TEST_F(SquadEditHandlers, ExchangeNumbersBetweenTeams) {
    struct Case {
        const char* what;
        uint8_t ta, tb;
        bool numberless_a, numberless_b;
        uint8_t want_a, want_b; // numbers of slot A and slot B after the exchange
    } cases[] = {
        {"within a team the numbers follow the players", 4, 4, false, false, 9, 7},
        {"between teams the numbers stay with the slots", 4, 110, false, false, 7, 9},
        {"a numberless player of A: slot A takes A's first free number", 4, 110, true, false, 3, 0},
        {"a numberless player of B: slot B takes B's first free number", 110, 4, false, true, 0, 3},
        {"no number for an edit team's slot", 110, 4, true, false, 7, 0},
    };
    for (uint32_t k = 0; k < 5; k++)
        for (uint32_t s = 0; s < 22; s++)
            put_u8(edit_records + k * 1300 + s, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Takes back the exchange of the case before, so each case begins with the players at
        // home.
        own_squads();
        // The rest of both teams is cleared so that the first free number depends only on the two
        // set below.
        for (uint32_t s = 0; s < 22; s++) {
            put_u8(number(4, s), 0);
            put_u8(number(110, s), 0);
        }
        put_u8(number(4, 5), 1);
        put_u8(number(4, 6), 2);
        const auto player = [](uint8_t t, uint8_t s) { return t < 100 ? db_player(t, s) : edit_player(t, s); };
        // A team byte of 106 makes the player numberless. It belongs to the player's own record,
        // not to the slot, and so travels with him.
        team_byte(player(c.ta, 0), c.numberless_a ? 106 : c.ta);
        team_byte(player(c.tb, 1), c.numberless_b ? 106 : c.tb);
        put_u8(number(c.ta, 0), 7);
        put_u8(number(c.tb, 1), 9);
        put_u8(state, 8);
        put_u8(menu_item, 2);
        put_u8(team_a, c.ta);
        put_u8(team_b, c.tb);
        put_u8(row_a, 0);
        put_u8(page_a, 0);
        put_u8(scroll_a, 0);
        put_u8(row_b, 1);
        put_u8(page_b, 0);
        put_u8(scroll_b, 0);
        // No paging or selection has run before the handler, so the rows it checks are opened by
        // hand.
        for (uint32_t row = 0; row < 11; row++)
            put_u8(open_b + row, 1);
        press(s46::fn::func_802B8340_ovl_493A80);
        EXPECT_EQ(u8(state), 7);
        // For an exchange within team 4 this holds either way; the slot byte checked next is what
        // shows that the player of slot 0 has moved to slot 1.
        EXPECT_EQ(u8(entry(c.ta, 0)), c.tb) << "the players changed places";
        EXPECT_EQ(u8(entry(c.tb, 1) + 1), 0);
        EXPECT_EQ(u8(number(c.ta, 0)), c.want_a);
        EXPECT_EQ(u8(number(c.tb, 1)), c.want_b);
        // The 106 is taken off the same two players so that it does not leak into a later case
        // that uses them.
        team_byte(player(c.ta, 0), c.ta);
        team_byte(player(c.tb, 1), c.tb);
    }
    // A row that is closed, or an empty slot, refuses the exchange.
    own_squads();
    put_u8(state, 8);
    put_u8(team_a, 4);
    put_u8(team_b, 4);
    // row_b is still 1 from the loop, so this closes the row under team B's cursor. The confirm
    // then stays in state 8 and moves nobody.
    put_u8(open_b + 1, 0);
    press(s46::fn::func_802B8340_ovl_493A80);
    EXPECT_EQ(u8(state), 8);
    EXPECT_EQ(u8(entry(4, 0) + 1), 0);
}

// The discard writes back the record's own 48 entries, and nothing of a record not in use; the
// save items after the record keep what was stored meanwhile.
TEST_F(SquadEditHandlers, DiscardRestoresOnlyTheRecordsOwnEntries) {
    // With the loader replaced, the restored values can only come from the work tables filled by
    // the copy below.
    RoutineStub load{us::engine::fn::load_squads_from_save};
    // The last byte of the last name in entry 47, and a byte behind the record. One must be
    // restored and the other must not, which pins down where the copy ends.
    const uint32_t last_name = record_name(47, 21) + 7, item7 = 0x8016E850;
    for (const uint8_t kind : {uint8_t{0xFF}, uint8_t{2}}) {
        SCOPED_TRACE(int(kind));
        put_u8(record, kind);
        put_u8(last_name, 0x21);
        put_u8(item7, 0x31);
        put_u8(skip_loads, 0);
        // The order matters: the copy is taken while the bytes hold 0x21 and 0x31. They are
        // changed afterwards, so a restored byte can be told from one left alone.
        run(s46::fn::copy_squads_to_work_tables);
        put_u8(last_name, 0x22);
        put_u8(item7, 0x32);
        put_u8(number(3, 3), 77);
        // The prompt opened from item 6, the discard, and answered with yes.
        put_u8(state, 0);
        put_u8(menu_item, 6);
        put_u8(confirm_no, 0);
        press(s46::fn::func_802B8340_ovl_493A80);
        EXPECT_EQ(u8(state), 6);
        EXPECT_EQ(u8(number(3, 3)), 0) << "the numbers come back";
        // The numbers come back for either kind, but the names only when the record is in use.
        EXPECT_EQ(u8(last_name), kind == 2 ? 0x21 : 0x22);
        EXPECT_EQ(u8(item7), 0x32);
    }
}

// The screen through scene group U's loader and the kernel's task loop.
class SquadEditScreen : public us_test::ScreenHarness {
protected:
    static constexpr uint32_t state = ::us::screens::s46::ram::squad_edit_state.addr, glow = ::us::screens::s46::ram::cursor_glow.addr, team_a = ::us::screens::s46::ram::edit_team_a.addr, team_b = ::us::screens::s46::ram::edit_team_b.addr;
    static constexpr uint32_t row_b = ::us::screens::s46::ram::edit_row_b.addr, menu_item = ::us::screens::s46::ram::edit_menu_item.addr, confirm_no = ::us::screens::s46::ram::edit_confirm_no.addr;
    // Squad entries take two bytes, the player's team and his slot there, so a team has 44 bytes
    // and 114 teams 5016. The numbers take one byte a slot, 2508 in all.
    static constexpr uint32_t squads = us::ram::squad_table.addr, numbers = us::engine::ram::squad_byte_table,
                              record = 0x8016BE70;
    static constexpr uint32_t objects = 0x80310000;

    SquadEditScreen() {
        // The position in this table decides which button reaches which handler, so the order must
        // be kept. It begins with confirm, back, up, down, left and right; the no-action entries
        // hold the places of buttons that do nothing.
        put_handlers(s46::section, s46::ram::squad_edit_handlers.addr,
                     {s46::fn::func_802B8340_ovl_493A80, s46::fn::func_802B8E10_ovl_493A80, s46::fn::func_802B8EC4_ovl_493A80,
                      s46::fn::func_802B8FFC_ovl_493A80, s46::fn::squad_edit_left, s46::fn::squad_edit_right,
                      s46::fn::squad_edit_page_back, s46::fn::squad_edit_no_action, s46::fn::squad_edit_page_forward,
                      s46::fn::previous_free_squad_number, s46::fn::squad_edit_info_page, s46::fn::squad_edit_no_action_802b9e40,
                      s46::fn::squad_edit_no_action_802b9e48, s46::fn::squad_edit_no_action, s46::fn::squad_edit_no_action});
        // Both pages have eleven rows here, unlike the ten and eleven of the handler tests.
        put_section_bytes(s46::section, s46::ram::page_rows.addr, {11, 11});
        load_group(us_test::fn::load_scene_group_u, {46, 48, 58});
        // These calls are logged by name, so a test can ask whether something was stored without
        // looking at the save itself.
        for (const auto& [id, name] : std::vector<std::pair<const us::routine_id*, const char*>>{
                 {&us_test::fn::store_squads_to_save, "squads stored"},
                 {&us::engine::fn::store_save_item11, "numbers stored"},
                 {&us::engine::fn::store_save_item9, "names stored"},
                 {&us::engine::fn::add_to_slot_table, "model released"},
             }) {
            // The stubs are held by pointer, so each keeps its address while the vector grows.
            stubs_.push_back(std::make_unique<RoutineStub>(id->addr));
            note_calls(*stubs_.back(), name);
        }
        // Replaced without a log entry: the tests do not ask about these calls.
        for (const us::routine_id* id : {&us::frontend::shared::fn::load_decoder_and_init_arena, &us_test::fn::load_squads_from_save,
                                         &us::frontend::shared::fn::reset_squad_plates, &us::frontend::shared::fn::spawn_sprite_block_chain,
                                         &us::engine::fn::set_object_scale, &us::frontend::fn::screen_to_plane_xy}) {
            stubs_.push_back(std::make_unique<RoutineStub>(id->addr));
        }
        // Each slot holds its own player, and slot s has number s + 1, so a moved number names the
        // slot it came from.
        for (uint32_t t = 0; t < 114; t++)
            for (uint32_t s = 0; s < 22; s++) {
                put_u8(squads + 44 * t + 2 * s, static_cast<uint8_t>(t));
                put_u8(squads + 44 * t + 2 * s + 1, static_cast<uint8_t>(s));
                put_u8(numbers + 22 * t + s, static_cast<uint8_t>(s + 1));
            }
        // Kind 2 lets the names follow each exchange. The entries stand for teams 0 to 47, so edit
        // team 109 has none and an exchange with it moves no names.
        put_u8(record, 2);
        for (uint32_t e = 0; e < 48; e++)
            put_u8(record + 0xF0 + e * 204, static_cast<uint8_t>(e));
        // Team 0's names are a running count, so the name of slot s begins with 8 * s.
        for (uint32_t i = 0; i < 22 * 8; i++)
            put_u8(record + 0xF4 + i, static_cast<uint8_t>(i));
        for (uint32_t k = 0; k < 32; k++)
            put_u8(us::ram::name_store_ids.addr + k, 0xFF);
    }
    std::vector<uint8_t> bytes(uint32_t a, uint32_t n) const {
        std::vector<uint8_t> v(n);
        for (uint32_t i = 0; i < n; i++)
            v[i] = u8(a + i);
        return v;
    }
    // An event may carry a suffix that starts at '@', which is cut off before comparing. Without
    // one, find gives npos and substr returns the whole event.
    bool happened(const std::string& name) const {
        for (const std::string& e : events)
            if (e.substr(0, e.find('@')) == name)
                return true;
        return false;
    }
    uint32_t object_count = 0;
    // Hands out addresses 0x100 apart, so the order of creation can be read from the pointers the
    // screen keeps.
    RoutineStub create_{us::engine::fn::create_screen_object, [this](uint8_t*, recomp_context* c) {
                            recomp::write_result(c, objects + 0x100 * object_count++);
                        }};
    // Numbers below 106 index the player database by 22 players of 56 bytes. From 109 up, the
    // player lies in a 1300-byte edit team record, from offset 0x44. The numbers 106 to 108 have
    // no record and give 0.
    RoutineStub lookup_{us::frontend::shared::fn::get_player_data_by_bytes, [](uint8_t*, recomp_context* c) {
                            const auto t = static_cast<uint8_t>(c->r4), i = static_cast<uint8_t>(c->r5);
                            recomp::write_result(
                                c, t < 106    ? ::us::ram::player_database.addr + (t * 22u + i) * 56
                                   : t >= 109 ? us::ram::edit_teams_image0.addr + (t - 109) * 1300u + 0x44 + i * 56u
                                              : 0u);
                        }};
    // A fixed result that is easy to recognise where the check word is expected after storing.
    RoutineStub crc_{us::engine::fn::crc_save_item5, [](uint8_t*, recomp_context* c) { recomp::write_result(c, 0x5EC0DEu); }};
    us_test::ScreenRoadStubs road_;
    std::vector<std::unique_ptr<RoutineStub>> stubs_;
};

TEST_F(SquadEditScreen, ExchangeDiscardAndStore) {
    // Zero asks for a fresh entry: the screen starts at menu item 2 with its defaults. The player
    // edit leaves a 1 here, which makes the next entry a resumed one.
    put_u8(us::frontend::ram::skip_group_loads.addr, 0);
    enter_until(s46::fn::squad_edit_entry, s46::fn::squad_edit_frame);
    EXPECT_EQ(u8(state), 2);
    EXPECT_EQ(u8(menu_item), 1);
    EXPECT_EQ(u8(confirm_no), 1);
    EXPECT_EQ(u8(team_a), 0);
    EXPECT_EQ(u8(team_b), 1);
    EXPECT_EQ(u8(us::frontend::shared::ram::screen_layer_flags.addr), 7);
    EXPECT_EQ(object_count, 4u);
    // The four objects are kept in order of creation and stand alternately at 75 and -75.
    for (uint32_t i = 0; i < 4; i++) {
        EXPECT_EQ(u32(::us::screens::s46::ram::edit_model_a.addr + 4 * i), objects + 0x100 * i);
        EXPECT_EQ(recomp::load_f32(rdram, objects + 0x100 * i + 0x64), i % 2 == 0 ? 75.0f : -75.0f);
        EXPECT_EQ(u16(objects + 0x100 * i + 0x94), 0);
    }
    // Snapshots of all three tables that an exchange can change, compared after the discard.
    const std::vector<uint8_t> squads_at_entry = bytes(squads, 5016), numbers_at_entry = bytes(numbers, 2508);
    const std::vector<uint8_t> names_at_entry = bytes(record + 0xF0, 48 * 204);
    press(us_test::pad_a); // item 2: team A's list
    EXPECT_EQ(u8(state), 7);
    EXPECT_EQ(u8(menu_item), 2);
    press(us_test::pad_a); // team 0's first player
    EXPECT_EQ(u8(state), 8);
    // Choosing a player sets team B to team A's number, so the exchange starts within the same
    // team; it was 1 on entry.
    EXPECT_EQ(u8(team_b), 0);
    press(us_test::pad_down);
    press(us_test::pad_down);
    EXPECT_EQ(u8(row_b), 2);
    press(us_test::pad_a); // exchange slots 0 and 2 of team 0
    EXPECT_EQ(u8(state), 7);
    // Byte 1 is the player slot stored for slot 0, and byte 5 the one for slot 2.
    EXPECT_EQ(u8(squads + 1), 2);
    EXPECT_EQ(u8(squads + 5), 0);
    EXPECT_EQ(u8(numbers), 3) << "the numbers follow the players";
    EXPECT_EQ(u8(numbers + 2), 1);
    // The name of slot 2 began with 2 * 8 = 16 and now stands in slot 0.
    EXPECT_EQ(u8(record + 0xF4), 16) << "the names follow too";
    EXPECT_EQ(u8(record + 0xF4 + 16), 0);
    press(us_test::pad_right); // team 1
    press(us_test::pad_a);
    // Stepping to 109 also sets team B's row back to 0, so it is the first player there who is
    // exchanged.
    press(us_test::pad_right); // team B 109
    press(us_test::pad_a);     // exchange team 1's first player with 109's first
    EXPECT_EQ(u8(squads + 44), 109);
    EXPECT_EQ(u8(squads + 44 * 109), 1);
    press(us_test::pad_b); // back to the menu at item 2
    EXPECT_EQ(u8(state), 2);
    // Four steps lead from item 2 to item 6.
    for (int i = 0; i < 4; i++)
        press(us_test::pad_down);
    EXPECT_EQ(u8(state), 6);
    press(us_test::pad_a); // the discard's prompt
    EXPECT_EQ(u8(state), 0);
    EXPECT_EQ(u8(menu_item), 6);
    // The prompt opens on no, so left has to choose yes before the confirm.
    press(us_test::pad_left);
    press(us_test::pad_a);
    EXPECT_EQ(u8(state), 6);
    // Both exchanges are undone, the one within team 0 and the one with 109, and nothing has been
    // stored on the way.
    EXPECT_EQ(bytes(squads, 5016), squads_at_entry);
    EXPECT_EQ(bytes(numbers, 2508), numbers_at_entry);
    EXPECT_EQ(bytes(record + 0xF0, 48 * 204), names_at_entry);
    EXPECT_FALSE(happened("squads stored"));
    for (int i = 0; i < 5; i++)
        press(us_test::pad_up);
    EXPECT_EQ(u8(state), 1);
    press(us_test::pad_a);
    // The discard was confirmed with yes, yet this prompt stands on no again: opening it resets
    // the answer, so two quick confirms cannot store by accident.
    press(us_test::pad_a); // no: back to the menu
    EXPECT_EQ(u8(state), 1);
    EXPECT_FALSE(happened("squads stored"));
    press(us_test::pad_a);
    press(us_test::pad_left);
    press(us_test::pad_a);
    EXPECT_TRUE(happened("squads stored"));
    EXPECT_TRUE(happened("numbers stored"));
    EXPECT_TRUE(happened("names stored"));
    EXPECT_EQ(u32(0x80168CEC), 0x5EC0DEu) << "the record's check word";
    // The check word belongs to the one record in use, and the word after it stays zero.
    EXPECT_EQ(u32(0x80168CF0), 0u) << "no second record";
    EXPECT_EQ(u8(us::frontend::ram::pak_save_pending.addr), 1);
    // The exit is seen only after one more frame; the confirm itself has just stored and asked to
    // leave.
    frames(1);
    EXPECT_TRUE(happened("exit 0"));
}

// The choice of a player under menu item 3 leaves the screen instead of opening team B's list. The
// flag it sets makes the next entry keep team, row and menu item rather than start afresh.
TEST_F(SquadEditScreen, PlayerEditThenResumeKeepsTheState) {
    support::RoutineStub get{us::engine::fn::get_player_data, [](uint8_t*, recomp_context* c) {
                                 recomp::write_result(c, ::us::ram::player_database.addr + (static_cast<uint8_t>(c->r4) * 22u + static_cast<uint8_t>(c->r5)) * 56);
                             }};
    put_u8(us::frontend::ram::skip_group_loads.addr, 0);
    enter_until(s46::fn::squad_edit_entry, s46::fn::squad_edit_frame);
    press(us_test::pad_down); // item 3
    press(us_test::pad_a);
    press(us_test::pad_right);
    press(us_test::pad_right); // team 2
    press(us_test::pad_down);  // row 1
    press(us_test::pad_a);
    frames(1);
    EXPECT_TRUE(happened("exit 1"));
    EXPECT_EQ(u8(us::frontend::ram::skip_group_loads.addr), 1);
    EXPECT_EQ(u8(us::screens::ram::picked_team_id.addr), 2);
    EXPECT_EQ(u8(us::screens::ram::picked_slot.addr), 1);
    EXPECT_EQ(u8(us::ram::name_store_ids.addr), 2) << "team 2 took an edited-name entry";
    // Cleared so that the 7 expected below has to be written by the resumed entry.
    put_u8(us::frontend::shared::ram::screen_layer_flags.addr, 0);
    events.clear();
    enter_until(s46::fn::squad_edit_entry, s46::fn::squad_edit_frame);
    EXPECT_EQ(u8(state), 7) << "resumed where it was left";
    EXPECT_EQ(u8(menu_item), 3);
    EXPECT_EQ(u8(team_a), 2);
    EXPECT_EQ(u8(::us::screens::s46::ram::edit_row_a.addr), 1);
    EXPECT_EQ(u8(us::frontend::shared::ram::screen_layer_flags.addr), 7);
    // Nothing was renamed between the two entries, so the entry claimed for team 2 still matches
    // the database and is given back.
    EXPECT_EQ(u8(us::ram::name_store_ids.addr), 0xFF) << "names equal to the database's are dropped";
    // The glow from its reset: down 12 a frame to 75, up again to 255, 30 frames a round.
    press(us_test::pad_up);
    std::vector<int> seen, want;
    for (int k = 1; k <= 60; k++) {
        frames(1);
        seen.push_back(u8(glow));
        // Frame 1 gives 243, frame 15 the low of 75, frame 16 gives 87 and frame 30 is 255 again.
        // Sixty frames cover two rounds, so both turning points are passed twice.
        const int phase = k % 30;
        want.push_back(phase <= 15 ? 255 - 12 * phase : 75 + 12 * (phase - 15));
    }
    EXPECT_EQ(seen, want);
}

} // namespace

// The hub menu's lists: copying to the terminator, layouts, the top list's date rules, the
// built sub-lists over random career lists against a model, the levels and the descriptions.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "expansion/career_test.hpp"
#include "support/routine_stub.hpp"
#include "us_common/addresses/expansion.hpp"

namespace {

using us_test::CareerTest;
namespace xfn = us_test::xfn;

// The tests reach halfword fields of the player record through h() as offsets from here: 0x422 is
// the date, 0x30 the team, 0x3B4 the flags and 0x1C4 the group.
constexpr uint32_t base = us::created_player_record_addr;
// The menu record as these tests read it: cursor byte at 0, saved cursors at 1 to 3, choice
// halfword at 4, done at 6, resume at 7, level at 8 and its copy at 9. Four lists of 80 bytes
// start at 0x0A, and the layout pointers of lists 1, 2 and 3 stand at 0x150, 0x154 and 0x158.
constexpr uint32_t menu_at = us::expansion::ram::hub_menu_data;
constexpr uint32_t source = 0x80300000;
constexpr uint32_t layouts = us::expansion::ram::menu_layouts;

using entries = std::vector<std::pair<uint16_t, uint16_t>>;

class MenuLists : public CareerTest {
protected:
    MenuLists() {
        load_career();
        // Stubbed once the career section is in: loading it installs its own accessors.
        list54_.emplace(xfn::get_career_list_54, [this](uint8_t*, recomp_context* ctx) {
            // The cast to int8_t keeps a -1 in the list negative in the register, as a signed byte
            // load would. The modulo keeps a stray index inside the 32 entries.
            ctx->r2 = static_cast<int8_t>(career_list[static_cast<uint32_t>(ctx->r4) % 32]);
        });
        // Both stubs read the members at call time, so a test can change active or career_list
        // between runs without installing the stubs again.
        active_.emplace(xfn::get_active_index_32a, [this](uint8_t*, recomp_context* ctx) { ctx->r2 = active; });
        run(xfn::init_hub_menu);
        // Nine layout records (the candidates' words follow them), and the layout index of a
        // built list of n rows is n (the low halfword of its word).
        for (uint32_t i = 0; i < 9; i++) {
            // The pointers are 0x10 apart, so a pointer found in the menu tells which index was
            // used: index 5 gives 0x80600050.
            put_u32(layouts + 4 * i, 0x80600000 + 0x10 * i);
            // Indices 0 to 8 are enough: the longest built list here has seven rows of action 26
            // plus the closing row 46, which is index 8.
            put_u32(us::expansion::ram::built_list_layouts + 4 * i, 0x00070000 + i);
        }
    }
    void h(uint32_t off, int v) { put_u16(base + off, static_cast<uint16_t>(v)); }
    void put_list(uint32_t at, const entries& e) {
        for (uint32_t i = 0; i < e.size(); i++) {
            put_u16(at + 4 * i, e[i].first);
            put_u16(at + 4 * i + 2, e[i].second);
        }
    }
    // The default of 20 entries reads a whole 80-byte slot, so leftovers behind the terminator
    // show up in a comparison too.
    entries list(uint32_t at, uint32_t n = 20) const {
        entries e;
        for (uint32_t i = 0; i < n; i++) {
            e.emplace_back(u16(at + 4 * i), u16(at + 4 * i + 2));
        }
        return e;
    }
    // Slots 0 to 2 belong to the menu levels and slot 3 is the list on show. Slot 1, for example,
    // starts at menu_at + 0x5A.
    static uint32_t level_list(int n) { return menu_at + 0x0A + 80 * n; }
    // Entries behind the terminator must read (99, 99), not keep what the slot held before, so an
    // expected list is filled up to 20 entries with that pair.
    static entries padded(entries e) {
        e.resize(20, {99, 99});
        return e;
    }

    std::vector<int> career_list = std::vector<int>(32, 0);
    int active = -1;
    // Optional, because a stub must not exist before the constructor body has run load_career().
    std::optional<support::RoutineStub> list54_;
    std::optional<support::RoutineStub> active_;
};

TEST_F(MenuLists, CopyStopsAtTheTerminatorAndTakesItsLayout) {
    struct row {
        const char* what;
        entries from;
    };
    entries nineteen;
    for (uint16_t i = 0; i < 19; i++) {
        nineteen.emplace_back(static_cast<uint16_t>(i + 1), static_cast<uint16_t>(40 + i));
    }
    nineteen.emplace_back(99, 7);
    // The first two cases carry entries behind the terminator that must not be copied. The third
    // puts its terminator in entry 20, the last place a slot has.
    const std::vector<row> rows{
        {"terminator first", {{99, 3}, {5, 5}, {6, 6}}},
        {"three rows", {{4, 10}, {22, 11}, {7, 12}, {99, 5}, {8, 8}, {9, 9}}},
        {"nineteen rows", nineteen},
    };
    for (const row& c : rows) {
        SCOPED_TRACE(c.what);
        for (uint32_t i = 0; i < 20; i++) {
            // Entries of (1, 2) hold no terminator, so one left in the source by the previous case
            // can't end the copy.
            put_u32(source + 4 * i, 0x00010002);
        }
        put_list(source, c.from);
        // Six old rows lie in the target. With the terminator first, five of them would survive a
        // copy that didn't clear the rest of the slot.
        put_list(level_list(1), padded({{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}}));
        // A choice of 17 and a set done byte are left over on purpose: loading a list must put
        // them back to 99 and 0.
        put_u16(menu_at + 4, 17);
        put_u8(menu_at + 6, 1);
        // The routine names count lists from one, so list 2 is slot 1, with its layout pointer at
        // 0x150.
        run(xfn::load_menu_list_2, source);
        entries expected;
        // The terminator itself is copied, with its layout index. The three-row case ends with
        // (99, 5), so the pointer must be 0x80600050.
        for (const auto& e : c.from) {
            expected.push_back(e);
            if (e.first == 99) {
                break;
            }
        }
        const uint16_t index = expected.back().second;
        EXPECT_EQ(list(level_list(1)), padded(expected));
        EXPECT_EQ(u32(menu_at + 0x150), 0x80600000 + 0x10 * index);
        EXPECT_EQ(u16(menu_at + 4), 99);
        EXPECT_EQ(u8(menu_at + 6), 0);
        // Showing copies the slot and its layout pointer to slot 3 and 0x158, the places the menu
        // on screen is read from.
        run(xfn::show_menu_list_2);
        EXPECT_EQ(list(level_list(3)), padded(expected));
        EXPECT_EQ(u32(menu_at + 0x158), 0x80600000 + 0x10 * index);
    }
    // No terminator within 20 entries.
    for (uint32_t i = 0; i < 21; i++) {
        put_u32(source + 4 * i, 0x00050005);
    }
    // The word is the pair (99, 1) in entry 21, one past what a slot holds. The copy must give up
    // before reaching it rather than accept it.
    put_u32(source + 4 * 20, 0x00630001);
    try {
        run(xfn::load_menu_list_1, source);
        ADD_FAILURE() << "no fatal end";
    } catch (const support::FatalError& e) {
        // The message must name the copying routine, so a fatal end from some other place doesn't
        // pass.
        EXPECT_NE(std::string(e.what()).find("copy_menu_list"), std::string::npos) << e.what();
    }
}

TEST_F(MenuLists, TopMenuDateRules) {
    const std::vector<int> group_a{1073, 1083, 1084, 2073, 2083, 2084, 3073, 3083, 3084};
    const std::vector<int> group_b{1011, 1012, 2011, 2012, 2123, 2124, 3123, 3124};
    // Item 22 is the placeholder the date rules replace. It stands twice before the terminator,
    // and once behind it, where it must stay.
    const entries top{{3, 3}, {22, 30}, {4, 4}, {22, 31}, {99, 2}, {22, 22}};
    // A replacement writes the value to both halfwords of the entry, so the item and the action
    // change together.
    const auto replaced = [&top](uint16_t v) {
        entries e = top;
        e[1] = {v, v};
        e[3] = {v, v};
        return e;
    };
    struct dates {
        std::vector<int> codes;
        bool group_a;
    };
    // The third set matches no rule. Most of its codes lie right beside a listed one, such as 1074
    // beside 1073 and 1010 beside 1011.
    const std::vector<dates> all{{group_a, true}, {group_b, false}, {{1074, 1010, 2122, 3125, 1093}, false}};
    for (size_t g = 0; g < all.size(); g++) {
        for (const int d : all[g].codes) {
            for (const int team : {5, 16, 19, 20}) {
                // Bit 0 blocks the replacement by 8 and bit 2 the one by 9. 0xFFFA has both clear
                // and the other bits set, so it must act like 0.
                for (const int flags : {0, 1, 4, 5, 0xFFFA}) {
                    SCOPED_TRACE("date " + std::to_string(d) + " team " + std::to_string(team) + " flags " +
                                 std::to_string(flags));
                    h(0x422, d);
                    h(0x30, team);
                    h(0x3B4, flags);
                    // The routine edits the list in place, so each combination needs a fresh copy.
                    put_list(source, top);
                    run(xfn::adjust_top_menu, source);
                    const bool listed = team != 5;
                    entries expected = top;
                    if (g < 2) {
                        // Teams 16, 19 and 20 swap the two date groups. Date 1073 gives 8 for team
                        // 5 and 9 for team 16; date 1011 gives 9 for team 5 and 8 for team 16.
                        const bool rule_8 = all[g].group_a != listed;
                        if (rule_8 && (flags & 1) == 0) {
                            expected = replaced(8);
                        } else if (!rule_8 && (flags & 4) == 0) {
                            expected = replaced(9);
                        }
                    }
                    EXPECT_EQ(list(source, 6), expected);
                }
            }
        }
    }
    // The examples: 1073 with team 5 gives (8, 8); 1011 with team 5 (9, 9); 1073, team 19, F = 4 nothing.
    h(0x30, 5);
    h(0x3B4, 0);
    h(0x422, 1073);
    put_list(source, top);
    run(xfn::adjust_top_menu, source);
    EXPECT_EQ(list(source, 6), replaced(8));
    h(0x422, 1011);
    put_list(source, top);
    run(xfn::adjust_top_menu, source);
    EXPECT_EQ(list(source, 6), replaced(9));
    h(0x30, 19);
    // A listed team on 1073 would get 9, and bit 2 blocks exactly that.
    h(0x3B4, 4);
    h(0x422, 1073);
    put_list(source, top);
    run(xfn::adjust_top_menu, source);
    EXPECT_EQ(list(source, 6), top);
}

TEST_F(MenuLists, OpenTakesTheTopListByTheFlagGroups) {
    const entries plain{{22, 1}, {99, 4}}, with_290{{7, 7}, {22, 2}, {99, 5}}, with_2a0{{22, 3}, {99, 6}};
    // The top lists lie closer than 80 bytes apart: each ends at its terminator.
    put_list(us::expansion::ram::top_list_plain, plain);
    put_list(us::expansion::ram::top_list_290, with_290);
    put_list(us::expansion::ram::top_list_2a0, with_2a0);
    // Date 1073, team 5 and clear flags turn each 22 of an adjusted list into 8.
    h(0x422, 1073);
    h(0x30, 5);
    h(0x3B4, 0);
    struct row {
        int flag_290, flag_2a0;
        entries shown;
        uint16_t layout;
    };
    // The flag at 0x2A0 wins over the one at 0x290, and its list is shown with the 22 left in
    // place. The layout comes from the terminator of the list taken.
    const std::vector<row> rows{{0, 0, {{8, 8}, {99, 4}}, 4},
                                {1, 0, {{7, 7}, {8, 8}, {99, 5}}, 5},
                                {1, 1, with_2a0, 6},
                                {0, 1, with_2a0, 6}};
    for (const row& c : rows) {
        h(0x290, c.flag_290);
        h(0x2A0, c.flag_2a0);
        put_u8(menu_at + 2 - 1, 3); // saved cursor of list 1
        run(xfn::open_hub_menu);
        EXPECT_EQ(list(level_list(0)), padded(c.shown));
        EXPECT_EQ(list(level_list(3)), padded(c.shown));
        EXPECT_EQ(u32(menu_at + 0x158), 0x80600000 + 0x10 * c.layout);
        EXPECT_EQ(u8(menu_at), 3) << "the cursor comes from list 1's saved cursor";
    }
    // The date rules edit in place, so opening must apply them to the copy in slot 0. Otherwise
    // the placeholder would be gone at the next opening.
    EXPECT_EQ(list(us::expansion::ram::top_list_plain, 2), plain) << "the source stays as it is";
}

TEST_F(MenuLists, BuiltSubListsOverRandomCareerLists) {
    for (uint32_t i = 0; i < 7; i++) {
        // The high halfword is filler that must not reach the list; item and action are the low
        // halves, 60 + i and 70 + i.
        put_u32(us::expansion::ram::action_26_items + 4 * i, 0xAAAA0000 + 60 + i);
        put_u32(us::expansion::ram::action_26_actions + 4 * i, 0xBBBB0000 + 70 + i);
    }
    for (uint32_t i = 0; i < 4; i++) {
        put_u32(us::expansion::ram::action_37_items + 4 * i, 0xCCCC0000 + 80 + i);
        put_u32(us::expansion::ram::action_37_actions + 4 * i, 0xDDDD0000 + 90 + i);
    }
    // The two flags say whether the sum of the career entries is zero and whether there is an
    // active index.
    const std::vector<std::pair<uint32_t, std::pair<bool, bool>>> places{
        {us::expansion::ram::places_none_active, {true, true}},
        {us::expansion::ram::places_none_no_active, {true, false}},
        {us::expansion::ram::places_some_active, {false, true}},
        {us::expansion::ram::places_some_no_active, {false, false}}};
    for (const auto& p : places) {
        // The item is the low byte of the list's own address, which later tells which of the four
        // lists was loaded. The layout index is kept to 0 to 7, inside the nine records.
        put_list(p.first, {{static_cast<uint16_t>(p.first & 0xFF), 1}, {99, static_cast<uint16_t>(p.first & 0x7)}});
    }
    // The fixed seed gives the same 200 rounds on each run, so a failing round number can be
    // repeated.
    std::mt19937 rng(26);
    const auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    for (int round = 0; round < 200; round++) {
        SCOPED_TRACE("round " + std::to_string(round));
        for (int& v : career_list) {
            v = std::vector<int>{0, 1, 2, -1, 0}[pick(0, 4)];
        }
        active = std::vector<int>{-1, 0, 1, 2, 3}[pick(0, 4)];

        run(xfn::func_8041B164_ovl_519050, 26);
        entries m26;
        for (int i = 0; i < 7; i++) {
            // A row needs exactly 1 in its entry; 2 and -1 leave it out. With only entries 2 and 4
            // at 1, the list is (60, 70), (62, 72), (46, 46), (99, 3).
            if (career_list[2 + i] == 1) {
                m26.emplace_back(60 + i, 70 + i);
            }
        }
        const uint16_t rows26 = static_cast<uint16_t>(m26.size() + 1);
        m26.emplace_back(46, 46);
        m26.emplace_back(99, rows26);
        EXPECT_EQ(list(level_list(2)), padded(m26));
        EXPECT_EQ(u32(menu_at + 0x154), 0x80600000 + 0x10 * rows26);

        run(xfn::func_8041B164_ovl_519050, 37);
        entries m37;
        for (int i = 0; i < 4; i++) {
            // Here any nonzero value counts, and the active index loses its row. Index 3 is the
            // exception and keeps its row even when active.
            if (career_list[21 + i] != 0 && (i != active || active == 3)) {
                m37.emplace_back(80 + i, 90 + i);
            }
        }
        const uint16_t rows37 = static_cast<uint16_t>(m37.size() + 1);
        m37.emplace_back(46, 46);
        m37.emplace_back(99, rows37);
        EXPECT_EQ(list(level_list(2)), padded(m37));

        run(xfn::func_8041B164_ovl_519050, 2);
        // For the places, an active index of 3 counts as none, just like -1, and then no entry is
        // left out of the sum.
        const int x = active == 3 || active == -1 ? 255 : active;
        int sum = 0;
        for (int i = 0; i < 4; i++) {
            sum += i == x ? 0 : career_list[21 + i];
        }
        // The sum is kept as a byte of signed values. A lone -1 gives 255, which is not zero,
        // while 1 and -1 together give 0 and so choose a list for no entries.
        sum &= 0xFF;
        uint32_t expected_list = 0;
        for (const auto& p : places) {
            if (p.second.first == (sum == 0) && p.second.second == (x != 255)) {
                expected_list = p.first;
            }
        }
        EXPECT_EQ(u16(level_list(1)), expected_list & 0xFF) << "sum " << sum << " active " << active;
    }
}

TEST_F(MenuLists, SubListsOfTheFixedActions) {
    const std::vector<std::pair<uint32_t, uint16_t>> lists{{us::expansion::ram::action_0_list, 1},
                                                           {us::expansion::ram::action_0_keeper_list, 2},
                                                           {us::expansion::ram::action_3_list, 3},
                                                           {us::expansion::ram::action_5_list, 4}};
    for (const auto& l : lists) {
        put_list(l.first, {{l.second, l.second}, {99, 0}});
    }
    struct row {
        int action, group;
        uint16_t item;
    };
    // Group 0 turns action 0 to the keeper list; action 3 still gets its usual list with group 0.
    for (const row& c : std::vector<row>{{0, 1, 1}, {0, 3, 1}, {0, 0, 2}, {3, 0, 3}, {5, 2, 4}}) {
        put_list(level_list(1), padded({}));
        h(0x1C4, c.group);
        run(xfn::func_8041B164_ovl_519050, c.action);
        EXPECT_EQ(u16(level_list(1)), c.item) << c.action;
    }
    // These actions have no sub-list, so both slots must keep their old first item 7.
    for (const int action : {1, 4, 6, 25, 36, 38, 99, 1000}) {
        put_list(level_list(1), padded({{7, 7}, {99, 1}}));
        put_list(level_list(2), padded({{7, 7}, {99, 1}}));
        run(xfn::func_8041B164_ovl_519050, action);
        EXPECT_EQ(u16(level_list(1)), 7) << action;
        EXPECT_EQ(u16(level_list(2)), 7) << action;
    }
}

TEST_F(MenuLists, EnteringAndLeavingLevels) {
    struct state {
        uint8_t cursor, s1, s2, s3, level, copy;
    };
    // Bytes 4 to 7 are skipped, as they hold the choice, done and resume, which don't belong to
    // the level state.
    const auto set = [this](const state& s) {
        put_u8(menu_at, s.cursor);
        put_u8(menu_at + 1, s.s1);
        put_u8(menu_at + 2, s.s2);
        put_u8(menu_at + 3, s.s3);
        put_u8(menu_at + 8, s.level);
        put_u8(menu_at + 9, s.copy);
    };
    const auto get = [this]() {
        return std::vector<int>{u8(menu_at), u8(menu_at + 1), u8(menu_at + 2), u8(menu_at + 3), u8(menu_at + 8),
                                u8(menu_at + 9)};
    };
    struct row {
        const us::routine_id& step;
        state before;
        std::vector<int> after;
    };
    // Entering saves the cursor under the level being left, clears the next saved cursor and
    // starts at row 0; at level 2 just the cursor changes. Leaving takes the cursor back from the
    // saved one, and at level 0 does nothing, so even the copy of 3 stays.
    const std::vector<row> rows{
        {xfn::enter_menu_level, {4, 9, 9, 9, 0, 0}, {0, 4, 0, 9, 1, 1}},
        {xfn::enter_menu_level, {5, 4, 9, 9, 1, 1}, {0, 4, 5, 0, 2, 2}},
        {xfn::enter_menu_level, {6, 4, 5, 7, 2, 2}, {0, 4, 5, 7, 2, 2}},
        {xfn::leave_menu_level, {6, 4, 5, 7, 2, 2}, {5, 4, 5, 7, 1, 1}},
        {xfn::leave_menu_level, {2, 4, 5, 7, 1, 1}, {4, 4, 5, 7, 0, 0}},
        {xfn::leave_menu_level, {2, 4, 5, 7, 0, 3}, {2, 4, 5, 7, 0, 3}},
        {xfn::clear_menu_levels, {2, 4, 5, 7, 2, 2}, {0, 0, 0, 0, 0, 0}},
    };
    for (const row& c : rows) {
        set(c.before);
        run(c.step);
        // The conversion to int prints the level as a number; a uint8_t would be written as a
        // character.
        EXPECT_EQ(get(), c.after) << c.step.name << " from level " << int{c.before.level};
    }
}

TEST_F(MenuLists, HandshakeAndQueries) {
    put_list(level_list(3), padded({{11, 21}, {12, 22}, {13, 23}, {99, 0}}));
    put_u8(menu_at, 2);
    EXPECT_EQ(run<uint32_t>(xfn::get_cursor_item), 13u);
    EXPECT_EQ(run<uint32_t>(xfn::get_cursor_action), 23u);
    EXPECT_EQ(run<uint32_t>(xfn::get_row_item, 1), 12u);
    put_u16(menu_at + 4, 26);
    EXPECT_EQ(run<uint32_t>(xfn::get_menu_choice), 26u);
    run(xfn::clear_menu_choice);
    EXPECT_EQ(run<uint32_t>(xfn::get_menu_choice), 99u);
    // A done byte of 2 still counts as not done: the query compares with 1. The loop also leaves 2
    // in the byte, which the reset check below relies on.
    for (const uint8_t done : {uint8_t{0}, uint8_t{1}, uint8_t{2}}) {
        run(xfn::set_menu_done, done);
        EXPECT_EQ(run<uint32_t>(xfn::menu_not_done), done == 1 ? 0u : 1u) << int{done};
    }
    run(xfn::set_menu_resume, uint8_t{1});
    EXPECT_EQ(u8(menu_at + 7), 1);
    // Reset leaves the choice, done, resume and level bytes.
    put_u8(menu_at + 8, 2);
    // A layout pointer that isn't zero, so the check after the reset shows that it was cleared.
    put_u32(menu_at + 0x158, 0x80600000);
    run(xfn::reset_hub_menu);
    EXPECT_EQ(u8(menu_at + 8), 2);
    EXPECT_EQ(u8(menu_at + 6), 2);
    EXPECT_EQ(u8(menu_at + 7), 1);
    EXPECT_EQ(u16(menu_at + 4), 99);
    EXPECT_EQ(u32(menu_at + 0x158), 0u);
    EXPECT_EQ(u8(menu_at), 0);
    for (int n = 0; n < 4; n++) {
        EXPECT_EQ(list(level_list(n)), padded({})) << n;
    }
    EXPECT_EQ(u32(us::expansion::ram::hub_menu_pointer.addr), menu_at);
}

TEST_F(MenuLists, ItemDescriptions) {
    // 255 is the answer for an item without a variant, which then takes the script at its own item
    // number. Another answer is an index into the variant scripts, whatever the item.
    int variant = 255;
    support::RoutineStub special(xfn::get_special_item_state, [&variant](uint8_t*, recomp_context* ctx) {
        ctx->r2 = static_cast<uint32_t>(variant);
    });
    for (uint32_t i = 0; i < 100; i++) {
        put_u32(us::expansion::ram::item_scripts + 4 * i, 0x80700000 + i);
    }
    for (uint32_t v = 0; v < 10; v++) {
        put_u32(us::expansion::ram::item_variant_scripts + 4 * v, 0x80710000 + v);
    }
    EXPECT_EQ(run<uint32_t>(xfn::get_menu_item_script, 7, 30), 0x80700007u);
    variant = 4;
    EXPECT_EQ(run<uint32_t>(xfn::get_menu_item_script, 7, 30), 0x80710004u);
    // The state is asked for with the action, 30, and not with the item, 7.
    EXPECT_EQ(special.calls().back().arg(0) & 0xFFFF, 30u);
    const size_t asked = special.call_count();
    EXPECT_EQ(run<uint32_t>(xfn::get_menu_item_script, 98, 30), us::expansion::ram::item_98_script);
    EXPECT_EQ(special.call_count(), asked) << "item 98 ignores the action";
}

} // namespace

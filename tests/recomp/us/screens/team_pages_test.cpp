// The team choice screen's pages and ratings: every page's first index and team count, the cursor
// queries over a grid with disabled items, the up and down handlers, the kit shown on page 11 and
// on the database pages with what it records and publishes, the entry records, the extra items by
// the settings bits, the edit-kit slots' first contents; the ratings from the default and the
// saved squads against the rating rule, the team at an offset from the cursor and the three model
// objects.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "screen_test.hpp"
#include "support/call_log.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/teams.hpp"
#include "us_common/addresses/frontend_shared.hpp"

namespace {

namespace fn = us_test::fn;
namespace s44 = us::screens::s44;

constexpr uint32_t rec = 0x802B5300;
// The screen record keeps one signed cursor byte for each page, at cursors + page. entry picks the
// slot that the title and kit recorders write to in the tables below.
constexpr uint32_t flags = rec + 0x02, cursors = rec + 0x06, page = rec + 0x1C, page_count = rec + 0x1E,
                   list_index = rec + 0x1F, switch_active = rec + 0x21, entry = rec + 0x1C4, pak_ok = rec + 0x1C2;
constexpr uint32_t title_kind = rec + 0x22, title_0 = rec + 0x42, title_1 = rec + 0x82, kit_1_image = rec + 0xC2,
                   kit_1_palette = rec + 0x102, kit_0_image = rec + 0x142, kit_0_palette = rec + 0x182;
// The halfword totals hold 109 entries each, 218 bytes, so totals_b starts where totals_a ends.
// The ratings take three bytes for a team, 327 in all; another 327 bytes lie between
// default_ratings and slot_ratings, and the clearing has to leave them alone.
constexpr uint32_t totals_a = 0x802B54C6, totals_b = 0x802B55A0, default_ratings = 0x802B567A, slot_ratings = 0x802B5908;
constexpr uint32_t kit_block = ::us::screens::s44::ram::entry_kit_block.addr, grids = ::us::screens::s44::ram::team_page_grids.addr, extra_items = ::us::screens::s44::ram::team_extra_items, edit_defaults = ::us::screens::s44::ram::edit_kit_defaults;
constexpr uint32_t edit_blocks = s44::ram::edit_kit_blocks, team_ids = ::us::frontend::shared::ram::team_id_list,
                   input_lock = us::frontend::ram::input_lock_bytes,
                   settings_bits = us::frontend::ram::option_unlock_bits.addr;
constexpr uint32_t kit_images = ::us::frontend::shared::ram::emblem_table_0, kit_palettes = ::us::frontend::shared::ram::emblem_table_2, strength_a = ::us::frontend::ram::strength_table_a, strength_b = ::us::frontend::ram::strength_table_b;
// A test grid: a column of items 0-11 (item 1 disabled), up is the item before, down the one after.
constexpr uint32_t grid = 0x80340000;

class TeamPages : public us_test::GroupTSpriteTest {
protected:
    TeamPages() {
        us::install_routines(us::section_routines(22));
        // An item is five bytes: byte 0 is the enabled flag, 3 the item above and 4 the item
        // below. The ends point to themselves, so a move past item 0 or 11 stays put. The twelve
        // pages share this grid, whatever their team counts.
        for (uint32_t k = 0; k < 12; k++) {
            const uint32_t at = grid + 5 * k;
            put_u8(at, k == 1 ? 0 : 1);
            put_u8(at + 3, static_cast<uint8_t>(k == 0 ? 0 : k - 1));
            put_u8(at + 4, static_cast<uint8_t>(k == 11 ? 11 : k + 1));
        }
        for (uint32_t p = 0; p < 12; p++) {
            put_u32(grids + 4 * p, grid);
        }
        log_.add_with_args(fn::set_sprite_image, "image", 3);
        log_.add_with_args(fn::set_sprite_palette, "palette", 3);
        log_.add_with_args(fn::show_sprite, "show", 1);
        log_.add_with_args(fn::hide_sprite, "hide", 1);
    }
    void on(int8_t p, int8_t cursor) {
        put_u8(page, static_cast<uint8_t>(p));
        put_u8(cursors + static_cast<uint32_t>(p), static_cast<uint8_t>(cursor));
    }
    std::vector<std::string> run_logged(uint8_t k, int8_t which) {
        log_.take();
        run(s44::fn::show_team_screen_kit, sprite, uint32_t{k}, 0u, int32_t{which});
        return log_.take();
    }
    std::vector<int> pair(uint32_t table, uint32_t c) { return {u8(table + 2 * c), u8(table + 2 * c + 1)}; }
};

// Up to page 10 a base is the sum of the counts before it: 14, then 14 + 10 = 24, and so on. Page
// 11 breaks the row, as it starts at 100 like page 10.
TEST_F(TeamPages, EveryPagesFirstIndexAndCount) {
    const int bases[] = {0, 14, 24, 37, 51, 61, 69, 79, 86, 96, 100, 100};
    const int counts[] = {14, 10, 13, 14, 10, 8, 10, 7, 10, 4, 6, 9};
    for (int p = 0; p < 12; p++) {
        put_u8(page, static_cast<uint8_t>(p));
        put_u8(page_count, 0);
        EXPECT_EQ(run<int32_t>(s44::fn::get_team_screen_page_base), bases[p]) << p;
        run(s44::fn::func_802ABEE8_ovl_4729F0);
        EXPECT_EQ(u8(page_count), counts[p]) << p;
    }
    // Pages 0-10 cover the list without a gap.
    for (int p = 0; p < 10; p++) {
        EXPECT_EQ(bases[p] + counts[p], bases[p + 1]) << p;
    }
    // 12 is the first number past the last page and 0xFF is -1 as a signed byte. For both the base
    // falls back to 0 and the count routine writes nothing, so the 16 stays.
    for (uint8_t outside : {12, 0xFF}) {
        put_u8(page, outside);
        put_u8(page_count, 16);
        EXPECT_EQ(run<int32_t>(s44::fn::get_team_screen_page_base), 0);
        run(s44::fn::func_802ABEE8_ovl_4729F0);
        EXPECT_EQ(u8(page_count), 16) << "kept";
    }
}

// The argument picks the query: -1 is the item above, 1 the item below, and 0 or 5 the cursor
// itself. From 2 upwards the answer is 0, because item 1 is disabled and the walk goes on.
TEST_F(TeamPages, CursorQueriesWalkPastDisabledItemsAndMoveNothing) {
    struct Case {
        int8_t cursor, which, result;
    };
    const Case cases[] = {{2, -1, 0}, {2, 1, 3}, {2, 0, 2}, {2, 5, 2}, {0, -1, 0}, {11, 1, 11}, {3, -1, 2}};
    for (const Case& c : cases) {
        on(4, c.cursor);
        EXPECT_EQ(run<int8_t>(s44::fn::get_team_screen_cursor, c.which), c.result)
            << int(c.cursor) << " " << int(c.which);
        EXPECT_EQ(int8_t(u8(cursors + 4)), c.cursor);
    }
    // The handlers move the page's cursor with sound 258 and mark the grid changed.
    on(7, 2);
    put_u16(flags, 0x01);
    support::SoundRequestLog sounds(fn::request_sound);
    run(s44::fn::team_screen_cursor_up, 0u, 0u);
    EXPECT_EQ(int8_t(u8(cursors + 7)), 0);
    EXPECT_EQ(u16(flags), 0x09);
    // Three handler runs give two sounds: the first goes from 2 to 0 past the disabled item, the
    // second finds nothing above item 0 and stays silent, and the third goes back to 2.
    run(s44::fn::team_screen_cursor_up, 0u, 0u);
    run(s44::fn::team_screen_cursor_down, 0u, 0u);
    EXPECT_EQ(int8_t(u8(cursors + 7)), 2);
    EXPECT_EQ(sounds.ids(), (std::vector<uint32_t>{258, 258}));
    put_u8(list_index, 40);
    put_u8(team_ids + 40, 77);
    EXPECT_EQ(run<int32_t>(s44::fn::get_team_screen_team_id), 77);
}

TEST_F(TeamPages, KitsOnTheDatabasePagesAndTheEditSlots) {
    struct Case {
        const char* name;
        int8_t page, cursor, which;
        uint8_t k, block, slot_image;
        bool active;
        std::vector<std::string> calls;
        std::vector<int> image, palette; // recorded for the kit
        int index;
    };
    const int32_t S = int32_t(sprite);
    const auto image = [S](int g, int i) { return "image(" + std::to_string(S) + "," + std::to_string(g) + "," + std::to_string(i) + ")"; };
    const auto palette = [S](int code) { return "palette(" + std::to_string(S) + ",1," + std::to_string(code) + ")"; };
    const std::string show = "show(" + std::to_string(S) + ")", hide = "hide(" + std::to_string(S) + ")";
    // Database kits: row k at column base + i; edit slot s of block b: +3..+6.
    const Case cases[] = {
        {"page 2, kit 0 below the cursor", 2, 2, 1, 0, 0, 0, false, {show, image(145, 0x40 + 27), palette(0x80 + 27)}, {145, 0x40 + 27}, {1, 0x80 + 27}, 27},
        {"page 2, kit 1 at the cursor", 2, 2, 0, 1, 0, 0, false, {show, image(145, 0xC0 + 26), palette(0x10 + 26)}, {145, 0xC0 + 26}, {1, 0x10 + 26}, 26},
        {"page 11, slot 3 kit 0", 11, 3, 0, 0, 1, 9, false, {show, show, image(145, 9), palette(4)}, {145, 9}, {1, 4}, 103},
        {"page 11, slot 7 kit 0", 11, 6, 1, 0, 1, 9, true, {show, show, image(0x1B, 9), palette(4)}, {0x1B, 9}, {1, 4}, 107},
        {"page 11, empty slot 7", 11, 6, 1, 0, 1, 20, false, {show, hide, image(0x1B, 20), palette(4)}, {0x1B, 20}, {1, 4}, 107},
        {"page 11, empty slot 7 kit 1", 11, 6, 1, 1, 1, 20, false, {show, image(0x1A, 6), palette(7)}, {0x1A, 6}, {1, 7}, 107},
    };
    for (uint32_t i = 0; i < 106; i++) {
        put_u8(kit_images + i, static_cast<uint8_t>(0x40 + i));
        put_u8(kit_images + 106 + i, static_cast<uint8_t>(0xC0 + i));
        put_u8(kit_palettes + i, static_cast<uint8_t>(0x80 + i));
        put_u8(kit_palettes + 106 + i, static_cast<uint8_t>(0x10 + i));
    }
    put_u8(entry, 5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        on(c.page, c.cursor);
        put_u8(kit_block + 5, c.block);
        for (uint32_t s = 0; s < 12; s++) {
            const uint32_t at = edit_blocks + 84 * c.block + 7 * s;
            // The braces build the string from a list of chars, so its leading zero byte is kept
            // and the length is 7; a plain literal would end at that zero.
            put_bytes(at, std::string{0, 1, 2, char(c.slot_image), 4, 6, 7});
        }
        put_u8(switch_active, c.active ? 1 : 0);
        put_u16(flags, 0);
        put_u8(input_lock, 1);
        // 0x80 bytes cover kit 0's image and palette tables and end just before pak_ok, so entry,
        // set before the loop, survives.
        fill_rdram(kit_0_image, 0, 0x80);
        EXPECT_EQ(run_logged(c.k, c.which), c.calls);
        const uint32_t image_table = c.k == 1 ? kit_1_image : kit_0_image;
        const uint32_t palette_table = c.k == 1 ? kit_1_palette : kit_0_palette;
        EXPECT_EQ(pair(image_table, 5), c.image);
        EXPECT_EQ(pair(palette_table, 5), c.palette);
        EXPECT_EQ(u8(list_index), c.index) << "published";
        // With the switch active the routine leaves flags alone; otherwise it sets 0x10. The input
        // lock is cleared either way.
        EXPECT_EQ(u16(flags), c.active ? 0 : 0x10);
        EXPECT_EQ(u8(input_lock), 0);
    }
}

TEST_F(TeamPages, TitleAndKitRecordsOfTheEntry) {
    put_u8(entry, 32);
    row(0);
    run(s44::fn::record_team_screen_title, sprite, 22u, 7u, 2u);
    row(1);
    run(s44::fn::record_team_screen_title, sprite, 10u, 106u, 1u);
    EXPECT_EQ(u8(title_kind + 32), 2) << "only part 0 keeps the kind";
    EXPECT_EQ(pair(title_0, 32), (std::vector<int>{22, 7}));
    EXPECT_EQ(pair(title_1, 32), (std::vector<int>{10, 106}));
    put_u8(entry, 3);
    // Kit 1 has its own tables, and another number, as 7 shows, is recorded as kit 0. The 0x100
    // bytes cleared first span the four kit tables, so a write to the wrong pair shows up.
    for (uint32_t k : {0u, 1u, 7u}) {
        fill_rdram(kit_1_image, 0, 0x100);
        run(s44::fn::record_team_screen_kit, 145u, 9u, 1u, 0x44u, k);
        EXPECT_EQ(pair(k == 1 ? kit_1_image : kit_0_image, 3), (std::vector<int>{145, 9})) << k;
        EXPECT_EQ(pair(k == 1 ? kit_1_palette : kit_0_palette, 3), (std::vector<int>{1, 0x44})) << k;
        EXPECT_EQ(pair(k == 1 ? kit_0_image : kit_1_image, 3), (std::vector<int>{0, 0})) << k;
    }
}

TEST_F(TeamPages, ExtraItemsBySettingsBitsAndTheEditSlotsFirstContents) {
    struct Case {
        uint8_t bits;
        std::vector<int> enabled;
    };
    // Bit 0x04 enables items 0 and 1, and bit 0x02 items 2 to 5. The routine writes 1 or nothing:
    // a 7 in the list is an item it left as it was, so turning items off needs the disable
    // routine.
    const Case cases[] = {{0x06, {1, 1, 1, 1, 1, 1}}, {0x02, {7, 7, 1, 1, 1, 1}}, {0x04, {1, 1, 7, 7, 7, 7}}, {0x00, {7, 7, 7, 7, 7, 7}}};
    for (const Case& c : cases) {
        for (uint32_t i = 0; i < 6; i++) {
            put_u8(extra_items + 5 * i, 7);
        }
        put_u8(settings_bits, static_cast<uint8_t>(c.bits | 0x09));
        run(s44::fn::enable_team_screen_extra_items);
        std::vector<int> got;
        for (uint32_t i = 0; i < 6; i++) {
            got.push_back(u8(extra_items + 5 * i));
        }
        EXPECT_EQ(got, c.enabled) << int(c.bits);
    }
    run(s44::fn::disable_team_screen_extra_items);
    for (uint32_t i = 0; i < 6; i++) {
        EXPECT_EQ(u8(extra_items + 5 * i), 0);
    }

    // Table n (0-5 at 0x802B486C + 12 n), entry s: 0x100 * n + 0x10 * n + s in the low byte.
    for (uint32_t n = 0; n < 6; n++) {
        for (uint32_t s = 0; s < 6; s++) {
            // The low byte alone is copied, so the 0xEE above it must not turn up. Table 2, entry
            // 3 holds 0xEE33.
            put_u16(edit_defaults + 12 * n + 2 * s, static_cast<uint16_t>(0xEE00 | (0x10 * (n + 1) + s)));
        }
    }
    // Four blocks are filled though three get written, so the fourth, and slots 9 to 11 of the
    // others, must still read 0x99.
    fill_rdram(edit_blocks, 0x99, 84 * 4);
    run(s44::fn::init_edit_team_kits);
    for (uint32_t b = 0; b < 4; b++) {
        for (uint32_t s = 0; s < 12; s++) {
            const std::vector<uint8_t> got = bytes(edit_blocks + 84 * b + 7 * s, 7);
            std::vector<uint8_t> want(7, 0x99);
            if (b < 3 && s < 6) {
                // +1..+6 from tables 0, 1, 2, 4, 3, 5.
                const uint32_t from[] = {0, 1, 2, 4, 3, 5};
                want[0] = 0;
                for (uint32_t n = 0; n < 6; n++) {
                    // Tables 3 and 4 change places on the way: for slot 3, byte 4 is 0x53 from
                    // table 4 and byte 5 is 0x43 from table 3.
                    want[n + 1] = static_cast<uint8_t>(0x10 * (from[n] + 1) + s);
                }
            } else if (b < 3 && s < 9) {
                // Slots 6 to 8 get fixed bytes. The 20 in byte 3 is the kit 0 image that the kit
                // routine takes as an empty slot.
                want = {0, 106, 106, 20, 236, 6, 236};
            }
            EXPECT_EQ(got, want) << "block " << b << " slot " << s;
        }
    }
}

// The rating rule: the default rating plus the change of the squad total in steps of 300 (toward
// zero), within 20-99.
int rating(int base, int total, int reference) {
    // C++ division drops the fraction towards zero, so a change of 299 or -299 adds nothing and
    // 300 or 301 adds 1. The clamp comes last: 99 + 900 / 300 = 102 gives 99, and 21 - 2 = 19
    // gives 20.
    int v = base + (total - reference) / 300;
    return v < 20 ? 20 : v > 99 ? 99 : v;
}

TEST_F(TeamPages, RatingsFromTheSavedSquadsAgainstTheRule) {
    struct Case {
        uint8_t base_a, base_b;
        int change_a, change_b;
    };
    const Case cases[] = {{50, 60, 299, -299}, {50, 60, 300, -300}, {50, 60, 301, -301}, {99, 98, 900, 0},
                          {21, 20, -600, -10}, {40, 41, 0, 3000}};
    constexpr uint16_t reference = 5000;
    uint32_t t = 0;
    for (const Case& c : cases) {
        put_u8(strength_a + t, c.base_a);
        put_u8(strength_b + t, c.base_b);
        t++;
    }
    support::RoutineStub sum_a(us::frontend::shared::fn::sum_squad_value_a), sum_b(us::frontend::shared::fn::sum_squad_value_b);
    // The stub gets the team in r4 and returns in r2. Teams from 6 on return the reference, so
    // their change is 0 and cases is not read out of range.
    sum_a.does([&cases](uint8_t*, recomp_context* c) {
        const uint32_t team = static_cast<uint32_t>(c->r4);
        c->r2 = team < 6 ? static_cast<uint64_t>(int64_t{reference + cases[team].change_a}) : reference;
    });
    sum_b.does([&cases](uint8_t*, recomp_context* c) {
        const uint32_t team = static_cast<uint32_t>(c->r4);
        c->r2 = team < 6 ? static_cast<uint64_t>(int64_t{reference + cases[team].change_b}) : reference;
    });
    for (uint32_t k = 0; k < 106; k++) {
        put_u16(totals_a + 2 * k, reference);
        put_u16(totals_b + 2 * k, reference);
    }
    run(s44::fn::team_screen_fill_slot_ratings, slot_ratings);
    for (uint32_t k = 0; k < 6; k++) {
        const Case& c = cases[k];
        const int a = rating(c.base_a, reference + c.change_a, reference);
        const int b = rating(c.base_b, reference + c.change_b, reference);
        // A team has three bytes: both ratings and their mean, rounded down. Team 1 goes from 50
        // and 60 to 51 and 59, mean 55.
        EXPECT_EQ(std::vector<int>({u8(slot_ratings + 3 * k), u8(slot_ratings + 3 * k + 1), u8(slot_ratings + 3 * k + 2)}),
                  std::vector<int>({a, b, (a + b) / 2}))
            << "team " << k;
    }
}

TEST_F(TeamPages, DefaultRatingsAlwaysAndSlotRatingsOnlyWithAUsablePak) {
    support::RoutineStub pairs(fn::build_squad_byte_pairs), slot(us::frontend::shared::fn::load_save_slot_items);
    support::RoutineStub sum_a(us::frontend::shared::fn::sum_squad_value_a), sum_b(us::frontend::shared::fn::sum_squad_value_b);
    sum_a.does([](uint8_t*, recomp_context* c) { c->r2 = 1000 + c->r4; });
    sum_b.does([](uint8_t*, recomp_context* c) { c->r2 = 2000 + c->r4; });
    for (uint32_t k = 0; k < 109; k++) {
        put_u8(strength_a + k, static_cast<uint8_t>(30 + k % 50));
        put_u8(strength_b + k, static_cast<uint8_t>(31 + k % 40));
    }
    for (uint8_t ok : {0, 1}) {
        SCOPED_TRACE(int(ok));
        fill_rdram(totals_a, 0x77, 0x802B5A4F - totals_a);
        run(s44::fn::team_screen_clear_rating_tables);
        for (const auto& [table, size] : std::vector<std::pair<uint32_t, uint32_t>>{
                 {totals_a, 218}, {totals_b, 218}, {default_ratings, 327}, {slot_ratings, 327}}) {
            EXPECT_EQ(bytes(table, size), std::vector<uint8_t>(size, 0)) << std::hex << table;
        }
        EXPECT_EQ(u8(default_ratings + 327), 0x77) << "the bytes between the tables stay";
        put_u8(pak_ok, ok);
        // The stubs live through both passes, so their counts add up; hence the remainder check on
        // the pairs and the count of loads taken before the run.
        const size_t loads = slot.call_count();
        run(s44::fn::team_screen_prepare_ratings);
        ASSERT_EQ(pairs.call_count() % 100, 0u);
        EXPECT_EQ(pairs.calls().back().arg(0), us::ram::squad_table.addr + 44 * 99)
            << "teams 0-99 get their default squads";
        EXPECT_EQ(pairs.calls().back().arg(1), 99u);
        // Teams 106 and 108 have default ratings but no squad total, so their totals stay 0 from
        // the clearing. For team 57 the ratings are 37 and 48, mean 42.
        for (uint32_t k : {0u, 57u, 105u, 106u, 108u}) {
            const int a = 30 + int(k % 50), b = 31 + int(k % 40);
            EXPECT_EQ(std::vector<int>({u8(default_ratings + 3 * k), u8(default_ratings + 3 * k + 1), u8(default_ratings + 3 * k + 2)}),
                      std::vector<int>({a, b, (a + b) / 2}))
                << k;
            EXPECT_EQ(u16(totals_a + 2 * k), k < 106 ? 1000 + k : 0) << k;
            EXPECT_EQ(u16(totals_b + 2 * k), k < 106 ? 2000 + k : 0) << k;
            // The squads summed for the slot ratings give the totals just recorded, so the change
            // is 0 and the rating equals the default.
            EXPECT_EQ(u8(slot_ratings + 3 * k), ok == 1 && k < 106 ? a : 0) << k;
        }
        EXPECT_EQ(slot.call_count() - loads, ok);
    }
}

// Offsets wrap within the page's own range: from 24 up to 36, from 99 down to 96. On page 10
// stepping down from 100 gives 102 and not 101, while 101 is returned when the cursor is on it or
// one below it.
TEST_F(TeamPages, TheTeamAtAnOffsetWrapsOnThePage) {
    struct Case {
        int8_t page, cursor, offset, index;
    };
    // Page 2: 24-36; page 10: 100-105; page 9: 96-99.
    const Case cases[] = {{2, 0, -1, 36}, {2, 0, 0, 24}, {2, 12, 1, 24}, {2, 5, 1, 30}, {9, 3, 1, 96},
                          {10, 0, 1, 102}, {10, 1, 0, 101}, {10, 2, -1, 101}, {10, 5, 1, 100}};
    for (const Case& c : cases) {
        on(c.page, c.cursor);
        EXPECT_EQ(run<int8_t>(s44::fn::team_screen_object_step, c.offset), c.index)
            << int(c.page) << " " << int(c.cursor) << " " << int(c.offset);
    }
}

TEST_F(TeamPages, TheEntryHasATitleUnlessBothPartsAreTheEmptyTitle) {
    struct Case {
        uint8_t kind, g0, i0, g1, i1;
        int has;
    };
    // The pair 10, 106 is the empty title. One differing byte in either part, or a kind of 1, is
    // enough for a title.
    const Case cases[] = {{0, 10, 106, 10, 106, 0}, {1, 10, 106, 10, 106, 1}, {0, 10, 105, 10, 106, 1}, {0, 10, 106, 22, 106, 1}};
    put_u8(entry, 6);
    for (const Case& c : cases) {
        put_u8(title_kind + 6, c.kind);
        put_bytes(title_0 + 12, std::string{char(c.g0), char(c.i0)});
        put_bytes(title_1 + 12, std::string{char(c.g1), char(c.i1)});
        EXPECT_EQ(run<int32_t>(s44::fn::team_screen_entry_has_title), c.has) << int(c.kind) << int(c.i0) << int(c.g1);
    }
}

TEST_F(TeamPages, ThreeModelObjectsForTheTeamsAboveAtAndBelowTheCursor) {
    support::CallLog calls;
    std::vector<uint32_t> made;
    calls.add_with_args(fn::create_screen_object, "create", 3, 0, [&made](recomp_context* c) {
        // Objects are 0x100 apart, and their flag words are filled before the run at those same
        // addresses, so the stub has to hand them out in this order.
        const uint32_t object = 0x80360000 + 0x100 * static_cast<uint32_t>(made.size());
        made.push_back(object);
        c->r2 = object;
    });
    calls.add_with_args(fn::screen_to_plane_xy, "plane", 3);
    calls.add_with_args(fn::clear_object_flag_4000, "drawn off", 1);
    support::RoutineStub scale(fn::set_object_scale);
    // 160 and 250 don't fit a signed char; the expected positions show that the routine reads
    // these bytes as unsigned.
    put_bytes(::us::screens::s44::ram::team_object_x, std::string{char(60), char(160), char(250)});
    put_bytes(::us::screens::s44::ram::team_object_y, std::string{char(90), char(95), char(100)});
    on(10, 0); // page 10: 100-105; the team below 100 is 101, shown as 102
    for (uint32_t i = 0; i < 3; i++) {
        put_u32(0x80360000 + 0x100 * i + 0x28, 0x000000FF);
    }
    run(s44::fn::create_team_screen_objects);
    const std::vector<std::string> log = calls.take();
    ASSERT_EQ(made.size(), 3u);
    // These are offsets -1, 0 and 1 from cursor 0 on page 10: above 100 the page wraps to its last
    // team, 105, and below it comes 102.
    const int models[] = {105, 100, 102};
    const int x[] = {60, 160, 250}, y[] = {90, 95, 100};
    for (uint32_t i = 0; i < 3; i++) {
        const std::string o = std::to_string(int32_t(made[i]));
        // Three logged calls belong to one object, in the order create, place, clear flag, so
        // object i starts at entry 3 * i.
        EXPECT_EQ(log[3 * i], "create(" + std::to_string(models[i]) + ",0,0)") << i;
        EXPECT_EQ(log[3 * i + 1], "plane(" + o + "," + std::to_string(x[i]) + "," + std::to_string(y[i]) + ")") << i;
        EXPECT_EQ(log[3 * i + 2], "drawn off(" + o + ")") << i;
        EXPECT_EQ(u32(0x802B5A54 + 4 * i), made[i]);
        EXPECT_EQ(u16(made[i] + 0x94), 255);
        EXPECT_EQ(u32(made[i] + 0x28), 0x6000007Fu) << "bits 0x60000000 set, 0x80 cleared";
        EXPECT_EQ(u16(made[i] + 0x20), 5);
        EXPECT_EQ(u32(made[i] + 0x64), 0u);
        EXPECT_EQ(u32(made[i] + 0x78), ::us::screens::s44::ram::team_object_callback);
        const auto [object, sx, sy, sz] = scale.calls()[i].args<uint32_t, float, float, float>();
        EXPECT_EQ(std::vector<float>({sx, sy, sz}), std::vector<float>({0.022f, 0.023f, 0.023f}));
        EXPECT_EQ(object, made[i]);
    }
}

} // namespace

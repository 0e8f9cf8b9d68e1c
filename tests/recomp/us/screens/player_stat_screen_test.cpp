// The competition player statistic screen from synthetic competition records: the featured
// entry and value by match mode and variant, the list, bad entries, scrolling and the number.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include "screen_test.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/competition.hpp"
#include "us_common/teams.hpp"

namespace {

namespace s43 = us::screens::s43;

// Tests the statistic screen from planted records: a three-byte entry leads to a competition
// record and a squad slot, and from these the entry routines set the featured team, player,
// limited value and list. The two entry routines select variant 0 or 1, which the drawing hooks
// later read to pick statistic colours, palettes and images. Hooks run on hand-laid sprite, motion
// and owner blocks, with engine calls stubbed so their arguments can be compared. Every test
// shares the fixture's helpers or its installed routines.
constexpr uint32_t table_a = us::ram::top_player_lists.addr, table_b = us::frontend::ram::search_team_b.addr,
                   entry_index = us::frontend::ram::screen_entry_index.addr;
constexpr uint32_t team_records_434 = us::ram::competition_team_records.addr,
                   record_count = us::engine::ram::entry_record_count.addr,
                   records_1240 = us::ram::participant_records.addr;
constexpr uint32_t squad_table = us::ram::squad_table.addr, side_0_team = us::ram::team_records.addr,
                   match_mode = us::kernel::ram::match_mode.addr;

// Installs the screen's routines and gives side 0 team 40, a number used by no competition record
// here, so a shown 40 can only come from the side.
class PlayerStat : public us_test::ScreensTest {
protected:
    PlayerStat() {
        us::install_routines(us::section_routines(s43::section));
        put_u8(side_0_team, 40);
    }
    // Record and slot are signed so that a test can store -1; the flag decides whether the entry
    // may join the list.
    void entry(uint32_t table, uint32_t i, int8_t record, int8_t slot, uint8_t flag) {
        put_u8(table + 3 * i, static_cast<uint8_t>(record));
        put_u8(table + 3 * i + 1, static_cast<uint8_t>(slot));
        put_u8(table + 3 * i + 2, flag);
    }
    // Competition record r of team `team` whose squad slot m holds the two statistics.
    void stat_record(uint32_t r, uint8_t team, uint32_t m, uint16_t stat_a, uint16_t stat_b) {
        // Slot statistics start at offset 4 and are 10 bytes apart, the second one 6 bytes after
        // the first. Record 3, slot 5 has them at 1302 + 54 = 1356 and 1362.
        put_u8(team_records_434 + 434 * r, team);
        put_u16(team_records_434 + 434 * r + 4 + 10 * m, stat_a);
        put_u16(team_records_434 + 434 * r + 4 + 10 * m + 6, stat_b);
    }
    // Reads all ten rows whatever the count says, so unused rows are checked too.
    std::vector<uint8_t> list() {
        std::vector<uint8_t> rows;
        for (uint32_t i = 0; i < 10; i++) {
            rows.push_back(u8(s43::ram::stat_list.addr + i));
        }
        return rows;
    }
};

TEST_F(PlayerStat, EntryTakesTheEntryOfMode8OrEntry0AndLimitsTheValue) {
    support::RoutineStub files(us::frontend::shared::fn::queue_file_lists_3d6440_3d6460_with_common);
    support::RoutineStub wait(us::frontend::fn::wait_frames_then);
    // Squad table: team t slot m = {t + 100, m + 1}.
    for (uint32_t t : {7u, 9u}) {
        // A team has 22 slots of two bytes, 44 in all. Slot m holds player m + 1, so slot 5 of
        // team 7 reads {107, 6}.
        for (uint32_t m = 0; m < 22; m++) {
            put_u8(squad_table + 44 * t + 2 * m, static_cast<uint8_t>(t + 100));
            put_u8(squad_table + 44 * t + 2 * m + 1, static_cast<uint8_t>(m + 1));
        }
    }
    // The 1000 is one above the upper limit and must show as 999, while 12 passes unchanged.
    stat_record(3, 7, 5, 1000, 12);
    // Slot 21 is the last valid one. 0x8000 is negative as a signed halfword and must show as 0,
    // not as 999.
    stat_record(4, 9, 21, 0x8000, 305);
    // In mode 8 the index picks the entry and the team comes from its record; in the other modes
    // tried the index is ignored, entry 0 is used and the team is side 0's. So index 1 gives team
    // 9, slot 21 in mode 8, but team 40 with team 7's slot 5 in mode 2.
    const struct {
        const us::routine_id& entry;
        uint32_t table;
        uint8_t mode;
        uint16_t index;
        uint8_t variant, team, source, player;
        int16_t value;
    } cases[] = {
        {s43::fn::player_stat_entry_a, table_a, 8, 1, 0, 9, 109, 22, 0},   // 0x8000 reads as negative
        {s43::fn::player_stat_entry_a, table_a, 2, 1, 0, 40, 107, 6, 999}, // entry 0, side 0's team
        {s43::fn::player_stat_entry_b, table_b, 8, 1, 1, 9, 109, 22, 305},
        {s43::fn::player_stat_entry_b, table_b, 8, 19, 1, 7, 107, 6, 12},
        {s43::fn::player_stat_entry_b, table_b, 0, 1, 1, 40, 107, 6, 12},
    };
    // Both tables get the same entries, so differing values come from the statistic each routine
    // reads. Entry 19 is the last valid index.
    for (uint32_t table : {table_a, table_b}) {
        entry(table, 0, 3, 5, 0);
        entry(table, 1, 4, 21, 0);
        entry(table, 19, 3, 5, 0);
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.entry.name) + " mode " + std::to_string(c.mode) + " index " + std::to_string(c.index));
        put_u8(match_mode, c.mode);
        put_u16(entry_index, c.index);
        run(c.entry);
        EXPECT_EQ(u8(s43::ram::stat_variant.addr), c.variant);
        EXPECT_EQ(u16(s43::ram::stat_team.addr), c.team);
        EXPECT_EQ(u8(s43::ram::stat_player.addr), c.source);
        EXPECT_EQ(u8(s43::ram::stat_player.addr + 1), c.player);
        EXPECT_EQ(static_cast<int16_t>(u16(s43::ram::stat_value_limited.addr)), c.value);
        // The entry routine ends by scheduling the plate loading step with a wait of 2; the stub
        // only records it, so that step does not run here.
        EXPECT_EQ(wait.calls().back().arg(0), s43::fn::player_stat_load_plate.addr.vram);
        EXPECT_EQ(wait.calls().back().arg(1), 2u);
    }
    EXPECT_EQ(files.call_count(), std::size(cases));
}

TEST_F(PlayerStat, ListFollowsTheRecordsThenTheEntriesAndHoldsTenRows) {
    support::RoutineStub files(us::frontend::shared::fn::queue_file_lists_3d6440_3d6460_with_common);
    support::RoutineStub wait(us::frontend::fn::wait_frames_then);
    put_u8(match_mode, 0);
    put_u8(record_count, 3);
    // The order of the ids matters: the list goes through the records 6, 2, 9 and takes the
    // matching entries for each.
    put_u8(records_1240 + 0 * 1240, 6);
    put_u8(records_1240 + 1 * 1240, 2);
    put_u8(records_1240 + 2 * 1240, 9);
    entry(table_a, 0, 2, 11, 1);
    entry(table_a, 1, 6, 12, 1);
    entry(table_a, 2, 5, 13, 1); // no record with id 5
    entry(table_a, 3, 6, 14, 0); // not flagged
    entry(table_a, 4, 2, 15, 1);
    entry(table_a, 10, 9, 16, 1); // past the ten entries read
    run(s43::fn::player_stat_entry_a);
    // Id 6 gives slot 12 from entry 1, then id 2 gives 11 and 15 from entries 0 and 4. Id 9 has
    // only entry 10, outside the ten read, and 255 fills the free rows.
    EXPECT_EQ(list(), (std::vector<uint8_t>{12, 11, 15, 255, 255, 255, 255, 255, 255, 255}));
    EXPECT_EQ(u8(s43::ram::stat_list_count.addr), 3);

    // Damaged data: two records with one id and ten flagged entries each would give twenty rows.
    put_u8(records_1240 + 1 * 1240, 6);
    // With ids 6, 6, 9 the first record alone fills the ten rows, so the second must add nothing.
    for (uint32_t i = 0; i < 10; i++) {
        entry(table_a, i, 6, static_cast<int8_t>(i), 1);
    }
    run(s43::fn::player_stat_entry_a);
    EXPECT_EQ(list(), (std::vector<uint8_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(u8(s43::ram::stat_list_count.addr), 10);
    EXPECT_EQ(u8(0x802C05CC), 0) << "nothing is written past the ten rows";
}

TEST_F(PlayerStat, BadEntryIndexOrSquadSlotEndsWithAMessageNamingTheEntry) {
    support::RoutineStub files(us::frontend::shared::fn::queue_file_lists_3d6440_3d6460_with_common);
    // Turns the exception into its text. If nothing is thrown it returns "no message", which
    // contains none of the expected texts, so the check fails instead of passing silently.
    const auto message = [&](const us::routine_id& entry_routine) {
        try {
            run(entry_routine);
        } catch (const std::exception& e) {
            return std::string(e.what());
        }
        return std::string("no message");
    };
    // Mode 8 is needed here, since the index is ignored in the other modes and a bad one would go
    // unnoticed.
    put_u8(match_mode, 8);
    // The tables have entries 0 to 19, so 20 is the first bad index; 0xFFFF is read as signed and
    // reported as -1.
    put_u16(entry_index, 20);
    EXPECT_NE(message(s43::fn::player_stat_entry_a).find("player_stat_entry_a (0x802BB848): entry 20"), std::string::npos);
    put_u16(entry_index, 0xFFFF);
    EXPECT_NE(message(s43::fn::player_stat_entry_b).find("player_stat_entry_b (0x802BBBB0): entry -1"), std::string::npos);
    // A valid index again, so that the run gets as far as the squad slot check; 22 and -1 lie just
    // outside 0 to 21.
    put_u16(entry_index, 0);
    entry(table_b, 0, 1, 22, 1);
    EXPECT_NE(message(s43::fn::player_stat_entry_b).find("player_stat_entry_b (0x802BBBB0): squad slot 22"), std::string::npos);
    entry(table_b, 0, 1, -1, 1);
    EXPECT_NE(message(s43::fn::player_stat_entry_b).find("player_stat_entry_b (0x802BBBB0): squad slot -1"), std::string::npos);
}

TEST_F(PlayerStat, ListScrollsOnlyWithThreeRowsOrMoreAndStopsWithTheLastTwoShown) {
    const struct {
        int8_t rows;
        int8_t downs_to_end;
    } cases[] = {{2, 0}, {3, 1}, {10, 8}};
    // The last scroll position is the row count minus 2: 3 rows allow one step, 10 rows allow 8,
    // and 2 rows none. Twelve presses go beyond the largest of these.
    for (const auto& c : cases) {
        put_u8(s43::ram::stat_list_count.addr, static_cast<uint8_t>(c.rows));
        put_u8(s43::ram::stat_list_scroll.addr, 0);
        for (int i = 0; i < 12; i++) {
            // Cleared before each press, so the flag shows whether this press moved the list and
            // not an earlier one.
            put_u8(s43::ram::stat_scrolled.addr, 0);
            run(s43::fn::player_stat_scroll_down);
            EXPECT_EQ(u8(s43::ram::stat_scrolled.addr), i < c.downs_to_end ? 1 : 0) << int(c.rows) << " rows, down " << i;
        }
        EXPECT_EQ(u8(s43::ram::stat_list_scroll.addr), c.downs_to_end) << int(c.rows) << " rows";
        // Twelve presses up are more than the way back, so this also checks that the position
        // stops at 0.
        for (int i = 0; i < 12; i++) {
            run(s43::fn::player_stat_scroll_up);
        }
        EXPECT_EQ(u8(s43::ram::stat_list_scroll.addr), 0) << int(c.rows) << " rows";
    }
}

TEST_F(PlayerStat, NumberShowsTheDigitsWithoutLeadingZeros) {
    constexpr uint32_t units = 0x80301000, tens = 0x80301100, hundreds = 0x80301200, motion = 0x80301300, owner = 0x80301400;
    // The hook finds the task that owns the sprites through the second word of the motion block.
    put_u32(motion + 4, owner);
    support::RoutineStub alloc(us::frontend::fn::alloc_task_blocks);
    support::RoutineStub by_id(us::engine::fn::set_sprite_by_id);
    support::RoutineStub image(us::engine::fn::set_sprite_image);
    support::RoutineStub palette(us::gfx2d::fn::set_sprite_palette);
    const struct {
        // Image numbers are the digit plus 5, and hidden digits get one too. For 305 the units
        // give 10, the tens 5 and the hundreds 8; the zero in the tens is shown because a hundreds
        // digit stands before it. For 40 the hundreds image is 5 but hidden.
        int16_t value;
        uint8_t variant;
        uint8_t units_shown, tens_shown, hundreds_shown;
        std::vector<uint32_t> images; // index within group 58, units first
    } cases[] = {
        {7, 0, 1, 0, 0, {12, 5, 5}},
        {40, 0, 1, 1, 0, {5, 9, 5}},
        {305, 1, 1, 1, 1, {10, 5, 8}},
        {999, 0, 1, 1, 1, {14, 14, 14}},
    };
    for (const auto& c : cases) {
        // The first word of a sprite links to the next, so the chain runs units, tens, hundreds,
        // as if the stubbed allocation had supplied the last two.
        put_u32(units, tens);
        put_u32(tens, hundreds);
        put_u8(s43::ram::stat_variant.addr, c.variant);
        put_u16(s43::ram::stat_value_limited.addr, static_cast<uint16_t>(c.value));
        // The stubs keep the calls of earlier cases, so this case's three images start at this
        // position.
        const size_t before = image.call_count();
        EXPECT_EQ(run(s43::fn::stat_number_hook, units, motion), 0u);
        EXPECT_EQ(alloc.calls().back().arg(0), owner);
        // Two more sprites are asked for, since the units sprite already exists.
        EXPECT_EQ(alloc.calls().back().arg(1), 2u);
        EXPECT_EQ(u8(units + 4), c.units_shown) << c.value;
        EXPECT_EQ(u8(tens + 4), c.tens_shown) << c.value;
        EXPECT_EQ(u8(hundreds + 4), c.hundreds_shown) << c.value;
        ASSERT_EQ(image.call_count(), before + 3);
        for (uint32_t i = 0; i < 3; i++) {
            EXPECT_EQ(image.calls()[before + i].arg(1), 58u);
            EXPECT_EQ(image.calls()[before + i].arg(2), c.images[i]) << c.value << " digit " << i;
        }
        EXPECT_EQ(palette.calls().back().arg(1), 38u);
        EXPECT_EQ(palette.calls().back().arg(2), c.variant == 0 ? 24u : 25u);
        EXPECT_EQ(static_cast<int16_t>(u16(hundreds + 0x20)), 114);
        EXPECT_EQ(static_cast<int16_t>(u16(units + 0x20)), 146);
        EXPECT_EQ(static_cast<int16_t>(u16(tens + 0x24)), 128);
    }
    EXPECT_EQ(by_id.calls().back().arg(1), 29u);

    // A dry pool: no sprite follows the units one, which alone shows the number's last digit.
    put_u32(units, 0);
    put_u16(s43::ram::stat_value_limited.addr, 305);
    const size_t before = image.call_count();
    EXPECT_EQ(run(s43::fn::stat_number_hook, units, motion), 0u);
    ASSERT_EQ(image.call_count(), before + 1);
    EXPECT_EQ(image.calls().back().arg(2), 10u);
}

} // namespace

namespace {

TEST_F(PlayerStat, VariantHooksPickPaletteImagesAndColoursOfTheVariant) {
    constexpr uint32_t sprite = 0x80301000;
    support::RoutineStub palette(us::gfx2d::fn::set_sprite_palette);
    support::RoutineStub by_id(us::engine::fn::set_sprite_by_id);
    support::RoutineStub emblem(us::frontend::shared::fn::set_sprite_image_group10);
    const struct {
        uint8_t variant;
        uint32_t palette, image_a, image_b;
        uint8_t a[3], b[3], c[3];
    } cases[] = {{0, 6, 21, 22, {198, 56, 0}, {255, 246, 125}, {255, 0, 0}}, {1, 7, 23, 24, {0, 4, 118}, {143, 202, 255}, {0, 0, 255}}};
    // The high byte is nonzero on purpose: the emblem hooks must pass on 0x23, and a hook passing
    // the whole halfword would fail.
    put_u16(s43::ram::stat_team.addr, 0x0123);
    for (const auto& c : cases) {
        put_u8(s43::ram::stat_variant.addr, c.variant);
        run(s43::fn::stat_variant_palette_hook, sprite);
        EXPECT_EQ(palette.calls().back().arg(1), 49u);
        EXPECT_EQ(palette.calls().back().arg(2), c.palette);
        run(s43::fn::stat_variant_image_a_hook, sprite);
        EXPECT_EQ(by_id.calls().back().arg(1), c.image_a);
        run(s43::fn::stat_variant_image_b_hook, sprite);
        EXPECT_EQ(by_id.calls().back().arg(1), c.image_b);
        const struct {
            const us::routine_id& hook;
            const uint8_t* rgb;
        } colours[] = {{s43::fn::stat_colour_a_hook, c.a}, {s43::fn::stat_colour_b_hook, c.b}, {s43::fn::stat_colour_c_hook, c.c}};
        // All three hooks write the same bytes 0x0E to 0x10 of the sprite, so each result is read
        // before the next hook runs.
        for (const auto& h : colours) {
            run(h.hook, sprite);
            EXPECT_EQ(u8(sprite + 0x0E), h.rgb[0]) << h.hook.name;
            EXPECT_EQ(u8(sprite + 0x0F), h.rgb[1]) << h.hook.name;
            EXPECT_EQ(u8(sprite + 0x10), h.rgb[2]) << h.hook.name;
        }
        for (const us::routine_id* hook : {&s43::fn::stat_team_emblem_a_hook, &s43::fn::stat_team_emblem_b_hook}) {
            run(*hook, sprite);
            EXPECT_EQ(emblem.calls().back().arg(1), 0x23u) << "the low byte of the shown team";
        }
    }
}

TEST_F(PlayerStat, CategoryImagesFollowTheModeCategoryAndThePlateHookNamesPlateBuffer0) {
    constexpr uint32_t sprite = 0x80301000;
    support::RoutineStub category(us::engine::fn::get_mode_category);
    support::RoutineStub hide(us::engine::fn::hide_sprite);
    // Different numbers in the two tables show which one a hook read and at what position.
    for (uint32_t i = 0; i < 4; i++) {
        put_u32(s43::ram::stat_category_images_a + 4 * i, 0xA0 + i);
        put_u32(s43::ram::stat_category_images_b + 4 * i, 0xB0 + i);
    }
    const struct {
        uint32_t category, image_a, image_b;
        bool hidden;
    } cases[] = {{0, 0xA0, 0xB0, false}, {1, 0xA0, 0xB0, false}, {2, 0x55, 0x55, false}, {3, 0x55, 0x55, false}, {4, 0xA1, 0xB1, false},
                 {5, 0xA3, 0xB3, false}, {6, 0xA2, 0xB2, false}, {7, 0x55, 0x55, true}, {9, 0x55, 0x55, false}};
    for (const auto& c : cases) {
        category.returns(c.category);
        const size_t hides = hide.call_count();
        // A marker found in neither table; if it is still there after the run, the hook left the
        // image alone.
        put_u32(sprite + 0x30, 0x55);
        run(s43::fn::stat_category_image_a_hook, sprite);
        EXPECT_EQ(u32(sprite + 0x30), c.image_a) << c.category;
        put_u32(sprite + 0x30, 0x55);
        run(s43::fn::stat_category_image_b_hook, sprite);
        EXPECT_EQ(u32(sprite + 0x30), c.image_b) << c.category;
        // Each of the two image hooks hides the sprite once in category 7, hence two calls. The
        // count is taken before the direct call below.
        EXPECT_EQ(hide.call_count(), hides + (c.hidden ? 2 : 0)) << c.category;
        if (c.category != 7) {
            // The shared routine behind a table returns the category it was given, also where it
            // changes no image.
            EXPECT_EQ(run(s43::fn::stat_category_image, sprite, s43::ram::stat_category_images_a), c.category);
        }
    }

    // The sprite is pointed at the plate image entries, and the third word of the first entry at
    // the first plate buffer.
    run(s43::fn::stat_plate_image_hook, sprite);
    EXPECT_EQ(u32(sprite + 0x14), us::frontend::shared::ram::plate_image_entries);
    EXPECT_EQ(u32(us::frontend::shared::ram::plate_image_entries + 8),
              us::frontend::shared::ram::squad_plate_buffers_side0);
}

} // namespace

namespace {

TEST_F(PlayerStat, PlayerHooksUseTheFeaturedPlayerAndTheTasksOwnElement) {
    constexpr uint32_t sprite = 0x80301000, motion = 0x80301100, owner = 0x80301200, object = 0x80302000, entry = 0x80303000;
    // The links the hooks follow: motion to its owner, and sprite to its motion. The team object
    // and the text element both hang on the owner, at 0x60 and 0x5C.
    put_u32(motion + 4, owner);
    put_u32(sprite + 0x38, motion);
    put_u8(s43::ram::stat_player.addr, 33);
    put_u8(s43::ram::stat_player.addr + 1, 4);
    put_u16(s43::ram::stat_team.addr, 0x0019);
    support::RoutineStub create(us::frontend::shared::fn::create_team_grid_object);
    // The hook has to store and scale the object returned by the creation call, so the stub
    // returns a block the test can read.
    create.returns(object);
    support::RoutineStub place(us::frontend::fn::screen_to_plane_xy_offset);
    support::RoutineStub add(us::engine::fn::add_object_entry_800a789c);
    EXPECT_EQ(run(s43::fn::stat_team_object_hook, 0, motion), 0u);
    EXPECT_EQ(create.calls().back().arg(0), 0x19u);
    EXPECT_EQ(u32(owner + 0x60), object);
    // The bits are read back as a float and compared exactly, so both scale words must hold this
    // very constant.
    EXPECT_EQ(std::bit_cast<float>(u32(object + 0x0C)), 0.0056f);
    EXPECT_EQ(std::bit_cast<float>(u32(object + 0x10)), 0.0056f);
    EXPECT_EQ(place.calls().back().arg(0), object);
    EXPECT_EQ(place.calls().back().arg(1), 162u);
    EXPECT_EQ(place.calls().back().arg(2), 99u);
    EXPECT_EQ(add.calls().back().arg(0), object);

    support::RoutineStub text(us::frontend::shared::fn::show_player_name_text);
    // Both 0 and 0xFFFFFFFF count as no element, and only a real address leads to a text request.
    // In all three cases the owner's word must stay unchanged.
    for (const uint32_t element : {0u, 0xFFFFFFFFu, 0x80304000u}) {
        put_u32(owner + 0x5C, element);
        const size_t before = text.call_count();
        run(s43::fn::stat_player_element_hook, 0, motion);
        EXPECT_EQ(u32(owner + 0x5C), element);
        if (element == 0x80304000u) {
            ASSERT_EQ(text.call_count(), before + 1);
            const auto [e, a1, a2, team, index, style] = text.calls().back().args<uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t>();
            EXPECT_EQ(e, element);
            EXPECT_EQ(a1, 0u);
            EXPECT_EQ(a2, 0u);
            // Team 33 and index 4 are the featured player's two bytes, not the shown team 0x19,
            // which belongs to the team object.
            EXPECT_EQ(team, 33u);
            EXPECT_EQ(index, 4u);
            EXPECT_EQ(style, 10u);
        } else {
            EXPECT_EQ(text.call_count(), before) << "no element: nothing";
        }
    }

    support::RoutineStub plate(us::frontend::shared::fn::set_player_plate_palette_by_index);
    support::RoutineStub update(us::frontend::fn::update_sprite);
    // This hook takes the sprite as its second argument, where the two above take the motion. It
    // reaches the image entry through the sprite's word at 0x14 and the motion through the one at
    // 0x38.
    put_u32(sprite + 0x14, entry);
    run(s43::fn::stat_plate_name_hook, 0, sprite);
    EXPECT_EQ(u32(entry + 8), us::frontend::shared::ram::squad_plate_buffers_side0);
    EXPECT_EQ(plate.calls().back().arg(0), sprite);
    EXPECT_EQ(plate.calls().back().arg(1), 33u);
    EXPECT_EQ(plate.calls().back().arg(2), 4u);
    EXPECT_EQ(update.calls().back().arg(1), motion);
}

} // namespace

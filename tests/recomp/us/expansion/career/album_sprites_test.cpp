// The album panel's sprites: the slot icons by page and list, the zoom palettes by page and kind,
// the cursor's script and place, the summary's right-aligned texts, grade and statistic bars,
// and the fade limits of the panel's steps.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "call_events.hpp"
#include "expansion/career/career_draws.hpp"
#include "expansion/career_test.hpp"
#include "us_common/addresses/expansion.hpp"
#include "us_common/addresses/frontend.hpp"

namespace {

using us_test::CareerTest;
namespace fn = us_test::fn;
namespace xfn = us_test::xfn;

using calls = std::vector<std::string>;

// Runs the album panel's sprite steps and callbacks one at a time on hand-made sprite, motion and
// task blocks, and compares the drawing calls they make, in order and with arguments. Page,
// cursor, zoom, counts and icon tables are written straight into memory as the state these
// routines share. Steps take the task and the sprite and finish with an update; callbacks take the
// sprite and its motion block and make no update. Since the call log is the result, a reordered
// call fails a test just as a wrong palette does.
constexpr uint32_t page_at = us::expansion::ram::album_page.addr, cursor_at = us::expansion::ram::album_cursor.addr,
                   zoom_at = us::expansion::ram::album_zoom.addr;
constexpr uint32_t list_b = us::expansion::ram::album_list_b, count_b = us::expansion::ram::album_count_b.addr;
constexpr uint32_t icons_d = us::expansion::ram::album_icons_d, icons_a = us::expansion::ram::album_icons_a,
                   icons_c = us::expansion::ram::album_icons_c, icons_b = us::expansion::ram::album_icons_b;
constexpr uint32_t kinds = us::expansion::ram::album_b_kinds;
constexpr uint32_t task = 0x80712000, sprite = 0x80710000, motion = 0x80710040, element = 0x80713000;
// The sprite's address as the log prints it; it has to stay in step with the constant above.
const std::string sp = "0x80710000";

std::string hex(uint32_t v) { return us_test::hex_word(v); }

class AlbumSprites : public CareerTest {
protected:
    AlbumSprites() {
        load_career();
        run(xfn::init_hub_record);
        // The routines walk from sprite to motion to task to text element. The text callbacks get
        // just the sprite and motion, so without these links they could not reach the element
        // whose address the log expects.
        put_u32(sprite + 0x38, motion);
        put_u32(motion + 0x04, task);
        put_u32(task + 0x5C, element);
        events.add(fn::update_sprite, "update");
        // The number is how many arguments the log prints after the name; a call added without one
        // appears as the bare name.
        events.add(fn::clear_sprite_word30, "clear", 1);
        events.add(fn::set_sprite_by_group_entry, "frame", 3);
        events.add(fn::set_sprite_image, "image", 3);
        events.add(fn::set_sprite_palette, "palette", 3);
        events.add(fn::start_sprite_script, "script", 2);
        events.add(fn::set_fe_sprite_position, "place", 3);
        events.add(xfn::set_alpha_from_fade, "alpha", 2);
        events.add(xfn::set_fade_draw_mode, "fade mode");
        events.add(fn::show_sprite, "show");
        events.add(fn::hide_sprite, "hide");
    }
    // Every list from a table of set flags.
    void fill_lists() {
        for (const auto& [flags, n] : {std::pair{0x8012B91Au, 39u}, std::pair{0x8012B968u, 32u},
                                       std::pair{0x8012B9FEu, 32u}, std::pair{0x8012B9A8u, 19u}}) {
            // With each flag set, a built list holds entry n in slot n, so one number serves as
            // slot and entry in the expectations. The flags must be in place before the builders
            // run.
            for (uint32_t i = 0; i < n; i++) {
                put_u16(flags + 2 * i, 1);
            }
        }
        for (const us::routine_id* b : {&xfn::build_album_list_a, &xfn::build_album_list_b, &xfn::build_album_list_c,
                                        &xfn::build_album_list_d}) {
            run(*b);
        }
    }
    us_test::Events events;
};

TEST_F(AlbumSprites, SlotsShowTheirPagesListAndTheSummaryClearsThem) {
    fill_lists();
    for (uint32_t e = 0; e < 32; e++) {
        // The four ranges overlap, but for any one entry the tables hold four different numbers,
        // so reading the wrong table still changes the image.
        put_u8(icons_d + e, static_cast<uint8_t>(100 + e));
        put_u8(icons_a + e, static_cast<uint8_t>(120 + e));
        put_u8(icons_c + e, static_cast<uint8_t>(140 + e));
        put_u8(icons_b + e, static_cast<uint8_t>(180 + e));
        put_u8(kinds + e, static_cast<uint8_t>(e % 3));
    }
    // By page: the list's icon table, its palette code (-1: the entry's kind), its first slot and
    // its filled slots (D holds 4 entries, A 6, B and C all 32).
    struct page_rule {
        int page;
        uint32_t images;
        int code;
        uint32_t first, filled;
    };
    // Lists B and C spread over pages of six slots starting at pages 3 and 8, so page 7 starts at
    // 4 x 6 = 24. Page 13 repeats the first slot of page 12 instead of running on to 30. Page 0
    // has no list, which the zero filled count expresses: its slots are all cleared.
    for (const page_rule& p : std::vector<page_rule>{{0, 0, 0, 0, 0},
                                                     {1, icons_d, 3, 0, 4},
                                                     {2, icons_a, 0, 0, 6},
                                                     {3, icons_b, -1, 0, 32},
                                                     {7, icons_b, -1, 24, 32},
                                                     {8, icons_c, 4, 0, 32},
                                                     {11, icons_c, 4, 18, 32},
                                                     {12, icons_c, 4, 24, 32},
                                                     {13, icons_c, 4, 24, 32}}) {
        put_u8(page_at, static_cast<uint8_t>(p.page));
        for (uint32_t s = 0; s < 6; s++) {
            SCOPED_TRACE("page " + std::to_string(p.page) + " slot " + std::to_string(s));
            // The slot number reaches the step through the parameter halfword of the motion block,
            // not as an argument.
            put_u16(motion + 0x20, static_cast<uint16_t>(s));
            run(xfn::step_album_slot, task, sprite);
            const uint32_t e = p.first + s;
            calls expected{"fade mode"};
            // On page 1, slots 4 and 5 lie past list D's four entries and are cleared. On page 12,
            // slot 5 is entry 29: image 140 + 29 = 169 with palette 4.
            if (e < p.filled) {
                const int code = p.code >= 0 ? p.code : static_cast<int>(e % 3);
                expected.insert(expected.end(), {"frame(" + sp + ",122,38)",
                                                 "image(" + sp + ",95," + std::to_string(u8(p.images + e)) + ")",
                                                 "palette(" + sp + ",112," + std::to_string(code) + ")"});
            } else {
                expected.push_back("clear(" + sp + ")");
            }
            expected.push_back("update");
            EXPECT_EQ(events.take(), expected);
        }
    }
}

TEST_F(AlbumSprites, ZoomPalettesByPageAndKind) {
    put_u8(count_b, 12);
    for (uint32_t i = 0; i < 12; i++) {
        // Slot and entry differ by 4 here, so a step that took the kind by slot instead of by
        // entry would show up.
        put_u8(list_b + i, static_cast<uint8_t>(i + 4));
    }
    // Kinds for entries 4, 11 and 12, which sit in slots 0, 7 and 8 of list B. Page 4 with cursor
    // 1 is slot 6 + 1 = 7, entry 11, kind 2.
    put_u8(kinds + 4, 0);
    put_u8(kinds + 4 + 7, 2);
    put_u8(kinds + 4 + 8, 1);
    struct row {
        uint8_t page, cursor, zoom;
        int frame, panel; // -1: cleared
    };
    // In list B, kind 2 has its own pair, 80 and 96, while kinds 0 and 1 share 90 and 97. The
    // other lists have one pair each, and page 0 takes the same one as list D. The last row
    // repeats a page and cursor with the zoom off, so the zoom byte alone accounts for the
    // clearing.
    for (const row& c : std::vector<row>{{0, 0, 1, 92, 99},
                                         {1, 2, 1, 92, 99},
                                         {2, 0, 1, 91, 98},
                                         {4, 1, 1, 80, 96},
                                         {4, 2, 1, 90, 97},
                                         {3, 0, 1, 90, 97},
                                         {8, 0, 1, 93, 100},
                                         {12, 5, 1, 93, 100},
                                         {4, 1, 0, -1, -1}}) {
        SCOPED_TRACE(std::to_string(c.page) + "/" + std::to_string(c.cursor));
        put_u8(page_at, c.page);
        put_u8(cursor_at, c.cursor);
        put_u8(zoom_at, c.zoom);
        run(xfn::step_album_zoom_frame, task, sprite);
        run(xfn::step_album_zoom_panel, task, sprite);
        const calls expected =
            c.frame < 0 ? calls{"clear(" + sp + ")", "update", "clear(" + sp + ")", "alpha(" + sp + ",229)", "update"}
                        : calls{"frame(" + sp + ",122,51)", "palette(" + sp + ",113," + std::to_string(c.frame) + ")",
                                "update", "frame(" + sp + ",122,52)",
                                "palette(" + sp + ",113," + std::to_string(c.panel) + ")", "alpha(" + sp + ",229)",
                                "update"};
        EXPECT_EQ(events.take(), expected);
    }
}

TEST_F(AlbumSprites, CursorRestartsItsScriptWhenTheEntriesChange) {
    for (uint32_t s = 0; s < 6; s++) {
        // Positions are x and y halfword pairs, 4 bytes per slot. The values differ for each slot,
        // so the logged place identifies the slot that was read.
        put_u16(us::expansion::ram::album_slot_positions + 4 * s, static_cast<uint16_t>(10 + s));
        put_u16(us::expansion::ram::album_slot_positions + 4 * s + 2, static_cast<uint16_t>(50 + 10 * s));
    }
    put_u8(us::expansion::ram::album_count_a.addr, 5); // list A
    put_u8(us::expansion::ram::album_count_d.addr, 3); // list D
    put_u8(count_b, 0);
    // The task starts out remembering no entries, which agrees with page 0, so the first row needs
    // no restart.
    put_u8(task + 0x24, 0);
    struct row {
        uint8_t page, cursor;
        const char* script; // nullptr: not restarted
    };
    // The rows build on one another because the task keeps its state between them. Page 2 has five
    // entries and starts the script; moving the cursor there does not start it again. Page 1 has
    // three, another count, so the same script restarts, and page 6 with none takes the other
    // script. The last row goes from one empty page to another and restarts nothing.
    for (const row& c : std::vector<row>{{0, 0, nullptr},
                                         {2, 4, "0x80428C04"},
                                         {2, 1, nullptr},
                                         {1, 2, "0x80428C04"},
                                         {6, 0, "0x80428C1C"},
                                         {0, 0, nullptr}}) {
        SCOPED_TRACE(std::to_string(c.page));
        put_u8(page_at, c.page);
        put_u8(cursor_at, c.cursor);
        run(xfn::step_album_cursor, task, sprite);
        calls expected;
        if (c.script != nullptr) {
            expected.push_back("script(" + sp + "," + c.script + ")");
        }
        // The sprite is placed on each run, restarted or not, since the cursor can move while the
        // number of entries stays the same.
        expected.insert(expected.end(), {"place(" + sp + "," + std::to_string(10 + c.cursor) + "," +
                                             std::to_string(50 + 10 * c.cursor) + ")",
                                         "update"});
        EXPECT_EQ(events.take(), expected);
    }
    // The slot callback places by the low byte of the parameter.
    put_u16(motion + 0x20, 0x0103);
    EXPECT_EQ(run(xfn::place_album_slot, sprite, motion), 0u);
    EXPECT_EQ(events.take(), calls({"place(" + sp + ",13,80)"}));
}

TEST_F(AlbumSprites, SummaryTextsEndAt244) {
    events.add(fn::init_element_with_image_ext, "text", 8);
    // 0xFF ends a text. The byte after it is there to catch a length count that runs past the end
    // mark.
    const std::vector<uint8_t> five{'A', 'B', 'C', 'D', 'E', 0xFF, 0x11};
    const std::vector<uint8_t> eight{1, 2, 3, 4, 5, 6, 7, 8, 0xFF, 0x11};
    const uint32_t position_text = 0x80714000, team_text = 0x80714100;
    put_bytes(position_text, std::string(five.begin(), five.end()));
    put_bytes(team_text, std::string(eight.begin(), eight.end()));
    // The two choices index tables of text pointers, so each word is planted at 4 times its choice
    // below.
    career().list_choice() = 7;
    career().stage0_choice() = 9;
    put_u32(us::expansion::ram::list_large_images.addr + 4 * 7, position_text);
    put_u32(us::frontend::ram::expansion_table_words + 4 * 9, team_text);
    const uint32_t name = us_test::xram::hub_record_data + 0x16;
    put_bytes(name, std::string("XYZ\xFF\x11", 5));
    EXPECT_EQ(run(xfn::init_position_text, sprite, motion), 0u);
    EXPECT_EQ(run(xfn::init_team_text, sprite, motion), 0u);
    EXPECT_EQ(run(xfn::init_second_name_text, sprite, motion), 0u);
    // An empty name is a case of its own: nothing is subtracted and the text starts at the right
    // edge itself.
    put_bytes(name, std::string("\xFF\x11", 2));
    run(xfn::init_second_name_text, sprite, motion);
    const std::string el = hex(element);
    // Each character takes 3 from the right edge at 244: five give 229, eight give 220, three give
    // 235 and none gives 244.
    EXPECT_EQ(events.take(), calls({"text(" + el + ",229,186,6," + hex(position_text) + ",2,255,0)",
                                    "text(" + el + ",220,98,6," + hex(team_text) + ",2,255,0)",
                                    "text(" + el + ",235,142,6," + hex(name) + ",2,255,0)",
                                    "text(" + el + ",244,142,6," + hex(name) + ",2,255,0)"}));
}

TEST_F(AlbumSprites, GradeImageBarsAndPalettes) {
    // The borders lie at 34 and 67, and the image numbers do not rise with the value: the middle
    // range has 22 and the top one 21. Negative values fall in the lowest range.
    for (const auto& [value, entry] : std::vector<std::pair<int16_t, int>>{
             {-5, 20}, {33, 20}, {34, 22}, {66, 22}, {67, 21}, {200, 21}}) {
        put_u16(0x8012B8FE, static_cast<uint16_t>(value));
        EXPECT_EQ(run(xfn::set_grade_image, sprite, motion), 0u);
        EXPECT_EQ(events.take(), calls({"image(" + sp + ",95," + std::to_string(entry) + ")"})) << value;
    }
    // Bars by parameter: 40 and above start the bar's script, below it the bar is cleared.
    put_u16(0x8012B9F4, 39);
    put_u16(0x8012B9F6, 40);
    for (const auto& [parameter, expected] :
         std::vector<std::pair<uint16_t, std::string>>{{0, "clear(" + sp + ")"}, {1, "script(" + sp + ",0x80428BD8)"}}) {
        put_u16(motion + 0x20, parameter);
        EXPECT_EQ(run(xfn::start_stat_bar_script, sprite, motion), 0u);
        EXPECT_EQ(events.take(), calls({expected})) << parameter;
    }
    // The position group's palette; the page's palette and title.
    put_u8(us::expansion::ram::position_group_palettes + 2, 17);
    career().group() = 2;
    run(xfn::set_position_group_palette, sprite, motion);
    put_u8(us::expansion::ram::album_page_palettes + 4, 33);
    put_u8(us::expansion::ram::album_page_titles + 4, 44);
    put_u8(page_at, 4);
    run(xfn::step_album_page_palette, task, sprite);
    run(xfn::step_album_page_title, task, sprite);
    // The title step sets its alpha before its image, while the palette step sets none. Both index
    // their byte tables by the page, here 4.
    EXPECT_EQ(events.take(), calls({"palette(" + sp + ",112,17)", "palette(" + sp + ",112,33)", "update",
                                    "alpha(" + sp + ",255)", "image(" + sp + ",95,44)", "update"}));
}

TEST_F(AlbumSprites, FadeLimitsByStepAndOpenMode) {
    struct row {
        const us::routine_id* step;
        uint8_t mode;
        int limit;
    };
    // The limit goes to the fade as its second argument. Two of the four steps depend on how the
    // album was opened: by state gives 229 or 255, and the 127 step rises to 255 in mode 2. The
    // 176 step gives the same limit in both modes.
    for (const row& c : std::vector<row>{{&xfn::step_album_fade_176, 1, 176},
                                         {&xfn::step_album_fade_176, 2, 176},
                                         {&xfn::step_album_fade_255, 1, 255},
                                         {&xfn::step_album_fade_by_state, 1, 229},
                                         {&xfn::step_album_fade_by_state, 2, 255},
                                         {&xfn::step_album_fade_127, 1, 127},
                                         {&xfn::step_album_fade_127, 2, 255}}) {
        hub().album_open() = c.mode;
        run(*c.step, task, sprite);
        EXPECT_EQ(events.take(), calls({"alpha(" + sp + "," + std::to_string(c.limit) + ")", "update"}))
            << c.step->name << " " << int{c.mode};
    }
    // Page 0 shows this sprite and a list page hides it; the update follows in both cases.
    for (const auto& [page, shown] : std::vector<std::pair<uint8_t, const char*>>{{0, "show"}, {3, "hide"}}) {
        put_u8(page_at, page);
        run(xfn::step_album_page0_only, task, sprite);
        EXPECT_EQ(events.take(), calls({shown, "update"}));
    }
}

} // namespace

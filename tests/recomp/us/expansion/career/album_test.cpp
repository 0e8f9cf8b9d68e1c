// The album panel: its four lists from random flag tables against a model of the listing rules,
// page turning and the entries of each page as tables, the input step's buttons, the
// description of what the cursor shows, and the panel opened and closed in both modes by the
// front end's task kernel, its text sprites ending before the tree.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "call_events.hpp"
#include "expansion/career/career_draws.hpp"
#include "expansion/career_test.hpp"
#include "support/routine_stub.hpp"
#include "us_common/addresses/expansion.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/match_setup.hpp"

namespace {

using us_test::CareerTest;
namespace fn = us_test::fn;
namespace xfn = us_test::xfn;

using calls = std::vector<std::string>;

// Checks the album panel from its data up to its life as a task. List builders turn flag tables
// into slots and counts; the paging and description routines read those with the page, cursor and
// zoom bytes; the input step ties them together. The first tests call the routines directly on
// prepared memory. The later ones run launcher, panel and texts frame by frame under the task
// kernel, where the open byte starts the panel and flag A ends its texts. The order of tasks
// within a frame is part of what they check.
constexpr uint32_t page_at = us::expansion::ram::album_page.addr, count_a = us::expansion::ram::album_count_a.addr,
                   count_b = us::expansion::ram::album_count_b.addr, count_c = us::expansion::ram::album_count_c.addr,
                   count_d = us::expansion::ram::album_count_d.addr;
constexpr uint32_t list_a = us::expansion::ram::album_list_a, list_b = us::expansion::ram::album_list_b,
                   list_c = us::expansion::ram::album_list_c, list_d = us::expansion::ram::album_list_d;
constexpr uint32_t cursor_at = us::expansion::ram::album_cursor.addr, zoom_at = us::expansion::ram::album_zoom.addr;
constexpr uint32_t blank_text = us::expansion::ram::album_blank_text;
constexpr uint32_t fe_status = us::frontend::ram::fe_status.addr;
constexpr uint32_t sprite = 0x80710000, motion = 0x80710040;

// A list's slots, its count, its flag table and the rules it is built by.
struct list_case {
    char name;
    uint32_t slots, count, flags, texts;
    // The builder looks at the first scanned flags of flag_count, fills at most taken slots and
    // reports at most shown in the count. These limits differ within a list, which is why the
    // model needs them apart.
    uint32_t slot_count, flag_count, scanned, taken, shown;
};
// List A looks at 23 of its 39 flags and stops after six entries; list D takes four although it
// has 19 slots. List B fills all 32 slots but counts 30, the number that fits on its five pages of
// six.
const list_case lists[] = {
    {'A', list_a, count_a, 0x8012B91A, us::expansion::ram::album_texts_a, 6, 39, 23, 6, 6},
    {'B', list_b, count_b, 0x8012B968, us::expansion::ram::album_texts_b, 32, 32, 32, 32, 30},
    {'C', list_c, count_c, 0x8012B9FE, us::expansion::ram::album_texts_c, 32, 32, 32, 32, 32},
    {'D', list_d, count_d, 0x8012B9A8, us::expansion::ram::album_texts_d, 19, 19, 19, 4, 4},
};
const us::routine_id* const builders[] = {&xfn::build_album_list_a, &xfn::build_album_list_b,
                                          &xfn::build_album_list_c, &xfn::build_album_list_d};

std::string hex(uint32_t v) { return us_test::hex_word(v); }

// The description words: blank 0x80BB0000, entry e of list X 0x80X10000 + e.
uint32_t text_word(char list, uint32_t e) { return 0x80A10000u + 0x00100000u * static_cast<uint32_t>(list - 'A') + e; }

// Fixture with a loaded career, the hub record set up and known description words. The lists
// themselves are left to each test, which either builds them from flags or writes them directly.
class Album : public CareerTest {
protected:
    Album() {
        load_career();
        run(xfn::init_hub_record);
        put_u32(blank_text, 0x80BB0000);
        // Each entry gets a word naming its list and number, so the script a routine starts
        // reveals what it looked up: entry 3 of list A is 0x80A10003.
        for (const list_case& l : lists) {
            for (uint32_t e = 0; e < 32; e++) {
                put_u32(l.texts + 4 * e, text_word(l.name, e));
            }
        }
        put_u32(sprite + 0x38, motion);
    }
    // Lists straight into memory: slot i of each list holds entry 2i + 1 up to its count.
    void set_lists(uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
        // Going around the builders allows combinations they would not produce. Entries are odd
        // numbers, so that using a slot number in place of its entry gives a different description
        // word.
        const uint8_t counts[] = {a, b, c, d};
        for (size_t k = 0; k < 4; k++) {
            for (uint32_t i = 0; i < lists[k].slot_count; i++) {
                put_u8(lists[k].slots + i, i < counts[k] ? static_cast<uint8_t>(2 * i + 1) : 0xFF);
            }
            put_u8(lists[k].count, counts[k]);
        }
    }
    void set_flags(const list_case& l, const std::vector<uint16_t>& flags) {
        for (uint32_t i = 0; i < l.flag_count; i++) {
            // Flags beyond the end of the vector are written as 0, so a short vector describes a
            // whole table and nothing remains from an earlier call.
            put_u16(l.flags + 2 * i, i < flags.size() ? flags[i] : 0);
        }
    }
    us_test::Events events;
};

TEST_F(Album, ListsFromRandomFlagTablesFollowTheirRules) {
    // The fixed seed makes each run test the same tables, so a failing round can be repeated.
    std::mt19937 rng(201);
    for (int round = 0; round < 60; round++) {
        // Densities from none set to all set, and a table of all set for each list.
        const uint32_t percent = round < 50 ? 25u * static_cast<uint32_t>(round % 5) : 100u;
        for (const list_case& l : lists) {
            std::vector<uint16_t> flags(l.flag_count);
            for (uint16_t& f : flags) {
                // Set flags take any value from 1 to 0xFFFF, because the rule is nonzero and not
                // equal to 1.
                f = rng() % 100 < percent ? static_cast<uint16_t>(1 + rng() % 0xFFFF) : 0;
            }
            set_flags(l, flags);
            for (uint32_t i = 0; i < l.slot_count; i++) {
                // The fill bytes 0x5A and 0x77 expose a builder that leaves old slots or an old
                // count behind: unused slots have to become 0xFF.
                put_u8(l.slots + i, 0x5A);
            }
            put_u8(l.count, 0x77);
        }
        for (const us::routine_id* b : builders) {
            run(*b);
        }
        for (const list_case& l : lists) {
            SCOPED_TRACE(std::string(1, l.name) + " round " + std::to_string(round));
            // The model packs the indexes of set flags from slot 0 in rising order. With flags 1
            // and 3 set the slots start 1, 3 and the rest stay 0xFF.
            std::vector<uint8_t> model(l.slot_count, 0xFF);
            uint32_t taken = 0;
            for (uint32_t i = 0; i < l.scanned; i++) {
                if (u16(l.flags + 2 * i) != 0 && taken < l.taken) {
                    model[taken++] = static_cast<uint8_t>(i);
                }
            }
            std::vector<uint8_t> built;
            for (uint32_t i = 0; i < l.slot_count; i++) {
                built.push_back(u8(l.slots + i));
            }
            EXPECT_EQ(built, model);
            // The count is limited separately from the slots, so it can be smaller than the number
            // of slots filled.
            EXPECT_EQ(u8(l.count), std::min(taken, l.shown));
        }
    }
    // 32 set flags in list B's table: 32 slots filled, a count of 30.
    EXPECT_EQ(u8(count_b), 30);
    EXPECT_EQ(u8(list_b + 31), 31);
    EXPECT_EQ(u8(count_a), 6) << "flags 23 and above of list A's table are not scanned";
    EXPECT_EQ(u8(count_d), 4);
    // The getters return a slot as it stands.
    EXPECT_EQ(run(xfn::get_album_a, 5), 5u);
    EXPECT_EQ(run(xfn::get_album_b, 29), 29u);
    EXPECT_EQ(run(xfn::get_album_c, 31), 31u);
    EXPECT_EQ(run(xfn::get_album_d, 4), 0xFFu);
}

TEST_F(Album, EntriesOnEachPage) {
    set_lists(3, 14, 32, 4);
    // A page has its list's count less six for each earlier page of that list, kept between 0 and
    // 6. Page 5 is the third of list B: 14 - 12 = 2. Page 12 is the fifth of list C: 32 - 24 = 8,
    // limited to 6. Pages outside the album have none.
    const std::vector<std::pair<int, uint32_t>> pages{{0, 0},  {1, 4},  {2, 3},  {3, 6},  {4, 6},  {5, 2},
                                                      {6, 0},  {7, 0},  {8, 6},  {11, 6}, {12, 6}, {13, 0},
                                                      {127, 0}, {-1, 0}};
    for (const auto& [page, n] : pages) {
        EXPECT_EQ(run(xfn::func_8041DC00_ovl_519050, page), n) << page;
    }
    set_lists(0, 0, 25, 0);
    // 25 entries leave 25 - 24 = 1 for the fifth page of list C.
    EXPECT_EQ(run(xfn::func_8041DC00_ovl_519050, 12), 1u);
    EXPECT_EQ(run(xfn::func_8041DC00_ovl_519050, 1), 0u);
}

TEST_F(Album, PageMovesByButtonAndCounts) {
    struct row {
        uint8_t b, c, page;
        bool next; // R, else Z or L
        uint8_t to;
    };
    // A list's first page is visited even when the list is empty, as with pages 3 and 8 here;
    // later ones need an entry. Twelve entries exactly fill pages 3 and 4, so R goes on to 8, and
    // the thirteenth opens page 5. Backward the filling matters when entering a list from its far
    // end; within a list the page simply drops by one.
    const std::vector<row> rows{
        // The cases the rules name.
        {0, 7, 8, true, 9}, {0, 7, 9, true, 0}, {0, 7, 0, false, 9},
        {0, 0, 3, true, 8}, {0, 0, 8, false, 3},
        {0, 31, 0, false, 12},
        // Through the summary and lists D and A, then the filled pages of B and C.
        {0, 0, 0, true, 1}, {0, 0, 1, true, 2}, {0, 0, 2, true, 3}, {7, 0, 3, true, 4}, {7, 0, 4, true, 8},
        {12, 0, 4, true, 8}, {13, 0, 4, true, 5}, {30, 0, 6, true, 7}, {30, 0, 7, true, 8}, {0, 32, 11, true, 12},
        {0, 30, 11, true, 12}, {0, 30, 12, true, 0}, {0, 0, 8, true, 0},
        // Back: one page at a time, from list C's first page to the last filled page of B, from
        // the summary to the last filled page of C.
        {0, 0, 1, false, 0}, {0, 0, 7, false, 6}, {0, 0, 12, false, 11}, {13, 0, 8, false, 5},
        {30, 0, 8, false, 7}, {6, 0, 8, false, 3}, {0, 0, 0, false, 8}, {0, 1, 0, false, 8},
        {0, 30, 0, false, 12}, {0, 25, 0, false, 12}, {0, 24, 0, false, 11},
        // Pages above 12 stay.
        {5, 5, 13, true, 13}, {5, 5, 13, false, 13}, {5, 5, 200, false, 200}};
    for (const row& c : rows) {
        SCOPED_TRACE(std::to_string(c.page) + (c.next ? " R" : " L") + " b " + std::to_string(c.b) + " c " +
                     std::to_string(c.c));
        // Lists A and D are held at two entries, so only the counts of B and C vary from row to
        // row.
        set_lists(2, c.b, c.c, 2);
        put_u8(page_at, c.page);
        run(c.next ? xfn::func_8041D99C_ovl_519050 : xfn::func_8041DAFC_ovl_519050);
        EXPECT_EQ(u8(page_at), c.to);
    }
    // 7 against 6 picks the third argument and equal values pick the fourth, which pins the border
    // of the comparison.
    EXPECT_EQ(run(xfn::pick_by_compare, 7, 6, 4, 8), 4u);
    EXPECT_EQ(run(xfn::pick_by_compare, 6, 6, 4, 8), 8u);
}

TEST_F(Album, InputStepByButtonPageAndMode) {
    uint32_t pad = 0;
    // The stub reads the variable by reference, so a row changes the buttons by assigning pad and
    // the stub stays installed.
    support::RoutineStub pad_stub(xfn::get_pad_a19c, [&pad](uint8_t*, recomp_context* ctx) { ctx->r2 = pad; });
    events.add(fn::request_sound_310, "snd310");
    events.add(fn::request_sound_311, "snd311");
    events.add(xfn::start_script, "start", 1);
    events.add(fn::start_fade_level_up, "screen fade", 2);
    events.add(fn::set_next_step, "next", 1);
    events.add(fn::update_sprite, "update");
    const std::string blank = "start(0x80BB0000)";
    const std::string fade_out = "next(" + hex(xfn::step_album_fade_out.addr.vram) + ")";
    struct row {
        const char* what;
        // The masks used in the rows are A 0x8000, B 0x4000, Z 0x2000, up 0x0800, down 0x0400, L
        // 0x0020 and R 0x0010.
        uint16_t pad;
        uint8_t page, cursor, zoom, mode;
        uint8_t to_page, to_cursor, to_zoom;
        calls expected; // before the update
    };
    // Turning a page puts the cursor at 0 and keeps the zoom if the new page has entries. From
    // page 3 to 4, slot 6 of list B holds entry 2 x 6 + 1 = 13, hence 0x80B1000D. With one entry
    // the wrap returns to the same place: no sound, yet the description starts again. One button
    // is handled per step, as the rows with several pressed show: R wins over A, and up over down
    // and B.
    const std::vector<row> rows{
        {"R from the summary", 0x0010, 0, 0, 0, 1, 1, 0, 0, {"snd310", blank}},
        {"R keeps the zoom on a page with entries", 0x0010, 3, 2, 1, 1, 4, 0, 1, {"snd310", "start(0x80B1000D)"}},
        {"R to list C", 0x0010, 4, 1, 1, 1, 8, 0, 1, {"snd310", "start(0x80C10001)"}},
        {"L to the summary turns the zoom off", 0x0020, 1, 0, 1, 1, 0, 0, 0, {"snd310", blank}},
        {"Z back to C's last filled page", 0x2000, 0, 3, 0, 1, 9, 0, 0, {"snd310", blank}},
        {"up wraps", 0x0800, 2, 0, 0, 1, 2, 2, 0, {"snd311", blank}},
        {"down wraps", 0x0400, 2, 2, 0, 1, 2, 0, 0, {"snd311", blank}},
        {"down", 0x0400, 2, 0, 1, 1, 2, 1, 1, {"snd311", "start(0x80A10003)"}},
        {"up on one entry is silent", 0x0800, 1, 0, 1, 1, 1, 0, 1, {"start(0x80D10001)"}},
        {"down on one entry is silent", 0x0400, 1, 0, 0, 1, 1, 0, 0, {blank}},
        {"up on no entries", 0x0800, 0, 0, 0, 1, 0, 0, 0, {}},
        {"down on no entries", 0x0400, 6, 0, 0, 1, 6, 0, 0, {}},
        {"A on the summary", 0x8000, 0, 0, 0, 1, 0, 0, 0, {}},
        {"A zooms in", 0x8000, 2, 1, 0, 1, 2, 1, 1, {"snd310", "start(0x80A10003)"}},
        {"A zooms out", 0x8000, 2, 1, 1, 1, 2, 1, 0, {"snd310", blank}},
        {"B from the main screen", 0x4000, 2, 1, 1, 1, 2, 1, 1, {fade_out}},
        {"B from the match menu starts the screen fade", 0x4000, 2, 1, 1, 2, 2, 1, 1,
         {"screen fade(1,40)", fade_out}},
        {"R before A", 0x8010, 2, 1, 0, 1, 3, 0, 0, {"snd310", blank}},
        {"up before down and B", 0x4C00, 2, 0, 0, 1, 2, 2, 0, {"snd311", blank}},
        {"no button", 0x0000, 2, 1, 1, 1, 2, 1, 1, {}},
    };
    for (const row& c : rows) {
        SCOPED_TRACE(c.what);
        // The step changes page, cursor and zoom, so the full state is written again for each row.
        // These counts give page 2 three entries, page 1 one, and page 9 the seventh entry of list
        // C.
        set_lists(3, 8, 7, 1);
        put_u8(page_at, c.page);
        put_u8(cursor_at, c.cursor);
        put_u8(zoom_at, c.zoom);
        hub().album_open() = c.mode;
        pad = c.pad;
        run(xfn::step_album_input, 0x80712000, sprite);
        calls expected = c.expected;
        // The update comes last on each path, also with no button and when the step hands over to
        // the fade.
        expected.push_back("update");
        EXPECT_EQ(events.take(), expected);
        EXPECT_EQ(u8(page_at), c.to_page);
        EXPECT_EQ(u8(cursor_at), c.to_cursor);
        EXPECT_EQ(u8(zoom_at), c.to_zoom);
    }
}

TEST_F(Album, DescriptionOfWhatTheCursorShows) {
    for (const list_case& l : lists) {
        // Full tables make slot and entry equal, so a row's expected entry is just six times the
        // page's place in its list plus the cursor.
        set_flags(l, std::vector<uint16_t>(l.flag_count, 1));
    }
    for (const us::routine_id* b : builders) {
        run(*b);
    }
    events.add(xfn::start_script, "start", 1);
    struct row {
        uint8_t page, cursor, zoom;
        uint32_t script;
    };
    // Page 7 with cursor 1 is entry 24 + 1 = 25 of list B, and page 12 with cursor 4 is entry 28
    // of list C. The blank text covers a cursor past the entries (list D ends at 3), pages without
    // a list, and the zoom turned off.
    const std::vector<row> rows{
        {1, 0, 1, text_word('D', 0)},  {1, 3, 1, text_word('D', 3)},  {2, 2, 1, text_word('A', 2)},
        {3, 5, 1, text_word('B', 5)},  {7, 1, 1, text_word('B', 25)}, {8, 3, 1, text_word('C', 3)},
        {12, 4, 1, text_word('C', 28)}, {1, 4, 1, 0x80BB0000},        {0, 0, 1, 0x80BB0000},
        {13, 0, 1, 0x80BB0000},         {2, 2, 0, 0x80BB0000}};
    for (const row& c : rows) {
        SCOPED_TRACE(std::to_string(c.page) + "/" + std::to_string(c.cursor));
        put_u8(page_at, c.page);
        put_u8(cursor_at, c.cursor);
        put_u8(zoom_at, c.zoom);
        run(xfn::func_8041DD18_ovl_519050);
        // Exactly one script starts per call, the blank one included, so an old description is
        // replaced when there is nothing to describe.
        EXPECT_EQ(events.take(), calls({"start(" + hex(c.script) + ")"}));
    }
}

// The launcher, the panel and its three text sprites as tasks of the front end's kernel.
class AlbumPanel : public Album {
protected:
    static constexpr uint32_t launcher_sprite = 0x80711000, panel_sprite = 0x80711100;
    static constexpr uint32_t text_sprites[] = {0x80711200, 0x80711300, 0x80711400};

    AlbumPanel() {
        events.add(fn::create_child_sprite_ordered, "child", 3);
        events.add(fn::free_task_block_chain, "free", 1);
        events.add(xfn::fade_level_down, "fade down").does([this](uint8_t*, recomp_context* ctx) {
            events.log.push_back("fade down");
            // Both fades report completion on their second call, so a fade lasts two frames. The
            // counters have to be reset before each opening, or the next fade would be over at
            // once.
            ctx->r2 = ++downs >= 2 ? 1 : 0;
        });
        events.add(xfn::fade_level_up, "fade up").does([this](uint8_t*, recomp_context* ctx) {
            events.log.push_back("fade up");
            ctx->r2 = ++ups >= 2 ? 1 : 0;
        });
        events.add(fn::show_sprite, "show", 1);
        events.add(fn::hide_sprite, "hide", 1);
        events.add(fn::start_fade_level_up, "screen fade", 2);
    }
    // The word at + 0x04 is zero once the task has ended, so a saved address can still be tested
    // after the end.
    bool live(uint32_t task) { return u32(task + 0x04) != 0; }

    uint32_t pad = 0;
    int downs = 0, ups = 0;
    support::RoutineStub pad_stub{xfn::get_pad_a19c, [this](uint8_t*, recomp_context* ctx) { ctx->r2 = pad; }};
    support::RoutineStub update_stub{fn::update_sprite};
    support::RoutineStub blocks_stub{fn::free_task_blocks};
    support::RoutineStub script_stub{xfn::start_script};
    // A recognisable level, looked for later in the launcher sprite's byte at + 0x11.
    support::RoutineStub level_stub{xfn::get_career_fade_level, [](uint8_t*, recomp_context* ctx) { ctx->r2 = 0x50; }};
};

TEST_F(AlbumPanel, OpensClosesInBothModesAndTheTextsEndFirst) {
    for (const uint8_t mode : {uint8_t{1}, uint8_t{2}}) {
        SCOPED_TRACE(int{mode});
        downs = ups = 0;
        // Closing leaves flag A raised, and nothing here clears it between the modes. Without this
        // the texts of the second mode would end as soon as they started.
        put_u32(us_test::ram::fe_flags_a.addr, 0);
        put_u32(us_test::ram::fe_flags_a.addr + 4, 0);
        set_flags(lists[0], {0, 1, 0, 1});
        // Old values, so that the zeros expected after opening show that the opening itself resets
        // page, cursor and zoom.
        put_u8(page_at, 5);
        put_u8(cursor_at, 3);
        put_u8(zoom_at, 1);
        const uint32_t launcher = sprite_task(root_task, xfn::step_album_launcher, launcher_sprite);
        const std::string ls = hex(launcher_sprite);
        frames(1);
        EXPECT_EQ(events.take(), calls({"hide(" + ls + ")"})) << "closed";

        // Opening: the lists built, the first page, the panel created under the launcher.
        hub().album_open() = mode;
        frames(1);
        EXPECT_EQ(events.take(), calls({"child(" + ls + "," + hex(launcher_sprite + 0x40) + ",0x8042D078)",
                                        "show(" + ls + ")"}));
        EXPECT_EQ(u8(launcher_sprite + 0x11), 0x50);
        EXPECT_EQ(u8(list_a), 1);
        EXPECT_EQ(u8(list_a + 1), 3);
        EXPECT_EQ(u8(count_a), 2);
        EXPECT_EQ(u8(page_at), 0);
        EXPECT_EQ(u8(cursor_at), 0);
        EXPECT_EQ(u8(zoom_at), 0);
        frames(1);
        EXPECT_EQ(events.take(), calls({"show(" + ls + ")"})) << "created once";

        // The panel fades in, then takes the input.
        const uint32_t panel = sprite_task(launcher, xfn::step_album_fade_in, panel_sprite);
        std::vector<uint32_t> texts;
        for (size_t i = 0; i < 3; i++) {
            const us::routine_id* steps[] = {&xfn::step_text_until_close, &xfn::step_text_until_close_b,
                                             &xfn::step_text_until_close_c};
            texts.push_back(sprite_task(panel, *steps[i], text_sprites[i]));
        }
        // Two frames are what the fade up needs to report completion; after the second the task's
        // step is the input step.
        frames(2);
        EXPECT_EQ(u32(panel + 0x0C), xfn::step_album_input.addr.vram);
        events.take();

        // B: mode 1 fades the panel out, mode 2 waits for the screen fade.
        pad = 0x4000;
        if (mode == 2) {
            // In mode 2 the fade out step waits for this status instead of calling the fade down.
            // It is set before the button so that the wait holds from its first frame.
            put_u16(fe_status, 0x04);
        }
        frames(1);
        pad = 0;
        EXPECT_EQ(u32(panel + 0x0C), xfn::step_album_fade_out.addr.vram);
        frames(1);
        if (mode == 2) {
            frames(1);
            put_u16(fe_status, 0);
        }
        for (const uint32_t t : texts) {
            EXPECT_TRUE(live(t));
        }
        // The frame the fade is over: flag A, and the texts free their chains and end.
        frames(1);
        calls log = events.take();
        // The texts end in the reverse of the order they were created in. Each frees the chain of
        // its motion block, 0x40 past its sprite.
        const calls frees{"free(" + hex(text_sprites[2] + 0x40) + ")", "free(" + hex(text_sprites[1] + 0x40) + ")",
                          "free(" + hex(text_sprites[0] + 0x40) + ")"};
        // The launcher runs before the panel in each frame.
        const std::string shown = "show(" + ls + ")";
        // Mode 1 has three frames: the button, then two fade calls. Mode 2 has four: the button
        // with the screen fade, two of waiting, and the one that sees the status at 0. In both,
        // the frees come last, in the frame that raises the flag.
        calls expected = mode == 1 ? calls{shown, shown, "fade down", shown, "fade down"}
                                   : calls{shown, "screen fade(1,40)", shown, shown, shown};
        expected.insert(expected.end(), frees.begin(), frees.end());
        EXPECT_EQ(log, expected);
        for (const uint32_t t : texts) {
            EXPECT_FALSE(live(t));
        }
        // The panel outlives its texts, which gives them time to free their chains before the tree
        // above them goes.
        EXPECT_TRUE(live(panel));
        // Two frames later the panel's tree ends and the open byte is cleared.
        frames(1);
        // The open byte stays set as long as the panel lives; the next frame clears it and ends
        // the panel together.
        EXPECT_EQ(hub().album_open(), mode);
        EXPECT_TRUE(live(panel));
        frames(1);
        EXPECT_EQ(hub().album_open(), 0);
        EXPECT_FALSE(live(panel));
        events.take();
        frames(1);
        EXPECT_EQ(events.take(), calls({"hide(" + ls + ")"}));
        EXPECT_EQ(hub().album_seen(), 0);
        // Mode 2 relies on the screen fade alone, so the panel's own fade down is not called.
        EXPECT_EQ(downs, mode == 1 ? 2 : 0);
        // The next mode creates a launcher on the same sprite, so this one must be gone first.
        run(fn::kill_task, launcher);
    }
}

// The close raises flag A and nothing of the album clears it: only the front end's root step
// does, every frame while the reload byte is 1, as in play. There the album opened a second time
// in one visit keeps its texts; with a root task that runs nothing they would end at once.
TEST_F(AlbumPanel, ReopenedInOneVisitItKeepsItsTextsWhileTheRootStepClearsFlagA) {
    for (const bool root_clears : {true, false}) {
        SCOPED_TRACE(root_clears ? "the front end's root step" : "an idle root task");
        put_u8(us::ram::setup_block, root_clears ? 1 : 0);
        // The word at + 0x0C is the task's current step. Replacing the root's step is the only
        // difference in behaviour between the two cases, apart from the reload byte that the step
        // needs.
        put_u32(root_task + 0x0C, root_clears ? fn::front_end_reload_step.addr.vram : fn::step_idle.addr.vram);
        // The flag starts clear in both cases, so the first opening works even under the idle
        // root; the difference appears in the second.
        put_u32(us_test::ram::fe_flags_a.addr, 0);
        set_flags(lists[0], {0, 1});
        const uint32_t launcher = sprite_task(root_task, xfn::step_album_launcher, launcher_sprite);
        frames(1);
        for (int visit = 0; visit < 2; visit++) {
            SCOPED_TRACE(testing::Message() << "opening " << visit + 1);
            downs = ups = 0;
            hub().album_open() = 1;
            frames(1);
            const uint32_t panel = sprite_task(launcher, xfn::step_album_fade_in, panel_sprite);
            std::vector<uint32_t> texts;
            for (const us::routine_id* step :
                 {&xfn::step_text_until_close, &xfn::step_text_until_close_b, &xfn::step_text_until_close_c}) {
                // The index is taken before the push, so the three texts get sprites 0, 1 and 2.
                texts.push_back(sprite_task(panel, *step, text_sprites[texts.size()]));
            }
            frames(3);
            // An assertion that stops the test, since the button press below means nothing unless
            // the panel is taking input.
            ASSERT_EQ(u32(panel + 0x0C), xfn::step_album_input.addr.vram);
            for (const uint32_t t : texts) {
                // With the idle root the flag raised by the first close is still set, so the
                // second visit's texts are already gone here. With the clearing root they live in
                // both visits.
                EXPECT_EQ(live(t), root_clears || visit == 0) << "the texts live while the panel takes input";
            }
            pad = 0x4000;
            frames(1);
            pad = 0;
            // Waits for the close by its result and not by a frame count. The bound of eight
            // frames turns a panel that fails to close into a failed assertion instead of an
            // endless loop.
            for (int f = 0; f < 8 && hub().album_open() != 0; f++) {
                frames(1);
            }
            ASSERT_EQ(hub().album_open(), 0);
            for (const uint32_t t : texts) {
                EXPECT_FALSE(live(t));
            }
            // One frame with the album closed passes before the next opening, so the launcher sees
            // the open byte at 0 and can create the panel again.
            frames(1);
        }
        run(fn::kill_task, launcher);
    }
}

TEST_F(AlbumPanel, LauncherTaskCreatesItsSprite) {
    events.add(fn::create_sprite_task, "sprite task", 1);
    const uint32_t task = spawn(xfn::start_album_launcher);
    frames(1);
    EXPECT_EQ(events.take(), calls({"sprite task(0x8042D258)"}));
    // The starting step runs once: it requests the launcher's sprite, then leaves its task on an
    // idle step, so later frames do not create a second one.
    EXPECT_EQ(u32(task + 0x0C), xfn::idle_step_8041E100.addr.vram);
}

} // namespace

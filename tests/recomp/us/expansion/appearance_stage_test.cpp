// The appearance-value stage: the decrement and increment rules over cursor, page and row, the
// page flow of confirm and back, the refresh table of the sprite steps, the model's channel
// values per page, and turning the model with C-left and C-right.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "expansion_test.hpp"
#include "support/fatal.hpp"
#include "us_common/addresses/expansion.hpp"
#include "us_common/addresses/scene3d.hpp"

namespace us_test {
namespace {

using strings = std::vector<std::string>;

// The working values are 12 bytes, four per row. Within a row the first value has one byte for
// page 0 and one for page 1, then the second value has the same: the index is 4 * row + 2 *
// (cursor - 1) + page.
constexpr uint32_t values = us::expansion::ram::appearance_working.addr,
                   level = us::expansion::ram::appearance_level.addr,
                   cursor = us::expansion::ram::appearance_cursor.addr, row = us::expansion::ram::appearance_row.addr,
                   page = us::expansion::ram::appearance_page.addr, angle = us::expansion::ram::appearance_angle.addr,
                   held = us::expansion::ram::controller_1_held.addr, instance = us::scene3d::ram::model_instances;

// Registers the routines whose calls the tests compare as text, written as a label followed by as
// many arguments as the number given here. events.take() hands over the calls logged so far and
// empties the log, so a test takes after each run to keep cases apart.
class AppearanceTest : public StageTest {
protected:
    AppearanceTest() {
        record_display_events();
        // The engine's wrap of a0 into a1..a2.
        events.add(fn::wrap_int_to_range, "wrap", 3).does([](uint8_t*, recomp_context* ctx) {
            const auto v = static_cast<int32_t>(ctx->r4), lo = static_cast<int32_t>(ctx->r5);
            const int32_t span = static_cast<int32_t>(ctx->r6) - lo + 1;
            // The remainder of a negative number is negative in C++, so span is added before the
            // second remainder: -1 in 0 to 5 has span 6 and gives (-1 + 6) % 6 = 5.
            ctx->r2 = lo + ((v - lo) % span + span) % span;
        });
        events.add(fn::clear_sprite_word30, "hide", 1);
        events.add(fn::set_fe_sprite_position, "place", 3);
        events.add(fn::apply_level_table_to_channel, "channel", 8);
        events.add(fn::apply_instance_appearance, "appearance", 4);
        events.add(fn::reset_screen_object_pools, "reset objects");
    }
    void state(uint8_t p, uint8_t c, uint8_t r) {
        put_u8(page, p);
        put_u8(cursor, c);
        put_u8(row, r);
    }
    // v[k] = 10 + k, level 7.
    void numbered_values() {
        // Distinct values let an expected number be traced to its index: 15 can come only from
        // values[5].
        for (uint32_t k = 0; k < 12; k++) {
            put_u8(values + k, static_cast<uint8_t>(10 + k));
        }
        put_u8(level, 7);
    }
};

TEST_F(AppearanceTest, ValueRulesWrapByCursorPageAndRow) {
    struct Case {
        const char* what;
        uint8_t page, cursor, row;
        uint32_t address; // the byte the rule changes, or 0
        uint8_t from, down, up;
    };
    // The upper limit depends on what is edited: 5 for the first value in row 0, 4 for it in rows
    // 1 and 2, 9 for the second value, 11 for the level and 2 for the row selector. Stepping past
    // either end wraps to the other. The second value in row 2 on page 1 is at 4 * 2 + 2 + 1 = 11.
    const Case cases[] = {
        {"first value, row 0, page 0", 0, 1, 0, values + 0, 0, 5, 1},
        {"first value, row 0 at 5", 0, 1, 0, values + 0, 5, 4, 0},
        {"first value, row 1, page 1", 1, 1, 1, values + 5, 0, 4, 1},
        {"first value, row 2 at 4", 0, 1, 2, values + 8, 4, 3, 0},
        {"first value, row past 2 picks row 2", 0, 1, 5, values + 8, 0, 4, 1},
        {"second value, row 1, page 0", 0, 2, 1, values + 6, 0, 9, 1},
        {"second value at 9, page 1", 1, 2, 2, values + 11, 9, 8, 0},
        {"level on page 2", 2, 0, 1, level, 0, 11, 1},
        {"level at 11", 2, 0, 1, level, 11, 10, 0},
        {"row selector on page 0", 0, 0, 0, row, 0, 2, 1},
        {"row selector at 2", 1, 0, 2, row, 2, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const bool up : {false, true}) {
            state(c.page, c.cursor, c.row);
            // This must follow state(), because in the selector cases the address is the row byte
            // itself, which state() has just written.
            put_u8(c.address, c.from);
            run(up ? xfn::appearance_value_up : xfn::appearance_value_down, task, sprite);
            EXPECT_EQ(u8(c.address), up ? c.up : c.down) << (up ? "up" : "down");
            // Flag 1024 is 0x400, the mask that the row, digit and model steps below answer to.
            EXPECT_EQ(events.take(), (strings{"sound 311", "flag(1024)"}));
        }
    }
    // Cursor 1 or 2 on page 2 (and any page past 2) change nothing but still sound and flag.
    numbered_values();
    for (const auto& [p, c] : {std::pair{2, 1}, {2, 2}, {3, 0}, {3, 1}}) {
        state(static_cast<uint8_t>(p), static_cast<uint8_t>(c), 1);
        const std::vector<uint8_t> before = bytes(values, 16);
        run(xfn::appearance_value_up, task, sprite);
        run(xfn::appearance_value_down, task, sprite);
        EXPECT_EQ(bytes(values, 16), before);
        EXPECT_EQ(events.take(), (strings{"sound 311", "flag(1024)", "sound 311", "flag(1024)"}));
    }
}

TEST_F(AppearanceTest, PagesCursorAndRows) {
    struct Case {
        const char* what;
        recomp::fn_addr handler;
        uint8_t page, cursor, row;
        uint8_t page_after, cursor_after, row_after;
        strings log;
    };
    // Confirm moves a page on and returns the cursor to 0 but keeps the row; on page 2 it stays
    // there and asks for the next stage. Its flag 2560 is 0x800 | 0x200, which refreshes both page
    // and cursor sprites, while back raises 0x800 alone. Page 0xFF counts as negative, so confirm
    // only makes its sound.
    const Case cases[] = {
        {"confirm page 0", xfn::appearance_confirm, 0, 2, 1, 1, 0, 1, {"sound 310", "flag(2560)"}},
        {"confirm page 1", xfn::appearance_confirm, 1, 1, 2, 2, 0, 2, {"sound 310", "flag(2560)"}},
        {"confirm page 2", xfn::appearance_confirm, 2, 0, 2, 2, 0, 2, {"sound 310", "flag(256)", "next stage"}},
        {"confirm a negative page", xfn::appearance_confirm, 0xFF, 1, 0, 0xFF, 1, 0, {"sound 310"}},
        {"back on page 0", xfn::appearance_back, 0, 1, 1, 0, 1, 1, {"previous stage"}},
        {"back on page 2", xfn::appearance_back, 2, 0, 1, 1, 0, 1, {"flag(2048)"}},
        {"back on page 1", xfn::appearance_back, 1, 2, 1, 0, 0, 1, {"flag(2048)"}},
        {"cursor up from 0", xfn::appearance_cursor_up, 0, 0, 0, 0, 2, 0, {"sound 311", "flag(512)"}},
        {"cursor down from 2", xfn::appearance_cursor_down, 1, 2, 0, 1, 0, 0, {"sound 311", "flag(512)"}},
        {"cursor on page 2", xfn::appearance_cursor_down, 2, 0, 0, 2, 0, 0, {}},
        {"row previous from 0", xfn::appearance_row_previous, 0, 1, 0, 0, 1, 2, {"sound 311"}},
        {"row next from 2", xfn::appearance_row_next, 0, 1, 2, 0, 1, 0, {"sound 311"}},
        {"no action", xfn::appearance_no_action, 1, 1, 1, 1, 1, 1, {}},
    };
    numbered_values();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        state(c.page, c.cursor, c.row);
        // The markers differ from the working values 10 and 7, so a handler that stores into the
        // draft at the wrong time is seen.
        put_u8(draft + 0x1E, 0x55);
        put_u8(draft + 0x2A, 0);
        run(c.handler, task, sprite);
        EXPECT_EQ(u8(page), c.page_after);
        EXPECT_EQ(u8(cursor), c.cursor_after);
        EXPECT_EQ(u8(row), c.row_after);
        EXPECT_EQ(events.take(), c.log);
        // The draft is written only when confirm leaves the last page. The 12 values go to 0x1E
        // and the level to 0x2A, right after them.
        const bool stored = c.log.size() == 3 && c.log[2] == "next stage";
        EXPECT_EQ(u8(draft + 0x1E), stored ? 10 : 0x55);
        EXPECT_EQ(u8(draft + 0x2A), stored ? 7 : 0);
    }
}

TEST_F(AppearanceTest, EntryLoadsTheDraftAndPicksTheVariant) {
    events.add(fn::set_camera_lookat, "camera", 10);
    events.add(fn::setup_model_instance, "instance", 4);
    events.add(fn::load_sine_table, "sine table");
    events.add(fn::reset_model_instances, "reset instances");
    events.add(fn::load_model_file_457, "model file");
    events.add(fn::set_base_lod_level, "lod", 1);
    // Five consecutive field values share one variant: 4 / 5 = 0 picks 3, 5 / 5 = 1 picks 5 and 19
    // / 5 = 3 picks 9. A field of -1 also gets the first variant.
    put_bytes(us::expansion::ram::appearance_variants.addr, std::string("\x03\x05\x07\x09", 4));
    struct Case {
        int16_t field;
        uint8_t kept;
        std::string setup;
    };
    for (const Case& c :
         {Case{-1, 0, "instance(0x801A305C,106,3,0)"}, Case{4, 1, "instance(0x801A305C,106,3,0xC0000000)"},
          Case{5, 1, "instance(0x801A305C,106,5,0xC0000000)"}, Case{19, 1, "instance(0x801A305C,106,9,0xC0000000)"}}) {
        SCOPED_TRACE(c.field);
        put_u16(draft + 0x02, static_cast<uint16_t>(c.field));
        put_u8(us::expansion::ram::appearance_scene_kept.addr, c.kept);
        // Starts from a state other than 0, 0, 0, so the checks below show that entry resets page,
        // cursor and row.
        state(2, 1, 2);
        put_u8(draft + 0x1E + 11, 6);
        put_u8(draft + 0x2A, 9);
        run(xfn::appearance_stage_entry, task, sprite);
        strings log = events.take();
        // With the scene kept, the entry makes three logged calls; otherwise six more come first.
        // The instance setup is third from the end in both cases, which is why it is indexed from
        // the back.
        EXPECT_EQ(log.size(), c.kept ? 3u : 9u);
        EXPECT_EQ(log[log.size() - 3], c.setup);
        EXPECT_EQ(u8(page), 0);
        EXPECT_EQ(u8(cursor), 0);
        EXPECT_EQ(u8(row), 0);
        EXPECT_EQ(u8(values + 11), 6);
        EXPECT_EQ(u8(level), 9);
    }
    support::FatalThrowScope fatal_throws;
    // 20 / 5 = 4 is one past the four variants, so loading must stop with a fatal error.
    put_u16(draft + 0x02, 20);
    EXPECT_FATAL(run(xfn::load_appearance_values), 1, "load_appearance_values");
}

TEST_F(AppearanceTest, RefreshStepsShowTheirEntryForTheirMask) {
    const std::string update = "update(0x80150000,0x80151000)";
    const auto image = [](int entry) { return "image(0x80150000,120," + std::to_string(entry) + ")"; };
    const std::string hide = "hide(0x80150000)";
    struct Case {
        const char* what;
        recomp::fn_addr step;
        uint8_t page, cursor, row, level;
        uint32_t flags;
        std::string shown; // empty: the mask did not match
    };
    numbered_values(); // v[k] = 10 + k
    // A step acts when its mask meets the flags: 0x200 for the cursor, 0x400 for a changed value
    // or row, 0x800 for a changed page. Digit d is image 128 + d: level 11 gives 129 for both tens
    // and units, and values[5] = 15 gives 129 and 133. Sprites with nothing to show on a page are
    // hidden even though their mask matches.
    const Case cases[] = {
        {"cursor mark 1", xfn::appearance_cursor_mark_step, 0, 1, 0, 7, 0x200, image(117)},
        {"cursor mark other", xfn::appearance_cursor_mark_step, 0, 2, 0, 7, 0x200, image(118)},
        {"cursor mark, wrong mask", xfn::appearance_cursor_mark_step, 0, 2, 0, 7, 0x400, ""},
        {"page mark 1", xfn::appearance_page_mark_step, 1, 0, 0, 7, 0x800, image(120)},
        {"row mark, row 1", xfn::appearance_row_mark_step, 0, 0, 1, 7, 0x400, image(123)},
        {"row mark on page 2", xfn::appearance_row_mark_step, 2, 0, 1, 7, 0x800, image(127)},
        {"level tens on page 2", xfn::appearance_level_tens_step, 2, 0, 0, 11, 0x400, image(129)},
        {"level units on page 2", xfn::appearance_level_units_step, 2, 0, 0, 11, 0x800, image(129)},
        {"level units on page 0", xfn::appearance_level_units_step, 0, 0, 0, 11, 0x800, hide},
        {"first label", xfn::appearance_first_label_step, 1, 0, 0, 7, 0x800, image(125)},
        {"second label on page 2", xfn::appearance_second_label_step, 2, 0, 0, 7, 0x800, hide},
        {"first tens, row 1 page 1", xfn::appearance_first_tens_step, 1, 0, 1, 7, 0x400, image(129)},
        {"first units, row 1 page 1", xfn::appearance_first_units_step, 1, 0, 1, 7, 0x400, image(133)},
        {"second tens, row 2 page 0", xfn::appearance_second_tens_step, 0, 0, 2, 7, 0x800, image(130)},
        {"second units, row 2 page 0", xfn::appearance_second_units_step, 0, 0, 2, 7, 0x800, image(128)},
        {"second units on page 2", xfn::appearance_second_units_step, 2, 0, 2, 7, 0x800, hide},
        {"cursor place", xfn::appearance_cursor_step, 0, 2, 0, 7, 0x200, "place(0x80150000,50,60)"},
    };
    // Positions are pairs of 16-bit words, 4 bytes per cursor value, so cursor 2 reads x at offset
    // 8 and y at 10.
    put_u16(us::expansion::ram::appearance_cursor_positions + 8, 50);
    put_u16(us::expansion::ram::appearance_cursor_positions + 10, 60);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        state(c.page, c.cursor, c.row);
        put_u8(level, c.level);
        // The sprite update follows whether or not the mask matched, so a step that skips its
        // image still logs it.
        EXPECT_EQ(step(c.step, c.flags), c.shown.empty() ? strings{update} : (strings{c.shown, update}));
    }
    // Bit 0 ends the step and wins over the refresh bits: 0xC01 also holds 0x400 and 0x800, yet no
    // image is set.
    EXPECT_EQ(step(xfn::appearance_first_tens_step, 0xC01), (strings{"end"}));
    put_u8(page, 1);
    EXPECT_EQ(step(xfn::appearance_caption_step, 0x801),
              (strings{"element(0x80160000,30,200,11,0x8057FCD0)", "free(0x80151000)", "end"}));
    // Page 4 has no caption, so the step just updates its sprite although the page flag is set.
    put_u8(page, 4);
    EXPECT_EQ(step(xfn::appearance_caption_step, 0x800), (strings{update}));
}

TEST_F(AppearanceTest, ModelShowsTheEditedPageAndTurns) {
    numbered_values();
    struct Case {
        uint8_t page;
        uint32_t flags;
        strings log;
    };
    // After channel and page come the first values of rows 0 to 2, then the second values: page 0
    // sends v[0], v[4], v[8], v[2], v[6], v[10]. Page 2 sends the level 7 in place of v[0] and the
    // rest as on page 0. The low bits of the last appearance argument are 0, 1 and 4 for pages 0,
    // 1 and 2.
    const Case cases[] = {
        {0, 0x400, {"channel(0,0,10,14,18,12,16,20)", "appearance(0x801A305C,106,0,0xC0000000)"}},
        {1, 0x800, {"channel(0,1,11,15,19,13,17,21)", "appearance(0x801A305C,106,0,0xC0000001)"}},
        {2, 0xC00, {"channel(0,2,7,14,18,12,16,20)", "appearance(0x801A305C,106,0,0xC0000004)"}},
        {1, 0x200, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int{c.page});
        put_u8(page, c.page);
        EXPECT_EQ(step(xfn::appearance_model_step, c.flags), c.log);
    }
    struct Turn {
        int16_t from;
        uint16_t buttons;
        int16_t to;
    };
    // Held C-right (0x1) adds 2 degrees and C-left (0x2) takes 2 away, wrapping at 360: 0 goes to
    // 358 and 358 to 0. Holding both cancels out.
    for (const Turn& t : {Turn{0, 0x2, 358}, Turn{358, 0x1, 0}, Turn{100, 0x3, 100}, Turn{100, 0x1, 102}}) {
        SCOPED_TRACE(t.from);
        put_u16(angle, static_cast<uint16_t>(t.from));
        put_u16(held, t.buttons);
        // Flags of 0 show that turning needs no refresh bit; it depends on the held buttons alone.
        step(xfn::appearance_model_step, 0);
        EXPECT_EQ(static_cast<int16_t>(u16(angle)), t.to);
        EXPECT_EQ(f32(instance + 0x6C), static_cast<float>(t.to));
    }
    EXPECT_EQ(step(xfn::appearance_model_step, 0x401), (strings{"reset objects", "end"}));

    events.add(fn::start_instance_script, "callback", 2);
    // Both value pages are sent, whichever page is current: the page byte is still 1 from the loop
    // above, yet channel 0 goes out too and the appearance argument ends in 0.
    run(xfn::apply_appearance_to_model);
    EXPECT_EQ(events.take(), (strings{"channel(0,0,10,14,18,12,16,20)", "channel(0,1,11,15,19,13,17,21)",
                                      "callback(0x801A305C,0x8057FB70)", "appearance(0x801A305C,106,0,0xC0000000)"}));
    EXPECT_EQ(f32(instance + 0x50), -6.0f);
    EXPECT_EQ(f32(instance + 0x54), -8.0f);
    EXPECT_EQ(f32(instance + 0x58), 130.0f);
    // Only bit 0 is compared, so the other bits of this word are free to hold anything.
    EXPECT_EQ(u32(us::scene3d::ram::shadow_hide_word.addr) & 1, 1u);
}

} // namespace
} // namespace us_test

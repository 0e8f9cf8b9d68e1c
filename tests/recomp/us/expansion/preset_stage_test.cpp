// The preset-browsing stage: the dealt order always a permutation under repeated draws, the
// first five places stored on confirm, images and values addressed by entry and order, views
// with the level path reusing the last shown values, the cursor wrap, and the folded text
// comparison on small texts and substitution lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "expansion_test.hpp"
#include "support/fatal.hpp"
#include "us_common/addresses/expansion.hpp"
#include "us_common/addresses/scene3d.hpp"

namespace us_test {
namespace {

using strings = std::vector<std::string>;

// These are addresses in the emulated memory, not values, so the tests reach the bytes behind them
// through helpers such as u8 and put_u8. The order and the shown values are six bytes each;
// cursor, view and level are single bytes.
constexpr uint32_t cursor = us::expansion::ram::preset_cursor.addr, view = us::expansion::ram::preset_view.addr,
                   order = us::expansion::ram::preset_order.addr, shown = us::expansion::ram::preset_shown_values.addr,
                   level = us::expansion::ram::preset_shown_level.addr;

// Adds recorders to the ones the base fixture sets up. The tests then compare the recorded calls
// as text, so both the arguments and the sequence of the calls count.
class PresetTest : public StageTest {
protected:
    PresetTest() {
        record_display_events();
        // The number after a name is how many arguments get written into the log: eight here gives
        // an entry like channel(0,1,26,28,30,27,29,31). A recorder without a number, like "reset
        // objects", logs its bare name.
        events.add(fn::apply_level_table_to_channel, "channel", 8);
        events.add(fn::apply_instance_appearance, "appearance", 4);
        events.add(fn::set_fe_sprite_position, "place", 3);
        events.add(fn::add_to_slot_table, "engine slot", 1);
        events.add(fn::reset_screen_object_pools, "reset objects");
    }
    // Writes the dealt order straight into memory, so a test can use a known order without running
    // the shuffle. Pass six entries; with fewer, the later places keep their old bytes.
    void deal(std::vector<uint8_t> o) { put_bytes(order, std::string(o.begin(), o.end())); }
};

TEST_F(PresetTest, DealIsAPermutationWhateverTheDraws) {
    // The first number of a script must come out as the first dealt place. The second and third
    // scripts repeat numbers, so a shuffle that stored every draw as it came would deal a preset
    // twice.
    const std::vector<std::vector<uint32_t>> scripts = {
        {0, 1, 2, 3, 4, 5},
        {5, 5, 5, 4, 4, 0, 0, 0, 3, 1, 5, 2, 4},
        {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 1},
    };
    for (const std::vector<uint32_t>& script : scripts) {
        // After the script, the draws walk round the six presets.
        ScriptedRandom random([k = 0u](uint32_t n) mutable { return k++ % n; });
        for (uint32_t v : script) {
            random.script({v});
        }
        run(xfn::shuffle_preset_order);
        std::vector<uint8_t> dealt = bytes(order, 6);
        // Sorts a copy, because the unsorted order is still needed for the check of its first
        // place.
        std::vector<uint8_t> sorted = dealt;
        std::sort(sorted.begin(), sorted.end());
        // One comparison covers both halves of the rule: a repeated preset or a missing one would
        // each make the sorted list differ from 0 to 5.
        EXPECT_EQ(sorted, (std::vector<uint8_t>{0, 1, 2, 3, 4, 5}));
        EXPECT_EQ(dealt[0], script[0]);
        // The range asked for must stay at six on each draw. A shuffle that drew from a shrinking
        // set of leftovers would fail here even if its result were a permutation.
        EXPECT_TRUE(std::all_of(random.ns().begin(), random.ns().end(), [](uint32_t n) { return n == 6; }));
    }
    deal({4, 0, 5, 1, 3, 2});
    // 9 is not a preset number, so a byte that confirm fails to write stands out.
    put_bytes(draft + 0x32, std::string(5, '\x09'));
    run(xfn::preset_confirm, task, sprite);
    EXPECT_EQ(events.take(), (strings{"sound 310", "flag(512)", "next stage"}));
    // The five bytes take the order's first five places; the sixth place, preset 2, is not among
    // them.
    EXPECT_EQ(bytes(draft + 0x32, 5), (std::vector<uint8_t>{4, 0, 5, 1, 3}));
}

TEST_F(PresetTest, ImagesAndValuesFollowTheEntryAndTheOrder) {
    put_u16(draft + 0x00, 2);
    deal({4, 0, 5, 1, 3, 2});
    // Positions take four bytes, x then y as halfwords, and are indexed by the place on screen.
    // The place is 3, from motion + 0x20.
    put_u16(us::expansion::ram::preset_image_positions + 4 * 3, 100);
    put_u16(us::expansion::ram::preset_image_positions + 4 * 3 + 2, 60);
    // Images form rows of six 4-byte pointers, one row per entry. Place 3 holds preset order[3] =
    // 1, so entry 2 reads offset 24 * 2 + 4 * 1 = 52: the row follows the entry, the column the
    // dealt order.
    put_u32(us::expansion::ram::preset_images + 24 * 2 + 4 * 1, 0x804F1234);
    put_u16(motion + 0x20, 3);
    run(xfn::show_preset_image, sprite, motion);
    EXPECT_EQ(events.take(), (strings{"element(0x80160000,106,60,6,0x804F1234)"}));

    const uint32_t record = us::expansion::ram::preset_values + 15 * (6 * 2 + 5); // entry 2, preset order[2] = 5
    // Bytes 0 to 5 (20 to 25) serve view 0, bytes 6 to 11 (26 to 31) view 1, and byte 12 (32) is
    // the level. Distinct numbers let the log show which byte went where.
    for (uint32_t i = 0; i < 13; i++) {
        put_u8(record + i, static_cast<uint8_t>(20 + i));
    }
    put_u8(cursor, 2);
    struct Case {
        uint8_t view;
        strings log;
        std::vector<uint8_t> shown;
    };
    // Six values are passed in the sequence 1st, 3rd, 5th, 2nd, 4th, 6th, so 26 to 31 appear as
    // 26,28,30,27,29,31. View 2 puts the level 32 in the first position and takes the other five
    // from the values shown last. View 7 behaves like view 2.
    const Case cases[] = {
        {1, {"channel(0,1,26,28,30,27,29,31)", "appearance(0x801A305C,106,0,0xC0000001)"}, {26, 27, 28, 29, 30, 31}},
        {2, {"channel(0,2,32,28,30,27,29,31)", "appearance(0x801A305C,106,0,0xC0000004)"}, {26, 27, 28, 29, 30, 31}},
        {0, {"channel(0,0,20,22,24,21,23,25)", "appearance(0x801A305C,106,0,0xC0000000)"}, {20, 21, 22, 23, 24, 25}},
        {7, {"channel(0,2,32,22,24,21,23,25)", "appearance(0x801A305C,106,0,0xC0000004)"}, {20, 21, 22, 23, 24, 25}},
    };
    // The rows build on each other: view 2 reuses the 26 to 31 left by view 1, and view 7 the 20
    // to 25 left by view 0. Reordering them changes the expected logs.
    for (const Case& c : cases) {
        SCOPED_TRACE(int{c.view});
        put_u8(view, c.view);
        EXPECT_EQ(step(xfn::preset_model_step, 0x100), c.log);
        EXPECT_EQ(bytes(shown, 6), c.shown);
    }
    EXPECT_EQ(u8(level), 32);
    // The step argument 0x201 tears the model down and ends the task, without applying the preset
    // again.
    EXPECT_EQ(step(xfn::preset_model_step, 0x201), (strings{"engine slot(0x801A305C)", "reset objects", "end"}));
    support::FatalThrowScope fatal_throws;
    // Entry 25 must stop with a fatal error that names show_preset_on_model.
    put_u16(draft + 0x00, 25);
    EXPECT_FATAL(step(xfn::preset_model_step, 0x100), 1, "show_preset_on_model");
}

TEST_F(PresetTest, ModelPlacedAndApplied) {
    events.add(fn::start_instance_script, "callback", 2);
    // Only the shown values are seeded, because this routine applies those and does not look a
    // preset up. Both channels, 0 and 1, get the same six.
    for (uint32_t i = 0; i < 6; i++) {
        put_u8(shown + i, static_cast<uint8_t>(1 + i));
    }
    run(xfn::apply_preset_to_model);
    EXPECT_EQ(f32(us::scene3d::ram::model_instances + 0x50), -10.0f);
    EXPECT_EQ(f32(us::scene3d::ram::model_instances + 0x54), -8.0f);
    EXPECT_EQ(f32(us::scene3d::ram::model_instances + 0x58), 130.0f);
    EXPECT_EQ(f32(us::scene3d::ram::model_instances + 0x64), -1.0f);
    // Only the lowest bit is tested, so the other bits of the word are free to change.
    EXPECT_EQ(u32(us::scene3d::ram::shadow_hide_word.addr) & 1, 1u);
    EXPECT_EQ(events.take(), (strings{"channel(0,0,1,3,5,2,4,6)", "channel(0,1,1,3,5,2,4,6)",
                                      "callback(0x801A305C,0x8057FB70)", "appearance(0x801A305C,106,0,0xC0000000)"}));
}

TEST_F(PresetTest, CursorAndViewHandlers) {
    struct Case {
        recomp::fn_addr handler;
        uint8_t cursor, view, cursor_after, view_after;
        strings log;
    };
    // Moving the cursor logs two flags, turning the view only one.
    const strings moved = {"sound 311", "flag(256)", "flag(256)"};
    const strings turned = {"sound 311", "flag(256)"};
    // The cursor wraps over five places, 0 to 4, although six presets are dealt. Moving it puts
    // the view back to 0. The view wraps over 0 to 2, but a view of 5 stays 5 while the sound and
    // the flag still happen.
    const Case cases[] = {
        {xfn::preset_previous, 0, 2, 4, 0, moved},       {xfn::preset_next, 4, 1, 0, 0, moved},
        {xfn::preset_next, 1, 0, 2, 0, moved},           {xfn::preset_view_next, 1, 2, 1, 0, turned},
        {xfn::preset_view_previous, 1, 0, 1, 2, turned}, {xfn::preset_view_previous, 1, 1, 1, 0, turned},
        {xfn::preset_view_next, 1, 5, 1, 5, turned},
    };
    for (const Case& c : cases) {
        put_u8(cursor, c.cursor);
        put_u8(view, c.view);
        run(c.handler, task, sprite);
        EXPECT_EQ(u8(cursor), c.cursor_after);
        EXPECT_EQ(u8(view), c.view_after);
        EXPECT_EQ(events.take(), c.log);
    }
    const std::string update = "update(0x80150000,0x80151000)";
    // Cursor positions take four bytes each, so offsets 8 and 10 are the x and y of place 2, the
    // cursor value set below.
    put_u16(us::expansion::ram::preset_cursor_positions + 8, 70);
    put_u16(us::expansion::ram::preset_cursor_positions + 10, 90);
    put_u8(cursor, 2);
    EXPECT_EQ(step(xfn::preset_cursor_step, 0x100), (strings{"place(0x80150000,70,90)", update}));
    // With 0x200 the sprite is updated but not placed again.
    EXPECT_EQ(step(xfn::preset_cursor_step, 0x200), (strings{update}));
    put_u8(view, 1);
    EXPECT_EQ(step(xfn::preset_view_mark_step, 0x100), (strings{"image(0x80150000,120,166)", update}));
    EXPECT_EQ(step(xfn::preset_view_mark_step, 0x1), (strings{"end"}));
}

TEST_F(PresetTest, FoldedComparisonMapsBothTextsUpToTheFirstLength) {
    // The text routines of section 62: length to the end mark, copy with the mark, and a byte
    // comparison that answers 0 for equal texts.
    const auto text_at = [this](uint32_t a) {
        std::string t;
        // Reads on until it meets 0xFF, so a text handed to the stubs must carry its end mark.
        while (u8(a) != 0xFF) {
            t.push_back(static_cast<char>(u8(a++)));
        }
        return t;
    };
    // The stubs follow the MIPS calling convention: r4 and r5 hold the first two arguments, r2 the
    // result.
    support::RoutineStub length{xfn::game_text_length, [&](uint8_t*, recomp_context* ctx) {
                                    ctx->r2 = static_cast<int32_t>(text_at(static_cast<uint32_t>(ctx->r4)).size());
                                }};
    support::RoutineStub copy{xfn::copy_game_text, [&](uint8_t*, recomp_context* ctx) {
                                  const std::string t = text_at(static_cast<uint32_t>(ctx->r5));
                                  put_bytes(static_cast<uint32_t>(ctx->r4), t + "\xFF\x11");
                              }};
    support::RoutineStub compare{xfn::compare_game_texts, [&](uint8_t*, recomp_context* ctx) {
                                     const std::string a = text_at(static_cast<uint32_t>(ctx->r4));
                                     const std::string b = text_at(static_cast<uint32_t>(ctx->r5));
                                     // std::string compares chars as unsigned bytes, and a text
                                     // that is the start of a longer one counts as lower.
                                     ctx->r2 = a == b ? 0 : a < b ? -1 : 1;
                                 }};
    struct Case {
        const char* what;
        std::string first, second, from, to;
        int32_t result;
    };
    // In the row on order, "xy" to "yz" gives two pairs: x to y turns "xz" into "yz", then y to z
    // turns that into "zz". Replacing each character only once would stop at "yz" and not match.
    const Case cases[] = {
        {"equal without lists", "abc", "abc", "", "", 0},
        {"different without lists", "abc", "abd", "", "", -1},
        {"folded pair", "aBc", "abc", "B", "b", 0},
        {"pairs applied in order", "xz", "zz", "xy", "yz", 0},
        {"second text mapped only up to the first length", "ab", "abB", "B", "b", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        put_bytes(0x80300000, c.first + "\xFF\x11");
        put_bytes(0x80300100, c.second + "\xFF\x11");
        // Only the first list gets an end mark. The second is matched to it by position and needs
        // no length of its own.
        put_bytes(us::expansion::ram::substitution_from, c.from + "\xFF");
        put_bytes(us::expansion::ram::substitution_to, c.to);
        EXPECT_EQ(static_cast<int32_t>(run(xfn::compare_texts_folded, 0x80300000u, 0x80300100u)), c.result);
    }
    support::FatalThrowScope fatal_throws;
    // 32 characters with no end mark must end in a fatal error, not in a search that runs on
    // through memory.
    put_bytes(us::expansion::ram::substitution_from, std::string(32, 'q'));
    EXPECT_FATAL(run(xfn::compare_texts_folded, 0x80300000u, 0x80300100u), 1, "compare_texts_folded");
}

} // namespace
} // namespace us_test

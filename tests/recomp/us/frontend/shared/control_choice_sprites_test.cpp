// The control choice screen's sprites as one table over levels, cursors, controller counts,
// categories, the redraw flags and every sprite index, against the screen's availability model:
// positions from the 34-entry tables, text words, scripts started, palettes and visibility.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>

#include "control_choice_test.hpp"
#include "support/fatal.hpp"
#include "us_common/addresses/frontend_shared.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;
namespace sh = us_test::sh;
using us_test::ControlChoiceTest;
using us_test::ControlModel;

constexpr uint32_t motion_addr = 0x80320000;
// Marks a coordinate that was never written. The filled tables give x from 1 to 331 and y from 50
// to 56 or 200 to 233, and a parked overlay sits at 0, -256, so no expected position can equal it.
constexpr int16_t sentinel = -999;
constexpr uint32_t box_available = sh::ram::choice_box_available_script,
                   box_unavailable = sh::ram::choice_box_unavailable_script;
constexpr uint32_t label_selected = sh::ram::choice_label_selected_script,
                   label_available = sh::ram::choice_label_available_script,
                   label_unavailable = sh::ram::choice_label_unavailable_script;

using Position = std::optional<std::pair<int, int>>;

// Fills the screen's tables with values that reveal the entry they came from, and stubs the
// script, palette and update routines so that their calls can be counted and read back.
class ControlChoiceSprites : public ControlChoiceTest {
protected:
    ControlChoiceSprites() {
        // Entry 33, the last one, becomes x 331 and y 233, so a wrong index shows up in both
        // coordinates.
        for (uint32_t i = 0; i < 34; i++) {
            put_u16(sh::ram::choice_sprite_xs.addr + 2 * i, static_cast<uint16_t>(10 * i + 1));
            put_u16(sh::ram::choice_sprite_ys.addr + 2 * i, static_cast<uint16_t>(200 + i));
        }
        // Seven heights for one column: entries 0 to 2 serve the three items of level 3 and
        // entries 3 to 6 the four items of level 4.
        for (uint32_t i = 0; i < 7; i++) {
            put_u16(sh::ram::choice_cursor_ys.addr + 2 * i, static_cast<uint16_t>(50 + i));
        }
        // Texts 0 to 2 are headings; the labels start at 3 for level 3, at 6 for choice 0 and at
        // 10 for choice 1.
        for (uint32_t i = 0; i < 14; i++) {
            put_u32(sh::ram::choice_texts.addr + 4 * i, 0xC0DE0000 + i);
        }
    }
    // These repeat the formulas the constructor stored, so an expected position is computed from
    // the entry number without reading the table back.
    static int16_t x_of(uint32_t entry) { return static_cast<int16_t>(10 * entry + 1); }
    static int16_t y_of(uint32_t entry) { return static_cast<int16_t>(200 + entry); }

    // A sprite of this index, unplaced, hidden, with a known word and colour.
    uint32_t fresh(uint8_t index) {
        const uint32_t s = indexed_sprite(100, index, motion_addr);
        put_u16(s + 0x20, static_cast<uint16_t>(sentinel));
        put_u16(s + 0x24, static_cast<uint16_t>(sentinel));
        put_u8(s + 0x04, 9);
        put_u8(s + 0x05, 0x44);
        put_u32(s + 0x30, 0x77777777);
        put_u8(s + 0x0E, 1);
        put_u8(s + 0x0F, 2);
        put_u8(s + 0x10, 3);
        return s;
    }
    // Both coordinates must still be the sentinel to count as unplaced. If only one was written,
    // the pair still contains -999 and fails the comparison.
    Position position(uint32_t s) {
        const int16_t x = static_cast<int16_t>(u16(s + 0x20)), y = static_cast<int16_t>(u16(s + 0x24));
        if (x == sentinel && y == sentinel) {
            return std::nullopt;
        }
        return std::make_pair(int{x}, int{y});
    }
    // The script a routine started on the sprite (0: none), and the palettes it set in order.
    uint32_t script_since(size_t before) {
        return script_.call_count() > before ? script_.calls().back().arg(1) : 0;
    }
    // Takes the earlier call counts of the fixed and the mode palette stub. A mode palette
    // followed by a fixed one reads "mode 32,164 "; the text comes out empty when neither was
    // called.
    std::string palettes_since(size_t p, size_t m) {
        std::string out;
        const size_t total = palette_.call_count() - p + by_mode_.call_count() - m;
        // The routine sets the mode palette at most once, always before a fixed one.
        if (by_mode_.call_count() > m) {
            out += "mode ";
        }
        for (size_t i = p; i < palette_.call_count(); i++) {
            out += std::to_string(palette_.calls()[i].arg(1)) + "," + std::to_string(palette_.calls()[i].arg(2)) + " ";
        }
        return total == 0 ? "" : out;
    }

    support::RoutineStub script_{fn::start_sprite_script};
    support::RoutineStub motion_script_{fn::start_sprite_motion_script};
    support::RoutineStub palette_{fn::set_sprite_palette};
    support::RoutineStub by_mode_{sh::fn::set_sprite_palette_by_mode};
    support::RoutineStub update_{fn::update_sprite};
    support::RoutineStub update_no_motion_{fn::update_sprite_no_motion};
};

// Values copied into the model for one screen mode.
struct ModeCase {
    uint8_t mode, flag, settings;
};

TEST_F(ControlChoiceSprites, EverySpriteFollowsLevelCursorsCountAndAvailability) {
    ControlModel m;
    m.choice_items = {2, 0, 1, 0};
    m.option_items = {3, 0, 2, 1};
    m.option_items_b = {4, 7, 5, 6};
    // Fills the availability tables with 0, 1 and 2 in a pattern that shifts with the controller
    // count and along the index, so a lookup in the wrong row or column tends to give another
    // value. First table, row 1, index 4: 7 + 20 + 1 = 28, which leaves 1.
    for (int c = 0; c < 4; c++) {
        for (int i = 0; i < 15; i++) {
            m.first[c][i] = static_cast<int8_t>((c * 7 + i * 5 + i / 3) % 3);
        }
        for (int i = 0; i < 40; i++) {
            m.second[c][i] = static_cast<int8_t>((c * 5 + i * 7 + i / 8) % 3);
        }
    }
    // Categories 1-4, a mode whose items are never available, and mode 8 without the flag.
    const ModeCase modes[] = {{0, 0, 0}, {6, 1, 2}, {8, 0, 5}, {8, 1, 8}, {1, 0, 0}, {4, 1, 8}, {9, 0, 0}};
    for (const ModeCase& mc : modes) {
        for (uint8_t level : {3, 4}) {
            for (uint8_t choice = 0; choice < 3; choice++) {
                for (uint8_t option = 0; option < 4; option++) {
                    for (uint8_t count : {0, 1, 2}) {
                        // Bit 0 stands for a moved cursor and bit 1 for a changed controller
                        // count, so the four values cover each combination of the two redraw
                        // flags.
                        for (uint8_t flags = 0; flags < 4; flags++) {
                            m.mode = mc.mode;
                            m.flag = mc.flag;
                            m.settings = mc.settings;
                            m.level = level;
                            m.choice = choice;
                            m.option = option;
                            m.count = count;
                            // The model has to be written before the routines run, since they read
                            // the screen state from memory while the expectations come from m.
                            write(m);
                            const bool moved = (flags & 1) != 0, changed = (flags & 2) != 0;
                            put_u8(sh::ram::control_moved.addr, moved ? 1 : 0);
                            put_u8(sh::ram::control_count_changed.addr, changed ? 1 : 0);
                            const bool locked = m.locked_display();
                            // Level 3 has three items and level 4 has four.
                            const uint8_t n = level == 3 ? 3 : 4;
                            // Selects the table section: 0 for level 3, 1 and 2 for choices 0 and
                            // 1 of level 4. Choice 2 has no section, so there positions and texts
                            // must stay as fresh left them.
                            const int view = level == 3 ? 0 : choice == 0 ? 1 : choice == 1 ? 2 : -1;
                            for (uint8_t index = 0; index < 4; index++) {
                                // The inner checks are fatal and end the test at the first
                                // mismatch; this trace then names the one combination out of 8064
                                // that failed.
                                SCOPED_TRACE(testing::Message()
                                             << "mode " << int(mc.mode) << " flag " << int(mc.flag) << " level "
                                             << int(level) << " choice " << int(choice) << " option " << int(option)
                                             << " count " << int(count) << " moved " << moved << " changed "
                                             << changed << " index " << int(index));
                                const bool parked = level == 3 && index == 3;
                                // The index is passed as both choice and option, so the sprite's
                                // own item is found at either level. A result of 0 means
                                // unavailable; values other than 0 and 1 are handled differently
                                // by each kind of sprite below.
                                const int8_t available = m.available(m.item(index, index));
                                // Each kind of sprite owns eleven entries from its base: three for
                                // level 3, then four for each of the two choices. Base 22, choice
                                // 1, index 3 gives 22 + 3 + 7 = 32, thus position 321, 232. At
                                // level 3 index 3 wraps to the base entry.
                                const auto placed = [&](uint32_t base) -> Position {
                                    if (view < 0) {
                                        return std::nullopt;
                                    }
                                    const uint32_t e = view == 0 ? base + index % 3 : base + index % 4 + (view == 1 ? 3 : 7);
                                    return std::make_pair(int{x_of(e)}, int{y_of(e)});
                                };
                                // Picks the text entry for the current section, or the untouched
                                // word when there is none.
                                const auto texts = [&](uint32_t a, uint32_t b, uint32_t c) {
                                    return view < 0 ? 0x77777777u : 0xC0DE0000u + (view == 0 ? a : view == 1 ? b : c);
                                };
                                uint32_t s;
                                size_t k;

                                // Boxes: the script by availability, placed from entry 0.
                                s = fresh(index);
                                k = script_.call_count();
                                run(sh::fn::init_choice_box, s);
                                // Any nonzero availability counts as available for a box, unlike
                                // the labels, which tell 1 from other values.
                                ASSERT_EQ(script_since(k), available != 0 ? box_available : box_unavailable);
                                ASSERT_EQ(position(s), placed(0));
                                // Their step: the script again on a count change; the selected look on the
                                // item's index mod 4, the locked look over it.
                                s = fresh(index);
                                k = script_.call_count();
                                const size_t p = palette_.call_count(), q = by_mode_.call_count();
                                const size_t u = update_no_motion_.call_count();
                                run(sh::fn::choice_box_step, 0u, s);
                                ASSERT_EQ(script_since(k), changed ? (available != 0 ? box_available : box_unavailable) : 0u);
                                const int8_t cursor_item = m.item(choice, option);
                                // Item 7 selects box 3, since 7 mod 4 is 3. A negative item
                                // selects no box; adding 4 before the second remainder merely
                                // keeps the index in range.
                                std::string look = index == ((cursor_item % 4) + 4) % 4 && cursor_item >= 0 ? "32,165 " : "mode ";
                                // The locked palette is set after the first one and does not
                                // replace that call, so two entries are expected in this order.
                                if (locked) {
                                    look += "32,164 ";
                                }
                                ASSERT_EQ(palettes_since(p, q), look);
                                ASSERT_EQ(update_no_motion_.call_count(), u + 1);

                                // Labels: text by level and choice; scripts by selection and availability.
                                s = fresh(index);
                                run(sh::fn::init_choice_label, s);
                                ASSERT_EQ(u32(s + 0x30), texts(index + 3u, index + 6u, index + 10u));
                                // Labels compare their index with the cursor position itself,
                                // while boxes use the item under the cursor, so the two need not
                                // agree on an index.
                                const bool selected = index == (level == 3 ? choice : option);
                                // Selection comes first, so a selected label ignores availability.
                                // An unselected label whose availability is neither 0 nor 1 starts
                                // no script.
                                const uint32_t label = selected            ? label_selected
                                                       : available == 1 ? label_available
                                                       : available == 0 ? label_unavailable
                                                                        : 0;
                                k = script_.call_count();
                                run(sh::fn::init_choice_label_script, s);
                                ASSERT_EQ(script_since(k), label);
                                k = script_.call_count();
                                run(sh::fn::choice_label_step, 0u, s);
                                // A locked display starts the unavailable script in every step,
                                // even with neither flag set and even on the selected label.
                                ASSERT_EQ(script_since(k), locked ? label_unavailable : (moved || changed) ? label : 0u);

                                // Overlays: placed in the cursor's column, the fourth parked at level 3;
                                // shown over unavailable items only.
                                s = fresh(index);
                                run(sh::fn::place_choice_overlay, s);
                                // Level 4 skips the three heights of level 3: index 3 takes entry
                                // 6 and lands at y 56, the end of the column.
                                ASSERT_EQ(position(s), parked ? std::make_pair(0, -256)
                                                              : std::make_pair(78, 50 + index + (level == 4 ? 3 : 0)));
                                run(sh::fn::choice_overlay_step, 0u, s);
                                // The step writes the visibility in either case, replacing the 9
                                // from fresh. A parked overlay stays hidden even if its item is
                                // unavailable.
                                ASSERT_EQ(u8(s + 0x04), !parked && available == 0 ? 1 : 0);

                                // Markers: colour A within the level's items, placed from entry 22;
                                // their step hides unavailable items and shows, on a count change, those
                                // whose entry is exactly 1.
                                s = fresh(index);
                                run(sh::fn::init_choice_marker, s);
                                // False only for index 3 at level 3, which gets the other colour
                                // but is still placed.
                                const bool of_level = index < n;
                                ASSERT_EQ(u8(s + 0x0F), of_level ? 69 : 190);
                                ASSERT_EQ(u8(s + 0x05), of_level ? 6 : 7);
                                ASSERT_EQ(u8(s + 0x0E), 0);
                                ASSERT_EQ(u8(s + 0x10), 255);
                                ASSERT_EQ(position(s), placed(22));
                                run(sh::fn::choice_marker_step, 0u, s);
                                // The index wraps at the level's item count, so at level 3 marker
                                // 3 follows the availability of item 0.
                                const int8_t marker = m.available(m.item(index % n, index % n));
                                // The 9 means the visibility was left alone: with an availability
                                // of 1 but no count change, or with a nonzero value other than 1.
                                ASSERT_EQ(u8(s + 0x04), marker == 0 ? 0 : changed && marker == 1 ? 1 : 9);

                                // The kind placed from entry 11, and the heading's text.
                                s = fresh(index);
                                run(sh::fn::place_choice_kind11, s);
                                ASSERT_EQ(position(s), placed(11));
                                run(sh::fn::init_choice_heading, s);
                                // The heading depends on the section alone, so all four indices
                                // expect the same text.
                                ASSERT_EQ(u32(s + 0x30), texts(0, 1, 2));
                            }

                            // The cursor: its word, its place in the column, its motion script, and
                            // hidden in a locked display.
                            const uint32_t s = fresh(0);
                            const size_t k = motion_script_.call_count();
                            run(sh::fn::place_choice_cursor, s);
                            EXPECT_EQ(u32(s + 0x30), sh::ram::choice_cursor_text);
                            const std::pair<int, int> column{78, 50 + (level == 3 ? choice : option + 3)};
                            EXPECT_EQ(position(s), column);
                            EXPECT_EQ(motion_script_.call_count(), k + 1);
                            EXPECT_EQ(motion_script_.calls().back().arg(1), sh::ram::choice_cursor_script);
                            // Erases the placement just checked, so that the step is seen to place
                            // the cursor only when one of the flags is set.
                            put_u16(s + 0x20, static_cast<uint16_t>(sentinel));
                            put_u16(s + 0x24, static_cast<uint16_t>(sentinel));
                            run(sh::fn::choice_cursor_step, 0u, s);
                            EXPECT_EQ(position(s), moved || changed ? Position(column) : std::nullopt);
                            // Visibility is written in every step, whether or not the cursor
                            // moved.
                            EXPECT_EQ(u8(s + 0x04), locked ? 0 : 1);
                            EXPECT_EQ(update_.calls().back().arg(0), s);
                        }
                    }
                }
            }
        }
    }
}

TEST_F(ControlChoiceSprites, PluggingASecondControllerUnlocksTheOptionsOfChoiceOne) {
    ControlModel m;
    // Entries 4 to 7 and 12 to 15 are unavailable and the rest available, with the same table for
    // each controller count.
    for (auto& t : m.second) {
        for (int i = 0; i < 40; i++) {
            t[i] = static_cast<int8_t>(i % 8 < 4 || i >= 16 ? 1 : 0);
        }
    }
    m.level = 4;
    m.choice = 1;
    m.option = 2;
    m.count = 1;
    write(m);
    // Must follow write, because the steps below work from the state both leave in memory.
    plug(1);
    const uint32_t cursor = fresh(0);
    // Starts out visible, so the 0 expected next has to come from the step.
    put_u8(cursor + 0x04, 1);
    run(sh::fn::choice_cursor_step, 0u, cursor);
    EXPECT_EQ(u8(cursor + 0x04), 0);
    // The frame the second controller arrives: the count changes, and every sprite redraws by
    // the new availability in that frame.
    plug(2);
    // The refresh compares the plugged controllers with the earlier count and raises the changed
    // flag. The steps have to run after it, as boxes and unlocked labels restart their scripts
    // only on such a flag.
    run(sh::fn::refresh_controller_count);
    ASSERT_EQ(u8(sh::ram::control_count_changed.addr), 1);
    run(sh::fn::choice_cursor_step, 0u, cursor);
    EXPECT_EQ(u8(cursor + 0x04), 1);
    // The fresh cursor was never placed, so this y, option 2 plus the three level 3 heights, shows
    // that the count change alone placed it.
    EXPECT_EQ(static_cast<int16_t>(u16(cursor + 0x24)), 50 + 2 + 3);
    for (uint8_t index = 0; index < 4; index++) {
        // Reuses the memory of the cursor sprite, which is why the cursor checks are finished
        // before this loop.
        const uint32_t s = fresh(index);
        size_t k = script_.call_count();
        run(sh::fn::choice_box_step, 0u, s);
        EXPECT_EQ(script_since(k), box_available);
        k = script_.call_count();
        run(sh::fn::choice_label_step, 0u, s);
        EXPECT_EQ(script_since(k), index == 2 ? label_selected : label_available);
    }
}

TEST_F(ControlChoiceSprites, TablesAreEnteredWithinTheirLengths) {
    ControlModel m;
    m.level = 4;
    m.choice = 0;
    write(m);
    // The overlay of index 4 at the second level would take the eighth y; the last position is
    // entry 33.
    EXPECT_FATAL(run(sh::fn::place_choice_overlay, fresh(4)), 1, "place_choice_overlay");
    // At choice 0 the entry is base + index + 3, so base 28 with index 3 asks for entry 34, one
    // past the end.
    EXPECT_FATAL(run(sh::fn::place_choice_sprite, fresh(3), 28u), 1, "place_choice_sprite");
    // Choice 0 of level 4 uses the middle text argument; 14 is one past the last text, 13.
    EXPECT_FATAL(run(sh::fn::set_choice_text, fresh(0), 0u, 14u, 0u), 1, "set_choice_text");
    // Base 27 is the largest that still fits index 3: 27 + 3 + 3 = 33. The position is then read
    // straight from pool sprite 100, the one fresh sets up.
    run(sh::fn::place_choice_sprite, fresh(3), 27u);
    EXPECT_EQ(static_cast<int16_t>(u16(us::ram::sprite_pool.address_of(100) + 0x20)), x_of(33));
}

} // namespace

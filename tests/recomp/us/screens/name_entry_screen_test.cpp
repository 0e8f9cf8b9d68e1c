// The name-entry screen through its group's loader: random key runs on a one-byte and a two-byte
// keyboard against a model of the editing rules written here, the stores into a database team's
// custom-name block and an edit team's player, the free name, and the calling screen's bad bytes.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "screen_test.hpp"
#include "support/call_log.hpp"
#include "support/fatal.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/save_image.hpp"
#include "us_common/teams.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;
namespace s48 = us::screens::s48;
using support::RoutineStub;

// Drives the name-entry screen one pad press at a time and compares its memory with values worked
// out here. The random test keeps a Model beside the screen: apply changes the model, press
// changes the screen, and after each step buffer, cursor, focus, level, key, grid count and sounds
// must agree. The other tests poke the screen's state directly to reach one case, then check the
// bytes stored, the exit events or a fatal stop. The grid lists and handlers are set up by the
// fixture, but use_grid has to describe the first grid before a test types on it.
constexpr uint32_t name = us::screens::ram::entered_name.addr, target_flag = ram::skip_group_loads.addr,
                   team_id = us::screens::ram::picked_team_id.addr, slot = us::screens::ram::name_target_slot.addr,
                   player = us::screens::ram::name_target_player.addr, input_level = ram::menu_level_1.addr,
                   focus = ::us::screens::s48::ram::name_focus.addr, cursor = ::us::screens::s48::ram::name_cursor.addr, key = ::us::screens::s48::ram::key_index.addr, buffer = ::us::screens::s48::ram::name_edit_buffer.addr,
                   grid_count = ::us::screens::s48::ram::focus_grid_count.addr;
// A name takes 8 bytes and a team's 22 names take 176, so slots 0 to 27 fill 4928 of the 4960
// bytes. An edit team is 0x44 bytes and then 22 players of 56 bytes: 68 + 1232 = 1300.
constexpr uint32_t name_block = ram::edited_name_table, name_block_bytes = 4960,
                   edit_teams = ram::edit_teams_image0.addr, edit_team_bytes = 1300;
// blank marks an empty place while a name is edited; pad replaces the blanks at the end of the
// name when it is handed back.
constexpr uint8_t blank = 0x2E, pad = 0x20;
// Where the test keeps its key grids: descriptors, key data and character tables.
constexpr uint32_t grids = 0x80320000;
constexpr uint16_t c_up = 0x0008, c_left = 0x0002, c_right = 0x0001, pad_start = 0x1000;

// Key indexes and per_row count bytes, not characters. A two-byte row with per_row 6 therefore has
// three keys, at 0, 2 and 4, and the next row starts at 6.
struct Grid {
    bool two_byte;
    int per_row, rows;
    int step() const { return two_byte ? 2 : 1; }
    // Each row in the character table is followed by two more bytes that belong to no key. With
    // five keys a row, key 7 is in row 1 and its character is at 7 + 2 = 9.
    int offset(int k) const { return k + 2 * (k / per_row); }
    // The test's characters: one-byte 'A' on, two-byte leads 0xF6 on with their second bytes.
    std::array<uint8_t, 2> chars(int k) const {
        // The remainder keeps each lead between 0xF6 and 0xFF, so above 245. Key 8 of the two-byte
        // grid has offset 10 and gives 0xF6, 0x4A. One-byte characters end at 0x41 + 18 = 0x53 and
        // can't be taken for leads.
        const int o = offset(k);
        return two_byte ? std::array<uint8_t, 2>{uint8_t(0xF6 + o % 10), uint8_t(0x40 + o)}
                        : std::array<uint8_t, 2>{uint8_t(0x41 + o), 0};
    }
};
constexpr Grid one_byte{false, 5, 3}, two_byte{true, 6, 2};
// How many grids each selection item lists: the keyboard and one more, then two, none and three.
constexpr uint32_t grid_counts[4] = {2, 2, 0, 3};

// The editing rules: a lead byte above 245 and the byte after it make one character.
struct Model {
    std::array<uint8_t, 8> buf{};
    // level is 0 on the selection row and 1 on the keyboard. focus is the selected item: 0 opens
    // the keyboard, 1 leaves, 2 stores and 3 brings the old name back.
    int cursor = 0, focus = 0, level = 0, key = 0;
    // The grid count shown: counted for the focused item when the selection row moves only.
    uint32_t count = grid_counts[0];
    // The name as it was on entry, kept apart from buf so that item 3 can restore it.
    std::array<uint8_t, 8> name{};
    // True for both places of a two-byte character. The scan starts at place 0 because a byte's
    // role depends on the bytes before it.
    bool wide(int p) const {
        for (int i = 0; i < 8; i++) {
            if (buf[i] > 245) {
                if (p == i || p == i + 1)
                    return true;
                // Skips the second byte, which may itself be above 245. In 0xF6, 0xF7, 0x41 the
                // pair is places 0 and 1, and place 2 is not wide.
                i++;
            }
        }
        return false;
    }
    // Only places 0-7 act.
    void remove(int p) {
        // Callers may pass 8, for instance when a character typed at the end covers a lead in
        // place 7 that has no second byte in the buffer.
        if (p < 0 || p >= 8)
            return;
        // The places after p move down by one and the last becomes blank, so the name keeps its
        // eight places.
        for (int i = p; i < 7; i++)
            buf[i] = buf[i + 1];
        buf[7] = blank;
    }
    // Steps over a whole character and stays put when the next one would start past place 7: a
    // wide character at 5 leads to 7, one at 6 stays at 6.
    void right() { cursor = wide(cursor) ? (cursor <= 5 ? cursor + 2 : cursor) : (cursor < 7 ? cursor + 1 : cursor); }
    // Looks at the place before the cursor: with a pair in places 3 and 4, the cursor goes from 5
    // to 3.
    void left() { cursor = cursor == 0 ? 0 : !wide(cursor - 1) ? cursor - 1 : cursor - 2; }
};

class NameEntryScreen : public us_test::ScreenHarness {
protected:
    NameEntryScreen() {
        // The table is indexed by input code. Codes 6 and 11 share the step back and codes 8 and
        // 12 the step forward, which is why two buttons have the same effect in apply.
        put_handlers(s48::section, s48::ram::name_entry_handlers.addr,
                     {s48::fn::name_entry_on_confirm, s48::fn::name_entry_on_backspace, s48::fn::name_entry_on_up,
                      s48::fn::name_entry_on_down, s48::fn::name_entry_on_left, s48::fn::name_entry_on_right,
                      s48::fn::name_entry_on_cursor_back, s48::fn::name_entry_on_blank,
                      s48::fn::name_entry_on_cursor_forward, s48::fn::name_entry_on_close_keyboard,
                      s48::fn::name_entry_on_nothing, s48::fn::name_entry_on_cursor_back,
                      s48::fn::name_entry_on_cursor_forward, s48::fn::name_entry_ignore_input_802d3658,
                      s48::fn::name_entry_ignore_input_802d37d8});
        // The lists lie 0x100 bytes apart, so item 3's starts at grids + 0x300. These pointers and
        // the handlers go into the section before the group is loaded.
        for (uint32_t item = 0; item < 4; item++)
            put_section_u32(s48::section, s48::ram::key_grid_lists.addr + 4 * item, grids + 0x100 * item);
        load_group(fn::load_scene_group_r, {27, 28, 29, 30, 58, 48});
        for (uint32_t item = 0; item < 4; item++) {
            // Runs one past the count to write a zero word that ends the list. Item 2, with no
            // grids, gets only that zero.
            for (uint32_t g = 0; g <= grid_counts[item]; g++)
                put_u32(grids + 0x100 * item + 12 * g, g < grid_counts[item] ? grids + 0x1000 : 0);
        }
        // Built here, after the group load, unlike the stubs held by value, which exist before
        // this body starts.
        files_ = std::make_unique<RoutineStub>(s48::fn::queue_file_lists_0_1_7_3);
        put_u8(ram::name_blank_byte.addr, blank);
        put_u8(ram::one_byte_blank.addr, pad);
    }
    // Describes only the first grid of item 0, the one the tests type on. Its descriptor holds the
    // key data pointer at 0, the two-byte flag at 4, the keys per row at 9 and the rows at 10.
    void use_grid(const Grid& g) {
        const uint32_t d = grids, k = grids + 0x1000, table = grids + 0x2000;
        put_u32(d, k);
        put_u8(d + 4, g.two_byte ? 1 : 0);
        put_u8(d + 9, uint8_t(g.per_row));
        put_u8(d + 10, uint8_t(g.rows));
        // No key is blank: the key data's entry words stay clear of the blank codes.
        for (uint32_t i = 1; i < 64; i++)
            put_u32(k + 4 * i, 0x11111111);
        // The first word of the key data points to the character table, so a character is reached
        // in two steps from the descriptor.
        put_u32(k, table);
        // Only bytes that belong to a key are written. The one-byte grid fills offsets 0 to 4, 7
        // to 11 and 14 to 18.
        for (int key_ = 0; key_ < g.per_row * g.rows; key_ += g.step()) {
            const auto c = g.chars(key_);
            put_u8(table + uint32_t(g.offset(key_)), c[0]);
            if (g.two_byte)
                put_u8(table + uint32_t(g.offset(key_)) + 1, c[1]);
        }
    }
    void put_name(const std::array<uint8_t, 8>& n) {
        for (uint32_t i = 0; i < 8; i++)
            put_u8(name + i, n[i]);
    }
    std::array<uint8_t, 8> bytes(uint32_t at) const {
        std::array<uint8_t, 8> b{};
        for (uint32_t i = 0; i < 8; i++)
            b[i] = u8(at + i);
        return b;
    }
    // The exit with its code and the entering step's successor it runs, both in this frame.
    std::vector<std::string> left_with(int code) const {
        // Uses the harness's current frame number, so it has to be called after the press that
        // leaves and before further frames run.
        const std::string at = "@" + std::to_string(frame);
        return {"exit " + std::to_string(code) + at, "successor " + std::to_string(code) + at};
    }
    void enter_screen() {
        // Starts each visit on the selection row, where a new Model starts too.
        put_u8(input_level, 0);
        enter_until(s48::fn::name_entry_screen_entry, s48::fn::name_entry_frame);
    }

    us_test::ScreenRoadStubs road_;
    RoutineStub patches_{us::frontend::fn::apply_release_patches};
    RoutineStub s60_{us::frontend::fn::s60_init};
    RoutineStub kernel_files_{fn::queue_frame_entry_1be490};
    RoutineStub blocks_{us::frontend::shared::fn::spawn_sprite_block_chain};
    // The store test tells the two kinds of target apart by which of these two stubs is called.
    RoutineStub item9_{us::engine::fn::store_save_item9};
    RoutineStub item2_{us::engine::fn::finish_edit_teams_save};
    std::unique_ptr<RoutineStub> files_;
};

// One input of a run: the pad, and its effect on the model with the sounds it asks for.
std::vector<uint32_t> apply(Model& m, const Grid& g, uint16_t button) {
    const int cells = g.per_row * g.rows;
    // start and end are the first and last key of the current row. Key 7 of the one-byte grid
    // gives 5 and 9; key 8 of the two-byte grid gives 6 and 10.
    const int row = m.key / g.per_row, start = row * g.per_row, end = start + g.per_row - g.step();
    switch (button) {
    case us_test::pad_a:
        if (m.level == 1) {
            // The last place where a whole character fits: a pair has to start at 6 at the latest.
            const int last = g.two_byte ? 6 : 7;
            int del = -1;
            const auto c = g.chars(m.key);
            // With the cursor at 7 a two-byte key writes nothing, yet the sound is still asked for
            // and the keyboard stays open.
            if (g.two_byte && m.cursor < 7) {
                // The new pair's second byte is about to cover the lead of another pair, whose
                // second byte would be left alone. With the cursor at 3 and a pair at 4 and 5,
                // place 5 has to go. This is worked out before the bytes change, since wide reads
                // them.
                if (!m.wide(m.cursor) && m.wide(m.cursor + 1))
                    del = m.cursor + 2;
                m.buf[size_t(m.cursor)] = c[0];
                m.buf[size_t(m.cursor) + 1] = c[1];
            } else if (!g.two_byte) {
                // One byte replaces the lead of a pair, so the pair's second byte in the next
                // place has to go.
                if (m.wide(m.cursor))
                    del = m.cursor + 1;
                m.buf[size_t(m.cursor)] = c[0];
            }
            // Taken before the cursor moves. A one-byte character typed at 6 moves the cursor to
            // 7, and a later test would take the name for full with one place left.
            const bool full = m.cursor == last;
            if (del != -1)
                m.remove(del);
            // Follows the write because the step depends on the width of the new character: a pair
            // typed at 3 moves the cursor to 5.
            m.right();
            // The focus jumps to the store item, but count keeps its value, since the selection
            // row itself did not move.
            if (full) {
                m.level = 0;
                m.key = 0;
                m.focus = 2;
            }
            return {256};
        }
        // Items 1 and 2 would end the screen, so the random test does not send them here.
        if (m.focus == 0) {
            m.level = 1;
        } else if (m.focus == 3) {
            m.cursor = 0;
            // Zeros in the old name become blanks here, although entering the screen copies them
            // unchanged.
            for (size_t i = 0; i < 8; i++)
                m.buf[i] = m.name[i] == 0 ? blank : m.name[i];
        }
        return {256};
    case us_test::pad_up:
    case us_test::pad_down: {
        const bool up = button == us_test::pad_up;
        if (m.level == 1) {
            // Moving off the top or bottom row returns to the selection row and keeps the key, so
            // key 12 stays 12 after a press down on the one-byte grid.
            if (up ? row == 0 : row == g.rows - 1)
                m.level = 0;
            else
                m.key += up ? -g.per_row : g.per_row;
            return {257};
        }
        if (m.focus != 0)
            return {};
        const int column = m.key % g.per_row;
        // Entering from the selection row keeps the column: with key 12, up enters at key 12 in
        // the bottom row and down at key 2 in the top one.
        m.key = up ? column + g.per_row * (g.rows - 1) : column;
        m.level = 1;
        return {257};
    }
    case us_test::pad_left:
    case us_test::pad_right: {
        const bool l = button == us_test::pad_left;
        if (m.level == 1) {
            // Wraps inside the row: left from key 5 goes to 9 on the one-byte grid, and right from
            // key 10 goes to 6 on the two-byte grid.
            m.key = l ? (m.key - g.step() < start ? end : m.key - g.step()) : (m.key + g.step() > end ? start : m.key + g.step());
            return {257};
        }
        m.key = 0;
        // Adding 3 modulo 4 is one step back without a negative value, so left from item 0 reaches
        // item 3.
        m.focus = (m.focus + (l ? 3 : 1)) % 4;
        m.count = grid_counts[m.focus];
        return {258};
    }
    case us_test::pad_z: {
        // Read before the blank is written, because blanking a lead hides that a pair was there.
        // Its second byte is then removed, so a pair leaves one blank behind.
        const bool was_wide = m.wide(m.cursor);
        m.buf[size_t(m.cursor)] = blank;
        if (was_wide)
            m.remove(m.cursor + 1);
        m.right();
        return {};
    }
    case us_test::pad_r:
    case c_right:
        m.right();
        return {};
    case us_test::pad_l:
    case c_left:
        m.left();
        return {};
    case c_up:
        // Closes the keyboard but keeps the key, unlike a move along the selection row, which sets
        // it to 0.
        m.level = 0;
        return {};
    default:
        static_cast<void>(cells);
        return {};
    }
}

TEST_F(NameEntryScreen, RandomKeyRunsFollowTheEditingRules) {
    // A fixed seed with mt19937, whose output the standard defines, used through plain remainders,
    // so a failing step comes back on each run.
    std::mt19937 rng(187);
    const uint16_t buttons[] = {us_test::pad_a,  us_test::pad_up, us_test::pad_down, us_test::pad_left,
                                us_test::pad_right, us_test::pad_z, us_test::pad_r, us_test::pad_l,
                                c_up,            c_left,          c_right,           pad_start};
    // The screen's start values leave the key index as the last visit left it.
    int kept_key = 0;
    for (const Grid* g : {&one_byte, &two_byte}) {
        SCOPED_TRACE(g->two_byte ? "two-byte keyboard" : "one-byte keyboard");
        use_grid(*g);
        for (int run_ = 0; run_ < 6; run_++) {
            // A stored player's name of one- and two-byte characters.
            Model m;
            m.key = kept_key;
            // A pair starts at place 5 at the latest, so it always fits. One-byte places are zero
            // about a quarter of the time, to cover names with gaps.
            for (int i = 0; i < 8;) {
                if (i < 6 && rng() % 3 == 0) {
                    m.name[size_t(i)] = uint8_t(0xF6 + rng() % 10);
                    m.name[size_t(i) + 1] = uint8_t(0x30 + rng() % 40);
                    i += 2;
                } else {
                    m.name[size_t(i++)] = uint8_t(rng() % 4 == 0 ? 0 : 0x61 + rng() % 26);
                }
            }
            put_name(m.name);
            put_u8(target_flag, 1);
            enter_screen();
            // Zeros are kept as they are on entry, so the model copies the name without turning
            // them into blanks.
            m.buf = m.name;
            EXPECT_EQ(bytes(buffer), m.buf);
            EXPECT_EQ(u8(ram::match_mode.addr), 1);
            EXPECT_EQ(u8(us::frontend::shared::ram::screen_layer_flags.addr), 3);
            for (int step = 0; step < 120; step++) {
                const uint16_t b = buttons[rng() % std::size(buttons)];
                // Skipped for the model and the screen alike, so the two stay in step.
                if (b == us_test::pad_a && m.level == 0 && (m.focus == 1 || m.focus == 2))
                    continue; // the screen would end
                // A new log for each step, made before the press, holds only the sounds of that
                // press.
                support::SoundRequestLog sounds(fn::request_sound);
                const std::vector<uint32_t> expected = apply(m, *g, b);
                press(b);
                SCOPED_TRACE(step);
                // Asserts rather than expects, because after one difference the later steps would
                // compare two unrelated states.
                ASSERT_EQ(bytes(buffer), m.buf) << std::hex << b;
                ASSERT_EQ(int8_t(u8(cursor)), m.cursor) << std::hex << b;
                ASSERT_EQ(int8_t(u8(focus)), m.focus) << std::hex << b;
                ASSERT_EQ(u8(input_level), m.level) << std::hex << b;
                ASSERT_EQ(int16_t(u16(key)), m.key) << std::hex << b;
                ASSERT_EQ(u8(grid_count), m.count);
                ASSERT_EQ(sounds.ids(), expected) << std::hex << b;
            }
            kept_key = m.key;
        }
    }
}

TEST_F(NameEntryScreen, TypingCases) {
    use_grid(two_byte);
    const std::array<uint8_t, 8> abc = {0x41, 0x42, 0x43, blank, blank, blank, blank, blank};
    put_name(abc);
    put_u8(target_flag, 1);
    enter_screen();
    put_u8(input_level, 1);
    put_u8(cursor, 3);
    // Key 2 is the second key of the top row, with characters 0xF8 and 0x42. Typed at place 3,
    // they fill 3 and 4 and the cursor moves to 5.
    put_u16(key, 2);
    press(us_test::pad_a);
    const auto c = two_byte.chars(2);
    EXPECT_EQ(bytes(buffer), (std::array<uint8_t, 8>{0x41, 0x42, 0x43, c[0], c[1], blank, blank, blank}));
    EXPECT_EQ(u8(cursor), 5);
    // A one-byte character over the lead of a two-byte one takes its second byte out.
    use_grid(one_byte);
    put_u8(cursor, 3);
    put_u16(key, 0);
    press(us_test::pad_a);
    EXPECT_EQ(bytes(buffer), (std::array<uint8_t, 8>{0x41, 0x42, 0x43, 0x41, blank, blank, blank, blank}));
    EXPECT_EQ(u8(cursor), 4);
    // The eighth character leaves the keyboard for the store item.
    put_u8(cursor, 7);
    // The level is still 1 and the key still 0 from the step before, so this types 0x41 into the
    // last place.
    press(us_test::pad_a);
    EXPECT_EQ(u8(buffer + 7), 0x41);
    EXPECT_EQ(u8(input_level), 0);
    EXPECT_EQ(u8(focus), 2);
    EXPECT_EQ(u16(key), 0);
    // Backspace works on the keyboard only: the character before the cursor goes.
    put_u8(cursor, 3);
    // The keyboard has just closed, so this first press must change nothing. The second, with the
    // level back at 1, removes place 2 and pulls the later bytes down, the 0x41 at 7 moving to 6.
    press(us_test::pad_b);
    EXPECT_EQ(u8(buffer + 2), 0x43);
    put_u8(input_level, 1);
    press(us_test::pad_b);
    EXPECT_EQ(bytes(buffer), (std::array<uint8_t, 8>{0x41, 0x42, 0x41, blank, blank, blank, 0x41, blank}));
    EXPECT_EQ(u8(cursor), 2);
}

TEST_F(NameEntryScreen, StoresIntoTheTargetRecordOnly) {
    use_grid(one_byte);
    struct Case {
        uint8_t team, slot, player;
        uint32_t target;
        bool item9;
    } cases[] = {
        {50, 27, 21, name_block + 176 * 27 + 8 * 21, true},
        {0, 0, 0, name_block, true},
        {109, 109, 0, edit_teams + 0x44 + 0x18, false},
        {200, 113, 21, edit_teams + 1300 * 4 + 0x44 + 56 * 21 + 0x18, false},
    };
    const std::array<uint8_t, 8> typed = {0x4B, blank, 0x4C, blank, blank, blank, blank, blank};
    // Only the blanks after the last character become pads; the one between the two characters
    // stays.
    const std::array<uint8_t, 8> stored = {0x4B, blank, 0x4C, pad, pad, pad, pad, pad};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.slot));
        put_name(typed);
        put_u8(target_flag, 1);
        put_u8(team_id, c.team);
        put_u8(slot, c.slot);
        put_u8(player, c.player);
        // 0x99 occurs nowhere in the stored name, so any byte written outside the target shows up.
        for (uint32_t i = 0; i < name_block_bytes; i++)
            put_u8(name_block + i, 0x99);
        for (uint32_t i = 0; i < 5 * edit_team_bytes; i++)
            put_u8(edit_teams + i, 0x99);
        const size_t item9 = item9_.calls().size(), item2 = item2_.calls().size();
        enter_screen();
        put_u8(focus, 2);
        events.clear();
        press(us_test::pad_a);
        EXPECT_EQ(bytes(name), stored);
        // Walks the name block and then jumps to the edit teams, so memory between the two, which
        // the test did not fill, is not compared.
        for (uint32_t a = name_block; a < edit_teams + 5 * edit_team_bytes;
             a = a + 1 == name_block + name_block_bytes ? edit_teams : a + 1) {
            const bool in = a >= c.target && a < c.target + 8;
            ASSERT_EQ(u8(a), in ? stored[a - c.target] : 0x99) << std::hex << a;
        }
        EXPECT_EQ(item9_.calls().size(), item9 + (c.item9 ? 1 : 0));
        EXPECT_EQ(item2_.calls().size(), item2 + (c.item9 ? 0 : 1));
        EXPECT_EQ(events, left_with(0));
    }
}

TEST_F(NameEntryScreen, FreeNameIsBlankedOnceAndOnlyHandedBack) {
    use_grid(one_byte);
    put_u8(target_flag, 0);
    put_name({0x41, 0x42, 0, 0, 0, 0, 0, 0});
    for (uint32_t i = 0; i < name_block_bytes; i++)
        put_u8(name_block + i, 0x99);
    enter_screen();
    const std::array<uint8_t, 8> blanks = {blank, blank, blank, blank, blank, blank, blank, blank};
    EXPECT_EQ(bytes(name), blanks) << "the first visit blanks the free name";
    EXPECT_EQ(bytes(buffer), blanks);
    // Eight blanks are not stored.
    put_u8(focus, 2);
    {
        // With eight blanks, confirm on the store item asks for sound 337 and the screen stays
        // open, so the event list must remain empty.
        support::SoundRequestLog sounds(fn::request_sound);
        events.clear();
        press(us_test::pad_a);
        EXPECT_EQ(sounds.ids(), std::vector<uint32_t>{337});
        EXPECT_TRUE(events.empty());
    }
    // One character is enough for the name to be accepted; the seven blanks after it come back as
    // pads.
    put_u8(buffer, 0x51);
    events.clear();
    press(us_test::pad_a);
    EXPECT_EQ(bytes(name), (std::array<uint8_t, 8>{0x51, pad, pad, pad, pad, pad, pad, pad}));
    for (uint32_t i = 0; i < name_block_bytes; i++)
        ASSERT_EQ(u8(name_block + i), 0x99);
    EXPECT_TRUE(item9_.calls().empty());
    EXPECT_TRUE(item2_.calls().empty());
    EXPECT_EQ(events, left_with(0));
    // A later visit keeps the name where it has one-byte characters and the last buffer had them.
    put_name({0x41, 0xF7, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47});
    // The buffer outlives a visit. The zero put in place 3 makes the next visit show a blank
    // there, although the name itself has 0x43 in that place.
    put_u8(buffer + 3, 0);
    enter_screen();
    EXPECT_EQ(bytes(buffer), (std::array<uint8_t, 8>{0x41, 0xF7, 0x42, blank, 0x44, 0x45, 0x46, 0x47}));
    // Leaving hands the padded buffer back without storing.
    put_u8(focus, 1);
    events.clear();
    press(us_test::pad_a);
    // The name ends in a character, so no place is padded and the blank at 3 stays a blank.
    EXPECT_EQ(bytes(name), (std::array<uint8_t, 8>{0x41, 0xF7, 0x42, blank, 0x44, 0x45, 0x46, 0x47}));
    EXPECT_EQ(events, left_with(1));
}

TEST_F(NameEntryScreen, BadCallerBytesAndGridsEndBeforeAnyWrite) {
    use_grid(one_byte);
    support::FatalThrowScope fatal;
    struct Case {
        uint8_t team, slot, player;
    } cases[] = {{50, 28, 0}, {50, 0, 22}, {120, 108, 0}, {120, 114, 3}, {109, 113, 22}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.slot));
        put_name({0x41, 0x42, 0, 0, 0, 0, 0, 0});
        put_u8(target_flag, 1);
        put_u8(team_id, c.team);
        put_u8(slot, c.slot);
        put_u8(player, c.player);
        enter_screen();
        put_u8(focus, 2);
        // Makes the buffer differ from the name, so a copy made before the limits are checked
        // would show in the name.
        put_u8(buffer, 0x5A);
        put_u8(input_level, 0);
        EXPECT_FATAL(run(s48::fn::name_entry_on_confirm), 1, "name_entry_on_confirm");
        EXPECT_EQ(bytes(name), (std::array<uint8_t, 8>{0x41, 0x42, 0, 0, 0, 0, 0, 0}));
    }
    // A grid without key data.
    put_u32(grids, 0);
    put_u8(focus, 0);
    put_u8(input_level, 1);
    EXPECT_FATAL(run(s48::fn::name_entry_on_confirm), 1, "name_entry_on_confirm");
}

// The screen's sprites: the key cursor over the focused grid, the name cursor over the buffer,
// the grid digits, the focus marks and the title by the target flag.
class NameEntrySprites : public NameEntryScreen {
protected:
    // Fixed addresses for one sprite, its motion data and the task. The routines reach the motion
    // through the pointer at sprite + 0x38 and read the part's index at motion + 0x20.
    static constexpr uint32_t sprite = 0x80301000, motion = 0x80301100, task = 0x80302000;
    NameEntrySprites() {
        put_u32(sprite + 0x38, motion);
        log_.add_with_args(us::frontend::fn::set_fe_sprite_position, "at", 3);
        log_.add_with_args(us::gfx2d::fn::set_sprite_palette, "palette", 3);
        log_.add_with_args(s48::fn::pulse_sprite_colour, "pulse", 2);
    }
    void index(uint16_t n) { put_u16(motion + 0x20, n); }
    std::string at(int32_t x, int32_t y) const {
        // The addresses are above 0x7FFFFFFF, so the cast to a signed type gives a negative
        // number, the form compared with the log.
        return "at(" + std::to_string(int32_t(sprite)) + "," + std::to_string(x) + "," + std::to_string(y) + ")";
    }
    std::string pulse() const { return "pulse(" + std::to_string(int32_t(task)) + "," + std::to_string(int32_t(sprite)) + ")"; }
    support::CallLog log_;
};

TEST_F(NameEntrySprites, CursorsStandOnTheirKeyAndPlace) {
    use_grid(one_byte);
    // The grid stands at (10, 20) with character width 8 and row spacing 4: a key column is
    // 8 / 2 + 6 = 10 pixels wide, a row 4 + 12 = 16 high, both from (10 + 6, 20 + 29).
    put_u8(grids + 5, 10);
    put_u8(grids + 6, 20);
    put_u8(grids + 7, 8);
    put_u8(grids + 8, 4);
    put_u8(input_level, 1);
    struct Key {
        int16_t key;
        int32_t x, y;
    } keys[] = {{0, 16, 49}, {4, 56, 49}, {7, 36, 65}, {14, 56, 81}, {-1, -94, -71}};
    for (const Key& k : keys) {
        put_u16(key, uint16_t(k.key));
        // Cleared before each run, so the 1 read afterwards shows that the frame itself makes the
        // sprite visible.
        put_u8(sprite + 4, 0);
        run(s48::fn::key_cursor_frame, task, sprite);
        EXPECT_EQ(log_.take(), (std::vector<std::string>{at(k.x, k.y), pulse()})) << k.key;
        EXPECT_EQ(u8(sprite + 4), 1);
        EXPECT_EQ(u32(sprite + 0x30), 0x802D59B8u);
    }
    put_u8(grids + 4, 1);
    run(s48::fn::place_key_cursor, sprite);
    EXPECT_EQ(u32(sprite + 0x30), 0x802D5A00u) << "a two-byte grid's key cursor";
    // Drops the calls of the run above, so the empty log expected below belongs to the hidden
    // cursor alone.
    log_.take();
    // On the selection row the key cursor hides and does nothing else.
    put_u8(input_level, 0);
    run(s48::fn::key_cursor_frame, task, sprite);
    EXPECT_EQ(u8(sprite + 4), 0);
    EXPECT_TRUE(log_.take().empty());
    // The name cursor: 7 pixels a place from (70, 47), wide on a two-byte character.
    const std::array<uint8_t, 8> mixed = {0x41, 0xF8, 0x42, 0x43, blank, blank, 0xF9, 0x44};
    for (uint32_t i = 0; i < 8; i++)
        put_u8(buffer + i, mixed[i]);
    struct Place {
        int8_t cursor;
        uint32_t image;
    } places[] = {{0, 0x802D59B8}, {1, 0x802D5A00}, {3, 0x802D59B8}, {6, 0x802D5A00}};
    for (const Place& p : places) {
        put_u8(cursor, uint8_t(p.cursor));
        run(s48::fn::name_cursor_frame, task, sprite);
        EXPECT_EQ(log_.take(), (std::vector<std::string>{at(70 + 7 * p.cursor, 47), pulse()}));
        EXPECT_EQ(u32(sprite + 0x30), p.image) << int(p.cursor);
    }
}

TEST_F(NameEntrySprites, DigitsMarksImagesAndTitle) {
    // Each digit gets its own address ending in its value, so the image word tells which digit was
    // chosen.
    for (uint32_t d = 0; d < 10; d++)
        put_u32(s48::ram::name_digit_images.addr + 4 * d, 0x80350000 + d);
    // Item 3's second grid of twelve: "02" beside "12", the leading zero of the number hidden.
    put_u8(focus, 3);
    // Grid numbers count from 0, so 1 is shown as 02.
    put_u8(::us::screens::s48::ram::focus_grid_numbers.addr + 3, 1);
    struct Digit {
        uint8_t count;
        uint16_t index;
        uint32_t image;
        uint8_t shown;
    } digits[] = {{12, 0, 0x80350000, 0}, {12, 1, 0x80350002, 9}, {12, 2, 0x80350001, 9},
                  {12, 3, 0x80350002, 9}, {3, 2, 0x80350000, 0},   {3, 3, 0x80350003, 9}};
    for (const Digit& d : digits) {
        put_u8(grid_count, d.count);
        index(d.index);
        // 9 is neither hidden nor shown, so finding it again proves that the routine left the byte
        // alone.
        put_u8(sprite + 4, 9);
        EXPECT_EQ(run(s48::fn::set_grid_page_digit, sprite), 0u);
        EXPECT_EQ(u32(sprite + 0x30), d.image) << int(d.count) << " " << d.index;
        EXPECT_EQ(u8(sprite + 4), d.shown) << int(d.count) << " " << d.index;
    }
    // Number 9 is shown as 10, so the tens digit is 1 and its sprite, hidden for 02, has to be
    // turned on again.
    put_u8(::us::screens::s48::ram::focus_grid_numbers.addr + 3, 9);
    index(0);
    run(s48::fn::set_grid_page_digit, sprite);
    EXPECT_EQ(u32(sprite + 0x30), 0x80350001u);
    EXPECT_EQ(u8(sprite + 4), 1) << "grid 10 shows its tens";
    // The focused item is lit on the keyboard, and on the selection row while the blink is on.
    struct Mark {
        uint16_t item;
        uint8_t level, blink;
        uint32_t palette;
    } marks[] = {{3, 1, 0, 12}, {3, 0, 2, 12}, {3, 0, 0, 14}, {2, 1, 4, 14}};
    // The focus is still 3 from above, so item 2 stays unlit even with the blink on. The second
    // routine follows the same rule one palette higher: 13 when lit, 15 when not.
    for (const Mark& m : marks) {
        index(m.item);
        put_u8(input_level, m.level);
        put_u8(s48::ram::editor_blink.addr, m.blink);
        run(s48::fn::mark_focus_item_palette_12, task, sprite);
        run(s48::fn::mark_focus_item_palette_13, task, sprite);
        const std::string s = std::to_string(int32_t(sprite));
        EXPECT_EQ(log_.take(), (std::vector<std::string>{"palette(" + s + ",128," + std::to_string(m.palette) + ")",
                                                         "palette(" + s + ",128," + std::to_string(m.palette + 1) + ")"}))
            << m.item << " " << int(m.level) << " " << int(m.blink);
    }
    // The item images by the motion index; an index past the four keeps the image.
    const uint32_t images_a[4] = {0x802D5238, 0x802D5A90, 0x802D51D8, 0x802D5AFC};
    for (uint16_t i = 0; i < 5; i++) {
        index(i);
        // A value that is none of the images, so index 4 can be seen to leave it in place.
        put_u32(sprite + 0x30, 0x11);
        EXPECT_EQ(run(s48::fn::set_focus_item_image_a, sprite), 0u);
        EXPECT_EQ(u32(sprite + 0x30), i < 4 ? images_a[i] : 0x11u);
    }
    for (const auto& [flag, graphic] : {std::pair<uint8_t, uint32_t>{1, ::us::screens::s48::ram::stored_name_title_graphic}, {0, ::us::screens::s48::ram::free_name_title_graphic}}) {
        put_u8(target_flag, flag);
        run(s48::fn::create_name_title_sprite);
        // Looks at the latest call only, because the log also holds the sprites created earlier in
        // the test.
        EXPECT_EQ(road_.sprites.calls().back().arg(0), graphic) << int(flag);
    }
}

} // namespace

// The message log: both columns against a model kept here (a list of lines) over random runs of
// characters and line breaks past 100 lines, and the log view's opening, scrolling and blocking.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "call_events.hpp"
#include "expansion/career_test.hpp"
#include "us_common/addresses/expansion.hpp"

namespace {

using us_test::CareerTest;
namespace fn = us_test::fn;
namespace xfn = us_test::xfn;
namespace xram = us_test::xram;

// Runs the recompiled log routines against emulated memory and compares the bytes they leave with
// values worked out here. The random test sends the same characters and breaks to the routines and
// to log_model, so the two must be fed in step. The view tests write the held buttons and call the
// view's step directly, one call for a frame, while the last test goes through the task kernel
// because the backdrop is a task of its own. The fixture creates the log, so a test starts from an
// empty one.
constexpr uint32_t log_at = xram::message_log_data;
// The two texts are 0x1940 bytes apart, which is 101 lines of 64 bytes, and the second ends where
// positions begins (0x194C + 0x1940 = 0x328C). Positions and lines are pairs of halfwords, column
// 0 first.
constexpr uint32_t text_0 = log_at + 0x0C, text_1 = log_at + 0x194C;
constexpr uint32_t positions = log_at + 0x328C, lines = log_at + 0x3290;
constexpr uint32_t base_y = log_at + 0x3296, scroll = log_at + 0x3298;
constexpr uint32_t held = us::game_state_addr + 0xA198;
constexpr uint16_t z = 0x2000, l = 0x0020, r_button = 0x0010, up = 0x0800, down = 0x0400;

// The log as a list of lines per column: characters go to column 0 (at most 62 on a line),
// a break ends the line of both columns; past 100 lines the oldest goes.
struct log_model {
    // Both columns start with one empty line, the open one, so back() is valid before the first
    // character and size() - 1 is the number of finished lines.
    std::vector<std::vector<uint8_t>> columns[2] = {{{}}, {{}}};
    int base_y = 224;

    // A full line drops further characters instead of wrapping. Stopping at 62 leaves the two
    // bytes a break needs in a 64-byte line.
    void put(uint8_t code) {
        if (columns[0].back().size() < 62) {
            columns[0].back().push_back(code);
        }
    }
    void line_break() {
        for (auto& c : columns) {
            c.back().push_back(0xFF);
            c.back().push_back(0x10);
            c.emplace_back();
        }
        // The new open line is already counted here. After the 99th break size() - 1 is 99 and the
        // base has reached 224 - 14 * 99 = -1162; after the 100th it is 100, so the oldest line
        // goes and the base stays. Erasing from both columns keeps their line numbers equal.
        if (columns[0].size() - 1 < 100) {
            base_y -= 14;
        } else {
            for (auto& c : columns) {
                c.erase(c.begin());
            }
        }
    }
    // The 101 lines of 64 bytes a column's text holds.
    std::vector<uint8_t> text(int c) const {
        // Unwritten bytes are 0xF5, so characters left behind by a shift would fail the
        // comparison.
        std::vector<uint8_t> out(101 * 64, 0xF5);
        for (size_t n = 0; n < columns[c].size(); n++) {
            std::copy(columns[c][n].begin(), columns[c][n].end(), out.begin() + 64 * n);
        }
        out[100 * 64] = 0xFF;
        out[100 * 64 + 1] = 0x11;
        return out;
    }
};

class MessageLog : public CareerTest {
protected:
    MessageLog() {
        load_career();
        put_u32(xram::hub_record_pointer.addr, xram::hub_record_data);
        put_u32(us_test::ram::game_state_pointer.addr, us::game_state_addr);
        run(xfn::init_info_panel);
        run(xfn::create_message_log);
    }
    uint32_t element(int c) { return u32(log_at + 4 + 4 * c); }
    // Compares the whole texts, then the write position in the open line and the number of
    // finished lines.
    void expect_model(const log_model& m, const std::string& when) {
        EXPECT_EQ(bytes(text_0, 101 * 64), m.text(0)) << when;
        EXPECT_EQ(bytes(text_1, 101 * 64), m.text(1)) << when;
        for (int c = 0; c < 2; c++) {
            EXPECT_EQ(u16(positions + 2 * c), m.columns[c].back().size()) << when << " column " << c;
            EXPECT_EQ(u16(lines + 2 * c), m.columns[c].size() - 1) << when << " column " << c;
        }
        EXPECT_EQ(s16(base_y), m.base_y) << when;
    }
    // Leaves n finished lines of one character each and an empty open line after them.
    void add_lines(int n) {
        for (int i = 0; i < n; i++) {
            run(xfn::log_append_char, 0x21);
            run(xfn::log_new_line);
        }
    }
    void view_frame(uint16_t buttons) {
        put_u16(held, buttons);
        run(xfn::log_view_step, 0u, 0u);
    }
};

TEST_F(MessageLog, StartsEmptyWithTwoColumnsPlacedApart) {
    expect_model(log_model{}, "start");
    EXPECT_EQ(u32(xram::message_log_pointer.addr), log_at);
    const us::gfx2d_element c0(rdram, element(0), "test"), c1(rdram, element(1), "test");
    EXPECT_EQ(c0.text(), text_0);
    EXPECT_EQ(c1.text(), text_1);
    EXPECT_EQ(c0.x(), 94);
    EXPECT_EQ(c1.x(), 38);
    EXPECT_EQ(c0.y(), 224);
    EXPECT_EQ(c0.draw_state(), 2);
    EXPECT_EQ(c0.layer(), 10);
}

TEST_F(MessageLog, FollowsTheModelOverRandomRunsPastAHundredLines) {
    log_model m;
    std::mt19937 random(20261220);
    int breaks = 0;
    for (int event = 0; breaks < 230; event++) {
        // Mostly short lines, now and then one longer than a log line holds.
        const bool long_line = random() % 16 == 0;
        // Long runs have 60 to 79 characters and so fall on both sides of the limit of 62.
        const int chars = long_line ? 60 + static_cast<int>(random() % 20) : static_cast<int>(random() % 30);
        for (int i = 0; i < chars; i++) {
            // Codes run from 0x01 to 0xF0, so a character cannot be taken for the blank 0xF5 or
            // for the 0xFF that starts a break.
            const uint8_t code = static_cast<uint8_t>(0x01 + random() % 0xF0);
            m.put(code);
            run(xfn::log_append_char, code);
        }
        m.line_break();
        run(xfn::log_new_line);
        breaks++;
        if (breaks == 99) {
            expect_model(m, "after the 99th break");
            EXPECT_EQ(s16(base_y), 224 - 14 * 99);
        } else if (breaks == 100) {
            expect_model(m, "after the 100th break");
            EXPECT_EQ(u16(lines), 99);
            EXPECT_EQ(s16(base_y), 224 - 14 * 99);
        } else if (event % 23 == 0) {
            // Here event is breaks - 1, so this compares after breaks 1, 24, 47 and so on.
            expect_model(m, "after break " + std::to_string(breaks));
        }
    }
    expect_model(m, "at the end");
    // Column 1 holds only the breaks.
    for (uint32_t n = 0; n < 99; n++) {
        EXPECT_EQ(u8(text_1 + 64 * n), 0xFF);
        EXPECT_EQ(u8(text_1 + 64 * n + 1), 0x10);
        EXPECT_EQ(u8(text_1 + 64 * n + 2), 0xF5);
    }
}

TEST_F(MessageLog, TheHundredthBreakMovesLineOneToLineZero) {
    add_lines(99);
    run(xfn::log_append_char, 0x42);
    ASSERT_EQ(u8(text_0 + 64 * 1), 0x21);
    put_u8(text_0 + 64 * 1, 0x55);
    run(xfn::log_new_line);
    EXPECT_EQ(u8(text_0), 0x55) << "line 1 is now line 0";
    EXPECT_EQ(u8(text_0 + 64 * 98), 0x42) << "line 99 is now line 98";
    EXPECT_EQ(bytes(text_0 + 64 * 99, 64), std::vector<uint8_t>(64, 0xF5)) << "line 99 is blank";
    EXPECT_EQ(u16(lines), 99);
    EXPECT_EQ(u16(lines + 2), 99);
    EXPECT_EQ(s16(base_y), 224 - 14 * 99);
}

TEST_F(MessageLog, TheViewShowsWhileZOrLIsHeldAndScrollsWithinItsLimits) {
    add_lines(20);
    // Built once and read again after later frames, so the checks below see what is in memory at
    // that moment.
    const us::gfx2d_element c0(rdram, element(0), "test"), c1(rdram, element(1), "test");
    const int16_t y = static_cast<int16_t>(224 - 14 * 20);
    for (const uint16_t hold : {z, l}) {
        view_frame(hold);
        EXPECT_EQ(u8(log_at), 1);
        EXPECT_EQ(c0.draw_state(), 2);
        EXPECT_EQ(c1.draw_state(), 2);
        EXPECT_EQ(c1.y(), y);
    }
    view_frame(z | up);
    EXPECT_EQ(s16(scroll), 15);
    EXPECT_EQ(c0.y(), y + 15);
    // At 15 a frame this would add 3000. Since 1600 is not a multiple of 15, the exact value shows
    // that the last step is cut to the limit.
    for (int i = 0; i < 200; i++) {
        view_frame(z | up);
    }
    EXPECT_EQ(s16(scroll), 1600);
    for (int i = 0; i < 200; i++) {
        view_frame(l | down | up);
    }
    EXPECT_EQ(s16(scroll), 1600) << "up wins over down";
    // From 1600 to -240 is 1840 in 200 frames. With the base at 224 - 280 = -56, column 0 ends at
    // -296.
    for (int i = 0; i < 200; i++) {
        view_frame(l | down);
    }
    EXPECT_EQ(s16(scroll), -240);
    EXPECT_EQ(c0.y(), y - 240);
    // Releasing both closes the view at once and resets the scroll.
    view_frame(up);
    // Up is held in the closing frame, yet the scroll ends at 0 and not one step further.
    EXPECT_EQ(u8(log_at), 0);
    EXPECT_EQ(s16(scroll), 0);
    EXPECT_EQ(c0.draw_state(), 0);
    EXPECT_EQ(c1.draw_state(), 0);
    EXPECT_EQ(c0.y(), y);
}

TEST_F(MessageLog, FewerThanFifteenLinesDoNotScroll) {
    add_lines(14);
    view_frame(z | up);
    EXPECT_EQ(s16(scroll), 0);
    // The fifteenth finished line is what lets the same button move the view.
    add_lines(1);
    view_frame(z | up);
    EXPECT_EQ(s16(scroll), 15);
}

TEST_F(MessageLog, BlockedByPanelsFlagsTheSeasonPanelOrNoButton) {
    // The address is a byte set to 1 for the row, or 0 for a row that tests the buttons alone. The
    // log's open byte must come out as the opposite of blocked.
    struct row {
        const char* what;
        uint32_t address;
        uint16_t buttons;
        uint32_t blocked;
    };
    const uint32_t hub = xram::hub_record_data;
    const row rows[] = {
        {"Z held", 0, z, 0},
        {"L held", 0, l, 0},
        {"R alone", 0, r_button, 1},
        {"no button", 0, 0, 1},
        {"album panel", hub + 0x32, z, 1},
        {"report panel", hub + 0x34, z, 1},
        {"settings panel", hub + 0x36, l, 1},
        {"match menu screen", hub + 0x38, z | l, 1},
        {"page byte", hub + 0x39, z, 0},
        {"career flag A", xram::career_flag_a.addr, z, 1},
        {"career flag B", xram::career_flag_b.addr, l, 1},
        {"season panel open", xram::info_panel_data, z, 1},
        {"season panel refreshing", xram::info_panel_data + 1, z, 0},
    };
    for (const row& c : rows) {
        if (c.address != 0) {
            put_u8(c.address, 1);
        }
        put_u16(held, c.buttons);
        EXPECT_EQ(run(xfn::log_view_blocked), c.blocked) << c.what;
        view_frame(c.buttons);
        EXPECT_EQ(u8(log_at), 1 - c.blocked) << c.what;
        if (c.address != 0) {
            // Cleared so that one row's flag cannot block the next.
            put_u8(c.address, 0);
        }
    }
    // The buttons are read before anything else.
    us_test::Events events;
    // Z is still held from the last row, so the two calls differ only in the byte at hub + 0x34.
    // With it set, the season panel is not asked about.
    events.add(xfn::get_pad_a198, "pad");
    events.add(xfn::is_info_panel_open, "season panel");
    put_u8(hub + 0x34, 1);
    run(xfn::log_view_blocked);
    EXPECT_EQ(events.take(), std::vector<std::string>({"pad"}));
    put_u8(hub + 0x34, 0);
    run(xfn::log_view_blocked);
    EXPECT_EQ(events.take(), std::vector<std::string>({"pad", "season panel"}));
}

TEST_F(MessageLog, TheTaskRunsTheBackdropShownWithTheView) {
    us_test::Events events;
    events.add(fn::setup_box_sprite_chain, "backdrop", 3);
    events.add(fn::show_sprite, "show", 1);
    events.add(fn::hide_sprite, "hide", 1);
    const uint32_t task = spawn(xfn::log_view_task);
    put_u16(held, z);
    // The backdrop task is linked behind the view's task and starts in the same frame.
    frames(1);
    EXPECT_EQ(u32(task + 0x0C), xfn::log_view_step.addr.vram);
    const std::vector<std::string> started = events.take();
    ASSERT_EQ(started.size(), 1u);
    // The object's address is read from the log: "backdrop(" is 9 characters and a hex address 10.
    // The show and hide lines must then name the same object.
    const std::string object = started[0].substr(9, 10);
    EXPECT_EQ(started[0], "backdrop(" + object + ",0x804EF1B0,1)");
    frames(1);
    EXPECT_EQ(events.take(), std::vector<std::string>({"show(" + object + ")"}));
    put_u16(held, 0);
    frames(1);
    EXPECT_EQ(events.take(), std::vector<std::string>({"hide(" + object + ")"}));
}

} // namespace

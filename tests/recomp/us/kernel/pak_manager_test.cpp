/*
 * Drives the manager screen for the memory paks frame by frame, checks its state in emulated
 * memory, and tests the drawing routines below it on their own. The fixture answers the status
 * query and the pak file system calls from arrays that a test may change between frames. Screen
 * tests call open to run the setup and let the opening fade finish, then feed buttons through
 * frame and read back the cursor, dialog, choice and port bytes. Drawing tests skip open and
 * compare display list words, or the arguments a stub caught.
 */
#include <array>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "addresses.hpp"
#include "game_test.hpp"
#include "librecomp/display_list.hpp"
#include "support/display_list.hpp"
#include "librecomp/calling_convention.hpp"
#include "support/routine_stub.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/game_state.hpp"

namespace {

namespace fn = us_test::fn;

constexpr uint32_t gs = us::game_state_addr;
constexpr uint32_t pad0 = gs + 0x3C;
constexpr uint32_t block = 0x80300000;
constexpr uint32_t list = 0x80400000;
constexpr uint32_t head_word = us::kernel::ram::dl_head.addr;
// Records are 32 bytes apart, so note 2 starts at notes + 64; the pak handles are 104 bytes apart,
// one per port.
constexpr uint32_t notes = us::kernel::ram::manager_note_states;
constexpr uint32_t handles = us::kernel::ram::manager_handles;
constexpr uint16_t A = 0x8000, B = 0x4000, START = 0x1000, UP = 0x0800, DOWN = 0x0400, LEFT = 0x0200, RIGHT = 0x0100;

constexpr uint32_t port_shown = us::kernel::ram::manager_port.addr, cursor = us::kernel::ram::manager_cursor.addr,
                   events = us::kernel::ram::manager_events.addr, fade = us::kernel::ram::manager_fade.addr;
constexpr uint32_t dialog = us::kernel::ram::manager_dialog.addr, choice = us::kernel::ram::manager_choice.addr,
                   list_hidden = us::kernel::ram::manager_list_hidden.addr;
// Adjacent bytes shared with the companion: tests write the port to steer the manager, 0xFF
// meaning no steering, and read the other two as results.
constexpr uint32_t link_unusable = 0x801F6A1E, link_port = 0x801F6A1F, link_damaged = 0x801F6A20;

// The manager on a synthetic set of paks: the status query, the pak file system's calls and the
// file list are answered by the test; the blits and the input repeat are the real routines.
class PakManager : public us_test::GameTest {
protected:
    PakManager() {
        put_u32(us::ram::game_state_pointer.addr, gs);
        put_u8(link_port, 0xFF);
        // Fills four records of 4 bytes, status in byte 2 and error in byte 3. The arrays are read
        // at call time, so a test that changes them is heard at the next query.
        query.does([this](uint8_t*, recomp_context* ctx) {
            const uint32_t at = static_cast<uint32_t>(ctx->r4);
            for (uint32_t p = 0; p < 4; p++) {
                put_u8(at + 4 * p + 2, status[p]);
                put_u8(at + 4 * p + 3, error[p]);
            }
        });
        file_state.does([this](uint8_t*, recomp_context* ctx) {
            const uint32_t n = static_cast<uint32_t>(ctx->r5);
            // 5 stands for a missing note, and the record is then left untouched.
            ctx->r2 = note_exists[n] ? 0 : 5;
            if (note_exists[n]) {
                const uint32_t record = static_cast<uint32_t>(ctx->r6);
                put_u32(record, 0x1F00 + n);     // size in bytes
                put_u32(record + 4, 0x4E564C4D); // game code
                put_u16(record + 8, 0x3031);     // company code
                // The first byte of the name differs per note: note 2 gets 0x22.
                put_u8(record + 0x0E, static_cast<uint8_t>(0x20 + n));
            }
        });
        num_files.returns(0);
    }

    // Controller 0 this frame, and one frame of the manager with the list head reset.
    int32_t frame(uint16_t pressed, uint16_t held = 0, int16_t stick_y = 0) {
        // The words must be in place before the step runs, because the manager takes its input
        // from the game state. Held and pressed are independent here, so a caller that wants a
        // button down for real passes it in both.
        put_u16(pad0 + 2, held);
        put_u16(pad0 + 4, pressed);
        put_u16(pad0 + 8, static_cast<uint16_t>(stick_y));
        // Rewinding the head makes every frame write its commands over those of the last one, so
        // long tests do not run past the list area.
        put_u32(head_word, list);
        return static_cast<int32_t>(run(fn::step_boot_pak_manager, head_word, block));
    }
    // Must run before a test sends buttons, so that input meets a fully faded-in screen. It
    // returns void because the ASSERT macros need that.
    void open() {
        ASSERT_EQ(run(fn::pak_manager_init), 0u);
        for (int i = 0; i < 8; i++) {
            frame(0);
        }
        ASSERT_EQ(u8(fade), 0) << "the opening fade takes 8 frames";
    }
    // Rows 0 to 15 are notes and 16 is the exit item.
    int8_t cursor_row() const { return static_cast<int8_t>(u8(cursor)); }

    // The defaults describe a working pak in every port. These arrays stand before the stubs, so
    // they are destroyed after the handlers that read them.
    std::array<uint8_t, 4> status{1, 1, 1, 1};
    std::array<uint8_t, 4> error{};
    std::array<bool, 16> note_exists{};
    support::RoutineStub query{fn::query_controller_status};
    support::RoutineStub file_state{fn::osPfsFileState};
    support::RoutineStub num_files{fn::osPfsNumFiles};
    support::RoutineStub free_blocks{fn::osPfsFreeBlocks};
    support::RoutineStub delete_file{fn::osPfsDeleteFile};
    support::RoutineStub init_pak{fn::osPfsInitPak};
    support::RoutineStub file_list{fn::queue_file_list};
};

TEST_F(PakManager, RepeatFiresOnTheFirstFrameThen18LaterThenEvery7) {
    struct input {
        uint16_t pressed, held;
        int16_t stick_y;
    };
    struct repeat_case {
        const char* what;
        std::vector<input> frames; // the last entry repeats to frame 40
        std::vector<int> fired;
    };
    const repeat_case cases[] = {
        {"held up", {{UP, UP, 0}, {0, UP, 0}}, {1, 19, 26, 33, 40}},
        {"stick up", {{0, 0, 60}}, {1, 19, 26, 33, 40}},
        // A new B press restarts the delay and the repeat set, which it leaves empty.
        {"up, B at 10", {{UP, UP, 0}, {0, UP, 0}, {0, UP, 0}, {0, UP, 0}, {0, UP, 0}, {0, UP, 0}, {0, UP, 0},
                         {0, UP, 0}, {0, UP, 0}, {B, UP | B, 0}, {0, UP, 0}},
         {1}},
    };
    // The cases share one memory, so the stick, the repeat set and the counter go back to their
    // starting values first; 18 is the full first delay.
    for (const repeat_case& c : cases) {
        put_u16(us::kernel::ram::manager_stick.addr, 0);
        put_u16(us::kernel::ram::manager_repeat_set.addr, 0);
        put_u8(us::kernel::ram::manager_repeat_counter.addr, 18);
        std::vector<int> fired;
        for (int f = 1; f <= 40; f++) {
            // Clamping the index holds the last entry: with two entries, frame 1 takes the press
            // and frames 2 to 40 the hold. The expected frames follow as 1, 1 + 18 = 19, then 26,
            // 33 and 40.
            const input& in = c.frames[std::min<size_t>(static_cast<size_t>(f - 1), c.frames.size() - 1)];
            put_u16(pad0 + 2, in.held);
            put_u16(pad0 + 4, in.pressed);
            put_u16(pad0 + 8, static_cast<uint16_t>(in.stick_y));
            run(fn::update_menu_repeat);
            if ((u16(events) & UP) != 0) {
                fired.push_back(f);
            }
        }
        EXPECT_EQ(fired, c.fired) << c.what;
    }
}

TEST_F(PakManager, CursorVisitsOnlyExistingNotes) {
    note_exists[2] = note_exists[7] = true;
    open();
    EXPECT_EQ(cursor_row(), 16);
    // The exit item is part of the ring: down from 16 wraps to note 2, and up from note 2 goes
    // back to 16, skipping the rows without a note.
    const std::vector<std::pair<uint16_t, int8_t>> moves = {{DOWN, 2}, {DOWN, 7}, {DOWN, 16}, {UP, 7},
                                                            {UP, 2},   {UP, 16},  {DOWN, 2}};
    for (auto [button, row] : moves) {
        frame(button);
        // The idle frame shows that one press moves the cursor one stop and that it stays there.
        frame(0);
        EXPECT_EQ(cursor_row(), row) << button;
    }
    // The list draws the two notes: name, extension and size in pages ((0x1F02 + 255) / 256 = 32).
    bool drew_size = false;
    // Put in place after open, so it sees just the frame below. The result is kept once true
    // because the routine can be called for other numbers in the same frame; r6 is the value and
    // r7 the x position.
    support::RoutineStub number(fn::draw_pak_number, [&](uint8_t*, recomp_context* ctx) {
        drew_size = drew_size || (ctx->r6 == 32 && ctx->r7 == 264);
    });
    frame(0);
    EXPECT_TRUE(drew_size);
}

TEST_F(PakManager, DeleteNeedsAAloneAndLeavesTheCursorOnTheExitItem) {
    note_exists[2] = true;
    open();
    frame(DOWN);
    ASSERT_EQ(cursor_row(), 2);
    frame(A | B);
    EXPECT_EQ(u8(dialog), 0) << "A with another button does nothing";
    frame(A);
    EXPECT_EQ(u8(dialog), 1);
    EXPECT_EQ(u8(choice), 1) << "the confirmation opens on keep";
    frame(RIGHT);
    EXPECT_EQ(u8(choice), 0);
    // The note has to vanish before the confirming press: the stub keeps no link between deletion
    // and existence, and the cursor can fall back to row 16 just when no note is reported.
    note_exists[2] = false;
    frame(A);
    ASSERT_EQ(delete_file.call_count(), 1u);
    const auto [handle, company, game, name, extension] =
        delete_file.calls()[0].args<uint32_t, uint16_t, uint32_t, uint32_t, uint32_t>();
    EXPECT_EQ(handle, handles);
    EXPECT_EQ(company, 0x3031);
    EXPECT_EQ(game, 0x4E564C4Du);
    // The name and extension are passed as pointers into the manager's own record of note 2, at
    // notes + 78 and notes + 74.
    EXPECT_EQ(name, notes + 2 * 32 + 0x0E);
    EXPECT_EQ(extension, notes + 2 * 32 + 0x0A);
    EXPECT_EQ(cursor_row(), 16);
    EXPECT_EQ(u8(dialog), 0);

    // A on the exit item: the closing fade, and result 1 once it has reached full.
    std::vector<int32_t> results;
    // Nine frames in total: the press returns 0, seven more frames return 0, and the eighth after
    // the press returns 1.
    results.push_back(frame(A));
    for (int i = 0; i < 8; i++) {
        results.push_back(frame(0));
    }
    EXPECT_EQ(results, (std::vector<int32_t>{0, 0, 0, 0, 0, 0, 0, 0, 1}));
}

TEST_F(PakManager, PortsWrapAndTheCompanionPicksThePort) {
    open();
    // The first entry names the pair type, which the bare braces after it take on. From port 0,
    // left wraps to 3 and right comes back to 0.
    for (auto [button, port] : {std::pair{LEFT, 3}, {RIGHT, 0}, {RIGHT, 1}, {LEFT, 0}}) {
        frame(button);
        EXPECT_EQ(u8(port_shown), port) << button;
    }
    EXPECT_EQ(num_files.calls().back().arg(0), handles) << "the own handle of port 0";
    frame(RIGHT);
    EXPECT_EQ(num_files.calls().back().arg(0), handles + 104) << "port 1's";

    // With a port set by the companion, left and right no longer change the port shown. The held
    // word carries A as well, so a manager that altered the input and restored just part of it
    // would fail.
    put_u8(link_port, 2);
    for (uint16_t button : {LEFT, RIGHT}) {
        frame(button, A | button);
        EXPECT_EQ(u8(port_shown), 2);
        EXPECT_EQ(u16(pad0 + 2), A | button) << "port 0's words are restored";
        EXPECT_EQ(u16(pad0 + 4), button);
    }
}

TEST_F(PakManager, PortStatesLeadToTheirOutcomes) {
    open();
    struct outcome_case {
        const char* what;
        // error_before is reported on a first frame and error_now on the second, which is the one
        // checked, so a change between them can be tested. files is the result of the file count
        // call; the last four are expected bytes.
        uint8_t status, error_before, error_now;
        int32_t files;
        uint8_t dialog, hidden, unusable_out, damaged_out;
    };
    const outcome_case cases[] = {
        {"no pak", 0, 0, 0, 0, 0, 1, 0, 0},
        {"no controller", 0, 0, 0x08, 0, 0, 1, 0, 0},
        {"no pak, other error", 0, 0, 0x04, 0, 3, 1, 1, 0},
        {"newly answering", 1, 0x08, 0, 0, 3, 1, 1, 0},
        {"damaged file system", 1, 0, 0, 3, 4, 1, 0, 1},
        {"needs repair", 1, 0, 0, 2, 3, 1, 1, 0},
        {"usable", 1, 0, 0, 0, 0, 0, 0, 0},
    };
    // Stepping before use gives ports 1, 2, 3, 0, 1, 2, 3. Three ports come up twice, which is why
    // their marks are cleared below.
    uint32_t port = 0;
    for (const outcome_case& c : cases) {
        // Each case on a fresh port: marks last until the manager starts over.
        port = (port + 1) % 4;
        put_u8(us::kernel::ram::manager_unusable.addr + port, 0);
        put_u8(us::kernel::ram::manager_newly_answered.addr + port, 0);
        put_u8(us::kernel::ram::manager_damage_reported.addr, 0);
        put_u8(dialog, 0);
        status[port] = c.status;
        error[port] = c.error_before;
        num_files.returns(static_cast<uint32_t>(c.files));
        // Steering through the companion puts the manager on the port under test without button
        // presses.
        put_u8(link_port, static_cast<uint8_t>(port));
        frame(0);
        error[port] = c.error_now;
        num_files.returns(static_cast<uint32_t>(c.files));
        frame(0);
        EXPECT_EQ(u8(dialog), c.dialog) << c.what;
        EXPECT_EQ(u8(list_hidden), c.hidden) << c.what;
        EXPECT_EQ(u8(link_unusable), c.unusable_out) << c.what;
        EXPECT_EQ(u8(link_damaged), c.damaged_out) << c.what;
    }
    // START alone on an unusable pak asks to start over when the companion does not steer.
    put_u8(link_port, 0xFF);
    put_u8(port_shown, 3);
    status[3] = 0;
    error[3] = 0x04;
    // START together with A must return 0, so the result 2 on the next frame comes from START
    // alone.
    EXPECT_EQ(frame(START | A), 0);
    EXPECT_EQ(frame(START), 2);
}

TEST_F(PakManager, BlitWordsCopyABlockOfTheSheet) {
    put_u32(head_word, list);
    // The left edge at -3 is cut to 0 and the texture start moves along: 3 pixels are 12 quarter
    // pixels, and 12 * 0x1000 >> 7 gives the 384 in the ninth command.
    run(fn::blit_block_32, head_word, 0x80304600u, 32u, 64u, -3, 10, 40, 41, 5u);
    // Nothing is cut here, so the texture start stays 0. The tile still loads 16 rows, 48 to 63,
    // though the rectangle shows rows 0 to 9. Its commands follow the first blit's, as both calls
    // advance the same head word.
    run(fn::blit_block_16, head_word, 0x80304600u, 16u, 48u, 20, 0, 35, 9, 8u);
    const std::vector<recomp::gfx::command> expected = {
        {0xFD48003F, 0x80304600},
        {0xF5480400, 0x07014050},
        {0xE6000000, 0},
        {0xF4000000 | 32 << 13 | 4 * 64, 0x07000000 | 63 << 13 | 4 * 95},
        {0xE7000000, 0},
        {0xF5400400, 5 << 20 | 0x14050},
        {0xF2000000 | 4 * 32 << 12 | 4 * 64, 4 * 63 << 12 | 4 * 95},
        {0xE4000000 | 160 << 12 | 164, 0 << 12 | 40},
        {0xE1000000, 384u << 16},
        {0xF1000000, 0x10000400},
        {0xFD48003F, 0x80304600},
        {0xF5480200, 0x07010040},
        {0xE6000000, 0},
        {0xF4000000 | 16 << 13 | 4 * 48, 0x07000000 | 31 << 13 | 4 * 63},
        {0xE7000000, 0},
        {0xF5400200, 8 << 20 | 0x10040},
        {0xF2000000 | 4 * 16 << 12 | 4 * 48, 4 * 31 << 12 | 4 * 63},
        {0xE4000000 | 140 << 12 | 36, 80 << 12 | 0},
        {0xE1000000, 0},
        {0xF1000000, 0x10000400},
    };
    EXPECT_EQ(support::read_display_list(rdram, list, u32(head_word)), expected);
}

TEST_F(PakManager, ImageRectanglesSplitIntoBlocksAndTextDrawsGlyphs) {
    using piece = std::tuple<uint32_t, uint32_t, int32_t, int32_t, int32_t, int32_t>;
    std::vector<piece> drawn;
    support::RoutineStub block32(fn::blit_block_32, [&](uint8_t* m, recomp_context* ctx) {
        // Nine arguments do not fit in the four argument registers, so the rest come from the
        // stack, which is why memory is passed along with the context.
        const auto [h, sheet, s, t, x0, y0, x1, y1, pal] =
            recomp::read_args<uint32_t, uint32_t, uint32_t, uint32_t, int32_t, int32_t, int32_t, int32_t, uint32_t>(m,
                                                                                                                ctx);
        drawn.emplace_back(s, t, x0, y0, x1, y1);
    });
    // The reference split: full blocks, the right strip beside each full row, the bottom strip
    // under each full column, then the corner.
    struct rect_case {
        int32_t x0, y0, w, h;
    };
    // 72x40 gives two full blocks, one right strip, two bottom strips and a corner of 8x8. 64x32
    // leaves no remainder, so just two blocks. 16x70 has no full column: two right strips and a
    // corner 6 rows high.
    for (const rect_case& c : {rect_case{10, 20, 72, 40}, rect_case{0, 0, 64, 32}, rect_case{5, 5, 16, 70}}) {
        std::vector<piece> expected;
        const int32_t cols = c.w / 32, rows = c.h / 32, rw = c.w % 32, bh = c.h % 32;
        const auto add = [&](int32_t i, int32_t j, int32_t pw, int32_t ph) {
            // Right and bottom edges are inclusive, hence the - 1; the 64 matches the s start
            // given to the routine below.
            expected.emplace_back(64 + 32 * i, 32 * j, c.x0 + 32 * i, c.y0 + 32 * j, c.x0 + 32 * i + pw - 1,
                                  c.y0 + 32 * j + ph - 1);
        };
        for (int32_t j = 0; j < rows; j++) {
            for (int32_t i = 0; i < cols; i++) {
                add(i, j, 32, 32);
            }
        }
        for (int32_t j = 0; rw > 0 && j < rows; j++) {
            add(cols, j, rw, 32);
        }
        for (int32_t i = 0; bh > 0 && i < cols; i++) {
            add(i, rows, 32, bh);
        }
        if (rw > 0 && bh > 0) {
            add(cols, rows, rw, bh);
        }
        drawn.clear();
        run(fn::blit_image_rect, head_word, block, 64u, 0u, c.x0, c.y0, c.x0 + c.w - 1, c.y0 + c.h - 1, 2u);
        EXPECT_EQ(drawn, expected) << c.w << "x" << c.h;
    }

    std::vector<std::tuple<uint32_t, uint32_t, int32_t>> glyphs; // s, t, x
    support::RoutineStub block16(fn::blit_block_16, [&](uint8_t* m, recomp_context* ctx) {
        const auto [h, sheet, s, t, x0, y0, x1, y1, pal] =
            recomp::read_args<uint32_t, uint32_t, uint32_t, uint32_t, int32_t, int32_t, int32_t, int32_t, uint32_t>(m,
                                                                                                                ctx);
        EXPECT_EQ(sheet, block + 0x200);
        EXPECT_EQ(x1 - x0, 9);
        glyphs.emplace_back(s, t, x0);
    });
    struct number_case {
        uint32_t value;
        std::vector<std::tuple<uint32_t, uint32_t, int32_t>> glyphs;
    };
    // Digits are 10 pixels apart and end at x 120 whatever their number, without leading zeros; s
    // is 16 times the digit. So 42 draws s 64 at 110 and s 32 at 120, while 0 still draws one
    // digit.
    const number_case numbers[] = {
        {7, {{112, 0, 120}}},
        {0, {{0, 0, 120}}},
        {42, {{64, 0, 110}, {32, 0, 120}}},
        {305, {{48, 0, 100}, {0, 0, 110}, {80, 0, 120}}},
    };
    for (const number_case& c : numbers) {
        glyphs.clear();
        run(fn::draw_pak_number, head_word, block, c.value, 100, 50, 0u);
        EXPECT_EQ(glyphs, c.glyphs) << c.value;
    }
    // Text: codes below 16 leave a gap; code 0x3C is glyph 44 (cell 4, row 5).
    put_u8(0x80310000, 0x3C);
    put_u8(0x80310001, 0x05);
    put_u8(0x80310002, 0x11);
    glyphs.clear();
    run(fn::draw_pak_text, head_word, block, 0x80310000u, 3u, 40, 7, 0u);
    // The gap still takes its 10 pixels: code 0x11 is glyph 1 and lands at 40 + 2 * 10 = 60.
    EXPECT_EQ(glyphs, (std::vector<std::tuple<uint32_t, uint32_t, int32_t>>{{64, 80, 40}, {16, 0, 60}}));
}

} // namespace

// The title screen on the live task kernel and menu input: the entry chain's frames on a first
// arrival, a return and with a notice, the menu's handlers at every cursor, the piece timers and
// the mode tables.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "shared_test.hpp"
#include "support/call_log.hpp"
#include "support/fatal.hpp"
#include "us_common/match_setup.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;
namespace sh = us_test::sh;
using us_test::SharedTest;

constexpr uint16_t A = 0x8000, B = 0x4000, UP = 0x0800, DOWN = 0x0400;
// Indexed by match mode. Modes that have no item of their own, 5 and 8 to 12, fall back to item 0.
constexpr std::array<uint8_t, 14> mode_to_item = {0, 7, 4, 5, 6, 0, 1, 2, 0, 0, 0, 0, 0, 3};
// The inverse for the eight modes that have an item: item 3 chooses mode 13, and mode 13 leads
// back to item 3.
constexpr std::array<uint8_t, 8> item_to_mode = {0, 6, 7, 13, 2, 3, 4, 1};
// Synthetic item codes: each goes through the mode-to-item table once more.
constexpr std::array<uint8_t, 8> item_codes = {13, 1, 2, 3, 4, 6, 7, 0};

class TitleScreen : public SharedTest {
protected:
    TitleScreen() {
        for (uint8_t i = 0; i < 8; i++) {
            put_u8(sh::ram::title_item_codes.addr + i, item_codes[i]);
            // A column: up and down to the neighbours, staying put at the ends.
            const uint32_t e = sh::ram::title_menu_grid + 5u * i;
            put_u8(e, 1);
            // Bytes 1 to 4 of a five-byte entry are the targets for up, down, left and right. Left
            // and right point back at the item itself, so the cursor has one column to move in.
            put_u8(e + 1, static_cast<uint8_t>(i == 0 ? 0 : i - 1));
            put_u8(e + 2, static_cast<uint8_t>(i == 7 ? 7 : i + 1));
            put_u8(e + 3, i);
            put_u8(e + 4, i);
        }
        // The order is part of the table's layout: accept, back, up, down, left, right, then the
        // entry for no input. Exchanging two of them would send a button to the wrong handler.
        const us::routine_id handlers[7] = {sh::fn::title_menu_accept,      sh::fn::title_menu_back,
                                            sh::fn::title_menu_up,          sh::fn::title_menu_down,
                                            sh::fn::title_menu_ignore_left, sh::fn::title_menu_ignore_right,
                                            sh::fn::title_menu_ignore_none};
        for (uint32_t i = 0; i < 7; i++) {
            put_u32(sh::ram::title_input_handlers.addr + 4 * i, handlers[i].addr.vram);
        }
        // The menu finds its input through this pointer, so it must point at the halfword that
        // frames() writes.
        put_u32(us::ram::setup_repeat_record.addr, pad());
        // Makes a stub append its name and the current frame to events_, with the first argument
        // in hex when asked: "exit 3@54". The name is captured by value because the stub runs long
        // after this constructor has returned; frame_ is read at the time of the call.
        const auto note = [this](support::RoutineStub& stub, std::string name, bool with_arg) {
            stub.does([this, name, with_arg](uint8_t*, recomp_context* c) {
                char text[64];
                std::snprintf(text, sizeof text, "%s%s%X@%d", name.c_str(), with_arg ? " " : "", with_arg ? static_cast<unsigned>(c->r4) : 0u, frame_);
                events_.push_back(with_arg ? text : name + "@" + std::to_string(frame_));
            });
        };
        note(list_a_, "list 1be4f8", false);
        note(list_b_, "list 79d48", false);
        note(settings_, "settings", false);
        note(session_, "session", false);
        note(clear_a_, "clear 764", false);
        note(clear_b_, "clear 9b0", false);
        note(side0_, "side 0", false);
        note(screen_, "screen", true);
        note(repeat_, "repeat", false);
        note(sprites_, "sprites", true);
        note(finish_, "finish entry", false);
        note(exit_, "exit", true);
        // The entry effect lasts as long as asked, then resumes at the given step.
        entry_.does([this](uint8_t* rdram, recomp_context* c) {
            events_.push_back("entry@" + std::to_string(frame_));
            // Handing over to the kernel's real wait keeps the length of the effect in the frame
            // counts. With a stub that did nothing, the chain would stop here and the menu would
            // not be reached.
            recomp::call<void>(rdram, c, fn::wait_frames_then, static_cast<uint32_t>(c->r4), static_cast<int16_t>(c->r5));
        });
    }

    static uint32_t pad() { return us::ram::input_repeat_records.address_of(0) + 4; }

    // Enters the screen as the kernel's start-up does, from a task of its own.
    void enter(uint8_t mode, bool returning, uint8_t notice) {
        events_.clear();
        frame_ = 0;
        // Ten halfword counters. They must be zero before the entry, since frames_to_menu()
        // recognises the menu by the first of them reaching 1.
        fill_rdram(sh::ram::title_piece_counters.addr, 0, 2 * 10);
        put_u8(ram::match_mode.addr, mode);
        // This byte is what makes an entry a return: with the title's sound already playing, the
        // chain skips the intro and asks for no sound.
        put_u8(ram::sound_2306_playing.addr, returning ? 1 : 0);
        put_u8(sh::ram::notice_byte.addr, notice);
        const uint32_t t = run(fn::create_child_task, root_task, fn::step_idle);
        put_u32(ram::current_task.addr, t);
        // The first step runs here directly, before any kernel frame, which is why the first event
        // of a chain carries frame 0.
        run(sh::fn::enter_title_screen, t, 0u);
    }
    // Runs frames with these buttons pressed in the last one.
    void frames(int n, uint16_t pressed = 0) {
        for (int i = 0; i < n; i++) {
            frame_++;
            // The buttons are written again for each frame and cleared in all but the last, so a
            // press lasts one frame and does not carry over from an earlier call.
            put_u16(pad(), i == n - 1 ? pressed : 0);
            run(fn::run_fe_tasks);
        }
    }
    // Frames until the menu's first frame has run: its piece timers have counted once.
    int frames_to_menu(int limit = 300) {
        // The limit is compared with the frames since enter(), not with those run by this call. A
        // result of -1 means the menu did not start in time.
        while (frame_ < limit) {
            frames(1);
            if (u16(sh::ram::title_piece_counters.addr) == 1) {
                return frame_;
            }
        }
        return -1;
    }
    void unlock() {
        put_u8(ram::input_lock_bytes, 0);
        put_u8(ram::input_lock_bytes + 1, 0);
    }
    uint8_t cursor() { return u8(sh::ram::title_cursor.addr); }

    int frame_ = 0;
    std::vector<std::string> events_;
    support::RoutineStub list_a_{fn::queue_frame_entry_1be4f8};
    support::RoutineStub list_b_{fn::queue_frame_entry_79d48};
    support::RoutineStub settings_{fn::load_settings_from_save};
    support::RoutineStub session_{fn::reset_setup_for_new_session};
    support::RoutineStub clear_a_{fn::clear_record_80130764};
    support::RoutineStub clear_b_{fn::clear_record_800ca9b0};
    support::RoutineStub side0_{fn::reset_side0_setup};
    support::RoutineStub screen_{fn::reset_front_end_screen};
    support::RoutineStub repeat_{fn::set_input_repeat};
    support::RoutineStub sprites_{fn::create_sprite_task};
    support::RoutineStub finish_{fn::finish_screen_entry_effect};
    support::RoutineStub entry_{fn::begin_screen_entry};
    support::RoutineStub exit_{fn::begin_screen_exit};
    support::RoutineStub images_{fn::set_sprite_by_group_entry};
    support::RoutineStub palettes_{fn::set_sprite_palette};
    support::RoutineStub background_palette_{fn::point_sprite_palette_unflagged};
    support::SoundRequestLog sounds_{fn::request_sound};
};

TEST_F(TitleScreen, ChainFramesOfFirstArrivalReturnAndNotice) {
    const std::vector<std::string> setup_11 = {"session@11", "clear 764@11", "clear 9b0@11", "side 0@11",
                                               "screen 803D716C@11", "repeat@11"};
    struct Case {
        uint8_t mode;
        bool returning;
        uint8_t notice;
        std::vector<std::string> events;
        int menu_frame;
        std::vector<uint32_t> sounds;
    };
    const auto join = [](std::vector<std::string> a, const std::vector<std::string>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    // The numbers follow from a few steps. A return creates its sprites in the set-up frame, a
    // first arrival 6 frames later. Modes 1 and 5 queue a second list at frame 8, which moves the
    // rest back by 7. The menu starts 42 frames after the entry effect begins, so 17 gives 59 and
    // 11 gives 53. A notice brings its own sprites 40 frames after the effect begins and delays
    // the menu by 95: 59 becomes 154.
    const Case cases[] = {
        {0, false, 0,
         join(join({"list 1be4f8@0", "settings@9"}, setup_11), {"sprites 803D775C@17", "finish entry@17", "entry@17"}),
         59, {2306}},
        {0, true, 0,
         join(join({"list 1be4f8@0", "settings@9"}, setup_11), {"sprites 803D77D4@11", "finish entry@11", "entry@11"}),
         53, {}},
        {6, false, 2,
         join(join({"list 1be4f8@0", "settings@9"}, setup_11),
              {"sprites 803D775C@17", "finish entry@17", "entry@17", "sprites 803F2268@57"}),
         154, {2306}},
        {1, false, 0,
         {"list 1be4f8@0", "list 79d48@8", "settings@16", "session@18", "clear 764@18", "clear 9b0@18", "side 0@18",
          "screen 803D716C@18", "repeat@18", "sprites 803D775C@24", "finish entry@24", "entry@24"},
         66, {2306}},
        {5, true, 1,
         {"list 1be4f8@0", "list 79d48@8", "settings@16", "session@18", "clear 764@18", "clear 9b0@18", "side 0@18",
          "screen 803D716C@18", "repeat@18", "sprites 803D77D4@18", "finish entry@18", "entry@18",
          "sprites 803F2268@58"},
         155, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << int(c.mode) << " returning " << c.returning << " notice "
                                        << int(c.notice));
        // Tasks and blocks of the case before would otherwise go on running in this one's frames
        // and add events.
        run(fn::init_fe_task_pool, fn::step_idle);
        run(fn::reset_block_pools);
        put_u32(ram::current_task.addr, root_task);
        // A first arrival leaves both sides locked at the end of its case, so the locks are
        // cleared by hand.
        unlock();
        support::SoundRequestLog sounds(fn::request_sound);
        // The image stub lives as long as the fixture and counts across cases, so the difference
        // is what belongs to this case.
        const size_t images_before = images_.call_count();
        enter(c.mode, c.returning, c.notice);
        EXPECT_EQ(frames_to_menu(), c.menu_frame);
        EXPECT_EQ(events_, c.events);
        EXPECT_EQ(sounds.ids(), c.sounds);
        EXPECT_EQ(u8(sh::ram::title_returning.addr), c.returning ? 1 : 0);
        EXPECT_EQ(u8(sh::ram::notice_byte.addr), 0);
        // A first arrival locks both sides until the intro's scripts release them.
        EXPECT_EQ(u8(ram::input_lock_bytes), c.returning ? 0 : 1);
        EXPECT_EQ(u8(ram::input_lock_bytes + 1), c.returning ? 0 : 1);
        // The reserve of sixteen hidden sprites, and the background.
        EXPECT_EQ(images_.call_count() - images_before, 17u);
    }
}

TEST_F(TitleScreen, EntryPutsTheCursorOnTheModesItem) {
    for (uint32_t mode = 0; mode <= 14; mode++) {
        // The last pass uses mode 200, far past the 14 table entries, which must lead to item 0
        // and not to a read beyond the table.
        const uint8_t m = mode == 14 ? 200 : static_cast<uint8_t>(mode);
        run(fn::init_fe_task_pool, fn::step_idle);
        run(fn::reset_block_pools);
        put_u32(ram::current_task.addr, root_task);
        // Both flags start at 1 so that the zeros checked below must come from the entry.
        put_u8(sh::ram::title_moved.addr, 1);
        put_u8(sh::ram::title_menu_shown.addr, 1);
        enter(m, true, 0);
        ASSERT_GT(frames_to_menu(), 0) << int(m);
        const uint8_t want = m < 14 ? mode_to_item[m] : 0;
        EXPECT_EQ(cursor(), want) << int(m);
        EXPECT_EQ(u8(sh::ram::title_previous_cursor.addr), want) << int(m);
        EXPECT_EQ(u8(sh::ram::title_moved.addr), 0) << int(m);
        EXPECT_EQ(u8(sh::ram::title_menu_shown.addr), 0) << int(m);
        EXPECT_EQ(u16(sh::ram::title_banner_h_x.addr), 99);
        EXPECT_EQ(u16(sh::ram::title_banner_h_y.addr), 147);
        EXPECT_EQ(u16(sh::ram::title_banner_v_x.addr), 47);
        EXPECT_EQ(u16(sh::ram::title_banner_v_y.addr), 93);
        // In modes 1 and 5 the second event is the second list; in the others it is the loading of
        // the settings at frame 9.
        EXPECT_EQ(events_[1] == "list 79d48@8", m == 1 || m == 5) << int(m);
    }
}

// A career that was left comes back to the title in match mode 5, in which the input repeat's side
// flags give neither controller a side: the title's set-up takes the mode back to 0 before it sets
// the input repeat (the cursor stands on item 0 either way); every other mode is kept.
TEST_F(TitleScreen, ACareersMatchModeIsTakenBackToTheFriendlysBeforeTheInputRepeatIsSet) {
    int mode_at_repeat = -1;
    // The mode is sampled inside the stub because the order matters here: a mode reset after the
    // input repeat was set would look the same at the end of the chain.
    repeat_.does([&](uint8_t*, recomp_context*) { mode_at_repeat = u8(ram::match_mode.addr); });
    const std::pair<uint8_t, uint8_t> cases[] = {{5, 0}, {0, 0}, {1, 1}, {4, 4}, {6, 6}, {9, 9}, {13, 13}};
    for (const auto& [mode, kept] : cases) {
        run(fn::init_fe_task_pool, fn::step_idle);
        run(fn::reset_block_pools);
        put_u32(ram::current_task.addr, root_task);
        // No mode has this value, so a chain that does not reach the input repeat fails the
        // comparison instead of passing on the case before.
        mode_at_repeat = -1;
        enter(mode, true, 0);
        ASSERT_GT(frames_to_menu(), 0) << int(mode);
        EXPECT_EQ(mode_at_repeat, kept) << int(mode);
        EXPECT_EQ(u8(ram::match_mode.addr), kept) << int(mode);
        EXPECT_EQ(cursor(), mode_to_item[mode]) << int(mode);
    }
}

class TitleMenu : public TitleScreen {
protected:
    TitleMenu() {
        // A return is used because it takes no input locks, so the menu reads buttons at once.
        // Frame 53 is the menu's first; events of the entry chain are then dropped and the tests
        // see only what the menu does.
        enter(0, true, 0);
        EXPECT_EQ(frames_to_menu(), 53);
        events_.clear();
    }
};

TEST_F(TitleMenu, AcceptChoosesTheItemsModeAndLeavesWithItsCode) {
    for (uint8_t c = 0; c < 8; c++) {
        SCOPED_TRACE(int(c));
        support::SoundRequestLog sounds(fn::request_sound);
        events_.clear();
        put_u8(sh::ram::title_cursor.addr, c);
        // No item chooses mode 9, so the mode found afterwards was written by the accept handler.
        // The option bytes, team bytes and halfword below are marked for the same purpose.
        put_u8(ram::match_mode.addr, 9);
        fill_rdram(sh::ram::match_option_bytes, 0xEE, 4);
        put_u8(us::ram::team_records.address_of(0), 1);
        put_u8(us::ram::team_records.address_of(1), 2);
        put_u16(us::ram::plain_mode_half.addr, 0xBEEF);
        frames(1, A);
        const uint8_t mode = item_to_mode[c];
        EXPECT_EQ(u8(ram::match_mode.addr), mode);
        EXPECT_EQ(u16(us::ram::plain_mode_half.addr), 0);
        // Items 4, 5, 6 and 2 choose these modes. They fill in the option bytes and the teams 61
        // and 69; the other four items must leave the marks in place.
        const bool defaults = mode == 2 || mode == 3 || mode == 4 || mode == 7;
        const std::vector<int> options = defaults ? std::vector<int>{0, 1, 5, 5} : std::vector<int>{0xEE, 0xEE, 0xEE, 0xEE};
        for (uint32_t i = 0; i < 4; i++) {
            EXPECT_EQ(u8(sh::ram::match_option_bytes + i), options[i]);
        }
        EXPECT_EQ(u8(us::ram::team_records.address_of(0)), defaults ? 61 : 1);
        EXPECT_EQ(u8(us::ram::team_records.address_of(1)), defaults ? 69 : 2);
        char want[32];
        // With the cursor on 0 the code is 13, which the mode table turns into 3, so the first
        // pass expects "exit 3@54". The exit itself is a stub, so the menu is still running for
        // the next cursor.
        std::snprintf(want, sizeof want, "exit %X@%d", mode_to_item[item_codes[c]], frame_);
        EXPECT_EQ(events_, std::vector<std::string>{want});
        EXPECT_EQ(sounds.ids(), std::vector<uint32_t>{256});
    }
}

TEST_F(TitleMenu, BackUpAndDownMoveTheCursorAndMarkTheFrame) {
    struct Case {
        uint8_t from;
        uint16_t button;
        uint8_t to, moved;
        std::vector<uint32_t> sounds;
    };
    // Up and down mark the frame as moved even at the ends, where the grid keeps the cursor in
    // place, but sound 257 is requested only if the cursor changes. Back jumps to item 0 without a
    // sound and marks the frame only when it was elsewhere. Left, right and no button change
    // nothing.
    const Case cases[] = {
        {0, B, 0, 0, {}},    {5, B, 0, 1, {}},     {7, B, 0, 1, {}},    {0, UP, 0, 1, {}},
        {3, UP, 2, 1, {257}}, {0, DOWN, 1, 1, {257}}, {7, DOWN, 7, 1, {}}, {4, 0x0200, 4, 0, {}},
        {4, 0x0100, 4, 0, {}}, {4, 0, 4, 0, {}},
    };
    for (const Case& c : cases) {
        support::SoundRequestLog sounds(fn::request_sound);
        put_u8(sh::ram::title_cursor.addr, c.from);
        frames(1, c.button);
        EXPECT_EQ(cursor(), c.to) << int(c.from) << " " << c.button;
        // The previous cursor is where this frame began, also when nothing moved.
        EXPECT_EQ(u8(sh::ram::title_previous_cursor.addr), c.from);
        EXPECT_EQ(u8(sh::ram::title_moved.addr), c.moved) << int(c.from) << " " << c.button;
        EXPECT_EQ(sounds.ids(), c.sounds) << int(c.from) << " " << c.button;
        frames(1);
        EXPECT_EQ(u8(sh::ram::title_moved.addr), 0) << "the next frame starts unmarked";
    }
    EXPECT_TRUE(events_.empty());
    // A locked side reads no input at all.
    put_u8(ram::input_lock_bytes, 1);
    // Both presses would show if they were read: A by an exit event, down by the cursor going to
    // 4.
    put_u8(sh::ram::title_cursor.addr, 3);
    frames(1, A);
    frames(1, DOWN);
    EXPECT_EQ(cursor(), 3);
    EXPECT_TRUE(events_.empty());
}

TEST_F(TitleMenu, PieceTimersPassThroughTheirPhases) {
    // The menu's first frame has counted once; go on to 230.
    for (int n = 1; n <= 230; n++) {
        for (uint32_t i = 0; i < 10; i++) {
            // Piece i runs 10 * i frames behind piece 0, and its counter stops at its last
            // threshold: 110 for piece 0, 200 for piece 9. Going on to 230 shows that the counters
            // hold there.
            const uint32_t last = 10 * i + 110;
            const int count = n < static_cast<int>(last) ? n : static_cast<int>(last);
            uint8_t phase = 0;
            const uint32_t at[] = {10 * i + 10, 10 * i + 20, 10 * i + 30, 10 * i + 70, last};
            for (uint32_t k = 0; k < 5; k++) {
                if (static_cast<uint32_t>(count) >= at[k]) {
                    // Bits are added and not replaced, so a finished piece has all five, 0x1F.
                    // Piece 2 has its thresholds at 30, 40, 50, 90 and 130; at count 55 it has
                    // passed three and its phase is 7.
                    phase |= static_cast<uint8_t>(1u << k);
                }
            }
            ASSERT_EQ(u16(sh::ram::title_piece_counters.addr + 2 * i), count) << n << " " << i;
            ASSERT_EQ(u8(sh::ram::title_piece_phases.addr + i), phase) << n << " " << i;
            ASSERT_EQ(u8(sh::ram::title_piece_finished.addr + i), count == static_cast<int>(last) ? 1 : 0);
        }
        // Runs after the checks because the fixture has already run the menu's first frame: pass n
        // looks at the state after n counted frames.
        frames(1);
    }
}

TEST_F(TitleScreen, ItemTablesAndAMenuInputWordOutsideMemory) {
    for (uint32_t v = 0; v < 256; v++) {
        // The argument is tried over the whole byte range; from 14 upwards the answer is item 0.
        EXPECT_EQ(run(sh::fn::mode_byte_to_title_item, v), v < 14 ? mode_to_item[v] : 0u) << v;
    }
    for (uint32_t item = 0; item < 8; item++) {
        EXPECT_EQ(run<int32_t>(sh::fn::title_item_code, item), mode_to_item[item_codes[item]]);
    }
    // There are eight items, so 8 is the first index past the table. It must stop with an error
    // naming the routine, unlike an unknown mode, which falls back to 0.
    EXPECT_FATAL(run(sh::fn::title_item_code, 8u), 1, "title_item_code");
    // One pointer lies below the console's memory addresses and one above them, so both ends of
    // the range check are tried. The menu must stop before it reads buttons through either.
    put_u32(us::ram::setup_repeat_record.addr, 0x00000010);
    EXPECT_FATAL(run(sh::fn::run_title_menu, root_task, 0u), 1, "run_title_menu");
    put_u32(us::ram::setup_repeat_record.addr, 0xC0000000);
    EXPECT_FATAL(run(sh::fn::run_title_menu, root_task, 0u), 1, "run_title_menu");
}

} // namespace

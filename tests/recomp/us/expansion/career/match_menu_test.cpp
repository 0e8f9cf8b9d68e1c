// The career's match menu screen as frame tables: the screen task runs through the task kernel
// from either entry, its neighbours are recorders, fades hold the front end's fade bit for two
// frames, and the panel tasks are recorders that clear their hub byte a few frames after they
// see it. Then the clock from the stage record and the sprite routines of the screen's graphics.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "call_events.hpp"
#include "expansion/career/career_draws.hpp"
#include "expansion/career_test.hpp"
#include "support/routine_stub.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/expansion.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/teams.hpp"

namespace {

using us_test::CareerTest;
using us_test::hex_word;
namespace fn = us_test::fn;
namespace xfn = us_test::xfn;
namespace xram = us_test::xram;
namespace efn = us::engine::fn;
namespace ffn = us::frontend::fn;

using calls = std::vector<std::string>;

// The hub record is shared between the screen and its panels: the screen writes a nonzero byte to
// open a panel, and the panel clears it when it is done.
constexpr uint32_t hub_at = xram::hub_record_data;
constexpr uint32_t album_byte = hub_at + 0x32, settings_byte = hub_at + 0x36, page_byte = hub_at + 0x39;
constexpr uint32_t screen_up = hub_at + 0x38, backdrop = hub_at + 0x46;
constexpr uint32_t cursor = xram::match_menu_cursor.addr, visible = xram::match_menu_visible.addr,
                   first_entry = xram::match_menu_first_entry.addr;
// The screen waits on one bit of this status halfword, so the tests set and clear that bit instead
// of running a real fade.
constexpr uint32_t fe_status = us::frontend::ram::fe_status.addr;
constexpr uint16_t fade_bit = 0x04;
// Start of five halfwords: minutes, tens of seconds, seconds, a flag and a number copied from the
// stage record.
constexpr uint32_t clock = us::created_player_record_addr + 0x46E;
// Free memory that stands for the stage record; the recorder for the record routine returns this
// address.
constexpr uint32_t stage_record = 0x80640000;
constexpr uint16_t up = 0x0800, down = 0x0400, button_a = 0x8000, button_b = 0x4000;
constexpr uint32_t help_scripts = xram::match_menu_item_scripts;

// The log line expected when an item's help script starts. The argument is the address of the
// item's entry in a table of 4-byte entries.
std::string help(int item) { return "script(" + hex_word(help_scripts + 4 * item) + ")"; }

// Runs the real screen task frame by frame while its neighbours write to one shared log. The
// recorders also play the outside world's part: pad input by frame, fades that end by themselves,
// and panels that close after a while.
class CareerMatchMenu : public CareerTest {
protected:
    // Several recorders capture this and read frame, pads and panel_seen when called, so a test
    // can set its input after construction.
    CareerMatchMenu() {
        load_career();
        put_u32(xram::hub_record_pointer.addr, hub_at);
        // Loading puts the sections' routines back: the recorders come after it.
        for (const auto& [id, name, args] : std::vector<std::tuple<const us::routine_id*, const char*, unsigned>>{
                 {&fn::queue_file_list, "queue", 1}, {&efn::reset_side0_setup, "reset side", 0},
                 {&efn::reset_front_end_screen, "reset screen", 1}, {&ffn::set_input_repeat, "repeat", 3},
                 {&xfn::init_career_screen, "init screen", 0}, {&xfn::set_up_teams_for_stage, "teams", 0},
                 {&xfn::set_script_log_echo, "echo", 1}, {&xfn::set_script_window_style, "style", 1},
                 {&xfn::reset_script_runner, "reset runner", 0}, {&xfn::start_script, "script", 1},
                 {&ffn::create_sprite_task, "sprites", 1}, {&xfn::play_music_index, "music", 1},
                 {&ffn::request_sound_310, "sound 310", 0}, {&ffn::request_sound_311, "sound 311", 0},
                 {&efn::stop_fade, "stop fade", 0}}) {
            events.add(*id, name, args);
        }
        // Returns the address of the test's stage record, from which the screen then takes the
        // time value for the clock.
        events.add(xfn::func_804B7640_ovl_53AAB0, "record", 0, stage_record);
        for (const auto& [id, name] : {std::pair{&efn::start_fade_level_up, "fade up"},
                                       std::pair{&efn::start_fade_level_down, "fade down"}}) {
            const std::string label = name;
            events.add(*id, name).does([this, label](uint8_t*, recomp_context* ctx) {
                // Written by hand because this recorder also has to act on the fade bit; the form
                // matches the plain recorders' lines.
                log(label + "(" + std::to_string(ctx->r4) + "," + std::to_string(ctx->r5) + ")");
                put_u16(fe_status, u16(fe_status) | fade_bit);
                // run_screen clears the bit at the start of that frame, so a fade started in frame
                // 11 is seen as running in 12 and as finished in 13.
                fade_ends = frame + 2;
            });
        }
        events.add(xfn::get_pad_a19c, "pad").does([this](uint8_t*, recomp_context* ctx) {
            // A frame without an entry reads as no button. The count check keeps the lookup from
            // adding empty entries to the map.
            ctx->r2 = pads.count(frame) ? pads[frame] : 0;
        });
        // The entry effect hands over to its step at once; the exit ends the screen's steps.
        events.add(efn::begin_screen_entry, "entry").does([this](uint8_t*, recomp_context* ctx) {
            log("entry(" + hex_word(static_cast<uint32_t>(ctx->r4)) + "," + std::to_string(ctx->r5) + ")");
            set_step(static_cast<uint32_t>(ctx->r4));
        });
        events.add(efn::begin_screen_exit, "exit").does([this](uint8_t*, recomp_context* ctx) {
            log("exit(" + std::to_string(ctx->r4) + ")");
            // Parks the task in the idle step, so later input can no longer reach the menu.
            set_step(fn::step_idle.addr.vram);
        });
        // The children in spawn order; the three panel tasks close their panel six frames after
        // they first see its byte.
        const std::vector<std::pair<const us::routine_id*, uint32_t>> children{
            {&xfn::start_album_launcher, album_byte},   {&xfn::start_attribute_panel, 0},
            {&xfn::log_view_task, 0},          {&xfn::start_page_sprite, page_byte},
            {&xfn::start_settings_launcher, settings_byte}, {&xfn::start_script_runner, 0}};
        for (size_t i = 0; i < children.size(); i++) {
            const std::string name = "child " + std::to_string(i);
            // Copied into the recorder, because the loop variables are gone by the time the child
            // runs.
            const uint32_t watched = children[i].second;
            events.add(*children[i].first, name).does([this, name, watched](uint8_t*, recomp_context*) {
                log(name);
                if (watched != 0) {
                    panel_frame(watched);
                }
            });
        }
        // Values that the set-up does not leave behind, so the checks for 0 and 1 prove that it
        // wrote these bytes.
        put_u8(album_byte, 9);
        put_u8(screen_up, 0);
        put_u8(backdrop, 7);
        put_u16(stage_record + 4, 75);
    }

    void log(const std::string& s) { events.log.push_back(s); }
    // The step routine's address is at offset 0x0C of the task, and the kernel calls it in the
    // task's next turn.
    void set_step(uint32_t step) { put_u32(u32(us_test::ram::current_task.addr) + 0x0C, step); }

    // Called once a frame by each panel child. A zero byte means closed and is not counted. The
    // frame that first sees the byte counts as one, so a panel opened in frame 13 closes in frame
    // 18, the sixth.
    void panel_frame(uint32_t byte) {
        const uint8_t value = u8(byte);
        if (value == 0) {
            return;
        }
        if (panel_seen[byte]++ == 0) {
            log("panel open(" + std::to_string(value) + ")");
        }
        if (panel_seen[byte] == panel_frames) {
            put_u8(byte, 0);
            // Starts the count over, so that the same panel can be opened again.
            panel_seen[byte] = 0;
            log("panel closed");
        }
    }

    // Frames from the entry: the screen's calls of each frame (the children's own lines left
    // out, their panels' kept) and the order of the children's first frame.
    std::map<int, calls> run_screen(const us::routine_id& entry, int n) {
        // Spawns the entry task and returns its log by frame number. It also records the visible
        // and backdrop values after each frame, for checks the log cannot make.
        spawn(entry);
        std::map<int, calls> out;
        // The loop counter is the member the recorders read, which is how the pad and the fades
        // know the current frame.
        for (frame = 0; frame < n; frame++) {
            // Done before the tasks run, so the screen already sees the fade finished in this
            // frame.
            if (frame == fade_ends) {
                put_u16(fe_status, u16(fe_status) & ~fade_bit);
            }
            frames(1);
            const calls screen = events.take_without_children(children_order, 6);
            // Quiet frames are left out, so an exact map comparison also proves that nothing
            // happened in the frames not listed.
            if (!screen.empty()) {
                out[frame] = screen;
            }
            visible_by_frame.push_back(static_cast<int16_t>(u16(visible)));
            backdrop_by_frame.push_back(u8(backdrop));
        }
        return out;
    }

    // The log of an undisturbed start: files are queued in frame 0, the screen is built in frame
    // 1, and the entry effect starts in frame 9. The menu takes input from frame 10, where the
    // tests put their first button.
    static std::map<int, calls> entry_frames(bool first) {
        std::map<int, calls> m{
            {0, {"queue(" + hex_word(xram::career_files_40000) + ")"}},
            {1,
             {"reset side", "reset screen(0x804F521C)", "repeat(3840,18,4)", "init screen", "teams", "record",
              "echo(0)", "style(2)", "reset runner", help(0), "sprites(0x804F5C7C)"}},
            {9, {"entry(0x804B6DEC,40)"}},
        };
        if (first) {
            // Only the first entry starts the music, and it does so just before the entry effect.
            m[9].insert(m[9].begin(), "music(5)");
        }
        return m;
    }

    us_test::Events events;
    std::map<int, uint16_t> pads;
    // Frames each panel has been seen open, keyed by the address of its hub byte.
    std::map<uint32_t, int> panel_seen;
    // fade_ends is the frame in which the running fade finishes; -1 matches no frame.
    int frame = 0, fade_ends = -1, panel_frames = 6;
    calls children_order;
    std::vector<int> visible_by_frame, backdrop_by_frame;
};

// Both entries must build the same screen. They differ in the music and in the first-entry mark,
// which the second entry writes as 0.
TEST_F(CareerMatchMenu, BothEntriesSetUpTheScreenAndTheFirstStartsTheMusic) {
    struct row {
        const char* what;
        const us::routine_id* entry;
        bool first;
    };
    for (const row& c : {row{"first entry", &xfn::enter_match_menu_first, true},
                         row{"second entry", &xfn::enter_match_menu_again, false}}) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(run_screen(*c.entry, 12), entry_frames(c.first));
        EXPECT_EQ(u8(first_entry), c.first ? 1 : 0);
        // The children were spawned from 0 to 5 but take their first turn in the opposite order.
        EXPECT_EQ(children_order, calls({"child 5", "child 4", "child 3", "child 2", "child 1", "child 0"}))
            << "the script runner first, the album launcher last";
        EXPECT_EQ(u8(screen_up), 1);
        // Single bytes elsewhere in memory that the set-up switches to 1.
        for (const uint32_t at : {0x80143865u, 0x80144175u, xram::match_day_2d_switch.addr, 0x80144F0Du, 0x801465B5u}) {
            EXPECT_EQ(u8(at), 1) << std::hex << at;
        }
        // The clock of a 75-second time value, the menu shown at item 0, the album closed.
        EXPECT_EQ(s16(clock), 3);
        // 300 - 75 = 225 seconds are left, which is 3:45, stored as the digits 3, 4 and 5.
        EXPECT_EQ(s16(clock + 2), 4);
        EXPECT_EQ(s16(clock + 4), 5);
        EXPECT_EQ(s16(cursor), 0);
        EXPECT_EQ(visible_by_frame.back(), 1);
        EXPECT_EQ(backdrop_by_frame.back(), 1);
        EXPECT_EQ(u8(album_byte), 0);
        // A fresh task list for the next entry.
        put_u32(us_test::ram::fe_task_list_head.addr, root_task);
        run(fn::init_fe_task_pool, fn::step_idle);
        run(fn::reset_block_pools);
        put_u32(us_test::ram::current_task.addr, root_task);
        // The collected results are members and would otherwise run on into the second row.
        children_order.clear();
        visible_by_frame.clear();
        backdrop_by_frame.clear();
    }
}

// One button combination per frame, each starting from the item the previous one left. The four
// items wrap at both ends, so up from item 0 gives item 3.
TEST_F(CareerMatchMenu, CursorMovesWrapAndBReturnsToTheFirstItemSilently) {
    // Combined presses show the order of precedence: up before down, a move before A or B, and A
    // before B. In frame 16 up with A only moves, from item 2 to item 1.
    pads = {{10, up}, {11, down}, {12, up | down}, {13, button_b}, {14, down}, {15, down},
            {16, up | button_a}, {17, button_b | down}, {18, button_a | button_b}};
    std::map<int, calls> expected = entry_frames(true);
    expected[10] = {"sound 311", help(3)};
    expected[11] = {"sound 311", help(0)};
    expected[12] = {"sound 311", help(3)};
    // B goes straight from item 3 to item 0 and restarts the help script, but requests no sound.
    expected[13] = {help(0)};
    expected[14] = {"sound 311", help(1)};
    expected[15] = {"sound 311", help(2)};
    expected[16] = {"sound 311", help(1)};
    expected[17] = {"sound 311", help(2)};
    // B with A on item 2 takes A: the chain of item 2 starts.
    expected[18] = {"sound 310", "fade up(1,40)"};
    EXPECT_EQ(run_screen(xfn::enter_match_menu_first, 19), expected);
    // Choosing an item leaves the cursor on it.
    EXPECT_EQ(s16(cursor), 2);
}

// Item 0 leaves the screen at once, without the fades the other items use.
TEST_F(CareerMatchMenu, AOnTheFirstItemLeavesWithCodeZero) {
    // The press in frame 13 comes after the exit and must have no effect.
    pads = {{10, down}, {11, button_b}, {12, button_a}, {13, down}};
    std::map<int, calls> expected = entry_frames(false);
    expected[10] = {"sound 311", help(1)};
    expected[11] = {help(0)};
    expected[12] = {"sound 310", "exit(0)"};
    EXPECT_EQ(run_screen(xfn::enter_match_menu_again, 16), expected) << "nothing after the exit";
}

// Follows one choice from the button to the menu's return. Frames count from a, the press of A:
// the panel opens at a + 2, closes at a + 7, and the menu is back at a + 8.
TEST_F(CareerMatchMenu, EachItemOpensItsPanelOverFadesAndComesBackWhenThePanelCloses) {
    struct row {
        int item;
        std::map<int, uint16_t> pads;
        uint32_t panel;
        // open_value is what the screen writes to the panel's byte. The backdrop stays at 1 except
        // under the album, where it goes to 0.
        int open_value, backdrop_while_open;
        calls window_style;
    };
    for (const row& c : std::vector<row>{
             {1, {{10, down}, {11, button_a}}, settings_byte, 2, 1, {}},
             {2, {{10, down}, {11, down}, {12, button_a}}, album_byte, 2, 0, {"style(1)"}},
             {3, {{10, up}, {11, button_a}}, page_byte, 1, 1, {"style(1)"}},
         }) {
        SCOPED_TRACE(c.item);
        pads = c.pads;
        // The map is ordered by frame, so its last entry is the press of A.
        const int a = c.pads.rbegin()->first;
        // One more move after the return shows that the menu takes input again. It goes into pads
        // and not c.pads, so the loop below does not count it as part of the approach.
        pads[a + 11] = down;
        std::map<int, calls> expected = entry_frames(true);
        for (const auto& [f, b] : c.pads) {
            if (b != button_a) {
                // The first move is in frame 10, so after moving down in frame f the cursor is on
                // item f - 9: frame 11 gives item 2. Up is used only from item 0 and wraps to 3.
                expected[f] = {"sound 311", help(b == up ? 3 : f - 9)};
            }
        }
        expected[a] = {"sound 310", "fade up(1,40)"};
        // The start waits for the fade, opens the panel and fades again; the wait step stops
        // the fade; the run step waits for the panel's own task to clear the byte.
        calls opening = c.window_style;
        opening.insert(opening.end(), {"reset runner", "fade down(1,40)", "panel open(" + std::to_string(c.open_value) + ")"});
        // The fade begun at a ends here. The children run after the screen, so the panel sees its
        // byte in the same frame.
        expected[a + 2] = opening;
        // The second fade began at a + 2 and takes two frames as well.
        expected[a + 4] = {"stop fade"};
        expected[a + 7] = {"panel closed"};
        // One frame after the panel cleared its byte. The window style goes back to 2 even where
        // opening did not change it, and the help starts again for the same item.
        expected[a + 8] = {"style(2)", "reset runner", help(c.item), "fade down(1,40)"};
        expected[a + 10] = {"stop fade"};
        // Down from item 3 wraps to 0; from the other items it goes to the next.
        expected[a + 11] = {"sound 311", help(c.item == 3 ? 0 : c.item + 1)};
        EXPECT_EQ(run_screen(xfn::enter_match_menu_first, a + 12), expected);
        // One value was stored per frame, so the frame number is the index. The menu is hidden
        // from a + 2 to a + 7.
        for (int f = a; f <= a + 8; f++) {
            SCOPED_TRACE(f);
            const bool open = f >= a + 2 && f < a + 8;
            EXPECT_EQ(visible_by_frame[f], open ? 0 : 1);
            EXPECT_EQ(backdrop_by_frame[f], open ? c.backdrop_while_open : 1);
        }
        EXPECT_EQ(u8(c.panel), 0);
        put_u32(us_test::ram::fe_task_list_head.addr, root_task);
        run(fn::init_fe_task_pool, fn::step_idle);
        run(fn::reset_block_pools);
        put_u32(us_test::ram::current_task.addr, root_task);
        visible_by_frame.clear();
        backdrop_by_frame.clear();
        children_order.clear();
        // The next run counts its frames from 0 again, so an end frame left from this run could
        // cut one of its fades short.
        fade_ends = -1;
    }
}

// Calls the routine directly with times around and beyond the 300-second limit, and checks that it
// also resets the menu's state.
TEST_F(CareerMatchMenu, ClockFromTheStageRecordsTimeValue) {
    struct row {
        uint16_t time;
        int minutes, tens, seconds;
        // Any nonzero byte is stored as 1: 7 gives 1.
        uint8_t flag_byte;
        int flag;
    };
    // Seconds left of 300, truncated toward zero past five minutes.
    for (const row& c : std::vector<row>{{0, 5, 0, 0, 0, 0},
                                         {75, 3, 4, 5, 7, 1},
                                         {299, 0, 0, 1, 1, 1},
                                         {300, 0, 0, 0, 0, 0},
                                         {301, 0, 0, -1, 0, 0},
                                         {375, -1, -1, -5, 0, 0},
                                         {420, -2, 0, 0, 0, 0}}) {
        SCOPED_TRACE(c.time);
        put_u16(stage_record + 4, c.time);
        put_u8(stage_record + 8, c.flag_byte);
        // Copied unchanged into the last of the five halfwords.
        put_u8(stage_record + 1, 42);
        // Starts from another item with the menu hidden, so the checks below show that the cursor
        // and the visibility are reset.
        put_u16(cursor, 3);
        put_u16(visible, 0);
        run(xfn::set_stage_match_clock);
        EXPECT_EQ(s16(clock), c.minutes);
        EXPECT_EQ(s16(clock + 2), c.tens);
        EXPECT_EQ(s16(clock + 4), c.seconds);
        EXPECT_EQ(s16(clock + 6), c.flag);
        EXPECT_EQ(s16(clock + 8), 42);
        EXPECT_EQ(s16(cursor), 0);
        EXPECT_EQ(s16(visible), 1);
        EXPECT_EQ(u8(backdrop), 1);
        EXPECT_EQ(u8(album_byte), 0);
    }
}

// The sprite routines, called as the screen's sprite scripts and sprite tasks call them.
class CareerMatchMenuSprites : public CareerTest {
protected:
    static constexpr uint32_t sprite = 0x80310000, motion = 0x80310100, task = 0x80320000;
    static constexpr uint32_t element = 0x80330000, object = 0x80340000;

    CareerMatchMenuSprites() {
        load_career();
        // Links the structures as the routines follow them: sprite to motion, motion to owning
        // task, and task to its 2D element and its object. A callback given only sprite and motion
        // can reach the task this way.
        put_u32(sprite + 0x38, motion);
        put_u32(motion + 0x04, task);
        put_u32(task + 0x5C, element);
        put_u32(task + 0x60, object);
        for (uint32_t i = 0; i < 4; i++) {
            // Four x, y pairs of 4 bytes each. Item i sits at x 100 + i and y 50 + 20 * i, so each
            // coordinate names its item.
            put_u16(xram::match_menu_item_positions.addr + 4 * i, static_cast<uint16_t>(100 + i));
            put_u16(0x804F5B56 + 4 * i, static_cast<uint16_t>(50 + 20 * i));
        }
        // Two x, y pairs, one for each side: 10, 20 and 200, 30.
        put_u16(xram::match_menu_team_positions.addr, 10);
        put_u16(0x804F5BCA, 20);
        put_u16(0x804F5BCC, 200);
        put_u16(0x804F5BCE, 30);
        for (const auto& [id, name, args] : std::vector<std::tuple<const us::routine_id*, const char*, unsigned>>{
                 {&efn::show_sprite, "show", 1}, {&efn::hide_sprite, "hide", 1},
                 {&efn::set_sprite_state2, "show kind 2", 1}, {&efn::hide_sprite_2, "hide 2", 1},
                 {&efn::set_object_flag_4000, "drawn", 1}, {&efn::clear_object_flag_4000, "not drawn", 1},
                 {&ffn::set_fe_sprite_position, "position", 3}, {&ffn::set_motion_offset_from_start, "offset", 3},
                 {&ffn::update_sprite, "update", 2}, {&us::gfx2d::fn::set_sprite_palette, "palette", 3},
                 {&efn::set_object_scale, "scale", 4}, {&xfn::init_stage_title_element, "title", 3},
                 {&ffn::set_next_step, "next", 1}}) {
            events.add(*id, name, args);
        }
        // Returns a fixed address, which differs from the object already linked to the task.
        events.add(efn::create_screen_object, "object", 3, 0x80350000);
    }
    // The parameter tells routines shared by several sprites which item or side they serve.
    void set_parameter(uint16_t p) { put_u16(motion + 0x20, p); }

    us_test::Events events;
};

// The same rule for three kinds of graphic: shown when the visible value is exactly 1 and hidden
// otherwise, so 2 hides as well.
TEST_F(CareerMatchMenuSprites, MenuPartsShowOnlyWhileTheMenuIsVisible) {
    struct row {
        const char* what;
        const us::routine_id* routine;
        // Script callbacks take the sprite and its motion and must return 0; the remaining routine
        // is a task step and takes only the task.
        bool script_callback;
        std::string shown, hidden;
    };
    const std::vector<row> rows{
        {"sprite", &xfn::match_menu_visibility_step, true, "show(0x80310000)", "hide(0x80310000)"},
        {"2D element", &xfn::match_menu_element_visibility, true, "show kind 2(0x80330000)", "hide 2(0x80330000)"},
        {"team object", &xfn::match_menu_team_object_step, false, "drawn(0x80340000)", "not drawn(0x80340000)"},
    };
    for (const row& c : rows) {
        for (const int16_t v : {1, 0, 2}) {
            SCOPED_TRACE(std::string(c.what) + " visible " + std::to_string(v));
            put_u16(xram::match_menu_visible.addr, static_cast<uint16_t>(v));
            if (c.script_callback) {
                EXPECT_EQ(run(*c.routine, sprite, motion), 0u);
            } else {
                run(*c.routine, task);
            }
            EXPECT_EQ(events.take(), calls({v == 1 ? c.shown : c.hidden}));
        }
    }
}

// The cursor takes its place from the cursor value, the items from their own parameter. An item
// gets the offset of -8 only while it is the chosen one.
TEST_F(CareerMatchMenuSprites, CursorAndItemsSitAtTheirPlacesAndThePickedOneEightPixelsLeft) {
    put_u16(xram::match_menu_cursor.addr, 2);
    run(xfn::stage_match_menu_cursor_step, task, sprite);
    // Item 2 gives x 100 + 2 and y 50 + 2 * 20. The update comes last, after the position and
    // offset are set.
    EXPECT_EQ(events.take(), calls({"position(0x80310000,102,90)", "offset(0x80310100,-8,0)",
                                    "update(0x80310000,0x80310100)"}));
    struct row {
        uint16_t parameter;
        int16_t cursor;
        calls expected;
    };
    for (const row& c : std::vector<row>{
             {1, 1, {"position(0x80310000,101,70)", "offset(0x80310100,-8,0)", "update(0x80310000,0x80310100)"}},
             {1, 3, {"position(0x80310000,101,70)", "update(0x80310000,0x80310100)"}},
             {3, 3, {"position(0x80310000,103,110)", "offset(0x80310100,-8,0)", "update(0x80310000,0x80310100)"}},
         }) {
        // Puts both numbers into one, so item 1 with the cursor on 3 shows as 13.
        SCOPED_TRACE(c.parameter * 10 + c.cursor);
        set_parameter(c.parameter);
        put_u16(xram::match_menu_cursor.addr, static_cast<uint16_t>(c.cursor));
        run(xfn::match_menu_item_step, task, sprite);
        EXPECT_EQ(events.take(), c.expected);
    }
    // The low byte of this value is 0, so the expected place is that of item 0. Using the whole
    // halfword would read far past the four pairs.
    set_parameter(0x0200);
    EXPECT_EQ(run(xfn::match_menu_item_init, sprite, motion), 0u);
    EXPECT_EQ(events.take(), calls({"position(0x80310000,100,50)"})) << "the low byte of the parameter is the item";
}

// Parameter 0 or 1 picks the side. Palette and name differ only by fixed numbers, while the team
// object also takes the first byte of that side's team record.
TEST_F(CareerMatchMenuSprites, SideCallbacksByParameter) {
    struct row {
        const us::routine_id* routine;
        uint16_t parameter;
        calls expected;
    };
    // Two different team numbers show which record was read.
    put_u8(us::ram::team_records.addr, 12);
    put_u8(0x801A92B4, 57);
    for (const row& c : std::vector<row>{
             {&xfn::match_menu_side_palette_init, 0, {"palette(0x80310000,65,40)"}},
             {&xfn::match_menu_side_palette_init, 1, {"palette(0x80310000,65,41)"}},
             {&xfn::match_menu_side_name_init, 0, {"title(0x80310100,23,104)"}},
             {&xfn::match_menu_side_name_init, 1, {"title(0x80310100,297,104)"}},
             {&xfn::match_menu_team_object_init, 0, {"object(12,10,20)", "scale(0x80350000,0x3CA3D70A,0x3CA3D70A,0x3CA3D70A)"}},
             {&xfn::match_menu_team_object_init, 1, {"object(57,200,30)", "scale(0x80350000,0x3CA3D70A,0x3CA3D70A,0x3CA3D70A)"}},
         }) {
        SCOPED_TRACE(c.expected.front());
        set_parameter(c.parameter);
        // Cleared because the fixture has already linked an object here; the check below must find
        // a pointer written by the routine.
        put_u32(task + 0x60, 0);
        EXPECT_EQ(run(*c.routine, sprite, motion), 0u);
        EXPECT_EQ(events.take(), c.expected);
        if (c.routine == &xfn::match_menu_team_object_init) {
            EXPECT_EQ(u32(task + 0x60), 0x80350000u) << "the object is kept by the owning task";
        }
    }
}

// The frame remembers the last visibility it acted on in the task's byte at 0x24 and compares it
// each time, so show and hide are called only when the value changes.
TEST_F(CareerMatchMenuSprites, FrameFollowsTheMenusVisibilityOnChangesOnly) {
    put_u16(xram::match_menu_visible.addr, 1);
    // A value the visibility never takes here, so the start routine has to overwrite it.
    put_u8(task + 0x24, 9);
    run(xfn::match_menu_frame_start, task, sprite);
    EXPECT_EQ(events.take(), calls({"show(0x80310000)", "next(0x804B6BBC)"}));
    EXPECT_EQ(u8(task + 0x24), 1);
    struct row {
        int16_t visible;
        calls expected;
    };
    // The rows build on each other: shown, hidden, still hidden, shown again. The update is made
    // in each step, also while the frame is hidden.
    for (const row& c : std::vector<row>{{1, {"update(0x80310000,0x80310100)"}},
                                         {0, {"hide(0x80310000)", "update(0x80310000,0x80310100)"}},
                                         {0, {"update(0x80310000,0x80310100)"}},
                                         {1, {"show(0x80310000)", "update(0x80310000,0x80310100)"}}}) {
        put_u16(xram::match_menu_visible.addr, static_cast<uint16_t>(c.visible));
        run(xfn::match_menu_frame_step, task, sprite);
        EXPECT_EQ(events.take(), c.expected);
        // The remembered value has to follow each change, or the next row would call show or hide
        // at the wrong time.
        EXPECT_EQ(u8(task + 0x24), c.visible);
    }
}

} // namespace

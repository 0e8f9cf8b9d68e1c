// The way back from a friendly with the game's own routines: the match's exit leaves the front
// end its entry code and asks for the front-end scene; the front end's entry dispatch goes to
// the result screen through the library's go-to; the screen shows the score and teams of the
// match that ended; its exit goes back to the front end, which takes its save path to the
// controller pak's save screen. The store of the changed items on a real pak image is read
// back through the game's own pak routines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "after_match_data.hpp"
#include "pak_test.hpp"
#include "us_common/save_image.hpp"
#include "screens/screen_test.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;
namespace s31 = us_test::s31;
namespace s45 = us_test::s45;
namespace am = us_test::after_match;

constexpr uint32_t result_table = s31::ram::match_result_tables.addr;
// The go-to of the front-end library that loads scene group P and enters the result screen
// with the successor table 0x803F10B8.
constexpr uint32_t result_go_to = 0x803B12E8;
constexpr uint32_t result_successors = 0x803F10B8;
constexpr uint16_t full_time_entry_code = 12;
constexpr uint16_t save_entry_code = 20;
constexpr uint8_t front_end_scene = 6;
constexpr uint32_t save_successors = 0x801E5364;
// The save image the note holds.
constexpr uint32_t save_image = us::ram::save_images.addr;
constexpr uint32_t save_image_bytes = 0x7900;
constexpr uint32_t script_variables = 0x80320100;
constexpr uint32_t requested_scene = us::game_state_addr + 0x2E + 2 * 3;

class AfterAFriendly : public us_test::PakTestOn<us_test::ScreenHarness> {
protected:
    AfterAFriendly() {
        put_handlers(s31::section, s31::ram::result_handlers.addr,
                     {s31::fn::result_press_a, s31::fn::result_press_b, s31::fn::result_press_up, s31::fn::result_press_down,
                      s31::fn::result_press_left, s31::fn::result_press_right, s31::fn::result_no_press});
        // The front end's entry table (in the resident kernel overlay's data) sends the full-time
        // code to the result screen's go-to; the result screen's exit continues with the front
        // end's restart.
        put_u32(ram::fe_entry_table.addr + 4 * full_time_entry_code, result_go_to);
        put_u32(result_successors + 4, fn::restart_front_end.addr.vram);
        // What the boot leaves: the 3D engine's heap, and the script variable record the front
        // end's start names.
        run(us::scene3d::fn::init_engine_heap, us::scene3d::ram::bump_heap_base, us::scene3d::ram::bump_heap_bytes);
        put_u32(ram::current_task_word.addr, script_variables);
        // The sprite records as the boot leaves them, the scripts a new motion record starts
        // with (one end command each), and the result screen's display program, which ends its
        // own task.
        run(us::engine::fn::reset_all_sprites);
        as_.emit(ram::default_command_script, fn::cmd_end_command_script);
        as_.emit(ram::default_motion_script, fn::cmd_end_motion_script);
        const std::vector<uint8_t> ends_itself = {as_.opcode(fn::cmd_kill_task), 0, 0, 0};
        put_section_bytes(s31::section, s31::ram::result_display_script, ends_itself);
        put_section_bytes(s45::section, s45::ram::save_sprite_tree, ends_itself);
        put_handlers(s45::section, s45::ram::save_screen_handlers.addr,
                     {s45::fn::func_802B7020_ovl_484420, s45::fn::save_screen_null_handler_1, s45::fn::save_screen_choice_up,
                      s45::fn::save_screen_choice_down, s45::fn::save_screen_choice_left, s45::fn::save_screen_choice_right,
                      s45::fn::save_screen_null_handler_2});
        // The save screen's exit continues with a step of the test's own.
        put_u32(save_successors, after_save.routine().vram);
        after_save.does([this](uint8_t*, recomp_context*) { note("after the save"); });
        uint32_t end = 0;
        for (uint32_t n = 27; n <= 60; n++) {
            end = std::max(end, us::section(n).rom_end);
        }
        rom.size(end);
        install_rom();
    }

    void start_screen_task() {
        frame = 0;
        screen_task = run(fn::create_child_task, root_task, fn::step_idle);
        put_u32(ram::current_task.addr, screen_task);
    }
    uint32_t step_of(uint32_t task) const { return u32(task + 0x0C); }
    uint16_t result_u16(uint32_t offset) const { return u16(result_table + offset); }
    int8_t save_state() const { return static_cast<int8_t>(u8(s45::ram::save_screen_state.addr)); }
    void frames_until(const std::function<bool()>& reached, int limit) {
        for (int i = 0; i < limit && !reached(); i++) {
            frames(1);
        }
    }

    // From the final whistle of `end` to the result screen's frame step: the match's exit, then
    // the front end's entry dispatch in the screen task.
    void to_result_screen(const am::FriendlyEnd& end) {
        am::write_friendly_end(rdram, end);
        run(fn::finish_match_to_front_end_d);
        EXPECT_EQ(u16(us::engine::ram::fe_entry_code.addr), full_time_entry_code);
        EXPECT_EQ(u8(requested_scene), front_end_scene);
        start_screen_task();
        put_u32(us::game_state_addr + 0x10, 2u << 30);
        put_u32(ram::scene_group_word.addr, 0);
        run(fn::dispatch_fe_entry_code);
        frames_until([this] { return step_of(screen_task) == s31::fn::match_result_frame_step.addr.vram; }, 200);
        ASSERT_EQ(step_of(screen_task), s31::fn::match_result_frame_step.addr.vram) << "the result screen's frame step runs";
    }
    // A opens the goal list, A again leaves; with changes waiting for the pak the front end's
    // restart takes the save path to the save screen's frame step.
    void result_screen_to_save_screen() {
        put_u8(us::frontend::ram::pak_save_pending.addr, 1);
        press(us_test::pad_a);
        EXPECT_EQ(u8(s31::ram::result_page.addr), 1);
        press(us_test::pad_a);
        frames_until([this] { return u32(ram::current_exit_table.addr) == save_successors; }, 400);
        EXPECT_EQ(u16(us::engine::ram::fe_entry_code.addr), save_entry_code);
        ASSERT_EQ(u32(ram::current_exit_table.addr), save_successors) << "the save screen entered";
        frames_until([this] { return step_of(screen_task) == s45::fn::run_save_screen_frame.addr.vram; }, 200);
        ASSERT_EQ(step_of(screen_task), s45::fn::run_save_screen_frame.addr.vram);
    }
    // The save screen's states seen before each A, until `last` or a dozen presses.
    std::vector<int> confirm_until(int8_t last) {
        std::vector<int> states;
        for (int i = 0; i < 12 && save_state() != last; i++) {
            states.push_back(save_state());
            press(us_test::pad_a);
            frames(100);
        }
        return states;
    }

    // A screen's exit fade runs in the frame code, which the harness does not run: the exit goes
    // straight to the kernel's successor entry, whose step the task then runs.
    support::RoutineStub screen_exit_{fn::begin_screen_exit, [this](uint8_t* mem, recomp_context* c) {
                                          const uint32_t code = static_cast<uint8_t>(c->r4);
                                          note("exit " + std::to_string(code));
                                          recomp::call<void>(mem, c, fn::call_task_table_entry, code);
                                      }};
    // The background layers draw the menu's image files, which the synthetic image does not
    // carry: they stand aside.
    support::RoutineStub layer0_{us::frontend::shared::fn::setup_screen_layer_0};
    support::RoutineStub layers12_{us::frontend::shared::fn::setup_screen_layers_1_2};
    support::RoutineStub update12_{us::frontend::shared::fn::update_screen_layers_1_2};
    support::RoutineStub draw_states_{us::frontend::shared::fn::reset_draw_states_0_4};
    support::RoutineStub scroll34_{us::frontend::shared::fn::scroll_screen_layers_3_4};
    support::RoutineStub after_save{recomp::fn_addr{0x80370800}};
    us_test::ScriptAssembler as_{rdram, {{fn::cmd_end_command_script, ""}, {fn::cmd_end_motion_script, ""}, {fn::cmd_kill_task, "ppp"}}};
};

// Save screen states.
constexpr int storing = 1, stored = 2, no_note = 4, no_free_note = 8, check_notice = 15;

TEST_F(AfterAFriendly, TheResultScreenShowsTheScoreAndTheSaveToThePakReadsBack) {
    // Team 0 (id 12) won 2-1 after 1-1 at half time, kicking towards the right.
    to_result_screen({{12, 34}, {2, 1}, {1, 1}, false});
    EXPECT_EQ(u32(ram::current_exit_table.addr), result_successors);

    // What the screen shows: team 1 drawn on the left (team 0's side bit clear), the goals per
    // team and per half, the winner and the length of the goal list.
    struct Shown {
        const char* what;
        uint32_t offset;
        uint32_t bytes;
        uint32_t value;
    };
    const Shown shown[] = {
        {"team on display side 0", 0x03, 1, 1}, {"team on display side 1", 0x04, 1, 0},
        {"goals of team 0", 0x24, 2, 2},         {"goals of team 1", 0x26, 2, 1},
        {"first half, team 0", 0x28, 2, 1},      {"first half, team 1", 0x2A, 2, 1},
        {"second half, team 0", 0x2C, 2, 1},     {"second half, team 1", 0x2E, 2, 0},
        {"team 0 not the winner", 0x3C, 1, 0},   {"team 1 not the winner", 0x3D, 1, 1},
        {"no shoot-out", 0x01, 1, 0},            {"no forfeit", 0x05, 1, 0xFF},
    };
    for (const Shown& e : shown) {
        EXPECT_EQ(e.bytes == 1 ? u8(result_table + e.offset) : result_u16(e.offset), e.value) << e.what;
    }
    EXPECT_EQ(u16(s31::ram::result_goal_count.addr), 3);
    // One emblem object per display side.
    const uint32_t emblem0 = u32(s31::ram::result_emblem_objects.addr), emblem1 = u32(s31::ram::result_emblem_objects.addr + 4);
    EXPECT_NE(emblem0, 0u);
    EXPECT_NE(emblem1, 0u);
    EXPECT_NE(emblem0, emblem1);
    // The final score went into the second half's column of the score table.
    EXPECT_EQ(u16(am::score_table + 2), 2);
    EXPECT_EQ(u16(am::score_table + 10 + 2), 1);

    result_screen_to_save_screen();
    // A pak without the game's note: the check notice (no check yet since power-on), the
    // question to create the note, then the note created and the changed items stored.
    EXPECT_EQ(confirm_until(stored), (std::vector<int>{check_notice, no_note, storing}));
    ASSERT_EQ(save_state(), stored);
    const std::vector<uint8_t> saved = bytes(save_image, save_image_bytes);
    press(us_test::pad_a);
    EXPECT_EQ(u8(us::frontend::ram::pak_save_pending.addr), 0) << "nothing left to save";
    frames(2);
    EXPECT_EQ(std::count(events.begin(), events.end(), "after the save@" + std::to_string(frame - 1)), 1);

    // Read back through the game's own pak routines, from the image file as a new start of the
    // program finds it.
    reopen();
    fill_rdram(save_image, 0x55, save_image_bytes);
    EXPECT_EQ(run<int32_t>(fn::check_save_pak, 0u), 0) << "the game's note is on the pak";
    ASSERT_EQ(run<int16_t>(fn::load_save_file_from_pak, 0u), 0);
    EXPECT_TRUE(bytes(save_image, save_image_bytes) == saved) << "the note holds what the save wrote";
}

// A pak whose identity block and every copy of it are damaged: every check of it fails, which
// leaves the note counts unknown (-1), so the save screen's own rules end on "no free note"; it
// stores nothing, the player leaves it, and the image file stays as it was.
TEST_F(AfterAFriendly, ADamagedPakEndsOnTheGamesOwnPakErrorPath) {
    prepare_image([](vlm::PakImage& image) {
        for (uint32_t block : {1u, 3u, 4u, 6u}) {
            image[block * 32 + 5] ^= 0x40;
        }
    });
    reopen();
    const std::vector<uint8_t> before = support::read_file(image_file());
    to_result_screen({{7, 8}, {0, 0}, {0, 0}, true});
    result_screen_to_save_screen();
    EXPECT_EQ(confirm_until(no_free_note), (std::vector<int>{check_notice, no_note}));
    ASSERT_EQ(save_state(), no_free_note);
    press(us_test::pad_right);
    press(us_test::pad_a);
    EXPECT_EQ(u8(us::frontend::ram::pak_save_pending.addr), 0);
    frames(2);
    EXPECT_EQ(std::count(events.begin(), events.end(), "after the save@" + std::to_string(frame - 1)), 1);
    EXPECT_EQ(support::read_file(image_file()), before);
}

// An image that ends before scene group P: the group's overlays arrive as zeros. The result
// screen's set-up still prepares the table from the match, but the display program it starts
// is zeroed, and the sprite interpreter's command word for opcode 0 names no routine: the
// program ends through the lookup naming the address, as any bad code word in game data does.
TEST_F(AfterAFriendly, AnImageWithoutTheResultScreensDataEndsThroughTheLookup) {
    rom.size(us::section(s31::section).rom_start);
    install_rom();
    EXPECT_FATAL(to_result_screen({{7, 8}, {0, 0}, {0, 0}, true}), 1, "Failed to find function at 0x00000000");
    // The 0-0 draw with team 0 on the left was prepared before the end.
    EXPECT_EQ(bytes(result_table + 0x03, 2), (std::vector<uint8_t>{0, 1}));
    EXPECT_EQ(bytes(result_table + 0x3C, 2), (std::vector<uint8_t>{1, 1}));
}

} // namespace

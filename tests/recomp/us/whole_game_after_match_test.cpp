// The way back from a friendly with the game's own routines: the match's exit leaves the front
// end its entry code and asks for the front-end scene; the front end's entry dispatch goes to
// the result screen through the library's go-to; the screen shows the score and teams of the
// match that ended; its exit goes back to the front end, which takes its save path to the
// controller pak's save screen. The store of the changed items on a real pak image is read
// back through the game's own pak routines.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "after_match_data.hpp"
#include "pak_test.hpp"
#include "screens/screen_test.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;
namespace s31 = us_test::s31;
namespace am = us_test::after_match;

constexpr uint32_t result_table = s31::ram::match_result_tables.addr;
// The go-to of the front-end library that loads scene group P and enters the result screen
// with the successor table 0x803F10B8.
constexpr uint32_t result_go_to = 0x803B12E8;
constexpr uint32_t result_successors = 0x803F10B8;
constexpr uint16_t full_time_entry_code = 12;
constexpr uint8_t front_end_scene = 6;
constexpr uint32_t save_successors = 0x801E5364;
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
        put_section_bytes(s31::section, s31::ram::result_display_script, {as_.opcode(fn::cmd_kill_task), 0, 0, 0});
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
    us_test::ScriptAssembler as_{rdram, {{fn::cmd_end_command_script, ""}, {fn::cmd_end_motion_script, ""}, {fn::cmd_kill_task, "ppp"}}};
};

TEST_F(AfterAFriendly, TheResultScreenShowsTheScoreAndTheFrontEndTakesItsSavePath) {
    const am::FriendlyEnd end{{12, 34}, {2, 1}, {1, 1}, false};
    am::write_friendly_end(rdram, end);

    // The match's exit at full time.
    run(fn::finish_match_to_front_end_d);
    EXPECT_EQ(u16(us::engine::ram::fe_entry_code.addr), full_time_entry_code);
    EXPECT_EQ(u8(requested_scene), front_end_scene);

    // The front end's entry dispatch: the go-to loads group P and enters the result screen.
    start_screen_task();
    put_u32(us::game_state_addr + 0x10, 2u << 30);
    put_u32(ram::scene_group_word.addr, 0);
    run(fn::dispatch_fe_entry_code);
    for (int i = 0; i < 200 && step_of(screen_task) != s31::fn::match_result_frame_step.addr.vram; i++) {
        frames(1);
    }
    ASSERT_EQ(step_of(screen_task), s31::fn::match_result_frame_step.addr.vram) << "the result screen's frame step runs";
    EXPECT_EQ(u32(ram::current_exit_table.addr), result_successors);

    // What the screen shows: team 1 on the left, 2-1 for team 0, its half-time and second-half
    // goals, team 0 the winner.
    EXPECT_EQ(u8(result_table + 0x03), 1);
    EXPECT_EQ(u8(result_table + 0x04), 0);
    EXPECT_EQ(result_u16(0x24), 2);
    EXPECT_EQ(result_u16(0x26), 1);
    EXPECT_EQ(result_u16(0x28), 1);
    EXPECT_EQ(result_u16(0x2A), 1);
    EXPECT_EQ(result_u16(0x2C), 1);
    EXPECT_EQ(result_u16(0x2E), 0);
    EXPECT_EQ(u8(result_table + 0x3C), 0);
    EXPECT_EQ(u8(result_table + 0x3D), 1);
    EXPECT_EQ(u16(s31::ram::result_goal_count.addr), 3);

    // A opens the goal list, A again leaves: the front end restarts, and with changes waiting
    // for the pak it takes the save path.
    put_u8(us::frontend::ram::pak_save_pending.addr, 1);
    press(us_test::pad_a);
    EXPECT_EQ(u8(s31::ram::result_page.addr), 1);
    press(us_test::pad_a);
    for (int i = 0; i < 400 && u32(ram::current_exit_table.addr) != save_successors; i++) {
        frames(1);
    }
    EXPECT_EQ(u16(us::engine::ram::fe_entry_code.addr), 20);
    EXPECT_EQ(u32(ram::current_exit_table.addr), save_successors);
}

} // namespace

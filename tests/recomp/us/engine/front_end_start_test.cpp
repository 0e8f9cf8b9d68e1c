/*
 * Checks how the front end resets its screen, starts its task world and steps its root task.
 * Neighbouring services are replaced by named recorders that share one call log, so a test can
 * compare the exact order of calls, while the sprite and layer routines run for real on emulated
 * memory. The last test follows the control flow from the first step through a wait to the reload
 * step, which acts only once a restart has raised the reload byte.
 */
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "addresses.hpp"
#include "game_test.hpp"
#include "support/call_log.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/game_state.hpp"
#include "us_common/gfx2d.hpp"
#include "us_common/match_setup.hpp"
#include "us_common/sprites.hpp"

namespace {

namespace fn = us_test::fn;
using names = std::vector<std::string>;

constexpr uint32_t gs = us::game_state_addr;
constexpr uint32_t flags = us::kernel::ram::global_flags.addr;
// The restart sets this byte to 1, the reload step acts on it, and starting the task world clears
// it.
constexpr uint32_t reload = us::ram::setup_block;

// The front-end kernel's, the 2D graphics' and the sound driver's services as recorders; the
// engine's own sprite and layer routines run for real.
class FrontEndStart : public us_test::GameTest {
protected:
    FrontEndStart() {
        put_u32(us::ram::game_state_pointer.addr, gs);
        for (const auto& [routine, name] : std::vector<std::pair<recomp::fn_addr, std::string>>{
                 {fn::clear_palette_cycles, "fe records a"},
                 {fn::clear_palette_rotations, "fe records b"},
                 {fn::reset_clip_windows, "clip"},
                 {fn::set_transition_in_style, "in style"},
                 {fn::set_transition_out_style, "out style"},
                 {fn::stop_clip_scroll, "wipe"},
                 {fn::clear_element_draw_variant, "variant"},
                 {fn::set_script_variable_record, "task word"},
                 {fn::set_front_end_exit_kind, "exit kind"},
                 {fn::reset_element_pool, "elements"},
                 {fn::reset_element_colour, "element colour"},
                 {fn::reset_palette_slots, "palettes"},
                 {fn::clear_menu_grid, "fe bytes"},
                 {fn::clear_fade_objects, "fades"},
                 {fn::clear_byte_80079e6c, "exit sound"},
                 {fn::set_exit_parameters, "exit delay"},
                 {fn::set_byte_8007a14a, "byte 8007a14a"},
                 {fn::reset_block_pools, "pool resets"},
                 {fn::clear_fe_flags_b, "fe words"},
                 {fn::reset_screen_object_pools, "object pools"},
                 {fn::init_fe_task_pool, "task pool"},
                 {fn::set_input_repeat, "repeat"},
                 {fn::spawn_task, "spawn"},
                 {fn::spawn_delayed_task, "spawn delayed"},
                 {fn::wait_frames_then, "wait"},
                 {fn::request_sound, "sound"},
                 {recomp::fn_addr{0x801B00B0}, "fe kernel"},
                 {recomp::fn_addr{::us::frontend::fn::update_menu_input.addr.vram}, "reload 1"},
                 {recomp::fn_addr{::us::frontend::fn::clear_fe_flags_a.addr.vram}, "reload 2"},
                 {recomp::fn_addr{::us::frontend::fn::step_palette_cycles.addr.vram}, "reload 3"},
                 {recomp::fn_addr{::us::frontend::fn::step_palette_rotations.addr.vram}, "reload 4"},
             }) {
            // The map points at the recorder held by the log, so tests can look up arguments by
            // name. Names must stay unique, or a later routine would replace an earlier one in the
            // map.
            stubs[name] = &log.add(routine, name);
        }
    }
    // Returns only the calls logged since the previous take and moves the mark forward, so each
    // phase of a test is compared separately.
    names take_log() {
        names out(log.log().begin() + static_cast<ptrdiff_t>(seen), log.log().end());
        seen = log.log().size();
        return out;
    }

    support::CallLog log;
    std::map<std::string, support::RoutineStub*> stubs;
    size_t seen = 0;
};

// Call order shared by the screen reset and the task world start. The entry "fe bytes" appears
// twice because that routine is called both before and after the fades are cleared.
const names screen_state = {"elements",     "element colour", "palettes",    "clip",
                            "fe records a", "fe records b",   "fe bytes",    "fades",
                            "fe bytes",     "exit sound",     "exit delay",  "byte 8007a14a"};

TEST_F(FrontEndStart, ScreenResetKeepsTheFirstFiveSpritesAndClearsTwoFlags) {
    // Each record gets its own fill byte, 0x30 to 0x35, so an overwritten or moved record would
    // show.
    for (uint32_t s = 0; s < 6; s++) {
        fill_rdram(us::ram::sprite_pool.address_of(s), static_cast<uint8_t>(0x30 + s), 60);
    }
    const std::vector<uint8_t> first_five = bytes(us::ram::sprite_pool.address_of(0), 5 * 60);
    // These fields start non-zero so that the zeros checked at the end can only come from the
    // reset.
    put_u16(gs + 0x1C, 1);
    put_u8(us::ram::gfx2d_global_addr, 1);
    put_u8(us::frontend::ram::input_lock_bytes, 1);
    put_u8(0x80130869, 1);
    // The reset clears bits 0x20 and 0x08 and keeps the others: 0xFF becomes 0xD7, 0x28 becomes 0,
    // and 0x57, which has neither bit, stays as it is.
    for (auto [before, after] : {std::pair{0xFF, 0xD7}, std::pair{0x28, 0x00}, std::pair{0x57, 0x57 & 0xD7}}) {
        put_u8(flags, static_cast<uint8_t>(before));
        take_log();
        run(fn::reset_front_end_screen, 0x80401000u);
        EXPECT_EQ(u8(flags), after) << before;
        names expected = {"pool resets", "fe words"};
        expected.insert(expected.end(), screen_state.begin(), screen_state.end());
        expected.push_back("object pools");
        EXPECT_EQ(take_log(), expected);
    }
    EXPECT_EQ(bytes(us::ram::sprite_pool.address_of(0), 5 * 60), first_five);
    // Only a change from the fill is required here, not particular reset contents.
    EXPECT_NE(bytes(us::ram::sprite_pool.address_of(5), 60), std::vector<uint8_t>(60, 0x35)) << "record 5 reset";
    EXPECT_EQ(u16(gs + 0x1C), 0u);
    EXPECT_EQ(u8(us::ram::gfx2d_global_addr), 0);
    EXPECT_EQ(u8(us::frontend::ram::input_lock_bytes), 0);
    EXPECT_EQ(u8(0x80130869), 0);
    EXPECT_EQ(stubs["exit delay"]->calls()[0].arg(0), 0u);
}

TEST_F(FrontEndStart, TaskWorldStartsWithItsRootStepAndAResetWorld) {
    // Raised beforehand to show that a fresh start drops a pending reload.
    put_u8(reload, 1);
    run(fn::start_front_end_task_world);
    // The palette records and the clip windows are reset here and then again within the shared
    // screen sequence, so they are expected twice.
    names expected = {"task pool", "fe records a", "fe records b", "clip"};
    expected.insert(expected.end(), screen_state.begin(), screen_state.end());
    for (const char* n : {"in style", "out style", "wipe", "variant", "task word", "exit kind", "object pools"}) {
        expected.push_back(n);
    }
    EXPECT_EQ(take_log(), expected);
    EXPECT_EQ(stubs["task pool"]->calls()[0].arg(0), fn::front_end_first_step.addr.vram);
    EXPECT_EQ(stubs["task word"]->calls()[0].arg(0), 0x801E9694u);
    EXPECT_EQ(u8(reload), 0);
}

TEST_F(FrontEndStart, RootTaskStepsAndTheReload) {
    uint32_t next_task = 0x80402000;
    // Stands in for the spawner by returning a new record address in r2 on each call, 0x80402000
    // and then 0x80402100. The cast to a signed 32-bit value sign-extends the address, as the
    // 64-bit register requires.
    stubs["spawn delayed"]->does([&next_task](uint8_t*, recomp_context* ctx) {
        ctx->r2 = static_cast<int32_t>(next_task);
        next_task += 0x100;
    });
    // Fills both fake task records with a marker, so the halfwords the step writes stand out from
    // those it leaves alone.
    fill_rdram(0x80402000, 0xEE, 0x200);
    run(fn::front_end_first_step, 0x80400000u);
    // The delayed spawns answer their task records (and record their calls themselves).
    EXPECT_EQ(take_log(), (names{"repeat", "spawn", "wait"}));
    EXPECT_EQ(stubs["spawn delayed"]->call_count(), 2u);
    const auto& repeat = stubs["repeat"]->calls()[0];
    EXPECT_EQ(repeat.arg(0), 0x0F00u);
    EXPECT_EQ(repeat.arg(1), 4u);
    EXPECT_EQ(repeat.arg(2), 4u);
    EXPECT_EQ(stubs["spawn"]->calls()[0].arg(0), ::us::frontend::fn::step_entry_delay.addr.vram);
    for (const auto& c : stubs["spawn delayed"]->calls()) {
        EXPECT_EQ(c.arg(0), ::us::frontend::fn::front_end_delayed_step.addr.vram);
        EXPECT_EQ(c.arg(1), 64u);
    }
    // Both delayed tasks run the same routine with the same delay; the halfword at 0x26 tells them
    // apart, 0 for the first and 1 for the second.
    EXPECT_EQ(u16(0x80402026), 0u);
    EXPECT_EQ(u16(0x80402126), 1u);
    EXPECT_EQ(u16(0x80402024), 0xEEEEu) << "only the first local half";
    EXPECT_EQ(stubs["wait"]->calls()[0].arg(0), fn::front_end_reload_step.addr.vram);
    EXPECT_EQ(stubs["wait"]->calls()[0].arg(1), 32u);

    run(fn::front_end_reload_step, 0x80400000u);
    // The reload byte is still zero, so the step must make no recorded call.
    EXPECT_EQ(take_log(), names{});
    run(fn::front_end_restart);
    EXPECT_EQ(take_log(), (names{"sound", "fe kernel", "pool resets"}));
    EXPECT_EQ(stubs["sound"]->calls()[0].arg(0), 1u);
    EXPECT_EQ(u8(reload), 1);
    // The same step with the same argument now runs all four reload routines, because the restart
    // has set the byte.
    run(fn::front_end_reload_step, 0x80400000u);
    EXPECT_EQ(take_log(), (names{"reload 1", "reload 2", "reload 3", "reload 4"}));
}

} // namespace

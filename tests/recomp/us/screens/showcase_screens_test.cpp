// The model showcase and the team presentation: their step chains, the wait for the model's held
// objects before any input, the jingle byte by exit, and the presentation's sprite hooks.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "screen_test.hpp"
#include "support/call_log.hpp"
#include "us_common/addresses/expansion.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/match_setup.hpp"
#include "us_common/teams.hpp"
#include "us_common/addresses/screens.hpp"

namespace {

namespace s43 = us::screens::s43;

// Follows the music through the tests: stopping it writes 0 here, starting it writes 1, and the
// exits differ in whether they clear it.
constexpr uint32_t jingle_byte = us::frontend::ram::sound_2306_playing.addr;
// The first address holds a pointer, not button data. The frame steps load it and then read the
// halfword it points to, so a test sets the buttons by writing to pad.
constexpr uint32_t selected_pad = us::ram::setup_repeat_record.addr, pad = 0x80302000;
constexpr uint32_t blink_halfword = us::expansion::ram::controller_1_held.addr;
constexpr uint32_t side_0_team = us::ram::team_records.addr;
constexpr uint32_t task = 0x80303000, object = 0x80303100;

// The call log prints arguments as signed decimals, so an address with its top bit set appears
// negative: 0x80304000 becomes -2144321536. Expected strings have to go through the same
// conversion to match.
int32_t s(uint32_t address) { return static_cast<int32_t>(address); }
// Builds the text of a log entry for a call with one logged argument; the overload below does it
// for two, separated by a comma without a space.
std::string with(const char* name, uint32_t a) { return std::string(name) + "(" + std::to_string(s(a)) + ")"; }
std::string with(const char* name, uint32_t a, int32_t b) {
    return std::string(name) + "(" + std::to_string(s(a)) + "," + std::to_string(b) + ")";
}

// Installs the routines of section s43 so that run executes them, and points the selected pad
// pointer at the scratch pad before each test.
class ShowcaseScreens : public us_test::ScreensTest {
protected:
    ShowcaseScreens() {
        us::install_routines(us::section_routines(s43::section));
        put_u32(selected_pad, pad);
    }
};

// The step-changing routines are stubbed, so no step starts the next one by itself. The test runs
// each in chain order, and the logged addresses prove which step each one asked for.
TEST_F(ShowcaseScreens, ModelShowcaseStopsTheMusicBuildsModel23AndPlaysItToMusic26) {
    constexpr uint32_t root = 0x80304000;
    support::CallLog calls;
    calls.add(us::frontend::shared::fn::queue_file_list_3d6488, "files");
    // The number is how many arguments go into the log entry: 2 here gives the step address and
    // the frame count.
    calls.add_with_args(us::frontend::fn::wait_frames_then, "wait", 2);
    calls.add(us::frontend::fn::request_sound_1, "music off");
    calls.add_with_args(us::frontend::fn::set_next_step, "next", 1);
    calls.add_with_args(us::frontend::fn::goto_step_now, "now", 1);
    calls.add(us::engine::fn::reset_side0_setup, "side0");
    calls.add_with_args(us::engine::fn::reset_front_end_screen, "screen", 1);
    calls.add_with_args(us::frontend::fn::create_sprite_task, "sprites", 1);
    calls.add(us::engine::fn::finish_screen_entry_effect, "finish effect");
    calls.add(us::frontend::shared::fn::reset_draw_states_0_4, "draw states");
    calls.add(us::engine::fn::set_front_end_flag_08, "flag 08");
    calls.add(us::scene3d::fn::reset_scene_objects, "objects");
    calls.add(us::scene3d::fn::load_sine_table, "sine");
    // The extra value is what the stub returns. The place step has to save this root in
    // model_object, because the animation step takes its model from there.
    calls.add_with_args(us::scene3d::fn::place_model_third_step, "model", 1, root);
    calls.add(us::frontend::fn::request_sound_26, "music 26");
    support::RoutineStub& command = calls.add_with_args(us::scene3d::fn::apply_animation_command, "command", 2);

    // Both start values differ from what the steps write, so the later checks for 0 show real
    // stores and not memory that was already clear.
    put_u8(jingle_byte, 1);
    put_u16(s43::ram::model_frame_count.addr, 77);
    run(s43::fn::model_screen_entry);
    run(s43::fn::model_screen_music_off);
    EXPECT_EQ(u8(jingle_byte), 0);
    run(s43::fn::model_screen_setup);
    EXPECT_EQ(u16(s43::ram::model_frame_count.addr), 0);
    run(s43::fn::model_screen_place_model);
    EXPECT_EQ(u32(s43::ram::model_object.addr), root);
    run(s43::fn::model_screen_start_animation);
    EXPECT_EQ(u8(jingle_byte), 1);
    // The first four arguments travel in registers and this sixth one on the stack as a raw 32-bit
    // word, so the float is compared by its bit pattern.
    EXPECT_EQ(command.calls().back().arg(5), std::bit_cast<uint32_t>(0.5f)) << "the frame step on the stack";
    // One comparison covers the entire run, so it fixes the order as well as the set of calls: the
    // music stops before the setup step is requested, and music 26 is requested before the
    // animation command goes to the model.
    EXPECT_EQ(calls.take(),
              (std::vector<std::string>{"files", with("wait", s43::fn::model_screen_music_off.addr.vram, 2), "music off",
                                        with("next", s43::fn::model_screen_setup.addr.vram), "side0", with("screen", ::us::screens::s43::ram::model_screen_data),
                                        with("sprites", ::us::screens::s43::ram::model_screen_sprites), "finish effect", "draw states", "flag 08",
                                        with("next", s43::fn::model_screen_place_model.addr.vram), "objects", "sine", "model(23)",
                                        with("next", s43::fn::model_screen_start_animation.addr.vram), "music 26",
                                        with("command", root, 4), with("now", s43::fn::model_screen_wait_model.addr.vram)}));
}

// A button is already down during the wait, so the zero count for the menu code routine shows that
// waiting frames ignore the pad.
TEST_F(ShowcaseScreens, ModelShowcaseTakesInputOnlyOnceNoHeldObjectRemains) {
    constexpr uint32_t root = 0x80304000;
    put_u32(s43::ram::model_object.addr, root);
    support::RoutineStub command(us::scene3d::fn::apply_animation_command);
    support::RoutineStub held(us::gfx2d::fn::are_held_objects_empty);
    support::RoutineStub next(us::frontend::fn::set_next_step);
    support::RoutineStub code(us::frontend::s17::fn::map_pad_to_menu_code6);
    support::RoutineStub exit(us::engine::fn::begin_screen_exit);
    put_u16(pad, 0x8000);
    // Three waiting frames take the halfword from 65534 to 65535, then 0, then 1.
    put_u16(s43::ram::model_frame_count.addr, 65534);
    for (int frame = 0; frame < 3; frame++) {
        run(s43::fn::model_screen_wait_model, task, object);
    }
    EXPECT_EQ(u16(s43::ram::model_frame_count.addr), 1) << "the wait count wraps at 65536";
    EXPECT_EQ(next.call_count(), 0u);
    EXPECT_EQ(code.call_count(), 0u) << "no input is read while the model holds objects";
    EXPECT_EQ(command.call_count(), 3u);
    EXPECT_EQ(command.calls().back().arg(0), root);
    // While waiting, the model gets command 2 every frame, where the start step gave it command 4.
    EXPECT_EQ(command.calls().back().arg(1), 2u);

    // A return of 1 means nothing is held any more. That frame requests the frame step and leaves
    // the count at 1, so only frames that go on waiting are counted.
    held.returns(1);
    run(s43::fn::model_screen_wait_model, task, object);
    EXPECT_EQ(u16(s43::ram::model_frame_count.addr), 1);
    ASSERT_EQ(next.call_count(), 1u);
    EXPECT_EQ(next.calls().back().arg(0), s43::fn::model_screen_frame_step.addr.vram);

    // The table holds one 4-byte routine address per menu code. Code 3 therefore selects the entry
    // 12 bytes in, and the exit code 1 seen below proves that this handler ran.
    put_u32(s43::ram::model_screen_handlers.addr + 4 * 3, s43::fn::model_screen_exit_1b.addr.vram);
    code.returns(3);
    run(s43::fn::model_screen_frame_step, task, object);
    EXPECT_EQ(code.calls().back().arg(0), 0x8000u) << "the pad halfword the selected pad pointer names";
    ASSERT_EQ(exit.call_count(), 1u);
    EXPECT_EQ(exit.calls().back().arg(0), 1u);
}

// The byte is set to 1 again before each handler, so a handler that clears it cannot affect the
// next case.
TEST_F(ShowcaseScreens, ModelShowcaseExitZeroClearsTheJingleByteAndExitOneKeepsIt) {
    support::RoutineStub exit(us::engine::fn::begin_screen_exit);
    const struct {
        const us::routine_id& handler;
        uint32_t code;
        uint8_t jingle;
    } cases[] = {{s43::fn::model_screen_exit_0, 0, 0}, {s43::fn::model_screen_exit_1a, 1, 1}, {s43::fn::model_screen_exit_1b, 1, 1}};
    for (const auto& c : cases) {
        put_u8(jingle_byte, 1);
        run(c.handler, task, object);
        EXPECT_EQ(exit.calls().back().arg(0), c.code) << c.handler.name;
        EXPECT_EQ(u8(jingle_byte), c.jingle) << c.handler.name;
    }
    // The idle handlers are judged by change: the exit count must stay at this value, and the
    // jingle byte must keep the 1 left by the last exit case.
    const size_t exits = exit.call_count();
    for (const us::routine_id* idle : {&s43::fn::do_nothing_802bc50c, &s43::fn::do_nothing_802bc514, &s43::fn::do_nothing_802bc51c,
                                       &s43::fn::do_nothing_802bc524, &s43::fn::do_nothing_802bc52c}) {
        run(*idle, task, object);
    }
    EXPECT_EQ(exit.call_count(), exits);
    EXPECT_EQ(u8(jingle_byte), 1);
}

// The hook adds 8 to the byte at offset 0x11 and then tests the sum. 239 gives 247, still below
// the limit, and returns 1; 240 gives 248, which is stored as 255 with a return of 0. The sum
// wraps as a byte before the test, so 250 becomes 2 and the hook still returns 1.
TEST_F(ShowcaseScreens, AlphaStepUp8ReachesFullAt248) {
    constexpr uint32_t sprite = 0x80301000;
    const struct {
        uint8_t before, after;
        uint32_t v0;
    } cases[] = {{0, 8, 1}, {232, 240, 1}, {239, 247, 1}, {240, 255, 0}, {245, 255, 0}, {250, 2, 1}};
    for (const auto& c : cases) {
        put_u8(sprite + 0x11, c.before);
        EXPECT_EQ(run(s43::fn::alpha_step_up8_hook, sprite), c.v0) << int(c.before);
        EXPECT_EQ(u8(sprite + 0x11), c.after) << int(c.before);
    }
}

// Each take empties the log, so every comparison below covers just the step that ran before it.
TEST_F(ShowcaseScreens, TeamPresentationFlashesFadesBackAndTakesAOrBAtOnce) {
    support::CallLog calls;
    calls.add(us::frontend::shared::fn::queue_file_list_3d6488, "files");
    calls.add(us::engine::fn::set_front_end_flag_08, "flag 08");
    calls.add_with_args(us::frontend::fn::wait_frames_then, "wait", 2);
    calls.add(us::frontend::fn::request_sound_2306, "2306");
    calls.add_with_args(us::engine::fn::start_fade_mode3, "fade", 2);
    calls.add_with_args(us::engine::fn::start_fade_mode3_down, "fade down", 2);
    calls.add(us::engine::fn::reset_side0_setup, "side0");
    calls.add_with_args(us::engine::fn::reset_front_end_screen, "screen", 1);
    calls.add_with_args(us::frontend::fn::create_sprite_task, "sprites", 1);
    calls.add(us::engine::fn::finish_screen_entry_effect, "finish effect");
    calls.add(us::frontend::shared::fn::reset_draw_states_0_4, "draw states");
    calls.add_with_args(us::frontend::fn::set_next_step, "next", 1);
    calls.add(us::frontend::fn::request_sound_256, "256");
    calls.add_with_args(us::engine::fn::begin_screen_exit, "exit", 1);
    support::RoutineStub input(us::frontend::fn::read_menu_input6);

    // Both entry steps end in this same wait of 5 frames. The plain one differs by leaving out the
    // file list and the flag.
    const std::string flash_wait = with("wait", s43::fn::team_screen_flash.addr.vram, 5);
    run(s43::fn::team_screen_entry);
    EXPECT_EQ(calls.take(), (std::vector<std::string>{"files", "flag 08", flash_wait}));
    run(s43::fn::team_screen_entry_plain);
    EXPECT_EQ(calls.take(), (std::vector<std::string>{flash_wait}));
    run(s43::fn::team_screen_flash);
    EXPECT_EQ(calls.take(), (std::vector<std::string>{"2306", "fade(1,20)", with("wait", s43::fn::team_screen_setup.addr.vram, 10)}));
    run(s43::fn::team_screen_setup);
    EXPECT_EQ(calls.take(), (std::vector<std::string>{"fade down(30,8)", "side0", with("screen", ::us::screens::s43::ram::team_screen_data), with("sprites", ::us::screens::s43::ram::team_screen_sprites),
                                                      "finish effect", "draw states",
                                                      with("next", s43::fn::team_screen_frame_step.addr.vram)}));

    // The handlers in their address order: A, B, then five that do nothing.
    const us::routine_id* handlers[] = {&s43::fn::team_screen_confirm, &s43::fn::team_screen_cancel, &s43::fn::do_nothing_802bc80c,
                                        &s43::fn::do_nothing_802bc814, &s43::fn::do_nothing_802bc81c, &s43::fn::do_nothing_802bc824,
                                        &s43::fn::do_nothing_802bc82c};
    // Fills the handler table in menu code order, 4 bytes per entry, so code i reaches
    // handlers[i].
    for (uint32_t i = 0; i < 7; i++) {
        put_u32(s43::ram::team_screen_handlers.addr + 4 * i, handlers[i]->addr.vram);
    }
    put_u16(pad, 0x4000);
    // The stubbed input routine decides the code, whatever the pad holds. Code 0 plays sound 256
    // and leaves with exit 1, code 1 plays it and leaves with exit 0, and codes 4 and 6 land on
    // handlers that must log nothing.
    const struct {
        uint32_t code;
        std::vector<std::string> then;
    } cases[] = {{0, {"256", "exit(1)"}}, {1, {"256", "exit(0)"}}, {6, {}}, {4, {}}};
    for (const auto& c : cases) {
        input.returns(c.code);
        run(s43::fn::team_screen_frame_step, task, object);
        EXPECT_EQ(input.calls().back().arg(0), 0x4000u) << "the pad halfword the selected pad pointer names";
        EXPECT_EQ(calls.take(), c.then) << "code " << c.code;
    }
}

// The two blink hooks read the same bit 3 of the halfword with opposite sense, so one sprite of
// the pair is visible at any time.
TEST_F(ShowcaseScreens, TeamPresentationHooksShowTheTeamAndExactlyOneBlinkSprite) {
    constexpr uint32_t on = 0x80301000, off = 0x80301200, motion = 0x80301100;
    // The sprite keeps its motion pointer at offset 0x38; the update call is later checked to
    // receive exactly this pointer.
    put_u32(on + 0x38, motion);
    support::RoutineStub update(us::frontend::fn::update_sprite);
    // The values separate bit 3 from its neighbours: 0x0008 has it alone, 0xFFF7 has every bit but
    // that one, and 0x0108 has it beside another bit.
    for (const uint16_t held : {uint16_t{0}, uint16_t{0x0008}, uint16_t{0xFFF7}, uint16_t{0xFFFF}, uint16_t{0x0108}}) {
        put_u16(blink_halfword, held);
        // 0x55 is neither shown nor hidden, so a hook that failed to write its byte would break
        // the sum of 1. With 0xFFF7 held, the on sprite gets 1 and the off sprite 0.
        put_u8(on + 4, 0x55);
        put_u8(off + 4, 0x55);
        run(s43::fn::blink_on_hook, task, on);
        EXPECT_EQ(run(s43::fn::blink_off_hook, 0, off), 1u);
        EXPECT_EQ(u8(on + 4) + u8(off + 4), 1) << "held " << held;
        EXPECT_EQ(u8(off + 4), (held & 8) ? 1 : 0) << "held " << held;
    }
    EXPECT_EQ(update.calls().back().arg(0), on);
    EXPECT_EQ(update.calls().back().arg(1), motion);

    // The team number is passed on unchanged, first as the emblem's image number and later as the
    // argument for creating the team object.
    put_u8(side_0_team, 17);
    support::RoutineStub image(us::frontend::shared::fn::set_sprite_image_group10);
    EXPECT_EQ(run(s43::fn::team_emblem_hook, on), 0u);
    EXPECT_EQ(image.calls().back().arg(0), on);
    EXPECT_EQ(image.calls().back().arg(1), 17u);

    constexpr uint32_t team_object = 0x80305000, owner = 0x80306000;
    support::RoutineStub create(us::frontend::shared::fn::create_team_grid_object);
    create.returns(team_object);
    // The hook finds the owner through offset 4 of the motion and stores the new object at the
    // owner's offset 0x60, so both links must be in place before it runs.
    put_u32(motion + 4, owner);
    // All eight low bits are set so that the check can tell clearing one bit from clearing the
    // whole word: 0xFF must become 0x7F.
    put_u32(team_object + 0x28, 0x000000FF);
    EXPECT_EQ(run(s43::fn::team_object_hook, on, motion), 0u);
    EXPECT_EQ(create.calls().back().arg(0), 17u);
    EXPECT_EQ(u32(owner + 0x60), team_object);
    EXPECT_EQ(u32(team_object + 0x28), 0x7Fu) << "only the 0x80 bit is cleared";
    EXPECT_EQ(std::bit_cast<float>(u32(team_object + 0x00)), 0.0f);
    EXPECT_EQ(std::bit_cast<float>(u32(team_object + 0x04)), 1.2f);
    EXPECT_EQ(std::bit_cast<float>(u32(team_object + 0x0C)), 0.015f);
    EXPECT_EQ(std::bit_cast<float>(u32(team_object + 0x10)), 0.015f);

    // The blink hooks have already used this stub, so the plain hook is measured by the increase
    // of one and not by a total.
    const size_t updates = update.call_count();
    run(s43::fn::plain_sprite_hook, task, on);
    EXPECT_EQ(update.call_count(), updates + 1);
    EXPECT_EQ(update.calls().back().arg(0), on);
}

} // namespace

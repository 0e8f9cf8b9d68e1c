/*
 * Runs the frame loop in emulated memory with its callees stubbed, then checks which routines were
 * called, in what order, and what was left in game state. The first fixture follows one run_frame
 * from choosing a frame, through building its list, to submitting, dropping or abandoning it. The
 * second one logs the list builders' callees under short names, so that a whole frame reads as a
 * list of words. Tests set their inputs at fixed addresses before the run, and since stub counts
 * grow over a test, repeated runs are compared by the difference in counts.
 */
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "addresses.hpp"
#include "game_test.hpp"
#include "librecomp/game_hooks.hpp"
#include "support/call_log.hpp"
#include "us_common/addresses/kernel.hpp"

namespace {

using us_test::GameTest;
namespace fn = us_test::fn;
namespace ram = us_test::ram;
using Names = std::vector<std::string>;

constexpr uint32_t frame_at = ram::gfx_frame_0; // graphics frame 0
constexpr uint32_t gs = us::game_state_addr;

// Fixture in which a frame succeeds unless a test says otherwise: choosing hands out frame 0, that
// frame points at task 0, and the builder produces a short list. A test then changes just the
// input it is about.
class RunFrame : public GameTest {
protected:
    RunFrame() {
        // The word at frame + 0x10008 is the link from a frame to its task; the submit check
        // expects exactly this address as its third argument.
        put_u32(frame_at + 0x10008, ram::gfx_task_0);
        // A nonzero frame buffer left from earlier use, so that the later check for 0 shows
        // run_frame clearing it rather than finding it empty.
        put_u32(ram::gfx_task_0 + 0x0C, 0x80300000);
        choose.returns(frame_at);
        // The builder writes two commands and remembers where the list started.
        build.does([this](uint8_t* r, recomp_context*) {
            list_start = recomp::load_u32(r, ram::dl_head.addr);
            // A command takes 8 bytes, so two move the head by 16. The end of the submitted list
            // follows this head: it starts at frame + 8, so the submit check expects frame + 24.
            recomp::store_u32(r, ram::dl_head.addr, list_start + 16);
        });
    }

    // What a single run did. The busy field is the frame's first word after the run: 1 while the
    // frame is in use, 0 when it is free.
    struct outcome {
        bool submitted;
        int black; // -1: not called
        bool applied;
        uint32_t busy;
    };
    // Runs one frame and reports on that run alone. The stubs keep counting through the whole
    // test, so the counts taken here are compared with those after the run; black is the argument
    // of the last osViBlack call.
    outcome frame() {
        const size_t s = submit.call_count();
        const size_t b = black.call_count();
        const size_t a = apply.call_count();
        run(fn::run_frame);
        return {submit.call_count() > s, black.call_count() > b ? static_cast<int>(black.calls().back().arg(0)) : -1,
                apply.call_count() > a, u32(frame_at)};
    }

    uint32_t list_start = 0;
    // The stubs are members, so they are constructed before the constructor body gives them their
    // behaviour.
    support::RoutineStub choose{fn::choose_gfx_frame};
    support::RoutineStub build{fn::build_frame_display_list};
    support::RoutineStub submit{fn::submit_gfx_task};
    support::RoutineStub black{fn::osViBlack};
    support::RoutineStub apply{fn::apply_display_resolution};
};

TEST_F(RunFrame, StartsTheFrameAndSubmitsItsList) {
    // Only bit 0 is the parity. Starting from 4 gives 5 after one frame and 4 after the second,
    // and the set bit 2 shows that the rest of the halfword is kept.
    put_u16(gs, 0x0004);
    // Junk in the pointer to the end of the colour image records. The run has to set it back to
    // the start of the records, frame + 0x1000C, which means there are none yet.
    put_u32(frame_at + 0x1005C, 0x12345678);
    const outcome o = frame();
    EXPECT_TRUE(o.submitted);
    EXPECT_EQ(o.black, -1);
    EXPECT_EQ(o.busy, 1u);
    EXPECT_EQ(u32(ram::current_gfx_frame.addr), frame_at);
    EXPECT_EQ(u32(ram::gfx_task_0 + 0x0C), 0u) << "the scheduler binds a frame buffer later";
    EXPECT_EQ(u16(gs), 0x0005) << "parity flipped";
    EXPECT_EQ(u32(frame_at + 0x1005C), frame_at + 0x1000C);
    EXPECT_EQ(list_start, frame_at + 8);
    EXPECT_EQ((submit.calls()[0].args<uint32_t, uint32_t, uint32_t, uint32_t>()),
              (std::make_tuple(frame_at + 8, frame_at + 24, ram::gfx_task_0, 0x60u)));
    frame();
    EXPECT_EQ(u16(gs), 0x0004);
}

TEST_F(RunFrame, BothFramesBusySkipsTheFrame) {
    // A choice of 0 means that neither frame is free. The run then stops before the builder,
    // leaves frame 0 untouched and records the 0 as the current frame.
    choose.returns(0);
    const outcome o = frame();
    EXPECT_FALSE(o.submitted);
    EXPECT_EQ(build.call_count(), 0u);
    EXPECT_EQ(o.busy, 0u);
    EXPECT_EQ(u32(ram::current_gfx_frame.addr), 0u);
}

TEST_F(RunFrame, ResolutionSwitchDropsFourteenThenShowsTenBlack) {
    // The countdown is lowered before it is used, so the first run already sees 24. Counts 24 to
    // 11 are the fourteen dropped frames, 10 to 1 the ten submitted under a black screen, and 0
    // submits and turns black off: 11 submissions in all. The new resolution is applied once, at
    // 14, after ten dropped frames.
    put_u8(ram::resolution_switch_countdown.addr, 25);
    for (int count = 24; count >= 0; count--) {
        // The submit routine is a stub, so no task finishes and frees the frame. Clearing the word
        // by hand lets the busy check speak for this run alone.
        put_u32(frame_at, 0);
        const outcome o = frame();
        EXPECT_EQ(u8(ram::resolution_switch_countdown.addr), count);
        if (count > 10) {
            EXPECT_FALSE(o.submitted) << count;
            EXPECT_EQ(o.busy, 0u) << "dropped frames are freed again, count " << count;
            EXPECT_EQ(o.black, 1) << count;
            EXPECT_EQ(o.applied, count == 14) << count;
        } else {
            EXPECT_TRUE(o.submitted) << count;
            EXPECT_EQ(o.busy, 1u) << count;
            EXPECT_EQ(o.black, count != 0 ? 1 : 0) << count;
        }
    }
    EXPECT_EQ(apply.call_count(), 1u);
    EXPECT_EQ(submit.call_count(), 11u);
    // With the countdown at rest the screen is left alone.
    EXPECT_EQ(frame().black, -1);
}

TEST_F(RunFrame, AResetStopsSubmittingAfterThirtyFrames) {
    // The limit is inclusive: a count of 30 still submits and 31 does not. Past it the screen is
    // set to black and, unlike a frame dropped in a resolution switch, the frame is not given
    // back.
    put_u16(ram::reset_frame_count.addr, 30);
    EXPECT_TRUE(frame().submitted);
    put_u16(ram::reset_frame_count.addr, 31);
    const outcome o = frame();
    EXPECT_FALSE(o.submitted);
    EXPECT_EQ(o.black, 1);
    EXPECT_EQ(o.busy, 1u) << "the abandoned frame stays busy";
}

// Fixture that swaps the routines called while a list is built for entries in one log. The
// builders themselves stay real, so the log shows their order and their conditions.
class FrameBuilders : public GameTest {
protected:
    FrameBuilders() {
        // The position in this table is the number that tests pass to calls.stub: 15 is sort, 33
        // match effect, 34 team images, 36 match frame, 37 match hud and 38 view layer. An entry
        // put in the middle shifts these numbers. The names are the log's own and can differ from
        // the constants, as with run_match_camera, logged as match frame.
        const std::pair<recomp::fn_addr, const char*> routines[] = {
            {fn::build_reset_frame, "reset frame"},
            {fn::build_blank_frame, "blank frame"},
            {fn::emit_segment_setup, "segment setup"},
            {fn::emit_frame_setup_call, "frame setup"},
            {fn::emit_depth_clear, "depth clear"},
            {fn::emit_frame_list_call, "frame list"},
            {fn::emit_clear_frame, "clear frame"},
            {fn::append_set_color_image_command, "color image"},
            {fn::osContStartReadData, "start read"},
            {fn::read_controllers, "read controllers"},
            {fn::run_scene_handler, "scene handler"},
            {fn::update_rumble, "rumble"},
            {fn::clear_layer_counts, "clear layer counts"},
            {fn::build_layer_lists, "build layer lists"},
            {fn::begin_2d_drawing, "begin 2d"},
            {fn::sort_layer_list, "sort"},
            {fn::draw_layer, "draw layer"},
            {fn::draw_boot_splash, "splash"},
            {fn::tick_display_frame_counter, "display frame counter"},
            {fn::animate_grid_meshes, "grids"},
            {fn::update_particle_density, "particle density"},
            {fn::update_scene_lighting, "colour scales"},
            {fn::update_held_models, "held models"},
            {fn::update_model_instances, "object records"},
            {fn::update_scene_frame, "views"},
            {fn::update_prop_visibility, "visibility"},
            {fn::draw_panorama_backdrop, "panorama"},
            {fn::check_overlay_hook_alive, "settle effects"},
            {fn::draw_scene_views, "scene views"},
            {fn::draw_scene, "scene"},
            {fn::step_screen_flash, "flash"},
            {fn::draw_confetti, "2d effects"},
            {fn::draw_screen_particles, "particles"},
            {fn::draw_frame_effect, "match effect"},
            {fn::draw_team_images, "team images"},
            {fn::draw_text_slots, "text slots"},
            {fn::run_match_camera, "match frame"},
            {fn::record_replay_frame_each_frame, "match hud"},
            {fn::emit_view_draw, "view layer"},
            {fn::update_fade, "fade"},
            {fn::load_queued_file_lists, "load files"},
        };
        for (const auto& [routine, name] : routines) {
            calls.add(routine, name);
        }
        // A known list head. The stubs write no commands, so the splash test can expect this same
        // address as the head handed to the splash.
        put_u32(ram::dl_head.addr, 0x80400000);
    }

    // The sequence's calls with the five layer draws of each half folded into one name.
    Names sequence() {
        run(fn::run_frame_sequence);
        Names folded;
        // The walk covers the log from its first entry, not from this run. A test that runs the
        // sequence twice has to remember the log size in between, as the high resolution test
        // does.
        for (const std::string& n : calls.log()) {
            if (n == "sort" || n == "draw layer") {
                // Only neighbouring entries fold, so the groups for layers 0 to 4 and 5 to 11 stay
                // two separate names, with the scene drawing between them.
                if (folded.empty() || folded.back() != "layers") {
                    folded.push_back("layers");
                }
            } else {
                folded.push_back(n);
            }
        }
        return folded;
    }

    support::CallLog calls;
};

TEST_F(FrameBuilders, DisplayListBuilderFollowsResetAndUnblank) {
    // With the sequence stubbed, it adds nothing to the log. The run therefore shows up either as
    // a new call here or as a new log entry from one of the other two builders.
    support::RoutineStub sequence_stub(fn::run_frame_sequence);
    struct row {
        uint16_t reset;
        int32_t unblank;
        const char* built;
    };
    // A started reset wins whatever the countdown says. Without one, the blank frame lasts down to
    // and including -30, and -31 is the first value that builds the real sequence.
    for (const row& c : {row{0, 0, "blank frame"}, row{0, -30, "blank frame"}, row{0, -31, "sequence"},
                         row{1, -31, "reset frame"}, row{1, 0, "reset frame"}}) {
        put_u16(ram::reset_started.addr, c.reset);
        // The countdown goes below zero and is stored as a two's complement word: -31 becomes
        // 0xFFFFFFE1.
        put_u32(ram::unblank_countdown.addr, static_cast<uint32_t>(c.unblank));
        const size_t before = calls.log().size();
        const size_t seq = sequence_stub.call_count();
        run(fn::build_frame_display_list);
        // The entry at the old log size is the first one this run added. If the run logged
        // nothing, at() throws and the test fails instead of reading past the end.
        const std::string built = sequence_stub.call_count() > seq ? "sequence" : calls.log().at(before);
        EXPECT_EQ(built, c.built) << c.reset << " " << c.unblank;
    }
}

// The drawing part of a frame, shared by the low and high resolution tests. Splash, match effect
// and team images are absent because they depend on state that those tests leave off.
const Names drawing_block = {
    "clear layer counts", "build layer lists", "frame setup", "begin 2d", "layers",
    "display frame counter", "grids", "particle density", "colour scales", "held models", "object records",
    "views", "visibility", "panorama", "settle effects", "scene", "flash", "2d effects", "segment setup",
    "frame setup", "particles", "begin 2d", "layers", "frame setup", "text slots", "view layer"};

// The head is taken by value and extended, so nested calls can join a start, the shared block and
// an end without changing the block.
Names with(Names head, const Names& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

TEST_F(FrameBuilders, SequenceOrderInALowResolutionFrame) {
    put_u16(gs + 0x1C, 1);
    put_u16(gs + 0x28, 41);
    EXPECT_EQ(sequence(),
              with(with({"segment setup", "frame setup", "depth clear", "clear frame", "color image", "start read",
                         "read controllers", "scene handler", "rumble"},
                        drawing_block),
                   {"fade", "load files"}));
    EXPECT_EQ(u16(gs + 0x28), 42);
    EXPECT_EQ(u8(ram::overlay_dma_busy.addr), 0);
    // The layer lists: 0 to 4, then 5 to 11.
    const auto& sorted = calls.stub(15).calls();
    ASSERT_EQ(sorted.size(), 12u);
    for (uint32_t layer = 0; layer < 12; layer++) {
        EXPECT_EQ(sorted[layer].arg(0), gs + 0x5060 + 1160 * layer);
    }
    EXPECT_EQ(calls.stub(38).calls()[0].arg(0), 0u);
    EXPECT_EQ(calls.stub(38).calls()[0].arg(1), 128u);
}

// During an online match the shell has each controller read step the per-field counters by the
// fields it names: after the read has begun (which waits for the input frame) and before the scene
// handler runs on the input. Without a hook a read steps nothing.
TEST_F(FrameBuilders, AControllerReadStepsTheFieldCountersByTheFieldsTheShellNames) {
    // The hook is a lambda without captures, so it can reach the log and its result only through
    // static variables.
    static const support::CallLog* log = nullptr;
    static size_t asked_after = 0;
    // Statics outlive the test body. Both are set anew, or a repeated run would start with a
    // pointer to the calls of a fixture that is gone.
    log = &calls;
    asked_after = 0;
    recomp::set_game_hook(recomp::GameHook::field_counters, [](uint8_t*, recomp_context* ctx) {
        // The hook answers only the request numbered 1, by putting the step, 2, in r2. The log
        // size at that moment places the question between two logged calls.
        if (ctx->r4 == 1) {
            asked_after = log->log().size();
            ctx->r2 = 2;
        }
    });
    put_u32(ram::game_state_pointer.addr, gs);
    put_u16(gs + 0x2C, 3);
    // With a step of 2 the first record's counter goes from 1 to 0xFFFF, so it wraps rather than
    // stopping at zero. The next record is 30 bytes on with its counter at offset 2, and goes from
    // 5 to 3.
    put_u16(ram::rumble_records.addr, 1);
    put_u16(ram::rumble_records.addr + 30 + 2, 5);
    sequence();
    // Removed before the assertions: a failing ASSERT_GT returns at once, and the hook would stay
    // set for the tests that follow.
    recomp::set_game_hook(recomp::GameHook::field_counters, nullptr);
    ASSERT_GT(asked_after, 0u);
    EXPECT_EQ(calls.log().at(asked_after - 1), "start read");
    EXPECT_EQ(calls.log().at(asked_after), "read controllers");
    EXPECT_EQ(u16(gs + 0x2C), 1u);
    EXPECT_EQ(u16(ram::rumble_records.addr), 0xFFFFu);
    EXPECT_EQ(u16(ram::rumble_records.addr + 32), 3u);

    put_u16(gs + 0x2C, 1);
    sequence();
    EXPECT_EQ(u16(gs + 0x2C), 1u);
    EXPECT_EQ(u16(ram::rumble_records.addr + 32), 3u);
}

TEST_F(FrameBuilders, FrozenDrawListsOnlyLoadFilesAndCount) {
    // In this state the controller read is started but read controllers is absent, while the scene
    // handler and the rumble still run. The whole drawing block and the fade are left out, yet the
    // counter at gs + 0x28 moves on.
    put_u16(gs + 0x20, 1);
    put_u16(gs + 0x22, 2);
    put_u8(ram::no_controller_flag.addr, 1);
    EXPECT_EQ(sequence(), (Names{"segment setup", "frame setup", "frame list", "color image", "start read",
                                 "scene handler", "rumble", "load files"}));
    EXPECT_EQ(u16(gs + 0x28), 1);
}

TEST_F(FrameBuilders, HighResolutionRunsASecondLogicStep) {
    put_u8(gs + 0x12, 1);
    put_u16(gs + 0x22, 5);
    put_u32(ram::scene_change_flags.addr, 2);
    Names expected = drawing_block;
    // The drawing block differs from low resolution in one place: the scene is drawn through the
    // scene views routine. The second step follows the block and repeats the read, the scene
    // handler and the object records, but not the rumble.
    for (std::string& n : expected) {
        if (n == "scene") {
            n = "scene views";
        }
    }
    EXPECT_EQ(sequence(),
              with(with({"segment setup", "frame setup", "color image", "start read", "read controllers",
                         "scene handler", "rumble"},
                        expected),
                   {"start read", "read controllers", "scene handler", "object records", "fade", "load files"}));
    // Not while a resolution switch counts down.
    put_u8(ram::resolution_switch_countdown.addr, 3);
    // The log still holds the first run, so the count starts at its old size. A single scene
    // handler call means that the second step was left out.
    const size_t before = calls.log().size();
    run(fn::run_frame_sequence);
    EXPECT_EQ(std::count(calls.log().begin() + static_cast<long>(before), calls.log().end(), "scene handler"), 1);
}

TEST_F(FrameBuilders, SplashTakesTheListPointerBackAndClearsFramePacing) {
    put_u32(ram::splash_active.addr, 1);
    put_u16(gs, 1);
    // The value 0x09 sets bits 0 and 3; the run clears bit 3 alone and leaves 0x01.
    put_u8(ram::global_flags.addr, 0x09);
    // Registers the splash again, this time with a return value. The routine gets the list head as
    // its second argument and returns the new one, which the sequence has to store back.
    const support::RoutineStub& splash_stub = calls.add(fn::draw_boot_splash, "splash", 0x80400100);
    const Names seq = sequence();
    const auto at = std::find(seq.begin(), seq.end(), "splash");
    ASSERT_NE(at, seq.end());
    EXPECT_EQ(*(at - 1), "layers");
    EXPECT_EQ(*(at + 1), "display frame counter");
    EXPECT_EQ(u32(ram::dl_head.addr), 0x80400100u);
    EXPECT_EQ(u16(gs + 0x1C), 1);
    EXPECT_EQ(u8(ram::global_flags.addr), 0x01);
    const auto splash = splash_stub.calls();
    ASSERT_EQ(splash.size(), 1u);
    EXPECT_EQ(splash[0].arg(0), 1u);
    EXPECT_EQ(splash[0].arg(1), 0x80400000u);
}

TEST_F(FrameBuilders, MatchEffectTest) {
    struct row {
        uint8_t scene, mode, scene_mode, byte_807;
        uint16_t team0, team1;
        uint32_t groups;
        bool drawn;
    };
    // Read the rows as conditions on top of bit 0x20 in groups. Scene 18 is enough; scene 14 also
    // needs mode 2. Otherwise the scene mode decides: 15 and 16 draw, 10 draws with byte_807 at 2
    // but not at 3, and 13 draws only while the two team values differ.
    const row rows[] = {
        {18, 0, 0, 3, 0, 0, 0x20, true},  {18, 0, 0, 3, 0, 0, 0x00, false}, {14, 2, 0, 3, 0, 0, 0x20, true},
        {14, 1, 0, 3, 0, 0, 0x20, false}, {0, 0, 15, 3, 0, 0, 0x20, true},  {0, 0, 16, 3, 0, 0, 0x20, true},
        {0, 0, 10, 2, 0, 0, 0x20, true},  {0, 0, 10, 3, 0, 0, 0x20, false}, {0, 0, 13, 3, 1, 2, 0x20, true},
        {0, 0, 13, 3, 2, 2, 0x20, false}, {0, 0, 0, 0, 1, 2, 0x20, false},
    };
    for (const row& c : rows) {
        put_u8(gs + 0x34, c.scene);
        put_u8(ram::match_mode.addr, c.mode);
        put_u8(ram::match_scene_mode.addr, c.scene_mode);
        put_u8(ram::hud_mode.addr, c.byte_807);
        put_u16(ram::team_records.address_of(0) + 0x0C, c.team0);
        put_u16(ram::team_records.address_of(1) + 0x0C, c.team1);
        put_u32(gs + 0x24, c.groups);
        // A marker for the side effect: a drawn effect leaves the 7 in place, a skipped one clears
        // the byte to 0.
        put_u8(ram::match_effect_byte.addr, 7);
        const size_t before = calls.stub(33).call_count();
        run(fn::run_frame_sequence);
        const bool drawn = calls.stub(33).call_count() > before;
        EXPECT_EQ(drawn, c.drawn) << int(c.scene) << " " << int(c.mode) << " " << int(c.scene_mode);
        EXPECT_EQ(u8(ram::match_effect_byte.addr), c.drawn ? 7 : 0);
    }
    // The second effect needs its byte and the match overlay.
    put_u8(ram::team_images_on.addr, 1);
    put_u32(gs + 0x24, 0);
    run(fn::run_frame_sequence);
    // This count covers the whole test, so it also shows that none of the rows above drew team
    // images while their byte was off.
    EXPECT_EQ(calls.stub(34).call_count(), 0u);
    put_u32(gs + 0x24, 0x20);
    run(fn::run_frame_sequence);
    EXPECT_EQ(calls.stub(34).call_count(), 1u);
}

TEST_F(FrameBuilders, MatchFrameHookNeedsItsFlagAndTheMatchScene) {
    struct row {
        uint8_t flags, kernel_scene, demo, scene, hud_off;
        uint32_t block;
        bool frame, hud;
    };
    // Flag 0x20 alone decides the match frame call. The second call needs that flag and also
    // kernel scene 6, or 4 with the demo flag, scene 4, hud_off at 0 and bit 0x100 clear in block.
    // The last row shows that the demo flag does not help kernel scene 5.
    const row rows[] = {
        {0x00, 6, 0, 4, 0, 0, false, false},   {0x20, 6, 0, 4, 0, 0, true, true},
        {0x20, 4, 1, 4, 0, 0, true, true},     {0x20, 4, 0, 4, 0, 0, true, false},
        {0x20, 6, 0, 3, 0, 0, true, false},    {0x20, 6, 0, 4, 1, 0, true, false},
        {0x20, 6, 0, 4, 0, 0x100, true, false}, {0x20, 5, 1, 4, 0, 0, true, false},
    };
    for (const row& c : rows) {
        put_u8(ram::global_flags.addr, c.flags);
        put_u8(gs + 0x2E, c.kernel_scene);
        put_u8(ram::demo_match_flag.addr, c.demo);
        put_u8(gs + 0x34, c.scene);
        put_u8(gs + 0x3A, c.hud_off);
        put_u32(ram::match_state_flags.addr, c.block);
        const size_t f = calls.stub(36).call_count();
        const size_t h = calls.stub(37).call_count();
        run(fn::run_match_frame_hook);
        EXPECT_EQ(calls.stub(36).call_count() > f, c.frame) << int(c.kernel_scene);
        EXPECT_EQ(calls.stub(37).call_count() > h, c.hud) << int(c.kernel_scene) << " " << int(c.scene);
    }
}

} // namespace

// The return-to-play screens: the shared wait for the commentary or START, the restart of play
// after it in HUD modes 4 and 7 by the teams' flags and the play phase, the end of both screens
// while a team locks START, and the figures reset for the restart.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "hud_test.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/match.hpp"
#include "us_common/match_camera.hpp"

namespace {

namespace fn = us_test::fn;
using support::MatchState;

constexpr uint32_t hud_mode = us::match::ram::hud_mode.addr;
constexpr uint32_t step_byte = us::match::ram::hud_screen_step.addr;
constexpr uint32_t hold = us::match::ram::hud_screen_hold.addr;
constexpr uint32_t waited = ::us::match::ram::commentary_wait_frames.addr;
constexpr uint32_t start_lock = us::match::ram::start_lock.addr;
constexpr uint32_t fade_flags = us::frontend::ram::fe_status.addr;
constexpr uint32_t camera_choice = us::match::ram::phase_camera_choice.addr;
constexpr uint32_t ready = us::match::ram::score_display_idle.addr;
constexpr uint32_t restart_ready = us::match::ram::restart_camera_ready.addr;
constexpr uint32_t flags_a = us::match::ram::match_state_flags.addr, flags_b = us::match::ram::match_state_flags_b.addr;
constexpr uint32_t event_figure = us::match::ram::concerned_figure.addr;
constexpr uint32_t global_flags = us::kernel::ram::global_flags.addr;
constexpr uint32_t foul_flags = 0x800C435A;
constexpr uint32_t emblem_done = us::scene3d::ram::overlay_sequence_done.addr;
constexpr uint32_t banner_code = us::match::ram::event_banner_code.addr;
constexpr uint32_t banner_progress = us::match::ram::score_display_step.addr;
constexpr uint32_t pad0 = us::ram::pad_records;
constexpr uint32_t card_right = us::match::ram::card_slide_right.addr;
constexpr uint32_t third_object = 0x801306F0;

// Two neighbouring words per team, in which equal bits differ in meaning: 0x1000 locks START in
// this word, but mutes the whistle in the side word. Bits 0x40 and 0x800000 here are the team's
// request.
uint32_t team_flags(uint32_t side) { return MatchState::team(side) + 0xEA4; }
uint32_t side_word(uint32_t side) { return MatchState::team(side) + 0xEA8; }

class ReturnToPlay : public us_test::HudTest {
protected:
    ReturnToPlay() {
        log.add_all({{fn::start_fade_level_up, "fade out", 0},
                     {fn::start_fade_level_down, "fade in", 0},
                     {fn::release_team_list_nodes, "release lists", 0},
                     {fn::reset_rumble, "rumble", 0},
                     {fn::set_camera_for_play_phase, "camera", 0},
                     {fn::rebuild_match_hud, "rebuild hud", 0},
                     {fn::create_pending_scene_object, "create pending", 0},
                     {fn::reset_all_sprites, "reset sprites", 0},
                     {fn::reset_scene_objects, "reset objects", 0},
                     {fn::reset_effect_table, "reset table", 0},
                     {fn::request_scene, "scene", 1},
                     {fn::reset_referee_signals, "restore play", 0},
                     {fn::set_exit_mode_byte, "exit mode", 0},
                     {fn::set_base_lod_level, "lod", 1},
                     {fn::free_scene_object, "free object", 0},
                     {fn::clear_flag_byte_80087ac1, "clear flag", 0},
                     {fn::begin_score_display, "banner step", 0},
                     {fn::show_event_banner, "banner draw", 0},
                     {fn::set_object_screen_position, "emblem at", 3},
                     {fn::dispatch_action_setup, "action", 2},
                     {fn::set_image_descriptor_table, "descriptors", 0}});
        // The stubs with a handler read the fixture's members when they are called, so a test can
        // change cues, busy, pair or began between frames without installing them again.
        log.add(fn::get_queued_cue_total, "cues").does([this](uint8_t*, recomp_context* ctx) { ctx->r2 = cues; });
        log.add(fn::get_sound_busy_flags, "busy").does([this](uint8_t*, recomp_context* ctx) { ctx->r2 = busy; });
        log.add(fn::is_pair_scene_not_done, "pair").does([this](uint8_t*, recomp_context* ctx) { ctx->r2 = pair; });
        // The handler writes its own log entry, since the place of this call in the order is
        // checked. The result decides what follows: 1 brings the HUD back, 0 tears the scene down.
        log.add(fn::settle_match_outcome, "phase 15").does([this](uint8_t*, recomp_context* ctx) {
            log.note("phase 15");
            ctx->r2 = began;
        });
        // Jumping straight to 16 finishes the banner in a single frame, so the tests need not play
        // its animation.
        log.add(fn::run_score_display_frame, "banner frame").does([this](uint8_t*, recomp_context*) {
            put_u8(banner_progress, 16);
        });
        put_u32(event_figure, MatchState::figure(0, 4));
        match.phase(0);
    }
    // The calls of one frame without the polling ones.
    std::vector<std::string> calls() {
        std::vector<std::string> l = log.take();
        // These three are questions the wait may ask in any frame; left in, they would tie the
        // expected lists to the number of frames run.
        std::erase_if(l, [](const std::string& s) { return s == "cues" || s == "busy" || s == "pair"; });
        return l;
    }
    // Both halfwords stay set until the next call, so a press lasts through all the frames a test
    // runs. The held buttons lie before the pressed ones in the pad record.
    void press(uint16_t pressed, uint16_t held) {
        put_u16(pad0 + 2, held);
        put_u16(pad0 + 4, pressed);
    }
    // Runs a screen's routine until the step byte leaves the given step and returns the number of
    // frames. A result equal to the limit means the step was still waiting, which the tests use
    // with a limit of 5; a screen already in another step gives 0.
    int frames_in_step(uint32_t routine, uint8_t from, int limit = 400) {
        int n = 0;
        while (u8(step_byte) == from && n < limit) {
            run(recomp::fn_addr{routine});
            n++;
        }
        return n;
    }
    uint32_t cues = 0, busy = 0, pair = 0, began = 0;
    support::SoundRequestLog sounds{fn::request_sound};
    support::CallLog log;
};

TEST_F(ReturnToPlay, TheWaitHoldsForTheCommentaryUntilStartOrTheHold) {
    struct wait_case {
        const char* what;
        uint32_t cues, busy;
        uint16_t pressed, held;
        uint32_t flags_b;
        int frames;
    };
    // START needs a quiet moment or 120 frames of waiting, and is ignored while Z (0x2000) or L
    // (0x0020) is held. Without a valid press the hold of 180 frames ends the wait, even with
    // commentary still queued. Bit 0x80 of flags B ends it at once.
    const wait_case cases[] = {
        {"START at once", 0, 0, 0x1000, 0, 0, 1},
        {"queued commentary holds START for 120 frames", 1, 0, 0x1000, 0, 0, 120},
        {"a busy sound holds it too", 0, 1, 0x1000, 0, 0, 120},
        {"START with Z does not count", 0, 0, 0x1000, 0x2000, 0, 180},
        {"START with L does not count", 0, 0, 0x1000, 0x0020, 0, 180},
        {"no START: the hold runs out", 1, 0, 0, 0, 0, 180},
        {"play may resume", 0, 0, 0, 0, 0x80, 1},
    };
    for (const wait_case& c : cases) {
        SCOPED_TRACE(c.what);
        cues = c.cues;
        busy = c.busy;
        press(c.pressed, c.held);
        put_u32(flags_b, c.flags_b);
        // A count left over from the case before would let START through too early in this one.
        put_u16(waited, 0);
        put_u8(step_byte, 0);
        // This first call runs step 0, which sets the hold to 180 and moves on to step 1; the
        // frames counted below are those of step 1 alone.
        run(fn::return_to_match_view);
        EXPECT_EQ(static_cast<int16_t>(u16(hold)), 180);
        EXPECT_EQ(frames_in_step(fn::return_to_match_view.addr.vram, 1), c.frames);
        EXPECT_EQ(u8(step_byte), 2);
    }
}

TEST_F(ReturnToPlay, TheWaitEndsWithTheWhistleInPhase9AndByTheTeamsRequest) {
    struct end_case {
        const char* what;
        uint8_t phase;
        uint32_t team_flags, flags_a, muted;
        uint32_t pair;
        int hold;
        bool whistle, fade;
    };
    // The hold after the wait is 8 frames in open play and 50 for a penalty or a team request,
    // also when the whistle is muted. A pair scene still running under a request suppresses
    // whistle, hold and fade, but the step advances all the same.
    const end_case cases[] = {
        {"open play", 0, 0, 0, 0, 0, 8, false, true},
        {"penalty", 9, 0, 0, 0, 0, 50, true, true},
        {"team request", 0, 0x40, 0, 0, 0, 50, true, true},
        {"team request, whistle muted", 0, 0x800000, 0, 0x1000, 0, 50, false, true},
        {"team request during the pair scene", 0, 0x40, 0x10000000, 0, 1, 0, false, false},
        {"team request, the pair scene done", 0, 0x40, 0x10000000, 0, 0, 50, true, true},
    };
    for (const end_case& c : cases) {
        SCOPED_TRACE(c.what);
        match.phase(c.phase);
        // The request comes from side 1 while the mute bit is in side 0's word, so the two are not
        // tied to the same team.
        put_u32(team_flags(1), c.team_flags);
        put_u32(side_word(0), c.muted);
        put_u32(flags_a, c.flags_a);
        pair = c.pair;
        // 200 frames are past the 120 that commentary can claim, so one call is enough to end the
        // wait.
        put_u16(waited, 200);
        put_u16(hold, 0);
        // The shared wait adds one to whatever step it is called in: 4 to 5 as in the mode 4
        // screen, and 1 to 2 in the mode 7 test above.
        put_u8(step_byte, 4);
        // The sound log keeps growing over the cases, so each one compares the number of requests
        // before and after its call.
        const size_t before = sounds.ids().size();
        log.take();
        run(fn::wait_for_commentary_end);
        EXPECT_EQ(u8(step_byte), 5);
        EXPECT_EQ(static_cast<int16_t>(u16(hold)), c.hold);
        EXPECT_EQ(sounds.ids().size() - before, c.whistle ? 1u : 0u);
        if (c.whistle) {
            EXPECT_EQ(sounds.ids().back(), 10u);
        }
        const std::vector<std::string> l = calls();
        EXPECT_EQ(l, c.fade ? std::vector<std::string>({"fade out", "release lists", "rumble"}) : std::vector<std::string>{});
    }
}

TEST_F(ReturnToPlay, TheScreensEndOnlyWithoutAStartLock) {
    put_u8(hud_mode, 7);
    put_u8(restart_ready, 1);
    // One team's lock is enough: the screen stays in mode 7 and START becomes locked.
    put_u32(team_flags(0), 0x1000);
    run(fn::finish_hud_screen);
    EXPECT_EQ(u8(hud_mode), 7);
    EXPECT_EQ(u8(start_lock), 1);
    put_u32(team_flags(0), 0);
    // Two conditions are separated here: the screen itself ends as soon as no team locks START,
    // but the lock on START is kept until the fade is over as well.
    put_u16(fade_flags, 0x4);
    run(fn::finish_hud_screen);
    EXPECT_EQ(u8(hud_mode), 0);
    EXPECT_EQ(u8(restart_ready), 0);
    EXPECT_EQ(u8(start_lock), 1) << "START stays locked while a fade runs";
    // The call before has already ended the screen, so the mode is set again to give the last call
    // a screen to close.
    put_u8(hud_mode, 7);
    put_u16(fade_flags, 0);
    run(fn::finish_hud_screen);
    EXPECT_EQ(u8(start_lock), 0);
}

TEST_F(ReturnToPlay, Mode7RestoresTheViewByTheTeamsFlags) {
    struct view_case {
        const char* what;
        uint32_t team_flags, flags_a;
        uint8_t phase;
        uint32_t pair, began;
        std::vector<std::string> calls;
    };
    // Without a team request, a running pair scene is what brings the HUD back, and a penalty asks
    // for scene 13 unless flags A has 0x10000000 or 0x8000000. A request during the pair scene
    // rebuilds the HUD without a fade, and not at all when 0x1000 is set too. Any other request is
    // settled by the "phase 15" call.
    const view_case cases[] = {
        {"play resumes", 0, 0, 0, 1, 0, {"camera", "rebuild hud", "create pending", "fade in", "restore play"}},
        {"the pair scene is done", 0, 0, 0, 0, 0, {"camera", "restore play"}},
        {"penalty", 0, 0, 9, 1, 0, {"camera", "scene(13)", "restore play"}},
        {"penalty after the pair scene", 0, 0x10000000, 9, 1, 0,
         {"camera", "rebuild hud", "create pending", "fade in", "restore play"}},
        {"the scene is kept", 0, 0x8000000, 9, 1, 0, {"camera", "restore play"}},
        {"team request in the pair scene", 0x40, 0x10000000, 0, 1, 0,
         {"camera", "rebuild hud", "create pending", "restore play"}},
        {"team request locked", 0x1040, 0x10000000, 0, 1, 0, {"camera", "restore play"}},
        {"team request, phase 15", 0x800000, 0, 0, 0, 1,
         {"camera", "phase 15", "reset sprites", "create pending", "rebuild hud", "fade in", "restore play"}},
        {"team request, scene torn down", 0x800000, 0, 0, 0, 0,
         {"camera", "phase 15", "reset sprites", "reset objects", "reset table", "rumble", "restore play"}},
    };
    for (const view_case& c : cases) {
        SCOPED_TRACE(c.what);
        match.phase(c.phase);
        put_u32(team_flags(0), c.team_flags);
        // Bit 0x20 is added in each case so that its removal can be seen; the mask 0x18000020
        // below covers it and the two scene bits that some cases set.
        put_u32(flags_a, c.flags_a | 0x20);
        put_u8(global_flags, 0xFF);
        // Bit 0x400 of the concerned figure has to go while bit 0x1 stays, hence 0x401 before and
        // 0x1 after.
        put_u32(MatchState::figure(0, 4) + 0xC4, 0x401);
        pair = c.pair;
        began = c.began;
        put_u8(hud_mode, 7);
        put_u8(step_byte, 2);
        // A hold of 2 uses up two calls without any other action, and the third does the work and
        // moves on to step 3.
        put_u16(hold, 2);
        log.take();
        run(fn::return_to_match_view);
        run(fn::return_to_match_view);
        EXPECT_EQ(u8(step_byte), 2) << "the hold runs first";
        EXPECT_TRUE(calls().empty());
        run(fn::return_to_match_view);
        EXPECT_EQ(u8(step_byte), 3);
        EXPECT_EQ(calls(), c.calls);
        // The mode returns to 0 in the cases that rebuild the HUD, so the expected value is read
        // from the call list and needs no field of its own.
        const bool back = std::find(c.calls.begin(), c.calls.end(), "rebuild hud") != c.calls.end();
        EXPECT_EQ(u8(hud_mode), back ? 0 : 7);
        EXPECT_EQ(u32(flags_a) & 0x18000020u, 0u);
        EXPECT_EQ(u32(MatchState::figure(0, 4) + 0xC4), 0x1u);
        EXPECT_EQ(u8(ready), 1);
        // Tearing the scene down clears bits 0x23 of the global flags, leaving 0xDC; in the other
        // cases the byte keeps its 0xFF.
        EXPECT_EQ(u8(global_flags), c.began == 0 && c.team_flags == 0x800000 ? 0xFF & ~0x23 : 0xFF);
    }
}

TEST_F(ReturnToPlay, Mode4ResumesPlayByTheTeamsFlagsAndThePhase) {
    struct resume_case {
        const char* what;
        uint32_t team_flags, flags_a;
        uint8_t phase;
        uint32_t began;
        std::vector<std::string> calls;
        uint8_t mode_after;
    };
    // These four calls open the list in each case, whatever the flags and the phase, and the
    // case's own calls follow them.
    const std::vector<std::string> head = {"lod(2)", "clear flag", "restore play", "camera"};
    // Unlike mode 7, this screen leaves the mode at 4 when play resumes or a penalty is set up;
    // the team request cases are the ones that return it to 0.
    const resume_case cases[] = {
        {"play resumes", 0, 0, 0, 0, {"reset sprites", "rebuild hud", "create pending", "fade in"}, 4},
        {"penalty", 0, 0, 9, 0, {"exit mode", "scene(13)"}, 4},
        {"team request in the pair scene", 0x40, 0x10000000, 0, 0, {"reset sprites", "create pending", "rebuild hud"}, 0},
        {"team request, phase 15", 0x40, 0, 0, 1,
         {"phase 15", "reset sprites", "create pending", "rebuild hud", "fade in"}, 0},
    };
    pair = 1;
    for (const resume_case& c : cases) {
        SCOPED_TRACE(c.what);
        match.phase(c.phase);
        put_u32(team_flags(1), c.team_flags);
        began = c.began;
        // Bits 0x38 must be gone at the end in each case. Of the foul flags 0x1FF just 0x100, 0x4
        // and 0x2 are cleared, which leaves 0xF9.
        put_u32(flags_a, c.flags_a | 0x38);
        put_u16(foul_flags, 0x1FF);
        put_u8(hud_mode, 4);
        put_u8(camera_choice, 1);
        // Step 5 is where the shared wait leaves this screen, and with the hold at 0 the first
        // call already resumes play.
        put_u8(step_byte, 5);
        put_u16(hold, 0);
        log.take();
        run(fn::func_801E4F84_ovl_289BA0);
        EXPECT_EQ(u8(step_byte), 6);
        std::vector<std::string> expected = head;
        expected.insert(expected.end(), c.calls.begin(), c.calls.end());
        std::vector<std::string> got = calls();
        // Action requests for single figures are dropped here, because their order and number are
        // checked in the figure reset test below.
        std::erase_if(got, [](const std::string& s) { return s.rfind("action", 0) == 0; });
        EXPECT_EQ(got, expected);
        EXPECT_EQ(u8(hud_mode), c.mode_after);
        EXPECT_EQ(u8(camera_choice), 0);
        EXPECT_EQ(u16(foul_flags), 0x1FF & ~0x106);
        EXPECT_EQ(u32(flags_a) & 0x38u, 0u);
    }
}

TEST_F(ReturnToPlay, Mode4ShowsTheBannerAndSlidesTheCardIn) {
    const uint32_t mode_4 = fn::func_801E4F84_ovl_289BA0.addr.vram;
    put_u8(hud_mode, 4);
    put_u8(step_byte, 0);
    put_u8(camera_choice, 1); // as the set-up after the replay viewer leaves it
    EXPECT_EQ(frames_in_step(mode_4, 0, 5), 5) << "waits for the emblem";
    // The first step goes on as soon as the emblem's sequence is done, so one more frame is
    // enough.
    put_u32(emblem_done, 1);
    EXPECT_EQ(frames_in_step(mode_4, 0), 1);
    EXPECT_EQ(frames_in_step(mode_4, 1, 5), 5) << "waits for the banner bit";
    put_u32(flags_a, 0x80);
    // Bit 0x4 selects banner code 2. The banner starts at progress 13, and the stubbed frame
    // routine takes it to 16, which is why step 2 below lasts one frame.
    put_u16(foul_flags, 0x4);
    log.take();
    EXPECT_EQ(frames_in_step(mode_4, 1), 1);
    EXPECT_EQ(u8(banner_code), 2);
    EXPECT_EQ(u8(banner_progress), 13);
    EXPECT_EQ(calls(), std::vector<std::string>({"banner step", "banner draw"}));
    EXPECT_EQ(frames_in_step(mode_4, 2), 1);
    sprite(3).draw_state() = 1;
    // The right group starts at 288 and the left one at -288, and both end at 0. Eighteen frames
    // for that distance means 16 per frame; card_right covers the same way, from 334 to 46.
    sprite(3).x() = 288;
    sprite(30).draw_state() = 1;
    sprite(30).x() = -288;
    put_u32(third_object, 0x80700500);
    put_u16(card_right, 288 + 46);
    EXPECT_EQ(frames_in_step(mode_4, 3), 18);
    EXPECT_EQ(sprite(3).x(), 0);
    EXPECT_EQ(sprite(30).x(), 0);
    EXPECT_EQ(u16(card_right), 46);
    // After the slide the card gets a hold of 130 frames, against 45 when the banner is skipped.
    EXPECT_EQ(static_cast<int16_t>(u16(hold)), 130);
    EXPECT_EQ(u8(step_byte), 4);
    // With the banner skipped the card does not show: straight to the wait with 45 frames.
    put_u8(step_byte, 1);
    put_u16(foul_flags, 0x100);
    run(recomp::fn_addr{mode_4});
    EXPECT_EQ(u8(step_byte), 4);
    EXPECT_EQ(static_cast<int16_t>(u16(hold)), 45);
    // Step 7 is one past the step in which the resume test ends, and the routine must stop the
    // program there rather than carry on.
    put_u8(step_byte, 7);
    EXPECT_FATAL(run(fn::func_801E4F84_ovl_289BA0), 1, "func_801E4F84_ovl_289BA0");
}

// Mode 4 waits at step 1 for the referee's decision mark (bit 0x80 of flags A) whatever the foul
// flags and the restart camera say, and goes on in the first frame it is set: with its banner
// (code 2 when the flags have 0x4) or, with 0x100, straight to the wait with 45 frames.
TEST_F(ReturnToPlay, Mode4WaitsForTheRefereesMarkWhateverTheStoppage) {
    struct Case {
        const char* what;
        uint16_t foul;
        uint8_t camera;     // the restart camera named when the screen began
        uint8_t step_after; // the step once the mark is set
        uint8_t banner;     // the banner code set then, 0 when none
    };
    // The banner code is 2 with 0x4 and 1 without it, so 0x25 gives 2 and 0x21 gives 1. Bit 0x100
    // overrides both: 0x121 sets no code and goes to step 4. Equal flags with and without a named
    // camera, as for 0x1, must give the same result.
    const Case cases[] = {
        {"a foul after the replay viewer", 0x1, 1, 2, 1},
        {"a booked foul", 0x3, 1, 2, 1},
        {"a stoppage without a foul", 0x0, 1, 2, 1},
        {"with banner code 2", 0x5, 1, 2, 2},
        {"a screen with no restart camera named", 0x1, 0, 2, 1},
        {"a second touch's free kick", 0x21, 0, 2, 1},
        {"and after the replay viewer", 0x25, 1, 2, 2},
        {"a skipped banner goes to the wait", 0x121, 1, 4, 0},
        {"and with no restart camera named", 0x101, 0, 4, 0},
    };
    const uint32_t mode_4 = fn::func_801E4F84_ovl_289BA0.addr.vram;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        put_u8(hud_mode, 4);
        put_u8(step_byte, 1);
        // Cleared for each case, so that 0 afterwards really means the screen has set no code.
        put_u8(banner_code, 0);
        put_u16(hold, 0);
        put_u32(flags_a, 0x7F); // every other bit of the low byte
        put_u8(camera_choice, c.camera);
        put_u16(foul_flags, c.foul);
        EXPECT_EQ(frames_in_step(mode_4, 1, 5), 5) << "waits without the mark";
        EXPECT_EQ(u8(banner_code), 0);
        // Compared with 0x7F this adds the single bit 0x80, so nothing else can be the reason the
        // screen moves on.
        put_u32(flags_a, 0xFF);
        EXPECT_EQ(frames_in_step(mode_4, 1), 1);
        EXPECT_EQ(u8(step_byte), c.step_after);
        EXPECT_EQ(u8(banner_code), c.banner);
        if (c.step_after == 4) {
            EXPECT_EQ(static_cast<int16_t>(u16(hold)), 45);
        }
    }
}

TEST_F(ReturnToPlay, TheRestartResetsTheTeamsFiguresButTheTwoNamed) {
    const uint32_t taker = MatchState::figure(0, 2);
    const uint32_t second = MatchState::figure(1, 7);
    // The two named figures are on different sides, so the reset has to compare both words against
    // both teams.
    put_u32(us::ram::restart_state_addr, taker);
    put_u32(us::match::ram::second_free_kick_taker.addr, second);
    for (uint32_t side = 0; side < 2; side++) {
        for (uint32_t slot = 0; slot < 11; slot++) {
            const uint32_t f = MatchState::figure(side, slot);
            // These values mix bits that are cleared with bits that stay: 0x0301 must become
            // 0x0001, and so must 0x0401, while the other three fields below go to 0.
            put_u16(f + 0xE6, 0x0301);
            put_u32(f + 0xC4, 0x0401);
            put_u32(f + 0xF8, 0x12345678);
            put_u8(f + 0x11E, 7);
            put_u16(f + 0xF4, 5);
            // Action 10 is the ordinary case, which the reset must replace by action 3; three
            // figures get other actions below.
            put_u16(f + 0xE2, 10);
        }
    }
    put_u16(MatchState::figure(0, 8) + 0xE2, 3);
    put_u16(MatchState::figure(0, 5) + 0xE2, 29);
    put_u16(MatchState::figure(1, 1) + 0xE2, 4);
    // A zero at +0xE0 takes this figure out of the reset completely, so it counts as kept along
    // with the two named ones.
    put_u16(MatchState::figure(1, 3) + 0xE0, 0);
    log.take();
    run(fn::reset_team_figures_for_restart);
    for (uint32_t side = 0; side < 2; side++) {
        for (uint32_t slot = 0; slot < 11; slot++) {
            SCOPED_TRACE(testing::Message() << side << "/" << slot);
            const uint32_t f = MatchState::figure(side, slot);
            const bool kept = f == taker || f == second || (side == 1 && slot == 3);
            EXPECT_EQ(u16(f + 0xE6), kept ? 0x0301 : 0x0001);
            EXPECT_EQ(u32(f + 0xC4), kept ? 0x0401u : 0x0001u);
            EXPECT_EQ(u32(f + 0xF8), kept ? 0x12345678u : 0u);
            EXPECT_EQ(u8(f + 0x11E), kept ? 7 : 0);
            EXPECT_EQ(u16(f + 0xF4), kept ? 5 : 0);
        }
    }
    // Every reset figure takes action 3 except those in actions 29, 4 and 3.
    std::vector<std::string> expected;
    for (uint32_t side = 0; side < 2; side++) {
        for (uint32_t slot = 0; slot < 11; slot++) {
            const uint32_t f = MatchState::figure(side, slot);
            const bool kept = f == taker || f == second || (side == 1 && slot == 3);
            // The action routine is a stub that changes nothing, so the halfword still has the
            // value set before the call and tells who should have been given action 3.
            const uint16_t action = u16(f + 0xE2);
            if (!kept && action != 29 && action != 4 && action != 3) {
                expected.push_back("action(" + std::to_string(static_cast<int32_t>(f)) + ",3)");
            }
        }
    }
    // 22 figures less the 3 kept and the 3 already in actions 3, 4 and 29 leave 16. The full
    // comparison after it also fixes the order, side 0 before side 1 and slots upwards.
    EXPECT_EQ(expected.size(), 16u);
    EXPECT_EQ(log.take(), expected);
}

TEST_F(ReturnToPlay, Mode7FreezesTheCamera) {
    const uint32_t camera = us::match_camera::addr_in_ram;
    // Distinct values at +0x00 and +0x08 show that each is copied to its own place, +0x40 and
    // +0x48. The 12 expected at +0x38 is not among the values set here, so it comes from the
    // routine.
    put_f32(camera + 0x00, 7.5f);
    put_f32(camera + 0x08, 300.0f);
    put_u8(camera + 0xC6, 4);
    put_u8(restart_ready, 1);
    run(fn::start_return_to_match_view);
    EXPECT_FLOAT_EQ(f32(camera + 0x48), 300.0f);
    EXPECT_FLOAT_EQ(f32(camera + 0x40), 7.5f);
    EXPECT_FLOAT_EQ(f32(camera + 0x38), 12.0f);
    EXPECT_EQ(u8(camera + 0xC6), 0);
    EXPECT_EQ(u8(hud_mode), 7);
    EXPECT_EQ(u8(camera_choice), 2);
    EXPECT_EQ(u8(restart_ready), 0);
    // This is the frame count the commentary wait uses, so a screen that begins after the clear
    // starts its 120 frames afresh.
    put_u16(waited, 77);
    run(fn::clear_match_event_word);
    EXPECT_EQ(u16(waited), 0);
}

} // namespace

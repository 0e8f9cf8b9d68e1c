// The HUD dispatcher's frame by HUD mode, play phase, match mode and the HUD-off bit, checked
// against the order of calls the dispatcher makes; and the HUD's start, reset and helpers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hud_test.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/gfx2d.hpp"
#include "us_common/match.hpp"
#include "us_common/match_camera.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us::match::ram;
using support::MatchState;

// Only two bits of these words matter to the tests: 0x2000 of A, which lets the banner branch run,
// and 0x20 of B, which is the HUD-off bit.
constexpr uint32_t flags_a = ram::match_state_flags.addr, flags_b = ram::match_state_flags_b.addr;

// Replaces the routines the dispatcher calls with stubs that log a name, so a frame can be
// compared as an ordered list of strings.
class HudDispatcher : public us_test::HudTest {
protected:
    HudDispatcher() {
        // The last number is how many arguments are recorded with the call. The clock panel has 1,
        // so its entry reads "clock panel(0)"; the others are logged by bare name.
        log.add_all({{fn::practice_frame_pre_step, "practice step", 0},
                     {fn::func_801E1CF8_ovl_289BA0, "sliding panel", 0},
                     {fn::show_hud_backdrop, "backdrop", 0},
                     {fn::draw_match_hud_panels, "panels", 0},
                     {fn::draw_practice_hud, "practice hud", 0},
                     {fn::draw_score_panel, "score", 0},
                     {fn::draw_clock_panel, "clock panel", 1},
                     {fn::tick_match_clock, "tick", 0},
                     {fn::draw_team_flag_markers, "flags", 0},
                     {fn::begin_score_display, "banner step", 0},
                     {fn::run_score_display_frame, "banner frame", 0},
                     {fn::func_801E331C_ovl_289BA0, "goal sequence", 0},
                     {fn::set_team_flags_by_button_combo, "flag combo", 0},
                     {fn::func_801E4F84_ovl_289BA0, "after replay", 0},
                     {fn::func_801E59F0_ovl_289BA0, "substitutions", 0},
                     {fn::return_to_match_view, "return to view", 0}});
        // This stub has an effect, unlike the others: it leaves code 3 in event_banner_code, as if
        // a banner had been chosen. A test that expects another code therefore also shows that the
        // chooser did not run.
        log.add(fn::choose_score_display_kind, "choose banner").does([this](uint8_t*, recomp_context*) {
            log.note("choose banner");
            put_u8(ram::event_banner_code.addr, 3);
        });
    }
    support::CallLog log;
};

// What the dispatcher runs in a frame, by the table of HUD modes.
std::vector<std::string> expected(uint8_t hud_mode, uint8_t phase, uint8_t mode, bool hud_off) {
    std::vector<std::string> v;
    // Phase 14 is not in this set. The hidden phases suppress drawing and the clock tick, but not
    // the sliding panel or the banner steps.
    const bool hidden_phase = (phase >= 11 && phase <= 13) || phase == 15 || phase == 16;
    // The practice step comes before the choice by HUD mode, so match mode 9 runs it even where
    // nothing else happens: HUD mode 3 with match mode 9 gives just "practice step".
    if (mode == 9) {
        v.push_back("practice step");
    }
    switch (hud_mode) {
    case 0:
        v.push_back("sliding panel");
        // The HUD-off bit counts in HUD mode 0 alone; the branch for HUD mode 1 draws its panels
        // whether or not it is set.
        if (!hidden_phase && !hud_off) {
            v.insert(v.end(), {"backdrop", "panels"});
            // Match mode 4 takes neither branch, so it gets no score, no clock panel and no tick.
            // In the ordinary case the panel is drawn before the tick and so shows the time from
            // before this frame; HUD mode 1 ticks first.
            if (mode == 9) {
                v.push_back("practice hud");
            } else if (mode != 4) {
                v.insert(v.end(), {"score", "clock panel(0)", "tick"});
            }
            v.push_back("flags");
        }
        // Banners stand outside the drawing condition. HUD mode 0, phase 11, match mode 0 gives
        // "sliding panel", "choose banner", "banner step" with nothing drawn between. Phase 9
        // needs no chooser and works in match modes 4 and 9 too.
        if (phase == 9) {
            v.push_back("banner step");
        } else if (phase != 0 && mode != 4 && mode != 9) {
            v.insert(v.end(), {"choose banner", "banner step"});
        }
        break;
    case 1:
        if (!hidden_phase) {
            v.insert(v.end(), {"flags", "panels", "tick", "clock panel(0)"});
        }
        // Runs in the hidden phases as well, where it is the only call of HUD mode 1 apart from a
        // practice step.
        v.push_back("banner frame");
        break;
    case 2:
        v.insert(v.end(), {"goal sequence", "flag combo"});
        break;
    case 4:
        v.push_back("after replay");
        break;
    case 5:
        v.push_back("substitutions");
        break;
    case 7:
        v.push_back("return to view");
        break;
    // HUD modes 3, 6 and 8 of the test's range land here and add no calls.
    default:
        break;
    }
    return v;
}

TEST_F(HudDispatcher, FrameByModePhaseMatchModeAndHudBit) {
    // expected() has no parameter for this bit, so it has to be set before the loops; with it
    // clear the banner calls in the model would not be made.
    put_u32(flags_a, 0x2000);
    for (uint8_t hud_mode = 0; hud_mode <= 8; hud_mode++) {
        // The five hidden phases, plus 0, 2 and 9, which take the three different banner paths:
        // none, chooser and step, step alone. With 9 HUD modes, 4 match modes and both HUD bits
        // this makes 576 frames.
        for (const uint8_t phase : {0, 2, 9, 11, 12, 13, 15, 16}) {
            for (const uint8_t mode : {0, 4, 5, 9}) {
                for (const bool hud_off : {false, true}) {
                    SCOPED_TRACE(testing::Message() << "hud mode " << int(hud_mode) << " phase " << int(phase)
                                                    << " match mode " << int(mode) << " hud off " << hud_off);
                    put_u8(ram::hud_mode.addr, hud_mode);
                    match.phase(phase);
                    match.mode(mode);
                    put_u32(flags_b, hud_off ? 0x20 : 0);
                    // The frame can write both bytes, so they are cleared on each pass; a lock or
                    // banner code left by the previous combination would otherwise leak into this
                    // one.
                    put_u8(ram::start_lock.addr, 0);
                    put_u8(ram::event_banner_code.addr, 0);
                    run(fn::func_801DD3B8_ovl_289BA0);
                    EXPECT_EQ(log.take(), expected(hud_mode, phase, mode, hud_off));
                    // HUD mode 3 locks start although it makes no calls of its own. HUD mode 0
                    // stays unlocked here because no team has bit 0x1000 set, the condition the
                    // next test adds.
                    const bool locked = hud_mode >= 2 && hud_mode <= 5;
                    EXPECT_EQ(u8(ram::start_lock.addr), locked ? 1 : 0);
                }
            }
        }
    }
}

TEST_F(HudDispatcher, PlayModeLocksStartHidesTheHelpBannerAndStepsBanners) {
    put_u8(ram::hud_mode.addr, 0);
    match.phase(0);
    // This bit in a team's word at 0xEA4 makes HUD mode 0 lock start as well.
    put_u32(MatchState::team(1) + 0xEA4, 0x1000);
    // The sprites are made visible first, so finding them hidden proves that the frame hid them.
    for (const uint32_t n : {44u, 45u, 55u}) {
        sprite(n).draw_state() = 1;
    }
    run(fn::func_801DD3B8_ovl_289BA0);
    EXPECT_EQ(u8(ram::start_lock.addr), 1);
    EXPECT_FALSE(visible(44) || visible(45) || visible(55));
    // Empties the log, so the calls of this frame do not mix with those checked at the end.
    log.take();
    // Banners only run with bit 0x2000 of flags A; a penalty starts banner 4 at this second.
    put_u32(flags_a, 0x2000);
    put_u16(ram::clock_seconds_elapsed.addr, 77);
    match.phase(9);
    run(fn::func_801DD3B8_ovl_289BA0);
    EXPECT_EQ(u8(ram::event_banner_code.addr), 4);
    EXPECT_EQ(u16(ram::event_banner_second.addr), 77);
    log.take();
    // A pending event of the ball starts banner 0 and keeps its second after the step.
    match.phase(2);
    // Phase 2 would normally go through the chooser, whose stub writes 3. A nonzero halfword here
    // takes precedence, so code 0 and the absence of "choose banner" show that the chooser was
    // bypassed.
    put_u16(MatchState::ball + 0xCE, 1);
    // Differs from the 77 stored by the previous banner, so a stale second would fail the check.
    put_u16(ram::clock_seconds_elapsed.addr, 80);
    run(fn::func_801DD3B8_ovl_289BA0);
    EXPECT_EQ(u8(ram::event_banner_code.addr), 0);
    EXPECT_EQ(u16(ram::event_banner_second.addr), 80);
    const std::vector<std::string> calls = log.take();
    EXPECT_EQ(calls.back(), "banner step");
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "choose banner"), 0);
}

// Has no stubs of its own, so the backdrop, flag marker and button combo routines run for real;
// the tests that check call order bring their own log.
class HudLifecycle : public us_test::HudTest {};

TEST_F(HudLifecycle, StartSetsUpTheOverlay) {
    support::CallLog log;
    // The position in this list matters: stub(5) below means the sixth entry, the team resources.
    // Its 8 recorded arguments are more than the logged text shows.
    log.add_all({{fn::reset_all_sprites, "reset sprites", 0},
                 {fn::queue_standard_file_list, "files", 0},
                 {fn::load_match_team_files, "team files", 0},
                 {fn::reset_palette_slots, "palettes", 0},
                 {fn::set_image_descriptor_table, "descriptors", 1},
                 {fn::store_team_resource_pair_entries, "resources", 8}});
    struct Case {
        uint8_t mode;
        uint16_t offset;
        bool resources;
    };
    // Modes 5 and 13 expect the image offset 311 and the others 0. Modes 4 and 9 load no team
    // resources, and they come last so that they follow cases that do.
    const Case cases[] = {{0, 0, true}, {5, 311, true}, {13, 311, true}, {12, 0, true}, {4, 0, false}, {9, 0, false}};
    const int32_t id0 = u8(MatchState::team(0)), id1 = u8(MatchState::team(1));
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.mode));
        match.mode(c.mode);
        // The state is filled with nonzero values before each start, so the zeros expected
        // afterwards can only come from the start itself.
        put_u8(ram::hud_mode.addr, 4);
        put_u8(ram::sliding_panel_state.addr, 3);
        put_u8(ram::phase_camera_choice.addr, 2);
        put_u8(0x800CAA82, 1);
        put_u32(ram::panel_screen_objects.addr + 4, 0x80300000);
        put_u8(us::ram::gfx2d_global_addr, 1);
        run(fn::start_match_hud);
        std::vector<std::string> want = {"reset sprites", "files", "team files", "palettes",
                                         "descriptors(" + std::to_string(int32_t(ram::match_image_descriptors)) + ")"};
        if (c.resources) {
            // Team 0 attacks +z, so team 1 is the left-hand team.
            want.push_back("resources(" + std::to_string(id1) + ",23,16," + std::to_string(id0) + ")");
        }
        EXPECT_EQ(log.take(), want);
        if (c.resources) {
            // The logged text covers the first four arguments; the remaining four are read from
            // the recorded call.
            const support::RecordedCall& call = log.stub(5).calls().back();
            EXPECT_EQ(std::make_tuple(call.arg(4), call.arg(5), call.arg(6), call.arg(7)), std::make_tuple(83u, 16u, 25u, 17u));
        }
        EXPECT_EQ(u16(ram::hud_image_offset.addr), c.offset);
        EXPECT_EQ(u16(ram::team_resource_layout.addr), c.resources ? 16 : 0);
        // Cleared by hand, so a 16 stored in one case cannot be taken for a value stored by modes
        // 4 or 9, which expect 0.
        put_u16(ram::team_resource_layout.addr, 0);
        const int32_t clip[8] = {0, 0, 4, 4, 1276, 956, 1272, 952};
        for (uint32_t i = 0; i < 8; i++) {
            EXPECT_EQ(static_cast<int32_t>(u32(us::gfx2d::ram::default_clip_frame.addr + 4 * i)), clip[i]);
        }
        EXPECT_EQ(u8(ram::hud_mode.addr), 0);
        // The bytes are combined with OR, so one check demands that each is zero; a failure does
        // not tell which one was left set.
        EXPECT_EQ(u8(ram::sliding_panel_state.addr) | u8(ram::phase_camera_choice.addr) | u8(0x800CAA82) |
                      u8(us::ram::gfx2d_global_addr),
                  0);
        EXPECT_EQ(u32(ram::panel_screen_objects.addr + 4), 0u);
    }
    // The start has just zeroed these bytes, so they are set again to show that the smaller reset
    // clears them without the rest of the start.
    put_u8(ram::hud_mode.addr, 5);
    put_u8(ram::sliding_panel_state.addr, 3);
    put_u8(0x800CAA82, 1);
    run(fn::reset_match_hud_state);
    EXPECT_EQ(u8(ram::hud_mode.addr) | u8(ram::sliding_panel_state.addr) | u8(0x800CAA82), 0);
}

TEST_F(HudLifecycle, RebuildSkipsScoreAndClockInPracticeAndEverythingWithTheHudOff) {
    support::CallLog log;
    log.add_all({{fn::show_hud_backdrop, "backdrop", 0},
                 {fn::draw_match_hud_panels, "panels", 0},
                 {fn::draw_score_panel, "score", 0},
                 {fn::draw_clock_panel, "clock", 1},
                 {fn::load_team_hud_resources, "resources", 0}});
    run(fn::rebuild_match_hud);
    EXPECT_EQ(log.take(), (std::vector<std::string>{"backdrop", "panels", "score", "clock(0)", "resources"}));
    // Mode 4 drops the team resources along with the score and the clock, which leaves the two
    // background calls.
    match.mode(4);
    run(fn::rebuild_match_hud);
    EXPECT_EQ(log.take(), (std::vector<std::string>{"backdrop", "panels"}));
    // The match mode is still 4, so the empty list shows that the HUD-off bit stops the backdrop
    // and panels too.
    put_u32(flags_b, 0x20);
    run(fn::rebuild_match_hud);
    EXPECT_TRUE(log.take().empty());
}

TEST_F(HudLifecycle, BackdropAndFlagMarkers) {
    put_u8(us::ram::camera_view_setting.addr, 2);
    run(fn::show_hud_backdrop);
    EXPECT_EQ(image(0), 3);
    EXPECT_EQ(palette(0), std::make_pair(0, 13));
    EXPECT_EQ(sprite(0).alpha(), 112);
    EXPECT_NE(sprite(0).render_options() & 0x4000000, 0u);
    // Team 0 attacks +z (marker 54), team 1 -z (marker 53); only team 1's flag is up.
    put_u32(MatchState::team(1) + 0xEA4, 0x40);
    // Marker 54 starts visible to show that the routine hides the marker of a team whose flag is
    // down, not merely that it skips it.
    sprite(54).draw_state() = 1;
    run(fn::draw_team_flag_markers);
    EXPECT_FALSE(visible(54));
    EXPECT_TRUE(visible(53));
    EXPECT_EQ(image(53), 127);
    EXPECT_EQ(palette(53), std::make_pair(0, 12));
    EXPECT_EQ(at(53), std::make_pair(0, 0));
    match.mode(9);
    run(fn::draw_team_flag_markers);
    EXPECT_EQ(at(53), std::make_pair(0, -16));
    match.mode(4);
    // Hidden by hand because team 1's flag bit is still set: the marker staying hidden shows that
    // mode 4 does not raise it.
    sprite(53).draw_state() = 0;
    run(fn::draw_team_flag_markers);
    EXPECT_FALSE(visible(53));
}

TEST_F(HudLifecycle, ButtonComboRaisesTheFlagsOfTheControllersTeam) {
    constexpr uint32_t sides = ram::controller_assignment.addr, pads = us::ram::pad_records;
    // The 6 in the offsets below is this layout value, and each controller has 9 bytes. The entry
    // for controller 3 is thus at 9 * 3 + 6 = 33.
    put_u8(ram::control_layout.addr, 6);
    const int8_t side_of[4] = {0, 1, 0, 1};
    for (uint32_t n = 0; n < 4; n++) {
        put_u8(sides + 9 * n + 6, static_cast<uint8_t>(side_of[n]));
    }
    // Pad 3, on side 1, has both halves of the combo: 0x1000 at offset 4 and 0x0020 at offset 2 of
    // its 10-byte record. Pad 2, on side 0, has the first half alone, so team 0 must stay
    // unchanged.
    put_u16(pads + 10 * 3 + 4, 0x1000);
    put_u16(pads + 10 * 3 + 2, 0x0020);
    put_u16(pads + 10 * 2 + 4, 0x1000);
    run(fn::set_team_flags_by_button_combo);
    EXPECT_EQ(u32(MatchState::team(1) + 0xEA4) & 0x4000040, 0x4000040u);
    EXPECT_EQ(u32(MatchState::team(0) + 0xEA4) & 0x4000040, 0u);
    // Cleared so that modes 5 and 9, with the same buttons still set, can be seen to write
    // nothing.
    put_u32(MatchState::team(1) + 0xEA4, 0);
    for (const uint8_t mode : {5, 9}) {
        match.mode(mode);
        run(fn::set_team_flags_by_button_combo);
        EXPECT_EQ(u32(MatchState::team(1) + 0xEA4), 0u);
    }
    // A negative entry ends the scan before the controller that pressed.
    match.mode(0);
    // 0xFF is -1 as a signed byte. The scan meets it at controller 1 and stops, so controller 3 is
    // not reached although its buttons are still set.
    put_u8(sides + 9 * 1 + 6, 0xFF);
    run(fn::set_team_flags_by_button_combo);
    EXPECT_EQ(u32(MatchState::team(1) + 0xEA4), 0u);
}

} // namespace

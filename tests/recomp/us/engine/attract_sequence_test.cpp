/*
 * Runs the attract demo scene, its random settings and teams, and the title prompt frame by frame,
 * then checks the game memory they leave behind. The fixture points the game at one state block,
 * fills the table of six phase routines and puts recorders in place of the routines around them.
 * Tests set values in that memory, call a routine through run, and read back the phase and done
 * bytes that carry the scene from frame to frame. Scripted draws have to be loaded before a
 * routine asks for random numbers, because an empty script answers 0.
 */
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "addresses.hpp"
#include "game_test.hpp"
#include "support/call_log.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/game_state.hpp"
#include "us_common/match_setup.hpp"
#include "us_common/teams.hpp"

namespace {

namespace fn = us_test::fn;

constexpr uint32_t gs = us::game_state_addr;
// These are offsets into the state block, which the routines find through the pointer stored by
// the fixture's constructor. The phase byte doubles as the index into the phase routine table.
constexpr uint32_t phase = gs + 0x30;
constexpr uint32_t done = gs + 0x2F;
constexpr uint32_t counter = us::engine::ram::attract_counter.addr;
constexpr uint32_t demo_index = us::engine::ram::demo_index.addr;
constexpr uint32_t fe_flags = us::frontend::ram::fe_status.addr;
constexpr uint32_t setup = us::ram::match_setup_copy_addr;
constexpr uint32_t side0 = us::ram::team_records.addr, side1 = 0x801A92B4;

// The attract phases and the prompt on the real scene-state routines; the match world, the
// 2D, 3D and sound routines and the set-up routines of other topics are recorders, and the
// random draws come from a script.
class AttractSequence : public us_test::GameTest {
protected:
    AttractSequence() {
        put_u32(us::ram::game_state_pointer.addr, gs);
        const recomp::fn_addr phases[] = {fn::attract_state_reset,       fn::attract_state_start_demo,
                                          fn::attract_state_demo_intro,  fn::attract_state_demo_play,
                                          fn::attract_state_demo_fade_out, fn::attract_state_finish};
        // Entries are 4 bytes wide and the index is the phase number, so the array order above
        // decides which routine runs in phases 0 to 5.
        for (uint32_t i = 0; i < 6; i++) {
            put_u32(us::engine::ram::attract_phases.addr + 4 * i, phases[i].vram);
        }
        // Tests reach these recorders by zero-based position: 4 is build_default_squads_0_to_105,
        // 15 is colour_codes_clash and 16 is set_text_slot. Adding an entry anywhere but at the
        // end shifts those indices.
        for (recomp::fn_addr neighbour :
             {fn::clear_record_80130764, fn::clear_record_800ca9b0, fn::queue_file_list_801be470_once,
              fn::seed_random_from_time, fn::build_default_squads_0_to_105, fn::set_up_match_teams,
              fn::clear_element_draw_variant, fn::copy_squad_display_names, fn::set_element_draw_variant,
              fn::prepare_match_kick_off_state, fn::start_fade_level_up, fn::reset_all_sprites,
              fn::reset_element_pool, fn::reset_scene_objects, fn::clear_effect_enable_words,
              fn::colour_codes_clash, fn::set_text_slot, fn::clear_text_slot, fn::clear_text_slots}) {
            stubs.push_back(std::make_unique<support::RoutineStub>(neighbour));
        }
        // r2 holds the return value in the MIPS calling convention. The bound the caller passes is
        // not applied here, so scripted values must already lie below it.
        random.does([this](uint8_t*, recomp_context* ctx) {
            ctx->r2 = draws.empty() ? 0 : draws.front();
            if (!draws.empty()) {
                draws.pop_front();
            }
        });
    }
    // Controller records are 10 bytes apart, so port 2 lands at gs + 0x3C + 20 + 4. The whole
    // halfword is replaced, which also releases any other button in it.
    void press_start(uint32_t port, bool on) { put_u16(gs + 0x3C + 10 * port + 4, on ? 0x1000 : 0); }
    // Frames of the attract scene until the phase changes (at most `limit`); returns how many ran.
    int frames_in_phase(int limit = 2000) {
        const uint8_t p = u8(phase);
        int n = 0;
        // The frame that changes the phase is counted too. Phase 5 ends by setting done while its
        // number stays put, so the loop needs that exit as well.
        while (u8(phase) == p && u8(done) == 0 && n < limit) {
            run(fn::run_attract_state);
            n++;
        }
        return n;
    }

    std::vector<std::unique_ptr<support::RoutineStub>> stubs;
    support::RoutineStub world{fn::run_match_world_scene};
    support::RoutineStub random{fn::get_random_below_u16};
    std::deque<uint32_t> draws;
    support::SoundRequestLog sounds{fn::request_sound};
};

TEST_F(AttractSequence, OneDemoPassesThroughTheSixPhases) {
    put_u32(demo_index, 15);
    // Setup bytes come four to a demo, so demo 15 has this one at offset 63; the value should
    // reappear at setup + 8.
    put_u8(us::engine::ram::demo_setup_bytes + 4 * 15 + 3, 0x21);
    const support::RoutineStub& squads = *stubs[4];
    EXPECT_EQ(frames_in_phase(), 1);
    EXPECT_EQ(frames_in_phase(), 5) << "the demo is set up on the fifth frame";
    EXPECT_EQ(squads.call_count(), 1u);
    EXPECT_EQ(u8(setup + 8), 0x21);
    EXPECT_EQ(u8(gs + 0x34), 3);
    EXPECT_EQ(u8(us::kernel::ram::demo_match_flag.addr), 1) << "the demo-match flag";
    // START during the first 48 frames does not end the demo.
    press_start(2, true);
    EXPECT_EQ(frames_in_phase(), 48);
    EXPECT_EQ(u8(phase), 3);
    // START on controller 3 does.
    EXPECT_EQ(frames_in_phase(), 1);
    press_start(2, false);
    EXPECT_EQ(u8(phase), 4);
    put_u16(fe_flags, 0x04);
    run(fn::run_attract_state);
    EXPECT_EQ(u8(phase), 4) << "waits for the fade";
    put_u16(fe_flags, 0);
    run(fn::run_attract_state);
    EXPECT_EQ(u8(phase), 5);
    EXPECT_EQ(u32(demo_index), 0u) << "demo 15 is followed by demo 0";
    EXPECT_EQ(u8(us::kernel::ram::demo_match_flag.addr), 0);
    EXPECT_EQ(frames_in_phase(), 4) << "done once the counter exceeds 3";
    EXPECT_EQ(u8(done), 1);
    EXPECT_EQ(sounds.ids(), (std::vector<uint32_t>{1, 10, 1}));
    // The world runs in the 48 intro frames, the single play frame and the two fade-out frames, 51
    // in all.
    EXPECT_EQ(world.call_count(), 48u + 1 + 2);

    // The table ends at index 5, so 6 is the first phase number that must stop with a fatal error.
    put_u8(phase, 6);
    EXPECT_FATAL(run(fn::run_attract_state), 1, "run_attract_state");
}

TEST_F(AttractSequence, DemoEndsAfter900FramesUnlessTheIdleTimerIsHeld) {
    put_u8(phase, 3);
    EXPECT_EQ(frames_in_phase(), 901);
    // The run above moved the phase on and left the counter high, so both are put back before the
    // second half.
    put_u8(phase, 3);
    put_u32(counter, 0);
    put_u32(us::kernel::ram::idle_timer_disabled.addr, 1);
    press_start(0, true);
    // Reaching the limit of 1500, well past 901, shows that neither the time limit nor the held
    // START ended the phase.
    EXPECT_EQ(frames_in_phase(1500), 1500);
    EXPECT_EQ(u32(counter), 0u);
}

TEST_F(AttractSequence, RandomSettingsFollowTheDraws) {
    struct draw_case {
        std::deque<uint32_t> draws; // below 10, 3, then three below 5
        uint8_t condition;
        uint16_t half_2;
        uint8_t m7, m19, m17, m18;
    };
    // The last three rows differ only in the first draw, so that draw alone picks the condition: 3
    // gives 2, 4 gives 3 and 9 gives 0. Condition 3 is the one that comes with 90 in place of 235.
    const draw_case cases[] = {
        {{0, 2, 2, 3, 2}, 0, 235, 2, 1, 1, 2}, {{1, 0, 0, 0, 3}, 1, 235, 0, 0, 0, 1},
        {{2, 1, 4, 4, 4}, 1, 235, 1, 0, 1, 1}, {{3, 0, 0, 0, 0}, 2, 235, 0, 0, 0, 2},
        {{4, 0, 0, 0, 0}, 3, 90, 0, 0, 0, 2},  {{9, 0, 0, 0, 0}, 0, 235, 0, 0, 0, 2},
    };
    put_u8(us::kernel::ram::global_flags.addr, 0xFF);
    for (const draw_case& c : cases) {
        // The stub consumes this copy, while c.draws stays whole and can still label a failure.
        draws = c.draws;
        run(fn::randomise_demo_match_settings);
        EXPECT_EQ(u8(setup + 1), c.condition) << c.draws.front();
        EXPECT_EQ(u16(setup + 2), c.half_2);
        EXPECT_EQ(u8(setup + 4), 50);
        EXPECT_EQ(u8(setup + 5), 4);
        EXPECT_EQ(u8(setup + 7), c.m7);
        EXPECT_EQ(u8(setup + 19), c.m19);
        EXPECT_EQ(u8(setup + 17), c.m17);
        EXPECT_EQ(u8(setup + 18), c.m18);
        EXPECT_EQ(u8(us::match::ram::control_layout.addr), 8);
    }
    // Starting from 0xFF shows that bit 0x04 alone is cleared and the other seven survive.
    EXPECT_EQ(u8(us::kernel::ram::global_flags.addr), 0xFB);

    // The demo's teams, and side 1's alternative when the colours clash.
    put_u32(demo_index, 3);
    // Each demo has two 4-byte words, one per side, so demo 3 starts at 3 * 8 = 24.
    put_u32(us::engine::ram::demo_team_pairs + 24, 0x11);
    put_u32(us::engine::ram::demo_team_pairs + 28, 0x2A);
    for (uint32_t clash : {0u, 1u}) {
        stubs[15]->returns(clash);
        // Opposite starting values make both cleared and set bits visible. Side 0 loses 0x209,
        // going from 0xFFFFFFFF to 0xFFFFFDF6; side 1 gains 0x009, and 0x200 on top when the
        // colours clash. Both words are reset per pass so that nothing carries over.
        put_u32(side0 + 0xEA8, 0xFFFFFFFF);
        put_u32(side1 + 0xEA8, 0);
        run(fn::set_demo_teams);
        EXPECT_EQ(u8(side0), 0x11);
        EXPECT_EQ(u8(side1), 0x2A);
        EXPECT_EQ(u32(side0 + 0xEA8), 0xFFFFFDF6u);
        EXPECT_EQ(u32(side1 + 0xEA8), clash != 0 ? 0x209u : 0x009u);
        EXPECT_EQ(u8(side0 + 0x0A), 200);
        EXPECT_EQ(u8(side1 + 0xE40), 1);
    }
}

TEST_F(AttractSequence, PromptBlinksItsSecondLineAndWaitsForStart) {
    support::RoutineStub& show = *stubs[16];
    run(fn::run_title_prompt_state);
    EXPECT_EQ(u8(phase), 1);
    EXPECT_EQ(show.calls().back().arg(1), us::engine::ram::prompt_first_line);
    int first_shown = -1, done_at = -1;
    for (int frame = 0; frame < 1100 && done_at < 0; frame++) {
        // Sampled before the frame, so first_shown and done_at hold the counter value the routine
        // started from, not the one it left.
        const uint16_t before = u16(gs + 0x2A);
        const size_t shown = show.call_count();
        run(fn::run_title_prompt_state);
        if (first_shown < 0 && show.call_count() > shown) {
            first_shown = before;
            EXPECT_EQ(show.calls().back().arg(1), us::engine::ram::prompt_second_line);
        }
        if (u8(done) == 1) {
            done_at = before;
        }
    }
    EXPECT_EQ(first_shown, 16);
    EXPECT_EQ(done_at, 1025);
    put_u8(gs + 0x2E, 4);
    press_start(0, true);
    run(fn::run_title_prompt_state);
    EXPECT_EQ(u8(gs + 0x2E), 5) << "START moves to the next kernel scene";
}

} // namespace

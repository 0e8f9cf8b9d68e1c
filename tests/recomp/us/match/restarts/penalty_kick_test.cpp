// The penalty kick resumed from its record, as a table over the outcome flags and the
// shoot-out bit: who releases, kick type and flags, the goal-frame test state, the keeper's
// action, dive and mirror, the taker's action, the ball in flight or given to the keeper, the
// figures snapped to their models and the first sound or cue that applies.
#include <cmath>
#include <string>
#include <vector>

#include "restarts_test.hpp"
#include "us_common/addresses/match.hpp"

namespace {

using namespace restarts_test;

class PenaltyKick : public us_test::MatchTest {
protected:
    PenaltyKick() {
        // Ball x, y, z, direction, speed, vertical velocity; keeper velocity x, y, z.
        const float values[9] = {0.0f, 1.4f, 420.0f, 0.1f, 5.0f, 0.4f, 1.0f, 0.5f, -0.2f};
        for (uint32_t i = 0; i < 9; i++) {
            put_f32(0x80271ED0 + 4 * i, values[i]);
        }
        put_u16(0x80271EF4, 290);
        put_f32(0x80271EF8, 12.5f);
        put_u32(ball + 0xA8, MatchState::team(1));
        put_u8(MatchState::team(0) + 0xE46, 9);
        put_u16(ball + 0xD6, 500);
        put_u16(ball + 0xD8, static_cast<uint16_t>(-10));
        actions.does([this](uint8_t*, recomp_context* ctx) {
            log.push_back("action " + std::to_string(static_cast<uint32_t>(ctx->r5)) + " " + std::to_string(static_cast<uint32_t>(ctx->r4)));
        });
        release.does([this](uint8_t*, recomp_context* ctx) { log.push_back("release " + std::to_string(static_cast<uint32_t>(ctx->r4))); });
        dive.does([this](uint8_t*, recomp_context* ctx) { recomp::write_result(ctx, dive_frame); });
    }
    std::vector<std::string> log;
    float dive_frame = 33.0f;
    support::RoutineStub actions{fn::dispatch_action_setup};
    support::RoutineStub release{fn::release_ball_from_player};
    support::RoutineStub dive{fn::get_keeper_landing_frame};
    support::RoutineStub take{fn::take_ball_possession};
    support::RoutineStub sum{fn::inc_team_counter_db6};
    support::RoutineStub featured{fn::tally_possession_take};
    support::RoutineStub teams{fn::set_line_teams};
    support::RoutineStub cue{fn::request_cue_if_allowed};
    support::RoutineStub cue_id{fn::submit_cue_id_if_allowed};
    support::RoutineStub bar{fn::start_flight_event_b};
    support::RoutineStub post{fn::start_flight_event_a};
    support::SoundRequestLog panned{fn::request_mode_dependent_sound_with_pan};
    support::SoundRequestLog sounds{fn::request_sound_if_nonzero};
};

TEST_F(PenaltyKick, ResumesFromTheRecordByOutcome) {
    struct Case {
        uint8_t flags;
        bool shoot_out;
        float x, y;
        uint32_t cue;       // the cue record or id asked for; 0 none
        uint32_t sound;     // 0 none
        uint8_t frame_mode;
        uint16_t pause;
    };
    const Case cases[] = {
        {0x01, false, 0.0f, 10.0f, 0, 0, 2, 0},
        {0x02, false, 0.0f, 10.0f, 1494, 0, 0, 10},
        {0x24, false, 0.0f, 10.0f, us::match::ram::penalty_caught_cue_record, 521, 0, 10},
        {0x08, false, 0.0f, 23.0f, 0, 537, 0, 10}, // the bar cue above 22
        {0x08, false, 0.0f, 10.0f, 0, 537, 0, 10}, // the post cue
        {0x10, false, 40.0f, 10.0f, us::match::ram::penalty_wide_same_side_cue_record, 0, 1, 0},
        {0x10, false, -40.0f, 10.0f, us::match::ram::penalty_wide_other_side_cue_record, 0, 1, 0},
        {0x10, false, 30.0f, 10.0f, us::match::ram::penalty_over_cue_record, 0, 1, 0},
        {0x00, true, 0.0f, 10.0f, us::match::ram::penalty_scored_shoot_out_cue_record, 0, 0, 10},
        {0x04, true, 0.0f, 10.0f, us::match::ram::penalty_caught_shoot_out_cue_record, 521, 0, 10},
        {0x10, true, 40.0f, 10.0f, us::match::ram::wide_of_post_b, 0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << int{c.flags} << " shoot-out " << c.shoot_out);
        log.clear();
        put_u8(0x80271ECC, c.flags);
        put_u32(us::match::ram::match_state_flags_b.addr, c.shoot_out ? 0x20u : 0u);
        put_u8(0x80271EFC, 1);
        put_u8(0x80271EFD, 7);
        put_u32(ball + 0xA8, MatchState::team(1));
        put_f32(0x80271ED0, c.x);
        put_f32(0x80271ED4, c.y);
        put_u16(us::match::ram::play_state.addr, 0);
        put_u32(us::match::ram::match_state_flags.addr, 0);
        put_u8(us::match::ram::frame_mode.addr, 9);
        const size_t cues = cue.call_count() + cue_id.call_count();
        const size_t takes = take.call_count();
        run(fn::start_penalty_kick);

        const uint32_t taker = c.shoot_out ? MatchState::figure(1, 7) : MatchState::figure(0, 9);
        const uint32_t keeper = c.shoot_out ? MatchState::figure(0, 0) : MatchState::figure(1, 0);
        const uint32_t releaser = (c.flags & 0x2) != 0 ? keeper : taker;
        EXPECT_EQ(log, (std::vector<std::string>{"release " + std::to_string(releaser), "action 64 " + std::to_string(keeper),
                                                 "action 63 " + std::to_string(taker)}));
        EXPECT_EQ(u32(ball + 0xA8), c.shoot_out ? MatchState::team(0) : MatchState::team(1));
        if (c.shoot_out) {
            EXPECT_EQ(u32(us::match::ram::shoot_out_kicker.addr), taker);
        }
        EXPECT_EQ(u16(ball + 0xB0), (c.flags & 0x2) != 0 ? 16 : 3);
        EXPECT_EQ(u8(us::match::ram::frame_mode.addr), c.frame_mode);
        EXPECT_EQ(u16(us::match::ram::frame_pause.addr), c.pause);
        EXPECT_EQ((u16(us::match::ram::play_state.addr) & 0x1000) != 0, (c.flags & 0x1) != 0);
        EXPECT_EQ((u32(us::match::ram::match_state_flags.addr) & 0x800) != 0, (c.flags & 0x1) != 0);
        // The ball in flight along the record's direction.
        EXPECT_EQ(u16(ball + 0xB4), 2);
        EXPECT_EQ(f32(ball + 0x14), run<float>(fn::sinf, 0.1f) * 5.0f);
        EXPECT_EQ(f32(ball + 0x18), 0.4f);
        EXPECT_NEAR(f32(ball + 0x20), 0.1f, 2e-3);
        EXPECT_NEAR(f32(ball + 0x10), 5.0f, 1e-5);
        // The keeper's dive and the ball given to him.
        const uint32_t model = u32(keeper + 0x9C);
        EXPECT_EQ(u32(model + 0x80), 290u);
        EXPECT_EQ(f32(model + 0x84), 12.5f);
        EXPECT_EQ((u32(model + 0x74) & 0x10) != 0, (c.flags & 0x20) != 0);
        EXPECT_EQ(f32(keeper + 0x2C), 1.0f);
        EXPECT_EQ(take.call_count(), takes + ((c.flags & 0x4) != 0 ? 1 : 0));
        // Figures on their models.
        EXPECT_EQ(f32(taker + 0x00), f32(u32(taker + 0x9C) + 0x50));
        // The cue or sound of the outcome.
        EXPECT_EQ(cue.call_count() + cue_id.call_count(), cues + (c.cue != 0 ? 1 : 0));
        if (c.cue > 0xFFFF) {
            EXPECT_EQ(cue.calls().back().arg(0), c.cue);
        } else if (c.cue != 0) {
            EXPECT_EQ(cue_id.calls().back().arg(0), c.cue);
        }
        if (c.sound == 521) {
            EXPECT_EQ(panned.ids().back(), 521u);
        } else if (c.sound != 0) {
            EXPECT_EQ(sounds.ids().back(), c.sound);
        }
        EXPECT_EQ(u32(us::match::ram::assist_candidate.addr), 0u);
    }
    EXPECT_EQ(bar.call_count(), 1u);
    EXPECT_EQ(post.call_count(), 1u);
    // A keeper state with no dive frame marks his handler state.
    dive_frame = 0.0f;
    put_u8(0x80271ECC, 0);
    put_u32(us::match::ram::match_state_flags_b.addr, 0);
    put_u32(ball + 0xA8, MatchState::team(1));
    run(fn::start_penalty_kick);
    EXPECT_EQ(u16(MatchState::figure(1, 0) + 0xE4), 1);
    // A taker index past the team's figures is bad data.
    put_u8(MatchState::team(0) + 0xE46, 14);
    EXPECT_FATAL(run(fn::start_penalty_kick), 1, "start_penalty_kick");
}

} // namespace

// Challenges by kind with scripted duels and draws: the falls and their sequences, the foul
// codes, the rumbles, the push made once per challenger and the knock-down of a ball holder.
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "../../match_test.hpp"
#include "contests_test.hpp"
#include "support/routine_stub.hpp"
#include "us_common/addresses/match.hpp"

namespace {

namespace fn = us_test::fn;
using support::MatchState;
using support::RoutineStub;

constexpr uint32_t params = 0x80710000;
constexpr uint32_t clean_tackle_cue = us::match::ram::clean_tackle_cue;

using rumble_call = std::tuple<uint32_t, int32_t, int32_t>;

class Challenge : public us_test::MatchTest {
protected:
    Challenge() {
        match.phase(0);
        c.facing() = 0.0f;
        t.facing() = 0.0f;
        match.side(0).flags_ea4() = 0;
    }
    void kind(uint8_t k) { put_u8(params + 5, k); }
    void challenge() { run(fn::func_801D3558_ovl_25D3D0, c.addr(), t.addr(), params); }
    std::vector<rumble_call> rumbles(size_t from = 0) const {
        std::vector<rumble_call> out;
        for (size_t i = from; i < rumble.call_count(); i++) {
            const support::RecordedCall& k = rumble.calls()[i];
            out.emplace_back(k.arg(0), static_cast<int32_t>(k.arg(1)), static_cast<int32_t>(k.arg(2)));
        }
        return out;
    }
    std::vector<uint32_t> fouls() const {
        std::vector<uint32_t> out;
        for (const support::RecordedCall& k : foul.calls()) {
            out.push_back(k.arg(2) & 0xFFFF);
        }
        return out;
    }
    // The sequence value each move sequence was run with.
    std::vector<int16_t> sequences() const {
        std::vector<int16_t> out;
        for (const support::RecordedCall& k : sequence.calls()) {
            out.push_back(static_cast<int16_t>(recomp::load_u16(rdram, k.arg(0) + 0xCC)));
        }
        return out;
    }

    const us::match_figure c = match.fig(0, 5);
    const us::match_figure t = match.fig(1, 5);
    contests_test::ActionSetup setup;
    uint16_t flags_after_foul = 0;
    RoutineStub foul{fn::decide_foul, [this](uint8_t*, recomp_context*) { match.the_ball().foul_flags() = flags_after_foul; }};
    RoutineStub rumble{fn::rumble_player_controller};
    RoutineStub sequence{fn::run_ball_holder_move_sequence};
    RoutineStub lose{fn::knock_ball_away};
    RoutineStub body{fn::resolve_body_contest};
    RoutineStub grade{fn::grade_challenge_from_behind};
    RoutineStub cue{fn::request_cue_checked};
    RoutineStub foul_cue{fn::request_team_change_cue};
    RoutineStub sound{fn::request_sound_if_nonzero};
};

// The challenge routine alone: the guard test, the trips and the fall over a figure replaced.
class Kinds : public Challenge {
protected:
    RoutineStub guard{fn::is_figure_guarding_level};
    RoutineStub trip{fn::trip_figure};
    RoutineStub sideways{fn::trip_figure_sideways};
    RoutineStub fall{fn::fall_over_figure};
};

TEST_F(Kinds, ShoulderChargeOutcomes) {
    struct Case {
        const char* name;
        uint8_t kind;
        uint32_t duel;
        float t_facing;
        std::initializer_list<uint32_t> draws;
        int16_t sequence; // -1: no fall
        std::vector<rumble_call> rumbles;
        size_t clean_cues, foul_cues;
    };
    const uint32_t tc = MatchState::figure(1, 5);
    const Case cases[] = {
        {"duel 2: the challenger falls over", 9, 2, 0.0f, {}, -1, {{tc, 10, 1}}, 0, 0},
        {"duel 1: tripped sideways", 9, 1, 0.0f, {}, -1, {{tc, 10, 2}}, 0, 0},
        {"clean tackle", 9, 0, 0.0f, {4}, 0, {{tc, 10, 1}}, 1, 0},
        {"foul, draw 0", 9, 0, 0.0f, {0}, 2, {{tc, 10, 0}}, 0, 1},
        {"foul, draw 1", 9, 0, 0.0f, {1}, 3, {{tc, 10, 0}}, 0, 1},
        {"from the front", 9, 0, 3.0f, {}, 4, {{tc, 10, 0}}, 0, 1},
        {"kind 2 clean tackle", 2, 0, 0.0f, {6}, 0, {{tc, 10, 1}}, 1, 0},
    };
    for (const Case& k : cases) {
        const size_t rumbled = rumble.call_count();
        const size_t cues = cue.call_count(), foul_cues = foul_cue.call_count(), seqs = sequence.call_count();
        const size_t fouls_before = foul.call_count(), sounds = sound.call_count();
        c.flags_e8() = 0;
        t.flags_e8() = 0;
        t.action_id() = MatchState::standing;
        t.facing() = k.t_facing;
        match.the_ball().foul_flags() = 0;
        match.the_ball().flags_a() = 0x200;
        kind(k.kind);
        body.returns(k.duel);
        grade.returns(1);
        match.script_draws(k.draws);
        challenge();
        EXPECT_EQ(match.draws_left(), 0u) << k.name;
        EXPECT_EQ(rumbles(rumbled), k.rumbles) << k.name;
        EXPECT_EQ(sound.call_count() - sounds, k.kind == 2 ? 1u : 0u) << k.name;
        EXPECT_EQ(cue.call_count() - cues, k.clean_cues) << k.name;
        EXPECT_EQ(foul_cue.call_count() - foul_cues, k.foul_cues) << k.name;
        if (k.sequence < 0) {
            EXPECT_EQ(sequence.call_count(), seqs) << k.name;
            EXPECT_EQ(foul.call_count(), fouls_before) << k.name;
            continue;
        }
        EXPECT_EQ(t.action_id(), 26u) << k.name;
        EXPECT_EQ(sequences().back(), k.sequence) << k.name;
        EXPECT_EQ(t.action_params(4), c.addr()) << k.name;
        ASSERT_EQ(foul.call_count(), fouls_before + 1) << k.name;
        // Kind 9 fouls with 2 (3 for a side with its bit set), kind 2 with the graded severity.
        EXPECT_EQ(fouls().back(), k.kind == 9 ? 2u : 1u) << k.name;
        EXPECT_EQ(match.the_ball().flags_a() & 0x200, 0u) << k.name;
        EXPECT_EQ(lose.calls().back().arg(0), t.addr()) << k.name;
    }
    // A foul given makes the rumble stronger; a figure that had the ball adds the severity bonus.
    flags_after_foul = 1;
    t.flags_e8() = 0x40;
    match.side(0).flags_ea4() = 1;
    kind(9);
    body.returns(0);
    match.script_draws({4});
    c.flags_e8() = 0;
    challenge();
    EXPECT_EQ(fouls().back(), 0x83u);
    EXPECT_EQ(std::get<1>(rumbles().back()), 20);
    EXPECT_EQ(sequences().back(), 3); // a draw of 2 or more is clean only without a foul
}

TEST_F(Kinds, PokeSideTackleDuelAndDeflection) {
    // Kind 1 by a figure on guard: a plain trip, both feel it.
    kind(1);
    guard.returns(1);
    challenge();
    ASSERT_EQ(trip.call_count(), 1u);
    EXPECT_EQ(rumbles(), (std::vector<rumble_call>{{c.addr(), 10, 2}, {t.addr(), 10, 2}}));
    EXPECT_EQ(foul.call_count(), 0u);
    // Kind 1 on the holder: the graded foul, then the knock-down.
    RoutineStub knock{fn::knock_down_ball_holder};
    knock.returns(1);
    guard.returns(0);
    grade.returns(2);
    match.the_ball().holder() = t.addr();
    t.flags_e8() = 0x40;
    c.flags_e8() = 0;
    challenge();
    EXPECT_EQ(fouls(), (std::vector<uint32_t>{0x82}));
    EXPECT_EQ(rumbles().back(), (rumble_call{c.addr(), 10, 1}));
    EXPECT_EQ(rumbles()[rumbles().size() - 2], (rumble_call{t.addr(), 10, 0}));
    // Kind 1 on the last toucher of a high ball: severity 2 with the side bit.
    match.the_ball().holder() = 0;
    match.the_ball().last_touch() = t.addr();
    match.the_ball().possessor() = t.addr();
    match.the_ball().pos_y() = 20.0f;
    match.side(0).flags_ea4() = 1;
    t.flags_e8() = 0;
    c.flags_e8() = 0;
    challenge();
    EXPECT_EQ(fouls().back(), 3u);
    EXPECT_EQ(match.the_ball().possessor(), 0u);

    // Kind 10 off guard: sequence 9 facing the challenger's way, a foul of 2 and a strong rumble.
    kind(10);
    c.facing() = 1.25f;
    match.side(0).flags_ea4() = 0;
    c.flags_e8() = 0;
    challenge();
    EXPECT_EQ(sequences().back(), 9);
    EXPECT_EQ(t.action_float(2), 1.25f);
    EXPECT_EQ(t.action_float(3), 1.25f);
    EXPECT_EQ(fouls().back(), 2u);
    EXPECT_EQ(rumbles().back(), (rumble_call{t.addr(), 20, 0}));
    // Kind 10 on guard: only the sideways trip, no foul decision.
    const size_t n = foul.call_count();
    guard.returns(1);
    c.flags_e8() = 0;
    challenge();
    EXPECT_EQ(sideways.call_count(), 1u);
    EXPECT_EQ(foul.call_count(), n);

    // Kind 32: the loser of the shoulder duel takes action 74 against the winner.
    RoutineStub duel{fn::win_shoulder_duel};
    RoutineStub direct{fn::rumble_controlled_player};
    kind(32);
    duel.returns(0);
    c.flags_e8() = 0;
    challenge();
    EXPECT_EQ(c.action_id(), 74u);
    EXPECT_EQ(c.action_params(0), t.addr());
    EXPECT_EQ(direct.call_count(), 2u);
    // Kind 4 knocks the ball back off the challenger.
    RoutineStub deflect{fn::deflect_ball_down};
    kind(4);
    c.flags_e8() = 0;
    challenge();
    EXPECT_EQ(deflect.calls().at(0).arg(0), c.addr());
    // A challenger that already made his challenge does nothing, and marks nothing.
    c.flags_e8() = 0x2000;
    c.control_flags() = 0;
    challenge();
    EXPECT_EQ(deflect.call_count(), 1u);
    EXPECT_EQ(c.control_flags(), 0u);
}

TEST_F(Challenge, PushOncePerChallenger) {
    RoutineStub contest{fn::resolve_ball_challenge};
    RoutineStub mirror{fn::mirror_figure_towards};
    RoutineStub dispossession{fn::request_support_cue};
    contest.returns(2);
    grade.returns(0);
    // Through the challenge of kind 8 first, then as the contact handler calls it again.
    kind(8);
    challenge();
    run(fn::push_figure_over, c.addr(), t.addr());
    EXPECT_EQ(sequence.call_count(), 1u);
    EXPECT_EQ(sequences().back(), 5); // nobody holds the ball
    EXPECT_EQ(dispossession.call_count(), 1u);
    EXPECT_EQ(rumbles(), (std::vector<rumble_call>{{c.addr(), 10, 1}, {t.addr(), 10, 1}}));
    EXPECT_EQ(c.flags_c4() & 0x4000, 0x4000u);
    // Cleared elsewhere, the next push comes; against a holder at a walk it is sequence 7.
    c.flags_c4() &= ~0x4000u;
    match.the_ball().holder() = MatchState::figure(1, 9);
    t.speed() = 1.0f;
    run(fn::push_figure_over, c.addr(), t.addr());
    EXPECT_EQ(sequences().back(), 7);
    // A push that does not come off frees the challenger's next move.
    c.flags_c4() &= ~0x4000u;
    c.control_flags() = 0x8000;
    contest.returns(1);
    run(fn::push_figure_over, c.addr(), t.addr());
    EXPECT_EQ(sequence.call_count(), 2u);
    EXPECT_EQ(c.control_flags() & 0x8000, 0u);
}

class KnockDown : public Challenge {
protected:
    RoutineStub stumble{fn::try_stumble_sequence};
    RoutineStub aside{fn::turn_fallen_figure_aside};
    uint32_t knock(uint16_t foul_value) { return run(fn::knock_down_ball_holder, c.addr(), t.addr(), uint32_t{foul_value}); }
};

TEST_F(KnockDown, FromBehindAtWalkingPace) {
    c.facing() = 0.2f;
    t.facing() = 0.0f;
    t.speed() = 0.9f;
    put_u16(us::match::ram::step_random.addr, 0);
    EXPECT_EQ(knock(0), 1u);
    EXPECT_EQ(sequences(), (std::vector<int16_t>{4}));
    put_u16(us::match::ram::step_random.addr, 1);
    EXPECT_EQ(knock(0), 1u);
    EXPECT_EQ(sequences().back(), 32);
    EXPECT_EQ(t.action_id(), 26u);
    EXPECT_EQ(t.action_half(1), 1);
    EXPECT_EQ(t.action_params(4), c.addr());
    EXPECT_EQ(stumble.call_count(), 0u); // no draw, no stumble test
}

TEST_F(KnockDown, ByTheDraw) {
    t.speed() = 2.0f;
    struct Case {
        uint32_t draw;
        uint16_t foul_value;
        int16_t sequence;
        uint32_t result;
        bool foul_cue;
    } const cases[] = {
        {0, 0, 0, 0, false}, {1, 0, 27, 0, false}, {2, 0, 5, 0, false}, {3, 0, 2, 1, true},
        {4, 0, 3, 1, true},  {5, 0, 3, 1, true},   {2, 1, 3, 1, false}, {3, 1, 2, 1, false},
    };
    for (const Case& k : cases) {
        const size_t cues = foul_cue.call_count();
        match.script_draws({k.draw});
        EXPECT_EQ(knock(k.foul_value), k.result) << k.draw;
        EXPECT_EQ(sequences().back(), k.sequence) << k.draw;
        EXPECT_EQ(foul_cue.call_count() - cues, k.foul_cue ? 1u : 0u) << k.draw;
    }
    EXPECT_EQ(aside.call_count(), 1u);
    // A chosen stumble ends it at once.
    const size_t runs = sequence.call_count();
    stumble.returns(1);
    match.script_draws({3});
    EXPECT_EQ(knock(0), 1u);
    EXPECT_EQ(sequence.call_count(), runs);
}

TEST_F(Challenge, TripsAndGuarding) {
    RoutineStub control_state{fn::check_player_control_state};
    // Guarding: bit 0x4000, not held off by the control flag, and the level at most the given one.
    struct Case {
        uint16_t e6;
        uint32_t c0;
        uint16_t level;
        uint16_t at_most;
        uint32_t want;
    } const cases[] = {{0x4000, 0, 1, 1, 1}, {0x4000, 0, 2, 1, 0}, {0x0000, 0, 0, 1, 0}, {0x4000, 0x10000, 0, 1, 0}};
    for (const Case& k : cases) {
        c.control_flags() = k.e6;
        c.flags_c0() = k.c0;
        c.kick_power() = k.level;
        EXPECT_EQ(run(fn::is_figure_guarding_level, c.addr(), uint32_t{k.at_most}), k.want);
    }
    // A trip of a figure with the ball is a foul 0xC2; the fall follows the draw.
    t.flags_e8() = 0x40;
    match.script_draws({2});
    run(fn::trip_figure, c.addr(), t.addr());
    EXPECT_EQ(fouls(), (std::vector<uint32_t>{0xC2}));
    EXPECT_EQ(sequences().back(), 5);
    EXPECT_EQ(c.flags_e8() & 0x2000, 0x2000u);
    // Sideways from the front: turned an eighth of a turn the way of the difference.
    t.flags_e8() = 0;
    t.facing() = 1.0f;
    run(fn::trip_figure_sideways, c.addr(), t.addr(), 2.0f);
    EXPECT_EQ(sequences().back(), 13);
    EXPECT_FLOAT_EQ(t.action_float(2), 1.0f + 0.7853982f);
    EXPECT_FLOAT_EQ(t.action_float(3), 1.0f + 0.7853982f);
}

} // namespace

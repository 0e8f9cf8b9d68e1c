// The referee's signals: the gesture and prop each signal kind gives, the marks of the gesture
// animations with their sound, cues and follow-up signals, the props shown by pose, and the
// reset of a sequence.
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "officials_test.hpp"
#include "us_common/addresses/match.hpp"

namespace officials_test {
namespace {

// Feeds the referee's decision step one animation mark at a time and checks what it sets off:
// sounds, cues, bits in the two match state words and further signals. The signal tables are
// filled with made-up entries, and the cue, sound, team list and model flag routines are
// recorders, so the tests see just the calls and their arguments. The decision flag links the
// marks: 28 sets or leaves it, and 29 gives the player's cue only while it is clear. Placing the
// referee clears that flag and comes before the tests that send marks.
constexpr uint32_t signal_table = us::match::ram::referee_signal_table.addr;
constexpr uint32_t second_signal_table = us::match::ram::referee_second_signal_table.addr;
constexpr uint32_t decision_sequence_flag = 0x8026E070;

class RefereeSignals : public OfficialsTest {
protected:
    RefereeSignals() {
        // Each entry carries its own kind, so a gesture of 504 or 704 tells both the table and the
        // index that were read.
        for (uint32_t k = 0; k < 12; k++) {
            put_u16(signal_table + 2 * k, static_cast<uint16_t>(500 + k));
            put_u16(second_signal_table + 2 * k, static_cast<uint16_t>(700 + k));
        }
        // Figure 4 of team 1, which is why the tests below write the tallies of team 1 and the
        // model of that figure.
        put_u32(concerned_figure, MatchState::figure(1, 4));
        put_u32(match_state_flags, 0);
        put_u32(match_state_flags_b, 0);
    }
    uint32_t prop_bits() const { return u32(official(0) + 0xD0); }
    uint16_t gesture() const { return u16(official(0) + 0x118); }
    std::vector<uint32_t> cues() const {
        std::vector<uint32_t> out;
        for (const auto& c : cue.calls()) {
            out.push_back(us_test::a0(c));
        }
        return out;
    }
    // Stands in for an animation that reaches mark m: the step finds the value in the model's
    // status, acts on it and, for the marks checked below, puts it back to 0.
    void mark(uint32_t m) {
        model(0).status() = m;
        run(fn::referee_decision_step, official(0));
    }

    RoutineStub cue{fn::submit_cue_id_if_allowed};
    RoutineStub sound{fn::request_mode_dependent_sound};
    RoutineStub team_lists{fn::refresh_team_list_nodes};
    RoutineStub show{fn::set_model_instance_flags};
    RoutineStub hide{fn::clear_model_instance_flags};
};

TEST_F(RefereeSignals, GestureAndPropBySignalKind) {
    // The top bits of an entry name the prop and the rest the gesture: 0x4000 | 520 gives gesture
    // 520 with prop 0x4000, and 0xC000 gives prop 0x8000. For kind 10 a random 1 takes gesture 589
    // without a prop, and decision 2 turns prop 0x8000 into 0x10000. A plain 587 for kind 3
    // becomes 585 unless the variation is 5 or 8, where the random value chooses between 587 and
    // 588; with the prop bit it stays 587.
    const struct {
        uint8_t kind;
        uint16_t entry;
        uint16_t random, variation, decision;
        uint8_t style;
        uint16_t gesture;
        uint32_t props;
    } cases[] = {
        {10, 0x8000 | 510, 1, 0, 0, 0, 589, 0},          {10, 0x8000 | 510, 0, 0, 0, 0, 510, 0x8000},
        {10, 0x8000 | 510, 0, 0, 2, 0, 510, 0x10000},    {2, 0x4000 | 520, 0, 0, 2, 0, 520, 0x4000},
        {1, 0xC000 | 530, 0, 0, 0, 0, 530, 0x8000},      {3, 587, 1, 5, 0, 0, 588, 0},
        {3, 587, 0, 5, 0, 0, 587, 0},                    {3, 587, 1, 8, 0, 0, 588, 0},
        {3, 587, 1, 4, 0, 0, 585, 0},                    {3, 587, 0, 0, 0, 0, 585, 0},
        {3, 0x8000 | 587, 0, 0, 0, 0, 587, 0x8000},      {4, 0, 0, 0, 0, 2, 704, 0},
        {10, 0, 0, 0, 0, 2, 710, 0},
    };
    for (const auto& c : cases) {
        // Style 2 reads the second table, so the first keeps what it had: kind 10 still holds 510
        // there from the rows above, and 710 proves the switch.
        if (c.style != 2) {
            put_u16(signal_table + 2 * c.kind, c.entry);
        }
        put_u8(official_style, c.style);
        put_u16(step_random, c.random);
        put_u16(foul_variation, c.variation);
        ball().foul_flags() = c.decision;
        model(0).flags() = 0x10;
        // An old prop and the mirror bit are set beforehand to show that a new signal replaces the
        // one and clears the other.
        put_u32(official(0) + 0xD0, 0x4000);
        // Only the low byte of the kind counts.
        run(fn::play_referee_signal, 0x300u | c.kind);
        EXPECT_EQ(gesture(), c.gesture) << int{c.kind} << " " << c.entry;
        EXPECT_EQ(prop_bits(), c.props) << int{c.kind} << " " << c.entry;
        EXPECT_EQ(model(0).flags() & 0x10u, 0u);
    }
    support::FatalThrowScope fatal;
    // The tables hold kinds 0 to 11, so 12 is the first one past the end.
    EXPECT_FATAL(run(fn::play_referee_signal, 12u), 1, "play_referee_signal");
}

TEST_F(RefereeSignals, PlacedAtTheSpotForTheDecision) {
    // Set beforehand so that the 0 below shows the placement clearing it.
    put_u8(decision_sequence_flag, 1);
    run(fn::place_referee_at_spot, 12.5f, -40.0f, 2.0f);
    EXPECT_EQ(off(0).pos_x(), 12.5f);
    EXPECT_EQ(off(0).pos_z(), -40.0f);
    EXPECT_EQ(off(0).facing(), 2.0f);
    EXPECT_EQ(off(0).action_id(), 97);
    EXPECT_EQ(gesture(), 79);
    EXPECT_EQ(u8(decision_sequence_flag), 0);
    EXPECT_EQ(transform.call_count(), 1u);
}

TEST_F(RefereeSignals, DecisionMarkSoundsAndCues) {
    // Replaced by a recorder to show at the end that mark 28 plays no further signal by itself.
    RoutineStub signal{fn::play_referee_signal};
    run(fn::place_referee_at_spot, 0.0f, 0.0f, 0.0f);
    // With a second card: 1872 and 1868 the first time, 1872 alone afterwards.
    ball().foul_flags() = 0x2;
    mark(28);
    EXPECT_EQ(cues(), (std::vector<uint32_t>{1872, 1868}));
    EXPECT_EQ(model(0).status(), 0u);
    EXPECT_EQ(u32(match_state_flags) & 0x80u, 0x80u);
    EXPECT_EQ(u32(match_state_flags_b) & 0x40u, 0x40u);
    ASSERT_EQ(sound.call_count(), 1u);
    EXPECT_EQ(us_test::a0(sound.calls()[0]), 276u);
    EXPECT_EQ(us_test::a1(sound.calls()[0]), 0u);
    ASSERT_EQ(team_lists.call_count(), 1u);
    EXPECT_EQ(team_lists.calls()[0].arg(0), 6u);
    EXPECT_EQ(team_lists.calls()[0].arg(1), 12u);
    EXPECT_EQ(team_lists.calls()[0].arg(2), 10u);
    EXPECT_EQ(u8(decision_sequence_flag), 0);
    // Nothing is reset between the two marks, so the second one meets the state words the first
    // has left.
    mark(28);
    EXPECT_EQ(cues(), (std::vector<uint32_t>{1872, 1868, 1872}));
    // The concerned team's tallies decide whether the follow-up cue is left out.
    for (const auto& [daa, dab, flag] : {std::tuple{1, 0, 0}, std::tuple{2, 0, 1}, std::tuple{0, 1, 1}}) {
        // Cleared for each row, since the step sets the flag but is not seen to clear it. Tallies
        // of 1 and 0 leave it at 0; a 2 in the first or a 1 in the second sets it.
        put_u8(decision_sequence_flag, 0);
        put_u8(MatchState::team(1) + 0xDAA, static_cast<uint8_t>(daa));
        put_u8(MatchState::team(1) + 0xDAB, static_cast<uint8_t>(dab));
        mark(28);
        EXPECT_EQ(u8(decision_sequence_flag), flag) << daa << " " << dab;
    }
    // Without it: 1874 unless bit 0x40, and the flag in every case; the team flag 0x8 sound.
    match.side(1).match_word() = match.side(1).match_word() | 0x8u;
    for (const uint16_t decision : {0, 0x40}) {
        // The recorder keeps its calls from the whole test, so each row compares against the count
        // before it.
        const size_t before = cue.call_count();
        put_u8(decision_sequence_flag, 0);
        ball().foul_flags() = decision;
        mark(28);
        EXPECT_EQ(cue.call_count() - before, decision == 0 ? 1u : 0u);
        EXPECT_EQ(u8(decision_sequence_flag), 1);
        EXPECT_EQ(us_test::a0(sound.calls().back()), 279u);
    }
    EXPECT_EQ(cues().back(), 1874u);
    EXPECT_EQ(signal.call_count(), 0u);
}

TEST_F(RefereeSignals, FollowUpMarksAndTheEnd) {
    RoutineStub signal{fn::play_referee_signal};
    RoutineStub player_cue{fn::no_cue_override};
    player_cue.returns(1999);
    run(fn::place_referee_at_spot, 0.0f, 0.0f, 0.0f);
    // With 35 here the cue is given, with 37 it is not; signal 6 follows in both cases, hence
    // three signals for three marks but a single cue.
    put_u32(MatchState::model(1, 4) + 0x80, 35);
    // 29: the player's cue while the decision left the flag clear, then signal 6.
    mark(29);
    EXPECT_EQ(cues(), (std::vector<uint32_t>{1999}));
    ASSERT_EQ(signal.call_count(), 1u);
    EXPECT_EQ(us_test::a0(signal.calls()[0]), 6u);
    put_u8(decision_sequence_flag, 1);
    mark(29);
    EXPECT_EQ(cues().size(), 1u);
    put_u8(decision_sequence_flag, 0);
    put_u32(MatchState::model(1, 4) + 0x80, 37);
    mark(29);
    EXPECT_EQ(cues().size(), 1u);
    EXPECT_EQ(signal.call_count(), 3u);
    // 30: signal 7 or 8 by the state word, none after gesture 589; cue 1876 once.
    ball().foul_flags() = 0x100;
    // Variations 4, 5 and 8 ask for signal 8 and the others listed for 7. Gesture 589 asks for
    // none, even with variation 8. Six marks pass here, yet cue 1876 is given once.
    const struct {
        uint16_t gesture, variation;
        int kind;
    } cases[] = {{500, 0, 7}, {500, 4, 8}, {500, 5, 8}, {500, 8, 8}, {500, 6, 7}, {589, 8, -1}};
    for (const auto& c : cases) {
        put_u16(official(0) + 0x118, c.gesture);
        put_u16(foul_variation, c.variation);
        const size_t before = signal.call_count();
        mark(30);
        if (c.kind < 0) {
            EXPECT_EQ(signal.call_count(), before);
        } else {
            ASSERT_EQ(signal.call_count(), before + 1);
            EXPECT_EQ(us_test::a0(signal.calls().back()), static_cast<uint32_t>(c.kind));
        }
    }
    EXPECT_EQ(cues(), (std::vector<uint32_t>{1999, 1876}));
    // 45 gives cue 1870, 31 ends the sequence, 1 returns to the standing animation.
    mark(45);
    EXPECT_EQ(cues().back(), 1870u);
    EXPECT_EQ(model(0).status(), 0u);
    mark(31);
    EXPECT_EQ(u32(match_state_flags_b) & 0x80u, 0x80u);
    // Moved away from 79 first, so that the check sees the return to the standing animation.
    put_u16(official(0) + 0x118, 500);
    mark(1);
    EXPECT_EQ(gesture(), 79);
    EXPECT_EQ(model(0).status(), 0u);
    // Without a concerned figure the decision cannot be made.
    put_u32(concerned_figure, 0);
    support::FatalThrowScope fatal;
    EXPECT_FATAL(mark(28), 1, "concerned figure");
}

TEST_F(RefereeSignals, PropsShownByPose) {
    // For gestures 595 and 596 the pose alone names the prop: 125 and 487 show 0x10000, 128 and
    // 133 show 0x8000. For gesture 500 it is the prop stored in the figure, here 0x4000, and pose
    // 486 shows it from frame 43 on. Otherwise all three are hidden at once, 0x4000 + 0x8000 +
    // 0x10000 = 0x1C000.
    const struct {
        uint32_t pose;
        float frame;
        uint16_t gesture;
        bool shown;
        uint32_t bits;
    } cases[] = {{486, 42.0f, 500, false, 0x1C000}, {486, 43.0f, 500, true, 0x4000}, {100, 0.0f, 500, false, 0x1C000},
                 {125, 0.0f, 595, true, 0x10000},   {487, 0.0f, 596, true, 0x10000}, {486, 50.0f, 596, false, 0x1C000},
                 {128, 0.0f, 595, true, 0x8000},    {490, 0.0f, 500, true, 0x4000},  {133, 0.0f, 596, true, 0x8000}};
    for (const auto& c : cases) {
        model(0).base_animation() = c.pose;
        model(0).current_frame() = c.frame;
        // No mark is pending, so the step does nothing but settle the props.
        model(0).status() = 0;
        put_u16(official(0) + 0x118, c.gesture);
        put_u32(official(0) + 0xD0, 0x4000);
        const size_t shows = show.call_count();
        const size_t hides = hide.call_count();
        run(fn::referee_decision_step, official(0));
        const RoutineStub& used = c.shown ? show : hide;
        ASSERT_EQ(used.call_count(), (c.shown ? shows : hides) + 1) << c.pose << " " << c.frame;
        EXPECT_EQ(us_test::a0(used.calls().back()), official_model(0));
        EXPECT_EQ(us_test::a1(used.calls().back()), c.bits) << c.pose << " " << c.frame;
    }
}

TEST_F(RefereeSignals, ResetEndsTheSequence) {
    RoutineStub action{fn::dispatch_action_setup};
    RoutineStub release{fn::release_scene_figure_a_model};
    run(fn::place_referee_at_spot, 0.0f, 0.0f, 0.0f);
    // The three prop bits plus 0x11, which has to survive the reset.
    model(0).flags() = 0x1C011;
    // While 0x20000000 is set only bit 0x400 of the second word is set.
    put_u32(match_state_flags, 0x3E000008);
    run(fn::reset_referee_signals);
    EXPECT_EQ(u32(match_state_flags_b), 0x400u);
    EXPECT_EQ(u32(match_state_flags), 0x3E000008u);
    EXPECT_EQ(off(0).action_id(), 97);
    EXPECT_EQ(model(0).flags(), 0x1C011u);
    put_u32(match_state_flags_b, 0);
    // The same word without 0x20000000 lets the reset through: 0x1E000008 is cleared and the
    // unrelated 0x10 stays. The second figure is sent to action 27 with its counter at 5.
    put_u32(match_state_flags, 0x1E000018);
    put_u32(second_figure, MatchState::figure(0, 7));
    run(fn::reset_referee_signals);
    EXPECT_EQ(off(0).action_id(), 90);
    EXPECT_EQ(model(0).flags(), 0x11u);
    EXPECT_EQ(u32(match_state_flags), 0x10u);
    EXPECT_EQ(u32(match_state_flags_b), 0u);
    ASSERT_EQ(action.call_count(), 1u);
    EXPECT_EQ(us_test::a0(action.calls()[0]), MatchState::figure(0, 7));
    EXPECT_EQ(us_test::a1(action.calls()[0]), 27u);
    EXPECT_EQ(u16(MatchState::figure(0, 7) + 0xCC), 5);
    EXPECT_EQ(release.call_count(), 1u);
    // Without 0x8000000 no figure is asked for.
    put_u32(match_state_flags, 0x16000008);
    // A zero figure is accepted here because 0x16000008 lacks the bit that asks for it; the flags
    // are still cleared.
    put_u32(second_figure, 0);
    run(fn::reset_referee_signals);
    EXPECT_EQ(action.call_count(), 1u);
    EXPECT_EQ(u32(match_state_flags), 0u);
    // With that bit alone and the figure still zero, the reset has to stop with an error.
    put_u32(match_state_flags, 0x8000000);
    support::FatalThrowScope fatal;
    EXPECT_FATAL(run(fn::reset_referee_signals), 1, "second decision figure");
}

} // namespace
} // namespace officials_test

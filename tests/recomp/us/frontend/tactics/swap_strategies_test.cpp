// Squad-change strategies: the tired-player threshold and gain rule, the fill of unfit pitch
// places, the wrong-line correction and its follow-up, and the strategies that find nothing.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <vector>

#include "support/call_log.hpp"
#include "support/routine_stub.hpp"
#include "tactics_test.hpp"
#include "us_common/addresses/frontend.hpp"

namespace {

using us_test::TacticsTest;
namespace fn = us_test::fn;
namespace ram = us_test::ram;

// Packs the two slots of a proposed swap into one result word, first slot in the upper halfword:
// pair(10, 11) is 0x000A000B. The second value must fit 16 bits, or it would spill into the first.
constexpr uint32_t pair(uint32_t a, uint32_t b) { return a << 16 | b; }
// All bits set is the answer for "no swap". The stubs of the first-unfit and pick routines return
// the same word for "no slot" and "no candidate", and no pair of slot numbers can equal it.
constexpr uint32_t none = 0xFFFFFFFF;
// Scratch row passed to the strategies under test. The tired-player and reserve tests expect the
// ranking of slots 11 and up to start at row + 11, right behind the eleven pitch ranks.
constexpr uint32_t row = ram::strategy_work_row;

class SwapStrategies : public TacticsTest {
protected:
    // Writes the listed slots into the row a ranking routine is handed (its out argument).
    support::RoutineStub::Behaviour writes_ranking(unsigned out_arg, std::function<std::vector<uint8_t>(const uint32_t*)> f) {
        // Captures f by value, so the stub stays usable after the function passed in has gone. The
        // fixture is captured because guest memory is reached through its u32 and put_u8.
        return [this, out_arg, f](uint8_t*, recomp_context* c) {
            // Rebuilds the argument list of the stubbed call: the first four arguments come from
            // r4-r7 and later ones from the stack, starting 16 bytes above r29. Index 4 is
            // therefore read at r29 + 16 and index 5 at r29 + 20; index 7 is a filler and holds no
            // argument.
            const uint32_t a[8] = {static_cast<uint32_t>(c->r4), static_cast<uint32_t>(c->r5), static_cast<uint32_t>(c->r6),
                                   static_cast<uint32_t>(c->r7), u32(static_cast<uint32_t>(c->r29) + 16),
                                   u32(static_cast<uint32_t>(c->r29) + 20), u32(static_cast<uint32_t>(c->r29) + 24), 0};
            const std::vector<uint8_t> slots = f(a);
            // One byte per rank, best first. Bytes beyond the returned list keep what the row held
            // before.
            for (size_t i = 0; i < slots.size(); i++) put_u8(a[out_arg] + static_cast<uint32_t>(i), slots[i]);
        };
    }
    // Consecutive slots, so rank and slot convert by a plain addition: ranked(11, 11) puts slot 11
    // at rank 0 and slot 21 at rank 10.
    static std::vector<uint8_t> ranked(uint8_t first, uint8_t n) {
        std::vector<uint8_t> v;
        for (uint8_t i = 0; i < n; i++) v.push_back(static_cast<uint8_t>(first + i));
        return v;
    }
    // One byte per side. A proposed tired-player swap or line correction sets it to 1, and
    // improve_after_correction clears it again.
    uint8_t marker(uint32_t side) { return u8(ram::follow_up_markers.addr + side); }
};

// The tired-player world: pitch slots ranked 0-10, the bench 11-21, one player score for all.
class TiredPlayer : public SwapStrategies {
protected:
    // The out argument has index 4 in the pitch ranking but 5 in the replacement ranking, which
    // takes a position ahead of it. With the wrong index the slots would be written through some
    // other argument.
    TiredPlayer()
        : pitch_ranking(fn::rank_pitch_candidates, writes_ranking(4, [](const uint32_t*) { return ranked(0, 11); })),
          bench_ranking(fn::rank_replacement_candidates, writes_ranking(5, [](const uint32_t*) { return ranked(11, 11); })),
          pick(fn::pick_ranked_candidate), mean(fn::team_mean_score), phase(fn::get_time_phase),
          situation(fn::compare_team_halfwords), scene11(fn::test_scene_mode_11_period), left(fn::clamp_team_value_by_attr7),
          in_match(fn::is_match_scene_mode_set), available(fn::test_player_eligible_attrs_c), free4(fn::player_free_of_flag4),
          own_score(fn::score_in_own_position), gain(fn::exchange_gain) {
        // 22 players make slot 21 the last one on the bench.
        put_u16(ram::strategy_squad_size.addr, 22);
        // With a mean of 1000 and a phase weight of 10 the threshold formula gives 1000 × 10 ×
        // 0.0001 = 1 per point, so the threshold equals the situation weight of 10 plus the
        // modifier.
        mean.returns(1000);
        put_u8(ram::tired_phase_weights, 10);
        put_u8(ram::tired_situation_weights, 10);
        // Neutral value: a return of 0 raises the threshold by 6 in the match test below.
        scene11.returns(1);
        // Three left is neutral too; 2 lowers the threshold by 4 and 1 by 8.
        left.returns(3);
        available.returns(1);
        free4.returns(1);
    }
    uint32_t tired(uint8_t side = 1) { return run(fn::substitute_tired_player, side, row); }

    support::RoutineStub pitch_ranking, bench_ranking, pick, mean, phase, situation, scene11, left, in_match, available, free4,
        own_score, gain;
};

// Runs outside a match, where no score threshold cuts the search short, so the gain alone decides.
TEST_F(TiredPlayer, AGainAbove45IsTakenAndTheFlagTakesAnyGainOfZeroOrMore) {
    // Only the weakest pitch player (rank 10, slot 10) is free; bench rank 0 (slot 11) is picked.
    free4.does(answer([](const uint32_t* a) { return a[1] == 10 ? 1 : 0; }));
    struct Case {
        int32_t gain;
        bool no_threshold_flag;
        uint32_t result;
    };
    // The pairs 45/46 and 0/-1 sit on either side of the two limits. -46 shows that the sign
    // counts: compared by magnitude it would pass.
    const Case cases[] = {
        {45, false, none}, {46, false, pair(10, 11)}, {0, true, pair(10, 11)}, {-1, true, none}, {-46, true, none},
    };
    for (const Case& c : cases) {
        // A successful case leaves the marker at 1, so it is cleared to keep one case from
        // answering for the next.
        put_u8(ram::follow_up_markers.addr + 1, 0);
        // This bit of the side's word replaces the limit of 45 by 0.
        put_u32(team(1) + 0xEA4, c.no_threshold_flag ? 0x2000000 : 0);
        gain.returns(static_cast<uint32_t>(c.gain));
        EXPECT_EQ(tired(), c.result) << c.gain << " " << c.no_threshold_flag;
        // The marker goes up together with a proposal and stays down when the gain is refused.
        EXPECT_EQ(marker(1), c.result == none ? 0 : 1);
    }
    // The last case was refused, yet its call shows what was compared: pitch slot first, then the
    // bench slot picked for it.
    const auto [side, slot, bench] = gain.calls().back().args<int8_t, uint8_t, uint8_t>();
    EXPECT_EQ(side, 1);
    EXPECT_EQ(slot, 10);
    EXPECT_EQ(bench, 11);
    const auto [s, position, at, n] = pick.calls().back().args<int8_t, int8_t, uint32_t, int32_t>();
    // The pick is made for the pitch slot's own number as position.
    EXPECT_EQ(position, 10);
    // The bench ranking starts behind the eleven pitch ranks; an overlap would destroy the pitch
    // order while the search still walks it.
    EXPECT_EQ(at, row + 11);
    EXPECT_EQ(n, 11);
}

// During a match the first ranked player (weakest first) whose score reaches the threshold ends
// the search; the threshold is mean × phase weight × (situation weight + modifier) × 0.0001.
TEST_F(TiredPlayer, DuringAMatchAPlayerAtTheThresholdEndsTheSearch) {
    in_match.returns(1);
    // A gain of 0 is below the limit, so every run ends in none and the length of the search is
    // what tells the cases apart.
    gain.returns(0);
    struct Case {
        uint32_t scene11;
        uint32_t left;
        bool two_behind;
        int32_t threshold;
    };
    // Each threshold is 10 plus modifiers: scene11 at 0 adds 6, being two behind adds 4, left at 1
    // takes 8 and left at 2 takes 4. So {0, 1, false} gives 10 + 6 - 8 = 8 and {0, 3, true} gives
    // 10 + 6 + 4 = 20.
    const Case cases[] = {
        {1, 3, false, 10}, {0, 3, false, 16}, {0, 1, false, 8}, {1, 1, false, 2}, {1, 2, false, 6}, {0, 3, true, 20},
    };
    for (const Case& c : cases) {
        scene11.returns(c.scene11);
        left.returns(c.left);
        put_u16(team(1) + 0x0C, 0);
        // Side 1 is the one tested, so a 2 for side 0 against its own 0 puts it two behind. Both
        // halfwords are written for each case, so no margin carries over.
        put_u16(team(0) + 0x0C, c.two_behind ? 2 : 0);
        // One point under the threshold and exactly on it, to show that reaching it is enough to
        // stop.
        for (int32_t score : {c.threshold - 1, c.threshold}) {
            // Slot 10 scores below the line, every better-ranked one at `score`.
            own_score.does(answer([&](const uint32_t* a) { return a[1] == 10 ? c.threshold - 1 : score; }));
            // The call count runs on through the whole test, so each run is measured by
            // difference.
            const size_t before = bench_ranking.call_count();
            EXPECT_EQ(tired(), none);
            const size_t ranked_slots = bench_ranking.call_count() - before;
            // The bench is ranked once per pitch player who passes the threshold test. Slot 10 is
            // below it and costs one ranking; slot 9 then either ends the search, leaving 1, or
            // all eleven are tried, giving 11.
            EXPECT_EQ(ranked_slots, score >= c.threshold ? 1u : 11u) << c.scene11 << c.left << c.two_behind << " " << score;
        }
    }
}

TEST_F(TiredPlayer, UnavailableOrFlaggedPlayersAreSkippedOnlyAsStated) {
    // Above the limit of 45, so a player who is looked at would also be swapped.
    gain.returns(50);
    // Before a match an unavailable player may still go off; a flag-4 player never does.
    available.returns(0);
    // Slot 10 is the weakest and would be first choice; flagging it must move the search on to
    // slot 9.
    free4.does(answer([](const uint32_t* a) { return a[1] == 10 ? 0 : 1; }));
    EXPECT_EQ(tired(), pair(9, 11));
    in_match.returns(1);
    // A score of 0 keeps everybody under the threshold, so the empty result comes from
    // availability and not from the search being ended early.
    own_score.returns(0);
    EXPECT_EQ(tired(), none) << "during a match nobody unavailable is looked at";
}

TEST_F(SwapStrategies, FillUnfitPitchSlotTakesTheFirstFitSuitedRankAsItsStart) {
    support::RoutineStub unfit(fn::first_unfit_pitch_slot);
    // Ten slots are written although eleven are counted, which is enough here: no rank beyond 3 is
    // used.
    support::RoutineStub ranking(fn::rank_replacement_candidates, writes_ranking(5, [](const uint32_t*) { return ranked(12, 10); }));
    // Rank 0, slot 12, is made unfit; rank 1, slot 13, is made unsuited by the next stub. The two
    // routines answer in opposite senses: 1 is good here and bad there.
    support::RoutineStub eligible(fn::test_player_eligible_attrs, answer([](const uint32_t* a) { return a[1] == 12 ? 0 : 1; }));
    support::RoutineStub unsuited(fn::test_player_out_of_position, answer([](const uint32_t* a) { return a[1] == 13 ? 1 : 0; }));
    support::RoutineStub pick(fn::pick_ranked_candidate);
    unfit.returns(none);
    EXPECT_EQ(run(fn::fill_unfit_pitch_slot, int8_t{0}, row), none);
    EXPECT_EQ(ranking.call_count(), 0u) << "nothing unfit: no ranking";

    unfit.returns(4);
    // The pick counts from the start it is given, not from rank 0: start 2 plus 1 is rank 3, which
    // holds slot 15.
    pick.returns(1);
    EXPECT_EQ(run(fn::fill_unfit_pitch_slot, int8_t{0}, row), pair(4, 15));
    const auto [side, position, at, n] = pick.calls().back().args<int8_t, int8_t, uint32_t, int32_t>();
    EXPECT_EQ(at, row + 2) << "rank 2 (slot 14) is the first fit and suited";
    // Eleven ranks minus the two passed over. Passing 11 again would let the pick run beyond the
    // end of the list.
    EXPECT_EQ(n, 9);
    const auto [rs, first, last, mode, pos, out, positional] =
        ranking.calls().back().args<int8_t, int8_t, int8_t, int16_t, int8_t, uint32_t, uint8_t>();
    EXPECT_EQ(first, 11);
    EXPECT_EQ(last, 21);
    EXPECT_EQ(mode, 8);
    // The unfit slot doubles as the position the replacements are ranked for.
    EXPECT_EQ(pos, 4);

    // No candidate in any of the eleven rounds.
    pick.returns(none);
    const size_t before = ranking.call_count();
    EXPECT_EQ(run(fn::fill_unfit_pitch_slot, int8_t{0}, row), none);
    // A failed pick leads to another round with a fresh ranking, and the limit of eleven rounds
    // ends the loop when no pick ever succeeds.
    EXPECT_EQ(ranking.call_count() - before, 11u);
}

TEST_F(SwapStrategies, BenchAndReserveStrategiesFindNothingButReserveStillRanks) {
    support::RoutineStub unfit(fn::first_unfit_bench_slot);
    // Even with an unfit slot 15 reported the strategy proposes nothing; the call count shows that
    // it did ask.
    unfit.returns(15);
    EXPECT_EQ(run(fn::fill_unfit_bench_slot, int8_t{1}, row), none);
    EXPECT_EQ(unfit.call_count(), 1u);

    put_u16(ram::strategy_squad_size.addr, 22);
    support::RoutineStub ranking(fn::rank_pitch_candidates);
    EXPECT_EQ(run(fn::substitute_from_reserves, int8_t{1}, row), none);
    // An assertion that stops the test, because the next line indexes the recorded calls.
    ASSERT_EQ(ranking.call_count(), 1u);
    const auto [side, first, last, mode, out, positional] = ranking.calls()[0].args<int8_t, int8_t, int8_t, int16_t, uint32_t, uint8_t>();
    EXPECT_EQ(first, 11);
    // Squad size 22 minus one.
    EXPECT_EQ(last, 21);
    EXPECT_EQ(out, row + 11);
}

// Players carry a mask of the lines they suit; positions have one line each.
class WrongLine : public SwapStrategies {
protected:
    // The stubs read mask, line and ineligible at the moment of the call, so a test changes the
    // world by assigning these fields without setting a stub again. Slot and position index arrays
    // of eleven, so the answers hold for pitch slots 0-10 only.
    WrongLine()
        : eligible(fn::is_slot_player_eligible, answer([this](const uint32_t* a) { return a[1] == ineligible ? 0 : 1; })),
          unsuited(fn::test_player_out_of_position,
                   answer([this](const uint32_t* a) { return (mask[a[1]] & (1u << line[a[2]])) != 0 ? 0 : 1; })),
          follow_up(fn::improve_after_correction) {
        for (uint32_t s = 0; s < 11; s++) {
            line[s] = s == 0 ? 0 : s <= 4 ? 1 : s <= 8 ? 2 : 3;
            mask[s] = 1u << line[s];
        }
        // Equals pair(3, 7), which no correction in the test produces, so seeing it proves that
        // the follow-up answered.
        follow_up.returns(0x00030007);
    }
    std::array<uint32_t, 11> line{}, mask{};
    // Matches no slot, so everyone is eligible until a test names one.
    uint32_t ineligible = 99;
    support::RoutineStub eligible, unsuited, follow_up;
};

TEST_F(WrongLine, PairsWithinTheListThenWithAnyFittingSlotElseTheFollowUp) {
    EXPECT_EQ(run(fn::correct_wrong_line_players, int8_t{0}, row), 0x00030007u) << "nobody wrong: the follow-up answers";
    EXPECT_EQ(follow_up.call_count(), 1u);

    // A defender at midfield slot 6 and a midfielder at defence slot 2: they swap.
    mask[6] = 1u << 1;
    mask[2] = 1u << 2;
    EXPECT_EQ(run(fn::correct_wrong_line_players, int8_t{0}, row), pair(2, 6));
    // The row holds the wrong-line slots in ascending order, followed by 255 as filler.
    EXPECT_EQ(bytes(row, 4), (std::vector<uint8_t>{2, 6, 255, 255}));
    EXPECT_EQ(marker(0), 1);

    // Slot 6's player alone is wrong; slot 3 holds a defender who also suits midfield.
    mask[2] = 1u << 1;
    mask[3] = (1u << 1) | (1u << 2);
    // The first correction left the marker set; clearing it makes the next check meaningful.
    put_u8(ram::follow_up_markers.addr, 0);
    // The misplaced slot is named first and its partner second, even though 6 is the larger
    // number.
    EXPECT_EQ(run(fn::correct_wrong_line_players, int8_t{0}, row), pair(6, 3));
    EXPECT_EQ(marker(0), 1);
    ineligible = 3;
    EXPECT_EQ(run(fn::correct_wrong_line_players, int8_t{0}, row), 0x00030007u) << "an ineligible partner is not taken";
}

class FollowUp : public SwapStrategies {
protected:
    FollowUp()
        : pitch_ranking(fn::rank_pitch_candidates, writes_ranking(4, [](const uint32_t*) { return ranked(0, 11); })),
          // The replacements for slot 7, best first: 5, 2, 9, ... and 8 last (rank 10).
          replacement_ranking(fn::rank_replacement_candidates, writes_ranking(5, [](const uint32_t*) {
                                  // Slot 7 appears in its own list at rank 2, where the scores
                                  // make its gain 0.
                                  return std::vector<uint8_t>{5, 2, 7, 9, 1, 3, 4, 6, 10, 0, 8};
                              })),
          available(fn::test_player_eligible_attrs_c), own(fn::score_in_own_position, answer([](const uint32_t*) { return 50; })),
          in_position(fn::score_in_position, answer([](const uint32_t* a) {
                          // g1 = score(E at 7) - 50, g2 = score(7 at E) - 50.
                          const uint32_t e = a[1] == 7 ? a[2] : a[1];
                          // e is the partner slot, whichever way round the question is asked. Slot
                          // 2 gains 5 + 5 = 10 and slot 5 gains 2 + 2 = 4. Slot 9 scores 70 at 7
                          // but leaves slot 7 with 40 in its place, so the gains are 20 and -10
                          // and fail the demand for a gain on both sides. Slot 8 would win with 80
                          // if the last rank were considered.
                          switch (e) {
                          case 5: return 52;  // sum 4
                          case 2: return 55;  // sum 10, the best looked at
                          case 9: return a[1] == 7 ? 40 : 70; // g2 only
                          case 8: return 90;  // rank 10: never looked at
                          default: return 50;
                          }
                      })) {
        available.returns(1);
    }
    support::RoutineStub pitch_ranking, replacement_ranking, available, own, in_position;
};

TEST_F(FollowUp, LooksOnlyAtTheNewestPairWhileTheMarkerIsSet) {
    run(fn::push_recent_swap, uint8_t{1}, pair(0, 4));
    // Pushed last, so this is the newest pair. Slots 0 and 4 of the older pair must play no part.
    run(fn::push_recent_swap, uint8_t{1}, pair(7, 3));
    EXPECT_EQ(run(fn::improve_after_correction, int8_t{1}, row), none) << "marker clear";
    // The marker is tested before any ranking is done.
    EXPECT_EQ(pitch_ranking.call_count(), 0u);

    put_u8(ram::follow_up_markers.addr + 1, 1);
    EXPECT_EQ(run(fn::improve_after_correction, int8_t{1}, row), pair(7, 2));
    EXPECT_EQ(marker(1), 0);
    // Slot 7 comes first from the weak end (rank 7); only its replacements were ranked.
    ASSERT_EQ(replacement_ranking.call_count(), 1u);
    EXPECT_EQ(std::get<4>(replacement_ranking.calls()[0].args<int8_t, int8_t, int8_t, int16_t, int8_t, uint32_t, uint8_t>()), 7);

    // Without a gain on both sides nothing is proposed, and the marker is still cleared.
    put_u8(ram::follow_up_markers.addr + 1, 1);
    // A flat 50 equals the score in the own position, so both gains are 0.
    in_position.does(answer([](const uint32_t*) { return 50; }));
    EXPECT_EQ(run(fn::improve_after_correction, int8_t{1}, row), none);
    EXPECT_EQ(marker(1), 0);
}

} // namespace

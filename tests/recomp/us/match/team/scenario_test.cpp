// 600 frames of both teams positioning while the ball runs along a path with changes of
// possession and loose spells: the codes, marking slots and pressers the team logic leaves.
#include <cmath>
#include <random>
#include <sstream>

#include "team_test.hpp"

namespace team_test {
namespace {

// Plays the positioning update for both teams frame by frame and checks what it leaves in the
// figures. In each frame the ball moves along a fixed curve, the spell decides who holds it, both
// teams run, the results are checked, and then the counters step down. State carries over from one
// frame to the next, so the checks have to come before the countdown and the match helper's own
// step.
constexpr uint32_t frames = 600;

// Holds the spell timetable, the per-frame countdown and the checks. The restart and loose-ball
// routines are stubbed, which keeps their decisions out of the result.
class TeamScenario : public TeamTest {
protected:
    TeamScenario() {
        open_play_lines();
        team(1).team_mode() = 7;
        // While this stays 1, side 1 is never excused from having a presser when it defends.
        team(1).set_piece_side() = 1;
    }

    // Who has the ball in each spell: side 0, loose, side 1, loose, side 0.
    static int32_t holder_side(uint32_t t) {
        // The limits are exclusive: frame 149 still belongs to side 0 and frame 150 is loose. Side
        // 1 holds the ball in frames 200 to 399, and side 0 again from 450.
        if (t < 150) {
            return 0;
        }
        if (t < 200) {
            return -1;
        }
        if (t < 400) {
            return 1;
        }
        return t < 450 ? -1 : 0;
    }

    uint32_t nearest_outfield(uint32_t side) const {
        uint32_t best = 1;
        float best_d = 1e9f;
        // Starts at 1 to leave out the keeper. Squared distances are enough for comparing, and the
        // strict test keeps the lower slot on a tie.
        for (uint32_t k = 1; k < us::pitch_slots; k++) {
            const float dx = fig(side, k).pos_x() - ball().pos_x();
            const float dz = fig(side, k).pos_z() - ball().pos_z();
            if (dx * dx + dz * dz < best_d) {
                best_d = dx * dx + dz * dz;
                best = k;
            }
        }
        return best;
    }

    // The frame step's countdowns and the copy of the last frame's codes.
    void count_down() {
        for (uint32_t s = 0; s < us::sides; s++) {
            for (uint32_t k = 0; k < us::pitch_slots; k++) {
                const us::match_figure f = fig(s, k);
                // Copied after the teams have run, so the next frame sees this frame's code as the
                // previous one.
                f.previous_behaviour() = f.behaviour().get();
                // The counters are unsigned bytes: without the test for zero, 0 would wrap to 255
                // and start a long lock.
                if (f.marking_lock() != 0) {
                    f.marking_lock() = static_cast<uint8_t>(f.marking_lock() - 1);
                }
                if (f.press_cooldown() != 0) {
                    f.press_cooldown() = static_cast<uint8_t>(f.press_cooldown() - 1);
                }
            }
            if (team(s).byte(0xE4E) != 0) {
                team(s).byte(0xE4E) = static_cast<uint8_t>(team(s).byte(0xE4E) - 1);
            }
        }
    }

    bool free_with_roles(uint32_t side, uint16_t mask) const {
        for (uint32_t k = 0; k < us::pitch_slots; k++) {
            const us::match_figure f = fig(side, k);
            // A player is free when neither bit of 0x300 is set; his slot number picks the bit in
            // the mask, so 0x780 means slots 7 to 10.
            if ((f.control_flags() & 0x300) == 0 && ((1u << k) & mask) != 0) {
                return true;
            }
        }
        return false;
    }

    ::testing::AssertionResult check_frame(uint32_t t, int32_t attacker, bool zone_a, bool free_pressers) {
        for (uint32_t s = 0; s < us::sides; s++) {
            for (uint32_t k = 0; k < us::pitch_slots; k++) {
                const us::match_figure f = fig(s, k);
                // The keeper and inactive players are exempt from the limit on codes.
                if (k != 0 && f.active() != 0 && f.behaviour() > 150) {
                    return ::testing::AssertionFailure() << "frame " << t << ": " << s << "/" << k << " has code "
                                                         << int{f.behaviour()};
                }
                if (f.marked_slot() >= us::pitch_slots || f.marker_slot() >= us::pitch_slots) {
                    return ::testing::AssertionFailure() << "frame " << t << ": " << s << "/" << k << " names slots "
                                                         << int{f.marked_slot()} << " and " << int{f.marker_slot()};
                }
            }
        }
        // With a loose ball neither side is the defender, so the presser rule does not apply.
        if (attacker < 0) {
            return ::testing::AssertionSuccess();
        }
        const uint32_t defender = 1 - static_cast<uint32_t>(attacker);
        const us::team_record d = team(defender);
        // A defence may go without a presser only in zone A, when its set-piece side is not 1, and
        // either its mode is 14 or no player of slots 7 to 10 was left free.
        const bool excused = zone_a && d.set_piece_side() != 1 && (d.team_mode() == 14 || !free_pressers);
        uint32_t pressers = 0;
        for (uint32_t k = 0; k < us::pitch_slots; k++) {
            const uint8_t code = fig(defender, k).behaviour();
            pressers += code == 20 || code == 21 ? 1 : 0;
        }
        if (pressers == 0 && !excused) {
            return ::testing::AssertionFailure() << "frame " << t << ": side " << defender << " has no presser";
        }
        return ::testing::AssertionSuccess();
    }

    ScenarioNeighbours neighbours{1140};
    RoutineStub restart_taking{fn::set_up_taking_team_restart};
    RoutineStub restart_other{fn::set_up_defending_team_restart};
    RoutineStub chaser{fn::choose_loose_ball_chaser_in_possession};
    RoutineStub challenger{fn::choose_loose_ball_challenger};
};

TEST_F(TeamScenario, SixHundredFramesOfBothTeams) {
    uint32_t carrier = 0;
    // No spell has the value -2, so frame 0 counts as a change and picks a carrier.
    int32_t spell = -2;
    uint32_t presser_frames = 0;
    for (uint32_t t = 0; t < frames; t++) {
        const float x = 300.0f * std::sin(static_cast<float>(t) * 0.021f);
        const float z = 480.0f * std::sin(static_cast<float>(t) * 0.013f);
        const int32_t side = holder_side(t);
        ball_at(x, z);
        if (side != spell) {
            spell = side;
            // The carrier is picked once, at the start of the spell, and then kept, so the ball
            // does not jump between players as it moves.
            carrier = side < 0 ? 0 : nearest_outfield(static_cast<uint32_t>(side));
            ball().possessor() = 0;
            ball().holder() = 0;
        }
        if (side >= 0) {
            const auto s = static_cast<uint32_t>(side);
            // The carrier is put on the ball in each frame, since the curve and not the player
            // decides where the ball goes.
            match.place(s, carrier, x, z).give_ball(s, carrier);
        } else {
            ball().possessor() = 0;
            ball().holder() = 0;
        }
        // Even frames run side 0 first and odd frames side 1, so the checks cover both orders.
        const uint32_t first = t % 2;
        bool zone_a = false;
        for (const uint32_t s : {first, 1 - first}) {
            if (side >= 0 && s != static_cast<uint32_t>(side)) {
                // Zone A as the defence sees it: the ball line the attackers last stored.
                const us::team_record o = team(static_cast<uint32_t>(side));
                // Read just before the defence runs. If the attackers went first this is their
                // line from this frame, otherwise the one from the frame before, which is why it
                // cannot be worked out ahead of the loop.
                zone_a = o.ball_forward_z() < o.forward_line() + 75;
            }
            run(fn::update_team_positioning, MatchState::team(s));
        }
        // A zone-A presser of roles 0x780 is given its code without the mark, so it stays free.
        const bool free_pressers = side >= 0 && free_with_roles(1 - static_cast<uint32_t>(side), 0x780);
        ASSERT_TRUE(check_frame(t, side, zone_a, free_pressers));
        if (side >= 0) {
            for (uint32_t k = 0; k < us::pitch_slots; k++) {
                const uint8_t code = fig(1 - static_cast<uint32_t>(side), k).behaviour();
                // Adds up players, so two pressers in one frame count 2. The ball is held in 500
                // of the 600 frames, and the total must exceed 400.
                presser_frames += code == 20 || code == 21 ? 1 : 0;
            }
        }
        count_down();
        match.next_frame();
        ASSERT_TRUE(match.check_invariants()) << "frame " << t;
    }
    EXPECT_GT(presser_frames, 400u);
}

} // namespace
} // namespace team_test

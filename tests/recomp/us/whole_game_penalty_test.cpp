// A penalty given in play in the friendly chosen in the front end, on the synthetic image of
// release A started the way the program starts it: once the match has kicked off, the first
// controller plays side 0 and takes the figure it controls with the ball into the penalty area of
// the goal side 0 attacks, without shooting, where a computer defender's repeated challenges foul
// him. Play stops for the penalty, and as the taker runs up each side's set-up sends its players
// to the penalty spots of its own table. Read from the game's own state.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "librecomp/memory.hpp"
#include "support/rom_builder.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/match.hpp"
#include "us_common/teams.hpp"

#include "match/steer_to_goal.hpp"
#include "synthetic_friendly_run.hpp"
#include "synthetic_image/prematch_screens_and_match_rules.hpp"
#include "synthetic_image/release_a.hpp"
#include "whole_game_goal_run.hpp"
#include "whole_game_run.hpp"
#include "whole_game_set_piece_run.hpp"

namespace {

using namespace whole_game_run;
using namespace whole_game_goal_run;
using synthetic_friendly_run::scene_match_frame;

constexpr uint8_t penalty_phase = 9;
constexpr int run_frame_limit = 12000;
// The goal line, and the penalty area: 164 from the goal line, 200 either side of the middle.
constexpr int32_t goal_line = 509, area_depth = 164, area_half_width = 200;
// How near his spot a player stands once there.
constexpr float on_the_spot = 6.0f;

// A figure of a side as a frame of the penalty found him.
struct FigureSeen {
    uint32_t addr;
    int16_t target_z, target_x;
    float z, x;
    uint8_t behaviour;
};
struct PenaltySeen {
    int frame;
    int16_t stoppage_z, stoppage_x;
    uint32_t taker, fouling_team;
    std::vector<FigureSeen> sides[2];
};
std::vector<GoalSeen> g_seen;
std::vector<PenaltySeen> g_penalty;

PenaltySeen read_penalty(uint8_t* rdram, int frame, const GoalSeen& now) {
    const us::match_ball ball(rdram, us::ram::ball_addr, "penalty");
    PenaltySeen p{frame, ball.stoppage_z(), ball.stoppage_x(), now.taker, now.conceding, {}};
    for (uint32_t side = 0; side < 2; side++) {
        const us::team_record team(rdram, us::ram::team_records.address_of(side), "penalty");
        for (uint32_t i = 0; i < us::pitch_slots; i++) {
            const us::match_figure f(rdram, team.first_figure() + us::match_figure::size * i, "penalty");
            if (f.active() != 0) {
                p.sides[side].push_back({f.addr(), f.target_z(), f.target_x(), f.pos_z(), f.pos_x(), f.behaviour()});
            }
        }
    }
    return p;
}

// Controller 0's figure runs at the ball; with the ball at his feet he runs for the goal side 0
// attacks, slowly once he is past 330 from the middle, for the middle of the goal 29 off its line.
// Once 430 from the middle (well inside the area, short of the keeper and the goal) he turns his
// back to the goal with the stick barely pushed towards the middle, shielding the ball where he
// stands, so that the defenders goal-side of him go in on him from behind, again and again: a
// challenge from the front wins the ball cleanly and the defender clears it away, and only one
// from behind is counted as a repeated challenge on the holder.
void hold_the_ball_in_the_area(uint8_t* rdram) {
    constexpr float at_feet = 10.0f;
    constexpr double slow = 25.0, shield = 8.0;
    constexpr float deep_in_the_area = 430.0f, towards_the_middle = 300.0f;
    const us::control_record c(rdram, us::ram::control_records.address_of(0), "penalty");
    if (c.figure() == 0) {
        return;
    }
    const us::match_ball ball(rdram, us::ram::ball_addr, "penalty");
    const us::match_figure g(rdram, c.figure(), "penalty");
    const us::team_record t0(rdram, us::ram::team_records.address_of(0), "penalty");
    const bool at_his_feet =
        ball.possessor() == g.addr() && std::hypot(ball.pos_x() - g.pos_x(), ball.pos_z() - g.pos_z()) < at_feet;
    if (!at_his_feet) {
        whole_game_set_piece_run::stick_towards(g, ball.pos_x(), ball.pos_z());
    } else {
        // Slowly for the goal's middle; deep in the area, his back to the goal.
        const float sign = (t0.match_word() & 0x1) != 0 ? 1.0f : -1.0f;
        const float in_area = std::fabs(g.pos_z()) > 330.0f ? slow : steer_to_goal::deflection;
        const bool deep = std::fabs(g.pos_z()) >= deep_in_the_area;
        const view_stick::Stick stick = deep ? view_stick::towards(rdram, g, 0.0f, sign * towards_the_middle, shield)
                                             : view_stick::towards(rdram, g, 0.0f, sign * 480.0f, in_area);
        g_stick_x = stick.x;
        g_stick_y = stick.y;
    }
}

// Each frame of play controller 0 steers as above, holding no button (no shot); while play stands
// it gives nothing but A for its side's throw-ins. The run ends when play resumes after
// the penalty.
bool penalty_watch(uint8_t* rdram) {
    if (!before_the_frame(rdram)) {
        return false;
    }
    GoalSeen now = read_goal(rdram, g_run->frame);
    if (g_seen.empty() && now.scene != scene_match_frame) {
        return false;
    }
    clear_steering();
    const bool playing =
        now.scene == scene_match_frame && (now.play_phase == kick_off_phase || now.play_phase == open_play_phase);
    if (playing) {
        hold_the_ball_in_the_area(rdram);
    } else if (throws_in(now, us::ram::team_records.address_of(0))) {
        g_buttons = synthetic_friendly_run::a_button;
    }
    g_seen.push_back(now);
    if (now.scene == scene_match_frame && now.play_phase == penalty_phase) {
        g_penalty.push_back(read_penalty(rdram, now.frame, now));
        return false;
    }
    // Play stands for the penalty through the foul's scene; the run ends once the phase moves on.
    return !g_penalty.empty() && now.play_phase != penalty_phase;
}

std::string seen_text() {
    std::string text;
    for (size_t i = 0; i < g_seen.size(); i++) {
        const GoalSeen& s = g_seen[i];
        if (i == 0 || s.scene != g_seen[i - 1].scene || s.play_phase != g_seen[i - 1].play_phase ||
            i + 1 == g_seen.size()) {
            text += " [" + std::to_string(s.frame) + ": s" + std::to_string(s.scene) + " phase " +
                    std::to_string(s.play_phase) + " ball " + std::to_string(s.ball_x) + "," +
                    std::to_string(s.ball_z) + "]";
        }
    }
    return text;
}

class WholeGamePenalty : public WholeGameRun {
protected:
    void SetUp() override {
        WholeGameRun::SetUp();
        g_seen.clear();
        g_penalty.clear();
        end_of_run();
    }
    void TearDown() override {
        end_of_run();
        WholeGameRun::TearDown();
    }
    void run_match(GameRun& run, const std::vector<uint8_t>& rom) {
        run.frame_limit = run_frame_limit;
        run.stop_when = penalty_watch;
        run.extra_input = steer_input;
        start(run, rom);
        end_of_run();
    }
};

// The image with a referee who, in the rectangle of the side challenged, gives the second
// challenge of one challenger on one holder as a foul (the counts of every strictness 2; outside
// it they stay the image's), so that the computer's defender who goes in twice on the player held
// up in his area concedes a penalty.
support::RomBuilder image_with_a_strict_referee_in_the_area() {
    support::RomBuilder rom = synthetic_image::release_a();
    synthetic_image::release_a_map().apply(rom, "strict_referee_in_the_area", [](support::RomBuilder& r) {
        synthetic_image::put_data_u8s(r, us::match::ram::challenge_foul_counts.addr, {2, 2, 2, 2, 2, 2, 2, 2});
        // The held-up player is fouled by a defender's second challenge only where the defenders
        // go in on him again and again, as they do with every decision chance at its lowest: on
        // the team's own words (traced over the run's 12,000 frames) a defender's first challenge
        // won the ball from him cleanly each time he stood in the area, and no penalty came.
        synthetic_image::plan_and_tactics::every_team_at_its_lowest_settings(r);
    });
    return rom;
}

// The point a spot record {depth from the goal line, x, bit 0x80: x negated} names at the goal the
// penalty is taken at (the stoppage's end), its x turned to the stoppage's side.
std::pair<int16_t, int16_t> spot_point(const uint8_t* spot, int16_t stoppage_z, int16_t stoppage_x) {
    const int32_t z = goal_line - spot[0];
    const int32_t x = (spot[2] & 0x80) != 0 ? -spot[1] : spot[1];
    return {static_cast<int16_t>(stoppage_z > 0 ? z : -z), static_cast<int16_t>(stoppage_x <= 0 ? x : -x)};
}

// The penalty set-up's code for a player it sends to a spot.
constexpr uint8_t penalty_spot_code = 151;

// What breaks the rule of the penalty's spots for the defending side (side 1) in one frame of the
// penalty in which its set-up has sent players to them (empty when it holds): every player it
// sends has for his target the point of one of the defence table's four spots, no two the same
// spot, and every spot lies outside the area. The table is the image's own spot records.
std::string frame_spot_fault(const PenaltySeen& p) {
    constexpr uint32_t side = 1;
    const uint8_t* table = synthetic_image::prematch::penalty_defence_spots;
    std::string fault;
    uint32_t sent_count = 0;
    std::set<std::pair<int16_t, int16_t>> points, taken;
    for (uint32_t k = 0; k < 4; k++) {
        const auto point = spot_point(table + 3 * k, p.stoppage_z, p.stoppage_x);
        if (std::abs(point.first) >= goal_line - area_depth && std::abs(point.second) <= area_half_width) {
            fault += " spot " + std::to_string(k) + " lies in the area;";
        }
        points.insert(point);
    }
    for (const FigureSeen& f : p.sides[side]) {
        if (f.behaviour != penalty_spot_code) {
            continue;
        }
        sent_count++;
        const std::pair<int16_t, int16_t> target{f.target_z, f.target_x};
        if (points.count(target) == 0) {
            fault += " a player sent to " + std::to_string(f.target_z) + "," + std::to_string(f.target_x) +
                     ", no spot of the table;";
        } else if (!taken.insert(target).second) {
            fault += " two players sent to one spot;";
        }
    }
    if (sent_count < 2) {
        fault += " fewer than two players sent;";
    }
    return fault;
}
// The rule above in every frame of the penalty from the first in which the set-up has sent
// players to spots (the players keep the spot's point while they go to it, not only once there):
// the first frame that breaks it, with what breaks, or empty.
std::string spot_fault(const std::vector<PenaltySeen>& seen) {
    constexpr uint32_t side = 1;
    const auto sent = [](const PenaltySeen& p) {
        return std::any_of(p.sides[side].begin(), p.sides[side].end(),
                           [](const FigureSeen& f) { return f.behaviour == penalty_spot_code; });
    };
    const auto first = std::find_if(seen.begin(), seen.end(), sent);
    if (first == seen.end()) {
        return "the set-up sent nobody to a penalty spot";
    }
    for (auto p = first; p != seen.end(); ++p) {
        const std::string fault = frame_spot_fault(*p);
        if (!fault.empty()) {
            return "frame " + std::to_string(p->frame) + ":" + fault;
        }
    }
    return "";
}

// The side 0 player steered into side 1's area is fouled there; a penalty is given to side 0,
// from the mark (400 from the middle, on the middle line). As the taker runs up, the defending
// side's set-up sends its players to the spots of the defence table, each to a spot of his own,
// every spot outside the area, and they make for those spots from the first frame they are sent (a spot whose turn falls to a player not free to go, such as the
// offender, stays empty).
TEST_F(WholeGamePenalty, AFoulInTheAreaGivesAPenaltyAndSendsPlayersToDifferentSpotsOutsideTheArea) {
    GameRun run;
    run_match(run, image_with_a_strict_referee_in_the_area().build());
    SCOPED_TRACE("match:" + seen_text());
    ASSERT_TRUE(run.errors.empty()) << run.errors.front();
    ASSERT_EQ(run.fatal, "");
    ASSERT_FALSE(g_penalty.empty()) << "no penalty was given";
    const PenaltySeen& p = g_penalty.back();
    EXPECT_EQ(p.fouling_team, us::ram::team_records.address_of(1)) << "side 1 fouled in its own area";
    EXPECT_EQ(spot_fault(g_penalty), "");
}

// On an image whose two penalty spot tables are zero, the same run's penalty sends the defenders
// to one point, which is no spot of the image's table: the rule above fails.
TEST_F(WholeGamePenalty, ZeroSpotTablesSendThePenaltysPlayersElsewhere) {
    GameRun run;
    support::RomBuilder rom = image_with_a_strict_referee_in_the_area();
    synthetic_image::release_a_map().apply(rom, "without_penalty_spots", [](support::RomBuilder& r) {
        namespace mram = us::match::ram;
        r.put(synthetic_image::data_rom(mram::penalty_attack_spots), std::vector<uint8_t>(mram::penalty_attack_spots.bytes, 0));
        r.put(synthetic_image::data_rom(mram::penalty_defence_spots), std::vector<uint8_t>(mram::penalty_defence_spots.bytes, 0));
    });
    run_match(run, rom.build());
    SCOPED_TRACE("match:" + seen_text());
    ASSERT_TRUE(run.errors.empty()) << run.errors.front();
    ASSERT_EQ(run.fatal, "");
    ASSERT_FALSE(g_penalty.empty()) << "no penalty was given";
    EXPECT_NE(spot_fault(g_penalty).find("no spot of the table"), std::string::npos) << spot_fault(g_penalty);
}

} // namespace

// Computer substitutions: the player tests, the gate's window and spacing, the two phases with
// the engine's draws scripted, and the timed run.
#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "addresses.hpp"
#include "game_test.hpp"
#include "support/fatal.hpp"
#include "support/routine_stub.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/game_state.hpp"
#include "us_common/match.hpp"
#include "us_common/teams.hpp"

namespace us_test {
namespace {

constexpr uint32_t team(uint32_t side) { return us::ram::team_records.addr + 4584 * side; }
constexpr uint32_t flags = 0xEA4, request = 0xF80, order = 0x6DC;
constexpr uint32_t figures(uint32_t side) { return 0x80600000 + 0x1000 * side; }
constexpr uint32_t places(uint32_t side) { return 0x80610000 + 0x100 * side; }
constexpr uint32_t figure(uint32_t side, uint32_t i) { return figures(side) + 312 * i; }
constexpr uint32_t member(uint32_t side, uint32_t i) { return team(side) + 0x28 + 76 * i; }
constexpr uint32_t position_masks = us::gfx2d::ram::position_masks, group_masks = us::gfx2d::ram::group_masks,
                   odds = us::engine::ram::team_nibbles;
constexpr uint32_t tactics_bytes = us::frontend::ram::controller_use_bytes,
                   allowed_bytes = us::gfx2d::ram::substitution_allowed, match_mode = us::kernel::ram::match_mode.addr;
constexpr uint32_t match_time = us::match::ram::play_seconds_elapsed.addr,
                   clock_b = us::match::ram::play_tick_frames.addr, started = us::match::ram::clock_seconds_left.addr,
                   period = us::ram::match_period.addr;
constexpr uint32_t early_bases = us::frontend::ram::period_lengths, late_bases = us::gfx2d::ram::late_period_lengths,
                   windows = us::gfx2d::ram::substitution_windows;
constexpr uint32_t last_timed = us::gfx2d::ram::last_timed_substitution.addr;

// Position code 5 is a flank position (mask bit 0x08), code 2 a central one; group code 1.
constexpr uint8_t flank_code = 5, central_code = 2, group_code = 1;

class Substitutions : public GameTest {
protected:
    Substitutions() {
        put_u16(position_masks + 2 * flank_code, 0x0008);
        put_u16(position_masks + 2 * central_code, 0x0004);
        put_u16(group_masks + 2 * group_code, 0x0002);
        put_u8(odds + 2, 0xF7); // formation 0: phase A odds 7, phase B odds 9 (high nibbles ignored)
        put_u8(odds + 4, 0xF9);
        for (uint32_t side = 0; side < 2; side++) {
            put_u32(team(side) + 0x18, figures(side));
            put_u8(tactics_bytes + 18 * side, 1);
            for (uint32_t i = 0; i < 22; i++) {
                put_u8(team(side) + order + i, static_cast<uint8_t>(i));
                put_u8(member(side, i) + 0x3D, 0x05); // nobody can come on until a case says so
                put_u32(member(side, i) + 0x40, 50000000);
            }
            for (uint32_t i = 0; i < 11; i++) {
                put_u16(figure(side, i) + 0xE0, 1);
                put_u32(figure(side, i) + 0xAC, places(side) + 6 * i);
                put_u32(figure(side, i) + 0xB0, member(side, i));
                put_u8(places(side) + 6 * i + 4, group_code);
                put_u8(places(side) + 6 * i + 5, central_code);
            }
        }
        random.does([this](uint8_t*, recomp_context* ctx) {
            const uint32_t n = static_cast<uint32_t>(ctx->r4);
            ranges.push_back(n);
            uint32_t v = 0;
            if (!script.empty()) {
                v = script.front();
                script.pop_front();
            }
            ctx->r2 = n == 0 ? 0 : v;
        });
        left.returns(2);
    }

    // A bench player (positions 11-21) who may come on and fits by the given means.
    enum class fit { strict, position, group };
    void bench_player(uint32_t side, uint32_t position, fit how, uint8_t code = flank_code) {
        const uint32_t p = member(side, position);
        put_u8(p + 0x3D, 0);
        put_u8(p + 0x33, 0x02); // every bench player here covers the group
        if (how == fit::group) {
            return;
        }
        put_u16(p + 0x08, static_cast<uint16_t>((how == fit::strict ? 0x5400 : 0x0000) | (code == flank_code ? 0x08 : 0x04)));
    }
    void injured(uint32_t side, uint32_t i) { put_u8(member(side, i) + 0x3C, 32); }
    void tired(uint32_t side, uint32_t i, int32_t stamina = 34999999) {
        put_u32(member(side, i) + 0x40, static_cast<uint32_t>(stamina));
        put_u8(places(side) + 6 * i + 5, flank_code);
    }
    void flank_position(uint32_t side, uint32_t i) { put_u8(places(side) + 6 * i + 5, flank_code); }

    std::deque<uint32_t> script;
    std::vector<uint32_t> ranges;
    support::RoutineStub random{fn::get_random_below};
    support::RoutineStub left{fn::clamp_team_value_by_attr7};
};

// Requests with the gate answered by the test.
class SubstitutionRequests : public Substitutions {
protected:
    support::RoutineStub gate{fn::substitution_gate};
};

TEST_F(Substitutions, PlayerTests) {
    const uint32_t p = 0x80620000;
    const struct {
        uint8_t marks, unavailable, level, groups;
        uint16_t bits;
        uint8_t code;
        int16_t flank;
        uint32_t fits, group, strict;
    } cases[] = {
        // Fine position through the low byte of +0x08; the flank bits decide the strict test.
        {0, 0, 0, 0, 0x5408, flank_code, 0, 1, 0, 1},
        {0, 0, 0, 0, 0x5408, flank_code, -1, 1, 0, 0},
        {0, 0, 0, 0, 0xA808, flank_code, -1, 1, 0, 1},
        {0, 0, 0, 0, 0x0004, central_code, -1, 1, 0, 1}, // not a flank position: no flank bits needed
        {0, 0, 0, 0, 0x0400, central_code, 0, 0, 0, 0},  // the high byte is not the fine mask
        // Position code 0 through bit 0 of the groups byte; the group mask by the code's low bits.
        {0, 0, 0, 0x01, 0, 0, 0, 1, 0, 1},
        {0, 0, 0, 0x02, 0x5408, 8 + group_code, 0, 0, 1, 0},
        // Each exclusion, and the condition limit 31.
        {0x01, 0, 0, 0x02, 0x5408, flank_code, 0, 0, 0, 0},
        {0x04, 0, 0, 0x02, 0x5408, flank_code, 0, 0, 0, 0},
        {0, 0x08, 0, 0x02, 0x5408, flank_code, 0, 0, 0, 0},
        {0, 0x80, 0, 0x02, 0x5408, flank_code, 0, 0, 0, 0},
        {0, 0, 32, 0x02, 0x5408, flank_code, 0, 0, 0, 0},
        {0x02, 0x77, 31, 0x02, 0x5408, flank_code, 0, 1, 1, 1},
    };
    for (const auto& k : cases) {
        put_u8(p + 0x3D, k.marks);
        put_u8(p + 0x3A, k.unavailable);
        put_u8(p + 0x3C, k.level);
        put_u8(p + 0x33, k.groups);
        put_u16(p + 0x08, k.bits);
        EXPECT_EQ(run(fn::player_fits_position, p, uint32_t{k.code} | 0x300), k.fits) << int{k.code} << " " << k.bits;
        EXPECT_EQ(run(fn::player_fits_position_group, p, uint32_t{k.code}), k.group) << int{k.code} << " " << k.bits;
        EXPECT_EQ(run(fn::player_fits_position_strict, p, uint32_t{k.code}, static_cast<int32_t>(k.flank) & 0xFFFF),
                  k.strict)
            << int{k.code} << " " << k.bits << " " << k.flank;
    }
}

TEST_F(Substitutions, BenchCoverTakesTheOrderedBenchPlayers) {
    EXPECT_EQ(run(fn::bench_has_position_cover, 1, uint32_t{flank_code}), 0u);
    EXPECT_EQ(run(fn::bench_has_group_cover, 1, uint32_t{group_code}), 0u);
    bench_player(1, 15, fit::group);
    EXPECT_EQ(run(fn::bench_has_group_cover, 1, uint32_t{group_code + 4}), 1u);
    EXPECT_EQ(run(fn::bench_has_position_cover, 1, uint32_t{flank_code}), 0u);
    // The order array names which squad member sits at bench position 20; member 3 plays.
    put_u8(team(1) + order + 20, 3);
    bench_player(1, 3, fit::position);
    EXPECT_EQ(run(fn::bench_has_position_cover, 1, uint32_t{flank_code}), 1u);
    EXPECT_EQ(run(fn::bench_has_position_cover, 0, uint32_t{flank_code}), 0u);
    // An order byte past the squad is bad game data.
    put_u8(team(1) + order + 11, 22);
    EXPECT_THROW(run(fn::bench_has_group_cover, 1, uint32_t{group_code}), support::FatalError);
}

class SubstitutionGate : public Substitutions {
protected:
    SubstitutionGate() {
        scene_set.returns(1);
        mode11.returns(1);
        mode12.returns(1);
        put_u8(period, 1);
        put_u16(early_bases, 1000);
        put_u16(late_bases, 2000);
        // Period 1: open after a quarter, closed at three quarters; period 2 (late base): 1/2 to 1/1.
        // Period 3 and later (entry 3): from 0 to the whole late base.
        const int8_t w[4][4] = {{1, 4, 3, 4}, {1, 4, 3, 4}, {1, 2, 1, 1}, {0, 1, 1, 1}};
        for (uint32_t e = 0; e < 4; e++) {
            for (uint32_t k = 0; k < 4; k++) {
                put_u8(windows + 4 * e + k, static_cast<uint8_t>(w[e][k]));
            }
        }
    }
    int16_t gate_for(uint32_t side) { return static_cast<int16_t>(run(fn::substitution_gate, side)); }

    support::RoutineStub scene_set{fn::is_match_scene_mode_set};
    support::RoutineStub mode11{fn::test_scene_mode_11_period};
    support::RoutineStub mode12{fn::test_scene_mode_12_period};
    support::RoutineStub time{fn::sum_setting_halfwords};
    support::RoutineStub made{fn::count_substitutions_made};
};

TEST_F(SubstitutionGate, WindowSpacingAndDraw) {
    const struct {
        uint8_t period;
        uint16_t started, time;
        uint32_t team_flags, scene, m11, m12, made;
        int16_t t, change, last_sub;
        uint32_t draw;
        int16_t expected;
    } cases[] = {
        {1, 0, 500, 0, 0, 1, 1, 0, 0, 0, 0, 0, 1},        // scene test says no
        {0, 0, 500, 0, 1, 1, 1, 0, 0, 0, 0, 0, 1},        // period 0 before the start halfword is set
        {0, 1, 500, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0},        // ... but not after
        {1, 0, 100, 0x1000, 1, 1, 1, 0, 0, 0, 0, 0, 0},   // flag lets it through, window or not
        {1, 0, 100, 0x4000, 1, 1, 1, 0, 0, 0, 0, 0, 0},
        {1, 0, 100, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0},        // the scene-mode period tests let it through
        {1, 0, 100, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0},
        {1, 0, 250, 0, 1, 1, 1, 0, 0, 0, 0, 0, 1},        // T1 = 250: not above it
        {1, 0, 251, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0},        // inside, first substitution goes on
        {1, 0, 749, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0},
        {1, 0, 750, 0, 1, 1, 1, 0, 0, 0, 0, 0, 1},        // T2 = 750: not below it
        {1, 0, 0xFFFF, 0, 1, 1, 1, 0, 0, 0, 0, 0, 1},     // -1 as s16
        {2, 0, 999, 0, 1, 1, 1, 0, 0, 0, 0, 0, 1},        // period 2: late base 2000, T1 = 1000
        {2, 0, 1001, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0},
        {3, 0, 1001, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0},
        {9, 0, 1001, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0},       // later periods keep to entry 3
        {1, 0, 500, 0, 1, 1, 1, 1, 619, 500, 0, 0, 1},    // 119 since the formation change
        {1, 0, 500, 0, 1, 1, 1, 1, 620, 500, 0, 0, 0},    // 120: the draw decides (0 goes on)
        {1, 0, 500, 0, 1, 1, 1, 1, 620, 500, 0, 3, 1},    // ... anything else holds back
        {1, 0, 500, 0, 1, 1, 1, 2, 620, 0, 501, 0, 1},    // the later of the two times counts
        {1, 0, 500, 0, 1, 1, 1, 3, 620, -900, -800, 5, 1},
        {1, 0, 500, 0, 1, 1, 1, 3, 150, 100, -800, 0, 1}, // the larger as signed halfwords
        {1, 1, 500, 0, 1, 1, 1, 3, 700, -900, -800, 5, 0}, // start halfword set: no draw
    };
    for (const auto& k : cases) {
        put_u8(period, k.period);
        put_u16(started, k.started);
        put_u16(match_time, k.time);
        put_u32(team(1) + flags, k.team_flags);
        scene_set.returns(k.scene);
        mode11.returns(k.m11);
        mode12.returns(k.m12);
        made.returns(k.made);
        time.returns(static_cast<uint16_t>(k.t));
        put_u16(team(1) + 0x11D8, static_cast<uint16_t>(k.change));
        if (k.made != 0) {
            put_u16(team(1) + 0x11C4 + 2 * k.made, static_cast<uint16_t>(k.last_sub));
        }
        script = {k.draw};
        EXPECT_EQ(gate_for(1), k.expected) << "period " << int{k.period} << " time " << k.time << " made " << k.made
                                           << " t " << k.t;
    }
    // The draw is one in ten, and only after the spacing rule.
    EXPECT_EQ(ranges, (std::vector<uint32_t>{10, 10, 10}));
}

TEST_F(SubstitutionGate, ZeroDivisorInTheWindowTableBreaks) {
    put_u8(windows + 4 + 3, 0);
    put_u16(match_time, 500);
    EXPECT_FATAL(gate_for(0), 1, "Encountered break at original vram 0x80045FD0");
}

TEST_F(SubstitutionRequests, RequestsAreNotMadeWhileBlocked) {
    injured(0, 4);
    bench_player(0, 12, fit::strict, central_code);
    const struct {
        uint32_t team_flags, left;
        uint8_t tactics, allowed, mode;
        uint32_t expected;
    } cases[] = {
        {0x04000000, 3, 1, 0, 0, 0},
        {0x04005000, 3, 1, 1, 0, 0},
        {0, 0x100, 1, 0, 0, 0},          // none left (the low byte counts)
        {0, 3, 0, 0, 0, 0},              // neither byte lets the side substitute
        {0, 3, 0, 1, 0, 4 << 16 | 12},   // the second byte is enough
        {0x40, 3, 1, 0, 0, 0},           // a request is posted already
        {0x00800000, 3, 1, 0, 0, 0},
        {0, 3, 1, 0, 3, 0},
        {0, 3, 1, 0, 4, 0},
        {0, 3, 1, 0, 5, 4 << 16 | 12},   // mode 5 stops phase B only
        {0x01000000, 3, 1, 0, 0, 4 << 16 | 12},
    };
    for (const auto& k : cases) {
        put_u32(team(0) + flags, k.team_flags);
        put_u32(team(0) + request, 0);
        left.returns(k.left);
        put_u8(tactics_bytes, k.tactics);
        put_u8(allowed_bytes, k.allowed);
        put_u8(match_mode, k.mode);
        ranges.clear();
        script = {3, 0, 0};
        run(fn::request_computer_substitution, 0);
        EXPECT_EQ(u32(team(0) + request), k.expected) << std::hex << k.team_flags << " " << int{k.mode};
        if (k.expected != 0) {
            EXPECT_EQ(u32(team(0) + flags), k.team_flags | 0x01000040);
        } else {
            EXPECT_EQ(u32(team(0) + flags), k.team_flags);
            EXPECT_TRUE(ranges.empty());
        }
    }
}

TEST_F(SubstitutionRequests, PhasesAndBenchStagesFollowTheDraws) {
    struct scenario {
        const char* name;
        std::vector<uint32_t> injured, tired;
        std::vector<std::pair<uint32_t, fit>> bench;
        uint32_t gate;
        std::deque<uint32_t> draws;
        std::vector<uint32_t> ranges;
        uint32_t expected;
    };
    const scenario cases[] = {
        // Phase A: odds (7), the candidate (of 3), the bench player (of 2, strict stage).
        {"injured, strict bench", {2, 5, 9}, {}, {{13, fit::strict}, {17, fit::strict}, {18, fit::position}}, 0,
         {3, 1, 1}, {7, 3, 2}, 5 << 16 | 17},
        {"injured, goalkeeper may leave", {0}, {}, {{19, fit::strict}}, 0, {6, 0, 0}, {7, 1, 1}, 0 << 16 | 19},
        {"injured, position stage", {2}, {}, {{14, fit::position}, {20, fit::group}}, 0, {3, 0, 0}, {7, 1, 1},
         2 << 16 | 14},
        {"injured, group stage", {2}, {}, {{20, fit::group}, {21, fit::group}}, 0, {3, 0, 1}, {7, 1, 2}, 2 << 16 | 21},
        // A low draw hands over to phase B, which finds the tired player (never position 0).
        {"phase A declined, tired", {2}, {0, 6}, {{12, fit::strict}}, 0, {2, 5, 0, 0}, {7, 9, 1, 1}, 6 << 16 | 12},
        {"phase A declined, gate holds", {2}, {6}, {{12, fit::strict}}, 1, {2}, {7}, 0},
        {"tired, draw below 5", {}, {6}, {{12, fit::strict}}, 0, {4}, {9}, 0},
        {"tired, position stage", {}, {3, 7}, {{16, fit::position}}, 0, {8, 1, 0}, {9, 2, 1}, 7 << 16 | 16},
        // Phase B has no group stage, and a player who only fits the group gives no cover.
        {"tired, group only", {}, {7}, {{16, fit::group}}, 0, {}, {}, 0},
        {"tired goalkeeper", {}, {0}, {{16, fit::strict}}, 0, {}, {}, 0},
        {"negative stamina", {}, {}, {{16, fit::strict}}, 0, {}, {}, 0},
    };
    for (const scenario& s : cases) {
        for (uint32_t i = 0; i < 11; i++) {
            put_u8(member(0, i) + 0x3C, 0);
            put_u32(member(0, i) + 0x40, 50000000);
            put_u8(places(0) + 6 * i + 5, central_code);
        }
        for (uint32_t i = 11; i < 22; i++) {
            put_u8(member(0, i) + 0x3D, 0x05);
            put_u8(member(0, i) + 0x33, 0);
            put_u16(member(0, i) + 0x08, 0);
        }
        put_u32(team(0) + flags, 0);
        put_u32(team(0) + request, 0);
        for (uint32_t i : s.injured) {
            injured(0, i);
            flank_position(0, i);
        }
        for (uint32_t i : s.tired) {
            tired(0, i);
        }
        if (std::string(s.name) == "negative stamina") {
            tired(0, 4, -1);
        }
        for (const auto& [position, how] : s.bench) {
            bench_player(0, position, how);
        }
        gate.returns(s.gate);
        script = s.draws;
        ranges.clear();
        run(fn::request_computer_substitution, 0);
        EXPECT_EQ(u32(team(0) + request), s.expected) << s.name;
        EXPECT_EQ(ranges, s.ranges) << s.name;
    }
}

TEST_F(Substitutions, TimedRunEveryTenUnits) {
    const uint32_t state = us::game_state_addr;
    put_u32(us::ram::game_state_pointer.addr, state);
    put_u8(state + 0x2E, 6);
    std::vector<uint32_t> sides;
    support::RoutineStub requested{fn::request_computer_substitution, [&](uint8_t*, recomp_context* ctx) {
                                       sides.push_back(static_cast<uint32_t>(ctx->r4));
                                   }};
    std::vector<uint16_t> ran_at;
    for (uint16_t t = 0; t <= 40; t++) {
        put_u16(match_time, t);
        put_u16(clock_b, t >= 30 && t < 36 ? 1 : 0);
        sides.clear();
        run(fn::run_timed_computer_substitutions);
        if (!sides.empty()) {
            EXPECT_EQ(sides, (std::vector<uint32_t>{0, 1}));
            ran_at.push_back(t);
        }
    }
    // 11 and 22; the clock halfword holds the run back (and the time with it) until 36.
    EXPECT_EQ(ran_at, (std::vector<uint16_t>{11, 22, 36}));
    EXPECT_EQ(u16(last_timed), 36);

    const struct {
        uint8_t phase, mode;
    } idle[] = {{5, 0}, {6, 1}, {6, 2}, {6, 4}};
    for (const auto& k : idle) {
        put_u8(state + 0x2E, k.phase);
        put_u8(match_mode, k.mode);
        put_u16(match_time, 1000);
        sides.clear();
        run(fn::run_timed_computer_substitutions);
        EXPECT_TRUE(sides.empty()) << int{k.phase} << " " << int{k.mode};
        EXPECT_EQ(u16(last_timed), 36);
    }
    put_u8(state + 0x2E, 6);
    put_u8(match_mode, 5);
    run(fn::run_timed_computer_substitutions);
    EXPECT_EQ(u16(last_timed), 1000);

    sides.clear();
    run(fn::run_computer_substitutions);
    EXPECT_EQ(sides, (std::vector<uint32_t>{0, 1}));
}

} // namespace
} // namespace us_test

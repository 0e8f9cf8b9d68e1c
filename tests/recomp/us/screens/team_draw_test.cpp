// The team draw: every random value of each draw against the weights it must land on, the
// drawn teams always two, the bad weight tables, the exit code by the first user team's
// standings position, and the team images of the frame graphic.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "screen_test.hpp"
#include "support/call_log.hpp"
#include "support/fatal.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/competition.hpp"
#include "us_common/addresses/screens.hpp"

namespace {

namespace fn = us_test::fn;
namespace s38 = us_test::s38;

constexpr uint32_t entries = us::ram::competition_team_records.addr;
// The size in bytes of one team record, whose first byte is the team's number.
constexpr uint32_t entry_size = 434;
constexpr uint32_t standings = us::engine::ram::standings_order.addr;
constexpr uint32_t weights = ::us::screens::s38::ram::team_draw_weights.addr;
constexpr uint32_t teams = ::us::screens::s38::ram::team_draw_teams.addr;
constexpr uint32_t kept = us::engine::ram::drawn_four_teams.addr;

// Feeds the draw from a list of scripted random values and reads back the four team bytes. draws
// and exits are declared ahead of the stubs whose lambdas use them, so they outlive those stubs on
// destruction.
class TeamDraw : public us_test::ScreensTest {
protected:
    TeamDraw() {
        us::install_routines(us::section_routines(22));
        // The competition logic (section 19) answers whether the user leads.
        us::install_routines(us::section_routines(19));
        for (uint32_t e = 0; e < 20; e++) {
            // Team numbers start at 40, clear of the weight indices 0 to 15, so a leader taken
            // from the records cannot pass for a drawn team.
            put_u8(entries + entry_size * e, static_cast<uint8_t>(40 + e));
        }
        // The standings hold entry numbers: entry 3 leads with team 43, and entry 7 is second with
        // team 47.
        put_u8(standings, 3);
        put_u8(standings + 1, 7);
        lfsr.does([this](uint8_t*, recomp_context* c) {
            // A failed ASSERT returns from the lambda, so front() is never called on an empty
            // list.
            ASSERT_FALSE(draws.empty()) << "a draw past the script";
            // r2 carries a routine's return value, and r4, read by the exit stub below, its first
            // argument.
            c->r2 = draws.front();
            draws.pop_front();
        });
        exit_.does([this](uint8_t*, recomp_context* c) { exits.push_back(static_cast<uint8_t>(c->r4)); });
    }
    void put_weights(const std::array<uint16_t, 16>& w) {
        for (uint32_t j = 0; j < 16; j++) {
            put_u16(weights + 2 * j, w[j]);
        }
    }
    // Runs one whole draw. The list must be used up, so the routine takes exactly two random
    // values. Bytes 0 and 1 of the team list are the leaders, and 2 and 3 are the picks returned
    // here.
    std::array<int, 2> draw(uint32_t first, uint32_t second) {
        draws = {first, second};
        run(s38::fn::draw_two_weighted_teams);
        EXPECT_TRUE(draws.empty());
        return {u8(teams + 2), u8(teams + 3)};
    }
    std::deque<uint32_t> draws;
    std::vector<uint8_t> exits;
    support::RoutineStub lfsr{fn::next_lfsr16};
    support::RoutineStub seed{fn::seed_random_from_time};
    support::RoutineStub exit_{fn::begin_screen_exit};
    support::FatalThrowScope fatal;
};

TEST_F(TeamDraw, EachDrawLandsOnTheTeamsByTheirWeights) {
    // The weights sum to 15, with zeros between them and non-zero weights at both ends, so the
    // walk is tested on its first and last team and on those it must skip.
    const std::array<uint16_t, 16> w = {3, 0, 5, 1, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0, 2};
    put_weights(w);
    uint32_t sum = 0;
    for (const uint16_t v : w) {
        sum += v;
    }
    std::array<uint32_t, 16> first_hits{};
    for (uint32_t r = 0; r < sum; r++) {
        // The raw draw is taken modulo the sum: r + sum lands where r does.
        const auto [first, second] = draw(r + (r % 2 == 0 ? 0 : sum), 0);
        // An ASSERT, because the value indexes the arrays below.
        ASSERT_LT(first, 16);
        first_hits[static_cast<uint32_t>(first)]++;
        EXPECT_NE(first, second);
        // The second draw over the remaining weights.
        const uint32_t rest = sum - w[static_cast<uint32_t>(first)];
        std::array<uint32_t, 16> second_hits{};
        for (uint32_t r2 = 0; r2 < rest; r2++) {
            const auto [again, other] = draw(r, r2);
            EXPECT_EQ(again, first);
            ASSERT_LT(other, 16);
            second_hits[static_cast<uint32_t>(other)]++;
        }
        for (uint32_t j = 0; j < 16; j++) {
            // The first pick is never hit again, and the others keep their full weights.
            EXPECT_EQ(second_hits[j], j == static_cast<uint32_t>(first) ? 0u : w[j]) << "team " << j;
        }
    }
    for (uint32_t j = 0; j < 16; j++) {
        EXPECT_EQ(first_hits[j], w[j]) << "team " << j;
    }
    // The leaders come from the standings, and all four are kept for the competition.
    EXPECT_EQ(u8(teams), 43);
    EXPECT_EQ(u8(teams + 1), 47);
    // The four bytes are copied in the same order, leaders first.
    EXPECT_EQ(bytes(kept, 4), bytes(teams, 4));
}

TEST_F(TeamDraw, TwoTeamsOfWeightTenAreTheTwoPicks) {
    std::array<uint16_t, 16> w{};
    w[0] = 10;
    w[5] = 10;
    put_weights(w);
    for (uint32_t r = 0; r < 20; r++) {
        // The second value runs up to 133, well over the 10 left after the first pick, so it too
        // is reduced modulo the remaining weight.
        const auto [first, second] = draw(r, r * 7);
        // Only teams 0 and 5 have any weight, so the picks add up to 5 whichever comes first.
        EXPECT_EQ(first + second, 5) << r;
        EXPECT_NE(first, second);
    }
}

TEST_F(TeamDraw, BadWeightTablesEndTheProgram) {
    // All weights are zero, so the sum used as the divisor is 0 and the program ends on the first
    // draw. One scripted value is enough.
    put_weights({});
    draws = {1};
    // The division's break names the routine's address.
    EXPECT_FATAL(run(s38::fn::draw_two_weighted_teams), 1, "0x802AAB80");
    // A weight past half the count's range takes the count back above 0: the walk finds no team.
    std::array<uint16_t, 16> w{};
    w[0] = 0xA000;
    put_weights(w);
    // 0x1000 less 0xA000 is 0x7000 in 16 bits, still positive when read as signed. The other
    // weights are zero and cannot bring it down, so the walk runs off the end.
    draws = {0x1000, 0};
    EXPECT_FATAL(run(s38::fn::draw_two_weighted_teams), 1, "passed the last");
}

TEST_F(TeamDraw, TheExitCodeTellsWhetherTheUserLeads) {
    std::array<uint16_t, 16> w{};
    w[1] = 1;
    w[2] = 1;
    put_weights(w);
    support::RoutineStub pause{s38::fn::team_draw_pause};
    support::RoutineStub sound{fn::request_sound_256};
    struct exit_case {
        uint8_t user_entry;
        uint8_t code;
    };
    // Entries 3 and 7 hold the first two places in the standings and give code 1. Entry 9 is not
    // one of them and gives 2.
    for (const exit_case& c : {exit_case{3, 1}, exit_case{7, 1}, exit_case{9, 2}}) {
        SCOPED_TRACE(int(c.user_entry));
        put_u8(us::ram::participant_records.addr, c.user_entry);
        // The draw runs first so that the confirm handler finds the four teams filled in. Exit
        // codes are then cleared, leaving only what confirm reports.
        draw(0, 0);
        exits.clear();
        run(s38::fn::team_draw_input_confirm, 0u, 0u);
        EXPECT_EQ(exits, std::vector<uint8_t>({c.code}));
    }
}

TEST_F(TeamDraw, TheFrameGraphicsSpritesTakeTheFourTeams) {
    for (uint32_t i = 0; i < 4; i++) {
        // Bytes 0 to 3 are the leader, the runner-up, the first pick and the second pick, so 80 to
        // 83 tell in the log which one a routine read.
        put_u8(teams + i, static_cast<uint8_t>(80 + i));
    }
    support::CallLog log;
    log.add_with_args(us::frontend::shared::fn::set_emblem_image_1, "a", 2);
    log.add_with_args(us::frontend::shared::fn::set_emblem_image_2, "b", 2);
    log.add_with_args(fn::set_clip_window, "clip", 4);
    const uint32_t sprite = us::ram::sprite_pool.address_of(5);
    const std::string s = std::to_string(static_cast<int32_t>(sprite));
    // Each team is drawn by a b routine and then an a routine, which call different emblem
    // setters. Only the first in this list also sets the clip window, after its image.
    const us::routine_id* steps[] = {&s38::fn::team_draw_first_pick_b, &s38::fn::team_draw_first_pick_a,
                                     &s38::fn::team_draw_second_pick_b, &s38::fn::team_draw_second_pick_a,
                                     &s38::fn::team_draw_leader_b,      &s38::fn::team_draw_leader_a,
                                     &s38::fn::team_draw_runner_up_b,   &s38::fn::team_draw_runner_up_a};
    for (const us::routine_id* step : steps) {
        run(*step, sprite);
    }
    EXPECT_EQ(log.take(), std::vector<std::string>({"b(" + s + ",82)", "clip(0,31,46,290)", "a(" + s + ",82)",
                                                    "b(" + s + ",83)", "a(" + s + ",83)", "b(" + s + ",80)",
                                                    "a(" + s + ",80)", "b(" + s + ",81)", "a(" + s + ",81)"}));
}

} // namespace

#pragma once
// A whole competition played from stage 0 with every competition routine live and the other
// areas' routines live where they have landed, on synthetic game data (circle-method fixture rows,
// pots, the round tables of the settled rounds). Between two calls of the progress routine the
// test plays the screens' part: the user's scores in the team records and the header bytes the
// screens write. Only the computer teams' line-up choice and pre-match tactics (which need a real
// squad and formation database), the console clock, the sound request, the debug message and the
// continuation table are replaced.
#include <algorithm>
#include <cstdint>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

#include "competition_test.hpp"
#include "round_game_data.hpp"
#include "us_common/match.hpp"

namespace us_test::season {

namespace fn = us_test::fn;
namespace ram = us_test::ram;
using us_test::FrontEndSections;
using us_test::Spy;

constexpr uint32_t pairs = us::ram::round_pairs;
constexpr uint32_t teams = 16;
constexpr uint8_t user_team_id = 50;
constexpr uint32_t task = 0x80320000;
constexpr uint32_t task_object = 0x80320100;
constexpr recomp::fn_addr debug_message{0x80250000};

inline recomp_func_t* translated(recomp::fn_addr routine) {
    for (const us::routine_table& table : us::routine_tables()) {
        for (const us::routine_entry& e : table.routines) {
            if (e.vram == routine.vram) {
                return e.func;
            }
        }
    }
    return nullptr;
}

class Season : public FrontEndSections {
protected:
    Season() {
        // Game data for every team id the pots hold.
        us_test::round_data::write(rdram, 100);
        put_u32(us::frontend::ram::current_task.addr, task);
        put_u32(task + 0x14, task_object);
        put_u32(ram::current_task_word.addr, task_object);
        put_u32(ram::debug_message_routine.addr, debug_message.vram);
        // The team records name their figures, which the set-up resets.
        put_u32(us::ram::team_records.address_of(0) + 0x18, 0x80330000);
        put_u32(us::ram::team_records.address_of(1) + 0x18, 0x80338000);
    }

    // The 16-team league's circle method: team 15 stays, the others turn one place a round; the
    // first pair alternates home and away.
    void write_league_fixtures() {
        for (uint32_t f = 0; f < teams - 1; f++) {
            const uint32_t row = ram::fixtures_league_16 + teams * f;
            for (uint32_t k = 0; k < teams / 2; k++) {
                uint8_t a = static_cast<uint8_t>(k == 0 ? teams - 1 : (f + k) % (teams - 1));
                uint8_t b = static_cast<uint8_t>((f + teams - 1 - k) % (teams - 1));
                if (k == 0 && f % 2 == 1) {
                    std::swap(a, b);
                }
                put_u8(row + 2 * k, a);
                put_u8(row + 2 * k + 1, b);
            }
        }
    }

    // The pots hold team ids 0-99 between them; the user's team is among them.
    void write_pots() {
        uint16_t id = 0;
        for (const auto& pot : us::frontend::ram::league_pots) {
            for (uint32_t k = 0; k < pot.pot.entries; k++) {
                put_u16(pot.pot.addr + 2 * k, id++);
            }
        }
    }

    uint8_t stage() const { return u8(header(0x00)); }
    int8_t round() const { return static_cast<int8_t>(u8(header(0x01))); }

    // The user's match as the match leaves it: goals in both team records, no shoot-out.
    void play_users_match(uint16_t goals0, uint16_t goals1) {
        for (uint32_t s = 0; s < 2; s++) {
            put_u16(us::ram::team_records.address_of(s) + 0x0C, s == 0 ? goals0 : goals1);
            put_u16(us::ram::team_records.address_of(s) + 0x0E, 0);
        }
        put_u8(ram::match_period.addr, 1);
    }

    // Per recorded match: the home and away teams of its pair, its goals and its period.
    struct Played {
        uint8_t home, away;
        uint16_t home_goals, away_goals;
        uint8_t period;
    };
    std::vector<Played> played;
    std::vector<uint32_t> continued;

private:
    support::RoutineStub live_category_{fn::get_mode_category, translated(fn::get_mode_category)};
    Spy record_{fn::record_match_outcome, [this](uint8_t*, recomp_context* ctx) {
                    const uint32_t m = ctx->r5 & 0xFF;
                    const us::competition_header h(rdram, us::ram::competition_block, "test");
                    const bool sides_kept = h.side_team(0) == u8(pairs + 2 * m);
                    const uint16_t g0 = u16(us::ram::team_records.address_of(0) + 0x0C);
                    const uint16_t g1 = u16(us::ram::team_records.address_of(1) + 0x0C);
                    played.push_back({u8(pairs + 2 * m), u8(pairs + 2 * m + 1), sides_kept ? g0 : g1, sides_kept ? g1 : g0,
                                      u8(ram::match_period.addr)});
                }};
    support::RoutineStub continuation_{fn::call_task_table_entry,
                                       [this](uint8_t*, recomp_context* ctx) { continued.push_back(ctx->r4 & 0xFFFF); }};
    support::RoutineStub line_up_{fn::sort_cpu_squad};
    support::RoutineStub fix_line_up_{fn::fix_cpu_lineup};
    support::RoutineStub clock_{fn::osGetCount};
    support::RoutineStub sound_{fn::request_sound};
    support::RoutineStub debug_message_{debug_message};
};


// A match-mode-7 tournament: 48 teams drawn into twelve groups that play a double round robin,
// 32 of them seeded into eight groups of a second stage, 16 into the knockout rounds. The user's
// team wins every match it plays; the screens move the stage on after each phase's last round.
class Tournament : public Season {
protected:
    static constexpr uint32_t group_teams = 48, second_teams = 32, knockout_teams = 16;

    void write_tournament_data() {
        // Mode tables by category: teams per group, groups, teams in the category.
        const struct {
            int32_t category;
            uint8_t per_group, groups, count;
        } categories[] = {{2, 4, 12, group_teams}, {3, 4, 8, second_teams}, {4, 4, 4, knockout_teams}};
        for (const auto& c : categories) {
            put_u8(us::engine::ram::category_settings + c.category, c.per_group);
            put_u8(us::engine::ram::category_bytes_b + c.category, c.groups);
            put_u8(ram::category_team_counts.addr + c.category, c.count);
        }
        // Fixture rows: a double round robin in a group of four, a single one in the second
        // stage, and the bracket: round r's pairs of slots, their winners into the next row and
        // the final's winner into slot 62.
        const char* group_rows = "\x00\x01\x02\x03\x00\x02\x01\x03\x00\x03\x01\x02\x01\x00\x03\x02\x02\x00\x03\x01\x03\x00\x02\x01";
        put_bytes(ram::fixtures_groups, std::string_view(group_rows, 24));
        put_bytes(ram::fixtures_slot_groups, std::string_view(group_rows, 12));
        fill_rdram(ram::fixtures_knockout_8, 0xFF, 32 * 5);
        uint8_t slot = 0;
        for (uint32_t r = 0; r < 4; r++) {
            for (uint32_t k = 0; k < (8u >> r); k++) {
                put_u8(ram::fixtures_knockout_8 + 32 * r + 2 * k, slot++);
                put_u8(ram::fixtures_knockout_8 + 32 * r + 2 * k + 1, slot++);
            }
            put_u8(us::engine::ram::stage_pairings_cat4 + r, static_cast<uint8_t>(8u >> r));
        }
        put_u8(ram::fixtures_knockout_8 + 32 * 4, 62);
        // Seeds: the twelve group winners and runners-up and the first eight groups' thirds; then
        // each second-stage winner against the runner-up of the group before it.
        for (uint32_t i = 0; i < second_teams; i++) {
            put_u8(ram::seeds_from_groups_32.addr + i, static_cast<uint8_t>(i < 24 ? 4 * (i / 2) + i % 2 : 4 * (i - 24) + 2));
        }
        for (uint32_t g = 0; g < 8; g++) {
            put_u8(ram::final_stage_seeds_16.addr + 2 * g, static_cast<uint8_t>(2 * g));
            put_u8(ram::final_stage_seeds_16.addr + 2 * g + 1, static_cast<uint8_t>((2 * g + 3) % 16));
        }
        // Pots of team ids 0-51, the user's team in the first; nobody in the user lists.
        const us::frontend::ram::pot_table pots[] = {ram::group_pot_1, ram::group_pot_2, ram::group_pot_3, ram::group_pot_4,
                                                     ram::group_pot_5, ram::group_pot_6, ram::group_pot_7};
        uint16_t id = 0;
        for (const auto& pot : pots) {
            for (uint32_t k = 0; k < pot.entries; k++) {
                put_u16(pot.addr + 2 * k, id == 2 ? user_team_id : id);
                id++;
            }
        }
        const us::frontend::ram::pot_table users[] = {ram::group_pot_3_users, ram::group_pot_4_users, ram::group_pot_5_users,
                                                      ram::group_pot_6_users, ram::group_pot_7_users};
        for (const auto& list : users) {
            for (uint32_t k = 0; k < list.entries; k++) {
                put_u16(list.addr + 2 * k, 200);
            }
        }
        // The places of pot 2 and pot 3: every team record below 20 that pot 1 leaves.
        uint32_t place = 0;
        for (uint16_t t = 0; t < 20; t++) {
            if (t % 4 == 0) {
                continue;
            }
            const uint32_t list = place < 12 ? ram::group_pot_2_places.addr + 2 * place : ram::group_pot_3_places.addr + 2 * (place - 12);
            put_u16(list, t);
            place++;
        }
    }

    // The user's match won 3-0 from side 0, where the match set-up puts the user's team.
    void win_users_match() { play_users_match(3, 0); }

    // From stage 0 to the knockout set-up: the groups, the second stage and the screens' stage
    // moves after each phase's last round.
    uint8_t play_to_knockout() {
        match_mode(7);
        put_u8(ram::neutral_ground.addr, 1);
        write_tournament_data();
        put_u8(us::ram::team_records.address_of(0), user_team_id);

        run(fn::run_tournament_stage);
        EXPECT_EQ(stage(), 1);
        EXPECT_EQ(u8(header(0x0A)), 4);
        run(fn::run_tournament_stage);
        EXPECT_EQ(stage(), 2);
        EXPECT_EQ(u8(header(0x0A)), group_teams);
        const uint8_t user = u8(participant(0));
        EXPECT_EQ(team_id(user), user_team_id);

        // The group phase: six rounds, the last at stage 7; every match of a round recorded.
        for (uint32_t r = 0; r < 6; r++) {
            win_users_match();
            run(fn::run_tournament_stage);
        }
        EXPECT_EQ(stage(), 7);
        EXPECT_EQ(round(), 6);
        EXPECT_EQ(played.size(), 6u * 24u);
        put_u8(header(0x00), 8);

        run(fn::run_tournament_stage);
        EXPECT_EQ(stage(), 9);
        EXPECT_EQ(slot_teams(0, second_teams).size(), second_teams) << "32 different teams in the second stage";
        for (uint32_t r = 0; r < 3; r++) {
            win_users_match();
            run(fn::run_tournament_stage);
        }
        EXPECT_EQ(stage(), 11);
        EXPECT_EQ(played.size(), 6u * 24u + 3u * 16u);
        put_u8(header(0x00), 12);

        return user;
    }

    std::set<uint8_t> slot_teams(uint32_t first, uint32_t n) const {
        std::set<uint8_t> out;
        for (uint32_t s = first; s < first + n; s++) {
            out.insert(u8(ram::bracket_slots.addr + s));
        }
        return out;
    }
};

} // namespace us_test::season

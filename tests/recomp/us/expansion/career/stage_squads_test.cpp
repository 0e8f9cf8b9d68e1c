// The squads of a stage match against a model of the squad rules written here: over random role
// settings, flags, formations, stages, condition values and level offsets, which template lands
// in which place of side 0, the designated player, the level bytes, numbers and the emptied
// players 16..21; side 1 copied from side 0, from the stage kind's template team, or from the
// database with the kind's special player. Templates carry their own address in their first
// word; the name and look routines are replaced by markers of their arguments.
#include <gtest/gtest.h>

#include <array>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "call_events.hpp"
#include "expansion/career_test.hpp"
#include "support/routine_stub.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/expansion.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/teams.hpp"

namespace {

using us_test::CareerTest;
namespace xfn = us_test::xfn;
namespace xram = us_test::xram;

constexpr uint32_t base = us::created_player_record_addr;
constexpr uint32_t stage_at = base + 0x448, kind_at = base + 0x446, choices = base + 0xE4, settings = base + 0x174;
constexpr uint32_t used_flags = base + 0x5E, rule_at = base + 0x416, condition_at = base + 0x1CC;
constexpr uint32_t offset_at = base + 0x40E, season = base + 0x1BC, month = base + 0x1BE;
constexpr uint32_t teams[2] = {us::ram::team_records.addr, 0x801A92B4};
constexpr uint32_t user_place = us::engine::ram::slot_list_front_value.addr,
                   found_counts = us::frontend::shared::ram::special_member_counts_found,
                   counts = us::frontend::shared::ram::special_member_counts;
constexpr uint32_t database = ::us::ram::player_database.addr;
// The stub of build_career_player_data writes this word, so the place that holds it is the user's.
constexpr uint32_t career_marker = 0xCA4EE400;
// Four bytes of the 0xEE fill from reset_sides: a player whose first word still reads so got no
// template.
constexpr uint32_t untouched = 0xEEEEEEEE;

// The 22 players of a side start 0x28 into its team record and lie 76 bytes apart, so player(1, 7)
// is 0x801A92B4 + 0x28 + 532 = 0x801A94F0.
constexpr uint32_t player(uint32_t side, uint32_t n) { return teams[side] + 0x28 + 76 * n; }

// Three formations (ids 1..3): position group and role of places 0..10.
constexpr std::array<std::array<uint8_t, 11>, 3> formation_groups{{
    {0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3},
    {0, 1, 1, 1, 2, 2, 2, 2, 2, 3, 3},
    {0, 1, 1, 1, 1, 2, 2, 2, 3, 3, 3},
}};
// A role may occur twice or not at all, which exercises the search. Formation 1 has role 6 at
// places 5 and 8 but no role 10, so a request for 10 falls back to group 3 and gets place 9.
constexpr std::array<std::array<uint8_t, 11>, 3> formation_roles{{
    {0, 2, 1, 4, 3, 6, 5, 7, 6, 9, 8},
    {0, 1, 3, 2, 5, 5, 7, 6, 7, 10, 8},
    {0, 4, 2, 3, 1, 7, 6, 5, 8, 10, 9},
}};
// Groups of the substitutes 11..15 (9: no group).
constexpr uint8_t substitute_groups[5] = {0, 1, 2, 3, 9};
// The stage level by stage 0..16.
constexpr uint8_t stage_levels[17] = {8, 8, 8, 6, 9, 6, 6, 6, 6, 6, 9, 6, 6, 6, 6, 9, 9};
// The front end's position group of a role.
constexpr uint8_t role_groups[11] = {0, 1, 1, 1, 1, 2, 2, 2, 3, 3, 3};
// Stage-16 role tables: entries per group and where each group's list starts.
constexpr uint32_t role_table_entries[4] = {2, 5, 6, 5};
// Entries are 4 bytes, a kind and an index halfword, and the lists lie end to end: two entries of
// group 0 take 8 bytes, so group 1 starts at 0x804F5DA8. The entry counts above must agree with
// these addresses.
constexpr uint32_t role_tables[4] = {0x804F5DA0, 0x804F5DA8, 0x804F5DBC, 0x804F5DD4};

uint32_t team_template(int32_t kind) {
    static constexpr uint32_t bases[] = {0x804F329C, 0x804F361C, 0x804F399C, 0x804F3D1C,
                                         0x804F441C, 0x804F479C, 0x804F4B1C, 0x804F4E9C};
    // A template team is 16 players of 56 bytes, 0x380 in all. Every kind outside 9 to 16 shares
    // one team, which lies between those of kinds 12 and 13.
    return kind >= 9 && kind <= 16 ? bases[kind - 9] : 0x804F409C;
}

// The template of role slot r with choice c, 0 when the slot leaves the player as it was.
uint32_t role_template(uint32_t r, uint32_t c) {
    // For slots 2 to 8 the choice picks the template, and a choice without one gives 0. Slots 9 to
    // 16 ignore the choice and point at one player of the kind's team: slot 9 is player 10 of kind
    // 9, 0x804F329C + 560.
    switch (r) {
    case 2: return c == 5 ? 0x804F2ABC : c == 6 ? 0x804F2AF4 : c == 7 ? 0x804F2B2C : 0;
    case 3: return c == 1 ? 0x804F2BD4 : c == 2 ? 0x804F2B64 : c == 3 ? 0x804F2C0C : c == 4 ? 0x804F2B9C : 0;
    case 5: return c == 5 ? 0x804F2C44 : c == 6 ? 0x804F2CB4 : c == 7 ? 0x804F2C7C : 0;
    case 6: return c == 8 ? 0x804F2CEC : c == 9 ? 0x804F2D24 : c == 10 ? 0x804F2D5C : 0;
    case 7: return c == 5 ? 0x804F2D94 : c == 6 ? 0x804F2DCC : c == 7 ? 0x804F2E04 : 0;
    case 8:
        return c >= 1 && c <= 10 ? xram::player_templates + 56 * (c - 1) : 0;
    case 9: return 0x804F34CC;
    case 10: return 0x804F361C;
    case 11: return 0x804F3A0C;
    case 12: return 0x804F3EA4;
    case 13: return 0x804F45A4;
    case 14: return 0x804F49CC;
    case 15: return 0x804F4B8C;
    case 16: return 0x804F4E9C;
    default: return 0;
    }
}

// What a place should hold: the first word, the name marker {how, a, b} (1: by kind and index,
// 2: by choice k) and the look marker (1: by kind and index, 2: the default).
struct place {
    // The defaults equal the 0xEE fill, so a place the model never sets is expected to be left as
    // reset_sides made it.
    uint32_t word = untouched;
    std::array<uint8_t, 3> name{0xEE, 0xEE, 0xEE}, look{0xEE, 0xEE, 0xEE};
};

// Values are held as the halfwords the game reads, high bytes included, because some rules use the
// low byte and others the whole halfword.
struct career_setup {
    int16_t stage = 3, kind = 0;
    uint32_t formation = 1;
    std::array<uint16_t, 17> setting{};
    std::array<uint16_t, 3> used{};
    uint16_t rule = 0, condition = 0, offset = 0;
};

// Side 0 as the squad rules build it.
struct side0_model {
    std::array<place, 16> places;
    std::array<bool, 16> taken{};
    uint32_t user = 0;
    int designated = -1; // -1: left as it was

    // The constructor replays the rules in order. Each fill claims a place and changes what later
    // ones find, so the order of the calls is part of the result.
    explicit side0_model(const career_setup& s) {
        const auto& groups = formation_groups[s.formation - 1];
        const auto& roles = formation_roles[s.formation - 1];
        // A free place with the exact role wins, then the first free one of the role's group, else
        // 0. The 0 may be taken already, so the caller has to check it. Roles from 11 up count as
        // group 0.
        auto find = [&](uint8_t role) -> uint32_t {
            for (uint32_t n = 0; n < 11; n++) {
                if (roles[n] == role && !taken[n]) return n;
            }
            const uint8_t g = role < 11 ? role_groups[role] : 0;
            for (uint32_t n = 0; n < 11; n++) {
                if (groups[n] == g && !taken[n]) return n;
            }
            return 0;
        };
        auto fill = [&](uint32_t r) {
            uint32_t n = find(static_cast<uint8_t>(s.setting[r]));
            // With the user's setting exactly 0, slot 10 goes to the first substitute's place
            // instead of searching the eleven. The whole halfword is compared, so 0x0300 doesn't
            // count as 0.
            if (r == 10 && s.setting[0] == 0) n = 11;
            // A taken place is never overwritten: the player moves to the lowest free place, which
            // may be on the bench.
            if (taken[n]) {
                for (uint32_t f = 0; f < 16; f++) {
                    if (!taken[f]) {
                        n = f;
                        break;
                    }
                }
            }
            taken[n] = true;
            if (r == 0) {
                places[n].word = career_marker;
            } else if (const uint32_t t = role_template(r, s.setting[r] & 0xFF); t != 0) {
                // Without a template the first word stays as it was, yet the name and look below
                // are still set and the place still counts as taken.
                places[n].word = t;
            }
            places[n].name = {2, static_cast<uint8_t>(r), 0};
            places[n].look = {2, 0, 0};
            return n;
        };
        auto group_of = [&](uint32_t n) { return n > 10 ? substitute_groups[n - 11] : groups[n]; };
        // The user is placed first, so no other role player can claim his position.
        user = fill(0);
        if (s.stage == 16) {
            for (const uint32_t r : {9u, 10u, 11u, 12u}) fill(r);
            uint32_t next[4] = {};
            for (uint32_t n = 0; n < 16; n++) {
                if (taken[n]) continue;
                const uint32_t g = group_of(n);
                uint8_t kind = 0, index = 0;
                if (g < 4) {
                    // Each free place takes the next entry of its group's list, by the same
                    // formula the fixture writes into the tables. The third entry of group 1 (i =
                    // 2) gives kind 9 + 5 % 8 = 14 and index 7. Every second entry of group 2 has
                    // kind 3, to reach the shared team.
                    const uint32_t i = next[g]++;
                    kind = static_cast<uint8_t>(g == 2 && i % 2 ? 3 : 9 + (g * 3 + i) % 8);
                    index = static_cast<uint8_t>((5 * g + i) % 16);
                }
                // A place of no group keeps kind 0 and index 0, the first player of the shared
                // team, and uses up no list entry.
                places[n].word = team_template(kind) + 56 * index;
                places[n].name = {1, kind, index};
                places[n].look = {1, kind, index};
            }
            // At stage 16 the user is always the designated player and the rule isn't read.
            designated = static_cast<int>(user);
            return;
        }
        // Slot 8 is left out when it asks for the user's own setting. Whole halfwords are
        // compared, so 0x0306 and 0x0006 count as different although both ask for role 6.
        if (s.setting[0] != s.setting[8]) fill(8);
        const uint32_t r2 = fill(2), r3 = fill(3);
        // Only a flag of exactly 1 brings the player in; 2 does not. Without slot 5 its place
        // reads 0, so rule 0 then designates place 0.
        const uint32_t r5 = s.used[0] == 1 ? fill(5) : 0;
        if (s.used[1] == 1) fill(6);
        if (s.used[2] == 1) fill(7);
        // The generic templates are numbered through the groups: group 0 starts at 0, group 1 at
        // 2, group 2 at 8 and group 3 at 14. A place of no group takes template 0 without moving a
        // counter.
        uint32_t next[4] = {0, 2, 8, 14};
        for (uint32_t n = 0; n < 16; n++) {
            if (taken[n]) continue;
            const uint32_t g = group_of(n);
            const uint32_t k = g < 4 ? next[g]++ : 0;
            places[n].word = xram::generic_player_templates + 56 * k;
            places[n].name = {1, 0, static_cast<uint8_t>(k)};
            places[n].look = {1, 0, static_cast<uint8_t>(k)};
        }
        const uint32_t by_rule[4] = {r5, user, r2, r3};
        // Rules from 4 up write nothing, so the designated byte keeps its earlier value.
        if (s.rule < 4) designated = static_cast<int>(by_rule[s.rule]);
    }
};

class StageSquads : public CareerTest {
protected:
    StageSquads() {
        load_career();
        // Every 56-byte template from the role players to the last template team names itself.
        for (uint32_t at = xram::player_templates; at + 56 <= xram::default_look; at += 56) {
            put_u32(at, at);
        }
        for (uint32_t f = 1; f <= 3; f++) {
            for (uint32_t n = 0; n < 11; n++) {
                // A formation takes 66 bytes, eleven slots of 6 with the group first and the role
                // second. Ids start at 1, so the row for id 0 isn't set.
                put_u8(xram::formation_slots + 66 * f + 6 * n, formation_groups[f - 1][n]);
                put_u8(xram::formation_slots + 66 * f + 6 * n + 1, formation_roles[f - 1][n]);
            }
        }
        for (uint32_t n = 11; n < 16; n++) {
            // This table is indexed by the place itself, not by the substitute's number, so its
            // first entry used is 11.
            put_u8(xram::substitute_groups + n, substitute_groups[n - 11]);
        }
        for (uint32_t s = 0; s < 17; s++) {
            put_u32(xram::stage_levels + 4 * s, stage_levels[s]);
        }
        for (uint32_t j = 0; j < 80; j++) {
            // Five condition rows of 16 levels, each value telling its own position: row 2, column
            // 3 holds 100 + 35 = 135.
            put_u8(xram::squad_levels + j, static_cast<uint8_t>(100 + j));
        }
        for (uint32_t g = 0; g < 4; g++) {
            for (uint32_t i = 0; i < role_table_entries[g]; i++) {
                // The high bytes 1 and 2 are noise: using the whole halfword would give a kind
                // outside 9 to 16 or an index far past the team.
                put_u16(role_tables[g] + 4 * i, static_cast<uint16_t>(0x0100 | (g == 2 && i % 2 ? 3 : 9 + (g * 3 + i) % 8)));
                put_u16(role_tables[g] + 4 * i + 2, static_cast<uint16_t>(0x0200 | (5 * g + i) % 16));
            }
        }
        stubs_.emplace_back(std::make_unique<support::RoutineStub>(
            xfn::build_career_player_data, [](uint8_t* rdram, recomp_context* ctx) {
                recomp::store_u32(rdram, static_cast<uint32_t>(ctx->r4), career_marker);
            }));
        // The name routines are handed the name field itself, hence offset 0. The look routines
        // get the player, whose look bytes start at 0x11.
        marker(xfn::set_player_name, 0, 1, 3);
        marker(xfn::set_player_name_by_choice, 0, 2, 2);
        marker(xfn::set_player_appearance, 0x11, 1, 3);
        marker(xfn::set_default_appearance, 0x11, 2, 1);
        events.add(xfn::boost_side0_attributes, "boost0", 1);
        events.add(xfn::boost_side1_attributes, "boost1");
        events.add(us::engine::fn::clear_lineup_player, "clear", 2);
        events.add(xfn::add_to_player_attributes, "add", 2);
        // The stub stands for the lookup of the database team: it notes the choice it was given
        // and returns team 40, where the stage 16 test puts its players.
        team_id = std::make_unique<support::RoutineStub>(
            xfn::func_80417F28_ovl_519050, [this](uint8_t*, recomp_context* ctx) {
                team_choices.push_back(static_cast<uint32_t>(ctx->r4));
                ctx->r2 = 40;
            });
    }

    // The routine at `routine` (taking `args` arguments, the first its record: a name field or
    // a player) writes {how, second argument, third argument} at `offset` of the record, 0 for
    // an argument it does not take.
    void marker(recomp::fn_addr routine, uint32_t offset, uint8_t how, unsigned args) {
        stubs_.emplace_back(std::make_unique<support::RoutineStub>(
            routine, [offset, how, args](uint8_t* rdram, recomp_context* ctx) {
                const uint32_t at = static_cast<uint32_t>(ctx->r4) + offset;
                recomp::store_u8(rdram, at, how);
                // An argument the routine doesn't take is written as 0, since its register may
                // hold anything left by earlier code.
                recomp::store_u8(rdram, at + 1, args >= 2 ? static_cast<uint8_t>(ctx->r5) : uint8_t{0});
                recomp::store_u8(rdram, at + 2, args >= 3 ? static_cast<uint8_t>(ctx->r6) : uint8_t{0});
            }));
    }

    void write(const career_setup& s) {
        put_u16(stage_at, static_cast<uint16_t>(s.stage));
        put_u16(kind_at, static_cast<uint16_t>(s.kind));
        put_u8(teams[0] + 1, static_cast<uint8_t>(s.formation));
        for (uint32_t r = 0; r < 17; r++) {
            put_u16(settings + 2 * r, s.setting[r]);
        }
        for (uint32_t i = 0; i < 3; i++) {
            put_u16(used_flags + 2 * i, s.used[i]);
        }
        put_u16(rule_at, s.rule);
        put_u16(condition_at, s.condition);
        put_u16(offset_at, s.offset);
    }
    void reset_sides() {
        for (uint32_t side = 0; side < 2; side++) {
            fill_rdram(player(side, 0), 0xEE, 76 * 22);
            // 0x77 is no valid place, so it shows whether the designated byte was written at all.
            put_u8(teams[side] + 0xE48, 0x77);
        }
        // The counters go back to 0 so that the six emptied players of one run read as exactly 6.
        fill_rdram(found_counts, 0, 2);
        fill_rdram(counts, 0, 2);
    }
    place at(uint32_t side, uint32_t n) {
        place p;
        p.word = u32(player(side, n));
        for (uint32_t i = 0; i < 3; i++) {
            p.name[i] = u8(player(side, n) + 0x18 + i);
            p.look[i] = u8(player(side, n) + 0x11 + i);
        }
        return p;
    }
    void expect_place(uint32_t side, uint32_t n, const place& want) {
        SCOPED_TRACE("side " + std::to_string(side) + " place " + std::to_string(n));
        const place got = at(side, n);
        EXPECT_EQ(got.word, want.word);
        EXPECT_EQ(got.name, want.name);
        EXPECT_EQ(got.look, want.look);
    }
    // Players 16..21 emptied and counted, after the events before them.
    void expect_spares(uint32_t side, std::vector<std::string> before) {
        for (uint32_t n = 16; n < 22; n++) {
            before.push_back("clear(" + std::to_string(side) + "," + std::to_string(n) + ")");
            EXPECT_EQ(u8(player(side, n) + 0x34), 106) << n;
        }
        EXPECT_EQ(events.take(), before);
        EXPECT_EQ(u8(found_counts + side), 6);
        EXPECT_EQ(u8(counts + side), 6);
    }

    us_test::Events events;
    std::vector<std::unique_ptr<support::RoutineStub>> stubs_;
    std::unique_ptr<support::RoutineStub> team_id;
    std::vector<uint32_t> team_choices;
};

TEST_F(StageSquads, Side0FollowsTheSquadRulesOverRandomCareers) {
    std::mt19937 rng(1234);
    auto pick = [&rng](uint32_t below) { return static_cast<uint32_t>(rng() % below); };
    for (int round = 0; round < 300; round++) {
        career_setup s;
        // One round in five is stage 16, which has its own rules. A quarter of the others are 17
        // or 18, past the end of the level table.
        s.stage = static_cast<int16_t>(round % 5 == 0 ? 16 : pick(4) == 0 ? 17 + pick(2) : pick(16));
        s.formation = 1 + pick(3);
        for (uint16_t& v : s.setting) {
            // Values up to 12 go past the highest role, 10, and a quarter of them get a high byte
            // that a low-byte read must drop.
            v = static_cast<uint16_t>((pick(4) == 0 ? 0x0300 : 0) | pick(13));
        }
        // Equal settings for slots 0 and 8 would be rare by chance, so a third of the rounds force
        // the case where slot 8 is skipped.
        if (pick(3) == 0) s.setting[8] = s.setting[0];
        for (uint16_t& u : s.used) u = static_cast<uint16_t>(pick(3));
        s.rule = static_cast<uint16_t>(pick(6));
        // The limit is row 4. 5, 6 and 0xFFFF all test it, the last as a large unsigned value and
        // not as -1.
        s.condition = static_cast<uint16_t>(pick(8) == 0 ? 0xFFFF : pick(7));
        s.offset = static_cast<uint16_t>(pick(16));
        SCOPED_TRACE("round " + std::to_string(round) + " stage " + std::to_string(s.stage));
        write(s);
        reset_sides();
        run(xfn::build_side0_squad);

        const side0_model m(s);
        for (uint32_t n = 0; n < 16; n++) {
            expect_place(0, n, m.places[n]);
            const uint32_t row = s.condition > 4 ? 4 : s.condition;
            // The offset rotates the columns within the row. With condition 2 and offset 10, place
            // 9 reads column 19 - 16 = 3 and gets level 135.
            const uint32_t l = n + s.offset >= 16 ? n + s.offset - 16 : n + s.offset;
            const uint8_t stage_level = s.stage >= 0 && s.stage <= 16 ? stage_levels[s.stage] : 6;
            // The user's level byte is the condition row itself, not a value from the table.
            EXPECT_EQ(u8(player(0, n) + 0x38), n == m.user ? row : 100 + 16 * row + l) << n;
            EXPECT_EQ(u8(player(0, n) + 0x39), n <= 10 ? stage_level : 12) << n;
            EXPECT_EQ(bytes(player(0, n) + 0x3A, 4), std::vector<uint8_t>(4, 0)) << n;
            EXPECT_EQ(u16(player(0, n) + 0x0A), n + 1) << n;
        }
        EXPECT_EQ(u8(user_place), m.user);
        EXPECT_EQ(u8(teams[0] + 0xE48), m.designated < 0 ? 0x77 : m.designated);
        expect_spares(0, {"boost0(" + std::to_string(m.user) + ")"});
        EXPECT_EQ(u32(player(1, 0)), untouched);
        // The run stops at the first failing round, since its number and stage are enough to find
        // the case and later rounds would bury it.
        if (HasFailure()) {
            break;
        }
    }
}

TEST_F(StageSquads, TakenPlacesKeepTheirPlayers) {
    // The user is the goalkeeper and role slot 2 asks for a second one: place 0 stays the
    // user's and the other keeper takes the first free place.
    career_setup s;
    s.setting[0] = 0;
    write(s);
    reset_sides();
    run(xfn::build_side0_squad);
    EXPECT_EQ(u32(player(0, 0)), career_marker);
    EXPECT_EQ(u8(user_place), 0);
    // Role slot 2 (role 0, choice 0: no template) and role slot 3 (role 0, choice 0) take 1 and 2.
    EXPECT_EQ(u8(player(0, 1) + 0x19), 2);
    EXPECT_EQ(u8(player(0, 2) + 0x19), 3);
    events.take();

    // At stage 16 with role slot 0's setting 0, role slot 10's player sits on the bench at 11.
    s.stage = 16;
    s.setting.fill(0);
    write(s);
    reset_sides();
    run(xfn::build_side0_squad);
    EXPECT_EQ(u32(player(0, 11)), 0x804F361Cu);
    // +0x19 is the second byte of the name marker, which holds the role slot given to the
    // by-choice name routine.
    EXPECT_EQ(u8(player(0, 11) + 0x19), 10);
    EXPECT_EQ(u8(teams[0] + 0xE48), 0);
}

TEST_F(StageSquads, Side1IsACopyOfSide0InTheFirstStages) {
    for (uint32_t i = 0; i < 4; i++) {
        put_bytes(xram::fixed_names + 12 * i, std::string("FIX") + char('A' + i) + "\xFF\x11");
    }
    for (const int16_t stage : {0, 1, 2}) {
        SCOPED_TRACE(stage);
        put_u16(stage_at, static_cast<uint16_t>(stage));
        reset_sides();
        for (uint32_t n = 0; n < 16; n++) {
            // Each player of side 0 is filled with its own number, so a copy from the wrong place
            // shows. This has to follow reset_sides, which overwrites both sides.
            fill_rdram(player(0, n), static_cast<uint8_t>(n + 1), 76);
        }
        run(xfn::build_side1_squad);
        const std::string name = std::string("FIX") + char(stage == 0 ? 'B' : stage == 1 ? 'C' : 'D');
        for (uint32_t n = 0; n < 16; n++) {
            SCOPED_TRACE(n);
            std::vector<uint8_t> want(56, static_cast<uint8_t>(n + 1));
            std::copy(name.begin(), name.end(), want.begin() + 0x18);
            // The four letters leave half of the name field over, and it must be zeroed rather
            // than keep the copied bytes.
            std::fill(want.begin() + 0x18 + 4, want.begin() + 0x20, 0);
            EXPECT_EQ(bytes(player(1, n), 56), want);
            // The bytes from 0x38 on aren't copied: they hold the fixed level 4, the stage's level
            // or 12 for the bench, and four zeros.
            EXPECT_EQ(bytes(player(1, n) + 0x38, 6), std::vector<uint8_t>({4, n <= 10 ? stage_levels[stage] : uint8_t{12},
                                                                          0, 0, 0, 0}));
        }
        // No event comes before the clears, so a copied side gets no attribute boost.
        expect_spares(1, {});
    }
}

TEST_F(StageSquads, Side1TakesTheTemplateTeamOfTheStageKind) {
    struct row {
        int16_t stage, kind;
        uint32_t team;
    };
    for (const row& c : {row{5, 12, 0x804F3D1C}, row{3, 9, 0x804F329C}, row{17, 16, 0x804F4E9C}, row{7, 3, 0x804F409C},
                         row{-1, 0, 0x804F409C}}) {
        SCOPED_TRACE(std::to_string(c.stage) + "/" + std::to_string(c.kind));
        put_u16(stage_at, static_cast<uint16_t>(c.stage));
        // The high byte must be dropped: 0x010C read whole is 268, which would pick the shared
        // team instead of kind 12's.
        put_u16(kind_at, static_cast<uint16_t>(0x0100 | c.kind));
        reset_sides();
        run(xfn::build_side1_squad);
        const uint8_t k = static_cast<uint8_t>(c.kind);
        for (uint32_t n = 0; n < 16; n++) {
            place want;
            want.word = c.team + 56 * n;
            want.name = {1, k, static_cast<uint8_t>(n)};
            want.look = {1, k, static_cast<uint8_t>(n)};
            expect_place(1, n, want);
            const uint8_t stage_level = c.stage >= 0 && c.stage <= 16 ? stage_levels[c.stage] : 6;
            EXPECT_EQ(u8(player(1, n) + 0x38), 4);
            EXPECT_EQ(u8(player(1, n) + 0x39), n <= 10 ? stage_level : 12);
        }
        // The boost covers the whole side here and must come before the spare players are emptied.
        expect_spares(1, {"boost1"});
        EXPECT_EQ(u32(player(0, 0)), untouched);
    }
}

TEST_F(StageSquads, Side1AtStage16IsTheDatabaseTeamWithTheKindsSpecialPlayer) {
    put_u16(stage_at, 16);
    put_u16(kind_at, 11);
    put_u16(choices + 2 * 11, 0x0105);
    put_u16(season, 1);
    put_u16(month, 2);
    put_u8(teams[1] + 1, 2);
    // Role slot 11 asks for role 6: place 7 of formation 2.
    put_u16(settings + 2 * 11, 0x0006);
    reset_sides();
    for (uint32_t n = 0; n < 22; n++) {
        // The database holds 22 players of 56 bytes per team, so team 40 starts at player 880.
        // Each first word carries the player's number, which shows that the order is kept.
        put_u32(database + 56 * (22 * 40 + n), 0xDB000000 + n);
    }
    run(xfn::build_side1_squad);
    EXPECT_EQ(team_choices, std::vector<uint32_t>({5}));
    for (uint32_t n = 0; n < 16; n++) {
        SCOPED_TRACE(n);
        if (n == 7) {
            place want;
            want.word = 0x804F3A0C;
            want.name = {2, 11, 0};
            want.look = {2, 0, 0};
            expect_place(1, n, want);
        } else {
            EXPECT_EQ(u32(player(1, n)), 0xDB000000 + n);
        }
        EXPECT_EQ(u8(player(1, n) + 0x38), 4);
        EXPECT_EQ(u8(player(1, n) + 0x39), n <= 10 ? 9 : 12);
    }
    // The special player alone gets the side-1 bonus: 18 in season 1, month 2.
    char add[48];
    // Month 2 of season 1 is 23 months after month 3 of the first season, and 0.8 * 23 = 18.4 is
    // cut to 18. The text has to match the log's own format, the address in hexadecimal and the
    // bonus in decimal.
    std::snprintf(add, sizeof add, "add(0x%08X,18)", player(1, 7));
    expect_spares(1, {add});
}

} // namespace

// Formation repair: line profiles against a model, the rules that pick the role and line of a
// swap, the fit player chosen for a role, and when a repair is looked for at all.
#include <gtest/gtest.h>

#include <random>

#include "support/call_log.hpp"
#include "support/routine_stub.hpp"
#include "tactics_test.hpp"
#include "us_common/addresses/kernel.hpp"

namespace {

using us_test::TacticsTest;
namespace fn = us_test::fn;
namespace ram = us_test::ram;

using profile = std::array<int8_t, 16>;

// The profile as the data model describes it, over the slots that count.
profile profile_model(const std::array<std::pair<uint8_t, uint8_t>, 11>& layout, uint32_t counted_slots) {
    profile p{};
    // Starting at 1 leaves the goalkeeper out whatever bit 0 of the mask says; a mask of 0x7FE
    // counts slots 1-10.
    for (uint32_t slot = 1; slot < 11; slot++) {
        if ((counted_slots >> slot & 1) == 0) {
            continue;
        }
        const auto [role_byte, role] = layout[slot];
        const bool flag = (role_byte & 0x80) != 0;
        switch (role_byte & 0x3F) {
        case 3:
            p[0]++;
            if (role == 10) p[1]++;
            if (role == 9) p[2]++;
            if (role == 8) p[3]++;
            // A player whose role belongs to another line still raises the line's count but adds
            // no role counter and no weight. Role 6 under 0x82, for example, raises offsets 4, 5
            // and 8 by one and the sum by 7; role 9 under 0x82 raises only offsets 4 and 5.
            if (role >= 8 && role <= 10) p[15] = static_cast<int8_t>(p[15] + 10);
            break;
        case 2:
            p[4]++;
            if (flag) p[5]++;
            if (role == 7) p[6]++;
            if (role == 5) p[7]++;
            if (role == 6) p[8]++;
            if (role >= 5 && role <= 7) p[15] = static_cast<int8_t>(p[15] + (flag ? 7 : 5));
            break;
        case 1:
            p[9]++;
            if (flag) p[10]++;
            if (role >= 1 && role <= 4) {
                // Roles 1-4 land on offsets 11-14. The range test above matters here: role 0 would
                // hit the flagged count at 10 and role 5 the sum at 15.
                p[10 + role]++;
                p[15] = static_cast<int8_t>(p[15] + (flag ? 4 : 2));
            }
            break;
        default: break;
        }
    }
    return p;
}

// Profiles cross between the test and emulated memory as sixteen signed bytes, in the order
// profile_model fills them.
class FormationRepair : public TacticsTest {
protected:
    profile read_profile(uint32_t a) {
        profile p{};
        for (uint32_t i = 0; i < 16; i++) {
            p[i] = static_cast<int8_t>(u8(a + i));
        }
        return p;
    }
    void write_profile(uint32_t a, const profile& p) {
        for (uint32_t i = 0; i < 16; i++) {
            put_u8(a + i, static_cast<uint8_t>(p[i]));
        }
    }
    // Slots 1-10 of formation 0: defence roles 1-4, midfield 5-7, attack 8-10.
    void put_natural_layout(uint32_t side) {
        // Formation index 0 makes layout 0 the one in force, which is the layout the loop below
        // fills.
        put_u8(team(side) + 0x01, 0);
        // The role number equals the slot number, so an expected slot in a test can be read as the
        // role played there. Slot 0 is left as it was.
        for (uint8_t slot = 1; slot < 11; slot++) {
            const uint8_t line = slot <= 4 ? 1 : slot <= 7 ? 2 : 3;
            put_position(entry(layout_of(side, 0), slot), {0, 0, line, slot});
        }
    }
};

// Random layouts are profiled twice, once over all ten outfield slots and once over the fit ones,
// and both results are held against the same model with a different slot mask.
TEST_F(FormationRepair, ProfilesMatchTheModel) {
    std::mt19937 random(91);
    // The bytes mix the three real lines, with and without bit 7, with values that belong to no
    // line. Roles run from 0 to 11, so 0 and 11 fit no line and many others sit on the wrong one.
    const uint8_t line_bytes[] = {0x00, 0x01, 0x02, 0x03, 0x81, 0x82, 0x83, 0x41, 0x04};
    for (int round = 0; round < 40; round++) {
        std::array<std::pair<uint8_t, uint8_t>, 11> layout{};
        put_u8(team(1) + 0x01, 3);
        for (uint32_t slot = 0; slot < 11; slot++) {
            layout[slot] = {line_bytes[random() % std::size(line_bytes)], static_cast<uint8_t>(random() % 12)};
            put_position(entry(layout_of(1, 3), slot), {0, 0, layout[slot].first, layout[slot].second});
        }
        // One bit per slot, 1 meaning fit. The mask clears bit 0 and everything above bit 10.
        const uint32_t fit = random() & 0x7FE;
        // The nonzero fill exposes a counter that is skipped instead of being set to zero: 0xEE
        // reads back as -18, a value the model cannot produce.
        fill_rdram(ram::formation_profile, 0xEE, 32);
        run(fn::profile_formation_lines, layout_of(1, 3), ram::formation_profile);
        EXPECT_EQ(read_profile(ram::formation_profile), profile_model(layout, 0x7FE)) << round;
        // Fitness is answered from the bit of the asked slot, and a question about the other side
        // gets -1. The stub lives for one round, so the count of ten checked below belongs to that
        // round alone.
        support::RoutineStub eligible(fn::test_player_eligible_attrs, answer([&](const uint32_t* a) {
            return a[0] == 1 ? static_cast<int32_t>(fit >> a[1] & 1) : -1;
        }));
        // This routine is given the side and no layout, so it depends on the formation index 3
        // stored in the team record before the loop over the slots.
        run(fn::profile_fit_positions, int16_t{1}, ram::fit_profile);
        EXPECT_EQ(read_profile(ram::fit_profile), profile_model(layout, fit)) << round;
        EXPECT_EQ(eligible.call_count(), 10u) << "the goalkeeper is never counted";
    }
}

// The formation profiles of the two branches: fewer attackers than defenders, and as many.
constexpr profile defensive_formation = {2, 0, 1, 1, 4, 0, 1, 2, 1, 4, 0, 1, 1, 1, 1, 0};
// In the order of profile_model this is three attackers (one each of roles 10, 9 and 8), four
// midfielders (one 7, two 5, one 6) and three defenders of roles 1-3 with no role 4. Both
// constants add up to ten players and leave the weighted sum at 0.
constexpr profile balanced_formation = {3, 1, 1, 1, 4, 0, 1, 2, 1, 3, 0, 1, 1, 1, 0, 0};

// The profile is taken by value, so each case gets a changed copy and the shared formation stays
// as it is. Changing a role counter does not touch the line count: {{11, 0}} removes the one role
// 1 player while offset 9 still says four defenders.
profile with(profile p, std::initializer_list<std::pair<uint32_t, int8_t>> changes) {
    for (const auto& [offset, v] : changes) {
        p[offset] = v;
    }
    return p;
}

// Both profile routines and both player searches are stubbed, which leaves the decision itself
// under test: profiles go in, and the role, line and flag it settles on come out encoded in the
// result.
TEST_F(FormationRepair, RulesPickRoleLineAndFlag) {
    // Minimum kept by a line of n: (n + 1) / 2.
    for (uint32_t n = 0; n < 12; n++) {
        // Integer division rounds the half up: a line of 4 keeps 2, a line of 3 also keeps 2 and a
        // line of 2 keeps 1. The cases below sit just under these values, such as one defender
        // left of four.
        put_u8(ram::line_minimums + n, static_cast<uint8_t>((n + 1) / 2));
    }
    profile formation{}, fit{};
    // The output address is the second argument, register r5. The lambdas capture the two profiles
    // by reference, so assigning them in the loop changes what the next run sees.
    support::RoutineStub lines(fn::profile_formation_lines, [&](uint8_t*, recomp_context* c) {
        write_profile(static_cast<uint32_t>(c->r5), formation);
    });
    support::RoutineStub fits(fn::profile_fit_positions, [&](uint8_t*, recomp_context* c) {
        write_profile(static_cast<uint32_t>(c->r5), fit);
    });
    // The unfit player is named by role, the fit one by line and flag.
    support::RoutineStub unfit(fn::find_unfit_in_role, answer([](const uint32_t* a) { return 10 * int32_t(int8_t(a[1])); }));
    support::RoutineStub candidate(fn::find_best_line_player, answer([](const uint32_t* a) {
        return 100 * int32_t(int8_t(a[2])) + int32_t(a[3] & 0xFF);
    }));

    struct Case {
        const char* rule;
        profile formation, fit;
        int32_t role, line, flag; // role 0: no repair
    };
    const profile& d = defensive_formation;
    const profile& b = balanced_formation;
    const Case cases[] = {
        {"defence: role 1 short", d, with(d, {{11, 0}}), 1, 1, 1},
        {"defence: role 2 short", d, with(d, {{12, 0}}), 2, 1, 1},
        {"defence: role 3 short", d, with(d, {{13, 0}}), 3, 1, 1},
        {"defence below its minimum", d, with(d, {{9, 1}}), 4, 2, 1},
        {"midfield role 6 short", d, with(d, {{8, 0}}), 6, 2, 1},
        {"midfield role 7 short", d, with(d, {{6, 0}}), 7, 2, 1},
        {"midfield below its minimum", d, with(d, {{4, 1}}), 5, 3, 1},
        {"midfield below, role 6 short", d, with(d, {{4, 0}, {8, 0}}), 6, 3, 1},
        {"attack below its minimum", d, with(d, {{0, 0}, {4, 3}}), 5, 1, 1},
        {"attack below, role 7 short", d, with(d, {{0, 0}, {4, 3}, {6, 0}, {7, 0}}), 7, 1, 1},
        {"then the attack: role 9 short", d, with(d, {{2, 0}}), 9, 3, 1},
        {"then the attack below its minimum", d, with(d, {{0, 0}, {2, 0}}), 9, 2, 1},
        {"nothing short", d, d, 0, 0, 0},
        {"attack: role 9 short", b, with(b, {{2, 0}}), 9, 3, 0},
        {"attack: role 10 short", b, with(b, {{1, 0}}), 10, 3, 0},
        {"attack below its minimum", b, with(b, {{0, 1}}), 8, 2, 0},
        {"midfield role 7 short", b, with(b, {{6, 0}}), 7, 2, 0},
        {"midfield role 6 short", b, with(b, {{8, 0}}), 6, 2, 0},
        {"midfield below its minimum", b, with(b, {{4, 1}}), 5, 1, 0},
        {"defence below, midfield short", b, with(b, {{9, 1}, {4, 3}}), 5, 3, 0},
        {"then the defence: role 1 short", b, with(b, {{11, 0}}), 1, 1, 0},
        {"nothing short", b, b, 0, 0, 0},
    };
    for (const Case& c : cases) {
        formation = c.formation;
        fit = c.fit;
        const int32_t expected = c.role == 0 ? -1 : (10 * c.role) << 16 | (100 * c.line + c.flag);
        EXPECT_EQ(static_cast<int32_t>(run(fn::choose_formation_repair, int16_t{1})), expected) << c.rule;
        // Without a repair the last recorded calls belong to an earlier case, so the arguments are
        // checked only when a repair is expected.
        if (c.role != 0) {
            EXPECT_EQ(unfit.calls().back().arg(0), 1u);
            // The candidate's encoded answer holds line and flag but not the role, so the role it
            // was asked for needs its own check.
            EXPECT_EQ(candidate.calls().back().arg(1), static_cast<uint32_t>(c.role)) << c.rule;
        }
    }
    EXPECT_EQ(lines.calls().back().arg(0), layout_of(1, 0));
    EXPECT_EQ(lines.calls().back().arg(1), ram::formation_profile);
    EXPECT_EQ(fits.calls().back().arg(1), ram::fit_profile);

    // A pair with no unfit player still ends the choice; the caller sees its 0xFFFF half.
    formation = d;
    fit = with(d, {{11, 0}});
    unfit.does(answer([](const uint32_t*) { return -1; }));
    const size_t asked = candidate.call_count();
    EXPECT_EQ(run(fn::choose_formation_repair, int16_t{1}), 0xFFFF0000u | 101u);
    // The fit player is looked up even though the unfit one was not found.
    EXPECT_EQ(candidate.call_count(), asked + 1);
    unfit.does(answer([](const uint32_t*) { return 4; }));
    candidate.does(answer([](const uint32_t*) { return -1; }));
    // In the opposite situation -1 is cut to 0xFFFF in the low half, and the unfit slot 4 stays
    // intact above it.
    EXPECT_EQ(run(fn::choose_formation_repair, int16_t{1}), 0x0004FFFFu);
}

// The rating and fitness of each player are set by slot, so the expected slot shows which
// positions a role accepts and which of those rates best.
TEST_F(FormationRepair, FitPlayerChosenForTheAskedRole) {
    put_natural_layout(0);
    for (uint32_t s = 0; s < 22; s++) {
        // With the order set to identity, slot s is played by member s, which lets the stubs below
        // treat member numbers as slots.
        put_u8(order(0) + s, static_cast<uint8_t>(s));
    }
    std::array<int16_t, 11> ratings{};
    uint32_t unfit_slot = 0;
    support::RoutineStub eligible(fn::test_player_eligible_attrs, answer([&](const uint32_t* a) { return a[1] == unfit_slot ? 0 : 1; }));
    // The routine passes a member's address, not a number; members are 76 bytes apart, so the
    // distance from member 0 gives the index into the ratings.
    support::RoutineStub rating(fn::get_position_rating, answer([&](const uint32_t* a) {
        return int32_t(ratings[(a[0] - member(0, 0)) / 76]);
    }));
    // Each slot rates ten more than the one before, so the winner is the highest slot the rules
    // accept.
    const std::array<int16_t, 11> rising = {0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100};
    struct Case {
        int8_t role, line;
        uint8_t flag;
        std::array<int16_t, 11> ratings;
        uint32_t unfit;
        int32_t slot;
    };
    // On a role's own line only some other roles are accepted, and the flag can change which. Role
    // 6 takes slot 7 with flag 1 but slot 5 with flag 0, although slot 7 rates higher. Role 3
    // accepts slot 4 alone, so with slot 4 unfit the answer is -1. Roles 4, 5 and 8 find nobody on
    // their own line here. An unfit slot of 0 means that no outfield player is unfit.
    const Case cases[] = {
        {1, 1, 0, rising, 0, 4},   {2, 1, 0, rising, 0, 4},  {3, 1, 0, rising, 0, 4},  {3, 1, 0, rising, 4, -1},
        {4, 1, 1, rising, 0, -1},  {5, 2, 1, rising, 0, -1}, {8, 3, 0, rising, 0, -1}, {6, 2, 1, rising, 0, 7},
        {6, 2, 0, rising, 0, 5},   {7, 2, 1, rising, 0, 5},  {7, 2, 0, rising, 0, 6},  {9, 3, 0, rising, 0, 10},
        {10, 3, 0, rising, 0, 8},  {1, 1, 0, rising, 4, 3},
        // Off its own line every position of the line is taken.
        {9, 2, 0, rising, 0, 7},   {4, 2, 0, rising, 0, 7},  {1, 3, 0, rising, 0, 10}, {8, 2, 0, rising, 7, 6},
        // Ratings of 0 or below never win; the first of equal ratings does.
        {9, 2, 0, {0, 0, 0, 0, 0, 0, -3, 0, 0, 0, 0}, 0, -1},
        {9, 2, 0, {0, 0, 0, 0, 0, 1, -3, 1, 0, 0, 0}, 0, 5},
        {9, 2, 0, {0, 0, 0, 0, 0, 50, 50, 50, 0, 0, 0}, 0, 5},
    };
    for (const Case& c : cases) {
        ratings = c.ratings;
        unfit_slot = c.unfit;
        const size_t rated = rating.call_count();
        EXPECT_EQ(static_cast<int32_t>(run(fn::find_best_line_player, int16_t{0}, c.role, c.line, c.flag)), c.slot)
            << int(c.role) << " " << int(c.line) << " " << int(c.flag) << " " << c.unfit;
        // Where no position is accepted nobody is rated, and the last call would still be that of
        // an earlier case.
        if (rating.call_count() > rated) {
            EXPECT_EQ(rating.calls().back().arg(1), static_cast<uint32_t>(c.role)) << "rated for the asked role";
        }
    }

    // The unfit player of a role: the first slot whose position has it and whose player fails.
    unfit_slot = 6;
    // Slot 6 holds role 6 and fails the fitness test, so it is found; the role 5 player in slot 5
    // is fit, which gives -1.
    EXPECT_EQ(run(fn::find_unfit_in_role, int16_t{0}, int8_t{6}), 6u);
    EXPECT_EQ(static_cast<int32_t>(run(fn::find_unfit_in_role, int16_t{0}, int8_t{5})), -1);
}

// The two tests are run over a reversed team order, so a routine that took slots for member
// numbers would look at the wrong players.
TEST_F(FormationRepair, OutfieldTestsReadEveryPlayerByTeamOrder) {
    for (uint32_t s = 0; s < 22; s++) {
        // Slot s is played by member 21 - s: member 20 is in slot 1, member 11 in slot 10, and
        // member 5 in slot 16, outside the eleven.
        put_u8(order(1) + s, static_cast<uint8_t>(21 - s));
    }
    std::array<uint8_t, 22> attr11{}, attr5{};
    // Attributes 11 and 5 come from the arrays, and any other number reads 0xFF.
    support::RoutineStub attribute(fn::get_player_attribute, answer([&](const uint32_t* a) {
        const uint32_t m = (a[0] - member(1, 0)) / 76;
        return int32_t(a[1] == 11 ? attr11[m] : a[1] == 5 ? attr5[m] : 0xFF);
    }));
    struct Case {
        uint32_t member;
        uint8_t a11, a5;
        uint32_t available, fresh;
    };
    // Member 21 is the goalkeeper (slot 0) and never counts; members 11-20 play slots 10-1.
    const Case cases[] = {
        {15, 0x77, 2, 1, 1}, {15, 0x80, 0, 0, 1}, {11, 0x08, 0, 0, 1}, {20, 0, 3, 1, 0}, {21, 0x88, 7, 1, 1}, {5, 0x88, 7, 1, 1},
    };
    for (const Case& c : cases) {
        // Clearing both arrays leaves one member at a time with values other than zero. From the
        // cases, 0x80 or 0x08 in attribute 11 makes the side unavailable while 0x77 does not, and
        // attribute 5 spoils freshness at 3 but not at 2.
        attr11.fill(0);
        attr5.fill(0);
        attr11[c.member] = c.a11;
        attr5[c.member] = c.a5;
        EXPECT_EQ(run(fn::outfield_all_available, uint8_t{1}), c.available) << c.member;
        EXPECT_EQ(run(fn::outfield_all_fresh, uint8_t{1}), c.fresh) << c.member;
    }
}

// Every condition is stubbed, so the table shows how they combine; a repair is recognised by the
// fixed answer of the stubbed choice.
TEST_F(FormationRepair, RepairIsLookedForWhenPlayersCannotGoOn) {
    support::RoutineStub in_match(fn::is_match_scene_mode_set);
    support::RoutineStub available(fn::outfield_all_available);
    support::RoutineStub fresh(fn::outfield_all_fresh);
    support::RoutineStub substitutions(fn::clamp_team_value_by_attr7);
    support::RoutineStub choose(fn::choose_formation_repair);
    choose.returns(0x00050007);
    struct Case {
        uint8_t match_mode;
        uint32_t running, all_available, all_fresh, left;
        uint8_t fielded;
        bool repair;
    };
    // In the first group one unavailable player is enough. A tired player counts once the
    // substitutions value is 0, but not while it is 1. In the rows with fewer than eleven fielded,
    // a repair starts only when everyone is fresh: ten fielded with a tired player and a value of
    // 1 gives none.
    const Case cases[] = {
        {0, 1, 0, 1, 3, 11, true},  {0, 1, 1, 0, 0, 11, true},  {0, 1, 1, 0, 1, 11, false},
        {0, 1, 1, 1, 3, 10, true},  {0, 1, 1, 1, 3, 11, false}, {0, 1, 1, 0, 1, 10, false},
        // Match mode 3, or no match under way: only the fielded count starts a repair.
        {3, 1, 0, 1, 0, 11, false}, {3, 1, 0, 1, 0, 10, true},  {3, 1, 0, 0, 0, 10, false},
        {0, 0, 0, 0, 0, 11, false}, {0, 0, 0, 1, 0, 9, true},   {0, 0, 0, 0, 0, 9, false},
    };
    for (const Case& c : cases) {
        put_u8(ram::match_mode.addr, c.match_mode);
        in_match.returns(c.running);
        available.returns(c.all_available);
        fresh.returns(c.all_fresh);
        substitutions.returns(c.left);
        put_u8(team(1) + 0xE3F, c.fielded);
        EXPECT_EQ(static_cast<int32_t>(run(fn::find_formation_repair, uint8_t{1}, uint8_t{0})), c.repair ? 0x00050007 : -1)
            << int(c.match_mode) << " " << c.running << c.all_available << c.all_fresh << c.left << " " << int(c.fielded);
    }
    EXPECT_EQ(choose.calls().back().arg(0), 1u);

    // On the working line-up the squad order is swapped in around the choice.
    fresh.returns(1);
    // The last case left nine players fielded, so making everyone fresh again is what lets this
    // run reach the choice. The second argument of 1 selects the working line-up, and the log
    // fixes the order: the choice must fall between the two copies, and the swap back must follow
    // it.
    support::CallLog log;
    log.add(fn::copy_squad_bytes_a, "swap in");
    log.add(fn::choose_formation_repair, "choose", 0x00020003);
    log.add(fn::copy_squad_bytes_b, "swap back");
    EXPECT_EQ(run(fn::find_formation_repair, uint8_t{1}, uint8_t{1}), 0x00020003u);
    EXPECT_EQ(log.log(), (std::vector<std::string>{"swap in", "choose", "swap back"}));
}

} // namespace

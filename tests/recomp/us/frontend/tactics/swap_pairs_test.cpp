// Squad-change pairs: the history and its filter, wing swaps, and the drivers that run the
// chains of decision routines.
#include <gtest/gtest.h>

#include <map>

#include "support/call_log.hpp"
#include "support/routine_stub.hpp"
#include "tactics_test.hpp"
#include "us_common/addresses/frontend_shared.hpp"

namespace {

using us_test::TacticsTest;
namespace fn = us_test::fn;
namespace ram = us_test::ram;

// The first slot goes into the upper halfword and the second into the lower: pair(3, 7) is
// 0x00030007. The order counts, as a reversed pair is a different value.
constexpr uint32_t pair(uint32_t a, uint32_t b) { return a << 16 | b; }
// All bits set, the same as -1 in the stubs that answer with a signed value.
constexpr uint32_t none = 0xFFFFFFFF;

// Both sides start with member s in slot s, so slot and member numbers agree until a swap is made,
// and any byte that differs from its index shows a change.
class SwapPairs : public TacticsTest {
protected:
    // The two copy routines are stubbed so that they do not overwrite the line-ups between the
    // steps of a driver.
    SwapPairs() : copy_in(fn::copy_squad_bytes_a), copy_out(fn::copy_squad_bytes_b) {
        identity_lineups();
        for (uint32_t side = 0; side < 2; side++) {
            for (uint32_t s = 0; s < 22; s++) put_u8(order(side) + s, static_cast<uint8_t>(s));
        }
    }
    void push(uint32_t side, uint32_t p) { run(fn::push_recent_swap, static_cast<uint8_t>(side), p); }
    // Switching off writes 0x7FFF, every bit but the top one, so only bit 15 can count as the
    // restriction. The parameter hides the function of the same name, hence this->.
    void restrict(uint32_t side, uint32_t member, bool on) { put_u16(this->member(side, member) + 0x0C, on ? 0x8000 : 0x7FFF); }
    // Strategies answer by their address.
    support::RoutineStub strategies(std::map<uint32_t, std::function<uint32_t()>>& answers) {
        // The second argument register holds the strategy's address. The map is held by reference:
        // it has to outlive the stub, and a test can refill it at any time. A strategy without an
        // entry offers nothing.
        return support::RoutineStub(fn::run_swap_strategy, [&answers](uint8_t*, recomp_context* c) {
            const auto it = answers.find(static_cast<uint32_t>(c->r5));
            // The registers are 64 bits wide and hold 32-bit results sign-extended, so none has to
            // arrive as -1 in all 64 bits.
            c->r2 = static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>(it == answers.end() ? none : it->second())));
        });
    }

    support::RoutineStub copy_in;
    support::RoutineStub copy_out;
};

TEST_F(SwapPairs, HistoryRejectsRepeatsAndReversalsOfSuitedPlayers) {
    // 99 is no slot, so at first every player counts as suited.
    uint32_t unsuited = 99;
    support::RoutineStub suits(fn::test_player_out_of_position, answer([&](const uint32_t* a) { return a[1] == unsuited ? 1 : 0; }));
    // The ring keeps eight entries: the ninth push overwrites pair(0, 11), and the index stands at
    // 1.
    for (uint32_t i = 0; i < 9; i++) {
        push(1, pair(i, 11 + i));
    }
    EXPECT_EQ(u8(ram::recent_swap_index.addr + 1), 1);
    // Offsets count from the next place to be written: -1 is the entry before it, while -8 goes
    // once round the ring and meets offset 0.
    EXPECT_EQ(run(fn::get_recent_swap, uint8_t{1}, int16_t{-1}), pair(8, 19)) << "the newest";
    EXPECT_EQ(run(fn::get_recent_swap, uint8_t{1}, int16_t{-8}), pair(1, 12)) << "the oldest kept";
    EXPECT_EQ(run(fn::get_recent_swap, uint8_t{1}, int16_t{0}), pair(1, 12));

    push(1, pair(3, 7));
    struct Case {
        uint32_t candidate;
        uint32_t unsuited;
        uint32_t result;
    };
    // A repeat or reversal passes as soon as either of its players is unsuited. (2, 13) is still
    // in the ring from the loop, (4, 7) shares only one slot with an entry, and slot 22 is past
    // the last valid one, 21.
    const Case cases[] = {
        {pair(3, 7), 99, none},        {pair(7, 3), 99, none},         {pair(3, 7), 3, pair(3, 7)},
        {pair(7, 3), 3, pair(7, 3)},   {pair(7, 3), 7, pair(7, 3)},    {pair(2, 13), 99, none},
        {pair(4, 7), 99, pair(4, 7)},  {pair(22, 1), 99, none},        {pair(1, 22), 99, none},
        {pair(0, 21), 99, pair(0, 21)},
    };
    for (const Case& c : cases) {
        unsuited = c.unsuited;
        EXPECT_EQ(run(fn::filter_swap_pair, uint8_t{1}, c.candidate), c.result) << std::hex << c.candidate << " " << c.unsuited;
    }
    // An invalid entry ends the look-back: the older (3, 7) no longer counts.
    unsuited = 99;
    // An invalid pair is stored like any other and takes a place in the ring.
    push(1, none);
    EXPECT_EQ(run(fn::filter_swap_pair, uint8_t{1}, pair(3, 7)), pair(3, 7));
    EXPECT_EQ(run(fn::filter_swap_pair, uint8_t{0}, pair(3, 7)), pair(3, 7)) << "each side has its own history";
}

TEST_F(SwapPairs, WingersOnTheWrongWingSwapWithAPartnerOfTheirRole) {
    std::array<uint8_t, 22> preference{};
    // The preference is looked up by member number, which equals the slot here.
    support::RoutineStub side_preference(fn::dispatch_player_code, answer([&](const uint32_t* a) {
        return a[2] == 10 ? static_cast<int32_t>(preference[a[1]]) : 0;
    }));
    put_u8(team(0) + 0x01, 0);
    auto place = [&](uint32_t slot, uint8_t role, int8_t x, uint8_t v) {
        put_position(entry(layout_of(0, 0), slot), {0, int16_t(x), 2, role});
        preference[slot] = v;
    };
    struct Case {
        std::vector<std::tuple<uint32_t, uint8_t, int8_t, uint8_t>> slots; // slot, role, x, preference
        uint8_t kind;
        uint32_t result;
    };
    // A player is misplaced at x = -20 or less with a preference up to 33, or at x = 20 or more
    // from 67 on; the cases sit on both sides of these limits. The misplaced player comes first in
    // the result, even when his slot is the higher one.
    const Case cases[] = {
        {{{2, 4, -20, 33}, {6, 4, 20, 34}}, 0, pair(2, 6)},
        {{{2, 4, -19, 0}, {6, 4, 20, 50}}, 0, none},           // x = -19 is not on the wing
        {{{2, 5, 20, 67}, {6, 5, -20, 66}}, 0, pair(2, 6)},
        {{{2, 5, 25, 50}, {6, 5, -20, 10}}, 0, pair(6, 2)},    // only slot 6 is misplaced
        {{{2, 5, 19, 50}, {6, 5, -20, 10}}, 0, none},          // a partner at 19 is no winger
        {{{2, 5, 19, 90}, {6, 5, -25, 50}}, 0, none},          // x = 19 is not on the wing either
        {{{2, 8, 40, 100}, {6, 8, -40, 10}}, 0, none},         // 100 counts for neither wing
        {{{2, 6, -30, 0}, {6, 6, 30, 99}}, 0, none},           // role 6 is not a wing role
        {{{2, 4, -30, 0}, {6, 5, 30, 99}}, 0, none},           // partners share the role
        {{{2, 4, -30, 0}, {6, 4, 30, 99}}, 2, none},           // kind 2 keeps its wingers
        {{{2, 4, -30, 0}, {4, 4, 10, 99}, {6, 4, 30, 99}}, 1, pair(2, 6)},
    };
    for (const Case& c : cases) {
        // Role 1 in the centre with a neutral preference takes every slot out of the search, so
        // nothing from the case before is left.
        for (uint32_t slot = 0; slot < 11; slot++) {
            place(slot, 1, 0, 50);
        }
        for (const auto& [slot, role, x, v] : c.slots) {
            place(slot, role, x, v);
        }
        put_u8(team(0) + 0x11DC, c.kind);
        EXPECT_EQ(run(fn::find_wing_swap_core, int16_t{0}), c.result) << std::hex << c.result;
    }
    // With a second argument of 1 the search runs between the two copies; with 0 it runs alone on
    // the working line-up.
    support::CallLog log;
    log.add(fn::copy_squad_bytes_a, "in");
    log.add(fn::find_wing_swap_core, "core", pair(1, 2));
    log.add(fn::copy_squad_bytes_b, "out");
    EXPECT_EQ(run(fn::find_wing_swap, uint8_t{0}, uint8_t{1}), pair(1, 2));
    EXPECT_EQ(run(fn::find_wing_swap, uint8_t{0}, uint8_t{0}), pair(1, 2));
    EXPECT_EQ(log.log(), (std::vector<std::string>{"in", "core", "out", "core"}));
}

TEST_F(SwapPairs, ReorganisingMakesAtMostSixteenChangesThenTriesASubstitution) {
    support::RoutineStub filter(fn::filter_swap_pair, answer([](const uint32_t* a) { return int32_t(a[1]); }));
    support::RoutineStub substitution(fn::choose_cpu_substitution);
    std::map<uint32_t, std::function<uint32_t()>> answers;
    support::RoutineStub strategy = strategies(answers);
    support::RoutineStub wing(fn::find_wing_swap);
    wing.returns(none);
    uint32_t rounds = 0;
    // Odd rounds offer (1, 2) and even rounds nothing, which sends the chain on to the next
    // strategy and its (3, 4). Both ways of finding a pair thus count towards the same limit of
    // sixteen.
    support::RoutineStub repair(fn::find_formation_repair, answer([&](const uint32_t*) {
        rounds++;
        return rounds % 2 ? int32_t(pair(1, 2)) : -1;
    }));
    answers[fn::correct_wrong_line_players.addr.vram] = [] { return pair(3, 4); };
    run(fn::reorganise_cpu_team, uint8_t{1});
    EXPECT_EQ(rounds, 16u);
    EXPECT_EQ(substitution.call_count(), 1u);
    EXPECT_EQ(wing.call_count(), 0u);
    // Eight swaps of 1 and 2 and eight of 3 and 4 leave the working line-up as it was.
    EXPECT_EQ(bytes(lineup(1), 22), bytes(lineup(0), 22));
    EXPECT_EQ(run(fn::get_recent_swap, uint8_t{1}, int16_t{-1}), pair(3, 4));
    EXPECT_EQ(run(fn::get_recent_swap, uint8_t{1}, int16_t{-2}), pair(1, 2));
    EXPECT_EQ(bytes(order(1), 22), bytes(lineup(0), 22)) << "the team line-up is not touched";

    // A chain with nothing to offer stops at once.
    rounds = 1;
    answers.clear();
    run(fn::reorganise_cpu_team, uint8_t{1});
    // The count started at 1, so this single call was an even one and offered nothing; the wing
    // search was then asked and had nothing either.
    EXPECT_EQ(rounds, 2u);
    EXPECT_EQ(wing.calls().back().arg(1), 1u);
    EXPECT_EQ(substitution.call_count(), 2u);
}

TEST_F(SwapPairs, SubstitutionIsChosenForComputerSidesWithSubstitutionsLeft) {
    std::map<uint32_t, std::function<uint32_t()>> answers;
    support::RoutineStub strategy = strategies(answers);
    support::RoutineStub left(fn::clamp_team_value_by_attr7);
    uint32_t filtered = 0;
    // Rejects just the one pair a case names; with none there, each real pair passes.
    support::RoutineStub filter(fn::filter_swap_pair, answer([&](const uint32_t* a) { return int32_t(a[1] == filtered ? none : a[1]); }));
    struct Case {
        uint8_t manual, marker;
        uint32_t substitutions, tired, goalkeeper, rejected;
        uint8_t changed;
    };
    // The goalkeeper's pair does not depend on the number left: the third case changes with 0. A
    // tired player needs one left, and when his pair is rejected the goalkeeper's is still tried.
    // A manual side or a set marker blocks both.
    const Case cases[] = {
        {0, 0, 2, pair(5, 14), none, none, 0x01},         {0, 0, 0, pair(5, 14), none, none, 0x00},
        {0, 0, 0, pair(5, 14), pair(0, 12), none, 0x01},  {0, 0, 2, pair(5, 14), none, pair(5, 14), 0x00},
        {0, 0, 2, pair(5, 14), pair(0, 12), pair(5, 14), 0x01}, {1, 0, 2, pair(5, 14), pair(0, 12), none, 0x00},
        {0, 1, 2, pair(5, 14), pair(0, 12), none, 0x00},
    };
    for (const Case& c : cases) {
        set_manual(0, c.manual);
        put_u8(ram::tactics_screen_markers.addr, c.marker);
        left.returns(c.substitutions);
        answers[fn::substitute_tired_player.addr.vram] = [&] { return c.tired; };
        answers[us::frontend::shared::fn::pick_order0_replacement.addr.vram] = [&] { return c.goalkeeper; };
        filtered = c.rejected;
        // Cleared for each case, or a change made by an earlier one would hide a missing or
        // unwanted one.
        put_u8(team(0) + 0x11D4, 0);
        run(fn::choose_cpu_substitution, uint8_t{0});
        EXPECT_EQ(u8(team(0) + 0x11D4), c.changed) << c.substitutions << " " << std::hex << c.tired << " " << c.goalkeeper;
    }
}

TEST_F(SwapPairs, PrematchSortingKeepsRestrictedPlayersOutOfUnrestrictedPlaces) {
    support::RoutineStub filter(fn::filter_swap_pair, answer([](const uint32_t* a) { return int32_t(a[1]); }));
    std::map<uint32_t, std::function<uint32_t()>> answers;
    support::RoutineStub strategy = strategies(answers);
    // Three restricted players: 12, 13 and 4.
    for (const uint32_t m : {12u, 13u, 4u}) restrict(1, m, true);
    std::vector<uint32_t> pitch = {pair(2, 12), pair(4, 14), pair(5, 13), none};
    std::vector<uint16_t> flag_seen;
    size_t next = 0;
    // Notes the flag at the moment the strategy is asked, since it is back at 0 once the sort has
    // ended.
    answers[fn::fill_unfit_pitch_slot.addr.vram] = [&] {
        flag_seen.push_back(u16(ram::no_restricted_candidates.addr));
        return next < pitch.size() ? pitch[next++] : none;
    };
    answers[fn::fill_unfit_bench_slot.addr.vram] = [] { return pair(11, 20); };
    run(fn::sort_cpu_squad, int16_t{1});
    EXPECT_EQ(u16(ram::strategy_squad_size.addr), 22);
    EXPECT_EQ(u16(ram::no_restricted_candidates.addr), 0);
    // While three are restricted and slot g's player is not, no restricted player comes in:
    // 12 stays out, 14 replaces 4, and as the count follows slot g's player (never restricted
    // here) it stays at three and 13 stays out too.
    EXPECT_EQ(flag_seen, (std::vector<uint16_t>{1, 1, 1, 1}));
    EXPECT_EQ(u8(order(1) + 2), 2);
    EXPECT_EQ(u8(order(1) + 4), 14);
    EXPECT_EQ(u8(order(1) + 5), 5) << "the flag was still set when 13 was offered";
    EXPECT_EQ(u8(lineup(1) + 4), 14) << "the working copy follows";
    // The bench loop ran eleven times with its own strategy.
    EXPECT_EQ(run(fn::get_recent_swap, uint8_t{1}, int16_t{-1}), pair(11, 20));
}

TEST_F(SwapPairs, UnplayedMatchLineupStopsBeforeARestrictedPlayerTakesAnUnrestrictedPlace) {
    support::RoutineStub filter(fn::filter_swap_pair, answer([](const uint32_t* a) { return int32_t(a[1]); }));
    support::RoutineStub records(fn::compare_1240_record_lookups);
    support::RoutineStub wing(fn::find_wing_swap);
    wing.returns(none);
    std::map<uint32_t, std::function<uint32_t()>> answers;
    support::RoutineStub strategy = strategies(answers);
    std::vector<uint32_t> repairs;
    // Hands out the queue from the front and offers nothing once it is empty, so the rounds can
    // end.
    support::RoutineStub repair(fn::find_formation_repair, answer([&](const uint32_t*) {
        const uint32_t p = repairs.empty() ? none : repairs.front();
        if (!repairs.empty()) repairs.erase(repairs.begin());
        return int32_t(p);
    }));
    answers[us::frontend::shared::fn::pick_order0_replacement.addr.vram] = [] { return pair(0, 21); };
    for (const uint32_t m : {12u, 13u, 14u, 3u}) restrict(0, m, true);
    // 3 (restricted) leaves for 15: four become three; then 6 for 12 is refused.
    repairs = {pair(3, 15), pair(5, 16), pair(6, 12), pair(7, 17)};
    run(fn::fix_cpu_lineup, int16_t{0});
    EXPECT_EQ(u8(order(0) + 3), 15);
    EXPECT_EQ(u8(order(0) + 5), 16);
    EXPECT_EQ(u8(order(0) + 6), 6);
    // (7, 17) involves no restricted player and would have been allowed, so slot 7 shows that the
    // refusal ends the loop and does not just skip a pair.
    EXPECT_EQ(u8(order(0) + 7), 7) << "the rounds stopped";
    EXPECT_EQ(u8(order(0) + 0), 21) << "then the goalkeeper";
    EXPECT_EQ(run(fn::get_recent_swap, uint8_t{0}, int16_t{-1}), pair(5, 16)) << "the goalkeeper is not recorded";

    // With two restricted players left a restricted one may come in; the chain asks the
    // strategies in turn; a competition record rule skips the rounds.
    for (uint32_t s = 0; s < 22; s++) put_u8(order(0) + s, static_cast<uint8_t>(s));
    // Members 12 and 13 stay restricted, one fewer than the three at which 12 was refused above.
    restrict(0, 14, false);
    restrict(0, 3, false);
    std::vector<std::string> asked;
    for (const auto* s : {&fn::correct_wrong_line_players, &fn::substitute_tired_player, &fn::substitute_from_reserves}) {
        // Only the third question gets a pair. In the next round the list is longer, all
        // strategies answer none, and the loop ends. s is captured by value, as it changes with
        // each pass.
        answers[s->addr.vram] = [&asked, s] {
            asked.push_back(s->name);
            return s == &fn::substitute_from_reserves && asked.size() == 3 ? pair(6, 12) : none;
        };
    }
    // The repair search comes first in the chain and has to offer nothing for the strategies to be
    // asked.
    repairs = {none};
    answers[us::frontend::shared::fn::pick_order0_replacement.addr.vram] = [] { return none; };
    run(fn::fix_cpu_lineup, int16_t{0});
    EXPECT_EQ(u8(order(0) + 6), 12);
    EXPECT_EQ((std::vector<std::string>(asked.begin(), asked.begin() + 3)),
              (std::vector<std::string>{"correct_wrong_line_players", "substitute_tired_player", "substitute_from_reserves"}));
    records.returns(1);
    const size_t before = repair.call_count();
    run(fn::fix_cpu_lineup, int16_t{0});
    EXPECT_EQ(repair.call_count(), before);
}

TEST_F(SwapPairs, LineupSwapsAndStrategyRuns) {
    put_u8(order(1) + 3, 9);
    put_u8(order(1) + 15, 4);
    // The working copy starts as 3 and 15 in these slots. That it then holds 4 and 9 shows it
    // takes the team's players; a swap within the copy would have given 15 and 3.
    run(fn::swap_team_lineup_slots, uint8_t{1}, uint8_t{3}, uint8_t{15});
    EXPECT_EQ(u8(order(1) + 3), 4);
    EXPECT_EQ(u8(order(1) + 15), 9);
    EXPECT_EQ(u8(lineup(1) + 3), 4);
    EXPECT_EQ(u8(lineup(1) + 15), 9);
    // This one changes the working copy alone, so the two line-ups differ afterwards.
    run(fn::swap_working_lineup_slots, uint8_t{1}, uint8_t{3}, uint8_t{15});
    EXPECT_EQ(u8(lineup(1) + 3), 9);
    EXPECT_EQ(u8(order(1) + 3), 4);

    support::CallLog log;
    log.add(fn::copy_squad_bytes_a, "in");
    const support::RoutineStub& strategy = log.add(fn::fill_unfit_pitch_slot, "strategy", pair(2, 14));
    log.add(fn::copy_squad_bytes_b, "out");
    // The strategy is passed as an address and called between the two copies, and its result comes
    // back unchanged although another call follows it.
    EXPECT_EQ(run(fn::run_swap_strategy, uint8_t{1}, fn::fill_unfit_pitch_slot.addr.vram), pair(2, 14));
    EXPECT_EQ(log.log(), (std::vector<std::string>{"in", "strategy", "out"}));
    EXPECT_EQ(strategy.calls()[0].arg(0), 1u);
    EXPECT_EQ(strategy.calls()[0].arg(1), ram::strategy_work_row);
}

} // namespace

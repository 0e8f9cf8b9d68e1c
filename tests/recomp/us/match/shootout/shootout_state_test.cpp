// The penalty scene's state: set-up by kind, scoring and the decision against a reference
// model of the shoot-out rules, the order of kickers and controllers, and the per-frame state
// steps from one kick to the next and out of the scene.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <random>
#include <sstream>

#include "shootout_test.hpp"

namespace shootout_test {
namespace {

using us::shootout_ball;
using us::shootout_side;

// Comparisons with the referee mask the state flags with these four bits, so the others the scene
// sets, such as goal_at_plus_z and whistle, do not disturb them.
constexpr uint16_t flag_bits = shootout_state::clear_marks | shootout_state::sudden_death |
                               shootout_state::next_kick | shootout_state::decided;

// The rules of a shoot-out as a referee keeps them: five kicks each, decided as soon as one side
// could not draw level even by scoring with all its remaining kicks of the five; level after
// five each, sudden death, judged after each completed round. Marks fill the set of five, later
// kicks land in its third place, and the marks are cleared when sudden death starts and after
// each level round.
struct Referee {
    // Both arrays are indexed by side. The kick counts run on past five in sudden death, and the
    // set of five is finished when they add up to ten.
    std::array<int, 2> kicks{};
    std::array<int, 2> goals{};
    std::array<std::array<uint8_t, 5>, 2> marks{};
    bool sudden = false;
    // Set by a level round and acted on at the next kick, because the record still shows the full
    // row of marks at the moment of judgement and loses it in the next kick's set-up.
    bool clear_pending = false;
    // -1 until the shoot-out is decided. The tests use it as their stop condition, and kick is not
    // called again once it is set.
    int winner = -1;
    int kicking = 0;
    // The state flags the kick leaves among 0x10, 0x20, 0x40 and 0x80 (0x20 stays on through
    // sudden death).
    uint16_t kick(bool goal) {
        // The clearing has to come before the new mark is stored, or the mark of the first kick
        // after a level round would be wiped along with the old ones.
        if (clear_pending) {
            marks = {};
            clear_pending = false;
        }
        const int a = kicking;
        const int b = 1 - a;
        // The kick count is read before it goes up: the fifth kick has a count of 4 and fills slot
        // 4, the sixth has a count of 5 and goes to slot 2. A goal is stored as 1 and a miss as 2,
        // so 0 means no mark.
        marks[a][kicks[a] < 5 ? kicks[a] : 2] = goal ? 1 : 2;
        kicks[a]++;
        goals[a] += goal ? 1 : 0;
        kicking = b;
        // Taken before this kick can switch sudden death on. A tenth kick that decides therefore
        // returns plain 0x80, while a decision inside sudden death returns 0xA0.
        const uint16_t sd = sudden ? 0x20 : 0;
        // Used when both sides have had the same number of kicks, so the goals can be compared
        // directly. A level score returns the caller's value and leaves the winner at -1.
        auto compare = [&](uint16_t level) -> uint16_t {
            if (goals[a] != goals[b]) {
                winner = goals[a] > goals[b] ? a : b;
                return sd | 0x80;
            }
            clear_pending = true;
            return level;
        };
        if (!sudden) {
            if (kicks[0] + kicks[1] < 10) {
                // Both sides are tested after each kick, since a miss can decide in favour of the
                // side that did not kick. At 3-0 after three kicks each, side 1 has just missed: 3
                // is more than 0 + (5 - 3) = 2, so side 0 wins. At 4-3 with one kick left to side
                // 1, 4 is not more than 3 + 1, and play goes on.
                if (goals[a] > goals[b] + (5 - kicks[b])) {
                    winner = a;
                } else if (goals[b] > goals[a] + (5 - kicks[a])) {
                    winner = b;
                } else {
                    return 0x40;
                }
                return 0x80;
            }
            // The tenth kick leaves no kicks in hand, so a straight comparison settles it. At
            // level it returns 0x70, which already carries the sudden death bit although the kick
            // itself belonged to the set of five.
            const uint16_t f = compare(0x70);
            sudden = winner < 0;
            return f;
        }
        // Side 0 kicks first, so a round is complete when side 1 has kicked. After side 0's kick
        // the score is not looked at, whatever it is, and 0x60 asks for the next kick with sudden
        // death still on.
        return a == 1 ? compare(0x70) : 0x60;
    }
};

// Fixture for the state machine. The scene's outside services are stubbed and leave their names in
// a log, which the tests take and compare to see what a step called and in what order.
class ShootoutState : public ShootoutTest {
protected:
    ShootoutState() {
        stub_scene_services();
        stub({{fn::line_up_shootout_players, "line_up", 0}, {fn::move_shootout_camera, "move_camera", 0}});
        // The log entry for the camera shows the mode as its one number, as in camera_mode(1).
        stub_second_arg(fn::set_shootout_camera_mode, "camera_mode");
    }

    // The kind has to be in memory before the set-up runs, because the set-up picks its branch
    // from it. A test may call this again to begin a new shoot-out on the same record.
    void start(uint8_t kind) {
        ram::penalty_scene_kind(rdram) = kind;
        run(fn::init_shootout, state_addr);
    }
    // Runs one frame. The result is 0 while the scene goes on and 1 on the frame that ends it.
    uint32_t step() { return run(fn::step_shootout_state, state_addr); }

    // One kick judged; an undecided kick runs on to the next kick's whistle.
    void play(bool goal) {
        // The outcome is handed over as the ball's flags plus kick_over, and the next step judges
        // it. No ball is moved for this.
        state().ball().flags() = goal ? shootout_ball::in_goal : 0;
        state().flags() |= shootout_state::kick_over;
        step();
        if ((state().flags() & shootout_state::next_kick) != 0) {
            // A timer of 1 runs out on the next step, which skips the wait. The first expiry sets
            // up the next kick and starts a new wait, the second brings that kick's whistle. After
            // a deciding kick neither is done, so the tests find the decided state with its timer
            // untouched.
            state().timer() = 1;
            step();
            state().timer() = 1;
            step();
        }
    }

    // Plays the goals and misses against the referee; a message on the first difference.
    std::string check_sequence(const std::vector<bool>& goals) {
        start(0);
        Referee ref;
        for (size_t i = 0; i < goals.size(); i++) {
            const std::string failure = check_kick(ref, goals[i], i);
            if (!failure.empty() || ref.winner >= 0) {
                return failure;
            }
        }
        // A sequence that runs out of kicks while still undecided also counts as agreement.
        return {};
    }

    std::string check_kick(Referee& ref, bool goal, size_t i) {
        // The flags as the judgement leaves them, read before the next kick's set-up.
        state().ball().flags() = goal ? shootout_ball::in_goal : 0;
        state().flags() |= shootout_state::kick_over;
        // One step judges the kick but does not yet start the next, so the flags 0x10 and 0x40 can
        // still be seen here. The set-up further down takes them off.
        step();
        const uint16_t expected = ref.kick(goal);
        std::ostringstream out;
        const uint16_t flags = state().flags() & flag_bits;
        if (flags != expected) {
            out << "kick " << i << ": flags 0x" << std::hex << flags << ", expected 0x" << expected;
        }
        // Both sides are compared, not just the kicker's, so a count or mark written to the wrong
        // side shows up too.
        for (uint32_t s = 0; s < 2; s++) {
            const shootout_side e = state().side(s);
            if (e.kicks() != ref.kicks[s] || e.goals() != ref.goals[s]) {
                out << "kick " << i << ": side " << s << " counts differ";
            }
            for (uint32_t m = 0; m < 5; m++) {
                if (e.mark(m) != ref.marks[s][m]) {
                    out << "kick " << i << ": side " << s << " mark " << m << " is " << int{e.mark(m)};
                }
            }
        }
        // The record's winner is compared once the referee has one; before that its value is left
        // out of the check.
        if (ref.winner >= 0 && state().winner() != ref.winner) {
            out << "kick " << i << ": winner " << int{state().winner()} << ", expected " << ref.winner;
        }
        // The same two expired waits as in play, which bring the record to the next kick. A
        // decided record is left as it was judged.
        if (ref.winner < 0) {
            state().timer() = 1;
            step();
            state().timer() = 1;
            step();
        }
        return out.str();
    }
};

TEST_F(ShootoutState, EveryShootOutOfUpToSevenKicksASideIsDecidedAsTheRulesSay) {
    // Each sequence of goals and misses, depth first, from a snapshot of the record at each
    // kick: the referee and the record go down the tree together.
    const auto snapshot = [&] { return bytes(state_addr, shootout_state::size); };
    const auto restore = [&](const std::vector<uint8_t>& b) {
        put_bytes(state_addr, std::string_view(reinterpret_cast<const char*>(b.data()), b.size()));
    };
    start(0);
    size_t decided = 0;
    size_t sequences = 0;
    std::string failure;
    const std::function<void(Referee, int)> walk = [&](Referee ref, int depth) {
        if (!failure.empty()) {
            return;
        }
        // Fourteen kicks are seven a side: the set of five and two rounds of sudden death. A line
        // of play still level here counts as a sequence but not as decided.
        if (depth == 14) {
            sequences++;
            return;
        }
        // Taken once per node and put back before both the goal and the miss, because walking
        // below the goal changes the record. The referee needs no such care, as it is passed and
        // copied by value.
        const std::vector<uint8_t> here = snapshot();
        for (const bool goal : {true, false}) {
            restore(here);
            Referee next = ref;
            failure = check_kick(next, goal, static_cast<size_t>(depth));
            if (!failure.empty()) {
                return;
            }
            if (next.winner >= 0) {
                sequences++;
                decided++;
                // The calls logged along the way are not part of this test and are thrown away, so
                // the log does not grow over the whole tree.
                log.take();
                continue;
            }
            log.take();
            walk(next, depth + 1);
        }
    };
    walk(Referee{}, 0);
    EXPECT_EQ(failure, "");
    // These two bounds guard against a walk that passes because it visited next to nothing. The
    // second holds when at least one sequence reached fourteen kicks without a decision.
    EXPECT_GT(decided, 1000u);
    EXPECT_GT(sequences, decided);
}

TEST_F(ShootoutState, LongSuddenDeathsAreDecidedAfterACompletedRound) {
    // A fixed seed, so a failing run can be repeated. With 0.85 a round stays level with a chance
    // of 0.85 * 0.85 + 0.15 * 0.15 = 0.745, which makes long sudden deaths common. Eighty kicks
    // are forty a side, and check_sequence stops earlier at the decision.
    std::mt19937 random(156);
    std::bernoulli_distribution scores(0.85);
    for (int run_index = 0; run_index < 60; run_index++) {
        std::vector<bool> goals;
        for (int k = 0; k < 80; k++) {
            goals.push_back(scores(random));
        }
        EXPECT_EQ(check_sequence(goals), "") << "run " << run_index;
        log.take();
    }
}

TEST_F(ShootoutState, EdgeRowsOfTheRules) {
    // 3-0 after three kicks each: the second side can reach 2 at most.
    start(0);
    // Kicks alternate from side 0, so the even places are its three goals and the odd ones side
    // 1's misses. The sixth kick is the one that decides.
    for (const bool goal : {true, false, true, false, true, false}) {
        play(goal);
    }
    EXPECT_EQ(state().flags() & flag_bits, shootout_state::decided);
    EXPECT_EQ(state().winner(), 0);
    EXPECT_EQ(state().timer(), 150);
    // 4-4 after five each: sudden death, the marks cleared before the next kick.
    start(0);
    // Kicks 4 and 5 are the third of each side and both miss, which gives 4-3 after nine kicks.
    // The tenth is made by hand below, since play would run straight on into the next set-up and
    // hide the 0x70.
    for (int k = 0; k < 9; k++) {
        play(k != 4 && k != 5);
    }
    state().ball().flags() = shootout_ball::in_goal;
    state().flags() |= shootout_state::kick_over;
    step();
    EXPECT_EQ(state().flags() & flag_bits, 0x70);
    EXPECT_EQ(state().timer(), 120);
    state().timer() = 1;
    step();
    // The set-up has used up the clearing and next-kick bits; sudden death stays on for the rest
    // of the shoot-out.
    EXPECT_EQ(state().flags() & flag_bits, shootout_state::sudden_death);
    for (uint32_t m = 0; m < 5; m++) {
        EXPECT_EQ(state().side(0).mark(m), 0);
        EXPECT_EQ(state().side(1).mark(m), 0);
    }
    // A goal by the first kicker decides nothing; the sixth kick's mark goes to slot 2.
    state().timer() = 1;
    step();
    play(true);
    EXPECT_EQ(state().side(0).mark(2), shootout_side::mark_goal);
    EXPECT_EQ(state().flags() & flag_bits, shootout_state::sudden_death);
    // Side 1's answer misses, which completes the round at 5-4, and now the lead counts.
    state().ball().flags() = 0;
    state().flags() |= shootout_state::kick_over;
    step();
    EXPECT_EQ(state().flags() & flag_bits, shootout_state::sudden_death | shootout_state::decided);
    EXPECT_EQ(state().winner(), 0);
}

TEST_F(ShootoutState, KindOneCountsEachGoalOnTheTeamToo) {
    // The starting 7 shows that goals are added to the team's count and not copied over it: side 0
    // scores one of its two and ends at 8, side 1 scores both and goes from 0 to 2.
    put_u16(MatchState::team(0) + 0x0E, 7);
    put_u16(MatchState::team(1) + 0x0E, 0);
    start(1);
    for (const bool goal : {true, true, false, true}) {
        play(goal);
    }
    EXPECT_EQ(u16(MatchState::team(0) + 0x0E), 8);
    EXPECT_EQ(u16(MatchState::team(1) + 0x0E), 2);
    EXPECT_EQ(state().side(1).goals(), 2);
}

TEST_F(ShootoutState, TheKickingOrderSkipsEmptyPlacesAndWrapsAtTen) {
    struct Case {
        std::array<uint8_t, 11> order;
        uint8_t from;
        uint8_t position;
        uint8_t kicker;
    };
    // Marks a place in the order with no figure to kick.
    constexpr uint8_t X = 0xFF;
    // The search starts one place after the current one and goes on to the first place filled. In
    // the first row place 1 is empty, so 0 leads to 2 and kicker 7; in the second, place 10 is the
    // last of eleven and leads back to 0. In the fourth the lap comes round to its own place 1,
    // and the same figure kicks again.
    const Case cases[] = {
        {{3, X, 7, 1, 1, 1, 1, 1, 1, 1, 1}, 0, 2, 7},
        {{3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}, 10, 0, 3},
        {{3, X, X, X, X, X, X, X, X, X, X}, 9, 0, 3},
        {{X, 6, X, X, X, X, X, X, X, X, X}, 1, 1, 6},
        // No figure at all: one lap, and the position and kicker stay.
        {{X, X, X, X, X, X, X, X, X, X, X}, 4, 4, 9},
    };
    const shootout_side e = state().side(0);
    e.kicking_order() = kicking_orders;
    for (const Case& c : cases) {
        for (uint32_t k = 0; k < 11; k++) {
            put_u8(kicking_orders + k, c.order[k]);
        }
        e.order_position() = c.from;
        // A value none of the rows with a figure expects, so an untouched kicker can be told from
        // a chosen one.
        e.kicker() = 9;
        run(fn::advance_kicker_order, e.addr());
        EXPECT_EQ(e.order_position(), c.position) << "from " << int{c.from};
        EXPECT_EQ(e.kicker(), c.kicker) << "from " << int{c.from};
    }
}

TEST_F(ShootoutState, ControllerRotasAdvanceOncePerCompletedRound) {
    start(0);
    const shootout_side e0 = state().side(0);
    const shootout_side e1 = state().side(1);
    EXPECT_EQ(e0.rota(), rota_0);
    EXPECT_EQ(e1.rota(), rota_1);
    // Side 0 kicked: the round is half done.
    run(fn::prepare_next_kick, state_addr);
    EXPECT_EQ(e0.rota_position(), 0);
    EXPECT_EQ(state().kicking_side(), 1);
    EXPECT_EQ(state().keeping_side(), 0);
    EXPECT_EQ(e0.kicker(), 9) << "the side that kicked moves on in its order";
    // Side 1 kicked: both rotas move on, side 1's wraps at its end.
    run(fn::prepare_next_kick, state_addr);
    EXPECT_EQ(e0.rota_position(), 1);
    EXPECT_EQ(e1.rota_position(), 0);
    EXPECT_EQ(e1.kicker(), 1);
    // Two more calls make another full round, and side 0's rota of two comes back to 0. The log
    // then holds the set-up followed by the same five calls for each of the four kicks.
    run(fn::prepare_next_kick, state_addr);
    run(fn::prepare_next_kick, state_addr);
    EXPECT_EQ(e0.rota_position(), 0);
    EXPECT_EQ(take(), (strings{"camera_mode(1)", "line_up", "set_side_event(0,2)", "line_up",
                               "layout_kicking_side_banner", "layout_keeping_side_banner", "show_left_player_card",
                               "show_right_player_card", "line_up", "layout_kicking_side_banner",
                               "layout_keeping_side_banner", "show_left_player_card", "show_right_player_card",
                               "line_up", "layout_kicking_side_banner", "layout_keeping_side_banner",
                               "show_left_player_card", "show_right_player_card", "line_up",
                               "layout_kicking_side_banner", "layout_keeping_side_banner", "show_left_player_card",
                               "show_right_player_card"}));
    // A rota with no end within eight bytes is bad data.
    put_bytes(rota_0, std::string("\x00\x01\x00\x01\x00\x01\x00\x01", 8));
    // Side 1 as the kicking side makes this call complete a round, which is what moves the rotas
    // on. The eight bytes hold no 0xFF, the value that ends a rota.
    e0.rota_position() = 7;
    state().kicking_side() = 1;
    state().keeping_side() = 0;
    EXPECT_FATAL(run(fn::prepare_next_kick, state_addr), 1, "prepare_next_kick");
}

TEST_F(ShootoutState, SetUpOfAShootOutByKind) {
    // Filled with something other than zero, so the zeros expected at the end prove that the
    // set-up cleared the whole array.
    fill_rdram(state_addr + shootout_state::saved_visibility_offset, 0xAA, shootout_state::sprite_count);
    ram::control_layout(rdram) = 3;
    // The byte is read as signed: 0xFE becomes the skill level -2.
    put_u8(ram::match_copy_m5.addr, 0xFE);
    start(0);
    const shootout_state s = state();
    EXPECT_EQ(take(), (strings{"camera_mode(1)", "line_up", "set_side_event(0,2)"}));
    EXPECT_EQ(s.kind(), 0);
    EXPECT_EQ(s.rota_row(), 3);
    EXPECT_EQ(s.skill_level(), -2);
    EXPECT_EQ(s.flags(), shootout_state::goal_at_plus_z);
    EXPECT_EQ(s.first_side(), 0);
    EXPECT_EQ(s.second_side(), 1);
    EXPECT_EQ(s.mirrored_side(), 0);
    EXPECT_EQ(s.other_side(), 1);
    EXPECT_EQ(s.kicking_side(), 0);
    EXPECT_EQ(s.keeping_side(), 1);
    EXPECT_EQ(s.side(0).kicker(), 10);
    EXPECT_EQ(s.side(1).kicker(), 0);
    // The orders lie one after the other, eleven bytes for each side.
    EXPECT_EQ(s.side(1).kicking_order(), kicking_orders + 11);
    EXPECT_EQ(s.side(1).team(), MatchState::team(1));
    EXPECT_EQ(u32(state_addr + 0x274 + 4 * 12), 0xD000000Cu);
    for (uint32_t n = 0; n < shootout_state::sprite_count; n++) {
        ASSERT_EQ(s.saved_visibility(n), 0);
    }
    // Kind 1 takes the mirrored side from team 0 and restarts the recording.
    match.side(0).match_word() |= 1;
    // Bit 0 of side 0's match word is what turns the mirrored side from 0 to 1 in the second
    // set-up.
    start(1);
    EXPECT_EQ(take(), (strings{"start_recording", "camera_mode(1)", "line_up", "set_side_event(0,2)"}));
    EXPECT_EQ(s.mirrored_side(), 1);
    EXPECT_EQ(s.other_side(), 0);
}

// Adds the match situation that the set-up reads for kinds 2 and 3, where one kick is taken from a
// restart and the first side comes from the match. It has to be in place before start is called.
class SingleKick : public ShootoutState {
protected:
    SingleKick() {
        // The restart team is side 1's; side 0's taker holds controller 2.
        match.the_ball().conceding_team() = MatchState::team(1);
        us::ram::ball_pointer(rdram) = MatchState::ball;
        match.side(1).match_word() &= ~1u;
        put_u32(us::ram::restart_state_addr, MatchState::figure(0, 9));
        match.human(0, 9, 1);
        put_u8(MatchState::control(1) + 0xA2, 2);
        put_u8(MatchState::team(0) + 0xE46, 9);
    }
};

TEST_F(SingleKick, SetUpThenTheWhistleAfterTwentyFourFrames) {
    start(3);
    const shootout_state s = state();
    EXPECT_EQ(s.kind(), shootout_state::kind_single_kick);
    EXPECT_EQ(s.flags(), shootout_state::forced_kind | shootout_state::whistle | shootout_state::goal_at_plus_z);
    EXPECT_EQ(s.first_side(), 0);
    EXPECT_EQ(s.second_side(), 1);
    EXPECT_EQ(s.mirrored_side(), 1);
    EXPECT_EQ(s.other_side(), 0);
    EXPECT_EQ(s.side(0).rota_position(), 1);
    EXPECT_EQ(s.side(0).kicker(), 9);
    EXPECT_EQ(take(), (strings{"camera_mode(0)", "start_recording", "cue_first_kicker", "set_side_event(0,2)"}));
    // Frames 1 to 23 must log nothing; the step after the loop is the twenty-fourth.
    for (int frame = 1; frame < 24; frame++) {
        step();
    }
    EXPECT_EQ(take(), strings{});
    step();
    EXPECT_EQ(take(), strings{"sound(544)"});
    EXPECT_EQ(s.flags() & shootout_state::whistle, 0);
}

TEST_F(SingleKick, TheTakersControllerPicksThePortIndex) {
    struct Case {
        std::string rota;
        int port; // -1: the taker has no control record
        uint8_t index;
    };
    // A port found in the rota gives its place: port 2 in 00 02 FF gives 1. A port that is not
    // there gives the place of the 0xFF end, so port 3 gives 2, and a taker without a control
    // record ends up there too, at 3 in the last row.
    const Case cases[] = {
        {std::string("\x00\x02\xFF", 3), 2, 1},
        {std::string("\x00\x02\xFF", 3), 3, 2},
        {std::string("\xFF", 1), 1, 0},
        {std::string("\x01\x04\xFF", 3), 4, 0},
        {std::string("\x00\x01\x03\xFF", 4), -1, 3},
    };
    for (const Case& c : cases) {
        put_bytes(rota_0, c.rota);
        if (c.port < 0) {
            match.fig(0, 9).control() = 0u;
        } else {
            // Set again for each row, so a row does not depend on whether the one before it
            // removed the taker's control record.
            match.fig(0, 9).control() = MatchState::control(1);
            put_u8(MatchState::control(1) + 0xA2, static_cast<uint8_t>(c.port));
        }
        start(2);
        EXPECT_EQ(state().side(0).rota_position(), c.index) << "port " << c.port;
        EXPECT_EQ(state().flags(), shootout_state::whistle | shootout_state::goal_at_plus_z);
    }
    // A side the computer plays keeps its index.
    put_bytes(rota_0, std::string("\x04\xFF", 2));
    state().side(0).rota_position() = 0;
    start(2);
    EXPECT_EQ(state().side(0).rota_position(), 0);
    // The last row left the taker without a control record, so no port can match, and the search
    // meets no 0xFF within the eight bytes. The set-up must stop there and not read on.
    put_bytes(rota_0, std::string("\x00\x01\x00\x01\x00\x01\x00\x01", 8));
    EXPECT_FATAL(start(2), 1, "init_shootout");
}

TEST_F(ShootoutState, FromOneKickToTheNextFrameByFrame) {
    start(1);
    take();
    state().ball().flags() = shootout_ball::in_goal;
    state().flags() |= shootout_state::kick_over;
    EXPECT_EQ(step(), 0u);
    EXPECT_EQ(take(), (strings{"show_kick_mark", "camera_mode(2)", "set_side_event(0,1)", "fade_up(100,11)",
                               "cue_kick_outcome"}));
    EXPECT_EQ(state().timer(), 120);
    // The judging step set the timer to 120, so 119 steps do nothing but move the camera, and the
    // one after them does the set-up.
    for (int frame = 1; frame < 120; frame++) {
        EXPECT_EQ(step(), 0u);
    }
    EXPECT_EQ(take(), strings(119, "move_camera"));
    // Set by hand together with one stray mark, which tests the clearing without playing ten kicks
    // to a level score.
    state().flags() |= shootout_state::clear_marks;
    state().side(1).mark(3) = 2;
    step();
    EXPECT_EQ(take(), (strings{"start_recording", "camera_mode(0)", "free(" + std::to_string(int32_t(kicker_marker)) + ")",
                               "free(" + std::to_string(int32_t(keeper_marker)) + ")", "line_up",
                               "layout_kicking_side_banner", "layout_keeping_side_banner", "show_left_player_card",
                               "show_right_player_card", "prepare_penalty_kick", "setup_shootout_keeper",
                               "place_ball_on_penalty_spot", "reset_record_80271c38", "show_panel_slot_56",
                               "get_queued_cue_total", "fade_down(1,17)", "cue_before_kick_b", "set_side_event(1,2)"}));
    EXPECT_EQ(state().flags(), shootout_state::goal_at_plus_z | shootout_state::whistle);
    // Whole-number division: 21 / 2 is 10, so the wait before the whistle is 60 frames.
    EXPECT_EQ(state().timer(), 21 / 2 + 50);
    EXPECT_EQ(state().side(1).mark(3), 0);
    EXPECT_EQ(u32(state_addr + 0x274), 0xD0000000u) << "the deciding-kick block back at its defaults";
}

TEST_F(ShootoutState, TheDecidedStateEndsOnceByKind) {
    // Kind 0: the caption twelve frames before the end, then the closing camera.
    start(0);
    for (const bool goal : {true, false, true, false, true, false}) {
        play(goal);
    }
    EXPECT_EQ(take().back(), "set_frame_effect_mode(2,0,25)");
    EXPECT_EQ(state().deciding_flags() & 0xC0, 0xC0);
    // Side 1's third miss decided it. Its kicker started at figure 0 and moved on after each of
    // its first two kicks, which makes it figure 2.
    EXPECT_EQ(state().deciding_side(), 1);
    EXPECT_EQ(state().deciding_kicker(), 2);
    // Given a value other than 0, so the 0 expected after the end shows that the scene put it
    // back.
    us::ram::element_pool(rdram, 0, "test").draw_state() = 2;
    uint32_t ends = 0;
    // The wait is 150 frames. Running 160 and adding up the results shows that the end is reported
    // once and not again on the frames after it.
    for (int frame = 0; frame < 160; frame++) {
        ends += step();
        if (state().timer() == 12) {
            // Taking the log here also empties it, so the list checked after the loop holds just
            // the calls made from this frame on.
            EXPECT_EQ(take(), (strings{"place_model(0)"})) << "a controller beat the computer";
        }
    }
    EXPECT_EQ(ends, 1u);
    EXPECT_EQ(take(), (strings{"clear_flag_byte_80087ac1", "reset_element_pool", "camera_mode(3)"}));
    EXPECT_EQ(us::ram::element_pool(rdram, 0, "test").draw_state(), 0);
    // Kind 1 hands back after 36 frames, without markers to free when none were made.
    start(1);
    state().kicker().marker_object() = 0u;
    state().keeper().marker_object() = 0u;
    for (const bool goal : {true, false, true, false, true, false}) {
        play(goal);
    }
    EXPECT_EQ(state().timer(), 36);
    for (const std::string& line : take()) {
        // A result of 0 from this rfind means that the line begins with the word.
        EXPECT_NE(line.rfind("free", 0), 0u) << "a kick played without markers frees none";
    }
    for (int frame = 1; frame < 36; frame++) {
        EXPECT_EQ(step(), 0u);
    }
    EXPECT_EQ(step(), 1u);
    EXPECT_EQ(take(), (strings{"clear_flag_byte_80087ac1", "reset_element_pool", "reset_all_sprites",
                               "reset_palette_slots", "load_match_team_files", "set_scene_state_byte(1)"}));
}

TEST_F(ShootoutState, TheDecidingKickKeepsTheBallAndTheGoalkeeper) {
    start(1);
    state().kicking_side() = 1;
    state().side(1).kicker() = 6;
    // Every word gets its own value, so a word that is dropped, repeated or stored out of order is
    // noticed.
    for (uint32_t i = 0; i < 6; i++) {
        put_u32(state().ball().addr() + 4 * i, 0xE0000000u + i);
    }
    for (uint32_t axis = 0; axis < 3; axis++) {
        put_u32(state_addr + 0x128 + 0x80 + 4 * axis, 0xF0000000u + axis);
    }
    const uint32_t model = MatchState::model(1, 0);
    put_u16(model + 0x82, 0x1234);
    put_f32(model + 0x84, 17.5f);
    // Bit 0x10 of this word is what sets the mirrored bit 0x20 in the deciding flags. The second
    // call below has it off and leaves 0xC0.
    put_u32(model + 0x74, 0x11);
    // An outcome bit already present must survive: the call adds 0xE0 to it and the result is
    // 0xE1.
    state().deciding_flags() = 0x01;
    run(fn::store_deciding_kick, state_addr);
    EXPECT_EQ(u32(state_addr + 0x278), 0xE0000000u);
    EXPECT_EQ(u32(state_addr + 0x28C), 0xE0000005u);
    EXPECT_EQ(u32(state_addr + 0x290), 0xF0000000u);
    EXPECT_EQ(u32(state_addr + 0x298), 0xF0000002u);
    EXPECT_EQ(u16(state_addr + 0x29C), 0x1234);
    EXPECT_EQ(f32(state_addr + 0x2A0), 17.5f);
    EXPECT_EQ(state().deciding_flags(), 0xE1) << "stored, one more frame, mirrored; the outcome kept";
    EXPECT_EQ(state().deciding_side(), 1);
    EXPECT_EQ(state().deciding_kicker(), 6);
    put_u32(model + 0x74, 0x01);
    state().deciding_flags() = 0;
    run(fn::store_deciding_kick, state_addr);
    EXPECT_EQ(state().deciding_flags(), 0xC0);
}

TEST_F(ShootoutState, SmallStepsOfTheScene) {
    run(fn::set_exit_mode_byte);
    EXPECT_EQ(ram::penalty_scene_kind(rdram), 2);
    // The result caption: a side against the computer names who won; two controllers the winner.
    struct Case {
        std::string rota_1;
        uint8_t winner;
        uint32_t model;
    };
    // A first rota byte of 4 stands for the computer, 1 for a controller. Against the computer a
    // win of side 0 shows model 0 and a loss model 5; between two controllers the models are 3 for
    // side 0 and 4 for side 1.
    const Case cases[] = {{std::string("\x04\xFF", 2), 0, 0},
                          {std::string("\x04\xFF", 2), 1, 5},
                          {std::string("\x01\xFF", 2), 0, 3},
                          {std::string("\x01\xFF", 2), 1, 4}};
    start(0);
    take();
    for (const Case& c : cases) {
        put_bytes(rota_1, c.rota_1);
        state().winner() = c.winner;
        run(fn::show_shootout_result_caption, state_addr);
        EXPECT_EQ(take(), strings{"place_model(" + std::to_string(c.model) + ")"});
    }
    // The winner's frame effect: the skill level, or 99 for team 70.
    state().skill_level() = 3;
    // The team number is looked up for the winner, so changing side 1's to 70 is enough to turn
    // the 3 of the first call into 99 in the second.
    state().winner() = 1;
    run(fn::start_winner_frame_effect, state_addr);
    match.side(1).team_id() = 70;
    run(fn::start_winner_frame_effect, state_addr);
    EXPECT_EQ(take(), (strings{"set_frame_effect_mode(2,3,25)", "set_frame_effect_mode(2,99,25)"}));
}

} // namespace
} // namespace shootout_test

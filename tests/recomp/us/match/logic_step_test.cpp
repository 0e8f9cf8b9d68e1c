// One match frame's order of work, its early ends, and the small routines of the step.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../match_test.hpp"
#include "librecomp/mips.hpp"
#include "support/call_log.hpp"
#include "support/routine_stub.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;
using support::MatchState;
using support::RoutineStub;

constexpr uint32_t handler = 0x801C0000; // a player-overlay address the handler table names
// A byte that steps the presentation load. At 0 it is idle and the frame runs as usual; a value
// already set when the step begins ends the frame at once with result 1, and one set by a handler
// ends it right after that handler.
constexpr uint32_t presentation_addr = ram::restart_state_addr + 0x75;

// Every neighbour of the step replaced by a stub that writes its name (and the index of the
// figure it was given, for the per-figure calls) into one log.
class LogicStep : public us_test::MatchTest {
protected:
    // The order of the stubs matters: first those of plain, then those of per_figure, then the
    // handler. RequestWordIsTheControlStepsLowHalfword finds a stub by its index in this order.
    LogicStep() {
        // All 201 entries get the same address, so whatever action id a figure has, its handler
        // call lands on the one stub installed below.
        for (uint32_t id = 0; id < 201; id++) {
            put_u32(ram::action_handler_table.addr + 4 * id, handler);
        }
        for (const auto& [f, name] : plain) {
            log_stub(f, name, false);
        }
        for (const auto& [f, name] : per_figure) {
            log_stub(f, name, true);
        }
        log_stub(recomp::fn_addr{handler}, "handler", true);
    }

    using named = std::pair<recomp::fn_addr, const char*>;
    // Routines logged by bare name. Their number sets where the per_figure stubs begin in stubs,
    // so the request word test counts from plain.size() instead of from a fixed number.
    static inline const std::vector<named> plain = {
        {fn::load_presentation_overlays_in_steps, "load_presentation"},
        {fn::run_replay_playback_step, "playback"},
        {fn::step_match_ball_frame, "ball"},
        {fn::run_period_end_control, "period_clock"},
        {fn::func_80255C78_ovl_4A9360, "match_end"},
        {fn::update_ball_against_goal_frame, "goal_frame"},
        {fn::guard_ball_position_jump, "guard_jump"},
        {fn::run_restart_countdown, "restart_countdown"},
        {fn::reset_frame_figure_lists, "reset_lists"},
        {fn::update_control_inputs, "control_records"},
        {fn::step_human_control, "control_switching"},
        {fn::update_team_in_possession, "set_piece"},
        {fn::detect_figure_contacts, "contacts"},
        {fn::keep_figures_in_bounds, "bounds"},
        {fn::update_receiver_marker, "receiver_marker"},
        {fn::resolve_loose_ball, "loose_ball"},
        {fn::contain_ball_at_goal_frame, "contain_ball"},
        {fn::refresh_next_figure_motion, "refresh_motion"},
        {fn::update_ball_landing_point, "landing_point"},
        {fn::cycle_marker_palettes, "palette"},
        {fn::update_officials, "officials"},
        {fn::run_scene_figures, "scene_figures"},
    };
    // Routines given a team record log "name:side".
    static inline const std::vector<named> per_team = {
        {fn::update_team_positioning, "team_update"},
        {fn::order_team_players_by_position, "team_order"},
        {fn::check_team_command_due, "command_due"},
        {fn::count_down_condition_timers, "condition_timers"},
    };
    // The position in this list is used too: handle_player_request_flags must stay at index 3, or
    // the request word test reads the calls of another stub.
    static inline const std::vector<named> per_figure = {
        {fn::enlist_figure_for_ball_meeting, "list"},
        {fn::run_figure_control_step, "control"},
        {fn::clear_model_flag_8_unless_holder, "model_flag_8"},
        {fn::handle_player_request_flags, "request_flags"},
        {fn::check_possessor_reaction, "reaction"},
        {fn::update_control_marker, "marker"},
        {fn::reset_figure_frame_flags, "frame_flags"},
        {fn::update_figure_screen_position, "screen_position"},
        {fn::update_object_model_transform, "model_transform"},
    };

    // Installs a stub that logs its call, returns the value set in results and then runs the hook
    // for that entry, if there is one. The name is captured by value because the stub outlives
    // this call.
    void log_stub(recomp::fn_addr f, std::string name, bool figure_arg) {
        stubs.push_back(std::make_unique<RoutineStub>(f, [this, name, figure_arg, f](uint8_t*, recomp_context* c) {
            std::string entry = name;
            const uint32_t a0 = static_cast<uint32_t>(c->r4);
            if (figure_arg) {
                // The first argument is a figure's address, and its distance from the start of the
                // array divided by the record size gives side * 14 + slot. Side 1, slot 4 is
                // therefore logged as 18.
                entry += ":" + std::to_string((a0 - ram::match_figures.addr) / us::match_figure::size);
            }
            log.push_back(entry);
            // A routine without an entry in results returns 0. The value is sign-extended as a
            // 32-bit result is held in a 64-bit register, so 0x80000000 arrives as a negative
            // number.
            c->r2 = recomp::sext64(results.count(f.vram) != 0 ? results[f.vram] : 0);
            // The lookup uses the whole entry, index included, so a hook can act on one figure's
            // call alone, as "handler:16" does. It runs after the entry is logged, so the log
            // already shows the call that changed the state.
            if (auto hook = hooks.find(entry); hook != hooks.end()) {
                hook->second();
            }
        }));
    }
    // Kept apart from the constructor, so each test asks for these stubs itself. They are appended
    // after the others and leave the earlier indices as they were.
    void install_team_stubs() {
        for (const auto& [f, name] : per_team) {
            const std::string n = name;
            stubs.push_back(std::make_unique<RoutineStub>(f, [this, n](uint8_t*, recomp_context* c) {
                // Only the address of team 1 is logged as 1; any other argument is logged as 0.
                log.push_back(n + ":" + std::to_string(static_cast<uint32_t>(c->r4) == MatchState::team(1) ? 1 : 0));
            }));
        }
    }

    // The result is 1 when the frame ends early for the presentation, the period clock or the
    // match end. It is 0 for a finished frame and also for a frame given over to replay playback.
    uint32_t step() { return run<uint32_t>(fn::run_match_logic_step); }

    // Owns the stubs through pointers, so the vector can grow without moving a stub that is
    // already installed.
    std::vector<std::unique_ptr<RoutineStub>> stubs;
    std::vector<std::string> log;
    // Return values by routine address. They last from one step to the next, so a test with
    // several cases must overwrite or clear them.
    std::map<uint32_t, uint32_t> results;
    // Actions by full log entry, such as "handler:16", that change the state in the middle of a
    // frame.
    std::map<std::string, std::function<void()>> hooks;
};

// The inputs that decide a frame's path. The defaults describe an ordinary frame in the match
// scene, and second_full is an expectation: whether the team that goes second also gets the full
// update instead of the ordering alone.
struct FrameCase {
    const char* name;
    uint16_t counter = 0;
    uint8_t scene = 4;
    uint8_t restart_phase = 0;
    uint32_t ball_flags = 0;
    uint32_t set_piece_result = 0;
    bool second_full = false;
};

// The order a full frame must take, the figures given as (side, slot) of the active ones.
std::vector<std::string> expected_frame(const FrameCase& c) {
    std::vector<std::string> e{"ball"};
    // Only scene 4 has the period, goal frame and restart work; in another scene the frame goes
    // straight from the ball to the lists.
    if (c.scene == 4) {
        e.insert(e.end(), {"period_clock", "match_end", "goal_frame", "guard_jump", "restart_countdown"});
    }
    e.insert(e.end(), {"reset_lists", "control_records", "control_switching", "set_piece"});
    // The low bit of the counter names the side that goes first, so 0x0011 starts with side 1. The
    // same order holds for the team updates and for the figures.
    const uint32_t first = c.counter & 1, second = first ^ 1;
    e.push_back("team_update:" + std::to_string(first));
    // The side that goes first is updated in full on every frame. The other one is only put in
    // order unless a restart phase, ball flag 0x40 or the set-piece result asks for more.
    e.push_back((c.second_full ? "team_update:" : "team_order:") + std::to_string(second));
    for (uint32_t side : {first, second}) {
        // Sides are 14 entries apart but only slots 0 to 10 are active here, so the expected
        // indices are 0 to 10 and 14 to 24.
        for (uint32_t slot = 0; slot < 11; slot++) {
            const std::string i = ":" + std::to_string(side * 14 + slot);
            // All calls for one figure come before the next figure starts. The marker and
            // request_flags calls are left out because they depend on control flags that these
            // cases leave unset.
            for (const char* n : {"list", "control", "handler", "model_flag_8", "reaction", "frame_flags",
                                  "screen_position", "model_transform"}) {
                e.push_back(n + i);
            }
        }
    }
    if (c.scene == 4) {
        e.insert(e.end(), {"command_due:0", "command_due:1", "condition_timers:0", "condition_timers:1", "contacts",
                           "bounds", "receiver_marker", "loose_ball", "contain_ball"});
        // The motion refresh runs on odd counters only, so it moves on by one entry every two
        // frames.
        if ((c.counter & 1) != 0) {
            e.push_back("refresh_motion");
        }
        e.insert(e.end(), {"landing_point", "palette", "officials", "scene_figures"});
    }
    return e;
}

TEST_F(LogicStep, OneFrameRunsInItsOrderAlternatingTheSides) {
    install_team_stubs();
    const FrameCase cases[] = {
        {"even counter: side 0 first", 0x0010},
        {"odd counter: side 1 first, motion refresh", 0x0011},
        {"outside the match scene", 0x0011, 3},
        {"restart phase: both teams in full", 0x0010, 4, 2, 0, 0, true},
        {"ball flag 0x40: both teams in full", 0x0011, 4, 0, 0x40, 0, true},
        {"other ball flags: ordering only", 0x0010, 4, 0, 0xFFBF, 0, false},
        {"set-piece flag: both teams in full", 0x0010, 4, 0, 0, 1, true},
        {"set-piece result's high half only: ordering", 0x0010, 4, 0, 0, 0x10000, false},
    };
    // The fixture is shared by all the cases, so each one writes every input again and nothing
    // carries over from the case before.
    for (const FrameCase& c : cases) {
        log.clear();
        ram::match_frame_counter(rdram) = c.counter;
        ram::scene_number(rdram) = c.scene;
        ram::restart_phase(rdram) = c.restart_phase;
        match.the_ball().flags_b() = c.ball_flags;
        results[fn::update_team_in_possession.addr.vram] = c.set_piece_result;
        // The frame takes one random draw and keeps its low half at +0x28: 0xABCD1234 is stored as
        // 0x1234.
        match.script_draws({0xABCD1234u});
        EXPECT_EQ(step(), 0u) << c.name;
        EXPECT_EQ(log, expected_frame(c)) << c.name;
        EXPECT_EQ(u16(ram::restart_state_addr + 0x28), 0x1234u) << c.name;
        // The step reads the counter but does not advance it; that is left to whoever calls the
        // step.
        EXPECT_EQ(ram::match_frame_counter(rdram), c.counter) << c.name;
    }
}

TEST_F(LogicStep, FrameStateIsClearedAndCountedDown) {
    install_team_stubs();
    match.script_draws({1});
    ram::full_morale(rdram) = 1;
    // All bits are set beforehand so that the result shows exactly which ones the step clears:
    // 0xFFFF becomes 0xDDFF, which is the loss of 0x2000 and 0x200.
    ram::play_state(rdram) = 0xFFFF;
    for (uint32_t s : {0u, 1u}) {
        const uint32_t t = MatchState::team(s);
        put_u8(t + 0x0A, 7);
        // One side starts at 3 and the other at 0, to show both that the byte counts down and that
        // it stops at 0 instead of wrapping to 255.
        put_u8(t + 0xE4E, s == 0 ? 3 : 0);
        put_u32(t + 0xEA4, 0xFFFFFFFFu);
        put_u16(t + 0xEE0, 0x1234);
    }
    match.fig(0, 3).flags_c0() = 0xFFFFFFFFu;
    match.fig(1, 3).flags_c0() = 0x400000u;
    ASSERT_EQ(step(), 0u);
    EXPECT_EQ(ram::play_state(rdram), 0xDDFFu);
    for (uint32_t s : {0u, 1u}) {
        const uint32_t t = MatchState::team(s);
        EXPECT_EQ(u8(t + 0x0A), 255u);
        EXPECT_EQ(u8(t + 0xE4E), s == 0 ? 2u : 0u);
        // Only bit 0x80000 of this word is cleared; the other 31 bits survive the frame.
        EXPECT_EQ(u32(t + 0xEA4), 0xFFF7FFFFu);
        EXPECT_EQ(u16(t + 0xEE0), 0u);
    }
    // Bit 0x400000 is dropped from the figure's word and the rest is kept. The second figure had
    // that bit alone, so its word ends at 0.
    EXPECT_EQ(match.fig(0, 3).flags_c0(), 0xFFBFFFFFu);
    EXPECT_EQ(match.fig(1, 3).flags_c0(), 0u);

    // Without the full-morale byte the morale stays as it is.
    ram::full_morale(rdram) = 0;
    // A value other than 255 is needed here, because the frame before has just left the byte at
    // 255.
    put_u8(MatchState::team(1) + 0x0A, 9);
    match.script_draws({1});
    ASSERT_EQ(step(), 0u);
    EXPECT_EQ(u8(MatchState::team(1) + 0x0A), 9u);
}

TEST_F(LogicStep, HumanAndRequestingFiguresGetTheirExtraSteps) {
    install_team_stubs();
    match.script_draws({1});
    ram::match_frame_counter(rdram) = 0;
    // Control flag 0x1 brings the marker call and flag 0x4 the request handling. They are put on
    // different figures, 2 and 18, so that each extra call can be told apart.
    match.fig(0, 2).control_flags() = 0x1;
    match.fig(1, 4).control_flags() = 0x4;
    results[fn::run_figure_control_step.addr.vram] = 0x10006;
    // Gives the position of the first matching entry, or the log's length when there is none. If
    // both entries of a pair were missing, the two positions would be equal and the "+ 1"
    // comparisons would still fail.
    const auto p = [&](const std::string& n) { return std::find(log.begin(), log.end(), n) - log.begin(); };
    ASSERT_EQ(step(), 0u);
    EXPECT_EQ(p("marker:2"), p("reaction:2") + 1);
    EXPECT_EQ(p("frame_flags:2"), p("marker:2") + 1);
    EXPECT_EQ(p("request_flags:18"), p("model_flag_8:18") + 1);
    EXPECT_EQ(p("reaction:18"), p("request_flags:18") + 1);
    // The position checks look at one figure only; the two counts show that no other figure got
    // either extra call.
    EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const std::string& s) { return s.rfind("marker", 0) == 0; }), 1);
    EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const std::string& s) { return s.rfind("request_flags", 0) == 0; }), 1);
}

// The request word handed on is the low 16 bits of the control step's result, every bit of them:
// a computer holder's shot (0x8) and pass release (0x8000) reach the request handling as a
// controller's buttons do.
TEST_F(LogicStep, RequestWordIsTheControlStepsLowHalfword) {
    install_team_stubs();
    const struct {
        uint32_t control_result;
        uint32_t request_word;
    } cases[] = {{0x10006, 0x6}, {0x8, 0x8}, {0x18000, 0x8000}, {0x2000, 0x2000}, {0xFFFF0001, 0x1}};
    // In {0x18000, 0x8000} the upper half is dropped, and the remaining 0x8000 must not be
    // sign-extended to 0xFFFF8000.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.control_result);
        log.clear();
        match.script_draws({1});
        ram::match_frame_counter(rdram) = 0;
        // The control result is the same for every figure, but only figure 18 has flag 0x4, so
        // exactly one request call is expected per frame.
        match.fig(1, 4).control_flags() = 0x4;
        results[fn::run_figure_control_step.addr.vram] = c.control_result;
        // The plain stubs fill the first places and the per_figure stubs follow, so this is
        // handle_player_request_flags, index 3 of that list.
        const RoutineStub& requests = *stubs[plain.size() + 3];
        // The stub keeps its calls from earlier cases, so the count taken before the step is also
        // the index of this case's call.
        const size_t before = requests.call_count();
        ASSERT_EQ(step(), 0u);
        ASSERT_EQ(requests.call_count(), before + 1);
        EXPECT_EQ(static_cast<uint32_t>(requests.calls()[before].ctx.r5), c.request_word);
    }
}

TEST_F(LogicStep, EarlyEnds) {
    install_team_stubs();
    ram::scene_number(rdram) = 4;
    ram::match_frame_counter(rdram) = 1;
    // A handler that starts the presentation on figure 16 (side 1 goes first on an odd frame).
    hooks["handler:16"] = [&] { put_u8(presentation_addr, 1); };
    match.script_draws({1});
    EXPECT_EQ(step(), 1u);
    // Figure 16 is side 1, slot 2. Its handler is the last entry, so the byte is looked at
    // straight after the handler, before even the figure's own model_flag_8 call.
    EXPECT_EQ(log.back(), "handler:16");
    EXPECT_EQ(std::count(log.begin(), log.end(), "handler:0"), 0);
    hooks.clear();

    // The field draws tells whether the frame gets as far as its random draw. The presentation and
    // playback cases end before it and are given no scripted value.
    struct Case {
        const char* name;
        std::function<void()> set;
        uint32_t result;
        std::vector<std::string> calls;
        bool draws;
    };
    // For the match end, 0x80000000 shows that a result with only its sign bit set still counts as
    // nonzero, and that the step returns a plain 1 instead of passing the value on.
    const Case cases[] = {
        {"presentation loading", [&] { put_u8(presentation_addr, 2); }, 1, {"load_presentation"}, false},
        {"replay playback in the match scene", [&] { put_u32(ram::restart_state_addr + 0x20, 0x100); }, 0, {"playback"}, false},
        {"period clock", [&] { results[fn::run_period_end_control.addr.vram] = 1; }, 1, {"ball", "period_clock"}, true},
        {"match end", [&] { results[fn::func_80255C78_ovl_4A9360.addr.vram] = 0x80000000u; }, 1,
         {"ball", "period_clock", "match_end"}, true},
    };
    for (const Case& c : cases) {
        log.clear();
        results.clear();
        // The hook of the first part left this byte at 1, which would end each of these frames
        // before its own condition was reached.
        put_u8(presentation_addr, 0);
        put_u32(ram::restart_state_addr + 0x20, 0);
        if (c.draws) {
            match.script_draws({1});
        }
        // Must come after the resets above, which would otherwise wipe out the condition under
        // test.
        c.set();
        EXPECT_EQ(step(), c.result) << c.name;
        EXPECT_EQ(log, c.calls) << c.name;
    }
    // Replay bit outside the match scene: a normal frame.
    log.clear();
    results.clear();
    put_u32(ram::restart_state_addr + 0x20, 0x100);
    // Bit 0x100 leads to playback in scene 4 only. In scene 3 the first call is the ball's, as in
    // any other frame.
    ram::scene_number(rdram) = 3;
    match.script_draws({1});
    EXPECT_EQ(step(), 0u);
    EXPECT_EQ(log.front(), "ball");
}

// The presentation loads over three frames, the step returning 1 meanwhile.
TEST_F(LogicStep, PresentationLoadsOverThreeFrames) {
    // Removes the stub over load_presentation_overlays_in_steps, so the step runs the real
    // routine. The team stubs are not needed, as the step returns before any team work.
    stubs.clear();
    support::CallLog calls;
    calls.add(fn::load_overlay_52, "52");
    calls.add(fn::load_overlay_53, "53");
    calls.add(fn::load_overlay_54, "54");
    calls.add(fn::set_exit_mode_byte, "exit_mode");
    calls.add(fn::free_pending_scene_object, "free_object");
    RoutineStub& scene = calls.add(fn::request_scene, "scene");
    match.the_ball().conceding_team() = MatchState::team(1);
    match.fig(1, 0).look_mode() = 5;
    put_u8(presentation_addr, 1);
    // The log is not cleared between frames, so each row holds all calls so far: the first frame
    // adds 52 and 53, the second 54, and the third the last three.
    const std::vector<std::vector<std::string>> frames = {
        {"52", "53"}, {"52", "53", "54"}, {"52", "53", "54", "exit_mode", "free_object", "scene"}};
    // The byte after each frame. It starts at 1, counts up through 2 and 3 and returns to 0 when
    // the scene has been requested.
    const uint8_t states[] = {2, 3, 0};
    for (size_t i = 0; i < 3; i++) {
        EXPECT_EQ(step(), 1u) << i;
        EXPECT_EQ(calls.log(), frames[i]) << i;
        EXPECT_EQ(u8(presentation_addr), states[i]) << i;
    }
    EXPECT_EQ(static_cast<uint32_t>(scene.calls()[0].ctx.r4), 19u);
    // The figure is slot 0 of the team set as conceding above; its look mode goes from 5 to 0
    // during the load.
    EXPECT_EQ(match.fig(1, 0).look_mode(), 0u);
    // Idle: nothing more.
    run(fn::load_presentation_overlays_in_steps);
    // With the byte back at 0 a further call adds nothing to the six entries.
    EXPECT_EQ(calls.log().size(), 6u);
}

// Here single routines run for real, and each test stubs only the neighbours it wants to watch or
// keep out.
class StepRoutines : public us_test::MatchTest {};

TEST_F(StepRoutines, FrameListsStartEmpty) {
    // Both lists begin with a stale end pointer and a stale first entry. The reset must move the
    // end back to the start and also zero the first entry.
    put_u32(ram::meeting_list_end.addr, 0x802DBC40);
    put_u32(ram::meeting_list, MatchState::figure(0, 1));
    put_u32(ram::contact_list_end.addr, 0x802DBB20);
    put_u32(ram::contact_list, MatchState::figure(0, 1));
    run(fn::reset_frame_figure_lists);
    EXPECT_EQ(u32(ram::meeting_list_end.addr), ram::meeting_list);
    EXPECT_EQ(u32(ram::meeting_list), 0u);
    EXPECT_EQ(u32(ram::contact_list_end.addr), ram::contact_list);
    EXPECT_EQ(u32(ram::contact_list), 0u);
}

TEST_F(StepRoutines, MotionRefreshWalksAllTwentyEightEntries) {
    RoutineStub init(fn::init_figure_motion_from_ratings);
    // Entry 27 is side 1, slot 13, which must be made active or the 26 to 27 case would refresh
    // nothing.
    match.active(1, 13, true);
    struct Case {
        uint16_t before, after;
        bool refreshed;
    } const cases[] = {{26, 27, true}, {27, 0, true}, {5, 6, true}, {11, 12, false}, {40, 0, true}};
    // The index moves on first and the figure at the new index is refreshed. From 27 it wraps to
    // 0, and 40, which is out of range, also goes to 0. Entry 12 is an inactive figure: the index
    // still moves to it, but there is no refresh.
    for (const Case& c : cases) {
        const size_t calls = init.call_count();
        put_u16(ram::restart_state_addr + 0x2A, c.before);
        run(fn::refresh_next_figure_motion);
        EXPECT_EQ(u16(ram::restart_state_addr + 0x2A), c.after) << c.before;
        ASSERT_EQ(init.call_count(), calls + (c.refreshed ? 1 : 0)) << c.before;
        if (c.refreshed) {
            EXPECT_EQ(static_cast<uint32_t>(init.calls().back().ctx.r4), ram::match_figures.address_of(c.after));
        }
    }
}

TEST_F(StepRoutines, PossessorReaction) {
    RoutineStub contact(fn::resolve_body_contact);
    RoutineStub dispatch(fn::dispatch_action_setup);
    RoutineStub animation(fn::set_animation);
    const us::match_figure f = match.fig(0, 6);
    struct Case {
        const char* name;
        uint16_t e8, e6;
        bool possessor, holder;
        uint32_t c4;
        int outcome; // 0 nothing, 1 contact step, 2 action 23, 3 animation 146
    } const cases[] = {
        {"paired contact due", 0x100, 0, true, true, 0x40, 1},
        {"possessor, ball held", 0, 0, true, true, 0x40, 2},
        {"possessor, ball free", 0, 0, true, false, 0x40, 3},
        {"excluded", 0, 0x2, true, false, 0x40, 0},
        {"not in possession", 0, 0, false, false, 0x40, 0},
        {"reaction already started", 0, 0, true, false, 0xC0, 0},
        {"no reaction due", 0, 0, true, false, 0x00, 0},
    };
    for (const Case& c : cases) {
        // The stubs count over all cases, so each case compares against the counts taken here.
        const size_t before[] = {contact.call_count(), dispatch.call_count(), animation.call_count()};
        f.flags_e8() = c.e8;
        f.control_flags() = c.e6;
        // Bit 0x40 marks a reaction as due and 0x80 one already started. Bit 0x1000 belongs to
        // neither and is added to show that the routine leaves other bits alone.
        f.flags_c4() = c.c4 | 0x1000;
        match.the_ball().possessor() = c.possessor ? f.addr() : MatchState::figure(1, 6);
        match.the_ball().holder() = c.holder ? MatchState::figure(1, 2) : 0;
        run(fn::check_possessor_reaction, f.addr());
        EXPECT_EQ(contact.call_count() - before[0], c.outcome == 1 ? 1u : 0u) << c.name;
        EXPECT_EQ(dispatch.call_count() - before[1], c.outcome == 2 ? 1u : 0u) << c.name;
        EXPECT_EQ(animation.call_count() - before[2], c.outcome == 3 ? 1u : 0u) << c.name;
        // Only the animation outcome sets 0x80, so 0x1040 becomes 0x10C0 there and stays 0x1040
        // after the contact step or action 23.
        EXPECT_EQ(f.flags_c4(), (c.c4 | 0x1000) | (c.outcome == 3 ? 0x80u : 0u)) << c.name;
        if (c.outcome == 2) {
            EXPECT_EQ(static_cast<uint32_t>(dispatch.calls().back().ctx.r5), 23u);
        } else if (c.outcome == 3) {
            EXPECT_EQ(static_cast<uint32_t>(animation.calls().back().ctx.r5), 146u);
        }
    }
}

// The check runs once per request: the control step's bit 0x4 of the team word is cleared and,
// with the first figure inside its side's rectangle and the gate open, the command runs. The
// other bits of the word, the kick-off of the period (0x10) among them, are left alone.
TEST_F(StepRoutines, TeamCommandDueInsideTheSideRectangle) {
    RoutineStub gate(fn::test_team_command_gate);
    RoutineStub command(fn::run_team_command);
    // {z max, z min, x max, x min} of side bit 0 and of side bit 1.
    match.write_floats(ram::team_command_rect_side_0, {100.0f, 0.0f, 50.0f, -50.0f});
    // Both rectangles cover x from -50 to 50 and differ in z, so the z value alone decides between
    // them: -50 is outside the first and inside this one.
    match.write_floats(ram::team_command_rect_side_1, {0.0f, -100.0f, 50.0f, -50.0f});
    struct Case {
        const char* name;
        uint32_t side_word;
        float z, x;
        uint16_t e6;
        uint32_t gate;
        bool gated, ran;
    } const cases[] = {
        {"inside side 0's rectangle, gate open", 0x4, 50.0f, 0.0f, 0, 0, true, true},
        {"inside, gate closed", 0x4, 50.0f, 0.0f, 0, 1, true, false},
        {"outside side 0's rectangle", 0x4, -50.0f, 0.0f, 0, 0, false, false},
        {"inside side 1's rectangle", 0x5, -50.0f, 10.0f, 0, 0, true, true},
        {"outside side 1's rectangle", 0x5, 50.0f, 10.0f, 0, 0, false, false},
        {"first figure excluded", 0x4, 50.0f, 0.0f, 0x2, 0, false, false},
        {"no check due", 0x00, 50.0f, 0.0f, 0, 0, false, false},
        // Bit 0x10 is the side's kick-off of the period: no check, and the bit stays.
        {"kicks off this period, no check due", 0x10, 50.0f, 0.0f, 0, 0, false, false},
        {"check due for the side that kicks off", 0x14, 50.0f, 0.0f, 0, 0, true, true},
    };
    // The same team record serves every case. Bit 0 of its match word picks the rectangle, not the
    // record's place in memory.
    const us::team_record t = match.side(0);
    const us::match_figure f = match.fig(0, 0);
    for (const Case& c : cases) {
        const size_t gated = gate.call_count(), ran = command.call_count();
        gate.returns(c.gate);
        // The extra bit 0x100 is a witness: 0x14 goes in as 0x114 and must come out as 0x110, with
        // only the check bit gone.
        t.match_word() = c.side_word | 0x100;
        f.control_flags() = c.e6;
        // The position is given as x and then z, while the case table lists z first.
        match.place(0, 0, c.x, c.z);
        run(fn::check_team_command_due, t.addr());
        // The bit is cleared in every case, also when the figure is outside, excluded or stopped
        // by the gate, so a failed check is not tried again on the next frame.
        EXPECT_EQ(t.match_word(), (c.side_word & ~0x4u) | 0x100) << c.name;
        // The gate is asked only after the flag, rectangle and exclusion tests have passed; a
        // result of 0 means open.
        EXPECT_EQ(gate.call_count() - gated, c.gated ? 1u : 0u) << c.name;
        EXPECT_EQ(command.call_count() - ran, c.ran ? 1u : 0u) << c.name;
        if (c.ran) {
            EXPECT_EQ(static_cast<uint32_t>(command.calls().back().ctx.r4), f.addr()) << c.name;
        }
    }
}

TEST_F(StepRoutines, ControlMarkerFollowsTheFigureAndShowsPossession) {
    RoutineStub rotation(fn::make_rotation_axes_degrees);
    constexpr uint32_t marker = 0x80710000;
    const uint32_t control = MatchState::control(2);
    const us::match_figure f = match.fig(0, 9);
    f.control() = control;
    // The control record points to its marker object at +0x30. The display lists to choose from
    // are at +0x28 for the possessor and at +0x2C otherwise.
    put_u32(control + 0x30, marker);
    put_u32(control + 0x28, 0x06001000);
    put_u32(control + 0x2C, 0x06002000);
    // The angle is in radians and the scale set below is 180 / pi, so 1.5 comes to about 85.94
    // degrees in the marker.
    match.write_floats(control + 0x1C, {1.5f});
    put_f64(ram::marker_turn_scale.addr, 57.29577951308232);
    match.place(0, 9, -12.0f, 33.0f);
    struct Case {
        bool possessor, contender;
        uint32_t list;
    } const cases[] = {{true, true, 0x06001000}, {false, false, 0x06002000}};
    for (const Case& c : cases) {
        match.the_ball().possessor() = c.possessor ? f.addr() : 0;
        // Named figure 0 is this figure in one case and an opponent in the other. The update
        // clears the entry only when it names the figure being handled.
        match.the_ball().named_figure(0) = c.contender ? f.addr() : MatchState::figure(1, 1);
        run(fn::update_control_marker, f.addr());
        EXPECT_EQ(f32(marker + 0x00), -12.0f);
        EXPECT_EQ(f32(marker + 0x08), 33.0f);
        // The product is formed in double precision and rounded to float once; this exact
        // comparison would notice an earlier rounding.
        EXPECT_EQ(f32(marker + 0x64), static_cast<float>(1.5 * 57.29577951308232));
        EXPECT_EQ(u32(marker + 0x24), c.list);
        EXPECT_EQ(match.the_ball().named_figure(0), c.contender ? 0u : MatchState::figure(1, 1));
        const auto [ax, ay, az, first] = rotation.calls().back().args<float, float, float, uint32_t>();
        EXPECT_EQ(ax, 0.0f);
        EXPECT_EQ(ay, f32(marker + 0x64));
        EXPECT_EQ(az, 0.0f);
        EXPECT_EQ(first, marker + 0x2C);
    }
    // Without a control record there is no marker to write to, so the routine must stop with a
    // message that names the figure.
    f.control() = 0;
    EXPECT_FATAL(run(fn::update_control_marker, f.addr()), 1, "update_control_marker (0x801E7E98): figure 0x801348A8 has no control record");
}

} // namespace

namespace {

// 600 frames from the kick-off: the routines this build has run live, the rest stand in as
// no-ops, and a recorder handler walks every figure a little towards the ball.
TEST_F(StepRoutines, SixHundredFramesFromKickOff) {
    constexpr uint32_t recorder = 0x801C0000;
    for (uint32_t id = 0; id < 201; id++) {
        put_u32(ram::action_handler_table.addr + 4 * id, recorder);
    }
    // One counter per figure entry, active or not, so that both a skipped figure and a doubled
    // call show up.
    std::vector<uint32_t> handled(us::match_figure_count);
    RoutineStub handler(recomp::fn_addr{recorder}, [&](uint8_t* rd, recomp_context* c) {
        const us::match_figure f(rd, static_cast<uint32_t>(c->r4), "test");
        handled[(f.addr() - ram::match_figures.addr) / us::match_figure::size]++;
        f.pos_x() = f.pos_x() * 0.999f;
        f.pos_z() = f.pos_z() * 0.999f;
    });
    // A fixed sequence that adds 0x9E37 on each call, so every run sees the same draws however
    // many the live routines take.
    RoutineStub random(fn::get_random, [n = 0u](uint8_t*, recomp_context* c) mutable { c->r2 = (n += 0x9E37u); });
    std::vector<std::unique_ptr<RoutineStub>> absent;
    // Routines under test elsewhere in this group, such as the list reset, the motion refresh and
    // the control marker, are not in this list and run live.
    for (const recomp::fn_addr f :
         {fn::step_match_ball_frame, fn::run_period_end_control, fn::func_80255C78_ovl_4A9360, fn::update_ball_against_goal_frame,
          fn::guard_ball_position_jump, fn::run_restart_countdown, fn::update_control_inputs, fn::step_human_control,
          fn::update_team_in_possession, fn::update_team_positioning, fn::enlist_figure_for_ball_meeting, fn::run_figure_control_step,
          fn::handle_player_request_flags, fn::update_figure_screen_position, fn::resolve_body_contact,
          fn::dispatch_action_setup, fn::test_team_command_gate, fn::run_team_command, fn::detect_figure_contacts,
          fn::keep_figures_in_bounds, fn::update_receiver_marker, fn::find_ball_contact_entry, fn::find_loose_ball_receiver,
          fn::contain_ball_at_goal_frame, fn::update_ball_landing_point, fn::cycle_marker_palettes,
          fn::update_officials, fn::run_scene_figures, fn::make_rotation_axes_degrees,
          fn::switch_control_to_next_player, fn::find_ball_meeting_step, fn::check_ball_path_contact,
          // Neighbours of the ball's routines that no area serves yet.
          fn::check_last_touch_turnover, fn::get_ball_speed, fn::get_kick_strength_factors, fn::reset_shield_state,
          fn::start_long_possession_watch, fn::clear_both_team_mark_slots, fn::check_team_figure_in_angle_window,
          fn::update_keeper_levels_on_release, fn::request_sound_panned, fn::mark_offside_players, fn::check_offside_involvement}) {
        // Routines other areas own do nothing here, built or not: the run checks the step itself.
        absent.push_back(std::make_unique<RoutineStub>(f));
    }
    ram::scene_number(rdram) = 4;
    match.human(0, 9, 0);
    // update_control_marker runs live for the human's figure and writes through this pointer, so
    // it must lead to usable memory.
    put_u32(MatchState::control(0) + 0x30, 0x80710000); // the control marker object
    ASSERT_TRUE(match.check_invariants());
    for (int frame = 0; frame < 600; frame++) {
        std::fill(handled.begin(), handled.end(), 0u);
        ASSERT_EQ(run<uint32_t>(fn::run_match_logic_step), 0u) << frame;
        // The step leaves the frame counter alone, so this call has to move it on; otherwise the
        // sides would not alternate and the round robin below would not come out.
        match.next_frame();
        ASSERT_TRUE(match.check_invariants()) << frame;
        for (uint32_t i = 0; i < us::match_figure_count; i++) {
            const bool active = match.fig(i / 14, i % 14).active() != 0;
            // Each active figure is handled exactly once per frame and an inactive one not at all,
            // whichever side went first.
            ASSERT_EQ(handled[i], active ? 1u : 0u) << "frame " << frame << ", figure " << i;
        }
    }
    // The round robin moved one entry every second frame.
    EXPECT_EQ(u16(ram::restart_state_addr + 0x2A), 300u % 28);
}

} // namespace

// The loose-ball meeting: the reaction by the receiver's action, the uncontrolled ball (deflected,
// bounced, a team-mate's ball, the keeper guarding his mouth), the general reception's one-touch
// kicks and passes on, the ending for the possessor who lost the ball, the reception by height,
// the release of the request role, the deflection off the figure and the keeper's guard test.
#include <gtest/gtest.h>

#include "../../match_test.hpp"
#include "../figure_log.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/match.hpp"

namespace {

namespace fn = us_test::fn;
using Log = std::vector<std::string>;

constexpr uint32_t unmoved_z = ::us::match::ram::unmoved_ball_z.addr;
constexpr uint32_t unmoved_x = ::us::match::ram::unmoved_ball_x.addr;
constexpr uint32_t open_play_word = us::match::ram::open_play_word.addr;

class LooseBallMeeting : public us_test::MatchTest {
protected:
    LooseBallMeeting() {
        match.phase(0);
        match.place(0, 5, 0.0f, 0.0f);
        match.place(0, 7, 20.0f, 20.0f);
        match.place(1, 3, -20.0f, 20.0f);
        const us::match_ball b = match.the_ball();
        b.pos_x() = 1.0f;
        b.pos_z() = 1.0f;
        b.pos_y() = 1.0f;
        b.steps_since_kick() = 10;
        b.last_touch() = h.addr();
        put_f32(unmoved_z, 40.0f);
        put_f32(unmoved_x, 30.0f);
        put_u16(us::match::ram::pass_team.addr, 5); // no pass to a named receiver is running
        log.names = {{f.addr(), "F"}, {h.addr(), "H"}, {m.addr(), "M"}, {keeper.addr(), "K"}, {other_keeper.addr(), "OK"}};
        log.add_all({
            {fn::call_offside, "offside", 1},
            {fn::reset_touch_bookkeeping, "bookkeeping", 2},
            {fn::try_goalkeeper_catch, "gather", 1},
            {fn::start_loose_ball_watch, "teammate_kick_cue", 0},
            {fn::ball_escapes_receiver, "escapes", 1},
            {us::match::meeting::fn::deflect_ball_off_figure, "deflect", 1},
            {fn::is_keeper_guarding_goal_mouth, "guarding", 2},
            {fn::classify_point_against_other_side_rect, "other_rect", 1},
            {fn::classify_point_against_side_rect, "own_rect", 1},
            {fn::submit_cue_1638_checked, "spill_cue", 0},
            {fn::request_last_touch_area_cue, "far_cue", 0},
            {fn::raise_interception_cue_near, "near_cue", 0},
            {fn::deflect_ball_off_player, "bounce", 1},
            {fn::deflect_ball_lifted, "bounce_low", 1},
            {fn::start_focus_speed_limit, "event", 0},
            {fn::request_sound_with_pan, "pan", 1},
            {fn::request_sound_if_nonzero, "plain", 1},
            {fn::rumble_player_controller, "rumble", 3},
            {fn::give_ball_to_player, "give", 1},
            {fn::set_velocity_from_heading, "velocity", 1},
            {fn::receive_ball, "receive", 1},
            {fn::remark_ball_contact, "shot_cue", 2},
            {fn::is_strike_refused_at_goal_line, "refused", 1},
            {fn::strike_ball_power, "strike_power", 1},
            {fn::request_shot_sound, "shot_sound", 1},
            {fn::apply_pending_animation, "pending", 1},
            {fn::classify_point_against_chosen_rect, "chosen_rect", 0},
            {fn::hand_over_from_possessor, "hand_over", 1},
            {fn::switch_control_to_next_player, "switch", 2},
            {fn::launch_ball_from_player, "launch", 1},
            {fn::launch_ball_flick_from_table, "table_kick", 2},
            {fn::launch_ball_type_26, "type_26", 1},
            {fn::kick_ball_action_81, "kick_81", 1},
            {fn::kick_ball_action_121, "kick_121", 1},
            {fn::kick_ball_action_113, "kick_113", 1},
            {fn::kick_ball_action_122, "kick_122", 1},
            {fn::get_random, "get_random", 0},
            {fn::submit_cue_id_spaced_default, "cue", 1},
            {fn::get_cue_idle_frames, "idle", 0},
            {fn::get_queued_cue_total, "queued", 0},
            {fn::submit_player_name_cue, "name_cue", 1},
            {fn::request_player_and_team_cue, "won_cue", 1},
        });
        log.add({fn::get_distance_to_axis_segment, "axis", 0},
                [](uint8_t*, recomp_context* ctx) { recomp::write_result(ctx, 10.0f); });
        log.add({fn::dispatch_action_setup, "action", 2}, [this](uint8_t*, recomp_context* ctx) {
            us::match_figure(rdram, static_cast<uint32_t>(ctx->r4), "test").action_id() = static_cast<uint16_t>(ctx->r5);
        });
    }
    void meet() { run(fn::handle_loose_ball_meeting, f.addr()); }
    us::match_model model() const { return {rdram, f.model(), "test"}; }

    const us::match_figure f = match.fig(0, 5);
    const us::match_figure m = match.fig(0, 7);
    const us::match_figure h = match.fig(1, 3);
    const us::match_figure keeper = match.fig(0, 0);
    const us::match_figure other_keeper = match.fig(1, 0);
    us_test::FigureLog log{rdram};
};

const Log head = {"bookkeeping F H", "gather F", "escapes F"};

// The head of every meeting past the early returns, with the last toucher's letter.
Log with_head(const Log& body, const char* last = "H") {
    Log out = head;
    out[0] = std::string("bookkeeping F ") + last;
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

TEST_F(LooseBallMeeting, ReactionByTheReceiversAction) {
    const Log reception = {"get_random", "pan 535", "receive F"};
    struct Case {
        uint16_t action;
        uint16_t step;
        Log body;
        int kick_type;
    } const cases[] = {
        {7, 0, {"give F"}, -1},
        {7, 1, {"give F"}, -1},    // before the fourth frame after contact
        {7, 2, {"receive F"}, -1}, // from it
        {9, 0, {"bounce F"}, -1},
        {12, 0, {"shot_cue F 1", "refused F", "strike_power F", "shot_sound F"}, 6},
        {19, 0, {"bounce F"}, -1},
        {20, 0, {"give F", "velocity F"}, -1},
        {22, 0, {"give F"}, -1},
        {25, 0, {"give F"}, -1},
        {26, 0, {"bounce F"}, -1},
        {29, 0, {"spill_cue", "get_random", "pan 535", "receive F"}, -1},
        {31, 0, {"pending F", "chosen_rect", "hand_over F", "give F", "switch F 2"}, -1},
        {62, 0, {"spill_cue", "bounce F"}, -1},
        {75, 0, {"bounce F"}, -1},
        {76, 0, {"give F"}, -1},
        {112, 0, {"type_26 F"}, -1},
        {5, 0, reception, -1},
        {124, 0, reception, -1},
    };
    for (const Case& c : cases) {
        log.lines.clear();
        f.action_id() = c.action;
        f.action_step() = c.step;
        f.action_half(3) = c.step == 2 ? 4 : 0;
        f.control_flags() = 0;
        f.pos_y() = 0.0f;
        f.body_size() = 17.5f;
        match.the_ball().pos_y() = 12.0f;
        match.the_ball().steps_since_kick() = 10;
        match.the_ball().kick_type() = 0;
        meet();
        // The ball's height decides the sound of the general reception; 12 is high.
        Log body = c.body;
        for (std::string& line : body) {
            if (line == "pan 535") {
                line = "plain 552";
            }
        }
        EXPECT_EQ(log.lines, with_head(body)) << c.action;
        EXPECT_EQ(match.the_ball().kick_type(), c.kick_type < 0 ? 0u : static_cast<uint32_t>(c.kick_type)) << c.action;
    }
    // A low header at 12 only bounces, and marks the move done either way.
    log.lines.clear();
    f.action_id() = 12;
    f.control_flags() = 0;
    match.the_ball().pos_y() = 5.0f;
    meet();
    EXPECT_EQ(log.lines, with_head({"bounce F"}));
    EXPECT_NE(f.control_flags() & 0x8000, 0u);
}

TEST_F(LooseBallMeeting, OneTouchKicksAndPassesOn) {
    struct Case {
        uint32_t animation;
        Log body;
    } const kicks[] = {
        {340, {"kick_81 F", "pan 535"}},
        {475, {"kick_122 F", "plain 557"}},
        {446, {"kick_121 F", "pan 535"}},
        {451, {"kick_113 F", "plain 552"}},
    };
    for (const Case& c : kicks) {
        log.lines.clear();
        f.action_id() = 5;
        model().base_animation() = c.animation;
        meet();
        EXPECT_EQ(log.lines, with_head(c.body)) << c.animation;
    }
    // A pass meant for a team-mate goes on: action 24.
    model().base_animation() = 0;
    log.lines.clear();
    f.action_id() = 5;
    match.the_ball().last_touch() = m.addr();
    match.the_ball().kick_type() = 12;
    match.the_ball().speed() = 1.5f;
    meet();
    EXPECT_EQ(f.action_id(), 24u);
    EXPECT_EQ(log.lines, with_head({"action F 24"}, "M"));
    // Too slow to run on: received.
    log.lines.clear();
    f.action_id() = 5;
    match.the_ball().speed() = 1.0f;
    meet();
    EXPECT_EQ(log.lines.back(), "receive F");
}

TEST_F(LooseBallMeeting, AnUncontrolledBall) {
    log.answers = {{"escapes", 1}};
    // A team-mate's ball: a standing receiver gives way and the ball goes back.
    match.the_ball().last_touch() = m.addr();
    f.pos_y() = 0.0f;
    f.action_id() = 4;
    meet();
    EXPECT_EQ(log.lines, with_head({"deflect F", "other_rect F", "guarding F K", "action F 65"}, "M"));
    EXPECT_EQ(match.the_ball().pos_z(), 40.0f);
    EXPECT_EQ(match.the_ball().pos_x(), 30.0f);
    // An opponent's ball bounces off, high or low by 6.
    for (float height : {6.0f, 5.9f}) {
        log.lines.clear();
        match.the_ball().last_touch() = h.addr();
        match.the_ball().pos_y() = height;
        f.action_id() = 4;
        meet();
        EXPECT_EQ(log.lines, with_head({"deflect F", "other_rect F", "guarding F K", "axis", "near_cue",
                                        height >= 6.0f ? "bounce F" : "bounce_low F", "event", "pan 551"}));
    }
    // A high fast ball knocks a standing receiver back: action 30 and rumble, no ending.
    log.lines.clear();
    match.the_ball().pos_y() = 11.0f;
    match.the_ball().speed() = 7.0f;
    f.action_id() = 29;
    meet();
    EXPECT_EQ(log.lines, with_head({"deflect F", "other_rect F", "guarding F K", "spill_cue", "bounce F", "event", "pan 551",
                                    "action F 30", "rumble F 10 1"}));
    // Deflected: the keeper guarding his mouth dives; outside the other side's rectangle it is
    // F's own keeper, inside it (and outside F's own) the other side's.
    struct Keeper {
        uint32_t other_rect, own_rect;
        Log tail;
        uint32_t dives;
    } const keepers[] = {
        {0, 0, {"other_rect F", "guarding F K", "action K 119"}, 1},
        {1, 0, {"other_rect F", "own_rect F", "guarding F OK", "action OK 119"}, 1},
        {1, 1, {"other_rect F", "own_rect F"}, 0},
    };
    for (const Keeper& k : keepers) {
        log.lines.clear();
        log.answers = {{"escapes", 1}, {"deflect", 1}, {"guarding", 1}, {"other_rect", k.other_rect}, {"own_rect", k.own_rect}};
        meet();
        Log want = {"deflect F"};
        want.insert(want.end(), k.tail.begin(), k.tail.end());
        EXPECT_EQ(log.lines, with_head(want));
        EXPECT_EQ(f.touch_countdown(), 10u);
        if (k.dives != 0) {
            const us::match_figure diver = k.other_rect != 0 ? other_keeper : keeper;
            EXPECT_EQ(diver.action_step(), 3u);
        }
    }
    // Not deflected, outside the rectangle, the own keeper guarding: action 114.
    log.lines.clear();
    log.answers = {{"escapes", 1}, {"guarding", 1}};
    match.the_ball().pos_y() = 1.0f;
    f.action_id() = 4;
    meet();
    EXPECT_EQ(std::vector<std::string>(log.lines.begin(), log.lines.begin() + 7),
              with_head({"deflect F", "other_rect F", "guarding F K", "action K 114"}));
}

TEST_F(LooseBallMeeting, EarlyReturnsAndTheEnding) {
    // Touched already: nothing.
    f.flags_c0() = 0x200;
    meet();
    EXPECT_TRUE(log.lines.empty());
    f.flags_c0() = 0;
    // A requested meeting by someone else late in the flight: the ball goes back.
    f.request_timer() = 3;
    match.the_ball().steps_since_kick() = 11;
    meet();
    EXPECT_TRUE(log.lines.empty());
    EXPECT_EQ(match.the_ball().pos_z(), 40.0f);
    f.request_timer() = 0;
    // The keeper gathers: nothing after.
    log.answers = {{"gather", 1}};
    meet();
    EXPECT_EQ(log.lines, (Log{"bookkeeping F H", "gather F"}));
    // The possessor at entry who lost the ball stands: action 3 and the word 20; restart phase 1
    // is cleared with the record bit.
    log.lines.clear();
    log.answers = {};
    match.the_ball().possessor() = h.addr();
    f.action_id() = 20;
    log.drop(fn::give_ball_to_player);
    log.add({fn::give_ball_to_player, "give", 1}, [this](uint8_t*, recomp_context*) { match.the_ball().possessor() = f.addr(); });
    put_u8(us::ram::restart_phase.addr, 1);
    f.flags_c4() = 0x400;
    meet();
    EXPECT_EQ(h.action_id(), 3u);
    EXPECT_EQ(u16(open_play_word), 20u);
    EXPECT_EQ(u8(us::ram::restart_phase.addr), 0u);
    EXPECT_EQ(f.flags_c4() & 0x400, 0u);
}

TEST_F(LooseBallMeeting, ReceptionByHeightAndTheRoleRelease) {
    log.drop(fn::receive_ball);
    log.add_all({{fn::release_request_role, "release_role", 1},
                 {fn::strike_ball_first_time, "first_time", 1},
                 {fn::measure_ball_offset_ahead_of_figure, "offset", 1},
                 {fn::place_ball_ahead_of_holder, "ahead", 1},
                 {fn::func_8024ED6C_ovl_4A9360, "plan", 1},
                 {fn::check_player_control_state, "controlled", 1},
                 {fn::set_target_from_pass_plan, "pass_plan", 1},
                 {fn::decide_after_trap, "after_trap", 1},
                 {fn::set_animation, "animation", 2},
                 {fn::is_model_state_bit_clear, "state_clear", 1},
                 {fn::stop_horizontal_motion, "stop", 1}});
    match.human(0, 5, 1);
    log.answers = {{"controlled", 1}, {"state_clear", 1}};
    for (float height : {6.9f, 7.0f}) {
        log.lines.clear();
        match.the_ball().pos_y() = height;
        f.ball_distance() = 4.0f;
        run(fn::receive_ball, f.addr());
        if (height < 7.0f) {
            EXPECT_EQ(log.lines, (Log{"release_role F", "give F", "offset F", "ahead F", "plan F", "controlled F",
                                      "after_trap F", "state_clear F", "animation F 270", "stop F", "action F 10", "event"}));
        } else {
            EXPECT_EQ(log.lines, (Log{"release_role F", "first_time F", "event"}));
        }
    }
    // The role release: the requesting human figure drops the request; any other figure passes
    // the control on.
    log.drop(fn::release_request_role);
    const us::match_ball b = match.the_ball();
    const us::control_record k(rdram, f.control(), "test");
    b.request_figure() = f.addr();
    b.active_control() = 0x1234;
    b.flags_a() = 0xFFFFFFFF;
    k.flags() = 0xFFFFFFFF;
    f.flags_c8() = 0x3FF;
    put_u16(us::match::ram::play_state.addr, 0xFFFF);
    log.lines.clear();
    run(fn::release_request_role, f.addr());
    EXPECT_EQ(b.request_figure(), 0u);
    EXPECT_EQ(b.active_control(), 0u);
    EXPECT_EQ(b.flags_a(), 0xFFFF2FFFu);
    EXPECT_EQ(k.flags(), 0xFF3FFFFFu);
    EXPECT_EQ(f.flags_c8(), 0xFFu);
    EXPECT_EQ(u16(us::match::ram::play_state.addr), 0xFBFFu);
    EXPECT_TRUE(log.lines.empty());
    b.request_figure() = m.addr();
    run(fn::release_request_role, f.addr());
    EXPECT_EQ(log.lines, (Log{"switch F 0"}));
}

TEST_F(LooseBallMeeting, DeflectionOffTheFigureAndTheKeepersGuard) {
    log.drop(us::match::meeting::fn::deflect_ball_off_figure);
    log.drop(fn::is_keeper_guarding_goal_mouth);
    log.add_all({{fn::release_ball_from_player, "release", 1},
                 {fn::set_ball_velocity_from_direction, "velocity_from_direction", 0},
                 {fn::predict_ball_landing, "predict", 0},
                 {fn::get_random_below, "random_below", 1},
                 {fn::clear_model_flag_0x10, "unmirror", 1},
                 {fn::run_ball_holder_move_sequence, "sequence", 1, true}});
    support::RoutineStub spread{fn::get_random_scaled, [](uint8_t*, recomp_context* ctx) { recomp::write_result(ctx, 0.1f); }};
    const us::match_ball b = match.the_ball();
    struct Case {
        float fx, fz, fy; // F's place; the ball at the origin travels along +z
        float speed;
        uint32_t deflected;
        float direction;
        uint16_t action;
    } const cases[] = {
        {-10.0f, 1.0f, 1.0f, 7.0f, 1, -0.3617994f, 4},  // ball travel past F's left: turned away, in the air
        {10.0f, 1.0f, 1.0f, 7.0f, 1, 0.3617994f, 4},    // and the other way
        {1.0f, 10.0f, 0.0f, 7.0f, 0, 0.0f, 4},          // within pi/3: no deflection
        {-10.0f, 1.0f, 1.0f, 5.9f, 0, 0.0f, 4},         // too slow
        {-10.0f, 1.0f, 0.0f, 7.0f, 1, -0.3617994f, 26}, // on the ground: a stagger
    };
    for (const Case& c : cases) {
        match.place(0, 5, c.fx, c.fz);
        f.pos_y() = c.fy;
        f.action_id() = 4;
        b.pos_x() = 0.0f;
        b.pos_z() = 0.0f;
        b.direction() = 0.0f;
        b.speed() = c.speed;
        b.kick_type() = 0;
        b.steps_since_kick() = 2;
        EXPECT_EQ(run(us::match::meeting::fn::deflect_ball_off_figure, f.addr()), c.deflected) << c.fx << " " << c.speed;
        if (c.deflected != 0) {
            EXPECT_FLOAT_EQ(b.direction(), c.direction);
            EXPECT_EQ(b.kick_type(), 32u);
            EXPECT_EQ(b.bounce_kick_values(), 1000u);
        }
        EXPECT_EQ(f.action_id(), c.action);
    }
    EXPECT_FLOAT_EQ(b.speed(), 7.0f * 0.9f); // slowed when turned to the negative side
    // The keeper guards the mouth: beyond 450, within 30 of the middle, near the ball and facing it.
    struct Guard {
        float x, z, ball_distance, facing_off;
        uint16_t action;
        bool self;
        uint32_t guarding;
    } const guards[] = {
        {0.0f, 460.0f, 80.0f, 0.0f, 3, false, 1},  {0.0f, 450.0f, 80.0f, 0.0f, 3, false, 0},
        {30.0f, 460.0f, 80.0f, 0.0f, 4, false, 0}, {29.0f, -460.0f, 80.0f, 0.5f, 4, false, 1},
        {0.0f, 460.0f, 90.0f, 0.0f, 3, false, 0},  {0.0f, 460.0f, 80.0f, 0.53f, 3, false, 0},
        {0.0f, 460.0f, 80.0f, 0.0f, 5, false, 0},  {0.0f, 460.0f, 80.0f, 0.0f, 3, true, 0},
    };
    for (const Guard& g : guards) {
        match.place(0, 0, g.x, g.z);
        keeper.action_id() = g.action;
        keeper.ball_distance() = g.ball_distance;
        keeper.ball_bearing() = 0.0f; // the ball lies at pi
        keeper.facing() = 3.1415927f + g.facing_off;
        EXPECT_EQ(run(fn::is_keeper_guarding_goal_mouth, g.self ? keeper.addr() : f.addr(), keeper.addr()), g.guarding)
            << g.x << " " << g.z << " " << g.ball_distance << " " << g.facing_off;
    }
}

} // namespace

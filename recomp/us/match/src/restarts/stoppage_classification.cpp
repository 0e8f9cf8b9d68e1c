// What a stoppage becomes: the play phase, the team at fault and the restart taker, the match
// statistics, the whistle and crowd sounds and the module that runs the dead ball; a goal is
// credited (scorer, own goal, assist, distance, goal count) and recorded before the spot is set.
#include <cmath>

#include "librecomp/calling_convention.hpp"
#include "restart_access.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/numbers.hpp"
#include "us_match/routines.hpp"
#include "us_common/addresses/match.hpp"

namespace us::match {
namespace {

using namespace restart;

constexpr global<uint16_t> kick_frames{0x800C436A};
constexpr global<uint8_t> call_marker{0x801A6DB4};
constexpr global<uint32_t> practice_toucher{0x80134EC0};
constexpr global<uint32_t> throw_in_receivers[] = {global<uint32_t>{us::match::ram::throw_in_option_a.addr}, global<uint32_t>{us::match::ram::throw_in_option_b.addr}};

// A bit of the stoppage flags that detect_play_stoppage returns. The constant of the same name in
// stoppage.cpp is 0x8 and belongs to ball flags A.
constexpr uint32_t goal_scored = 0x20;
constexpr uint16_t foul = 0x10;
constexpr uint16_t touch_lines = 0x4 | 0x8;
constexpr uint16_t plus_z_end = 0x1;
constexpr uint16_t marked_stoppage = 0x80;
constexpr uint16_t free_kick_given = 0x1;
// Bits 0x100, 0x4 and 0x2 of the foul flags.
constexpr uint16_t whistle_at_once = 0x106;
constexpr uint16_t indirect = 0x20;
constexpr uint32_t whistle_pending = 0x20000; // match flags B
constexpr uint32_t side_whistles = 0x8;       // side word
constexpr uint16_t whistle = 2304;
constexpr uint16_t throw_in_sound = 543;
constexpr uint16_t goal_line_sound = 546;
constexpr uint16_t free_kick_countdown = 48;
constexpr float near_goal = 120.0f;
constexpr float post_x = 37.5f;
constexpr float goal_line = 509.0f;
constexpr float forced_distance = 110.0f;
constexpr uint16_t goal_cap = 99;
constexpr uint8_t featured_mode = 5;
constexpr uint8_t league_mode = 6;
constexpr uint8_t cup_mode = 7;
constexpr uint8_t practice_modes[] = {4, 9};
constexpr uint8_t drill_mode = 9;

bool practice_mode(uint8_t mode) { return mode == practice_modes[0] || mode == practice_modes[1]; }

void set_phase(const routine& r, uint8_t phase) { kernel::ram::match_scene_mode(r.rdram()) = phase; }

// Takes the first entry of the team's distance list, or the second when the first is the figure in
// slot 0.
match_figure taker_figure(const routine& r, const team_record& t) {
    const match_figure first = listed_figure(r, t, r.span<uint16_t>(t.distance_list(), 1)[0]);
    if (first.slot() != 0) {
        return first;
    }
    return listed_figure(r, t, r.span<uint16_t>(t.distance_list() + keyed_pair::size, 1)[0]);
}

// Returns the team defending the end where the ball is. With team 0 attacking plus z and the ball
// at z 300 that is team 1; a ball at z 0 counts as being at the minus end. goal() relies on this
// to find the conceding team.
void get_team_by_ball_end(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_team_by_ball_end);
    const bool first_attacks_plus_z = attacks_plus_z(team_at(r, 0));
    const bool plus_end = ball(r).pos_z() > 0.0f;
    r.ret(team_at(r, plus_end == first_attacks_plus_z ? 1 : 0).addr());
}

void get_free_kick_line_threshold(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_free_kick_line_threshold);
    const auto [t] = r.args<team_record>();
    const match_figure taker = listed_figure(r, t, t.designated_slot(0));
    const int32_t rating = r.view<team_player>(taker.player()).rating(1);
    const auto line = static_cast<int32_t>(ram::free_kick_distance(rdram).get());
    // Ratings from 91 up shorten the line by 10 a point: 95 takes 50 off it. free_kick then
    // chooses phase_free_kick_far from further out for a better taker.
    r.ret(rating <= 89 ? line : line - 10 * (rating - 90));
}

// Holds the state of one classification. It keeps a reference to the routine, so it must not
// outlive the call that created it, and whistled_ stops a second whistle within that call.
class classification {
public:
    explicit classification(const routine& r) : r_(r), rdram_(r.rdram()), b_(ball(r)) {}

    void run();

private:
    void release_possessor();
    void goal();
    void credit_scorer(const team_record& conceding, uint32_t scorer, uint16_t events);
    float scoring_distance(const team_record& conceding);
    void foul_stoppage();
    void free_kick(const team_record& fouling, const team_record& other);
    void touch_line_stoppage();
    void goal_line_stoppage();
    void whistle_if(bool tested);
    void finish();

    const routine& r_;
    uint8_t* rdram_;
    match_ball b_;
    bool whistled_ = false;
};

void classification::run() {
    r_.call(fn::release_current_list_node);
    r_.call(fn::clear_match_event_word);
    if (kick_frames(rdram_) == 0 || b_.possessor() != 0) {
        ram::goal_distance(rdram_) = 0.0f;
    }
    call_marker(rdram_) = 128;
    // Runs while the holder and possessor are still those of the moment play stopped.
    release_possessor();
    // A ball through the goal mouth comes here as a goal-line stoppage, because
    // detect_play_stoppage withholds the goal bit under flag 0x200. goal_mouth_crossed is what
    // still tells it from a miss, and a miss falls through to the tests below.
    if ((ram::match_state_flags(rdram_) & 0x200) != 0) {
        b_.last_touch() = practice_toucher.addr;
        if ((ram::play_state(rdram_) & goal_mouth_crossed) != 0) {
            r_.call(fn::reset_play_state);
            // Written after reset_play_state, which would put 60 back.
            b_.restart_countdown() = no_restart_countdown;
            set_phase(r_, phase_practice);
            ram::restart_phase(rdram_) = phase_practice;
            b_.stoppage_z() = static_cast<int16_t>(trunc_w(b_.pos_z().get()));
            b_.stoppage_x() = static_cast<int16_t>(trunc_w(b_.pos_x().get()));
            r_.call(fn::set_restart_spot_for_phase);
            return;
        }
    }
    r_.call(fn::reset_play_state);
    // With this bit the reset is the whole job: the phase, the overlay and the restart spot stay
    // as they were.
    if ((ram::match_state_flags_b(rdram_) & 0x20) != 0) {
        return;
    }
    if ((ram::match_state_flags(rdram_) & 0x1000400) != 0) {
        b_.restart_countdown() = no_restart_countdown;
        set_phase(r_, phase_practice);
        ram::restart_phase(rdram_) = phase_practice;
        r_.call(fn::set_restart_spot_for_phase);
        ram::score_display_idle(rdram_) = 1;
        if (kernel::ram::match_mode(rdram_) == drill_mode && ram::practice_drill(rdram_) == 0) {
            r_.call(fn::judge_practice_shot);
        }
        return;
    }
    // The order of the tests matters. A foul result such as 0x1A also carries a touch-line bit, so
    // testing the lines first would turn fouls into throw-ins.
    if ((b_.stoppage_flags() & goal_scored) != 0) {
        goal();
    } else {
        r_.call(kernel::fn::load_overlay_6);
        if ((b_.stoppage_flags() & foul) != 0) {
            foul_stoppage();
        } else if ((b_.stoppage_flags() & touch_lines) != 0) {
            touch_line_stoppage();
        } else {
            goal_line_stoppage();
        }
    }
    finish();
}

// Gets the ball away from its possessor unless ball_held is set. Flag 0x1000000 leaves a possessor
// of either side alone, and 0x400 leaves one of side 1 alone.
void classification::release_possessor() {
    if (b_.possessor() == 0 || (b_.flags_b() & ball_held) != 0) {
        return;
    }
    const match_figure p = r_.view<match_figure>(b_.possessor());
    const team_record t = team_of(r_, p);
    const uint32_t a = ram::match_state_flags(rdram_);
    if ((t.side_index() != 0 && (a & 0x400) != 0) || (a & 0x1000000) != 0) {
        return;
    }
    if ((p.control_flags() & 0x2) == 0) {
        set_action(r_, p, action_standing);
    }
    if (b_.holder() != 0) {
        // The launch runs the goal-frame bookkeeping of a kick, which must not touch the events
        // of the stoppage being classified.
        const uint16_t events = ram::play_state(rdram_);
        r_.call(fn::launch_ball_random_elevation, p.addr(), p.facing().get(), 2.0f);
        ram::play_state(rdram_) = events;
    } else {
        b_.possessor() = 0;
    }
}

// Works out the two teams first, then the scorer, and then credits and records the goal. The
// conceding team comes from the end where the ball lies, not from who touched it, so own goals
// need no special case here.
void classification::goal() {
    r_.call(fn::request_mode_dependent_sound, uint32_t{269}, uint32_t{332});
    ram::own_goal_flag(rdram_) = 0;
    ram::goal_scene_byte(rdram_) = 0;
    set_phase(r_, phase_goal);
    ram::match_state_flags(rdram_) &= ~0x80000u;
    r_.call(kernel::fn::load_overlays_9_with_11_or_12);
    const team_record conceding = named_team(r_, r_.call(fn::get_team_by_ball_end), "conceding");
    r_.span<uint32_t>(b_.addr() + 0xAC, 1)[0] = conceding.addr();
    const team_record scoring = named_team(r_, conceding.opponent_team(), "scoring");
    for (uint32_t side = 0; side < sides; side++) {
        r_.call(fn::start_delayed_team_rumble, uint32_t{30}, uint32_t{20}, uint32_t{10}, uint32_t{15}, side);
    }
    // The count stops at 99. The goal that takes it from 98 to 99 does not set 0x4000; the next
    // one does, and leaves the count at 99.
    if (scoring.goals() == goal_cap) {
        scoring.match_word() |= 0x4000;
    }
    conceding.byte(0xE52) = 0;
    r_.view<team_player>(team_figure(r_, conceding, 0).player()).skill_flags() &= ~0x40000000u;
    conceding.match_word() ^= 0x8000;
    if (scoring.goals() < goal_cap) {
        ++scoring.goals();
    }
    b_.conceding_team() = conceding.addr();
    conceding.match_word() |= 0x2;
    scoring.match_word() &= ~0x2u;
    // A copy, because the deflection case below swaps in the events from before the defender's
    // touch.
    uint16_t events = ram::play_state(rdram_);
    b_.restart_countdown() = no_restart_countdown;
    uint32_t scorer = b_.last_touch();
    const team_record toucher_team = team_of_figure(r_, scorer, "last-touch");
    // A shot that went in off the other team belongs to the shooter. The release point, the scorer
    // and the events all go back to the values before the touch, ahead of credit_scorer, which
    // uses them for the own-goal test and the distance.
    if (shot_kick(b_.kick_type()) && scorer != ram::last_releaser(rdram_) && toucher_team.addr() == conceding.addr()) {
        ram::release_z(rdram_) = ram::release_z_before(rdram_).get();
        ram::release_x(rdram_) = ram::release_x_before(rdram_).get();
        scorer = ram::kick_4_figure_b(rdram_);
        events = ram::play_flags_before(rdram_);
    }
    match_state(r_).focus_figure() = scorer;
    credit_scorer(conceding, scorer, events);
    r_.call(fn::pick_goal_cues);
    r_.call(fn::tally_stoppage_on_pass_target);
    r_.call(fn::record_goal_in_history, scoring.addr());
    // Applies when side 1 concedes, that is, when side 0 has scored.
    if (conceding.addr() == team_at(r_, 1).addr()) {
        const uint32_t category = r_.call(engine::fn::get_mode_category);
        const uint8_t mode = kernel::ram::match_mode(rdram_);
        const int8_t stage = engine::ram::competition_stage(rdram_);
        if ((mode == cup_mode && stage == 4) || (mode == league_mode && (category & 0xFFFF) == 0 && stage >= 29)) {
            r_.call(fn::goal_scene_bonus_event);
        }
    }
}

// The goal is an own goal when the scorer's team is the conceding one, so a deflected shot handed
// back to the shooter counts as a normal goal.
void classification::credit_scorer(const team_record& conceding, uint32_t scorer_addr, uint16_t events) {
    const match_figure scorer = r_.view<match_figure>(scorer_addr);
    const team_record scorer_team = team_of_figure(r_, scorer_addr, "scoring");
    const bool own_goal = scorer_team.addr() == conceding.addr();
    if (own_goal) {
        ram::own_goal_flag(rdram_) = 1;
        r_.call(fn::tally_stoppage_by_featured);
    } else {
        r_.call(fn::tally_stoppage_other_side);
        if ((events & 0x800) == 0) {
            r_.call(engine::fn::inc_team_counter_db6, uint32_t{scorer_team.side_index()});
            const team_player p = r_.view<team_player>(scorer.player());
            if ((p.match_flags() & 0x1) != 0) {
                const uint8_t k = scorer_team.order(scorer.slot());
                // Tests for exactly 2, so a tally of 3 raises nothing more. The two bytes stop at
                // 4.
                if (scorer_team.tally(k) == 2) {
                    for (uint32_t offset : {0x38u, 0x48u}) {
                        const mem_ref<uint8_t> level = r_.span<uint8_t>(p.addr() + offset, 1)[0];
                        if (level < 4) {
                            ++level;
                        }
                    }
                }
            }
        }
    }
    const float d = scoring_distance(conceding);
    ram::goal_distance(rdram_) = d;
    ram::reacting_figure(rdram_) = 0;
    // A reference into game memory, so writing 0 below discards the stored candidate and not just
    // a local copy.
    const mem_ref<uint32_t> assist = ram::assist_candidate(rdram_);
    // An assist needs a teammate other than the scorer. The null test comes first because
    // team_of_figure treats a null figure as fatal.
    if (assist != 0 && (team_of_figure(r_, assist, "assist").addr() != scorer_team.addr() || assist == scorer_addr)) {
        assist = 0;
    }
    const int32_t assist_number = assist != 0 ? int32_t{r_.view<match_figure>(assist).squad_slot()} : -1;
    r_.call(engine::fn::record_goal, uint32_t{scorer_team.side_index()}, uint32_t{scorer.squad_slot()}, assist_number,
            uint32_t{own_goal ? 1u : 0u}, static_cast<int32_t>(static_cast<int16_t>(trunc_w(d))));
}

// Measures from the release point to the line of the conceding team. From z 409, x -20 to a line
// at 509 it is 100, straight along z. Outside the posts the nearer post is the target: z 469, x
// -67.5 gives 40 by 30, or 50.
float classification::scoring_distance(const team_record& conceding) {
    const float z = ram::release_z(rdram_);
    const float x = ram::release_x(rdram_);
    const bool between_posts = -post_x < x && x < post_x;
    const auto line = static_cast<float>(conceding.reference_z().get());
    float d = 0.0f;
    if ((b_.flags_b() & 0x4000000) != 0) {
        d = static_cast<float>(ram::attacked_goal_distance(rdram_).get());
    } else if (between_posts) {
        d = std::fabs(z - line);
    } else {
        const recomp::StackFrame local(r_.ctx(), 8);
        r_.call<float>(fn::get_angle_and_distance_to_point, z, x, line, x > 0.0f ? post_x : -post_x, local.addr());
        d = r_.span<float>(local.addr(), 2)[1];
    }
    // These two tests come last and override the distance found above: a release between the posts
    // and behind the goal line counts as 0, and frame mode 2 gives 110 regardless.
    if (std::fabs(z) > goal_line && between_posts) {
        d = 0.0f;
    }
    if (ram::frame_mode(rdram_) == 2) {
        d = forced_distance;
    }
    return d;
}

// When the test holds, the pending bit is cleared even if the whistle has already gone, so it is
// not left behind; when it fails, the bit stays set.
void classification::whistle_if(bool tested) {
    if (!tested) {
        return;
    }
    ram::match_state_flags_b(rdram_) &= ~whistle_pending;
    if (!whistled_) {
        r_.call(fn::request_sound_if_nonzero, uint32_t{whistle});
    }
}

// Both teams must be known here, so whatever raised the foul has to have set conceding_team, as
// check_restart_double_touch does. A foul without free_kick_given is treated as an offside.
void classification::foul_stoppage() {
    const restart_state s = match_state(r_);
    ++s.stoppage_counter();
    if ((b_.foul_flags() & 0x4) != 0) {
        b_.stoppage_flags() |= marked_stoppage;
    }
    // These bits whistle before the kind of free kick is known; whistled_ then keeps whistle_if
    // silent for the same foul.
    if ((b_.foul_flags() & whistle_at_once) != 0) {
        r_.call(fn::request_sound_if_nonzero, uint32_t{whistle});
        ram::match_state_flags_b(rdram_) &= ~whistle_pending;
        whistled_ = true;
    }
    const team_record fouling = named_team(r_, b_.conceding_team(), "fouling");
    const team_record other = named_team(r_, fouling.opponent_team(), "fouled");
    if ((b_.foul_flags() & free_kick_given) != 0) {
        free_kick(fouling, other);
        return;
    }
    ram::match_state_flags(rdram_) |= 0x40000;
    r_.call(engine::fn::inc_team_counter_dae, uint32_t{other.side_index()});
    r_.call(engine::fn::inc_team_counter_dbc, uint32_t{fouling.side_index()});
    set_phase(r_, phase_offside);
    ram::match_state_flags_b(rdram_) |= 0x200;
    r_.call(fn::copy_view_pair_to_event_record_b);
}

// Chooses among the free-kick phases and the penalty. Only a direct foul can become a penalty, as
// the indirect branch returns before the area is tested.
void classification::free_kick(const team_record& fouling, const team_record& other) {
    const float z = static_cast<float>(b_.stoppage_z().get());
    const float x = static_cast<float>(b_.stoppage_x().get());
    const bool fouling_whistles = (fouling.match_word() & side_whistles) != 0;
    // In the foul word this value is off_the_spot, which reset_play_state has just set. With it
    // cleared, a ball lying ready on the spot is not moved by force_restart; finish() sets it
    // again if check_ball_at_restart_spot finds the ball not ready.
    b_.foul_flags() &= static_cast<uint16_t>(~foul);
    b_.restart_countdown() = free_kick_countdown;
    // Mind the names: whistle_far goes with phase_free_kick and whistle_near with
    // phase_free_kick_far. With a threshold of 250, a ball_forward_z of -240 gives
    // phase_free_kick, and -250 gives phase_free_kick_far.
    const auto by_line = [&](bool whistle_far, bool whistle_near) {
        const int32_t threshold = static_cast<int32_t>(r_.call(fn::get_free_kick_line_threshold, other.addr()));
        r_.call(engine::fn::inc_team_counter_dae, uint32_t{other.side_index()});
        if (int32_t{fouling.ball_forward_z()} > -threshold) {
            set_phase(r_, phase_free_kick);
            whistle_if(whistle_far);
        } else {
            set_phase(r_, phase_free_kick_far);
            whistle_if(whistle_near);
        }
    };
    if ((b_.foul_flags() & indirect) != 0) {
        ram::match_state_flags(rdram_) |= 0x40000;
        const float d =
            r_.call<float>(fn::get_distance_2d, z, x, static_cast<float>(fouling.reference_z().get()), 0.0f);
        // The distance runs to the middle of the fouling team's goal line. This case skips
        // by_line, so the team counter raised there is not raised here.
        if (d < near_goal) {
            set_phase(r_, phase_indirect_near_goal);
            whistle_if(fouling_whistles);
        } else {
            by_line((b_.foul_flags() & 0x6) != 0, fouling_whistles);
        }
        return;
    }
    // A result of 0 puts the foul in the area and makes it a penalty.
    if (r_.call(fn::classify_point_against_chosen_rect, z, x, fouling.match_word() & 0x1) == 0) {
        fouling.match_word() |= 0x800;
        set_phase(r_, phase_penalty);
        // Takes back the increment made by foul_stoppage, so a penalty leaves the stoppage counter
        // at zero.
        match_state(r_).stoppage_counter() = 0;
        r_.call(fn::mark_event_10_for_penalty);
        r_.call(engine::fn::inc_team_counter_dac, uint32_t{other.side_index()});
        return;
    }
    // The direct free kick on the near side of the line has no whistle of its own.
    by_line(false, fouling_whistles);
}

// The team of the last toucher is at fault and its opponent throws. Unlike a foul or a ball over
// the goal line, this does not raise the stoppage counter.
void classification::touch_line_stoppage() {
    r_.call(fn::request_sound_if_nonzero, uint32_t{throw_in_sound});
    const team_record fouling = team_of_figure(r_, b_.last_touch(), "last-touch");
    b_.conceding_team() = fouling.addr();
    set_phase(r_, phase_throw_in);
    r_.call(fn::append_to_cue_list, fn::watch_throw_in_cues.addr.vram);
    // Stays set until resume_play clears it; corners set it as well.
    ram::offside_rule_off(rdram_) = 1;
    for (const global<uint32_t>& w : throw_in_receivers) {
        w(rdram_) = 0;
    }
    const team_record other = named_team(r_, fouling.opponent_team(), "throwing");
    match_state(r_).taker() = taker_figure(r_, other).addr();
    r_.call(fn::copy_view_pair_to_event_record);
}

void classification::goal_line_stoppage() {
    r_.call(fn::request_sound_if_nonzero, uint32_t{goal_line_sound});
    const team_record fouling = team_of_figure(r_, b_.last_touch(), "last-touch");
    whistle_if((fouling.match_word() & side_whistles) != 0);
    ++match_state(r_).stoppage_counter();
    b_.conceding_team() = fouling.addr();
    // Both sides of the comparison say plus end or minus end. A last toucher who sent the ball
    // over the end his team attacks gives a goal kick; with flag 0x1 and a team attacking minus z
    // it is a corner.
    if (((b_.stoppage_flags() & plus_z_end) != 0) == attacks_plus_z(fouling)) {
        set_phase(r_, phase_goal_kick);
        r_.call(fn::append_to_cue_list, fn::watch_goal_kick_cues.addr.vram);
        // finish() sets the spot again, but the goal-kick camera starts before that and this call
        // puts the spot in place for it.
        r_.call(fn::set_restart_spot_for_phase);
        r_.call(fn::start_goal_kick_camera);
        return;
    }
    const team_record other = named_team(r_, fouling.opponent_team(), "corner");
    ram::offside_rule_off(rdram_) = 1;
    set_phase(r_, phase_corner);
    r_.call(fn::append_to_cue_list, fn::watch_corner_kick_cues.addr.vram);
    r_.call(engine::fn::inc_team_counter_db0, uint32_t{other.side_index()});
    // Corners use designated slot 1, while the free-kick line is taken from the player in slot 0.
    match_state(r_).taker() = listed_figure(r_, other, other.designated_slot(1)).addr();
    r_.call(fn::set_camera_for_spot);
}

// Shared ending of the goal, foul and line cases; the practice exits in run() skip it. The spot
// can be set only now, because it depends on the phase those cases chose.
void classification::finish() {
    const uint8_t phase = kernel::ram::match_scene_mode(rdram_);
    const uint8_t mode = kernel::ram::match_mode(rdram_);
    ram::restart_phase(rdram_) = phase;
    r_.call(fn::set_restart_spot_for_phase);
    if (mode == featured_mode) {
        r_.call(fn::tally_foul_won);
    }
    if (phase == phase_free_kick || phase == phase_free_kick_far) {
        // Needs the spot set above to measure against. The result is not used; what counts is the
        // off_the_spot bit it sets when the ball is not ready, which makes force_restart place the
        // ball once the 48 steps are over.
        r_.call(fn::check_ball_at_restart_spot);
    }
    if (practice_mode(mode)) {
        ram::score_display_idle(rdram_) = 1;
    }
}

void classify_play_stoppage(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::classify_play_stoppage);
    classification(r).run();
}

} // namespace

// The routines above sit in an unnamed namespace, so a new one has to be listed here to be reached
// through this table.
routine_table stoppage_classification_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(get_team_by_ball_end),
        US_ROUTINE(get_free_kick_line_threshold),
        US_ROUTINE(classify_play_stoppage),
    };
    return {match_motion_section, table};
}

} // namespace us::match

// Commentary on where a corner comes down, on the ways a figure plays the ball, on a long spell of
// one team on the ball, and the lines of the long-possession watch: the player's stamina and the
// spell itself, told by whether the team trails.
#include <cmath>

#include "us_common/addresses/os.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_match/routines.hpp"
#include "watchers.hpp"

namespace us::match {
namespace {

using namespace commentary;

// The take-offs of jumps to meet the ball.
constexpr const global<uint8_t>& touch_grade = ram::header_takeoff_count;

// Cue sets.
using s49::ram::corner_high, s49::ram::corner_low;
using s49::ram::corner_middle, s49::ram::corner_near, s49::ram::corner_far;
using s49::ram::corner_short;
using s49::ram::contact_plain, s49::ram::contact_graded;
using s49::ram::contact_goal_kind_1, s49::ram::contact_goal;
using s49::ram::contact_clearing, s49::ram::contact_near_goal;
using s49::ram::spell_deep, s49::ram::spell_middle, s49::ram::spell_team, s49::ram::spell_ahead;
using s49::ram::stamina_low, s49::ram::stamina_high;
using s49::ram::possession_later, s49::ram::possession_first;
using s49::ram::possession_later_behind, s49::ram::possession_first_behind;
constexpr uint16_t near_goal_cue = 792;

constexpr uint16_t kick_type_short_corner = 1;
constexpr uint16_t button_contact = 0x8; // of the figure's button events
constexpr uint16_t kicking = 6;
constexpr uint16_t spell_frames = 121;
constexpr uint16_t pause_after_line = 15;
// Both bounds are strict in remark_player_stamina, and a value from one to the other, ends
// included, brings no line.
constexpr int32_t stamina_tired = 16000000, stamina_fresh = 51200000;


bool played_near_goal(const routine& r, const match_figure& p) {
    // The button test comes first, so the goal check is called only for a contact that carries the
    // event.
    return (p.button_events() & button_contact) != 0 && r.call(fn::is_near_opposing_goal, p.addr()) != 0;
}

void watch_corner_delivery(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::watch_corner_delivery);
    const task_node n = r.arg<task_node>();
    const match_ball b = ball(r);
    // The node waits until the kick is at least 4 steps old, then is judged once and ended,
    // whether or not a cue was requested.
    if (b.steps_since_kick() < 4) {
        return;
    }
    if (b.kick_type() == kick_type_short_corner) {
        const match_figure l = figure_at(r, b.last_touch());
        const uint32_t runner = team_of(r, l).designated_figure();
        if (runner != 0) {
            const match_figure ru = figure_at(r, runner);
            // Measured to the point the runner is heading for, not to where the runner stands.
            if (r.call<float>(fn::get_distance_2d, l.pos_z().get(), l.pos_x().get(), static_cast<float>(ru.target_z().get()),
                              static_cast<float>(ru.target_x().get())) < 150.0f) {
                request_if_allowed(r, corner_short);
            }
        }
    } else {
        const int32_t k = static_cast<int32_t>(r.call(fn::find_ball_step_at_height, 22.0f));
        // A negative step means the path has no match for height 22. Height 18 is then tried: a
        // match gives corner_high, none gives corner_low.
        if (k < 0) {
            request_if_allowed(r, static_cast<int32_t>(r.call(fn::find_ball_step_at_height, 18.0f)) >= 0 ? corner_high : corner_low);
        } else {
            const ball_path_step step = r.at(ram::ball_path_table, static_cast<uint32_t>(k));
            const float z = std::fabs(step.z().get());
            float x = step.x();
            if (z > 350.0f) {
                // Mirrors x so that positive is the side the ball is on. With the ball at x -200,
                // a step at x 60 becomes -60 and is told as far, while one at -60 becomes 60 and
                // is told as near.
                if (b.pos_x() < 0.0f) {
                    x = -x;
                }
                request_if_allowed(r, x > 40.0f ? corner_near : x > -40.0f ? corner_middle : corner_far);
            } else if (z > 300.0f) {
                request_if_allowed(r, corner_high);
            }
        }
    }
    end(r, n);
}

void is_near_opposing_goal(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::is_near_opposing_goal);
    const match_figure p = r.arg<match_figure>();
    // is_unpressed_in_own_end uses the same distance call, so the half test is what tells the two
    // ends apart: a figure 150 from the line in its own half gets 0 here.
    r.ret(end_line_distance(r, p, p.pos_z(), p.pos_x()) < 200.0f && r.call(fn::is_in_own_half, p.addr()) == 0 ? 1 : 0);
}

void is_unpressed_in_own_end(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::is_unpressed_in_own_end);
    const match_figure p = r.arg<match_figure>();
    const float e = end_line_distance(r, p, p.pos_z(), p.pos_x());
    const team_record o = opponents(r, team_of(r, p));
    // Only entry 0 of the opponents' distance_list is looked at, and by its distance to the ball,
    // not to the figure p.
    const bool unpressed = listed(r, o, o.distance_list(), 0).ball_distance() >= 100.0f;
    r.ret(unpressed && e < 400.0f && r.call(fn::is_in_own_half, p.addr()) != 0 ? 1 : 0);
}

// Goes from the most special case to the plainest. Without the button event there is always a
// request; with it, a contact that is neither near the goal, unpressed in its own end nor graded
// passes without one.
void remark_ball_contact(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::remark_ball_contact);
    const auto [p, kind] = r.args<match_figure, uint32_t>();
    const match_ball b = ball(r);
    const bool short_of_box = std::fabs(b.pos_z().get()) < 350.0f;
    if ((p.button_events() & button_contact) == 0) {
        request(r, touch_grade(rdram) >= 2 && short_of_box ? contact_graded : contact_plain);
        return;
    }
    if (r.call(fn::is_near_opposing_goal, p.addr()) != 0) {
        // A quick ball across the goal from a touch without a random mark goes untold.
        const uint32_t l = b.last_touch();
        const bool unmarked = l != 0 && (figure_at(r, l).random_bits() & 0x3) == 0;
        // An absolute cosine under 0.5 means the ball runs within 30 degrees of square to the zero
        // direction: 80 degrees gives about 0.17 and counts, 45 degrees gives about 0.71 and does
        // not.
        const bool across = std::fabs(r.call<float>(os::fn::cosf, b.direction().get())) < 0.5f;
        // All three conditions are needed for silence. With no last toucher, unmarked is false and
        // the line is requested. Either way the return keeps the later cases from being tried.
        if (!(unmarked && across && b.speed() >= 5.0f)) {
            request(r, kind == 1 ? contact_goal_kind_1 : contact_goal);
        }
        return;
    }
    if (r.call(fn::is_unpressed_in_own_end, p.addr()) != 0) {
        request(r, contact_clearing);
    } else if (touch_grade(rdram) >= 2 && short_of_box) {
        request(r, contact_graded);
    }
}

void submit_contact_cue_792(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::submit_contact_cue_792);
    if (played_near_goal(r, r.arg<match_figure>())) {
        submit_if_allowed(r, near_goal_cue);
    }
}

void request_contact_near_goal_cue(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::request_contact_near_goal_cue);
    if (played_near_goal(r, r.arg<match_figure>())) {
        request(r, contact_near_goal);
    }
}

// The line of a spell that has lasted: by how far up the last toucher is, the middle of the
// pitch in turns of two lines, the team's name, and a turn without a word.
uint32_t spell_line(const routine& r, const team_record& d) {
    const float f = r.call<float>(fn::get_forward_position, ball(r).last_touch().get());
    if (f < -150.0f) {
        return request(r, spell_deep);
    }
    if (f >= 250.0f) {
        return 0;
    }
    if (f >= 150.0f) {
        return request(r, spell_ahead);
    }
    // The count lives in the watch state, not in the node, so the turns carry on from one spell to
    // the next. Counts 1 and 3 give spell_middle, 2 gives spell_team and 4 is silent. Wrapping
    // from 65535 to 0 keeps that rhythm, as 65536 is a multiple of 4.
    const uint16_t count = static_cast<uint16_t>(watch_state(r).spell_line_count() + 1);
    watch_state(r).spell_line_count() = count;
    if ((count & 0x3) == 0) {
        // The silent turn still stores the opponents' side when the scores differ, though no line
        // is requested with it.
        if (r.at(ram::team_records, 0).goals() != r.at(ram::team_records, 1).goals()) {
            store_side(r, opponents(r, d));
        }
        return 0;
    }
    if ((count & 0x1) != 0) {
        return request(r, spell_middle);
    }
    // The side is stored before the request, so it is in place when the team line is chosen.
    store_side(r, d);
    return request(r, spell_team);
}

void watch_possession_spell(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::watch_possession_spell);
    const task_node n = r.arg<task_node>();
    const match_ball b = ball(r);
    // A watcher belongs to one team's spell. When the last touch is by the other side, this node
    // ends and a new one takes over, so the step count does not carry across.
    if (team_word(r, b.last_touch()) != team_word(r, n.figure())) {
        end(r, n);
        add_possession_watcher(r, fn::watch_possession_spell);
        return;
    }
    // Here the count is held, not cleared, so a spell resumes where it stood once play goes on.
    if (play_phase(r) != 0 || controls_idle(r)) {
        return;
    }
    const mem_ref<uint16_t>& count = n.half(1);
    // Counted before the holder test, so steps with a loose ball also add to the spell. If the
    // count passes 121 meanwhile, the line is tried on the first step that gets through the tests
    // below.
    ++count;
    const team_record d = team_of_figure(r, n.figure());
    if (b.holder() == 0 || b.last_touch() == 0 || team_of_figure(r, b.last_touch()).set_piece_side() == 2) {
        return;
    }
    if ((b.flags_b() & ball_stopped) != 0) {
        count = 0;
        return;
    }
    if (count < spell_frames) {
        return;
    }
    // Cleared before the draw, so a spell that loses the draw waits another 121 counted steps. One
    // draw in four goes on to spell_line, and the pause is queued only if a line was requested
    // with success.
    count = 0;
    if ((step_random(r) & 0x3) == 0 && spell_line(r, d) != 0) {
        r.call(fn::queue_cue_pause, pause_after_line);
    }
}

void remark_player_stamina(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::remark_player_stamina);
    const match_figure p = r.arg<match_figure>();
    // Figures with an even random_bits value get no stamina line, whatever their stamina.
    if ((p.random_bits() & 0x1) == 0) {
        r.ret(0);
        return;
    }
    const team_player player = r.view<team_player>(p.player());
    const int32_t s = player.stamina();
    if (s < stamina_tired) {
        r.ret(request(r, stamina_low) != 0 ? 1 : 0);
        return;
    }
    const uint8_t form = r.span<uint8_t>(player.addr() + 0x48, 1)[0];
    // The high line needs every one of these at once, among them a kicking action with no holder,
    // that is, a ball no longer held by anyone. Slot 0 never gets it, though it can get the low
    // line.
    if (s > stamina_fresh && form >= 4 && p.action_id() == kicking && ball(r).holder() == 0 && p.slot() != 0) {
        r.ret(request(r, stamina_high) != 0 ? 1 : 0);
        return;
    }
    r.ret(0);
}

void start_long_possession_watch(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_long_possession_watch);
    const mem_ref<uint32_t>& slot = watch_state(r).long_possession_slot();
    // The slot test keeps a second watcher from being added. If the add returns 0 the slot stays
    // empty, and a later call can try again.
    if (scene3d::ram::scene_number(rdram) == 4 && play_phase(r) == 0 && slot == 0) {
        slot = add_possession_watcher(r, fn::watch_long_possession);
    }
}

void request_long_possession_line(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::request_long_possession_line);
    const auto [t, node] = r.args<team_record, uint32_t>();
    const task_node n = node_at(r, node);
    // Level scores do not count as behind. A first call at 1-1 picks possession_first, and a later
    // one at 1-2 picks possession_later_behind.
    const bool behind = t.goals() < opponents(r, t).goals();
    uint32_t set = behind ? possession_later_behind : possession_later;
    if (n.half(3) == 0) {
        set = behind ? possession_first_behind : possession_first;
        // Marked before the request, so the first line counts as used even when the request
        // returns 0.
        n.half(3) = 1;
    }
    r.ret(request(r, set));
}

} // namespace

routine_table spell_cue_routines() {
    // Every entry takes rdram and ctx. Helpers such as spell_line and played_near_goal take a
    // routine, are called directly and have no entry.
    static constexpr routine_entry table[] = {
        US_ROUTINE(watch_corner_delivery),
        US_ROUTINE(is_near_opposing_goal),
        US_ROUTINE(is_unpressed_in_own_end),
        US_ROUTINE(remark_ball_contact),
        US_ROUTINE(submit_contact_cue_792),
        US_ROUTINE(request_contact_near_goal_cue),
        US_ROUTINE(watch_possession_spell),
        US_ROUTINE(remark_player_stamina),
        US_ROUTINE(start_long_possession_watch),
        US_ROUTINE(request_long_possession_line),
    };
    return {match_logic_section, table};
}

} // namespace us::match

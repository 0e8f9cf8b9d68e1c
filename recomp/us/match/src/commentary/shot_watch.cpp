// Commentary on a shot: judged once by the distance of the kick point from the goal, the score a
// goal would make and a coin, with a 90-frame window that marks shots in quick succession; and
// the watchers that tell how the shot ended when the ball goes out for a goal kick.
#include <cmath>

#include "us_common/addresses/frontend.hpp"
#include "us_match/routines.hpp"
#include "watchers.hpp"

namespace us::match {
namespace {

using namespace commentary;

// Values 1 and 2 let watch_shot use the score cues from period 2 on as well.
constexpr auto draw_rule = frontend::ram::match_options_byte16;

// Cue sets.
using s49::ram::shot_again;
using s49::ram::shot_far, s49::ram::shot_middle;
using s49::ram::shot_to_level, s49::ram::shot_to_lead;
using s49::ram::shot_close_flagged, s49::ram::shot_close_hard, s49::ram::shot_close;
using s49::ram::low_kick_near_goal;
using s49::ram::over_the_bar;
using s49::ram::result_again;
// A single cue number, passed to submit_if_allowed, unlike the sets above, which go through the
// request calls.
constexpr uint16_t between_posts_cue = 1552;

constexpr uint16_t kick_type_low = 11;
constexpr uint16_t result_spoken = 0x800;   // of cue_flags
constexpr uint16_t result_remarked = 0x8000; // of a side's remark word
constexpr uint8_t goal_kick_phase = 3;
// Compared with the absolute x of the ball, so one value serves both posts.
constexpr float post_x = 37.5f;
constexpr uint16_t shot_window_frames = 90;

// Judges the shot on a step where possession is unchanged, then ends its node, so a shot gets one
// verdict. The window is restarted on every step, judged or not.
void watch_shot(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::watch_shot);
    const task_node n = r.arg<task_node>();
    if (r.call(fn::is_possession_unchanged, n.addr()) == 1) {
        const team_record t = team_of_figure(r, n.figure());
        const float d = r.call<float>(fn::get_distance_to_axis_segment, static_cast<float>(ram::release_point_z(rdram).get()),
                                      static_cast<float>(ram::release_point_x(rdram).get()),
                                      static_cast<float>(opponents(r, t).reference_z().get()));
        const uint32_t q = r.call(fn::get_score_situation_after_goal, t.addr());
        const match_ball b = ball(r);
        // Low kicks are sorted out before the window test, so they are never told as a shot in
        // quick succession, yet they still restart the window for the shot that follows.
        if (b.kick_type() == kick_type_low) {
            if (d < 250.0f) {
                request_if_allowed(r, low_kick_near_goal);
            }
        } else if (watch_state(r).shot_window_slot() != 0) {
            request(r, shot_again);
        } else if (d > 275.0f) {
            request(r, shot_far);
            r.call(fn::start_shot_result_watch);
        } else if (d > 175.0f) {
            request(r, shot_middle);
            r.call(fn::start_shot_result_watch);
            add_possession_watcher(r, fn::watch_shot_goal_kick);
        } else {
            const uint8_t rule = draw_rule(rdram);
            // The random step is taken first, so the generator advances even when period and rule
            // forbid the score cues.
            const bool coin = (step_random(r) & 0x1) != 0 && (ram::match_period(rdram) < 2 || rule == 1 || rule == 2);
            // The score cue needs the coin, a q of 2 or 0 and a request that was taken. If any of
            // these fails, the choice falls through to the plain close cues, so a refused request
            // still leaves another to try.
            if (!(coin && (q == 2 || q == 0) && request(r, q == 2 ? shot_to_lead : shot_to_level) != 0)) {
                uint32_t queued = 0;
                if ((ram::shot_flags(rdram) & 0x1) != 0 && d < 120.0f) {
                    queued = request(r, shot_close_flagged);
                }
                // With the flag set and d at 100, the flagged set is tried first; if it returns 0,
                // a ball value of 9.0 then picks shot_close_hard and 8.5 picks shot_close.
                if (queued == 0) {
                    request(r, r.span<float>(b.addr() + 0x0C, 1)[0] > 8.5f ? shot_close_hard : shot_close);
                }
            }
            r.call(fn::start_shot_result_watch);
        }
        end(r, n);
    }
    // Has to stay last: the slot is tested above, and a restart before that test would make a
    // first shot look like a repeated one.
    r.call(fn::restart_shot_window);
}

void no_shot_cue_override(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::no_shot_cue_override);
    r.ret(0);
}

void restart_shot_window(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::restart_shot_window);
    restart_held(r, watch_state(r).shot_window_slot(), fn::expire_shot_window);
}

void expire_shot_window(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::expire_shot_window);
    const task_node n = r.arg<task_node>();
    // At age 89 the window is still open and at 90 it closes. The slot goes along with the node
    // because watch_shot takes a non-zero slot for an open window.
    if (n.age() >= shot_window_frames) {
        end_in(r, n, watch_state(r).shot_window_slot());
    }
}

void get_shot_window_node(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_shot_window_node);
    r.ret(watch_state(r).shot_window_slot().get());
}

void start_shot_result_watch(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_shot_result_watch);
    const uint32_t node = add_possession_watcher(r, fn::watch_shot_result);
    const uint32_t l = ball(r).last_touch();
    // Without a last toucher the watcher still runs, but its half(1) is not set here.
    if (node == 0 || l == 0) {
        return;
    }
    const match_figure f = figure_at(r, l);
    const float reach = r.span<float>(opponents(r, team_of(r, f)).addr() + 0x7A8, 1)[0];
    // half(1) marks a shot from the central strip, at most 150 to either side, and far enough up
    // by the opponents' value at 0x7A8. With that value at -290, a z of 300 gives 10 and passes,
    // while 290 gives 0 and does not. remark_result stays silent without the mark.
    if (std::fabs(f.pos_x().get()) <= 150.0f && std::fabs(f.pos_z().get()) + reach > 5.0f) {
        node_at(r, node).half(1) = 1;
    }
}

void sentence_wide_of_post(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::sentence_wide_of_post);
    request_if_allowed(r, ram::wide_of_post_a);
    request_if_allowed(r, ram::wide_of_post_b);
}

// The first shot-result remark of a restart's side is only counted; later ones are told.
uint32_t remark_result(const routine& r, const task_node& n) {
    if (n.half(1) == 0) {
        return 0;
    }
    const mem_ref<uint16_t>& side_word = remark_word(r, team_at(r, ball(r).conceding_team()).side_index());
    if ((side_word & result_remarked) != 0) {
        return request_if_allowed(r, result_again);
    }
    // The 1 returned here stands for a remark although no cue is requested, so the caller sets
    // result_spoken all the same. The OR keeps the other bits of the side's word.
    side_word |= result_remarked;
    return 1;
}

void watch_shot_result(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::watch_shot_result);
    const task_node n = r.arg<task_node>();
    if (play_phase(r) == goal_kick_phase) {
        const match_ball b = ball(r);
        const float f = std::fabs(b.pos_x().get()), y = b.pos_y();
        uint32_t spoke = 0;
        if (f < post_x) {
            if (y > 25.0f && y < 76.0f) {
                spoke = submit_if_allowed(r, between_posts_cue);
                // On an odd random value the second cue is requested too, and its result replaces
                // the first in spoke.
                if ((step_random(r) & 0x1) != 0) {
                    spoke = request_if_allowed(r, over_the_bar);
                }
            } else {
                spoke = remark_result(r, n);
            }
        } else {
            // g is how far outside the post the ball is. An x of -41 gives f 41 and g 3.5, told as
            // wide when y is under 34; an x of 50 gives g 12.5 and goes to remark_result; beyond
            // 15 nothing is said.
            const float g = f - post_x;
            if (g < 6.0f) {
                if (y < 34.0f) {
                    spoke = r.call(fn::compose_cue_group_unchecked, fn::sentence_wide_of_post.addr.vram);
                }
            } else if (g <= 15.0f) {
                spoke = remark_result(r, n);
            }
        }
        if (spoke != 0) {
            cue_flags(r) |= result_spoken;
        }
    }
    // Runs after the remark and its result is not used, so a change of possession does not hold
    // back a remark due on the same step.
    r.call(fn::is_possession_unchanged, n.addr());
}

void watch_shot_goal_kick(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::watch_shot_goal_kick);
    const task_node n = r.arg<task_node>();
    if (play_phase(r) == goal_kick_phase) {
        // Set whether or not the cue below is taken, while watch_shot_result sets it only after a
        // non-zero result.
        cue_flags(r) |= result_spoken;
        submit_if_allowed(r, static_cast<uint16_t>(r.call(fn::no_cue_override, ball(r).last_touch().get())));
    }
    r.call(fn::is_possession_unchanged, n.addr());
}

} // namespace

routine_table shot_watch_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(no_shot_cue_override),
        US_ROUTINE(watch_shot),
        US_ROUTINE(restart_shot_window),
        US_ROUTINE(expire_shot_window),
        US_ROUTINE(get_shot_window_node),
        US_ROUTINE(start_shot_result_watch),
        US_ROUTINE(sentence_wide_of_post),
        US_ROUTINE(watch_shot_result),
        US_ROUTINE(watch_shot_goal_kick),
    };
    return {match_logic_section, table};
}

} // namespace us::match

// Closing down the ball player: once the off-ball step has moved a figure into close marking,
// whether it goes in now (a challenge for the ball, one that also meets the ball player's path,
// a holding request near the ball) or opens the team's pressing window for its teammates.
#include "openplay_access.hpp"
#include "us_match/routines.hpp"

namespace us::match {
namespace {

using namespace openplay;

// Decides, for a figure in close marking, which request it makes against the ball's possessor.
// decide_marking_request gathers the figure, its team's plan, the ball and the possessor in a
// marking, then runs its steps in a fixed order: angles, limits, countdown, challenge. Each step
// fills fields that later ones read. If no challenge comes out, a short distance to the ball gives
// another request. Failing that, the run counter is updated and the team's pressing window may
// open, with no request returned.
constexpr uint32_t near_future_step = 6;
constexpr float prediction_steps = 5.0f;
constexpr float still = 1.0f;
constexpr int16_t calm_countdown = 300;
constexpr float pressing_reach = 13.0f;
constexpr uint16_t run_action = 3;
constexpr uint16_t hold_action = 5;
constexpr uint16_t run_frames_for_straight_run = 10;
// A side word bit that leaves out the challenges of the deep defence away from the area.
constexpr uint32_t deep_defence_off = 0x800;

namespace allowed {
constexpr uint16_t plain = 0x1;
constexpr uint16_t path = 0x2;
} // namespace allowed

// Working state of one decision. It keeps a reference to the routine, so it must not outlive the
// call that built it. The first seven members are filled by position from a braced list, so their
// order matters.
struct marking {
    const routine& r;
    match_figure f;
    team_record t;
    ball_holder_plan p;
    match_ball b;
    match_figure holder;
    uint32_t close;

    // The suffix 1 belongs to the ball a few steps ahead on its path, the suffix 2 to the
    // possessor's predicted position. The g values are gaps between the bearing to that point and
    // the possessor's facing, and the h values are gaps between the same bearing and this figure's
    // own facing.
    float a1 = 0, a2 = 0, d2 = 0, g1 = 0, g2 = 0, h1 = 0, h2 = 0;
    float near = 0, reach1 = 0, reach2 = 0;
    bool block1 = false, block2 = false;
    // Smallest g gap that allows a challenge. At a quarter turn, a figure chasing from behind,
    // with a gap near 0, is refused, while one coming head-on, with a gap near pi, passes.
    float gate = 0;

    bool nearer_than(float limit) const { return f.ball_distance() < limit; }
    uint16_t allowed_bits() const { return ram::allowed_challenges(r.rdram()); }
    bool plain_challenge(float g) const { return g1 > g && nearer_than(reach1) && !block1; }

    void angles() {
        const ball_path_step soon = r.at(::us::ram::ball_path_table, near_future_step);
        a1 = bearing_to(r, f.pos_z(), f.pos_x(), soon.z(), soon.x());
        const recomp::StackFrame local(r.ctx(), 8);
        r.call(fn::predict_position_along_heading, holder.addr(), prediction_steps, local.addr());
        const mem_span<float> point = r.span<float>(local.addr(), 2);
        a2 = bearing_to(r, f.pos_z(), f.pos_x(), point[0], point[1]);
        d2 = distance(r, f.pos_z(), f.pos_x(), point[0], point[1]);
        g1 = angle_gap(r, a1, holder.facing());
        g2 = angle_gap(r, a2, holder.facing());
        h1 = angle_gap(r, f.facing(), a1);
        h2 = angle_gap(r, f.facing(), a2);
        // A side effect of the measuring: the figure's direction is set to its facing on every
        // decision that gets this far, whether or not a request follows.
        f.direction() = f.facing().get();
    }

    void limits() {
        const bool moving = !(f.speed() < still);
        near = moving ? 15.0f : 8.0f;
        reach1 = 20.0f;
        reach2 = 15.0f;
        if (close == 1) {
            // Close marking of 1 rules out both kinds of challenge and leaves just the tighter
            // near distance, 10 moving or 6 still.
            block1 = block2 = true;
            near = moving ? 10.0f : 6.0f;
        } else if (moving) {
            const bool early = static_cast<uint32_t>(ram::kicker_distance(r.rdram())) < 81 &&
                               r.view<team_player>(f.player()).byte(0x38) != 5;
            // The reaches grow only while the ball has a possessor but no holder. With the angle
            // met and the play counter at 181 or more, reach1 goes 20, 30, 40. Without the angle
            // it still gets the last 10 and ends at 30.
            if (!early && b.possessor() != 0 && b.holder() == 0) {
                const double angle = ram::marking_reach_angle(r.rdram());
                if (h1 < angle) {
                    reach1 = 30.0f;
                }
                if (h2 < angle) {
                    reach2 = 20.0f;
                }
                if (ram::play_counter(r.rdram()) >= 181) {
                    reach1 += 10.0f;
                    reach2 += 10.0f;
                }
            }
        } else {
            // A figure standing still keeps the base reaches and must already face the point
            // within this angle.
            const double angle = ram::marking_block_angle(r.rdram());
            block1 = h1 > angle;
            block2 = h2 > angle;
        }
    }

    void count_down() {
        // The countdown belongs to the team's plan, so each marking figure that gets here takes
        // one off it. Going from 301 to 300 keeps the quarter-turn gate, and 299 opens it.
        p.aggression_countdown() = static_cast<int16_t>(p.aggression_countdown() - 1);
        const int16_t left = p.aggression_countdown();
        gate = left < calm_countdown ? 0.0f : half_pi_f;
        if (left == 0) {
            r.call(scene3d::fn::set_team_random_timer, t.addr());
        }
    }

    uint32_t frame_mask() const {
        const uint32_t marking_class = r.view<position_record>(f.position_record()).flags() & 3u;
        // The mask is tested against the frame counter and must give 0, so it sets how often the
        // challenge is open. 0x80 leaves 128 frames in 256, 0x380 leaves 128 in 1024 and 0x780
        // leaves 128 in 2048. The shift halves both the open stretch and the period.
        uint32_t mask = marking_class == 3 ? 0x780 : marking_class == 2 ? 0x380 : 0x80;
        if (t.ball_forward_z() < 1) {
            mask >>= 1;
        }
        return mask;
    }

    // The challenges; 0 when none is taken.
    uint16_t challenge() const {
        // Deep positions use the allowed bits and skip the frame mask. Further up it is the other
        // way round, and a tackle is not among the outcomes.
        if (t.ball_forward_z() <= -150) {
            if (r.call(fn::classify_point_against_other_side_rect, f.addr(), holder.pos_z().get(), holder.pos_x().get()) != 0) {
                if ((allowed_bits() & allowed::plain) != 0 && plain_challenge(gate)) {
                    return request::kick;
                }
                if ((allowed_bits() & allowed::path) != 0 && g2 > gate && d2 < reach2 && !block2) {
                    return request::tackle;
                }
            } else if ((t.match_word() & deep_defence_off) == 0) {
                if ((allowed_bits() & allowed::plain) != 0 && plain_challenge(gate)) {
                    return request::kick;
                }
                // The value 6 lets either of the bits 0x2 and 0x4 allow the tackle, while 2 asks
                // for the path bit itself.
                const uint16_t k = style(r, f, 0x80, 1) && !data_mask(r, f, 0x400, 1) ? 6 : 2;
                if ((allowed_bits() & k) != 0 && g2 > gate && d2 < reach2 + 3.0f && !block2) {
                    return request::tackle;
                }
            }
        } else if ((frame_mask() & ::us::ram::match_frame_counter(r.rdram())) == 0 && plain_challenge(gate)) {
            return request::kick;
        }
        return request::none;
    }

    void maybe_open_pressing_window(uint32_t level) const {
        // Both must hold for the window to count as open. The holder's step zeroes the frames and
        // leaves the flag set, so the flag alone proves nothing.
        if ((p.plan_flags() & flag::pressing_window) != 0 && p.pressing_frames() != 0) {
            return;
        }
        // If the mask call gives 1 at level 3, this adds 16 to the table value, and 16 more of the
        // 256 rolls pass.
        const int32_t k = 4 * static_cast<int32_t>(level + 1) * static_cast<int32_t>(r.call(fn::test_player_data_mask, f.addr(), 0x1000u, 0u));
        if (distance_between(r, f, holder) < pressing_reach &&
            static_cast<int32_t>(lcg(r) & 0xFFu) < r.at(ram::pressing_chance_bases, level) + k) {
            p.pressing_frames() = static_cast<int16_t>(random_below(r, 12) + 18);
            p.plan_flags() |= flag::pressing_window;
            f.flags_c8() |= pressing_mark;
            f.control_flags() |= request_made;
        }
    }
};

void decide_marking_request(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::decide_marking_request);
    const auto [f, close] = r.args<match_figure, uint32_t>();
    const team_record t = team_of(r, f);
    const ball_holder_plan p = t.plan();
    const match_ball b = named_ball(r);
    if (b.possessor() == 0) {
        p.pressing_frames() = 0;
        p.plan_flags() &= ~flag::pressing_window;
        r.ret(request::none);
        return;
    }
    // This figure leaves before the countdown, so it does not wear down the team's aggression
    // timer.
    if (f.addr() == p.off_ball_requester() && p.holder_countdown() != 0) {
        r.ret(request::none);
        return;
    }
    const uint32_t level = level_of(r, t);
    marking m{r, f, t, p, b, r.view<match_figure>(b.possessor()), close};
    m.angles();
    m.limits();
    m.count_down();
    const uint16_t challenge = m.challenge();
    if (challenge != 0) {
        r.ret(challenge);
        return;
    }
    // Tested after the challenges, so a figure near enough for both makes the challenge.
    if (m.nearer_than(m.near)) {
        r.ret(request::lofted_kick);
        return;
    }
    r.call(fn::track_run_frames, f.addr());
    m.maybe_open_pressing_window(level);
    r.ret(request::none);
}

void track_run_frames(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::track_run_frames);
    const match_figure f = r.arg<match_figure>();
    if (f.action_id() == run_action) {
        // The count is a single word, not one per figure: a call for a figure in another action
        // sets it back to 0. The tenth running call in a row sets the straight-run mark.
        ram::run_frame_count(rdram) = static_cast<int16_t>(ram::run_frame_count(rdram) + 1);
        if (ram::run_frame_count(rdram) >= run_frames_for_straight_run) {
            ram::run_straight_at_ball(rdram) = 1;
        }
        return;
    }
    ram::run_frame_count(rdram) = 0;
    const uint32_t last = named_ball(r).last_touch();
    // The straight-run mark outlives the end of the run as long as the last figure to touch the
    // ball is in the hold action.
    if (last == 0 || r.view<match_figure>(last).action_id() != hold_action) {
        ram::run_straight_at_ball(rdram) = 0;
    }
}

} // namespace

routine_table closing_down_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(track_run_frames),
        US_ROUTINE(decide_marking_request),
    };
    return {open_play_section, table};
}

} // namespace us::match

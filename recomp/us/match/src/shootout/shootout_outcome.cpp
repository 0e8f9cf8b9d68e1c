// What became of a shot that passed the goalkeeper (section 54): the ball's last stretch to the
// goal line, then a goal, a miss wide or over, or a hit of the post, the crossbar or the corner
// between them, whose rebound may still go in; with the outcome bits, the frame's sound and the
// crowd's.
#include "shootout_access.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/sound.hpp"
#include "us_common/teams.hpp"
#include "us_match/routines.hpp"

namespace us::match {
namespace shootout {

namespace {

constexpr uint32_t outcome_section = 54;

// The outcome bits of the kick.
constexpr uint8_t outcome_goal = 0x01;
constexpr uint8_t outcome_frame_hit = 0x08;
constexpr uint8_t outcome_missed = 0x10;

constexpr float post_x = 37.5f;
constexpr float post_z = 506.5f;
constexpr float ball_radius = 1.4f;
constexpr float bar_y = 26.0f;
constexpr float band = 1.9f;
constexpr float line_z = 507.0f;
constexpr float rebound_z = 505.0f;
constexpr float flat = 0.0175f;
constexpr float rebound_speed = 0.4f;
constexpr float degrees_per_radian = 57.29578f;
constexpr float half_pi = 1.5707964f;

constexpr uint16_t frame_sound = 537;
constexpr uint16_t single_kick_crowd = 272;
constexpr uint16_t team_crowd = 344;
constexpr uint16_t other_crowd = 270;
constexpr uint32_t team_crowd_bit = 0x8;

float sin_of(const routine& r, float a) { return r.call<float>(os::fn::sinf, a); }
float cos_of(const routine& r, float a) { return r.call<float>(os::fn::cosf, a); }
float atan2_of(const routine& r, float dx, float dz) { return r.call<float>(engine::fn::atan2_by_table, dx, dz); }

// Whether a rebound's direction (degrees) points into the goal from the ball's side.
bool rebounds_in(bool plus_z, float x, float degrees) {
    if (plus_z) {
        return x >= 0.0f ? degrees > 270.0f && degrees < 360.0f : degrees > 0.0f && degrees < 90.0f;
    }
    return x >= 0.0f ? degrees > 180.0f && degrees < 270.0f : degrees > 90.0f && degrees < 180.0f;
}

uint16_t crowd_sound(const routine& r, const shootout_state& s) {
    if (s.kind() == shootout_state::kind_single_kick) {
        return single_kick_crowd;
    }
    if ((side_team(r, s.side(s.kicking_side())).match_word() & team_crowd_bit) != 0) {
        return team_crowd;
    }
    return ram::miss_crowd_sound_choice(r.rdram()) != 0 ? other_crowd : single_kick_crowd;
}

void resolve_shot_at_frame(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::resolve_shot_at_frame);
    const auto [s, b] = r.args<shootout_state, shootout_ball>();
    const bool plus_z = (s.flags() & shootout_state::goal_at_plus_z) != 0;
    // The last stretch: up to the post's line, or one more step.
    {
        const float gx = std::fabs(b.position(0)) - post_x, gz = std::fabs(b.position(2)) - post_z;
        const float g = std::sqrt(gx * gx + gz * gz);
        const float move = b.speed() > g ? g - ball_radius : float{b.speed()};
        const float dir = b.direction();
        b.position(0) = b.position(0) + move * sin_of(r, dir);
        b.position(2) = b.position(2) + move * cos_of(r, dir);
        b.position(1) = b.aim(1);
    }
    const float x = b.position(0);
    const float t = std::fabs(x) - post_x;
    const float v = b.position(1) - bar_y;
    const bool post_band = std::fabs(t) <= band, bar_band = std::fabs(v) <= band;
    if (t > band || v > band) {
        b.rise() = 0.0f;
        b.flags() |= shootout_ball::out_of_play;
        s.deciding_flags() |= outcome_missed;
        return;
    }
    if (!post_band && !bar_band) {
        b.rise() = 0.0f;
        b.flags() |= shootout_ball::in_goal;
        s.deciding_flags() |= outcome_goal;
        return;
    }
    const float speed = b.speed();
    if (!post_band) {
        // The crossbar: the ball drops or rises off it by where it met the bar.
        b.position(2) = std::clamp(float{b.position(2)}, -rebound_z, rebound_z);
        const float z = b.position(2);
        float k = plus_z ? std::fabs(z - line_z) : z + line_z;
        if (k == 0.0f) {
            k = flat;
        }
        const float a = atan2_of(r, v, k);
        b.rise() = sin_of(r, a) * speed;
        b.direction() = pi_f - b.direction();
        b.speed() = cos_of(r, a) * speed * rebound_speed;
        b.flags() |= shootout_ball::hit_bar;
    } else if (bar_band) {
        // The corner of post and crossbar: straight back.
        b.rise() = 0.0f;
        b.direction() = pi_f - b.direction();
        b.speed() = speed * rebound_speed;
        b.position(2) = b.aim(2) > 0.0f ? rebound_z : -rebound_z;
        b.flags() |= shootout_ball::hit_post | shootout_ball::hit_bar;
    } else {
        // The post: the ball glances off it by where it met the post.
        const float z = b.position(2);
        float k = plus_z ? z - line_z : z + line_z;
        if (t != 0.0f || k != 0.0f) {
            if (k == 0.0f) {
                k = plus_z ? -flat : flat;
            }
            const float a = atan2_of(r, x < 0.0f ? -t : t, k);
            b.direction() = t <= 0.0f ? 2.0f * wrap_angle_2pi(a - half_pi) - b.direction() : a;
        } else {
            b.direction() = pi_f - b.direction();
            b.position(2) = b.aim(2) > 0.0f ? rebound_z : -rebound_z;
        }
        b.rise() = 0.0f;
        b.speed() = speed * rebound_speed;
        b.flags() |= shootout_ball::hit_post;
    }
    b.direction() = wrap_angle_2pi(b.direction());
    if (rebounds_in(plus_z, b.position(0), b.direction() * degrees_per_radian)) {
        b.flags() |= shootout_ball::in_goal;
        s.deciding_flags() |= outcome_goal;
    } else {
        b.flags() |= shootout_ball::out_of_play;
    }
    s.deciding_flags() |= outcome_frame_hit;
    r.call(sound::fn::request_sound, uint32_t{frame_sound});
    r.call(fn::request_mode_dependent_sound, crowd_sound(r, s), uint16_t{0});
}

} // namespace
} // namespace shootout

routine_table shootout_outcome_routines() {
    using namespace shootout;
    static constexpr routine_entry table[] = {
        US_ROUTINE(resolve_shot_at_frame),
    };
    return {outcome_section, table};
}

} // namespace us::match

// What became of a shot at its arrival (section 54): whether the goalkeeper got to it, by the
// dive decision or by where the ball met his pose, and caught or parried it; and for a shot that
// passed him the ball's last stretch to the goal line, then a goal, a miss wide or over, or a hit
// of the post, the crossbar or the corner between them, whose rebound may still go in; with the
// outcome bits, the sounds and the crowd's.
#include "shootout_access.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/addresses/sound.hpp"
#include "us_common/teams.hpp"
#include "us_match/routines.hpp"

namespace us::match {
namespace shootout {

namespace {

constexpr uint32_t outcome_section = 54;

// The outcome bits of the kick.
constexpr uint8_t outcome_goal = 0x01;
constexpr uint8_t outcome_parried = 0x02;
constexpr uint8_t outcome_caught = 0x04;
// May stand together with the goal bit: a shot in off the post gives 0x09. A rebound that stays
// out has this bit alone, without the missed bit.
constexpr uint8_t outcome_frame_hit = 0x08;
constexpr uint8_t outcome_missed = 0x10;

constexpr float post_x = 37.5f;
constexpr float post_z = 506.5f;
constexpr float ball_radius = 1.4f;
constexpr float bar_y = 26.0f;
// Half the width of the contact zone around post and crossbar: the post is met from |x| = 35.6 to
// 39.4, and the bar from height 24.1 to 27.9.
constexpr float band = 1.9f;
constexpr float line_z = 507.0f;
constexpr float rebound_z = 505.0f;
// Takes the place of a depth of exactly 0, so that the angle at the post or bar keeps a definite
// side.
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
    // Directions have their sine along x and cosine along z. At the plus z end with x at or above
    // 0, 270 to 360 degrees points both to the goal line and inwards. The limits are exclusive, so
    // a ball running exactly along an axis counts as staying out. The angle must already be
    // wrapped to 0 to 360.
    if (plus_z) {
        return x >= 0.0f ? degrees > 270.0f && degrees < 360.0f : degrees > 0.0f && degrees < 90.0f;
    }
    return x >= 0.0f ? degrees > 180.0f && degrees < 270.0f : degrees > 90.0f && degrees < 180.0f;
}

uint16_t crowd_sound(const routine& r, const shootout_state& s) {
    if (s.kind() == shootout_state::kind_single_kick) {
        return single_kick_crowd;
    }
    // A single kick has returned by now, so the kicking side's team is looked up only for a real
    // shoot-out.
    if ((side_team(r, s.side(s.kicking_side())).match_word() & team_crowd_bit) != 0) {
        return team_crowd;
    }
    return ram::miss_crowd_sound_choice(r.rdram()) != 0 ? other_crowd : single_kick_crowd;
}

// The save test.
using A = shootout_actor;
constexpr uint32_t anim_crouch = 100;
constexpr uint32_t anim_block = 101;
constexpr uint32_t anim_low_save = 102;
constexpr uint32_t anim_high_save = 98;
constexpr uint32_t anim_lean = 309;
constexpr uint32_t anim_step = 203;
constexpr uint32_t anim_slow_step = 427;
constexpr uint32_t anim_strong_save = 10;
constexpr uint32_t anim_save = 11;
constexpr uint32_t anim_beaten = 104;
// Radians of lean per unit of aim offset: 44 units sideways give 0.157, which is 9 degrees.
constexpr float lean_turn = 0.022727273f * 0.15707964f;
constexpr float head_half_width = 1.2f;
constexpr uint16_t touch_sound = 551;
constexpr uint16_t catch_sound = 563;
constexpr uint16_t parry_sound = 564;
constexpr uint16_t save_crowd = 567;
constexpr float parry_reach = 4.5f;
// Clears bits 0x01, 0x08, 0x10 and 0x20 of the goalkeeper's flags and keeps all the others.
constexpr uint16_t keeps_after_arrival = 0xFFC6;

bool in_range(float v, float low, float high) { return v >= low && v <= high; }

// The angle of (y, x) in degrees.
float degrees_of(const routine& r, float y, float x) { return atan2_of(r, y, x) * degrees_per_radian; }

// Whether the ball at (ex, ey) from the reference point touches an upright goalkeeper facing d.
bool touches_upright(const routine& r, uint32_t animation, float ex, float ey, float d, float c) {
    const float p = half_pi - d;
    const float sp = sin_of(r, p), cp = cos_of(r, p);
    const float along = ex * sp + ey * cp, across = ex * cp - ey * sp;
    if (in_range(along, 6.5f * c, 11.5f * c) && std::fabs(across) <= 2.3f * c) {
        return true;
    }
    if (in_range(along, 11.5f * c, 14.0f * c) && std::fabs(across) <= head_half_width) {
        return true;
    }
    if (along > 7.5f * c) {
        const float a = along - 11.5f * c;
        const float g = degrees_of(r, a, across);
        // Angles are taken around a point 11.5 c up the body, with 270 pointing straight down. The
        // two sectors lie 45 to 70 degrees to either side of that, and only as far out as 7.95 c.
        return std::sqrt(a * a + across * across) <= 7.95f * c && (in_range(g, 200.0f, 225.0f) || in_range(g, 315.0f, 340.0f));
    }
    const float g = degrees_of(r, along - 7.5f * c, across);
    if (animation == anim_lean) {
        // The same idea around a lower point at 7.5 c. Leaning opens each sector to 25 to 60
        // degrees from straight down, against 40 to 50 in the other upright animations. Distance
        // is not limited here.
        return in_range(g, 210.0f, 245.0f) || in_range(g, 295.0f, 330.0f);
    }
    return in_range(g, 220.0f, 230.0f) || in_range(g, 310.0f, 320.0f);
}

// Whether the ball's aim point touches the goalkeeper in his current animation and pose.
bool touches_keeper(const routine& r, const shootout_state& s, const shootout_actor& k, const match_model& m, float c) {
    const shootout_ball b = s.ball();
    // The test uses the point the ball is heading for, not its current position, which may still
    // be short of the goalkeeper.
    const float bx = b.aim(0), by = b.aim(1);
    const float kx = k.position(0), ky = k.position(1);
    const float dx = bx - kx, dy = by - ky;
    const uint32_t animation = m.base_animation();
    const float f = m.current_frame();
    // Kept as a lambda so that the routine is called only in the poses whose zones differ from
    // left to right.
    const auto side = [&r, &s, &k] { return r.call(fn::keeper_mirror_side_test, s.addr(), k.addr()) != 0; };
    switch (animation) {
    case anim_lean:
    case anim_step:
    case anim_slow_step: {
        float d = half_pi;
        if (animation == anim_lean) {
            // The lean follows how far the aim has moved from its base, so the body zones tilt
            // with the visible pose.
            d += (k.aim().base_x() - k.aim().aim_x()) * lean_turn;
        }
        return touches_upright(r, animation, dx, dy, d, c);
    }
    case anim_crouch:
        if (dy >= 6.0f * c) {
            return dy <= 12.5f * c && std::fabs(dx) <= 3.5f * c;
        }
        // Low down there is a gap: a ball within 2.5 c of the middle passes under him. One side
        // reaches to 7 c and the other to 5 c, and mirroring swaps them.
        return side() ? in_range(dx, 2.5f * c, 7.0f * c) || in_range(dx, -5.0f * c, -2.5f * c)
                      : in_range(dx, -7.0f * c, -2.5f * c) || in_range(dx, 2.5f * c, 5.0f * c);
    case anim_block:
        if (f < 9.0f) {
            return dy >= 4.0f * c && !(std::fabs(dx) > 2.5f * c && std::fabs(dx) <= 3.5f * c);
        }
        if (dy >= 4.0f * c) {
            return dy <= 10.5f * c && std::fabs(dx) <= 2.5f * c;
        }
        return side() ? in_range(dx, -9.5f * c, 5.0f * c) : in_range(dx, -5.0f * c, 9.5f * c);
    case anim_low_save:
        // Up to frame 6 he is tested as one upright box. After that the upper part is narrower and
        // the lower part reaches further to one side.
        if (f < 6.0f) {
            return dy <= 12.5f * c && std::fabs(dx) <= 3.5f * c;
        }
        if (dy >= 4.2f * c) {
            return dy <= 11.5f * c && std::fabs(dx) <= 2.5f * c;
        }
        return side() ? in_range(dx, 0.0f, 3.0f * c) || in_range(dx, -6.5f * c, -3.0f * c)
                      : in_range(dx, -3.0f * c, 0.0f) || in_range(dx, 3.0f * c, 6.5f * c);
    case anim_high_save:
        // Here the change of shape comes at frame 11. Below 4.2 c the later pose then covers 5.5 c
        // to both sides, so no mirror test is needed.
        if (f < 11.0f) {
            return dy <= 13.8f * c && std::fabs(dx) <= 3.5f * c;
        }
        if (dy >= 4.2f * c) {
            return dy <= 8.6f * c && std::fabs(dx) <= 1.5f * c;
        }
        return std::fabs(dx) <= 5.5f * c;
    default: {
        // The body from the model's root to its tracked point, turned by their angle.
        const float rx = m.root_x(), ry = m.root_y();
        const float tx = m.tracked_x() - rx, ty = m.tracked_y() - ry;
        const float d = atan2_of(r, ty, tx);
        // The body is treated as a bar from the root through the tracked point and 2 units beyond.
        // With the tracked point at (6, 8) the length is 10 and the span 12; a ball exactly there
        // gives along = 10 and across = 0, a touch. This works for any dive angle without a table
        // per animation.
        const float span = std::sqrt(tx * tx + ty * ty) + 2.0f;
        const float p = half_pi - d;
        const float sp = sin_of(r, p), cp = cos_of(r, p);
        const float ex = bx - rx, ey = by - ry;
        const float along = ex * sp + ey * cp, across = ex * cp - ey * sp;
        return in_range(along, -5.0f * c, span) && std::fabs(across) <= 3.0f * c;
    }
    }
}

void rumble_keeper(const routine& r, const shootout_state& s, uint32_t mode) {
    rumble(r, side_controller(r, s, s.keeping_side()), mode);
}

void parry(const routine& r, const shootout_state& s, const shootout_actor& k, const match_model& m) {
    const shootout_ball b = s.ball();
    // The sine of the ball's elevation as seen from the goalkeeper. It must be taken before the
    // ball is moved onto its aim point below.
    const float sv = sin_of(r, atan2_of(r, b.position(1) - k.position(1), b.position(0) - k.position(0)));
    // A low ball is turned downwards, a middle one goes on level, and a high one keeps part of its
    // rise. With a rise of 2, a sine of 0.2 gives -1.5, 0.5 gives 0 and 0.8 gives 1.6.
    if (sv <= 0.35f) {
        b.rise() = b.rise() * -0.75f;
    } else if (sv <= 0.65f) {
        b.rise() = 0.0f;
    } else {
        b.rise() = b.rise() * sv;
    }
    for (uint32_t axis = 0; axis < 3; axis++) {
        b.position(axis) = b.aim(axis);
    }
    const uint32_t animation = m.base_animation();
    if (animation >= 352 && animation <= 354) {
        // Pushed back out over the goalkeeper at a spread angle.
        const int32_t n = shootout_random_spread(r, 35);
        // Around pi the ball travels towards minus z, away from a goal at plus z; n = 20 gives 1.2
        // pi, or 216 degrees. For the other end pi is added, and the 4.5 step out of his reach
        // changes sign too.
        float direction = (static_cast<float>(n) * 0.01f + 1.0f) * pi_f;
        if ((s.flags() & shootout_state::goal_at_plus_z) == 0) {
            b.position(2) = b.position(2) + parry_reach;
            direction += pi_f;
        } else {
            b.position(2) = b.position(2) - parry_reach;
        }
        b.direction() = direction;
        b.speed() = b.speed() * 0.65f;
    } else {
        b.speed() = b.speed() * 0.35f;
        // Reverses the z part of the motion and keeps the x part: 30 degrees becomes 150.
        b.direction() = pi_f - b.direction();
    }
    b.flags() |= shootout_ball::out_of_play | shootout_ball::keeper_parried;
    s.deciding_flags() |= outcome_parried;
    rumble_keeper(r, s, 0);
    r.call(fn::request_sound_if_nonzero, uint32_t{parry_sound});
}

void resolve_shot_at_keeper(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::resolve_shot_at_keeper);
    const auto [s, b] = r.args<shootout_state, shootout_ball>();
    const shootout_actor k = s.keeper();
    const match_model m = shootout_model(r, k.keeper_figure());
    // Either bit means the dive has already settled the contact, so the pose is tested only when
    // neither is set.
    if ((k.flags() & (A::keeper_reaches | A::keeper_catches)) == 0) {
        if ((k.flags() & A::keeper_late) != 0) {
            k.velocity(1) = 0.0f;
        }
        const uint32_t animation = m.base_animation();
        if (touches_keeper(r, s, k, m, keeper_reach_factor(r, k))) {
            k.flags() |= A::keeper_reaches;
            if (animation == anim_lean || animation == anim_step || animation == anim_slow_step) {
                const bool strong = (b.flags() & shootout_ball::strong_kick) != 0;
                r.call(scene3d::fn::start_instance_script, m.addr(), strong ? ram::keeper_strong_save_script : ram::keeper_save_script);
                // Set together with the script, because parry and the beaten test below choose
                // their branch by this number.
                m.base_animation() = strong ? anim_strong_save : anim_save;
                // He saves without leaving his feet, so the diving bit must not stay on. In any
                // other animation the current movement simply carries on.
                k.flags() &= static_cast<uint16_t>(~A::keeper_diving);
            }
            k.flags() = static_cast<uint16_t>((k.flags() & ~A::keeper_late) | A::keeper_touched);
            r.call(fn::request_sound_if_nonzero, uint32_t{touch_sound});
            rumble_keeper(r, s, 0);
        }
    }
    // A flight that has not reached the ball yet jumps to the frame of the hands at the ball.
    if ((k.flags() & (A::keeper_flight | A::keeper_second_half)) == A::keeper_flight &&
        m.current_frame() < static_cast<float>(k.dive_mark(0))) {
        // With a mark of 12 and the animation at frame 9 it goes to frame 13, just past the mark,
        // so that the picture agrees with a ball already at his hands.
        m.current_frame() = static_cast<float>(k.dive_mark(0) + 1);
    }
    // A catch wins if both bits are set. It stops the ball, whereas a parry sends it on with new
    // speed and direction.
    if ((k.flags() & A::keeper_catches) != 0) {
        b.flags() = static_cast<uint16_t>((b.flags() & ~shootout_ball::moving) | shootout_ball::keeper_caught);
        s.deciding_flags() |= outcome_caught;
        r.call(fn::request_sound_if_nonzero, uint32_t{catch_sound});
        rumble_keeper(r, s, 1);
    } else if ((k.flags() & A::keeper_reaches) != 0) {
        parry(r, s, k, m);
    }
    if ((k.flags() & (A::keeper_catches | A::keeper_reaches)) != 0) {
        k.velocity(1) = 0.0f;
        r.call(fn::request_mode_dependent_sound, save_crowd, uint16_t{0});
    } else if ((k.flags() & (A::keeper_early_dive | A::keeper_late)) == 0 || m.base_animation() == anim_lean ||
               m.base_animation() == anim_step) {
        // Beaten standing.
        k.flags() &= static_cast<uint16_t>(~A::keeper_diving);
        // Reached when he made neither an early nor a late dive, or was still leaning or stepping.
        // A goalkeeper beaten in mid-dive keeps his dive animation.
        m.flags() |= model_animates;
        r.call(scene3d::fn::start_instance_script, m.addr(), ram::keeper_beaten_script);
        m.base_animation() = anim_beaten;
        m.current_frame() = 0.0f;
        // The sign of the offset tells which side the ball passed him on, so the beaten pose turns
        // that way.
        set_keeper_mirroring(r, s, b.aim(0) - k.position(0));
    }
    k.approach_frames() = 0;
    k.approach_frame() = 0;
    // Comes last because the branches above still read the flags.
    k.flags() &= keeps_after_arrival;
}

void resolve_shot_at_frame(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::resolve_shot_at_frame);
    const auto [s, b] = r.args<shootout_state, shootout_ball>();
    const bool plus_z = (s.flags() & shootout_state::goal_at_plus_z) != 0;
    // The last stretch: up to the post's line, or one more step.
    {
        // Absolute values let one post stand for all four. The distance is measured on the ground,
        // without height.
        const float gx = std::fabs(b.position(0)) - post_x, gz = std::fabs(b.position(2)) - post_z;
        const float g = std::sqrt(gx * gx + gz * gz);
        // A ball that would pass the post this frame stops 1.4 short of it: speed 8 at distance 5
        // moves 3.6. A slower one, speed 3 at distance 5, takes its full step.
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
    // Only the outer sides count as a miss. At x = 39.5, t is 2.0 and the ball is wide; at 39 it
    // is 1.5 and meets the post.
    if (t > band || v > band) {
        b.rise() = 0.0f;
        b.flags() |= shootout_ball::out_of_play;
        s.deciding_flags() |= outcome_missed;
        return;
    }
    // Wide and over are already ruled out, so a ball outside both bands is inside the frame.
    if (!post_band && !bar_band) {
        b.rise() = 0.0f;
        b.flags() |= shootout_ball::in_goal;
        s.deciding_flags() |= outcome_goal;
        return;
    }
    // Kept aside because the branches overwrite the ball's speed while still needing the speed of
    // arrival.
    const float speed = b.speed();
    if (!post_band) {
        // The crossbar: the ball drops or rises off it by where it met the bar.
        b.position(2) = std::clamp(float{b.position(2)}, -rebound_z, rebound_z);
        const float z = b.position(2);
        // The depth to the line is positive at both ends: z = 505 and z = -505 each give 2, so the
        // angle depends only on how high the bar was met. With v = 1.9 the angle is about 43.5
        // degrees: the rise is 0.69 of the speed, and the forward speed 0.29 of it. A negative v
        // sends the ball down.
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
        // With both parts 0 there is no angle to take, so the ball goes straight back as it does
        // at the corner.
        if (t != 0.0f || k != 0.0f) {
            if (k == 0.0f) {
                k = plus_z ? -flat : flat;
            }
            // t is measured outwards from the goal's middle, so its sign is turned for the post at
            // negative x to give a true x direction.
            const float a = atan2_of(r, x < 0.0f ? -t : t, k);
            // On the inner half the direction is reflected about the post's surface; on the outer
            // half the ball leaves straight away from the post. Take t = -1 at the plus z end,
            // positive x and k = -0.0175: a is 269 degrees, the surface lies at 179, and a ball
            // arriving at 30 leaves at 328, which goes in.
            b.direction() = t <= 0.0f ? 2.0f * wrap_angle_2pi(a - half_pi) - b.direction() : a;
        } else {
            b.direction() = pi_f - b.direction();
            b.position(2) = b.aim(2) > 0.0f ? rebound_z : -rebound_z;
        }
        b.rise() = 0.0f;
        b.speed() = speed * rebound_speed;
        b.flags() |= shootout_ball::hit_post;
    }
    // Reflection can give a negative angle or one beyond a full turn, and rebounds_in compares
    // against fixed ranges.
    b.direction() = wrap_angle_2pi(b.direction());
    if (rebounds_in(plus_z, b.position(0), b.direction() * degrees_per_radian)) {
        b.flags() |= shootout_ball::in_goal;
        s.deciding_flags() |= outcome_goal;
    } else {
        b.flags() |= shootout_ball::out_of_play;
    }
    // Set for every contact with the frame, whether or not the rebound went in.
    s.deciding_flags() |= outcome_frame_hit;
    r.call(sound::fn::request_sound, uint32_t{frame_sound});
    r.call(fn::request_mode_dependent_sound, crowd_sound(r, s), uint16_t{0});
}

} // namespace
} // namespace shootout

routine_table shootout_outcome_routines() {
    using namespace shootout;
    static constexpr routine_entry table[] = {
        US_ROUTINE(resolve_shot_at_keeper),
        US_ROUTINE(resolve_shot_at_frame),
    };
    return {outcome_section, table};
}

} // namespace us::match

// Whether the ball has just gone out of play or into the goal, with the point where its path
// crossed the line; the restart spot kept legal; and a ball that struck the frame in a dead-ball
// phase kept inside the goal after a goal, outside it after a goal kick or corner.
#include "us_match/routines.hpp"

#include <cmath>

#include "../ball/ball_access.hpp"
#include "librecomp/calling_convention.hpp"
#include "match_access.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/numbers.hpp"

namespace us::match {
namespace {

using namespace ball_flight;

constexpr float goal_line = 509.0f;
constexpr float touch_line = 351.0f;
constexpr float post_x = 37.5f;
constexpr float bar_height = 26.0f;
constexpr float near_goal_line = 508.0f;
constexpr uint16_t out_plus_z = 0x1;
constexpr uint16_t out_minus_z = 0x2;
constexpr uint16_t out_minus_x = 0x4;
constexpr uint16_t out_plus_x = 0x8;
constexpr uint16_t goal_lines = out_plus_z | out_minus_z;
constexpr uint16_t touch_lines = out_minus_x | out_plus_x;
constexpr uint16_t foul_out = 0x10;
constexpr uint16_t goal = 0x20;
constexpr uint16_t goal_mouth_crossed = 0x1000;
constexpr uint16_t goal_events = 0x2200;
constexpr uint32_t goal_scored = 0x8;
constexpr uint32_t no_goal_now = 0x1000600;
constexpr uint16_t own_goal_guard = 0x10;
constexpr uint8_t frame_tests_off = 1;
constexpr uint8_t next_is_goal = 2;
constexpr float still = 0.001f;
constexpr uint8_t phase_goal = 10;
constexpr uint8_t phase_goal_kick = 3;
constexpr uint8_t phase_corner = 4;
constexpr float held_under_bar = 25.0f;
constexpr float mouth_x = 36.5f;
constexpr uint32_t foul_flags_offset = 0xCE;
constexpr uint32_t restart_z_offset = 0xD6;
constexpr uint32_t restart_x_offset = 0xD8;

// Reads a signed half word of the ball record by raw offset, for the foul word and the restart
// spot.
mem_ref<int16_t> half(const routine& r, const ball_record& b, uint32_t offset) {
    return r.span<int16_t>(b.addr() + offset, 1)[0];
}

// A ball exactly on a line counts as inside, so one placed at x 351 for a throw-in does not hold
// up resumption. Height plays no part.
void is_ball_outside_pitch(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::is_ball_outside_pitch);
    const ball_record b = match_ball_record(r);
    const float z = b.z();
    const float x = b.x();
    r.ret(z < -goal_line || z > goal_line || x < -touch_line || x > touch_line ? 1 : 0);
}

// Returns 0 for no stoppage, otherwise line bits that may carry goal or foul_out, and leaves the
// stoppage point in drill_z and drill_x.
void detect_play_stoppage(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::detect_play_stoppage);
    const ball_record b = match_ball_record(r);
    if (kernel::ram::match_scene_mode(rdram) != 0 ||
        (kernel::ram::match_mode(rdram) == 9 && ram::practice_drill(rdram) == 1) || ram::frame_pause(rdram) != 0) {
        r.ret(uint16_t{0});
        return;
    }
    if (half(r, b, foul_flags_offset) != 0) {
        const mem_ref<int16_t> oz = b.drill_z();
        const mem_ref<int16_t> ox = b.drill_x();
        if (oz <= -510) {
            oz = -509;
        } else if (oz >= 510) {
            oz = 509;
        }
        if (ox <= -352) {
            ox = -351;
        } else if (ox >= 352) {
            ox = 351;
        }
        // With a foul the line bits name the quarter of the pitch, not a line crossed: a spot at z
        // -200, x 100 gives 0x2, 0x8 and 0x10, or 0x1A. A caller must therefore test foul_out
        // before the line bits.
        r.ret(static_cast<uint16_t>((oz < 0 ? out_minus_z : out_plus_z) | (ox < 0 ? out_minus_x : out_plus_x) | foul_out));
        return;
    }
    const float z = b.z();
    const float x = b.x();
    uint16_t flags = 0;
    int32_t zl = 0;
    int32_t xl = 0;
    if (z < -goal_line) {
        flags |= out_minus_z;
        zl = -509;
    }
    if (z > goal_line) {
        flags |= out_plus_z;
        zl = 509;
    }
    if (x < -touch_line) {
        flags |= out_minus_x;
        xl = -351;
    }
    if (x > touch_line) {
        flags |= out_plus_x;
        xl = 351;
    }
    const mem_ref<uint16_t> events = ball_ram::play_state(rdram);
    // The goal test starts at 508, one unit before the line, so a ball in the mouth can count
    // there with no line bit set yet. Both the present and the previous height must be under the
    // bar, but x is tested at the present position alone.
    if ((flags & goal_lines) != 0 || std::fabs(z) > near_goal_line) {
        const bool played = b.holder() != 0 || b.kicker() != 0 || (events & goal_events) != 0;
        const bool in_mouth = std::fabs(x) < post_x && b.y() < bar_height && b.previous_y() < bar_height;
        if (ram::frame_mode(rdram) != frame_tests_off && (b.kick_flags() & own_goal_guard) == 0 && played && in_mouth) {
            events |= goal_mouth_crossed;
            // With one of these match flags set the ball is reported as out over the goal line
            // instead. goal_mouth_crossed stays set, and the classifier reads it for the 0x200
            // case.
            if ((ram::match_state_flags(rdram) & no_goal_now) != 0) {
                flags |= z < 0.0f ? out_minus_z : out_plus_z;
                zl = z < 0.0f ? -509 : 509;
            } else {
                b.flags_a() |= goal_scored;
            }
        }
    }
    if ((b.flags_a() & goal_scored) != 0) {
        flags |= goal;
    } else if (ram::frame_mode(rdram) == next_is_goal && flags != 0) {
        flags |= goal;
        b.flags_a() |= goal_scored;
        ram::frame_mode(rdram) = 0;
        if (b.x() < -post_x) {
            b.x() = -mouth_x;
        } else if (b.x() > post_x) {
            b.x() = mouth_x;
        }
        if (b.y() > bar_height) {
            b.y() = held_under_bar;
        }
    }
    // This bit overrules the tests above, so the goal marks they may have just set have to be
    // taken back too.
    if ((b.flags_b() & flight_b::jump_guard_off) != 0) {
        flags = 0;
        b.flags_a() &= ~goal_scored;
        events &= static_cast<uint16_t>(~goal_mouth_crossed);
    }
    if (flags == 0) {
        r.ret(uint16_t{0});
        return;
    }
    const float dz = b.z() - b.previous_z();
    const float dx = b.x() - b.previous_x();
    // The path is the line x = f * z + g through the last two positions. From z 500, x 340 to z
    // 512, x 346, f is 0.5 and g is 90, so the goal line at 509 is met at 344.5, stored as 344.
    // The test keeps a tiny dz out of the division, as the test on f does for the touch lines.
    if (std::fabs(dz) > still) {
        const float f = dx / dz;
        const float g = b.x() - f * b.z();
        if ((flags & out_minus_z) != 0) {
            xl = trunc_w(-goal_line * f + g);
        }
        if ((flags & out_plus_z) != 0) {
            xl = trunc_w(goal_line * f + g);
        }
        if (f != 0.0f) {
            if ((flags & out_minus_x) != 0) {
                zl = trunc_w((-touch_line - g) / f);
            }
            if ((flags & out_plus_x) != 0) {
                zl = trunc_w((touch_line - g) / f);
            }
        } else {
            zl = trunc_w(b.z().get());
        }
    } else {
        zl = trunc_w(b.z().get());
        // With hardly any movement on either axis there is no path to follow, so the ball's own x
        // replaces the line value.
        if (static_cast<double>(std::fabs(dx)) < ram::stoppage_still_across(rdram)) {
            xl = trunc_w(b.x().get());
        }
    }
    b.drill_z() = static_cast<int16_t>(zl);
    b.drill_x() = static_cast<int16_t>(xl);
    if ((flags & touch_lines) != 0 && (flags & goal_lines) != 0) {
        if (std::abs(zl) > 508) {
            flags &= static_cast<uint16_t>(~goal_lines);
        } else {
            flags &= static_cast<uint16_t>(~touch_lines);
        }
    }
    r.ret(flags);
}

// Limits the spot to the pitch first and then moves it out of the area in front of goal: z 480, x
// -50 becomes z 449, x -50. A z of 512 becomes 508, while 509 is within the limit and passes.
void clamp_restart_spot(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clamp_restart_spot);
    const ball_record b = match_ball_record(r);
    const mem_ref<int16_t> z = half(r, b, restart_z_offset);
    const mem_ref<int16_t> x = half(r, b, restart_x_offset);
    if (z >= 510) {
        z = 508;
    } else if (z <= -510) {
        z = -508;
    }
    if (x >= 352) {
        x = 350;
    } else if (x <= -352) {
        x = -350;
    }
    if (std::abs(int32_t{z}) >= 450 && std::abs(int32_t{x}) < 92) {
        z = z <= 0 ? int16_t{-449} : int16_t{449};
    }
}

void contain_ball_at_goal_frame(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::contain_ball_at_goal_frame);
    const ball_record b = match_ball_record(r);
    const uint8_t phase = kernel::ram::match_scene_mode(rdram);
    // The previous height is lowered along with the present one, so the pair does not describe a
    // fall through the bar.
    if (phase == phase_goal && std::fabs(b.z()) > goal_line && b.y() > bar_height) {
        b.vel_y() = 0.0f;
        b.y() = held_under_bar;
        b.previous_y() = held_under_bar;
    }
    const uint8_t parts = ram::struck_parts(rdram);
    if (phase == 0 || parts == 0) {
        return;
    }
    // Turns the ball away from the middle of the pitch, so a ball that struck the frame does not
    // bounce back into play.
    if ((b.z() > 0.0f && b.vel_z() < 0.0f) || (b.z() <= 0.0f && b.vel_z() > 0.0f)) {
        b.vel_z() = -b.vel_z();
    }
    // Enforces one side of a struck part: v_up gives the wanted sign of the velocity and
    // p_at_least says whether the limit is a minimum. In the goal phase, part 2 with velocity 3 at
    // x 38 gives velocity -3 and x 37.5. The previous coordinate moves with it, so the two
    // positions do not straddle the post.
    const auto keep = [&](bool applies, const mem_ref<float>& v, bool v_up, const mem_ref<float>& p,
                          const mem_ref<float>& previous, bool p_at_least, float limit) {
        if (!applies) {
            return;
        }
        if (v_up ? v < 0.0f : v > 0.0f) {
            v = -v;
        }
        if (p_at_least ? p < limit : p > limit) {
            p = limit;
            previous = limit;
        }
    };
    if (phase == phase_goal) {
        // Bits 1, 2 and 4 stand for the post at minus x, the post at plus x and the bar. The
        // goal-kick and corner branch uses the same limits with both directions reversed.
        keep((parts & 1) != 0, b.vel_x(), true, b.x(), b.previous_x(), true, -post_x);
        keep((parts & 2) != 0, b.vel_x(), false, b.x(), b.previous_x(), false, post_x);
        keep((parts & 4) != 0, b.vel_y(), false, b.y(), b.previous_y(), false, bar_height);
    } else if (phase == phase_goal_kick || phase == phase_corner) {
        keep((parts & 1) != 0, b.vel_x(), false, b.x(), b.previous_x(), false, -post_x);
        keep((parts & 2) != 0, b.vel_x(), true, b.x(), b.previous_x(), true, post_x);
        keep((parts & 4) != 0, b.vel_y(), true, b.y(), b.previous_y(), true, bar_height);
    } else {
        return;
    }
    // The sign changes above make the stored heading stale, so direction and speed are worked out
    // again from the z and x velocities; vertical speed is not part of them.
    const recomp::StackFrame local(ctx, 8);
    b.direction() = r.call<float>(fn::get_angle_and_distance_to_point, 0.0f, 0.0f, b.vel_z().get(), b.vel_x().get(),
                                  local.addr());
    b.speed() = r.span<float>(local.addr(), 2)[1].get();
}

} // namespace

routine_table stoppage_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(contain_ball_at_goal_frame),
        US_ROUTINE(is_ball_outside_pitch),
        US_ROUTINE(detect_play_stoppage),
        US_ROUTINE(clamp_restart_spot),
    };
    return {match_motion_section, table};
}

} // namespace us::match

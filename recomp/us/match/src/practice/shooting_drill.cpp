// The shooting drill of the practice module (section 10): ten free kicks at a target board in the
// goal mouth, sized and placed by level, optionally over a wall of five dummies that deflect the
// ball; a shot is judged where it crosses the goal plane.
#include <cmath>

#include "../ball/ball_access.hpp"
#include "practice_access.hpp"
#include "us_common/addresses/os.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/addresses/sound.hpp"
#include "us_common/scene_object.hpp"
#include "us_match/routines.hpp"

namespace us::match::practice {
namespace {

using ball_flight::ball_record;
using ball_flight::match_ball_record;

// Holds the address of the board object, with 0 meaning no board. Creation, placing and judging
// test it before they touch the object.
constexpr global<uint32_t> target_board{0x801F00C8};
// The red and green bytes of the board's four vertices (module data, 16 bytes apart).
using ram::board_vertex_colours;
constexpr uint32_t board_vertex_stride = 16;
constexpr uint32_t board_vertices = 4;
using ram::board_list;
using ram::dummy_list;
constexpr uint32_t object_flags = 0x04002052;
// The angle conversion factors of the wall: heading to dummy rotation, dummy rotation to the
// deflection's angle, and the wall line's direction.
using ram::wall_rotation_factor;
using ram::deflection_factor;
using ram::wall_line_factor;
// Two progress values of the expansion front end that raise the board's top limit.
constexpr global<uint16_t> board_progress_a{0x8012B8D4};
constexpr global<uint16_t> board_progress_b{0x8012B8D6};

constexpr float goal_line_z = -509.0f;
constexpr float post_x = 37.5f;
constexpr float half_pi = 1.5707964f;
constexpr float ball_radius = 1.4f;
// Half the board's side at scale 1, so the scales 0.5, 1.0 and 1.5 give half sides of 2.5, 5 and
// 7.5.
constexpr float board_half_unit = 5.0f;
constexpr uint16_t board_lit = 0x10;
// Includes the bit of board_lit, so setting it after a hit also lights the board in
// update_target_board_colour.
constexpr uint16_t board_hit = 0x14;
constexpr uint8_t waiting_free_kick = 6;
constexpr uint8_t replay_hud = 3;
constexpr uint16_t deflected_kick = 20;
constexpr uint16_t hit_sound = 312;
constexpr uint8_t last_raised_level = 8;
constexpr uint32_t success_code = 0;
constexpr uint32_t miss_code = 1;
constexpr uint32_t completed_code = 4;

bool replaying(const routine& r) { return scene3d::ram::pause_flag(r.rdram()) != 0 && ram::hud_mode(r.rdram()) == replay_hud; }

// Writes the shared vertex data, not the object. A byte that is not asked for keeps its value, and
// a colour stays until a later call changes it.
void colour_board(const routine& r, bool red, bool green, uint8_t value) {
    for (uint32_t k = 0; k < board_vertices; k++) {
        const mem_span<uint8_t> rg = r.span<uint8_t>(board_vertex_colours + board_vertex_stride * k, 2);
        if (red) {
            rg[0] = value;
        }
        if (green) {
            rg[1] = value;
        }
    }
}

void set_scale(const scene_object& o, float s) {
    o.scale_x() = s;
    o.scale_y() = s;
    o.scale_z() = s;
}

// A new object from the 3D engine's pool, or 0 when the pool is full.
uint32_t new_object(const routine& r, uint32_t flags) {
    const uint32_t created = r.call(scene3d::fn::create_scene_object);
    if (created != 0) {
        r.view<scene_object>(created).flags() |= flags;
    }
    return created;
}

void update_target_board_colour(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::update_target_board_colour);
    if ((record(r).practice_flags() & board_lit) != 0) {
        // In a replay the flag of the judged shot can already be set, so the board stays dark
        // until the replayed ball gets to the goal plane: at z -400 it is unlit, at -509 it turns
        // red.
        const bool ball_short_of_goal =
            replaying(r) && r.view<scene_object>(scene3d::ram::ball_object(rdram)).z() > goal_line_z;
        if (!ball_short_of_goal) {
            colour_board(r, true, false, 255);
            return;
        }
    }
    colour_board(r, true, true, 0);
    // Bit 2 of the counter is set for four counts in every eight, which makes the board blink. The
    // black written just above is the off phase.
    if (kernel::ram::match_scene_mode(rdram) == waiting_free_kick && scene3d::ram::pause_flag(rdram) == 0 &&
        (::us::ram::match_frame_counter(rdram) & 0x4) != 0) {
        colour_board(r, true, true, 0x80);
    }
}

void create_target_board(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::create_target_board);
    if (target_board(rdram) != 0) {
        return;
    }
    // A full pool gives no board: the drill then runs without one and every shot misses.
    const uint32_t created = new_object(r, object_flags);
    if (created == 0) {
        return;
    }
    target_board(rdram) = created;
    const scene_object o = r.view<scene_object>(created);
    o.display_list() = board_list;
    o.hook() = fn::update_target_board_colour.addr.vram;
    o.x() = 0.0f;
    // Only a starting height: place_target_board later writes x, y and the x and y scales. It
    // leaves z and the z scale alone, so those set here stay.
    o.y() = 10.0f;
    o.z() = goal_line_z;
    set_scale(o, 1.0f);
    o.word_60_float() = 0.0f;
    o.word_64_float() = 0.0f;
    o.word_68_float() = 0.0f;
}

// Takes z before x. The wall code pairs the cosine of the result with z and the sine with x, so
// swapped arguments would turn the wall.
float angle_to(const routine& r, float z1, float x1, float z2, float x2) {
    return r.call<float>(fn::get_angle_to_point, z1, x1, z2, x2);
}
float cos_of(const routine& r, float a) { return r.call<float>(os::fn::cosf, a); }
float sin_of(const routine& r, float a) { return r.call<float>(os::fn::sinf, a); }

// Stands the dummies in a row 99 units from the spot, towards the post on the spot's side. Later
// calls reuse the dummies and only move and turn them.
void create_free_kick_wall(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::create_free_kick_wall);
    const match_ball b = ball(r);
    const float spot_z = float(b.restart_z().get());
    const float spot_x = float(b.restart_x().get());
    const float a_goal = angle_to(r, spot_z, spot_x, goal_line_z, 0.0f);
    const bool right = spot_x > 0.0f;
    const float a_post = angle_to(r, spot_z, spot_x, goal_line_z, right ? post_x : -post_x);
    // The direction along the wall, a quarter turn from the line to the goal centre. The sign
    // follows the side of the spot, so that the row grows from the near post inwards; a spot at x
    // 0 counts as the negative side.
    const float w = right ? a_goal + half_pi : a_goal - half_pi;
    const float cos_w = cos_of(r, w);
    const float sin_w = sin_of(r, w);
    // The row starts 2.25 before the point on the post line. With steps of 5.5 the dummies stand
    // at -2.25, 3.25, 8.75, 14.25 and 19.75 along it.
    const float z0 = spot_z + 99.0f * cos_of(r, a_post) - 2.25f * cos_w;
    const float x0 = spot_x + 99.0f * sin_of(r, a_post) - 2.25f * sin_w;
    const auto rotation = static_cast<float>(double(a_goal) * wall_rotation_factor(rdram));
    for (uint32_t i = 0; i < drill_object_count; i++) {
        const mem_ref<uint32_t> word = r.at(drill_objects, i);
        if (word == 0) {
            // A full pool leaves a gap in the wall.
            const uint32_t created = new_object(r, object_flags);
            // The slot stays 0, so the next call tries to fill it again. run_practice_drill_check
            // skips such a slot, but does nothing at all when it is slot 0.
            if (created == 0) {
                continue;
            }
            word = created;
            const scene_object o = r.view<scene_object>(created);
            o.display_list() = dummy_list;
            o.y() = 0.0f;
            set_scale(o, 0.01f);
            o.word_60_float() = 0.0f;
            o.word_68_float() = 0.0f;
        }
        const scene_object o = r.view<scene_object>(word);
        o.word_64_float() = rotation;
        const float step = 5.5f * float(i);
        o.z() = z0 + step * cos_w;
        o.x() = x0 + step * sin_w;
    }
}

void place_target_board(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::place_target_board);
    const uint8_t flags = level_flag_byte(r);
    if (target_board(rdram) == 0) {
        return;
    }
    const scene_object o = r.view<scene_object>(target_board(rdram));
    float size = 0.5f;
    // Tested first, so 1.5 wins if both bits are set; with neither bit the board stays at 0.5.
    if ((flags & level_flag::board_1_5) != 0) {
        size = 1.5f;
    } else if ((flags & level_flag::board_1_0) != 0) {
        size = 1.0f;
    }
    o.scale_x() = size;
    o.scale_y() = size;
    const float h = board_half_unit * size;
    int32_t xi = 0;
    if ((flags & level_flag::wall_of_dummies) == 0) {
        xi = static_cast<int32_t>(r.call<uint32_t>(scene3d::fn::get_random_below, 81u)) - 40;
    } else {
        const auto d = static_cast<int32_t>(r.call<uint32_t>(scene3d::fn::get_random_below, 40u));
        // Behind a wall the board goes to the spot's side of the goal, where the wall stands too.
        // The test must agree with the choice of side in create_free_kick_wall.
        xi = ball(r).restart_x() > 0 ? d : -d;
    }
    float x = float(xi);
    float y = float(r.call<uint32_t>(scene3d::fn::get_random_below, 30u));
    const float top = board_progress_a(rdram) == 0 && board_progress_b(rdram) < 6 ? 18.0f : 26.0f;
    if (x < h - post_x) {
        x = h - post_x;
    }
    if (x > post_x - h) {
        x = post_x - h;
    }
    // The clamps keep the whole board in the goal. A board of scale 1.5 has h 7.5, so under a top
    // of 18 its centre lies between 10.3 and 10.5; an h above 7.6 would put the lower limit over
    // the upper one.
    if (y < h + 2.8f) {
        y = h + 2.8f;
    }
    if (y > top - h) {
        y = top - h;
    }
    o.x() = x;
    o.y() = y;
}

void judge_practice_shot(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::judge_practice_shot);
    const ball_record b = match_ball_record(r);
    const recomp::StackFrame local(ctx, 8);
    float x = 0.0f;
    float y = 0.0f;
    // The routine writes the crossing's x and y through a console address, hence the 8 bytes of
    // console stack. When it reports no crossing, the midpoint of the ball's step is judged
    // instead.
    if (r.call(fn::intersect_step_with_plane, goal_line_z, b.z().get(), b.x().get(), b.y().get(), b.previous_z().get(),
               b.previous_x().get(), b.previous_y().get(), local.addr()) != 0) {
        const mem_span<float> at = r.span<float>(local.addr(), 2);
        x = at[0];
        y = at[1];
    } else {
        x = (b.previous_x() + b.x()) * 0.5f;
        y = (b.previous_y() + b.y()) * 0.5f;
    }
    bool hit = false;
    if (target_board(rdram) != 0) {
        const scene_object board = r.view<scene_object>(target_board(rdram));
        const float hx = board.scale_x() * board_half_unit + ball_radius;
        const float hy = board.scale_y() * board_half_unit + ball_radius;
        // The box is widened by the ball's radius so that a touch on the rim counts. A board of
        // scale 1 at x 10 accepts an x between 3.6 and 16.4, both ends excluded.
        hit = board.x() - hx < x && x < board.x() + hx && board.y() - hy < y && y < board.y() + hy;
    }
    const practice_record p = record(r);
    if (!hit) {
        r.call(fn::set_result_marker_sprite, miss_code);
        return;
    }
    r.call(sound::fn::request_sound, uint32_t{hit_sound});
    p.practice_flags() |= board_hit;
    // A hit at level 7 raises the level to 8 and shows success. A hit at level 8 shows completed
    // and leaves the level, though it still adds to the hit count.
    if (p.practice_level() < last_raised_level) {
        r.call(fn::set_result_marker_sprite, success_code);
        p.practice_level() += 1;
    } else {
        r.call(fn::set_result_marker_sprite, completed_code);
    }
    p.hit_count() += 1;
    r.call(fn::show_practice_score);
    colour_board(r, true, false, 255);
}

void test_wall_dummy_hit(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::test_wall_dummy_hit);
    // The ball's position arrives in the order z, x, y. The result is 1 when the ball was
    // deflected and 0 when nothing was changed.
    const auto [dummy_addr, z, x, y] = r.args<uint32_t, float, float, float>();
    const scene_object dummy = r.view<scene_object>(dummy_addr);
    constexpr float reach = 13.3225f; // 3.65 squared
    const float ddz = dummy.z() - z;
    const float ddx = dummy.x() - x;
    const float dz2 = ddz * ddz;
    const float dx2 = ddx * ddx;
    const float low_head = 13.5f - y;
    const float high_head = 15.75f - y;
    // The body is an upright cylinder of radius 3.65 up to height 13.5. The head is two circles of
    // the same radius round heights 13.5 and 15.75, measured in x and height only. At y 18 and 1
    // unit aside in x, 2.25 squared plus 1 is 6.06, below 13.32, so the ball hits.
    const bool hit = (dz2 + dx2 < reach && y < 13.5f) || (low_head * low_head + dx2 < reach) ||
                     (high_head * high_head + dx2 < reach);
    if (!hit) {
        r.ret(0);
        return;
    }
    const ball_record b = match_ball_record(r);
    b.x() = x;
    b.y() = y;
    b.z() = z;
    const auto turn = static_cast<float>(double(dummy.word_64_float()) * deflection_factor(rdram));
    b.speed() *= 0.4f;
    // The two turns cancel apart from rounding, so the ball leaves in its old direction plus half
    // a turn.
    b.direction() = (turn + pi_f) + (b.direction() - turn);
    b.vel_y() *= 0.2f + 0.01f * float(r.call<uint32_t>(scene3d::fn::get_random_below, 60u));
    r.call(fn::release_ball_from_player, b.last_toucher().get());
    // Comes after the new speed and direction, from which the velocity is rebuilt; the landing
    // prediction in turn needs that velocity.
    r.call(fn::set_ball_velocity_from_direction, b.addr());
    r.call(fn::predict_ball_landing);
    b.dip() = static_cast<int16_t>(r.call<uint32_t>(scene3d::fn::get_random_below, 1000u));
    b.curve_spin() = static_cast<int16_t>(r.call<uint32_t>(scene3d::fn::get_random_below, 100u));
    // Marks the kick as deflected, which makes run_practice_drill_check return early, so one kick
    // is not turned back twice.
    b.kick_type() = deflected_kick;
    r.ret(1);
}

// Tests the ball's last step against the wall line: a ball moving towards the goal through the
// line meets the dummies at the crossing point.
void run_practice_drill_check(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_practice_drill_check);
    const uint32_t first = r.at(drill_objects, 0);
    const ball_record b = match_ball_record(r);
    if (first == 0 || b.kick_type() == deflected_kick) {
        return;
    }
    const float dz = b.z() - b.previous_z();
    const float dx = b.x() - b.previous_x();
    // The slope below divides by dz. The negated comparison also returns when dz is not a number.
    if (!(std::fabs(dz) > 0.0001f)) {
        return;
    }
    const scene_object d0 = r.view<scene_object>(first);
    const auto a_w = static_cast<float>((double(d0.word_64_float()) + 90.0) * wall_line_factor(rdram));
    const float k = sin_of(r, a_w) / cos_of(r, a_w);
    const float m = dx / dz;
    if (!(std::fabs(m - k) > 0.0001f)) {
        return;
    }
    const float bb = b.x() - b.z() * m;
    const float c = d0.x() - d0.z() * k;
    // Ball path x = m z + bb meets wall line x = k z + c. A step from z -300, x 10 to z -310, x 12
    // has m -0.2 and bb -50; a wall with k 0 and c 11 gives z -305 and x 11.
    const float z_c = (c - bb) / (m - k);
    const float x_c = m * z_c + bb;
    // Holds only if the crossing lies within the last step and z is falling, so a ball coming back
    // from the goal passes freely.
    if (!(b.z() <= z_c && z_c <= b.previous_z())) {
        return;
    }
    const float y_c = b.previous_y() + (b.y() - b.previous_y()) * (z_c - b.previous_z()) / dz;
    for (uint32_t i = 0; i < drill_object_count; i++) {
        const uint32_t dummy = r.at(drill_objects, i);
        // The first dummy that reports a hit ends the loop, since the ball's record has already
        // been changed and must not be tested again.
        if (dummy != 0 && r.call(fn::test_wall_dummy_hit, dummy, z_c, x_c, y_c) == 1) {
            return;
        }
    }
}

} // namespace

routine_table shooting_drill_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(update_target_board_colour), US_ROUTINE(create_target_board), US_ROUTINE(create_free_kick_wall),
        US_ROUTINE(place_target_board),         US_ROUTINE(judge_practice_shot), US_ROUTINE(test_wall_dummy_hit),
        US_ROUTINE(run_practice_drill_check),
    };
    return {match_practice_section, table};
}

} // namespace us::match::practice

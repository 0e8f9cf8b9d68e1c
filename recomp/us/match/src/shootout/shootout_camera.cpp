// The penalty scene's camera: four set-ups and the moves between them, written into the match
// camera record in place of its own follow logic. The introduction swings round to the goal,
// a pan follows each kick, and after a kind-0 decision a closing swing and dolly end the scene.
#include "shootout_access.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/match_camera.hpp"
#include "us_common/sprites.hpp"
#include "us_match/routines.hpp"

namespace us::match {
namespace {

using namespace shootout;

constexpr float kick_pitch = 3.0f;
constexpr float kick_distance = 360.0f;
constexpr float yaw_plus_z = 270.0f;
constexpr float yaw_minus_z = 90.0f;
constexpr float focus_z_plus = 600.0f;
// Both turns are offsets from the base yaw of the kick view. With the goal at +z the introduction
// goes from 300 to 280 in its first part and on to 270 in its second.
constexpr float intro_yaw_start = 30.0f;
constexpr float intro_yaw_turn = 10.0f;
constexpr float intro_yaw_step = -0.625f;
constexpr float intro_distance = 800.0f;
constexpr float intro_distance_mid = 740.0f;
constexpr float intro_pitch = 1.0f;
constexpr float intro_slow_down = 0.95f;
constexpr float intro_slowest = -0.2f;
constexpr float pan_pitch = 4.5f;
constexpr float pan_yaw = 16.0f;
constexpr float pan_focus_x = 22.0f;
constexpr float pan_focus_z = 30.0f;
constexpr float pan_step = 0.625f;
constexpr float pan_per_unit = 0.045454547f; // 1 / 22
constexpr float pan_speed_up = 1.05f;
constexpr float closing_focus_z = 450.0f;
constexpr float closing_distance = 400.0f;
// 450 is 90 plus a full turn, so the camera ends facing the same way as with yaw_minus_z but gets
// there from 270 by turning upwards. Either way the swing covers 180 degrees, the figure in
// swing_span.
constexpr float closing_yaw_left = 450.0f;
constexpr float closing_pitch = 7.0f;
constexpr float swing_per_degree = 0.0055555557f; // 1 / 180
constexpr float swing_span = 180.0f;
constexpr float swing_turning_point = 0.6f;
constexpr float swing_speed_up = 1.025f;
constexpr float swing_slow_down = 0.975f;
constexpr float swing_fastest = 2.5f;
constexpr float swing_slowest = 1.0f;
constexpr float dolly_focus_step = 4.0f;
constexpr float dolly_distance_step = 1.2f;
// The dolly lowers the focus from 450 by 4 a frame, so 258, 254, 250, 246 and 242 fall inside this
// open window and the reactions are called for on five frames.
constexpr float reactions_from = 240.0f;
constexpr float reactions_to = 260.0f;
constexpr int16_t leave_frames = 25;
constexpr uint32_t leave_fade_speed = 11;
constexpr uint32_t closing_lod_level = 2;

match_camera camera(const routine& r) { return r.view<match_camera>(match_camera::addr_in_ram); }

float kicker_x(const shootout_state& s) { return s.kicker().position(0); }

// Cuts straight to the resting view. Only the match camera record is written, so a move held in
// the shootout_camera_move record is neither stopped nor altered here.
void set_up_kick_view(const shootout_state& s, const match_camera& cam) {
    cam.look_height() = 0.0f;
    cam.focus_x() = 0.0f;
    if ((s.flags() & shootout_state::goal_at_plus_z) != 0) {
        cam.base_yaw() = yaw_plus_z;
        cam.focus_z() = focus_z_plus;
    } else {
        cam.base_yaw() = yaw_minus_z;
        cam.focus_z() = -focus_z_plus;
    }
    cam.pitch() = kick_pitch;
    cam.distance() = kick_distance;
}

// Needs set_up_kick_view to have run: the yaw and pitch found in the camera record are taken as
// the end of the move, and the record is then overwritten with its start. Read after the
// overwrite, the pitch would have its own start as target.
void set_up_introduction(const shootout_state& s, const match_camera& cam, const shootout_camera_move& c) {
    c.phase() = shootout_camera_move::intro_part_1;
    c.yaw() = cam.base_yaw() + intro_yaw_start;
    c.target_yaw() = cam.base_yaw() + intro_yaw_turn;
    c.yaw_step() = intro_yaw_step;
    c.distance() = intro_distance;
    c.target_distance() = intro_distance_mid;
    c.pitch() = intro_pitch;
    c.target_pitch() = cam.pitch().get();
    c.word_24() = 0.0f;
    c.word_3c() = 0.0f;
    cam.base_yaw() = c.yaw().get();
    cam.distance() = intro_distance;
    cam.pitch() = intro_pitch;
    s.flags() |= shootout_state::introduction;
}

// Starts from wherever the camera record stands and moves nothing itself. move_pan runs only while
// next_kick is set in the scene flags, and that flag is not touched here.
void set_up_pan(const shootout_state& s, const match_camera& cam, const shootout_camera_move& c) {
    c.phase() = shootout_camera_move::pan;
    c.pitch() = cam.pitch().get();
    c.target_pitch() = pan_pitch;
    c.yaw() = cam.base_yaw().get();
    c.focus_x() = cam.focus_x().get();
    c.focus_z() = cam.focus_z().get();
    c.target_focus_z() = cam.focus_z() - pan_focus_z;
    // The camera turns away from the side the kicker ran up from.
    if (kicker_x(s) < 0.0f) {
        // From the +z kick view this takes the yaw from 270 to 254 and the focus from x 0 to 22;
        // the other case mirrors both. The sign of the step has to match the direction to the
        // target.
        c.target_yaw() = cam.base_yaw() - pan_yaw;
        c.target_focus_x() = cam.focus_x() + pan_focus_x;
        c.focus_x_step() = pan_step;
    } else {
        c.target_yaw() = cam.base_yaw() + pan_yaw;
        c.target_focus_x() = cam.focus_x() - pan_focus_x;
        c.focus_x_step() = -pan_step;
    }
}

void set_up_closing(const routine& r, const shootout_state& s, const match_camera& cam, const shootout_camera_move& c) {
    c.phase() |= shootout_camera_move::swing;
    c.focus_z() = cam.focus_z().get();
    c.target_focus_z() = closing_focus_z;
    c.distance() = cam.distance().get();
    c.target_distance() = closing_distance;
    c.yaw() = cam.base_yaw().get();
    if (kicker_x(s) < 0.0f) {
        c.target_yaw() = closing_yaw_left;
        c.yaw_step() = 1.0f;
    } else {
        c.target_yaw() = yaw_minus_z;
        c.yaw_step() = -1.0f;
    }
    c.pitch() = cam.pitch().get();
    c.target_pitch() = closing_pitch;
    s.flags() |= shootout_state::closing_camera;
    // Half the waiting players leave the picture for the closing swing.
    for (uint32_t side = 0; side < 2; side++) {
        const shootout_side e = s.side(side);
        for (uint32_t k = 1; k < shootout_side::order_length; k += 2) {
            const uint8_t f = order_entry(r, e, k);
            // Empty places in the order are passed over, and the figure in play on each side keeps
            // its model even if it stands at an odd place.
            if (f != shootout_side::no_figure && f != figure_in_play(s, side)) {
                r.call(scene3d::fn::release_model_instance, side_figure(r, e, f).model().get());
            }
        }
    }
}

// Mode 0 cuts to the kick view, 1 adds the introduction to it, 2 starts the pan and 3 the closing
// swing; other values change nothing. Moves are only prepared here and then carried out by
// move_shootout_camera, one step per call.
void set_shootout_camera_mode(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_shootout_camera_mode);
    const auto [s, mode] = r.args<shootout_state, uint32_t>();
    const match_camera cam = camera(r);
    const shootout_camera_move c = s.camera();
    switch (mode) {
    case 0:
        set_up_kick_view(s, cam);
        break;
    case 1:
        set_up_kick_view(s, cam);
        set_up_introduction(s, cam, c);
        break;
    case 2:
        set_up_pan(s, cam, c);
        break;
    case 3:
        set_up_closing(r, s, cam, c);
        break;
    default:
        break;
    }
}

void show_score_images(const routine& r) {
    for (uint32_t i = 0; i < 2; i++) {
        r.at(::us::ram::element_pool, i).draw_state() = draw_state_element;
        r.call(fn::store_byte_in_index_table, i, 1u);
    }
}

// Progress is measured by d, the degrees still to turn. Distance and pitch are worked out from it
// and not summed up step by step, so they keep pace with the yaw even as its step changes.
void move_introduction(const routine& r, const shootout_state& s, const match_camera& cam, const shootout_camera_move& c) {
    const float d = std::fabs(c.yaw() - c.target_yaw());
    const float step = c.yaw_step();
    if ((c.phase() & shootout_camera_move::intro_part_1) != 0) {
        // Once no more than one step is left the yaw is set to the target. A further step could
        // pass it, after which d would grow and the part would not end.
        if (d <= std::fabs(step)) {
            c.yaw() = c.target_yaw().get();
            c.target_yaw() -= intro_yaw_turn;
            c.distance() = c.target_distance().get();
            c.target_distance() = kick_distance;
            c.phase() = shootout_camera_move::intro_part_2;
        } else {
            c.yaw() += step;
            // The 20 and the 0.05 stand for the span from intro_yaw_start to intro_yaw_turn and
            // must follow those constants. With 10 degrees left the distance is 800 - 60 * 0.5 =
            // 770.
            c.distance() = intro_distance + (c.target_distance() - intro_distance) * (20.0f - d) * 0.05f;
        }
    } else if (d <= std::fabs(step)) {
        show_score_images(r);
        c.yaw() = c.target_yaw().get();
        c.distance() = c.target_distance().get();
        c.pitch() = c.target_pitch().get();
        c.phase() &= static_cast<uint16_t>(~shootout_camera_move::intro_part_2);
        s.flags() = static_cast<uint16_t>((s.flags() & 0xF9FF) | shootout_state::sprite_slide);
    } else {
        c.yaw() += step;
        const float w = (10.0f - d) * 0.1f;
        float slower = step * intro_slow_down;
        // The step is negative, so greater means nearer to zero: the turn slows by 5 percent a
        // frame but keeps at least 0.2 degrees.
        if (slower > intro_slowest) {
            slower = intro_slowest;
        }
        c.yaw_step() = slower;
        c.distance() = intro_distance_mid + (c.target_distance() - intro_distance_mid) * w;
        c.pitch() = intro_pitch + (c.target_pitch() - intro_pitch) * w;
    }
    cam.base_yaw() = c.yaw().get();
    cam.distance() = c.distance().get();
    cam.pitch() = c.pitch().get();
}

// The sideways focus drives the pan, and pitch, yaw and depth follow its share of the 22 units.
// Halfway, with 11 units left, a yaw target of 254 gives 262 and the pitch is 3.75.
void move_pan(const match_camera& cam, const shootout_camera_move& c) {
    if ((c.phase() & shootout_camera_move::pan) != 0) {
        const float d = std::fabs(c.target_focus_x() - c.focus_x());
        if (d <= std::fabs(c.focus_x_step())) {
            c.phase() &= static_cast<uint16_t>(~shootout_camera_move::pan);
        } else {
            const float w = (pan_focus_x - d) * pan_per_unit;
            c.focus_x() += c.focus_x_step().get();
            c.pitch() = kick_pitch + (c.target_pitch() - kick_pitch) * w;
            c.yaw() = yaw_plus_z + (c.target_yaw() - yaw_plus_z) * w;
            c.focus_z() = focus_z_plus + (c.target_focus_z() - focus_z_plus) * w;
            c.focus_x_step() *= pan_speed_up;
        }
    }
    // Copied even after the pan bit is cleared, so the final view is held while this routine goes
    // on being called.
    cam.pitch() = c.pitch().get();
    cam.base_yaw() = c.yaw().get();
    cam.focus_x() = c.focus_x().get();
    cam.focus_z() = c.focus_z().get();
}

// Works directly on the camera record, which move_swing left at focus 450 and distance 400. The
// focus first falls below zero on the 113th call, at -2, with the distance near 264.
void move_dolly(const routine& r, const shootout_state& s, const match_camera& cam) {
    cam.focus_z() -= dolly_focus_step;
    cam.distance() -= dolly_distance_step;
    if (cam.focus_z() < 0.0f) {
        free_marker(r, s.kicker());
        free_marker(r, s.keeper());
        s.flags() |= shootout_state::leaving;
        const uint32_t t = r.call(fn::get_queued_cue_total);
        s.timer() = static_cast<int16_t>(t + leave_frames);
        r.call(engine::fn::start_fade_level_up, t + 1, leave_fade_speed);
    }
    if (cam.focus_z() > reactions_from && cam.focus_z() < reactions_to) {
        r.call(fn::pose_players_after_decision, s.addr());
    }
}

void move_swing(const routine& r, const match_camera& cam, const shootout_camera_move& c) {
    const float d = std::fabs(c.yaw() - c.target_yaw());
    const float step = c.yaw_step();
    if (d <= std::fabs(step)) {
        c.phase() = static_cast<uint16_t>((c.phase() & ~(shootout_camera_move::swing | shootout_camera_move::dolly)) |
                                          shootout_camera_move::dolly);
        // The snap gives move_dolly exact starting values, on which its window for the reactions
        // depends.
        c.focus_z() = c.target_focus_z().get();
        c.distance() = c.target_distance().get();
        c.yaw() = c.target_yaw().get();
        c.pitch() = c.target_pitch().get();
        r.call(scene3d::fn::set_base_lod_level, closing_lod_level);
    } else {
        const float w = (swing_span - d) * swing_per_degree;
        c.yaw() += step;
        float next = step;
        // Faster while far from the target, then slower, but never below a degree a frame.
        if (w < swing_turning_point) {
            // The step keeps its sign, so one clamp serves both directions. From 1 degree it grows
            // by 2.5 percent a frame and reaches the limit of 2.5 after 38 frames.
            next = std::clamp(step * swing_speed_up, -swing_fastest, swing_fastest);
        } else {
            next = step * swing_slow_down;
            if (next > -swing_slowest && next < 0.0f) {
                next = -swing_slowest;
            } else if (next > 0.0f && next < swing_slowest) {
                next = swing_slowest;
            }
        }
        c.yaw_step() = next;
        c.focus_z() = focus_z_plus + (c.target_focus_z() - focus_z_plus) * w;
        const float w4 = 4.0f * w;
        // The distance runs four times as fast as the rest and is complete a quarter of the way
        // through. At w = 0.125 it is 360 + 40 * 0.5 = 380.
        c.distance() = w4 > 1.0f ? c.target_distance().get() : kick_distance + (c.target_distance() - kick_distance) * w4;
        c.pitch() = kick_pitch + (c.target_pitch() - kick_pitch) * w;
    }
    cam.focus_z() = c.focus_z().get();
    cam.distance() = c.distance().get();
    cam.base_yaw() = c.yaw().get();
    cam.pitch() = c.pitch().get();
}

void move_shootout_camera(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::move_shootout_camera);
    const shootout_state s = state_arg(r);
    const match_camera cam = camera(r);
    const shootout_camera_move c = s.camera();
    // The flags are read once, so a flag changed by a move counts from the next call. With several
    // set the order below decides, and with none the camera record is left alone.
    const uint16_t flags = s.flags();
    if ((flags & shootout_state::introduction) != 0) {
        move_introduction(r, s, cam, c);
    } else if ((flags & shootout_state::next_kick) != 0) {
        move_pan(cam, c);
    } else if ((flags & shootout_state::closing_camera) != 0) {
        if ((c.phase() & shootout_camera_move::dolly) != 0) {
            move_dolly(r, s, cam);
        } else {
            move_swing(r, cam, c);
        }
    }
}

} // namespace

routine_table shootout_camera_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(set_shootout_camera_mode),
        US_ROUTINE(move_shootout_camera),
    };
    return {match_actions_section, table};
}

} // namespace us::match

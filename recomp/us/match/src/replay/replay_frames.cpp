// The action replay's recorder and playback: the last 68 frames of play, and a short tail after
// play stops, packed into a ring of 688-byte frame records; playback restores them one per frame
// into the live records so that the normal drawing shows them, and ends in open play or in play
// phase 16.
#include "us_match/routines.hpp"

#include "../ball/ball_access.hpp"
#include "replay_access.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/game_state.hpp"
#include "us_common/match.hpp"
#include "us_common/match_camera.hpp"
#include "us_common/numbers.hpp"
#include "us_common/scene_object.hpp"
#include "us_common/teams.hpp"

namespace us::match {
namespace {

using replay::recording_frame;
using replay::replay_control;
using replay::playback_hud_built;
using replay::restore_team_bits;
using replay::team_bits;

// A one-shot flag: skip_next_replay_record sets it, and record_replay_frame_each_frame clears it
// on the frame it leaves out.
constexpr global<uint16_t> skip_next_record{0x801ED998};
// Counted down before it is tested, so the sound comes on the step that brings it from 1 to 0. A
// step that starts at 0 wraps to 65535 and asks for nothing.
constexpr global<uint16_t> playback_sound_countdown{0x80271ECE};
constexpr global<uint16_t> drill_spin_frame{0x801A6CD6};
// The match mode byte read as the word it begins.
constexpr global<uint32_t> mode_word{kernel::ram::match_mode.addr};
// Compared under the mask 0xFF00FF00, so only the first and third bytes of the word count: they
// must be 9 and 2, whatever the second and fourth hold.
constexpr uint32_t drill_2_pattern = 0x09000200;

// Flags A and B of the match state.
constexpr uint32_t no_recording = 0x4;
constexpr uint32_t playback_running = 0x100;
// While this is set, record_replay_frame leaves record_markers out.
constexpr uint32_t markers_frozen = 0x4000;
// Used as an AND mask: it clears 0x100 (playback_running), 0x4000 (markers_frozen) and 0x100000,
// and keeps the other bits.
constexpr uint32_t playback_ends_mask = 0xFFEFBEFF;
constexpr uint32_t after_phase_16 = 0x2000;
constexpr uint32_t b_to_phase_16 = 0x20;
constexpr uint32_t b_restart_look_at = 0x200;

constexpr uint16_t playback_sound = 536;
constexpr uint8_t phase_16 = 16;
// 256 / 360, so that an angle fits one byte: 90 degrees becomes 64, and 360 becomes 256, which the
// byte cast stores as 0.
constexpr float degrees_to_turn_256ths = 0.7111111f;

replay_control control(const routine& r) { return replay_control::at(r.rdram(), r.who()); }

// Picks the record that both recording and playback work on. A nonzero spare selects the single
// record outside the ring and ignores the index, which is why callers pass 0 with it. Otherwise
// the index must be below ring_frames: index 2 lies 2 * 688 = 1376 bytes into the ring.
recording_frame frame_record(const routine& r, uint32_t index, uint32_t spare) {
    const replay_control c = control(r);
    if (spare != 0) {
        return r.view<recording_frame>(c.spare());
    }
    if (index >= replay_control::ring_frames) {
        r.fatal("record index %u passes the ring's %u frames\n", index, replay_control::ring_frames);
    }
    return r.view<recording_frame>(c.ring() + recording_frame::size * index);
}

// The figures of a frame: 0-10 of side 0, then 14-24 of side 1.
uint32_t recorded_figure(uint32_t entry) {
    // Entries run without a gap while the live figures have one between the sides. Entry 13 gives
    // side 1 and remainder 2, so figure 14 + 2 = 16. Recording and playback both go through this
    // mapping, so a change here keeps them in step, but a mapping made in only one of them would
    // swap players.
    const uint32_t side = entry / pitch_slots;
    return ::us::ram::match_figures.address_of(side * figures_per_side + entry % pitch_slots);
}

team_record team(const routine& r, uint32_t side) { return r.at(::us::ram::team_records, side); }


// Fills three bytes for each control record that has a ground marker: the angle, the side and the
// figure. A control record without a marker is passed over and its three bytes in the frame record
// are not written.
void record_markers(const routine& r, const recording_frame& f, const match_ball& ball) {
    for (uint32_t k = 0; k < recording_frame::markers; k++) {
        const control_record c = r.at(::us::ram::control_records, k);
        if (c.ground_marker() == 0) {
            continue;
        }
        const auto marker = r.view<scene_object>(c.ground_marker());
        const auto figure = r.view<match_figure>(c.figure());
        const auto figure_team = r.view<team_record>(figure.team());
        f.marker_angle(k) = static_cast<uint8_t>(trunc_w(marker.word_64_float() * degrees_to_turn_256ths));
        // Bit 7 carries a flag beside the number: here it says that the marked figure has the
        // ball, so side 1 in possession is stored as 0x81. The next byte does the same with the
        // squad slot and bit 0x40 of flags_c0, so the slot must stay below 128.
        f.marker_side(k) =
            static_cast<uint8_t>(figure_team.side_index() | (figure.addr() == ball.possessor() ? 0x80 : 0));
        f.marker_figure(k) = static_cast<uint8_t>(figure.squad_slot() | ((figure.flags_c0() & 0x40) != 0 ? 0x80 : 0));
    }
}

// Packs the live camera, teams, ball, markers, figures, officials and goal nets into one record.
// With spare set it only writes the spare record; otherwise it also moves the ring's indices on.
// The scales used here must match the divisors in apply_replay_frame.
void record_replay_frame(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::record_replay_frame);
    const auto [index, spare] = r.args<uint16_t, uint16_t>();
    const recording_frame f = frame_record(r, index, spare);
    const match_camera cam = match_camera::at(rdram, r.who());
    // Angles are kept in steps of 1/128 degree: a pitch of 12.5 is stored as 1600. Yaw needs the
    // unsigned type, as 360 degrees gives 46080, which is past the signed 16-bit range.
    f.camera_pitch() = static_cast<uint16_t>(trunc_u32(cam.pitch() * 128.0f));
    f.camera_yaw() = static_cast<uint16_t>(trunc_u32(cam.yaw() * 128.0f));
    // Whole units share one halfword, distance in the upper ten bits and look height in the lower
    // six. Distance 250 and height 5 give 250 * 64 + 5 = 16005. Only distances up to 1023 and
    // heights from 0 to 63 come back unchanged, and fractions are dropped.
    f.camera_distance_height() =
        static_cast<uint16_t>(static_cast<uint32_t>(trunc_w(cam.distance().get())) << 6 |
                              (static_cast<uint32_t>(trunc_w(cam.look_height().get())) & 0x3F));
    // Steps of 1/32 in a signed halfword, which covers a little under 1024 units either way.
    f.focus_x() = static_cast<int16_t>(trunc_w(cam.focus_x() * 32.0f));
    f.focus_z() = static_cast<int16_t>(trunc_w(cam.focus_z() * 32.0f));
    for (uint32_t side = 0; side < sides; side++) {
        f.team_bytes(side) = team_bits(team(r, side));
    }
    const auto point = r.view<scene_object>(scene3d::ram::ball_object(rdram));
    // The position is taken from the ball's scene object, not from the match_ball record, in steps
    // of 1/16. run_replay_playback_step reads the same object to bring the ball record up to date.
    f.ball_point(0) = static_cast<int16_t>(trunc_w(point.x() * 16.0f));
    f.ball_point(1) = static_cast<int16_t>(trunc_w(point.y() * 16.0f));
    f.ball_point(2) = static_cast<int16_t>(trunc_w(point.z() * 16.0f));
    const auto ball = r.view<match_ball>(::us::ram::ball_addr);
    if ((mode_word(rdram) & 0xFF00FF00u) == drill_2_pattern) {
        f.spin_frame() = drill_spin_frame(rdram);
    } else {
        // The frame number is reduced to 0-9 and bit 15 tells whether the sprite is mirrored:
        // frame 23, mirrored, is stored as 0x8003.
        f.spin_frame() = static_cast<uint16_t>(ball.spin_frame() % 10u | (ball.sprite_mirrored() != 0 ? 0x8000u : 0u));
    }
    f.spin_q() = static_cast<int8_t>(trunc_w(16.0f * ball.spin_q()));
    f.spin_p() = static_cast<int8_t>(trunc_w(16.0f * ball.spin_p()));
    f.possession_value() = ball_flight::ball_ram::seen_possession(rdram);
    for (uint32_t side = 0; side < sides; side++) {
        f.team_line(side) = static_cast<int16_t>(-team(r, side).last_line());
    }
    f.mark_time() = ram::mark_time(rdram);
    r.call(fn::record_pooled_effects, f.addr());
    if ((ram::match_state_flags(rdram) & markers_frozen) == 0) {
        record_markers(r, f, ball);
    }
    for (uint32_t e = 0; e < recording_frame::figure_entries; e++) {
        r.call(scene3d::fn::write_figure_snapshot, f.figure_entry(e), recorded_figure(e));
    }
    r.call(fn::pack_official_vertices_b, f.addr());
    r.call(fn::save_goal_net_state, f.scene_extras());
    // A spare record ends here. Since the ring's indices do not move, the live state can be saved
    // at any time without disturbing the recorded play.
    if (spare != 0) {
        return;
    }
    const replay_control c = control(r);
    // The index just written is taken from next_index, not from the argument, so a ring write is
    // only booked correctly when the caller passed next_index, as record_at_next does.
    c.newest_index() = c.next_index().get();
    ++c.next_index();
    // Once the ring is full, each write replaces the oldest record, so the oldest index moves on
    // too. The test comes before the flag is set below: the 68th write fills slot 67 and sets the
    // flag with the oldest still 0, and the 69th overwrites slot 0 and moves the oldest to 1.
    if ((c.flags() & replay_control::ring_full) != 0) {
        ++c.oldest_index();
        if (c.oldest_index() >= replay_control::ring_frames) {
            c.oldest_index() = 0;
        }
    } else {
        ++c.frames_recorded();
    }
    if (c.next_index() >= replay_control::ring_frames) {
        c.next_index() = 0;
        c.flags() |= replay_control::ring_full;
    }
}

void record_at_next(const routine& r) {
    r.call(fn::record_replay_frame, uint32_t{control(r).next_index()}, 0u);
}

// Records at once, without looking at no_recording, the skip flag or the play phase, which the
// per-frame routine checks.
void record_replay_frame_now(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::record_replay_frame_now);
    record_at_next(r);
}

// How many frames are still recorded once play has left phases 0 and 1, chosen by the phase it
// went to.
uint16_t tail_frames(uint8_t phase) {
    switch (phase) {
    case 5:
    case 6:
    case 9:
        return 30;
    case 10:
        return 5;
    default:
        return 10;
    }
}

// Decides for each frame whether it is recorded: phases 0 and 1 are recorded throughout, other
// phases for a counted tail, or without an end while keep_recording is set.
void record_replay_frame_each_frame(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::record_replay_frame_each_frame);
    // This comes before the skip flag is looked at, so a pending skip stays pending while
    // recording is off.
    if ((ram::match_state_flags(rdram) & no_recording) != 0) {
        return;
    }
    if (skip_next_record(rdram) != 0) {
        skip_next_record(rdram) = 0;
        return;
    }
    const replay_control c = control(r);
    const uint8_t phase = kernel::ram::match_scene_mode(rdram);
    if (phase == 0 || phase == 1) {
        record_at_next(r);
        // Clearing tail_set here lets the next stoppage load a fresh tail. An open-ended recording
        // also ends here.
        c.flags() &= static_cast<uint16_t>(~(replay_control::tail_set | replay_control::keep_recording));
        return;
    }
    // The count is loaded once per stoppage. Without the flag it would be reloaded every frame and
    // never run out. A later change from one stopped phase to another does not alter the count.
    if ((c.flags() & replay_control::tail_set) == 0) {
        c.flags() |= replay_control::tail_set;
        c.tail_count() = tail_frames(phase);
    }
    if (c.tail_count() != 0) {
        record_at_next(r);
        --c.tail_count();
    }
    if ((c.flags() & replay_control::keep_recording) != 0) {
        record_at_next(r);
    }
}

void skip_next_replay_record(uint8_t* rdram, recomp_context*) { skip_next_record(rdram) = 1; }

// Empties the recorder by its indices and flags alone; the records themselves are not cleared. The
// read index and the camera offsets are left as they are.
void reset_replay_control(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::reset_replay_control);
    const replay_control c = control(r);
    c.ring() = replay_control::ring_addr;
    c.spare() = replay_control::spare_addr;
    c.frames_recorded() = 0;
    c.next_index() = 0;
    c.oldest_index() = 0;
    c.newest_index() = 0;
    c.flags() = 0;
    c.tail_count() = 0;
}

void reset_replay_control_keep_recording(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::reset_replay_control_keep_recording);
    r.call(fn::reset_replay_control);
    // Set after the reset, which clears all the flags.
    control(r).flags() |= replay_control::keep_recording;
}


// Unpacks one record over the live camera, teams, figures, officials and goal nets. Whoever wants
// the live state back must have saved it in the spare record first, and gets it by calling this
// with spare set.
void apply_replay_frame(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::apply_replay_frame);
    const auto [index, spare] = r.args<uint16_t, uint16_t>();
    const recording_frame f = frame_record(r, index, spare);
    const replay_control c = control(r);
    const match_camera cam = match_camera::at(rdram, r.who());
    const float pitch = static_cast<float>(f.camera_pitch().get()) / 128.0f;
    // The value before the offset is kept so that the viewer can limit the offset against it. Mind
    // the names: restored_distance and distance_offset belong to the pitch, restored_height and
    // height_offset to the camera distance.
    c.restored_distance() = pitch;
    cam.pitch() = c.distance_offset() + pitch;
    cam.yaw() = c.angle_offset() + static_cast<float>(f.camera_yaw().get()) / 128.0f;
    const uint16_t packed = f.camera_distance_height();
    cam.look_height() = static_cast<float>(packed & 0x3F);
    const float distance = static_cast<float>(packed >> 6);
    c.restored_height() = distance;
    cam.distance() = c.height_offset() + distance;
    for (uint32_t side = 0; side < sides; side++) {
        restore_team_bits(team(r, side), f.team_bytes(side));
    }
    // The sum can pass a full turn: 350 recorded plus an offset of 30 gives 380, brought back to
    // 20. Exactly 360 is left alone.
    if (cam.yaw() > 360.0f) {
        cam.yaw() = cam.yaw() - 360.0f;
    }
    // The limits apply to the sums with the offsets, and orbit_replay_camera and the viewer's
    // offset limits use the same ranges: 3 to 40 for pitch, 150 to 600 for distance.
    if (cam.pitch() > 40.0f) {
        cam.pitch() = 40.0f;
    } else if (cam.pitch() < 3.0f) {
        cam.pitch() = 3.0f;
    }
    if (cam.distance() > 600.0f) {
        cam.distance() = 600.0f;
    } else if (cam.distance() < 150.0f) {
        cam.distance() = 150.0f;
    }
    for (uint32_t e = 0; e < recording_frame::figure_entries; e++) {
        r.call(scene3d::fn::apply_figure_snapshot, f.figure_entry(e), recorded_figure(e));
    }
    r.call(fn::pack_official_vertices_a, f.addr());
    r.call(fn::replay_recording_frame, f.addr());
    r.call(fn::restore_goal_net_state, f.scene_extras());
    // In this view, ring records look at the restart's line marker and the concerned figure
    // instead of the recorded focus. The spare record always uses its own focus, since it brings
    // back the live camera.
    if ((ram::match_state_flags_b(rdram) & b_restart_look_at) != 0 && spare == 0) {
        cam.focus_z() = static_cast<float>(static_cast<int32_t>(r.call(fn::get_line_marker_z)));
        cam.focus_x() = r.view<match_figure>(ram::concerned_figure(rdram)).body_size().get();
    } else {
        cam.focus_x() = static_cast<float>(f.focus_x().get()) / 32.0f;
        cam.focus_z() = static_cast<float>(f.focus_z().get()) / 32.0f;
    }
}

void apply_replay_frame_at_read_index(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::apply_replay_frame_at_read_index);
    r.call(fn::apply_replay_frame, uint32_t{control(r).read_index()}, 0u);
}

void apply_replay_frame_for_view(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::apply_replay_frame_for_view);
    const match_camera cam = match_camera::at(rdram, r.who());
    const auto ball = r.view<match_ball>(::us::ram::ball_addr);
    cam.follow_z() = ball.pos_z().get();
    if (ball.pos_z() != 0.0f) {
        // Set before the record is applied, because applying it adds the offset to the yaw. A ball
        // at z = 200 turns the camera by -10 degrees; at exactly 0 the former offset stays.
        control(r).angle_offset() = ball.pos_z() * -0.05f;
    }
    r.call(fn::apply_replay_frame, uint32_t{control(r).read_index()}, 0u);
    // Applying the record has just set the recorded focus and look height, so the ball's position
    // and the fixed height must be written after it.
    cam.focus_x() = ball.pos_x().get();
    cam.follow_x() = ball.pos_x().get();
    cam.focus_z() = ball.pos_z().get();
    cam.follow_z() = ball.pos_z().get();
    cam.look_height() = 5.0f;
    r.call(fn::apply_camera_settings);
}

void advance_replay_playback(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::advance_replay_playback);
    ram::start_lock(rdram) = 1;
    const bool to_phase_16 = (ram::match_state_flags_b(rdram) & b_to_phase_16) != 0;
    // The HUD is built on the first step only; prepare_restart_view_after_scene clears the mark
    // for the next playback. On the way to phase 16 nothing is built, but the mark is set all the
    // same.
    if (playback_hud_built(rdram) == 0) {
        if (!to_phase_16) {
            r.call(fn::rebuild_match_hud);
            r.call(fn::recreate_pending_scene_object);
        }
        playback_hud_built(rdram) = 1;
    }
    r.call(fn::apply_replay_frame_for_view);
    const replay_control c = control(r);
    // Moved on only after the current record was applied, so that playback shows the record it
    // starts from.
    c.read_index() = c.read_index_forward();
    if (!to_phase_16) {
        r.call(fn::show_hud_backdrop);
        r.call(fn::draw_match_hud_panels);
    }
}

// Clears the stoppage and foul state the ball still carries, empties the recorder and sets the
// next phase. The caller must be done with the read and newest indices, as the reset here zeroes
// the newest one.
void end_playback(const routine& r) {
    uint8_t* rdram = r.rdram();
    const auto ball = r.view<match_ball>(::us::ram::ball_addr);
    ball.stoppage_pending() = 0;
    ball.stoppage_flags() = 0;
    ball.foul_flags() = 0;
    ram::stoppage_counter(rdram) = 0;
    ram::offside_rule_off(rdram) = 0;
    ball.flags_a() &= ~0x200u;
    r.call(fn::reset_replay_control);
    ball.possessor() = 0u;
    // The end takes down whatever HUD screen still runs. A penalty's run-up can be played back
    // while the screen after the replay viewer still holds (its taker starts the kick once his
    // patience runs out, whatever that screen's step), and then the screen's last steps, which
    // mark the score display ready, never run: the period's end would wait for that mark for
    // good. A screen taken down here has ended, so the display is marked ready with it.
    if (ram::hud_mode(rdram) != 0) {
        ram::hud_mode(rdram) = 0;
        ram::score_display_idle(rdram) = 1;
    }
    r.call(fn::start_penalty_kick);
    r.call(fn::save_ball_position);
    store<uint32_t>(rdram, ::us::ram::restart_state_addr, 0);
    ball.flags_b() &= ~0x80u;
    r.call(scene3d::fn::refresh_instance_params);
    // The scene mode and the restart phase are written together in both branches, 0 for open play
    // or 16, so that they agree.
    if ((ram::match_state_flags_b(rdram) & b_to_phase_16) == 0) {
        kernel::ram::match_scene_mode(rdram) = 0;
        ::us::ram::restart_phase(rdram) = 0;
    } else {
        kernel::ram::match_scene_mode(rdram) = phase_16;
        ::us::ram::restart_phase(rdram) = phase_16;
        for (uint32_t side = 0; side < sides; side++) {
            team(r, side).flags_ea4() |= 0x4u;
        }
        r.call(kernel::fn::load_overlays_9_with_11_or_12);
        ram::losing_side_figure(rdram) = 0u;
        ram::scene_focus_figure(rdram) = 0u;
        r.call(fn::start_event_200_blend);
        r.call(fn::request_mode_dependent_sound, 343u, 333u);
        ball.flags_a() |= 0x80u;
        ram::match_state_flags(rdram) |= after_phase_16;
        r.call(scene3d::fn::set_base_lod_level, 0u);
    }
    ram::pause_controller(rdram) = 0;
    ram::match_state_flags(rdram) &= playback_ends_mask;
    kernel::ram::global_flags(rdram) &= static_cast<uint8_t>(~0x4u);
}

// Runs one step of playback and returns 1 while more steps are to come, 0 on the step that ended
// it.
void run_replay_playback_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_replay_playback_step);
    r.call(fn::advance_replay_playback);
    if (--playback_sound_countdown(rdram), playback_sound_countdown(rdram) == 0) {
        r.call(fn::request_sound_with_pan, uint32_t{playback_sound},
               r.view<match_ball>(::us::ram::ball_addr).screen_x().get());
    }
    const auto point = r.view<scene_object>(scene3d::ram::ball_object(rdram));
    const auto ball = r.view<match_ball>(::us::ram::ball_addr);
    // The ball record follows the played-back scene object, because the next step aims the camera
    // from the ball record's position.
    ball.pos_x() = point.x().get();
    ball.pos_y() = point.y().get();
    ball.pos_z() = point.z().get();
    const replay_control c = control(r);
    // The read index has already been moved on, so playback ends on the step that reaches the
    // newest record, before that record is applied.
    if (c.read_index() != c.newest_index()) {
        r.ret(1);
        return;
    }
    end_playback(r);
    r.ret(0);
}

} // namespace

routine_table replay_frame_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(record_replay_frame),         US_ROUTINE(apply_replay_frame),
        US_ROUTINE(record_replay_frame_each_frame), US_ROUTINE(record_replay_frame_now),
        US_ROUTINE(apply_replay_frame_at_read_index), US_ROUTINE(skip_next_replay_record),
        US_ROUTINE(reset_replay_control),        US_ROUTINE(reset_replay_control_keep_recording),
        US_ROUTINE(run_replay_playback_step),    US_ROUTINE(advance_replay_playback),
        US_ROUTINE(apply_replay_frame_for_view),
    };
    return {match_frame_loop_section, table};
}

} // namespace us::match

// The action replay: the recorder against a model of its ring, the frame record's camera and team
// fields, the playback's two ends, and the match logic's part of a played frame. The figure,
// official and effect packing, the camera, HUD and scene services are recorders.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "../../match_test.hpp"
#include "support/call_log.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/match_camera.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;
using strings = std::vector<std::string>;

// Base of the replay control fields. The tests use 0x68 for the record count, 0x6A for the next
// index to write, 0x6C for the playback position, 0x6E and 0x70 for the oldest and newest index,
// and bit 0 of 0x74 for a ring that has filled up.
constexpr uint32_t control = 0x80130764;
// The ring holds 68 records of 688 bytes, indices 0 to 67.
constexpr uint32_t ring = ram::match_recording_first_frame;
// One extra record sits directly before the ring. Recording and applying use it when their second
// argument is 1.
constexpr uint32_t spare = ring - 688;
// Stands for the position that the pointer at 0x802B9EB0 leads to: the recorder takes the ball
// from it, and a playback step copies it to the ball.
constexpr uint32_t point = 0x80721000;
constexpr uint32_t flags_a = ram::match_state_flags.addr;
constexpr uint32_t flags_b = ram::match_state_flags_b.addr;

class Replay : public us_test::MatchTest {
protected:
    Replay() {
        put_u32(ram::game_state_pointer.addr, us::game_state_addr);
        put_u32(0x802B9EB0, point);
        // The number after each name says how many arguments go into the log line. With 0 the line
        // is the bare name; with 1 or 2 the values follow as signed decimals, as in
        // "sound(343,333)".
        log.add_all({{fn::write_figure_snapshot, "pack", 0},
                     {fn::apply_figure_snapshot, "unpack", 0},
                     {fn::pack_official_vertices_b, "record_officials", 1},
                     {fn::pack_official_vertices_a, "restore_officials", 1},
                     {fn::save_goal_net_state, "record_scene_extras", 1},
                     {fn::restore_goal_net_state, "restore_scene_extras", 1},
                     {fn::record_pooled_effects, "record_match_extras", 1},
                     {fn::apply_camera_settings, "apply_camera_settings", 0},
                     {fn::rebuild_match_hud, "rebuild_match_hud", 0},
                     {fn::recreate_pending_scene_object, "recreate_radar", 0},
                     {fn::show_hud_backdrop, "show_hud_backdrop", 0},
                     {fn::draw_match_hud_panels, "draw_match_hud_panels", 0},
                     {fn::start_penalty_kick, "start_penalty_kick", 0},
                     {fn::save_ball_position, "save_ball_position", 0},
                     {fn::refresh_instance_params, "refresh_instance_params", 0},
                     {fn::load_overlays_9_with_11_or_12, "load_overlays_9", 0},
                     {fn::start_event_200_blend, "start_event_200_blend", 0},
                     {fn::request_mode_dependent_sound, "sound", 2},
                     {fn::request_sound_with_pan, "panned_sound", 1},
                     {fn::set_base_lod_level, "lod", 1}});
        // Starts the ring at index 0 with no records, the state the model in the first test
        // assumes.
        run(fn::reset_replay_control);
    }
    uint16_t field(uint32_t offset) const { return u16(control + offset); }
    // The records written since the last take: the frame addresses the extras were handed.
    std::vector<uint32_t> recorded() {
        // Taking the log empties it, so calls of other routines logged since the last take are
        // gone too.
        std::vector<uint32_t> out;
        for (const std::string& line : log.take()) {
            if (line.rfind("record_match_extras(", 0) == 0) {
                // The prefix "record_match_extras(" is 20 characters long. Addresses from
                // 0x80000000 up are logged as negative numbers, and the cast to unsigned turns
                // them back into addresses.
                out.push_back(static_cast<uint32_t>(std::stol(line.substr(20))));
            }
        }
        return out;
    }
    // Drops the figure packing lines, so that the expected sequences need not repeat them for the
    // figures; the order of the other calls is kept. This empties the log as well.
    strings calls_without_packing() {
        strings out;
        for (std::string& line : log.take()) {
            if (line != "pack" && line != "unpack") out.push_back(std::move(line));
        }
        return out;
    }
    us::match_camera camera() const { return us::match_camera::at(rdram, "test"); }

    support::CallLog log;
};

TEST_F(Replay, TheRecorderFollowsARingModelThroughPlayStopsAndTails) {
    // The 68th record wraps next to 0 and marks the ring full while oldest is still 0. Only the
    // 69th, which overwrites record 0, moves oldest to 1; count then stays at 68.
    struct model {
        uint32_t next = 0, count = 0, oldest = 0, newest = 0;
        bool full = false;
        void record() {
            newest = next;
            next++;
            if (full) {
                oldest = oldest + 1 == 68 ? 0 : oldest + 1;
            } else {
                count++;
            }
            if (next == 68) {
                next = 0;
                full = true;
            }
        }
    } m;
    // Play, a goal (tail 5), play, a free kick (tail 30), play, a throw-in (tail 10), play again;
    // a stop that follows a stop without play between keeps the first stop's tail.
    struct stretch {
        uint8_t phase;
        uint32_t frames, tail;
    };
    // The stretches write 40 + 5 + 60 + 30 + 0 + 20 + 10 + 90 = 255 records, so the ring wraps
    // three times and ends with next at 51. The first phase 3 stretch expects no records because
    // the 40 frames of phase 5 before it have used up their tail of 30.
    const stretch script[] = {{0, 40, 0}, {10, 12, 5}, {1, 60, 0}, {5, 40, 30}, {3, 8, 0},
                              {0, 20, 0}, {3, 14, 10}, {0, 90, 0}};
    uint32_t frame = 0;
    for (const stretch& s : script) {
        us::kernel::ram::match_scene_mode(rdram) = s.phase;
        for (uint32_t i = 0; i < s.frames; i++, frame++) {
            SCOPED_TRACE(testing::Message() << "frame " << frame);
            const bool records = s.phase <= 1 || i < s.tail;
            // Read before the model advances, since the frame is written at the old next index.
            const uint32_t at = m.next;
            run(fn::record_replay_frame_each_frame);
            const std::vector<uint32_t> written = recorded();
            if (records) {
                m.record();
                // Compares the whole list, so a second record in the same frame fails as well as a
                // wrong address.
                ASSERT_EQ(written, std::vector<uint32_t>{ring + 688 * at});
            } else {
                ASSERT_TRUE(written.empty());
            }
            ASSERT_EQ(field(0x6A), m.next);
            ASSERT_EQ(field(0x68), m.count);
            ASSERT_EQ(field(0x6E), m.oldest);
            ASSERT_EQ(field(0x70), m.newest);
            ASSERT_EQ((field(0x74) & 1) != 0, m.full);
        }
    }
    // Makes sure the script is long enough: without a wrap the oldest index would only ever have
    // been compared at 0.
    EXPECT_TRUE(m.full);
    // One frame skipped on request; none while flags A bit 0x4 is set; every stopped frame with
    // the keep-recording flag.
    run(fn::skip_next_replay_record);
    // The request is used up by one frame, so the run after it records again.
    run(fn::record_replay_frame_each_frame);
    EXPECT_TRUE(recorded().empty());
    run(fn::record_replay_frame_each_frame);
    EXPECT_EQ(recorded().size(), 1u);
    put_u32(flags_a, 0x4);
    run(fn::record_replay_frame_each_frame);
    EXPECT_TRUE(recorded().empty());
    put_u32(flags_a, 0);
    run(fn::reset_replay_control_keep_recording);
    us::kernel::ram::match_scene_mode(rdram) = 10;
    for (uint32_t i = 0; i < 8; i++) {
        run(fn::record_replay_frame_each_frame);
    }
    // Five tail frames, each with the keep-recording frame, then the keep-recording frames alone.
    EXPECT_EQ(recorded().size(), 5u * 2 + 3);
    // Index 68 is one past the last record and must stop the program instead of writing behind the
    // ring.
    EXPECT_FATAL(run(fn::record_replay_frame, 68u, 0u), 1, "record_replay_frame");
}

TEST_F(Replay, CameraAndTeamFieldsAreQuantisedAndRestoredWithinLimits) {
    const us::match_camera cam = camera();
    // The values have fractions the record can't hold, so truncating and rounding give different
    // results: 345.7 must be stored as 345 and 37.9 as 37.
    cam.pitch() = 12.3456f;
    cam.yaw() = 359.99f;
    cam.distance() = 345.7f;
    cam.look_height() = 37.9f;
    cam.focus_x() = -12.34f;
    cam.focus_z() = 200.1f;
    // Bits outside the recorded fields are set on purpose: of 0xE5 only the low five bits are
    // kept, of 0x06 only the low two.
    put_u8(support::MatchState::team(0) + 3, 0xE5);
    put_u8(support::MatchState::team(0) + 0xE02, 0x06);
    put_u8(support::MatchState::team(1) + 3, 0x0A);
    put_u8(support::MatchState::team(1) + 0xE02, 0x01);
    put_f32(point, 1.5f);
    put_f32(point + 4, -0.26f);
    put_f32(point + 8, 300.07f);
    // With 1 as the second argument the index does not choose the place: 3 here and 0 further down
    // both write the spare record.
    run(fn::record_replay_frame, 3u, 1u);
    // The reference encoder: truncating conversions, the distance and height packed 10 + 6.
    EXPECT_EQ(u16(spare + 0x268), static_cast<uint16_t>(static_cast<uint32_t>(12.3456f * 128.0f)));
    EXPECT_EQ(u16(spare + 0x26A), static_cast<uint16_t>(static_cast<uint32_t>(359.99f * 128.0f)));
    // Ten bits of distance above six bits of height: 345 * 64 + 37 = 22117.
    EXPECT_EQ(u16(spare + 0x26C), 345u << 6 | 37u);
    // The focus is signed, in 1/32 units: -12.34 * 32 = -394.88, truncated toward zero to -394.
    EXPECT_EQ(static_cast<int16_t>(u16(spare + 0x26E)), static_cast<int16_t>(-12.34f * 32.0f));
    EXPECT_EQ(static_cast<int16_t>(u16(spare + 0x270)), static_cast<int16_t>(200.1f * 32.0f));
    // The two team values share one byte, the second from bit 5 up: 0x05 | 0x40 = 0x45.
    EXPECT_EQ(u8(spare + 0x2A7), 0x05 | 0x2 << 5);
    EXPECT_EQ(u8(spare + 0x2A8), 0x0A | 0x1 << 5);
    // Ball coordinates are signed sixteenths: -0.26 * 16 = -4.16 becomes -4, and 300.07 * 16 =
    // 4801.12 becomes 4801.
    EXPECT_EQ(static_cast<int16_t>(u16(spare + 0x288)), -4);
    EXPECT_EQ(static_cast<int16_t>(u16(spare + 0x28A)), 4801);
    // A spare record moves no index.
    EXPECT_EQ(field(0x6A), 0);
    // At 2^31 and above the conversion is unsigned: 2^31 + 512 keeps its low bits.
    cam.pitch() = 16777220.0f;
    run(fn::record_replay_frame, 0u, 1u);
    EXPECT_EQ(u16(spare + 0x268), 0x0200);

    // Keeps the rest of the frame's playback from running, so only the camera and team fields are
    // restored, and notes the record address handed on.
    support::RoutineStub extras(fn::replay_recording_frame);
    struct limit_case {
        uint16_t pitch, yaw, packed;
        float want_pitch, want_yaw, want_distance, want_height;
    };
    // Pitch is held between 3 and 40 and distance between 150 and 600, while yaw wraps: 320 / 128
    // = 2.5 is raised to 3, 6000 / 128 = 46.875 is lowered to 40, and 365 degrees becomes 5. The
    // third case lies within the limits and comes back unchanged.
    for (const limit_case& c : {limit_case{320, 365 * 128, 100u << 6 | 7, 3.0f, 5.0f, 150.0f, 7.0f},
                                limit_case{6000, 90 * 128, 700u << 6 | 63, 40.0f, 90.0f, 600.0f, 63.0f},
                                limit_case{1600, 128, 400u << 6, 12.5f, 1.0f, 400.0f, 0.0f}}) {
        SCOPED_TRACE(c.pitch);
        put_u16(spare + 0x268, c.pitch);
        put_u16(spare + 0x26A, c.yaw);
        put_u16(spare + 0x26C, c.packed);
        // Cleared before each run, so that 0x05 and 0x02 can come only from the record.
        put_u8(support::MatchState::team(0) + 3, 0);
        put_u8(support::MatchState::team(0) + 0xE02, 0);
        run(fn::apply_replay_frame, 0u, 1u);
        EXPECT_EQ(cam.pitch(), c.want_pitch);
        EXPECT_EQ(cam.yaw(), c.want_yaw);
        EXPECT_EQ(cam.distance(), c.want_distance);
        EXPECT_EQ(cam.look_height(), c.want_height);
        EXPECT_EQ(u8(support::MatchState::team(0) + 3), 0x05);
        EXPECT_EQ(u8(support::MatchState::team(0) + 0xE02), 0x02);
        // The focus returns with the recording's loss: -394 / 32 = -12.3125, not -12.34.
        EXPECT_FLOAT_EQ(cam.focus_x(), static_cast<float>(static_cast<int16_t>(-12.34f * 32.0f)) / 32.0f);
    }
    EXPECT_EQ(extras.call_count(), 3u);
    EXPECT_EQ(extras.calls()[0].arg(0), spare);
}

TEST_F(Replay, PlaybackEndsAtTheNewestIndexInOpenPlayOrInPhase16) {
    support::RoutineStub extras(fn::replay_recording_frame);
    // Fills records 0 to 2, so the newest index is 2.
    for (uint32_t i = 0; i < 3; i++) {
        run(fn::record_replay_frame_now);
    }
    log.take();
    put_u16(control + 0x6C, 0);
    // Bit 0x1 has no part in the playback and must survive it; the other three bits must be gone
    // after the exit.
    put_u32(flags_a, 0x100 | 0x4000 | 0x100000 | 0x1);
    // Set after the recording, and the frame playback is stubbed, so a 7 at the ball can only have
    // come through the pointer.
    put_f32(point, 7.0f);
    // Returns 1 while the playback goes on and 0 on the step that ends it.
    EXPECT_EQ(run(fn::run_replay_playback_step), 1u);
    EXPECT_EQ(field(0x6C), 1);
    EXPECT_EQ(f32(us::ram::ball_addr), 7.0f);
    // The addresses belong to record 0 although the position already reads 1: a step plays the
    // current record and moves on. The officials get the start of the record, the scene extras its
    // part at 0x258.
    EXPECT_EQ(calls_without_packing(),
              (strings{"rebuild_match_hud", "recreate_radar", "restore_officials(" + std::to_string(int32_t(ring)) + ")",
                       "restore_scene_extras(" + std::to_string(int32_t(ring + 0x258)) + ")",
                       "apply_camera_settings", "show_hud_backdrop", "draw_match_hud_panels"}));
    us::kernel::ram::match_scene_mode(rdram) = 7;
    // Moving from 1 to 2 reaches the newest index, so this step is already the last. The exit
    // turns phase 7 into open play, phase 0, and sets the newest index back to 0.
    EXPECT_EQ(run(fn::run_replay_playback_step), 0u);
    EXPECT_EQ(us::kernel::ram::match_scene_mode(rdram), 0);
    EXPECT_EQ(u32(flags_a), 0x1u);
    EXPECT_EQ(field(0x70), 0);
    strings tail = calls_without_packing();
    // Only the end of the list is compared, because the calls of the last played frame come before
    // the exit's own.
    EXPECT_EQ(strings(tail.end() - 3, tail.end()),
              (strings{"start_penalty_kick", "save_ball_position", "refresh_instance_params"}));
    // The second exit: phase 16 with the scene modules.
    for (uint32_t i = 0; i < 2; i++) {
        run(fn::record_replay_frame_now);
    }
    put_u16(control + 0x6C, 1);
    // Bit 0x20 of flags B selects this exit. It starts with the same three calls as the one into
    // open play, then loads the overlays, starts the blend and the sound, and sets the level of
    // detail; flags A trades 0x100 for 0x2000.
    put_u32(flags_b, 0x20);
    put_u32(flags_a, 0x100);
    log.take();
    EXPECT_EQ(run(fn::run_replay_playback_step), 0u);
    EXPECT_EQ(us::kernel::ram::match_scene_mode(rdram), 16);
    EXPECT_EQ(u32(flags_a), 0x2000u);
    tail = calls_without_packing();
    EXPECT_EQ(strings(tail.end() - 7, tail.end()),
              (strings{"start_penalty_kick", "save_ball_position", "refresh_instance_params", "load_overlays_9",
                       "start_event_200_blend", "sound(343,333)", "lod(0)"}));
}

// A playback that ends while a HUD screen still runs (the screen after the replay viewer waiting
// for the referee's mark or holding at its last wait, the return to the match view) takes the
// screen down, and with it the wait of the score display: the display is ready again, so the
// period's end, which waits for it, can come.
TEST_F(Replay, APlaybackEndingOverARunningHudScreenLeavesTheScoreDisplayReady) {
    support::RoutineStub extras(fn::replay_recording_frame);
    struct row {
        uint8_t mode, step;
    };
    for (const row c : {row{4, 1}, row{4, 4}, row{4, 5}, row{7, 2}}) {
        SCOPED_TRACE(testing::Message() << "mode " << int(c.mode) << " step " << int(c.step));
        run(fn::reset_replay_control);
        // A single record with the position at 0 means that the first step is also the last, so
        // each row reaches the exit at once.
        run(fn::record_replay_frame_now);
        put_u16(control + 0x6C, 0);
        put_u32(flags_a, 0x100);
        put_u8(us::match::ram::hud_mode.addr, c.mode);
        put_u8(us::match::ram::hud_screen_step.addr, c.step);
        // 0 marks the display as waiting. The exit itself must set it to 1, as no other routine
        // runs between here and the check.
        put_u8(us::match::ram::score_display_idle.addr, 0);
        EXPECT_EQ(run(fn::run_replay_playback_step), 0u);
        EXPECT_EQ(u8(us::match::ram::hud_mode.addr), 0);
        EXPECT_EQ(u8(us::match::ram::score_display_idle.addr), 1);
        log.take();
    }
}

// Runs the real frame playback, which the Replay tests replace by a stub, and feeds it records
// written by hand.
class RecordedFrame : public us_test::MatchTest {
protected:
    RecordedFrame() {
        put_u32(0x802B9EB0, point);
        // The values come straight from the registers: the first two float arguments arrive in f12
        // and f14, the fourth argument in r7.
        log.add_with_args(fn::spawn_trail_image, "trail", 0, 0, [this](recomp_context* c) {
            images.push_back({c->f12.fl, c->f14.fl, static_cast<int32_t>(c->r7)});
        });
        log.add_all({{fn::update_trail_images, "update_trails", 0},
                     {fn::replay_line_marker, "line", 1},
                     {fn::replay_pooled_effects, "effects", 1}});
        us::kernel::ram::match_scene_mode(rdram) = 10;
    }
    // Sets only the ball's x, in sixteenths, so 10.0 is stored as 160. The record's other fields
    // keep what memory holds.
    void play(uint32_t frame, float ball_x) {
        put_u16(frame + 0x286, static_cast<uint16_t>(static_cast<int16_t>(ball_x * 16)));
        run(fn::replay_recording_frame, frame);
    }
    struct image {
        float x, y;
        int32_t count;
    };
    // Declared before the log, whose callback appends to it, so that it is destroyed after the
    // log. Taking the log does not clear it.
    std::vector<image> images;
    support::CallLog log;
};

TEST_F(RecordedFrame, OnlyAForwardStepOrTheWrapToTheFirstRecordLaysTrailImages) {
    struct step_case {
        uint32_t previous, frame;
        bool lays;
    };
    const uint32_t last = ring + 688 * 67;
    // Besides the step back, the repeat and the jump, the last case goes from record 1 to record
    // 0: arriving at the first record counts as a wrap only when coming from record 67.
    for (const step_case& c : {step_case{ring + 688 * 4, ring + 688 * 5, true}, step_case{last, ring, true},
                               step_case{ring + 688 * 6, ring + 688 * 5, false}, step_case{ring + 688 * 5, ring + 688 * 5, false},
                               step_case{ring + 688 * 2, ring + 688 * 9, false}, step_case{ring + 688, ring, false}}) {
        SCOPED_TRACE(testing::Message() << std::hex << c.previous << " -> " << c.frame);
        // Playing the earlier record first makes it the remembered frame; images it may lay itself
        // are then discarded.
        play(c.previous, 10.0f);
        images.clear();
        log.take();
        play(c.frame, 20.0f);
        EXPECT_EQ(images.size(), c.lays ? 5u : 0u);
        // The remembered frame changes even when no images are laid, so the next step is judged
        // against the frame just played.
        EXPECT_EQ(u32(0x802706EC), c.frame);
        // New images are laid before the existing ones are updated.
        EXPECT_EQ(log.take().front(), c.lays ? "trail" : "update_trails");
    }
    // Five images from the previous ball at 0-80 % of the way, counts 15-19.
    play(ring + 688 * 10, 10.0f);
    images.clear();
    play(ring + 688 * 11, 20.0f);
    ASSERT_EQ(images.size(), 5u);
    for (uint32_t i = 0; i < 5; i++) {
        // With the ball going from 10 to 20 the images stand at 10, 12, 14, 16 and 18; none is
        // laid at the new position itself.
        EXPECT_FLOAT_EQ(images[i].x, 10.0f + 2.0f * i);
        EXPECT_EQ(images[i].count, static_cast<int32_t>(15 + i));
    }
    // Kick type 11: one image at the previous ball, count 19.
    put_u8(0x802DBE03, 11);
    images.clear();
    play(ring + 688 * 12, 30.0f);
    ASSERT_EQ(images.size(), 1u);
    // The ball goes from 20 to 30 here, so the single image stands at the start of the step.
    EXPECT_EQ(images[0].x, 20.0f);
    EXPECT_EQ(images[0].count, 19);
    // Another possession value, or another phase: none.
    put_u16(ring + 688 * 13 + 0x28E, 5);
    images.clear();
    play(ring + 688 * 13, 40.0f);
    EXPECT_TRUE(images.empty());
}

TEST_F(RecordedFrame, MarkersStandAtTheirFiguresAndFrozenFramesPlaceOnlyTheBall) {
    const uint32_t marker = 0x80722000;
    const uint32_t record = support::MatchState::control(1);
    // Everything here belongs to marker 1: its control record, the second byte of each marker
    // array in the frame, and the second panel entry.
    put_u32(record + 0x30, marker);
    put_f32(record + 0x28, 1.25f);
    put_f32(record + 0x2C, 0.75f);
    const uint32_t f = ring;
    const uint32_t model = support::MatchState::model(1, 4);
    put_f32(model + 0x50, 11.0f);
    put_f32(model + 0x58, 22.0f);
    put_f32(model + 0xAC, 33.0f);
    put_f32(model + 0xB4, 44.0f);
    // The angle is a byte for a full turn: 64 * 360 / 256 = 90 degrees.
    put_u8(f + 0x298 + 1, 64);
    // The low bits of this byte name side 1 and those of the next one slot 4, which leads to
    // figure (1, 4).
    put_u8(f + 0x29D + 1, 0x81);
    put_u8(f + 0x2A2 + 1, 0x04);
    run(fn::replay_recording_frame, f);
    EXPECT_EQ(f32(marker + 0x64), 90.0f);
    EXPECT_EQ(f32(marker + 0x04), 0.6f);
    EXPECT_EQ(f32(marker), 11.0f);
    EXPECT_EQ(f32(marker + 0x08), 22.0f);
    EXPECT_EQ(f32(marker + 0x24), 1.25f);
    EXPECT_EQ(u32(ram::replay_panel_figures.addr + 4), support::MatchState::figure(1, 4));
    EXPECT_EQ(u32(ram::instance_control.addr) & 0x2, 0u);
    // The top bits of the two bytes change places. With them the marker moves to the model's
    // second point, takes 0.75 instead of 1.25, and bit 0x2 of the instance control is set.
    put_u8(f + 0x2A2 + 1, 0x84);
    put_u8(f + 0x29D + 1, 0x01);
    run(fn::replay_recording_frame, f);
    EXPECT_EQ(f32(marker), 33.0f);
    EXPECT_EQ(f32(marker + 0x24), 0.75f);
    EXPECT_EQ(u32(ram::instance_control.addr) & 0x2, 0x2u);
    // A marker naming a figure past the 28 records.
    put_u8(f + 0x29D + 1, 0x02);
    EXPECT_FATAL(run(fn::replay_recording_frame, f), 1, "replay_recording_frame");
    // Frozen: the ball placed, nothing else.
    put_u32(ram::match_state_flags.addr, 0x4000);
    // Signed sixteenths again: -48 / 16 = -3.
    put_u16(f + 0x28A, static_cast<uint16_t>(-48));
    log.take();
    run(fn::replay_recording_frame, f);
    EXPECT_EQ(f32(us::ram::ball_addr + 8), -3.0f);
    // Not even the trail update runs, which other frames make when they lay no new images.
    EXPECT_TRUE(log.take().empty());
}

} // namespace

#pragma once

// Tuning words of the main segment's data that the match reads: step counts, frame counts, speeds
// and rumble strengths, read by the reception, the rumble, the keeper's interception, the away
// plans, the receiver's wait, the first-time touch, the kicks and the restart taker's place. The
// values are the image's own choice, each picked inside the range the reading routine works in.

#include <bit>
#include <cstdint>

#include "support/rom_builder.hpp"
#include "synthetic_image/layout.hpp"
#include "us_common/addresses/match.hpp"

namespace synthetic_image::play_tuning {

namespace mram = us::match::ram;

// The reception's ball-path step: ten frames ahead, inside the steps the receiver's reception
// checks look at (6 to 20), so the chest check meets the ball before it arrives. The wide trap's
// first step and lead: a step later and a lead longer than the plain foot trap's (4, 10.0), since
// the wide trap reaches further out.
inline void put_reception_steps(support::RomBuilder& rom) {
    put_data_s32(rom, mram::reception_step.addr, 10);
    put_data_s32(rom, mram::wide_trap_first_step.addr, 6);
    put_data_f32(rom, mram::wide_trap_lead.addr, 12.0f);
}

// Rumble strengths (truncated to integers by the readers): a light pulse on a contact frame and
// on a lunge that meets the ball's holder, a firmer one on a post or bar, the firmest on a shot.
// All non-zero so each one is felt.
inline void put_rumble_strengths(support::RomBuilder& rom) {
    put_data_f32(rom, mram::contact_rumble_strength.addr, 2.0f);
    put_data_f32(rom, mram::lunge_rumble_strength.addr, 2.0f);
    put_data_f32(rom, mram::rumble_strength.addr, 3.0f);
    put_data_s32(rom, mram::shot_rumble_strength.addr, 4);
}

// The keeper goes for an interception the ball reaches within 15 frames, half a second. The
// guard's frame offset: a few frames of lead on the model frame.
inline void put_keeper_interception_steps(support::RomBuilder& rom) {
    put_data_s32(rom, mram::keeper_interception_step_limit.addr, 15);
    put_data_s32(rom, mram::keeper_guard_frame_offset.addr, 8);
}

// The away plans: a walking speed and durations of a little over half a second, the held plan
// (code 61) somewhat longer than the plain one (code 62). The shield move's countdown: a third of
// a second.
inline void put_away_plans(support::RomBuilder& rom) {
    put_data_f32(rom, mram::away_plan_speed.addr, 2.5f);
    put_data_s32(rom, mram::away_plan_frames.addr, 40);
    put_data_s32(rom, mram::hold_away_plan_frames.addr, 50);
    rom.put(data_rom(mram::shield_move_frames.addr), {0x00, 20});
}

// The receiver waits at the team point while the ball has flown at most 8 frames. The bend of the
// run to the meeting point eases off by 0.02 radians a frame.
inline void put_receiver_waits(support::RomBuilder& rom) {
    put_data_s32(rom, mram::waiting_counter_limit.addr, 8);
    put_data_f32(rom, mram::meeting_bend_decrease.addr, 0.02f);
}

// The first-time touch with a kick: a dribble speed at a run and a low kick on, both in the range
// of the figures' running and kicking speeds.
inline void put_kicked_touch_speeds(support::RomBuilder& rom) {
    put_data_f32(rom, mram::kicked_touch_speed_high.addr, 3.0f);
    put_data_f32(rom, mram::kicked_touch_kick_speed.addr, 5.0f);
}

// Kick speeds: the variant 113 kick a little above the standing variant's 3.6, and the tuned
// strike's base a little below the placed strike's 6.5. The move-sequence kick starts at 3.0 and
// brakes by 0.1 a frame, so it stops in 30 frames.
inline void put_kick_speeds(support::RomBuilder& rom) {
    put_data_f32(rom, mram::variant_113_speed.addr, 4.5f);
    put_data_f32(rom, mram::tuned_strike_base.addr, 6.0f);
    put_data_f32(rom, mram::sequence_kick_speed.addr, 3.0f);
    put_data_f32(rom, mram::sequence_kick_braking.addr, 0.1f);
}

// The strong restart taker stands a little further out (45 against the plain 40) at half again the
// angle offset.
inline void put_strong_taker_place(support::RomBuilder& rom) {
    put_data_f32(rom, mram::strong_taker_radius.addr, 45.0f);
    put_data_f32(rom, mram::strong_taker_offset_scale.addr, 1.5f);
}

} // namespace synthetic_image::play_tuning

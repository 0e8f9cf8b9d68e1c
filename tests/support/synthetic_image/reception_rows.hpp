#pragma once
// The reception types' rows of the synthetic release-A image (the 61 rows of 28 bytes the ball
// reception reads at the figure's +0x130, section data) and the contact records their contacts
// offer. Each row is the image's choice (the cartridge carries the real ones): the contact height
// factor (the height a technique meets the ball at, times the figure's height value / 17.5), the
// forward offset of the contact point, the animation, its start, contact and end frames, and the
// flags that say how the technique is timed. With every row zero but its record word, a committed
// technique never reached its contact: the height techniques aimed at the ground whatever the
// ball's height, the ground techniques timed a contact no lead could reach, so the held-button
// ball action (88) never started and no reception touched the ball through its technique. The
// jump types (38 to 44 and 60) get their frames here, their record from the contact records'
// builder; the lunge types (45 to 47) keep what the demo data gives them.
#include <bit>
#include <cstdint>
#include <vector>

#include "support/rom_builder.hpp"
#include "synthetic_image/match_loading_and_title_demo.hpp"
#include "synthetic_image/match_tables.hpp"
#include "us_common/addresses/match.hpp"

namespace synthetic_image::reception_rows {

namespace mram = us::match::ram;
namespace tables = synthetic_image::match_tables;

inline constexpr uint8_t touches_ball = 0x80, not_from_team_mate = 0x04;

// The contact records the reception types offer at their contact frame, in the unused room of the
// section's contact records after the lunge's (0x80276680): five records, 8 bytes apart. Bytes:
// forward reach and height (times the figure's size factor), extra angle, radius, height tolerance,
// contact kind, flags. The reach matches the rows' forward offset (3), so the ball the technique
// is timed for meets the record's point; the radius 5 and tolerance 5 leave room for the ball's
// last step.
// A first touch low (the ball from the ground to the thigh: height 4, tolerance 5) and high (the
// waist to the head: height 13, tolerance 5): kind 0, the control of the ball, which a loose ball
// gives to the receiver. 0x04: a reception never takes the ball off a team-mate who has it.
inline constexpr uint32_t control_low_record = mram::lunge_list_record + 8;
inline constexpr uint8_t control_low_bytes[8] = {3, 0, 5, 4, 5, 0, touches_ball | not_from_team_mate, 0};
inline constexpr uint32_t control_high_record = control_low_record + 8;
inline constexpr uint8_t control_high_bytes[8] = {3, 0, 5, 13, 5, 0, touches_ball | not_from_team_mate, 0};
// The volley low and high (the same heights): kind 24, the strike at a ball that comes to the
// striker (a shot along the attack for a shot request, else the ball played placed along the
// aim), which waits for the ball's fifth step. No 0x04: a volley mostly meets a team-mate's pass.
inline constexpr uint8_t volley_strike = 24;
inline constexpr uint32_t volley_low_record = control_high_record + 8;
inline constexpr uint8_t volley_low_bytes[8] = {3, 0, 5, 4, 5, volley_strike, touches_ball, 0};
inline constexpr uint32_t volley_high_record = volley_low_record + 8;
inline constexpr uint8_t volley_high_bytes[8] = {3, 0, 5, 13, 5, volley_strike, touches_ball, 0};
// The clearance of the near-goal first touch (types 33 and 34, whose choice sets the clearance
// direction as the aim in the figure's own half): kind 3, the power strike along the aim, at a
// ball on the ground (height 3, tolerance 4).
inline constexpr uint8_t clearance_strike = 3;
inline constexpr uint32_t clearance_record = volley_high_record + 8;
inline constexpr uint8_t clearance_bytes[8] = {3, 0, 5, 3, 4, clearance_strike, touches_ball, 0};
static_assert(clearance_record + 8 <= mram::run_slow_list_record);


// A group of reception types that share a record, a contact height factor and flags.
struct technique {
    uint32_t record;
    float height; // contact height factor
    uint16_t flags;
    std::vector<uint8_t> types;
};

// The flags: a standing technique (0) meets a descending ball where the figure stands, a moving
// one (0x1) goes on running into it; the ground techniques (0x2) meet the ball at its interception
// step rather than at a height; 0x4 damps the run by 0.8 a frame after the contact, 0x8 by 0.5.
inline constexpr uint16_t standing = 0, moving = 0x1, at_interception = 0x2, damp_0_8 = 0x4, damp_0_5 = 0x8;
inline constexpr uint16_t volley = moving | damp_0_8;
inline constexpr uint16_t ground = moving | at_interception | damp_0_8;

// The types by what the decision chooses them for, each height inside the band it is chosen in.
// At a descending ball the decision tries: the controls standing (0 the foot trap as the ball
// drops, 2 to 6, 13, 14 and 16 the thigh, 1 and 15 the chest); the volleys, whose choice takes the
// aim again before the contact (10 to 12, 50, 51, 57 low, 55 and 56 high); the request figure's
// strikes at an aerial ball he asked for (7, 8, 9, tried from the highest down). At a ball on or
// near the ground the type goes by the ball's normalised height at the interception step: below 4
// the foot controls (29 to 32, 48, 49), below 10 the thigh (19 to 21), below 15 the chest (24,
// 25), below 18.5 the high controls (22, 23, 26 to 28, 58, 59); 17, 18, 52 and 53 are the strikes a
// shot request near the goal chooses, 33 and 34 the clearances near the own goal, 35 to 37 the
// request figure's first-time strikes below 15, 10 and 5. Type 54, which no choice names, is a
// thigh control as its neighbours.
inline const technique techniques[] = {
    {control_low_record, 2.0f, standing, {0}},
    {control_low_record, 7.0f, standing, {2, 3, 4, 5, 6, 13, 14, 16}},
    {control_high_record, 12.0f, standing, {1, 15}},
    {volley_high_record, 12.0f, volley, {7, 55, 56}},
    {volley_low_record, 7.0f, volley, {8, 10, 11, 12, 50, 51, 57}},
    {volley_low_record, 3.0f, volley, {9}},
    {control_low_record, 2.0f, ground, {29, 30, 31, 32, 48, 49}},
    {control_low_record, 7.0f, ground, {19, 20, 21, 54}},
    {control_high_record, 12.0f, ground, {24, 25}},
    {control_high_record, 16.0f, ground, {22, 23, 26, 27, 28, 58, 59}},
    {volley_high_record, 12.0f, ground, {35}},
    {volley_low_record, 7.0f, ground, {17, 18, 36, 52}},
    {volley_low_record, 3.0f, ground, {37, 53}},
    // The clearance 34 plays its contact on every frame until the figure has almost stopped, so
    // it brakes harder after it (0x8).
    {clearance_record, 2.0f, ground, {33}},
    {clearance_record, 2.0f, moving | at_interception | damp_0_5, {34}},
};

// Every row's timing: the contact point 3 ahead of the figure along its approach angle, no side
// offset; the animation 600 + type (ids the shared script plays, none with a follow-up of its own,
// so the technique hands on to the figure's request or the ball holder's action 5); start frame 0,
// contact frame 8 (a lead of 8 frames, about a quarter second, the wind-up of a touch), end frame
// 20 (6 frames of follow-through at the frame step 2 after the contact), all within the shared
// script's 24 frames. Type 33's contact stays open to frame 12.
inline constexpr float forward_offset = 3.0f;
inline constexpr uint16_t first_animation = 600, end_frame = 20;
inline constexpr uint8_t start_frame = 0, contact_frame = 8, windowed_type = 33, window_end = 12;

// The jump types' frames (rows 38 to 44 and 60; their record word, the header, is the contact
// records' builder's): animation, end frame, last airborne frame, take-off and contact frames. The
// image's choice: a crouch to the take-off at frame 4, the contact at frame 10 (reached at the
// jump's apex), the frame held at 15 while the jumper is in the air, the end at frame 22 after the
// landing, within the shared script's 24 frames; type 44, the request jump steered by the stick,
// plays animation 344, which the steering switches to, the others 338 to 343 and 345 (60). With
// the zero rows the jump ended the frame it landed whatever its animation, and the switch of a
// steered request jump to type 44 scaled its frame by 0 / 0 (rows 43's and 44's take-off to last
// airborne frame spans), leaving the jumper's frame not a number.
inline constexpr uint16_t jump_end_frame = 22, jump_last_airborne_frame = 16;
inline constexpr uint8_t jump_takeoff_frame = 4, jump_contact_frame = 10;
struct jump_row {
    uint8_t type;
    uint16_t animation;
};
inline constexpr jump_row jump_rows[] = {{38, 338}, {39, 339}, {40, 340}, {41, 341},
                                         {42, 342}, {43, 343}, {44, 344}, {60, 345}};

inline void put_reception_rows(support::RomBuilder& rom) {
    const auto put = [&rom](uint32_t vram, uint32_t value) {
        synthetic_image::put_data_u32(rom, vram, value);
    };
    tables::put_contact_record(put, control_low_record, control_low_bytes);
    tables::put_contact_record(put, control_high_record, control_high_bytes);
    tables::put_contact_record(put, volley_low_record, volley_low_bytes);
    tables::put_contact_record(put, volley_high_record, volley_high_bytes);
    tables::put_contact_record(put, clearance_record, clearance_bytes);
    for (const technique& t : techniques) {
        for (const uint8_t type : t.types) {
            const uint32_t at = mram::reception_type_table + tables::reception_type_bytes * type;
            put(at + 0x00, t.record);
            put(at + 0x04, 0); // no side offset
            put(at + 0x08, std::bit_cast<uint32_t>(t.height));
            put(at + 0x0C, std::bit_cast<uint32_t>(forward_offset));
            put(at + 0x10, uint32_t{static_cast<uint16_t>(first_animation + type)} << 16 | end_frame);
            put(at + 0x14, uint32_t{t.flags} << 16 | uint32_t{start_frame} << 8 | contact_frame);
            put(at + 0x18, uint32_t{type == windowed_type ? window_end : uint8_t{0}} << 24);
        }
    }
    for (const jump_row& j : jump_rows) {
        const uint32_t at = mram::reception_type_table + tables::reception_type_bytes * j.type;
        put(at + 0x10, uint32_t{j.animation} << 16 | jump_end_frame);
        put(at + 0x14, uint32_t{jump_last_airborne_frame} << 16 | uint32_t{jump_takeoff_frame} << 8 | jump_contact_frame);
    }
}

} // namespace synthetic_image::reception_rows

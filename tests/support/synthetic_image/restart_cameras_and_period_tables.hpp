#pragma once
// Restart data of the synthetic release-A image: the dead-ball module's near distances by camera
// setting, the corner turn and final heading by corner zone, the free-kick cameras' doubles of
// the zones near the goal, beside the corner and beside the box, and the throw-in approach
// distances; the period lengths the goal history's morale changes measure a goal's time by; the
// team condition factor's base by match length; and the scene figures' handlers by id. Each value is the image's choice (the cartridge carries the real ones),
// taken from what the reading camera program does with it; the comment beside each says why.
// Camera headings and tilts are degrees; a heading h puts the eye along (cos h, sin h) in (x, z)
// from the look point.
#include <bit>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <numbers>
#include <vector>

#include "support/rom_builder.hpp"
#include "synthetic_image/match_loading_and_title_demo.hpp"
#include "synthetic_image/boot_and_start.hpp"
#include "us_common/addresses/match.hpp"

namespace synthetic_image::restart_cameras {

using synthetic_image::in_section;
using synthetic_image::put_data_u32;
using synthetic_image::put_section_f64;

// The dead-ball module, which the match loads into the open-play module's slot while play is
// stopped; its data comes with it.
inline constexpr uint32_t dead_ball_section = 6;

inline void put_dead_ball_u16s(support::RomBuilder& rom, uint32_t vram, std::initializer_list<uint16_t> v) {
    std::vector<uint8_t> b;
    for (const uint16_t h : v) {
        b.push_back(static_cast<uint8_t>(h >> 8));
        b.push_back(static_cast<uint8_t>(h));
    }
    rom.put(in_section(dead_ball_section, vram), b);
}
inline void put_dead_ball_f32s(support::RomBuilder& rom, uint32_t vram, std::initializer_list<float> v) {
    std::vector<uint8_t> b;
    for (const float f : v) {
        const uint32_t w = std::bit_cast<uint32_t>(f);
        for (int shift = 24; shift >= 0; shift -= 8) {
            b.push_back(static_cast<uint8_t>(w >> shift));
        }
    }
    rom.put(in_section(dead_ball_section, vram), b);
}
inline void put_dead_ball_f64(support::RomBuilder& rom, uint32_t vram, double value) {
    put_section_f64(rom, dead_ball_section, vram, value);
}

inline void put_restart_camera_data(support::RomBuilder& rom) {
    namespace dram = us::match::s6::ram;
    // The phase-5 and phase-8 cameras close in, 5 units a frame, to the near distance of the
    // camera distance setting (0 to 3) before they back out: 150 for the closest setting and 50
    // more for each setting after, short of the corner camera's 300 and the free kicks' 250 at
    // the two farther settings so that the close-in is a closer look at the foul than the restart
    // framings that follow. With 0 the camera would pass through the look point to a negative
    // distance before it stopped.
    put_dead_ball_u16s(rom, dram::near_distance_table.addr, {150, 200, 250, 300});

    // The corner program's last turn (state 5) adds a twentieth of the zone's total turn each
    // frame for 20 frames and then sets the zone's final heading. Zones 0-3 (first camera style)
    // end behind the corner flag's side of the pitch, looking in along the goal line: the eye
    // on the flag's side of the goal (+x: heading near 0, -x: near 180) and 20 degrees out past
    // the goal line (towards +z at the +z end, -z at the -z end). Their turn is a short 30-degree
    // swing that ends there, since the first style starts the turn from the open-play heading.
    // Zones 4-7 (second style) start the turn from the heading state 1 sets (335 at the +z end,
    // 25 at the -z end), so their turns end exactly on their final headings: a 20-degree swing
    // for the corners at +x (355 and 5) and a 150-degree sweep round for those at -x (185 and
    // 175). No turn leaves the heading above 360, which the state does not wrap.
    put_dead_ball_f32s(rom, dram::corner_turn_table.addr,
                       {30.0f, -30.0f, -30.0f, 30.0f, 20.0f, -150.0f, -20.0f, 150.0f});
    put_dead_ball_f32s(rom, dram::corner_heading_table.addr,
                       {20.0f, 160.0f, 340.0f, 200.0f, 355.0f, 185.0f, 5.0f, 175.0f});

    // Zones 0-3, near the goal: the target heading is base - factor x a, where a is the angle
    // (radians, 0 to 2 pi, z growing with its cosine) from the spot to the goal. The direction
    // to the goal as a heading is 90 degrees less a in degrees, so 270 less it puts the eye
    // behind the spot, looking along the kick at the goal (a result below 0 comes back a turn).
    put_dead_ball_f64(rom, dram::near_goal_angle_factor.addr, 180.0 / std::numbers::pi);
    put_dead_ball_f64(rom, dram::near_goal_heading_base.addr, 270.0);
    // The camera arrives at 250 (the distance the state stops closing in at and sets), and the
    // tilt and the distance get there in 30 frames, about the time a turn of 5 degrees a frame
    // takes for a half turn.
    put_dead_ball_f64(rom, dram::near_goal_distance_base.addr, 250.0);
    put_dead_ball_f64(rom, dram::near_goal_step_factor.addr, 1.0 / 30.0);

    // Zones 4-7 beside the corner and 5-6 beside the box: the distance steps towards the 700 the
    // camera arrives at; a heading turned past a full turn comes back by one, a negative one goes
    // up by one (the headings are kept in 0..360).
    put_dead_ball_f64(rom, dram::corner_side_distance_base.addr, 700.0);
    put_dead_ball_f64(rom, dram::corner_side_wrap_limit.addr, 360.0);
    put_dead_ball_f64(rom, dram::corner_side_wrap_addend.addr, 360.0);
    put_dead_ball_f64(rom, dram::box_side_distance_base.addr, 700.0);
    put_dead_ball_f64(rom, dram::box_side_wrap_limit.addr, 360.0);
    put_dead_ball_f64(rom, dram::box_side_wrap_addend.addr, 360.0);

    // The throw-in approach of zones 1-3 steps over 20 frames towards the distance it then sets:
    // 500 in zone 1, 550 in zones 2 and 3, so the last step lands where the state puts it.
    put_dead_ball_f64(rom, dram::throw_in_approach_distance_1.addr, 500.0);
    put_dead_ball_f64(rom, dram::throw_in_approach_distance_2.addr, 550.0);
    put_dead_ball_f64(rom, dram::throw_in_approach_distance_3.addr, 550.0);
}

// The ball flight's section, which also carries the period lengths of the goal history.
inline constexpr uint32_t ball_flight_section = 24;

// The goal history's period lengths in clock seconds, by match-length setting: the two halves',
// then the later periods'. The morale changes after a goal call it late past 0.9 of the period
// and early before 0.1 of it, against the clock the match clock runs, so the image gives the
// lengths that clock runs to: the same halves (60 clock seconds for setting 0 and 60 more for each
// setting after) and later periods (half of those) as the front end's period lengths in the main
// segment. With zeros every goal after the first clock second would count as late.
inline void put_goal_history_period_lengths(support::RomBuilder& rom) {
    namespace bram = us::match::s24::ram;
    const auto put_lengths = [&](uint32_t vram, const uint16_t(&lengths)[bram::halves_length.count]) {
        std::vector<uint8_t> b;
        for (const uint16_t v : lengths) {
            b.push_back(static_cast<uint8_t>(v >> 8));
            b.push_back(static_cast<uint8_t>(v));
        }
        rom.put(in_section(ball_flight_section, vram), b);
    };
    put_lengths(bram::halves_length.addr, synthetic_image::demo::half_lengths);
    put_lengths(bram::extra_period_length.addr, synthetic_image::demo::later_period_lengths);
}

// The team condition factor's base by match-length setting: the stamina a frame of running costs
// is scaled by it. The image's choice: 1 for setting 1 (halves of 120 clock seconds, 7,440 frames
// of play) and in inverse proportion to the match's length for the others (2, 2/3, 1/2), so that
// a player running the whole match spends the same stamina whatever its length. With zeros no
// player ever tired.
inline void put_condition_factors(support::RomBuilder& rom) {
    const auto& halves = synthetic_image::demo::half_lengths;
    std::vector<uint8_t> b;
    for (const uint16_t half : halves) {
        const uint32_t w = std::bit_cast<uint32_t>(static_cast<float>(halves[1]) / static_cast<float>(half));
        for (int shift = 24; shift >= 0; shift -= 8) {
            b.push_back(static_cast<uint8_t>(w >> shift));
        }
    }
    rom.put(in_section(ball_flight_section, us::match::ram::match_length_factors.addr), b);
}

} // namespace synthetic_image::restart_cameras

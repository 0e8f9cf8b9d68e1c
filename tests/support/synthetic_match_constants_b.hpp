#pragma once
// Match constants of the synthetic release-A image that the set pieces read in the 0x801D....
// range: the free-kick walls, the corner reaction and the restart taker's angles. Each value is
// the image's choice, taken from what the reading routine does with it; the comment beside each
// says why.
#include <cstdint>
#include <initializer_list>
#include <numbers>
#include <vector>

#include "support/rom_builder.hpp"
#include "synthetic_demo_data.hpp"
#include "us_common/addresses/match.hpp"

namespace synthetic_match_constants_b {

namespace mram = us::match::ram;
using synthetic_release_a::demo::data_rom;
using synthetic_release_a::demo::put_data_f64;

inline void put_u8s(support::RomBuilder& rom, uint32_t vram, std::initializer_list<uint8_t> v) {
    rom.put(data_rom(vram), std::vector<uint8_t>(v));
}
inline void put_s16s(support::RomBuilder& rom, uint32_t vram, std::initializer_list<int16_t> v) {
    std::vector<uint8_t> b;
    for (const int16_t h : v) {
        b.push_back(static_cast<uint8_t>(static_cast<uint16_t>(h) >> 8));
        b.push_back(static_cast<uint8_t>(h));
    }
    rom.put(data_rom(vram), b);
}

inline void put_match_constants_b(support::RomBuilder& rom) {
    constexpr double pi = std::numbers::pi;

    // The free-kick wall: its line lies across the line from the ball to the goal (a quarter
    // turn), and the size factor is 1.0, the most the rule allows.
    put_data_f64(rom, mram::wall_turn.addr, pi / 2);
    put_data_f64(rom, mram::wall_size_scale.addr, 1.0);
    // The goal-line wall: five players spread evenly across the goal mouth, 12 apart.
    put_u8s(rom, mram::goal_line_wall_x.addr,
            {static_cast<uint8_t>(-24), static_cast<uint8_t>(-12), 0, 12, 24});

    // The corner-variant reaction: frames before the presser is re-assigned, by level; a little
    // shorter for better teams, all well above 0 so the count must run first.
    put_s16s(rom, mram::corner_reaction_delays.addr, {60, 54, 48, 42, 36, 36, 36, 36});

    // The strong-footed taker's offset angle (a tenth of a turn) and the walk back's angle window
    // around the way onto the pitch (about 17 degrees).
    put_data_f64(rom, mram::strong_taker_offset.addr, pi / 5);
    put_data_f64(rom, mram::walk_back_angle.addr, 0.3);
}

} // namespace synthetic_match_constants_b

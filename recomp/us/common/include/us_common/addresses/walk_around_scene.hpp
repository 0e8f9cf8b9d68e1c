#pragma once
// Game addresses of the team walk-around scene (section 56): its camera script, the placement of
// side 0's figures and the two walk handlers that the action tables reach (which have no game
// address of their own here and stand in the project range), with the section's data.
#include <cstdint>

#include "us_common/record.hpp"
#include "us_common/routine.hpp"

namespace us::match::fn {
US_FN(func_80206154_ovl_503C40, 0x80206154);
US_FN(place_walk_around_figures, 0xC0830050);
US_FN(step_walk_path, 0xC0830060);
US_FN(step_walk_heading, 0xC0830070);
} // namespace us::match::fn

namespace us::match::s56::ram {
inline namespace rom_data {
// One 10-byte row per figure slot: s16 z, s16 x, a byte, the starting path step, the s16 facing
// (in units of walk_facing_unit) and the u16 animation.
constexpr uint32_t walk_placement_rows = 0x80206840;
constexpr uint32_t walk_placement_row_count = 11;
// The s16 offset of each path step 0-6 from the pitch's corner lines.
constexpr global_array<int16_t, 7> walk_path_offsets{0x802068B0};
constexpr global<double> walk_facing_unit{0x802068C0};
} // namespace rom_data
} // namespace us::match::s56::ram

namespace us::match::ram {
using s56::ram::walk_placement_rows;
using s56::ram::walk_placement_row_count;
using s56::ram::walk_path_offsets;
using s56::ram::walk_facing_unit;
// The camera script's state: its step (0-5), the step's countdown, the exit countdown and the
// factor of the eye's distance from the captain.
constexpr global<uint16_t> walk_camera_step{0x802068E0};
constexpr global<uint16_t> walk_camera_countdown{0x802068E2};
constexpr global<uint16_t> walk_exit_countdown{0x802068E4};
constexpr global<float> walk_camera_factor{0x802068E8};
// The height the eye and the target start from.
inline namespace rom_data {
constexpr global<float> walk_start_height{0x8007CDD0};
// The action record the placed figures start.
constexpr uint32_t walk_action_record = 0x80277470;
} // namespace rom_data
} // namespace us::match::ram

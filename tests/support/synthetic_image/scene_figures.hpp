#pragma once
// The scene figures' tables of the synthetic release-A image (the match logic's data, section 49):
// the routine each handler id runs once a match step, and the model words the set-ups build the
// figures from; and the ball holder's move steps and held-button moves of the same data, which
// the falls the contests give and the fouled player the scenes come for play out. The cartridge
// carries the real ones; these are the image's choice, each commented with why.
#include <bit>
#include <cstdint>
#include <iterator>
#include <numbers>

#include "support/rom_builder.hpp"
#include "synthetic_image/boot_and_start.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/routine.hpp"

namespace synthetic_image::scene_figures {

namespace mfn = us::match::fn;
namespace mram = us::match::ram;
using synthetic_image::in_section;

inline constexpr uint32_t logic_section = 49;

// By handler id: each set-up stores the id whose routine is written for it (pair figure A 1, the
// single figure 3, side figures A 4 and B 5). Figure B of the pair scene (id 2) is moved by no
// routine of its own: it only plays the animations figure A's script gives it, so its slot names
// the match logic's empty step, which leaves it standing. Id 0 marks a free figure, which the
// dispatch never calls; it names the empty step too, so no slot holds a zero address.
inline constexpr us::routine_id scene_figure_handlers[] = {
    mfn::empty_step_8023d450, mfn::func_8023FC04_ovl_4A9360, mfn::empty_step_8023d450,
    mfn::step_single_figure_scene, mfn::step_side_figure_a, mfn::step_side_figure_b};
static_assert(std::size(scene_figure_handlers) == mram::scene_figure_handler_table.count);

// Model words: a figure descriptor whose low byte is one of the officials' codes (118..123: the
// figure's looks come from team 114's records rather than a match side's player) and whose class
// bits are 0, the plain class, with no offset on the player index. One code per figure kind, the
// same for every variant byte, so the two variants of a kit do not change who is drawn: the
// single figure 118, the pair's figures 119 and 120, the side figures 121.
inline constexpr uint32_t single_figure_model = 118;
inline constexpr uint32_t pair_figure_a_model = 119;
inline constexpr uint32_t pair_figure_b_model = 120;
inline constexpr uint32_t side_figure_model = 121;

template <typename Table>
inline void put_words(support::RomBuilder& rom, const Table& table, uint32_t word) {
    for (uint32_t i = 0; i < Table::count; i++) {
        rom.put_u32(in_section(logic_section, table.addr + 4 * i), word);
    }
}

// The move steps (37 records of 20 bytes: animation, speed, next-step kind, flags, the forward and
// sideways curves). Every step is of kind 0: when its animation has played through, the figure
// leaves the move for plain play (action 5), so a fall lasts one animation and no step chains
// into another. Steps 0 to 9 are the falls and stumbles the contests give: the lying animation
// (21, the one the scenes test the fouled player for), started from a stop. Steps 10 to 36 (the
// chooser's steps and the chip) take the continuation animation of a move (136) at a walking
// speed of 1.0. No step moves by a curve (flags 0x0800 and 0x1000 clear, no curve named), and the
// ball stays ahead of a holder through every step (flag 0x2000 clear).
inline constexpr uint32_t move_step_records = 37, move_step_bytes = 20;
inline constexpr uint16_t fall_animation = 21, move_animation = 136;
inline constexpr uint32_t last_fall_step = 9;
inline constexpr float fall_speed = 0.0f, move_speed = 1.0f;
// The held-button moves' animations (22 entries): the continuation animation of a move, as the
// sequence's own later steps.
inline constexpr uint16_t held_move_animation = move_animation;

inline void put_u16(support::RomBuilder& rom, uint32_t at, uint16_t v) {
    rom.put(at, {static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)});
}

inline void put_move_steps(support::RomBuilder& rom) {
    namespace mram = us::match::ram;
    static_assert(move_step_records == mram::move_step_count);
    for (uint32_t i = 0; i < move_step_records; i++) {
        const uint32_t at = in_section(logic_section, mram::move_step_table + move_step_bytes * i);
        const bool fall = i <= last_fall_step;
        put_u16(rom, at, fall ? fall_animation : move_animation);
        rom.put_u32(at + 4, std::bit_cast<uint32_t>(fall ? fall_speed : move_speed));
        // Kind 0, no flags, no curves: the record's other bytes stay zero.
    }
    for (uint32_t i = 0; i < mram::held_move_count; i++) {
        put_u16(rom, in_section(logic_section, mram::held_move_animation_table.addr + 2 * i), held_move_animation);
    }
}

// The move sequence's values, the image's choice: a move breaks for a button action while the
// holder faces within an eighth of a turn of the opponents' goal; the keeper's block deflects the
// ball within a quarter turn centred on his heading (the random part runs 0 to 90 degrees, less
// the 45 degrees of the offset); the chip leaves the ground at 2.0 a frame.
inline void put_move_sequence_values(support::RomBuilder& rom) {
    put_data_f64(rom, mram::move_break_goal_tolerance.addr, std::numbers::pi / 4);
    put_data_f64(rom, mram::keeper_block_offset.addr, std::numbers::pi / 4);
    put_data_f32(rom, mram::chip_vertical_speed.addr, 2.0f);
}

// The held-button moves' and the pivot turn's values, the image's choice. A held move from index
// 10 on runs off an eighth of a turn to the side of its animation (to the other side when the
// animation is mirrored). The pivot turn keeps the figure 2.0 behind a pivot 2.0 ahead of where
// he started, and turns him by pi/48 a frame (the factors of both sides 1.0), half a turn over
// the 48 frames before frame 49; the ball is drawn in to 2.5 ahead of him, half a radian to the
// side he turns to.
inline void put_held_move_and_pivot_values(support::RomBuilder& rom) {
    put_data_f64(rom, mram::held_move_heading_offset.addr, -std::numbers::pi / 4);
    put_data_f64(rom, mram::held_move_heading_offset_mirrored.addr, std::numbers::pi / 4);
    put_data_f32(rom, mram::pivot_distance.addr, 2.0f);
    put_data_f32(rom, mram::pivot_ball_reach.addr, 2.5f);
    put_data_f32(rom, mram::pivot_turn_step.addr, static_cast<float>(std::numbers::pi / 48));
    put_data_f32(rom, mram::pivot_ball_offset.addr, 0.5f);
    put_data_f64(rom, mram::pivot_factor_mirrored.addr, 1.0);
    put_data_f64(rom, mram::pivot_factor.addr, 1.0);
}

inline void put_scene_figure_data(support::RomBuilder& rom) {
    put_move_steps(rom);
    for (uint32_t id = 0; id < mram::scene_figure_handler_table.count; id++) {
        rom.put_u32(in_section(logic_section, mram::scene_figure_handler_table.addr + 4 * id),
                    scene_figure_handlers[id].addr.vram);
    }
    put_words(rom, mram::single_figure_models, single_figure_model);
    put_words(rom, mram::pair_figure_a_models, pair_figure_a_model);
    put_words(rom, mram::pair_figure_b_models, pair_figure_b_model);
    put_words(rom, mram::side_figure_models, side_figure_model);
}

} // namespace synthetic_image::scene_figures

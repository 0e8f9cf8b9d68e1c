#pragma once
// Presentation data of the synthetic release-A image: the angle scales of the ball's sprite, the
// pass receiver's marker and the scene snapshots' headings; the radar's marker colours; the
// team set-up's position masks; the pre-match scene's idle and toss animations; the goal scenes'
// celebration choices; a free kick's wall player's action record; the score display's banners;
// and the shoot-out's panels, cues and aim markers. Each value is the image's choice, taken from
// what the reading routine does with it; the comment beside each says why.
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <numbers>
#include <vector>

#include "support/rom_builder.hpp"
#include "synthetic_image/match_loading_and_title_demo.hpp"
#include "synthetic_image/match_tables.hpp"
#include "synthetic_image/boot_and_start.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/addresses/os.hpp"

namespace synthetic_image::presentation {

namespace mram = us::match::ram;
using synthetic_image::in_section;
using synthetic_image::data_rom;
using synthetic_image::put_data_f64;

// The sections whose data these tables lie in: the pre-match scene's module, the goal scenes'
// module, the radar's and the ball sprite's props, and the shoot-out's panels and kicker.
inline constexpr uint32_t prematch_scene_section = 3, goal_scene_section = 9, props_section = 23;
inline constexpr uint32_t shootout_panel_section = 52, shootout_kicker_section = 53;

inline void put_u16s(support::RomBuilder& rom, uint32_t at, const std::vector<uint16_t>& v) {
    std::vector<uint8_t> b;
    for (const uint16_t h : v) {
        b.push_back(static_cast<uint8_t>(h >> 8));
        b.push_back(static_cast<uint8_t>(h));
    }
    rom.put(at, b);
}

// Degrees per radian. The ball sprite turns its table angles (radians) into the objects' rotation
// unit, which is degrees (its mirrored view takes 180 off, its view bands split 0-90 in steps of
// 18); the receiver's marker turns the receiver's bearing into its rotation the same way; a scene
// snapshot's heading, once divided by 4096, is in radians and the scale gives degrees; a
// figure's model turns its facing (radians) into the degrees of its rotation axes. The console
// library's rotation routine takes its angles back from degrees to radians.
inline constexpr double degrees_per_radian = 180.0 / std::numbers::pi;
inline void put_angle_scales(support::RomBuilder& rom) {
    put_data_f64(rom, mram::ball_sprite_angle_scale.addr, degrees_per_radian);
    put_data_f64(rom, mram::receiver_ray_angle_scale.addr, degrees_per_radian);
    put_data_f64(rom, mram::snapshot_heading_scale.addr, degrees_per_radian);
    put_data_f64(rom, mram::degrees_per_radian.addr, degrees_per_radian);
    put_data_f32(rom, us::os::ram::rotation_degrees_to_radians.addr, static_cast<float>(1.0 / degrees_per_radian));
}

// The radar's marker colour column by controller set-up (nine rows) and control record (five):
// each control record keeps its own column, 0 to 4, in every set-up, so that the players who
// control figures tell their markers apart on the radar.
inline constexpr uint32_t controller_set_ups = 9, control_records = 5;
inline void put_radar_colour_columns(support::RomBuilder& rom) {
    std::vector<uint8_t> columns;
    for (uint32_t set_up = 0; set_up < controller_set_ups; set_up++) {
        for (uint8_t record = 0; record < control_records; record++) {
            columns.push_back(record);
        }
    }
    rom.put(in_section(props_section, mram::radar_colour_columns), columns);
}

// The fine-position mask by position code (the team set-up's order mark): code k asks for fine
// position bit k, one bit per code, so that a player marked for the position his slot names gets
// the mark and no other does.
inline void put_position_code_masks(support::RomBuilder& rom) {
    std::vector<uint16_t> masks;
    for (uint32_t code = 0; code < mram::position_code_masks.count; code++) {
        masks.push_back(static_cast<uint16_t>(1u << code));
    }
    put_u16s(rom, data_rom(mram::position_code_masks.addr), masks);
}

// The pre-match scene's idle animations (seventeen ids, one drawn for each player at his place)
// and the two captains' toss animations. The image's animation table names its shared script for
// every id outside the figures' own (666 to 687) and the few special ones, so any such id plays;
// the image's choice is one block of seventeen plain ids, 300 to 316, and the two after it for
// the captains, a different one each.
inline constexpr uint16_t first_idle_animation = 300;
inline constexpr uint16_t captain_toss_animations[2] = {317, 318};
inline void put_prematch_animations(support::RomBuilder& rom) {
    namespace s3 = us::match::s3::ram;
    std::vector<uint16_t> idle;
    for (uint32_t k = 0; k < s3::idle_animations.count; k++) {
        idle.push_back(static_cast<uint16_t>(first_idle_animation + k));
    }
    put_u16s(rom, in_section(prematch_scene_section, s3::idle_animations.addr), idle);
    put_u16s(rom, in_section(prematch_scene_section, s3::captain_toss_animations.addr),
             {captain_toss_animations[0], captain_toss_animations[1]});
}

// The goal scenes' celebration choices. A team's celebration group (one of the three rows of
// types by group) by team id: the ids take the groups in turn, so that the teams do not all
// celebrate alike. A player with a celebration of his own draws one of three types: the slide
// (4), the run to the corner flag (39) and the stand on his own spot (6), the types whose set-up
// is their own rather than the team's standard run.
inline constexpr uint32_t celebration_groups = 3;
inline constexpr uint8_t own_celebration_types[3] = {4, 39, 6};
inline void put_celebration_choices(support::RomBuilder& rom) {
    std::vector<uint8_t> groups;
    for (uint32_t team = 0; team < mram::celebration_group_by_team.count; team++) {
        groups.push_back(static_cast<uint8_t>(team % celebration_groups));
    }
    rom.put(in_section(goal_scene_section, mram::celebration_group_by_team.addr), groups);
    rom.put(in_section(goal_scene_section, mram::own_celebration_types.addr),
            {own_celebration_types[0], own_celebration_types[1], own_celebration_types[2]});
}

// The shoot-out's player card: the palette of the position by position class (its record's two
// low flag bits). The palette also picks the label among the class's four descriptors, so each
// class takes its own, 0 to 3.
// The commentary cue of a kick that misses, by the ball's side (over the bar, wide on the left,
// wide on the right): the image's choice, three ids of the shoot-out's block of even cue ids,
// just before the frame's 1914 and not used by any other cue the game names.
inline constexpr uint8_t position_palettes[4] = {0, 1, 2, 3};
inline constexpr uint16_t miss_cues_by_ball_side[3] = {1908, 1910, 1912};
inline void put_shootout_panel_data(support::RomBuilder& rom) {
    rom.put(in_section(shootout_panel_section, mram::position_palettes.addr),
            {position_palettes[0], position_palettes[1], position_palettes[2], position_palettes[3]});
    put_u16s(rom, in_section(shootout_panel_section, mram::miss_cues_by_ball_side.addr),
             {miss_cues_by_ball_side[0], miss_cues_by_ball_side[1], miss_cues_by_ball_side[2]});
}

// The shoot-out's markers. The sides' colours (three bytes each): side 0 red, side 1 blue, so
// that the kicker's and the keeper's markers show whose they are.
inline constexpr uint8_t side_marker_colours[2][3] = {{0xFF, 0x30, 0x30}, {0x30, 0x60, 0xFF}};
// The aim marker: twelve vertices whose positions and colours the kicker's set-up writes (the
// centre square, the frame's outer and its inner corners, four each, in turn round the square);
// the data keeps the rest of each vertex: z, flag and texture coordinates 0 and the alpha 255.
// Its display list loads the twelve and draws the centre square and the frame's four sides, two
// triangles each, then ends.
inline constexpr uint32_t vertex_bytes = 16, vertex_alpha = 0x0F, aim_marker_vertex_count = 12;
inline constexpr uint8_t opaque = 0xFF;
// The target marker that replaces it at the strike: sixteen vertices, the set-up writes only their
// colours; the image's choice is a square ring of four bars, each its own four vertices, 6 out
// from the centre and 2 wide (at the marker's scale of 0.45, about 2.7 either way of the aim).
inline constexpr int16_t target_bars[4][4][2] = {{{-6, 4}, {6, 4}, {6, 6}, {-6, 6}},
                                                 {{-6, -6}, {6, -6}, {6, -4}, {-6, -4}},
                                                 {{-6, -4}, {-4, -4}, {-4, 4}, {-6, 4}},
                                                 {{4, -4}, {6, -4}, {6, 4}, {4, 4}}};
inline constexpr uint32_t tri2(uint8_t a, uint8_t b, uint8_t c) {
    return uint32_t{a} * 2 << 16 | uint32_t{b} * 2 << 8 | uint32_t{c} * 2;
}
inline void put_shootout_markers(support::RomBuilder& rom) {
    const auto at = [](uint32_t vram) { return in_section(shootout_kicker_section, vram); };
    for (uint32_t side = 0; side < 2; side++) {
        rom.put(at(mram::side_marker_colours + 3 * side),
                {side_marker_colours[side][0], side_marker_colours[side][1], side_marker_colours[side][2]});
    }
    for (uint32_t v = 0; v < aim_marker_vertex_count; v++) {
        rom.put(at(mram::aim_marker_vertices + vertex_bytes * v + vertex_alpha), {opaque});
    }
    // Vertex slots: 0-3 the centre, 4-7 the frame's outer corners, 8-11 its inner ones.
    std::vector<uint32_t> list = {0x01000000 | aim_marker_vertex_count << 12 | 2 * aim_marker_vertex_count,
                                  mram::aim_marker_vertices & 0x1FFFFFFF, 0x06000000 | tri2(0, 1, 2), tri2(0, 2, 3)};
    for (uint8_t k = 0; k < 4; k++) {
        const auto next = static_cast<uint8_t>((k + 1) % 4);
        list.push_back(0x06000000 | tri2(4 + k, 4 + next, 8 + next));
        list.push_back(tri2(4 + k, 8 + next, 8 + k));
    }
    list.push_back(0xDF000000);
    list.push_back(0);
    static_assert(mram::aim_marker_display_list + 8 * 7 <= mram::target_marker_vertices);
    for (uint32_t i = 0; i < list.size(); i++) {
        rom.put_u32(at(mram::aim_marker_display_list) + 4 * i, list[i]);
    }
    for (uint32_t bar = 0; bar < 4; bar++) {
        for (uint32_t corner = 0; corner < 4; corner++) {
            const uint32_t v = at(mram::target_marker_vertices + vertex_bytes * (4 * bar + corner));
            const auto x = static_cast<uint16_t>(target_bars[bar][corner][0]);
            const auto y = static_cast<uint16_t>(target_bars[bar][corner][1]);
            rom.put_u32(v, uint32_t{x} << 16 | y);
            rom.put(v + vertex_alpha, {opaque});
        }
    }
}

// The wall player's action record (set-piece section data), given to a player put in a free
// kick's wall and to one who lands from his jump with the kick still to come: the image's choice,
// the walk to the wall place the wall's set-up gave him (operation 1 with the code that keeps the
// target its giver set), then the end (operation 0), and the team logic has him again.
inline constexpr uint32_t wall_record_words[2] = {
    uint32_t{1} << 24 | uint32_t{synthetic_image::match_tables::held_target_behaviour} << 16, 0};
inline void put_wall_action_record(support::RomBuilder& rom) {
    for (uint32_t i = 0; i < std::size(wall_record_words); i++) {
        synthetic_image::put_data_u32(rom, mram::wall_action_record + 4 * i, wall_record_words[i]);
    }
}

// The score display's banner by kind (two bytes each: the image's offset from image 267, the
// palette code in bank 16): each kind its own image, 267 + kind, so that a stoppage's banner
// shows its kind; the match's image descriptors hold every one of them (the image leaves their
// entries its empty image). The palette code stays 0, the one code the image's bank serves.
inline constexpr uint32_t banner_kinds = mram::banner_image_table.count / 2;
inline void put_banner_images(support::RomBuilder& rom) {
    std::vector<uint8_t> table;
    for (uint8_t kind = 0; kind < banner_kinds; kind++) {
        table.push_back(kind);
        table.push_back(0);
    }
    rom.put(data_rom(mram::banner_image_table.addr), table);
}

} // namespace synthetic_image::presentation

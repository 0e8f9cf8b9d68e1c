// The match initialisation's loaders of match-world assets (section 55): a scene snapshot file
// (camera, ball, officials and 27 figures frozen in 16-bit values) loaded by index and applied,
// or the goal scene's snapshot applied where it lies; the players' face textures copied into
// their figures' slots once per load of the overlay; and a side's colour block.
#include "us_match/routines.hpp"

#include "../special_teams.hpp"
#include "init_access.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/game_state.hpp"
#include "us_common/match_camera.hpp"
#include "us_common/rom_file_bytes.hpp"
#include "us_common/scene_object.hpp"
#include "us_common/scene_snapshot.hpp"

namespace us::match::init {
namespace {

// Snapshot files are loaded into the overlay's zero-filled area, which the face slots follow.
constexpr uint32_t snapshot_buffer = scene3d::ram::overlay_55_bss;
constexpr uint32_t snapshot_buffer_bytes = scene3d::ram::overlay_55_bss_bytes;
constexpr uint32_t snapshot_figures = 27;

// Where the figure poses of a snapshot file start: after the header and the officials' poses.
constexpr uint32_t figure_pose(uint32_t file, uint32_t j) {
    return file + scene_snapshot::poses_offset + (scene_snapshot::official_poses + j) * snapshot_pose::size;
}

void apply_scene_snapshot(const routine& r, uint32_t file) {
    const scene_snapshot s = r.view<scene_snapshot>(file);
    const float eye[3] = {s.camera(0) / 32.0f, s.camera(1) / 32.0f, s.camera(2) / 32.0f};
    const float target[3] = {s.camera(3) / 32.0f, s.camera(4) / 32.0f, s.camera(5) / 32.0f};
    const match_camera c = match_camera::at(r.rdram(), r.who());
    c.eye_x() = eye[0];
    c.eye_y() = eye[1];
    c.eye_z() = eye[2];
    c.view_target_x() = target[0];
    c.view_target_y() = target[1];
    c.view_target_z() = target[2];
    r.call(scene3d::fn::set_camera_lookat, 0u, eye[0], eye[1], eye[2], eye[0] - target[0], eye[1] - target[1],
           eye[2] - target[2], 0.0f, 1.0f, 0.0f);
    const float ball_at[3] = {s.ball(0) / 32.0f, s.ball(1) / 32.0f, s.ball(2) / 32.0f};
    const match_ball b = r.view<match_ball>(::us::ram::ball_addr);
    const scene_object sprite_root = r.view<scene_object>(scene3d::ram::ball_object(r.rdram()));
    b.pos_x() = ball_at[0];
    b.pos_y() = ball_at[1];
    b.pos_z() = ball_at[2];
    sprite_root.x() = ball_at[0];
    sprite_root.y() = ball_at[1];
    sprite_root.z() = ball_at[2];
    for (uint32_t j = 0; j < snapshot_figures; j++) {
        const match_figure f = r.at(::us::ram::match_figures, j);
        // A figure without a model instance is skipped, whatever its record's in-use flag says.
        if (f.model() != 0) {
            r.call(fn::place_figure_from_entry, f.addr(), figure_pose(file, j));
        }
    }
    r.call(fn::place_officials_from_entries, file);
    r.call(fn::func_802408D0_ovl_4A9360, file);
}

// A snapshot file by index: the overlay's table names its ROM file, which must fit the area it
// is loaded into (a larger one would run over the face slots after it).
void load_scene_file_by_index(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::load_scene_file_by_index);
    const uint32_t index = r.arg<uint32_t>();
    const uint16_t file = r.span<uint16_t>(ram::scene_snapshot_files + 2 * index, 1)[0];
    require_rom_file_fits(r, file, snapshot_buffer_bytes, "the snapshot area");
    r.call(kernel::fn::load_rom_file, uint32_t{file}, snapshot_buffer);
    apply_scene_snapshot(r, snapshot_buffer);
}

void apply_resident_scene_snapshot(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::apply_resident_scene_snapshot);
    apply_scene_snapshot(r, ram::goal_snapshot);
}

// A pose: the model's frame, flags (the frame no longer advancing by itself), animation,
// position and three look values, and its rotation about y from the heading.
void place_figure_from_entry(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::place_figure_from_entry);
    const auto [f, pose] = r.args<match_figure, snapshot_pose>();
    const match_model m = r.view<match_model>(f.model());
    m.current_frame() = pose.frame() / 64.0f;
    m.flags() = pose.model_flags() & ~1u;
    m.base_animation() = static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(pose.animation().get())));
    m.position(0) = pose.x() / 32.0f;
    m.position(1) = pose.y() / 1024.0f;
    m.position(2) = pose.z() / 32.0f;
    for (uint32_t i = 0; i < 3; i++) {
        m.look(i) = pose.model_value(i) / 64.0f;
    }
    const float degrees = static_cast<float>(pose.heading() / 4096.0 * ram::snapshot_heading_scale(rdram));
    r.call(scene3d::fn::make_rotation_axes_degrees, 0.0f, degrees, 0.0f, m.orientation(0).addr(), m.orientation(1).addr(),
           m.orientation(2).addr(), m.orientation(3).addr(), m.orientation(4).addr(), m.orientation(5).addr());
}

// The game's word copies of a face texture (192 words) and a colour block (256).
void copy_words(const routine& r, uint32_t from, uint32_t to, uint32_t words) {
    const mem_span<uint32_t> source = r.span<uint32_t>(from, words);
    const mem_span<uint32_t> destination = r.span<uint32_t>(to, words);
    for (uint32_t w = 0; w < words; w++) {
        destination[w] = source[w].get();
    }
}

// ---- face textures ----

constexpr uint32_t face_bytes = 768;
constexpr uint32_t main_face_slots = 22;
constexpr uint32_t substitute_slots = 6;
constexpr uint32_t face_groups = 6;
constexpr uint32_t faces_per_group = 22;
constexpr uint8_t no_face = 255;
constexpr uint8_t special_face_mark = 114;
constexpr uint16_t special_face_file = 455;
constexpr uint32_t takes_part = 0x800000;
constexpr uint32_t faces_loaded = 0x80;
// One loaded face file at a time.
constexpr uint32_t face_staging = frontend::shared::ram::plate_scratch;

// The slot of figure record k: side 0's pitch figures 0-10 and side 1's 14-24 the 22 main
// slots, the substitutes' records 11-13 and 25-27 the six others.
uint32_t face_slot(uint32_t k) {
    const uint32_t side = k / figures_per_side;
    const uint32_t slot = k % figures_per_side;
    if (slot < pitch_slots) {
        return ram::face_slots + face_bytes * (pitch_slots * side + slot);
    }
    return ram::substitute_face_slots + face_bytes * (3 * side + slot - pitch_slots);
}

struct face {
    uint32_t group;
    uint32_t entry;
};
face face_of(uint8_t number) {
    if (number < 110) {
        return {number / faces_per_group, number % faces_per_group};
    }
    if (number == 110) {
        return {4, 22};
    }
    return {5, static_cast<uint32_t>(number - 111)};
}

// Copies entry `entry` of the file in the staging buffer; an entry past the file's end would
// copy whatever lies after it.
void copy_face(const routine& r, uint16_t file, uint32_t entry, uint32_t slot) {
    const uint32_t bytes = rom_file_loaded_bytes(r, file);
    if (face_bytes * (entry + 1) > bytes) {
        r.fatal("face entry %u lies past the %u bytes of ROM file %u\n", entry, bytes, file);
    }
    copy_words(r, face_staging + face_bytes * entry, slot, face_bytes / 4);
}

template <typename Visit>
void each_taking_part(const routine& r, Visit&& visit) {
    for (uint32_t k = 0; k < match_figure_count; k++) {
        const match_figure f = r.at(::us::ram::match_figures, k);
        if ((f.flags_c8() & takes_part) != 0) {
            visit(k, r.view<team_player>(f.player()));
        }
    }
}

void load_player_face_textures(const routine& r, uint32_t group) {
    const uint16_t file = r.at(ram::face_group_files, group);
    bool loaded = false;
    each_taking_part(r, [&](uint32_t k, const team_player& p) {
        const uint8_t number = p.byte(0x14);
        if (number == no_face || face_of(number).group != group) {
            return;
        }
        if (!loaded) {
            r.call(kernel::fn::load_rom_file, uint32_t{file}, face_staging);
            loaded = true;
        }
        copy_face(r, file, face_of(number).entry, face_slot(k));
    });
}

void load_special_face_texture(const routine& r) {
    bool loaded = false;
    each_taking_part(r, [&](uint32_t k, const team_player& p) {
        if (p.byte(0x34) != special_face_mark) {
            return;
        }
        if (!loaded) {
            r.call(kernel::fn::load_rom_file, uint32_t{special_face_file}, face_staging);
            loaded = true;
        }
        copy_face(r, special_face_file, 0, face_slot(k));
    });
}

void load_figure_textures_once(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::load_figure_textures_once);
    const game_state gs = game_state::current(r);
    if ((gs.overlay_group_word() & faces_loaded) != 0) {
        return;
    }
    gs.overlay_group_word() |= faces_loaded;
    r.call(engine::fn::clear_bytes, ram::face_slots, face_bytes * main_face_slots);
    r.call(engine::fn::clear_bytes, ram::substitute_face_slots, face_bytes * substitute_slots);
    for (uint32_t g = 0; g < face_groups; g++) {
        load_player_face_textures(r, g);
    }
    load_special_face_texture(r);
}

// ---- colour blocks ----

constexpr uint32_t colour_block_bytes = 1024;
constexpr uint32_t special_colour_index = 59;
constexpr uint32_t colour_blocks = kernel::ram::font_image;
constexpr uint32_t database_colour_blocks = frontend::shared::ram::squad_plate_scratch;

void copy_team_palette_block(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::copy_team_palette_block);
    const uint32_t side = r.arg<uint32_t>();
    r.require_index(side, sides, "side");
    const uint8_t team = r.at(::us::ram::team_records, side).team_id();
    const bool database = team < ram::database_team_count;
    const uint32_t index = database ? team : special_team_selector(r, side, team) + special_colour_index;
    const uint16_t offset = r.span<uint16_t>(ram::colour_block_offsets + 2 * index, 1)[0];
    const uint32_t source = (database ? database_colour_blocks : ram::special_colour_blocks) + 4u * offset;
    copy_words(r, source, colour_blocks + colour_block_bytes * side, colour_block_bytes / 4);
}

} // namespace

routine_table scene_asset_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(load_scene_file_by_index),  US_ROUTINE(apply_resident_scene_snapshot),
        US_ROUTINE(place_figure_from_entry),   US_ROUTINE(load_figure_textures_once),
        US_ROUTINE(copy_team_palette_block),
    };
    return {match_initialisation_section, table};
}

} // namespace us::match::init

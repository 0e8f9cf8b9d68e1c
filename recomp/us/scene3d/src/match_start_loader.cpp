// The match-start loader: a state machine the match-world scenes call once a frame until it
// answers 0. It loads the match's code, data, models and meshes, the teams' props, the stadium
// set-up steps one per frame and the scene's colours, waiting frames between the heavy states so
// that each lands in a frame of its own.
#include "us_scene3d/routines.hpp"

#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/addresses/sound.hpp"
#include "us_common/game_state.hpp"
#include "us_common/routine.hpp"
#include "us_common/sections.hpp"
#include "us_common/teams.hpp"

namespace us::scene3d {
namespace {

enum state : int32_t { start, load, shared_models, meshes, team_props, stage_steps, wait, finish };
constexpr uint32_t outside_states = 5;
constexpr uint8_t venue_none = 255;
constexpr uint32_t decoder_arena_bytes = 0x10000;
constexpr uint32_t start_sound = 1;
constexpr uint32_t base_lod_level = 2;

void append_step(const routine& r, uint32_t id) { r.call(fn::append_stage_step, id); }

void append_stage_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::append_stage_step);
    const uint32_t id = r.arg<uint32_t>();
    const auto i = static_cast<uint32_t>(ram::stage_step_index(rdram).get());
    r.at(ram::stage_step_list, i) = static_cast<uint16_t>(id);
    ram::stage_step_index(rdram) = static_cast<int32_t>(i + 1);
    r.at(ram::stage_step_list, i + 1) = 0;
}

// Per venue: the venue class word, the steps, and the final step of a non-zero variant.
struct venue_steps {
    int32_t venue_class;
    std::initializer_list<uint16_t> steps;
    uint16_t variant_final;
};

const venue_steps& steps_of(uint32_t venue) {
    static const venue_steps venues[] = {
        {2, {132, 4, 115}, 144},           // 0 and 10-254
        {2, {145, 4, 109}, 137},           {1, {133, 4, 110}, 138}, {0, {130, 4, 124, 125, 116}, 140},
        {3, {132, 4, 117}, 143},           {0, {128, 7, 118}, 139}, {3, {133, 4, 107}, 134},
        {0, {128, 4, 113}, 142},           {1, {145, 4, 122, 123}, 136}, {1, {131, 7, 112}, 141},
    };
    return venue < 10 ? venues[venue] : venues[0];
}

void build_stage_step_list(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::build_stage_step_list);
    const auto venue = static_cast<uint8_t>(r.arg<uint32_t>());
    if (venue == venue_none) {
        for (const uint16_t id : {132, 4, 16, 121, 9}) {
            append_step(r, id);
        }
        gfx2d::ram::colour_table_row(rdram) = 0;
        return;
    }
    append_step(r, kernel::ram::match_mode(rdram) == 5 ? 16 : 19);
    const venue_steps& v = steps_of(venue);
    gfx2d::ram::colour_table_row(rdram) = v.venue_class;
    for (const uint16_t id : v.steps) {
        append_step(r, id);
    }
    if (ram::match_start_variant(rdram) != 0) {
        append_step(r, v.variant_final);
    } else if (const uint8_t condition = kernel::ram::match_condition(rdram); condition < 2) {
        append_step(r, condition == 0 ? 10 : 13);
    }
}

void wait_then(uint8_t* rdram, int32_t next, int32_t frames) {
    ram::match_start_state(rdram) = wait;
    ram::match_start_next_state(rdram) = next;
    ram::match_start_wait(rdram) = frames;
}

uint32_t run_start(const routine& r) {
    uint8_t* rdram = r.rdram();
    r.call(sound::fn::set_audio_thread_priority_normal);
    ram::body_block(rdram) = 0;
    r.call(sound::fn::request_sound, start_sound);
    ram::stage_step_index(rdram) = 0;
    r.call(fn::reset_scene_objects);
    r.call(fn::set_base_lod_level, base_lod_level);
    wait_then(rdram, load, 5);
    r.call(kernel::fn::select_double_buffering);
    r.call(fn::clear_texture_slots);
    return outside_states;
}

uint32_t run_load(const routine& r) {
    uint8_t* rdram = r.rdram();
    r.call(kernel::fn::load_overlay_25);
    r.call(engine::fn::init_zeroed_arena, ram::game_state_pointer(rdram) + game_state::decoder_arena_header_offset,
           engine::ram::decoder_arena_base, decoder_arena_bytes);
    ram::shadow_hide_word(rdram) = 0;
    r.call(fn::build_stage_step_list, uint32_t{ram::match_venue(rdram)});
    kernel::ram::overlay_dma_busy(rdram) = 1;
    const section_row& stadium = section(ram::stadium_setup_section);
    r.call(kernel::fn::dma_rom_to_ram, stadium.rom_start, stadium.vram, stadium.rom_end - stadium.rom_start);
    r.call(kernel::fn::dma_rom_to_ram, ram::overlay_data_rom, ram::overlay_data, ram::overlay_data_bytes);
    kernel::ram::overlay_dma_busy(rdram) = 0;
    r.call(kernel::fn::load_match_overlays_1_2);
    r.call(kernel::fn::load_overlays_23_24);
    r.call(kernel::fn::load_overlays_49_50_51);
    if (ram::match_start_variant(rdram) != 0) {
        ram::shadow_mode(rdram) = 2;
        ram::match_lighting_word(rdram) = 1;
    } else {
        ram::match_lighting_word(rdram) = 0;
        const uint8_t condition = kernel::ram::match_condition(rdram);
        ram::shadow_mode(rdram) = condition == 2 || condition == 3 ? 1 : 0;
    }
    ram::match_start_state(rdram) = shared_models;
    return 1;
}

uint32_t run_meshes(const routine& r) {
    for (const fn_addr step : {fn::load_sine_table, fn::reset_grid_state, fn::setup_large_grid_mesh,
                               gfx2d::fn::reset_screen_flash, fn::enable_display_screen_1, fn::set_display_flag_4,
                               fn::enable_display_screen_2, fn::set_display_flag_8, fn::clear_display_flags_4_8,
                               fn::load_model_file_459}) {
        r.call(step);
    }
    r.call(fn::load_panorama_tiles, r.call(fn::select_panorama_number));
    r.call(fn::clear_effect_enable_words);
    wait_then(r.rdram(), team_props, 0);
    return outside_states;
}

uint32_t run_team_props(const routine& r) {
    uint8_t* rdram = r.rdram();
    constexpr uint32_t band_attribute = 0x40;
    const uint32_t first = r.call(kernel::fn::get_attribute_or_standard, uint32_t{r.at(ram::team_records, 0).team_id()},
                                  0u, band_attribute) & 0xFF;
    const uint32_t second = r.call(kernel::fn::get_attribute_or_standard,
                                   uint32_t{r.at(ram::team_records, 1).team_id()}, 1u, band_attribute) & 0xFF;
    r.call(fn::create_band_props, first, second);
    switch (kernel::ram::match_condition(rdram)) {
    case 2:
        r.call(fn::init_screen_particles, 2u);
        break;
    case 3:
        r.call(fn::init_screen_particles, 1u);
        break;
    default:
        break;
    }
    r.call(fn::create_instance_props);
    r.call(fn::reset_draw_grid_modules);
    r.call(fn::load_stadium_images);
    ram::match_start_next_state(rdram) = stage_steps;
    ram::stage_step_index(rdram) = 0;
    ram::match_start_state(rdram) = wait;
    ram::match_start_wait(rdram) = 0;
    return outside_states;
}

// A 16-bit colour of a loaded scoreboard image: the halfword at `at` of the slot's image.
uint32_t image_colour(const routine& r, uint32_t slot, uint32_t at) {
    return r.span<uint16_t>(r.span<uint32_t>(slot, 1)[0] + at, 1)[0];
}

struct view_colour {
    uint32_t red, green, blue;
    fn_addr then;
};

void finish_scene(const routine& r) {
    uint8_t* rdram = r.rdram();
    r.call(fn::setup_scoreboard_textures, uint32_t{ram::match_venue(rdram)});
    r.call(gfx2d::fn::set_colour_triple_0_rgba16, image_colour(r, ram::scoreboard_slot_6, 0x1E));
    r.call(gfx2d::fn::set_colour_triple_1_rgba16, image_colour(r, ram::texture_slot_table, 0x1E));
    r.call(gfx2d::fn::set_colour_triple_3_rgba16, image_colour(r, ram::texture_slot_table, 0xBE));
    const int8_t variant = ram::match_variant(rdram);
    const uint8_t condition = kernel::ram::match_condition(rdram);
    const uint32_t entry = 4 * (variant != 0 ? 1 : 0) + condition;
    const mem_span<uint32_t> fog = r.span<uint32_t>(ram::fog_colour_table + 12 * entry, 3);
    r.call(gfx2d::fn::set_fog_colour, fog[0].get(), fog[1].get(), fog[2].get());
    r.call(gfx2d::fn::set_colour_scale, 255u, 255u, 255u);
    const fn_addr none{0};
    view_colour c{50, 50, 170, none};
    if (variant == 1) {
        c = {110, 80, 80, gfx2d::fn::init_lighting_transition};
    } else if (condition == 1) {
        c = {50, 50, 50, none};
    } else if (condition == 2) {
        c = {90, 90, 90, gfx2d::fn::init_flash_cycle};
    } else if (condition == 3) {
        c = {70, 70, 70, gfx2d::fn::init_flash_cycle};
    }
    for (uint32_t view = 0; view < 2; view++) {
        r.call(fn::set_view_colour, view, c.red, c.green, c.blue);
    }
    if (c.then.vram != 0) {
        r.call(c.then);
    }
    r.call(match::fn::create_goal_nets);
    r.call(match::fn::reset_record_80271c38);
    wait_then(rdram, finish, 0);
    r.call(fn::put_glyph_1590_0_1);
}

uint32_t run_stage_step(const routine& r) {
    uint8_t* rdram = r.rdram();
    const auto i = static_cast<uint32_t>(ram::stage_step_index(rdram).get());
    if (const uint16_t id = r.at(ram::stage_step_list, i); id != 0) {
        r.call(fn::build_stadium_piece, uint32_t{id}, 0u);
        r.call(fn::walk_grid_lists);
        wait_then(rdram, stage_steps, 0);
        ram::stage_step_index(rdram) = static_cast<int32_t>(i + 1);
    } else {
        finish_scene(r);
    }
    return 3;
}

uint32_t run_wait(uint8_t* rdram) {
    if (ram::match_start_wait(rdram) >= 1) {
        ram::match_start_wait(rdram) -= 1;
    } else {
        ram::match_start_state(rdram) = ram::match_start_next_state(rdram).get();
        ram::match_start_wait(rdram) = 0;
    }
    return 6;
}

void step_match_start_loader(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_match_start_loader);
    ram::match_start_variant(rdram) = ram::match_variant(rdram).get();
    uint32_t result = outside_states;
    switch (ram::match_start_state(rdram)) {
    case start:
        result = run_start(r);
        break;
    case load:
        result = run_load(r);
        break;
    case shared_models:
        r.call(fn::load_model_file_457);
        wait_then(rdram, meshes, 2);
        break;
    case meshes:
        result = run_meshes(r);
        break;
    case team_props:
        result = run_team_props(r);
        break;
    case stage_steps:
        result = run_stage_step(r);
        break;
    case wait:
        result = run_wait(rdram);
        break;
    case finish:
        r.call(kernel::fn::select_triple_buffering);
        ram::match_start_wait(rdram) = 0;
        ram::match_start_state(rdram) = start;
        result = 0;
        break;
    default:
        break;
    }
    r.ret(result);
}

} // namespace

routine_table match_start_loader_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(append_stage_step),
        US_ROUTINE(build_stage_step_list),
        US_ROUTINE(step_match_start_loader),
    };
    return {main_segment, table};
}

} // namespace us::scene3d

// Setting up the two teams, their players and the 28 match figures before a match, the first
// controls, the squad's figure models of the front end, and the tear-down of the figures' models
// when the match screen is left. These routines keep no state of their own: they write the team
// records, the figures and a few global words.
#include "us_scene3d/routines.hpp"

#include <algorithm>

#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/addresses/os.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/game_state.hpp"
#include "us_common/match.hpp"
#include "us_common/match_camera.hpp"
#include "us_common/model_instance.hpp"
#include "us_common/routine.hpp"
#include "us_common/shootout.hpp"
#include "us_common/teams.hpp"
#include "us_common/addresses/gfx2d.hpp"

namespace us::scene3d {
namespace {

constexpr uint32_t figures_per_side = 14;
constexpr uint32_t players_on_pitch = 11;
constexpr uint32_t squad_size = 22;
constexpr uint32_t instance_count = 35;
constexpr uint32_t first_figure_id = 666;
constexpr uint32_t overlay_55_loaded = 0x4000;
constexpr uint32_t marked = 0x400;
constexpr uint32_t second_kit = 0x200;
constexpr int16_t short_setting_limit = 170;
constexpr uint32_t stamina_full = 64000000;
constexpr uint32_t kick_off_mode = 1;

template <typename T>
mem_ref<T> at(const routine& r, uint32_t addr) {
    return r.span<T>(addr, 1)[0];
}

uint32_t side_team(uint32_t side) { return ram::team_records.address_of(side); }
uint32_t side_figures(uint32_t side) { return ram::match_figures.address_of(figures_per_side * side); }

void zero(const routine& r, uint32_t addr, uint32_t count) { r.call(fn::zero_fill_bytes, addr, count); }

void load_overlay_55(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::load_overlay_55);
    const mem_ref<uint32_t> groups = r.view<game_state>(game_state_addr).overlay_group_word();
    if (groups & overlay_55_loaded) {
        return;
    }
    groups |= overlay_55_loaded;
    kernel::ram::overlay_dma_busy(rdram) = 1;
    r.call(kernel::fn::dma_rom_to_ram, ram::overlay_55_rom, ram::overlay_55, ram::overlay_55_rom_end - ram::overlay_55_rom);
    r.call(os::fn::bzero, ram::overlay_55_bss, ram::overlay_55_bss_bytes);
    kernel::ram::overlay_dma_busy(rdram) = 0;
}

void zero_fill_bytes(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::zero_fill_bytes);
    const auto [addr, count] = r.args<uint32_t, int32_t>();
    if (count <= 0) {
        return;
    }
    const mem_span<uint8_t> bytes = r.span<uint8_t>(addr, static_cast<uint32_t>(count));
    for (uint32_t i = 0; i < static_cast<uint32_t>(count); i++) {
        bytes[i] = 0;
    }
}

void clear_three_state_blocks(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clear_three_state_blocks);
    zero(r, ram::ball_addr, match_ball::size);
    zero(r, ram::no_control_record, control_record::size);
    zero(r, ::us::ram::restart_state_addr, restart_state::size);
}

void clear_match_figures(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clear_match_figures);
    for (uint32_t i = 0; i < match_figure_count; i++) {
        zero(r, ram::match_figures.address_of(i), match_figure::size);
    }
}

void release_match_figure_models(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::release_match_figure_models);
    for (uint32_t i = 0; i < match_figure_count; i++) {
        const match_figure f = r.at(ram::match_figures, i);
        // The figure's model instance is released, not the figure record: handed the figure, the
        // release read a figure field as the instance's companion and detached whatever it named.
        if (f.model() != 0) {
            r.call(fn::release_model_instance, f.model().get());
        }
    }
    for (const fn_addr release :
         {match::fn::free_ball_sprite_objects, match::fn::free_pending_scene_object, match::fn::free_pooled_effects,
          fn::free_three_held_scene_objects, gfx2d::fn::free_player_markers, fn::release_official_models,
          fn::release_extra_figure_models, match::fn::free_overlay49_scene_object}) {
        r.call(release);
    }
}

void clear_team_records(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clear_team_records);
    for (uint32_t side = 0; side < 2; side++) {
        zero(r, side_team(side), team_record::size);
    }
}

void clear_team_flag_400(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clear_team_flag_400);
    for (uint32_t side = 0; side < 2; side++) {
        r.at(ram::team_records, side).match_word() &= ~0x400u;
    }
}

void check_setting_below_170(uint8_t* rdram, recomp_context*) {
    frontend::ram::short_model_word(rdram) = ram::setting_value(rdram) < short_setting_limit ? 2 : 0;
}

void set_control_record_flags_bit24(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_control_record_flags_bit24);
    for (uint32_t i = 0; i < 5; i++) {
        r.at(ram::control_records, i).flags() |= 0x01000000;
    }
}

void set_team_random_timer(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_team_random_timer);
    const auto team = r.arg<team_record>();
    at<uint16_t>(r, team.addr() + 0xF6C) = static_cast<uint16_t>(900 + r.call(fn::get_random_below, 900u));
}

void init_team_for_match(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::init_team_for_match);
    const auto [team, side] = r.args<team_record, uint32_t>();
    const uint32_t t = team.addr();
    r.require_index(side, 2, "side");
    team.flags_ea4() = 0x08000000;
    team.side_index() = static_cast<uint8_t>(side);
    at<uint16_t>(r, t + 0xEE6) = 0;
    at<uint8_t>(r, t + 0xE52) = 0;
    at<uint16_t>(r, t + 0xE88) = 0;
    at<uint32_t>(r, t + 0xF28) = 0;
    at<uint32_t>(r, t + 0xF2C) = 0;
    at<uint16_t>(r, t + 0xF6C) = 0;
    team.match_word() &= 0xFFFFA7FF;
    at<uint16_t>(r, t + 0xEE4) = static_cast<uint16_t>(r.call(fn::get_random));
    team.first_figure() = side_figures(side);
    team.opponent_figures() = side_figures(1 - side);
    team.opponent_team() = side_team(1 - side);
    at<uint32_t>(r, t + 0x20) = ram::team_pointer_tables[side] + 10 * match::ram::control_layout(rdram);
    r.call(fn::set_team_random_timer, t);
    r.call(kernel::fn::reset_team_block_ec8, t);
    team.tactic_code() = 0;
    team.tactic_slot() = 255;
}

void reset_team_flag_words(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::reset_team_flag_words);
    for (uint32_t side = 0; side < 2; side++) {
        const team_record team = r.at(ram::team_records, side);
        team.match_word() &= 0xFFFFE7FE;
        if (side != engine::ram::clear_direction_side(rdram)) {
            team.match_word() |= 1;
        }
        team.goals() = 0;
        at<uint16_t>(r, team.addr() + 0x0E) = 0;
        at<uint8_t>(r, team.addr() + 0x09) = 0;
        r.call(fn::init_team_for_match, team.addr(), side);
    }
}

void reset_player_match_attributes(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::reset_player_match_attributes);
    for (uint32_t side = 0; side < 2; side++) {
        const team_record team = r.at(ram::team_records, side);
        for (uint32_t i = 0; i < squad_size; i++) {
            const team_player p = team.member(i);
            const uint8_t values[6] = {4, 12, 0, 0, 0, 0};
            for (uint32_t k = 0; k < 6; k++) {
                p.byte(0x38 + k) = values[k];
            }
            p.stamina() = static_cast<int32_t>(stamina_full);
        }
    }
}

void load_team_player_data(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::load_team_player_data);
    const auto team = r.arg<team_record>();
    for (uint32_t i = 0; i < squad_size; i++) {
        uint32_t from = r.call(engine::fn::get_player_data, uint32_t{team.squad_source(i)}, uint32_t{team.squad_index(i)});
        if (from == 0) {
            from = ram::default_player_data;
        }
        const mem_span<uint8_t> source = r.span<uint8_t>(from, player_data::size);
        const team_player p = team.member(i);
        for (uint32_t k = 0; k < player_data::size; k++) {
            p.byte(k) = source[k].get();
        }
    }
}

void load_team_player_data_both_sides(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::load_team_player_data_both_sides);
    r.call(fn::load_team_player_data, side_team(0));
    r.call(fn::load_team_player_data, side_team(1));
}

void reset_team_figures(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::reset_team_figures);
    const team_record teams[2] = {r.at(ram::team_records, 0), r.at(ram::team_records, 1)};
    for (const team_record& team : teams) {
        for (uint32_t k = 0; k < figures_per_side; k++) {
            at<uint16_t>(r, team.first_figure() + match_figure::size * k + 0xE6) = 0;
        }
    }
    uint32_t id = first_figure_id;
    for (uint32_t side = 0; side < 2; side++) {
        const team_record& team = teams[side];
        for (uint32_t k = 0; k < figures_per_side; k++) {
            const uint32_t f = r.view<match_figure>(team.first_figure() + match_figure::size * k).addr();
            for (const uint32_t word : {0x04u, 0x0Cu, 0x2Cu, 0x30u, 0x34u, 0x54u, 0x58u, 0x7Cu, 0x80u, 0x9Cu, 0xC4u,
                                        0xC8u, 0xF8u}) {
                at<uint32_t>(r, f + word) = 0;
            }
            for (const uint32_t half : {0xE0u, 0xE2u, 0xE8u, 0xEAu, 0xF2u, 0xF4u}) {
                at<uint16_t>(r, f + half) = 0;
            }
            for (const uint32_t byte : {0x11Eu, 0x11Fu, 0x120u, 0x121u, 0x122u, 0x123u, 0x124u, 0x125u, 0x126u, 0x12Du,
                                        0x133u, 0x135u}) {
                at<uint8_t>(r, f + byte) = 0;
            }
            at<uint32_t>(r, f + 0xA8) = team.addr();
            at<uint16_t>(r, f + 0xEC) = static_cast<uint16_t>(k);
            at<uint32_t>(r, f + 0xA0) = ram::no_control_record;
            at<uint32_t>(r, f + 0xA4) = ram::no_control_record;
            at<uint32_t>(r, f + 0xC0) &= 0xBAFDF43F;
            at<uint16_t>(r, f + 0xFC) = static_cast<uint16_t>(r.call(fn::get_random));
            if (k >= players_on_pitch) {
                continue;
            }
            at<uint16_t>(r, f + 0x116) = static_cast<uint16_t>(id);
            at<uint32_t>(r, f + 0xB8) = at<uint32_t>(r, match::ram::animation_table.addr + 4 * id);
            id++;
            const uint32_t m = team.slot_byte(k);
            if (m != 0) {
                r.require_index(m, figures_per_side, "marked figure");
                at<uint16_t>(r, teams[1 - side].first_figure() + match_figure::size * m + 0xE6) |= marked;
            }
        }
    }
}

uint32_t take_model_instance(const routine& r) {
    const uint32_t n = ram::model_instance_counter(r.rdram());
    if (n >= instance_count) {
        r.fatal("all %u model instance records are taken\n", instance_count);
    }
    ram::model_instance_counter(r.rdram()) = static_cast<uint16_t>(n + 1);
    return ram::model_instances + model_instance::size * n;
}

void alloc_model_instance(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::alloc_model_instance);
    r.ret(take_model_instance(r));
}

void init_control_button_defaults(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::init_control_button_defaults);
    constexpr uint16_t buttons[6] = {0x0001, 0x0008, 0x0004, 0x8000, 0x4000, 0x0002};
    for (uint32_t i = 0; i < 4; i++) {
        const control_record c = r.at(ram::control_records, i);
        c.pad() = us::ram::pad_records + 10 * i;
        for (uint32_t b = 0; b < 6; b++) {
            at<uint16_t>(r, c.addr() + 0x72 + 2 * b) = buttons[b];
        }
    }
}

// The team's 11 entries at +0x6F4 ordered by distance to the ball, nearest first.
void order_by_ball_distance(const routine& r, const team_record& team) {
    at<uint16_t>(r, team.addr() + 0x12) = 0;
    r.call(match::fn::measure_team_players_to_ball, team.addr());
    r.call(match::fn::sort_float_keyed_pairs, 0u, 10u, team.distance_list());
}

uint32_t ordered_figure(const routine& r, const team_record& team, uint32_t entry) {
    const uint32_t index = at<uint16_t>(r, team.distance_list() + 8 * entry);
    r.require_index(index, figures_per_side, "ordered figure");
    return team.first_figure() + match_figure::size * index;
}

int32_t control_count(const routine& r, const team_record& team) {
    return at<uint8_t>(r, ram::control_count_table + 2 * match::ram::control_layout(r.rdram()) +
                              team.side_index());
}

void give_control(const routine& r, uint32_t figure) {
    r.call(match::fn::switch_control_to_next_player, figure, 2u);
}

// The walks stop at the end of the 11 ordered entries, and a count of 0 or less gives no control.
void assign_initial_controls(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::assign_initial_controls);
    r.call(fn::set_control_record_flags_bit24);
    uint32_t t = ram::ball_team(rdram);
    if (match::ram::match_state_flags_b(rdram) & 0x20) {
        const uint32_t side = shootout_state::at(rdram, r.who()).deciding_side();
        t = r.at(ram::team_records, side).opponent_team();
        ram::ball_team(rdram) = t;
    }
    const auto team = r.view<team_record>(t);
    order_by_ball_distance(r, team);
    int32_t n = control_count(r, team);
    if (at<uint8_t>(r, t + 0xE00) == 2) {
        give_control(r, team.first_figure());
        n--;
    }
    for (uint32_t entry = 0; n > 0 && entry < players_on_pitch; entry++) {
        const uint32_t f = ordered_figure(r, team, entry);
        if (at<uint16_t>(r, f + 0xEC) != 0) {
            give_control(r, f);
            n--;
        }
    }
    const auto opponent = r.view<team_record>(team.opponent_team());
    order_by_ball_distance(r, opponent);
    const uint32_t keeper = at<uint8_t>(r, opponent.addr() + 0xE46);
    r.require_index(keeper, figures_per_side, "opponent's first figure");
    give_control(r, opponent.first_figure() + match_figure::size * keeper);
    const int32_t rest = control_count(r, opponent) - 1;
    for (uint32_t entry = 0; static_cast<int32_t>(entry) < rest && entry < players_on_pitch; entry++) {
        give_control(r, ordered_figure(r, opponent, entry));
    }
}

uint32_t kind_table_word(const routine& r, uint32_t table) {
    const auto [team, k] = r.args<team_record, uint32_t>();
    return at<uint32_t>(r, table + 4 * (3 * team.side_index() + k));
}

void get_kind_table_word_a(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_kind_table_word_a);
    r.ret(kind_table_word(r, ram::kind_table_a));
}

void get_kind_table_word_b(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_kind_table_word_b);
    r.ret(kind_table_word(r, ram::kind_table_b));
}

void clear_flags_8007dbb0_bit0(uint8_t* rdram, recomp_context*) { ram::engine_flag_half(rdram) &= static_cast<uint16_t>(~1u); }
void store_mode_halfword(uint8_t* rdram, recomp_context*) { ram::engine_flag_half(rdram) |= 1; }

void prepare_match_kick_off_state(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::prepare_match_kick_off_state);
    zero(r, ram::ball_addr, match_ball::size);
    ram::engine_flag_half(rdram) &= static_cast<uint16_t>(~1u);
    ram::instance_control(rdram) &= ~2u;
    r.call(fn::check_setting_below_170);
    r.call(fn::resolve_random_team_choices);
    r.call(engine::fn::clear_byte_800c1380);
    r.at(ram::team_records, 0).match_word() |= 0x10;
    kernel::ram::match_scene_mode(rdram) = kick_off_mode;
    r.at(ram::team_records, 1).match_word() &= ~0x10u;
}

void build_squad_figure_models(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::build_squad_figure_models);
    ram::model_instance_counter(rdram) = 0;
    const team_record team = r.at(ram::team_records, 0);
    const uint32_t short_flag = frontend::ram::short_model_word(rdram);
    for (uint32_t i = 0; i < squad_size; i++) {
        const uint32_t f = team.first_figure() + match_figure::size * i;
        const uint32_t slot = team.order(i);
        r.require_index(slot, squad_size, "line-up slot");
        at<uint16_t>(r, f + 0xE0) = 1;
        at<uint32_t>(r, f + 0xB0) = team.member(slot).addr();
        const auto instance = r.view<model_instance>(take_model_instance(r));
        at<uint32_t>(r, f + 0x9C) = instance.addr();
        instance.anim_id_bits() = 167;
        instance.frame_bits() = 0;
        const bool keeper = i == 0 || (i >= players_on_pitch && (team.member(slot).keeper_byte() & 1) != 0);
        uint32_t flags = keeper ? 0x20000004 : (short_flag | 0x20000000);
        if (team.match_word() & second_kit) {
            flags |= 1;
        }
        r.call(fn::setup_model_instance, instance.addr(), 0u, slot, flags);
        if (i == team.designated_slot_4()) {
            instance.flags() |= 0x1000;
        }
    }
}

void set_up_squad_figures(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_up_squad_figures);
    r.call(engine::fn::reset_team_orders);
    r.call(fn::build_squad_figure_models);
    const uint32_t first = r.at(ram::team_records, 0).first_figure();
    for (uint32_t i = 0; i < squad_size; i++) {
        const uint32_t f = first + match_figure::size * i;
        if (at<uint16_t>(r, f + 0xE0) != 0) {
            const auto instance = r.view<model_instance>(at<uint32_t>(r, f + 0x9C));
            instance.anim_id_bits() = 167;
            instance.frame_bits() = 0;
        }
    }
}

// Builds matrices in its own frame and keeps nothing; no caller reaches it.
void scratch_matrix_routine(uint8_t*, recomp_context*) {}

void set_ball_out_quadrant_flags(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_ball_out_quadrant_flags);
    const auto [x, z] = r.args<int16_t, int16_t>();
    const auto value = static_cast<uint16_t>((x > 0 ? 1 : 2) | (z > 0 ? 8 : 4));
    const mem_span<uint16_t> quadrant = r.span<uint16_t>(ram::ball_out_quadrant, 3);
    for (uint32_t i = 0; i < 3; i++) {
        quadrant[i] = value;
    }
}

void clear_match_flag_bit1(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clear_match_flag_bit1);
    ram::engine_flag_half(rdram) &= static_cast<uint16_t>(~2u);
    r.call(engine::fn::clear_byte_800c1380);
}

void set_mode_byte_from_setting(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_mode_byte_from_setting);
    ram::engine_flag_half(rdram) &= static_cast<uint16_t>(~4u);
    r.call(engine::fn::clear_byte_800c1380);
    constexpr uint8_t modes[4] = {1, 6, 4, 1};
    const auto drill = static_cast<int8_t>(match::ram::practice_drill(rdram).get());
    kernel::ram::match_scene_mode(rdram) = drill >= 0 && drill < 4 ? modes[drill] : 4;
}

void init_drill_record(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::init_drill_record);
    ram::engine_flag_half(rdram) &= static_cast<uint16_t>(~8u);
    zero(r, ram::drill_block, 36);
    at<uint16_t>(r, ram::drill_block + 6) = 10;
    at<uint8_t>(r, ram::drill_block + 0x1E) = ram::camera_view_setting(rdram).get();
    if (match::ram::practice_drill(rdram) == 2) {
        ram::camera_view_setting(rdram) = 1;
    }
    r.call(engine::fn::clear_byte_800c1380);
}

void empty_exit_hook(uint8_t*, recomp_context*) {}
void empty_routine_a(uint8_t*, recomp_context*) {}

// The back-up: the second-kit bit words, the +0xE48 bytes, the team ids and the squad pairs.
struct team_backup {
    uint32_t kit_bit, designated, team_id, squad;
};
constexpr team_backup backup_of(uint32_t side) {
    return {ram::team_backup + 4 * side, ram::team_backup + 8 + side, ram::team_backup + 10 + side,
            ram::team_backup + 12 + 44 * side};
}

void save_team_table_entries(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::save_team_table_entries);
    for (uint32_t side = 0; side < 2; side++) {
        const team_record team = r.at(ram::team_records, side);
        const team_backup b = backup_of(side);
        at<uint32_t>(r, b.kit_bit) = team.match_word() & second_kit;
        at<uint8_t>(r, b.designated) = team.designated_slot_4();
        at<uint8_t>(r, b.team_id) = team.team_id();
        for (uint32_t i = 0; i < 2 * squad_size; i++) {
            at<uint8_t>(r, b.squad + i) = team.squad_byte(i).get();
        }
    }
}

void copy_team_table_entries(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::copy_team_table_entries);
    for (uint32_t side = 0; side < 2; side++) {
        const team_record team = r.at(ram::team_records, side);
        const team_backup b = backup_of(side);
        team.match_word() = (team.match_word() & ~second_kit) | at<uint32_t>(r, b.kit_bit);
        team.designated_slot_4() = at<uint8_t>(r, b.designated).get();
        team.team_id() = at<uint8_t>(r, b.team_id).get();
        for (uint32_t i = 0; i < 2 * squad_size; i++) {
            team.squad_byte(i) = at<uint8_t>(r, b.squad + i).get();
        }
    }
}

void clear_record_80130764(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clear_record_80130764);
    r.call(engine::fn::clear_bytes, 0x80130764u, 204u);
}

void clear_record_800ca9b0(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clear_record_800ca9b0);
    r.call(engine::fn::clear_bytes, match_camera::addr_in_ram, 216u);
}

} // namespace

routine_table match_setup_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(load_overlay_55),
        US_ROUTINE(zero_fill_bytes),
        US_ROUTINE(clear_three_state_blocks),
        US_ROUTINE(clear_match_figures),
        US_ROUTINE(release_match_figure_models),
        US_ROUTINE(clear_team_records),
        US_ROUTINE(clear_team_flag_400),
        US_ROUTINE(check_setting_below_170),
        US_ROUTINE(set_control_record_flags_bit24),
        US_ROUTINE(set_team_random_timer),
        US_ROUTINE(init_team_for_match),
        US_ROUTINE(reset_team_flag_words),
        US_ROUTINE(reset_player_match_attributes),
        US_ROUTINE(load_team_player_data),
        US_ROUTINE(load_team_player_data_both_sides),
        US_ROUTINE(reset_team_figures),
        US_ROUTINE(alloc_model_instance),
        US_ROUTINE(init_control_button_defaults),
        US_ROUTINE(assign_initial_controls),
        US_ROUTINE(get_kind_table_word_a),
        US_ROUTINE(get_kind_table_word_b),
        US_ROUTINE(clear_flags_8007dbb0_bit0),
        US_ROUTINE(store_mode_halfword),
        US_ROUTINE(prepare_match_kick_off_state),
        US_ROUTINE(build_squad_figure_models),
        US_ROUTINE(set_up_squad_figures),
        US_ROUTINE(scratch_matrix_routine),
        US_ROUTINE(set_ball_out_quadrant_flags),
        US_ROUTINE(clear_match_flag_bit1),
        US_ROUTINE(set_mode_byte_from_setting),
        US_ROUTINE(init_drill_record),
        US_ROUTINE(empty_exit_hook),
        US_ROUTINE(empty_routine_a),
        US_ROUTINE(save_team_table_entries),
        US_ROUTINE(copy_team_table_entries),
        US_ROUTINE(clear_record_80130764),
        US_ROUTINE(clear_record_800ca9b0),
    };
    return {main_segment, table};
}

} // namespace us::scene3d

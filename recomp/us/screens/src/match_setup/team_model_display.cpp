// The team selection's 3D display of each side's team: a model object per side that fades in
// and follows the side's team, a model instance per side rebuilt only when the side's team, kit
// or pak-data choice changed (custom teams as models 106 and 107 so both sides can show one),
// and the team changes that the side's panel, scripts and preview ask for.
#include "us_screens/routines.hpp"

#include <cstdint>

#include "sprite_tags.hpp"
#include "team_select.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/routine.hpp"
#include "us_common/sprite_motion.hpp"
#include "us_common/sprites.hpp"

namespace us::screens::s41 {
namespace {

namespace shared = frontend::shared;

// Event bit tested in `side_events`; the other bits of that word do not ask for a team change.
constexpr uint16_t changed = 0x08;
// Only the exact value 2 in `model_reload` forces a rebuild; `step_team_model` then puts it back
// to 0, so one request gives one rebuild.
constexpr uint8_t rebuild_once = 2;
constexpr int16_t model_height = 150;
constexpr float model_depth = -300.0f, held_offset = -30.0f, offset_step = 6.0f;
// Covers team ids 106, 107 and 108; 109 is already outside the range.
constexpr uint32_t first_custom = 106, custom_teams = 3;
constexpr uint8_t side0_custom_model = 106, side1_custom_model = 107;

uint8_t team_of(const routine& r, uint32_t side) { return r.call<uint8_t>(fn::team_id_of_side, int8_t(side)); }

// Either source is enough: the event bit, or a preview value of exactly 1.
bool asks_for_change(const routine& r, uint32_t side) {
    return (r.at(ram::side_events, side) & changed) != 0 || r.at(ram::side_previewing, side) == 1;
}

// `quiet` is 1 from the two script routines and 0 from the elements that run with the display.
void change_team(const routine& r, uint32_t element, uint32_t tag_value, uint32_t side, int8_t m, uint32_t quiet) {
    r.call(fn::set_team_from_category, element, tag_value, int8_t(side), m, quiet);
}

int8_t element_param(const routine& r, uint32_t k) { return r.at(ram::team_element_params, k); }

void update(const routine& r, const sprite_record& s) { r.call(frontend::fn::update_sprite, s.addr(), s.motion_record().get()); }

// The side's model object follows its team and fades in.
template <const routine_id& Id, uint32_t Side>
void team_object_element(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const sprite_record s = r.arg<sprite_record>();
    // The change comes before `team_of` below, so a team set here is the one attached in this same
    // pass.
    if (asks_for_change(r, Side)) {
        change_team(r, s.addr(), 0, Side, Side == 0 ? element_param(r, 0) : int8_t{0}, 0);
    }
    const uint32_t object = r.at(ram::team_models, Side);
    r.call(engine::fn::attach_object_model, object, team_of(r, Side));
    r.call(engine::fn::set_object_flag_4000, object);
    r.call(shared::fn::raise_level_94, object);
    r.call(shared::fn::step_float_64_toward_zero, object, uint8_t{Side});
    update(r, s);
}

// The int8 tag is sign-extended before the check, so -1 becomes 0xFFFFFFFF and is refused like any
// tag that is too large. Each parameter entry serves two tags, hence the limit of twice the count.
uint32_t tag_of_sprite(const routine& r, const sprite_record& s) {
    const int8_t tag = s43::tag_of(r, s);
    r.require_index(static_cast<uint32_t>(int32_t{tag}), 2 * ram::team_element_params.count, "team element tag");
    return static_cast<uint32_t>(int32_t{tag});
}

void team_change_routine(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::team_change_routine);
    const sprite_record s = r.arg<sprite_record>();
    const uint32_t b = tag_of_sprite(r, s);
    // The tag splits into an entry and a low bit: tag 5 uses parameter 2 with tag value 1, tag 4
    // the same parameter with value 0.
    change_team(r, s.addr(), b % 2, 0, element_param(r, b / 2), 1);
    r.ret(0);
}

// Side 1's script does not read the sprite's tag: it passes tag value 0 and parameter 0 whatever
// sprite runs it.
void team_change_routine_1(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::team_change_routine_1);
    const sprite_record s = r.arg<sprite_record>();
    change_team(r, s.addr(), 0, 1, element_param(r, 0), 1);
    r.ret(0);
}

void team_panel_element_0(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::team_panel_element_0);
    const sprite_record s = r.arg<sprite_record>();
    const uint32_t b = tag_of_sprite(r, s);
    if (asks_for_change(r, 0)) {
        change_team(r, s.addr(), b % 2, 0, element_param(r, b / 2), 0);
    }
    update(r, s);
}

// Side 1's panel keeps its place while no event of the side runs.
void team_panel_element_1(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::team_panel_element_1);
    const sprite_record s = r.arg<sprite_record>();
    const uint32_t tag = tag_of_sprite(r, s);
    // Any event bit stops the repositioning, not just the change bit. The position tables are
    // indexed by the whole tag, while the parameters below use half of it.
    if (r.at(ram::side_events, 1) == 0) {
        r.call(frontend::fn::set_fe_sprite_position, s.addr(), int32_t{r.at(ram::team_panel_x, tag).get()},
               int32_t{r.at(ram::team_panel_y, tag).get()});
    }
    if (asks_for_change(r, 1)) {
        change_team(r, s.addr(), tag % 2, 1, element_param(r, tag / 2), 0);
    }
    update(r, s);
}

// The model element record: its owner object (whose word +0x60 is the model instance and
// whose bytes +0x24 and +0x26 the team and kit the model shows) and its side or table index.
struct model_element : record_view<model_element> {
    static constexpr uint32_t size = 0x24;
    using record_view::record_view;
    mem_ref<uint32_t> owner() const { return field<uint32_t, 0x04>(); }
    mem_ref<uint16_t> index() const { return field<uint16_t, 0x20>(); }
    // This is the low byte of the 16-bit index at +0x20 in the console's big-endian order: index 1
    // is stored as 00 01, so the side also reads 1.
    mem_ref<uint8_t> side() const { return field<uint8_t, 0x21>(); }
};
struct model_owner : record_view<model_owner> {
    static constexpr uint32_t size = 0x64;
    using record_view::record_view;
    // Holds the team id, not the model number: team 108 on side 1 is recorded as 108 although
    // model 107 is drawn.
    mem_ref<uint8_t> shown_team() const { return field<uint8_t, 0x24>(); }
    mem_ref<uint8_t> shown_kit() const { return field<uint8_t, 0x26>(); }
    mem_ref<uint32_t> instance() const { return field<uint32_t, 0x60>(); }
};

uint32_t side_index(const routine& r, uint32_t v) {
    r.require_index(v, sides, "model side");
    return v;
}

void place_team_model(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::place_team_model);
    const model_element e = std::get<1>(r.args<uint32_t, model_element>());
    const uint32_t d = e.index();
    // Two floats a position, so index 1 starts 8 bytes in; the depth is the same for every index.
    const mem_span<float> at = r.span<float>(ram::team_model_positions + 8 * d, 2);
    r.call(frontend::fn::set_vec_50_54_58, r.view<model_owner>(e.owner()).instance().get(), at[0].get(), at[1].get(), model_depth);
    r.ret(0);
}

// `model` picks what is drawn and `team` is what gets remembered. Without the two stores at the
// end, `step_team_model` would find a difference and rebuild on each pass.
void build_model(const routine& r, const model_owner& o, uint8_t model, uint8_t team, uint8_t kit) {
    const uint32_t instance = o.instance();
    r.call(frontend::fn::update_screen_model, instance, static_cast<int8_t>(model), uint32_t{kit});
    r.call(scene3d::fn::set_instance_body_proportions_default, instance, model_height);
    o.shown_team() = team;
    o.shown_kit() = kit;
}

void init_team_model(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::init_team_model);
    const model_element e = std::get<1>(r.args<uint32_t, model_element>());
    const uint8_t team = team_of(r, side_index(r, e.side()));
    const uint8_t kit = r.at(ram::side_kit, side_index(r, e.index()));
    // The pak-data and reload values are left alone here, so the first full step may still rebuild
    // on them.
    build_model(r, r.view<model_owner>(e.owner()), team, team, kit);
    r.ret(0);
}

void set_team_model_callback(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_team_model_callback);
    const model_element e = std::get<1>(r.args<uint32_t, model_element>());
    const uint32_t instance = r.view<model_owner>(e.owner()).instance();
    const mem_ref<uint32_t> flags = r.span<uint32_t>(instance + 0x74, 1)[0];
    // Sets bit 0 and keeps the other flags, before the script is started on the instance.
    flags = flags | 1u;
    r.call(scene3d::fn::start_instance_script, instance, r.at(ram::team_model_callbacks, side_index(r, e.index())).get());
    r.ret(0);
}

// The model is rebuilt only when what it shows changed, or once on a reload request; it does
// not move while its side previews.
void step_team_model(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_team_model);
    const auto [owner_addr, element] = r.args<uint32_t, model_element>();
    const model_owner o = r.view<model_owner>(owner_addr);
    const uint32_t l = side_index(r, element.index());
    const uint8_t team = team_of(r, side_index(r, element.side()));
    const uint8_t kit = r.at(ram::side_kit, l);
    // Until `show_team_models` has run, only the sprite is updated: no rise, no depth change and
    // no rebuild.
    if (ram::team_models_shown(rdram) == 0) {
        r.call(frontend::fn::update_sprite, owner_addr, element.addr());
        return;
    }
    const uint32_t instance = o.instance();
    r.call(fn::raise_model_offset, instance);
    if (ram::team_select_leaving(rdram) == 1) {
        r.call(frontend::fn::set_z_58_to_2000, instance);
    }
    // The offset and leaving steps above still run during a preview; the rebuild and the sprite
    // update wait. A change made meanwhile is not lost, because the remembered values stay old and
    // differ afterwards.
    if (r.at(ram::side_previewing, l) == 1) {
        return;
    }
    // Pak data counts because the same team id can come from either half of the side's block: team
    // 106 with an unchanged kit is rebuilt when the value goes from 0 to 1.
    const bool same = team == o.shown_team() && kit == o.shown_kit() && r.at(ram::model_pak_data, l) == r.at(ram::side_pak_data, l) &&
                      r.at(ram::model_reload, l) != rebuild_once;
    if (!same) {
        uint8_t model = team;
        if (team >= first_custom && team < first_custom + custom_teams) {
            const uint8_t half = r.at(ram::side_pak_data, l) == 1 ? 1 : 0;
            // The levels go to this side's own channel before the model is built. Team 107 on side
            // 1 with half 1 reads the record at 312 + 156 + 26 = 494 bytes into the blocks; a
            // record without levels leaves the channel as it was.
            r.call(l == 0 ? fn::apply_custom_kit_levels_0 : fn::apply_custom_kit_levels_1, team, half);
            // With team 106 on both sides, side 0 draws model 106 and side 1 model 107, so neither
            // overwrites the other's choice of model.
            model = l == 0 ? side0_custom_model : side1_custom_model;
        }
        build_model(r, o, model, team, kit);
        // Remembered after the build, or the comparison above would fail again on the next pass.
        r.at(ram::model_pak_data, l) = r.at(ram::side_pak_data, l).get();
        if (r.at(ram::model_reload, l) == rebuild_once) {
            r.at(ram::model_reload, l) = 0;
        }
    }
    r.call(frontend::fn::update_sprite, owner_addr, element.addr());
}

void raise_model_offset(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::raise_model_offset);
    const mem_ref<float> v = r.span<float>(r.arg<uint32_t>() + 0x54, 1)[0];
    const float now = v;
    // From -300 it takes 45 calls to reach -30. A value such as -33 goes to -27 for one call and
    // is set to -30 by the next, as is anything above the held offset.
    v = now < held_offset ? now + offset_step : held_offset;
}

// Writes only +0x58 of the instance, so the offset at +0x54 that `raise_model_offset` works on is
// kept.
void set_model_depth(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_model_depth);
    r.span<float>(r.arg<uint32_t>() + 0x58, 1)[0] = model_depth;
}

void show_team_models(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::show_team_models);
    ram::team_models_shown(rdram) = 1;
    r.ret(0);
}

} // namespace

routine_table team_model_display_routines() {
    // Static, so the table outlives this call. The two object elements share one template, each
    // with its own routine id and side.
    static constexpr routine_entry table[] = {
        US_TEMPLATE_ROUTINE(team_object_element_0, team_object_element<fn::team_object_element_0, 0>),
        US_TEMPLATE_ROUTINE(team_object_element_1, team_object_element<fn::team_object_element_1, 1>),
        US_ROUTINE(team_change_routine),
        US_ROUTINE(team_change_routine_1),
        US_ROUTINE(team_panel_element_0),
        US_ROUTINE(team_panel_element_1),
        US_ROUTINE(place_team_model),
        US_ROUTINE(init_team_model),
        US_ROUTINE(set_team_model_callback),
        US_ROUTINE(step_team_model),
        US_ROUTINE(raise_model_offset),
        US_ROUTINE(set_model_depth),
        US_ROUTINE(show_team_models),
    };
    return {section, table};
}

} // namespace us::screens::s41

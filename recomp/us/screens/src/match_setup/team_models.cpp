// The team selection's two team models, one per side for the team it points at, and the colour
// levels of the custom teams (106-108, per side and half of the side's custom-team block) that
// the model step and the match team set-up apply to a side's colour channel.
#include "us_screens/routines.hpp"

#include <cstdint>

#include "team_select.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/routine.hpp"
#include "us_common/scene_object.hpp"

namespace us::screens::s41 {
namespace {

constexpr float scale_x = 0.024f, scale_yz = 0.025f;
constexpr uint32_t shown_flags = 0x60000000, hidden_bit = 0x80;
constexpr int16_t model_depth = 5;

void create_team_select_models(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::create_team_select_models);
    for (uint32_t s = 0; s < sides; s++) {
        const uint8_t team = r.call<uint8_t>(fn::team_id_of_side, int8_t(s));
        const uint32_t object = r.call(engine::fn::create_screen_object, team, int16_t{0}, int16_t{0});
        r.at(ram::team_models, s) = object;
        r.call(engine::fn::set_object_scale, object, scale_x, scale_yz, scale_yz);
        r.call(frontend::fn::screen_to_plane_xy, object, int16_t{r.at(ram::team_model_x, s).get()},
               int16_t{r.at(ram::team_model_y, s).get()});
        const scene_object o = r.view<scene_object>(object);
        o.alpha() = 255;
        r.call(engine::fn::clear_object_flag_4000, object);
        o.flags() = (o.flags() | shown_flags) & ~hidden_bit;
        o.depth_key() = model_depth;
    }
    for (uint32_t s = 0; s < sides; s++) {
        r.view<scene_object>(r.at(ram::team_models, s)).word_64_float() = 0.0f;
    }
}

// A custom team's record in the side's block, or none for any other team or a record without
// colour levels.
constexpr uint32_t block_bytes = 312, half_bytes = 156, record_bytes = 26;
constexpr uint32_t first_custom = 106, custom_teams = 3;
constexpr uint32_t has_levels = 7, empty_a = 8, empty_b = 9, levels = 10, part2_level = 22;

uint32_t custom_record(const routine& r, uint32_t side) {
    const auto [team, half] = r.args<uint8_t, uint8_t>();
    if (team < first_custom || team >= first_custom + custom_teams) {
        return 0;
    }
    const uint32_t at = frontend::shared::ram::special_team_records + block_bytes * side + half_bytes * half +
                        record_bytes * (team - first_custom);
    return r.span<uint8_t>(at, record_bytes)[has_levels] != 0 ? at : 0;
}

// Runs `body` on the record when the team is a custom team whose record carries levels.
template <typename Body>
void with_levels_record(const routine& r, uint32_t side, Body body) {
    const uint32_t at = custom_record(r, side);
    if (at != 0) {
        body(r.span<uint8_t>(at, record_bytes));
    }
}

// The six levels of parts 0 and 1 (even and odd bytes from +10) into the side's channel.
template <const routine_id& Id, uint8_t Side>
void apply_custom_kit_levels(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    with_levels_record(r, Side, [&r](const mem_span<uint8_t>& rec) {
        for (uint8_t part = 0; part < 2; part++) {
            const auto level = [&rec, part](uint32_t k) { return rec[levels + 2 * k + part].get(); };
            r.call(scene3d::fn::apply_level_table_to_channel, Side, part, level(0), level(1), level(2), level(3), level(4),
                   level(5));
        }
    });
}

template <const routine_id& Id, uint8_t Side>
void apply_custom_kit_part2(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    with_levels_record(r, Side, [&r](const mem_span<uint8_t>& rec) {
        r.call(scene3d::fn::do_nothing_8003a588, uint8_t{0}, rec[empty_a].get(), rec[empty_b].get());
        r.call(scene3d::fn::apply_level_table_to_channel, Side, uint8_t{2}, rec[part2_level].get(), uint8_t{0}, uint8_t{0},
               uint8_t{0}, uint8_t{0}, uint8_t{0});
    });
}

} // namespace

routine_table team_model_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(create_team_select_models),
        US_TEMPLATE_ROUTINE(apply_custom_kit_levels_0, apply_custom_kit_levels<fn::apply_custom_kit_levels_0, 0>),
        US_TEMPLATE_ROUTINE(apply_custom_kit_levels_1, apply_custom_kit_levels<fn::apply_custom_kit_levels_1, 1>),
        US_TEMPLATE_ROUTINE(apply_custom_kit_part2_0, apply_custom_kit_part2<fn::apply_custom_kit_part2_0, 0>),
        US_TEMPLATE_ROUTINE(apply_custom_kit_part2_1, apply_custom_kit_part2<fn::apply_custom_kit_part2_1, 1>),
    };
    return {section, table};
}

} // namespace us::screens::s41

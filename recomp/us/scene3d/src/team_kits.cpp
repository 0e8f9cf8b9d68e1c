// The kit flags of a team's current kit, the appearance variants the match draws at random for
// the officials and the extra figures so that they do not clash with either kit, and the number
// the commentary calls a team by.
#include "us_scene3d/routines.hpp"

#include <vector>

#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/routine.hpp"
#include "us_common/teams.hpp"

namespace us::scene3d {
namespace {

constexpr uint32_t database_teams = 106;
constexpr uint32_t second_kit = 0x200;
constexpr uint32_t special_record_bytes = 26;
constexpr uint32_t special_side_bytes = 312;
constexpr uint32_t special_teams_per_side = 12;
constexpr uint32_t special_cue_base = 59;

// The side's special-team record: one per side in match modes 0 and 2, else one per team.
uint32_t special_record(const routine& r, uint32_t side, uint32_t id) {
    const uint8_t mode = kernel::ram::match_mode(r.rdram());
    if (mode == 0 || mode == 2) {
        return ram::special_team_per_side + special_record_bytes * side;
    }
    r.require_index(id - database_teams, special_teams_per_side, "special team");
    return ram::special_team_per_team + special_side_bytes * side + special_record_bytes * (id - database_teams);
}

uint8_t byte_at(const routine& r, uint32_t at) { return r.span<uint8_t>(at, 1)[0]; }

void get_team_kit_flags(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_team_kit_flags);
    const uint32_t side = r.arg<uint32_t>();
    const team_record team = r.at(ram::team_records, side);
    const uint32_t kit = (team.match_word() & second_kit) != 0 ? 1 : 0;
    const uint32_t id = team.team_id();
    if (id < database_teams) {
        r.ret(uint32_t{byte_at(r, ram::database_kit_flags + 2 * id + kit)});
        return;
    }
    const uint32_t number = byte_at(r, special_record(r, side, id) + 14 + kit);
    r.ret(uint32_t{byte_at(r, ram::kit_number_flags + number)});
}

// A candidate from the list through one draw, or 0 with no draw when the list is empty.
uint8_t draw_from(const routine& r, const std::vector<uint8_t>& candidates) {
    if (candidates.empty()) {
        return 0;
    }
    const uint32_t i = r.call(fn::get_random_below, static_cast<uint32_t>(candidates.size()));
    r.require_index(i, static_cast<uint32_t>(candidates.size()), "candidate");
    return candidates[i];
}

void resolve_random_team_choices(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::resolve_random_team_choices);
    const uint32_t kits = r.call(fn::get_team_kit_flags, 0u) | r.call(fn::get_team_kit_flags, 1u);
    // Each variant with the kit flag that rules it out.
    struct candidate {
        uint8_t variant, excluded_by;
    };
    const uint8_t mode = kernel::ram::match_mode(rdram);
    const bool few = mode == 0 || mode == 6;
    const std::vector<candidate> officials =
        few ? std::vector<candidate>{{0, 0x02}, {3, 0x08}, {4, 0x10}}
            : std::vector<candidate>{{0, 0x02}, {1, 0x01}, {2, 0x04}, {3, 0x08}, {4, 0x10}, {5, 0x20}};
    const std::vector<candidate> extras = {{0, 0x10}, {1, 0x04}, {2, 0x08}, {3, 0x08}};
    const auto allowed = [kits](const std::vector<candidate>& all) {
        std::vector<uint8_t> out;
        for (const candidate& c : all) {
            if ((kits & c.excluded_by) == 0) {
                out.push_back(c.variant);
            }
        }
        return out;
    };
    ram::officials_variant(rdram) = draw_from(r, allowed(officials));
    ram::second_official_variant(rdram) = static_cast<uint8_t>(r.call(fn::get_random_below, 4u));
    ram::third_official_variant(rdram) = static_cast<uint8_t>(r.call(fn::get_random_below, 4u));
    ram::extra_figures_variant(rdram) = draw_from(r, allowed(extras));
}

void get_team_cue_id(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, match::fn::get_team_cue_id);
    const uint32_t side = r.arg<uint32_t>();
    const uint32_t id = r.at(ram::team_records, side).team_id();
    if (id < database_teams) {
        r.ret(id);
        return;
    }
    r.ret(special_cue_base + byte_at(r, special_record(r, side, id)));
}

} // namespace

routine_table team_kit_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(get_team_kit_flags),
        US_ROUTINE(resolve_random_team_choices),
        {match::fn::get_team_cue_id.addr.vram, get_team_cue_id, match::fn::get_team_cue_id.name},
    };
    return {main_segment, table};
}

} // namespace us::scene3d

// The team selection's rating tables: every team's squad reset to its default, the default
// squads' two totals (fixed ones for teams 100-102, none for the custom teams), the default
// ratings with their mean rounded up, and for each side whose pak data is loaded the ratings of
// its save slot's squads by how far each total moved from the default one.
#include "us_screens/routines.hpp"

#include <cstdint>

#include "team_select.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/routine.hpp"
#include "us_common/teams.hpp"

namespace us::screens::s41 {
namespace {

namespace shared = frontend::shared;

// Each rating table holds three bytes per team, so team t starts at 3 * t. Base totals are
// separate arrays with one entry per team.
constexpr uint32_t teams = ram::rated_teams;
constexpr uint32_t listed_teams = 106, rated_from_squads = 100, fixed_first = 100, fixed_end = 103;
// Fixed totals are 16-bit values spaced four bytes apart: team 101 reads the two bytes at offset
// 4.
constexpr uint32_t fixed_total_stride = 4;

// The sum is formed as an int, so it can't overflow a byte: 70 and 73 give 144 >> 1 = 72, and 255
// with 255 stays 255.
uint8_t mean_up(uint8_t a, uint8_t b) { return static_cast<uint8_t>((a + b + 1) >> 1); }

// Only the base totals become zero. The rating tables get a pattern from the team number, cut to a
// byte: team 50 gets 50, 100 and 150 in the three tables, and team 100's 300 is stored as 44.
void clear_team_rating_tables(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clear_team_rating_tables);
    for (uint32_t a = 0; a < teams; a++) {
        for (uint32_t b = 0; b < 3; b++) {
            r.at(ram::default_team_ratings, 3 * a + b) = static_cast<uint8_t>(a);
            r.at(ram::side0_team_ratings, 3 * a + b) = static_cast<uint8_t>(2 * a);
            r.at(ram::side1_team_ratings, 3 * a + b) = static_cast<uint8_t>(3 * a);
        }
        r.at(ram::base_rating_a, a) = 0;
        r.at(ram::base_rating_b, a) = 0;
    }
}

// The order matters: squads are rebuilt before they are totalled, and both the base totals and the
// default ratings must be ready before a side is rated, because rate_teams_into reads them.
void build_team_rating_tables(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::build_team_rating_tables);
    for (uint32_t t = 0; t < teams; t++) {
        r.call(scene3d::fn::build_squad_byte_pairs, r.at(::us::ram::squad_table, t).addr(), static_cast<uint8_t>(t));
    }
    r.call(fn::compute_base_rating_totals);
    for (uint32_t t = 0; t < teams; t++) {
        const uint8_t a = r.span<uint8_t>(frontend::ram::strength_table_a + t, 1)[0];
        const uint8_t b = r.span<uint8_t>(frontend::ram::strength_table_b + t, 1)[0];
        r.at(ram::default_team_ratings, 3 * t) = a;
        r.at(ram::default_team_ratings, 3 * t + 1) = b;
        r.at(ram::default_team_ratings, 3 * t + 2) = mean_up(a, b);
    }
    // A side whose flag isn't exactly 1 keeps whatever its table already held. Side 1 goes second,
    // so when both are rated the squad source byte is left at 1.
    if (r.at(ram::pak_ready, 0) == 1) {
        r.call(fn::rate_pak_teams_side0);
    }
    if (r.at(ram::pak_ready, 1) == 1) {
        r.call(fn::rate_pak_teams_side1);
    }
}

void compute_base_rating_totals(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::compute_base_rating_totals);
    for (uint32_t t = 0; t < listed_teams; t++) {
        r.at(ram::base_rating_a, t) = r.call<uint16_t>(shared::fn::sum_squad_value_a, static_cast<int8_t>(t));
        r.at(ram::base_rating_b, t) = r.call<uint16_t>(shared::fn::sum_squad_value_b, static_cast<int8_t>(t));
    }
    // This has to follow the loop above, which also writes summed totals for teams 100 to 102;
    // these values replace them, while 103 to 105 keep their sums.
    for (uint32_t t = fixed_first; t < fixed_end; t++) {
        const uint32_t k = fixed_total_stride * (t - fixed_first);
        r.at(ram::base_rating_a, t) = r.span<uint16_t>(ram::fixed_base_totals_a + k, 1)[0].get();
        r.at(ram::base_rating_b, t) = r.span<uint16_t>(ram::fixed_base_totals_b + k, 1)[0].get();
    }
    for (uint32_t t = listed_teams; t < teams; t++) {
        r.at(ram::base_rating_a, t) = 0;
        r.at(ram::base_rating_b, t) = 0;
    }
}

// Slot is both the side and the save slot. The source byte is set and the slot's items loaded
// before rating, and the byte is not put back afterwards.
template <const routine_id& Id, uint8_t Slot>
void rate_pak_teams(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    ::us::ram::squad_source_byte(rdram) = Slot;
    r.call(shared::fn::load_save_slot_items, Slot);
    r.call(fn::rate_teams_into, r.at(ram::side_rating_tables, Slot).get());
}

// Teams 0-99 rated from the squads in use against their base totals; teams 100-105 keep their
// default ratings.
void rate_teams_into(uint8_t* rdram, recomp_context* ctx) {
    // The caller passes the address of the output table, which must have room for every team's
    // three bytes, though only teams 0 to 105 are written; later entries keep their contents.
    const routine r(rdram, ctx, fn::rate_teams_into);
    const mem_span<uint8_t> out = r.span<uint8_t>(r.arg<uint32_t>(), 3 * teams);
    for (uint32_t t = 0; t < rated_from_squads; t++) {
        const auto team = static_cast<int8_t>(t);
        // The base total goes in with the team, so compute_base_rating_totals must have run first.
        const uint8_t a = r.call<uint8_t>(shared::fn::compute_team_rating_a, team, r.at(ram::base_rating_a, t).get());
        const uint8_t b = r.call<uint8_t>(shared::fn::compute_team_rating_b, team, r.at(ram::base_rating_b, t).get());
        out[3 * t] = a;
        out[3 * t + 1] = b;
        out[3 * t + 2] = mean_up(a, b);
    }
    // These teams are copied from the default table, mean included, so their ratings are the same
    // for both sides.
    for (uint32_t t = rated_from_squads; t < listed_teams; t++) {
        for (uint32_t k = 0; k < 3; k++) {
            out[3 * t + k] = r.at(ram::default_team_ratings, 3 * t + k).get();
        }
    }
}

} // namespace

// Both pak entries share one template, and the last argument picks the slot, so it must agree with
// the side in the routine's name.
routine_table team_rating_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(clear_team_rating_tables),
        US_ROUTINE(build_team_rating_tables),
        US_ROUTINE(compute_base_rating_totals),
        US_TEMPLATE_ROUTINE(rate_pak_teams_side0, rate_pak_teams<fn::rate_pak_teams_side0, 0>),
        US_TEMPLATE_ROUTINE(rate_pak_teams_side1, rate_pak_teams<fn::rate_pak_teams_side1, 1>),
        US_ROUTINE(rate_teams_into),
    };
    return {section, table};
}

} // namespace us::screens::s41

// The team choice screen's ratings and models: at set-up every team's two squad totals from its
// default squad, its default ratings from the front end's tables with their average, and, when
// the pak was usable, the ratings of the squads stored in save slot 0; whether the entry has a
// title recorded; and the three screen objects that carry the models of the teams above, at and
// below the cursor.
#include "us_screens/routines.hpp"

#include <cstdint>

#include "team_screen.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/routine.hpp"
#include "us_common/scene_object.hpp"
#include "us_common/teams.hpp"

namespace us::screens::s44 {
namespace {

// Squads are built for the first 100 teams, but totals and slot ratings cover 106; table rows past
// those get totals of zero.
constexpr uint32_t database_teams = 100, listed_teams = 106;
// Together with a title kind of 0, this group and image mark a title as absent.
constexpr uint8_t no_title_group = 10, no_title_image = 106;
constexpr float object_scale_x = 0.022f, object_scale_yz = 0.023f;
constexpr uint32_t object_flags = 0x60000000, object_hidden_bit = 0x80;
constexpr int16_t object_depth = 5;
constexpr int8_t second_list_team = 101;

// Each rating row has three bytes: a, b and their average. The slot ratings are filled later only
// if the pak is usable, so otherwise the zeros written here remain.
void team_screen_clear_rating_tables(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::team_screen_clear_rating_tables);
    const team_screen s = team_screen_of(r);
    for (uint32_t t = 0; t < team_screen::teams; t++) {
        s.squad_total_a(t) = 0;
        s.squad_total_b(t) = 0;
        for (uint32_t k = 0; k < 3; k++) {
            s.default_rating(t, k) = 0;
            s.slot_rating(t, k) = 0;
        }
    }
}

// The order matters: squads are built first, the totals are summed from them, and only then may
// save slot 0 be loaded. Loading earlier would keep the totals from describing the default squads.
void team_screen_prepare_ratings(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::team_screen_prepare_ratings);
    for (uint32_t t = 0; t < database_teams; t++) {
        r.call(scene3d::fn::build_squad_byte_pairs, r.at(::us::ram::squad_table, t).addr(), static_cast<uint8_t>(t));
    }
    r.call(fn::team_screen_store_squad_totals);
    const team_screen s = team_screen_of(r);
    for (uint32_t t = 0; t < team_screen::teams; t++) {
        const uint8_t a = r.span<uint8_t>(frontend::ram::strength_table_a + t, 1)[0];
        const uint8_t b = r.span<uint8_t>(frontend::ram::strength_table_b + t, 1)[0];
        s.default_rating(t, 0) = a;
        s.default_rating(t, 1) = b;
        // The bytes are added as int, so the sum can't overflow, and the half is rounded down: 70
        // and 75 give 72.
        s.default_rating(t, 2) = static_cast<uint8_t>((a + b) / 2);
    }
    // Only the exact value 1 counts as usable; for anything else the slot ratings are left
    // untouched.
    if (s.pak_ok() == 1) {
        r.call(fn::team_screen_load_slot);
    }
}

// Sets the squad source to 0 and loads slot 0 before computing, so that the ratings come from the
// stored squads. The totals must already have been stored, as the computation takes them as input.
void team_screen_load_slot(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::team_screen_load_slot);
    ::us::ram::squad_source_byte(rdram) = 0;
    r.call(frontend::shared::fn::load_save_slot_items, uint8_t{0});
    r.call(fn::team_screen_fill_slot_ratings, ram::team_slot_ratings);
}

void team_screen_store_squad_totals(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::team_screen_store_squad_totals);
    const team_screen s = team_screen_of(r);
    for (uint32_t t = 0; t < team_screen::teams; t++) {
        // Teams past the listed ones get zero without a call. The highest index passed, 105, still
        // fits the signed byte argument.
        const bool listed = t < listed_teams;
        s.squad_total_a(t) = listed ? r.call<uint16_t>(frontend::shared::fn::sum_squad_value_a, static_cast<int8_t>(t)) : uint16_t{0};
        s.squad_total_b(t) = listed ? r.call<uint16_t>(frontend::shared::fn::sum_squad_value_b, static_cast<int8_t>(t)) : uint16_t{0};
    }
}

// The table is one of the screen's two rating tables: only the slot-0 one is handed over.
void team_screen_fill_slot_ratings(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::team_screen_fill_slot_ratings);
    const uint32_t table = r.arg<uint32_t>();
    const team_screen s = team_screen_of(r);
    // Three bytes for each of 106 teams, 318 in all; team 2 takes bytes 6, 7 and 8.
    const mem_span<uint8_t> out = r.span<uint8_t>(table, 3 * listed_teams);
    for (uint32_t t = 0; t < listed_teams; t++) {
        const uint8_t a = r.call<uint8_t>(frontend::shared::fn::compute_team_rating_a, static_cast<int8_t>(t), s.squad_total_a(t).get());
        const uint8_t b = r.call<uint8_t>(frontend::shared::fn::compute_team_rating_b, static_cast<int8_t>(t), s.squad_total_b(t).get());
        out[3 * t] = a;
        out[3 * t + 1] = b;
        out[3 * t + 2] = static_cast<uint8_t>((a + b) / 2);
    }
}

void team_screen_entry_has_title(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::team_screen_entry_has_title);
    const team_screen s = team_screen_of(r);
    const uint32_t e = static_cast<uint32_t>(int32_t{s.entry()});
    // All five recorded values must match for the title to count as absent; a single difference in
    // either title pair or in the kind makes the result 1.
    const bool empty = s.title_kind(e) == 0 && s.title_0(e, 0) == no_title_group && s.title_0(e, 1) == no_title_image &&
                       s.title_1(e, 0) == no_title_group && s.title_1(e, 1) == no_title_image;
    r.ret(empty ? 0 : 1);
}

// The team-list index `offset` places from the cursor, wrapping on the page.
void team_screen_object_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::team_screen_object_step);
    const int8_t offset = r.arg<int8_t>();
    const int32_t base = r.call<int32_t>(fn::get_team_screen_page_base);
    const int32_t cursor = r.call<int8_t>(fn::get_team_screen_cursor, int8_t{0});
    // Refreshes page_count for the current page, since it is read on the next line.
    r.call(fn::func_802ABEE8_ovl_4729F0);
    const int32_t count = team_screen_of(r).page_count();
    // Stops here because the count is the divisor below, and a remainder by zero is undefined.
    if (count <= 0) [[unlikely]] {
        r.fatal("the page holds %d teams\n", static_cast<int>(count));
    }
    // The count is added because % keeps the sign in C++. With base 20, count 5, cursor 0 and
    // offset -1, the sum is 4 and the index is 24, the last team of the page.
    int8_t index = static_cast<int8_t>(base + (offset + cursor + count) % count);
    // A step down that lands on 101 goes on to 102. Offsets 0 and -1 may still return 101.
    if (index == second_list_team && offset == 1) {
        index = second_list_team + 1;
    }
    r.ret(int32_t{index});
}

// Makes the three objects in the order above, at and below the cursor, and keeps their addresses
// in the screen state. The page and its cursor must be set beforehand, since the models are chosen
// from them.
void create_team_screen_objects(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::create_team_screen_objects);
    const team_screen s = team_screen_of(r);
    for (uint32_t i = 0; i < 3; i++) {
        // Loop indices 0, 1 and 2 become offsets -1, 0 and 1, and the team-list index that comes
        // back is used directly as the model number.
        const int8_t model = r.call<int8_t>(fn::team_screen_object_step, static_cast<int8_t>(int32_t(i) - 1));
        const uint32_t object = r.call(engine::fn::create_screen_object, model, int16_t{0}, int16_t{0});
        s.object(i) = object;
        r.call(engine::fn::set_object_scale, object, object_scale_x, object_scale_yz, object_scale_yz);
        // Positions are unsigned bytes, one per object in each table, so the coordinates range
        // from 0 to 255.
        r.call(frontend::fn::screen_to_plane_xy, object, int16_t{r.span<uint8_t>(ram::team_object_x + i, 1)[0]},
               int16_t{r.span<uint8_t>(ram::team_object_y + i, 1)[0]});
        const scene_object o = r.view<scene_object>(object);
        o.alpha() = 255;
        r.call(engine::fn::clear_object_flag_4000, object);
        // Adds the two high flag bits, then clears the hidden bit, leaving the other flags as
        // creation set them.
        o.flags() = (o.flags() | object_flags) & ~object_hidden_bit;
        o.depth_key() = object_depth;
        o.word_64() = 0;
        o.second_display_list() = ram::team_object_callback;
    }
}

} // namespace

routine_table team_rating_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(team_screen_clear_rating_tables),
        US_ROUTINE(team_screen_prepare_ratings),
        US_ROUTINE(team_screen_load_slot),
        US_ROUTINE(team_screen_store_squad_totals),
        US_ROUTINE(team_screen_fill_slot_ratings),
        US_ROUTINE(team_screen_entry_has_title),
        US_ROUTINE(create_team_screen_objects),
        US_ROUTINE(team_screen_object_step),
    };
    return {section, table};
}

} // namespace us::screens::s44

// What the round fixtures screen's display scripts call: per visible pairing row the team plates,
// the half-row backgrounds and markers of the first user team and two waving flags; the arrows of
// hidden rows and further rounds; and the heading with the round inside its leg, its ordinal
// suffix, the leg label and the two bytes of the round's calendar entry. Every routine reads the
// screen's globals each frame, so scrolling and paging rebuild no sprite.
#include "us_screens/routines.hpp"

#include <cstdint>

#include "round_heading.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/competition.hpp"
#include "us_common/routine.hpp"
#include "us_common/scene_object.hpp"
#include "us_common/sprite_motion.hpp"
#include "us_common/sprites.hpp"

namespace us::screens::s38 {
namespace {

constexpr uint32_t flag_scale_bits = 0x3B89A027; // 0.0042
// Two flags for each of the seven visible rows: slot 2k + side, so row 6 away is slot 13, the last
// one.
constexpr uint32_t flags = 14;
constexpr uint32_t team_plate_group = 10;
constexpr uint32_t digit_group = 51;
// The digits 0 to 9 lie in a run from this entry of group 51, so digit 7 is entry 87.
constexpr uint32_t first_digit_entry = 80;
constexpr uint16_t heading_list = 48;
// The value get_user_team_code gives for the first user team; any other code counts as not that
// team.
constexpr uint8_t user_team_code = 0;

competition_header header(const routine& r) { return r.at(::us::ram::competition_headers, 0); }
using heading::round_shown;
// Scroll position of the list: the index of the pairing row at the top, which this screen keeps in
// pak_test_cursor. Row k on screen is therefore list row k + first_row.
int16_t first_row(uint8_t* rdram) { return gfx2d::ram::pak_test_cursor(rdram); }
// This is a view onto the record in game memory, not a copy: assigning through it changes the
// sprite, even through a const reference as in set_visible.
sprite_record sprite_at(const routine& r, uint32_t a) { return r.view<sprite_record>(a); }
uint32_t motion_of(const routine& r, uint32_t sprite) { return sprite_at(r, sprite).motion_record(); }
uint32_t parameter(const routine& r, uint32_t motion) { return r.view<sprite_motion>(motion).parameter(); }
// A sprite learns its row from the script: the low byte of the parameter in its motion record.
// Some routines below use that byte for another index, such as a layer or a picture number.
uint8_t row_of(const routine& r, uint32_t sprite) { return static_cast<uint8_t>(parameter(r, motion_of(r, sprite)) & 0xFF); }
void set_visible(const sprite_record& s, bool visible) { s.draw_state() = visible ? 1 : 0; }
// Steps receive task and sprite, while the set-up routines receive sprite and motion, so a step
// has to fetch the motion record from the sprite itself.
void update(const routine& r, uint32_t sprite) { r.call(frontend::fn::update_sprite, sprite, motion_of(r, sprite)); }

// Reads the start address of a group from a table of 4-byte pointers. Entries in a group are 12
// bytes long, which is why callers add 12 times the entry number.
uint32_t image_group(const routine& r, uint32_t group) {
    return r.span<uint32_t>(engine::ram::image_group_table + 4 * group, 1)[0];
}
uint32_t digit_image(const routine& r, uint32_t d) { return heading::group51_image(r, first_digit_entry + d); }

// The team id at byte p of the pairing list the screen shows.
uint8_t team_at(const routine& r, uint32_t p) { return r.call<uint8_t>(fn::pairing_team_id, static_cast<uint8_t>(p)); }
// Byte of the home (0) or away (1) team of visible row k, the first row shown counted in.
uint32_t row_byte(const routine& r, uint8_t k, uint32_t side) {
    // The list holds two bytes per pairing, home before away. With first row 3, the away team of
    // visible row 2 is byte 2 * (2 + 3) + 1 = 11.
    return 2u * static_cast<uint32_t>(k + first_row(r.rdram())) + side;
}
bool first_user_team(const routine& r, uint8_t team) {
    return r.call<uint8_t>(frontend::shared::fn::get_user_team_code, team) == user_team_code;
}

using heading::leg_rounds;
using heading::round_entry_byte;
using heading::round_in_leg;
// Index of the last round, counted from 0: 31 rounds per leg in the large field and 15 otherwise,
// so 31 - 1 = 30 or 62 - 1 = 61, and 15 - 1 = 14 or 30 - 1 = 29. The numbers have to stay in step
// with heading::leg_rounds, which gets the field size from a call instead of the header.
int16_t last_round(const routine& r) {
    const bool large = header(r).league_size() != 0;
    const bool two_legs = header(r).legs() != 0;
    return large ? (two_legs ? 61 : 30) : (two_legs ? 29 : 14);
}

void pairing_team_id(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::pairing_team_id);
    const uint8_t p = r.arg<uint8_t>();
    // The list address is read from its global on each call, so a changed address takes effect at
    // the next lookup. The byte is taken as signed: 0xFF reaches the record lookup as -1, not 255.
    const int8_t entry = r.span<int8_t>(ram::fixtures_list_address(rdram) + p, 1)[0];
    r.ret(static_cast<uint8_t>(r.call<int32_t>(engine::fn::get_434_record_byte0, entry)));
}

template <const routine_id& Id>
void attribute_from_param(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const auto [sprite, motion] = r.args<uint32_t, uint32_t>();
    // A higher parameter gives a lower layer: parameter 3 gives layer 7. Above 10 the result wraps
    // within the byte, so 12 would give 254.
    sprite_at(r, sprite).layer() = static_cast<uint8_t>(10 - (parameter(r, motion) & 0xFF));
    r.ret(0);
}

template <const routine_id& Id, uint32_t Side>
void user_marker_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const auto [task, sprite] = r.args<uint32_t, uint32_t>();
    (void)task;
    // Decided anew in each step, because scrolling can bring another team into the same row while
    // the sprite stays where it is.
    set_visible(sprite_at(r, sprite), first_user_team(r, team_at(r, row_byte(r, row_of(r, sprite), Side))));
    update(r, sprite);
}

// Flags: object 2k + side of visible row k, waving at its sprite's place with the row's team.

template <const routine_id& Id, uint32_t Side, const routine_id& Step>
void flag_init(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const auto [task, sprite] = r.args<uint32_t, uint32_t>();
    (void)task;
    // The slot follows the visible row and leaves the scroll position out: objects belong to
    // places on screen, and scrolling changes just the team bound to them.
    const uint32_t slot = 2u * row_of(r, sprite) + Side;
    const uint32_t object = r.call(scene3d::fn::create_grid_scene_object, slot);
    // flag_step, rebind_fixtures_flags and hide_fixtures_flags find the object through this slot,
    // so this init has to run before any of them.
    r.at(ram::fixtures_flag_objects, slot) = object;
    r.call(engine::fn::add_object_entry_800a789c, object, 0u, 0u, 0u);
    const scene_object o = r.view<scene_object>(object);
    // The scales are written as raw float bits. Width and height get the same small factor and
    // depth gets 0, which flattens the object.
    o.scale_x_bits() = flag_scale_bits;
    o.scale_y_bits() = flag_scale_bits;
    o.scale_z_bits() = 0;
    o.alpha() = 255;
    // Passes control to the step for the same side. Position and team are not set here; flag_step
    // supplies both.
    r.call(frontend::fn::goto_step_now, Step);
}

template <const routine_id& Id, uint32_t Side>
void flag_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const auto [task, sprite] = r.args<uint32_t, uint32_t>();
    (void)task;
    // The update comes before x and y are read, so that a move made by it reaches the flag in the
    // same step instead of trailing one step behind.
    update(r, sprite);
    const uint8_t k = row_of(r, sprite);
    // Object and team are indexed differently on purpose: with first row 4, the away flag of
    // visible row 1 is object 3 but shows the team at byte 2 * (1 + 4) + 1 = 11.
    const uint32_t object = r.at(ram::fixtures_flag_objects, 2u * k + Side);
    const sprite_record s = sprite_at(r, sprite);
    r.call(engine::fn::set_object_screen_position, object, int32_t{s.x()}, int32_t{s.y()});
    r.call(scene3d::fn::bind_object_data54, object, uint32_t{team_at(r, row_byte(r, k, Side) & 0xFF)});
}

// Gives all the flags their teams at once after the first row has changed, without waiting for the
// flag steps. The flag objects must already exist, as their slots are used unchecked.
void rebind_fixtures_flags(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::rebind_fixtures_flags);
    for (uint32_t j = 0; j < flags; j++) {
        // Since j is 2k + side, this is the same byte that row_byte gives: with first row 2, j = 3
        // leads to byte 7, the away team of list row 3.
        const uint32_t p = (j + 2u * static_cast<uint32_t>(first_row(rdram))) & 0xFF;
        r.call(scene3d::fn::bind_object_data54, r.at(ram::fixtures_flag_objects, j).get(), uint32_t{team_at(r, p)});
    }
}

void zoom_shared_flags_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::zoom_shared_flags_step);
    // The call is repeated in every step over all 14 objects. Once it returns 1 the task ends; any
    // other result leaves the task running.
    if (r.call<uint8_t>(frontend::shared::fn::grow_team_grid_objects, static_cast<uint8_t>(flags)) == 1) {
        r.call(frontend::fn::end_current_task);
    }
}

// The objects are kept and their slots stay valid; they are just parked at one point with zero
// scale. flag_step writes position and team but no scale, so a flag stays invisible until
// something scales it up again.
void hide_fixtures_flags(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::hide_fixtures_flags);
    for (uint32_t j = 0; j < flags; j++) {
        const uint32_t object = r.at(ram::fixtures_flag_objects, j);
        r.call(engine::fn::set_object_screen_position, object, 52, 68);
        r.call(engine::fn::set_object_scale, object, 0u, 0u, 0u);
    }
}

// A second routine id for the same action; it goes through the routine call, so both ids share one
// body.
void hide_fixtures_flags_b(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::hide_fixtures_flags_b);
    r.call(fn::hide_fixtures_flags);
}

// Round-dependent pictures and arrows.

void fixtures_round_variant_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::fixtures_round_variant_step);
    const auto [task, sprite] = r.args<uint32_t, uint32_t>();
    (void)task;
    const int16_t round = round_shown(rdram);
    // Picks one of three pictures: 0 in the first round, 2 in the last, 1 in between. In the large
    // field with one leg, round 0 gives 0, round 17 gives 1 and round 30 gives 2.
    const uint32_t word = round == 0 ? 0 : round == last_round(r) ? 2 : 1;
    // Here the parameter byte numbers the picture, not a pairing row. A record is three 4-byte
    // words, one per choice above: parameter 2 in the last round reads at offset 2 * 12 + 2 * 4 =
    // 32.
    const uint32_t record = ram::round_variant_records + 12u * row_of(r, sprite);
    sprite_at(r, sprite).image_word() = r.span<uint32_t>(record + 4 * word, 1)[0].get();
}

// The conditions under which a sprite is shown. They are template arguments, so one step body
// serves the round arrows, the row arrows and the played marker; holds evaluates them.
enum class shown_when : uint8_t { past_first_round, before_last_round, rows_above, rows_below, played };

bool rows_below(const routine& r) {
    // The highest first row that still leaves something below is limit - 1. Sixteen teams make 8
    // pairings, and with 7 visible the list can start at row 0 or 1; otherwise 16 pairings allow
    // rows 0 to 9.
    const int16_t limit = header(r).team_count() == 16 ? 1 : 9;
    return first_row(r.rdram()) < limit;
}
bool holds(const routine& r, shown_when w) {
    switch (w) {
    case shown_when::past_first_round: return round_shown(r.rdram()) != 0;
    case shown_when::before_last_round: return round_shown(r.rdram()) != last_round(r);
    case shown_when::rows_above: return first_row(r.rdram()) != 0;
    case shown_when::rows_below: return rows_below(r);
    // Handles shown_when::played. The comparison is strict: the round whose index equals the
    // header's round does not count as played yet.
    default: return round_shown(r.rdram()) < header(r).round();
    }
}

// Sets the draw state and nothing else; unlike the marker, flag and plate steps it does not call
// update for the sprite.
template <const routine_id& Id, shown_when When>
void visibility_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const auto [task, sprite] = r.args<uint32_t, uint32_t>();
    (void)task;
    set_visible(sprite_at(r, sprite), holds(r, When));
}

// The arrows of hidden rows, which the scroll handlers show and hide too.
template <const routine_id& Id, shown_when When, const global<uint32_t>& Arrow>
void register_arrow(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const uint32_t sprite = r.arg<uint32_t>();
    // The state is set at registration too, so the arrow is already right before the first scroll.
    set_visible(sprite_at(r, sprite), holds(r, When));
    // Publishes the sprite's address. It has to be that of the live arrow, since code that reads
    // the global writes to the sprite behind it.
    Arrow(rdram) = sprite;
    r.ret(0);
}

// Row backgrounds and team plates.

template <const routine_id& Id, uint32_t Side>
void row_highlight_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const auto [task, sprite] = r.args<uint32_t, uint32_t>();
    (void)task;
    constexpr uint16_t bank = 49;
    // Evaluated per side, so when the first user team plays away, just the away half of the row is
    // highlighted.
    const bool user = first_user_team(r, team_at(r, row_byte(r, row_of(r, sprite), Side)));
    r.call(gfx2d::fn::set_sprite_palette, sprite, bank, uint16_t{user ? uint16_t{37} : uint16_t{36}});
    // Group 51 holds the half-row backgrounds as well as the digits: entry 6 for the first user
    // team and entry 4 for the rest. Palette and image both depend on the same test and are
    // switched together.
    sprite_at(r, sprite).image() = image_group(r, digit_group) + 12u * (user ? 6 : 4);
    update(r, sprite);
}

// The plate at its set-up place: row k of the list as it stands at set-up, no scroll counted.
template <const routine_id& Id, uint32_t Side, int16_t X>
void place_plate(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const auto [sprite, motion] = r.args<uint32_t, uint32_t>();
    // Uses the whole parameter, not just its low byte, so it must be a plain row number: it
    // indexes the row heights and the pairing list.
    const uint32_t k = parameter(r, motion);
    r.call(frontend::fn::set_fe_sprite_position, sprite, X, r.at(ram::fixtures_row_heights, k).get());
    // The team id is itself the entry number in the group. Row 3 away takes the id at byte 7;
    // plate_step later replaces the picture by the one for the scrolled list.
    sprite_at(r, sprite).image() = image_group(r, team_plate_group) + 12u * team_at(r, 2 * k + Side);
    r.ret(0);
}

template <const routine_id& Id, uint32_t Side>
void plate_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const auto [task, sprite] = r.args<uint32_t, uint32_t>();
    (void)task;
    const uint8_t k = row_of(r, sprite);
    // Looked up once, so picture and colours are bound to belong to the same team.
    const uint8_t team = team_at(r, row_byte(r, k, Side));
    r.call(frontend::shared::fn::set_sprite_image_group10, sprite, team);
    r.call(frontend::shared::fn::set_user_team_colours, sprite, team);
    // Keys fall from top to bottom: row 0 gets 11 and row 6 gets 5, which gives the rows distinct
    // places in the sort order.
    sprite_at(r, sprite).sort_key() = static_cast<uint16_t>(11 - k);
    update(r, sprite);
}

// Points the sprite at a fixed record, in the same field that fixtures_round_variant_step fills
// according to the round.
template <const routine_id& Id, uint32_t Record>
void set_word30(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    sprite_at(r, r.arg<uint32_t>()).image_word() = Record;
    r.ret(0);
}

void shift_right_for_single_leg(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::shift_right_for_single_leg);
    const sprite_record s = sprite_at(r, r.arg<uint32_t>());
    // legs() is 0 for a single leg and 1 for two, as last_round reads it, so the shift applies
    // when the value is not 1.
    if (header(r).legs() != 1) {
        // The shift is relative to the current x: a second run on the same sprite would move it by
        // 48 in total, so this belongs in one-time set-up.
        s.x() = static_cast<int16_t>(s.x() + 24);
    }
    r.ret(0);
}

// The heading: digits of the calendar entry and of the round inside its leg.

// A tens digit: hidden below 10.
void tens_digit(const routine& r, uint32_t sprite, uint32_t value) {
    const sprite_record s = sprite_at(r, sprite);
    if (value < 10) {
        set_visible(s, false);
        return;
    }
    // Needed because an earlier value below 10 may have hidden this sprite.
    set_visible(s, true);
    s.image() = digit_image(r, value / 10);
}
// Never hidden, so a value such as 20 still shows its 0.
void units_digit(const routine& r, uint32_t sprite, uint32_t value) { sprite_at(r, sprite).image() = digit_image(r, value % 10); }
void heading_entry(const routine& r, uint32_t sprite, uint16_t entry) {
    r.call(engine::fn::set_sprite_by_group_entry, sprite, heading_list, entry);
}

enum class heading_value : uint8_t { entry_e0, entry_e1, leg_round };
uint32_t value_of(const routine& r, heading_value v) {
    switch (v) {
    case heading_value::entry_e0: return round_entry_byte(r, 0);
    case heading_value::entry_e1: return round_entry_byte(r, 1);
    // round_in_leg counts from 0 and the heading from 1. In the large field, round index 45 is 45
    // - 31 = 14 within the second leg and is shown as 15.
    default: return static_cast<uint32_t>(round_in_leg(r) + 1);
    }
}

// One body for the digit sprites. The tens and units sprites of a number run separately and each
// works out the full value, so they agree as long as the round shown is the same for both.
template <const routine_id& Id, heading_value V, bool Tens>
void digit_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const auto [task, sprite] = r.args<uint32_t, uint32_t>();
    (void)task;
    const uint32_t v = value_of(r, V);
    if (Tens) {
        tens_digit(r, sprite, v);
    } else {
        units_digit(r, sprite, v);
    }
}

void round_entry_e0_tens_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::round_entry_e0_tens_step);
    const auto [task, sprite] = r.args<uint32_t, uint32_t>();
    (void)task;
    const uint32_t e0 = round_entry_byte(r, 0);
    tens_digit(r, sprite, e0);
    // The fixed place is applied just when the digit is visible; below 10 the hidden sprite keeps
    // its position.
    if (e0 >= 10) {
        r.call(frontend::fn::set_fe_sprite_position, sprite, int16_t{182}, int16_t{50});
    }
}

void round_entry_e0_label_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::round_entry_e0_label_step);
    const auto [task, sprite] = r.args<uint32_t, uint32_t>();
    (void)task;
    // The first calendar byte selects the picture directly: a value of 3 takes entry 59 of the
    // heading list.
    heading_entry(r, sprite, static_cast<uint16_t>(56 + round_entry_byte(r, 0)));
}

void leg_round_suffix_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::leg_round_suffix_step);
    const auto [task, sprite] = r.args<uint32_t, uint32_t>();
    (void)task;
    // ordinal_entry expects the round counted from 0, hence no + 1 here. The entries are 41 to 44:
    // the 21st round passes 20 and gets 41, the 12th passes 11 and gets 44.
    heading_entry(r, sprite, heading::ordinal_entry(round_in_leg(r), 41));
}

template <const routine_id& Id, uint16_t FirstLeg>
void leg_label(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const auto [task, sprite] = r.args<uint32_t, uint32_t>();
    (void)task;
    // The label for the second leg directly follows that for the first. With 15 rounds per leg,
    // indexes 0 to 14 take FirstLeg and 15 onwards the next entry, for instance 54 and then 55.
    heading_entry(r, sprite, round_shown(rdram) < leg_rounds(r) ? FirstLeg : static_cast<uint16_t>(FirstLeg + 1));
}

void place_at_row_height(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::place_at_row_height);
    const auto [sprite, motion] = r.args<uint32_t, uint32_t>();
    (void)sprite;
    const uint32_t k = parameter(r, motion);
    int16_t y = 0;
    // The parameter selects both table and row: 0 to 6 index the first table, 8 to 14 the second
    // after taking off 8, so 10 reads row 2 there.
    if (k <= 6) {
        y = r.at(ram::row_heights_a, k);
    } else if (k >= 8 && k <= 14) {
        y = r.at(ram::row_heights_b, k - 8);
    } else {
        // 7 lies in the gap between the two tables and is rejected like anything above 14, before
        // it can index out of range.
        r.fatal("sprite parameter %u names no row height (0-6 and 8-14 do)\n", k);
    }
    // The height goes into the motion record as the start, with x at 0; the sprite record itself
    // is not touched here.
    r.call(frontend::s17::fn::set_motion_start, motion, int16_t{0}, y);
    r.ret(0);
}

// For sprites that need no decision per frame: it just runs the shared update with their own
// motion record.
void plain_sprite_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::plain_sprite_step);
    const auto [task, sprite] = r.args<uint32_t, uint32_t>();
    (void)task;
    update(r, sprite);
}

} // namespace

routine_table round_fixtures_display_routines() {
    // In the template entries the id stands twice, as the registered name and as the Id from which
    // the body builds its routine; the two have to match. The table is static, so it outlives this
    // call.
    static constexpr routine_entry table[] = {
        US_ROUTINE(pairing_team_id),
        US_TEMPLATE_ROUTINE(set_attribute_from_param, attribute_from_param<fn::set_attribute_from_param>),
        US_TEMPLATE_ROUTINE(set_attribute_from_param_b, attribute_from_param<fn::set_attribute_from_param_b>),
        US_TEMPLATE_ROUTINE(fixtures_user_marker_home_step, user_marker_step<fn::fixtures_user_marker_home_step, 0>),
        US_TEMPLATE_ROUTINE(fixtures_user_marker_away_step, user_marker_step<fn::fixtures_user_marker_away_step, 1>),
        US_TEMPLATE_ROUTINE(fixtures_flag_home_init, flag_init<fn::fixtures_flag_home_init, 0, fn::fixtures_flag_home_step>),
        US_TEMPLATE_ROUTINE(fixtures_flag_away_init, flag_init<fn::fixtures_flag_away_init, 1, fn::fixtures_flag_away_step>),
        US_TEMPLATE_ROUTINE(fixtures_flag_home_step, flag_step<fn::fixtures_flag_home_step, 0>),
        US_TEMPLATE_ROUTINE(fixtures_flag_away_step, flag_step<fn::fixtures_flag_away_step, 1>),
        US_ROUTINE(rebind_fixtures_flags),
        US_ROUTINE(zoom_shared_flags_step),
        US_ROUTINE(hide_fixtures_flags),
        US_ROUTINE(hide_fixtures_flags_b),
        US_ROUTINE(fixtures_round_variant_step),
        US_TEMPLATE_ROUTINE(fixtures_previous_round_arrow_step,
                            visibility_step<fn::fixtures_previous_round_arrow_step, shown_when::past_first_round>),
        US_TEMPLATE_ROUTINE(fixtures_next_round_arrow_step,
                            visibility_step<fn::fixtures_next_round_arrow_step, shown_when::before_last_round>),
        US_TEMPLATE_ROUTINE(fixtures_more_above_step, visibility_step<fn::fixtures_more_above_step, shown_when::rows_above>),
        US_TEMPLATE_ROUTINE(fixtures_more_below_step, visibility_step<fn::fixtures_more_below_step, shown_when::rows_below>),
        US_TEMPLATE_ROUTINE(played_round_marker_step, visibility_step<fn::played_round_marker_step, shown_when::played>),
        US_TEMPLATE_ROUTINE(register_more_above_arrow,
                            register_arrow<fn::register_more_above_arrow, shown_when::rows_above, ram::fixtures_more_above_arrow>),
        US_TEMPLATE_ROUTINE(register_more_below_arrow,
                            register_arrow<fn::register_more_below_arrow, shown_when::rows_below, ram::fixtures_more_below_arrow>),
        US_TEMPLATE_ROUTINE(fixtures_row_highlight_home_step, row_highlight_step<fn::fixtures_row_highlight_home_step, 0>),
        US_TEMPLATE_ROUTINE(fixtures_row_highlight_away_step, row_highlight_step<fn::fixtures_row_highlight_away_step, 1>),
        US_TEMPLATE_ROUTINE(place_fixtures_plate_home, place_plate<fn::place_fixtures_plate_home, 0, 52>),
        US_TEMPLATE_ROUTINE(place_fixtures_plate_away, place_plate<fn::place_fixtures_plate_away, 1, 204>),
        US_TEMPLATE_ROUTINE(fixtures_plate_home_step, plate_step<fn::fixtures_plate_home_step, 0>),
        US_TEMPLATE_ROUTINE(fixtures_plate_away_step, plate_step<fn::fixtures_plate_away_step, 1>),
        US_TEMPLATE_ROUTINE(set_sprite_word30_6464, set_word30<fn::set_sprite_word30_6464, ram::sprite_word30_6464_record>),
        US_TEMPLATE_ROUTINE(set_sprite_word30_64b8, set_word30<fn::set_sprite_word30_64b8, ram::sprite_word30_64b8_record>),
        US_TEMPLATE_ROUTINE(set_sprite_word30_65b4, set_word30<fn::set_sprite_word30_65b4, ram::sprite_word30_65b4_record>),
        US_ROUTINE(shift_right_for_single_leg),
        US_ROUTINE(round_entry_e0_tens_step),
        US_ROUTINE(round_entry_e0_label_step),
        US_TEMPLATE_ROUTINE(round_entry_e1_tens_step, digit_step<fn::round_entry_e1_tens_step, heading_value::entry_e1, true>),
        US_TEMPLATE_ROUTINE(round_entry_e1_units_step, digit_step<fn::round_entry_e1_units_step, heading_value::entry_e1, false>),
        US_TEMPLATE_ROUTINE(leg_round_tens_step, digit_step<fn::leg_round_tens_step, heading_value::leg_round, true>),
        US_TEMPLATE_ROUTINE(leg_round_units_step, digit_step<fn::leg_round_units_step, heading_value::leg_round, false>),
        US_ROUTINE(leg_round_suffix_step),
        US_TEMPLATE_ROUTINE(leg_label_step, leg_label<fn::leg_label_step, 54>),
        US_TEMPLATE_ROUTINE(leg_label_b_step, leg_label<fn::leg_label_b_step, 69>),
        US_ROUTINE(place_at_row_height),
        US_ROUTINE(plain_sprite_step),
    };
    return {section, table};
}

} // namespace us::screens::s38

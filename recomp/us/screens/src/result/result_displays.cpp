// What the match result screen's display scripts call: start positions, plates and banners in
// the drawing sides' colours, the pictures of the final period, the number elements of the
// scores, period goals, shoot-out goals and counters, the six elements of a goal row with the
// goals that break a rule marked, the two fades and the animation of the goal page, and the
// slides of the goal rows and scroll arrows when the page opens, closes or scrolls.
//
// The element pool can run dry: `alloc_block_chain` then gives -1, and the number it was for is
// not shown (a row keeps the elements its chain holds).
#include "us_screens/routines.hpp"

#include <cstdint>
#include <iterator>

#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/fe_task.hpp"
#include "us_common/match.hpp"
#include "us_common/routine.hpp"
#include "us_common/sprite_motion.hpp"
#include "us_common/sprites.hpp"
#include "us_common/teams.hpp"

namespace us::screens::s31 {
namespace {

// Flag word A's goal page events, and flag word B's bit that animation C raises for fade B.
constexpr uint32_t page_opened = 0x01;
// These four bits must equal the ones match_result.cpp raises for opening, closing and scrolling;
// a value changed on one side alone would cut the handlers off from the displays.
constexpr uint32_t page_closed = 0x02;
constexpr uint32_t scrolled_down = 0x04;
constexpr uint32_t scrolled_up = 0x08;
// Shares flag word B with the page sliding bit 0x08, so the two must stay different bits.
constexpr uint32_t fade_b_cue = 0x02;

constexpr uint8_t element_layer = 10;
constexpr uint16_t attach_flags = 3;
constexpr uint16_t number_attach_flags = 19;
// Stands in a goal's scorer or second player field when there is no such player.
constexpr uint8_t no_player = 255;
constexpr uint32_t row_elements_count = 6;
// The allocator's -1 as an unsigned word. The same value ends a chain of elements, so one test
// covers both a dry pool and the end of a row.
constexpr uint32_t no_element = 0xFFFFFFFFu;

// Result query codes and goal fields the displays read.
constexpr int8_t code_final_period = 10;
constexpr int8_t code_shootout_played = 11;
constexpr int8_t code_goals = 12;
// Periods 0 to 3 use codes 13 to 16, and the matching comparison codes run from 27 to 30.
// build_score_numbers adds the period to the first code, so both runs must stay unbroken.
constexpr int8_t code_period_goals = 13;
constexpr int8_t code_shootout_goals = 17;
constexpr int8_t code_more_goals = 26;
constexpr int8_t code_more_period_goals = 27;
constexpr int8_t code_more_shootout_goals = 31;
constexpr uint8_t field_team = 0;
constexpr uint8_t field_side = 1;
constexpr uint8_t field_scorer = 2;
constexpr uint8_t field_second = 3;
constexpr uint8_t field_period = 10;
constexpr uint8_t rule_any = 0;

// The fades' alpha steps and animation C's steps.
constexpr uint8_t fade_steps = 17;
constexpr uint8_t fade_step_frames = 4;
// Steps count from 0, so 2 is the third picture.
constexpr int8_t anim_c_cue_step = 2;
constexpr int8_t anim_c_steps = 8;
constexpr uint32_t anim_c_image_group = 17;

sprite_record sprite_at(const routine& r, uint32_t a) { return r.view<sprite_record>(a); }
sprite_motion motion_at(const routine& r, uint32_t a) { return r.view<sprite_motion>(a); }
match_result_table result_table(const routine& r) { return r.at(ram::match_result_tables, 0); }

struct point {
    int16_t x, y;
};
// Each entry is an x and y halfword pair of four bytes, so entry 3 starts at byte 12.
point table_point(const routine& r, uint32_t table, uint32_t i) {
    const mem_span<int16_t> pair = r.span<int16_t>(table + 4 * i, 2);
    return {pair[0], pair[1]};
}
int16_t plate_height(const routine& r, uint32_t p) { return r.span<int16_t>(ram::plate_heights + 2 * p, 1)[0]; }

void start_at(const routine& r, uint32_t motion, point p) { r.call(frontend::s17::fn::set_motion_start, motion, p.x, p.y); }

// The side is a drawing side, not a team number. The code picks the value, and the answer comes
// back as a signed word even for yes or no questions.
int32_t query(const routine& r, uint8_t side, int8_t code) {
    return r.call<int32_t>(fn::func_8028419C_ovl_3E61C0, static_cast<int8_t>(side), code);
}
uint32_t goal_field(const routine& r, int16_t g, uint8_t f) {
    return r.call<uint16_t>(fn::func_8028489C_ovl_3E61C0, g, f);
}
// 0 when the goal breaks the rule.
uint8_t rule_kept(const routine& r, int16_t g, uint8_t rule) {
    // The goal number is narrowed to a byte here, which the list's cap of 99 goals leaves room
    // for.
    return r.call<uint8_t>(fn::func_80284AC4_ovl_3E61C0, static_cast<uint8_t>(g), rule);
}
// The motion's parameter holds the row, not the goal. The goal is looked up anew on each call, so
// no goal number is kept in the row's own data.
int16_t row_goal(const routine& r, uint32_t motion) {
    return r.call<int16_t>(fn::goal_for_list_row, static_cast<int16_t>(motion_at(r, motion).parameter().get()));
}
uint8_t script_register(const routine& r) { return r.call<uint8_t>(frontend::fn::get_script_register); }
bool flag_a(const routine& r, uint32_t bits) { return r.call<uint32_t>(frontend::fn::test_fe_flag_a, bits) != 0; }
bool flag_b(const routine& r, uint32_t bits) { return r.call<uint32_t>(frontend::fn::test_fe_flag_b, bits) != 0; }
uint32_t team_side_word(const routine& r, uint32_t t) { return r.at(::us::ram::team_records, t).match_word(); }

// Start positions and placements.

template <const routine_id& Id, int16_t X>
void start_fixed(uint8_t* rdram, recomp_context* ctx) {
    // One body serves the fixed start positions; Id tells the routine object which entry it is
    // running as, and X is the only other difference.
    const routine r(rdram, ctx, Id);
    const auto [sprite, motion] = r.args<uint32_t, uint32_t>();
    (void)sprite;
    start_at(r, motion, {X, 0});
    r.ret(0);
}

// Uses the same x of 51 and the same height table as place_row_label, so a change to one position
// needs the same change in the other.
void result_start_row_label(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::result_start_row_label);
    const auto [sprite, motion] = r.args<uint32_t, uint32_t>();
    (void)sprite;
    start_at(r, motion, {51, plate_height(r, motion_at(r, motion).parameter())});
    r.ret(0);
}

// The motion's parameter picks the entry, and it must lie within the table because nothing checks
// it here.
template <const routine_id& Id, uint32_t Table>
void start_from_table(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const auto [sprite, motion] = r.args<uint32_t, uint32_t>();
    (void)sprite;
    start_at(r, motion, table_point(r, Table, motion_at(r, motion).parameter()));
    r.ret(0);
}

void place(const routine& r, uint32_t sprite, int16_t x, int16_t y) { r.call(frontend::fn::set_fe_sprite_position, sprite, x, y); }

// A plate at its height in the colours of the team drawn on the other side.
template <const routine_id& Id, int16_t X, uint32_t ColourTeam>
void place_plate(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const auto [sprite, motion] = r.args<uint32_t, uint32_t>();
    place(r, sprite, X, plate_height(r, motion_at(r, motion).parameter()));
    r.call(fn::set_side_colour_alpha, sprite, team_side_word(r, ColourTeam));
    r.ret(0);
}

void place_row_label(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::place_row_label);
    const auto [sprite, motion] = r.args<uint32_t, uint32_t>();
    place(r, sprite, 51, plate_height(r, motion_at(r, motion).parameter()));
    r.ret(0);
}

// The left banner takes team 1's side word and the right one team 0's, the same crossing as for
// the plates.
template <const routine_id& Id, int16_t X, uint32_t ColourTeam>
void place_banner(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const uint32_t sprite = r.arg<uint32_t>();
    r.call(fn::set_side_colour_alpha, sprite, team_side_word(r, ColourTeam));
    place(r, sprite, X, 0);
    r.ret(0);
}

// Colours by the side word's drawing bit; scene modes 13 and 15 swap the two.

struct rgba {
    uint8_t red, green, blue, alpha;
};
struct side_colours {
    // `set` is the colour for a side word with bit 0 set, before any swap by scene mode.
    rgba set, clear;
};
constexpr side_colours colour_alpha{{250, 0, 35, 153}, {0, 20, 250, 179}};
// The alpha of 0 here and in colour_dark is never applied, because set_side_rgb passes on only
// red, green and blue.
constexpr side_colours colour_plain{{250, 0, 35, 0}, {0, 20, 250, 0}};
constexpr side_colours colour_dark{{200, 0, 50, 0}, {0, 0, 200, 0}};

// Comparing the bit with `swapped` acts as an exclusive or: a set bit gives `set` in an ordinary
// scene and `clear` in scene 13, and a clear bit the reverse.
const rgba& side_colour(uint8_t* rdram, const side_colours& c, uint32_t side_word) {
    const uint8_t scene = kernel::ram::match_scene_mode(rdram);
    const bool swapped = scene == 13 || scene == 15;
    return ((side_word & 1) != 0) != swapped ? c.set : c.clear;
}

void set_side_colour_alpha(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_side_colour_alpha);
    // The side word is cut to 16 bits, which loses nothing needed, as only bit 0 is tested.
    const auto [sprite, side_word] = r.args<uint32_t, uint16_t>();
    const rgba& c = side_colour(rdram, colour_alpha, side_word);
    const sprite_record s = sprite_at(r, sprite);
    // Writes the record's colour bytes directly, so the sprite's earlier alpha is replaced as
    // well.
    s.red() = c.red;
    s.green() = c.green;
    s.blue() = c.blue;
    s.alpha() = c.alpha;
    r.ret(0);
}

void rgb(const routine& r, uint32_t sprite, const rgba& c) {
    r.call(engine::fn::set_sprite_rgb, sprite, c.red, c.green, c.blue);
}

// Leaves alpha to the caller, unlike set_side_colour_alpha; set_goal_row_plate sets its own
// afterwards.
template <const routine_id& Id, const side_colours& Colours>
void set_side_rgb(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const auto [sprite, side_word] = r.args<uint32_t, uint16_t>();
    rgb(r, sprite, side_colour(rdram, Colours, side_word));
    r.ret(0);
}

constexpr rgba white{255, 255, 255, 0};
constexpr rgba black{0, 0, 0, 0};
template <const routine_id& Id, const rgba& Colour>
void set_fixed_colour(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    rgb(r, r.arg<uint32_t>(), Colour);
    r.ret(0);
}

// The pictures of the final period.

constexpr uint32_t shootout_goals_offset = 0x0E;
// Reads the team records and not the result table. It is the same test prepare_match_result makes:
// a shoot-out counts once either team's counter is nonzero.
bool shootout_goals_scored(const routine& r) {
    const auto of = [&](uint32_t t) {
        return r.span<uint16_t>(r.at(::us::ram::team_records, t).addr() + shootout_goals_offset, 1)[0].get();
    };
    return of(0) != 0 || of(1) != 0;
}

void set_period_banner(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_period_banner);
    const uint32_t sprite = r.arg<uint32_t>();
    constexpr uint16_t banner_list = 16;
    constexpr uint16_t period_entries[] = {75, 76, 88, 91};
    uint16_t entry = 0;
    const uint8_t scene = kernel::ram::match_scene_mode(rdram);
    // The order sets the priority: shoot-out goals win over scene modes 13 and 15, and these win
    // over the period. A shoot-out in scene 13 therefore shows entry 89, not 43.
    if (shootout_goals_scored(r)) {
        entry = 89;
    } else if (scene == 13 || scene == 15) {
        entry = 43;
    } else {
        const uint8_t override_period = screens::ram::final_period_override(rdram);
        const uint8_t p = override_period != 0 ? override_period : ::us::ram::match_period(rdram).get();
        // The period is not masked here as it is for the table's final_period. Period 2 gives
        // entry 88, while 4 or more leaves the sprite's picture as it was.
        if (p >= std::size(period_entries)) {
            r.ret(0);
            return;
        }
        entry = period_entries[p];
    }
    r.call(engine::fn::set_sprite_by_group_entry, sprite, banner_list, entry);
    r.ret(0);
}

void set_period_image(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_period_image);
    const uint32_t sprite = r.arg<uint32_t>();
    constexpr int16_t shootout_image = 9;
    // Without shoot-out goals the id comes from the table's final period, so prepare_match_result
    // must have run. That routine has already stopped on a period of 5 or more in this case.
    const int16_t id = shootout_goals_scored(r)
                           ? shootout_image
                           : r.span<int16_t>(ram::final_period_image_ids + 2 * result_table(r).final_period(), 1)[0].get();
    r.call(engine::fn::set_sprite_by_id, sprite, id);
    r.ret(0);
}

template <const routine_id& Id, uint32_t Record>
void set_word30(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    // Stores the record's address itself; nothing is read from it here.
    sprite_at(r, r.arg<uint32_t>()).image_word() = Record;
    r.ret(0);
}

// Number elements.

// One element from the pool, or none when the pool is dry.
uint32_t one_element(const routine& r) { return r.call(frontend::fn::alloc_block_chain, uint8_t{1}); }

// Ties an element to its sprite. The flags are added to those already there, and the callers here
// do this after initialising the element.
void hang(const routine& r, uint32_t element, uint32_t sprite, uint16_t flags) {
    r.call(gfx2d::fn::or_element_flags_0c, element, flags);
    r.call(gfx2d::fn::set_element_word1c, element, sprite);
}
void colour_byte(const routine& r, uint32_t element, uint8_t colour) { r.call(gfx2d::fn::set_element_byte12, element, colour); }

// The style routines used here share one argument order, so the style can be passed as an id. The
// position is widened to full words for the call.
void number(const routine& r, const routine_id& style, uint32_t element, point at, uint8_t digits, int32_t value) {
    r.call(style, element, int32_t{at.x}, int32_t{at.y}, uint32_t{element_layer}, uint32_t{digits}, value);
}

void build_stat_number(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::build_stat_number);
    const auto [sprite, motion] = r.args<uint32_t, uint32_t>();
    const uint8_t side = motion_at(r, motion).index();
    // The display script puts the query code in its register beforehand, so this one routine can
    // show any of the counters.
    const int32_t v = query(r, side, static_cast<int8_t>(script_register(r)));
    const uint32_t e = one_element(r);
    if (e != no_element) {
        number(r, scene3d::fn::init_element_style14, e, {0, 0}, 3, v);
        hang(r, e, sprite, number_attach_flags);
    }
    r.ret(0);
}

// A period or shoot-out number: colour 3 for the side with more, 4 otherwise.
void period_number(const routine& r, uint32_t sprite, uint8_t side, uint32_t pair, int8_t code, int8_t more_code) {
    // Each number takes an element of its own, so when the pool runs dry partway the numbers built
    // earlier stay.
    const uint32_t e = one_element(r);
    if (e == no_element) {
        return;
    }
    // A side has five positions of four bytes, hence the step of 20. The shoot-out is pair 4, so
    // side 1 finds it at byte 20 + 16 = 36.
    number(r, scene3d::fn::init_element_style15, e, table_point(r, ram::period_number_positions + 20 * side, pair), 2,
           query(r, side, code));
    // On equal numbers neither side should be given as having more, so this tests for exactly 1
    // and uses colour 4 for everything else.
    colour_byte(r, e, query(r, side, more_code) == 1 ? 3 : 4);
    hang(r, e, sprite, number_attach_flags);
}

void build_score_numbers(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::build_score_numbers);
    const auto [sprite, motion] = r.args<uint32_t, uint32_t>();
    const uint8_t side = motion_at(r, motion).index();
    const uint32_t e = one_element(r);
    if (e != no_element) {
        number(r, scene3d::fn::init_element_style11, e, {0, 0}, 2, query(r, side, code_goals));
        // The side with more goals gets colour 9 and otherwise colour 0 is used; the period
        // numbers use 3 and 4 instead.
        colour_byte(r, e, query(r, side, code_more_goals) == 1 ? 9 : 0);
        hang(r, e, sprite, attach_flags);
    }
    const auto last = static_cast<int8_t>(query(r, side, code_final_period));
    constexpr uint32_t shootout_pair = 4;
    // The final period is included: with a final period of 1 the loop shows codes 13 and 14 and
    // compares with 27 and 28. A negative answer would show no period at all.
    for (int32_t k = 0; k <= last; k++) {
        period_number(r, sprite, side, static_cast<uint32_t>(k), static_cast<int8_t>(code_period_goals + k),
                      static_cast<int8_t>(code_more_period_goals + k));
    }
    // Stands outside the loop because the shoot-out has its own position and may follow any final
    // period.
    if (query(r, side, code_shootout_played) != 0) {
        period_number(r, sprite, side, shootout_pair, code_shootout_goals, code_more_shootout_goals);
    }
    r.ret(0);
}

void set_goal_period_icon(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_goal_period_icon);
    const auto [sprite, motion] = r.args<uint32_t, uint32_t>();
    const int16_t g = row_goal(r, motion);
    const uint32_t period = goal_field(r, g, field_period);
    // The goal's period indexes a table of halfword ids, so period 2 reads byte 4. The picture is
    // set before the sprite is shown, so the old one does not appear.
    r.call(engine::fn::set_sprite_by_id, sprite, r.span<uint16_t>(ram::period_icon_ids + 2 * period, 1)[0].get());
    r.call(engine::fn::show_sprite, sprite);
    r.ret(0);
}

// Goal rows. The row's task keeps the rule bits in byte +0x24 and the element chain in +0x5C.

constexpr uint32_t row_elements_local = 14;
mem_ref<uint8_t> row_rule_failures(const routine& r, uint32_t task) { return r.span<uint8_t>(task + 0x24, 1)[0]; }
// Locals are words starting at +0x24, which puts local 14 at 0x24 + 4 * 14 = 0x5C. The rule bits
// at +0x24 therefore lie inside local 0, which must not be used for anything else in a row's task.
mem_ref<uint32_t> row_elements(const routine& r, uint32_t task) {
    return r.view<fe_task>(task).local(row_elements_local);
}
// The row's data belongs to the task that owns the motion, so routines given only a motion reach
// it this way.
uint32_t sprite_task(const routine& r, uint32_t motion) { return motion_at(r, motion).owner_task(); }
// An element's first word links to the next one.
uint32_t next_element(const routine& r, uint32_t element) { return r.span<uint32_t>(element, 1)[0]; }

void alloc_row_elements(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::alloc_row_elements);
    const auto [sprite, motion] = r.args<uint32_t, uint32_t>();
    (void)sprite;
    // Stores the head of the chain even when it is -1, and build_goal_row tests for that. This
    // must run before the row is built or coloured, as both follow the stored head.
    row_elements(r, sprite_task(r, motion)) = r.call(frontend::fn::alloc_block_chain, uint8_t{row_elements_count});
    r.ret(0);
}

void attach_row_element(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::attach_row_element);
    const auto [element, sprite] = r.args<uint32_t, uint32_t>();
    hang(r, element, sprite, attach_flags);
    r.call(gfx2d::fn::set_element_flag_400, element, 4u);
}

// k is the element's place in the row, from 2 to 5. Places 2 and 3 use a two-digit style drawn 8
// to the left, so an x of 100 becomes 92. Place 4 has two digits and place 5 has one, both in
// colour 3. Places 2 and 4 also pass 1 to the flag call, the other two 0.
void init_row_number(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::init_row_number);
    const auto [element, x, y, value, k] = r.args<uint32_t, int16_t, int16_t, int32_t, uint8_t>();
    if (k < 4) {
        number(r, scene3d::fn::init_element_style14b, element, {static_cast<int16_t>(x - 8), y}, 2, value);
        r.call(gfx2d::fn::or_element_flags_26, element, k == 2 ? 1u : 0u);
        return;
    }
    number(r, scene3d::fn::init_element_style4, element, {x, y}, k == 4 ? 2 : 1, value);
    r.call(gfx2d::fn::or_element_flags_26, element, k == 4 ? 1u : 0u);
    colour_byte(r, element, 3);
}

void build_goal_row(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::build_goal_row);
    // Named copies of the arguments, which the lambdas below capture.
    const auto arguments = r.args<uint32_t, uint32_t>();
    const uint32_t sprite = std::get<0>(arguments);
    const uint32_t motion = std::get<1>(arguments);
    // The row is built by walking the chain in a fixed order: scorer, second player, then four
    // numbers. An element's place in the chain is also its bit in the rule byte and its index in
    // the colour tables, so the order must not change on its own.
    const uint32_t task = sprite_task(r, motion);
    const mem_ref<uint8_t> failures = row_rule_failures(r, task);
    // Cleared before anything can return early, so a row without elements does not keep the bits
    // of an earlier goal.
    failures = 0;
    const int16_t g = row_goal(r, motion);
    const uint32_t side = goal_field(r, g, field_side);
    const uint32_t team = goal_field(r, g, field_team);
    // Six positions of four bytes make 24 bytes per side.
    const uint32_t positions = ram::row_element_positions + 24 * side;
    const auto attach = [&](uint32_t e) { r.call(fn::attach_row_element, e, sprite); };
    // Recolours an element whose goal breaks the rule and records its bit, from which
    // colour_failed_row_elements later finds it again.
    const auto mark = [&](uint32_t e, uint8_t rule, uint32_t bit, uint8_t colour) {
        if (rule_kept(r, g, rule) == 0) {
            colour_byte(r, e, colour);
            failures |= bit;
        }
    };

    uint32_t e = row_elements(r, task);
    if (e == no_element) {
        r.ret(0);
        return;
    }
    const point at0 = table_point(r, positions, 0);
    const uint32_t scorer = goal_field(r, g, field_scorer);
    // Without a scorer an image takes the place of the player element, since 255 is not a player
    // to look up.
    if (scorer == no_player) {
        r.call(scene3d::fn::init_element_with_image, e, int32_t{at0.x}, int32_t{at0.y}, uint32_t{element_layer},
               r.span<uint32_t>(screens::ram::no_scorer_image_word, 1)[0].get());
    } else {
        r.call(scene3d::fn::init_team_player_element, e, team, scorer, int32_t{at0.x}, int32_t{at0.y}, uint32_t{element_layer});
    }
    attach(e);
    mark(e, 3, 0x01, 0);

    e = next_element(r, e);
    if (e == no_element) {
        r.ret(0);
        return;
    }
    const uint32_t second = goal_field(r, g, field_second);
    if (second == no_player) {
        // The element is switched off but stays in the chain and is still attached, so the numbers
        // after it keep their places and bits.
        r.view<gfx2d_element>(e).draw_state() = 0;
    } else {
        const point at1 = table_point(r, positions, 1);
        r.call(scene3d::fn::init_team_player_element, e, team, second, int32_t{at1.x}, int32_t{at1.y}, uint32_t{element_layer});
    }
    attach(e);
    mark(e, 4, 0x02, 0);

    for (uint32_t k = 2; k < row_elements_count; k++) {
        e = next_element(r, e);
        if (e == no_element) {
            break;
        }
        // The table has four bytes per element and the first one names the goal field to show;
        // element 2 reads byte 8.
        const uint8_t f = r.span<uint8_t>(ram::row_element_fields + 4 * k, 1)[0];
        const point at = table_point(r, positions, k);
        r.call(fn::init_row_number, e, int32_t{at.x}, int32_t{at.y}, goal_field(r, g, f), k);
        attach(e);
        // Must follow init_row_number, which gives places 4 and 5 colour 3 and would undo the
        // mark. Rule 1 covers places 2 and 3 and rule 2 covers places 4 and 5, so breaking rule 1
        // sets bits 0x04 and 0x08, together 0x0C.
        mark(e, k < 4 ? 1 : 2, 1u << k, 13);
    }
    r.ret(0);
}

// Gives the row's elements their colours (`failed_only`: only those that break a rule).
void colour_row(const routine& r, uint32_t motion, uint32_t colours, bool failed_only) {
    // Reads the rule bits but leaves them as they are, so a row can switch between its plain and
    // its marked colours any number of times. A row without elements is passed over, as its chain
    // ends at once.
    const uint32_t task = sprite_task(r, motion);
    const uint8_t failures = row_rule_failures(r, task);
    uint32_t i = 0;
    for (uint32_t e = row_elements(r, task); e != no_element; e = next_element(r, e), i++) {
        // A chain longer than six would read past the colour table, so it stops the program
        // instead.
        if (i >= row_elements_count) [[unlikely]] {
            r.fatal("the goal row's element chain runs past its %u elements\n", row_elements_count);
        }
        // Bit i belongs to the i-th element in the chain: with bits 0x0C only places 2 and 3 are
        // recoloured.
        if (!failed_only || (failures & (1u << i)) != 0) {
            colour_byte(r, e, r.span<uint8_t>(colours + i, 1)[0]);
        }
    }
}
void colour_row_elements(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::colour_row_elements);
    colour_row(r, std::get<1>(r.args<uint32_t, uint32_t>()), ram::row_element_colours, false);
    r.ret(0);
}
void colour_failed_row_elements(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::colour_failed_row_elements);
    colour_row(r, std::get<1>(r.args<uint32_t, uint32_t>()), ram::row_element_failed_colours, true);
    r.ret(0);
}

void test_goal_rule_to_register(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::test_goal_rule_to_register);
    const auto [sprite, motion] = r.args<uint32_t, uint32_t>();
    (void)sprite;
    const int16_t g = row_goal(r, motion);
    const uint8_t rule = script_register(r);
    // The register brings in the rule number and takes back the answer, so the script loses the
    // rule number here. The answer is turned round: 1 means the goal breaks the rule.
    r.call(frontend::fn::set_script_register, uint16_t{rule_kept(r, g, rule) == 0 ? uint16_t{1} : uint16_t{0}});
    r.ret(0);
}

void show_rule_marker(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::show_rule_marker);
    const auto [sprite, motion] = r.args<uint32_t, uint32_t>();
    // Rule 0 is asked for here, and the marker is hidden only when the answer is exactly 1.
    const bool kept = rule_kept(r, row_goal(r, motion), rule_any) == 1;
    r.call(kept ? engine::fn::hide_sprite : engine::fn::show_sprite, sprite);
    r.ret(0);
}

void goal_row_visible(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::goal_row_visible);
    const auto [sprite, motion] = r.args<uint32_t, uint32_t>();
    (void)sprite;
    const int32_t n = ram::result_goal_count(rdram);
    const int32_t p = static_cast<int16_t>(motion_at(r, motion).parameter().get());
    // With two goals, rows 1 and 2 are visible while rows 0 and 3 are not. From four goals on,
    // when the list can scroll, every row is visible, row 0 included.
    r.ret(((n >= p && p != 0) || n > 3) ? 1 : 0);
}

void set_goal_row_plate(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_goal_row_plate);
    const auto [sprite, motion] = r.args<uint32_t, uint32_t>();
    const int16_t g = row_goal(r, motion);
    // The script register picks the look, which decides both the picture and whether a colour is
    // applied.
    const uint8_t look = script_register(r);
    const uint32_t side = goal_field(r, g, field_side);
    const sprite_record s = sprite_at(r, sprite);
    // The table holds a pair of words per look, one for each side: side 1 with look 3 reads word 1
    // + 2 * 3 = 7, at byte 28.
    s.image_word() = r.span<uint32_t>(ram::goal_row_plate_words + 4 * (side + 2u * look), 1)[0].get();
    // Takes the side word from the record with the opposite number, as the plates do.
    const uint32_t side_word = team_side_word(r, side == 0 ? 1 : 0);
    // Looks 0 and 3 share the plain colour and differ in alpha, which is set here because
    // set_side_colour does not pass one on. Look 7 gets the dark colour and keeps its alpha; other
    // looks change only the picture.
    if (look == 0 || look == 3) {
        r.call(fn::set_side_colour, sprite, side_word);
        s.alpha() = look == 0 ? 204 : 127;
    } else if (look == 7) {
        r.call(fn::set_side_colour_dark, sprite, side_word);
    }
    r.ret(0);
}

void set_scroll_arrows_image(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_scroll_arrows_image);
    const uint32_t sprite = r.arg<uint32_t>();
    const int16_t scroll = ram::result_scroll(rdram);
    uint32_t state = 2;
    // Must be tested first: a list of three goals or fewer stays at scroll 0 and would otherwise
    // pass for the top of a longer list. With five goals and a limit of 2, scroll 0 gives state 0,
    // scroll 1 gives state 2 and scroll 2 gives state 1.
    if (ram::result_goal_count(rdram) < 4) {
        state = 3;
    } else if (scroll == 0) {
        state = 0;
    } else if (scroll == ram::result_scroll_limit(rdram)) {
        state = 1;
    }
    sprite_at(r, sprite).image_word() = r.at(ram::scroll_arrow_words, state).get();
    r.ret(0);
}

void slide(const routine& r, uint32_t sprite, uint32_t script) {
    r.call(frontend::fn::start_sprite_motion_script, sprite, script, 0u);
}

void goal_row_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::goal_row_step);
    const auto [task, sprite] = r.args<uint32_t, uint32_t>();
    (void)task;
    // The step gets the sprite, and the motion comes from the sprite's record; the motion's
    // parameter is the row that picks the positions.
    const uint32_t motion = sprite_at(r, sprite).motion_record();
    const uint32_t p = motion_at(r, motion).parameter();
    // One event is handled per call, and opening wins over closing and closing over scrolling.
    // Opening starts from the start table and also sets the position from the target table.
    if (flag_a(r, page_opened)) {
        start_at(r, motion, table_point(r, ram::goal_row_start_positions, p));
        const point target = table_point(r, ram::goal_row_target_positions, p);
        r.call(frontend::fn::set_motion_position, motion, target.x, target.y);
        slide(r, sprite, ram::goal_page_slide_script);
    } else if (flag_a(r, page_closed)) {
        // Closing uses the same slide script as opening, so it is the start point, here the row's
        // open position, that makes the difference.
        start_at(r, motion, table_point(r, ram::goal_row_target_positions, p));
        slide(r, sprite, ram::goal_page_slide_script);
    } else if (flag_a(r, scrolled_down)) {
        slide(r, sprite, ram::goal_list_down_script);
    } else if (flag_a(r, scrolled_up)) {
        slide(r, sprite, ram::goal_list_up_script);
    }
    // Runs on every call, with or without an event, so that a slide already started keeps moving.
    r.call(frontend::fn::update_sprite, sprite, motion);
}

void scroll_arrows_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::scroll_arrows_step);
    const auto [task, sprite] = r.args<uint32_t, uint32_t>();
    (void)task;
    const uint32_t motion = sprite_at(r, sprite).motion_record();
    if (flag_a(r, page_opened)) {
        // The scroll variable is changed before its event is raised, so the picture chosen here
        // fits the new position. It is renewed on opening and closing as well.
        r.call(fn::set_scroll_arrows_image, sprite);
        start_at(r, motion, {0, 0});
        slide(r, sprite, ram::goal_page_slide_script);
    } else if (flag_a(r, page_closed)) {
        r.call(fn::set_scroll_arrows_image, sprite);
        // Closing moves the motion's start by 240 in y instead of setting it outright, while
        // opening puts it back to 0, 0.
        r.call(frontend::fn::move_motion_start, motion, int16_t{0}, int16_t{240});
        slide(r, sprite, ram::goal_page_slide_script);
    } else if (flag_a(r, scrolled_down | scrolled_up)) {
        r.call(fn::set_scroll_arrows_image, sprite);
    }
    r.call(frontend::fn::update_sprite, sprite, motion);
}

// Fades A and B: the goal page's opening shows the sprite at the first alpha step, 16 more steps
// of four frames follow, and its closing hides the sprite again.

struct fade {
    // The timer and step live in the emulated memory and the struct holds only references to them,
    // so it can be constant while each fade keeps its own progress.
    const global<uint8_t>& timer;
    const global<uint8_t>& step;
    const routine_id& wait;
    const routine_id& run;
    const routine_id& hold;
};
constexpr fade fade_a{ram::fade_a_timer, ram::fade_a_step, fn::fade_a_wait, fn::fade_a_run, fn::fade_a_hold};
constexpr fade fade_b{ram::fade_b_timer, ram::fade_b_step, fn::fade_b_wait, fn::fade_b_run, fn::fade_b_hold};

void next_step(const routine& r, const routine_id& step) { r.call(frontend::fn::set_next_step, step.addr); }

// Hides the sprite and goes back to waiting when the page closes.
bool closed_back_to(const routine& r, const sprite_record& s, const routine_id& wait) {
    // A true result means the next step has already been set to waiting, so the caller must return
    // without setting another.
    if (!flag_a(r, page_closed)) {
        return false;
    }
    s.draw_state() = 0;
    next_step(r, wait);
    return true;
}

// Puts the step, alpha and timer in order before fade_run takes over, so a fade cut short by
// closing starts again from the first alpha.
void start_fade(const routine& r, const fade& f, const sprite_record& s) {
    f.step(r.rdram()) = 0;
    s.draw_state() = 1;
    s.alpha() = r.at(ram::fade_alpha_steps, 0).get();
    // fade_run counts this down over four calls and changes the alpha on the fifth.
    f.timer(r.rdram()) = fade_step_frames;
    next_step(r, f.run);
}

void fade_a_wait(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::fade_a_wait);
    const auto [task, sprite] = r.args<uint32_t, uint32_t>();
    (void)task;
    if (flag_a(r, page_opened)) {
        start_fade(r, fade_a, sprite_at(r, sprite));
    }
}

void fade_b_wait(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::fade_b_wait);
    const auto [task, sprite] = r.args<uint32_t, uint32_t>();
    (void)task;
    // Needs the opening event and the cue in the same call; either one alone leaves the fade
    // waiting.
    if (flag_a(r, page_opened) && flag_b(r, fade_b_cue)) {
        // Takes the cue away so that it starts one fade only. The mask keeps the other bits of
        // flag word B, among them the page sliding bit.
        r.call(frontend::fn::mask_fe_flag_b, ~fade_b_cue);
        start_fade(r, fade_b, sprite_at(r, sprite));
    }
}

template <const routine_id& Id, const fade& F>
void fade_run(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const auto [task, sprite] = r.args<uint32_t, uint32_t>();
    (void)task;
    const sprite_record s = sprite_at(r, sprite);
    // Closing is tested before the timer, so it ends the fade at any step and no further alpha is
    // written in that call.
    if (closed_back_to(r, s, F.wait)) {
        return;
    }
    const mem_ref<uint8_t> timer = F.timer(rdram);
    const mem_ref<uint8_t> step = F.step(rdram);
    if (timer == 0) {
        step = static_cast<uint8_t>(step + 1);
        // Step 17 is past the last alpha, entry 16, so the test must come before the table is
        // read. The sprite keeps its last alpha while held.
        if (step == fade_steps) {
            next_step(r, F.hold);
            return;
        }
        s.alpha() = r.at(ram::fade_alpha_steps, step).get();
        // The same call also takes one off below, so later steps change every four calls.
        timer = fade_step_frames;
    }
    timer = static_cast<uint8_t>(timer - 1);
}

template <const routine_id& Id, const routine_id& Wait>
void hold_until_closed(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const auto [task, sprite] = r.args<uint32_t, uint32_t>();
    (void)task;
    // The result is not needed, since nothing follows. Until the page closes, the sprite stays as
    // the last step left it.
    closed_back_to(r, sprite_at(r, sprite), Wait);
}

// Animation C: eight pictures, each for its count of frames; the third raises fade B's cue.

void anim_c_picture(const routine& r, const sprite_record& s, int8_t step) {
    // The table holds one address per image group, so group 17 is read at byte 4 * 17 = 68.
    const uint32_t images = r.span<uint32_t>(engine::ram::image_group_table + 4 * anim_c_image_group, 1)[0];
    const int8_t index = r.at(ram::anim_c_images, static_cast<uint32_t>(step)).get();
    // An image entry takes 12 bytes, so index 3 lies 36 bytes into the group. The index is signed
    // and is widened before it is multiplied.
    s.image() = images + static_cast<uint32_t>(int32_t{index} * 12);
    // The picture and its frame count are set together. A count must be at least 1, because
    // anim_c_run takes one off in the same call and a 0 would wrap to 255.
    ram::anim_c_timer(r.rdram()) = r.at(ram::anim_c_frames, static_cast<uint32_t>(step)).get();
}

void anim_c_wait(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::anim_c_wait);
    const auto [task, sprite] = r.args<uint32_t, uint32_t>();
    (void)task;
    if (!flag_a(r, page_opened)) {
        return;
    }
    const sprite_record s = sprite_at(r, sprite);
    // The step is reset and the first picture set before the run step takes over, so an animation
    // cut short begins again from its first picture.
    ram::anim_c_step(rdram) = 0;
    s.draw_state() = 1;
    anim_c_picture(r, s, 0);
    next_step(r, fn::anim_c_run);
}

void anim_c_run(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::anim_c_run);
    const auto [task, sprite] = r.args<uint32_t, uint32_t>();
    (void)task;
    const sprite_record s = sprite_at(r, sprite);
    // Tested first, so closing the page ends the animation whichever picture is showing.
    if (closed_back_to(r, s, fn::anim_c_wait)) {
        return;
    }
    const mem_ref<uint8_t> timer = ram::anim_c_timer(rdram);
    if (timer == 0) {
        const mem_ref<int8_t> step = ram::anim_c_step(rdram);
        step = static_cast<int8_t>(step + 1);
        // The step is compared just after it is raised, so the cue is given once in each run, as
        // the third picture appears. Closing the page before that gives no cue.
        if (step == anim_c_cue_step) {
            r.call(frontend::fn::set_fe_flag_b, fade_b_cue);
        }
        // Step 8 lies past the last picture, so the step ends before anim_c_picture could read
        // beyond its tables. The eighth picture stays on while held.
        if (step == anim_c_steps) {
            next_step(r, fn::anim_c_hold);
            return;
        }
        anim_c_picture(r, s, step);
    }
    timer = static_cast<uint8_t>(timer - 1);
}

template <const routine_id& Id>
void return_zero(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    r.ret(0);
}

} // namespace

routine_table result_display_routines() {
    // A template entry names its routine twice, once for the table and once as the Id its body
    // runs under, and the two must agree. The numbers beside them are the x positions and the team
    // whose side word gives the colour.
    static constexpr routine_entry table[] = {
        US_TEMPLATE_ROUTINE(result_start_left, start_fixed<fn::result_start_left, -352>),
        US_TEMPLATE_ROUTINE(result_start_origin_1, start_fixed<fn::result_start_origin_1, 0>),
        US_TEMPLATE_ROUTINE(result_start_origin_2, start_fixed<fn::result_start_origin_2, 0>),
        US_TEMPLATE_ROUTINE(result_start_origin_3, start_fixed<fn::result_start_origin_3, 0>),
        US_TEMPLATE_ROUTINE(result_start_right, start_fixed<fn::result_start_right, 320>),
        US_ROUTINE(result_start_row_label),
        US_TEMPLATE_ROUTINE(result_start_from_table_a, start_from_table<fn::result_start_from_table_a, ram::start_positions_a>),
        US_TEMPLATE_ROUTINE(result_start_from_table_b, start_from_table<fn::result_start_from_table_b, ram::start_positions_b>),
        US_TEMPLATE_ROUTINE(place_plate_left, place_plate<fn::place_plate_left, -205, 1>),
        US_TEMPLATE_ROUTINE(place_plate_right, place_plate<fn::place_plate_right, 307, 0>),
        US_ROUTINE(place_row_label),
        US_TEMPLATE_ROUTINE(place_banner_left, place_banner<fn::place_banner_left, -256, 1>),
        US_TEMPLATE_ROUTINE(place_banner_right, place_banner<fn::place_banner_right, 256, 0>),
        US_ROUTINE(set_side_colour_alpha),
        US_TEMPLATE_ROUTINE(set_side_colour, set_side_rgb<fn::set_side_colour, colour_plain>),
        US_TEMPLATE_ROUTINE(set_side_colour_dark, set_side_rgb<fn::set_side_colour_dark, colour_dark>),
        US_TEMPLATE_ROUTINE(set_colour_white, set_fixed_colour<fn::set_colour_white, white>),
        US_TEMPLATE_ROUTINE(set_colour_white_b, set_fixed_colour<fn::set_colour_white_b, white>),
        US_TEMPLATE_ROUTINE(set_colour_black, set_fixed_colour<fn::set_colour_black, black>),
        US_ROUTINE(set_period_banner),
        US_ROUTINE(set_period_image),
        US_TEMPLATE_ROUTINE(set_sprite_word30_a, set_word30<fn::set_sprite_word30_a, ram::sprite_word30_a_record>),
        US_TEMPLATE_ROUTINE(set_sprite_word30_b, set_word30<fn::set_sprite_word30_b, ram::sprite_word30_b_record>),
        US_TEMPLATE_ROUTINE(set_sprite_word30_c, set_word30<fn::set_sprite_word30_c, ram::sprite_word30_c_record>),
        US_ROUTINE(build_stat_number),
        US_ROUTINE(build_score_numbers),
        US_ROUTINE(set_goal_period_icon),
        US_ROUTINE(alloc_row_elements),
        US_ROUTINE(build_goal_row),
        US_ROUTINE(attach_row_element),
        US_ROUTINE(init_row_number),
        US_ROUTINE(colour_row_elements),
        US_ROUTINE(colour_failed_row_elements),
        US_ROUTINE(test_goal_rule_to_register),
        US_ROUTINE(show_rule_marker),
        US_ROUTINE(goal_row_visible),
        US_ROUTINE(set_goal_row_plate),
        US_ROUTINE(set_scroll_arrows_image),
        US_ROUTINE(goal_row_step),
        US_ROUTINE(scroll_arrows_step),
        US_ROUTINE(fade_a_wait),
        US_TEMPLATE_ROUTINE(fade_a_run, fade_run<fn::fade_a_run, fade_a>),
        US_TEMPLATE_ROUTINE(fade_a_hold, hold_until_closed<fn::fade_a_hold, fn::fade_a_wait>),
        US_ROUTINE(fade_b_wait),
        US_TEMPLATE_ROUTINE(fade_b_run, fade_run<fn::fade_b_run, fade_b>),
        US_TEMPLATE_ROUTINE(fade_b_hold, hold_until_closed<fn::fade_b_hold, fn::fade_b_wait>),
        US_ROUTINE(anim_c_wait),
        US_ROUTINE(anim_c_run),
        US_TEMPLATE_ROUTINE(anim_c_hold, hold_until_closed<fn::anim_c_hold, fn::anim_c_wait>),
        US_TEMPLATE_ROUTINE(result_empty_routine_1, no_effect<fn::result_empty_routine_1>),
        US_TEMPLATE_ROUTINE(result_empty_routine_2, no_effect<fn::result_empty_routine_2>),
        US_TEMPLATE_ROUTINE(result_empty_routine_3, no_effect<fn::result_empty_routine_3>),
        US_TEMPLATE_ROUTINE(result_empty_routine_4, no_effect<fn::result_empty_routine_4>),
        US_TEMPLATE_ROUTINE(result_empty_routine_5, no_effect<fn::result_empty_routine_5>),
        US_TEMPLATE_ROUTINE(result_empty_routine_6, no_effect<fn::result_empty_routine_6>),
        US_TEMPLATE_ROUTINE(result_empty_routine_7, no_effect<fn::result_empty_routine_7>),
        US_TEMPLATE_ROUTINE(result_empty_routine_8, no_effect<fn::result_empty_routine_8>),
        US_TEMPLATE_ROUTINE(result_empty_routine_9, no_effect<fn::result_empty_routine_9>),
        US_TEMPLATE_ROUTINE(result_return_zero, return_zero<fn::result_return_zero>),
    };
    return {section, table};
}

} // namespace us::screens::s31

// The value rows of the team statistics pages 0-3: stripes, row and header visibility, the page-3
// marker, the value elements' set-up, the row step that sets a row's label, and the value
// drawing, which gives each page and row its form: an integer, an average with one or two
// decimals, or minutes and seconds.
#include "us_screens/routines.hpp"

#include <cstdint>

#include "team_stats_view.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/routine.hpp"

namespace us::screens::s38 {
namespace {

using namespace team_stats;

// Draws the table of labels and numbers on the statistics pages. A set-up routine places a row and
// binds its number elements; after that the row step checks the row against the page's row count,
// sets the label and calls the drawing routine. That routine fetches one raw value, lets form_of
// split it into an integer and a fraction, and puts the parts in two neighbouring elements. Page
// and row number are the shared keys into the label, position and row-count tables, so they are
// checked before those tables are read.
constexpr uint32_t value_pages = 4;
constexpr uint32_t element_layer = 10;
constexpr uint8_t fraction_shown = 2;
constexpr uint32_t goals_for_slot = 4;
constexpr uint32_t goals_against_round_byte = 0x17;
constexpr int16_t goal_difference_item = 6;

// The page range is tested first, because the page then indexes the row counts. A negative page
// gives false instead of a wild index.
bool value_row(const routine& r, uint8_t row) {
    const int8_t p = page(r);
    return p >= 0 && p < static_cast<int8_t>(value_pages) && row < r.at(ram::team_stats_row_counts, static_cast<uint32_t>(p));
}
int16_t table_x(const routine& r, uint32_t table, uint32_t i) { return r.span<int16_t>(table + 2 * i, 1)[0]; }

void team_stats_row_stripe(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::team_stats_row_stripe);
    const uint32_t sprite = r.arg<uint32_t>();
    const uint8_t slot = row_of(r, sprite);
    // Rows are 16 units apart, so row 3 has its stripe at y = 91. The row's text sits one unit
    // lower, at 92, because prepare_team_stats_value_elements adds 44 instead of 43.
    r.call(frontend::fn::set_fe_sprite_position, sprite, 33, 16 * int32_t{slot} + 43);
    const uint8_t shade = (slot & 1) != 0 ? 90 : 0;
    const sprite_record s = sprite_at(r, sprite);
    s.red() = shade;
    s.green() = shade;
    s.blue() = shade;
    r.ret(0);
}

void team_stats_row_visibility_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::team_stats_row_visibility_step);
    const uint32_t sprite = step_sprite(r);
    update(r, sprite);
    // This step can hide a row but does not show one. The result, 1 for a row in use and 0
    // otherwise, tells the caller which case it was.
    const bool shown = value_row(r, row_of(r, sprite));
    if (!shown) {
        set_visible(r, sprite, false);
    }
    r.ret(shown ? 1 : 0);
}

void team_stats_column_header_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::team_stats_column_header_step);
    const uint32_t sprite = step_sprite(r);
    const uint8_t g = row_of(r, sprite);
    const int8_t p = page(r);
    // The header table has no list for page 0. Leaving here keeps p - 1 within 0 to 2 for the
    // lookup below.
    if (p < 1 || p > 3) {
        set_visible(r, sprite, false);
        return;
    }
    const int32_t y = p == 3 && g == 0 ? 0 : 2;
    r.call(frontend::fn::set_fe_sprite_position, sprite, int32_t{table_x(r, ram::team_stats_header_x[p - 1], g)}, y);
    update(r, sprite);
    if (p == 1) {
        // Headers 7 and 8 go with rows 7 and 8, the two on page 1 that form_of gives a decimal.
        set_visible(r, sprite, g == 7 || g == 8);
        return;
    }
    const bool shown = p == 2 ? g < 10 : g < 2;
    r.call(shown ? engine::fn::show_sprite : engine::fn::hide_sprite, sprite);
}

void end_task_unless_slot_zero(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::end_task_unless_slot_zero);
    const auto [sprite, motion] = r.args<uint32_t, uint32_t>();
    (void)sprite;
    // The whole motion parameter is tested, not just its low byte as in row_of. Result 1 goes with
    // an ended task, and 0 lets the sprite of slot zero live on.
    if (r.view<sprite_motion>(motion).parameter() != 0) {
        r.call(frontend::fn::end_current_task);
        r.ret(1);
        return;
    }
    r.ret(0);
}

void team_stats_page3_marker_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::team_stats_page3_marker_step);
    const uint32_t sprite = step_sprite(r);
    // The x position is read from memory on each pass, so a change there moves the marker at once.
    r.call(frontend::fn::set_fe_sprite_position, sprite, int32_t{ram::team_stats_marker_x(rdram).get()}, -4);
    update(r, sprite);
    r.call(page(r) == 3 ? engine::fn::show_sprite : engine::fn::hide_sprite, sprite);
}

// The row's label element X, its value element V (X's word +0x00) and fraction element W.
uint32_t value_element(const routine& r, uint32_t sprite) { return next_element(r, first_element(r, sprite)); }

void prepare_team_stats_value_elements(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::prepare_team_stats_value_elements);
    const uint32_t sprite = r.arg<uint32_t>();
    if (page(r) >= static_cast<int8_t>(value_pages)) {
        set_visible(r, sprite, false);
        r.ret(0);
        return;
    }
    r.call(frontend::fn::set_fe_sprite_position, sprite, 35, 16 * int32_t{row_of(r, sprite)} + 44);
    // The chain runs from label to value to fraction, so three records must be linked. The latter
    // two are bound to the sprite here, and the label is not.
    const uint32_t v = value_element(r, sprite);
    bind_element(r, v, sprite);
    bind_element(r, next_element(r, v), sprite);
    r.ret(0);
}

void team_stats_row_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::team_stats_row_step);
    const uint32_t sprite = step_sprite(r);
    const uint8_t row = row_of(r, sprite);
    // This check guards every table read below, since both page and row serve as indexes from here
    // on.
    if (!value_row(r, row)) {
        set_visible(r, sprite, false);
        return;
    }
    const auto p = static_cast<uint32_t>(page(r));
    const uint32_t label_list = r.at(ram::team_stats_row_labels, p);
    // The page selects a list of 4-byte addresses, the row selects a record from it, and the first
    // word of that record is the label's image. Row 2 is thus read 8 bytes into the list.
    const uint32_t label_record = r.span<uint32_t>(label_list + 4u * row, 1)[0];
    const uint32_t label = first_element(r, sprite);
    r.call(scene3d::fn::init_element_with_image, label, 0u, 0u, element_layer, r.span<uint32_t>(label_record, 1)[0].get());
    r.call(fn::draw_team_stats_value, next_element(r, label), p, uint32_t{row});
    update(r, sprite);
}

// A value split for two number elements. The fraction is already scaled to its digit count, so
// 2.83 is held as 2 and 83 with two fraction digits.
struct value_form {
    int32_t integer, fraction;
    uint32_t integer_digits, fraction_digits;
};

// Quotients truncate toward zero, as the console's divide does; a divisor below 1 shows 0.0.
value_form form_of(const routine& r, uint32_t p, uint32_t row, int32_t v) {
    uint8_t* rdram = r.rdram();
    const int32_t matches = ram::team_stats_matches(rdram);
    const int32_t goals_for = r.at(ram::team_stats_summary, goals_for_slot);
    switch (p) {
    case 0: return {v, 0, 3, 0};
    case 1:
        if (row == 7) {
            const auto n = static_cast<int16_t>(goals_for - r.at(ram::team_stats_block, goals_against_round_byte));
            // Catches a negative difference as well as zero, so the divisions below have a
            // positive divisor.
            if (n < 1) {
                return {0, 0, 3, 1};
            }
            // The value counts tenths. With v = 45 and n = 4 the integer is 45 / 4 / 10 = 1, and
            // the decimal is 450 / 4 = 112, then 12, then 1, which shows 1.1.
            return {v / n / 10, 10 * v / n % 100 / 10, 3, 1};
        }
        if (row == 8) {
            if (matches <= 0) {
                return {0, 0, 3, 1};
            }
            // With v = 17 in 5 matches the integer is 3 and the decimal is 170 / 5 = 34, last
            // digit 4, which shows 3.4.
            return {v / matches, 10 * v / matches % 10, 3, 1};
        }
        return {v, 0, 3, 0};
    case 2: {
        if (matches <= 0) {
            // The digit count is the one the row has with matches played, so its layout does not
            // change.
            return {0, 0, 3, row == 8 || row == 9 ? 1u : 2u};
        }
        // With v = 17 in 6 matches this is 283. Most rows show 2.83, while rows 8 and 9 drop the
        // last digit and show 2.8.
        const int32_t hundredths = 100 * v / matches;
        if (row == 8 || row == 9) {
            return {v / matches, hundredths % 100 / 10, 3, 1};
        }
        return {v / matches, hundredths % 100, 3, 2};
    }
    default: {
        // Without goals the first two rows show zero whatever was stored, while later rows print v
        // as it is. In row 0, 125 seconds become 2 and 5; in row 1, 37 becomes 3 and 7.
        const int32_t w = goals_for != 0 ? v : 0;
        if (row == 0) {
            return {w / 60, w % 60, 2, 2};
        }
        if (row == 1) {
            return {w / 10, w % 10, 2, 1};
        }
        return {v, 0, 3, 0};
    }
    }
}

void draw_team_stats_value(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::draw_team_stats_value);
    const auto [element, page_number, row] = r.args<uint32_t, uint8_t, uint8_t>();
    if (page_number >= value_pages) {
        r.fatal("page %u has no value rows\n", page_number);
    }
    const int32_t v = r.call<int16_t>(fn::func_802AE550_ovl_42AAE0, uint32_t{page_number}, uint32_t{row});
    const value_form f = form_of(r, page_number, row, v);
    // A page owns 0x30 bytes: twelve 16-bit x positions for integers, then twelve for fractions.
    // For page 2, row 3 they lie at +0x66 and +0x7E from the table's start.
    const uint32_t xs = ram::team_stats_value_x + 0x30u * page_number;
    const bool goal_difference = page_number == 0 && r.at(ram::team_stats_page0_items, row) == goal_difference_item;
    r.call(goal_difference ? fn::init_team_stats_value_element : scene3d::fn::init_element_style14, element,
           int32_t{table_x(r, xs, row)}, 1, element_layer, f.integer_digits, f.integer);
    const uint32_t fraction = next_element(r, element);
    const int16_t fraction_x = table_x(r, xs + 0x18, row);
    // An x of 0 marks a row without a fraction, so 0 cannot serve as a real position here.
    if (fraction_x == 0) {
        r.view<gfx2d_element>(fraction).draw_state() = 0;
        return;
    }
    r.view<gfx2d_element>(fraction).draw_state() = fraction_shown;
    // These are the pages and rows for which form_of can return decimals.
    if (page_number == 1 || page_number == 2 || (page_number == 3 && row <= 1)) {
        r.call(fn::init_team_stats_plain_element, fraction, int32_t{fraction_x}, 1, element_layer, f.fraction_digits, f.fraction);
    }
}

} // namespace

routine_table team_stats_row_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(team_stats_row_stripe),
        US_ROUTINE(team_stats_row_visibility_step),
        US_ROUTINE(team_stats_column_header_step),
        US_ROUTINE(end_task_unless_slot_zero),
        US_ROUTINE(team_stats_page3_marker_step),
        US_ROUTINE(prepare_team_stats_value_elements),
        US_ROUTINE(team_stats_row_step),
        US_ROUTINE(draw_team_stats_value),
    };
    return {section, table};
}

} // namespace us::screens::s38

// The player panel: one player's name, ratings or other values, status icons, skills and badges,
// drawn on two chains the screen owns (sprite records and 2D elements) and rebuilt only when its
// record differs from the state last drawn. Every step fills the next record of its chain and
// returns the one after it, or the same record when it filled none.
#include "us_frontend/routines.hpp"

#include <array>
#include <tuple>

#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/fe_task.hpp"
#include "us_common/plates.hpp"
#include "us_common/routine.hpp"
#include "us_common/sprites.hpp"
#include "us_common/teams.hpp"

namespace us::frontend::shared {
namespace {

// Rebuilds a panel from a record that holds two copies of its state, the wanted one that callers
// change and the one last drawn. update_player_panel compares the two, refreshes the status flags,
// fills the elements, then passes the sprite chain through a fixed list of steps, and last commits
// the wanted state as drawn. The kind picks the page (1 to 3, with 0 for an empty panel), and a
// status such as an injury takes the page's place. The card ratings go through one table shared by
// all panels, so they must be computed anew in each rebuild before they are read.
constexpr uint32_t front_end_library_section = 22;

using state = player_panel_record::state;

// Flags of a panel record.
namespace panel_flag {
// Moves value A left to x + 93 and selects the legend entries that tell apart all four
// combinations of values A and B.
constexpr uint16_t compact = 0x01;
constexpr uint16_t value_a = 0x02;
constexpr uint16_t value_b = 0x04;
constexpr uint16_t suspended = 0x08;
constexpr uint16_t injured = 0x10;
// Greys the name and the position icon but is not part of the status group, so the page is still
// drawn in full.
constexpr uint16_t unavailable = 0x20;
constexpr uint16_t second_page = 0x40;
// Skips the comparison with the drawn state. It is the way to show data that changes behind
// unchanged addresses.
constexpr uint16_t always_rebuild = 0x80;
constexpr uint16_t hidden = 0x100;
constexpr uint16_t retired = 0x200;
// These four (together 0x318) replace the page with the status icon and its numbers; greyed adds
// unavailable and gives 0x338.
constexpr uint16_t status = suspended | injured | hidden | retired;
constexpr uint16_t greyed = status | unavailable;
} // namespace panel_flag

constexpr uint16_t panel_list = 18;
constexpr uint8_t number_layer = 9;
constexpr uint8_t number_digits = 2;
// An upper bound for clearing. The longest case, page 3 with six skills and both badges, fills 7 +
// 6 + 6 + 2 = 21 sprites.
constexpr uint32_t hidden_sprites = 30;
constexpr uint32_t badge_word_compact = 0x801BFA90;
constexpr uint32_t badge_word = 0x801BFA9C;
// Six places for 23 possible skills: the lowest set bits win and the rest are not drawn.
constexpr uint32_t max_skill_icons = 6;
constexpr uint32_t skill_bits = 23;

player_panel_record panel(const routine& r, uint32_t a) { return r.view<player_panel_record>(a); }

// In these modes the status numbers are left out, and the status icon uses other entries for
// suspended and injured players.
bool plain_mode(uint8_t* rdram) {
    const uint8_t mode = kernel::ram::match_mode(rdram);
    return mode == 0 || mode == 3 || mode == 5 || mode == 11 || mode == 12;
}
// Positions are summed in 32 bits and narrowed only here, when they are handed to the engine.
int16_t s16(int32_t v) { return static_cast<int16_t>(v); }
// Offsets are stored as unsigned halfwords, so the cast restores negative ones: 0xFFFD becomes -3
// and moves a part left or up.
int16_t table_s16(const routine& r, uint32_t a) { return static_cast<int16_t>(r.span<uint16_t>(a, 1)[0].get()); }

// Panels live in a fixed array, so the same index gives the same record again and starts it over.
// Callers keep the returned address for all later calls on the panel.
void create_player_panel(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::create_player_panel);
    const auto [index, x, y] = r.args<int8_t, int16_t, int16_t>();
    const uint32_t record = ram::player_panels + static_cast<uint32_t>(static_cast<int32_t>(index)) * player_panel_record::size;
    r.call(fn::init_player_panel, record, x, y);
    r.ret(record);
}

// Every field gets a valid default before the commit, so the address fields never point nowhere.
// After the commit both states agree, and update_player_panel draws nothing until a caller changes
// a field or sets always_rebuild.
void init_player_panel(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::init_player_panel);
    const auto [p, x, y] = r.args<player_panel_record, int16_t, int16_t>();
    p.kind() = 1;
    p.flags() = 0;
    p.x() = x;
    p.y() = y;
    p.player() = ram::default_player_data;
    p.attributes() = ram::panel_default_attributes;
    p.name() = scene3d::ram::player_database;
    p.item_a() = 0;
    p.item_b() = 0;
    r.call(fn::commit_player_panel, p.addr());
}

// Copies all nine fields; x and y are compared as one, which makes eight comparisons. A new field
// has to be added both here and to the comparisons: if it is only compared, the panel rebuilds
// every time; if only copied, its changes go unnoticed.
void commit_player_panel(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::commit_player_panel);
    const player_panel_record p = r.arg<player_panel_record>();
    p.kind(state::drawn) = p.kind().get();
    p.flags(state::drawn) = p.flags().get();
    p.x(state::drawn) = p.x().get();
    p.y(state::drawn) = p.y().get();
    p.player(state::drawn) = p.player().get();
    p.attributes(state::drawn) = p.attributes().get();
    p.name(state::drawn) = p.name().get();
    p.item_a(state::drawn) = p.item_a().get();
    p.item_b(state::drawn) = p.item_b().get();
}

void or_half_2(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::or_half_2);
    const auto [p, bits] = r.args<player_panel_record, uint16_t>();
    p.flags() |= bits;
}
// The argument holds the bits to keep, not those to clear: to return to the first page a caller
// passes 0xFFBF, the complement of second_page.
void mask_half_2(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::mask_half_2);
    const auto [p, bits] = r.args<player_panel_record, uint16_t>();
    p.flags() &= bits;
}
// Lets the panel follow a sprite. Any move changes the wanted position, and the next update then
// rebuilds the whole panel.
void copy_sprite_xy_to_record(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::copy_sprite_xy_to_record);
    const auto [p, s] = r.args<player_panel_record, sprite_record>();
    p.x() = s.x().get();
    p.y() = s.y().get();
}

// The eight comparisons of the wanted state with the state last drawn.
template <typename Field>
void field_unchanged(uint8_t* rdram, recomp_context* ctx, const routine_id& id, Field field) {
    const routine r(rdram, ctx, id);
    const player_panel_record p = r.arg<player_panel_record>();
    r.ret(field(p, state::wanted) == field(p, state::drawn) ? 1 : 0);
}
// Each comparison is a routine of its own, so one field can be tested by itself;
// player_panel_unchanged calls them all by their ids.
void panel_kind_unchanged(uint8_t* rdram, recomp_context* ctx) {
    field_unchanged(rdram, ctx, fn::panel_kind_unchanged, [](const player_panel_record& p, state s) { return p.kind(s).get(); });
}
void panel_flags_unchanged(uint8_t* rdram, recomp_context* ctx) {
    field_unchanged(rdram, ctx, fn::panel_flags_unchanged, [](const player_panel_record& p, state s) { return p.flags(s).get(); });
}
void panel_position_unchanged(uint8_t* rdram, recomp_context* ctx) {
    field_unchanged(rdram, ctx, fn::panel_position_unchanged, [](const player_panel_record& p, state s) {
        // Both halves go through uint16_t first, or the sign bits of a negative y would overwrite
        // x. With x = 1 and y = -1 the result is 0x0001FFFF.
        return (static_cast<uint32_t>(static_cast<uint16_t>(p.x(s))) << 16) | static_cast<uint16_t>(p.y(s));
    });
}
// Only the address is compared, here as for the attributes. New values written into the same
// player data do not cause a rebuild by themselves.
void panel_player_unchanged(uint8_t* rdram, recomp_context* ctx) {
    field_unchanged(rdram, ctx, fn::panel_player_unchanged, [](const player_panel_record& p, state s) { return p.player(s).get(); });
}
void panel_attributes_unchanged(uint8_t* rdram, recomp_context* ctx) {
    field_unchanged(rdram, ctx, fn::panel_attributes_unchanged,
                    [](const player_panel_record& p, state s) { return p.attributes(s).get(); });
}
void panel_name_unchanged(uint8_t* rdram, recomp_context* ctx) {
    field_unchanged(rdram, ctx, fn::panel_name_unchanged, [](const player_panel_record& p, state s) { return p.name(s).get(); });
}
void panel_item_a_unchanged(uint8_t* rdram, recomp_context* ctx) {
    field_unchanged(rdram, ctx, fn::panel_item_a_unchanged, [](const player_panel_record& p, state s) { return p.item_a(s).get(); });
}
void panel_item_b_unchanged(uint8_t* rdram, recomp_context* ctx) {
    field_unchanged(rdram, ctx, fn::panel_item_b_unchanged, [](const player_panel_record& p, state s) { return p.item_b(s).get(); });
}

// Stops at the first field that differs and returns 0; 1 means that all eight match.
void player_panel_unchanged(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::player_panel_unchanged);
    const uint32_t p = r.arg<uint32_t>();
    for (const routine_id& compare :
         {fn::panel_kind_unchanged, fn::panel_flags_unchanged, fn::panel_position_unchanged, fn::panel_player_unchanged,
          fn::panel_name_unchanged, fn::panel_attributes_unchanged, fn::panel_item_a_unchanged, fn::panel_item_b_unchanged}) {
        if (r.call(compare, p) == 0) {
            r.ret(0);
            return;
        }
    }
    r.ret(1);
}

// The result is cut to a byte, as for item below, while a rating keeps 16 bits. The attributes
// come from a block of their own, the items and ratings from the player data.
uint32_t attribute(const routine& r, const player_panel_record& p, uint32_t n) {
    return r.call<uint8_t>(engine::fn::get_block_attribute, p.attributes().get(), n);
}
uint32_t item(const routine& r, const player_panel_record& p, uint32_t n) {
    return r.call<uint8_t>(engine::fn::get_player_item, p.player().get(), n);
}
uint32_t rating(const routine& r, const player_panel_record& p, uint32_t n) {
    return r.call<uint16_t>(engine::fn::get_position_rating, p.player().get(), n);
}

// Status flags from the attribute block; the byte 0x8013104A keeps the hidden status for one
// more rebuild.
void refresh_status_flags(const routine& r, const player_panel_record& p) {
    // The flags are changed in a local copy and stored once, so the caller's own bits (compact,
    // value_a, value_b, second_page, always_rebuild) pass through untouched.
    uint16_t flags = p.flags();
    const auto set = [&](uint16_t bit, bool on) { flags = static_cast<uint16_t>(on ? flags | bit : flags & ~bit); };
    set(panel_flag::injured, attribute(r, p, 5) > 2);
    set(panel_flag::suspended, attribute(r, p, 11) != 0);
    set(panel_flag::unavailable, attribute(r, p, 7) != 0);
    // The attribute sets the hidden bit at once. When it is clear, a nonzero keep byte leaves the
    // bit as it stands and is used up, so only a later rebuild clears the bit.
    if (attribute(r, p, 14) != 0) {
        set(panel_flag::hidden, true);
    } else if (ram::keep_hidden_status(r.rdram()) != 0) {
        ram::keep_hidden_status(r.rdram()) = 0;
    } else {
        set(panel_flag::hidden, false);
    }
    set(panel_flag::retired, attribute(r, p, 15) != 0);
    // Goes into the wanted state, so the commit at the end of the rebuild must copy it too;
    // otherwise a status change would look like a new difference at the next update.
    p.flags() = flags;
}

// The table holds one panel's ratings at a time. The grid and the average read it and do not say
// whose ratings they expect, so both rely on this having run for the same panel just before.
void compute_card_ratings(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::compute_card_ratings);
    const player_panel_record p = r.arg<player_panel_record>();
    for (uint32_t k = 0; k < ram::card_rating_count; k++) {
        r.at(ram::card_ratings, k) = static_cast<uint16_t>(rating(r, p, k));
    }
}

// Position groups: the keeper's rating, then ratings 1-4, 5-7 and 8-10.
void average_card_ratings(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::average_card_ratings);
    const player_panel_record p = r.arg<player_panel_record>();
    // The player's positions as a bit mask; a player with several positions is averaged over all
    // the groups together.
    const uint32_t bits = item(r, p, 32);
    struct group {
        uint32_t bit, first, last;
    };
    // First and last are both included, so the four groups cover ratings 0 to 10 without overlap.
    static constexpr group groups[] = {{0x01, 0, 0}, {0x02, 1, 4}, {0x04, 5, 7}, {0x08, 8, 10}};
    // A plain mean over the single ratings, not over the groups. Bits 0x05 with ratings 80, 60, 62
    // and 64 give 266 / 4 = 66, the fraction dropped.
    uint16_t sum = 0;
    uint16_t count = 0;
    for (const group& g : groups) {
        if ((bits & g.bit) == 0) {
            continue;
        }
        for (uint32_t k = g.first; k <= g.last; k++) {
            sum = static_cast<uint16_t>(sum + r.at(ram::card_ratings, k));
            count++;
        }
    }
    // Without a known position bit nothing is summed; dividing by 1 then gives 0 instead of a
    // division by zero.
    r.ret(static_cast<uint16_t>(sum / (count == 0 ? 1 : count)));
}

// Elements.

// Elements are work blocks: their word +0x00 links the chain.
uint32_t next_element(const routine& r, uint32_t element) { return r.span<uint32_t>(element, 1)[0]; }
// Hides an element that has already been filled. It still counts as used, and the chain goes on
// after it.
void hide_element(const routine& r, uint32_t element) { r.view<gfx2d_element>(element).draw_state() = draw_state_hidden; }

// The style routine is passed in, and the link is read after it has filled the element. Callers
// chain the calls by assigning the result back to their current element.
uint32_t number(const routine& r, const routine_id& style, uint32_t element, int32_t x, int32_t y, uint32_t value) {
    r.call(style, element, s16(x), s16(y), number_layer, number_digits, value);
    return next_element(r, element);
}

// Uses up one element in every case: a hidden player's name is filled and then hidden, so the
// steps behind it start one element further on.
void panel_name_element(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::panel_name_element);
    const auto [element, p] = r.args<uint32_t, player_panel_record>();
    const uint32_t name = p.name();
    r.call(scene3d::fn::init_element_from_entry, element, name, name, s16(p.x() + 32), s16(p.y() + 3), uint8_t{9});
    if ((p.flags() & panel_flag::greyed) != 0) {
        r.call(fn::set_label_style_9, element);
    }
    if ((p.flags() & panel_flag::hidden) != 0) {
        hide_element(r, element);
    }
    r.ret(next_element(r, element));
}

// Fills two elements for a suspension, one for an injury and none otherwise. A suspension hides
// the injury number when both apply.
void panel_status_numbers(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::panel_status_numbers);
    const auto [element, p] = r.args<uint32_t, player_panel_record>();
    const uint16_t flags = p.flags();
    uint32_t e = element;
    if (!plain_mode(rdram) && (flags & panel_flag::suspended) != 0) {
        e = number(r, scene3d::fn::init_element_style4, e, p.x() + 39, p.y() + 30, attribute(r, p, 3));
        uint32_t left = attribute(r, p, 4);
        // Outside a running match the count is shown one higher: a stored 2 appears as 3, and as 2
        // while the match is in progress.
        if (ram::match_in_progress(rdram) == 0 && kernel::ram::match_mode(rdram) != 3) {
            left += 1;
        }
        e = number(r, scene3d::fn::init_element_style4, e, p.x() + 117, p.y() + 41, left);
    } else if (!plain_mode(rdram) && (flags & panel_flag::injured) != 0) {
        const uint32_t days = attribute(r, p, 6);
        // The first eight days are not shown: 20 gives 12, and 7 or 8 gives 0. The test also keeps
        // the unsigned subtraction from wrapping for values below 8.
        e = number(r, scene3d::fn::init_element_style4, e, p.x() + 52, p.y() + 30, days < 8 ? 0 : days - 8);
    }
    r.ret(e);
}

void panel_rating_list(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::panel_rating_list);
    const auto [element, p] = r.args<uint32_t, player_panel_record>();
    // Both pages use the same ten places; only the list that says which item stands in each place
    // changes.
    const uint32_t items = (p.flags() & panel_flag::second_page) != 0 ? ram::panel_list_items_b : ram::panel_list_items;
    uint32_t e = element;
    for (uint32_t i = 0; i < 10; i++) {
        // The tables have four bytes per row. Row 3 takes its item number from the first byte at
        // +12, its x from +12 of the offset table and its y from +14.
        const uint32_t value = item(r, p, r.span<uint8_t>(items + 4 * i, 1)[0]);
        e = number(r, scene3d::fn::init_element_style4, e, p.x() + table_s16(r, ram::panel_list_offsets + 4 * i),
                   p.y() + table_s16(r, ram::panel_list_offsets + 4 * i + 2), value);
    }
    r.ret(e);
}

// Prints the shared ratings in table order, one element each, without asking for them again.
void panel_rating_grid(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::panel_rating_grid);
    const auto [element, p] = r.args<uint32_t, player_panel_record>();
    uint32_t e = element;
    for (uint32_t k = 0; k < ram::card_rating_count; k++) {
        e = number(r, scene3d::fn::init_element_style4, e, p.x() + table_s16(r, ram::panel_rating_offsets + 4 * k),
                   p.y() + table_s16(r, ram::panel_rating_offsets + 4 * k + 2), r.at(ram::card_ratings, k).get());
    }
    r.ret(e);
}

void panel_average_element(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::panel_average_element);
    const auto [element, p] = r.args<uint32_t, player_panel_record>();
    // Here no element is used and the same one goes back, unlike the name, which is filled and
    // then hidden.
    if ((p.flags() & panel_flag::hidden) != 0) {
        r.ret(element);
        return;
    }
    const uint32_t average = r.call<uint16_t>(fn::average_card_ratings, p.addr());
    r.ret(number(r, scene3d::fn::init_element_style4, element, p.x() + table_s16(r, ram::panel_average_offset),
                 p.y() + table_s16(r, ram::panel_average_offset + 2), average));
}

constexpr uint8_t value_a_byte20 = 254;
// Colours of value B against value A.
constexpr uint8_t colour_lower = 1;
// The colour belongs to value B: with A = 75, a B of 80 is higher, 70 is lower, and 75 takes the
// third colour.
constexpr uint8_t colour_higher = 2;
constexpr uint8_t colour_same = 7;

// Fills its element even when value A is not wanted and then hides it, so value B gets the next
// element either way. Only the hidden status leaves the element unused.
void panel_value_a_element(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::panel_value_a_element);
    const auto [element, p] = r.args<uint32_t, player_panel_record>();
    const uint16_t flags = p.flags();
    if ((flags & panel_flag::hidden) != 0) {
        r.ret(element);
        return;
    }
    // With the panel at x = 100 the number stands at 193 in the compact form and at 218 otherwise.
    const int32_t x = p.x() + ((flags & panel_flag::compact) != 0 ? 93 : 118);
    const uint32_t next = number(r, scene3d::fn::init_element_style5, element, x, p.y() + 2, rating(r, p, p.item_a()));
    const gfx2d_element e = r.view<gfx2d_element>(element);
    // As a signed byte 254 is -2, which draws the digits closer together.
    e.letter_spacing() = static_cast<int8_t>(value_a_byte20);
    if ((flags & panel_flag::value_a) == 0) {
        e.draw_state() = draw_state_hidden;
    }
    r.ret(next);
}

void panel_value_b_element(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::panel_value_b_element);
    const auto [element, p] = r.args<uint32_t, player_panel_record>();
    const uint16_t flags = p.flags();
    if ((flags & panel_flag::hidden) != 0) {
        r.ret(element);
        return;
    }
    const uint32_t b = rating(r, p, p.item_b());
    const uint32_t next = number(r, scene3d::fn::init_element_style5, element, p.x() + 119, p.y() + 2, b);
    const gfx2d_element e = r.view<gfx2d_element>(element);
    uint8_t colour = colour_same;
    // Without value A there is nothing to compare with, so B keeps the neutral colour.
    if ((flags & panel_flag::value_a) != 0) {
        const uint32_t a = rating(r, p, p.item_a());
        colour = b < a ? colour_lower : b > a ? colour_higher : colour_same;
    }
    e.colour() = colour;
    if ((flags & panel_flag::value_b) == 0) {
        e.draw_state() = draw_state_hidden;
    }
    r.ret(next);
}

// Runs the element steps in order, each starting where the one before stopped. The ratings come
// first because the grid and the average read them.
void build_player_panel_elements(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::build_player_panel_elements);
    const auto [first, p] = r.args<uint32_t, player_panel_record>();
    // Steps use a varying number of elements, so the whole chain is hidden first; otherwise the
    // tail of a longer earlier page would stay on screen.
    r.call(engine::fn::hide_sprite_chain, first);
    r.call(fn::compute_card_ratings, p.addr());
    uint32_t e = r.call(fn::panel_name_element, first, p.addr());
    // A status takes the place of the page's numbers. Kind 3 has no branch because its page
    // consists of sprites only.
    if ((p.flags() & panel_flag::status) != 0) {
        e = r.call(fn::panel_status_numbers, e, p.addr());
    } else if (p.kind() == 1) {
        e = r.call(fn::panel_rating_list, e, p.addr());
    } else if (p.kind() == 2) {
        e = r.call(fn::panel_rating_grid, e, p.addr());
    }
    e = r.call(fn::panel_average_element, e, p.addr());
    e = r.call(fn::panel_value_a_element, e, p.addr());
    r.call(fn::panel_value_b_element, e, p.addr());
}

// Sprites.

struct sprite_step {
    // Holds a reference to the routine of the running step, so it must not outlive that call.
    const routine& r;
    sprite_record s;
    player_panel_record p;

    uint16_t flags() const { return p.flags(); }
    // A page part is drawn only for its own kind and without a status; this test keeps page parts
    // and status icon from appearing together.
    bool page(uint8_t kind) const { return p.kind() == kind && (flags() & panel_flag::status) == 0; }
    // Not wanted: hidden, and the same sprite goes to the next step.
    void skip() const {
        // Returning the same sprite means a skipped step costs nothing: the next step fills this
        // sprite and shows it again if it wants to.
        s.draw_state() = draw_state_hidden;
        r.ret(s.addr());
    }
    // Entry, position and draw state are always set together, because the sprite may have served a
    // different part in the previous build.
    void show(uint32_t entry, int32_t x, int32_t y) const {
        r.call(engine::fn::set_sprite_by_group_entry, s.addr(), panel_list, static_cast<uint16_t>(entry));
        r.call(engine::fn::set_sprite_position, s.addr(), s16(x), s16(y));
        s.draw_state() = draw_state_sprite;
    }
    void palette(uint32_t bank, uint32_t code) const {
        r.call(gfx2d::fn::set_sprite_palette, s.addr(), static_cast<uint16_t>(bank), static_cast<uint16_t>(code));
    }
    // A part hidden by the hidden status, then the chain's next sprite.
    void done(bool hidden_by_status) const {
        // Parts that call this with false stay visible for a hidden player, such as the backdrop
        // and the status icon. The sprite counts as used even when it is hidden here.
        if (hidden_by_status && (flags() & panel_flag::hidden) != 0) {
            s.draw_state() = draw_state_hidden;
        }
        r.ret(s.next().get());
    }
};

sprite_step step_of(const routine& r) {
    const auto [s, p] = r.args<sprite_record, player_panel_record>();
    return {r, s, p};
}

// For parts whose image and palette never change; they stand at the panel's own origin.
void fixed_part(uint8_t* rdram, recomp_context* ctx, const routine_id& id, uint32_t entry, uint32_t bank, uint32_t code) {
    const routine r(rdram, ctx, id);
    const sprite_step st = step_of(r);
    st.show(entry, st.p.x(), st.p.y());
    st.palette(bank, code);
    st.done(true);
}

void panel_backdrop(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::panel_backdrop);
    const sprite_step st = step_of(r);
    st.show(59, st.p.x(), st.p.y());
    st.palette(35, 0);
    st.s.alpha() = 128;
    // Replaces the top byte with 0x04 and keeps the low 24 bits: 0x12345678 becomes 0x04345678.
    st.s.render_options() = (st.s.render_options() & 0x00FFFFFF) | 0x04000000;
    st.done(false);
}
void panel_image_60(uint8_t* rdram, recomp_context* ctx) { fixed_part(rdram, ctx, fn::panel_image_60, 60, 35, 1); }
void panel_image_61(uint8_t* rdram, recomp_context* ctx) { fixed_part(rdram, ctx, fn::panel_image_61, 61, 32, 158); }

void panel_name_plate(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::panel_name_plate);
    const sprite_step st = step_of(r);
    st.show(9, st.p.x(), st.p.y());
    // Called after show, so the plate is applied to a sprite that already has its entry, position
    // and draw state.
    r.call(fn::apply_player_plate_to_sprite, st.s.addr(), st.p.addr());
    st.done(true);
}

void panel_legend(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::panel_legend);
    const sprite_step st = step_of(r);
    const uint16_t f = st.flags();
    const bool a = (f & panel_flag::value_a) != 0;
    const bool b = (f & panel_flag::value_b) != 0;
    // An index into six entries. In the full form only value A matters (4 or 5); in the compact
    // form 0 is both values, 1 only A, 2 only B and 3 neither.
    uint32_t d = a ? 4 : 5;
    if ((f & panel_flag::compact) != 0) {
        d = a && b ? 0 : a ? 1 : b ? 2 : 3;
    }
    st.show(r.span<uint8_t>(ram::panel_legend_entries + d, 1)[0], st.p.x(), st.p.y());
    st.palette(35, 1);
    st.done(true);
}

void panel_item10_indicator(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::panel_item10_indicator);
    const sprite_step st = step_of(r);
    const uint32_t v = item(r, st.p, 10);
    // Three bands: 0 to 33 takes entry 69, 34 to 66 takes 68, and 67 upwards takes 67.
    st.show(v < 34 ? 69 : v < 67 ? 68 : 67, st.p.x(), st.p.y());
    st.palette(35, 1);
    st.done(true);
}

void panel_position_icon(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::panel_position_icon);
    const sprite_step st = step_of(r);
    // The icon is built from the position mask by a routine of its own, so show is not used;
    // position and draw state have to be set here by hand.
    r.call(fn::build_position_icon_22, st.s.addr(), static_cast<uint8_t>(item(r, st.p, 32)));
    r.call(engine::fn::set_sprite_word30_from_list, st.s.addr(), panel_list, uint16_t{91});
    r.call(engine::fn::set_sprite_position, st.s.addr(), st.p.x().get(), st.p.y().get());
    st.s.draw_state() = draw_state_sprite;
    // The grey palette comes last so that it replaces the one the icon was built with.
    if ((st.flags() & panel_flag::greyed) != 0) {
        r.call(fn::point_sprite_palette_32_f0, st.s.addr());
    }
    st.done(true);
}

void panel_page_symbol(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::panel_page_symbol);
    const sprite_step st = step_of(r);
    if (!st.page(1)) {
        st.skip();
        return;
    }
    st.show((st.flags() & panel_flag::second_page) != 0 ? 71 : 70, st.p.x(), st.p.y());
    st.palette(35, 15);
    st.done(false);
}

// Draws one of the two sprites that together form the symbol of value A on page 1; the callers
// differ in table, fallback entry and palette code.
void value_a_symbol(uint8_t* rdram, recomp_context* ctx, const routine_id& id, uint32_t table, uint32_t otherwise,
                    uint32_t code) {
    const routine r(rdram, ctx, id);
    const sprite_step st = step_of(r);
    if (!st.page(1)) {
        st.skip();
        return;
    }
    // The table has one halfword per item, so item 5 is read at +10. Without the value_a flag the
    // table is not read and the fallback entry is shown.
    const uint32_t entry =
        (st.flags() & panel_flag::value_a) != 0 ? r.span<uint16_t>(table + 2 * st.p.item_a(), 1)[0].get() : otherwise;
    st.show(entry, st.p.x() - 3, st.p.y());
    st.palette(35, code);
    st.done(false);
}
void panel_value_a_symbol(uint8_t* rdram, recomp_context* ctx) {
    value_a_symbol(rdram, ctx, fn::panel_value_a_symbol, ram::panel_value_a_entries, 0, 18);
}
void panel_value_a_symbol_b(uint8_t* rdram, recomp_context* ctx) {
    value_a_symbol(rdram, ctx, fn::panel_value_a_symbol_b, ram::panel_value_a_entries_b, 159, 19);
}

// A step that fills several sprites of the chain, one after the other.
uint32_t fill_next(const routine& r, uint32_t sprite, uint32_t entry, int32_t x, int32_t y, uint32_t bank, int32_t code) {
    const sprite_record s = r.view<sprite_record>(sprite);
    r.call(engine::fn::set_sprite_by_group_entry, sprite, panel_list, static_cast<uint16_t>(entry));
    r.call(engine::fn::set_sprite_position, sprite, s16(x), s16(y));
    s.draw_state() = draw_state_sprite;
    // A negative code means that the palette is left alone; the sprite for a player without skills
    // uses this.
    if (code >= 0) {
        r.call(gfx2d::fn::set_sprite_palette, sprite, static_cast<uint16_t>(bank), static_cast<uint16_t>(code));
    }
    return s.next();
}

// Fills four sprites on page 2 and none elsewhere, so the chain position of all later steps
// depends on the page. Each pass takes a halfword entry and a byte palette code from two parallel
// tables.
void panel_page2_symbols(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::panel_page2_symbols);
    const sprite_step st = step_of(r);
    if (!st.page(2)) {
        st.skip();
        return;
    }
    uint32_t s = st.s.addr();
    for (uint32_t j = 0; j < 4; j++) {
        s = fill_next(r, s, r.span<uint16_t>(ram::panel_page2_entries + 2 * j, 1)[0], st.p.x(), st.p.y(), 34,
                      r.span<uint8_t>(ram::panel_page2_palettes + j, 1)[0]);
    }
    r.ret(s);
}

void panel_page2_image(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::panel_page2_image);
    const sprite_step st = step_of(r);
    if (!st.page(2)) {
        st.skip();
        return;
    }
    st.show(133, st.p.x(), st.p.y());
    st.palette(35, 0);
    st.done(false);
}

void panel_status_icon(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::panel_status_icon);
    const sprite_step st = step_of(r);
    const uint16_t f = st.flags();
    if ((f & panel_flag::status) == 0) {
        st.skip();
        return;
    }
    const bool plain = plain_mode(rdram);
    // The starting value is the injury icon. It stays when none of the tests below applies, since
    // the step has already returned if no status bit is set.
    uint32_t entry = plain ? 163 : 164;
    int32_t x = st.p.x();
    // Only one icon is drawn, in the order hidden, retired, suspended, injured. A suspended player
    // who is also injured gets the suspension icon, in line with the numbers of
    // panel_status_numbers.
    if ((f & panel_flag::hidden) != 0) {
        entry = 162;
        x -= 11;
    } else if ((f & panel_flag::retired) != 0) {
        entry = 167;
    } else if ((f & panel_flag::suspended) != 0) {
        entry = plain ? 169 : 166;
    }
    st.show(entry, x, st.p.y());
    st.palette(35, 15);
    // False keeps the icon visible for the hidden status, which would otherwise hide the very icon
    // that reports it.
    st.done(false);
}

// The first six skill bits of the player's word +0x00, placed by the offset pairs of a table.
template <typename Fill>
uint32_t each_skill(const routine& r, const sprite_step& st, uint32_t offsets, Fill fill) {
    // Bits are scanned from the lowest up. The place comes from the number of skills already
    // drawn, not from the bit, so bits 2 and 9 take places 0 and 1 without a gap, while the bit
    // itself is passed on to choose the image.
    const uint32_t skills = r.span<uint32_t>(st.p.player(), 1)[0];
    uint32_t s = st.s.addr();
    uint32_t n = 0;
    for (uint32_t i = 0; i < skill_bits && n < max_skill_icons; i++) {
        if ((skills & (1u << i)) == 0) {
            continue;
        }
        const int32_t x = st.p.x() + table_s16(r, offsets + 4 * n);
        const int32_t y = st.p.y() + table_s16(r, offsets + 4 * n + 2);
        s = fill(s, i, x, y);
        n++;
    }
    // no_block tells the caller that no skill bit was set, so that it can decide what to do with
    // the unused sprite.
    return n == 0 ? no_block : s;
}

void panel_skill_icons(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::panel_skill_icons);
    const sprite_step st = step_of(r);
    if (!st.page(3)) {
        st.skip();
        return;
    }
    const uint32_t s = each_skill(r, st, ram::panel_skill_icon_offsets, [&](uint32_t sprite, uint32_t i, int32_t x, int32_t y) {
        return fill_next(r, sprite, r.span<uint16_t>(ram::panel_skill_entries + 2 * i, 1)[0], x, y, 35, 15);
    });
    // No skill at all: one sprite says so.
    r.ret(s != no_block ? s : fill_next(r, st.s.addr(), 79, st.p.x(), st.p.y(), 0, -1));
}

// Goes through the same skill bits as the icons but with its own offsets, so marker n belongs to
// icon n. Without skills it draws nothing, as the icon step has already put up its single sprite.
void panel_skill_markers(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::panel_skill_markers);
    const sprite_step st = step_of(r);
    if (!st.page(3)) {
        st.skip();
        return;
    }
    const uint32_t s = each_skill(r, st, ram::panel_skill_marker_offsets, [&](uint32_t sprite, uint32_t, int32_t x, int32_t y) {
        return fill_next(r, sprite, 132, x, y, 35, 0);
    });
    if (s == no_block) {
        st.skip();
        return;
    }
    r.ret(s);
}

// Shared by the badges of values A and B, each drawn only when its flag is set. Badge B stands one
// pixel lower.
void badge_part(uint8_t* rdram, recomp_context* ctx, const routine_id& id, uint16_t wanted, bool item_b) {
    const routine r(rdram, ctx, id);
    const sprite_step st = step_of(r);
    if ((st.flags() & wanted) == 0) {
        st.skip();
        return;
    }
    const uint8_t index = item_b ? st.p.item_b() : st.p.item_a();
    const int16_t y = s16(st.p.y() + (item_b ? 1 : 0));
    r.call(fn::build_indexed_badge_at, st.s.addr(), index, st.p.x().get(), y);
    // Must follow the build call, which sets up the sprite, so that this image word is the one
    // that stays. Only badge A has a compact form.
    st.s.image_word() = !item_b && (st.flags() & panel_flag::compact) != 0 ? badge_word_compact : badge_word;
    st.s.draw_state() = draw_state_sprite;
    st.done(true);
}
void build_panel_badge_sprite(uint8_t* rdram, recomp_context* ctx) {
    badge_part(rdram, ctx, fn::build_panel_badge_sprite, panel_flag::value_a, false);
}
void refresh_panel_sprite(uint8_t* rdram, recomp_context* ctx) {
    badge_part(rdram, ctx, fn::refresh_panel_sprite, panel_flag::value_b, true);
}

// Called after every sprite step with the next sprite and the step number, and has no effect.
void do_nothing_803c5ad8(uint8_t*, recomp_context*) {}

// The order decides which sprite of the chain each part gets, and so it must stay fixed. The first
// seven steps take one sprite each on every page; from the page symbol on, steps may take none,
// one or several.
constexpr std::array<routine_id, 17> sprite_steps = {
    fn::panel_backdrop,        fn::panel_image_60,        fn::panel_name_plate,    fn::panel_image_61,
    fn::panel_legend,          fn::panel_item10_indicator, fn::panel_position_icon, fn::panel_page_symbol,
    fn::panel_value_a_symbol,  fn::panel_value_a_symbol_b, fn::panel_page2_symbols, fn::panel_page2_image,
    fn::panel_status_icon,     fn::panel_skill_icons,     fn::panel_skill_markers, fn::build_panel_badge_sprite,
    fn::refresh_panel_sprite,
};

void update_player_panel(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::update_player_panel);
    const auto args = r.args<uint32_t, uint32_t, uint32_t, uint32_t>();
    // The third of the four arguments is not used; the record is the fourth.
    const uint32_t first_sprite = std::get<0>(args);
    const uint32_t first_element = std::get<1>(args);
    const uint32_t record = std::get<3>(args);
    const player_panel_record p = panel(r, record);
    // An empty panel is cleared and committed at once. The comparison below then finds no
    // difference and returns, unless always_rebuild is set.
    if (p.kind() == 0) {
        r.call(frontend::fn::for_each_task_block, engine::fn::hide_sprite);
        r.call(engine::fn::hide_sprite_chain, first_element);
        r.call(fn::commit_player_panel, record);
    }
    // The flag is tested first, so a panel that always rebuilds does not run the comparisons.
    if ((p.flags() & panel_flag::always_rebuild) == 0 && r.call(fn::player_panel_unchanged, record) == 1) {
        return;
    }
    // Must come before elements and sprites, since both choose their parts by these flags.
    refresh_status_flags(r, p);
    r.call(fn::build_player_panel_elements, first_element, record);
    uint32_t s = first_sprite;
    // Clears what the last build showed, because this one may use fewer sprites. It stops at the
    // end of the chain or after 30 sprites, whichever comes first.
    for (uint32_t i = 0; i < hidden_sprites && s != no_block; i++) {
        const sprite_record sprite = r.view<sprite_record>(s);
        sprite.draw_state() = draw_state_hidden;
        s = sprite.next();
    }
    s = first_sprite;
    for (uint32_t i = 0; i < sprite_steps.size(); i++) {
        // The game runs on into whatever follows a chain that is too short.
        if (s == no_block) {
            r.fatal("the panel's sprite chain ends before its step %u\n", i);
        }
        // The result is the start for the next step: the same sprite after a skip, or the one
        // behind the last sprite filled.
        s = r.call(sprite_steps[i], s, record);
        r.call(fn::do_nothing_803c5ad8, s, i);
    }
    // Comes last, so a change made before this update is drawn first and only then counted as
    // drawn.
    r.call(fn::commit_player_panel, record);
}

} // namespace

routine_table player_panel_routines() {
    // The order here plays no part in drawing: the position icon stands near the end of this table
    // but is the seventh entry of sprite_steps.
    static constexpr routine_entry table[] = {
        US_ROUTINE(create_player_panel),
        US_ROUTINE(init_player_panel),
        US_ROUTINE(commit_player_panel),
        US_ROUTINE(or_half_2),
        US_ROUTINE(mask_half_2),
        US_ROUTINE(copy_sprite_xy_to_record),
        US_ROUTINE(update_player_panel),
        US_ROUTINE(do_nothing_803c5ad8),
        US_ROUTINE(player_panel_unchanged),
        US_ROUTINE(panel_kind_unchanged),
        US_ROUTINE(panel_flags_unchanged),
        US_ROUTINE(panel_position_unchanged),
        US_ROUTINE(panel_player_unchanged),
        US_ROUTINE(panel_attributes_unchanged),
        US_ROUTINE(panel_name_unchanged),
        US_ROUTINE(panel_item_a_unchanged),
        US_ROUTINE(panel_item_b_unchanged),
        US_ROUTINE(build_player_panel_elements),
        US_ROUTINE(compute_card_ratings),
        US_ROUTINE(panel_name_element),
        US_ROUTINE(panel_status_numbers),
        US_ROUTINE(panel_rating_list),
        US_ROUTINE(panel_rating_grid),
        US_ROUTINE(panel_average_element),
        US_ROUTINE(average_card_ratings),
        US_ROUTINE(panel_value_a_element),
        US_ROUTINE(panel_value_b_element),
        US_ROUTINE(panel_backdrop),
        US_ROUTINE(panel_image_60),
        US_ROUTINE(panel_name_plate),
        US_ROUTINE(panel_image_61),
        US_ROUTINE(panel_legend),
        US_ROUTINE(panel_item10_indicator),
        US_ROUTINE(panel_page_symbol),
        US_ROUTINE(panel_value_a_symbol),
        US_ROUTINE(panel_value_a_symbol_b),
        US_ROUTINE(panel_page2_symbols),
        US_ROUTINE(panel_page2_image),
        US_ROUTINE(panel_status_icon),
        US_ROUTINE(panel_skill_icons),
        US_ROUTINE(panel_skill_markers),
        US_ROUTINE(panel_position_icon),
        US_ROUTINE(build_panel_badge_sprite),
        US_ROUTINE(refresh_panel_sprite),
    };
    return {front_end_library_section, table};
}

} // namespace us::frontend::shared

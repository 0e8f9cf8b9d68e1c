// How screens dress the sprites of players and teams: name labels, position icons, value and
// attribute badges, two-colour markers, player state scripts and team and screen badges. Each
// turns one value into an image entry, an image, a palette, a tint or a script through a lookup
// table of the overlays' data.
#include "us_frontend/routines.hpp"

#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/routine.hpp"
#include "us_common/sprites.hpp"
#include "us_common/teams.hpp"

namespace us::frontend::shared {
namespace {

// Gives sprites and label elements their look from a value, a table index, or a side and slot.
// Most routines come in layers: a lineup routine looks the player's value up, a build routine sets
// the descriptor entry, and small set routines choose image and palette from tables in rdram. The
// layers call each other through fn ids, so each can also be entered by itself. The order counts
// where a later call overrides an earlier one, as with the palette of a player who fails the
// check. Table indexes are mostly signed bytes without a bounds check.
constexpr uint32_t front_end_library_section = 22;

constexpr uint32_t draw_low_bits = 0x00FFFFFF;
constexpr uint32_t draw_kind_icon = 0x04000000;
constexpr uint8_t icon_alpha = 179;
// The highest value with an image of its own; set_value_badge_image turns larger ones into 0.
constexpr uint8_t value_badge_last = 40;
constexpr uint8_t label_style_checked = 9;
constexpr uint16_t label_flags = 0x1F;
constexpr uint8_t mode_with_own_state_script = 6;

// Table element i (signed) of bytes or halfwords.
uint32_t table_byte(const routine& r, uint32_t table, int32_t i) {
    // Adding the index as unsigned wraps, so -1 reads the byte just before the table. The result
    // is zero-extended to 0 to 255, and the index is not checked.
    return r.span<uint8_t>(table + static_cast<uint32_t>(i), 1)[0];
}
uint32_t table_half(const routine& r, uint32_t table, int32_t i) {
    // Scaled by two for halfwords: index 3 reads offset 6, and -1 reads offset -2 by the same wrap
    // as above.
    return r.span<uint16_t>(table + 2 * static_cast<uint32_t>(i), 1)[0];
}

// List and entry are cut to 16 bits here, so the lookups can pass on their 32-bit results as they
// are.
void entry(const routine& r, uint32_t sprite, uint32_t list, uint32_t e) {
    r.call(engine::fn::set_sprite_by_group_entry, sprite, static_cast<uint16_t>(list), static_cast<uint16_t>(e));
}
void image(const routine& r, uint32_t sprite, uint32_t group, uint32_t index) {
    r.call(engine::fn::set_sprite_image, sprite, static_cast<uint16_t>(group), static_cast<uint16_t>(index));
}
void palette(const routine& r, uint32_t sprite, uint32_t bank, uint32_t code) {
    r.call(gfx2d::fn::set_sprite_palette, sprite, static_cast<uint16_t>(bank), static_cast<uint16_t>(code));
}
// Replaces the top byte of the render options with 4 and keeps the lower 24 bits: 0x12345678
// becomes 0x04345678.
void icon_draw_kind(const sprite_record& s) { s.render_options() = (s.render_options() & draw_low_bits) | draw_kind_icon; }

// The one-lookup families: a0 = sprite, a1 = signed byte index.
enum class width { bytes, halfwords };
// The width has to match how the table is laid out. Reading a byte table as halfwords would double
// the offset and join two neighbouring bytes into one value.
struct lookup {
    uint32_t table;
    width w;
};
uint32_t look_up(const routine& r, lookup t, int32_t i) {
    return t.w == width::bytes ? table_byte(r, t.table, i) : table_half(r, t.table, i);
}
// The index is the low byte of a1 taken as signed, so a caller's 200 would look up element -56.
// Useful indexes are therefore 0 to 127. The palette and entry versions below read theirs the same
// way.
void table_image(uint8_t* rdram, recomp_context* ctx, const routine_id& id, uint32_t group, lookup t) {
    const routine r(rdram, ctx, id);
    const auto [sprite, i] = r.args<uint32_t, int8_t>();
    image(r, sprite, group, look_up(r, t, i));
}
void table_palette(uint8_t* rdram, recomp_context* ctx, const routine_id& id, uint32_t bank, lookup t) {
    const routine r(rdram, ctx, id);
    const auto [sprite, i] = r.args<uint32_t, int8_t>();
    palette(r, sprite, bank, look_up(r, t, i));
}
void table_entry(uint8_t* rdram, recomp_context* ctx, const routine_id& id, uint32_t list, lookup t) {
    const routine r(rdram, ctx, id);
    const auto [sprite, i] = r.args<uint32_t, int8_t>();
    entry(r, sprite, list, look_up(r, t, i));
}
// A build: an image-descriptor entry, then the image and palette routines with the same value.
void build(uint8_t* rdram, recomp_context* ctx, const routine_id& id, uint32_t list, uint32_t e, fn_addr set_image,
           fn_addr set_palette) {
    const routine r(rdram, ctx, id);
    const auto [sprite, value] = r.args<uint32_t, uint32_t>();
    entry(r, sprite, list, e);
    // Both routines get the value at full width and narrow it themselves. Their tables have to be
    // kept in step, since one value picks from both.
    r.call(set_image, sprite, value);
    r.call(set_palette, sprite, value);
}

// Only an answer of exactly 1 passes; 0 or another number counts as failing.
bool attr7_fails(const routine& r, uint8_t side, uint8_t slot) {
    return r.call(engine::fn::test_player_attr7_chain, side, slot) != 1;
}
// Keeps the low byte of the current side, which is the width that the side arguments are read at.
uint8_t current_side(uint8_t* rdram) { return static_cast<uint8_t>(ram::current_side(rdram).get()); }

// Name labels.

void name_label(uint8_t* rdram, recomp_context* ctx, const routine_id& id, int16_t x, bool checked) {
    // The element is initialised for the player first and then linked to its parent. The style for
    // a failed check goes on last, over the finished label. The two label variants differ only in
    // the x passed to the initialiser, 26 or 48.
    const routine r(rdram, ctx, id);
    const auto [element, link, side, slot] = r.args<uint32_t, uint32_t, uint8_t, uint8_t>();
    r.call(scene3d::fn::init_team_member_element, element, side, slot, x, int16_t{1}, uint8_t{8});
    r.call(fn::finish_name_label, element, link);
    // The test routine is called only for the checked variants, because the && stops at a false
    // flag.
    if (checked && attr7_fails(r, side, slot)) {
        r.call(fn::set_label_style_9, element);
    }
}
void init_name_label_26(uint8_t* rdram, recomp_context* ctx) { name_label(rdram, ctx, fn::init_name_label_26, 26, false); }
void init_name_label_48(uint8_t* rdram, recomp_context* ctx) { name_label(rdram, ctx, fn::init_name_label_48, 48, false); }
void init_name_label_26_checked(uint8_t* rdram, recomp_context* ctx) {
    name_label(rdram, ctx, fn::init_name_label_26_checked, 26, true);
}
void init_name_label_48_checked(uint8_t* rdram, recomp_context* ctx) {
    name_label(rdram, ctx, fn::init_name_label_48_checked, 48, true);
}

// The current side's variants take the slot in a2.
void side_name_label(uint8_t* rdram, recomp_context* ctx, const routine_id& id, fn_addr label) {
    // Puts the current side in front of the slot, so (element, link, slot) becomes the (element,
    // link, side, slot) that the label routines read. The side is looked up on each call.
    const routine r(rdram, ctx, id);
    const auto [element, link, slot] = r.args<uint32_t, uint32_t, uint8_t>();
    r.call(label, element, link, current_side(rdram), slot);
}
void init_side_name_label_26(uint8_t* rdram, recomp_context* ctx) {
    side_name_label(rdram, ctx, fn::init_side_name_label_26, fn::init_name_label_26);
}
// Does the same as init_side_name_label_26 under a second routine id; a change to one normally
// belongs in the other as well.
void init_side_name_label_26_b(uint8_t* rdram, recomp_context* ctx) {
    side_name_label(rdram, ctx, fn::init_side_name_label_26_b, fn::init_name_label_26);
}
void init_side_name_label_48(uint8_t* rdram, recomp_context* ctx) {
    side_name_label(rdram, ctx, fn::init_side_name_label_48, fn::init_name_label_48);
}
void init_side_name_label_48_checked(uint8_t* rdram, recomp_context* ctx) {
    side_name_label(rdram, ctx, fn::init_side_name_label_48_checked, fn::init_name_label_48_checked);
}

// Links the label to its parent element. The five low flag bits are added with an OR, so bits set
// by the initialiser survive, and the link is stored as given, without a null test.
void finish_name_label(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::finish_name_label);
    const auto [e, link] = r.args<gfx2d_element, uint32_t>();
    e.parent_flags() |= label_flags;
    e.parent() = link;
}
void set_label_style_9(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_label_style_9);
    r.call(gfx2d::fn::set_element_byte12, r.arg<uint32_t>(), label_style_checked);
}

// Position icons.

void set_position_icon_image(uint8_t* rdram, recomp_context* ctx) {
    // The position bits are not an index themselves. The engine turns them into a signed code
    // first, and that code picks a halfword from the table as the image of group 29.
    const routine r(rdram, ctx, fn::set_position_icon_image);
    const auto [sprite, bits] = r.args<uint32_t, uint8_t>();
    const int8_t code = r.call<int8_t>(engine::fn::get_position_icon_code, bits);
    image(r, sprite, 29, table_half(r, ram::position_icon_images, code));
}
// Gives the icon its usual look: alpha 179, about 70 percent of 255, the icon draw kind in the top
// byte of the render options, and palette code 0xD0 of bank 32.
void set_position_icon_palette(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_position_icon_palette);
    const sprite_record s = r.arg<sprite_record>();
    s.alpha() = icon_alpha;
    icon_draw_kind(s);
    r.call(gfx2d::fn::point_sprite_palette, s.addr(), uint16_t{32}, uint16_t{0xD0});
}
// Moves only the palette, to code 0xF0 in the same bank. The alpha and draw kind set by
// set_position_icon_palette remain.
void point_sprite_palette_32_f0(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::point_sprite_palette_32_f0);
    r.call(gfx2d::fn::point_sprite_palette, r.arg<uint32_t>(), uint16_t{32}, uint16_t{0xF0});
}

// Both icon variants share the image lookup and the palette and differ only in the descriptor:
// entry 22 of list 18 or entry 37 of list 19.
void position_icon(uint8_t* rdram, recomp_context* ctx, const routine_id& id, uint32_t list, uint32_t e) {
    const routine r(rdram, ctx, id);
    const auto [sprite, bits] = r.args<uint32_t, uint8_t>();
    entry(r, sprite, list, e);
    r.call(fn::set_position_icon_image, sprite, bits);
    r.call(fn::set_position_icon_palette, sprite);
}
void build_position_icon_22(uint8_t* rdram, recomp_context* ctx) { position_icon(rdram, ctx, fn::build_position_icon_22, 18, 22); }
void build_position_icon_37(uint8_t* rdram, recomp_context* ctx) { position_icon(rdram, ctx, fn::build_position_icon_37, 19, 37); }

// Fetches the position bits of the player in this slot and lets the icon routine build the sprite
// from them.
void lineup_position_icon(uint8_t* rdram, recomp_context* ctx, const routine_id& id, fn_addr icon, bool checked) {
    const routine r(rdram, ctx, id);
    const auto [sprite, side, slot] = r.args<uint32_t, uint8_t, uint8_t>();
    const uint8_t bits = r.call<uint8_t>(engine::fn::get_lineup_player_value, side, slot, uint32_t{32});
    r.call(icon, sprite, bits);
    if (checked && attr7_fails(r, side, slot)) {
        // This has to follow the icon call, which points the palette at code 0xD0; in the other
        // order the mark of a failed check would be lost.
        r.call(fn::point_sprite_palette_32_f0, sprite);
    }
}
void build_lineup_position_icon_22(uint8_t* rdram, recomp_context* ctx) {
    lineup_position_icon(rdram, ctx, fn::build_lineup_position_icon_22, fn::build_position_icon_22, false);
}
void build_lineup_position_icon_22_checked(uint8_t* rdram, recomp_context* ctx) {
    lineup_position_icon(rdram, ctx, fn::build_lineup_position_icon_22_checked, fn::build_position_icon_22, true);
}
void build_lineup_position_icon_37(uint8_t* rdram, recomp_context* ctx) {
    lineup_position_icon(rdram, ctx, fn::build_lineup_position_icon_37, fn::build_position_icon_37, false);
}
void build_lineup_position_icon_37_checked(uint8_t* rdram, recomp_context* ctx) {
    lineup_position_icon(rdram, ctx, fn::build_lineup_position_icon_37_checked, fn::build_position_icon_37, true);
}

// The result is the reverse of the flag: 0 when the sprite is shown and 1 when it is hidden. For a
// script that goes on only on 0, hiding the sprite therefore also ends its frame.
void set_sprite_visible(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_sprite_visible);
    const auto [s, visible] = r.args<sprite_record, uint32_t>();
    s.draw_state() = visible != 0 ? draw_state_sprite : draw_state_hidden;
    r.ret(visible != 0 ? 0 : 1);
}

// Value and attribute badges.

// The palette always comes from the table's first entry.
void value_badge(uint8_t* rdram, recomp_context* ctx, const routine_id& id) {
    const routine r(rdram, ctx, id);
    const auto [sprite, value] = r.args<uint32_t, uint32_t>();
    entry(r, sprite, 18, 25);
    // The value is passed on whole, and the image routine reads its low byte: 300 would arrive as
    // 44 and so show the image for 0.
    r.call(fn::set_value_badge_image, sprite, value);
    r.call(fn::set_value_badge_palette, sprite, uint32_t{0});
}
void build_value_badge(uint8_t* rdram, recomp_context* ctx) { value_badge(rdram, ctx, fn::build_value_badge); }
void build_value_badge_b(uint8_t* rdram, recomp_context* ctx) { value_badge(rdram, ctx, fn::build_value_badge_b); }

void set_value_badge_image(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_value_badge_image);
    const auto [sprite, value] = r.args<uint32_t, uint8_t>();
    // Unlike the table_image family, this reads the value as unsigned and bounds it. Value 40
    // reads offset 80, the last one used, and 41 to 255 fall back to the first image.
    image(r, sprite, 24, table_half(r, ram::value_badge_images, value > value_badge_last ? 0 : value));
}
void set_value_badge_palette(uint8_t* rdram, recomp_context* ctx) {
    table_palette(rdram, ctx, fn::set_value_badge_palette, 34, {ram::value_badge_palettes, width::bytes});
}
// Takes the slot's value for the current side, builds the badge and shows the sprite. The other
// badge builders here leave the draw state alone, so their callers have to deal with it.
void build_side_value_badge(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::build_side_value_badge);
    const auto [sprite, slot] = r.args<uint32_t, uint8_t>();
    const uint32_t value = r.call<uint8_t>(engine::fn::get_lineup_player_value31, current_side(rdram), slot);
    r.call(fn::build_value_badge, sprite, value);
    r.call(engine::fn::show_sprite, sprite);
}
// The same badge for a squad member named by team and member number; what the engine call returns
// goes to the builder unchanged.
void build_member_value_badge(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::build_member_value_badge);
    const auto [sprite, team, member] = r.args<uint32_t, uint8_t, uint8_t>();
    r.call(fn::build_value_badge, sprite, r.call(engine::fn::get_squad_member_stub, team, member));
}

// Asks for attribute 1 of the player in the slot and uses the answer as the badge's level.
void build_lineup_attr1_badge(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::build_lineup_attr1_badge);
    const auto [sprite, side, slot] = r.args<uint32_t, uint8_t, uint8_t>();
    r.call(fn::build_attr1_badge, sprite, r.call(engine::fn::get_lineup_player_attribute, side, slot, uint32_t{1}));
}
// Only the image depends on the level. The palette routine takes no level and sets code 32 of bank
// 34 for every badge of this kind.
void build_attr1_badge(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::build_attr1_badge);
    const auto [sprite, level] = r.args<uint32_t, uint32_t>();
    entry(r, sprite, 18, 24);
    r.call(fn::set_attr1_badge_image, sprite, level);
    r.call(fn::set_attr1_badge_palette, sprite);
}
void set_attr1_badge_image(uint8_t* rdram, recomp_context* ctx) {
    table_image(rdram, ctx, fn::set_attr1_badge_image, 23, {ram::attr1_badge_images, width::bytes});
}
void set_attr1_badge_palette(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_attr1_badge_palette);
    palette(r, r.arg<uint32_t>(), 34, 32);
}

// Uses the build pattern with a colour and an alpha routine in place of image and palette, so the
// entry's own picture stays and only its tint changes. The same index reads tint_records and
// tint_alphas, which must list their tints in the same order.
void build_tinted_badge(uint8_t* rdram, recomp_context* ctx) {
    build(rdram, ctx, fn::build_tinted_badge, 18, 31, fn::set_tinted_badge_colour, fn::set_tinted_badge_alpha);
}
// Records of three halfwords; the colour bytes are their low bytes.
void set_tinted_badge_colour(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_tinted_badge_colour);
    const auto [sprite, i] = r.args<uint32_t, int8_t>();
    // A record takes six bytes, so index 2 starts at offset 12. The index is widened as signed
    // before the multiplication.
    const uint32_t record = ram::tint_records + 6 * static_cast<uint32_t>(static_cast<int32_t>(i));
    const mem_span<uint16_t> rgb = r.span<uint16_t>(record, 3);
    r.call(engine::fn::set_sprite_rgb, sprite, static_cast<uint8_t>(rgb[0]), static_cast<uint8_t>(rgb[1]),
           static_cast<uint8_t>(rgb[2]));
}
// Sets the icon draw kind along with the alpha, as the position icons do, but takes the alpha from
// a table instead of a fixed 179.
void set_tinted_badge_alpha(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_tinted_badge_alpha);
    const auto [s, i] = r.args<sprite_record, int8_t>();
    icon_draw_kind(s);
    s.alpha() = static_cast<uint8_t>(table_byte(r, ram::tint_alphas, i));
}

// Here the index picks the descriptor entry itself, not an image within one, and the palette comes
// from badge29's table. The entry lookup reads the index as unsigned and the palette routine as a
// signed byte, so both mean the same element only for 0 to 127.
void build_indexed_badge_at(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::build_indexed_badge_at);
    const auto [sprite, index, x, y] = r.args<uint32_t, uint8_t, int16_t, int16_t>();
    entry(r, sprite, 18, table_half(r, ram::indexed_badge_entries, index));
    r.call(fn::set_badge29_palette, sprite, index);
    r.call(engine::fn::set_sprite_position, sprite, x, y);
}
void set_badge29_palette(uint8_t* rdram, recomp_context* ctx) {
    table_palette(rdram, ctx, fn::set_badge29_palette, 34, {ram::badge29_palettes, width::bytes});
}
void set_badge29_image(uint8_t* rdram, recomp_context* ctx) {
    table_image(rdram, ctx, fn::set_badge29_image, 25, {ram::badge29_images, width::halfwords});
}
// The index is taken unsigned here, so the image and palette routines see it as 0-255.
void build_badge29(uint8_t* rdram, recomp_context* ctx) {
    // One index picks the image from a halfword table and the palette code from a byte table, so
    // an element added to one needs its partner in the other.
    const routine r(rdram, ctx, fn::build_badge29);
    const auto [sprite, index] = r.args<uint32_t, uint8_t>();
    entry(r, sprite, 18, 29);
    r.call(fn::set_badge29_image, sprite, index);
    r.call(fn::set_badge29_palette, sprite, index);
}
void build_badge28(uint8_t* rdram, recomp_context* ctx) {
    build(rdram, ctx, fn::build_badge28, 18, 28, fn::set_badge28_image, fn::set_badge28_palette);
}
void set_badge28_image(uint8_t* rdram, recomp_context* ctx) {
    table_image(rdram, ctx, fn::set_badge28_image, 25, {ram::badge28_images, width::halfwords});
}
void set_badge28_palette(uint8_t* rdram, recomp_context* ctx) {
    table_palette(rdram, ctx, fn::set_badge28_palette, 34, {ram::badge28_palettes, width::bytes});
}
// The appearance callbacks call this too, with index 0, for image 14 of list 21. Changing the
// first byte of the table therefore changes that image's palette as well.
void set_badge_palette_32(uint8_t* rdram, recomp_context* ctx) {
    table_palette(rdram, ctx, fn::set_badge_palette_32, 32, {ram::badge_palettes_32, width::bytes});
}
void set_badge_palette_80(uint8_t* rdram, recomp_context* ctx) {
    table_palette(rdram, ctx, fn::set_badge_palette_80, 80, {ram::badge_palettes_80, width::bytes});
}

// Two-colour markers.

void set_marker_entry(uint8_t* rdram, recomp_context* ctx, const routine_id& id) {
    // The entry is the same for both marker variants; each has its own id so that its build
    // routine can call its own.
    const routine r(rdram, ctx, id);
    entry(r, r.arg<uint32_t>(), 18, 32);
}
void set_marker_entry_32(uint8_t* rdram, recomp_context* ctx) { set_marker_entry(rdram, ctx, fn::set_marker_entry_32); }
void set_marker_entry_32_b(uint8_t* rdram, recomp_context* ctx) { set_marker_entry(rdram, ctx, fn::set_marker_entry_32_b); }
void set_marker_colour(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_marker_colour);
    const auto [sprite, k] = r.args<uint32_t, int8_t>();
    // Colours are three bytes each, in the order red, green, blue: k = 1 starts at offset 3. The
    // index is signed and unchecked, like those of the badge tables.
    const mem_span<uint8_t> rgb = r.span<uint8_t>(ram::marker_colours + 3 * static_cast<uint32_t>(static_cast<int32_t>(k)), 3);
    r.call(engine::fn::set_sprite_rgb, sprite, rgb[0].get(), rgb[1].get(), rgb[2].get());
}
// Sets the marker's picture first and then its tint. The entry routine is a parameter because the
// two variants have separate ones, while the colour routine is shared.
void two_colour_marker(uint8_t* rdram, recomp_context* ctx, const routine_id& id, fn_addr set_entry) {
    const routine r(rdram, ctx, id);
    const auto [sprite, k] = r.args<uint32_t, uint32_t>();
    r.call(set_entry, sprite);
    r.call(fn::set_marker_colour, sprite, k);
}
void build_two_colour_marker(uint8_t* rdram, recomp_context* ctx) {
    two_colour_marker(rdram, ctx, fn::build_two_colour_marker, fn::set_marker_entry_32);
}
void build_two_colour_marker_b(uint8_t* rdram, recomp_context* ctx) {
    two_colour_marker(rdram, ctx, fn::build_two_colour_marker_b, fn::set_marker_entry_32_b);
}
// Compares the slot with the byte at 0xE48 in the current side's team record. The one slot that
// matches gets colour 1 and the others colour 0, so calling this for each slot of a list marks a
// single row.
void build_side_slot_marker(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::build_side_slot_marker);
    const auto [sprite, slot] = r.args<uint32_t, uint8_t>();
    const uint8_t marked = r.span<uint8_t>(::us::ram::team_records.address_of(current_side(rdram)) + 0xE48, 1)[0];
    r.call(fn::build_two_colour_marker, sprite, uint32_t{slot == marked ? 1u : 0u});
    r.call(engine::fn::show_sprite, sprite);
}

// Player state scripts.

uint32_t level(const routine& r, uint32_t player, uint32_t attribute) {
    // The level is read as an unsigned byte, so the comparisons and table offsets built on it
    // cannot be negative.
    return r.call<uint8_t>(engine::fn::get_player_attribute_level, player, attribute);
}

// A suspended player gets the state script; 1 when none was started.
void start_player_state_script(uint8_t* rdram, recomp_context* ctx) {
    // Attribute 11 decides whether a script starts at all, and attribute 13 which one. With 13 at
    // 0 the plain script runs; otherwise match mode 6 has its own and the other modes share one.
    const routine r(rdram, ctx, fn::start_player_state_script);
    const auto [sprite, player] = r.args<uint32_t, uint32_t>();
    if (level(r, player, 11) == 0) {
        // Returning before start_sprite_script leaves the sprite without a script, and the 1 tells
        // the caller to pick one itself.
        r.ret(1);
        return;
    }
    uint32_t script = ram::state_script_plain;
    if (level(r, player, 13) != 0) {
        script = kernel::ram::match_mode(rdram) == mode_with_own_state_script ? ram::state_script_mode6
                                                                              : ram::state_script_other;
    }
    r.call(frontend::fn::start_sprite_script, sprite, script);
    r.ret(0);
}
// The state script takes priority: 0 from it means a script is already running, and starting
// another here would replace that choice. Otherwise the level of attribute 8 picks a script
// address from a table of words, so level 2 reads offset 8.
void start_player_attr8_script(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_player_attr8_script);
    const auto [sprite, player] = r.args<uint32_t, uint32_t>();
    if (r.call(fn::start_player_state_script, sprite, player) == 0) {
        return;
    }
    const int32_t l8 = static_cast<int32_t>(level(r, player, 8));
    r.call(frontend::fn::start_sprite_script, sprite, r.span<uint32_t>(ram::attr8_scripts + 4 * l8, 1)[0].get());
}
// After the same priority check, attribute 5 picks the table and attribute 0 the script in it.
// Attribute 5 at 0 uses the fit table, 1 and 2 the hurt table, and 3 or more one fixed script
// whatever attribute 0 is. Levels 3 and 1 for attributes 0 and 5 read the hurt table at offset 12.
void start_player_attr0_script(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_player_attr0_script);
    const auto [sprite, player] = r.args<uint32_t, uint32_t>();
    if (r.call(fn::start_player_state_script, sprite, player) == 0) {
        return;
    }
    const uint32_t l0 = level(r, player, 0);
    const uint32_t l5 = level(r, player, 5);
    uint32_t script = ram::attr0_script_injured;
    if (l5 == 0) {
        script = r.span<uint32_t>(ram::attr0_scripts_fit + 4 * l0, 1)[0];
    } else if (l5 <= 2) {
        script = r.span<uint32_t>(ram::attr0_scripts_hurt + 4 * l0, 1)[0];
    }
    r.call(frontend::fn::start_sprite_script, sprite, script);
}
// Turns side and slot into a player address and passes it on untested, so the slot must hold a
// player for the attribute reads that follow.
void lineup_script(uint8_t* rdram, recomp_context* ctx, const routine_id& id, fn_addr start) {
    const routine r(rdram, ctx, id);
    const auto [sprite, side, slot] = r.args<uint32_t, uint8_t, uint8_t>();
    r.call(start, sprite, r.call(engine::fn::get_player_by_lineup_slot, side, slot));
}
void start_lineup_attr8_script(uint8_t* rdram, recomp_context* ctx) {
    lineup_script(rdram, ctx, fn::start_lineup_attr8_script, fn::start_player_attr8_script);
}
void start_lineup_attr0_script(uint8_t* rdram, recomp_context* ctx) {
    lineup_script(rdram, ctx, fn::start_lineup_attr0_script, fn::start_player_attr0_script);
}

// From blue at gauge 0 to red at 255; a setting makes every tint red.
void tint_sprite_by_side_gauge(uint8_t* rdram, recomp_context* ctx) {
    // Red takes the rating and blue what is left of 255, so their sum stays 255: a rating of 64
    // gives red 64 and blue 191, with green at 0.
    const routine r(rdram, ctx, fn::tint_sprite_by_side_gauge);
    const auto [sprite, side] = r.args<uint32_t, uint8_t>();
    const uint8_t v = r.call<uint8_t>(frontend::fn::rate_lineup, side, uint32_t{1});
    r.call(engine::fn::set_sprite_rgb, sprite, v, uint8_t{0}, static_cast<uint8_t>(255 - v));
    // Checked after the gauge colour is set and simply writes over it, so this must stay the later
    // of the two colour calls.
    if (ram::gauge_red_setting(rdram) != 0) {
        r.call(engine::fn::set_sprite_rgb, sprite, uint8_t{255}, uint8_t{0}, uint8_t{0});
    }
}

// Team and screen badges.

void build_badge21_13(uint8_t* rdram, recomp_context* ctx) {
    // Nothing is looked up here: entry and palette are constants, so the sprite is the only
    // argument.
    const routine r(rdram, ctx, fn::build_badge21_13);
    const uint32_t sprite = r.arg<uint32_t>();
    entry(r, sprite, 21, 13);
    palette(r, sprite, 9, 3);
}
void set_badge33_image(uint8_t* rdram, recomp_context* ctx) {
    table_image(rdram, ctx, fn::set_badge33_image, 33, {ram::badge33_images, width::bytes});
}
// The argument is a switch, not an index: zero selects entry 17, and 1 or more selects entry 18.
void set_badge21_entry(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_badge21_entry);
    const auto [sprite, on] = r.args<uint32_t, uint32_t>();
    entry(r, sprite, 21, on != 0 ? 18 : 17);
}
void set_badge30_image(uint8_t* rdram, recomp_context* ctx) {
    table_image(rdram, ctx, fn::set_badge30_image, 30, {ram::badge30_images, width::halfwords});
}
void set_badge30_palette(uint8_t* rdram, recomp_context* ctx) {
    table_palette(rdram, ctx, fn::set_badge30_palette, 34, {ram::badge30_palettes, width::bytes});
}

// A 3-column grid: column (halfword) + 3 * row.
void grid_badge(uint8_t* rdram, recomp_context* ctx, const routine_id& id, uint32_t table, bool is_palette) {
    const routine r(rdram, ctx, id);
    const auto [sprite, column, row] = r.args<uint32_t, int16_t, int8_t>();
    // The row is scaled by the three columns, so column 1 of row 2 is element 7. The column is not
    // limited to 0 to 2: column 3 of row 0 is the same element as column 0 of row 1.
    const uint32_t value = table_byte(r, table, column + 3 * row);
    // The same cell number serves the entry table and both palette tables, so their rows and
    // columns have to correspond.
    if (is_palette) {
        palette(r, sprite, 34, value);
    } else {
        entry(r, sprite, 21, value);
    }
}
void set_grid_badge_entry(uint8_t* rdram, recomp_context* ctx) {
    grid_badge(rdram, ctx, fn::set_grid_badge_entry, ram::grid_badge_entries, false);
}
void set_grid_badge_palette_a(uint8_t* rdram, recomp_context* ctx) {
    grid_badge(rdram, ctx, fn::set_grid_badge_palette_a, ram::grid_badge_palettes_a, true);
}
void set_grid_badge_palette_b(uint8_t* rdram, recomp_context* ctx) {
    grid_badge(rdram, ctx, fn::set_grid_badge_palette_b, ram::grid_badge_palettes_b, true);
}
// The two lookups use different indexes: the argument picks the entry, while the current side
// picks the palette. The same badge therefore changes its colours when the side changes.
void set_side_badge(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_side_badge);
    const auto [sprite, i] = r.args<uint32_t, int8_t>();
    entry(r, sprite, 21, table_half(r, ram::side_badge_entries, i));
    // Palette codes are stored here as halfwords, and the mask keeps the low byte of each, so
    // whatever is in the high byte has no effect.
    palette(r, sprite, 34, table_half(r, ram::side_badge_palettes, current_side(rdram)) & 0xFF);
}
void set_badge19_entry(uint8_t* rdram, recomp_context* ctx) {
    table_entry(rdram, ctx, fn::set_badge19_entry, 19, {ram::badge19_entries, width::halfwords});
}

} // namespace

// Pairs the handlers above with the front-end library's section. Helpers such as build, name_label
// and grid_badge are missing on purpose, as they take extra parameters and have no id. A new
// handler needs its entry here as well as its fn id.
routine_table badge_sprite_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(init_side_name_label_26),
        US_ROUTINE(init_name_label_26),
        US_ROUTINE(init_side_name_label_26_b),
        US_ROUTINE(init_name_label_26_checked),
        US_ROUTINE(init_side_name_label_48),
        US_ROUTINE(init_name_label_48),
        US_ROUTINE(init_side_name_label_48_checked),
        US_ROUTINE(init_name_label_48_checked),
        US_ROUTINE(set_label_style_9),
        US_ROUTINE(finish_name_label),
        US_ROUTINE(build_position_icon_22),
        US_ROUTINE(build_lineup_position_icon_22),
        US_ROUTINE(build_lineup_position_icon_22_checked),
        US_ROUTINE(build_position_icon_37),
        US_ROUTINE(build_lineup_position_icon_37),
        US_ROUTINE(build_lineup_position_icon_37_checked),
        US_ROUTINE(set_position_icon_image),
        US_ROUTINE(set_position_icon_palette),
        US_ROUTINE(point_sprite_palette_32_f0),
        US_ROUTINE(set_sprite_visible),
        US_ROUTINE(build_value_badge),
        US_ROUTINE(build_value_badge_b),
        US_ROUTINE(set_value_badge_image),
        US_ROUTINE(set_value_badge_palette),
        US_ROUTINE(build_side_value_badge),
        US_ROUTINE(build_member_value_badge),
        US_ROUTINE(build_two_colour_marker),
        US_ROUTINE(build_two_colour_marker_b),
        US_ROUTINE(set_marker_entry_32),
        US_ROUTINE(set_marker_entry_32_b),
        US_ROUTINE(set_marker_colour),
        US_ROUTINE(set_badge_palette_80),
        US_ROUTINE(build_side_slot_marker),
        US_ROUTINE(build_lineup_attr1_badge),
        US_ROUTINE(build_attr1_badge),
        US_ROUTINE(set_attr1_badge_image),
        US_ROUTINE(set_attr1_badge_palette),
        US_ROUTINE(build_tinted_badge),
        US_ROUTINE(set_tinted_badge_colour),
        US_ROUTINE(set_tinted_badge_alpha),
        US_ROUTINE(build_indexed_badge_at),
        US_ROUTINE(set_badge29_palette),
        US_ROUTINE(set_badge29_image),
        US_ROUTINE(build_badge29),
        US_ROUTINE(build_badge28),
        US_ROUTINE(set_badge28_image),
        US_ROUTINE(set_badge28_palette),
        US_ROUTINE(start_lineup_attr8_script),
        US_ROUTINE(start_lineup_attr0_script),
        US_ROUTINE(start_player_attr8_script),
        US_ROUTINE(start_player_attr0_script),
        US_ROUTINE(start_player_state_script),
        US_ROUTINE(set_badge_palette_32),
        US_ROUTINE(tint_sprite_by_side_gauge),
        US_ROUTINE(build_badge21_13),
        US_ROUTINE(set_badge33_image),
        US_ROUTINE(set_badge21_entry),
        US_ROUTINE(set_badge30_image),
        US_ROUTINE(set_badge30_palette),
        US_ROUTINE(set_grid_badge_entry),
        US_ROUTINE(set_grid_badge_palette_a),
        US_ROUTINE(set_grid_badge_palette_b),
        US_ROUTINE(set_side_badge),
        US_ROUTINE(set_badge19_entry),
    };
    return {front_end_library_section, table};
}

} // namespace us::frontend::shared

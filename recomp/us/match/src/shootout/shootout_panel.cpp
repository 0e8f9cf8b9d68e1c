// The shoot-out panel (section 52): the 2D pool's first 84 sprites laid out from the set's panel
// descriptors: a banner for the kicking side and one for the keeping side, a column of kick
// marks per side, a player card for each side (foot, position, shirt number, name, controller),
// the team badges and the pieces the match logic shows and moves later; and the pulse of the
// highlight sprites.
#include <bit>

#include "shootout_access.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/sprites.hpp"
#include "us_common/teams.hpp"
#include "us_match/routines.hpp"

namespace us::match {
namespace {

using namespace shootout;

constexpr uint32_t panel_section = 52;
constexpr uint8_t variant_single = shootout_state::kind_single_kick;
constexpr uint8_t computer = static_cast<uint8_t>(shootout_side::computer_port);
constexpr uint32_t descriptor_bytes = 20;
constexpr uint32_t digits = 10;
// The offset in pixels, downwards, from which slid pieces start. It matches the gap between the
// heights 280 and 210 that the names leave and reach, so panel and names travel the same distance.
constexpr int16_t lowered_by = 70;
// Read by slide_shootout_sprites as a speed in pixels per call; the minus sign moves a piece up
// the screen, from its lowered start to its rest height.
constexpr float sliding_value = -6.0f;
// Read by blink_shootout_sprites as a count of calls left, not as a speed, although it goes into
// the same slot values as sliding_value. A new kick mark blinks for 30 calls and is left shown by
// the next one.
constexpr float mark_value = 30.0f;
// Stored in a sprite's motion record in place of an address, so that the slide and the blinking
// pass over the sprite.
constexpr uint32_t no_slot_value = 0xFFFFFFFF;

// Sprite flag changes.
constexpr uint32_t opaque_keeps = 0x01FFFFFF;
// Bits 25, 26 and 29. Bit 26 is also translucent_bit, so make_translucent adds one of these three
// and clears nothing.
constexpr uint32_t opaque_bits = 0x26000000;
constexpr uint32_t translucent_bit = 0x04000000;

// A panel descriptor: the sprite's image, attribute and order bytes, image word and palette.
struct panel_descriptor : record_view<panel_descriptor> {
    // Descriptors lie back to back, so this size is also the stride that descriptor_in uses to
    // step through a run.
    static constexpr uint32_t size = descriptor_bytes;
    using record_view::record_view;

    mem_ref<uint16_t> group() const { return field<uint16_t, 0x00>(); }
    mem_ref<uint16_t> image() const { return field<uint16_t, 0x02>(); }
    mem_ref<uint8_t> attribute_base() const { return field<uint8_t, 0x04>(); }
    mem_ref<uint8_t> order() const { return field<uint8_t, 0x05>(); }
    mem_ref<uint32_t> image_word() const { return field<uint32_t, 0x08>(); }
    mem_ref<uint8_t> palette_bank() const { return field<uint8_t, 0x0D>(); }
    // Address of a list of two-byte entries, one per palette number; show_panel_sprite reads the
    // second byte of the chosen entry.
    mem_ref<uint32_t> palette_codes() const { return field<uint32_t, 0x10>(); }
};

// Entry `index` of a run of `count` descriptors from `first`; an index past the run is bad data.
uint32_t descriptor_in(const routine& r, uint32_t first, uint32_t index, uint32_t count) {
    // Runs follow each other directly in memory, so an index one too high would silently pick the
    // first image of the next run. With first 0x8027A6F8 and count 3, index 2 gives 0x8027A720,
    // while index 3 would give 0x8027A734, which belongs to another piece.
    if (index >= count) {
        r.fatal("descriptor %u of the %u at 0x%08X\n", index, count, first);
    }
    return first + index * descriptor_bytes;
}

sprite_record slot_sprite(const routine& r, uint32_t slot) { return r.at(::us::ram::sprite_pool, slot); }

// Goes through the registered routine and wraps the sprite address it returns. The routine puts
// the sprite at 0, 0, so callers must set position and colour on the returned record afterwards,
// not before.
sprite_record show(const routine& r, uint32_t visible, uint32_t slot, uint32_t descriptor, uint32_t palette) {
    return r.view<sprite_record>(r.call(fn::show_panel_sprite, visible, slot, descriptor, palette));
}

void set_colour(const sprite_record& s, uint8_t c0, uint8_t c1, uint8_t c2, uint8_t alpha) {
    s.red() = c0;
    s.green() = c1;
    s.blue() = c2;
    s.alpha() = alpha;
}
// Clears the top seven option bits before setting its three, so whatever was in them is lost.
// keep_opaque sets the same three but leaves the other four as they were.
void make_opaque(const sprite_record& s) { s.render_options() = (s.render_options() & opaque_keeps) | opaque_bits; }
void keep_opaque(const sprite_record& s) { s.render_options() |= opaque_bits; }
void make_translucent(const sprite_record& s, uint8_t alpha) {
    s.alpha() = alpha;
    s.render_options() |= translucent_bit;
}
void white_kept_opaque(const sprite_record& s, uint8_t alpha) {
    set_colour(s, 255, 255, 255, alpha);
    keep_opaque(s);
}

// Writes alpha 255 along with the colour, so a piece that needs another alpha must have it set
// after this call.
void place_sprite_tinted(const sprite_record& s, int16_t x, int16_t y, uint8_t c0, uint8_t c1, uint8_t c2) {
    set_colour(s, c0, c1, c2, 255);
    s.x() = x;
    s.y() = y;
    make_opaque(s);
}
void place_sprite_white(const sprite_record& s, int16_t x, int16_t y) { place_sprite_tinted(s, x, y, 255, 255, 255); }
void place_sprite_black(const sprite_record& s, int16_t x, int16_t y) { place_sprite_tinted(s, x, y, 0, 0, 0); }

// Recolours a slot that is already laid out, leaving its position and visibility alone; the match
// score uses it to turn digits white that show_black_number drew in black.
void whiten_sprite_slot(const routine& r, uint32_t slot) {
    const sprite_record s = slot_sprite(r, slot);
    set_colour(s, 255, 255, 255, 255);
    make_opaque(s);
}

// Each slot owns one 32-bit word in panel_slot_values. The word is filled and the sprite's motion
// record pointed at it, which is what makes the slide or the blinking pick the sprite up; both
// clear that link when they finish.
void set_panel_slot_value(const routine& r, uint32_t slot, uint32_t word) {
    const mem_ref<uint32_t> value = r.at(ram::panel_slot_values, slot);
    value = word;
    slot_sprite(r, slot).motion_record() = ram::panel_slot_values.addr + 4 * slot;
}
// The bits are copied, not converted: the reader takes the word as a float, and converting -6.0 to
// an unsigned integer would not keep the value.
void set_panel_slot_value(const routine& r, uint32_t slot, float value) { set_panel_slot_value(r, slot, std::bit_cast<uint32_t>(value)); }

// Draws one or two digits around x. With x 40, the value 23 puts the 2 at 34 and the 3 at 40,
// while 7 hides the tens sprite and puts the single digit at 36, between those two places. The
// value must stay below 100: for 100 the tens index would be 10, which descriptor_in rejects.
void show_black_number(const routine& r, uint32_t value, uint32_t table, uint32_t tens, uint32_t units, int16_t x, int16_t y) {
    if (value >= 10) {
        const sprite_record t = show(r, 1, tens, descriptor_in(r, table, value / 10, digits), 0);
        const sprite_record u = show(r, 1, units, descriptor_in(r, table, value % 10, digits), 0);
        place_sprite_black(t, static_cast<int16_t>(x - 6), y);
        place_sprite_black(u, x, y);
    } else {
        // The tens sprite is hidden explicitly, because the slot may still show a digit from an
        // earlier, larger number. The table's first entry merely serves as a valid descriptor.
        show(r, 0, tens, table, 0);
        place_sprite_black(show(r, 1, units, descriptor_in(r, table, value, digits), 0), static_cast<int16_t>(x - 4), y);
    }
}

// The results are descriptor indexes and do not rise with the byte: 0 to 33 gives 0, 34 to 66
// gives 2, and 67 and above gives 1. The foot images must keep that order.
uint32_t classify_foot_byte(uint8_t b) { return b < 34 ? 0 : b <= 66 ? 2 : 1; }

// The kicking side's controller byte: picks the banners' set of images (0 for the computer).
uint8_t banner_set(const routine& r, const shootout_state& s) {
    const uint8_t c = side_controller(r, s, s.kicking_side());
    // Only the kicking banner's two runs of three images limit this byte to 0, 1 or 2; the other
    // users just test whether it is at least 2.
    return c == computer ? 0 : r.span<uint8_t>(frontend::ram::side_control_bytes + c, 1)[0].get();
}

// Loads one panel slot from a descriptor and returns the sprite's address. It resets the position
// to 0, 0 each time, so showing a slot again also undoes any earlier move. Colour and alpha are
// not written here and are left to the caller.
void show_panel_sprite(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::show_panel_sprite);
    const auto [visible, slot, d, palette] = r.args<uint8_t, uint32_t, panel_descriptor, uint32_t>();
    const sprite_record s = slot_sprite(r, slot);
    r.call(engine::fn::set_sprite_image, s.addr(), uint16_t{d.group()}, uint16_t{d.image()});
    s.image_word() = d.image_word().get();
    s.layer() = static_cast<uint8_t>(d.attribute_base() + 5);
    s.sort_key() = d.order().get();
    // Entries are two bytes wide and the code is the second: palette 0 reads offset 1, palette 1
    // reads offset 3.
    const uint8_t code = r.span<uint8_t>(d.palette_codes() + 2 * palette + 1, 1)[0];
    r.call(gfx2d::fn::set_sprite_palette, s.addr(), uint32_t{d.palette_bank()}, uint32_t{code});
    s.draw_state() = visible;
    s.x() = 0;
    s.y() = 0;
    r.ret(s.addr());
}

void prepare_shootout_sprites(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::prepare_shootout_sprites);
    const shootout_state s = state_arg(r);
    r.call(engine::fn::reset_all_sprites);
    r.call(gfx2d::fn::reset_palette_slots);
    r.call(engine::fn::set_image_descriptor_table, ram::match_image_descriptors);
    // A single kick skips the standard and team files unless its kind was forced; the panel's own
    // file list is queued in either case.
    if (s.kind() != variant_single || (s.flags() & shootout_state::forced_kind) != 0) {
        r.call(engine::fn::queue_standard_file_list);
        r.call(fn::load_match_team_files);
    }
    r.call(kernel::fn::queue_file_list, ram::panel_file_list);
}

// How a banner piece is coloured after it is laid out.
enum class look : uint8_t { plain, translucent, white, white_192 };

struct banner_piece {
    uint32_t slot;
    uint32_t descriptor;
    bool side_palette; // the side's palette, else palette 0
    look style;
};

// The piece is set up with visibility 0. show_mode_0_sprites later switches the banners on by slot
// range: 0 to 8 for the kicking side, 11 to 18 for the keeping side, 9 and 10 while either is up.
// A piece moved to another slot must stay inside its range.
void lay_out(const routine& r, const banner_piece& p, uint32_t side) {
    const sprite_record s = show(r, 0, p.slot, p.descriptor, p.side_palette ? side : 0);
    switch (p.style) {
    case look::plain:
        break;
    case look::translucent:
        make_translucent(s, 190);
        break;
    case look::white:
        white_kept_opaque(s, 255);
        break;
    case look::white_192:
        white_kept_opaque(s, 192);
        break;
    }
}

void layout_kicking_side_banner(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::layout_kicking_side_banner);
    const shootout_state s = state_arg(r);
    const uint32_t k = s.kicking_side();
    const uint8_t b = banner_set(r, s);
    const bool set_2 = b >= 2;
    const bool left = k == s.mirrored_side();
    // Slots 3 and 8 have an image for each value of b, the others at most two. For b 1, slot 3
    // takes 0x8027A70C and slot 8 takes 0x8027A7C0; set_2 is then false, so slots 0, 1, 2 and 9
    // use their first image. Slots 4 to 7 depend instead on which half of the screen the side has.
    const banner_piece pieces[] = {
        {0, set_2 ? 0x8027A658u : 0x8027A644u, true, look::translucent},
        {1, set_2 ? 0x8027A694u : 0x8027A66Cu, true, look::plain},
        {2, set_2 ? 0x8027A6A8u : 0x8027A680u, true, look::white},
        {9, set_2 ? 0x8027A6D0u : 0x8027A6BCu, false, look::plain},
        {10, 0x8027A6E4, false, look::plain},
        {3, descriptor_in(r, 0x8027A6F8, b, 3), true, look::white},
        {8, descriptor_in(r, 0x8027A7AC, b, 3), true, look::white_192},
        {4, left ? 0x8027A734u : 0x8027A75Cu, true, look::plain},
        {5, left ? 0x8027A748u : 0x8027A770u, true, look::white},
        {6, left ? 0x8027A784u : 0x8027A798u, true, look::white},
        {7, left ? 0x8027A8C4u : 0x8027A8D8u, true, look::translucent},
    };
    for (const banner_piece& p : pieces) {
        lay_out(r, p, k);
    }
}

void layout_keeping_side_banner(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::layout_keeping_side_banner);
    const shootout_state s = state_arg(r);
    const uint32_t g = s.keeping_side();
    // banner_set reads the kicking side's controller here too, so both banners change their set of
    // images together; only the palette and the left or right images follow the keeping side.
    const bool set_2 = banner_set(r, s) >= 2;
    const bool left = g == s.mirrored_side();
    const banner_piece pieces[] = {
        {11, 0x8027A7E8, true, look::translucent},
        {12, 0x8027A7FC, true, look::plain},
        {13, 0x8027A810, true, look::white},
        {14, set_2 ? 0x8027A838u : 0x8027A824u, true, look::white},
        {15, left ? 0x8027A84Cu : 0x8027A874u, true, look::plain},
        {16, left ? 0x8027A860u : 0x8027A888u, true, look::white},
        {17, left ? 0x8027A89Cu : 0x8027A8B0u, true, look::white},
        {18, left ? 0x8027A8C4u : 0x8027A8D8u, true, look::translucent},
    };
    for (const banner_piece& p : pieces) {
        lay_out(r, p, g);
    }
}

// Where a player card's pieces go: slots, descriptors and positions of the left or right card.
struct card_layout {
    uint32_t frame_slot, frame, frame_back;
    uint32_t foot_slot, foot;
    int16_t foot_x;
    uint32_t position_slot, position;
    uint32_t label_slot, label;
    int16_t label_x;
    uint32_t digit_table, tens_slot, units_slot;
    int16_t number_x;
    int16_t name_x;
    uint32_t controller_slot, controller;
    int16_t controller_x;
};

// The values are matched to the fields by position, so a field added or moved in card_layout must
// be added or moved in both cards. The descriptor runs touch: three foot images from 0x8027AAB8
// end at the position image 0x8027AAF4, and four labels from 0x8027AB08 end at the digit table
// 0x8027AB58.
constexpr card_layout left_card = {30,     0x8027AA90, 0x8027AAA4, 34, 0x8027AAB8, 37, 35, 0x8027AAF4, 36, 0x8027AB08, 48,
                                   0x8027AB58, 38, 37, 40, 58, 33, 0x8027A964, 67};
constexpr card_layout right_card = {47,     0x8027AD88, 0x8027AD9C, 51, 0x8027ADB0, 267, 52, 0x8027ADEC, 53, 0x8027AE00, 269,
                                    0x8027AE50, 55, 54, 261, 216, 50, 0x8027AC5C, 225};
// The second frame sprite has no field of its own: it takes the slot after frame_slot, 31 on the
// left card and 48 on the right.
constexpr uint32_t frame_back_slot_offset = 1;
constexpr uint32_t position_classes = 4;
constexpr uint32_t controller_images = 5;
constexpr uint32_t name_style = 11;

// Fills one card. The side decides whose data is shown and the frame's palette, the layout decides
// where it goes; the two callers pair them so that the mirrored side gets the left card.
void show_player_card(const routine& r, const shootout_state& s, uint32_t side, const card_layout& c) {
    const shootout_side e = s.side(side);
    // The kicking side is represented by its kicker, the other side by its second figure, so the
    // cards must be shown again when the sides change over.
    const match_figure f = side_figure(r, e, s.kicking_side() == side ? e.kicker() : e.second_figure());
    const team_player p = r.view<team_player>(f.player());
    make_translucent(show(r, 1, c.frame_slot, c.frame, side), 190);
    show(r, 1, c.frame_slot + frame_back_slot_offset, c.frame_back, side);
    place_sprite_white(show(r, 1, c.foot_slot, descriptor_in(r, c.foot, classify_foot_byte(p.foot_trait()), 3), 0), c.foot_x, 203);
    // Two bits give a class from 0 to 3, which indexes both the palette table and the colours,
    // three bytes per class.
    const uint32_t position_class = r.view<position_record>(f.position_record()).flags() & 3;
    const uint8_t palette = r.at(ram::position_palettes, position_class);
    const mem_span<uint8_t> tint = r.span<uint8_t>(ram::position_colours.addr + 3 * position_class, 3);
    place_sprite_tinted(show(r, 1, c.position_slot, c.position, palette), 0, 0, tint[0], tint[1], tint[2]);
    // The label is chosen by the palette number looked up above, not by the class itself, so
    // position_palettes must hold values below 4.
    place_sprite_black(show(r, 1, c.label_slot, descriptor_in(r, c.label, palette, position_classes), 0), c.label_x, 197);
    // The mask limits the shirt number to 0 to 63, which keeps it within the two digits that
    // show_black_number can draw.
    show_black_number(r, p.byte(0x0B) & 0x3F, c.digit_table, c.tens_slot, c.units_slot, c.number_x, 198);
    const uint8_t player_index = r.span<uint8_t>(f.addr() + 0xED, 1)[0];
    r.call(scene3d::fn::init_team_entry_element, ::us::ram::element_pool.address_of(side), side, uint32_t{player_index},
           int32_t{c.name_x}, 210u, name_style);
    // A rota byte outside 0-3 is the computer's, as the controls read it.
    const uint8_t rota_byte = r.span<uint8_t>(e.rota() + e.rota_position(), 1)[0];
    const uint32_t controller = rota_byte < computer ? rota_byte : computer;
    place_sprite_black(show(r, 1, c.controller_slot, descriptor_in(r, c.controller, controller, controller_images), 0),
                       c.controller_x, 197);
}

void show_left_player_card(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::show_left_player_card);
    const shootout_state s = state_arg(r);
    show_player_card(r, s, s.mirrored_side(), left_card);
}

void show_right_player_card(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::show_right_player_card);
    const shootout_state s = state_arg(r);
    show_player_card(r, s, s.other_side(), right_card);
}

// A sliding piece: its value for the slide, and in variants 0 and 1 it starts 70 lower.
void slide_in(const routine& r, const shootout_state& s, uint32_t slot) {
    if (s.kind() != variant_single) {
        // The piece must already be laid out: the height is read back from the sprite, and a later
        // show would reset it to 0. A title piece goes from 0 to 70 here and slides back to the
        // rest height 0 that build_shootout_panel stored.
        const sprite_record sp = slot_sprite(r, slot);
        sp.y() = static_cast<int16_t>(sp.y() + lowered_by);
    }
    set_panel_slot_value(r, slot, sliding_value);
}

void rest_at(const routine& r, uint32_t slot, int16_t y) { r.at(ram::panel_slot_rest_y, slot) = y; }

// Unlike slide_in, this takes each sprite's present height as its rest height, since card pieces
// do not rest at 0. It must read that height before lowering: a label at 197 rests at 197 and
// starts at 267. Every slot in the range is included, even a hidden tens digit, so that a card
// moves as one.
void build_card_rest(const routine& r, const shootout_state& s, uint32_t first, uint32_t last) {
    for (uint32_t slot = first; slot <= last; slot++) {
        set_panel_slot_value(r, slot, sliding_value);
        rest_at(r, slot, slot_sprite(r, slot).y());
        if (s.kind() != variant_single) {
            const sprite_record sp = slot_sprite(r, slot);
            sp.y() = static_cast<int16_t>(sp.y() + lowered_by);
        }
    }
}

enum class finish : uint8_t { none, white, black, tinted, tinted_179, translucent };

struct extra_piece {
    uint32_t slot;
    uint32_t descriptor;
    finish how;
};

// Pieces the match logic shows later: the pause menu's and the highlights.
constexpr extra_piece hidden_pieces[] = {
    {63, 0x8027AF68, finish::none},       {66, 0x8027AF7C, finish::none},       {69, 0x8027AF90, finish::white},
    {70, 0x8027AFA4, finish::white},      {71, 0x8027AFB8, finish::white},      {73, 0x8027AFCC, finish::black},
    {72, 0x8027AFE0, finish::none},       {76, 0x8027AFF4, finish::white},      {67, 0x8027B008, finish::tinted},
    {68, 0x8027B01C, finish::tinted},     {64, 0x8027B030, finish::none},       {65, 0x8027B044, finish::none},
    {77, 0x8027B058, finish::translucent}, {78, 0x8027B06C, finish::none},      {79, 0x8027B080, finish::none},
    {74, 0x8027B094, finish::tinted_179}, {75, 0x8027B0A8, finish::tinted_179}, {80, 0x8027B0BC, finish::white},
    {81, 0x8027B0D0, finish::white},
};
constexpr uint8_t highlight_green = 200;

// Shows nothing yet; the pause menu only switches these slots' visibility, so image, colour and
// position have to be complete here. Slots 61 and 62 are absent because open_pause_menu loads them
// itself.
void lay_out_hidden(const routine& r, const extra_piece& p) {
    const sprite_record s = show(r, 0, p.slot, p.descriptor, 0);
    switch (p.how) {
    case finish::none:
        break;
    case finish::white:
        place_sprite_white(s, 0, 0);
        break;
    case finish::black:
        place_sprite_black(s, 0, 0);
        break;
    case finish::tinted:
        place_sprite_tinted(s, 0, 0, 0, highlight_green, 255);
        break;
    case finish::tinted_179:
        place_sprite_tinted(s, 0, 0, 0, highlight_green, 255);
        // Set last, because place_sprite_tinted has just written 255.
        s.alpha() = 179;
        break;
    case finish::translucent:
        make_translucent(s, 190);
        break;
    }
}

// Lays out the whole panel once. In the single kick everything is left at its final place; in the
// other variants the visible pieces start 70 lower with a slide speed and wait for
// slide_shootout_sprites.
void build_shootout_panel(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::build_shootout_panel);
    const shootout_state s = state_arg(r);
    const bool single = s.kind() == variant_single;
    const uint32_t left = s.mirrored_side(), right = s.other_side();
    // Zero is the rest height of the pieces that slide_in handles; the cards, the score and slot
    // 58 overwrite theirs further down, so this loop has to come first.
    for (uint32_t slot = 0; slot < shootout_state::sprite_count; slot++) {
        rest_at(r, slot, 0);
    }
    r.call(fn::layout_kicking_side_banner, s.addr());
    r.call(fn::layout_keeping_side_banner, s.addr());

    // The title strip.
    struct strip {
        uint32_t slot, descriptor;
        uint8_t c0, c1, c2, alpha;
    };
    constexpr strip title[] = {
        {19, 0x8027A8EC, 0, 10, 120, 150}, {20, 0x8027A900, 0, 255, 255, 255}, {21, 0x8027A914, 255, 255, 255, 255}};
    for (const strip& t : title) {
        const sprite_record sp = show(r, 1, t.slot, t.descriptor, 0);
        set_colour(sp, t.c0, t.c1, t.c2, t.alpha);
        keep_opaque(sp);
        slide_in(r, s, t.slot);
    }

    if (single) {
        // The match score instead of the kick marks.
        struct score {
            uint32_t side, table, tens, units;
            int16_t x;
        };
        const score scores[] = {{left, 0x8027AB58, 29, 28, 148}, {right, 0x8027AE50, 46, 45, 170}};
        for (const score& sc : scores) {
            show_black_number(r, side_team(r, s.side(sc.side)).goals(), sc.table, sc.tens, sc.units, sc.x, 215);
        }
        // The digits were drawn in black by the shared helper and are turned white here. A hidden
        // tens digit stays hidden, as only colour and options change.
        for (uint32_t slot : {29u, 28u, 46u, 45u}) {
            whiten_sprite_slot(r, slot);
            rest_at(r, slot, 215);
            set_panel_slot_value(r, slot, sliding_value);
        }
        place_sprite_white(show(r, 1, 58, 0x8027AF2C, 0), 94, 194);
        rest_at(r, 58, 194);
        set_panel_slot_value(r, 58, sliding_value);
    } else {
        make_translucent(show(r, 1, 22, 0x8027A928, left), 190);
        slide_in(r, s, 22);
        make_translucent(show(r, 1, 39, 0x8027AC20, right), 190);
        slide_in(r, s, 39);
        show(r, 1, 56, 0x8027AF18, 0);
        slide_in(r, s, 56);
    }

    r.call(fn::show_left_player_card, s.addr());
    build_card_rest(r, s, 30, 38);
    r.call(fn::show_right_player_card, s.addr());
    build_card_rest(r, s, 47, 55);
    show(r, 1, 59, 0x8027AF40, 0);
    slide_in(r, s, 59);
    show(r, 1, 60, 0x8027AF54, 0);
    slide_in(r, s, 60);

    // The badges go to their settled places, x 120 and 178 at height 209. The single kick keeps
    // them there; the other variants move them down at the end of this function.
    r.call(fn::store_team_resource_pair_entries, uint32_t{side_team(r, s.side(left)).team_id()}, 120u, 209u,
           uint32_t{side_team(r, s.side(right)).team_id()}, 178u, 209u, 22u, 16u);

    for (const extra_piece& p : hidden_pieces) {
        lay_out_hidden(r, p);
    }

    // Drops every link to a slot value, including those set above, so no piece slides or blinks in
    // this variant. The return also skips the move below the screen.
    if (single) {
        for (uint32_t slot = 0; slot < shootout_state::sprite_count; slot++) {
            slot_sprite(r, slot).motion_record() = no_slot_value;
        }
        return;
    }
    // The player names and the badges start below the screen.
    constexpr int16_t below_screen = 280;
    constexpr uint32_t badge_x[2] = {120, 178};
    // The start height 280 is the settled height 210 plus the 70 by which the panel pieces are
    // lowered, so names and panel come up in step.
    for (uint32_t i = 0; i < 2; i++) {
        const gfx2d_element name = r.at(::us::ram::element_pool, i);
        name.draw_state() = 0;
        name.y() = below_screen;
        r.call(fn::store_byte_in_index_table, i, 0u);
    }
    for (uint32_t i = 0; i < 2; i++) {
        // The badges stay one pixel above the names, 279 against 280, as they do when settled at
        // 209 and 210.
        r.call(fn::store_halfword_pair_by_index, i, badge_x[i], uint32_t{below_screen - 1});
    }
}

// Shows the mark at the index given by the side's kick count, so it must run while the count still
// points at the kick just decided. From the count limit on, all kicks share the late mark's slot.
// A mark that is neither goal nor miss shows nothing.
void show_kick_mark(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::show_kick_mark);
    const shootout_state s = state_arg(r);
    const uint32_t k = s.kicking_side();
    const shootout_side side = s.side(k);
    const uint32_t e = side.kicks() >= shootout_side::marks ? shootout_side::late_mark_slot : side.kicks().get();
    const uint8_t mark = side.mark(e);
    if (mark != shootout_side::mark_goal && mark != shootout_side::mark_miss) {
        return;
    }
    const bool missed = mark == shootout_side::mark_miss;
    const bool left = k == s.mirrored_side();
    const uint32_t slot = (left ? 23 : 40) + e;
    const uint32_t descriptor = left ? (missed ? 0x8027A950 : 0x8027A93C) : (missed ? 0x8027AC48 : 0x8027AC34);
    // The columns mirror each other: marks are 16 pixels apart, and the right side counts inwards
    // from the far end. Mark 1 lies at 16 on the left and at 48 on the right, in slots 24 and 41.
    const int16_t offset = static_cast<int16_t>(16 * (left ? e : 4 - e));
    const sprite_record sp = show(r, 1, slot, descriptor, 0);
    sp.alpha() = 255;
    sp.x() = static_cast<int16_t>(sp.x() + offset);
    make_translucent(sp, 255);
    set_panel_slot_value(r, slot, mark_value);
}

void show_panel_slot_56(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::show_panel_slot_56);
    // Loads the same image as build_shootout_panel does, but with palette 1 instead of 0. The
    // position returns to 0, 0, which is the slot's rest place.
    r.call(fn::show_panel_sprite, 1u, 56u, 0x8027AF18u, 1u);
}

// The highlights' green level falls and rises between 52 and 200, four a frame.
void pulse_panel_highlight(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::pulse_panel_highlight);
    const uint8_t old = ram::panel_pulse_level(rdram);
    uint8_t level = 0;
    if (ram::panel_pulse_rising(rdram) != 0) {
        level = static_cast<uint8_t>(old + 4);
        // Masking rounds down to a multiple of 8. Rising, 196 becomes 192 and goes on, while 200
        // turns round; falling, 56 goes on, while 52 becomes 48 and turns round. One way takes 37
        // calls.
        if ((level & 0xF8) >= 200) {
            ram::panel_pulse_rising(rdram) = 0;
        }
    } else {
        level = static_cast<uint8_t>(old - 4);
        if ((level & 0xF8) < 56) {
            ram::panel_pulse_rising(rdram) = 1;
        }
    }
    ram::panel_pulse_level(rdram) = level;
    for (uint32_t slot : {74u, 75u, 67u, 68u}) {
        // Position and alpha are rewritten on every call as well, so another place or alpha given
        // to these four slots lasts only until the next pulse.
        place_sprite_tinted(slot_sprite(r, slot), 0, 0, 0, level, 255);
    }
}

} // namespace

routine_table shootout_panel_routines() {
    // The array is static so that it outlives the call whose result is built from it.
    static constexpr routine_entry table[] = {
        US_ROUTINE(show_panel_sprite),
        US_ROUTINE(prepare_shootout_sprites),
        US_ROUTINE(layout_kicking_side_banner),
        US_ROUTINE(layout_keeping_side_banner),
        US_ROUTINE(build_shootout_panel),
        US_ROUTINE(show_left_player_card),
        US_ROUTINE(show_right_player_card),
        US_ROUTINE(show_kick_mark),
        US_ROUTINE(show_panel_slot_56),
        US_ROUTINE(pulse_panel_highlight),
    };
    return {panel_section, table};
}

} // namespace us::match

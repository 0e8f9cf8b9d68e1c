// The callbacks that dress one sprite of a squad or line-up screen's slot column: name label,
// value, attribute, tinted and paired badges, the state animation, the position icon and the
// two-colour marker. The slot comes in the script register: its low byte for the side being
// set up, or packed with a side in bits 8-15 (the other side, as the refresh wrappers build it).
// Each builds first and then hides the sprite of a player whose attribute 14 is set, so a
// hidden sprite still carries the player's current image.
#include "us_frontend/routines.hpp"

#include "library_shared.hpp"

#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/routine.hpp"
#include "us_common/teams.hpp"

namespace us::frontend::shared {
namespace {

constexpr uint32_t front_end_library_section = 22;

// The line-up has 22 slots, numbered 0 to 21. The clamped form limits the register to this value,
// in_lineup stops anything beyond it, and fill_slot_name_label uses it to decide between a name
// and a blank label.
constexpr int32_t last_slot = 21;
constexpr uint32_t hidden_attribute = 14;
// Just the value 1 selects the second alternative; 0, 2 or 255 in a choice byte all give the
// first.
constexpr uint8_t choice_second = 1;

// The slot is signed so that a negative low byte stays negative until in_lineup can reject it.
struct slot_of {
    uint32_t side;
    int32_t slot;
};

// How a callback reads its slot from the register.
enum class form {
    low_byte,      // the set-up side, the unsigned low byte
    // There is no lower bound in this form: 30 becomes 0, but 0xFF reads as -1 and stays -1.
    below_22,      // the set-up side, the signed low byte when below 22, else 0
    clamped,       // the set-up side, the register clamped to 0..21
    signed_byte,   // the set-up side, the signed low byte
    packed,        // side in bits 8-15, slot in bits 0-7
};
// Turns the script register into a side and slot without checking that they exist; callers that
// index the line-up pass the result through in_lineup. The register arrives sign-extended from a
// halfword, so each form masks, narrows or clamps it first.
slot_of decode(const routine& r, form f) {
    const int32_t reg = register_value(r);
    const uint32_t side = side_byte(r.rdram());
    switch (f) {
    case form::low_byte:
        return {side, reg & 0xFF};
    case form::below_22: {
        const int8_t low = static_cast<int8_t>(reg);
        return {side, low < 22 ? int32_t{low} : 0};
    }
    case form::clamped:
        // The clamp works on the whole signed register, not its low byte: 0x0105 is 261 and gives
        // slot 21, where the low-byte form would give slot 5. A negative register gives slot 0.
        return {side, r.call<int32_t>(engine::fn::clamp_int, reg, 0, last_slot)};
    case form::signed_byte:
        return {side, static_cast<int8_t>(reg)};
    case form::packed:
        // Register 0x0103 gives side 1, slot 3. The mask after the shift drops the sign bits that
        // a negative register would bring down into the side.
        return {static_cast<uint32_t>(reg >> 8) & 0xFFu, reg & 0xFF};
    }
    // Reached only with a value outside the enumeration, as each form has its own case above.
    return {side, 0};
}

// The register's slot and side index the line-up arrays of the engine; the scripts and wrappers
// keep them within 0..21 and 0..1.
slot_of in_lineup(const routine& r, slot_of s) {
    // The lower bound matters for the forms that keep the sign, the upper one for the forms that
    // can yield up to 255. A packed register of 0x0203 stops here because side 2 does not exist.
    if (s.side > 1 || s.slot < 0 || s.slot > last_slot) {
        r.fatal("slot %d of side %u lies outside the line-up\n", s.slot, s.side);
    }
    return s;
}

// Sets the visibility both ways. Without the show call, a sprite hidden for one player would stay
// hidden when its slot later holds a player whose attribute is zero.
void hide_by_attribute(const routine& r, uint32_t sprite, slot_of s) {
    const uint32_t player = r.call(engine::fn::get_player_by_lineup_slot, s.side, s.slot);
    const bool hidden = r.call<uint8_t>(engine::fn::get_player_attribute, player, hidden_attribute) != 0;
    r.call(hidden ? engine::fn::hide_sprite : engine::fn::show_sprite, sprite);
}

// The dressings: what a callback builds on its sprite for a player's slot.
enum class dressing { value_badge, value_badge_b, attr1_badge, tinted_badge, badge29, badge28, marker_colour };
// Fetches what the chosen builder needs and hands it the sprite. It expects a slot already checked
// by in_lineup and leaves visibility to the caller.
void build(const routine& r, uint32_t sprite, slot_of s, dressing d) {
    switch (d) {
    case dressing::value_badge:
    // Both value badges show the same looked-up value and differ only in the builder that draws
    // it.
    case dressing::value_badge_b: {
        const uint32_t v = r.call(engine::fn::get_lineup_player_value31, s.side, s.slot);
        r.call(d == dressing::value_badge ? fn::build_value_badge : fn::build_value_badge_b, sprite, v);
        break;
    }
    case dressing::attr1_badge:
        r.call(fn::build_lineup_attr1_badge, sprite, s.side, s.slot);
        break;
    // Takes the same formation slot line as badge 28 below, while badge 29 takes byte 5 of the
    // formation entry.
    case dressing::tinted_badge:
        r.call(fn::build_tinted_badge, sprite, r.call(engine::fn::get_formation_slot_line, s.side, s.slot));
        break;
    case dressing::badge29:
        r.call(fn::build_badge29, sprite, r.call(engine::fn::get_formation_entry_byte5, s.side, s.slot));
        break;
    case dressing::badge28:
        r.call(fn::build_badge28, sprite, r.call(engine::fn::get_formation_slot_line, s.side, s.slot));
        break;
    case dressing::marker_colour:
        // The builder receives 1 for the marked slot and 0 for the others. The mark is read from
        // the team record of the decoded side, so a packed register compares against its own
        // side's mark.
        r.call(fn::build_two_colour_marker, sprite, uint32_t{static_cast<uint8_t>(s.slot) == marked_slot(r, s.side)});
        break;
    }
}

// The common path of the show callbacks: decode the register, check the slot, build, then set
// visibility. The check comes first so that no builder or lookup runs with a slot outside the
// line-up.
void dress(uint8_t* rdram, recomp_context* ctx, const routine_id& id, form f, dressing d) {
    const routine r(rdram, ctx, id);
    const uint32_t sprite = r.arg<uint32_t>();
    const slot_of s = in_lineup(r, decode(r, f));
    build(r, sprite, s, d);
    hide_by_attribute(r, sprite, s);
    r.ret(0);
}

// A low byte of 22 to 127 falls back to slot 0 here, whereas the packed version below stops on it.
void show_slot_value_badge(uint8_t* rdram, recomp_context* ctx) {
    dress(rdram, ctx, fn::show_slot_value_badge, form::below_22, dressing::value_badge);
}
void show_packed_slot_value_badge(uint8_t* rdram, recomp_context* ctx) {
    dress(rdram, ctx, fn::show_packed_slot_value_badge, form::packed, dressing::value_badge);
}
void show_packed_slot_value_badge_b(uint8_t* rdram, recomp_context* ctx) {
    dress(rdram, ctx, fn::show_packed_slot_value_badge_b, form::packed, dressing::value_badge_b);
}
// Out-of-range registers land on the nearest end: 30 dresses slot 21 and -5 dresses slot 0.
void show_slot_attr1_badge(uint8_t* rdram, recomp_context* ctx) {
    dress(rdram, ctx, fn::show_slot_attr1_badge, form::clamped, dressing::attr1_badge);
}
void show_packed_slot_attr1_badge(uint8_t* rdram, recomp_context* ctx) {
    dress(rdram, ctx, fn::show_packed_slot_attr1_badge, form::packed, dressing::attr1_badge);
}
void show_slot_tinted_badge_core(uint8_t* rdram, recomp_context* ctx) {
    dress(rdram, ctx, fn::show_slot_tinted_badge_core, form::low_byte, dressing::tinted_badge);
}
void show_packed_slot_tinted_badge_core(uint8_t* rdram, recomp_context* ctx) {
    dress(rdram, ctx, fn::show_packed_slot_tinted_badge_core, form::packed, dressing::tinted_badge);
}
void show_slot_badge29(uint8_t* rdram, recomp_context* ctx) {
    dress(rdram, ctx, fn::show_slot_badge29, form::low_byte, dressing::badge29);
}
void show_slot_badge28(uint8_t* rdram, recomp_context* ctx) {
    dress(rdram, ctx, fn::show_slot_badge28, form::low_byte, dressing::badge28);
}
void show_packed_slot_badge29(uint8_t* rdram, recomp_context* ctx) {
    dress(rdram, ctx, fn::show_packed_slot_badge29, form::packed, dressing::badge29);
}
void show_packed_slot_badge28(uint8_t* rdram, recomp_context* ctx) {
    dress(rdram, ctx, fn::show_packed_slot_badge28, form::packed, dressing::badge28);
}
void show_slot_marker_colour(uint8_t* rdram, recomp_context* ctx) {
    dress(rdram, ctx, fn::show_slot_marker_colour, form::low_byte, dressing::marker_colour);
}
void show_packed_slot_marker_colour(uint8_t* rdram, recomp_context* ctx) {
    dress(rdram, ctx, fn::show_packed_slot_marker_colour, form::packed, dressing::marker_colour);
}

// Routines that pass the sprite and its motion record on to another callback.
void forward(uint8_t* rdram, recomp_context* ctx, const routine_id& id, fn_addr target) {
    const routine r(rdram, ctx, id);
    const auto [sprite, motion] = r.args<uint32_t, uint32_t>();
    // Just the two arguments travel on. The target reads the script register itself, so the slot
    // it dresses is the one the register holds at this call.
    r.call(target, sprite, motion);
    r.ret(0);
}
void show_slot_tinted_badge(uint8_t* rdram, recomp_context* ctx) {
    forward(rdram, ctx, fn::show_slot_tinted_badge, fn::show_slot_tinted_badge_core);
}
void show_packed_slot_tinted_badge(uint8_t* rdram, recomp_context* ctx) {
    forward(rdram, ctx, fn::show_packed_slot_tinted_badge, fn::show_packed_slot_tinted_badge_core);
}
// The pair shown follows the choice byte of the side being set up, whatever the packed side.
bool second_choice(uint8_t* rdram, uint32_t choices) {
    // The choice bytes lie side by side, one for each side, so the side byte serves as the offset.
    return mem_ref<uint8_t>(rdram, choices + side_byte(rdram)).get() == choice_second;
}
void show_slot_badge_pair(uint8_t* rdram, recomp_context* ctx) {
    forward(rdram, ctx, fn::show_slot_badge_pair,
            second_choice(rdram, ram::badge_pair_choices) ? fn::show_slot_badge29 : fn::show_slot_badge28);
}
// The two sides can differ here. With side 0 being set up and register 0x0103, side 0's choice
// byte picks badge 29 or 28, but the badge is built for side 1, slot 3.
void show_packed_slot_badge_pair(uint8_t* rdram, recomp_context* ctx) {
    forward(rdram, ctx, fn::show_packed_slot_badge_pair,
            second_choice(rdram, ram::badge_pair_choices) ? fn::show_packed_slot_badge29 : fn::show_packed_slot_badge28);
}

// Builders from the register alone.
void from_register(uint8_t* rdram, recomp_context* ctx, const routine_id& id, fn_addr builder, bool signed_value) {
    const routine r(rdram, ctx, id);
    const uint32_t sprite = r.arg<uint32_t>();
    const int32_t reg = register_value(r);
    // The register's low byte is the badge value itself, not a slot, so no line-up check applies.
    // A low byte of 0xFF reaches the builder as -1 when signed and as 255 otherwise.
    r.call(builder, sprite, signed_value ? static_cast<uint32_t>(int32_t{static_cast<int8_t>(reg)}) : uint32_t(reg & 0xFF));
    r.ret(0);
}
void build_tinted_badge_from_register(uint8_t* rdram, recomp_context* ctx) {
    from_register(rdram, ctx, fn::build_tinted_badge_from_register, fn::build_tinted_badge, false);
}
void build_badge29_from_register(uint8_t* rdram, recomp_context* ctx) {
    from_register(rdram, ctx, fn::build_badge29_from_register, fn::build_badge29, false);
}
// Badge 28 is the one builder here that takes the byte as signed, so negative values keep their
// sign.
void build_badge28_from_register(uint8_t* rdram, recomp_context* ctx) {
    from_register(rdram, ctx, fn::build_badge28_from_register, fn::build_badge28, true);
}

// Name labels: the first element of the owning task's chain.
void fill_slot_name_label(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::fill_slot_name_label);
    const auto [sprite, motion] = r.args<uint32_t, uint32_t>();
    const uint32_t element = held_chain(r, motion);
    const slot_of s = decode(r, form::signed_byte);
    // Slots 22 to 127 mean an empty label. A negative low byte also passes this test, and
    // in_lineup then stops it.
    if (s.slot <= last_slot) {
        // Called for its check alone; the returned slot is the same one.
        in_lineup(r, s);
        r.call(fn::init_side_name_label_48_checked, element, sprite, s.slot);
    } else {
        // No builder runs for an empty label; clearing this one byte of the chain element is all
        // that happens.
        r.span<uint8_t>(element + 0x04, 1)[0] = 0;
    }
    r.ret(0);
}
void fill_packed_slot_name_label(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::fill_packed_slot_name_label);
    const auto [sprite, motion] = r.args<uint32_t, uint32_t>();
    // The packed form has no empty label: a slot of 22 or more stops in the check.
    const slot_of s = in_lineup(r, decode(r, form::packed));
    r.call(fn::init_name_label_48_checked, held_chain(r, motion).get(), sprite, s.side, s.slot);
    r.ret(0);
}

// State animations; the packed form hides by the set-up side's player in the same slot.
void state_script(uint8_t* rdram, recomp_context* ctx, const routine_id& id, form f) {
    const routine r(rdram, ctx, id);
    const uint32_t sprite = r.arg<uint32_t>();
    const slot_of s = in_lineup(r, decode(r, f));
    // The choice byte comes from the side being set up, even when the register names the other
    // side.
    const fn_addr start = second_choice(rdram, ram::state_script_choices) ? fn::start_lineup_attr8_script
                                                                          : fn::start_lineup_attr0_script;
    r.call(start, sprite, s.side, s.slot);
    // With side 0 being set up and register 0x0105, the animation belongs to side 1, slot 5, but
    // attribute 14 is read from side 0's player in slot 5. The second check is needed because the
    // packed form has not yet tested the set-up side. In the clamped form both steps concern the
    // same player.
    hide_by_attribute(r, sprite, in_lineup(r, {side_byte(rdram), s.slot}));
    r.ret(0);
}
void start_slot_state_script(uint8_t* rdram, recomp_context* ctx) { state_script(rdram, ctx, fn::start_slot_state_script, form::clamped); }
void start_packed_slot_state_script(uint8_t* rdram, recomp_context* ctx) {
    state_script(rdram, ctx, fn::start_packed_slot_state_script, form::packed);
}

// Position icons, shown after the build.
void position_icon(uint8_t* rdram, recomp_context* ctx, const routine_id& id, form f, fn_addr builder) {
    const routine r(rdram, ctx, id);
    const sprite_record s = r.arg<sprite_record>();
    const slot_of p = in_lineup(r, decode(r, f));
    r.call(builder, s.addr(), p.side, p.slot);
    // Written after the builder so that the sprite ends in this state whatever the builder left.
    // Attribute 14 is not consulted, so the icon also appears for a player whose other sprites are
    // hidden.
    s.draw_state() = draw_state_sprite;
    r.ret(0);
}
// Unlike the name label, which blanks slots 22 to 127, the icon stops on any slot outside 0 to 21.
void show_slot_position_icon(uint8_t* rdram, recomp_context* ctx) {
    position_icon(rdram, ctx, fn::show_slot_position_icon, form::signed_byte, fn::build_lineup_position_icon_22_checked);
}
void show_packed_slot_position_icon(uint8_t* rdram, recomp_context* ctx) {
    position_icon(rdram, ctx, fn::show_packed_slot_position_icon, form::packed, fn::build_lineup_position_icon_22_checked);
}
void show_packed_slot_position_icon_37(uint8_t* rdram, recomp_context* ctx) {
    position_icon(rdram, ctx, fn::show_packed_slot_position_icon_37, form::packed, fn::build_lineup_position_icon_37_checked);
}

// Two-colour markers.

void is_not_marked_slot(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::is_not_marked_slot);
    const auto [side, slot] = r.args<uint8_t, int8_t>();
    // The slot arrives signed and the mark is an unsigned byte, so the cast compares them as
    // bytes: -1 matches a mark of 0xFF. The answer is the reverse of the flag given to the marker
    // builders.
    r.ret(static_cast<uint8_t>(slot) != marked_slot(r, side) ? 1 : 0);
}
void set_marker_plain(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_marker_plain);
    r.call(fn::build_two_colour_marker_b, r.arg<uint32_t>(), 0u);
    r.ret(0);
}
// Changes only the look of a sprite, through the given setter, with 1 for the marked slot and 0
// otherwise. The slot is compared and never used as an index, so it skips in_lineup, and
// visibility stays as it was.
void marked_look(uint8_t* rdram, recomp_context* ctx, const routine_id& id, form f, fn_addr setter) {
    const routine r(rdram, ctx, id);
    const uint32_t sprite = r.arg<uint32_t>();
    const slot_of s = decode(r, f);
    r.call(setter, sprite, uint32_t{static_cast<uint8_t>(s.slot) == marked_slot(r, s.side)});
    r.ret(0);
}
void set_slot_marker_badge_palette(uint8_t* rdram, recomp_context* ctx) {
    marked_look(rdram, ctx, fn::set_slot_marker_badge_palette, form::low_byte, fn::set_badge_palette_80);
}
void set_packed_slot_marker_colour(uint8_t* rdram, recomp_context* ctx) {
    marked_look(rdram, ctx, fn::set_packed_slot_marker_colour, form::packed, fn::set_marker_colour);
}
void set_register_badge_palette(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_register_badge_palette);
    const uint32_t sprite = r.arg<uint32_t>();
    // The whole halfword acts as a flag: 0x0100 selects palette 1 although its low byte is zero.
    r.call(fn::set_badge_palette_80, sprite, uint32_t{register_value(r) != 0});
    r.ret(0);
}
void set_packed_marker_entry(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_packed_marker_entry);
    // The sprite is the only thing passed on; the register is not read in this routine.
    r.call(fn::set_marker_entry_32_b, r.arg<uint32_t>());
    r.ret(0);
}

} // namespace

// The callbacks above have internal linkage, so this table is how they are reached from outside,
// and a new callback needs an entry here. The shared helpers such as dress and forward are not
// callbacks and have none.
routine_table lineup_info_routines() {
    // Static storage keeps the entries alive after the return, for a result that refers to them.
    static constexpr routine_entry table[] = {
        US_ROUTINE(fill_slot_name_label),
        US_ROUTINE(fill_packed_slot_name_label),
        US_ROUTINE(show_slot_value_badge),
        US_ROUTINE(show_packed_slot_value_badge),
        US_ROUTINE(show_packed_slot_value_badge_b),
        US_ROUTINE(show_slot_marker_colour),
        US_ROUTINE(show_packed_slot_marker_colour),
        US_ROUTINE(set_marker_plain),
        US_ROUTINE(set_slot_marker_badge_palette),
        US_ROUTINE(set_register_badge_palette),
        US_ROUTINE(set_packed_slot_marker_colour),
        US_ROUTINE(set_packed_marker_entry),
        US_ROUTINE(is_not_marked_slot),
        US_ROUTINE(show_slot_attr1_badge),
        US_ROUTINE(show_packed_slot_attr1_badge),
        US_ROUTINE(show_slot_tinted_badge),
        US_ROUTINE(show_packed_slot_tinted_badge),
        US_ROUTINE(show_slot_badge_pair),
        US_ROUTINE(show_packed_slot_badge_pair),
        US_ROUTINE(build_badge29_from_register),
        US_ROUTINE(show_slot_badge29),
        US_ROUTINE(show_packed_slot_badge29),
        US_ROUTINE(build_badge28_from_register),
        US_ROUTINE(show_slot_badge28),
        US_ROUTINE(show_packed_slot_badge28),
        US_ROUTINE(build_tinted_badge_from_register),
        US_ROUTINE(show_slot_tinted_badge_core),
        US_ROUTINE(show_packed_slot_tinted_badge_core),
        US_ROUTINE(start_slot_state_script),
        US_ROUTINE(start_packed_slot_state_script),
        US_ROUTINE(show_slot_position_icon),
        US_ROUTINE(show_packed_slot_position_icon),
        US_ROUTINE(show_packed_slot_position_icon_37),
    };
    return {front_end_library_section, table};
}

} // namespace us::frontend::shared

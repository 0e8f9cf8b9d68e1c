// The tactics screen's plates: the own column at x -169 and the opponent's at x 400 with their
// painted fields, the flag icons of items 2 and 3, the marks of item 1's assignments, the two
// large plates that slide with the view switch, the rows' plates with their looks and draw order,
// and the panel of the player under the cursor.
#include "us_screens/routines.hpp"

#include <optional>

#include "librecomp/calling_convention.hpp"
#include "team_tactics.hpp"
#include "team_tactics_display.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/prematch_screens.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/fe_task.hpp"

namespace us::screens::s33 {
namespace {

namespace shared = frontend::shared;

// Places and paints the tactics screen's sprites from the cursors, state, flags and marking tables
// that the input handlers write. Row routines take a row index from the sprite's motion record,
// look up its y and call a painter; small routines put a side and slot into the script register
// for others to read. The step routines run on a sprite's task, compare the screen state with the
// one they saw last, start a slide on a change and then update or draw. The large plates' data is
// reached through an address kept in the task.
constexpr int16_t own_column_x = -169, opp_column_x = 400;
// The input handlers raise these bits in flag word A: 0x02 on a flip to the right, 0x10 on a
// shoulder button, 0x2000000 on a cursor move.
constexpr uint32_t flag_a_flip_right = 0x02, flag_a_view_switch = 0x10, flag_a_lines = 0x400, flag_a_cursor = 0x2000000;
// Offset in the sprite's owner task of the byte that flag_remember writes and flag_changed
// compares.
constexpr uint32_t remembered_flag = 0x28;
constexpr uint16_t plate_player_changed = 0x02;
constexpr uint16_t selected_row_priority = 240, row_zero_priority = 1;
constexpr uint32_t last_slot = 10;

// The side is checked before it is handed on, because callers use it as an index into per-side
// tables.
uint32_t opponent(const routine& r) {
    const uint32_t side = ram::opponent_side(r.rdram());
    r.require_index(side, sides, "opponent side");
    return side;
}
bool own_view(const routine& r) { return ram::marking_view(r.rdram()) == 0; }
// The side and row item 1 shows: the own side and row cursor, or the opponent's in its view.
uint32_t shown_side(const routine& r) { return own_view(r) ? screen_side(r) : opponent(r); }
// Depends on the same view byte as shown_side, so the side and the row name a slot of one team.
uint32_t shown_row(const routine& r) { return own_view(r) ? ram::row_cursor(r.rdram()) : ram::opponent_row_cursor(r.rdram()); }
// The slot each team's marker stands on (0 none).
uint8_t team_marker_slot(const routine& r, uint32_t side) {
    const team_record team = r.at(::us::ram::team_records, side);
    return team.designated_slot_4();
}

// The motion record's parameter carries the row number, which is also the slot number.
uint16_t index_of(const sprite_motion& m) { return m.parameter(); }

// The rows' y: the own rows by state (the main menu's table in state 0), the opponent's rows.
int16_t own_row_y(const routine& r, uint32_t index) {
    // The tables hold halfwords, so row 3 is read 6 bytes in. The choice is made at each call, so
    // a row placed in the main menu has to be placed again once the state changes.
    const uint32_t table = team_screen_state(r.rdram()) == state_menu ? ram::menu_row_y : ram::row_y;
    return data_half(r, table + 2 * index);
}
int16_t opp_row_y(const routine& r, uint32_t index) { return data_half(r, ram::opponent_row_y + 2 * index); }

void place(const routine& r, uint32_t sprite, int16_t x, int16_t y) { r.call(frontend::fn::set_fe_sprite_position, sprite, x, y); }

// Row placement and the painted fields.

void own_row_place(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::own_row_place);
    const auto [sprite, motion] = r.args<uint32_t, sprite_motion>();
    place(r, sprite, own_column_x, own_row_y(r, index_of(motion)));
    r.ret(0);
}

// The position comes from own_row_place, so fields built on this template share one x and one y
// rule and differ in their painter alone.
template <const routine_id& Id, const routine_id& Painter>
void own_row_field(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const auto [sprite, motion] = r.args<uint32_t, uint32_t>();
    r.call(fn::own_row_place, sprite, motion);
    r.call(Painter, sprite, 0);
    r.ret(0);
}

// Same shape as own_row_field, but placed directly, since the opponent's rows have one y table for
// every state.
template <const routine_id& Id, const routine_id& Painter>
void opp_row_field(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const auto [sprite, motion] = r.args<uint32_t, sprite_motion>();
    place(r, sprite, opp_column_x, opp_row_y(r, index_of(motion)));
    r.call(Painter, sprite, 0);
    r.ret(0);
}

// A field repainted in the frame after one of the two toggles flipped (trigger 0 the first
// toggle's byte, 1 the second's).
template <const routine_id& Id, uint32_t Trigger, const routine_id& Painter>
void row_toggle_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const sprite_step st = step_of(r);
    // The repaint waits for the trigger, but the update below runs in any case, so the sprite
    // keeps moving in frames without a toggle.
    if (r.at(ram::toggle_triggers, Trigger) == 1) {
        r.call(Painter, st.sprite, 0);
    }
    update(r, st);
}

void own_row_place_only(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::own_row_place_only);
    const auto [sprite, motion] = r.args<uint32_t, uint32_t>();
    r.call(fn::own_row_place, sprite, motion);
    r.ret(0);
}

void opp_row_place_visible(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::opp_row_place_visible);
    const auto [sprite, motion] = r.args<uint32_t, sprite_motion>();
    const uint16_t index = index_of(motion);
    // Row 0 is hidden, though it is still given its position below.
    r.call(shared::fn::set_sprite_visible, sprite, index != 0 ? 1u : 0u);
    place(r, sprite, opp_column_x, opp_row_y(r, index));
    r.ret(0);
}

void own_row_place_60(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::own_row_place_60);
    const auto [sprite, motion] = r.args<uint32_t, sprite_motion>();
    place(r, sprite, -60, own_row_y(r, index_of(motion)));
    r.ret(0);
}

void own_row_place_69(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::own_row_place_69);
    const auto [sprite, motion] = r.args<uint32_t, sprite_motion>();
    // Reads row_y directly, unlike own_row_y, so these sprites keep the list positions even in the
    // main menu state.
    place(r, sprite, -69, data_half(r, ram::row_y + 2 * uint32_t{index_of(motion)}));
    r.ret(0);
}

void opp_row_place_368(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::opp_row_place_368);
    const auto [sprite, motion] = r.args<uint32_t, sprite_motion>();
    place(r, sprite, 368, opp_row_y(r, index_of(motion)));
    r.ret(0);
}

// The own team's marker slot, in the own column or beside the opponent's.
template <const routine_id& Id, bool OppColumn>
void team_marker(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const sprite_record sprite = r.arg<sprite_record>();
    // Slot 0 stands for no marker, so the sprite's draw state is zeroed instead of placing it on
    // row 0. The slot comes from the own team's record for both columns.
    const uint8_t b = own_team_record(r).designated_slot_4();
    if (b == 0) {
        sprite.draw_state() = 0;
    } else if (OppColumn) {
        place(r, sprite.addr(), opp_column_x, opp_row_y(r, b));
    } else {
        place(r, sprite.addr(), own_column_x, own_row_y(r, b));
    }
    r.ret(0);
}

// Flag icons (items 2 and 3): the colour and the image of a slot's flag value (0, 1 or 2).

uint32_t own_flag(const routine& r, uint32_t slot) { return r.call<uint32_t>(fn::player_flag_value, slot) & 0xFF; }

template <const routine_id& Id, uint8_t Red, uint8_t Green, uint8_t Blue>
void flag_colour(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const uint32_t sprite = r.arg<uint32_t>();
    r.call(engine::fn::set_sprite_rgb, sprite, uint32_t{Red}, uint32_t{Green}, uint32_t{Blue});
    r.call(engine::fn::show_sprite, sprite);
}

template <const routine_id& Id, uint32_t Image>
void flag_image(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const uint32_t sprite = r.arg<uint32_t>();
    r.call(engine::fn::set_sprite_by_id, sprite, Image);
    r.call(engine::fn::show_sprite, sprite);
}

// Value 2, for a slot without a flag, takes the last routine, as would any value other than 0 and
// 1. The value is cut to a byte first.
template <const routine_id& Id, const routine_id& Zero, const routine_id& One, const routine_id& Other>
void by_flag_value(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const auto [sprite, value] = r.args<uint32_t, uint32_t>();
    const uint8_t v = static_cast<uint8_t>(value);
    r.call(v == 0 ? Zero : v == 1 ? One : Other, sprite);
}

template <const routine_id& Id, const routine_id& Value, const routine_id& By>
void flag_of_register(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const uint32_t sprite = r.arg<uint32_t>();
    // Keeps the low byte of the register, which is the slot in the packed form that set_register
    // writes. The side in the high byte is dropped, because the value routine finds its own side.
    const uint32_t slot = static_cast<uint8_t>(script_register(r));
    r.call(By, sprite, r.call<uint32_t>(Value, slot) & 0xFF);
    r.ret(0);
}

void flag_icon_by_value(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::flag_icon_by_value);
    const auto [sprite, value] = r.args<uint32_t, uint32_t>();
    // Indexes two byte tables, one for the image and one for the palette; player_flag_value yields
    // 0 to 2, so three entries are used.
    const uint32_t v = value & 0xFF;
    r.call(engine::fn::set_sprite_by_id, sprite, uint32_t{data_byte(r, ram::flag_icon_images + v)});
    r.call(gfx2d::fn::set_sprite_palette, sprite, 34, uint32_t{data_byte(r, ram::flag_icon_palettes + v)});
}

void flag_icon_row(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::flag_icon_row);
    const auto [sprite, motion] = r.args<uint32_t, sprite_motion>();
    const uint16_t index = index_of(motion);
    const uint32_t v = own_flag(r, index);
    // Uses a y table of its own, so the icon's height can differ from that of the row's other
    // sprites.
    place(r, sprite, -69, data_half(r, ram::flag_icon_row_y + 2 * uint32_t{index}));
    r.call(fn::flag_icon_by_value, sprite, v);
    r.ret(0);
}

// Whether a row's flag icon must flip: item 2's cursor row always, otherwise when the row's flag
// differs from the one its task remembers.
uint8_t remembered(const routine& r, const sprite_motion& m) { return r.span<uint8_t>(m.owner_task() + remembered_flag, 1)[0]; }

void flag_changed(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::flag_changed);
    const auto [sprite, motion] = r.args<uint32_t, sprite_motion>();
    (void)sprite;
    const uint16_t index = index_of(motion);
    // Item 2 flips one slot, the one under the cursor, so the row number decides. A line flip may
    // touch several rows, some of which already had the new value: if a line goes from 1, 0, 0 to
    // 0, 0, 0, just the first row reports a change.
    const bool changed = team_screen_item(rdram) == 2 ? index == ram::row_cursor(rdram) : own_flag(r, index) != remembered(r, motion);
    r.ret(changed ? 1 : 0);
}

void flag_remember(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::flag_remember);
    const auto [sprite, motion] = r.args<uint32_t, sprite_motion>();
    (void)sprite;
    // Stores the value now in force; until this runs, flag_changed goes on reporting a difference
    // outside item 2.
    r.span<uint8_t>(motion.owner_task() + remembered_flag, 1)[0] = static_cast<uint8_t>(own_flag(r, index_of(motion)));
    r.ret(0);
}

void flag_flip_child(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::flag_flip_child);
    const auto [sprite, motion] = r.args<uint32_t, uint32_t>();
    // Both directions end in the same flag value; the bit raised by the left or right handler
    // decides merely which way the icon turns.
    const uint32_t script = flag_a(r, flag_a_flip_right) ? ram::flag_flip_right_script : ram::flag_flip_left_script;
    r.call(frontend::fn::create_child_sprite_ordered, sprite, motion, script);
    r.ret(0);
}

void side_palette_by_side(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::side_palette_by_side);
    const uint32_t sprite = r.arg<uint32_t>();
    r.call(gfx2d::fn::set_sprite_palette, sprite, 34, screen_side(r) == 1 ? 150u : 148u);
    r.ret(0);
}

// The marking display (item 1).

template <const routine_id& Id, const global_array<uint8_t, ram::slots>& Marks>
void is_unmarked(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const uint32_t index = r.arg<uint32_t>() & 0xFF;
    r.require_index(index, ram::slots, "slot");
    r.ret(r.at(Marks, index) == 0 ? 1 : 0);
}

template <const routine_id& Id, const routine_id& Unmarked>
void show_if_marks(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const auto [sprite, motion] = r.args<uint32_t, sprite_motion>();
    // The routine asked answers "unmarked", so its 0 is what shows the sprite.
    show_if(r, sprite, r.call<uint32_t>(Unmarked, uint32_t{index_of(motion)}) == 0);
    r.ret(0);
}

// Packs the side into the high byte and the slot into the low byte: side 1, slot 7 becomes 0x0107.
// show_by_player_bit7 takes it apart the same way.
void set_register(const routine& r, uint32_t side, uint32_t slot) { r.call(frontend::fn::set_script_register, (side << 8) | slot); }

uint8_t mark_of(const routine& r, const global_array<uint8_t, ram::slots>& marks, uint16_t index) {
    // The row number is 16 bits wide and comes from a motion record, so it is checked before it
    // indexes a table.
    r.require_index(index, ram::slots, "slot");
    return r.at(marks, index);
}

void register_marking_target(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::register_marking_target);
    const auto [sprite, motion] = r.args<uint32_t, sprite_motion>();
    (void)sprite;
    // The target is a slot of the other team, so it is paired with the opponent's side; an own
    // slot with no target puts slot 0 in the register.
    set_register(r, opponent(r), mark_of(r, ram::marking_target, index_of(motion)));
    r.ret(0);
}

void register_marked_by(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::register_marked_by);
    const auto [sprite, motion] = r.args<uint32_t, sprite_motion>();
    (void)sprite;
    // The mirror case: the inverse table names an own slot, so the own side goes with it.
    set_register(r, screen_side(r), mark_of(r, ram::marking_inverse, index_of(motion)));
    r.ret(0);
}

void register_opp_side(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::register_opp_side);
    // Writes the bare side number into the low byte, not the packed form, so a routine that reads
    // a side and slot needs the register set again first.
    r.call(frontend::fn::set_script_register, opponent(r));
    r.ret(0);
}

// Registers the row's own number as the slot; the template flag settles which team it belongs to.
template <const routine_id& Id, bool Own>
void register_view_slot(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const auto [sprite, motion] = r.args<uint32_t, sprite_motion>();
    (void)sprite;
    set_register(r, Own ? screen_side(r) : opponent(r), index_of(motion));
    r.ret(0);
}

void register_shown_slot(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::register_shown_slot);
    const auto [sprite, motion] = r.args<uint32_t, uint32_t>();
    // Follows the view byte at the moment of the call, so a sprite that runs this again after a
    // view switch gets the other team's slot.
    r.call(own_view(r) ? fn::register_own_slot : fn::register_opp_slot, sprite, motion);
    r.ret(0);
}

void show_by_player_bit7(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::show_by_player_bit7);
    const uint32_t sprite = r.arg<uint32_t>();
    // The register is cut to 16 bits before the shift, so the side stays within one byte: 0x0107
    // gives side 1 and slot 7.
    const auto reg = static_cast<uint32_t>(r.call<uint32_t>(frontend::fn::get_script_register) & 0xFFFF);
    const uint32_t bit = r.call<uint32_t>(engine::fn::get_formation_entry_bit7_of_byte4, reg >> 8, reg & 0xFF);
    show_if(r, sprite, bit == 1);
    r.ret(0);
}

void palette_by_shown_team(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::palette_by_shown_team);
    const uint32_t sprite = r.arg<uint32_t>();
    r.call(gfx2d::fn::set_sprite_palette, sprite, 34, shown_side(r) == 0 ? 17u : 21u);
    r.ret(0);
}

// The large plates: plate 0 the own player, plate 1 the opponent's, both kept in their task.

void fill_plate(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::fill_plate);
    const auto [plate, side_word, slot_word] = r.args<uint32_t, uint32_t, uint32_t>();
    const uint32_t side = side_word & 0xFF, slot = slot_word & 0xFF;
    // Accepts slots 1 to 10. A cursor on the back row, 11, or on slot 0 leaves the plate with the
    // player it had, so the plate still has content while it slides away.
    if (slot < 1 || slot > last_slot) {
        return;
    }
    r.require_index(side, sides, "side");
    // The highest byte written is at 0x14, so 0x15 bytes from the plate's address must be valid.
    // Raise this along with any field added further on.
    r.require(plate, 0x15);
    // The plate takes over the display mode in force at the time of filling; the panel steps zero
    // this byte again in states that do not show the plate's details.
    r.span<uint8_t>(plate, 1)[0] = shared::ram::plate_display_mode(rdram);
    const uint32_t player = r.call<uint32_t>(engine::fn::get_player_by_lineup_slot_b, side, slot);
    r.span<uint32_t>(plate + 0x08, 1)[0] = player;
    r.span<uint32_t>(plate + 0x0C, 1)[0] = r.call<uint32_t>(engine::fn::get_lineup_player_attr_block, side, slot);
    // Points 24 bytes into the player's record at 0x08, so the two words must be written as a pair
    // for the same player.
    r.span<uint32_t>(plate + 0x10, 1)[0] = player + 24;
    r.call(shared::fn::or_half_2, plate, uint32_t{plate_player_changed});
    r.span<uint8_t>(plate + 0x14, 1)[0] = static_cast<uint8_t>(r.call<uint32_t>(engine::fn::get_formation_entry_byte5, side, slot));
}

template <const routine_id& Id, uint32_t Plate, int16_t Y>
void create_plate(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const auto [sprite, motion] = r.args<uint32_t, sprite_motion>();
    (void)sprite;
    const uint32_t plate = r.call<uint32_t>(shared::fn::create_player_panel, Plate, 320, Y);
    // panel_plate reads the address back from this local of the owner task, so the plate must be
    // created before its step routine runs with plates in use.
    r.view<fe_task>(motion.owner_task()).local(s32::plate_local) = plate;
    // The opponent's plate is filled at once from the opponent cursor; the own plate is created
    // without being filled here.
    if (Plate == 1) {
        r.call(fn::fill_plate, plate, opponent(r), uint32_t{ram::opponent_row_cursor(rdram)});
    }
    r.ret(0);
}

// Gives the motion record its coordinates and then starts the shared slide script, so the
// coordinates are in place when the script begins. The instances differ in those coordinates
// alone.
template <const routine_id& Id, int16_t X, int16_t Y>
void panel_slide(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const uint32_t sprite = r.arg<uint32_t>();
    r.call(frontend::s17::fn::set_motion_start, r.view<sprite_record>(sprite).motion_record().get(), X, Y);
    r.call(frontend::fn::start_sprite_motion_script, sprite, s32::ram::plate_slide_script, 0);
}

// Unlike panel_slide it sets no coordinates first, so the script works from what the motion record
// already holds.
template <const routine_id& Id, uint32_t Script>
void panel_motion(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    r.call(frontend::fn::start_sprite_motion_script, r.arg<uint32_t>(), Script, 0);
}

bool plates_in_use(const routine& r) {
    const uint8_t item = team_screen_item(r.rdram());
    return item != 3 && item != 4 && item != 5;
}

// The plate of a large panel, refilled in the frame the cursor moved; none while items 3-5
// leave the panels alone, the sprite then only moving.
std::optional<uint32_t> panel_plate(const routine& r, const fe_task& task, const sprite_step& st, uint32_t side, uint8_t slot) {
    if (!plates_in_use(r)) {
        update(r, st);
        return std::nullopt;
    }
    const uint32_t plate = task.local(s32::plate_local);
    // Refills on the cursor bit alone, so the player lookups are not repeated in frames where the
    // cursor rests.
    if (flag_a(r, flag_a_cursor)) {
        r.call(fn::fill_plate, plate, side, uint32_t{slot});
    }
    return plate;
}

void own_plate_panel_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::own_plate_panel_step);
    const fe_task task = r.arg<fe_task>();
    const sprite_step st = step_of(r);
    const std::optional<uint32_t> in_use = panel_plate(r, task, st, screen_side(r), ram::row_cursor(rdram));
    if (!in_use) {
        return;
    }
    const uint32_t plate = *in_use;
    const uint8_t state = team_screen_state(rdram);
    // In the main menu and an item's list, the plate's display mode is held at 0. This comes after
    // panel_plate, so it overrides a mode that fill_plate has just written.
    if (state < state_back_row) {
        r.span<uint8_t>(plate, 1)[0] = 0;
    }
    const uint8_t seen = ram::own_plate_state(rdram);
    // A slide starts in the one frame where the state differs from the last one seen; starting it
    // every frame would restart the script over and over.
    if (state != seen) {
        // The order of the tests matters, as the last one would also catch the two entry cases
        // above it. Going from 2 to 3 slides to 167; from 3 to 4 by A slides to 17, and by a
        // shoulder button runs panel_motion_b.
        if (state == state_back_row) {
            r.call(fn::own_panel_slide_320, st.sprite);
        } else if (state == state_entry && seen == state_back_row) {
            r.call(fn::own_panel_slide_167, st.sprite);
        } else if (state == state_entry && seen == state_opponent) {
            r.call(flag_a(r, flag_a_view_switch) ? fn::panel_motion_a : fn::own_panel_slide_167, st.sprite);
        } else if ((state == state_entry || state == state_opponent) && ram::row_cursor(rdram) != back_row) {
            r.call(flag_a(r, flag_a_view_switch) ? fn::panel_motion_b : fn::own_panel_slide_17, st.sprite);
        }
    }
    // Recorded after the comparison and whether or not a slide was started, so a change is handled
    // once.
    ram::own_plate_state(rdram) = state;
    s32::draw_plate(r, task, st, plate);
}

void opp_plate_panel_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::opp_plate_panel_step);
    const fe_task task = r.arg<fe_task>();
    const sprite_step st = step_of(r);
    const std::optional<uint32_t> in_use = panel_plate(r, task, st, opponent(r), ram::opponent_row_cursor(rdram));
    if (!in_use) {
        return;
    }
    const uint32_t plate = *in_use;
    const uint8_t state = team_screen_state(rdram);
    // The back row is included here, while the own plate's step stops below it: the own plate
    // keeps its mode as it slides off, the opponent's does not.
    if (state <= state_back_row) {
        r.span<uint8_t>(plate, 1)[0] = 0;
    }
    const uint8_t seen = ram::opp_plate_state(rdram);
    // A look by the shoulder buttons moves the own plate alone. The new state is still recorded
    // below, so the skipped slide does not start a frame later.
    if (state != seen && !flag_a(r, flag_a_view_switch)) {
        if (state == state_opponent) {
            r.call(fn::opp_panel_slide_17, st.sprite);
        } else if (state == state_entry && seen == state_opponent) {
            r.call(fn::opp_panel_slide_320, st.sprite);
        }
    }
    ram::opp_plate_state(rdram) = state;
    s32::draw_plate(r, task, st, plate);
}

// The panel of the player under the cursor of the view shown; hidden on the back row and while
// the shoulder buttons show the opponent.
void cursor_player_panel_step(uint8_t* rdram, recomp_context* ctx) {
    // Keeps one small sprite on the slot under the cursor. It restarts the sprite's script when
    // the state enters an entry or the opponent's list, and otherwise just places and shows it.
    const routine r(rdram, ctx, fn::cursor_player_panel_step);
    const sprite_step st = step_of(r);
    const uint8_t state = team_screen_state(rdram);
    if (state == state_back_row) {
        r.call(engine::fn::hide_sprite, st.sprite);
    }
    const uint32_t s = shown_side(r), row = shown_row(r);
    if (state != ram::cursor_panel_state(rdram) && (state == state_entry || state == state_opponent)) {
        // The register gets the bare side number for the badge routine; the packed side and slot
        // are written further down, before the sprite is placed.
        r.call(frontend::fn::set_script_register, state == state_entry ? screen_side(r) : opponent(r));
        r.call(shared::fn::show_register_side_layout_badge19, st.sprite);
        // The script addresses are words, one per side, hence the step of 4.
        r.call(frontend::fn::start_sprite_script, st.sprite, data_word(r, shared::ram::side_scripts_a + 4 * s));
    }
    // Written before the early return below, so a state change met on the back row is also used
    // up.
    ram::cursor_panel_state(rdram) = state;
    // The back row is 11, past the last slot, and names no player. The return also skips the
    // update, so the hidden sprite stands still.
    if (row > last_slot) {
        r.call(engine::fn::hide_sprite, st.sprite);
        return;
    }
    // In the opponent's view the sprite appears while an opponent is being chosen, when the look
    // bit is clear.
    if (own_view(r) || (ram::marking_busy(rdram) & marking_busy_opponent_view) == 0) {
        r.call(engine::fn::show_sprite, st.sprite);
        set_register(r, s, row);
        r.call(shared::fn::place_packed_marker_on_pitch_plan, st.sprite);
        // The value belongs to the own side in both views. The sprite is moved by -1, -1 in the
        // own view when it is 1 and in the opponent's view when it is 0; other combinations leave
        // it where it was placed.
        const uint8_t b = r.span<uint8_t>(shared::ram::side_image_values + screen_side(r), 1)[0];
        if (!own_view(r) && b == 0) {
            r.call(frontend::fn::move_sprite, st.sprite, -1, -1);
        }
        if (own_view(r) && b == 1) {
            r.call(frontend::fn::move_sprite, st.sprite, -1, -1);
        }
    } else {
        r.call(engine::fn::hide_sprite, st.sprite);
    }
    update(r, st);
}

// A row's plate: its look by item (the cursor's row, or item 3's line with the line sizes kept
// when the lines change), then its draw order.
void row_plate_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::row_plate_step);
    const sprite_step st = step_of(r);
    const uint8_t item = team_screen_item(rdram);
    const int8_t i = static_cast<int8_t>(index_of(st.motion));
    uint8_t line = 0;
    if (item == 3) {
        line = sprite_line_code(r);
        // The sizes are taken again when the line bit is raised and kept in between, so the
        // colouring below works from stored sizes and the formation is not counted for every row
        // in every frame.
        if (flag_a(r, flag_a_lines)) {
            for (uint32_t l = 0; l < ram::kept_line_sizes.count; l++) {
                // Lines are numbered from 1 and the array from 0: a 4, 4, 2 formation is stored as
                // 4, 4, 2 at indexes 0, 1 and 2.
                r.at(ram::kept_line_sizes, l) = static_cast<uint8_t>(own_line_size(r, static_cast<int8_t>(l + 1)));
            }
        }
    }
    // In the main menu and the list no palette is chosen, so the plates keep the look they had.
    if (team_screen_state(rdram) > state_list) {
        const auto own = static_cast<int8_t>(screen_side(r));
        const auto own_marker = static_cast<int8_t>(own_team_record(r).designated_slot_4().get());
        if (item == 2) {
            r.call(shared::fn::set_lineup_marker_palette_by_cursor, st.sprite, own, i, own_marker, static_cast<int8_t>(ram::row_cursor(rdram)));
        } else if (item == 3) {
            r.call(shared::fn::set_lineup_marker_palette_by_line, st.sprite, own, i, own_marker, static_cast<int8_t>(line),
                   static_cast<int8_t>(r.at(ram::kept_line_sizes, 0)), static_cast<int8_t>(r.at(ram::kept_line_sizes, 1)),
                   static_cast<int8_t>(r.at(ram::kept_line_sizes, 2)));
        } else if (item == 1) {
            // Item 1 can show either team, so the side, the marker slot and the row are all taken
            // from the view; mixing them with own values would colour the wrong row.
            const uint32_t side = shown_side(r);
            r.call(shared::fn::set_lineup_marker_palette_by_cursor, st.sprite, static_cast<int8_t>(side), i,
                   static_cast<int8_t>(team_marker_slot(r, side)), static_cast<int8_t>(shown_row(r)));
        }
    }
    // The row goes through a byte cast first, so a negative int8_t is not widened into a large
    // number.
    r.call(fn::row_plate_priority, st.sprite, uint32_t(uint8_t(i)));
    update(r, st);
}

void row_plate_priority(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::row_plate_priority);
    const auto [sprite, index] = r.args<sprite_record, uint32_t>();
    const uint32_t i = index & 0xFF;
    const uint8_t item = team_screen_item(rdram), state = team_screen_state(rdram);
    // The cursor that counts depends on the state: the row cursor on entries of items 1 and 2, the
    // opponent cursor in item 1's opponent list. Item 3 selects no single row.
    const bool selected = (state == state_entry && (item == 1 || item == 2) && i == ram::row_cursor(rdram)) ||
                          (state == state_opponent && item == 1 && i == ram::opponent_row_cursor(rdram));
    const sprite_motion motion = r.view<sprite_motion>(sprite.motion_record());
    // The y position dominates and the row number separates rows at the same height: y 30 in row 4
    // gives 176. The result is cut to 16 bits, so a negative y wraps to a large key: y -10 in row
    // 2 gives -62, stored as 65474.
    uint16_t order = static_cast<uint16_t>(6 * int32_t{motion.y()} - int32_t(i));
    if (i == 0) {
        order = row_zero_priority;
    }
    // Tested last, so a selected row 0 gets 240 and not 1.
    if (selected) {
        order = selected_row_priority;
    }
    sprite.sort_key() = order;
}

} // namespace

// The own and opponent variants of a field share their letter and differ in the painter, the
// opponent's using the packed-slot version. Toggle step a listens to trigger 1 and step b to
// trigger 0. The four marking entries come in pairs: show_if_marking asks has_no_marking_target,
// show_if_marked asks is_not_marked.
routine_table team_tactics_plate_routines() {
    namespace sfn = shared::fn;
    static constexpr routine_entry table[] = {
        US_ROUTINE(own_row_place),
        US_TEMPLATE_ROUTINE(own_row_field_a, own_row_field<fn::own_row_field_a, sfn::refresh_slot_name_label>),
        US_TEMPLATE_ROUTINE(own_row_field_b, own_row_field<fn::own_row_field_b, sfn::refresh_slot_position_icon>),
        US_TEMPLATE_ROUTINE(own_row_field_c, own_row_field<fn::own_row_field_c, sfn::show_refresh_slot_badge_pair>),
        US_TEMPLATE_ROUTINE(own_row_field_d, own_row_field<fn::own_row_field_d, sfn::refresh_slot_attr1_badge>),
        US_TEMPLATE_ROUTINE(own_row_field_e, own_row_field<fn::own_row_field_e, sfn::show_refresh_slot_value_badge>),
        US_TEMPLATE_ROUTINE(own_row_field_f, own_row_field<fn::own_row_field_f, sfn::refresh_slot_state_script>),
        US_TEMPLATE_ROUTINE(own_row_field_g, own_row_field<fn::own_row_field_g, sfn::refresh_slot_tinted_badge>),
        US_TEMPLATE_ROUTINE(own_row_toggle_a_step, row_toggle_step<fn::own_row_toggle_a_step, 1, sfn::show_refresh_slot_badge_pair>),
        US_TEMPLATE_ROUTINE(own_row_toggle_b_step, row_toggle_step<fn::own_row_toggle_b_step, 0, sfn::refresh_slot_state_script>),
        US_TEMPLATE_ROUTINE(opp_row_field_a, opp_row_field<fn::opp_row_field_a, sfn::refresh_packed_slot_name_label>),
        US_TEMPLATE_ROUTINE(opp_row_field_b, opp_row_field<fn::opp_row_field_b, sfn::refresh_packed_slot_position_icon>),
        US_TEMPLATE_ROUTINE(opp_row_field_c, opp_row_field<fn::opp_row_field_c, sfn::show_refresh_packed_slot_badge_pair>),
        US_TEMPLATE_ROUTINE(opp_row_field_d, opp_row_field<fn::opp_row_field_d, sfn::refresh_packed_slot_attr1_badge>),
        US_TEMPLATE_ROUTINE(opp_row_field_e, opp_row_field<fn::opp_row_field_e, sfn::show_refresh_packed_slot_value_badge>),
        US_TEMPLATE_ROUTINE(opp_row_field_f, opp_row_field<fn::opp_row_field_f, sfn::refresh_packed_slot_state_script>),
        US_TEMPLATE_ROUTINE(opp_row_field_g, opp_row_field<fn::opp_row_field_g, sfn::refresh_packed_slot_tinted_badge>),
        US_TEMPLATE_ROUTINE(opp_row_toggle_a_step, row_toggle_step<fn::opp_row_toggle_a_step, 1, sfn::show_refresh_packed_slot_badge_pair>),
        US_TEMPLATE_ROUTINE(opp_row_toggle_b_step, row_toggle_step<fn::opp_row_toggle_b_step, 0, sfn::refresh_packed_slot_state_script>),
        US_ROUTINE(own_row_place_only),
        US_ROUTINE(opp_row_place_visible),
        US_ROUTINE(own_row_place_60),
        US_ROUTINE(own_row_place_69),
        US_ROUTINE(opp_row_place_368),
        US_TEMPLATE_ROUTINE(own_team_marker, team_marker<fn::own_team_marker, false>),
        US_TEMPLATE_ROUTINE(opp_column_marker, team_marker<fn::opp_column_marker, true>),
        US_TEMPLATE_ROUTINE(flag_colour_0, flag_colour<fn::flag_colour_0, 0, 0, 251>),
        US_TEMPLATE_ROUTINE(flag_colour_1, flag_colour<fn::flag_colour_1, 178, 0, 50>),
        US_TEMPLATE_ROUTINE(flag_colour_2, flag_colour<fn::flag_colour_2, 35, 35, 35>),
        US_TEMPLATE_ROUTINE(flag_colour_by_value, by_flag_value<fn::flag_colour_by_value, fn::flag_colour_0, fn::flag_colour_1, fn::flag_colour_2>),
        US_TEMPLATE_ROUTINE(flag_image_0, flag_image<fn::flag_image_0, 20>),
        US_TEMPLATE_ROUTINE(flag_image_1, flag_image<fn::flag_image_1, 19>),
        US_TEMPLATE_ROUTINE(flag_image_2, flag_image<fn::flag_image_2, 18>),
        US_TEMPLATE_ROUTINE(flag_image_by_value, by_flag_value<fn::flag_image_by_value, fn::flag_image_0, fn::flag_image_1, fn::flag_image_2>),
        US_TEMPLATE_ROUTINE(flag_colour_own, flag_of_register<fn::flag_colour_own, fn::player_flag_value, fn::flag_colour_by_value>),
        US_TEMPLATE_ROUTINE(flag_colour_opp, flag_of_register<fn::flag_colour_opp, fn::opp_player_flag_value, fn::flag_colour_by_value>),
        US_TEMPLATE_ROUTINE(flag_image_own, flag_of_register<fn::flag_image_own, fn::player_flag_value, fn::flag_image_by_value>),
        US_ROUTINE(flag_icon_by_value),
        US_ROUTINE(flag_icon_row),
        US_ROUTINE(flag_changed),
        US_ROUTINE(flag_remember),
        US_ROUTINE(flag_flip_child),
        US_ROUTINE(side_palette_by_side),
        US_TEMPLATE_ROUTINE(has_no_marking_target, is_unmarked<fn::has_no_marking_target, ram::marking_target>),
        US_TEMPLATE_ROUTINE(is_not_marked, is_unmarked<fn::is_not_marked, ram::marking_inverse>),
        US_TEMPLATE_ROUTINE(show_if_marking, show_if_marks<fn::show_if_marking, fn::has_no_marking_target>),
        US_TEMPLATE_ROUTINE(show_if_marked, show_if_marks<fn::show_if_marked, fn::is_not_marked>),
        US_ROUTINE(register_marking_target),
        US_ROUTINE(register_marked_by),
        US_ROUTINE(register_opp_side),
        US_TEMPLATE_ROUTINE(register_own_slot, register_view_slot<fn::register_own_slot, true>),
        US_TEMPLATE_ROUTINE(register_opp_slot, register_view_slot<fn::register_opp_slot, false>),
        US_ROUTINE(register_shown_slot),
        US_ROUTINE(show_by_player_bit7),
        US_ROUTINE(palette_by_shown_team),
        US_ROUTINE(fill_plate),
        US_TEMPLATE_ROUTINE(create_own_plate, create_plate<fn::create_own_plate, 0, 56>),
        US_TEMPLATE_ROUTINE(create_opp_plate, create_plate<fn::create_opp_plate, 1, 81>),
        US_TEMPLATE_ROUTINE(own_panel_slide_320, panel_slide<fn::own_panel_slide_320, 320, 56>),
        US_TEMPLATE_ROUTINE(own_panel_slide_167, panel_slide<fn::own_panel_slide_167, 167, 56>),
        US_TEMPLATE_ROUTINE(own_panel_slide_17, panel_slide<fn::own_panel_slide_17, 17, 16>),
        US_TEMPLATE_ROUTINE(opp_panel_slide_320, panel_slide<fn::opp_panel_slide_320, 320, 81>),
        US_TEMPLATE_ROUTINE(opp_panel_slide_17, panel_slide<fn::opp_panel_slide_17, 17, 81>),
        US_TEMPLATE_ROUTINE(panel_motion_a, panel_motion<fn::panel_motion_a, ram::own_view_panel_script>),
        US_TEMPLATE_ROUTINE(panel_motion_b, panel_motion<fn::panel_motion_b, ram::opponent_view_panel_script>),
        US_ROUTINE(own_plate_panel_step),
        US_ROUTINE(opp_plate_panel_step),
        US_ROUTINE(cursor_player_panel_step),
        US_ROUTINE(row_plate_step),
        US_ROUTINE(row_plate_priority),
    };
    return {section, table};
}

} // namespace us::screens::s33

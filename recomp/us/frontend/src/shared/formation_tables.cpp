// The formation tables of the front-end kernel's data as the line-up and tactics screens read
// them, and the two projections that put a formation slot on the screen's pitch: the flat plan
// and the perspective view. Entries store y negated, so every y accessor negates it back.
#include "us_frontend/routines.hpp"

#include <bit>

#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/frontend_records.hpp"
#include "us_common/numbers.hpp"
#include "us_common/routine.hpp"
#include "us_common/sprite_motion.hpp"
#include "us_common/sprites.hpp"
#include "us_common/teams.hpp"

namespace us::frontend::shared {
namespace {

// Reads formation slots from two tables in game memory, the standard formations and each team's
// own rows, and turns slot coordinates into screen points. Getters go through standard_entry or
// team_slot and then read, which picks one value of the entry. Both projections ask
// fixed_formation_line for the slot's line, load that line's origin and scales from a pitch
// layout, and return x and y packed in one word. The placement routines fetch a side's own entry,
// project it and hand the unpacked point to the sprite's motion record. The current team, the view
// factor and the plan kind per side are shared state that is read here and not written.
constexpr uint32_t front_end_library_section = 22;

constexpr uint32_t line_bits = 3;
constexpr uint32_t formation_entries = ram::formation_count * ram::formation_slots;
// 0.008333334 and 0.0016666667 as the game stores them.
constexpr float k1 = std::bit_cast<float>(0x3C088889u);
// The two factors are very nearly 1/120 and 1/600, so an x of 60 or a y of 300 yields half the
// scale it is multiplied with: 60 * 100 * k1 = 50 and 300 * 100 * k2 = 50.
constexpr float k2 = std::bit_cast<float>(0x3ADA740Eu);
// The shifts are whole screen units applied after the projection, so they do not grow with a
// layout's scale.
constexpr int32_t plan_shift_x = 8;
constexpr int32_t plan_shift_y = 4;
constexpr int32_t view_shift_x = 6;
constexpr int32_t view_shift_y = 4;

// Every read of the standard table ends here, so this is its last bounds check. The test for a
// negative index comes first because the cast would turn it into a huge unsigned value.
formation_position standard_entry(const routine& r, int32_t index) {
    if (index < 0 || static_cast<uint32_t>(index) >= formation_entries) {
        r.fatal("formation entry %d lies past the table of %u\n", index, formation_entries);
    }
    return r.view<formation_position>(scene3d::ram::standard_formations +
                                      formation_position::size * static_cast<uint32_t>(index));
}
// Formation and slot are checked apart because a bad slot can still give a valid index: slot 12 of
// formation 0 would be entry 12, which is slot 1 of formation 1. With eleven slots, formation 2
// and slot 3 give entry 25.
formation_position standard_slot(const routine& r, int32_t formation, int32_t slot) {
    if (slot < 0 || static_cast<uint32_t>(slot) >= ram::formation_slots) {
        r.fatal("formation slot %d lies past the eleven\n", slot);
    }
    if (formation < 0 || static_cast<uint32_t>(formation) >= ram::formation_count) {
        r.fatal("formation %d lies past the table\n", formation);
    }
    return standard_entry(r, formation * static_cast<int32_t>(ram::formation_slots) + slot);
}
// The team rows are a separate table: layout_size steps from one team to the next and size from
// slot to slot inside the row.
formation_position team_slot(const routine& r, int32_t team, int32_t slot) {
    if (team < 0 || static_cast<uint32_t>(team) >= ram::team_slot_row_count || slot < 0 ||
        static_cast<uint32_t>(slot) >= ram::formation_slots) {
        r.fatal("slot %d of team %d lies past the team rows\n", slot, team);
    }
    return r.view<formation_position>(scene3d::ram::team_formations +
                                      formation_position::layout_size * static_cast<uint32_t>(team) +
                                      formation_position::size * static_cast<uint32_t>(slot));
}

// Accessors of the standard table by entry index.

enum class field { x, y, byte4, byte5 };
// Returns the value widened to 32 bits. A stored across of 300 comes back as y = -300, and the
// role code is cut to an unsigned byte, so a code of -1 would read as 255.
int32_t read(const formation_position& e, field f) {
    switch (f) {
    case field::x:
        return e.along();
    case field::y:
        return -int32_t{e.across()};
    case field::byte4:
        return e.role_byte();
    case field::byte5:
        return static_cast<uint8_t>(e.role_code());
    }
    return 0;
}
// The index arrives as a signed 16-bit number already combined from formation and slot, so a
// negative one reaches the range check as negative.
void entry_field(uint8_t* rdram, recomp_context* ctx, const routine_id& id, field f) {
    const routine r(rdram, ctx, id);
    r.ret(read(standard_entry(r, r.arg<int16_t>()), f));
}
void get_formation_entry_x(uint8_t* rdram, recomp_context* ctx) { entry_field(rdram, ctx, fn::get_formation_entry_x, field::x); }
void get_formation_entry_y(uint8_t* rdram, recomp_context* ctx) { entry_field(rdram, ctx, fn::get_formation_entry_y, field::y); }
void get_formation_entry_byte4(uint8_t* rdram, recomp_context* ctx) {
    entry_field(rdram, ctx, fn::get_formation_entry_byte4, field::byte4);
}
void get_formation_default_option_byte(uint8_t* rdram, recomp_context* ctx) {
    entry_field(rdram, ctx, fn::get_formation_default_option_byte, field::byte5);
}

// Same shape as entry_field, but team and slot come as two signed bytes and the entry is taken
// from the team rows.
void team_field(uint8_t* rdram, recomp_context* ctx, const routine_id& id, field f) {
    const routine r(rdram, ctx, id);
    const auto [team, slot] = r.args<int8_t, int8_t>();
    r.ret(read(team_slot(r, team, slot), f));
}
void get_team_slot_x(uint8_t* rdram, recomp_context* ctx) { team_field(rdram, ctx, fn::get_team_slot_x, field::x); }
void get_team_slot_y(uint8_t* rdram, recomp_context* ctx) { team_field(rdram, ctx, fn::get_team_slot_y, field::y); }
void get_team_slot_byte4(uint8_t* rdram, recomp_context* ctx) { team_field(rdram, ctx, fn::get_team_slot_byte4, field::byte4); }
void get_team_slot_byte5(uint8_t* rdram, recomp_context* ctx) { team_field(rdram, ctx, fn::get_team_slot_byte5, field::byte5); }

// The current team's formation record, byte by byte.
void team_info(uint8_t* rdram, recomp_context* ctx, const routine_id& id, uint32_t offset) {
    const routine r(rdram, ctx, id);
    // The team is not an argument: it is read from shared state on each call, so the same getter
    // answers for another team once that state changes.
    const uint32_t team = ram::formation_screen_team(rdram);
    r.ret(r.span<uint8_t>(scene3d::ram::team_setup_entries + ram::team_formation_record_bytes * team + offset, 1)[0]
              .get());
}
void get_current_team_info_byte0(uint8_t* rdram, recomp_context* ctx) { team_info(rdram, ctx, fn::get_current_team_info_byte0, 0); }
void get_current_team_info_byte1(uint8_t* rdram, recomp_context* ctx) { team_info(rdram, ctx, fn::get_current_team_info_byte1, 1); }
void get_current_team_info_byte3(uint8_t* rdram, recomp_context* ctx) { team_info(rdram, ctx, fn::get_current_team_info_byte3, 3); }
void get_current_team_info_byte4(uint8_t* rdram, recomp_context* ctx) { team_info(rdram, ctx, fn::get_current_team_info_byte4, 4); }
void get_current_team_formation(uint8_t* rdram, recomp_context* ctx) { team_info(rdram, ctx, fn::get_current_team_formation, 5); }

void fixed_formation_line(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::fixed_formation_line);
    const auto [formation, slot] = r.args<int8_t, int8_t>();
    // Returns 0 to 3. The getter for byte 4 hands out the same role byte unmasked, so the two
    // results differ whenever a higher bit is set.
    r.ret(standard_slot(r, formation, slot).role_byte() & line_bits);
}

void count_formation_line_slots(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::count_formation_line_slots);
    const auto [formation, line] = r.args<int8_t, int8_t>();
    int32_t n = 0;
    for (int32_t slot = 0; slot < static_cast<int32_t>(ram::formation_slots); slot++) {
        if (static_cast<int32_t>(standard_slot(r, formation, slot).role_byte() & line_bits) == line) {
            n++;
        }
    }
    r.ret(n);
}

// Projections: the slot's line (from the standard table) picks the layout's origin and scales.

struct line_layout {
    float a, b, c, d;
    int16_t d_half;
    bool mirrored;
};
// Mind the argument order: this takes slot before formation, while fixed_formation_line takes
// formation first. The scale d is halved as an integer, which drops the fraction, so 101 gives a
// d_half of 50.
line_layout layout_of(const routine& r, uint32_t layout, int8_t slot, int8_t formation) {
    const pitch_layout_record l = r.view<pitch_layout_record>(layout);
    const uint32_t line = r.call<uint8_t>(fn::fixed_formation_line, formation, slot);
    const int16_t d = l.scale_d(line);
    return {float(l.origin_x(line).get()), float(l.origin_y(line).get()), float(l.scale_c(line).get()), float(d),
            static_cast<int16_t>(d / 2), l.mirror() != 0};
}
// x goes in the upper half and y in the lower. Without the mask a negative y would overwrite x
// with sign bits: (10, -4) packs to 0x000AFFFC, and callers get the signs back by casting each
// half to int16_t.
uint32_t screen_point(int32_t x, int32_t y) { return (static_cast<uint32_t>(x) << 16) | (static_cast<uint32_t>(y) & 0xFFFF); }

// Slot and formation serve only to find the line; the position comes from x and y. With a = 160, b
// = 120 and both scales 100, the point (60, 300) gives 210 and 70, then 202 and 66 after the
// shifts.
void project_slot_flat(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::project_slot_flat);
    const auto [slot, formation, x, y, layout] = r.args<int8_t, int8_t, int16_t, int16_t, uint32_t>();
    const line_layout l = layout_of(r, layout, slot, formation);
    const float s = l.mirrored ? -1.0f : 1.0f;
    const float px = float(x) * l.c;
    const float py = l.d * float(y);
    const int32_t sx = trunc_w(l.a + (px * s) * k1);
    const int32_t sy = trunc_w(l.b - (py * s) * k2);
    // Mirroring flips both axes around the origin and also the horizontal shift, but not the
    // vertical one. The same point mirrored gives 110 + 8 = 118 and 170 - 4 = 166.
    r.ret(screen_point(l.mirrored ? sx + plan_shift_x : sx - plan_shift_x, sy - plan_shift_y));
}

// Here the formation's x runs down the screen and y across it; the farther down, the wider.
void project_slot_perspective(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::project_slot_perspective);
    const auto [slot, formation, x, y, layout] = r.args<int8_t, int8_t, int16_t, int16_t, uint32_t>();
    const line_layout l = layout_of(r, layout, slot, formation);
    const float down = (l.d * float(x)) * k1;
    // The spread starts near zero at x = -60 and reaches the full scale at x = 60: with d = 100,
    // down runs from -50 to 50 and m from 0 to 100.
    const float m = float(l.d_half) + down;
    const float p = static_cast<float>(ram::pitch_view_factor(rdram).get() * double(m));
    // x0 becomes a whole number before p is applied to it. Folding both steps into one float
    // expression could move the result by one unit.
    const int32_t x0 = trunc_w(l.a + (l.c * float(y)) * -k2);
    const int32_t y0 = trunc_w(l.b - down);
    int32_t sx = x0;
    // The sign of y picks the side that p pushes towards. A y of 0 takes neither branch, so a
    // centred slot stays at x0 however large p is.
    if (y < 0) {
        sx = trunc_w(float(x0) - p);
    } else if (y > 0) {
        sx = trunc_w(p + float(x0));
    }
    r.ret(screen_point(sx + view_shift_x, y0 - view_shift_y));
}

// Placements: the side's own copy of its formation gives x and y as stored.

formation_position team_copy_entry(const routine& r, uint8_t side, int8_t slot, uint8_t& formation) {
    // The formation index goes out through the reference because the projections need it as well,
    // to look up the slot's line in the standard table.
    const team_record team = r.at(::us::ram::team_records, side);
    formation = team.formation_index();
    return r.view<formation_position>(team.formation_entry(formation, static_cast<uint8_t>(slot)));
}
// The point is written to the sprite's motion record, not to the sprite itself.
void move_to(const routine& r, const sprite_record& s, uint32_t point) {
    r.call(frontend::fn::set_motion_position, s.motion_record().get(), static_cast<int16_t>(point >> 16),
           static_cast<int16_t>(point));
}

void place_sprite_on_pitch_view(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::place_sprite_on_pitch_view);
    const auto [s, side, slot, layout] = r.args<sprite_record, uint8_t, int8_t, uint32_t>();
    uint8_t formation = 0;
    // This must stay a statement of its own before the call below: it fills formation, and the
    // order in which call arguments are evaluated is not fixed.
    const formation_position e = team_copy_entry(r, side, slot, formation);
    move_to(r, s, r.call(fn::project_slot_perspective, slot, formation, e.along().get(), e.across().get(), layout));
}

void place_sprite_on_pitch_plan(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::place_sprite_on_pitch_plan);
    const auto [sprite, side, slot] = r.args<uint32_t, uint8_t, int8_t>();
    const int8_t kind = mem_ref<int8_t>(rdram, ram::side_image_values + side).get();
    // The kind is a signed byte and selects one record in the array of plan layouts. It is
    // sign-extended before the multiplication.
    const uint32_t layout = ram::pitch_plan_layouts + pitch_layout_record::size * static_cast<uint32_t>(int32_t{kind});
    uint8_t formation = 0;
    const formation_position e = team_copy_entry(r, side, slot, formation);
    r.call(fn::place_sprite_at_formation_slot, sprite, slot, layout, formation, e.along().get(), e.across().get());
}

// Takes the position from its caller, so a sprite can be put at a point other than the slot's
// stored one while slot and formation still choose the line's origin and scales.
void place_sprite_at_formation_slot(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::place_sprite_at_formation_slot);
    const auto [s, slot, layout, formation, x, y] = r.args<sprite_record, int8_t, uint32_t, int8_t, int16_t, int16_t>();
    move_to(r, s, r.call(fn::project_slot_flat, slot, formation, x, y, layout));
}

} // namespace

routine_table formation_table_routines() {
    // Static storage keeps the entries alive after the return, whatever routine_table holds of
    // them.
    static constexpr routine_entry table[] = {
        US_ROUTINE(get_current_team_info_byte0),
        US_ROUTINE(get_current_team_info_byte1),
        US_ROUTINE(get_current_team_info_byte3),
        US_ROUTINE(get_current_team_info_byte4),
        US_ROUTINE(get_current_team_formation),
        US_ROUTINE(get_team_slot_byte4),
        US_ROUTINE(get_team_slot_x),
        US_ROUTINE(get_team_slot_y),
        US_ROUTINE(get_team_slot_byte5),
        US_ROUTINE(get_formation_entry_byte4),
        US_ROUTINE(get_formation_entry_x),
        US_ROUTINE(get_formation_entry_y),
        US_ROUTINE(get_formation_default_option_byte),
        US_ROUTINE(place_sprite_on_pitch_view),
        US_ROUTINE(project_slot_perspective),
        US_ROUTINE(fixed_formation_line),
        US_ROUTINE(count_formation_line_slots),
        US_ROUTINE(place_sprite_on_pitch_plan),
        US_ROUTINE(place_sprite_at_formation_slot),
        US_ROUTINE(project_slot_flat),
    };
    return {front_end_library_section, table};
}

} // namespace us::frontend::shared

// The progress table's team rows and column heads: each row's marker, name plate, colours and 3D
// emblem, and the emblems over the league table's columns. A row or head sprite carries its index
// k; k and the scroll state give its team.
#include "us_screens/routines.hpp"

#include <bit>
#include <cstdint>

#include "progress_view.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/routine.hpp"
#include "us_common/scene_object.hpp"

namespace us::screens::s42 {
namespace {

// The mode category in which a row does not name its team directly but goes through the pairing
// list.
constexpr uint8_t category_pairings = 3;
constexpr uint16_t marker_palette_bank = 9;
// Both marker functions set a palette each time. The same sprite can change from one kind to the
// other when the table scrolls and would otherwise keep the colours of the previous team.
constexpr uint16_t entrant_palette = 85, plain_palette = 84;
// The block start at which team_marker_step leaves the markers alone.
constexpr int16_t frozen_block = 24;

// The record a row shows: with the pairing category the row counts through the pairing list.
int32_t translated(const routine& r, int32_t t) { return mode_category(r) == category_pairings ? pairing(r, t) : t; }

// Finds the entrant's record by the team's id and turns the record index into an image address.
// Callers come here only after plain_team or highlighted_team has sorted the team.
void entrant_marker(const progress_sprite& p, int32_t t) {
    const routine& r = p.r;
    const int32_t e = r.call<int16_t>(frontend::fn::find_1240_record_by_id, t);
    // Each entry is 4 bytes long, two halfwords: the image group and the image's number in it.
    // Record 3 has its entry 12 bytes into the table.
    const uint32_t entry = ram::marker_images + 4 * static_cast<uint32_t>(e);
    const uint16_t group = static_cast<uint16_t>(table_halfword(r, entry, 0)), n = static_cast<uint16_t>(table_halfword(r, entry, 1));
    // The group number selects a 32-bit word holding the address of the group's images, and n
    // steps over whole image entries from there.
    p.s.image() = r.span<uint32_t>(engine::ram::image_group_table + 4u * group, 1)[0] + image_entry_size * n;
    r.call(gfx2d::fn::set_sprite_palette, p.addr(), marker_palette_bank, entrant_palette);
}
void plain_marker(const progress_sprite& p, uint32_t entry) {
    p.group51_entry(entry);
    p.r.call(gfx2d::fn::set_sprite_palette, p.addr(), marker_palette_bank, plain_palette);
}
void mode8_marker(const progress_sprite& p, int32_t t) {
    if (plain_team(p.r, t)) {
        plain_marker(p, 4);
    } else {
        entrant_marker(p, t);
    }
}
// Used outside match mode 8. The entry for a plain team is a parameter because the hook passes 5
// and the step 4.
void highlight_marker(const progress_sprite& p, int32_t t, uint32_t plain_entry) {
    if (highlighted_team(p.r, t)) {
        entrant_marker(p, t);
    } else {
        plain_marker(p, plain_entry);
    }
}

// Match mode 8 can use the bare index, because setup has set the row scroll to 0 before the
// sprites are created. The other modes add the block start, which may already be above 0 at that
// time.
void team_marker_hook(uint8_t* rdram, recomp_context* ctx) {
    sprite_hook(rdram, ctx, fn::team_marker_hook, [rdram](const progress_sprite& p) {
        if (mode8(rdram)) {
            mode8_marker(p, p.index());
        } else {
            highlight_marker(p, translated(p.r, p.index() + ram::cup_view_start(rdram)), 5);
        }
    });
}

// Chooses the marker again on each frame, so it follows the scroll or the block. A plain team's
// marker changes here from the hook's entry 5 to entry 4.
void team_marker_step(uint8_t* rdram, recomp_context* ctx) {
    sprite_step(rdram, ctx, fn::team_marker_step, [rdram](uint32_t, const progress_sprite& p) {
        if (mode8(rdram)) {
            mode8_marker(p, p.index() + ram::grid_row_scroll(rdram));
        } else {
            // This return skips the update below as well as the new marker, so the sprite keeps
            // the marker that it had before the block was reached.
            if (ram::cup_view_start(rdram) == frozen_block) {
                return;
            }
            highlight_marker(p, translated(p.r, ram::cup_view_start(rdram) + p.index()), 4);
        }
        p.update();
    });
}

// Name plates.
void set_team_name_image(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_team_name_image);
    // Only the sum of row and start matters, so callers may pass an index with its start, or a
    // finished team index with 0.
    const auto [sprite, row, start] = r.args<uint32_t, int32_t, int32_t>();
    int32_t t = row + start;
    if (mode_category(r) == category_pairings) {
        // Made before the pairing is read. Screen setup makes the same call with 0 for this
        // category before it searches the pairings.
        r.call(frontend::fn::call_func_801F551C_on_130a6e, 0);
        t = pairing(r, t);
    }
    // The cast keeps the id within 0 to 255 when it is widened to a 32-bit argument, so a high bit
    // is not extended as a sign.
    r.call(frontend::shared::fn::set_sprite_image_group10, sprite, uint32_t{static_cast<uint8_t>(team_entry(r, t).team_id())});
}

// The team index of the first visible row in either view. Names and row emblems both add their row
// index to it, which keeps them on the same team.
int32_t row_start(uint8_t* rdram) { return tournament_view(rdram) ? ram::cup_view_start(rdram) : ram::grid_row_scroll(rdram); }

void team_name_hook(uint8_t* rdram, recomp_context* ctx) {
    sprite_hook(rdram, ctx, fn::team_name_hook, [rdram](const progress_sprite& p) {
        p.r.call(fn::set_team_name_image, p.addr(), p.index(), row_start(rdram));
    });
}

// Sets name and colour on each frame. Red and green stay at 255, so blue alone decides: 255 gives
// white and 0 gives yellow. Yellow marks highlighted teams in the tournament view and teams that
// are not plain in a league.
void team_name_step(uint8_t* rdram, recomp_context* ctx) {
    sprite_step(rdram, ctx, fn::team_name_step, [rdram](uint32_t, const progress_sprite& p) {
        const routine& r = p.r;
        p.s.red() = 255;
        p.s.green() = 255;
        if (tournament_view(rdram)) {
            const int32_t start = ram::cup_view_start(rdram);
            p.s.blue() = highlighted_team(r, translated(r, p.index() + start)) ? 0 : 255;
            r.call(fn::set_team_name_image, p.addr(), p.index(), start);
        } else {
            const int32_t t = p.index() + ram::grid_row_scroll(rdram);
            p.s.blue() = plain_team(r, t) ? 255 : 0;
            // The row scroll is already part of t, so the start passed here is 0; adding it again
            // would name the wrong team.
            r.call(fn::set_team_name_image, p.addr(), t, 0);
        }
        p.update();
    });
}

// Row colours by status: the hooks take row k, the steps k plus the row scroll.
struct rgb {
    // Public members of a simple type let rgb values serve as template arguments, which
    // team_colour relies on.
    uint8_t red, green, blue;
};
// One body for hooks and steps: Step decides whether the row scroll is added, and Plain and Other
// are the colours for the two kinds of team.
template <const routine_id& Id, bool Step, rgb Plain, rgb Other>
void team_colour(uint8_t* rdram, recomp_context* ctx) {
    const auto paint = [rdram](const progress_sprite& p) {
        const int32_t t = Step ? static_cast<int8_t>(p.index() + ram::grid_row_scroll(rdram)) : p.index();
        const rgb c = plain_team(p.r, t) ? Plain : Other;
        p.r.call(engine::fn::set_sprite_rgb, p.addr(), c.red, c.green, c.blue);
    };
    // The choice has to be made at compile time, because a step passes its task to the function as
    // well and a hook does not.
    if constexpr (Step) {
        sprite_step(rdram, ctx, Id, [&paint](uint32_t, const progress_sprite& p) { paint(p); });
    } else {
        sprite_hook(rdram, ctx, Id, paint);
    }
}
// The a routines use the violet pair and the b routines white and red; in both, the first colour
// is for plain teams.
constexpr rgb blue_violet{24, 0, 92}, red_violet{92, 0, 24}, white{255, 255, 255}, red{255, 0, 0};

// Places a sprite one unit above its table entry. The index k is used without the scroll, since
// rows keep their places while the teams move through them.
template <const routine_id& Id, uint32_t Table>
void row_y(uint8_t* rdram, recomp_context* ctx) {
    sprite_hook(rdram, ctx, Id, [](const progress_sprite& p) { p.place(0, table_halfword(p.r, Table, p.index()) - 1); });
}

// 3D emblems: row emblems in slot 0, column heads in slot 1.
struct emblem_args {
    uint32_t sprite;
    uint32_t row;
    int16_t start, dx, dy;
    uint32_t slot;
};
// Creating and updating take the same arguments, so both read them here. Row and slot are checked
// before they are used, as together they index the emblem objects.
emblem_args read_emblem_args(const routine& r) {
    const auto [sprite, row, start, dx, dy, slot] = r.args<uint32_t, uint8_t, int16_t, int16_t, int16_t, uint8_t>();
    // The work area holds six rows of two.
    r.require_index(row, ram::emblem_rows, "emblem row");
    r.require_index(slot, 2, "emblem slot");
    return {sprite, row, start, dx, dy, slot};
}
// Match mode 8 and category 2 use row + start directly as the record; the rest look it up in the
// pairing list. Row 2 with start 8 gives 10, which is either record 10 or the team of pairing 10.
uint8_t emblem_team(const routine& r, const emblem_args& a) {
    const int32_t t = static_cast<int32_t>(a.row) + a.start;
    const int32_t record = mode8(r.rdram()) || mode_category(r) == 2 ? t : pairing(r, t);
    return static_cast<uint8_t>(team_entry(r, record).team_id());
}
// Two objects per row, side by side: row 3 has index 6 for its row emblem and 7 for its column
// head. Six rows therefore use indices 0 to 11.
mem_ref<uint32_t> emblem_object(const routine& r, const emblem_args& a) { return r.at(ram::emblem_objects, 2 * a.row + a.slot); }

// Creates the object at the sprite's place plus an offset, stores its address for the later
// updates and returns it, so that the hook can pass it to fade_in.
void create_team_emblem(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::create_team_emblem);
    const emblem_args a = read_emblem_args(r);
    const uint8_t team = emblem_team(r, a);
    const sprite_record s = r.view<sprite_record>(a.sprite);
    const uint32_t object = r.call<uint32_t>(engine::fn::create_screen_object, uint32_t{team}, int32_t{s.x() + a.dx}, int32_t{s.y() + a.dy});
    // update_team_emblem finds the object only through this entry, so the create call has to come
    // before the first update for the same row and slot.
    emblem_object(r, a) = object;
    const scene_object o = r.view<scene_object>(object);
    constexpr float scale = 0.008f;
    o.scale_x() = scale;
    o.scale_y() = scale;
    o.scale_z() = scale;
    r.ret(object);
}

// Gives the existing object the model of the team now in this row and puts it at the sprite's
// current place. It runs on each step, so scrolling changes the team without creating a new
// object.
void update_team_emblem(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::update_team_emblem);
    const emblem_args a = read_emblem_args(r);
    const uint8_t team = emblem_team(r, a);
    const uint32_t object = emblem_object(r, a);
    r.call(engine::fn::attach_object_model, object, uint32_t{team});
    const sprite_record s = r.view<sprite_record>(a.sprite);
    r.call(frontend::fn::screen_to_plane_xy, object, int32_t{s.x() + a.dx}, int32_t{s.y() + a.dy});
}

// The floats travel as 32-bit patterns in integer arguments. A normal conversion would turn both
// 0.001 and 0.008 into 0. The second value equals the scale that create_team_emblem sets.
void fade_in(const routine& r, uint32_t object) {
    r.call(engine::fn::add_object_entry_800a789c, object, std::bit_cast<uint32_t>(0.001f), std::bit_cast<uint32_t>(0.008f));
}

// Shared by the hook and the step, so that the emblem stays where it was created.
constexpr int16_t row_emblem_dx = 18, row_emblem_dy = -1;

void row_emblem_hook(uint8_t* rdram, recomp_context* ctx) {
    sprite_hook(rdram, ctx, fn::row_emblem_hook, [rdram](const progress_sprite& p) {
        fade_in(p.r, p.r.call<uint32_t>(fn::create_team_emblem, p.addr(), p.index(), row_start(rdram), row_emblem_dx, row_emblem_dy, 0));
    });
}

// The emblem takes the sprite's x and y as they are before p.update() runs on this frame.
void row_emblem_step(uint8_t* rdram, recomp_context* ctx) {
    sprite_step(rdram, ctx, fn::row_emblem_step, [rdram](uint32_t, const progress_sprite& p) {
        p.r.call(fn::update_team_emblem, p.addr(), p.index(), row_start(rdram), row_emblem_dx, row_emblem_dy, 0);
        p.update();
    });
}

// A column head's team: the block's in the tournament view (with the row scroll added), the
// column scroll's in a league.
int32_t column_start(uint8_t* rdram) {
    return tournament_view(rdram) ? static_cast<int16_t>(ram::grid_row_scroll(rdram) + ram::cup_view_start(rdram))
                                  : ram::grid_column_scroll(rdram);
}
// The hook and the step both choose the table here, so a column head keeps to the same x positions
// throughout.
uint32_t column_head_table(const routine& r) { return fixed_layout(r) ? ram::fixed_column_head_x : ram::scrolling_column_head_x; }

// Creates a head emblem in slot 1. The offsets are kept in game memory: the y offset is written
// here and only read by the step, so this hook has to run first.
void column_emblem_hook(uint8_t* rdram, recomp_context* ctx) {
    sprite_hook(rdram, ctx, fn::column_emblem_hook, [rdram](const progress_sprite& p) {
        const uint32_t table = column_head_table(p.r);
        ram::emblem_y_offset(rdram) = fixed_layout(p.r) ? 88 : 68;
        ram::emblem_x_offset(rdram) = table_halfword(p.r, table, p.index());
        fade_in(p.r, p.r.call<uint32_t>(fn::create_team_emblem, p.addr(), p.index(), column_start(rdram),
                                         int32_t{ram::emblem_x_offset(rdram)}, int32_t{ram::emblem_y_offset(rdram)}, 1));
    });
}

void column_emblem_step(uint8_t* rdram, recomp_context* ctx) {
    sprite_step(rdram, ctx, fn::column_emblem_step, [rdram](uint32_t, const progress_sprite& p) {
        // All heads share this one x offset, so each sprite has to write its own value before it
        // uses it.
        ram::emblem_x_offset(rdram) = table_halfword(p.r, column_head_table(p.r), p.index());
        p.r.call(fn::update_team_emblem, p.addr(), p.index(), column_start(rdram), int32_t{ram::emblem_x_offset(rdram)},
                 int32_t{ram::emblem_y_offset(rdram)}, 1);
        p.update();
    });
}

} // namespace

// set_team_name_image, create_team_emblem and update_team_emblem are listed too, because the hooks
// and steps reach them through their fn entries and not by direct C++ calls.
routine_table progress_row_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(team_marker_hook),
        US_ROUTINE(team_marker_step),
        US_ROUTINE(team_name_hook),
        US_ROUTINE(set_team_name_image),
        US_ROUTINE(team_name_step),
        US_ROUTINE(row_emblem_hook),
        US_ROUTINE(row_emblem_step),
        US_ROUTINE(column_emblem_hook),
        US_ROUTINE(column_emblem_step),
        US_ROUTINE(create_team_emblem),
        US_ROUTINE(update_team_emblem),
        US_TEMPLATE_ROUTINE(row_y_hook, row_y<fn::row_y_hook, ram::row_y_table>),
        US_TEMPLATE_ROUTINE(row_y_b_hook, row_y<fn::row_y_b_hook, ram::row_y_b_table>),
        US_TEMPLATE_ROUTINE(team_colour_a_step, team_colour<fn::team_colour_a_step, true, blue_violet, red_violet>),
        US_TEMPLATE_ROUTINE(team_colour_b_step, team_colour<fn::team_colour_b_step, true, white, red>),
        US_TEMPLATE_ROUTINE(team_colour_a_hook, team_colour<fn::team_colour_a_hook, false, blue_violet, red_violet>),
        US_TEMPLATE_ROUTINE(team_colour_b_hook, team_colour<fn::team_colour_b_hook, false, white, red>),
    };
    return {section, table};
}

} // namespace us::screens::s42

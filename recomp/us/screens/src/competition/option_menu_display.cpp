// What the competition option menu's sprites run: the captions by layout and entry kind, the
// option plates with each side's pulsing cursor and the cursor both sides share, the labels, the
// side markers, and in match mode 8 the sides' team images and 3D emblems.
#include "us_screens/routines.hpp"

#include <cstdint>

#include "team_emblem.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/competition.hpp"
#include "us_common/routine.hpp"
#include "us_common/scene_object.hpp"
#include "us_common/sprite_motion.hpp"
#include "us_common/sprites.hpp"

namespace us::screens::s38 {
namespace {

constexpr uint32_t descriptors = 59;
constexpr uint8_t two_side_mode = 8;
// The level turns only after passing a limit. From 154 falling it reaches 98 after 14 steps and
// turns, then climbs 26 steps to 202 and turns again, so it always fits the alpha byte.
constexpr int16_t pulse_top = 201, pulse_bottom = 100, pulse_step = 4;
// The steady alpha of a confirmed cursor, which shows the player that it no longer pulses.
constexpr uint8_t decided_alpha = 154;
constexpr uint32_t team_image_group = 19;
constexpr uint32_t image_entry_bytes = 12;
constexpr uint32_t caption_slot0_back = 24;

struct rgb {
    uint8_t red, green, blue;
};

sprite_record sprite_at(const routine& r, uint32_t a) { return r.view<sprite_record>(a); }
// The motion record is reached through the sprite, and also carries the slot number and the owner
// task that the routines below rely on.
sprite_motion motion_at(const routine& r, uint32_t sprite) { return r.view<sprite_motion>(sprite_at(r, sprite).motion_record()); }
// The slot tells sprites that run the same routine apart: it is their option number, side or
// caption position.
uint32_t slot_of(const routine& r, uint32_t sprite) { return motion_at(r, sprite).parameter(); }
// The slot's low byte: the option of a plate, the side of a side sprite.
uint32_t slot_byte(const routine& r, uint32_t sprite) { return slot_of(r, sprite) & 0xFF; }
void update(const routine& r, uint32_t sprite) { r.call(frontend::fn::update_sprite, sprite, sprite_at(r, sprite).motion_record().get()); }
void descriptor(const routine& r, uint32_t sprite, uint32_t entry) {
    r.call(engine::fn::set_sprite_by_group_entry, sprite, descriptors, entry);
}
void paint(const sprite_record& s, rgb c) {
    s.red() = c.red;
    s.green() = c.green;
    s.blue() = c.blue;
}
void hide(const routine& r, uint32_t sprite) { sprite_at(r, sprite).draw_state() = 0; }
bool mode8(const routine& r) { return kernel::ram::match_mode(r.rdram()) == two_side_mode; }
// True only for the value 2. The single-cursor value 0 and the unequal value 1 both give false.
bool two_sides_equal(const routine& r) { return ram::option_menu_two_sides(r.rdram()) == 2; }
bool active(const routine& r, uint32_t side) { return r.at(ram::option_side_active, side) != 0; }
bool decided(const routine& r, uint32_t side) { return r.at(ram::option_side_decided, side) != 0; }
uint32_t cursor(const routine& r, uint32_t side) { return r.at(ram::option_cursor, side); }
uint8_t layout(const routine& r) { return ram::option_menu_layout(r.rdram()); }
uint8_t entry_kind(const routine& r) { return ram::option_menu_entry_kind(r.rdram()); }

// Moves the side's cursor pulse one frame and gives the alpha it shows.
uint8_t pulse(const routine& r, uint32_t side) {
    const mem_ref<uint8_t> rising = r.at(ram::option_pulse_rising, side);
    const mem_ref<int16_t> level = r.at(ram::option_pulse_level, side);
    if (rising != 0) {
        level = static_cast<int16_t>(level + pulse_step);
        if (level >= pulse_top) {
            rising = 0;
        }
    } else {
        level = static_cast<int16_t>(level - pulse_step);
        if (level < pulse_bottom) {
            rising = 1;
        }
    }
    return static_cast<uint8_t>(level.get() & 0xFF);
}

// Picks an entry by the layout that prepare_option_menu_state chose, in the order match mode 6,
// other categories, match mode 8, category 2, category 3. Layout 2 in the list 16, 23, 38, 59, 61
// gives 38. A layout of 5 or more stops with a fatal error instead of reading past the array.
uint32_t by_layout(const routine& r, const uint32_t (&entries)[5]) {
    const uint8_t l = layout(r);
    if (l >= 5) {
        r.fatal("layout %u past the menu's five layouts\n", l);
    }
    return entries[l];
}

void option_title_entry(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::option_title_entry);
    const uint32_t sprite = r.arg<uint32_t>();
    descriptor(r, sprite, by_layout(r, {16, 23, 38, 59, 61}));
    r.ret(0u);
}

// Sets the caption's image by layout, then starts its motion. Layouts 0 to 2 share one script,
// while 3 and 4 have their own.
void option_title_script(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::option_title_script);
    const uint32_t sprite = r.arg<uint32_t>();
    descriptor(r, sprite, by_layout(r, {15, 17, 37, 58, 60}));
    const uint8_t l = layout(r);
    uint32_t script = l == 4 ? ram::option_caption_script_layout4 : l == 3 ? ram::option_caption_script_layout3 : ram::option_caption_script;
    if (slot_of(r, sprite) == 0) {
        // The script for slot 0 lies 24 bytes before the one for the other slots, in each of the
        // three script sets.
        script -= caption_slot0_back;
    }
    r.call(frontend::fn::start_sprite_motion_script, sprite, script, 0u);
    r.ret(0u);
}

// Lets one sprite list serve two cases by dropping every other sprite: Ends 0 ends the tasks with
// even slots and Ends 1 those with odd slots. Slot 3 has low bit 1, so only the odd version ends
// it. The result is 1 when the task was ended and 0 otherwise.
template <const routine_id& Id, uint32_t Ends>
void end_task_by_slot(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const uint32_t sprite = r.arg<uint32_t>();
    if ((slot_of(r, sprite) & 1) == Ends) {
        r.call(frontend::fn::end_current_task);
        r.ret(1u);
        return;
    }
    r.ret(0u);
}

// The whole slot value indexes both position tables without a range check, so a plate's slot must
// be a valid option number.
void place_option_plate(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::place_option_plate);
    const uint32_t sprite = r.arg<uint32_t>();
    const uint32_t i = slot_of(r, sprite);
    r.call(frontend::fn::set_fe_sprite_position, sprite, int32_t{r.at(ram::option_plate_x, i).get()},
           int32_t{r.at(ram::option_plate_y, i).get()});
    r.ret(0u);
}

// A caption by the entry kind or by the layout.
template <const routine_id& Id, bool ByKind, uint32_t When, uint32_t Otherwise>
void caption(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const uint32_t sprite = r.arg<uint32_t>();
    // ByKind fixes at compile time which byte is tested, and in both cases the value 1 selects
    // When. Caption a by kind shows entry 7 for the second entry and 42 for the first.
    const bool chosen = ByKind ? entry_kind(r) == 1 : layout(r) == 1;
    descriptor(r, sprite, chosen ? When : Otherwise);
    r.ret(0u);
}

template <const routine_id& Id, uint32_t N>
void mode8_image(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const uint32_t sprite = r.arg<uint32_t>();
    // Outside match mode 8 the sprite keeps the image it already has.
    if (mode8(r)) {
        sprite_at(r, sprite).image_word() = ram::option_mode8_images[N];
    }
    r.ret(0u);
}

// Hides the marker of a side that takes no part. Equal sides get entries of their own, and side 1
// is also given its palette whether or not the sides are equal; side 0 keeps the palette it came
// with.
template <const routine_id& Id, uint32_t Side0, uint32_t Side1, uint32_t Code>
void side_marker(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const uint32_t sprite = r.arg<uint32_t>();
    const uint32_t side = slot_byte(r, sprite) != 0 ? 1 : 0;
    if (!active(r, side)) {
        hide(r, sprite);
    } else if (side == 1) {
        if (two_sides_equal(r)) {
            descriptor(r, sprite, Side1);
        }
        r.call(gfx2d::fn::set_sprite_palette, sprite, 34u, Code);
    } else if (two_sides_equal(r)) {
        descriptor(r, sprite, Side0);
    }
    r.ret(0u);
}

// Two sets of sprites share the screen, one for equal sides and one for every other case. Each
// sprite runs the version that hides it when the other set applies, so a single cursor shows the
// same set as unequal sides.
template <const routine_id& Id, bool HideWhenEqual>
void hide_by_two_sides(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const uint32_t sprite = r.arg<uint32_t>();
    if (two_sides_equal(r) == HideWhenEqual) {
        hide(r, sprite);
    }
    r.ret(0u);
}

// The first participant record of a user's team among those the header counts, else 0.
uint32_t first_user_record(const routine& r) {
    const int32_t count = r.at(::us::ram::competition_headers, 0).team_count();
    for (int32_t l = 0; l < count; l++) {
        // The record's first byte is an index into the team records, and it is the team record
        // that tells whether the team is a user's: its participant is 0.
        const uint8_t entry = r.span<uint8_t>(::us::ram::participant_records.address_of(static_cast<uint32_t>(l)), 1)[0];
        if (r.at(::us::ram::competition_team_records, entry).participant() == 0) {
            return static_cast<uint32_t>(l);
        }
    }
    // The same result as a match in the first record, so callers can't tell that no user team was
    // found.
    return 0;
}
// The second entry has a participant index for each side. The first entry uses the first user's
// team whatever the side.
uint32_t chosen_record(const routine& r, uint32_t side) {
    return entry_kind(r) == 1 ? r.at(frontend::ram::side_participant_indexes, side).get() : first_user_record(r);
}
// Reads the image group's table pointer, 4 bytes per group, and steps through it in 12-byte
// entries. With team image number 5 and extra 1 the result is the table address plus 72.
uint32_t team_image_entry(const routine& r, uint32_t l, uint32_t extra) {
    const uint32_t table = r.span<uint32_t>(engine::ram::image_group_table + 4 * team_image_group, 1)[0];
    return table + image_entry_bytes * (r.at(ram::option_team_images, l) + extra);
}

// Hides the image of an inactive side, leaves the sprite as it is outside match mode 8, and
// otherwise points it at the team's own image.
void option_side_team_image(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::option_side_team_image);
    const uint32_t sprite = r.arg<uint32_t>();
    const uint32_t side = slot_byte(r, sprite) != 0 ? 1 : 0;
    const sprite_record s = sprite_at(r, sprite);
    if (!active(r, side)) {
        hide(r, sprite);
        r.ret(0u);
        return;
    }
    if (!mode8(r)) {
        r.ret(0u);
        return;
    }
    uint32_t extra = 0;
    if (entry_kind(r) == 1 && two_sides_equal(r)) {
        descriptor(r, sprite, side == 0 ? 31 : 32);
        r.call(frontend::fn::set_fe_sprite_position, sprite, side == 0 ? 51 : 253, 93);
        // With equal sides, side 1 takes the image entry right after the team's normal one, while
        // side 0 keeps the normal one.
        extra = side;
    }
    // Written after the descriptor call, so the team's image is the one that stands.
    s.image() = team_image_entry(r, chosen_record(r, side), extra);
    r.ret(0u);
}

// Finds the side's team and attaches its 3D emblem to the sprite's owner task, from which
// option_emblem_follow_step later takes the object to place. An inactive side gets no emblem: its
// sprite is hidden and the result is 1 instead of 0.
void create_option_side_emblem(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::create_option_side_emblem);
    const uint32_t sprite = r.arg<uint32_t>();
    const uint32_t side = slot_of(r, sprite) != 0 ? 1 : 0;
    if (!active(r, side)) {
        hide(r, sprite);
        r.ret(1u);
        return;
    }
    // Outside match mode 8 participant record 0 is used. Within it the second entry takes the
    // side's own index and the first entry the first user's team.
    const uint32_t h = !mode8(r) ? 0 : entry_kind(r) == 1 ? r.at(frontend::ram::side_participant_indexes, slot_byte(r, sprite) != 0 ? 1 : 0).get()
                                                         : first_user_record(r);
    // The lookup takes two steps: the participant record's first byte names a team entry, and that
    // entry's record gives the team number for the emblem.
    const uint8_t entry = r.span<uint8_t>(::us::ram::participant_records.address_of(h), 1)[0];
    const uint32_t team = r.call<uint8_t>(engine::fn::get_434_record_byte0, uint32_t{entry});
    if (two_sides_equal(r)) {
        descriptor(r, sprite, 30);
        r.call(frontend::fn::set_fe_sprite_position, sprite, side == 1 ? 184 : 72, 97);
    }
    attach_team_emblem(r, sprite, team, motion_at(r, sprite).owner_task());
    r.ret(0u);
}

// Shows side 1's colour on top when both active cursors stand on this sprite's option, since
// option_plate_step then paints the plate for side 0 only. On every other option the sprite is
// hidden.
void option_shared_cursor_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::option_shared_cursor_step);
    const auto [task, sprite] = r.args<uint32_t, uint32_t>();
    (void)task;
    const sprite_record s = sprite_at(r, sprite);
    if (active(r, 0) && active(r, 1) && cursor(r, 0) == cursor(r, 1) && cursor(r, 0) == slot_byte(r, sprite)) {
        s.draw_state() = 1;
        paint(s, {200, 0, 64});
        descriptor(r, sprite, 49);
        // Side 1's pulse moves here because the plate step skips it when the cursors meet, so it
        // isn't advanced twice in that frame. Unlike the plate, this cursor keeps pulsing after a
        // confirm.
        s.alpha() = pulse(r, 1);
    } else {
        s.draw_state() = 0;
    }
    update(r, sprite);
}

// Each run starts from the plain look, so a plate loses its highlight as soon as a cursor leaves
// it. Side 0 has priority: when both cursors are on the plate it gets side 0's colour and entry
// 33, and side 1 is left to the shared cursor.
void option_plate_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::option_plate_step);
    const auto [task, sprite] = r.args<uint32_t, uint32_t>();
    (void)task;
    const sprite_record s = sprite_at(r, sprite);
    const uint32_t i = slot_byte(r, sprite);
    paint(s, (i & 1) == 0 ? rgb{90, 90, 90} : rgb{0, 0, 0});
    descriptor(r, sprite, 14);
    s.alpha() = 128;
    bool marked = false;
    if (active(r, 0) && cursor(r, 0) == i) {
        paint(s, {118, 211, 249});
        if (active(r, 1) && cursor(r, 1) == i) {
            descriptor(r, sprite, 33);
        }
        // The pulse is advanced before the decided test, so it runs on unseen while the plate
        // shows the steady 154, and resumes from its current level if the side withdraws its
        // choice.
        const uint8_t level = pulse(r, 0);
        s.alpha() = decided(r, 0) ? decided_alpha : level;
        marked = true;
    }
    if (!marked && active(r, 1) && cursor(r, 1) == i) {
        paint(s, {200, 0, 64});
        const uint8_t level = pulse(r, 1);
        s.alpha() = decided(r, 1) ? decided_alpha : level;
    }
    update(r, sprite);
}

// The label is yellow while any active side's cursor is on its option and white otherwise. An
// inactive side's cursor byte is ignored, as it may still hold an option number.
void option_label_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::option_label_step);
    const auto [task, sprite] = r.args<uint32_t, uint32_t>();
    (void)task;
    const uint32_t i = slot_of(r, sprite);
    const bool under = (active(r, 0) && cursor(r, 0) == i) || (active(r, 1) && cursor(r, 1) == i);
    paint(sprite_at(r, sprite), under ? rgb{255, 255, 0} : rgb{255, 255, 255});
    update(r, sprite);
}

// Keeps the 3D emblem in place beside its sprite as the sprite moves. An inactive side returns
// first, because create_option_side_emblem attached no emblem for it.
void option_emblem_follow_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::option_emblem_follow_step);
    const auto [task, sprite] = r.args<uint32_t, uint32_t>();
    (void)task;
    const uint32_t side = slot_of(r, sprite) != 0 ? 1 : 0;
    if (!active(r, side)) {
        return;
    }
    // The sprite is updated before its position is read, so the emblem follows this frame's
    // position and doesn't trail behind.
    update(r, sprite);
    const sprite_record s = sprite_at(r, sprite);
    int32_t dx = 98, dy = 93;
    // Equal sides have smaller frames with their own offsets. Side 0 at 72, 97 puts its emblem at
    // 26, 93, and side 1 at 184, 97 puts it at 270, 93.
    if (two_sides_equal(r)) {
        dx = side == 1 ? 86 : -46;
        dy = -4;
    }
    const uint32_t object = r.span<uint32_t>(motion_at(r, sprite).owner_task() + 0x60, 1)[0];
    r.call(engine::fn::set_object_screen_position, object, s.x() + dx, s.y() + dy);
}

} // namespace

// The six mode 8 image routines are numbered from 1 but index their image table from 0. The paired
// routines differ only in template arguments, so a change to a shared body affects every routine
// bound to it.
routine_table option_menu_display_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(option_title_entry),
        US_ROUTINE(option_title_script),
        US_TEMPLATE_ROUTINE(end_task_if_even_slot, end_task_by_slot<fn::end_task_if_even_slot, 0>),
        US_TEMPLATE_ROUTINE(end_task_if_odd_slot, end_task_by_slot<fn::end_task_if_odd_slot, 1>),
        US_ROUTINE(place_option_plate),
        US_TEMPLATE_ROUTINE(option_kind_caption_a, caption<fn::option_kind_caption_a, true, 7, 42>),
        US_TEMPLATE_ROUTINE(option_kind_caption_b, caption<fn::option_kind_caption_b, true, 2, 39>),
        US_TEMPLATE_ROUTINE(option_layout_caption_a, caption<fn::option_layout_caption_a, false, 43, 8>),
        US_TEMPLATE_ROUTINE(option_layout_caption_b, caption<fn::option_layout_caption_b, false, 40, 3>),
        US_TEMPLATE_ROUTINE(option_mode8_image_1, mode8_image<fn::option_mode8_image_1, 0>),
        US_TEMPLATE_ROUTINE(option_mode8_image_2, mode8_image<fn::option_mode8_image_2, 1>),
        US_TEMPLATE_ROUTINE(option_mode8_image_3, mode8_image<fn::option_mode8_image_3, 2>),
        US_TEMPLATE_ROUTINE(option_mode8_image_4, mode8_image<fn::option_mode8_image_4, 3>),
        US_TEMPLATE_ROUTINE(option_mode8_image_5, mode8_image<fn::option_mode8_image_5, 4>),
        US_TEMPLATE_ROUTINE(option_mode8_image_6, mode8_image<fn::option_mode8_image_6, 5>),
        US_TEMPLATE_ROUTINE(option_side_marker_a, side_marker<fn::option_side_marker_a, 24, 25, 45>),
        US_TEMPLATE_ROUTINE(option_side_marker_b, side_marker<fn::option_side_marker_b, 26, 27, 56>),
        US_TEMPLATE_ROUTINE(hide_if_two_sides_equal, hide_by_two_sides<fn::hide_if_two_sides_equal, true>),
        US_TEMPLATE_ROUTINE(hide_unless_two_sides_equal, hide_by_two_sides<fn::hide_unless_two_sides_equal, false>),
        US_ROUTINE(option_side_team_image),
        US_ROUTINE(create_option_side_emblem),
        US_ROUTINE(option_shared_cursor_step),
        US_ROUTINE(option_plate_step),
        US_ROUTINE(option_label_step),
        US_ROUTINE(option_emblem_follow_step),
    };
    return {section, table};
}

} // namespace us::screens::s38

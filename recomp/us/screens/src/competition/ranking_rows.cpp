// The player ranking screen's row steps (team emblem, player, the list tints, name plate, scroll
// arrows), the set-up routines of the frame and of the round header (colours, plates, value
// visibility, the round caption and its placement, suffix, leg, group and knockout captions),
// the four waving team flags, and the row helpers: an entry's movement against the other
// table, the user's rows and their tint.
#include "us_screens/routines.hpp"

#include <cstdint>

#include "ranking_view.hpp"
#include "round_heading.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/competition.hpp"
#include "us_common/routine.hpp"
#include "us_common/scene_object.hpp"

namespace us::screens::s38 {
namespace {

using namespace ranking;

// Each routine here takes its arguments from the recompiled context and works on sprite records in
// the emulated memory, reaching the other routines through r.call and their ids. A row step turns
// the sprite's slot and the first row shown into a row, reads that row's arrays, and runs the
// sprite update. Where a step overrides visibility after the update, the override has the last
// word for that pass. The set-up routines choose images, places and colours from the match mode,
// the mode category, the competition header and the latest round. Row tints pass from tint_row
// through tint_sprite_by_row_team to classify_row_team, so the test for a user's row lives in one
// place.
constexpr uint8_t two_side_mode = 8;
constexpr uint32_t other_team = 4;
constexpr uint32_t caption_list = 53;
// Stride between the plate buffers of two rows: row 3 starts 2304 bytes after the first buffer.
constexpr uint32_t plate_bytes = 768;
constexpr uint32_t shown_on_object = 0x4000;
// Byte offsets into the task that owns a sprite's motion. The player step reads the first as a
// sprite address, the emblem step the second as a scene object.
constexpr uint32_t companion_sprite = 0x5C, companion_object = 0x60;

uint8_t mode(const routine& r) { return kernel::ram::match_mode(r.rdram()); }
uint32_t category(const routine& r) { return r.call<uint32_t>(engine::fn::get_mode_category); }
competition_header header(const routine& r) { return r.at(::us::ram::competition_headers, 0); }
int16_t latest_round(const routine& r) { return screens::ram::latest_round_index(r.rdram()); }
// Follows sprite, motion record and owner task, then reads one word of the task. The result is an
// emulated address, so the caller still has to open a view or span on it.
uint32_t companion_word(const routine& r, uint32_t sprite, uint32_t offset) {
    return r.span<uint32_t>(motion_of(r, sprite).owner_task() + offset, 1)[0];
}
// The shift is relative to the present x, so a second call on the same sprite adds to the first.
// The sum is cut to 16 bits.
void shift_x(const routine& r, uint32_t sprite, int32_t dx) {
    const mem_ref<int16_t> x = sprite_at(r, sprite).x();
    x = static_cast<int16_t>(x + dx);
}
void place(const routine& r, uint32_t sprite, int32_t x, int32_t y) { r.call(frontend::fn::set_fe_sprite_position, sprite, x, y); }
// Entry i of the 12-byte caption images.
void set_caption_image(const routine& r, uint32_t sprite, uint32_t offset) {
    // The offset counts bytes, not entries: entry 92 is passed as 92 * 12 = 1104.
    sprite_at(r, sprite).image() = ram::ranking_caption_images(r.rdram()) + offset;
}
void caption_entry(const routine& r, uint32_t sprite, uint32_t entry) {
    r.call(engine::fn::set_sprite_by_group_entry, sprite, caption_list, entry);
}
void tint_row(const routine& r, uint32_t sprite, uint32_t row) {
    r.call(fn::tint_sprite_by_row_team, sprite, uint32_t{r.at(ram::ranking_row_team, row).get()}, row & 0xFF);
}
// The source team and the player index together name a player for the badge, the name and the
// plate palette. The emblem and the tint read ranking_row_team instead, which is a separate array.
uint8_t source_team(const routine& r, uint32_t row) { return r.at(ram::ranking_row_source_team, row); }
uint8_t player_index(const routine& r, uint32_t row) { return r.at(ram::ranking_row_player_index, row); }

void ranking_team_emblem_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::ranking_team_emblem_step);
    const uint32_t sprite = step_sprite(r);
    const uint32_t row = row_of(r, sprite);
    const uint8_t team = r.at(ram::ranking_row_team, row);
    r.call(frontend::shared::fn::set_sprite_image_group10, sprite, uint32_t{team});
    tint_row(r, sprite, row);
    // The draw state tested below is the one that stands after this update, and the companion
    // object is then placed from the sprite's position as it is at that point.
    update(r, sprite);
    const scene_object object = r.view<scene_object>(companion_word(r, sprite, companion_object));
    if (visible(r, sprite)) {
        // A single bit is set or cleared here, so the object's other flags survive. The object is
        // placed again on each pass in which the sprite is visible, and keeps its last place while
        // hidden.
        object.flags() = object.flags() | shown_on_object;
        const sprite_record s = sprite_at(r, sprite);
        r.call(frontend::shared::fn::place_record_grid_object, sprite, s.x() + 35, s.y() + 2, uint32_t{team});
    } else {
        object.flags() = object.flags() & ~shown_on_object;
    }
}

void ranking_player_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::ranking_player_step);
    const uint32_t sprite = step_sprite(r);
    const uint32_t row = row_of(r, sprite);
    r.call(frontend::shared::fn::set_player_position_badge, sprite, uint32_t{source_team(r, row)}, uint32_t{player_index(r, row)});
    r.call(frontend::shared::fn::show_player_name_text, sprite, 35, 20, uint32_t{source_team(r, row)}, uint32_t{player_index(r, row)},
           10u);
    update(r, sprite);
    // The companion follows this sprite's draw state as it stands after the update: 2 when shown,
    // 0 when hidden.
    r.span<uint8_t>(companion_word(r, sprite, companion_sprite) + 4, 1)[0] = visible(r, sprite) ? 2 : 0;
}

// ListA names the list whose sprites use the instance. With ranking_table_kind at 0, list_a is
// false, so the step made with true hides its sprite and the one made with false leaves it alone.
template <const routine_id& Id, bool ListA>
void list_tint_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const uint32_t sprite = step_sprite(r);
    tint_row(r, sprite, row_of(r, sprite));
    update(r, sprite);
    // The step can hide a sprite but does not show one again; a sprite that is already hidden
    // stays as the update left it.
    if (visible(r, sprite) && list_a(r) != ListA) {
        set_visible(r, sprite, false);
    }
}

void ranking_plate_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::ranking_plate_step);
    const uint32_t sprite = step_sprite(r);
    const uint32_t row = row_of(r, sprite);
    constexpr uint32_t plates = frontend::shared::ram::squad_plate_buffers_side0;
    // The descriptor belongs to the slot while the buffer belongs to the row, so scrolling
    // re-points the same descriptor. With first row 3, slot 2 shows row 5, whose buffer is 3840
    // bytes in. This needs the separate descriptors that ranking_plate_init hands out; with a
    // shared one, the last row stepped would decide the plate of them all.
    r.span<uint32_t>(sprite_at(r, sprite).image() + 8, 1)[0] = plates + plate_bytes * row;
    r.call(frontend::shared::fn::set_player_plate_palette_by_index, sprite, uint32_t{source_team(r, row)},
           uint32_t{player_index(r, row)}, plates);
    update(r, sprite);
}

void ranking_up_arrow_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::ranking_up_arrow_step);
    const uint32_t sprite = step_sprite(r);
    // The arrow's state depends on the first row alone, so it is written before the update and
    // overwrites whatever state was there.
    set_visible(r, sprite, first_row(r) != 0);
    update(r, sprite);
}

void ranking_down_arrow_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::ranking_down_arrow_step);
    const uint32_t sprite = step_sprite(r);
    // Four rows are on screen at once. With ten rows the arrow shows up to first row 5 (9 < 10)
    // and goes at first row 6 (10 < 10 fails); with four rows or fewer it is hidden from the
    // start.
    set_visible(r, sprite, first_row(r) + 4 < ram::ranking_row_count(rdram));
    update(r, sprite);
}

void ranking_header_hide_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::ranking_header_hide_step);
    const uint32_t sprite = step_sprite(r);
    update(r, sprite);
    const int8_t rounds = header(r).round();
    // Category 4 keeps the header one round longer: at round 1 it is still shown there but hidden
    // in the other categories. From round 2 on it is hidden in both cases.
    if ((category(r) == 4 && rounds > 1) || (category(r) != 4 && rounds > 0)) {
        set_visible(r, sprite, false);
    }
}

// A is painted when ranking_table_kind is nonzero, B when it is zero. The instances in the table
// at the end supply both colours, for example 99, 196, 0 against 0, 137, 203.
template <const routine_id& Id, rgb A, rgb B>
void list_colour(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    paint(r, r.arg<uint32_t>(), list_a(r) ? A : B);
    r.ret(0);
}

void ranking_plate_init(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::ranking_plate_init);
    const uint32_t sprite = r.arg<uint32_t>();
    // The whole 16-bit parameter serves as the index here, whereas slot_of takes its low byte. The
    // two agree as long as the high byte is zero.
    const uint16_t s = motion_of(r, sprite).parameter();
    place(r, sprite, 187, r.at(ram::ranking_plate_y, s));
    // Descriptors are 12 bytes long with the buffer address in the word at offset 8; slot 2 has
    // the one 24 bytes in.
    const uint32_t descriptor = frontend::shared::ram::plate_image_entries + 12u * s;
    sprite_at(r, sprite).image() = descriptor;
    // Every slot starts on the first buffer. ranking_plate_step later replaces this address with
    // that of the row shown.
    r.span<uint32_t>(descriptor + 8, 1)[0] = frontend::shared::ram::squad_plate_buffers_side0;
    r.ret(0);
}

void ranking_value_visibility(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::ranking_value_visibility);
    const uint32_t sprite = r.arg<uint32_t>();
    const sprite_motion m = motion_of(r, sprite);
    // Lower slots get higher layer numbers: slot 0 has layer 8, slot 3 has layer 5.
    sprite_at(r, sprite).layer() = static_cast<uint8_t>(8 - m.index());
    // The row is a 16-bit sum of the first row and the whole parameter, so it can come out
    // negative. It is checked before it is used as an index into the row values.
    const auto row = static_cast<int16_t>(first_row(r) + static_cast<int16_t>(m.parameter().get()));
    if (row < 0 || row >= static_cast<int16_t>(ram::ranking_rows)) {
        r.fatal("row %d outside the ten rows\n", row);
    }
    // A value of zero hides the sprite, and a nonzero one shows it again if it was hidden before.
    set_visible(r, sprite, r.at(ram::ranking_row_value, static_cast<uint32_t>(row)) != 0);
    r.ret(0);
}

// Bytes 0 and 1 of the calendar entry of the latest round.
struct calendar {
    uint8_t m0, m1;
};
calendar calendar_of(const routine& r) {
    const uint32_t entry = r.call(engine::fn::get_mode_entry, int32_t{latest_round(r)});
    const mem_span<uint8_t> bytes = r.span<uint8_t>(entry, 2);
    return {bytes[0], bytes[1]};
}
// Matches played so far in match mode 8: the rounds' matches and those of the current round.
int32_t mode8_matches(const routine& r) {
    const competition_header h = header(r);
    // Each finished round adds half the team count. With 8 teams, round 2 and three bytes set this
    // gives 2 * 4 + 3 = 11.
    return int32_t{h.round()} * (int32_t{h.team_count()} / 2) + r.call<int32_t>(frontend::fn::count_set_bytes_8017bebe);
}

// Works out one number n and passes it with the calendar bytes to both the digit and the placing
// routine, so the caption's place fits the digits drawn. A sprite hidden on the way returns early
// and gets neither image nor place.
void show_round_header(const routine& r, uint32_t sprite) {
    const uint8_t slot = slot_of(r, sprite);
    const calendar c = calendar_of(r);
    // The round index counts from 0 and its low byte is used, so index 0 is shown as 1.
    const int32_t round_number = (static_cast<uint16_t>(latest_round(r)) & 0xFF) + 1;
    int32_t n = round_number;
    const uint8_t m = mode(r);
    // The slots fall into two groups, 0 to 3 and 4 upwards. Mode 8 keeps the upper group and
    // counts matches instead of rounds, modes 6, 7 and 13 keep both groups, and the remaining
    // modes keep the lower one.
    if (m == two_side_mode) {
        n = mode8_matches(r);
        if (slot < 4) {
            set_visible(r, sprite, false);
            return;
        }
    } else if (m != 6 && m != 7 && m != 13) {
        if (slot >= 4) {
            set_visible(r, sprite, false);
            return;
        }
    }
    const uint32_t cat = category(r);
    if (cat == 7) {
        set_visible(r, sprite, false);
        return;
    }
    if (cat == 0 || cat == 1) {
        // The limits 15 and 31 are the lengths of a half season that ranking_round_suffix
        // subtracts, so number and suffix both start over in the second half.
        n = r.call<int32_t>(engine::fn::wrap_int_to_range, n, 1, cat == 0 ? 15 : 31);
    }
    // Modes 7 and 13 show the running round number, so this has to follow the range step and undo
    // it: round index 17 is shown as 18 even in category 0.
    if (m == 7 || m == 13) {
        n = round_number;
    }
    r.call(frontend::shared::fn::set_calendar_digit_sprite, sprite, uint32_t{c.m0}, uint32_t{c.m1}, n);
    r.call(fn::place_ranking_header_caption, sprite, uint32_t{c.m0}, uint32_t{c.m1}, n);
}

void ranking_round_header(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::ranking_round_header);
    show_round_header(r, r.arg<uint32_t>());
    r.ret(0);
}

void place_ranking_header_caption(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::place_ranking_header_caption);
    const auto [sprite, m0, m1, n] = r.args<uint32_t, uint8_t, uint8_t, int32_t>();
    (void)m0;
    const uint8_t e = slot_of(r, sprite);
    // The placing applies to slots 2 to 5. Other slots return here and keep the position they had.
    if (e < 2 || e > 5) {
        return;
    }
    const int32_t x = r.span<int16_t>(ram::ranking_caption_x + 2u * e, 1)[0];
    int32_t dx = 0;
    // Small corrections to the slot's base x, depending on the value shown. In slot 3 a second
    // calendar byte of 9 moves the caption by -4, 10 by -2 and 11 or more by 0. In slot 5 n = 11
    // gives -3 in every mode, while n = 10 gives -3 except in mode 8, where it gives -4.
    switch (e) {
    case 2: dx = -1; break;
    case 3: dx = m1 >= 11 ? 0 : m1 == 10 ? -2 : -4; break;
    case 4: dx = mode(r) == two_side_mode ? -3 : -4; break;
    default: dx = n >= 11 || (n == 10 && mode(r) != two_side_mode) ? -3 : -4; break;
    }
    place(r, sprite, x + dx, ram::ranking_caption_y(rdram));
}

void ranking_mode_digit(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::ranking_mode_digit);
    const uint32_t sprite = r.arg<uint32_t>();
    if (mode(r) == two_side_mode) {
        set_visible(r, sprite, false);
    } else {
        const uint8_t b = calendar_of(r).m0;
        // The first call uses the last decimal digit, the second the whole byte: 12 gives entry 82
        // of group 51 and then entry 81 of list 53. Both work on the same sprite, so their order
        // matters for any field that both set.
        set_digit_image(r, sprite, 80u + b % 10);
        caption_entry(r, sprite, 69u + b);
    }
    r.ret(0);
}

// The ordinal suffix image of d + 1: entries 92-95 of the caption images.
uint32_t suffix_offset(int32_t d) {
    constexpr uint16_t first_suffix = 92;
    constexpr uint32_t entry_bytes = 12;
    // The offset is in bytes, as set_caption_image expects: entry 92 becomes 1104 and entry 95
    // becomes 1140.
    return entry_bytes * heading::ordinal_entry(d, first_suffix);
}

void ranking_round_suffix(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::ranking_round_suffix);
    const uint32_t sprite = r.arg<uint32_t>();
    const uint32_t cat = category(r);
    if ((cat == 4 || cat == 6) && latest_round(r) > 0) {
        // There is no return after hiding, so the image and the position are still set on the
        // hidden sprite.
        set_visible(r, sprite, false);
    }
    int32_t d = latest_round(r);
    if (mode(r) == two_side_mode) {
        // The suffix is chosen from a count that starts at 0, so the number of matches is lowered
        // by one: 11 matches give d = 10.
        d = mode8_matches(r) - 1;
    } else if (header(r).league_size() != 0) {
        // One half season is taken off in the second half: index 31 becomes 0 when the league size
        // is set, index 15 becomes 0 when it is not. The subtraction happens once, which covers
        // indexes up to 61 and 29.
        if (d > 30) {
            d -= 31;
        }
    } else if (d > 14) {
        d -= 15;
    }
    set_caption_image(r, sprite, suffix_offset(d));
    place(r, sprite, mode(r) == two_side_mode ? 64 : 63, -1);
    r.ret(0);
}

void ranking_header_shift(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::ranking_header_shift);
    const uint32_t sprite = r.arg<uint32_t>();
    if (mode(r) == two_side_mode || header(r).legs() == 1) {
        // Category 7 is tested first, so in that category mode 8 also gets the shift of 56 and
        // keeps its image. Outside it mode 8 swaps the image without moving, and a legs value of 1
        // in other modes changes nothing.
        if (category(r) == 7) {
            shift_x(r, sprite, 56);
        } else if (mode(r) == two_side_mode) {
            sprite_at(r, sprite).image_word() = ram::ranking_mode8_header_image;
        }
    } else {
        shift_x(r, sprite, 24);
    }
    r.ret(0);
}

// The leg caption: the first image until the season's second half, then the next one.
template <const routine_id& Id, uint32_t FirstHalf, int32_t X, int32_t Y>
void leg_caption(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const uint32_t sprite = r.arg<uint32_t>();
    // The limits are those of ranking_round_suffix, so the caption and the number change over in
    // the same round. Without a league size, index 14 still takes the first image and index 15 the
    // next, 12 bytes on: 1104 becomes 1116.
    const int16_t limit = header(r).league_size() != 0 ? 31 : 15;
    set_caption_image(r, sprite, latest_round(r) < limit ? FirstHalf : FirstHalf + 12);
    place(r, sprite, X, Y);
    r.ret(0);
}

void ranking_round_number_image(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::ranking_round_number_image);
    const uint32_t sprite = r.arg<uint32_t>();
    // The round comes from the header rather than from latest_round and is used without adding
    // one: round 3 takes entry 83.
    r.call(engine::fn::set_sprite_image, sprite, 51u, int32_t{header(r).round()} + 80);
    r.ret(0);
}

void ranking_knockout_caption(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::ranking_knockout_caption);
    const uint32_t sprite = r.arg<uint32_t>();
    const uint32_t cat = category(r);
    // The return value tells the two outcomes apart: 1 when the sprite was hidden for its
    // category, 0 when it stays, with or without a new image.
    if (cat != 4 && cat != 6) {
        r.call(engine::fn::hide_sprite, sprite);
        r.ret(1);
        return;
    }
    constexpr uint32_t none = 0;
    // Both tables are indexed by the round itself, so place 0 is a filler. Round 2 gives entry 69
    // in category 4 but 67 in category 6.
    const uint32_t cup[5] = {none, 65, 69, 67, 68};
    const uint32_t league_cup[4] = {none, 65, 67, 68};
    const int8_t rounds = header(r).round();
    uint32_t entry = none;
    if (cat == 4 && rounds >= 1 && rounds <= 4) {
        entry = cup[rounds];
    } else if (cat == 6 && rounds >= 1 && rounds <= 3) {
        entry = league_cup[rounds];
    }
    // A round outside the table leaves the sprite visible with the image it already has. Zero can
    // stand for "no entry" because neither table uses it as a caption.
    if (entry != none) {
        caption_entry(r, sprite, entry);
    }
    r.ret(0);
}

void ranking_group_caption(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::ranking_group_caption);
    const uint32_t sprite = r.arg<uint32_t>();
    const uint32_t cat = category(r);
    if (mode(r) == two_side_mode || cat == 4 || cat == 6) {
        set_visible(r, sprite, false);
        r.call(engine::fn::hide_sprite, sprite);
    } else {
        // Modes 7 and 13 replace the image, the others keep theirs; the shift by -3 that follows
        // applies to both.
        if (mode(r) == 7 || mode(r) == 13) {
            caption_entry(r, sprite, 30);
        }
        shift_x(r, sprite, -3);
    }
    r.ret(0);
}

void ranking_mode8_caption(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::ranking_mode8_caption);
    const uint32_t sprite = r.arg<uint32_t>();
    if (mode(r) != two_side_mode) {
        set_visible(r, sprite, false);
    }
    // The shift is applied to a hidden sprite as well, so x does not depend on the mode.
    shift_x(r, sprite, -3);
    r.ret(0);
}

void create_ranking_row_flags(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::create_ranking_row_flags);
    r.call(scene3d::fn::setup_grid_meshes);
    for (uint32_t s = 0; s < 4; s++) {
        // The team is asked for by entry, counted from the first row shown at this moment. Flags
        // made before a scroll therefore belong to the earlier rows.
        const int32_t team = r.call<int32_t>(fn::ranking_entry_team, int32_t{static_cast<int16_t>(first_row(r) + static_cast<int16_t>(s))});
        const uint32_t object = r.call(scene3d::fn::create_grid_object_a1, team);
        // The address is kept by slot so that the object can be found again after this routine
        // returns.
        r.at(ram::ranking_flag_objects, s) = object;
        const scene_object o = r.view<scene_object>(object);
        o.x() = -8.0f;
        o.y() = r.at(ram::ranking_flag_heights, s).get();
        // With all three scales at zero the flag has no extent until something gives it a size.
        o.scale_x() = 0.0f;
        o.scale_y() = 0.0f;
        o.scale_z() = 0.0f;
    }
}

void ranking_entry_movement(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::ranking_entry_movement);
    const uint8_t k = r.arg<uint8_t>();
    constexpr uint32_t bytes = top_player_list::entry_bytes;
    // k is not checked against the length of the table here, so the caller must pass an entry that
    // exists.
    const mem_span<int8_t> a = r.span<int8_t>(ram::ranking_table_current(rdram) + bytes * k, bytes);
    const mem_span<int8_t> other = r.span<int8_t>(ram::ranking_table_other(rdram), top_player_list::size);
    for (uint32_t j = 0; j < top_player_list::entries; j++) {
        // Bytes 0 and 1 together identify an entry, and the first match in the other table ends
        // the search.
        if (other[bytes * j] == a[0] && other[bytes * j + 1] == a[1]) {
            const int8_t mine = a[2], theirs = other[bytes * j + 2];
            // Byte 2 is compared as a signed value: 5 against 3 returns 2, 3 against 5 returns 1,
            // and equal values return 0. An entry missing from the other table returns 1 as well,
            // so the caller cannot tell it from a lower value.
            r.ret(mine > theirs ? 2 : mine < theirs ? 1 : 0);
            return;
        }
    }
    r.ret(1);
}

void classify_row_team(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::classify_row_team);
    const auto [team, row] = r.args<uint8_t, uint8_t>();
    // Mode 8 decides by the row's computer flag and ignores the team. The other modes do the
    // reverse, comparing the team and ignoring the row.
    if (mode(r) == two_side_mode) {
        r.ret(r.at(ram::ranking_row_computer_flag, row) != 0 ? other_team : 0u);
        return;
    }
    // Participant 0 names an entry, and that entry's team record holds the team id. The entry is
    // used as an unsigned index, so it must not be negative.
    const int8_t entry = r.at(::us::ram::participant_records, 0).id();
    const int8_t user_team = r.at(::us::ram::competition_team_records, static_cast<uint32_t>(entry)).team_id();
    // The id is read as a signed byte, so 200 arrives as -56. The cast brings it back to 200;
    // without it, ids above 127 would never equal the unsigned team.
    r.ret(team == static_cast<uint8_t>(user_team) ? 0u : other_team);
}

void tint_sprite_by_row_team(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::tint_sprite_by_row_team);
    const auto [sprite, team, row] = r.args<uint32_t, uint8_t, uint8_t>();
    const bool other = r.call<uint32_t>(fn::classify_row_team, uint32_t{team}, uint32_t{row}) == other_team;
    // Yellow marks a user's row and white the others. The blue channel alone differs between the
    // two.
    paint(r, sprite, other ? rgb{255, 255, 255} : rgb{255, 255, 0});
}

} // namespace

routine_table ranking_row_routines() {
    // The table is static because the returned value refers to it after the call ends. Template
    // routines are listed with the instance made for the same id, and that pairing must hold when
    // a row is added.
    static constexpr routine_entry table[] = {
        US_ROUTINE(ranking_team_emblem_step),
        US_ROUTINE(ranking_player_step),
        US_TEMPLATE_ROUTINE(ranking_tint_step_b, list_tint_step<fn::ranking_tint_step_b, false>),
        US_TEMPLATE_ROUTINE(ranking_tint_step_a, list_tint_step<fn::ranking_tint_step_a, true>),
        US_ROUTINE(ranking_plate_step),
        US_ROUTINE(ranking_up_arrow_step),
        US_ROUTINE(ranking_down_arrow_step),
        US_ROUTINE(ranking_header_hide_step),
        US_TEMPLATE_ROUTINE(ranking_colour_1, list_colour<fn::ranking_colour_1, rgb{99, 196, 0}, rgb{0, 137, 203}>),
        US_TEMPLATE_ROUTINE(ranking_colour_2, list_colour<fn::ranking_colour_2, rgb{60, 119, 0}, rgb{0, 95, 145}>),
        US_TEMPLATE_ROUTINE(ranking_colour_3, list_colour<fn::ranking_colour_3, rgb{182, 237, 0}, rgb{0, 213, 236}>),
        US_ROUTINE(ranking_plate_init),
        US_ROUTINE(ranking_value_visibility),
        US_ROUTINE(ranking_round_header),
        US_ROUTINE(place_ranking_header_caption),
        US_ROUTINE(ranking_mode_digit),
        US_ROUTINE(ranking_round_suffix),
        US_ROUTINE(ranking_header_shift),
        US_TEMPLATE_ROUTINE(ranking_leg_caption, leg_caption<fn::ranking_leg_caption, 1104, -22, -1>),
        US_TEMPLATE_ROUTINE(ranking_leg_caption_2, leg_caption<fn::ranking_leg_caption_2, 972, 118, 52>),
        US_ROUTINE(ranking_round_number_image),
        US_ROUTINE(ranking_knockout_caption),
        US_ROUTINE(ranking_group_caption),
        US_ROUTINE(ranking_mode8_caption),
        US_ROUTINE(create_ranking_row_flags),
        US_ROUTINE(ranking_entry_movement),
        US_ROUTINE(classify_row_team),
        US_ROUTINE(tint_sprite_by_row_team),
    };
    return {section, table};
}

} // namespace us::screens::s38

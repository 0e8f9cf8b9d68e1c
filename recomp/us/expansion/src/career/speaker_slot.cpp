// Who speaks beside the text window: the speaker record the scripts write, the steppers the C
// buttons use while a page waits, and the two sprite tasks that redraw the face icon and the name
// plate when their speaker changes.
#include <cstdint>

#include "fade_shown.hpp"
#include "screen_steps.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/expansion.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/created_player.hpp"
#include "us_common/routine.hpp"
#include "us_expansion/career_records.hpp"
#include "us_expansion/routines.hpp"

namespace us::expansion {
namespace {

// One shared record holds two independent speakers, one for the face icon and one for the name
// plate, each with a current value, a last seen value and a changed flag. Setters and paging write
// the current value; a watch step compares it with the seen value and raises the flag; a drawing
// step rebuilds its sprite when the flag is up. The init routines must run first, since every
// access goes through the pointers they store. Icon changes pass on to image, palette and
// position, and name changes to a text lookup.
constexpr uint32_t speaker_section = 62;
constexpr uint32_t icon_sprite_definition = 0x8042CA54, name_sprite_definition = 0x8042CAA8;
// Four bytes per speaker: image list, image entry, palette bank, palette code.
constexpr uint32_t icon_table = 0x8042C974;
// Also the length of the two per-person arrays in the career record: 36 halfwords from 0x54 end at
// 0x9C, where the variants begin. Reducing a speaker modulo this count keeps its index inside
// them.
constexpr uint32_t speaker_count = 36;
constexpr uint8_t last_speaker = speaker_count - 1;
constexpr uint32_t blank_name = 0x804E8210;
constexpr uint32_t default_names = ram::name_lists;
// Career record: the user's look (its remainder by 5 picks speaker 0's palette block), each
// person's variant, and each person's career list entry.
constexpr uint32_t look_offset = 0x34, variants_offset = 0x9C, list_offset = 0x54;
constexpr uint8_t icon_shown = 5, icon_none = 3;
constexpr int32_t icon_x = 30, icon_y = 166;
constexpr int16_t plate_x = 88, plate_y = 160;
constexpr uint8_t plate_style = 8;
constexpr uint8_t shown_kind2 = 2;

// The pointer is read from memory on each call, so it must have been set by init_speaker_slot
// before this is used.
speaker_record icon_slot(const routine& r) { return r.view<speaker_record>(ram::speaker_icon_pointer(r.rdram())); }
speaker_record name_slot(const routine& r) { return r.view<speaker_record>(ram::name_plate_pointer(r.rdram())); }
int16_t career_half(const routine& r, uint32_t offset) {
    return r.span<int16_t>(created_player_record_addr + offset, 1)[0];
}
uint8_t fade_alpha(const routine& r) { return static_cast<uint8_t>(r.call<uint32_t>(fn::get_career_fade_level)); }

// The pointer has to be stored before the clear, which reaches the record through it.
void init_speaker_slot(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::init_speaker_slot);
    ram::speaker_icon_pointer(rdram) = ram::speaker_record_data;
    r.call(fn::clear_speaker_slot);
}

// Current and seen values are made equal so the next watch step finds no change. The first real
// speaker set afterwards then differs from nobody and triggers a draw.
void clear_speaker_slot(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clear_speaker_slot);
    const speaker_record s = icon_slot(r);
    s.icon() = speaker_record::nobody;
    s.icon_seen() = speaker_record::nobody;
    s.icon_changed() = 0;
}

void init_name_slot(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::init_name_slot);
    // The same record as the icon's, so both pointers lead to one block; the icon and name fields
    // in it are kept apart.
    ram::name_plate_pointer(rdram) = ram::speaker_record_data;
    r.call(fn::clear_name_slot);
}

void clear_name_slot(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clear_name_slot);
    const speaker_record s = name_slot(r);
    // The name rests at 0, not at nobody as the icon does. Setting name 0 straight after a clear
    // is therefore no change, while any other value is.
    s.name() = 0;
    s.name_seen() = 0;
    s.name_changed() = 0;
}

// Stores the byte without a range check and draws nothing; the next watch step picks it up. The
// table lookups later reduce it modulo 36.
void set_speaker(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_speaker);
    icon_slot(r).icon() = r.arg<uint8_t>();
}

void set_name_speaker(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_name_speaker);
    name_slot(r).name() = r.arg<uint8_t>();
}

// Paging runs 0..35 and through "nobody" at either end.
void next_speaker(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::next_speaker);
    // This is a reference into the record, so the assignment below stores the new speaker and the
    // return reads it back. Only the icon's speaker moves; the name is left alone.
    const mem_ref<uint8_t> k = icon_slot(r).icon();
    // Going up: 34, 35, nobody, 0, 1. Nobody must be tested before the addition, as it is a marker
    // and not a place in the sequence.
    k = static_cast<uint8_t>(k == last_speaker ? speaker_record::nobody : k == speaker_record::nobody ? 0 : k + 1);
    r.ret(uint32_t{k});
}

void prev_speaker(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::prev_speaker);
    const mem_ref<uint8_t> k = icon_slot(r).icon();
    // The mirror of next_speaker: 1, 0, nobody, 35, 34.
    k = static_cast<uint8_t>(k == 0 ? speaker_record::nobody : k == speaker_record::nobody ? last_speaker : k - 1);
    r.ret(uint32_t{k});
}

void speaker_icon_task(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::speaker_icon_task);
    r.call(frontend::fn::create_sprite_task, icon_sprite_definition);
    // Creation is done once; the task then moves on to an empty step so that it doesn't create the
    // sprite again.
    r.call(frontend::fn::set_next_step, fn::idle_step_8041BE68);
}

void idle_step_8041BE68(uint8_t* rdram, recomp_context* ctx) { const routine r(rdram, ctx, fn::idle_step_8041BE68); }

void name_plate_task(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::name_plate_task);
    r.call(frontend::fn::create_sprite_task, name_sprite_definition);
    r.call(frontend::fn::set_next_step, fn::idle_step_8041C104);
}

void idle_step_8041C104(uint8_t* rdram, recomp_context* ctx) { const routine r(rdram, ctx, fn::idle_step_8041C104); }

// Compares the icon's speaker with the last one seen, once per run. The flag stays up until the
// next run clears it, so step_speaker_icon has to run between two runs of this step to notice a
// change. If the speaker is changed and changed back between runs, no change is reported.
void step_speaker_watch(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_speaker_watch);
    const stage_sprite s = step_sprite(r);
    const hub_record h = current_hub_record(r);
    show_with_fade_alpha(r, s.sprite, h.speaker_hidden() != 0, h.speaker_alpha_fixed() != 0);
    const speaker_record k = icon_slot(r);
    k.icon_changed() = 0;
    if (k.icon() != k.icon_seen()) {
        k.icon_changed() = 1;
        k.icon_seen() = uint8_t{k.icon()};
    }
    s.end_frame();
}

void step_speaker_icon(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_speaker_icon);
    const stage_sprite s = step_sprite(r);
    if (icon_slot(r).icon_changed() != 0) {
        r.call(fn::set_speaker_icon, s.sprite.addr(), s.motion.addr());
    }
    // The draw mode is set on each run, whether or not the speaker changed, since the fade can
    // move while the face stays the same.
    r.call(fn::set_fade_draw_mode, s.sprite.addr(), s.motion.addr());
    s.end_frame();
}

// Nobody only changes the attribute byte: the last face stays in the sprite record.
void set_speaker_icon(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_speaker_icon);
    const sprite_record sprite = r.arg<sprite_record>();
    const uint8_t k = icon_slot(r).icon();
    // Tested before any table lookup, because the modulo in icon_row would turn the marker into
    // some ordinary speaker's row.
    if (k == speaker_record::nobody) {
        sprite.layer() = icon_none;
        return;
    }
    sprite.layer() = icon_shown;
    r.call(fn::set_speaker_icon_image, sprite.addr(), uint32_t{k});
    r.call(fn::set_speaker_icon_palette, sprite.addr(), uint32_t{k});
    r.call(fn::place_speaker_icon, sprite.addr());
}

// Returns the speaker's four table bytes. The modulo keeps the read inside the 36 rows: speaker 40
// uses row 4, which starts 16 bytes into the table.
mem_span<uint8_t> icon_row(const routine& r, uint8_t k) { return r.span<uint8_t>(icon_table + 4u * (k % speaker_count), 4); }

void set_speaker_icon_image(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_speaker_icon_image);
    const auto [sprite, k] = r.args<uint32_t, uint8_t>();
    const mem_span<uint8_t> row = icon_row(r, k);
    r.call(engine::fn::set_sprite_by_group_entry, sprite, int16_t{row[0]}, int16_t{row[1]});
}

void set_speaker_icon_palette(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_speaker_icon_palette);
    const auto [sprite, k] = r.args<uint32_t, uint8_t>();
    const uint32_t j = k % speaker_count;
    const mem_span<uint8_t> row = icon_row(r, k);
    // The person's variant shifts the bank from the table's base. The sum is cut to a byte at the
    // call, so 250 + 10 would become 4.
    int32_t bank = row[2] + (career_half(r, variants_offset + 2 * j) & 0xFF);
    int32_t code = row[3];
    if (j == 0) {
        // Speaker 0 is the user, whose look adds a multiple of 16 to the code. Look 7 leaves
        // remainder 2 and adds 32.
        code += 16 * (career_half(r, look_offset) % 5);
    }
    r.call(gfx2d::fn::set_sprite_palette, sprite, uint32_t(bank & 0xFF), uint32_t(code & 0xFF));
}

void place_speaker_icon(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::place_speaker_icon);
    r.call(frontend::fn::set_fe_sprite_position, r.arg<uint32_t>(), icon_x, icon_y);
}

void step_name_watch(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_name_watch);
    const stage_sprite s = step_sprite(r);
    const hub_record h = current_hub_record(r);
    // The transparent setting wins over the fixed one. It zeroes the alpha and leaves the draw
    // state as it was.
    if (h.name_plate_transparent() != 0) {
        s.sprite.alpha() = 0;
    } else {
        s.sprite.draw_state() = shown_kind2;
        // With a fixed alpha the sprite keeps the value it last had; otherwise it follows the
        // career fade level.
        if (h.name_plate_alpha_fixed() == 0) {
            s.sprite.alpha() = fade_alpha(r);
        }
    }
    // The comparison runs even while the plate is transparent, so a name changed during that time
    // is still flagged for step_name_plate.
    const speaker_record k = name_slot(r);
    k.name_changed() = 0;
    if (k.name() != k.name_seen()) {
        k.name_changed() = 1;
        k.name_seen() = uint8_t{k.name()};
    }
    s.end_frame();
}

void step_name_plate(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_name_plate);
    const stage_sprite s = step_sprite(r);
    if (name_slot(r).name_changed() != 0) {
        r.call(fn::set_name_plate, s.sprite.addr(), s.motion.addr());
    }
    r.call(fn::set_fade_draw_mode, s.sprite.addr(), s.motion.addr());
    s.end_frame();
}

// Finds the address of the text for a speaker, from the most specific source to the default.
// Nobody gets the blank text and is tested first, because the modulo below would map it to a
// person.
uint32_t plate_text(const routine& r, uint8_t k) {
    if (k == speaker_record::nobody) {
        return blank_name;
    }
    // The user's name comes from the hub record. This compares the unreduced value, so 36 does not
    // match here although it reduces to 0 below.
    if (k == 0) {
        return current_hub_record(r).first_name(0).addr();
    }
    const uint32_t j = k % speaker_count;
    // A nonzero list entry means the name is fetched by a routine that takes the person's index;
    // zero falls through to the default names.
    if (career_half(r, list_offset + 2 * j) != 0) {
        return r.call<uint32_t>(fn::func_804142D0_ovl_519050, j);
    }
    // Two loads are needed: the table gives the address of a holder word, and that word gives the
    // address of the text.
    const uint32_t holder = r.span<uint32_t>(default_names + 4 * j, 1)[0];
    return r.span<uint32_t>(holder, 1)[0];
}

// The speaker is read again from the record instead of being passed in, so the plate shows the
// value current at this moment.
void set_name_plate(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_name_plate);
    const stage_sprite s = script_sprite(r);
    const uint32_t text = plate_text(r, name_slot(r).name());
    r.call(scene3d::fn::init_element_with_image, s.element(), plate_x, plate_y, plate_style, text);
}

// The same closing work as the icon and plate steps, for a sprite whose contents don't depend on a
// speaker.
void step_fade_drawn_sprite(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_fade_drawn_sprite);
    const stage_sprite s = step_sprite(r);
    r.call(fn::set_fade_draw_mode, s.sprite.addr(), s.motion.addr());
    s.end_frame();
}

} // namespace

routine_table speaker_slot_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(init_speaker_slot),      US_ROUTINE(clear_speaker_slot),       US_ROUTINE(init_name_slot),
        US_ROUTINE(clear_name_slot),        US_ROUTINE(set_speaker),              US_ROUTINE(set_name_speaker),
        US_ROUTINE(next_speaker),           US_ROUTINE(prev_speaker),             US_ROUTINE(speaker_icon_task),
        US_ROUTINE(idle_step_8041BE68),     US_ROUTINE(name_plate_task),          US_ROUTINE(idle_step_8041C104),
        US_ROUTINE(step_speaker_watch),     US_ROUTINE(step_speaker_icon),        US_ROUTINE(set_speaker_icon),
        US_ROUTINE(set_speaker_icon_image), US_ROUTINE(set_speaker_icon_palette), US_ROUTINE(place_speaker_icon),
        US_ROUTINE(step_name_watch),        US_ROUTINE(step_name_plate),          US_ROUTINE(set_name_plate),
        US_ROUTINE(step_fade_drawn_sprite),
    };
    return {speaker_section, table};
}

} // namespace us::expansion

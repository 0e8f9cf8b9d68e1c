// Team emblems and number sprites that screens share, the two sides' presentation bytes taken
// from their teams' emblems, and whether a controller pak is available for the players that the
// settings put in play.
#include "us_frontend/routines.hpp"

#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/routine.hpp"
#include "us_common/sprite_motion.hpp"
#include "us_common/sprites.hpp"
#include "us_common/addresses/frontend_shared.hpp"

namespace us::frontend {
namespace {

// Turns team and number values into sprite images, palettes and presentation bytes by looking them
// up in game tables, and reports on controller paks. The sprite routines take a sprite address and
// a value, and the larger ones call the smaller ones through their routine ids, so a number ends
// in an image call and a palette call. The presentation routines share the emblem lookup with the
// sprite routines but write plain bytes per side. The pak routines read a bit mask with one
// failure bit per controller, and two small callbacks switch a status display by a shared byte.
constexpr uint16_t emblem_image_group = 10;
constexpr uint16_t number_image_group = 9;
constexpr uint16_t number_descriptor_list = 9;
constexpr uint16_t number_descriptor_entry = 15;
constexpr uint8_t number_palette_bank = 0x22;
constexpr uint8_t presentation_kind = 10;
constexpr uint32_t failed_pak_bits = 0xF;
constexpr uint32_t pak_element_local = 0x5C;

uint8_t byte_at(const routine& r, uint32_t address) { return r.span<uint8_t>(address, 1)[0]; }

// Two lookups in a row: the team gives an emblem index, and that index gives the image number.
// Teams with the same index therefore show the same image.
uint8_t emblem_image(const routine& r, uint8_t team) {
    return byte_at(r, ram::emblem_images + byte_at(r, ram::team_emblem_indices + team));
}

// Sign-extends first, so that a negative number reaches back before the table base. For -1 and
// stride 2 the offset is 0xFFFFFFFE, and adding it to the base wraps round to base - 2.
uint32_t signed_offset(int8_t n, uint32_t stride) { return static_cast<uint32_t>(static_cast<int32_t>(n)) * stride; }

void set_team_emblem_image(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_team_emblem_image);
    const auto [sprite, team] = r.args<uint32_t, uint8_t>();
    r.call(engine::fn::set_sprite_image, sprite, emblem_image_group, uint16_t{emblem_image(r, team)});
}

void place_team_emblem_sprite(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::place_team_emblem_sprite);
    const auto [sprite, x, y, team] = r.args<uint32_t, int16_t, int16_t, uint8_t>();
    r.call<void>(fn::set_team_emblem_image, sprite, team);
    r.call<void>(engine::fn::set_sprite_word30, sprite, ram::emblem_sprite_word);
    r.call<void>(fn::set_fe_sprite_position, sprite, x, y);
}

void set_number_image(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_number_image);
    const auto [sprite, number] = r.args<uint32_t, int8_t>();
    // The image table has one halfword per number, hence stride 2; the palette table in
    // set_number_palette has one byte, hence stride 1.
    const uint16_t image = r.span<uint16_t>(ram::number_images + signed_offset(number, 2), 1)[0];
    r.call(engine::fn::set_sprite_image, sprite, number_image_group, image);
}

void set_number_palette(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, s17::fn::set_number_palette);
    const auto [sprite, number] = r.args<uint32_t, int8_t>();
    const uint8_t entry = byte_at(r, ram::number_palette_entries + signed_offset(number, 1));
    r.call(gfx2d::fn::set_sprite_palette, sprite, number_palette_bank, entry);
}

void show_number(const routine& r, uint32_t sprite, int8_t number) {
    if (number == 0) {
        // Number 0 is shown as nothing: only the sprite's word is cleared, while image and palette
        // keep their old values until a non-zero number replaces them.
        r.call<void>(engine::fn::clear_sprite_word30, sprite);
        return;
    }
    // This gives back the word that number 0 clears. Without it, a sprite that once showed 0 would
    // get a new image and palette but keep the cleared word.
    r.call(engine::fn::set_sprite_word30_from_list, sprite, number_descriptor_list, number_descriptor_entry);
    r.call<void>(fn::set_number_image, sprite, number);
    r.call<void>(s17::fn::set_number_palette, sprite, number);
}

void set_sprite_number(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_sprite_number);
    const auto [sprite, number] = r.args<uint32_t, int8_t>();
    show_number(r, sprite, number);
}

void set_sprite_number_from_register(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_sprite_number_from_register);
    const uint32_t sprite = r.arg<uint32_t>();
    // Only the low 8 bits of the register count, read as signed: 0x100 becomes 0 and clears the
    // sprite, 0xFF becomes -1.
    const int8_t number = static_cast<int8_t>(r.call(fn::get_script_register));
    r.call<void>(fn::set_sprite_number, sprite, number);
    r.ret(0);
}

// Per side: the bytes set to 0, to the kind 10 and to the emblem image, in that order.
struct presentation_layout {
    uint32_t zero, kind_a, emblem_a, kind_b, emblem_b;
};
// The two sides are interleaved in memory, not stored as two blocks. From 0x80130B55 on, each kind
// byte is followed by its emblem byte and the sides take turns: side 1 at 55 and 56, side 0 at 57
// and 58, side 1 at 59 and 5A. A loop with a fixed stride per side would need care, so each
// address is listed.
constexpr presentation_layout sides[2] = {
    {us::frontend::ram::presentation_bytes, us::frontend::shared::ram::team_image_groups, 0x80130B54, 0x80130B57, 0x80130B58},
    {0x80130B52, 0x80130B55, 0x80130B56, 0x80130B59, 0x80130B5A},
};
static_assert(sides[0].zero == ram::presentation_bytes);

void set_presentation(const routine& r, uint32_t side, uint8_t team) {
    const presentation_layout& p = sides[side];
    // One lookup feeds both emblem bytes, so the two pairs of a side agree after this call.
    const uint8_t emblem = emblem_image(r, team);
    const auto put = [&](uint32_t address, uint8_t value) { r.span<uint8_t>(address, 1)[0] = value; };
    put(p.zero, 0);
    put(p.kind_a, presentation_kind);
    put(p.emblem_a, emblem);
    put(p.kind_b, presentation_kind);
    put(p.emblem_b, emblem);
}

void set_side0_presentation_bytes(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_side0_presentation_bytes);
    set_presentation(r, 0, r.arg<uint8_t>());
}
void set_side1_presentation_bytes(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_side1_presentation_bytes);
    set_presentation(r, 1, r.arg<uint8_t>());
}
void set_team_presentation_bytes(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_team_presentation_bytes);
    const auto [team0, team1] = r.args<uint8_t, uint8_t>();
    r.call<void>(fn::set_side0_presentation_bytes, team0);
    r.call<void>(fn::set_side1_presentation_bytes, team1);
}

void init_paks_check_channel0(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::init_paks_check_channel0);
    // A set bit means failure, so the result is 1 when bit 0, the first controller's, is clear.
    r.ret((r.call(kernel::fn::init_rumble_paks) & 1) == 0 ? 1 : 0);
}

// A pak is available when one of the controllers in play has one that works; settings outside
// 0-8 need none.
void is_pak_ready_for_players_setting(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::is_pak_ready_for_players_setting);
    // The paks are initialised before the setting is looked at, so this happens even when the
    // setting needs none and the result is 1 anyway.
    const uint32_t failed = r.call(kernel::fn::init_rumble_paks) & failed_pak_bits;
    uint32_t controllers = 0;
    switch (ram::match_control_mode(rdram)) {
    case 0:
        controllers = 1;
        break;
    case 1:
    case 4:
    case 8:
        controllers = 2;
        break;
    case 2:
    case 5:
        controllers = 3;
        break;
    case 3:
    case 6:
    case 7:
        controllers = 4;
        break;
    default:
        r.ret(1);
        return;
    }
    // Builds one bit per controller in play: 3 controllers give (1 << 3) - 1 = 7. With failed = 3
    // the third pak still works, 3 & 7 differs from 7, and the result is 1. With failed = 7 or 15
    // the result is 0.
    const uint32_t in_play = (1u << controllers) - 1;
    r.ret((failed & in_play) != in_play ? 1 : 0);
}

void show_if_byte_8013105e(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::show_if_byte_8013105e);
    // The first argument is not used; the record to show or hide comes second.
    const sprite_record record = std::get<1>(r.args<uint32_t, sprite_record>());
    record.draw_state() = ram::pak_status_shown(rdram) != 0 ? 1 : 0;
}

// The element is the one the record's sprite task keeps in its local word +0x5C.
void init_pak_status_element(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::init_pak_status_element);
    const sprite_record record = std::get<1>(r.args<uint32_t, sprite_record>());
    // The path is record, motion record, owner task, local word. The owner must have stored the
    // element's address in that word before this runs.
    const uint32_t owner = r.view<sprite_motion>(record.motion_record()).owner_task();
    const uint32_t element = r.span<uint32_t>(owner + pak_element_local, 1)[0];
    if (ram::pak_status_shown(rdram) != 0) {
        r.call(scene3d::fn::init_elements_from_table, element, ram::pak_status_element_table, int8_t{1});
    } else {
        r.call(scene3d::fn::init_element_with_image, element, 0, 0, 0, ram::pak_status_missing_image(rdram).get());
    }
}

} // namespace

routine_table team_emblem_routines() {
    // set_number_palette has its id in s17 and so needs the section form of the macro; the other
    // entries use ids from this namespace.
    static constexpr routine_entry table[] = {
        US_ROUTINE(set_sprite_number_from_register),
        US_ROUTINE(place_team_emblem_sprite),
        US_ROUTINE(set_team_emblem_image),
        US_ROUTINE(set_team_presentation_bytes),
        US_ROUTINE(set_side0_presentation_bytes),
        US_ROUTINE(set_side1_presentation_bytes),
        US_ROUTINE(set_sprite_number),
        US_ROUTINE(set_number_image),
        US_SECTION_ROUTINE(s17, set_number_palette),
        US_ROUTINE(is_pak_ready_for_players_setting),
        US_ROUTINE(init_paks_check_channel0),
        US_ROUTINE(show_if_byte_8013105e),
        US_ROUTINE(init_pak_status_element),
    };
    return {front_end_kernel_section, table};
}

} // namespace us::frontend

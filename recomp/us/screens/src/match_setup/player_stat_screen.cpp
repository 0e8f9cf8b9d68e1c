// The competition player statistic screen: one player of the running competition with one of
// the player's statistics (0-999), the team's emblem and 3D object and a short list of further
// players from the same top-player table, in two variants (table, statistic and colours). A ends
// it with exit code 1.
#include "us_screens/routines.hpp"

#include <cstdint>

#include "../screen_input.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/competition.hpp"
#include "us_common/frontend_records.hpp"
#include "us_common/routine.hpp"
#include "us_common/scene_object.hpp"
#include "us_common/sprite_motion.hpp"
#include "us_common/sprites.hpp"
#include "us_common/teams.hpp"

namespace us::screens::s43 {
namespace {

// Each variant reads two of the top-player tables as one table of twenty entries.
constexpr uint32_t table_entries = 2 * top_player_list::entries;
// The row list scans just the first of the two tables, entries 0-9, while the shown player may
// come from entries 0-19.
constexpr uint32_t listed_entries = top_player_list::entries;
constexpr uint32_t squad_slots = 22;
constexpr uint8_t listed = 1;
// Fills the rows past the list count. Real rows hold a squad slot byte, so the count and this
// value together tell which rows are in use.
constexpr uint8_t empty_row = 255;
constexpr int32_t stat_mode = 8;
constexpr int32_t highest_value = 999;
constexpr uint32_t stat_rows = 10;

// What differs between the two entry routines. Objects of this type are passed as template
// arguments by reference, so they have to be constants with static storage, as the two below are.
struct stat_variant_road {
    const routine_id& entry;
    uint8_t variant;
    uint32_t table;
    uint32_t stat_offset;
};
// Variant 0 reads top-player tables 0 and 1 and the statistic at offset 0 of a player's block;
// variant 1 reads tables 2 and 3 and the statistic six bytes further on.
constexpr stat_variant_road variant_a{fn::player_stat_entry_a, 0, ::us::ram::top_player_lists.address_of(0), 0};
constexpr stat_variant_road variant_b{fn::player_stat_entry_b, 1, ::us::ram::top_player_lists.address_of(2), 6};

// Byte v of table entry i. As used here, byte 0 is the index of the competition record, byte 1 the
// squad slot and byte 2 the flag that puts the entry in the row list. The index is not checked
// here, so callers must keep i below table_entries.
uint8_t entry_byte(const routine& r, uint32_t table, uint32_t i, uint32_t v) {
    return r.span<uint8_t>(table + top_player_list::entry_bytes * i + v, 1)[0];
}

// First step of the screen: it picks the player, reads the statistic and builds the row list,
// leaving all of it in the stat_* cells that the later steps and the sprite hooks read. The steps
// then follow each other as load_plate, setup, wait_fade and frame_step, each one scheduling the
// next.
template <const stat_variant_road& Road>
void player_stat_entry(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Road.entry);
    r.call(frontend::shared::fn::queue_file_lists_3d6440_3d6460_with_common);
    ram::stat_variant(rdram) = Road.variant;
    const bool own_entry = kernel::ram::match_mode(rdram) == stat_mode;
    // In mode 8 the screen shows the entry the front end selected; in other modes it shows entry
    // 0. The index counts through both tables, so 13 is entry 3 of the second one. It is read as
    // signed, so a negative index is caught by the check below.
    const int32_t k = own_entry ? static_cast<int16_t>(frontend::ram::screen_entry_index(rdram).get()) : 0;
    if (k < 0 || k >= static_cast<int32_t>(table_entries)) {
        r.fatal("entry %d lies outside the %u entries of its table\n", k, table_entries);
    }
    const auto entry = static_cast<uint32_t>(k);
    // Both bytes are signed. A slot byte of 255 becomes -1 and stops at the range check instead of
    // indexing the squad and the player blocks with it.
    const auto record = static_cast<int8_t>(entry_byte(r, Road.table, entry, 0));
    const auto slot = static_cast<int8_t>(entry_byte(r, Road.table, entry, 1));
    if (slot < 0 || slot >= static_cast<int8_t>(squad_slots)) {
        r.fatal("squad slot %d of entry %d lies outside 0-%u\n", slot, k, squad_slots - 1);
    }
    const uint32_t team_record = ::us::ram::competition_team_records.address_of(0) + competition_team_record::size * static_cast<uint32_t>(static_cast<int32_t>(record));
    // The team for the emblem and the 3D object. In mode 8 it is byte 0 of the competition record;
    // otherwise it is side 0's current team, while the player and the statistic still come from
    // the competition record.
    ram::stat_team(rdram) = own_entry ? r.span<uint8_t>(team_record, 1)[0] : r.at(::us::ram::team_records, 0).team_id().get();
    const uint32_t team = r.call(engine::fn::get_434_record_byte0, static_cast<int32_t>(record)) & 0xFF;
    const auto squad = r.at(::us::ram::squad_table, team);
    const auto s = static_cast<uint32_t>(slot);
    // A player is named by two values, source and index, which the plate and name calls below take
    // as a pair. Keep both from the same slot.
    r.at(ram::stat_player, 0) = squad.source(s);
    r.at(ram::stat_player, 1) = squad.index(s);
    // The 16-bit statistic sits at players_offset + player_bytes * slot + stat_offset within the
    // team's record. It is widened as a signed number before it is limited, and stat_number_hook
    // relies on the 0-999 range because it has three digit sprites.
    const auto value = static_cast<int16_t>(r.span<uint16_t>(team_record + competition_team_record::players_offset +
                                                                 competition_team_record::player_bytes * s + Road.stat_offset,
                                                             1)[0]
                                                .get());
    ram::stat_value_limited(rdram) = static_cast<int16_t>(r.call<int32_t>(engine::fn::clamp_int, int32_t{value}, 0, highest_value));

    // The list: the flagged entries of each competition record in turn, at most ten rows.
    ram::stat_list_count(rdram) = 0;
    for (uint32_t i = 0; i < stat_rows; i++) {
        r.at(ram::stat_list, i) = empty_row;
    }
    // The outer loop runs over the participants, so rows are grouped by competition record in
    // participant order and keep table order only within one record. Both loops test the count,
    // since stat_list has room for ten rows.
    const int32_t records = r.at(::us::ram::competition_headers, 0).participant_count();
    uint32_t count = 0;
    for (int32_t w = 0; w < records && count < stat_rows; w++) {
        const int8_t id = r.at(::us::ram::participant_records, static_cast<uint32_t>(w)).id();
        for (uint32_t i = 0; i < listed_entries && count < stat_rows; i++) {
            // The id and the table byte are both compared as signed, so values from 128 up still
            // match each other. Only the squad slot goes into the row; the record it belongs to is
            // not kept.
            if (static_cast<int8_t>(entry_byte(r, Road.table, i, 0)) == id && entry_byte(r, Road.table, i, 2) == listed) {
                r.at(ram::stat_list, count++) = entry_byte(r, Road.table, i, 1);
            }
        }
    }
    ram::stat_list_count(rdram) = static_cast<int8_t>(count);
    r.call(frontend::fn::wait_frames_then, fn::player_stat_load_plate, 2);
}

void player_stat_load_plate(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::player_stat_load_plate);
    constexpr int32_t plate_kind = 3;
    r.call(frontend::shared::fn::reset_squad_plates, plate_kind);
    r.call(frontend::shared::fn::load_decoder_and_init_arena);
    r.call(frontend::shared::fn::begin_plate_loading, 0u);
    uint8_t bank = 0;
    uint8_t piece = 0;
    {
        // The call returns its two results through pointers into emulated memory, so they need a
        // stack frame there. They are copied into bank and piece before the frame goes out of
        // scope.
        const recomp::StackFrame frame(ctx, 8);
        r.call(frontend::shared::fn::get_player_plate_source, uint32_t{r.at(ram::stat_player, 0).get()},
               uint32_t{r.at(ram::stat_player, 1).get()}, frame.addr(0), frame.addr(1));
        bank = mem_ref<uint8_t>(rdram, frame.addr(0));
        piece = mem_ref<uint8_t>(rdram, frame.addr(1));
    }
    // The image goes into the side 0 plate buffer, the same one that both plate sprite routines
    // below point their image entries at. The sprite tasks are created in the next step, four
    // frames after this request.
    r.call(frontend::shared::fn::request_plate_image, uint32_t{bank}, uint32_t{piece}, frontend::shared::ram::squad_plate_buffers_side0);
    r.call(frontend::fn::wait_frames_then, fn::player_stat_setup, 4);
}

void player_stat_setup(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::player_stat_setup);
    constexpr uint16_t repeat_buttons = 0x0F00;
    constexpr int32_t repeat_first = 18, repeat_next = 4;
    constexpr int16_t entry_effect_frames = 10;
    ram::stat_list_scroll(rdram) = 0;
    ram::stat_scrolled(rdram) = 0;
    r.call(engine::fn::reset_side0_setup);
    r.call(engine::fn::reset_front_end_screen, ram::stat_screen_data);
    r.call(frontend::fn::set_input_repeat, repeat_buttons, repeat_first, repeat_next);
    r.call(frontend::fn::create_sprite_task, ram::stat_sprites);
    // The first sprite list is common to both variants and this one depends on stat_variant, so
    // the entry routine must have stored the variant by now.
    r.call(frontend::fn::create_sprite_task, ram::stat_variant(rdram) == 0 ? ram::stat_sprites_a : ram::stat_sprites_b);
    r.call(engine::fn::finish_screen_entry_effect);
    r.call(frontend::shared::fn::reset_draw_states_0_4);
    r.call(engine::fn::begin_screen_entry, fn::player_stat_wait_fade, entry_effect_frames);
}

// Returns without effect while the fade bit is set, so it has to run repeatedly until the bit
// clears. It then schedules the input step 90 frames later; no button is handled before that.
void player_stat_wait_fade(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::player_stat_wait_fade);
    constexpr uint16_t fade_running = 0x04;
    constexpr int16_t shown_frames = 90;
    if ((frontend::ram::fe_status(rdram) & fade_running) != 0) {
        return;
    }
    r.call(frontend::fn::wait_frames_then, fn::player_stat_frame_step, shown_frames);
}

void player_stat_frame_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::player_stat_frame_step);
    const auto [task, object] = r.args<uint32_t, uint32_t>();
    // Cleared before the input is dispatched, so the flag is 1 after a step only if a scroll
    // handler moved the list in that same step.
    ram::stat_scrolled(rdram) = 0;
    dispatch_menu_input(r, task, object, ram::stat_handlers, menu_buttons(r));
}

void player_stat_confirm(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::player_stat_confirm);
    r.call(frontend::fn::request_sound_256);
    r.call(engine::fn::begin_screen_exit_u16, 1, 10);
}

// Two rows are visible; the list scrolls only when it has three or more.
constexpr int8_t scrolling_rows = 3;

void player_stat_scroll_up(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::player_stat_scroll_up);
    if (ram::stat_list_count(rdram) >= scrolling_rows && ram::stat_list_scroll(rdram) > 0) {
        ram::stat_list_scroll(rdram) = static_cast<int8_t>(ram::stat_list_scroll(rdram) - 1);
        ram::stat_scrolled(rdram) = 1;
    }
}

void player_stat_scroll_down(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::player_stat_scroll_down);
    const int8_t count = ram::stat_list_count(rdram);
    // The scroll value is the index of the upper visible row, so its highest value is count - 2.
    // With five rows it stops at 3, which shows rows 3 and 4.
    if (count >= scrolling_rows && ram::stat_list_scroll(rdram) < count - 2) {
        ram::stat_list_scroll(rdram) = static_cast<int8_t>(ram::stat_list_scroll(rdram) + 1);
        ram::stat_scrolled(rdram) = 1;
    }
}

// The number: units, tens and hundreds sprites from right to left, leading zeros hidden.
void stat_number_hook(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::stat_number_hook);
    constexpr uint32_t digit_sprite_image = 29, extra_sprites = 2;
    constexpr int16_t y = 128;
    // Indexed like digits and sprites: 0 is the units on the right, 2 the hundreds on the left, 16
    // apart.
    constexpr int16_t xs[] = {146, 130, 114};
    constexpr uint16_t digit_group = 58, digit_base = 5, palette_bank = 38;
    const auto [units, m] = r.args<uint32_t, sprite_motion>();
    const int32_t v = ram::stat_value_limited(rdram);
    // For 407 this gives 7, 0, 4; for 42 it gives 2, 4, 0.
    const int32_t digits[] = {v % 10, (v % 100) / 10, v / 100};
    r.call(frontend::fn::alloc_task_blocks, m.owner_task().get(), extra_sprites);
    // The hook's own sprite serves as the units. Tens and hundreds are taken from the chain behind
    // it, so the blocks must be allocated before the next() links are followed.
    uint32_t sprites[3] = {units, 0, 0};
    uint32_t shown = 1;
    for (uint32_t i = 1; i < 3; i++) {
        // A dry pool leaves no further sprite in the chain: the digits that have one are shown.
        sprites[i] = r.view<sprite_record>(sprites[i - 1]).next();
        if (sprites[i] == 0) {
            break;
        }
        r.call(engine::fn::set_sprite_by_id, sprites[i], digit_sprite_image);
        shown++;
    }
    const uint16_t palette = ram::stat_variant(rdram) == 0 ? 24 : 25;
    for (uint32_t i = 0; i < shown; i++) {
        const auto s = r.view<sprite_record>(sprites[i]);
        s.draw_state() = 1;
        s.x() = xs[i];
        s.y() = y;
        // The digit images are consecutive from digit_base, so the digit 7 uses image 12 of the
        // group.
        r.call(engine::fn::set_sprite_image, sprites[i], digit_group, static_cast<uint16_t>(digits[i] + digit_base));
        r.call(gfx2d::fn::set_sprite_palette, sprites[i], palette_bank, palette);
    }
    // Hiding comes after the loop because the loop turns every sprite it has on. The tests on
    // shown keep a missing sprite, whose address is 0, from being written.
    if (shown > 2 && digits[2] == 0) {
        r.view<sprite_record>(sprites[2]).draw_state() = 0;
    }
    // A zero in the tens is hidden only if the hundreds are zero too: 407 keeps its middle 0,
    // while 7 shows one digit. The units are never hidden, so a value of 0 appears as a single 0.
    if (shown > 1 && digits[2] == 0 && digits[1] == 0) {
        r.view<sprite_record>(sprites[1]).draw_state() = 0;
    }
    r.ret(0u);
}

// Sprite hooks of the two variants: palette, images, emblem, colours, category and plate.

bool second_variant(const routine& r) { return ram::stat_variant(r.rdram()) != 0; }
// The mask gives the team as an unsigned 0-255 value, so an id from 128 up does not reach the
// calls as a negative number.
uint32_t shown_team(const routine& r) { return ram::stat_team(r.rdram()) & 0xFFu; }

void stat_variant_palette_hook(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::stat_variant_palette_hook);
    constexpr uint16_t bank = 49;
    r.call(gfx2d::fn::set_sprite_palette, r.arg<uint32_t>(), bank, uint16_t{second_variant(r) ? uint16_t{7} : uint16_t{6}});
    r.ret(0u);
}

// One body serves several registered routines: Id names the routine being run, and the two images
// are those for the first and the second variant. The a hook, for example, shows 21 or 23.
template <const routine_id& Id, uint32_t ImageA, uint32_t ImageB>
void stat_variant_image_hook(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    r.call(engine::fn::set_sprite_by_id, r.arg<uint32_t>(), second_variant(r) ? ImageB : ImageA);
    r.ret(0u);
}

template <const routine_id& Id>
void stat_team_emblem_hook(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    r.call(frontend::shared::fn::set_sprite_image_group10, r.arg<uint32_t>(), shown_team(r));
    r.ret(0u);
}

// Used as a template argument by value, which requires a plain structure with public members;
// private members would break the colour hooks' instantiations.
struct rgb {
    uint8_t red, green, blue;
};
template <const routine_id& Id, rgb A, rgb B>
void stat_colour_hook(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const auto s = r.arg<sprite_record>();
    const rgb c = second_variant(r) ? B : A;
    s.red() = c.red;
    s.green() = c.green;
    s.blue() = c.blue;
    r.ret(0u);
}

// The sprite's image by the mode category: 0 and 1 the first word, 4 the second, 6 the third,
// 5 the fourth; the others leave it.
void stat_category_image(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::stat_category_image);
    const auto [s, table] = r.args<sprite_record, uint32_t>();
    const uint32_t c = r.call(engine::fn::get_mode_category);
    // Maps a category to a word of the table, with -1 for leaving the image alone. Category 6
    // gives word 2, read at table + 8. Categories 2 and 3 hit -1, and 7 and up fail the size test,
    // which must come first to protect the array access.
    constexpr int8_t word_by_category[] = {0, 0, -1, -1, 1, 3, 2};
    if (c < std::size(word_by_category) && word_by_category[c] >= 0) {
        s.image_word() = r.span<uint32_t>(table + 4 * static_cast<uint32_t>(word_by_category[c]), 1)[0].get();
    }
    r.ret(c);
}

template <const routine_id& Id, uint32_t Table>
void stat_category_image_hook(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    constexpr uint32_t hidden_category = 7;
    const auto sprite = r.arg<uint32_t>();
    // stat_category_image would leave the old image in place for category 7, so that case is
    // handled here by hiding the sprite.
    if (r.call(engine::fn::get_mode_category) == hidden_category) {
        r.call(engine::fn::hide_sprite, sprite);
    } else {
        r.call(fn::stat_category_image, sprite, Table);
    }
    r.ret(0u);
}

void stat_plate_image_hook(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::stat_plate_image_hook);
    const auto s = r.arg<sprite_record>();
    s.image() = frontend::shared::ram::plate_image_entries;
    // The word at +8 of the image entry receives the address of the plate buffer. The entry lies
    // at a fixed shared address, so this changes it for anything else that uses the same entry.
    r.span<uint32_t>(frontend::shared::ram::plate_image_entries + 8, 1)[0] = frontend::shared::ram::squad_plate_buffers_side0;
    r.ret(0u);
}

uint32_t owner_of(const routine& r, uint32_t motion) { return r.view<sprite_motion>(motion).owner_task(); }

void stat_team_object_hook(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::stat_team_object_hook);
    constexpr float scale = 0.0056f;
    constexpr int32_t x = 162, y = 99;
    // Arguments are decoded by position, so the unused first one must stay in the list for motion
    // to be the second.
    const auto [record, motion] = r.args<uint32_t, uint32_t>();
    static_cast<void>(record);
    const uint32_t object = r.call(frontend::shared::fn::create_team_grid_object, shown_team(r));
    const auto o = r.view<scene_object>(object);
    // A zero z scale flattens the object, leaving its extent in x and y alone.
    o.scale_z() = 0.0f;
    o.scale_y() = scale;
    o.scale_x() = scale;
    r.call(frontend::fn::screen_to_plane_xy_offset, object, x, y);
    r.call(engine::fn::add_object_entry_800a789c, object);
    // The object's address is kept in word +0x60 of the task that owns the sprite's motion, so it
    // can be found again from that task.
    r.span<uint32_t>(owner_of(r, motion) + 0x60, 1)[0] = object;
    r.ret(0u);
}

// The element is the one the owning task's word +0x5C names (the scripts' element command keeps
// it there); without one there is nothing to set up.
void stat_player_element_hook(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::stat_player_element_hook);
    constexpr int32_t name_style = 10;
    const auto [record, motion] = r.args<uint32_t, uint32_t>();
    static_cast<void>(record);
    const mem_ref<uint32_t> slot = r.span<uint32_t>(owner_of(r, motion) + 0x5C, 1)[0];
    // slot refers to the memory itself, so the value is copied before the call. Both 0 and
    // 0xFFFFFFFF count as no element. Writing the copy back afterwards makes the word name this
    // element whatever the call did to it.
    const uint32_t element = slot;
    if (element != 0 && element != 0xFFFFFFFFu) {
        r.call(frontend::shared::fn::show_player_name_text, element, 0, 0, uint32_t{r.at(ram::stat_player, 0).get()},
               uint32_t{r.at(ram::stat_player, 1).get()}, name_style);
        slot = element;
    }
    r.ret(0u);
}

void stat_plate_name_hook(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::stat_plate_name_hook);
    const auto [record, s] = r.args<uint32_t, sprite_record>();
    static_cast<void>(record);
    // Patches the image entry the sprite already points to, so the sprite's image must be set
    // before this runs. The palette is then chosen for the same player, and the sprite is updated
    // last, with its own motion record.
    r.span<uint32_t>(s.image() + 8, 1)[0] = frontend::shared::ram::squad_plate_buffers_side0;
    r.call(frontend::shared::fn::set_player_plate_palette_by_index, s.addr(), uint32_t{r.at(ram::stat_player, 0).get()},
           uint32_t{r.at(ram::stat_player, 1).get()});
    r.call(frontend::fn::update_sprite, s.addr(), s.motion_record().get());
}

} // namespace

routine_table player_stat_routines() {
    // Static, so the entries still exist after the function returns. Each template needs a line of
    // its own with its routine name, because one body stands behind several routines.
    static constexpr routine_entry table[] = {
        US_ROUTINE(stat_variant_palette_hook),
        US_TEMPLATE_ROUTINE(stat_variant_image_a_hook, stat_variant_image_hook<fn::stat_variant_image_a_hook, 21, 23>),
        US_TEMPLATE_ROUTINE(stat_variant_image_b_hook, stat_variant_image_hook<fn::stat_variant_image_b_hook, 22, 24>),
        US_TEMPLATE_ROUTINE(stat_team_emblem_a_hook, stat_team_emblem_hook<fn::stat_team_emblem_a_hook>),
        US_TEMPLATE_ROUTINE(stat_team_emblem_b_hook, stat_team_emblem_hook<fn::stat_team_emblem_b_hook>),
        US_ROUTINE(stat_team_object_hook),
        US_ROUTINE(stat_player_element_hook),
        US_ROUTINE(stat_number_hook),
        US_TEMPLATE_ROUTINE(stat_colour_a_hook, stat_colour_hook<fn::stat_colour_a_hook, rgb{198, 56, 0}, rgb{0, 4, 118}>),
        US_TEMPLATE_ROUTINE(stat_colour_b_hook, stat_colour_hook<fn::stat_colour_b_hook, rgb{255, 246, 125}, rgb{143, 202, 255}>),
        US_TEMPLATE_ROUTINE(stat_colour_c_hook, stat_colour_hook<fn::stat_colour_c_hook, rgb{255, 0, 0}, rgb{0, 0, 255}>),
        US_TEMPLATE_ROUTINE(stat_category_image_a_hook, stat_category_image_hook<fn::stat_category_image_a_hook, ram::stat_category_images_a>),
        US_TEMPLATE_ROUTINE(stat_category_image_b_hook, stat_category_image_hook<fn::stat_category_image_b_hook, ram::stat_category_images_b>),
        US_ROUTINE(stat_plate_image_hook),
        US_ROUTINE(stat_plate_name_hook),
        US_TEMPLATE_ROUTINE(player_stat_entry_a, player_stat_entry<variant_a>),
        US_TEMPLATE_ROUTINE(player_stat_entry_b, player_stat_entry<variant_b>),
        US_ROUTINE(player_stat_load_plate),
        US_ROUTINE(player_stat_setup),
        US_ROUTINE(player_stat_wait_fade),
        US_ROUTINE(player_stat_frame_step),
        US_ROUTINE(player_stat_confirm),
        US_TEMPLATE_ROUTINE(do_nothing_802bc0e4, no_effect<fn::do_nothing_802bc0e4>),
        US_ROUTINE(player_stat_scroll_up),
        US_ROUTINE(player_stat_scroll_down),
        US_TEMPLATE_ROUTINE(do_nothing_802bc190, no_effect<fn::do_nothing_802bc190>),
        US_TEMPLATE_ROUTINE(do_nothing_802bc198, no_effect<fn::do_nothing_802bc198>),
        US_TEMPLATE_ROUTINE(do_nothing_802bc1a0, no_effect<fn::do_nothing_802bc1a0>),
        US_ROUTINE(stat_category_image),
    };
    return {section, table};
}

} // namespace us::screens::s43

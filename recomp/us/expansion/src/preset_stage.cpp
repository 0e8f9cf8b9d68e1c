// The preset-browsing stage of the creation flow: six presets of the chosen entry dealt in a
// random order, five of them shown as images and browsed one at a time on the 3D preview in
// three views; confirm stores the first five places of the order.
#include "us_expansion/routines.hpp"

#include <algorithm>
#include <iterator>

#include "librecomp/calling_convention.hpp"
#include "model_preview.hpp"
#include "screen_steps.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/expansion.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/routine.hpp"
#include "us_expansion/creation_draft.hpp"

namespace us::expansion {
namespace {

// Stage entry resets the place cursor, sets up the model and shuffles the order, then creates the
// sprites and hands preset_stage_frame to enter_stage. The input handlers change only shared
// bytes, preset_cursor and preset_view, and raise flag_refresh; the model step sees the flag and
// redraws from those bytes. Every path from a place on screen to a preset number goes through
// preset_at, so images and model agree on the same shuffled order. The values last put on the
// model are kept in preset_shown_values, where later calls read them back. Confirming raises a
// second flag, copies the order into the draft and then moves to the next stage.
constexpr uint32_t creation_section = 64;

constexpr uint32_t flag_refresh = 0x100;
constexpr uint32_t flag_confirmed = 0x200;
// Views 0 and 1 each show one set of six preset values; view 2 shows the level byte. view_marks
// needs one entry for each view.
constexpr uint8_t views = 3;
constexpr int16_t view_mark_list = 120;
constexpr int16_t view_marks[] = {165, 166, 167};
constexpr int16_t image_dx = 6;
constexpr uint8_t image_style = 6;
// Marks a preset that no place has taken. It cannot clash with a stored place number, since those
// stay below ram::presets.
constexpr uint8_t free_place = 0xFF;
// The level follows two sets of six bytes in a preset's record: 2 * 6 = 12.
constexpr uint32_t level_byte = 12;
constexpr uint32_t text_buffer_bytes = 260; // 255 characters and the end mark, rounded
// Ends the substitution list, so a character of this value can never be one that gets replaced.
constexpr uint8_t list_end = 0xFF;

creation_draft draft(const routine& r) { return r.view<creation_draft>(ram::draft_pointer(r.rdram())); }

// The preset shown in a place of the random order.
uint32_t preset_at(const routine& r, uint32_t place) {
    r.require_index(place, ram::preset_places, "preset place");
    const uint8_t p = r.at(ram::preset_order, place);
    // The byte comes from game memory and goes on to index the value and image tables, so it gets
    // its own check.
    r.require_index(p, ram::presets, "preset");
    return p;
}

// The entry whose presets are shown; the image table (six words an entry) ends where the value
// table begins, which gives its entry count.
constexpr uint32_t preset_entries = (ram::preset_values - ram::preset_images) / (4 * ram::presets);

uint32_t entry(const routine& r) {
    // Going through uint16_t keeps the item's 16 bits as an unsigned number: -1 would become 65535
    // and then be measured against the entry count.
    const auto e = static_cast<uint32_t>(static_cast<uint16_t>(draft(r).stage0_item().get()));
    r.require_index(e, preset_entries, "preset entry");
    return e;
}

void reset_preset_cursor(uint8_t* rdram, recomp_context* ctx) {
    // Only the place goes back to the first; the view returns to 0 in move_cursor.
    const routine r(rdram, ctx, fn::reset_preset_cursor);
    ram::preset_cursor(rdram) = 0;
}

void store_preset_order(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::store_preset_order);
    // The cursor plays no part here: the draft gets the whole shown order, whichever preset is on
    // the model when the player confirms.
    const creation_draft d = draft(r);
    for (uint32_t i = 0; i < ram::preset_places; i++) {
        d.order(i) = r.at(ram::preset_order, i).get();
    }
}

// Each place redraws until it finds a preset no earlier place took.
void shuffle_preset_order(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::shuffle_preset_order);
    // Indexed by preset, holding the place that took it, which is the reverse of preset_order.
    uint8_t taken[ram::presets];
    std::fill(std::begin(taken), std::end(taken), free_place);
    for (uint32_t i = 0; i < ram::presets; i++) {
        uint32_t p = 0;
        // With draws 3, 3, 5 the first place takes 3, the second refuses the repeat and takes 5.
        // Fewer than ram::presets entries are taken whenever a place starts, so a free one is
        // always left to find. The number of random draws differs from run to run.
        do {
            p = r.call(engine::fn::get_random_below_u16, ram::presets);
            // Must come before the loop condition, which uses the draw as an index into a local
            // array.
            r.require_index(p, ram::presets, "drawn preset");
        } while (taken[p] != free_place);
        taken[p] = static_cast<uint8_t>(i);
        r.at(ram::preset_order, i) = static_cast<uint8_t>(p);
    }
}

void setup_preset_model(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::setup_preset_model);
    preview::reset_scene(r);
    preview::set_up_instance(r, ram::preset_variant(rdram));
}

// The cursor, model and order are prepared before the sprite task is created, because the sprite
// routines read them: show_preset_image looks up preset_order and place_preset_cursor reads the
// cursor. Creating the sprites earlier could show the order of a previous visit.
void preset_stage_entry(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::preset_stage_entry);
    r.call(fn::reset_preset_cursor);
    r.call(fn::setup_preset_model);
    r.call(fn::shuffle_preset_order);
    r.call(frontend::fn::create_sprite_task, ram::preset_sprites);
    r.call(fn::enter_stage, fn::preset_stage_frame);
}

// The six shown values in the channel order {s0, s2, s4, s1, s3, s5}.
void channel_order(const uint8_t (&s)[6], int32_t (&v)[6]) {
    // The bytes lie as three pairs; the first halves come out before the second halves. {10, 11,
    // 12, 13, 14, 15} becomes {10, 12, 14, 11, 13, 15}.
    const int32_t ordered[6] = {s[0], s[2], s[4], s[1], s[3], s[5]};
    std::copy(std::begin(ordered), std::end(ordered), std::begin(v));
}

// Reads back what show_preset_on_model stored the last time it ran in view 0 or 1.
void shown_values(const routine& r, uint8_t (&s)[6]) {
    for (uint32_t i = 0; i < 6; i++) {
        s[i] = r.at(ram::preset_shown_values, i);
    }
}

void apply_preset_to_model(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::apply_preset_to_model);
    uint8_t s[6];
    shown_values(r, s);
    int32_t v[6];
    channel_order(s, v);
    // The same six values go in for both sets, so the model gets the last shown set twice rather
    // than the preset's two separate sets.
    preview::show_both_sets(r, -10.0f, -8.0f, 130.0f, v, v, ram::preset_variant(rdram));
}

void show_preset_on_model(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::show_preset_on_model);
    const uint32_t p = preset_at(r, ram::preset_cursor(rdram));
    // Records are laid out entry by entry, ram::presets to an entry: with six presets, entry 2 and
    // preset 3 give record 6 * 2 + 3 = 15.
    const mem_span<uint8_t> e = r.span<uint8_t>(
        ram::preset_values + ram::preset_value_bytes * (ram::presets * entry(r) + p), ram::preset_value_bytes);
    const uint8_t view = ram::preset_view(rdram);
    uint8_t s[6];
    int32_t v[6];
    uint32_t set = preview::level_form;
    // The view number doubles as the set number and picks the bytes: view 0 reads 0 to 5, view 1
    // reads 6 to 11. They are also stored, because the level view and apply_preset_to_model need
    // them later.
    if (view < 2) {
        set = view;
        for (uint32_t i = 0; i < 6; i++) {
            s[i] = e[6 * view + i];
            r.at(ram::preset_shown_values, i) = s[i];
        }
        channel_order(s, v);
    } else {
        // The level view has no six values of its own. It takes the set shown last, puts it in
        // channel order and replaces only the first channel with the level; the stored set stays
        // unchanged, so the level does not leak into it.
        ram::preset_shown_level(rdram) = e[level_byte].get();
        shown_values(r, s);
        channel_order(s, v);
        v[0] = e[level_byte];
    }
    preview::apply_channel_values(r, set, v);
    // Views 0, 1 and 2 add 0, 1 and 4 to the whole_model bits; the level view is passed as 4, not
    // as its own number.
    preview::update(r, ram::preset_variant(rdram), preview::whole_model | (view < 2 ? view : 4u));
}

// The model task draws itself through the 3D engine: it never updates its sprite.
void preset_model_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::preset_model_step);
    // Tested before the leave flag, so a pass that finds both set still adds the instance before
    // the pools are reset and the task ends.
    if (flag_set(r, flag_confirmed)) {
        r.call(engine::fn::add_to_slot_table, preview::instance);
    }
    if (flag_set(r, flag_leave_stage)) {
        r.call(engine::fn::reset_screen_object_pools);
        r.call(frontend::fn::end_current_task);
        // After the pools are reset the model must not be refreshed, even if flag_refresh is set
        // as well.
        return;
    }
    if (flag_set(r, flag_refresh)) {
        r.call(fn::show_preset_on_model);
    }
}

void show_preset_view_mark(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::show_preset_view_mark);
    const uint8_t view = ram::preset_view(rdram);
    // A view number past the end falls back to the last mark: 5 would pick view_marks[2], which is
    // 167.
    r.call(engine::fn::set_sprite_by_group_entry, script_sprite(r).sprite.addr(), view_mark_list,
           view_marks[view < views ? view : views - 1]);
}

void place_preset_cursor(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::place_preset_cursor);
    const uint32_t sprite = script_sprite(r).sprite.addr();
    const uint8_t cursor = ram::preset_cursor(rdram);
    r.require_index(cursor, ram::preset_places, "preset cursor");
    // Positions are pairs of 16-bit x and y, four bytes to a place, so cursor 3 reads from offset
    // 12.
    const mem_span<int16_t> position = r.span<int16_t>(ram::preset_cursor_positions + 4 * uint32_t{cursor}, 2);
    r.call(frontend::fn::set_fe_sprite_position, sprite, int32_t{position[0]}, int32_t{position[1]});
}

void show_preset_image(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::show_preset_image);
    const stage_sprite s = script_sprite(r);
    const uint32_t element = s.element();
    // The sprite's slot number is its place in the random order, so the sprite itself does not
    // know which preset it shows.
    const uint32_t index = s.slot();
    const uint32_t p = preset_at(r, index);
    // preset_at has already checked that index lies within the shown places, which also bounds
    // this read.
    const mem_span<int16_t> position = r.span<int16_t>(ram::preset_image_positions + 4 * index, 2);
    // Each entry has a row of one-word images. With six presets, entry 2 and preset 3 read at 24 *
    // 2 + 4 * 3 = 60 bytes from the table start.
    const uint32_t image = r.span<uint32_t>(ram::preset_images + 4 * ram::presets * entry(r) + 4 * p, 1)[0];
    r.call(scene3d::fn::init_element_with_image, element, static_cast<int16_t>(position[0] + image_dx),
           position[1].get(), image_style, image);
}

void move_cursor(const routine& r, uint8_t step) {
    r.call(frontend::fn::request_sound_311);
    raise_flag_a(r, flag_refresh);
    raise_flag_a(r, flag_refresh);
    // A newly chosen preset starts in the first view, which also makes the next refresh store that
    // preset's own first set.
    ram::preset_view(r.rdram()) = 0;
    const mem_ref<uint8_t> cursor = ram::preset_cursor(r.rdram());
    // A step back is given as ram::preset_places - 1, so the sum never goes below zero. With five
    // places, back from 0 is (0 + 4) % 5 = 4 and back from 3 is 7 % 5 = 2.
    cursor = static_cast<uint8_t>((cursor + step) % ram::preset_places);
}
void preset_previous(uint8_t* rdram, recomp_context* ctx) {
    move_cursor(routine(rdram, ctx, fn::preset_previous), ram::preset_places - 1);
}
void preset_next(uint8_t* rdram, recomp_context* ctx) { move_cursor(routine(rdram, ctx, fn::preset_next), 1); }

void preset_view_previous(uint8_t* rdram, recomp_context* ctx) {
    // The way back is handed over as the positive step 2, in the manner of move_cursor.
    turn_model_view(routine(rdram, ctx, fn::preset_view_previous), ram::preset_view, flag_refresh, views - 1);
}
void preset_view_next(uint8_t* rdram, recomp_context* ctx) {
    turn_model_view(routine(rdram, ctx, fn::preset_view_next), ram::preset_view, flag_refresh, 1);
}

void preset_confirm(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::preset_confirm);
    r.call(frontend::fn::request_sound_310);
    // This flag is what makes preset_model_step add the instance to the slot table. The order is
    // then stored in the draft before the stage changes.
    raise_flag_a(r, flag_confirmed);
    r.call(fn::store_preset_order);
    r.call(fn::go_to_next_stage);
}

// Nothing in the game calls it; it stays a routine at its address for mods.
void compare_texts_folded(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::compare_texts_folded);
    const auto [first, second] = r.args<uint32_t, uint32_t>();
    // The copies live on the game's stack because the called game routines take addresses in game
    // memory. One frame holds both, the second text 260 bytes after the first; the caller's texts
    // are not altered by the folding.
    const recomp::StackFrame local(ctx, 2 * text_buffer_bytes);
    const uint32_t a = local.addr();
    const uint32_t b = local.addr() + text_buffer_bytes;
    r.call(fn::copy_game_text, a, first);
    r.call(fn::copy_game_text, b, second);
    const uint32_t length = r.call(fn::game_text_length, a);
    const mem_span<uint8_t> from = r.span<uint8_t>(ram::substitution_from, ram::substitution_pairs);
    const mem_span<uint8_t> to = r.span<uint8_t>(ram::substitution_to, ram::substitution_pairs);
    const mem_span<uint8_t> text_a = r.span<uint8_t>(a, text_buffer_bytes);
    const mem_span<uint8_t> text_b = r.span<uint8_t>(b, text_buffer_bytes);
    // The first text's length sets how far both copies are folded, and the second bound keeps the
    // index inside the buffers.
    for (uint32_t i = 0; i < length && i < text_buffer_bytes; i++) {
        uint32_t j = 0;
        // A match does not end the search, so a replaced character is compared with the later
        // pairs too: pairs a to b and then b to c turn a into c. The order of the pairs therefore
        // matters.
        for (; j < ram::substitution_pairs && from[j] != list_end; j++) {
            for (const mem_span<uint8_t>* text : {&text_a, &text_b}) {
                if ((*text)[i] == from[j]) {
                    (*text)[i] = to[j].get();
                }
            }
        }
        // j gets this far only when no end mark was met. The check sits inside the character loop,
        // so an empty first text never reaches it.
        if (j == ram::substitution_pairs) {
            r.fatal("the substitution list has no end mark\n");
        }
    }
    r.ret(r.call(fn::compare_game_texts, a, b));
}

} // namespace

routine_table preset_stage_routines() {
    // A template entry names its routine twice, for the macro and as the first template argument;
    // the two must agree, because the body uses that argument as its own id.
    static constexpr routine_entry table[] = {
        US_TEMPLATE_ROUTINE(preset_caption_step, caption_step<fn::preset_caption_step>),
        US_TEMPLATE_ROUTINE(init_preset_caption, init_stage_caption<fn::init_preset_caption, ram::preset_caption>),
        US_ROUTINE(show_preset_view_mark),
        US_TEMPLATE_ROUTINE(preset_view_mark_step,
                            refresh_step<fn::preset_view_mark_step, fn::show_preset_view_mark, flag_refresh, false>),
        US_ROUTINE(show_preset_image),
        US_TEMPLATE_ROUTINE(preset_cursor_step,
                            refresh_step<fn::preset_cursor_step, fn::place_preset_cursor, flag_refresh, false>),
        US_ROUTINE(place_preset_cursor),
        US_ROUTINE(apply_preset_to_model),
        US_ROUTINE(show_preset_on_model),
        US_ROUTINE(preset_model_step),
        US_ROUTINE(setup_preset_model),
        US_ROUTINE(preset_stage_entry),
        US_ROUTINE(reset_preset_cursor),
        US_ROUTINE(store_preset_order),
        US_ROUTINE(shuffle_preset_order),
        US_ROUTINE(compare_texts_folded),
        US_TEMPLATE_ROUTINE(preset_stage_frame, stage_frame_step<fn::preset_stage_frame, ram::preset_handlers>),
        US_ROUTINE(preset_confirm),
        US_TEMPLATE_ROUTINE(preset_back, back_from_stage<fn::preset_back>),
        US_ROUTINE(preset_previous),
        US_ROUTINE(preset_next),
        US_ROUTINE(preset_view_previous),
        US_ROUTINE(preset_view_next),
        US_TEMPLATE_ROUTINE(preset_no_action, no_effect<fn::preset_no_action>),
    };
    return {creation_section, table};
}

} // namespace us::expansion

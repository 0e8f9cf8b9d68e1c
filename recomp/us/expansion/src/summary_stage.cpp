// The summary stage of the creation flow: every choice of the draft on one page with the 3D model
// in three views, and a yes/no answer whose first side commits the draft and whose second goes
// back one stage.
#include "us_expansion/routines.hpp"

#include <algorithm>
#include <iterator>

#include "model_preview.hpp"
#include "screen_steps.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/expansion.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/routine.hpp"
#include "us_expansion/creation_draft.hpp"

namespace us::expansion {
namespace {

// Shows the draft through a set of sprite tasks, each of which reads its own part of it through
// the draft pointer; nothing here writes to the draft directly. Entry clears the answer and the
// view, resets the scene, creates the sprites and installs the frame step, which calls one handler
// per menu code. The handlers talk to the sprites through two bytes in RAM: the cursor polls the
// answer every frame, while a change of view also raises a flag that the view mark and the model
// wait for. Confirm acts once an answer is chosen, and then either commits the draft or goes back.
constexpr uint32_t creation_section = 64;

// Stored in a signed byte. While it stands, the cursor is hidden and confirm does nothing.
constexpr int8_t no_answer = -1;
constexpr int8_t answer_commit = 0;
constexpr int8_t answer_back = 1;
constexpr uint8_t views = 3;
// Raised by turn_model_view; the view mark's refresh step and summary_model_step both redraw on
// it.
constexpr uint32_t flag_view_changed = 0x1000;
constexpr int16_t view_mark_list = 120;
constexpr int16_t view_marks[] = {153, 154, 155};
constexpr uint8_t shown_style = 6;
constexpr uint8_t shown_layer = 4;
constexpr int16_t shown_x = 50;
constexpr int16_t object_x = 356;
constexpr int16_t object_y = 104;
// The scales travel as the raw bits of single-precision floats, because the call is given integer
// words.
constexpr uint32_t object_scale_bits = 0x3C75C28F; // 0.015
constexpr uint32_t object_depth_bits = 0x3CA3D70A; // 0.02
constexpr uint32_t number_columns = 3;
// The item picker's {list, entry} and palette pairs, one per item.
constexpr uint32_t picker_items = 20;

// The pointer is read from RAM again on each call, so no routine holds a draft address from an
// earlier frame.
creation_draft draft(const routine& r) { return r.view<creation_draft>(ram::draft_pointer(r.rdram())); }

uint8_t draft_byte(const routine& r, uint32_t offset) { return r.span<uint8_t>(draft(r).addr() + offset, 1)[0]; }

// v(row, second, set) of the appearance values.
int32_t value(const creation_draft& d, uint32_t row, uint32_t second, uint32_t set) {
    // With rows 0-2, second 0-1 and set 0-1 this covers values 0 to 11. Row 2, second 1, set 0
    // gives 8 + 2 + 0 = 10.
    return d.appearance(4 * row + 2 * second + set);
}

void values_of_set(const creation_draft& d, uint32_t set, int32_t (&v)[6]) {
    // The three rows of the first column come before those of the second, which is the order
    // apply_channel_values is given. Set 0 picks values 0, 4, 8, 2, 6, 10 and set 1 picks 1, 5, 9,
    // 3, 7, 11.
    const int32_t values[6] = {value(d, 0, 0, set), value(d, 1, 0, set), value(d, 2, 0, set),
                               value(d, 0, 1, set), value(d, 1, 1, set), value(d, 2, 1, set)};
    std::copy(std::begin(values), std::end(values), std::begin(v));
}

// An element of the page: the sprite task's 2D element (read with the arguments, before any
// call) with an image at (50, y), on layer 4.
void show_element(const routine& r, uint32_t element, int16_t y, uint32_t image) {
    r.call(scene3d::fn::init_element_with_image, element, shown_x, y, shown_style, image);
    r.call(gfx2d::fn::set_element_byte12, element, shown_layer);
}

void show_text(const routine& r, uint32_t element, int16_t y, uint32_t text, uint8_t spacing) {
    r.call(scene3d::fn::init_element_with_image_ext, element, shown_x, y, shown_style, text, int16_t{0}, spacing,
           uint8_t{2});
    r.call(gfx2d::fn::set_element_byte12, element, shown_layer);
}

void init_summary_caption(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::init_summary_caption);
    const uint32_t element = script_sprite(r).element();
    r.call(scene3d::fn::init_element_with_image, element, int16_t{60}, int16_t{170}, uint8_t{11}, ram::summary_caption);
    // Written after the init call, so that 2 stands whatever the init left in this byte.
    r.span<uint8_t>(element + 0x21, 1)[0] = 2;
}

// The cursor runs every frame without testing the leave flag: the flow's stage switch ends its
// task with the others.
void place_summary_cursor(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::place_summary_cursor);
    const stage_sprite s = script_sprite(r);
    const int8_t answer = ram::summary_answer(rdram);
    // Has to be tested before the index check: -1 seen as an unsigned byte is 255 and would fail
    // the limit of 2.
    if (answer == no_answer) {
        r.call(engine::fn::hide_sprite, s.sprite.addr());
        return;
    }
    r.require_index(static_cast<uint8_t>(answer), 2, "summary answer");
    r.call(engine::fn::show_sprite, s.sprite.addr());
    // Four bytes per answer, an x and a y halfword: answer 1 reads its pair at offset 4.
    const mem_span<int16_t> position = r.span<int16_t>(ram::summary_cursor_positions + 4 * uint32_t(answer), 2);
    r.call(frontend::fn::set_fe_sprite_position, s.sprite.addr(), int32_t{position[0]}, int32_t{position[1]});
}

void summary_cursor_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::summary_cursor_step);
    const stage_sprite s = step_sprite(r);
    // Placed anew each frame, so the answer handlers just change the byte and need no flag to move
    // the cursor.
    r.call(fn::place_summary_cursor, s.sprite.addr(), s.motion.addr());
    s.end_frame();
}

void show_summary_view_mark(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::show_summary_view_mark);
    const uint8_t view = ram::summary_view(rdram);
    // A view byte of 3 or more takes the last mark, 155, matching show_summary_view, which draws
    // the level view for it.
    r.call(engine::fn::set_sprite_by_group_entry, script_sprite(r).sprite.addr(), view_mark_list,
           view_marks[view < views ? view : views - 1]);
}

void show_summary_image(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::show_summary_image);
    // Fetched before the table lookup below, which is a call of its own.
    const uint32_t element = script_sprite(r).element();
    const uint32_t image = r.call(frontend::fn::get_expansion_table_word, uint32_t{draft_byte(r, 0x01)});
    show_element(r, element, 35, image);
}

void show_summary_item_sprite(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::show_summary_item_sprite);
    const int16_t item = draft(r).picker_item();
    // The cast to unsigned lets one upper limit catch negative items too: -1 becomes 65535 and
    // fails against 20.
    r.require_index(static_cast<uint16_t>(item), picker_items, "picked item");
    // Both tables hold two bytes per item, so item 7 uses bytes 14 and 15 of each.
    const uint32_t k = 2 * static_cast<uint32_t>(item);
    const mem_span<uint8_t> entries = r.span<uint8_t>(ram::picker_images, 2 * picker_items);
    const mem_span<uint8_t> palettes = r.span<uint8_t>(ram::picker_palettes, 2 * picker_items);
    const uint32_t sprite = script_sprite(r).sprite.addr();
    r.call(engine::fn::set_sprite_by_group_entry, sprite, int16_t{entries[k]}, int16_t{entries[k + 1]});
    r.call(gfx2d::fn::point_sprite_palette, sprite, palettes[k].get(), palettes[k + 1].get());
}

void show_summary_text_1(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::show_summary_text_1);
    // The address handed over lies inside the draft itself; no copy of the text is made here.
    show_text(r, script_sprite(r).element(), 58, draft(r).addr() + creation_draft::text_1_offset, 8);
}

void show_summary_text_2(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::show_summary_text_2);
    show_text(r, script_sprite(r).element(), 104, draft(r).addr() + creation_draft::text_2_offset, 12);
}

void show_summary_list_item(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::show_summary_list_item);
    const int16_t item = draft(r).list_item();
    // Checked before the image lookup, with the same unsigned cast that turns a negative item into
    // one above the limit.
    r.require_index(static_cast<uint16_t>(item), ram::list_items, "list item");
    show_element(r, script_sprite(r).element(), 81, r.at(ram::list_large_images, static_cast<uint32_t>(item)).get());
}

void show_summary_number(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::show_summary_number);
    const uint32_t element = script_sprite(r).element();
    const int32_t n = draft(r).wheel_value();
    for (uint32_t i = 0; i < number_columns; i++) {
        // Columns 0, 1 and 2 ask for digits 2, 1 and 0. Each digit is added to its column's own
        // character base, so a 7 is stored as that base plus 7.
        const uint32_t digit = r.call(fn::number_digit, n, 2 - i);
        r.at(ram::number_text, i) = static_cast<uint8_t>(r.at(ram::number_character_bases, i) + digit);
    }
    // Shown after the loop has written all three characters; whatever follows them in number_text
    // is left as it was.
    show_element(r, element, 127, ram::number_text.addr);
}

void show_summary_choice(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::show_summary_choice);
    // Any nonzero value counts as the second choice, which keeps the index within 0 and 1.
    show_element(r, script_sprite(r).element(), 150, ram::choice_texts[draft(r).two_way() == 0 ? 0 : 1]);
}

void create_summary_object(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::create_summary_object);
    const stage_sprite s = script_sprite(r);
    const uint32_t object = r.call(engine::fn::create_screen_object, int16_t{draft_byte(r, 0x1D)}, object_x, object_y);
    // The object is kept in the task's local 15, which is (0x60 - 0x24) / 4, so it can be found
    // again from the task.
    s.task().local(stage_sprite::object_local) = object;
    r.call(engine::fn::set_object_scale, object, object_scale_bits, object_scale_bits, object_depth_bits);
}

bool model_ended(const routine& r) {
    if (!flag_set(r, flag_leave_stage)) {
        return false;
    }
    // Clears the object pools as a whole and not one object. Both model steps come through here,
    // and a true result tells them to do no more work on the sprite or the view.
    r.call(engine::fn::reset_screen_object_pools);
    r.call(frontend::fn::end_current_task);
    return true;
}

void summary_model_sprite_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::summary_model_sprite_step);
    const stage_sprite s = step_sprite(r);
    if (!model_ended(r)) {
        s.end_frame();
    }
}

// The model task draws itself through the 3D engine: it never updates its sprite.
void summary_model_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::summary_model_step);
    // The leave test comes first, so a view change raised in the frame the stage is left does not
    // draw into pools that were just reset.
    if (!model_ended(r) && flag_set(r, flag_view_changed)) {
        r.call(fn::show_summary_view);
    }
}

void setup_summary_model(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::setup_summary_model);
    preview::place(r, -4.0f, -4.0f, 160.0f);
    preview::set_up_instance(r, 0);
    const creation_draft d = draft(r);
    // Both value sets are applied before the model starts. The level form is left to
    // show_summary_view, which applies it when that view is chosen.
    for (uint32_t set = 0; set < 2; set++) {
        int32_t v[6];
        values_of_set(d, set, v);
        preview::apply_channel_values(r, set, v);
    }
    preview::start(r, 0);
}

void show_summary_view(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::show_summary_view);
    const creation_draft d = draft(r);
    const uint8_t view = ram::summary_view(rdram);
    int32_t v[6];
    // The view adds its own bits to whole_model: nothing for view 0, 1 for view 1, and 4 for the
    // level view.
    uint32_t flags = preview::whole_model;
    if (view < 2) {
        values_of_set(d, view, v);
        preview::apply_channel_values(r, view, v);
        flags |= view;
    } else {
        // The level view starts from set 0 and replaces its first value, appearance value 0, with
        // the draft's level. The other five stay those of view 0.
        values_of_set(d, 0, v);
        v[0] = d.appearance_level();
        preview::apply_channel_values(r, preview::level_form, v);
        flags |= 4;
    }
    preview::update(r, 0, flags);
}

void reset_summary_answer(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::reset_summary_answer);
    ram::summary_answer(rdram) = no_answer;
    // Starts at view 0; turn_model_view moves the byte only while it is below 3, so it needs a
    // valid start to turn at all.
    ram::summary_view(rdram) = 0;
}

void reset_summary_scene(uint8_t* rdram, recomp_context* ctx) {
    preview::reset_scene(routine(rdram, ctx, fn::reset_summary_scene));
}

void summary_stage_entry(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::summary_stage_entry);
    // Both resets run before the sprites are created, because the cursor and the view mark read
    // these bytes and would otherwise show what the last visit left.
    r.call(fn::reset_summary_answer);
    r.call(fn::reset_summary_scene);
    r.call(frontend::fn::create_sprite_task, ram::summary_sprites);
    // Comes last, so the frame step takes input once the bytes, the scene and the sprites are set
    // up.
    r.call(fn::enter_stage, fn::summary_stage_frame);
}

void summary_confirm(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::summary_confirm);
    const int8_t answer = ram::summary_answer(rdram);
    // Without an answer the press is dropped before any sound, and the stage stays as it is.
    if (answer != answer_commit && answer != answer_back) {
        return;
    }
    r.call(frontend::fn::request_sound_310);
    // The scene is reset for either answer, before control passes to the commit or to the previous
    // stage.
    r.call(fn::reset_summary_scene);
    r.call(answer == answer_commit ? fn::commit_creation_draft : fn::go_to_previous_stage);
}

// From no answer a handler selects its own side; a second press moves to the other side only
// from its own.
void press_answer(const routine& r, int8_t own) {
    const mem_ref<int8_t> answer = ram::summary_answer(r.rdram());
    const int8_t other = own == answer_commit ? answer_back : answer_commit;
    // With own = 1, a first press turns -1 into 1, a second turns 1 into 0, and a third does
    // nothing because 0 is not its own side. The sound is requested just when the answer changes.
    if (answer == no_answer) {
        r.call(frontend::fn::request_sound_311);
        answer = own;
    } else if (answer == own) {
        r.call(frontend::fn::request_sound_311);
        answer = other;
    }
}
void summary_answer_1_side(uint8_t* rdram, recomp_context* ctx) {
    press_answer(routine(rdram, ctx, fn::summary_answer_1_side), answer_back);
}
void summary_answer_0_side(uint8_t* rdram, recomp_context* ctx) {
    press_answer(routine(rdram, ctx, fn::summary_answer_0_side), answer_commit);
}

void summary_view_previous(uint8_t* rdram, recomp_context* ctx) {
    // Steps back by adding 2 modulo 3, which avoids going below zero in an unsigned byte: 0 goes
    // to 2, 2 to 1 and 1 to 0.
    turn_model_view(routine(rdram, ctx, fn::summary_view_previous), ram::summary_view, flag_view_changed, views - 1);
}
void summary_view_next(uint8_t* rdram, recomp_context* ctx) {
    turn_model_view(routine(rdram, ctx, fn::summary_view_next), ram::summary_view, flag_view_changed, 1);
}

} // namespace

routine_table summary_stage_routines() {
    // The template rows register one shared step under several ids. The caption and item steps
    // free their element chain when the stage is left, while the view mark passes false for it,
    // since its refresh routine sets a sprite image and uses no element.
    static constexpr routine_entry table[] = {
        US_TEMPLATE_ROUTINE(summary_caption_step, caption_step<fn::summary_caption_step>),
        US_ROUTINE(init_summary_caption),
        US_TEMPLATE_ROUTINE(summary_item_step, caption_step<fn::summary_item_step>),
        US_ROUTINE(summary_cursor_step),
        US_ROUTINE(place_summary_cursor),
        US_ROUTINE(show_summary_view_mark),
        US_TEMPLATE_ROUTINE(
            summary_view_mark_step,
            refresh_step<fn::summary_view_mark_step, fn::show_summary_view_mark, flag_view_changed, false>),
        US_ROUTINE(show_summary_image),
        US_ROUTINE(show_summary_item_sprite),
        US_ROUTINE(show_summary_text_1),
        US_ROUTINE(show_summary_text_2),
        US_ROUTINE(create_summary_object),
        US_ROUTINE(summary_model_sprite_step),
        US_ROUTINE(setup_summary_model),
        US_ROUTINE(show_summary_view),
        US_ROUTINE(summary_model_step),
        US_ROUTINE(show_summary_list_item),
        US_ROUTINE(show_summary_number),
        US_ROUTINE(show_summary_choice),
        US_ROUTINE(summary_stage_entry),
        US_ROUTINE(reset_summary_answer),
        US_ROUTINE(reset_summary_scene),
        US_TEMPLATE_ROUTINE(summary_stage_frame, stage_frame_step<fn::summary_stage_frame, ram::summary_handlers>),
        US_ROUTINE(summary_confirm),
        US_TEMPLATE_ROUTINE(summary_no_action_1, no_effect<fn::summary_no_action_1>),
        US_ROUTINE(summary_answer_1_side),
        US_ROUTINE(summary_answer_0_side),
        US_ROUTINE(summary_view_previous),
        US_ROUTINE(summary_view_next),
        US_TEMPLATE_ROUTINE(summary_no_action_2, no_effect<fn::summary_no_action_2>),
    };
    return {creation_section, table};
}

} // namespace us::expansion

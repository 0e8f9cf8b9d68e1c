// The two-way choice stage of the creation flow: a value of 0 or 1 shown as a text image and a
// mark, stored in the draft only on confirm.
#include "us_expansion/routines.hpp"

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

constexpr uint32_t creation_section = 64;

// Raised by select when the value changes, and given to choice_text_step as the flag it refreshes
// the text on. The mark does not depend on it.
constexpr uint32_t flag_changed = 0x1000;
constexpr int16_t not_set = -1;
constexpr int16_t default_choice = 1;
constexpr int16_t mark_list = 120;
// Indexed by the result of shown: choice 0 uses entry 88 and choice 1 uses entry 89. Since shown
// gives only 0 or 1, the index stays within the array.
constexpr int16_t mark_entries[] = {88, 89};
constexpr int16_t text_x = 168;
constexpr int16_t text_y = 26;
constexpr uint8_t text_style = 5;
constexpr uint8_t text_layer = 4;

// Any stored value other than 0 shows as choice 1; it stays stored until 0 is chosen.
uint32_t shown(uint8_t* rdram) { return ram::choice(rdram) == 0 ? 0 : 1; }

creation_draft draft(const routine& r) { return r.view<creation_draft>(ram::draft_pointer(r.rdram())); }

// Loads the working value from the draft when the stage is entered. A draft value of -1 gives 1,
// and anything else is taken unchanged. The draft itself keeps its -1 until store_choice runs.
void restore_choice(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::restore_choice);
    const int16_t stored = draft(r).two_way();
    ram::choice(rdram) = stored == not_set ? default_choice : stored;
}

// Passed to the confirm routine in the table below, while choice_back is built without it. A
// choice changed but not confirmed therefore stays out of the draft, and the next entry restores
// the old one.
void store_choice(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::store_choice);
    draft(r).two_way() = ram::choice(rdram).get();
}

void choice_stage_entry(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::choice_stage_entry);
    // The value is restored before the sprites are created, because the mark and the text both
    // read it to pick their image.
    r.call(fn::restore_choice);
    r.call(frontend::fn::create_sprite_task, ram::choice_sprites);
    r.call(fn::enter_stage, fn::choice_stage_frame);
}

// The value is written before the flag is raised, so a step that reacts to the flag reads the new
// choice. Both callers test the old value first, so pressing for the choice already shown gives no
// sound and no refresh.
void select(const routine& r, int16_t value) {
    r.call(frontend::fn::request_sound_311);
    ram::choice(r.rdram()) = value;
    raise_flag_a(r, flag_changed);
}
void choice_set_0(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::choice_set_0);
    if (ram::choice(rdram) != 0) {
        select(r, 0);
    }
}
void choice_set_1(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::choice_set_1);
    // A stored value such as 5 already shows as choice 1, so it counts as chosen and is not
    // replaced by 1.
    if (ram::choice(rdram) == 0) {
        select(r, 1);
    }
}

void show_choice_mark(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::show_choice_mark);
    const stage_sprite s = script_sprite(r);
    r.call(engine::fn::set_sprite_by_group_entry, s.sprite.addr(), mark_list, mark_entries[shown(rdram)]);
}

void show_choice_text(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::show_choice_text);
    const uint32_t element = script_sprite(r).element();
    r.call(scene3d::fn::init_element_with_image, element, text_x, text_y, text_style, ram::choice_texts[shown(rdram)]);
    // The layer byte is set after the init, so it holds whatever the init wrote there.
    r.call(gfx2d::fn::set_element_byte12, element, text_layer);
}

// The mark is redrawn every frame and never tests the leave flag: the flow's stage switch ends
// its task with the others.
void choice_mark_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::choice_mark_step);
    const stage_sprite s = step_sprite(r);
    r.call(fn::show_choice_mark, s.sprite.addr(), s.motion.addr());
    s.end_frame();
}

} // namespace

routine_table choice_stage_routines() {
    // The templates supply the steps that stages have in common, each bound here to its own
    // routine address and to this stage's data, such as choice_handlers for the frame step and
    // store_choice for the confirm.
    static constexpr routine_entry table[] = {
        US_TEMPLATE_ROUTINE(init_choice_caption, init_stage_caption<fn::init_choice_caption, ram::choice_caption>),
        US_TEMPLATE_ROUTINE(choice_caption_step, caption_step<fn::choice_caption_step>),
        US_ROUTINE(choice_mark_step),
        US_ROUTINE(show_choice_mark),
        US_ROUTINE(show_choice_text),
        US_TEMPLATE_ROUTINE(choice_text_step,
                            refresh_step<fn::choice_text_step, fn::show_choice_text, flag_changed, true>),
        US_ROUTINE(choice_stage_entry),
        US_ROUTINE(restore_choice),
        US_ROUTINE(store_choice),
        US_TEMPLATE_ROUTINE(choice_stage_frame, stage_frame_step<fn::choice_stage_frame, ram::choice_handlers>),
        US_TEMPLATE_ROUTINE(confirm_stage_choice, confirm_stage<fn::confirm_stage_choice, fn::store_choice>),
        US_TEMPLATE_ROUTINE(choice_back, back_from_stage<fn::choice_back>),
        US_ROUTINE(choice_set_0),
        US_ROUTINE(choice_set_1),
        US_TEMPLATE_ROUTINE(choice_no_action, no_effect<fn::choice_no_action>),
    };
    return {creation_section, table};
}

} // namespace us::expansion

// The variant stage of the creation flow: ten variants shown as a two-digit number and as a 3D
// preview whose model follows the variant. Each change is applied at once to special team 106's
// variant byte, so the 3D engine maps that team to the shown model even after back.
#include "us_expansion/routines.hpp"

#include <bit>

#include "screen_steps.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/expansion.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/routine.hpp"
#include "us_expansion/creation_draft.hpp"

namespace us::expansion {
namespace {

// Runs one stage on a single working value, ram::variant, which entry loads from the creation
// draft and the previous and next handlers move. Accepting writes the value back to the draft
// before going on, while going back leaves the draft as it was. The handlers draw nothing
// themselves: they update the value and raise flags, and the sprite routines for the two digits
// and the preview read these. The preview object belongs to its sprite task, which replaces the
// model after a change and clears the object pools when the stage is left.
constexpr uint32_t creation_section = 64;

constexpr uint32_t flag_confirmed = 0x100;
// Raised by change_variant and tested in step_variant_object, which then swaps the model.
constexpr uint32_t flag_changed = 0x200;
// Values run from 0 to 9, so the tens digit of a value in range is 0.
constexpr int16_t variants = 10;
constexpr uint32_t special_team_106 = 0;
constexpr int16_t digit_list = 120;
// Entry of digit 0; digit d uses entry 101 + d.
constexpr int16_t first_digit_entry = 101;
constexpr int16_t preview_resource = 106;
constexpr int16_t preview_x = 146;
constexpr int16_t preview_y = 80;
constexpr uint32_t preview_scale_bits = 0x3CD4FDF3; // 0.026

int16_t variant(uint8_t* rdram) { return ram::variant(rdram); }

// A draft value of -1 starts the stage at 0. Only the working value is written, so such a draft
// keeps its -1 until variant_accept stores a choice.
void init_variant_value(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::init_variant_value);
    const int16_t stored = r.view<creation_draft>(ram::draft_pointer(rdram)).variant();
    ram::variant(rdram) = stored == -1 ? int16_t{0} : stored;
}

void store_variant_value(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::store_variant_value);
    r.view<creation_draft>(ram::draft_pointer(rdram)).variant() = variant(rdram);
}

// The value is set before the sprites that show it are started, and the pools are reset before
// create_variant_object makes its object, since a later reset would take the preview away.
void enter_variant_stage(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::enter_variant_stage);
    r.call(fn::init_variant_value);
    r.call(engine::fn::reset_screen_object_pools);
    r.call(frontend::fn::create_sprite_task, ram::variant_sprites);
    r.call(fn::enter_stage, fn::variant_frame_step);
}

void variant_accept(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::variant_accept);
    raise_flag_a(r, flag_confirmed);
    r.call(frontend::fn::request_sound_310);
    // Must precede the stage change, so that the draft already holds the choice when the next
    // stage begins.
    r.call(fn::store_variant_value);
    r.call(fn::go_to_next_stage);
}

// Nothing is stored: with 3 in the draft and 5 on screen, the next entry starts at 3 again.
void variant_back(uint8_t* rdram, recomp_context* ctx) {
    routine(rdram, ctx, fn::variant_back).call(fn::go_to_previous_stage);
}

// The scale only takes effect when the next preview is created, at the stage's next entry.
void scale_depth(const routine& r, float factor) {
    r.call(frontend::fn::request_sound_311);
    // Factors accumulate in the stored word, which entering the stage does not reset here: two
    // doublings give 4 times the depth, and one halving then brings it to 2.
    ram::variant_depth_scale(r.rdram()) = factor * ram::variant_depth_scale(r.rdram());
}
void variant_scale_double(uint8_t* rdram, recomp_context* ctx) {
    scale_depth(routine(rdram, ctx, fn::variant_scale_double), 2.0f);
}
void variant_scale_half(uint8_t* rdram, recomp_context* ctx) {
    scale_depth(routine(rdram, ctx, fn::variant_scale_half), 0.5f);
}

// Expects a value already wrapped to 0-9, as both callers pass it.
void change_variant(const routine& r, int16_t value) {
    r.call(frontend::fn::request_sound_311);
    ram::variant(r.rdram()) = value;
    r.call(scene3d::fn::set_special_team_offset, special_team_106, int32_t{value});
    raise_flag_a(r, flag_changed);
}
// Wraps downwards: 0 becomes 9, 5 becomes 4.
void variant_previous(uint8_t* rdram, recomp_context* ctx) {
    const int16_t v = variant(rdram);
    change_variant(routine(rdram, ctx, fn::variant_previous), static_cast<int16_t>(v == 0 ? variants - 1 : v - 1));
}
// Wraps upwards: 9 becomes 0.
void variant_next(uint8_t* rdram, recomp_context* ctx) {
    const int16_t v = variant(rdram);
    change_variant(routine(rdram, ctx, fn::variant_next), static_cast<int16_t>(v == variants - 1 ? 0 : v + 1));
}

void set_digit(const routine& r, int32_t digit) {
    // Passes on the calling routine's own first argument. Variant 7 gives entry 101 for the tens
    // and 108 for the units.
    r.call(engine::fn::set_sprite_by_group_entry, r.arg<uint32_t>(), digit_list,
           static_cast<int16_t>(digit + first_digit_entry));
}
void set_variant_tens_digit(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_variant_tens_digit);
    set_digit(r, r.div(int32_t{variant(rdram)}, 10));
}
void set_variant_units_digit(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_variant_units_digit);
    set_digit(r, r.rem(int32_t{variant(rdram)}, 10));
}

void create_variant_object(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::create_variant_object);
    const stage_sprite s = script_sprite(r);
    const uint32_t object = r.call<uint32_t>(engine::fn::create_screen_object, preview_resource, preview_x, preview_y);
    // Kept in the task's local because step_variant_object needs the same object on later frames.
    s.task().local(stage_sprite::object_local) = object;
    // Scales travel as raw float bits, hence the bit_cast; the first two are fixed and only the
    // third follows the adjustable depth.
    r.call(engine::fn::set_object_scale, object, preview_scale_bits, preview_scale_bits,
           std::bit_cast<uint32_t>(ram::variant_depth_scale(rdram).get()));
}

void step_variant_object(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_variant_object);
    const stage_sprite s = step_sprite(r);
    // Leaving is tested first and returns at once, so no model is attached to an object whose pool
    // was just reset.
    if (flag_set(r, flag_leave_stage)) {
        r.call(engine::fn::reset_screen_object_pools);
        r.call(frontend::fn::end_current_task);
        return;
    }
    if (flag_set(r, flag_changed)) {
        r.call(engine::fn::attach_object_model, s.task().local(stage_sprite::object_local).get(),
               ram::variant_model(rdram).get());
    }
    s.end_frame();
}

} // namespace

routine_table variant_stage_routines() {
    static constexpr routine_entry table[] = {
        US_TEMPLATE_ROUTINE(init_variant_caption, init_stage_caption<fn::init_variant_caption, ram::variant_caption>),
        US_TEMPLATE_ROUTINE(step_stage_caption_b, caption_step<fn::step_stage_caption_b>),
        US_ROUTINE(set_variant_tens_digit),
        US_TEMPLATE_ROUTINE(step_variant_tens_digit, digit_step<fn::step_variant_tens_digit, fn::set_variant_tens_digit>),
        US_ROUTINE(set_variant_units_digit),
        US_TEMPLATE_ROUTINE(step_variant_units_digit, digit_step<fn::step_variant_units_digit, fn::set_variant_units_digit>),
        US_ROUTINE(create_variant_object),
        US_ROUTINE(step_variant_object),
        US_ROUTINE(enter_variant_stage),
        US_ROUTINE(init_variant_value),
        US_ROUTINE(store_variant_value),
        US_TEMPLATE_ROUTINE(variant_frame_step, stage_frame_step<fn::variant_frame_step, ram::variant_handlers>),
        US_ROUTINE(variant_accept),
        US_ROUTINE(variant_back),
        US_ROUTINE(variant_scale_double),
        US_ROUTINE(variant_scale_half),
        US_ROUTINE(variant_previous),
        US_ROUTINE(variant_next),
        US_TEMPLATE_ROUTINE(empty_handler_b, no_effect<fn::empty_handler_b>),
    };
    return {creation_section, table};
}

} // namespace us::expansion

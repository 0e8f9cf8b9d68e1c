// The preferred-side screen of the player editor: three choices, a pulsing label of the
// current one and a player model whose pose follows it. Confirming stores a random value of the
// choice's range in the player being edited; cancelling leaves him as he was.
#include "us_screens/routines.hpp"

#include <bit>
#include <cstdint>

#include "editor_work.hpp"
#include "register_screen.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/model_instance.hpp"
#include "us_common/routine.hpp"
#include "us_common/sprite_motion.hpp"
#include "us_common/sprites.hpp"

namespace us::screens::s30 {
namespace {

// The choice runs from 0 to 2. This count is the modulus when the choice moves and the bound
// checked before the label table and the frame rows are indexed. A fourth choice would also need
// its own case in store_side_value and apply_side_model_pose, whose defaults do nothing.
constexpr uint8_t choices = 3;
// Byte offsets in the player record. The side byte is read when the choice is first set and
// written on confirm; the two shape bytes are only read, to build the model's body.
constexpr uint32_t side_offset = 0x2A, shape_offset = 0x2D, second_shape_offset = 0x2E;
constexpr uint8_t side_screen_bit = 6;
constexpr uint16_t palette_bank = 128;
// Choices 0 and 1 start the same script, so this bit is all that tells their poses apart.
constexpr uint32_t pose_flag = 0x10;

model_instance side_model(const routine& r) { return r.view<model_instance>(scene3d::ram::model_instances); }

// The number of a choice sprite is the parameter of its motion record, not a field of the sprite,
// so that record must be set before the palette, frame and position routines below can use it.
uint32_t index_of(const routine& r, const sprite_record& s) { return r.view<sprite_motion>(s.motion_record()).parameter(); }

void set_palette(const routine& r, const sprite_record& s, uint16_t code) {
    r.call(gfx2d::fn::set_sprite_palette, s.addr(), palette_bank, code);
}

void side_screen_entry(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::side_screen_entry);
    r.call(s48::fn::queue_file_lists_0_1_3);
    r.call(kernel::fn::queue_alternate_file_list);
    r.call(gfx2d::fn::set_element_draw_variant, 3u);
    // Setup is handed over as the routine that follows the wait, so the file lists are queued
    // before it runs.
    r.call(frontend::fn::wait_frames_then, fn::side_screen_setup, int16_t{6});
}

// The first visit since the editor was entered takes the choice from the player (when his
// values are kept) or starts on choice 0; later visits keep the choice they left.
void init_side_screen(const routine& r) {
    uint8_t* const rdram = r.rdram();
    kernel::ram::match_mode(rdram) = 1;
    frontend::shared::ram::screen_layer_flags(rdram) = 3;
    if (r.call<uint32_t>(s48::fn::test_and_set_once_bit, side_screen_bit) != 1) {
        return;
    }
    // A variant other than 0 or 1 leaves side_choice as it was, although the once bit has been
    // used up by then.
    const uint8_t variant = editor_variant(rdram);
    if (variant == 1) {
        // This is the inverse of store_side_value and the two must agree on the ranges: a stored
        // 80 gives choice 0, 20 gives choice 1 and 50 gives choice 2.
        ram::side_choice(rdram) = r.call<uint8_t>(s48::fn::rating_band, edited_player(r).byte(side_offset).get());
    } else if (variant == 0) {
        ram::side_choice(rdram) = 0;
    }
}

void side_screen_setup(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::side_screen_setup);
    const register_screen screen{ram::side_screen_record, ram::side_sprite_tree, 18, 4, fn::side_screen_frame};
    // The lambda refers to the local r, so it may run only while this function is active and must
    // not be kept for later.
    set_up_register_screen(r, screen, [&] { init_side_screen(r); });
}

void side_screen_frame(uint8_t* rdram, recomp_context* ctx) {
    register_frame_step(routine(rdram, ctx, fn::side_screen_frame), ram::side_handlers);
}

// A value from the choice's range, read back as the same choice: 67-99, 0-33 and 34-65 (65, not
// 66, which would read back as choice 0). Any other choice stores nothing.
void store_side_value(const routine& r) {
    // A reference into emulated memory, not a copy: each assignment below writes the player's byte
    // at once.
    const mem_ref<uint8_t> value = edited_player(r).byte(side_offset);
    switch (ram::side_choice(r.rdram())) {
    case 0:
        // The draw is 0-32, so the largest result is 67 + 32 = 99.
        value = static_cast<uint8_t>(67 + random_below(r, 33));
        break;
    case 1:
        value = static_cast<uint8_t>(random_below(r, 34));
        break;
    case 2:
        // The draw is 0-31, so the largest result is 34 + 31 = 65.
        value = static_cast<uint8_t>(34 + random_below(r, 32));
        break;
    default:
        break;
    }
}

void side_screen_confirm(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::side_screen_confirm);
    r.call(frontend::fn::request_sound_256);
    // A new value is drawn even if the choice was never moved: a player who came in with 70 and
    // choice 0 may leave with 91. Code that compares the byte before and after will see a change
    // where the choice has none.
    store_side_value(r);
    r.call(engine::fn::begin_screen_exit, uint8_t{0});
}

// Differs from confirm in the exit code, 1 instead of 0, and in storing nothing. side_choice is
// not put back either, so it still holds the abandoned choice.
void side_screen_cancel(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::side_screen_cancel);
    r.call(engine::fn::begin_screen_exit, uint8_t{1});
}

template <const routine_id& Id, uint8_t Step>
void move_side_choice(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    r.call(frontend::fn::request_sound_257);
    // Going back is a step of 2, which modulo 3 equals -1 and avoids a negative value: 0 becomes
    // 2, 2 becomes 4 % 3 = 1, and 1 becomes 0. The modulus also brings an out-of-range choice back
    // into 0-2. If the number of choices changes, the step of side_choice_previous has to become
    // that number minus 1.
    ram::side_choice(rdram) = static_cast<uint8_t>((ram::side_choice(rdram) + Step) % choices);
}

// The label and the choice sprites.

void start_side_label_pulse(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_side_label_pulse);
    r.call(s48::fn::init_sprite_colour_pulse, r.arg<uint32_t>());
    // The pulse is set up once here; from the next step on the task runs pulse_side_label instead.
    r.call(frontend::fn::set_next_step, fn::pulse_side_label);
}

void pulse_side_label(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::pulse_side_label);
    const auto [task, s] = r.args<uint32_t, sprite_record>();
    const uint8_t choice = ram::side_choice(rdram);
    // The image is chosen anew on each call, so a moved choice needs no message to the label.
    // Beyond the table the old image stays and the pulse goes on.
    if (choice < choices) {
        s.image_word() = ram::side_label_frames[choice];
    }
    r.call(s48::fn::pulse_sprite_colour, task, s.addr());
}

// The palette of a choice sprite: `on` for the current choice, `off` for the others.
template <const routine_id& Id, uint16_t On, uint16_t Off>
void choice_palette(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const auto [task, s] = r.args<uint32_t, sprite_record>();
    // The task is unpacked only because it comes before the sprite in the argument list.
    static_cast<void>(task);
    set_palette(r, s, index_of(r, s) == ram::side_choice(rdram) ? On : Off);
    r.ret(0);
}

// Highlights like choice_palette, but with fixed codes, and it also updates the sprite and returns
// the result of that update instead of 0.
void side_choice_item_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::side_choice_item_step);
    const auto [task, s] = r.args<uint32_t, sprite_record>();
    static_cast<void>(task);
    set_palette(r, s, index_of(r, s) == ram::side_choice(rdram) ? 0x73 : 0x72);
    r.ret(r.call<uint32_t>(frontend::fn::update_sprite_no_motion, s.addr(), s.motion_record().get()));
}

// One frame of a row of three by the sprite's index; other indexes keep their frame.
template <const routine_id& Id, uint32_t Row>
void choice_frame(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    // Here the sprite is the first argument, while the palette routines get a task before it, so
    // the two kinds can't stand in for each other.
    const sprite_record s = r.arg<sprite_record>();
    const uint32_t index = index_of(r, s);
    if (index < choices) {
        // Row is the address of the first frame and the frames lie at equal distances: index 2
        // gives Row plus twice side_frame_bytes.
        s.image_word() = Row + ram::side_frame_bytes * index;
    }
    r.ret(0);
}

// The choices share one image here and differ only in position, which the index picks from two
// parallel tables of x and y.
void place_side_choice(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::place_side_choice);
    const sprite_record s = r.arg<sprite_record>();
    const uint32_t index = index_of(r, s);
    s.image_word() = ram::side_choice_frame;
    r.call(frontend::shared::fn::step_sprite_alpha_fade, s.addr());
    r.call(frontend::fn::set_fe_sprite_position, s.addr(), r.at(ram::side_choice_x, index).get(), r.at(ram::side_choice_y, index).get());
    r.ret(0);
}

// The model.

void set_model_shape(const routine& r) {
    const player_data p = edited_player(r);
    // The first shape byte is passed with 100 added, so a stored 5 goes in as 105; the second is
    // passed as stored.
    r.call(scene3d::fn::set_instance_body_proportions, scene3d::ram::model_instances, p.byte(shape_offset) + 100u,
           static_cast<uint32_t>(p.byte(second_shape_offset)));
}

void init_side_model(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::init_side_model);
    const model_instance m = side_model(r);
    // Position and direction are given as exact float bit patterns: about -11.35, -15.05 and
    // 190.55, and -1.0 for the forward component.
    m.position(0) = std::bit_cast<float>(0xC135999Au);
    m.position(1) = std::bit_cast<float>(0xC170CCCDu);
    m.position(2) = std::bit_cast<float>(0x433E8CCDu);
    m.forward(2) = std::bit_cast<float>(0xBF800000u);
    r.call(scene3d::fn::setup_model_instance, m.addr(), 117, 0, 0x1000001u);
    set_model_shape(r);
}

// Choice 2 has its own script and does not touch pose_flag, so the bit stays as the previous
// choice left it.
void apply_side_model_pose(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::apply_side_model_pose);
    const model_instance m = side_model(r);
    switch (ram::side_choice(rdram)) {
    case 0:
        m.flags() = m.flags() & ~pose_flag;
        r.call(scene3d::fn::start_instance_script, m.addr(), ram::side_motion_a);
        break;
    case 1:
        m.flags() = m.flags() | pose_flag;
        r.call(scene3d::fn::start_instance_script, m.addr(), ram::side_motion_a);
        break;
    case 2:
        r.call(scene3d::fn::start_instance_script, m.addr(), ram::side_motion_b);
        break;
    default:
        break;
    }
}

// The body proportions are set on each call, but the script is started only when the choice
// differs from the one last shown. Without that test the motion would be started again on every
// call. Moving from 0 to 1 starts it once; the next call finds 1 on both sides and skips it.
void refresh_side_model_pose(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::refresh_side_model_pose);
    set_model_shape(r);
    const uint8_t choice = ram::side_choice(rdram);
    if (choice != ram::side_model_choice_shown(rdram)) {
        ram::side_model_choice_shown(rdram) = choice;
        r.call(fn::apply_side_model_pose);
    }
}

} // namespace

routine_table side_screen_routines() {
    // Static, so the table outlives the call. In a template entry the id inside the template must
    // be that of the entry's own name, because the routine is built with it.
    static constexpr routine_entry table[] = {
        US_ROUTINE(side_screen_entry),
        US_ROUTINE(side_screen_setup),
        US_ROUTINE(side_screen_frame),
        US_ROUTINE(side_screen_confirm),
        US_ROUTINE(side_screen_cancel),
        US_TEMPLATE_ROUTINE(side_choice_previous, move_side_choice<fn::side_choice_previous, 2>),
        US_TEMPLATE_ROUTINE(side_choice_next, move_side_choice<fn::side_choice_next, 1>),
        US_TEMPLATE_ROUTINE(side_no_effect_a, no_effect<fn::side_no_effect_a>),
        US_TEMPLATE_ROUTINE(side_no_effect_b, no_effect<fn::side_no_effect_b>),
        US_TEMPLATE_ROUTINE(side_no_effect_c, no_effect<fn::side_no_effect_c>),
        US_TEMPLATE_ROUTINE(side_no_effect_d, no_effect<fn::side_no_effect_d>),
        US_TEMPLATE_ROUTINE(side_no_effect_e, no_effect<fn::side_no_effect_e>),
        US_ROUTINE(start_side_label_pulse),
        US_ROUTINE(pulse_side_label),
        US_TEMPLATE_ROUTINE(side_choice_palette_14, choice_palette<fn::side_choice_palette_14, 0x14, 0x15>),
        US_TEMPLATE_ROUTINE(side_choice_palette_12, choice_palette<fn::side_choice_palette_12, 0x12, 0x13>),
        US_ROUTINE(side_choice_item_step),
        US_TEMPLATE_ROUTINE(side_choice_frame_a, choice_frame<fn::side_choice_frame_a, ram::side_frames_a>),
        US_TEMPLATE_ROUTINE(side_choice_frame_b, choice_frame<fn::side_choice_frame_b, ram::side_frames_b>),
        US_ROUTINE(place_side_choice),
        US_TEMPLATE_ROUTINE(side_fixed_frame_a, set_image_word_routine<fn::side_fixed_frame_a, 0x802D0174>),
        US_TEMPLATE_ROUTINE(side_fixed_frame_b, set_image_word_routine<fn::side_fixed_frame_b, 0x802D018C>),
        US_TEMPLATE_ROUTINE(side_fixed_frame_c, set_image_word_routine<fn::side_fixed_frame_c, 0x802D0168>),
        US_TEMPLATE_ROUTINE(side_fixed_frame_d, set_image_word_routine<fn::side_fixed_frame_d, 0x802D0180>),
        US_TEMPLATE_ROUTINE(side_fixed_frame_e, set_image_word_routine<fn::side_fixed_frame_e, 0x802D0150>),
        US_ROUTINE(init_side_model),
        US_ROUTINE(apply_side_model_pose),
        US_ROUTINE(refresh_side_model_pose),
    };
    return {section, table};
}

} // namespace us::screens::s30

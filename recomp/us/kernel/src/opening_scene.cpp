// Section 15, the opening scene: a 3D model and a sprite fade in over a timed sequence that
// START may cut short, ending in a fade. Steps run 0, 2, 4, 3, 5, 7, or 3, 5, 7 after a skip.
#include "us_kernel/routines.hpp"

#include "boot_overlays.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/addresses/sound.hpp"
#include "us_common/scene_object.hpp"
#include "us_common/sprites.hpp"
#include "us_common/gfx2d.hpp"

namespace us::kernel {
namespace {

using namespace boot_overlay;

constexpr uint32_t opening_section = 15;
constexpr uint32_t intro_model = 8;
constexpr uint32_t model_scale_operation = 4;
constexpr float model_scale = 0.19f;
constexpr float reflection_step = 0.045f;
constexpr uint32_t sprite_attributes = 10;
constexpr uint32_t sprite_palette = 240;
constexpr uint16_t object_opaque = 255;
constexpr uint32_t object_flags = 0x140;
constexpr float object_z = -200.0f;
// Keeps the low 25 bits and drops the top seven. The translucent bit, 0x04000000, is among those
// dropped, so it has to be set again after each masking.
constexpr uint32_t render_keep = 0x01FFFFFF;
constexpr uint32_t render_translucent = 0x04000000;
constexpr uint8_t flag_frame_pacing = 0x08;
// The closing fade's level, masked to its top six bits, once it is this far. The fade steps by 15
// from 0, so the masked level passes 220 (at 225) without ever equalling it: the scene waits for
// it to be reached, not met exactly.
constexpr int32_t fade_reached = 220;

// Sounds of the scene.
constexpr uint32_t opening_sound = 2;
constexpr uint32_t skip_sound = 8;
constexpr uint32_t model_sound = 0x2B;

// The numbers are not in playing order, but their size matters: the skip test in
// `opening_scene_step` compares against `closing_fade` and `finish`, so renumbering changes which
// steps can be skipped.
enum : int32_t { wait_model = 0, wait_object = 2, hold = 3, sprite_fade_in = 4, closing_fade = 5, finish = 7 };

// Counts the timer down; true on the frame it passes 0.
bool timer_expired(uint8_t* rdram) {
    const int32_t t = ram::intro_timer(rdram) - 1;
    ram::intro_timer(rdram) = t;
    // A timer set to 15 gives 14 on the first call, 0 on the fifteenth and -1 on the sixteenth,
    // which returns true. It then runs on below -1 without firing again until it is set anew.
    return t == -1;
}

void opening_scene_init(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, s15::fn::opening_scene_init);
    r.call(sound::fn::request_sound, opening_sound);
    r.call(fn::select_triple_buffering);
    r.call(engine::fn::reset_all_sprites);
    r.view<gfx2d_global>(us::ram::gfx2d_global_addr).layers_off() = 0;
    r.call(gfx2d::fn::reset_palette_slots);
    r.call(scene3d::fn::reset_scene_objects);
    r.call(scene3d::fn::load_sine_table);
    ram::intro_timer(rdram) = 15;
    ram::intro_skippable(rdram) = 1;
    r.call(scene3d::fn::load_model, intro_model);
    ram::intro_step(rdram) = wait_model;
    ram::intro_sprite_alpha(rdram) = 0;
    // START counts from the 31st step on, when this delay has dropped below 0. The model wait ends
    // on the 16th, so the global flags are already saved before a skip can happen. A delay shorter
    // than that wait would let the ending restore flags that had not been saved.
    ram::intro_start_delay(rdram) = 30;
    r.call(engine::fn::stop_fade);
    scene3d::ram::reflection_step(rdram) = reflection_step;
}

void setup_intro_sprite(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::setup_intro_sprite);
    const auto [number, x, y, attributes, image, second, bank, palette] =
        r.args<uint32_t, int32_t, int32_t, uint8_t, uint32_t, uint32_t, uint32_t, uint32_t>();
    // The number is checked before it selects a record in the sprite pool.
    r.require_index(number, us::ram::sprite_pool.count, "sprite");
    const sprite_record sprite = r.at(us::ram::sprite_pool, number);
    sprite.layer() = attributes;
    sprite.draw_state() = 1;
    sprite.render_options() = sprite.render_options() & render_keep;
    sprite.image() = image;
    sprite.image_word() = second;
    r.call(gfx2d::fn::set_sprite_palette, sprite.addr(), bank, palette);
    sprite.x() = static_cast<int16_t>(x);
    sprite.y() = static_cast<int16_t>(y);
}

// Sets sprite 0 up from scratch on each call and then applies the alpha, so a skip can show it at
// full strength even if it was not on screen before.
void show_intro_sprite(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::show_intro_sprite);
    const uint8_t alpha = r.arg<uint8_t>();
    r.call(fn::setup_intro_sprite, 0u, 0u, 0u, sprite_attributes, ram::intro_sprite_image,
           ram::intro_sprite_second_word, 0u, sprite_palette);
    const sprite_record sprite = r.at(us::ram::sprite_pool, 0);
    sprite.alpha() = alpha;
    sprite.render_options() = (sprite.render_options() & render_keep) | render_translucent;
}

void add_intro_model(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::add_intro_model);
    // Uses the model number that `opening_scene_init` passed to `load_model`, so that load must
    // come first.
    const uint32_t root = r.call<uint32_t>(scene3d::fn::instantiate_model, intro_model);
    r.call(scene3d::fn::apply_animation_command, root, model_scale_operation, 0u, 0u, 0u, model_scale);
}

// Hook of the intro object, given the object's address. It adds 4 per call and caps at 255: from
// 0, call 63 reaches 252 and call 64 gives 255, not 256.
void fade_in_object_alpha(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::fade_in_object_alpha);
    const scene_object object = r.view<scene_object>(r.arg<uint32_t>());
    const uint32_t alpha = object.alpha();
    if (alpha != object_opaque) {
        object.alpha() = static_cast<uint16_t>(alpha + 4 > object_opaque ? object_opaque : alpha + 4);
    }
}

void create_intro_object(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::create_intro_object);
    const scene_object object = r.view<scene_object>(r.call<uint32_t>(scene3d::fn::create_scene_object));
    object.display_list() = ram::intro_object_display;
    // The hook field holds the routine's address in game memory, not a C++ pointer.
    object.hook() = fn::fade_in_object_alpha.addr.vram;
    object.alpha() = 0;
    object.flags() = object.flags() | object_flags;
    object.z() = object_z;
}

// Runs one frame of the sequence. The skip test comes first and ends the frame if it applies;
// otherwise the current step runs, and those that wait share the one timer, so each change of step
// sets it for a following wait.
void opening_scene_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::opening_scene_step);
    const int32_t delay = ram::intro_start_delay(rdram) - 1;
    ram::intro_start_delay(rdram) = delay;
    const int32_t step = ram::intro_step(rdram);
    // Steps 5 to 7 cannot be skipped, because the ending is already under way. A skip during step
    // 4 shows the sprite at full alpha and moves to step 3 with a timer of 20 instead of 100.
    // Clearing `intro_skippable` allows just one skip.
    if (delay < 0 && start_pressed(r) && ram::intro_skippable(rdram) != 0 && (step < closing_fade || step > finish)) {
        r.call(sound::fn::request_sound, skip_sound);
        ram::intro_skippable(rdram) = 0;
        r.call(fn::show_intro_sprite, 255u);
        ram::intro_timer(rdram) = 20;
        ram::intro_step(rdram) = hold;
        r.call(scene3d::fn::reset_scene_objects);
        return;
    }
    switch (step) {
    case wait_model:
        if (timer_expired(rdram)) {
            r.call(sound::fn::request_sound, model_sound);
            // The scene runs at the halved picture rate; the flags come back when it ends.
            ram::intro_saved_flags(rdram) = ram::global_flags(rdram);
            // The save above must come before this, or the restored byte would carry the
            // frame-pacing bit set here.
            ram::global_flags(rdram) |= flag_frame_pacing;
            ram::intro_step(rdram) = wait_object;
            ram::intro_timer(rdram) = 300;
            r.call(fn::add_intro_model);
        }
        break;
    // Idle steps without a transition of their own. They are listed so that they do not reach
    // `bad_case`.
    case 1:
    case 6:
        break;
    case wait_object:
        if (timer_expired(rdram)) {
            r.call(fn::create_intro_object);
            r.call(fn::show_intro_sprite, 0u);
            ram::intro_step(rdram) = sprite_fade_in;
        }
        break;
    case sprite_fade_in: {
        // Rises by 4 a frame like the object's hook, so the sprite needs 64 frames to go from 0 to
        // 255.
        const int32_t alpha = ram::intro_sprite_alpha(rdram) + 4 > 255 ? 255 : ram::intro_sprite_alpha(rdram) + 4;
        ram::intro_sprite_alpha(rdram) = alpha;
        r.call(fn::show_intro_sprite, static_cast<uint32_t>(alpha));
        if (alpha == 255) {
            // Removes the model and the object once the sprite is opaque; the sprite belongs to
            // the sprite pool and stays up during the hold.
            r.call(scene3d::fn::reset_scene_objects);
            ram::intro_timer(rdram) = 100;
            ram::intro_step(rdram) = hold;
        }
        break;
    }
    case hold:
        if (timer_expired(rdram)) {
            r.call(engine::fn::start_fade_level_up, 0u, 15u);
            ram::intro_step(rdram) = closing_fade;
        }
        break;
    case closing_fade:
        // A level of 210 masks to 208 and keeps waiting; 225 masks to 224 and passes.
        if ((r.call<int32_t>(engine::fn::get_fade_level) & 0xFC) >= fade_reached) {
            r.call(scene3d::fn::reset_scene_objects);
            r.call(engine::fn::reset_all_sprites);
            ram::intro_timer(rdram) = 5;
            ram::intro_step(rdram) = finish;
        }
        break;
    case finish:
        if (timer_expired(rdram)) {
            // Puts the whole byte back, so other changes made to the flags during the scene are
            // lost too.
            ram::global_flags(rdram) = static_cast<uint8_t>(ram::intro_saved_flags(rdram));
            state(r).scene_flag(step_level) = 1;
            r.call(engine::fn::stop_fade);
        }
        break;
    default:
        bad_case(r);
    }
}

} // namespace

routine_table opening_scene_routines() {
    static constexpr routine_entry table[] = {
        US_SECTION_ROUTINE(s15, opening_scene_init),
        US_ROUTINE(setup_intro_sprite),
        US_ROUTINE(show_intro_sprite),
        US_ROUTINE(add_intro_model),
        US_ROUTINE(fade_in_object_alpha),
        US_ROUTINE(create_intro_object),
        US_ROUTINE(opening_scene_step),
    };
    // Ties the routines to section 15, whereas those of the match world belong to the main
    // segment.
    return {opening_section, table};
}

} // namespace us::kernel

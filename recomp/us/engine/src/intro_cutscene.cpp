// The opening cut-scene's 3D side: a script of timed entries that place and animate models, the
// title that waits for START or times out, and the leave phase that frees the scene and hands
// the next boot phase to the kernel.
#include "us_engine/routines.hpp"

#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/addresses/sound.hpp"
#include "us_common/frontend_records.hpp"
#include "us_common/game_state.hpp"
#include "us_common/routine.hpp"
#include "us_common/sprites.hpp"

namespace us::gfx2d {
namespace {

// Runs the opening as three phases, one call of step_intro_cutscene at a time.
// start_intro_cutscene has to run first: it loads the models, rewinds the script and sets the
// script phase. The script's end entry switches to the title and sets its two countdowns; START or
// a timeout then picks the next boot phase and begins the leave phase. That phase frees the scene
// when its countdown reaches 0 and asks for the new scene a little later. All progress lives in
// the intro variables in console memory, so the phases pass data only through them.
constexpr int32_t phase_script = 0;
constexpr int32_t phase_title = 1;
constexpr int32_t phase_leave = 2;
constexpr uint16_t button_start = 0x1000;
constexpr uint8_t double_frame_counts = 0x08;
constexpr int32_t logo_model = 11;
constexpr int32_t intro_data_file = 462;
// All are loaded by start_intro_cutscene before the script begins, so a model newly used by a
// script entry belongs in this list as well. The logo, 11, is among them.
constexpr int32_t intro_models[] = {15, 24, 17, 18, 19, 20, 16, 21, 22, 25, 11, 26, 27, 28, 29, 30, 31};

constexpr uint16_t intro_music = 24;
constexpr uint16_t skip_sound = 7;
constexpr uint16_t logo_sound = 260;
constexpr uint16_t start_sound = 339;

// Model commands: the animation's step and start frame, and flag switches.
constexpr int32_t command_step = 4;
// Also used after placing, to jump the logo back to frame 33 or on to frame 63.
constexpr int32_t command_frame = 7;

// Flags combine within one entry: 0x042 places a model and shows the logo. The bits 0x008, 0x080
// and 0x100 act only together with 0x002 and a model number that is not negative.
constexpr uint32_t flag_end = 0x001;
constexpr uint32_t flag_place_model = 0x002;
constexpr uint32_t flag_free_models = 0x004;
constexpr uint32_t flag_command_12 = 0x008;
constexpr uint32_t flag_fade = 0x010;
constexpr uint32_t flag_confetti = 0x020;
constexpr uint32_t flag_logo = 0x040;
constexpr uint32_t flag_commands_14_15 = 0x080;
constexpr uint32_t flag_command_1 = 0x100;

// Entries are seven words each and must be sorted by time, because run_script stops at the first
// one that is not yet due. In a fade entry the model field holds the fade's step.
struct script_entry : record_view<script_entry> {
    static constexpr uint32_t size = 28;
    using record_view::record_view;

    mem_ref<uint32_t> flags() const { return field<uint32_t, 0x00>(); }
    mem_ref<int32_t> model() const { return field<int32_t, 0x04>(); }
    mem_ref<float> time() const { return field<float, 0x08>(); }
    mem_ref<float> step() const { return field<float, 0x0C>(); }
    mem_ref<float> start_frame() const { return field<float, 0x10>(); }
    mem_ref<int32_t> near_plane() const { return field<int32_t, 0x14>(); }
    mem_ref<int32_t> far_plane() const { return field<int32_t, 0x18>(); }
};

// Only the value varies among the trailing arguments; commands that need none send 0.0.
void model_command(const routine& r, uint32_t object, int32_t command, float value = 0.0f) {
    r.call(scene3d::fn::apply_animation_command, object, command, 0u, 0u, 0u, value, 0u, 0u);
}

// The newly pressed buttons of all four controllers together.
uint32_t pressed_buttons(const routine& r) {
    const uint32_t first = us::ram::game_state_pointer(r.rdram()) + game_state::controllers_offset;
    uint32_t buttons = 0;
    for (uint32_t c = 0; c < 4; c++) {
        buttons |= r.view<controller_input>(first + controller_input::size * c).pressed().get();
    }
    // Replaced on every call, so it holds only the latest combined presses.
    ram::intro_buttons(r.rdram()) = buttons;
    return buttons;
}

// Runs one entry; false for the end entry.
bool run_entry(const routine& r, const script_entry& e) {
    uint8_t* rdram = r.rdram();
    const uint32_t flags = e.flags();
    // Tested before the other flags, so anything else set in an end entry is ignored.
    if ((flags & flag_end) != 0) {
        // The 60 is how many title calls pass before START is read; the 999 is the timeout, which
        // begins to count only after those.
        ram::intro_leave_countdown(rdram) = 999;
        ram::intro_title_countdown(rdram) = 60;
        ram::intro_phase(rdram) = phase_title;
        return false;
    }
    // Freeing comes before placing, so one entry can clear the old models and put up a new one
    // without losing it.
    if ((flags & flag_free_models) != 0) {
        r.call(fn::free_held_scene_objects);
    }
    if ((flags & flag_place_model) != 0) {
        const int32_t model = e.model();
        // A negative number places nothing, and the entry then only changes the clip planes.
        if (model >= 0) {
            ram::intro_last_model(rdram) = r.call(scene3d::fn::instantiate_model, model);
        }
        r.call(scene3d::fn::set_clip_planes, static_cast<float>(e.near_plane().get()),
               static_cast<float>(e.far_plane().get()));
        if (model == logo_model) {
            // Tells intro_title_wait that there is a logo whose animation it should loop.
            ram::intro_logo_placed(rdram) = 1;
        }
        if (model >= 0) {
            const uint32_t object = ram::intro_last_model(rdram);
            model_command(r, object, command_step, e.step());
            model_command(r, object, command_frame, e.start_frame());
            if ((flags & flag_command_12) != 0) {
                model_command(r, object, 12);
            }
            if ((flags & flag_commands_14_15) != 0) {
                model_command(r, object, 14);
                model_command(r, object, 15);
            }
            if ((flags & flag_command_1) != 0) {
                model_command(r, object, 1);
            }
        }
    }
    if ((flags & flag_logo) != 0) {
        ram::intro_signal(rdram) = 1;
        r.call(fn::show_intro_logo);
        r.call<void>(sound::fn::request_sound, logo_sound);
    }
    if ((flags & flag_fade) != 0) {
        // Starts a white fade with no delay and the model field as its step: a 5 there raises the
        // level by 5 each time.
        r.call(engine::fn::start_fade_mode3, 0, e.model().get());
    }
    if ((flags & flag_confetti) != 0) {
        r.call(fn::start_confetti);
        // Takes the white overlay away at once instead of fading it down, so the confetti appears
        // from behind it.
        r.call(engine::fn::stop_fade);
    }
    return true;
}

void run_script(const routine& r) {
    uint8_t* rdram = r.rdram();
    // A reference into console memory, not a copy: the assignments to it below change the stored
    // script time.
    const mem_ref<float> time = ram::intro_time(rdram);
    const uint32_t buttons = pressed_buttons(r);
    // START skips to the title, but not at the very start nor while the logo builds up.
    if (time > 3.0f && (buttons & button_start) != 0 && ram::intro_next_entry(rdram) <= ram::intro_skip_target &&
        (time < 190.0f || time > 215.0f)) {
        // The pointer test compares entry addresses, so START cannot send the script back once it
        // has passed the target. Presses at time 3 or earlier, or from 190 to 215 inclusive, are
        // ignored.
        r.call<void>(sound::fn::request_sound, skip_sound);
        ram::intro_signal(rdram) = 1;
        ram::intro_next_entry(rdram) = ram::intro_skip_target;
        // Takes over the target's own time, which makes that entry due in the loop below. The
        // entries jumped over are never run.
        time = r.view<script_entry>(ram::intro_skip_target).time().get();
    }
    for (;;) {
        const script_entry e = r.view<script_entry>(ram::intro_next_entry(rdram));
        // Several entries can be due in one call and all run in order. Written as a negated >= so
        // that a time that is not a number also stops the loop.
        if (!(time >= e.time())) {
            break;
        }
        if (!run_entry(r, e)) {
            // The end entry has already switched the phase, so neither the entry pointer nor the
            // time moves on.
            return;
        }
        ram::intro_next_entry(rdram) += script_entry::size;
    }
    // One unit for each call, which makes the script's times a count of steps.
    time = time + 1.0f;
}

void show_intro_logo(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::show_intro_logo);
    // Sprite 0 at the origin. The literals carry explicit types to match the order and widths that
    // place_sprite reads.
    r.call(fn::place_sprite, 0u, int16_t{0}, int16_t{0}, uint8_t{0}, ram::intro_logo_image, ram::intro_logo_rectangles);
}

void place_sprite(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::place_sprite);
    const auto [number, x, y, attribute, image, rectangles] =
        r.args<uint32_t, int16_t, int16_t, uint8_t, uint32_t, uint32_t>();
    const sprite_record s = r.at(us::ram::sprite_pool, number);
    s.layer() = attribute;
    s.draw_state() = 1;
    s.image() = image;
    s.image_word() = rectangles;
    s.x() = x;
    s.y() = y;
    // Clears the top seven bits and keeps the lower 25: 0xFE000001 becomes 0x00000001.
    s.render_options() &= 0x01FFFFFFu;
}

void intro_title_wait(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::intro_title_wait);
    const uint32_t last = ram::intro_last_model(rdram);
    if (ram::intro_logo_placed(rdram) != 0 && r.call<float>(scene3d::fn::get_model_frame, last) >= 59.0f) {
        // The logo loops its frames 33 to 59.
        model_command(r, last, command_frame, 33.0f);
    }
    const int32_t countdown = ram::intro_title_countdown(rdram);
    ram::intro_title_countdown(rdram) = countdown - 1;
    // The value from before the decrement is tested, so a start of 60 gives 60 calls that return
    // here and lets the 61st through.
    if (countdown > 0) {
        return;
    }
    // Reached only after the hold, like the START test below it.
    r.call(fn::check_button_codes);
    if ((pressed_buttons(r) & button_start) != 0) {
        const uint16_t code_sound = ram::code_start_sound(rdram);
        // A non-zero code sound takes the place of the usual start sound.
        r.call<void>(sound::fn::request_sound, code_sound != 0 ? code_sound : start_sound);
        ram::intro_next_boot_phase(rdram) = 5;
        // A black fade with step 5 passes 255 on its 52nd move; the timeout below uses 10 and
        // needs 26.
        r.call(engine::fn::start_fade_level_up, 0, 5);
        model_command(r, last, command_frame, 63.0f);
        ram::intro_leave_countdown(rdram) = 100;
        ram::intro_phase(rdram) = phase_leave;
        ram::intro_signal(rdram) = 1;
    }
    // Also runs in the call that handled START, so its 100 becomes 99 at once and cannot meet the
    // timeout test.
    ram::intro_leave_countdown(rdram) -= 1;
    // From 999 this is reached on the 1000th call after the hold. The 80 set here is not lowered
    // until intro_leave runs.
    if (ram::intro_leave_countdown(rdram) == -1) {
        ram::intro_signal(rdram) = 1;
        ram::intro_next_boot_phase(rdram) = 4;
        r.call(engine::fn::start_fade_level_up, 0, 10);
        model_command(r, last, command_frame, 63.0f);
        ram::intro_leave_countdown(rdram) = 80;
        ram::intro_phase(rdram) = phase_leave;
    }
}

void intro_leave(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::intro_leave);
    const int32_t countdown = ram::intro_leave_countdown(rdram);
    const int32_t next_phase = ram::intro_next_boot_phase(rdram);
    // True in a single call, so the scene is freed once. The countdown then goes on below zero.
    if (countdown == 0) {
        // After START the black overlay is removed here; after a timeout this phase leaves it up.
        if (next_phase == 5) {
            r.call(engine::fn::stop_fade);
        }
        r.call(fn::free_held_scene_objects);
        r.call(engine::fn::reset_all_sprites);
        r.call(scene3d::fn::reset_scene_objects);
        r.call(kernel::fn::select_double_buffering);
        r.call(fn::stop_confetti);
    }
    // The calls at -1 to -10 do nothing, and the scene is first requested at -11. Any further call
    // repeats the request.
    if (countdown < -10) {
        r.call(kernel::fn::set_scene, static_cast<uint8_t>(next_phase));
    }
    ram::intro_leave_countdown(rdram) = countdown - 1;
}

void start_intro_cutscene(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_intro_cutscene);
    r.call(kernel::fn::select_double_buffering);
    r.call(sound::fn::set_audio_thread_priority);
    ram::intro_time(rdram) = 0.0f;
    ram::intro_next_entry(rdram) = ram::intro_script;
    ram::intro_signal(rdram) = 0;
    ram::intro_logo_placed(rdram) = 0;
    r.call(scene3d::fn::reset_scene_objects);
    game_state::current(r).global_flags() |= double_frame_counts;
    r.call(scene3d::fn::load_sine_table);
    r.call(kernel::fn::load_rom_file, intro_data_file, ram::intro_data_buffer);
    for (const int32_t model : intro_models) {
        r.call(scene3d::fn::load_model, model);
    }
    // The script brings its own fades, so one left from before must not cover its first frames.
    r.call(engine::fn::stop_fade);
    // The two countdowns are not set here; the script's end entry fills them before the title
    // phase reads them.
    ram::intro_phase(rdram) = phase_script;
    r.call<void>(sound::fn::request_sound, intro_music);
    r.call(fn::reset_button_codes);
}

void step_intro_cutscene(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_intro_cutscene);
    // The phase is read once, so a change made inside a handler takes effect on the next call.
    // Values outside the three phases do nothing.
    switch (ram::intro_phase(rdram).get()) {
    case phase_script:
        run_script(r);
        break;
    case phase_title:
        r.call(fn::intro_title_wait);
        break;
    case phase_leave:
        r.call(fn::intro_leave);
        break;
    default:
        break;
    }
}

} // namespace

routine_table intro_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(place_sprite),
        US_ROUTINE(show_intro_logo),
        US_ROUTINE(intro_title_wait),
        US_ROUTINE(intro_leave),
        US_ROUTINE(start_intro_cutscene),
        US_ROUTINE(step_intro_cutscene),
    };
    return {main_segment, table};
}

} // namespace us::gfx2d

// The timed scrolling screen: no menu, sound 37, a list of numbered entries each with a two-digit
// count scrolling up the screen one after another, and after 3351 frames (or at once on A of
// controller 1) a request for scene 23.
#include "us_screens/routines.hpp"

#include <algorithm>
#include <cstdint>

#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/addresses/sound.hpp"
#include "us_common/frontend_records.hpp"
#include "us_common/routine.hpp"
#include "us_common/sprite_motion.hpp"
#include "us_common/sprites.hpp"

namespace us::screens::s42 {
namespace {

constexpr int16_t load_frames = 6;
constexpr int16_t entry_effect_frames = 40;
constexpr uint16_t repeat_buttons = 0x0F00;
constexpr int32_t repeat_first = 4, repeat_next = 4;
constexpr int32_t screen_sound = 37;
constexpr int32_t screen_frames = 3351;
constexpr uint16_t button_a = 0x8000;
constexpr int32_t next_scene = 23;

void queue_scroll_screen_files(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::queue_scroll_screen_files);
    r.call(kernel::fn::queue_file_list, ram::scroll_screen_files);
}

// Setup is not called directly: it is handed to wait_frames_then with a count of 6, after the file
// list has been queued.
void scroll_screen_entry(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::scroll_screen_entry);
    r.call(fn::queue_scroll_screen_files);
    r.call(frontend::fn::wait_frames_then, fn::scroll_screen_setup, load_frames);
}

void reset_scroll_frame_count(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::reset_scroll_frame_count);
    ram::scroll_frame_count(rdram) = 0;
}

void scroll_screen_setup(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::scroll_screen_setup);
    r.call(engine::fn::reset_side0_setup);
    r.call(engine::fn::reset_front_end_screen, ram::scroll_screen_data);
    r.call(frontend::fn::set_input_repeat, repeat_buttons, repeat_first, repeat_next);
    // The count is cleared before the sprite task is created, because the delayed entries compare
    // their start frames with it; a count left from an earlier visit would start them too soon.
    r.call(fn::reset_scroll_frame_count);
    r.call(frontend::fn::create_sprite_task, ram::scroll_screen_sprites);
    r.call(sound::fn::request_sound, screen_sound);
    r.call(frontend::shared::fn::reset_draw_states_0_4);
    r.call(engine::fn::finish_screen_entry_effect);
    // Hands over to the frame step, which advances the count that times both the entries and the
    // end of the screen.
    r.call(engine::fn::begin_screen_entry, fn::scroll_screen_frame_step, entry_effect_frames);
}

// Until the kernel switches the scene the request is repeated every frame.
void scroll_screen_frame_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::scroll_screen_frame_step);
    const int32_t count = ram::scroll_frame_count(rdram) + 1;
    ram::scroll_frame_count(rdram) = count;
    // The first step makes the count 1, so the time limit is met on step 3351. The test is >= and
    // the count keeps growing, so it holds on each later step too; the button test looks only at
    // the current input.
    if (count >= screen_frames || (r.at(::us::ram::controller_inputs, 0).pressed() & button_a) != 0) {
        r.call(frontend::fn::request_sound_9);
        r.call(kernel::fn::request_scene, next_scene);
    }
}

// The entry number k of a list sprite, kept in its motion record.
uint16_t entry_of(const routine& r, const sprite_record& s) { return r.view<sprite_motion>(s.motion_record()).parameter(); }

void finish_sprite_step(const routine& r, const sprite_record& s) {
    r.call(frontend::fn::take_sprite_position, s.addr(), s.motion_record().get());
    r.call(frontend::fn::update_sprite, s.addr(), s.motion_record().get());
}

// Moves one pixel up and stops at -200: -198 becomes -199, -199 becomes -200, and -200 stays.
// Without the stop, y would go on falling for as long as the step runs.
void move_up(const sprite_record& s) {
    constexpr int16_t last_step_from = -198, top = -200;
    const int16_t y = s.y();
    s.y() = y >= last_step_from ? static_cast<int16_t>(y - 1) : top;
}

// Moves from its first step on, without looking at the frame count as delayed_scroll_up_step does.
void scroll_up_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::scroll_up_step);
    const auto [task, s] = r.args<uint32_t, sprite_record>();
    static_cast<void>(task);
    move_up(s);
    finish_sprite_step(r, s);
}

// Entry 0 starts at frame 250, each further entry 180 frames later.
void delayed_scroll_up_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::delayed_scroll_up_step);
    constexpr int32_t first_start = 250, entry_gap = 180;
    const auto [task, s] = r.args<uint32_t, sprite_record>();
    static_cast<void>(task);
    // Entry 2 waits for 2 * 180 + 250 = 610. The start is worked out from the shared count on each
    // step, so the sprite keeps no timer of its own. Until then the move is skipped, but the
    // sprite is still updated below.
    if (entry_gap * int32_t{entry_of(r, s)} + first_start <= ram::scroll_frame_count(rdram)) {
        move_up(s);
    }
    finish_sprite_step(r, s);
}

// A two-digit figure from a digit image table: the tens digit is blank (image 0) when it is 0.
uint32_t digit_image(const routine& r, uint32_t table, int32_t value, bool tens) {
    // For 7 the tens digit is blank and the ones digit reads table entry 7; for 40 the ones digit
    // is a real 0 and reads entry 0. The value must lie in 0 to 99: 100 would give a tens digit of
    // 10, past the ten digits.
    const int32_t digit = tens ? value / 10 : value % 10;
    if (tens && digit == 0) {
        return 0;
    }
    return r.span<uint8_t>(table + static_cast<uint32_t>(digit), 1)[0];
}

// Called on every step, so a changed value shows at the next one.
void show_digit(const routine& r, const sprite_record& s, uint32_t image) {
    r.call(engine::fn::set_sprite_by_id, s.addr(), image);
    r.call(frontend::fn::update_sprite, s.addr(), s.motion_record().get());
}

// Tens and ones are separate sprites with separate routines; Id names the routine that an
// instantiation stands for, and Tens picks its digit.
template <const routine_id& Id, bool Tens>
void entry_number_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const auto [task, s] = r.args<uint32_t, sprite_record>();
    static_cast<void>(task);
    // Entries are numbered from 0 but shown from 1: entry 9 shows as 10.
    show_digit(r, s, digit_image(r, ram::entry_number_digits, entry_of(r, s) + 1, Tens));
}

template <const routine_id& Id, bool Tens>
void entry_count_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    constexpr int32_t most = 99;
    const auto [task, s] = r.args<uint32_t, sprite_record>();
    static_cast<void>(task);
    // One byte per entry, indexed by the entry number from 0, without the 1 added for display.
    const int32_t count = r.span<uint8_t>(frontend::ram::grid_round_counts + entry_of(r, s), 1)[0];
    // The cap keeps the tens digit within the table: a count of 120 shows as 99.
    show_digit(r, s, digit_image(r, ram::entry_count_digits, std::min(count, most), Tens));
}

void alpha_step_up_2_hook(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::alpha_step_up_2_hook);
    constexpr uint8_t step = 2, step_below = 254, full = 255;
    const auto [record, s] = r.args<uint32_t, sprite_record>();
    static_cast<void>(record);
    const uint8_t alpha = s.alpha();
    // The test comes before the addition because 254 + 2 would wrap to 0 in a byte. 253 becomes
    // 255, and 254 and 255 end at 255.
    s.alpha() = alpha < step_below ? static_cast<uint8_t>(alpha + step) : full;
    // The result is 255 on every call, whatever the alpha has reached.
    r.ret(uint32_t{full});
}

} // namespace

// In the template rows the id inside the instantiation must match the name beside it, since the
// body builds its routine from that id.
routine_table scroll_screen_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(queue_scroll_screen_files),
        US_ROUTINE(alpha_step_up_2_hook),
        US_ROUTINE(scroll_up_step),
        US_TEMPLATE_ROUTINE(entry_number_tens_step, entry_number_step<fn::entry_number_tens_step, true>),
        US_TEMPLATE_ROUTINE(entry_number_ones_step, entry_number_step<fn::entry_number_ones_step, false>),
        US_TEMPLATE_ROUTINE(entry_count_tens_step, entry_count_step<fn::entry_count_tens_step, true>),
        US_TEMPLATE_ROUTINE(entry_count_ones_step, entry_count_step<fn::entry_count_ones_step, false>),
        US_ROUTINE(delayed_scroll_up_step),
        US_ROUTINE(scroll_screen_entry),
        US_ROUTINE(scroll_screen_setup),
        US_ROUTINE(scroll_screen_frame_step),
        US_ROUTINE(reset_scroll_frame_count),
    };
    return {section, table};
}

} // namespace us::screens::s42

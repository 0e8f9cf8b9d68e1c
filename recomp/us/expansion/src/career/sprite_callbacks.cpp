// Section 62's routines named by the career screens' sprite scripts (each gets the sprite and
// its motion record, whose parameter the script set, and returns 0 to the script), a few empty
// routines, and the counter test screen that L and R step through 0..25.
#include "screen_steps.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/expansion.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/sound.hpp"
#include "us_common/game_state.hpp"
#include "us_common/routine.hpp"
#include "us_common/created_player.hpp"
#include "us_expansion/routines.hpp"

namespace us::expansion {
namespace {

// Most of these callbacks take the sprite and motion record handed over by a script, make one
// change such as a position, an image or visibility, and return 0. The parameter in the motion
// record picks a table row or a yes/no choice. The two level image callbacks share one helper,
// which asks get_display_level for a table index. The test screen stands apart: its setup zeroes a
// counter and hands over to a step that reads the buttons and stores the new count.
constexpr uint32_t callback_section = 62;

constexpr int16_t level_image_list = 117;
constexpr uint16_t sound_330 = 330;
constexpr int32_t lowest_shown_level = 6, highest_level_shown = 1, top_level = 10;
// The low byte of the career record's u16 display level.
constexpr uint32_t display_level_byte = created_player_record_addr + 0x425;

constexpr uint16_t button_l = 0x20, button_r = 0x10;
constexpr uint32_t game_state_buttons = 0x40;
constexpr int32_t last_count = 25;
constexpr uint32_t test_screen_entry_frames = 40;

struct position {
    int16_t x, y;
};

// Each entry is an x, y pair of halfwords, four bytes in all, so parameter 3 reads from byte 12.
// The parameter isn't checked against the table's length.
position position_at(const routine& r, uint32_t table, uint32_t p) {
    const auto xy = r.span<int16_t>(table + 4 * p, 2);
    return {xy[0], xy[1]};
}

void place_by_parameter_a(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::place_by_parameter_a);
    const stage_sprite s = script_sprite(r);
    const position at = position_at(r, ram::parameter_positions_a, s.slot());
    r.call(frontend::fn::set_fe_sprite_position, s.sprite.addr(), int32_t{at.x}, int32_t{at.y});
    r.ret(0);
}

void place_by_parameter_b(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::place_by_parameter_b);
    const stage_sprite s = script_sprite(r);
    const position at = position_at(r, ram::parameter_positions_b, s.slot());
    // Unlike place_by_parameter_a, this sets the start point in the motion record and not the
    // sprite's own position.
    r.call(frontend::s17::fn::set_motion_start, s.motion.addr(), at.x, at.y);
    r.ret(0);
}

void get_display_level(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_display_level);
    // The byte is read as signed, so 0x80 and above count as negative and take the same path as 0.
    const int32_t k = static_cast<int8_t>(r.span<uint8_t>(display_level_byte, 1)[0]);
    // The result is in 1..9: 0 gives 6, 4 stays 4, and 10 or more gives 1. The image tables are
    // indexed by it, so they need entries up to index 9.
    r.ret(k <= 0 ? lowest_shown_level : (k >= top_level ? highest_level_shown : k));
}

// Shared body of the two level image callbacks, which differ in the table alone. It also sets the
// script's return value, so the callers add nothing after it.
void show_level_image(const routine& r, uint32_t table) {
    const stage_sprite s = script_sprite(r);
    const uint32_t level = r.call(fn::get_display_level);
    // The table byte is the entry within image list 117, looked up by level, so images need not be
    // stored in level order.
    const int16_t entry = r.span<uint8_t>(table + level, 1)[0];
    r.call(engine::fn::set_sprite_by_group_entry, s.sprite.addr(), level_image_list, entry);
    r.call(engine::fn::show_sprite, s.sprite.addr());
    r.ret(0);
}

void set_level_image_a(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_level_image_a);
    show_level_image(r, ram::level_images_a);
}

void set_level_image_b(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_level_image_b);
    show_level_image(r, ram::level_images_b);
}

void play_sound_330(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::play_sound_330);
    r.call(sound::fn::request_sound, sound_330);
    r.ret(0);
}

void show_if_parameter_zero(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::show_if_parameter_zero);
    const stage_sprite s = script_sprite(r);
    // Parameter 0 shows the sprite and any other value hides it, so one callback serves both
    // cases.
    r.call(s.slot() != 0 ? engine::fn::hide_sprite : engine::fn::show_sprite, s.sprite.addr());
    r.ret(0);
}

void return_minus_2(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::return_minus_2);
    r.ret(-2);
}

// One body serves all seven empty entries. Each instance is tied to its own routine id, which is
// why the table names the address, instance and name for each of them.
template <const routine_id& Id>
void empty_routine(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
}

void setup_number_test_screen(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::setup_number_test_screen);
    r.call(engine::fn::reset_side0_setup);
    r.call(engine::fn::reset_front_end_screen, int32_t{0});
    set_dpad_repeat(r);
    // The counter is cleared before the step is installed, so the first step starts from 0.
    ram::test_counter(rdram) = 0;
    r.call(engine::fn::begin_screen_entry, fn::step_number_test_screen, test_screen_entry_frames);
}

// L counts down and R up, each wrapping within 0..25; both in one frame cancel out.
void step_number_test_screen(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_number_test_screen);
    const uint16_t buttons = r.span<uint16_t>(us::ram::game_state_pointer(rdram) + game_state_buttons, 1)[0];
    int32_t count = ram::test_counter(rdram);
    // The decrement sits behind the button test and happens only while L is set. From 0 it reaches
    // -1 and becomes 25.
    if ((buttons & button_l) != 0 && --count < 0) {
        count = last_count;
    }
    // Works on the count L may already have changed. With both buttons at 0, L gives 25, then R
    // gives 26, which wraps back to 0.
    if ((buttons & button_r) != 0 && ++count > last_count) {
        count = 0;
    }
    // Stored once, after both wraps, so the passing values -1 and 26 don't reach memory.
    ram::test_counter(rdram) = count;
}

} // namespace

routine_table sprite_callback_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(place_by_parameter_a),
        US_ROUTINE(place_by_parameter_b),
        US_ROUTINE(set_level_image_a),
        US_ROUTINE(set_level_image_b),
        US_ROUTINE(get_display_level),
        US_ROUTINE(play_sound_330),
        US_ROUTINE(show_if_parameter_zero),
        US_ROUTINE(setup_number_test_screen),
        US_ROUTINE(step_number_test_screen),
        {fn::empty_8041168C.addr.vram, &empty_routine<fn::empty_8041168C>, fn::empty_8041168C.name},
        {fn::empty_80412840.addr.vram, &empty_routine<fn::empty_80412840>, fn::empty_80412840.name},
        {fn::empty_80412848.addr.vram, &empty_routine<fn::empty_80412848>, fn::empty_80412848.name},
        {fn::empty_80413D18.addr.vram, &empty_routine<fn::empty_80413D18>, fn::empty_80413D18.name},
        {fn::empty_80413D20.addr.vram, &empty_routine<fn::empty_80413D20>, fn::empty_80413D20.name},
        {fn::empty_80418384.addr.vram, &empty_routine<fn::empty_80418384>, fn::empty_80418384.name},
        {fn::empty_8041838C.addr.vram, &empty_routine<fn::empty_8041838C>, fn::empty_8041838C.name},
        US_ROUTINE(return_minus_2),
    };
    return {callback_section, table};
}

} // namespace us::expansion

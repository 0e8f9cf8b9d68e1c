// The start screen (the end of section 64): an animated layout that waits for controller 1's
// START, with a hidden reset of the saved counter on controller 2 while the intro runs out.
#include "us_expansion/routines.hpp"

#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/expansion.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/os.hpp"
#include "us_common/frontend_records.hpp"
#include "us_common/routine.hpp"
#include "us_common/sprite_motion.hpp"

namespace us::expansion {
namespace {

// Runs the screen as a chain of steps, where entry, setup and begin each hand over to the next
// after a wait and the frame step then polls both controllers until START begins the exit. Beside
// that chain, the sprite scripts call small routines that take a sprite and its motion record,
// read an index from the record and use it to look up palettes, images, positions and sides in
// tables. The two halves meet in the intro flag: setup raises it, a script routine lowers it, and
// the frame step reads it to decide what the buttons do. The table at the end lists the routines
// of both halves under section 64.
constexpr uint32_t start_section = 64;

constexpr uint16_t button_start = 0x1000;
constexpr uint16_t button_z = 0x2000;
// Both bits together make 0x0030. The frame step compares the masked word with this whole mask, so
// one of the two buttons alone (0x0020 or 0x0010) does not pass.
constexpr uint16_t buttons_l_r = 0x0020 | 0x0010;

constexpr uint32_t setup_wait = 5;
constexpr uint32_t begin_wait = 3;
constexpr uint32_t delayed_sound_frames = 8;
constexpr uint32_t entry_frames = 40;
constexpr uint8_t exit_code = 1;
constexpr uint16_t start_sound = 0;

constexpr int16_t palette_bank = 112;
constexpr int16_t image_list = 116;
// The one index treated apart: it gets a script of its own, and is_start_sprite_4 lets a script
// branch on it.
constexpr uint16_t special_index = 4;

void start_screen_entry(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_screen_entry);
    // Both queue calls come before the wait, which gives the queued files setup_wait (5) frames
    // before setup builds anything.
    r.call(fn::queue_mode_files_a);
    r.call(fn::queue_mode_files_b);
    r.call(frontend::fn::wait_frames_then, fn::start_screen_setup, setup_wait);
}

void start_screen_setup(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_screen_setup);
    r.call(engine::fn::reset_side0_setup);
    r.call(engine::fn::reset_front_end_screen, int32_t{0});
    r.call(fn::set_option_byte_bf72, int32_t{0});
    r.call(fn::set_option_byte_bf71, int32_t{1});
    // Zeroed before the sprite task exists: a script can pick a stage through
    // select_side_for_start_sprite, and a store made after that would undo its choice.
    frontend::ram::fe_stage(rdram) = 0;
    r.call(frontend::fn::create_sprite_task, ram::start_sprite_script);
    // Must be raised before the frame step first runs. With 0 here the reset combination would be
    // open from the first frame and START would leave without its intro sound.
    ram::start_intro_flag(rdram) = 1;
    r.call(frontend::fn::wait_frames_then, fn::start_screen_begin, begin_wait);
}

void start_screen_begin(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_screen_begin);
    // The sound gets a task of its own, so the frame step is scheduled without waiting for it.
    r.call(frontend::fn::spawn_delayed_task, fn::start_screen_delayed_sound, delayed_sound_frames);
    r.call(engine::fn::begin_screen_entry, fn::start_screen_frame, entry_frames);
}

// The hidden reset is tested first; when it fires, START waits for the next frame.
void start_screen_frame(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_screen_frame);
    const controller_input first = r.at(us::ram::controller_inputs, 0);
    const controller_input second = r.at(us::ram::controller_inputs, 1);
    const bool intro = ram::start_intro_flag(rdram) != 0;
    // L and R are read from held() and Z from pressed(), so the pair may go down in earlier frames
    // and Z completes the combination. A nonzero intro flag blocks the whole test.
    if (!intro && (second.held() & buttons_l_r) == buttons_l_r && (second.pressed() & button_z) != 0) {
        r.call(frontend::fn::request_sound_310);
        r.call(frontend::fn::reset_option_counter);
        return;
    }
    if ((first.pressed() & button_start) != 0) {
        // During the intro START adds sound 1; once the flag is 0 the same press goes straight to
        // the exit.
        if (ram::start_intro_flag(rdram) == 1) {
            r.call(frontend::fn::request_sound_1);
        }
        r.call(engine::fn::begin_screen_exit, exit_code);
    }
}

void start_screen_delayed_sound(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_screen_delayed_sound);
    r.call(fn::request_mode_sound, start_sound);
    // A spawned task that has done its single job has to end itself, so this call comes last.
    r.call(frontend::fn::end_current_task);
}

// Sprite routines of the screen's scripts: the sprite and its motion record, whose halfword
// +0x20 is the sprite's index into the screen's tables.
struct start_sprite {
    // Refers to the routine object inside with_start_sprite, so a start_sprite must not be kept
    // after the body returns.
    const routine& r;
    uint32_t sprite;
    sprite_motion motion;

    uint32_t index() const { return motion.parameter(); }
    // Indexes by the sprite itself, while half_of below takes an element number that the caller
    // works out. The index is used as the script set it, so it has to lie within the table.
    uint8_t byte_of(uint32_t table) const { return r.span<uint8_t>(table + index(), 1)[0]; }
    int16_t half_of(uint32_t table, uint32_t i) const { return r.span<int16_t>(table + 2 * i, 1)[0]; }
};

template <typename Body>
void with_start_sprite(uint8_t* rdram, recomp_context* ctx, const routine_id& id, Body body) {
    const routine r(rdram, ctx, id);
    // The arguments are unpacked before the body runs, so the calls a body makes work from these
    // copies.
    const auto [sprite, motion] = r.args<uint32_t, sprite_motion>();
    body(start_sprite{r, sprite, motion});
}

void set_start_sprite_palette(uint8_t* rdram, recomp_context* ctx) {
    with_start_sprite(rdram, ctx, fn::set_start_sprite_palette, [](const start_sprite& s) {
        s.r.call(gfx2d::fn::set_sprite_palette, s.sprite, palette_bank, s.byte_of(ram::start_palette_codes.addr));
    });
}

void start_start_sprite_script(uint8_t* rdram, recomp_context* ctx) {
    with_start_sprite(rdram, ctx, fn::start_start_sprite_script, [](const start_sprite& s) {
        const uint32_t script = s.index() == special_index ? ram::start_script_4 : ram::start_script_other;
        s.r.call(frontend::fn::start_sprite_script, s.sprite, script);
    });
}

void is_start_sprite_4(uint8_t* rdram, recomp_context* ctx) {
    // The answer goes back to the calling script as 1 or 0 through the routine's return value.
    with_start_sprite(rdram, ctx, fn::is_start_sprite_4,
                      [](const start_sprite& s) { s.r.ret(s.index() == special_index ? 1 : 0); });
}

void set_start_sprite_image(uint8_t* rdram, recomp_context* ctx) {
    with_start_sprite(rdram, ctx, fn::set_start_sprite_image, [](const start_sprite& s) {
        s.r.call(engine::fn::set_sprite_by_group_entry, s.sprite, image_list,
                 int16_t{s.byte_of(ram::start_image_entries.addr)});
        // Uses a different palette table from set_start_sprite_palette, so the colours a sprite
        // shows depend on which of the two routines ran last.
        s.r.call(gfx2d::fn::set_sprite_palette, s.sprite, palette_bank, s.byte_of(ram::start_image_palettes.addr));
    });
}

void place_start_sprite(uint8_t* rdram, recomp_context* ctx) {
    with_start_sprite(rdram, ctx, fn::place_start_sprite, [](const start_sprite& s) {
        // Positions are pairs of halfwords, x then y. Index 3 reads elements 6 and 7, which are
        // bytes 12 to 15 of the table.
        s.r.call(frontend::fn::set_fe_sprite_position, s.sprite, s.half_of(ram::start_positions, 2 * s.index()),
                 s.half_of(ram::start_positions, 2 * s.index() + 1));
    });
}

void set_start_sprite_origin(uint8_t* rdram, recomp_context* ctx) {
    with_start_sprite(rdram, ctx, fn::set_start_sprite_origin, [](const start_sprite& s) {
        // Same pair layout as the positions, but the pair goes into the motion record and not to
        // the sprite.
        s.r.call(frontend::s17::fn::set_motion_start, s.motion.addr(), s.half_of(ram::start_origins, 2 * s.index()),
                 s.half_of(ram::start_origins, 2 * s.index() + 1));
    });
}

void select_side_for_start_sprite(uint8_t* rdram, recomp_context* ctx) {
    with_start_sprite(rdram, ctx, fn::select_side_for_start_sprite, [](const start_sprite& s) {
        // One halfword per sprite here, not a pair: index 3 reads the halfword at byte 6.
        s.r.call(frontend::fn::set_fe_stage, int32_t{s.half_of(ram::start_sides.addr, s.index())});
    });
}

void clear_start_intro_flag(uint8_t* rdram, recomp_context* ctx) {
    routine(rdram, ctx, fn::clear_start_intro_flag);
    // From the next frame step on, the reset combination is accepted and START loses its extra
    // sound.
    ram::start_intro_flag(rdram) = 0;
}

void show_number_text_slot_47(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::show_number_text_slot_47);
    // The buffer has to be filled before the text slot is pointed at it. The number is the
    // constant 128, not an argument.
    r.call(os::fn::format_text_into_buffer, ram::start_number_buffer, ram::start_number_format, int32_t{128});
    r.call(kernel::fn::set_text_slot, int32_t{47}, ram::start_number_buffer, int32_t{20}, int32_t{20});
}

} // namespace

routine_table start_screen_routines() {
    // Static storage lets the returned routine_table refer to these entries after the function has
    // returned.
    static constexpr routine_entry table[] = {
        US_ROUTINE(set_start_sprite_palette),
        US_ROUTINE(start_start_sprite_script),
        US_ROUTINE(is_start_sprite_4),
        US_ROUTINE(set_start_sprite_image),
        US_ROUTINE(place_start_sprite),
        US_ROUTINE(set_start_sprite_origin),
        US_ROUTINE(select_side_for_start_sprite),
        US_ROUTINE(clear_start_intro_flag),
        US_ROUTINE(start_screen_entry),
        US_ROUTINE(start_screen_setup),
        US_ROUTINE(start_screen_begin),
        US_ROUTINE(start_screen_frame),
        US_ROUTINE(start_screen_delayed_sound),
        US_ROUTINE(show_number_text_slot_47),
    };
    return {start_section, table};
}

} // namespace us::expansion

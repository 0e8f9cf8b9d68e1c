// Section 14: one sprite picture shown for a fixed time or until START, between screen fades.
#include "us_kernel/routines.hpp"

#include "boot_overlays.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/sound.hpp"
#include "us_common/sprites.hpp"
#include "us_common/gfx2d.hpp"

namespace us::kernel {
namespace {

using namespace boot_overlay;

// The phase index in the game state picks one of three routines through a table in the overlay,
// one per call. The first sets up the sprite and starts the fade in, the second counts frames or
// waits for START and then starts the fade out, and the third waits for that fade before raising
// the scene flag. The game state's match_frame_counter serves as the timer, which the first phase
// must reset for the second.
constexpr uint32_t picture_section = 14;
constexpr uint16_t picture_frames = 129;
constexpr uint16_t fade_running = 0x04;
constexpr uint32_t screen_fade = 1;
constexpr uint32_t fade_in_step = 32;
constexpr uint32_t fade_out_step = 16;
constexpr uint32_t picture_sound = 0x103;
constexpr uint32_t leave_sound = 10;
constexpr uint32_t palette_block = 0x10;
constexpr uint8_t picture_attributes = 11;
// The sprite clip rectangle in quarter pixels: offsets in the game state and their values.
constexpr struct {
    // Divided by four, 4 is pixel 1, 1276 is 319, 956 is 239, 1272 is 318 and 952 is 238.
    uint32_t offset;
    int32_t value;
} clip_words[] = {{0x8960, 4},   {0x8964, 4},   {0x8968, 1276}, {0x896C, 956},
                  {0x8970, 1272}, {0x8974, 952}, {0x8958, 0},    {0x895C, 0}};

void boot_picture_entry(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, s14::fn::boot_picture_entry);
    const uint8_t phase = state(r).scene_index(phase_level);
    // The table word is called as a routine address, so the phase must be checked before it is
    // used as an index.
    if (phase >= ram::picture_phases.count) {
        r.fatal("phase %u is past the overlay's three-word phase table\n", phase);
    }
    r.call(fn_addr{r.at(ram::picture_phases, phase).get()});
}

void boot_picture_init(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::boot_picture_init);
    // The resets come before sprite 0 is filled in, or they would undo its setup.
    r.call(engine::fn::reset_all_sprites);
    r.call(gfx2d::fn::reset_palette_slots);
    r.view<gfx2d_global>(us::ram::gfx2d_global_addr).layers_off() = 0;
    const game_state gs = state(r);
    for (const auto& c : clip_words) {
        store<int32_t>(rdram, gs.addr() + c.offset, c.value);
    }
    const sprite_record sprite = r.at(us::ram::sprite_pool, 0);
    sprite.draw_state() = 1;
    sprite.image() = ram::picture_image;
    r.call(gfx2d::fn::point_sprite_palette, sprite.addr(), 0u, palette_block);
    sprite.layer() = picture_attributes;
    sprite.image_word() = ram::picture_second_word;
    sprite.x() = 0;
    sprite.y() = 0;
    // boot_picture_frame counts up from this value, so a leftover count would shorten the display.
    gs.match_frame_counter() = 0;
    r.call(engine::fn::start_fade_level_down, screen_fade, fade_in_step);
    r.call(sound::fn::request_sound, picture_sound);
    next_phase(r);
}

// With no START, the first 129 calls only raise the counter from 0 to 129, and the 130th starts
// the fade out. START is tested on each of these calls, so it can end the picture while the fade
// in is still running.
void boot_picture_frame(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::boot_picture_frame);
    const game_state gs = state(r);
    if (gs.match_frame_counter() < picture_frames && !start_pressed(r)) {
        gs.match_frame_counter() = static_cast<uint16_t>(gs.match_frame_counter() + 1);
        return;
    }
    r.call(engine::fn::start_fade_level_up, screen_fade, fade_out_step);
    next_phase(r);
    r.call(sound::fn::request_sound, leave_sound);
}

// Polled each frame until the fade's running bit clears, so the picture stays in place until the
// screen has faded. The phase is not advanced, so further calls come back here until the scene
// changes.
void boot_picture_finish(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::boot_picture_finish);
    if ((frontend::ram::fe_status(rdram) & fade_running) != 0) {
        return;
    }
    r.call(engine::fn::stop_fade);
    state(r).scene_flag(scene_level) = 1;
    r.call(engine::fn::reset_all_sprites);
}

} // namespace

routine_table boot_picture_routines() {
    static constexpr routine_entry table[] = {
        US_SECTION_ROUTINE(s14, boot_picture_entry),
        US_ROUTINE(boot_picture_init),
        US_ROUTINE(boot_picture_frame),
        US_ROUTINE(boot_picture_finish),
    };
    return {picture_section, table};
}

} // namespace us::kernel

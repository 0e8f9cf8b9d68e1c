// The stadium's short full-screen flash: a grey level that rises to full in three frames and
// falls back in four, with a sound, drawn only while the match scene runs.
#include "us_engine/routines.hpp"

#include "librecomp/display_list.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/sound.hpp"
#include "us_common/game_state.hpp"
#include "us_common/routine.hpp"

namespace us::gfx2d {
namespace {

namespace gfx = recomp::gfx;

// A start request only sets the level and state; step_screen_flash then draws and advances the
// flash once per call until it is idle again. Drawing comes before the step, so a full flash shows
// the levels 0, 100, 200, 255, 185, 115 and 45. Level and state live in game memory, and
// reset_screen_flash puts both into their idle values.
constexpr int32_t flash_idle = 0;
constexpr int32_t flash_rising = 1;
constexpr int32_t flash_falling = 2;
constexpr uint8_t match_scene = 4;
constexpr uint16_t flash_sound = 559;
constexpr uint32_t set_env_color = 0xFB000000;

void draw_screen_flash(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::draw_screen_flash);
    r.call(kernel::fn::append_set_color_image_command);
    // The mask keeps the level inside one byte, as it is copied into red, green, blue and alpha:
    // 100 becomes 0x64646464.
    const uint32_t level = static_cast<uint32_t>(ram::screen_flash_level(rdram).get()) & 0xFF;
    const uint32_t list =
        game_state::current(r).high_resolution() != 0 ? ram::screen_flash_list_high : ram::screen_flash_list;
    gfx::append(rdram, kernel::ram::dl_head.addr,
                {gfx::raw(set_env_color, level << 24 | level << 16 | level << 8 | level), gfx::call_display_list(list)},
                r.who());
}

void reset_screen_flash(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::reset_screen_flash);
    // Not visible, because an idle flash is never drawn by the step, and a start sets the level
    // back to 0.
    ram::screen_flash_level(rdram) = 255;
    ram::screen_flash_state(rdram) = flash_idle;
}

// A start during a flash restarts the level but keeps the state, so a falling flash ends at once.
void start_screen_flash(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_screen_flash);
    ram::screen_flash_level(rdram) = 0;
    if (ram::screen_flash_state(rdram) == flash_idle) {
        ram::screen_flash_state(rdram) = flash_rising;
    }
    // Requested on every start, even when a flash is already running.
    r.call<void>(sound::fn::request_sound, flash_sound);
}

void step_screen_flash(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_screen_flash);
    // Outside the match scene the flash is frozen, not ended: level and state stay and go on when
    // the scene returns.
    if (game_state::current(r).scene_index(3) != match_scene) {
        return;
    }
    const int32_t state = ram::screen_flash_state(rdram);
    if (state == flash_idle) {
        return;
    }
    r.call(fn::draw_screen_flash);
    const mem_ref<int32_t> level = ram::screen_flash_level(rdram);
    if (state == flash_rising) {
        level = level + 100;
        // 200 + 100 = 300 is held at 255, and the fall begins with the next step.
        if (level >= 256) {
            level = 255;
            ram::screen_flash_state(rdram) = flash_falling;
        }
    } else if (state == flash_falling) {
        level = level - 70;
        // 45 - 70 = -25 is held at 0 and ends the flash.
        if (level < 0) {
            level = 0;
            ram::screen_flash_state(rdram) = flash_idle;
        }
    }
}

} // namespace

routine_table screen_flash_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(draw_screen_flash),
        US_ROUTINE(reset_screen_flash),
        US_ROUTINE(start_screen_flash),
        US_ROUTINE(step_screen_flash),
    };
    return {main_segment, table};
}

} // namespace us::gfx2d

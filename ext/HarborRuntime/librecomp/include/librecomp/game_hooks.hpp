#pragma once
// The shell's native hooks as translated code reaches them. Game code links only the runtime,
// so it calls a hook by its number, and the shell installs its functions before the first boot.
// A hook with nothing installed does nothing.
#include <cstdint>

#include "librecomp/context.hpp"

namespace recomp {

enum class GameHook : uint8_t {
    // At the entry of the game's cartridge DMA routine.
    track_overlay_load,
    // Console routines replaced in the section table, and hardware accesses replaced in place.
    pi_read_io,
    pi_write_io,
    pi_status,
    get_count,
    get_mem_size,
    patch_vi_mode,
    // Picture and detail.
    scale_projection,
    scale_projection_b,
    hud_wide_begin,
    hud_wide_end,
    allow_hires,
    force_res,
    player_lod,
    tv_type,
    // Debugging aids.
    sprite_log,
    switch_res,
    // The audio thread's frame size: a0 the sample pairs the audio interface's fill asks for, a1
    // the audio frame count; v0 the pairs to build (a0 unless an online match needs both peers to
    // build the same).
    audio_frame_pairs,
    // The audio thread's steps during an online match: a0 0 when the thread starts, 1 before the
    // step of a retrace, 2 after it. The shell orders the steps against the game's frames.
    audio_step,
    // The controller-pak images under the game's pak file system, a1 the port: the status probe
    // (v0 0 present, 1 none), 32-byte block reads and writes (a2 block, a3 emulated address; v0
    // 0, or 1 without a pak), the plug mask (a1 address of the mask byte), and the flush that
    // ends each file-system operation: block writes change the image in memory, the flush puts
    // the whole image on disk before it returns.
    pak_status,
    pak_read_block,
    pak_write_block,
    pak_plug_mask,
    pak_flush,
    // The scheduler's counters that step once per video field (the game's retrace timer and the
    // rumble timers): a0 0 at a retrace, v0 1 where the retrace steps them; a0 1 after the game
    // has read its controllers, v0 the fields to step them by. During an online match the peers
    // see different retraces in a frame, so the counters step with the input frames instead.
    // Nothing installed: each retrace steps them once.
    field_counters,
    count
};

void set_game_hook(GameHook hook, recomp_func_t* function);
recomp_func_t* game_hook(GameHook hook);

inline void run_game_hook(GameHook hook, uint8_t* rdram, recomp_context* ctx) {
    if (recomp_func_t* f = game_hook(hook)) {
        f(rdram, ctx);
    }
}

// What a section table enters at the address of a console routine the shell replaces.
template <GameHook hook>
void game_hook_entry(uint8_t* rdram, recomp_context* ctx) {
    run_game_hook(hook, rdram, ctx);
}

} // namespace recomp

// The shell's hooks under the numbers translated code calls them by.
#include "hooks/hooks.hpp"
#include "shell/pak_images.hpp"
#include "librecomp/game_hooks.hpp"

namespace vlm {

// Registers each row under the number it carries, so the order of the rows does not matter. A new
// hook needs its GameHook value and a row here.
void install_game_hooks() {
    using recomp::GameHook;
    static constexpr struct {
        GameHook hook;
        recomp_func_t* function;
    } table[] = {
        {GameHook::track_overlay_load, track_overlay_load},
        {GameHook::pi_read_io, pi_read_io},
        {GameHook::pi_write_io, pi_write_io_stub},
        {GameHook::pi_status, pi_status_stub},
        {GameHook::get_count, get_count_patched},
        {GameHook::get_mem_size, osGetMemSize_recomp},
        {GameHook::patch_vi_mode, patch_vi_mode},
        {GameHook::scale_projection, scale_projection},
        {GameHook::scale_projection_b, scale_projection_b},
        {GameHook::hud_wide_begin, hud_wide_begin},
        {GameHook::hud_wide_end, hud_wide_end},
        {GameHook::allow_hires, allow_hires_hook},
        {GameHook::force_res, force_res_hook},
        {GameHook::player_lod, player_lod_hook},
        {GameHook::tv_type, tv_type_hook},
        {GameHook::sprite_log, sprite_log_hook},
        {GameHook::switch_res, switch_res_hook},
        {GameHook::audio_frame_pairs, audio_frame_pairs_hook},
        {GameHook::audio_step, audio_step_hook},
        {GameHook::pak_status, pak_status_hook},
        {GameHook::pak_read_block, pak_read_block},
        {GameHook::pak_write_block, pak_write_block},
        {GameHook::pak_plug_mask, pak_plug_mask_hook},
        {GameHook::pak_flush, pak_flush_hook},
        {GameHook::field_counters, field_counters_hook},
    };
    // A value added to GameHook without a row stops the build here. Only the totals are compared,
    // so each number must stand in exactly one row; a repeated one would overwrite the earlier
    // function and leave another number unset.
    static_assert(std::size(table) == static_cast<size_t>(GameHook::count));
    for (const auto& entry : table) {
        recomp::set_game_hook(entry.hook, entry.function);
    }
}

// Walks the numbers instead of the table, which relies on GameHook running from 0 to count without
// gaps. Every slot becomes null, so translated code must have stopped calling hooks by then.
void remove_game_hooks() {
    for (size_t h = 0; h < static_cast<size_t>(recomp::GameHook::count); h++) {
        recomp::set_game_hook(static_cast<recomp::GameHook>(h), nullptr);
    }
}

} // namespace vlm

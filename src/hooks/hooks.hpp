#pragma once
// The shell's native hooks: called by the translated game at fixed points of its routines, or
// standing in the release's section table for a console routine (a function entry with rom
// size 0). Each takes emulated memory and the caller's context and finds the release's game
// addresses in the current version record.
#include <array>
#include <cstdint>
#include <optional>

#include "librecomp/context.hpp"

namespace vlm {

// Makes every hook below reachable from translated code (librecomp/game_hooks.hpp); called by
// the program's start-up before the first boot.
void install_game_hooks();
// Removes them again when the program's run ends.
void remove_game_hooks();

// Overlay tracking, at the entry of the game's cartridge DMA routine.
void track_overlay_load(uint8_t* rdram, recomp_context* ctx);
void unload_overwritten_overlays(uint32_t ram, uint32_t size, uint32_t rom);
// True while the release's gating overlay occupies its slot; read by the frame-rate cap.
bool gating_overlay_loaded();

// Cartridge bus and clock.
void pi_read_io(uint8_t* rdram, recomp_context* ctx);
void pi_write_io_stub(uint8_t* rdram, recomp_context* ctx);
void pi_status_stub(uint8_t* rdram, recomp_context* ctx);
void get_count_patched(uint8_t* rdram, recomp_context* ctx);
void osGetMemSize_recomp(uint8_t* rdram, recomp_context* ctx);

// The audio thread's frame size. During an online match the host's audio interface fill differs
// between the peers, so each frame takes its share of a fixed count per video field instead:
// sample pairs up to the end of audio frame `frame`, in whole 16-pair steps, less those up to
// its start.
uint32_t deterministic_audio_pairs(uint32_t frame, uint32_t rate, uint32_t fields_per_second);
void audio_frame_pairs_hook(uint8_t* rdram, recomp_context* ctx);
// The audio thread's steps during an online match: one per video field, each run after the same
// game frame on both peers (solstice::start_counted_steps).
void audio_step_hook(uint8_t* rdram, recomp_context* ctx);
// The scheduler's per-field counters during an online match step after each controller read by
// the console fields the lockstep time has moved on since the last (none at the first), not at
// the host's retraces. `reached` holds the fields reached at the last read.
uint32_t lockstep_fields_since(std::optional<uint64_t>& reached, uint64_t counts, uint32_t fields_per_second);
void field_counters_hook(uint8_t* rdram, recomp_context* ctx);

// Where the section-table replacements stand, per release (A, B, C in release order; 0 where a
// release keeps its own routine).
struct NativeReplacement {
    recomp_func_t* function;
    std::array<uint32_t, 3> vram;
};
extern const std::array<NativeReplacement, 4> native_replacements;

// Picture and detail.
void scale_projection(uint8_t* rdram, recomp_context* ctx);
void scale_projection_b(uint8_t* rdram, recomp_context* ctx);
void hud_wide_begin(uint8_t* rdram, recomp_context* ctx);
void hud_wide_end(uint8_t* rdram, recomp_context* ctx);
void allow_hires_hook(uint8_t* rdram, recomp_context* ctx);
void force_res_hook(uint8_t* rdram, recomp_context* ctx);
void player_lod_hook(uint8_t* rdram, recomp_context* ctx);
void set_full_detail(bool on);
void tv_type_hook(uint8_t* rdram, recomp_context* ctx);
void patch_vi_mode(uint8_t* rdram, recomp_context* ctx);

// The renderer recognises its extended display-list commands by this value in the low 24 bits
// of the announcing no-operation command; the renderer's detection must use the same one.
constexpr uint32_t extended_command_signature = 0x564C4D;

// Debugging aids, each idle unless its switch is set.
void sprite_log_hook(uint8_t* rdram, recomp_context* ctx);
void switch_res_hook(uint8_t* rdram, recomp_context* ctx);
void memory_dump_hook(uint8_t* rdram);

} // namespace vlm

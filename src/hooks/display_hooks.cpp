// Picture and detail: the widened projection and HUD for wide windows, the resolution and
// level-of-detail choices, and NTSC timing for the European releases.
#include <atomic>

#include "hooks/hook_support.hpp"
#include "hooks/hooks.hpp"
#include "librecomp/display_list.hpp"
#include "librecomp/env.hpp"
#include "librecomp/memory.hpp"
#include "librecomp/mips.hpp"
#include "librecomp/releases.hpp"
#include "shell/shell_state.hpp"

namespace vlm {
namespace {

std::atomic<bool> g_full_detail{false};

constexpr uint32_t tv_type_pal = 0;

// The console's NTSC low-resolution non-interlaced mode, from the record's word at +0x04 on.
constexpr std::array<uint32_t, 19> ntsc_low_res_registers = {
    0x0000311E, 0x00000140, 0x03E52239, 0x0000020D, 0x00000C15, 0x0C150C15, 0x006C02EC,
    0x00000200, 0x00000000, 0x00000280, 0x00000400, 0x002501FF, 0x000E0204, 0x00000002,
    0x00000280, 0x00000400, 0x002501FF, 0x000E0204, 0x00000002,
};

// The widening factor, when the picture is wider than 4:3.
std::optional<float> projection_factor() {
    const float aspect = shell_settings().aspect_value.load();
    if (!(aspect > 1.0f)) {
        return std::nullopt;
    }
    return aspect * 1.05f;
}

void scale_float(uint8_t* rdram, uint32_t address, float factor) {
    recomp::store_f32(rdram, address, recomp::load_f32(rdram, address) * factor);
}

// The opcode the wide-HUD commands choose for the renderer's extended set.
constexpr uint8_t extended_opcode = 0x64;

// Two commands: the announcement that the opcode introduces extended commands, and the
// extended command that sets the draw calls' wide-HUD option.
void append_hud_option(uint8_t* rdram, uint32_t option, const char* hook) {
    if (!projection_factor()) {
        return;
    }
    namespace gfx = recomp::gfx;
    gfx::append(rdram, hook_support::running_release(hook).dl_head,
                {gfx::extended_set(extended_command_signature, gfx::set_action::enable, extended_opcode),
                 gfx::extended_byte_1(extended_opcode, option)},
                hook);
}

} // namespace

void scale_projection(uint8_t* rdram, recomp_context*) {
    if (std::optional<float> factor = projection_factor()) {
        const VersionRecord& release = hook_support::running_release("scale_projection");
        scale_float(rdram, release.projection_value_1, *factor);
        scale_float(rdram, release.projection_value_2, *factor);
    }
}

void scale_projection_b(uint8_t* rdram, recomp_context*) {
    if (std::optional<float> factor = projection_factor()) {
        scale_float(rdram, hook_support::running_release("scale_projection_b").projection_value_2, *factor);
    }
}

void hud_wide_begin(uint8_t* rdram, recomp_context*) { append_hud_option(rdram, 1, "hud_wide_begin"); }

void hud_wide_end(uint8_t* rdram, recomp_context*) { append_hud_option(rdram, 0, "hud_wide_end"); }

void allow_hires_hook(uint8_t*, recomp_context* ctx) {
    if (!recomp::env::allow_hires()) {
        ctx->r4 = 0;
    }
}

void force_res_hook(uint8_t* rdram, recomp_context*) {
    if (std::optional<uint8_t> value = recomp::env::force_res()) {
        recomp::store_u8(rdram, hook_support::running_release("force_res_hook").resolution_byte, *value);
    }
}

void player_lod_hook(uint8_t*, recomp_context* ctx) {
    if (std::optional<int32_t> level = recomp::env::player_lod(g_full_detail.load())) {
        ctx->r5 = recomp::sext64(static_cast<uint32_t>(*level));
    }
}

void set_full_detail(bool on) { g_full_detail.store(on); }

void tv_type_hook(uint8_t* rdram, recomp_context*) {
    if (!recomp::env::tv_ntsc()) {
        recomp::store_u32(rdram, recomp::tv_type_vaddr, tv_type_pal);
    }
}

void patch_vi_mode(uint8_t* rdram, recomp_context*) {
    const uint32_t record = hook_support::running_release("patch_vi_mode").vi_mode_record;
    if (record == 0) {
        return;
    }
    for (size_t i = 0; i < ntsc_low_res_registers.size(); i++) {
        recomp::store_u32(rdram, record + 4 + 4 * static_cast<uint32_t>(i), ntsc_low_res_registers[i]);
    }
}

} // namespace vlm

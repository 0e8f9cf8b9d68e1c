#pragma once
// Emulated memory for the match benchmarks: release A's sections registered, the main segment
// and the two match overlays loaded from its table, a stack for the calls, and the game's
// arc-tangent table with its quadrant constants (its host copy kept for the host loops).
#include <cmath>
#include <cstdint>
#include <initializer_list>

#include "librecomp/calling_convention.hpp"
#include "librecomp/rdram.hpp"
#include "librecomp/sections.hpp"
#include "recomp_us/release_a.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/match.hpp"
#include "us_common/sections.hpp"
#include "us_common/teams.hpp"

namespace bench_support {

// Registers release A's sections and loads the given ones from its table, as a boot would.
inline void load_release_a_sections(std::initializer_list<uint32_t> sections) {
    us::register_sections_a();
    recomp::init_overlays();
    for (uint32_t n : sections) {
        const us::section_row& row = us::section(n);
        recomp::load_overlays(row.rom_start, static_cast<int32_t>(row.vram), row.rom_end - row.rom_start);
    }
}

// Both teams' eleven figures active on the pitch, side 0 attacking +z: figure i of a side at x =
// i * step_x - 5 * step_x and first_z + i * step_z from the halfway line in its own half, with a
// model instance each from `models`.
inline void place_two_teams(uint8_t* rdram, uint32_t models, float step_x, float first_z, float step_z) {
    for (uint32_t side = 0; side < us::sides; side++) {
        const us::team_record t(rdram, us::ram::team_records.address_of(side), "bench");
        t.first_figure() = us::ram::match_figures.address_of(side * us::figures_per_side);
        t.match_word() = side == 0 ? 1u : 0u;
        t.side_index() = static_cast<uint8_t>(side);
        for (uint32_t i = 0; i < us::pitch_slots; i++) {
            const us::match_figure f(rdram, t.first_figure() + i * us::match_figure::size, "bench");
            f.active() = 1;
            f.slot() = static_cast<uint16_t>(i);
            f.team() = t.addr();
            f.model() = models + (side * us::figures_per_side + i) * us::match_model::size;
            f.pos_x() = static_cast<float>(i) * step_x - 5.0f * step_x;
            const float depth = first_z + static_cast<float>(i) * step_z;
            f.pos_z() = side == 0 ? -depth : depth;
        }
    }
}

// The start of an animation as the match logic sees it, for benchmarks without the cartridge's
// animation data: the id played (+0x118), the model's status (+0x7C) cleared.
inline void record_animation_start(uint8_t* rdram, recomp_context* ctx) {
    const auto [f, id] = recomp::read_args<uint32_t, uint16_t>(rdram, ctx);
    recomp::store_u16(rdram, f + 0x118, id);
    recomp::store_u32(rdram, recomp::load_u32(rdram, f + 0x9C) + 0x7C, 0);
}

// Gives every figure on the pitch its squad member (fresh, or tired for slot 7) and names the
// other team as each team's opponent.
inline void give_squad_members(uint8_t* rdram) {
    for (uint32_t side = 0; side < us::sides; side++) {
        const us::team_record t(rdram, us::ram::team_records.address_of(side), "bench");
        t.opponent_team() = us::ram::team_records.address_of(1 - side);
        for (uint32_t i = 0; i < us::pitch_slots; i++) {
            const us::match_figure f(rdram, t.first_figure() + i * us::match_figure::size, "bench");
            f.player() = t.addr() + us::team_record::members_offset + us::team_player::size * i;
            us::team_player(rdram, f.player(), "bench").stamina() = i == 7 ? 15000000 : 20000000;
        }
    }
}

struct MatchOverlays {
    MatchOverlays() : rdram(recomp::reserve_rdram()) {
        recomp::reset_context(ctx);
        ctx.r29 = recomp::sext64(0x80FFFF00);
        load_release_a_sections({us::main_segment, us::match_frame_loop_section, us::match_motion_section});
        for (uint32_t i = 0; i <= 512; i++) {
            table[i] = static_cast<float>(std::atan(i / 512.0));
            recomp::store_f32(rdram, us::engine::ram::angle_table.addr + 4 * i, table[i]);
        }
        recomp::store_f64(rdram, us::engine::ram::quadrant_k0.addr, M_PI / 2);
        recomp::store_f64(rdram, us::engine::ram::quadrant_k1.addr, M_PI);
        recomp::store_f64(rdram, us::engine::ram::quadrant_k2.addr, M_PI);
        recomp::store_f64(rdram, us::engine::ram::quadrant_k3.addr, 2 * M_PI);
    }
    uint8_t* rdram;
    recomp_context ctx;
    float table[513];
};

} // namespace bench_support

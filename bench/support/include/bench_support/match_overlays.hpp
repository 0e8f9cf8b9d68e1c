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
#include "us_common/sections.hpp"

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

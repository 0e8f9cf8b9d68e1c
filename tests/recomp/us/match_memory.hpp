#pragma once
// The match memory that two runs of one match must agree on byte for byte: the data and
// zero-filled areas of the match's sections, the figures, the officials, the ball, the teams, the
// control records, the restart state and the random generator's word. The determinism test
// compares it between runs of one process; the online test between the two sides of a match.
#include <cstdint>
#include <string>
#include <vector>

#include "us_common/addresses/scene3d.hpp"
#include "us_common/match.hpp"
#include "us_common/sections.hpp"
#include "us_common/teams.hpp"

namespace match_memory {

struct region {
    std::string name;
    uint32_t start;
    uint32_t bytes;
};

inline std::vector<region> regions() {
    std::vector<region> out;
    for (const uint32_t n : {1u, 2u, 4u, 5u, 23u, 24u, 49u, 50u, 51u}) {
        const us::section_row& row = us::section(n);
        out.push_back({"section " + std::to_string(n), row.vram, row.rom_end - row.rom_start});
        out.push_back({"section " + std::to_string(n) + " zero area", row.bss, row.bss_bytes});
    }
    out.push_back({"figures", us::ram::match_figures.addr, us::match_figure_count * us::match_figure::size});
    out.push_back({"officials", 0x802706F0, 3 * us::match_figure::size});
    out.push_back({"ball", us::ram::ball_addr, 0x110});
    out.push_back({"teams", us::ram::team_records.address_of(0), us::sides * us::team_record::size});
    out.push_back({"control records", us::ram::control_records.address_of(0),
                   us::control_record_count * us::control_record::size});
    out.push_back({"restart state", us::ram::restart_state_addr, us::restart_state::size});
    out.push_back({"random state", us::scene3d::ram::random_state.addr, 4});
    return out;
}

} // namespace match_memory

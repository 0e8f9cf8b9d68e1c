#pragma once
// The match memory that two runs of one match must agree on byte for byte: the data and
// zero-filled areas of the match's sections, the figures, the officials, the ball, the teams, the
// control records, the restart state and the random generator's word. The determinism test
// compares it between runs of one process; the online test between the two sides of a match.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "us_common/addresses/match.hpp"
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

// A display list built each frame in one of two halves, the one the game state's frame-buffer half
// (its halfword +0x00) names, with a write pointer into the half being built when it has one. That half flips with
// every frame the frame loop starts, the blank frames included that it draws for 31 retraces after
// its first picture; how many of those it starts depends on how soon the side's own renderer frees
// its graphics frames, so the two sides of one match may build the same lists in opposite halves.
// The half is read only to choose where a list is built, and the lists only by the renderer.
struct double_buffered_list {
    uint32_t pointer;
    uint32_t lists;
    uint32_t half_bytes;
};

constexpr uint32_t no_pointer = 0;

inline std::vector<double_buffered_list> double_buffered_lists() {
    namespace ram = us::match::ram;
    std::vector<double_buffered_list> out = {
        {ram::radar_write_pointer.addr, ram::radar_lists, ram::radar_half_bytes},
        {ram::aim_marker_list_write.addr, ram::aim_marker_lists, ram::aim_marker_list_bytes},
        {no_pointer, ram::aim_marker_quad_vertices, ram::aim_marker_quad_block},
        {no_pointer, ram::aim_marker_arrow_vertices, ram::aim_marker_arrow_block},
    };
    for (uint32_t i = 0; i < ram::pooled_effect_count; i++) {
        out.push_back({no_pointer, ram::pooled_effect_pool + ram::pooled_effect_bytes * i + ram::pooled_effect_list_offset,
                       ram::pooled_effect_list_bytes});
    }
    return out;
}

// Puts the halves of each such list inside a region's bytes (read in the console's byte order, the
// region starting at `start`) in the order they were built, whichever half that is on this side:
// the half the last frame built first, then the one the frame being run (`building_half`) builds
// in, and moves a write pointer into them with its half. A list built in one half points at what
// was built in that half too (the aim marker's list at its half's vertices), so an address inside
// the lists that points into a half moves with that half. The rest of the lists' contents and the
// pointer's place inside its half are compared as they are.
inline void order_by_building(uint32_t start, std::vector<uint8_t>& bytes, uint32_t building_half) {
    if (building_half != 0) {
        return; // already in the order of building
    }
    const std::vector<double_buffered_list> lists = double_buffered_lists();
    const auto inside = [&](uint32_t address, uint32_t size) {
        return address >= start && address - start + size <= bytes.size();
    };
    const auto read = [&](uint32_t address) {
        const uint8_t* p = bytes.data() + (address - start);
        return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
    };
    const auto write = [&](uint32_t address, uint32_t value) {
        uint8_t* p = bytes.data() + (address - start);
        for (int i = 0; i < 4; i++) {
            p[i] = static_cast<uint8_t>(value >> (24 - 8 * i));
        }
    };
    // An address inside either half of a list, moved to the other half; anything else as it is.
    const auto moved = [&](uint32_t at) {
        for (const double_buffered_list& l : lists) {
            if (at >= l.lists && at - l.lists < 2 * l.half_bytes) {
                return at < l.lists + l.half_bytes ? at + l.half_bytes : at - l.half_bytes;
            }
        }
        return at;
    };
    for (const double_buffered_list& l : lists) {
        if (!inside(l.lists, 2 * l.half_bytes)) {
            continue;
        }
        const auto first = bytes.begin() + (l.lists - start);
        std::swap_ranges(first, first + l.half_bytes, first + l.half_bytes);
        for (uint32_t at = l.lists; at + 4 <= l.lists + 2 * l.half_bytes; at += 4) {
            write(at, moved(read(at)));
        }
    }
    for (const double_buffered_list& l : lists) {
        if (l.pointer != no_pointer && inside(l.pointer, 4)) {
            write(l.pointer, moved(read(l.pointer)));
        }
    }
}

} // namespace match_memory

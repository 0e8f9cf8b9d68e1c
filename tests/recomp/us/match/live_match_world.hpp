#pragma once
// The match world on a synthetic image, as the front end and the pre-match scene leave it: the
// game's own start-up state (game state, engine defaults, frame lists, object pools), the match
// settings of a friendly, the kernel's match-world handler table, and the least data the match's
// routines read, in the synthetic cartridge ROM where a section's loader copies it and in memory
// where the main segment keeps it. Frames then run through the kernel's match-world dispatcher
// with every match routine live.
#include <cstdint>
#include <vector>

#include "addresses.hpp"
#include "us_common/addresses/match.hpp"
#include "section_boot.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/match.hpp"
#include "us_common/sections.hpp"

namespace us_test {

class LiveMatchWorld : public SectionBootTest {
protected:
    // Memory past every section that the game leaves alone: the synthetic records the tables point at.
    static constexpr uint32_t arena = 0x80600000;
    static constexpr uint32_t scene_byte = us::game_state_addr + 0x34;
    // The match-world scene numbers the front end and the presentation request.
    static constexpr uint8_t scene_match_start = 3;
    static constexpr uint8_t scene_match_frame = 4;

    LiveMatchWorld() {
        rom.size(rom_bytes);
        put_handler_table();
        put_match_data();
        install_rom();
        start_up();
        enter_match_world();
    }

    // One frame of the match world, as the kernel's scene handler runs it.
    void frame() { run(fn::run_match_world_scene); }

    // A word of the game's data: in the ROM when a match section's loader copies it there, in
    // memory otherwise (the main segment's data and the zero-filled areas).
    void put_data_u32(uint32_t vram, uint32_t value) {
        for (uint32_t n : loaded_sections) {
            const us::section_row& row = us::section(n);
            if (vram >= row.vram && vram < row.bss) {
                put_section_u32(n, vram, value);
                return;
            }
        }
        put_u32(vram, value);
    }

private:
    static constexpr uint32_t rom_bytes = 0x01000000;
    // The sections the match's start handler loads, whose data the ROM carries.
    static constexpr uint32_t loaded_sections[] = {1, 2, 23, 24, 49, 50, 51, 55};

    void put_handler_table() {
        put_u32(ram::match_world_handlers.addr + 4 * scene_match_start, fn::run_scene_match_start.addr.vram);
        put_u32(ram::match_world_handlers.addr + 4 * scene_match_frame, fn::run_scene_match_frame.addr.vram);
    }

    void put_match_data() {
        // Controller set-up 0: the first controller plays side 0, the computer side 1.
        put_u16(control_lists_side0, 0);
        put_u16(control_lists_side0 + 2, 0xFFFF);
        put_u16(control_lists_side1, 0xFFFF);
        // Each marker palette starts from the same blank row.
        for (uint32_t p = 0; p < us::gfx2d::ram::marker_palette_count; p++) {
            put_data_u32(us::gfx2d::ram::marker_palette_sources + 4 * p, blank_palette);
        }
    }

    // What the game's start leaves before the front end: its state records, engine defaults and
    // frame lists, then the pools the front end's exit resets.
    void start_up() {
        run(fn::init_game_state);
        run(fn::init_engine_defaults);
        run(fn::clear_rumble_records);
        run(fn::init_gfx_frames);
        run(fn::reset_scene_objects);
        run(fn::reset_all_sprites);
        run(fn::reset_element_pool);
        // The teams as the front end's exit leaves them: no substitution pending, the squads in order.
        run(fn::reset_team_byte_pairs_11c0);
        run(fn::reset_team_orders);
    }

    // A friendly's match scene as the pre-match scene hands it over: the stadium loaded (the skip
    // flag set), play phase 1 (the kick-off), the match-start scene requested.
    void enter_match_world() {
        put_u8(scene_byte, scene_match_start);
        put_u8(ram::loader_skip_flag.addr, 1);
        put_u8(ram::match_scene_mode.addr, 1);
    }

    static constexpr uint32_t blank_palette = arena;
    static constexpr uint32_t control_lists_side0 = 0x8007D980, control_lists_side1 = 0x8007D9DA;
};

} // namespace us_test

#pragma once
// Fixture for the 2D drawers: a display list in emulated memory with the list head pointing at
// it, the ROM's mode-list table filled with recognisable addresses, and the emitted commands
// read back as raw words.
#include <cstdint>
#include <vector>

#include "addresses.hpp"
#include "game_test.hpp"
#include "librecomp/display_list.hpp"
#include "support/display_list.hpp"

namespace us_test {

class Gfx2dTest : public GameTest {
protected:
    static constexpr uint32_t list_at = 0x80400000;

    Gfx2dTest() {
        put_u32(ram::dl_head.addr, list_at);
        for (uint32_t i = 0; i < ram::render_mode_lists.count; i++) {
            put_u32(ram::render_mode_lists.addr + 4 * i, mode_list(i));
        }
    }

    // The address the test's mode-list table holds for entry i.
    static constexpr uint32_t mode_list(uint32_t i) { return 0x80500000 + 0x100 * i; }

    std::vector<recomp::gfx::command> emitted() const {
        return support::read_display_list(rdram, list_at, u32(ram::dl_head.addr));
    }
    // Forgets what was emitted so far.
    void restart_list() { put_u32(ram::dl_head.addr, list_at); }

    // The global 2D record and the drawers' state.
    void set_global(uint32_t mode_word, uint32_t rgba) {
        put_u32(ram::gfx2d_global_addr + 0x0C, mode_word);
        for (uint32_t c = 0; c < 4; c++) {
            put_u16(ram::gfx2d_global_addr + 2 + 2 * c, static_cast<uint16_t>((rgba >> (24 - 8 * c)) & 0xFF));
        }
    }
    uint16_t mode_index() const { return u16(ram::gfx2d_draw_state_addr + 0); }
    uint16_t palette_stale() const { return u16(ram::gfx2d_draw_state_addr + 2); }
    uint16_t global_mode_applied() const { return u16(ram::gfx2d_draw_state_addr + 4); }
    uint16_t texel_offset() const { return u16(ram::gfx2d_draw_state_addr + 6); }
};

using commands = std::vector<recomp::gfx::command>;

} // namespace us_test

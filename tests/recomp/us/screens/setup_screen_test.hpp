#pragma once
// The formation set-up screen's routines run one at a time (section 37 installed with the
// front-end kernel): its working copies and cursors written by the test, the slot grid, the
// value list and the custom values in the overlay's data, the side's team record and the
// flag words and sounds read back.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "addresses.hpp"
#include "game_test.hpp"
#include "support/call_log.hpp"
#include "support/routine_stub.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/prematch_screens.hpp"
#include "us_common/sections.hpp"
#include "us_common/teams.hpp"

namespace us_test {

namespace s37 = us::screens::s37;

class SetupScreenTest : public GameTest {
protected:
    static constexpr uint32_t team0 = us::ram::team_records.addr, team_bytes = 4584;
    static constexpr uint32_t side_byte = us::frontend::ram::current_side.addr,
                              state_byte = us::frontend::ram::menu_level_1.addr,
                              page_byte = us::frontend::ram::menu_level2.addr,
                              top_choice = us::screens::prematch::ram::top_choice.addr,
                              top_active = us::frontend::shared::ram::sprite_fade_in_flag.addr,
                              small_page = us::screens::prematch::ram::small_page_open.addr;
    static constexpr uint32_t flags_a = ::us::frontend::ram::fe_flags_a.addr, flags_b = ::us::frontend::ram::fe_flags_b.addr;
    static constexpr uint8_t empty = 21;

    SetupScreenTest() {
        us::install_routines(us::section_routines(us::front_end_kernel_section));
        us::install_routines(us::section_routines(22));
        us::install_routines(us::section_routines(s37::section));
        put_u8(side_byte, 0);
        // The slot grid: slots 0-5 and the done item 6 in a ring, up and down.
        put_ring_grid(s37::ram::slot_grid, 7);
        put_ring_grid(s37::ram::top_menu_grid, 6);
        put_ring_grid(s37::ram::custom_slot_grid, 4);
        // The value list shows value 21 - k at index k; the custom values are 17-20.
        for (uint32_t k = 0; k < 22; k++) {
            put_u8(s37::ram::slot_value_list.addr + k, static_cast<uint8_t>(21 - k));
        }
        for (uint32_t j = 0; j < 4; j++) {
            put_u8(s37::ram::custom_values.addr + j, static_cast<uint8_t>(17 + j));
        }
        put_u8(team0 + 1, 9);
    }

    // A menu grid of n items, each enabled, up to the previous and down to the next (left and
    // right to the item before / after too).
    void put_ring_grid(uint32_t at, uint8_t n) {
        for (uint8_t k = 0; k < n; k++) {
            const uint8_t prev = static_cast<uint8_t>((k + n - 1) % n), next = static_cast<uint8_t>((k + 1) % n);
            put_bytes(at + 5 * k, std::string{char(1), char(prev), char(next), char(prev), char(next)});
        }
    }
    void put_slots(std::initializer_list<uint8_t> values) {
        uint32_t i = 0;
        for (uint8_t v : values) {
            put_u8(s37::ram::fs_slot_values.addr + i, v);
            put_u8(s37::ram::fs_saved_slot_values.addr + i, v);
            i++;
        }
    }
    std::vector<uint8_t> slots() { return bytes(s37::ram::fs_slot_values.addr, 6); }
    void clear_flags() {
        put_u32(flags_a, 0);
        put_u32(flags_b, 0);
    }
    // A page handler with the page and sub-state given.
    void on(const us::routine_id& handler, uint8_t page, uint8_t state) {
        put_u8(page_byte, page);
        put_u8(state_byte, state);
        run(handler, 0u, 0u);
    }

    // The sounds requested since the last call.
    std::vector<uint32_t> new_sounds() {
        std::vector<uint32_t> ids = sounds.ids();
        ids.erase(ids.begin(), ids.begin() + static_cast<std::ptrdiff_t>(seen_));
        seen_ += ids.size();
        return ids;
    }

    support::SoundRequestLog sounds{fn::request_sound};
    size_t seen_ = 0;
};

} // namespace us_test

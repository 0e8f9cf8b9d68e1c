/*
 * Supplies the tests with a second, independent statement of the control choice rules and with the
 * means to put its data into the game's memory. A test fills a ControlModel by hand or at random,
 * write() copies its tables and state to the addresses the game reads, and the game's answers are
 * then compared with the model's. The model and memory are separate copies, so a change to the
 * model counts only after another write(). The pads are separate too: write() stores a controller
 * count, while plug() sets the records a live screen counts from.
 */
#pragma once
// The control choice screen's ROM data written by the tests (grids, item numbers, availability
// tables by category), the controllers present, and a model of its availability rules that the
// screen's and the sprites' tests check against.
#include <array>
#include <cstdint>
#include <random>

#include "shared_test.hpp"
#include "us_common/match.hpp"
#include "us_common/match_setup.hpp"

namespace us_test {

struct ControlModel {
    uint8_t mode = 0, flag = 0, settings = 0, level = 3, choice = 0, option = 0, count = 1;
    std::array<int8_t, 4> choice_items{0, 1, 2, 0};
    std::array<int8_t, 4> option_items{0, 1, 2, 3};
    std::array<int8_t, 4> option_items_b{4, 5, 6, 7};
    // Per category 1-4: the first-level table (5 rows of 3) and the second-level one (5 of 8).
    std::array<std::array<int8_t, 15>, 4> first{};
    std::array<std::array<int8_t, 40>, 4> second{};

    // Chooses the table set. Mode 8 uses three of them: 3 without the flag, 4 with the flag and
    // settings 8, and 2 with the flag and other settings. For example, mode 8, flag 1 and settings
    // 3 give 2.
    int category() const {
        if (mode == 0 || mode == 2 || mode == 5 || mode == 12) {
            return 1;
        }
        if (mode == 8 && flag == 0) {
            return 3;
        }
        return mode == 8 && settings == 8 ? 4 : 2;
    }
    // At level 4 the stored choice picks the list and the argument o the entry in it, while c is
    // used only at level 3. Choice 2 has no options, so it gives item 0.
    int8_t item(uint8_t c, uint8_t o) const {
        if (level == 3) {
            return choice_items[c];
        }
        if (level == 4 && choice < 2) {
            return choice == 0 ? option_items[o] : option_items_b[o];
        }
        return 0;
    }
    int8_t available(int8_t i) const {
        // These modes have no available items. They must be caught before category(), which would
        // put them into category 2.
        if (mode == 1 || mode == 4 || mode == 9 || mode > 13 || (level != 3 && level != 4)) {
            return 0;
        }
        const int c = category() - 1;
        // The tables are laid out by controller count, so count 1 and item 2 read index 5 at level
        // 3 and 10 at level 4. The item must lie inside the row; the model does not check it.
        return level == 3 ? first[c][3 * count + i] : second[c][8 * count + i];
    }
    // Differs from locked_display() at count 0: there locked() is true only in the two listed
    // states, while the display is locked in every state.
    bool locked() const {
        return (level == 4 && choice == 1 && count < 2) || (mode == 8 && flag == 0 && level == 3 && count < 2);
    }
    bool locked_display() const {
        return count == 0 || (count == 1 && level == 4 && choice == 1) ||
               (count == 1 && level == 3 && mode == 8 && flag == 0);
    }
    // The second-level half the grid takes, or -1 when the grid is left.
    int grid_half() const {
        switch (category()) {
        case 1:
            return choice == 2 ? -1 : choice == 0 ? 0 : 4;
        case 2:
            return 0;
        case 3:
            return 4;
        default:
            return -1;
        }
    }
};

class ControlChoiceTest : public SharedTest {
protected:
    ControlChoiceTest() {
        menu_column(sh::ram::control_first_grid, 3);
        menu_column(sh::ram::control_second_grid, 4);
        input_handlers(sh::ram::control_input_handlers.addr,
                       {sh::fn::control_choice_accept, sh::fn::control_choice_back, sh::fn::control_choice_up,
                        sh::fn::control_choice_down, sh::fn::control_choice_ignore_left,
                        sh::fn::control_choice_ignore_right, sh::fn::control_choice_ignore_none});
    }
    // Each category takes 0x38 bytes: 15 for the first table, one unused by the model and 40 for
    // the second, which starts at offset 0x10. Category 2 begins at 0x803F17FC.
    static uint32_t table_base(int category) { return 0x803F17C4 + 0x38 * static_cast<uint32_t>(category - 1); }
    // Writes the model's ROM data and its screen state.
    void write(const ControlModel& m) {
        for (uint32_t i = 0; i < 4; i++) {
            put_u8(sh::ram::control_choice_items + i, static_cast<uint8_t>(m.choice_items[i]));
            put_u8(sh::ram::control_option_items + i, static_cast<uint8_t>(m.option_items[i]));
            put_u8(sh::ram::control_option_items_b + i, static_cast<uint8_t>(m.option_items_b[i]));
        }
        for (int c = 1; c <= 4; c++) {
            for (uint32_t i = 0; i < 15; i++) {
                put_u8(table_base(c) + i, static_cast<uint8_t>(m.first[c - 1][i]));
            }
            for (uint32_t i = 0; i < 40; i++) {
                put_u8(table_base(c) + 0x10 + i, static_cast<uint8_t>(m.second[c - 1][i]));
            }
        }
        put_u8(ram::match_mode.addr, m.mode);
        put_u8(us::ram::single_side_control.addr, m.flag);
        put_u8(us::ram::settings_block, m.settings);
        put_u8(sh::ram::control_level.addr, m.level);
        put_u8(sh::ram::control_cursors + 3, m.choice);
        put_u8(sh::ram::control_cursors + 4, m.option);
        put_u8(sh::ram::control_count.addr, m.count);
    }
    void plug(uint32_t n) {
        for (uint32_t i = 0; i < 4; i++) {
            // The records are 10 bytes apart. All four are written, so a lower n also unplugs the
            // pads from an earlier call.
            put_u16(us::ram::pad_records + 10 * i, i < n ? 1 : 0);
        }
    }
    static ControlModel random_model(std::mt19937& g) {
        const auto pick = [&g](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(g); };
        ControlModel m;
        // Mode 8 is listed four times because categories 3 and 4 occur in no other mode.
        const uint8_t modes[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 8, 8, 8, 9, 10, 11, 12, 13, 14, 255};
        m.mode = modes[pick(0, sizeof modes - 1)];
        // Half of the flags are 0 and the rest 1 to 3, so any nonzero value has to count as set.
        m.flag = static_cast<uint8_t>(pick(0, 1) * pick(1, 3));
        // 8 is drawn half of the time, as it alone leads to category 4.
        m.settings = static_cast<uint8_t>(pick(0, 1) ? 8 : pick(0, 7));
        m.level = static_cast<uint8_t>(pick(3, 4));
        m.choice = static_cast<uint8_t>(pick(0, 2));
        m.option = static_cast<uint8_t>(pick(0, 3));
        m.count = static_cast<uint8_t>(pick(0, 4));
        for (auto& v : m.choice_items) {
            v = static_cast<int8_t>(pick(0, 2));
        }
        for (auto* items : {&m.option_items, &m.option_items_b}) {
            for (auto& v : *items) {
                // Items up to 7 fit a second-level row and reach both of its halves, whichever
                // list they stand in.
                v = static_cast<int8_t>(pick(0, 7));
            }
        }
        for (auto& t : m.first) {
            for (auto& v : t) {
                v = static_cast<int8_t>(pick(0, 2));
            }
        }
        for (auto& t : m.second) {
            for (auto& v : t) {
                // 2 is included because it is neither 0 nor 1: the grids leave such an entry, yet
                // it still counts as available.
                v = static_cast<int8_t>(pick(0, 2));
            }
        }
        return m;
    }
};

} // namespace us_test

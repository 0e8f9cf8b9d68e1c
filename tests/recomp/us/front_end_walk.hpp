#pragma once
// The player's walk through the front end on the friendly's way on the synthetic image of release
// A, read from the screens' own state. On the settings screen: the cursor up to the level-score
// rule (page 0, item 6), the rule moved from its default, "extra time", to "a level score ends the
// match", and A, which stores the settings and goes on to the team selection. On the pre-match
// menu's first visit: side 0's plate settings a and then b each cycled through all their values
// (L and R) and back to 0, before the script's A confirms. Each press is one of the script's press
// windows; what is pressed in it is chosen before its first frame and held through it. Elsewhere
// the script's own buttons stand.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "librecomp/memory.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/prematch_screens.hpp"
#include "us_common/addresses/screens.hpp"

#include "front_end_menus.hpp"
#include "synthetic_friendly_run.hpp"
#include "synthetic_title_data.hpp"

namespace front_end_walk {

using synthetic_friendly_run::a_button;
inline constexpr uint16_t d_up = 0x0800, d_left = 0x0200, l_button = 0x0020, r_button = 0x0010;
// The level-score rule's cell holds its value in the grid's own order: the setting 2, a level
// score ends the match, is the grid's value 3, one step left of the default 0.
inline constexpr uint8_t level_ends_the_match_in_grid = 3;

struct Press {
    bool walks; // the walk presses in this press window (else the script does)
    uint16_t buttons;
};
inline Press g_press{};
// Each value side 0's plate settings a and b took on the pre-match menu, in order, and whether the
// walk is through with them.
inline constexpr size_t setting_values = 3;
struct PlateSettings {
    std::vector<uint8_t> a, b;
    bool done = false;
};
inline PlateSettings g_plates;

inline void note_value(std::vector<uint8_t>& seen, uint8_t value) {
    if (seen.empty() || seen.back() != value) {
        seen.push_back(value);
    }
}
// On the pre-match menu's frame step: a cycled until it has been through its values and back to
// the first, then b.
inline Press plate_press(uint8_t* rdram) {
    namespace s34 = us::screens::s34;
    note_value(g_plates.a, recomp::load_u8(rdram, s34::ram::prematch_setting_a.addr));
    note_value(g_plates.b, recomp::load_u8(rdram, s34::ram::prematch_setting_b.addr));
    if (g_plates.a.size() <= setting_values) {
        return {true, l_button};
    }
    if (g_plates.b.size() <= setting_values) {
        return {true, r_button};
    }
    g_plates.done = true;
    return {false, 0};
}

// The walk's press for the screen that runs, before a frame: on the settings screen the walk's
// (nothing while it is not yet taking input), elsewhere the script's.
inline Press press_for(uint8_t* rdram) {
    namespace s27 = us::screens::s27;
    const uint32_t step = recomp::load_u32(rdram, us::engine::ram::current_screen_entry.addr);
    const uint32_t exits = recomp::load_u32(rdram, us::engine::ram::current_exit_table.addr);
    if (exits == synthetic_title_data::prematch_routes && step == us::screens::s34::fn::prematch_menu_frame.addr.vram &&
        !g_plates.done) {
        return plate_press(rdram);
    }
    if (exits != synthetic_title_data::settings_screen_exits) {
        return {false, 0};
    }
    if (step != s27::fn::step_settings_screen.addr.vram) {
        return {true, 0};
    }
    if (recomp::load_s8(rdram, s27::ram::settings_page.addr) != 0) {
        return {true, l_button};
    }
    const int8_t item = recomp::load_s8(rdram, s27::ram::settings_item_cursor.addr);
    if (item != static_cast<int8_t>(front_end_menus::level_rule_cell)) {
        return {true, d_up};
    }
    const uint8_t rule = recomp::load_u8(rdram, s27::ram::settings_grid.addr + front_end_menus::level_rule_cell);
    return {true, rule != level_ends_the_match_in_grid ? d_left : a_button};
}

// Before the frame sequence `frame` (the one whose controller reads the script gives): a press
// window's first frame chooses its press.
inline void before_frame(uint8_t* rdram, int frame) {
    if (synthetic_friendly_run::press_window_starts(frame)) {
        g_press = press_for(rdram);
    }
}

// The buttons of `controller` in frame sequence `frame`: in a press window the walk presses in,
// its press on port 0 and nothing on port 1, else the script's.
inline uint16_t buttons(int controller, int frame, uint16_t scripted) {
    if (!g_press.walks || !synthetic_friendly_run::in_press_window(frame)) {
        return scripted;
    }
    return controller == 0 ? g_press.buttons : 0;
}

inline void end_of_run() {
    g_press = {};
    g_plates = {};
}

} // namespace front_end_walk

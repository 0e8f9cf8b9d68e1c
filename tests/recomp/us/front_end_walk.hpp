#pragma once
// The player's walk through the front end on the friendly's way on the synthetic image of release
// A, read from the screens' own state. On the settings screen: the cursor up to the level-score
// rule (page 0, item 6), the rule moved from its default, "extra time", to "a level score ends the
// match" (or left at its default when the run is to go on to extra time), and A, which stores the
// settings and goes on to the control choice. On the control
// choice: the cursor to the choice and option the run asks for (one player against the computer
// on the first controller by default) and A, which goes on to the team selection. On the pre-match
// menu's first visit: side 0's plate settings a and then b each cycled through all their values
// (L and R) and back to 0, the squad plates seen at each value; then both sides' cursors down to
// the match options item and A from both. On the match options screen: the row cursor down to the
// third option, its value moved one step along its grid, and A twice (back to the confirm row,
// then confirm). On the menu's second visit: both cursors up to the play item, before the
// script's A confirms. Each press is one of the script's press windows; what is pressed in it is
// chosen before its first frame and held through it. Elsewhere the script's own buttons stand.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "librecomp/memory.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/prematch_screens.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/fe_task.hpp"
#include "us_common/match_setup.hpp"
#include "us_common/sprite_motion.hpp"
#include "us_common/sprites.hpp"

#include "synthetic_image/formation_setup_screen.hpp"
#include "synthetic_image/front_end_menus.hpp"
#include "synthetic_friendly_run.hpp"
#include "synthetic_image/control_choice_screen.hpp"
#include "synthetic_image/prematch_screens_and_match_rules.hpp"
#include "synthetic_image/team_choice.hpp"
#include "synthetic_image/title_and_team_selection.hpp"

namespace front_end_walk {

using synthetic_friendly_run::a_button;
inline constexpr uint16_t d_up = 0x0800, d_down = 0x0400, d_left = 0x0200, d_right = 0x0100;
inline constexpr uint16_t l_button = 0x0020, r_button = 0x0010, b_button = 0x4000;
// The level-score rule's cell holds its value in the grid's own order: the setting 2, a level
// score ends the match, is the grid's value 3, one step left of the default 0, extra time.
inline constexpr uint8_t level_ends_the_match_in_grid = 3, extra_time_in_grid = 0;

// The settings screen: whether the walk leaves the level-score rule at its default, extra time
// (else it moves it to a level score ending the match).
struct SettingsWalk {
    bool keeps_extra_time = false;
};
inline SettingsWalk g_settings;

struct Press {
    bool walks; // the walk presses in this press window (else the script does)
    uint16_t port0 = 0, port1 = 0;
};
inline Press g_press{};

// One plate element as the game left it: its image entry, its draw state, its x offset from its
// start and its command script.
struct PlateElement {
    bool found = false;
    uint32_t image = 0;
    uint8_t draw_state = 0;
    int32_t offset = 0;
    uint32_t command_script = 0;
};
// The squad plates once side 0's settings took on a value: both sides' settings, the side each
// display slot shows, and each plate's column A and column B elements, by the plate's number.
inline constexpr size_t plate_count = synthetic_image::prematch::plates;
struct PlatesSeen {
    uint8_t setting_a[2], setting_b[2], slot_side[2];
    std::array<PlateElement, plate_count> column_a{}, column_b{};
};
// Each value side 0's plate settings a and b took on the pre-match menu, in order, the plates seen
// at each, and whether the walk is through with them.
inline constexpr size_t setting_values = 3;
struct PlateSettings {
    std::vector<uint8_t> a, b;
    std::vector<PlatesSeen> seen;
    bool done = false;
};
inline PlateSettings g_plates;

// The match options screen: whether the walk came to it, the third option's value and the pak
// save-pending byte at the screen's entry, and whether the menu's second visit has its cursors on
// the play item.
struct OptionsWalk {
    bool visited = false;
    int8_t value_at_entry = -1;
    uint8_t pending_at_entry = 0xFF;
    bool back_on_play_item = false;
};
inline OptionsWalk g_options;
inline constexpr uint8_t walked_option_row = 3;
// The walked option's value once the walk has moved it one step along its grid: to the right, or
// to the left from the last value.
inline constexpr int8_t walked_option_last =
    static_cast<int8_t>(synthetic_image::prematch::option_values[walked_option_row - 1] - 1);
inline constexpr int8_t option_after_the_walk(int8_t at_entry) {
    return at_entry == walked_option_last ? static_cast<int8_t>(at_entry - 1) : static_cast<int8_t>(at_entry + 1);
}

inline PlateElement element_of(uint8_t* rdram, uint32_t sprite) {
    const us::sprite_record s(rdram, sprite, "test");
    const us::sprite_motion m(rdram, s.motion_record(), "test");
    return {true, s.image(), s.draw_state(), m.x() - m.start_x(), m.command_script()};
}
// The plates' elements among the front end's tasks, in run order from the root: a column B element
// runs the column's step, a plate (column A) runs the plate's program.
inline PlatesSeen plates_seen(uint8_t* rdram) {
    namespace s34 = us::screens::s34;
    namespace spd = synthetic_image::prematch;
    PlatesSeen seen{};
    for (uint32_t side = 0; side < 2; side++) {
        seen.setting_a[side] = recomp::load_u8(rdram, s34::ram::prematch_setting_a.addr + side);
        seen.setting_b[side] = recomp::load_u8(rdram, s34::ram::prematch_setting_b.addr + side);
        seen.slot_side[side] = recomp::load_u8(rdram, s34::ram::prematch_slot_side.addr + side);
    }
    const uint32_t root = us::ram::fe_task_pool.addr;
    uint32_t at = recomp::load_u32(rdram, root);
    for (uint32_t n = 0; at != 0 && at != root && n < us::ram::fe_task_pool.count; n++) {
        const us::fe_task t(rdram, at, "test");
        const uint32_t sprite = t.object();
        const bool column_b = t.step().get().vram == s34::fn::plate_column_b_step.addr.vram;
        if (sprite != 0 && (column_b || t.step().get().vram == us::frontend::fn::step_sprite_task.addr.vram)) {
            const us::sprite_motion m(rdram, us::sprite_record(rdram, sprite, "test").motion_record(), "test");
            const uint32_t program = m.program_script();
            const bool plate = program >= spd::plate_program && program < spd::plate_column_b_program;
            const uint16_t number = m.parameter();
            if ((column_b || plate) && number < plate_count) {
                (column_b ? seen.column_b : seen.column_a)[number] = element_of(rdram, sprite);
            }
        }
        at = t.next();
    }
    return seen;
}

inline void note_value(std::vector<uint8_t>& seen, uint8_t value, bool& changed) {
    if (seen.empty() || seen.back() != value) {
        seen.push_back(value);
        changed = true;
    }
}
// On the pre-match menu's frame step: a cycled until it has been through its values and back to
// the first, then b; the plates are seen whenever a setting has a new value.
inline Press plate_press(uint8_t* rdram) {
    namespace s34 = us::screens::s34;
    bool changed = false;
    note_value(g_plates.a, recomp::load_u8(rdram, s34::ram::prematch_setting_a.addr), changed);
    note_value(g_plates.b, recomp::load_u8(rdram, s34::ram::prematch_setting_b.addr), changed);
    if (changed) {
        g_plates.seen.push_back(plates_seen(rdram));
    }
    if (g_plates.a.size() <= setting_values) {
        return {true, l_button};
    }
    if (g_plates.b.size() <= setting_values) {
        return {true, r_button};
    }
    g_plates.done = true;
    return {false};
}

// The formation set-up: when the run gives each side a pick (a slot of its strategy set and a
// list index of the slot values), the walk takes the pre-match menu's fourth item from both
// sides after the match options, and on each side's visit of the screen opens the slots page,
// moves the slot cursor to the slot, opens the value window, moves it to the list index, assigns
// it with A, then goes back to the done item, the top menu and its leave item. A side no
// controller plays sees the screen's notice and leaves at once.
struct TacticPick {
    uint8_t slot = 0, list_index = 0;
};
struct TacticWalk {
    std::optional<std::array<TacticPick, 2>> picks;
    bool entered = false;
    bool assigned[2] = {false, false};
};
inline TacticWalk g_tactic;

// The D-pad press that moves a side's cursor toward `item` in the friendly's one-column menu.
inline uint16_t toward(uint8_t* rdram, uint32_t side, uint8_t item) {
    const int8_t at = recomp::load_s8(rdram, us::screens::s34::ram::prematch_choice.addr + side);
    return at > item ? d_up : at < item ? d_down : 0;
}
// Whether a player operates the side: a side of the computer's takes its menu items by its own
// scripted presses, and the walk leaves its cursor alone.
inline bool side_played(uint8_t* rdram, uint32_t side) {
    constexpr uint32_t side_record_bytes = 18;
    return recomp::load_u8(rdram, us::frontend::ram::controller_use_bytes + side_record_bytes * side) != 0;
}
// On the menu's frame step once the plates are through: both cursors to the options item and A
// from both; on the second visit, both to the play item, then the script's A. A side of the
// computer's is left to its own presses.
inline Press menu_press(uint8_t* rdram) {
    namespace spd = synthetic_image::prematch;
    const bool to_formation_setup = g_options.visited && g_tactic.picks.has_value() && !g_tactic.entered;
    const uint8_t item = !g_options.visited    ? spd::options_item
                         : to_formation_setup ? synthetic_image::formation_setup::formation_setup_item
                                              : spd::play_item;
    const Press moves{true, toward(rdram, 0, item), side_played(rdram, 1) ? toward(rdram, 1, item) : uint16_t{0}};
    if (moves.port0 != 0 || moves.port1 != 0) {
        return moves;
    }
    if (g_options.visited && !to_formation_setup) {
        g_options.back_on_play_item = true;
        return {false};
    }
    return {true, a_button, a_button};
}

// On the match options screen's frame step: the row cursor to the walked row, its value one step
// along its grid (right, or left from the last value), then A until the screen leaves.
inline Press options_press(uint8_t* rdram) {
    namespace s34 = us::screens::s34;
    const uint32_t k = walked_option_row - 1;
    if (!g_options.visited) {
        g_options.visited = true;
        g_options.value_at_entry = recomp::load_s8(rdram, s34::ram::match_option_values_start.addr + k);
        g_options.pending_at_entry = recomp::load_u8(rdram, us::frontend::ram::pak_save_pending.addr);
    }
    if (recomp::load_s8(rdram, s34::ram::match_option_values.addr + k) != g_options.value_at_entry) {
        return {true, a_button};
    }
    const uint8_t row = recomp::load_u8(rdram, us::frontend::ram::menu_level_1.addr);
    if (row != walked_option_row) {
        return {true, row < walked_option_row ? d_down : d_up};
    }
    return {true, option_after_the_walk(g_options.value_at_entry) < g_options.value_at_entry ? d_left : d_right};
}

// The control choice screen: the walk chooses one player against the computer (choice 0) on the
// first controller (its option 0), control set-up 0, the set-up the image's match data are for.
// A test may have it choose another choice and option; the soak's player first looks about the
// screen at random (`control_draw`, one draw per press window, for the first few windows): up,
// down and B at either level (B at the first level goes back to the settings screen, which the
// walk confirms again), and A only where it opens the options of choice 0 or 1, so that what it
// accepts in the end is still the walk's choice.
struct ControlWalk {
    uint8_t choice = 0, option = 0;
    uint32_t (*control_draw)(uint32_t window) = nullptr;
    uint32_t windows = 0;
};
inline ControlWalk g_control;
inline constexpr uint32_t random_control_windows = 10;
inline constexpr uint8_t control_first_level = 3, control_second_level = 4, control_computer_only = 2;
inline Press control_press(uint8_t* rdram) {
    namespace sram = us::frontend::shared::ram;
    const uint8_t level = recomp::load_u8(rdram, sram::control_level.addr);
    const uint8_t first = recomp::load_u8(rdram, sram::control_cursors + control_first_level);
    const uint8_t second = recomp::load_u8(rdram, sram::control_cursors + control_second_level);
    if (g_control.control_draw != nullptr && g_control.windows < random_control_windows) {
        const uint32_t d = g_control.control_draw(g_control.windows++);
        const bool opens = level == control_first_level && first != control_computer_only;
        const uint16_t presses[] = {d_up, d_down, b_button, opens ? a_button : d_down};
        return {true, presses[d % 4]};
    }
    if (first != g_control.choice) {
        // At the second level under another choice, B goes back to the first.
        return {true, level == control_second_level ? b_button : first > g_control.choice ? d_up : d_down};
    }
    if (level == control_second_level && second != g_control.option) {
        return {true, second > g_control.option ? d_up : d_down};
    }
    return {true, a_button};
}

// On the formation set-up's frame step, for the side whose screen it is (its own controller).
inline uint16_t formation_press_of(uint8_t* rdram, uint32_t side) {
    namespace s37 = us::screens::s37;
    namespace fram = us::frontend::ram;
    const TacticPick pick = (*g_tactic.picks)[side];
    const bool top_menu = recomp::load_u8(rdram, us::frontend::shared::ram::sprite_fade_in_flag.addr) == 1;
    const uint8_t page = recomp::load_u8(rdram, fram::menu_level2.addr);
    const uint8_t state = recomp::load_u8(rdram, fram::menu_level_1.addr);
    if (top_menu) {
        const uint8_t want = g_tactic.assigned[side] ? 0 : 1;
        const uint8_t at = recomp::load_u8(rdram, us::screens::prematch::ram::top_choice.addr);
        return at > want ? d_up : at < want ? d_down : a_button;
    }
    if (page != 1) {
        return b_button;
    }
    const uint8_t cursor = recomp::load_u8(rdram, s37::ram::fs_slot_cursor.addr);
    if (state == 2) {
        return g_tactic.assigned[side] ? a_button : d_up;
    }
    if (state == 3) {
        if (g_tactic.assigned[side]) {
            return b_button;
        }
        return cursor > pick.slot ? d_up : cursor < pick.slot ? d_down : a_button;
    }
    if (state == 4) {
        const uint32_t pos = recomp::load_u8(rdram, s37::ram::fs_value_pos.addr);
        const uint32_t scroll = recomp::load_u8(rdram, s37::ram::fs_value_scroll.addr);
        const uint32_t row = scroll + pos / 2, column = pos % 2;
        const uint32_t want_row = pick.list_index / 2u, want_column = pick.list_index % 2u;
        if (row != want_row) {
            return row < want_row ? d_down : d_up;
        }
        if (column != want_column) {
            return column < want_column ? d_right : d_left;
        }
        g_tactic.assigned[side] = true;
        return a_button;
    }
    return b_button;
}
inline Press formation_press(uint8_t* rdram) {
    g_tactic.entered = true;
    const uint32_t side = static_cast<uint32_t>(recomp::load_s8(rdram, us::frontend::ram::current_side.addr)) & 1u;
    const uint16_t b = formation_press_of(rdram, side);
    const uint8_t pad = recomp::load_u8(rdram, us::ram::side_ports + side);
    return {true, pad == 0 ? b : uint16_t{0}, pad == 1 ? b : uint16_t{0}};
}

// The team selection: when the run gives each side a team category, the walk steps the side's
// category cursor there with D-left or D-right (the shorter way round the ten categories the
// screen's handlers reach), waits for the side's panel to have turned the category into its team,
// and confirms with A, side 0 first, each on its own controller (one controller serves side 1
// only once side 0 has confirmed). Without categories the script's A confirms the team each side
// starts on.
struct TeamWalk {
    std::optional<std::array<uint8_t, 2>> categories;
    bool confirmed[2] = {false, false};
};
inline TeamWalk g_team;
inline constexpr uint32_t side_pad_index = us::ram::side_ports;
inline uint16_t team_press_of(uint8_t* rdram, uint32_t side) {
    namespace s41 = us::screens::s41;
    namespace tc = synthetic_image::team_choice;
    const uint8_t target = (*g_team.categories)[side];
    const int8_t at = recomp::load_s8(rdram, s41::ram::side_category.addr + side);
    if (at != static_cast<int8_t>(target)) {
        const uint32_t ahead = (target + tc::reachable_categories - static_cast<uint32_t>(at)) % tc::reachable_categories;
        return ahead <= tc::reachable_categories / 2 ? d_right : d_left;
    }
    if (recomp::load_u8(rdram, s41::ram::team_list_index.addr + side) != tc::category_first[target]) {
        return 0;
    }
    return a_button;
}
inline Press team_press(uint8_t* rdram) {
    namespace s41 = us::screens::s41;
    Press p{true};
    bool side0_waiting = false;
    for (uint32_t side = 0; side < 2; side++) {
        const bool confirmed = recomp::load_u8(rdram, s41::ram::side_confirmed.addr + side) != 0;
        g_team.confirmed[side] = confirmed;
        const uint8_t pad = recomp::load_u8(rdram, side_pad_index + side);
        if (confirmed || pad > 1) {
            continue;
        }
        const uint8_t side0_pad = recomp::load_u8(rdram, side_pad_index);
        if (side == 1 && side0_waiting && pad == side0_pad) {
            continue;
        }
        (pad == 0 ? p.port0 : p.port1) |= team_press_of(rdram, side);
        side0_waiting = side == 0;
    }
    return p;
}

// The walk's press for the screen that runs, before a frame: on the settings screen, the pre-match
// menu and the match options the walk's (nothing while the screen is not yet taking input, or
// has not yet given the walk what it looks for), elsewhere the script's.
inline Press press_for(uint8_t* rdram) {
    namespace s27 = us::screens::s27;
    namespace s34 = us::screens::s34;
    const uint32_t step = recomp::load_u32(rdram, us::engine::ram::current_screen_entry.addr);
    const uint32_t exits = recomp::load_u32(rdram, us::engine::ram::current_exit_table.addr);
    if (exits == synthetic_image::title::prematch_routes && !g_options.back_on_play_item) {
        if (step != s34::fn::prematch_menu_frame.addr.vram) {
            return {true};
        }
        if (!g_plates.done) {
            const Press p = plate_press(rdram);
            if (p.walks) {
                return p;
            }
        }
        return menu_press(rdram);
    }
    if (exits == synthetic_image::prematch::options_routes) {
        if (step == us::screens::s37::fn::formation_setup_frame.addr.vram && g_tactic.picks.has_value()) {
            return formation_press(rdram);
        }
        return step == s34::fn::match_options_frame.addr.vram ? options_press(rdram) : Press{true};
    }
    if (exits == synthetic_image::control_choice::control_choice_exits) {
        return step == us::frontend::shared::fn::run_control_choice_screen.addr.vram ? control_press(rdram) : Press{true};
    }
    if (exits == synthetic_image::title::team_selection_routes && g_team.categories.has_value()) {
        return step == us::screens::s41::fn::team_select_frame.addr.vram ? team_press(rdram) : Press{true};
    }
    if (exits != synthetic_image::title::settings_screen_exits) {
        return {false};
    }
    if (step != s27::fn::step_settings_screen.addr.vram) {
        return {true};
    }
    if (recomp::load_s8(rdram, s27::ram::settings_page.addr) != 0) {
        return {true, l_button};
    }
    const int8_t item = recomp::load_s8(rdram, s27::ram::settings_item_cursor.addr);
    if (item != static_cast<int8_t>(synthetic_image::front_end_menus::level_rule_cell)) {
        return {true, d_up};
    }
    const uint8_t rule = recomp::load_u8(rdram, s27::ram::settings_grid.addr + synthetic_image::front_end_menus::level_rule_cell);
    const uint8_t wanted = g_settings.keeps_extra_time ? extra_time_in_grid : level_ends_the_match_in_grid;
    return {true, rule != wanted ? d_left : a_button};
}

// Before the frame sequence `frame` (the one whose controller reads the script gives): a press
// window's first frame chooses its press.
inline void before_frame(uint8_t* rdram, int frame) {
    if (synthetic_friendly_run::press_window_starts(frame)) {
        g_press = press_for(rdram);
    }
}

// The buttons of `controller` in frame sequence `frame`: in a press window the walk presses in,
// its press on ports 0 and 1, else the script's.
inline uint16_t buttons(int controller, int frame, uint16_t scripted) {
    if (!g_press.walks || !synthetic_friendly_run::in_press_window(frame)) {
        return scripted;
    }
    return controller == 0 ? g_press.port0 : controller == 1 ? g_press.port1 : 0;
}

inline void end_of_run() {
    g_press = {};
    g_plates = {};
    g_options = {};
    g_settings = {};
    g_control = {};
    g_team = {};
    g_tactic = {};
}

} // namespace front_end_walk

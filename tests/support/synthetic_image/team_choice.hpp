#pragma once
// The teams a friendly's sides choose among on the synthetic image of release A, and what each
// team brings to the match's tactics: the team list by category (the shared library's data) that
// the team selection's category handlers walk, the side panels whose element steps turn a
// category change into the side's team, each team's five strategy sets and two default entries
// (the helper overlay's data), and the weight tables with which the match draws a team's tactic
// among its strategy set's six entries (the set-piece overlay's data). Values the cartridge holds
// and nothing else fixes are the synthetic image's choice, named so where they are written.
#include <array>
#include <bit>
#include <initializer_list>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "support/rom_builder.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/teams.hpp"

#include "synthetic_image/layout.hpp"
#include "synthetic_image/prematch_screens_and_match_rules.hpp"
#include "synthetic_image/title_and_team_selection.hpp"

namespace synthetic_image::team_choice {

using synthetic_image::in_section;
using synthetic_image::title::chosen_team;
using synthetic_image::title::helper_overlay_section;
using synthetic_image::title::library_section;
using synthetic_image::title::team_selection_section;

// The team list: one team id per list index, the categories' runs of indexes as the team
// selection's category table lays them out (category c from its first index, its count of teams).
inline constexpr uint32_t list_entries = 106, categories = 11, reachable_categories = 10;
inline constexpr std::array<uint8_t, categories> category_first = {0, 14, 24, 37, 51, 61, 69, 79, 86, 96, 100};
// The synthetic image's choice: index i names team (61 + i) mod 106, every database team once, so
// index 0 (the first category's first item, where both sides start) stays team 61, and each
// category's first item names a team of its own.
inline constexpr uint8_t team_at(uint32_t index) {
    return static_cast<uint8_t>((chosen_team + index) % list_entries);
}
// The team a side has on the screen at category c with its remembered item 0 (where a side
// that only steps through the categories stands).
inline constexpr uint8_t category_team(uint32_t c) { return team_at(category_first[c]); }
inline void put_team_list(support::RomBuilder& rom) {
    std::vector<uint8_t> list(list_entries);
    for (uint32_t i = 0; i < list_entries; i++) {
        list[i] = team_at(i);
    }
    rom.put(in_section(library_section, us::frontend::shared::ram::team_id_list), list);
}

// The team selection's handlers by menu code: the confirm on A (code 0), the back on B (code 1),
// the previous and next team category on D-left and D-right (codes 4 and 5), every other code an
// empty handler (which code runs which handler is the cartridge's data: the synthetic image's
// choice).
inline constexpr uint32_t confirm_code = 0, back_code = 1, previous_category_code = 4, next_category_code = 5;
inline void put_team_selection_handlers(support::RomBuilder& rom) {
    namespace s41 = us::screens::s41;
    for (uint32_t code = 0; code < s41::ram::team_select_handlers.count; code++) {
        const us::routine_id& handler = code == confirm_code             ? s41::fn::func_802A57A0_ovl_456470
                                        : code == back_code              ? s41::fn::team_select_back
                                        : code == previous_category_code ? s41::fn::previous_team_category
                                        : code == next_category_code     ? s41::fn::next_team_category
                                                                         : s41::fn::do_nothing_802a6b68;
        rom.put_u32(in_section(team_selection_section, s41::ram::team_select_handlers.addr + 4 * code), handler.addr.vram);
    }
}

// The team selection's sprites (its graphic, in the kernel's commands as the pre-match screens
// number them): the root makes side 1's team panel and then calls side 0's panel routine once a
// frame; the panel of side 1 calls its own. Each panel has tag 0, whose parameter byte (0, the
// section's data left so) makes its team change take the side's remembered item of its category.
// The screen's other sprites (emblems, ratings, kits, pak markers, confirmations, the team
// models) only show the choices and are left out (the synthetic image's choice).
inline constexpr uint16_t panel_tag = 0;
inline void put_team_selection_sprites(support::RomBuilder& rom) {
    namespace s41 = us::screens::s41;
    using synthetic_image::prematch::op_call_routine, synthetic_image::prematch::op_yield,
        synthetic_image::prematch::op_jump;
    using synthetic_image::prematch::SpriteScript;
    const uint32_t root_at = s41::ram::team_select_sprite_graphic, side1_at = root_at + 0x20;
    SpriteScript root(root_at);
    root.spawn_child(panel_tag, side1_at);
    const uint32_t each_frame = root.here();
    root.word(op_call_routine, s41::fn::team_panel_element_0.addr.vram).pad3(op_yield).word(op_jump, each_frame);
    SpriteScript side1(side1_at);
    side1.word(op_call_routine, s41::fn::team_panel_element_1.addr.vram).pad3(op_yield).word(op_jump, side1_at);
    if (root.here() > side1_at || side1.here() > s41::ram::team_entry_sources) {
        throw std::logic_error("the team selection's scripts overlap");
    }
    for (const SpriteScript* script : {&root, &side1}) {
        rom.put(in_section(team_selection_section, script->start()), script->bytes());
    }
}

// The strategy sets (the helper overlay's data). An entry is a tactic code in its low six bits
// (the team's formations 0-16, the four custom formations 17-20, 21 an empty slot: the image's
// sets hold formations 1-16 and empty slots, none of the custom ones a save would bring), bit 0x40 when the match may choose it while the
// team's halfword +0xE88 is non-zero, bit 0x80 while it is zero, or 23 for the team's default
// entry. The image holds eight sets and each team's five set addresses name five of them, from
// the team id, so that teams differ (the synthetic image's choice). Team 61 keeps sets of six
// entries 0 (no tactic at all), as the steered whole-game runs, which play team 61 against itself,
// were made on. The sets follow the formation kinds' records of the 114 teams, in a stretch of the
// overlay's data that no routine reads otherwise.
inline constexpr uint32_t set_count = 8, entries_per_set = 6, sets_per_team = 5;
inline constexpr uint32_t sets_at = us::frontend::ram::formation_kind_records + 16 * us::team_count;
inline constexpr uint8_t empty_slot = 21, default_entry = 23, flag_ne = 0x40, flag_eq = 0x80;
inline constexpr uint32_t set_formations = 16; // the sets name formations 1-16
inline constexpr std::array<uint8_t, 3> entry_flags = {flag_ne | flag_eq, flag_ne, flag_eq};
inline constexpr uint8_t set_entry(uint32_t set, uint32_t i) {
    if (i + 1 == entries_per_set) {
        return empty_slot;
    }
    if ((i + set) % 7 == 4) {
        return default_entry;
    }
    return static_cast<uint8_t>(entry_flags[(i + set) % 3] | (1 + (3 * set + 5 * i) % set_formations));
}
inline constexpr uint32_t set_of_team(uint32_t id, uint32_t k) { return (id + 3 * k) % set_count; }
inline constexpr uint32_t set_address(uint32_t set) { return sets_at + entries_per_set * set; }
// Each team's two default entries (variant 0 and 1): a tactic the match may choose in either
// state of +0xE88, and one it may choose only while the halfword is zero.
inline constexpr uint8_t default_entry_of(uint32_t id, uint32_t variant) {
    return static_cast<uint8_t>(variant == 0 ? (flag_ne | flag_eq | (1 + id % set_formations))
                                              : (flag_eq | (1 + (id + 7) % set_formations)));
}
// The sets' entries as a team record holds them after a load: 23 stands for the team's default.
inline constexpr uint8_t loaded_entry(uint32_t id, uint32_t set, uint32_t i, uint32_t variant) {
    const uint8_t b = set_entry(set, i);
    return b == default_entry ? default_entry_of(id, variant) : b;
}
inline void put_strategy_sets(support::RomBuilder& rom) {
    namespace fram = us::frontend::ram;
    for (uint32_t set = 0; set < set_count; set++) {
        std::vector<uint8_t> entries(entries_per_set);
        for (uint32_t i = 0; i < entries_per_set; i++) {
            entries[i] = set_entry(set, i);
        }
        rom.put(in_section(helper_overlay_section, set_address(set)), entries);
    }
    for (uint32_t id = 0; id < us::database_teams; id++) {
        for (uint32_t k = 0; k < sets_per_team; k++) {
            const uint32_t at = id == chosen_team ? synthetic_image::title::zero_strategy_set : set_address(set_of_team(id, k));
            rom.put_u32(in_section(helper_overlay_section, fram::strategy_set_table + 20 * id + 4 * k), at);
        }
        rom.put(in_section(helper_overlay_section, fram::default_strategy_entries + 2 * id),
                {default_entry_of(id, 0), default_entry_of(id, 1)});
    }
}

// The match's tactic weights (the set-piece overlay's data, signed bytes), each small and
// positive so that every eligible entry keeps a share of the draw, and varied by tactic code,
// ball zone, score state and setting level so that the draw follows the play (the synthetic
// image's choice). Rows: R[0] the slot's weight, R[1] the zone's, R[2] the score's, R[3] the
// setting's, R[4] the present slot's bonus, R[5] the end weight's, R[6] the team threshold's; row
// 0 (a change now) weighs the zone most, row 2 (the present slot's flag still set) keeps the
// present slot most.
inline constexpr std::array<std::array<int8_t, 7>, 3> weight_rows = {{{1, 3, 1, 1, 1, 1, 0},
                                                                      {1, 2, 1, 1, 2, 1, 0},
                                                                      {1, 1, 1, 1, 4, 1, 0}}};
inline void put_tactic_weights(support::RomBuilder& rom) {
    namespace mram = us::match::ram;
    const auto put_bytes = [&rom](uint32_t at, const std::vector<uint8_t>& bytes) {
        rom.put(synthetic_image::data_rom(at), bytes);
    };
    std::vector<uint8_t> rows;
    for (const auto& row : weight_rows) {
        for (const int8_t w : row) {
            rows.push_back(static_cast<uint8_t>(w));
        }
    }
    put_bytes(mram::tactic_weight_rows.addr, rows);
    put_bytes(mram::tactic_slot_weights.addr, {6, 5, 4, 3, 2, 1});
    const auto table = [&](uint32_t at, uint32_t per_code, uint32_t a, uint32_t b, uint32_t span, uint32_t base) {
        std::vector<uint8_t> bytes(per_code * mram::tactic_codes);
        for (uint32_t code = 0; code < mram::tactic_codes; code++) {
            for (uint32_t j = 0; j < per_code; j++) {
                bytes[per_code * code + j] = static_cast<uint8_t>(base + (a * code + b * j) % span);
            }
        }
        put_bytes(at, bytes);
    };
    table(mram::tactic_zone_weights.addr, 8, 3, 5, 11, 2);
    table(mram::tactic_score_weights.addr, 9, 5, 3, 7, 1);
    table(mram::tactic_setting_weights.addr, 10, 7, 2, 5, 1);
    table(mram::tactic_end_weights.addr, 2, 1, 3, 4, 1);
    table(mram::tactic_base_weights.addr, 1, 1, 0, 5, 1);
}

// The windows of the period in which the computer may change its formation, strategy and
// marking (the front-end library's data: per kind, per period 0-3, the signed bytes {a, b, c, d}
// of a window from a/b to c/d of the period's length): each kind from a quarter of the period to
// nine tenths of it, in every period (the synthetic image's choice). Left empty, the divisors were
// 0 and the first review of a computer side in a break of a running match trapped.
inline constexpr uint32_t change_periods = 4;
inline constexpr std::array<int8_t, 4> change_window = {1, 4, 9, 10};
inline void put_tactic_change_windows(support::RomBuilder& rom) {
    namespace fram = us::frontend::ram;
    for (const uint32_t table : {fram::formation_change_windows, fram::other_change_windows,
                                 fram::strategy_change_windows, fram::marking_change_windows}) {
        for (uint32_t period = 0; period < change_periods; period++) {
            rom.put(in_section(library_section, table + 4 * period),
                    {static_cast<uint8_t>(change_window[0]), static_cast<uint8_t>(change_window[1]),
                     static_cast<uint8_t>(change_window[2]), static_cast<uint8_t>(change_window[3])});
        }
    }
}

// The computer side's button scripts on the pre-match menu (section 26's data; pairs {button
// code, frames}, a code of 0 ends): in the menu's input phase 1 the computer's team manager, its
// jobs done, brings its side's cursor up to the menu's first item, a press of D-up at a time, and
// there confirms it with A, as a player would take the match. Left empty, the computer's side
// never confirmed, so its cursor stayed wherever the menu left it, and no player could move it.
// The choice scripts move the cursor a press of D-up or D-down at a time (the wrap script D-up),
// and the strategy menu's script (the front-end kernel's data) confirms the strategy item with A,
// so that a decided strategy change is taken on the menu as a player would take it.
inline constexpr uint32_t phase1_confirm_script = 0x802A3780, phase1_page_script = 0x802A37E4;
inline constexpr uint32_t choice_up_script = 0x802A37EC, choice_down_script = 0x802A37F4, choice_wrap_script = 0x802A37FC;
inline constexpr uint16_t script_a = 0x8000, script_up = 0x0800, script_down = 0x0400, script_press_frames = 4;
inline void put_computer_menu_scripts(support::RomBuilder& rom) {
    const auto put_script = [&rom](uint32_t at, uint16_t code) {
        rom.put(in_section(helper_overlay_section, at),
                {static_cast<uint8_t>(code >> 8), static_cast<uint8_t>(code), 0, script_press_frames, 0, 0, 0, 0});
    };
    put_script(phase1_confirm_script, script_a);
    put_script(phase1_page_script, script_up);
    put_script(choice_up_script, script_up);
    put_script(choice_down_script, script_down);
    put_script(choice_wrap_script, script_up);
    rom.put(in_section(synthetic_image::front_end_kernel, us::frontend::ram::strategy_menu_script),
            {static_cast<uint8_t>(script_a >> 8), static_cast<uint8_t>(script_a), 0, script_press_frames, 0, 0, 0, 0});
}

// What the computer weighs in a running match to change its strategy (the front-end library's
// data; the synthetic image's choice): each team's eight factor nibbles and the factors they pick
// (1.0 to 1.15 for the decisions' factors; the marking's stay 0), and the strategy score's signed
// weights: by the goal margin, the half of the period and the period, and per period the score
// of a more attacking set while behind (or level after the first half) and of a more defending
// one while ahead. So a side two goals apart in the second half, or one apart in extra time,
// scores above the change threshold; the formation's weights stay 0.
inline constexpr uint32_t factor_teams = (us::frontend::ram::team_factors - us::frontend::ram::team_factor_nibbles) / 4;
inline constexpr uint32_t factor_values = 16;
inline constexpr float factor_of(uint32_t v) { return 0.7f + 0.05f * static_cast<float>(v); }
inline constexpr uint8_t factor_nibble(uint32_t id, uint32_t n) { return static_cast<uint8_t>(6 + (id + n) % 4); }
inline void put_strategy_weights(support::RomBuilder& rom) {
    namespace fram = us::frontend::ram;
    for (uint32_t id = 0; id < factor_teams; id++) {
        std::vector<uint8_t> nibbles(4);
        for (uint32_t n = 0; n < 8; n += 2) {
            nibbles[n / 2] = static_cast<uint8_t>(factor_nibble(id, n) << 4 | factor_nibble(id, n + 1));
        }
        rom.put(in_section(library_section, fram::team_factor_nibbles + 4 * id), nibbles);
    }
    for (uint32_t v = 0; v < factor_values; v++) {
        rom.put_u32(in_section(library_section, fram::team_factors + 4 * v), std::bit_cast<uint32_t>(factor_of(v)));
    }
    const auto put_s8 = [&rom](uint32_t at, std::initializer_list<int8_t> values) {
        std::vector<uint8_t> bytes;
        for (const int8_t v : values) {
            bytes.push_back(static_cast<uint8_t>(v));
        }
        rom.put(in_section(library_section, at), bytes);
    };
    put_s8(fram::strategy_margin_weights, {50, 70, 90, 110, 127});
    put_s8(fram::strategy_half_weights, {0, 10, 20});
    put_s8(fram::strategy_period_weights, {0, 30, 40, 50});
    put_s8(fram::strategy_first_behind, {10, 30, 40, 50});
    put_s8(fram::strategy_second_behind, {0, 0, 0, 0});
    put_s8(fram::strategy_first_ahead, {0, 0, 0, 0});
    put_s8(fram::strategy_second_ahead, {10, 30, 40, 50});
}

// The weights the computer's marking job rates players by, per line (goalkeeper, defence,
// midfield, attack) for the other side's attackers and for its own defenders: a pointer per line
// to ten signed weights of the player's ten value bytes. The synthetic image's choice: every line
// points to one table of each kind, in a stretch of the library's data no named table uses (after
// the title decoration's scripts, before the name patterns), every value byte weighing 1 and the
// form 2. Left zero, the job read its weights from address 0 once the other side led by two.
inline constexpr uint32_t attacker_weights = 0x803DA000, defender_weights = attacker_weights + 0x10;
inline constexpr uint32_t marking_lines = 4, marking_weights = 10, marking_form_weight = 5;
inline void put_marking_weights(support::RomBuilder& rom) {
    namespace fram = us::frontend::ram;
    std::vector<uint8_t> weights(marking_weights, 1);
    weights[marking_form_weight] = 2;
    for (const uint32_t table : {attacker_weights, defender_weights}) {
        rom.put(in_section(library_section, table), weights);
    }
    for (uint32_t line = 0; line < marking_lines; line++) {
        rom.put_u32(in_section(library_section, fram::attacker_weight_tables + 4 * line), attacker_weights);
        rom.put_u32(in_section(library_section, fram::defender_weight_tables + 4 * line), defender_weights);
    }
}

// Each team's two colour codes (the front-end kernel's table, two bytes a team up to the kernel's
// data that follows it; the synthetic image's choice): the first set's code is the team id's last
// decimal digit, the second's five on from it. A team's two codes never clash with each other (no
// pair of the kernel's clash tests is five apart), so when a side's first colours clash with the
// other side's, as between two teams of one last digit or a team against itself, its second
// colours do not, and the side deciding its kit wears its second one. Left empty, every team had
// the code 0 for both sets, and no side ever changed its kit.
inline constexpr uint32_t coloured_teams = 112;
inline constexpr uint8_t first_colour_code(uint32_t id) { return static_cast<uint8_t>(id % 10); }
inline constexpr uint8_t second_colour_code(uint32_t id) { return static_cast<uint8_t>((id % 10 + 5) % 10); }
inline void put_team_colour_codes(support::RomBuilder& rom) {
    std::vector<uint8_t> codes;
    for (uint32_t id = 0; id < coloured_teams; id++) {
        codes.push_back(first_colour_code(id));
        codes.push_back(second_colour_code(id));
    }
    rom.put(in_section(synthetic_image::front_end_kernel, us::frontend::ram::team_colour_codes), codes);
}

inline void put_team_choice(support::RomBuilder& rom) {
    put_team_list(rom);
    put_team_selection_handlers(rom);
    put_team_selection_sprites(rom);
    put_strategy_sets(rom);
    put_tactic_weights(rom);
    put_tactic_change_windows(rom);
    put_computer_menu_scripts(rom);
    put_strategy_weights(rom);
    put_marking_weights(rom);
    put_team_colour_codes(rom);
}

} // namespace synthetic_image::team_choice

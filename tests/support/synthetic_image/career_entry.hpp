#pragma once
// The career's way in from the title on the synthetic image of release A. The title's item 7
// chooses match mode 1, whose item is 7, so its exit code is 7; the title queues its mode files
// on the way back from modes 1 and 5 alike, the career's item and the career's matches, so item 7
// is the career's (the synthetic image's choice). Its exit goes to the front-end kernel's first
// start step of the expansion code, which loads every expansion block and enters the start screen;
// START there leads to the created-player slot screen, whose exits lead back to the title or on to
// the kernel's start step of the career, which sets match mode 5, loads the career's sections and
// data blocks from the ROM and enters the career's main screen.
#include <algorithm>
#include <cstdint>
#include <iterator>
#include <vector>

#include "support/rom_builder.hpp"
#include "us_common/addresses/expansion.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/created_player.hpp"

#include "synthetic_image/layout.hpp"
#include "synthetic_image/prematch_screens_and_match_rules.hpp"
#include "synthetic_image/title_and_team_selection.hpp"
#include "synthetic_image/title_decoration.hpp"

namespace synthetic_image::career {

inline constexpr uint8_t career_item = 7;
inline constexpr uint32_t career_item_exit = career_item;
inline void put_career_title_exit(support::RomBuilder& rom) {
    rom.put_u32(in_section(synthetic_image::front_end_kernel, title::title_screen_exits + 4 * career_item_exit),
                us::frontend::fn::step_expansion_entry_a.addr.vram);
}

// The start screen's exit table (the front-end kernel's data, 0x801E5420): START's exit 1 goes to
// the kernel's go-to step of the slot screen. The slot screen's (0x801E5428): exit 0, back, goes to
// the kernel's exit step that restarts the front end at its title; exit 1, a player loaded from a
// used slot or made at random, goes to the career's start step; exit 2, an empty slot chosen,
// goes to the kernel's start step of the player-creation flow, whose commit leads on to the
// career's start step (synthetic_image/creation_flow.hpp).
inline constexpr uint32_t start_screen_exits = 0x801E5420, slot_screen_exits = 0x801E5428;
inline constexpr uint32_t start_exit = 1, slot_exit_back = 0, slot_exit_player = 1, slot_exit_new = 2;
inline void put_start_and_slot_screen_exits(support::RomBuilder& rom) {
    namespace ffn = us::frontend::fn;
    const auto exit = [&](uint32_t table, uint32_t code, const us::routine_id& step) {
        rom.put_u32(in_section(synthetic_image::front_end_kernel, table + 4 * code), step.addr.vram);
    };
    exit(start_screen_exits, start_exit, ffn::step_expansion_enter_b);
    exit(slot_screen_exits, slot_exit_back, ffn::step_expansion_exit_restart);
    exit(slot_screen_exits, slot_exit_player, ffn::step_expansion_entry_c);
    exit(slot_screen_exits, slot_exit_new, ffn::step_expansion_entry_d);
}

// The slot screen's game data (section 65's): its three items in one column (slot 0, slot 1, the
// clear item), its handlers by the seven menu codes (A, B, up and down by the screen's mode, left
// and right the yes/no answer, none nothing), and the per-mode tables of A, B, up and down. Each
// handler's word is an address of the section's code from 0x80583800 on, 16 bytes apart, one per
// handler, where the runtime binds it (the synthetic image's choice).
inline constexpr uint32_t slot_section = 65, slot_items = 3, slot_handlers_at = 0x80583800;
inline void put_slot_screen_tables(support::RomBuilder& rom) {
    namespace xfn = us::expansion::fn;
    namespace xram = us::expansion::ram;
    synthetic_image::prematch::put_menu_line(rom, slot_section, xram::slot_grid, slot_items, true);
    uint32_t next_handler = slot_handlers_at;
    const auto put_handler = [&](uint32_t word) {
        rom.put_u32(in_section(slot_section, word), next_handler);
        next_handler += 16;
    };
    for (uint32_t code = 0; code < xram::slot_input_table.count; code++) {
        put_handler(xram::slot_input_table.addr + 4 * code);
    }
    constexpr uint32_t by_mode_inputs = 4, modes = 3;
    for (uint32_t input = 0; input < by_mode_inputs; input++) {
        for (uint32_t mode = 0; mode < modes; mode++) {
            put_handler(xram::slot_mode_tables + 12 * input + 4 * mode);
        }
    }
}

// The random player's game data (section 64's, the synthetic image's choice): the attribute list
// names the attributes 1 to 11 and ends; no group excludes any group flag (each group's list and
// the common one end at once); the four lists the entry tables are drawn from hold stage-0 choices
// 1 to 15, three or more distinct values each, so a draw always finds one that differs from the two
// it must avoid.
inline constexpr uint32_t creation_section = 64, exclusion_groups = 4;
inline constexpr uint32_t entry_draw_lists = 0x805804DC;
inline constexpr uint8_t entry_draw_values[] = {1, 2, 3, 4, 5, 0, 0, 0, 6, 7, 8, 9, 10, 11, 12, 0, 13, 14, 15};
inline void put_random_player_data(support::RomBuilder& rom) {
    namespace xram = us::expansion::ram;
    const auto at = [](uint32_t vram) { return in_section(creation_section, vram); };
    for (uint32_t k = 1; k <= 11; k++) {
        rom.put_u32(at(xram::attribute_list + 4 * (k - 1)), k);
    }
    rom.put_u32(at(xram::attribute_list + 4 * 11), 0xFFFFFFFFu);
    rom.put(at(xram::common_exclusions), {0xFF, 0xFF});
    for (uint32_t g = 0; g < exclusion_groups; g++) {
        rom.put_u32(at(xram::group_exclusions + 4 * g), xram::common_exclusions);
    }
    rom.put(at(entry_draw_lists), std::vector<uint8_t>(std::begin(entry_draw_values), std::end(entry_draw_values)));
}

// The listed attributes (the front-end kernel's data) whose levels the career sums: attributes 1 to
// 12 and the end, so either list mode leaves one of them out (the synthetic image's choice).
inline void put_listed_attributes(support::RomBuilder& rom) {
    uint32_t at = in_section(synthetic_image::front_end_kernel, us::expansion::ram::listed_attributes);
    for (uint16_t k = 1; k <= 12; k++, at += 2) {
        rom.put(at, {static_cast<uint8_t>(k >> 8), static_cast<uint8_t>(k)});
    }
    rom.put(at, {0xFF, 0xFF});
}

// The career screens' file lists (section 62's data): the five lists of the file-queue family, each
// one pair that names file 0 and ends the list (the image has no pictures for the career: it loads
// nothing), and the word tables that name a list by stage (20 stages) and by item and variant (36
// items of four variants), every word naming the first of the five.
inline constexpr uint32_t career_section = 62;
inline constexpr uint32_t stage_list_words = 20, variant_list_words = 36 * 4;
inline void put_career_file_lists(support::RomBuilder& rom) {
    namespace xram = us::expansion::ram;
    for (const uint32_t list : {xram::career_files_base, xram::career_files_20000, xram::career_files_40000,
                                xram::career_files_400000_a, xram::career_files_400000_b}) {
        put_empty_file_list(rom, career_section, list);
    }
    for (uint32_t w = 0; w < stage_list_words; w++) {
        rom.put_u32(in_section(career_section, xram::stage_file_lists + 4 * w), xram::career_files_base);
    }
    for (uint32_t w = 0; w < variant_list_words; w++) {
        rom.put_u32(in_section(career_section, xram::variant_file_lists + 4 * w), xram::career_files_base);
    }
}

// The attribute level curve (section 62's data): six {divisor, threshold} entries by falling
// threshold, each step of 10 above its threshold one level, so an attribute's level is its value
// over 10 (the synthetic image's choice).
inline constexpr int32_t level_curve_divisor = 10;
inline constexpr int32_t level_curve_thresholds[] = {250, 200, 150, 100, 50, 0};
inline void put_level_curve(support::RomBuilder& rom) {
    uint32_t at = in_section(career_section, us::expansion::ram::level_curve);
    for (const int32_t threshold : level_curve_thresholds) {
        rom.put_u32(at, static_cast<uint32_t>(level_curve_divisor));
        rom.put_u32(at + 4, static_cast<uint32_t>(threshold));
        at += 8;
    }
}

// The career save entry's packing table (section 62's data, 8-byte entries ended by address 0):
// the created player's fatigue counter (+0x1CE, 100 to 139 at the commit and lowered by the week's
// activities), in 8 bits, so it fills the one packed byte the save entry keeps (the synthetic
// image's choice).
inline constexpr uint32_t packed_fatigue = us::created_player_record_addr + 0x1CE;
inline constexpr uint8_t packed_fatigue_bits = 8;
inline void put_career_packing_table(support::RomBuilder& rom) {
    rom.put_u32(in_section(career_section, us::expansion::ram::packing_table), packed_fatigue);
    rom.put_u32(in_section(career_section, us::expansion::ram::packing_table + 4), uint32_t{packed_fatigue_bits} << 24);
    rom.put_u32(in_section(career_section, us::expansion::ram::packing_table + 8), 0);
}

// The script variable address table (section 62's data): variable n (721 of them) is the halfword
// at 0x80718000 + 2n, in expansion memory below the image's zero block that nothing else of the
// image or the game uses, but for variable 531, the career record's last answer, which the texts
// that ask a question set, and variable 532, the stage's answer, which the stage question sets (the
// synthetic image's choice).
inline constexpr uint32_t script_variable_count = 721, script_variable_block = 0x80718000;
inline constexpr uint16_t answer_variable = 531, stage_answer_variable = 532;
inline constexpr uint32_t last_answer = 0x8012BB3E, stage_answer = 0x8012BA94;
inline void put_script_variables(support::RomBuilder& rom) {
    for (uint32_t n = 0; n < script_variable_count; n++) {
        rom.put_u32(in_section(career_section, us::expansion::ram::script_variables + 4 * n),
                    n == answer_variable         ? last_answer
                    : n == stage_answer_variable ? stage_answer
                                                 : script_variable_block + 2 * n);
    }
}

// The front-end kernel's command 0 (its command table's first word) switches the sprite's update
// step, to the step its operand byte names: a program the image leaves blank (the career's sprites,
// which have no pictures in the image) sets update step 0 and keeps its sprite standing, updated
// every frame (the synthetic image's choice).
inline constexpr uint8_t op_blank_program = 0;
inline void put_blank_program_command(support::RomBuilder& rom) {
    rom.put_u32(in_section(synthetic_image::front_end_kernel, us::frontend::ram::sprite_command_table + 4 * op_blank_program),
                us::frontend::fn::cmd_switch_update_step.addr.vram);
}

// The career's opening (data block a, which the career's start loads from ROM 0x536E60 to
// 0x8042E120): one page, a text of one character (opcode 0, the text, the end code 255 17), the
// page's prompt that waits for A (opcode 7) and the return that ends the script (opcode 8) (the
// synthetic image's choice: the least opening a player reads and leaves).
inline constexpr uint32_t data_a_rom = 0x536E60, data_a_vram = 0x8042E120, opening_script = 0x8042E148;
inline constexpr uint8_t script_text = 0, script_page_prompt = 7, script_return = 8;
inline void put_opening_script(support::RomBuilder& rom) {
    rom.put(data_a_rom + (opening_script - data_a_vram), {script_text, 'P', 0xFF, 0x11, script_page_prompt, script_return});
}

// The texts that announce the career's end after a week's review, one by its outcome (1, 2, 3, any
// other), scripts of data block a: each is the return that ends it at once (the synthetic image's
// choice: the ending's own scene, not its announcement, is what a run goes through).
inline constexpr uint32_t week_end_scripts[] = {0x8042E19C, 0x8042E1A0, 0x8042E1A4, 0x8042E1A8};
inline void put_week_end_scripts(support::RomBuilder& rom) {
    for (const uint32_t script : week_end_scripts) {
        rom.put(data_a_rom + (script - data_a_vram), {script_return});
    }
}

// Every text of data block a's table of career texts, one word each from the first (action 98's)
// to the last (date 3084's): the week's events, reports, notes, answers and refusals, each the
// return that ends it at once unless a builder after this one writes it (the synthetic image's
// choice: the career's texts only tell, and a run goes on past each).
inline constexpr uint32_t career_texts_written_elsewhere[] = {
    0x8042E148, 0x8042E14C, 0x8042E15C, 0x8042E160, us::expansion::ram::special_week_script,
    0x8042E180, 0x8042E19C, 0x8042E1A0, 0x8042E1A4, 0x8042E1A8, 0x8042E1B4, 0x8042E200,
    us::expansion::ram::special_item_text, 0x8042E25C, 0x8042E260, 0x8042E264};
inline void put_career_texts(support::RomBuilder& rom) {
    namespace xram = us::expansion::ram;
    for (uint32_t script = xram::action_98_text; script <= xram::date_3084_script; script += 4) {
        if (std::find(std::begin(career_texts_written_elsewhere), std::end(career_texts_written_elsewhere), script) ==
            std::end(career_texts_written_elsewhere)) {
            rom.put(data_a_rom + (script - data_a_vram), {script_return});
        }
    }
}

// The week's start text (data block a) is the return that ends it at once; the week menu's text
// is one page, a text of one character and the page's prompt that waits for A, then the return (the
// synthetic image's choice: the image has no menu lists yet, so a run rests at the menu's text).
// The week's two reports (the first week's and a later one's) and the next week's text are returns
// that end at once as well (the synthetic image's choice: the texts only tell). The stage question
// is the match day's (synthetic_image/career_match_day.hpp).
inline constexpr uint32_t week_start_script = 0x8042E15C, week_menu_script = 0x8042E160;
inline constexpr uint32_t week_told_scripts[] = {0x8042E260, 0x8042E264, 0x8042E180};
inline void put_week_scripts(support::RomBuilder& rom) {
    rom.put(data_a_rom + (week_start_script - data_a_vram), {script_return});
    for (const uint32_t script : week_told_scripts) {
        rom.put(data_a_rom + (script - data_a_vram), {script_return});
    }
    rom.put(data_a_rom + (week_menu_script - data_a_vram), {script_text, 'W', 0xFF, 0x11, script_page_prompt, script_return});
}

// The third ending's scene (section 62's data): its sprite script gives the scene's first cue
// (0x100), waits for the cue the ending's first step moves it on to (0x300), gives the closing cue
// (0x900), at which A starts the closing text, and then stands (the blank program's command). It
// uses the commands the title's decoration numbers in the kernel's command table. The closing text
// (data block a) is the return that ends it at once. The synthetic image's choice: a scene that
// draws nothing and keeps to the cues the ending's steps wait for.
inline constexpr uint32_t ending_c_scene = 0x8042A338, closing_script = 0x8042E1B4;
inline constexpr uint16_t cue_first = 0x100, cue_moved = 0x300, cue_closing = 0x900;
inline void put_ending_c_scene(support::RomBuilder& rom) {
    namespace decor = synthetic_image::title_decoration;
    decor::Script p(ending_c_scene, 32);
    p.half(us::frontend::fn::cmd_set_stage, cue_first);
    p.wait(decor::wait_stage_equal, cue_moved);
    p.half(us::frontend::fn::cmd_set_stage, cue_closing);
    p.u8(op_blank_program).pad(3);
    rom.put(in_section(career_section, ending_c_scene), p.bytes());
    rom.put(data_a_rom + (closing_script - data_a_vram), {script_return});
}

// The career main screen's exit table (the front-end kernel's data): exit 0, the career left at an
// ending or on the quit question, goes to the kernel's exit step that brings the front end's
// library back and restarts the front end at its title (the synthetic image's choice).
inline constexpr uint32_t career_left_exit = 0;
inline void put_career_screen_exits(support::RomBuilder& rom) {
    rom.put_u32(in_section(synthetic_image::front_end_kernel, us::frontend::ram::career_screen_exits + 4 * career_left_exit),
                us::frontend::fn::step_expansion_exit_restart.addr.vram);
}

} // namespace synthetic_image::career

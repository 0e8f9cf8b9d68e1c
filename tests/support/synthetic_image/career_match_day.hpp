#pragma once
// The career's way to its match day on the synthetic image of release A. The week's stage question
// asks whether the week goes on or the match day comes: its first answer goes on with the week, the
// second sets the stage's answer (0x8012BA94) to 0, so the stage question's step leaves the main
// screen with exit 1. The kernel's exit tables lead from there to the match menu screen, from its
// first item to the match day, and from the match day (left before a match, or after one) back to
// the main screen; the code a career's match hands over with leads to the career's start step.
// The match menu screen's help texts, the match day's introduction and result texts are returns
// that end at once; its talk asks a question of two answers, whose first plays the match (all the
// synthetic image's choice).
#include <cstdint>
#include <iterator>
#include <vector>

#include "support/rom_builder.hpp"
#include "us_common/addresses/expansion.hpp"
#include "us_common/addresses/frontend.hpp"

#include "synthetic_image/career_entry.hpp"
#include "synthetic_image/layout.hpp"
#include "synthetic_image/prematch_screens_and_match_rules.hpp"

namespace synthetic_image::career_match_day {

using synthetic_image::in_section;
using synthetic_image::career::career_section;
using synthetic_image::career::data_a_rom;
using synthetic_image::career::data_a_vram;
using synthetic_image::career::script_return;
using synthetic_image::career::script_text;

inline constexpr uint8_t script_jump = 10, script_choice = 12, script_branch_on_choice = 13, script_set_variable = 32;
// The labels of the texts' bodies in the label table (section 62's data).
using synthetic_image::career::stage_answer_variable;
inline constexpr uint16_t stage_question_label = 1, to_match_day_label = 2, talk_label = 3;
// The bodies lie in data block a past the named texts.
inline constexpr uint32_t stage_question_body = 0x80431C00, to_match_day_body = 0x80431C20, talk_body = 0x80431C40;
inline constexpr uint32_t stage_question = 0x8042E25C;
// The answers of the stage question and of the talk, as the choice's highlight numbers them.
inline constexpr int16_t week_goes_on_answer = 0, match_day_answer = 1, play_match_answer = 0;
inline constexpr uint8_t question_answers = 2;

inline uint32_t in_data_a(uint32_t vram) { return data_a_rom + (vram - data_a_vram); }

inline void put_label(support::RomBuilder& rom, uint16_t label, uint32_t target) {
    rom.put_u32(in_section(career_section, us::expansion::ram::script_labels + 4 * label), target);
}
inline void put_jump(support::RomBuilder& rom, uint32_t script, uint16_t label) {
    rom.put(in_data_a(script), {script_jump, static_cast<uint8_t>(label >> 8), static_cast<uint8_t>(label)});
}

// The stage question: a page of one character, a choice of two answers, and on the second the
// stage's answer set to 0 (to the match day); the first leaves it as the stage dispatch set it.
inline void put_stage_question(support::RomBuilder& rom) {
    put_jump(rom, stage_question, stage_question_label);
    put_label(rom, stage_question_label, stage_question_body);
    put_label(rom, to_match_day_label, to_match_day_body);
    rom.put(in_data_a(stage_question_body),
            {script_text, 'S', 0xFF, 0x11, script_choice, question_answers, script_branch_on_choice,
             static_cast<uint8_t>(match_day_answer), static_cast<uint8_t>(to_match_day_label >> 8),
             static_cast<uint8_t>(to_match_day_label), script_return});
    rom.put(in_data_a(to_match_day_body), {script_set_variable, static_cast<uint8_t>(stage_answer_variable >> 8),
                                           static_cast<uint8_t>(stage_answer_variable), 0, script_return});
}

// The match menu screen's four help texts, the match day's introduction and its three result texts
// end at once; the talk is a page and a choice of two answers.
inline void put_match_day_texts(support::RomBuilder& rom) {
    namespace xram = us::expansion::ram;
    for (uint32_t item = 0; item < 4; item++) {
        rom.put(in_data_a(xram::match_menu_item_scripts + 4 * item), {script_return});
    }
    for (const uint32_t script : {xram::match_day_intro_script, xram::match_day_talk_script + 4,
                                  xram::match_day_talk_script + 8, xram::match_lost_script}) {
        rom.put(in_data_a(script), {script_return});
    }
    put_jump(rom, xram::match_day_talk_script, talk_label);
    put_label(rom, talk_label, talk_body);
    rom.put(in_data_a(talk_body), {script_text, 'T', 0xFF, 0x11, script_choice, question_answers, script_return});
}

// The kernel's exit tables: the main screen's exit 1 to the match menu screen's start step, its
// first item's exit 0 to the match day's go-to, the match day's exits (before and after a match) and
// the main screen's exit 4 to the career main screen's load step; the entry code a career's match hands over with (the match
// world's code of match mode 5, a code no other exit writes) to the career's start step, which
// goes on to the match day after a match.
inline constexpr uint8_t career_match_mode = 5;
inline constexpr uint16_t career_match_entry_code = 5;
inline void put_match_day_routes(support::RomBuilder& rom) {
    namespace fram = us::frontend::ram;
    namespace ffn = us::frontend::fn;
    const auto exit = [&](uint32_t table, uint32_t code, const us::routine_id& step) {
        rom.put_u32(in_section(synthetic_image::front_end_kernel, table + 4 * code), step.addr.vram);
    };
    exit(fram::career_screen_exits, 1, ffn::step_expansion_entry_e);
    exit(fram::match_menu_first_exits, 0, ffn::step_expansion_enter_g);
    exit(fram::match_day_exits, 0, ffn::step_expansion_load_c);
    exit(fram::match_day_after_match_exits, 0, ffn::step_expansion_load_c);
    // The closing text's exit (after the first match day, under the opening's flag) loads and
    // enters the main screen again, which starts the career's week.
    exit(fram::career_screen_exits, 4, ffn::step_expansion_load_c);
    rom.put(synthetic_image::in_main(synthetic_image::prematch::entry_codes_by_mode + career_match_mode),
            {static_cast<uint8_t>(career_match_entry_code)});
    exit(fram::fe_entry_table.addr, career_match_entry_code, ffn::step_expansion_entry_c);
}

// The names of a stage match's generated players (section 63's data): the four fixed names, and one
// list of names for every role slot and stage kind (1 to 16), which names one text, by every team
// choice (0 to 23), in the room between the table of lists and the fixed names (the synthetic
// image's choice).
inline constexpr uint32_t squad_name_list = us::expansion::ram::name_lists + 4 * 17, squad_name = squad_name_list + 4 * 25;
inline constexpr uint32_t team_choices = 24, name_slots = 17, fixed_names = 4, fixed_name_stride = 12;
inline constexpr uint32_t stage_match_section = 63;
inline void put_stage_squad_names(support::RomBuilder& rom) {
    namespace xram = us::expansion::ram;
    const auto at = [](uint32_t vram) { return in_section(stage_match_section, vram); };
    for (uint32_t k = 1; k < name_slots; k++) {
        rom.put_u32(at(xram::name_lists + 4 * k), squad_name_list);
    }
    for (uint32_t choice = 0; choice < team_choices; choice++) {
        rom.put_u32(at(squad_name_list + 4 + 4 * choice), squad_name);
    }
    rom.put(at(squad_name), {'N', 'A', 'M', 'E', 0xFF, 0x11});
    for (uint32_t n = 0; n < fixed_names; n++) {
        rom.put(at(xram::fixed_names + fixed_name_stride * n), {static_cast<uint8_t>('A' + n), 0xFF, 0x11});
    }
}

// The stage match record of stages 0 to 2 (section 63's data, the record of index 99; its layout is
// the saved match record's): the match starts from a situation late in the second half, side 0
// leading 1:0 with 20 seconds left and taking a free kick 20 steps into the opponents' half in
// the middle of the pitch, side 0 attacking towards +z; every set piece's designated taker is the
// tenth squad slot (the synthetic image's choice: a short match a career's first match day plays
// to its end).
inline constexpr uint8_t stage_phase = 5, stage_period = 1, stage_goals[2] = {1, 0};
inline constexpr uint16_t stage_time = 280, stage_spot_z_steps = 20, stage_spot_x_steps = 38;
inline constexpr uint8_t designated_taker_slot = 10;
inline void put_stage_match_record(support::RomBuilder& rom) {
    const uint32_t record = in_section(stage_match_section, us::expansion::ram::stage_record_99);
    const auto half = [&](uint32_t offset, uint16_t v) {
        rom.put(record + offset, {static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)});
    };
    rom.put(record + 1, {stage_phase, stage_period});
    half(4, stage_time);
    rom.put(record + 8, {0});
    half(0x0A, stage_spot_z_steps);
    half(0x0C, stage_spot_x_steps);
    rom.put(record + 0x16, {stage_goals[0], stage_goals[1]});
    half(0x1E, 0x0001);
    half(0x20, 0x0000);
    for (uint32_t i = 0; i < 10; i++) {
        rom.put(record + 0x158 + i, {designated_taker_slot});
    }
}

// The conditions word of every stage (section 63's data): the opponent's level 1 (field 2), the
// byte 0x80131075 0 (field 1), the plain level rule, the setting code by the career's setting
// value (selector 2: value 0, which the career's creation leaves, gives venue 1) and 0 for
// 0x8013107A (the synthetic image's choice).
inline constexpr uint32_t stage_condition_words = 17;
inline constexpr uint32_t stage_condition_word = 0x00002012;
inline constexpr uint8_t stage_venue = 1;
inline void put_stage_conditions(support::RomBuilder& rom) {
    for (uint32_t stage = 0; stage < stage_condition_words; stage++) {
        rom.put_u32(in_section(stage_match_section, us::expansion::ram::stage_conditions + 4 * stage), stage_condition_word);
    }
}

// The stadium of venue 1 in a career's match: its set-up steps are 16 (the corner objects of file
// 503, the "no venue" stadium's), 145 (file 492), 4 (file 494, the friendly's), 109 (the team
// objects of file 508) and, in fair weather, 10 (file 498, the friendly's). Files 492 and 508 are
// laid out as the demo's stadium files are, 492 first so that its table names the scoreboard's
// slot images; they lie past the sine table in the ROM (the synthetic image's choice).
inline const synthetic_image::demo::stadium_file venue_stadium_files[] = {
    {492, 0x900, {}},
    // The team objects' file, longer than the files' spacing, comes last.
    {508, 0x12580, {}},
};
inline constexpr uint32_t venue_stadium_rom = 0xB50000;
inline void put_venue_stadium(support::RomBuilder& rom) {
    synthetic_image::demo::put_stadium_files(rom, venue_stadium_files, venue_stadium_rom);
}

// The after-match rating's weighting lists (section 62's data): every position's word names one
// empty list (its end item -1) behind the table, so the weighted sum is 0 and its grade the middle
// one (the synthetic image's choice).
inline constexpr uint32_t weighting_positions = 11;
inline constexpr uint32_t empty_weighting_list = us::expansion::ram::weighted_item_lists + 4 * weighting_positions;
inline void put_weighting_lists(support::RomBuilder& rom) {
    for (uint32_t position = 0; position < weighting_positions; position++) {
        rom.put_u32(in_section(career_section, us::expansion::ram::weighted_item_lists + 4 * position), empty_weighting_list);
    }
    rom.put(in_section(career_section, empty_weighting_list), {0xFF, 0xFF, 0, 0});
}

// The after-match gain list (section 62's data): attributes 3 and 7 take the match's points, then
// the end (the synthetic image's choice).
inline constexpr uint8_t gained_attributes[] = {3, 7, 0xFF};
inline void put_gain_list(support::RomBuilder& rom) {
    rom.put(in_section(career_section, us::expansion::ram::gain_list),
            std::vector<uint8_t>(std::begin(gained_attributes), std::end(gained_attributes)));
}

} // namespace synthetic_image::career_match_day

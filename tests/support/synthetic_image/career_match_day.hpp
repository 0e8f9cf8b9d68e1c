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
#include <array>
#include <cstdint>
#include <iterator>
#include <string_view>
#include <utility>
#include <vector>

#include "support/rom_builder.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/expansion.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/sections.hpp"

#include "synthetic_image/career_entry.hpp"
#include "synthetic_image/front_end_menus.hpp"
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

// The match menu screen's three panels (section 62's sprite data). Each launcher's sprite goes to
// its launcher step, which opens the panel when the menu writes the panel's byte: the album's and
// the settings panel's sprite go to their fade-in steps, on to their input; the page's to its wait
// of a frame, then for A or B. The panels draw nothing (the image has no pictures for them), and
// every description the album's pages show, like its blank one, is a text that ends at once (all
// the synthetic image's choice). List C's table is written only up to the event draws' occasion
// bytes, which the two tables' addresses put inside the room its 32 entries would take, so those
// bytes stay as the event draws read them; a zoom on a later entry of list C finds no description.
inline constexpr uint32_t album_description_body = 0x80431C60;
inline constexpr uint32_t album_list_entries[] = {
    23, 32, (us::expansion::ram::occasion_chance_bytes - us::expansion::ram::album_texts_c) / 4, 19};
inline void put_match_menu_panels(support::RomBuilder& rom) {
    namespace xram = us::expansion::ram;
    namespace xfn = us::expansion::fn;
    namespace pm = synthetic_image::prematch;
    for (const auto& [definition, step] : {std::pair{xram::album_launcher_definition, &xfn::step_album_launcher},
                                           std::pair{xram::album_panel_definition, &xfn::step_album_fade_in},
                                           std::pair{xram::settings_launcher_definition, &xfn::step_settings_launcher},
                                           std::pair{xram::settings_panel_definition, &xfn::step_settings_fade_in},
                                           std::pair{xram::page_launcher_definition, &xfn::step_page_launcher},
                                           std::pair{xram::page_definition, &xfn::step_wait_a_frame}}) {
        pm::TaskScript script(definition);
        script.goto_step(*step);
        rom.put(in_section(career_section, script.start()), script.bytes());
    }
    rom.put(in_data_a(album_description_body), {script_return});
    rom.put_u32(in_section(career_section, xram::album_blank_text), album_description_body);
    const uint32_t tables[] = {xram::album_texts_a, xram::album_texts_b, xram::album_texts_c, xram::album_texts_d};
    for (size_t list = 0; list < std::size(tables); list++) {
        for (uint32_t e = 0; e < album_list_entries[list]; e++) {
            rom.put_u32(in_section(career_section, tables[list] + 4 * e), album_description_body);
        }
    }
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

// The decided match's scenes (the main segment's handler table): scene 20, which a career's match
// decided in advance requests, sets the match up (without playing it) and the closing pages up;
// scene 21 runs the closing pages, whose last page goes back to the front end (the synthetic
// image's choice of the two handlers' scene numbers).
inline constexpr uint8_t scene_decided_match = 20, scene_closing_pages = 21;
inline void put_decided_match_scenes(support::RomBuilder& rom) {
    namespace kfn = us::kernel::fn;
    rom.put_u32(synthetic_image::in_main(us::kernel::ram::match_world_handlers.addr + 4 * scene_decided_match),
                kfn::run_scene_match_restart.addr.vram);
    rom.put_u32(synthetic_image::in_main(us::kernel::ram::match_world_handlers.addr + 4 * scene_closing_pages),
                kfn::run_scene_transition.addr.vram);
}

// The decided match's control set-up (4, which the front end's hand-over stores for it): nobody
// plays the match, so its rows are the computer-only set-up's (each side's one record bound with
// the computer's assistance kept, no controller's column, neither side a human's).
inline constexpr uint32_t decided_match_control_setup = 4;
inline void put_decided_match_control_set_up(support::RomBuilder& rom) {
    synthetic_image::prematch::put_computer_only_rows(rom, decided_match_control_setup);
}

// The decided match's events (section 62's data): table 1 names the career team's moments, table 2
// the opponents', table 3 those of neither side; a code is the scene snapshot and caption of the
// page that shows it, 45 to 71 (the captions' 27 ids). Codes 45 to 50, 51 to 56 and 57 to 69 in
// order (the synthetic image's choice).
inline constexpr uint32_t own_events = 6, their_events = 6, other_events = 13;
inline constexpr int16_t first_event_code = 45, last_event_code = 71;
inline constexpr int16_t event_code(uint32_t table, uint32_t i) {
    return static_cast<int16_t>(first_event_code + (table == 0 ? 0 : table == 1 ? own_events : own_events + their_events) + i);
}
inline void put_event_tables(support::RomBuilder& rom) {
    namespace xram = us::expansion::ram;
    const uint32_t tables[3] = {xram::event_table_1.addr, xram::event_table_2.addr, xram::event_table_3.addr};
    const uint32_t sizes[3] = {own_events, their_events, other_events};
    for (uint32_t t = 0; t < 3; t++) {
        for (uint32_t i = 0; i < sizes[t]; i++) {
            const auto code = static_cast<uint16_t>(event_code(t, i));
            rom.put(in_section(career_section, tables[t] + 2 * i), {static_cast<uint8_t>(code >> 8), static_cast<uint8_t>(code)});
        }
    }
}

// The closing pages' captions (section 23's tables, one per language, all four naming the same
// texts): caption id - 45 names a text in the game's caption form (0, the text up to FF 11, then 8),
// kept in the main segment's stretch below the palette bank table that no table of the game reaches
// (past the palette blocks).
inline constexpr std::array<std::string_view, 27> event_captions = {
    "WE SCORE",        "OUR SHOT",        "OUR CORNER",      "OUR FREE KICK",   "OUR HEADER",      "OUR PENALTY",
    "THEY SCORE",      "THEIR SHOT",      "THEIR CORNER",    "THEIR FREE KICK", "THEIR HEADER",    "THEIR PENALTY",
    "KICK OFF",        "A FOUL",          "A CAUTION",       "OFFSIDE",         "A THROW IN",      "A GOAL KICK",
    "A SAVE",          "THE POST",        "HALF TIME",       "A CHANGE",        "A LONG BALL",     "A TACKLE",
    "THE CROWD",       "ADDED TIME",      "FULL TIME"};
inline constexpr uint32_t closing_pages_section = 23;
inline constexpr uint32_t caption_texts = 0x80078400, caption_text_stride = 24;
static_assert(caption_texts + caption_text_stride * event_captions.size() <= us::gfx2d::ram::palette_bank_table);
inline constexpr uint8_t caption_copy = 0, caption_end = 8;
inline void put_closing_captions(support::RomBuilder& rom) {
    namespace s23 = us::match::s23::ram;
    const uint32_t tables[4] = {s23::caption_table_0.addr, s23::caption_table_1.addr, s23::caption_table_2.addr,
                                s23::caption_table_3.addr};
    for (uint32_t k = 0; k < event_captions.size(); k++) {
        const uint32_t text = caption_texts + caption_text_stride * k;
        std::vector<uint8_t> bytes(event_captions[k].size() + 4);
        bytes[0] = caption_copy;
        for (size_t i = 0; i < event_captions[k].size(); i++) {
            bytes[1 + i] = static_cast<uint8_t>(event_captions[k][i]);
        }
        bytes[bytes.size() - 3] = 0xFF;
        bytes[bytes.size() - 2] = 0x11;
        bytes[bytes.size() - 1] = caption_end;
        rom.put(synthetic_image::in_main(text), bytes);
        for (const uint32_t table : tables) {
            rom.put_u32(in_section(closing_pages_section, table + 4 * k), text);
        }
    }
}

// The closing pages' frame: six sprites, sprite i with entry i of descriptor list 11 (the blank
// images) and palette code i of bank 5, the four middle ones blended white; the pages' two file
// lists load nothing (the synthetic image's choice).
inline constexpr uint32_t frame_image_list = 11, frame_sprites = 6;
inline void put_closing_frame(support::RomBuilder& rom) {
    namespace mram = us::match::ram;
    rom.put_u32(synthetic_image::in_main(us::engine::ram::descriptor_list_table + 4 * frame_image_list),
                synthetic_image::demo::blank_images);
    const std::vector<uint8_t> by_sprite{0, 1, 2, 3, 4, 5};
    static_assert(frame_sprites == 6);
    rom.put(in_section(closing_pages_section, mram::frame_sprite_images), by_sprite);
    rom.put(in_section(closing_pages_section, mram::frame_sprite_palettes), by_sprite);
    rom.put(in_section(closing_pages_section, mram::frame_sprite_colours), std::vector<uint8_t>(3 * frame_sprites, 0xFF));
    synthetic_image::front_end_menus::put_list_loading_nothing(rom, synthetic_image::in_main(mram::first_file_list));
    synthetic_image::front_end_menus::put_list_loading_nothing(rom, synthetic_image::in_main(mram::second_file_list));
}

// The scene snapshot every page (and the decided match's set-up, index 0 by the main segment's
// word) loads: one ROM file named by the match initialisation's table for every index up to the
// last event code. The camera looks down on the centre spot from behind side 0's half; the ball
// lies on the spot; the officials and the 27 figure records stand in rows across the centre, in
// use; no scene figure (the synthetic image's choice).
inline constexpr uint32_t snapshot_file = 511, snapshot_rom = 0xB70000, snapshot_bytes = 816;
inline constexpr int16_t snapshot_eye[3] = {0, 150 * 32, -450 * 32};
inline constexpr uint32_t snapshot_officials = 3, snapshot_figures = 27, pose_bytes = 24;
inline std::vector<uint8_t> snapshot() {
    std::vector<uint8_t> file(snapshot_bytes);
    const auto half = [&](uint32_t at, int16_t v) {
        file[at] = static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8);
        file[at + 1] = static_cast<uint8_t>(v);
    };
    for (uint32_t i = 0; i < 3; i++) {
        half(2 * i, snapshot_eye[i]);
    }
    for (uint32_t j = 0; j < snapshot_officials + snapshot_figures; j++) {
        const uint32_t pose = 20 + pose_bytes * j;
        half(pose + 8, static_cast<int16_t>((static_cast<int32_t>(j % 10) - 5) * 20 * 32));
        half(pose + 12, static_cast<int16_t>((static_cast<int32_t>(j / 10) - 1) * 40 * 32));
        half(pose + 22, 1);
    }
    return file;
}
inline void put_scene_snapshots(support::RomBuilder& rom) {
    synthetic_image::put_rom_file(rom, snapshot_file, snapshot_rom, snapshot());
    for (int16_t index = 0; index <= last_event_code; index++) {
        rom.put(in_section(us::match_initialisation_section, us::match::ram::scene_snapshot_files + 2 * static_cast<uint32_t>(index)),
                {static_cast<uint8_t>(snapshot_file >> 8), static_cast<uint8_t>(snapshot_file)});
    }
}

} // namespace synthetic_image::career_match_day

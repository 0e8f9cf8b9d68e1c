// A whole career on the career fixture, from its first week to an ending. The image is
// synthetic: every text of the week flow, the match day and the endings jumps to one of a few
// short scripts (a page with a prompt, a three-way question, or a run of career changes drawn
// from the seed), run by the real script runner, and the week menu's three top lists hold the
// week's actions. A test player presses A at prompts, answers questions and picks a row of the
// menu's list on show from a seeded plan. The screens go from one to the next by the game's own
// routes: the screen fades and exits run, and the exit tables the image gives the kernel's entry
// steps lead from the main screen's exit 1 to the match menu screen (whose steps, resets, team
// set-up and children run), from its first item, exit 0, to the match day, and from the match
// day back to the main screen, each entered through its go-to. The front end's exit to a match
// runs until the match's team set-up; the test plays the match from a seeded model, which hands
// over with the career's entry code, and the front end comes back as from every match: its entry
// chain dispatches the code to the career's entry step, which loads the career's sections and
// data blocks again from the ROM (the image holds what the fixture wrote into them, and the
// fixture's wraps of the sections' routines go back in after each load), and goes on to the
// after-match entries. A career
// ends on the way out of it, at the front end's restart (its title) or, after ending a, at the
// player register's go-to. The test moves the ending scenes' sprite scripts on (the scene cue),
// and the console's count follows the career's frames from the seed. The main screen starts
// from its go-to, loading steps and set-up, which resets the screen,
// probes the controllers' rumble paks through the runtime's own controller adapters (none
// answers) and spawns its sixteen children. The root task runs the front end's own per-frame
// step, which turns the first controller's read into the menus' input record and clears flag
// word A. Sprite tasks are made and run by the front end's sprite interpreter; the image has
// no pictures, so its sprite programs only send the album, settings and report launchers and
// panels (with the album's three texts), the attribute panel's root and the hub menu's sprite
// to their own steps, and leave every other sprite standing. The hub menu's rows child makes a
// row sprite per entry of the list on show, each with its item's (blank) picture, and the level
// change shows the new level's list and makes the rows again. The menu's rows describe
// themselves with an empty script; at its input step the player moves the cursor with the pad
// to a row of its seeded plan and presses A (a panel's choice suspends the menu until the
// screen resumes it; a sub-list opens a level, which B or the back row leaves). The player opens
// the report, the album (twice in a visit, its texts alive both times) and the settings, and
// works each panel with its own buttons. The screens load their files from the synthetic ROM
// (each frame ends by loading the lists queued in it), reset the models and load the body
// block, request their sounds, set their transitions and mark the save, all for real. Now and
// then, away from a panel, the player holds R or Z, and the panel opens where its blocked test
// lets it; the message log keeps the echoed texts.
//
// Checked after every frame: the date code against the calendar (except while an absence
// opcode has moved it ahead), the tallies, the learned skills and the talk counter; after every
// change pass: no pending change left, every limited field within its limits, every level by
// its formula; in a frame where the runner is paused (on the main screen, the match menu screen
// and the match day): no opcode run; the album, settings
// and report take input only while their byte is open; at every calendar advance: one week,
// none under career flag A; at every week menu: the save entry stored; every menu choice
// taken once; whenever the menu comes to its input step: its rows match the list on show, and
// after a level change the level, list and cursor are the sub-list's first row or, after B or
// the back row, those the player left above; where the screens move on: their files, models,
// sound request, transition and save mark in game state; one hand-over from the career per
// match and one at the ending, and one more on the way out; one ending, and the way out by the
// ending (the player register after ending a, the title after the others).
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "call_events.hpp"
#include "console_count.hpp"
#include "reach_census.hpp"
#include "expansion/career/career_draws.hpp"
#include "expansion/career/match_day_neighbours.hpp"
#include "expansion/career_script.hpp"
#include "expansion/career_test.hpp"
#include "frontend/script_assembler.hpp"
#include "expansion/career/skill_requirements.hpp"
#include "librecomp/functions.hpp"
#include "librecomp/os_adapters.hpp"
#include "support/body_block_file.hpp"
#include "support/routine_stub.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/expansion.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/match.hpp"
#include "us_common/model_instance.hpp"
#include "us_common/sound_request.hpp"
#include "us_common/sprite_motion.hpp"
#include "us_common/sprites.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/frontend_records.hpp"
#include "us_common/match_setup.hpp"
#include "us_common/teams.hpp"
#include "us_expansion/hub_menu.hpp"

namespace {

using us_test::CareerScript;
using us_test::CareerTest;
using us_test::hex_word;
namespace fn = us_test::fn;
namespace xfn = us_test::xfn;
namespace xram = us_test::xram;

constexpr uint32_t base = us::created_player_record_addr;
constexpr uint32_t entry_kind = us::frontend::ram::hub_entry_kind.addr, match_kind = us::engine::ram::sub_mode.addr,
                   slot = xram::chosen_slot.addr, flag_a = xram::career_flag_a.addr;
constexpr uint32_t match_flag_a = us::match::ram::featured_rating_result.addr,
                   match_flag_b = us::match::ram::featured_foul_result.addr;
constexpr uint32_t answer = base + 0x426, stage_answer = 0x8012BA94, counter = base + 0x412;
constexpr uint32_t side0 = us::ram::team_records.addr, side1 = 0x801A92B4, match_value = xram::career_match_value.addr,
                   match_good = xram::career_match_second_value.addr;
constexpr uint32_t scene_cue = us::frontend::ram::fe_stage.addr;
// Data block a of the expansion memory (the texts of the week flow and the match day), as the
// kernel's loader copies it from the ROM.
constexpr uint8_t career_match_mode = 5;
constexpr uint32_t data_a_rom = 0x536E60, data_a_vram = 0x8042E120, data_a_end = 0x80431D70;
// The entry code the match world's exit stores after a career's match (the byte of its table by
// match mode). The image's choice: 5, a code no other exit writes.
constexpr uint16_t career_return_code = 5;
// The career's save entries (3 bytes a slot), and the music the match day asks for after a match.
constexpr uint32_t save_entries = 0x8016EB70;
constexpr uint32_t after_match_sound = 32;
// The frame's display list, which the screen fade writes its rectangle into.
constexpr uint32_t frame_list = 0x80340000;
// The navigation's go-to of the player register's screen, which the way out to it names last.
constexpr uint32_t register_go_to = 0x803B2F94;
constexpr uint32_t bodies = 0x80320000, stage_question = 0x8042E25C;
// The menus' one layout record (only the menu's sprites read it).
constexpr uint32_t menu_layout = 0x80339000, menu_grid = 0x80339100, menu_positions = 0x80339200;
// The album's description tables (the blank text, then lists A to D), the report's seven-word
// tables of its five items and its fallback text.
constexpr uint32_t album_texts_from = xram::album_blank_text, album_texts_end = xram::album_texts_d + 4 * 19;
constexpr uint32_t report_texts_from = 0x80428C74, report_texts_end = 0x80428C74 + 5 * 28,
                   report_fallback_text = 0x8042E464;
// The programs of the album's three text sprites.
constexpr uint32_t album_texts = 0x80339800;
constexpr uint16_t pad_a = 0x8000, pad_b = 0x4000, pad_up = 0x0800, pad_down = 0x0400, pad_right = 0x0100,
                   pad_r = 0x0010, pad_z = 0x2000;
constexpr uint16_t album_action = 33;
constexpr uint8_t op_jump = 10;
// The menu's terminator item, and the hub menu's list on show.
constexpr uint16_t menu_end = 99;
constexpr uint32_t shown_list = 3;

// Script variables of the synthetic image (ids below the range the career's reset clears).
enum variable : uint16_t {
    v_answer = 300,
    v_stage_answer,
    v_amount,
    v_fatigue,
    v_meter,
    v_statistic_7,
    v_attr_9,
    v_attr_10,
    v_attr_16,
    v_statistic_0,
};

// The level of an attribute value, by the rules: attribute 0 in tens (0 for 0, at most 16),
// the curve attributes by the test's curve, the others their own value.
int16_t expected_level(uint32_t i, int16_t v, const std::vector<us_test::CareerTables::curve_step>& curve) {
    if (i == 0) {
        return static_cast<int16_t>(v == 0 ? 0 : std::min(v / 10 + 1, 16));
    }
    static const std::vector<uint32_t> by_curve{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 15, 16, 18};
    if (std::find(by_curve.begin(), by_curve.end(), i) == by_curve.end()) {
        return v;
    }
    int32_t rest = v, level = 0;
    for (const auto& c : curve) {
        if (c.threshold < rest) {
            level += (rest - c.threshold) / c.divisor;
            rest = c.threshold;
        }
    }
    return static_cast<int16_t>(level);
}


class SimulatedCareer : public CareerTest {
protected:
    SimulatedCareer() {
        reach_census::count_this_test();
        // Fatigue and the first meter are bounded too, so that both can reach their ends.
        const us::created_player_record p(rdram, record, "test");
        tables.limits.push_back({0, 99, p.fatigue().addr()});
        tables.limits.push_back({0, 120, p.meter_value(0).addr()});
        load_career();
        // The expansion-memory data blocks the career's go-tos load lie in the ROM up to section 64.
        rom.size(us::section(64).rom_start);
        install_rom();
        put_sprite_programs();
        put_exit_tables();
        previous_count_ = recomp::game_hook(recomp::GameHook::get_count);
        scene_groups_ = u32(us::kernel::ram::scene_group_word.addr);
        put_u32(us_test::ram::game_state_pointer.addr, us::game_state_addr);
        // The match's ball record, as the boot names it: the match menu screen's team set-up
        // writes into it.
        put_u32(us::ram::ball_pointer.addr, us::ram::ball_addr);
        put_u32(xram::hub_record_pointer.addr, xram::hub_record_data);
        put_u32(xram::hub_menu_pointer.addr, xram::hub_menu_data);
        // The controllers as the boot opens them, through the runtime's own adapters: the
        // screen set-up's rumble probe queries them on the serial queue.
        for (const auto& [id, adapter] : std::vector<std::pair<const us::routine_id*, recomp_func_t*>>{
                 {&us_test::fn::osCreateMesgQueue, osCreateMesgQueue_recomp},
                 {&us_test::fn::osSetEventMesg, osSetEventMesg_recomp},
                 {&us_test::fn::osContInit, osContInit_recomp},
                 {&us_test::fn::osContStartQuery, osContStartQuery_recomp},
                 {&us_test::fn::osContGetQuery, osContGetQuery_recomp},
                 {&us_test::fn::osMotorInit, osMotorInit_recomp}}) {
            stubs_.push_back(std::make_unique<support::RoutineStub>(*id, adapter));
        }
        run(us_test::fn::init_controllers);
        // The 3D engine's heap, as the game state's set-up gives it: the screen resets draw on it.
        run(fn::init_engine_heap, us::scene3d::ram::bump_heap_base, us::scene3d::ram::bump_heap_bytes);
        // The first controller is in use, so the root step keeps its menu input record.
        put_u8(us::frontend::ram::controller_use_bytes, 1);
        for (uint32_t i = 0; i < 5; i++) {
            put_u8(xram::break_characters + 8 * i, i == 0 ? ' ' : static_cast<uint8_t>(0xE0 + i));
        }
        for (uint8_t d = 0; d < 10; d++) {
            put_u8(us::gfx2d::ram::half_width_map.addr + d, static_cast<uint8_t>('0' + d));
        }
        const std::vector<std::pair<uint16_t, uint32_t>> vars{{v_answer, answer},
                                                              {v_stage_answer, stage_answer},
                                                              {v_amount, base + 0x434},
                                                              {v_fatigue, p.fatigue_pending().addr()},
                                                              {v_meter, p.meter_pending(0).addr()},
                                                              {v_statistic_7, p.statistic_pending(7).addr()},
                                                              {v_attr_9, p.attribute_pending(9).addr()},
                                                              {v_attr_10, p.attribute_pending(10).addr()},
                                                              {v_attr_16, p.attribute_pending(16).addr()},
                                                              {v_statistic_0, p.statistic_pending(0).addr()}};
        for (const auto& [id, at] : vars) {
            put_u32(xram::script_variables + 4u * id, at);
        }
        put_season_tables();
        put_files();
        install_stand_ins();
        check_neighbours();
        commit_sections_to_image();
    }

    // What the fixture has written into the data of sections 62 and 63 (the sprite programs, the
    // season and file tables, the script variables) is the image's: it goes into the ROM, from
    // which the career's loaders copy the sections again whenever the front end comes back from a
    // match (its entry chain clears the word of the loaded expansion-memory sections). No career
    // has run yet, so the sections hold nothing but the image.
    void commit_sections_to_image() {
        for (const uint32_t number : {62u, 63u}) {
            const us::section_row& row = us::section(number);
            std::vector<uint8_t> bytes(row.rom_end - row.rom_start);
            for (uint32_t i = 0; i < bytes.size(); i++) {
                bytes[i] = u8(row.vram + i);
            }
            rom.put(row.rom_start, bytes);
        }
        install_rom();
    }

    ~SimulatedCareer() override {
        console_count::end_run();
        recomp::set_game_hook(recomp::GameHook::get_count, previous_count_);
    }

    // The exit tables the kernel's entry steps hand to the career's screens, as the image holds
    // them. The main screen's exit 1 (after the stage question) loads the match menu screen's data
    // and enters it, exit 4 (after the opening's closing text) loads and enters the main screen
    // again; exit 0 (the quit question, endings b to d) leaves for the front end's restart, which
    // starts at its title, and exit 3 (ending a, the player handed over) for the player register's
    // screen. The match menu screen's exit 0 enters the match day, whose exit 0 (before or after
    // a match) loads and enters the main screen.
    void put_exit_tables() {
        namespace fram = us::frontend::ram;
        for (const auto& [table, exit, step] : std::vector<std::tuple<uint32_t, uint32_t, const us::routine_id*>>{
                 {fram::career_screen_exits, 0, &fn::step_expansion_exit_restart},
                 {fram::career_screen_exits, 1, &fn::step_expansion_entry_e},
                 {fram::career_screen_exits, 3, &fn::step_expansion_exit_to_r},
                 {fram::career_screen_exits, 4, &fn::step_expansion_load_c},
                 {fram::match_menu_first_exits, 0, &fn::step_expansion_enter_g},
                 {fram::match_day_exits, 0, &fn::step_expansion_load_c},
                 {fram::match_day_after_match_exits, 0, &fn::step_expansion_load_c}}) {
            put_u32(table + 4 * exit, step->addr.vram);
        }
        // The front end's entry table sends the code the career's matches hand over with to the
        // career's entry step.
        put_u32(us::frontend::ram::fe_entry_table.addr + 4 * career_return_code, fn::step_expansion_entry_c.addr.vram);
    }

    // The image's sprites, run by the front end's own sprite interpreter. A new motion record
    // starts on one end command of each kind. The image has no pictures: a program it leaves
    // blank (opcode 0) keeps its sprite standing, updated every frame. The panels' launchers and
    // panels go to their own steps; the album's panel also raises its three texts, each with
    // one 2D element, before it fades in; the attribute panel's root watches the level signs.
    void put_sprite_programs() {
        as_.add({fn::cmd_switch_update_step, "b"}, 0);
        as_.emit(us_test::ram::default_command_script, fn::cmd_end_command_script);
        as_.emit(us_test::ram::default_motion_script, fn::cmd_end_motion_script);
        const auto go_to = [this](uint32_t at, const us::routine_id& step) {
            as_.emit(at, fn::cmd_goto_task_step, {step.addr.vram});
        };
        go_to(xram::album_launcher_definition, xfn::step_album_launcher);
        uint32_t at = xram::album_panel_definition;
        for (uint32_t t = 0; t < 3; t++) {
            at = as_.emit(at, fn::cmd_spawn_child, {t, album_texts + 0x10 * t});
        }
        go_to(at, xfn::step_album_fade_in);
        for (const auto& [t, step] : std::vector<std::pair<uint32_t, const us::routine_id*>>{
                 {0, &xfn::step_text_until_close}, {1, &xfn::step_text_until_close_b}, {2, &xfn::step_text_until_close_c}}) {
            go_to(as_.emit(album_texts + 0x10 * t, fn::cmd_alloc_elements, {1}), *step);
        }
        go_to(xram::settings_launcher_definition, xfn::step_settings_launcher);
        go_to(xram::settings_panel_definition, xfn::step_settings_fade_in);
        go_to(xram::report_launcher_definition, xfn::step_report_panel);
        go_to(xram::report_panel_definition, xfn::step_report_fade_in);
        go_to(xram::attribute_panel_definition, xfn::step_attribute_panel);
        // The hub menu's sprite starts closed and opens on the list on show; its opening and
        // closing motions end at once. Its rows child makes one row per entry of the list on show,
        // each row takes its item's picture and palette, and both then stand. The level change
        // shows the new level's list, drops the rows and makes them again.
        go_to(xram::menu_sprite_definition, xfn::step_menu_closed);
        as_.emit(xram::menu_open_motion, fn::cmd_end_motion_script);
        as_.emit(xram::menu_close_motion, fn::cmd_end_motion_script);
        as_.emit(xram::menu_rows_child, fn::cmd_call_routine, {xfn::create_menu_rows.addr.vram});
        as_.emit(xram::menu_row_definition, fn::cmd_call_routine, {xfn::init_menu_row.addr.vram});
        at = as_.emit(xram::menu_level_script, fn::cmd_call_routine, {xfn::show_current_menu_list.addr.vram});
        at = as_.emit(at, fn::cmd_kill_children);
        at = as_.emit(at, fn::cmd_spawn_child, {0, xram::menu_rows_child});
        as_.emit(at, fn::cmd_end_command_script);
    }

    // The tables the match day, the evaluation, skill learning and the review read.
    void put_season_tables() {
        us_test::put_match_day_tables(rdram);
        // Skills: every group draws the lists of kinds 0 and 3; odds fall with each skill.
        for (uint32_t i = 0; i < 12; i++) {
            put_u8(us::expansion::ram::skill_group_table + i, i % 3 == 0 ? 0 : 3);
        }
        put_bytes(0x80429918, std::string("\x00\x02\x0A\xFF", 4));
        put_bytes(0x8042991C, std::string("\x0B\x0D\x16\x01\x0C\x11\x15\xFF", 8));
        put_bytes(us::expansion::ram::skill_odds, std::string("\x50\x40\x30\x20\x10\x08", 6));
        put_u32(us::expansion::ram::skill_families, 0);
        // The position ratings of the position offer: every term weighs 1 against a reference
        // of 50.
        for (uint32_t k = 0; k < us::engine::ram::rating_terms; k++) {
            put_u8(us::engine::ram::rating_items + k, static_cast<uint8_t>(k));
            put_u8(us::engine::ram::rating_references + k, 50);
            for (uint32_t position = 0; position <= 10; position++) {
                put_u8(us::engine::ram::rating_weights + us::engine::ram::rating_terms * position + k, 1);
            }
        }
        // The review's attribute list is empty: no level falls short.
        put_u8(us::expansion::ram::review_attributes, 0xFF);
        // The stage's name lists, one list of one name for every kind the stage names players by.
        constexpr uint32_t names = 0x80338000, name = names + 0x800;
        for (uint32_t k = 1; k < 32; k++) {
            put_u32(xram::name_lists + 4 * k, names);
        }
        for (uint32_t choice = 0; choice < 256; choice++) {
            put_u32(names + 4 + 4 * choice, name);
        }
        put_bytes(name, std::string("NAME\xFF\x11", 6));
    }

    // The image's files in the synthetic ROM, each a few bytes of its own: the match day's three
    // loading lists (the mode files, the 0x40000 files and the stage's files, each list one pair
    // that ends it), one file for every backdrop picture (the picture's file word, end bit set,
    // is the whole list) and the players' body block (file 457, the whole-game image's box mesh)
    // with its relocation list.
    struct image_file {
        uint32_t id, destination;
        std::vector<uint8_t> bytes;
    };
    static constexpr uint32_t list_end = 0x40000000;
    static constexpr uint32_t body_list = 0x100, body_vertices = 0x200;
    void put_files() {
        // In the ROM's room after the career's sections.
        const uint32_t files_rom = us::section(63).rom_end + 0x8000;
        const auto file = [&](uint32_t id, uint32_t destination) {
            std::vector<uint8_t> bytes(16);
            for (uint32_t i = 0; i < bytes.size(); i++) {
                bytes[i] = static_cast<uint8_t>(id * 7 + i);
            }
            put_file(id, files_rom + 0x100 * (id - 600), bytes, false, static_cast<uint32_t>(bytes.size()));
            return image_file{id, destination, bytes};
        };
        match_day_files.clear();
        const uint32_t stage_list = u32(xram::stage_file_lists);
        for (const auto& [list, id, destination] : std::vector<std::tuple<uint32_t, uint32_t, uint32_t>>{
                 {xram::career_files_base, 600, 0x807A0000},
                 {xram::career_files_40000, 601, 0x807A0100},
                 {stage_list, 602, 0x807A0200}}) {
            put_u32(list, list_end | id);
            put_u32(list + 4, destination);
            match_day_files.push_back(file(id, destination));
        }
        // The career screen's loading steps: the 0x20000 files, and every item's four variant
        // lists, which all name one list of one file.
        put_u32(xram::career_files_20000, list_end | 604);
        put_u32(xram::career_files_20000 + 4, 0x807A0300);
        file(604, 0x807A0300);
        constexpr uint32_t variant_list = 0x807A0400;
        put_u32(variant_list, list_end | 605);
        put_u32(variant_list + 4, 0x807A0500);
        file(605, 0x807A0500);
        for (uint32_t w = 0; w < 36 * 4; w++) {
            put_u32(xram::variant_file_lists + 4 * w, variant_list);
        }
        // The front end's one-entry lists that a screen's exit, the way out to the title and the
        // entry chain after a match queue (the name patterns' file among them): file 0, which
        // loads nothing (as the whole-game image has the first).
        for (const uint32_t list :
             {us::kernel::ram::front_end_file_list, us::kernel::ram::frame_sequence_file_list,
              us::frontend::shared::ram::name_pattern_file, us::kernel::ram::entry_chain_file_list}) {
            put_u32(list, list_end);
            put_u32(list + 4, 0x807A0600);
        }
        picture_file = file(603, xram::backdrop_buffers[0]);
        for (uint32_t p = 0; p < 31; p++) {
            put_u32(xram::backdrop_picture_files + 4 * p, list_end | picture_file.id);
        }
        body_file = support::body_block_file(body_list, body_vertices);
        put_file(us::scene3d::ram::body_file, files_rom + 0x1000, body_file, false,
                 static_cast<uint32_t>(body_file.size()));
        put_u32(us::scene3d::ram::body_relocations, body_list);
        put_u32(us::scene3d::ram::body_relocations + 4, 0);
        // The model table holds no model: its first entry is the end entry (a negative file).
        // Without it every scene reset's walk to the end clears words far past the table (the
        // file table's among them).
        put_u32(us::scene3d::ram::model_table + 8, 0xFFFFFFFF);
        install_rom();
    }
    bool holds(uint32_t at, const std::vector<uint8_t>& bytes) {
        for (uint32_t i = 0; i < bytes.size(); i++) {
            if (u8(at + i) != bytes[i]) {
                return false;
            }
        }
        return true;
    }
    void scribble(uint32_t at, size_t n) {
        for (uint32_t i = 0; i < n; i++) {
            put_u8(at + i, 0xEE);
        }
    }
    uint32_t step_of_current_task() { return u32(u32(us_test::ram::current_task.addr) + 0x0C); }

    // What the screens' loading, models, sound, transitions and save mark leave in game state,
    // checked where the screens move on. The match day: its three lists' files in their places
    // when its set-up runs (the destinations scribbled when its loading starts); the set-up resets
    // the model instances (scribbled before), loads and relocates the body block, sets detail
    // level 0 and a full colour scale; back from a match it requests sound 32. A picture the
    // ending loads is in its buffer after the frame. A screen that moves on from its last script
    // leaves its transition in the exit parameters; the talk's end marks the save entry with the
    // talk counter and keeps the entry valid.
    void check_neighbours() {
        namespace s3 = us::scene3d::ram;
        wrap(xfn::match_day_load_step_1, [this](uint8_t*, recomp_context*) {
            for (const image_file& f : match_day_files) {
                scribble(f.destination, f.bytes.size());
            }
        });
        wrap(
            xfn::setup_match_day_screen,
            [this](uint8_t*, recomp_context*) {
                for (const image_file& f : match_day_files) {
                    EXPECT_TRUE(holds(f.destination, f.bytes)) << "file " << f.id << " not in its place";
                }
                for (uint32_t i = 0; i < s3::model_instance_count; i++) {
                    const us::model_instance m(rdram, s3::model_instances + us::model_instance::size * i, "test");
                    m.flags() = 0x1234;
                    m.detail_level() = 3;
                    m.height() = 0;
                }
                put_u32(s3::colour_scale[0], 0);
            },
            [this](uint8_t*, recomp_context*) {
                for (uint32_t i = 0; i < s3::model_instance_count; i++) {
                    const us::model_instance m(rdram, s3::model_instances + us::model_instance::size * i, "test");
                    EXPECT_EQ(std::vector<int32_t>({static_cast<int32_t>(m.flags()), m.detail_level(), m.height()}),
                              std::vector<int32_t>({0, -1, 150}))
                        << "model instance " << i << " not reset";
                }
                const uint32_t block = u32(s3::body_block.addr);
                ASSERT_NE(block, 0u) << "no body block";
                std::vector<uint8_t> relocated = body_file;
                for (uint32_t b = 0; b < 4; b++) {
                    relocated[body_list + 4 + b] = static_cast<uint8_t>((block + body_vertices) >> (24 - 8 * b));
                }
                EXPECT_TRUE(holds(block, relocated)) << "the body block at " << hex_word(block);
                EXPECT_EQ(u32(s3::base_lod_level.addr), 0u);
                for (const uint32_t channel : s3::colour_scale) {
                    EXPECT_EQ(u32(channel), 255u);
                }
                match_day_setups++;
            });
        wrap(
            xfn::match_day_pre_entry,
            [this](uint8_t*, recomp_context*) { requests_before = queued_sounds(); },
            [this](uint8_t*, recomp_context*) {
                if (u8(xram::match_day_after_match.addr) == 0) {
                    return;
                }
                // Queued with both parameter bytes 0, unless the same id waits already or the
                // queue is full (the image holds no sound driver data, so no sound thread takes
                // the screens' requests and the queue fills: the request is then dropped).
                std::vector<uint32_t> expected = requests_before;
                if (expected.size() < us::sound::ram::request_queue_capacity &&
                    std::none_of(expected.begin(), expected.end(), [](uint32_t w) {
                        return us::sound_request::id::get(w) == after_match_sound;
                    })) {
                    expected.push_back(after_match_sound);
                }
                EXPECT_EQ(queued_sounds(), expected) << "the after-match sound request";
                after_match_sounds++;
            });
        wrap(xfn::load_backdrop_picture, {}, [this](uint8_t*, recomp_context*) {
            scribble(picture_file.destination, picture_file.bytes.size());
            picture_queued = true;
        });
        struct transition {
            const us::routine_id* leaves;
            uint16_t sounds;
            uint8_t frames;
        };
        for (const transition& t : {transition{&xfn::finish_main_script, 1, 16},
                                    transition{&xfn::finish_result_script, 1, 16},
                                    transition{&xfn::start_career_match, 8, 32},
                                    transition{&xfn::set_exit_transition, 2, 96}}) {
            wrap(*t.leaves, {}, [this, t](uint8_t*, recomp_context*) {
                if (step_of_current_task() == t.leaves->addr.vram) {
                    return;
                }
                EXPECT_EQ(u16(us::engine::ram::exit_sound_selector.addr), t.sounds) << hex_word(t.leaves->addr.vram);
                EXPECT_EQ(u8(us::engine::ram::exit_delay_frames.addr), t.frames) << hex_word(t.leaves->addr.vram);
                if (t.leaves == &xfn::finish_main_script) {
                    // The save entry of the slot: in use, the packed byte, the talk counter's low byte.
                    const uint32_t entry = save_entries + 3 * u8(slot);
                    EXPECT_EQ(u8(entry), 1);
                    EXPECT_EQ(u8(entry + 2), u16(counter) & 0xFF) << "the save entry's talk counter";
                    EXPECT_EQ(run<uint32_t>(fn::check_save_item_12_13, u8(slot)), 0u) << "the marked entry is invalid";
                    marks++;
                }
            });
        }
    }
    // The words of the sound request queue.
    std::vector<uint32_t> queued_sounds() {
        std::vector<uint32_t> words;
        for (uint32_t i = 0; i < u8(us::sound::ram::request_count.addr); i++) {
            words.push_back(u32(us::sound::ram::request_queue + 4 * i));
        }
        return words;
    }
    // The frame sequence ends by loading the file lists queued in the frame.
    void load_queued_files() {
        run(fn::load_queued_file_lists);
        if (picture_queued) {
            EXPECT_TRUE(holds(picture_file.destination, picture_file.bytes)) << "the backdrop picture";
            picture_queued = false;
            pictures++;
        }
    }

    // A routine kept and wrapped: `after` runs once the routine has returned.
    void wrap(const us::routine_id& id, std::function<void(uint8_t*, recomp_context*)> before,
              std::function<void(uint8_t*, recomp_context*)> after = {}) {
        recomp_func_t* real = recomp::find_function(static_cast<int32_t>(id.addr.vram));
        ASSERT_NE(real, nullptr) << hex_word(id.addr.vram);
        stubs_.push_back(
            std::make_unique<support::RoutineStub>(id, [real, before, after](uint8_t* rdram, recomp_context* ctx) {
                if (before) {
                    before(rdram, ctx);
                }
                real(rdram, ctx);
                if (after) {
                    after(rdram, ctx);
                }
            }));
    }
    void note(const std::string& s) { run_log.push_back(s + " at " + std::to_string(career().date_code())); }

    void install_stand_ins() {
        // Back from a match the career runs in match mode 5, in which the input repeat's set-up
        // clears the sides' flag bytes, and with them the first controller's use byte that keeps
        // its menu input record alive: what the game does to take the player's buttons on those
        // screens no routine here says, so the first controller is given back its use after
        // every set-up in that mode (a stand-in, counted).
        wrap(us_test::fn::set_input_repeat, {}, [this](uint8_t*, recomp_context*) {
            if (u8(us::kernel::ram::match_mode.addr) == career_match_mode &&
                u8(us::frontend::ram::controller_use_bytes) == 0) {
                put_u8(us::frontend::ram::controller_use_bytes, 1);
                input_given_back++;
            }
        });
        wrap(fn::step_expansion_entry_c, [this](uint8_t*, recomp_context*) { returns++; });
        // A load of section 62 or 63 registers the section's routines again, over the fixture's
        // wraps of them: each wrap of the section goes back in after it, as a stub that hands
        // the call to the wrap.
        for (const auto& [loader, number] : std::vector<std::pair<const us::routine_id*, uint32_t>>{
                 {&fn::load_overlay_62, 62}, {&fn::load_overlay_63, 63}}) {
            wrap(*loader, {}, [this, number = number](uint8_t*, recomp_context* ctx) {
                if ((static_cast<uint32_t>(ctx->r2) & 0xFF) != 0) {
                    return;
                }
                const us::section_row& row = us::section(number);
                auto& again = wraps_again_[number];
                again.clear();
                for (const auto& stub : stubs_) {
                    const uint32_t at = stub->routine().vram;
                    if (row.holds(at)) {
                        support::RoutineStub* const kept = stub.get();
                        again.push_back(std::make_unique<support::RoutineStub>(
                            stub->routine(), [kept](uint8_t* rd, recomp_context* c) { kept->invoke(rd, c); }));
                    }
                }
            });
        }
        // The opcodes the runner runs, counted a frame at a time.
        for (const us::routine_id* id : {&xfn::func_804B2958_ovl_53AAB0, &xfn::continue_script_opcode}) {
            wrap(*id, [this](uint8_t*, recomp_context*) { opcodes_this_frame++; });
        }
        // The career's own leaving, told from the ways out of the career, which leave it again.
        wrap(fn::leave_career_mode, [this](uint8_t*, recomp_context*) {
            const uint32_t entry = u32(us::engine::ram::current_screen_entry.addr);
            (entry == fn::step_expansion_exit_restart.addr.vram || entry == fn::step_expansion_exit_to_r.addr.vram
                 ? route_leaves
                 : leaves)++;
        });
        wrap(xfn::setup_career_screen, {}, [this](uint8_t*, recomp_context*) { check_screen_children(); });
        // The menu opens on its top list; its sprite shows it and takes the player's buttons.
        wrap(xfn::open_hub_menu, [this](uint8_t*, recomp_context*) {
            note("menu");
            EXPECT_EQ(stores, 1) << "the career is stored at every week menu";
            EXPECT_FALSE(choice_posted) << "the last menu choice was never taken";
            stores = 0;
            menu_stack.clear();
            expected_menu.reset();
        });
        wrap(xfn::store_career_to_save, [this](uint8_t*, recomp_context* ctx) {
            EXPECT_EQ(static_cast<uint32_t>(ctx->r4) & 0xFF, u8(slot));
            stores++;
        });
        wrap(xfn::get_menu_choice, [this](uint8_t*, recomp_context*) { choices_taken++; });
        // The sprite tasks are made for real; the ending scenes are told by their scripts.
        wrap(fn::create_sprite_task, [this](uint8_t*, recomp_context* ctx) {
            const uint32_t script = static_cast<uint32_t>(ctx->r4);
            static const std::map<uint32_t, char> scenes{
                {0x8042A5D8, 'a'}, {0x8042A418, 'b'}, {0x8042A338, 'c'}, {0x8042A2A8, 'd'}};
            if (scenes.count(script)) {
                note("scene(" + hex_word(script) + ")");
                ending += scenes.at(script);
                scene_step = 0;
            }
        });
        wrap(xfn::start_script, [this](uint8_t*, recomp_context* ctx) {
            last_script = static_cast<uint32_t>(ctx->r4);
            note("script(" + hex_word(last_script) + ")");
        });
        // One week per advance, none under flag A; the absence opcode's own advances move the
        // date code ahead until the next advance.
        wrap(
            xfn::advance_week,
            [this](uint8_t*, recomp_context*) {
                const us::created_player_record c = career();
                before_advance = {c.season(), c.month(), c.week()};
            },
            [this](uint8_t*, recomp_context*) {
                if (in_absence) {
                    return;
                }
                const us::created_player_record c = career();
                int s = before_advance[0], m = before_advance[1], w = before_advance[2];
                if (u8(flag_a) == 0) {
                    if (++w >= 4) {
                        w = 0;
                        if (++m >= 12) {
                            m = 0;
                        }
                        s += m == 8 ? 1 : 0;
                    }
                }
                EXPECT_EQ(std::vector<int>({c.season(), c.month(), c.week()}), std::vector<int>({s, m, w}));
                date_ahead = false;
                (u8(flag_a) == 0 ? advances : advances_under_a)++;
            });
        wrap(
            xfn::op_absence_weeks, [this](uint8_t*, recomp_context*) { in_absence = true; },
            [this](uint8_t*, recomp_context*) {
                in_absence = false;
                date_ahead = true;
                absences++;
                note("absence");
            });
        // After every change pass.
        wrap(xfn::apply_career_changes, {}, [this](uint8_t*, recomp_context*) { check_changes(); });
        wrap(
            xfn::grant_skill,
            [this](uint8_t*, recomp_context* ctx) {
                const int s = static_cast<int8_t>(ctx->r4);
                skill_before = s >= 0 && s < 23 ? career().class_flag(static_cast<uint32_t>(s)).get() : 1;
                learned_before = learned();
                if (skill_before == 0) {
                    EXPECT_TRUE(requirements_met(s)) << "skill " << s << " learned without its requirements";
                }
            },
            [this](uint8_t*, recomp_context* ctx) {
                const int s = static_cast<int8_t>(ctx->r4);
                if (skill_before == 0 && career().class_flag(static_cast<uint32_t>(s)) == 1) {
                    EXPECT_LT(learned_before, 6);
                    note("skill " + std::to_string(s));
                    skills_learned++;
                }
            });
    }

    // The main screen's set-up spawns its sixteen children, each linked directly behind the
    // screen task: in the run list they follow it in the reverse order of their creation.
    void check_screen_children() {
        static const us::routine_id* const created[] = {
            &xfn::speaker_icon_task,       &xfn::name_plate_task,       &xfn::start_album_launcher,
            &xfn::start_settings_launcher, &xfn::start_report_panel,    &xfn::log_view_task,
            &xfn::info_panel_task,         &xfn::start_attribute_panel, &xfn::backdrop_task,
            &xfn::menu_frame_task,         &xfn::emblem_task,           &xfn::window_sprite_task,
            &xfn::menu_sprite_task,        &xfn::start_calendar_panel,  &xfn::start_notice_panel,
            &xfn::start_script_runner};
        us::fe_task t(rdram, main_task, "test");
        for (size_t i = std::size(created); i-- > 0;) {
            ASSERT_NE(t.next(), 0u) << "child " << i << " missing";
            t = us::fe_task(rdram, t.next(), "test");
            EXPECT_EQ(t.parent(), main_task) << "child " << i;
            EXPECT_EQ(t.step().get().vram, created[i]->addr.vram) << "child " << i;
        }
        screen_setups++;
        main_live = true;
    }

    int learned() {
        int n = 0;
        for (uint32_t s = 0; s < 23; s++) {
            n += career().class_flag(s) != 0 ? 1 : 0;
        }
        return n;
    }
    bool requirements_met(int s) {
        const us::created_player_record c = career();
        for (const auto& [what, least] : career_test::skill_requirements[static_cast<size_t>(s)]) {
            const int have = what == -1   ? (u16(base + 0x36) == 0 ? 1 : 0)
                             : what == -2 ? s16(base + 0x4E6)
                             : what == -3 ? c.statistic(0).get()
                                          : c.attribute_level(static_cast<uint32_t>(what)).get();
            if (have < (what == -1 ? 1 : least)) {
                return false;
            }
        }
        return true;
    }

    void check_changes() {
        const us::created_player_record c = career();
        bool pending = c.condition_pending() != 0 || c.fatigue_pending() != 0 || c.mark_49a_pending() != 0 ||
                       c.mark_79a_pending() != 0;
        for (uint32_t i = 0; i < us::created_player_record::attribute_count; i++) {
            pending = pending || c.attribute_pending(i) != 0;
        }
        for (uint32_t i = 0; i < us::created_player_record::statistic_count; i++) {
            pending = pending || c.statistic_pending(i) != 0;
        }
        for (uint32_t i = 0; i < us::created_player_record::extra_count; i++) {
            pending = pending || c.extra_pending(i) != 0;
        }
        for (uint32_t j = 0; j < us::created_player_record::meter_count; j++) {
            pending = pending || c.meter_pending(j) != 0;
        }
        for (uint32_t i = 0; i < us::created_player_record::mark_count; i++) {
            pending = pending || c.mark_pending(i) != 0;
        }
        EXPECT_FALSE(pending) << "a pending change left after the change pass";
        for (const auto& l : tables.limits) {
            const int16_t v = s16(l.address);
            EXPECT_TRUE(v >= l.minimum && v <= l.maximum) << hex_word(l.address) << " = " << v;
        }
        for (uint32_t i = 0; i < us::created_player_record::attribute_count; i++) {
            EXPECT_EQ(c.attribute_level(i), expected_level(i, c.attribute(i), tables.curve)) << "attribute " << i;
        }
        change_passes++;
    }

    void check_frame() {
        const us::created_player_record c = career();
        const int date = 1000 * (c.season() + 1) + 10 * (c.month() + 1) + c.week() + 1;
        if (!date_ahead) {
            EXPECT_EQ(c.date_code(), date);
        }
        if (ending.empty()) {
            last_week = std::max(last_week, date);
        }
        EXPECT_LE(c.class_flag_tally(), 6);
        EXPECT_LE(c.rare_flag_tally(), 4);
        EXPECT_LE(learned(), 6);
        EXPECT_LE(u16(counter), 31);
        if (choice_posted && choices_taken != 0) {
            EXPECT_EQ(choices_taken, 1) << "each choice taken once";
            EXPECT_NE(us::expansion::hub_menu(rdram, xram::hub_menu_data, "test").done(), 1);
            choice_posted = false;
            choices_taken = 0;
        }
    }

    // The synthetic image of one seed: the bodies, and a jump at every text address.
    void put_image(std::mt19937& plan) {
        CareerScript s(bodies);
        s.here("page").op(0).text("P").op(7).op(8);
        // A menu row's description ends at once.
        s.here("description").op(8);
        // A three-way question: both answer halfwords of the main screen take the choice; the
        // match day reads the choice itself.
        s.here("question").op(0).text("Q").op(12).u8(3).op(13).u8(1).to("q1").op(13).u8(2).to("q2");
        s.op(32).var(v_answer).u8(0).op(32).var(v_stage_answer).u8(0).op(8);
        s.here("q1").op(32).var(v_answer).u8(1).op(32).var(v_stage_answer).u8(1).op(8);
        s.here("q2").op(32).var(v_answer).u8(2).op(32).var(v_stage_answer).u8(2).op(8);
        constexpr int change_bodies = 6;
        for (int k = 0; k < change_bodies; k++) {
            s.here("change " + std::to_string(k));
            const int n = 1 + static_cast<int>(plan() % 4);
            for (int e = 0; e < n; e++) {
                const uint32_t kind = plan() % 20;
                auto small = [&plan](int lo, int hi) {
                    return static_cast<uint8_t>(
                        static_cast<int8_t>(lo + static_cast<int>(plan() % uint32_t(hi - lo + 1))));
                };
                if (kind < 4) {
                    s.op(32).var(v_fatigue).u8(small(fatigue_low, 3));
                } else if (kind < 6) {
                    s.op(32).var(v_meter).u8(small(0, meter_high));
                } else if (kind < 9) {
                    s.op(32).var(v_statistic_7).u8(small(-2, statistic_high));
                } else if (kind < 12) {
                    const uint16_t v = kind == 9 ? v_attr_9 : kind == 10 ? v_attr_10 : v_attr_16;
                    s.op(32).var(v).u8(small(-40, 90));
                } else if (kind < 15) {
                    s.op(32).var(v_amount).u8(small(-2, 3)).op(static_cast<uint8_t>(130 + plan() % 12));
                } else if (kind < 16) {
                    s.op(32).var(v_statistic_0).u8(small(-5, 20));
                } else if (kind == 16 && plan() % 4 == 0) {
                    s.op(68);
                }
            }
            if (k == change_bodies - 1) {
                // The last of them moves the date code ahead.
                s.op(68);
            }
            s.op(0).text("C").op(7).op(8);
        }
        put_bytes(bodies, std::string(reinterpret_cast<const char*>(s.bytes().data()), s.bytes().size()));
        auto body_for = [&](uint32_t at) -> std::string {
            static const std::vector<uint32_t> questions{0x8042E200, xram::special_item_text, 0x8042E25C,
                                                         xram::match_day_talk_script};
            if (std::find(questions.begin(), questions.end(), at) != questions.end()) {
                return "question";
            }
            return plan() % 3 == 0 ? "change " + std::to_string(plan() % change_bodies) : "page";
        };
        for (uint32_t at = xram::action_98_text; at <= xram::date_3084_script; at += 4) {
            put_jump(s, at, body_for(at));
        }
        for (uint32_t at = xram::match_day_intro_script; at <= xram::match_lost_script; at += 4) {
            put_jump(s, at, body_for(at));
        }
        // The match menu screen's item texts.
        for (uint32_t at = xram::match_menu_item_scripts; at < xram::match_day_intro_script; at += 4) {
            put_jump(s, at, "page");
        }
        // The text tables of the trainings, activities and week events name bodies directly.
        for (uint32_t at = xram::training_texts; at < xram::script_labels; at += 4) {
            put_image_u32(at, s.targets().at(s.label_id(body_for(at))));
        }
        for (const auto& [id, at] : s.targets()) {
            put_image_u32(xram::script_labels + 4u * id, at);
        }
        put_top_lists();
        const uint32_t description = s.targets().at(s.label_id("description"));
        for (uint32_t at = xram::item_scripts; at < xram::item_variant_scripts + 4 * 16; at += 4) {
            put_image_u32(at, description);
        }
        put_jump(s, xram::item_98_script, "description");
        // The album's and the report's texts are pages.
        const uint32_t page = s.targets().at(s.label_id("page"));
        for (uint32_t at = album_texts_from; at < album_texts_end; at += 4) {
            put_image_u32(at, page);
        }
        for (uint32_t at = report_texts_from; at < report_texts_end; at += 4) {
            put_image_u32(at, page);
        }
        put_image_u32(report_fallback_text, page);
        install_rom();
        run(fn::load_expansion_data_a);
    }
    // The image's top lists (each fills its place): the plain one offers two of the trainings,
    // the report (4), the album (33) and the settings (35) panels and two sub-lists (0, three
    // trainings, others for a goalkeeper than for an outfield player, and 3, two other
    // trainings), the one of the 0x290 flags four other trainings, the rests and two sub-lists
    // (2, the places, and 5, two more trainings and the lists the menu builds for 26 and 37),
    // both then item 22, which the menu turns into item 8 or 9 on the dates of its rule; the one
    // of the 0x2A0 flags three activities, item 8 and the rest, ending where action 0's lists
    // begin. The player leaves a sub-list with B or its back row. Every row shows its own
    // action; every list ends on layout 0, and so does every list the menu builds.
    void put_top_lists() {
        auto put_list = [&](uint32_t at, std::vector<uint16_t> actions) {
            actions.push_back(menu_end);
            for (uint32_t row = 0; row < actions.size(); row++) {
                put_image_u16(at + 4 * row, actions[row]);
                put_image_u16(at + 4 * row + 2, actions[row] == menu_end ? 0 : actions[row]);
            }
        };
        // Its nine rows end where the list of the 0x290 flags begins: eight actions and the end.
        put_list(xram::top_list_plain, {0, 15, 16, 4, 33, 35, 22, 3});
        // Action 3 opens a sub-list of two of the trainings.
        put_list(xram::action_3_list, sub_lists_shown.at(3));
        put_list(xram::top_list_290, {11, 13, 17, 19, 1, 2, 5, 9, 22});
        EXPECT_EQ(u16(xram::top_list_290 - 4), menu_end) << "the plain list keeps its end";
        for (const uint32_t places : {xram::places_none_no_active, xram::places_some_no_active,
                                      xram::places_some_active, xram::places_none_active}) {
            put_list(places, sub_lists_shown.at(2));
        }
        put_list(xram::action_5_list, sub_lists_shown.at(5));
        // The candidates of the built lists (taken by the career's list bytes, none at first).
        const uint16_t candidates[] = {17, 19, 11, 13, 10, 15, 16};
        for (uint32_t i = 0; i < 7; i++) {
            put_image_u32(xram::action_26_items + 4 * i, candidates[i]);
            put_image_u32(xram::action_26_actions + 4 * i, candidates[i]);
            if (i < 4) {
                put_image_u32(xram::action_37_items + 4 * i, candidates[i]);
                put_image_u32(xram::action_37_actions + 4 * i, candidates[i]);
            }
        }
        for (uint32_t n = 0; n <= 8; n++) {
            put_image_u32(xram::built_list_layouts + 4 * n, 0);
        }
        put_menu_pictures();
        // Its six rows end where action 0's lists begin, each of those within its ten.
        put_list(xram::top_list_2a0, {23, 27, 38, 8, 98});
        put_list(xram::action_0_list, action_0_rows[1]);
        put_list(xram::action_0_keeper_list, action_0_rows[0]);
        EXPECT_EQ(u16(xram::action_0_list - 4), menu_end) << "the list of the 0x2A0 flags keeps its end";
        put_image_u32(xram::menu_layouts, menu_layout);
        // The layout: a column of rows, the cursor moving up and down it and staying at its ends.
        put_u32(menu_layout, menu_grid);
        put_u32(menu_layout + 4, menu_positions);
        for (uint32_t row = 0; row < us::expansion::menu::entries; row++) {
            const uint32_t at = menu_grid + us::menu_grid_item::size * row;
            put_u8(at, 1);
            put_u8(at + 1, static_cast<uint8_t>(row == 0 ? 0 : row - 1));
            put_u8(at + 2, static_cast<uint8_t>(std::min(row + 1, us::expansion::menu::entries - 1)));
            put_u8(at + 3, static_cast<uint8_t>(row));
            put_u8(at + 4, static_cast<uint8_t>(row));
            put_u16(menu_positions + 4 * row, 40);
            put_u16(menu_positions + 4 * row + 2, static_cast<uint16_t>(30 + 10 * row));
        }
    }
    // The rows' pictures: item n shows entry n of image group 82, a blank image of the image's
    // own; the palettes of bank 113 are blank too.
    static constexpr uint32_t menu_pictures = 0x8033A000, menu_palette_blocks = 0x8033A800;
    void put_menu_pictures() {
        put_u32(us::engine::ram::image_group_table + 4 * 82, menu_pictures);
        for (uint16_t item = 0; item <= us::expansion::menu::back; item++) {
            put_image_bytes(xram::menu_item_images + item, {static_cast<uint8_t>(item)});
        }
        put_u32(us::gfx2d::ram::palette_bank_table + 4 * 113, menu_palette_blocks);
        put_u32(menu_palette_blocks + 4 * 4, menu_palette_blocks + 0x100);
    }
    // The rows of the sub-lists the image's lists hold, by the action that opens them.
    const std::map<uint16_t, std::vector<uint16_t>> sub_lists_shown{{2, {16, 18}}, {3, {11, 13}}, {5, {6, 7, 26, 37}}};
    // Action 0's rows, for a goalkeeper and for an outfield player.
    const std::vector<uint16_t> action_0_rows[2] = {{10, 18, 20}, {10, 12, 14}};
    void put_jump(CareerScript& s, uint32_t at, const std::string& body) {
        const uint16_t id = s.label_id(body);
        put_image_bytes(at, {op_jump, static_cast<uint8_t>(id >> 8), static_cast<uint8_t>(id)});
    }
    // Bytes of the image: those in data block a go into the ROM, where the kernel's loader copies
    // the block from every time the career is entered again (the block's first load and every way
    // back from a match reload it); those in the data of sections 62 and 63 go into the ROM as
    // well (the way back from a match loads the sections again) and into memory, where the
    // sections stay loaded between careers; the rest go into memory.
    void put_image_bytes(uint32_t at, const std::vector<uint8_t>& bytes) {
        if (at >= data_a_vram && at + bytes.size() <= data_a_end) {
            rom.put(data_a_rom + (at - data_a_vram), bytes);
            return;
        }
        for (const uint32_t number : {62u, 63u}) {
            const us::section_row& row = us::section(number);
            if (at >= row.vram && at + bytes.size() <= row.vram + (row.rom_end - row.rom_start)) {
                put_section_bytes(number, at, bytes);
            }
        }
        for (uint32_t i = 0; i < bytes.size(); i++) {
            put_u8(at + static_cast<uint32_t>(i), bytes[i]);
        }
    }
    void put_image_u16(uint32_t at, uint16_t value) {
        put_image_bytes(at, {static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)});
    }
    void put_image_u32(uint32_t at, uint32_t value) {
        put_image_bytes(at, {static_cast<uint8_t>(value >> 24), static_cast<uint8_t>(value >> 16),
                             static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)});
    }

    struct career_log {
        std::vector<uint8_t> record;
        std::vector<std::string> calls;
        std::string ending;
        int weeks = 0, matches = 0, skills = 0, frames = 0, advances = 0, advances_under_a = 0, passes = 0,
            career_matches = 0, absences = 0, info_frames = 0, log_frames = 0, match_menus = 0, album_twice = 0,
            settings_frames = 0, report_frames = 0, resumes = 0, attribute_frames = 0, sub_lists = 0, returns = 0;
        int16_t last_date = 0;
        char arrived = 0;
    };

    // The test player's pad for the next frame.
    uint16_t player_pad(std::mt19937& plan) {
        const us::expansion::hub_record h = hub();
        if (h.album_open() != 0 || h.settings_open() != 0 || h.report_open() != 0) {
            return panel_press();
        }
        panel_presses = 0;
        if (h.choice_active() == 1) {
            if (target_answer < 0) {
                const uint32_t r = plan() % 10;
                // Mostly the first answer; the stage question mostly leads to the match day (0, 2).
                target_answer = last_script == stage_question ? (r < 3   ? 1
                                                                 : r < 8 ? 0
                                                                         : 2)
                                                              : (r < 5   ? 0
                                                                 : r < 8 ? 1
                                                                         : 2);
            }
            return h.choice_highlight() == target_answer ? pad_a : pad_down;
        }
        target_answer = -1;
        return (frame_count % 2) == 0 ? pad_a : 0;
    }

    // In a panel that takes input, every fourth frame the next button of the panel's own round:
    // the album turns a page, zooms and closes; the settings change setting 2 and confirm on OK;
    // the report moves down an item and closes.
    uint16_t panel_press() {
        const bool album = tasks_at(xfn::step_album_input) != 0, settings = tasks_at(xfn::step_settings_input) != 0;
        if (frame_count % 4 != 0 || (!album && !settings && tasks_at(xfn::step_report_menu) == 0)) {
            return 0;
        }
        static const std::vector<uint16_t> album_round{pad_r, pad_a, pad_b},
            settings_round{pad_up, pad_right, pad_down, pad_a}, report_round{pad_down, pad_a};
        const std::vector<uint16_t>& round = album ? album_round : settings ? settings_round : report_round;
        return round[std::min<size_t>(panel_presses++, round.size() - 1)];
    }

    // Now and then, away from a question and the sprite panels, the player holds R (the info
    // panel) or Z (the message log view) for a while; otherwise what it presses is what it holds.
    uint16_t panel_pad(std::mt19937& plan, uint16_t pressed) {
        const us::expansion::hub_record h = hub();
        if (h.album_open() != 0 || h.settings_open() != 0 || h.report_open() != 0) {
            // Not inside the album, settings or report panel.
            panel_frames = 0;
            held_last_frame = false;
            return pressed;
        }
        // A hold starts only after a frame with neither button held: the player lets go of one
        // before holding the other.
        if (panel_frames == 0 && !held_last_frame && h.choice_active() != 1 && plan() % 200 == 0) {
            panel_frames = 10 + static_cast<int>(plan() % 30);
            panel_button = plan() % 2 == 0 ? pad_r : pad_z;
        }
        held_last_frame = panel_frames > 0;
        if (panel_frames > 0) {
            panel_frames--;
            return panel_button;
        }
        return pressed;
    }
    // The runner pauses its script while the message log view or the info panel may show (either
    // blocked test answers 0), on every screen that runs it: the main screen, the match menu
    // screen (where R held pauses it though no panel is there) and the match day. It runs no
    // opcode in a paused frame, and runs a script it paused on in the first frame the pause ends.
    void check_panels() {
        const bool runs = tasks_at(xfn::run_script_frame) == 1 &&
                          (screen == 'd' || screen == 'n' || (screen == 'm' && main_live));
        if (!runs) {
            paused_script = false;
            return;
        }
        const bool paused = run<int32_t>(xfn::log_view_blocked) == 0 || run<int32_t>(xfn::info_panel_blocked) == 0;
        if (paused) {
            EXPECT_EQ(opcodes_this_frame, 0) << "the runner is paused on screen " << screen;
            paused_frames[screen]++;
        } else if (paused_script) {
            EXPECT_GT(opcodes_this_frame, 0) << "the script at " << hex_word(runner().pointer())
                                             << " stays paused after the pause ended on screen " << screen;
            resumes++;
        }
        if (screen == 'm') {
            info_frames += run<int32_t>(xfn::is_info_panel_open) != 0 ? 1 : 0;
            log_frames += run<int32_t>(xfn::is_log_view_open) != 0 ? 1 : 0;
        }
        paused_script = paused && runner().pointer() != 0;
    }

    // The menu's level, rows on show and cursor as the player sees them at its input step.
    struct menu_state {
        uint32_t level = 0;
        std::vector<uint16_t> items;
        uint32_t cursor = 0;
    };
    static std::vector<uint16_t> list_items(const us::expansion::hub_menu& m, uint32_t list) {
        std::vector<uint16_t> items;
        for (uint32_t row = 0; row < us::expansion::menu::entries && m.item(list, row) != menu_end; row++) {
            items.push_back(m.item(list, row));
        }
        return items;
    }
    static menu_state shown_state(const us::expansion::hub_menu& m) {
        return {m.level(), list_items(m, shown_list), m.cursor()};
    }
    static bool opens_level(uint16_t action) {
        return action == 0 || action == 2 || action == 3 || action == 5 || action == 26 || action == 37;
    }
    // A lower level opens on its first row: a list of the image's, or one the menu builds (26, 37:
    // its candidates, then the back row); the state above waits on the player's stack.
    void expect_child(const us::expansion::hub_menu& m, uint16_t action) {
        menu_stack.push_back(shown_state(m));
        const auto fixed = sub_lists_shown.find(action);
        const bool outfield = career().group() != 0;
        expected_menu = menu_state{std::min(m.level() + 1u, 2u),
                                   action == 0                  ? action_0_rows[outfield ? 1 : 0]
                                   : fixed != sub_lists_shown.end() ? fixed->second
                                                                    : std::vector<uint16_t>{},
                                   0};
        expect_built = action != 0 && fixed == sub_lists_shown.end();
        if (action == 0) {
            action_0_opened[outfield ? 1 : 0]++;
        }
    }
    // B or the back row takes the player up one level, to the list, and the row, it left there.
    void expect_parent(const us::expansion::hub_menu& m) {
        if (m.level() == 0) {
            expected_menu = shown_state(m);
            expect_built = false;
            return;
        }
        ASSERT_FALSE(menu_stack.empty()) << "a sub-list the player never opened";
        expected_menu = menu_stack.back();
        menu_stack.pop_back();
        expect_built = false;
        leaving_level = true;
    }
    void check_menu_level(const us::expansion::hub_menu& m) {
        if (!expected_menu) {
            return;
        }
        menu_state expected = *expected_menu;
        expected_menu.reset();
        if (expect_built) {
            const std::vector<uint16_t> built = list_items(m, 2);
            ASSERT_FALSE(built.empty());
            EXPECT_EQ(built.back(), us::expansion::menu::back) << "a built list ends on its back row";
            expected.items = built;
        }
        const menu_state now = shown_state(m);
        EXPECT_EQ(now.level, expected.level);
        EXPECT_EQ(now.items, expected.items) << "the list on show at level " << now.level;
        EXPECT_EQ(now.cursor, expected.cursor);
        ups += leaving_level ? 1 : 0;
        leaving_level = false;
    }
    // The rows on show: children of the menu's rows child, one per entry of the list on show by
    // its motion parameter, each at its row's place of the layout (20 right, 1 down) and showing
    // its item's picture (item 98 as 46).
    void check_menu_rows(const us::expansion::hub_menu& m, uint32_t rows) {
        const uint32_t menu_task = first_task_at(xfn::func_8041AED0_ovl_519050);
        const std::vector<uint32_t> rows_child = children_of(menu_task);
        ASSERT_EQ(rows_child.size(), 1u) << "the menu's rows child";
        std::map<uint32_t, uint32_t> by_row;
        for (const uint32_t t : children_of(rows_child[0])) {
            const us::sprite_record sprite(rdram, u32(t + 0x14), "test");
            const uint32_t row = us::sprite_motion(rdram, sprite.motion_record(), "test").parameter();
            EXPECT_EQ(by_row.count(row), 0u) << "two sprites of row " << row;
            by_row[row] = sprite.addr();
        }
        EXPECT_EQ(by_row.size(), rows) << "rows made for the list on show";
        for (const auto& [row, at] : by_row) {
            ASSERT_LT(row, rows);
            const us::sprite_record sprite(rdram, at, "test");
            const us::sprite_motion motion(rdram, sprite.motion_record(), "test");
            const uint16_t item = m.item(shown_list, row);
            EXPECT_EQ(sprite.image(), menu_pictures + us::image_entry_size * (item == 98 ? 46u : item))
                << "row " << row << " shows item " << item;
            EXPECT_EQ(std::make_pair(int{motion.start_x()}, int{motion.start_y()}),
                      std::make_pair(40 + 20, 30 + 10 * static_cast<int>(row) + 1))
                << "row " << row;
        }
        row_checks++;
    }
    uint32_t first_task_at(const us::routine_id& step) {
        for (uint32_t t = u32(us_test::ram::fe_task_list_head.addr); t != 0; t = us::fe_task(rdram, t, "test").next()) {
            if (u32(t + 0x0C) == step.addr.vram) {
                return t;
            }
        }
        return 0;
    }
    std::vector<uint32_t> children_of(uint32_t parent) {
        std::vector<uint32_t> out;
        for (uint32_t t = u32(us_test::ram::fe_task_list_head.addr); t != 0; t = us::fe_task(rdram, t, "test").next()) {
            if (us::fe_task(rdram, t, "test").parent() == parent) {
                out.push_back(t);
            }
        }
        return out;
    }

    // The tasks of the run list that step at `step`.
    int tasks_at(const us::routine_id& step) {
        int n = 0;
        for (uint32_t t = u32(us_test::ram::fe_task_list_head.addr); t != 0; t = us::fe_task(rdram, t, "test").next()) {
            n += u32(t + 0x0C) == step.addr.vram ? 1 : 0;
        }
        return n;
    }
    // The album, settings and report panels take input only while their byte is open; the album's
    // three texts live while it takes input, each time it is opened in a visit.
    void check_sprite_panels() {
        const us::expansion::hub_record h = hub();
        const bool album = tasks_at(xfn::step_album_input) != 0;
        if (album) {
            EXPECT_EQ(h.album_open(), 1);
            for (const us::routine_id* step :
                 {&xfn::step_text_until_close, &xfn::step_text_until_close_b, &xfn::step_text_until_close_c}) {
                EXPECT_EQ(tasks_at(*step), 1) << "opening " << album_openings << " of the visit: a text ends early";
            }
            if (!album_taking_input) {
                if (album_visit != screen_setups) {
                    album_visit = screen_setups;
                    album_openings = 0;
                }
                album_openings++;
                album_twice += album_openings == 2 ? 1 : 0;
            }
        }
        album_taking_input = album;
        if (tasks_at(xfn::step_settings_input) != 0) {
            EXPECT_EQ(h.settings_open(), 1);
            settings_frames++;
        }
        if (tasks_at(xfn::step_report_menu) != 0) {
            EXPECT_EQ(h.report_open(), 1);
            report_frames++;
        }
        // The attribute panel's root, one per screen, takes the level signs every frame.
        const int roots = tasks_at(xfn::step_attribute_panel);
        EXPECT_LE(roots, 1);
        attribute_frames += roots;
    }

    uint32_t screen_task_addr() { return main_task; }
    // The front end's screen task, the first task handed out, starting at `step`: the go-to into
    // the main screen when the career starts, the front end's entry chain when it comes back from
    // a match.
    void start_screen_task(const us::routine_id& step) {
        fresh_tasks();
        main_task = spawn(step);
        EXPECT_EQ(main_task, root_task + us::fe_task::size) << "the screen task is task record 1";
        last_step = 0;
    }
    // One frame of the front end as the kernel's frame sequence runs it: the tasks, then the
    // screen fade, which writes its rectangle into the frame's display list.
    void frame() {
        count_frame = frame_count;
        frames(1);
        put_u32(us::kernel::ram::dl_head.addr, frame_list);
        run(fn::update_fade);
    }
    // The screen the front end is on, by the exit table it entered it with.
    char screen_entered() {
        namespace fram = us::frontend::ram;
        const uint32_t table = u32(us::engine::ram::current_exit_table.addr);
        return table == fram::career_screen_exits     ? 'm'
               : table == fram::match_menu_first_exits ? 'n'
               : table == fram::match_day_exits || table == fram::match_day_after_match_exits ? 'd'
                                                                                               : '?';
    }
    // What the screen task's step tells after a frame: an exit begun (with the code the game
    // stored); the front end's exit to a match torn down and loaded, its next step the match's
    // team set-up (front-end library code, which the career's image does not hold: the test plays
    // the match from there); the way out of the career at the front end's restart (waiting for
    // it) or at the player register's go-to.
    void watch_navigation() {
        const us::fe_task t(rdram, main_task, "test");
        const uint32_t step = t.step().get().vram;
        if (step != last_step && step == fn::screen_exit_wait_step.addr.vram) {
            main_live = false;
            note("exit(" + std::to_string(u8(us::engine::ram::exit_code.addr)) + ")");
        }
        last_step = step;
        const char entered = screen_entered();
        if (entered != screen && entered == 'n') {
            match_menus++;
        }
        screen = entered;
        main_live = main_live && screen == 'm';
        const uint32_t after_wait = step == fn::step_wait_frames.addr.vram ? t.saved_step().get().vram : step;
        if (after_wait == fn::front_end_exit_team_step.addr.vram) {
            note("to the match");
            EXPECT_EQ(leaves, 1) << "one hand-over from the career per match";
            leaves = 0;
            to_match = true;
        } else if (step != after_wait && after_wait == fn::restart_front_end.addr.vram) {
            note("to the title");
            arrived = 't';
        } else if (step == register_go_to) {
            note("to the player register");
            arrived = 'r';
        }
    }
    void fresh_tasks() {
        put_u32(us_test::ram::fe_task_list_head.addr, root_task);
        // The root runs the front end's own per-frame step, which clears flag word A every
        // frame while the reload byte is 1, as in play.
        run(fn::init_fe_task_pool, fn::front_end_reload_step);
        us::ram::front_end_reload(rdram) = 1;
        run(fn::reset_block_pools);
        // A new screen's sprites start with no motion record, as the old screen's ending left them.
        run(fn::reset_all_sprites);
        put_u32(us_test::ram::current_task.addr, root_task);
        // The script-variable record, as the front end's start names it: the first task handed
        // out, the screen's.
        run(fn::set_script_variable_record, root_task + us::fe_task::size);
    }

    // The match as the match code leaves it.
    void play_match(std::mt19937& plan) {
        const int g0 = static_cast<int>(plan() % 5), g1 = static_cast<int>(plan() % 5);
        const bool shootout = g0 == g1 && u16(match_kind) == 0 && plan() % 2 == 0;
        const int h0 = shootout ? static_cast<int>(plan() % 6) : 0;
        const int h1 = shootout ? (h0 + 1 + static_cast<int>(plan() % 2)) % 6 : 0;
        put_u16(side0 + 0x0C, static_cast<uint16_t>(g0));
        put_u16(side1 + 0x0C, static_cast<uint16_t>(g1));
        put_u16(side0 + 0x0E, static_cast<uint16_t>(h0));
        put_u16(side1 + 0x0E, static_cast<uint16_t>(h1));
        put_u16(match_value, static_cast<uint16_t>(static_cast<int16_t>(plan() % 12) - 1));
        put_u16(match_good, static_cast<uint16_t>(plan() % 2));
        put_u8(match_flag_a, plan() % 10 == 0 ? 1 : 0);
        put_u8(match_flag_b, plan() % 12 == 0 ? 1 : 0);
        put_u16(us::engine::ram::fe_entry_code.addr, career_return_code);
        note("match " + std::to_string(g0) + ":" + std::to_string(g1));
    }

    // The scene of the ending: the cue values the sprite script sets, in order; 0 waits for
    // the value the steps set themselves.
    void move_scene() {
        static const std::map<char, std::vector<std::pair<uint16_t, bool>>> cues{
            {'a', {{0x100, true}, {0x500, true}}},
            {'b', {{0x100, true}, {0x200, true}, {0x500, false}, {0x700, true}, {0x900, true}}},
            {'c', {{0x100, true}, {0x300, false}, {0x900, true}}},
            {'d', {{0x100, true}, {0x900, true}}}};
        const auto& list = cues.at(ending.back());
        if (scene_step >= list.size()) {
            return;
        }
        const auto [value, sets] = list[scene_step];
        if (sets) {
            put_u16(scene_cue, value);
            scene_step++;
        } else if (u16(scene_cue) == value) {
            scene_step++;
        }
    }

    career_log play(uint32_t seed, int profile) {
        set_profile(profile);
        // The console's count from the seed, moving on with the career's frames.
        count_frame = 0;
        console_count::start_run(seed, &count_frame);
        run(fn::seed_random_from_time);
        std::mt19937 plan(seed);
        run_log.clear();
        put_image(plan);
        // The career's globals start cleared; the kernel's word of the loaded expansion-memory
        // sections among them keeps what the loaders left (the sections stay resident).
        const uint32_t loaded = us::kernel::ram::expansion_group_word.addr;
        for (uint32_t at = base; at < 0x8012BF80; at++) {
            if (at < loaded || at >= loaded + 4) {
                put_u8(at, 0);
            }
        }
        const us::created_player_record c = career();
        put_u16(base + 0x36, 2);
        // The career player: a goalkeeper (position group 0) in the careers of profiles b and d,
        // an outfield player in the others.
        c.group() = static_cast<int16_t>(profile == 'b' || profile == 'd' ? 0 : 1);
        for (uint32_t a = 0; a < 25; a++) {
            c.attribute(a) = static_cast<int16_t>(300 + 10 * a);
        }
        for (uint32_t i = 0; i < 11; i++) {
            c.statistic(i) = static_cast<int16_t>(i == 7 ? statistic_7_start : 60);
        }
        c.condition() = 2;
        // The weekly checks' flag, which also offers the special items of trainings 15 and 16.
        put_u16(base + 0x1CA, item_flag);
        c.fatigue() = 60;
        // The career opens in the first week of month 8 of its first season.
        c.month() = 8;
        c.date_code() = 1091;
        run(xfn::derive_record_values);
        put_u8(slot, 1);
        // The front end's stored controller settings, which the settings panel loads and stores
        // and which outlive a career: every career starts from the same ones.
        put_u8(us::frontend::ram::side_control_bytes, 0);
        put_u8(us::engine::ram::five_config_bytes, 1);
        put_u8(us::engine::ram::side_e00_bytes, 0);
        // The front end's scene-group word as the fixture's boot left it: the groups a career's
        // screens load (and its file list queued once) are the career's own, and the way out of a
        // career changes them.
        put_u32(us::kernel::ram::scene_group_word.addr, scene_groups_);
        // From the opening: under career flag A until the first match day's closing.
        put_u16(entry_kind, 0);
        absences = leaves = stores = choices_taken = advances = advances_under_a = change_passes = skills_learned = 0;
        panel_frames = info_frames = log_frames = match_menus = 0;
        album_openings = album_twice = settings_frames = report_frames = panel_presses = 0;
        album_visit = 0;
        album_taking_input = held_last_frame = paused_script = false;
        resumes = attribute_frames = sub_lists = 0;
        ending.clear();
        last_week = 0;
        date_ahead = in_absence = choice_posted = to_match = false;
        target_row = -1;
        menu_stack.clear();
        expected_menu.reset();
        route_leaves = returns = 0;
        main_live = false;
        arrived = 0;
        screen = '?';
        career_log out;
        // The career starts at the go-to into its main screen.
        start_screen_task(fn::step_expansion_enter_c);
        int weeks = 0;
        for (frame_count = 0; frame_count < frame_limit && screen != 'x'; frame_count++) {
            uint16_t pad = player_pad(plan);
            if (!ending.empty()) {
                move_scene();
            }
            // The first controller as the frame's read leaves it; the root step turns it into the
            // menus' input record, which the career reads.
            const us::controller_input pad0 = us::ram::controller_inputs(rdram, 0, "test");
            pad0.pressed() = pad;
            pad0.held() = panel_pad(plan, pad);
            // At the menu's input step the player steers the cursor to its row and presses A.
            const bool steering = tasks_at(xfn::func_8041AED0_ovl_519050) == 1;
            if (steering) {
                const us::expansion::hub_menu m(rdram, xram::hub_menu_data, "test");
                if (target_row < 0) {
                    uint32_t rows = 0;
                    while (rows < us::expansion::menu::entries && m.item(shown_list, rows) != menu_end) {
                        rows++;
                    }
                    EXPECT_GT(rows, 0u) << "the menu opens on an empty list";
                    if (rows == 0) {
                        break;
                    }
                    check_menu_level(m);
                    check_menu_rows(m, rows);
                    target_row = static_cast<int>(plan() % rows);
                    if (album_visit == screen_setups && album_openings == 1) {
                        // The album a second time in the same visit.
                        for (uint32_t row = 0; row < rows; row++) {
                            if (m.action(shown_list, row) == album_action) {
                                target_row = static_cast<int>(row);
                            }
                        }
                    }
                }
                const int cursor = m.cursor();
                pad = cursor < target_row ? pad_down : cursor > target_row ? pad_up : pad_a;
                pad0.pressed() = pad;
                pad0.held() = pad;
                moves_level = false;
                if (m.level() != 0 && plan() % 3 == 0) {
                    // Now and then the player leaves a sub-list for the list above.
                    pad = pad_b;
                    pad0.pressed() = pad;
                    pad0.held() = pad;
                    target_row = -1;
                    expect_parent(m);
                } else if (pad == pad_a) {
                    chosen_action = m.action(shown_list, static_cast<uint32_t>(target_row));
                    choices_taken = 0;
                    if (chosen_action == us::expansion::menu::back) {
                        expect_parent(m);
                        moves_level = true;
                    } else if (opens_level(chosen_action)) {
                        expect_child(m, chosen_action);
                        moves_level = true;
                    }
                }
            }
            opcodes_this_frame = 0;
            frame();
            load_queued_files();
            watch_navigation();
            if (steering && pad == pad_a && tasks_at(xfn::func_8041AED0_ovl_519050) == 0 && moves_level) {
                // A sub-list opened, or the back row took the player up: the player chooses again.
                target_row = -1;
                sub_lists += chosen_action == us::expansion::menu::back ? 0 : 1;
            } else if (steering && pad == pad_a && tasks_at(xfn::func_8041AED0_ovl_519050) == 0) {
                // The menu took the row. A panel's choice leaves it suspended until the screen,
                // back in its menu step, lets it resume at its input step; then the player
                // chooses again.
                EXPECT_EQ(us::expansion::hub_menu(rdram, xram::hub_menu_data, "test").choice(), chosen_action);
                target_row = -1;
                choice_posted = true;
                weeks++;
            }
            check_frame();
            check_panels();
            check_sprite_panels();
            if (::testing::Test::HasFailure()) {
                break;
            }
            if (to_match) {
                to_match = false;
                out.matches++;
                const bool career_match = u16(entry_kind) == 5;
                out.career_matches += career_match ? 1 : 0;
                play_match(plan);
                // The front end comes back for the career as from every match: its entry chain
                // clears the word of the loaded expansion-memory sections, loads the front end's
                // library and dispatches the code the match handed over with to the career's entry
                // step, which loads the career's sections and blocks again from the ROM (the texts
                // of data block a among them) and goes on by the entry kind, to the match day
                // after a match of the match day, else to the main screen.
                start_screen_task(fn::step_entry_delay);
            } else if (arrived != 0) {
                screen = 'x';
            }
        }
        EXPECT_EQ(screen, 'x') << "no ending within " << frame_limit << " frames; the script at "
                               << hex_word(runner().pointer()) << " runs opcode " << runner().opcode() << ", busy "
                               << runner().busy() << ", step " << hex_word(u32(screen_task_addr() + 0x0C));
        EXPECT_EQ(ending.size(), 1u) << ending;
        EXPECT_EQ(leaves, 1) << "the ending leaves the career once";
        EXPECT_EQ(route_leaves, 1) << "and the way out of it once more";
        EXPECT_LE(last_week, 3124) << "the career's last date";
        out.record.resize(us::created_player_record::size);
        for (uint32_t i = 0; i < us::created_player_record::size; i++) {
            out.record[i] = u8(base + i);
        }
        out.calls = run_log;
        out.ending = ending;
        out.arrived = arrived;
        out.weeks = weeks;
        out.skills = skills_learned;
        out.frames = frame_count;
        out.advances = advances;
        out.advances_under_a = advances_under_a;
        out.passes = change_passes;
        out.absences = absences;
        out.info_frames = info_frames;
        out.log_frames = log_frames;
        out.match_menus = match_menus;
        out.album_twice = album_twice;
        out.settings_frames = settings_frames;
        out.report_frames = report_frames;
        out.resumes = resumes;
        out.sub_lists = sub_lists;
        out.returns = returns;
        out.attribute_frames = attribute_frames;
        out.last_date = static_cast<int16_t>(last_week);
        return out;
    }

    // How the seeded change scripts lean: towards tiredness, suspension, a good or an
    // indifferent season.
    void set_profile(int p) {
        fatigue_low = p == 'c' ? -6 : -1;
        meter_high = p == 'd' ? 6 : 1;
        statistic_high = p == 'a' ? 12 : 2;
        statistic_7_start = p == 'a' ? 150 : 100;
        item_flag = p == 'b' ? 1 : 0;
    }

    int input_given_back = 0, returns = 0;
    // Over every career: action 0's sub-list opened for a goalkeeper and for an outfield player.
    int action_0_opened[2] = {0, 0};
    // Over every career the fixture plays: the runner's paused frames by screen.
    std::map<char, int> paused_frames;
    std::vector<image_file> match_day_files;
    image_file picture_file;
    std::vector<uint8_t> body_file;
    std::vector<uint32_t> requests_before;
    bool picture_queued = false;
    // Over every career the fixture plays.
    int match_day_setups = 0, after_match_sounds = 0, pictures = 0, marks = 0;
    std::vector<std::string> run_log;
    std::atomic<int> count_frame{0};
    int frame_count = 0, frame_limit = 40000;
    int absences = 0, leaves = 0, stores = 0, choices_taken = 0, advances = 0, advances_under_a = 0, change_passes = 0,
        skills_learned = 0;
    int target_answer = -1, skill_before = 0, learned_before = 0;
    int screen_setups = 0;
    int album_openings = 0, album_twice = 0, settings_frames = 0, report_frames = 0, panel_presses = 0;
    int album_visit = 0;
    bool album_taking_input = false, held_last_frame = false, paused_script = false;
    int resumes = 0, attribute_frames = 0, sub_lists = 0;
    int opcodes_this_frame = 0, panel_frames = 0, info_frames = 0, log_frames = 0, match_menus = 0;
    uint16_t panel_button = 0;
    int fatigue_low = -1, meter_high = 1, statistic_high = 2, statistic_7_start = 100;
    uint16_t item_flag = 0;
    int last_week = 0;
    bool date_ahead = false, in_absence = false, choice_posted = false, to_match = false;
    int route_leaves = 0;
    // From the main screen's set-up to its exit.
    bool main_live = false;
    char arrived = 0;
    uint32_t last_step = 0;
    int target_row = -1;
    uint16_t chosen_action = 0;
    bool moves_level = false, expect_built = false, leaving_level = false;
    std::vector<menu_state> menu_stack;
    std::optional<menu_state> expected_menu;
    int ups = 0, row_checks = 0;
    uint32_t last_script = 0, main_task = 0;
    std::vector<int> before_advance{0, 0, 0};
    std::string ending;
    size_t scene_step = 0;
    char screen = 'm';

private:
    // The image's sprite commands, in the image's own numbering.
    us_test::ScriptAssembler as_{rdram,
                                 {{fn::cmd_end_command_script, ""},
                                  {fn::cmd_end_motion_script, ""},
                                  {fn::cmd_goto_task_step, "pppw"},
                                  {fn::cmd_spawn_child, "phw"},
                                  {fn::cmd_alloc_elements, "bpp"},
                                  {fn::cmd_call_routine, "pppw"},
                                  {fn::cmd_kill_children, "ppp"}}};
    std::vector<std::unique_ptr<support::RoutineStub>> stubs_;
    // The wraps put back after the last load of section 62 and of section 63.
    std::map<uint32_t, std::vector<std::unique_ptr<support::RoutineStub>>> wraps_again_;
    recomp_func_t* previous_count_ = nullptr;
    uint32_t scene_groups_ = 0;
};

// Each ending by its cause, read from the record at the end: a and b on the last date (a with
// statistic 7 at 200 or more and a match played), c on a fatigue of 0, d after a dismissal.
TEST_F(SimulatedCareer, SeededCareersKeepTheirRulesAndReachEachEnding) {
    struct row {
        uint32_t seed;
        int profile;
        std::string ending;
    };
    int matches = 0, under_a = 0, career_matches = 0, skills = 0, absences = 0, info_frames = 0, log_frames = 0,
        match_menus = 0, match_days = 0, album_twice = 0, settings_frames = 0, report_frames = 0, resumes = 0,
        attribute_frames = 0, sub_lists = 0;
    for (const row& r : std::vector<row>{
             {0x51A7E604, 'a', "a"}, {0x51A7E601, 'b', "b"}, {0x51A7E600, 'c', "c"}, {0x51A7E606, 'd', "d"}}) {
        SCOPED_TRACE(r.ending);
        const career_log log = play(r.seed, r.profile);
        ASSERT_EQ(log.ending, r.ending);
        // Every match came back through the entry table's step.
        EXPECT_EQ(log.returns, log.matches);
        // Ending a hands the player over to the player register's screen; the others, like the
        // quit question, leave for the front end's title.
        EXPECT_EQ(log.arrived, r.ending == "a" ? 'r' : 't');
        under_a += log.advances_under_a;
        career_matches += log.career_matches;
        matches += log.matches;
        skills += log.skills;
        absences += log.absences;
        info_frames += log.info_frames;
        log_frames += log.log_frames;
        match_menus += log.match_menus;
        album_twice += log.album_twice;
        settings_frames += log.settings_frames;
        report_frames += log.report_frames;
        resumes += log.resumes;
        sub_lists += log.sub_lists;
        attribute_frames += log.attribute_frames;
        match_days += log.matches - log.career_matches;
        const us::created_player_record c = career();
        const bool good = c.statistic(7) >= 200 && s16(0x8012BA98) > 0;
        if (r.ending == "a" || r.ending == "b") {
            EXPECT_EQ(log.last_date, 3124);
            EXPECT_EQ(good, r.ending == "a");
        } else {
            EXPECT_LT(log.last_date, 3124);
        }
        EXPECT_EQ(c.fatigue() == 0, r.ending == "c");
        EXPECT_EQ(u16(0x8012BB58) != 0, r.ending == "d");
    }
    // Between them the runs went through opening weeks under flag A, match days, the career's
    // own matches, skill learning and the absence opcode.
    EXPECT_GT(matches, career_matches);
    EXPECT_GT(under_a, 0);
    EXPECT_GT(career_matches, 0);
    EXPECT_GT(skills, 0);
    EXPECT_GT(absences, 0);
    // and frames with the info panel or the message log view shown, the runner paused in each and
    // running its script on when the panel closed.
    EXPECT_GT(info_frames, 0);
    EXPECT_GT(log_frames, 0);
    EXPECT_GT(resumes, 0);
    // The runner paused on each screen that runs it.
    for (const char on : {'m', 'n', 'd'}) {
        EXPECT_GT(paused_frames[on], 0) << "no paused frame on screen " << on;
    }
    EXPECT_GT(sub_lists, 0) << "no career opened a sub-list";
    EXPECT_GT(action_0_opened[0], 0) << "no goalkeeper opened action 0's list";
    EXPECT_GT(action_0_opened[1], 0) << "no outfield player opened action 0's list";
    EXPECT_GT(ups, 0) << "no career left a sub-list";
    EXPECT_GT(row_checks, 0);
    // The match days loaded their files and models, asked for the after-match music and marked
    // the save, and an ending loaded its picture (the checks where each happened).
    EXPECT_GT(match_day_setups, 0);
    EXPECT_GT(after_match_sounds, 0);
    EXPECT_GT(marks, 0);
    EXPECT_GT(pictures, 0);
    // The player opened the album twice in one visit, and the settings and the report.
    EXPECT_GT(album_twice, 0);
    EXPECT_GT(settings_frames, 0);
    EXPECT_GT(report_frames, 0);
    // The attribute panel's root ran on the career's screens.
    EXPECT_GT(attribute_frames, 0);
    // Every visit of the main screen started from its set-up, its children checked.
    EXPECT_GT(screen_setups, 0);
    // Every match day was reached through the match menu screen.
    EXPECT_GT(match_menus, 0);
    EXPECT_EQ(match_menus, match_days);
}

TEST_F(SimulatedCareer, SameSeedSameCareer) {
    const career_log first = play(0x51A7E600, 'b');
    const career_log again = play(0x51A7E600, 'b');
    EXPECT_EQ(again.record, first.record) << "the same seed gives the same career record";
    EXPECT_EQ(again.calls, first.calls) << "and the same calls";
    const career_log other = play(0x51A7E601, 'b');
    EXPECT_NE(other.calls, first.calls);
}


} // namespace

#pragma once
// The expansion-memory front end's translated routines (sections 61 to 65), one table per
// source file.
#include <span>

#include "librecomp/sections.hpp"
#include "us_common/routine_table.hpp"

namespace us::expansion {

// Section 61: double-size sprite rectangles, the render set-up and the frame-buffer plane.
routine_table hires_routines();
// Section 64: the start screen.
routine_table start_screen_routines();
// Section 64: stage switching of the player-creation flow and its first stage.
routine_table creation_flow_routines();
// Section 64: the item picker stage.
routine_table item_picker_routines();
// Section 64: the variant stage.
routine_table variant_stage_routines();
// Section 64: the two text-entry stages and their editing operations.
routine_table text_stage_routines();
routine_table text_editing_routines();
// Section 64: the two-way choice stage.
routine_table choice_stage_routines();
// Section 64: the number-wheel stage.
routine_table number_stage_routines();
// Section 64: the scrolling-list stage.
routine_table list_stage_routines();
// Section 64: the summary stage.
routine_table summary_stage_routines();
// Section 64: the preset-browsing stage.
routine_table preset_stage_routines();
// Section 64: the appearance-value stage.
routine_table appearance_stage_routines();
// Section 64: the commit of the created player and the random draft.
routine_table creation_commit_routines();
// Section 62: the career record's calendar and flags.
routine_table career_calendar_routines();
// Section 62: the hub record of the career screens.
routine_table hub_record_routines();
// Section 62: the fade level of the career screens.
routine_table fade_level_routines();
// Section 62: the career's value changes and attribute levels.
routine_table career_change_routines();
// Section 62: the career player's match record, his line-up slot, listed levels and grades.
routine_table career_player_routines();
// Section 62: the week's event chances and draws, the flag-group tests and the dismissal roll.
routine_table event_draw_routines();
// Section 62: training results and the weekly review.
routine_table training_routines();
// Section 62: the effects of a career match on the career player.
routine_table match_effect_routines();
// Section 62: the match-day screen, the match's record and rating, and the match decided in
// advance.
routine_table match_day_routines();
routine_table match_evaluation_routines();
routine_table decided_match_routines();
// Section 62: the selection of the week's event.
routine_table week_event_routines();
// Section 62: the hub menu's record and item lists.
routine_table menu_list_routines();
// Section 62: the resolution of the week's menu action and the panel steps.
routine_table menu_action_routines();
// Section 62: the hub menu's sprites, steps and input step.
routine_table menu_sprite_routines();
// Section 62: the notice icons and the calendar panel.
routine_table notice_calendar_routines();
// Section 62: the album panel: its lists, pages, input, opening and closing, and its sprites.
routine_table album_routines();
routine_table album_sprite_routines();
// Section 63: the script runner.
routine_table script_runner_routines();
// Section 63: the script opcode set, the dispatcher, flow, variables, choices and waits.
routine_table script_opcode_routines();
// Section 63: the text printing of the scripts.
routine_table script_text_routines();
// Section 62: the controller reads of the career steps.
routine_table career_pad_routines();
// Section 62: the sprite-script callbacks, empty routines and the counter test screen.
routine_table sprite_callback_routines();
// Section 62: the career's file queues and the loading steps of the career main screen.
routine_table career_loading_routines();
// Section 62: the career main screen's entry dispatch and week flow.
routine_table week_flow_routines();
// Section 62: the season music, the career stage, leaving the mode and small accessors.
routine_table season_music_routines();
// Section 62: the career's save entry and its bit packing.
routine_table career_save_routines();
// Section 62: the career's text routines and text elements.
routine_table career_text_routines();
// Section 62: skill learning after a won match.
routine_table skill_learning_routines();
// Section 62: the career's text lookups of the script opcodes.
routine_table career_lookup_routines();
// Section 62: the emblem slot and its sprites.
routine_table emblem_slot_routines();
// Section 62: the speaker icon and name plate.
routine_table speaker_slot_routines();
// Section 62: the backdrop picture and its double-buffered loading.
routine_table backdrop_routines();
// Section 62: a career match started from the main screen.
routine_table match_start_routines();
// Section 62: the four career endings.
routine_table ending_routines();
// Section 62: the sprites around the text window.
routine_table window_sprite_routines();
// Section 62: the further sprite-script callbacks and steps of the career screens.
routine_table more_callback_routines();
// Section 62: the settings panel and its sprites.
routine_table settings_panel_routines();
routine_table settings_sprite_routines();
// Section 63: the scripts' presentation and career opcodes.
routine_table presentation_opcode_routines();
// Section 63: the text boxes of the career screens.
routine_table text_box_routines();
// Section 63: the squads of a stage match, the generated players' names, looks and bonuses,
// and the match options, goal records, difficulty and image set.
routine_table stage_squad_routines();
routine_table stage_player_routines();
routine_table stage_option_routines();
// Section 63: the career's match menu screen.
routine_table match_menu_routines();
// Section 63: the stage match's teams, match record, conditions and formations.
routine_table stage_match_routines();
// Section 63: the message log and its view; the season information panel.
routine_table message_log_routines();
routine_table info_panel_routines();
// Section 62: the attribute panel's sprites; the report panel; the career's sprite callbacks
// and the match menu's page steps.
routine_table attribute_panel_routines();
routine_table report_panel_routines();
routine_table page_callback_routines();
// Section 65: the created-player save slots.
routine_table save_slot_routines();

// The handlers the game reaches only through the input tables of sections 64 and 65.
std::span<const recomp::TableBinding> table_bindings();

} // namespace us::expansion

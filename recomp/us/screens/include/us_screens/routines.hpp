#pragma once
// The translated routines of the front end's screen overlays (scene groups P and Q), one table
// per source file, in the namespace of its section; each table names that section.
#include "us_common/routine_table.hpp"

// Section 28: the attribute and body editors of scene group R.
namespace us::screens::s28 {
// The message prompt: entry, set-up, frame step and its answers.
routine_table message_prompt_routines();
// The second path menu with its copy of the group's menu template.
routine_table second_path_menu_routines();
// The attribute editor: entry, set-up, handlers, raising and lowering, the baseline and its rolls.
routine_table attribute_editor_routines();
// The attribute editor's sprites: digits, labels, cursor, buttons, dialog and prompt.
routine_table attribute_sprite_routines();
// The body editor: entry, set-up, handlers, measures, the player model and the sprites.
routine_table body_editor_routines();
// The four-option menu of match mode 4: entry, set-up, handlers, confirm and its sprites.
routine_table option_menu4_routines();
} // namespace us::screens::s28

// Section 29: the player register of scene group R.
namespace us::screens::s29 {
// The edit teams' slots: storing, deleting, leaving the screen and the trait roll.
routine_table edit_slot_routines();
// The edit-team player screen: entries, set-up, frame step, mode machine, handlers and cards.
routine_table edit_team_screen_routines();
// The edit-team player screen's panel slide.
routine_table carousel_routines();
// The shown player's password text and ability list.
routine_table player_text_routines();
// The player figure of the screen's cards and its steps.
routine_table player_figure_routines();
// The screen's image-word sprites and its caption.
routine_table edit_team_image_routines();
// The panels' sprites: password text, carousel rows, ability icons, squad rows and cursor.
routine_table panel_sprite_routines();
// The password entry screen's state set-up and handlers.
routine_table password_entry_routines();
// The player pick screen's cursor and handlers.
routine_table player_pick_routines();
} // namespace us::screens::s29

// Section 30: the player editor's preferred-side and ability screens of scene group R.
namespace us::screens::s30 {
// The ability candidates, their availability and chance rolls, and the pick limit.
routine_table ability_candidate_routines();
// Storing the picks: the ability word, its level fields and the record's random bytes.
routine_table ability_store_routines();
// The ability screen's entry, set-up, frame step, handlers, picks and cursor.
routine_table ability_screen_routines();
// The ability screen's sprites: prompt window, count frames, pick rows, slots and cursors.
routine_table ability_sprite_routines();
// The preferred-side screen: entry, set-up, frame step, handlers, sprites and model.
routine_table side_screen_routines();
} // namespace us::screens::s30

// Section 31: the match result screen.
namespace us::screens::s31 {
// The screen's entry, set-up, result table, emblems and input.
routine_table match_result_routines();
// The result queries, the goal list's fields and the goal rules.
routine_table result_query_routines();
// The routines the result screen's display scripts call: numbers, goal rows, fades, slides.
routine_table result_display_routines();
} // namespace us::screens::s31

// Section 33: the tactics screen of one side.
namespace us::screens::s33 {
// The screen's entry, set-up, work state, frame step, main menu, write-back and grids.
routine_table team_tactics_screen_routines();
// Item 1's marking assignments, the shoulder buttons' view switches and pages, the display mode.
routine_table team_tactics_marking_routines();
// Items 2 and 3: the player flags of slots and of whole lines.
routine_table team_tactics_flag_routines();
// Items 4 and 5: the topic pages, the resets behind a confirmation, and the two toggles.
routine_table team_tactics_topic_routines();
// The sprites: menu, cursors, panels, topics and resets; the plates and the marking display.
routine_table team_tactics_sprite_routines();
routine_table team_tactics_plate_routines();
} // namespace us::screens::s33

// Section 34: the pre-match menu.
namespace us::screens::s34 {
// The menu's entries, plate building, set-up, frame step, handlers and the two getters.
routine_table prematch_menu_routines();
// The match options screen: entry, set-up, frame step, handlers and its sprites' callbacks.
routine_table match_options_routines();
// The pre-match menu's sprites: team objects, slot badges and marks, items, cursors and plates.
routine_table prematch_menu_sprite_routines();
} // namespace us::screens::s34

// Section 35: the match start screen.
namespace us::screens::s35 {
// The screen's entry decision, file lists, set-up, frame step, handlers and match start.
routine_table match_start_routines();
// Its displays: the mode and settings panel, the slots' badges and marks, the figures.
routine_table match_start_display_routines();
// The match menu screen: entry, plates, set-up, frame step, handlers, the 32-frame match exit
// and its sprites' placement callbacks.
routine_table match_menu_routines();
// The tactics screen's plans: built from and applied to the team, and the stored plans.
routine_table tactics_plan_routines();
// The tactics screen: entry, set-up, frame step, top menu, save and load pages, the pak repair
// dialog and its notice.
routine_table tactics_screen_routines();
// The tactics screen's displays: player marks, stored-plan rows, page message, yes/no marker.
routine_table tactics_display_routines();
} // namespace us::screens::s35

// Section 36: the set-up and player order screens.
namespace us::screens::s36 {
// The player order screen: entries, plate building, set-up, frame step, handlers and the
// routines of its per-state tables.
routine_table player_order_routines();
// Its sprites: rows, order marks and numbers, plate columns, cursors, items and the panel.
routine_table player_order_sprite_routines();
// The controller set-up screen: its input switches, entries, set-up, frame step and handlers.
routine_table controller_setup_routines();
// Its sprites: labels, colours, markers, cursor arrows, help panel and the value watchers.
routine_table controller_setup_sprite_routines();
// The team set-up screen: entry, set-up, frame loop, input handlers, cursors and the getters.
routine_table team_setup_routines();
// Its first sprite routines: panel fades, cursor, role markers, list rows and the emblem.
routine_table team_setup_sprite_routines();
// Its player list: row columns of both pages, backgrounds, plates, cursors, markers and cards.
routine_table team_setup_list_sprite_routines();
// Its panels, notices, highlights and the callbacks of its sprite scripts.
routine_table team_setup_panel_routines();
// Its sprites: labels, figures, models, pictures, titles, kits, marks, arrows and the badge.
routine_table team_choice_sprite_routines();
// The team set-up screen's line-up rules, row exchange, role rows and resets.
routine_table lineup_rule_routines();
} // namespace us::screens::s36

// Section 37: the formation set-up screen of scene group P2.
namespace us::screens::s37 {
// The entry with its unavailable notice, file lists, set-up, frame step and input dispatch.
routine_table formation_setup_routines();
// The top menu's grid, the write-back and the team object's registration.
routine_table setup_top_menu_routines();
// The slots page's handlers and the steps they name.
routine_table setup_slots_page_routines();
// The options, value, viewer and reset pages, the extra buttons and the reset actions.
routine_table setup_page_routines();
// The sprite steps and script callbacks: busy slots, preview points, custom list and cursor, bookkeeping.
routine_table setup_sprite_routines();
// The top menu, headers, page banners, options marks, reset page and block releases.
routine_table setup_page_sprite_routines();
// The slots page, custom list and slots, value and viewer pages' sprites.
routine_table setup_slot_sprite_routines();
} // namespace us::screens::s37
// Section 32: the formation editor.
namespace us::screens::s32 {
// The work state, the work copy and its edit arrays, the write-back and the stick moves.
routine_table formation_work_routines();
// The A button's dispatch over the main menu's items.
routine_table formation_menu_routines();
// The slot, line, mark and option items.
routine_table formation_slot_item_routines();
// The save and load items: the formation records of the save data and the pak.
routine_table formation_pak_item_routines();
// The pitch display: slots, marks, lines, pointer, pictures and the team object.
routine_table formation_pitch_routines();
// The display tasks and sprite callbacks beside the pitch and the panels.
routine_table formation_display_task_routines();
routine_table formation_sprite_task_routines();
// The panels: item tests, plate rows, the information, formation and option lists, and fades.
routine_table formation_panel_routines();
} // namespace us::screens::s32

// Section 38: the round fixtures screen.
namespace us::screens::s38 {
// The screen's entry, set-up, frame step, input, pairing order and match set-up.
routine_table round_fixtures_routines();
// The routines its display scripts call: rows, plates, flags, arrows and the round heading.
routine_table round_fixtures_display_routines();
// The last round results screen and its display.
routine_table last_round_results_routines();
// The team draw screen and the draw choice screen.
routine_table team_draw_routines();
routine_table draw_choice_routines();
// The competition option menu and its sprites.
routine_table option_menu_routines();
routine_table option_menu_display_routines();
// The player ranking screen.
routine_table player_ranking_routines();
// The player ranking screen's row sprites, and its row steps, header captions, flags and row
// helpers.
routine_table ranking_display_routines();
routine_table ranking_row_routines();
// The team statistics screen: entry, set-up, frame step, handlers and the build of its values;
// its value rows; its page cells.
routine_table team_stats_routines();
routine_table team_stats_row_routines();
routine_table team_stats_cell_routines();
} // namespace us::screens::s38

// Section 39: the standings table screen.
namespace us::screens::s39 {
// The screen's entry, set-up, column arrays, frame step and input.
routine_table standings_routines();
// The rows and cells its sprite scripts start: emblems, positions, values, headers, arrows and
// the caption.
routine_table standings_cell_routines();
} // namespace us::screens::s39

// Section 40: the competition save menu.
namespace us::screens::s40 {
// The menu's entries, set-ups, frame step and input.
routine_table save_menu_routines();
// The menu's list entries and the resume of a stored competition.
routine_table save_menu_entry_routines();
// The knockout round screen: entries, set-up, bracket tables, frame step and input.
routine_table knockout_round_routines();
// The knockout bracket's display: plates, emblems, trophy, lines, connectors and headings.
routine_table knockout_bracket_routines();
// The save menu's display: entry plates, flag marks, cursors and message texts.
routine_table save_menu_display_routines();
// The round scores screen: entry, set-up, frame step, paging and the tally refresh.
routine_table round_scores_routines();
} // namespace us::screens::s40

// Section 27: the settings screen of scene group R.
namespace us::screens::s27 {
// The screen's entries, set-up, frame step, handlers and both controllers' cursor and values.
routine_table settings_screen_routines();
// The editing grid's load and store, the competition copy and the exit by category.
routine_table settings_block_routines();
// The lock and dim masks by match mode and the queries on them.
routine_table settings_lock_routines();
// The value sprites, the dependent options, the exit items and the page scroll.
routine_table settings_sprite_routines();
// The path menu, the sound option menu and the data variant menu with their template copies.
routine_table path_menu_routines();
// The eight-item menu: entry, set-up, frame step, handlers, labels and highlight.
routine_table eight_item_menu_routines();
// The settings screen's decorations: colours, palettes, image words, page markers and
// decorations, label dimming, the player models and the sound mode command.
routine_table settings_decoration_routines();
// The code grid: its set-up by path, cursor, confirm and sprites.
routine_table code_grid_routines();
// The team table: its pages, positions, confirm and sprites.
routine_table team_table_routines();
} // namespace us::screens::s27

// Section 41 of scene group S: the team selection and the match start screen.
namespace us::screens::s41 {
// The team selection's entries, set-up, frame step, confirm, back and the kept choices.
routine_table team_select_screen_routines();
// The match team set-up from both sides' choices and the stadium by kits.
routine_table match_team_setup_routines();
// The team entry tables and the extra items' open flags.
routine_table team_entry_routines();
// Team categories, the team change, recorded positions, confirm watchers and one-pad tests.
routine_table team_select_support_routines();
// The match start screen: entries, set-up, frame step, confirm paths and sprite routines.
routine_table match_start_screen_routines();
// The side option handlers: slides, categories, items, preview, kits and the kit correction.
routine_table team_select_option_routines();
// The team preview task.
routine_table team_preview_routines();
// The team rating tables.
routine_table team_rating_routines();
// The two team models and the custom teams' colour levels.
routine_table team_model_routines();
// The controller-pak requests, check steps, messages and option dialog.
routine_table team_select_pak_routines();
// The team models' display: objects, panels, team changes and the model instances.
routine_table team_model_display_routines();
// The screen elements: images, badges, icons, markers, messages, emblems, ratings and slides.
routine_table team_select_element_routines();
// The team options screen: entries, set-up, frame step, handlers, slider, confirm and models.
routine_table team_options_screen_routines();
// The team options screen's sprite routines.
routine_table team_options_sprite_routines();
} // namespace us::screens::s41

// Section 42 of scene group S: the competition progress screen.
namespace us::screens::s42 {
// The screen's entry, set-up, frame step and handlers.
routine_table progress_screen_routines();
routine_table scroll_screen_routines();
// The result grid's builders and the bracket search.
routine_table result_grid_routines();
// The team rows: markers, name plates, colours and the 3D emblems of rows and column heads.
routine_table progress_row_routines();
// The result cells.
routine_table result_cell_routines();
// The numbers, suffixes, arrows, cursor frames, titles, places, sprite groups and block labels.
routine_table progress_label_routines();
} // namespace us::screens::s42

// Section 43 of scene group S.
namespace us::screens::s43 {
// The competition title cards: the entries, the steps, the exits and the sprite hooks.
routine_table title_card_routines();
// The stadium screen: entries, set-up, frame step, handlers, roulette and sprite hooks.
routine_table stadium_screen_routines();
// The competition player statistic screen.
routine_table player_stat_routines();
// The model showcase and the team presentation.
routine_table showcase_screen_routines();
} // namespace us::screens::s43

// Section 47: the grid-choice screen of scene group V.
namespace us::screens::s47 {
// The screen's entry, loads, set-up, frame step, handlers, cursor moves and the choice.
routine_table grid_choice_routines();
// Its sprites: page container, cells and their done marks, cursor, sides and the texts.
routine_table grid_choice_sprite_routines();
} // namespace us::screens::s47

// Section 48: the helpers scene groups R, U and V share.
namespace us::screens::s48 {
routine_table shared_helper_routines();
// The name-entry screen: steps, the keyboard, the input handlers, storing and its sprites.
routine_table name_entry_routines();
// The blink, tints, images, name text and plate callbacks, and the two team models.
routine_table team_model_routines();
} // namespace us::screens::s48

// Section 45: the controller-pak screens of scene group T.
namespace us::screens::s45 {
// The store of the changed save items and the steps around the creation of the note.
routine_table pak_store_routines();
// The save screen: entry, set-up, first state, frame step, handlers and the pak check.
routine_table save_screen_routines();
// The load screen: entry, set-up, frame step, handlers, pak check and the loading steps.
routine_table load_screen_routines();
// The sprite steps of the save and load screens.
routine_table pak_screen_sprite_routines();
// The pak menu screen and its sprites.
routine_table pak_menu_routines();
// The small routines at the end of the overlay that game data names.
routine_table overlay_helper_routines();
} // namespace us::screens::s45

// Section 60: the variant patch of scene group T.
namespace us::screens::s60 {
routine_table variant_patch_routines();
} // namespace us::screens::s60

// Section 46: the squad editing screen of scene group U.
namespace us::screens::s46 {
// The entry, set-up, snapshot, models, frame step and input handlers.
routine_table squad_edit_screen_routines();
// The squad data: slots, numbers, open rows, exchanges, the database reset and the hand-over.
routine_table squad_data_routines();
// The sprite callbacks of the menu and the lists.
routine_table squad_edit_sprite_routines();
} // namespace us::screens::s46

// Section 58: the release patch section of scene groups R, U and V.
namespace us::screens::s58 {
routine_table release_patch_routines();
} // namespace us::screens::s58

// The group-R eight-item menu's item sprites (section 27) and the player record comparison of
// the group-R data overlay (section 48).
namespace us::screens::s27 {
routine_table menu_item_sprite_routines();
} // namespace us::screens::s27
namespace us::screens::s48 {
routine_table player_identity_routines();
} // namespace us::screens::s48

// Section 44: the competition screens of scene group T.
namespace us::screens::s44 {
// The competition set-up screen: entry, set-up, frame step and handlers.
routine_table competition_setup_routines();
// Its sprites: cursor, row looks, value pictures and the help picture.
routine_table competition_setup_sprite_routines();
// The fixture screen: entry, set-up, first fixture, frame step, confirm, back and match set-up.
routine_table fixture_screen_routines();
// Its other handlers: fixture and page moves, rounds, control and the computer fixture flag.
routine_table fixture_handler_routines();
// Its row sprites: emblems, labels, row marks, team pictures, the cursor and the row trees.
routine_table fixture_row_sprite_routines();
// Its heading numbers and endings, stage and page numbers and page arrows.
routine_table fixture_heading_sprite_routines();
// The team control screen: entry, set-up, frame step and handlers.
routine_table team_control_routines();
// Its sprites: cursor, entry frames, name colours, marks, the count picture and the row trees.
routine_table team_control_sprite_routines();
// The pak-use screen: entry, set-up, frame step, handlers and the start of the pak check.
routine_table pak_use_screen_routines();
// Its pak check after the start: the file step, the status message and the pak-fix dialog.
routine_table pak_check_routines();
// Its sprites: teams, option labels, frames and cursors, and the check's messages.
routine_table pak_use_sprite_routines();
// The team choice screen's pages, cursor queries, kits, entry records and edit-kit slots.
routine_table team_page_routines();
// Its team ratings from the default and the saved squads, and its three model objects.
routine_table team_rating_routines();
// The team choice screen: entry, set-up, frame step, handlers and leaving.
routine_table team_choice_screen_routines();
// The match teams after the choice, and the random pick.
routine_table team_setup_routines();
// Its sprites: labels, figures, models, pictures, titles, kits, marks, arrows and the badge.
routine_table team_choice_sprite_routines();
} // namespace us::screens::s44

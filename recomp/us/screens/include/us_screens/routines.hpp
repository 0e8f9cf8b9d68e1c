#pragma once
// The translated routines of the front end's screen overlays (scene groups P and Q), one table
// per source file, in the namespace of its section; each table names that section.
#include "us_common/routine_table.hpp"

// Section 31: the match result screen.
namespace us::screens::s31 {
// The screen's entry, set-up, result table, emblems and input.
routine_table match_result_routines();
// The result queries, the goal list's fields and the goal rules.
routine_table result_query_routines();
// The routines the result screen's display scripts call: numbers, goal rows, fades, slides.
routine_table result_display_routines();
} // namespace us::screens::s31

// Section 38: the round fixtures screen.
namespace us::screens::s38 {
// The screen's entry, set-up, frame step, input, pairing order and match set-up.
routine_table round_fixtures_routines();
// The routines its display scripts call: rows, plates, flags, arrows and the round heading.
routine_table round_fixtures_display_routines();
// The last round results screen and its display.
routine_table last_round_results_routines();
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
} // namespace us::screens::s44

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

// Section 32: the formation editor.
namespace us::screens::s32 {
// The work state, the work copy and its edit arrays, the write-back and the stick moves.
routine_table formation_work_routines();
} // namespace us::screens::s32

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

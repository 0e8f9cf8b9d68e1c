#pragma once
// How the front end's steps start a screen: the two transition styles, then the screen's entry
// with the table of steps (or data word) it is handed.
#include <cstdint>

#include "us_common/routine.hpp"

namespace us::frontend {

void enter_screen(const routine& r, uint32_t in, uint32_t out, uint32_t entry, uint32_t table);

// The start of settling a match without playing it: the stored settings applied, the match
// marked, the entry code of the return set, and the after-match updates of both sides' players.
void begin_unplayed_match(const routine& r);

} // namespace us::frontend

#pragma once
// How the front end's steps start a screen: the two transition styles, then the screen's entry
// with the table of steps (or data word) it is handed.
#include <cstdint>

#include "us_common/routine.hpp"

namespace us::frontend {

void enter_screen(const routine& r, uint32_t in, uint32_t out, uint32_t entry, uint32_t table);

} // namespace us::frontend

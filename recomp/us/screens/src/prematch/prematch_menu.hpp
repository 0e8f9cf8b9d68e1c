#pragma once
// The pre-match menu's kind by the coming match's mode, shared by its input and its sprites.
#include <cstdint>

#include "us_common/routine.hpp"

namespace us::screens::s34 {

// Whether in match mode 8 every league match is still undecided (always so in other modes).
bool mode8_bytes_clear(const routine& r);
// The menu grid of the coming match's mode (small, default or extended menu); 0 in the modes
// without a menu.
uint32_t prematch_grid(const routine& r);

} // namespace us::screens::s34

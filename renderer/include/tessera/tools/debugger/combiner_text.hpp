// A draw call's colour combiner as the debugger prints it: per cycle, (A - B) * C + D with each
// input named and its raw selector value in parentheses.
#pragma once

#include <cstdint>
#include <string>

namespace Tessera {

// `w0` and `w1` are the set-combine command's words in command order; any non-zero cycle is the
// second one.
std::string combinerColorText(uint32_t w0, uint32_t w1, uint32_t cycle);
std::string combinerAlphaText(uint32_t w0, uint32_t w1, uint32_t cycle);
// "C_UNKNOWN" past the table.
const char* combinerColorInputName(uint32_t id);

} // namespace Tessera

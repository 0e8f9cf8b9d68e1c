#pragma once
// Display lists as tests read them: the commands a routine wrote into emulated memory, each
// decoded into one line of text through the same field definitions the builders encode with,
// so a test asserts "this routine emitted these commands" as a readable table.
#include <cstdint>
#include <string>
#include <vector>

#include "librecomp/display_list.hpp"

namespace support {

// The commands [start, end) of a list in emulated memory.
std::vector<recomp::gfx::command> read_display_list(const uint8_t* rdram, uint32_t start, uint32_t end);

// "name field=value ..." for a known command, "w0=... w1=..." otherwise. `marker` is the
// renderer's signature that makes a no-operation command the extended set's control, and
// `extended_opcode` the opcode that introduces extended commands (0 for none).
std::string describe(const recomp::gfx::command& c, uint32_t marker, uint8_t extended_opcode);

// Every command of the list described in order.
std::vector<std::string> describe_display_list(const uint8_t* rdram, uint32_t start, uint32_t end, uint32_t marker,
                                               uint8_t extended_opcode);

} // namespace support

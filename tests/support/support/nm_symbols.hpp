#pragma once
// The symbols of a program the console's cross linker built, as the cross nm lists them.
#include <cstdint>
#include <map>
#include <string>

namespace support {

// Each line of the listing at `path`: an address (printed sign-extended), a type letter, a name.
// Empty when the file is missing.
std::map<std::string, uint32_t> read_nm_symbols(const std::string& path);

} // namespace support

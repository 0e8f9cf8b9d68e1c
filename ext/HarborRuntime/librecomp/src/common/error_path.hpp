#pragma once
// The runtime's error path as the cartridge, save and ROM code use it: errors the program
// survives, and fatal ends that name the function and source line.
#include <string>

namespace recomp::errpath {

// The text and a line feed on standard error (and the host's message box once installed).
void show(const std::string& text);

[[noreturn]] void fatal(const char* file, int line, const char* function, int status);

} // namespace recomp::errpath

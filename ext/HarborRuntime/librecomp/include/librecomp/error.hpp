#pragma once
// Every path that ends the program goes through one installable handler. The default prints
// the message and leaves at once with quick_exit; tests install one that throws.
#include <string>

namespace recomp {

enum class FatalStream { standard_output, standard_error };

// Must not return: either end the process or throw.
using FatalHandler = void (*)(int status, FatalStream stream, const std::string& message);

// Installs a handler and returns the previous one; null restores the default.
FatalHandler set_fatal_handler(FatalHandler handler);

// Hands the message to the installed handler. The message carries its own line feed.
[[noreturn]] void terminate_program(int status, FatalStream stream, const std::string& message);

// Formats like printf and terminates.
[[noreturn]] void terminate_printf(int status, FatalStream stream, const char* fmt, ...)
    __attribute__((format(printf, 3, 4)));

} // namespace recomp

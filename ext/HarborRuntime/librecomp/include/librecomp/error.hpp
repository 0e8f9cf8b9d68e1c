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

// The host's message box for errors; may be called from any thread.
using ErrorMessageCallback = void (*)(const std::string& text);

// Installed once by the OS layer's callback set-up, before its threads start; null removes it.
void set_error_message_callback(ErrorMessageCallback callback);

// An error the program survives: the text and a line feed on standard error, then the host's
// message box when one is installed.
void show_error(const std::string& text);

// Ends the process at once with status, naming the function and its source location; no exit
// handlers run and no thread is joined.
[[noreturn]] void fatal_exit(const char* file, int line, const char* function, int status);

} // namespace recomp

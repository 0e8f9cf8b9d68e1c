/*
 * Fatal exits meet in terminate_program: fatal_exit and terminate_printf format a text and pass it
 * there, and it calls the installed handler or falls back to printing and exiting. show_error
 * instead prints, tells its callback and returns. Both hooks are atomic, so one thread may swap
 * them while another reports.
 */
#include "librecomp/error.hpp"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace recomp {
namespace {

[[noreturn]] void default_fatal_handler(int status, FatalStream stream, const std::string& message) {
    FILE* out = stream == FatalStream::standard_output ? stdout : stderr;
    std::fputs(message.c_str(), out);
    // quick_exit skips static destructors and atexit handlers and need not flush streams, so both
    // are flushed first.
    std::fflush(stdout);
    std::fflush(stderr);
    std::quick_exit(status);
}

std::atomic<FatalHandler> g_handler{nullptr};
std::atomic<ErrorMessageCallback> g_error_message{nullptr};

// The first pass only measures, on a copy because vsnprintf uses up its list: "abc" gives n = 3
// and a buffer of 4.
std::string vformat(const char* fmt, va_list args) {
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    std::vector<char> buf(n > 0 ? static_cast<size_t>(n) + 1 : 1);
    std::vsnprintf(buf.data(), buf.size(), fmt, args);
    return std::string(buf.data());
}

} // namespace

FatalHandler set_fatal_handler(FatalHandler handler) {
    return g_handler.exchange(handler);
}

void terminate_program(int status, FatalStream stream, const std::string& message) {
    FatalHandler h = g_handler.load();
    if (h != nullptr) {
        // A handler that returns does not keep the program alive: control falls through to the
        // default exit.
        h(status, stream, message);
    }
    default_fatal_handler(status, stream, message);
}

void terminate_printf(int status, FatalStream stream, const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    std::string message = vformat(fmt, args);
    va_end(args);
    terminate_program(status, stream, message);
}

void set_error_message_callback(ErrorMessageCallback callback) {
    g_error_message.store(callback);
}

void show_error(const std::string& text) {
    std::fprintf(stderr, "%s\n", text.c_str());
    std::fflush(stderr);
    if (ErrorMessageCallback cb = g_error_message.load(); cb != nullptr) {
        cb(text);
    }
}

void fatal_exit(const char* file, int line, const char* function, int status) {
    terminate_printf(status, FatalStream::standard_error, "Exiting with exit status '%i'. Function %s, at file %s:%i\n",
                     status, function, file, line);
}

} // namespace recomp

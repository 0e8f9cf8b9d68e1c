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
    std::fflush(stdout);
    std::fflush(stderr);
    std::quick_exit(status);
}

std::atomic<FatalHandler> g_handler{nullptr};

} // namespace

FatalHandler set_fatal_handler(FatalHandler handler) {
    return g_handler.exchange(handler);
}

void terminate_program(int status, FatalStream stream, const std::string& message) {
    FatalHandler h = g_handler.load();
    if (h != nullptr) {
        h(status, stream, message);
    }
    default_fatal_handler(status, stream, message);
}

void terminate_printf(int status, FatalStream stream, const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    std::vector<char> buf(n > 0 ? static_cast<size_t>(n) + 1 : 1);
    std::vsnprintf(buf.data(), buf.size(), fmt, args);
    va_end(args);
    terminate_program(status, stream, std::string(buf.data()));
}

} // namespace recomp

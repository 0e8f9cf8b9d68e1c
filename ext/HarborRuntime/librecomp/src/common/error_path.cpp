/*
 * Writes survivable errors to standard error, flushed at once, and passes fatal ones with their
 * source position and status to terminate_printf.
 */
#include "common/error_path.hpp"

#include <cstdio>

#include "librecomp/error.hpp"

namespace recomp::errpath {

void show(const std::string& text) {
    std::fprintf(stderr, "%s\n", text.c_str());
    std::fflush(stderr);
}

void fatal(const char* file, int line, const char* function, int status) {
    terminate_printf(status, FatalStream::standard_error, "Fatal error in %s (%s:%d)\n", function, file, line);
}

} // namespace recomp::errpath

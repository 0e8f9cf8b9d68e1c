/*
 * Ends the run with a message on standard error once a caller has found a bad address, index or
 * state, and enters translated routines in the runtime's function table.
 */
#include "us_common/record.hpp"
#include "us_common/routine.hpp"
#include "us_common/routine_table.hpp"

#include <cstdio>
#include <string>

#include "librecomp/error.hpp"
#include "librecomp/functions.hpp"

namespace us {

void range_outside_memory(uint32_t addr, uint64_t len, const char* who) {
    recomp::terminate_printf(1, recomp::FatalStream::standard_error,
                             "%s: game address 0x%08X + 0x%llX lies outside emulated memory\n", who, addr,
                             static_cast<unsigned long long>(len));
}

void index_outside_table(uint32_t index, uint32_t count, const char* what, const char* who) {
    // Shown signed, so an index of 0xFFFFFFFF reads as -1.
    recomp::terminate_printf(1, recomp::FatalStream::standard_error, "%s: %s %d lies outside its table of %u\n", who,
                             what, static_cast<int32_t>(index), count);
}

std::string format_message(const char* fmt, va_list args) {
    va_list copy;
    // Measuring uses up a va_list, so the copy is measured and args stays unread for the real
    // write.
    va_copy(copy, args);
    const int n = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    // A formatting error makes n negative, and the message is then empty.
    std::string text(n > 0 ? static_cast<size_t>(n) : 0, '\0');
    std::vsnprintf(text.data(), text.size() + 1, fmt, args);
    return text;
}

void routine_fatal(const char* name, const std::string& message) {
    recomp::terminate_program(1, recomp::FatalStream::standard_error, std::string(name) + ": " + message);
}

void install_routines(routine_list routines) {
    for (const routine_entry& r : routines) {
        recomp::add_function(static_cast<int32_t>(r.vram), r.func);
    }
}

} // namespace us

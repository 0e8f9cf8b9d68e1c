/*
 * Formats printf-style text in two passes, one to measure and one to write.
 */
#include "tessera/util/warning.hpp"

#include <cstdarg>
#include <cstdio>

namespace Tessera {

void formatWarningText(RenderWarning& warning, const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list measure;
    // The measuring pass uses up its argument list, so the second pass needs its own.
    va_copy(measure, args);
    const int length = vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (length <= 0) {
        warning.text.clear();
    } else {
        warning.text.resize(size_t(length));
        vsnprintf(warning.text.data(), size_t(length) + 1, format, args);
    }
    va_end(args);
}

} // namespace Tessera

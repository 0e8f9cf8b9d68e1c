// The renderer's warning record; the display-list front end fills its kind and further fields.
#pragma once

#include <cstdint>
#include <string>

namespace Tessera {

struct RenderWarning {
    uint32_t kind = 0;
    std::string text;
};

// Stores the whole printf-style formatted text, however long, in the warning's text.
void formatWarningText(RenderWarning& warning, const char* format, ...) __attribute__((format(printf, 2, 3)));

} // namespace Tessera

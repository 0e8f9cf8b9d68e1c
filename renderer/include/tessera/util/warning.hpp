// The renderer's warning record, attached to a workload in developer mode. Kinds: 0 a load
// operation (values[0] its number), 1 a texture tile (values[0] its index), 2 a blender mode
// (values = pair, projection and draw-call index).
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace Tessera {

struct RenderWarning {
    int32_t kind = 0;
    std::string text;
    std::array<uint32_t, 3> values{};
};

// Stores the whole printf-style formatted text, however long, in the warning's text.
void formatWarningText(RenderWarning& warning, const char* format, ...) __attribute__((format(printf, 2, 3)));

} // namespace Tessera

#pragma once
// What a fill rectangle clears its target to: the debugger's highlight when one is set, else the
// display processor's fill colour read at the target's pixel size.
#include "tessera/math/vector.hpp"

#include <cstdint>

namespace Tessera {

// `pixelSize` is the pair's pixel-size code (3 for 32-bit pixels); `highPrecision` a colour target
// of more than eight bits a channel. `highlight` 0 is none.
float4 fillClearColor(uint32_t highlight, uint32_t fillColor, uint8_t pixelSize, bool highPrecision);

// A pair without a colour target clears depth: the fill colour's low 16 bits as a console depth.
float fillClearDepth(uint32_t fillColor);

} // namespace Tessera

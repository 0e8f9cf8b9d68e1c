// What a tile can sample of TMEM, shared by the draw-call builder that first estimates it and full
// synchronisation that narrows it to what was sampled.
#pragma once

#include "tessera/workload/draw_records.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Tessera {

inline bool isRGBA32(const TileDescriptor& tile) { return tile.fmt == 0 && tile.siz == 3; }

// Shift factor of a tile: shifts 0-10 divide, 11-15 multiply by 2^(16 - shift).
inline float shiftFactor(uint8_t shift) {
    return shift <= 10 ? std::ldexp(1.0f, -int(shift)) : std::ldexp(1.0f, 16 - int(shift));
}

// TMEM bytes a sample area of the tile spans: one row of texels plus the whole lines above it.
inline uint64_t tmemSpanBytes(const TileDescriptor& tile, uint16_t sampleWidth, uint16_t sampleHeight) {
    const uint32_t sizShift = std::min<uint8_t>(tile.siz, 2);
    return ((uint64_t(sampleWidth) << sizShift) >> 1) + (uint64_t(sampleHeight) * 8 - 8) * tile.line;
}

// Whether that span may reach past TMEM: half of it holds palettes or the high halves of 32-bit texels.
inline bool exceedsTMEM(const TileDescriptor& tile, uint16_t sampleWidth, uint16_t sampleHeight, uint32_t tlut) {
    const uint64_t limit = (isRGBA32(tile) || tlut != 0) ? 2048 : 4096;
    return tmemSpanBytes(tile, sampleWidth, sampleHeight) > limit;
}

} // namespace Tessera

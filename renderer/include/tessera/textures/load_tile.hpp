// Copy of an RDP tile descriptor as a texture load or a draw used it.
#pragma once

#include <cstdint>

namespace Tessera {

struct LoadTile {
    uint8_t fmt = 0;      // RDP image format code; 0 = RGBA
    uint8_t siz = 0;      // texel size code: 0 = 4 bits, 1 = 8, 2 = 16, 3 = 32
    uint16_t line = 0;    // TMEM row stride in 64-bit words
    uint16_t tmem = 0;    // TMEM address in 64-bit words
    uint8_t palette = 0;
    uint8_t cms = 0, cmt = 0;
    uint8_t masks = 0, maskt = 0;
    uint8_t shifts = 0, shiftt = 0;
    uint8_t pad = 0;
    uint16_t uls = 0, ult = 0, lrs = 0, lrt = 0;
};
static_assert(sizeof(LoadTile) == 22);

} // namespace Tessera

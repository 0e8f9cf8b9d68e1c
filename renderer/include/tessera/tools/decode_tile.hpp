// The renderer tools' TMEM decoder: a rectangle of texels that an RDP tile descriptor describes,
// read from the 4 KiB texture-memory image as the RDP lays it out and turned into RGBA8 pixels.
// The texture cache's decode program follows the same rules on the GPU.
#pragma once

#include "tessera/textures/load_tile.hpp"

#include <cstdint>
#include <vector>

namespace Tessera {

// Fills `pixels` with width × height texels, row by row; each is RGBA8 with red in the lowest
// byte. `tmem` holds 4096 bytes; `tlut` is the other modes' look-up-table bits (0, 0x8000, 0xC000).
// Every read stays inside TMEM whatever the tile's fields hold.
void decodeTile(const uint8_t* tmem, const LoadTile& tile, uint32_t width, uint32_t height, uint32_t tlut,
                std::vector<uint32_t>& pixels);

} // namespace Tessera

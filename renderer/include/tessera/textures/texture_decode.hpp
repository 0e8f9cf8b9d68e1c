// The TMEM decode program's interface: its descriptor set (the TMEM byte image at binding 1, the
// RGBA output at binding 2) and its push constants.
#pragma once

#include "tessera/base/descriptor_set.hpp"
#include "tessera/textures/load_tile.hpp"

#include <cstdint>

namespace Tessera {

class TextureDecodeDescriptorSet : public DescriptorSetBase {
public:
    explicit TextureDecodeDescriptorSet(strata::RenderDevice* device);
    uint32_t tmemTexture, rgbaTexture;
};

struct TextureDecodeConstants {
    uint32_t width, height, fmt, siz;
    uint32_t address;  // TMEM byte address of the tile (its word address × 8)
    uint32_t stride;   // TMEM row stride in bytes
    uint32_t tlut, palette;

    static TextureDecodeConstants make(const LoadTile& tile, uint32_t width, uint32_t height, uint32_t tlut) {
        return {width, height, tile.fmt, tile.siz, uint32_t(tile.tmem) * 8, uint32_t(tile.line) * 8, tlut,
                tile.palette};
    }
};
static_assert(sizeof(TextureDecodeConstants) == 32);

} // namespace Tessera

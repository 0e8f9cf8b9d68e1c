/*
 * Registers one sampled texture and one read-write texture with the descriptor set, then creates
 * it; both are registered before that call.
 */
#include "tessera/textures/texture_decode.hpp"

#include "tessera/gpu/raster_sets.hpp"

namespace Tessera {

TextureDecodeDescriptorSet::TextureDecodeDescriptorSet(strata::RenderDevice* device) {
    tmemTexture = addDescriptor(*this, strata::RenderDescriptorRangeType::TEXTURE, 1);
    rgbaTexture = addDescriptor(*this, strata::RenderDescriptorRangeType::READ_WRITE_TEXTURE, 2);
    create(device);
}

} // namespace Tessera

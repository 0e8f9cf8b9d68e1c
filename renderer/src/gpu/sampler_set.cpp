/*
 * Builds one sampler for each pair of U and V address modes, plus a border sampler, all with the
 * same filter.
 */
#include "tessera/gpu/sampler_set.hpp"

#include <limits>

namespace Tessera {

strata::RenderSamplerDesc SamplerSet::description(size_t position, strata::RenderFilter filter, bool anisotropy) {
    using strata::RenderTextureAddressMode;
    static constexpr RenderTextureAddressMode modes[3] = {RenderTextureAddressMode::WRAP,
                                                          RenderTextureAddressMode::MIRROR,
                                                          RenderTextureAddressMode::CLAMP};
    strata::RenderSamplerDesc desc;
    desc.minFilter = filter;
    desc.magFilter = filter;
    desc.mipmapMode = strata::RenderMipmapMode::LINEAR;
    // The border position lies outside the three-by-three grid, so it is tested before modes is
    // indexed. In the grid the quotient picks U and the remainder V: position 5 gives 5 / 3 = 1,
    // mirror, and 5 % 3 = 2, clamp.
    if (position == border) {
        desc.addressU = desc.addressV = RenderTextureAddressMode::BORDER;
    } else {
        desc.addressU = modes[position / 3];
        desc.addressV = modes[position % 3];
    }
    desc.addressW = RenderTextureAddressMode::CLAMP;
    desc.mipLODBias = -0.25f;
    desc.maxAnisotropy = 16;
    desc.anisotropyEnabled = anisotropy;
    desc.comparisonFunc = strata::RenderComparisonFunction::NEVER;
    desc.comparisonEnabled = false;
    desc.borderColor = strata::RenderBorderColor::OPAQUE_BLACK;
    desc.minLOD = 0.0f;
    desc.maxLOD = std::numeric_limits<float>::max();
    return desc;
}

void SamplerSet::create(strata::RenderDevice* device, strata::RenderFilter filter, bool anisotropy) {
    for (size_t i = 0; i < count; ++i) samplers[i] = device->createSampler(description(i, filter, anisotropy));
}

void SamplerSet::release() {
    // The test lowers i before the body runs, so the unsigned index goes from count - 1 down to 0
    // without wrapping.
    for (size_t i = count; i-- > 0;) samplers[i].reset();
}

} // namespace Tessera

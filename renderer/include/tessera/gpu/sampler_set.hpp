// Ten samplers of one filter, one per pair of address modes, from which every immutable sampler of
// the renderer is taken.
#pragma once

#include "strata/rhi.hpp"

#include <array>
#include <memory>

namespace Tessera {

struct SamplerSet {
    // Positions 0-8: (wrap, mirror, clamp) for U × (wrap, mirror, clamp) for V; 9: border in both.
    static constexpr size_t count = 10;
    static constexpr size_t clampClamp = 8;
    static constexpr size_t border = 9;

    void create(strata::RenderDevice* device, strata::RenderFilter filter, bool anisotropy);
    static strata::RenderSamplerDesc description(size_t position, strata::RenderFilter filter, bool anisotropy);
    // Releases from the last position to the first.
    void release();

    std::array<std::unique_ptr<strata::RenderSampler>, count> samplers;
};

} // namespace Tessera

// The last draw of every presented frame: the image the console's video interface shows, scaled
// uniformly to fill the window along one axis and centred along the other.
#pragma once

#include "tessera/gpu/shader_library.hpp"
#include "tessera/math/vector.hpp"
#include "tessera/vi/vi.hpp"

#include <memory>

namespace Tessera {

struct VideoInterfaceDrawParams {
    strata::RenderDevice* device = nullptr;
    strata::RenderCommandList* commandList = nullptr;
    strata::RenderTexture* texture = nullptr;
    strata::RenderSwapChain* swapChain = nullptr;
    const ShaderLibrary* shaderLibrary = nullptr;
    float4 resolutionScale{1.0f, 1.0f, 0.0f, 0.0f};
    uint32_t downsampleMultiplier = 1;
    uint32_t textureWidth = 0;
    uint32_t textureHeight = 0;
    uint32_t filtering = 1;  // 0 nearest, 1 linear, 2 anti-aliased pixel scaling
    VI vi;
    bool removeBlackBorders = false;
};

class VideoInterfacePass {
public:
    struct ScreenRect {
        strata::RenderViewport viewport;
        strata::RenderRect scissor;
        // False when the video interface has no output size yet: there is nothing to place.
        bool valid = false;
    };

    // Uses only the swap chain's size and the VI; safe on any thread.
    static ScreenRect computeScreenRect(const strata::RenderSwapChain* swapChain, const VI& vi, float4 resolutionScale,
                                        uint32_t downsampleMultiplier, bool removeBlackBorders);
    // The same placement for a window of the given size.
    static ScreenRect computeScreenRect(uint32_t windowWidth, uint32_t windowHeight, const VI& vi,
                                        float4 resolutionScale, uint32_t downsampleMultiplier,
                                        bool removeBlackBorders);
    void draw(const VideoInterfaceDrawParams& params);

    std::unique_ptr<VideoInterfaceDescriptorSet> descriptorSet;
    const strata::RenderSampler* sampler = nullptr;
};

} // namespace Tessera

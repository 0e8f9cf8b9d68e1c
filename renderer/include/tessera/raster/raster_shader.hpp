// The raster description of one console draw call and what a pipeline made for it looks like: the
// fixed render states derived from the five words, the multisampling record every raster pipeline
// and render target shares, and the shader text the debugger writes out for a draw.
#pragma once

#include "strata/rhi.hpp"
#include "tessera/spirv/spirv_module.hpp"

#include <array>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Tessera {

using RenderFlags = uint32_t;

// Hashed as the 20 bytes it occupies, so it has no padding.
struct RenderParams {
    uint32_t ccL = 0;
    uint32_t ccH = 0;
    uint32_t omL = 0;
    uint32_t omH = 0;
    RenderFlags flags = 0;
};
static_assert(sizeof(RenderParams) == 20);

// XXH3-64 with seed 0 over the 20 bytes.
uint64_t hashRenderParams(const RenderParams& params);

namespace RasterCycle {
enum : uint32_t { ONE = 0, TWO = 1, COPY = 2, FILL = 3 };
}
inline uint32_t cycleType(const RenderParams& params) { return (params.omH >> 20) & 3u; }

struct RasterPipelineDesc {
    strata::RenderDevice* device = nullptr;
    const strata::RenderPipelineLayout* pipelineLayout = nullptr;
    const strata::RenderShader* vertexShader = nullptr;
    const strata::RenderShader* pixelShader = nullptr;
    bool blendEnabled = false;
    bool cullFront = false;
    bool depthClamp = false;
    bool depthTest = false;
    bool depthWrite = false;
    bool alphaAdd = false;
    bool highPrecisionColor = false;
    std::vector<strata::RenderSpecConstant> specConstants;
    strata::RenderMultisampling multisampling;
};

// Does the blend equation give the colour already in the target a non-zero weight.
bool usesBlender(const RenderParams& params);

// The render states of a specialized pipeline for `params`; programs, layout and device stay empty.
RasterPipelineDesc rasterPipelineSettings(const RenderParams& params, const strata::RenderMultisampling& multisampling);

strata::RenderMultisampling makeMultisampling(uint32_t sampleCount, bool sampleLocationsSupported);

// The device-level pipeline description a RasterPipelineDesc stands for.
strata::RenderGraphicsPipelineDesc rasterGraphicsPipelineDesc(const RasterPipelineDesc& desc);

struct RasterShaderText {
    std::string vertex;
    std::string pixel;
};

// Specialization-ready modules by slot: 0 vertex without flat colour, 1 vertex with it; pixel 2 and 3
// without flat colour (single-sampled and multisampled background depth), 8 and 9 with it.
using SpecializationModules = std::array<SpirvModule, 10>;

// Chooses the slots a description's programs come from.
struct RasterModuleSlots {
    uint32_t vertex, pixel;
};
RasterModuleSlots rasterModuleSlots(const RenderParams& params, uint32_t sampleCount);

class RasterShader {
public:
    // Builds the specialized pipeline. When a module cannot be specialized the shader gets no
    // pipeline, and its draws keep the generic ones.
    RasterShader(strata::RenderDevice* device, const RenderParams& params, const strata::RenderPipelineLayout* layout,
                 strata::RenderShaderFormat format, const strata::RenderMultisampling& multisampling,
                 const SpecializationModules& modules);

    static std::unique_ptr<strata::RenderPipeline> createPipeline(const RasterPipelineDesc& desc);
    static RasterShaderText generateHLSL(const RenderParams& params);

    RenderParams params;
    strata::RenderDevice* device;
    std::unique_ptr<strata::RenderPipeline> pipeline;
};

} // namespace Tessera

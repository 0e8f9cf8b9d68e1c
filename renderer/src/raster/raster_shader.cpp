/*
 * Turns one set of render parameters into a graphics pipeline. The settings functions decode the
 * packed mode words into a RasterPipelineDesc, and rasterGraphicsPipelineDesc expands that into
 * the full device description. The RasterShader constructor writes the five parameter words into
 * SPIR-V modules as specialization constants, creates both shaders and builds the pipeline.
 * generateHLSL expresses the same parameters as shader source instead. Compilation scratch is kept
 * per thread, so constructors on different threads do not share it.
 */
#include "tessera/raster/raster_shader.hpp"

#include "tessera/spirv/spirv_specializer.hpp"

#include <xxhash.h>

namespace Tessera {

namespace {

// The blender's selectors of one cycle: P and M choose colours (1 is the target's), A and B
// their factors (3 is zero).
struct BlenderCycle {
    uint32_t p, a, m, b;
};

// The two cycles' fields are interleaved in the upper half of omL: the first cycle's p sits at
// bits 30-31 and the second's at 28-29, with a, m and b each 4 bits below the one before. omL
// 0x4C000000 gives the first cycle p = 1 and a = 3.
BlenderCycle blenderCycle(uint32_t omL, bool second) {
    const uint32_t shift = second ? 0 : 2;
    return {(omL >> (28 + shift)) & 3u, (omL >> (24 + shift)) & 3u, (omL >> (20 + shift)) & 3u,
            (omL >> (16 + shift)) & 3u};
}

// The target's colour counts where its factor is not zero: p = 1, a = 3, m = 0 gives false.
bool readsTarget(const BlenderCycle& c) { return (c.p == 1 && c.a != 3) || (c.m == 1 && c.b != 3); }

bool bit(uint32_t word, uint32_t n) { return ((word >> n) & 1u) != 0; }

} // namespace

// Hashes the raw bytes, padding included if there is any, so equal parameters must match byte for
// byte to share a cache entry.
uint64_t hashRenderParams(const RenderParams& params) { return XXH3_64bits(&params, sizeof(params)); }

// Decides whether the pipeline must mix with the target. One-cycle mode looks at the first cycle,
// two-cycle mode at both, and other modes do not blend. In one-cycle mode omL 0x4C000000 blends
// because p is 1; with force blend added (0x4C004000) it does not, because the zero factor now
// counts.
bool usesBlender(const RenderParams& params) {
    const uint32_t cycle = cycleType(params);
    const bool forceBlend = bit(params.omL, 14);
    if (cycle == RasterCycle::TWO) {
        const BlenderCycle second = blenderCycle(params.omL, true);
        if (forceBlend ? readsTarget(second) : second.p == 1) return true;
    } else if (cycle != RasterCycle::ONE) {
        return false;
    }
    const BlenderCycle first = blenderCycle(params.omL, false);
    // Without force blend one cycle blends whenever its first colour is the target's, whatever
    // the factor says.
    if (forceBlend || cycle == RasterCycle::TWO) return readsTarget(first);
    return first.p == 1;
}

// Derives the state that follows from the parameters; the caller still has to fill in device,
// layout and shaders. In copy mode blending, culling and depth keep the defaults of
// RasterPipelineDesc.
RasterPipelineDesc rasterPipelineSettings(const RenderParams& params, const strata::RenderMultisampling& multisampling) {
    RasterPipelineDesc desc;
    if (cycleType(params) != RasterCycle::COPY) {
        desc.blendEnabled = usesBlender(params);
        desc.cullFront = bit(params.flags, 2);
        // Decal mode turns the fixed depth test off but leaves writes alone: omL 0xC30 gives
        // depthTest false and depthWrite true.
        const bool decal = ((params.omL >> 10) & 3u) == 3u;
        desc.depthTest = bit(params.omL, 4) && !decal;
        desc.depthWrite = bit(params.omL, 5);
    }
    desc.alphaAdd = bit(params.omL, 8);
    desc.depthClamp = bit(params.flags, 1);
    desc.highPrecisionColor = bit(params.flags, 29);
    desc.multisampling = multisampling;
    return desc;
}

strata::RenderMultisampling makeMultisampling(uint32_t sampleCount, bool sampleLocationsSupported) {
    strata::RenderMultisampling m;
    // Without support for sample locations the requested count is dropped and the defaults are
    // returned.
    if (!sampleLocationsSupported) return m;
    m.sampleCount = sampleCount;
    if (sampleCount <= 1) return m;
    m.sampleLocationsEnabled = true;
    static const strata::RenderMultisamplingLocation two[] = {{2, 2}, {6, 6}};
    static const strata::RenderMultisamplingLocation four[] = {{3, 1}, {7, 3}, {1, 5}, {5, 7}};
    static const strata::RenderMultisamplingLocation eight[] = {{4, 2}, {3, 5}, {6, 4}, {2, 1},
                                                                {1, 6}, {0, 3}, {5, 7}, {7, 0}};
    const strata::RenderMultisamplingLocation* table = sampleCount == 2   ? two
                                                       : sampleCount == 4 ? four
                                                       : sampleCount == 8 ? eight
                                                                          : nullptr;
    if (table)
        for (uint32_t i = 0; i < sampleCount; ++i) m.sampleLocations[i] = table[i];
    return m;
}

// The result points into desc (its specConstants) and into the static tables below, so desc must
// outlive its use.
strata::RenderGraphicsPipelineDesc rasterGraphicsPipelineDesc(const RasterPipelineDesc& desc) {
    using namespace strata;
    static const RenderInputSlot slots[] = {{0, 16, RenderInputSlotClassification::PER_VERTEX_DATA},
                                            {1, 8, RenderInputSlotClassification::PER_VERTEX_DATA},
                                            {2, 16, RenderInputSlotClassification::PER_VERTEX_DATA}};
    static const RenderInputElement elements[] = {{"POSITION", 0, 0, RenderFormat::R32G32B32A32_FLOAT, 0, 0},
                                                  {"TEXCOORD", 0, 1, RenderFormat::R32G32_FLOAT, 1, 0},
                                                  {"COLOR", 0, 2, RenderFormat::R32G32B32A32_FLOAT, 2, 0}};
    RenderGraphicsPipelineDesc g;
    g.pipelineLayout = desc.pipelineLayout;
    g.vertexShader = desc.vertexShader;
    g.pixelShader = desc.pixelShader;
    g.primitiveTopology = RenderPrimitiveTopology::TRIANGLE_LIST;
    g.inputSlots = slots;
    g.inputSlotsCount = 3;
    g.inputElements = elements;
    g.inputElementsCount = 3;
    g.cullMode = desc.cullFront ? RenderCullMode::FRONT : RenderCullMode::NONE;
    g.frontFace = RenderFrontFace::CLOCKWISE;
    g.depthClipEnabled = !desc.depthClamp;
    // Depth writes need the depth unit on, so a write without a test enables it with a comparison
    // that passes everything.
    g.depthEnabled = desc.depthTest || desc.depthWrite;
    g.depthFunction = desc.depthTest ? RenderComparisonFunction::LESS : RenderComparisonFunction::ALWAYS;
    g.depthWriteEnabled = desc.depthWrite;
    g.depthTargetFormat = RenderFormat::D32_FLOAT;
    g.stencilEnabled = false;
    g.stencilReadMask = g.stencilWriteMask = 0xFFFFFFFFu;
    g.renderTargetCount = 1;
    g.renderTargetFormat[0] = desc.highPrecisionColor ? RenderFormat::R16G16B16A16_UNORM : RenderFormat::R8G8B8A8_UNORM;
    RenderBlendDesc& blend = g.renderTargetBlend[0];
    if (desc.blendEnabled) {
        // The pixel program's second output carries the blend alpha.
        blend.blendEnabled = true;
        // The new colour is weighted by the blend alpha and the old by one minus it: an alpha of
        // 0.25 keeps three quarters of the old colour.
        blend.srcBlend = RenderBlend::SRC1_ALPHA;
        blend.dstBlend = RenderBlend::INV_SRC1_ALPHA;
    }
    if (desc.alphaAdd) {
        // The alpha factor needs blending on even where colours are not mixed, so this is separate
        // from the case above.
        blend.blendEnabled = true;
        blend.dstBlendAlpha = RenderBlend::ONE;
    }
    g.logicOpEnabled = false;
    g.alphaToCoverageEnabled = false;
    g.multisampling = desc.multisampling;
    g.specConstants = desc.specConstants.empty() ? nullptr : desc.specConstants.data();
    g.specConstantsCount = uint32_t(desc.specConstants.size());
    return g;
}

// Picks the module slots that RasterShaderCache::setup fills. Flags bit 3 set with 4 samples gives
// vertex 0 and pixel 3; bit 3 clear with 1 sample gives vertex 1 and pixel 8.
RasterModuleSlots rasterModuleSlots(const RenderParams& params, uint32_t sampleCount) {
    const bool noFlatColor = bit(params.flags, 3);
    const uint32_t multisampled = sampleCount >= 2 ? 1u : 0u;
    return {noFlatColor ? 0u : 1u, (noFlatColor ? 2u : 8u) + multisampled};
}

namespace {

// Each compilation thread keeps its constants and word buffers from one shader to the next.
struct SpecializationScratch {
    std::vector<SpirvSpecConstant> constants = std::vector<SpirvSpecConstant>(5);
    std::vector<uint32_t> vertexWords, pixelWords;
};
thread_local SpecializationScratch scratch;

bool specialize(const SpirvModule& module, std::vector<uint32_t>& words) {
    // A slot that holds no loaded module has nothing to specialize.
    if (module.wordCount == 0 || module.order.empty()) return false;
    return SpirvSpecializer::run(module, scratch.constants.data(), uint32_t(scratch.constants.size()), words, true) &&
           !words.empty();
}

} // namespace

// An early return leaves pipeline null; RasterShaderCache tests for that and does not store such a
// shader.
RasterShader::RasterShader(strata::RenderDevice* device_, const RenderParams& params_,
                           const strata::RenderPipelineLayout* layout, strata::RenderShaderFormat format,
                           const strata::RenderMultisampling& multisampling, const SpecializationModules& modules)
    : params(params_), device(device_) {
    if (format != strata::RenderShaderFormat::SPIRV) return;
    const RasterModuleSlots slots = rasterModuleSlots(params, multisampling.sampleCount);
    // The index is the specialization id, so this order is a contract with the modules: 0 is omL
    // and 4 is flags.
    const uint32_t values[5] = {params.omL, params.omH, params.ccL, params.ccH, params.flags};
    for (uint32_t id = 0; id < 5; ++id) {
        scratch.constants[id].specId = id;
        scratch.constants[id].values.assign(1, values[id]);
    }
    if (!specialize(modules[slots.vertex], scratch.vertexWords) || !specialize(modules[slots.pixel], scratch.pixelWords))
        return;
    // createShader takes a size in bytes, four to each word. The shaders are locals: they have to
    // last until createPipeline returns and are released after it.
    auto vertexShader = device->createShader(scratch.vertexWords.data(), scratch.vertexWords.size() * 4, "VSMain", format);
    auto pixelShader = device->createShader(scratch.pixelWords.data(), scratch.pixelWords.size() * 4, "PSMain", format);
    RasterPipelineDesc desc = rasterPipelineSettings(params, multisampling);
    desc.device = device;
    desc.pipelineLayout = layout;
    desc.vertexShader = vertexShader.get();
    desc.pixelShader = pixelShader.get();
    pipeline = createPipeline(desc);
}

std::unique_ptr<strata::RenderPipeline> RasterShader::createPipeline(const RasterPipelineDesc& desc) {
    return desc.device->createGraphicsPipeline(rasterGraphicsPipelineDesc(desc));
}

// Writes the parameters into the source as literals, so the shader compiler can fold them.
// RasterVS and RasterPS are merely declared, so the text must be linked with code that defines
// them.
RasterShaderText RasterShader::generateHLSL(const RenderParams& params) {
    const bool noFlatColor = (params.flags & 8u) != 0;
    std::string common =
        "uint select_uint(bool cond, uint val1, uint val2) {\n"
        "    return select(cond, val1, val2);\n"
        "}\n"
        "int select_int(bool cond, int val1, int val2) {\n"
        "    return select(cond, val1, val2);\n"
        "}\n"
        " typedef uint RenderFlags;\n"
        "    struct RenderParams {\n"
        "        uint ccL;\n"
        "        uint ccH;\n"
        "        uint omL;\n"
        "        uint omH;\n"
        "        RenderFlags flags;\n"
        "    };\n"
        "\n";
    common += "RenderParams getRenderParams() {RenderParams rp;rp.omL = " + std::to_string(params.omL) +
              "U;rp.omH = " + std::to_string(params.omH) + "U;rp.ccL = " + std::to_string(params.ccL) +
              "U;rp.ccH = " + std::to_string(params.ccH) + "U;rp.flags = " + std::to_string(params.flags) +
              ";; return rp; }";

    RasterShaderText text{common, common};
    text.vertex +=
        "void RasterVS(const RenderParams, in float4, in float2, in float4, out float4, out float2, out float4, out "
        "float4);[shader(\"vertex\")]void VSMain(   in float4 iPosition : POSITION,   in float2 iUV : TEXCOORD,   in "
        "float4 iColor : COLOR,   out float4 oPosition : SV_POSITION,   out float2 oUV : TEXCOORD,   out float4 "
        "oSmoothColor : COLOR0";
    // Without flat colour the output leaves the stage interface, but RasterVS still needs
    // somewhere to write it, hence the local. The pixel text drops its input in the same case, or
    // the two stages would not match.
    text.vertex += noFlatColor ? ") { float4 oFlatColor;" : ", out float4 oFlatColor : COLOR1) {";
    text.vertex += "   RasterVS(getRenderParams(), iPosition, iUV, iColor, oPosition, oUV, oSmoothColor, oFlatColor);}";

    text.pixel +=
        "bool RasterPS(const RenderParams, float4, float2, float4, float4, bool, out float4, out "
        "float4);[shader(\"pixel\")]void PSMain(  in float4 vertexPosition : SV_POSITION, in float2 vertexUV : "
        "TEXCOORD, in float4 vertexSmoothColor : COLOR0";
    if (!noFlatColor) text.pixel += ", nointerpolation in float4 vertexFlatColor : COLOR1";
    text.pixel += ", out float4 pixelColor : SV_TARGET0, out float4 pixelAlpha : SV_TARGET1) {";
    // The smooth colour replaces the missing input, so RasterPS keeps one signature.
    if (noFlatColor) text.pixel += "float4 vertexFlatColor = vertexSmoothColor;";
    text.pixel +=
        "   float4 resultColor;   float4 resultAlpha;   if (!RasterPS(getRenderParams(), vertexPosition, vertexUV, "
        "vertexSmoothColor, vertexFlatColor, false, resultColor, resultAlpha)) discard;   pixelColor = resultColor;   "
        "pixelAlpha = resultAlpha;}";
    return text;
}

} // namespace Tessera

#pragma once
// Turns a workload's framebuffer pairs into GPU commands on one render worker: every draw call
// becomes a render instruction (a clear, a draw with its pipeline, scissor and placement on a
// possibly widened target, or a vertex depth test), and the instructions of each pair are replayed
// into its render targets. Keeps what lives from frame to frame: the texture slots mirrored from
// the texture cache, per-framebuffer parameter buffers and sets, placeholder targets and its own
// uploader for the per-draw records.
#include "tessera/gpu/buffer_uploader.hpp"
#include "tessera/gpu/raster_sets.hpp"
#include "tessera/gpu/render_worker.hpp"
#include "tessera/gpu/shader_library.hpp"
#include "tessera/math/vector.hpp"
#include "tessera/raster/raster_shader.hpp"
#include "tessera/workload/draw_records.hpp"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace Tessera {

class FramebufferManager;
class RasterShaderCache;
class RSPProcessor;
class RSPWorldProcessor;
class TextureCache;
class Workload;
struct FramebufferStorageEntry;
struct RSPOutputBuffers;
struct Texture;

// The per-draw record the raster programs index by `renderIndex`.
struct RenderIndices {
    uint32_t instanceIndex = 0;
    uint32_t faceIndicesStart = 0;
    uint32_t rdpTileIndex = 0;
    uint32_t rdpTileCount = 0;
    uint32_t highlightColor = 0;  // packed RGBA, 0 = none
};
static_assert(sizeof(RenderIndices) == 20);

struct FrameParams {
    uint32_t frameCount = 0;
    uint32_t viewUbershaders = 0;
    float ditherNoiseStrength = 1.0f;
};
static_assert(sizeof(FrameParams) == 12);

struct FramebufferParams {
    float2 resolution;
    float2 resolutionScale;
    float horizontalMisalignment = 0.0f;
};
static_assert(sizeof(FramebufferParams) == 20);

// Push constants of the raster programs.
struct RasterParams {
    uint32_t renderIndex = 0;
    uint32_t padding[3] = {};
    float2 screenScale;
    float2 screenOffset;
};
static_assert(sizeof(RasterParams) == 32);

// Push constants of the vertex depth test.
struct RSPVertexTestZCB {
    float2 resolutionScale;
    uint32_t vertexIndex = 0;
    uint32_t srcIndexStart = 0;
    uint32_t dstIndexStart = 0;
    uint32_t indexCount = 0;
};
static_assert(sizeof(RSPVertexTestZCB) == 24);

// Draw-buffer slots of a workload that the renderer binds.
namespace DrawBufferSlots {
inline constexpr size_t FaceIndices = 11, RDPParams = 13, RenderParams = 16, RDPTiles = 17, GPUTiles = 18,
                        RectPositions = 27, RectTexcoords = 28, RectColors = 29;
}

class FramebufferRenderer {
public:
    enum InstructionType : uint32_t {
        NoOperation = 0,
        IndexedTriangles = 2,
        Triangles = 3,
        Rectangles = 4,
        Clear = 5,
        VertexTestZ = 6,
    };
    enum InstructionFlag : uint8_t {
        TestZIndices = 1,     // draw with the vertex depth test's indices
        DitherNoise = 2,      // draw the dither-noise passes after the draw
        DitherNoiseAlt = 4,   // only the alternative noise pass
    };

    struct Instruction {
        uint32_t type = NoOperation;
        strata::RenderRect clearRect;
        float4 clearColor;  // a depth clear uses x
        RenderParams renderParams;
        const strata::RenderPipeline* pipeline = nullptr;
        RSPVertexTestZCB testZConstants;
        float2 screenScale;
        float2 screenOffset;
        strata::RenderRect scissor;
        uint32_t start = 0;
        uint32_t triangleCount = 0;
        uint8_t instructionFlags = 0;
    };

    struct FramebufferResources {
        FramebufferResources() = default;
        FramebufferResources(FramebufferResources&&) = default;
        FramebufferResources& operator=(FramebufferResources&&) = default;
        ~FramebufferResources();

        std::unique_ptr<strata::RenderBuffer> paramsBuffer;
        std::unique_ptr<FramebufferDescriptorSet> readDepthSet;
        std::unique_ptr<FramebufferDescriptorSet> writeDepthSet;
        FramebufferStorageEntry* storage = nullptr;
        std::vector<std::vector<uint32_t>> renderLists;
        std::vector<uint64_t> renderOrder;
        strata::RenderViewport viewport;
    };

    struct AddParams {
        RenderWorker* worker = nullptr;
        FramebufferStorageEntry* storage = nullptr;
        const Workload* workload = nullptr;
        uint32_t pairIndex = 0;
        uint32_t nativeWidth = 0;
        uint32_t nativeHeight = 0;
        uint32_t targetWidth = 0;
        uint32_t targetHeight = 0;
        const RasterShaderCache* shaderCache = nullptr;
        float2 resolutionScale{1.0f, 1.0f};
        float consoleAspectRatio = 4.0f / 3.0f;
        float targetAspectRatio = 4.0f / 3.0f;
        float originWeight = 0.0f;
        float horizontalMisalignment = 0.0f;
        bool forceUbershaders = false;
        bool ditherNoisePasses = false;
        bool ditherNoiseAlternative = false;
        uint32_t maxDrawCalls = 0;
    };

    struct TileCopyBinding {
        strata::RenderTexture* texture = nullptr;
        uint32_t slot = 0;
        strata::RenderTextureView* view = nullptr;
    };

    // Room a new texture set gets for `textureCount` slots: half again, so that a growing cache does
    // not make a set every frame.
    static uint32_t textureSetCapacity(uint32_t textureCount) { return uint32_t((3ull * textureCount + 3) / 2); }

    FramebufferRenderer(RenderWorker* worker, const ShaderLibrary* shaderLibrary);
    FramebufferRenderer(const FramebufferRenderer&) = delete;
    FramebufferRenderer& operator=(const FramebufferRenderer&) = delete;
    ~FramebufferRenderer();

    void resetFramebuffers(RenderWorker* worker, bool viewUbershaders, const strata::RenderMultisampling& multisampling,
                           float ditherNoiseStrength);
    void updateTextureCache(TextureCache* textureCache);
    void addFramebuffer(const AddParams& params);
    // `gpuTiles` has room for `tileCount` entries.
    void resolveTiles(const TextureTile* tiles, uint32_t tileCount, GPUTile* gpuTiles,
                      const FramebufferManager& framebufferManager, TextureCache* textureCache, uint64_t accessFrame);
    void endFramebuffers(RenderWorker* worker, const Workload& workload);
    // On the worker's open list. `vertexProcessor`, `vertexOutputs` and the world vertex pass
    // `interpolationProcessor` may be null.
    void recordSetup(RenderWorker* worker, const std::vector<BufferUploader*>& uploaders,
                     RSPProcessor* vertexProcessor, const RSPOutputBuffers* vertexOutputs,
                     RSPWorldProcessor* interpolationProcessor = nullptr);
    void recordFramebuffer(RenderWorker* worker, uint32_t index);
    void waitForUploaders();
    void advanceFrame() { frameParams.frameCount++; }
    void destroyDummyTargets();

    // The texture-map snapshot.
    std::vector<uint32_t> textureVersions;
    std::vector<Texture*> textureSlots;
    std::vector<Texture*> replacementSlots;
    std::vector<uint32_t> freeTextureSlots;
    uint32_t textureCount = 0;
    uint32_t textureMapVersion = 0;
    bool replacementsEnabled = false;

    std::vector<Instruction> instructions;
    std::vector<RenderIndices> renderIndices;
    std::vector<TileCopyBinding> tileCopyBindings;
    // The slots the last frame's tile copies took: they go back to the map's textures (or the
    // placeholder) before the copies are retired.
    std::vector<uint32_t> tileCopySlotsWritten;
    std::vector<strata::RenderTextureBarrier> tileCopyBarriers;
    std::unique_ptr<BufferUploader> bufferUploader;
    std::array<strata::RenderInputSlot, 3> inputSlots;
    std::array<strata::RenderVertexBufferView, 3> triangleVertexViews{};
    std::array<strata::RenderVertexBufferView, 3> rectVertexViews{};
    strata::RenderIndexBufferView triangleIndexView;
    strata::RenderBuffer* testZIndexBuffer = nullptr;
    strata::RenderIndexBufferView testZIndexView;
    StagedBuffer renderIndicesBuffer;
    StagedBuffer frameParamsBuffer;
    const strata::RenderPipelineLayout* pipelineLayout = nullptr;
    const strata::RenderPipeline* ditherNoiseAddPipeline = nullptr;
    const strata::RenderPipeline* ditherNoiseSubPipeline = nullptr;
    const strata::RenderPipeline* ditherNoiseSubAltPipeline = nullptr;
    std::unique_ptr<RasterCommonDescriptorSet> commonSet;
    // Set 1; with descriptor indexing also set 2. Without it (the bounded form) set 2 is
    // `tmemSet`, whose slots hold one-dimensional images.
    std::unique_ptr<TextureDescriptorSet> textureSet;
    std::unique_ptr<TextureDescriptorSet> tmemSet;
    std::unique_ptr<strata::RenderTexture> dummyColorTexture, dummyDepthTexture;
    std::unique_ptr<strata::RenderTextureView> dummyColorView, dummyDepthView;
    bool dummyColorReady = false, dummyDepthReady = false;
    // What bounded slots hold until a texture is written there: every slot of a bounded set must
    // hold an image of its view's dimension.
    std::unique_ptr<strata::RenderTexture> placeholderImage, placeholderTMEM;
    std::unique_ptr<strata::RenderBuffer> placeholderBuffer;
    bool placeholdersReady = false;
    std::vector<uint32_t> appliedTextureVersions;
    uint32_t appliedTextureMapVersion = 0;
    bool appliedReplacementsEnabled = false;
    std::unique_ptr<VertexTestZDescriptorSet> vertexTestZSet;
    FrameParams frameParams;
    const ShaderLibrary* shaderLibrary;
    std::vector<FramebufferResources> framebufferResources;
    std::vector<BufferUploader*> recordedUploaders;
    uint32_t framebufferCount = 0;

private:
    uint32_t allocateTextureSlot(strata::RenderTexture* texture);
    void writeTextureSlot(uint32_t slot, const Texture* texture, const Texture* replacement);
    void createTextureSets(strata::RenderDevice* device, uint32_t capacity);
    void replayRenderList(strata::RenderCommandList* list, FramebufferResources& resources,
                          const std::vector<uint32_t>& renderList, bool& depthRead);
    void bindGraphicsState(strata::RenderCommandList* list, FramebufferResources& resources, bool depthRead);

    bool boundless_ = false;
    std::vector<strata::RenderTextureBarrier> barrierScratch_;
};

} // namespace Tessera

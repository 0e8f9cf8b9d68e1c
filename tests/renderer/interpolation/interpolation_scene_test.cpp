// Two game frames in which a square moves across the screen, matched and drawn at weights between
// them on the software driver: the vertex processing, the world vertex pass and the framebuffer
// renderer run as the workload queue runs them, and the square's pixels land between its two
// positions in proportion to the weight, on a 4:3 target and on a widened one.
#include "tessera/interpolation/workload_jobs.hpp"
#include "tessera/raster/raster_shader_cache.hpp"
#include "tessera/rsp/rsp_processor.hpp"

#include "../drawing/renderer_fixture.hpp"
#include "workload_ring.hpp"

#include <gtest/gtest.h>

namespace {

using namespace tessera_test;

// Both frames give the square's group this id, which is how the second frame's transform finds its
// partner in the first.
constexpr uint32_t MovingId = 7;
constexpr float Half = 0.1f;  // half the square's side in clip space
// On the 160-pixel frame these centres fall at console pixels 40 and 120 (80 + 80 * x). With Half
// on either side the square stays inside the frame, so no edge is clipped and its centroid is its
// true centre.
constexpr float StartX = -0.5f, EndX = 0.5f;

// Holds two matched game frames and the processors that turn them into an image. The frames are
// built and matched once in SetUp; drawFrame then redraws the second one at any weight, so the
// cases of a test differ only in weight and target shape.
class InterpolationSceneTest : public RendererTest {
protected:
    void SetUp() override {
        RendererTest::SetUp();
        shaders = ubershaderCache(device.get(), *library);
        drawUploader = std::make_unique<BufferUploader>(device.get());
        tileUploader = std::make_unique<BufferUploader>(device.get());
        for (WorkloadJobSlot* s : {&viewProjectionSlot, &worldSlot}) s->createUploader(device.get());
        vertexProcessor.setup(device.get());
        worldProcessor.createDescriptorSet(device.get());
        // The fixture's own release function is copied before the member is replaced, and the new
        // closure calls that copy last. Everything created here is therefore gone before the
        // fixture lets go of its own objects. Calling releaseObjects from inside the closure
        // instead would recurse without end.
        auto release = releaseObjects;
        releaseObjects = [this, release] {
            worldOutputs = {};
            worldProcessor.destroyDescriptorSet();
            vertexProcessor.destroy();
            viewProjectionSlot.uploader.reset();
            worldSlot.uploader.reset();
            drawUploader.reset();
            tileUploader.reset();
            ring.reset();
            shaders.reset();
            release();
        };
        ring = std::make_unique<WorkloadRing>();
        for (uint32_t slot : {0u, 1u}) buildFrame(slot, slot == 0 ? StartX : EndX);
        buildTransformIdMap((*ring)[0]);
        const uint32_t first[1] = {0}, second[1] = {1};
        // The first frame has nothing before it, so it is matched against an empty map. The second
        // is matched against maps[0], which must be filled by then.
        FrameMap none;
        maps[0].prepare(ring->span(), first);
        maps[0].matchPrevious(worker.get(), ring->span(), none, *drawUploader, uploads, tiles, lookAts);
        maps[1].prepare(ring->span(), second);
        maps[1].matchPrevious(worker.get(), ring->span(), maps[0], *drawUploader, uploads, tiles, lookAts);
    }

    // A white square in the console's 160 × 120 frame, its world transform at `x` in clip space.
    void buildFrame(uint32_t slot, float x) {
        Workload& w = (*ring)[slot];
        w.reset();
        w.addFramebufferPair(0x100000, 0, 2, NativeWidth, 0);
        w.fbPairs[0].drawRect = pixels(0, 0, NativeWidth, NativeHeight);
        DrawData& d = w.drawData;
        // View and projection are identity, so the world translation alone places the square in
        // clip space. The projection and the vertices below refer to this camera as index 1.
        d.viewTransforms.push_back(float4x4::identity());
        d.projTransforms.push_back(float4x4::identity());
        d.viewProjTransforms.push_back(float4x4::identity());
        d.viewProjGroups.push_back(0);
        // With 80 and 60 as both scale and offset, clip x -0.5 lands on console pixel 80 - 40 =
        // 40. The test's expected centre uses the same formula.
        d.rspViewports.push_back({{80.0f, 60.0f, 1.0f}, {80.0f, 60.0f, 0.0f}});
        d.viewportClipRatios.insert(d.viewportClipRatios.end(), {1, 1, -1, -1});
        d.viewportOrigins.push_back(int16_t(0x800));
        w.fbPairs[0].appendProjection(1, Projection::Perspective);

        TransformGroup moving;
        moving.id = MovingId;
        moving.order = 0;
        // Mode 1 blends the translation whatever its length. Only two frames exist, so there is no
        // earlier step by which an automatic mode could judge this move to be steady.
        moving.posMode = 1;
        const uint32_t world = WorkloadRing::addWorld(
            w, translationMatrix({x, 0.0f, 0.0f}), WorkloadRing::addGroup(w, moving),
            {{-Half, -Half, 0.5f}, {Half, -Half, 0.5f}, {-Half, Half, 0.5f}, {Half, Half, 0.5f}});
        // These lists run parallel to the four corner positions passed to addWorld, one entry per
        // vertex and four colour bytes each. A missing entry would shift the attributes of the
        // vertices after it.
        for (uint32_t v = 0; v < 4; ++v) {
            d.colorsNormals.insert(d.colorsNormals.end(), {255, 255, 255, 255});
            d.viewProjIndices.push_back(1);
            d.fogIndices.push_back(0);
            d.lightIndices.push_back(0);
            d.lightCounts.push_back(0);
        }
        // The two triangles share the edge between corners 1 and 2 and have the same winding, so
        // they cover the square without a gap.
        d.faceIndices = {0, 1, 2, 1, 3, 2};
        DrawCall call = drawCall(0, OneCycleMode);
        // All four corners use the same world matrix, so the range of matrices the draw refers to
        // is a single index.
        call.minModelMatrix = call.maxModelMatrix = uint16_t(world);
        // The colour comes from the vertices alone. They are white, which puts the square well
        // above the 0.5 threshold in centroidX.
        setCombiner(call, Shade, NoFlatColor);
        d.renderParams.push_back(call.renderParams);
        d.rdpParams.emplace_back();
        w.fbPairs[0].addDrawCall(call);
    }

    // One displayed frame of the second game frame at `weight`; returns the colour target.
    std::vector<float> drawFrame(float weight, bool widened) {
        // Slot 1 is the frame being shown; slot 0 matters only through the matched pair. The order
        // below is fixed: the CPU jobs fill the matrix lists, their uploads are queued, the passes
        // are bound and recorded, and only after the GPU has finished are the results read.
        Workload& w = (*ring)[1];
        FramebufferRenderer::AddParams p = widened ? widenedParams(nullptr) : addParams(nullptr);
        const uint32_t width = p.targetWidth, height = p.targetHeight;
        FramebufferStorageEntry* storage = makeStorage(width, height);
        p.storage = storage;
        p.workload = &w;
        p.shaderCache = shaders.get();
        p.forceUbershaders = true;
        p.maxDrawCalls = w.fbPairs[0].drawCallCount;

        // The same workload is drawn again for each case, so the output usage left by the last
        // call is cleared before ranges, uploads and output buffers are set up.
        w.clearOutputUsage();
        w.updateDrawRanges();
        w.uploadDrawData(worker.get(), *drawUploader);
        w.ensureOutputBuffers(worker.get());

        // The previous weight is 0, so velocities are measured from the first frame's position. At
        // weight 0.25 the square has gone from -0.5 to -0.25, a velocity of 0.25.
        WorkloadJobContext context{worker.get(), ring->span(), &maps[1], &maps[0], weight, 0.0f};
        context.aspectRatioScale = p.targetAspectRatio / p.consoleAspectRatio;
        // This holds on the 4:3 target too, where nothing is widened, because the previous map is
        // matched.
        EXPECT_TRUE(needsViewProjectionJob(context));
        // Each job runs before its upload, since the upload requests point into the lists that the
        // job fills.
        runViewProjectionJob(viewProjectionSlot, context);
        uploadViewProjections(viewProjectionSlot, context);
        runWorldJob(worldSlot, context);
        uploadWorldMatrices(worldSlot, context);

        renderer->resetFramebuffers(worker.get(), false, RenderMultisampling{}, 1.0f);
        renderer->addFramebuffer(p);
        tileUploader->queueUploads(worker.get(), {{w.drawData.gpuTiles.data(), 0, 0, sizeof(GPUTile),
                                                   RenderBufferFlag::UNORDERED_ACCESS, {},
                                                   &w.drawBuffers[DrawBufferSlots::GPUTiles]}});
        renderer->endFramebuffers(worker.get(), w);

        auto& b = w.drawBuffers;
        // The buffers are passed by position and the slots are not in sequence: 24 stands before
        // 23, and 12 comes last.
        const RSPInputBuffers inputs{&b[0],  &b[1],  &b[2],  &b[3],  &b[4],  &b[5],  &b[6],  &b[7],  &b[8],
                                     &b[9],  &b[10], &b[19], &b[20], &b[21], &b[22], &b[24], &b[23], &b[12]};
        RSPOutputBuffers outputs{{w.outputBuffers[0].buffer.get(), 0},
                                 {w.outputBuffers[1].buffer.get(), 0},
                                 {w.outputBuffers[2].buffer.get(), 0}};
        // The weights go in as 0 and then weight here, but as weight and then 0 in bindWorkload
        // below. Both are floats, so a swapped pair would still compile.
        vertexProcessor.bind({uint32_t(w.drawData.worldIndices.size()), 0, &inputs, &outputs, 0.0f, weight});
        // Every call starts its world outputs at the front of the buffers again, where the copies
        // below read from offset 0.
        for (size_t o : {RSPWorldProcessor::PositionOutput, RSPWorldProcessor::NormalOutput,
                         RSPWorldProcessor::VelocityOutput})
            w.outputBuffers[o].used = 0;
        worldProcessor.bindWorkload(w, weight, 0.0f);

        worker->commandList->begin();
        renderer->recordSetup(worker.get(),
                              {drawUploader.get(), tileUploader.get(), viewProjectionSlot.uploader.get(),
                               worldSlot.uploader.get()},
                              &vertexProcessor, &outputs, &worldProcessor);
        // Clearing first leaves the square as the only lit area, which the centroid depends on.
        storage->colorTarget->clearColorTarget(worker.get());
        storage->depthTarget->clearDepthTarget(worker.get());
        renderer->recordFramebuffer(worker.get(), 0);
        // The world pass's positions and velocities, copied out for the host.
        const uint64_t bytes = 16 * w.drawData.worldIndices.size();
        // Each vertex has one float4 of 16 bytes in either output, so the four corners take 64
        // bytes.
        for (size_t i = 0; i < 2; ++i) {
            const size_t output = i == 0 ? RSPWorldProcessor::PositionOutput : RSPWorldProcessor::VelocityOutput;
            worldOutputs[i] = makeBuffer(bytes, RenderHeapType::READBACK, 0);
            // The world pass writes this buffer earlier in the same command list, so the copy
            // needs a barrier before it reads.
            const RenderBufferBarrier barrier{w.outputBuffers[output].buffer.get(), 1};
            worker->commandList->barriers(RenderBarrierStage::COPY, &barrier, 1, nullptr, 0);
            worker->commandList->copyBufferRegion(worldOutputs[i].get(), 0, w.outputBuffers[output].buffer.get(), 0, bytes);
        }
        worker->commandList->end();
        // The recorded copies read what the uploaders prepare, so these must be done before the
        // list is submitted.
        renderer->waitForUploaders();
        worker->execute();
        worker->wait();
        renderer->advanceFrame();
        return readTexture(storage->colorTarget->texture.get(), width, height);
    }

    // The centre of the lit pixels, in console pixels across.
    static float centroidX(const std::vector<float>& texels, uint32_t width, float scaleX) {
        // Averages the columns of lit pixels, taking each at its centre, and divides by the
        // target's scale. At weight 0.25 and scale 3 the square covers columns 156 to 203; their
        // centres average 180, which is console pixel 60.
        double sum = 0.0, count = 0.0;
        for (size_t i = 0; i < texels.size() / 4; ++i) {
            if (texels[4 * i] < 0.5f) continue;
            sum += double(i % width) + 0.5;
            count += 1.0;
        }
        // With nothing lit the result is -1, which lies off the frame and fails the comparison
        // instead of dividing by zero.
        return count > 0 ? float(sum / count) / scaleX : -1.0f;
    }

    std::unique_ptr<RasterShaderCache> shaders;
    std::unique_ptr<BufferUploader> drawUploader, tileUploader;
    std::unique_ptr<WorkloadRing> ring;
    // Entry 0 is the first frame's match and entry 1 the second's, made against entry 0.
    std::array<FrameMap, 2> maps;
    WorkloadJobSlot viewProjectionSlot, worldSlot;
    RSPProcessor vertexProcessor;
    RSPWorldProcessor worldProcessor;
    std::array<std::unique_ptr<RenderBuffer>, 2> worldOutputs;
    bool uploads = false, tiles = false, lookAts = false;
};

TEST_F(InterpolationSceneTest, MovedObjectLandsBetweenItsTwoPositions) {
    // Index 1 is the square's transform. Without a match nothing would be blended and the checks
    // below would mean little, so the test stops here.
    ASSERT_TRUE(maps[1].workloadInterpolations[1].worldInterpolations[1].matched);
    struct Case {
        float weight;
        bool widened;
    };
    for (const Case& c : {Case{0.25f, false}, Case{0.5f, false}, Case{0.75f, false}, Case{0.5f, true}}) {
        const std::vector<float> image = drawFrame(c.weight, c.widened);
        const float clipX = StartX + (EndX - StartX) * c.weight;
        // A full-width projection on the widened target keeps its shape by narrowing in clip space.
        const float narrowing = c.widened ? 0.75f : 1.0f;
        // For weight 0.25 clipX is -0.25, giving 80 - 20 = 60 on the 4:3 target.
        const float expected = 80.0f + 80.0f * clipX * narrowing;
        const uint32_t width = c.widened ? 4 * NativeWidth : 3 * NativeWidth;
        EXPECT_NEAR(centroidX(image, width, c.widened ? 4.0f : 3.0f), expected, 0.5f)
            << "weight " << c.weight << (c.widened ? " widened" : "");
        // World space: the first corner at the blended place, moved since weight 0.
        const float4 position = readBuffer<float4>(worldOutputs[0].get(), 1)[0];
        const float4 velocity = readBuffer<float4>(worldOutputs[1].get(), 1)[0];
        // The first corner lies Half to the left of the centre, so at weight 0.25 it is at -0.35.
        // Widening acts on the projection only, so narrowing plays no part in world space.
        EXPECT_NEAR(position.x, clipX - Half, 1e-5f) << c.weight;
        EXPECT_EQ(position.w, 1.0f);
        EXPECT_NEAR(velocity.x, clipX - StartX, 1e-5f) << c.weight;
        EXPECT_EQ(velocity.w, 0.0f);
    }
}

} // namespace

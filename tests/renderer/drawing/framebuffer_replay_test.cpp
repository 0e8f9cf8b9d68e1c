// Replay of a pair's instructions through a command list that writes down what it is asked, against
// tables of the expected calls: state that does not change is not set again, the read-only depth
// framebuffer is entered and left only when a draw needs it, dither passes repeat the draw, a vertex
// depth test is followed by a full re-bind, and clears cover the whole target or their rectangle.
#include "renderer_fixture.hpp"

#include "../gpu/recording_list.hpp"
#include "tessera/framebuffer/framebuffer_manager.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

namespace {

using namespace tessera_test;
using R = FramebufferRenderer;

// Stands in for a pipeline where only its address counts: the log looks that address up and prints
// the name given to it.
class FakePipeline : public strata::RenderPipeline {
public:
    void setName(const std::string&) const override {}
    uint32_t getProgram(const std::string&) const override { return 0; }
};

// Turns each call it overrides into one line of text, in call order, so a whole replay compares as
// a list of strings. Objects appear by the name registered for their address, and arguments left
// out of the text are not checked by the tables.
class CallLog : public RecordingCommandList {
public:
    std::vector<std::string> calls;
    std::map<const void*, std::string> names;

    // Null is tested before the lookup, so it reads as none even if a null pointer was registered
    // as a key. An object nobody registered reads as ?, which matches no expected line.
    std::string name(const void* object) const {
        if (!object) return "none";
        const auto found = names.find(object);
        return found == names.end() ? "?" : found->second;
    }
    static std::string rect(const RenderRect& r) {
        return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
               std::to_string(r.bottom);
    }

    // One call gives one line: the stage bits, then the buffers, then the textures. An access
    // value of 1 prints as read and any other as write. Layout values index the table and are
    // capped at 5, its last entry.
    void barriers(uint32_t stages, const RenderBufferBarrier* buffers, uint32_t bufferCount,
                  const RenderTextureBarrier* textures, uint32_t textureCount) override {
        static const char* layouts[] = {"?", "general", "shaderRead", "colourWrite", "depthWrite", "depthRead"};
        std::string call = "barrier " + std::to_string(stages);
        for (uint32_t i = 0; i < bufferCount; i++)
            call += " " + name(buffers[i].buffer) + (buffers[i].accessBits == 1 ? ":read" : ":write");
        for (uint32_t i = 0; i < textureCount; i++)
            call += " " + name(textures[i].texture) + ":" + layouts[std::min<uint32_t>(uint32_t(textures[i].layout), 5)];
        calls.push_back(call);
    }
    void setFramebuffer(const RenderFramebuffer* framebuffer) override { calls.push_back("framebuffer " + name(framebuffer)); }
    void setGraphicsPipelineLayout(const RenderPipelineLayout*) override { calls.push_back("layout"); }
    void setGraphicsDescriptorSet(RenderDescriptorSet* set, uint32_t index) override {
        calls.push_back("set " + std::to_string(index) + " " + name(set));
    }
    void setViewports(const RenderViewport*, uint32_t) override { calls.push_back("viewport"); }
    // The view array's address is what gets named, so the line tells which set of views was bound,
    // not what the views contain. The index view below works the same way.
    void setVertexBuffers(uint32_t, const RenderVertexBufferView* views, uint32_t, const RenderInputSlot*) override {
        calls.push_back("vertices " + name(views));
    }
    void setIndexBuffer(const RenderIndexBufferView* view) override { calls.push_back("indices " + name(view)); }
    void setScissors(const RenderRect* rects, uint32_t) override { calls.push_back("scissor " + rect(rects[0])); }
    void setPipeline(const RenderPipeline* pipeline) override { calls.push_back("pipeline " + name(pipeline)); }
    // Prints the first 32-bit word of the constants, which the tables expect to be the
    // instruction's number: push 3 belongs to instructions[3].
    void setGraphicsPushConstants(uint32_t, const void* data, uint32_t, uint32_t) override {
        calls.push_back("push " + std::to_string(*static_cast<const uint32_t*>(data)));
    }
    void drawInstanced(uint32_t count, uint32_t, uint32_t start, uint32_t) override {
        calls.push_back("draw " + std::to_string(count) + " @" + std::to_string(start));
    }
    void drawIndexedInstanced(uint32_t count, uint32_t, uint32_t start, int32_t, uint32_t) override {
        calls.push_back("drawIndexed " + std::to_string(count) + " @" + std::to_string(start));
    }
    // A count of 0 means the whole target, and then the rectangles are not read.
    void clearColor(uint32_t, RenderColor, const RenderRect* rects, uint32_t count) override {
        calls.push_back(count ? "clear colour " + rect(rects[0]) : "clear colour whole");
    }
    void clearDepth(bool, bool, float depth, uint32_t, const RenderRect*, uint32_t count) override {
        calls.push_back("clear depth " + std::to_string(depth).substr(0, 3) + (count ? " rect" : ""));
    }
    void setComputePipelineLayout(const RenderPipelineLayout*) override { calls.push_back("compute layout"); }
    void setComputePushConstants(uint32_t, const void*, uint32_t, uint32_t) override { calls.push_back("compute push"); }
    void setComputeDescriptorSet(RenderDescriptorSet* set, uint32_t index) override {
        calls.push_back("compute set " + std::to_string(index) + " " + name(set));
    }
    void dispatch(uint32_t, uint32_t, uint32_t) override { calls.push_back("dispatch"); }
    void copyBufferRegion(const RenderBuffer* destination, uint64_t, const RenderBuffer*, uint64_t, uint64_t) override {
        calls.push_back("copy " + name(destination));
    }
};

// Runs the renderer through translation and recording with a CallLog in place of the worker's
// command list. Tests describe the draws, call replay() and compare the text. A test that records
// something other than recordFramebuffer() translates by itself and calls record() directly.
class FramebufferReplayTest : public RendererTest {
protected:
    // Translates the pair into the storage and replays it into the log; `prepare` may adjust the
    // instructions first.
    std::vector<std::string> replay(FramebufferStorageEntry* storage, FramebufferRenderer::AddParams p,
                                    const std::function<void()>& prepare = {}) {
        workload->indexCount = 64;
        workload->ensureOutputBuffers(worker.get());
        translate(p);
        renderer->endFramebuffers(worker.get(), *workload);
        renderer->waitForUploaders();
        // Instructions exist only after translate(), and the recording reads their pipelines, so a
        // test's changes to them have to happen between the two.
        if (prepare) prepare();

        return record(storage, [&] { renderer->recordFramebuffer(worker.get(), 0); });
    }

    // What `recording` asks of the worker's list, with the renderer's objects and the storage's
    // named.
    std::vector<std::string> record(FramebufferStorageEntry* storage, const std::function<void()>& recording) {
        auto logList = std::make_unique<CallLog>();
        CallLog* recorded = logList.get();
        auto& n = recorded->names;
        if (storage->colorTarget) n[storage->colorTarget->texture.get()] = "colour";
        if (storage->depthTarget) n[storage->depthTarget->texture.get()] = "depth";
        n[storage->framebuffer.get()] = "write";
        n[storage->depthReadFramebuffer.get()] = "read";
        n[renderer->commonSet->descriptorSet.get()] = "common";
        n[renderer->textureSet->descriptorSet.get()] = "textures";
        if (renderer->tmemSet) n[renderer->tmemSet->descriptorSet.get()] = "tmem";
        // The depth sets are those of pair 0, so a translation must have run before this, and the
        // workload's first pair is the one that is named.
        n[renderer->framebufferResources[0].readDepthSet->descriptorSet.get()] = "readDepth";
        n[renderer->framebufferResources[0].writeDepthSet->descriptorSet.get()] = "writeDepth";
        n[renderer->vertexTestZSet->descriptorSet.get()] = "testZ";
        n[renderer->testZIndexBuffer] = "testZIndices";
        n[renderer->rectVertexViews.data()] = "rect";
        n[renderer->triangleVertexViews.data()] = "triangle";
        n[&renderer->triangleIndexView] = "faces";
        n[&renderer->testZIndexView] = "testZ";
        n[library->rspVertexTestZ.pipeline.get()] = "vertexTestZ";
        n[renderer->dummyColorTexture.get()] = "dummyColour";
        n[renderer->dummyDepthTexture.get()] = "dummyDepth";
        n[renderer->placeholderImage.get()] = "placeholder";
        n[renderer->placeholderTMEM.get()] = "placeholderTMEM";
        n[renderer->frameParamsBuffer.deviceBuffer.get()] = "frameParams";
        n[renderer->renderIndicesBuffer.deviceBuffer.get()] = "renderIndices";
        n[&pipelineA] = "A";
        n[&pipelineB] = "B";
        n[&noiseAdd] = "noiseAdd";
        n[&noiseSub] = "noiseSub";
        n[&noiseAlt] = "noiseAlt";
        for (const auto& [object, name] : extraNames) n[object] = name;

        std::unique_ptr<strata::RenderCommandList> list = std::move(logList);
        // The worker holds the log only while the recording runs. The second swap gives the worker
        // its own list back, and the log stays alive in list until its calls are copied into the
        // result.
        std::swap(worker->commandList, list);
        recording();
        std::swap(worker->commandList, list);
        return recorded->calls;
    }

    // Gives instruction n the pipeline.
    void usePipeline(uint32_t n, const strata::RenderPipeline* pipeline) { renderer->instructions[n].pipeline = pipeline; }

    FakePipeline pipelineA, pipelineB, noiseAdd, noiseSub, noiseAlt;
    std::map<const void*, std::string> extraNames;
    // The lines that open a storage with both targets, then the full set of bindings that follows,
    // which starts out with the writable depth set.
    const std::vector<std::string> openTarget = {"barrier 1 colour:colourWrite depth:depthWrite", "framebuffer write"};
    const std::vector<std::string> bindAll = {"layout", "set 0 common", "set 1 textures", "set 2 tmem",
                                              "set 3 writeDepth", "viewport"};
};

std::vector<std::string> join(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Draw 1 repeats draw 0, so just its push and draw are expected. Draw 2 needs decal depth: a
// barrier, the read framebuffer, set 3 and the pipeline change, while vertices and scissor stay
// bound. Draw 3 stays in that state, and draw 4 goes back for its depth write.
TEST_F(FramebufferReplayTest, RedundantStateIsSkippedAndDecalDepthIsEnteredOnce) {
    pair().appendProjection(0, Projection::Rectangle);
    const uint32_t modes[] = {0, 0, DecalDepth | DepthCompare, DecalDepth | DepthCompare, DepthUpdate | DepthCompare};
    for (uint32_t i = 0; i < 5; i++) {
        DrawCall call = drawCall(modes[i], OneCycleMode, pixels(0, 0, NativeWidth, NativeHeight),
                                 i == 4 ? pixels(0, 0, 80, 60) : pixels(0, 0, NativeWidth, NativeHeight));
        // Gives every draw its own start, 0 to 24 in steps of 6, so the draw lines can be told
        // apart.
        call.vertexIndexStart = 6 * i;
        pair().addDrawCall(call);
    }
    FramebufferStorageEntry* storage = makeStorage(3 * NativeWidth, 3 * NativeHeight);
    const auto calls = replay(storage, addParams(storage), [&] {
        // Draws 0, 1 and 4 share a pipeline, yet A is expected again at draw 4 because B was bound
        // in between.
        for (uint32_t n : {0u, 1u, 4u}) usePipeline(n, &pipelineA);
        for (uint32_t n : {2u, 3u}) usePipeline(n, &pipelineB);
    });
    EXPECT_EQ(calls, join({openTarget, bindAll,
                           {"vertices rect", "indices none", "scissor 0,0,480,360", "pipeline A", "push 0", "draw 6 @0",
                            "push 1", "draw 6 @6",
                            "barrier 1 depth:depthRead", "framebuffer read", "set 3 readDepth", "pipeline B", "push 2",
                            "draw 6 @12",
                            "push 3", "draw 6 @18",
                            "barrier 1 depth:depthWrite", "framebuffer write", "set 3 writeDepth",
                            "scissor 0,0,240,180", "pipeline A", "push 4", "draw 6 @24"}}));
}

// Each noise draw is followed by two extra passes, add and then subtract, or by a single one with
// the alternative. The passes reuse the push constants and geometry of the draw, so only the
// pipeline changes. Having bound their own, they force pipeline A to be set again for the second
// draw, though both draws use it.
TEST_F(FramebufferReplayTest, DitherNoisePassesRepeatTheDraw) {
    pair().appendProjection(0, Projection::Rectangle);
    const uint32_t noiseDither = 2 << 6;
    pair().addDrawCall(drawCall(0, OneCycleMode | noiseDither));
    pair().addDrawCall(drawCall(0, OneCycleMode | noiseDither));
    FramebufferStorageEntry* storage = makeStorage(3 * NativeWidth, 3 * NativeHeight);
    struct Case {
        bool alternative;
        std::vector<std::string> draws;
    };
    const Case cases[] = {
        {false, {"pipeline A", "push 0", "draw 6 @0", "pipeline noiseAdd", "draw 6 @0", "pipeline noiseSub",
                 "draw 6 @0", "pipeline A", "push 1", "draw 6 @0", "pipeline noiseAdd", "draw 6 @0",
                 "pipeline noiseSub", "draw 6 @0"}},
        {true, {"pipeline A", "push 0", "draw 6 @0", "pipeline noiseAlt", "draw 6 @0", "pipeline A", "push 1",
                "draw 6 @0", "pipeline noiseAlt", "draw 6 @0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.alternative);
        FramebufferRenderer::AddParams p = addParams(storage);
        p.ditherNoisePasses = true;
        p.ditherNoiseAlternative = c.alternative;
        const auto calls = replay(storage, p, [&] {
            usePipeline(0, &pipelineA);
            usePipeline(1, &pipelineA);
            renderer->ditherNoiseAddPipeline = &noiseAdd;
            renderer->ditherNoiseSubPipeline = &noiseSub;
            renderer->ditherNoiseSubAltPipeline = &noiseAlt;
        });
        EXPECT_EQ(calls, join({openTarget, bindAll, {"vertices rect", "indices none", "scissor 0,0,480,360"}, c.draws}));
    }
}

// The depth moves to its read layout, then a compute dispatch writes the index buffer. After it
// nothing bound earlier is relied on: layout, sets, viewport, vertices, indices, scissor and
// pipeline are all expected again, even though the second draw matches the first.
TEST_F(FramebufferReplayTest, VertexDepthTestIsFollowedByAFullRebind) {
    pair().appendProjection(1, Projection::Perspective);
    pair().addDrawCall(drawCall(DepthCompare, OneCycleMode));
    DrawCall marker = drawCall(0, OneCycleMode);
    marker.vertexTestZ = 1;
    pair().addDrawCall(marker);
    // No draws lie between the markers, and the dispatch is expected all the same. The closing
    // marker, instruction 2, records nothing, so the next push is 3.
    marker.vertexTestZ = 2;
    pair().addDrawCall(marker);
    pair().addDrawCall(drawCall(DepthCompare, OneCycleMode));
    FramebufferStorageEntry* storage = makeStorage(3 * NativeWidth, 3 * NativeHeight);
    const auto calls = replay(storage, addParams(storage), [&] {
        usePipeline(0, &pipelineA);
        usePipeline(3, &pipelineA);
    });
    const std::vector<std::string> draw = {"vertices triangle", "indices faces", "scissor 0,0,480,360", "pipeline A"};
    // Set 3 comes back as the read set, and the last draw stays in the read framebuffer: it
    // compares depth without writing it.
    EXPECT_EQ(calls, join({openTarget, bindAll, draw, {"push 0", "drawIndexed 6 @0"},
                           {"barrier 3 depth:depthRead", "framebuffer read", "set 3 readDepth",
                            "barrier 2 testZIndices:write", "pipeline vertexTestZ", "compute layout", "compute push",
                            "compute set 0 testZ", "compute set 1 readDepth", "dispatch",
                            "barrier 1 testZIndices:read", "layout", "set 0 common", "set 1 textures", "set 2 tmem",
                            "set 3 readDepth", "viewport"},
                           draw, {"push 3", "drawIndexed 6 @0"}}));
}

// The first fill covers the target and is cleared without a rectangle. The second, 10 to 30 in
// native pixels, becomes 30 to 90 at scale 3.
TEST_F(FramebufferReplayTest, ClearsCoverTheTargetOrTheirRectangle) {
    pair().appendProjection(0, Projection::Rectangle);
    pair().addDrawCall(drawCall(0, FillMode));
    pair().addDrawCall(drawCall(0, FillMode, pixels(10, 10, 30, 30)));
    FramebufferStorageEntry* both = makeStorage(3 * NativeWidth, 3 * NativeHeight);
    EXPECT_EQ(replay(both, addParams(both)),
              join({openTarget, bindAll, {"clear colour whole", "clear colour 30,30,90,90"}}));

    // The same pair is translated again onto a storage with only depth, where no layout, sets or
    // viewport are expected before the clears.
    FramebufferStorageEntry* depthOnly = makeStorage(3 * NativeWidth, 3 * NativeHeight, false, true);
    EXPECT_EQ(replay(depthOnly, addParams(depthOnly)),
              (std::vector<std::string>{"barrier 1 depth:depthWrite", "framebuffer write", "clear depth 0.0",
                                        "clear depth 0.0"}));
}

// A storage without a depth target records no depth transitions: there is nothing to move.
TEST_F(FramebufferReplayTest, StorageWithoutDepthSkipsDepthModes) {
    // With a depth target, the first draw would enter the read-only framebuffer and the second
    // would leave it. Here both keep the bindings of the opening, and the second adds just its
    // push and draw.
    pair().appendProjection(1, Projection::Perspective);
    pair().addDrawCall(drawCall(DecalDepth | DepthCompare, OneCycleMode));
    pair().addDrawCall(drawCall(DepthUpdate, OneCycleMode));
    FramebufferStorageEntry* colorOnly = makeStorage(3 * NativeWidth, 3 * NativeHeight, true, false);
    const auto calls = replay(colorOnly, addParams(colorOnly), [&] {
        usePipeline(0, &pipelineA);
        usePipeline(1, &pipelineA);
    });
    EXPECT_EQ(calls, join({{"barrier 1 colour:colourWrite", "framebuffer write"}, bindAll,
                           {"vertices triangle", "indices faces", "scissor 0,0,480,360", "pipeline A", "push 0",
                            "drawIndexed 6 @0", "push 1", "drawIndexed 6 @0"}}));
}

// The placeholders move to their read layouts once; the other uploaders' copies come first, their
// read barriers before the vertex passes and this renderer's own after them; tile copies last.
TEST_F(FramebufferReplayTest, SetupOrdersUploadsAndTransitionsPlaceholdersOnce) {
    // No draws are added, so the renderer's own upload in the table is frameParams alone;
    // renderIndices has a name in record() but no line.
    FramebufferStorageEntry* storage = makeStorage(3 * NativeWidth, 3 * NativeHeight);
    translate(addParams(storage));
    FramebufferManager framebuffers;
    // The tile below refers to this copy by its hash, 3, and the copy's texture must then be moved
    // to shaderRead.
    TileCopy& copy = framebuffers.tileCopies[3];
    copy.texture = makeTexture(4, 4, RenderFormat::R8G8B8A8_UNORM, RenderTextureFlag::RENDER_TARGET);
    TextureTile tile;
    tile.used = tile.fromTileCopy = 1;
    tile.hash = 3;
    tile.tileCopyWidth = tile.tileCopyHeight = 4;
    GPUTile gpuTile;
    renderer->resolveTiles(&tile, 1, &gpuTile, framebuffers, nullptr, 0);
    BufferUploader other(device.get());
    StagedBuffer otherTarget;
    // The words and otherTarget are passed by address, so both are declared outside the call and
    // live to the end of the test.
    const std::vector<uint32_t> words(4, 1);
    other.queueUploads(worker.get(), {{words.data(), 0, 4, 4, RenderBufferFlag::UNORDERED_ACCESS, {}, &otherTarget}});
    renderer->endFramebuffers(worker.get(), *workload);
    renderer->waitForUploaders();
    other.waitForStaging();
    // Names are bound to addresses, so they are taken once the uploads have been waited for and
    // the device buffer is in place.
    extraNames = {{otherTarget.deviceBuffer.get(), "other"}, {copy.texture.get(), "tileCopy"}};

    // Both uploaders go through each step together: write barriers, then copies, then read
    // barriers, with the other uploader ahead in every step.
    const std::vector<std::string> uploads = {"barrier 4 other:write", "barrier 4 frameParams:write", "copy other",
                                              "copy frameParams", "barrier 7 other:read", "barrier 7 frameParams:read",
                                              "barrier 3 tileCopy:shaderRead"};
    auto setup = [&] { renderer->recordSetup(worker.get(), {&other}, nullptr, nullptr); };
    EXPECT_EQ(record(storage, setup),
              join({{"barrier 3 dummyColour:shaderRead", "barrier 3 dummyDepth:depthRead",
                     "barrier 3 placeholder:shaderRead placeholderTMEM:shaderRead"},
                    uploads}));
    // Uploads and the tile barrier are recorded again, while the placeholders are already in their
    // read layouts and add no lines.
    EXPECT_EQ(record(storage, setup), uploads);
}

} // namespace

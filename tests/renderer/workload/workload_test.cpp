/*
 * Checks how a workload is reset, how it gains framebuffer pairs, and how its arrays reach GPU
 * buffers. The reset and pair tests need no device; the others run on a fixture that owns a render
 * worker and a freshly reset workload. Uploads go through a recording sink in place of the real
 * uploader: draw ranges are updated, the requests are handed to the sink, and the ranges are then
 * marked as uploaded. Because that state persists in the workload, a later pass sees only what was
 * appended since, and the cases for output buffer growth build on each other in order.
 */
#include "tessera/workload/workload.hpp"

#include "gpu_fixture.hpp"

#include <gtest/gtest.h>

#include <map>

namespace {

using namespace Tessera;

// Puts one default element into every array, so that reset has something to clear.
void fillEveryArray(Workload& workload) {
    // Adds three elements to whatever an array already holds, so none is empty before the reset
    // and those with a single default element have to shrink.
    workload.drawData.forEachArray([](size_t, auto& array) { array.resize(array.size() + 3); });
}

TEST(WorkloadReset, LeavesExactlyTheDefaults) {
    Workload workload;
    fillEveryArray(workload);
    workload.fbPairCount = 3;
    workload.drawCallCount = 9;
    workload.indexCount = 12;
    workload.renderFactor = 2.0f;
    workload.messages.emplace_back();
    workload.transformMap.emplace(1, 2);
    workload.drawRanges[4] = {5, 6};
    // Outputs 2 and 6 get the same use so that the difference shows afterwards: reset clears the
    // first and leaves the second at 64.
    workload.outputBuffers[2].used = 64;
    workload.outputBuffers[6].used = 64;
    workload.reset();

    // Array number -> element count after reset; every array not listed is empty.
    const std::map<size_t, size_t> defaults = {{18, 1}, {19, 1}, {20, 1}, {27, 1}, {35, 1}, {36, 4}, {37, 1},
                                               {46, 1}, {47, 1}, {48, 1}, {49, 1}, {50, 1}, {51, 1}};
    // The callback receives each array's number along with the array, which lets one loop check
    // arrays of different element types against the table.
    workload.drawData.forEachArray([&](size_t number, auto& array) {
        auto expected = defaults.find(number);
        EXPECT_EQ(array.size(), expected == defaults.end() ? 0u : expected->second) << "array " << number;
    });
    const DrawData& data = workload.drawData;
    for (const auto* transforms : {&data.viewTransforms, &data.projTransforms, &data.viewProjTransforms,
                                   &data.worldTransforms})
        EXPECT_EQ(transforms->front(), float4x4::identity());
    // The one default that fills four elements, matching the entry {36, 4} in the table above.
    EXPECT_EQ(data.viewportClipRatios, (std::vector<int16_t>{1, 1, -1, -1}));
    EXPECT_EQ(data.rspViewports.front(), (RSPViewport{{1, 1, 1}, {0, 0, 0}}));
    EXPECT_EQ(data.transformGroups.front(), (TransformGroup{0xFFFFFFFF, 1, 2, 2, 2, 2, 2, 0, 0, 2, 2, 1, 0, 0}));
    for (const auto* zeros : {&data.worldGroups, &data.viewProjGroups}) EXPECT_EQ(zeros->front(), 0);
    for (const auto* zeros : {&data.worldSegmentedAddresses, &data.worldPhysicalAddresses, &data.worldVertexStarts})
        EXPECT_EQ(zeros->front(), 0u);
    EXPECT_EQ(data.viewportOrigins.front(), 0);

    EXPECT_EQ(workload.fbPairCount, 0u);
    // The count is 0 but one empty pair stays in storage, so the current index of 0 refers to a
    // real element even before the first pair is added.
    EXPECT_EQ(workload.fbPairs.size(), 1u);
    EXPECT_EQ(workload.currentFramebufferPairIndex(), 0u);
    EXPECT_TRUE(workload.fbPairs[0].isEmpty());
    EXPECT_EQ(workload.drawCallCount, 0u);
    EXPECT_EQ(workload.indexCount, 0u);
    EXPECT_EQ(workload.renderFactor, 1.0f);
    EXPECT_TRUE(workload.messages.empty());
    EXPECT_TRUE(workload.transformMap.empty());
    // Range 4 was set to {5, 6}; the sum checks start and count together.
    for (const DrawRange& range : workload.drawRanges) EXPECT_EQ(range.start + range.count, 0u);
    EXPECT_EQ(workload.outputBuffers[2].used, 0u);
    EXPECT_EQ(workload.outputBuffers[6].used, 64u) << "the index output keeps its use until it is sized";
}

// Whether a pair can be reused depends on draw calls and on operations before or after it. One of
// these is enough to keep the pair and append another.
TEST(WorkloadPairs, AnEmptyLastPairIsReusedOtherwiseOneIsAppended) {
    struct Case {
        const char* name;
        void (*prepare)(FramebufferPair&);
        uint32_t expectedCount;
    };
    const Case cases[] = {
        {"empty", [](FramebufferPair&) {}, 1},
        {"with a draw call",
         [](FramebufferPair& pair) {
             pair.appendProjection(0, Projection::Rectangle);
             pair.addDrawCall(DrawCall{});
         },
         2},
        {"with an operation before",
         [](FramebufferPair& pair) { pair.operationsBefore.push_back(FramebufferOperation::makeWriteChanges(1, 2)); },
         2},
        {"with an operation after",
         [](FramebufferPair& pair) { pair.operationsAfter.push_back(FramebufferOperation::makeWriteChanges(1, 2)); },
         2},
    };
    for (const Case& c : cases) {
        Workload workload;
        workload.reset();
        workload.addFramebufferPair(0x100000, 0, 2, 320, 0x200000);
        ASSERT_EQ(workload.fbPairCount, 1u);
        // Changes the pair just added, so the next call finds it either still empty or in use.
        c.prepare(workload.fbPairs[0]);
        workload.addFramebufferPair(0x300000, 0, 3, 640, 0x400000);
        EXPECT_EQ(workload.fbPairCount, c.expectedCount) << c.name;
        // The index is read after the second add: 0 when the pair was reused, 1 when one was
        // appended. Either way the current pair must carry the second call's addresses, size and
        // width.
        const FramebufferPair& current = workload.fbPairs[workload.currentFramebufferPairIndex()];
        EXPECT_EQ(current.colorAddress, 0x300000u) << c.name;
        EXPECT_EQ(current.colorSiz, 3) << c.name;
        EXPECT_EQ(current.colorWidth, 640) << c.name;
        EXPECT_EQ(current.depthAddress, 0x400000u) << c.name;
        EXPECT_TRUE(current.isEmpty() && current.discardedFramebuffers.empty()) << c.name;
    }
}

// Stands in for the buffer uploader: copies the requested elements the way it does and counts how
// often each element of each slot was copied.
class RecordingUploader : public BufferUploadSink {
public:
    // lastRequests is replaced by each call, while copies accumulates over all of them. The worker
    // is not used.
    void queueUploads(RenderWorker*, const std::vector<BufferUploadRequest>& requests) override {
        lastRequests = requests;
        for (const BufferUploadRequest& request : requests) {
            if (!request.active()) continue;
            std::vector<uint32_t>& counts = copies[request.target];
            // Counts only grow and new entries start at 0, so an element left out by the requests
            // shows as 0 and one sent twice as 2.
            if (counts.size() < request.end) counts.resize(request.end);
            for (uint64_t i = request.begin; i < request.end; i++) counts[i]++;
        }
    }

    std::vector<BufferUploadRequest> lastRequests;
    // Keyed by buffer address, so lookups work only while the workload that owns the buffers is
    // alive.
    std::map<const StagedBuffer*, std::vector<uint32_t>> copies;
};

class WorkloadGpuTest : public strata_test::GpuTest {
protected:
    void SetUp() override {
        // The base set-up has to run first, since the worker is created from the device.
        GpuTest::SetUp();
        worker = std::make_unique<RenderWorker>(device.get(), "Workload Graphics", strata::RenderCommandListType::DIRECT);
        workload = std::make_unique<Workload>();
        workload->reset();
        // Destroys the workload, with the buffers it created through the worker, before the worker
        // itself.
        releaseObjects = [this] {
            workload.reset();
            worker.reset();
        };
    }

    // The order matters: the ranges must cover the new elements before the upload reads them, and
    // marking comes last so that the next pass starts where this one ended. Without the marking,
    // the same elements would be requested again.
    void synchronise(RecordingUploader& uploader) {
        workload->updateDrawRanges();
        workload->uploadDrawData(worker.get(), uploader);
        workload->markRangesUploaded();
    }

    std::unique_ptr<RenderWorker> worker;
    std::unique_ptr<Workload> workload;
};

TEST_F(WorkloadGpuTest, UploadsCopyEachElementOnceInTableOrder) {
    RecordingUploader uploader;
    DrawData& data = workload->drawData;
    // The first pass sends positions 0 to 5 and two lights; the second must send only positions 6
    // to 8 and the third light. An element here is a single coordinate, not a whole vertex.
    data.positions = {1, 2, 3, 4, 5, 6};
    data.rspLights.resize(2);
    data.triColors = {0.5f};
    synchronise(uploader);
    data.positions.insert(data.positions.end(), {7, 8, 9});
    data.rspLights.resize(3);
    synchronise(uploader);

    const std::vector<BufferUploadRequest>& list = uploader.lastRequests;
    ASSERT_EQ(list.size(), Workload::UploadListSize);
    // Position in the request list against draw buffer number. The numbers are not contiguous (14,
    // 15 and 18 are absent, for example), so list[18] is the request for buffer 21, the lights.
    const uint8_t slots[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 16, 17, 19, 20, 21, 22, 27, 28, 29};
    for (size_t i = 0; i < list.size(); i++) EXPECT_EQ(list[i].target, &workload->drawBuffers[slots[i]]) << i;
    EXPECT_EQ(list[4].viewFormats.size(), 2u) << "colours and normals are two views of one buffer";
    EXPECT_EQ(list[18].stride, 48u);

    EXPECT_EQ(uploader.copies[&workload->drawBuffers[0]], std::vector<uint32_t>(9, 1));
    EXPECT_EQ(uploader.copies[&workload->drawBuffers[21]], std::vector<uint32_t>(3, 1));
    EXPECT_EQ(uploader.copies[&workload->drawBuffers[29]], std::vector<uint32_t>(1, 1));

    // With nothing appended, the list keeps its full length and each request has an empty range.
    auto before = uploader.copies;
    synchronise(uploader);
    ASSERT_EQ(uploader.lastRequests.size(), Workload::UploadListSize);
    for (const BufferUploadRequest& request : uploader.lastRequests) EXPECT_EQ(request.begin, request.end);
    EXPECT_EQ(uploader.copies, before) << "an upload without new elements copies nothing";
}

// Output 0 at 1000 vertices: 16 per vertex is 16000, plus half is 24000, rounded up to 94 steps of
// 256 gives 24064. Output 1 takes 8 per vertex: 12000 becomes 12032.
TEST_F(WorkloadGpuTest, OutputBuffersGrowByHalfInStepsOf256AndNeverShrink) {
    struct Case {
        size_t vertices;
        uint32_t indexCount;
        std::array<uint64_t, 7> capacities;
    };
    // The rows share one workload, so the last one, back at a single vertex, shows that the
    // capacities of the row before are kept.
    const Case cases[] = {
        {0, 0, {0, 0, 0, 0, 0, 0, 0}},
        {1, 0, {256, 256, 256, 256, 256, 256, 0}},
        {1000, 10, {24064, 12032, 24064, 24064, 24064, 24064, 256}},
        {1, 0, {24064, 12032, 24064, 24064, 24064, 24064, 256}},
    };
    for (const Case& c : cases) {
        // The length of worldIndices sets the vertex count for outputs 0 to 5; indexCount alone
        // sizes output 6.
        workload->drawData.worldIndices.assign(c.vertices, 0);
        workload->indexCount = c.indexCount;
        workload->ensureOutputBuffers(worker.get());
        for (size_t i = 0; i < 7; i++) {
            const OutputBuffer& output = workload->outputBuffers[i];
            EXPECT_EQ(output.capacity, c.capacities[i]) << c.vertices << " vertices, output " << i;
            // No buffer is created while the capacity is 0.
            EXPECT_EQ(output.buffer != nullptr, c.capacities[i] != 0) << c.vertices << " vertices, output " << i;
        }
    }
}

} // namespace

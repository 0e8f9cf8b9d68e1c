/*
 * Checks that arrays queued on a BufferUploader reach the staging and device buffers of their
 * targets, with barriers and copies recorded just for the requests that need them. A list goes
 * through queueUploads, which makes or grows the buffers, then through three record calls on the
 * worker's command list, and waitForStaging has to return before that list is executed. Some tests
 * run this on the GPU and compare the bytes read back; others swap in a recording list and inspect
 * the calls. The fixture's targets keep their buffers from one upload to the next, so one test can
 * cover both growth and reuse.
 */
#include "tessera/gpu/buffer_uploader.hpp"

#include "gpu_fixture.hpp"
#include "recording_list.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <numeric>
#include <random>

namespace {

using namespace strata;
using Tessera::BufferUploader;
using Tessera::BufferUploadRequest;
using Tessera::RenderWorker;
using Tessera::StagedBuffer;

// The expected size is one and a half times the bytes, cut to a whole number and rounded up to a
// multiple of 256, with 256 as the least. The pair 171 and 172 sits on the edge: 171 gives 256.5,
// cut to 256, while 172 gives 258 and moves on to 512.
TEST(BufferUploaderSizes, GrowByHalfInStepsOf256) {
    const std::pair<uint64_t, uint64_t> cases[] = {{0, 256}, {100, 256}, {171, 256}, {172, 512}, {1000, 1536},
                                                   {4096, 6144}};
    for (const auto& [bytes, size] : cases) EXPECT_EQ(Tessera::stagedBufferSize(bytes), size) << bytes;
}

class UploaderTest : public strata_test::GpuTest {
protected:
    void SetUp() override {
        GpuTest::SetUp();
        worker = std::make_unique<RenderWorker>(device.get(), "Workload Graphics", RenderCommandListType::DIRECT);
        // The uploader goes first because its end finishes pending staging, which still writes
        // into the targets' staging buffers. Only then can the targets be emptied.
        releaseObjects = [this] {
            uploader.reset();
            for (StagedBuffer& s : targets) {
                // The views first: a move-assignment replaces the buffers they look into before them.
                s.formattedViews.clear();
                s = StagedBuffer();
            }
            worker.reset();
        };
    }

    // Replaces the worker's list by one that only records what the uploader asks of it.
    tessera_test::RecordingCommandList* recordOnly() {
        auto fake = std::make_unique<tessera_test::RecordingCommandList>();
        // The worker owns the recording list from here on, so the raw pointer is valid only until
        // commandList is replaced again. Tests finish their checks on it before they move realList
        // back.
        auto* raw = fake.get();
        realList = std::move(worker->commandList);
        worker->commandList = std::move(fake);
        return raw;
    }

    // Needs a queueUploads call before it and, with the real list, a begin() as well. The copies
    // have to lie between the two barrier calls, which prepare the device buffers for writing and
    // then hand them on to later use.
    void record() {
        uploader->recordPreCopyBarriers(worker.get());
        uploader->recordCopies(worker.get());
        uploader->recordPostCopyBarriers(worker.get());
    }

    // Uploads on the GPU and reads every device buffer back.
    void uploadAndSubmit(const std::vector<BufferUploadRequest>& requests) {
        uploader->queueUploads(worker.get(), requests);
        worker->commandList->begin();
        record();
        worker->commandList->end();
        // Recording names only buffers and ranges, so the staging bytes may still be on their way
        // up to here. The GPU reads them once the list runs, hence this wait comes before execute.
        uploader->waitForStaging();
        worker->execute();
        worker->wait();
    }

    std::vector<uint8_t> readBack(StagedBuffer& target, uint64_t bytes) {
        RenderBufferDesc desc;
        desc.size = bytes;
        desc.heapType = RenderHeapType::READBACK;
        auto readback = device->createBuffer(desc);
        {
            // The copy is recorded within this object's scope, and the buffer is mapped only after
            // the scope has closed, because the bytes are there only once the copy has run.
            Tessera::RenderWorkerExecution execution(worker.get());
            worker->commandList->copyBufferRegion(readback.get(), 0, target.deviceBuffer.get(), 0, bytes);
        }
        std::vector<uint8_t> out(bytes);
        std::memcpy(out.data(), readback->map(), bytes);
        readback->unmap();
        return out;
    }

    std::unique_ptr<RenderWorker> worker;
    std::unique_ptr<RenderCommandList> realList;
    std::unique_ptr<BufferUploader> uploader = std::make_unique<BufferUploader>(nullptr);
    StagedBuffer targets[3];
};

// The bounds count elements, not bytes, and the end is exclusive: from 0 to 300 floats gives 1200
// bytes.
template <typename T>
std::vector<uint8_t> bytesOf(const std::vector<T>& v, size_t from, size_t to) {
    const auto* p = reinterpret_cast<const uint8_t*>(v.data());
    return {p + from * sizeof(T), p + to * sizeof(T)};
}

TEST_F(UploaderTest, DeviceBuffersHoldTheArraysAfterUploadAndGrowth) {
    std::vector<float> positions(300);
    std::iota(positions.begin(), positions.end(), 0.5f);
    std::vector<uint32_t> indices(1000);
    std::iota(indices.begin(), indices.end(), 7u);
    std::vector<BufferUploadRequest> requests = {
        {positions.data(), 0, 100, 12, RenderBufferFlag::FORMATTED, {uint32_t(RenderFormat::R32_FLOAT)}, &targets[0]},
        {indices.data(), 0, 1000, 4, RenderBufferFlag::FORMATTED,
         {uint32_t(RenderFormat::R32_UINT), uint32_t(RenderFormat::R32_FLOAT)}, &targets[1]},
    };
    uploadAndSubmit(requests);
    EXPECT_EQ(targets[0].allocatedSize, 2048u);  // 1200 bytes × 1.5, in steps of 256
    EXPECT_EQ(targets[1].formattedViews.size(), 2u);
    EXPECT_EQ(readBack(targets[0], 1200), bytesOf(positions, 0, 300));
    EXPECT_EQ(readBack(targets[1], 4000), bytesOf(indices, 0, 1000));

    // Growing asks for [200, 260) but stages all of [0, 260) into the new buffers; a later
    // partial upload into buffers large enough copies only its range.
    for (float& p : positions) p += 1000.0f;
    std::vector<float> bigger(260 * 3);
    std::iota(bigger.begin(), bigger.end(), -3.0f);
    requests = {{bigger.data(), 200, 260, 12, RenderBufferFlag::FORMATTED, {}, &targets[0]}};
    uploadAndSubmit(requests);
    // 260 elements of 12 bytes are 3120 bytes; half as much again is 4680, which rounds up to 19 ×
    // 256 = 4864. This request names no formats, so the view made by the first upload is gone with
    // the old buffers.
    EXPECT_EQ(targets[0].allocatedSize, 4864u);
    EXPECT_TRUE(targets[0].formattedViews.empty());
    EXPECT_EQ(readBack(targets[0], 3120), bytesOf(bigger, 0, 780));
    std::vector<float> patched = bigger;
    // Elements 10 to 19 have three floats each, so floats 30 to 59 are exactly the range requested
    // below.
    for (size_t i = 30; i < 60; ++i) patched[i] = 99.0f;
    requests = {{patched.data(), 10, 20, 12, RenderBufferFlag::FORMATTED, {}, &targets[0]}};
    uploadAndSubmit(requests);
    EXPECT_EQ(readBack(targets[0], 3120), bytesOf(patched, 0, 780));
}

TEST_F(UploaderTest, OnlyTheLatestListIsStaged) {
    std::vector<uint32_t> first(64, 1), second(64, 2);
    // Both lists aim at the same target, so bytes of this one staged late would show up as 1
    // instead of 2. The request list is a temporary that ends with the statement; the arrays it
    // points to live until the test ends.
    uploader->queueUploads(worker.get(), {{first.data(), 0, 64, 4, 0, {}, &targets[0]}});
    uploadAndSubmit({{second.data(), 0, 64, 4, 0, {}, &targets[0]}});
    EXPECT_EQ(readBack(targets[0], 256), bytesOf(second, 0, 64));
}

// Random lists over three targets, ranges shorter and longer than one copy piece, growth and
// partial updates: after every round the staging and device buffers hold exactly what the requests
// asked for, with bytes outside the ranges as the rounds before left them.
TEST_F(UploaderTest, RandomListsStageExactlyTheirRanges) {
    std::mt19937 rng(17);
    const uint64_t strides[3] = {4, 12, 16};
    std::vector<uint8_t> data[3], expected[3];
    // The staging buffer last seen for each target, not owned here. A different pointer after an
    // upload means the pair was replaced, and null means the target has had no request yet.
    strata::RenderBuffer* staging[3] = {};
    const uint64_t piece = BufferUploader::pieceBytes;
    for (int round = 0; round < 24; ++round) {
        std::vector<BufferUploadRequest> requests;
        for (size_t t = 0; t < 3; ++t) {
            if (rng() % 4 == 0) continue;
            const uint64_t stride = strides[t];
            // The end is at least 1 and begin stays below it, so each request here is active. A
            // range can reach up to three pieces in bytes.
            const uint64_t end = 1 + rng() % (3 * piece / stride);
            const uint64_t begin = rng() % end;
            data[t].resize(end * stride);
            for (uint8_t& b : data[t]) b = uint8_t(rng());
            requests.push_back({data[t].data(), begin, end, stride, 0, {}, &targets[t]});
        }
        uploadAndSubmit(requests);
        for (const BufferUploadRequest& r : requests) {
            // Targets are skipped at random, so a request's place in the list says nothing about
            // its target; the distance from the start of the array does.
            const size_t t = size_t(r.target - targets);
            // New buffers take the whole prefix; buffers kept take the range asked for.
            const uint64_t from = targets[t].stagingBuffer.get() == staging[t] ? r.begin * r.stride : 0;
            staging[t] = targets[t].stagingBuffer.get();
            // The expected bytes never shrink, since a shorter range leaves whatever lies behind
            // it in a kept buffer as it was.
            expected[t].resize(std::max<size_t>(expected[t].size(), r.end * r.stride));
            std::copy(data[t].begin() + from, data[t].begin() + r.end * r.stride, expected[t].begin() + from);
        }
        // Targets without a request this round are compared too, which shows that uploads to the
        // others did not touch them.
        for (size_t t = 0; t < 3; ++t) {
            if (!staging[t]) continue;
            const auto* mapped = static_cast<const uint8_t*>(staging[t]->map());
            ASSERT_NE(mapped, nullptr);
            const bool same = std::equal(expected[t].begin(), expected[t].end(), mapped);
            staging[t]->unmap();
            EXPECT_TRUE(same) << "round " << round << ", target " << t;
            EXPECT_EQ(readBack(targets[t], expected[t].size()), expected[t]) << "round " << round << ", target " << t;
        }
    }
}

TEST_F(UploaderTest, AListNotWaitedForIsStagedBeforeTheUploaderEnds) {
    // Three pieces and 5 bytes, so the size is no multiple of a piece and the tail has to be
    // staged as well.
    std::vector<uint8_t> values(3 * BufferUploader::pieceBytes + 5);
    std::iota(values.begin(), values.end(), uint8_t(3));
    uploader->queueUploads(worker.get(), {{values.data(), 0, values.size(), 1, 0, {}, &targets[0]}});
    // Takes the place of waitForStaging: the destructor may not return while pieces are pending,
    // as the comparison below follows at once.
    uploader.reset();
    const auto* mapped = static_cast<const uint8_t*>(targets[0].stagingBuffer->map());
    ASSERT_NE(mapped, nullptr);
    EXPECT_TRUE(std::equal(values.begin(), values.end(), mapped));
    targets[0].stagingBuffer->unmap();
}

TEST_F(UploaderTest, InactiveRequestsGetBuffersButNoBarrierOrCopy) {
    auto* list = recordOnly();
    std::vector<uint32_t> values(16, 5);
    // Null data on a target without buffers: a pair of at least 256 bytes with its views.
    uploader->queueUploads(worker.get(), {{nullptr, 0, 100, 4, RenderBufferFlag::FORMATTED,
                                           {uint32_t(RenderFormat::R32_UINT)}, &targets[0]},
                                          {nullptr, 0, 4, 4, 0, {}, &targets[1]}});
    record();
    uploader->waitForStaging();
    // 100 elements of 4 bytes are 400 bytes, raised to 600 and rounded up to 768. The second
    // target needs just 16 bytes and gets the minimum of 256.
    EXPECT_EQ(targets[0].allocatedSize, 768u);
    EXPECT_TRUE(targets[0].stagingBuffer && targets[0].deviceBuffer);
    EXPECT_EQ(targets[0].formattedViews.size(), 1u);
    EXPECT_EQ(targets[1].allocatedSize, 256u);
    EXPECT_TRUE(list->barrierCalls.empty());
    EXPECT_TRUE(list->copies.empty());

    // begin ≥ end on buffers large enough: left alone.
    RenderBuffer* before = targets[1].deviceBuffer.get();
    // The end asks for 3 × 4 = 12 bytes, which fit into the 256 already there, so neither growth
    // nor a copy is due.
    uploader->queueUploads(worker.get(), {{values.data(), 9, 3, 4, 0, {}, &targets[1]}});
    record();
    uploader->waitForStaging();
    EXPECT_EQ(targets[1].deviceBuffer.get(), before);
    EXPECT_TRUE(list->barrierCalls.empty());
    EXPECT_TRUE(list->copies.empty());
    worker->commandList = std::move(realList);
}

TEST_F(UploaderTest, RecordsBarriersAndCopiesOfActiveRequestsInOrder) {
    auto* list = recordOnly();
    std::vector<uint32_t> a(50, 1), b(100, 2); // b: 50 elements of 8 bytes
    // This list is never recorded; it is queued to create the buffers, so that the next one finds
    // them large enough and copies only its ranges.
    uploader->queueUploads(worker.get(), {{a.data(), 0, 50, 4, 0, {}, &targets[0]},
                                          {nullptr, 0, 10, 4, 0, {}, &targets[1]},
                                          {b.data(), 0, 50, 8, 0, {}, &targets[2]}});
    uploader->waitForStaging();
    // Buffers exist now; upload a middle range of the first.
    uploader->queueUploads(worker.get(), {{a.data(), 10, 20, 4, 0, {}, &targets[0]},
                                          {nullptr, 0, 10, 4, 0, {}, &targets[1]},
                                          {b.data(), 0, 50, 8, 0, {}, &targets[2]}});
    record();
    uploader->waitForStaging();
    ASSERT_EQ(list->barrierCalls.size(), 2u);
    EXPECT_EQ(list->barrierCalls[0].stages, uint32_t(RenderBarrierStage::COPY));
    EXPECT_EQ(list->barrierCalls[1].stages,
              uint32_t(RenderBarrierStage::GRAPHICS | RenderBarrierStage::COMPUTE | RenderBarrierStage::COPY));
    for (int call = 0; call < 2; ++call) {
        // Two entries for three requests: the one with null data is left out, and the others keep
        // their order in the list.
        ASSERT_EQ(list->barrierCalls[size_t(call)].buffers.size(), 2u);
        EXPECT_EQ(list->barrierCalls[size_t(call)].buffers[0].buffer, targets[0].deviceBuffer.get());
        EXPECT_EQ(list->barrierCalls[size_t(call)].buffers[1].buffer, targets[2].deviceBuffer.get());
        EXPECT_EQ(list->barrierCalls[size_t(call)].buffers[0].accessBits, call == 0 ? 2u : 1u);
    }
    ASSERT_EQ(list->copies.size(), 2u);
    EXPECT_EQ(list->copies[0].destination, targets[0].deviceBuffer.get());
    EXPECT_EQ(list->copies[0].source, targets[0].stagingBuffer.get());
    // Elements 10 to 19 of 4 bytes start at byte 40 and span 40 bytes, at the same offset in both
    // buffers. The last request covers 50 × 8 = 400 bytes.
    EXPECT_EQ(list->copies[0].destinationOffset, 40u);
    EXPECT_EQ(list->copies[0].sourceOffset, 40u);
    EXPECT_EQ(list->copies[0].size, 40u);
    EXPECT_EQ(list->copies[1].size, 400u);
    worker->commandList = std::move(realList);
}

TEST_F(UploaderTest, BuffersThatCannotBeMadeSkipTheRequest) {
    auto* list = recordOnly();
    // The array has 16 bytes while the first request claims 2^50, so that request has to be
    // dropped before its source is read.
    std::vector<uint8_t> small(16, 1);
    testing::internal::CaptureStderr();
    // The end says the buffer must hold a petabyte: no device gives that.
    uploader->queueUploads(worker.get(), {{small.data(), 0, uint64_t(1) << 50, 1, 0, {}, &targets[0]},
                                          {small.data(), 0, 16, 1, 0, {}, &targets[1]}});
    record();
    uploader->waitForStaging();
    const std::string messages = testing::internal::GetCapturedStderr();
    EXPECT_NE(messages.find("could not be made; the upload is skipped"), std::string::npos) << messages;
    EXPECT_FALSE(targets[0].deviceBuffer);
    EXPECT_EQ(targets[0].allocatedSize, 0u);
    // One failed request does not stop the list: the second still gets its buffers and its copy.
    ASSERT_EQ(list->copies.size(), 1u);
    EXPECT_EQ(list->copies[0].destination, targets[1].deviceBuffer.get());
    worker->commandList = std::move(realList);
}

// Nothing was ever queued, so the test passes simply by returning from both the wait and the
// destructor.
TEST(BufferUploaderLifetime, IdleUploaderNeitherBlocksWaitingNorDestruction) {
    BufferUploader uploader(nullptr);
    uploader.waitForStaging();
}

TEST_F(UploaderTest, WorkerExecutionsCompleteInTurn) {
    {
        // An execution with no commands in it has to complete too and leave the worker usable for
        // what follows.
        Tessera::RenderWorkerExecution nothing(worker.get());
    }
    RenderBufferDesc desc;
    desc.size = 64;
    desc.heapType = RenderHeapType::UPLOAD;
    auto source = device->createBuffer(desc);
    desc.heapType = RenderHeapType::READBACK;
    auto destination = device->createBuffer(desc);
    // The fill value changes with the round, so bytes left over from round 1 would fail round 2.
    // The wait in each round also keeps the next memset from changing the source while the GPU
    // still reads it.
    for (uint8_t round = 1; round <= 2; ++round) {
        std::memset(source->map(), round, 64);
        source->unmap();
        worker->commandList->begin();
        worker->commandList->copyBufferRegion(destination.get(), 0, source.get(), 0, 64);
        worker->commandList->end();
        worker->execute();
        worker->wait();
        const auto* read = static_cast<const uint8_t*>(destination->map());
        EXPECT_EQ(read[0], round);
        EXPECT_EQ(read[63], round);
        destination->unmap();
    }
}

} // namespace

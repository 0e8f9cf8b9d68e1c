/*
 * Binds a compute pass to a workload in several states of progress and checks the vertex range,
 * group count and barriers that a recorder sees. Binding derives the range from the outputs' used
 * byte counts and moves those counts on, and recording then dispatches the bound range. The
 * workload, pass and recorder are shared by the cases, so each round clears the workload and the
 * recorded calls before it binds again.
 */
#include "tessera/interpolation/workload_jobs.hpp"
#include "tessera/workload/workload.hpp"

#include "../gpu/program_fixture.hpp"
#include "../gpu/recording_list.hpp"

#include <gtest/gtest.h>

namespace {

using namespace tessera_test;
using namespace Tessera;

TEST_F(ProgramTest, WorldPassCoversTheWorkloadsVerticesInGroupsOf64) {
    RenderWorker worker(device.get(), "World Record", RenderCommandListType::DIRECT);
    RecorderScope scope(worker);
    DispatchRecorder* rec = scope.recorder;
    auto workload = std::make_unique<Workload>();
    RSPWorldProcessor processor;
    processor.createDescriptorSet(device.get());
    struct Case {
        uint32_t vertices;
        uint64_t cursor;  // bytes already covered
        uint32_t start, count;
        std::vector<uint32_t> groups;
    };
    // A vertex takes 16 bytes in an output, so a cursor of 16 * 60 with 65 vertices starts at 60
    // and leaves 5, which still need a whole group. A cursor past the end, 20 against 10 vertices,
    // must give a count of 0 and not an unsigned wrap.
    const Case cases[] = {{0, 0, 0, 0, {}}, {64, 0, 0, 64, {1}}, {65, 0, 0, 65, {2}}, {65, 16 * 60, 60, 5, {1}},
                          {10, 16 * 20, 20, 0, {}}};
    for (const Case& c : cases) {
        workload->reset();
        workload->drawData.worldIndices.assign(c.vertices, 0);
        for (size_t o : {RSPWorldProcessor::PositionOutput, RSPWorldProcessor::NormalOutput,
                         RSPWorldProcessor::VelocityOutput})
            workload->outputBuffers[o].used = c.cursor;
        rec->groups.clear();
        rec->barrierCalls.clear();
        processor.bindWorkload(*workload, 0.75f, 0.25f);
        EXPECT_EQ(processor.constants.vertexStart, c.start) << c.vertices << " " << c.cursor;
        EXPECT_EQ(processor.constants.vertexCount, c.count) << c.vertices << " " << c.cursor;
        // The cursor has already moved after binding, before anything is recorded.
        EXPECT_EQ(workload->outputBuffers[RSPWorldProcessor::VelocityOutput].used, c.cursor + 16 * c.count);
        processor.recordDispatch(&worker, *library);
        EXPECT_EQ(rec->groups, c.groups) << c.vertices << " " << c.cursor;
        // Nothing at all without vertices; else writes, then reads, of the three outputs.
        ASSERT_EQ(rec->barrierCalls.size(), c.count ? 2u : 0u);
        for (size_t b = 0; b < rec->barrierCalls.size(); ++b) {
            EXPECT_EQ(rec->barrierCalls[b].stages, RenderBarrierStage::COMPUTE);
            ASSERT_EQ(rec->barrierCalls[b].buffers.size(), 3u);
            EXPECT_EQ(rec->barrierCalls[b].buffers[0].accessBits, b == 0 ? 2u : 1u);
        }
    }
}

} // namespace

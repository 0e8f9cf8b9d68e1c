// Command lists, queues, descriptor sets, pipelines, framebuffers and queries on the software driver.
#include "drawing.hpp"
#include "gpu_fixture.hpp"
#include "strata/vulkan_rules.hpp"
#include "strata_test_shaders.hpp"

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

using namespace strata;
using strata_test::GpuTest;

namespace {

// The readback pass runs Size / 8 groups along each axis. Integer division drops a remainder, so a
// size that is not a multiple of 8 would be rounded down there.
constexpr uint32_t Size = strata_test::TargetSize;
using strata_test::bufferDesc;
using strata_test::targetDesc;

// Red goes in the lowest byte, so on a little-endian machine the word has the byte order of an
// RGBA8 texel. For example (51, 102, 153, 255) gives 0xFF996633.
uint32_t packColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    // Each channel is widened before it is shifted. A plain uint8_t would be promoted to signed
    // int, and 255 << 24 does not fit in one.
    return uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16 | uint32_t(a) << 24;
}

// A framebuffer over one colour target and, when given, a depth target.
std::unique_ptr<RenderFramebuffer> framebufferOf(RenderDevice& device, const RenderTexture* color,
                                                 const RenderTexture* depth = nullptr) {
    // The description points at this local array, which is gone once the function returns. That is
    // why the description is used up here and not handed to the caller.
    const RenderTexture* colors[] = {color};
    RenderFramebufferDesc desc;
    desc.colorAttachments = colors;
    desc.colorAttachmentsCount = 1;
    desc.depthAttachment = depth;
    return device.createFramebuffer(desc);
}

// A pipeline drawing the triangle scene's positions into four samples of RGBA8 with `pixel`.
struct FourSamplePipeline {
    // The description keeps raw pointers to the scene's slot and to this object's own `position`,
    // so both must live until the pipeline is created. A copy of this struct would still point at
    // the original's `position`. Both members are initialised before this body runs, although they
    // are declared below it.
    FourSamplePipeline(const strata_test::TriangleScene& scene, const RenderPipelineLayout* layout,
                       const RenderShader* pixel) {
        // The layout is passed apart from the scene because a pixel program with its own
        // descriptor sets needs a layout other than the scene's.
        desc.pipelineLayout = layout;
        desc.vertexShader = scene.vertexShader.get();
        desc.pixelShader = pixel;
        desc.depthClipEnabled = true;
        // This must equal the sample count of the framebuffer's attachments, which
        // fourSampleTarget() sets to the same 4.
        desc.multisampling.sampleCount = 4;
        desc.renderTargetFormat[0] = RenderFormat::R8G8B8A8_UNORM;
        desc.renderTargetCount = 1;
        desc.inputSlots = &scene.slot;
        desc.inputSlotsCount = 1;
        desc.inputElements = &position;
        desc.inputElementsCount = 1;
    }
    // Two floats per vertex, x and y. The vertex buffer holds no depth value.
    RenderInputElement position{"POSITION", 0, 0, RenderFormat::R32G32_FLOAT, 0, 0};
    RenderGraphicsPipelineDesc desc;
};

// Colour and depth images both come from here, so the attachments of one framebuffer agree with
// each other and with FourSamplePipeline. The caller may still change the format afterwards, as
// the depth test does.
RenderTextureDesc fourSampleTarget(uint32_t flags) {
    RenderTextureDesc desc = targetDesc(flags);
    desc.multisampling.sampleCount = 4;
    return desc;
}

// Reads an RGBA8 target back through a compute pass that packs its texels into a buffer.
class Readback {
public:
    // Everything that does not depend on the texture is built once here, so one object can serve
    // several recordings. Creation results are not checked in this constructor; a test that wants
    // to stop early asserts on the members.
    explicit Readback(RenderDevice& device) {
        shader = device.createShader(strata_test::readback_comp, strata_test::readback_compSize, "main",
                                     RenderShaderFormat::SPIRV);
        // Element 0 of the set is the image to read and element 1 the buffer to fill. record()
        // uses the same two indices when it binds them.
        ranges[0] = {RenderDescriptorRangeType::READ_WRITE_TEXTURE, 1, 0, nullptr};
        ranges[1] = {RenderDescriptorRangeType::READ_WRITE_STRUCTURED_BUFFER, 1, 1, nullptr};
        // The same description makes both the pipeline layout and the set, which keeps the two
        // compatible. It points at the `ranges` member, so a copied or moved Readback would carry
        // a pointer into the old object.
        setDesc = {ranges, 2, false, 0};
        // Eight bytes hold the two uint32_t values, width and height, that record() pushes.
        pushRange.size = 8;
        pushRange.stageFlags = RenderShaderStageFlag::COMPUTE;
        RenderPipelineLayoutDesc layoutDesc{&pushRange, 1, &setDesc, 1};
        layout = device.createPipelineLayout(layoutDesc);
        pipeline = device.createComputePipeline({layout.get(), shader.get(), nullptr, 0});
        set = device.createDescriptorSet(setDesc);
        // The readback heap lets the CPU map the buffer, and the unordered access flag lets the
        // compute pass write it. Each texel takes 4 bytes.
        texels = device.createBuffer(
            bufferDesc(Size * Size * 4, RenderHeapType::READBACK, RenderBufferFlag::UNORDERED_ACCESS));
    }

    // Appends the readback pass to a list that is already begun. The texture needs the
    // UNORDERED_ACCESS flag, since it is bound as a storage image. There is one set and one
    // buffer, so record once per submission and let that submission finish before recording again:
    // a second call rebinds the set and its pass overwrites the texels of the first.
    void record(RenderCommandList& list, RenderTexture* texture) {
        set->setTexture(0, texture, RenderTextureLayout::GENERAL);
        set->setBuffer(1, texels.get());
        RenderBufferBarrier bufferBarrier{texels.get()};
        RenderTextureBarrier textureBarrier{texture, RenderTextureLayout::GENERAL};
        // Moves the image to the layout the descriptor names and orders earlier writes to it
        // before the dispatch. It also ends a render pass that is still open, which a dispatch
        // needs because Vulkan does not allow one inside a pass.
        list.barriers(RenderBarrierStage::COMPUTE, &bufferBarrier, 1, &textureBarrier, 1);
        list.setPipeline(pipeline.get());
        list.setComputePipelineLayout(layout.get());
        list.setComputeDescriptorSet(set.get(), 0);
        const uint32_t size[2] = {Size, Size};
        list.setComputePushConstants(0, size);
        // With groups of 8 by 8 texels, Size / 8 groups along each axis cover the whole target.
        list.dispatch(Size / 8, Size / 8, 1);
        // The buffer's second barrier follows the dispatch, so the shader's writes are ordered
        // before later work in the copy stage.
        list.barriers(RenderBarrierStage::COPY, &bufferBarrier, 1, nullptr, 0);
    }

    // Call this after the submission holding record() has finished, as submitAndWait() ensures;
    // before that the buffer may hold old or partial data. The texels are copied out, so the
    // buffer can be unmapped and filled again. Texel (x, y) is at y * Size + x.
    std::vector<uint32_t> read() {
        std::vector<uint32_t> values(Size * Size);
        std::memcpy(values.data(), texels->map(), values.size() * 4);
        texels->unmap();
        return values;
    }

    // `setDesc` points into this array, so the two have to stay together in one object that does
    // not move.
    RenderDescriptorRange ranges[2];
    RenderDescriptorSetDesc setDesc;
    RenderPushConstantRange pushRange;
    // Members are destroyed in reverse order, so the buffer, set and pipeline go before the layout
    // and shader they were made with.
    std::unique_ptr<RenderShader> shader;
    std::unique_ptr<RenderPipelineLayout> layout;
    std::unique_ptr<RenderPipeline> pipeline;
    std::unique_ptr<RenderDescriptorSet> set;
    std::unique_ptr<RenderBuffer> texels;
};

} // namespace

// Clears the whole target, then a corner of it in a second colour, so the result shows both that
// the clear reached every texel and that the rectangle limited the second one.
TEST_F(GpuTest, ClearedTextureReadsBackExactly) {
    Readback readback(*device);
    ASSERT_TRUE(readback.pipeline && readback.set && readback.texels);
    auto texture = device->createTexture(targetDesc(RenderTextureFlag::RENDER_TARGET | RenderTextureFlag::UNORDERED_ACCESS));
    const RenderTexture* colors[] = {texture.get()};
    RenderFramebufferDesc fbDesc;
    fbDesc.colorAttachments = colors;
    fbDesc.colorAttachmentsCount = 1;
    auto framebuffer = device->createFramebuffer(fbDesc);
    ASSERT_TRUE(framebuffer);
    EXPECT_EQ(framebuffer->getWidth(), Size);
    // The casts reach the Vulkan classes behind the interface, here to ask whether the framebuffer
    // knows the texture as one of its attachments.
    EXPECT_TRUE(static_cast<VulkanFramebuffer*>(framebuffer.get())->contains(static_cast<VulkanTexture*>(texture.get())));

    list->begin();
    RenderTextureBarrier toColor{texture.get(), RenderTextureLayout::COLOR_WRITE};
    list->barriers(RenderBarrierStage::GRAPHICS, nullptr, 0, &toColor, 1);
    list->setFramebuffer(framebuffer.get());
    // The channels are chosen to land on whole 8-bit values: 0.2, 0.4 and 0.6 times 255 are 51,
    // 102 and 153. The comparison below can therefore be exact, with no tolerance for rounding.
    list->clearColor(0, {0.2f, 0.4f, 0.6f, 1.0f});
    // The rectangle starts at the origin and covers x from 0 to 7 and y from 0 to 3, 32 texels in
    // all. The far edges are exclusive.
    RenderRect corner{0, 0, 8, 4};
    list->clearColor(0, {1.0f, 0.0f, 0.0f, 1.0f}, &corner, 1);
    readback.record(*list, texture.get());
    list->end();
    submitAndWait(list.get());

    std::vector<uint32_t> texels = readback.read();
    for (uint32_t y = 0; y < Size; ++y) {
        for (uint32_t x = 0; x < Size; ++x) {
            uint32_t expected = (x < 8 && y < 4) ? packColor(255, 0, 0, 255) : packColor(51, 102, 153, 255);
            ASSERT_EQ(texels[y * Size + x], expected) << x << "," << y;
        }
    }
}

// Checks the picture and also when the render pass opens and closes, by looking at the list's
// `activeRenderPass` between recording steps.
TEST_F(GpuTest, TriangleCoversTheExpectedPixels) {
    Readback readback(*device);
    strata_test::TriangleScene scene(*device);
    ASSERT_TRUE(scene.valid());
    auto* vulkanList = static_cast<VulkanCommandList*>(list.get());
    list->begin();
    const float green[4] = {0.0f, 1.0f, 0.0f, 1.0f};
    scene.record(*list, green);
    // The scene's own recording leaves its render pass open. The handle is kept so that later
    // steps can be compared with it.
    VkRenderPass opened = vulkanList->activeRenderPass;
    EXPECT_EQ(opened, static_cast<VulkanFramebuffer*>(scene.framebuffer.get())->renderPass);
    // A barrier without entries records nothing and leaves the pass open; a draw stays in it.
    list->barriers(RenderBarrierStage::GRAPHICS, nullptr, 0, nullptr, 0);
    // This repeats the scene's geometry in the same colour, so the extra draw leaves the expected
    // picture unchanged.
    list->drawIndexedInstanced(3, 1, 0, 0, 0);
    EXPECT_EQ(vulkanList->activeRenderPass, opened);
    readback.record(*list, scene.texture.get());
    // The readback starts with real barriers and a dispatch, so the pass has to be closed by now.
    EXPECT_EQ(vulkanList->activeRenderPass, VK_NULL_HANDLE);
    list->end();
    submitAndWait(list.get());

    std::vector<uint32_t> texels = readback.read();
    int covered = 0;
    for (uint32_t y = 0; y < Size; ++y) {
        for (uint32_t x = 0; x < Size; ++x) {
            uint32_t texel = texels[y * Size + x];
            // The triangle's long edge runs along the diagonal x + y = Size - 1, through the pixel
            // centres. Pixels before it must be green and pixels past it black; those exactly on
            // it may be either, so they are not asserted.
            if (x + y <= Size - 2) {
                ASSERT_EQ(texel, packColor(0, 255, 0, 255)) << x << "," << y;
            } else if (x + y >= Size) {
                ASSERT_EQ(texel, packColor(0, 0, 0, 255)) << x << "," << y;
            }
            covered += texel == packColor(0, 255, 0, 255);
        }
    }
    // The pixels with x + y <= Size - 2 number Size * (Size - 1) / 2; for a size of 4 that is 3 +
    // 2 + 1 = 6. Diagonal pixels may add to the count, so this is a lower bound.
    EXPECT_GE(covered, int(Size * (Size - 1) / 2));
}

TEST_F(GpuTest, ComputeDispatchWritesABufferWithSpecialisation) {
    auto shader = device->createShader(strata_test::fill_comp, strata_test::fill_compSize, "main",
                                       RenderShaderFormat::SPIRV);
    RenderDescriptorRange range{RenderDescriptorRangeType::READ_WRITE_BYTE_ADDRESS_BUFFER, 1, 0, nullptr};
    RenderDescriptorSetDesc setDesc{&range, 1, false, 0};
    auto layout = device->createPipelineLayout({nullptr, 0, &setDesc, 1});
    // Constant 0 is set to 3 at pipeline creation, and it is the factor in the i * 3 checked
    // below. If the value did not reach the shader, the products would be wrong.
    RenderSpecConstant factor{0, 3};
    auto pipeline = device->createComputePipeline({layout.get(), shader.get(), &factor, 1});
    ASSERT_TRUE(pipeline);
    EXPECT_EQ(pipeline->getProgram("main"), 0u);
    auto set = device->createDescriptorSet(setDesc);
    auto values = device->createBuffer(bufferDesc(256 * 4, RenderHeapType::READBACK, RenderBufferFlag::UNORDERED_ACCESS));
    // The real buffer is bound first, so the null call after it has something to lose. The
    // dispatch fills `values` only if that first binding survives.
    set->setBuffer(0, values.get());
    set->setBuffer(0, nullptr); // a null resource writes nothing

    list->begin();
    list->setPipeline(pipeline.get());
    list->setComputePipelineLayout(layout.get());
    list->setComputeDescriptorSet(set.get(), 0);
    // Four groups have to produce the 256 values checked below, which is 64 values per group.
    // Change the group count and the buffer size together.
    list->dispatch(4, 1, 1);
    RenderBufferBarrier barrier{values.get()};
    list->barriers(RenderBarrierStage::COPY, &barrier, 1, nullptr, 0);
    list->end();
    submitAndWait(list.get());

    const auto* written = static_cast<const uint32_t*>(values->map());
    for (uint32_t i = 0; i < 256; ++i) {
        ASSERT_EQ(written[i], i * 3) << i;
    }
    values->unmap();
}

// The tracked layout and stages change while the list is recorded, not when it runs: the checks
// sit between recording calls, before anything is submitted. Lists must therefore be recorded in
// the order in which they will execute.
TEST_F(GpuTest, BarriersTrackLayoutsAndStages) {
    auto texture = device->createTexture(targetDesc(RenderTextureFlag::RENDER_TARGET));
    auto* vulkanTexture = static_cast<VulkanTexture*>(texture.get());
    auto values = device->createBuffer(bufferDesc(64, RenderHeapType::DEFAULT, RenderBufferFlag::UNORDERED_ACCESS));
    auto* vulkanBuffer = static_cast<VulkanBuffer*>(values.get());
    // A new texture has no known layout and no earlier stages, so its first barrier has nothing to
    // wait for.
    EXPECT_EQ(vulkanTexture->textureLayout, RenderTextureLayout::UNKNOWN);
    EXPECT_EQ(vulkanTexture->barrierStages, 0u);
    list->begin();
    RenderTextureBarrier toCopy{texture.get(), RenderTextureLayout::COPY_DEST};
    RenderBufferBarrier bufferBarrier{values.get()};
    list->barriers(RenderBarrierStage::COPY, &bufferBarrier, 1, &toCopy, 1);
    EXPECT_EQ(vulkanTexture->textureLayout, RenderTextureLayout::COPY_DEST);
    EXPECT_EQ(vulkanTexture->barrierStages, uint32_t(RenderBarrierStage::COPY));
    EXPECT_EQ(vulkanBuffer->barrierStages, uint32_t(RenderBarrierStage::COPY));
    // A barrier to the layout the texture already has is still recorded.
    list->barriers(RenderBarrierStage::GRAPHICS, nullptr, 0, &toCopy, 1);
    // The stages of the latest barrier replace the earlier ones and are not added to them: COPY is
    // gone and GRAPHICS alone remains.
    EXPECT_EQ(vulkanTexture->barrierStages, uint32_t(RenderBarrierStage::GRAPHICS));
    list->end();
    submitAndWait(list.get());
}

TEST_F(GpuTest, TimestampsConvertToNanoseconds) {
    auto queries = device->createQueryPool(2);
    ASSERT_TRUE(queries);
    EXPECT_EQ(queries->getCount(), 2u);
    list->begin();
    // Vulkan requires a query to be reset before it is written, and the reset has to come before
    // the writes in the list.
    list->resetQueryPool(queries.get(), 0, 2);
    list->writeTimestamp(queries.get(), 0);
    list->writeTimestamp(queries.get(), 1);
    list->end();
    submitAndWait(list.get());
    // Fetches the finished values into the pool, where getResults() reads them. It has to follow
    // the wait, since queries still in flight have no result yet.
    queries->queryResults();
    const uint64_t* results = queries->getResults();
    EXPECT_GT(results[0], 0u);
    // Equal values are accepted, because two timestamps written back to back may fall on the same
    // tick.
    EXPECT_GE(results[1], results[0]);

    // Queries that were reset but never written are not ready: the raw values stay.
    auto unwritten = device->createQueryPool(1);
    list->begin();
    list->resetQueryPool(unwritten.get(), 0, 1);
    list->end();
    submitAndWait(list.get());
    testing::internal::CaptureStderr();
    unwritten->queryResults();
    // 0x1 is VK_NOT_READY. The call reports it and returns, and the stored result keeps its
    // initial 0.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "vkGetQueryPoolResults failed with error code 0x1.\n");
    EXPECT_EQ(unwritten->getResults()[0], 0u);
}

// Asks for queues of several types and checks that all of them stand on the same VulkanQueue
// object, and so on the same mutex. This relies on a driver that offers a single queue.
TEST_F(GpuTest, QueuesShareTheSingleVulkanQueueAndItsLock) {
    std::vector<std::unique_ptr<RenderCommandQueue>> queues;
    for (auto type : {RenderCommandListType::DIRECT, RenderCommandListType::DIRECT, RenderCommandListType::COMPUTE,
                      RenderCommandListType::COPY, RenderCommandListType::DIRECT}) {
        queues.push_back(device->createCommandQueue(type));
    }
    auto* first = static_cast<VulkanCommandQueue*>(queue.get());
    for (auto& q : queues) {
        auto* vulkanQueue = static_cast<VulkanCommandQueue*>(q.get());
        EXPECT_EQ(vulkanQueue->queue, first->queue);
        EXPECT_EQ(vulkanQueue->queue->mutex.get(), first->queue->mutex.get());
    }
    // Five queues made here plus the fixture's own make six.
    EXPECT_EQ(first->queue->virtualQueues.size(), 6u);
    // Lists of different strata queues submit through the one Vulkan queue.
    auto otherList = queues[2]->createCommandList(RenderCommandListType::COMPUTE);
    otherList->begin();
    otherList->end();
    const RenderCommandList* lists[] = {otherList.get()};
    auto otherFence = device->createCommandFence();
    queues[2]->executeCommandLists(lists, 1, nullptr, 0, nullptr, 0, otherFence.get());
    queues[2]->waitForCommandFence(otherFence.get());
    // The list goes before the queue that created it. Clearing the queues then takes their entries
    // out of `virtualQueues`, leaving the fixture's.
    otherList.reset();
    queues.clear();
    EXPECT_EQ(first->queue->virtualQueues.size(), 1u);
}

TEST_F(GpuTest, QueuesSpreadOverFourVulkanQueuesThenShare) {
    // A second device whose graphics family pretends to offer four queues.
    auto other = renderInterface->createDevice("");
    auto* vulkanOther = static_cast<VulkanDevice*>(other.get());
    // The added entries are bookkeeping without a queue from the driver behind them. This test
    // therefore reads the chosen indices and submits nothing.
    vulkanOther->queueFamilies[vulkanOther->graphicsFamilyIndex].queues.resize(4);
    // Declared after `other`, so the queues are destroyed before the device that made them.
    std::vector<std::unique_ptr<RenderCommandQueue>> queues;
    std::vector<uint32_t> indices;
    for (int i = 0; i < 5; ++i) {
        queues.push_back(other->createCommandQueue(RenderCommandListType::DIRECT));
        indices.push_back(static_cast<VulkanCommandQueue*>(queues.back().get())->queueIndex);
    }
    // Each of the four Vulkan queues gets one user before any gets a second; the fifth request
    // goes back to index 0.
    EXPECT_EQ(indices, (std::vector<uint32_t>{0, 1, 2, 3, 0}));
}

TEST_F(GpuTest, SemaphoresOrderSubmissions) {
    auto semaphore = device->createCommandSemaphore();
    ASSERT_TRUE(semaphore);
    auto second = queue->createCommandList(RenderCommandListType::DIRECT);
    list->begin();
    list->end();
    second->begin();
    second->end();
    RenderCommandSemaphore* semaphores[] = {semaphore.get()};
    const RenderCommandList* firstLists[] = {list.get()};
    const RenderCommandList* secondLists[] = {second.get()};
    // This submission signals the semaphore and carries no fence. It has to be submitted before
    // the one that waits, so that the wait has a signal to pair with.
    queue->executeCommandLists(firstLists, 1, nullptr, 0, semaphores, 1, nullptr);
    // Waits on the semaphore and signals the fence. Since this work cannot start before the first
    // submission has signalled, the one fence covers both.
    queue->executeCommandLists(secondLists, 1, semaphores, 1, nullptr, 0, fence.get());
    queue->waitForCommandFence(fence.get());
}

TEST_F(GpuTest, WaitingOnAFenceThatNoSubmissionSignalsReturns) {
    testing::internal::CaptureStderr();
    // The fixture's fence has been given to no submission here, so nothing would ever signal it.
    // An unbounded wait would hang; the queue notices this, prints the message and returns.
    queue->waitForCommandFence(fence.get());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Fence wait skipped: its submission failed.\n");
}

TEST_F(GpuTest, EightBitIndexBuffersAreRefused) {
    auto indices = device->createBuffer(bufferDesc(16, RenderHeapType::UPLOAD, RenderBufferFlag::INDEX));
    list->begin();
    RenderIndexBufferView view{indices.get(), 0, 16, RenderFormat::R8_UINT};
    testing::internal::CaptureStderr();
    list->setIndexBuffer(&view);
    // A null view is accepted silently. The captured text must be exactly one line, so a message
    // from this call would fail the check.
    list->setIndexBuffer(nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "8-bit index buffers are not supported by this device.\n");
    list->end();
}

TEST_F(GpuTest, DepthFramebuffersAndReadOnlyDepth) {
    RenderTextureDesc depthDesc = targetDesc(RenderTextureFlag::DEPTH_TARGET);
    // A size that differs from the default target and is not square, so a swapped or hard-coded
    // width and height would show.
    depthDesc.width = 320;
    depthDesc.height = 240;
    depthDesc.format = RenderFormat::D32_FLOAT;
    auto depth = device->createTexture(depthDesc);
    RenderTextureDesc colorDesc = targetDesc(RenderTextureFlag::RENDER_TARGET);
    colorDesc.width = 320;
    colorDesc.height = 240;
    auto color = device->createTexture(colorDesc);
    const RenderTexture* colors[] = {color.get()};
    RenderFramebufferDesc both;
    both.colorAttachments = colors;
    both.colorAttachmentsCount = 1;
    both.depthAttachment = depth.get();
    auto framebuffer = device->createFramebuffer(both);
    ASSERT_TRUE(framebuffer);
    EXPECT_EQ(framebuffer->getWidth(), 320u);
    EXPECT_EQ(framebuffer->getHeight(), 240u);

    // There are no colour attachments, so the framebuffer has to take its size from the depth
    // image.
    RenderFramebufferDesc depthOnly;
    depthOnly.depthAttachment = depth.get();
    depthOnly.depthAttachmentReadOnly = true;
    auto readOnly = device->createFramebuffer(depthOnly);
    ASSERT_TRUE(readOnly);
    EXPECT_EQ(readOnly->getWidth(), 320u);

    // The description keeps its 320 by 240 size and changes format alone. With a stencil part
    // present, the framebuffer is expected to hold a depth view of its own.
    depthDesc.format = RenderFormat::D32_FLOAT_S8X24_UINT;
    auto stencil = device->createTexture(depthDesc);
    RenderFramebufferDesc withStencil;
    withStencil.depthAttachment = stencil.get();
    auto stencilFramebuffer = device->createFramebuffer(withStencil);
    ASSERT_TRUE(stencilFramebuffer);
    EXPECT_TRUE(static_cast<VulkanFramebuffer*>(stencilFramebuffer.get())->ownedDepthView);

    list->begin();
    RenderTextureBarrier toDepth{stencil.get(), RenderTextureLayout::DEPTH_WRITE};
    list->barriers(RenderBarrierStage::GRAPHICS, nullptr, 0, &toDepth, 1);
    list->setFramebuffer(stencilFramebuffer.get());
    list->clearDepth(true, true, 1.0f, 0);
    // Neither depth nor stencil is selected, so there is nothing to clear. The call checks that
    // such a request does not upset the list.
    list->clearDepth(false, false, 0.0f, 0);
    list->end();
    submitAndWait(list.get());
}

// Sends a pattern from the CPU through two buffers and two images and compares it texel for texel,
// while a four-sample image is cleared and resolved in the same list.
TEST_F(GpuTest, UploadsCopiesAndResolvesReadBackExactly) {
    Readback readback(*device);
    constexpr uint32_t texelCount = Size * Size;
    std::vector<uint32_t> pattern(texelCount);
    for (uint32_t i = 0; i < texelCount; ++i) {
        // The casts wrap at 256: texel 300 gets red 44, green 4 and blue 52. Red repeats every 256
        // texels, but green has moved on by 4 by then, so up to 16384 texels no two colours are
        // equal and a shifted row or texel is noticed.
        pattern[i] = packColor(uint8_t(i), uint8_t(i >> 6), uint8_t(i * 7), 255);
    }
    auto upload = device->createBuffer(bufferDesc(texelCount * 4, RenderHeapType::UPLOAD, RenderBufferFlag::NONE));
    std::memcpy(upload->map(), pattern.data(), texelCount * 4);
    upload->unmap();
    auto staging = device->createBuffer(bufferDesc(texelCount * 4, RenderHeapType::DEFAULT, RenderBufferFlag::NONE));
    // With no flags this image serves as a copy target and source only. `copy` and `resolved` have
    // unordered access because the readback binds them as storage images.
    auto source = device->createTexture(targetDesc(0));
    auto copy = device->createTexture(targetDesc(RenderTextureFlag::UNORDERED_ACCESS));
    RenderTextureDesc msaaDesc = targetDesc(RenderTextureFlag::RENDER_TARGET);
    msaaDesc.multisampling.sampleCount = 4;
    auto msaa = device->createTexture(msaaDesc);
    auto resolved = device->createTexture(targetDesc(RenderTextureFlag::UNORDERED_ACCESS));
    const RenderTexture* colors[] = {msaa.get()};
    RenderFramebufferDesc fbDesc;
    fbDesc.colorAttachments = colors;
    fbDesc.colorAttachmentsCount = 1;
    auto framebuffer = device->createFramebuffer(fbDesc);
    ASSERT_TRUE(upload && staging && source && copy && msaa && resolved && framebuffer);

    list->begin();
    // A resource's first barrier waits on nothing, so the staging buffer gets one before the copy
    // that writes it: the barrier after that copy then orders its write before the next read.
    RenderBufferBarrier toCopy{staging.get()};
    list->barriers(RenderBarrierStage::COPY, &toCopy, 1, nullptr, 0);
    list->copyBuffer(staging.get(), upload.get());
    list->barriers(RenderBarrierStage::COPY, &toCopy, 1, nullptr, 0);
    RenderTextureBarrier destinations[] = {{source.get(), RenderTextureLayout::COPY_DEST},
                                           {msaa.get(), RenderTextureLayout::COLOR_WRITE}};
    // Both stages are named because the two images are used differently next: one is written by a
    // copy, the other cleared as a colour attachment.
    list->barriers(RenderBarrierStage::COPY | RenderBarrierStage::GRAPHICS, nullptr, 0, destinations, 2);
    // The destination comes first. The footprint describes rows of Size texels without padding,
    // which matches a buffer of exactly texelCount * 4 bytes.
    list->copyTextureRegion(RenderTextureCopyLocation::Subresource(source.get()),
                            RenderTextureCopyLocation::PlacedFootprint(staging.get(), RenderFormat::R8G8B8A8_UNORM,
                                                                        Size, Size, 1, Size));
    list->setFramebuffer(framebuffer.get());
    list->clearColor(0, {0.2f, 0.4f, 0.6f, 1.0f});
    RenderTextureBarrier transfers[] = {{source.get(), RenderTextureLayout::COPY_SOURCE},
                                        {copy.get(), RenderTextureLayout::COPY_DEST},
                                        {msaa.get(), RenderTextureLayout::RESOLVE_SOURCE},
                                        {resolved.get(), RenderTextureLayout::RESOLVE_DEST}};
    // One call moves all four images to their transfer layouts. It follows the clear, so it also
    // closes the render pass, and copies and resolves are not allowed inside one.
    list->barriers(RenderBarrierStage::COPY, nullptr, 0, transfers, 4);
    list->copyTexture(copy.get(), source.get());
    list->resolveTexture(resolved.get(), msaa.get());
    readback.record(*list, copy.get());
    list->end();
    submitAndWait(list.get());
    EXPECT_EQ(readback.read(), pattern);

    // The second image gets a submission of its own, because the readback has one descriptor set
    // and one buffer and the first result has to be read out before they are reused.
    list->begin();
    readback.record(*list, resolved.get());
    list->end();
    submitAndWait(list.get());
    std::vector<uint32_t> texels = readback.read();
    // All four samples of a pixel hold the clear colour, so their average is that colour exactly.
    // The first and last texels stand for the whole image.
    EXPECT_EQ(texels.front(), packColor(51, 102, 153, 255));
    EXPECT_EQ(texels.back(), packColor(51, 102, 153, 255));
}

// The layer's synchronization checks see a copy read what an earlier copy wrote with no barrier
// in between; and when the test then dies, the layer's messages still reach its output.
using GpuDeathTest = GpuTest;
TEST_F(GpuDeathTest, UnorderedCopiesAreReportedAndTheReportOutlivesACrash) {
    // In this style the child process starts the test program again and runs this test from the
    // top, so it has its own device and driver threads. Simply forking a process that already has
    // threads could leave it with locks that no thread will release.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The body runs in the child process, so the parent's list is not begun and none of these
    // objects are made there.
    auto hazard = [this] {
        auto upload = device->createBuffer(bufferDesc(Size * Size * 4, RenderHeapType::UPLOAD, RenderBufferFlag::NONE));
        auto staging = device->createBuffer(bufferDesc(Size * Size * 4, RenderHeapType::DEFAULT, RenderBufferFlag::NONE));
        auto texture = device->createTexture(targetDesc(0));
        list->begin();
        list->copyBuffer(staging.get(), upload.get());
        RenderBufferBarrier toCopy{staging.get()};
        RenderTextureBarrier destination{texture.get(), RenderTextureLayout::COPY_DEST};
        list->barriers(RenderBarrierStage::COPY, &toCopy, 1, &destination, 1); // the buffer's first: waits on nothing
        list->copyTextureRegion(RenderTextureCopyLocation::Subresource(texture.get()),
                                RenderTextureCopyLocation::PlacedFootprint(staging.get(), RenderFormat::R8G8B8A8_UNORM,
                                                                           Size, Size, 1, Size));
        // The list is neither ended nor submitted, so the hazard has to be reported while the
        // copies are being recorded.
        std::abort();
    };
    // The middle of the pattern accepts any text, line breaks included, so other messages may
    // stand between the heading and the hazard's name.
    EXPECT_DEATH(hazard(), "validation messages before the crash:(.|\n)*SYNC-HAZARD-READ-AFTER-WRITE");
}

TEST_F(GpuTest, CopyIntoABufferFootprintIsRefused) {
    auto buffer = device->createBuffer(bufferDesc(Size * Size * 4, RenderHeapType::DEFAULT, RenderBufferFlag::NONE));
    auto texture = device->createTexture(targetDesc(0));
    ASSERT_TRUE(buffer && texture);
    list->begin();
    testing::internal::CaptureStderr();
    // The destination is the first argument, so this asks for a copy from the texture into the
    // buffer. No barriers come first, since the copy is expected to be turned down before it is
    // recorded.
    list->copyTextureRegion(
        RenderTextureCopyLocation::PlacedFootprint(buffer.get(), RenderFormat::R8G8B8A8_UNORM, Size, Size, 1, Size),
        RenderTextureCopyLocation::Subresource(texture.get()));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Copies into a buffer footprint are not supported.\n");
    list->end();
    // The refused call must leave the list usable, so it is still ended, submitted and waited for.
    submitAndWait(list.get());
}

TEST_F(GpuTest, ConcurrentSubmissionsOnSharedQueueAreSerialised) {
    // Two strata queues on the one Vulkan queue submit from two threads at once; the validation
    // layer reports any simultaneous use of a VkQueue. Queues are made before the threads start.
    struct Stream {
        // Declared first and so destroyed last, after the list it created.
        std::unique_ptr<RenderCommandQueue> queue;
        std::unique_ptr<RenderCommandList> list;
        std::unique_ptr<RenderCommandFence> fence;
    };
    Stream streams[2];
    for (Stream& stream : streams) {
        stream.queue = device->createCommandQueue(RenderCommandListType::DIRECT);
        stream.list = stream.queue->createCommandList(RenderCommandListType::DIRECT);
        stream.fence = device->createCommandFence();
    }
    // Captures nothing and works on its own Stream alone, so what the two threads share is the
    // Vulkan queue below them.
    auto submitLoop = [](Stream& stream) {
        for (int i = 0; i < 200; ++i) {
            stream.list->begin();
            stream.list->end();
            const RenderCommandList* lists[] = {stream.list.get()};
            stream.queue->executeCommandLists(lists, 1, nullptr, 0, nullptr, 0, stream.fence.get());
            // Each round waits before the next begins, because a list may not be recorded again,
            // nor a fence reused, while the GPU still has them.
            stream.queue->waitForCommandFence(stream.fence.get());
        }
    };
    // std::thread copies its arguments unless told otherwise, and a Stream holds unique_ptrs and
    // cannot be copied. The array outlives both threads because they are joined below.
    std::thread a(submitLoop, std::ref(streams[0]));
    std::thread b(submitLoop, std::ref(streams[1]));
    a.join();
    b.join();
}

// Fence waits and acquires are sliced under the queue's lock only beside the validation layer. A
// device made without the layer waits outside the lock: the wait ends while another thread holds
// it (that thread lets go after a long while in any case, so a wait that takes the lock fails
// rather than hangs).
TEST_F(GpuTest, WaitsTakeTheQueuesLockOnlyBesideTheValidationLayer) {
    for (const VulkanQueue& q : vulkanDevice->queueFamilies[vulkanDevice->graphicsFamilyIndex].queues)
        EXPECT_TRUE(q.waitsUnderLock);
    const char* layers = std::getenv("VK_INSTANCE_LAYERS");
    // The text is copied because the pointer from getenv may no longer be valid once the variable
    // is removed. Afterwards `layers` is used just to tell an unset variable from an empty one.
    const std::string saved = layers != nullptr ? layers : "";
    // The Vulkan loader reads this variable when an instance is created, so it has to be gone
    // before the second interface is made.
    unsetenv("VK_INSTANCE_LAYERS");
    auto plainInterface = CreateVulkanInterface(nullptr);
    auto plainDevice = plainInterface ? plainInterface->createDevice("") : nullptr;
    // Put back before the assertion, which leaves the test on failure; otherwise later tests in
    // this process would run without the layer.
    if (layers != nullptr) setenv("VK_INSTANCE_LAYERS", saved.c_str(), 1);
    ASSERT_TRUE(plainDevice);
    auto* plain = static_cast<VulkanDevice*>(plainDevice.get());
    for (const VulkanQueue& q : plain->queueFamilies[plain->graphicsFamilyIndex].queues)
        EXPECT_FALSE(q.waitsUnderLock);

    auto plainQueue = plainDevice->createCommandQueue(RenderCommandListType::DIRECT);
    auto plainList = plainQueue->createCommandList(RenderCommandListType::DIRECT);
    auto plainFence = plainDevice->createCommandFence();
    plainList->begin();
    plainList->end();
    const RenderCommandList* lists[] = {plainList.get()};
    // Submitted before the holder thread starts, since submitting needs the queue's lock and would
    // otherwise wait for that thread.
    plainQueue->executeCommandLists(lists, 1, nullptr, 0, nullptr, 0, plainFence.get());
    std::mutex& queueLock = *static_cast<VulkanCommandQueue*>(plainQueue.get())->queue->mutex;
    std::mutex doneMutex;
    std::condition_variable doneChanged;
    // `held` and `waited` are guarded by `doneMutex`. `waitedWhileHeld` is written by the holder
    // and read after the join, so it needs no lock there.
    bool held = false, waited = false, waitedWhileHeld = false;
    std::thread holder([&] {
        // Held until the thread's function returns. The wait below releases `doneMutex` but not
        // this lock, so the queue stays locked throughout.
        std::lock_guard lock(queueLock);
        std::unique_lock done(doneMutex);
        held = true;
        doneChanged.notify_all();
        // wait_for returns the value of the predicate: true as soon as `waited` is set, false if
        // 30 seconds pass first.
        waitedWhileHeld = doneChanged.wait_for(done, std::chrono::seconds(30), [&] { return waited; });
    });
    {
        std::unique_lock done(doneMutex);
        // Goes on only when the holder is known to own the queue's lock. Without this step the
        // fence wait could finish before the lock was taken and prove nothing.
        doneChanged.wait(done, [&] { return held; });
    }
    // If this call took the queue's lock, it would block until the holder gave up after 30
    // seconds, `waitedWhileHeld` would be false and the check at the end would fail.
    plainQueue->waitForCommandFence(plainFence.get());
    {
        std::lock_guard done(doneMutex);
        // Set under the mutex, so the change cannot fall between the holder's test of the
        // predicate and its going to sleep, where the notification would be lost.
        waited = true;
    }
    doneChanged.notify_all();
    holder.join();
    EXPECT_TRUE(waitedWhileHeld);
}

// Raster draws into four samples of colour with a four-sample depth image, depth tested and written,
// then a hardware resolve of the colour, as a renderer frame with multisampling does; twice, so the
// second frame starts from the layouts the first left. The resolved image holds the nearer
// triangle's colour where the two overlap and the clear colour where neither is drawn.
TEST_F(GpuTest, MultisampledDepthDrawsAndAHardwareResolveAfterThem) {
    Readback readback(*device);
    strata_test::TriangleScene scene(*device);
    ASSERT_TRUE(scene.valid());
    RenderTextureDesc depthDesc = fourSampleTarget(RenderTextureFlag::DEPTH_TARGET);
    depthDesc.format = RenderFormat::D32_FLOAT;
    auto color = device->createTexture(fourSampleTarget(RenderTextureFlag::RENDER_TARGET));
    auto depth = device->createTexture(depthDesc);
    auto resolved = device->createTexture(targetDesc(RenderTextureFlag::UNORDERED_ACCESS));
    auto framebuffer = framebufferOf(*device, color.get(), depth.get());
    // Kept as a named object because `desc` points into it and is changed further before the
    // pipeline is made.
    FourSamplePipeline pipelineDesc(scene, scene.layout.get(), scene.pixelShader.get());
    pipelineDesc.desc.depthEnabled = true;
    pipelineDesc.desc.depthWriteEnabled = true;
    // The green draw passes with 0 < 1 against the cleared depth and stores 0. The red draw then
    // compares 0 < 0 and fails, so any red in the result means that depth was not written or not
    // tested.
    pipelineDesc.desc.depthFunction = RenderComparisonFunction::LESS;
    pipelineDesc.desc.depthTargetFormat = RenderFormat::D32_FLOAT;
    auto pipeline = device->createGraphicsPipeline(pipelineDesc.desc);
    ASSERT_TRUE(color && depth && resolved && framebuffer && pipeline);

    // The scene's triangle covers the upper-left half; the push constant's alpha is unused, its
    // depth comes from the vertices (0), so the second draw, equally deep, fails the LESS test.
    const float green[4] = {0.0f, 1.0f, 0.0f, 1.0f}, red[4] = {1.0f, 0.0f, 0.0f, 1.0f};
    for (int frame = 0; frame < 2; ++frame) {
        list->begin();
        // In the second frame the colour image comes back from RESOLVE_SOURCE, where the first
        // frame left it.
        const RenderTextureBarrier toDraw[] = {{color.get(), RenderTextureLayout::COLOR_WRITE},
                                               {depth.get(), RenderTextureLayout::DEPTH_WRITE}};
        list->barriers(RenderBarrierStage::GRAPHICS, nullptr, 0, toDraw, 2);
        list->setFramebuffer(framebuffer.get());
        list->clearColor(0, {0.0f, 0.0f, 0.0f, 1.0f});
        // Depth is cleared and stencil is not, as D32_FLOAT has no stencil part.
        list->clearDepth(true, false, 1.0f, 0);
        const RenderViewport viewport{0, 0, float(Size), float(Size), 0, 1};
        const RenderRect scissor{0, 0, int32_t(Size), int32_t(Size)};
        list->setViewports(&viewport, 1);
        list->setScissors(&scissor, 1);
        list->setPipeline(pipeline.get());
        list->setGraphicsPipelineLayout(scene.layout.get());
        RenderVertexBufferView vertexView{scene.vertices.get(), 0};
        list->setVertexBuffers(0, &vertexView, 1, &scene.slot);
        // Six bytes are three 16-bit indices, one triangle.
        RenderIndexBufferView indexView{scene.indices.get(), 0, 6, RenderFormat::R16_UINT};
        list->setIndexBuffer(&indexView);
        list->setGraphicsPushConstants(0, green);
        list->drawIndexedInstanced(3, 1, 0, 0, 0);
        // Push constants apply to the draws recorded after them, so the first draw keeps green.
        list->setGraphicsPushConstants(0, red);
        list->drawIndexedInstanced(3, 1, 0, 0, 0);
        const RenderTextureBarrier toResolve[] = {{color.get(), RenderTextureLayout::RESOLVE_SOURCE},
                                                  {resolved.get(), RenderTextureLayout::RESOLVE_DEST}};
        // Ends the render pass, which a resolve command needs, and orders the draws' colour writes
        // before the resolve reads them.
        list->barriers(RenderBarrierStage::COPY, nullptr, 0, toResolve, 2);
        list->resolveTexture(resolved.get(), color.get());
        readback.record(*list, resolved.get());
        list->end();
        submitAndWait(list.get());
        const std::vector<uint32_t> texels = readback.read();
        for (uint32_t y = 0; y < Size; ++y)
            for (uint32_t x = 0; x < Size; ++x) {
                if (x + y == Size - 1) continue;  // pixels the edge crosses mix both colours
                // With the diagonal skipped, the rest lies wholly on one side of the edge. All
                // four samples of such a pixel agree, so the averaged colour is exact.
                const uint32_t want = x + y < Size - 1 ? packColor(0, 255, 0, 255) : packColor(0, 0, 0, 255);
                ASSERT_EQ(texels[y * Size + x], want) << "frame " << frame << " pixel " << x << "," << y;
            }
    }
}

// A hardware resolve of four samples after a draw whose pixel program reads 33 or 40 sampled images
// (the raster programs read 66): the software rasteriser crashes on its queue thread at the resolve
// after 40, within every limit it reports and with the validation layer silent, but not after 33
// nor without the resolve. Renderers resolve in a shader on that driver.
TEST_F(GpuTest, AHardwareResolveAfterADrawThatSampledManyImages) {
    strata_test::TriangleScene scene(*device);
    ASSERT_TRUE(scene.valid());
    // The image count sizes the descriptor range and must match the array that the shader beside
    // it declares.
    const struct Case {
        uint32_t images;
        const void* code;
        uint64_t size;
    } cases[] = {{33, strata_test::sampled_33_frag, strata_test::sampled_33_fragSize},
                 {40, strata_test::sampled_40_frag, strata_test::sampled_40_fragSize}};
    const bool software = device->getDescription().driverId == SoftwareRasterizerDriverId;
    // The images here need no unordered access flag because nothing is read back: the test passes
    // if the submissions finish without an error.
    auto sampled = device->createTexture(targetDesc(RenderTextureFlag::RENDER_TARGET));
    auto color = device->createTexture(fourSampleTarget(RenderTextureFlag::RENDER_TARGET));
    auto resolved = device->createTexture(targetDesc(RenderTextureFlag::RENDER_TARGET));
    auto framebuffer = framebufferOf(*device, color.get());
    auto sampledFramebuffer = framebufferOf(*device, sampled.get());
    ASSERT_TRUE(sampled && color && resolved && framebuffer && sampledFramebuffer);
    // The sampled image is cleared once, so that the draws read defined texels.
    list->begin();
    const RenderTextureBarrier toClear{sampled.get(), RenderTextureLayout::COLOR_WRITE};
    list->barriers(RenderBarrierStage::GRAPHICS, nullptr, 0, &toClear, 1);
    list->setFramebuffer(sampledFramebuffer.get());
    list->clearColor(0, {0.0f, 0.0f, 0.0f, 1.0f});
    list->end();
    submitAndWait(list.get());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.images);
        // Skips the single case and not the loop, so 33 images are still tested on the software
        // driver.
        if (software && c.images > 33) {
            continue;
        }
        auto pixel = device->createShader(c.code, c.size, "main", RenderShaderFormat::SPIRV);
        const RenderDescriptorRange range{RenderDescriptorRangeType::TEXTURE, c.images, 0, nullptr};
        const RenderDescriptorSetDesc setDesc{&range, 1, false, 0};
        auto layout = device->createPipelineLayout({nullptr, 0, &setDesc, 1});
        auto set = device->createDescriptorSet(setDesc);
        // Every element of the array gets the same image, which is enough to make the program
        // sample that many descriptors. The layout named here is the one the barrier below puts
        // the image in before the draw.
        for (uint32_t i = 0; i < c.images; ++i) set->setTexture(i, sampled.get(), RenderTextureLayout::SHADER_READ);
        // The temporary lives until the end of this whole expression, so the pointers inside its
        // description remain valid during the creation call.
        auto pipeline = device->createGraphicsPipeline(FourSamplePipeline(scene, layout.get(), pixel.get()).desc);
        ASSERT_TRUE(pixel && layout && set && pipeline);
        list->begin();
        // The first case brings the sampled image from COLOR_WRITE, where the clear left it; a
        // later case finds it already in SHADER_READ.
        const RenderTextureBarrier toDraw[] = {{sampled.get(), RenderTextureLayout::SHADER_READ},
                                               {color.get(), RenderTextureLayout::COLOR_WRITE}};
        list->barriers(RenderBarrierStage::GRAPHICS, nullptr, 0, toDraw, 2);
        list->setFramebuffer(framebuffer.get());
        list->clearColor(0, {0.0f, 0.0f, 0.0f, 1.0f});
        const RenderViewport viewport{0, 0, float(Size), float(Size), 0, 1};
        const RenderRect scissor{0, 0, int32_t(Size), int32_t(Size)};
        list->setViewports(&viewport, 1);
        list->setScissors(&scissor, 1);
        list->setPipeline(pipeline.get());
        list->setGraphicsPipelineLayout(layout.get());
        list->setGraphicsDescriptorSet(set.get(), 0);
        RenderVertexBufferView vertexView{scene.vertices.get(), 0};
        list->setVertexBuffers(0, &vertexView, 1, &scene.slot);
        // Draws the first three vertices directly, so no index buffer is bound.
        list->drawInstanced(3, 1, 0, 0);
        const RenderTextureBarrier toResolve[] = {{color.get(), RenderTextureLayout::RESOLVE_SOURCE},
                                                  {resolved.get(), RenderTextureLayout::RESOLVE_DEST}};
        list->barriers(RenderBarrierStage::COPY, nullptr, 0, toResolve, 2);
        list->resolveTexture(resolved.get(), color.get());
        list->end();
        // The shader, layout, set and pipeline are destroyed at the end of each round, so the GPU
        // has to be done with them by then.
        submitAndWait(list.get());
    }
    // Comes after the loop, so the case that can run has run and its failures are recorded; the
    // skip then makes the omitted case visible in the test report.
    if (software) {
        GTEST_SKIP() << "the software rasteriser crashes on a hardware resolve after a draw that sampled 40 images";
    }
}

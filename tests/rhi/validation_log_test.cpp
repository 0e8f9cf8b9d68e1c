// The harness itself: a message from the validation layer must reach the log the fixture reads.
#include "drawing.hpp"
#include "gpu_fixture.hpp"
#include "strata/validation_ledger.hpp"

#include <string>

using namespace strata;

namespace {

// An instance of its own that asks for a buffer of no bytes, which the layer reports.
void makeAZeroSizedBuffer() {
    // A failed ASSERT returns from this helper only, not from the test that called it. That test
    // goes on, so each caller needs its own check of the log.
    auto renderInterface = CreateVulkanInterface(nullptr);
    ASSERT_TRUE(renderInterface);
    auto device = renderInterface->createDevice("");
    ASSERT_TRUE(device);
    // The downcast holds because the device comes from the Vulkan interface made just above. It
    // gives the raw handle, so the bad request goes straight to Vulkan and not through the
    // device's own buffer creation.
    auto* vulkanDevice = static_cast<VulkanDevice*>(device.get());
    // Naming only the structure type leaves the other fields zero or null, so the size is the one
    // thing wrong with the request.
    VkBufferCreateInfo invalid{VK_STRUCTURE_TYPE_BUFFER_CREATE_INFO};
    invalid.size = 0;
    invalid.usage = VK_BUFFER_USAGE_VERTEX_BUFFER_BIT;
    VkBuffer buffer = VK_NULL_HANDLE;
    // The layer only reports, so the driver may still return a buffer. It is destroyed here,
    // before the device goes at the end of the scope; a buffer left alive would add a message of
    // its own about an undestroyed object.
    if (vkCreateBuffer(vulkanDevice->vk, &invalid, nullptr, &buffer) == VK_SUCCESS) {
        vkDestroyBuffer(vulkanDevice->vk, buffer, nullptr);
    }
}

} // namespace

// The chain under test runs from a real mistake, through the layer, to the text that sinceMark
// returns. If it broke, tests that expect an empty log would pass whatever the layer had found.
TEST(ValidationLog, RecordsTheLayersMessages) {
    auto& log = strata_test::ValidationLog::instance();
    // The log is one object shared by the tests of the program, so the mark keeps text of earlier
    // tests from satisfying the search below.
    log.mark();
    makeAZeroSizedBuffer();
    EXPECT_NE(log.sinceMark().find("VUID-VkBufferCreateInfo-size-00912"), std::string::npos);
}

// The check across queue submissions is on, and the one message the fixture filters leaves the other
// hazards in the log: a submission copying out of a buffer the previous submission copied into,
// with nothing ordering the two (submission order alone does not), reads after a write. The
// message is read whole although an earlier instance had logged a shorter one before the mark.
TEST(ValidationLog, RecordsHazardsAcrossSubmissions) {
    auto& log = strata_test::ValidationLog::instance();
    // This runs before the mark on purpose: its message must be absent from what is read at the
    // end, which the last expectation checks.
    makeAZeroSizedBuffer();
    log.mark();
    {
        // The inner scope destroys the lists, buffers, device and interface before the log is
        // read, so messages raised during their teardown are included too.
        auto renderInterface = CreateVulkanInterface(nullptr);
        ASSERT_TRUE(renderInterface);
        auto device = renderInterface->createDevice("");
        ASSERT_TRUE(device);
        auto queue = device->createCommandQueue(RenderCommandListType::DIRECT);
        // Two lists are needed because the two copies must go to the queue in separate
        // submissions. Within a single list, the same hazard could be found while recording.
        auto write = queue->createCommandList(RenderCommandListType::DIRECT);
        auto read = queue->createCommandList(RenderCommandListType::DIRECT);
        auto fence = device->createCommandFence();
        auto source = device->createBuffer(strata_test::bufferDesc(256, RenderHeapType::UPLOAD, RenderBufferFlag::NONE));
        auto middle = device->createBuffer(strata_test::bufferDesc(256, RenderHeapType::DEFAULT, RenderBufferFlag::NONE));
        auto target = device->createBuffer(strata_test::bufferDesc(256, RenderHeapType::DEFAULT, RenderBufferFlag::NONE));
        ASSERT_TRUE(write && read && fence && source && middle && target);
        write->begin();
        // The middle buffer is the shared one: written here and read by the second list. Neither
        // list records a barrier for it, and adding one would remove the hazard this test relies
        // on.
        write->copyBuffer(middle.get(), source.get());
        write->end();
        read->begin();
        read->copyBuffer(target.get(), middle.get());
        read->end();
        const RenderCommandList* writeLists[] = {write.get()};
        const RenderCommandList* readLists[] = {read.get()};
        // No semaphore or fence links this submission to the next one, so nothing orders the two
        // copies.
        queue->executeCommandLists(writeLists, 1, nullptr, 0, nullptr, 0, nullptr);
        // One fence on the second submission is enough, since a fence signal also covers work
        // submitted earlier to the same queue. Waiting on it lets both copies finish before the
        // buffers are destroyed.
        queue->executeCommandLists(readLists, 1, nullptr, 0, nullptr, 0, fence.get());
        queue->waitForCommandFence(fence.get());
    }
    const std::string messages = log.sinceMark();
    // With a start position of 0, rfind can match only at the very beginning, so 0 means the text
    // opens with this id. A stale or cut first message would give npos.
    EXPECT_EQ(messages.rfind("SYNC-HAZARD-READ-AFTER-WRITE", 0), 0u) << messages;
    // The function name shows that the hazard was found at submission and not while a list was
    // being recorded.
    EXPECT_NE(messages.find("vkQueueSubmit: Hazard READ_AFTER_WRITE"), std::string::npos) << messages;
    EXPECT_EQ(messages.find("VUID-VkBufferCreateInfo-size-00912"), std::string::npos) << messages;
}

// The fixture leaves out the layer's one false report by its text: a present reported as a write
// after an earlier present of the same image. The layer's other reports under that id, and its
// reports at a present of anything else, stay whole and in order. Texts as the layer writes them.
TEST(ValidationLog, LeavesOutOnlyTheReportOfAPresentAfterThePresentOfTheSameImage) {
    // These lines belong to the message above them, so a report spans several lines and has to be
    // dropped or kept together with them.
    const std::string objects = "    Objects: 1\n        [0] 0x564e110eded8, type: 4, name: NULL\n";
    // The image handle appears twice, once for the image being presented and once for the earlier
    // present. Both are 0x580000000058, which makes this the report to drop.
    const std::string present_after_present =
        "SYNC-HAZARD-WRITE-AFTER-PRESENT(ERROR / SPEC): msgNum: 1123218669 - Validation Error: [ "
        "SYNC-HAZARD-WRITE-AFTER-PRESENT ] Object 0: handle = 0x564e110eded8, type = VK_OBJECT_TYPE_QUEUE; | "
        "MessageID = 0x42f2f4ed | vkQueuePresentKHR: Hazard WRITE_AFTER_PRESENT for present pSwapchains[0] , "
        "swapchain VkSwapchainKHR 0x570000000057[], image index 0 VkImage 0x580000000058[], Access info (usage: "
        "SYNC_PRESENT_ENGINE_SYNCVAL_PRESENT_PRESENTED_SYNCVAL, prior_usage: "
        "SYNC_PRESENT_ENGINE_SYNCVAL_PRESENT_PRESENTED_SYNCVAL, write_barriers: 0, queue: VkQueue 0x564e110eded8[], "
        "submit: 5, batch: 0, batch_tag: 27, vkQueuePresentKHR present_tag:27, pSwapchains[0]: VkSwapchainKHR "
        "0x570000000057[], image_index: 0image: VkImage 0x580000000058[]).\n" +
        objects;
    std::string other_image = present_after_present;
    // The last occurrence is the image of the earlier present; the first stays as it was. The text
    // now names 0x580000000058 against 0x590000000059. Both handles are 14 characters long, so
    // nothing else moves.
    other_image.replace(other_image.rfind("0x580000000058"), 14, "0x590000000059");
    // This has the same id and the same prior usage as the dropped report, but it comes from
    // vkQueueSubmit and a layout transition. Matching on the id alone would lose it.
    const std::string write_without_acquire =
        "SYNC-HAZARD-WRITE-AFTER-PRESENT(ERROR / SPEC): msgNum: 1123218669 - Validation Error: [ "
        "SYNC-HAZARD-WRITE-AFTER-PRESENT ] Object 0: handle = 0x555555ff1788, type = VK_OBJECT_TYPE_QUEUE; | "
        "MessageID = 0x42f2f4ed | vkQueueSubmit: Hazard WRITE_AFTER_PRESENT for entry 0, VkCommandBuffer "
        "0x555556288f90[], Recorded access info (recorded_usage: SYNC_IMAGE_LAYOUT_TRANSITION, command: "
        "vkCmdPipelineBarrier, seq_no: 1, reset_no: 8). Access info (prior_usage: "
        "SYNC_PRESENT_ENGINE_SYNCVAL_PRESENT_PRESENTED_SYNCVAL, write_barriers: 0, queue: VkQueue 0x555555ff1788[], "
        "submit: 5, batch: 0, batch_tag: 27, vkQueuePresentKHR present_tag:27, pSwapchains[0]: VkSwapchainKHR "
        "0x60000000006[], image_index: 0image: VkImage 0x70000000007[]).\n" +
        objects;
    // Here the reporting call is a present as well, but the earlier access is the acquire's read
    // and not a present, so the report must stay.
    const std::string present_after_acquire =
        "SYNC-HAZARD-WRITE-AFTER-READ(ERROR / SPEC): msgNum: 929810911 - Validation Error: [ "
        "SYNC-HAZARD-WRITE-AFTER-READ ] Object 0: handle = 0x555555ff1788, type = VK_OBJECT_TYPE_QUEUE; | MessageID "
        "= 0x376bc9df | vkQueuePresentKHR: Hazard WRITE_AFTER_READ for present pSwapchains[0] , swapchain "
        "VkSwapchainKHR 0x60000000006[], image index 0 VkImage 0x70000000007[], Access info (usage: "
        "SYNC_PRESENT_ENGINE_SYNCVAL_PRESENT_PRESENTED_SYNCVAL, prior_usage: "
        "SYNC_PRESENT_ENGINE_SYNCVAL_PRESENT_ACQUIRE_READ_SYNCVAL, read_barriers: VK_PIPELINE_STAGE_2_TOP_OF_PIPE_BIT, "
        ", batch_tag: 28, vkAcquireNextImageKHR aquire_tag:28: VkSwapchainKHR 0x60000000006[], image_index: "
        "0image: VkImage 0x70000000007[]).\n" +
        objects;
    const std::string zero_sized_buffer =
        "VUID-VkBufferCreateInfo-size-00912(ERROR / SPEC): msgNum: 1234 - Validation Error: [ "
        "VUID-VkBufferCreateInfo-size-00912 ] | MessageID = 0x7c54445f | vkCreateBuffer(): pCreateInfo->size is "
        "zero.\n";
    // The first field only labels a failed expectation; the last says which half of the split the
    // message must end up in.
    struct Case {
        const char* what;
        std::string message;
        bool dropped;
    } cases[] = {
        {"a present after the same image's present", present_after_present, true},
        {"the same report, unterminated at the log's end", present_after_present.substr(0, present_after_present.find('\n')), true},
        {"a present after another image's present", other_image, false},
        {"a write to an acquired image that did not wait on the acquire", write_without_acquire, false},
        {"a present after the image's acquire", present_after_acquire, false},
        {"a message of another check", zero_sized_buffer, false},
    };
    for (const Case& c : cases) {
        // A message follows only when the case ends in a newline. After the unterminated one, more
        // text would run on in the same line and it would no longer stand at the log's end.
        const std::string log = zero_sized_buffer + c.message + (c.message.back() == '\n' ? zero_sized_buffer : "");
        const auto split = strata_test::ValidationLog::splitFalseReports(log);
        if (c.dropped) {
            EXPECT_EQ(split.dropped, c.message) << c.what;
            // What is kept must be the log with exactly the message cut out, its neighbours
            // unchanged. For the unterminated case the second substr starts at the log's size,
            // which is allowed and gives an empty string.
            EXPECT_EQ(split.kept, log.substr(0, zero_sized_buffer.size()) + log.substr(zero_sized_buffer.size() + c.message.size()))
                << c.what;
        } else {
            EXPECT_EQ(split.dropped, "") << c.what;
            // A kept message must leave the whole log as it was, including the order of its
            // messages.
            EXPECT_EQ(split.kept, log) << c.what;
        }
    }
}

// A hazard raised at a submission against work of an earlier queue operation is left out only when
// a fence wait had seen that operation complete before the reporting submission went to the
// queue; every other report of that shape stays. A present is complete only once the host waited
// for a submission that waited on its image's next acquire: a fence wait on any later submission
// leaves it pending. The ledger is filled here as the RHI fills it, under handles no device hands
// out.
TEST(ValidationLog, LeavesOutOnlyAHazardAgainstWorkAWaitHadSeenComplete) {
    namespace ledger = strata::validation_ledger;
    // These values serve only as keys and are never passed to Vulkan. The queues and the first two
    // command buffers are spelled again as text further down, and the two forms must agree for a
    // report to match its ledger entry.
    const auto queue = reinterpret_cast<VkQueue>(uintptr_t(0x7e5700001000));
    const auto other = reinterpret_cast<VkQueue>(uintptr_t(0x7e5700001008));
    const auto a = reinterpret_cast<VkCommandBuffer>(uintptr_t(0x7e5700002000));
    const auto b = reinterpret_cast<VkCommandBuffer>(uintptr_t(0x7e5700003000));
    const auto c = reinterpret_cast<VkCommandBuffer>(uintptr_t(0x7e5700004000));
    const auto acquire = reinterpret_cast<VkSemaphore>(uintptr_t(0x7e5700005000));
    const uint64_t swapChain = 0x7e5700006000;
    // Each queue counts its own operations from 0, and presents take a number as well as
    // submissions. The values expected from submitted below are these numbers.
    ledger::beginQueue(queue);
    ledger::beginQueue(other);
    // These number the recordings of a command buffer and match the reset_no in a report. They are
    // variables because submitted takes their address, as it does for the command buffers.
    const uint64_t two = 2, four = 4, six = 6, eight = 8, ten = 10;
    // Buffer, recording number and queue together identify a submission: a report naming this
    // buffer with reset_no 2 on this queue means operation 0.
    EXPECT_EQ(ledger::submitted(queue, &a, &two, 1), 0u);
    ledger::waited(queue, 0);
    ledger::presented(queue, swapChain, 0);                     // operation 1, its image never acquired
    EXPECT_EQ(ledger::submitted(queue, &b, &two, 1), 2u);       // operation 0 complete
    // The only wait so far reached operation 0, so a report from this recording against operation
    // 2 stays, even though operation 2 is waited for on the next line.
    EXPECT_EQ(ledger::submitted(queue, &a, &four, 1), 3u);      // operation 0 complete
    ledger::waited(queue, 2);
    // Most cases below use this recording, reset_no 6. Operations 0 and 2 count as complete for
    // it. Operation 1 is a present without an acquire, 3 had not been waited for, and 4 is this
    // submission itself.
    EXPECT_EQ(ledger::submitted(queue, &a, &six, 1), 4u);       // operations 0 and 2 complete
    // The other queue starts at 0 again. This recording went in before the wait that follows, so a
    // report from it against operation 0 there stays. The same buffer and number looked up on the
    // first queue finds nothing.
    ledger::submitted(other, &b, &four, 1);
    ledger::waited(other, 0);
    ledger::presented(queue, swapChain, 1);                     // operation 5
    EXPECT_EQ(ledger::submitted(queue, &c, &two, 1), 6u);
    ledger::waited(queue, 6);                                   // presents 1 and 5 still held
    // The acquire ties the semaphore to image 1, which operation 5 presented. Image 0, presented
    // as operation 1, never gets one, so that present stays pending to the end.
    ledger::acquired(swapChain, 1, acquire);
    EXPECT_EQ(ledger::submitted(queue, &a, &eight, 1), 7u);     // no wait on the acquire
    // This submission waits on the acquire's semaphore, which is what can end present 5. A report
    // from this very submission against 5 still stays, because the host has not yet waited for it.
    EXPECT_EQ(ledger::submitted(queue, &b, &six, 1, &acquire, 1), 8u);
    ledger::waited(queue, 8);                                   // present 5 ended
    // From here a report against present 5 may be dropped: operation 8 waited on the acquire, and
    // the host waited for 8 before this submission. Present 1 still may not.
    EXPECT_EQ(ledger::submitted(queue, &a, &ten, 1), 9u);

    // The first reset_no, with the buffer before it, names the reporting submission, while the
    // submit number names the earlier operation. The closing command_buffer and reset_no describe
    // the earlier access and are the same in each case.
    const auto report = [](const char* object, const char* buffer, int reset, const char* priorQueue, int operation) {
        return std::string("SYNC-HAZARD-WRITE-AFTER-WRITE(ERROR / SPEC): msgNum: 1544472022 - Validation Error: [ "
                           "SYNC-HAZARD-WRITE-AFTER-WRITE ] Object 0: handle = ") +
               object +
               ", type = VK_OBJECT_TYPE_QUEUE; | MessageID = 0x5c0ec5d6 | vkQueueSubmit: Hazard WRITE_AFTER_WRITE for "
               "entry 0, VkCommandBuffer " +
               buffer +
               "[], Recorded access info (recorded_usage: SYNC_IMAGE_LAYOUT_TRANSITION, command: vkCmdPipelineBarrier, "
               "seq_no: 1, reset_no: " +
               std::to_string(reset) +
               "). Access info (prior_usage: SYNC_COPY_TRANSFER_WRITE, write_barriers: 0, queue: VkQueue " + priorQueue +
               "[], submit: " + std::to_string(operation) +
               ", batch: 0, batch_tag: 36, command: vkCmdCopyBufferToImage, seq_no: 2, command_buffer: VkCommandBuffer "
               "0x7e5700002000[], reset_no: 2).\n    Objects: 1\n        [0] " +
               object + ", type: 4, name: NULL\n";
    };
    const char* q = "0x7e5700001000";
    const char* o = "0x7e5700001008";
    const char* ba = "0x7e5700002000";
    const char* bb = "0x7e5700003000";
    // Reset number 6 is operation 4, and the last wait before it reached only operation 2, so
    // operation 3 was still open.
    std::string sampled = report(q, ba, 6, q, 3);
    sampled.replace(sampled.find("SYNC-HAZARD-WRITE-AFTER-WRITE ]"), 31, "SYNC-HAZARD-READ-AFTER-WRITE ]");
    // The base text is one that would be dropped, as the first case shows, so only the replaced
    // words can be the reason it is kept. The same holds for the device variant below.
    std::string atRecording = report(q, ba, 6, q, 0);
    atRecording.replace(atRecording.find("vkQueueSubmit: Hazard"), 21, "vkCmdCopyBufferToImage: Hazard");
    std::string onADevice = report(q, ba, 6, q, 0);
    onADevice.replace(onADevice.find("VK_OBJECT_TYPE_QUEUE"), 20, "VK_OBJECT_TYPE_DEVICE");
    struct Case {
        const char* what;
        std::string message;
        bool dropped;
    } cases[] = {
        {"against an operation waited for before the submission", report(q, ba, 6, q, 0), true},
        {"against the last operation waited for before the submission", report(q, ba, 6, q, 2), true},
        {"against the first operation no wait had reached", report(q, ba, 6, q, 3), false},
        {"against the reporting submission itself", report(q, ba, 6, q, 4), false},
        {"against an operation waited for only after the submission", report(q, ba, 4, q, 2), false},
        {"at an earlier recording of the same buffer, against a waited operation", report(q, ba, 4, q, 0), true},
        {"against a present no wait had reached", report(q, bb, 2, q, 1), false},
        {"against a present that a later fence wait covered", report(q, ba, 6, q, 1), false},
        {"against a present whose image was acquired, not waited on, before the submission",
         report(q, ba, 8, q, 5), false},
        {"against a present a waited submission had ended by waiting on the acquire", report(q, ba, 10, q, 5), true},
        {"against a present ended only after the submission", report(q, bb, 6, q, 5), false},
        {"against a present whose image was never acquired, long after", report(q, ba, 10, q, 1), false},
        {"against the submission before an ended present", report(q, ba, 10, q, 4), true},
        {"at a recording the ledger never saw submitted", report(q, ba, 12, q, 0), false},
        {"at a buffer of another queue with the same recording number", report(q, bb, 4, q, 0), false},
        {"against an operation of another queue", report(q, ba, 6, o, 0), false},
        {"on another queue, against its waited operation", report(o, bb, 4, o, 0), false},
        {"a read after a write, against an operation no wait had reached", sampled, false},
        {"a hazard found while recording", atRecording, false},
        {"a report on an object that is no queue", onADevice, false},
        {"the text cut before the earlier access", report(q, ba, 6, q, 0).substr(0, 330), false},
    };
    const std::string zero_sized_buffer =
        "VUID-VkBufferCreateInfo-size-00912(ERROR / SPEC): msgNum: 1234 - Validation Error: [ "
        "VUID-VkBufferCreateInfo-size-00912 ] | MessageID = 0x7c54445f | vkCreateBuffer(): pCreateInfo->size is "
        "zero.\n";
    for (const Case& c : cases) {
        // The cut case has no newline of its own, so the closing message continues on its line;
        // the log must still come back unchanged.
        const std::string log = zero_sized_buffer + c.message + zero_sized_buffer;
        const auto split = strata_test::ValidationLog::splitFalseReports(log);
        EXPECT_EQ(split.dropped, c.dropped ? c.message : "") << c.what;
        // When the middle report is dropped, the two neighbours must join with nothing left
        // between them, which would show a cut made too short or too long.
        EXPECT_EQ(split.kept, c.dropped ? zero_sized_buffer + zero_sized_buffer : log) << c.what;
    }
}

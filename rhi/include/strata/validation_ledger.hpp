#pragma once
// Beside the validation layer only: a queue's operations numbered as the layer numbers them
// (submissions and presents together), how far the host's fence waits have seen them complete,
// and how far that was when each recording of a command buffer went to the queue.
//
// The layer's check across submissions keeps a copy of the queue's accesses with each present
// and makes the next acquire of that image signal out of it; the fence waits that retire those
// accesses afterwards never reach the copy, so a submission that waits on the acquire brings them
// back, and a later use of their memory (a texture freed and its range handed to the next one) is
// reported against work the host had already waited for. A report whose earlier access belongs to
// an operation the host had seen complete before the reporting submission was made cannot be a
// hazard; the ledger lets the test fixture tell that report from a real one.
//
// A present is the exception to "a fence wait covers every earlier operation": the presentation
// engine holds its image until the image's next acquire signals its semaphore, whatever the queue
// did since. A present counts as complete only once the host waited for a submission that waited
// on that acquire's semaphore.
#include <volk.h>

#include <cstdint>

namespace strata::validation_ledger {

// Numbering starts over for a queue of a new device. A queue's records outlive its device, whose
// reports the fixture may read after it has gone, until a later device gets the same handle.
void beginQueue(VkQueue queue);

// Called under the queue's lock with the submission's command buffers, the reset numbers of
// their recordings and the semaphores it waits on; returns the submission's index.
uint64_t submitted(VkQueue queue, const VkCommandBuffer* buffers, const uint64_t* resetNumbers, uint32_t count,
                   const VkSemaphore* waits = nullptr, uint32_t waitCount = 0);
// A present of image `image` of swap chain `swapChain`.
void presented(VkQueue queue, uint64_t swapChain, uint32_t image);
// An acquire of that image that signals `semaphore`: it ends the image's last present.
void acquired(uint64_t swapChain, uint32_t image, VkSemaphore semaphore);
// A fence wait found the fence of operation `index` signalled: it and every earlier operation of
// the queue are complete, and so is every present whose acquire one of those submissions waited on.
void waited(VkQueue queue, uint64_t index);

// Whether a host wait had seen operation `index` of `queue` complete when recording `resetNumber`
// of `commandBuffer` was submitted to it. False for anything the ledger does not hold.
bool completedBefore(uint64_t queue, uint64_t commandBuffer, uint64_t resetNumber, uint64_t index);

} // namespace strata::validation_ledger

// The queue operation ledger kept beside the validation layer.
#include "strata/validation_ledger.hpp"

#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace strata::validation_ledger {

namespace {

struct Recording {
    uint64_t commandBuffer;
    uint64_t resetNumber;
    bool operator<(const Recording& other) const {
        return commandBuffer != other.commandBuffer ? commandBuffer < other.commandBuffer
                                                    : resetNumber < other.resetNumber;
    }
};

// Where a recording went to the queue: the submission's index and how far the queue was known
// complete then.
struct Submission {
    uint64_t index;
    uint64_t completedBelow;
};

// A present of a queue, by its operation index.
using PresentRef = std::pair<VkQueue, uint64_t>;

struct QueueRecord {
    uint64_t operations = 0;
    // Every operation below this one that is no present is known complete.
    uint64_t completedBelow = 0;
    std::map<Recording, Submission> submissions;
    std::deque<Recording> order;
    // Each present by its index, with the index the queue's next operation had when a wait saw
    // the present end; nothing while it has not.
    std::map<uint64_t, std::optional<uint64_t>> presents;
    // Below this index the ledger no longer knows which operations were presents.
    uint64_t presentsKnownFrom = 0;
    // The presents a submission's wait on an acquire ended, by the submission's index.
    std::map<uint64_t, std::vector<PresentRef>> endsPresents;
};

// A validated session submits without end; the reports the fixture reads name recent recordings.
constexpr size_t kept_recordings = size_t(1) << 16;

std::mutex ledger_mutex;
std::unordered_map<VkQueue, QueueRecord>& queues() {
    static std::unordered_map<VkQueue, QueueRecord> records;
    return records;
}
// Each image's last present, by swap chain and image, and the presents whose image an acquire
// semaphore was signalled for, by that semaphore, until a submission waits on it.
std::map<std::pair<uint64_t, uint32_t>, PresentRef>& lastPresents() {
    static std::map<std::pair<uint64_t, uint32_t>, PresentRef> presents;
    return presents;
}
std::unordered_map<VkSemaphore, PresentRef>& acquires() {
    static std::unordered_map<VkSemaphore, PresentRef> semaphores;
    return semaphores;
}

} // namespace

void beginQueue(VkQueue queue) {
    std::lock_guard lock(ledger_mutex);
    queues()[queue] = QueueRecord{};
    std::erase_if(lastPresents(), [queue](const auto& entry) { return entry.second.first == queue; });
    std::erase_if(acquires(), [queue](const auto& entry) { return entry.second.first == queue; });
}

uint64_t submitted(VkQueue queue, const VkCommandBuffer* buffers, const uint64_t* resetNumbers, uint32_t count,
                   const VkSemaphore* waits, uint32_t waitCount) {
    std::lock_guard lock(ledger_mutex);
    QueueRecord& record = queues()[queue];
    const uint64_t index = record.operations++;
    for (uint32_t i = 0; i < count; ++i) {
        const Recording recording{reinterpret_cast<uint64_t>(buffers[i]), resetNumbers[i]};
        if (record.submissions.insert_or_assign(recording, Submission{index, record.completedBelow}).second) {
            record.order.push_back(recording);
        }
        if (record.order.size() > kept_recordings) {
            record.submissions.erase(record.order.front());
            record.order.pop_front();
        }
    }
    for (uint32_t i = 0; i < waitCount; ++i) {
        const auto acquire = acquires().find(waits[i]);
        if (acquire != acquires().end()) {
            record.endsPresents[index].push_back(acquire->second);
            acquires().erase(acquire);
        }
    }
    while (record.endsPresents.size() > kept_recordings) record.endsPresents.erase(record.endsPresents.begin());
    return index;
}

void presented(VkQueue queue, uint64_t swapChain, uint32_t image) {
    std::lock_guard lock(ledger_mutex);
    QueueRecord& record = queues()[queue];
    const uint64_t index = record.operations++;
    record.presents.emplace(index, std::nullopt);
    while (record.presents.size() > kept_recordings) {
        record.presentsKnownFrom = record.presents.begin()->first + 1;
        record.presents.erase(record.presents.begin());
    }
    lastPresents()[{swapChain, image}] = PresentRef{queue, index};
}

void acquired(uint64_t swapChain, uint32_t image, VkSemaphore semaphore) {
    std::lock_guard lock(ledger_mutex);
    const auto present = lastPresents().find({swapChain, image});
    if (present == lastPresents().end()) return;
    acquires()[semaphore] = present->second;
    lastPresents().erase(present);
}

void waited(VkQueue queue, uint64_t index) {
    std::lock_guard lock(ledger_mutex);
    QueueRecord& record = queues()[queue];
    if (index + 1 > record.completedBelow) record.completedBelow = index + 1;
    const auto end = record.endsPresents.upper_bound(index);
    for (auto it = record.endsPresents.begin(); it != end; ++it) {
        for (const auto& [presentQueue, present] : it->second) {
            const auto found = queues().find(presentQueue);
            if (found == queues().end()) continue;
            const auto entry = found->second.presents.find(present);
            if (entry != found->second.presents.end() && !entry->second) entry->second = found->second.operations;
        }
    }
    record.endsPresents.erase(record.endsPresents.begin(), end);
}

bool completedBefore(uint64_t queue, uint64_t commandBuffer, uint64_t resetNumber, uint64_t index) {
    std::lock_guard lock(ledger_mutex);
    const auto found = queues().find(reinterpret_cast<VkQueue>(queue));
    if (found == queues().end()) return false;
    const QueueRecord& record = found->second;
    const auto recording = record.submissions.find(Recording{commandBuffer, resetNumber});
    if (recording == record.submissions.end() || index >= recording->second.completedBelow ||
        index < record.presentsKnownFrom) {
        return false;
    }
    const auto present = record.presents.find(index);
    if (present == record.presents.end()) return true;
    return present->second && *present->second <= recording->second.index;
}

} // namespace strata::validation_ledger

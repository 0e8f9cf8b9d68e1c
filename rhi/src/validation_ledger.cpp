// The queue operation ledger kept beside the validation layer.
#include "strata/validation_ledger.hpp"

#include <deque>
#include <map>
#include <mutex>
#include <unordered_map>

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

struct QueueRecord {
    uint64_t operations = 0;
    // Every operation below this one is known complete.
    uint64_t completedBelow = 0;
    std::map<Recording, uint64_t> completedAtSubmission;
    std::deque<Recording> order;
};

// A validated session submits without end; the reports the fixture reads name recent recordings.
constexpr size_t kept_recordings = size_t(1) << 16;

std::mutex ledger_mutex;
std::unordered_map<VkQueue, QueueRecord>& queues() {
    static std::unordered_map<VkQueue, QueueRecord> records;
    return records;
}

} // namespace

void beginQueue(VkQueue queue) {
    std::lock_guard lock(ledger_mutex);
    queues()[queue] = QueueRecord{};
}

uint64_t submitted(VkQueue queue, const VkCommandBuffer* buffers, const uint64_t* resetNumbers, uint32_t count) {
    std::lock_guard lock(ledger_mutex);
    QueueRecord& record = queues()[queue];
    for (uint32_t i = 0; i < count; ++i) {
        const Recording recording{reinterpret_cast<uint64_t>(buffers[i]), resetNumbers[i]};
        if (record.completedAtSubmission.insert_or_assign(recording, record.completedBelow).second) {
            record.order.push_back(recording);
        }
        if (record.order.size() > kept_recordings) {
            record.completedAtSubmission.erase(record.order.front());
            record.order.pop_front();
        }
    }
    return record.operations++;
}

void presented(VkQueue queue) {
    std::lock_guard lock(ledger_mutex);
    queues()[queue].operations++;
}

void waited(VkQueue queue, uint64_t index) {
    std::lock_guard lock(ledger_mutex);
    QueueRecord& record = queues()[queue];
    if (index + 1 > record.completedBelow) record.completedBelow = index + 1;
}

bool completedBefore(uint64_t queue, uint64_t commandBuffer, uint64_t resetNumber, uint64_t index) {
    std::lock_guard lock(ledger_mutex);
    const auto found = queues().find(reinterpret_cast<VkQueue>(queue));
    if (found == queues().end()) return false;
    const auto recording = found->second.completedAtSubmission.find(Recording{commandBuffer, resetNumber});
    return recording != found->second.completedAtSubmission.end() && index < recording->second;
}

} // namespace strata::validation_ledger

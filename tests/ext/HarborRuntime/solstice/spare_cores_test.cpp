// The OS layer's waits spin their whole stretch only while the machine has a core to spare: a
// machine whose every core is taken must be seen as such.
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "solstice/spare_cores.hpp"

namespace {

TEST(SpareCores, AMachineWithEveryCoreBusyHasNoneToSpare) {
    // More busy threads than the machine has cores: whatever else runs, none is left.
    const unsigned busy = std::thread::hardware_concurrency() + 2;
    std::atomic<bool> stop{false};
    std::vector<std::thread> spinners;
    for (unsigned i = 0; i < busy; i++) {
        spinners.emplace_back([&stop] {
            while (!stop.load(std::memory_order_relaxed)) {
            }
        });
    }
    // The reading is a few milliseconds old at most: give it ample time to follow.
    bool spare = true;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (spare && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        spare = solstice::cores_to_spare();
    }
    stop.store(true);
    for (std::thread& t : spinners) {
        t.join();
    }
    EXPECT_FALSE(spare) << busy << " busy threads, and the machine still had a core to spare";
}

} // namespace

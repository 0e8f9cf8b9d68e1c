// The OS layer's waits spin their whole stretch only while the machine has a core to spare: a
// machine whose every core is taken must be seen as such. A thread held to one core does not spin
// at all, so the reading of its cores must follow the cores it was given.
#include <pthread.h>
#include <sched.h>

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

// Whether a thread given the first `count` of the cores this process may use sees itself confined.
bool confined_on(int count) {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    EXPECT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
    cpu_set_t given;
    CPU_ZERO(&given);
    for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < count; cpu++) {
        if (CPU_ISSET(cpu, &allowed)) {
            CPU_SET(cpu, &given);
            taken++;
        }
    }
    bool confined = false;
    std::thread([&] {
        EXPECT_EQ(pthread_setaffinity_np(pthread_self(), sizeof given, &given), 0);
        confined = solstice::confined_to_one_core();
    }).join();
    return confined;
}

TEST(SpareCores, OnlyAThreadGivenOneCoreIsConfinedToIt) {
    EXPECT_TRUE(confined_on(1));
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
    if (CPU_COUNT(&allowed) >= 2) {
        EXPECT_FALSE(confined_on(2));
    }
}

} // namespace

#pragma once
// Adapters called the way translated code calls them, inside a live OS-layer session whose
// clock the test sets.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "librecomp/context.hpp"
#include "solstice/clock.hpp"
#include "solstice/session.hpp"
#include "support/emulated_memory.hpp"

namespace adaptertest {

class ManualClock final : public solstice::Clock {
public:
    static constexpr int64_t start = 5'000'000'000;
    int64_t start_ns() const override { return start; }
    int64_t now_ns() const override { return now.load(); }
    void sleep_until(int64_t) const override {}
    bool wait_until(int64_t, const std::function<bool(int64_t)>& timed_wait) const override { return timed_wait(0); }
    std::atomic<int64_t> now{start};
};

class AdapterTest : public support::EmulatedMemoryTest {
public:
    using Adapter = void (*)(uint8_t*, recomp_context*);
    static constexpr int64_t v0_marker = 0x1234567887654321;

protected:
    AdapterTest();
    ~AdapterTest() override;

    // a0..a3 from the first four arguments (sign-extended, as registers hold them), the rest as
    // stack words from sp + 0x10; v0 starts as a marker so "unchanged" can be seen.
    void run(Adapter adapter, const std::vector<uint32_t>& args);

    ManualClock clock;
    std::unique_ptr<solstice::Session> session;
};

} // namespace adaptertest

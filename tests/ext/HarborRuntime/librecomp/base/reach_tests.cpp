// The reach census counts a routine once it has been called through the function lookup, at the
// address it was called at, and nothing that was only registered or looked at.
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "librecomp/calling_convention.hpp"
#include "librecomp/functions.hpp"
#include "librecomp/reach.hpp"
#include "support/emulated_memory.hpp"

namespace {

using recomp::reach::ReachedRoutine;

int g_calls = 0;
void called_routine(uint8_t*, recomp_context*) { g_calls++; }
void never_called_routine(uint8_t*, recomp_context*) { g_calls += 100; }
void overlay_routine(uint8_t*, recomp_context*) { g_calls += 10; }

class ReachCensus : public support::EmulatedMemoryTest {
protected:
    void SetUp() override {
        if (!recomp::reach::counting()) {
            GTEST_SKIP() << "this build does not count routines";
        }
        recomp::reach::forget();
        g_calls = 0;
    }
    void TearDown() override {
        for (uint32_t vram : added_) recomp::remove_function(static_cast<int32_t>(vram));
        recomp::reach::forget();
    }
    void add(uint32_t vram, recomp_func_t* f) {
        recomp::add_function(static_cast<int32_t>(vram), f);
        added_.push_back(vram);
    }
    void call_at(uint32_t vram) { recomp::call(rdram, &ctx, recomp::fn_addr{vram}); }

private:
    std::vector<uint32_t> added_;
};

struct ReachCase {
    const char* where;
    uint32_t called;       // called three times
    uint32_t never_called; // registered, looked at, never called
};
// The main segment and an overlay slot are mirrored in the lookup's flat table; the cartridge's
// other spaces and the project's own addresses are not.
const ReachCase reach_cases[] = {
    {"main segment", 0x80001000u, 0x80001004u},
    {"overlay slot", 0x807FFFFCu, 0x807FFFF8u},
    {"beyond the mirror", 0x80800000u, 0x80800004u},
    {"project address", 0xC0000100u, 0xC0000104u},
};

TEST_F(ReachCensus, ARoutineCalledIsCountedOnceAndOneNeverCalledIsNot) {
    for (const ReachCase& c : reach_cases) {
        SCOPED_TRACE(c.where);
        recomp::reach::forget();
        add(c.called, called_routine);
        add(c.never_called, never_called_routine);
        EXPECT_EQ(recomp::find_function(static_cast<int32_t>(c.never_called)), &never_called_routine);
        EXPECT_TRUE(recomp::reach::reached().empty()) << "registering or looking at a routine is no call";
        g_calls = 0;
        for (int i = 0; i < 3; i++) call_at(c.called);
        EXPECT_EQ(g_calls, 3);
        EXPECT_EQ(recomp::reach::reached(), (std::vector<ReachedRoutine>{{c.called, &called_routine}}));
    }
}

// An overlay that takes over a slot brings routines of its own to the same addresses: each is
// counted at its own first call, and the one called before stays counted.
TEST_F(ReachCensus, RoutinesSharingAnAddressAreCountedApart) {
    for (uint32_t vram : {0x80300000u, 0xC0000200u}) {
        SCOPED_TRACE(vram);
        recomp::reach::forget();
        add(vram, called_routine);
        call_at(vram);
        add(vram, overlay_routine);
        call_at(vram);
        call_at(vram);
        add(vram, called_routine);
        call_at(vram);
        EXPECT_EQ(recomp::reach::reached(),
                  (std::vector<ReachedRoutine>{{vram, &called_routine}, {vram, &overlay_routine}}));
    }
}

// Forgetting starts the count again, on every path: a routine called before is counted anew.
TEST_F(ReachCensus, ForgettingStartsTheCountAgain) {
    for (uint32_t vram : {0x80002000u, 0xC0000300u}) {
        SCOPED_TRACE(vram);
        add(vram, called_routine);
        call_at(vram);
        recomp::reach::forget();
        EXPECT_TRUE(recomp::reach::reached().empty());
        call_at(vram);
        EXPECT_EQ(recomp::reach::reached(), (std::vector<ReachedRoutine>{{vram, &called_routine}}));
    }
}

} // namespace

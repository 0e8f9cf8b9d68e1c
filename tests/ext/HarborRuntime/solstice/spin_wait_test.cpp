// How the OS layer's waits spin, as the spin's caller sees it through what it is handed: how
// often it looks at what it waits for, and when it lets other threads run. With no core to spare
// a wait lets the others run at every look and ends at its short stretch; with one it spins the
// short stretch without giving way, then gives way at every look to the end of its window; a
// thread on one core looks once. A game thread's wait spins only while most of its recent
// hand-backs came within the stretch.
#include <atomic>
#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "solstice/spin_wait.hpp"

namespace {

using namespace std::chrono_literals;

// Looks a spin takes between two readings of the clock.
constexpr int looks_per_stride = 64;

struct FakeMachine {
    static inline bool spare = true;
    static inline bool confined = false;
    static inline std::atomic<int> gave_way{0};
    static solstice::SpinMachine machine() {
        gave_way = 0;
        return {[] { return confined; }, [] { return spare; }, [] { gave_way++; }};
    }
};

struct SpinCase {
    const char* name;
    bool spare, confined;
    std::chrono::nanoseconds window, yield_after;
};

TEST(SpinWait, HowASpinThatFindsNothingLooksAndGivesWay) {
    const SpinCase cases[] = {
        // The window is far longer than the test: only the short stretch can end the spin.
        {"no core to spare", false, false, 60s, 2ms},
        {"a core to spare", true, false, 6ms, 2ms},
        {"one core", true, true, 60s, 2ms},
    };
    for (const SpinCase& c : cases) {
        SCOPED_TRACE(c.name);
        FakeMachine::spare = c.spare;
        FakeMachine::confined = c.confined;
        int looks = 0;
        // When each look was made: the spin reads its clock right after a stride's last look.
        std::vector<std::chrono::nanoseconds> looked;
        looked.reserve(1 << 20);
        const auto start = std::chrono::steady_clock::now();
        const bool found = solstice::spin_for(c.window, c.yield_after,
                                              [&] {
                                                  looked.push_back(std::chrono::steady_clock::now() - start);
                                                  return ++looks < 0;
                                              },
                                              FakeMachine::machine());
        const auto spun = std::chrono::steady_clock::now() - start;
        EXPECT_FALSE(found);
        const int strides = looks / looks_per_stride;
        if (c.confined) {
            EXPECT_EQ(looks, 1);
            EXPECT_EQ(FakeMachine::gave_way, 0);
        } else if (!c.spare) {
            // Every stride of looks but the last gives way, and the spin ends at the short stretch.
            EXPECT_EQ(looks % looks_per_stride, 0);
            EXPECT_EQ(FakeMachine::gave_way, strides - 1);
            EXPECT_GE(spun, c.yield_after);
            EXPECT_LT(spun, 10s) << "the spin went on past its short stretch towards its window";
        } else {
            // The short stretch spins without giving way; past it every stride does, to the window.
            // Which strides those are follows from when their looks came, not from the test's own
            // pace, so a thread the machine holds off its core for a while still shows the rule: a
            // stride that ended past the stretch and was followed by another gave way after it, and
            // one followed by a look still within the stretch did not. The spin's own clock starts
            // between the test's start and the first look: a stride is surely past the stretch
            // when it is so counted from the first look, and surely within it when it is so
            // counted from the test's start.
            EXPECT_GE(spun, c.window);
            int past_stretch = 0, within_stretch = 0;
            for (int s = 1; s < strides; s++) {
                past_stretch += looked[s * looks_per_stride - 1] - looked[0] >= c.yield_after;
                within_stretch += looked[s * looks_per_stride] < c.yield_after;
            }
            EXPECT_GE(FakeMachine::gave_way, past_stretch);
            EXPECT_LE(FakeMachine::gave_way, strides - 1 - within_stretch);
        }
    }
    FakeMachine::spare = true;
    FakeMachine::confined = false;
}

TEST(SpinWait, ASpinEndsAtTheLookThatFindsWhatItWaitsFor) {
    for (const bool spare : {true, false}) {
        SCOPED_TRACE(spare ? "a core to spare" : "no core to spare");
        FakeMachine::spare = spare;
        int looks = 0;
        EXPECT_TRUE(solstice::spin_for(60s, 60s, [&] { return ++looks == 3 * looks_per_stride + 5; }, FakeMachine::machine()));
        EXPECT_EQ(looks, 3 * looks_per_stride + 5);
    }
    FakeMachine::spare = true;
}

TEST(SpinWait, AGameThreadSpinsOnlyWhileMostOfItsRecentAnswersCameWithinTheStretch) {
    // Each step: a wait's answer quick ('q') or late ('l'), then whether the next wait spins.
    struct Step {
        char answer;
        bool spins_after;
    };
    const std::vector<Step> steps = {
        // A new thread spins, and goes on while at least five of its last eight answers were quick.
        {'l', true}, {'l', true}, {'l', true}, {'l', false},
        // Once it stopped, the quick answers must again be five of the last eight: the first
        // quick ones push out the quick answers of before the late ones.
        {'q', false}, {'q', false}, {'q', false}, {'q', false}, {'q', true},
        // One late answer among quick ones changes nothing.
        {'l', true}, {'q', true}, {'q', true},
    };
    solstice::HandOffLearning learning;
    EXPECT_TRUE(learning.spin_pays());
    for (size_t i = 0; i < steps.size(); i++) {
        learning.answered(steps[i].answer == 'q');
        EXPECT_EQ(learning.spin_pays(), steps[i].spins_after) << "after answer " << i + 1 << " ('" << steps[i].answer << "')";
    }
}

} // namespace

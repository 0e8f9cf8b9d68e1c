// Message rings and the host-message road into them.
#include <pthread.h>
#include <time.h>

#include <atomic>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game_ops.hpp"
#include "os_fixture.hpp"

namespace ostest {
namespace {

struct RingCase {
    const char* name;
    int32_t ring_size;
    // s<N> send, j<N> jam (results logged only when they fail), r receive, d receive discarding.
    const char* ops;
    const char* expected;
};

// In the last case, with a ring of 2, 1 is sent and received, then 2 and 3 fill the ring across
// its end and come out in order. After that 5 is jammed in front of 4, so the output ends in "5
// 4".
const RingCase ring_cases[] = {
    {"JamIntoEmptyRingOfOne", 1, "j5 r", "5"},
    {"JammedMessageComesBeforeEarlierSends", 4, "s1 s2 j3 r r r", "3 1 2"},
    {"FullRingRefusesSendAndJamAndKeepsContents", 2, "s1 s2 s3 j4 r r", "full full 1 2"},
    {"EmptyRingRefusesReceive", 3, "r", "empty"},
    {"DiscardingReceiveStillConsumes", 2, "s1 s2 d r", "2"},
    {"RingWrapsAround", 2, "s1 r s2 s3 r r s4 j5 r r", "1 2 3 5 4"},
};

// Runs the operations in order and joins their results with spaces. A successful send or jam
// leaves no trace, so "s1 s2 s3 j4" on a ring of 2 gives just "full full".
std::string run_ops(const RingCase& c) {
    make_queue(0, c.ring_size);
    std::istringstream in(c.ops);
    std::vector<std::string> out;
    for (std::string op; in >> op;) {
        uint32_t value = op.size() > 1 ? static_cast<uint32_t>(std::stoul(op.substr(1))) : 0;
        switch (op[0]) {
        case 's':
            if (send(0, value) != 0) out.push_back("full");
            break;
        case 'j':
            if (jam(0, value) != 0) out.push_back("full");
            break;
        case 'r': {
            int64_t m = recv(0, false);
            out.push_back(m < 0 ? "empty" : std::to_string(m));
            break;
        }
        case 'd':
            // An output address of 0 discards the message. The recv helper passes a fixed address,
            // so the call is made directly.
            solstice::osRecvMesg(rdram(), queue_record(0), 0, 0);
            break;
        }
    }
    std::string joined;
    for (const auto& s : out) {
        joined += (joined.empty() ? "" : " ") + s;
    }
    return joined;
}

class RingRules : public ::testing::TestWithParam<RingCase> {};

TEST_P(RingRules, NonBlockingOperationsOnAGameThread) {
    OsHarness os;
    std::string result;
    // The operations run before "ready" is logged, so one log entry means that result is complete.
    boot_idle(os, [&] { result = run_ops(GetParam()); });
    ASSERT_TRUE(os.log.wait_for_size(1));
    EXPECT_EQ(result, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Messages, RingRules, ::testing::ValuesIn(ring_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(HostMessages, KeptKindWaitsForRoomOtherKindsAreDroppedWhenFull) {
    solstice::set_message_flags(true, true, true, false, false, false, true);
    OsHarness os;
    std::atomic<bool> posted{false};
    std::vector<int64_t> got;
    boot_idle(os, [&] {
        make_queue(0, 1);
        send(0, 1);
        os.log.add("full");
        // The yield gives up the host processor only. The game thread makes no OS call in this
        // loop, so nothing is received while the test posts.
        while (!posted.load()) {
            std::this_thread::yield();
        }
        for (int i = 0; i < 3; ++i) {
            got.push_back(recv(0, false));
        }
    });
    ASSERT_TRUE(os.log.wait_for_size(1));
    // From a host thread a send never fails, even into a full ring.
    EXPECT_EQ(solstice::osSendMesg(rdram(), queue_record(0), 4, solstice::os_mesg_block), 0);
    solstice::post_os_message(queue_record(0), 2, false, solstice::MessageKind::timer);
    solstice::post_os_message(queue_record(0), 3, false, solstice::MessageKind::vi);
    posted.store(true);
    ASSERT_TRUE(os.log.wait_for_size(2));
    // 1 was in the ring from the start. Of 4, 2 and 3, sent while it was full, only the timer
    // message 2 was kept until there was room, so the third receive finds nothing.
    EXPECT_EQ(got, (std::vector<int64_t>{1, 2, -1}));
}

int64_t cpu_time_ns(clockid_t clock) {
    timespec ts;
    clock_gettime(clock, &ts);
    return ts.tv_sec * 1000000000LL + ts.tv_nsec;
}

TEST(HostMessages, IdleThreadSleepsWhileKeptMessageCannotFitAndDeliversItOnceThereIsRoom) {
    solstice::set_message_flags(true, true, true, false, false, false, true);
    OsHarness os;
    std::atomic<clockid_t> idle_clock{};
    set_routine(1, [&] {
        // Holds this thread on queue 1, so that queue 0 stays full until the test posts there.
        recv(1);
        os.log.add("A got " + std::to_string(recv(0)));
        os.log.add("A got " + std::to_string(recv(0)));
    });
    boot_idle(os, [&] {
        make_queue(0, 1);
        make_queue(1, 1);
        send(0, 1);
        create(1, 5);
        start(1);
        clockid_t c;
        // This CPU clock belongs to the idle thread's host thread but can be read from the test
        // thread. Unlike wall time, it advances only while that thread runs.
        pthread_getcpuclockid(pthread_self(), &c);
        idle_clock.store(c);
    });
    ASSERT_TRUE(os.log.wait_for_size(1));
    solstice::post_os_message(queue_record(0), 2, false, solstice::MessageKind::timer);
    // Gives the idle thread time to take up the message and settle, so that this work stays out of
    // the measured 200 ms.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    int64_t before = cpu_time_ns(idle_clock.load());
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    int64_t spent = cpu_time_ns(idle_clock.load()) - before;
    EXPECT_LT(spent, 50'000'000) << "the idle thread spun on a message it could not deliver";

    // Lets thread 1 go on: it takes 1, which makes room, and then blocks on the empty ring until
    // the kept 2 is delivered.
    solstice::post_os_message(queue_record(1), 0, false, solstice::MessageKind::timer);
    ASSERT_TRUE(os.log.wait_for_size(3));
    EXPECT_EQ(os.log.entries(), (std::vector<std::string>{"ready", "A got 1", "A got 2"}));
}

TEST(HostMessages, MessageForUnregisteredEventIsDiscarded) {
    OsHarness os;
    int64_t got = 0;
    boot_idle(os, [&] {
        make_queue(0, 2);
        // Here 0 is the queue's address, as for an event without a queue, and not the index of the
        // queue made above, which must stay empty.
        solstice::post_os_message(0, 5, false, solstice::MessageKind::sp);
        got = recv(0, false);
    });
    ASSERT_TRUE(os.log.wait_for_size(1));
    EXPECT_EQ(got, -1);
}

} // namespace
} // namespace ostest

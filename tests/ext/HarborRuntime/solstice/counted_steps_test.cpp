// Steps kept in step with the count source: a thread that steps once per retrace and sets a
// busy word, and a game thread that reads it once a frame, on real host threads whose retraces
// and task replies come at host-chosen times.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "game_ops.hpp"
#include "os_fixture.hpp"
#include "solstice/clock.hpp"

namespace ostest {
namespace {

constexpr int frames = 30;
constexpr uint32_t fields_per_second = 60;
constexpr uint64_t counts_per_frame = 1562500; // a thirtieth of a second: two fields a frame
constexpr uint32_t request_word = 0x80600000;
constexpr uint32_t busy_word = 0x80600004;

// Queues: the game thread's retraces, the stepping thread's retraces, its task replies, and one
// the game thread talks to itself on (each message operation is a point where it may be
// preempted).
constexpr int game_retraces = 0, step_retraces = 1, replies = 2, own = 3, reads = 4;

std::atomic<bool> g_source_applies{false};
std::atomic<uint64_t> g_frames_exchanged{0};
const solstice::CountSource frame_source{
    [] { return g_source_applies.load(); },
    [] { return g_frames_exchanged.load() * counts_per_frame; },
    [] { return g_frames_exchanged.load() * counts_per_frame; },
};

// The input of each frame: a sound request now and then.
uint32_t input(int f) { return f % 4 == 1 ? static_cast<uint32_t>(2 + f % 5) : 0; }

// One step: a new request sets the busy word, which then counts down. `wait` stands for a read
// the step waits on (a sample transfer) in the middle of its work.
void step(const std::function<void()>& wait = [] {}) {
    const uint32_t request = recomp::load_u32(rdram(), request_word);
    wait();
    uint32_t busy = recomp::load_u32(rdram(), busy_word);
    if (request != 0) {
        busy = request;
        recomp::store_u32(rdram(), request_word, 0);
    } else if (busy > 0) {
        busy--;
    }
    recomp::store_u32(rdram(), busy_word, busy);
}

// What the game must read when both steps of a frame run before its logic.
std::vector<uint32_t> ordered_model() {
    recomp::store_u32(rdram(), request_word, 0);
    recomp::store_u32(rdram(), busy_word, 0);
    std::vector<uint32_t> read;
    for (int f = 0; f < frames; f++) {
        step();
        step();
        read.push_back(recomp::load_u32(rdram(), busy_word));
        if (input(f) != 0) {
            recomp::store_u32(rdram(), request_word, input(f));
        }
    }
    return read;
}

// The host side: retraces every 4 ms, every second one to the game thread too; each task the
// stepping thread sends, and each read it starts, is answered after a delay the timing seed draws
// (0 means at once).
class HostTiming {
public:
    HostTiming(uint32_t seed, int max_reply_ms) : rng_(seed), max_reply_ms_(max_reply_ms) {
        retraces_ = std::thread([this] {
            for (uint32_t n = 1; !stop_.load(); n++) {
                std::this_thread::sleep_for(std::chrono::milliseconds(4));
                solstice::post_os_message(queue_record(step_retraces), 1, false, solstice::MessageKind::vi);
                if (n % 2 == 0) {
                    solstice::post_os_message(queue_record(game_retraces), 1, false, solstice::MessageKind::vi);
                }
            }
        });
        replier_ = std::thread([this] {
            std::unique_lock lock(mutex_);
            while (!stop_.load()) {
                if (tasks_.empty()) {
                    cv_.wait_for(lock, std::chrono::milliseconds(5));
                    continue;
                }
                const auto [queue, delay] = tasks_.front();
                tasks_.pop_front();
                lock.unlock();
                std::this_thread::sleep_for(std::chrono::milliseconds(delay));
                solstice::post_os_message(queue_record(queue), 1, false, solstice::MessageKind::sp);
                lock.lock();
            }
        });
    }
    ~HostTiming() { stop(); }
    // Ends the host's own threads. The game threads may still send tasks until their session
    // ends; those are taken and never answered.
    void stop() {
        stop_ = true;
        cv_.notify_all();
        if (retraces_.joinable()) retraces_.join();
        if (replier_.joinable()) replier_.join();
    }
    // Called by the stepping thread as it sends its task or starts a read; the answer goes to
    // `queue`.
    void task_sent(int queue) {
        std::lock_guard lock(mutex_);
        tasks_.emplace_back(queue, max_reply_ms_ == 0 ? 0 : static_cast<int>(rng_() % (max_reply_ms_ + 1)));
        cv_.notify_all();
    }

private:
    std::mt19937 rng_;
    int max_reply_ms_;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::condition_variable cv_;
    std::deque<std::pair<int, int>> tasks_;
    std::thread retraces_, replier_;
};

// The frame source under the OS layer for a scenario's life, applying or not, from frame 0.
struct FrameSourceInstalled {
    explicit FrameSourceInstalled(bool applies) {
        g_source_applies = applies;
        g_frames_exchanged = 0;
        solstice::set_count_source(&frame_source);
    }
    ~FrameSourceInstalled() {
        solstice::set_count_source(nullptr);
        g_source_applies = false;
    }
};

// The busy word as the game thread read it at each frame.
std::vector<uint32_t> play(bool online, uint32_t seed, int max_reply_ms) {
    const FrameSourceInstalled source(online);
    std::vector<uint32_t> read;
    {
        auto harness = std::make_unique<OsHarness>();
        OsHarness& os = *harness;
        HostTiming host(seed, max_reply_ms);
        // The stepping thread, as the audio thread: a step per retrace, then the task's reply.
        set_routine(1, [&host] {
            solstice::start_counted_steps(rdram(), fields_per_second);
            for (;;) {
                recv(step_retraces);
                solstice::begin_counted_step();
                step([&host] {
                    host.task_sent(reads);
                    recv(reads);
                });
                solstice::end_counted_step();
                host.task_sent(replies);
                recv(replies);
            }
        });
        // The game thread: a frame per second retrace; the inputs' exchange, then the frame's
        // logic, which reads the busy word and queues the frame's request among other work.
        set_routine(2, [&os, &read] {
            for (int f = 0; f < frames; f++) {
                recv(game_retraces);
                g_frames_exchanged++;
                solstice::await_counted_steps();
                for (int k = 0; k < 3; k++) {
                    send(own, 0);
                    recv(own);
                    std::this_thread::sleep_for(std::chrono::microseconds(300));
                }
                read.push_back(recomp::load_u32(rdram(), busy_word));
                if (input(f) != 0) {
                    recomp::store_u32(rdram(), request_word, input(f));
                }
                send(own, 0);
                recv(own);
            }
            os.log.add("done");
            recv(own); // nothing comes: waits for the session's end
        });
        boot_idle(os, [] {
            recomp::store_u32(rdram(), request_word, 0);
            recomp::store_u32(rdram(), busy_word, 0);
            make_queue(game_retraces, 64);
            make_queue(step_retraces, 64);
            make_queue(replies, 8);
            make_queue(reads, 8);
            make_queue(own, 4);
            create(1, 40);
            start(1);
            create(2, 10);
            start(2);
        });
        EXPECT_TRUE(os.log.wait_for_size(2, std::chrono::seconds(20))) << "the game thread did not finish";
        // The stepping thread calls the host until the session ends, so the host outlives it;
        // the host's threads post to the session's queues, so they end before it does.
        host.stop();
        harness.reset();
    }
    return read;
}

TEST(CountedSteps, StepsRunAfterTheSameFramesWhateverTheHostTiming) {
    const std::vector<uint32_t> model = ordered_model();
    const auto prompt = play(true, 1, 0);
    const auto slow = play(true, 2, 12);
    EXPECT_EQ(prompt, model);
    EXPECT_EQ(slow, model);
    // Without the count source the steps run whenever the host lets them: replies three
    // retraces late leave the game reading other values.
    EXPECT_NE(play(false, 2, 12), model);
}

// The game thread's own queue, as the kernel scheduler fills it: the scheduler (a higher
// priority) forwards every retrace to the game thread without blocking and to the stepping thread,
// tells the game thread of each finished frame with a blocking send, and answers the stepping
// thread's tasks in the order they came. The game thread waits in its input exchange for the steps
// its frame reached, so retraces pile up in its small queue while it waits; a finished frame's
// message then finds the queue full ahead of a task the stepping thread waits on, either while the
// game thread waits or just before. Every frame must still be played, each finished frame reported
// once and in order.
// A blocking receive into a word of the queue's own: threads that preempt each other between a
// receive and the reading of its message do not overwrite each other's.
uint32_t take(int q) {
    const uint32_t out = 0x80500040u + 4 * static_cast<uint32_t>(q);
    solstice::osRecvMesg(rdram(), queue_record(q), out, solstice::os_mesg_block);
    return recomp::load_u32(rdram(), out);
}

TEST(CountedSteps, AFullQueueOfTheWaitingGameThreadDoesNotHoldUpTheStepsItWaitsFor) {
    constexpr int scheduler = 0, step_retraces = 1, replies = 2, game = 3;
    constexpr uint32_t retrace = 1, audio_task = 2, frame_task = 0x100; // frame tasks: 0x100 + frame
    constexpr int played = 40;
    // A frame's task finishes a retrace after it came, or at once (then into a one-message queue);
    // the frame is submitted after some work, so the scheduler meets the full queue both while the
    // game thread waits and just before its wait begins.
    struct Case {
        bool at_once;
        int32_t game_queue;
    };
    for (const Case c : {Case{false, 2}, Case{true, 1}}) {
        SCOPED_TRACE(c.at_once ? "finished at once" : "finished a retrace later");
        std::vector<uint32_t> done_seen;
        {
            const FrameSourceInstalled source(true);
            auto harness = std::make_unique<OsHarness>();
            OsHarness& os = *harness;
            std::atomic<bool> stop{false};
            std::thread retraces([&] {
                while (!stop.load()) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(2));
                    solstice::post_os_message(queue_record(scheduler), retrace, false, solstice::MessageKind::vi);
                }
            });
            set_routine(1, [] {
                solstice::start_counted_steps(rdram(), fields_per_second);
                for (;;) {
                    recv(step_retraces);
                    solstice::begin_counted_step();
                    step();
                    solstice::end_counted_step();
                    send(scheduler, audio_task, true);
                    recv(replies);
                }
            });
            set_routine(2, [c] {
                std::deque<uint32_t> frames_running;
                for (;;) {
                    const auto m = take(scheduler);
                    if (m == retrace) {
                        send(game, retrace);
                        send(step_retraces, retrace);
                        if (!frames_running.empty()) {
                            const uint32_t finished = frames_running.front();
                            frames_running.pop_front();
                            send(game, finished, true);
                        }
                    } else if (m == audio_task) {
                        send(replies, 0, true);
                    } else if (c.at_once) {
                        send(game, m, true);
                    } else {
                        frames_running.push_back(m);
                    }
                }
            });
            set_routine(3, [&os, &done_seen, c] {
                for (int f = 0; f < played;) {
                    const auto m = take(game);
                    if (m != retrace) {
                        done_seen.push_back(m);
                        continue;
                    }
                    std::this_thread::sleep_for(std::chrono::milliseconds(c.at_once || f % 2 == 1 ? 3 : 0));
                    send(scheduler, frame_task + static_cast<uint32_t>(f), true);
                    g_frames_exchanged++;
                    solstice::await_counted_steps();
                    f++;
                }
                os.log.add("done");
                for (;;) { // the last frames' messages still come
                    const auto m = take(game);
                    if (m != retrace) {
                        done_seen.push_back(m);
                    }
                }
            });
            boot_idle(os, [c] {
                make_queue(scheduler, 64);
                make_queue(step_retraces, 64);
                make_queue(replies, 4);
                make_queue(game, c.game_queue);
                create(1, 40);
                start(1);
                create(2, 13);
                start(2);
                create(3, 10);
                start(3);
            });
            EXPECT_TRUE(os.log.wait_for_size(2, std::chrono::seconds(20)))
                << "the game thread stopped at frame " << g_frames_exchanged.load();
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            stop = true;
            retraces.join();
            harness.reset();
        }
        ASSERT_GE(done_seen.size(), static_cast<size_t>(played - 1));
        std::vector<uint32_t> in_order(done_seen.size());
        for (size_t i = 0; i < in_order.size(); i++) {
            in_order[i] = frame_task + static_cast<uint32_t>(i);
        }
        EXPECT_EQ(done_seen, in_order);
    }
}

} // namespace
} // namespace ostest

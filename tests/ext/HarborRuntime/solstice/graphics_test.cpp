// The Gfx Thread and SP Task Thread against a recording renderer.
#include <atomic>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game_ops.hpp"
#include "os_fixture.hpp"
#include "solstice/graphics.hpp"
#include "solstice/run_state.hpp"
#include "solstice/session.hpp"
#include "solstice/video.hpp"
#include "support/thread_names.hpp"

namespace ostest {
namespace {

constexpr uint32_t task_record = 0x80620000u;
constexpr uint32_t display_list = 0x80630000u;

// Leaves out entries that begin with "screen" or "dummy", and "ready", so that the rest can be
// compared exactly however many of those came in between.
std::vector<std::string> without_vi_work(const std::vector<std::string>& entries) {
    std::vector<std::string> out;
    for (const auto& e : entries) {
        if (e.rfind("screen", 0) != 0 && e.rfind("dummy", 0) != 0 && e != "ready") {
            out.push_back(e);
        }
    }
    return out;
}

// Clears all 16 words of the record first, so no field of an earlier task remains; the data
// pointer at 0x30 is word 12 of them.
void write_task(uint32_t type, uint32_t data_ptr) {
    for (uint32_t w = 0; w < 16; ++w) {
        recomp::store_u32(rdram(), task_record + w * 4, 0);
    }
    recomp::store_u32(rdram(), task_record, type);
    recomp::store_u32(rdram(), task_record + 0x30, data_ptr);
}

struct OrderCase {
    const char* name;
    const char* early_dp; // value of VLM_EARLY_DP, null when unset
    // Entries the log must hold before the renderer goes on with the display list: "sp" and "x0"
    // make 2, and an early "dp" makes 3.
    size_t messages_before_dl;
    std::vector<std::string> expected;
};

// x0, x1 and x2 are the deferred messages of stages 0, 1 and 2. The value "1" moves "dp" ahead of
// the display list, while "yes" gives the same order as an unset variable.
const OrderCase order_cases[] = {
    {"LateDp", nullptr, 2, {"sp", "x0", "dl 80630000", "dp", "x1", "x2"}},
    {"EarlyDp", "1", 3, {"sp", "x0", "dp", "dl 80630000", "x1", "x2"}},
    {"EarlyDpOnlyForOne", "yes", 2, {"sp", "x0", "dl 80630000", "dp", "x1", "x2"}},
};

class GraphicsTaskOrder : public ::testing::TestWithParam<OrderCase> {};

TEST_P(GraphicsTaskOrder, MessagesAndDisplayListComeInOrder) {
    const OrderCase& c = GetParam();
    if (c.early_dp != nullptr) {
        setenv("VLM_EARLY_DP", c.early_dp, 1);
    } else {
        unsetenv("VLM_EARLY_DP");
    }
    solstice::set_message_flags(true, true, true, false, false, false, true);
    install_callbacks();
    // The clock and the log are declared before the harness and so outlive it: its destructor
    // still releases the clock and resets the script that points at the log.
    FakeClock clock;
    Log log;
    renderer_script().log = &log;
    // The renderer sees the display list only after what was posted before it has arrived.
    renderer_script().before_dl = [&log, n = c.messages_before_dl] {
        eventually([&] { return without_vi_work(log.entries()).size() >= n; }, std::chrono::seconds(2));
    };
    OsHarness os(true, &clock);
    set_routine(1, [&log] {
        static const char* const names[] = {"?", "sp", "dp"};
        for (;;) {
            int64_t m = recv(0);
            // Values from 10 up are deferred messages, shown by stage, so 12 becomes "x2"; 1 and 2
            // index the names above. The receive blocks, so the -1 of an empty ring does not reach
            // the index.
            log.add(m >= 10 ? "x" + std::to_string(m - 10) : names[m]);
        }
    });
    boot_idle(os, [] {
        make_queue(0, 8);
        // Events 4 and 9 post 1 and 2, which the logging thread shows as "sp" and "dp".
        solstice::osSetEventMesg(4, queue_record(0), 1);
        solstice::osSetEventMesg(9, queue_record(0), 2);
        for (uint32_t stage = 0; stage < 3; ++stage) {
            solstice::add_deferred_message(queue_record(0), 10 + stage, display_list, stage);
        }
        // Tied to an address 8 bytes past the submitted list, so the task below does not release
        // it. It must stay pending, and would show as "x9" if it were posted.
        solstice::add_deferred_message(queue_record(0), 19, display_list + 8, 0);
        create(1, 5);
        start(1);
        write_task(1, display_list);
        solstice::osSpTaskStartGo(rdram(), task_record);
    });
    ASSERT_TRUE(eventually([&] { return without_vi_work(log.entries()).size() >= 6; }));
    // The message held for another display list is still held, so it was never posted: what the
    // log shows is all that came.
    EXPECT_EQ(solstice::pending_deferred_messages(), 1u);
    EXPECT_EQ(without_vi_work(log.entries()), c.expected);
    // The environment belongs to the whole process, so the setting would carry over into later
    // tests.
    unsetenv("VLM_EARLY_DP");
}

INSTANTIATE_TEST_SUITE_P(Graphics, GraphicsTaskOrder, ::testing::ValuesIn(order_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// The runner callback captures nothing and reports through this global, which is atomic because
// the callback and the test run on different host threads.
std::atomic<const solstice::OSTask*> g_ran_task{nullptr};

TEST(SpTaskThread, RunsOtherTasksThroughTheMicrocodeRunnerThenSendsSp) {
    solstice::set_message_flags(true, true, true, false, false, false, true);
    solstice::set_callbacks({nullptr,
                             [](uint8_t*, recomp::RspDataMemory&, const solstice::OSTask* task) {
                                 g_ran_task.store(task);
                                 return true;
                             }},
                            {recording_renderer_factory(), nullptr}, {}, {}, {}, {}, {}, {});
    FakeClock clock;
    OsHarness os(true, &clock);
    int64_t got = 0;
    boot_idle(os, [&] {
        make_queue(0, 2);
        solstice::osSetEventMesg(4, queue_record(0), 4);
        // Type 2 goes to the microcode runner, where type 1 in the order test reaches the renderer
        // as a display list.
        write_task(2, 0);
        solstice::osSpTaskStartGo(rdram(), task_record);
        create(1, 5);
        // The body is looked up when the routine runs, so it can be installed after create as long
        // as that is before start.
        set_routine(1, [&] {
            got = recv(0);
            os.log.add("got");
        });
        start(1);
    });
    // One entry is "got" and the other "ready". The variable is written before its entry is
    // logged, so it can be read once both are there.
    ASSERT_TRUE(os.log.wait_for_size(2));
    EXPECT_EQ(got, 4);
    // The runner must be given the record inside the emulated memory itself: 0x80620000 less
    // 0x80000000 is offset 0x620000 from its start.
    EXPECT_EQ(g_ran_task.load(), reinterpret_cast<const solstice::OSTask*>(rdram() + (task_record - 0x80000000u)));
}

TEST(SpTaskThreadDeathTest, TaskTheRunnerRefusesEndsTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The harness is built inside the statement so that its threads belong to the child process
    // that is to exit. The sleep keeps that process alive while the failure comes from another
    // thread.
    EXPECT_EXIT(
        {
            solstice::set_callbacks({nullptr, [](uint8_t*, recomp::RspDataMemory&, const solstice::OSTask*) { return false; }},
                                    {recording_renderer_factory(), nullptr}, {}, {}, {}, {}, {}, {});
            FakeClock clock;
            OsHarness os(true, &clock);
            boot_idle(os, [] {
                write_task(2, 0);
                solstice::osSpTaskStartGo(rdram(), task_record);
            });
            std::this_thread::sleep_for(std::chrono::seconds(5));
        },
        ::testing::ExitedWithCode(1), "Failed to execute task type: 2\n.*task_thread_func");
}

// An audio task that fails inside its microcode ends the program as a game thread's failure
// does: its text through the fatal handler and status 1, whether the failure is thrown or is a
// fatal end of its own. The game thread is the reference.
struct FailureCase {
    const char* name;
    bool on_task_thread;
    void (*fail)();
};

const FailureCase failure_cases[] = {
    {"AudioTaskThrows", true, [] { throw std::runtime_error("aspMain: synthetic audio task failed\n"); }},
    {"AudioTaskEndsFatally", true,
     [] { recomp::terminate_printf(1, recomp::FatalStream::standard_error, "aspMain: synthetic audio task failed\n"); }},
    {"GameThreadThrows", false, [] { throw std::runtime_error("aspMain: synthetic audio task failed\n"); }},
};

// Hands the case's failure to the runner callback, which captures nothing. It is stored before the
// harness starts the OS.
std::atomic<void (*)()> g_task_failure{nullptr};

class FailureDeathTest : public ::testing::TestWithParam<FailureCase> {};

TEST_P(FailureDeathTest, EndsTheProgramWithItsMessageAndStatusOne) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const FailureCase& c = GetParam();
    EXPECT_EXIT(
        {
            g_task_failure.store(c.fail);
            solstice::set_callbacks({nullptr,
                                     [](uint8_t*, recomp::RspDataMemory&, const solstice::OSTask*) {
                                         // The failures leave by a throw or by ending the program,
                                         // so the return below is not reached.
                                         g_task_failure.load()();
                                         return true;
                                     }},
                                    {recording_renderer_factory(), nullptr}, {}, {}, {}, {}, {}, {});
            FakeClock clock;
            OsHarness os(true, &clock);
            if (c.on_task_thread) {
                boot_idle(os, [] {
                    write_task(2, 0);
                    solstice::osSpTaskStartGo(rdram(), task_record);
                });
            } else {
                set_routine(1, c.fail);
                boot_idle(os, [] {
                    create(1, 5);
                    start(1);
                });
            }
            std::this_thread::sleep_for(std::chrono::seconds(5));
        },
        ::testing::ExitedWithCode(1), "aspMain: synthetic audio task failed\n");
}

INSTANTIATE_TEST_SUITE_P(TaskAndGameThreads, FailureDeathTest, ::testing::ValuesIn(failure_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GfxThread, RejectedConfigurationLeavesTheCurrentOneAndScreenUpdatesPublishRates) {
    install_callbacks();
    Log log;
    renderer_script().log = &log;
    renderer_script().display_framerate = 144;
    renderer_script().resolution_scale = 2.0f;
    // Even values are accepted and odd ones refused. The log shows the old and the new value: 1 is
    // refused, so the next change reads 0->2; 2 is accepted, so the last one reads 2->3.
    renderer_script().accept_config = [](int32_t msaa) { return msaa % 2 == 0; };
    solstice::set_graphics_config(solstice::renderer::GraphicsConfig{});
    FakeClock clock;
    OsHarness os(true, &clock);
    // The Gfx Thread reads the shared configuration when it takes the change, so one at a time.
    for (auto [msaa, expected] : {std::pair{1, "config 0->1"}, {2, "config 0->2"}, {3, "config 2->3"}}) {
        const char* seen = expected; // clang 14 cannot capture a structured binding in a lambda
        solstice::renderer::GraphicsConfig config;
        config.msaa_mode = msaa;
        solstice::set_graphics_config(config);
        ASSERT_TRUE(eventually([&] { return log.contains(seen); })) << seen;
    }
    EXPECT_EQ(without_vi_work(log.entries()), (std::vector<std::string>{"config 0->1", "config 0->2", "config 2->3"}));
    ASSERT_TRUE(eventually([] { return solstice::get_display_framerate() == 144; }));
    EXPECT_EQ(solstice::get_resolution_scale(), 2.0f);
    solstice::renderer::GraphicsConfig manual;
    manual.refresh_rate_mode = 2;
    manual.manual_refresh_rate = 75;
    solstice::set_graphics_config(manual);
    // With a manual rate the answer is 75, neither the 60 passed in nor the display's 144.
    EXPECT_EQ(solstice::get_target_framerate(60), 75u);
    solstice::set_graphics_config(solstice::renderer::GraphicsConfig{});
}

// Filled by error callbacks that capture nothing. It lasts across tests, so those that use it
// clear it first.
std::vector<std::string> g_error_boxes;

struct SetupCase {
    int32_t result;
    const char* message;
};

class RendererSetupFailure : public ::testing::TestWithParam<SetupCase> {};

TEST_P(RendererSetupFailure, ShowsTheReasonAndEndsWithStatusOne) {
    g_error_boxes.clear();
    install_callbacks({[](const std::string& text) { g_error_boxes.push_back(text); }});
    renderer_script().valid = false;
    renderer_script().setup_result = GetParam().result;
    renderer_script().chosen_api = 2;
    OsHarness os;
    FatalThrowScope fatal;
    int status = 0;
    // The exception has to be caught inside the thread's own function, since one that left it
    // would call std::terminate. The join makes status readable afterwards.
    std::thread([&] {
        try {
            solstice::os_start(rdram(), nullptr);
        } catch (const FatalError& e) {
            status = e.status;
        }
    }).join();
    EXPECT_EQ(status, 1);
    // An assertion that stops the test, because the next line indexes the first element.
    ASSERT_EQ(g_error_boxes.size(), 1u);
    EXPECT_EQ(g_error_boxes[0], std::string("An error has been encountered on startup: ") + GetParam().message);
    EXPECT_EQ(solstice::get_vi_count(), 0u) << "the VI Thread must not start";
}

// Must stay above setup_cases: both are initialised at start-up in order of definition, and two of
// the cases are built from this text.
const std::string hint = "\nPlease make sure your GPU drivers and your OS are up to date.";
// The message is a bare pointer, so the joined texts are copied with strdup; the temporary string
// is gone once the initialiser has run.
const SetupCase setup_cases[] = {
    {1, "Failed to load dynamic libraries. Make sure the DLLs are next to the recomp executable."},
    {2, "Vulkan is not supported on this platform. Please select a different graphics API."},
    {3, strdup(("Unable to initialize Vulkan." + hint).c_str())},
    {4, strdup(("Unable to find compatible graphics device." + hint).c_str())},
};

INSTANTIATE_TEST_SUITE_P(Graphics, RendererSetupFailure, ::testing::ValuesIn(setup_cases));

TEST(GfxThread, WithoutRendererFactoryNothingStartsAndTheProgramEnds) {
    g_error_boxes.clear();
    solstice::set_callbacks({}, {}, {}, {}, {}, {}, {[](const std::string& text) { g_error_boxes.push_back(text); }},
                            {});
    OsHarness os;
    FatalThrowScope fatal;
    size_t threads_before = 0;
    size_t threads_after = 0;
    std::string fatal_message;
    std::thread([&] {
        // Both counts are taken on this helper thread, so it is part of each and does not show up
        // as a difference.
        threads_before = support::thread_names().size();
        try {
            solstice::os_start(rdram(), nullptr);
        } catch (const FatalError& e) {
            fatal_message = e.what();
        }
        threads_after = support::thread_count_settled(threads_before);
    }).join();
    EXPECT_NE(fatal_message.find("create_render_context"), std::string::npos) << fatal_message;
    EXPECT_EQ(g_error_boxes,
              std::vector<std::string>{"[Error] The mandatory render callback `create_render_context` was not registered"});
    EXPECT_EQ(threads_after, threads_before);
}

} // namespace
// The runtime owns the settings and hands them to each session: what a session reads is what
// the runtime holds, a change made through the session lands there, and nothing outlives it.
TEST(GraphicsSettings, ASessionWorksOnTheSettingsItIsHanded) {
    solstice::renderer::GraphicsSettings settings;
    solstice::renderer::GraphicsConfig config;
    config.msaa_mode = 2;
    settings.set(config);
    {
        solstice::Session session(solstice::system_clock(), &settings);
        EXPECT_EQ(solstice::get_graphics_config(), config);
        config.window_mode = 1;
        solstice::set_graphics_config(config);
        EXPECT_EQ(settings.get(), config);
    }
    // The session ended with the block above, so the getter falls back to the defaults although
    // settings still holds the changed values.
    EXPECT_EQ(solstice::get_graphics_config(), solstice::renderer::GraphicsConfig{});
    solstice::set_graphics_config(solstice::renderer::GraphicsConfig{}); // no session: nothing to change
    EXPECT_EQ(settings.get(), config);
}

} // namespace ostest

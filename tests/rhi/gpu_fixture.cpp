#include "gpu_fixture.hpp"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <unistd.h>

namespace strata_test {

namespace {

void setDefault(const char* name, const std::string& value) {
    if (!std::getenv(name)) {
        setenv(name, value.c_str(), 1);
    }
}

std::string softwareDriver() {
    for (const auto& entry : std::filesystem::directory_iterator("/usr/share/vulkan/icd.d")) {
        if (entry.path().filename().string().rfind("lvp_icd", 0) == 0) {
            return entry.path().string();
        }
    }
    return {};
}

// Where the log is, for the crash handler below; it holds the running test's messages only.
char g_log_path[4096];
constexpr int crash_signals[] = {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL};
struct sigaction g_previous[std::size(crash_signals)];

void write_all(int fd, const char* data, ssize_t size) {
    while (size > 0) {
        const ssize_t n = write(fd, data, static_cast<size_t>(size));
        if (n <= 0) {
            return;
        }
        data += n;
        size -= n;
    }
}

// A test that dies inside the driver never reaches TearDown: the layer's messages, often the
// explanation, go to standard error first. Only async-signal-safe calls from here on.
void print_messages_and_die(int signal) {
    const int fd = open(g_log_path, O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        static const char head[] = "\nvalidation messages before the crash:\n";
        write_all(STDERR_FILENO, head, sizeof head - 1);
        char buffer[4096];
        for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) {
            write_all(STDERR_FILENO, buffer, n);
        }
        close(fd);
    }
    // The signal's earlier handler (a sanitizer's, or the default) takes over: a fault repeats
    // when this returns, and abort() raises again when its handler returns.
    for (size_t i = 0; i < std::size(crash_signals); ++i) {
        if (crash_signals[i] == signal) {
            sigaction(signal, &g_previous[i], nullptr);
        }
    }
}

void print_messages_on_crash(const std::string& path) {
    std::snprintf(g_log_path, sizeof g_log_path, "%s", path.c_str());
    struct sigaction action {};
    action.sa_handler = print_messages_and_die;
    sigemptyset(&action.sa_mask);
    for (size_t i = 0; i < std::size(crash_signals); ++i) {
        sigaction(crash_signals[i], &action, &g_previous[i]);
    }
}

constexpr const char* folder_prefix = "strata-validation-";

// Folders of runs that ended without their destructor (a crash, a death test's child) are removed
// by the next run, once no process of that number is alive.
void remove_folders_of_ended_runs(const std::filesystem::path& temp) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(temp, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(folder_prefix, 0) != 0) {
            continue;
        }
        // "<prefix><pid>-<unique>": the pid ends at the dash.
        std::string digits = name.substr(std::strlen(folder_prefix));
        digits = digits.substr(0, digits.find('-'));
        if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos || digits.size() > 9) {
            continue;
        }
        const pid_t pid = static_cast<pid_t>(std::stol(digits));
        if (kill(pid, 0) != 0 && errno == ESRCH) {
            std::error_code ignored;
            std::filesystem::remove_all(entry.path(), ignored);
        }
    }
}

} // namespace

// The one report the layer's check across queue submissions makes in error: a present "after" the
// image's earlier present with nothing between, when a submission before the present waited on a
// semaphore signalled before that earlier present. The layer keeps a copy of the queue's accesses
// with each signalled semaphore; the fence waits that retire the earlier present do not reach that
// copy, and the wait brings the present back without the acquire that came after it
// (SwapChainTest.PresentAfterAWaitOnASemaphoreSignalledBeforeTheImagesEarlierPresent is that
// sequence). The filter also hides a submission's write to an acquired image when it does not wait
// on the acquire's semaphore; presenting or drawing into an image not acquired is still reported by
// the core checks, and every other hazard keeps its own message id.
constexpr const char* false_present_report = "SYNC-HAZARD-WRITE-AFTER-PRESENT";

ValidationLog& ValidationLog::instance() {
    static ValidationLog log;
    return log;
}

ValidationLog::ValidationLog() {
    std::string driver = softwareDriver();
    if (!driver.empty()) {
        setDefault("VK_DRIVER_FILES", driver);
        setDefault("VK_ICD_FILENAMES", driver);
    }
    setDefault("VK_INSTANCE_LAYERS", "VK_LAYER_KHRONOS_validation");
    const std::filesystem::path temp = std::filesystem::temp_directory_path();
    remove_folders_of_ended_runs(temp);
    // A folder no earlier run can have left: with a folder named by the pid only, a later process
    // given the number of an ended run took over that run's folder while another program was
    // removing it as an ended run's, and the layer's log and settings went with it.
    std::string pattern = (temp / (std::string(folder_prefix) + std::to_string(getpid()) + "-XXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr) {
        pattern = (temp / (std::string(folder_prefix) + std::to_string(getpid()))).string();
        std::filesystem::create_directories(pattern);
    }
    const std::filesystem::path dir = pattern;
    dir_ = dir.string();
    owner_ = getpid();
    path_ = (dir / "messages.txt").string();
    std::ofstream(dir / "vk_layer_settings.txt")
        << "khronos_validation.debug_action = VK_DBG_LAYER_ACTION_LOG_MSG\n"
        << "khronos_validation.report_flags = error,warn,perf\n"
        // Hazards between GPU accesses with no barrier between them: the software driver runs
        // everything in order and would hide them.
        << "khronos_validation.enables = VK_VALIDATION_FEATURE_ENABLE_SYNCHRONIZATION_VALIDATION_EXT,"
        << "VALIDATION_CHECK_ENABLE_SYNCHRONIZATION_VALIDATION_QUEUE_SUBMIT\n"
        << "khronos_validation.message_id_filter = " << false_present_report << "\n"
        << "khronos_validation.log_filename = " << path_ << "\n";
    setenv("VK_LAYER_SETTINGS_PATH", (dir / "vk_layer_settings.txt").c_str(), 1);
    print_messages_on_crash(path_);
}

// Only the process that made the folder removes it: a forked death-test child shares the object.
ValidationLog::~ValidationLog() {
    if (getpid() == owner_) {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
}

// The layer starts its log again for each instance, so the log's length says nothing about which
// text is new: the text before the mark goes instead. An instance that was already writing goes on
// at its old place, behind zero bytes that are dropped when reading.
void ValidationLog::mark() {
    std::error_code ec;
    std::filesystem::resize_file(path_, 0, ec);
}

std::string ValidationLog::sinceMark() const {
    std::ifstream in(path_);
    std::stringstream text;
    text << in.rdbuf();
    std::string all = text.str();
    std::erase(all, '\0');
    return all;
}

void GpuTest::SetUp() {
    ValidationLog::instance().mark();
    renderInterface = strata::CreateVulkanInterface(nullptr);
    ASSERT_TRUE(renderInterface);
    device = renderInterface->createDevice("");
    ASSERT_TRUE(device);
    vulkanDevice = static_cast<strata::VulkanDevice*>(device.get());
    queue = device->createCommandQueue(strata::RenderCommandListType::DIRECT);
    list = queue->createCommandList(strata::RenderCommandListType::DIRECT);
    fence = device->createCommandFence();
    ASSERT_TRUE(list && fence);
}

void GpuTest::TearDown() {
    if (releaseObjects) {
        releaseObjects();
    }
    fence.reset();
    list.reset();
    queue.reset();
    device.reset();
    renderInterface.reset();
    std::string messages = ValidationLog::instance().sinceMark();
    EXPECT_TRUE(messages.empty()) << "validation messages:\n" << messages;
}

void GpuTest::submitAndWait(strata::RenderCommandList* recorded) {
    const strata::RenderCommandList* lists[] = {recorded};
    queue->executeCommandLists(lists, 1, nullptr, 0, nullptr, 0, fence.get());
    queue->waitForCommandFence(fence.get());
}

} // namespace strata_test

#include "gpu_fixture.hpp"

#include "strata/validation_ledger.hpp"

#include <cctype>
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
#include <string_view>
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

// The one report the layer's check across queue submissions makes in error: a present "after" the
// image's earlier present with nothing between, when a submission before the present waited on a
// semaphore signalled before that earlier present. The layer keeps a copy of the queue's accesses
// with each signalled semaphore; the fence waits that retire the earlier present do not reach that
// copy, and the wait brings the present back without the acquire that came after it
// (SwapChainTest.PresentAfterAWaitOnASemaphoreSignalledBeforeTheImagesEarlierPresent is that
// sequence, and fails once the layer no longer says so). The layer filters by message id alone,
// and the same id is its report of a submission that writes an acquired image without waiting on
// the acquire, so the report is told by its text: raised at a present, of a present of the same
// image.
bool is_false_present_report(std::string_view message) {
    constexpr std::string_view head = "[ SYNC-HAZARD-WRITE-AFTER-PRESENT ]";
    constexpr std::string_view at_present = "vkQueuePresentKHR: Hazard WRITE_AFTER_PRESENT for present ";
    constexpr std::string_view accesses = "Access info (usage: SYNC_PRESENT_ENGINE_SYNCVAL_PRESENT_PRESENTED_SYNCVAL, "
                                          "prior_usage: SYNC_PRESENT_ENGINE_SYNCVAL_PRESENT_PRESENTED_SYNCVAL, ";
    const size_t present = message.find(at_present);
    const size_t access = message.find(accesses);
    if (message.find(head) == std::string_view::npos || present == std::string_view::npos ||
        access == std::string_view::npos || access < present) {
        return false;
    }
    // "..., image index N VkImage H[], Access info (... image_index: Nimage: VkImage H[])."
    const auto image_after = [&](std::string_view marker, size_t from, size_t to) -> std::string_view {
        const size_t at = message.substr(0, to).find(marker, from);
        if (at == std::string_view::npos) {
            return {};
        }
        const size_t start = at + marker.size();
        const size_t end = message.find("[]", start);
        return end == std::string_view::npos ? std::string_view{} : message.substr(start, end - start);
    };
    const std::string_view presented = image_after(" VkImage ", present, access);
    const std::string_view earlier = image_after("image: VkImage ", access, message.size());
    return !presented.empty() && presented == earlier;
}

// The digits in `base` (16 or 10, at most `max_digits` of them) right after `marker`, searched
// from `from` up to `to`; npos-safe.
bool digits_after(std::string_view text, std::string_view marker, size_t from, size_t to, int base, size_t max_digits,
                  uint64_t& value, size_t& end) {
    const size_t at = text.substr(0, to).find(marker, from);
    if (at == std::string_view::npos) return false;
    const size_t start = at + marker.size();
    const auto digit = [base](char c) {
        return base == 16 ? std::isxdigit(static_cast<unsigned char>(c)) != 0 : c >= '0' && c <= '9';
    };
    end = start;
    while (end < text.size() && digit(text[end])) ++end;
    if (end == start || end - start > max_digits) return false;
    value = std::stoull(std::string(text.substr(start, end - start)), nullptr, base);
    return true;
}

// A hexadecimal handle right after `marker`, searched from `from`.
bool handle_after(std::string_view text, std::string_view marker, size_t from, uint64_t& value, size_t& end) {
    return digits_after(text, marker, from, std::string_view::npos, 16, 16, value, end);
}

// A decimal number right after `marker`, searched from `from` up to `to`.
bool number_after(std::string_view text, std::string_view marker, size_t from, size_t to, uint64_t& value,
                  size_t& end) {
    return digits_after(text, marker, from, to, 10, 19, value, end);
}

} // namespace

// The other false report of the check across submissions: the layer keeps a copy of the queue's
// accesses with each present and makes the image's next acquire signal out of it, and the fence
// waits that retire those accesses never reach the copy. The submission that waits on that acquire
// brings them back, and the next use of their memory (a texture freed and its range handed to a
// new one) is reported against work the host had long waited for
// (SwapChainTest.ASubmissionWaitingOnAnAcquireBringsBackAccessesRetiredAfterTheImagesPresent is
// that sequence, and fails once the layer no longer says so). The report's text names the
// submission it was raised at (its command buffer and recording) and the queue operation of the
// earlier access; it is false when the RHI's ledger shows a fence wait had seen that operation
// complete before that submission went to the queue. Any other report of the same shape is kept.
bool ValidationLog::isReportOnCompletedWork(std::string_view message) {
    constexpr std::string_view at_submit = "vkQueueSubmit: Hazard ";
    const size_t submit = message.find(at_submit);
    if (message.find("[ SYNC-HAZARD-") == std::string_view::npos || submit == std::string_view::npos) return false;
    size_t end = 0;
    uint64_t queue = 0, buffer = 0, reset = 0, priorQueue = 0, operation = 0;
    if (!handle_after(message, "Object 0: handle = 0x", 0, queue, end) ||
        message.substr(end, 29) != ", type = VK_OBJECT_TYPE_QUEUE") {
        return false;
    }
    if (!handle_after(message, ", VkCommandBuffer 0x", submit, buffer, end)) return false;
    const size_t recorded = message.find("Recorded access info (", end);
    const size_t prior = message.find("Access info (prior_usage: ", end);
    if (recorded == std::string_view::npos || prior == std::string_view::npos || prior < recorded) return false;
    if (!number_after(message, ", reset_no: ", recorded, prior, reset, end)) return false;
    if (!handle_after(message, ", queue: VkQueue 0x", prior, priorQueue, end) || priorQueue != queue) return false;
    if (!number_after(message, ", submit: ", end, message.size(), operation, end)) return false;
    return strata::validation_ledger::completedBefore(queue, buffer, reset, operation);
}

ValidationLog::Split ValidationLog::splitFalseReports(std::string_view text) {
    // A message starts on a line of its own and goes on through the indented lines after it.
    Split split;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = start;
        do {
            const size_t line_end = text.find('\n', end);
            end = line_end == std::string_view::npos ? text.size() : line_end + 1;
        } while (end < text.size() && (text[end] == ' ' || text[end] == '\t'));
        const std::string_view message = text.substr(start, end - start);
        const bool dropped = is_false_present_report(message) || isReportOnCompletedWork(message);
        (dropped ? split.dropped : split.kept).append(message);
        start = end;
    }
    return split;
}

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

std::string ValidationLog::everythingSinceMark() const {
    std::ifstream in(path_);
    std::stringstream text;
    text << in.rdbuf();
    std::string all = text.str();
    std::erase(all, '\0');
    return all;
}

std::string ValidationLog::sinceMark() const { return splitFalseReports(everythingSinceMark()).kept; }

std::string ValidationLog::falseReportsSinceMark() const {
    return splitFalseReports(everythingSinceMark()).dropped;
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

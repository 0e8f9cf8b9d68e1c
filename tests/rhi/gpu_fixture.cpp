#include "gpu_fixture.hpp"

#include <cstdlib>
#include <filesystem>
#include <fstream>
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

} // namespace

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
    auto dir = std::filesystem::temp_directory_path() / ("strata-validation-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    path_ = (dir / "messages.txt").string();
    std::ofstream(dir / "vk_layer_settings.txt")
        << "khronos_validation.debug_action = VK_DBG_LAYER_ACTION_LOG_MSG\n"
        << "khronos_validation.report_flags = error,warn,perf\n"
        << "khronos_validation.log_filename = " << path_ << "\n";
    setenv("VK_LAYER_SETTINGS_PATH", (dir / "vk_layer_settings.txt").c_str(), 1);
}

void ValidationLog::mark() {
    std::error_code ec;
    auto size = std::filesystem::file_size(path_, ec);
    offset_ = ec ? 0 : size;
}

std::string ValidationLog::sinceMark() const {
    std::ifstream in(path_);
    std::stringstream text;
    text << in.rdbuf();
    std::string all = text.str();
    // The layer reopens its log for each instance, so a shorter file holds only new messages.
    return all.size() >= offset_ ? all.substr(offset_) : all;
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

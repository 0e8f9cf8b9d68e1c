// A device on Mesa's software driver with the validation layer on. Every message the layer writes
// during a test fails that test.
#pragma once
#include <sys/types.h>

#include "strata/vulkan.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace strata_test {

// Points the loader at the software driver and the validation layer (unless the environment
// already chose), and sends the layer's messages to a log file of this process.
class ValidationLog {
public:
    static ValidationLog& instance();
    // Text the layer wrote since `mark()`.
    std::string sinceMark() const;
    void mark();

private:
    ValidationLog();
    ~ValidationLog();
    std::string dir_;
    pid_t owner_ = 0;
    std::string path_;
};

class GpuTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Submits one recorded list on the queue and waits for it.
    void submitAndWait(strata::RenderCommandList* list);

    std::unique_ptr<strata::RenderInterface> renderInterface;
    std::unique_ptr<strata::RenderDevice> device;
    strata::VulkanDevice* vulkanDevice = nullptr;
    std::unique_ptr<strata::RenderCommandQueue> queue;
    std::unique_ptr<strata::RenderCommandList> list;
    std::unique_ptr<strata::RenderCommandFence> fence;
    // Set by tests that release their objects themselves before the device goes.
    std::function<void()> releaseObjects;
};

} // namespace strata_test

// A device on Mesa's software driver with the validation layer on. Every message the layer writes
// during a test fails that test.
#pragma once
#include <sys/types.h>

#include "strata/vulkan.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace strata_test {

// Points the loader at the software driver and the validation layer (unless the environment
// already chose), and sends the layer's messages to a log file of this process and of the
// processes it starts.
class ValidationLog {
public:
    static ValidationLog& instance();
    // Text the layer wrote since `mark()`, less its one known false report.
    std::string sinceMark() const;
    // The false reports that `sinceMark()` leaves out.
    std::string falseReportsSinceMark() const;
    void mark();

    // The layer's text in its messages, whole and in order: those kept and the false reports.
    struct Split {
        std::string kept;
        std::string dropped;
    };
    static Split splitFalseReports(std::string_view text);
    // A hazard the layer raised at a submission against an access of an operation the host had
    // seen complete before that submission.
    static bool isReportOnCompletedWork(std::string_view message);

private:
    std::string everythingSinceMark() const;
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

// The microcode behind the runtime's own task runner, as the shell registers it.
#include <gtest/gtest.h>

#include "librecomp/rsp_task.hpp"
#include "recomp_rsp/asp_main.hpp"
#include "support/audio_task_test.hpp"

namespace {

using namespace rsp_test;

class RuntimeTaskRunner : public AudioTaskTest {
protected:
    // The base fixture is set up first. The runner finds its microcode through these
    // registrations, so they must be in place before a task runs.
    void SetUp() override {
        AudioTaskTest::SetUp();
        recomp::set_rsp_microcode_callback(recomp::get_rsp_microcode);
        recomp::set_audio_microcode(recomp::aspMain);
    }
    void TearDown() override {
        // The registrations are made through free functions and would outlast the fixture, so they
        // are cleared for the tests that follow.
        recomp::set_audio_microcode(nullptr);
        recomp::set_rsp_microcode_callback(nullptr);
    }
    bool run_through_runner(const std::vector<Cmd>& list) {
        prepare_task(image, list);
        // The task header is read back from RDRAM, so prepare_task has to write it first.
        return recomp::run_rsp_task(rdram(), dmem(), recomp::RspTask::read(rdram(), task_vaddr));
    }
};

TEST_F(RuntimeTaskRunner, AudioTaskRunsAndSavesItsSamples) {
    image.set_u16(0x600, 0x1234);
    // The last of the 16 samples that 32 bytes cover: 0x600 + 30.
    image.set_u16(0x61E, 0x5678);
    ASSERT_TRUE(run_through_runner({cmd::setbuff(0x600, 0x600, 32), cmd::savebuff(phys(data_vaddr))}));
    const auto saved = ram_samples(data_vaddr, 16);
    EXPECT_EQ(saved[0], 0x1234);
    EXPECT_EQ(saved[15], 0x5678);
}

TEST_F(RuntimeTaskRunner, UnknownJumpFailsTheTask) {
    // Entry 1 of the halfword jump table belongs to the ADPCM command, so that command now jumps
    // to 0x1000.
    image.set_u16(0x010 + 2 * 1, 0x1000);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const bool ok = run_through_runner({cmd::adpcm(0x01, phys(data_vaddr))});
    // Both captures end before the checks, so that gtest's own failure messages are printed
    // normally.
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(ok);
    EXPECT_NE(out.find("Unhandled jump target 0x1000 in microcode aspMain"), std::string::npos) << out;
    EXPECT_NE(err.find("RSP ucode 2 exited unexpectedly. exit_reason: 3\n"), std::string::npos) << err;
}

} // namespace

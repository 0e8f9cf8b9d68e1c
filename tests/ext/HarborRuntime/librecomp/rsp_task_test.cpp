/*
 * Checks entries of the RSP lookup tables and the path of a task through run_rsp_task. A fake
 * microcode stands in for the real one: the runner fills data memory and calls it, and it records
 * what it saw in a global that the tests then compare with emulated memory. A second global sets
 * the exit reason it returns, which decides between success and the failure message. The fixture
 * resets both before each test.
 */
#include <gtest/gtest.h>

#include "librecomp/memory.hpp"
#include "librecomp/rsp_task.hpp"
#include "support/emulated_memory.hpp"
#include "test_support.hpp"

namespace {

// Samples the first entries and the last one of both tables, after rsp_init has run.
TEST(RspTables, EdgeEntries) {
    recomp::rsp_init();
    EXPECT_EQ(recomp::rsp_reciprocal_table[0], 0xFFFF);
    EXPECT_EQ(recomp::rsp_reciprocal_table[1], 0xFF00);
    EXPECT_EQ(recomp::rsp_reciprocal_table[511], 0x0040);
    EXPECT_EQ(recomp::rsp_inverse_sqrt_table[0], 0x6A09);
    EXPECT_EQ(recomp::rsp_inverse_sqrt_table[1], 0xFFFF);
    EXPECT_EQ(recomp::rsp_inverse_sqrt_table[2], 0x6955);
    EXPECT_EQ(recomp::rsp_inverse_sqrt_table[511], 0x6A64);
}

constexpr uint32_t task_addr = 0x80100000;
constexpr uint32_t data_addr = 0x80123458; // the runner drops the low three bits
constexpr uint32_t ucode_addr = 0x04001080;

// What the fake microcode saw when it ran.
struct Seen {
    int runs = 0;
    uint32_t start = 0;
    // A copy taken during the call, so the checks see data memory as the microcode found it.
    uint8_t dmem[recomp::rsp_dmem_size];
} g_seen;
// 1 is the exit reason the runner accepts as normal; the failure test uses 7.
int32_t g_exit_reason = 1;

// Reads through load_u8 so that the copy is in emulated address order, whatever order the host
// keeps the bytes in.
int32_t fake_microcode(uint8_t*, recomp::RspDataMemory& dmem, uint32_t start) {
    g_seen.runs++;
    g_seen.start = start;
    for (uint32_t a = 0; a < recomp::rsp_dmem_size; a++) {
        g_seen.dmem[a] = dmem.load_u8(a);
    }
    return g_exit_reason;
}

class RspTaskRunner : public ::testing::Test {
protected:
    // Memory is shared between tests and the hooks are global, so contents, recorded state and
    // both microcode hooks are set again each time.
    void SetUp() override {
        support::rezero_rdram();
        rdram_ = support::shared_rdram();
        g_seen = {};
        g_exit_reason = 1;
        recomp::set_audio_microcode(fake_microcode);
        recomp::set_rsp_microcode_callback(recomp::get_rsp_microcode);
        for (uint32_t i = 0; i < 0x1000; i++) {
            recomp::store_u8(rdram_, (data_addr & ~7u) + i, static_cast<uint8_t>(i * 13 + 5));
        }
    }
    // Numbers the sixteen words of the record, so word 5 is 0x05050505 and a misplaced copy shows,
    // then overwrites type, microcode address and data address. The data address is stored in
    // physical form, 0x00123458 for 0x80123458, which the runner has to accept.
    recomp::RspTask task(uint32_t type) {
        for (uint32_t i = 0; i < 16; i++) {
            recomp::store_u32(rdram_, task_addr + 4 * i, 0x01010101u * i);
        }
        recomp::store_u32(rdram_, task_addr + 0x00, type);
        recomp::store_u32(rdram_, task_addr + 0x10, ucode_addr);
        recomp::store_u32(rdram_, task_addr + 0x18, data_addr & 0x1FFFFFFF);
        return recomp::RspTask::read(rdram_, task_addr);
    }
    uint8_t* rdram_;
    recomp::RspDataMemory dmem_;
};

TEST_F(RspTaskRunner, CopiesRecordAndDataThenRunsTheAudioMicrocode) {
    ASSERT_TRUE(recomp::run_rsp_task(rdram_, dmem_, task(recomp::rsp_task_type_audio)));
    // Stops here if the microcode did not run exactly once, since the recorded memory would then
    // mean nothing.
    ASSERT_EQ(g_seen.runs, 1);
    EXPECT_EQ(g_seen.start, ucode_addr);
    for (uint32_t a = 0; a < recomp::rsp_dmem_data_size; a++) {
        ASSERT_EQ(g_seen.dmem[a], recomp::load_u8(rdram_, (data_addr & ~7u) + a)) << a;
    }
    // The 64-byte task record has its own place in data memory, where the microcode looks for its
    // parameters.
    for (uint32_t a = 0; a < 64; a++) {
        ASSERT_EQ(g_seen.dmem[recomp::rsp_dmem_task_offset + a], recomp::load_u8(rdram_, task_addr + a)) << a;
    }
}

TEST_F(RspTaskRunner, FailureLines) {
    // Type 2 finds the fake microcode and fails on its exit reason. Type 3 has none, so the lookup
    // and then the runner each print a line, and the exit reason plays no part. The whole of
    // stderr is compared, so an extra line fails too.
    const struct {
        const char* what;
        uint32_t type;
        int32_t exit_reason;
        const char* lines;
    } cases[] = {
        {"unexpected exit", 2, 7, "RSP ucode 2 exited unexpectedly. exit_reason: 7\n"},
        {"unknown type", 3, 1, "Unknown RSP task type: 3\nNo registered RSP ucode for 3 (returned `nullptr`)\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        g_exit_reason = c.exit_reason;
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(recomp::run_rsp_task(rdram_, dmem_, task(c.type)));
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.lines);
    }
}

} // namespace

/*
 * Checks the per-port wrappers around the pak and rumble library routines: which ports they probe,
 * what they return and when they mark a port unusable. The fixture decides through pak_in whether
 * a port holds a pak, and stubs answer the two init routines from arrays indexed by port. Tests
 * set those arrays, run a wrapper, then compare its result with the mark bytes and the recorded
 * library calls. A marked port is answered without the library until init_pak succeeds on it.
 */
#include <array>

#include <gtest/gtest.h>

#include "addresses.hpp"
#include "pak_test.hpp"
#include "support/fatal.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/os.hpp"

namespace {

namespace kfn = us::kernel::fn;
namespace ofn = us::os::fn;

constexpr uint32_t marks = us::kernel::ram::pak_unusable.addr;
constexpr uint32_t desc = 0x80300000;
constexpr uint32_t word = 0x80300040;

// Ports report a pak as the test says; the library routines answer per port.
class PakServices : public us_test::PakTest {
protected:
    PakServices() {
        // port_arg counts arguments from zero, so 2 reads r6; it must stay below 4, as later
        // arguments are not in registers. The answers are captured by reference, which lets a test
        // change them after the constructor has run.
        const auto per_port = [](const std::array<int32_t, 4>& answers, unsigned port_arg) {
            return [&answers, port_arg](uint8_t*, recomp_context* ctx) {
                ctx->r2 = answers[static_cast<uint32_t>(ctx->r[4 + port_arg]) & 3];
            };
        };
        init_.does(per_port(init_answers, 2));
        motor_.does(per_port(motor_answers, 2));
    }
    // Looked up at call time, so a test can plug in a pak between two calls.
    bool inserted(int32_t port) const override { return pak_in[port & 3]; }

    std::array<bool, 4> pak_in{};
    std::array<int32_t, 4> init_answers{};
    std::array<int32_t, 4> motor_answers{};
    support::RoutineStub init_{ofn::osPfsInitPak};
    support::RoutineStub motor_{ofn::osMotorInit};
};

TEST_F(PakServices, InitPaksMarksPortsAndReportsFailures) {
    struct init_case {
        std::array<bool, 4> in;
        std::array<int32_t, 4> answers;
        uint32_t failed;
        std::array<uint8_t, 4> marked;
    };
    const init_case cases[] = {
        {{false, false, false, false}, {0, 0, 0, 0}, 0x0, {1, 1, 1, 1}},
        {{true, true, true, true}, {0, 1, 3, 10}, 0xE, {0, 1, 0, 0}},
        {{true, false, true, false}, {11, 0, 0, 0}, 0x1, {0, 1, 0, 1}},
    };
    for (const init_case& c : cases) {
        pak_in = c.in;
        init_answers = c.answers;
        // The filler is neither 0 nor 1, so a mark that is not written shows up.
        fill_rdram(marks, 0x77, 4);
        // The stub's call record grows over all cases, so each case looks at the calls from this
        // index on.
        const size_t before = init_.call_count();
        EXPECT_EQ(run<uint32_t>(kfn::init_paks), c.failed);
        for (uint32_t p = 0; p < 4; p++) {
            EXPECT_EQ(u8(marks + p), c.marked[p]) << p;
        }
        size_t probed = 0;
        for (bool b : c.in) {
            probed += b;
        }
        EXPECT_EQ(init_.call_count() - before, probed) << "ports without a pak are not touched";
        for (size_t i = before; i < init_.call_count(); i++) {
            const auto [queue, handle_addr, port] = init_.calls()[i].args<uint32_t, uint32_t, int32_t>();
            EXPECT_EQ(queue, us::kernel::ram::si_queue);
            EXPECT_EQ(handle_addr, handle(static_cast<uint32_t>(port)));
        }
    }
}

TEST_F(PakServices, MarkedPortAnswersWithoutThePak) {
    support::RoutineStub find(ofn::osPfsFindFile);
    support::RoutineStub recheck(ofn::pfs_check_identity);
    init_answers = {0, 1, 0, 0};
    EXPECT_EQ(run<int32_t>(kfn::init_pak, 1), 1);
    EXPECT_EQ(u8(marks + 1), 1);
    // While the mark stands, the result tells the two situations apart: 1 with the port empty, 2
    // once a pak is there. The library is reached in neither, as the count of find calls confirms
    // below.
    EXPECT_EQ(run<int32_t>(kfn::pak_find_file, 1, desc, word), 1) << "port empty";
    pak_in[1] = true;
    EXPECT_EQ(run<int32_t>(kfn::pak_find_file, 1, desc, word), 2) << "a pak plugged in";
    EXPECT_EQ(run<int32_t>(kfn::pak_num_files, 1, word, word), 2);
    EXPECT_EQ(run<int32_t>(kfn::pak_read_file, 1, 0, 0, 32, word), 2);
    EXPECT_EQ(find.call_count(), 0u);
    // The identity recheck is not guarded.
    recheck.returns(0);
    EXPECT_EQ(run<int32_t>(kfn::pak_recheck_id, 1, 0), 0);
    EXPECT_EQ(recheck.call_count(), 1u);
    // init_pak clears the mark again.
    init_answers[1] = 0;
    EXPECT_EQ(run<int32_t>(kfn::init_pak, 1), 0);
    EXPECT_EQ(u8(marks + 1), 0);
    find.returns(12);
    EXPECT_EQ(run<int32_t>(kfn::pak_find_file, 1, desc, word), 12);
}

TEST_F(PakServices, RumbleProbesOnlyPortsWithAPak) {
    struct rumble_case {
        std::array<bool, 4> in;
        std::array<int32_t, 4> motor;
        uint32_t ready, failed;
    };
    for (const rumble_case& c : {rumble_case{{false, false, false, false}, {0, 0, 0, 0}, 0x0, 0x0},
                                 rumble_case{{true, true, false, true}, {0, 11, 0, 1}, 0x1, 0xA},
                                 rumble_case{{false, true, true, false}, {4, 0, 0, 4}, 0x6, 0x0}}) {
        pak_in = c.in;
        motor_answers = c.motor;
        // Ready and failed ports come from two separate routines, run on the same setup so that
        // the masks can be compared.
        EXPECT_EQ(run<uint32_t>(kfn::init_rumble_paks), c.ready);
        EXPECT_EQ(run<uint32_t>(kfn::init_rumble_paks_failed), c.failed);
    }
}

TEST_F(PakServices, PlugMaskComesFromTheShell) {
    reopen(2);
    // A filler other than the expected mask, so 0x03, the bits of ports 0 and 1, has to be written
    // by the call.
    put_u8(word, 0xEE);
    EXPECT_EQ(run<int32_t>(kfn::pak_plug_mask, word), 0);
    EXPECT_EQ(u8(word), 0x03);
}

TEST_F(PakServices, PortOutsideZeroToThreeEndsTheProgram) {
    // 4 and -1 are the nearest values outside the range. The other arguments are fillers shared by
    // wrappers with different parameters, and the message must carry the wrapper's name.
    for (auto wrapper : {kfn::init_pak, kfn::pak_absent_result, kfn::pak_recheck_id, kfn::pak_find_file,
                         kfn::pak_file_state, kfn::pak_num_files, kfn::pak_free_bytes, kfn::pak_read_file,
                         kfn::pak_write_file, kfn::pak_create_file, kfn::pak_delete_file}) {
        EXPECT_FATAL(run(wrapper, 4, desc, word, word), 1, wrapper.name);
        EXPECT_FATAL(run(wrapper, -1, desc, word, word), 1, wrapper.name);
    }
}

} // namespace

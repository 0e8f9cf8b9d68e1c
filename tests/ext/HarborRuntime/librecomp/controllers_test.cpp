/*
 * Checks the controller, rumble and audio routines that a game calls, from their arguments in the
 * context to the records they write in emulated memory. Host callbacks read their answers from one
 * global record and log what they are asked to do there, so a test sets up the record, runs a
 * routine and then looks at both sides. The fixture resets that record and installs the callbacks
 * before audio is initialised. Tests that swap out the callbacks or the video rate leave them
 * changed, and the next fixture sets them again.
 */
#include "librecomp/controllers.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "librecomp/memory.hpp"
#include "librecomp/os_adapters.hpp"
#include "os_adapters_fixture.hpp"
#include "solstice/callbacks.hpp"
#include "solstice/video.hpp"

namespace {

using adaptertest::AdapterTest;

constexpr uint32_t statuses = 0x80320000u;
constexpr uint32_t pads = 0x80320100u;
// The address is odd on purpose, since the routine writes a single byte there and must not need
// alignment.
constexpr uint32_t bits_byte = 0x80320203u;
constexpr uint32_t pfs = 0x80320300u;
constexpr uint32_t si_queue = 0x80320400u;
constexpr uint32_t si_ring = 0x80320500u;
constexpr uint32_t si_received = 0x80320600u;
constexpr uint32_t audio = 0x80330000u;

// What the host reports, per controller; plain function pointers read these.
struct Host {
    solstice::ConnectedDeviceInfo devices[4]{};
    bool delivers[4]{};
    uint16_t buttons[4]{};
    float x[4]{};
    float y[4]{};
    int polls = 0;
    std::vector<std::pair<int, bool>> rumble;
    uint32_t frames = 0;
    std::vector<std::pair<int16_t*, size_t>> queued;
    std::vector<uint32_t> rates;
};
Host host;

class Controllers : public AdapterTest {
protected:
    Controllers() {
        host = Host{};
        solstice::input_callbacks_t input{
            [] { host.polls++; },
            [](int c, uint16_t* b, float* x, float* y) {
                *b = host.buttons[c];
                *x = host.x[c];
                *y = host.y[c];
                return host.delivers[c];
            },
            [](int c, bool on) { host.rumble.emplace_back(c, on); },
            [](int c) { return host.devices[c]; },
        };
        solstice::audio_callbacks_t sound{
            [](int16_t* s, size_t n) { host.queued.emplace_back(s, n); },
            [] { return host.frames; },
            [](uint32_t rate) { host.rates.push_back(rate); },
        };
        solstice::set_callbacks({}, {}, sound, input, {}, {}, {}, {});
        solstice::set_vi_rate(60);
        // Audio starts after the callbacks are in place because it reports its first rate, 48000,
        // to the host, and the audio length test expects to find that rate logged.
        recomp::init_ai();
    }
};

// Full deflection along one axis gives 82, but a full diagonal gives only 69 on each. Inputs of 1
// and 1 give no more than the diagonal of unit length, so the corner is clamped.
TEST(StickShaping, FollowsTheOctagonalGate) {
    const struct {
        float x, y;
        int8_t sx, sy;
    } cases[] = {
        {1, 0, 82, 0},          {0, 1, 0, 82},      {-1, 0, -82, 0},        {0, -1, 0, -82},
        {0.7071068f, 0.7071068f, 69, 69},           {1, 1, 69, 69},         {-1, -1, -69, -69},
        {0.5f, 0, 41, 0},       {0.9f, 0.3f, 73, 24}, {0, 0, 0, 0},          {0.1f, 0, 8, 0},
    };
    for (const auto& c : cases) {
        const recomp::StickPosition p = recomp::shape_stick(c.x, c.y);
        EXPECT_EQ(p.x, c.sx) << c.x << "," << c.y;
        EXPECT_EQ(p.y, c.sy) << c.x << "," << c.y;
    }
}

TEST_F(Controllers, InitReportsConnectedControllersAndReadsLeaveOthersAlone) {
    host.devices[0] = {1, 1};
    host.devices[1] = {1, 0};
    // The filler shows which bytes a routine leaves alone; zero could not be told from a written
    // zero.
    recomp::fill_rdram(rdram, statuses, 0xEE, 16, "test");
    run(osContInit_recomp, {si_queue, bits_byte, statuses});
    EXPECT_EQ(ctx.r2, 0);
    // Bit n stands for controller n, so the two connected ones give binary 11.
    EXPECT_EQ(recomp::load_u8(rdram, bits_byte), 0x03);
    // An entry has four bytes: a two-byte type, a status that is 1 when a pak is present, and an
    // error. A missing controller gets only the error 8, and its first three bytes keep the
    // filler.
    const uint8_t want_status[16] = {0, 5, 1, 0, 0, 5, 0, 0, 0xEE, 0xEE, 0xEE, 8, 0xEE, 0xEE, 0xEE, 8};
    for (uint32_t i = 0; i < 16; i++) {
        EXPECT_EQ(recomp::load_u8(rdram, statuses + i), want_status[i]) << "status byte " << i;
    }

    host.delivers[0] = host.delivers[1] = true;
    host.buttons[0] = 0x8000;
    host.x[0] = 1;
    host.buttons[1] = 0x1020;
    host.x[1] = -0.5f;
    host.y[1] = 0.5f;
    recomp::fill_rdram(rdram, pads, 0xEE, 24, "test");
    run(osContGetReadData_recomp, {pads});
    // The routine returns nothing, so r2 must still hold the marker put there before the call.
    EXPECT_EQ(ctx.r2, AdapterTest::v0_marker);
    // An entry has six bytes: two for buttons, then x, y, an error and one that is never written.
    // Controller 1 is pushed halfway on both axes, which gives 49 each instead of the 41 of a
    // single axis; -49 is stored as 0xCF.
    const uint8_t want_pads[24] = {0x80, 0, 82, 0,    0,    0xEE, 0x10, 0x20, 0xCF, 49,   0,    0xEE,
                                   0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
    for (uint32_t i = 0; i < 24; i++) {
        EXPECT_EQ(recomp::load_u8(rdram, pads + i), want_pads[i]) << "pad byte " << i;
    }

    // A controller that stops delivering keeps its last entry; fewer channels read fewer pads.
    host.delivers[0] = false;
    // These new buttons must not reach memory, because the count set next covers controller 0
    // only; the entry at offset 6 therefore still reads 0x1020.
    host.buttons[1] = 0x4000;
    run(osContSetCh_recomp, {0x101}); // only the low byte counts
    EXPECT_EQ(recomp::controller_count(), 1u);
    run(osContGetReadData_recomp, {pads});
    EXPECT_EQ(recomp::load_u8(rdram, pads), 0x80);
    EXPECT_EQ(recomp::load_u16(rdram, pads + 6), 0x1020);
    // A count above the number of controllers is cut to 4.
    run(osContSetCh_recomp, {9});
    EXPECT_EQ(recomp::controller_count(), 4u);
}

TEST_F(Controllers, WithoutDeviceCallbackEveryControllerIsMissing) {
    solstice::set_callbacks({}, {}, {}, {}, {}, {}, {}, {});
    recomp::fill_rdram(rdram, statuses, 0xEE, 16, "test");
    run(osContGetQuery_recomp, {statuses});
    for (uint32_t i = 0; i < 4; i++) {
        EXPECT_EQ(recomp::load_u16(rdram, statuses + 4 * i), 0xEEEE);
        EXPECT_EQ(recomp::load_u8(rdram, statuses + 4 * i + 3), 8);
    }
}

TEST_F(Controllers, RecordsOutsideGameMemoryEndNamingTheRoutine) {
    // Address 0 lies outside emulated memory, so each routine must stop and begin its message with
    // its own name.
    EXPECT_FATAL(run(osContInit_recomp, {si_queue, bits_byte, 0}), 1, "osContInit:");
    EXPECT_FATAL(run(osContGetQuery_recomp, {0}), 1, "osContGetQuery:");
    EXPECT_FATAL(run(osContGetReadData_recomp, {0}), 1, "osContGetReadData:");
    EXPECT_FATAL(run(osMotorInit_recomp, {si_queue, 0, 0}), 1, "osMotorInit:");
}

TEST_F(Controllers, StartingAReadPollsAndSendsTheSiMessage) {
    run(osCreateMesgQueue_recomp, {si_queue, si_ring, 4});
    // Event 5 is bound to the queue, so each start call delivers this message there without being
    // given it.
    run(osSetEventMesg_recomp, {5, si_queue, 0x5151});
    run(osContStartReadData_recomp, {si_queue});
    EXPECT_EQ(ctx.r2, 0);
    EXPECT_EQ(host.polls, 1);
    run(osContStartQuery_recomp, {si_queue});
    EXPECT_EQ(ctx.r2, 0);
    // Only starting a read polls the host; starting a query sends the message but leaves the count
    // at 1.
    EXPECT_EQ(host.polls, 1);
    for (int i = 0; i < 2; i++) {
        run(osRecvMesg_recomp, {si_queue, si_received, 0});
        EXPECT_EQ(ctx.r2, 0);
        EXPECT_EQ(recomp::load_u32(rdram, si_received), 0x5151u);
    }
    // Flag 0 means the receive does not wait, so -1 proves that exactly two messages were sent.
    run(osRecvMesg_recomp, {si_queue, si_received, 0});
    EXPECT_EQ(ctx.r2, -1);
}

TEST_F(Controllers, RumbleNeedsAnInitialisedRumblePak) {
    // No motor initialisation has set up this record yet, so access fails with 5 and the host
    // hears nothing.
    run(__osMotorAccess_recomp, {pfs, 1});
    EXPECT_EQ(ctx.r2, 5);
    EXPECT_TRUE(host.rumble.empty());

    const struct {
        solstice::ConnectedDeviceInfo device;
        // The working pair comes last because the calls after the loop need the record it leaves
        // initialised.
        int64_t result;
    } cases[] = {{{0, 0}, 4}, {{2, 1}, 4}, {{1, 0}, 1}, {{1, 2}, 11}, {{1, 1}, 0}};
    for (const auto& c : cases) {
        host.devices[1] = c.device;
        run(osMotorInit_recomp, {si_queue, pfs, 1});
        EXPECT_EQ(ctx.r2, c.result) << c.device.device << "/" << c.device.pak;
        // Queue, channel and the byte at 0x65 are filled in even when initialisation fails, so
        // they are checked for every case.
        EXPECT_EQ(recomp::load_u32(rdram, pfs + 4), si_queue);
        EXPECT_EQ(recomp::load_u32(rdram, pfs + 8), 1u);
        EXPECT_EQ(recomp::load_u8(rdram, pfs + 0x65), 0xFF);
    }
    EXPECT_EQ(recomp::load_u32(rdram, pfs) & 8, 8u);
    // Any nonzero flag turns the motor on: 2 reaches the host as true. The controller number 1
    // comes from the record, not from an argument.
    run(__osMotorAccess_recomp, {pfs, 2});
    EXPECT_EQ(ctx.r2, 0);
    run(osMotorStop_recomp, {pfs});
    EXPECT_EQ(ctx.r2, 0);
    EXPECT_EQ(host.rumble, (std::vector<std::pair<int, bool>>{{1, true}, {1, false}}));
}

TEST_F(Controllers, AudioLengthLessTheBufferOffset) {
    EXPECT_EQ(host.rates, std::vector<uint32_t>{48000});
    const struct {
        uint32_t rate;
        uint32_t vi;
        uint32_t frames;
        int64_t bytes;
    } cases[] = {
        {48000, 60, 1000, 3200}, {48000, 60, 100, 0},  {48000, 60, 200, 0},
        {48000, 50, 1000, 3040}, {32000, 60, 1000, 3467}, {44100, 60, 1000, 3265},
    };
    for (const auto& c : cases) {
        solstice::set_vi_rate(c.vi);
        run(osAiSetFrequency_recomp, {c.rate});
        host.frames = c.frames;
        run(osAiGetLength_recomp, {});
        EXPECT_EQ(ctx.r2, c.bytes) << c.rate << " " << c.vi << " " << c.frames;
    }
    solstice::set_callbacks({}, {}, {}, {}, {}, {}, {}, {});
    solstice::set_vi_rate(60);
    run(osAiSetFrequency_recomp, {8000});
    run(osAiGetLength_recomp, {});
    EXPECT_EQ(ctx.r2, 0) << "100 without a host queue, less 133";
    run(osAiSetFrequency_recomp, {3000});
    run(osAiGetLength_recomp, {});
    // Without a host callback the queue counts as 100 bytes, and 3000 / 60 = 50 of them are held
    // back.
    EXPECT_EQ(ctx.r2, 50);
}

TEST_F(Controllers, AudioBuffersGoToTheHostAsTheyLie) {
    // One byte is less than a whole sample, so the call succeeds without passing anything to the
    // host.
    run(osAiSetNextBuffer_recomp, {audio, 1});
    EXPECT_EQ(ctx.r2, 0);
    EXPECT_TRUE(host.queued.empty());
    run(osAiSetNextBuffer_recomp, {audio, 0x100});
    ASSERT_EQ(host.queued.size(), 1u);
    // The host gets a pointer straight into emulated memory, not a copy, and the length is in
    // 16-bit samples: 0x100 bytes are 0x80.
    EXPECT_EQ(reinterpret_cast<uint8_t*>(host.queued[0].first), rdram + recomp::host_offset(audio));
    EXPECT_EQ(host.queued[0].second, 0x80u);
    // The buffer starts inside memory but runs 0x100 bytes past its end, so the whole range has to
    // be checked and not just the start.
    EXPECT_FATAL(run(osAiSetNextBuffer_recomp, {0x9FFFFF00u, 0x200}), 1, "queue_ai_buffer");
}

} // namespace

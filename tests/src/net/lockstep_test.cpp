#include <gtest/gtest.h>

#include <functional>
#include <thread>
#include <vector>

#include "librecomp/memory.hpp"
#include "librecomp/rdram.hpp"
#include "librecomp/releases.hpp"
#include "net/lockstep_clock.hpp"
#include "net_harness.hpp"
#include "solstice/run_state.hpp"
#include "support/fake_clock.hpp"
#include "us_common/addresses/engine.hpp"

using namespace vlm::net;
using namespace nettest;

namespace {

constexpr uint32_t word1 = us::engine::ram::random_state_word.addr;
constexpr uint32_t word2 = us::engine::ram::shift_random_word.addr;

// One emulated memory per side, standing in for each instance's game words.
struct Memories {
    uint8_t* host = recomp::reserve_rdram();
    uint8_t* join = recomp::reserve_rdram();
    ~Memories() {
        recomp::release_rdram(host);
        recomp::release_rdram(join);
    }
};

struct Reading {
    uint32_t delayed;
    uint16_t port0, port1;
};

class LockstepPair : public ::testing::Test {
protected:
    // As at the top of every start of the runtime: a quit an earlier run of this program asked
    // for would end every wait for the peer's input at once.
    LockstepPair() { recomp::reset_run_state(); }
    void wait_for_a_frame_that_never_comes(FakeClock& clock, const std::function<void(std::atomic<bool>&)>& end);
    // Without the host's worker, what reaches the host waits in its socket until a wait of the
    // host's handles it itself: as after a stall of the host's whole process, whose worker has not
    // run since.
    void connect(int delay, UdpRelay::Faults faults = {}, FakeClock* fake = nullptr, bool host_worker = true) {
        Session::Clock clock = fake ? fake->fn() : Session::Clock{};
        host_ = make_session(hs_, clock);
        join_ = make_session(js_, clock);
        NetplayConfig h = config(NetplayMode::HostDirect);
        h.input_delay = delay;
        ASSERT_TRUE(host_->start(h, "us"));
        relay_ = std::make_unique<UdpRelay>(loopback_endpoint(host_->bound_port()), faults, 99);
        NetplayConfig j = config(NetplayMode::JoinDirect);
        j.input_delay = delay;
        j.direct_address = "127.0.0.1:" + std::to_string(relay_->front_port());
        ASSERT_TRUE(join_->start(j, "us"));
        std::function<void()> tick;
        if (fake) tick = [fake] { fake->advance_ms(50); };
        ASSERT_TRUE(drive_until_connected(*host_, *join_, 5000, tick));
        for (auto [s, mem] : {std::pair{host_, mem_.host}, std::pair{join_, mem_.join}}) {
            s->set_memory_base(mem);
            s->set_state_hash_words(word1, word2);
            if (s == join_ || host_worker) {
                s->start_network_worker();
            }
        }
    }

    // Both sides poll until each has made `frames` polls; side inputs are (side << 12) | frame.
    // Keeps each side's readings after each poll. Once both have them, the side behind keeps
    // polling until it has caught up with the other (a running game would go on, so the other's
    // last poll gets its input) and the side ahead leaves: neither ends waiting for an input the
    // other will never send. A side whose session ends leaves, and its peer's wait ends with the
    // loss of the connection.
    void run(uint32_t frames, uint32_t desync_at = UINT32_MAX) {
        std::atomic<int> finished{0};
        std::atomic<uint32_t> done[2] = {0, 0};
        auto loop = [&](Session* s, uint8_t* mem, uint16_t side, std::vector<Reading>& out, std::string& status) {
            bool counted = false;
            for (uint32_t f = 0; finished.load() < 2 || done[side].load() < done[1 - side].load(); f++) {
                recomp::store_u32(mem, word1, f * 7);
                recomp::store_u32(mem, word2, side == 1 && f == desync_at ? 1 : 0);
                s->exchange_frame_inputs(InputRecord{static_cast<uint16_t>((side << 12) | (f & 0xFFF)), 0, 0});
                if (s->state() != NetplayState::Connected) break;
                done[side]++;
                Reading r{s->delayed_frame(), 0, 0};
                float x, y;
                s->get_lockstep_input(0, r.port0, x, y);
                s->get_lockstep_input(1, r.port1, x, y);
                if (out.size() < frames) out.push_back(r);
                if (!counted && out.size() == frames) {
                    counted = true;
                    status = s->status_text();
                    finished++;
                }
            }
        };
        std::thread a(loop, host_, mem_.host, 0, std::ref(host_reads_), std::ref(host_status_));
        std::thread b(loop, join_, mem_.join, 1, std::ref(join_reads_), std::ref(join_status_));
        a.join();
        b.join();
    }

    Memories mem_;
    std::unique_ptr<Session> hs_, js_;
    Session* host_ = nullptr;
    Session* join_ = nullptr;
    std::unique_ptr<UdpRelay> relay_;
    std::vector<Reading> host_reads_, join_reads_;
    std::string host_status_, join_status_; // as each side made its last counted poll
};

} // namespace

TEST_F(LockstepPair, BothSidesReadTheDelayedFramesAcrossTheRingWrap) {
    connect(3);
    const uint32_t frames = 1100; // more than twice round the 512-entry rings
    run(frames);
    ASSERT_EQ(host_reads_.size(), frames);
    ASSERT_EQ(join_reads_.size(), frames);
    for (uint32_t f = 0; f < frames; f++) {
        const uint32_t d = f >= 3 ? f - 3 : 0;
        for (const auto* reads : {&host_reads_, &join_reads_}) {
            const Reading& r = (*reads)[f];
            ASSERT_EQ(r.delayed, d) << "poll " << f;
            // The host's controller is port 0 on both machines, the joiner's port 1.
            ASSERT_EQ(r.port0, d & 0xFFF) << "poll " << f;
            ASSERT_EQ(r.port1, (1 << 12) | (d & 0xFFF)) << "poll " << f;
        }
    }
    EXPECT_FALSE(host_->desync_reported());
    EXPECT_GE(host_->input_frame(), frames);
}

TEST_F(LockstepPair, LostPacketsCostNothing) {
    connect(2, {0.2, 0, 0.1});
    run(300);
    EXPECT_EQ(host_reads_.size(), 300u);
    EXPECT_EQ(join_reads_.size(), 300u);
    EXPECT_EQ(join_reads_.back().port0, 297u);
}

TEST_F(LockstepPair, FirstDesyncIsReportedAndPlayGoesOn) {
    connect(3);
    run(400, 250);
    EXPECT_EQ(host_reads_.size(), 400u);
    EXPECT_TRUE(host_->desync_reported());
    EXPECT_TRUE(join_->desync_reported());
    EXPECT_EQ(host_status_, "Desync detected at frame 250");
    EXPECT_EQ(join_status_, "Desync detected at frame 250");
}

// The host's game thread in the exchange of frame 0, which needs the joiner's frame 0: it never
// comes. `end` ends the wait; the session is then as the test finds it.
void LockstepPair::wait_for_a_frame_that_never_comes(FakeClock& clock, const std::function<void(std::atomic<bool>&)>& end) {
    connect(1, {}, &clock);
    std::atomic<bool> done{false};
    std::thread game([&] {
        host_->exchange_frame_inputs({});
        done = true;
    });
    // Reading the time again and again, the game thread is inside the wait for the joiner's frame.
    ASSERT_TRUE(clock.wait_for_reads(game.get_id(), 8));
    EXPECT_FALSE(done.load());
    end(done);
    game.join();
}

TEST_F(LockstepPair, MissingRemoteInputEndsTheSessionAfterFiveSeconds) {
    FakeClock clock;
    wait_for_a_frame_that_never_comes(clock, [&](std::atomic<bool>&) { clock.advance_ms(5001); });
    EXPECT_EQ(host_->state(), NetplayState::Idle);
    EXPECT_EQ(host_->status_text(), "Connection lost. Returning to launcher...");
    EXPECT_TRUE(host_->is_connection_lost());
    EXPECT_EQ(host_->input_frame(), 0u);
}

// A side that stood still (its process stalled, say) for the five seconds finds on waking that
// its peer spoke meanwhile: the datagrams wait in its socket, unhandled by its worker, and they
// are heard before any verdict of silence. Each case leaves the peer's datagram waiting in the
// host's socket, moves the clock past the five seconds and expects the session to go on; then,
// the peer really silent for five more seconds, the loss.
TEST_F(LockstepPair, TheLossTestHearsWhatWaitsInTheSocketFirst) {
    FakeClock clock;
    connect(1, {}, &clock, false);
    GamePacket ack;
    ack.type = static_cast<uint8_t>(GamePacketType::FrameAck);
    join_->send_game_packet(ack);
    ASSERT_TRUE(host_->wait_for_incoming(10'000)); // peeked, not taken
    clock.advance_ms(6000);
    EXPECT_FALSE(host_->is_connection_lost());
    clock.advance_ms(5001);
    EXPECT_TRUE(host_->is_connection_lost());
}

TEST_F(LockstepPair, TheWaitForThePeersInputHearsWhatWaitsInTheSocketFirst) {
    FakeClock clock;
    connect(1, {}, &clock, false);
    std::atomic<bool> done{false};
    std::thread game([&] {
        host_->exchange_frame_inputs({}); // frame 0 needs the joiner's frame 0
        done = true;
    });
    ASSERT_TRUE(clock.wait_for_reads(game.get_id(), 8));
    // The joiner's frame 0 goes out; the host's, sent as its wait began, reaches the joiner.
    join_->exchange_frame_inputs({});
    ASSERT_EQ(join_->input_frame(), 1u);
    ASSERT_TRUE(host_->wait_for_incoming(10'000));
    EXPECT_FALSE(done.load());
    clock.advance_ms(5001);
    game.join();
    EXPECT_EQ(host_->input_frame(), 1u);
    EXPECT_EQ(host_->state(), NetplayState::Connected);
    EXPECT_FALSE(host_->is_connection_lost());
    host_->exchange_frame_inputs({}); // frame 1 needs frame 0 again
    ASSERT_EQ(host_->input_frame(), 2u);
    std::thread never([&] { host_->exchange_frame_inputs({}); }); // frame 2 needs the joiner's 1
    ASSERT_TRUE(clock.wait_for_reads(never.get_id(), 8));
    clock.advance_ms(5001);
    never.join();
    EXPECT_EQ(host_->input_frame(), 2u);
    EXPECT_EQ(host_->state(), NetplayState::Idle);
    EXPECT_TRUE(host_->is_connection_lost());
}

TEST_F(LockstepPair, TheVideoInterruptsWaitForThePeersCountHearsWhatWaitsInTheSocketFirst) {
    FakeClock clock;
    connect(1, {}, &clock, false);
    for (int i = 0; i < 3; i++) {
        host_->pace_video_interrupt(); // counts 1..3 are within 0 + 1 + 2
    }
    std::thread vi([&] { host_->pace_video_interrupt(); }); // 4 waits for the peer's count
    ASSERT_TRUE(clock.wait_for_reads(vi.get_id(), 8));
    const auto heard_by = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (join_->peer_vi_count() < 4 && std::chrono::steady_clock::now() < heard_by) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(join_->peer_vi_count(), 4u);
    join_->pace_video_interrupt(); // the joiner counts on from 4: its 5 lets the host's 4 through
    ASSERT_TRUE(host_->wait_for_incoming(10'000));
    clock.advance_ms(5001);
    vi.join();
    EXPECT_EQ(host_->peer_vi_count(), 5u);
    EXPECT_FALSE(host_->is_connection_lost());
    for (int i = 0; i < 4; i++) {
        host_->pace_video_interrupt(); // 5 to 8 are within 5 + 3
    }
    std::thread held([&] { host_->pace_video_interrupt(); }); // 9 waits for good
    ASSERT_TRUE(clock.wait_for_reads(held.get_id(), 8));
    clock.advance_ms(5001);
    held.join();
    EXPECT_TRUE(host_->is_connection_lost());
}

// Quitting while the peer's input is awaited (both sides quitting at once, say) ends the wait at
// once: the program ends rather than counting the game as lost and opening the launcher.
TEST_F(LockstepPair, QuittingWhileWaitingForTheRemoteInputLosesNothing) {
    FakeClock clock;
    bool ended_by_the_quit = false;
    wait_for_a_frame_that_never_comes(clock, [&](std::atomic<bool>& done) {
        recomp::raise_exit_flag();
        ended_by_the_quit = support::eventually([&] { return done.load(); }, std::chrono::seconds(5));
        if (!ended_by_the_quit) {
            clock.advance_ms(5001); // so that the wait ends and the test can report it
        }
    });
    recomp::reset_run_state();
    EXPECT_TRUE(ended_by_the_quit);
    EXPECT_FALSE(host_->is_connection_lost());
    EXPECT_EQ(host_->state(), NetplayState::Connected);
    EXPECT_EQ(host_->input_frame(), 0u);
}

TEST(Lockstep, InputPacketsCarryUpToTwelveEntriesNewestFirst) {
    ScriptedMatch match;
    ASSERT_TRUE(match.connected());
    Session* host = match.host;
    UdpSocket& peer = match.peer->socket;
    auto deliver = [&](const GamePacket& p) { match.peer->deliver(p); };

    // Feed the host remote inputs for frames 0..13 so its polls never wait.
    GamePacket in;
    in.type = 5;
    in.session_id = host->session_id();
    in.frame = 5;
    in.input_count = 12; // only frames 5..0 exist
    for (int i = 0; i < 12; i++) in.inputs[i].buttons = static_cast<uint16_t>(0x100 + 5 - i);
    deliver(in);
    for (uint32_t f = 6; f < 14; f++) {
        in.frame = f;
        in.input_count = 1;
        in.inputs[0].buttons = static_cast<uint16_t>(0x100 + f);
        deliver(in);
    }
    std::vector<int> counts;
    uint8_t buf[128];
    size_t n;
    Endpoint from;
    while (peer.receive(buf, sizeof buf, n, from)) {
    }
    for (int f = 0; f < 14; f++) {
        host->exchange_frame_inputs(InputRecord{static_cast<uint16_t>(f), 0, 0});
        while (peer.wait_readable(5) && peer.receive(buf, sizeof buf, n, from)) {
            auto p = GamePacket::decode(buf, n);
            if (p && p->type == 5) {
                counts.push_back(p->input_count);
                EXPECT_EQ(p->inputs[0].buttons, f);
                EXPECT_EQ(p->inputs[p->input_count - 1].buttons, f - p->input_count + 1);
            }
        }
    }
    EXPECT_EQ(counts, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 12, 12}));
    uint16_t buttons;
    float x, y;
    ASSERT_TRUE(host->get_lockstep_input(1, buttons, x, y));
    EXPECT_EQ(buttons, 0x100 + 10); // the 14th poll reads frame 13 - 3
}

// The hashed words are the running release's, found by the short id the session starts with, in
// the memory of the session's own run.
TEST(Lockstep, StateHashReadsTheRunningReleasesWords) {
    Memories mem;
    for (const vlm::VersionRecord& release : vlm::releases) {
        SCOPED_TRACE(release.short_id);
        Session s;
        ASSERT_TRUE(s.start(config(NetplayMode::LocalTwoPlayer), release.short_id));
        s.set_memory_base(mem.host);
        recomp::store_u32(mem.host, release.state_hash_word_1, 0x12345678);
        recomp::store_u32(mem.host, release.state_hash_word_2, 0x9ABCDEF0);
        uint32_t h = 2166136261u;
        h = (h ^ 0x12345678u) * 16777619u;
        h = (h ^ 0x9ABCDEF0u) * 16777619u;
        EXPECT_EQ(s.state_hash(), h);
        // A reset ends the run's session: a session started again reads no memory of that run
        // (freed once it ended) before its own run records its memory.
        s.reset();
        ASSERT_TRUE(s.start(config(NetplayMode::LocalTwoPlayer), release.short_id));
        EXPECT_EQ(s.state_hash(), 0u);
        recomp::store_u32(mem.host, release.state_hash_word_1, 0);
        recomp::store_u32(mem.host, release.state_hash_word_2, 0);
    }
}

TEST(Lockstep, StickBytesAndPortsMap) {
    std::unique_ptr<Session> js;
    Session* join = make_session(js);
    NetplayConfig j = config(NetplayMode::JoinDirect);
    j.direct_address = "127.0.0.1:9"; // nothing is sent in this test
    ASSERT_TRUE(join->start(j, "us"));
    uint16_t b;
    float x, y;
    EXPECT_FALSE(join->get_lockstep_input(2, b, x, y));
    EXPECT_TRUE(join->get_lockstep_input(1, b, x, y));
    Session local;
    ASSERT_TRUE(local.start(config(NetplayMode::LocalTwoPlayer), "us"));
    EXPECT_FALSE(local.get_lockstep_input(0, b, x, y));
    EXPECT_FLOAT_EQ(-128 / 127.0f, static_cast<float>(static_cast<int8_t>(-128)) / 127.0f);
}

TEST_F(LockstepPair, DeterministicCountFollowsFrameAndReads) {
    connect(1);
    uint32_t c1 = 0, c2 = 0, c3 = 0;
    ASSERT_TRUE(host_->get_deterministic_count(c1));
    ASSERT_TRUE(host_->get_deterministic_count(c2));
    EXPECT_EQ(c1, host_->session_id() + 64);
    EXPECT_EQ(c2 - c1, 64u);
    std::thread other([&] { host_->get_deterministic_count(c3); });
    other.join();
    EXPECT_EQ(c3, c1) << "each thread counts its own reads";
    run(2);
    ASSERT_TRUE(host_->get_deterministic_count(c1));
    EXPECT_GE(host_->input_frame(), 2u);
    EXPECT_EQ(c1, host_->session_id() + host_->input_frame() * 1562500u + 64);
    Session off;
    EXPECT_FALSE(off.get_deterministic_count(c1));
}

TEST_F(LockstepPair, VideoInterruptsStayWithinDelayPlusTwoOfThePeer) {
    FakeClock clock;
    connect(1, {}, &clock);
    for (int i = 0; i < 3; i++) {
        host_->pace_video_interrupt(); // counts 1..3 are within 0 + 1 + 2
    }
    std::atomic<int> finished{0};
    std::thread vi([&] {
        // Count 4 waits for the peer's first interrupt; the peer starts counting from our 4, so
        // its announcement of 5 lets us run up to 8, and 9 waits for good.
        for (int i = 0; i < 6; i++) {
            host_->pace_video_interrupt();
            finished++;
        }
    });
    // Reading the time again and again, the thread waits inside its first interrupt.
    ASSERT_TRUE(clock.wait_for_reads(vi.get_id(), 8));
    EXPECT_EQ(finished.load(), 0);
    // The peer counts on from the highest count it has heard of: let our 4 reach it first, as it
    // would in a running game long before the peer's first interrupt.
    const auto heard_by = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (join_->peer_vi_count() < 4 && std::chrono::steady_clock::now() < heard_by) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(join_->peer_vi_count(), 4u);
    join_->pace_video_interrupt();
    // The announcement travels through the network worker: however long a loaded machine takes,
    // the thread gets through five interrupts, then waits inside the sixth.
    // Bounded, so a lost announcement fails the test instead of holding the whole run; the clock
    // is moved on either way so the thread can leave.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (finished.load() < 5 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (finished.load() < 5) {
        clock.advance_ms(5001);
        vi.join();
        FAIL() << "the peer's announcement never let the interrupts through";
    }
    ASSERT_TRUE(clock.wait_for_reads(vi.get_id(), 8));
    EXPECT_EQ(finished.load(), 5);
    clock.advance_ms(5001);
    vi.join();
    // Five silent seconds: the wait gives up and the session is lost, still nominally connected
    // until the shell stops the game.
    EXPECT_TRUE(host_->is_connection_lost());
    EXPECT_EQ(host_->state(), NetplayState::Connected);
}

// The same for a video interrupt held back for the peer's count: a quit ends the wait at once and
// the connection is not counted as lost, so the program ends instead of opening the launcher
// (before, the quit waited out the five seconds).
TEST_F(LockstepPair, QuittingWhileAVideoInterruptWaitsForThePeerLosesNothing) {
    FakeClock clock;
    connect(1, {}, &clock);
    for (int i = 0; i < 3; i++) {
        host_->pace_video_interrupt();
    }
    std::atomic<bool> done{false};
    std::thread vi([&] {
        host_->pace_video_interrupt(); // 4 waits for the peer's first interrupt
        done = true;
    });
    ASSERT_TRUE(clock.wait_for_reads(vi.get_id(), 8));
    EXPECT_FALSE(done.load());
    recomp::raise_exit_flag();
    const bool ended_by_the_quit = support::eventually([&] { return done.load(); }, std::chrono::seconds(5));
    if (!ended_by_the_quit) {
        clock.advance_ms(5001); // so that the wait ends and the test can report it
    }
    vi.join();
    recomp::reset_run_state();
    EXPECT_TRUE(ended_by_the_quit);
    EXPECT_FALSE(host_->is_connection_lost());
    EXPECT_EQ(host_->state(), NetplayState::Connected);
}

// An announcement is a single datagram: when the peer's is lost, the side waiting for it is not
// held until the connection counts as lost. It announces again while it waits, naming the count
// it heard, and the peer, having counted further, answers with its count.
TEST_F(LockstepPair, ALostAnnouncementIsSentAgainWhileThePeerWaits) {
    connect(1);
    for (int i = 0; i < 3; i++) {
        host_->pace_video_interrupt();
    }
    // The join starts from the host's count; its first announcement (of 4 + 1) is lost.
    const auto heard_by = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (join_->peer_vi_count() < 3 && std::chrono::steady_clock::now() < heard_by) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(join_->peer_vi_count(), 3u);
    relay_->lose_to_server(1, [](const std::vector<uint8_t>& bytes) {
        const auto packet = vlm::net::GamePacket::decode(bytes.data(), bytes.size());
        return packet && packet->type == static_cast<uint8_t>(vlm::net::GamePacketType::FrameAnnounce);
    });
    join_->pace_video_interrupt();
    const auto lost_by = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (relay_->lost_to_server() < 1 && std::chrono::steady_clock::now() < lost_by) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(relay_->lost_to_server(), 1);
    // The host's 4 waits for the join's lost 4; with it, 5 to 7 are within 4 + 3 as well.
    for (int i = 0; i < 4; i++) {
        host_->pace_video_interrupt();
    }
    EXPECT_FALSE(host_->is_connection_lost());
    EXPECT_EQ(host_->peer_vi_count(), 4u);
}

TEST(Lockstep, GameClockFollowsTheProgramsSessionWhileConnected) {
    const solstice::CountSource* source = vlm::net::lockstep_count_source();
    Session& host = default_session();
    EXPECT_FALSE(source->active());
    std::unique_ptr<Session> js;
    ASSERT_TRUE(connect_default_session(js));
    ASSERT_TRUE(source->active());
    const uint64_t base = host.session_id();
    EXPECT_EQ(source->peek(), base);
    EXPECT_EQ(source->read(), base + 64);
    EXPECT_EQ(source->read(), base + 128);
    EXPECT_EQ(source->peek(), base);
    host.reset();
    EXPECT_FALSE(source->active());
}

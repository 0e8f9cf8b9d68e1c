// Strangers on the network against a session: what they send through the session's own socket
// must neither end, block nor take over a match. Rows that need addresses of the internet run in
// a network namespace of the test's own, with public-range addresses on its loopback.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "net/keyed_hash.hpp"
#include "flood.hpp"
#include "hostile_helpers.hpp"
#include "net_harness.hpp"
#include "support/fake_clock.hpp"
#include "traversal_server.hpp"

using namespace vlm::net;
using namespace nettest;

namespace {

// The datagrams the system dropped on the way into the UDP sockets bound to a port, read from the
// socket table of the namespace the process is in: a full receive queue counts here.
unsigned long long queue_drops(uint16_t port) {
    std::FILE* table = std::fopen("/proc/self/net/udp", "r");
    if (table == nullptr) return 0;
    unsigned long long drops = 0;
    char line[512];
    while (std::fgets(line, sizeof line, table) != nullptr) {
        unsigned local_ip = 0, local_port = 0;
        if (std::sscanf(line, " %*d: %x:%x", &local_ip, &local_port) != 2 || local_port != port) continue;
        // The count is the line's last field.
        std::istringstream fields(line);
        std::string field, last;
        while (fields >> field) last = field;
        drops += std::strtoull(last.c_str(), nullptr, 10);
    }
    std::fclose(table);
    return drops;
}

// A stranger on the internet plays along as far as it can: it says hello first, answers every
// probe of the host with the nonce echoed and keeps whatever session id it is shown; then it
// falls silent while a real joiner, also from the internet, comes; once they play it probes every
// 20 ms and echoes the nonces, and it sends pongs of its own.
bool stranger_in_the_slot_loses_it_and_cannot_move_the_peer() {
    std::unique_ptr<Session> hs, js;
    Session* host = make_session(hs);
    REQUIRE(host->start(config(NetplayMode::HostDirect), "us"));
    const Endpoint host_at{ip_of(support::public_address_1), host->bound_port()};
    UdpSocket stranger;
    REQUIRE(bind_at(stranger, support::stranger_address));

    uint32_t learned_id = 0;
    int pongs_with_an_id = 0;
    auto play_along = [&] {
        for (const GamePacket& p : take_packets(stranger, 5)) {
            if (p.session_id != 0) learned_id = p.session_id;
            if (p.type == static_cast<uint8_t>(GamePacketType::Pong) && p.session_id != 0) pongs_with_an_id++;
            if (p.type == static_cast<uint8_t>(GamePacketType::Probe) && p.nonce() != 0) {
                GamePacket echo = packet_of(GamePacketType::Pong, learned_id);
                echo.set_nonce(p.nonce());
                send_packet(stranger, host_at, echo);
            }
        }
    };
    send_packet(stranger, host_at, packet_of(GamePacketType::Probe));
    GamePacket hello = packet_of(GamePacketType::Hello);
    hello.set_rom_id("us");
    send_packet(stranger, host_at, hello);
    for (int i = 0; i < 30; i++) {
        host->poll_connection();
        play_along();
    }
    REQUIRE(host->peer_known());
    REQUIRE(host->peer_address().ip == ip_of(support::stranger_address));
    REQUIRE(learned_id == host->session_id()); // the host's hellos named it to the slot's holder

    Session* join = make_session(js);
    NetplayConfig j = config(NetplayMode::JoinDirect);
    j.direct_address = std::string(support::public_address_1) + ":" + std::to_string(host->bound_port());
    REQUIRE(join->start(j, "us"));
    if (!drive_until_connected(*host, *join, 5000)) {
        std::fprintf(stderr, "the joiner did not get the slot: host %s, peer %s:%u\n", host->status_text().c_str(),
                     host->peer_address().ip_text().c_str(), host->peer_address().port);
        return false;
    }
    const Endpoint joiner_at{ip_of(support::public_address_1), join->bound_port()};
    REQUIRE(host->peer_address() == joiner_at);

    testing::internal::CaptureStderr();
    for (int i = 0; i < 25; i++) {
        send_packet(stranger, host_at, packet_of(GamePacketType::Probe, learned_id));
        GamePacket pong = packet_of(GamePacketType::Pong, learned_id);
        pong.set_nonce(0x0123456789abcdefull + static_cast<uint64_t>(i));
        send_packet(stranger, host_at, pong);
        host->wait_for_incoming(20);
        host->process_incoming_packets();
        play_along();
        host->process_incoming_packets();
        join->process_incoming_packets();
    }
    const std::string said = testing::internal::GetCapturedStderr();
    REQUIRE(host->peer_address() == joiner_at);
    REQUIRE(host->state() == NetplayState::Connected);
    REQUIRE(join->state() == NetplayState::Connected);
    REQUIRE(said.find("Peer moved") == std::string::npos);
    REQUIRE(pongs_with_an_id == 0);
    return true;
}

} // namespace

TEST(NetSession, AStrangerInTheSlotLosesItToAJoinerAndCannotMoveThePeer) {
    expect_passes_isolated(stranger_in_the_slot_loses_it_and_cannot_move_the_peer);
}

// A stranger's hello of another release tells the stranger so, and the host waits on for its
// real joiner; the answer itself is never answered.
TEST(NetSession, AStrangersHelloOfAnotherReleaseLeavesTheHostWaiting) {
    std::unique_ptr<Session> hs, js;
    Session* host = make_session(hs);
    ASSERT_TRUE(host->start(config(NetplayMode::HostDirect), "us"));
    UdpSocket stranger;
    ASSERT_TRUE(stranger.open() && stranger.bind_any(0));
    GamePacket hello = packet_of(GamePacketType::Hello);
    hello.set_rom_id("ende");
    send_packet(stranger, loopback_endpoint(host->bound_port()), hello);
    host->wait_for_incoming(datagram_wait_ms);
    poll_for(*host, 50);
    EXPECT_EQ(host->state(), NetplayState::Waiting);
    EXPECT_FALSE(host->peer_known());
    const auto answers = take_packets(stranger, 1000);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].type, static_cast<uint8_t>(GamePacketType::Hello));
    EXPECT_EQ(answers[0].rom_id_text(), "us");
    EXPECT_EQ(answers[0].session_id, 0u);
    // Such an answer, as a waiting host of the other release would send it, is not answered.
    GamePacket answer = answers[0];
    answer.set_rom_id("ende");
    send_packet(stranger, loopback_endpoint(host->bound_port()), answer);
    host->wait_for_incoming(datagram_wait_ms);
    poll_for(*host, 50);
    EXPECT_TRUE(take_packets(stranger, 50).empty());
    EXPECT_EQ(host->state(), NetplayState::Waiting);

    Session* join = make_session(js);
    NetplayConfig j = config(NetplayMode::JoinDirect);
    j.direct_address = "127.0.0.1:" + std::to_string(host->bound_port());
    ASSERT_TRUE(join->start(j, "us"));
    EXPECT_TRUE(drive_until_connected(*host, *join));
}

// The side that moved proves it with the link value its handshake chose; an echo of the nonce,
// which reaches whoever sent the probe, proves nothing. The move is printed once.
TEST(NetReachability, APeerMovesOnlyWithTheProofOfTheLinkValue) {
    const uint64_t link_value = 0x5eed5eed12345679ull;
    ScriptedMatch match({}, link_value);
    ASSERT_TRUE(match.connected());
    Session* host = match.host;
    const Endpoint before = host->peer_address();
    const uint32_t id = host->session_id();

    UdpSocket moved;
    ASSERT_TRUE(moved.open() && moved.bind_any(0));
    const Endpoint host_at = loopback_endpoint(host->bound_port());
    // The peer at its new address tags its packets, as before the move.
    auto sealed = [&](GamePacket p) {
        seal_packet(p, link_value, id);
        return p;
    };
    auto nonce_probe_after_a_probe = [&]() -> uint64_t {
        send_packet(moved, host_at, sealed(packet_of(GamePacketType::Probe, id)));
        host->wait_for_incoming(datagram_wait_ms);
        host->process_incoming_packets();
        for (const GamePacket& p : take_packets(moved, 1000)) {
            if (p.type == static_cast<uint8_t>(GamePacketType::Probe) && p.nonce() != 0) return p.nonce();
        }
        return 0;
    };
    auto answer = [&](uint64_t value) {
        GamePacket pong = packet_of(GamePacketType::Pong, id);
        pong.set_nonce(value);
        send_packet(moved, host_at, sealed(pong));
        host->wait_for_incoming(datagram_wait_ms);
        host->process_incoming_packets();
    };

    testing::internal::CaptureStderr();
    const uint64_t nonce = nonce_probe_after_a_probe();
    ASSERT_NE(nonce, 0u);
    answer(nonce);
    EXPECT_EQ(host->peer_address(), before) << "an echo of the nonce proves nothing";
    answer(path_proof(link_value ^ 1, id, nonce));
    EXPECT_EQ(host->peer_address(), before) << "nor a proof of another value";
    answer(path_proof(link_value, id, nonce));
    EXPECT_EQ(host->peer_address().port, moved.local_port());
    // Traffic from the new address goes on without another move.
    for (int i = 0; i < 3; i++) answer(path_proof(link_value, id, nonce));
    const std::string said = testing::internal::GetCapturedStderr();
    size_t lines = 0;
    for (size_t at = said.find("[Netplay] Peer moved"); at != std::string::npos; at = said.find("[Netplay] Peer moved", at + 1)) {
        lines++;
    }
    EXPECT_EQ(lines, 1u) << said;
}

namespace {

// An address translation between a joiner and its host that moves the joiner to a new public
// port when told: the host hears the joiner from the first back socket, then from the second.
class RebindingNat {
public:
    explicit RebindingNat(Endpoint host) : host_(host) {
        front_.open();
        front_.bind_any(0);
        for (UdpSocket& b : back_) {
            b.open();
            b.bind_any(0);
        }
        thread_ = std::thread([this] {
            uint8_t buf[2048];
            size_t n = 0;
            Endpoint from;
            while (running_.load()) {
                front_.wait_readable(1);
                while (front_.receive(buf, sizeof buf, n, from)) {
                    joiner_ = from;
                    back_[current_.load()].send_to(host_, buf, n);
                }
                for (UdpSocket& b : back_) {
                    while (b.receive(buf, sizeof buf, n, from)) front_.send_to(joiner_, buf, n);
                }
            }
        });
    }
    ~RebindingNat() {
        running_ = false;
        thread_.join();
    }
    uint16_t front_port() const { return front_.local_port(); }
    uint16_t back_port(int i) const { return back_[i].local_port(); }
    void rebind() { current_ = 1; }

private:
    Endpoint host_;
    UdpSocket front_;
    UdpSocket back_[2];
    Endpoint joiner_;
    std::atomic<int> current_{0};
    std::atomic<bool> running_{true};
    std::thread thread_;
};

} // namespace

namespace {

// Two real sessions: the joiner's address translation moves it to a new port, and the host
// follows once the joiner has answered its nonce with the proof, while strangers, when asked,
// flood the host with probes that carry its session id from ports of their own.
void joiner_moved_by_its_translation_is_followed(bool during_a_flood) {
    std::unique_ptr<Session> hs, js;
    Session* host = make_session(hs);
    Session* join = make_session(js);
    ASSERT_TRUE(host->start(config(NetplayMode::HostDirect), "us"));
    RebindingNat nat(loopback_endpoint(host->bound_port()));
    NetplayConfig j = config(NetplayMode::JoinDirect);
    j.direct_address = "127.0.0.1:" + std::to_string(nat.front_port());
    ASSERT_TRUE(join->start(j, "us"));
    ASSERT_TRUE(drive_until_connected(*host, *join));
    ASSERT_EQ(host->peer_address().port, nat.back_port(0));
    const auto probe = packet_of(GamePacketType::Probe, host->session_id()).encode();
    std::unique_ptr<Flood> flood;
    if (during_a_flood) {
        // A hundred thousand datagrams a second, some two thousand times a match's traffic. Senders
        // left unpaced fill the socket's receive queue whenever the host's thread waits for a core
        // on a loaded machine, and then which datagrams survive is the kernel's choice, not the
        // session's: the joiner's answers were lost with the rest.
        flood = std::make_unique<Flood>(loopback_endpoint(host->bound_port()), std::vector<uint8_t>(probe.begin(), probe.end()),
                                        8, 1e5, UINT64_MAX, std::chrono::milliseconds(4000));
    }
    nat.rebind();
    // As a joiner waiting for an input does, it probes its host every tenth of a second.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (host->peer_address().port != nat.back_port(1) && std::chrono::steady_clock::now() < end) {
        join->send_game_packet(packet_of(GamePacketType::Probe));
        for (int i = 0; i < 20; i++) {
            host->process_incoming_packets();
            join->process_incoming_packets();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    if (flood) flood->stop();
    EXPECT_EQ(host->peer_address().port, nat.back_port(1));
    EXPECT_EQ(host->state(), NetplayState::Connected);
    EXPECT_EQ(join->state(), NetplayState::Connected);
}

} // namespace

TEST(NetReachability, AJoinerMovedByItsAddressTranslationIsFollowed) { joiner_moved_by_its_translation_is_followed(false); }

TEST(NetReachability, AJoinerMovedByItsAddressTranslationIsFollowedDuringAProbeFlood) {
    joiner_moved_by_its_translation_is_followed(true);
}

// Counts from a packet near the top of 32 bits: an announcement that far ahead is dropped and
// counted, and pacing goes on with the counts the peer really announces.
TEST(NetSession, AnAnnouncementFarAheadIsDroppedAndPacingGoesOn) {
    ScriptedMatch match;
    ASSERT_TRUE(match.connected());
    Session* host = match.host;
    ScriptedPeer& peer = *match.peer;
    GamePacket announce = packet_of(GamePacketType::FrameAnnounce, host->session_id());
    announce.frame = 0xFFFFFFFFu;
    peer.deliver(announce);
    EXPECT_EQ(host->peer_vi_count(), 0u);
    EXPECT_EQ(host->dropped_frame_announces(), 1u);

    std::atomic<bool> done{false};
    std::thread vi([&] {
        for (uint32_t i = 1; i <= 20; i++) {
            announce.frame = i;
            announce.hash_frame = i;
            peer.deliver(announce);
            host->pace_video_interrupt();
        }
        done = true;
    });
    const bool paced = support::eventually([&] { return done.load(); }, std::chrono::milliseconds(3000));
    if (!paced) host->reset(); // ends the wait so the test can report it
    vi.join();
    EXPECT_TRUE(paced);
    EXPECT_FALSE(host->is_connection_lost());
    EXPECT_EQ(host->dropped_frame_announces(), 1u);
}

// A pacing wait that runs out ends the session and says why.
TEST(NetSession, APacingWaitThatRunsOutSaysWhy) {
    FakeClock clock;
    ScriptedMatch match(clock.fn());
    ASSERT_TRUE(match.connected());
    Session* host = match.host;
    ScriptedPeer& peer = *match.peer;
    const uint32_t limit = static_cast<uint32_t>(host->input_delay()) + 2;
    for (uint32_t i = 0; i < limit; i++) host->pace_video_interrupt();
    testing::internal::CaptureStderr();
    std::thread vi([&] { host->pace_video_interrupt(); }); // one past the lead: waits for the peer
    // A pacing that did not wait has already returned, so the thread is joined either way.
    const bool waiting = clock.wait_for_reads(vi.get_id(), 4);
    if (waiting) {
        clock.advance_ms(4000);
        peer.deliver(packet_of(GamePacketType::FrameAck, host->session_id())); // the peer is alive
        clock.advance_ms(1001);
    }
    vi.join();
    ASSERT_TRUE(waiting) << "the video interrupt one past the lead did not wait for the peer";
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(host->is_connection_lost());
    EXPECT_NE(said.find("[Netplay] The opponent's video interrupt count 0 did not come within"), std::string::npos)
        << said;
}

// While a flood arrives, the receive path lets go of the session's lock between batches:
// the game's threads get it within a few milliseconds each time, while they would wait out the
// whole flood if the receive path drained the socket holding it.
TEST(NetSession, TheGameGetsTheLockWhileAFloodArrives) {
    DirectPair pair;
    ASSERT_TRUE(pair.started);
    Session* host = pair.host;
    Session* join = pair.join;
    ASSERT_TRUE(drive_until_connected(*host, *join));
    host->start_network_worker();
    join->start_network_worker();
    // Probes with the session id, each of which the host answers: as fast as three senders can,
    // more than the receive path handles in the time. The flood is a count, not a time, so that on a
    // loaded machine, where the senders get less of the processor, the game still takes the lock
    // throughout a flood of that size; the takes go on a little past its last datagram, while the
    // receive path drains what is queued.
    constexpr uint64_t datagrams = 150000;
    const auto probe = packet_of(GamePacketType::Probe, host->session_id()).encode();
    Flood flood(loopback_endpoint(host->bound_port()), {probe.begin(), probe.end()}, 3, 1e9, datagrams,
                std::chrono::seconds(30));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    auto longest = std::chrono::nanoseconds(0);
    std::chrono::steady_clock::time_point drained{};
    int takes = 0;
    while (drained == std::chrono::steady_clock::time_point{} || std::chrono::steady_clock::now() < drained) {
        const auto t0 = std::chrono::steady_clock::now();
        { std::lock_guard lock(host->mutex()); }
        longest = std::max(longest, std::chrono::steady_clock::now() - t0);
        takes++;
        if (drained == std::chrono::steady_clock::time_point{} && (flood.sent() >= datagrams || flood.seconds() > 30)) {
            drained = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    flood.stop();
    EXPECT_GE(flood.sent(), datagrams);
    // A batch is handled in well under a millisecond, but on a loaded machine the worker can be put
    // off its core for a long while holding the lock: the bound tells a lock let go between batches
    // from one held while the socket drains, which keeps it out of reach for the whole flood (over
    // a second), not how soon the game gets it.
    EXPECT_LT(longest, std::chrono::milliseconds(400)) << takes << " takes, " << flood.sent() << " datagrams";
    EXPECT_EQ(host->state(), NetplayState::Connected);
}

TEST(NetKeyedHash, MatchesThePublishedVectors) {
    // The algorithm's reference vectors: key 00 01 .. 0f, messages 00 01 .. of each length.
    const uint64_t k0 = 0x0706050403020100ull, k1 = 0x0f0e0d0c0b0a0908ull;
    uint8_t message[16];
    for (int i = 0; i < 16; i++) message[i] = static_cast<uint8_t>(i);
    struct Case {
        size_t length;
        uint64_t hash;
    } cases[] = {{0, 0x726fdb47dd0e0e31ull}, {1, 0x74f839c593dc67fdull}, {2, 0x0d6c8009d9a94f5aull},
                 {15, 0xa129ca6149be45e5ull}};
    for (const Case& c : cases) {
        EXPECT_EQ(keyed_hash(k0, k1, message, c.length), c.hash) << c.length;
    }
}

// The server's bounds: a source address keeps at most its share of entries, a full server gives
// up the oldest entry of its busiest source for a new one, and quiet hosts go after their lifetime.
// An entry is kept once its host has acknowledged the assignment, as a session does.
TEST(TraversalServer, EntriesAreCappedPerSourceAndInTotalAndExpire) {
    std::atomic<int64_t> now{1'000'000'000};
    vlm::tools::TraversalLimits limits;
    limits.per_source = 2;
    limits.total = 3;
    vlm::tools::TraversalServer server([&] { return now.load(); }, limits);
    ASSERT_TRUE(server.open("127.0.0.1", 0));
    const Endpoint at = loopback_endpoint(server.port());
    auto register_from = [&](const char* ip) -> TraversalPacket {
        UdpSocket s;
        if (!bind_at(s, ip)) return {};
        TraversalPacket p;
        p.set_type(TraversalPacketType::Register);
        p.set_request_id(7);
        s.send_to(at, p.bytes.data(), p.bytes.size());
        server.poll(1000);
        TraversalPacket r;
        size_t n = 0;
        Endpoint from;
        if (!s.wait_readable(1000) || !s.receive(r.bytes.data(), r.bytes.size(), n, from)) return {};
        TraversalPacket ack;
        ack.set_type(TraversalPacketType::Ack);
        ack.set_request_id(r.request_id());
        ack.bytes[9] = 1;
        s.send_to(at, ack.bytes.data(), ack.bytes.size());
        server.poll(1000);
        return r;
    };
    const TraversalPacket first = register_from("127.0.0.2");
    ASSERT_EQ(first.type(), static_cast<uint8_t>(TraversalPacketType::HostIdAssigned));
    EXPECT_EQ(first.bytes[9], 1);
    EXPECT_EQ(register_from("127.0.0.2").bytes[9], 1);
    EXPECT_EQ(register_from("127.0.0.2").bytes[9], 1); // the first one's entry gave way
    EXPECT_EQ(server.host_count(), 2u);
    EXPECT_EQ(register_from("127.0.0.3").bytes[9], 1);
    EXPECT_EQ(server.host_count(), 3u);
    // Full: the busiest source (127.0.0.2, two entries) gives up its oldest.
    const TraversalPacket newcomer = register_from("127.0.0.4");
    EXPECT_EQ(newcomer.type(), static_cast<uint8_t>(TraversalPacketType::HostIdAssigned));
    EXPECT_EQ(newcomer.bytes[9], 1);
    EXPECT_EQ(server.host_count(), 3u);
    now += vlm::tools::TraversalServer::host_lifetime + 2'000'000'000;
    server.poll(0);
    EXPECT_EQ(server.host_count(), 0u);
    EXPECT_EQ(register_from("127.0.0.4").bytes[9], 1);
}

// A flood of registrations from one address: the server's entries stay bounded and an honest
// host is answered during the flood and after it (bench_net measures how soon).
TEST(TraversalServer, AnHonestRegisterIsAnsweredDuringAndAfterAFlood) {
    vlm::tools::TraversalServer server;
    ASSERT_TRUE(server.open("127.0.0.1", 0));
    server.run_in_background();
    const Endpoint at = loopback_endpoint(server.port());
    TraversalPacket registration;
    registration.set_type(TraversalPacketType::Register);
    // Two senders at one address, at half the rate of the flood that was seen (the benchmark
    // runs the whole of it): the test must not take the machine's cores from the server.
    // The flood runs until the honest host has been answered through 100,000 of its datagrams,
    // however long a loaded machine takes to send them.
    constexpr uint64_t flood_size = 100000;
    Flood flood(at, {registration.bytes.begin(), registration.bytes.end()}, 2, 400000, 400000, std::chrono::seconds(60));
    UdpSocket honest;
    ASSERT_TRUE(bind_at(honest, "127.0.0.9"));
    // Whether the server answers at all is what a test can hold; how soon it answers depends on the
    // machine's load and is the benchmark's figure, so it is only printed here. With each
    // registration comes whether the system dropped datagrams on their way into the server's queue
    // while the host waited for the answer.
    struct Answer {
        bool answered;
        bool queue_dropped;
    };
    auto ask = [&](uint64_t request, std::chrono::nanoseconds& slowest) {
        const unsigned long long drops_before = queue_drops(server.port());
        TraversalPacket p;
        p.set_type(TraversalPacketType::Register);
        p.set_request_id(request);
        const auto t0 = std::chrono::steady_clock::now();
        honest.send_to(at, p.bytes.data(), p.bytes.size());
        TraversalPacket r;
        size_t n = 0;
        Endpoint from;
        // The assignment's request id carries the server's value, not the host's request id: the
        // honest host sends one registration at a time, so any assignment answers it.
        while (honest.wait_readable(1000) && honest.receive(r.bytes.data(), r.bytes.size(), n, from)) {
            if (r.type() == static_cast<uint8_t>(TraversalPacketType::HostIdAssigned) && r.bytes[9] == 1) {
                slowest = std::max(slowest, std::chrono::nanoseconds(std::chrono::steady_clock::now() - t0));
                return Answer{true, false};
            }
        }
        return Answer{false, queue_drops(server.port()) > drops_before};
    };
    // An honest host that hears nothing for a second asks again, as a session asks again. The server
    // drains its queue far faster than this flood fills it, but the queue holds some 10,000
    // datagrams, 25 ms of the flood: on a loaded machine the server's thread can wait longer than
    // that for a core while the senders run, and the system then drops what arrives, the honest
    // host's registration among them. Such a registration, lost while the queue dropped datagrams,
    // is asked again, at most twice more; one lost while the queue dropped nothing reached the
    // server, which did not answer it.
    constexpr int tries = 3;
    struct Registrations {
        int hosts = 0, registered = 0, unanswered_by_the_server = 0, asked_again = 0;
    };
    auto register_host = [&](uint64_t& request, std::chrono::nanoseconds& slowest, Registrations& r) {
        r.hosts++;
        for (int t = 0; t < tries; t++) {
            const Answer a = ask(request++, slowest);
            if (a.answered) {
                r.registered++;
                return;
            }
            if (!a.queue_dropped) {
                r.unanswered_by_the_server++;
                return;
            }
            r.asked_again += t + 1 < tries ? 1 : 0;
        }
    };
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    auto during = std::chrono::nanoseconds(0);
    Registrations in_flood;
    for (uint64_t request = 1; in_flood.hosts < 5 || (flood.sent() < flood_size && flood.seconds() < 60);) {
        register_host(request, during, in_flood);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    const uint64_t sent_during = flood.sent();
    flood.stop();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // Once the flood is over nothing fills the queue: each registration is answered at once.
    auto after = std::chrono::nanoseconds(0);
    int answered_after = 0;
    for (uint64_t i = 1; i <= 3; i++) answered_after += ask(1000 + i, after).answered ? 1 : 0;
    server.stop();
    const unsigned long long dropped = queue_drops(server.port());
    std::printf("honest registrations: slowest answer %.1f ms during the flood, %.1f ms after it; the server's "
                "queue dropped %llu datagrams; %d registrations asked again\n",
                std::chrono::duration<double, std::milli>(during).count(),
                std::chrono::duration<double, std::milli>(after).count(), dropped, in_flood.asked_again);
    EXPECT_GE(sent_during, flood_size);
    EXPECT_EQ(in_flood.unanswered_by_the_server, 0)
        << "an honest registration went unanswered for a second during the flood while the server's queue dropped nothing";
    EXPECT_EQ(in_flood.registered, in_flood.hosts)
        << "an honest host went unregistered during the flood, asking " << tries << " times while the server's queue "
        << "dropped datagrams (" << dropped << " in all)";
    EXPECT_EQ(answered_after, 3) << "an honest registration went unanswered for a second after the flood";
    EXPECT_LE(server.host_count(), vlm::tools::TraversalLimits{}.per_source * 2);
}

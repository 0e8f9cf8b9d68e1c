// A game-packet round trip between two sessions on loopback (send, receive, decode, answer)
// against a bare ping-pong of 84-byte datagrams between two sockets: the floor.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "bench_support/ratio_reporter.hpp"
#include "flood.hpp"
#include "net/session.hpp"

using namespace vlm::net;

namespace {

void BM_RawUdpPingPong(benchmark::State& state) {
    UdpSocket a, b;
    a.open();
    a.bind_any(0);
    b.open();
    b.bind_any(0);
    Endpoint to_b = loopback_endpoint(b.local_port());
    Endpoint to_a = loopback_endpoint(a.local_port());
    uint8_t buf[2048] = {};
    size_t n;
    Endpoint from;
    for (auto _ : state) {
        a.send_to(to_b, buf, game_packet_size);
        while (!b.receive(buf, sizeof buf, n, from)) {
        }
        b.send_to(to_a, buf, n);
        while (!a.receive(buf, sizeof buf, n, from)) {
        }
    }
}

struct ConnectedPair {
    Session host, join;
    ConnectedPair() {
        host.set_local_address_probe([] { return 0u; });
        join.set_local_address_probe([] { return 0u; });
        NetplayConfig h;
        h.mode = NetplayMode::HostDirect;
        h.port = 0;
        host.start(h, "us");
        NetplayConfig j;
        j.mode = NetplayMode::JoinDirect;
        j.direct_address = "127.0.0.1:" + std::to_string(host.bound_port());
        join.start(j, "us");
        for (int i = 0; i < 5000; i++) {
            if (host.poll_connection() == NetplayState::Connected) host.process_incoming_packets();
            if (join.poll_connection() == NetplayState::Connected) join.process_incoming_packets();
            if (host.state() == NetplayState::Connected && join.state() == NetplayState::Connected) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
};

// Pairs whose handshake failed measure nothing.
bool connected(benchmark::State& state, const ConnectedPair& pair) {
    if (pair.join.state() != NetplayState::Connected) {
        state.SkipWithError("sessions did not connect");
        return false;
    }
    return true;
}

void BM_SessionProbeRoundTrip(benchmark::State& state) {
    ConnectedPair pair;
    if (!connected(state, pair)) return;
    GamePacket probe;
    probe.type = static_cast<uint8_t>(GamePacketType::Probe);
    for (auto _ : state) {
        pair.join.send_game_packet(probe);
        // Loopback delivers during the send: the host answers inside its receive pass and the
        // joiner's pass takes the pong.
        pair.host.process_incoming_packets();
        pair.join.process_incoming_packets();
    }
}

// Both sides exchange inputs with a delay of one frame and nothing else to do: each poll waits for
// the peer's previous input, so the time per frame is the exchange's own latency.
void BM_LockstepFrame(benchmark::State& state) {
    ConnectedPair pair;
    if (!connected(state, pair)) return;
    pair.host.start_network_worker();
    pair.join.start_network_worker();
    std::atomic<bool> stop{false};
    std::thread peer([&] {
        while (!stop.load() && pair.join.state() == NetplayState::Connected) {
            pair.join.exchange_frame_inputs({});
        }
    });
    for (auto _ : state) {
        pair.host.exchange_frame_inputs({});
    }
    stop = true;
    // Ending both sessions releases the peer from its last wait at once.
    pair.host.reset();
    pair.join.reset();
    peer.join();
}

// The receive path per datagram: a burst waiting on the socket, read and handled. The floor is a
// plain recvfrom loop that only reads the same burst.
constexpr int burst = 128;

void BM_RecvfromLoop(benchmark::State& state) {
    UdpSocket a, b;
    a.open();
    a.bind_any(0);
    b.open();
    b.bind_any(0);
    const Endpoint to_b = loopback_endpoint(b.local_port());
    uint8_t buf[2048] = {};
    size_t n;
    Endpoint from;
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < burst; i++) a.send_to(to_b, buf, game_packet_size);
        state.ResumeTiming();
        int read = 0;
        while (b.receive(buf, sizeof buf, n, from)) read++;
        benchmark::DoNotOptimize(read);
    }
    state.SetItemsProcessed(state.iterations() * burst);
}

// The host's receive path over bursts that send_burst puts on its socket, untimed.
template <typename SendBurst>
void time_host_receiving(benchmark::State& state, ConnectedPair& pair, SendBurst send_burst) {
    for (auto _ : state) {
        state.PauseTiming();
        send_burst();
        state.ResumeTiming();
        while (pair.host.process_incoming_packets() != 0) {
        }
    }
    state.SetItemsProcessed(state.iterations() * burst);
}

// The peer's input packets, as they come during a match.
void BM_SessionReceivesInputs(benchmark::State& state) {
    ConnectedPair pair;
    if (!connected(state, pair)) return;
    GamePacket input;
    input.type = static_cast<uint8_t>(GamePacketType::Input);
    input.input_count = 12;
    uint32_t frame = 12;
    time_host_receiving(state, pair, [&] {
        for (int i = 0; i < burst; i++) {
            input.frame = frame++;
            input.hash_frame = input.frame;
            pair.join.send_game_packet(input);
        }
    });
}

// Junk from a stranger, as in a flood.
void BM_SessionReceivesJunk(benchmark::State& state) {
    ConnectedPair pair;
    if (!connected(state, pair)) return;
    UdpSocket stranger;
    stranger.open();
    stranger.bind_any(0);
    const Endpoint to_host = loopback_endpoint(pair.host.bound_port());
    uint8_t junk[game_packet_size];
    for (size_t i = 0; i < sizeof junk; i++) junk[i] = static_cast<uint8_t>(i * 37 + 11);
    time_host_receiving(state, pair, [&] {
        for (int i = 0; i < burst; i++) stranger.send_to(to_host, junk, sizeof junk);
    });
}

// A match paced at 60 frames a second on both sides while strangers send the host a million
// datagrams a second: the frames it still makes in a second, its longest frame, and the longest a
// thread that takes the session's lock every millisecond (as the game's threads take it) waited.
// The datagrams are junk, or probes that carry the session id, as a stranger that learnt it sends
// them, each from one of eight senders' ports.
void paced_match_under_flood(benchmark::State& state, bool probes) {
    ConnectedPair pair;
    if (!connected(state, pair)) return;
    pair.host.start_network_worker();
    pair.join.start_network_worker();
    using clock = std::chrono::steady_clock;
    constexpr auto frame = std::chrono::microseconds(16667);
    std::atomic<bool> stop{false};
    std::thread peer([&] {
        for (auto next = clock::now(); !stop.load() && pair.join.state() == NetplayState::Connected; next += frame) {
            pair.join.exchange_frame_inputs({});
            std::this_thread::sleep_until(next);
        }
    });
    std::atomic<double> lock_worst_ms{0};
    std::thread taker([&] {
        while (!stop.load()) {
            const auto t0 = clock::now();
            { std::lock_guard lock(pair.host.mutex()); }
            lock_worst_ms = std::max(lock_worst_ms.load(), std::chrono::duration<double, std::milli>(clock::now() - t0).count());
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    std::vector<uint8_t> datagram(game_packet_size);
    if (probes) {
        GamePacket probe;
        probe.type = static_cast<uint8_t>(GamePacketType::Probe);
        probe.session_id = pair.host.session_id();
        const auto bytes = probe.encode();
        datagram.assign(bytes.begin(), bytes.end());
    }
    nettest::Flood flood(loopback_endpoint(pair.host.bound_port()), datagram, 8, 1e6, UINT64_MAX, std::chrono::seconds(10));
    double frames = 0, worst_ms = 0, seconds = 0;
    for (auto _ : state) {
        const auto begin = clock::now();
        auto next = begin;
        auto last = begin;
        while (clock::now() - begin < std::chrono::seconds(3)) {
            pair.host.exchange_frame_inputs({});
            frames++;
            const auto t = clock::now();
            worst_ms = std::max(worst_ms, std::chrono::duration<double, std::milli>(t - last).count());
            last = t;
            next += frame;
            std::this_thread::sleep_until(next);
        }
        seconds += std::chrono::duration<double>(clock::now() - begin).count();
    }
    stop = true;
    taker.join();
    flood.stop();
    state.counters["dropped_untagged"] = static_cast<double>(pair.host.dropped_untagged());
    pair.host.reset();
    pair.join.reset();
    peer.join();
    state.counters["frames_per_s"] = frames / seconds;
    state.counters["worst_frame_ms"] = worst_ms;
    state.counters["lock_worst_ms"] = lock_worst_ms.load();
    state.counters["flood_per_s"] = static_cast<double>(flood.sent()) / flood.seconds();
}

void BM_PacedMatchUnderFlood(benchmark::State& state) { paced_match_under_flood(state, false); }
void BM_PacedMatchUnderProbeFlood(benchmark::State& state) { paced_match_under_flood(state, true); }

} // namespace

BENCHMARK(BM_RecvfromLoop)->UseRealTime();
BENCHMARK(BM_SessionReceivesInputs)->UseRealTime();
BENCHMARK(BM_SessionReceivesJunk)->UseRealTime();
BENCHMARK(BM_RawUdpPingPong)->UseRealTime();
BENCHMARK(BM_PacedMatchUnderFlood)->UseRealTime()->Iterations(1);
BENCHMARK(BM_PacedMatchUnderProbeFlood)->UseRealTime()->Iterations(1);
BENCHMARK(BM_SessionProbeRoundTrip)->UseRealTime();
BENCHMARK(BM_LockstepFrame)->UseRealTime()->MinTime(0.5);

// What the lockstep exchange may add to a frame (lockstep_cost.cpp).
constexpr double lockstep_added_aim_us = 200.0;

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench_support::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.print_ratio("session / raw round trip", "BM_SessionProbeRoundTrip", "BM_RawUdpPingPong", 1.5);
    reporter.print_ratio("session receive of peer inputs / recvfrom loop, per datagram", "BM_SessionReceivesInputs",
                         "BM_RecvfromLoop", 2.0);
    reporter.print_ratio("session receive of junk / recvfrom loop, per datagram", "BM_SessionReceivesJunk",
                         "BM_RecvfromLoop", 2.0);
    reporter.print_difference_ms("lockstep input latency above a raw round trip", "BM_LockstepFrame", "BM_RawUdpPingPong");
    // lockstep_cost.cpp: a frame of the same work online and offline. The frame's work is a busy
    // loop of fixed length, so a ratio to it would say only how long that loop was chosen; what the
    // exchange adds is a time of its own, held against 5% of the 4 ms frame the loop stands for.
    reporter.print_added_us("per frame by the lockstep exchange on a clean loopback", "BM_LockstepFrameCleanLoopback",
                            "BM_LocalFrame", lockstep_added_aim_us);
    reporter.print_added_us("per frame by the lockstep exchange under 2% loss", "BM_LockstepFrameTwoPercentLoss",
                            "BM_LocalFrame", lockstep_added_aim_us);
    benchmark::Shutdown();
    return 0;
}

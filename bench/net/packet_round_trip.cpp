// A game-packet round trip between two sessions on loopback (send, receive, decode, answer)
// against a bare ping-pong of 84-byte datagrams between two sockets: the floor.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "bench_support/ratio_reporter.hpp"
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

void BM_SessionProbeRoundTrip(benchmark::State& state) {
    ConnectedPair pair;
    if (pair.join.state() != NetplayState::Connected) {
        state.SkipWithError("sessions did not connect");
        return;
    }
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
    if (pair.join.state() != NetplayState::Connected) {
        state.SkipWithError("sessions did not connect");
        return;
    }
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

} // namespace

BENCHMARK(BM_RawUdpPingPong)->UseRealTime();
BENCHMARK(BM_SessionProbeRoundTrip)->UseRealTime();
BENCHMARK(BM_LockstepFrame)->UseRealTime()->MinTime(0.5);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench_support::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.print_ratio("session / raw round trip", "BM_SessionProbeRoundTrip", "BM_RawUdpPingPong", 1.5);
    reporter.print_difference_ms("lockstep input latency above a raw round trip", "BM_LockstepFrame", "BM_RawUdpPingPong");
    benchmark::Shutdown();
    return 0;
}

// What the lockstep exchange adds to a frame: both sides run frames of the same fixed work (a
// frame of the game stands for it) and exchange their inputs with the program's input delay of
// three frames, on a clean loopback and through a relay that loses 2% of the datagrams either way;
// the peer is a frame of the same work alone, as an offline game runs it.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "net/session.hpp"
#include "net_harness.hpp"

using namespace vlm::net;

namespace {

// A frame's work: the clock read until the frame's time has passed, the core kept busy as a game
// keeps it.
constexpr auto frame_work = std::chrono::microseconds(4000);
void work_one_frame() {
    const auto until = std::chrono::steady_clock::now() + frame_work;
    while (std::chrono::steady_clock::now() < until) {
        benchmark::ClobberMemory();
    }
}

void BM_LocalFrame(benchmark::State& state) {
    for (auto _ : state) {
        work_one_frame();
    }
}

// A host and a joiner with the program's input delay, the joiner through `relay` when given.
struct LockstepPair {
    std::unique_ptr<Session> host_s, join_s;
    Session* host;
    Session* join;
    std::unique_ptr<nettest::UdpRelay> relay;
    explicit LockstepPair(double loss) {
        host = nettest::make_session(host_s);
        join = nettest::make_session(join_s);
        host->start(nettest::config(NetplayMode::HostDirect), "us");
        uint16_t port = host->bound_port();
        if (loss > 0) {
            relay = std::make_unique<nettest::UdpRelay>(loopback_endpoint(port), nettest::UdpRelay::Faults{loss, 0, 0.0, 0, 0.0}, 2471);
            port = relay->front_port();
        }
        NetplayConfig j = nettest::config(NetplayMode::JoinDirect);
        j.direct_address = "127.0.0.1:" + std::to_string(port);
        join->start(j, "us");
        nettest::drive_until_connected(*host, *join, 10000);
    }
};

void lockstep_frames(benchmark::State& state, double loss) {
    LockstepPair pair(loss);
    if (pair.join->state() != NetplayState::Connected || pair.host->state() != NetplayState::Connected) {
        state.SkipWithError("sessions did not connect");
        return;
    }
    pair.host->start_network_worker();
    pair.join->start_network_worker();
    std::atomic<bool> stop{false};
    std::thread peer([&] {
        while (!stop.load() && pair.join->state() == NetplayState::Connected) {
            work_one_frame();
            pair.join->exchange_frame_inputs({});
        }
    });
    for (auto _ : state) {
        work_one_frame();
        pair.host->exchange_frame_inputs({});
    }
    stop = true;
    if (pair.relay) {
        const nettest::UdpRelay::Counts c = pair.relay->counts();
        state.counters["relayed"] = static_cast<double>(c.taken);
        state.counters["lost"] = static_cast<double>(c.dropped);
    }
    pair.host->reset();
    pair.join->reset();
    peer.join();
}

void BM_LockstepFrameCleanLoopback(benchmark::State& state) { lockstep_frames(state, 0.0); }
void BM_LockstepFrameTwoPercentLoss(benchmark::State& state) { lockstep_frames(state, 0.02); }

} // namespace

BENCHMARK(BM_LocalFrame)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_LockstepFrameCleanLoopback)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_LockstepFrameTwoPercentLoss)->UseRealTime()->MinTime(2.0);

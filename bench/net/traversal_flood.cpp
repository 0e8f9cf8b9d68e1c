// The traversal server under a flood of registrations from one address, at the rate and the count
// a hostile round used (some 775,000 a second, 15 million in all): how long an honest host waits
// for its answer during the flood and after it, and what the server keeps.
#include <benchmark/benchmark.h>
#include <arpa/inet.h>
#include <sys/socket.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>
#include <vector>

#include "flood.hpp"
#include "traversal_server.hpp"

using namespace vlm::net;

namespace {

using Clock = std::chrono::steady_clock;

double resident_mib() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * 4096.0 / (1024.0 * 1024.0);
}

// Milliseconds until the server answers one Register of the honest host (1000 when it does not:
// a datagram a flood pushed out of the server's queue while the server waited for a core).
double honest_register_ms(const UdpSocket& honest, const Endpoint& server, uint64_t request) {
    TraversalPacket p;
    p.set_type(TraversalPacketType::Register);
    p.set_request_id(request);
    const auto t0 = Clock::now();
    honest.send_to(server, p.bytes.data(), p.bytes.size());
    TraversalPacket r;
    size_t n = 0;
    Endpoint from;
    while (honest.wait_readable(1000) && honest.receive(r.bytes.data(), r.bytes.size(), n, from)) {
        // The assignment carries the server's value in its request id; the honest host asks one at
        // a time, so any assignment answers it.
        if (r.type() == static_cast<uint8_t>(TraversalPacketType::HostIdAssigned)) {
            return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        }
    }
    return 1000.0;
}

void BM_TraversalServerUnderFlood(benchmark::State& state) {
    constexpr uint64_t flood_size = 15'000'000;
    constexpr double per_second = 775'000;
    vlm::tools::TraversalServer server;
    if (!server.open("127.0.0.1", 0)) {
        state.SkipWithError("no socket");
        return;
    }
    const Endpoint at = loopback_endpoint(server.port());
    const double rss_before = resident_mib();
    server.run_in_background();
    // The honest host is on another address of loopback than the flood.
    UdpSocket honest;
    honest.open();
    sockaddr_in own{};
    own.sin_family = AF_INET;
    inet_pton(AF_INET, "127.0.0.9", &own.sin_addr);
    bind(honest.fd(), reinterpret_cast<sockaddr*>(&own), sizeof own);
    double worst_during = 0, worst_after = 0, flood_seconds = 0;
    int asked_during = 0, unanswered_during = 0, unanswered_after = 0;
    auto record = [](double ms, double& worst, int& unanswered) {
        if (ms >= 1000.0) {
            unanswered++;
        } else {
            worst = std::max(worst, ms);
        }
    };
    uint64_t request = 1;
    for (auto _ : state) {
        TraversalPacket registration;
        registration.set_type(TraversalPacketType::Register);
        nettest::Flood flood(at, {registration.bytes.begin(), registration.bytes.end()}, 8, per_second, flood_size,
                             std::chrono::seconds(60));
        while (flood.sent() < flood_size && flood.seconds() < 60) {
            record(honest_register_ms(honest, at, request++), worst_during, unanswered_during);
            asked_during++;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        flood_seconds = flood.seconds();
        flood.stop();
        const auto after = Clock::now();
        while (Clock::now() - after < std::chrono::seconds(15)) {
            record(honest_register_ms(honest, at, request++), worst_after, unanswered_after);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        state.counters["flood_per_s"] = static_cast<double>(flood.sent()) / flood_seconds;
    }
    server.stop();
    state.counters["worst_during_ms"] = worst_during;
    state.counters["asked_during"] = asked_during;
    state.counters["unanswered_during"] = unanswered_during;
    state.counters["unanswered_after"] = unanswered_after;
    state.counters["worst_after_ms"] = worst_after;
    state.counters["hosts_kept"] = static_cast<double>(server.host_count());
    state.counters["rss_growth_MiB"] = resident_mib() - rss_before;
}

} // namespace

BENCHMARK(BM_TraversalServerUnderFlood)->UseRealTime()->Iterations(1)->Unit(benchmark::kSecond);

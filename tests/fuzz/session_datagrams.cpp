// Datagrams reaching a session's socket on loopback: game packets, LAN texts and traversal
// replies, in each of the states that expects them. The target runs in a network namespace of
// its own, since a session answers and probes addresses that its input names.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz_support.hpp"
#include "net/pass_phrase.hpp"
#include "net/session.hpp"
#include "support/private_network.hpp"

namespace {

using namespace vlm::net;

// Stays false until LLVMFuzzerInitialize has entered the private network; while it is false, every
// input returns before a socket is opened.
bool isolated = false;

// One socket plays the remote peer for all inputs. It is opened and bound on the first call only,
// and must be non-blocking because the drain loop ends when nothing is left to receive.
UdpSocket& harness_socket() {
    static UdpSocket socket;
    if (!socket.is_open() && (!socket.open() || !socket.set_nonblocking() || !socket.bind_any(0))) {
        std::fprintf(stderr, "session fuzz target: no loopback socket\n");
        std::abort();
    }
    return socket;
}

// The direct join and both traversal modes name the harness socket as their remote end, so its
// port is needed before the session starts.
NetplayConfig scenario_config(fuzz::SessionScenario scenario) {
    NetplayConfig c;
    c.port = 0;
    const uint16_t harness = harness_socket().local_port();
    switch (scenario) {
    case fuzz::SessionScenario::HostDirect: c.mode = NetplayMode::HostDirect; break;
    case fuzz::SessionScenario::JoinDirect:
        c.mode = NetplayMode::JoinDirect;
        c.direct_address = "127.0.0.1:" + std::to_string(harness);
        break;
    case fuzz::SessionScenario::HostTraversal:
    case fuzz::SessionScenario::JoinTraversal:
    // The modulo in LLVMFuzzerTestOneInput never yields Count; it is listed here only to complete
    // the switch.
    case fuzz::SessionScenario::Count:
        c.mode = scenario == fuzz::SessionScenario::HostTraversal ? NetplayMode::HostTraversal : NetplayMode::Join;
        c.room_words = encode_pass_phrase("EU", "0a1b2c3d");
        c.traversal_host = "127.0.0.1";
        c.traversal_port = harness;
        break;
    }
    return c;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const std::string why = support::enter_private_network();
    // An empty reason means the namespace was entered.
    isolated = why.empty();
    if (!isolated && support::private_network_required()) {
        std::fprintf(stderr, "session fuzz target: cannot enter its private network, which this run requires: %s\n",
                     why.c_str());
        std::exit(1);
    }
    if (!isolated) {
        std::fprintf(stderr, "session fuzz target: no private network namespace, so it tests nothing: %s\n",
                     why.c_str());
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!isolated || size == 0) {
        return 0;
    }
    UdpSocket& harness = harness_socket();
    const auto scenario =
        static_cast<fuzz::SessionScenario>(data[0] % static_cast<uint8_t>(fuzz::SessionScenario::Count));
    // Declared before the session, whose callback holds a reference to it, and reset to zero for
    // each input so that a replay sees the same times.
    int64_t clock = 0;
    Session session([&clock] { return clock; });
    session.set_local_address_probe([] { return 0u; });
    if (!session.start(scenario_config(scenario), "us")) {
        return 0;
    }
    const Endpoint target = loopback_endpoint(session.bound_port());
    for (size_t at = 1; at < size;) {
        // The length byte is capped by what remains: for the input 00 05 AA BB, at is 1 and two
        // bytes are left, so two are sent and the loop ends. A zero length sends an empty datagram
        // and still advances by one.
        const size_t length = std::min<size_t>(data[at], size - at - 1);
        harness.send_to(target, data + at + 1, length);
        at += 1 + length;
        session.process_incoming_packets();
        clock += 100'000'000; // a tenth of a second between datagrams lets every timer run
        session.poll_connection();
    }
    uint8_t drain[2048];
    size_t got = 0;
    Endpoint from;
    // The socket outlives this input, so replies left queued would still be waiting during later
    // ones.
    while (harness.receive(drain, sizeof drain, got, from)) {
    }
    return 0;
}

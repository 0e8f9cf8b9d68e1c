// Datagrams reaching the traversal server, from two clients on loopback. The server only ever
// answers the sender or a registered host, so the target needs no namespace of its own.
#include <cstdio>

#include "fuzz_support.hpp"
#include "traversal_server.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using vlm::net::UdpSocket;
    static UdpSocket clients[2];
    for (UdpSocket& c : clients) {
        if (!c.is_open() && (!c.open() || !c.set_nonblocking() || !c.bind_any(0))) {
            std::abort();
        }
    }
    int64_t clock = 0;
    vlm::tools::TraversalServer server([&clock] { return clock; });
    if (!server.open("127.0.0.1", 0)) {
        std::abort();
    }
    const vlm::net::Endpoint target = vlm::net::loopback_endpoint(server.port());
    // Each datagram: a byte whose low bit picks the client, whose other bits move the clock, then
    // a length byte and the bytes.
    for (size_t at = 0; at + 2 <= size;) {
        const uint8_t control = data[at];
        const size_t length = std::min<size_t>(data[at + 1], size - at - 2);
        clients[control & 1].send_to(target, data + at + 2, length);
        at += 2 + length;
        clock += int64_t{control >> 1} * 1'000'000'000;
        server.poll(0);
    }
    uint8_t drain[2048];
    size_t got = 0;
    vlm::net::Endpoint from;
    for (UdpSocket& c : clients) {
        while (c.receive(drain, sizeof drain, got, from)) {
        }
    }
    return 0;
}

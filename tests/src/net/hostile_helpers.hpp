#pragma once
// What the hostile-peer tests share: sockets of the test at addresses of its namespace, packets
// sent and taken plainly, and a check that says which condition failed in an isolated child.
#include <gtest/gtest.h>
#include <sys/socket.h>

#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include "net_harness.hpp"

namespace nettest {

// A plain socket of the test at one address of the namespace's loopback.
inline bool bind_at(UdpSocket& s, const char* ip) {
    if (!s.open()) return false;
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = ip_of(ip);
    return bind(s.fd(), reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0;
}

inline void send_packet(const UdpSocket& from, const Endpoint& to, const GamePacket& p) {
    auto b = p.encode();
    from.send_to(to, b.data(), b.size());
}

// Every game packet waiting on the socket, after up to wait_ms for the first.
inline std::vector<GamePacket> take_packets(const UdpSocket& s, int wait_ms) {
    std::vector<GamePacket> out;
    uint8_t buf[256];
    size_t n = 0;
    Endpoint from;
    while (s.wait_readable(out.empty() ? wait_ms : 0) && s.receive(buf, sizeof buf, n, from)) {
        if (auto p = GamePacket::decode(buf, n)) out.push_back(*p);
    }
    return out;
}

inline GamePacket packet_of(GamePacketType type, uint32_t session_id = 0) {
    GamePacket p;
    p.type = static_cast<uint8_t>(type);
    p.session_id = session_id;
    return p;
}

// Polls a session (as its launcher would) for a while.
inline void poll_for(Session& s, int ms) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        s.poll_connection();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

#define REQUIRE(cond)                                                                    \
    do {                                                                                 \
        if (!(cond)) {                                                                   \
            std::fprintf(stderr, "%s:%d: %s does not hold\n", __FILE__, __LINE__, #cond); \
            return false;                                                                \
        }                                                                                \
    } while (0)

} // namespace nettest

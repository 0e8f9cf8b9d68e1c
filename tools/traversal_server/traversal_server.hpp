#pragma once
// A small traversal server: hosts register and get an 8-hex-digit host id; a joiner asks for a
// host id and both sides are told each other's public address. Speaks exactly the session's
// 37-byte protocol.
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <thread>

#include "net/endpoint.hpp"
#include "net/wire.hpp"

namespace vlm::tools {

class TraversalServer {
public:
    using Clock = std::function<int64_t()>;

    explicit TraversalServer(Clock clock = {});
    ~TraversalServer();

    // Binds the address (dotted IPv4) and port (0: any); false when it cannot.
    bool open(const std::string& address, uint16_t port);
    uint16_t port() const { return socket_.local_port(); }

    // Handles every datagram waiting, after waiting up to timeout_ms for the first.
    void poll(int timeout_ms);
    void run_in_background();
    void stop();

    size_t host_count() const { return hosts_.size(); }

private:
    struct Host {
        net::Endpoint address;
        int64_t last_seen;
    };

    void handle(const net::TraversalPacket& packet, const net::Endpoint& from);
    void reply(const net::Endpoint& to, net::TraversalPacket packet);
    std::string new_host_id();
    void expire();

    Clock clock_;
    net::UdpSocket socket_;
    std::map<std::string, Host> hosts_;
    std::mt19937_64 rng_;
    std::thread thread_;
    std::atomic<bool> running_{false};
};

} // namespace vlm::tools

#pragma once
// A small traversal server: hosts register and get an 8-hex-digit host id; a joiner asks for a
// host id and both sides are told each other's public address. Speaks exactly the session's
// 37-byte protocol.
#include <atomic>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>
#include <random>
#include <string>
#include <thread>

#include "net/endpoint.hpp"
#include "net/wire.hpp"

namespace vlm::tools {

// Whatever arrives, the server keeps at most this many hosts: a source address that registers
// again past its share gives up its oldest entry, and a full server refuses new ones. Past its
// requests of a second, a source address is not heard until the next: a flood from it costs the
// server a receive each, not an entry and an answer.
struct TraversalLimits {
    size_t per_source = 64;
    size_t total = 65536;
    uint32_t requests_per_second = 64;
};

class TraversalServer {
public:
    using Clock = std::function<int64_t()>;

    static constexpr int64_t host_lifetime = 60'000'000'000; // a host that stops its keep-alives
    static constexpr int64_t expiry_interval = 1'000'000'000;
    static constexpr size_t datagrams_per_poll = 4096;

    explicit TraversalServer(Clock clock = {}, TraversalLimits limits = TraversalLimits{});
    ~TraversalServer();

    // Binds the address (dotted IPv4) and port (0: any); false when it cannot.
    bool open(const std::string& address, uint16_t port);
    uint16_t port() const { return socket_.local_port(); }

    // Handles the datagrams waiting (at most datagrams_per_poll), after waiting up to timeout_ms
    // for the first, and drops the hosts that have gone quiet once a second.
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
    void send_replies();
    std::string new_host_id();
    void expire();
    void forget(const std::string& id, uint32_t source_ip);

    Clock clock_;
    TraversalLimits limits_;
    net::UdpSocket socket_;
    // Replies of the batch being handled, sent together at its end.
    std::vector<net::Endpoint> reply_to_;
    std::vector<net::TraversalPacket> replies_;
    std::unordered_map<std::string, Host> hosts_;
    // The ids each source address registered, oldest first.
    std::unordered_map<uint32_t, std::vector<std::string>> by_source_;
    // Requests heard from each source address since the last expiry tick.
    std::unordered_map<uint32_t, uint32_t> requests_;
    int64_t next_expiry_ = 0;
    std::mt19937_64 rng_;
    std::thread thread_;
    std::atomic<bool> running_{false};
};

} // namespace vlm::tools

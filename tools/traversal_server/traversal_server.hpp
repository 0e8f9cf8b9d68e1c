#pragma once
// A small traversal server: hosts register and get an 8-hex-digit host id; a joiner asks for a
// host id and both sides are told each other's public address. Speaks exactly the session's
// 37-byte protocol.
#include <atomic>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "net/endpoint.hpp"
#include "net/wire.hpp"

namespace vlm::tools {

// Whatever arrives, the server keeps at most `total` hosts, `per_source` of one address and
// `per_block` of one /24: a source or block past its share gives up its oldest entry, and a full
// server gives up the oldest entry of its busiest source. Past its requests of a second, a source
// address, or a /24 past its block's, is not heard until the next: the tables that count them have
// `rate_slots` places, and a new source takes over a place when it must, so they never shut new
// sources out.
struct TraversalLimits {
    size_t per_source = 64;
    size_t total = 65536;
    uint32_t requests_per_second = 64;
    size_t per_block = 256;
    size_t rate_slots = 65536;
    // What all the sources of one /24 may ask in a second between them.
    uint32_t block_requests_per_second = 512;
};

class TraversalServer {
public:
    using Clock = std::function<int64_t()>;

    static constexpr int64_t host_lifetime = 60'000'000'000; // a host that stops its keep-alives
    static constexpr int64_t expiry_interval = 1'000'000'000;
    // How long the value an assignment carries can be acknowledged.
    static constexpr int64_t challenge_lifetime = 10'000'000'000;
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
        bool kept_alive;
    };
    struct RateSlot {
        uint32_t ip = 0;
        uint32_t count = 0;
        uint64_t second = 0;
    };

    bool heard(uint32_t ip);
    bool counted(std::vector<RateSlot>& table, uint32_t key, uint32_t limit);
    void handle(const net::TraversalPacket& packet, const net::Endpoint& from);
    void reply(const net::Endpoint& to, net::TraversalPacket packet);
    void send_replies();
    uint64_t random_u64();
    uint32_t new_host_id();
    uint64_t challenge(const net::Endpoint& to, uint32_t id, int64_t epoch) const;
    void offer(const net::Endpoint& to, net::TraversalPacketType type, uint32_t id);
    void store(const net::Endpoint& from, uint64_t acknowledged);
    void make_room(const net::Endpoint& from);
    void expire();
    void forget(const std::string& id);
    void count_source(uint32_t ip, int change);

    Clock clock_;
    TraversalLimits limits_;
    net::UdpSocket socket_;
    // Replies of the batch being handled, sent together at its end.
    std::vector<net::Endpoint> reply_to_;
    std::vector<net::TraversalPacket> replies_;
    std::unordered_map<std::string, Host> hosts_;
    // The ids each source address and each /24 holds, oldest first.
    std::unordered_map<uint32_t, std::vector<std::string>> by_source_;
    std::unordered_map<uint32_t, std::vector<std::string>> by_block_;
    // Sources by how many ids they hold, the busiest last.
    std::set<std::pair<size_t, uint32_t>> busiest_;
    std::vector<RateSlot> rate_, block_rate_;
    uint64_t second_ = 1;
    int64_t next_expiry_ = 0;
    // The server's own secret, keying the values it hands out and the places of the rate table.
    uint64_t key0_ = 0, key1_ = 0;
    std::vector<uint8_t> random_pool_;
    size_t random_used_ = 0;
    std::thread thread_;
    std::atomic<bool> running_{false};
};

} // namespace vlm::tools

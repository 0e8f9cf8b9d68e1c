#include "traversal_server.hpp"

#include <arpa/inet.h>

#include <chrono>
#include <cstdio>
#include <cstring>

namespace vlm::tools {
namespace {

using net::TraversalPacket;
using net::TraversalPacketType;

constexpr int64_t host_lifetime = 60'000'000'000; // a host that stops its keep-alives is dropped

int64_t steady_now() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void write_address(TraversalPacket& p, size_t ip_at, size_t port_at, const net::Endpoint& ep) {
    std::memcpy(&p.bytes[ip_at], &ep.ip, 4);
    uint16_t port_be = htons(ep.port);
    std::memcpy(&p.bytes[port_at], &port_be, 2);
}

} // namespace

TraversalServer::TraversalServer(Clock clock) : clock_(clock ? std::move(clock) : Clock(steady_now)) {
    std::random_device device;
    rng_.seed(device());
}

TraversalServer::~TraversalServer() { stop(); }

bool TraversalServer::open(const std::string& address, uint16_t port) {
    if (!socket_.open()) {
        return false;
    }
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(port);
    if (inet_pton(AF_INET, address.c_str(), &sa.sin_addr) != 1 ||
        bind(socket_.fd(), reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0) {
        socket_.close();
        return false;
    }
    return true;
}

void TraversalServer::poll(int timeout_ms) {
    if (!socket_.wait_readable(timeout_ms)) {
        expire();
        return;
    }
    uint8_t buffer[512];
    size_t size = 0;
    net::Endpoint from;
    while (socket_.receive(buffer, sizeof buffer, size, from)) {
        if (size != net::traversal_packet_size) {
            continue;
        }
        TraversalPacket packet;
        std::memcpy(packet.bytes.data(), buffer, size);
        handle(packet, from);
    }
    expire();
}

void TraversalServer::run_in_background() {
    running_ = true;
    thread_ = std::thread([this] {
        while (running_.load()) {
            poll(5);
        }
    });
}

void TraversalServer::stop() {
    running_ = false;
    if (thread_.joinable()) {
        thread_.join();
    }
}

std::string TraversalServer::new_host_id() {
    for (;;) {
        char buf[9];
        std::snprintf(buf, sizeof buf, "%08x", static_cast<uint32_t>(rng_()));
        if (hosts_.find(buf) == hosts_.end()) {
            return buf;
        }
    }
}

void TraversalServer::expire() {
    const int64_t now = clock_();
    for (auto it = hosts_.begin(); it != hosts_.end();) {
        it = now - it->second.last_seen > host_lifetime ? hosts_.erase(it) : std::next(it);
    }
}

void TraversalServer::reply(const net::Endpoint& to, TraversalPacket packet) {
    socket_.send_to(to, packet.bytes.data(), packet.bytes.size());
}

void TraversalServer::handle(const TraversalPacket& packet, const net::Endpoint& from) {
    switch (static_cast<TraversalPacketType>(packet.type())) {
    case TraversalPacketType::Register: {
        std::string id = new_host_id();
        hosts_[id] = {from, clock_()};
        TraversalPacket r;
        r.set_type(TraversalPacketType::HostIdAssigned);
        r.set_request_id(packet.request_id());
        r.bytes[9] = 1;
        r.write_text(10, 8, id);
        reply(from, r);
        break;
    }
    case TraversalPacketType::KeepAlive: {
        auto it = hosts_.find(packet.read_text(9, 8));
        // Only the registered host may refresh its id (it may have moved to a new port).
        if (it != hosts_.end() && it->second.address.ip == from.ip) {
            it->second = {from, clock_()};
        }
        break;
    }
    case TraversalPacketType::ConnectRequest: {
        auto it = hosts_.find(packet.read_text(9, 8));
        if (it == hosts_.end()) {
            TraversalPacket r;
            r.set_type(TraversalPacketType::ConnectFailed);
            r.set_request_id(rng_());
            r.write_u64_le(9, packet.request_id());
            r.bytes[17] = 1; // no such host
            reply(from, r);
            break;
        }
        TraversalPacket to_host;
        to_host.set_type(TraversalPacketType::PeerConnecting);
        to_host.set_request_id(rng_());
        to_host.bytes[9] = 0;
        write_address(to_host, 10, 26, from);
        reply(it->second.address, to_host);

        TraversalPacket to_joiner;
        to_joiner.set_type(TraversalPacketType::PeerAddress);
        to_joiner.set_request_id(rng_());
        to_joiner.write_u64_le(9, packet.request_id());
        to_joiner.bytes[17] = 0;
        write_address(to_joiner, 18, 34, it->second.address);
        reply(from, to_joiner);
        break;
    }
    default:
        break; // acknowledgements and unknown types need no answer
    }
}

} // namespace vlm::tools

#include "traversal_server.hpp"

#include <arpa/inet.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>

namespace vlm::tools {
namespace {

using net::TraversalPacket;
using net::TraversalPacketType;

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

TraversalServer::TraversalServer(Clock clock, TraversalLimits limits)
    : clock_(clock ? std::move(clock) : Clock(steady_now)), limits_(limits) {
    std::random_device device;
    rng_.seed(device());
}

TraversalServer::~TraversalServer() { stop(); }

bool TraversalServer::open(const std::string& address, uint16_t port) {
    if (!socket_.open()) {
        return false;
    }
    // A deep queue rides out the moments the server is not running, when a flood would otherwise
    // push an honest host's datagram out.
    socket_.set_receive_buffer(4 << 20);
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
    if (socket_.wait_readable(timeout_ms)) {
        constexpr size_t batch = 64;
        std::array<TraversalPacket, batch> packets;
        std::array<net::ReceivedDatagram, batch> slots;
        for (size_t handled = 0; handled < datagrams_per_poll;) {
            for (size_t i = 0; i < batch; i++) {
                slots[i].data = packets[i].bytes.data();
                slots[i].capacity = packets[i].bytes.size();
            }
            const size_t n = socket_.receive_batch(slots.data(), slots.size());
            for (size_t i = 0; i < n; i++) {
                if (slots[i].size == net::traversal_packet_size && !slots[i].truncated) {
                    handle(packets[i], slots[i].from);
                }
            }
            send_replies();
            handled += n;
            if (n < batch) {
                break;
            }
        }
    }
    if (clock_() >= next_expiry_) {
        expire();
        requests_.clear();
        next_expiry_ = clock_() + expiry_interval;
    }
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
    std::vector<std::pair<std::string, uint32_t>> quiet;
    for (const auto& [id, host] : hosts_) {
        if (now - host.last_seen > host_lifetime) {
            quiet.emplace_back(id, host.address.ip);
        }
    }
    for (const auto& [id, ip] : quiet) {
        forget(id, ip);
    }
}

void TraversalServer::forget(const std::string& id, uint32_t source_ip) {
    hosts_.erase(id);
    auto it = by_source_.find(source_ip);
    if (it == by_source_.end()) {
        return;
    }
    std::erase(it->second, id);
    if (it->second.empty()) {
        by_source_.erase(it);
    }
}

void TraversalServer::reply(const net::Endpoint& to, TraversalPacket packet) {
    reply_to_.push_back(to);
    replies_.push_back(packet);
}

void TraversalServer::send_replies() {
    std::vector<const uint8_t*> data;
    data.reserve(replies_.size());
    for (const TraversalPacket& p : replies_) {
        data.push_back(p.bytes.data());
    }
    socket_.send_batch(reply_to_.data(), data.data(), net::traversal_packet_size, replies_.size());
    reply_to_.clear();
    replies_.clear();
}

void TraversalServer::handle(const TraversalPacket& packet, const net::Endpoint& from) {
    auto heard = requests_.find(from.ip);
    if (heard == requests_.end()) {
        if (requests_.size() >= limits_.total) {
            return;
        }
        heard = requests_.emplace(from.ip, 0).first;
    }
    if (heard->second >= limits_.requests_per_second) {
        return;
    }
    heard->second++;
    switch (static_cast<TraversalPacketType>(packet.type())) {
    case TraversalPacketType::Register: {
        TraversalPacket r;
        r.set_type(TraversalPacketType::HostIdAssigned);
        r.set_request_id(packet.request_id());
        std::vector<std::string>& own = by_source_[from.ip];
        if (own.size() >= limits_.per_source) {
            forget(std::string(own.front()), from.ip);
        } else if (hosts_.size() >= limits_.total) {
            if (own.empty()) {
                by_source_.erase(from.ip);
            }
            reply(from, r); // no id: the host asks again later
            break;
        }
        std::string id = new_host_id();
        hosts_[id] = {from, clock_()};
        by_source_[from.ip].push_back(id);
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

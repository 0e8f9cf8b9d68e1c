#include "traversal_server.hpp"

#include <arpa/inet.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <cerrno>

#include <sys/random.h>

#include "net/keyed_hash.hpp"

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
    : clock_(clock ? std::move(clock) : Clock(steady_now)), limits_(limits),
      rate_(std::max<size_t>(limits.rate_slots, 1)), block_rate_(std::max<size_t>(limits.rate_slots / 4, 1)) {
    key0_ = random_u64();
    key1_ = random_u64();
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
        second_++;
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

// Host ids, the values handed out and the ids of the server's own packets must not be guessable
// from earlier ones: they come from the system's random source.
uint64_t TraversalServer::random_u64() {
    if (random_pool_.empty()) {
        random_pool_.resize(4096);
        random_used_ = random_pool_.size();
    }
    if (random_used_ + sizeof(uint64_t) > random_pool_.size()) {
        size_t have = 0;
        while (have < random_pool_.size()) {
            const ssize_t n = getrandom(random_pool_.data() + have, random_pool_.size() - have, 0);
            if (n > 0) {
                have += static_cast<size_t>(n);
            } else if (n < 0 && errno != EINTR) {
                std::fprintf(stderr, "traversal server: the system's random source failed: %s\n", std::strerror(errno));
                std::abort();
            }
        }
        random_used_ = 0;
    }
    uint64_t v = 0;
    std::memcpy(&v, random_pool_.data() + random_used_, sizeof v);
    random_used_ += sizeof v;
    return v;
}

namespace {

uint32_t block_of(uint32_t ip_network_order) { return ntohl(ip_network_order) >> 8; }

bool parse_host_id(const std::string& text, uint32_t& id) {
    if (text.size() != 8 || text.find_first_not_of("0123456789abcdef") != std::string::npos) {
        return false;
    }
    id = static_cast<uint32_t>(std::strtoul(text.c_str(), nullptr, 16));
    return true;
}

std::string host_id_text(uint32_t id) {
    char buf[9];
    std::snprintf(buf, sizeof buf, "%08x", id);
    return buf;
}

} // namespace

uint32_t TraversalServer::new_host_id() {
    for (;;) {
        const auto id = static_cast<uint32_t>(random_u64());
        if (hosts_.find(host_id_text(id)) == hosts_.end()) {
            return id;
        }
    }
}

// The value a server packet carries in its request id, which the host echoes in its
// acknowledgement: the id offered and a keyed hash of it with the address it went to and the
// time, so that only a source that receives at its address can show it, and the server keeps
// nothing for a source until it does.
uint64_t TraversalServer::challenge(const net::Endpoint& to, uint32_t id, int64_t epoch) const {
    uint8_t message[18];
    std::memcpy(message, &to.ip, 4);
    message[4] = static_cast<uint8_t>(to.port);
    message[5] = static_cast<uint8_t>(to.port >> 8);
    for (int i = 0; i < 4; i++) {
        message[6 + i] = static_cast<uint8_t>(id >> (8 * i));
    }
    for (int i = 0; i < 8; i++) {
        message[10 + i] = static_cast<uint8_t>(static_cast<uint64_t>(epoch) >> (8 * i));
    }
    const uint64_t mac = net::keyed_hash(key0_, key1_, message, sizeof message);
    return (static_cast<uint64_t>(id) << 32) | (mac & 0xffffffffu);
}

void TraversalServer::offer(const net::Endpoint& to, TraversalPacketType type, uint32_t id) {
    TraversalPacket r;
    r.set_type(type);
    r.set_request_id(challenge(to, id, clock_() / challenge_lifetime));
    if (type == TraversalPacketType::HostIdAssigned) {
        r.bytes[9] = 1;
        r.write_text(10, 8, host_id_text(id));
    } else {
        r.write_text(9, 8, host_id_text(id));
    }
    reply(to, r);
}

// An acknowledgement of an offered id stores it for the source that acknowledged it.
void TraversalServer::store(const net::Endpoint& from, uint64_t acknowledged) {
    const uint32_t id = static_cast<uint32_t>(acknowledged >> 32);
    const int64_t epoch = clock_() / challenge_lifetime;
    if (acknowledged != challenge(from, id, epoch) && acknowledged != challenge(from, id, epoch - 1)) {
        return;
    }
    const std::string text = host_id_text(id);
    if (auto it = hosts_.find(text); it != hosts_.end()) {
        if (it->second.address == from) {
            it->second.last_seen = clock_();
        }
        return;
    }
    make_room(from);
    hosts_[text] = {from, clock_(), false};
    std::vector<std::string>& own = by_source_[from.ip];
    busiest_.erase({own.size(), from.ip});
    own.push_back(text);
    busiest_.insert({own.size(), from.ip});
    by_block_[block_of(from.ip)].push_back(text);
}

// Room for one more entry of a source: it, its /24 or the whole table past its share gives up an
// entry, the source's or block's oldest, or, when the table is full, one of the busiest source's
// (the oldest that never kept alive, else its oldest).
void TraversalServer::make_room(const net::Endpoint& from) {
    if (auto own = by_source_.find(from.ip); own != by_source_.end() && own->second.size() >= limits_.per_source) {
        forget(std::string(own->second.front()));
    }
    if (auto block = by_block_.find(block_of(from.ip)); block != by_block_.end() && block->second.size() >= limits_.per_block) {
        forget(std::string(block->second.front()));
    }
    if (hosts_.size() >= limits_.total && !busiest_.empty()) {
        const std::vector<std::string>& ids = by_source_[busiest_.rbegin()->second];
        std::string victim = ids.front();
        for (const std::string& id : ids) {
            if (!hosts_[id].kept_alive) {
                victim = id;
                break;
            }
        }
        forget(victim);
    }
}

// A source is heard for so many requests a second, and a /24 for so many between its sources.
// A count lives in one place of a fixed table chosen by a keyed hash; a source that finds
// another's count there takes the place over, so a flood from many sources never leaves a new one
// unheard.
bool TraversalServer::counted(std::vector<RateSlot>& table, uint32_t key, uint32_t limit) {
    const uint64_t place = (static_cast<uint64_t>(key) ^ key0_) * 0x9e3779b97f4a7c15ull;
    RateSlot& slot = table[(place >> 32) % table.size()];
    if (slot.ip != key || slot.second != second_) {
        slot = {key, 0, second_};
    }
    if (slot.count >= limit) {
        return false;
    }
    slot.count++;
    return true;
}

// What one address sends past its own share costs its block nothing: a single flooding address
// leaves its neighbours heard.
bool TraversalServer::heard(uint32_t ip) {
    return counted(rate_, ip, limits_.requests_per_second) &&
           counted(block_rate_, block_of(ip), limits_.block_requests_per_second);
}

void TraversalServer::expire() {
    const int64_t now = clock_();
    std::vector<std::string> quiet;
    for (const auto& [id, host] : hosts_) {
        if (now - host.last_seen > host_lifetime) {
            quiet.push_back(id);
        }
    }
    for (const std::string& id : quiet) {
        forget(id);
    }
}

void TraversalServer::forget(const std::string& id) {
    auto host = hosts_.find(id);
    if (host == hosts_.end()) {
        return;
    }
    const uint32_t ip = host->second.address.ip;
    hosts_.erase(host);
    if (auto it = by_source_.find(ip); it != by_source_.end()) {
        busiest_.erase({it->second.size(), ip});
        std::erase(it->second, id);
        if (it->second.empty()) {
            by_source_.erase(it);
        } else {
            busiest_.insert({it->second.size(), ip});
        }
    }
    if (auto it = by_block_.find(block_of(ip)); it != by_block_.end()) {
        std::erase(it->second, id);
        if (it->second.empty()) {
            by_block_.erase(it);
        }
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
    if (!heard(from.ip)) {
        return;
    }
    switch (static_cast<TraversalPacketType>(packet.type())) {
    case TraversalPacketType::Register:
        // Nothing is kept yet: the entry is stored once the host acknowledges the assignment.
        offer(from, TraversalPacketType::HostIdAssigned, new_host_id());
        break;
    case TraversalPacketType::Ack:
        store(from, packet.request_id());
        break;
    case TraversalPacketType::KeepAlive: {
        const std::string text = packet.read_text(9, 8);
        auto it = hosts_.find(text);
        // Only the registered host may refresh its id (it may have moved to a new port).
        if (it != hosts_.end()) {
            if (it->second.address.ip == from.ip) {
                it->second.address = from;
                it->second.last_seen = clock_();
                it->second.kept_alive = true;
            }
            break;
        }
        // An id not held (its acknowledgement was lost, or it expired): offered again to the
        // source, which takes it back by acknowledging this packet, as it acknowledges any.
        if (uint32_t id = 0; parse_host_id(text, id)) {
            offer(from, TraversalPacketType::KeepAlive, id);
        }
        break;
    }
    case TraversalPacketType::ConnectRequest: {
        auto it = hosts_.find(packet.read_text(9, 8));
        if (it == hosts_.end()) {
            TraversalPacket r;
            r.set_type(TraversalPacketType::ConnectFailed);
            r.set_request_id(random_u64());
            r.write_u64_le(9, packet.request_id());
            r.bytes[17] = 1; // no such host
            reply(from, r);
            break;
        }
        TraversalPacket to_host;
        to_host.set_type(TraversalPacketType::PeerConnecting);
        to_host.set_request_id(random_u64());
        to_host.bytes[9] = 0;
        write_address(to_host, 10, 26, from);
        reply(it->second.address, to_host);

        TraversalPacket to_joiner;
        to_joiner.set_type(TraversalPacketType::PeerAddress);
        to_joiner.set_request_id(random_u64());
        to_joiner.write_u64_le(9, packet.request_id());
        to_joiner.bytes[17] = 0;
        write_address(to_joiner, 18, 34, it->second.address);
        reply(from, to_joiner);
        break;
    }
    default:
        break; // unknown types need no answer
    }
}

} // namespace vlm::tools

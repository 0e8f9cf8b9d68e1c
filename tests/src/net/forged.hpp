#pragma once
// Datagrams with a source address of the test's choosing, written whole (IPv4 and UDP headers)
// to a raw socket. Only inside a network namespace of the test's own, where the test may open
// one and every address is on its loopback: they stand for senders that forge the address of a
// peer, or of many machines, and cannot receive what is sent back.
#include <arpa/inet.h>
#include <netinet/ip.h>
#include <netinet/udp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "net/endpoint.hpp"

namespace nettest {

class ForgedSender {
public:
    ForgedSender() : fd_(socket(AF_INET, SOCK_RAW, IPPROTO_RAW)) {}
    ~ForgedSender() {
        if (fd_ >= 0) close(fd_);
    }
    ForgedSender(const ForgedSender&) = delete;
    ForgedSender& operator=(const ForgedSender&) = delete;
    bool ok() const { return fd_ >= 0; }

    bool send(const vlm::net::Endpoint& from, const vlm::net::Endpoint& to, const void* data, size_t size) const {
        std::vector<uint8_t> d(sizeof(iphdr) + sizeof(udphdr) + size);
        auto* ip = reinterpret_cast<iphdr*>(d.data());
        ip->version = 4;
        ip->ihl = 5;
        ip->ttl = 64;
        ip->protocol = IPPROTO_UDP;
        ip->tot_len = htons(static_cast<uint16_t>(d.size())); // the system fills the checksum and id
        ip->saddr = from.ip;
        ip->daddr = to.ip;
        auto* udp = reinterpret_cast<udphdr*>(d.data() + sizeof(iphdr));
        udp->source = htons(from.port);
        udp->dest = htons(to.port);
        udp->len = htons(static_cast<uint16_t>(sizeof(udphdr) + size));
        udp->check = 0; // none, as IPv4 allows
        std::memcpy(d.data() + sizeof(iphdr) + sizeof(udphdr), data, size);
        sockaddr_in sa = to.to_sockaddr();
        return sendto(fd_, d.data(), d.size(), 0, reinterpret_cast<sockaddr*>(&sa), sizeof sa) ==
               static_cast<ssize_t>(d.size());
    }
    template <typename Packet>
    bool send_packet(const vlm::net::Endpoint& from, const vlm::net::Endpoint& to, const Packet& p) const {
        const auto bytes = p.encode();
        return send(from, to, bytes.data(), bytes.size());
    }

private:
    int fd_;
};

} // namespace nettest

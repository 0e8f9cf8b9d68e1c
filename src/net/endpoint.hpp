#pragma once
// IPv4 endpoints and the non-blocking UDP socket of online play.
#include <netinet/in.h>

#include <cstdint>
#include <optional>
#include <string>

namespace vlm::net {

struct Endpoint {
    uint32_t ip = 0;   // network order
    uint16_t port = 0; // host order
    bool operator==(const Endpoint&) const = default;

    sockaddr_in to_sockaddr() const;
    static Endpoint from_sockaddr(const sockaddr_in& sa);
    std::string ip_text() const;
};

Endpoint loopback_endpoint(uint16_t port);

// "host" or "host:port"; the host is a dotted IPv4 address or a name looked up as IPv4. A port
// outside 1-65535 (or a colon with no digits) is refused rather than wrapped.
std::optional<Endpoint> resolve_endpoint(const std::string& text, uint16_t default_port);

// 127/8, 10/8, 172.16/12 or 192.168/16.
bool is_private_address(uint32_t ip_network_order);

// The address of the interface this host would use for the internet (0 when there is none).
// Connecting a datagram socket sends nothing: it only asks the routing table.
uint32_t probe_local_address();

// One slot of a batch read: the caller's buffer, filled with a datagram and its sender.
struct ReceivedDatagram {
    uint8_t* data = nullptr;
    size_t capacity = 0;
    size_t size = 0;
    Endpoint from;
    bool truncated = false; // longer than the buffer: only its start was kept
    uint32_t to_ip = 0;     // the address it was sent to, when the socket reports it (0: not known)
};

class UdpSocket {
public:
    UdpSocket() = default;
    ~UdpSocket() { close(); }
    UdpSocket(const UdpSocket&) = delete;
    UdpSocket& operator=(const UdpSocket&) = delete;

    bool open();                  // IPv4 datagram socket
    bool set_nonblocking();
    bool enable_broadcast();
    // Asks for a receive queue of about this many bytes (the system may grant less).
    bool set_receive_buffer(int bytes);
    // Batch reads report the address each datagram was sent to, so an answer can leave from it.
    bool enable_arrival_address();
    bool bind_any(uint16_t port); // wildcard address
    uint16_t local_port() const;
    void close();
    bool is_open() const { return fd_ >= 0; }
    int fd() const { return fd_; }

    void send_to(const Endpoint& to, const void* data, size_t size) const;
    // As send_to, from the local address given (0, or one the system refuses: as it chooses).
    void send_from(uint32_t from_ip, const Endpoint& to, const void* data, size_t size) const;
    // False when nothing is waiting (or on error); otherwise fills size and sender.
    bool receive(void* buffer, size_t capacity, size_t& size, Endpoint& from) const;
    // Sends count datagrams of size bytes each, data[i] to to[i], in as few calls as it can.
    void send_batch(const Endpoint* to, const uint8_t* const* data, size_t size, size_t count) const;
    // Reads up to count waiting datagrams in one call, without waiting; how many were read.
    size_t receive_batch(ReceivedDatagram* slots, size_t count) const;
    // Waits up to timeout_ms for a datagram; true when one is ready.
    bool wait_readable(int timeout_ms) const;

private:
    int fd_ = -1;
};

} // namespace vlm::net

/*
 * Turns text and socket addresses into IPv4 endpoints and wraps one datagram descriptor that sends
 * and receives singly or in batches. Addresses stay in network order and ports in host order, so
 * the conversion to and from sockaddr_in is where ports are swapped. A socket starts closed:
 * open() comes first, then the options and bind_any(), then traffic. Sends report nothing back,
 * while reads return at once and leave any waiting to wait_readable().
 */
#include "net/endpoint.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace vlm::net {

sockaddr_in Endpoint::to_sockaddr() const {
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    // Copied as it is because ip is already in network order; only the port below needs swapping.
    sa.sin_addr.s_addr = ip;
    sa.sin_port = htons(port);
    return sa;
}

Endpoint Endpoint::from_sockaddr(const sockaddr_in& sa) { return {sa.sin_addr.s_addr, ntohs(sa.sin_port)}; }

std::string Endpoint::ip_text() const {
    // INET_ADDRSTRLEN has room for the longest dotted address and its terminator.
    char buf[INET_ADDRSTRLEN] = {};
    in_addr a{};
    a.s_addr = ip;
    inet_ntop(AF_INET, &a, buf, sizeof buf);
    return buf;
}

Endpoint loopback_endpoint(uint16_t port) { return {htonl(INADDR_LOOPBACK), port}; }

std::optional<Endpoint> resolve_endpoint(const std::string& text, uint16_t default_port) {
    std::string host = text;
    uint32_t port = default_port;
    size_t colon = text.find(':');
    if (colon != std::string::npos) {
        host = text.substr(0, colon);
        std::string digits = text.substr(colon + 1);
        // At most five digits keeps the number at 99999 or less, so stoul cannot throw and the
        // range check below sees the real value. A second colon fails the digit test too.
        if (digits.empty() || digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos) {
            return std::nullopt;
        }
        port = static_cast<uint32_t>(std::stoul(digits));
    }
    // Catches "host:0", "host:70000" and ":6000", and also a default port of 0 when the text names
    // none.
    if (port < 1 || port > 65535 || host.empty()) {
        return std::nullopt;
    }
    Endpoint ep;
    ep.port = static_cast<uint16_t>(port);
    in_addr a{};
    // A dotted address is taken directly, so only real names reach the lookup below, which may
    // block while it resolves.
    if (inet_pton(AF_INET, host.c_str(), &a) == 1) {
        ep.ip = a.s_addr;
        return ep;
    }
    addrinfo hints{};
    // Restricting the lookup to IPv4 is what makes the cast of ai_addr to sockaddr_in valid. Only
    // the first result is used.
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* res = nullptr;
    if (getaddrinfo(host.c_str(), nullptr, &hints, &res) != 0 || res == nullptr) {
        return std::nullopt;
    }
    ep.ip = reinterpret_cast<const sockaddr_in*>(res->ai_addr)->sin_addr.s_addr;
    freeaddrinfo(res);
    return ep;
}

bool is_private_address(uint32_t ip_network_order) {
    uint32_t a = ntohl(ip_network_order);
    // The 172.16/12 test compares the top 12 bits: 172.20.x.x gives 172 * 16 + 1 = 2753 and
    // matches, while 172.32.x.x gives 2754 and does not.
    return (a >> 24) == 127 || (a >> 24) == 10 || (a >> 20) == ((172u << 4) | 1) || (a >> 16) == ((192u << 8) | 168);
}

uint32_t probe_local_address() {
    int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return 0;
    }
    // Any routable public address will do; only the route to it is looked up.
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(6262);
    inet_pton(AF_INET, "203.0.113.1", &target.sin_addr);
    // Stays 0 if the connect finds no route or the name cannot be read.
    uint32_t result = 0;
    if (connect(fd, reinterpret_cast<sockaddr*>(&target), sizeof target) == 0) {
        sockaddr_in local{};
        socklen_t len = sizeof local;
        // Once connected, the socket's own name holds the source address the system picked for
        // that route.
        if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &len) == 0) {
            result = local.sin_addr.s_addr;
        }
    }
    ::close(fd);
    return result;
}

bool UdpSocket::open() {
    // Reopening drops the previous descriptor, and with it its binding and options, which must
    // then be set again.
    close();
    fd_ = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    return fd_ >= 0;
}

bool UdpSocket::set_nonblocking() {
    // The current flags are read first so that O_NONBLOCK is added to them rather than replacing
    // them.
    int flags = fcntl(fd_, F_GETFL, 0);
    return flags >= 0 && fcntl(fd_, F_SETFL, flags | O_NONBLOCK) == 0;
}

bool UdpSocket::enable_broadcast() {
    int on = 1;
    return setsockopt(fd_, SOL_SOCKET, SO_BROADCAST, &on, sizeof on) == 0;
}

bool UdpSocket::set_receive_buffer(int bytes) {
    return setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes) == 0;
}

bool UdpSocket::enable_arrival_address() {
    int on = 1;
    return setsockopt(fd_, IPPROTO_IP, IP_PKTINFO, &on, sizeof on) == 0;
}

// Port 0 lets the system pick a free one, which local_port() then reads back.
bool UdpSocket::bind_any(uint16_t port) {
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(INADDR_ANY);
    sa.sin_port = htons(port);
    return bind(fd_, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0;
}

uint16_t UdpSocket::local_port() const {
    sockaddr_in sa{};
    socklen_t len = sizeof sa;
    if (fd_ < 0 || getsockname(fd_, reinterpret_cast<sockaddr*>(&sa), &len) != 0) {
        return 0;
    }
    return ntohs(sa.sin_port);
}

void UdpSocket::close() {
    if (fd_ >= 0) {
        ::close(fd_);
        // Marks the socket closed, so a second close() or the destructor does not close a
        // descriptor number that may since have been reused.
        fd_ = -1;
    }
}

void UdpSocket::send_to(const Endpoint& to, const void* data, size_t size) const {
    if (fd_ < 0) {
        return;
    }
    sockaddr_in sa = to.to_sockaddr();
    // Datagram loss is the protocol's business; a failed send is treated like a lost one.
    (void)sendto(fd_, data, size, MSG_NOSIGNAL, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
}

void UdpSocket::send_from(uint32_t from_ip, const Endpoint& to, const void* data, size_t size) const {
    if (fd_ < 0) {
        return;
    }
    // With no known arrival address, or one that was the broadcast address and so cannot be a
    // source, the system chooses.
    if (from_ip == 0 || from_ip == htonl(INADDR_BROADCAST)) {
        send_to(to, data, size);
        return;
    }
    sockaddr_in sa = to.to_sockaddr();
    iovec vector{const_cast<void*>(data), size};
    // The control buffer is aligned for cmsghdr and sized with CMSG_SPACE, which includes padding;
    // cmsg_len below takes CMSG_LEN, which does not.
    alignas(cmsghdr) uint8_t control[CMSG_SPACE(sizeof(in_pktinfo))] = {};
    msghdr message{};
    message.msg_name = &sa;
    message.msg_namelen = sizeof sa;
    message.msg_iov = &vector;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    cmsghdr* c = CMSG_FIRSTHDR(&message);
    c->cmsg_level = IPPROTO_IP;
    c->cmsg_type = IP_PKTINFO;
    c->cmsg_len = CMSG_LEN(sizeof(in_pktinfo));
    in_pktinfo info{};
    // On sending, ipi_spec_dst is the source address. The interface index stays 0, so routing
    // still picks the interface.
    info.ipi_spec_dst.s_addr = from_ip;
    std::memcpy(CMSG_DATA(c), &info, sizeof info);
    if (sendmsg(fd_, &message, MSG_NOSIGNAL) < 0 && errno == EINVAL) {
        send_to(to, data, size); // not an address of ours to send from
    }
}

bool UdpSocket::receive(void* buffer, size_t capacity, size_t& size, Endpoint& from) const {
    if (fd_ < 0) {
        return false;
    }
    sockaddr_in sa{};
    socklen_t len = sizeof sa;
    // MSG_DONTWAIT makes this call return at once even if set_nonblocking() was never called. An
    // empty datagram is a success with size 0, not a failure.
    ssize_t n = recvfrom(fd_, buffer, capacity, MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&sa), &len);
    if (n < 0) {
        return false;
    }
    size = static_cast<size_t>(n);
    from = Endpoint::from_sockaddr(sa);
    return true;
}

void UdpSocket::send_batch(const Endpoint* to, const uint8_t* const* data, size_t size, size_t count) const {
    constexpr size_t most = 64;
    mmsghdr messages[most];
    iovec vectors[most];
    sockaddr_in targets[most];
    // Works in groups of up to 64, so 150 datagrams go as 64, 64 and 22 when none is refused.
    for (size_t done = 0; fd_ >= 0 && done < count;) {
        const size_t n = std::min(count - done, most);
        std::memset(messages, 0, sizeof(mmsghdr) * n);
        for (size_t i = 0; i < n; i++) {
            targets[i] = to[done + i].to_sockaddr();
            vectors[i] = {const_cast<uint8_t*>(data[done + i]), size};
            messages[i].msg_hdr.msg_name = &targets[i];
            messages[i].msg_hdr.msg_namelen = sizeof targets[i];
            messages[i].msg_hdr.msg_iov = &vectors[i];
            messages[i].msg_hdr.msg_iovlen = 1;
        }
        // As with single sends, a datagram the system refuses counts as lost: skip past it.
        const int sent = sendmmsg(fd_, messages, static_cast<unsigned>(n), MSG_NOSIGNAL);
        // sendmmsg stops at the first refusal and returns how many went before it. If index 10 is
        // refused, the first call returns 10, the next starts there and fails, and done moves to
        // 11. Advancing by at least one also guarantees that the loop ends.
        done += sent > 0 ? static_cast<size_t>(sent) : 1;
    }
}

size_t UdpSocket::receive_batch(ReceivedDatagram* slots, size_t count) const {
    constexpr size_t most = 64;
    if (fd_ < 0 || count == 0) {
        return 0;
    }
    // One call fills at most 64 slots, however many the caller offers.
    count = std::min(count, most);
    mmsghdr messages[most];
    iovec vectors[most];
    sockaddr_in senders[most];
    constexpr size_t control_size = CMSG_SPACE(sizeof(in_pktinfo));
    alignas(cmsghdr) uint8_t controls[most][control_size];
    std::memset(messages, 0, sizeof(mmsghdr) * count);
    for (size_t i = 0; i < count; i++) {
        // Each slot's data and capacity must be set by the caller; the datagram is written
        // straight into that buffer.
        vectors[i] = {slots[i].data, slots[i].capacity};
        messages[i].msg_hdr.msg_name = &senders[i];
        messages[i].msg_hdr.msg_namelen = sizeof senders[i];
        messages[i].msg_hdr.msg_iov = &vectors[i];
        messages[i].msg_hdr.msg_iovlen = 1;
        messages[i].msg_hdr.msg_control = controls[i];
        messages[i].msg_hdr.msg_controllen = control_size;
    }
    const int n = recvmmsg(fd_, messages, static_cast<unsigned>(count), MSG_DONTWAIT, nullptr);
    if (n <= 0) {
        return 0;
    }
    for (int i = 0; i < n; i++) {
        slots[i].size = messages[i].msg_len;
        slots[i].from = Endpoint::from_sockaddr(senders[i]);
        slots[i].truncated = (messages[i].msg_hdr.msg_flags & MSG_TRUNC) != 0;
        // Cleared first because slots may be reused, and the control message is present only after
        // enable_arrival_address().
        slots[i].to_ip = 0;
        for (cmsghdr* c = CMSG_FIRSTHDR(&messages[i].msg_hdr); c != nullptr; c = CMSG_NXTHDR(&messages[i].msg_hdr, c)) {
            if (c->cmsg_level == IPPROTO_IP && c->cmsg_type == IP_PKTINFO) {
                in_pktinfo info;
                std::memcpy(&info, CMSG_DATA(c), sizeof info);
                // ipi_addr is the destination from the datagram's header, so for a broadcast it is
                // the broadcast address, a case send_from() checks for.
                slots[i].to_ip = info.ipi_addr.s_addr;
            }
        }
    }
    return static_cast<size_t>(n);
}

bool UdpSocket::wait_readable(int timeout_ms) const {
    if (fd_ < 0) {
        return false;
    }
    pollfd p{fd_, POLLIN, 0};
    // A timeout of 0 only checks and a negative one waits without limit. An error on the socket
    // also counts as ready, so a receive after true can still find nothing.
    return poll(&p, 1, timeout_ms) > 0;
}

} // namespace vlm::net

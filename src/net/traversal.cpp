// The session's side of the traversal server's protocol.
#include <arpa/inet.h>

#include <cstdio>

#include "net/pass_phrase.hpp"
#include "net/session.hpp"

namespace vlm::net {
namespace {

// The address bytes are copied as they lie, so ep.ip keeps the packet's byte order, while the port
// is turned to host order: bytes 0x1F 0x90 give 8080. The offsets are not checked here, so port_at
// + 2 must stay within the 37 bytes; the highest in use is 34.
Endpoint ipv4_field(const TraversalPacket& p, size_t ip_at, size_t port_at) {
    Endpoint ep;
    std::memcpy(&ep.ip, &p.bytes[ip_at], 4);
    uint16_t port_be;
    std::memcpy(&port_be, &p.bytes[port_at], 2);
    ep.port = ntohs(port_be);
    return ep;
}

} // namespace

// Until the server's address is known the packet is dropped without a word, so the senders below
// need no check of their own.
void Session::send_traversal(TraversalPacket packet) const {
    if (traversal_known_) {
        socket_.send_to(traversal_address_, packet.bytes.data(), packet.bytes.size());
    }
}

void Session::send_registration() {
    TraversalPacket p;
    p.set_type(TraversalPacketType::Register);
    p.set_request_id(next_random_u64());
    send_traversal(p);
}

void Session::send_keep_alive() {
    TraversalPacket p;
    p.set_type(TraversalPacketType::KeepAlive);
    p.set_request_id(next_random_u64());
    p.write_text(9, 8, host_id_);
    send_traversal(p);
}

void Session::send_connect_request() {
    TraversalPacket p;
    p.set_type(TraversalPacketType::ConnectRequest);
    // The id is kept because PeerAddress and ConnectFailed are matched against it. A second
    // request replaces it, and a late answer to the first one is then ignored.
    pending_request_id_ = next_random_u64();
    p.set_request_id(pending_request_id_);
    p.write_text(9, 8, host_id_);
    send_traversal(p);
}

// Replies are acted on only in the state that expects them: once a peer is known, a late
// assignment or peer address from the server changes nothing.
void Session::handle_traversal(const TraversalPacket& packet) {
    const auto type = static_cast<TraversalPacketType>(packet.type());
    // This return has to come before the ack at the end, or each side would answer the other's
    // acks without end.
    if (type == TraversalPacketType::Ack) {
        return;
    }
    const bool host_waiting = mode_ == NetplayMode::HostTraversal && !peer_known_;
    const bool join_waiting = mode_ == NetplayMode::Join && !peer_known_;
    switch (type) {
    case TraversalPacketType::HostIdAssigned:
        // Byte 9 is read in opposite senses: an id is taken when it is non-zero, a peer below when
        // it is zero.
        if (host_waiting && packet.bytes[9] != 0) {
            host_id_ = packet.read_text(10, 8);
            room_code_assigned_ = true;
            room_words_ = encode_pass_phrase(region_, host_id_);
            status_text_ = "Room code ready: " + room_words_;
            std::fprintf(stderr, "[Netplay STUN] Got Host ID: %s -> %s\n", host_id_.c_str(), room_words_.c_str());
        }
        break;
    case TraversalPacketType::PeerConnecting:
        if (host_waiting && packet.bytes[9] == 0) {
            peer_address_ = ipv4_field(packet, 10, 26);
            // This ends host_waiting, so a further PeerConnecting cannot replace the peer.
            peer_known_ = true;
            claimant_since_ = now();
            std::fprintf(stderr, "[Netplay STUN] Peer connecting from WAN %s:%u\n", peer_address_.ip_text().c_str(),
                         peer_address_.port);
            send_probe_burst(peer_address_);
        }
        break;
    case TraversalPacketType::PeerAddress:
        // Bytes 9-16 echo the request id and byte 17 must be zero. The address starts at 18 and
        // the port sits 16 bytes later, at 34.
        if (join_waiting && packet.read_u64_le(9) == pending_request_id_ && packet.bytes[17] == 0) {
            peer_address_ = ipv4_field(packet, 18, 34);
            peer_known_ = true;
            std::fprintf(stderr, "[Netplay STUN] Host WAN address received: %s:%u\n", peer_address_.ip_text().c_str(),
                         peer_address_.port);
            send_probe_burst(peer_address_);
            send_plain(peer_address_, build_hello());
        }
        break;
    case TraversalPacketType::ConnectFailed:
        // peer_known_ stays false, so a later PeerAddress for the same request is still taken.
        if (join_waiting && packet.read_u64_le(9) == pending_request_id_) {
            std::fprintf(stderr, "[Netplay STUN] Traversal connection failed (reason: %u)\n", packet.bytes[17]);
            status_text_ = "STUN code not found. Checking local network...";
        }
        break;
    default:
        break;
    }
    // Packets that were ignored above, unknown types included, are acknowledged too, under the id
    // they came with.
    TraversalPacket ack;
    ack.set_type(TraversalPacketType::Ack);
    ack.set_request_id(packet.request_id());
    ack.bytes[9] = 1;
    send_traversal(ack);
}

} // namespace vlm::net

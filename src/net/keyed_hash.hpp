#pragma once
// A keyed 64-bit hash (SipHash-2-4): what one side of a match proves with the value both sides
// chose at the handshake, without sending that value again.
#include <cstddef>
#include <cstdint>

#include "net/wire.hpp"

namespace vlm::net {

uint64_t keyed_hash(uint64_t k0, uint64_t k1, const uint8_t* data, size_t size);

// The answer to a reachability nonce that only a holder of the match's link value can give.
uint64_t path_proof(uint64_t link_value, uint32_t session_id, uint64_t nonce);

// The tag of a packet after the handshake: the keyed hash of its 84 bytes with the tag's own
// bytes zero, under the link value and the session id. A sender off the path, or one that only
// learnt the session id, cannot make it.
uint64_t packet_tag(uint64_t link_value, uint32_t session_id, const GamePacket& packet);
void seal_packet(GamePacket& packet, uint64_t link_value, uint32_t session_id);
bool packet_tag_valid(const GamePacket& packet, uint64_t link_value, uint32_t session_id);

} // namespace vlm::net

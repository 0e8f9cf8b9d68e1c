#pragma once
// A keyed 64-bit hash (SipHash-2-4): what one side of a match proves with the value both sides
// chose at the handshake, without sending that value again.
#include <cstddef>
#include <cstdint>

namespace vlm::net {

uint64_t keyed_hash(uint64_t k0, uint64_t k1, const uint8_t* data, size_t size);

// The answer to a reachability nonce that only a holder of the match's link value can give.
uint64_t path_proof(uint64_t link_value, uint32_t session_id, uint64_t nonce);

} // namespace vlm::net

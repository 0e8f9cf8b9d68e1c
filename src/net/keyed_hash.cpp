/*
 * Mixes a message into four 64-bit words, eight bytes at a time, and derives from the result both
 * nonce answers and packet tags. Both put the link value in the first key half and the session id
 * in the second. Sealing and checking share packet_tag(), so both sides hash the same encoding.
 * Words are assembled byte by byte, so the hash does not depend on the machine's byte order.
 */
#include "net/keyed_hash.hpp"

namespace vlm::net {
namespace {

// b must lie between 1 and 63, since a shift by 64 is undefined.
constexpr uint64_t rotl(uint64_t x, int b) { return (x << b) | (x >> (64 - b)); }

struct State {
    uint64_t v0, v1, v2, v3;
    void round() {
        v0 += v1;
        v1 = rotl(v1, 13);
        v1 ^= v0;
        v0 = rotl(v0, 32);
        v2 += v3;
        v3 = rotl(v3, 16);
        v3 ^= v2;
        v0 += v3;
        v3 = rotl(v3, 21);
        v3 ^= v0;
        v2 += v1;
        v1 = rotl(v1, 17);
        v1 ^= v2;
        v2 = rotl(v2, 32);
    }
    void absorb(uint64_t m) {
        v3 ^= m;
        round();
        round();
        v0 ^= m;
    }
};

// n is 0 to 8; with 0 nothing is read and the result is 0.
uint64_t load_le(const uint8_t* p, size_t n) {
    uint64_t v = 0;
    for (size_t i = 0; i < n; i++) {
        v |= static_cast<uint64_t>(p[i]) << (8 * i);
    }
    return v;
}

} // namespace

uint64_t keyed_hash(uint64_t k0, uint64_t k1, const uint8_t* data, size_t size) {
    State s{k0 ^ 0x736f6d6570736575ull, k1 ^ 0x646f72616e646f6dull, k0 ^ 0x6c7967656e657261ull,
            k1 ^ 0x7465646279746573ull};
    const size_t whole = size - size % 8;
    for (size_t i = 0; i < whole; i += 8) {
        s.absorb(load_le(data + i, 8));
    }
    // The last block holds the 0 to 7 leftover bytes, with the low byte of the size on top. For 84
    // bytes, whole is 80, four bytes remain and 84 fills the top byte. A multiple of 8 still gets
    // this block.
    s.absorb(load_le(data + whole, size % 8) | (static_cast<uint64_t>(size & 0xff) << 56));
    s.v2 ^= 0xff;
    s.round();
    s.round();
    s.round();
    s.round();
    return s.v0 ^ s.v1 ^ s.v2 ^ s.v3;
}

uint64_t path_proof(uint64_t link_value, uint32_t session_id, uint64_t nonce) {
    uint8_t message[8];
    for (int i = 0; i < 8; i++) {
        message[i] = static_cast<uint8_t>(nonce >> (8 * i));
    }
    return keyed_hash(link_value, session_id, message, sizeof message);
}

// The key's second half differs from the proof's, so a tag is never a proof nor the other way.
constexpr uint64_t tag_key_mark = 0x7461670000000000ull;

uint64_t packet_tag(uint64_t link_value, uint32_t session_id, const GamePacket& packet) {
    // Works on a copy with the tag zeroed, because a tag cannot cover itself.
    GamePacket unsealed = packet;
    unsealed.set_tag(0);
    const auto bytes = unsealed.encode();
    return keyed_hash(link_value, tag_key_mark | session_id, bytes.data(), bytes.size());
}

// Must be the last change to a packet, as altering any encoded field afterwards makes the tag
// stale.
void seal_packet(GamePacket& packet, uint64_t link_value, uint32_t session_id) {
    packet.set_tag(packet_tag(link_value, session_id, packet));
}

bool packet_tag_valid(const GamePacket& packet, uint64_t link_value, uint32_t session_id) {
    // A packet without a tag (a flood's, mostly) is told at once, without the hash.
    return link_value != 0 && packet.tag() != 0 && packet.tag() == packet_tag(link_value, session_id, packet);
}

} // namespace vlm::net

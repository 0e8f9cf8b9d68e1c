#pragma once
// Fixed-layout datagrams of online play: the 84-byte game packet and the 37-byte traversal
// packet. Fields are encoded at their offsets with explicit byte order; nothing is cast.
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

namespace vlm::net {

enum class GamePacketType : uint8_t {
    Probe = 1,
    Pong = 2,
    Hello = 3,
    HelloAck = 4,
    Input = 5,
    Bye = 6,
    FrameAck = 7,
    FrameAnnounce = 8,
};

// One frame of a controller: the console's button word and the stick.
struct InputRecord {
    uint16_t buttons = 0;
    int8_t stick_x = 0;
    int8_t stick_y = 0;
    bool operator==(const InputRecord&) const = default;
};

constexpr size_t game_packet_size = 84;
constexpr size_t max_packet_inputs = 12;
constexpr size_t rom_id_length = 7;

// Fields a packet's type leaves unused by the layout, and what this program carries in them
// (a peer that ignores them still speaks the same 84 bytes):
// - Probe, bytes 76-83 (hash_frame, state_hash): a reachability nonce, 0 in a plain probe.
// - Pong, bytes 76-83: the probe's nonce echoed before the handshake; after it, the proof of the
//   link value for that nonce (path_proof), which only the peer can give.
// - HelloAck, bytes 76-83: the link value the joiner chose, sent by the joiner only, straight to
//   the host whose session id it adopted.
// - Hello, bytes 5-8 (frame): 1 marks a waiting host's answer to a hello of another release, which
//   is never answered itself.
// - FrameAnnounce, bytes 76-79 (hash_frame): the highest count heard from the peer.
// - Probe, Pong, Input, Bye, FrameAck and FrameAnnounce after the handshake, bytes 58-65 (rom_id
//   and the zero byte after it, which only Hello and HelloAck use): the packet's tag, keyed by the
//   link value (packet_tag); a connected session drops these types without a valid one.
struct GamePacket {
    uint8_t type = 0;
    uint32_t frame = 0;
    uint8_t input_count = 0;
    std::array<InputRecord, max_packet_inputs> inputs{};
    std::array<char, rom_id_length> rom_id{};
    uint8_t rom_id_end = 0; // byte 65: zero but in a tag
    uint32_t session_id = 0;
    uint32_t local_ip = 0;   // network order
    uint16_t local_port = 0; // network order
    uint32_t hash_frame = 0;
    uint32_t state_hash = 0;

    uint64_t nonce() const { return (static_cast<uint64_t>(state_hash) << 32) | hash_frame; }
    void set_nonce(uint64_t n) {
        hash_frame = static_cast<uint32_t>(n);
        state_hash = static_cast<uint32_t>(n >> 32);
    }
    // Bytes 58-65 as one little-endian value.
    uint64_t tag() const;
    void set_tag(uint64_t t);
    void set_rom_id(const std::string& id);
    std::string rom_id_text() const; // at most 7 characters, up to the first zero

    std::array<uint8_t, game_packet_size> encode() const;
    // Null unless the datagram is exactly 84 bytes with the magic "VLMN".
    static std::optional<GamePacket> decode(const uint8_t* data, size_t size);
};

// The types that carry a tag once the handshake is done.
constexpr bool carries_tag(uint8_t type) {
    return type != static_cast<uint8_t>(GamePacketType::Hello) && type != static_cast<uint8_t>(GamePacketType::HelloAck);
}

constexpr size_t traversal_packet_size = 37;

enum class TraversalPacketType : uint8_t {
    Ack = 0,
    KeepAlive = 1,
    Register = 2,
    HostIdAssigned = 3,
    ConnectRequest = 4,
    PeerConnecting = 5,
    PeerAddress = 6,
    ConnectFailed = 7,
};

// The traversal packet as raw bytes with typed field access: most fields overlap by type.
struct TraversalPacket {
    std::array<uint8_t, traversal_packet_size> bytes{};

    uint8_t type() const { return bytes[0]; }
    void set_type(TraversalPacketType t) { bytes[0] = static_cast<uint8_t>(t); }
    uint64_t request_id() const { return read_u64_le(1); }
    void set_request_id(uint64_t id) { write_u64_le(1, id); }

    uint64_t read_u64_le(size_t at) const;
    void write_u64_le(size_t at, uint64_t v);
    std::string read_text(size_t at, size_t len) const; // stops at the first zero byte
    void write_text(size_t at, size_t len, const std::string& text);
};

} // namespace vlm::net

/*
 * Converts both datagram kinds between bytes and fields. GamePacket goes through encode and
 * decode, which must walk the fields in the same order, since no offsets are stored and each
 * field's place follows from those before it. TraversalPacket stays raw bytes, and its accessors
 * seek to an offset the caller supplies.
 */
#include "net/wire.hpp"

#include <algorithm>

#include "byte_io/byte_reader.hpp"

namespace vlm::net {
namespace {

constexpr char magic[4] = {'V', 'L', 'M', 'N'};

} // namespace

void GamePacket::set_rom_id(const std::string& id) {
    // Clearing first leaves zeros after a short id, which is where rom_id_text stops; a longer id
    // is cut to seven characters.
    rom_id.fill(0);
    std::memcpy(rom_id.data(), id.data(), std::min(id.size(), rom_id.size()));
}

std::string GamePacket::rom_id_text() const {
    size_t n = 0;
    while (n < rom_id.size() && rom_id[n] != 0) {
        n++;
    }
    return std::string(rom_id.data(), n);
}

uint64_t GamePacket::tag() const {
    uint64_t t = static_cast<uint64_t>(rom_id_end) << 56;
    for (size_t i = 0; i < rom_id_length; i++) {
        // The step through uint8_t matters: a negative char widened directly would set all the
        // higher bits. The id "AB" with a zero end byte gives 0x4241.
        t |= static_cast<uint64_t>(static_cast<uint8_t>(rom_id[i])) << (8 * i);
    }
    return t;
}

// Overwrites the ROM id, so rom_id_text means nothing on a packet that has been tagged.
void GamePacket::set_tag(uint64_t t) {
    for (size_t i = 0; i < rom_id_length; i++) {
        rom_id[i] = static_cast<char>(static_cast<uint8_t>(t >> (8 * i)));
    }
    rom_id_end = static_cast<uint8_t>(t >> 56);
}

std::array<uint8_t, game_packet_size> GamePacket::encode() const {
    std::array<uint8_t, game_packet_size> out{};
    vlm::ByteWriter w(out);
    w.bytes(magic, sizeof magic);
    w.u8(type);
    w.u32_le(frame);
    w.u8(input_count);
    // All twelve records are written whatever input_count says, which keeps the later fields at
    // fixed places: 10 + 12 * 4 = 58 for rom_id.
    for (const InputRecord& input : inputs) {
        w.u16_le(input.buttons);
        w.u8(static_cast<uint8_t>(input.stick_x));
        w.u8(static_cast<uint8_t>(input.stick_y));
    }
    w.bytes(rom_id.data(), rom_id_length);
    w.u8(rom_id_end);
    w.u32_le(session_id);
    w.bytes(&local_ip, sizeof local_ip);     // already network order
    w.bytes(&local_port, sizeof local_port); // already network order
    w.u32_le(hash_frame);
    w.u32_le(state_hash);
    return out;
}

std::optional<GamePacket> GamePacket::decode(const uint8_t* data, size_t size) {
    vlm::ByteReader r(data, size);
    char tag[sizeof magic];
    // Size and magic are the whole test; type and input_count come out exactly as sent.
    if (size != game_packet_size || !r.copy(tag, sizeof tag) || std::memcmp(tag, magic, sizeof magic) != 0) {
        return std::nullopt;
    }
    GamePacket p;
    p.type = r.u8();
    p.frame = r.u32_le();
    p.input_count = r.u8();
    for (InputRecord& input : p.inputs) {
        input.buttons = r.u16_le();
        input.stick_x = static_cast<int8_t>(r.u8());
        input.stick_y = static_cast<int8_t>(r.u8());
    }
    r.copy(p.rom_id.data(), rom_id_length);
    p.rom_id_end = r.u8();
    p.session_id = r.u32_le();
    r.copy(&p.local_ip, sizeof p.local_ip);
    r.copy(&p.local_port, sizeof p.local_port);
    p.hash_frame = r.u32_le();
    p.state_hash = r.u32_le();
    return p;
}

uint64_t TraversalPacket::read_u64_le(size_t at) const {
    vlm::ByteReader r(bytes.data(), bytes.size());
    r.seek(at);
    return r.u64_le();
}

void TraversalPacket::write_u64_le(size_t at, uint64_t v) {
    vlm::ByteWriter w(bytes);
    w.seek(at);
    w.u64_le(v);
}

std::string TraversalPacket::read_text(size_t at, size_t len) const {
    vlm::ByteReader r(bytes.data(), bytes.size());
    r.seek(at);
    std::string out = r.text(len);
    // With no zero byte, find gives npos and substr keeps the full text.
    return out.substr(0, out.find('\0'));
}

void TraversalPacket::write_text(size_t at, size_t len, const std::string& text) {
    vlm::ByteWriter w(bytes);
    w.seek(at);
    w.text(text, len);
}

} // namespace vlm::net

#include "net/wire.hpp"

#include <algorithm>

namespace vlm::net {
namespace {

constexpr char magic[4] = {'V', 'L', 'M', 'N'};

void put_le32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; i++) {
        p[i] = static_cast<uint8_t>(v >> (8 * i));
    }
}
uint32_t get_le32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

} // namespace

void GamePacket::set_rom_id(const std::string& id) {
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

std::array<uint8_t, game_packet_size> GamePacket::encode() const {
    std::array<uint8_t, game_packet_size> out{};
    std::memcpy(out.data(), magic, 4);
    out[4] = type;
    put_le32(&out[5], frame);
    out[9] = input_count;
    for (size_t i = 0; i < max_packet_inputs; i++) {
        uint8_t* p = &out[10 + 4 * i];
        p[0] = static_cast<uint8_t>(inputs[i].buttons);
        p[1] = static_cast<uint8_t>(inputs[i].buttons >> 8);
        p[2] = static_cast<uint8_t>(inputs[i].stick_x);
        p[3] = static_cast<uint8_t>(inputs[i].stick_y);
    }
    std::memcpy(&out[58], rom_id.data(), rom_id_length);
    put_le32(&out[66], session_id);
    std::memcpy(&out[70], &local_ip, 4);   // already network order
    std::memcpy(&out[74], &local_port, 2); // already network order
    put_le32(&out[76], hash_frame);
    put_le32(&out[80], state_hash);
    return out;
}

std::optional<GamePacket> GamePacket::decode(const uint8_t* data, size_t size) {
    if (size != game_packet_size || std::memcmp(data, magic, 4) != 0) {
        return std::nullopt;
    }
    GamePacket p;
    p.type = data[4];
    p.frame = get_le32(&data[5]);
    p.input_count = data[9];
    for (size_t i = 0; i < max_packet_inputs; i++) {
        const uint8_t* q = &data[10 + 4 * i];
        p.inputs[i].buttons = static_cast<uint16_t>(q[0] | (q[1] << 8));
        p.inputs[i].stick_x = static_cast<int8_t>(q[2]);
        p.inputs[i].stick_y = static_cast<int8_t>(q[3]);
    }
    std::memcpy(p.rom_id.data(), &data[58], rom_id_length);
    p.session_id = get_le32(&data[66]);
    std::memcpy(&p.local_ip, &data[70], 4);
    std::memcpy(&p.local_port, &data[74], 2);
    p.hash_frame = get_le32(&data[76]);
    p.state_hash = get_le32(&data[80]);
    return p;
}

uint64_t TraversalPacket::read_u64_le(size_t at) const {
    uint64_t v = 0;
    for (int i = 7; i >= 0; i--) {
        v = (v << 8) | bytes[at + static_cast<size_t>(i)];
    }
    return v;
}

void TraversalPacket::write_u64_le(size_t at, uint64_t v) {
    for (size_t i = 0; i < 8; i++) {
        bytes[at + i] = static_cast<uint8_t>(v >> (8 * i));
    }
}

std::string TraversalPacket::read_text(size_t at, size_t len) const {
    std::string out;
    for (size_t i = 0; i < len && bytes[at + i] != 0; i++) {
        out.push_back(static_cast<char>(bytes[at + i]));
    }
    return out;
}

void TraversalPacket::write_text(size_t at, size_t len, const std::string& text) {
    for (size_t i = 0; i < len; i++) {
        bytes[at + i] = i < text.size() ? static_cast<uint8_t>(text[i]) : 0;
    }
}

} // namespace vlm::net

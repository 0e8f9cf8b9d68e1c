#pragma once
// A small model: the eight corners of a 40 x 40 x 40 box standing on its base, and four of its
// triangles, as one list of second-generation commands that loads the eight vertices into slots
// 0-7, draws the triangles and ends. Synthetic model files hold it where a cartridge's hold a
// model's geometry, and a benchmark draws it where a model list is empty.
#include <array>
#include <cstdint>

namespace support {

struct BoxMesh {
    std::array<uint32_t, 8> list;      // the list's words
    std::array<uint32_t, 32> vertices; // 16 bytes a vertex: x, y, z, flag, s, t, colour
};

// The box with its vertex load reading from `vertices` (the word the list's vertex command holds:
// a physical address, or an offset the model's loader relocates).
constexpr BoxMesh box_mesh(uint32_t vertices) {
    BoxMesh mesh{{
                     0x01008010, vertices, // eight vertices into slots 0-7
                     0x06000204, 0x00040206, // two triangles
                     0x06080A0C, 0x000C0A0E, // two more
                     0xDF000000, 0,          // the end
                 },
                 {}};
    for (uint32_t v = 0; v < 8; v++) {
        const auto x = static_cast<int16_t>((v & 1) != 0 ? 20 : -20), y = static_cast<int16_t>((v & 2) != 0 ? 40 : 0),
                   z = static_cast<int16_t>((v & 4) != 0 ? 20 : -20);
        mesh.vertices[4 * v] = static_cast<uint32_t>(static_cast<uint16_t>(x)) << 16 | static_cast<uint16_t>(y);
        mesh.vertices[4 * v + 1] = static_cast<uint32_t>(static_cast<uint16_t>(z)) << 16;
        mesh.vertices[4 * v + 2] = 0;
        mesh.vertices[4 * v + 3] = 0x808080FF;
    }
    return mesh;
}

} // namespace support

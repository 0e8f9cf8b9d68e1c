#pragma once
// The players' body block as a synthetic image holds it in ROM file 457: one model, the box mesh,
// whose list lies at `list` with its vertices at `vertices` (the list's vertex load holds that
// offset, which the block's loader relocates by the block's address). `list` comes before
// `vertices`, with room for the list's eight words between them.
#include <cstdint>
#include <vector>

#include "support/box_mesh.hpp"

namespace support {

inline std::vector<uint8_t> body_block_file(uint32_t list, uint32_t vertices) {
    const BoxMesh mesh = box_mesh(vertices);
    std::vector<uint8_t> file(vertices + 4 * mesh.vertices.size());
    const auto put = [&file](uint32_t at, uint32_t w) {
        for (uint32_t b = 0; b < 4; b++) {
            file[at + b] = static_cast<uint8_t>(w >> (24 - 8 * b));
        }
    };
    for (uint32_t i = 0; i < mesh.list.size(); i++) {
        put(list + 4 * i, mesh.list[i]);
    }
    for (uint32_t i = 0; i < mesh.vertices.size(); i++) {
        put(vertices + 4 * i, mesh.vertices[i]);
    }
    return file;
}

} // namespace support

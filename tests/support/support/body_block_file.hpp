#pragma once
// The box mesh written into a synthetic model file, and the players' body block as a synthetic
// image holds it in ROM file 457: one model, the box mesh, whose list lies at `list` with its
// vertices at `vertices` (the list's vertex load holds that offset, which the block's loader
// relocates by the block's address). `list` comes before `vertices`, with room for the list's
// eight words between them.
#include <cstdint>
#include <vector>

#include "support/box_mesh.hpp"

namespace support {

// A big-endian word at `at` of a file's bytes, which must hold it.
inline void put_word(std::vector<uint8_t>& f, uint32_t at, uint32_t w) {
    for (uint32_t i = 0; i < 4; i++) {
        f.at(at + i) = static_cast<uint8_t>(w >> (24 - 8 * i));
    }
}

// The box mesh in a model file: its list at `list`, its vertices at `vertices`, the list's vertex
// load naming them by their offset in the file.
inline void put_box_mesh(std::vector<uint8_t>& f, uint32_t list, uint32_t vertices) {
    const BoxMesh mesh = box_mesh(vertices);
    for (uint32_t i = 0; i < mesh.list.size(); i++) {
        put_word(f, list + 4 * i, mesh.list[i]);
    }
    for (uint32_t i = 0; i < mesh.vertices.size(); i++) {
        put_word(f, vertices + 4 * i, mesh.vertices[i]);
    }
}

inline std::vector<uint8_t> body_block_file(uint32_t list, uint32_t vertices) {
    std::vector<uint8_t> file(vertices + 4 * std::tuple_size_v<decltype(BoxMesh::vertices)>);
    put_box_mesh(file, list, vertices);
    return file;
}

} // namespace support

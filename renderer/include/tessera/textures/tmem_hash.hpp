// Identity of a texture: a 64-bit hash of the TMEM bytes a draw samples together with how they are
// read. Texture packs record the revision of these rules their hashes were made with, so every
// revision stays computable; 5 is the current one.
#pragma once

#include "tessera/textures/load_tile.hpp"

#include <cstdint>
#include <string_view>

namespace Tessera {

inline constexpr uint32_t tmemSize = 4096;
inline constexpr uint32_t currentTMEMHashVersion = 5;

// `tmem` holds tmemSize bytes; width and height are taken as 16-bit values.
uint64_t hashTMEM(const uint8_t* tmem, const LoadTile& loadTile, uint32_t width, uint32_t height, uint32_t tlut,
                  uint32_t version);

// A raw TMEM range taken as it is (all of TMEM, or a palette area), keyed by the range asked for:
// only bytes inside TMEM are read (a 4-bit palette 15 asks for 128 bytes past its end).
uint64_t hashTMEMRange(const uint8_t* tmem, uint32_t offset, uint32_t length);

// Key of a loaded replacement image: the pack's file-system index and the path inside the pack.
uint64_t hashReplacementKey(uint32_t fsIndex, std::string_view path);

} // namespace Tessera

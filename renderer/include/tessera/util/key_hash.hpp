// Hash of the 32-byte keys that tracked framebuffers keep in their sets.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace Tessera {

using Key32 = std::array<uint8_t, 32>;

uint64_t hashKey32(const Key32& key);

struct Key32Hasher {
    size_t operator()(const Key32& key) const { return size_t(hashKey32(key)); }
};

} // namespace Tessera

/*
 * Hashes a key's contents with unseeded 64-bit XXH3.
 */
#include "tessera/util/key_hash.hpp"

#include <xxhash.h>

namespace Tessera {

uint64_t hashKey32(const Key32& key) { return XXH3_64bits(key.data(), key.size()); }

} // namespace Tessera

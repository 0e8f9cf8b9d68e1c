#include "tessera/state/services.hpp"

#include <cstring>

namespace Tessera {

void TextureHashes::remove(const std::vector<uint64_t>& hashes) {
    for (uint64_t hash : hashes) requested.erase(hash);
}

namespace {

template <size_t N>
void putText(std::array<char, N>& buffer, const char* text) {
    std::strncpy(buffer.data(), text, N - 1);
}

} // namespace

services::PresetLibraryInspector::PresetLibraryInspector() {
    putText(newPresetName, "New preset name");
    putText(deletePresetName, "Delete preset");
}

} // namespace Tessera

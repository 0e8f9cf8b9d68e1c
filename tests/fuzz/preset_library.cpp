// A preset library file as "Load library" reads it, for each kind of preset: whatever it holds,
// reading ends in a library or in an error of the file; a library that was read survives
// writing and reading again unchanged.
#include "fuzz_support.hpp"
#include "tessera/tools/preset_scene.hpp"
#include "tessera/tools/presets/preset_draw_call.hpp"
#include "tessera/tools/presets/preset_lights.hpp"
#include "tessera/tools/presets/preset_material.hpp"

#include <exception>
#include <string_view>

namespace {

template <typename Library>
void readWriteRead(const nlohmann::json& root) {
    Library library;
    try {
        Library::readPresets(root, library.presetMap);
    } catch (const std::exception&) {
        return;
    }
    nlohmann::json written;
    library.writeJson(written);
    Library again;
    Library::readPresets(written, again.presetMap);
    nlohmann::json rewritten;
    again.writeJson(rewritten);
    if (rewritten != written) __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    nlohmann::json root;
    try {
        root = Tessera::parsePresetText(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const std::exception&) {
        return 0;
    }
    readWriteRead<Tessera::PresetSceneLibrary>(root);
    readWriteRead<Tessera::PresetLightsLibrary>(root);
    readWriteRead<Tessera::PresetMaterialLibrary>(root);
    readWriteRead<Tessera::PresetDrawCallLibrary>(root);
    return 0;
}

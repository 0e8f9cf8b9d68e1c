// A preset library file as "Load library" reads it: whatever it holds, reading ends in a library
// or in an error of the file; a library that was read survives writing and reading again.
#include "fuzz_support.hpp"
#include "tessera/tools/preset_scene.hpp"

#include <exception>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using Tessera::PresetSceneLibrary;
    PresetSceneLibrary library;
    try {
        PresetSceneLibrary::readPresets(
            Tessera::parsePresetText(std::string_view(reinterpret_cast<const char*>(data), size)), library.presetMap);
    } catch (const std::exception&) {
        return 0;
    }
    nlohmann::json root;
    library.writeJson(root);
    PresetSceneLibrary again;
    PresetSceneLibrary::readPresets(root, again.presetMap);
    nlohmann::json rewritten;
    again.writeJson(rewritten);
    if (rewritten != root) __builtin_trap();
    return 0;
}

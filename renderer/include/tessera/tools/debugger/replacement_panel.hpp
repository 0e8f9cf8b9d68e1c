// The debugger's panel beside every texture it shows: the texture's hash, a button that makes an
// image of the loaded pack its replacement, one that copies the hash, and the shift and streaming
// operation of the replacement it has. Refusals show in three modal popups.
#pragma once

#include "tessera/packs/replacement_database.hpp"
#include "tessera/tools/debugger/debugger_inspector.hpp"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <utility>
#include <string>
#include <vector>

namespace Tessera {

class TextureCache;

// What pressing "Replace" does.
enum class ReplaceAction { DirectoryOnly, Outdated, ChooseImage };
// Only a pack loaded as one folder can be edited, and manual entries need the current hashes.
ReplaceAction replaceAction(bool singleDirectory, uint32_t hashVersion);

// The image's path inside the pack folder, or nothing when it does not lie inside it (both paths
// are made weakly canonical first). A path that climbs out of the folder or stays absolute would
// name a file the pack does not hold.
std::optional<std::string> packRelativePath(const std::filesystem::path& image, const std::filesystem::path& packFolder);

// The record of the pack loaded last that lists the hash, or null.
const ResolvedReplacement* latestReplacement(const std::vector<ReplacementLookup>& packs, uint64_t hash);

// A tile's new replacement gets Auto unless the call samples points or copies (high other-mode
// bits 12-13 filter, 20-21 cycle type).
ReplacementShift tileReplacementShift(uint32_t otherModeH);

// "%016lx": what the panel shows and copies.
std::string replacementHashText(uint64_t hash);

class ReplacementPanel {
public:
    static constexpr const char* errorPopup = "Replace error";
    static constexpr const char* outdatedPopup = "Replace outdated";
    static constexpr const char* directoryOnlyPopup = "Replace directory only";

    // The chosen image waits in the debugger's dialog results until the panel of its hash runs.
    ReplacementPanel(TextureCache& textures, std::shared_ptr<DebuggerInspector::FileDialogResults> results)
        : textures_(textures), results_(std::move(results)) {}

    // Draws the panel of one texture.
    void draw(uint64_t hash, ReplacementShift defaultShift);

private:
    TextureCache& textures_;
    std::shared_ptr<DebuggerInspector::FileDialogResults> results_;
};

} // namespace Tessera

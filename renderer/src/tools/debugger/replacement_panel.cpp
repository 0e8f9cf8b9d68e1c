/*
 * Shows the replacement state of one texture hash and lets the user pick an image or change its
 * properties. draw works on a snapshot of the texture packs and sends edits back through the
 * texture cache. A picked image arrives through results shared with the file dialog's callback,
 * and a draw call for the same hash collects it. Refusals are reported in popups, which are opened
 * by name and drawn further down in the same function.
 */
#include "tessera/tools/debugger/replacement_panel.hpp"

#include "tessera/textures/texture_cache.hpp"
#include "tessera/tools/file_dialog.hpp"

#include <imgui.h>

#include <cinttypes>
#include <cstdio>

namespace Tessera {

namespace {

// Manual entries are written with the current hash rules.
constexpr uint32_t manualHashVersion = 5;

// What the panel reads of the packs, copied under the cache's lock.
struct PackState {
    bool singleDirectory = false;
    uint32_t hashVersion = 0;
    // Stays empty when no pack directory is loaded; otherwise it is the path of the first one.
    std::filesystem::path folder;
    bool hasRecord = false;
    ResolvedReplacement record;
};

// The map is only reachable inside the callback, so everything is returned by value. The record in
// particular is copied, because latestReplacement returns a pointer into the map that must not be
// used after the lock is released.
PackState packState(TextureCache& textures, uint64_t hash) {
    return textures.withTextureMap([hash](TextureMap& map) {
        const ReplacementMap& packs = map.replacementMap;
        PackState state;
        state.singleDirectory = packs.databaseLoaded;
        state.hashVersion = packs.database.config.hashVersion;
        if (!packs.directories.empty()) state.folder = packs.directories.front().path;
        if (const ResolvedReplacement* record = latestReplacement(packs.resolvedMaps, hash)) {
            state.hasRecord = true;
            state.record = *record;
        }
        return state;
    });
}

// Has to run in each frame in which the popup should show, under the same ID stack as the
// OpenPopup call. EndPopup is due only when BeginPopupModal returned true.
void messagePopup(const char* name, const char* message, const char* button) {
    if (ImGui::BeginPopupModal(name, nullptr, ImGuiWindowFlags_AlwaysAutoResize)) {
        ImGui::Text("%s", message);
        if (ImGui::Button(button)) ImGui::CloseCurrentPopup();
        ImGui::EndPopup();
    }
}

// The enum's values must follow the order of items, since the index is cast both ways. Returns
// true only in the frame the user picks an entry, so callers write to the cache only then.
template <typename Enum>
bool enumCombo(const char* label, Enum& value, const char* const* items, int count) {
    int index = int(value);
    if (!ImGui::Combo(label, &index, items, count)) return false;
    value = Enum(index);
    return true;
}

} // namespace

// The directory test comes first, so the hash version matters only for a single directory: 5 leads
// to ChooseImage and 4 to Outdated.
ReplaceAction replaceAction(bool singleDirectory, uint32_t hashVersion) {
    if (!singleDirectory) return ReplaceAction::DirectoryOnly;
    return hashVersion >= manualHashVersion ? ReplaceAction::ChooseImage : ReplaceAction::Outdated;
}

std::optional<std::string> packRelativePath(const std::filesystem::path& image, const std::filesystem::path& packFolder) {
    std::error_code ec;
    // Both paths are resolved first, so that symbolic links and ".." parts do not distort the
    // comparison. The weak form also accepts paths whose last parts do not exist.
    const std::filesystem::path canonicalImage = std::filesystem::weakly_canonical(image, ec);
    if (ec) return std::nullopt;
    const std::filesystem::path canonicalFolder = std::filesystem::weakly_canonical(packFolder, ec);
    if (ec) return std::nullopt;
    const std::filesystem::path relative = canonicalImage.lexically_relative(canonicalFolder);
    // For the folder /packs/a, the image /packs/a/sky/1.png gives sky/1.png, while /packs/b/1.png
    // gives ../b/1.png and is refused. An empty result means that no relative path exists.
    if (relative.empty() || relative.is_absolute() || *relative.begin() == "..") return std::nullopt;
    return relative.native();
}

const ResolvedReplacement* latestReplacement(const std::vector<ReplacementLookup>& packs, uint64_t hash) {
    // Goes from the last pack to the first, so later packs override earlier ones. Testing before
    // the decrement ends the loop at 0 without the unsigned index wrapping, and an empty list runs
    // no step.
    for (size_t i = packs.size(); i-- > 0;) {
        const auto found = packs[i].find(hash);
        if (found != packs[i].end()) return &found->second;
    }
    return nullptr;
}

ReplacementShift tileReplacementShift(uint32_t otherModeH) {
    // Takes bits 12 to 13 and 20 to 21. 0x00002000 gives filter 2 and cycle type 0, hence Auto;
    // 0x00202000 has cycle type 2 and gives None.
    const uint32_t filter = (otherModeH >> 12) & 3u, cycleType = (otherModeH >> 20) & 3u;
    return filter != 0 && cycleType != 2 ? ReplacementShift::Auto : ReplacementShift::None;
}

std::string replacementHashText(uint64_t hash) {
    // Sixteen hex digits and the terminating null; 0x1a is padded with zeros to the full width.
    char text[17];
    std::snprintf(text, sizeof(text), "%016" PRIx64, hash);
    return text;
}

void ReplacementPanel::draw(uint64_t hash, ReplacementShift defaultShift) {
    const std::string hashText = replacementHashText(hash);
    ImGui::Text("Hash: 0x%s", hashText.c_str());
    ImGui::SameLine();
    PackState pack = packState(textures_, hash);
    if (ImGui::Button("Replace")) {
        switch (replaceAction(pack.singleDirectory, pack.hashVersion)) {
        case ReplaceAction::DirectoryOnly: ImGui::OpenPopup(directoryOnlyPopup); break;
        case ReplaceAction::Outdated: ImGui::OpenPopup(outdatedPopup); break;
        case ReplaceAction::ChooseImage: {
            // The callback owns a share of the results instead of pointing at the panel, so they
            // stay alive as long as the callback does.
            const std::shared_ptr<DebuggerInspector::FileDialogResults> results = results_;
            FileDialog::openFile({{"Image Files", "dds,png"}}, [results, hash](const std::filesystem::path& path) {
                std::lock_guard lock(results->mutex);
                results->replacementPath = path;
                results->replacementHash = hash;
            });
            break;
        }
        }
    }

    std::filesystem::path chosen;
    {
        std::lock_guard lock(results_->mutex);
        // Several panels can be drawn in one frame, so a path is taken only by the one whose hash
        // it was chosen for. The exchange empties the slot, which means each choice is applied
        // once.
        if (!results_->replacementPath.empty() && results_->replacementHash == hash)
            chosen = std::exchange(results_->replacementPath, {});
    }
    if (!chosen.empty()) {
        const std::optional<std::string> relative = packRelativePath(chosen, pack.folder);
        if (relative) {
            textures_.addReplacement(hash, *relative, defaultShift);
            // Read again so that the new record already shows in this frame.
            pack = packState(textures_, hash);
        } else {
            ImGui::OpenPopup(errorPopup);
        }
    }

    ImGui::SameLine();
    if (ImGui::Button("Copy hash")) ImGui::SetClipboardText(hashText.c_str());

    messagePopup(errorPopup, "The texture must be relative to the current texture pack's directory.",
                 "Close##replaceError");
    messagePopup(outdatedPopup,
                 "The texture database must be upgraded before being able to do manual replacements (use the texture "
                 "hasher tool).",
                 "Close##replaceOutdated");
    messagePopup(directoryOnlyPopup, "Textures can only be replaced when loading a texture pack as a single directory.",
                 "Close##replaceDirectoryOnly");

    // A record with hash 0 counts as no record, and the property controls are left out.
    if (!pack.hasRecord || pack.record.hash == 0) return;
    ImGui::BeginDisabled(!pack.singleDirectory);
    ImGui::Text("Replacement: %s", pack.record.path.c_str());
    static constexpr const char* shifts[] = {"None", "Half", "Auto"};
    static constexpr const char* operations[] = {"Preload", "Stream", "Stall", "Auto"};
    // The combo has already changed the local copy; this call passes the change on to the cache,
    // from which the next frame reads it back.
    if (enumCombo("Shift", pack.record.shift, shifts, 3)) textures_.setReplacementShift(hash, pack.record.shift);
    if (enumCombo("Operation", pack.record.operation, operations, 4))
        textures_.setReplacementOperation(hash, pack.record.operation);
    ImGui::EndDisabled();
    if (!pack.singleDirectory) ImGui::Text("Properties can only be edited when loading a texture pack as a single directory.");
}

} // namespace Tessera

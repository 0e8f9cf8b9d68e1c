/*
 * Passes paths picked in file dialogs to the code that acts on them, through one shared results
 * object. The callback stores each path under the results mutex; the two take functions move the
 * paths out and leave the fields empty. They take no lock themselves, so the caller has to hold it
 * while a callback may still run.
 */
#include "tessera/state/editor_dialogs.hpp"

#include <mutex>
#include <utility>

namespace Tessera {

FileDialogCallback editorDialogCallback(std::shared_ptr<State::FileDialogResults> results, EditorDialog dialog) {
    return [results = std::move(results), dialog](const std::filesystem::path& path) {
        std::lock_guard lock(results->mutex);
        switch (dialog) {
        case EditorDialog::LoadPack:
            results->packPath = path;
            break;
        case EditorDialog::LoadDirectory:
            results->directoryPath = path;
            break;
        case EditorDialog::DumpFolder:
            results->dumpPath = path;
            break;
        case EditorDialog::LoadPacks:
        case EditorDialog::LoadDirectories:
            // Multi-selection dialogs report one path per call; an empty path marks the end and
            // clears the open flag.
            if (!path.empty()) {
                results->packLocations.push_back({path, std::string()});
            } else if (dialog == EditorDialog::LoadPacks) {
                results->openPacksDialog = false;
            } else {
                results->openDirectoriesDialog = false;
            }
            break;
        }
    };
}

EditorDialogResult takeSingleResult(State::FileDialogResults& results, bool saveClicked) {
    using Kind = EditorDialogResult::Kind;
    EditorDialogResult result;
    // One result is handed out per call, so a directory waiting behind a pack is returned the next
    // time.
    if (!results.packPath.empty()) {
        result = {Kind::Pack, std::exchange(results.packPath, {})};
    } else if (!results.directoryPath.empty()) {
        result = {Kind::Directory, std::exchange(results.directoryPath, {})};
    } else if (saveClicked) {
        result.kind = Kind::Save;
    } else if (!results.dumpPath.empty()) {
        result = {Kind::Dump, std::exchange(results.dumpPath, {})};
    }
    return result;
}

std::vector<State::FileDialogResults::PackLocation> takePackLocations(State::FileDialogResults& results) {
    // The list is held back until both dialogs have closed, so a partial selection is not taken.
    if (results.openPacksDialog || results.openDirectoriesDialog) return {};
    return std::exchange(results.packLocations, {});
}

} // namespace Tessera

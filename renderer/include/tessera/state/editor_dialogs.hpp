// Completions of the game editor's file dialogs. A dialog finishes on the thread that ran it, so
// its completion only stores the chosen path in the state's dialog results under their mutex; the
// editor acts on the record on a later frame. Each completion keeps the record alive.
#pragma once

#include "tessera/state/state.hpp"
#include "tessera/tools/file_dialog.hpp"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

namespace Tessera {

enum class EditorDialog : uint32_t {
    LoadPack = 0,        // one "tsz" pack file: the pack path
    LoadDirectory = 1,   // one folder: the directory path
    DumpFolder = 2,      // the folder textures are dumped into: the dump path
    LoadPacks = 3,       // several pack files: one pack location each, then an empty path
    LoadDirectories = 4, // several folders: one pack location each, then an empty path
};

// The completion of one dialog kind. In a selection of several items an empty path ends the
// selection and clears its request, whether or not anything was chosen.
FileDialogCallback editorDialogCallback(std::shared_ptr<State::FileDialogResults> results, EditorDialog dialog);

// The one single result the "Textures" tab acts on in a frame, first match wins: a pack path, a
// directory path, a "Save directory" click, a dump path. A path taken is cleared in the record.
struct EditorDialogResult {
    enum class Kind { None, Pack, Directory, Save, Dump };
    Kind kind = Kind::None;
    std::filesystem::path path;
};
// The caller holds the record's mutex, for as long as it reads the record within the frame.
EditorDialogResult takeSingleResult(State::FileDialogResults& results, bool saveClicked);
// The chosen pack locations, taken out of the record once no selection is pending; none while one
// is. The caller holds the record's mutex.
std::vector<State::FileDialogResults::PackLocation> takePackLocations(State::FileDialogResults& results);

} // namespace Tessera

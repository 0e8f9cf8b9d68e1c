#pragma once
// The runtime's state in one object: what the free functions of the runtime's interface read and
// write. The OS layer keeps its state in its session; this part outlives sessions, because games
// are registered and settings made before the first start and hold across a return to the
// launcher.
#include <atomic>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>

#include "librecomp/game.hpp"
#include "librecomp/heap.hpp"
#include "librecomp/save.hpp"
#include "solstice/renderer.hpp"

namespace recomp {

namespace runtime {
struct SelectedGame {
    GameEntry entry;
    std::string mode;
};
} // namespace runtime

class Runtime {
public:
    // The heap for mod code, placed at every boot; null before the first.
    HeapPtr heap;

    // The registered games, the ones with a valid stored image, and the data folder.
    struct Games {
        std::mutex mutex;
        std::map<std::string, GameEntry, std::less<>> entries;
        std::mutex valid_mutex;
        std::set<std::string, std::less<>> valid_roms;
        std::atomic<ModGameRegistrar> mod_registrar{nullptr};
        std::mutex folder_mutex;
        std::filesystem::path data_folder;
    } games;

    // The game start_game selected, until request_exit.
    struct CurrentGame {
        std::mutex mutex;
        std::optional<runtime::SelectedGame> selected;
    } current_game;

    struct Project {
        std::mutex mutex;
        ProjectVersion version;
        std::atomic<SaveType> save_type{SaveType::none};
    } project;

    // What every session of the OS layer reads its graphics settings from.
    solstice::renderer::GraphicsSettings graphics;

    // The started game's save memory.
    SaveMemory save;
};

// The process's runtime.
Runtime& runtime_state();

} // namespace recomp

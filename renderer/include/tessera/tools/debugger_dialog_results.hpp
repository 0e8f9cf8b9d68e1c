// What the debugger's file dialogs hand back to the debugger window: the dialogs complete inside
// the button handler, on the thread that already holds `mutex`, hence the re-entrant lock.
#pragma once

#include "tessera/textures/load_tile.hpp"

#include <cstdint>
#include <filesystem>
#include <mutex>

namespace Tessera {

struct DebuggerFileDialogResults {
    std::recursive_mutex mutex;
    std::filesystem::path replacementPath; // empty when nothing is pending
    uint64_t replacementHash = 0;
    std::filesystem::path dumpPngPath;
    std::filesystem::path dumpTmemPath;
    LoadTile dumpTile;
    uint32_t dumpTlutMode = 0; // high other-mode word & 0xC000
    uint64_t dumpTmemHash = 0;
};

} // namespace Tessera

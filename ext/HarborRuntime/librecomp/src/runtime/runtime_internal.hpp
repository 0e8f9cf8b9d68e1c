#pragma once
// What the runtime start's units share: the mods mutex with the installed mod context, the
// selected game, the option parser and the Game Start Thread.
#include <cstdint>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "librecomp/context.hpp"
#include "librecomp/game.hpp"
#include "librecomp/mod_management.hpp"
#include "runtime_state.hpp"
#include "solstice/callbacks.hpp"

namespace recomp::runtime {

// The mods mutex: taken after the current-game mutex when both are held.
std::unique_lock<std::mutex> lock_mods();
// The installed mod context, or null; only with the mods mutex held.
ModService* mod_service();

// Start-up: the mods folders, their scan and the mod list; then the exports for mod code.
void prepare_mod_folders();
void register_mod_exports();
std::vector<GameModeMod> game_mode_mods(const std::string& mod_game_id);

std::optional<SelectedGame> selected_game();

// The games whose stored ROM was valid when this run of the runtime started.
using ValidGames = std::set<std::string, std::less<>>;

// --game and --game-mode from the start record's arguments.
void parse_game_options(int32_t argc, const char* const* argv, const ValidGames& valid);

void game_start_thread(uint8_t* rdram, solstice::WindowHandle window);
// One attempt: true when the thread is done (the game was started, or the program quits).
bool boot_game(uint8_t* rdram, recomp_context& ctx);

} // namespace recomp::runtime

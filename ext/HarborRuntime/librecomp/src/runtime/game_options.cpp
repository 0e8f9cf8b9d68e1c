// The --game and --game-mode options: a game chosen on the command line starts at once.
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "librecomp/runtime.hpp"
#include "runtime_internal.hpp"

namespace recomp::runtime {
namespace {

// The quoted name is the mod_game_id, which is what --game accepts, while ROM validity is looked
// up by game_id.
void print_game_list(const ValidGames& valid) {
    for (const GameEntry& game : registered_games()) {
        std::fprintf(stderr, "\"%s\" (%s)%s\n", game.mod_game_id.c_str(), game.display_name.c_str(),
                     valid.contains(game.game_id) ? "" : " (No ROM)");
    }
}

void print_mode_list(const std::vector<GameModeMod>& modes) {
    for (const GameModeMod& m : modes) {
        std::fprintf(stderr, "\"%s\" (%s)%s\n", m.mode_id.c_str(), m.mode_name.c_str(),
                     m.enabled_or_auto_enabled ? "" : " (Disabled)");
    }
}

std::optional<GameEntry> game_by_mod_game_id(std::string_view mod_game_id) {
    for (GameEntry& game : registered_games()) {
        if (game.mod_game_id == mod_game_id) {
            return std::move(game);
        }
    }
    return std::nullopt;
}

// The mode the user asked for, when a mod of the game declares it and is enabled.
bool mode_available(const std::vector<GameModeMod>& modes, const std::string& mode) {
    // The first entry with the requested id decides. A disabled one gets its own message here, and
    // the caller then adds the list of options.
    for (const GameModeMod& m : modes) {
        if (m.mode_id != mode) {
            continue;
        }
        if (!m.enabled_or_auto_enabled) {
            std::fprintf(stderr, "Game mode \"%s\" is disabled. Please enable it on the mods menu first.\n",
                         mode.c_str());
            return false;
        }
        return true;
    }
    return false;
}

} // namespace

// Runs while the Game Start Thread waits for a game. Only the start_game calls at the end let that
// thread go on; a path that returns without one leaves no game selected and the thread still
// waiting.
void parse_game_options(int32_t argc, const char* const* argv, const ValidGames& valid) {
    std::optional<std::string> game_arg;
    std::optional<std::string> mode_arg;
    bool mode_without_value = false;
    for (int32_t i = 1; i < argc; i++) {
        const std::string_view arg = argv[i] != nullptr ? argv[i] : "";
        const bool has_value = i + 1 < argc && argv[i + 1] != nullptr;
        if (arg == "--game") {
            if (has_value) {
                // Advancing i consumes the value, so it is not read as an option itself. For
                // "--game a --game-mode b", i goes from 1 to 2 here and the loop meets --game-mode
                // at 3. A repeated option overwrites the earlier value.
                game_arg = argv[++i];
            } else {
                std::fputs("No argument was specified for the game. Possible options are:\n", stderr);
                print_game_list(valid);
            }
        } else if (arg == "--game-mode") {
            if (has_value) {
                mode_arg = argv[++i];
            } else {
                // Remembered rather than reported here, since the message depends on whether a
                // game was named.
                mode_without_value = true;
            }
        }
    }

    if (!game_arg) {
        if (mode_without_value) {
            std::fputs("No argument was specified for the game mode. The game must be specified first to show the "
                       "options.\n",
                       stderr);
        }
        return;
    }

    const std::optional<GameEntry> game = game_by_mod_game_id(*game_arg);
    const bool has_rom = game && valid.contains(game->game_id);
    // A known game without a valid ROM gets this message and then the general one below; an
    // unknown id gets only the second.
    if (game && !has_rom) {
        std::fprintf(stderr, "Game \"%s\" does not have a valid ROM. Please select a ROM on the launcher first.\n",
                     game_arg->c_str());
    }
    if (!has_rom) {
        std::fprintf(stderr, "Game \"%s\" is not available. Possible options are:\n", game_arg->c_str());
        print_game_list(valid);
        return;
    }

    // The has_rom check above guarantees that game holds a value from here on. A mode given with a
    // value wins over another --game-mode without one.
    if (mode_arg) {
        const std::vector<GameModeMod> modes = game_mode_mods(game->mod_game_id);
        if (!mode_available(modes, *mode_arg)) {
            std::fprintf(stderr, "Game mode \"%s\" is not available. Possible options are:\n", mode_arg->c_str());
            print_mode_list(modes);
            return;
        }
        start_game(game->game_id, *mode_arg);
    } else if (mode_without_value) {
        // Asking for the list of modes does not start the game.
        std::fputs("No argument was specified for the game mode. Possible options are:\n", stderr);
        print_mode_list(game_mode_mods(game->mod_game_id));
    } else {
        start_game(game->game_id);
    }
}

} // namespace recomp::runtime

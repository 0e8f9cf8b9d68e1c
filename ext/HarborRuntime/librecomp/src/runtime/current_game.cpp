// The selected game with its start and exit operations.
#include <mutex>

#include "librecomp/runtime.hpp"
#include "runtime_internal.hpp"
#include "solstice/run_state.hpp"

namespace recomp {

namespace runtime {

std::optional<SelectedGame> selected_game() {
    Runtime::CurrentGame& current = runtime_state().current_game;
    std::lock_guard lock(current.mutex);
    return current.selected;
}

} // namespace runtime

bool start_game(const std::string& game_id, const std::string& game_mode) {
    GameEntry entry;
    if (!find_game(game_id, entry)) {
        return false;
    }
    {
        Runtime::CurrentGame& current = runtime_state().current_game;
        std::lock_guard game_lock(current.mutex);
        auto mods_lock = runtime::lock_mods();
        current.selected = runtime::SelectedGame{entry, game_mode};
        if (ModService* mods = runtime::mod_service()) {
            mods->set_mod_game_mode(game_mode);
        }
        // Game threads keep this selection until the session has ended: an exit request clears
        // the selected game, and a thread the game starts after it must still find its hook.
        select_game_for_threads(entry.thread_create_hook);
    }
    set_game_status(game_status_running);
    return true;
}

void request_exit() {
    raise_exit_flag();
    Runtime::CurrentGame& current = runtime_state().current_game;
    std::lock_guard lock(current.mutex);
    current.selected.reset();
}

std::string current_game_id() { return runtime::selected_game().value().entry.game_id; }

std::string current_game_display_name() { return runtime::selected_game().value().entry.display_name; }

} // namespace recomp

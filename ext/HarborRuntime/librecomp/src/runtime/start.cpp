#include "librecomp/runtime.hpp"

#include <cstdio>
#include <cstring>
#include <thread>

#include "librecomp/controllers.hpp"
#include "librecomp/error.hpp"
#include "librecomp/heap.hpp"
#include "librecomp/rdram.hpp"
#include "librecomp/rsp.hpp"
#include "librecomp/rom_translation.hpp"
#include "librecomp/save.hpp"
#include "runtime_internal.hpp"
#include "solstice/clock.hpp"
#include "solstice/messages.hpp"
#include "solstice/session.hpp"

namespace recomp {
namespace {

bool run_audio_task(uint8_t* rdram, RspDataMemory& dmem, const solstice::OSTask* task) {
    RspTask copy;
    static_assert(sizeof copy.words == sizeof *task);
    std::memcpy(copy.words, task, sizeof copy.words);
    return run_rsp_task(rdram, dmem, copy);
}

void copy_project_version(const Configuration& config) {
    const auto& v = config.project_version;
    if (v.major == -1 && v.minor == -1 && v.patch == -1 && v.suffix.empty()) {
        return;
    }
    set_project_version(ProjectVersion{static_cast<uint16_t>(v.major), static_cast<uint16_t>(v.minor),
                                       static_cast<uint16_t>(v.patch), v.suffix});
}

void install_callbacks(const Configuration& config) {
    set_rsp_microcode_callback(config.rsp.get_rsp_microcode);
    solstice::set_callbacks({rsp_init, run_audio_task}, config.renderer, config.audio, config.input, config.gfx,
                            config.events, config.error, config.threads);
    solstice::set_init_ai_hook(init_ai);
}

// What a start installs goes when it returns, on every path: the callbacks belong to the caller's
// run, and a later start in this process (after a return to the launcher) installs its own. An
// error reported in between reaches standard error only, never a message box whose owner is gone.
struct InstalledCallbacks {
    explicit InstalledCallbacks(const Configuration& config) { install_callbacks(config); }
    ~InstalledCallbacks() {
        set_rsp_microcode_callback(nullptr);
        solstice::set_callbacks({}, {}, {}, {}, {}, {}, {}, {});
        solstice::set_init_ai_hook(nullptr);
    }
    InstalledCallbacks(const InstalledCallbacks&) = delete;
    InstalledCallbacks& operator=(const InstalledCallbacks&) = delete;
};

void run_main_loop(const Configuration& config, solstice::gfx_callbacks_t::gfx_data_t gfx_data) {
    while (!exit_requested()) {
        solstice::sleep_milliseconds(1);
        if (config.gfx.update_gfx != nullptr) {
            config.gfx.update_gfx(gfx_data);
        }
    }
}

// Stored copies with another hash are deleted on the way.
runtime::ValidGames check_games() {
    runtime::ValidGames valid;
    for (const GameEntry& game : registered_games()) {
        if (stored_rom_valid(game)) {
            valid.insert(game.game_id);
        }
    }
    return valid;
}

} // namespace

void start(const Configuration& config) {
    reset_run_state();
    copy_project_version(config);
    const runtime::ValidGames valid_games = check_games();
    const InstalledCallbacks installed(config);
    const runtime::TranslatedRomRoutines rom_routines(config.translate_missing_routines);

    solstice::gfx_callbacks_t::gfx_data_t gfx_data = config.gfx.create_gfx ? config.gfx.create_gfx() : nullptr;
    solstice::WindowHandle window = config.window;
    if (window == nullptr && config.gfx.create_window != nullptr) {
        window = config.gfx.create_window(gfx_data);
    }
    const auto& flags = config.message_flags;
    solstice::set_message_flags(flags[0], flags[1], flags[2], flags[3], flags[4], flags[5], flags[6]);
    runtime::prepare_mod_folders();

    uint8_t* rdram = reserve_rdram();
    if (rdram == nullptr) {
        show_error("Failed to allocate memory!");
        return;
    }
    register_heap_exports();
    runtime::register_mod_exports();

    {
        // The session ends every thread it started, game threads included, before emulated
        // memory goes away below.
        solstice::Session session(solstice::system_clock(), &runtime_state().graphics);
        std::thread game_start(runtime::game_start_thread, rdram, window);
        runtime::parse_game_options(config.argc, config.argv, valid_games);
        run_main_loop(config, gfx_data);

        solstice::post_graphics_shutdown();
        game_start.join();
        solstice::join_event_threads();
        solstice::join_cleanup_thread();
        join_save_writer();
    }
    clear_selected_game_for_threads();
    {
        // No game code runs any more; patched game functions get their code back before a later
        // run in this process loads mods again.
        auto lock = runtime::lock_mods();
        if (ModService* mods = runtime::mod_service()) {
            mods->unload_mods();
        }
    }
    if (!release_rdram(rdram)) {
        std::printf("Failed to free rdram\n");
    }
}

} // namespace recomp

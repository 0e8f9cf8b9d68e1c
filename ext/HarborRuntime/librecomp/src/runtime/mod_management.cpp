/*
 * Keeps the one installed mod service behind a mutex and answers questions about mods through it.
 * Queries by index or id pass through a common helper that locks, asks the service and falls back
 * to a default when none is installed. Boot and shutdown instead take the lock and the service
 * pointer themselves, because they do longer work under one lock.
 */
#include "librecomp/mod_management.hpp"

#include <cstdio>
#include <system_error>

#include <Transmute/instruction.hpp>

#include "runtime_internal.hpp"

namespace recomp {
namespace {

std::mutex g_mods_mutex;
std::unique_ptr<ModService> g_service;

// Tests the service again under the lock, since it may have been replaced or removed after this
// function was set as the registrar.
void register_with_service(const GameEntry& game) {
    auto lock = runtime::lock_mods();
    if (g_service) {
        g_service->register_mod_game(game);
    }
}

// Runs op on the installed context under the mods mutex; without one, the answer of an empty
// mod list.
template <class R, class Op>
R forward(R without_mods, Op op) {
    // The lock is held until the result has been built, so the service cannot be replaced during
    // op. The mutex is not recursive: an op that came back into a function here that locks it
    // would deadlock.
    auto lock = runtime::lock_mods();
    return g_service ? op(*g_service) : without_mods;
}

} // namespace

namespace runtime {

std::unique_lock<std::mutex> lock_mods() { return std::unique_lock(g_mods_mutex); }

ModService* mod_service() { return g_service.get(); }

void prepare_mod_folders() {
    // Comes before the test for a service because the translation of ROM routines decodes
    // instructions too, with or without mods.
    Transmute::init_instruction_decoder();
    const std::filesystem::path data = get_data_folder();
    // The error_code overloads keep a folder that cannot be created from throwing out of the
    // start.
    std::error_code ec;
    std::filesystem::create_directories(data / "mods", ec);
    std::filesystem::create_directories(data / "mod_config", ec);
    auto lock = lock_mods();
    if (!g_service) {
        return;
    }
    g_service->set_folders(data / "mods.json", data / "mod_config");
    // A mod that fails to open is only printed; the mod list is still loaded afterwards.
    for (const ModOpenFailure& f : g_service->scan_mod_folder(data / "mods")) {
        std::printf("Error opening mod %s: %s (%s)\n", f.mod_path.c_str(), f.error.c_str(), f.detail.c_str());
    }
    g_service->load_mod_list();
}

void register_mod_exports() {
    auto lock = lock_mods();
    if (g_service) {
        g_service->register_exports();
    }
}

std::vector<GameModeMod> game_mode_mods(const std::string& mod_game_id) {
    return forward(std::vector<GameModeMod>{}, [&](ModService& s) { return s.game_mode_mods(mod_game_id); });
}

} // namespace runtime

void install_mod_service(std::unique_ptr<ModService> service) {
    bool installed;
    {
        auto lock = runtime::lock_mods();
        // Passing null removes the service, after which the queries give their defaults.
        g_service = std::move(service);
        installed = g_service != nullptr;
    }
    // Set only after the block has released the mutex, because register_with_service takes it
    // itself and would deadlock if called while it was held.
    set_mod_game_registrar(installed ? register_with_service : nullptr);
}

ModConfigValue mod_config_value(size_t mod_index, const std::string& option_id) {
    return forward(ModConfigValue{}, [&](ModService& s) { return s.config_value(mod_index, option_id); });
}

Version mod_version(size_t mod_index) {
    return forward(Version{}, [&](ModService& s) { return s.mod_version(mod_index); });
}

std::optional<std::string> mod_id(size_t mod_index) {
    return forward(std::optional<std::string>{}, [&](ModService& s) { return s.mod_id(mod_index); });
}

std::optional<ModDependency> mod_dependency_details(size_t mod_index, size_t dependency_index) {
    return forward(std::optional<ModDependency>{},
                   [&](ModService& s) { return s.dependency_details(mod_index, dependency_index); });
}

std::optional<std::filesystem::path> mod_file_path(size_t mod_index) {
    return forward(std::optional<std::filesystem::path>{}, [&](ModService& s) { return s.mod_file_path(mod_index); });
}

int32_t mod_dependency_check(size_t mod_index, const std::string& dependency_id) {
    // Also the answer for every dependency when no service is installed.
    constexpr int32_t not_declared = 1;
    return forward(not_declared, [&](ModService& s) { return s.dependency_check(mod_index, dependency_id); });
}

std::optional<std::string> mod_display_name_at(size_t mod_index) {
    return forward(std::optional<std::string>{}, [&](ModService& s) { return s.mod_display_name_at(mod_index); });
}

std::optional<std::pair<std::string, std::string>> mod_import(size_t mod_index, size_t import_index) {
    return forward(std::optional<std::pair<std::string, std::string>>{},
                   [&](ModService& s) { return s.mod_import(mod_index, import_index); });
}

// Needs neither lock nor service; it must name the same folder that prepare_mod_folders creates
// and scans.
std::filesystem::path mods_folder() { return get_data_folder() / "mods"; }

} // namespace recomp

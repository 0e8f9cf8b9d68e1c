#pragma once
// A data folder with its "mods" and "mod_config" folders, mods written into it as folders or
// as archives made by the zip tool, and mod contexts over it.
#include <chrono>
#include <map>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "librecomp/game.hpp"
#include "librecomp/mods/mod_context.hpp"
#include "temp_dir.hpp"

namespace recomp::mods {

// Stands in for the load of a game's mods, which sets the active game and mods.
struct ModContextTestAccess {
    static void set_active_game(ModContext& context, int64_t game) { context.active_game = game; }
    static void activate(ModContext& context, const std::string& mod_id) {
        context.active_mods_by_id[mod_id] = context.mod_index_by_id.at(mod_id);
    }
    static ModEntry& entry(ModContext& context, size_t index) { return context.opened_mods.at(index); }
    static const std::vector<size_t>& code_mods(const ModContext& context) { return context.code_mods; }
    static void set_hook_slot(ModContext& context, const HookSlotKey& key, size_t slot) {
        context.hook_slots[key] = slot;
    }
};

} // namespace recomp::mods

namespace mods_test {

using Files = std::map<std::string, std::string>;

class ModsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        recomp::set_data_folder(dir.path());
        std::filesystem::create_directories(mods());
        std::filesystem::create_directories(dir / "mod_config");
    }

    std::filesystem::path mods() const { return dir / "mods"; }
    std::filesystem::path mods_json() const { return dir / "mods.json"; }

    // A manifest of the game "soccer"; members of `extra` replace or add to the defaults.
    static std::string manifest(const std::string& id, const nlohmann::json& extra = nlohmann::json::object()) {
        nlohmann::json m = {
            {"game_id", "soccer"},
            {"id", id},
            {"display_name", "Mod " + id},
            {"version", "1.0.0"},
            {"authors", {"Tester"}},
            {"minimum_recomp_version", "0.0.0"},
        };
        for (const auto& [key, value] : extra.items()) {
            m[key] = value;
        }
        return m.dump();
    }

    void folder_mod(const std::filesystem::path& folder, const Files& files) const {
        std::filesystem::create_directories(folder);
        for (const auto& [name, data] : files) {
            write_file(folder / name, data);
        }
    }

    // An archive made by the zip tool from the files.
    void zip_mod(const std::filesystem::path& archive, const Files& files) const {
        const std::filesystem::path src = dir / ("zip_src_" + archive.filename().string());
        folder_mod(src, files);
        std::string list;
        for (const auto& [name, data] : files) {
            list += " '" + name + "'";
        }
        run_in(src, "zip -q -X '" + archive.string() + "'" + list);
    }

    // A context that knows the game "soccer" and the data folder's files; with the default quiet
    // time nothing is saved before the context ends.
    std::unique_ptr<recomp::mods::ModContext> make_context(std::chrono::microseconds quiet = std::chrono::hours(1),
                                                           recomp::mods::SavedFileObserver observer = {}) const {
        auto context = std::make_unique<recomp::mods::ModContext>(quiet, std::move(observer));
        context->register_mod_game("soccer");
        context->set_mods_json_path(mods_json());
        context->set_mod_config_folder(dir / "mod_config");
        return context;
    }

    // Scans the mods folder and reads the mod list.
    static void open_all(recomp::mods::ModContext& context, const std::filesystem::path& folder) {
        ::testing::internal::CaptureStdout();
        context.scan_mod_folder(folder);
        ::testing::internal::GetCapturedStdout();
        context.load_mod_list();
    }

    TempDir dir;
};

} // namespace mods_test

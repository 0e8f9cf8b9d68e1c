// The runtime's mod service over a mod context. Mod indices are positions in the context's list
// of opened mods; the runtime hands them on from mod code, so each is checked here.
#include "librecomp/mods/mod_context.hpp"
#include "librecomp/mods/mod_exports.hpp"
#include "librecomp/mods/mod_hooks.hpp"

namespace recomp::mods {
namespace {

// Holds no mod data of its own: calls go to the context, and results are converted to the
// runtime's plain types, such as error text for an error code and a string for a version.
class ContextModService final : public recomp::ModService {
public:
    explicit ContextModService(ModContext& context) : context_(context) {}

    void set_folders(const std::filesystem::path& mod_list_file,
                     const std::filesystem::path& mod_config_folder) override {
        // These two paths are passed to the context and nothing is read here; load_mod_list takes
        // no path, so it depends on what the context holds by then.
        context_.set_mods_json_path(mod_list_file);
        context_.set_mod_config_folder(mod_config_folder);
    }

    std::vector<recomp::ModOpenFailure> scan_mod_folder(const std::filesystem::path& mods_folder) override {
        std::vector<recomp::ModOpenFailure> failures;
        // The scan returns its list by value, so the strings and paths can be moved out of it. The
        // scan also closes the mods opened before, so indices from an earlier scan must not be
        // kept.
        for (ModOpenErrorEntry& e : context_.scan_mod_folder(mods_folder)) {
            failures.push_back({std::move(e.mod_path), error_to_string(e.error), std::move(e.error_param)});
        }
        return failures;
    }

    void load_mod_list() override { context_.load_mod_list(); }

    void register_exports() override {
        register_hook_return_exports();
        register_mod_api_exports();
    }

    void register_mod_game(const recomp::GameEntry& game) override {
        // A game without a mod game id takes no mods, so nothing is registered for it.
        if (!game.mod_game_id.empty()) {
            context_.register_mod_game(game.mod_game_id);
        }
    }

    void set_mod_game_mode(const std::string& mode) override { context_.set_latest_game_mode(mode); }

    std::vector<recomp::GameModeMod> game_mode_mods(const std::string& mod_game_id) override {
        std::vector<recomp::GameModeMod> modes;
        for (const ModDetails& mod : context_.get_all_mod_details(mod_game_id)) {
            if (mod.custom_gamemode) {
                // A game mode counts as on when the user enabled it or when an enabled mod pulls
                // it in as a dependency.
                const bool on = context_.is_mod_enabled(mod.mod_id) || context_.is_mod_dependency_enabled(mod.mod_id);
                // The mod id fills the first two fields, so a mod offers at most one game mode,
                // known by its own id.
                modes.push_back({mod.mod_id, mod.mod_id, mod.display_name, on});
            }
        }
        return modes;
    }

    std::optional<std::string> mod_display_name(const std::string& mod_id) override {
        std::optional<ModDetails> details = context_.get_mod_details(mod_id);
        return details ? std::optional(details->display_name) : std::nullopt;
    }

    // Loading mod code into emulated memory is not part of this build yet: no mod takes space.
    std::vector<recomp::ModLoadFailure> load_mods(const recomp::GameEntry&, const std::string&, uint8_t*, uint32_t,
                                                  uint32_t& used_size) override {
        // The out parameter is written although nothing loads, so the caller reads 0 and not a
        // leftover value.
        used_size = 0;
        return {};
    }

    recomp::ModConfigValue config_value(size_t mod_index, const std::string& option_id) override {
        return std::visit(
            [](const auto& v) -> recomp::ModConfigValue {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, bool>) {
                    // A bool option reaches mod code as a number, true as 1 and false as 0; the
                    // other types pass through unchanged.
                    return uint32_t{v};
                } else {
                    return v;
                }
            },
            context_.get_mod_config_value(mod_index, option_id));
    }

    recomp::Version mod_version(size_t mod_index) override {
        // An unknown index yields a default-constructed version, because this return type has no
        // empty state to signal it.
        return known(mod_index) ? context_.get_mod_version(mod_index) : recomp::Version{};
    }

    std::optional<std::string> mod_id(size_t mod_index) override {
        return known(mod_index) ? std::optional(context_.get_mod_id(mod_index)) : std::nullopt;
    }

    std::optional<recomp::ModDependency> dependency_details(size_t mod_index, size_t dependency_index) override {
        if (!known(mod_index)) {
            return std::nullopt;
        }
        // Details are looked up by id, so the index is first turned into one; the dereference
        // below relies on an opened mod having details.
        const std::optional<ModDetails> details = context_.get_mod_details(context_.get_mod_id(mod_index));
        // With two dependencies, indices 0 and 1 pass and 2 gives an empty result.
        if (dependency_index >= details->dependencies.size()) {
            return std::nullopt;
        }
        const Dependency& dependency = details->dependencies[dependency_index];
        return recomp::ModDependency{dependency.mod_id, dependency.version.to_string()};
    }

    std::optional<std::filesystem::path> mod_file_path(size_t mod_index) override {
        return known(mod_index) ? std::optional(context_.get_mod_path(mod_index)) : std::nullopt;
    }

    int32_t dependency_check(size_t mod_index, const std::string& dependency_id) override {
        // An unknown mod answers NotDeclared. The enum's number goes out as it is, so renumbering
        // DependencyStatus changes what callers see.
        const DependencyStatus status =
            known(mod_index) ? context_.get_dependency_status(mod_index, dependency_id) : DependencyStatus::NotDeclared;
        return static_cast<int32_t>(status);
    }

    std::optional<std::string> mod_display_name_at(size_t mod_index) override {
        return known(mod_index) ? std::optional(context_.get_mod_display_name(mod_index)) : std::nullopt;
    }

    std::optional<std::pair<std::string, std::string>> mod_import(size_t mod_index, size_t import_index) override {
        if (!known(mod_index)) {
            return std::nullopt;
        }
        // Just the mod index is tested here; the import index goes on to the context as it came.
        return context_.get_mod_import(mod_index, import_index);
    }

private:
    // The count is read afresh at each call, since a scan can change it. With three opened mods 0
    // to 2 pass; a negative number turned into size_t becomes huge and fails.
    bool known(size_t mod_index) const { return mod_index < context_.get_mod_count(); }

    // Borrowed, not owned: the context must outlive the service.
    ModContext& context_;
};

} // namespace

// The caller owns the service, and must destroy it before the context.
std::unique_ptr<recomp::ModService> make_mod_service(ModContext& context) {
    return std::make_unique<ContextModService>(context);
}

} // namespace recomp::mods

// The user's choices about the opened mods: which are enabled, which only because an enabled
// mod requires them, which are blocked, in which order they stand; and the two steps through
// which a load prepares each mod.
#include <algorithm>
#include <numeric>
#include <tuple>

#include "librecomp/mods/mod_context.hpp"
#include "version_order.hpp"

namespace recomp::mods {
namespace {

// Restores, changes and reports the set of chosen mods and their order. load_mod_list rebuilds the
// order from the saved list and then turns mods on through enable_mod, which records direct
// choices in enabled_mods and lets walk_requirements collect what they need in
// dependency_enabled_mods. mod_order lists mod indexes by place and mod_order_positions is its
// inverse, so a change to the first must be followed by rebuild_mod_order_positions. Both
// enable_mod and set_mod_order work under mods_mutex, run content type handlers there, and queue a
// save once the lock is released.
bool holds_game(const ModEntry& mod, GameIndex game) {
    return std::find(mod.game_indices.begin(), mod.game_indices.end(), game) != mod.game_indices.end();
}

} // namespace

void ModContext::load_mod_list() {
    // Ids are collected under the lock and enabled after it is released, because enable_mod takes
    // mods_mutex itself.
    std::vector<std::string> to_enable;
    {
        std::lock_guard lock(mods_mutex);
        std::set<std::string> saved_enabled;
        std::vector<std::string> saved_order;
        read_mod_list(mods_json_path, latest_game_mode, saved_enabled, saved_order);

        // New mods keep their scan order ahead of every listed mod, which take their saved order.
        const size_t count = opened_mods.size();
        // A listed mod gets count plus its saved position, which is above every scan index. With
        // A, B, C at 0, 1, 2 and a saved order of X, B, A, where X is not opened, the keys are A
        // 5, B 4 and C 2, so the order becomes C, B, A.
        std::vector<size_t> keys(count);
        std::iota(keys.begin(), keys.end(), 0);
        std::vector<bool> listed(count, false);
        for (size_t position = 0; position < saved_order.size(); position++) {
            auto it = mod_index_by_id.find(saved_order[position]);
            if (it != mod_index_by_id.end()) {
                keys[it->second] = count + position;
                listed[it->second] = true;
            }
        }
        mod_order.resize(count);
        std::iota(mod_order.begin(), mod_order.end(), 0);
        // No two keys are equal, so the unstable std::sort still gives one fixed result.
        std::sort(mod_order.begin(), mod_order.end(), [&](size_t a, size_t b) { return keys[a] < keys[b]; });
        rebuild_mod_order_positions();

        for (size_t i = 0; i < count; i++) {
            const ModManifest& manifest = opened_mods[i].manifest;
            // The manifest's default counts only for a mod missing from the saved order. Once a
            // mod is listed, the saved enabled set decides, so a default-on mod the user turned
            // off stays off.
            if ((!listed[i] && manifest.enabled_by_default) || saved_enabled.contains(manifest.mod_id)) {
                to_enable.push_back(manifest.mod_id);
            }
        }
    }
    for (const std::string& mod_id : to_enable) {
        // No save is queued here, since the state being applied was just read from the saved list.
        enable_mod(mod_id, true, false);
    }
}

// The pointer to member picks which handler to run, so one loop serves both enabling and
// disabling. A content type without that handler is skipped.
void ModContext::call_handlers(ModEntry& entry, ContentTypeHandler ContentTypeInfo::*handler) {
    for (ModContentTypeId id : entry.content_type_ids) {
        const ContentTypeHandler& call = content_types[id].*handler;
        if (call) {
            call(*this, entry);
        }
    }
}

// Follows required dependencies depth first from start_id and adds them to the set passed in.
// start_id itself is added only if something it needs requires it in turn. Ids already in the set
// are not followed again, which also ends the walk on circular dependencies.
void ModContext::walk_requirements(const std::string& start_id, std::unordered_set<std::string>& required,
                                   bool enable_found) {
    std::vector<std::string> stack{start_id};
    while (!stack.empty()) {
        const ModEntry* mod = find_mod(stack.back());
        stack.pop_back();
        if (mod == nullptr) {
            continue;
        }
        for (const Dependency& dependency : mod->manifest.dependencies) {
            if (dependency.optional || required.contains(dependency.mod_id) ||
                is_mod_blocked(dependency.mod_id, dependency.version)) {
                continue;
            }
            // The id is recorded even when no such mod is open; the walk then finds nothing for it
            // and goes on.
            required.insert(dependency.mod_id);
            stack.push_back(dependency.mod_id);
            ModEntry* required_mod = find_mod(dependency.mod_id);
            if (enable_found && runs_handlers() && required_mod != nullptr) {
                call_handlers(*required_mod, &ContentTypeInfo::enable_handler);
            }
        }
    }
}

void ModContext::enable_mod(const std::string& mod_id, bool enabled, bool trigger_save) {
    {
        std::lock_guard lock(mods_mutex);
        ModEntry* mod = find_mod(mod_id);
        if (mod == nullptr) {
            return;
        }
        // While handlers run, only a runtime-toggleable mod of the active game may change. This
        // check and the block check below come before the sets are touched, so a refused call
        // changes nothing and queues no save.
        if (runs_handlers() && !(mod->runtime_toggleable && holds_game(*mod, static_cast<GameIndex>(active_game)))) {
            return;
        }
        if (is_mod_blocked(mod_id, mod->manifest.version)) {
            return;
        }
        if (enabled) {
            // insert reports whether the id was new, so enabling a mod twice does not run its
            // handlers again.
            if (enabled_mods.insert(mod_id).second) {
                if (runs_handlers()) {
                    call_handlers(*mod, &ContentTypeInfo::enable_handler);
                }
                walk_requirements(mod_id, dependency_enabled_mods, true);
            }
        } else if (enabled_mods.erase(mod_id) != 0) {
            if (runs_handlers()) {
                call_handlers(*mod, &ContentTypeInfo::disable_handler);
            }
            // The required set is rebuilt from the mods still enabled, because a dependency can be
            // shared. If A and B both need C, disabling A keeps C through B; disabling B as well
            // drops it.
            std::unordered_set<std::string> still_required;
            for (const std::string& id : enabled_mods) {
                walk_requirements(id, still_required, false);
            }
            // Runs before dependency_enabled_mods is replaced, since the mods to switch off are
            // those in the old set but not in the new one.
            if (runs_handlers()) {
                for (const std::string& id : dependency_enabled_mods) {
                    ModEntry* dropped = still_required.contains(id) ? nullptr : find_mod(id);
                    if (dropped != nullptr) {
                        call_handlers(*dropped, &ContentTypeInfo::disable_handler);
                    }
                }
            }
            dependency_enabled_mods = std::move(still_required);
        }
    }
    if (trigger_save) {
        queue_save(ModConfigQueueSave{});
    }
}

void ModContext::set_mod_order(const std::string& mod_game_id, const std::string& mod_id, size_t position) {
    {
        std::lock_guard lock(mods_mutex);
        auto found = mod_index_by_id.find(mod_id);
        if (found == mod_index_by_id.end()) {
            return;
        }
        const size_t index = found->second;
        // An empty game id counts every mod. A game id that find_game does not know matches none,
        // which sends the mod to the end.
        const std::optional<GameIndex> game = mod_game_id.empty() ? std::nullopt : find_game(mod_game_id);
        auto matches = [&](size_t i) {
            return mod_game_id.empty() || (game && holds_game(opened_mods[i], *game));
        };
        // The mod is taken out first, so position counts only the other mods. With order A, B, C,
        // D, where B and D match the game, moving A to position 1 leaves B, C, D, stops at D and
        // gives B, C, A, D.
        std::erase(mod_order, index);
        // Before the matching entry that has `position` matching entries ahead of it; past the
        // last one, at the end.
        auto place = mod_order.end();
        size_t seen = 0;
        for (auto it = mod_order.begin(); it != mod_order.end(); ++it) {
            // seen grows only on matching entries, because the right side of && is not evaluated
            // for the others.
            if (matches(*it) && seen++ == position) {
                place = it;
                break;
            }
        }
        mod_order.insert(place, index);
        rebuild_mod_order_positions();
        // Only content types the moved mod carries are told, and only after the positions are
        // rebuilt, so a handler that asks for them gets the new order.
        for (ModContentTypeId id : opened_mods[index].content_type_ids) {
            if (content_types[id].reorder_handler) {
                content_types[id].reorder_handler(*this);
            }
        }
    }
    queue_save(ModConfigQueueSave{});
}

// Inverts mod_order: an order of 2, 0, 1 gives positions 1, 2, 0 for mods 0, 1, 2. A mod absent
// from the order keeps no_index.
void ModContext::rebuild_mod_order_positions() {
    mod_order_positions.assign(opened_mods.size(), no_index);
    for (size_t position = 0; position < mod_order.size(); position++) {
        mod_order_positions[mod_order[position]] = position;
    }
}

size_t ModContext::get_mod_order_position(const std::string& mod_id) const {
    auto it = mod_index_by_id.find(mod_id);
    return it == mod_index_by_id.end() ? no_index : mod_order_positions[it->second];
}

size_t ModContext::get_mod_order_position(size_t index) const { return mod_order_positions[index]; }

bool ModContext::is_mod_enabled(const std::string& mod_id) const { return enabled_mods.contains(mod_id); }

bool ModContext::is_mod_dependency_enabled(const std::string& mod_id) const {
    return dependency_enabled_mods.contains(mod_id);
}

// A block covers the stored version and everything below it. A block at 1.2.0 stops 1.1.0 and
// 1.2.0 but lets 1.3.0 through. An entry with reason 0 blocks nothing.
bool ModContext::is_mod_blocked(const std::string& mod_id, const Version& version) const {
    auto it = blocked_mods.find(mod_id);
    if (it == blocked_mods.end() || it->second.reason == 0) {
        return false;
    }
    const Version& highest = it->second.version;
    // Three -1 parts with no suffix mark a block on all versions; compared as a normal version it
    // would sort below real ones and block none of them.
    const bool every_version = highest.major == -1 && highest.minor == -1 && highest.patch == -1 && highest.suffix.empty();
    return every_version || !version_less(highest, version);
}

int32_t ModContext::get_mod_block_reason(const std::string& mod_id) const {
    auto it = blocked_mods.find(mod_id);
    return it == blocked_mods.end() ? 0 : it->second.reason;
}

Version ModContext::get_mod_block_version(const std::string& mod_id) const {
    auto it = blocked_mods.find(mod_id);
    return it == blocked_mods.end() ? Version{} : it->second.version;
}

size_t ModContext::count_game_modes(const std::string& mod_game_id, bool include_disabled) const {
    size_t count = 0;
    for (const ModDetails& mod : get_all_mod_details(mod_game_id)) {
        count += mod.custom_gamemode &&
                 (include_disabled || is_mod_enabled(mod.mod_id) || is_mod_dependency_enabled(mod.mod_id));
    }
    return count;
}

// The checks run from declared to loaded to version, so the first one that fails names the status.
// A loaded version equal to or above the wanted one is Met: wanting 1.2.0, a loaded 1.1.0 gives
// WrongVersion.
DependencyStatus ModContext::get_dependency_status(size_t index, const std::string& dependency_id) const {
    const ModManifest& manifest = opened_mods[index].manifest;
    auto declared = manifest.dependencies_by_id.find(dependency_id);
    if (declared == manifest.dependencies_by_id.end()) {
        return DependencyStatus::NotDeclared;
    }
    auto loaded = active_mods_by_id.find(dependency_id);
    if (loaded == active_mods_by_id.end()) {
        return DependencyStatus::NotLoaded;
    }
    const Version& wanted = manifest.dependencies[declared->second].version;
    return version_less(opened_mods[loaded->second].manifest.version, wanted) ? DependencyStatus::WrongVersion
                                                                              : DependencyStatus::Met;
}

LoadFailure ModContext::prepare_mod_for_load(ModEntry& entry, std::string& detail) {
    // Addresses from an earlier load must not survive, because linking uses them to place
    // functions and sections.
    entry.section_load_addresses.clear();
    const Version& minimum = entry.manifest.minimum_recomp_version;
    // The version check precedes the handlers, so a mod refused here has had none of its content
    // enabled. detail then carries the version it needs.
    if (version_less(get_project_version(), minimum)) {
        detail = minimum.to_string();
        return LoadFailure::RuntimeTooOld;
    }
    call_handlers(entry, &ContentTypeInfo::enable_handler);
    return LoadFailure::Good;
}

// The index comes from active_mods_by_id, so the mod must be entered there first; otherwise
// nothing is added.
void ModContext::add_code_mod(ModEntry& entry) {
    auto it = active_mods_by_id.find(entry.manifest.mod_id);
    if (it != active_mods_by_id.end()) {
        code_mods.push_back(it->second);
    }
}

} // namespace recomp::mods

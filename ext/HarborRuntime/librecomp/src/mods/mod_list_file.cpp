// "mods.json" and the configuration-save thread: changes are collected until a quiet time has
// passed and then written together, one write per file, never on the thread that made them.
#include <pthread.h>

#include "json_file.hpp"
#include "librecomp/error.hpp"
#include "librecomp/mods/mod_context.hpp"

namespace recomp::mods {
namespace {

using nlohmann::json;

// Every element a string, or nothing.
std::optional<std::vector<std::string>> string_array(const json& document, const char* key) {
    auto it = document.find(key);
    if (it == document.end() || !it->is_array()) {
        return std::nullopt;
    }
    std::vector<std::string> strings;
    for (const json& element : *it) {
        if (!element.is_string()) {
            return std::nullopt;
        }
        strings.push_back(element.get<std::string>());
    }
    return strings;
}

} // namespace

// False means that neither the file nor its backup gave a document. A document that parses but is
// not an object still counts as read and leaves all three outputs as the caller set them. Each key
// is handled by itself, so a damaged one does not cost the others.
bool read_mod_list(const std::filesystem::path& path, std::string& latest_game_mode,
                   std::set<std::string>& enabled_mods, std::vector<std::string>& mod_order) {
    std::optional<json> document = read_json_file_or_backup(path);
    if (!document) {
        return false;
    }
    if (!document->is_object()) {
        return true;
    }
    // Ids are added to what the caller's set already holds, while the order below replaces the
    // caller's list whole.
    if (auto enabled = string_array(*document, "enabled_mods")) {
        enabled_mods.insert(enabled->begin(), enabled->end());
    }
    if (auto order = string_array(*document, "mod_order")) {
        mod_order = std::move(*order);
    }
    auto mode = document->find("latest_game_mode");
    // An absent mode leaves the caller's value, while one that is there but not a string empties
    // it.
    if (mode != document->end()) {
        latest_game_mode = mode->is_string() ? mode->get<std::string>() : std::string();
    }
    return true;
}

vlm::FileWriteResult write_mod_list(const std::filesystem::path& path, const std::string& latest_game_mode,
                                    const std::set<std::string>& enabled_mods,
                                    const std::vector<std::string>& mod_order) {
    // Every inner pair starts with a string, so the JSON library builds an object from the list
    // and not an array of arrays.
    const json document = {
        {"enabled_mods", enabled_mods},
        {"latest_game_mode", latest_game_mode},
        {"mod_order", mod_order},
    };
    return write_json_file(path, document);
}

void ModContext::queue_save(ModConfigQueueItem item) { config_save_queue.enqueue(std::move(item)); }

void ModContext::report_save(const std::filesystem::path& file, const vlm::FileWriteResult& written) {
    if (!written.ok) {
        // The user's change would otherwise be gone without a word (a full disk, a folder taken).
        recomp::show_error("Mod settings could not be saved to " + file.string() + " (" + written.error +
                           "); the file keeps its earlier contents.");
    } else if (on_file_saved) {
        on_file_saved(file);
    }
}

// Copies are taken under the locks and written after they are released, so a slow disk never holds
// up a thread that needs the mods. Both arguments are reset even after a failed write; the next
// try comes with the next queued change.
void ModContext::save_pending(std::set<std::string>& pending_mods, bool& save_list) {
    if (!pending_mods.empty()) {
        std::vector<std::pair<recomp::config::Config, json>> configs;
        {
            std::lock_guard mods_lock(mods_mutex);
            for (const std::string& mod_id : pending_mods) {
                // A mod that has gone since its change was queued is skipped. Where both locks are
                // needed, mods_mutex is taken before config_mutex.
                if (const ModEntry* mod = find_mod(mod_id)) {
                    std::lock_guard config_lock(config_mutex);
                    configs.emplace_back(mod->config, mod->config.get_json_config());
                }
            }
        }
        for (auto& [config, document] : configs) {
            report_save(config.get_config_folder() / config.get_file_name(), config.save_config_json(document));
        }
        pending_mods.clear();
    }
    if (save_list) {
        std::set<std::string> enabled;
        std::vector<std::string> order;
        std::string mode;
        {
            std::lock_guard lock(mods_mutex);
            enabled = enabled_mods;
            for (size_t index : mod_order) {
                // The order is kept as indexes into opened_mods, which depend on how this run
                // opened its mods, so the file gets ids instead.
                order.push_back(opened_mods[index].manifest.mod_id);
            }
            mode = latest_game_mode;
        }
        report_save(mods_json_path, write_mod_list(mods_json_path, mode, enabled, order));
        save_list = false;
    }
}

void ModContext::run_config_save_thread() {
    // Linux takes at most 15 characters here, and this name has exactly 15; a longer one would be
    // refused.
    pthread_setname_np(pthread_self(), "Mod Config Save");
    std::set<std::string> pending_mods;
    bool save_list = false;
    // False once the end item has come.
    auto take = [&](ModConfigQueueItem& item) {
        if (auto* save_mod = std::get_if<ModConfigQueueSaveMod>(&item)) {
            // The set folds repeats: ten changes to one mod before the quiet time leave one id and
            // one write.
            pending_mods.insert(std::move(save_mod->mod_id));
            return true;
        }
        if (std::holds_alternative<ModConfigQueueEnd>(item)) {
            return false;
        }
        save_list = true;
        return true;
    };
    for (;;) {
        ModConfigQueueItem item;
        config_save_queue.wait_dequeue(item);
        bool running = take(item);
        // Each item restarts the wait, so a steady stream of changes puts the write off until it
        // pauses. After the end item nothing more is taken.
        while (running && config_save_queue.wait_dequeue_timed(item, save_quiet_time)) {
            running = take(item);
        }
        // Quitting right after a change still keeps it.
        save_pending(pending_mods, save_list);
        if (!running) {
            return;
        }
    }
}

} // namespace recomp::mods

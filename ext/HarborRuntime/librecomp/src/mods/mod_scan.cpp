// The scan of the mods folder: every entry that is a mod file or a folder is opened, then the
// built-in mods that no opened mod replaces.
#include <algorithm>
#include <cstdio>
#include <system_error>

#include "librecomp/mods/mod_context.hpp"

namespace recomp::mods {
namespace {

// The folder's direct entries in name order, so that of two mods with one id the same one wins
// on every machine. A missing or unreadable folder has none.
std::vector<std::filesystem::directory_entry> folder_entries(const std::filesystem::path& folder) {
    std::vector<std::filesystem::directory_entry> entries;
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec);
    for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        entries.push_back(*it);
    }
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
        return a.path().filename().native() < b.path().filename().native();
    });
    return entries;
}

} // namespace

std::vector<ModOpenErrorEntry> ModContext::scan_mod_folder(const std::filesystem::path& folder) {
    close_mods();
    std::vector<ModOpenErrorEntry> errors;
    for (const std::filesystem::directory_entry& listed : folder_entries(folder)) {
        const std::filesystem::path& entry = listed.path();
        const std::string stem = entry.stem().string();
        const std::string extension = entry.extension().string();
        // The type the listing gives, or for a link its target's; a broken link, a loop, a FIFO
        // or a device is no mod and is never opened.
        std::error_code ec;
        const bool regular = listed.is_regular_file(ec);
        const bool folder_mod = !ec && !regular && listed.is_directory(ec);
        const ContainerTypeInfo* container = nullptr;
        const ContainerTypeInfo folder_container{{}, true};
        if (!ec && regular) {
            auto it = container_types.find(extension);
            container = it == container_types.end() ? nullptr : &it->second;
        } else if (!ec && folder_mod) {
            container = &folder_container;
        }
        if (container == nullptr) {
            std::printf("Skipping non-mod %s%s\n", stem.c_str(), extension.c_str());
            continue;
        }
        std::printf("Opening mod %s\n", stem.c_str());
        std::string error_param;
        ModOpenError error = open_mod_file_or_folder(entry, container == &folder_container, error_param,
                                                     container->content_type_ids, container->needs_manifest);
        if (error != ModOpenError::Good) {
            errors.push_back({entry, error, std::move(error_param)});
        }
    }

    for (const auto& [name, image] : builtin_mods) {
        if (mod_index_by_id.contains(name)) {
            continue;
        }
        std::string error_param;
        ModOpenError error = open_mod_from_memory(image.data(), image.size(), error_param, {}, true);
        if (error != ModOpenError::Good) {
            errors.push_back({name, error, std::move(error_param)});
        }
    }
    std::fflush(stdout);
    return errors;
}

} // namespace recomp::mods

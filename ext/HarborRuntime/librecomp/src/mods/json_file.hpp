#pragma once
// The JSON files of the mod system (the mod list and each mod's configuration): read from the
// file or, when that does not parse, from its ".bak" copy; written through a scratch file of its
// own ("<file>.temp.<pid>.<n>") with the previous good version kept as the backup.
#include <filesystem>
#include <optional>

#include <nlohmann/json.hpp>

#include "atomic_files/atomic_file.hpp"

namespace recomp::mods {

// One JSON value from the start of the file; what follows it is not looked at.
std::optional<nlohmann::json> read_json_file(const std::filesystem::path& path);
std::optional<nlohmann::json> read_json_file_or_backup(const std::filesystem::path& path);
// Not ok, with the reason, when the new file is not in place; the old file and its backup are
// then unchanged.
vlm::FileWriteResult write_json_file(const std::filesystem::path& path, const nlohmann::json& document);

} // namespace recomp::mods

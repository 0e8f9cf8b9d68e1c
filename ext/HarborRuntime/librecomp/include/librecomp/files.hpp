#pragma once
// Files the program writes (saves, paks, settings, JSON) are replaced atomically: written to a
// temporary file beside the target, flushed to disk and renamed over it, so a crash or a full
// disk leaves either the old file or the new one, never a torn one.
#include <filesystem>
#include <string>
#include <string_view>

namespace recomp {

struct FileWriteResult {
    bool ok = false;
    std::string error; // what failed, for the caller's message
};

// Writes data to `path` through "<path><temp_suffix>". When backup_suffix is given and the
// target exists, the old file is kept as "<path><backup_suffix>" first.
FileWriteResult write_file_atomic(const std::filesystem::path& path, std::string_view data,
                                  const char* backup_suffix = nullptr, const char* temp_suffix = ".tmp");

} // namespace recomp

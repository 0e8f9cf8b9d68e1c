#pragma once
// Files the program writes (saves, paks, settings, JSON) are replaced atomically: written to a
// temporary file beside the target, flushed to disk and renamed over it, so a crash or a full
// disk leaves either the old file or the new one, never a torn one.
//
// A target that is a symbolic link is written through: the chain is followed to the regular file
// it ends at, the temporary file is made beside that file and renamed over it, so the link stays
// and its target is updated. A dangling link makes the file it names when that file's folder
// exists. A link to anything but a regular file, a loop, or a dangling link into a missing folder
// is itself replaced by the regular file.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace vlm {

struct FileWriteResult {
    bool ok = false;
    std::string error; // what failed, for the caller's message
};

// Whether the file about to be replaced is worth keeping as the backup.
using BackupFilter = std::function<bool(const std::filesystem::path& current)>;

// Writes data to `path` through a scratch file of its own beside it, "<path><temp_suffix>.<pid>.<n>",
// so writers sharing a folder never meet in one. When backup_suffix is given and the target
// exists, the old file is kept as "<path><backup_suffix>" first, unless `keep_backup` says it is
// not worth it (a damaged file must not push out the last good backup).
FileWriteResult write_file_atomic(const std::filesystem::path& path, std::string_view data,
                                  const char* backup_suffix = nullptr, const char* temp_suffix = ".tmp",
                                  const BackupFilter& keep_backup = {});

// Renames a file the program cannot use to the first free "<path><suffix>", "<path><suffix>1", ...
// so the user can recover it and an earlier such copy is not replaced. The new path goes to
// `moved_to`. For a symbolic link the file it ends at is moved, beside itself, and the link is
// left to name the file the next write makes.
FileWriteResult move_aside(const std::filesystem::path& path, const char* suffix, std::filesystem::path& moved_to);

// The two halves of write_file_atomic, for callers that act between them. The first writes and
// flushes a whole file (removing what it wrote when that fails); the second renames a finished
// file over its target and makes the rename durable.
FileWriteResult write_file_synced(const std::filesystem::path& file, std::string_view data);
// Like write_file_synced, into a new scratch file beside `target` named as write_file_atomic names
// its own; its path goes to `scratch`. Scratch files of `target` whose writing process is gone are
// removed first.
FileWriteResult write_scratch_file(const std::filesystem::path& target, std::string_view data, const char* suffix,
                                   std::filesystem::path& scratch);
FileWriteResult move_file_into_place(const std::filesystem::path& from, const std::filesystem::path& to);

} // namespace vlm

#include "atomic_files/atomic_file.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <string>

namespace vlm {
namespace {

FileWriteResult failure(const std::string& what, const std::filesystem::path& p) {
    return {false, what + " " + p.string() + ": " + std::strerror(errno)};
}

bool write_all(int fd, std::string_view data) {
    const char* p = data.data();
    size_t left = data.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

std::filesystem::path folder_of(const std::filesystem::path& p) {
    return p.has_parent_path() ? p.parent_path() : std::filesystem::path(".");
}

// The file a write to `path` lands in. A symbolic link is followed to the regular file at the
// end of its chain, so a pak, settings file or list the user keeps elsewhere stays linked and is
// what changes; a dangling link names the file to create, as a plain write through it would,
// when that file's folder exists. A link to anything else (a device, a FIFO, a folder), a loop,
// and a dangling link into a missing folder are replaced themselves, so the data still lands in
// a regular file rather than being lost.
std::filesystem::path write_target(const std::filesystem::path& path) {
    constexpr int max_links = 40; // as the kernel allows in one path
    std::filesystem::path at = path;
    for (int links = 0; links <= max_links; ++links) {
        struct stat st {};
        if (::lstat(at.c_str(), &st) != 0) {
            struct stat folder {};
            const bool creatable = links > 0 && errno == ENOENT && ::stat(folder_of(at).c_str(), &folder) == 0 &&
                                   S_ISDIR(folder.st_mode);
            return creatable ? at : path;
        }
        if (!S_ISLNK(st.st_mode)) {
            return S_ISREG(st.st_mode) ? at : path;
        }
        std::error_code ec;
        const std::filesystem::path next = std::filesystem::read_symlink(at, ec);
        if (ec || next.empty()) {
            return path;
        }
        at = next.is_absolute() ? next : folder_of(at) / next;
    }
    return path;
}

// Scratch names are "<target><suffix>.<pid>.<n>": two writers of one file (two instances sharing
// a data folder, or two threads) never share one, and the pid tells whether the writer lives.
std::string scratch_prefix(const std::filesystem::path& target, const char* suffix) {
    return target.filename().string() + suffix + ".";
}

std::filesystem::path scratch_name(const std::filesystem::path& target, const char* suffix) {
    static std::atomic<uint64_t> counter{0};
    return folder_of(target) /
           (scratch_prefix(target, suffix) + std::to_string(::getpid()) + "." + std::to_string(counter++));
}

bool process_is_gone(const std::string& digits) {
    pid_t pid = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), pid);
    if (ec != std::errc() || end != digits.data() + digits.size() || pid <= 0) {
        return false;
    }
    return ::kill(pid, 0) != 0 && errno == ESRCH;
}

// What a writer killed mid-write left of this target; other writers' scratch files stay.
void remove_orphaned_scratch_files(const std::filesystem::path& target, const char* suffix) {
    const std::string prefix = scratch_prefix(target, suffix);
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder_of(target), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.compare(0, prefix.size(), prefix) != 0) {
            continue;
        }
        const size_t dot = name.find('.', prefix.size());
        if (dot != std::string::npos && process_is_gone(name.substr(prefix.size(), dot - prefix.size()))) {
            std::error_code remove_error;
            std::filesystem::remove(it->path(), remove_error);
        }
    }
}

FileWriteResult write_and_sync(int fd, const std::filesystem::path& file, std::string_view data) {
    if (!write_all(fd, data) || ::fsync(fd) != 0) {
        FileWriteResult r = failure("cannot write", file);
        ::close(fd);
        ::unlink(file.c_str());
        return r;
    }
    if (::close(fd) != 0) {
        FileWriteResult r = failure("cannot write", file);
        ::unlink(file.c_str());
        return r;
    }
    return {true, {}};
}

} // namespace

FileWriteResult write_file_synced(const std::filesystem::path& file, std::string_view data) {
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        return failure("cannot create", file);
    }
    return write_and_sync(fd, file, data);
}

FileWriteResult write_scratch_file(const std::filesystem::path& path, std::string_view data, const char* suffix,
                                   std::filesystem::path& scratch) {
    // Beside the file the rename will replace, so the rename stays within one folder.
    const std::filesystem::path target = write_target(path);
    remove_orphaned_scratch_files(target, suffix);
    int fd = -1;
    do {
        scratch = scratch_name(target, suffix);
        fd = ::open(scratch.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    } while (fd < 0 && errno == EEXIST);
    if (fd < 0) {
        return failure("cannot create", scratch);
    }
    return write_and_sync(fd, scratch, data);
}

FileWriteResult move_file_into_place(const std::filesystem::path& from, const std::filesystem::path& path) {
    const std::filesystem::path to = write_target(path);
    if (::rename(from.c_str(), to.c_str()) != 0) {
        return failure("cannot replace", to);
    }
    // Make the rename itself durable.
    int dfd = ::open(folder_of(to).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return {true, {}};
}

FileWriteResult move_aside(const std::filesystem::path& given, const char* suffix, std::filesystem::path& moved_to) {
    moved_to.clear();
    // A linked file is moved aside beside its target, and the link is left to name the file the
    // next write creates: a hard link of the link itself would keep only the link.
    const std::filesystem::path path = write_target(given);
    for (int i = 0; i < 100; i++) {
        std::filesystem::path aside = path;
        aside += i == 0 ? std::string(suffix) : suffix + std::to_string(i);
        std::error_code ec;
        if (std::filesystem::exists(std::filesystem::symlink_status(aside, ec))) {
            continue;
        }
        // The free name is taken at once, so a second program moving its own copy aside at the
        // same moment cannot land on it.
        if (::link(path.c_str(), aside.c_str()) != 0) {
            if (errno == EEXIST) {
                continue;
            }
            // File systems without hard links: a rename, which may replace a copy made meanwhile.
            if (::rename(path.c_str(), aside.c_str()) != 0) {
                return failure("cannot rename", path);
            }
        } else if (::unlink(path.c_str()) != 0) {
            FileWriteResult r = failure("cannot remove", path);
            ::unlink(aside.c_str());
            return r;
        }
        moved_to = aside;
        return {true, {}};
    }
    return {false, "no free name beside " + path.string() + " to keep it under"};
}

FileWriteResult write_file_atomic(const std::filesystem::path& path, std::string_view data,
                                  const char* backup_suffix, const char* temp_suffix, const BackupFilter& keep_backup) {
    const std::filesystem::path target = write_target(path);
    std::filesystem::path tmp;
    if (FileWriteResult r = write_scratch_file(target, data, temp_suffix, tmp); !r.ok) {
        return r;
    }
    if (backup_suffix != nullptr) {
        // A hard link keeps the old file whole as the backup without copying it; it is made under
        // a scratch name and renamed over the old backup, so some backup exists at every moment.
        std::filesystem::path bak = path;
        bak += backup_suffix;
        remove_orphaned_scratch_files(bak, ".tmp");
        const std::filesystem::path bak_tmp = scratch_name(bak, ".tmp");
        std::error_code exists_error;
        if (std::filesystem::exists(path, exists_error) && (!keep_backup || keep_backup(path))) {
            // File systems without hard links get a copy instead.
            std::error_code copy_error;
            // The link is made to the file itself: a hard link of a symbolic link would keep
            // the link, and so nothing once the target is replaced.
            const bool kept = ::link(target.c_str(), bak_tmp.c_str()) == 0 ||
                              std::filesystem::copy_file(path, bak_tmp, copy_error);
            if (!kept || ::rename(bak_tmp.c_str(), bak.c_str()) != 0) {
                FileWriteResult r = failure("cannot keep a backup of", path);
                ::unlink(bak_tmp.c_str());
                ::unlink(tmp.c_str());
                return r;
            }
        }
    }
    FileWriteResult r = move_file_into_place(tmp, target);
    if (!r.ok) {
        ::unlink(tmp.c_str());
    }
    return r;
}

} // namespace vlm

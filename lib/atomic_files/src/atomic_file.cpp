#include "atomic_files/atomic_file.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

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

} // namespace

FileWriteResult write_file_synced(const std::filesystem::path& file, std::string_view data) {
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        return failure("cannot create", file);
    }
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

FileWriteResult move_file_into_place(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (::rename(from.c_str(), to.c_str()) != 0) {
        return failure("cannot replace", to);
    }
    // Make the rename itself durable.
    std::filesystem::path dir = to.has_parent_path() ? to.parent_path() : std::filesystem::path(".");
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return {true, {}};
}

FileWriteResult write_file_atomic(const std::filesystem::path& path, std::string_view data,
                                  const char* backup_suffix, const char* temp_suffix) {
    std::filesystem::path tmp = path;
    tmp += temp_suffix;
    if (FileWriteResult r = write_file_synced(tmp, data); !r.ok) {
        return r;
    }
    if (backup_suffix != nullptr) {
        // A hard link keeps the old file whole as the backup without copying it; it is made under
        // a scratch name and renamed over the old backup, so some backup exists at every moment.
        std::filesystem::path bak = path;
        bak += backup_suffix;
        std::filesystem::path bak_tmp = bak;
        bak_tmp += ".tmp";
        ::unlink(bak_tmp.c_str());
        std::error_code exists_error;
        if (std::filesystem::exists(path, exists_error)) {
            // File systems without hard links get a copy instead.
            std::error_code copy_error;
            const bool kept = ::link(path.c_str(), bak_tmp.c_str()) == 0 ||
                              std::filesystem::copy_file(path, bak_tmp, copy_error);
            if (!kept || ::rename(bak_tmp.c_str(), bak.c_str()) != 0) {
                FileWriteResult r = failure("cannot keep a backup of", path);
                ::unlink(bak_tmp.c_str());
                ::unlink(tmp.c_str());
                return r;
            }
        }
    }
    FileWriteResult r = move_file_into_place(tmp, path);
    if (!r.ok) {
        ::unlink(tmp.c_str());
    }
    return r;
}

} // namespace vlm

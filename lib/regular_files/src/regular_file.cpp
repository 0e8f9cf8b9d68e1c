#include "regular_files/regular_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

namespace vlm {
namespace {

// Reads to the end of the file in chunks, so a file that grows past its size when opened cannot
// push the buffer past the cap.
template <typename Bytes>
FileRead read_into(const std::filesystem::path& path, uint64_t cap, Bytes& out) {
    out.clear();
    const RegularFile file = open_regular_file(path, cap);
    FileRead r{file.problem, file.size, file.error};
    if (file.fd < 0) {
        return r;
    }
    constexpr size_t chunk = size_t{1} << 16;
    out.reserve(static_cast<size_t>(file.size) + 1);
    size_t got = 0;
    for (;;) {
        // The size found when opened, then one byte to see the end; only a file that grows (or
        // one whose size says nothing, as the kernel's own files report 0) is read on in chunks,
        // and one byte past the cap is room enough to tell that it was passed.
        const uint64_t want64 = got < file.size    ? file.size - got
                                : got == file.size ? 1
                                                   : std::min<uint64_t>(chunk, cap + 1 - got);
        const size_t want = static_cast<size_t>(want64);
        out.resize(got + want);
        const ssize_t n = ::read(file.fd, out.data() + got, want);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            r = {FileProblem::unreadable, got, errno};
            break;
        }
        got += static_cast<size_t>(n);
        if (got > cap) {
            r = {FileProblem::too_large, got, 0};
            break;
        }
        if (n == 0) {
            r.size = got;
            break;
        }
    }
    ::close(file.fd);
    out.resize(r.ok() ? got : 0);
    return r;
}

} // namespace

RegularFile open_regular_file(const std::filesystem::path& path, uint64_t cap) {
    RegularFile r;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        r.error = errno;
        r.problem = errno == ENOENT || errno == ENOTDIR ? FileProblem::missing : FileProblem::unreadable;
        return r;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        r.error = errno;
        r.problem = FileProblem::unreadable;
    } else if (S_ISDIR(st.st_mode)) {
        r.problem = FileProblem::folder;
    } else if (!S_ISREG(st.st_mode)) {
        r.problem = FileProblem::not_regular;
    } else if (static_cast<uint64_t>(st.st_size) > cap) {
        r.problem = FileProblem::too_large;
        r.size = static_cast<uint64_t>(st.st_size);
    } else {
        // Reads of a regular file never block, but the flag would make a later use of the
        // descriptor surprising.
        const int flags = ::fcntl(fd, F_GETFL);
        if (flags >= 0) {
            ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
        }
        r.fd = fd;
        r.size = static_cast<uint64_t>(st.st_size);
        r.problem = FileProblem::none;
        return r;
    }
    ::close(fd);
    return r;
}

FileRead read_regular_file(const std::filesystem::path& path, uint64_t cap, std::string& out) {
    return read_into(path, cap, out);
}

FileRead read_regular_file(const std::filesystem::path& path, uint64_t cap, std::vector<uint8_t>& out) {
    return read_into(path, cap, out);
}

FileRead read_regular_file_start(const std::filesystem::path& path, uint8_t* destination, size_t count, size_t& got) {
    got = 0;
    const RegularFile file = open_regular_file(path, UINT64_MAX);
    FileRead r{file.problem, file.size, file.error};
    if (file.fd < 0) {
        return r;
    }
    while (got < count) {
        const ssize_t n = ::read(file.fd, destination + got, count - got);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            r = {FileProblem::unreadable, file.size, errno};
            break;
        }
        if (n == 0) {
            break;
        }
        got += static_cast<size_t>(n);
    }
    ::close(file.fd);
    return r;
}

std::string describe_file_problem(FileProblem problem, uint64_t size, uint64_t cap, int error) {
    switch (problem) {
    case FileProblem::none:
        return {};
    case FileProblem::folder:
        return "is a folder";
    case FileProblem::not_regular:
        return "is not a regular file";
    case FileProblem::too_large:
        return "has " + std::to_string(size) + " bytes, over the limit of " + std::to_string(cap) + " bytes";
    case FileProblem::missing:
    case FileProblem::unreadable:
        break;
    }
    return std::string("cannot be read: ") + std::strerror(error != 0 ? error : EIO);
}

} // namespace vlm

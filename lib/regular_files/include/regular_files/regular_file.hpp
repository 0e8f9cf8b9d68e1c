#pragma once
// Files that come from outside (settings, lists, libraries, images the user picks) are read only
// when they are regular files under a size cap for their kind. A FIFO, a device or a huge sparse
// file in their place must neither hang the program nor exhaust its memory, so the file is
// opened without blocking and checked before a byte of it is allocated.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace vlm {

enum class FileProblem {
    none,
    missing,     // nothing of that name, or a folder on its way is missing
    unreadable,  // there, but it cannot be opened, checked or read (`error` holds the errno)
    folder,
    not_regular, // a FIFO, a device or a socket
    too_large,   // over the cap when opened, or grown past it while read
};

struct RegularFile {
    int fd = -1;       // open for reading when `problem` is none; the caller closes it
    uint64_t size = 0; // the size when opened; when too_large, the size found
    FileProblem problem = FileProblem::unreadable;
    int error = 0;
};

// Opens `path` for reading when it is a regular file of at most `cap` bytes.
RegularFile open_regular_file(const std::filesystem::path& path, uint64_t cap);

struct FileRead {
    FileProblem problem = FileProblem::unreadable;
    uint64_t size = 0; // as RegularFile::size
    int error = 0;
    bool ok() const { return problem == FileProblem::none; }
};

// The whole file into `out` (cleared first, and left empty on failure). The cap also holds for a
// file that grows while it is read.
FileRead read_regular_file(const std::filesystem::path& path, uint64_t cap, std::string& out);
FileRead read_regular_file(const std::filesystem::path& path, uint64_t cap, std::vector<uint8_t>& out);

// At most `count` bytes from the start of a regular file of any size into `destination`; `got`
// says how many came (fewer at the file's end). The result's size is the file's when opened.
FileRead read_regular_file_start(const std::filesystem::path& path, uint8_t* destination, size_t count, size_t& got);

// The problem in a few words for a message that names the file: "is not a regular file",
// "has 5 bytes, over the limit of 4 bytes", the system's text of the error.
std::string describe_file_problem(FileProblem problem, uint64_t size, uint64_t cap, int error);
inline std::string describe_file_problem(const FileRead& r, uint64_t cap) {
    return describe_file_problem(r.problem, r.size, cap, r.error);
}

} // namespace vlm

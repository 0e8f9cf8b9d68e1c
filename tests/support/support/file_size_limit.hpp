#pragma once
// Makes file writes fail as on a full disk, for one scope: no regular file of this process may
// grow past the given size. Writers that scratch-write under names of their own cannot be
// blocked by a folder in the way; this blocks them all, whatever the names. Small output such
// as captured standard error still fits under the limit.
#include <cstddef>
#include <sys/resource.h>

namespace support {

class FileSizeLimit {
public:
    explicit FileSizeLimit(size_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit previous_{};
    void (*previous_handler_)(int) = nullptr;
};

} // namespace support

#include "support/file_size_limit.hpp"

#include <csignal>

namespace support {

FileSizeLimit::FileSizeLimit(size_t bytes) {
    getrlimit(RLIMIT_FSIZE, &previous_);
    // A write past the limit then fails with EFBIG instead of ending the process.
    previous_handler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = previous_;
    limit.rlim_cur = static_cast<rlim_t>(bytes);
    setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &previous_);
    std::signal(SIGXFSZ, previous_handler_);
}

} // namespace support

#include "support/rom_translations.hpp"

#include <poll.h>
#include <unistd.h>

#include <cstdio>

namespace support {

std::string rom_translations_in(std::string_view output) {
    std::string found;
    for (size_t at = output.find(rom_translation_line); at != std::string_view::npos;
         at = output.find(rom_translation_line, at + 1)) {
        const size_t end = output.find('\n', at);
        found += output.substr(at, end == std::string_view::npos ? std::string_view::npos : end + 1 - at);
    }
    return found;
}

StandardErrorTranslations::StandardErrorTranslations() {
    int fds[2];
    std::fflush(stderr);
    if (pipe(fds) != 0) {
        return;
    }
    saved_ = dup(STDERR_FILENO);
    dup2(fds[1], STDERR_FILENO);
    close(fds[1]);
    read_end_ = fds[0];
    forward_ = std::thread([this] {
        forwarder_.store(gettid());
        char buffer[4096];
        for (;;) {
            // A child that inherited standard error may hold the pipe open past the scope: once
            // stopping, what is left is drained and the watch ends when the pipe falls quiet.
            pollfd ready{read_end_, POLLIN, 0};
            if (poll(&ready, 1, 100) == 0) {
                if (stopping_.load()) {
                    break;
                }
                continue;
            }
            const ssize_t n = read(read_end_, buffer, sizeof buffer);
            if (n <= 0) {
                break;
            }
            for (ssize_t done = 0; done < n;) {
                const ssize_t w = write(saved_, buffer + done, static_cast<size_t>(n - done));
                if (w <= 0) {
                    break;
                }
                done += w;
            }
            text_.append(buffer, static_cast<size_t>(n));
        }
    });
}

void StandardErrorTranslations::stop() {
    if (stopped_ || saved_ < 0) {
        return;
    }
    stopped_ = true;
    std::fflush(stderr);
    // The pipe's last writer goes with the copy put back over standard error; the reader then
    // sees its end.
    dup2(saved_, STDERR_FILENO);
    stopping_.store(true);
    forward_.join();
    close(read_end_);
    close(saved_);
}

std::string StandardErrorTranslations::lines() {
    stop();
    return rom_translations_in(text_);
}

pid_t StandardErrorTranslations::forwarder() const {
    while (forward_.joinable() && forwarder_.load() == 0) {
        std::this_thread::yield();
    }
    return forwarder_.load();
}

StandardErrorTranslations::~StandardErrorTranslations() { stop(); }

} // namespace support

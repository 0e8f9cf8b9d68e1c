#pragma once
// The line the runtime writes when a lookup miss is served by translating the routine from the
// ROM. A program-level run that is not about that path must not show it: on a synthetic image it
// would stand for a miss that the translation hid.
#include <sys/types.h>

#include <atomic>
#include <string>
#include <string_view>
#include <thread>

namespace support {

inline constexpr std::string_view rom_translation_line = "Translated the game routine at";

// The lines of `output` that report such a translation, one per line; empty when none.
std::string rom_translations_in(std::string_view output);

// For its scope, everything this process writes to standard error still reaches it, and the
// translation lines among it are kept.
class StandardErrorTranslations {
public:
    StandardErrorTranslations();
    ~StandardErrorTranslations();
    StandardErrorTranslations(const StandardErrorTranslations&) = delete;
    StandardErrorTranslations& operator=(const StandardErrorTranslations&) = delete;

    // The translation lines seen, once the watch is over (this call ends it).
    std::string lines();
    // The host thread that forwards the bytes, for tests that count the process's threads.
    pid_t forwarder() const;

private:
    void stop();
    int saved_ = -1;
    int read_end_ = -1;
    std::thread forward_;
    std::string text_;
    bool stopped_ = false;
    std::atomic<bool> stopping_{false};
    std::atomic<pid_t> forwarder_{0};
};

} // namespace support

/*
 * Routes error messages into one mutex-guarded static list while an ErrorCapture lives, since the
 * static callback has no object to store them in.
 */
#pragma once
// Collects what reaches the host's error box for the scope of a test.
#include <mutex>
#include <string>
#include <vector>

#include "librecomp/error.hpp"

namespace support {

class ErrorCapture {
public:
    // The list outlives each capture, so it is emptied here; constructing a second capture also
    // empties what a live first one collected.
    ErrorCapture() {
        std::lock_guard lock(mutex());
        texts().clear();
        recomp::set_error_message_callback(&record);
    }
    ~ErrorCapture() { recomp::set_error_message_callback(nullptr); }
    ErrorCapture(const ErrorCapture&) = delete;
    ErrorCapture& operator=(const ErrorCapture&) = delete;

    // Copies under the lock, so later messages don't change the result.
    std::vector<std::string> messages() const {
        std::lock_guard lock(mutex());
        return texts();
    }

private:
    static std::mutex& mutex() {
        static std::mutex m;
        return m;
    }
    static std::vector<std::string>& texts() {
        static std::vector<std::string> t;
        return t;
    }
    static void record(const std::string& text) {
        std::lock_guard lock(mutex());
        texts().push_back(text);
    }
};

} // namespace support

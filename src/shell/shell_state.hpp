#pragma once
// What the program's start-up decides for the host callbacks: the data folder, the session's
// launch mode and the shared aspect value. Start-up fills these before the runtime runs; the
// callbacks read them on game threads and the main thread.
#include <atomic>
#include <cstdint>
#include <filesystem>

namespace vlm {

struct ShellSettings {
    std::filesystem::path data_folder;
    // 0 off, 1 local two players, 2-5 the online modes; set from the online start on.
    std::atomic<uint32_t> launch_mode{0};
    // Picture width over 4:3 width, at least 1; written by the main thread, read by hooks.
    std::atomic<float> aspect_value{1.0f};
};

ShellSettings& shell_settings();

constexpr bool mode_is_online(uint32_t mode) { return mode >= 2 && mode <= 5; }
constexpr bool mode_has_second_player(uint32_t mode) { return mode != 0; }

inline bool session_is_online() { return mode_is_online(shell_settings().launch_mode.load()); }
inline bool session_has_second_player() { return mode_has_second_player(shell_settings().launch_mode.load()); }

} // namespace vlm

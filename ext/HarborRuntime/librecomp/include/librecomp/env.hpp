#pragma once
// The VLM_ environment switches. Most are read at their first use and kept for the process;
// the display switches are read at every session pass, and a few at every use, as noted.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace recomp::env {

// The variable's value, or `fallback` when it is not set (a set but empty variable gives "").
std::string env_string(const char* name, std::string_view fallback);
std::optional<std::string> env_value(const char* name);

// A decimal integer from the leading digits after an optional sign; no digits gives 0.
int64_t parse_int(std::string_view text);

// Per session pass.
struct DisplayDefaults {
    bool pal = false;        // the release's video standard
    bool fullscreen = false; // launcher settings
    bool widescreen = false;
};
struct DisplaySwitches {
    int32_t vi_rate;         // Hz
    int32_t resolution_mode; // 0 original, 1 twice original, 2 automatic
    int32_t window_mode;     // 0 windowed, 1 fullscreen
    int32_t aspect_mode;     // 0 original, 1 expand
    int32_t hud_ratio_mode;  // same value as aspect_mode
    int32_t msaa_mode;       // 0 none, 1 2x, 2 4x, 3 8x
};
DisplaySwitches read_display_switches(const DisplayDefaults& defaults);

// The rate divides frame and audio timings: values outside this range are refused with a
// warning and the release's own rate kept.
constexpr int64_t min_vi_rate = 10;
constexpr int64_t max_vi_rate = 1000;
int32_t vi_rate(bool pal);

// Overwrites the user's value with the launcher setting; the renderer reads it.
void write_player_shadows(bool on);

// Read once. The cushion multiplies into the audio queue's byte limit: values outside
// 0..max_audio_cushion are refused with a warning and the default kept.
constexpr int64_t max_audio_cushion = 1000;
std::optional<int64_t> audio_cushion_switch();
int64_t audio_cushion(bool online); // unset: 2, or 6 online
bool audio_debug_once();
bool fps_report();
int64_t max_fps();     // 0: no cap
std::optional<std::string> input_file();
int32_t paks();        // 0..4, default 1
bool tv_ntsc();
bool allow_hires();
std::optional<uint8_t> force_res();
std::optional<int32_t> player_lod(bool full_detail); // none: leave the game's choice
bool debug();
std::optional<std::string> sprite_log();
std::optional<std::string> dl_dump();
int64_t dl_delay_ms(); // 0: none
bool timing();
bool early_dp();
bool net_debug();

struct MemoryDumpSchedule {
    float start_seconds;
    std::string path;
    std::optional<int32_t> count;
    std::optional<float> interval_seconds;
};
std::optional<MemoryDumpSchedule> memdump_at();

struct ResolutionSwitch {
    float at_seconds;
    int32_t mode;
};
std::optional<ResolutionSwitch> switch_res_at();

// Read at every use.
bool audio_debug_now();
enum class PresentMode { renderer_default, console, early, skip };
PresentMode present_mode(); // at renderer creation
bool double_buffering();    // at every configuration change
std::optional<std::string> data_dir(); // at start

} // namespace recomp::env

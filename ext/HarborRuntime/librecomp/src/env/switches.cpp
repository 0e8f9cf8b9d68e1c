/*
 * Turns environment variables into typed settings, replacing what is missing with a default. Text
 * comes in through env_value or the presence test is_set, and parse_int makes numbers of it.
 * Functions holding a static local read their variable on the first call and keep that answer for
 * the life of the process, so later changes to the environment do not reach them. The others, such
 * as the display switches, the present mode and the data folder, look again on each call.
 */
#include "librecomp/env.hpp"

#include <cstdio>
#include <cstdlib>

namespace recomp::env {
namespace {

// Presence alone counts: a variable set to "0" or to nothing still turns its switch on.
bool is_set(const char* name) { return std::getenv(name) != nullptr; }

std::optional<int64_t> int_value(const char* name) {
    if (std::optional<std::string> v = env_value(name)) {
        return parse_int(*v);
    }
    return std::nullopt;
}

// A number that scales or divides timings: outside its sensible range it is refused with a
// warning, so the caller keeps its default instead of dividing by zero or overflowing.
std::optional<int64_t> int_in_range(const char* name, int64_t min, int64_t max, const char* unit) {
    std::optional<std::string> text = env_value(name);
    if (!text) {
        return std::nullopt;
    }
    // Text without leading digits parses as 0, so it is refused only where 0 lies outside the
    // range.
    const int64_t v = parse_int(*text);
    if (v < min || v > max) {
        std::fprintf(stderr, "[WARN] %s \"%s\" is outside %lld..%lld %s; the default is kept\n", name, text->c_str(),
                     static_cast<long long>(min), static_cast<long long>(max), unit);
        return std::nullopt;
    }
    return v;
}

} // namespace

// The text is copied, so the result stays valid when the environment is changed later.
std::optional<std::string> env_value(const char* name) {
    const char* v = std::getenv(name);
    return v != nullptr ? std::optional<std::string>(v) : std::nullopt;
}

std::string env_string(const char* name, std::string_view fallback) {
    return env_value(name).value_or(std::string(fallback));
}

// Reads an optional sign and the digits after it, and stops at the first other character: "12ms"
// gives 12, while "abc" and " 5" give 0.
int64_t parse_int(std::string_view text) {
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        i++;
    }
    // Saturates instead of overflowing; every caller range-checks the result anyway.
    constexpr int64_t limit = INT64_MAX / 10 - 9;
    int64_t v = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; i++) {
        // Below the limit, ten times v plus a digit cannot overflow. Once INT64_MAX is reached,
        // further digits leave it there, and its negation still fits.
        v = v < limit ? v * 10 + (text[i] - '0') : INT64_MAX;
    }
    return negative ? -v : v;
}

int32_t vi_rate(bool pal) {
    const int64_t standard = pal ? 50 : 60;
    return static_cast<int32_t>(int_in_range("VLM_VI_RATE", min_vi_rate, max_vi_rate, "Hz").value_or(standard));
}

DisplaySwitches read_display_switches(const DisplayDefaults& defaults) {
    DisplaySwitches s{};
    s.vi_rate = vi_rate(defaults.pal);

    const std::string res = env_string("VLM_RES", "auto");
    // Any text other than "original" and "2x" counts as "auto".
    s.resolution_mode = res == "original" ? 0 : res == "2x" ? 1 : 2;

    // Only the exact text "1" gives mode 1; "true" gives 0.
    s.window_mode = env_string("VLM_FULLSCREEN", defaults.fullscreen ? "1" : "0") == "1" ? 1 : 0;

    s.aspect_mode = env_string("VLM_ASPECT", defaults.widescreen ? "wide" : "original") == "original" ? 0 : 1;
    s.hud_ratio_mode = s.aspect_mode;

    const std::string msaa = env_string("VLM_MSAA", "4");
    // Unrecognised text gets 2, the same mode as the default "4".
    s.msaa_mode = msaa == "0" ? 0 : msaa == "2" ? 1 : msaa == "8" ? 3 : 2;
    return s;
}

void write_player_shadows(bool on) { ::setenv("VLM_PLAYER_SHADOWS", on ? "1" : "0", 1); }

std::optional<int64_t> audio_cushion_switch() {
    // Being static, an out-of-range value is also warned about only once.
    static const std::optional<int64_t> v = int_in_range("VLM_AUDIO_CUSHION", 0, max_audio_cushion, "VI frames");
    return v;
}

// A switch value replaces both defaults, and 0 is kept as a real setting.
int64_t audio_cushion(bool online) { return audio_cushion_switch().value_or(online ? 6 : 2); }

bool audio_debug_once() {
    static const bool v = is_set("VLM_AUDIO_DEBUG");
    return v;
}

bool audio_debug_now() { return is_set("VLM_AUDIO_DEBUG"); }

bool fps_report() {
    static const bool v = is_set("VLM_FPS");
    return v;
}

int64_t max_fps() {
    static const int64_t v = int_value("VLM_MAX_FPS").value_or(0);
    // Zero, negative and unset all come out as 0.
    return v > 0 ? v : 0;
}

std::optional<std::string> input_file() {
    static const std::optional<std::string> v = env_value("VLM_INPUT_FILE");
    return v;
}

int32_t paks() {
    static const int32_t v = [] {
        const int64_t n = int_value("VLM_PAKS").value_or(1);
        // Clamped to 0..4: "9" gives 4, "-2" gives 0, and unset gives 1.
        return static_cast<int32_t>(n < 0 ? 0 : n > 4 ? 4 : n);
    }();
    return v;
}

bool tv_ntsc() {
    static const bool v = is_set("VLM_TV_NTSC");
    return v;
}

bool allow_hires() {
    static const bool v = is_set("VLM_ALLOW_HIRES");
    return v;
}

std::optional<uint8_t> force_res() {
    static const std::optional<uint8_t> v = [] () -> std::optional<uint8_t> {
        if (std::optional<int64_t> n = int_value("VLM_FORCE_RES")) {
            // Keeps the low byte only: "256" becomes 0 and "-1" becomes 255.
            return static_cast<uint8_t>(static_cast<uint64_t>(*n) & 0xFF);
        }
        return std::nullopt;
    }();
    return v;
}

std::optional<int32_t> player_lod(bool full_detail) {
    // Only the text is kept between calls; full_detail is weighed anew each time, and matters only
    // while the variable is unset.
    static const std::optional<std::string> text = env_value("VLM_PLAYER_LOD");
    if (!text) {
        return full_detail ? std::optional<int32_t>(0) : std::nullopt;
    }
    if (*text == "game") {
        return std::nullopt;
    }
    const int64_t n = parse_int(*text);
    return static_cast<int32_t>(n < 0 ? 0 : n > 6 ? 6 : n);
}

bool debug() {
    static const bool v = is_set("VLM_DEBUG");
    return v;
}

std::optional<std::string> sprite_log() {
    static const std::optional<std::string> v = env_value("VLM_SPRITE_LOG");
    return v;
}

std::optional<std::string> dl_dump() {
    static const std::optional<std::string> v = env_value("VLM_DL_DUMP");
    return v;
}

int64_t dl_delay_ms() {
    static const int64_t v = int_value("VLM_DL_DELAY_MS").value_or(0);
    return v > 0 ? v : 0;
}

bool timing() {
    static const bool v = is_set("VLM_TIMING");
    return v;
}

bool early_dp() {
    // An unset variable compares unequal to "1", so it reads as false.
    static const bool v = env_value("VLM_EARLY_DP") == "1";
    return v;
}

bool net_debug() {
    static const bool v = is_set("VLM_NET_DEBUG");
    return v;
}

std::optional<MemoryDumpSchedule> memdump_at() {
    static const std::optional<MemoryDumpSchedule> v = []() -> std::optional<MemoryDumpSchedule> {
        std::optional<std::string> text = env_value("VLM_MEMDUMP_AT");
        if (!text) {
            return std::nullopt;
        }
        float start = 0, interval = 0;
        int count = 0;
        char path[512] = {};
        // The path ends at the next colon and takes at most 511 characters, leaving room for the
        // terminator. "12.5:/tmp/ram.bin:3:0.5" fills all four fields.
        const int fields = std::sscanf(text->c_str(), "%f:%511[^:]:%d:%f", &start, path, &count, &interval);
        if (fields < 2) {
            return std::nullopt;
        }
        MemoryDumpSchedule s{start, path, std::nullopt, std::nullopt};
        // A field absent from the text stays nullopt, so it can be told from a written 0.
        if (fields >= 3) {
            s.count = count;
        }
        if (fields >= 4) {
            s.interval_seconds = interval;
        }
        return s;
    }();
    return v;
}

std::optional<ResolutionSwitch> switch_res_at() {
    static const std::optional<ResolutionSwitch> v = []() -> std::optional<ResolutionSwitch> {
        std::optional<std::string> text = env_value("VLM_SWITCH_RES_AT");
        if (!text) {
            return std::nullopt;
        }
        float at = 0;
        int mode = 1;
        // The time alone is enough: "10" gives mode 1, "10:0" gives mode 0.
        if (std::sscanf(text->c_str(), "%f:%d", &at, &mode) < 1) {
            return std::nullopt;
        }
        return ResolutionSwitch{at, mode};
    }();
    return v;
}

PresentMode present_mode() {
    std::optional<std::string> v = env_value("VLM_PRESENT");
    if (!v) {
        return PresentMode::renderer_default;
    }
    // Any other text, even an empty one, selects console; only an unset variable leaves the
    // renderer's default.
    return *v == "early" ? PresentMode::early : *v == "skip" ? PresentMode::skip : PresentMode::console;
}

bool double_buffering() { return env_value("VLM_BUFFERING") == "double"; }

std::optional<std::string> data_dir() { return env_value("VLM_DATA_DIR"); }

} // namespace recomp::env

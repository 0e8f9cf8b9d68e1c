// "launcher.ini": read as the launcher reads it at start; what it read must survive being written
// and read again. The same bytes as a typed pass phrase must read back as the same phrase. The
// file's text is handled in memory: the file round trip adds nothing but time.
#include "fuzz_support.hpp"
#include "launcher/settings.hpp"
#include "net/pass_phrase.hpp"

namespace {

bool same_stored_fields(const vlm::LauncherSettings& a, const vlm::LauncherSettings& b) {
    return a.fullscreen == b.fullscreen && a.widescreen == b.widescreen && a.full_detail == b.full_detail &&
           a.player_shadows == b.player_shadows && a.version == b.version && a.room_words == b.room_words &&
           a.region == b.region;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const vlm::LauncherSettings read = vlm::parse_launcher_settings(text);
    if (!same_stored_fields(vlm::parse_launcher_settings(vlm::launcher_settings_text(read)), read)) {
        __builtin_trap();
    }

    vlm::LauncherSettings typed;
    typed.room_words = text;
    typed.region = "NA";
    const vlm::LauncherSettings back = vlm::parse_launcher_settings(vlm::launcher_settings_text(typed));
    if (back.region != "NA" ||
        vlm::net::normalize_pass_phrase(back.room_words) != vlm::net::normalize_pass_phrase(typed.room_words)) {
        __builtin_trap();
    }
    return 0;
}

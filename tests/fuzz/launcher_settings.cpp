// "launcher.ini": read as the launcher reads it at start; what it read must survive a save and
// a second read. The same bytes as a typed pass phrase must read back as the same phrase.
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
    const std::filesystem::path& folder = fuzz::scratch_folder();
    fuzz::write_bytes(folder / vlm::launcher_settings_file_name, data, size);
    const vlm::LauncherSettings read = vlm::load_launcher_settings(folder);
    if (!vlm::save_launcher_settings(folder, read) || !same_stored_fields(vlm::load_launcher_settings(folder), read)) {
        __builtin_trap();
    }

    vlm::LauncherSettings typed;
    typed.room_words.assign(reinterpret_cast<const char*>(data), size);
    typed.region = "NA";
    if (!vlm::save_launcher_settings(folder, typed)) {
        __builtin_trap();
    }
    const vlm::LauncherSettings back = vlm::load_launcher_settings(folder);
    if (back.region != "NA" ||
        vlm::net::normalize_pass_phrase(back.room_words) != vlm::net::normalize_pass_phrase(typed.room_words)) {
        __builtin_trap();
    }
    return 0;
}

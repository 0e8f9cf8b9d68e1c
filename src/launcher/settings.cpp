#include "launcher/settings.hpp"

#include <cctype>
#include <cstdio>
#include <sstream>

#include "atomic_files/atomic_file.hpp"
#include "regular_files/regular_file.hpp"
#include "net/pass_phrase.hpp"

namespace vlm {

LauncherSettings load_launcher_settings(const std::filesystem::path& data_folder) {
    const std::filesystem::path path = data_folder / launcher_settings_file_name;
    std::string text;
    const FileRead r = read_regular_file(path, max_launcher_settings_file_size, text);
    if (r.problem == FileProblem::not_regular || r.problem == FileProblem::folder ||
        r.problem == FileProblem::too_large) {
        // Not what a user who lost a file expects to be told of, but a pipe or a device in its
        // place was put there, and would otherwise be replaced at exit without a word.
        std::fprintf(stderr, "%s %s; the launcher starts with its default settings.\n", path.string().c_str(),
                     describe_file_problem(r, max_launcher_settings_file_size).c_str());
    }
    return r.ok() ? parse_launcher_settings(text) : LauncherSettings{};
}

LauncherSettings parse_launcher_settings(const std::string& text) {
    LauncherSettings s;
    std::istringstream in(text);
    std::string key;
    std::string value;
    // Whitespace-separated pairs regardless of line breaks; a key without a value ends the read.
    while (in >> key >> value) {
        if (key == "fullscreen") {
            s.fullscreen = value == "1";
        } else if (key == "widescreen") {
            s.widescreen = value == "1";
        } else if (key == "full_detail") {
            s.full_detail = value == "1";
        } else if (key == "player_shadows") {
            s.player_shadows = value == "1";
        } else if (key == "version") {
            s.version = value;
        } else if (key == "room_words") {
            s.room_words = value;
        } else if (key == "region") {
            if (net::is_region_tag(value)) {
                s.region = value;
            }
        }
    }
    return s;
}

namespace {

// The file's values end at white space, but a pass phrase is stored as the user typed it, spaces
// and all. Spaces and tabs separate its words just as "-" does and other white space splits
// nothing, so this form reads back as the same phrase.
std::string stored_room_words(const std::string& typed) {
    std::string stored;
    for (char c : typed) {
        if (c == ' ' || c == '\t') {
            stored += '-';
        } else if (!std::isspace(static_cast<unsigned char>(c))) {
            stored += c;
        }
    }
    return stored;
}

} // namespace

std::string launcher_settings_text(const LauncherSettings& s) {
    std::ostringstream out;
    out << "fullscreen " << (s.fullscreen ? 1 : 0) << '\n';
    out << "widescreen " << (s.widescreen ? 1 : 0) << '\n';
    out << "full_detail " << (s.full_detail ? 1 : 0) << '\n';
    out << "player_shadows " << (s.player_shadows ? 1 : 0) << '\n';
    if (!s.version.empty()) {
        out << "version " << s.version << '\n';
    }
    if (const std::string words = stored_room_words(s.room_words); !words.empty()) {
        out << "room_words " << words << '\n';
    }
    out << "region " << s.region << '\n';
    return out.str();
}

bool save_launcher_settings(const std::filesystem::path& data_folder, const LauncherSettings& s,
                            std::string* error) {
    vlm::FileWriteResult r =
        vlm::write_file_atomic(data_folder / launcher_settings_file_name, launcher_settings_text(s));
    if (!r.ok && error != nullptr) {
        *error = r.error;
    }
    return r.ok;
}

} // namespace vlm

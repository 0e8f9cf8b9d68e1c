#include "json_file.hpp"

#include <cstdio>
#include <string>

#include "librecomp/json_writer.hpp"
#include "librecomp/mods/mod_context.hpp"
#include "regular_files/regular_file.hpp"

namespace recomp::mods {
namespace {

using nlohmann::json;

std::filesystem::path with_suffix(std::filesystem::path path, const char* suffix) {
    path += suffix;
    return path;
}

// Regular files only, opened without blocking: a folder, a FIFO, a device or a huge file in a
// file's place must neither hang the program nor exhaust its memory. One that is there and still
// refused is named, when `report` asks, since it would otherwise be replaced without a word.
std::optional<std::string> read_whole_file(const std::filesystem::path& path, bool report) {
    std::string text;
    const vlm::FileRead r = vlm::read_regular_file(path, max_mod_json_file_size, text);
    if (!r.ok()) {
        if (report && r.problem != vlm::FileProblem::missing) {
            std::fprintf(stderr, "%s %s; it was not read.\n", path.string().c_str(),
                         vlm::describe_file_problem(r, max_mod_json_file_size).c_str());
        }
        return std::nullopt;
    }
    return text;
}

// Comments are not accepted.
std::optional<json> parse_leading_json(const std::string& text) {
    json result;
    nlohmann::detail::json_sax_dom_parser<json> sax(result, false);
    if (!json::sax_parse(text.begin(), text.end(), &sax, json::input_format_t::json, false, false) ||
        result.is_discarded()) {
        return std::nullopt;
    }
    return result;
}

// The current file becomes the backup only when it still parses: a file that was broken (and
// answered from the backup when it was read) must not push out the last good version.
vlm::FileWriteResult keep_backup_of(const std::filesystem::path& path) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        return {true, {}};
    }
    std::optional<std::string> current = read_whole_file(path, false);
    if (!current || !parse_leading_json(*current)) {
        return {true, {}};
    }
    return vlm::write_file_atomic(with_suffix(path, ".bak"), *current, nullptr, ".temp");
}

} // namespace

std::optional<json> read_json_file(const std::filesystem::path& path) {
    std::optional<std::string> text = read_whole_file(path, true);
    return text ? parse_leading_json(*text) : std::nullopt;
}

std::optional<json> read_json_file_or_backup(const std::filesystem::path& path) {
    std::optional<json> document = read_json_file(path);
    return document ? document : read_json_file(with_suffix(path, ".bak"));
}

vlm::FileWriteResult write_json_file(const std::filesystem::path& path, const json& document) {
    // The new version is complete on disk before the backup is touched: a scratch file that
    // cannot be written leaves the file and its backup as they were, and so does a failed backup.
    std::filesystem::path temp;
    vlm::FileWriteResult result = vlm::write_scratch_file(path, recomp::dump_json(document), ".temp", temp);
    if (!result.ok) {
        return result;
    }
    result = keep_backup_of(path);
    if (result.ok) {
        result = vlm::move_file_into_place(temp, path);
    }
    if (!result.ok) {
        std::error_code ec;
        std::filesystem::remove(temp, ec);
    }
    return result;
}

} // namespace recomp::mods

#include "json_file.hpp"

#include <fstream>
#include <string>

#include "librecomp/files.hpp"
#include "librecomp/json_writer.hpp"

namespace recomp::mods {
namespace {

using nlohmann::json;

std::filesystem::path with_suffix(std::filesystem::path path, const char* suffix) {
    path += suffix;
    return path;
}

std::optional<std::string> read_whole_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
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
bool keep_backup_of(const std::filesystem::path& path) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        return true;
    }
    std::optional<std::string> current = read_whole_file(path);
    if (!current || !parse_leading_json(*current)) {
        return true;
    }
    return recomp::write_file_atomic(with_suffix(path, ".bak"), *current, nullptr, ".temp").ok;
}

} // namespace

std::optional<json> read_json_file(const std::filesystem::path& path) {
    std::optional<std::string> text = read_whole_file(path);
    return text ? parse_leading_json(*text) : std::nullopt;
}

std::optional<json> read_json_file_or_backup(const std::filesystem::path& path) {
    std::optional<json> document = read_json_file(path);
    return document ? document : read_json_file(with_suffix(path, ".bak"));
}

bool write_json_file(const std::filesystem::path& path, const json& document) {
    std::filesystem::path temp = with_suffix(path, ".temp");
    // The new version is complete on disk before the backup is touched: a ".temp" that cannot
    // be written leaves the file and its backup as they were, and a failed backup leaves the
    // ".temp" behind with the file unchanged.
    return recomp::write_file_synced(temp, recomp::dump_json(document)).ok && keep_backup_of(path) &&
           recomp::move_file_into_place(temp, path).ok;
}

} // namespace recomp::mods

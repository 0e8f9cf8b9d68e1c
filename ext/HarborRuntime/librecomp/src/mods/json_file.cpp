#include "json_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "librecomp/json_writer.hpp"

namespace recomp::mods {
namespace {

using nlohmann::json;

std::filesystem::path with_suffix(std::filesystem::path path, const char* suffix) {
    path += suffix;
    return path;
}

// Regular files only, opened without blocking: a folder, a FIFO or a device in a file's place
// must neither hang the program nor end it with a stream exception.
std::optional<std::string> read_whole_file(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        return std::nullopt;
    }
    struct stat st {};
    std::string text;
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    char chunk[1 << 16];
    while (ok) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        ok = n >= 0;
        if (n <= 0) {
            break;
        }
        text.append(chunk, static_cast<size_t>(n));
    }
    ::close(fd);
    return ok ? std::optional(std::move(text)) : std::nullopt;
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
    std::optional<std::string> current = read_whole_file(path);
    if (!current || !parse_leading_json(*current)) {
        return {true, {}};
    }
    return vlm::write_file_atomic(with_suffix(path, ".bak"), *current, nullptr, ".temp");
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

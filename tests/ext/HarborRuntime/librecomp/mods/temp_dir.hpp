#pragma once
// A scratch folder per test, removed afterwards, and a shell helper for the peer tools.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace mods_test {

class TempDir {
public:
    TempDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "velmora_mods_XXXXXX").string();
        path_ = mkdtemp(tmpl.data());
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

inline void write_file(const std::filesystem::path& path, const std::string& data) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << data;
}

inline std::string read_text(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline std::string bytes_to_string(const std::vector<uint8_t>& v) {
    return std::string(v.begin(), v.end());
}

// Runs a shell command in `dir`; fails the test when it does not succeed.
inline void run_in(const std::filesystem::path& dir, const std::string& command) {
    std::string full = "cd '" + dir.string() + "' && ( " + command + " ) >/dev/null 2>&1";
    ASSERT_EQ(std::system(full.c_str()), 0) << full;
}

} // namespace mods_test

// Shared by the preset library tests: a scratch folder per test, and Python's own layout of a
// JSON file as the peer of the library writer.
#pragma once

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <unistd.h>

namespace preset_test {

namespace fs = std::filesystem;

class PresetFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("velmora-presets-" + std::to_string(::getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    fs::path write(const std::string& name, const std::string& text) {
        fs::path path = folder / name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    static std::string read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    fs::path folder;
};

// json.dumps(json.load(file), indent=4, sort_keys=True, ensure_ascii=False) and a newline.
inline std::string pythonLayout(const fs::path& path) {
    const std::string command = "python3 -c \"import json,sys; sys.stdout.write(json.dumps(json.load(open(sys.argv[1], "
                                "encoding='utf-8')), indent=4, sort_keys=True, ensure_ascii=False) + '\\n')\" '" +
                                path.string() + "'";
    FILE* pipe = popen(command.c_str(), "r");
    std::string out;
    char chunk[4096];
    size_t n;
    while ((n = fread(chunk, 1, sizeof chunk, pipe)) > 0) out.append(chunk, n);
    EXPECT_EQ(pclose(pipe), 0);
    return out;
}

// Saves the library, checks the file's layout against Python's, loads it into a fresh library and
// checks that every preset came back with the same JSON form; returns the loaded library.
template <typename Library>
Library saveAndLoad(Library& library, const fs::path& path) {
    Library loaded;
    EXPECT_TRUE(library.save(path));
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), pythonLayout(path));
    EXPECT_TRUE(loaded.load(path));
    EXPECT_EQ(loaded.presetMap.size(), library.presetMap.size());
    for (auto& [name, preset] : library.presetMap) {
        auto found = loaded.presetMap.find(name);
        if (found == loaded.presetMap.end()) {
            ADD_FAILURE() << "lost " << name;
            continue;
        }
        nlohmann::json a = nlohmann::json::object(), b = nlohmann::json::object();
        preset.writeJson(a);
        found->second.writeJson(b);
        EXPECT_EQ(a, b) << name;
    }
    return loaded;
}

// Names with the bytes that layouts and orderings get wrong: quotes, escapes, multi-byte text.
inline std::string randomName(std::mt19937& rng) {
    static const char* pieces[] = {"a", "Z", "0", " ", "é", "日本", "\"", "\\", "\t", "~"};
    std::string name;
    for (int i = 1 + int(rng() % 6); i > 0; --i) name += pieces[rng() % std::size(pieces)];
    return name;
}

} // namespace preset_test

#include "atomic_files/atomic_file.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "support/rom_builder.hpp"

namespace fs = std::filesystem;

namespace {

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

} // namespace

TEST(AtomicFile, ReplacesAndKeepsThePreviousAsBackup) {
    support::TempDir dir;
    const fs::path target = dir / "save.bin";
    ASSERT_TRUE(vlm::write_file_atomic(target, "first", ".bak").ok);
    EXPECT_EQ(slurp(target), "first");
    EXPECT_FALSE(fs::exists(dir / "save.bin.bak")); // nothing to keep yet
    ASSERT_TRUE(vlm::write_file_atomic(target, "second", ".bak").ok);
    ASSERT_TRUE(vlm::write_file_atomic(target, "third", ".bak").ok);
    EXPECT_EQ(slurp(target), "third");
    EXPECT_EQ(slurp(dir / "save.bin.bak"), "second");
    for (const auto& e : fs::directory_iterator(dir.path())) {
        EXPECT_EQ(e.path().string().find(".tmp"), std::string::npos) << e.path();
    }
}

TEST(AtomicFile, FailureLeavesTheOldFileAndSaysWhy) {
    support::TempDir dir;
    const fs::path target = dir / "settings.ini";
    ASSERT_TRUE(vlm::write_file_atomic(target, "kept").ok);
    fs::create_directories(dir / "settings.ini.tmp"); // the scratch name cannot be a file
    vlm::FileWriteResult r = vlm::write_file_atomic(target, "lost");
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("settings.ini.tmp"), std::string::npos) << r.error;
    EXPECT_EQ(slurp(target), "kept");
}

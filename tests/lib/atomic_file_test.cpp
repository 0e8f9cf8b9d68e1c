#include "atomic_files/atomic_file.hpp"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/file_size_limit.hpp"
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
    vlm::FileWriteResult r;
    {
        support::FileSizeLimit full_disk(2);
        r = vlm::write_file_atomic(target, "lost");
    }
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("settings.ini.tmp"), std::string::npos) << r.error;
    EXPECT_EQ(slurp(target), "kept");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator{}), 1) << "no scratch file left";
}

// Two instances sharing a data folder write one file at once: every write succeeds, a reader only
// ever sees one whole version, and no scratch file is left.
TEST(AtomicFile, TwoWritersOfOneFileNeitherFailNorTearIt) {
    support::TempDir dir;
    const fs::path target = dir / "launcher.ini";
    const std::string versions[2] = {std::string(4096, 'a'), std::string(4096, 'b')};
    ASSERT_TRUE(vlm::write_file_atomic(target, versions[0]).ok);
    pid_t writers[2];
    for (int w = 0; w < 2; w++) {
        writers[w] = fork();
        if (writers[w] == 0) {
            bool ok = true;
            for (int i = 0; i < 100; i++) {
                ok = vlm::write_file_atomic(target, versions[w]).ok && ok;
            }
            _exit(ok ? 0 : 1);
        }
        ASSERT_GT(writers[w], 0);
    }
    int statuses[2] = {-1, -1};
    int running = 2, torn = 0;
    while (running > 0) {
        const std::string seen = slurp(target);
        torn += seen != versions[0] && seen != versions[1];
        for (int w = 0; w < 2; w++) {
            int status = 0;
            if (statuses[w] == -1 && waitpid(writers[w], &status, WNOHANG) == writers[w]) {
                statuses[w] = status;
                running--;
            }
        }
    }
    EXPECT_EQ(torn, 0);
    for (int status : statuses) {
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a writer failed";
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator{}), 1) << "no scratch file left";
}

// A writer killed mid-write leaves its scratch file; the next write of that file removes it, and
// only it: a live writer's, and other files', stay.
TEST(AtomicFile, ScratchFilesOfWritersThatAreGoneAreRemoved) {
    support::TempDir dir;
    const pid_t gone = fork();
    if (gone == 0) {
        _exit(0);
    }
    ASSERT_GT(gone, 0);
    waitpid(gone, nullptr, 0);
    const std::string dead = std::to_string(gone), alive = std::to_string(getppid());
    const std::vector<std::string> left = {"save.bin.tmp." + dead + ".3", "save.bin.tmp." + alive + ".4",
                                           "other.bin.tmp." + dead + ".5", "save.bin.tmp.notes"};
    for (const std::string& name : left) {
        std::ofstream(dir / name) << "x";
    }
    ASSERT_TRUE(vlm::write_file_atomic(dir / "save.bin", "new").ok);
    EXPECT_FALSE(fs::exists(dir / left[0]));
    for (size_t i = 1; i < left.size(); i++) {
        EXPECT_TRUE(fs::exists(dir / left[i])) << left[i];
    }
}

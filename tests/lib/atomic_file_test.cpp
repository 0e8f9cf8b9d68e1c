#include "atomic_files/atomic_file.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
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

namespace {

bool is_link(const fs::path& p) { return fs::is_symlink(fs::symlink_status(p)); }

} // namespace

// A file kept elsewhere and linked into place is written through the link: the link stays, its
// target gets the data (the backup holds the target's old bytes), and no scratch file is left in
// either folder.
TEST(AtomicFile, WritesThroughSymbolicLinks) {
    support::TempDir dir;
    struct Case {
        const char* name;
        std::function<void()> make; // lays out the links; dir / "data/pak.bin" is what is written
        fs::path target;            // where the bytes must land
    };
    const Case cases[] = {
        {"an absolute link", [&] { fs::create_symlink(dir / "store/pak.bin", dir / "data/pak.bin"); },
         dir / "store/pak.bin"},
        {"a relative link", [&] { fs::create_symlink("../store/pak.bin", dir / "data/pak.bin"); },
         dir / "store/pak.bin"},
        {"a chain of links, each relative to its own folder",
         [&] {
             fs::create_symlink("deep/pak.bin", dir / "store/hop");
             fs::create_symlink("../store/hop", dir / "data/pak.bin");
         },
         dir / "store/deep/pak.bin"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir / "store");
        fs::remove_all(dir / "data");
        fs::create_directories(dir / "store/deep");
        fs::create_directories(dir / "data");
        std::ofstream(c.target) << "old";
        c.make();
        const fs::path linked = dir / "data/pak.bin";
        ASSERT_TRUE(vlm::write_file_atomic(linked, "new", ".bak").ok);
        EXPECT_TRUE(is_link(linked)) << "the link is kept";
        EXPECT_EQ(slurp(c.target), "new");
        EXPECT_EQ(slurp(dir / "data/pak.bin.bak"), "old");
        EXPECT_EQ(slurp(linked), "new");
        for (const fs::path& folder : {dir / "data", dir / "store", dir / "store/deep"}) {
            for (const auto& e : fs::directory_iterator(folder)) {
                EXPECT_EQ(e.path().string().find(".tmp."), std::string::npos) << e.path();
            }
        }
        // The two halves the JSON files use land in the same place.
        fs::path scratch;
        ASSERT_TRUE(vlm::write_scratch_file(linked, "newer", ".temp", scratch).ok);
        EXPECT_TRUE(fs::equivalent(scratch.parent_path(), c.target.parent_path())) << scratch;
        ASSERT_TRUE(vlm::move_file_into_place(scratch, linked).ok);
        EXPECT_TRUE(is_link(linked));
        EXPECT_EQ(slurp(c.target), "newer");
    }
}

// A link that does not end at a regular file: one to a missing file in a folder that exists makes
// that file, as a plain write through it would; one to a device, a FIFO, a folder, into a missing
// folder or in a loop is replaced by a regular file, so the data is still kept.
TEST(AtomicFile, LinksThatEndElsewhereStillGetTheDataIntoARegularFile) {
    support::TempDir dir;
    fs::create_directories(dir / "store");
    fs::create_directories(dir / "folder");
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    fs::create_symlink(dir / "store/new.bin", dir / "dangling");
    fs::create_symlink(dir / "nowhere/new.bin", dir / "into_missing_folder");
    fs::create_symlink("/dev/null", dir / "device");
    fs::create_symlink(dir / "fifo", dir / "to_fifo");
    fs::create_symlink(dir / "folder", dir / "to_folder");
    fs::create_symlink(dir / "loop_b", dir / "loop_a");
    fs::create_symlink(dir / "loop_a", dir / "loop_b");
    ASSERT_TRUE(vlm::write_file_atomic(dir / "dangling", "made").ok);
    EXPECT_TRUE(is_link(dir / "dangling"));
    EXPECT_EQ(slurp(dir / "store/new.bin"), "made");
    for (const char* name : {"into_missing_folder", "device", "to_fifo", "to_folder", "loop_a"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(vlm::write_file_atomic(dir / name, "kept").ok);
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir / name)));
        EXPECT_EQ(slurp(dir / name), "kept");
    }
    EXPECT_TRUE(fs::is_directory(dir / "folder"));
    EXPECT_TRUE(fs::is_fifo(dir / "fifo"));
    EXPECT_FALSE(fs::exists(dir / "nowhere"));
}

// A damaged linked file is moved aside beside its target; the link then names the file the next
// write makes, so the fresh file is linked too.
TEST(AtomicFile, MovingALinkedFileAsideKeepsTheLink) {
    support::TempDir dir;
    fs::create_directories(dir / "store");
    std::ofstream(dir / "store/pak.bin") << "damaged";
    fs::create_symlink(dir / "store/pak.bin", dir / "pak.bin");
    fs::path moved;
    ASSERT_TRUE(vlm::move_aside(dir / "pak.bin", ".bad", moved).ok);
    EXPECT_EQ(moved, dir / "store/pak.bin.bad");
    EXPECT_EQ(slurp(moved), "damaged");
    EXPECT_TRUE(is_link(dir / "pak.bin"));
    ASSERT_TRUE(vlm::write_file_atomic(dir / "pak.bin", "fresh").ok);
    EXPECT_TRUE(is_link(dir / "pak.bin"));
    EXPECT_EQ(slurp(dir / "store/pak.bin"), "fresh");
}

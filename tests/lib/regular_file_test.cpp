#include "regular_files/regular_file.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <sys/wait.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "support/hang_guard.hpp"
#include "support/rom_builder.hpp"

namespace fs = std::filesystem;

namespace {

constexpr uint64_t cap = 1000;

// What may stand where a file is expected, and what the reader makes of it.
TEST(RegularFile, ReadsOnlyARegularFileUnderItsCap) {
    support::TempDir dir;
    std::ofstream(dir / "good") << "text";
    std::ofstream(dir / "at_cap") << std::string(cap, 'x');
    std::ofstream(dir / "empty");
    std::ofstream(dir / "over").close();
    fs::resize_file(dir / "over", uint64_t{2} << 30); // sparse: fills no disk
    fs::create_directories(dir / "folder");
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", dir / "to_zero");
    fs::create_symlink(dir / "good", dir / "to_good");
    fs::create_symlink(dir / "nothing", dir / "dangling");
    // A writer holds the FIFO open: a blocking reader would wait on it for ever, not see its end.
    const int writer = ::open((dir / "fifo").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    const std::string over_text = "has " + std::to_string(uint64_t{2} << 30) + " bytes, over the limit of 1000 bytes";
    const struct {
        const char* name;
        fs::path path;
        vlm::FileProblem problem;
        std::string text, description;
    } cases[] = {
        {"a good file", dir / "good", vlm::FileProblem::none, "text", ""},
        {"a file at the cap", dir / "at_cap", vlm::FileProblem::none, std::string(cap, 'x'), ""},
        {"an empty file", dir / "empty", vlm::FileProblem::none, "", ""},
        {"a link to a good file", dir / "to_good", vlm::FileProblem::none, "text", ""},
        {"a sparse file over the cap", dir / "over", vlm::FileProblem::too_large, "", over_text},
        {"a FIFO", dir / "fifo", vlm::FileProblem::not_regular, "", "is not a regular file"},
        {"/dev/zero", "/dev/zero", vlm::FileProblem::not_regular, "", "is not a regular file"},
        {"a link to /dev/zero", dir / "to_zero", vlm::FileProblem::not_regular, "", "is not a regular file"},
        {"a folder", dir / "folder", vlm::FileProblem::folder, "", "is a folder"},
        {"a dangling link", dir / "dangling", vlm::FileProblem::missing, "", "cannot be read: No such file or directory"},
        {"a missing file", dir / "missing", vlm::FileProblem::missing, "", "cannot be read: No such file or directory"},
        {"under a file", dir / "good/inner", vlm::FileProblem::missing, "", "cannot be read: Not a directory"},
    };
    support::HangGuard guard;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = "stale";
        const vlm::FileRead r = vlm::read_regular_file(c.path, cap, text);
        EXPECT_EQ(r.problem, c.problem);
        EXPECT_EQ(r.ok(), c.problem == vlm::FileProblem::none);
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(vlm::describe_file_problem(r, cap), c.description);
        std::vector<uint8_t> bytes = {1};
        EXPECT_EQ(vlm::read_regular_file(c.path, cap, bytes).problem, c.problem);
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), c.text);
    }
    ::close(writer);
}

// The cap holds for what is read, not only for the size seen when the file was opened: the
// kernel's own files report a size of 0 and yet have bytes, as a file that grows meanwhile would.
TEST(RegularFile, TheCapHoldsForBytesBeyondTheSizeSeenAtOpening) {
    struct stat st {};
    ASSERT_EQ(::stat("/proc/self/status", &st), 0);
    ASSERT_TRUE(S_ISREG(st.st_mode));
    ASSERT_EQ(st.st_size, 0);
    std::string text;
    ASSERT_TRUE(vlm::read_regular_file("/proc/self/status", 1 << 20, text).ok());
    EXPECT_EQ(text.rfind("Name:", 0), 0u) << text;
    const vlm::FileRead r = vlm::read_regular_file("/proc/self/status", 10, text);
    EXPECT_EQ(r.problem, vlm::FileProblem::too_large);
    EXPECT_EQ(r.size, 11u) << "one byte past the cap tells that it was passed";
    EXPECT_TRUE(text.empty());
}

// What the reader makes of `path`, as an unprivileged user: permissions do not bind the superuser,
// so a run as root reads in a child that drops to the system's unprivileged user first.
std::string describe_read_without_privileges(const fs::path& path) {
    if (::geteuid() != 0) {
        std::string text;
        return vlm::describe_file_problem(vlm::read_regular_file(path, cap, text), cap);
    }
    int out[2];
    if (::pipe(out) != 0) return "no pipe";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(out[0]);
        constexpr uid_t nobody = 65534;
        std::string said = "could not drop to an unprivileged user";
        if (::setgroups(0, nullptr) == 0 && ::setgid(nobody) == 0 && ::setuid(nobody) == 0 && ::geteuid() == nobody) {
            std::string text;
            said = vlm::describe_file_problem(vlm::read_regular_file(path, cap, text), cap);
        }
        const ssize_t written = ::write(out[1], said.data(), said.size());
        ::_exit(written == static_cast<ssize_t>(said.size()) ? 0 : 1);
    }
    ::close(out[1]);
    std::string said;
    char buffer[256];
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) said.append(buffer, static_cast<size_t>(n));
    ::close(out[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return said;
}

TEST(RegularFile, AFileWithoutReadPermissionIsUnreadable) {
    support::TempDir dir;
    // The folder open to everyone, so that only the file's own permissions stand in the way.
    fs::permissions(dir.path(), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    std::ofstream(dir / "locked") << "text";
    fs::permissions(dir / "locked", fs::perms::none);
    EXPECT_EQ(describe_read_without_privileges(dir / "locked"), "cannot be read: Permission denied");
    std::ofstream(dir / "open") << "text";
    fs::permissions(dir / "open", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    EXPECT_EQ(describe_read_without_privileges(dir / "open"), "") << "the reading user can reach the folder";
}

} // namespace

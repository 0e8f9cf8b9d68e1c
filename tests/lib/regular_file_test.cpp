#include "regular_files/regular_file.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <sys/wait.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <regex>
#include <set>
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

namespace {

// The start of a file of any size: as many bytes as asked, fewer at its end, and nothing from
// what is not a regular file.
TEST(RegularFile, TheStartOfAFileIsReadUpToWhatIsAsked) {
    support::TempDir dir;
    std::ofstream(dir / "ten") << "0123456789";
    std::ofstream(dir / "huge").close();
    fs::resize_file(dir / "huge", uint64_t{2} << 30);
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    const int writer = ::open((dir / "fifo").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    const struct {
        fs::path path;
        size_t count;
        vlm::FileProblem problem;
        std::string bytes;
        uint64_t size;
    } cases[] = {
        {dir / "ten", 4, vlm::FileProblem::none, "0123", 10},
        {dir / "ten", 16, vlm::FileProblem::none, "0123456789", 10},
        {dir / "huge", 3, vlm::FileProblem::none, std::string(3, '\0'), uint64_t{2} << 30},
        {dir / "fifo", 4, vlm::FileProblem::not_regular, "", 0},
        {"/dev/zero", 4, vlm::FileProblem::not_regular, "", 0},
        {dir / "missing", 4, vlm::FileProblem::missing, "", 0},
    };
    support::HangGuard guard;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.string() + " " + std::to_string(c.count));
        std::string out(c.count, 'x');
        size_t got = 99;
        const vlm::FileRead r =
            vlm::read_regular_file_start(c.path, reinterpret_cast<uint8_t*>(out.data()), out.size(), got);
        EXPECT_EQ(r.problem, c.problem);
        EXPECT_EQ(r.size, c.size);
        EXPECT_EQ(out.substr(0, got), c.bytes);
    }
    ::close(writer);
}

// Every call in the program's sources that opens a file by name for reading. A file that comes
// from outside is read through the capped reader; what stands here reads nothing from outside, or
// says why it may. A new reader elsewhere fails this test until it goes through the reader.
TEST(RegularFile, NoOtherReaderOpensAnOutsideFile) {
    struct Allowed {
        const char* file;
        const char* call;
        const char* why;
    };
    const Allowed allowed[] = {
        {"lib/regular_files/src/regular_file.cpp", "::open(path.c_str(), O_RDONLY", "the reader itself"},
        {"lib/atomic_files/src/atomic_file.cpp", "::open(folder_of(to).c_str(), O_RDONLY | O_DIRECTORY",
         "a folder opened to flush a rename"},
        {"renderer/src/packs/file_system.cpp", "::open(path.c_str(), O_PATH", "names a path, reads nothing"},
        {"ext/HarborRuntime/solstice/src/spare_cores.cpp", "open(\"/proc/loadavg\"", "the kernel's own file"},
        {"src/hooks/debug_hooks.cpp", "std::fopen(log_path.c_str(), \"a\")", "appends to a log"},
        {"renderer/src/app/application.cpp", "std::ifstream file(appPaths.configurationPath",
         "the renderer's own configuration, which the program never has it read"},
        {"ext/HarborRuntime/librecomp/src/mods/file_handles.cpp", "::fdopen(fd, \"rb\")",
         "a descriptor the capped reader opened"},
    };
    // What opens a file by name for reading, or reads one whole.
    const std::regex reader(R"((^|[^_\w])(std::)?(ifstream|fstream)\b(?!>)|(^|[^_\w])(fopen|fdopen|freopen|openat|SDL_RWFromFile|SDL_LoadFile|stbi_load|stbi_load_16|stbi_loadf)\s*\(|(^|[^_\w.>])(::)?open\s*\([^;]*O_(RDONLY|RDWR|PATH))");
    const std::filesystem::path root = VELMORA_SOURCE_DIR;
    std::set<std::pair<std::string, std::string>> found;
    for (const char* top : {"src", "renderer", "ext", "lib", "rhi"}) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root / top)) {
            const std::string extension = entry.path().extension().string();
            if (!entry.is_regular_file() ||
                (extension != ".cpp" && extension != ".hpp" && extension != ".h" && extension != ".c"))
                continue;
            const std::string name = entry.path().lexically_relative(root).generic_string();
            std::ifstream in(entry.path());
            for (std::string line; std::getline(in, line);) {
                if (line.find("open") == std::string::npos && line.find("stream") == std::string::npos &&
                    line.find("SDL_") == std::string::npos && line.find("stbi_") == std::string::npos)
                    continue;
                const size_t first = line.find_first_not_of(" \t");
                if (first == std::string::npos || line.compare(first, 2, "//") == 0 || line.compare(first, 1, "#") == 0)
                    continue;
                if (std::regex_search(line, reader)) found.insert({name, line.substr(first)});
            }
        }
    }
    std::set<std::pair<std::string, std::string>> unexplained = found;
    for (const Allowed& a : allowed) {
        bool seen = false;
        for (auto it = unexplained.begin(); it != unexplained.end();) {
            if (it->first == a.file && it->second.find(a.call) != std::string::npos) {
                it = unexplained.erase(it);
                seen = true;
            } else {
                ++it;
            }
        }
        EXPECT_TRUE(seen) << a.file << ": " << a.call << " (" << a.why << ") is gone; take it off the list";
    }
    for (const auto& [file, line] : unexplained) ADD_FAILURE() << file << " reads a file by itself: " << line;
}

} // namespace

// Texture packs as folders and zip archives. Archives come from Python's zipfile, the zip tool and
// a small writer for entries those do not make; zipfile's own reading is the reference.
#include "tessera/packs/file_system.hpp"

#include "pack_fixtures.hpp"

#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <set>
#include <thread>

using namespace tessera_test;
using Tessera::FileSystem;
using Tessera::FileSystemDirectory;
using Tessera::FileSystemZip;
namespace fs = std::filesystem;

namespace {

// Gathers the names an iterator yields, for comparison as a set. A name listed twice fails the
// expectation at the insert, since a set alone would hide it. The cap of 100000 distinct names
// ends a walk that keeps producing new names without reaching the end iterator, which is fetched
// once before the loop.
std::set<std::string> walk(FileSystem& fileSystem) {
    std::set<std::string> names;
    auto end = fileSystem.end();
    for (auto it = fileSystem.begin(); !it->equals(*end) && names.size() < 100000; it->advance()) {
        EXPECT_TRUE(names.insert(it->current()).second) << it->current();
    }
    return names;
}

// The buffer gets exactly the size that getSize reports, so a wrong size shows up as a mismatch in
// the returned bytes. A failed load still returns the buffer; callers must look at ok as well.
std::vector<uint8_t> loadAll(const FileSystem& fileSystem, const std::string& name, bool& ok) {
    std::vector<uint8_t> bytes(fileSystem.getSize(name));
    ok = fileSystem.load(name, bytes.data(), bytes.size());
    return bytes;
}

// What the file system must list, read from zipfile's view: no folders, only stored, DEFLATE and
// zstd entries, backslashes as slashes, and of two equal names the later one.
std::map<std::string, std::vector<uint8_t>> expectedEntries(const nlohmann::json& infos) {
    std::map<std::string, std::vector<uint8_t>> expected;
    for (const auto& info : infos) {
        const int method = info["method"];
        // Method 0 is stored and 8 is DEFLATE. An entry with another method is left out here, so a
        // file system that listed it would fail the comparison of names.
        if (info["folder"].get<bool>() || (method != 0 && method != 8)) continue;
        std::string name = info["name"];
        std::replace(name.begin(), name.end(), '\\', '/');
        // Assignment replaces what an earlier entry of the same name left, where insert would keep
        // the first. The slashes are changed before this, so "x\y.png" and "x/y.png" share one
        // key.
        expected[name] = hexBytes(info["data"]);
    }
    return expected;
}

// Parsing a stream that could not be opened throws, so a missing manifest fails the test instead
// of leaving it with nothing to compare.
nlohmann::json manifest() {
    std::ifstream in(packFixtures() / "manifest.json");
    return nlohmann::json::parse(in);
}

} // namespace

TEST(FileSystemZip, ListsAndLoadsWhatZipfileReads) {
    const nlohmann::json archives = manifest();
    for (const char* archive : {"mixed.tsz", "zip64.tsz", "empty.tsz", "tool.tsz"}) {
        SCOPED_TRACE(archive);
        auto fileSystem = FileSystemZip::create(packFixtures() / archive, "");
        ASSERT_TRUE(fileSystem);
        // The manifest is const, and operator[] on a const json object does not add a missing key:
        // each archive named in the loop must have an entry there.
        const auto expected = expectedEntries(archives[archive]);
        std::set<std::string> names;
        for (const auto& [name, bytes] : expected) names.insert(name);
        // Comparing whole sets catches names that are missing and names that should not be listed.
        // Where nothing is expected, the walk must be empty.
        EXPECT_EQ(walk(*fileSystem), names);
        for (const auto& [name, bytes] : expected) {
            EXPECT_TRUE(fileSystem->exists(name)) << name;
            bool ok = false;
            EXPECT_EQ(loadAll(*fileSystem, name, ok), bytes) << name;
            // Checked apart from the bytes because an empty entry compares equal whether or not
            // its load succeeded.
            EXPECT_TRUE(ok) << name;
        }
    }
}

TEST(FileSystemZip, LeavesOutWhatItCannotRead) {
    auto fileSystem = FileSystemZip::create(packFixtures() / "mixed.tsz", "");
    ASSERT_TRUE(fileSystem);
    uint8_t byte = 0;
    // bzip2 and lzma entries, the stored spelling of a backslash name, and folders.
    for (const char* name : {"c.bin", "d.bin", "x\\y.png", "folder/", "folder", "textures/", ""}) {
        EXPECT_FALSE(fileSystem->exists(name)) << name;
        // A missing name reports 0, the same as an empty entry, so the size alone cannot tell the
        // two apart; exists can.
        EXPECT_EQ(fileSystem->getSize(name), 0u) << name;
        EXPECT_FALSE(fileSystem->load(name, &byte, 1)) << name;
    }
    // A zip name is a plain key: the ".." stays in it and is not resolved, unlike in a folder
    // pack, where makeCanonical follows the path on disk.
    EXPECT_EQ(fileSystem->makeCanonical("x/../y.png"), "x/../y.png");
}

TEST(FileSystemZip, BaseDirectoryKeepsOnlyItsEntries) {
    auto fileSystem = FileSystemZip::create(packFixtures() / "mixed.tsz", "textures");
    ASSERT_TRUE(fileSystem);
    // The base directory is cut from the front of the names, so "textures/x.png" is listed and
    // found as "x.png", and its full name no longer matches anything.
    EXPECT_EQ(walk(*fileSystem), std::set<std::string>{"x.png"});
    EXPECT_EQ(fileSystem->getSize("x.png"), 90u);
    EXPECT_FALSE(fileSystem->exists("textures/x.png"));
}

TEST(FileSystemZip, LoadNeedsRoomForTheWholeEntry) {
    auto fileSystem = FileSystemZip::create(packFixtures() / "mixed.tsz", "");
    ASSERT_TRUE(fileSystem);
    for (const char* name : {"a.png", "sub/b.dds"}) {
        const size_t size = fileSystem->getSize(name);
        // One byte short is the closest size that must be refused. The entry needs at least one
        // byte, because size - 1 wraps around for 0.
        std::vector<uint8_t> small(size - 1, 0xAB);
        EXPECT_FALSE(fileSystem->load(name, small.data(), small.size()));
        // The size check has to come before any output: a load that filled the buffer first and
        // failed afterwards would leave some of the 0xAB bytes changed.
        EXPECT_EQ(small, std::vector<uint8_t>(size - 1, 0xAB)) << "written although too small";
        std::vector<uint8_t> large(size + 16, 0xCD);
        ASSERT_TRUE(fileSystem->load(name, large.data(), large.size()));
        // Room to spare is accepted, and the 16 bytes after the entry must keep their fill, so a
        // write past the entry's end shows here.
        EXPECT_EQ(std::vector<uint8_t>(large.end() - 16, large.end()), std::vector<uint8_t>(16, 0xCD));
    }
}

TEST(FileSystemZip, EntriesTheToolsDoNotWrite) {
    std::vector<uint8_t> hundred(100);
    // The product wraps at 256, for example 37 * 7 = 259 becomes 3, which gives contents that
    // differ from byte to byte, unlike the run of zeros below.
    for (size_t i = 0; i < hundred.size(); ++i) hundred[i] = uint8_t(i * 7);
    const std::vector<uint8_t> zeros(200000, 0);

    RawZipEntry zstdShort = zstdEntry("zstd-short.png", hundred);
    // The declared size is changed after the entry was built, so the compressed data still holds
    // 100 bytes while the archive claims 150. The DEFLATE entry below gets the same treatment but
    // a different outcome.
    zstdShort.uncompressedSize = 150;
    RawZipEntry deflateShort = deflatedEntry("deflate-short.png", hundred);
    deflateShort.uncompressedSize = 150;
    RawZipEntry method12 = storedEntry("m12.png", hundred), method14 = storedEntry("m14.png", hundred);
    // In the zip format 12 stands for bzip2 and 14 for LZMA. The data is still plain stored bytes,
    // so the method number alone must keep these entries out of the listing.
    method12.method = 12;
    method14.method = 14;
    RawZipEntry storedUnequal = storedEntry("stored-unequal.png", hundred);
    storedUnequal.uncompressedSize = 101;
    RawZipEntry overRatio = deflatedEntry("over-ratio.png", zeros);
    // DEFLATE expands at most 1032 to 1, so one byte more than that cannot be true. With 200
    // compressed bytes, for example, the claim would be 206401.
    overRatio.uncompressedSize = overRatio.data.size() * 1032 + 1;
    // The same zeros with their true size. 200000 / 1032 is about 193.8, so the stream takes at
    // least 194 bytes, and a ratio check that is too strict would reject it.
    RawZipEntry atRatio = deflatedEntry("at-ratio.png", zeros);
    RawZipEntry zstdHuge = zstdEntry("zstd-huge.png", hundred);
    // 1073741825 bytes, the first size above the cap. The data is tiny, so the claim has to be
    // refused from the declared size, before a caller allocates for it.
    zstdHuge.uncompressedSize = (uint64_t(1) << 30) + 1;
    RawZipEntry folderByAttribute = storedEntry("marked", {});
    // The folder bit of the DOS attributes. The name has no trailing slash, so this bit is what
    // marks the entry as a folder.
    folderByAttribute.externalAttributes = 0x10;
    ScratchFolder scratch;
    writeFile(scratch.path() / "made.tsz",
              writeZip({zstdEntry("zstd.png", zeros), zstdShort, deflateShort, method12, method14, storedUnequal,
                        overRatio, atRatio, zstdHuge, folderByAttribute, zstdEntry("zstd-empty.png", {})}));
    auto fileSystem = FileSystemZip::create(scratch.path() / "made.tsz", "");
    ASSERT_TRUE(fileSystem);

    // size is what getSize must report and also the room given to load. An entry can exist and
    // still report 0: its name is listed, but its declared sizes are not believed.
    struct Case {
        const char* name;
        bool exists;
        size_t size;
        bool loads;
        std::vector<uint8_t> prefix;
    };
    const Case cases[] = {
        {"zstd.png", true, zeros.size(), true, zeros},
        {"zstd-short.png", true, 150, false, {}},          // the frame ends early
        {"deflate-short.png", true, 150, true, hundred},   // a complete stream may be shorter
        {"m12.png", false, 0, false, {}},
        {"m14.png", false, 0, false, {}},
        {"stored-unequal.png", true, 0, false, {}},        // a stored entry's sizes must agree
        {"over-ratio.png", true, 0, false, {}},            // more than DEFLATE can expand
        {"at-ratio.png", true, zeros.size(), true, zeros},
        {"zstd-huge.png", true, 0, false, {}},             // above 1 GiB
        {"marked", false, 0, false, {}},
        {"zstd-empty.png", true, 0, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fileSystem->exists(c.name), c.exists);
        EXPECT_EQ(fileSystem->getSize(c.name), c.size);
        // At least one byte, so that data() points at real storage even when size is 0. The load
        // is still told c.size, which is 0 for both "zstd-empty.png", where it succeeds, and
        // "stored-unequal.png", where it must fail.
        std::vector<uint8_t> bytes(std::max<size_t>(c.size, 1));
        EXPECT_EQ(fileSystem->load(c.name, bytes.data(), c.size), c.loads);
        if (c.loads) {
            // Compares just the bytes the stream holds. For "deflate-short.png" those are the
            // first 100 of 150; nothing is said about the other 50.
            EXPECT_TRUE(std::equal(c.prefix.begin(), c.prefix.end(), bytes.begin()));
        }
    }
}

TEST(FileSystemZip, DataOutsideTheArchiveNeverLoads) {
    ScratchFolder scratch;
    const std::vector<uint8_t> data(64, 0x5A);
    RawZipEntry pastEnd = storedEntry("past-end.png", data);
    // Close to 2 GiB, far beyond the end of an archive with three entries of 64 bytes.
    pastEnd.localHeaderOffset = 0x7FFFFF00;
    RawZipEntry intoDirectory = storedEntry("into-directory.png", data);
    // The fixed part of a local header is 30 bytes and the name "first.png" takes 9 more, so
    // offset 40 lies in that entry's 64 bytes of data.
    intoDirectory.localHeaderOffset = 30 + 10;  // inside the first entry's data: no local header there
    std::vector<uint8_t> bytes = writeZip({storedEntry("first.png", data), pastEnd, intoDirectory});
    writeFile(scratch.path() / "bad.tsz", bytes);
    auto fileSystem = FileSystemZip::create(scratch.path() / "bad.tsz", "");
    if (!fileSystem) return;  // refusing the archive is as good
    std::vector<uint8_t> out(64);
    EXPECT_FALSE(fileSystem->load("past-end.png", out.data(), out.size()));
    EXPECT_FALSE(fileSystem->load("into-directory.png", out.data(), out.size()));
}

// Each archive that cannot open says why, for the line that names it; nothing in a file's place
// hangs the open or is mapped whole.
TEST(FileSystemZip, ArchivesThatCannotBeMappedDoNotOpen) {
    ScratchFolder scratch;
    writeFile(scratch.path() / "zero.tsz", {});
    writeFile(scratch.path() / "junk.tsz", textBytes("not an archive at all, just some words"));
    writeFile(scratch.path() / "sparse.tsz", {});
    // Growing the file writes no data, so it claims 2 GiB while taking almost no disk space. It
    // must fail as junk does, with the same text.
    fs::resize_file(scratch.path() / "sparse.tsz", uint64_t(2) << 30);
    ASSERT_EQ(::mkfifo((scratch.path() / "fifo.tsz").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", scratch.path() / "zero-device.tsz");
    // A writer holds the FIFO open: a blocking open would return, and then a read wait for ever.
    const int writer = ::open((scratch.path() / "fifo.tsz").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    struct Case {
        fs::path path;
        const char* problem;
    };
    // The texts are compared whole and carry no path, since the caller adds the name. FIFO and
    // device must be told apart from regular files before anything reads them: neither read would
    // come to an end.
    const Case cases[] = {
        {scratch.path() / "zero.tsz", "is empty"},
        {scratch.path() / "missing.tsz", "cannot be read: No such file or directory"},
        {scratch.path() / "junk.tsz", "is not a zip archive (Not a zip archive)"},
        {scratch.path() / "sparse.tsz", "is not a zip archive (Not a zip archive)"},
        {scratch.path() / "fifo.tsz", "is not a regular file"},
        {scratch.path() / "zero-device.tsz", "is not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::string problem;
        // Each capture must be closed by GetCapturedStderr before the next one starts. With a
        // place to put the problem, create must report there and print nothing.
        testing::internal::CaptureStderr();
        EXPECT_FALSE(FileSystemZip::create(c.path, "", &problem));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "the loader names the pack";
        EXPECT_EQ(problem, c.problem);
    }
    ::close(writer);
}

// A mapping whose file shrank under it: a guarded read past the new end fails that read on any
// thread, again and again, while the bytes that remain still read; a fault outside any guarded
// read still ends the process with the signal.
TEST(MappedFile, AGuardedReadPastTheShrunkEndFailsOnlyThatRead) {
    ScratchFolder scratch;
    const fs::path path = scratch.path() / "pack.tsz";
    // Sixteen pages of 4096 bytes, so there are many whole pages to lose when the file shrinks to
    // one.
    std::vector<uint8_t> bytes(64 * 1024);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i * 7);
    writeFile(path, bytes);
    Tessera::MappedFile mapping;
    // open returns the problem as text, and an empty string means success.
    ASSERT_EQ(mapping.open(path), "");
    ASSERT_EQ(mapping.size(), bytes.size());
    // The cut falls on a 4096-byte boundary on purpose. Inside a partly filled last page, bytes
    // past the end read as zero without a fault; from the next page on, a read raises SIGBUS.
    fs::resize_file(path, 4096);
    // size() gave the length at the time of mapping; currentSize() must give the length the file
    // has now.
    EXPECT_EQ(mapping.currentSize(), 4096);
    // The offsets on both sides of the new end, 4095 and 4096, fix the boundary. Offset 100 comes
    // after two failures, to show that a failed read leaves the mapping usable.
    const struct {
        size_t offset;
        bool reads;
    } cases[] = {{0, true}, {4095, true}, {4096, false}, {60000, false}, {100, true}, {65535, false}};
    const auto readAt = [&mapping](size_t offset, uint8_t& value) {
        // Volatile keeps the compiler from dropping the read or moving it out of the guarded call.
        // When the read faults, the store is not reached and got stays 0.
        volatile uint8_t got = 0;
        const bool ok = mapping.guarded([&] { got = mapping.data()[offset]; });
        value = got;
        return ok;
    };
    // The second round repeats the faults on the same thread, which fails if the first one used up
    // the handler or left its signal blocked.
    for (int round = 0; round < 2; ++round) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.offset);
            uint8_t value = 0;
            EXPECT_EQ(readAt(c.offset, value), c.reads);
            if (c.reads) {
                EXPECT_EQ(value, bytes[c.offset]);
            }
            // A new thread has guarded nothing before, so this shows that the guard needs no
            // earlier setup on the thread that uses it. The join before the next case keeps the
            // reads one at a time.
            std::thread other([&] {
                uint8_t otherValue = 0;
                EXPECT_EQ(readAt(c.offset, otherValue), c.reads);
            });
            other.join();
        }
    }
    // A guarded read inside another keeps the outer one's guard when it ends.
    bool inner = true;
    // The inner call succeeds and ends before the bad read. If its end cleared the guard instead
    // of restoring the outer one, the read at 8192 would kill the process.
    EXPECT_FALSE(mapping.guarded([&] {
        inner = mapping.guarded([] {});
        (void)*(volatile const uint8_t*)(mapping.data() + 8192);
    }));
    EXPECT_TRUE(inner);
    // A fault in the outer read's mapping while an inner one reads another fails the outer read.
    Tessera::MappedFile other;
    writeFile(scratch.path() / "other.tsz", bytes);
    ASSERT_EQ(other.open(scratch.path() / "other.tsz"), "");
    // Tells which call gave up. The fault belongs to mapping, so control must leave both callbacks
    // at once; if the inner call caught it, the next statement would run and set this to true.
    bool innerEnded = false;
    EXPECT_FALSE(mapping.guarded([&] {
        other.guarded([&] { (void)*(volatile const uint8_t*)(mapping.data() + 8192); });
        innerEnded = true;
    }));
    EXPECT_FALSE(innerEnded);
    // The second file was not shrunk, so the same offset reads well there: being left halfway must
    // not harm the inner mapping.
    EXPECT_TRUE(other.guarded([&] { (void)*(volatile const uint8_t*)(other.data() + 8192); }));
    // This style runs the test binary again for the child instead of continuing from a plain fork,
    // which matters in a process that has already started threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer's handler, which ours passes the fault on to, reports it and ends with its code.
    EXPECT_EXIT((void)*(volatile const uint8_t*)(mapping.data() + 8192), testing::ExitedWithCode(86), "BUS");
#else
    // The read stands outside any guarded call, so the handler must let the signal take its usual
    // course. A handler that swallowed it would hide real crashes elsewhere in the process.
    EXPECT_EXIT((void)*(volatile const uint8_t*)(mapping.data() + 8192), testing::KilledBySignal(SIGBUS), "");
#endif
}

TEST(FileSystemZip, ThreadsLoadTheSameArchiveAtOnce) {
    auto fileSystem = FileSystemZip::create(packFixtures() / "mixed.tsz", "");
    ASSERT_TRUE(fileSystem);
    const auto expected = expectedEntries(manifest()["mixed.tsz"]);
    // Threads count failures here and the main thread checks the sum once, which keeps
    // expectations out of the inner loop. It must be atomic because eight threads may add to it.
    std::atomic<int> mismatches{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&] {
            for (int round = 0; round < 20; ++round) {
                for (const auto& [name, bytes] : expected) {
                    std::vector<uint8_t> out(bytes.size());
                    // The load is tried first, so a failed load counts without comparing a buffer
                    // that may be half filled.
                    if (!fileSystem->load(name, out.data(), out.size()) || out != bytes) ++mismatches;
                }
            }
        });
    }
    // The threads hold references to fileSystem, expected and mismatches, so they must end before
    // the count is read and before those go out of scope.
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(mismatches, 0);
}

TEST(FileSystemZip, DamagedArchivesFailOrReadWithinBounds) {
    ScratchFolder scratch;
    std::vector<uint8_t> hundred(100, 3);
    const std::vector<std::vector<uint8_t>> valid = {
        readFile(packFixtures() / "tool.tsz"), readFile(packFixtures() / "zip64.tsz"),
        writeZip({zstdEntry("z.png", std::vector<uint8_t>(5000, 9)), deflatedEntry("d.png", hundred),
                  storedEntry("s.png", hundred)})};
    uint32_t seed = 1;
    for (const auto& bytes : valid) {
        // The seed goes up by one per archive, 1, 2 and 3, so the archives do not share a seed and
        // a failing run can be repeated.
        forEachMutation(bytes, seed++, 300, [&](const std::vector<uint8_t>& mutated) {
            // Each round overwrites the same file. The file system of the round before is gone by
            // then, because it is local to the callback.
            writeFile(scratch.path() / "m.tsz", mutated);
            // A damaged archive may print a message. It is captured to keep the log readable and
            // then dropped, as its text is not what is tested.
            testing::internal::CaptureStderr();
            auto fileSystem = FileSystemZip::create(scratch.path() / "m.tsz", "");
            testing::internal::GetCapturedStderr();
            // Refusing the whole archive is a valid outcome; the checks below apply to one that
            // still opens.
            if (!fileSystem) return;
            for (const std::string& name : walk(*fileSystem)) {
                const size_t size = fileSystem->getSize(name);
                ASSERT_LE(size, size_t(1) << 30);
                // Damage can produce a declared size of up to 1 GiB, so the buffer stops at 64
                // MiB. A larger entry then takes the path where the room is too small. The result
                // of the load is ignored, since both outcomes are allowed.
                std::vector<uint8_t> out(std::min<size_t>(size, 64 << 20));
                fileSystem->load(name, out.data(), out.size());
            }
        });
    }
}

// A pack folder with the awkward cases in it: nested and empty folders, links to a file, to a
// folder and to nothing, and a file beside the root that must stay out of reach.
class FileSystemDirectoryTest : public testing::Test {
protected:
    void SetUp() override {
        root = scratch.path() / "pack";
        fs::create_directories(root / "sub" / "inner");
        fs::create_directories(root / "empty" / "deeper");
        writeFile(root / "a.png", textBytes("alpha"));
        writeFile(root / "sub" / "inner" / "file.png", textBytes("inner file"));
        // A sibling of the root, so "../outside.png" names a file that does exist. A refusal then
        // comes from the root check and not from a missing file.
        writeFile(scratch.path() / "outside.png", textBytes("outside"));
        fs::create_symlink(root / "a.png", root / "link.png");
        fs::create_directory_symlink(root / "sub", root / "linkdir");
        fs::create_symlink(root / "nothing.png", root / "broken.png");
        fileSystem = std::make_unique<FileSystemDirectory>(root);
    }

    // Declared before fileSystem and so destroyed after it, because members go in reverse order.
    ScratchFolder scratch;
    fs::path root;
    std::unique_ptr<FileSystemDirectory> fileSystem;
};

TEST_F(FileSystemDirectoryTest, WalkListsFilesAndLinksToFiles) {
    // The file under "linkdir" is not listed a second time, so the walk does not enter linked
    // folders. The broken link and the empty folders yield no names.
    EXPECT_EQ(walk(*fileSystem), (std::set<std::string>{"a.png", "sub/inner/file.png", "link.png"}));
    auto first = fileSystem->begin();
    auto copy = first;
    copy->advance();
    EXPECT_TRUE(first->equals(*copy)) << "copies share one position";
}

TEST_F(FileSystemDirectoryTest, WholeReadsStopAtTheEntryCap) {
    // Sparse files that claim sizes no pack file has: nothing of that size may be allocated.
    struct Case {
        const char* name;
        uint64_t size;
        uint64_t limit;
        bool read;
    };
    // The limit is inclusive: 4096 bytes pass a limit of 4096 and 4097 do not.
    const Case cases[] = {
        {"just past the pack cap", Tessera::MaxEntrySize + 1, Tessera::MaxEntrySize, false},
        {"a 64 GiB low-mip cache", uint64_t(64) << 30, Tessera::MaxEntrySize, false},
        {"past a smaller cap", 4097, 4096, false},
        {"at a smaller cap", 4096, 4096, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = root / "big.bin";
        fs::remove(file);
        // resize_file needs an existing file, so one byte is written first and the rest is a hole.
        writeFile(file, textBytes("x"));
        fs::resize_file(file, c.size);
        std::vector<uint8_t> bytes;
        testing::internal::CaptureStderr();
        EXPECT_EQ(fileSystem->readWhole("big.bin", bytes, c.limit), c.read);
        const std::string message = testing::internal::GetCapturedStderr();
        // A refused file must leave the vector empty, so the size has to be compared with the
        // limit before the vector grows.
        EXPECT_EQ(bytes.size(), c.read ? c.size : 0);
        EXPECT_EQ(message, c.read ? std::string()
                                  : "The texture pack file " + file.string() + " has " + std::to_string(c.size) +
                                        " bytes, over the limit of " + std::to_string(c.limit) + " bytes; it was not read.\n");
    }
}

// What may stand in an image's place in a folder pack: each is refused on one line naming it and
// why, nothing hangs, and a walk passes over what is not a regular file, saying so once.
TEST_F(FileSystemDirectoryTest, FilesThatAreNotImagesAreRefusedByName) {
    ASSERT_EQ(::mkfifo((root / "fifo.png").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", root / "zero.png");
    writeFile(root / "sparse.png", {});
    fs::resize_file(root / "sparse.png", uint64_t(2) << 30);
    // On Linux, opening a FIFO for reading and writing returns at once without waiting for another
    // process, and keeps a writer present for the reads under test.
    const int writer = ::open((root / "fifo.png").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    const std::string overCap = "has " + std::to_string(uint64_t(2) << 30) + " bytes, over the limit of " +
                                std::to_string(Tessera::MaxEntrySize) + " bytes";
    // An empty line means silence: a missing file is an ordinary answer and prints nothing, while
    // a file that is there but cannot be used gets its message.
    const struct {
        const char* name;
        std::string line;
    } cases[] = {
        {"fifo.png", "is not a regular file"},
        {"zero.png", "is not a regular file"},
        {"sparse.png", overCap},
        {"missing.png", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> bytes;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(fileSystem->readWhole(c.name, bytes));
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  c.line.empty() ? std::string()
                                 : "The texture pack file " + (root / c.name).string() + " " + c.line +
                                       "; it was not read.\n");
        EXPECT_TRUE(bytes.empty());
        // A load asks for a part only, which a long regular file has.
        std::vector<uint8_t> out(16);
        // The comparison goes through std::string because two char pointers would compare
        // addresses. The sparse file loads here since just 16 bytes are asked for; the limit
        // belongs to readWhole.
        EXPECT_EQ(fileSystem->load(c.name, out.data(), out.size()), c.name == std::string("sparse.png"));
    }
    testing::internal::CaptureStderr();
    // Both walks run inside one capture, so a skipped file reported on each pass would give four
    // lines where two are expected.
    for (int pass = 0; pass < 2; ++pass)
        EXPECT_EQ(walk(*fileSystem), (std::set<std::string>{"a.png", "sub/inner/file.png", "link.png", "sparse.png"}));
    std::string lines = testing::internal::GetCapturedStderr();
    std::vector<std::string> sorted;
    for (size_t at = 0, end; (end = lines.find('\n', at)) != std::string::npos; at = end + 1)
        sorted.push_back(lines.substr(at, end - at));
    // The order in which a folder lists its files is unspecified, so the lines are sorted before
    // they are compared.
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<std::string>{
                          "The texture pack file " + (root / "fifo.png").string() + " is not a regular file; it was skipped.",
                          "The texture pack file " + (root / "zero.png").string() + " is not a regular file; it was skipped.",
                      }));
    ::close(writer);
}

TEST_F(FileSystemDirectoryTest, RootsThatCannotBeListedWalkEmpty) {
    // A missing folder and a regular file used as root: begin must equal end at once, without an
    // exception from the listing.
    for (const fs::path& badRoot : {root / "missing", root / "a.png"}) {
        FileSystemDirectory bad(badRoot);
        EXPECT_TRUE(bad.begin()->equals(*bad.end())) << badRoot;
    }
}

TEST_F(FileSystemDirectoryTest, NamesOutsideTheRootAreMissing) {
    struct Case {
        std::string path;
        bool exists;
        size_t size;
        bool loads;
    };
    // A folder exists but has size 0 and does not load. The absolute path matters because joining
    // it to the root with operator/ drops the root, so the result has to be checked and not just
    // the text for "..".
    const Case cases[] = {
        {"a.png", true, 5, true},
        {"sub/inner/file.png", true, 10, true},
        {"sub/../a.png", true, 5, true},
        {"link.png", true, 5, true},
        {"sub", true, 0, false},
        {"", false, 0, false},
        {"missing.png", false, 0, false},
        {"broken.png", false, 0, false},
        {"../outside.png", false, 0, false},
        {"sub/../../outside.png", false, 0, false},
        {(scratch.path() / "outside.png").string(), false, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(fileSystem->exists(c.path), c.exists);
        EXPECT_EQ(fileSystem->getSize(c.path), c.size);
        // Sixteen bytes are more than either file holds, 5 and 10, so each load that succeeds here
        // also shows that spare room is no error.
        std::vector<uint8_t> bytes(16, 0xEE);
        EXPECT_EQ(fileSystem->load(c.path, bytes.data(), bytes.size()), c.loads);
    }
    // A shorter file is read to its end; of a longer one only what fits.
    std::vector<uint8_t> bytes(8, 0xEE);
    ASSERT_TRUE(fileSystem->load("a.png", bytes.data(), bytes.size()));
    EXPECT_EQ(bytes, (std::vector<uint8_t>{'a', 'l', 'p', 'h', 'a', 0xEE, 0xEE, 0xEE}));
    // Three bytes of ten are read and the load succeeds. An archive refuses such a short buffer,
    // so callers that need the whole file must compare with getSize.
    ASSERT_TRUE(fileSystem->load("sub/inner/file.png", bytes.data(), 3));
    EXPECT_EQ(bytes[2], 'n');
}

TEST_F(FileSystemDirectoryTest, CanonicalNames) {
    // Links are followed to the file they name, so two spellings of one file give one canonical
    // name. What does not exist, or leaves the root, gives an empty string.
    const std::pair<std::string, std::string> cases[] = {
        {"sub/../a.png", "a.png"},
        {"./sub/inner/file.png", "sub/inner/file.png"},
        {"link.png", "a.png"},
        {"linkdir/inner/file.png", "sub/inner/file.png"},
        {"sub/../missing.png", ""},
        {"broken.png", ""},
        {"../outside.png", ""},
    };
    for (const auto& [path, canonical] : cases) EXPECT_EQ(fileSystem->makeCanonical(path), canonical) << path;
}

TEST_F(FileSystemDirectoryTest, FindingEntriesWithSharedFoldersNamesWhatExists) {
    // The link leads to the folder that holds the root. "escape/outside.png" ends outside and is
    // refused, while "escape/pack/a.png" comes back in and is the same file as "a.png": what
    // counts is where the path ends.
    fs::create_directory_symlink(scratch.path(), root / "escape");
    const std::pair<std::string, std::string> cases[] = {
        {"a.png", "a.png"},
        {"sub/inner/file.png", "sub/inner/file.png"},
        {"sub/../a.png", "a.png"},
        {"./sub/inner/file.png", "sub/inner/file.png"},
        {"sub//inner/file.png", "sub/inner/file.png"},
        {"link.png", "a.png"},
        {"linkdir/inner/file.png", "sub/inner/file.png"},
        {"sub", "sub"},
        {"sub/inner/..", "sub"},
        {"sub/inner/missing.png", ""},
        {"a.png/x.png", ""},
        {"broken.png", ""},
        {"../outside.png", ""},
        {"escape/outside.png", ""},
        {"escape/pack/a.png", "a.png"},
        {"", "."},
    };
    // One folder cache across the whole table, as a lookup pass keeps it, and a second pass
    // asking in the reverse order: the answers never depend on what was asked before.
    FileSystem::CanonicalFolders folders, reversed;
    for (const auto& [path, canonical] : cases) EXPECT_EQ(fileSystem->findCanonical(path, folders), canonical) << path;
    // The test comes before the decrement, so i runs from the last index down to 0 and the
    // unsigned value does not wrap inside the body. The second cache starts empty and is filled in
    // this order.
    for (size_t i = std::size(cases); i-- > 0;)
        EXPECT_EQ(fileSystem->findCanonical(cases[i].first, reversed), cases[i].second) << cases[i].first;
}

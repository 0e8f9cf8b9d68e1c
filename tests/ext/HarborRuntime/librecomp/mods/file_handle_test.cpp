/*
 * Reads mod files back through two handles, one over a zip archive and one over a loose folder,
 * both set up on disk in a temporary directory. The archive tests share a fixture: make_zip packs
 * files with the zip tool, open builds a handle and checks the code it gives, and read_file then
 * answers through its bytes, an exists flag and, in one overload, a refusal text. Damaged archives
 * are made by reading the finished file, changing bytes and writing it back before a handle is
 * opened on it. Many checks preset the flag or the code to the opposite of what they expect, so a
 * call that leaves it unwritten fails.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <random>

#include <zlib.h>

#include "librecomp/mods/manifest.hpp"
#include "support_allocation/allocation_count.hpp"
#include "temp_dir.hpp"

namespace {

using namespace recomp::mods;
using mods_test::bytes_to_string;
using mods_test::read_text;
using mods_test::run_in;
using mods_test::write_file;

// LargeEntries and the other tests only compare this text, but the CRC test searches a stored
// archive for "the same text", so that phrase has to stay in it.
const std::string manifest_text = R"({"id": "zip_mod", "note": "the same text in every archive"})";

// Builds one archive with the zip tool from files laid out in a scratch folder.
class ZipArchives : public ::testing::Test {
protected:
    // Returns the path of the new archive. The files go into a source folder named after the
    // archive, so two archives of one test don't mix their inputs, and zip runs inside that folder
    // so that entry names stay relative, such as "sub/data.bin". Paths are put in single quotes
    // for the shell, so none may contain one. `options` is passed unquoted and may hold several
    // words.
    std::filesystem::path make_zip(const std::string& name, const std::string& options,
                                   const std::vector<std::pair<std::string, std::string>>& files) {
        std::filesystem::path src = dir / ("src_" + name);
        std::string list;
        for (const auto& [path, data] : files) {
            write_file(src / path, data);
            list += " '" + path + "'";
        }
        std::filesystem::path out = dir / name;
        // -X keeps extra file attributes out of the archive, so its headers hold little beyond the
        // fixed fields and the name.
        run_in(src, "zip -q -X " + options + " '" + out.string() + "'" + list);
        return out;
    }

    // The check is an EXPECT, so the handle is returned even if opening failed, and the tests of
    // broken archives just drop it. `err` starts as Good, which means a refusal has to be written
    // by the constructor.
    std::unique_ptr<ZipModFileHandle> open(const std::filesystem::path& path, ModOpenError expected = ModOpenError::Good) {
        ModOpenError err = ModOpenError::Good;
        auto handle = std::make_unique<ZipModFileHandle>(path, err);
        EXPECT_EQ(err, expected) << path;
        return handle;
    }

    // Root of the source folders, the archives and the files made from them. gtest builds a new
    // fixture for each test, so archive names need to differ only within one test.
    mods_test::TempDir dir;
};

TEST_F(ZipArchives, StoredAndDeflatedEntriesReadBack) {
    // -0 stores the bytes as they are and -9 deflates as hard as it can; the 5000 equal characters
    // make sure that one entry really is deflated.
    for (const char* method : {"-0", "-9"}) {
        auto zip = make_zip(std::string("m") + method + ".nrm", method,
                            {{"mod.json", manifest_text}, {"empty.bin", ""}, {"sub/data.bin", std::string(5000, 'x')}});
        auto handle = open(zip);
        bool exists = false;
        EXPECT_EQ(bytes_to_string(handle->read_file("mod.json", exists)), manifest_text) << method;
        EXPECT_TRUE(exists);
        // The empty result can't tell an empty file from a missing one, as the check of
        // missing.json below shows; only the flag does.
        EXPECT_TRUE(handle->read_file("empty.bin", exists).empty());
        EXPECT_TRUE(exists) << "an empty file exists";
        EXPECT_EQ(handle->read_file("sub/data.bin", exists).size(), 5000u);
        EXPECT_TRUE(handle->file_exists("sub/data.bin"));
        EXPECT_TRUE(handle->read_file("missing.json", exists).empty());
        EXPECT_FALSE(exists);
        EXPECT_FALSE(handle->file_exists("missing.json"));

        // The same archive held in memory.
        std::string bytes = read_text(zip);
        // Starts as a failure code, so the constructor has to write Good itself.
        ModOpenError err = ModOpenError::FileReadError;
        // `bytes` outlives the handle, so the test holds whether or not the handle copies the
        // buffer.
        ZipModFileHandle in_memory(bytes.data(), bytes.size(), err);
        ASSERT_EQ(err, ModOpenError::Good);
        EXPECT_EQ(bytes_to_string(in_memory.read_file("mod.json", exists)), manifest_text);
        EXPECT_TRUE(exists);
    }
}

TEST_F(ZipArchives, NamesMatchExactlyAndCaseSensitively) {
    // Two near misses for "mod.json": one is in a folder, the other in capitals. A lookup by the
    // last part of the path would find the first, and one that folds case the second.
    auto nested = open(make_zip("nested.nrm", "", {{"MyMod/mod.json", manifest_text}}));
    auto upper = open(make_zip("upper.nrm", "", {{"MOD.JSON", manifest_text}}));
    for (ModFileHandle* handle : {static_cast<ModFileHandle*>(nested.get()), static_cast<ModFileHandle*>(upper.get())}) {
        bool exists = true;
        EXPECT_TRUE(handle->read_file("mod.json", exists).empty());
        EXPECT_FALSE(exists);
        EXPECT_FALSE(handle->file_exists("mod.json"));
    }
    // The full path does find the entry, so the misses above don't come from an unreadable
    // archive.
    EXPECT_TRUE(nested->file_exists("MyMod/mod.json"));
}

TEST_F(ZipArchives, EncryptedAndDamagedEntriesDoNotRead) {
    // Encryption leaves the entry's name readable, so file_exists says yes while read_file clears
    // its flag: the first is about the directory, the second about contents that could be
    // delivered.
    auto encrypted = open(make_zip("enc.nrm", "-P secret", {{"mod.json", manifest_text}}));
    bool exists = true;
    EXPECT_TRUE(encrypted->file_exists("mod.json"));
    EXPECT_TRUE(encrypted->read_file("mod.json", exists).empty());
    EXPECT_FALSE(exists);

    // Flip one byte of a stored entry's data: the CRC no longer matches.
    auto stored = make_zip("crc.nrm", "-0", {{"mod.json", manifest_text}});
    std::string bytes = read_text(stored);
    // The text can be found because -0 leaves it unpacked in the archive. The ASSERT keeps npos
    // from being used as an index.
    size_t at = bytes.find("the same text");
    ASSERT_NE(at, std::string::npos);
    // Turns 't' into 'T'. The length and all offsets stay the same, so the checksum is what gives
    // the change away.
    bytes[at] ^= 0x20;
    write_file(stored, bytes);
    exists = true;
    EXPECT_TRUE(open(stored)->read_file("mod.json", exists).empty());
    EXPECT_FALSE(exists);
}

// Large files of random bytes, stored and deflated, read back byte for byte; one byte changed in
// the archive's bytes of either (its packed stream, for the deflated one) and it does not read.
TEST_F(ZipArchives, LargeEntriesReadBackAndDamagedOnesDoNot) {
    std::mt19937 rng(20261221);
    // Longer than 64 KiB and odd, so the data is no whole number of blocks of any even size.
    std::string data(70001, '\0');
    for (char& c : data)
        c = char(rng() % 16); // compressible, so the deflated stream is its own
    for (const char* method : {"-0", "-6"}) {
        const std::filesystem::path zip = make_zip(std::string("large") + method + ".nrm", method, {{"big.bin", data}});
        bool exists = false;
        EXPECT_EQ(bytes_to_string(open(zip)->read_file("big.bin", exists)), data) << method;
        EXPECT_TRUE(exists);

        std::string bytes = read_text(zip);
        bytes[bytes.size() / 2] ^= 0x01; // inside the entry's data, far from either header
        // The handle above was a temporary, gone at the end of its statement, so no open handle
        // sees its archive rewritten at the same path.
        write_file(zip, bytes);
        exists = true;
        EXPECT_TRUE(open(zip)->read_file("big.bin", exists).empty()) << method;
        EXPECT_FALSE(exists) << method;
    }
}

// The CRC the archive records for a deflated entry, in its local header and its directory
// entry, no longer that of its bytes: the entry inflates whole but does not read.
TEST_F(ZipArchives, ADeflatedEntryWhoseRecordedCrcDisagreesDoesNotRead) {
    // 5000 equal characters are sure to shrink, so zip deflates the entry instead of storing it.
    const std::string data(5000, 'q');
    const std::filesystem::path zip = make_zip("crc_deflated.nrm", "-6", {{"data.bin", data}, {"mod.json", manifest_text}});
    const uint32_t crc = static_cast<uint32_t>(::crc32(0, reinterpret_cast<const Bytef*>(data.data()), data.size()));
    // Zip headers keep the CRC low byte first, so a CRC of 0x11223344 is searched for as 44 33 22
    // 11.
    const std::string recorded{char(crc), char(crc >> 8), char(crc >> 16), char(crc >> 24)};
    std::string bytes = read_text(zip);
    size_t changed = 0;
    // Each search resumes four bytes on, behind the match just changed.
    for (size_t at = bytes.find(recorded); at != std::string::npos; at = bytes.find(recorded, at + 4)) {
        bytes[at] ^= 0x01;
        changed++;
    }
    // A chance match in the packed data or in the other entry would raise the count, and the test
    // would stop here instead of damaging something it didn't mean to.
    ASSERT_EQ(changed, 2u) << "the local header and the directory entry";
    write_file(zip, bytes);
    auto handle = open(zip);
    bool exists = true;
    EXPECT_TRUE(handle->read_file("data.bin", exists).empty());
    EXPECT_FALSE(exists);
    EXPECT_EQ(bytes_to_string(handle->read_file("mod.json", exists)), manifest_text) << "the other entry still reads";
    EXPECT_TRUE(exists);
}

// An archive of many megabytes (a mod with a large ROM patch) reads like a small one, and a
// damaged entry of it does not.
TEST_F(ZipArchives, ManyMegabyteArchivesReadBackAndDamagedEntriesDoNot) {
    std::mt19937 rng(7);
    // 12 MiB of random bytes, stored, so the archive is at least that large.
    std::string data(12 << 20, '\0');
    for (char& c : data)
        c = char(rng());
    const std::filesystem::path zip = make_zip("huge.nrm", "-0", {{"mod.json", manifest_text}, {"patch.bps", data}});
    bool exists = false;
    {
        // The block ends this handle's life before the archive is rewritten below.
        auto handle = open(zip);
        EXPECT_EQ(bytes_to_string(handle->read_file("mod.json", exists)), manifest_text);
        EXPECT_TRUE(exists);
        // Compared inside EXPECT_TRUE, so a mismatch doesn't print two strings of 12 MiB.
        EXPECT_TRUE(bytes_to_string(handle->read_file("patch.bps", exists)) == data);
        EXPECT_TRUE(exists);
    }
    std::string bytes = read_text(zip);
    // The manifest and the headers are tiny beside the patch, so the middle byte of the archive
    // lies in patch.bps.
    bytes[bytes.size() / 2] ^= 0x01;
    write_file(zip, bytes);
    exists = true;
    EXPECT_TRUE(open(zip)->read_file("patch.bps", exists).empty());
    EXPECT_FALSE(exists);
}

TEST_F(ZipArchives, BrokenArchivesAreRefused) {
    auto zip = make_zip("whole.nrm", "", {{"mod.json", manifest_text}});
    std::string bytes = read_text(zip);
    // A zip keeps its directory at the end, so the first half has entry data but nothing that
    // lists it.
    write_file(dir / "truncated.nrm", bytes.substr(0, bytes.size() / 2));
    write_file(dir / "text.nrm", "not an archive");
    open(dir / "truncated.nrm", ModOpenError::InvalidZipFile);
    open(dir / "text.nrm", ModOpenError::InvalidZipFile);
    // A path that leads nowhere is a read error, a different code from that of a file whose
    // contents are no archive.
    open(dir / "missing.nrm", ModOpenError::FileReadError);
    ModOpenError err = ModOpenError::Good;
    // The same truncation without a file: the buffer is whole, but the size given covers half of
    // it.
    ZipModFileHandle in_memory(bytes.data(), bytes.size() / 2, err);
    EXPECT_EQ(err, ModOpenError::InvalidZipFile);

    // No bytes at all is a damaged archive, from a file or from memory; the bare directory end
    // record is a valid archive without entries.
    write_file(dir / "empty.nrm", "");
    open(dir / "empty.nrm", ModOpenError::InvalidZipFile);
    err = ModOpenError::Good;
    // The pointer is valid and the size zero, so it is the length that gets refused, not a null
    // pointer.
    ZipModFileHandle empty_in_memory(bytes.data(), 0, err);
    EXPECT_EQ(err, ModOpenError::InvalidZipFile);
    // The 4 signature bytes and 18 zero bytes make up the 22-byte end record, which then declares
    // no entries, an empty directory and no comment.
    const std::string no_entries = std::string("PK\x05\x06", 4) + std::string(18, '\0');
    write_file(dir / "no_entries.nrm", no_entries);
    EXPECT_FALSE(open(dir / "no_entries.nrm")->file_exists("mod.json"));
    err = ModOpenError::InvalidZipFile;
    ZipModFileHandle no_entries_in_memory(no_entries.data(), no_entries.size(), err);
    EXPECT_EQ(err, ModOpenError::Good);
}

// A manifest that inflates past its kind's cap is refused without allocating it.
TEST_F(ZipArchives, EntriesPastTheirSizeCapAreRefused) {
    const size_t cap = max_mod_file_size("mod.json");
    // Both entries have the same contents, one byte over the manifest's cap, and differ in name
    // alone: the cap follows the file's name.
    auto zip = make_zip("bomb.nrm", "-9", {{"mod.json", std::string(cap + 1, ' ')}, {"code.bin", std::string(cap + 1, ' ')}});
    // Checks the premise: the archive is under a hundredth of the cap, so its own size gives no
    // hint of what it inflates to.
    EXPECT_LT(std::filesystem::file_size(zip), cap / 100);
    auto handle = open(zip);
    bool exists = true;
    EXPECT_TRUE(handle->read_file("mod.json", exists).empty());
    EXPECT_FALSE(exists);
    EXPECT_EQ(handle->read_file("code.bin", exists).size(), cap + 1); // code files may be larger
    EXPECT_TRUE(exists);
    // Strictly more than 64 MiB, since a patch that carries a whole image also needs bytes for its
    // own format.
    EXPECT_GT(max_mod_file_size("patch.bps"), size_t{64} << 20); // room for a whole 64 MiB image
}

// Records `size` as an archive's one entry's size, in its local header and its directory entry.
void declare_size(const std::filesystem::path& zip, uint32_t size) {
    std::string bytes = read_text(zip);
    const size_t local = bytes.find("PK\x03\x04");
    const size_t central = bytes.find("PK\x01\x02");
    // An archive begins with its first local header, hence offset 0. An ASSERT leaves only this
    // helper, so the calling test goes on, though marked as failed.
    ASSERT_EQ(local, 0u);
    ASSERT_NE(central, std::string::npos);
    // The unpacked size is 22 bytes into a local header and 24 into a directory entry. The packed
    // size, in the four bytes before each, is left alone, so afterwards the two needn't fit each
    // other.
    for (const size_t at : {local + 22, central + 24}) {
        for (int i = 0; i < 4; ++i) {
            // Low byte first: 60 MiB, 0x03C00000, is written as 00 00 C0 03.
            bytes[at + i] = static_cast<char>(size >> (8 * i));
        }
    }
    write_file(zip, bytes);
}

// The packed size an archive's one entry has in its directory entry, as the zip tool wrote it.
uint32_t packed_size(const std::filesystem::path& zip) {
    const std::string bytes = read_text(zip);
    const size_t central = bytes.find("PK\x01\x02");
    // EXPECT and not ASSERT, because an ASSERT can't be used in a function that returns a value.
    EXPECT_NE(central, std::string::npos);
    uint32_t size = 0;
    // Goes from the highest byte down, as the field is stored low byte first: 34 12 00 00 gives
    // 0x1234.
    for (int i = 3; i >= 0; --i) {
        size = size << 8 | static_cast<uint8_t>(bytes.at(central + 20 + i));
    }
    return size;
}

// A file that is there but refused says why; what a directory entry declares is checked before
// the file's bytes are allocated, here and when its packed bytes cannot hold them.
TEST_F(ZipArchives, EntriesThatAreThereButRefusedSayWhy) {
    const size_t cap = max_mod_file_size("mod_binary.bin");
    // Both kinds need the same cap, because the one text in `over` serves the cases of both.
    ASSERT_EQ(cap, max_mod_file_size("mod_syms.bin"));
    const std::string over = " has " + std::to_string(cap + 1) + " bytes, over the limit of " + std::to_string(cap) + " bytes";
    const std::string code(4000, 'c');
    struct Case {
        const char* name;
        std::filesystem::path zip;
        std::string file, refusal;
    };
    const std::filesystem::path declared_over = make_zip("declared_over.nrm", "-0", {{"mod_binary.bin", code}});
    declare_size(declared_over, static_cast<uint32_t>(cap + 1));
    const std::filesystem::path symbols_over = make_zip("symbols_over.nrm", "-9", {{"mod_syms.bin", code}});
    declare_size(symbols_over, static_cast<uint32_t>(cap + 1));
    const std::filesystem::path sixty_deflated = make_zip("sixty_deflated.nrm", "-9", {{"mod_binary.bin", code}});
    // The expected text speaks of damage and not of the limit, so 60 MiB has to lie within the cap
    // for the comparison with the packed bytes to be reached.
    declare_size(sixty_deflated, 60u << 20);
    const std::filesystem::path sixty_stored = make_zip("sixty_stored.nrm", "-0", {{"mod_binary.bin", code}});
    declare_size(sixty_stored, 60u << 20);
    // Only the first archive really holds cap + 1 bytes; the others hold 4000 and declare more.
    // The packed and archive sizes in the expected texts are read from the archives, so they don't
    // depend on how well zip packs.
    const Case cases[] = {
        {"a symbol file over the cap", make_zip("real_over.nrm", "-1", {{"mod_syms.bin", std::string(cap + 1, '\0')}}),
         "mod_syms.bin", "mod_syms.bin" + over},
        {"a symbol file declared over the cap", symbols_over, "mod_syms.bin", "mod_syms.bin" + over},
        {"a binary declared over the cap", declared_over, "mod_binary.bin", "mod_binary.bin" + over},
        {"a binary declared as 60 MiB, deflated", sixty_deflated, "mod_binary.bin",
         "mod_binary.bin is damaged: its entry declares " + std::to_string(60u << 20) + " bytes, more than its " +
             std::to_string(packed_size(sixty_deflated)) + " packed bytes can hold"},
        {"a binary declared as 60 MiB, stored", sixty_stored, "mod_binary.bin",
         "mod_binary.bin is damaged: its entry declares " + std::to_string(60u << 20) +
             " bytes, more than the whole archive of " + std::to_string(std::filesystem::file_size(sixty_stored)) +
             " bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto handle = open(c.zip);
        bool exists = true;
        std::string refusal;
        std::vector<uint8_t> data;
        {
            // Lives in its own block so that it covers just the one read. An allocation made by a
            // declared 60 MiB would go far past the 2 MiB allowed.
            velmora_test::AllocationCount allocations;
            data = handle->read_file(c.file, exists, refusal);
            EXPECT_LT(allocations.largest(), size_t{2} << 20) << std::filesystem::file_size(c.zip) << "-byte archive";
        }
        EXPECT_TRUE(data.empty());
        EXPECT_FALSE(exists);
        EXPECT_EQ(refusal, c.refusal);
        EXPECT_TRUE(handle->file_exists(c.file));
        // `refusal` still holds the text of the read before, so this shows that a missing file
        // clears it.
        handle->read_file("missing.bin", exists, refusal);
        EXPECT_EQ(refusal, "") << "a missing file is only missing";
    }
}

TEST(LooseMod, FilesThatAreThereButRefusedSayWhy) {
    mods_test::TempDir dir;
    const size_t cap = max_mod_file_size("mod_syms.bin");
    write_file(dir / "mod/mod.json", manifest_text);
    // Left in place but empty, for the last check: an empty file is a successful read and not a
    // refusal.
    std::filesystem::resize_file(dir / "mod/mod.json", 0);
    std::filesystem::create_directories(dir / "mod/folder");
    // resize_file needs an existing file, so an empty one is written first.
    write_file(dir / "mod/mod_syms.bin", "");
    std::filesystem::resize_file(dir / "mod/mod_syms.bin", cap + 1); // sparse: no disk is filled
    // Opening a FIFO to read normally waits for a writer, so a read that didn't look at the file's
    // type first would hang the test.
    ASSERT_EQ(::mkfifo((dir / "mod/mod_binary.bin").c_str(), 0600), 0);
    // The device yields zeros forever, so reading it to its end would never finish.
    std::filesystem::create_symlink("/dev/zero", dir / "mod/patch.bps");
    // `listed` is what file_exists has to say. A FIFO or a device is listed and refused with a
    // reason, while a folder is treated like a missing name: not listed, and no reason given.
    struct Case {
        const char* file;
        std::string refusal;
        bool listed;
    };
    const Case cases[] = {
        {"mod_syms.bin",
         "mod_syms.bin has " + std::to_string(cap + 1) + " bytes, over the limit of " + std::to_string(cap) + " bytes",
         true},
        {"mod_binary.bin", "mod_binary.bin is not a regular file", true}, // a FIFO no one writes
        {"patch.bps", "patch.bps is not a regular file", true},           // a device without end
        {"folder", "", false},
        {"missing.bin", "", false},
    };
    ModOpenError err = ModOpenError::Good;
    LooseModFileHandle handle(dir / "mod", err);
    ASSERT_EQ(err, ModOpenError::Good);
    for (const Case& c : cases) {
        bool exists = true;
        // Starts with a leftover text, so an empty refusal has to be written and not merely left
        // alone.
        std::string refusal = "stale";
        EXPECT_TRUE(handle.read_file(c.file, exists, refusal).empty()) << c.file;
        EXPECT_FALSE(exists) << c.file;
        EXPECT_EQ(refusal, c.refusal) << c.file;
        EXPECT_EQ(handle.file_exists(c.file), c.listed) << c.file;
    }
    bool exists = false;
    std::string refusal = "stale";
    EXPECT_TRUE(handle.read_file("mod.json", exists, refusal).empty());
    EXPECT_TRUE(exists) << "an empty file is read";
    EXPECT_EQ(refusal, "");
}

TEST(LooseMod, FolderHandleReadsRegularFilesOnly) {
    mods_test::TempDir dir;
    write_file(dir / "mod/mod.json", manifest_text);
    write_file(dir / "mod/empty.bin", "");
    std::filesystem::create_directories(dir / "mod/folder");
    write_file(dir / "mod/big/mod.json", std::string(max_mod_file_size("mod.json") + 1, ' '));

    ModOpenError err = ModOpenError::Good;
    LooseModFileHandle handle(dir / "mod", err);
    ASSERT_EQ(err, ModOpenError::Good);
    bool exists = false;
    EXPECT_EQ(bytes_to_string(handle.read_file("mod.json", exists)), manifest_text);
    EXPECT_TRUE(exists);
    EXPECT_TRUE(handle.read_file("empty.bin", exists).empty());
    EXPECT_TRUE(exists);
    // The flag is true when the loop begins, and a folder has to clear it just as a missing name
    // does.
    for (const char* name : {"folder", "missing.json"}) {
        EXPECT_TRUE(handle.read_file(name, exists).empty());
        EXPECT_FALSE(exists) << name;
        EXPECT_FALSE(handle.file_exists(name)) << name;
    }
    LooseModFileHandle big(dir / "mod/big", err);
    EXPECT_TRUE(big.read_file("mod.json", exists).empty());
    EXPECT_FALSE(exists);

    // The path exists but is a file, which gets a different code from a path that doesn't exist.
    LooseModFileHandle not_folder(dir / "mod/mod.json", err);
    EXPECT_EQ(err, ModOpenError::NotAFileOrFolder);
    LooseModFileHandle missing(dir / "nothing", err);
    EXPECT_EQ(err, ModOpenError::FileReadError);
}

} // namespace

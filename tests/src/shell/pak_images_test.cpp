/*
 * Checks the store that keeps a 32 KiB pak image per controller port, from the formatted image's
 * bytes up to the hooks that translated code calls. A typical test builds its own PakImages,
 * points it at the fixture's temporary folder, moves 32-byte blocks between emulated memory and
 * the image, then compares the files on disk. A block write changes memory and reaches the file at
 * a flush, or at a change of folder or online mode. Result 0 means the port has a pak and 1 that
 * it has none; trouble with a file shows in the captured stderr or error messages instead. Direct
 * calls of load() are made with the store's mutex held.
 */
#include "shell/pak_images.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <memory>
#include <vector>

#include "support/error_capture.hpp"
#include "librecomp/memory.hpp"
#include "support/emulated_memory.hpp"
#include "support/file_size_limit.hpp"
#include "support/hang_guard.hpp"
#include "support/rom_builder.hpp"

namespace fs = std::filesystem;
using vlm::PakImages;

namespace {

// Start of the emulated memory the tests use for block data. Bit 31 is set, so the address is
// negative as an int32_t, which matters wherever it is put in a 64-bit register.
constexpr uint32_t buffer = 0x80200000u;

// Gives the image the type that read_file() results are compared with, so whole files can be
// checked with one EXPECT_EQ.
std::vector<uint8_t> as_vector(const vlm::PakImage& image) { return {image.begin(), image.end()}; }

// Each test gets a fresh temporary folder, and emulated memory and a register context from the
// base class. The stores are locals of the tests, so two can be opened on one folder to see what
// really reached the disk.
class PakImagesTest : public support::EmulatedMemoryTest {
protected:
    // The suffix goes into the file name between the port number and the extension: "_eu" gives
    // controllerpak_p1_eu.mpk. The lambda holds its own copy because the store can call it long
    // after make() has returned.
    PakImages make(int64_t count, std::string suffix = "") {
        return PakImages(count, [suffix] { return suffix; });
    }
    void use(PakImages& paks) { paks.set_folder(dir.path()); }

    // Runs a hook the way translated code calls it.
    uint32_t hook(void (*fn)(uint8_t*, recomp_context*), int32_t port, uint32_t block, uint32_t addr) {
        // Port, block and address go in a1, a2 and a3 (r5 to r7), as in a MIPS call.
        ctx.r[5] = static_cast<int64_t>(port);
        ctx.r[6] = block;
        // The address is sign-extended as a 32-bit value is in a 64-bit MIPS register: 0x80200000
        // becomes 0xFFFFFFFF80200000.
        ctx.r[7] = static_cast<int64_t>(static_cast<int32_t>(addr));
        // A value that is neither 0 nor 1, so a hook that leaves the result register alone cannot
        // pass for one that answered.
        ctx.r2 = 0x55;
        fn(rdram, &ctx);
        return static_cast<uint32_t>(ctx.r2);
    }
    std::vector<uint8_t> emulated(uint32_t addr, uint32_t len) {
        std::vector<uint8_t> out(len);
        // Goes byte by byte through load_u8, so the result is in emulated address order whatever
        // the byte order of the host's storage.
        for (uint32_t i = 0; i < len; i++) {
            out[i] = recomp::load_u8(rdram, addr + i);
        }
        return out;
    }
    // Writes exactly one block of rising bytes: first = 0x40 gives 0x40 to 0x5F. Neighbouring
    // bytes differ, so swapped or shifted bytes show up in a comparison.
    void fill_emulated(uint32_t addr, uint8_t first) {
        for (uint32_t i = 0; i < vlm::pak_block_size; i++) {
            recomp::store_u8(rdram, addr + i, static_cast<uint8_t>(first + i));
        }
    }

    support::TempDir dir;
};

TEST(PakFormat, FormattedImageMatchesConsoleLayout) {
    const vlm::PakImage image = vlm::formatted_pak_image();
    // The last two halfwords, 0x652C and 0x9AC6, are the checksum and its counterpart; the 28
    // bytes before them are what is summed below.
    const std::vector<uint8_t> identity = {0xFF, 0xFF, 0xFF, 0xFF, 0x05, 0x1A, 0x5F, 0x13, 0, 0, 0, 0, 0, 0, 0, 0,
                                           0,    0,    0,    0,    0,    0,    0,    0,    0, 1, 1, 0, 0x65, 0x2C,
                                           0x9A, 0xC6};
    // The same 32-byte identity block must stand at four offsets.
    for (uint32_t at : {0x20u, 0x60u, 0x80u, 0xC0u}) {
        EXPECT_EQ(std::vector<uint8_t>(image.begin() + at, image.begin() + at + 32), identity) << at;
    }
    // The console library's identity check: 14 halfwords sum to the stored word, and both add to 0xFFF2.
    uint32_t sum = 0;
    // Big-endian halfwords: 0xFFFF + 0xFFFF + 0x051A + 0x5F13 + 0x0001 + 0x0100 = 0x2652C, whose
    // low 16 bits are the stored 0x652C.
    for (int i = 0; i < 14; i++) {
        sum += image[0x20 + 2 * i] << 8 | image[0x21 + 2 * i];
    }
    EXPECT_EQ(sum & 0xFFFF, 0x652Cu);
    EXPECT_EQ(0x652Cu + 0x9AC6u, 0xFFF2u);

    // Two equal tables of 128 big-endian halfwords, one per 256-byte page. Entry 0 carries a
    // checksum in its low byte, entries 1 to 4 are 0 and entries 5 to 127 hold 3.
    for (uint32_t table : {0x100u, 0x200u}) {
        // The 123 entries of 3 add up to 369 = 0x171, and the low byte of that is 0x71.
        EXPECT_EQ(image[table + 1], 0x71);
        for (uint32_t page = 0; page < 128; page++) {
            const uint32_t v = image[table + 2 * page] << 8 | image[table + 2 * page + 1];
            if (page == 0) {
                EXPECT_EQ(v, 0x0071u);
            } else {
                EXPECT_EQ(v, page < 5 ? 0u : 3u) << "page " << page;
            }
        }
    }
    // Nonzero bytes are counted rather than checked one by one, so a wrong image gives one failure
    // instead of thousands.
    size_t nonzero_elsewhere = 0;
    for (uint32_t i = 0x300; i < vlm::pak_image_size; i++) {
        nonzero_elsewhere += image[i] != 0;
    }
    for (uint32_t i = 0; i < 0x20; i++) {
        nonzero_elsewhere += image[i] != 0;
    }
    EXPECT_EQ(nonzero_elsewhere, 0u);
}

TEST(PakFormat, ChecksumIsFnv1a) {
    const uint8_t a[] = {'a'};
    // Empty input leaves the FNV-1a start value untouched.
    EXPECT_EQ(vlm::pak_checksum({}), 0x811C9DC5u);
    // One byte fixes the order of the steps: (0x811C9DC5 xor 0x61) times 0x01000193 in 32 bits.
    // Multiplying before the xor would give another value.
    EXPECT_EQ(vlm::pak_checksum(a), 0xE40C292Cu);
}

TEST_F(PakImagesTest, MissingFileIsCreatedFormattedUnderTheReleaseName) {
    PakImages paks = make(1, "_eu");
    use(paks);
    testing::internal::CaptureStderr();
    // load() hands out a pointer into the store, so its caller holds the mutex. The block calls,
    // status() and flush() are called without it in these tests.
    std::lock_guard lock(paks.mutex());
    ASSERT_NE(paks.load(0), nullptr);
    const std::string log = testing::internal::GetCapturedStderr();
    const fs::path file = dir / "controllerpak_p1_eu.mpk";
    EXPECT_NE(log.find("[pak] port 1: created formatted pak " + file.string()), std::string::npos) << log;
    EXPECT_EQ(support::read_file(file), as_vector(vlm::formatted_pak_image()));
    // No temporary file may be left beside the finished pak.
    EXPECT_FALSE(fs::exists(dir / "controllerpak_p1_eu.mpk.tmp"));
}

TEST_F(PakImagesTest, ShortOrUnreadableFileIsKeptAsBadCopy) {
    PakImages paks = make(2);
    use(paks);
    // 1000 bytes is short of the 32768 a pak has. The fill value lets the kept copy be told from a
    // formatted image.
    const std::vector<uint8_t> short_image(1000, 0xAB);
    ASSERT_TRUE(support::write_file(dir / "controllerpak_p1.mpk", short_image));
    fs::create_directory(dir / "controllerpak_p2.mpk"); // opens, but nothing can be read from it
    // Takes the first name a bad copy would get, which forces port 2 to look for another.
    ASSERT_TRUE(support::write_file(dir / "controllerpak_p2.mpk.bad", {1, 2, 3}));

    testing::internal::CaptureStderr();
    {
        std::lock_guard lock(paks.mutex());
        ASSERT_NE(paks.load(0), nullptr);
        ASSERT_NE(paks.load(1), nullptr);
    }
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("port 1: created formatted pak"), std::string::npos) << log;
    EXPECT_EQ(support::read_file(dir / "controllerpak_p1.mpk.bad"), short_image);
    EXPECT_EQ(support::read_file(dir / "controllerpak_p1.mpk"), as_vector(vlm::formatted_pak_image()));
    // An earlier bad copy stays; the new one takes the next free name.
    EXPECT_EQ(support::read_file(dir / "controllerpak_p2.mpk.bad"), (std::vector<uint8_t>{1, 2, 3}));
    // The directory itself was moved aside, not copied or removed, and with .bad taken it got
    // .bad1.
    EXPECT_TRUE(fs::is_directory(dir / "controllerpak_p2.mpk.bad1"));
    EXPECT_EQ(support::read_file(dir / "controllerpak_p2.mpk"), as_vector(vlm::formatted_pak_image()));
}

TEST_F(PakImagesTest, LongerFileIsKeptAsBadCopyNotCut) {
    PakImages paks = make(1);
    use(paks);
    // 32768 + 100 = 32868 bytes, the size the message has to give.
    std::vector<uint8_t> image(vlm::pak_image_size + 100);
    for (size_t i = 0; i < image.size(); i++) {
        // Keeps the extra 100 bytes from being a plain run of one value, so the whole tail is
        // really compared in the kept copy.
        image[i] = static_cast<uint8_t>(i * 7);
    }
    ASSERT_TRUE(support::write_file(dir / "controllerpak_p1.mpk", image));
    testing::internal::CaptureStderr();
    std::lock_guard lock(paks.mutex());
    PakImages::Slot* slot = paks.load(0);
    const std::string log = testing::internal::GetCapturedStderr();
    ASSERT_NE(slot, nullptr);
    const fs::path file = dir / "controllerpak_p1.mpk";
    EXPECT_NE(log.find("[pak] port 1: " + file.string() + " has 32868 bytes where a pak has 32768; kept it as " +
                       file.string() + ".bad"),
              std::string::npos)
        << log;
    // The slot in memory must hold the formatted image too, not the first 32768 bytes of the long
    // file.
    EXPECT_EQ(as_vector(slot->image), as_vector(vlm::formatted_pak_image()));
    EXPECT_EQ(support::read_file(dir / "controllerpak_p1.mpk.bad"), image);
    EXPECT_EQ(support::read_file(file), as_vector(vlm::formatted_pak_image()));
}

// What may stand in a pak's place: each is refused with its line, without a hang, kept aside,
// and a formatted pak takes its name.
TEST_F(PakImagesTest, AFileThatIsNoPakIsRefusedWithItsLine) {
    const fs::path file = dir / "controllerpak_p1.mpk";
    const struct {
        const char* name;
        // Returns void because ASSERT macros can only be used in such functions. A failed one
        // leaves just the lambda, and the loop goes on.
        std::function<void()> make;
        std::string problem;
    } cases[] = {
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }, "is not a regular file"},
        {"a link to /dev/zero", [&] { fs::create_symlink("/dev/zero", file); }, "is not a regular file"},
        {"a 2 GiB sparse file",
         [&] {
             ASSERT_TRUE(support::write_file(file, {}));
             // Sets only the length, so no 2 GiB are written. The 64-bit operand is needed: 2 <<
             // 30 is 2147483648, one more than a 32-bit int can hold.
             fs::resize_file(file, uint64_t{2} << 30);
         },
         "has 2147483648 bytes where a pak has 32768"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the pak and the bad copy of the case before; a leftover .bad would push this
        // case's copy to .bad1 and fail the message check.
        fs::remove_all(dir.path());
        fs::create_directories(dir.path());
        c.make();
        // A writer holds a FIFO open, so a blocking read would wait for ever.
        const int writer = ::open(file.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK);
        PakImages paks = make(1);
        use(paks);
        // Set up before the load, so that a load stuck on the FIFO or on the endless device ends
        // the test instead of stopping the whole run.
        support::HangGuard guard;
        testing::internal::CaptureStderr();
        {
            std::lock_guard lock(paks.mutex());
            ASSERT_NE(paks.load(0), nullptr);
        }
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find("[pak] port 1: " + file.string() + " " + c.problem + "; kept it as " + file.string() + ".bad"),
                  std::string::npos)
            << log;
        EXPECT_EQ(support::read_file(file), as_vector(vlm::formatted_pak_image()));
        // Kept open until here, past the load, so that a read of the FIFO could not have ended
        // early with an end of file.
        if (writer >= 0) ::close(writer);
    }
}

TEST_F(PakImagesTest, FormattedPakThatCannotBeWrittenIsNotReportedAsCreated) {
    // A data folder that cannot take files: here a file stands where the folder should be.
    ASSERT_TRUE(support::write_file(dir / "not_a_folder", {1}));
    PakImages paks = make(1);
    // The path names a regular file, so no file can be made below it and saving the formatted pak
    // must fail.
    paks.set_folder(dir / "not_a_folder");
    support::ErrorCapture errors;
    testing::internal::CaptureStderr();
    // The port still counts as having a pak: the image lives in memory even though it could not be
    // saved.
    EXPECT_EQ(paks.status(0), 0u);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(log.find("created formatted pak"), std::string::npos) << log;
    // The failure goes out once as an error message, in place of the "created" line.
    ASSERT_EQ(errors.messages().size(), 1u);
    EXPECT_NE(errors.messages()[0].find("port 1 could not be saved (cannot create " +
                                        (dir / "not_a_folder").string() + "/controllerpak_p1.mpk"),
              std::string::npos)
        << errors.messages()[0];
}

TEST_F(PakImagesTest, MemoryImagesAreServedAndNeverWritten) {
    PakImages paks = make(2);
    use(paks);
    // A full-size image is served as it is; the value 0x5A tells it from a formatted one.
    std::vector<uint8_t> image(vlm::pak_image_size, 0x5A);
    paks.serve_from_memory(0, image);
    paks.serve_from_memory(1, std::vector<uint8_t>(100, 1)); // not a pak: formatted
    EXPECT_EQ(paks.read_block(rdram, 0, 3, buffer), 0u);
    EXPECT_EQ(emulated(buffer, 32), std::vector<uint8_t>(32, 0x5A));
    // 0x100 / 32 = 8, the block where the first page table starts. It is nonzero in a formatted
    // image, so an image of plain zeros would not pass.
    EXPECT_EQ(paks.read_block(rdram, 1, 0x100 / 32, buffer), 0u);
    const vlm::PakImage formatted = vlm::formatted_pak_image();
    EXPECT_EQ(emulated(buffer, 32), std::vector<uint8_t>(formatted.begin() + 0x100, formatted.begin() + 0x120));
    // Writing and flushing report success, yet the folder must stay empty for a port served from
    // memory.
    EXPECT_EQ(paks.write_block(rdram, 0, 3, buffer), 0u);
    EXPECT_EQ(paks.flush(0), 0u);
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

TEST_F(PakImagesTest, BlocksRoundTripAndReachTheFile) {
    PakImages paks = make(1);
    use(paks);
    fill_emulated(buffer, 0x40);
    // Block 1023 is the last one: it covers bytes 0x7FE0 to 0x7FFF, so an offset error at the end
    // of the image would show here.
    EXPECT_EQ(paks.write_block(rdram, 0, 1023, buffer), 0u);
    EXPECT_EQ(paks.read_block(rdram, 0, 1023, buffer + 0x100), 0u);
    EXPECT_EQ(emulated(buffer + 0x100, 32), emulated(buffer, 32));
    // Block writes stay in memory until the operation's flush.
    EXPECT_EQ(support::read_file(dir / "controllerpak_p1.mpk"), as_vector(vlm::formatted_pak_image()));
    EXPECT_EQ(paks.flush(0), 0u);
    // Port 1 has no pak with a count of 1, so its flush answers 1.
    EXPECT_EQ(paks.flush(1), 1u);

    const std::vector<uint8_t> file = support::read_file(dir / "controllerpak_p1.mpk");
    ASSERT_EQ(file.size(), vlm::pak_image_size);
    EXPECT_EQ(std::vector<uint8_t>(file.end() - 32, file.end()), emulated(buffer, 32));
    EXPECT_FALSE(fs::exists(dir / "controllerpak_p1.mpk.tmp"));

    // A fresh store reads the block back from the file.
    PakImages again = make(1);
    use(again);
    // Reads to an address not used before, so the match cannot come from data the first store left
    // there.
    EXPECT_EQ(again.read_block(rdram, 0, 1023, buffer + 0x200), 0u);
    EXPECT_EQ(emulated(buffer + 0x200, 32), emulated(buffer, 32));
}

// A new folder serves its own images: what was written under the old folder is kept in the old
// folder's file (even when unflushed), and the new folder's pak is read, or created, there.
TEST_F(PakImagesTest, AnotherFolderServesItsOwnImagesAndKeepsTheOldOnesWrites) {
    PakImages paks = make(1);
    const fs::path first = dir / "first", second = dir / "second";
    fs::create_directories(first);
    fs::create_directories(second);
    paks.set_folder(first);
    fill_emulated(buffer, 0x40);
    EXPECT_EQ(paks.write_block(rdram, 0, 1023, buffer), 0u);
    // Called with the block still unflushed; the switch itself has to save it to the first folder.
    paks.set_folder(second);
    EXPECT_EQ(paks.read_block(rdram, 0, 1023, buffer + 0x100), 0u);
    // Block 1023 is zero in a formatted pak, so any 0x40 pattern here would be the old folder's
    // image still being served.
    EXPECT_EQ(emulated(buffer + 0x100, 32), std::vector<uint8_t>(32, 0));
    EXPECT_EQ(support::read_file(second / "controllerpak_p1.mpk"), as_vector(vlm::formatted_pak_image()));
    const std::vector<uint8_t> old_file = support::read_file(first / "controllerpak_p1.mpk");
    ASSERT_EQ(old_file.size(), vlm::pak_image_size);
    EXPECT_EQ(std::vector<uint8_t>(old_file.end() - 32, old_file.end()), emulated(buffer, 32));
}

TEST_F(PakImagesTest, BlockPastTheEndReadsZeroAndWritesNothing) {
    PakImages paks = make(1);
    use(paks);
    fill_emulated(buffer, 1);
    // Blocks run from 0 to 1023, and block 1024 would start at byte 32768, just past the image.
    // The read still answers 0 and clears the buffer.
    EXPECT_EQ(paks.read_block(rdram, 0, 1024, buffer), 0u);
    EXPECT_EQ(emulated(buffer, 32), std::vector<uint8_t>(32, 0));
    // The read has zeroed the buffer. Without new data in it, a stray write of zeros would not be
    // noticed.
    fill_emulated(buffer, 1);
    EXPECT_EQ(paks.write_block(rdram, 0, 1024, buffer), 0u);
    EXPECT_EQ(support::read_file(dir / "controllerpak_p1.mpk"), as_vector(vlm::formatted_pak_image()));
}

TEST_F(PakImagesTest, FailedWriteKeepsResultButIsReportedOnce) {
    PakImages paks = make(1);
    use(paks);
    // Makes the formatted file while writing still works; it is the last good image checked
    // further down.
    EXPECT_EQ(paks.status(0), 0u);
    auto full_disk = std::make_unique<support::FileSizeLimit>(1024); // the image cannot be written
    support::ErrorCapture errors;
    fill_emulated(buffer, 9);
    testing::internal::CaptureStderr();
    EXPECT_EQ(paks.write_block(rdram, 0, 5, buffer), 0u);
    // A failed save is not passed on to the caller: flush() still answers 0, and the error message
    // is the only sign.
    EXPECT_EQ(paks.flush(0), 0u);
    EXPECT_EQ(paks.write_block(rdram, 0, 6, buffer), 0u);
    EXPECT_EQ(paks.flush(0), 0u);
    testing::internal::GetCapturedStderr();
    // Two flushes failed, but only the first is reported.
    ASSERT_EQ(errors.messages().size(), 1u);
    EXPECT_NE(errors.messages()[0].find("port 1 could not be saved"), std::string::npos) << errors.messages()[0];
    // The game still sees its data; the file keeps the last good image.
    EXPECT_EQ(paks.read_block(rdram, 0, 6, buffer + 0x100), 0u);
    EXPECT_EQ(emulated(buffer + 0x100, 32), emulated(buffer, 32));
    EXPECT_EQ(support::read_file(dir / "controllerpak_p1.mpk"), as_vector(vlm::formatted_pak_image()));

    // Writing works again once the obstacle is gone, and a later failure is reported afresh.
    full_disk.reset();
    EXPECT_EQ(paks.write_block(rdram, 0, 7, buffer), 0u);
    EXPECT_EQ(paks.flush(0), 0u);
    // Block 7 starts at byte 224 and block 5 at byte 160; both begin with the fill's first value,
    // 9. Block 5 was written while saving failed, so it proves that its data was kept for a later
    // flush.
    EXPECT_EQ(support::read_file(dir / "controllerpak_p1.mpk")[7 * 32], 9);
    EXPECT_EQ(support::read_file(dir / "controllerpak_p1.mpk")[5 * 32], 9) << "a failed flush is retried";
    full_disk = std::make_unique<support::FileSizeLimit>(1024);
    testing::internal::CaptureStderr();
    paks.write_block(rdram, 0, 8, buffer);
    paks.flush(0);
    testing::internal::GetCapturedStderr();
    // The successful flush in between made the store ready to report again, hence a second
    // message.
    EXPECT_EQ(errors.messages().size(), 2u);
}

TEST_F(PakImagesTest, OnlineSwitchLoadsTheOtherSetWithChecksum) {
    PakImages paks = make(3);
    use(paks);
    fill_emulated(buffer, 0x10);
    // Left unflushed on purpose, so that the switch to online has something to save.
    ASSERT_EQ(paks.write_block(rdram, 0, 100, buffer), 0u);

    testing::internal::CaptureStderr();
    paks.set_online(true); // an unflushed block reaches the offline file first
    EXPECT_EQ(paks.status(0), 0u);
    EXPECT_EQ(paks.status(1), 1u); // online play has one pak
    // Asked a second time to show that an image already loaded is not loaded, or its checksum
    // printed, again.
    EXPECT_EQ(paks.status(0), 0u);
    std::string log = testing::internal::GetCapturedStderr();
    const std::string line = "[pak] online pak checksum ";
    ASSERT_NE(log.find(line), std::string::npos) << log;
    // The first and the last match are at the same place, so the line occurs exactly once.
    EXPECT_EQ(log.find(line), log.rfind(line)) << "checksum printed once per load";
    char expected[16];
    std::snprintf(expected, sizeof expected, "%08X", vlm::pak_checksum(vlm::formatted_pak_image()));
    EXPECT_NE(log.find(line + expected), std::string::npos) << log;
    EXPECT_TRUE(fs::exists(dir / "controllerpak_online_p1.mpk"));
    EXPECT_EQ(paks.read_block(rdram, 0, 100, buffer + 0x100), 0u);
    EXPECT_EQ(emulated(buffer + 0x100, 32), std::vector<uint8_t>(32, 0)) << "online image is separate";

    testing::internal::CaptureStderr();
    paks.set_online(false);
    // Block 100 comes back with its data, and the "loaded" line shows it was read from the offline
    // file rather than kept in memory.
    EXPECT_EQ(paks.read_block(rdram, 0, 100, buffer + 0x100), 0u);
    log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(emulated(buffer + 0x100, 32), emulated(buffer, 32));
    EXPECT_NE(log.find("[pak] port 1: loaded"), std::string::npos) << log;
}

TEST_F(PakImagesTest, PresenceAndPlugMaskFollowCountAndOnline) {
    struct Case {
        int64_t count;
        bool online;
        // Bit n stands for port n, so two paks give 0x3 and four give 0xF.
        uint8_t mask;
        bool present[4];
    };
    // Counts are limited to 0 to 4: 9 acts as 4 and -3 as 0. Online play ignores the count and has
    // one pak on port 0, even with a count of 0.
    const Case cases[] = {
        {0, false, 0x0, {false, false, false, false}}, {1, false, 0x1, {true, false, false, false}},
        {2, false, 0x3, {true, true, false, false}},   {4, false, 0xF, {true, true, true, true}},
        {9, false, 0xF, {true, true, true, true}},     {-3, false, 0x0, {false, false, false, false}},
        {0, true, 0x1, {true, false, false, false}},   {4, true, 0x1, {true, false, false, false}},
    };
    for (const Case& c : cases) {
        PakImages paks = make(c.count);
        use(paks);
        paks.set_online(c.online);
        EXPECT_EQ(paks.plug_mask(), c.mask) << c.count << " " << c.online;
        EXPECT_FALSE(paks.present(-1));
        testing::internal::CaptureStderr();
        for (int port = 0; port < 4; port++) {
            EXPECT_EQ(paks.present(port), c.present[port]) << c.count << " " << c.online << " port " << port;
            // The controller status the game sees and the pak it then probes must agree.
            EXPECT_EQ(paks.present(port), paks.status(port) == 0) << c.count << " " << c.online << " port " << port;
        }
        testing::internal::GetCapturedStderr();
    }
}

TEST_F(PakImagesTest, HooksReadTheirArgumentsFromTheContext) {
    // The hooks take no store argument and work on a shared one, so this test sets that store's
    // folder instead of building its own.
    vlm::set_pak_folder(dir.path());
    testing::internal::CaptureStderr();
    EXPECT_EQ(hook(vlm::pak_status_hook, 0, 0, 0), 0u);
    EXPECT_EQ(hook(vlm::pak_status_hook, 3, 0, 0), 1u);
    // The port must be read as a signed number: -1 is out of range and answers 1 like any port
    // without a pak.
    EXPECT_EQ(hook(vlm::pak_status_hook, -1, 0, 0), 1u);
    fill_emulated(buffer, 0x77);
    // Only the low halfword of a2 is the block number.
    EXPECT_EQ(hook(vlm::pak_write_block, 0, 0x10002, buffer), 0u);
    // 0x10002 and 2 have the same low halfword, so this read finds what the write stored.
    EXPECT_EQ(hook(vlm::pak_read_block, 0, 2, buffer + 0x40), 0u);
    EXPECT_EQ(emulated(buffer + 0x40, 32), emulated(buffer, 32));
    EXPECT_EQ(hook(vlm::pak_read_block, 2, 2, buffer + 0x40), 1u);
    EXPECT_EQ(hook(vlm::pak_write_block, 2, 2, buffer), 1u);
    EXPECT_EQ(hook(vlm::pak_flush_hook, 0, 0, 0), 0u);
    EXPECT_EQ(hook(vlm::pak_flush_hook, 2, 0, 0), 1u);
    testing::internal::GetCapturedStderr();

    // A marker that is not the expected mask. The odd address shows that a single byte is stored,
    // with no alignment needed.
    recomp::store_u8(rdram, buffer + 3, 0xEE);
    ctx.r[5] = static_cast<int32_t>(buffer + 3);
    // Set to a nonzero value first, so the 0 checked below must come from the hook.
    ctx.r2 = 7;
    vlm::pak_plug_mask_hook(rdram, &ctx);
    EXPECT_EQ(ctx.r2, 0);
    EXPECT_EQ(recomp::load_u8(rdram, buffer + 3), 0x01);
    // The byte before, 0x79 from the fill, must survive; a wider store would have overwritten it.
    EXPECT_EQ(recomp::load_u8(rdram, buffer + 2), 0x77 + 2);
}

TEST_F(PakImagesTest, BadDestinationEndsWithNamedFatal) {
    PakImages paks = make(1);
    use(paks);
    testing::internal::CaptureStderr();
    // Thirty-two bytes from 0x9FFFFFF0 would run to 0xA000000F, over the end of KSEG0 at
    // 0x9FFFFFFF. The fatal message has to name the function.
    EXPECT_FATAL(paks.read_block(rdram, 0, 0, 0x9FFFFFF0u), 1, "pak_read_block");
    testing::internal::GetCapturedStderr();
}

} // namespace

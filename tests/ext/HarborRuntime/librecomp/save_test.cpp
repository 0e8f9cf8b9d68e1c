/*
 * Checks that changes made to an emulated save in memory reach its file on disk whole, in the
 * expected number of writes and with a usable backup. Tests either build a `SaveMemory` on a
 * temporary folder or go through the process-wide functions such as `save_init`. A change marks
 * the buffer and a background writer puts it on disk later, so a test has to wait for the write
 * count or call `stop`, `flush` or `switch_file` before it reads the file. Tests that use the
 * process-wide save also join its writer at the end.
 */
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

#include "librecomp/game.hpp"
#include "librecomp/memory.hpp"
#include "librecomp/save.hpp"
#include "support/emulated_memory.hpp"
#include "support/file_size_limit.hpp"
#include "support/rom_builder.hpp"
#include "support/thread_names.hpp"
#include "test_support.hpp"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Gives up quietly after 2000 sleeps of at least 1 ms, so callers must check the count or the file
// themselves. The limit has to stay well above the longest collection window used here, 500 ms.
void wait_for_writes(const recomp::SaveMemory& save, uint64_t n) {
    for (int i = 0; i < 2000 && save.writes_done() < n; i++) {
        std::this_thread::sleep_for(1ms);
    }
}

// `file()` is also the path the process-wide save uses after `set_data_folder(dir_.path())` and
// `save_init("game")`, which is why those tests can compare against it.
class SaveFile : public ::testing::Test {
protected:
    fs::path file() const { return dir_.path() / "saves" / "game.bin"; }
    // The suffix goes after the whole name, giving game.bin.bak rather than game.bak.
    fs::path with(const char* suffix) const { return fs::path(file().string() + suffix); }
    support::TempDir dir_;
};

TEST_F(SaveFile, BurstIsWrittenAfterThe129thRequestAndAfterTheLast) {
    // A long collection window makes the grouping independent of the machine's load.
    recomp::SaveMemory save(500ms);
    save.init(file(), recomp::SaveType::sram);
    for (int i = 0; i < 200; i++) {
        const uint8_t b = static_cast<uint8_t>(i);
        save.write_from_host(static_cast<uint64_t>(i), &b, 1);
    }
    wait_for_writes(save, 1);
    EXPECT_EQ(save.writes_done(), 1u);
    // 50 ms is a tenth of the window, so a second write seen here would have come too early.
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(save.writes_done(), 1u) << "the second write waits for the window after the last request";
    wait_for_writes(save, 2);
    save.stop();
    EXPECT_EQ(save.writes_done(), 2u);
    const std::vector<uint8_t> bytes = support::read_file(file());
    ASSERT_EQ(bytes.size(), 32768u);
    // Only the last of the 200 requests touches offset 199, so this value shows that the second
    // write carried the tail of the burst.
    EXPECT_EQ(bytes[199], 199);
}

TEST_F(SaveFile, KeepsThePreviousFileAsBackupAndLeavesNoTemporaryFile) {
    recomp::SaveMemory save;
    save.init(file(), recomp::SaveType::eeprom_4k);
    save.fill(0, 0x11, 512);
    // Without this wait both fills could end up in one write, and the backup would never hold
    // 0x11.
    wait_for_writes(save, 1);
    save.fill(0, 0x22, 512);
    wait_for_writes(save, 2);
    save.stop();
    EXPECT_EQ(support::read_file(file()), std::vector<uint8_t>(512, 0x22));
    EXPECT_EQ(support::read_file(with(".bak")), std::vector<uint8_t>(512, 0x11));
    for (const auto& entry : fs::directory_iterator(file().parent_path())) {
        EXPECT_TRUE(entry.path() == file() || entry.path() == with(".bak")) << entry.path();
    }
}

TEST_F(SaveFile, FilesOfAnotherSizeGiveWayToAWholeBackupAndAreKeptAside) {
    using Bytes = std::optional<std::vector<uint8_t>>;
    const std::vector<uint8_t> good(512, 0x33), bad_before{0x01};
    auto bytes = [](size_t n, uint8_t v) { return Bytes(std::vector<uint8_t>(n, v)); };
    struct Case {
        const char* name;
        Bytes file, backup;
        bool earlier_bad;          // a ".bad" from an earlier run is in the folder
        std::vector<uint8_t> loaded;
        std::string message;       // with F for the file's path
        // Without a value the comparison is skipped.
        Bytes kept;                // what the odd file's ".bad" holds
        // Without a value the backup must not exist after the write.
        Bytes backup_after_write;
    };
    // A truncated file's 100 bytes come first and the other 412 stay zero.
    std::vector<uint8_t> first_100(512, 0);
    std::fill_n(first_100.begin(), 100, 0x44);
    const Case cases[] = {
        {"a first start", {}, {}, false, std::vector<uint8_t>(512, 0), "", {}, {}},
        {"missing, with a whole backup", {}, good, false, good, "The save file F is missing. Loaded its backup F.bak.\n",
         {}, good},
        {"missing, with a backup of another size", {}, bytes(600, 0x33), false, std::vector<uint8_t>(512, 0),
         "The save file F is missing, and its backup F.bak has 600 bytes (not loaded). The game starts with an empty "
         "save.\n",
         {}, bytes(600, 0x33)},
        {"truncated, with a whole backup", bytes(100, 0x44), good, false, good,
         "The save file F has 100 bytes where this game's save has 512 bytes; it is kept as F.bad. Loaded its backup "
         "F.bak.\n",
         bytes(100, 0x44), good},
        {"overlong, with a whole backup; an earlier odd file stays", bytes(600, 0x44), good, true, good,
         "The save file F has 600 bytes where this game's save has 512 bytes; it is kept as F.bad1. Loaded its backup "
         "F.bak.\n",
         bytes(600, 0x44), good},
        {"truncated, without a backup", bytes(100, 0x44), {}, false, first_100,
         "The save file F has 100 bytes where this game's save has 512 bytes; it is kept as F.bad. Loaded its first "
         "100 bytes; the rest of the save starts empty.\n",
         bytes(100, 0x44), {}},
        {"empty, with a whole backup", bytes(0, 0), good, false, good,
         "The save file F has 0 bytes where this game's save has 512 bytes. Loaded its backup F.bak.\n", {}, good},
        {"empty, with a backup of another size", bytes(0, 0), bytes(100, 0x33), false, std::vector<uint8_t>(512, 0),
         "The save file F has 0 bytes where this game's save has 512 bytes, and its backup F.bak has 100 bytes (not "
         "loaded). The game starts with an empty save.\n",
         {}, bytes(100, 0x33)},
    };
    uint8_t* ram = support::shared_rdram();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty folder; a ".bad" left by the case before would change the
        // name the next odd file gets.
        fs::remove_all(file().parent_path());
        fs::create_directories(file().parent_path());
        if (c.file) support::write_file(file(), *c.file);
        if (c.backup) support::write_file(with(".bak"), *c.backup);
        if (c.earlier_bad) support::write_file(with(".bad"), bad_before);
        recomp::SaveMemory save;
        ::testing::internal::CaptureStderr();
        save.init(file(), recomp::SaveType::eeprom_4k);
        std::string expected_message = c.message;
        // The search resumes behind the inserted path, so a capital F inside the path itself is
        // not replaced again. "F.bak" becomes the full path followed by ".bak".
        for (size_t at = 0; (at = expected_message.find('F', at)) != std::string::npos; at += file().string().size()) {
            expected_message.replace(at, 1, file().string());
        }
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), expected_message);
        // The loaded save is read the way a game would see it: copied into emulated memory first,
        // then from there into host bytes.
        save.read_to_rdram(ram, 0x80400000, 0, 512);
        std::vector<uint8_t> got(512);
        recomp::copy_from_rdram(ram, got.data(), 0x80400000, 512, "test");
        EXPECT_EQ(got, c.loaded);
        if (c.kept) {
            EXPECT_EQ(support::read_file(c.earlier_bad ? with(".bad1") : with(".bad")), *c.kept);
        }
        if (c.earlier_bad) {
            EXPECT_EQ(support::read_file(with(".bad")), bad_before);
        }
        // The first write keeps the backup unless the file it replaces was a whole save.
        save.fill(0, 0x55, 512);
        // Stopping carries out the pending write, so the file and its backup can be compared
        // without waiting.
        save.stop();
        EXPECT_EQ(support::read_file(file()), std::vector<uint8_t>(512, 0x55));
        EXPECT_EQ(fs::exists(with(".bak")), c.backup_after_write.has_value());
        if (c.backup_after_write) {
            EXPECT_EQ(support::read_file(with(".bak")), *c.backup_after_write);
        }
    }
}

TEST_F(SaveFile, SwitchingFinishesThePendingWriteOfTheOldFile) {
    recomp::SaveMemory save;
    save.init(file(), recomp::SaveType::eeprom_4k);
    save.fill(0, 0x55, 512);
    fs::path next = dir_.path() / "saves" / "mod" / "next.bin";
    save.switch_file(next);
    // Read with no wait in between: the old file must be complete by the time `switch_file`
    // returns.
    EXPECT_EQ(support::read_file(file()), std::vector<uint8_t>(512, 0x55));
    EXPECT_EQ(save.file(), next);
    // The "mod" folder did not exist before, so the switch has to create it.
    EXPECT_TRUE(fs::is_directory(next.parent_path()));
    save.stop();
}

TEST_F(SaveFile, StopStillWritesTheLastChange) {
    recomp::SaveMemory save;
    save.init(file(), recomp::SaveType::eeprom_4k);
    save.fill(0, 0x66, 512);
    // No wait stands between the fill and the stop, so the change is normally still pending here
    // and `stop` must write it.
    save.stop();
    EXPECT_EQ(support::read_file(file()), std::vector<uint8_t>(512, 0x66));
}

TEST_F(SaveFile, AnIdleWriterSleepsBetweenItsLooks) {
    // With nothing to write the writer still looks for changes once a collection window; in
    // between it must sleep rather than spin (a match keeps its writer idle nearly throughout).
    // Only this writer is measured: the game's own save, which other tests start, may be looking
    // for its changes at the same time under the same name.
    const std::vector<std::string> others = support::thread_ids_named("Save Writer");
    recomp::SaveMemory save(10ms);
    save.init(file(), recomp::SaveType::eeprom_4k);
    // Keeps the cost of starting the thread and loading the save out of the first reading.
    std::this_thread::sleep_for(20ms);
    const uint64_t before = support::cpu_ns_of_threads_named("Save Writer", others);
    std::this_thread::sleep_for(300ms);
    const uint64_t used = support::cpu_ns_of_threads_named("Save Writer", others) - before;
    save.stop();
    // Thirty looks that each find nothing cost well under a millisecond.
    EXPECT_LT(used, 2000000u) << "the idle writer used " << used / 1000 << " us of processor time in 300 ms";
}

TEST_F(SaveFile, ChangeSaveFileTakesOnlySingleNames) {
    recomp::set_data_folder(dir_.path());
    recomp::set_save_type(recomp::SaveType::eeprom_4k);
    recomp::save_init("game");
    // Empty parts, "." and "..", separators of both kinds and an absolute path are refused. A dot
    // within a name is fine, as "example.mod" below shows.
    const struct {
        const char* subfolder;
        const char* name;
    } refused[] = {
        {"", "slot"}, {"mod", ""}, {"..", "slot"}, {"mod", ".."}, {".", "slot"},
        {"a/b", "slot"}, {"mod", "../../escape"}, {"mod", "a\\b"}, {"/abs", "slot"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(std::string(c.subfolder) + " | " + c.name);
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(recomp::change_save_file(c.subfolder, c.name));
        EXPECT_NE(::testing::internal::GetCapturedStderr().find("Refused to switch the save file"), std::string::npos);
        // A refused switch must leave the current file in use.
        EXPECT_EQ(recomp::save_memory().file(), file());
    }
    EXPECT_TRUE(recomp::change_save_file("example.mod", "second"));
    EXPECT_EQ(recomp::save_memory().file(), dir_.path() / "saves" / "example.mod" / "second.bin");
    // This save outlives the test, so its writer is ended and the type set back before the
    // temporary folder goes away with the fixture.
    recomp::join_save_writer();
    recomp::set_save_type(recomp::SaveType::none);
}

TEST_F(SaveFile, FailedWriteIsReportedAndTheBufferKeptForTheNextAttempt) {
    // A folder in the place of the file cannot be replaced; on a full disk nothing is written.
    for (const bool full_disk : {false, true}) {
        SCOPED_TRACE(full_disk ? "full disk" : "folder in the way");
        fs::remove_all(dir_.path() / "saves");
        recomp::SaveMemory save;
        // The obstacle is put in place only after this call, so that loading sees an ordinary
        // first start and just the write fails.
        save.init(file(), recomp::SaveType::eeprom_4k);
        std::optional<support::FileSizeLimit> limit;
        if (full_disk) {
            limit.emplace(256); // less than the save, more than the captured message
        } else {
            fs::create_directories(file());
        }
        ::testing::internal::CaptureStderr();
        save.fill(0, 0x77, 256);
        // Makes the attempt right away, so the message is complete before the capture ends.
        save.flush();
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("Failed to write the save file " + file().string() + " ("), std::string::npos) << err;
        EXPECT_NE(err.find(full_disk ? "File too large" : "Is a directory"), std::string::npos) << err;
        EXPECT_EQ(save.writes_done(), 0u);

        limit.reset();
        fs::remove_all(file());
        // Only the second half is changed now. The 0x77 expected in the first half can come only
        // from the buffer that outlived the failed write.
        save.fill(256, 0x88, 256);
        save.fill(4096, 0x99, 16); // past the end: dropped
        save.stop();
        std::vector<uint8_t> expected(256, 0x77);
        expected.resize(512, 0x88);
        EXPECT_EQ(support::read_file(file()), expected);
    }
}

TEST_F(SaveFile, BootMakesTheSavesFolderEvenWithoutSaveMemory) {
    recomp::set_data_folder(dir_.path());
    recomp::set_save_type(recomp::SaveType::none);
    recomp::save_init("game");
    EXPECT_EQ(recomp::save_memory().size(), 0u);
    EXPECT_TRUE(fs::is_directory(dir_.path() / "saves"));
    // Joined before the check, so that no late write could create the file after it was looked
    // for.
    recomp::join_save_writer();
    EXPECT_FALSE(fs::exists(file()));
}

// A child process saves as fast as it can and is killed at arbitrary moments: what remains on
// disk is always one whole save, never a torn or short one.
TEST_F(SaveFile, LastCompleteSaveSurvivesAKilledWriter) {
    constexpr uint64_t size = 0x20000;
    for (int round = 0; round < 8; round++) {
        SCOPED_TRACE(round);
        // The child builds its own `SaveMemory` because a fork copies only the calling thread; a
        // writer started before it would not run in the child. The child never leaves its loop, so
        // it never returns into the test framework.
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            recomp::SaveMemory save(1ms);
            save.init(file(), recomp::SaveType::flash);
            // `k` runs from 1 to 250 and then back to 1 (250 % 250 + 1). It is never 0, so a
            // filled save differs from an empty one.
            for (uint8_t k = 1;; k = static_cast<uint8_t>(k % 250 + 1)) {
                // No pause: requests outrun the writer, which then writes back to back.
                save.fill(0, k, size);
            }
        }
        // Wait for the first whole file, then let it run a little longer each round.
        for (int i = 0; i < 5000 && !(fs::exists(file()) && fs::file_size(file()) == size); i++) {
            std::this_thread::sleep_for(1ms);
        }
        // Grows from 500 us in round 0 to 12400 us in round 7, so the kill lands at different
        // points of the writing. From round 1 on, the file of the round before already ends the
        // wait above.
        std::this_thread::sleep_for(std::chrono::microseconds(500 + 1700 * round));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        // Shows that the child was still running when killed and did not end by itself. It has
        // been reaped by now, so nothing writes to the file while it is read.
        ASSERT_TRUE(WIFSIGNALED(status));

        const std::vector<uint8_t> bytes = support::read_file(file());
        ASSERT_EQ(bytes.size(), size);
        // Each fill sets all bytes to one value, so a file mixing two fills would count fewer than
        // `size` matches.
        EXPECT_EQ(std::count(bytes.begin(), bytes.end(), bytes[0]), static_cast<long>(size));
        EXPECT_NE(bytes[0], 0);
    }
}

} // namespace

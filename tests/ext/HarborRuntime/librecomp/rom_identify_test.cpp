/*
 * Tests how a ROM file becomes a stored game: select_rom recognises the byte order, compares hash
 * and internal name with the registered entry and writes a big-endian copy to the data folder,
 * which later checks and loads read back. The fixture gives each test a temporary folder, a
 * synthetic image and a freshly registered game. The data folder and the game registry are global
 * to the process, so tests set the one anew and avoid reusing ids in the other. Further tests
 * cover the image hash against the xxHash library, the registry itself and version parsing.
 */
#include <sys/stat.h>
#include <unistd.h>

#define XXH_INLINE_ALL
#include <xxhash.h>

#include <gtest/gtest.h>

#include "librecomp/cart.hpp"
#include "librecomp/game.hpp"
#include "librecomp/releases.hpp"
#include "support/fatal.hpp"
#include "support/rom_builder.hpp"
#include "test_support.hpp"

namespace fs = std::filesystem;
using recomp::RomSelectResult;

namespace {

constexpr const char* test_name = "TESTGAME01";

// Takes the image by value, so the caller's copy stays big-endian. Both swaps undo themselves when
// applied twice, which the padding test uses to turn a little-endian image back.
std::vector<uint8_t> to_order(support::RomOrder order, std::vector<uint8_t> image) {
    return support::to_rom_order(std::move(image), order);
}

// Reference value straight from the xxHash library, so that expected hashes do not come from the
// runtime's own hashing.
uint64_t xxh3(const std::vector<uint8_t>& bytes) { return XXH3_64bits(bytes.data(), bytes.size()); }

// Every test registers games under its own ids: the registry keeps its entries for the process.
class RomStore : public ::testing::Test {
protected:
    // Sets the data folder each time because some tests leave it pointing at a missing folder or
    // at none. The folder itself is created here, as select_rom does not create it.
    void SetUp() override {
        recomp::set_data_folder(dir_.path() / "data");
        fs::create_directories(dir_.path() / "data");
        image_ = rt::synthetic_rom(test_name, 7, 0x4000);
        // The registry keeps its entries for the process: a fresh id per run.
        static int run = 0;
        // The counter rises with each test in the process, so an id looks like
        // "test.StoredHashAgreesWithXxhsum.1" and differs even when the same test is repeated.
        game_id_ = std::string("test.") + ::testing::UnitTest::GetInstance()->current_test_info()->name() + "." +
                   std::to_string(run++);
        recomp::GameEntry e;
        e.rom_hash = xxh3(image_);
        e.internal_name = test_name;
        e.display_name = "Test game";
        e.game_id = game_id_;
        recomp::register_game(e);
        // Reads the entry back, so game_ is what the registry holds and not merely what was handed
        // to it.
        recomp::find_game(game_id_, game_);
    }

    // Writes beside the data folder, not into it. Calls with the default name overwrite the same
    // file, so a table that prepares several inputs before using them has to give them different
    // names.
    fs::path input(const std::vector<uint8_t>& bytes, const char* name = "input.rom") {
        fs::path p = dir_.path() / name;
        support::write_file(p, bytes);
        return p;
    }
    // The name under which the store keeps this test's game: the game id plus .z64, whatever order
    // the input file had.
    fs::path stored() const { return dir_.path() / "data" / (game_id_ + ".z64"); }

    support::TempDir dir_;
    std::vector<uint8_t> image_;
    std::string game_id_;
    recomp::GameEntry game_;
};

TEST_F(RomStore, AcceptsEveryByteOrderAndStoresTheBigEndianImage) {
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"big-endian", image_},
        {"byte-swapped halves", to_order(support::RomOrder::byte_swapped, image_)},
        {"little-endian words", to_order(support::RomOrder::little_endian, image_)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Drops the copy made by the previous case, so that each case must produce its own.
        // Removing a file that is not there is no error.
        fs::remove(stored());
        ASSERT_EQ(recomp::select_rom(input(c.bytes), game_id_), RomSelectResult::stored);
        // Compares whole files: the stored bytes must equal the big-endian image for all three
        // inputs.
        EXPECT_EQ(support::read_file(stored()), image_);
        EXPECT_TRUE(recomp::stored_rom_valid(game_));
    }
}

TEST_F(RomStore, StoredHashAgreesWithXxhsum) {
    ASSERT_EQ(recomp::select_rom(input(to_order(support::RomOrder::little_endian, image_)), game_id_),
              RomSelectResult::stored);
    // The separate command-line tool hashes the file on disk, which checks the registered hash
    // against an implementation outside this program.
    const std::string out = rt::run_command("xxhsum -H3 '" + stored().string() + "'");
    ASSERT_FALSE(out.empty()) << "xxhsum is not available";
    char expected[32];
    // Sixteen digits with leading zeros, as the tool prints them; a plain %llx would miss a hash
    // that starts with a zero digit.
    std::snprintf(expected, sizeof expected, "%016llx", static_cast<unsigned long long>(game_.rom_hash));
    EXPECT_NE(out.find(expected), std::string::npos) << out;
}

TEST_F(RomStore, PadsAnOddLengthLittleEndianFileBeforeTheWordReversal) {
    // The file's last three bytes x y z become the word [pad z y x] of the stored image.
    std::vector<uint8_t> file = to_order(support::RomOrder::little_endian, rt::synthetic_rom(test_name, 9, 0x1000));
    // Makes the length 0x1003. With one zero appended the last word is 11 22 33 00, and its
    // reversal is 00 33 22 11, so the pad ends up in front of the three bytes.
    file.insert(file.end(), {0x11, 0x22, 0x33});
    std::vector<uint8_t> expected =
        to_order(support::RomOrder::little_endian, std::vector<uint8_t>(file.begin(), file.begin() + 0x1000));
    expected.insert(expected.end(), {0x00, 0x33, 0x22, 0x11});

    // Needs an id of its own because the registry keeps the first entry for an id. The hash covers
    // the padded image of 0x1004 bytes, not the file as it was supplied.
    recomp::GameEntry e = game_;
    e.game_id += ".odd";
    e.rom_hash = xxh3(expected);
    recomp::register_game(e);
    ASSERT_EQ(recomp::select_rom(input(file), e.game_id), RomSelectResult::stored);
    EXPECT_EQ(support::read_file(dir_.path() / "data" / (e.game_id + ".z64")), expected);
}

TEST_F(RomStore, ResultCodesForFilesItRefuses) {
    std::vector<uint8_t> other_game = rt::synthetic_rom("OTHERGAME!", 7, 0x4000);
    std::vector<uint8_t> other_revision = rt::synthetic_rom(test_name, 8, 0x4000);
    fs::path fifo = dir_.path() / "fifo";
    // Opening a pipe for reading waits for a writer, and there is none here, so a select_rom that
    // simply opened it would hang.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    fs::path huge = dir_.path() / "huge.rom";
    support::write_file(huge, image_);
    // One byte over the limit behind a valid beginning, so the size has to be what gets it
    // refused.
    fs::resize_file(huge, recomp::max_rom_file_size + 1); // sparse: costs no disk

    // The codes follow how far a file gets. Unreadable covers what is missing, empty, oversized or
    // no regular file. Three bytes can be read but are too short for the first word that tells the
    // byte order, so they count as no ROM. After that the internal name separates another game
    // from another revision. The revision row is byte-swapped, so the name must be read in the
    // corrected order.
    const struct {
        const char* what;
        fs::path path;
        std::string game;
        RomSelectResult expected;
    } cases[] = {
        {"unknown game id", input(image_), "test.no-such-game", RomSelectResult::unknown_game},
        {"missing file", dir_.path() / "absent.rom", game_id_, RomSelectResult::unreadable},
        {"empty file", input({}, "empty.rom"), game_id_, RomSelectResult::unreadable},
        {"a folder", dir_.path(), game_id_, RomSelectResult::unreadable},
        {"a pipe", fifo, game_id_, RomSelectResult::unreadable},
        {"larger than 64 MiB", huge, game_id_, RomSelectResult::unreadable},
        {"three bytes", input({0x80, 0x37, 0x12}, "short.rom"), game_id_, RomSelectResult::not_a_rom},
        {"no known first word", input(std::vector<uint8_t>(64, 0x55), "junk.rom"), game_id_,
         RomSelectResult::not_a_rom},
        {"another game", input(other_game, "other.rom"), game_id_, RomSelectResult::other_game},
        {"another revision", input(to_order(support::RomOrder::byte_swapped, other_revision), "rev.rom"), game_id_,
         RomSelectResult::other_revision},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(recomp::select_rom(c.path, c.game), c.expected);
        // Checked after each refusal: no rejected input may leave a copy under the fixture's game.
        EXPECT_FALSE(fs::exists(stored()));
    }
}

TEST_F(RomStore, ReportsACopyItCouldNotStoreAsNotStoredNotAsUnreadable) {
    // Not even the first of these folders exists, so the input is good and only the writing can
    // fail.
    recomp::set_data_folder(dir_.path() / "no" / "such" / "folder");
    testing::internal::CaptureStderr();
    EXPECT_EQ(recomp::select_rom(input(image_), game_id_), RomSelectResult::not_stored);
    const std::string message = testing::internal::GetCapturedStderr();
    // The searched text ends at the first missing folder, so it matches as the beginning of the
    // longer path in the message.
    EXPECT_NE(message.find("The ROM could not be stored: cannot create " + (dir_.path() / "no").string()),
              std::string::npos)
        << message;
    // The failed attempt must not have created part of the folder path.
    EXPECT_FALSE(fs::exists(dir_.path() / "no"));
}

// The empty path is no folder: the bare name would be a file of the working folder.
TEST_F(RomStore, WithNoDataFolderNothingIsStoredReadOrDeleted) {
    recomp::set_data_folder({});
    const fs::path before = fs::current_path();
    // Moves into the temporary folder, so that a file wrongly written under the bare name would
    // appear at the path checked below and not in the real working folder.
    fs::current_path(dir_.path());
    const fs::path here = dir_.path() / (game_id_ + ".z64");
    testing::internal::CaptureStderr();
    EXPECT_EQ(recomp::select_rom(input(image_), game_id_), RomSelectResult::not_stored);
    testing::internal::GetCapturedStderr();
    EXPECT_FALSE(fs::exists(here));
    // Even a perfect image under the bare name must not count, neither for the check nor for
    // loading.
    support::write_file(here, image_);
    EXPECT_FALSE(recomp::stored_rom_valid(game_)) << "a copy in the working folder is not the stored one";
    EXPECT_FALSE(recomp::load_stored_rom(game_id_));
    const std::vector<uint8_t> other = rt::synthetic_rom(test_name, 99, 0x4000);
    // In a real data folder a wrong hash makes stored_rom_valid delete the file. Here it must
    // leave the file alone.
    support::write_file(here, other);
    EXPECT_FALSE(recomp::stored_rom_valid(game_));
    // The working folder belongs to the whole process. The checks above use EXPECT, so a failure
    // among them does not skip this step.
    fs::current_path(before);
    EXPECT_EQ(support::read_file(here), other) << "a file of another hash there is not deleted";
}

TEST_F(RomStore, DeletesAStoredCopyWithAnotherHashButNotOneItCouldNotRead) {
    // A readable image of the right name but another content: the check says no and removes it, so
    // a spoilt copy does not stay in the store.
    support::write_file(stored(), rt::synthetic_rom(test_name, 99, 0x4000));
    EXPECT_FALSE(recomp::stored_rom_valid(game_));
    EXPECT_FALSE(fs::exists(stored()));

    // A stored copy that cannot be read as a file (a folder in its place, or one too large) stays.
    fs::create_directory(stored());
    EXPECT_FALSE(recomp::stored_rom_valid(game_));
    EXPECT_TRUE(fs::exists(stored()));
    // Removes the empty folder, freeing the path for the oversized file.
    fs::remove(stored());
    support::write_file(stored(), image_);
    // If this file were hashed it would mismatch and be deleted. That it survives shows the size
    // is judged before the content.
    fs::resize_file(stored(), recomp::max_rom_file_size + 4);
    EXPECT_FALSE(recomp::load_stored_rom(game_id_));
    EXPECT_TRUE(fs::exists(stored()));
}

TEST_F(RomStore, ValidStoredCopyIsListedAndLoadedIntoTheRomStore) {
    // Nothing has been selected or checked yet for this id, so the list must not contain it.
    EXPECT_FALSE(recomp::is_rom_valid(game_id_));
    ASSERT_EQ(recomp::select_rom(input(to_order(support::RomOrder::byte_swapped, image_)), game_id_),
              RomSelectResult::stored);
    // Validity is looked up from the last pass over the stored files, so the pass has to run after
    // a change before is_rom_valid reflects it.
    recomp::check_stored_roms();
    EXPECT_TRUE(recomp::is_rom_valid(game_id_));

    ASSERT_TRUE(recomp::load_stored_rom(game_id_));
    std::span<const uint8_t> rom = recomp::get_rom();
    // With both end iterators given, a difference in length fails too.
    EXPECT_TRUE(std::equal(rom.begin(), rom.end(), image_.begin(), image_.end()));
    EXPECT_FALSE(recomp::load_stored_rom("test.no-such-game"));

    // Each check starts afresh: a copy deleted or spoilt while the program runs no longer counts.
    fs::remove(stored());
    recomp::check_stored_roms();
    EXPECT_FALSE(recomp::is_rom_valid(game_id_));
    ASSERT_EQ(recomp::select_rom(input(image_), game_id_), RomSelectResult::stored);
    recomp::check_stored_roms();
    EXPECT_TRUE(recomp::is_rom_valid(game_id_));
    // The file is still present but its hash is wrong, so the check must look at the content and
    // not only at whether the file exists.
    support::write_file(stored(), rt::synthetic_rom(test_name, 99, 0x4000));
    recomp::check_stored_roms();
    EXPECT_FALSE(recomp::is_rom_valid(game_id_));
}

TEST_F(RomStore, RealReleasesRejectASyntheticImage) {
    // Adds the real releases to the process-wide registry. They stay there for later tests.
    vlm::register_releases();
    const std::vector<uint8_t> named = rt::synthetic_rom(vlm::internal_name, 1, 0x4000);
    const std::vector<uint8_t> unnamed = rt::synthetic_rom("NOTVELMORA", 1, 0x4000);
    for (const vlm::VersionRecord& r : vlm::releases) {
        SCOPED_TRACE(r.game_id);
        recomp::GameEntry e;
        ASSERT_TRUE(recomp::find_game(r.game_id, e));
        EXPECT_EQ(e.rom_hash, r.rom_hash);
        // The entry point is a sign-extended 32-bit address, as a MIPS register would hold it.
        EXPECT_EQ(e.entrypoint_address, static_cast<int64_t>(0xFFFFFFFF80000400ull));
        // The right name with a wrong hash counts as another revision; a foreign name, tested
        // next, counts as another game.
        EXPECT_EQ(recomp::select_rom(input(to_order(support::RomOrder::little_endian, named)), r.game_id),
                  RomSelectResult::other_revision);
        EXPECT_EQ(recomp::select_rom(input(unnamed), r.game_id), RomSelectResult::other_game);
        // Built by hand because stored() names the fixture's own game, not the release in this
        // round.
        EXPECT_FALSE(fs::exists(dir_.path() / "data" / (std::string(r.game_id) + ".z64")));
    }
}

TEST(RomImageHash, EqualsXxh3OfTheBigEndianImageAtEveryLength) {
    // Short inputs take the library's own paths; from 241 bytes on the hash runs fused with the
    // fix, so lengths around its stripe (64), block (1024) and last-stripe edges matter.
    const size_t lengths[] = {4,    16,   128,  240,  244,  256,   1020,  1024,  1028,
                              1084, 1088, 2048, 2052, 4096, 17412, 65536, 100004};
    for (size_t len : lengths) {
        SCOPED_TRACE(len);
        // The length doubles as the seed, so a failure can be repeated from the traced number. The
        // lengths are multiples of four, which keeps the padding rule out of this test.
        const std::vector<uint8_t> be = rt::seeded_bytes(len, static_cast<uint32_t>(len));
        const uint64_t expected = xxh3(be);
        EXPECT_EQ(recomp::rom_image_hash(be, recomp::RomByteOrder::big_endian), expected);
        // Each pair is a copy, so convert_rom_image can rewrite the image in place without
        // touching the reference bytes.
        for (auto [order, image] :
             {std::pair{recomp::RomByteOrder::byteswapped_halves, to_order(support::RomOrder::byte_swapped, be)},
              std::pair{recomp::RomByteOrder::little_endian_words, to_order(support::RomOrder::little_endian, be)}}) {
            // Hashes the unconverted image and expects the big-endian result. The conversion
            // afterwards also shows that hashing left the input unchanged.
            EXPECT_EQ(recomp::rom_image_hash(image, order), expected);
            recomp::convert_rom_image(image, order);
            EXPECT_EQ(image, be);
        }
    }
}

// Global because the registrar is a plain function and cannot carry a list of its own.
std::vector<std::string> g_mod_games;
void record_mod_game(const recomp::GameEntry& e) { g_mod_games.push_back(e.mod_game_id); }

TEST(GameRegistry, KeepsTheFirstEntryAndRegistersModGames) {
    recomp::set_mod_game_registrar(record_mod_game);
    recomp::GameEntry e;
    e.display_name = "First";
    static int run = 0;
    e.game_id = "test.registry." + std::to_string(run++);
    // Empties what an earlier repetition of this test in the same process may have recorded.
    g_mod_games.clear();
    e.mod_game_id = "test-mods";
    recomp::register_game(e);
    // Registers the same id again with another name and no mod game; the first entry must survive
    // and no second record appear.
    e.display_name = "Second";
    e.mod_game_id.clear();
    recomp::register_game(e);
    // Detaches the recorder so that registrations in later tests do not reach it.
    recomp::set_mod_game_registrar(nullptr);

    recomp::GameEntry found;
    ASSERT_TRUE(recomp::find_game(e.game_id, found));
    EXPECT_EQ(found.display_name, "First");
    EXPECT_EQ(g_mod_games, std::vector<std::string>{"test-mods"});
}

TEST(GameRegistry, EmptyDisplayNameEndsTheProgram) {
    // While this object lives, a fatal end arrives as an exception that the test can catch instead
    // of closing the process.
    support::FatalThrowScope fatal;
    recomp::GameEntry e;
    e.game_id = "test.nameless";
    ::testing::internal::CaptureStderr();
    EXPECT_THROW(
        {
            try {
                // EXPECT_THROW discards the exception it sees, so status and text are checked in
                // an inner handler that throws it on.
                recomp::register_game(e);
            } catch (const support::FatalError& f) {
                EXPECT_EQ(f.status, 1);
                EXPECT_NE(std::string(f.what()).find("register_game"), std::string::npos);
                throw;
            }
        },
        support::FatalError);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("Game display name was not set."), std::string::npos);
    recomp::GameEntry found;
    // The name is checked before the entry is added, so the refused game cannot be found
    // afterwards.
    EXPECT_FALSE(recomp::find_game("test.nameless", found));
}

TEST(ProjectVersion, ParsesAndRejects) {
    // Each number must fit 16 bits by value, not by digit count: 00065535 is accepted and 65536 is
    // not. A suffix has to begin with - or +, which is why 1.2.3x fails, and it is kept with that
    // sign.
    const struct {
        const char* text;
        bool ok;
        uint16_t major, minor, patch;
        const char* suffix;
    } cases[] = {
        {"1.2.3", true, 1, 2, 3, ""},
        {"1.2.3-dev", true, 1, 2, 3, "-dev"},
        {"0.10.7+build.5", true, 0, 10, 7, "+build.5"},
        {"65535.0.00065535", true, 65535, 0, 65535, ""},
        {"1.2", false, 0, 0, 0, ""},
        {"1..3", false, 0, 0, 0, ""},
        {"70000.0.0", false, 0, 0, 0, ""},
        {"1.2.x", false, 0, 0, 0, ""},
        {"1.2.3x", false, 0, 0, 0, ""},
        {"1.2.65536", false, 0, 0, 0, ""},
        {"a.2.3", false, 0, 0, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Filled with recognisable values, so that a rejected text can be shown to leave the
        // caller's version untouched.
        recomp::ProjectVersion v{9, 9, 9, "keep"};
        ASSERT_EQ(recomp::parse_project_version(c.text, v), c.ok);
        if (c.ok) {
            EXPECT_EQ(v.major, c.major);
            EXPECT_EQ(v.minor, c.minor);
            EXPECT_EQ(v.patch, c.patch);
            EXPECT_EQ(v.suffix, c.suffix);
        } else {
            EXPECT_EQ(v.major, 9);
            EXPECT_EQ(v.suffix, "keep");
        }
    }
}

} // namespace

#include "launcher/rom_choice.hpp"

#include <gtest/gtest.h>

#include "support/rom_builder.hpp"

namespace fs = std::filesystem;
using vlm::releases;
using vlm::VersionRecord;

namespace {

// Registers the three releases under their own ids but with hashes of synthetic images: the
// image of `accepted` (if any) is that release, every other image with the game's name is
// another revision. Each test runs in a process of its own, so the registry starts empty.
class LauncherRoms : public ::testing::Test {
protected:
    void SetUp() override {
        recomp::set_data_folder(dir_.path());
        for (size_t i = 0; i < releases.size(); i++) {
            images_[i] = support::RomBuilder().payload(std::vector<uint8_t>(64, static_cast<uint8_t>(i + 1))).build();
            recomp::GameEntry e = vlm::game_entry(releases[i]);
            e.rom_hash = recomp::rom_image_hash(images_[i], recomp::RomByteOrder::big_endian);
            recomp::register_game(e);
        }
        recomp::check_stored_roms();
    }

    fs::path file(const std::vector<uint8_t>& bytes, const char* name) {
        fs::path p = dir_ / name;
        support::write_file(p, bytes);
        return p;
    }

    support::TempDir dir_;
    std::vector<uint8_t> images_[3];
};

} // namespace

TEST_F(LauncherRoms, EuropeanImageIsTriedAgainstTheOthersFirst) {
    for (support::RomOrder order : {support::RomOrder::big_endian, support::RomOrder::byte_swapped,
                                    support::RomOrder::little_endian}) {
        vlm::RomChoice c = vlm::select_rom_for_versions(file(support::to_rom_order(images_[2], order), "frit.rom"));
        ASSERT_EQ(c.code, 0);
        EXPECT_EQ(c.release, &releases[2]);
    }
    EXPECT_TRUE(fs::exists(dir_ / (std::string(releases[2].game_id) + ".z64")));
    EXPECT_TRUE(recomp::is_rom_valid(releases[2].game_id));
    EXPECT_FALSE(recomp::is_rom_valid(releases[0].game_id));
}

TEST_F(LauncherRoms, FailuresKeepTheLastTellingCode) {
    struct Case {
        std::vector<uint8_t> bytes;
        int code;
        const char* line;
    } cases[] = {
        {support::RomBuilder().payload({9, 9, 9}).build(), 5, nullptr},
        {support::RomBuilder().name("OTHER GAME").build(), 3, "That is a different game. Select Velmora."},
        {std::vector<uint8_t>{'h', 'e', 'l', 'l', 'o', '\n'}, 2, "That file is not a cartridge ROM."},
        {std::vector<uint8_t>{}, 1, "Could not open that file."},
    };
    for (const Case& c : cases) {
        vlm::RomChoice r = vlm::select_rom_for_versions(file(c.bytes, "input.rom"));
        EXPECT_EQ(r.code, c.code);
        EXPECT_EQ(r.release, nullptr);
        if (c.line != nullptr) {
            EXPECT_EQ(vlm::rom_status_line(r.code, r.release), c.line);
        }
    }
    EXPECT_EQ(vlm::select_rom_for_versions(dir_ / "missing.rom").code, 1);
}

TEST(LauncherRomStatus, LinesByCode) {
    EXPECT_EQ(vlm::rom_status_line(0, &releases[0]), "ROM accepted: USA (Rev 1). Ready to play!");
    EXPECT_EQ(vlm::rom_status_line(4, nullptr), "That game is not supported.");
    EXPECT_EQ(vlm::rom_status_line(5, nullptr),
              "That version of the game is not supported. Supported: USA (Rev 1), Europe (English, German), "
              "Europe (French, Italian).");
    EXPECT_EQ(vlm::rom_status_line(6, nullptr), "Could not use that ROM.");
}

TEST_F(LauncherRoms, StoredVersionsArePickedAndStepped) {
    EXPECT_EQ(vlm::find_stored_version({}), nullptr);
    ASSERT_EQ(vlm::select_rom_for_versions(file(images_[0], "us.rom")).code, 0);
    // With one stored copy the step stays put.
    EXPECT_EQ(vlm::next_stored_version(&releases[0]), &releases[0]);
    ASSERT_EQ(vlm::select_rom_for_versions(file(images_[2], "frit.rom")).code, 0);
    EXPECT_EQ(vlm::stored_version_count(), 2);

    vlm::LauncherSettings s;
    s.version = "frit";
    EXPECT_EQ(vlm::find_stored_version(s), &releases[2]);
    s.version = "ende";
    EXPECT_EQ(vlm::find_stored_version(s), &releases[0]);
    EXPECT_EQ(vlm::next_stored_version(&releases[0]), &releases[2]);
    EXPECT_EQ(vlm::next_stored_version(&releases[2]), &releases[0]);
    EXPECT_EQ(vlm::next_stored_version(&releases[1]), &releases[2]);
}

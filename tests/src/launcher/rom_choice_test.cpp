#include "launcher/rom_choice.hpp"

#include <gtest/gtest.h>

#include "support/rom_builder.hpp"
#include "synthetic_releases.hpp"

namespace fs = std::filesystem;
using vlm::releases;
using vlm::VersionRecord;

using LauncherRoms = SyntheticReleases;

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

TEST_F(LauncherRoms, AnImageThatCannotBeStoredIsNotBlamedOnTheRom) {
    const fs::path input = file(images_[0], "us.rom");
    recomp::set_data_folder(dir_ / "no" / "such" / "folder");
    testing::internal::CaptureStderr();
    const vlm::RomChoice c = vlm::select_rom_for_versions(input);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(c.code, 7);
    EXPECT_EQ(c.release, nullptr);
    EXPECT_EQ(vlm::rom_status_line(c.code, c.release),
              "That ROM is right, but it could not be copied into the data folder " + (dir_ / "no" / "such" / "folder").string() + ".");
}

TEST(LauncherRomStatus, LinesByCode) {
    EXPECT_EQ(vlm::rom_status_line(0, &releases[0]), "ROM accepted: USA (Rev 1). Ready to play!");
    EXPECT_EQ(vlm::rom_status_line(4, nullptr), "That game is not supported.");
    EXPECT_EQ(vlm::rom_status_line(5, nullptr),
              "That version of the game is not supported. Supported: USA (Rev 1), Europe (English, German), "
              "Europe (French, Italian).");
    EXPECT_EQ(vlm::rom_status_line(6, nullptr), "Could not use that ROM.");
    const fs::path data_folder = recomp::get_data_folder();
    recomp::set_data_folder("/data/folder");
    EXPECT_EQ(vlm::rom_status_line(7, nullptr),
              "That ROM is right, but it could not be copied into the data folder /data/folder.");
    recomp::set_data_folder(data_folder);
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

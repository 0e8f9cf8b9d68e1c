#pragma once
// The three releases registered under their own ids but with hashes of synthetic images, so tests
// can store "real" releases. Each test releases its registration, as the program does when it ends,
// so the next one starts with an empty registry, and the stored-ROM check of a fresh data folder
// starts each test with nothing stored.
#include <gtest/gtest.h>

#include "launcher/rom_choice.hpp"
#include "recomp_us/release_a.hpp"
#include "support/rom_builder.hpp"

// An image that stands for release i, and the release registered under its own ids with that
// image's hash (the registry keeps the first entry per id, so this wins over the real hash).
inline std::vector<uint8_t> synthetic_release_image(size_t i) {
    return support::RomBuilder().payload(std::vector<uint8_t>(64, static_cast<uint8_t>(i + 1))).build();
}
inline void register_synthetic_release(size_t i, const std::vector<uint8_t>& image) {
    recomp::GameEntry e = vlm::game_entry(vlm::releases[i]);
    e.rom_hash = recomp::rom_image_hash(image, recomp::RomByteOrder::big_endian);
    recomp::register_game(e);
}

class SyntheticReleases : public ::testing::Test {
protected:
    void SetUp() override {
        // As the program does at start-up: release A's translated code is part of the build.
        us::attach_release_a();
        recomp::set_data_folder(dir_.path());
        for (size_t i = 0; i < vlm::releases.size(); i++) {
            images_[i] = synthetic_release_image(i);
            register_synthetic_release(i, images_[i]);
        }
        recomp::check_stored_roms();
    }
    void TearDown() override { recomp::unregister_games(); }

    std::filesystem::path file(const std::vector<uint8_t>& bytes, const char* name) {
        std::filesystem::path p = dir_ / name;
        support::write_file(p, bytes);
        return p;
    }
    // Stores release i as if the user had chosen its image.
    void store(size_t i) { ASSERT_EQ(vlm::select_rom_for_versions(file(images_[i], "pick.rom")).code, 0); }

    support::TempDir dir_;
    std::vector<uint8_t> images_[3];
};

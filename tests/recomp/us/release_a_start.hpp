#pragma once
// Starts the runtime on a synthetic image of release A as the program does: the image stored as
// the release (its hash in place of the real one), the release's section registration, the
// retrace rate the VLM_VI_RATE switch asks for (the console's rate without it), then recomp::start
// with the caller's callbacks, the program's kept message kinds and any further options (a game
// mode). Returns once the program has quit, with the release's registration released and the
// rate put back as they were.
#include <vector>

#include <gtest/gtest.h>

#include "librecomp/env.hpp"
#include "librecomp/game.hpp"
#include "librecomp/releases.hpp"
#include "librecomp/runtime.hpp"
#include "solstice/video.hpp"
#include "support/rom_builder.hpp"

namespace us_test {

inline void start_release_a(const support::TempDir& data, const std::vector<uint8_t>& image, recomp_func_t* entrypoint,
                            recomp::Configuration config, const std::vector<const char*>& options = {}) {
    const vlm::VersionRecord& release = vlm::releases[0];
    struct Restore {
        uint32_t vi_rate = solstice::get_vi_rate();
        ~Restore() {
            solstice::set_vi_rate(vi_rate);
            recomp::unregister_games();
        }
    } const restore;
    recomp::GameEntry entry = vlm::game_entry(release);
    entry.rom_hash = recomp::rom_image_hash(image, recomp::RomByteOrder::big_endian);
    entry.entrypoint = entrypoint;
    recomp::register_game(entry);
    ASSERT_TRUE(support::write_file(data / "usa.z64", image));
    ASSERT_EQ(recomp::select_rom(data / "usa.z64", release.game_id), recomp::RomSelectResult::stored);

    vlm::set_current_version(&release);
    solstice::set_vi_rate(static_cast<uint32_t>(recomp::env::vi_rate(release.pal)));
    release.section_registration();
    std::vector<const char*> args = {"velmora", "--game", release.mod_game_id};
    args.insert(args.end(), options.begin(), options.end());
    config.message_flags = vlm::kept_message_kinds;
    config.argc = static_cast<int32_t>(args.size());
    config.argv = args.data();
    recomp::start(config);
    vlm::set_current_version(nullptr);
}

} // namespace us_test

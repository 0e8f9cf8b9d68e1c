#pragma once
// What the whole-game tests start the program with: the boot's data as the synthetic image's
// builders write it (the pictures and the sound bank of a sine among them), and the program's
// headless set-up (its graphics callbacks, the release's setting, a fast start).
#include <array>
#include <bit>
#include <filesystem>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "addresses.hpp"
#include "librecomp/display_list.hpp"
#include "librecomp/game.hpp"
#include "librecomp/game_hooks.hpp"
#include "librecomp/rsp_task.hpp"
#include "librecomp/runtime.hpp"
#include "recomp_us/release_a.hpp"
#include "shell/pak_images.hpp"
#include "solstice/callbacks.hpp"
#include "solstice/video.hpp"
#include "hooks/hooks.hpp"
#include "librecomp/functions.hpp"
#include "librecomp/memory.hpp"
#include "librecomp/sections.hpp"
#include "recomp_rsp/asp_main.hpp"
#include "sound/sound_test.hpp"
#include "support/audio_task_fixture.hpp"
#include "support/gbi_families.hpp"
#include "support/recording_renderer.hpp"
#include "support/rom_builder.hpp"
#include "support/routine_stub.hpp"
#include "us_common/sections.hpp"

#include "synthetic_game.hpp"
#include "synthetic_image/boot_and_start.hpp"
#include "synthetic_image/boot_pictures.hpp"
#include "synthetic_image/sine_sound_bank.hpp"

namespace synthetic_boot {

namespace fn = us_test::fn;
namespace gbi = support::gbi;
namespace cc = support::gbi::cc;
namespace ram = us_test::ram;

using synthetic_image::file_list_end;
using synthetic_image::in_main;
using synthetic_image::frame_microcodes;
using synthetic_image::mode_origin;
using synthetic_image::model_table;
using synthetic_image::patch_scratch;

// The boot's pictures and the sound bank of a sine, which the image's builders write.
using synthetic_image::sample_rom;
using synthetic_image::bank_rom;
using synthetic_image::effect_block;
using synthetic_image::effect_bytes;
using synthetic_image::effect_id;
using synthetic_image::effect_pan;
using synthetic_image::effect_parts;
using synthetic_image::effect_script;
using synthetic_image::instrument_record;
using synthetic_image::boot_pictures::block_h;
using synthetic_image::boot_pictures::block_w;
using synthetic_image::boot_pictures::palette_colour;
using synthetic_image::boot_pictures::palette_index;
using synthetic_image::boot_pictures::put_picture_data;
using synthetic_image::boot_pictures::splash_environment;
using synthetic_image::boot_pictures::splash_images;
using synthetic_image::boot_pictures::splash_mode_h;
using synthetic_image::boot_pictures::splash_render_commands;
using synthetic_image::boot_pictures::splash_side;
using synthetic_image::boot_pictures::splash_y;
using synthetic_image::boot_pictures::SplashImage;
using synthetic_image::sine_sound_bank::sine_peak;
using synthetic_image::sine_sound_bank::sine_period;

// The boot's data, laid out as the boot copy expects (it puts ROM 0x1000 at 0x80000400); zeroed
// lists and tables are empty ones, and the model table holds no model.
inline void put_boot_data(support::RomBuilder& rom) {
    synthetic_image::put_boot_data(rom);
    synthetic_image::put_empty_model_table(rom);
    put_picture_data(rom);
    synthetic_image::sine_sound_bank::put_sine_sound_bank(rom);
}

// The program's graphics callbacks without a window: the handles stand for nothing.
inline int headless_token;
inline void* create_gfx() { return &headless_token; }
inline solstice::WindowHandle create_window(void*) { return &headless_token; }

// The program's configuration on the recording renderer, headless, with the test's frame update
// and error box; the callers add audio and input.
inline recomp::Configuration recording_configuration(void (*update_gfx)(void*),
                                                     void (*show_error)(const std::string&)) {
    recomp::Configuration c;
    c.renderer.create_render_context = support::recording_renderer_factory();
    c.rsp.get_rsp_microcode = recomp::get_rsp_microcode;
    c.gfx = {create_gfx, create_window, update_gfx};
    c.error.show_error_message = show_error;
    return c;
}

// The release as the program sets it up before a start: the audio microcode, the data folder and
// the paks' folder (the boot scene probes the paks: their images belong in the run's folder, not
// in whatever folder the test program was started from), the release's code, and the shell's
// hooks (the overlay tracker that makes each loaded section callable, the controller paks).
// `leave` puts back what `enter` found.
class ReleaseSetting {
public:
    void enter(const std::filesystem::path& data) {
        recomp::set_audio_microcode(recomp::aspMain);
        recomp::set_data_folder(data);
        vlm::set_pak_folder(data);
        us::attach_release_a();
        for (size_t h = 0; h < saved_hooks_.size(); h++) {
            saved_hooks_[h] = recomp::game_hook(static_cast<recomp::GameHook>(h));
        }
        vlm::install_game_hooks();
    }
    void leave() {
        for (size_t h = 0; h < saved_hooks_.size(); h++) {
            recomp::set_game_hook(static_cast<recomp::GameHook>(h), saved_hooks_[h]);
        }
        vlm::set_pak_folder({});
        recomp::set_audio_microcode(nullptr);
        recomp::register_overlays({});
    }

private:
    std::array<recomp_func_t*, static_cast<size_t>(recomp::GameHook::count)> saved_hooks_{};
};

// A test that starts the program on a synthetic image: at a fast retrace rate, flat out (each
// retrace as soon as the game idles), with a fresh script for the recording renderer, the release
// set up over the test's own data folder.
class FastStart : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("VLM_VI_RATE", "1000", 1);
        solstice::set_flat_out(true);
        support::renderer_script() = support::RendererScript{};
        release_.enter(data_.path());
    }
    void TearDown() override {
        release_.leave();
        solstice::set_flat_out(false);
        unsetenv("VLM_VI_RATE");
        support::renderer_script() = support::RendererScript{};
    }

    support::TempDir data_;
    ReleaseSetting release_;
};

} // namespace synthetic_boot

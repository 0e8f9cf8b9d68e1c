#pragma once
// The game on real controller-pak images: a store of the shell's pak images in a temporary
// folder behind the five pak hooks, a controller-status query that reports the ports holding
// an image, and helpers to name notes and damage images.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game_test.hpp"
#include "librecomp/game_hooks.hpp"
#include "librecomp/translated.hpp"
#include "shell/pak_images.hpp"
#include "support/rom_builder.hpp"
#include "us_common/addresses/kernel.hpp"

namespace us_test {

// On any fixture derived from GameTest (`PakTest` is the plain one).
template <typename Base>
class PakTestOn : public Base {
protected:
    explicit PakTestOn(int64_t paks = 1) : pak_count_(paks) {
        reopen();
        vlm::install_pak_hooks();
        query_.does([this](uint8_t* rdram, recomp_context* ctx) {
            const uint32_t array = static_cast<uint32_t>(ctx->r4);
            for (int32_t p = 0; p < 4; p++) {
                const bool in = inserted(p);
                recomp::store_u16(rdram, array + 4 * p, 0x0005);
                recomp::store_u8(rdram, array + 4 * p + 2, in ? 1 : 0);
                recomp::store_u8(rdram, array + 4 * p + 3, 0);
            }
        });
    }
    ~PakTestOn() override {
        for (recomp::GameHook h : {recomp::GameHook::pak_status, recomp::GameHook::pak_read_block,
                                   recomp::GameHook::pak_write_block, recomp::GameHook::pak_plug_mask,
                                   recomp::GameHook::pak_flush}) {
            recomp::set_game_hook(h, nullptr);
        }
        vlm::serve_pak_hooks_from(nullptr);
    }

    // A new store on the same folder, as after a restart of the program.
    void reopen(int64_t paks = -1) {
        if (paks >= 0) {
            pak_count_ = paks;
        }
        images_ = std::make_unique<vlm::PakImages>(pak_count_, [] { return std::string(); });
        images_->set_folder(dir.path());
        vlm::serve_pak_hooks_from(images_.get());
    }
    // Whether the controller status reports a pak in the port (the store's ports by default).
    virtual bool inserted(int32_t port) const { return images_->present(port); }

    std::filesystem::path image_file(int32_t port = 0) const {
        return dir / ("controllerpak_p" + std::to_string(port + 1) + ".mpk");
    }
    // The image file of port 0 as the store would create it, changed by `edit` before first use.
    template <typename Edit>
    void prepare_image(Edit edit) {
        vlm::PakImage image = vlm::formatted_pak_image();
        edit(image);
        support::write_file(image_file(), std::vector<uint8_t>(image.begin(), image.end()));
    }
    static void reseal_identity(vlm::PakImage& image, uint32_t at) {
        uint16_t sum = 0;
        for (uint32_t i = 0; i < 14; i++) {
            sum = static_cast<uint16_t>(sum + (image[at + 2 * i] << 8 | image[at + 2 * i + 1]));
        }
        image[at + 28] = static_cast<uint8_t>(sum >> 8);
        image[at + 29] = static_cast<uint8_t>(sum);
        const uint16_t rest = static_cast<uint16_t>(0xFFF2 - sum);
        image[at + 30] = static_cast<uint8_t>(rest >> 8);
        image[at + 31] = static_cast<uint8_t>(rest);
    }

    // A note descriptor: game code +4, company +8, extension +0x0A, name +0x0E.
    void put_desc(uint32_t at, uint16_t company, uint32_t game, std::string name, uint8_t extension = 0) {
        this->fill_rdram(at, 0, 0x20);
        this->put_u32(at + 4, game);
        this->put_u16(at + 8, company);
        this->put_u8(at + 0x0A, extension);
        name.resize(16, '\0');
        this->put_bytes(at + 0x0E, name);
    }

    static uint32_t handle(uint32_t port) { return us::kernel::ram::pak_handles + us::kernel::ram::pak_handle_size * port; }

    support::TempDir dir;
    std::unique_ptr<vlm::PakImages> images_;

private:
    int64_t pak_count_;
    support::RoutineStub query_{us::kernel::fn::query_controller_status};
};

class PakTest : public PakTestOn<GameTest> {
protected:
    using PakTestOn::PakTestOn;
};

} // namespace us_test

// The program's start path with a synthetic image of release A: the release's own section
// registration, the boot's load of the main segment, and translated routines reached from the
// entry through the lookup. The test's entry stands in for the game's boot entry.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "addresses.hpp"
#include "release_a_start.hpp"
#include "librecomp/functions.hpp"
#include "librecomp/game.hpp"
#include "librecomp/os_adapters.hpp"
#include "librecomp/releases.hpp"
#include "librecomp/runtime.hpp"
#include "librecomp/sections.hpp"
#include "librecomp/translated.hpp"
#include "recomp_us/release_a.hpp"
#include "support/fake_renderer.hpp"
#include "support/rom_builder.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/os.hpp"
#include "us_common/sections.hpp"

namespace {

namespace fn = us_test::fn;

constexpr uint32_t boot_code_word = 0x0C0FFEE0; // at the main segment's second word

struct Seen {
    std::atomic<int> entries{0};
    std::atomic<bool> cart_read_found{false};
    std::atomic<bool> adapter_found{false};
    std::atomic<bool> replacement_found{false};
    std::atomic<bool> decompressor_absent{false};
    std::atomic<bool> game_entry_found{false};
    std::atomic<uint32_t> clamped{0};
    std::atomic<uint32_t> boot_code{0};
    std::mutex mutex;
    std::vector<std::string> errors;
};
Seen* g_seen = nullptr;

void stand_in_boot_entry(uint8_t* rdram, recomp_context* ctx) {
    g_seen->entries++;
    g_seen->cart_read_found = recomp::find_function(static_cast<int32_t>(fn::dma_rom_to_ram.addr.vram)) != nullptr;
    g_seen->adapter_found = recomp::find_function(static_cast<int32_t>(fn::osCreateThread.addr.vram)) == osCreateThread_recomp;
    g_seen->replacement_found = recomp::find_function(static_cast<int32_t>(fn::pi_read_io.addr.vram)) != nullptr;
    g_seen->decompressor_absent = recomp::find_function(static_cast<int32_t>(fn::inflate_rom_file.addr.vram)) == nullptr;
    g_seen->game_entry_found = recomp::find_function(static_cast<int32_t>(fn::game_boot_entry.addr.vram)) != nullptr;
    g_seen->clamped = recomp::call(rdram, ctx, fn::clamp_int, 9, 0, 3);
    g_seen->boot_code = recomp::load_u32(rdram, fn::game_boot_entry.addr.vram + 4);
    recomp::request_exit();
}

void remember_error(const std::string& text) {
    std::lock_guard lock(g_seen->mutex);
    g_seen->errors.push_back(text);
}
int g_token;
void* create_gfx() { return &g_token; }
solstice::WindowHandle create_window(void*) { return &g_token; }
// Closes the window once an error was shown, in case nothing boots.
void update_gfx(void*) {
    std::lock_guard lock(g_seen->mutex);
    if (!g_seen->errors.empty()) {
        recomp::request_exit();
    }
}

class ReleaseStart : public ::testing::Test {
protected:
    void SetUp() override {
        g_seen = &seen_;
        recomp::set_data_folder(data_.path());
        us::attach_release_a();
    }
    void TearDown() override {
        recomp::register_overlays({});
        g_seen = nullptr;
    }

    // Stores an image of the given size as release A (its hash in place of the real one) and
    // starts it as the program does: the record's registration, then the runtime.
    void start(uint32_t image_size) {
        const std::vector<uint8_t> image =
            support::RomBuilder().put_u32(us::section(us::main_segment).rom_start + 4, boot_code_word).size(image_size).build();
        recomp::Configuration c;
        c.renderer.create_render_context = support::create_fake_renderer;
        c.gfx = {create_gfx, create_window, update_gfx};
        c.error.show_error_message = remember_error;
        us_test::start_release_a(data_, image, stand_in_boot_entry, c);
    }

    support::TempDir data_;
    Seen seen_;
};

TEST_F(ReleaseStart, BootRegistersTheReleaseAndReachesTheMainSegmentFromTheEntry) {
    start(0x610000);
    EXPECT_TRUE(seen_.errors.empty()) << seen_.errors.front();
    EXPECT_EQ(seen_.entries, 1);
    EXPECT_EQ(seen_.boot_code, boot_code_word);
    EXPECT_TRUE(seen_.cart_read_found);
    EXPECT_TRUE(seen_.adapter_found);
    EXPECT_TRUE(seen_.replacement_found);
    EXPECT_TRUE(seen_.decompressor_absent) << "overlays load only when the game copies them";
    EXPECT_EQ(seen_.clamped, 3u);
    EXPECT_TRUE(seen_.game_entry_found) << "the release record's entry reaches the game's own boot entry";
    EXPECT_EQ(recomp::registered_sections().size(), us::section_count);
}

TEST_F(ReleaseStart, ImageTooShortForARowFailsTheBootNamingTheSection) {
    start(0x400000);
    EXPECT_EQ(seen_.entries, 0);
    ASSERT_EQ(seen_.errors.size(), 1u);
    // Section 34 is the first whose code reaches past 4 MiB.
    EXPECT_EQ(seen_.errors[0], "Section 34 (ROM 0x3FFB30-0x403334) lies past the end of the ROM image (0x400000 bytes).");
}

} // namespace

// The game's pictures on the screen: the runtime's real start path with the shell's window and the
// renderer context, on the software driver with the validation layer watching. A synthetic game
// thread writes a second-generation display list through the display-list writer (a clear, two
// fill rectangles, two shaded triangles, full synchronisation), submits it as a graphics task on
// every retrace, waits for the completion messages and asks to exit after a few frames. The window
// is read back at probe points (and kept as a picture beside the build); twice in one process.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <SDL.h>
#include <stb/stb_image_write.h>

#include "librecomp/display_list.hpp"
#include "librecomp/game.hpp"
#include "librecomp/memory.hpp"
#include "librecomp/rsp_task.hpp"
#include "librecomp/runtime.hpp"
#include "librecomp/sections.hpp"
#include "shell/window.hpp"
#include "solstice/graphics.hpp"
#include "solstice/messages.hpp"
#include "solstice/threads.hpp"
#include "solstice/video.hpp"
#include "support/gbi_families.hpp"
#include "support/rom_builder.hpp"
#include "support/thread_names.hpp"
#include "synthetic_game.hpp"
#include "window_fixture.hpp"  // with the X11 and window-system headers, after gtest
#include "window_picture.hpp"
#undef None
#undef Success

namespace {

namespace g = recomp::gfx;
namespace f3dex2 = support::gbi::f3dex2;

constexpr uint32_t queue = 0x80200400, queue_buffer = 0x80200440, message = 0x80200480;
constexpr uint32_t vi_mode = 0x80090000, task = 0x80092000, list_head = 0x80093000;
constexpr uint32_t ucode_text = 0x80080000, ucode_data = 0x80081000;
constexpr uint32_t framebuffer = 0x80100000, list = 0x80180000, data = 0x80170000;
constexpr uint32_t projection = data, modelview = data + 0x40, viewport = data + 0x80, vertices = data + 0x100;
constexpr uint32_t vi_message = 1, sp_message = 2, dp_message = 3;
constexpr int frames = 6;

// 16-bit colours of the picture, and where each shows (pixels of the 320 x 240 picture).
constexpr uint16_t blue16 = 0x003F, red16 = 0xF801, green16 = 0x07C1;
struct Probe {
    int x, y;
    uint32_t rgb;
};
constexpr Probe probes[] = {
    {160, 40, 0x0000FF},   // the clear
    {4, 230, 0x0000FF},    // the clear
    {60, 60, 0xFF0000},    // first fill rectangle
    {260, 60, 0x00FF00},   // second fill rectangle
    {160, 160, 0xFFFF00},  // the shaded triangles
};

struct Seen {
    std::atomic<int> completed{0};
    std::atomic<bool> shot{false};
    strata_test::WindowPicture picture;
    std::vector<std::string> errors;
};
Seen* g_seen = nullptr;

void put_matrix(uint8_t* rdram, uint32_t at, const float (&m)[16]) {
    for (uint32_t i = 0; i < 16; i++) {
        const int32_t fixed = int32_t(m[i] * 65536.0f);
        recomp::store_u16(rdram, at + 2 * i, uint16_t(uint32_t(fixed) >> 16));
        recomp::store_u16(rdram, at + 32 + 2 * i, uint16_t(fixed));
    }
}

void write_frame(uint8_t* rdram) {
    // The console's 320 x 240 16-bit mode.
    const uint32_t mode[20] = {0x02000000, 0x311E, 320, 0x03E52239, 525, 0xC15, 0x0C150C15, 0x006C02EC, 0x200, 0,
                               640, 0x400, 0x002501FF, 0x000E0204, 2, 640, 0x400, 0x002501FF, 0x000E0204, 2};
    for (uint32_t i = 0; i < 20; i++) recomp::store_u32(rdram, vi_mode + 4 * i, mode[i]);
    synthetic_game::put_microcode(rdram, 0, ucode_text, ucode_data);
    // Pixels map straight to the picture: x right, y up from the centre.
    const float ortho[16] = {1.0f / 160, 0, 0, 0, 0, 1.0f / 120, 0, 0, 0, 0, 1.0f / 1024, 0, 0, 0, 0, 1};
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    put_matrix(rdram, projection, ortho);
    put_matrix(rdram, modelview, identity);
    const int16_t view[8] = {640, 480, 511, 0, 640, 480, 511, 0};
    for (uint32_t i = 0; i < 8; i++) recomp::store_u16(rdram, viewport + 2 * i, uint16_t(view[i]));
    // A yellow square, pixels 120..200 by 140..180.
    const int16_t corners[4][2] = {{-40, -20}, {40, -20}, {40, -60}, {-40, -60}};
    for (uint32_t i = 0; i < 4; i++) {
        const uint32_t at = vertices + 16 * i;
        recomp::store_u16(rdram, at, uint16_t(corners[i][0]));
        recomp::store_u16(rdram, at + 2, uint16_t(corners[i][1]));
        recomp::store_u16(rdram, at + 4, 0);
        recomp::store_u32(rdram, at + 12, 0xFFFF00FF);
    }

    recomp::store_u32(rdram, list_head, list);
    auto fill = [](uint16_t c) { return g::set_fill_color(uint32_t(c) << 16 | c); };
    g::append(rdram, list_head,
              {g::set_color_image(320, framebuffer & 0x1FFFFFFF), support::gbi::scissor(0, 0, 320 * 4, 240 * 4),
               f3dex2::other_mode_h(20, 2, 3u << 20), f3dex2::other_mode_h(6, 2, 0xC0), fill(blue16),
               g::fill_rectangle(0, 0, 319, 239), g::pipe_sync(), fill(red16), g::fill_rectangle(20, 20, 99, 99),
               g::pipe_sync(), fill(green16), g::fill_rectangle(220, 20, 299, 99), g::pipe_sync(),
               f3dex2::other_mode_h(20, 2, 0), g::set_other_mode_l(3, 29, 0x0F0A4000),
               g::raw(0xFCFFFFFF, 0xFFFE793C),  // colour and alpha from the shade
               f3dex2::move_memory(f3dex2::viewport, viewport & 0x1FFFFFFF),
               f3dex2::load_matrix(f3dex2::matrix.projection | f3dex2::matrix.load, projection & 0x1FFFFFFF),
               f3dex2::load_matrix(f3dex2::matrix.load, modelview & 0x1FFFFFFF),
               f3dex2::geometry_mode(0, 0x4 | 0x200000), f3dex2::vertex(4, 0, vertices & 0x1FFFFFFF),
               f3dex2::two_triangles(0, 1, 2, 0, 2, 3), g::full_sync(), f3dex2::end_display_list()},
              "end to end");
}

// The window's pixel at a point of the 320 x 240 picture.
uint32_t picture_pixel(const Seen& seen, int px, int py) { return seen.picture.at(px, py); }

bool near(uint32_t got, uint32_t want) { return strata_test::nearColour(got, want, 24); }

bool picture_shown(const Seen& seen) {
    if (seen.picture.width == 0) return false;
    for (const Probe& p : probes)
        if (!near(picture_pixel(seen, p.x, p.y), p.rgb)) return false;
    return true;
}

void wait_for(uint8_t* rdram, uint32_t wanted) { synthetic_game::wait_for(rdram, queue, message, wanted); }

void game_thread(uint8_t* rdram, recomp_context*) {
    solstice::osCreateMesgQueue(rdram, queue, queue_buffer, 16);
    solstice::osViSetEvent(queue, vi_message, 1);
    solstice::osSetEventMesg(4, queue, sp_message);
    solstice::osSetEventMesg(9, queue, dp_message);
    write_frame(rdram);
    solstice::osViSetMode(rdram, vi_mode);
    solstice::osViSwapBuffer(framebuffer);
    for (int frame = 0; frame < frames; frame++) {
        wait_for(rdram, vi_message);
        synthetic_game::run_graphics_task(rdram, {task, ucode_text, ucode_data, queue, message, dp_message}, list);
        g_seen->completed++;
    }
    // The last picture reaches the window within some retraces; a loaded machine takes longer.
    for (int i = 0; i < 600; i++) {
        wait_for(rdram, vi_message);
        if (i % 10 == 9) {
            g_seen->picture = strata_test::readWindow(vlm::main_window());
            if (picture_shown(*g_seen)) break;
        }
    }
    g_seen->shot = true;
    recomp::request_exit();
    solstice::pause_self(rdram);
}

void remember_error(const std::string& text) { g_seen->errors.push_back(text); }

TEST(EndToEnd, GameFramesReachTheWindowTwiceInOneProcess) {
    strata_test::VirtualDisplay::use();
    strata_test::ValidationLog::instance().mark();
    setenv("SDL_VIDEODRIVER", "x11", 1);
    support::TempDir data;
    setenv("HOME", data.path().c_str(), 1);
    synthetic_game::register_game(data, "pictures", game_thread);

    for (int run = 0; run < 2; run++) {
        SCOPED_TRACE("run " + std::to_string(run));
        Seen seen;
        g_seen = &seen;
        synthetic_game::start("pictures", synthetic_game::window_configuration(synthetic_game::renderer<1>, remember_error));
        g_seen = nullptr;

        EXPECT_TRUE(seen.errors.empty()) << seen.errors.front();
        EXPECT_EQ(seen.completed, frames);
        ASSERT_TRUE(seen.shot);
        ASSERT_GT(seen.picture.width, 0);
        const std::filesystem::path shot =
            std::filesystem::path(VELMORA_BINARY_DIR) / ("end_to_end_" + std::to_string(run) + ".png");
        std::vector<uint8_t> rgb;
        for (uint32_t p : seen.picture.pixels) rgb.insert(rgb.end(), {uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p)});
        stbi_write_png(shot.c_str(), seen.picture.width, seen.picture.height, 3, rgb.data(), seen.picture.width * 3);
        for (const Probe& p : probes) {
            const uint32_t got = picture_pixel(seen, p.x, p.y);
            EXPECT_TRUE(near(got, p.rgb)) << std::hex << "at " << p.x << "," << p.y << ": " << got << " want " << p.rgb
                                          << " (" << shot << ")";
        }
        EXPECT_FALSE(support::any_thread_named({"Tessera", "Gfx Thread"}));
    }
    const std::string messages = strata_test::ValidationLog::instance().sinceMark();
    EXPECT_TRUE(messages.empty()) << "validation messages:\n" << messages;
}

} // namespace

// The 3D engine's scene drawing on the program's window: a synthetic game started through the
// runtime's real start path builds a scene with the engine's own routines (two models in front of
// a known camera, one flat-shaded, one textured), has the engine draw its view passes into a
// display list each frame, submits that list as the frame's graphics task, and the renderer on the
// software driver (validation layer watching) puts it in the window. Probe points inside each
// model, placed by the camera's projection, show the colours the vertices, the texels and the
// models' combiners give; outside them the clear colour shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "addresses.hpp"
#include "librecomp/calling_convention.hpp"
#include "librecomp/display_list.hpp"
#include "librecomp/functions.hpp"
#include "librecomp/game.hpp"
#include "librecomp/memory.hpp"
#include "librecomp/rsp_task.hpp"
#include "librecomp/runtime.hpp"
#include "librecomp/sections.hpp"
#include "recomp_us/main_segment.hpp"
#include "shell/window.hpp"
#include "solstice/graphics.hpp"
#include "solstice/messages.hpp"
#include "solstice/threads.hpp"
#include "solstice/video.hpp"
#include "support/gbi_families.hpp"
#include "support/rom_builder.hpp"
#include "support/routine_stub.hpp"
#include "us_common/game_state.hpp"
#include "synthetic_game.hpp"
#include "window_fixture.hpp" // with the X11 headers, after gtest
#include "window_picture.hpp"
#undef None
#undef Success

namespace {

namespace fn = us_test::fn;
namespace gbi = support::gbi;
namespace cc = support::gbi::cc;
namespace ram = us_test::ram;
namespace g = recomp::gfx;
namespace f3dex2 = support::gbi::f3dex2;

// The synthetic game's own threads and records, above everything the engine uses.
constexpr uint32_t queue = 0x80600400, queue_buffer = 0x80600440, message = 0x80600480;
constexpr uint32_t vi_mode = 0x80601000, task = 0x80602000, list_head = 0x80603000;
constexpr uint32_t ucode_text = 0x80604000, ucode_data = 0x80605000;
constexpr uint32_t frame_list = 0x80606000;
constexpr uint32_t framebuffer = 0x80700000;
constexpr uint32_t vi_message = 1, dp_message = 3;
constexpr uint32_t vi_gamma_off = 0x2;

// The scene: the engine's list buffer, the two models' lists, vertices and texture.
constexpr uint32_t scene_list = 0x80500000;
constexpr uint32_t flat_model = 0x80470000, textured_model = 0x80470200;
constexpr uint32_t flat_vertices = 0x80471000, textured_vertices = 0x80471100;
constexpr uint32_t texture = 0x80472000;

// The camera at (0, 0, 600) looking down -z, 45 degrees high, 4:3; the models are squares of
// 2 * half_side facing it on the plane z = 0, left and right of the view's centre.
constexpr float eye_z = 600.0f, fovy = 45.0f, aspect = 4.0f / 3.0f;
constexpr float half_side = 50.0f;
constexpr float flat_x = -120.0f, textured_x = 120.0f;

// Colours: the flat model's vertices, the textured model's shade (it scales the texels), the four
// texel colours of the texture's quadrants (left to right, top to bottom) and the clear.
constexpr uint32_t flat_colour = 0x20C060FF;
constexpr uint32_t textured_shade = 0xFFFF80FF;
constexpr uint16_t quadrant_texels[4] = {0xF801, 0x07C1, 0xFFC1, 0x843F}; // RGBA 5551
constexpr uint16_t clear16 = 0x1085;                                      // (2, 4, 2), alpha 1
constexpr uint32_t texture_side = 32;

// Geometry-mode bits of the second-generation microcode.
constexpr uint32_t gm_zbuffer = 0x1, gm_shade = 0x4, gm_cull_both = 0x600, gm_fog = 0x10000, gm_lighting = 0x20000,
                   gm_texture_gen = 0x40000, gm_smooth = 0x200000;

// Other-mode high word: one cycle, perspective-correct texels, point sampling, filtered (not
// converted) texels, no dithering; low word: the pixel as it comes, forced, no depth.
constexpr uint32_t model_mode_h = 1u << 19 | 6u << 9 | 3u << 6 | 3u << 4;

uint32_t widen(uint32_t five) { return five << 3 | five >> 2; }
uint32_t rgb_of_5551(uint16_t c) {
    return widen(c >> 11 & 0x1F) << 16 | widen(c >> 6 & 0x1F) << 8 | widen(c >> 1 & 0x1F);
}
// A product of two 8-bit channels as the combiner rounds it.
uint32_t scaled(uint32_t rgb, uint32_t rgba) {
    uint32_t out = 0;
    for (int shift : {16, 8, 0}) {
        out = out << 8 | ((rgb >> shift & 0xFF) * (rgba >> (shift + 8) & 0xFF) + 127) / 255;
    }
    return out;
}

// A point of the scene on the 320 x 240 screen: the look-at from the eye, the perspective of the
// field of view and the aspect, and the viewport the engine set for the whole screen.
struct Point {
    float x, y;
};
Point on_screen(float x, float y, float z) {
    const float depth = eye_z - z;
    const float t = std::tan(fovy * static_cast<float>(M_PI) / 360.0f);
    return {160.0f + 160.0f * x / (depth * t * aspect), 120.0f - 120.0f * y / (depth * t)};
}

struct Probe {
    int x, y;
    uint32_t rgb;
};

// Inside each model, a quarter of a side in from its corners: the flat model in its colour, the
// textured one's quadrants in texel times shade; between them and above them the clear.
std::vector<Probe> probes() {
    std::vector<Probe> out;
    const auto at = [](float x, float y) {
        const Point p = on_screen(x, y, 0);
        return std::pair{static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.y))};
    };
    for (const float dx : {-half_side / 2, half_side / 2}) {
        for (const float dy : {-half_side / 2, half_side / 2}) {
            const auto [x, y] = at(flat_x + dx, dy);
            out.push_back({x, y, flat_colour >> 8});
        }
    }
    for (uint32_t q = 0; q < 4; q++) {
        // Texel rows run down the screen: quadrant 0 is the upper left.
        const auto [x, y] = at(textured_x + ((q & 1) != 0 ? half_side / 2 : -half_side / 2),
                               (q >> 1) != 0 ? -half_side / 2 : half_side / 2);
        out.push_back({x, y, scaled(rgb_of_5551(quadrant_texels[q]), textured_shade)});
    }
    for (const auto& [x, y] : {at(0, 0), at(0, 2 * half_side), at(flat_x, 2.5f * half_side)}) {
        out.push_back({x, y, rgb_of_5551(clear16)});
    }
    return out;
}

struct Seen {
    std::atomic<int> completed{0};
    std::atomic<bool> matched{false};
    strata_test::WindowPicture picture;
    std::vector<uint32_t> called_lists; // every list the scene's list calls
    std::vector<std::string> errors;
    std::unique_ptr<support::RoutineStub> colour_image;
};
Seen* g_seen = nullptr;

// A square of four vertices centred on the model's origin, corners counter-clockwise from the
// lower left, with texture coordinates from (0, side) there to (side, 0) at the upper right.
void put_square(uint8_t* rdram, uint32_t at, uint32_t rgba) {
    const int16_t corners[4][2] = {{-50, -50}, {50, -50}, {50, 50}, {-50, 50}};
    for (uint32_t i = 0; i < 4; i++) {
        const uint32_t v = at + 16 * i;
        recomp::store_u16(rdram, v, static_cast<uint16_t>(corners[i][0]));
        recomp::store_u16(rdram, v + 2, static_cast<uint16_t>(corners[i][1]));
        recomp::store_u16(rdram, v + 4, 0);
        const uint32_t s = corners[i][0] > 0 ? texture_side : 0, t = corners[i][1] > 0 ? 0 : texture_side;
        recomp::store_u16(rdram, v + 8, static_cast<uint16_t>(s << 5));
        recomp::store_u16(rdram, v + 10, static_cast<uint16_t>(t << 5));
        recomp::store_u32(rdram, v + 12, rgba);
    }
}

// The models' own lists, as a model file brings them: the material, then the square.
void put_models(uint8_t* rdram) {
    put_square(rdram, flat_vertices, flat_colour);
    put_square(rdram, textured_vertices, textured_shade);
    for (uint32_t t = 0; t < texture_side; t++) {
        for (uint32_t s = 0; s < texture_side; s++) {
            const uint32_t q = (t >= texture_side / 2 ? 2 : 0) + (s >= texture_side / 2 ? 1 : 0);
            recomp::store_u16(rdram, texture + 2 * (t * texture_side + s), quadrant_texels[q]);
        }
    }
    const auto material = [](bool textured) {
        return std::vector<g::command>{
            g::pipe_sync(),
            f3dex2::geometry_mode(
                ~(gm_zbuffer | gm_cull_both | gm_fog | gm_lighting | gm_texture_gen | gm_smooth) & 0xFFFFFF,
                gm_shade | (textured ? gm_smooth : 0)),
            g::set_other_mode_h(0, 24, model_mode_h),
            g::set_other_mode_l(0, 32, gbi::opaque_surface),
            textured ? gbi::combine(cc::texel0, cc::zero_ab, cc::shade, cc::zero_d, cc::alpha_zero, cc::alpha_zero,
                                    cc::alpha_zero, cc::alpha_one)
                     : gbi::combine(cc::zero_ab, cc::zero_ab, cc::zero_c, cc::shade, cc::alpha_zero, cc::alpha_zero,
                                    cc::alpha_zero, cc::alpha_one),
        };
    };
    recomp::store_u32(rdram, list_head, flat_model);
    for (const g::command& c : material(false))
        g::append(rdram, list_head, {c}, "scene test");
    g::append(rdram, list_head,
              {f3dex2::texture(0, 0, false, 0xFFFF, 0xFFFF), f3dex2::vertex(4, 0, flat_vertices & 0x1FFFFFFF),
               f3dex2::two_triangles(0, 1, 2, 0, 2, 3), f3dex2::end_display_list()},
              "scene test");
    recomp::store_u32(rdram, list_head, textured_model);
    for (const g::command& c : material(true))
        g::append(rdram, list_head, {c}, "scene test");
    constexpr uint32_t line = texture_side * 2 / 8; // 64-bit words per row of 16-bit texels
    g::append(rdram, list_head,
              {f3dex2::texture(0, 0, true, 0xFFFF, 0xFFFF), g::set_texture_image(0, 2, 1, texture & 0x1FFFFFFF),
               g::set_tile(0, 2, 0, 0, 7, 0, 0), g::load_sync(),
               g::load_block(7, texture_side * texture_side - 1, (2048 + line - 1) / line), g::pipe_sync(),
               g::set_tile(0, 2, line, 0, 0, 0, 0), g::set_tile_size(0, (texture_side - 1) * 4, (texture_side - 1) * 4),
               f3dex2::vertex(4, 0, textured_vertices & 0x1FFFFFFF), f3dex2::two_triangles(0, 1, 2, 0, 2, 3),
               f3dex2::texture(0, 0, false, 0xFFFF, 0xFFFF), f3dex2::end_display_list()},
              "scene test");
}

// The engine's state for one view of the whole screen and the two models as plain objects, as
// the match's scene set-up leaves it.
void build_scene(uint8_t* rdram, recomp_context* ctx) {
    const auto run = [&](recomp::fn_addr f, auto... args) { return recomp::call<uint32_t>(rdram, ctx, f, args...); };
    recomp::store_u32(rdram, ram::game_state_pointer.addr, us::game_state_addr);
    recomp::store_u32(rdram, ram::engine_heap_base.addr, ram::bump_heap_base);
    recomp::store_u32(rdram, ram::engine_heap_size.addr, ram::bump_heap_bytes);
    recomp::store_u32(rdram, ram::engine_heap_top.addr, ram::bump_heap_base);
    run(fn::rebuild_object_free_stack);
    run(fn::rebuild_node_free_stack);
    run(fn::init_object_block_pool);
    recomp::store_f32(rdram, ram::near_clip.addr, 10.0f);
    recomp::store_f32(rdram, ram::far_clip.addr, 4000.0f);
    recomp::store_f32(rdram, ram::field_of_view.addr, fovy);
    recomp::store_f32(rdram, ram::aspect_ratio.addr, aspect);
    recomp::store_f64(rdram, ram::frustum_slope_fov_factor.addr, M_PI / 360.0);
    recomp::store_f64(rdram, ram::frustum_fov_factor.addr, M_PI / 360.0);
    recomp::store_f64(rdram, ram::frustum_extent_factor.addr, 1.0);
    run(fn::set_camera_lookat, 0u, 0.0f, 0.0f, eye_z, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f);
    run(fn::set_viewport, 0u, 0u, 0u, 320u, 240u);
    for (const auto& [list, x] : {std::pair{flat_model, flat_x}, std::pair{textured_model, textured_x}}) {
        const uint32_t o = run(fn::create_scene_object);
        recomp::store_u32(rdram, o + 0x28, recomp::load_u32(rdram, o + 0x28) | 0x4000 | 0x05);
        recomp::store_u32(rdram, o + 0x24, list);
        recomp::store_f32(rdram, o, x);
    }
    recomp::store_u32(rdram, ram::scene_change_flags.addr, 1);
    // An empty grid of filed lists.
    recomp::store_f64(rdram, ram::box_enlargement.addr, 1.0);
    const double factors[5] = {6000.0, 1.0 / 12000.0, 0.0, 6000.0, 1.0 / 12000.0};
    for (uint32_t i = 0; i < 5; i++)
        recomp::store_f64(rdram, ram::cell_factors + 8 * i, factors[i]);
    run(fn::init_draw_records);
    run(fn::clear_grid_cells);
    run(fn::reset_grid_nodes);
    for (uint32_t a = 0; a < 3; a++) {
        recomp::store_u32(rdram, ram::grid_min[a], static_cast<uint32_t>(-6000));
        recomp::store_u32(rdram, ram::grid_max[a], 6000);
    }
}

// The engine's frame: its update and the five view passes into the scene list, which the frame's
// list calls between the clear and the end. The render-state lists the passes call lie in the
// cartridge's data, which this game does not have: each is an empty list.
void build_frame(uint8_t* rdram, recomp_context* ctx) {
    const auto run = [&](recomp::fn_addr f, auto... args) { return recomp::call<uint32_t>(rdram, ctx, f, args...); };
    recomp::store_u32(rdram, ram::dl_head.addr, scene_list);
    run(fn::update_scene_frame);
    run(fn::begin_grid_query);
    run(fn::draw_grid_cells_in_box, -6000, 6000, 0, 0, -6000, 6000);
    for (uint32_t pass : {0u, 32u, 64u, 96u, 128u})
        run(fn::emit_view_draw, 0u, pass);
    g::append(rdram, ram::dl_head.addr, {f3dex2::end_display_list()}, "scene test");
    const uint32_t end = recomp::load_u32(rdram, ram::dl_head.addr);
    for (uint32_t at = scene_list; at < end; at += 8) {
        const uint32_t w0 = recomp::load_u32(rdram, at), target = recomp::load_u32(rdram, at + 4) | 0x80000000;
        if (w0 >> 24 != 0xDE)
            continue;
        if (std::find(g_seen->called_lists.begin(), g_seen->called_lists.end(), target) == g_seen->called_lists.end()) {
            g_seen->called_lists.push_back(target);
        }
        if (target != flat_model && target != textured_model && recomp::load_u32(rdram, target) == 0) {
            recomp::store_u32(rdram, target, f3dex2::end_display_list().w0);
        }
    }

    const auto fill = [](uint16_t c) { return g::set_fill_color(uint32_t(c) << 16 | c); };
    recomp::store_u32(rdram, list_head, frame_list);
    g::append(rdram, list_head,
              {g::set_color_image(320, framebuffer & 0x1FFFFFFF), support::gbi::scissor(0, 0, 320 * 4, 240 * 4),
               f3dex2::other_mode_h(20, 2, 3u << 20), f3dex2::other_mode_h(6, 2, 0xC0), fill(clear16),
               g::fill_rectangle(0, 0, 319, 239), g::pipe_sync(), f3dex2::other_mode_h(20, 2, 0),
               g::call_display_list(scene_list & 0x1FFFFFFF), g::full_sync(), f3dex2::end_display_list()},
              "scene test");
}

void wait_for(uint8_t* rdram, uint32_t wanted) { synthetic_game::wait_for(rdram, queue, message, wanted); }

void game_thread(uint8_t* rdram, recomp_context* ctx) {
    solstice::osCreateMesgQueue(rdram, queue, queue_buffer, 16);
    solstice::osViSetEvent(queue, vi_message, 1);
    solstice::osSetEventMesg(9, queue, dp_message);
    // The console's 320 x 240 16-bit mode.
    const uint32_t mode[20] = {0x02000000, 0x311E, 320,   0x03E52239, 525,        0xC15,      0x0C150C15,
                               0x006C02EC, 0x200,  0,     640,        0x400,      0x002501FF, 0x000E0204,
                               2,          640,    0x400, 0x002501FF, 0x000E0204, 2};
    for (uint32_t i = 0; i < 20; i++)
        recomp::store_u32(rdram, vi_mode + 4 * i, mode[i]);
    synthetic_game::put_microcode(rdram, 0, ucode_text, ucode_data);
    // The engine's routines, and the kernel's colour-image record, which needs a game frame this
    // game does not keep: the frame's list sets the colour image itself.
    us::install_main_segment();
    g_seen->colour_image = std::make_unique<support::RoutineStub>(fn::append_set_color_image_command);
    put_models(rdram);
    build_scene(rdram, ctx);
    solstice::osViSetMode(rdram, vi_mode);
    // The mode's gamma off, as the game's splash turns it off: the picture's colours as drawn.
    solstice::osViSetSpecialFeatures(vi_gamma_off);
    solstice::osViSwapBuffer(framebuffer);
    const std::vector<Probe> wanted = probes();
    // Frames until the window shows the scene; a loaded machine takes longer.
    for (int frame = 0; frame < 600 && !recomp::exit_requested(); frame++) {
        wait_for(rdram, vi_message);
        build_frame(rdram, ctx);
        synthetic_game::run_graphics_task(rdram, {task, ucode_text, ucode_data, queue, message, dp_message},
                                          frame_list);
        g_seen->completed++;
        if (frame % 5 == 4) {
            g_seen->picture = strata_test::readWindow(vlm::main_window());
            if (std::all_of(wanted.begin(), wanted.end(), [](const Probe& p) {
                    return strata_test::nearColour(g_seen->picture.at(p.x, p.y), p.rgb, 3);
                })) {
                g_seen->matched = true;
                break;
            }
        }
    }
    recomp::request_exit();
    solstice::pause_self(rdram);
}

void remember_error(const std::string& text) {
    if (g_seen != nullptr)
        g_seen->errors.push_back(text);
}

TEST(SceneOnWindow, TheEnginesSceneListDrawsItsModelsWhereTheCameraPutsThem) {
    strata_test::VirtualDisplay::use();
    strata_test::ValidationLog::instance().mark();
    setenv("SDL_VIDEODRIVER", "x11", 1);
    support::TempDir data;
    const std::string home = getenv("HOME") != nullptr ? getenv("HOME") : "";
    setenv("HOME", data.path().c_str(), 1);
    synthetic_game::register_game(data, "scene", game_thread);
    Seen seen;
    g_seen = &seen;
    synthetic_game::start("scene", synthetic_game::window_configuration(synthetic_game::renderer<1>, remember_error));
    g_seen = nullptr;
    seen.colour_image.reset();
    recomp::register_overlays({});
    setenv("HOME", home.c_str(), 1);

    EXPECT_TRUE(seen.errors.empty()) << seen.errors.front();
    // The engine drew both models through their lists.
    for (const uint32_t model : {flat_model, textured_model}) {
        EXPECT_NE(std::find(seen.called_lists.begin(), seen.called_lists.end(), model), seen.called_lists.end())
            << std::hex << model;
    }
    ASSERT_GT(seen.completed, 0);
    ASSERT_GT(seen.picture.width, 0);
    const std::filesystem::path shot = std::filesystem::path(VELMORA_BINARY_DIR) / "scene_on_window.ppm";
    seen.picture.save(shot);
    EXPECT_TRUE(seen.matched);
    for (const Probe& p : probes()) {
        const uint32_t got = seen.picture.at(p.x, p.y);
        EXPECT_TRUE(strata_test::nearColour(got, p.rgb, 3))
            << std::hex << "at " << std::dec << p.x << "," << p.y << std::hex << ": " << got << " want " << p.rgb
            << " (" << shot << ")";
    }
    const std::string messages = strata_test::ValidationLog::instance().sinceMark();
    EXPECT_TRUE(messages.empty()) << "validation messages:\n" << messages;
}

} // namespace

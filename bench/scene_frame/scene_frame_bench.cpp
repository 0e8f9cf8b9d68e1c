// One frame of the 3D engine's drawing for a synthetic match: 22 instances of 19 objects with
// their ground shadows and one prop, 40 static objects and 300 draw records filed in the cell
// grid. The frame update, the grid query and the five view passes run through the dispatcher
// on emulated memory; the time is reported as a fraction of the 16.7 ms frame and against a
// plain loop of the same affine matrix products and fixed-point conversions on host arrays.
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench_support/ratio_reporter.hpp"

#include "librecomp/calling_convention.hpp"
#include "librecomp/functions.hpp"
#include "librecomp/rdram.hpp"
#include "librecomp/translated.hpp"
#include "recomp_us/main_segment.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/game_state.hpp"

namespace {

namespace fn = us::scene3d::fn;
namespace ram = us::scene3d::ram;

constexpr uint32_t instances = 22;
constexpr uint32_t static_objects = 40;
constexpr uint32_t records = 300;
constexpr uint32_t pool = 0x801A305C;
constexpr uint32_t list_buffer = 0x80500000;
constexpr uint32_t entries = 0x80480000; // the static lists' entries, 20 bytes each
constexpr uint32_t lists = 0x80490000;   // their display lists, 8 bytes each
constexpr double frame_seconds = 1.0 / 60.0;

void no_colour_image(uint8_t*, recomp_context*) {}

struct Setup {
    Setup() : rdram(recomp::reserve_rdram()) {
        recomp::reset_context(ctx);
        ctx.r29 = recomp::sext64(0x80300000);
        us::install_main_segment();
        // The kernel's frame-buffer command needs a live frame; the bench has none.
        recomp::add_function(static_cast<int32_t>(us::kernel::fn::append_set_color_image_command.addr.vram),
                             no_colour_image);
        recomp::store_u32(rdram, us::ram::game_state_pointer.addr, us::game_state_addr);
        recomp::store_u32(rdram, ram::engine_heap_base.addr, ram::bump_heap_base);
        recomp::store_u32(rdram, ram::engine_heap_size.addr, ram::bump_heap_bytes);
        recomp::store_u32(rdram, ram::engine_heap_top.addr, ram::bump_heap_base);
        call(fn::rebuild_object_free_stack);
        call(fn::rebuild_node_free_stack);
        call(fn::init_object_block_pool);
        recomp::store_f32(rdram, ram::near_clip.addr, 1.0f);
        recomp::store_f32(rdram, ram::far_clip.addr, 8000.0f);
        recomp::store_f32(rdram, ram::field_of_view.addr, 45.0f);
        recomp::store_f32(rdram, ram::aspect_ratio.addr, 1.333f);
        // The frustum's slopes from half the field of view.
        recomp::store_f64(rdram, ram::frustum_slope_fov_factor.addr, M_PI / 360.0);
        recomp::store_f64(rdram, ram::frustum_fov_factor.addr, M_PI / 360.0);
        recomp::store_f64(rdram, ram::frustum_extent_factor.addr, 1.0);
        recomp::call(rdram, &ctx, fn::set_camera_lookat, 0u, 0.0f, 300.0f, 900.0f, 0.0f, 0.3f, 1.0f, 0.0f, 1.0f, 0.0f);
        recomp::call(rdram, &ctx, fn::set_camera_lookat, 1u, 0.0f, 300.0f, -900.0f, 0.0f, 0.3f, -1.0f, 0.0f, 1.0f, 0.0f);
        recomp::call(rdram, &ctx, fn::set_viewport, 0u, 0u, 0u, 320u, 240u);

        for (uint32_t n = 0; n < instances; n++) {
            build_instance(n);
        }
        const uint32_t prop = new_object(0x80000000 | 0x4000 | 0x21, 0x80470000);
        recomp::store_f32(rdram, prop + 4, 50.0f);
        for (uint32_t i = 0; i < static_objects; i++) {
            const uint32_t o = new_object(0x80000000 | 0x4000 | 0x05, 0x80470100 + 8 * i);
            recomp::store_f32(rdram, o, -500.0f + 25.0f * static_cast<float>(i));
            recomp::store_f32(rdram, o + 8, -300.0f);
        }
        recomp::store_u32(rdram, ram::scene_change_flags.addr, 1);
        file_static_lists();
    }

    uint32_t call(recomp::fn_addr f, uint32_t a0 = 0, uint32_t a1 = 0) {
        return recomp::call<uint32_t>(rdram, &ctx, f, a0, a1);
    }
    uint32_t new_object(uint32_t flags, uint32_t list) {
        const uint32_t o = call(fn::create_scene_object);
        recomp::store_u32(rdram, o + 0x28, flags | 0x80000000);
        recomp::store_u32(rdram, o + 0x24, list);
        return o;
    }

    // A skeleton of a root and eighteen nodes in a binary tree, its shadow beside it; the
    // instance plays no animation here (its pose comes from elsewhere).
    void build_instance(uint32_t n) {
        const uint32_t m = pool + 256 * n;
        const uint32_t root = new_object(0x80000000 | 0x4000 | 0x21, 0);
        recomp::store_u16(rdram, root + 0x22, 1);
        recomp::store_u32(rdram, root + 0x84, m);
        recomp::store_f32(rdram, root, -400.0f + 40.0f * static_cast<float>(n));
        recomp::store_f32(rdram, root + 8, -200.0f + 20.0f * static_cast<float>(n % 7));
        for (uint32_t a = 0; a < 3; a++) {
            recomp::store_f32(rdram, root + 0x0C + 4 * a, 0.01f);
        }
        recomp::store_u32(rdram, m, root);
        recomp::store_u32(rdram, m + 0x74, 0x4 | 0x100);
        std::array<uint32_t, 19> node{root};
        for (uint32_t j = 1; j < 19; j++) {
            node[j] = call(fn::create_scene_object_b);
            recomp::store_u32(rdram, node[j] + 0x28, 0x80100000 | 0x4000 | (j == 10 ? 0x400 : 0));
            recomp::store_u16(rdram, node[j] + 0x22, 2);
            recomp::store_u32(rdram, node[j] + 0x24, 0x80460000 + 8 * j);
            recomp::store_f32(rdram, node[j] + 4, 10.0f);
            recomp::store_u32(rdram, m + 4 * j, node[j]);
            call(fn::attach_child_object, node[(j - 1) / 2], node[j]);
        }
        const uint32_t shadow = call(fn::create_player_shadow, root);
        recomp::store_u32(rdram, m + 0x4C, shadow);
        call(fn::append_sibling_object, root, shadow);
    }

    // 300 lists over the pitch, spheres of radius 40, kinds 0-13 bound to keys 0x40-0x4D.
    void file_static_lists() {
        recomp::store_f64(rdram, ram::box_enlargement.addr, 1.0);
        const double factors[5] = {6000.0, 1.0 / 12000.0, 0.0, 6000.0, 1.0 / 12000.0};
        for (uint32_t i = 0; i < 5; i++) {
            recomp::store_f64(rdram, ram::cell_factors + 8 * i, factors[i]);
        }
        recomp::store_f64(rdram, ram::facing_threshold.addr, 0.5);
        for (uint32_t k = 0; k < ram::record_kinds; k++) {
            recomp::store_u32(rdram, ram::record_kind_keys + 4 * k, 0x40 + k);
        }
        call(fn::init_draw_records);
        call(fn::clear_grid_cells);
        call(fn::reset_grid_nodes);
        for (uint32_t a = 0; a < 3; a++) {
            recomp::store_u32(rdram, ram::grid_min[a], static_cast<uint32_t>(-6000));
            recomp::store_u32(rdram, ram::grid_max[a], 6000);
        }
        for (uint32_t i = 0; i < records; i++) {
            const auto x = static_cast<int16_t>(-5000 + 33 * static_cast<int32_t>(i));
            const auto z = static_cast<int16_t>(-4000 + static_cast<int32_t>((i * 97) % 8000));
            const uint32_t e = entries + 20 * i;
            recomp::store_u16(rdram, e + 0x08, static_cast<uint16_t>(x));
            recomp::store_u16(rdram, e + 0x0A, 40);
            recomp::store_u16(rdram, e + 0x0C, 0);
            recomp::store_u16(rdram, e + 0x10, static_cast<uint16_t>(z));
            recomp::store_u32(rdram, ram::current_prepare_entry.addr, e);
            recomp::call(rdram, &ctx, fn::insert_display_list_into_grid, lists + 8 * i, lists, i % ram::record_kinds,
                         x - 40, x + 40, -40, 40, z - 40, z + 40);
        }
    }

    void frame() {
        recomp::store_u32(rdram, us::kernel::ram::dl_head.addr, list_buffer);
        call(fn::update_scene_frame);
        call(fn::begin_grid_query);
        recomp::call(rdram, &ctx, fn::draw_grid_cells_in_box, -6000, 6000, 0, 0, -6000, 6000);
        for (uint32_t pass : {0u, 32u, 64u, 96u, 128u}) {
            call(fn::emit_view_draw, 0, pass);
        }
    }

    uint8_t* rdram;
    recomp_context ctx;
};

Setup& setup() {
    static Setup s;
    return s;
}

// The same work on host arrays: one affine product under the parent and one 16.16 conversion
// per matrix the frame builds.
struct HostScene {
    static constexpr uint32_t matrices = instances * 20 + static_objects + 1;
    std::vector<std::array<float, 16>> local = std::vector<std::array<float, 16>>(matrices);
    std::vector<std::array<float, 16>> world = std::vector<std::array<float, 16>>(matrices);
    std::vector<std::array<int32_t, 16>> fixed = std::vector<std::array<int32_t, 16>>(matrices);
    HostScene() {
        for (uint32_t i = 0; i < matrices; i++) {
            for (uint32_t k = 0; k < 16; k++) {
                local[i][k] = (k % 5 == 0) ? 1.0f : 0.001f * static_cast<float>(i + k);
            }
        }
    }
};

void BM_SceneFramePlainLoop(benchmark::State& state) {
    HostScene h;
    for (auto _ : state) {
        for (uint32_t i = 0; i < HostScene::matrices; i++) {
            const std::array<float, 16>& p = i == 0 ? h.local[0] : h.world[(i - 1) / 2];
            const std::array<float, 16>& l = h.local[i];
            for (uint32_t r = 0; r < 4; r++) {
                for (uint32_t c = 0; c < 4; c++) {
                    h.world[i][4 * r + c] =
                        ((l[4 * r] * p[c] + l[4 * r + 1] * p[4 + c]) + l[4 * r + 2] * p[8 + c]) + l[4 * r + 3] * p[12 + c];
                }
            }
            for (uint32_t k = 0; k < 16; k++) {
                h.fixed[i][k] = static_cast<int32_t>(h.world[i][k] * 65536.0f);
            }
        }
        benchmark::DoNotOptimize(h.fixed);
    }
}
BENCHMARK(BM_SceneFramePlainLoop);

void BM_SceneFrame(benchmark::State& state) {
    Setup& s = setup();
    for (auto _ : state) {
        s.frame();
    }
    state.counters["commands"] = static_cast<double>(recomp::load_u32(s.rdram, us::kernel::ram::dl_head.addr) - list_buffer) / 8.0;
}
BENCHMARK(BM_SceneFrame);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench_support::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.print_ratio("scene frame (22 instances, 300 records) / plain loop", "BM_SceneFrame", "BM_SceneFramePlainLoop");
    if (const auto frame = reporter.seconds("BM_SceneFrame")) {
        const double share = *frame / frame_seconds;
        std::printf("scene frame share of the 16.7 ms frame: %.4f (aim 0.05 or less: %s)\n", share,
                    share <= 0.05 ? "met" : "missed");
    }
    benchmark::Shutdown();
    return 0;
}

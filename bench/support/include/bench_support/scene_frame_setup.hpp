/*
 * Fills emulated memory with everything the translated scene routines read, then lets a benchmark
 * replay one frame at will. The constructor works in a fixed order: registers and routines, heap
 * and object pools, cameras and viewport, objects, and last the grid with its draw records. Each
 * translated call goes through the same `rdram` and `ctx`, so what one routine leaves in memory is
 * there for the next. `frame()` relies on all of this being in place and rewinds the display list
 * itself.
 */
#pragma once
// The 3D engine's synthetic match scene: 22 instances of 19 objects with their ground shadows and
// one prop, 40 static objects and 300 draw records filed in the cell grid, two cameras and a
// viewport. `frame()` runs the frame update, the grid query and the five view passes through the
// dispatcher, building the frame's display list at `list_buffer`.
#include <array>
#include <cmath>
#include <cstdint>

#include "librecomp/calling_convention.hpp"
#include "librecomp/functions.hpp"
#include "librecomp/rdram.hpp"
#include "librecomp/translated.hpp"
#include "recomp_us/main_segment.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/game_state.hpp"

namespace bench_support {

struct SceneFrameSetup {
    static constexpr uint32_t instances = 22;
    static constexpr uint32_t static_objects = 40;
    static constexpr uint32_t records = 300;
    static constexpr uint32_t pool = 0x801A305C;
    static constexpr uint32_t list_buffer = 0x80500000;
    static constexpr uint32_t entries = 0x80480000; // the static lists' entries, 20 bytes each
    // 300 entries of 20 bytes end at 0x80481770, well below this address, so the two arrays do not
    // overlap.
    static constexpr uint32_t lists = 0x80490000;   // their display lists, 8 bytes each

    static void no_colour_image(uint8_t*, recomp_context*) {}

    SceneFrameSetup() : rdram(recomp::reserve_rdram()) {
        recomp::reset_context(ctx);
        // The stack pointer. A 32-bit address sits sign-extended in a 64-bit register, so this
        // becomes 0xFFFFFFFF80300000.
        ctx.r29 = recomp::sext64(0x80300000);
        us::install_main_segment();
        // Follows the segment install, so that the empty routine is the later registration for its
        // address.
        without_colour_image();
        recomp::store_u32(rdram, us::ram::game_state_pointer.addr, us::game_state_addr);
        // Top equals base, so the bump heap starts out empty. The three words are written before
        // the pool routines below are called.
        recomp::store_u32(rdram, us::scene3d::ram::engine_heap_base.addr, us::scene3d::ram::bump_heap_base);
        recomp::store_u32(rdram, us::scene3d::ram::engine_heap_size.addr, us::scene3d::ram::bump_heap_bytes);
        recomp::store_u32(rdram, us::scene3d::ram::engine_heap_top.addr, us::scene3d::ram::bump_heap_base);
        // The object pools have to be set up before the first `new_object` or `build_instance`,
        // which draw from them.
        call(us::scene3d::fn::rebuild_object_free_stack);
        call(us::scene3d::fn::rebuild_node_free_stack);
        call(us::scene3d::fn::init_object_block_pool);
        recomp::store_f32(rdram, us::scene3d::ram::near_clip.addr, 1.0f);
        recomp::store_f32(rdram, us::scene3d::ram::far_clip.addr, 8000.0f);
        recomp::store_f32(rdram, us::scene3d::ram::field_of_view.addr, 45.0f);
        recomp::store_f32(rdram, us::scene3d::ram::aspect_ratio.addr, 1.333f);
        // The frustum's slopes from half the field of view.
        recomp::store_f64(rdram, us::scene3d::ram::frustum_slope_fov_factor.addr, M_PI / 360.0);
        // M_PI / 360 halves an angle in degrees and converts it to radians in one step: 45 gives
        // about 0.393, which is 22.5 degrees.
        recomp::store_f64(rdram, us::scene3d::ram::frustum_fov_factor.addr, M_PI / 360.0);
        recomp::store_f64(rdram, us::scene3d::ram::frustum_extent_factor.addr, 1.0);
        // The two cameras differ only in the sign of their z values, 900 and 1 against -900 and
        // -1, so they mirror each other across z = 0.
        recomp::call(rdram, &ctx, us::scene3d::fn::set_camera_lookat, 0u, 0.0f, 300.0f, 900.0f, 0.0f, 0.3f, 1.0f, 0.0f, 1.0f, 0.0f);
        recomp::call(rdram, &ctx, us::scene3d::fn::set_camera_lookat, 1u, 0.0f, 300.0f, -900.0f, 0.0f, 0.3f, -1.0f, 0.0f, 1.0f, 0.0f);
        recomp::call(rdram, &ctx, us::scene3d::fn::set_viewport, 0u, 0u, 0u, 320u, 240u);

        for (uint32_t n = 0; n < instances; n++) {
            build_instance(n);
        }
        const uint32_t prop = new_object(0x80000000 | 0x4000 | 0x21, 0x80470000);
        recomp::store_f32(rdram, prop + 4, 50.0f);
        // A row along x from -500 to 475 in steps of 25, all at z = -300. Each object has its own
        // list address, 8 bytes after the previous one.
        for (uint32_t i = 0; i < static_objects; i++) {
            const uint32_t o = new_object(0x80000000 | 0x4000 | 0x05, 0x80470100 + 8 * i);
            recomp::store_f32(rdram, o, -500.0f + 25.0f * static_cast<float>(i));
            recomp::store_f32(rdram, o + 8, -300.0f);
        }
        recomp::store_u32(rdram, us::scene3d::ram::scene_change_flags.addr, 1);
        file_static_lists();
    }

    // Both argument registers are filled on each call, with zeros for routines that take fewer.
    // The result means something only for routines that return a value.
    uint32_t call(recomp::fn_addr f, uint32_t a0 = 0, uint32_t a1 = 0) {
        return recomp::call<uint32_t>(rdram, &ctx, f, a0, a1);
    }
    // Sets the top flag bit whatever the caller passes, then stores the display list address,
    // which is 0 for an instance's root.
    uint32_t new_object(uint32_t flags, uint32_t list) {
        const uint32_t o = call(us::scene3d::fn::create_scene_object);
        recomp::store_u32(rdram, o + 0x28, flags | 0x80000000);
        recomp::store_u32(rdram, o + 0x24, list);
        return o;
    }

    // A skeleton of a root and eighteen nodes in a binary tree, its shadow beside it; the
    // instance plays no animation here (its pose comes from elsewhere).
    void build_instance(uint32_t n) {
        // One 256-byte record per instance: the root at +0, node j at +4 * j up to +0x48, and the
        // shadow in the next word, +0x4C.
        const uint32_t m = pool + 256 * n;
        const uint32_t root = new_object(0x80000000 | 0x4000 | 0x21, 0);
        recomp::store_u16(rdram, root + 0x22, 1);
        recomp::store_u32(rdram, root + 0x84, m);
        // x runs from -400 to 440 while the other coordinate cycles through seven rows from -200
        // to -80. Instance 9 stands at -40 and -160.
        recomp::store_f32(rdram, root, -400.0f + 40.0f * static_cast<float>(n));
        recomp::store_f32(rdram, root + 8, -200.0f + 20.0f * static_cast<float>(n % 7));
        for (uint32_t a = 0; a < 3; a++) {
            recomp::store_f32(rdram, root + 0x0C + 4 * a, 0.01f);
        }
        // Record and root point at each other: the root got the record's address at +0x84 above.
        recomp::store_u32(rdram, m, root);
        recomp::store_u32(rdram, m + 0x74, 0x4 | 0x100);
        std::array<uint32_t, 19> node{root};
        for (uint32_t j = 1; j < 19; j++) {
            node[j] = call(us::scene3d::fn::create_scene_object_b);
            recomp::store_u32(rdram, node[j] + 0x28, 0x80100000 | 0x4000 | (j == 10 ? 0x400 : 0));
            recomp::store_u16(rdram, node[j] + 0x22, 2);
            recomp::store_u32(rdram, node[j] + 0x24, 0x80460000 + 8 * j);
            recomp::store_f32(rdram, node[j] + 4, 10.0f);
            recomp::store_u32(rdram, m + 4 * j, node[j]);
            // The parent index is below j, so the parent already exists when its child is
            // attached. Nodes 1 and 2 hang under the root, 17 and 18 under node 8, and nodes 9 to
            // 18 are leaves.
            call(us::scene3d::fn::attach_child_object, node[(j - 1) / 2], node[j]);
        }
        const uint32_t shadow = call(us::scene3d::fn::create_player_shadow, root);
        recomp::store_u32(rdram, m + 0x4C, shadow);
        // The shadow joins as the root's sibling, so it stays outside the skeleton's tree.
        call(us::scene3d::fn::append_sibling_object, root, shadow);
    }

    // 300 lists over the pitch, spheres of radius 40, kinds 0-13 bound to keys 0x40-0x4D.
    void file_static_lists() {
        recomp::store_f64(rdram, us::scene3d::ram::box_enlargement.addr, 1.0);
        // 6000 and 1/12000 fit the grid bounds stored below: adding the first and multiplying by
        // the second takes -6000 to 0 and 6000 to 1.
        const double factors[5] = {6000.0, 1.0 / 12000.0, 0.0, 6000.0, 1.0 / 12000.0};
        for (uint32_t i = 0; i < 5; i++) {
            recomp::store_f64(rdram, us::scene3d::ram::cell_factors + 8 * i, factors[i]);
        }
        recomp::store_f64(rdram, us::scene3d::ram::facing_threshold.addr, 0.5);
        for (uint32_t k = 0; k < us::scene3d::ram::record_kinds; k++) {
            recomp::store_u32(rdram, us::scene3d::ram::record_kind_keys + 4 * k, 0x40 + k);
        }
        // Records, cells and nodes are reset before the first insertion, since the loop below
        // files into them.
        call(us::scene3d::fn::init_draw_records);
        call(us::scene3d::fn::clear_grid_cells);
        call(us::scene3d::fn::reset_grid_nodes);
        for (uint32_t a = 0; a < 3; a++) {
            // The negative bound is stored as its two's complement word, 0xFFFFE890.
            recomp::store_u32(rdram, us::scene3d::ram::grid_min[a], static_cast<uint32_t>(-6000));
            recomp::store_u32(rdram, us::scene3d::ram::grid_max[a], 6000);
        }
        for (uint32_t i = 0; i < records; i++) {
            // x climbs evenly from -5000 to 4867, while z jumps by 97 and wraps at 8000: record 82
            // lies at 3954, record 83 at -3949. Even with the 40 added on each side, every box
            // stays inside the grid's bounds.
            const auto x = static_cast<int16_t>(-5000 + 33 * static_cast<int32_t>(i));
            const auto z = static_cast<int16_t>(-4000 + static_cast<int32_t>((i * 97) % 8000));
            const uint32_t e = entries + 20 * i;
            recomp::store_u16(rdram, e + 0x08, static_cast<uint16_t>(x));
            recomp::store_u16(rdram, e + 0x0A, 40);
            recomp::store_u16(rdram, e + 0x0C, 0);
            recomp::store_u16(rdram, e + 0x10, static_cast<uint16_t>(z));
            // The entry is not among the insertion's arguments, so this global has to name it
            // before each call.
            recomp::store_u32(rdram, us::scene3d::ram::current_prepare_entry.addr, e);
            // The kind cycles with the index, so record 14 is kind 0 again. The box follows as
            // minimum and maximum pairs; record 0 spans -5040 to -4960 in x and -4040 to -3960 in
            // z.
            recomp::call(rdram, &ctx, us::scene3d::fn::insert_display_list_into_grid, lists + 8 * i, lists, i % us::scene3d::ram::record_kinds,
                         x - 40, x + 40, -40, 40, z - 40, z + 40);
        }
    }

    // The kernel's frame-buffer command needs a live frame; the benchmarks have none.
    void without_colour_image() {
        recomp::add_function(static_cast<int32_t>(us::kernel::fn::append_set_color_image_command.addr.vram),
                             no_colour_image);
    }

    // Rewinding the list head first makes each frame write from the same address instead of
    // growing the list. The query has to be opened before the grid is drawn, and the view passes
    // come last.
    void frame() {
        recomp::store_u32(rdram, us::kernel::ram::dl_head.addr, list_buffer);
        call(us::scene3d::fn::update_scene_frame);
        call(us::scene3d::fn::begin_grid_query);
        // The box spans the grid's full x and z range, but is flat at height 0.
        recomp::call(rdram, &ctx, us::scene3d::fn::draw_grid_cells_in_box, -6000, 6000, 0, 0, -6000, 6000);
        for (uint32_t pass : {0u, 32u, 64u, 96u, 128u}) {
            call(us::scene3d::fn::emit_view_draw, 0, pass);
        }
    }

    uint8_t* rdram;
    // Kept between calls, so the stack pointer set in the constructor serves every later one.
    recomp_context ctx;
};

} // namespace bench_support

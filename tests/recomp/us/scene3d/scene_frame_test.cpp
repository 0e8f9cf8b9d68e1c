/*
 * Builds a small scene with the game's own routines, draws two frames and checks the finished
 * display list together with the matrices it points to. The constructor sets up heap, pools,
 * camera and grid, then creates the objects. Each call of frame() updates the scene, queries the
 * grid and emits the view passes into the same buffer. Successive frames alternate between two
 * halves of the matrix memory, so the test runs once for each half. Apart from the colour image
 * command, which is stubbed, the checks see what the routines produce in combination.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <gtest/gtest.h>
#include <set>
#include <vector>

#include "addresses.hpp"
#include "game_test.hpp"
#include "matrix_reference.hpp"
#include "support/display_list.hpp"
#include "us_common/addresses/scene3d.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;
using recomp::gfx::command;
using List = std::vector<command>;

constexpr uint32_t list_buffer = 0x80500000;
constexpr uint32_t pool = ram::model_instances;
constexpr uint32_t entries = 0x80480000;
constexpr uint32_t static_lists = 0x80490000;
constexpr uint32_t half_0 = ram::frame_matrix_halves;
// Start of the half used when frame_buffer_index is 1. The test allows 0x5100 bytes for a half,
// which is room for 324 matrices of 64 bytes.
constexpr uint32_t half_1 = 0x800AF228;

// A whole frame on the real routines: two instances with their shadows, a static object and
// two static lists in the grid, drawn by the frame update and the five view passes.
class SceneFrame : public matrix_ref::Fixture {
protected:
    SceneFrame() {
        put_u32(ram::game_state_pointer.addr, us::game_state_addr);
        put_u32(ram::engine_heap_base.addr, ram::bump_heap_base);
        put_u32(ram::engine_heap_size.addr, ram::bump_heap_bytes);
        put_u32(ram::engine_heap_top.addr, ram::bump_heap_base);
        // The free stacks and the block pool have to exist before the first object is created,
        // since creation pops from them.
        run(fn::rebuild_object_free_stack);
        run(fn::rebuild_node_free_stack);
        run(fn::init_object_block_pool);
        put_f32(ram::near_clip.addr, 1.0f);
        put_f32(ram::far_clip.addr, 8000.0f);
        put_f32(ram::field_of_view.addr, 45.0f);
        put_f32(ram::aspect_ratio.addr, 1.333f);
        // The frustum's slopes from half the field of view.
        put_f64(ram::frustum_slope_fov_factor.addr, M_PI / 360.0);
        put_f64(ram::frustum_fov_factor.addr, M_PI / 360.0);
        put_f64(ram::frustum_extent_factor.addr, 1.0);
        // The camera stands at z = 900 and looks towards smaller z, so the roots at 100, -300 and
        // -600 lie 800, 1200 and 1500 away along z.
        run(fn::set_camera_lookat, 0u, 0.0f, 300.0f, 900.0f, 0.0f, 0.3f, 1.0f, 0.0f, 1.0f, 0.0f);
        run(fn::set_viewport, 0u, 0u, 0u, 320u, 240u);
        for (uint32_t n = 0; n < 2; n++) {
            build_instance(n, n == 0 ? -300.0f : 100.0f);
        }
        plain = run(fn::create_scene_object);
        // The bits are added to the creation defaults, not put in their place: a low byte of 0x12
        // becomes 0x12 | 0x05 = 0x17.
        put_u32(plain + 0x28, u32(plain + 0x28) | 0x4000 | 0x05);
        put_u32(plain + 0x24, 0x80470000);
        put_f32(plain + 8, -600.0f);
        // Creating and attaching objects set this same bit. Writing the whole word leaves it as
        // the sole change the first frame sees.
        put_u32(ram::scene_change_flags.addr, 1);
        file_static_lists();
    }
    // Fills the 256-byte instance record and its tree. The record starts with 19 object pointers,
    // the root and then 18 nodes, which end at 19 * 4 = 0x4C, where the shadow's pointer follows.
    // The root points back to the record at 0x84.
    void build_instance(uint32_t n, float z) {
        const uint32_t m = pool + 256 * n;
        const uint32_t root = run(fn::create_scene_object);
        put_u32(root + 0x28, u32(root + 0x28) | 0x4000 | 0x21);
        put_u16(root + 0x22, 1);
        put_u32(root + 0x84, m);
        put_f32(root + 8, z);
        put_u32(m, root);
        put_u32(m + 0x74, 0x4 | 0x100);
        std::array<uint32_t, 19> node{root};
        for (uint32_t j = 1; j < 19; j++) {
            node[j] = run(fn::create_scene_object_b);
            put_u32(node[j] + 0x28, u32(node[j] + 0x28) | 0x4000 | 0x400);
            put_u16(node[j] + 0x22, 2);
            // Each node gets a list address of its own: 8 * 18 = 0x90 stays below the 0x100 that
            // separates the instances.
            put_u32(node[j] + 0x24, 0x80460000 + 0x100 * n + 8 * j);
            put_u32(m + 4 * j, node[j]);
            // Makes a binary tree: nodes 1 and 2 hang from the root, 3 and 4 from node 1, and 18
            // from node 8. Parents come first, so the parent's entry is already filled.
            run(fn::attach_child_object, node[(j - 1) / 2], node[j]);
        }
        const uint32_t shadow = run(fn::create_player_shadow, root);
        put_u32(m + 0x4C, shadow);
        // The shadow becomes a sibling of the root, not a child, so it is outside the skeleton's
        // tree.
        run(fn::append_sibling_object, root, shadow);
        roots.push_back(root);
        shadows.push_back(shadow);
    }
    // A list ahead of the camera (kind 0, key 0x40) and one behind it (kind 3, key 0x43).
    void file_static_lists() {
        put_f64(ram::box_enlargement.addr, 1.0);
        // The values 6000 and 1 / 12000 match the grid bounds set below, which run from -6000 to
        // 6000.
        const double factors[5] = {6000.0, 1.0 / 12000.0, 0.0, 6000.0, 1.0 / 12000.0};
        for (uint32_t i = 0; i < 5; i++) {
            put_f64(ram::cell_factors + 8 * i, factors[i]);
        }
        for (uint32_t k = 0; k < 14; k++) {
            // The 14 kinds get keys 0x40 to 0x4D, which all fall in the pass that starts at 64.
            // Both static lists therefore belong to the same pass, and their position decides
            // which one is drawn.
            put_u32(ram::record_kind_keys + 4 * k, 0x40 + k);
        }
        run(fn::init_draw_records);
        run(fn::clear_grid_cells);
        run(fn::reset_grid_nodes);
        for (uint32_t a = 0; a < 3; a++) {
            put_u32(ram::grid_min[a], static_cast<uint32_t>(-6000));
            put_u32(ram::grid_max[a], 6000);
        }
        const int16_t zs[2] = {-500, 2000};
        for (uint32_t i = 0; i < 2; i++) {
            const uint32_t e = entries + 20 * i;
            put_u16(e + 0x0A, 40);
            put_u16(e + 0x10, static_cast<uint16_t>(zs[i]));
            // The entry reaches the insert routine through this global and not as an argument, so
            // it must be set before each call.
            put_u32(ram::current_prepare_entry.addr, e);
            run(fn::insert_display_list_into_grid, static_lists + 8 * i, static_lists, 3 * i, -40, 40, -40, 40,
                zs[i] - 40, zs[i] + 40);
        }
    }
    List frame() {
        // Each frame starts again at the same address and overwrites the last one, so the commands
        // are returned as a vector.
        put_u32(ram::dl_head.addr, list_buffer);
        run(fn::update_scene_frame);
        run(fn::begin_grid_query);
        run(fn::draw_grid_cells_in_box, -6000, 6000, 0, 0, -6000, 6000);
        for (uint32_t pass : {0u, 32u, 64u, 96u, 128u}) {
            run(fn::emit_view_draw, 0u, pass);
        }
        return support::read_display_list(rdram, list_buffer, u32(ram::dl_head.addr));
    }
    // The roots are a run of object addresses ended by a zero word.
    std::vector<uint32_t> root_list() const {
        std::vector<uint32_t> out;
        for (uint32_t a = ram::draw_roots; u32(a) != 0; a += 4) {
            out.push_back(u32(a));
        }
        return out;
    }
    static bool has(const List& l, command c) { return std::find(l.begin(), l.end(), c) != l.end(); }

    uint32_t plain = 0;
    std::vector<uint32_t> roots, shadows;
    support::RoutineStub colour_image{fn::append_set_color_image_command};
};

TEST_F(SceneFrame, TheFrameDrawsEveryObjectFromItsHalfOfTheMatrixBuffer) {
    // The index starts at 0 and flips during the update, so the first frame uses buffer 1 and the
    // second buffer 0.
    for (const uint32_t buffer : {1u, 0u}) {
        const List l = frame();
        EXPECT_EQ(u32(ram::frame_buffer_index.addr), buffer);
        const uint32_t half = buffer ? half_1 : half_0;
        // Roots in depth order: the nearer instance (z = 100) first, the static object last.
        EXPECT_EQ(root_list(), (std::vector<uint32_t>{roots[1], roots[0], plain}));
        std::set<uint32_t> matrices;
        for (uint32_t n = 0; n < 2; n++) {
            const uint32_t m = pool + 256 * n;
            for (uint32_t j = 0; j < 19; j++) {
                const uint32_t o = u32(m + 4 * j);
                // Each object has one matrix pointer per buffer: 0x18 for buffer 0 and 0x1C for
                // buffer 1.
                const uint32_t w = u32(o + 0x18 + 4 * buffer);
                EXPECT_GE(w, half);
                EXPECT_LT(w, half + 0x5100);
                matrices.insert(w);
                EXPECT_TRUE(has(l, command{0xDA380003, w})) << "instance " << n << " object " << j;
                if (j > 0) {
                    EXPECT_TRUE(has(l, command{0xDE000000, 0x80460000 + 0x100 * n + 8 * j}));
                }
            }
            // The shadow ran its hook and is drawn beside the skeleton.
            EXPECT_NE(u32(shadows[n] + 0x28) & 0x4000, 0u);
            EXPECT_TRUE(has(l, command{0xDE000000, u32(shadows[n] + 0x24)}));
        }
        EXPECT_EQ(matrices.size(), 38u) << "each object has a matrix of its own";
        EXPECT_TRUE(has(l, command{0xDE000000, 0x80470000}));
        // The 39 matrices are 2 * 19 for the instances and one for the static object, which leaves
        // no slot for the two shadows.
        EXPECT_EQ(u32(ram::next_frame_matrix.addr), half + 64 * 39);
        // The static list ahead of the camera is drawn, the one behind it is not.
        EXPECT_TRUE(has(l, command{0xDE000000, static_lists}));
        EXPECT_FALSE(has(l, command{0xDE000000, static_lists + 8}));
        // Roots at rest: the identity turned into their place, in 16.16.
        const std::array<std::pair<uint32_t, float>, 3> placed = {
            {{roots[0], -300.0f}, {roots[1], 100.0f}, {plain, -600.0f}}};
        for (const auto& [o, z] : placed) {
            const matrix_ref::M world = matrix_ref::basis_matrix({0, 0, z}, {0, 0, 1}, {0, 1, 0});
            const uint32_t at = u32(o + 0x18 + 4 * buffer);
            for (int i = 0; i < 16; i++) {
                // 16.16 means the value times 65536, so 1.0 is 65536 and a z of -300 is -19660800.
                ASSERT_EQ(fixed_word(at, i), static_cast<int32_t>(world[static_cast<size_t>(i)] * 65536.0f)) << i;
            }
        }
        // A model's nodes follow its root in one run of the root's list.
        const auto at = std::find(l.begin(), l.end(), command{0xDA380003, u32(roots[1] + 0x18 + 4 * buffer)});
        ASSERT_NE(at, l.end());
        // pool + 256 is the record of instance 1 and the word at + 4 its node 1, whose matrix
        // command comes two places after the root's.
        EXPECT_EQ(*(at + 2), (command{0xDA380003, u32(u32(pool + 256 + 4) + 0x18 + 4 * buffer)}));
    }
}

} // namespace

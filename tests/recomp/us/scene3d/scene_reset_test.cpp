/*
 * Runs the engine's scene reset routines on emulated memory and checks what they leave behind. One
 * test puts logging stubs in place of the modules and compares the order of their calls; the other
 * runs the object pool reset itself and reads back the defaults it writes. Both first seed some
 * words with wrong values, so that those reading right afterwards must have been written by the
 * reset.
 */
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "addresses.hpp"
#include "game_test.hpp"
#include "librecomp/calling_convention.hpp"
#include "support/call_log.hpp"
#include "support/routine_stub.hpp"
#include "us_common/addresses/scene3d.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;
using support::CallLog;
using support::RoutineStub;

class SceneReset : public us_test::GameTest {
protected:
    // Routines that follow the game state pointer land on the fixed record, the one whose byte
    // 0x12 the second test sets.
    SceneReset() { put_u32(ram::game_state_pointer.addr, us::game_state_addr); }
};

TEST_F(SceneReset, ChainsCallTheirModulesInOrder) {
    CallLog log;
    // The order of this table carries no meaning; the expected order is spelled out further down.
    // init_anim_cache is absent because it gets its own stub, which samples the heap top.
    const std::vector<std::pair<us::routine_id, std::string>> modules = {
        {fn::reset_anim_states, "anim_states"},
        {fn::reset_file_cache_and_slots, "file_cache"}, {fn::reset_texture_cache, "texture_cache"},
        {fn::reset_effect_table, "panorama"},     {fn::reset_grid_state, "grids"},
        {fn::reset_model_table, "models"},          {fn::clear_grid_cells, "cells"},
        {fn::reset_grid_nodes, "nodes"},            {fn::init_draw_records, "draw_records"},
        {fn::reset_object_pools, "pools"},
    };
    for (const auto& [f, name] : modules) {
        log.add(f, name);
    }
    // The heap top is back at the base before the first module runs.
    uint32_t top_at_first = 0;
    // Each call overwrites the sample, so after both chains it holds the heap top as the later
    // call found it.
    RoutineStub first(fn::init_anim_cache, [&](uint8_t*, recomp_context*) {
        top_at_first = u32(ram::engine_heap_top.addr);
    });
    run(fn::init_engine_heap, ram::bump_heap_base, 0xAA000);
    EXPECT_EQ((std::vector<uint32_t>{u32(ram::engine_heap_base.addr), u32(ram::engine_heap_top.addr),
                                     u32(ram::engine_heap_size.addr), top_at_first}),
              (std::vector<uint32_t>{ram::bump_heap_base, ram::bump_heap_base, 0xAA000, ram::bump_heap_base}));
    // Moves the top off the base so that the second chain has to rewind it. The 4 and the 19 below
    // serve the same end: the zeros checked last cannot be leftovers.
    put_u32(ram::engine_heap_top.addr, 0x80360000);
    put_u32(ram::match_start_state.addr, 4);
    put_u16(ram::stage_step_list.addr, 19);
    run(fn::reset_scene_objects);
    const std::vector<std::string> engine = {"anim_states", "file_cache", "texture_cache", "panorama", "grids", "models"};
    // The log runs on over both calls, so the six engine names stand in it twice: 6 + 1 + 6 + 3 =
    // 16 entries.
    std::vector<std::string> expected = engine;
    expected.push_back("pools");
    expected.insert(expected.end(), engine.begin(), engine.end());
    expected.insert(expected.end(), {"cells", "nodes", "draw_records"});
    EXPECT_EQ(log.log(), expected);
    EXPECT_EQ(first.call_count(), 2u);
    EXPECT_EQ(top_at_first, ram::bump_heap_base);
    // The chain's last step puts the loader back to its first state with an empty list.
    EXPECT_EQ(u32(ram::match_start_state.addr), 0u);
    EXPECT_EQ(u16(ram::stage_step_list.addr), 0u);
}

TEST_F(SceneReset, PoolsAndDefaultsComeBack) {
    struct Lookat {
        uint32_t record;
        std::vector<float> floats;
    };
    std::vector<Lookat> lookats;
    // Argument 0 is left out, argument 1 is the record and arguments 2 to 10 are the nine floats.
    // The console's calling convention passes only the first four in registers, hence the typed
    // read.
    RoutineStub reflection(fn::reflection_lookat, [&](uint8_t* rd, recomp_context* c) {
        const auto a = recomp::read_args<uint32_t, uint32_t, float, float, float, float, float, float, float, float, float>(
            rd, c);
        lookats.push_back({std::get<1>(a),
                           {std::get<2>(a), std::get<3>(a), std::get<4>(a), std::get<5>(a), std::get<6>(a),
                            std::get<7>(a), std::get<8>(a), std::get<9>(a), std::get<10>(a)}});
    });
    for (const uint8_t high : {0, 1}) {
        // Covers all 285 records of 152 bytes, so the flag words at 0x28 start as 0xFFFFFFFF in
        // both passes.
        fill_rdram(ram::object_pool, 0xFF, 285 * 152);
        put_u8(us::game_state_addr + 0x12, high);
        put_u32(ram::frame_buffer_index.addr, 1);
        // The seed 0x2 must become exactly 1; a reset that only set bit 0 would leave 3.
        put_u32(ram::scene_change_flags.addr, 0x2);
        lookats.clear();
        run(fn::reset_object_pools);
        EXPECT_EQ(u32(ram::frame_buffer_index.addr), 0u);
        EXPECT_EQ(u32(ram::scene_change_flags.addr), 1u);
        EXPECT_EQ((std::vector<float>{f32(ram::near_clip.addr), f32(ram::far_clip.addr), f32(ram::aspect_ratio.addr),
                                      f32(ram::field_of_view.addr), f32(ram::reflection_angle.addr),
                                      f32(ram::reflection_step.addr), f32(ram::fade_centre_x.addr),
                                      f32(ram::fade_radius_squared.addr)}),
                  (std::vector<float>{10.0f, 2600.0f, 1.3333334f, 15.0f, 0.0f, 0.05f, 0.0f, 4.0e8f}));
        for (uint32_t c = 0; c < 2; c++) {
            for (uint32_t axis = 0; axis < 3; axis++) {
                // Camera fields are kept per axis, with the two cameras' floats side by side, 4
                // bytes apart.
                EXPECT_EQ(f32(ram::cameras.eye[axis] + 4 * c), 0.0f);
                EXPECT_EQ(f32(ram::cameras.back[axis] + 4 * c), axis == 2 ? -1.0f : 0.0f) << "looks along +z";
                EXPECT_EQ(f32(ram::cameras.up[axis] + 4 * c), axis == 1 ? 1.0f : 0.0f);
            }
            const uint32_t rect = us::kernel::ram::view_rects + 16 * c;
            EXPECT_EQ((std::vector<uint32_t>{u32(rect + 8), u32(rect + 12)}),
                      high ? (std::vector<uint32_t>{640, 480}) : (std::vector<uint32_t>{320, 240}));
            EXPECT_EQ(bytes(us::kernel::ram::view_colours + 12 * c, 12), std::vector<uint8_t>(12, 0));
        }
        EXPECT_EQ(bytes(ram::light_direction, 3), (std::vector<uint8_t>{0, 0, 30}));
        EXPECT_EQ(bytes(ram::light_record, 3), (std::vector<uint8_t>{30, 30, 30}));
        ASSERT_EQ(lookats.size(), 2u);
        // Read as three triples these are the origin, a point at +z and +y as up, which agrees
        // with the camera defaults above.
        const std::vector<float> lookat_floats = {0, 0, 0, 0, 0, 1, 0, 1, 0};
        for (uint32_t b = 0; b < 2; b++) {
            EXPECT_EQ(lookats[b].record, ram::reflection_lookats + 32 * b);
            EXPECT_EQ(lookats[b].floats, lookat_floats);
        }
        // 0.1 on the diagonal and 1.0 last, in the console's split 16.16 form.
        EXPECT_EQ((std::vector<uint32_t>{u32(ram::record_scale_matrix), u32(ram::record_scale_matrix + 28),
                                         u32(ram::record_scale_matrix + 32), u32(ram::record_scale_matrix + 40),
                                         u32(ram::record_scale_matrix + 52), u32(ram::record_scale_matrix + 60)}),
                  (std::vector<uint32_t>{0, 1, 0x19990000, 0x00001999, 0x19990000, 0}));
        EXPECT_EQ(u32(ram::object_pool + 0x28), 0u);
        EXPECT_EQ(u32(ram::object_pool + 152 * 284 + 0x28), 0u);
        // The free stack pops the record with the highest address first.
        EXPECT_EQ(run(fn::create_scene_object), ram::object_pool + 152 * 284);
    }
}

} // namespace

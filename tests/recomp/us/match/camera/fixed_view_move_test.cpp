// The fixed-view move after a goal: started on every second call (the one that sets the
// alternation bit) at the right end, 40 frames of waiting, 40 interpolated to 0.975 of the way,
// then the stored view with a 1-pixel and then the stored slot-1 window (doubled in high
// resolution), until the replay ends it.
#include <gtest/gtest.h>

#include "camera_test.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/addresses/scene3d.hpp"

namespace {

using namespace camera_test;

constexpr uint32_t venue = us::scene3d::ram::match_venue.addr;
constexpr uint32_t choice_table = us::match::s49::ram::view_choice_table;
constexpr uint32_t records = us::match::s49::ram::view_records;
constexpr uint32_t state_flags_b = us::match::ram::match_state_flags_b.addr;
constexpr uint32_t commentary_off = us::match::ram::commentary_off.addr;
constexpr uint32_t first_task = 0x801DCEE4;
constexpr int16_t stored[10] = {40, 120, 560, 0, 10, 509, 200, 20, 300, 100};

class FixedViewMove : public CameraTest {
protected:
    FixedViewMove() {
        run(fn::reset_cue_list_state);
        put_u8(venue, 2);
        for (uint32_t v = 0; v < 11; v++) {
            put_u8(choice_table + v, v == 2 ? 1 : 0xFF);
        }
        for (uint32_t k = 0; k < 10; k++) {
            put_u16(records + 20 + 2 * k, static_cast<uint16_t>(stored[k]));
        }
        put_u32(ram::game_state_pointer.addr, us::game_state_addr);
        match.the_ball().pos_z() = 300.0f;
        set_live_view(rdram, {400.0f, 200.0f, -100.0f}, {10.0f, 5.0f, 50.0f});
    }
    // The move's node, started by the first of two calls.
    uint32_t start() {
        run(fn::start_fixed_view_move);
        const uint32_t node = u32(first_task);
        run(fn::start_fixed_view_move);
        return node;
    }
    void step(uint32_t node) { run(fn::step_fixed_view_move, node); }
    support::RoutineStub viewport{fn::set_viewport};
};

TEST_F(FixedViewMove, WaitsInterpolatesThenShowsTheStoredViewAndWindow) {
    for (bool high_res : {false, true}) {
        SCOPED_TRACE(high_res);
        run(fn::reset_cue_list_state);
        put_u8(us::game_state_addr + 0x12, high_res ? 1 : 0);
        put_u32(scene_view_flags, 0);
        const us::match_camera c = cam();
        c.camera_mode() = 0;
        const size_t at_start = viewport.call_count();
        const uint32_t node = start();
        ASSERT_NE(node, 0u);
        EXPECT_EQ(u32(node), fn::step_fixed_view_move.addr.vram);
        EXPECT_EQ(c.camera_mode(), 1u);
        const float from[6] = {400.0f, 200.0f, -100.0f, 10.0f, 5.0f, 50.0f};
        for (uint32_t k = 0; k < 6; k++) {
            EXPECT_EQ(c.start_view(k), from[k]);
        }
        for (int i = 0; i < 40; i++) {
            step(node);
            ASSERT_EQ(c.camera_mode(), 1u) << i;
        }
        for (int i = 0; i < 40; i++) {
            step(node);
            ASSERT_EQ(c.camera_mode(), 2u);
            const float t = float(i) * 0.025f;
            for (uint32_t k = 0; k < 6; k++) {
                ASSERT_EQ(c.fixed_view(k), from[k] + (float(stored[k]) - from[k]) * t) << i << " " << k;
            }
        }
        EXPECT_EQ(viewport.call_count(), at_start);
        const size_t before = viewport.call_count();
        for (int i = 0; i < 4; i++) {
            step(node);
            for (uint32_t k = 0; k < 6; k++) {
                EXPECT_EQ(c.fixed_view(k), float(stored[k]));
            }
        }
        EXPECT_EQ(u32(scene_view_flags), 0x2u);
        ASSERT_EQ(viewport.call_count(), before + 2);
        using Window = std::tuple<uint32_t, uint32_t, uint32_t, uint32_t, uint32_t>;
        EXPECT_EQ((viewport.calls()[before].args<uint32_t, uint32_t, uint32_t, uint32_t, uint32_t>()), Window(1, 0, 0, 1, 1));
        const uint32_t s = high_res ? 2 : 1;
        EXPECT_EQ((viewport.calls()[before + 1].args<uint32_t, uint32_t, uint32_t, uint32_t, uint32_t>()),
                  Window(1, 200 * s, 20 * s, 300 * s, 100 * s));
        // The replay ends the move.
        put_u8(screen_mode, 3);
        step(node);
        EXPECT_EQ(u32(first_task), 0u);
        put_u8(screen_mode, 0);
        EXPECT_EQ(u32(state_flags_b) & 0x40000u, 0u);
    }
}

TEST_F(FixedViewMove, StartsOnlyOnEverySecondCallAtTheViewsEnd) {
    // The far end: nothing, and the alternation stays.
    match.the_ball().pos_z() = -10.0f;
    run(fn::start_fixed_view_move);
    run(fn::start_fixed_view_move);
    EXPECT_EQ(u32(state_flags_b), 0u);
    EXPECT_EQ(u32(first_task), 0u);
    match.the_ball().pos_z() = 300.0f;
    // The call that sets the bit starts the move, the next only clears it.
    put_u8(commentary_off, 5);
    run(fn::start_fixed_view_move);
    EXPECT_EQ(u32(state_flags_b), 0x40000u);
    const uint32_t node = u32(first_task);
    EXPECT_NE(node, 0u);
    EXPECT_EQ(u8(commentary_off), 5u);
    run(fn::start_fixed_view_move);
    EXPECT_EQ(u32(state_flags_b), 0u);
    EXPECT_EQ(u32(u32(first_task) + 8), 0u); // still one node
    run(fn::reset_cue_list_state);
    cam().camera_mode() = 0;
    // No view for the venue or its table entry, or a scene camera holding it back.
    struct Row {
        uint8_t venue, choice, scene_work;
    };
    for (const Row& row : {Row{0xFF, 1, 0}, Row{2, 0xFF, 0}, Row{2, 1, 3}, Row{2, 1, 4}}) {
        put_u8(venue, row.venue);
        put_u8(choice_table + 2, row.choice);
        cam().scene_work_d1() = row.scene_work;
        for (int i = 0; i < 2; i++) {
            run(fn::start_fixed_view_move);
        }
        EXPECT_EQ(u32(first_task), 0u) << int(row.venue) << " " << int(row.choice) << " " << int(row.scene_work);
        EXPECT_EQ(cam().camera_mode(), 0u);
    }
    // A venue past the table ends the program.
    cam().scene_work_d1() = 0;
    for (uint8_t bad : {11, 0x80}) {
        put_u8(venue, bad);
        EXPECT_FATAL(run(fn::start_fixed_view_move), 1, "start_fixed_view_move");
    }
}

} // namespace

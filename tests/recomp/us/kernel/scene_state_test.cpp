/*
 * Checks the routines that move the scene levels, the table dispatch of the current scene's
 * handler, and the demo match flag. The levels are nested: changing one resets those inside it and
 * leaves those outside alone. Tests write level bytes directly into the game state, call a single
 * routine and read the bytes back, so no handler or frame loop is involved except in the dispatch
 * test, where stubs fill the table.
 */
#include <array>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "addresses.hpp"
#include "game_test.hpp"
#include "support/fatal.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/game_state.hpp"

namespace {

namespace fn = us_test::fn;

constexpr uint32_t gs = us::game_state_addr;
constexpr uint32_t levels = gs + 0x2E;

class SceneState : public us_test::GameTest {
protected:
    // The game state is reached through this pointer, so it has to be set before a scene routine
    // runs.
    SceneState() { put_u32(us::ram::game_state_pointer.addr, gs); }

    // Every level at `index` with its done flag set.
    void fill(uint8_t index) {
        for (uint32_t l = 0; l < 5; l++) {
            put_u8(levels + 2 * l, index);
            put_u8(levels + 2 * l + 1, 1);
        }
    }
};

TEST_F(SceneState, EveryRoutineSetsItsLevelAndClearsTheInnerOnes) {
    struct level_routines {
        recomp::fn_addr set, next, previous;
    };
    // The row number is the level number, so the order matters: the request routines belong to
    // level 3, between stage and substep.
    const level_routines by_level[] = {
        {fn::set_scene, fn::next_scene, fn::previous_scene},
        {fn::set_scene_phase, fn::next_scene_phase, fn::previous_scene_phase},
        {fn::set_scene_stage, fn::next_scene_stage, fn::previous_scene_stage},
        {fn::request_scene, fn::request_next_scene, fn::request_previous_scene},
        {fn::set_scene_substep, fn::next_scene_substep, fn::previous_scene_substep},
    };
    struct step_case {
        uint8_t before;
        int kind; // 0 set, 1 next, 2 previous
        uint8_t after;
    };
    // The index is a byte and wraps both ways: next after 255 is 0 and previous before 0 is 255.
    // Setting ignores the old value.
    const step_case steps[] = {{0x77, 0, 9}, {0x77, 1, 0x78}, {0x77, 2, 0x76}, {255, 1, 0}, {0, 2, 255}, {5, 0, 200}};
    for (uint32_t level = 0; level < 5; level++) {
        for (const step_case& s : steps) {
            SCOPED_TRACE(testing::Message() << "level " << level << " kind " << s.kind << " from " << int{s.before});
            fill(s.before);
            const level_routines& r = by_level[level];
            const recomp::fn_addr routine = s.kind == 0 ? r.set : s.kind == 1 ? r.next : r.previous;
            // Next and previous get 0xEE as an argument they must ignore; it matches none of the
            // expected results.
            run(routine, s.kind == 0 ? s.after : 0xEE);
            for (uint32_t l = 0; l < 5; l++) {
                const uint8_t index = u8(levels + 2 * l);
                const uint8_t flag = u8(levels + 2 * l + 1);
                // For level 2 stepping on from 0x77, levels 0 and 1 keep 0x77 and their flags,
                // level 2 becomes 0x78 with its flag cleared, and levels 3 and 4 become 0.
                if (l < level) {
                    EXPECT_EQ(index, s.before) << "outer level " << l << " kept";
                    EXPECT_EQ(flag, 1) << "outer level " << l << " kept";
                } else {
                    EXPECT_EQ(index, l == level ? s.after : 0) << l;
                    EXPECT_EQ(flag, 0) << l;
                }
            }
        }
    }
}

TEST_F(SceneState, HandlerOfTheKernelSceneRunsFromTheTable) {
    // Held by pointer so that each registered stub stays at its address while the vector grows.
    std::vector<std::unique_ptr<support::RoutineStub>> handlers;
    for (uint32_t scene = 0; scene < 13; scene++) {
        const uint32_t at = 0x80500000 + 0x10 * scene;
        handlers.push_back(std::make_unique<support::RoutineStub>(recomp::fn_addr{at}));
        put_u32(us::kernel::ram::scene_handlers.addr + 4 * scene, at);
    }
    for (uint8_t scene : {0, 6, 12}) {
        put_u8(levels, scene);
        run(fn::run_scene_handler);
        EXPECT_EQ(handlers[scene]->call_count(), 1u) << int{scene};
    }
    size_t calls = 0;
    for (const auto& h : handlers) {
        calls += h->call_count();
    }
    // Three runs and three calls in total, so no other handler ran alongside the chosen ones.
    EXPECT_EQ(calls, 3u);
    // The table has 13 entries, 0 to 12. The first index past it and the largest byte must both
    // end the program instead of jumping through memory beyond the table.
    for (uint8_t scene : {13, 255}) {
        put_u8(levels, scene);
        EXPECT_FATAL(run(fn::run_scene_handler), 1, "run_scene_handler");
    }
}

TEST_F(SceneState, DemoMatchFlag) {
    constexpr uint32_t flag = us::kernel::ram::demo_match_flag.addr;
    // Nothing has written the flag yet, so this first answer comes from the fixture's initial
    // memory.
    EXPECT_EQ(run<uint32_t>(fn::is_demo_match), 0u);
    run(fn::set_demo_match);
    EXPECT_EQ(u8(flag), 1);
    EXPECT_EQ(run<uint32_t>(fn::is_demo_match), 1u);
    run(fn::clear_demo_match);
    EXPECT_EQ(u8(flag), 0);
}

} // namespace

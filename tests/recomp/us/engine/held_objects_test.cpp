/*
 * Checks the ten-slot table of held objects: the emptiness query returns a flag and, in r3, a slot
 * position, and the freeing routine releases the objects and clears their slots.
 */
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "addresses.hpp"
#include "game_test.hpp"
#include "support/routine_stub.hpp"

namespace {

using us_test::GameTest;
namespace fn = us_test::fn;
namespace ram = us_test::ram;

class HeldObjects : public GameTest {};

TEST_F(HeldObjects, EmptinessAndFreeingFollowTheSlots) {
    struct Case {
        std::vector<uint32_t> used;  // slots holding an object
        uint32_t empty, lowest;
    };
    // The second result is the lowest used slot plus one, so slots 4, 2 and 7 give 3. Slot 9 alone
    // gives 10, the same as an empty table, and only the flag separates them.
    const Case cases[] = {
        {{}, 1, 10},
        {{9}, 0, 10},
        {{0}, 0, 1},
        {{4, 2, 7}, 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "lowest " << c.lowest);
        for (const uint32_t slot : c.used) {
            put_u32(ram::held_object_table + 4 * slot, 0x80300000 + 0x100 * slot);
        }
        EXPECT_EQ(run(fn::are_held_objects_empty), c.empty);
        EXPECT_EQ(static_cast<uint32_t>(ctx.r3), c.lowest);

        support::RoutineStub free_object(fn::free_scene_object);
        run(fn::free_held_scene_objects);
        std::vector<uint32_t> freed;
        for (const support::RecordedCall& call : free_object.calls()) {
            freed.push_back(call.arg(0));
        }
        std::vector<uint32_t> want;
        // Walking the slots upwards builds the expected order of frees, whatever order the case
        // lists them in.
        for (uint32_t slot = 0; slot < 10; slot++) {
            for (const uint32_t used : c.used) {
                if (used == slot) {
                    want.push_back(0x80300000 + 0x100 * slot);
                }
            }
            EXPECT_EQ(u32(ram::held_object_table + 4 * slot), 0u);
        }
        EXPECT_EQ(freed, want);
    }
}

} // namespace

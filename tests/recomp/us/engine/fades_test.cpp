/*
 * Runs the screen and object fades one frame at a time and compares the fade record, the active
 * bit, the drawn overlay and the object and layer alphas with a small C++ model. Kinds 2 and 3
 * draw a black or white overlay whose alpha is the level, while kind 1 draws nothing and writes
 * 255 minus the level to the listed objects and both layers. Further tests pin exact timelines,
 * flag words, the object list's limit and the two getters.
 */
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "addresses.hpp"
#include "game_test.hpp"
#include "support/display_list.hpp"
#include "us_common/addresses/engine.hpp"

namespace {

using us_test::GameTest;
namespace fn = us_test::fn;
namespace ram = us_test::ram;

constexpr uint32_t list_at = 0x80400000;
constexpr uint32_t object_a = 0x80300000;
constexpr uint32_t object_b = 0x80300200;
constexpr uint32_t layer_a_alpha = 0x801465C0;
constexpr uint32_t layer_b_alpha = ram::layer_b_alpha.addr;

// The fade as the game's description tells it, stepped frame by frame beside the routines.
struct FadeModel {
    int kind = 0, level = 0, delay = 0, step = 0, end = 0;
    bool active = false;

    void start(int k, int from, int by, int wait, bool high_resolution) {
        kind = k;
        level = from;
        step = by;
        // Kinds 2 and 3 wait five more frames in high resolution; the object fade does not.
        delay = wait + (k != 1 && high_resolution ? 5 : 0);
        end = 0;
        active = true;
    }
    // One frame; false when the fade did nothing this frame (kind 0 on entry).
    bool frame() {
        if (kind == 0) {
            return false;
        }
        // A finished rise keeps its kind, so the overlay is still drawn at 255; only the active
        // bit drops, one frame after the end count was set.
        if (end != 0) {
            active = false;
            return true;
        }
        // A delay of n holds the level for n frames: 1 becomes 0 and waits, then 0 becomes -1 and
        // the step is taken. Resetting it to 0 below makes each later frame step at once.
        if (--delay >= 0) {
            return true;
        }
        delay = 0;
        level += step;
        // A fall that reaches 0 or less wipes the whole state, kind included, so the next frame
        // does nothing. A rise ends only at 256 or more: landing exactly on 255 takes one more
        // frame to set the end count.
        if (step < 0 && level <= 0) {
            *this = FadeModel{};
        } else if (step >= 0 && level >= 256) {
            level = 255;
            end = 1;
        }
        return true;
    }
};

struct Start {
    us::routine_id routine;
    int kind;
    int from;
    int sign;
};
// Rising fades start at 0 and falling ones at 255. For kind 1 a rising level means falling alpha,
// so the fade-out is the entry that counts up.
const Start starts[] = {
    {fn::start_fade_level_up, 2, 0, 1},    {fn::start_fade_level_down, 2, 255, -1},
    {fn::start_fade_mode3, 3, 0, 1},       {fn::start_fade_mode3_down, 3, 255, -1},
    {fn::start_object_fade_out, 1, 0, 1},  {fn::start_object_fade_in, 1, 255, -1},
};

class Fades : public GameTest {
protected:
    Fades() {
        put_u32(ram::game_state_pointer.addr, us::game_state_addr);
        run(fn::clear_fade_objects);
    }

    int16_t s16(uint32_t a) const { return static_cast<int16_t>(u16(a)); }
    bool active() const { return (u16(ram::fe_status.addr) & 0x04) != 0; }

    // The display list head is rewound on each call, so the result holds this frame's commands
    // alone.
    std::vector<std::string> update() {
        put_u32(ram::dl_head.addr, list_at);
        run(fn::update_fade);
        return support::describe_display_list(rdram, list_at, u32(ram::dl_head.addr), 0, 0);
    }

    static std::vector<std::string> overlay(int kind, int level, bool high_resolution) {
        char colour[64];
        std::snprintf(colour, sizeof colour, "set_prim_color 0x%08X",
                      (kind == 3 ? 0xFFFFFF00u : 0u) | static_cast<uint32_t>(level & 0xFF));
        return {colour, high_resolution ? "call 0x80796918" : "call 0x80079EE0"};
    }
};

TEST_F(Fades, EveryStartFollowsTheModelFrameByFrame) {
    struct Timing {
        int delay;
        int step;
    };
    // Step 0 never leaves its starting level in either direction, 100 overshoots the end (0, 100,
    // 200, 300), and 255 falls to zero in a single step.
    const Timing timings[] = {{1, 16}, {0, 32}, {3, 0}, {2, 100}, {0, 255}};
    for (const Start& start : starts) {
        for (const bool high : {false, true}) {
            for (const Timing& timing : timings) {
                SCOPED_TRACE(testing::Message() << start.routine << " high=" << high << " delay=" << timing.delay
                                                << " step=" << timing.step);
                run(fn::stop_fade);
                put_u8(us::game_state_addr + 0x12, high ? 1 : 0);
                // A marker value proves that adding the object zeroes its alpha.
                put_u16(object_a + 0x94, 0x5555);
                ASSERT_EQ(run(fn::add_object_entry_800a789c, object_a), 0u);
                EXPECT_EQ(u16(object_a + 0x94), 0u);
                run(start.routine, timing.delay, timing.step);
                FadeModel model;
                model.start(start.kind, start.from, start.sign * timing.step, timing.delay, high);
                if (start.kind == 1) {
                    EXPECT_EQ(u16(layer_a_alpha), 255 - start.from);
                    EXPECT_EQ(u16(layer_b_alpha), 255 - start.from);
                }

                // Forty frames outlast the slowest fade that ends: delay 1 plus 5 and sixteen
                // steps of 16 finish on frame 22, and the active bit drops on frame 23.
                for (int frame = 1; frame <= 40; frame++) {
                    SCOPED_TRACE(testing::Message() << "frame " << frame);
                    model.frame();
                    const std::vector<std::string> drawn = update();
                    ASSERT_EQ(u16(ram::fade_record), model.kind);
                    ASSERT_EQ(s16(ram::fade_record + 2), model.level);
                    ASSERT_EQ(s16(ram::fade_record + 4), model.delay);
                    ASSERT_EQ(u16(ram::fade_record + 8), model.end);
                    ASSERT_EQ(active(), model.active);
                    if (model.kind == 2 || model.kind == 3) {
                        ASSERT_EQ(drawn, overlay(model.kind, model.level, high));
                    } else {
                        ASSERT_TRUE(drawn.empty());
                    }
                    // Checked only while the fade runs, because the frame that ends a fade-in
                    // leaves the alphas at their last values.
                    if (model.kind == 1) {
                        ASSERT_EQ(u16(object_a + 0x94), 255 - model.level);
                        ASSERT_EQ(u16(layer_a_alpha), 255 - model.level);
                        ASSERT_EQ(u16(layer_b_alpha), 255 - model.level);
                    }
                }
                run(fn::clear_fade_objects);
            }
        }
    }
}

TEST_F(Fades, TheDescribedTimelinesHold) {
    // Darkening with delay 1 and step 16: alpha 0, then 16, 255 on the seventeenth frame; the
    // active bit goes on the eighteenth while the overlay stays.
    run(fn::start_fade_level_up, 1, 16);
    EXPECT_EQ(update(), overlay(2, 0, false));
    EXPECT_EQ(update(), overlay(2, 16, false));
    for (int frame = 3; frame < 17; frame++) {
        update();
    }
    EXPECT_EQ(update(), overlay(2, 255, false));
    EXPECT_TRUE(active());
    EXPECT_EQ(update(), overlay(2, 255, false));
    EXPECT_FALSE(active());
    EXPECT_EQ(run<int32_t>(fn::get_fade_level), -1); // the low byte, signed
    EXPECT_EQ(run<int32_t>(fn::get_fade_end_count), 1);

    // Clearing black by 32 from 255 ends after the frame at alpha 31.
    run(fn::start_fade_level_down, 0, 32);
    std::vector<std::string> last;
    for (int frame = 0; frame < 7; frame++) {
        last = update();
    }
    // Seven steps of 32 take 255 to 31; the eighth would give -1, so it clears the record and
    // draws nothing.
    EXPECT_EQ(last, overlay(2, 31, false));
    EXPECT_TRUE(update().empty());
    EXPECT_EQ(u16(ram::fade_record), 0u);

    // An object fade-in by 16 stops with the objects at 240.
    ASSERT_EQ(run(fn::add_object_entry_800a789c, object_b), 0u);
    run(fn::start_object_fade_in, 0, 16);
    for (int frame = 0; frame < 20; frame++) {
        update();
    }
    // The level falls to 15 after fifteen steps, and the sixteenth ends the fade without another
    // write, so the objects keep 255 - 15 = 240.
    EXPECT_EQ(u16(object_b + 0x94), 240u);
    EXPECT_EQ(u16(ram::fade_record), 0u);
}

TEST_F(Fades, StartsAndStopRewriteTheLayerFlagWords) {
    put_u32(ram::gfx2d_global_addr + 0x0C, 0xFE000001);
    put_u32(ram::layer_b_flags.addr, 0xFE000002);
    run(fn::start_object_fade_out, 0, 8);
    // The set low bits, 1 and 2, must survive while the high flag bits are replaced.
    EXPECT_EQ(u32(ram::gfx2d_global_addr + 0x0C), 0x04A00001u);
    EXPECT_EQ(u32(ram::layer_b_flags.addr), 0x04000002u);
    EXPECT_EQ(u16(layer_a_alpha), 255u);
    EXPECT_EQ(u16(layer_b_alpha), 255u);
    // With all bits set beforehand, the result shows that stopping clears just the top seven bits
    // of this word.
    put_u32(ram::layer_b_flags.addr, 0xFFFFFFFF);
    run(fn::stop_fade);
    EXPECT_EQ(u32(ram::gfx2d_global_addr + 0x0C), 0x04800001u);
    EXPECT_EQ(u32(ram::layer_b_flags.addr), 0x01FFFFFFu);
    EXPECT_FALSE(active());
}

TEST_F(Fades, AFullObjectListRefusesAndLeavesTheObjectAlone) {
    for (uint32_t i = 0; i < 48; i++) {
        ASSERT_EQ(run(fn::add_to_slot_table, 0x80310000 + 0x100 * i), 0u);
    }
    // A successful add would zero this alpha, so 77 must still be there after both refusals.
    put_u16(object_a + 0x94, 77);
    EXPECT_EQ(run(fn::add_object_entry_800a789c, object_a), 1u);
    EXPECT_EQ(run(fn::add_to_slot_table, object_a), 1u);
    EXPECT_EQ(u16(object_a + 0x94), 77u);
    run(fn::clear_fade_objects);
    for (uint32_t i = 0; i < 48 * 3; i++) {
        ASSERT_EQ(u32(ram::fade_object_list + 4 * i), 0u);
    }
}

// What the replay viewer reads of the screen transition: the byte 0x800A781D as it stands, and
// the end count's low byte (0x800A7899) as a signed byte.
TEST_F(Fades, TheViewerReadsTheTransitionByteAndTheEndCountsLowByte) {
    const std::pair<uint8_t, int32_t> bytes[] = {{0, 0}, {1, 1}, {0xFF, 255}};
    for (const auto& [stored, want] : bytes) {
        put_u8(ram::transition_byte.addr, stored);
        EXPECT_EQ(run<int32_t>(fn::get_byte_800a781d), want);
    }
    // The high byte must not leak into the result: 0x0101 reads 1 and 0x0100 reads 0, while 0x00FF
    // is sign-extended to -1.
    const std::pair<uint16_t, int32_t> counts[] = {{0x0001, 1}, {0x0101, 1}, {0x0100, 0}, {0x00FF, -1}};
    for (const auto& [stored, want] : counts) {
        put_u16(0x800A7898, stored);
        EXPECT_EQ(run<int32_t>(fn::get_fade_end_count), want) << stored;
    }
}

} // namespace

// The variant stage: wrap-around, special team 106's variant byte written at each change and
// kept after back, the digits and the preview model, and the depth scale applied at the next
// preview.
#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <vector>

#include "expansion_test.hpp"
#include "us_common/addresses/expansion.hpp"
#include "us_common/addresses/scene3d.hpp"

namespace us_test {
namespace {

using strings = std::vector<std::string>;

// Addresses in the game's emulated memory. The byte at team_bytes is the one for special team 106.
constexpr uint32_t variant = us::expansion::ram::variant.addr,
                   depth_scale = us::expansion::ram::variant_depth_scale.addr,
                   team_bytes = us::scene3d::ram::special_team_offsets;

// The two team routines are registered with their real code, so the variant byte is written and
// read back by the game itself. The other callees become named events, where the number given is
// how many arguments the event text shows.
class VariantTest : public StageTest {
protected:
    VariantTest() {
        for (const recomp::fn_addr live : {fn::set_special_team_offset, fn::resolve_team_id}) {
            for (const us::routine_entry& e : us::main_segment_routines()) {
                if (e.vram == live.vram) recomp::add_function(static_cast<int32_t>(e.vram), e.func);
            }
        }
        events.add(fn::reset_screen_object_pools, "reset objects");
        events.add(fn::set_sprite_by_group_entry, "image", 3);
        events.add(fn::attach_object_model, "model", 2);
        events.add(fn::create_sprite_task, "sprites", 1);
        events.add(xfn::enter_stage, "enter", 1);
    }
    uint32_t team(uint32_t id) { return run<uint32_t>(fn::resolve_team_id, id); }
};

TEST_F(VariantTest, ChangesWrapAndMapSpecialTeam106) {
    // 0xFFFF reads as -1, a draft with no variant yet, which the stage shows as 0.
    put_u16(draft + 0x1C, 0xFFFF);
    // A byte other than 0, so that a write on entry would show.
    put_u8(team_bytes, 7);
    run(xfn::enter_variant_stage, task, sprite);
    EXPECT_EQ(events.take(), (strings{"reset objects", "sprites(0x805812F0)", "enter(0x8057A81C)"}));
    EXPECT_EQ(s16(variant), 0);
    EXPECT_EQ(u8(team_bytes), 7); // unchanged until the first change

    struct change_case {
        recomp::fn_addr handler;
        int16_t from, to;
    };
    // The first two cases wrap at the ends of 0 to 9. The order matters, since the last case
    // leaves variant 4 for the checks after the loop.
    for (const change_case& c : {change_case{xfn::variant_previous, 0, 9}, change_case{xfn::variant_next, 9, 0},
                                 change_case{xfn::variant_next, 3, 4}, change_case{xfn::variant_previous, 5, 4}}) {
        put_u16(variant, static_cast<uint16_t>(c.from));
        // Flags are cleared so that one case's change does not carry into the next.
        flags_ = 0;
        run(c.handler, task, sprite);
        EXPECT_EQ(s16(variant), c.to);
        EXPECT_EQ(u8(team_bytes), c.to);
        EXPECT_EQ(events.take(), (strings{"sound 311", "flag(512)"}));
    }
    // Back leaves the draft, while team 106 keeps the shown variant.
    run(xfn::variant_back, task, sprite);
    EXPECT_EQ(events.take(), (strings{"previous stage"}));
    EXPECT_EQ(s16(draft + 0x1C), -1);
    // 106 plus the byte 4 left by the last change gives 110.
    EXPECT_EQ(team(106), 110u);
    EXPECT_EQ(team(107), 106u);

    put_u16(draft + 0x1C, 6);
    run(xfn::enter_variant_stage, task, sprite);
    // Drops the entry's events, so the next check sees those of the change and the accept alone.
    events.take();
    EXPECT_EQ(s16(variant), 6);
    run(xfn::variant_next, task, sprite);
    run(xfn::variant_accept, task, sprite);
    EXPECT_EQ(events.take(), (strings{"sound 311", "flag(512)", "flag(256)", "sound 310", "next stage"}));
    EXPECT_EQ(s16(draft + 0x1C), 7);
}

TEST_F(VariantTest, DigitsAndPreviewFollowTheVariant) {
    const std::string update = "update(0x80150000,0x80151000)";
    // The object that the model is attached to is read from this word of the task.
    put_u32(task + 0x60, 0x80170000);
    for (const int16_t v : {0, 7, 9}) {
        put_u16(variant, static_cast<uint16_t>(v));
        // Image 101 is digit 0, and variants stay below ten, so the tens digit never changes. The
        // units digit for variant 7 is image 108.
        EXPECT_EQ(step(xfn::step_variant_tens_digit, 0x200), (strings{"image(0x80150000,120,101)", update}));
        EXPECT_EQ(step(xfn::step_variant_units_digit, 0x200),
                  (strings{"image(0x80150000,120," + std::to_string(101 + v) + ")", update}));
        EXPECT_EQ(step(xfn::step_variant_object, 0x200), (strings{"model(0x80170000," + std::to_string(v) + ")", update}));
    }
    // Without bit 0x200, the flag a change raises (512), a step only updates its sprite.
    EXPECT_EQ(step(xfn::step_variant_units_digit, 0x400), (strings{update}));
    EXPECT_EQ(step(xfn::step_variant_object, 0), (strings{update}));
    // Bit 0 wins over the redraw bit: the task ends with no image, model or update, and the
    // object's step also resets the pools.
    EXPECT_EQ(step(xfn::step_variant_object, 0x201), (strings{"reset objects", "end"}));
    EXPECT_EQ(step(xfn::step_variant_tens_digit, 0x201), (strings{"end"}));
}

TEST_F(VariantTest, DepthScaleAppliesAtTheNextPreview) {
    events.add(fn::create_screen_object, "object", 3, 0x80170000);
    events.add(fn::set_object_scale, "scale", 4);
    put_f32(depth_scale, 1.5f);
    // Doubling twice takes 1.5 to 6.0 with sounds alone; no object is scaled until a preview is
    // created.
    run(xfn::variant_scale_double, task, sprite);
    run(xfn::variant_scale_double, task, sprite);
    EXPECT_EQ(events.take(), (strings{"sound 311", "sound 311"}));
    run(xfn::create_variant_object, sprite, motion);
    // Events print arguments as raw words, so the float is compared by its bits.
    const uint32_t six = std::bit_cast<uint32_t>(6.0f);
    char expected[96];
    std::snprintf(expected, sizeof expected, "scale(0x80170000,0x3CD4FDF3,0x3CD4FDF3,0x%08X)", six);
    EXPECT_EQ(events.take(), (strings{"object(106,146,80)", expected}));
    EXPECT_EQ(u32(task + 0x60), 0x80170000u);
    run(xfn::variant_scale_half, task, sprite);
    EXPECT_EQ(f32(depth_scale), 3.0f);
}

} // namespace
} // namespace us_test

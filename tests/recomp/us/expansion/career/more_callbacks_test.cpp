// The further sprite callbacks of the career screens by parameter, the stage images for every
// stage, the bar sprite, and the slide, scroll and flag-72 steps over several frames.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "expansion/career/career_sprite_test.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/gfx2d.hpp"

namespace {

namespace fn = us_test::fn;
namespace xfn = us_test::xfn;
namespace xram = us_test::xram;

// Calls sprite callbacks and frame steps on one prepared sprite and checks two kinds of result:
// the list of recorded engine calls, and the fields written in the sprite or its task. Callbacks
// pick their data by a parameter, so the tests first plant known values in the game's tables and
// then expect them back. Steps that span frames keep state at task + 0x24, which is why tests
// write that word before they begin or read it afterwards.
constexpr uint32_t parent = 0x80704300, parent_sprite = 0x80704400;

class MoreCallbacks : public us_test::CareerSpriteTest {
protected:
    MoreCallbacks() {
        // The number after a label is how many arguments its log line shows: "image" with 3 gives
        // image(0x80704000,81,33).
        record_calls({{&fn::set_sprite_rgb, "rgb", 4}, {&fn::set_sprite_by_group_entry, "image", 3},
                      {&fn::show_sprite, "show", 1}, {&fn::hide_sprite, "hide", 1},
                      {&fn::clear_sprite_word30, "clear", 1}, {&fn::point_sprite_palette, "point", 3},
                      {&fn::set_sprite_palette, "palette", 3}, {&fn::set_draw_mode_bits, "draw mode", 6},
                      {&fn::start_sprite_motion_script, "motion", 3}});
        // r2 carries a MIPS routine's return value, so callers get 4 whatever duration they pass.
        events.add(fn::scale_duration_for_mode, "scale").does([](uint8_t*, recomp_context* ctx) { ctx->r2 = 4; });
    }
    // Taking the events also empties the log, so the list returned belongs to this call alone.
    calls callback(const us::routine_id& id) {
        EXPECT_EQ(run(id, sprite, motion), 0u) << id.name;
        return events.take();
    }
};

TEST_F(MoreCallbacks, CallbacksByParameter) {
    // Offsets are the parameter times the entry size. Colours take 3 bytes, so parameter 2 reads
    // from 6; x values take 2, so parameter 3 also reads from 6; position pairs take 4, so
    // parameter 1 reads from 4 and finds 50 and 60.
    put_u8(0x80428040 + 6, 10);
    put_u8(0x80428040 + 7, 20);
    put_u8(0x80428040 + 8, 30);
    put_u16(0x8042804C + 6, 0xFFD8);
    put_u32(0x8042B01C + 4, 0x0032003C);
    put_u32(0x8042B084 + 8, 0x00640028);
    put_u8(0x8042B02C + 1, 99);
    // Parameters 4 and 7 both come to quarter 1, the 33 at offset 2. The halfword after it is 0,
    // so rounding 7 up to 2 would show.
    put_u16(0x8042AF88 + 2, 33);
    put_u32(0x8042AF88 + 4, 0xEEEE);
    const std::vector<std::tuple<const us::routine_id*, uint16_t, calls>> cases{
        {&xfn::set_colour_by_parameter, 2, {"rgb(0x80704000,10,20,30)"}},
        {&xfn::place_x_by_parameter, 3, {}},
        {&xfn::place_by_parameter_pair, 1, {}},
        {&xfn::set_image_by_parameter_quarter, 7, {"image(0x80704000,81,33)", "show(0x80704000)"}},
        {&xfn::set_image_by_parameter_quarter, 4, {"image(0x80704000,81,33)", "show(0x80704000)"}},
        {&xfn::clear_sprite_word30_cb, 0, {"clear(0x80704000)"}},
        {&xfn::point_palette_96_112, 0, {"point(0x80704000,96,112)"}},
        {&xfn::return_zero_804186F0, 0, {}},
    };
    // An empty list means no recorded call. The placing callbacks write the sprite directly, so
    // their positions are checked after the loop.
    for (const auto& [id, p, expected] : cases) {
        parameter(p);
        EXPECT_EQ(callback(*id), expected) << id->name << " " << p;
    }
    parameter(3);
    callback(xfn::place_x_by_parameter);
    EXPECT_EQ(std::make_pair(s16(sprite + 0x20), s16(sprite + 0x24)), std::make_pair(int16_t{-40}, int16_t{0}));
    parameter(1);
    callback(xfn::place_by_parameter_pair);
    EXPECT_EQ(std::make_pair(s16(sprite + 0x20), s16(sprite + 0x24)), std::make_pair(int16_t{50}, int16_t{60}));
    put_u8(sprite + 0x11, 0);
    callback(xfn::set_alpha_by_parameter);
    EXPECT_EQ(u8(sprite + 0x11), 99);

    // The pair offset takes the parameter of the sprite's own motion record.
    constexpr uint32_t own_motion = 0x80704180;
    // The record passed in has parameter 0 and the sprite's own has 2, so the result tells which
    // was read. Entry 2 holds 100 and 40, and the expected 83 and 9 are 17 and 31 less.
    put_u32(sprite + 0x38, own_motion);
    put_u16(own_motion + 0x20, 2);
    parameter(0);
    callback(xfn::place_by_pair_offset);
    EXPECT_EQ(std::make_pair(s16(sprite + 0x20), s16(sprite + 0x24)), std::make_pair(int16_t{83}, int16_t{9}));

    // The quotient is rounded down and kept to eight bits: 0x403 / 4 is 0x100, which leaves 0.
    for (const auto& [in, out] : std::vector<std::pair<uint32_t, uint32_t>>{{7, 1}, {0, 0}, {0x3FF, 0xFF}, {0x403, 0}}) {
        EXPECT_EQ(run(xfn::quarter_of, in), out) << in;
    }
}

TEST_F(MoreCallbacks, OwnerLocalsAndTheParentLayerBit) {
    // Memory is big-endian, so the byte at 0x24 is the top one of this word, and the other three
    // must survive.
    put_u32(task + 0x24, 0xABCD1234);
    callback(xfn::clear_owner_byte_24);
    EXPECT_EQ(u32(task + 0x24), 0x00CD1234u);

    put_u32(task + 0x08, parent);
    put_u32(parent + 0x14, parent_sprite);
    // Bit 0x00100000 is copied whether set or clear: 0x00000003 becomes 0x00100003, and 0x0F1F0000
    // loses the bit under a parent of 0. The parent's other bits do not come across.
    for (const auto& [own, of_parent, after] : std::vector<std::tuple<uint32_t, uint32_t, uint32_t>>{
             {0x00000003, 0xFF1FFFFF, 0x00100003}, {0x0F1F0000, 0x00000000, 0x0F0F0000}, {0x00100000, 0x00100000, 0x00100000}}) {
        // The callback also clears the upper half of this word and leaves the lower half alone.
        put_u32(task + 0x24, 0xFFFF5678);
        put_u32(sprite + 0x08, own);
        put_u32(parent_sprite + 0x08, of_parent);
        callback(xfn::copy_parent_layer_bit);
        EXPECT_EQ(u32(sprite + 0x08), after) << std::hex << own << " " << of_parent;
        EXPECT_EQ(u32(task + 0x24), 0x00005678u);
    }
}

TEST_F(MoreCallbacks, StageImagesForEveryStage) {
    put_u16(record + 0x30, 3);
    put_u16(record + 0x32, 2);
    for (uint32_t i = 0; i < 4; i++) {
        // Gives 1, 11, 21, 31, so a result shows its index: 21 is index 2, the value stored at
        // record + 0x32.
        put_u8(0x8042AF24 + i, static_cast<uint8_t>(10 * i + 1));
    }
    for (uint16_t stage = 0; stage <= 20; stage++) {
        put_u16(record + 0x448, stage);
        // Stays at 51 for stages 17 to 20.
        int entry = 51;
        if (stage == 0) {
            entry = 16;
        } else if (stage <= 2) {
            entry = 17;
        } else if (stage <= 10) {
            entry = 21;
        } else if (stage <= 14) {
            entry = 42 + 21;
        } else if (stage <= 16) {
            entry = stage == 15 ? 49 : 50;
        }
        EXPECT_EQ(callback(xfn::func_80418524_ovl_519050), calls({"image(0x80704000,114," + std::to_string(entry) + ")"}))
            << "stage " << stage;
        const int badge = stage == 13 ? 47 : stage == 14 ? 48 : (stage == 11 || stage == 12) ? 46 : 51;
        EXPECT_EQ(callback(xfn::set_stage_badge_image), calls({"image(0x80704000,114," + std::to_string(badge) + ")"}))
            << "stage " << stage;
    }
}

TEST_F(MoreCallbacks, BarSpriteHighlightedOnlyForParameterOne) {
    for (const uint16_t p : {0, 1, 2}) {
        parameter(p);
        // Set again for each pass, since parameter 1 changes it to 5 and parameter 2 must leave it
        // at 2.
        put_u8(sprite + 0x05, 2);
        calls expected{"image(0x80704000,119,5)", "palette(0x80704000,113,32)"};
        if (p == 1) {
            expected.insert(expected.end(),
                            {"draw mode(0x80704000,0x80704100,0,19,0,0)", "rgb(0x80704000,208,0,0)"});
        } else {
            expected.push_back("draw mode(0x80704000,0x80704100,0,2,0,0)");
        }
        EXPECT_EQ(callback(xfn::init_bar_sprite), expected) << p;
        EXPECT_EQ(u8(sprite + 0x05), p == 1 ? 5 : 2) << p;
    }
}

TEST_F(MoreCallbacks, ScrollPeriodsZeroAndOne) {
    put_u16(0x8042B030, 0);
    put_u16(0x8042B030 + 2, 1);
    for (const auto& [p, xs] : std::vector<std::pair<uint16_t, std::vector<int16_t>>>{
             {0, {96, 92, 88, 84}}, {1, {100, 96, 96, 92}}}) {
        parameter(p);
        // Both periods start from the same task state. Period 0 moves the sprite 4 to the left
        // each frame; period 1 holds it on the first and third frames and moves it on the second
        // and fourth.
        put_u32(task + 0x24, 0);
        put_u16(sprite + 0x20, 100);
        put_u16(sprite + 0x24, 50);
        for (size_t f = 0; f < xs.size(); f++) {
            EXPECT_EQ(step(xfn::step_scroll_left_sprite), calls({update})) << p;
            EXPECT_EQ(s16(sprite + 0x20), xs[f]) << "period " << p << " frame " << f;
            EXPECT_EQ(s16(sprite + 0x24), 50);
        }
    }
    parameter(0);
    for (const auto& [from, to] : std::vector<std::pair<int16_t, int16_t>>{{-116, -120}, {-118, 320}}) {
        // The wrap goes by the new position: -116 - 4 = -120 is kept, while -118 - 4 = -122 lies
        // past it and becomes 320.
        put_u16(sprite + 0x20, static_cast<uint16_t>(from));
        step(xfn::step_scroll_left_sprite);
        EXPECT_EQ(s16(sprite + 0x20), to) << from;
    }
}

TEST_F(MoreCallbacks, SlideRestartsOnlyWhenItsMotionEnded) {
    parameter(1);
    put_u16(0x8042804C + 2, 140);
    // With the eleven bits below 0x800 set nothing restarts, so 0x800 alone marks the ended
    // motion.
    put_u32(motion + 0x1C, 0x000007FF);
    EXPECT_EQ(step(xfn::step_slide_in_sprite), calls({update}));
    put_u32(motion + 0x1C, 0x00000800);
    EXPECT_EQ(step(xfn::step_slide_in_sprite), calls({"motion(0x80704000,0x8042AF8C,0)", update}));
    EXPECT_EQ(s16(sprite + 0x20), 140);
}

TEST_F(MoreCallbacks, Flag72PaletteOnlyOnAChange) {
    hub().byte_4e() = 1;
    put_u8(xram::career_flag_b.addr, 0);
    EXPECT_EQ(step(xfn::step_flag72_sprite), calls({"hide(0x80704000)"}));
    hub().byte_4e() = 0;
    put_u8(xram::career_flag_b.addr, 1);
    EXPECT_EQ(step(xfn::step_flag72_sprite), calls({"show(0x80704000)", "point(0x80704000,96,112)"}));
    // This byte keeps the flag last seen. While the flag matches it the step just shows the
    // sprite; a change in either direction points the palette at the same 96 and 112.
    EXPECT_EQ(u8(task + 0x24), 1);
    EXPECT_EQ(step(xfn::step_flag72_sprite), calls({"show(0x80704000)"}));
    put_u8(xram::career_flag_b.addr, 0);
    EXPECT_EQ(step(xfn::step_flag72_sprite), calls({"show(0x80704000)", "point(0x80704000,96,112)"}));
    EXPECT_EQ(u8(task + 0x24), 0);
}

} // namespace

// The five screen layers: the bands' scroll and fade against a model of their rules, the
// transition of layers 1 and 2 frame by frame, and which image and colour every set-up variant
// takes from which table.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "shared_test.hpp"
#include "support/call_log.hpp"
#include "us_common/addresses/kernel.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;
namespace sh = us_test::sh;
using us_test::SharedTest;

// Bit 0x08 of this byte doubles the step of the bands and of the transition. The tests write the
// byte directly to switch between the two speeds.
constexpr uint32_t global_flags = ram::global_flags.addr;

class ScreenLayers : public SharedTest {
protected:
    // Memory is read as unsigned words, but positions can be negative: 0xFF9C has to come back as
    // -100.
    int16_t s16_at(uint32_t a) { return static_cast<int16_t>(u16(a)); }
    us::sprite_record rec(uint32_t n) { return sprite(layer(n)); }
};

// The bands' rules as the game states them, one frame at a time.
struct BandModel {
    // The scroll counter and the drawn position are kept apart, as in the game's memory, where one
    // is a variable and the other lies in the sprite record. They differ within a frame, because
    // the counter moves before the position is tested.
    int16_t scroll_x = 100, scroll_y = -100;
    int16_t x = 100, y = -100;
    void frame(int step) {
        scroll_x = static_cast<int16_t>(scroll_x - step);
        // Tests the position drawn in the previous frame, not the new counter. From -560 the band
        // still moves to -561 and is drawn there; in the next frame -561 is no longer greater than
        // -561, so counter and position both go back to 100.
        if (x > -561) {
            x = scroll_x;
        } else {
            scroll_x = x = 100;
        }
        scroll_y = static_cast<int16_t>(scroll_y + step);
        // The mirror image of the x rule: 441 is still drawn, and the frame after it starts again
        // at -100.
        if (y < 441) {
            y = scroll_y;
        } else {
            scroll_y = y = -100;
        }
    }
    // The division is a whole-number one that truncates towards zero. At scroll_x = 100 the alpha
    // is 168 + 30 = 198, and at -561 it is 168 - 3 * 56 = 0.
    uint8_t alpha3() const { return static_cast<uint8_t>(168 + 3 * (scroll_x / 10)); }
    // The sign is turned round because this band scrolls upwards in value: -100 gives 176 + 40 =
    // 216, and 441 gives 176 - 4 * 44 = 0.
    uint8_t alpha4() const { return static_cast<uint8_t>(176 - 4 * (scroll_y / 10)); }
};

TEST_F(ScreenLayers, BandsScrollWrapAndFadeByTheirPositions) {
    // Bit 0x01 keeps the bands running. Without it every call would reset them instead of
    // scrolling.
    put_u8(sh::ram::screen_layer_flags.addr, 0x01);
    put_u16(sh::ram::layer3_scroll_x.addr, 100);
    put_u16(sh::ram::layer4_scroll_y.addr, static_cast<uint16_t>(-100));
    // The record's position is set along with the counter because the wrap test reads the record.
    // A stale position there could trigger a wrap in the first frame.
    put_u16(layer(3) + 0x20, 100);
    put_u16(layer(4) + 0x24, static_cast<uint16_t>(-100));
    // The two draw words start with different top bytes. Both must end with 0x26 there and keep
    // their lower 24 bits.
    put_u32(layer(3) + 8, 0x12345678);
    put_u32(layer(4) + 8, 0xFFABCDEF);
    BandModel model;
    std::vector<int16_t> xs, ys;
    // 700 frames take each band past its wrap. With the 40 doubled frames, x wraps in frame 621
    // and y in frame 501.
    for (int frame = 0; frame < 700; frame++) {
        // A stretch of doubled steps, and bit 0x01 of the global flags, which is not the one.
        const bool doubled = frame >= 300 && frame < 340;
        put_u8(global_flags, doubled ? 0x09 : 0x01);
        run(sh::fn::scroll_screen_layers_3_4);
        model.frame(doubled ? 2 : 1);
        ASSERT_EQ(rec(3).x(), model.x) << frame;
        ASSERT_EQ(rec(4).y(), model.y) << frame;
        ASSERT_EQ(rec(3).alpha(), model.alpha3()) << frame;
        ASSERT_EQ(rec(4).alpha(), model.alpha4()) << frame;
        xs.push_back(model.x);
        ys.push_back(model.y);
    }
    EXPECT_EQ(u32(layer(3) + 8), 0x26345678u);
    EXPECT_EQ(u32(layer(4) + 8), 0x26ABCDEFu);

    // The plain run: 99 ... -561 then 100; -99 ... 441 then -100.
    put_u8(global_flags, 0);
    put_u16(sh::ram::layer3_scroll_x.addr, 100);
    put_u16(sh::ram::layer4_scroll_y.addr, static_cast<uint16_t>(-100));
    put_u16(layer(3) + 0x20, 100);
    put_u16(layer(4) + 0x24, static_cast<uint16_t>(-100));
    for (int frame = 0; frame < 700; frame++) {
        run(sh::fn::scroll_screen_layers_3_4);
        // Written out without the model, so that a mistake shared by model and routine would still
        // show. Frame 0 gives 99, frame 660 gives -561 and frame 661 gives 100.
        const int16_t want_x = frame < 661 ? static_cast<int16_t>(99 - frame) : static_cast<int16_t>(100 - (frame - 661));
        // y has the shorter path: frame 540 gives 441 and frame 541 is back at -100.
        const int16_t want_y = frame < 541 ? static_cast<int16_t>(-99 + frame) : static_cast<int16_t>(-100 + (frame - 541));
        ASSERT_EQ(rec(3).x(), want_x) << frame;
        ASSERT_EQ(rec(4).y(), want_y) << frame;
        // In the last two frames before the wrap the band is fully transparent, since -560 / 10
        // and -561 / 10 both give -56. The jump back to 100 therefore starts from an invisible
        // band.
        if (want_x == -561 || want_x == -560) {
            EXPECT_EQ(rec(3).alpha(), 0) << frame;
        }
        if (want_y == 441 || want_y == 440) {
            EXPECT_EQ(rec(4).alpha(), 0) << frame;
        }
    }
}

TEST_F(ScreenLayers, BandsAreResetEveryFrameWhileTheirBitIsClear) {
    // None of these values has bit 0x01. 0xFE sets all the others, which shows that no other bit
    // keeps the bands alive.
    for (uint8_t flags : {0x00, 0x02, 0x04, 0x06, 0xFE}) {
        for (uint32_t n = 0; n < 5; n++) {
            fill_rdram(layer(n), 0x5A, 60);
        }
        put_u8(sh::ram::screen_layer_flags.addr, flags);
        // The reset touches the sprite records but not the scroll counter, so 42 must survive.
        put_u16(sh::ram::layer3_scroll_x.addr, 42);
        run(sh::fn::scroll_screen_layers_3_4);
        for (uint32_t n : {3u, 4u}) {
            EXPECT_EQ(rec(n).draw_state(), 0) << int(flags);
            EXPECT_EQ(rec(n).alpha(), 255) << int(flags);
            EXPECT_EQ(rec(n).scale_x(), 1.0f) << int(flags);
            EXPECT_EQ(u32(layer(n) + 8), 0x00026642u);
        }
        EXPECT_EQ(u8(layer(2) + 4), 0x5A) << "only the bands are reset";
        EXPECT_EQ(u16(sh::ram::layer3_scroll_x.addr), 42) << int(flags);
    }
}

// The transition's frames from synthetic steps K1 and K2: scales in single precision, offsets
// in double precision truncated towards zero.
TEST_F(ScreenLayers, TransitionRunsItsCountsAndFinishes) {
    // The test writes its own steps into memory, so the expected offsets follow from these numbers
    // and not from the game's data. The fractions make the truncation visible.
    const double k1 = -9.7, k2 = 3.85;
    put_f64(sh::ram::layer1_shrink_step.addr, k1);
    put_f64(sh::ram::layer1_grow_step.addr, k2);
    for (const bool doubled : {false, true}) {
        SCOPED_TRACE(doubled);
        put_u8(global_flags, doubled ? 0x08 : 0x00);
        for (uint32_t n : {1u, 2u}) {
            fill_rdram(layer(n), 0, 60);
            // The draw word starts with a foreign top byte and a marked low byte. The transition
            // must replace the first and keep the second.
            put_u32(layer(n) + 8, 0xAB0000CD);
            put_u8(layer(n) + 4, 1);
        }
        put_u16(sh::ram::layer_effect_count.addr, 0);
        // 0x06 is the armed bit 0x02 with the running bit 0x04. 0x01 and 0x20 have no part in the
        // transition and are set to show that it leaves them alone.
        put_u8(sh::ram::screen_layer_flags.addr, 0x06 | 0x01 | 0x20);
        // The flash changes by 10 a frame, or by 20 at double speed. Over counts 10 to 29 it
        // reaches 200 either way: 20 frames of 10 or 10 frames of 20.
        const uint8_t e = doubled ? 20 : 10;
        uint8_t flash = 0;
        int frames = 0;
        // c follows the routine's own counter and is compared with it before each step. Every
        // phase boundary is an even number, so steps of 2 meet the same boundaries as steps of 1.
        for (int c = 0; (u8(sh::ram::screen_layer_flags.addr) & 0x04) != 0; c += doubled ? 2 : 1) {
            ASSERT_LT(frames, 100);
            ASSERT_EQ(s16_at(sh::ram::layer_effect_count.addr), c);
            run(sh::fn::update_screen_layers_1_2);
            frames++;
            // The step at count 60 ends the transition and clears the layers' draw states, so the
            // per-frame rules no longer apply to it. The results are checked after the loop.
            if (c == 60) {
                break;
            }
            float scale = 1.0f;
            // These values hold for counts 10 to 29, when layer 1 is unscaled, centred and fully
            // transparent while layer 2 flashes.
            int alpha = 0, x = 0, y = 0;
            if (c < 10) {
                // Layer 1 shrinks and fades out. At c = 3 the scale is 0.88, the alpha 140, x =
                // -58 (from -58.2) and y = 15. The scale is compared exactly, so the arithmetic
                // must stay in float.
                scale = 1.0f - 0.04f * static_cast<float>(c);
                alpha = 200 - 20 * c;
                x = static_cast<int>(2.0 * k1 * c);
                y = 5 * c;
            } else if (c >= 30 && c < 50) {
                // Layer 1 comes back, growing as it fades. At c = 35, d is 5: the scale is 1.3,
                // the alpha 150, x = -19 (from 19.25) and y = -37 (from 37.5). The negation comes
                // after the truncation.
                const int d = c - 30;
                scale = 1.0f + 0.02f * static_cast<float>(3 * d);
                alpha = 200 - 10 * d;
                x = -static_cast<int>(k2 * d);
                y = -static_cast<int>(7.5 * d);
            } else if (c >= 50) {
                // From 50 on the layer rests at its final size and place with alpha 0, until the
                // step at 60 ends the transition.
                scale = 2.2f;
                x = -192;
                y = -150;
            }
            EXPECT_EQ(rec(1).scale_x(), scale) << c;
            EXPECT_EQ(rec(1).scale_y(), scale) << c;
            EXPECT_EQ(rec(1).alpha(), static_cast<uint8_t>(alpha)) << c;
            EXPECT_EQ(rec(1).x(), x) << c;
            EXPECT_EQ(rec(1).y(), y) << c;
            // The top byte becomes 0x04 and bit 0x00400000 is set. Layer 2 gets the same top byte
            // without that bit.
            EXPECT_EQ(u32(layer(1) + 8), 0x044000CDu) << c;
            EXPECT_EQ(rec(1).red(), 255);
            // The flash builds on its previous value and is changed before it is drawn: at normal
            // speed count 10 already shows 10, count 29 shows 200, count 30 shows 190 and count 49
            // is back at 0.
            flash = c >= 10 && c < 30 ? static_cast<uint8_t>(flash + e)
                    : c >= 30 && c < 50 ? static_cast<uint8_t>(flash - e)
                                        : uint8_t{0};
            EXPECT_EQ(rec(2).red(), flash) << c;
            EXPECT_EQ(rec(2).alpha(), flash) << c;
            EXPECT_EQ(u32(layer(2) + 8), 0x040000CDu) << c;
        }
        // Counts 0 to 60 inclusive take 61 frames in steps of 1 and 31 in steps of 2.
        EXPECT_EQ(frames, doubled ? 31 : 61);
        // The end clears the running bit 0x04 and sets 0x10. The armed bit 0x02 stays set, as do
        // the two bits that were not involved.
        EXPECT_EQ(u8(sh::ram::screen_layer_flags.addr), 0x01 | 0x02 | 0x20 | 0x10);
        EXPECT_EQ(u16(sh::ram::layer_effect_count.addr), 0);
        EXPECT_EQ(rec(1).draw_state(), 0);
        EXPECT_EQ(rec(2).draw_state(), 0);
        // Finished: nothing moves until a script sets the running bit again.
        run(sh::fn::update_screen_layers_1_2);
        EXPECT_EQ(u16(sh::ram::layer_effect_count.addr), 0);
    }
}

TEST_F(ScreenLayers, TransitionNeedsBothArmedAndRunning) {
    // 0x02 is armed but not running, and 0x04 is running but not armed. 0x05 and 0x13 repeat these
    // two with other bits added, which must make no difference.
    for (uint8_t flags : {0x00, 0x02, 0x04, 0x05, 0x13}) {
        put_u8(sh::ram::screen_layer_flags.addr, flags);
        // A count other than zero would reveal a reset as well as a step. The fill of 0x11 does
        // the same for the record's colour byte.
        put_u16(sh::ram::layer_effect_count.addr, 7);
        fill_rdram(layer(1), 0x11, 60);
        run(sh::fn::update_screen_layers_1_2);
        EXPECT_EQ(u16(sh::ram::layer_effect_count.addr), 7) << int(flags);
        EXPECT_EQ(u8(layer(1) + 0x0E), 0x11) << int(flags);
    }
}

TEST_F(ScreenLayers, RecordOfALayerNumberAndImageGroupOfAMode) {
    for (uint32_t n = 0; n < 256; n++) {
        // The upper bits are set to show that the layer number is taken from the low byte alone.
        // Numbers 5 to 255 answer with the record of layer 0.
        EXPECT_EQ(run(sh::fn::get_layer_sprite_record, n | 0xFFFFFF00u), layer(n < 5 ? n : 0)) << n;
    }
    for (uint32_t mode = 0; mode < 256; mode++) {
        put_u8(ram::match_mode.addr, static_cast<uint8_t>(mode));
        // Modes 1 to 11 give mode + 1, so 6 gives 7 and 11 gives 12. Modes 12 and 13 share group
        // 13, and mode 0 and everything from 14 up fall back to group 1.
        const uint32_t want = mode >= 1 && mode <= 11 ? mode + 1 : mode == 12 || mode == 13 ? 13 : 1;
        EXPECT_EQ(run(sh::fn::get_layer_image_group), want) << mode;
    }
}

// Every table entry distinct per group, so a wrong group or a wrong table shows.
class LayerVariants : public ScreenLayers {
protected:
    // Fills the tables for groups 0 to 13 with values that do not overlap: entries from 0x30 and
    // 0x50, palette codes from 0x70, colours from 0x80 and 0xC0. One argument then tells both the
    // table and the group it came from.
    LayerVariants() {
        for (uint32_t g = 0; g < 14; g++) {
            put_u8(sh::ram::layer3_image_entries.addr + g, static_cast<uint8_t>(0x30 + g));
            put_u8(sh::ram::layer4_image_entries.addr + g, static_cast<uint8_t>(0x50 + g));
            put_u8(sh::ram::layer0_palette_codes.addr + g, static_cast<uint8_t>(0x70 + g));
            for (uint32_t k = 0; k < 3; k++) {
                // A colour takes three bytes per group. Group 7 of the first table is 0x80 + 21,
                // so its bytes are 0x95, 0x96 and 0x97.
                put_u8(sh::ram::layer3_colours + 3 * g + k, static_cast<uint8_t>(0x80 + 3 * g + k));
                put_u8(sh::ram::layer4_colours + 3 * g + k, static_cast<uint8_t>(0xC0 + 3 * g + k));
            }
        }
    }
    // These stubs last for the whole test, so a set-up routine runs against recorded calls instead
    // of the real sprite and random routines.
    support::RoutineStub image_{fn::set_sprite_by_group_entry};
    support::RoutineStub show_{fn::show_sprite};
    support::RoutineStub palette_{fn::point_sprite_palette_unflagged};
    support::RoutineStub rgb_{fn::set_sprite_rgb};
    support::RoutineStub seed_{fn::seed_random_from_time};
};

TEST_F(LayerVariants, EachVariantTakesItsGroupsAndTables) {
    // match_mode 6 gives image group 7.
    constexpr int mode_group = 7;
    // One expected layer set-up. -1 marks what the variant must not touch, and the totals at the
    // end of each case catch a palette or colour call that was not expected.
    struct Step {
        uint32_t layer;
        int image_entry;        // entry of list 16
        int palette;            // layer 0's palette code, or -1
        int colour_table, group; // 3 or 4 and the colour group, or -1
    };
    const auto bg = [](int palette_group) { return Step{0, 1, 0x70 + palette_group, -1, -1}; };
    // A band's image comes from the mode's group in its own layer's table. The colour table and
    // group are passed separately because some variants take them from elsewhere.
    const auto band = [](uint32_t n, int table, int group) {
        return Step{n, n == 3 ? 0x30 + mode_group : 0x50 + mode_group, -1, table, group};
    };
    struct Case {
        us::routine_id routine;
        int8_t side;
        std::vector<Step> steps;
    };
    // The by-side variants pick their group from current_side: 0 and 13 for the background, 9 and
    // 13 for the bands. The fixed-colour variants give layer 4 a colour from layer 3's table,
    // while its image still comes from its own.
    const Case cases[] = {
        {sh::fn::setup_screen_layer_0, 0, {bg(mode_group)}},
        {sh::fn::setup_screen_layer_0_default, 0, {bg(0)}},
        {sh::fn::setup_screen_layer_0_side0, 0, {bg(0)}},
        {sh::fn::setup_screen_layer_0_side1, 0, {bg(13)}},
        {sh::fn::setup_screen_layer_0_by_side, 0, {bg(0)}},
        {sh::fn::setup_screen_layer_0_by_side, 1, {bg(13)}},
        {sh::fn::setup_screen_layer_0_group5, 0, {bg(5)}},
        {sh::fn::setup_screen_layer_0_group5_b, 0, {bg(5)}},
        {sh::fn::setup_screen_layer_3, 0, {band(3, 3, mode_group)}},
        {sh::fn::setup_screen_layer_4, 0, {band(4, 4, mode_group)}},
        {sh::fn::setup_screen_layers_3_4_by_side, 0, {band(3, 3, 9), band(4, 4, 9)}},
        {sh::fn::setup_screen_layers_3_4_by_side, 1, {band(3, 3, 13), band(4, 4, 13)}},
        {sh::fn::setup_screen_layers_3_4_colour7, 0, {band(3, 3, 7), band(4, 3, 7)}},
        {sh::fn::setup_screen_layers_3_4_colour6, 0, {band(3, 3, 6), band(4, 3, 6)}},
        {sh::fn::setup_screen_layer_4_colour7, 0, {band(4, 3, 7)}},
        {sh::fn::setup_screen_layers_1_2, 0, {Step{1, 2, -1, -1, -1}, Step{2, 3, -1, -1, -1}}},
    };
    put_u8(ram::match_mode.addr, 6);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.routine.name << " side " << int(c.side));
        // Local stubs are used in each case so that the call indices start at 0. The fixture's own
        // stubs would go on counting across the cases.
        support::RoutineStub image(fn::set_sprite_by_group_entry);
        support::RoutineStub show(fn::show_sprite);
        support::RoutineStub palette(fn::point_sprite_palette_unflagged);
        support::RoutineStub rgb(fn::set_sprite_rgb);
        put_u8(ram::current_side.addr, static_cast<uint8_t>(c.side));
        run(c.routine);
        ASSERT_EQ(image.call_count(), c.steps.size());
        ASSERT_EQ(show.call_count(), c.steps.size());
        // Palette and colour calls are counted apart from the steps, because not every step makes
        // one. A band's colour call can be the first one even when its layer is not.
        size_t palettes = 0, colours = 0;
        for (size_t i = 0; i < c.steps.size(); i++) {
            const Step& s = c.steps[i];
            EXPECT_EQ(image.calls()[i].arg(0), layer(s.layer));
            EXPECT_EQ(image.calls()[i].arg(1) & 0xFFFF, 16u);
            EXPECT_EQ(image.calls()[i].arg(2) & 0xFFFF, static_cast<uint32_t>(s.image_entry));
            EXPECT_EQ(show.calls()[i].arg(0), layer(s.layer));
            if (s.palette >= 0) {
                const support::RecordedCall& p = palette.calls().at(palettes++);
                EXPECT_EQ(p.arg(0), layer(0));
                EXPECT_EQ(p.arg(1) & 0xFFFF, 32u);
                EXPECT_EQ(p.arg(2) & 0xFFFF, static_cast<uint32_t>(s.palette));
                EXPECT_EQ(u32(layer(0) + 8) & 0x00100000u, 0x00100000u);
            }
            if (s.colour_table > 0) {
                const support::RecordedCall& p = rgb.calls().at(colours++);
                // The first of three successive bytes. For table 3 and group 9 it is 0x80 + 27 =
                // 0x9B, followed by 0x9C and 0x9D for green and blue.
                const uint32_t first = (s.colour_table == 3 ? 0x80u : 0xC0u) + 3u * static_cast<uint32_t>(s.group);
                EXPECT_EQ(p.arg(0), layer(s.layer));
                EXPECT_EQ(p.arg(1) & 0xFF, first);
                EXPECT_EQ(p.arg(2) & 0xFF, first + 1);
                EXPECT_EQ(p.arg(3) & 0xFF, first + 2);
                EXPECT_EQ(u8(layer(s.layer) + 8), 0x26) << "the draw word's top byte";
            }
        }
        EXPECT_EQ(palette.call_count(), palettes);
        EXPECT_EQ(rgb.call_count(), colours);
    }
}

TEST_F(LayerVariants, OnlyTheFullBandSetUpRestartsTheBands) {
    // Both bands are placed in mid-scroll. A variant that changes image and colour must leave them
    // there, so that the background does not jump.
    put_u16(sh::ram::layer3_scroll_x.addr, static_cast<uint16_t>(-321));
    put_u16(sh::ram::layer4_scroll_y.addr, 222);
    for (const us::routine_id& r : {sh::fn::setup_screen_layers_3_4_by_side, sh::fn::setup_screen_layers_3_4_colour7,
                                    sh::fn::setup_screen_layers_3_4_colour6}) {
        run(r);
        EXPECT_EQ(s16_at(sh::ram::layer3_scroll_x.addr), -321) << r.name;
        EXPECT_EQ(s16_at(sh::ram::layer4_scroll_y.addr), 222) << r.name;
    }
    EXPECT_EQ(seed_.call_count(), 0u);
    // The full set-up puts the counters back to 100 and -100 and seeds the random generator once,
    // which the variants above must not do.
    run(sh::fn::setup_screen_layers_3_4);
    EXPECT_EQ(s16_at(sh::ram::layer3_scroll_x.addr), 100);
    EXPECT_EQ(s16_at(sh::ram::layer4_scroll_y.addr), -100);
    EXPECT_EQ(seed_.call_count(), 1u);
}

TEST_F(LayerVariants, EffectLayersStartDarkAndUnscaled) {
    // A count left over from an interrupted transition must go back to 0, or the next one would
    // start in the middle.
    put_u16(sh::ram::layer_effect_count.addr, 33);
    for (uint32_t n : {1u, 2u}) {
        // A fill other than zero shows that colour, alpha, position and scale are really written,
        // and that the draw word keeps its lower bytes when its top byte becomes 0x26.
        fill_rdram(layer(n), 0x77, 60);
    }
    run(sh::fn::setup_screen_layers_1_2);
    EXPECT_EQ(u16(sh::ram::layer_effect_count.addr), 0);
    for (uint32_t n : {1u, 2u}) {
        EXPECT_EQ(rec(n).red(), 0);
        EXPECT_EQ(rec(n).green(), 0);
        EXPECT_EQ(rec(n).blue(), 0);
        EXPECT_EQ(rec(n).alpha(), 0);
        EXPECT_EQ(u32(layer(n) + 8), 0x26777777u | 0x00400000u);
        EXPECT_EQ(rec(n).scale_x(), 1.0f);
        EXPECT_EQ(rec(n).scale_y(), 1.0f);
        EXPECT_EQ(rec(n).x(), 0);
        // Layer 2 starts three units higher than layer 1, so the two records must not be given one
        // common position.
        EXPECT_EQ(rec(n).y(), n == 2 ? -3 : 0);
    }
}

TEST_F(LayerVariants, LayerNumbersPastFourOnlyShowLayerZero) {
    // 5 is the first number without a layer. Such a call answers with layer 0's record and shows
    // it, but sets no image, palette or colour and leaves the draw word unchanged.
    for (uint32_t n : {5u, 9u, 255u}) {
        put_u8(layer(0) + 4, 0);
        const uint32_t draw = u32(layer(0) + 8);
        EXPECT_EQ(run(sh::fn::setup_screen_layer, n), layer(0));
        EXPECT_EQ(u32(layer(0) + 8), draw);
    }
    EXPECT_EQ(image_.call_count(), 0u);
    EXPECT_EQ(show_.call_count(), 3u);
    EXPECT_EQ(palette_.call_count() + rgb_.call_count(), 0u);
}

TEST_F(ScreenLayers, ResetsClearTheirLayersInOrder) {
    struct Case {
        us::routine_id routine;
        std::vector<uint32_t> layers;
    };
    const Case cases[] = {
        {sh::fn::reset_screen_layers_1_2, {1, 2}},
        {sh::fn::reset_screen_layers_3_4, {3, 4}},
        {sh::fn::reset_screen_layers_0_4, {0, 1, 2, 3, 4}},
        {sh::fn::reset_draw_states_0_4, {0, 1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        // Record 5 is filled as well, although no routine here owns it. It shows that a reset of
        // layers 0 to 4 stops at its last record.
        for (uint32_t n = 0; n < 6; n++) {
            fill_rdram(layer(n), 0x5A, 60);
        }
        run(c.routine);
        for (uint32_t n = 0; n < 6; n++) {
            const bool reset = std::find(c.layers.begin(), c.layers.end(), n) != c.layers.end();
            // The draw word serves as the mark of a reset: 0x00026642 where the layer belongs to
            // the routine, and the untouched fill in every other record.
            EXPECT_EQ(u32(layer(n) + 8), reset ? 0x00026642u : 0x5A5A5A5Au) << c.routine.name << " " << n;
        }
    }
}

} // namespace

// The match radar: the two map styles, the markers of a frame in their layers, the drawing order
// of the team dots, the practice drill, and the list's room.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <vector>

#include "props_test.hpp"
#include "us_common/match.hpp"
#include "us_common/scene_object.hpp"

namespace {

using namespace props_test;

constexpr uint32_t radar_word = ram::radar_object.addr;
// Two command lists lie back to back from here. The halfword at the start of the game state picks
// the one a frame fills: 0 writes from lists, 1 from lists + 2400.
constexpr uint32_t lists = ram::radar_lists;
constexpr uint32_t write_pointer = ram::radar_write_pointer.addr;
// This is room for 300 commands of 8 bytes; the fullest frame below takes 277.
constexpr uint32_t half_bytes = 2400;
constexpr uint32_t ball = us::ram::ball_addr;

// One texture rectangle read back from a list. x, y and size are whole pixels, while s, t and step
// keep the encoded units: s and t count 1/32 texel, so 0x300 is texel 24, and a step half of
// 0x0400 is one texel per pixel.
struct marker {
    uint32_t x, y, size, s, t, step;
    friend bool operator==(const marker&, const marker&) = default;
};
// GoogleTest picks this up to print markers when a comparison fails, where it would otherwise dump
// raw bytes.
std::ostream& operator<<(std::ostream& os, const marker& m) {
    return os << "(" << m.x << "," << m.y << " size " << m.size << " s " << m.s << " t " << m.t << ")";
}

// The tests run the radar's routines against emulated memory and then decode the commands they
// left there. Every figure gets a row of its own, so a marker's y tells which figure it stands
// for, and the expected markers are computed here with the same integer steps.
class MatchRadar : public PropsTest {
protected:
    // Figures 0-13 belong to side 0 and 14-27 to side 1. The positions must be multiples of 13 in
    // x, because the flat map divides x by 13 and neighbouring figures would otherwise share rows.
    MatchRadar() {
        for (uint32_t i = 0; i < 28; i++) {
            const uint32_t model = support::MatchState::model(i / 14, i % 14);
            put_f32(model + 0x50, static_cast<float>(13 * i));
            put_f32(model + 0x58, static_cast<float>(10 * i));
        }
        run(fn::create_deferred_scene_objects);
        // The pointer is read after the deferred objects have been created. Its object is put at x
        // 13, z 26, which the flat map draws at column 155, row 196. The last call then makes the
        // radar object that radar() returns.
        put_f32(u32(0x802B9EB0) + 0x00, 13.0f);
        put_f32(u32(0x802B9EB0) + 0x08, 26.0f);
        run(fn::create_pending_scene_object);
    }
    uint32_t radar() const { return u32(radar_word); }
    // The texture rectangles of the list, in order, with what they carry.
    std::vector<marker> markers(uint32_t start, uint32_t end) const {
        std::vector<marker> out;
        // Commands are 8 bytes and a rectangle spans three of them. The loop still advances by one
        // command, since the two that follow start with 0xE1 and 0xF1 and can't be taken for
        // another rectangle.
        for (uint32_t at = start; at < end; at += 8) {
            if ((u32(at) >> 24) == 0xE4) {
                const uint32_t w0 = u32(at), w1 = u32(at + 4);
                const uint32_t half_1 = u32(at + 12);
                // Corners are 12-bit fields in quarter pixels, the lower right one in the first
                // word and the upper left one in the second. A left edge of 472 and a right edge
                // of 504 give x 118 and size 8.
                out.push_back({(w1 >> 12 & 0xFFF) / 4, (w1 & 0xFFF) / 4, ((w0 >> 12 & 0xFFF) - (w1 >> 12 & 0xFFF)) / 4,
                               half_1 >> 16, half_1 & 0xFFFF, u32(at + 20)});
                EXPECT_EQ(u32(at + 8), 0xE1000000u);
                EXPECT_EQ(u32(at + 16), 0xF1000000u);
            }
        }
        return out;
    }
    // The pointer stands just past the last command written, so it serves as the exclusive end for
    // markers().
    uint32_t drawn_end() const { return u32(write_pointer); }
    // The flat map's point; figure i stands at x = 13 i, z = 10 i, so its row is 195 + i.
    static marker flat(int32_t z, int32_t x, uint32_t s, uint32_t t) {
        // Both divisions truncate toward zero, and z is multiplied before it is divided. Figure 3
        // has z 30 and x 39: 2310 / 1018 is 2, giving column 154, and 39 / 13 is 3, giving row
        // 198. Size and step are those of the low resolution.
        return {static_cast<uint32_t>(156 - z * 77 / 1018), static_cast<uint32_t>(x / 13 + 195), 8, s, t, 0x04000400};
    }
    // List order is kept, so comparing the result with a vector also checks the order in which
    // markers of one picture are drawn.
    std::vector<marker> with(const std::vector<marker>& all, uint32_t s, uint32_t t) const {
        std::vector<marker> out;
        for (const marker& m : all) {
            if (m.s == s && m.t == t) out.push_back(m);
        }
        return out;
    }
};

TEST_F(MatchRadar, FlatAndPerspectiveMapsPlacePointsAsTheirFormulasDo) {
    // The constants are given as bit patterns so that the expected floats start from exact
    // operands. The results are cut to integers, where a difference in the last bit can move a
    // marker by a pixel.
    const float c1 = std::bit_cast<float>(0x3CA0F16Au), c2 = std::bit_cast<float>(0x3ABAB656u),
                c3 = std::bit_cast<float>(0x3F3504E6u), c4 = std::bit_cast<float>(0x450E77A0u),
                c5 = std::bit_cast<float>(0x42F8E6B2u);
    struct point {
        float pz, px;
    };
    for (uint8_t high : {0, 1}) {
        put_u8(us::game_state_addr + 0x12, high);
        for (const point p : {point{509, 0}, point{-509, 130}, point{0, -27}, point{250.7f, 301.2f}, point{-100, -370}}) {
            SCOPED_TRACE(testing::Message() << "high " << int(high) << " pz " << p.pz << " px " << p.px);
            // In high resolution position and size double while the texture step halves, so the
            // same 8 texels cover 16 pixels.
            const uint32_t scale = high ? 2 : 1;
            // Rewinding the pointer leaves one marker between lists and drawn_end() for each call.
            put_u32(write_pointer, lists);
            run(fn::map_radar_point_flat, p.pz, p.px, 0x300u, 0x100u);
            const int32_t fx = 156 - static_cast<int32_t>(p.pz) * 77 / 1018;
            // The coordinate loses its fraction first and is then divided toward zero: px -27
            // gives -2 and row 193, where rounding down would give 192.
            const int32_t fy = static_cast<int32_t>(p.px) / 13 + 195;
            const marker want_flat{static_cast<uint32_t>(fx) * scale, static_cast<uint32_t>(fy) * scale, 8 * scale,
                                   0x300, 0x100, high ? 0x02000200u : 0x04000400u};
            EXPECT_EQ(markers(lists, drawn_end()), std::vector<marker>{want_flat});
            put_u32(write_pointer, lists);
            run(fn::map_radar_point_perspective, p.pz, p.px, 0x200u, 0u);
            // Here px sets the column and pz the row, the reverse of the flat map. The factor on
            // px is smallest at pz 509 and grows as pz falls. With px 0 the column is 156, and
            // with pz 0 the row is 188.
            const float w = ((509.0f - p.pz) * c1 + 56.0f) * p.px * c2;
            const float d = c3 * p.pz + c4;
            const int32_t px = static_cast<int32_t>(156.0f - w);
            const int32_t py = 188 - static_cast<int32_t>(p.pz * c5 / d);
            // Scaling comes after the cut to whole pixels, so high resolution positions are exact
            // doubles of the low ones.
            const marker want_perspective{static_cast<uint32_t>(px) * scale, static_cast<uint32_t>(py) * scale,
                                          8 * scale, 0x200, 0, high ? 0x02000200u : 0x04000400u};
            EXPECT_EQ(markers(lists, drawn_end()), std::vector<marker>{want_perspective});
        }
    }
    // A worked point.
    put_u8(us::game_state_addr + 0x12, 0);
    put_u32(write_pointer, lists);
    run(fn::map_radar_point_flat, 509.0f, 0.0f, 0u, 0u);
    // 509 * 77 is 39193, which divided by 1018 gives 38, and 156 - 38 is 118.
    EXPECT_EQ(markers(lists, drawn_end())[0].x, 118u);
}

// A position that is not a number converts to the largest integer (the processor's result for an
// invalid conversion) and the products wrap in 32 bits as the console's multiply does: the marker
// lands off the map and nothing traps.
TEST_F(MatchRadar, APointThatIsNotANumberWrapsAsTheConsolesArithmeticDoes) {
    put_u8(us::game_state_addr + 0x12, 0);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    put_u32(write_pointer, lists);
    run(fn::map_radar_point_flat, nan, nan, 0x300u, 0x100u);
    constexpr uint32_t largest = 0x7FFFFFFF;
    // The product is taken unsigned because signed overflow is undefined in C++. It wraps to
    // 0x7FFFFFB3, and dividing that by 1018 gives 2109512.
    const int32_t fx = 156 - static_cast<int32_t>(largest * 77u) / 1018;
    const int32_t fy = static_cast<int32_t>(largest) / 13 + 195;
    const std::vector<marker> drawn = markers(lists, drawn_end());
    ASSERT_EQ(drawn.size(), 1u);
    // The 12-bit field keeps a pixel position modulo 1024, so the column comes out as 84 and the
    // row as 588.
    EXPECT_EQ(drawn[0].x, (static_cast<uint32_t>(fx) * 4 & 0xFFF) / 4);
    EXPECT_EQ(drawn[0].y, (static_cast<uint32_t>(fy) * 4 & 0xFFF) / 4);
}

TEST_F(MatchRadar, AFrameDrawsOutlinesControllersTeamDotsAndTheBallInLayers) {
    match.human(0, 3, 0);
    put_u8(ram::radar_colour_columns + 5 * 0 + 0, 0x2A);
    // Choice 3 selects the fourth 32-byte palette, which is the marker_palettes + 0x60 looked for
    // below.
    put_u8(ram::radar_palette_choices, 0x03);
    put_u16(us::game_state_addr, 1);
    run(fn::draw_match_radar, radar());
    const uint32_t half = lists + half_bytes;
    EXPECT_EQ(u32(radar() + 0x24), half);
    const std::vector<marker> all = markers(half, drawn_end());
    // 22 active figures, one of them controlled: 21 outlines and dots, two controller markers.
    std::vector<marker> outlines, dots;
    for (uint32_t i = 0; i < 28; i++) {
        // Players 11 to 13 of a side are not active at the start, and figure 3 is left out because
        // its controller markers replace both its outline and its dot.
        if (i % 14 <= 10 && i != 3) {
            outlines.push_back(flat(10 * i, 13 * i, 0x300, 0));
            dots.push_back(flat(10 * i, 13 * i, 0x200, 0x100));
        }
    }
    EXPECT_EQ(with(all, 0x300, 0), outlines);
    EXPECT_EQ(with(all, 0xA00, 0x300), std::vector<marker>{flat(30, 39, 0xA00, 0x300)});
    EXPECT_EQ(with(all, 0xA00, 0x200), std::vector<marker>{flat(30, 39, 0xA00, 0x200)});
    // Bit 0x8 of the frame counter clear: the dots from the last figure down.
    EXPECT_EQ(with(all, 0x200, 0x100), std::vector<marker>(dots.rbegin(), dots.rend()));
    EXPECT_EQ(with(all, 0x200, 0), std::vector<marker>{flat(26, 13, 0x200, 0)});
    // Static part, palette A, and the controller's own palette chosen by its byte.
    expect_list(half, {{0xDE000000, ram::radar_static_list}, {0xFD100000, ram::radar_palette}, {0xE8000000, 0},
                       {0xF5000100, 0x07000000}, {0xE6000000, 0}, {0xF0000000, 0x0703C000}, {0xE7000000, 0}});
    bool controller_palette = false;
    for (uint32_t at = half; at < drawn_end(); at += 8) {
        controller_palette |= u32(at) == 0xFD100000u && u32(at + 4) == ram::marker_palettes + 0x60;
    }
    EXPECT_TRUE(controller_palette);
    // The list must close with the end command, and the write pointer is left just behind it.
    EXPECT_EQ(u32(drawn_end() - 8), 0xDF000000u);
}

TEST_F(MatchRadar, TheDotOrderTurnsRoundWithBit8AndEachSideKeepsItsBank) {
    // (palette bank, figure) of each team dot in list order.
    using dot = std::pair<uint32_t, uint32_t>;
    std::vector<dot> forwards;
    for (uint32_t i = 0; i < 28; i++) {
        if (i % 14 <= 10) {
            forwards.push_back({i / 14, i});
        }
    }
    struct order_case {
        uint16_t counter;
        std::vector<dot> order;
    };
    // 0x0008 has the deciding bit set and the others clear. 0x0017 has it clear with its
    // neighbours set, so a test of the wrong bit would show up in the order.
    for (const order_case& c : {order_case{0x0008, forwards}, order_case{0x0017, {forwards.rbegin(), forwards.rend()}}}) {
        SCOPED_TRACE(c.counter);
        put_u16(us::game_state_addr + 0x28, c.counter);
        run(fn::draw_match_radar, radar());
        std::vector<dot> seen;
        // 99 does not fit the 4-bit palette field, so a dot drawn before any tile command sets a
        // bank can't match by chance.
        uint32_t bank = 99;
        for (uint32_t at = lists; at < drawn_end(); at += 8) {
            if (u32(at) == 0xF5400400u) {
                bank = (u32(at + 4) >> 20) & 0xF;
            }
            if ((u32(at) >> 24) == 0xE4 && u32(at + 12) == (0x200u << 16 | 0x100)) {
                // Taking 195 from the row gives the figure's index back, because figure i was
                // placed on row 195 + i.
                seen.push_back({bank, (u32(at + 4) & 0xFFF) / 4 - 195});
            }
        }
        EXPECT_EQ(seen, c.order);
    }
}

TEST_F(MatchRadar, TheDrillDropsTheBallMarkersAndTheMarkedObjectGetsItsSidesBank) {
    const uint32_t marked = scratch;
    put_f32(marked + 0x00, 39.0f);
    put_f32(marked + 0x08, 130.0f);
    put_u32(ball + 0x94, marked);
    // The figure at 0x84 belongs to side 1, and its side decides the palette bank of the marked
    // object's marker.
    put_u32(ball + 0x84, support::MatchState::figure(1, 2));
    run(fn::draw_match_radar, radar());
    std::vector<marker> all = markers(lists, drawn_end());
    EXPECT_EQ(with(all, 0x300, 0x100), std::vector<marker>{flat(130, 39, 0x300, 0x100)});
    EXPECT_EQ(with(all, 0x200, 0).size(), 1u);
    bool bank_1_before_it = false;
    for (uint32_t at = lists; at < drawn_end(); at += 8) {
        if (u32(at) == 0xF5400400u) {
            // This is assigned and not accumulated, so what counts is the last such tile command
            // before the marker.
            bank_1_before_it = u32(at + 4) == 0x00114050u;
        }
        if ((u32(at) >> 24) == 0xE4 && u32(at + 12) == (0x300u << 16 | 0x100)) {
            break;
        }
    }
    EXPECT_TRUE(bank_1_before_it);
    // Replayed: no marked object.
    put_u8(ram::hud_mode.addr, 3);
    run(fn::draw_match_radar, radar());
    EXPECT_TRUE(with(markers(lists, drawn_end()), 0x300, 0x100).empty());
    // The mode goes back to 0 so that the next result depends on the drill mode alone.
    put_u8(ram::hud_mode.addr, 0);
    // Drill mode: no marked object; with the drill byte set no ball either.
    match.mode(9);
    run(fn::draw_match_radar, radar());
    all = markers(lists, drawn_end());
    EXPECT_TRUE(with(all, 0x300, 0x100).empty());
    EXPECT_EQ(with(all, 0x200, 0).size(), 1u);
    put_u8(ram::practice_drill.addr, 2);
    run(fn::draw_match_radar, radar());
    EXPECT_TRUE(with(markers(lists, drawn_end()), 0x200, 0).empty());
}

TEST_F(MatchRadar, TheFullestFrameTakes277CommandsAndAWritePastItsHalfEnds) {
    for (uint32_t i = 0; i < 28; i++) {
        match.active(i / 14, i % 14, true);
    }
    for (uint32_t c = 0; c < 5; c++) {
        const uint32_t record = support::MatchState::control(c);
        // The five controllers share player 12 of the two sides, three on side 0 and two on side
        // 1. That player has been made active above, so each control record points at a figure
        // that is drawn.
        put_u16(record + 0x64, 1);
        put_u32(record + 0x38, support::MatchState::figure(c % 2, 12));
    }
    put_u32(ball + 0x94, scratch);
    for (uint32_t half = 0; half < 2; half++) {
        put_u16(us::game_state_addr, static_cast<uint16_t>(half));
        run(fn::draw_match_radar, radar());
        // 277 commands are 2216 bytes, which leaves 23 commands free in either half.
        EXPECT_EQ(drawn_end(), lists + half_bytes * half + 277 * 8);
    }
    // 16 bytes hold two commands and a rectangle needs three. The write would still land inside
    // the second half, so the limit checked is that of the half and not of the whole buffer.
    put_u32(write_pointer, lists + half_bytes - 16);
    EXPECT_FATAL(run(fn::map_radar_point_flat, 0.0f, 0.0f, 0u, 0u), 1, "map_radar_point_flat");
    put_u32(write_pointer, lists + 2 * half_bytes);
    EXPECT_FATAL(run(fn::map_radar_point_perspective, 0.0f, 0.0f, 0u, 0u), 1, "map_radar_point_perspective");
}

TEST_F(MatchRadar, CreatingTwiceKeepsTheFirstObjectAndRecreatingForgetsIt) {
    const uint32_t first = radar();
    const us::scene_object o(rdram, first, "test");
    EXPECT_EQ(o.hook(), fn::draw_match_radar.addr.vram);
    EXPECT_EQ(o.display_list(), lists);
    EXPECT_EQ(o.z(), -900.0f);
    // Bit 0x2 is in the mask but not in the expected value, so it must be clear while the other
    // four are set.
    EXPECT_EQ(o.flags() & 0x2883u, 0x2881u);
    run(fn::create_pending_scene_object);
    EXPECT_EQ(radar(), first);
    run(fn::recreate_pending_scene_object);
    EXPECT_NE(radar(), first);
    EXPECT_NE(radar(), 0u);
    run(fn::free_pending_scene_object);
    EXPECT_EQ(radar(), 0u);
    // Freeing again with the word already 0 must return normally.
    run(fn::free_pending_scene_object);
}

} // namespace

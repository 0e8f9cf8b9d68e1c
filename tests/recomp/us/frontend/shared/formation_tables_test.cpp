// Formation tables and pitch placement: both projections against a reference that repeats
// their single- and double-precision steps, over random slots, formations, coordinates and
// layouts; the accessors (y negated), the line counts, the placements through the sides' own
// formation copies, and the formation slot markers' layout modes.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <random>

#include "shared_test.hpp"
#include "support/fatal.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;
namespace sh = us_test::sh;
using us_test::SharedTest;

// Entries are 6 bytes: x at +0 and y at +2 as halfwords, then byte 4 and byte 5. A slot owns entry
// 11 * formation + slot, so formation 3 slot 7 is entry 40, at table + 240.
constexpr uint32_t table = 0x801E2E90;
// One 66-byte row per team holds eleven entries of the same 6-byte shape; team 12 slot 4 starts 66
// * 12 + 6 * 4 = 816 bytes in.
constexpr uint32_t team_rows = 0x801E32F4;
constexpr uint32_t team_records_info = 0x801E4F10;
// Records of 34 bytes in the form write_layout stores. marker_layout lies 0x88 = 136 bytes further
// on, which is the record at index 4, clear of the three that the plan test fills.
constexpr uint32_t layouts = 0x803F2488;
constexpr uint32_t k_addr = sh::ram::pitch_view_factor.addr;
constexpr uint32_t marker_layout = 0x803F2510;
constexpr uint32_t motion_addr = 0x80320000;

// The reference: the game's steps, each product and sum in single precision, P in double.
struct Layout {
    // In the flat projection this negates both scaled terms and flips the x offset; the
    // perspective reference does not read it.
    bool mirror;
    // Each array is indexed by the slot's line, 0 to 3. a and b are the screen origin, c scales
    // the distance across the screen and d the distance down it.
    int16_t a[4], b[4], c[4], d[4];
};
int32_t trunc_toward_zero(float v) { return static_cast<int32_t>(std::trunc(v)); }
// The mask keeps a negative y out of the x half: point(1, -1) is 0x0001FFFF rather than
// 0xFFFFFFFF.
uint32_t point(int32_t x, int32_t y) { return (static_cast<uint32_t>(x) << 16) | (static_cast<uint32_t>(y) & 0xFFFF); }
// With a = 100, c = 60 and x = 128 the x term is 7680 * k1 = 64, so sx is 164 and the result 156.
// With b = 100, d = 50 and y = 120 the y term is 10 and the result 86. Mirrored, the same slot
// lands at 36 + 8 = 44 and 110 - 4 = 106.
uint32_t reference_flat(const Layout& l, int line, int16_t x, int16_t y) {
    // The factors are given as bit patterns so that no decimal rounding enters; as floats they are
    // about 1/120 and 1/600.
    const float k1 = std::bit_cast<float>(0x3C088889u), k2 = std::bit_cast<float>(0x3ADA740Eu);
    const float s = l.mirror ? -1.0f : 1.0f;
    const float px = static_cast<float>(x) * static_cast<float>(l.c[line]);
    const float py = static_cast<float>(l.d[line]) * static_cast<float>(y);
    const float fx = static_cast<float>(l.a[line]) + (px * s) * k1;
    const float fy = static_cast<float>(l.b[line]) - (py * s) * k2;
    // Truncation has to come before the whole-pixel offsets: 7.5 becomes 7 and then -1, while 7.5
    // - 8 = -0.5 would truncate to 0.
    const int32_t sx = trunc_toward_zero(fx), sy = trunc_toward_zero(fy);
    return point(l.mirror ? sx + 8 : sx - 8, sy - 4);
}
// Here the axes swap: x runs down the screen scaled by d, and y runs across scaled by c. With a =
// b = 100, c = 60, d = 40, x = 192, y = -600 and k = 0.5, down is 64, m is 84 and p is 42. Then x0
// is 160 and sx 118, which gives the point (124, 32).
uint32_t reference_view(const Layout& l, int line, int16_t x, int16_t y, double k) {
    const float k1 = std::bit_cast<float>(0x3C088889u), k2 = std::bit_cast<float>(0x3ADA740Eu);
    const float down = (static_cast<float>(l.d[line]) * static_cast<float>(x)) * k1;
    // The halving is an integer division that truncates toward zero, so d = -301 gives -150 and
    // not -150.5; random_layout can draw such odd values.
    const float m = static_cast<float>(l.d[line] / 2) + down;
    // The product is taken in double and narrowed once. Narrowing k first would round twice and
    // could change the last bit.
    const float p = static_cast<float>(k * static_cast<double>(m));
    const float across = (static_cast<float>(l.c[line]) * static_cast<float>(y)) * -k2;
    const int32_t x0 = trunc_toward_zero(static_cast<float>(l.a[line]) + across);
    // Rounding shows in whole pixels here. With d = 40 and x = 300, 12000 * k1 lands one float
    // step above 100, so b = 200 truncates to 99 where an exact 1/120 would give 100.
    const int32_t y0 = trunc_toward_zero(static_cast<float>(l.b[line]) - down);
    int32_t sx = x0;
    // The sign of y picks the direction of the shift and its size plays no part in p; y = 0 gets
    // no shift at all. The shift starts from the already truncated x0, so a nonzero y truncates
    // twice.
    if (y < 0) {
        sx = trunc_toward_zero(static_cast<float>(x0) - p);
    } else if (y > 0) {
        sx = trunc_toward_zero(p + static_cast<float>(x0));
    }
    return point(sx + 6, y0 - 4);
}

// Fixture that fills the shared formation table with random entries before each test and writes
// layouts and the perspective factor in the game's memory form. Tests overwrite single entries
// where they need known values.
class FormationTables : public SharedTest {
protected:
    FormationTables() {
        std::mt19937 g(113);
        // 187 entries are 17 formations of 11 slots, so every slot has a line before any test asks
        // for one.
        for (uint32_t e = 0; e < 187; e++) {
            put_u16(table + 6 * e, static_cast<uint16_t>(std::uniform_int_distribution<int>(-900, 900)(g)));
            put_u16(table + 6 * e + 2, static_cast<uint16_t>(std::uniform_int_distribution<int>(-900, 900)(g)));
            // Byte 4 takes random upper bits as well, so a routine that forgets to mask it down to
            // the two line bits picks a wrong line.
            put_u8(table + 6 * e + 4, static_cast<uint8_t>(g()));
            put_u8(table + 6 * e + 5, static_cast<uint8_t>(g()));
        }
    }
    Layout random_layout(std::mt19937& g) {
        const auto h = [&](int lo, int hi) { return static_cast<int16_t>(std::uniform_int_distribution<int>(lo, hi)(g)); };
        Layout l{};
        l.mirror = (g() & 1) != 0;
        for (int i = 0; i < 4; i++) {
            l.a[i] = h(-200, 400);
            l.b[i] = h(-200, 400);
            l.c[i] = h(-300, 300);
            l.d[i] = h(-301, 301);
        }
        return l;
    }
    // The mirror flag is at +0 and the four arrays follow at +2, +10, +18 and +26, which ends the
    // record at 34 bytes. mirror_byte must be nonzero, or a mirrored layout would be stored as an
    // unmirrored one.
    void write_layout(uint32_t at, const Layout& l, uint8_t mirror_byte) {
        put_u8(at, l.mirror ? mirror_byte : 0);
        for (uint32_t i = 0; i < 4; i++) {
            put_u16(at + 2 + 2 * i, static_cast<uint16_t>(l.a[i]));
            put_u16(at + 10 + 2 * i, static_cast<uint16_t>(l.b[i]));
            put_u16(at + 18 + 2 * i, static_cast<uint16_t>(l.c[i]));
            put_u16(at + 26 + 2 * i, static_cast<uint16_t>(l.d[i]));
        }
    }
    int line_of(int formation, int slot) { return u8(table + 6 * (11 * formation + slot) + 4) & 3; }
    // The high word goes first, as the big-endian game reads a double: 1.25 is stored as
    // 0x3FF40000 followed by 0.
    void put_k(double k) {
        const uint64_t bits = std::bit_cast<uint64_t>(k);
        put_u32(k_addr, static_cast<uint32_t>(bits >> 32));
        put_u32(k_addr + 4, static_cast<uint32_t>(bits));
    }
};

TEST_F(FormationTables, ProjectionsMatchTheReferenceBitForBit) {
    std::mt19937 g(7);
    const uint32_t layout = 0x80330000;
    for (int n = 0; n < 3000; n++) {
        const Layout l = random_layout(g);
        // The byte is drawn from 1 to 255, because any nonzero value has to count as mirrored, not
        // just 1.
        write_layout(layout, l, static_cast<uint8_t>(1 + g() % 255));
        const double k = std::uniform_real_distribution<double>(-3.0, 3.0)(g);
        put_k(k);
        const int slot = static_cast<int>(g() % 11), formation = static_cast<int>(g() % 17);
        const auto coordinate = [&] {
            // Every tenth round sets both coordinates to 0. The perspective projection has a
            // separate case for y = 0 that random draws from 2401 values would seldom reach.
            return n % 10 == 0 ? int16_t{0} : static_cast<int16_t>(std::uniform_int_distribution<int>(-1200, 1200)(g));
        };
        const int16_t x = coordinate(), y = coordinate();
        const int line = line_of(formation, slot);
        SCOPED_TRACE(testing::Message() << "slot " << slot << " formation " << formation << " x " << x << " y " << y
                                        << " line " << line << " mirror " << l.mirror << " k " << k);
        ASSERT_EQ(run(sh::fn::project_slot_flat, slot, formation, x, y, layout), reference_flat(l, line, x, y));
        ASSERT_EQ(run(sh::fn::project_slot_perspective, slot, formation, x, y, layout), reference_view(l, line, x, y, k));
    }
}

TEST_F(FormationTables, AccessorsNegateYAndLinesCountElevenPerFormation) {
    put_u16(table + 6 * 40, 123);
    put_u16(table + 6 * 40 + 2, 30);
    // The low two bits are 2 and the upper ones are set, which separates the accessor that returns
    // the whole byte from fixed_formation_line, which returns 2.
    put_u8(table + 6 * 40 + 4, 0xC6);
    put_u8(table + 6 * 40 + 5, 0xF1);
    EXPECT_EQ(run<int32_t>(sh::fn::get_formation_entry_x, 40u), 123);
    EXPECT_EQ(run<int32_t>(sh::fn::get_formation_entry_y, 40u), -30);
    EXPECT_EQ(run(sh::fn::get_formation_entry_byte4, 40u), 0xC6u);
    EXPECT_EQ(run(sh::fn::get_formation_default_option_byte, 40u), 0xF1u);
    EXPECT_EQ(run(sh::fn::fixed_formation_line, 3u, 7u), 2u) << "formation 3 slot 7 is entry 40";
    // Team 12's row, slot 4.
    const uint32_t row = team_rows + 66 * 12 + 6 * 4;
    // Negative halfwords check the sign extension: x comes back as -45, and y = -200 comes back
    // negated as 200.
    put_u16(row, static_cast<uint16_t>(-45));
    put_u16(row + 2, static_cast<uint16_t>(-200));
    put_u8(row + 4, 0x81);
    put_u8(row + 5, 0x07);
    EXPECT_EQ(run<int32_t>(sh::fn::get_team_slot_x, 12u, 4u), -45);
    EXPECT_EQ(run<int32_t>(sh::fn::get_team_slot_y, 12u, 4u), 200);
    EXPECT_EQ(run(sh::fn::get_team_slot_byte4, 12u, 4u), 0x81u);
    EXPECT_EQ(run(sh::fn::get_team_slot_byte5, 12u, 4u), 0x07u);
    // The current team's formation record.
    put_u8(sh::ram::formation_screen_team.addr, 20);
    // Six different bytes make a read at a wrong offset visible. Team 20's record starts 120 bytes
    // in.
    for (uint32_t i = 0; i < 6; i++) {
        put_u8(team_records_info + 6 * 20 + i, static_cast<uint8_t>(0xA0 + i));
    }
    EXPECT_EQ(run(sh::fn::get_current_team_info_byte0), 0xA0u);
    EXPECT_EQ(run(sh::fn::get_current_team_info_byte1), 0xA1u);
    EXPECT_EQ(run(sh::fn::get_current_team_info_byte3), 0xA3u);
    EXPECT_EQ(run(sh::fn::get_current_team_info_byte4), 0xA4u);
    EXPECT_EQ(run(sh::fn::get_current_team_formation), 0xA5u);
    for (uint32_t f = 0; f < 17; f++) {
        uint32_t sum = 0;
        for (uint32_t line = 0; line < 4; line++) {
            uint32_t want = 0;
            for (int slot = 0; slot < 11; slot++) {
                want += line_of(static_cast<int>(f), slot) == static_cast<int>(line) ? 1 : 0;
            }
            const uint32_t n = run(sh::fn::count_formation_line_slots, f, line);
            EXPECT_EQ(n, want) << f << " " << line;
            sum += n;
        }
        // The two line bits cannot hold any value but 0 to 3, so the four counts have to share out
        // all eleven slots.
        EXPECT_EQ(sum, 11u) << f;
        EXPECT_EQ(run(sh::fn::count_formation_line_slots, f, 4u), 0u);
    }
    // Entries and slots past their tables.
    EXPECT_FATAL(run(sh::fn::get_formation_entry_x, 187u), 1, "get_formation_entry_x");
    // Each bad index here is tested on its own with the other one valid: entries end at 186,
    // formations at 16 and slots at 10.
    EXPECT_FATAL(run(sh::fn::get_formation_entry_y, 0xFFFFu), 1, "get_formation_entry_y");
    EXPECT_FATAL(run(sh::fn::fixed_formation_line, 17u, 0u), 1, "fixed_formation_line");
    EXPECT_FATAL(run(sh::fn::fixed_formation_line, 0u, 11u), 1, "fixed_formation_line");
    EXPECT_FATAL(run(sh::fn::get_team_slot_x, 109u, 0u), 1, "get_team_slot_x");
    EXPECT_FATAL(run(sh::fn::get_team_slot_byte5, 3u, 0xFFu), 1, "get_team_slot_byte5");
}

TEST_F(FormationTables, PlacementsProjectTheSidesOwnFormationCopy) {
    std::mt19937 g(9);
    const uint32_t view_layout = 0x80330000;
    const Layout view = random_layout(g);
    write_layout(view_layout, view, 1);
    put_k(1.25);
    // The plan's layout by the side's signed kind byte at 0x80130925 + side.
    const Layout plans[3] = {random_layout(g), random_layout(g), random_layout(g)};
    for (uint32_t i = 0; i < 3; i++) {
        // The offset reduces to 34 * i, so plan i sits at index i of the layout table.
        write_layout(layouts + 34 * (i + 1) - 34, plans[i], 1);
    }
    // Side 0 gets kind 2 and side 1 kind 0, so the sides use different plans and a swapped side
    // fails the comparison.
    put_u8(sh::ram::side_image_values, 2);
    put_u8(0x80130926, 0);
    for (uint8_t side = 0; side < 2; side++) {
        const uint32_t team = us::ram::team_records.address_of(side);
        // Side 1 uses formation 16, the last valid one; the fatal check at the end stores 17.
        put_u8(team + 1, static_cast<uint8_t>(side == 0 ? 5 : 16));
        for (int slot = 0; slot < 11; slot++) {
            const uint8_t f = side == 0 ? 5 : 16;
            // The side's own copy begins at +0x7F4 of its team record and is indexed like the
            // shared table. Fresh coordinates go into the copy alone, while the expected line
            // still comes from the shared table.
            const uint32_t e = team + 0x7F4 + 6 * (11 * f + slot);
            const int16_t x = static_cast<int16_t>(std::uniform_int_distribution<int>(-900, 900)(g));
            const int16_t y = static_cast<int16_t>(std::uniform_int_distribution<int>(-900, 900)(g));
            put_u16(e, static_cast<uint16_t>(x));
            put_u16(e + 2, static_cast<uint16_t>(y));
            const uint32_t s = indexed_sprite(100, 0, motion_addr);
            const int line = line_of(f, slot);
            const auto motion_xy = [&] { return point(static_cast<int16_t>(u16(motion_addr + 0x14)), static_cast<int16_t>(u16(motion_addr + 0x18))); };
            run(sh::fn::place_sprite_on_pitch_view, s, side, slot, view_layout);
            // The copy's y is used as stored, without the negation that the shared table's
            // accessor applies.
            EXPECT_EQ(motion_xy(), reference_view(view, line, x, y, 1.25)) << int(side) << " " << slot;
            run(sh::fn::place_sprite_on_pitch_plan, s, side, slot);
            EXPECT_EQ(motion_xy(), reference_flat(plans[side == 0 ? 2 : 0], line, x, y)) << int(side) << " " << slot;
        }
    }
    // A formation byte past the seventeen.
    put_u8(us::ram::team_records.address_of(1) + 1, 17);
    EXPECT_FATAL(run(sh::fn::place_sprite_on_pitch_plan, indexed_sprite(100, 0, motion_addr), 1u, 0u), 1,
                 "place_sprite_on_pitch_plan");
}

TEST_F(FormationTables, MarkersReplaceACoordinateByLayoutMode) {
    std::mt19937 g(5);
    const Layout l = random_layout(g);
    write_layout(marker_layout, l, 1);
    put_k(0.75);
    // Side 1 plays formation 9, the same one whose shared entries are edited in the loop and which
    // the direct call names.
    put_u8(us::ram::team_records.address_of(1) + 1, 9);
    put_u8(ram::current_side.addr, 1);
    support::RoutineStub start(fn::set_motion_start);
    struct Case {
        us::routine_id routine;
        uint8_t slot, role;
        bool start_position;
        int mode;
    };
    const Case cases[] = {
        {sh::fn::place_formation_marker, 0, 0, false, 0},          {sh::fn::place_formation_marker, 10, 3, false, 0},
        {sh::fn::set_formation_marker_start_mode1, 4, 3, true, 1}, {sh::fn::set_formation_marker_start_mode2, 4, 3, true, 2},
        {sh::fn::set_formation_marker_start_mode2, 5, 2, true, 2}, {sh::fn::set_formation_marker_start_mode2, 6, 0x83, true, 2},
        {sh::fn::set_formation_marker_start_mode3, 7, 1, true, 3}, {sh::fn::set_formation_marker_start_mode4, 8, 1, true, 4},
    };
    for (const Case& c : cases) {
        const uint32_t e = table + 6 * (11 * 9 + c.slot);
        put_u8(e + 4, c.role);
        int16_t x = static_cast<int16_t>(u16(e));
        // Modes that keep y take it negated from the shared table; the 300 and -300 of modes 3 and
        // 4 go into the projection as they are.
        int16_t y = static_cast<int16_t>(-static_cast<int16_t>(u16(e + 2)));
        if (c.mode == 1) {
            x = -60;
        } else if (c.mode == 2) {
            x = c.role == 3 ? 0 : 60;
        } else if (c.mode == 3) {
            y = 300;
        } else if (c.mode == 4) {
            y = -300;
        }
        const uint32_t want = reference_view(l, c.role & 3, x, y, 0.75);
        EXPECT_EQ(run(sh::fn::compute_formation_slot_screen_pos, 0u, c.slot, 9u, uint32_t(c.mode)), want) << c.routine;
        // The marker routines take their slot from the script register, so it has to be set before
        // each run.
        run(fn::set_script_register, uint32_t{c.slot});
        const uint32_t s = indexed_sprite(100, 0, motion_addr);
        // The marker value in the upper halfword of the sprite's x shows whether a start-position
        // routine moved the sprite itself.
        put_u32(s + 0x20, 0x7FFF0000);
        // The stub lives across all cases and keeps its calls, so the check compares with the
        // count before this run.
        const size_t starts = start.call_count();
        EXPECT_EQ(run(c.routine, s, motion_addr), 0u);
        if (c.start_position) {
            ASSERT_EQ(start.call_count(), starts + 1);
            EXPECT_EQ(start.calls().back().arg(0), motion_addr);
            EXPECT_EQ(point(static_cast<int16_t>(start.calls().back().arg(1)), static_cast<int16_t>(start.calls().back().arg(2))), want)
                << c.routine << " " << int(c.slot);
            EXPECT_EQ(u16(s + 0x20), 0x7FFF) << "the sprite stays";
        } else {
            EXPECT_EQ(start.call_count(), starts);
            EXPECT_EQ(point(sprite(s).x(), sprite(s).y()), want) << int(c.slot);
        }
    }
}

} // namespace

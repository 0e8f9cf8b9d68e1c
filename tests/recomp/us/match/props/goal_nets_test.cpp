// The goal nets: where the mirrored ball meets the net model, how far each vertex follows it,
// the fade after the last contact, and which net draws the deformable list.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "props_test.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/scene_object.hpp"
#include "us_common/shootout.hpp"

namespace {

using namespace props_test;

// Two records lie side by side here. The ball state fills the first 16 bytes, with the position in
// three floats from +0x04; the record that reset_record_80271c38 clears starts at +0x10, with
// settled.
constexpr uint32_t frame = 0x80271C28;
constexpr uint32_t mirrored = frame + 0x00;
constexpr uint32_t contact = frame + 0x01;
constexpr uint32_t settled = frame + 0x10;
constexpr uint32_t count = frame + 0x11;
constexpr uint32_t contact_uv = frame + 0x14;
constexpr uint32_t contact_ball = frame + 0x1C;
// Two object addresses: entry 0 is the unturned net at the +z end, entry 1 the net turned by 180
// degrees.
constexpr uint32_t nets = frame + 0x28;
constexpr uint32_t static_list = us::match::ram::static_net_list;
constexpr uint32_t bulge_list = us::match::ram::bulging_net_list;

class GoalNets : public PropsTest {
protected:
    GoalNets() {
        run(fn::create_goal_nets);
        run(fn::reset_record_80271c38);
    }
    uint32_t net(uint32_t i) const { return u32(nets + 4 * i); }
    uint32_t net_list(uint32_t i) const { return u32(net(i) + 0x24); }
};

// The net model's regions in double precision: the net coordinates, or none.
struct located {
    bool touches;
    double u, v;
};
// The net unrolls into a strip: u runs 0 to 1 over one side, 1 to 2 over the back and 2 to 3 over
// the other side, while v climbs from 0 at the ground to 1 at the bar and to 2 at the front of the
// roof. For (0, 100, 5400), hn is 0.388 and d is 330 / 149.2 = 2.21, so the ball is on the back at
// u 1.5, v 0.388.
located reference_location(double x, double y, double z) {
    const double hn = y / 258.0;
    // The net is 179 deep at the ground and 102 at bar height, so d reaches 1 on the sloping back
    // at each height.
    const double d = (z - 5070.0) / (179.0 - 77.0 * hn);
    const double xn = x / 375.0;
    // lu and lv are the panel's lower corner. A ball far beyond a panel is held to its unit
    // square, so it cannot spill into a neighbour's coordinates.
    const auto clamp = [](double lu, double lv, double u, double v) {
        return located{true, std::clamp(u, lu, lu + 1), std::clamp(v, lv, lv + 1)};
    };
    if (z < 5040.0) return {false, -1, -1};
    // The order settles the corners: the sides come before the roof and the roof before the back.
    // A ball at x -450, y 300 belongs to the side, with v held at 1, although it is also above the
    // bar.
    if (xn < -1) return clamp(0, 0, d, hn);
    if (xn > 1) return clamp(2, 0, 3 - d, hn);
    if (hn > 1) return clamp(1, 1, 0.5 * xn + 1.5, 2 - d);
    if (d > 1) return clamp(1, 0, 0.5 * xn + 1.5, hn);
    return {false, -1, -1};
}

TEST_F(GoalNets, LocatesTheMirroredBallOnPanelsRoofAndBackOverAGrid) {
    const uint32_t u_out = scratch;
    const uint32_t v_out = scratch + 4;
    int touching = 0;
    int inside = 0;
    for (float x = -520.0f; x <= 520.0f; x += 37.0f) {
        for (float y = 0.0f; y <= 420.0f; y += 23.0f) {
            for (float z = 4990.0f; z <= 5420.0f; z += 17.0f) {
                // Points on a region border may fall either way in single precision.
                const double hn = y / 258.0, xn = x / 375.0, d = (z - 5070.0) / (179.0 - 77.0 * hn);
                // The two precisions could choose different panels at a border, where the
                // coordinates may jump, so such points are left out.
                if (std::fabs(std::fabs(xn) - 1) < 1e-4 || std::fabs(hn - 1) < 1e-4 || std::fabs(d - 1) < 1e-4) {
                    continue;
                }
                SCOPED_TRACE(testing::Message() << "x " << x << " y " << y << " z " << z);
                // 7 lies outside each possible answer, which is -1 or 0 to 3, so an output the
                // routine fails to write shows up.
                put_f32(u_out, 7.0f);
                put_f32(v_out, 7.0f);
                run(fn::locate_ball_on_goal_net, x, y, z, u_out, v_out);
                const located want = reference_location(x, y, z);
                ASSERT_NEAR(f32(u_out), want.u, 1e-4);
                ASSERT_NEAR(f32(v_out), want.v, 1e-4);
                (want.touches ? touching : inside)++;
            }
        }
    }
    // The grid reaches every region, the mouth and the space in front of the net included.
    EXPECT_GT(touching, 1000);
    EXPECT_GT(inside, 1000);
}

TEST_F(GoalNets, BulgeWeightsFallOffCubicallyFadeAndKeepTheSeams) {
    // Four grids of 3 x 2 vertices; the third has no rows. Rest records and vertices in scratch.
    const uint32_t table = scratch + 0x100;
    const uint32_t rests = scratch + 0x200;
    const uint32_t vertices = scratch + 0x800;
    put_u32(us::match::ram::net_grid_table.addr, table);
    struct vertex_case {
        float ru, rv;
        bool fixed;
    };
    // The fixed vertices lie on the frame or its seams: u 0 or 3, v 2, the tops of the sides at v
    // 1, and the roof's edges at u 1 and 2. The seam between back and roof, such as (1.5, 1.0), is
    // free to move.
    const vertex_case cases[] = {
        {0.5f, 0.5f, false}, {0.7f, 0.0f, false}, {1.5f, 0.9f, false}, {0.0f, 0.5f, true},  {3.0f, 0.2f, true},
        {0.5f, 2.0f, true},  {0.5f, 1.0f, true},  {2.5f, 1.0f, true},  {1.0f, 1.5f, true},  {2.0f, 1.2f, true},
        {1.5f, 1.0f, false}, {1.5f, 1.5f, false}, {2.9f, 0.4f, false}, {1.2f, 0.3f, false}, {0.2f, 0.2f, false},
        {1.1f, 1.9f, false}, {2.2f, 0.8f, false}, {1.6f, 0.6f, false},
    };
    const uint32_t per_grid = 6;
    for (uint32_t g = 0; g < 4; g++) {
        const uint32_t at = table + 12 * g;
        put_u32(at, rests + 20 * per_grid * g);
        put_u32(at + 4, vertices + 16 * per_grid * g);
        // These bytes are the last column and row, not counts: 2 and 1 make 3 x 2 vertices. 0x80
        // is negative as a signed byte, so the row loop has nothing to do.
        put_u8(at + 8, 2);
        put_u8(at + 9, g == 2 ? 0x80 : 1);
    }
    for (uint32_t i = 0; i < 4 * per_grid; i++) {
        const vertex_case& c = cases[i % std::size(cases)];
        // A rest record is five floats, the position followed by u and v. The 16-byte vertex it
        // drives holds its position as three 16-bit integers.
        const uint32_t rest = rests + 20 * i;
        put_f32(rest, 100.0f + i);
        put_f32(rest + 4, 50.0f + i);
        put_f32(rest + 8, 5100.0f + i);
        put_f32(rest + 12, c.ru);
        put_f32(rest + 16, c.rv);
    }
    const float contact_pos[3] = {160.0f, 180.0f, 5300.0f};
    for (uint32_t axis = 0; axis < 3; axis++) {
        put_f32(contact_ball + 4 * axis, contact_pos[axis]);
    }
    const float u = 1.2f, v = 0.6f;
    struct fade_case {
        uint8_t count, screen_mode;
        double factor;
    };
    // The factor normally drops by a tenth per frame, so count 6 leaves 0.4. In screen mode 3
    // there is no slope: full at count 1, nothing at count 2.
    for (const fade_case& f : {fade_case{0, 0, 1.0}, fade_case{1, 0, 0.9}, fade_case{6, 0, 0.4}, fade_case{10, 0, 0.0},
                               fade_case{1, 3, 1.0}, fade_case{2, 3, 0.0}}) {
        SCOPED_TRACE(testing::Message() << "count " << int(f.count) << " mode " << int(f.screen_mode));
        // Refilling before each case makes an untouched coordinate read 0x1111 and keeps results
        // of the previous case from passing as new ones.
        fill_rdram(vertices, 0x11, 16 * 4 * per_grid);
        put_u8(count, f.count);
        put_u8(ram::hud_mode.addr, f.screen_mode);
        run(fn::bulge_goal_net, u, v);
        for (uint32_t i = 0; i < 4 * per_grid; i++) {
            SCOPED_TRACE(i);
            const vertex_case& c = cases[i % std::size(cases)];
            const uint32_t vertex = vertices + 16 * i;
            if (c.fixed || i / per_grid == 2) {
                EXPECT_EQ(u16(vertex), 0x1111);
                EXPECT_EQ(u16(vertex + 2), 0x1111);
                EXPECT_EQ(u16(vertex + 4), 0x1111);
                continue;
            }
            const double dist = std::hypot(double(u) - c.ru, double(v) - c.rv);
            const double w = 1.0 - std::min(1.0, dist);
            // For vertex 10 at (1.5, 1.0) the distance is hypot(0.3, 0.4) = 0.5, so the weight at
            // full strength is 0.125 and x goes from 110 to 110 + 50 * 0.125 = 116.25, stored as
            // 116. From distance 1 on the weight is 0 and the rest position itself is written.
            const double weight = w * w * w * f.factor;
            const double rest[3] = {100.0 + i, 50.0 + i, 5100.0 + i};
            for (uint32_t axis = 0; axis < 3; axis++) {
                const double want = std::trunc(rest[axis] + (contact_pos[axis] - rest[axis]) * weight);
                if (axis == 1 && c.rv == 0.0f) {
                    // On the ground only x and z move.
                    EXPECT_EQ(u16(vertex + 2), 0x1111);
                } else {
                    // A difference of 1 is allowed because single and double precision can fall on
                    // either side of a whole number before truncation.
                    EXPECT_NEAR(s16(vertex + 2 * axis), want, 1.0) << "axis " << axis;
                }
            }
        }
    }
}

TEST_F(GoalNets, ABulgeHoldsOnContactAndFadesOverNineFramesThenBothNetsAreStatic) {
    // The stub only counts calls and records arguments, so no vertex data is needed and the net's
    // state can be followed alone.
    support::RoutineStub bulge(fn::bulge_goal_net);
    // A ball deep in the back of the +z net.
    put_f32(frame + 0x04, 0.0f);
    put_f32(frame + 0x08, 100.0f);
    put_f32(frame + 0x0C, 5400.0f);
    put_u8(mirrored, 0);
    put_u8(contact, 1);
    run(fn::update_goal_nets);
    EXPECT_EQ(u8(settled), 0);
    EXPECT_EQ(u8(count), 1);
    ASSERT_EQ(bulge.call_count(), 1u);
    EXPECT_EQ(net_list(0), bulge_list);
    EXPECT_EQ(net_list(1), static_list);
    const float u = f32(contact_uv);
    // The contact frame made one bulge call and count 1. Nine more frames follow with the stored
    // coordinates, count 2 to 10, and the tenth clears the count: ten calls in all.
    put_u8(contact, 0);
    for (uint32_t later = 1; later <= 11; later++) {
        SCOPED_TRACE(later);
        run(fn::update_goal_nets);
        if (later <= 9) {
            EXPECT_EQ(u8(count), later + 1);
            EXPECT_EQ(u8(settled), 1);
            EXPECT_EQ(bulge.call_count(), 1u + later);
            EXPECT_EQ(bulge.calls().back().arg_f12(), u);
            EXPECT_EQ(net_list(0), bulge_list);
        } else {
            EXPECT_EQ(u8(count), 0);
            EXPECT_EQ(bulge.call_count(), 10u);
            EXPECT_EQ(net_list(0), static_list);
            EXPECT_EQ(net_list(1), static_list);
        }
    }
}

TEST_F(GoalNets, TheBallsHalfChoosesTheBulgingNetAndTheContactSource) {
    support::RoutineStub bulge(fn::bulge_goal_net);
    const uint32_t ball = us::ram::ball_addr;
    put_u32(ram::ball_pointer.addr, ball);
    struct side_case {
        float z;
        uint8_t mirror;
        uint32_t first, second;
    };
    // z = 0 counts as the -z half: the turned net bulges.
    for (const side_case& c : {side_case{0.0f, 1, static_list, bulge_list}, side_case{-450.0f, 1, static_list, bulge_list},
                               side_case{520.0f, 0, bulge_list, static_list}}) {
        SCOPED_TRACE(c.z);
        put_f32(ball, 3.0f);
        put_f32(ball + 4, -2.0f);
        put_f32(ball + 8, c.z);
        put_u16(ram::play_state.addr, 0x1000);
        run(fn::track_ball_for_goal_nets);
        EXPECT_EQ(u8(mirrored), c.mirror);
        EXPECT_EQ(u8(contact), 1);
        // A half turn negates x and z together, which brings a ball at either end into the same
        // model space. Ball coordinates are multiplied by ten for it, matching the nets' scale of
        // 0.1.
        const float x = c.mirror ? -30.0f : 30.0f;
        EXPECT_FLOAT_EQ(f32(frame + 0x04), x * 1.1f);
        // The ball's height of -2 is raised to 0, so v does not start below the ground.
        EXPECT_EQ(f32(frame + 0x08), 0.0f);
        const float z = c.mirror ? -c.z * 10.0f : c.z * 10.0f;
        // Depth behind 5070 is stretched by a quarter: z 520 becomes 5200 and then 5232.5.
        EXPECT_FLOAT_EQ(f32(frame + 0x0C), (z - 5070.0f) * 1.25f + 5070.0f);
        EXPECT_EQ(u32(net(0) + 0x78), us::match::ram::match_net_list);
        // A frame after a contact frame keeps the bulge on the same net.
        put_u8(settled, 0);
        // By the regions above none of these positions meets a panel; z 520 gives d = 162.5 / 179
        // = 0.91. The bulge must come from the count of 1.
        put_u8(count, 1);
        run(fn::update_goal_nets);
        EXPECT_EQ(net_list(0), c.first);
        EXPECT_EQ(net_list(1), c.second);
    }
    // In the penalty scene the shot ball's net flag counts, and the nets carry its word.
    put_u8(ram::scene_number.addr, 14);
    // The play state still carries the bit that meant contact in the loop above, so a contact of 0
    // shows that this scene ignores it.
    put_u16(ram::play_state.addr, 0x1000);
    const uint32_t shot_flags = us::shootout_state::addr_in_ram + 0x1EC + 0x30;
    put_u16(shot_flags, 0x0100);
    run(fn::track_ball_for_goal_nets);
    EXPECT_EQ(u8(contact), 0);
    EXPECT_EQ(u32(net(1) + 0x78), us::match::ram::penalty_net_list);
    // Of the two flag values only 0x0200 counts as contact. The getter is called directly, without
    // tracking the ball first.
    put_u16(shot_flags, 0x0200);
    EXPECT_EQ(run(fn::get_goal_net_contact_flag), 1u);
}

TEST_F(GoalNets, CreatedTurnedAndScaledAndTheRecordingKeepsTheBallState) {
    for (uint32_t i = 0; i < 2; i++) {
        const us::scene_object o(rdram, net(i), "test");
        EXPECT_EQ(o.display_list(), static_list);
        EXPECT_EQ(o.flags() & 0x04082050u, 0x04082050u);
        EXPECT_FLOAT_EQ(o.scale_y(), 0.1f);
        // Both ends share one model, and the second object's turn is what the mirrored coordinates
        // undo.
        EXPECT_EQ(o.word_64_float(), i == 0 ? 0.0f : 180.0f);
    }
    put_u8(mirrored, 1);
    put_u8(contact, 1);
    put_f32(frame + 0x04, 1.5f);
    put_f32(frame + 0x08, 2.5f);
    put_f32(frame + 0x0C, 3.5f);
    const uint32_t block = scratch + 600;
    run(fn::save_goal_net_state, block);
    // The two state bytes are widened to 16 bits in the block, and the position's z sits at +12.
    EXPECT_EQ(u16(block), 1);
    EXPECT_EQ(u16(block + 2), 1);
    EXPECT_EQ(f32(block + 12), 3.5f);
    // The live state is overwritten first, so the values checked after the restore can only come
    // from the block.
    put_u8(mirrored, 0);
    put_u8(contact, 0);
    put_f32(frame + 0x08, 0.0f);
    run(fn::restore_goal_net_state, block);
    EXPECT_EQ(u8(mirrored), 1);
    EXPECT_EQ(u8(contact), 1);
    EXPECT_EQ(f32(frame + 0x08), 2.5f);
    // Reset: settled, no count, no contact; the next frame shows both nets static.
    put_u8(settled, 0);
    run(fn::reset_record_80271c38);
    EXPECT_EQ(u8(settled), 1);
    EXPECT_EQ(u8(count), 0);
    EXPECT_EQ(f32(contact_ball + 8), 0.0f);
}

} // namespace

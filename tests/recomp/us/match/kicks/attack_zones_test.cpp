// Attack zones and play targets: the zone index, the target limits, wide targets, the lane
// marking checked against a 28-lane model of the test's own, the free-lane draw, the lane target
// short of the goal arc at either end, and the routes of the zone pair table.
#include <gtest/gtest.h>

#include <cmath>

#include "kick_test.hpp"
#include "us_common/addresses/match.hpp"

namespace {

using namespace kick_test;

// One byte per pair of zones, sixteen to a row: the kicker's zone picks the row and the partner's
// the column, so zones 3 and 9 read byte 16 * 3 + 9 = 57.
constexpr uint32_t zone_pairs = ::us::match::ram::zone_pair_runs.addr;
constexpr uint32_t position_flags = us::match::ram::position_flags_by_index.addr;

// Fixture for the partner in slot 7 and the play record of his side, where the routines under test
// leave lanes and targets. Side 0 attacks +z. The constructor lines side 1 up at z -450 to -350,
// behind a side 0 partner, so an opponent counts as ahead only where a test moves him.
class ZoneTest : public KickTest {
protected:
    static constexpr uint32_t partner_slot = 7;

    ZoneTest() {
        for (uint32_t i = 0; i < 11; i++) {
            match.place(1, i, 300.0f, -450.0f + 10.0f * static_cast<float>(i));
        }
    }
    uint32_t partner(uint32_t s = side) const { return MatchState::figure(s, partner_slot); }
    static uint32_t record(uint32_t s) { return s == 0 ? play_record_0 : play_record_1; }
    // The record holds targets as signed halfwords, z at +0x5E and x at +0x60. The cast matters:
    // without it every negative target would read back as a large positive number.
    int16_t target_z(uint32_t s = side) const { return static_cast<int16_t>(u16(record(s) + 0x5E)); }
    int16_t target_x(uint32_t s = side) const { return static_cast<int16_t>(u16(record(s) + 0x60)); }
    // The chosen lane's x at +0x5C, which choose_free_lane writes and set_lane_play_target reads.
    void lane_x(int16_t x, uint32_t s = side) { put_u16(record(s) + 0x5C, static_cast<uint16_t>(x)); }
};

TEST_F(ZoneTest, ZoneIndexByForwardAndSidewaysPosition) {
    struct row {
        uint32_t side;
        float x;
        float z;
        uint32_t zone;
    };
    // The rows fit zone = 4 * sideways band + forward band. For side 0, x = 250 is band 3 and z =
    // 300 is band 3, giving 15. The limits are tested from both sides: (200, 450) is 8 while
    // (200.1, 449.9) is 13. Side 1 negates both coordinates first, so (-150, -445) lands in zone 9
    // like (150, 445) for side 0.
    const row rows[] = {
        {0, 150.0f, 445.0f, 9},  {0, 250.0f, 300.0f, 15}, {0, -250.0f, 460.0f, 0}, {0, -100.0f, 399.9f, 6},
        {0, 0.0f, 350.0f, 6},    {0, 200.0f, 450.0f, 8},  {0, 200.1f, 449.9f, 13}, {1, -150.0f, -445.0f, 9},
        {1, 250.0f, -300.0f, 3},
    };
    for (const row& c : rows) {
        match.place(c.side, partner_slot, c.x, c.z);
        EXPECT_EQ(run(fn::get_attack_zone_index, partner(c.side)), c.zone) << c.side << ": " << c.x << ", " << c.z;
    }
}

TEST_F(ZoneTest, TargetsAheadAndOnTheWings) {
    struct row {
        uint32_t side;
        float x;
        float z;
        int32_t n;
        int16_t tz;
        int16_t tx;
    };
    // The target is n further on in the side's attacking direction, held within 499 in z and 341
    // in x, with fractions cut towards zero: 480 + 100 stops at 499, 100.9 + 60 gives 160, and for
    // side 1 100.9 - 60 gives 40.
    for (const row& c : {row{0, 10.0f, 480.0f, 100, 499, 10}, row{0, -345.0f, 0.0f, 100, 100, -341},
                         row{1, 345.5f, -480.0f, 100, -499, 341}, row{0, 12.7f, 100.9f, 60, 160, 12},
                         row{1, -12.7f, 100.9f, 60, 40, -12}}) {
        match.place(c.side, partner_slot, c.x, c.z);
        run(fn::set_play_target_ahead, partner(c.side), c.n);
        EXPECT_EQ(target_z(c.side), c.tz) << c.x << ", " << c.z;
        EXPECT_EQ(target_x(c.side), c.tx) << c.x << ", " << c.z;
    }
    // Wide targets: strictly inside +-300 move out to it, 0 stays.
    for (const auto& [z, tz] : {std::pair{20.0f, 300}, std::pair{-105.0f, -300}, std::pair{-100.0f, 0}, std::pair{250.0f, 350},
                                std::pair{-400.0f, -300}}) {
        // The wide target starts 100 ahead: 20 becomes 120 and is moved out to 300, -105 becomes
        // -5 and goes to -300, -100 lands exactly on 0 and stays, and 250 becomes 350, which is
        // already far enough out.
        match.place(side, partner_slot, 0.0f, z);
        run(fn::set_wide_play_target, partner());
        EXPECT_EQ(target_z(), tz) << z;
    }
    // Out wide: beyond 250, or beyond 200 at a wide position (flags 0x130 of its position's entry).
    struct wide_row {
        float x;
        uint16_t flags;
        uint32_t wide;
    };
    // The fraction is dropped before the comparison, so 250.9 is not beyond 250 and 200.5 is not
    // beyond 200 even at a wide position. Flag 0x400 lies outside the mask and leaves the limit at
    // 250.
    for (const wide_row& c : {wide_row{250.9f, 0, 0}, wide_row{251.0f, 0, 1}, wide_row{220.0f, 0x100, 1}, wide_row{-220.0f, 0x10, 1},
                              wide_row{220.0f, 0x400, 0}, wide_row{-260.0f, 0, 1}, wide_row{200.5f, 0x130, 0}}) {
        match.place(side, partner_slot, c.x, 100.0f);
        put_u16(position_flags + 2 * partner_slot, c.flags);
        EXPECT_EQ(run(fn::is_receiver_out_wide, partner()), c.wide) << c.x << " " << c.flags;
    }
}

// The test's model of the lanes: lane k holds x below -325 + 25 k (lane 27: the rest).
uint32_t model_lane(float x) {
    // The first limit above x wins, so a lane includes its lower edge: x = 12 fails 0 at k = 13
    // and passes 25 at k = 14, which makes lane 14 hold 0 up to 25. Lane 0 also takes everything
    // below -325.
    for (uint32_t k = 0; k < 27; k++) {
        if (x < static_cast<float>(-325 + 25 * static_cast<int32_t>(k))) {
            return 1u << k;
        }
    }
    return 1u << 27;
}

TEST_F(ZoneTest, LaneMarkingMatchesTheModel) {
    struct opponent {
        uint32_t slot;
        float x;
        float z;
        uint16_t active;
    };
    struct row {
        const char* name;
        uint32_t side;
        float px;
        float pz;
        std::vector<opponent> opponents;
    };
    const row rows[] = {
        {"free lane", 0, 12.0f, 100.0f, {{2, -200.0f, 300.0f, 1}, {3, 120.0f, 141.0f, 1}, {4, -40.0f, 200.0f, 1}}},
        {"taken by a neighbour", 0, 12.0f, 100.0f, {{2, 40.0f, 300.0f, 1}, {3, -330.0f, 160.0f, 1}}},
        {"on the line is not ahead", 0, 12.0f, 100.0f, {{2, 10.0f, 140.0f, 1}, {3, 12.0f, 139.0f, 1}}},
        {"inactive and the first figure are not listed", 0, 12.0f, 100.0f, {{0, 10.0f, 300.0f, 1}, {5, 12.0f, 300.0f, 0}}},
        {"lane 27 and the far lanes", 0, 340.0f, 100.0f, {{6, 1000.0f, 300.0f, 1}, {7, -400.0f, 300.0f, 1}}},
        {"attacking -z", 1, -60.0f, -100.0f, {{2, 100.0f, 300.0f, 1}, {3, -60.0f, -200.0f, 1}}},
        {"attacking -z, free", 1, -60.0f, -100.0f, {{2, -60.0f, 300.0f, 1}, {3, -60.0f, -139.0f, 1}, {4, 0.0f, -141.0f, 1}}},
    };
    for (const row& c : rows) {
        SCOPED_TRACE(c.name);
        const uint32_t other = 1 - c.side;
        // Every row starts with all opponents active but behind the partner's line, which also
        // undoes the positions and the inactive figure of the row before. Only the figures a row
        // lists can occupy a lane.
        for (uint32_t i = 0; i < 11; i++) {
            match.place(other, i, 0.0f, c.side == 0 ? -450.0f : 450.0f);
            match.fig(other, i).active() = 1;
        }
        for (const opponent& o : c.opponents) {
            match.place(other, o.slot, o.x, o.z);
            match.fig(other, o.slot).active() = o.active;
        }
        match.place(c.side, partner_slot, c.px, c.pz);
        // A low signed value here lets the depth test pass so that the marking runs; the end of
        // this test writes 91 to make it fail.
        put_u16(MatchState::team(c.side) + 0xE8A, static_cast<uint16_t>(-400));
        // The low bits are set beforehand to show that a free result adds only the top bit and
        // keeps the rest of the word.
        put_u32(record(c.side), 0x5);
        // The model: opponents 1 to 10, active, strictly beyond the line 40 ahead of the partner.
        const float line = c.side == 0 ? c.pz + 40.0f : c.pz - 40.0f;
        uint32_t occupied = 0;
        for (uint32_t i = 1; i < 11; i++) {
            const us::match_figure o = match.fig(other, i);
            const float z = o.pos_z();
            if (o.active() != 0 && (c.side == 0 ? z > line : z < line)) {
                occupied |= model_lane(o.pos_x());
            }
        }
        const uint32_t lane = model_lane(c.px);
        // The partner needs his own lane and both neighbours clear. For lane 27 the left shift
        // sets bit 28, which no opponent can occupy, and the routine is expected to store that bit
        // too.
        const uint32_t around = lane | (lane << 1) | (lane >> 1);
        const uint32_t free = (around & occupied) == 0 ? 1 : 0;
        EXPECT_EQ(run(fn::is_receiver_lane_free, partner(c.side)), free);
        EXPECT_EQ(u32(record(c.side) + 0x50), occupied);
        EXPECT_EQ(u32(record(c.side) + 0x54), around);
        EXPECT_EQ(u32(record(c.side) + 0x58), lane);
        EXPECT_EQ(u32(record(c.side)), free != 0 ? 0x80000005u : 0x5u);
    }
    // Once marked the lanes are only compared; too little depth gives 0 without marking.
    put_u32(play_record_0, 0x80000000);
    put_u32(play_record_0 + 0x50, 0x10);
    put_u32(play_record_0 + 0x54, 0x20);
    // At x = 300 the partner stands in lane 26, so a fresh marking would overwrite the planted
    // words. Their survival shows that the top bit of the record's first word skips the marking,
    // and the result is just whether 0x10 and 0x20 overlap.
    match.place(side, partner_slot, 300.0f, 100.0f);
    EXPECT_EQ(run(fn::is_receiver_lane_free, partner()), 1u);
    EXPECT_EQ(u32(play_record_0 + 0x54), 0x20u);
    put_u32(play_record_0 + 0x54, 0x10);
    EXPECT_EQ(run(fn::is_receiver_lane_free, partner()), 0u);
    // With the top bit cleared the lanes would be marked again, so the unchanged word at +0x54
    // shows that the depth test comes before the marking.
    put_u32(play_record_0, 0);
    put_u16(MatchState::team(side) + 0xE8A, 91);
    EXPECT_EQ(run(fn::is_receiver_lane_free, partner()), 0u);
    EXPECT_EQ(u32(play_record_0 + 0x54), 0x10u) << "nothing recomputed";
}

TEST_F(ZoneTest, FreeLaneDraw) {
    struct row {
        const char* name;
        float px;
        float ball_x;
        uint32_t lane_bit;
        uint32_t occupied;
        std::vector<uint32_t> draws;
        std::vector<uint32_t> bounds;
        int16_t lane_x;
    };
    // The first draw picks among the shifts whose three lanes are all free, in ascending order,
    // and the second picks a place within the 25 units of the lane. In the third row shifts -3 to
    // 0 are all free, draw 1 means -2, and lane 8 starts at -150, so 24 gives -126. With lanes 9
    // to 13 occupied (0x3E00) no shift is free, so the first draw is skipped.
    const row rows[] = {
        {"lane 27 left of the ball: shift 0 only", 340.0f, 345.0f, 27, 0, {0, 7}, {1, 25}, -350 + 25 * 27 + 7},
        {"blocked larger lanes", 0.0f, 5.0f, 10, 1u << 12, {0, 3}, {1, 25}, -350 + 25 * 10 + 3},
        {"right of the ball: shifts -3 to 0", 0.0f, -5.0f, 10, 1u << 12, {1, 24}, {4, 25}, -350 + 25 * 8 + 24},
        {"left of the ball: shifts 0 to 3", 0.0f, 5.0f, 10, 0, {3, 0}, {4, 25}, -350 + 25 * 13},
        {"no free candidate keeps the own lane", 0.0f, 5.0f, 10, 0x3E00, {11}, {25}, -350 + 25 * 10 + 11},
        {"lane 0 right of the ball", -340.0f, -345.0f, 0, 0, {0, 0}, {1, 25}, -350},
    };
    for (const row& c : rows) {
        SCOPED_TRACE(c.name);
        match.place(side, partner_slot, c.px, 100.0f);
        set_f(ball, off::x, c.ball_x);
        const uint32_t lane = 1u << c.lane_bit;
        // The lane is taken from the record and not from the position: x = 0 would be lane 14, yet
        // the rows plant lane 10. The position only decides on which side of the ball the partner
        // stands.
        put_u32(play_record_0 + 0x58, lane);
        put_u32(play_record_0 + 0x54, lane | (lane << 1) | (lane >> 1));
        put_u32(play_record_0 + 0x50, c.occupied);
        bounds.clear();
        draws(c.draws);
        run(fn::choose_free_lane, partner());
        EXPECT_EQ(bounds, c.bounds);
        EXPECT_EQ(static_cast<int16_t>(u16(play_record_0 + 0x5C)), c.lane_x);
    }
}

TEST_F(ZoneTest, LaneTargetStopsShortOfTheGoalArc) {
    struct row {
        uint32_t side;
        float z;
        int16_t lane;
        int16_t tz;
    };
    // The r values fit an arc of radius 80 around z = 509: for lane 60 the root of 6400 - 3600 is
    // 52.9, cut to 52, and 509 - 52 = 457. The distance to the arc is then held between 70 and
    // 100, and the lower limit wins over the arc, so 420 goes on to 490.
    const row rows[] = {
        {0, 300.0f, 60, 400},    // r = 52, 457 - 300 = 157, at most 100
        {0, 420.0f, 60, 490},    // 37, at least 70
        {0, 300.0f, 100, 400},   // outside the arc: 100 ahead
        {0, 380.0f, -79, 480},   // r = 12: 497 - 380 = 117, at most 100
        {1, -420.0f, 60, -490},  // the other end mirrored
        {1, -300.0f, -60, -400},
    };
    for (const row& c : rows) {
        SCOPED_TRACE(testing::Message() << c.side << " " << c.z << " " << c.lane);
        // The partner stands at x = 25, which no row uses as its lane, so the x check proves that
        // the target takes the lane's x and not his own.
        match.place(c.side, partner_slot, 25.0f, c.z);
        lane_x(c.lane, c.side);
        run(fn::set_lane_play_target, partner(c.side));
        EXPECT_EQ(target_z(c.side), c.tz);
        EXPECT_EQ(target_x(c.side), c.lane);
    }
    // No lane chosen yet: the free-lane choice runs first.
    support::RoutineStub choose{fn::choose_free_lane, [this](uint8_t*, recomp_context*) { lane_x(-20); }};
    match.place(side, partner_slot, 25.0f, 300.0f);
    // 1000 stands for no lane chosen. The stub has to write +0x5C itself, because the target is
    // computed from that halfword after the call.
    lane_x(1000);
    run(fn::set_lane_play_target, partner());
    EXPECT_EQ(choose.call_count(), 1u);
    EXPECT_EQ(target_x(), -20);
    EXPECT_EQ(target_z(), 400) << "r = 77: 432 - 300, at most 100";
}

TEST_F(ZoneTest, ZonePairRoutes) {
    support::RoutineStub chooser{fn::choose_pass_target_figure};
    chooser.returns(MatchState::figure(side, partner_slot));
    uint32_t wide = 0, lane_free = 0;
    // The routine asks for two zones, and the stub tells the calls apart by the figure in the
    // first argument: 3 for the kicker, 9 for anyone else.
    logged(fn::get_attack_zone_index, "zone", [this](uint8_t*, recomp_context* ctx) {
        ctx->r2 = static_cast<uint32_t>(ctx->r4) == kicker_addr() ? 3 : 9;
    });
    logged(fn::set_pass_target_towards_goal, "towards goal");
    logged(fn::is_receiver_out_wide, "wide?", [&wide](uint8_t*, recomp_context* ctx) { ctx->r2 = wide; });
    logged(fn::set_wide_play_target, "wide");
    logged(fn::is_receiver_lane_free, "lane?", [&lane_free](uint8_t*, recomp_context* ctx) { ctx->r2 = lane_free; });
    logged(fn::set_lane_play_target, "lane");
    auto& ahead = logged(fn::set_play_target_ahead, "ahead");
    struct row {
        uint8_t pair;
        uint32_t wide;
        uint32_t lane_free;
        std::vector<std::string> calls;
    };
    // A nonzero pair byte goes straight towards goal, even with both answers set to 1. For a zero
    // byte the wide question comes first and a yes ends the search, so the lane is only asked
    // about when he is not wide, and 60 ahead is the last resort.
    const row rows[] = {
        {1, 1, 1, {"zone", "zone", "towards goal"}},
        {0, 1, 1, {"zone", "zone", "wide?", "wide"}},
        {0, 0, 1, {"zone", "zone", "wide?", "lane?", "lane"}},
        {0, 0, 0, {"zone", "zone", "wide?", "lane?", "ahead"}},
    };
    // The rows share one play record: the first run stores the partner and the later ones reuse
    // him, which is why the chooser is expected once for four runs.
    for (const row& c : rows) {
        put_u8(zone_pairs + 16 * 3 + 9, c.pair);
        wide = c.wide;
        lane_free = c.lane_free;
        calls.clear();
        run(fn::choose_by_zone_pair_table, kicker_addr());
        EXPECT_EQ(calls, c.calls);
    }
    // Only the last row reaches this stub, so its first logged call is the one to inspect.
    EXPECT_EQ(std::get<1>(ahead.calls()[0].args<uint32_t, int32_t>()), 60);
    EXPECT_EQ(chooser.call_count(), 1u) << "the partner is chosen once";
    EXPECT_EQ(u32(play_record_0 + 0x44), partner());
    EXPECT_EQ(u32(play_record_0 + 0x40), partner());
    // set_play_target_at_angle: no limits, copied to the team.
    match.place(side, partner_slot, 10.0f, 200.0f);
    // Angle 0 points along +z: 200 + 350.5 is cut to 550, past the 499 at which
    // set_play_target_ahead stops.
    run(fn::set_play_target_at_angle, partner(), 0.0f, 350.5f);
    EXPECT_EQ(target_z(), 550);
    EXPECT_EQ(target_x(), 10);
    EXPECT_EQ(u16(MatchState::team(side) + 0xEDC), 550);
    EXPECT_EQ(u16(MatchState::team(side) + 0xEDE), 10);
}

} // namespace

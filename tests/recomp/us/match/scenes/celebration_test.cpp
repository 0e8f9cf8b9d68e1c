// The goal celebration: the scorer's record, step code, type rewrites and gathering point by
// celebration type, the team-mates sent to their slots (checked against polar geometry), the
// scorer inside the box, behind late, a late lead and the featured-player mode, the rotating
// team-mate variants with their fallbacks, and the point near the scorer kept inside the field.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "goal_scene_test.hpp"
#include "support/call_log.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/match.hpp"
#include "us_common/match_camera.hpp"

#include "synthetic_image/celebration_and_end_scene_records.hpp"

namespace {

namespace fn = us_test::fn;
using support::MatchState;

constexpr uint32_t focus = us::match::ram::scene_focus_figure.addr, step_code = us::match::ram::restart_step.addr,
                   frame_random = us::match::ram::step_random.addr;
constexpr uint32_t counter = us::match::ram::celebration_variant_counter.addr,
                   match_mode = us::kernel::ram::match_mode.addr, period = us::ram::match_period.addr;
constexpr uint32_t scaled_unit = us::match::ram::random_scaled_unit.addr, camera_view = us::ram::camera_view_setting.addr,
                   depth = us::match::ram::celebration_depth.addr;
constexpr uint32_t slot_angles = 0x801F5280, slot_radii = 0x801F52D4, slot_factor = 0x801F55A0;
constexpr uint32_t rect_plus = 0x801F52F8, own_types = 0x801F5318, groups = 0x801F549C, types = 0x801F5450;
constexpr uint32_t gathering = 0x80276E60;
constexpr float pi = 3.1415927f;

class Celebration : public us_test::GoalSceneTest {
protected:
    Celebration() {
        for (uint32_t s = 0; s < 2; s++) {
            put_u32(MatchState::team(s) + 0x24, MatchState::team(1 - s));
        }
        // Slot angle steps of 10 units of 0.01 rad each, radii 30 + 5i.
        for (uint32_t i = 0; i < 6; i++) {
            put_u16(slot_angles + 2 * i, static_cast<uint16_t>(10 * i));
        }
        for (uint32_t i = 0; i < 10; i++) {
            put_u16(slot_radii + 2 * i, static_cast<uint16_t>(30 + 5 * i));
        }
        put_f64(slot_factor, 0.01);
        put_f64(scaled_unit, 0.01);
        // The box of the team that attacks +z: z 400..509, x -100..100.
        match.write_floats(rect_plus, {509.0f, 400.0f, 100.0f, -100.0f});
        put_u8(own_types, 9);
        put_u8(own_types + 1, 24);
        put_u8(own_types + 2, 30);
        // The ordering at +0x6F4: the scorer (slot 9) first, then slots 8, 7, ..., 1, 10.
        const uint16_t order[11] = {9, 8, 7, 6, 5, 4, 3, 2, 1, 10, 0};
        for (uint32_t k = 0; k < 11; k++) {
            put_u16(MatchState::team(0) + 0x6F4 + 8 * k, order[k]);
        }
        // Every figure takes part in the orderings by distance.
        for (uint32_t slot = 0; slot < 11; slot++) {
            put_u16(MatchState::figure(0, slot) + 0xD8, 1);
        }
        put_u32(focus, MatchState::figure(0, 9));
        match.place(0, 9, 100.0f, 300.0f);
        put_u16(MatchState::figure(0, 9) + 0xFC, 1);
        records_.add_with_args(fn::set_player_action_record, "record", 2, 0, [this](recomp_context* c) {
            put_u32(static_cast<uint32_t>(c->r4) + 0xF8, static_cast<uint32_t>(c->r5));
        });
    }
    us::match_figure scorer() const { return match.fig(0, 9); }
    uint32_t record_of(uint32_t slot) const { return u32(MatchState::figure(0, slot) + 0xF8); }
    int16_t point_z() const { return static_cast<int16_t>(u16(MatchState::team(0) + 0xEE8)); }
    int16_t point_x() const { return static_cast<int16_t>(u16(MatchState::team(0) + 0xEEA)); }
    // Team-mates given the gathering record, in the order they were sent.
    std::vector<uint32_t> sent(uint32_t record = gathering) const {
        std::vector<uint32_t> out;
        for (const support::RecordedCall& c : records_.stub(0).calls()) {
            if (c.arg(1) == record) {
                out.push_back(c.arg(0));
            }
        }
        return out;
    }
    void celebrate() { run(fn::set_up_goal_celebration, MatchState::team(0)); }
    void type(uint8_t t) { put_u8(MatchState::figure(0, 9) + 0x132, t); }

    support::CallLog records_;
};

TEST_F(Celebration, ByType) {
    struct Row {
        uint8_t type;
        uint16_t scorer_bits;
        std::vector<uint32_t> draws; // after the random direction
        uint32_t record;
        uint16_t step;
        uint8_t type_after;
        int16_t z, x;
        size_t mates;
    };
    // Team 0 attacks +z with bit 3 clear, so the standard point lies behind the goal line:
    // z = 509 + r2, x = r1 + 87.5 for the scorer at (x 100, z 300).
    const std::vector<Row> rows = {
        {1, 1, {40, 5}, 0x80276E1C, 0, 1, 514, 127, 5},
        {1, 0, {40, 5}, 0x80276E44, 0, 1, 514, 127, 5},    // the flourish: bits 0 and 1 clear
        {3, 1, {40, 5}, 0x80276E1C, 12, 3, 449, 351, 5},   // type 3 is never behind the goal
        {19, 1, {40, 5}, 0x80276E1C, 13, 19, 300, 351, 5}, // the scorer's own depth
        {20, 1, {40, 5}, 0x80276E1C, 14, 20, 300, 351, 5},
        {4, 1, {40, 5}, 0x80276E2C, 0, 25, 514, 127, 4},
        {5, 1, {40, 5}, 0x802772BC, 0, 5, 514, 127, 3}, // bit 0 and farther than 80
        {5, 0, {40, 5}, 0x802772B4, 0, 5, 514, 127, 3},
        {7, 1, {40, 5}, 0x80276E58, 0, 7, 514, 127, 4},
        {9, 1, {40, 5}, 0x80276E50, 0, 9, 514, 127, 5},
        {24, 1, {40, 5}, 0x80276E3C, 0, 24, 514, 127, 5},
        {28, 1, {40, 5}, 0x802772B4, 0, 28, 514, 127, 3},
        {34, 1, {40, 5}, 0x802772D4, 0, 34, 514, 127, 5},
        {11, 1, {20, 50}, 0x80276E1C, 0, 11, 200, 150, 2}, // z - (80 + 20), x + 50
        {39, 1, {}, 0x80277368, 0, 39, 506, 351, 5},
        {41, 1, {40, 5}, 0x80277378, 0, 41, 514, 127, 5},
        {42, 1, {49}, 0x80277388, 0, 42, 300, 301, 5}, // 351 - 50, then the scorer's depth
        {43, 1, {49}, 0x802773A8, 0, 43, 458, 271, 5},
        {45, 1, {49}, 0x80277378, 0, 45, 458, 331, 5},
        {47, 1, {40, 5}, 0x802773F8, 0, 47, 514, 127, 5},
        {8, 1, {40, 5}, 0x80276E1C, 0, 8, 514, 127, 5},   // default group, even rotation: standard
        {48, 0, {40, 5}, 0x80276E44, 0, 48, 514, 127, 5}, // past the types: the default case
        {255, 1, {40, 5}, 0x80276E1C, 0, 255, 514, 127, 5},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "type " << int(row.type) << " bits " << row.scorer_bits);
        type(row.type);
        put_u16(MatchState::figure(0, 9) + 0xFC, row.scorer_bits);
        put_u32(MatchState::figure(0, 9) + 0xC8, 0);
        put_u32(MatchState::team(0) + 0xEA4, 0xF00);
        std::vector<uint32_t> draws = {0};
        draws.insert(draws.end(), row.draws.begin(), row.draws.end());
        match.script_draws(draws);
        const size_t before = records_.stub(0).call_count();
        celebrate();
        EXPECT_EQ(match.draws_left(), 0u);
        EXPECT_EQ(record_of(9), row.record);
        EXPECT_EQ(u16(step_code), row.step);
        EXPECT_EQ(u8(MatchState::figure(0, 9) + 0x132), row.type_after);
        EXPECT_EQ(point_z(), row.z);
        EXPECT_EQ(point_x(), row.x);
        size_t mates = 0;
        for (size_t i = before; i < records_.stub(0).call_count(); i++) {
            mates += records_.stub(0).calls()[i].arg(1) == gathering ? 1 : 0;
        }
        EXPECT_EQ(mates, row.mates);
        EXPECT_EQ((u32(MatchState::figure(0, 9) + 0xC8) & 0x800) != 0, row.record == 0x80276E44);
        EXPECT_EQ(u16(MatchState::figure(0, 9) + 0xF4), 4u);
        EXPECT_EQ(u16(MatchState::figure(0, 3) + 0xF4), 3u);
        // The scene bits start clear; only a point behind the goal line sets 0x800.
        EXPECT_EQ(u32(MatchState::team(0) + 0xEA4) & ~0x800u, 0u);
        EXPECT_EQ(u32(us::match::ram::match_state_flags.addr) & 0x20, 0x20u);
    }
}

TEST_F(Celebration, TurnedAwayFromGoalAndTheTouchLinePoint) {
    put_f32(MatchState::ball + 0x08, 10.0f);
    struct Row {
        uint8_t type;
        float bearing;
        uint16_t camera;
        uint32_t record;
        uint8_t type_after;
        int16_t z, x;
        size_t mates;
        size_t draws;
    };
    put_u16(depth, 450);
    const Row rows[] = {
        {6, 3.1f, 0, 0x80277354, 38, 300, 100, 0, 1}, // more than 120 degrees from the goal way
        {6, 0.5f, 0, 0x80277344, 6, 300, 100, 0, 1},
        // Type 40: z becomes +450, x clamped to 100; 150 away and behind the goal.
        {40, 0.0f, 0, 0x80277398, 40, 450, 100, 5, 3},
        // The second camera style sends it to the default celebration, whose point is drawn anew.
        {40, 0.0f, 1, 0x80276E1C, 40, 514, 127, 5, 5},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << int(row.type) << " " << row.bearing << " " << row.camera);
        type(row.type);
        put_f32(MatchState::figure(0, 9) + 0x44, row.bearing);
        put_u8(camera_view, static_cast<uint8_t>(row.camera));
        const std::vector<uint32_t> all = {0, 40, 5, 40, 5};
        match.script_draws(std::vector<uint32_t>(all.begin(), all.begin() + static_cast<long>(row.draws)));
        const size_t before = records_.stub(0).call_count();
        celebrate();
        EXPECT_EQ(match.draws_left(), 0u);
        EXPECT_EQ(record_of(9), row.record);
        EXPECT_EQ(u8(MatchState::figure(0, 9) + 0x132), row.type_after);
        EXPECT_EQ(point_z(), row.z);
        EXPECT_EQ(point_x(), row.x);
        EXPECT_EQ(records_.stub(0).call_count() - before, row.mates);
        if (row.type == 6) {
            // Along the touch line, towards the middle.
            EXPECT_FLOAT_EQ(f32(MatchState::figure(0, 9) + 0x84), 1.5707964f);
        }
    }
}

TEST_F(Celebration, TeamMatesTakeTheirSlotsRoundThePoint) {
    type(1);
    put_u16(MatchState::team(0) + 0xEE4, 2); // the radii start at entry 2
    put_u16(MatchState::figure(0, 8) + 0xFC, 1);
    support::RoutineStub actions(fn::dispatch_action_setup);
    match.script_draws({0, 40, 5});
    celebrate();
    // The base angle is pi/2 (the point lies at z > 0), slot s adds 0.1 s rad; radius 30 + 5 (2 + s).
    const uint32_t order[5] = {8, 7, 6, 5, 4};
    for (uint32_t s = 0; s < 5; s++) {
        SCOPED_TRACE(s);
        const double angle = 1.5707964 + 0.01 * (10.0 * s);
        const double radius = 30.0 + 5.0 * (2 + s);
        const uint32_t f = MatchState::figure(0, order[s]);
        EXPECT_EQ(u32(f + 0xF8), gathering);
        EXPECT_NEAR(static_cast<int16_t>(u16(f + 0xFE)), std::trunc(514 + radius * std::cos(angle)), 1.0);
        EXPECT_NEAR(static_cast<int16_t>(u16(f + 0x100)), std::trunc(127 + radius * std::sin(angle)), 1.0);
    }
    EXPECT_EQ(u32(MatchState::figure(0, 3) + 0xF8), 0u);
    // Slot 0's figure, with bit 0 of its random bits, also turns (action 48) and is marked.
    ASSERT_EQ(actions.call_count(), 1u);
    EXPECT_EQ(actions.calls()[0].arg(0), MatchState::figure(0, 8));
    EXPECT_EQ(actions.calls()[0].arg(1), 48u);
    EXPECT_EQ(u32(MatchState::figure(0, 8) + 0xC8) & 0x810, 0x810u);
}

// The image's slot tables stand the five team-mates round the gathering point, whichever of the
// five rotations the team's setting word gives: slot s of rotation q at the image's radius
// (q mod 5) + s from the point, each on the pitch side of the line the point lies on (behind the
// goal for type 1, on the touch line for type 19), and no two in one place.
TEST_F(Celebration, TheImagesSlotsStandTheTeamMatesRoundThePoint) {
    namespace image = synthetic_image::scene_records;
    for (uint32_t i = 0; i < 6; i++) {
        put_u16(slot_angles + 2 * i, image::slot_angle_steps[i]);
    }
    for (uint32_t i = 0; i < 10; i++) {
        put_u16(slot_radii + 2 * i, image::slot_radii[i]);
    }
    put_f64(slot_factor, image::slot_angle_factor);
    const uint32_t order[5] = {8, 7, 6, 5, 4};
    size_t sent_before = 0;
    for (const uint8_t t : {uint8_t{1}, uint8_t{19}}) {
        for (uint16_t q = 0; q < 5; q++) {
            SCOPED_TRACE("type " + std::to_string(t) + " rotation " + std::to_string(q));
            for (const uint32_t slot : order) {
                put_u32(MatchState::figure(0, slot) + 0xF8, 0);
            }
            type(t);
            put_u16(MatchState::team(0) + 0xEE4, q);
            match.script_draws({0, 40, 5});
            celebrate();
            ASSERT_EQ(sent().size(), sent_before + 5u);
            sent_before += 5;
            std::vector<std::pair<double, double>> at;
            for (uint32_t s = 0; s < 5; s++) {
                SCOPED_TRACE(s);
                const uint32_t f = MatchState::figure(0, order[s]);
                const double z = static_cast<int16_t>(u16(f + 0xFE)), x = static_cast<int16_t>(u16(f + 0x100));
                // Both coordinates are truncated, so the distance may fall short by up to 1.5.
                EXPECT_NEAR(std::hypot(z - point_z(), x - point_x()), image::slot_radii[q % 5 + s], 1.5);
                EXPECT_LE(std::fabs(x), 351.0) << "past the touch line";
                EXPECT_LE(std::fabs(z), 509.0) << "past the goal line";
                for (const auto& [oz, ox] : at) {
                    EXPECT_GT(std::hypot(z - oz, x - ox), 10.0) << "two team-mates share a place";
                }
                at.emplace_back(z, x);
            }
        }
    }
}

TEST_F(Celebration, SituationsBeforeTheType) {
    // Behind late: the scorer's own record, step 6, no team-mate.
    put_u8(period, 3);
    put_u16(MatchState::team(1) + 0x0C, 2);
    type(1);
    match.script_draws({0});
    celebrate();
    EXPECT_EQ(record_of(9), 0x80276D90u);
    EXPECT_EQ(u16(step_code), 6u);
    EXPECT_EQ(records_.stub(0).call_count(), 0u);
    put_u16(MatchState::team(1) + 0x0C, 0);
    put_u8(period, 0);

    // The featured-player mode: two team-mates at the random direction with the mode's record.
    put_u8(match_mode, 5);
    match.script_draws({0, 20, 50});
    celebrate();
    EXPECT_EQ(record_of(9), 0x80277408u);
    EXPECT_EQ(sent(0x80277418).size(), 2u);
    EXPECT_EQ(u8(MatchState::figure(0, 9) + 0x132), 1u); // the type is never chosen
    put_u8(match_mode, 0);

    // Inside the box: type 44 whatever the scorer held, the point near the scorer.
    match.place(0, 9, 0.0f, 450.0f);
    type(7);
    match.script_draws({0, 0, 10});
    celebrate();
    EXPECT_EQ(u8(MatchState::figure(0, 9) + 0x132), 44u);
    EXPECT_EQ(record_of(9), 0x80276E1Cu);
    EXPECT_EQ(point_z(), 370);
    EXPECT_EQ(point_x(), -10);
}

TEST_F(Celebration, LateOneGoalLead) {
    put_u8(period, 2);
    put_u16(MatchState::team(0) + 0x0C, 2);
    put_u16(MatchState::team(1) + 0x0C, 1);
    match.place(0, 4, 105.0f, 300.0f);
    type(9);
    match.script_draws({0, 40, 5});
    celebrate();
    EXPECT_EQ(match.draws_left(), 0u);
    EXPECT_EQ(record_of(9), 0x80276E1Cu);
    EXPECT_EQ(u16(step_code), 1u);
    EXPECT_EQ(point_z(), 449); // mode 1: never behind the goal
    EXPECT_EQ(point_x(), 351);
    EXPECT_EQ(record_of(4), 0x80276E00u);
    EXPECT_EQ(u32(MatchState::figure(0, 4) + 0xC8) & 0x2000, 0x2000u);
    // Wide of 250 there is no short celebration.
    match.place(0, 9, 250.0f, 300.0f);
    match.script_draws({0, 40, 5});
    celebrate();
    EXPECT_EQ(u16(step_code), 0u);
    EXPECT_EQ(record_of(9), 0x80276E50u);
}

TEST_F(Celebration, TypeFromTheTraitAndTheTeamTable) {
    const uint8_t id = u8(MatchState::team(0));
    put_u8(groups + id, 1);
    put_u8(types + 25 + 3, 20);
    struct Row {
        uint32_t flags;
        uint16_t random;
        float x;
        uint8_t expected;
    };
    const Row rows[] = {
        {0x40000, 0, 100.0f, 30}, // the player's own types, draw 2
        {0, 3, 100.0f, 20},       // group 1, draw 3
        {0, 33, 100.0f, 20},      // 33 mod 30
        {0, 3, 210.0f, 14},       // 20 wide of 200 becomes 14
        {0, 27, 100.0f, 0},       // draws 25..29 leave no type
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.flags << " " << row.random << " " << row.x);
        type(0);
        put_u32(MatchState::member(0, 9) + 0x04, row.flags);
        put_u16(frame_random, row.random);
        match.place(0, 9, row.x, 300.0f);
        match.script_draws(row.flags != 0 ? std::vector<uint32_t>{0, 2, 40, 5} : std::vector<uint32_t>{0, 40, 5});
        celebrate();
        EXPECT_EQ(u8(MatchState::figure(0, 9) + 0x132), row.expected);
    }
    // A team id past the group table is bad data.
    support::FatalThrowScope fatal;
    put_u16(frame_random, 3);
    put_u8(MatchState::team(0), 240);
    EXPECT_FATAL(run(fn::pick_team_celebration_type, MatchState::team(0)), 1, "pick_team_celebration_type");
}

TEST_F(Celebration, TeamMateVariantsRotate) {
    put_u16(MatchState::team(0) + 0xEE4, 1); // odd rotation, even goals: the variants
    match.place(0, 4, 105.0f, 300.0f);
    type(8);
    struct Row {
        uint8_t counter;
        float scorer_x, scorer_z;
        std::vector<uint32_t> draws;
        uint16_t step;
        uint8_t next;
    };
    const std::vector<Row> rows = {
        {0, 100.0f, 300.0f, {0}, 16, 1},            // four in turn
        {1, 100.0f, 300.0f, {0, 49}, 20, 2},        // the chase: the team-mate is 150 or more away
        {1, 250.0f, 440.0f, {0, 30, 40, 5}, 17, 2}, // the point is too near: turn back
        {2, 100.0f, 300.0f, {0, 40, 5}, 18, 3},     // three team-mates
        {3, 100.0f, 300.0f, {0, 40, 5}, 17, 0},     // turn back
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << int(row.counter) << " " << row.scorer_x);
        for (uint32_t slot = 0; slot < 11; slot++) {
            put_u32(MatchState::figure(0, slot) + 0xF8, 0);
            put_u16(MatchState::figure(0, slot) + 0xF6, 0);
        }
        put_u32(MatchState::team(0) + 0xEA4, 0);
        put_u8(counter, row.counter);
        match.place(0, 9, row.scorer_x, row.scorer_z);
        match.script_draws(row.draws);
        celebrate();
        EXPECT_EQ(match.draws_left(), 0u);
        EXPECT_EQ(u16(step_code), row.step);
        EXPECT_EQ(u8(counter), row.next);
    }
}

TEST_F(Celebration, VariantsHandOutTheirRecords) {
    match.place(0, 4, 105.0f, 300.0f);
    match.place(0, 5, 100.0f, 310.0f);
    match.place(0, 6, 100.0f, 320.0f);
    match.place(0, 7, 100.0f, 330.0f);
    // Four in turn: the scorer and the three nearest, delays 1-4, one record.
    run(fn::run_four_in_turn_variant, MatchState::team(0));
    EXPECT_EQ(u32(MatchState::team(0) + 0xEA4) & 0x100, 0x100u);
    const uint32_t in_turn[4] = {9, 4, 5, 6};
    for (uint32_t k = 0; k < 4; k++) {
        EXPECT_EQ(record_of(in_turn[k]), 0x80276E18u) << k;
        EXPECT_EQ(u16(MatchState::figure(0, in_turn[k]) + 0xF6), k + 1) << k;
    }
    EXPECT_EQ(record_of(7), 0u);
    EXPECT_FLOAT_EQ(f32(MatchState::figure(0, 9) + 0x84), 4.712389f);

    // Three team-mates: the nearest leads, the next free three follow with delays 2, 1, 0.
    for (uint32_t slot = 0; slot < 11; slot++) {
        put_u32(MatchState::figure(0, slot) + 0xF8, 0);
    }
    match.script_draws({40, 5});
    EXPECT_EQ(run(fn::try_three_teammates_variant, MatchState::team(0)), 1u);
    EXPECT_EQ(record_of(4), 0x80277280u);
    EXPECT_EQ(u32(MatchState::team(0) + 0xEC0), MatchState::figure(0, 4));
    const uint32_t follow[3] = {5, 6, 7};
    const uint32_t follow_records[3] = {0x80277298, 0x8027729C, 0x80277298};
    for (uint32_t k = 0; k < 3; k++) {
        EXPECT_EQ(record_of(follow[k]), follow_records[k]) << k;
        EXPECT_EQ(u16(MatchState::figure(0, follow[k]) + 0xF6), 2 - k) << k;
    }

    // Turn back: the first team-mate and the partner, who takes the scorer's heading.
    match.script_draws({40, 5});
    run(fn::run_turn_back_variant, MatchState::team(0));
    EXPECT_EQ(record_of(4), 0x80277248u);
    EXPECT_EQ(record_of(5), 0x80277254u);
    EXPECT_EQ(u32(us::match::ram::scene_partner_figure.addr), MatchState::figure(0, 5));
    EXPECT_FLOAT_EQ(f32(MatchState::figure(0, 9) + 0x84), 2.0f * pi); // pi from the point, then turned
    EXPECT_FLOAT_EQ(f32(MatchState::figure(0, 5) + 0x84), 2.0f * pi);
}

TEST_F(Celebration, PointNearTheScorerStaysInside291) {
    struct Row {
        float x, z;
        uint32_t a, b;
        int16_t point_z, point_x;
        float heading;
    };
    const Row rows[] = {
        {250.0f, 300.0f, 0, 99, 220, 291, 1.5707964f},
        {-250.0f, -300.0f, 79, 99, -141, -291, 4.712389f},
        {0.0f, 300.0f, 0, 0, 220, 0, 4.712389f}, // x 0 goes the negative way
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.x);
        match.place(0, 9, row.x, row.z);
        match.script_draws({row.a, row.b});
        run(us::match::s9::fn::place_team_point_near_scorer, MatchState::team(0));
        EXPECT_EQ(point_z(), row.point_z);
        EXPECT_EQ(point_x(), row.point_x);
        EXPECT_FLOAT_EQ(f32(MatchState::figure(0, 9) + 0x84), row.heading);
    }
}

} // namespace

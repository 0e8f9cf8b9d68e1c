// The pre-match scene's figures (section 3): the walking order with the captain first and its
// shuffle, the line at x = 300 every 35, the walk's sub-states, the walk targets, the formation
// places kept out of the centre circle with the captains at the centre spot, the idle
// animations, the per-frame step and the one-off set-up of the match records.
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "../../match_test.hpp"
#include "../section_swap.hpp"
#include "support/call_log.hpp"
#include "support/fatal.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/match.hpp"
#include "us_common/match_camera.hpp"

namespace {

namespace fn = us_test::fn;
namespace s3 = us::match::s3::fn;
using support::CallLog;
using support::MatchState;
using support::RoutineStub;

// Each of these holds a console address, not a host pointer, so tests reach it only through
// helpers such as u8 and put_u16. The walking orders are bytes and the two animation tables are
// 16-bit ids, which is why their index strides differ below.
constexpr uint32_t lineup = ::us::match::s3::ram::lineup_order.addr, idle_table = ::us::match::s3::ram::idle_animations.addr, captain_table = ::us::match::s3::ram::captain_toss_animations.addr;
constexpr uint32_t scene_state = us::match::ram::viewer_state.addr, handler_table = ::us::match::ram::action_handler_table.addr,
                   scene_mode = us::kernel::ram::match_scene_mode.addr;
constexpr uint32_t frame_random = us::match::ram::step_random.addr, camera = us::match_camera::addr_in_ram;
// Headings in radians. Players start their walk facing 3 pi / 2 and end it facing pi / 2, half a
// turn apart, which sets the length of the turning sub-state at 180 / 6 = 30 frames.
constexpr float half_pi = 1.5707964f, three_half_pi = 4.712389f;

// Fixture for the figure tests. It loads the section, fills the animation tables with ids that
// reveal which entry was read, and replaces the bounded random draw with a script. A test
// therefore states the exact draws a routine takes, and an extra draw fails it. Figures are
// reached by side and slot, teams by side, and results are read straight from memory.
class PrematchFigures : public us_test::MatchTest {
protected:
    PrematchFigures() {
        us_test::load_section_over(rdram, 3, {4});
        // Seventeen entries, one for each answer a draw below 17 can give. The id is 600 plus the
        // draw, so a later call with 605 proves that draw 5 picked entry 5.
        for (uint32_t i = 0; i < 17; i++) {
            put_u16(idle_table + 2 * i, static_cast<uint16_t>(600 + i));
        }
        // The captains' ids lie outside 600 to 616, so a captain's animation can't be mistaken for
        // an idle one. Side 0 reads the first entry and side 1 the second.
        put_u16(captain_table, 700);
        put_u16(captain_table + 2, 701);
        // The team's own side byte selects its eleven-byte part of the walking orders in
        // find_lineup_slot, so it has to be 0 or 1 before that routine runs.
        for (uint32_t s = 0; s < 2; s++) {
            put_u8(MatchState::team(s) + 0x08, static_cast<uint8_t>(s));
        }
    }
    // get_random_below answers from the script and notes each bound it was given.
    void draws(std::initializer_list<uint32_t> values) { script_.assign(values); }
    // Bounds pile up over a whole test, in call order. A test that runs several cases has to clear
    // them between runs.
    std::vector<uint32_t> bounds;

    // Each side owns eleven consecutive bytes, so side 1 starts at byte 11 whatever number of
    // players side 0 has.
    uint8_t entry(uint32_t side, uint32_t k) const { return u8(lineup + 11 * side + k); }
    // Reads just the places in use. With fewer than eleven active players the bytes past count are
    // not part of the order, and no test should depend on them.
    std::vector<uint8_t> order(uint32_t side, uint32_t count) const {
        std::vector<uint8_t> out;
        for (uint32_t k = 0; k < count; k++) {
            out.push_back(entry(side, k));
        }
        return out;
    }
    static uint32_t fig(uint32_t side, uint32_t slot) { return MatchState::figure(side, slot); }
    // The captain is kept as a slot number within the team. It may name a player who is not
    // active, and routines have to cope with that.
    void captain(uint32_t side, uint8_t slot) { put_u8(MatchState::team(side) + 0xE48, slot); }
    // Replaces the whole flag word, so bits set earlier in a test are lost. The routines here
    // choose the sign of z by bits 0x1 and 0x8 of it.
    void side_flags(uint32_t side, uint32_t flags) { put_u32(MatchState::team(side) + 0xEA8, flags); }

private:
    std::deque<uint32_t> script_;
    // Declared after bounds and script_, so it is destroyed before them and its callback never
    // outlives the members it uses.
    RoutineStub random_below_{fn::get_random_below, [this](uint8_t*, recomp_context* c) {
                                  // The bound is noted before the script is checked, so even a
                                  // draw past the end of the script shows up in bounds.
                                  bounds.push_back(static_cast<uint32_t>(c->r4));
                                  // Answering 0 after reporting the failure lets the routine under
                                  // test run to its end instead of working on a stale register.
                                  if (script_.empty()) {
                                      ADD_FAILURE() << "a draw past the script";
                                      c->r2 = 0;
                                      return;
                                  }
                                  c->r2 = script_.front();
                                  script_.pop_front();
                              }};
};

// The order starts as the active slots in rising order. The captain, if active, changes places
// with the first of them, then a shuffle fixes places 1, 2, 3 and so on: draw d at place k
// exchanges places k and k + d. The bound is the number of places still open, so n players take n
// - 1 draws with bounds n - 1 down to 1.
TEST_F(PrematchFigures, WalkingOrderPutsTheCaptainFirstAndShufflesTheRest) {
    struct order_case {
        const char* what;
        uint8_t captain;
        std::vector<uint32_t> inactive;
        std::initializer_list<uint32_t> draws;
        std::vector<uint32_t> bounds;
        std::vector<uint8_t> order;
    };
    // In the second case the first draw, 9 below 10, exchanges places 1 and 10, which puts figure
    // 10 second and figure 1 last. The ninth draw, 1 below 2, then exchanges places 9 and 10,
    // giving the ending 8, 1, 9. With all draws 0 just the captain's exchange is visible.
    const order_case cases[] = {
        {"all eleven, no exchanges", 4, {}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {10, 9, 8, 7, 6, 5, 4, 3, 2, 1},
         {4, 1, 2, 3, 0, 5, 6, 7, 8, 9, 10}},
        {"the first draw reaches the last place", 4, {}, {9, 0, 0, 0, 0, 0, 0, 0, 1, 0}, {10, 9, 8, 7, 6, 5, 4, 3, 2, 1},
         {4, 10, 2, 3, 0, 5, 6, 7, 8, 1, 9}},
        {"captain 0, two missing", 0, {2, 7}, {1, 0, 0, 0, 0, 0, 1, 0}, {8, 7, 6, 5, 4, 3, 2, 1},
         {0, 3, 1, 4, 5, 6, 8, 10, 9}},
        {"the captain is not on the pitch", 5, {5}, {0, 0, 0, 0, 0, 0, 0, 0, 0}, {9, 8, 7, 6, 5, 4, 3, 2, 1},
         {0, 1, 2, 3, 4, 6, 7, 8, 9, 10}},
        {"one player", 3, {0, 1, 2, 4, 5, 6, 7, 8, 9, 10}, {}, {}, {3}},
        // Without figure 0 the captain changes places with the first active player, and no
        // player off the pitch joins the order.
        {"figure 0 off the pitch", 5, {0}, {0, 0, 0, 0, 0, 0, 0, 0, 0}, {9, 8, 7, 6, 5, 4, 3, 2, 1},
         {5, 2, 3, 4, 1, 6, 7, 8, 9, 10}},
        {"figure 0 off the pitch, the captain first", 1, {0}, {0, 0, 0, 0, 0, 0, 0, 0, 0}, {9, 8, 7, 6, 5, 4, 3, 2, 1},
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
    };
    for (const order_case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one match, so players switched off by the case before have to be put
        // back first.
        for (uint32_t i = 0; i < 11; i++) {
            match.active(1, i, true);
        }
        for (uint32_t i : c.inactive) {
            match.active(1, i, false);
        }
        captain(1, c.captain);
        draws(c.draws);
        bounds.clear();
        // The routine returns the number of active players placed, which is also the number of
        // valid bytes that follow in the order. Side 1 is used so that a missing 11-byte offset
        // would show.
        EXPECT_EQ(run(s3::build_lineup_order, 1u), c.order.size());
        EXPECT_EQ(bounds, c.bounds);
        EXPECT_EQ(order(1, static_cast<uint32_t>(c.order.size())), c.order);
    }
}

// Runs the order and the placing together: each side is shuffled, then its figures are put on the
// line from the captain outwards. The draws have to be scripted side by side in that sequence,
// because each side finishes its own delays before the other side starts its shuffle.
TEST_F(PrematchFigures, LineUpPlacesEachSideInWalkingOrder) {
    CallLog log;
    log.add_all({{fn::set_player_action_record, "record", 2},
                 {fn::dispatch_action_setup, "action", 2},
                 {fn::set_animation, "animation", 2},
                 {fn::update_object_model_transform, "transform", 1}});
    // Captain 4 changes places with figure 0, so the place on the line differs from the slot
    // number. Side 1's captain is already first, so its order stays 0 to 9.
    captain(0, 4);
    captain(1, 0);
    side_flags(0, 0x1);
    side_flags(1, 0x8);
    // Leaving out the last slot shortens side 1 to ten players: nine shuffle draws instead of ten,
    // and ten delays instead of eleven.
    match.active(1, 10, false);
    // Side 0: ten shuffle draws, then a delay for each figure in order; then side 1 (ten players).
    draws({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0,
           0, 0, 0, 0, 0, 0, 0, 0, 0, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9});
    run(s3::line_up_teams);
    // The result of captain 4 with all shuffle draws 0, as in the first case of the order test.
    const uint8_t side0[11] = {4, 1, 2, 3, 0, 5, 6, 7, 8, 9, 10};
    for (uint32_t j = 0; j < 11; j++) {
        SCOPED_TRACE(j);
        const uint32_t f = fig(0, side0[j]);
        EXPECT_FLOAT_EQ(f32(f + 0x00), 300.0f + 35.0f * float(j));
        EXPECT_FLOAT_EQ(f32(f + 0x08), 10.0f);
        EXPECT_FLOAT_EQ(f32(f + 0x04), 0.0f);
        EXPECT_EQ(u16(f + 0xF4), 4);
        EXPECT_FLOAT_EQ(f32(f + 0x84), half_pi);
        // The start delay is the draw plus one, so it is never 0. The delay draws are 0 to 9 and
        // then 0 again, hence 1 to 10 and finally 1.
        EXPECT_EQ(u16(f + 0xCC), j == 10 ? 1 : j + 1);
    }
    EXPECT_FLOAT_EQ(f32(fig(0, 10) + 0x00), 650.0f);
    for (uint32_t j = 0; j < 10; j++) {
        const uint32_t f = fig(1, j);
        EXPECT_FLOAT_EQ(f32(f + 0x00), 300.0f + 35.0f * float(j));
        // Side 1 carries flag 0x8 and stands at z = -10, facing side 0's row at +10, while both
        // rows use the same x places.
        EXPECT_FLOAT_EQ(f32(f + 0x08), -10.0f);
        EXPECT_EQ(u16(f + 0xCC), 10);
    }
    // The log writes arguments as signed decimals, and console addresses have their top bit set,
    // so they are compared as negative numbers.
    const std::string first = std::to_string(int32_t(fig(0, 4)));
    const std::vector<std::string> calls = log.take();
    // Eleven and ten active figures make 21, with four calls each. The inactive figure must add
    // none.
    ASSERT_EQ(calls.size(), 21u * 4);
    EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + 4),
              (std::vector<std::string>{"record(" + first + "," + std::to_string(int32_t(::us::match::ram::walk_out_record)) + ")",
                                        "action(" + first + ",131)", "animation(" + first + ",27)", "transform(" + first + ")"}));
}

// Drives one figure through all its sub-states, calling the routine once per frame. Halfword +0xE4
// holds the sub-state and +0xCC the delay. Velocity and movement are stubbed, so the figure never
// moves by itself: the test sets x by hand to decide when it arrives.
TEST_F(PrematchFigures, WalkRoutineWaitsWalksTurnsAndStands) {
    RoutineStub velocity(fn::set_velocity_from_heading);
    RoutineStub moves(fn::apply_horizontal_velocity);
    CallLog log;
    log.add_all({{fn::set_animation, "animation", 2}, {fn::set_model_flag_0x10, "flag_on", 1}, {fn::clear_model_flag_0x10, "flag_off", 1}});
    struct walk_case {
        int16_t style;
        uint16_t spread_bits; // +0xFC: the speed's share of 0.05
        uint32_t flag_draw;
        float speed;
        uint32_t walk, stand;
        const char* flag;
    };
    // The spread counts in ten-thousandths, so 499 adds 0.0499 to the base speed of 0.65. The two
    // styles also pick different walking and standing animations, and the second draw alone
    // decides the model flag.
    const walk_case cases[] = {
        {0, 0, 0, 0.65f, 27, 551, "flag_off"},
        {1, 499, 1, 0.65f + 0.0499f, 29, 143, "flag_on"},
    };
    for (const walk_case& c : cases) {
        SCOPED_TRACE(c.style);
        const uint32_t f = fig(0, 3);
        const std::string a = std::to_string(int32_t(f));
        // The stubs live across both cases, so their counts are compared with these starting
        // values rather than with 0.
        const size_t velocities = velocity.call_count(), walked = moves.call_count();
        put_u16(f + 0xE4, 0);
        put_u16(f + 0xCE, static_cast<uint16_t>(c.style));
        put_u16(f + 0xFC, c.spread_bits);
        const uint32_t model = u32(f + 0x9C);
        // Cleared first, so that the 0x8 expected later for style 1 can come only from this walk.
        put_u32(model + 0x74, 0);
        match.place(0, 3, 40.0f, 10.0f);
        // Sub-state 0 waits for scene state 3.
        put_u8(scene_state, 2);
        run(s3::func_801F0BE8_ovl_29A360, f);
        EXPECT_EQ(u16(f + 0xE4), 0);
        put_u8(scene_state, 3);
        // A height other than 0 shows that leaving sub-state 0 really puts the figure on the
        // ground.
        put_f32(f + 0x04, 5.0f);
        // The first draw gives the delay, 1 + 1 = 2 frames, and the second the model flag. Both
        // are taken on the frame that leaves sub-state 0, so none was drawn while waiting.
        draws({1, c.flag_draw});
        run(s3::func_801F0BE8_ovl_29A360, f);
        EXPECT_EQ(u16(f + 0xE4), 1);
        EXPECT_EQ(u16(f + 0xCC), 2);
        EXPECT_FLOAT_EQ(f32(f + 0x04), 0.0f);
        EXPECT_FLOAT_EQ(f32(f + 0x48), three_half_pi);
        EXPECT_EQ(log.take(), std::vector<std::string>{std::string(c.flag) + "(" + a + ")"});
        // Sub-state 1: the delay runs out on its second frame.
        run(s3::func_801F0BE8_ovl_29A360, f);
        EXPECT_EQ(u16(f + 0xE4), 1);
        // No velocity may be set while the delay is still running, or the figure would start
        // walking too early.
        EXPECT_EQ(velocity.call_count(), velocities);
        run(s3::func_801F0BE8_ovl_29A360, f);
        EXPECT_EQ(u16(f + 0xE4), 2);
        EXPECT_EQ(log.take(), std::vector<std::string>{"animation(" + a + "," + std::to_string(c.walk) + ")"});
        // Just the walk of style 1 raises bit 0x8 in the model's flag word. Style 0 leaves the
        // word as it was.
        EXPECT_EQ(u32(model + 0x74), c.style == 0 ? 0u : 0x8u);
        ASSERT_EQ(velocity.call_count(), velocities + 1);
        const auto [who, speed, heading] = velocity.calls().back().args<uint32_t, float, float>();
        EXPECT_EQ(who, f);
        EXPECT_NEAR(speed, c.speed, 1e-6f);
        EXPECT_FLOAT_EQ(heading, three_half_pi);
        // Sub-state 2 walks until it is within 4 of (its z, 0).
        put_f32(f + 0x00, 4.0f);
        // The limit is strict: at a distance of exactly 4.0 the figure keeps walking, and at 3.9
        // it has arrived. The target keeps the figure's own z of 10, so the distance here is
        // simply x.
        run(s3::func_801F0BE8_ovl_29A360, f);
        EXPECT_EQ(u16(f + 0xE4), 2);
        EXPECT_EQ(static_cast<int16_t>(u16(f + 0x100)), 0);
        EXPECT_EQ(static_cast<int16_t>(u16(f + 0xFE)), 10);
        put_f32(f + 0x00, 3.9f);
        run(s3::func_801F0BE8_ovl_29A360, f);
        EXPECT_EQ(u16(f + 0xE4), 3);
        // Sub-state 3 turns 6 degrees a frame from 3 pi / 2 to pi / 2, then stands.
        run(s3::func_801F0BE8_ovl_29A360, f);
        // 6 degrees is 0.10471976 radians. The absolute value accepts a turn in either direction,
        // since both lead to the opposite heading.
        EXPECT_NEAR(std::fabs(f32(f + 0x48) - three_half_pi), 0.10471976f, 1e-5f);
        uint32_t frames = 1;
        // The limit of 40 ends the loop if the figure never reaches its heading, so a broken turn
        // fails the test instead of hanging it.
        while (u16(f + 0xE4) == 3 && frames < 40) {
            run(s3::func_801F0BE8_ovl_29A360, f);
            frames++;
        }
        EXPECT_EQ(u16(f + 0xE4), 4);
        // Half a turn at 6 degrees takes 30 frames. Rounding in the float sum may need one more,
        // so both counts are accepted, but the final heading has to be exactly pi / 2.
        EXPECT_GE(frames, 30u);
        EXPECT_LE(frames, 31u);
        EXPECT_FLOAT_EQ(f32(f + 0x48), half_pi);
        EXPECT_EQ(log.take(), std::vector<std::string>{"animation(" + a + "," + std::to_string(c.stand) + ")"});
        // Sub-state 4 and values past it do nothing.
        for (const uint16_t sub : {4, 5, 0xFFFF}) {
            put_u16(f + 0xE4, sub);
            run(s3::func_801F0BE8_ovl_29A360, f);
            EXPECT_EQ(u16(f + 0xE4), sub);
        }
        EXPECT_EQ(log.take(), std::vector<std::string>{});
        EXPECT_EQ(velocity.call_count() - velocities, 1u);
        // Two moves, the same as the number of frames spent in sub-state 2. Waiting, turning and
        // standing add no further ones.
        EXPECT_EQ(moves.call_count() - walked, 2u);
    }
}

// Within x = 100 the target is 23 + 10 * place. From there to 150 the part that depends on the
// place shrinks by 0.02 per unit, and from 150 on the figure keeps its own z. Flag 0x8 turns the
// computed target negative but leaves an own z alone. The result is cut to a whole number towards
// zero.
TEST_F(PrematchFigures, WalkTargetsByPlaceAndDistance) {
    // Side 0's order: figures 4, 1, 2, 3, 0, ... (figure 9 missing from it).
    const uint8_t order0[10] = {4, 1, 2, 3, 0, 5, 6, 7, 8, 10};
    for (uint32_t k = 0; k < 10; k++) {
        put_u8(lineup + k, order0[k]);
    }
    // Figure 10 now stands at places 9 and 10, and the search is expected to answer 9, the first
    // match.
    put_u8(lineup + 10, 10);
    struct target_case {
        uint32_t slot;
        float x, z;
        uint32_t flags;
        uint32_t place;
        int16_t target_z;
    };
    // For figure 10 at x = 101 the sum is 23 + 88.2 = 111.2, stored as 111. For figure 2 at 125 it
    // is 23 + 10 = 33. An own z of -3.5 becomes -3, not -4.
    const target_case cases[] = {
        {3, 150.0f, 12.7f, 0, 3, 12},    // at 150 or beyond: its own z
        {3, 200.0f, -3.5f, 0x8, 3, -3},
        {3, 50.0f, 0.0f, 0, 3, 53},      // 23 + 10 per place
        {3, 50.0f, 0.0f, 0x8, 3, -53},
        {1, 100.0f, 0.0f, 0, 1, 33},     // 100 is not beyond
        {2, 125.0f, 0.0f, 0, 2, 33},     // 20 * 25 * 0.02 = 10
        {10, 101.0f, 0.0f, 0, 9, 111},   // 90 * 49 * 0.02 = 88.2
        {9, 0.0f, 0.0f, 0, 11, 133},     // not in the order: place 11
    };
    for (const target_case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.slot << " at " << c.x);
        const uint32_t f = fig(0, c.slot);
        side_flags(0, c.flags);
        put_f32(f + 0x00, c.x);
        put_f32(f + 0x08, c.z);
        // Any value but 0 will do here. It proves that set_walk_target writes the target x itself.
        put_u16(f + 0x100, 77);
        EXPECT_EQ(run(s3::find_lineup_slot, f), c.place);
        run(s3::set_walk_target, f);
        EXPECT_EQ(static_cast<int16_t>(u16(f + 0xFE)), c.target_z);
        EXPECT_EQ(static_cast<int16_t>(u16(f + 0x100)), 0);
    }
    // A team whose side byte names no side reads past the walking orders.
    support::FatalThrowScope fatal;
    // The side byte is checked before it is used as an index: 2 would address bytes past both
    // eleven-byte orders, so the routine stops with a fatal error.
    put_u8(MatchState::team(0) + 0x08, 2);
    EXPECT_FATAL(run(s3::find_lineup_slot, fig(0, 3)), 1, "find_lineup_slot");
}

// The delay counts down once per call and the action starts on the call that uses it up. A delay
// of 2 thus gives one silent frame, then the action and the model flag together, in that order.
TEST_F(PrematchFigures, DelayedActionStartsOnItsLastFrame) {
    CallLog log;
    log.add_all({{fn::dispatch_action_setup, "action", 2}, {fn::set_model_flag_0x10, "flag_on", 1}, {fn::clear_model_flag_0x10, "flag_off", 1}});
    // The model flag 0x10 follows bit 0 of the figure's index.
    for (const uint32_t slot : {2u, 5u}) {
        SCOPED_TRACE(slot);
        const uint32_t f = fig(0, slot);
        const std::string a = std::to_string(int32_t(f));
        // Both slots need a fresh delay, because the countdown uses up the value.
        put_u16(f + 0xCC, 2);
        run(s3::start_action_after_delay, f);
        EXPECT_EQ(log.take(), std::vector<std::string>{});
        run(s3::start_action_after_delay, f);
        EXPECT_EQ(log.take(), (std::vector<std::string>{"action(" + a + ",3)", std::string(slot == 5 ? "flag_on(" : "flag_off(") + a + ")"}));
    }
}

// Place cases near the centre are pushed out along their own bearing, so signs are kept, while
// places beyond 140 are left alone. The captains get a place like the others first and are then
// moved to the centre, which is why they use up an idle draw and receive two animations.
TEST_F(PrematchFigures, FormationPlacesKeepOutOfTheCentreCircleAndCaptainsMeet) {
    // Each player's formation target, and the facing the target routine answers.
    struct place_case {
        uint32_t slot;
        int16_t z, x;
        float expected_z, expected_x;
    };
    const place_case places[] = {
        {1, 0, 120, 0.0f, 99.0f},     // within 140: out to 99 on its bearing
        {2, -50, 0, -99.0f, 0.0f},    // closer than 99: out to 99 too
        {3, 0, 141, 0.0f, 141.0f},    // beyond 140: stays
        {5, 300, -100, 300.0f, -100.0f},
    };
    // Stands in for the routine that computes a place: z goes to +0xFE, x to +0x100 and the facing
    // back in f0. It identifies the figure by address, since that is all the caller passes besides
    // the side.
    RoutineStub formation(fn::set_player_formation_target, [&](uint8_t* rd, recomp_context* c) {
        const uint32_t f = static_cast<uint32_t>(c->r4);
        const uint32_t side = static_cast<uint32_t>(c->r5);
        // Figures without a case get x = 200 and z of at least 200, well past 140 from the centre,
        // so the circle rule never touches them.
        int16_t z = static_cast<int16_t>(200 + 10 * (f % 7)), x = 200;
        for (const place_case& p : places) {
            if (f == MatchState::figure(side, p.slot)) {
                z = p.z;
                x = p.x;
            }
        }
        recomp::store_u16(rd, f + 0xFE, static_cast<uint16_t>(z));
        recomp::store_u16(rd, f + 0x100, static_cast<uint16_t>(x));
        c->f0.fl = side == 0 ? 0.0f : 3.1415927f;
    });
    CallLog log;
    log.add(fn::set_animation, "animation");
    captain(0, 6);
    captain(1, 0);
    side_flags(0, 0x1);
    side_flags(1, 0x8);
    // An inactive player takes no draw and must keep its model word, which is checked below
    // against 0x41.
    match.active(1, 4, false);
    for (uint32_t s = 0; s < 2; s++) {
        for (uint32_t i = 0; i < 11; i++) {
            // Two bits are set so that the test can tell clearing bit 0x40 alone from wiping the
            // whole word.
            put_u32(fig(s, i) + 0xC0, 0x41);
        }
    }
    // One idle draw per active player: side 0's eleven, side 1's ten.
    draws({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 0, 0, 0, 0});
    // 17 is the mode that init_prematch_state leaves behind. Placing the teams moves it on to 1.
    put_u8(scene_mode, 17);
    run(s3::place_teams_in_formation);
    EXPECT_EQ(u8(scene_mode), 1);
    for (const place_case& p : places) {
        SCOPED_TRACE(p.slot);
        EXPECT_NEAR(f32(fig(0, p.slot) + 0x08), p.expected_z, 1e-3f);
        EXPECT_NEAR(f32(fig(0, p.slot) + 0x00), p.expected_x, 1e-3f);
    }
    // Facing the centre spot, the model's drive bit cleared, the idle animation by the draw.
    const uint32_t f5 = fig(0, 5);
    // Figure 5 stands at x = -100, z = 300, so the way to the centre is 100 in x and -300 in z.
    // The heading is the arc tangent of x over z, in that argument order.
    EXPECT_NEAR(f32(f5 + 0x48), std::atan2(100.0f, -300.0f), 2e-3f);
    EXPECT_EQ(u32(f5 + 0xC0), 0x1u);
    EXPECT_EQ(u32(fig(1, 4) + 0xC0), 0x41u);
    // The captains: side 0's at z = -20 (bit 0), side 1's at +20, facing their formation facing.
    EXPECT_FLOAT_EQ(f32(fig(0, 6) + 0x00), 0.0f);
    EXPECT_FLOAT_EQ(f32(fig(0, 6) + 0x08), -20.0f);
    EXPECT_FLOAT_EQ(f32(fig(0, 6) + 0x48), 0.0f);
    EXPECT_FLOAT_EQ(f32(fig(1, 0) + 0x00), 0.0f);
    EXPECT_FLOAT_EQ(f32(fig(1, 0) + 0x08), 20.0f);
    EXPECT_FLOAT_EQ(f32(fig(1, 0) + 0x48), 3.1415927f);
    const std::vector<std::string> calls = log.take();
    // Side 0 makes eleven idle calls and one for its captain, side 1 ten and one. The captains'
    // calls are therefore at positions 11 and 22, each after its own side's idle calls.
    ASSERT_EQ(calls.size(), 23u);
    EXPECT_EQ(calls[0], "animation");
    const RoutineStub& animations = log.stub(0);
    EXPECT_EQ(animations.calls()[5].arg(0), fig(0, 5));
    EXPECT_EQ(animations.calls()[5].arg(1), 605u);
    EXPECT_EQ(animations.calls()[11].arg(0), fig(0, 6));
    EXPECT_EQ(animations.calls()[11].arg(1), 700u);
    EXPECT_EQ(animations.calls()[22].arg(0), fig(1, 0));
    EXPECT_EQ(animations.calls()[22].arg(1), 701u);
    // A captain index past the team's records is bad data.
    support::FatalThrowScope fatal;
    // Records 0 to 13 exist for a team, so 14 is the first index that has none.
    captain(1, 14);
    // Enough draws for all 21 active players, so the script can't run dry before the fatal error
    // is reached.
    draws({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_FATAL(run(s3::place_teams_in_formation), 1, "place_teams_in_formation");
}

// The word at model +0x7C decides: just the value 1 on an active player brings a new animation.
// Values 0 and 2 do not, and an inactive player is passed over without a draw, so two draws serve
// the whole pass.
TEST_F(PrematchFigures, IdleAnimationsForPlayersWhoseAnimationEnded) {
    CallLog log;
    log.add_with_args(fn::set_animation, "animation", 2);
    for (uint32_t s = 0; s < 2; s++) {
        for (uint32_t i = 0; i < 14; i++) {
            // All fourteen records are cleared, so that no leftover value in an unused one can
            // cause an extra draw.
            put_u32(u32(fig(s, i) + 0x9C) + 0x7C, 0);
        }
    }
    put_u32(u32(fig(0, 2) + 0x9C) + 0x7C, 1);
    put_u32(u32(fig(1, 9) + 0x9C) + 0x7C, 1);
    put_u32(u32(fig(1, 8) + 0x9C) + 0x7C, 2);
    put_u32(u32(fig(1, 7) + 0x9C) + 0x7C, 1);
    match.active(1, 7, false);
    draws({16, 3});
    run(s3::pick_idle_animations);
    EXPECT_EQ(log.take(), (std::vector<std::string>{"animation(" + std::to_string(int32_t(fig(0, 2))) + ",616)",
                                                    "animation(" + std::to_string(int32_t(fig(1, 9))) + ",603)"}));
    // The bound equals the number of idle table entries. A larger one could read past the table.
    EXPECT_EQ(bounds, (std::vector<uint32_t>{17, 17}));
}

// Figures are stepped through a table of handlers indexed by action id, so the test plants its own
// routine address there and records who arrives. Every active record of the fourteen is stepped,
// side 0 before side 1.
TEST_F(PrematchFigures, FrameStepRunsEachActiveFigureAndFixesTheCamera) {
    constexpr uint32_t handler = 0xC0FF0000;
    std::vector<uint32_t> handled;
    RoutineStub walk(recomp::fn_addr{handler}, [&](uint8_t*, recomp_context* c) { handled.push_back(static_cast<uint32_t>(c->r4)); });
    // Table entries are 4-byte addresses. Action 131 is the one the line-up gives its figures.
    put_u32(handler_table + 4 * 131, handler);
    RoutineStub random(fn::get_random);
    random.returns(0x1234);
    // The answer decides about bit 0x8 of +0xE6: with 1 the bit stays, with 0 it is cleared. Just
    // figure 2 of side 1 answers 1.
    RoutineStub behaviour(fn::run_player_behaviour_step, [&](uint8_t*, recomp_context* c) {
        c->r2 = static_cast<uint32_t>(c->r4) == fig(1, 2) ? 1 : 0;
    });
    CallLog log;
    log.add_all({{fn::clear_model_flag_8_unless_holder, "holder", 1},
                 {fn::reset_figure_frame_flags, "frame", 1},
                 {fn::update_figure_screen_position, "screen", 1},
                 {fn::update_object_model_transform, "transform", 1},
                 {fn::update_officials_in_prematch, "officials", 0}});
    for (uint32_t s = 0; s < 2; s++) {
        for (uint32_t i = 0; i < 14; i++) {
            put_u16(fig(s, i) + 0xE2, 131);
            put_u16(fig(s, i) + 0xE6, 0x8 | 0x1);
            // Record 12 is active though it is past the eleven players, and one player is switched
            // off, so a loop that stops at eleven or ignores the active flag gives a different
            // list.
            put_u16(fig(s, i) + 0xE0, i == 12 || (i < 11 && !(s == 0 && i == 5)) ? 1 : 0);
        }
    }
    run(s3::step_prematch_figures);
    EXPECT_EQ(u16(frame_random), 0x1234);
    std::vector<uint32_t> expected;
    for (uint32_t s = 0; s < 2; s++) {
        for (uint32_t i = 0; i < 14; i++) {
            if (i == 12 || (i < 11 && !(s == 0 && i == 5))) {
                expected.push_back(fig(s, i));
            }
        }
    }
    EXPECT_EQ(handled, expected);
    // Figure 2 keeps 0x9 because its behaviour step answered 1, and figure 3 drops to 0x1. Figure
    // 5 of side 0 also keeps 0x9, but because it was never stepped.
    EXPECT_EQ(u16(fig(1, 2) + 0xE6), 0x9);
    EXPECT_EQ(u16(fig(1, 3) + 0xE6), 0x1);
    EXPECT_EQ(u16(fig(0, 5) + 0xE6), 0x9);
    const std::vector<std::string> calls = log.take();
    // Four calls per stepped figure and one for the officials, which has to come last.
    ASSERT_EQ(calls.size(), 4 * expected.size() + 1);
    const std::string first = std::to_string(int32_t(fig(0, 0)));
    EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + 4),
              (std::vector<std::string>{"holder(" + first + ")", "frame(" + first + ")", "screen(" + first + ")", "transform(" + first + ")"}));
    EXPECT_EQ(calls.back(), "officials");
    const float camera_words[][2] = {{0x28, 0.0f}, {0x20, 0.0f}, {0x2C, 150.0f}, {0x24, 150.0f}, {0x08, 500.0f}, {0x00, 7.0f}, {0x14, 180.0f}};
    // The first number of each pair is the byte offset within the camera. Small whole numbers are
    // exact as floats, so the cast back gives the same offset.
    for (const auto& w : camera_words) {
        EXPECT_FLOAT_EQ(f32(camera + static_cast<uint32_t>(w[0])), w[1]) << w[0];
    }
    // An action id past the handler table is bad data.
    support::FatalThrowScope fatal;
    put_u16(fig(0, 0) + 0xE2, 0xFFFF);
    EXPECT_FATAL(run(s3::step_prematch_figures), 1, "step_prematch_figures");
}

// The neighbours are all replaced by recorders, so the test fixes their sequence and arguments and
// then checks the few words the set-up writes itself.
TEST_F(PrematchFigures, SetUpPreparesTheMatchRecordsInOrder) {
    const uint32_t flags = us::match::ram::match_state_flags.addr, flags_b = us::match::ram::match_state_flags_b.addr,
                   engine_flags = us::scene3d::ram::engine_flag_half.addr;
    // Each neighbour notes its name, its first two arguments where they matter, and "+" once bit
    // 0 of the engine flag halfword is set again.
    std::vector<std::string> seen;
    // Holding the stubs here keeps every replacement in force until the test ends, not just for
    // one turn of the loop that makes them.
    std::vector<std::unique_ptr<RoutineStub>> stubs;
    struct neighbour {
        recomp::fn_addr routine;
        const char* name;
        int args;
    };
    const neighbour neighbours[] = {
        {fn::check_setting_below_170, "setting", 0}, {fn::resolve_random_team_choices, "teams", 0},
        {fn::clear_three_state_blocks, "states", 0},      {fn::give_ball_to_player, "ball", 1},
        {fn::clear_match_figures, "figures", 0},          {fn::reset_team_player_bytes, "player_bytes", 0},
        {fn::reset_team_flag_words, "flag_words", 0},     {fn::zero_fill_bytes, "zero", 2},
        {fn::set_base_lod_level, "lod", 1},               {fn::clear_phase_control_halfword, "phase_half", 0},
        {fn::reset_match_ball_state, "ball_state", 0},    {fn::reset_team_figures, "team_figures", 0},
        {fn::init_team_figures_from_players, "from_players", 0}, {fn::assign_markers_both_teams, "markers", 0},
        {fn::count_players_by_role, "roles", 0},          {fn::compute_team_scale_factors, "scales", 0},
        {fn::clear_control_record_state, "controls", 0},  {fn::init_team_match_state, "team_state", 0},
        {fn::run_match_figure_handlers, "handlers", 0},   {fn::set_up_prematch_officials, "officials", 0},
        {s3::park_team_figures, "park", 0},               {fn::create_deferred_scene_objects, "create_objects", 0},
        {fn::request_deferred_scene_objects, "request_objects", 0}, {fn::load_figure_textures_once, "file_buffers", 0},
        {fn::init_rumble_records, "rumble", 0},           {fn::reset_cue_list_state, "cues", 0},
        {fn::refresh_team_list_nodes, "team_lists", 3},   {fn::select_image_offset_by_mode, "image_offset", 0},
    };
    for (const neighbour& n : neighbours) {
        // Copied into the callback by value, because these locals are gone by the time the routine
        // is called.
        const std::string name = n.name;
        const int args = n.args;
        stubs.push_back(std::make_unique<RoutineStub>(n.routine, [&, name, args](uint8_t*, recomp_context* c) {
            std::string line = name;
            const uint64_t regs[3] = {c->r4, c->r5, c->r6};
            for (int i = 0; i < args; i++) {
                line += (i == 0 ? "(" : ",") + std::to_string(static_cast<int32_t>(regs[i]));
            }
            line += args > 0 ? ")" : "";
            seen.push_back(line + ((u16(engine_flags) & 1) != 0 ? "+" : ""));
            // With every bit raised halfway through, the final words show exactly which bits the
            // set-up clears afterwards. In the second word these are 0x601, leaving 0xFFFFF9FE.
            if (name == "from_players") {
                // A neighbour that raises every flag before the masks.
                put_u32(flags, 0xFFFFFFFF);
                put_u32(flags_b, 0xFFFFFFFF);
            }
        }));
    }
    // Bit 0 starts set, so the missing "+" on the early calls shows that the set-up clears it
    // first and sets it again before parking the figures. Bit 1 has to survive both steps.
    put_u16(engine_flags, 0x3);
    put_u32(us::scene3d::ram::instance_control.addr, 0x7);
    put_u8(us::match::ram::stoppage_counter.addr, 9);
    put_u8(us::kernel::ram::global_flags.addr, 0x1);
    put_u8(scene_mode, 0);
    run(fn::init_prematch_state);
    const std::string first_figure = std::to_string(int32_t(us::ram::match_figures.addr));
    EXPECT_EQ(seen, (std::vector<std::string>{
                        "setting",
                        "teams",
                        "states",
                        "ball(" + first_figure + ")",
                        "figures",
                        "player_bytes",
                        "flag_words",
                        "zero(" + std::to_string(int32_t(us::match::ram::pass_samples)) + ",1628)",
                        "zero(" + std::to_string(int32_t(us::scene3d::ram::no_control_record)) + ",168)",
                        "lod(0)",
                        "phase_half",
                        "ball_state",
                        "team_figures",
                        "from_players",
                        "markers",
                        "roles",
                        "scales",
                        "controls",
                        "team_state",
                        "handlers",
                        "officials",
                        "park+",
                        "create_objects+",
                        "request_objects+",
                        "file_buffers+",
                        "rumble+",
                        "cues+",
                        "team_lists(30,30,30)+",
                        "image_offset+"}));
    EXPECT_EQ(u32(flags), 0x815DD7D2u);
    EXPECT_EQ(u32(flags_b), 0xFFFFF9FEu);
    // Just bit 0x2 is taken out of 0x7.
    EXPECT_EQ(u32(us::scene3d::ram::instance_control.addr), 0x5u);
    EXPECT_EQ(u8(us::match::ram::stoppage_counter.addr), 0);
    EXPECT_EQ(u8(scene_mode), 17);
    EXPECT_EQ(u8(us::kernel::ram::global_flags.addr), 0x9);
    EXPECT_EQ(u16(engine_flags), 0x3);
}

// Both routines touch active players alone. Parking lifts a figure to height 2000 and refreshes
// its transform, and the second routine clears bit 0 of the model word while bit 0x10 stays. Ten
// and eleven active players give the 21 transforms.
TEST_F(PrematchFigures, ParkAndModelFlagOfTheActivePlayers) {
    RoutineStub transform(fn::update_object_model_transform);
    match.active(0, 3, false);
    for (uint32_t s = 0; s < 2; s++) {
        for (uint32_t i = 0; i < 14; i++) {
            put_f32(fig(s, i) + 0x04, 1.0f);
            put_u32(u32(fig(s, i) + 0x9C) + 0x74, 0x11);
        }
    }
    run(s3::park_team_figures);
    run(s3::clear_team_model_flag_bit0);
    EXPECT_EQ(transform.call_count(), 21u);
    for (uint32_t s = 0; s < 2; s++) {
        for (uint32_t i = 0; i < 14; i++) {
            const bool player = i < 11 && !(s == 0 && i == 3);
            EXPECT_FLOAT_EQ(f32(fig(s, i) + 0x04), player ? 2000.0f : 1.0f) << s << " " << i;
            EXPECT_EQ(u32(u32(fig(s, i) + 0x9C) + 0x74), player ? 0x10u : 0x11u) << s << " " << i;
        }
    }
}

} // namespace

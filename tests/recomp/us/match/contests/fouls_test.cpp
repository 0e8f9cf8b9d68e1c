// The referee's decision as a table: foul points and injury levels with their limits, cards by
// strictness, exemptions, fouls and cards switched off, the two special codes, a sending-off that
// leaves a side short, and the foul record.
#include <gtest/gtest.h>

#include <initializer_list>

#include "../../match_test.hpp"
#include "support/fatal.hpp"
#include "support/routine_stub.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/match.hpp"

namespace {

namespace fn = us_test::fn;
using support::MatchState;
using support::RoutineStub;

constexpr uint32_t caution_thresholds = ::us::match::ram::caution_threshold.addr;
constexpr uint32_t sending_off_thresholds = ::us::match::ram::sending_off_threshold.addr;
constexpr uint32_t strictness = us::frontend::ram::official_style.addr;
constexpr uint32_t fouls_off = us::match::ram::fouls_off.addr;
constexpr uint32_t cards_off = us::frontend::ram::cards_off.addr;

class Foul : public us_test::MatchTest {
protected:
    Foul() {
        match.phase(0);
        v.control_flags() = 0x1;
        v.ball_distance() = 10.0f;
        const uint16_t cautions[] = {12, 10, 8, 6}, sendings[] = {15, 14, 12, 10};
        for (uint32_t i = 0; i < 4; i++) {
            put_u16(caution_thresholds + 2 * i, cautions[i]);
            put_u16(sending_off_thresholds + 2 * i, sendings[i]);
        }
        put_u8(strictness, 2);
        active.returns(11);
        // The injury check changes the fouled player's saved bytes when it finds an injury.
        knock.does([this](uint8_t*, recomp_context* ctx) {
            put_u8(member_v + 0x3B, 0x99);
            ctx->r2 = knock_result;
        });
        put_u8(member_v + 0x3B, 0x11);
        put_u32(member_o + 4, 0); // no extra foul point drawn for the offender
    }
    uint8_t foul_byte(uint32_t member) const { return u8(member + 0x44); }
    uint16_t flags() const { return match.the_ball().foul_flags(); }
    void decide(uint16_t code) { run(fn::decide_foul, o.addr(), v.addr(), uint32_t{code}); }

    const us::match_figure o = match.fig(0, 5);
    const us::match_figure v = match.fig(1, 5);
    const uint32_t member_o = o.player();
    const uint32_t member_v = v.player();
    uint32_t knock_result = 0;
    RoutineStub knock{fn::apply_player_knock};
    RoutineStub release{fn::release_current_list_node};
    RoutineStub tally{fn::tally_contest};
    RoutineStub whistle{fn::request_mode_5_dependent_sound};
    RoutineStub sound{fn::request_sound_if_nonzero};
    RoutineStub caution{fn::caution_lineup_player};
    RoutineStub send_off{fn::send_off_lineup_player};
    RoutineStub shortage{fn::test_side_shortage};
    RoutineStub critical{fn::test_booking_is_critical};
    RoutineStub by_order{fn::get_player_by_team_order};
    RoutineStub attribute{fn::get_player_attribute};
    RoutineStub active{fn::count_active_team_figures};
    RoutineStub counter{fn::inc_player_counter};
    RoutineStub logic_flag{fn::set_match_logic_flag_byte};
    RoutineStub watch{fn::start_foul_decision_watch};
};

TEST_F(Foul, DecisionTable) {
    struct Case {
        const char* name;
        uint16_t code;
        uint8_t o_byte, v_byte;
        std::initializer_list<uint32_t> draws; // the injury draw (and the team byte's on a first sending-off)
        uint8_t strict = 2;
        uint8_t fouls_off = 0, cards_off = 0;
        uint32_t injured = 0, booked = 1, sending_exempt = 0;
        uint8_t want_o, want_v;
        uint16_t want_flags;
        size_t cautions, sendings;
        bool recorded = true;
    };
    const Case cases[] = {
        // 3 + 2 = 5 points, injury 1 + 2 on a fouled outfield player: no card, a foul without one.
        {"points and injury", 2, 0x03, 0x10, {1}, 2, 0, 0, 0, 1, 0, 0x05, 0x30, 0x101, 0, 0},
        {"severity 1: no 0x100", 1, 0x03, 0x10, {1}, 2, 0, 0, 0, 1, 0, 0x04, 0x20, 0x001, 0, 0},
        // Points saturate at 15; severity 3 at the sending-off threshold sends off.
        {"points saturate, sent off", 3, 0x0E, 0x00, {0, 10}, 2, 0, 0, 0, 1, 0, 0x0F, 0x10, 0x005, 0, 1},
        {"injury saturates", 1, 0x00, 0xE0, {1}, 2, 0, 0, 0, 1, 0, 0x01, 0xF0, 0x001, 0, 0},
        // A caution clears the points; the card routine's answer picks 0x2 or 0x44.
        {"caution", 2, 0x06, 0x00, {0}, 2, 0, 0, 0, 1, 0, 0x00, 0x10, 0x003, 1, 0},
        {"caution, a second one", 2, 0x06, 0x00, {0, 0}, 2, 0, 0, 0, 0, 0, 0x00, 0x10, 0x045, 1, 0},
        {"strictness 0: 8 points no card", 2, 0x06, 0x00, {0}, 0, 0, 0, 0, 1, 0, 0x08, 0x10, 0x101, 0, 0},
        {"strictness 3: 6 points a caution", 2, 0x04, 0x00, {0}, 3, 0, 0, 0, 1, 0, 0x00, 0x10, 0x003, 1, 0},
        {"strictness 3: 10 points sent off", 3, 0x07, 0x00, {0, 0}, 3, 0, 0, 0, 1, 0, 0x0A, 0x10, 0x005, 0, 1},
        {"sending-off exempt: a caution", 3, 0x0E, 0x00, {0}, 2, 0, 0, 0, 1, 1, 0x00, 0x10, 0x003, 1, 0},
        {"card level raised by 0x80", 0x81, 0x00, 0x00, {0, 0}, 2, 0, 0, 0, 1, 0, 0x01, 0x00, 0x005, 0, 1},
        {"injury makes a caution", 1, 0x00, 0x00, {0}, 2, 0, 0, 1, 1, 0, 0x00, 0x00, 0x003, 1, 0},
        {"0x40 skips the injury check", 0x41, 0x00, 0x00, {0}, 2, 0, 0, 1, 1, 0, 0x01, 0x00, 0x001, 0, 0},
        {"fouls off: points and injuries only", 3, 0x0E, 0x00, {1}, 2, 1, 0, 0, 1, 0, 0x0F, 0x20, 0x000, 0, 0, false},
        {"cards off", 3, 0x0E, 0x00, {0}, 2, 0, 1, 0, 1, 0, 0x0F, 0x10, 0x101, 0, 0},
        {"whistle only", 0xFFFF, 0x05, 0x00, {}, 2, 0, 0, 0, 1, 0, 0x05, 0x00, 0x081, 0, 0},
        {"caution only", 0xFFFE, 0x05, 0x00, {}, 2, 0, 0, 0, 1, 0, 0x05, 0x00, 0x083, 1, 0},
        {"caution only, cards off", 0xFFFE, 0x05, 0x00, {}, 2, 0, 1, 0, 1, 0, 0x05, 0x00, 0x000, 0, 0, false},
    };
    for (const Case& c : cases) {
        put_u8(member_o + 0x44, c.o_byte);
        put_u8(member_v + 0x44, c.v_byte);
        put_u8(strictness, c.strict);
        put_u8(fouls_off, c.fouls_off);
        put_u8(cards_off, c.cards_off);
        put_u16(us::match::ram::step_random.addr, c.injured != 0 ? 0x1 : 0);
        put_u16(us::match::ram::remark_flags.addr, 0);
        knock_result = c.injured;
        caution.returns(c.booked);
        shortage.returns(c.sending_exempt);
        match.the_ball().foul_flags() = 0;
        match.script_draws(c.draws);
        const size_t cautions = caution.call_count(), sendings = send_off.call_count(), records = watch.call_count();
        decide(c.code);
        EXPECT_EQ(match.draws_left(), 0u) << c.name;
        EXPECT_EQ(foul_byte(member_o), c.want_o) << c.name;
        EXPECT_EQ(foul_byte(member_v), c.want_v) << c.name;
        EXPECT_EQ(flags(), c.want_flags) << c.name;
        EXPECT_EQ(caution.call_count() - cautions, c.cautions) << c.name;
        EXPECT_EQ(send_off.call_count() - sendings, c.sendings) << c.name;
        EXPECT_EQ(watch.call_count() - records, c.recorded ? 1u : 0u) << c.name;
    }
}

TEST_F(Foul, NoFoulForMatesUncontrolledOrFarFigures) {
    const us::match_figure mate = match.fig(0, 6);
    mate.control_flags() = 0x1;
    mate.ball_distance() = 1.0f;
    run(fn::decide_foul, o.addr(), mate.addr(), uint32_t{2});
    v.control_flags() = 0;
    decide(2);
    v.control_flags() = 1;
    v.ball_distance() = 100.5f;
    decide(2);
    v.ball_distance() = 1.0f;
    o.flags_c4() = 0x800;
    decide(2);
    EXPECT_EQ(watch.call_count(), 0u);
    EXPECT_EQ(foul_byte(member_o), 0u);
    // The offender's byte is still noted for the restart.
    EXPECT_EQ(release.call_count(), 4u);
}

TEST_F(Foul, SendingOffThatLeavesSevenUndoesTheInjury) {
    active.returns(7);
    knock_result = 1;
    put_u8(member_o + 0x44, 0x0E);
    match.side(0).chance() = 230;
    match.script_draws({0, 40});
    decide(3);
    EXPECT_EQ(flags() & 0x4, 0x4u);
    EXPECT_EQ(match.side(0).match_word() & 0x1000, 0x1000u);
    EXPECT_EQ(u8(member_v + 0x3B), 0x11u); // restored from before the injury check
    // The injury was noted with the foul's code.
    ASSERT_EQ(tally.call_count(), 1u);
    EXPECT_EQ(tally.calls()[0].arg(2), 3u);
    // The record: both figures, the team, and the first sending-off's team byte.
    const us::restart_state s(rdram, us::ram::restart_state_addr, "test");
    EXPECT_EQ(s.offender(), o.addr());
    EXPECT_EQ(s.fouled(), v.addr());
    EXPECT_EQ(match.the_ball().conceding_team(), o.team());
    EXPECT_EQ(s.match_flags_b() & 0x8000, 0x8000u);
    EXPECT_EQ(match.side(0).chance(), 255u); // 230 + 50 + 40, at most 255
    EXPECT_EQ(u16(us::match::ram::remark_flags.addr) & 0x2, 0x2u);
    // A second sending-off of the side leaves the byte alone.
    match.side(0).chance() = 10;
    match.script_draws({0});
    put_u8(member_o + 0x44, 0x0E);
    decide(3);
    EXPECT_EQ(match.side(0).chance(), 10u);
}

TEST_F(Foul, FoulSpotAndFlagsOfTheRecord) {
    v.pos_z() = -123.7f;
    v.pos_x() = 45.9f;
    match.the_ball().foul_flags() = 0x9;
    match.the_ball().flags_b() = 0x81;
    run(fn::record_foul, o.addr(), v.addr());
    EXPECT_EQ(static_cast<int16_t>(match.the_ball().stoppage_z()), -123);
    EXPECT_EQ(match.the_ball().stoppage_x(), 45);
    EXPECT_EQ(flags(), 0x1u);
    EXPECT_EQ(match.the_ball().flags_b(), 0x1u);
    EXPECT_EQ(watch.calls().at(0).arg(0), o.addr());
    EXPECT_EQ(counter.calls().at(0).arg(1), static_cast<uint32_t>(o.squad_slot()));
    EXPECT_EQ(logic_flag.call_count(), 1u);
}

TEST_F(Foul, StrictnessOutsideTheTablesIsFatal) {
    support::FatalThrowScope fatal;
    put_u8(strictness, 4);
    match.script_draws({0});
    EXPECT_FATAL(decide(2), 1, "decide_foul");
}

TEST_F(Foul, Exemptions) {
    // A player without card points follows the caution count rule, one with points the sending-off rule.
    critical.returns(1);
    attribute.returns(0);
    EXPECT_EQ(run(fn::check_caution_exempt, 0, 3), 1u);
    attribute.returns(2);
    shortage.returns(0);
    EXPECT_EQ(run(fn::check_caution_exempt, 0, 3), 0u);
    // In match mode 5 a side with fewer than 8 on the pitch is never reduced further.
    match.mode(5);
    active.returns(7);
    EXPECT_EQ(run(fn::check_sending_off_exempt, 1, 3), 1u);
    active.returns(8);
    EXPECT_EQ(run(fn::check_sending_off_exempt, 1, 3), 0u);
}

} // namespace

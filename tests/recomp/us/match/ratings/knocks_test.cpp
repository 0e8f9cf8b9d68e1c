// Form timers counted down in open play, and knocks that set a lasting mark (walking the
// severity down against the squad data) or drop the form for a number of frames.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rating_test.hpp"
#include "us_common/addresses/match.hpp"

namespace {

using namespace rating_test;

class Knocks : public RatingTest {
protected:
    static constexpr uint32_t timer = 0x46, normal = 0x48;

    Knocks() {
        // Tables by normal status 1: severity 1 (normal), 0 (0x10000), -1 (0x20000); range 2;
        // resistance reduction 3.
        put_u8(0x802D1BE8 + 1, 1);
        put_u8(::us::match::ram::knock_severity_10000.addr + 1, 0);
        put_u8(::us::match::ram::knock_severity_20000.addr + 1, 0xFF);
        put_u8(::us::match::ram::knock_range.addr + 1, 2);
        put_u8(::us::match::ram::knock_resistance.addr + 1, 3);
        put_u8(player().byte(normal).addr(), 1);
        put_u8(player().byte(0x08).addr(), 0x2B);
        put_u8(fig().squad_slot().addr(), 7);
        put_u8(player().byte(0x0F).addr(), 0xC7); // resistance 7
        match.mode(0);
    }
    uint16_t form_timer() const { return u16(MatchState::member(side, slot) + timer); }
    uint8_t status() const { return u8(MatchState::member(side, slot) + 0x38); }
    // The squad calls as "test d" and "set d": a set ends the walk, so every test comes first.
    std::vector<std::string> squad_calls() const {
        std::vector<std::string> out;
        for (const support::RecordedCall& c : test_mark.calls()) {
            out.push_back("test " + std::to_string(c.arg(2)));
        }
        for (const support::RecordedCall& c : set_mark.calls()) {
            out.push_back("set " + std::to_string(c.arg(2)));
        }
        return out;
    }

    support::RoutineStub test_mark{fn::test_injury_is_critical};
    support::RoutineStub set_mark{fn::apply_lineup_player_injury};
};

TEST_F(Knocks, TimersCountDownInOpenPlayOnly) {
    const us::team_record t = team();
    struct Row {
        uint16_t before, after;
        uint8_t status_after;
    };
    const Row rows[] = {{1, 0, 2}, {0, 0, 5}, {0xFFFF, 0xFFFF, 5}, {40, 39, 5}};
    for (uint32_t i = 0; i < 4; i++) {
        put_u16(t.member(i).addr() + timer, rows[i].before);
        put_u8(t.member(i).addr() + 0x38, 5);
        put_u8(t.member(i).addr() + normal, 2);
    }
    match.phase(3);
    run(fn::count_down_condition_timers, MatchState::team(side));
    EXPECT_EQ(u16(t.member(0).addr() + timer), 1u);
    match.phase(0);
    run(fn::count_down_condition_timers, MatchState::team(side));
    for (uint32_t i = 0; i < 4; i++) {
        EXPECT_EQ(u16(t.member(i).addr() + timer), rows[i].after) << i;
        EXPECT_EQ(u8(t.member(i).addr() + 0x38), rows[i].status_after) << i;
    }
}

TEST_F(Knocks, LastingMarkWalksTheSeverityDown) {
    // s = 0x50 >> 4 = 5; o = 12 / 6 + 1 = 3 < s: d = draw(5 + 2 - 3) + 1.
    put_u8(player().byte(0x44).addr(), 0x50);
    put_u8(player().byte(0x39).addr(), 12);
    put_u8(player().byte(0x3C).addr(), 0x20); // one severe mark: 1 + d < 3 only for d = 1
    put_u8(us::match::ram::fouls_off.addr, 1); // no free hand with many figures
    // The squad data refuses severity 4.
    test_mark.does(
        [](uint8_t*, recomp_context* ctx) { recomp::write_result(ctx, ctx->r6 == 4 ? 0x100u | 1u : 0x100u); });
    match.script_draws({3}); // d = 4
    EXPECT_EQ(run(fn::apply_player_knock, figure()), 1u);
    EXPECT_EQ(squad_calls(), (std::vector<std::string>{"test 4", "test 3", "test 2", "test 1", "set 1"}));
    EXPECT_EQ(set_mark.calls()[0].arg(0), 0x2Bu);
    EXPECT_EQ(set_mark.calls()[0].arg(1), 7u);
    EXPECT_EQ(form_timer(), 0u);
}

TEST_F(Knocks, WithEightActiveFiguresAndSettingZeroTheFirstFreeSeverityIsSet) {
    put_u8(player().byte(0x44).addr(), 0xF0); // s = 15
    put_u8(player().byte(0x39).addr(), 0);    // o = 1
    put_u8(player().byte(0x3C).addr(), 0x40);
    put_u8(us::match::ram::fouls_off.addr, 0);
    match.script_draws({15}); // d = 16, at most 5
    EXPECT_EQ(run(fn::apply_player_knock, figure()), 1u);
    EXPECT_EQ(squad_calls(), (std::vector<std::string>{"test 5", "set 5"}));
    // Fewer than 8 active: the mark count rule applies and 2 + d < 3 never holds; the player is
    // already severely marked, so the temporary knock changes nothing either.
    for (uint32_t i = 0; i < 4; i++) {
        match.active(side, i, false);
    }
    match.script_draws({0});
    EXPECT_EQ(run(fn::apply_player_knock, figure()), 0u);
    EXPECT_EQ(set_mark.call_count(), 1u);
    EXPECT_EQ(status(), 0);
    EXPECT_EQ(form_timer(), 0u);
    // A random halfword with bit 0x1 forbids a lasting mark: no draw.
    put_u16(us::match::ram::step_random.addr, 1);
    EXPECT_EQ(run(fn::apply_player_knock, figure()), 0u);
    EXPECT_EQ(match.draws_left(), 0u);
}

TEST_F(Knocks, TemporaryKnocksLengthenTheTimer) {
    // o >= s: no lasting mark. c = 7 - 3 = 4: 20 frames a knock.
    put_u8(player().byte(0x44).addr(), 0x10);
    put_u8(player().byte(0x39).addr(), 12);
    struct Case {
        const char* what;
        uint16_t before;
        uint32_t flags;
        uint8_t level, drop;
        uint16_t after;
        uint8_t status;
    };
    const Case cases[] = {
        {"fresh", 0, 0, 12, 0, 20, 5},
        {"repeated", 20, 0, 12, 0, 40, 5},
        {"saturates", 0xFFF0, 0, 12, 0, 0xFFFE, 5},
        {"tired with 0x100: for the match", 100, 0x100, 2, 0, 0xFFFF, 5},
        {"0x100 but not tired", 100, 0x100, 3, 0, 120, 5},
        {"severely marked: nothing", 7, 0, 12, 32, 7, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        put_u16(MatchState::member(side, slot) + timer, c.before);
        put_u32(player().match_flags().addr(), c.flags);
        put_u8(player().byte(0x39).addr(), c.level);
        put_u8(player().byte(0x3C).addr(), c.drop);
        put_u8(player().byte(0x38).addr(), 1);
        EXPECT_EQ(run(fn::apply_player_knock, figure()), 0u);
        EXPECT_EQ(form_timer(), c.after);
        EXPECT_EQ(status(), c.status);
    }
    // A resistance below the reduction still counts 1: 5 frames.
    put_u8(player().byte(0x0F).addr(), 0x02);
    put_u8(player().byte(0x3C).addr(), 0);
    put_u32(player().match_flags().addr(), 0);
    put_u16(MatchState::member(side, slot) + timer, 0);
    run(fn::apply_player_knock, figure());
    EXPECT_EQ(form_timer(), 5u);
    // Mode 4: nothing at all.
    match.mode(4);
    const std::vector<uint8_t> before = bytes(MatchState::member(side, slot), us::team_player::size);
    EXPECT_EQ(run(fn::apply_player_knock, figure()), 0u);
    EXPECT_EQ(bytes(MatchState::member(side, slot), us::team_player::size), before);
    // A normal status past the tables ends naming the routine.
    match.mode(0);
    put_u8(player().byte(normal).addr(), 8);
    EXPECT_FATAL(run(fn::apply_player_knock, figure()), 1, "apply_player_knock");
}

} // namespace

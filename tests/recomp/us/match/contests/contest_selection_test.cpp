// The ball contest of a frame: contact acceptance flag by flag, the preferred and the nearest
// entry, the room of the contact list and of the search's arrays, the loose-ball search with its
// reach rules, the header on the ball path and the reach shortened behind a holder.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "../../match_test.hpp"
#include "support/fatal.hpp"
#include "support/routine_stub.hpp"
#include "us_common/addresses/match.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;
using support::MatchState;
using support::RoutineStub;

// A contact entry takes 12 bytes, and a zero word follows the last one. The end pointer names the
// place of the next entry, so emptying a list takes two writes: the pointer back to the start and
// a zero in the first word.
constexpr uint32_t contact_list = ram::contact_list;
constexpr uint32_t contact_list_end = ram::contact_list_end.addr;
constexpr uint32_t meeting_list = ram::meeting_list;
constexpr uint32_t meeting_list_end = ram::meeting_list_end.addr;
// The contact search may reach the second of these two words but not the first: with 23 entries
// taken, its end mark falls on loose_records + 4.
constexpr uint32_t loose_records = 0x801DCB74;
constexpr uint32_t params = 0x80710000; // contact parameter records of the test
// One byte per kick type, so + 2 is the byte of kick type 2, the only one the acceptance cases
// mark.
constexpr uint32_t kick_type_flags = 0x802D1758;

// Starts each test in phase 0 with both lists empty and a ball that nobody holds, possesses or
// touched last. The line test is replaced for every test built on this fixture, so a figure is
// refused or chosen by the routine's other rules and not by the path of the ball.
class Contest : public us_test::MatchTest {
protected:
    Contest() {
        match.phase(0);
        put_u32(contact_list_end, contact_list);
        put_u32(contact_list, 0);
        put_u32(meeting_list_end, meeting_list);
        put_u32(meeting_list, 0);
        put_f64(0x801DC500, 0.1);
        const us::match_ball b = match.the_ball();
        b.pos_y() = 0.0f;
        b.holder() = 0;
        b.possessor() = 0;
        b.last_touch() = 0;
        b.kick_type() = 0;
    }
    us::match_ball ball() const { return match.the_ball(); }
    // A contact record: reach, extra angle, radius, height, tolerance, kind, flags.
    void record(uint32_t at, int8_t reach, int8_t radius, int8_t height, int8_t tolerance, uint8_t kind, uint8_t flags) {
        // The bytes stand in the order the game reads them, with the extra angle fixed at 0, so
        // the contact point lies straight along the figure's facing. Only 7 bytes are written,
        // which lets a second record stand at params + 8 without touching the first.
        const uint8_t bytes[] = {static_cast<uint8_t>(reach), 0, static_cast<uint8_t>(radius), static_cast<uint8_t>(height),
                                 static_cast<uint8_t>(tolerance), kind, flags};
        for (uint32_t i = 0; i < 7; i++) {
            put_u8(at + i, bytes[i]);
        }
    }
    // Appends through the game's routine, as the handlers do.
    void append(uint32_t figure, uint32_t rec, float offset = 0.0f) {
        run(fn::append_player_list_record, figure, rec, offset);
    }
    // The figure standing at (x, z) facing +z with the size factor 1.
    us::match_figure stand(uint32_t side, uint32_t slot, float x, float z) {
        // Facing 0 looks along +z, so a record with reach 10 has its contact point at z + 10. The
        // preference starts at 0, which counts for nothing in the choice of an entry, and the body
        // size of 17.5 is what the height limits of the loose-ball tests are worked out from.
        match.place(side, slot, x, z);
        const us::match_figure f = match.fig(side, slot);
        f.facing() = 0.0f;
        f.body_size() = 17.5f;
        f.pos_y() = 0.0f;
        f.contact_preference() = 0.0f;
        return f;
    }
    // The line test of the ball's step, replaced: the meeting point is the circle's centre.
    RoutineStub passes{fn::intersect_ball_line_with_circle, [](uint8_t* rdram, recomp_context* ctx) {
                           // The arguments come as z, x, but the result is stored as x, then z, in
                           // two signed halfwords. The fraction is cut off on the way, so a
                           // meeting point at 1.5 is read back as 1.
                           const auto [z, x, radius, out] = recomp::read_args<float, float, float, uint32_t>(rdram, ctx);
                           (void)radius;
                           recomp::store_u16(rdram, out, static_cast<uint16_t>(static_cast<int16_t>(std::trunc(x))));
                           recomp::store_u16(rdram, out + 2, static_cast<uint16_t>(static_cast<int16_t>(std::trunc(z))));
                           // A result of 1 says that the ball's step meets the circle, whatever
                           // the radius.
                           ctx->r2 = 1;
                       }};
};

// Each case starts from a contact that would be taken and changes one thing, so a refusal points
// at the rule the case names.
TEST_F(Contest, ContactAcceptanceFlagByFlag) {
    const us::match_figure f = stand(0, 5, 0.0f, 0.0f);
    const us::match_figure mate = match.fig(0, 6), rival = match.fig(1, 6);
    struct Case {
        const char* name;
        uint8_t flags;
        std::function<void()> set_up;
        bool accepted;
    };
    // The record's flags combine: 0x80 is needed in any case, 0x20 also admits a held ball, 0x10
    // refuses a marked kick type until step 7, and 0x04 refuses a mate's ball, be he the possessor
    // or the last toucher of a marked kick. The height window of 10 +- 5 includes both its ends,
    // while the distance must stay below radius + 10 = 15: a ball at z 25 is 15 from the point at
    // z 10 and is refused.
    const Case cases[] = {
        {"touch flag", 0x80, [] {}, true},
        {"no touch flag", 0x00, [] {}, false},
        {"a holder", 0x80, [&] { ball().holder() = rival.addr(); }, false},
        {"a holder, 0x20", 0xA0, [&] { ball().holder() = rival.addr(); }, true},
        {"0x10 early", 0x90, [&] { put_u8(kick_type_flags + 2, 0x10); ball().kick_type() = 2; ball().steps_since_kick() = 6; }, false},
        {"0x10 at step 7", 0x90, [&] { put_u8(kick_type_flags + 2, 0x10); ball().kick_type() = 2; ball().steps_since_kick() = 7; }, true},
        {"0x10, kick type unmarked", 0x90, [&] { ball().kick_type() = 3; ball().steps_since_kick() = 1; }, true},
        {"0x04, possessor a mate", 0x84, [&] { ball().possessor() = mate.addr(); }, false},
        {"0x04, possessor a rival", 0x84, [&] { ball().possessor() = rival.addr(); }, true},
        {"0x04, marked mate toucher", 0x84, [&] { put_u8(kick_type_flags + 2, 0x01); ball().kick_type() = 2; ball().last_touch() = mate.addr(); }, false},
        {"0x04, unmarked mate toucher", 0x84, [&] { ball().kick_type() = 3; ball().last_touch() = mate.addr(); }, true},
        {"a kicker", 0x80, [&] { ball().kicker() = rival.addr(); }, false},
        {"ball taken", 0x80, [&] { ball().flags_b() = 0x40; }, false},
        {"toucher kicking", 0x80, [&] { ball().last_touch() = rival.addr(); rival.action_id() = 51; }, false},
        {"top of the height window", 0x80, [&] { ball().pos_y() = 15.0f; }, true},
        {"bottom of the height window", 0x80, [&] { ball().pos_y() = 5.0f; }, true},
        {"above the height window", 0x80, [&] { ball().pos_y() = 15.5f; }, false},
        // Truncated, 14 and 3 give 14.3 (inside radius + 10); unrounded 15.4 would not.
        {"distance from truncated differences", 0x80, [&] { ball().pos_z() = 24.9f; ball().pos_x() = 3.9f; }, true},
        {"distance at radius + 10", 0x80, [&] { ball().pos_z() = 25.0f; ball().pos_x() = 0.0f; }, false},
        {"out of play", 0x80, [&] { ball().flags_a() = 0x200; }, false},
        {"contact lock", 0x80, [&] { ball().contact_lock() = 1; }, false},
    };
    // The loop puts back what the cases change, except steps_since_kick, so a case with flag 0x10
    // on a marked kick type must set that itself. In the kick type table only byte 2 is cleared,
    // so a new case should mark no other type.
    for (const Case& c : cases) {
        // Contact point at z 10 (reach 10 ahead), height 10 +- 5, radius 5.
        record(params, 10, 5, 10, 5, 1, c.flags);
        ball().pos_z() = 10.0f;
        ball().pos_x() = 0.0f;
        ball().pos_y() = 10.0f;
        // The previous position lies 1 from the contact point, far inside the 100 at which an
        // entry stops counting as near.
        ball().reference_z() = 9.0f;
        ball().reference_x() = 0.0f;
        ball().flags_a() = 0;
        ball().flags_b() = 0;
        ball().contact_lock() = 0;
        ball().kicker() = 0;
        ball().holder() = ball().possessor() = ball().last_touch() = 0;
        ball().kick_type() = 0;
        rival.action_id() = MatchState::standing;
        put_u8(kick_type_flags + 2, 0);
        // Starting the list over makes the entry appended next the first one, which is why an
        // accepted contact returns contact_list itself.
        put_u32(contact_list_end, contact_list);
        append(f.addr(), params);
        // Runs after the reset and the append, so that what the case sets is what the search sees.
        c.set_up();
        EXPECT_EQ(run(fn::find_ball_contact_entry), c.accepted ? contact_list : 0u) << c.name;
    }
    // Outside open play nothing is looked at.
    record(params, 10, 5, 10, 5, 1, 0x80);
    ball().pos_y() = 10.0f;
    ball().flags_a() = ball().flags_b() = 0;
    ball().holder() = ball().possessor() = ball().last_touch() = ball().kicker() = 0;
    match.phase(3);
    EXPECT_EQ(run(fn::find_ball_contact_entry), 0u);
}

TEST_F(Contest, PreferredEntryThenNearestThenNothingFarOff) {
    // Both entries have to be acceptable for the choice to matter: the ball at z 30 is 20 from
    // either contact point, inside radius 20 + 10. Only b's record carries the preferred flag
    // 0x08.
    const us::match_figure a = stand(0, 5, 0.0f, 0.0f), b = stand(0, 6, 0.0f, 40.0f);
    record(params, 10, 20, 0, 5, 1, 0x80);
    record(params + 8, 10, 20, 0, 5, 1, 0x88);
    // Contact points at z 10 and z 50; the ball between them, its previous position at z 20.
    ball().pos_z() = 30.0f;
    ball().reference_z() = 20.0f;
    // The choice goes by the distance from the previous position to the contact points at z 10 and
    // z 50. From 20 that is 10 against 30, so a wins unless b is preferred; from 45 it is 35
    // against 5; from 30 both are 20 away; from 150 they are 140 and 100 away, and 100 is already
    // too far.
    struct Case {
        const char* name;
        float preference;
        float reference_z;
        uint32_t want; // index in the list, 2 for none
    } const cases[] = {
        {"preferred with +0x4C above 0", 0.5f, 20.0f, 1},
        {"preference 0 counts for nothing: nearest", 0.0f, 20.0f, 0},
        {"nearest to the previous position", 0.0f, 45.0f, 1},
        {"a tie goes to the earlier", 0.0f, 30.0f, 0},
        {"both 100 away or more", 0.0f, 150.0f, 2},
    };
    for (const Case& c : cases) {
        put_u32(contact_list_end, contact_list);
        append(a.addr(), params);
        append(b.addr(), params + 8);
        b.contact_preference() = c.preference;
        ball().reference_z() = c.reference_z;
        // An index becomes an address by the entry size of 12, so index 1 is contact_list + 12.
        EXPECT_EQ(run(fn::find_ball_contact_entry), c.want == 2 ? 0u : contact_list + 12 * c.want) << c.name;
    }
}

TEST_F(Contest, ContactListAndSearchArraysKeepToTheirRoom) {
    const us::match_figure f = stand(0, 5, 0.0f, 0.0f);
    record(params, 10, 5, 0, 5, 1, 0x80);
    ball().pos_z() = 10.0f;
    ball().reference_z() = 10.0f;
    // One append more than the list has room for. The ball lies on the contact point, so the same
    // entries can serve the search below, where none may drop out for another reason.
    for (int i = 0; i < 25; i++) {
        append(f.addr(), params, 0.0f);
    }
    // 24 entries and the zero word: the 25th is dropped, the meeting list's pointer untouched.
    EXPECT_EQ(u32(contact_list_end), contact_list + 24 * 12);
    EXPECT_EQ(u32(contact_list + 24 * 12), 0u);
    EXPECT_EQ(u32(meeting_list_end), meeting_list);
    // A figure marked 0x20000 adds nothing.
    put_u32(contact_list_end, contact_list);
    f.flags_c0() = 0x20000;
    append(f.addr(), params);
    EXPECT_EQ(u32(contact_list_end), contact_list);
    f.flags_c0() = 0;
    // All 24 accepted would run past the arrays: 23 are, and the loose-ball records stay.
    for (int i = 0; i < 24; i++) {
        append(f.addr(), params);
    }
    // Known values in the two words behind the search's arrays show how far it writes: the first
    // must survive, the second becomes the end mark.
    put_u32(loose_records, 0x12345678);
    put_u32(loose_records + 4, 0x9ABCDEF0);
    EXPECT_EQ(run(fn::find_ball_contact_entry), contact_list);
    // The line test runs once for each entry taken, so its calls count them.
    EXPECT_EQ(passes.call_count(), 23u);
    EXPECT_EQ(u32(loose_records), 0x12345678u);
    EXPECT_EQ(u32(loose_records + 4), 0u); // the 23rd record's successor is the end mark
}

// Three calls leave one entry. The figure's countdown goes from 2 to 0 over his two calls and his
// mark 0x20000, which would keep him off the contact list, is lifted; the figure of slot 12 is not
// listed at all.
TEST_F(Contest, MeetingListSkipsKeepersOfTheBenchAndCountsDown) {
    const us::match_figure f = match.fig(0, 4), sub = match.fig(0, 12);
    f.touch_countdown() = 2;
    f.flags_c0() = 0x20000;
    run(fn::enlist_figure_for_ball_meeting, f.addr());
    run(fn::enlist_figure_for_ball_meeting, sub.addr());
    f.flags_c4() = 0x1;
    run(fn::enlist_figure_for_ball_meeting, f.addr());
    EXPECT_EQ(f.touch_countdown(), 0u);
    EXPECT_EQ(f.flags_c0(), 0u);
    EXPECT_EQ(u32(meeting_list), f.addr());
    EXPECT_EQ(u32(meeting_list + 4), 0u);
    EXPECT_EQ(u32(meeting_list_end), meeting_list + 4);
}

// The full reach is 6, and each case shows what cuts it down or keeps it whole. Where a rival
// touched the ball last, his lead in rating and the frames left decide how much is lost.
TEST_F(Contest, MeetingReachRowByRow) {
    const us::match_figure f = stand(0, 5, 0.0f, 0.0f), mate = match.fig(0, 6), rival = match.fig(1, 6);
    // Ratings: the rating routine gives the squad byte as it is (every situation bonus off).
    RoutineStub rating{fn::compute_player_rating, [](uint8_t*, recomp_context* ctx) { ctx->r2 = ctx->r5; }};
    // Adding 5 shows in the result which rating passed through the modifiers: the case with kick
    // frames expects the rival at 70 and not 65, while the figure's own 50 stays as it is.
    RoutineStub modifiers{fn::apply_rating_modifiers, [](uint8_t*, recomp_context* ctx) { ctx->r2 = ctx->r5 + 5; }};
    match.ratings(0, 5, 50).ratings(1, 6, 65);
    // The expected value worked out in doubles. A rival's lead, limited to 0 to 30, lowers the
    // base to v, but not below 1; the time then moves the reach from 6 at 0 to v at 30.
    const auto blend = [](double own, double rival, double t, double base) {
        const double d = std::clamp(rival - own, 0.0, 30.0);
        const double v = std::max((1.0 - d / 30.0) * base, 1.0);
        return (1.0 - t / 30.0) * (6.0 - v) + v;
    };
    struct Case {
        const char* name;
        std::function<void()> set_up;
        double want;
    };
    const Case cases[] = {
        {"the named figure", [&] { ball().named_figure(0) = f.addr(); }, 6.0},
        {"kick 31 from a mate",
         [&] {
             // At step 6 this gives 6 x 0.26666668 + 2 = 3.6. The same sum comes to 6 at step 15,
             // so the reach does not jump where the kick 31 rule stops.
             ball().kick_type() = 31;
             ball().steps_since_kick() = 6;
             ball().last_touch() = mate.addr();
         },
         6 * 0.26666668 + 2},
        {"kick 31 from a rival",
         [&] {
             // A lead of 15 halves the base of 2 to v = 1, and a time of 18 leaves 0.4 x 5 + 1 =
             // 3.
             ball().kick_type() = 31;
             ball().steps_since_kick() = 6;
             ball().last_touch() = rival.addr();
         },
         blend(50, 65, 18, 2.0)},
        {"kick 31 at step 15 falls through",
         [&] {
             ball().kick_type() = 31;
             ball().steps_since_kick() = 15;
             ball().last_touch() = mate.addr();
         },
         6.0},
        {"ball flag 0x2000000, own touch",
         [&] {
             ball().flags_a() = 0x2000000;
             ball().last_touch() = f.addr();
         },
         6.0},
        {"ball flag 0x2000000",
         [&] {
             ball().flags_a() = 0x2000000;
             ball().last_touch() = mate.addr();
         },
         2.0},
        {"play state 0x4",
         [&] {
             put_u16(ram::play_state.addr, 0x4);
             ball().steps_since_kick() = 10;
         },
         3.0},
        {"play state 0x4, the marked runner",
         [&] {
             put_u16(ram::play_state.addr, 0x4);
             put_u32(ram::marked_runner.addr, f.addr());
             ball().steps_since_kick() = 10;
         },
         6.0},
        {"rival toucher, a possessor",
         [&] {
             ball().last_touch() = rival.addr();
             ball().possessor() = rival.addr();
         },
         4.0},
        {"rival toucher, pass frames",
         [&] {
             // The lead of 15 gives v = 2, and 12 frames leave 0.6 x 4 + 2 = 4.4. No possessor is
             // set here, since the case before shows that one gives a flat 4.
             ball().last_touch() = rival.addr();
             put_u16(ram::pass_meeting_frames.addr, 12);
         },
         blend(50, 65, 12, 4.0)},
        {"rival toucher, kick frames",
         [&] {
             // With the modified 70 the lead is 20, so v = 4 / 3 and the reach is 1/3 x (6 - 4/3)
             // + 4/3, about 2.89.
             ball().last_touch() = rival.addr();
             put_u16(ram::kick_meeting_frames.addr, 20);
         },
         blend(50, 70, 20, 4.0)},
        {"mate toucher, the designated receiver facing away",
         [&] {
             ball().last_touch() = mate.addr();
             match.side(0).designated_receiver() = f.addr();
             ball().pos_z() = 10.0f;      // straight ahead ...
             f.facing() = 3.0f;           // ... behind his back
             ball().direction() = 3.1f;   // and coming back at him
         },
         3.0},
        {"mate toucher, the designated receiver facing the ball",
         [&] {
             ball().last_touch() = mate.addr();
             match.side(0).designated_receiver() = f.addr();
             ball().pos_z() = 10.0f;
             ball().direction() = 0.0f;
         },
         6.0},
        {"otherwise", [] {}, 6.0},
    };
    // Whatever a case may set goes back first, or a rule tested earlier would answer for a later
    // case. The ratings stay as they are for the whole table.
    for (const Case& c : cases) {
        ball().named_figure(0) = 0;
        ball().kick_type() = 0;
        ball().steps_since_kick() = 0;
        ball().last_touch() = ball().possessor() = 0;
        ball().flags_a() = 0;
        ball().pos_z() = ball().pos_x() = 0.0f;
        ball().direction() = 0.0f;
        f.facing() = 0.0f;
        match.side(0).designated_receiver() = 0;
        put_u16(ram::play_state.addr, 0);
        put_u32(ram::marked_runner.addr, 0);
        put_u16(ram::pass_meeting_frames.addr, 0);
        put_u16(ram::kick_meeting_frames.addr, 0);
        c.set_up();
        EXPECT_NEAR(run<float>(fn::get_ball_meeting_reach, f.addr()), c.want, 1e-5) << c.name;
    }
}

TEST_F(Contest, BlendedReachFollowsItsFormula) {
    // Calls the formula directly, without the choice of situation around it. The first row comes
    // to 2/3 x 4 + 2, about 4.67, and the third to 3.5.
    struct Case {
        int32_t own, rival, time;
        float base;
        double want;
    } const cases[] = {
        {50, 65, 10, 4.0f, (1 - 10 / 30.0) * (6 - 2.0) + 2.0}, // d 15: v = 2
        {70, 50, 0, 4.0f, 6.0},                                 // time 0: full reach
        {40, 90, 15, 2.0f, 0.5 * 5.0 + 1.0},                    // d limited to 30: v floored at 1
        {60, 60, 30, 3.0f, 3.0},                                // time 30: the base
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(run<float>(fn::blend_reach_by_rating, c.own, c.rival, c.time, c.base), c.want, 1e-5) << c.own << " " << c.rival;
    }
}

// The figure stands at the origin, so z is the distance to the ball and the circle has radius 6. A
// ball that moved 1.5 is accepted, while one that went from 5.5 to 2 stayed inside and moved 3.5,
// which is too fast. A distance of exactly 6 does not count as inside, so neither 12 to 6 nor 6 to
// 8 succeeds.
TEST_F(Contest, CrossingTheReachCircle) {
    const us::match_figure f = stand(0, 5, 0.0f, 0.0f);
    struct Case {
        const char* name;
        float now_z, before_z, facing;
        uint32_t want;
    } const cases[] = {
        {"inside and slow", 5.0f, 6.5f, 0.0f, 1},
        {"inside but fast", 2.0f, 5.5f, 0.0f, 0},
        {"crossing in, facing the ball", 5.0f, 12.0f, 0.0f, 1},
        {"crossing in, back to the ball", 5.0f, 12.0f, 3.1f, 0},
        {"crossing out, facing the ball", 7.0f, 3.5f, 0.0f, 1},
        {"exactly 6 now", 6.0f, 12.0f, 0.0f, 0},
        {"exactly 6 before", 8.0f, 6.0f, 0.0f, 0},
    };
    for (const Case& c : cases) {
        ball().pos_z() = c.now_z;
        ball().reference_z() = c.before_z;
        f.facing() = c.facing;
        EXPECT_EQ(run(fn::is_ball_crossing_reach_facing, f.addr()), c.want) << c.name;
    }
}

// Gives every figure the same reach of 6, so ratings and situation play no part in who is found.
class LooseBallSearch : public Contest {
protected:
    LooseBallSearch() {
        ball().reference_z() = 0.0f;
        ball().reference_x() = 0.0f;
        ball().pos_y() = 2.0f;
    }
    // Writes the list by hand, past the countdown and the other tests of the enlisting routine.
    // The end pointer stays at the list's start, so the search has to go by the zero word. A ball
    // distance of 5 keeps the figures clear of the 15 that is too far.
    void enlist(std::initializer_list<us::match_figure> figures) {
        uint32_t at = meeting_list;
        for (const us::match_figure& f : figures) {
            f.ball_distance() = 5.0f;
            put_u32(at, f.addr());
            at += 4;
        }
        put_u32(at, 0);
    }
    RoutineStub reach{fn::get_ball_meeting_reach, [](uint8_t*, recomp_context* ctx) { ctx->f0.fl = 6.0f; }};
    RoutineStub escapes{fn::ball_escapes_receiver};
};

TEST_F(LooseBallSearch, NearestReceiverGetsTheBallOnHisPoint) {
    // Nearest is measured from the previous position at the origin: b is about 4.5 away and a
    // about 8.5. From the ball's present place a would be the nearer, about 2.2 against 4.2.
    const us::match_figure a = stand(0, 5, 3.0f, 8.0f), b = stand(1, 5, -2.0f, 4.0f);
    enlist({a, b});
    ball().pos_z() = 7.0f;
    ball().pos_x() = 1.0f;
    EXPECT_EQ(run(fn::find_loose_ball_receiver), b.addr());
    // The ball sits on b's point, its own position kept for the handler.
    EXPECT_EQ(ball().pos_z(), 4.0f);
    EXPECT_EQ(ball().pos_x(), -2.0f);
    EXPECT_EQ(f32(0x801DCCDC), 7.0f);
    EXPECT_EQ(f32(0x801DCCE0), 1.0f);

    // A figure turning to the ball (action 67) near the previous position takes it there.
    ball().pos_z() = 7.0f;
    b.action_id() = 67;
    ball().reference_z() = 3.0f;
    ball().reference_x() = 0.0f;
    EXPECT_EQ(run(fn::find_loose_ball_receiver), b.addr());
    EXPECT_EQ(ball().pos_z(), 3.0f);
    EXPECT_EQ(ball().pos_x(), 0.0f);

    // A held ball is never loose.
    ball().holder() = a.addr();
    EXPECT_EQ(run(fn::find_loose_ball_receiver), 0u);
}

TEST_F(LooseBallSearch, WhoMayMeetTheBall) {
    // The figure's x of 30 and the 40 of the second case lie on different sides of a post.
    const us::match_figure f = stand(0, 5, 30.0f, 505.0f), mate = match.fig(0, 6), rival = match.fig(1, 6);
    struct Case {
        const char* name;
        std::function<void()> set_up;
        bool meets;
    };
    const Case cases[] = {
        {"beyond the goal line, the ball's side of both posts", [] {}, true},
        {"beyond the goal line, across a post", [&] { f.pos_x() = 40.0f; }, false},
        {"a countdown", [&] { f.touch_countdown() = 1; }, false},
        {"too far", [&] { f.ball_distance() = 15.0f; }, false},
        {"a mate possesses", [&] { ball().possessor() = mate.addr(); }, false},
        {"a rival possesses", [&] { ball().possessor() = rival.addr(); }, true},
        {"too high", [&] { ball().pos_y() = 16.0f; }, false}, // 17.5 - 2 above the feet
    };
    for (const Case& c : cases) {
        f.pos_x() = 30.0f;
        f.touch_countdown() = 0;
        ball().possessor() = 0;
        ball().pos_y() = 2.0f;
        // A search that finds somebody moves the ball onto his meeting point, so its place has to
        // be set again for every case.
        ball().pos_z() = 506.0f;
        ball().pos_x() = 31.0f;
        put_u32(meeting_list, f.addr());
        put_u32(meeting_list + 4, 0);
        f.ball_distance() = 5.0f;
        ball().reference_z() = 505.0f;
        c.set_up();
        EXPECT_EQ(run(fn::find_loose_ball_receiver), c.meets ? f.addr() : 0u) << c.name;
    }
}

TEST_F(LooseBallSearch, HighBallMetAheadOfTheFigure) {
    const us::match_figure f = stand(0, 5, 0.0f, 0.0f);
    enlist({f});
    // With 20 steps since the kick and the crossing test answering 1, a ball above 15.5 can still
    // be met; in WhoMayMeetTheBall a height of 16 is refused.
    ball().steps_since_kick() = 20;
    RoutineStub crossing{fn::is_ball_crossing_reach_facing, [](uint8_t*, recomp_context* ctx) { ctx->r2 = 1; }};
    struct Case {
        float height;
        float ahead; // 0: not met
    } const cases[] = {{12.0f, 5.0f}, {15.5f, 5.0f}, {16.0f, 1.5f}, {17.5f, 1.5f}, {17.6f, 0.0f}};
    // Up to 15.5, the body size less 2, the ball is met 5 ahead; above that and up to the full
    // 17.5 only 1.5 ahead; at 17.6 it passes over him.
    for (const Case& c : cases) {
        ball().pos_y() = c.height;
        ball().pos_z() = 3.0f;
        ball().reference_z() = 0.0f;
        EXPECT_EQ(run(fn::find_loose_ball_receiver), c.ahead != 0.0f ? f.addr() : 0u) << c.height;
        if (c.ahead != 0.0f) {
            // The replaced line test stores whole numbers, so the 1.5 comes back as 1.
            EXPECT_EQ(ball().pos_z(), std::trunc(c.ahead)) << c.height;
        }
    }
}

TEST_F(Contest, HeaderOnTheBallPath) {
    const us::match_figure f = stand(0, 5, 0.0f, 0.0f);
    const us::match_figure mate = match.fig(0, 6), rival = match.fig(1, 6);
    RoutineStub escapes{fn::ball_escapes_receiver, [](uint8_t*, recomp_context* ctx) { ctx->r2 = 1; }};
    // Replacing the setup records which action was asked for and leaves the figure as he was,
    // ready for the next case.
    RoutineStub setup{fn::dispatch_action_setup};
    ball().speed() = 6.0f;
    // With x at 0 and the figure at the origin, z alone is the distance of a path step.
    const auto step = [&](uint32_t i, float h, float z) {
        const us::ball_path_step s(rdram, ram::ball_path_table.address_of(i), "test");
        s.height() = h;
        s.z() = z;
        s.x() = 0.0f;
    };
    // A step counts when its height is strictly between 10 and 17 and it is less than 8 away. The
    // result is not a sign that something started: on a rival's ball action 30 is set up and the
    // routine still returns 0.
    struct Case {
        const char* name;
        float h3, z3, h4, z4;
        uint32_t toucher;
        uint32_t result;
        int action; // -1: none started
    } const cases[] = {
        {"step 3 in reach, a mate's ball", 12.0f, 7.0f, 0.0f, 0.0f, mate.addr(), 1, 65},
        {"step 4 in reach, a rival's ball", 5.0f, 0.0f, 16.0f, 7.9f, rival.addr(), 0, 30},
        {"heights 10 and 17 are not inside", 10.0f, 1.0f, 17.0f, 1.0f, mate.addr(), 0, -1},
        {"8 away is out of reach", 12.0f, 8.0f, 12.0f, 9.0f, mate.addr(), 0, -1},
    };
    for (const Case& c : cases) {
        const size_t before = setup.call_count();
        step(3, c.h3, c.z3);
        step(4, c.h4, c.z4);
        ball().last_touch() = c.toucher;
        // The routine sets bit 0x1 when it starts an action, so it must be clear beforehand for
        // the check below to mean anything.
        ball().flags_b() = 0;
        EXPECT_EQ(run(fn::try_head_ball_on_path, f.addr()), c.result) << c.name;
        if (c.action < 0) {
            EXPECT_EQ(setup.call_count(), before) << c.name;
            continue;
        }
        ASSERT_EQ(setup.call_count(), before + 1) << c.name;
        EXPECT_EQ(setup.calls().back().arg(1), static_cast<uint32_t>(c.action)) << c.name;
        EXPECT_EQ(ball().flags_b() & 0x1, 0x1u) << c.name;
    }
    // Too slow a ball, or a keeper, is never headed.
    step(3, 12.0f, 1.0f);
    ball().speed() = 5.9f;
    EXPECT_EQ(run(fn::try_head_ball_on_path, f.addr()), 0u);
    // Back to a speed that allows a header, so that the next refusal comes from slot 0, the
    // keeper, and not from the ball.
    ball().speed() = 6.0f;
    EXPECT_EQ(run(fn::try_head_ball_on_path, stand(0, 0, 0.0f, 0.0f).addr()), 0u);
}

TEST_F(Contest, ReachShortenedBehindAHolderFacingAway) {
    const us::match_figure f = stand(0, 5, 0.0f, 0.0f), h = stand(1, 5, 0.0f, 5.0f);
    RoutineStub rating{fn::compute_player_rating, [](uint8_t*, recomp_context* ctx) { ctx->r2 = ctx->r5; }};
    // The reach loses 0.1 for each count of the holder's value modulo m. With m = 40, 39 and 79
    // both take off 3.9 and leave 6.1, while 0 and 40 take off nothing.
    match.ratings(1, 5, 40).ratings(0, 5, 30); // m = 30 + 40 - 30 = 40
    ball().holder() = h.addr();
    // The holder faces away from f (along +z, f behind him at z 0): the reach shrinks by up to
    // (m - 1) x 0.1 with the holder's cycle value.
    for (uint16_t cycle : {0, 39, 40, 79}) {
        h.random_bits() = cycle;
        const double k = cycle % 40;
        EXPECT_NEAR(run<float>(fn::shorten_reach_behind_holder, f.addr(), 10.0f), 10.0 - k * 0.1, 1e-4) << cycle;
    }
    // The last cycle value, 79, is still set: 2 - 3.9 would be negative and is held at 0. It stays
    // set below too, so a whole 10 there means that the rule did not apply.
    EXPECT_EQ(run<float>(fn::shorten_reach_behind_holder, f.addr(), 2.0f), 0.0f); // never below 0
    // A holder facing f keeps the reach whole, and so does no holder.
    h.facing() = 3.1415927f;
    EXPECT_EQ(run<float>(fn::shorten_reach_behind_holder, f.addr(), 10.0f), 10.0f);
    ball().holder() = 0;
    EXPECT_EQ(run<float>(fn::shorten_reach_behind_holder, f.addr(), 10.0f), 10.0f);
}

TEST_F(Contest, BadContactRecordEndsWithTheRoutinesName) {
    support::FatalThrowScope fatal;
    const us::match_figure f = stand(0, 5, 0.0f, 0.0f);
    // The append stands outside EXPECT_FATAL because it only stores the address. The record is
    // first read by the search, so the search is the routine the message must name.
    append(f.addr(), 0x00001000u);
    EXPECT_FATAL(run(fn::find_ball_contact_entry), 1, "find_ball_contact_entry");
}

} // namespace

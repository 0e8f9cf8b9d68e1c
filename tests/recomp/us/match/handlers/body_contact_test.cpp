// Body contact: who pushes whom by the users' press counters, ratings or the line-strength field,
// the push within 13 units and the partner sent off at 120 degrees to its own side, and the body
// reactions 219, 218 and 46.
#include <gtest/gtest.h>

#include <cmath>

#include "../../match_test.hpp"
#include "../contests/contests_test.hpp"
#include "support/fatal.hpp"
#include "support/routine_stub.hpp"
#include "us_common/match.hpp"

namespace {

namespace fn = us_test::fn;
using support::MatchState;
using support::RoutineStub;

// Sets two opposing figures in contact and checks the two routines that act on it: the push, which
// moves both, and the reaction, which starts an animation or a stumble. The fixture links the
// partner to the acting figure and raises its contact bit; each test then varies positions, flags
// and records before calling push() or react(). Stubs replace the animation start, the speed-limit
// event and the rating, so results are read from call counts and fields. Because both routines
// change their own inputs, rows restore them before each call.
constexpr uint32_t marker = 0x80712000;
constexpr uint32_t marker_word = 0x802B9EB4;

class BodyContact : public us_test::MatchTest {
protected:
    BodyContact() {
        match.phase(0);
        match.place(0, 5, 0.0f, 0.0f);
        match.place(1, 3, 0.0f, 5.0f);
        f.contact_partner() = p.addr();
        // Bit 0x2000 marks the figure as in contact; without it react() does nothing, as the last
        // row of the blocks table shows.
        f.flags_c4() = 0x2000;
        put_u32(marker_word, marker);
    }
    us::match_model model() const { return {rdram, f.model(), "test"}; }
    bool mirrored() const { return (model().flags() & 0x10) != 0; }
    void push() { run(fn::resolve_body_contact, f.addr()); }
    void react() { run(fn::react_to_body_contact, f.addr()); }

    const us::match_figure f = match.fig(0, 5);
    const us::match_figure p = match.fig(1, 3);
    contests_test::ActionSetup setup;
    RoutineStub animation{fn::set_animation};
    RoutineStub event{fn::start_focus_speed_limit};
    float rating_f = 50.0f, rating_p = 50.0f;
    // The rating depends only on which figure is asked about: the acting figure gets rating_f, any
    // other rating_p. A row can thus set both sides of the comparison directly.
    RoutineStub biased{fn::compute_player_rating_biased, [this](uint8_t*, recomp_context* ctx) {
                           recomp::write_result(ctx, static_cast<uint32_t>(ctx->r4) == f.addr() ? rating_f : rating_p);
                       }};
};

TEST_F(BodyContact, WhoPushes) {
    // Three rules in turn: with human control the press counters decide and the push is 1.0;
    // otherwise a possessor needs the higher rating, and without possession the line field
    // decides, both for 0.2. Equality pushes nobody under any of them.
    struct Case {
        const char* what;
        uint16_t press_f, press_p; // 0: not human-controlled
        bool possessor;
        float rating_f, rating_p;
        // Bit 0x800 says that the field is present and the bits from 26 up hold its value. A
        // partner with value 7 but no 0x800 therefore loses even to a value of 0.
        uint32_t word_f, word_p;
        float strength; // 0: nobody moves
    } const cases[] = {
        {"the harder presser pushes", 5, 3, false, 0, 0, 0, 0, 1.0f},
        {"the softer presser does not", 3, 5, false, 0, 0, 0, 0, 0.0f},
        {"equal counters push nobody", 4, 4, false, 0, 0, 0, 0, 0.0f},
        {"only the partner presses", 0, 4, false, 0, 0, 0, 0, 0.0f},
        {"the possessor rated higher", 0, 0, true, 60, 59, 0, 0, 0.2f},
        {"the possessor rated equal", 0, 0, true, 60, 60, 0, 0, 0.0f},
        {"the stronger line field", 0, 0, false, 0, 0, 0x800 | (3u << 26), 0x800 | (2u << 26), 0.2f},
        {"a partner without the field", 0, 0, false, 0, 0, 0x800, 0x7u << 26, 0.2f},
        {"neither has the field", 0, 0, false, 0, 0, 0, 0, 0.0f},
        {"the weaker line field", 0, 0, false, 0, 0, 0x800 | (1u << 26), 0x800 | (2u << 26), 0.0f},
    };
    for (const Case& c : cases) {
        match.place(0, 5, 0.0f, 0.0f);
        match.place(1, 3, 5.0f, 5.0f);
        // Both fields are zeroed before the human() calls, so that control given in an earlier row
        // does not decide this one.
        f.control_flags() = 0;
        p.control_flags() = 0;
        if (c.press_f != 0) {
            match.human(0, 5, 1);
            us::control_record(rdram, f.control(), "test").tap_energy() = c.press_f;
        }
        if (c.press_p != 0) {
            match.human(1, 3, 2);
            us::control_record(rdram, p.control(), "test").tap_energy() = c.press_p;
        }
        match.the_ball().possessor() = c.possessor ? f.addr() : 0;
        rating_f = c.rating_f;
        rating_p = c.rating_p;
        put_u32(f.player(), c.word_f);
        put_u32(p.player(), c.word_p);
        f.target_angle() = 0.0f; // along +z
        push();
        // The figure starts at z 0 and heads along +z, so its new z is the push strength itself.
        EXPECT_FLOAT_EQ(f.pos_z(), c.strength) << c.what;
        // At 120 degrees the cosine is -0.5 and the sine 0.866: a push of 1.0 takes the partner
        // from (5, 5) to z 4.5 and x 5.866.
        if (c.strength != 0.0f) {
            // The partner stands on the positive side of the line: it goes off at +120 degrees.
            EXPECT_NEAR(p.pos_z(), 5.0f + c.strength * std::cos(2.0943952), 1e-5) << c.what;
            EXPECT_NEAR(p.pos_x(), 5.0f + c.strength * std::sin(2.0943952), 1e-5) << c.what;
        } else {
            EXPECT_EQ(p.pos_z(), 5.0f) << c.what;
        }
    }
}

TEST_F(BodyContact, PushReachSideAndUnpushablePartners) {
    // Human control on this side alone lets the figure win each row, so only reach and the
    // partner's bits decide whether a push happens.
    match.human(0, 5, 1);
    us::control_record(rdram, f.control(), "test").tap_energy() = 2;
    struct Case {
        float px, pz;
        uint16_t e6;
        uint32_t c4, c8;
        uint16_t e8;
        bool pushes;
        float side; // the partner's way off: +1 or -1 of 120 degrees
    } const cases[] = {
        {0.0f, 13.0f, 0, 0, 0, 0, false, 0},       // 13 away: too far
        {-1.0f, 12.9f, 0, 0, 0, 0, true, -1.0f},   // on the negative side
        {1.0f, 12.9f, 0, 0, 0, 0, true, 1.0f},
        {1.0f, 5.0f, 0x10, 0, 0, 0, false, 0},     // each of the four bits makes it unpushable
        {1.0f, 5.0f, 0, 0x400, 0, 0, false, 0},
        {1.0f, 5.0f, 0, 0, 0x2, 0, false, 0},
        {1.0f, 5.0f, 0, 0, 0, 0x40, false, 0},
    };
    for (const Case& c : cases) {
        match.place(0, 5, 0.0f, 0.0f);
        match.place(1, 3, c.px, c.pz);
        p.control_flags() = c.e6;
        p.flags_c4() = c.c4;
        p.flags_c8() = c.c8;
        p.flags_e8() = c.e8;
        f.target_angle() = 0.0f;
        push();
        EXPECT_EQ(f.pos_z() != 0.0f, c.pushes) << c.px << " " << c.pz;
        // Both directions share the cosine, so the partner's side shows only in x: from x 1 it
        // goes to 1.866, from -1 to -1.866.
        if (c.pushes) {
            EXPECT_NEAR(p.pos_x(), c.px + c.side * std::sin(2.0943952), 1e-5);
            EXPECT_NEAR(p.pos_z(), c.pz + std::cos(2.0943952), 1e-5);
        }
    }
    // No partner: nothing.
    f.contact_partner() = 0;
    match.place(0, 5, 0.0f, 0.0f);
    // A missing partner is quietly accepted here even with the contact bit set; react() ends
    // fatally in the same state.
    push();
    EXPECT_EQ(f.pos_z(), 0.0f);
}

TEST_F(BodyContact, Reactions) {
    struct Case {
        const char* what;
        float px, pz;
        bool ball_marked;
        uint32_t match_flags;
        uint16_t frame;
        uint16_t e8;
        uint32_t animation; // 0: none
        bool stumble;
        bool mirrored;
    } const cases[] = {
        {"shoulder to the ball", 0.0f, 5.0f, true, 0, 0, 0, 219, false, false},
        {"beside: shoulder charge", 5.0f, 0.0f, false, 0, 0, 0, 218, false, true},
        {"beside on the other side", -5.0f, 0.0f, false, 0, 0, 0, 218, false, false},
        {"the charging trait", 0.0f, 5.0f, false, 0x200000, 0, 0, 218, false, false},
        {"a stumble by the frame parity", 0.0f, 5.0f, false, 0, 4, 0, 0, true, false},
        {"a stumble by the flag", 0.0f, 5.0f, false, 0, 0, 0x8000, 0, true, false},
        {"nothing", 0.0f, 5.0f, false, 0, 0, 0, 0, false, false},
    };
    for (const Case& c : cases) {
        // A reaction raises bit 0x100 of this field, and that bit blocks the next one, so it must
        // be rewritten for each row.
        f.flags_e8() = c.e8;
        f.action_id() = 4;
        f.facing() = 0.0f;
        p.facing() = 0.0f;
        f.ball_bearing() = 3.1415927f; // the ball ahead
        f.ball_distance() = 2.0f;
        p.ball_distance() = 5.0f;
        put_f32(marker, 0.0f);
        put_f32(marker + 8, 0.0f);
        match.place(1, 3, c.px, c.pz);
        // This bit is the only input that separates the 219 row from the last row, where no
        // reaction follows.
        match.the_ball().flags_a() = c.ball_marked ? 1 : 0;
        put_u32(f.player() + 4, c.match_flags);
        put_u16(us::ram::match_frame_counter.addr, c.frame);
        // Cleared so that the mirror bit read afterwards comes from this reaction: a partner at x
        // 5 sets it, one at x -5 does not.
        model().flags() = 0;
        const size_t before = animation.call_count();
        react();
        SCOPED_TRACE(c.what);
        if (c.animation != 0) {
            ASSERT_EQ(animation.call_count(), before + 1);
            EXPECT_EQ(us_test::a1(animation.calls().back()), c.animation);
            EXPECT_NE(f.flags_e8() & 0x100, 0u);
            EXPECT_EQ(mirrored(), c.mirrored);
        } else {
            EXPECT_EQ(animation.call_count(), before);
        }
        // The stumble changes the action to 46 and starts no animation; the two animation
        // reactions leave the action at 4.
        EXPECT_EQ(f.action_id(), c.stumble ? 46u : 4u);
    }
}

TEST_F(BodyContact, NoReactionWhileBlockedAndTheChargeThatLosesTheBall) {
    match.place(1, 3, 5.0f, 0.0f); // beside, facing the same way
    f.facing() = 0.0f;
    p.facing() = 0.0f;
    // The partner stands where a shoulder charge would follow, so each false row shows its one
    // block at work. Being the taker blocks only outside phase 0.
    struct Block {
        uint8_t phase;
        bool taker;
        uint16_t e6, e8, playing;
        uint32_t c4;
        bool reacts;
    } const blocks[] = {
        {0, true, 0, 0, 0, 0x2000, true},    // open play: even the taker reacts
        {3, true, 0, 0, 0, 0x2000, false},   // a restart: the taker does not
        {3, false, 0, 0, 0, 0x2000, true},
        {0, false, 0x2, 0, 0, 0x2000, false},
        {0, false, 0, 0x100, 0, 0x2000, false}, // a contact animation runs
        {0, false, 0, 0, 5, 0x2000, false},     // traps
        {0, false, 0, 0, 265, 0x2000, false},
        {0, false, 0, 0, 643, 0x2000, false},
        {0, false, 0, 0, 0, 0, false},          // not in contact
    };
    for (const Block& b : blocks) {
        match.phase(b.phase);
        us::restart_state(rdram, us::ram::restart_state_addr, "test").taker() = b.taker ? f.addr() : 0;
        f.control_flags() = b.e6;
        f.flags_e8() = b.e8;
        f.animation() = b.playing;
        f.flags_c4() = b.c4;
        const size_t before = animation.call_count();
        react();
        EXPECT_EQ(animation.call_count() != before, b.reacts) << int{b.phase} << " " << b.e6 << " " << b.e8 << " " << b.playing;
    }
    // A charge by the possessor with nobody holding the ball leaves no possessor.
    match.phase(0);
    f.flags_e8() = 0;
    f.animation() = 0;
    // The last row of the table took the contact bit away; without it the charge below would not
    // happen.
    f.flags_c4() = 0x2000;
    match.the_ball().holder() = 0;
    match.the_ball().possessor() = f.addr();
    react();
    EXPECT_EQ(match.the_ball().possessor(), 0u);
    // The count runs over the whole test, so the charges in the table above, made without
    // possession being given to this figure, did not start the event.
    EXPECT_EQ(event.call_count(), 1u);
    // With a holder the possessor stays.
    f.flags_e8() = 0;
    // The flags were cleared again just above: with 0x100 left from the last charge, react() would
    // stop early and the possessor would stay for the wrong reason.
    match.the_ball().holder() = p.addr();
    match.the_ball().possessor() = f.addr();
    react();
    EXPECT_EQ(match.the_ball().possessor(), f.addr());
    // In contact with no partner: bad data.
    support::FatalThrowScope fatal;
    // Clearing the running-contact bit lets the call get as far as the missing partner.
    f.flags_e8() = 0;
    f.contact_partner() = 0;
    EXPECT_FATAL(react(), 1, "react_to_body_contact");
}

} // namespace

/*
 * Supports tests that write figures, teams and ball into rdram, run one routine on a figure's
 * address and read the target back from the same figure record. BehaviourTest gives access to the
 * records and holds the stubs for the length of a test, while RandomState fills the same records
 * from a seed. Two RandomState objects with the same seed and opposite turned flags make the same
 * draws in the same order, so the results of a routine on both can be compared as half-turn
 * images. This holds only as long as no draw depends on the turned flag.
 */
#pragma once
// Fixture for the behaviour routines: the match state of MatchTest, the neighbours outside the
// loaded sections replaced by stubs, behaviour codes entered in the routine table, and a random
// match state that can also be written seen from the other end of the pitch (every pitch value
// turned by a half-turn, team-frame values as they are).
#include <cmath>
#include <cstdint>
#include <random>
#include <utility>

#include "../../match_test.hpp"
#include "support/fatal.hpp"
#include "support/routine_stub.hpp"

namespace behaviour_test {

namespace fn = us_test::fn;
namespace ram = us_test::ram;
using support::MatchState;

constexpr float pi_f = 3.1415927f;
// Pass records (one per figure), the ball marker and the ball's angle record, clear of the
// match state's arena.
constexpr uint32_t pass_arena = 0x80702000;
// The gap from pass_arena to marker_object is 0xC00 bytes, room for 24 records of 0x80. With two
// sides, pitch_slots can therefore be at most 12 before the last record runs into the marker.
constexpr uint32_t pass_stride = 0x80;
constexpr uint32_t marker_object = 0x80702C00;
constexpr uint32_t angle_object = 0x80702C80;

// The order is z first, then x, so {-320, 0} means z -320. MatchState's place takes x before z,
// which makes the two easy to swap in a new case.
struct target {
    int32_t z;
    int32_t x;
    bool operator==(const target&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// target. Without it a failed comparison prints raw bytes.
inline std::ostream& operator<<(std::ostream& os, const target& t) { return os << "(z " << t.z << ", x " << t.x << ")"; }

// Public, so that the tables of cases can set a state up through the fixture.
class BehaviourTest : public us_test::MatchTest {
public:
    using MatchTest::match;
    using GameTest::put_f32;
    using GameTest::put_u16;
    using GameTest::put_u32;
    using GameTest::put_u8;
    using GameTest::u16;
    using GameTest::u32;
    using GameTest::u8;

    us::match_figure fig(uint32_t side, uint32_t slot) const { return match.fig(side, slot); }
    us::team_record team(uint32_t side) const { return match.side(side); }
    us::position_record position(uint32_t side, uint32_t slot) const {
        return {rdram, MatchState::position(side, slot), "test"};
    }
    us::match_ball ball() const { return match.the_ball(); }

    static target target_of(const us::match_figure& f) { return {f.target_z(), f.target_x()}; }
    // The values are narrowed to the 16 bits of the record. Tests put a recognisable target here
    // first, such as (77, 7), to see that a routine left it alone.
    static void set_target(const us::match_figure& f, int32_t z, int32_t x) {
        f.target_z() = static_cast<int16_t>(z);
        f.target_x() = static_cast<int16_t>(x);
    }

    // Runs a routine on the figure and returns its target.
    target on(recomp::fn_addr routine, const us::match_figure& f) {
        // If the routine writes no target, the value returned is the one that was there before the
        // call.
        run(routine, f.addr());
        return target_of(f);
    }

    // Enters the routine under a behaviour code and runs the figure's code through the table.
    void enter(uint32_t code, recomp::fn_addr routine) { put_u32(ram::behaviour_table.addr + 4 * code, routine.vram); }
    // The address is read back from rdram at each call, 4 bytes per code, so the latest enter for
    // that code counts. Code 100 is read at table offset 400.
    void run_by_code(uint32_t code, const us::match_figure& f) {
        run(recomp::fn_addr{u32(ram::behaviour_table.addr + 4 * code)}, f.addr());
    }

    // Fills each step of the ball path with a straight line, step 0 being the start itself. With
    // x0 10 and dx 2, step 3 has x 16. The height pair comes last in the arguments, after x and z.
    void fill_path(float x0, float z0, float dx, float dz, float y0, float dy) {
        for (uint32_t n = 0; n < us::ball_path_steps; n++) {
            const us::ball_path_step s(rdram, ram::ball_path_table.address_of(n), "test");
            s.x() = x0 + dx * static_cast<float>(n);
            s.height() = y0 + dy * static_cast<float>(n);
            s.z() = z0 + dz * static_cast<float>(n);
        }
    }

    // GoogleTest builds a new fixture object for each test, so this scope and the stubs below last
    // for one test. Being declared first, the scope is also destroyed after the stubs.
    support::FatalThrowScope fatal_throws;
    support::RoutineStub standing{fn::is_standing_or_still};
    support::RoutineStub drop_step{fn::find_ball_drop_step};
    support::RoutineStub bearing{fn::update_player_target_bearing};
    support::RoutineStub interception{fn::find_ball_interception_step};
    support::RoutineStub side_limits{fn::is_beyond_side_limits};
};

// A random match state, written as drawn or seen from the other end of the pitch.
class RandomState {
public:
    // The generator is seeded here and not in write, so a second write on the same object gives a
    // different state. A turned pair needs two objects with equal seeds, each written once.
    RandomState(uint8_t* rdram, uint32_t seed, bool turned) : rdram_(rdram), rng_(seed), turned_(turned) {}

    void write() {
        // One draw settles both teams: the comparison below is true for exactly one side, so the
        // two teams attack opposite ends in every state.
        const bool side0 = bit();
        for (uint32_t s = 0; s < us::sides; s++) {
            write_team(s, (s == 0) == side0);
        }
        for (uint32_t s = 0; s < us::sides; s++) {
            for (uint32_t slot = 0; slot < us::pitch_slots; slot++) {
                write_figure(s, slot);
            }
        }
        write_ball();
        // The three factors are constants and use up no draws. They are doubles, unlike the float
        // factors in the team records.
        recomp::store_f64(rdram_, us::match::ram::marking_width_factor_right.addr, 0.5);
        recomp::store_f64(rdram_, us::match::ram::marking_width_factor_left.addr, 0.5);
        recomp::store_f64(rdram_, us::match::ram::marking_distance_factor.addr, 0.004);
        // An address of 0 means there is no runner, a case that intercept_figure_run answers by
        // leaving the target as it was.
        recomp::store_u32(rdram_, us::match::ram::intercepted_runner.addr, bit() ? any_figure() : 0);
        recomp::store_u16(rdram_, us::match::ram::tracking_counter.addr, static_cast<uint16_t>(below(120)));
    }

    // The result runs from 0 to n - 1, so below(6) can index a list of six directly. n must be at
    // least 1, since n - 1 wraps round for 0.
    uint32_t below(uint32_t n) { return std::uniform_int_distribution<uint32_t>(0, n - 1)(rng_); }
    // Both ends can be drawn. Callers keep to ranges that fit in int16_t, as the results are cast
    // down without a check.
    int32_t between(int32_t lo, int32_t hi) { return std::uniform_int_distribution<int32_t>(lo, hi)(rng_); }
    float real(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng_); }
    bool bit() { return below(2) == 1; }
    // Slots 1 to 10 of either side can come up, slot 0 cannot.
    uint32_t any_figure() { return MatchState::figure(below(2), 1 + below(10)); }

private:
    float pitch(float v) const { return turned_ ? -v : v; }
    // Expects an angle from 0 to 2 pi and gives one in the same range: 1.0 becomes 4.14, while 5.0
    // becomes 8.14 and is brought back to 1.86.
    float angle(float a) const {
        if (!turned_) {
            return a;
        }
        const float b = a + pi_f;
        return b >= 2.0f * pi_f ? b - 2.0f * pi_f : b;
    }
    int16_t pitch16(int32_t v) const { return static_cast<int16_t>(turned_ ? -v : v); }

    void write_team(uint32_t s, bool plus_z) {
        const us::team_record t(rdram_, MatchState::team(s), "test");
        // A team drawn as attacking plus z gets match word 1 and reference z -509. Seen from the
        // other end the same draw gives 0 and 509, so both fields must follow attacks_plus and not
        // plus_z.
        const bool attacks_plus = turned_ ? !plus_z : plus_z;
        t.match_word() = attacks_plus ? 1u : 0u;
        t.reference_z() = static_cast<int16_t>(attacks_plus ? -509 : 509);
        // From here on the depths and lines are in the team's own frame and go in unturned. A new
        // field that holds a pitch value needs pitch16, or the two runs stop being images of each
        // other.
        t.ball_forward_z() = static_cast<int16_t>(between(-509, 509));
        t.last_line() = static_cast<int16_t>(between(-300, 300));
        t.rear_line() = static_cast<int16_t>(between(-509, 100));
        t.last_defender_z() = static_cast<int16_t>(between(-509, 509));
        t.base_line() = static_cast<int16_t>(between(-300, 200));
        t.rear_line_offset() = static_cast<int16_t>(between(-100, 100));
        t.reference_depth() = static_cast<int16_t>(between(-400, 0));
        t.depth_factor() = real(0.3f, 1.0f);
        t.width_factor() = real(0.4f, 1.0f);
        t.pull_factor() = real(0.2f, 1.0f);
        t.possession() = static_cast<int16_t>(below(2));
        t.second_possession() = static_cast<int16_t>(below(2));
        t.reference_ball_distance() = real(0.0f, 600.0f);
        // The distance above is a length and stays the same, but this is a bearing on the pitch
        // and gains half a turn.
        t.reference_ball_angle() = angle(real(0.0f, 2.0f * pi_f));
        t.designated_figure() = bit() ? MatchState::figure(s, 1 + below(10)) : 0;
        // The list entries are 8 bytes apart. Only the index of the second and the key of the
        // third are drawn here.
        const us::keyed_pair second(rdram_, t.position_list() + 8, "test");
        const us::keyed_pair third(rdram_, t.position_list() + 16, "test");
        second.index() = static_cast<uint16_t>(1 + below(10));
        third.key() = real(-509.0f, 509.0f);
        t.flags_ea4() = bit() ? 0x80u : 0u;
        t.tactic_age() = static_cast<uint16_t>(below(80));
    }

    void write_figure(uint32_t s, uint32_t slot) {
        const us::match_figure f(rdram_, MatchState::figure(s, slot), "test");
        // A half-turn negates x and z together: (100, -300) becomes (-100, 300). Speed and ball
        // distance are lengths and are written as drawn.
        f.pos_x() = pitch(real(-340.0f, 340.0f));
        f.pos_z() = pitch(real(-500.0f, 500.0f));
        f.speed() = real(0.0f, 3.0f);
        f.heading() = angle(real(0.0f, 2.0f * pi_f));
        f.target_angle() = angle(real(0.0f, 2.0f * pi_f));
        f.ball_distance() = real(0.0f, 100.0f);
        f.target_z() = pitch16(between(-499, 499));
        f.target_x() = pitch16(between(-341, 341));
        f.last_target_z() = pitch16(between(-499, 499));
        f.last_target_x() = pitch16(between(-341, 341));
        // The bound passed to below has to equal the length of this list, and the same goes for
        // the actions further down.
        static constexpr uint8_t codes[] = {0, 26, 19, 46, 54, 7};
        f.behaviour() = codes[below(6)];
        f.marked_slot() = static_cast<uint8_t>(below(11));
        // Drawn up to 12, while the marked and watched slots stop at 10, so slots 11 and 12 come
        // up as well.
        f.reference_slot() = static_cast<uint8_t>(below(13));
        f.watched_slot() = static_cast<uint8_t>(below(11));
        f.flags_c0() = bit() ? 0x400u : 0u;
        f.flags_c8() = bit() ? 0x4u : 0u;
        static constexpr uint16_t actions[] = {3, 13, 20};
        f.action_id() = actions[below(3)];
        f.random_bits() = static_cast<uint16_t>(below(65536));
        const us::position_record p(rdram_, MatchState::position(s, slot), "test");
        p.depth() = static_cast<int16_t>(between(-490, 100));
        // Formation x 0 counts as the right wing whichever the side, so it is left out.
        p.formation_x() = static_cast<int16_t>(between(1, 300) * (bit() ? 1 : -1));
        p.flags() = static_cast<uint8_t>(below(4));
        p.position_index() = static_cast<uint8_t>(below(4));
        // Records are laid out side by side, so slot 4 of side 1 uses record pitch_slots + 4.
        const uint32_t pass = pass_arena + (s * us::pitch_slots + slot) * pass_stride;
        const bool has_pass = bit();
        f.pass_record() = has_pass ? pass : 0;
        // Halfword 0x5E holds the z of the receiving point and 0x60 its x, as signed values stored
        // by their bits: -100 goes in as 0xFF9C. Both are drawn even when the figure gets no
        // record.
        recomp::store_u16(rdram_, pass + 0x5E, static_cast<uint16_t>(pitch16(between(-499, 499))));
        recomp::store_u16(rdram_, pass + 0x60, static_cast<uint16_t>(pitch16(between(-341, 341))));
    }

    void write_ball() {
        const us::match_ball b(rdram_, us::ram::ball_addr, "test");
        b.pos_x() = pitch(real(-340.0f, 340.0f));
        b.pos_z() = pitch(real(-500.0f, 500.0f));
        b.lateral_shift() = pitch16(between(-60, 60));
        // Half of the states have no possessor, written as address 0, whereas the last touch below
        // names a figure every time.
        b.possessor() = bit() ? any_figure() : 0;
        b.last_touch() = any_figure();
        b.named_figure(0) = bit() ? any_figure() : 0;
        b.steps_since_kick() = static_cast<uint16_t>(below(40));
        b.flags_b() = bit() ? 0x10u : 0u;
        b.speed() = real(0.0f, 4.0f);
    }

    uint8_t* rdram_;
    std::mt19937 rng_;
    bool turned_;
};

} // namespace behaviour_test

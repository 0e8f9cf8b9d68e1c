/*
 * Fills a block of emulated console memory with a minimal football match at kick-off, so that
 * tests can run the game's routines against it. The constructor writes both teams, their figures,
 * the ball, the control records and the match-wide words, then replaces the two random-number
 * routines with stubs fed from a scripted queue. The setters that return the object can be chained
 * to adjust the scene, and they write straight into the same memory the routines use. After a
 * routine has run, a test moves the frame counter on and checks that the state still hangs
 * together.
 */
#include "support/match_state.hpp"

#include <cmath>

#include "librecomp/calling_convention.hpp"
#include "librecomp/memory.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "synthetic_image/angle_tables.hpp"

namespace support {
namespace {

constexpr double pi = 3.14159265358979323846;
constexpr float touch_line = 341.0f;
// The ball is in play up to the touch lines of the pitch.
constexpr float pitch_half_width = 351.0f;
constexpr float ball_rest_height = 1.4f;
// Kept as raw bits and written with an integer store, so the exact single-precision pattern
// reaches memory with no rounding from a decimal literal.
constexpr uint32_t deceleration_bits = 0x3C888885;
constexpr float nominal_size = 17.5f;
constexpr float top_speed = 2.28f;
constexpr int32_t fresh_stamina = 16000000;
constexpr uint8_t team_ids[us::sides] = {3, 7};

// Kick-off places {depth towards the attacked end, x} in the team's frame.
constexpr float formation[us::pitch_slots][2] = {
    {-490, 0},                                                   // goalkeeper
    {-350, -200}, {-350, -70}, {-350, 70}, {-350, 200},          // defence
    {-200, -220}, {-200, -75}, {-200, 75}, {-200, 220},          // midfield
    {-10, -30},   {-60, 40},                                     // forwards, one at the spot
};

} // namespace

// The constructor does not call this, so a test whose routines read the angle tables has to call
// it on the same memory itself.
void write_game_angle_data(uint8_t* rdram) {
    namespace tables = synthetic_image::angle_tables;
    for (uint32_t i = 0; i < tables::angle_entries; i++) {
        recomp::store_f32(rdram, us::engine::ram::angle_table.addr + 4 * i, tables::angle_entry(i));
    }
    const uint32_t quadrants[] = {us::engine::ram::quadrant_k0.addr, us::engine::ram::quadrant_k1.addr,
                                  us::engine::ram::quadrant_k2.addr, us::engine::ram::quadrant_k3.addr};
    // The constants are doubles at four separate addresses, unlike the angle table, which is one
    // run of floats four bytes apart.
    for (uint32_t k = 0; k < 4; k++) {
        recomp::store_f64(rdram, quadrants[k], tables::quadrant_constants[k]);
    }
}

MatchState::MatchState(uint8_t* rdram) : rdram_(rdram) {
    for (uint32_t s = 0; s < us::sides; s++) {
        set_up_team(s);
        for (uint32_t slot = 0; slot < us::figures_per_side; slot++) {
            set_up_figure(s, slot);
        }
    }
    const us::match_ball b = the_ball();
    b.pos_x() = 0.0f;
    b.pos_y() = ball_rest_height;
    b.pos_z() = 0.0f;
    b.state() = 1;
    b.gravity() = 1.0f / 9.0f;
    recomp::store_u32(rdram_, b.deceleration().addr(), deceleration_bits);
    us::ram::ball_pointer(rdram_) = ball;
    for (uint32_t i = 0; i < us::control_record_count; i++) {
        const us::control_record c(rdram_, control(i), "test");
        // Records 0 to 3 get the controller of the same number, and later ones fall back to
        // controller 0.
        c.controller() = static_cast<uint8_t>(i < 4 ? i : 0);
        c.flags() = us::control_bits::no_direction::mask;
    }
    phase(kick_off_phase).mode(0).period(0);
    us::ram::match_frame_counter(rdram_) = 1;

    // Both stubs capture this object, so it must stay at the same address for as long as they
    // exist.
    random_ = std::make_unique<RoutineStub>(us::scene3d::fn::get_random, [this](uint8_t*, recomp_context* ctx) {
        recomp::write_result(ctx, draw(0, false));
    });
    // The bound is the routine's first argument, which the MIPS calling convention passes in
    // register r4.
    random_below_ = std::make_unique<RoutineStub>(us::scene3d::fn::get_random_below, [this](uint8_t*, recomp_context* ctx) {
        recomp::write_result(ctx, draw(static_cast<uint32_t>(ctx->r4), true));
    });
}

MatchState::~MatchState() = default;

void MatchState::set_up_team(uint32_t s) {
    const us::team_record t = side(s);
    const uint32_t other = 1 - s;
    t.team_id() = team_ids[s];
    t.formation_index() = default_formation;
    t.side_index() = static_cast<uint8_t>(s);
    t.first_figure() = figure(s, 0);
    t.opponent_figures() = figure(other, 0);
    t.opponent_team() = team(other);
    // The cast comes before the minus so that the negation is done on a signed value. Side 0 gets
    // the negative goal line and side 1 the positive one, which agrees with side 0 carrying the
    // flag for attacking towards plus z.
    t.reference_z() = static_cast<int16_t>(s == 0 ? -static_cast<int32_t>(goal_line) : goal_line);
    t.match_word() = s == 0 ? us::team_side::attacks_plus_z::mask : 0u;
    t.level() = default_team_level;
    t.presser_candidate() = 255;
    t.presser() = 255;
    t.previous_presser() = 255;
    for (uint32_t i = 0; i < us::squad_members; i++) {
        const us::team_player p = t.member(i);
        ratings(s, i, default_rating);
        p.level_byte() = default_level_byte;
        p.stamina() = fresh_stamina;
    }
}

void MatchState::set_up_figure(uint32_t s, uint32_t slot) {
    const us::match_figure f = fig(s, slot);
    f.team() = team(s);
    f.player() = member(s, slot);
    // Must be set before place() is called below, because place() finds the model through this
    // pointer.
    f.model() = model(s, slot);
    f.position_record() = position(s, slot);
    f.slot() = static_cast<uint16_t>(slot);
    f.action_id() = standing;
    f.path_step() = -2;
    f.body_size() = nominal_size;
    f.top_speed() = top_speed;
    f.top_speed_with_ball() = top_speed;
    f.facing() = s == 0 ? 0.0f : us::pi_f;
    // Formation places are written for a team attacking plus z. Side 1 has both axes negated, a
    // half turn that matches its facing of pi: slot 1, at depth -350 and x -200, stands at x -200,
    // z -350 for side 0 and at x 200, z 350 for side 1.
    const float mirror = s == 0 ? 1.0f : -1.0f;
    if (slot < us::pitch_slots) {
        const us::position_record p(rdram_, position(s, slot), "test");
        p.depth() = static_cast<int16_t>(formation[slot][0]);
        p.formation_x() = static_cast<int16_t>(formation[slot][1]);
        p.position_index() = static_cast<uint8_t>(slot);
        // Written only for pitch slots. The extra figures keep whatever the memory held, and
        // check_invariants() counts any nonzero value as active.
        f.active() = 1;
        place(s, slot, mirror * formation[slot][1], mirror * formation[slot][0]);
    } else {
        // The extra figures of the block wait off the pitch.
        place(s, slot, mirror * -(touch_line + 20.0f + static_cast<float>(slot)), 0.0f);
    }
}

// Moves the figure and its model root together so the two positions agree. Height is left alone,
// and so is the ball, even if this figure holds it.
MatchState& MatchState::place(uint32_t s, uint32_t slot, float x, float z) {
    const us::match_figure f = fig(s, slot);
    f.pos_x() = x;
    f.pos_z() = z;
    const us::match_model m(rdram_, f.model(), "test");
    m.root_x() = x;
    m.root_z() = z;
    return *this;
}

// The ball is put at the figure's present x and z, so call place() first when both are wanted.
// Holder, possessor, last touch and both teams' possession flags change together so that they all
// tell the same story.
MatchState& MatchState::give_ball(uint32_t s, uint32_t slot) {
    const us::match_figure f = fig(s, slot);
    const us::match_ball b = the_ball();
    b.pos_x() = f.pos_x();
    b.pos_z() = f.pos_z();
    b.pos_y() = ball_rest_height;
    b.state() = 1;
    b.holder() = f.addr();
    b.possessor() = f.addr();
    b.last_touch() = f.addr();
    b.possession_team() = static_cast<uint16_t>(s);
    side(s).possession() = 1;
    side(1 - s).possession() = 0;
    return *this;
}

// The phase lives in two words, and both are written so that routines reading either one see the
// same value.
MatchState& MatchState::phase(uint8_t p) {
    us::kernel::ram::match_scene_mode(rdram_) = p;
    us::ram::restart_phase(rdram_) = p;
    return *this;
}

MatchState& MatchState::mode(uint8_t m) {
    us::kernel::ram::match_mode(rdram_) = m;
    return *this;
}

MatchState& MatchState::period(uint8_t p) {
    us::ram::match_period(rdram_) = p;
    return *this;
}

// Links the figure and the control record in both directions. The human bit is or-ed in, so other
// control flags survive.
MatchState& MatchState::human(uint32_t s, uint32_t slot, uint32_t record) {
    const us::match_figure f = fig(s, slot);
    const us::control_record c(rdram_, control(record), "test");
    f.control_flags() |= us::figure_e6::human::mask;
    f.control() = c.addr();
    c.figure() = f.addr();
    c.in_use() = 1;
    return *this;
}

MatchState& MatchState::ratings(uint32_t s, uint32_t member_index, uint8_t value) {
    const us::team_player p = side(s).member(member_index);
    for (uint32_t i = 0; i < 28; i++) {
        p.rating(i) = value;
    }
    return *this;
}

MatchState& MatchState::active(uint32_t s, uint32_t slot, bool on) {
    fig(s, slot).active() = on ? 1 : 0;
    return *this;
}

// The address is a by-value copy that advances four bytes per word: three words from 0x100 land at
// 0x100, 0x104 and 0x108. An empty list writes nothing.
MatchState& MatchState::write_words(uint32_t address, std::initializer_list<uint32_t> words) {
    for (uint32_t w : words) {
        recomp::store_u32(rdram_, address, w);
        address += 4;
    }
    return *this;
}

MatchState& MatchState::write_floats(uint32_t address, std::initializer_list<float> values) {
    for (float v : values) {
        recomp::store_f32(rdram_, address, v);
        address += 4;
    }
    return *this;
}

// Replaces the whole queue, so draws left over from an earlier script are dropped.
void MatchState::script_draws(std::initializer_list<uint32_t> values) { draws_.assign(values); }
void MatchState::script_draws(const std::vector<uint32_t>& values) { draws_.assign(values.begin(), values.end()); }

uint32_t MatchState::draw(uint32_t bound, bool bounded) {
    if (draws_.empty()) {
        // A non-fatal failure: the test is marked as failed, but the routine gets 0 and runs on.
        ADD_FAILURE() << "a random draw past the end of the script";
        return 0;
    }
    const uint32_t v = draws_.front();
    draws_.pop_front();
    // A bounded draw must lie below its bound: for a bound of 5, 4 passes and 5 is reported. A
    // bound of 0 accepts only 0. A value out of range is still returned after the failure is
    // recorded.
    if (bounded && (bound == 0 ? v != 0 : v >= bound)) {
        ADD_FAILURE() << "scripted draw " << v << " for a bound of " << bound;
    }
    return v;
}

void MatchState::next_frame() { ++us::ram::match_frame_counter(rdram_); }

::testing::AssertionResult MatchState::check_invariants() {
    uint32_t active_count = 0;
    for (uint32_t s = 0; s < us::sides; s++) {
        const us::team_record t = side(s);
        if (t.first_figure() != figure(s, 0) || t.opponent_figures() != figure(1 - s, 0) || t.opponent_team() != team(1 - s)) {
            return ::testing::AssertionFailure() << "team " << s << " names the wrong figures or opponent";
        }
        for (uint32_t slot = 0; slot < us::figures_per_side; slot++) {
            const us::match_figure f = fig(s, slot);
            if (f.active() == 0) {
                continue;
            }
            active_count++;
            if (f.team() != team(s) || f.slot() != slot) {
                return ::testing::AssertionFailure() << "figure " << s << "/" << slot << " has team word 0x" << std::hex
                                                     << f.team().get() << " and slot " << std::dec << f.slot().get();
            }
        }
    }
    if (active_count != 2 * us::pitch_slots) {
        return ::testing::AssertionFailure() << active_count << " active figures";
    }
    const us::match_ball b = the_ball();
    // A NaN coordinate makes the comparison false, so it counts as off the pitch.
    const bool on_pitch = std::fabs(b.pos_x()) <= pitch_half_width && std::fabs(b.pos_z()) <= static_cast<float>(goal_line);
    if (!on_pitch && b.stoppage_flags() == 0) {
        return ::testing::AssertionFailure() << "the ball is off the pitch at (" << b.pos_x().get() << ", " << b.pos_z().get()
                                             << ") with no stoppage flagged";
    }
    const uint16_t frame = us::ram::match_frame_counter(rdram_);
    // The subtraction is cut to 16 bits so that a counter wrap still counts as forward: from 65535
    // to 1 gives a step of 2. A step of 0 means the frame has not moved since the last successful
    // check, and one of 0x8000 or more is read as going backwards. Call next_frame() between two
    // checks unless the code under test advances the counter.
    const uint16_t step = static_cast<uint16_t>(frame - last_frame_);
    if (step == 0 || step >= 0x8000) {
        return ::testing::AssertionFailure() << "the frame counter went from " << last_frame_ << " to " << frame;
    }
    // Reached only when every check has passed, so after a failure the next call still compares
    // with the last good frame.
    last_frame_ = frame;
    return ::testing::AssertionSuccess();
}

} // namespace support

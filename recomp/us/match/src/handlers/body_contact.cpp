// Two players shoulder to shoulder: the push that keeps them apart, decided by the buttons their
// users press or by ratings, and the body reaction of a figure in contact (the shoulder to the
// ball, the shoulder charge or the stumble).
#include <cmath>

#include "../match_access.hpp"
#include "us_common/addresses/os.hpp"
#include "us_common/sections.hpp"
#include "us_match/routines.hpp"

namespace us::match {
namespace {

// The four not_pushable masks belong to four different flag words of the figure, as their suffixes
// tell, so a mask must not be tested against another word.
constexpr uint16_t not_pushable_e6 = 0x10;
constexpr uint32_t not_pushable_c4 = 0x400;
constexpr uint32_t not_pushable_c8 = 0x2;
constexpr uint16_t not_pushable_e8 = 0x40;
constexpr uint16_t human = 0x1;               // figure +0xE6
constexpr uint16_t reaction_blocked = 0x2;    // figure +0xE6
constexpr uint32_t in_contact = 0x2000;       // figure +0xC4
constexpr uint16_t contact_animation_running = 0x100; // figure +0xE8
constexpr uint16_t stumbles = 0x8000;         // figure +0xE8
constexpr uint32_t ball_marked = 0x1;         // ball +0x60
constexpr uint32_t holds_line = 0x800;        // squad member word +0
constexpr unsigned line_strength_shift = 26;  // its three-bit field 0x1C000000
constexpr uint32_t charges_always = 0x200000; // squad member word +4
constexpr float push_reach = 13.0f;
constexpr float push_strong = 1.0f;
constexpr float push_weak = 0.2f;
// Two thirds of pi, or 120 degrees: the pushed partner moves aside and partly backwards relative
// to the pusher's direction.
constexpr float side_turn = 2.0943952f;
constexpr float quarter_pi = 0.7853982f;
constexpr float three_quarter_pi = 2.3561945f;
constexpr float marker_reach = 15.0f;
constexpr uint32_t shoulder_to_ball = 219;
constexpr uint32_t shoulder_charge = 218;
constexpr uint16_t action_stumble = 46;
constexpr uint16_t trap_animations[] = {5, 265, 643};

// One set bit among the four is enough to exempt a figure from being pushed.
bool pushable(const match_figure& g) {
    return (g.control_flags() & not_pushable_e6) == 0 && (g.flags_c4() & not_pushable_c4) == 0 &&
           (g.flags_c8() & not_pushable_c8) == 0 && (g.flags_e8() & not_pushable_e8) == 0;
}

// A figure without the human bit counts as not pressing, and its control record is not looked up.
uint16_t press_counter(const routine& r, const match_figure& g) {
    return (g.control_flags() & human) != 0 ? control_of(r, g).tap_energy().get() : uint16_t{0};
}

int32_t line_strength(const routine& r, const match_figure& g) {
    const uint32_t w = r.view<team_player>(g.player()).skill_flags();
    // The -1 ranks below every field value from 0 to 7, so a player with the bit and a field of 0
    // still beats one without it. A word of 0x14000800 gives 5.
    return (w & holds_line) != 0 ? static_cast<int32_t>((w >> line_strength_shift) & 0x7) : -1;
}

float biased_rating(const routine& r, const match_figure& g, uint32_t attribute, uint32_t situation) {
    // The attribute is a byte offset into the squad member record, and the byte found there is
    // what gets rated.
    return r.call<float>(fn::compute_player_rating_biased, g.addr(),
                         uint32_t{r.view<team_player>(g.player()).byte(attribute)}, situation);
}

// The strength the figure pushes its partner with; 0 when it does not push.
float push_strength(const routine& r, const match_figure& f, const match_figure& p) {
    const uint16_t l = press_counter(r, f);
    const uint16_t m = press_counter(r, p);
    if (l != 0) {
        // The larger press count wins: 5 against 3 pushes strongly, 3 against 5 not at all, and
        // equal counts give neither figure a push.
        return m < l ? push_strong : 0.0f;
    }
    // A pressing partner beats a figure that is not pressing, before ratings are considered.
    if (m != 0) {
        return 0.0f;
    }
    if (ball(r).possessor() == f.addr()) {
        // The ball's possessor must rate strictly higher on its byte 0x27 than the partner on byte
        // 0x28.
        return biased_rating(r, f, 0x27, 128) - biased_rating(r, p, 0x28, 256) > 0.0f ? push_weak : 0.0f;
    }
    // Equal strengths give no push, which includes two players who both lack the holds_line bit.
    return line_strength(r, p) < line_strength(r, f) ? push_weak : 0.0f;
}

void move_along(const routine& r, const match_figure& g, float s, float angle) {
    // Cosine drives z and sine drives x because angles start at +z and run towards +x.
    g.pos_z() = g.pos_z() + s * r.call<float>(os::fn::cosf, angle);
    g.pos_x() = g.pos_x() + s * r.call<float>(os::fn::sinf, angle);
}

void resolve_body_contact(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::resolve_body_contact);
    const match_figure f = r.arg<match_figure>();
    if (f.contact_partner() == 0) {
        return;
    }
    const match_figure p = r.view<match_figure>(f.contact_partner());
    if (!pushable(p)) {
        return;
    }
    const float s = push_strength(r, f, p);
    if (s == 0.0f) {
        return;
    }
    // Eight bytes of stack for the angle and distance floats that the call below writes.
    const stack_frame pair(r, 8);
    const float a = r.call<float>(fn::get_angle_and_distance_to_point, f.pos_z().get(), f.pos_x().get(), p.pos_z().get(),
                                  p.pos_x().get(), pair.local(0));
    if (r.span<float>(pair.local(0), 2)[1] >= push_reach) {
        return;
    }
    // The pusher advances along its own target angle, and the partner is shifted by the same
    // strength. The bearing a was taken before either moved, so the first move cannot change the
    // side chosen.
    const float t = f.target_angle();
    move_along(r, f, s, t);
    // The sign of the difference tells on which side the partner stands. With t = 1.0 the partner
    // moves along 3.09 for a positive difference and along -1.09 otherwise.
    const float side = r.call<float>(fn::get_wrapped_angle_difference, t, a) > 0.0f ? t + side_turn : t - side_turn;
    if (pushable(p)) {
        move_along(r, p, s, side);
    }
}

bool beside_the_ball_marker(const routine& r, const match_figure& f, const match_figure& p) {
    if ((ball(r).flags_a() & ball_marked) == 0) {
        return false;
    }
    const mem_span<float> marker = r.span<float>(ram::ball_marker(r.rdram()), 3);
    // The marker stores x first and z third, so its indices are swapped for the z-first call. The
    // figure must also be nearer the ball than its partner and face the ball within 45 degrees;
    // the bearing is turned by pi to point from figure to ball.
    return r.call<float>(fn::get_distance_2d, f.pos_z().get(), f.pos_x().get(), marker[2].get(), marker[0].get()) <
               marker_reach &&
           f.ball_distance() < p.ball_distance() &&
           r.call<float>(fn::get_abs_angle_difference, f.facing().get(), f.ball_bearing() + pi_f) < quarter_pi;
}

void start_contact_animation(const routine& r, const match_figure& f, float side, uint32_t animation) {
    const match_model m = r.view<match_model>(f.model());
    // Cleared first so that mirroring left by an earlier animation does not survive when side is
    // zero or negative.
    m.flags() &= ~model_bits::mirrored::mask;
    if (side > 0.0f) {
        m.flags() |= model_bits::mirrored::mask;
    }
    // While this bit is set, react_to_body_contact returns early, so the animation is not
    // restarted on each call.
    f.flags_e8() |= contact_animation_running;
    r.call(fn::set_animation, f.addr(), animation);
}

void react_to_body_contact(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::react_to_body_contact);
    const match_figure f = r.arg<match_figure>();
    // The two takers are exempt only while the play phase is nonzero; in phase 0 they react like
    // other figures.
    if (play_phase(r) != 0 &&
        (f.addr() == match_state(r).taker() || f.addr() == ram::second_free_kick_taker(rdram))) {
        return;
    }
    if ((f.control_flags() & reaction_blocked) != 0 || (f.flags_c4() & in_contact) == 0 ||
        (f.flags_e8() & contact_animation_running) != 0) {
        return;
    }
    // A figure in one of these animations is left to go on with it, even while in contact.
    for (uint16_t trap : trap_animations) {
        if (f.animation() == trap) {
            return;
        }
    }
    // The in_contact bit tested above promises a partner, so a zero here is fatal, whereas
    // resolve_body_contact simply returns.
    if (f.contact_partner() == 0) {
        r.fatal("figure 0x%08X is in body contact with no partner\n", f.addr());
    }
    const match_figure p = r.view<match_figure>(f.contact_partner());
    const float a = r.call<float>(fn::get_angle_to_point, f.pos_z().get(), f.pos_x().get(), p.pos_z().get(),
                                  p.pos_x().get());
    // The sign later decides the mirroring, and the magnitude tells how far the partner is from
    // straight ahead.
    const float side = r.call<float>(fn::get_wrapped_angle_difference, f.facing().get(), a);
    const float t = std::fabs(side);
    // Tested before the charge, so the shoulder to the ball wins when both would apply.
    if (beside_the_ball_marker(r, f, p)) {
        start_contact_animation(r, f, side, shoulder_to_ball);
        return;
    }
    // Beside means the partner is between 45 and 135 degrees off the facing and both face within
    // 45 degrees of each other: an offset of 1.57 qualifies, 0.5 does not.
    const bool beside = t > quarter_pi && t < three_quarter_pi &&
                        r.call<float>(fn::get_abs_angle_difference, f.facing().get(), p.facing().get()) < quarter_pi;
    const uint32_t marked = ram::intercepted_runner(rdram);
    if (beside || (r.view<team_player>(f.player()).match_flags() & charges_always) != 0 || f.addr() == marked ||
        p.addr() == marked) {
        start_contact_animation(r, f, side, shoulder_charge);
        const match_ball b = ball(r);
        // The charging figure gives up possession only when nobody holds the ball; a held ball
        // keeps its possessor.
        if (b.holder() == 0 && b.possessor() == f.addr()) {
            b.possessor() = 0;
            r.call(fn::start_focus_speed_limit, int32_t{10}, 10.0f);
        }
        return;
    }
    // Bit 2 of the frame counter flips every four frames: counts 0 to 3 give 0 and 4 to 7 give 1.
    // A team stumbles while the parity differs from its side's low bit, so the two sides take
    // turns unless the stumbles flag forces it.
    const uint32_t parity = (us::ram::match_frame_counter(rdram) >> 2) & 0x1;
    if (parity != (team_of(r, f).side_index() & 0x1u) || (f.flags_e8() & stumbles) != 0) {
        set_action(r, f, action_stumble);
    }
}

} // namespace

routine_table body_contact_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(resolve_body_contact),
        US_ROUTINE(react_to_body_contact),
    };
    return {match_player_section, table};
}

} // namespace us::match

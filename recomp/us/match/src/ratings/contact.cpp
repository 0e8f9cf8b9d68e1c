// Figures do not pass through each other: each human-controlled figure is tested against the
// eleven figures its team record names; a pair closer than the contact radius is linked, and the
// figure moving away from the other is slowed while each runner pushes the other aside.
#include "us_match/routines.hpp"

#include <cmath>

#include "motion/motion_access.hpp"
#include "rating_access.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/match.hpp"

namespace us::match {
namespace {

using namespace ratings;
using namespace motion;

constexpr uint8_t last_contact_phase = 9;
constexpr uint32_t scanned_control_records = 5;
// The root of the largest squared radius, 196, so the quick test on each axis cannot drop a pair
// that is in contact.
constexpr float farthest_contact = 14.0f;

// Contact radii, squared: by whether one of the pair has +0xC8 bit 0x80, and whether one is the
// power shooter (then the other's bit counts).
constexpr float radius_normal = 25.0f;
// As plain distances the four radii are 5, 14, 2 and 8.
constexpr float radius_large = 196.0f;
constexpr float radius_power_shooter = 4.0f;
constexpr float radius_power_shooter_large = 64.0f;

constexpr uint32_t no_contact = 0xC00;
using contact_not_kept = flag_bit<10>;
using in_contact = flag_bit<13>;
using large_contact = flag_bit<7>;
using never_damped = flag_bit<1>;
using excluded = flag_bit<0, uint16_t>;
using not_pushed = flag_bit<6, uint16_t>;
using contact_resolved = flag_bit<4, uint16_t>;
using contact_suspended = flag_bit<3>;
using sturdy = flag_bit<21>;

// Both bits, 0x400 and 0x800, must be set. With 0x400 alone the figure is still tested for
// contact, but it takes no push and does not keep the contact flag.
bool without_contact(const match_figure& f) { return (f.flags_c4() & no_contact) == no_contact; }

// A figure that takes no damping or push: +0xC4 bit 0x400, +0xC8 bit 0x2 or +0xE8 bit 0x40.
bool immovable(const match_figure& f) {
    return contact_not_kept::get(f.flags_c4()) || never_damped::get(f.flags_c8()) || not_pushed::get(f.flags_e8());
}

float contact_radius(const routine& r, const match_figure& a, const match_figure& b) {
    const uint32_t shooter = ram::power_shooter(r.rdram());
    if (a.addr() == shooter || b.addr() == shooter) {
        const match_figure& other = a.addr() == shooter ? b : a;
        return large_contact::get(other.flags_c8()) ? radius_power_shooter_large : radius_power_shooter;
    }
    return large_contact::get(a.flags_c8()) || large_contact::get(b.flags_c8()) ? radius_large : radius_normal;
}

// Finds the pairs in contact, links them and hands them to resolve_figure_contact. It leaves at
// once in a phase above 9 or while contact is suspended.
void detect_figure_contacts(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::detect_figure_contacts);
    const restart_state state = r.view<restart_state>(ram::restart_state_addr);
    if (play_phase(r) > last_contact_phase || contact_suspended::get(state.match_flags_a())) {
        return;
    }
    for (uint32_t i = 0; i < scanned_control_records; i++) {
        const control_record c = r.at(ram::control_records, i);
        if (c.in_use() == 0 || c.figure() == 0) {
            continue;
        }
        const match_figure h = r.view<match_figure>(c.figure());
        if (without_contact(h) || excluded::get(h.flags_e8())) {
            continue;
        }
        // The opponents lie one after another in memory, so each is reached by adding the size of
        // a figure to the first address.
        const uint32_t first = team_of(r, h).opponent_figures();
        for (uint32_t k = 0; k < pitch_slots; k++) {
            const match_figure o = r.view<match_figure>(first + k * match_figure::size);
            if (without_contact(o) || o.active() == 0 || excluded::get(o.flags_e8())) {
                continue;
            }
            const float dz = o.pos_z() - h.pos_z();
            const float dx = o.pos_x() - h.pos_x();
            if (std::fabs(dz) > farthest_contact || std::fabs(dx) > farthest_contact) {
                continue;
            }
            // The squared distance is compared with the squared radius, which saves a root. A
            // normal pair 3 and 4 apart gives 25, which is not below 25, so there is no contact.
            if (dz * dz + dx * dx >= contact_radius(r, h, o)) {
                continue;
            }
            // When a controlled figure touches several opponents, each opponent points back to it,
            // while its own partner is the last one found.
            o.contact_partner() = h.addr();
            h.contact_partner() = o.addr();
            o.flags_c4() |= in_contact::mask;
            h.flags_c4() |= in_contact::mask;
            // resolve_figure_contact sets this mark on both figures and nothing in this loop
            // clears it. A controlled figure is therefore damped and pushed for its first contact
            // only; later ones are just linked.
            if (!contact_resolved::get(h.control_flags())) {
                r.call(fn::resolve_figure_contact, h.addr(), o.addr(), dz, dx);
            }
            // Done after the contact is resolved: a figure with bit 0x400 loses the contact flag
            // again but keeps its contact_partner.
            for (const match_figure* f : {&h, &o}) {
                if (contact_not_kept::get(f->flags_c4())) {
                    f->flags_c4() &= ~in_contact::mask;
                }
            }
        }
    }
}

void resolve_figure_contact(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::resolve_figure_contact);
    const auto [a, b, dz, dx] = r.args<match_figure, match_figure, float, float>();
    a.control_flags() |= contact_resolved::mask;
    b.control_flags() |= contact_resolved::mask;
    // The offsets run from A to B, so this is the direction in which A sees B. Half a turn is
    // added further down for B's view of A.
    const float towards_b = r.call<float>(engine::fn::atan2_by_table, dx, dz);
    // How far each runner's heading turns from the other: beyond a quarter turn it runs away.
    float ga = 0.0f;
    if (a.speed() != 0.0f) {
        // The size of the angle decides on damping, and its sign later picks the side of the push,
        // so it is kept outside the block.
        ga = wrapped_difference(r, a.heading(), towards_b);
        if (std::fabs(ga) > half_pi_f) {
            r.call(fn::damp_motion_on_contact, a.addr(), b.addr());
        }
    }
    float gb = 0.0f;
    if (b.speed() != 0.0f) {
        gb = wrapped_difference(r, b.heading(), towards_b + pi_f);
        if (std::fabs(gb) > half_pi_f) {
            r.call(fn::damp_motion_on_contact, b.addr(), a.addr());
        }
    }
    // The pushes must follow both dampings. damp_motion_on_contact rebuilds its figure's position
    // from a stored point, which would wipe out a push made before it.
    if (a.speed() != 0.0f) {
        r.call(fn::push_figure_sideways, a.addr(), b.addr(), ga);
    }
    if (b.speed() != 0.0f) {
        r.call(fn::push_figure_sideways, b.addr(), a.addr(), gb);
    }
}

// 0.5 when the other stands or runs the other way along the axis, else 0.75.
float damping(const match_figure& other, float mine, float theirs) {
    // Worked out for each axis on its own: 2.0 against a runner at -1.0 becomes 1.0, and against
    // one at 3.0 it becomes 1.5. When the other moves but not along this axis, the product is 0
    // and the factor 0.75.
    return other.speed() == 0.0f || mine * theirs < 0.0f ? 0.5f : 0.75f;
}

// Slows A and moves it to where the slower step would have taken it. B is only read.
void damp_motion_on_contact(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::damp_motion_on_contact);
    const auto [a, b] = r.args<match_figure, match_figure>();
    if (a.speed() == 0.0f || immovable(a)) {
        return;
    }
    float g;
    if (!sturdy::get(player_of(r, a).match_flags())) {
        const float vz = a.vel_z() * damping(b, a.vel_z(), b.vel_z());
        const float vx = a.vel_x() * damping(b, a.vel_x(), b.vel_x());
        a.vel_z() = vz;
        a.vel_x() = vx;
        // The two axes can be damped by different factors, so the speed is worked out again.
        // Velocities 3 and 4 against a standing figure become 1.5 and 2, with speed 2.5.
        a.speed() = std::sqrt(vz * vz + vx * vx);
        g = 0.5f;
    } else {
        a.vel_z() = a.vel_z() * 0.9f;
        a.vel_x() = a.vel_x() * 0.9f;
        a.speed() = a.speed() * 0.9f;
        g = 0.8f;
    }
    // A large opponent cuts only the stored speed, here from 2.5 to 1.25. The velocity used for
    // the position below stays as it was.
    if (large_contact::get(b.flags_c8())) {
        a.speed() = a.speed() * g;
    }
    // Starts from the stored point and not the current position, so the slower step replaces the
    // one already made and is not added to it.
    a.pos_z() = a.rebuild_z() + a.vel_z();
    a.pos_x() = a.rebuild_x() + a.vel_x();
}

// Moves B by one unit at right angles to A's heading. The sign of side picks the direction, with 0
// counted as positive. At heading 0 a positive side adds 1 to B's x, a negative one takes 1 off.
void push_figure_sideways(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::push_figure_sideways);
    const auto [a, b, side] = r.args<match_figure, match_figure, float>();
    if (immovable(b)) {
        return;
    }
    const float across = side >= 0.0f ? a.heading() + half_pi_f : a.heading() - half_pi_f;
    b.pos_z() = b.pos_z() + console_cos(r, across);
    b.pos_x() = b.pos_x() + console_sin(r, across);
}

} // namespace

routine_table contact_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(detect_figure_contacts),
        US_ROUTINE(resolve_figure_contact),
        US_ROUTINE(damp_motion_on_contact),
        US_ROUTINE(push_figure_sideways),
    };
    return {match_motion_section, table};
}

} // namespace us::match

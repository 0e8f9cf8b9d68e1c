// The defensive line state machine of the set-piece overlay (section 50): the attacking team's
// line follows the ball up the pitch with a lag and drops back with it, the defending team's line
// keeps its distance from that line and from the ball, both only once the ball is held or has
// been loose long enough; and the ball's lateral shift that the positioning code reads.
#include <algorithm>
#include <cstdlib>

#include "librecomp/calling_convention.hpp"
#include "lines_access.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/numbers.hpp"
#include "us_common/sections.hpp"
#include "us_match/routines.hpp"

namespace us::match::lines {
namespace {

constexpr uint8_t gate_scene = 3;
// A loose ball with no named figure counts as not moving until this many steps after the kick, so
// the lines do not react to a short pass at once.
constexpr uint16_t loose_steps = 19;
constexpr int32_t deep_ball = 350;
constexpr uint8_t deep_line_tactic = 6;
// Caps the lateral distance, so the stored shift can never exceed 351 - 60 = 291.
constexpr int32_t lateral_limit = 351;

// The line and ball values one call works on, loaded from both records and stored back.
struct line_pair {
    // Both offsets are measured in the attacking team's direction: its line is base + l1, while
    // the other line is base - l2 because that team faces the other way.
    team_lines a;
    team_lines d;
    int16_t l1;
    int16_t l2;
};

void set_line(const mem_ref<int16_t>& line, int32_t v) { line = static_cast<int16_t>(v); }

// reset_team_lines through the lookup, with the two offsets in a stack frame.
void reset_lines(const routine& r, line_pair& p) {
    // The reset writes its offsets to guest memory, and they are copied back into the pair.
    // Without that, the final store in update_team_lines would put the old offsets back.
    const recomp::StackFrame slots(r.ctx(), 4);
    r.call(fn::reset_team_lines, p.a.addr(), p.d.addr(), slots.addr(0), slots.addr(2));
    const mem_span<int16_t> v = r.span<int16_t>(slots.addr(), 2);
    p.l1 = v[0];
    p.l2 = v[1];
}

struct gates {
    // Which line may move in this call: g1 moves the attacking line forward, g0 moves it back, g2
    // moves it in the defending shape, and gd moves the defending team's line in either shape.
    bool g1;
    bool g0;
    bool g2;
    bool gd;
};

// Needs a last-touch figure, which update_team_lines checks first. A threshold of 160 gives a long
// delay of 20 and a short one of 5. With no named figure g1 then opens after more than 10 steps
// and g0 after more than 20; with one, after more than 2 and 5.
gates open_gates(const routine& r, const team_lines& a, const team_lines& d, const match_ball& b) {
    const match_figure toucher = r.view<match_figure>(b.last_touch());
    const team_player p = r.view<team_player>(toucher.player());
    // Extra delay from the last toucher's byte: 60 or less adds nothing, 80 adds 10, and 100 or
    // more adds the full 20. It enters only gd, which also ignores the scene.
    const int32_t k = std::clamp((int32_t{p.byte(0x29)} - 60) >> 1, 0, 20);
    const auto threshold = [&](const team_lines& t) {
        return r.call<int32_t>(fn::get_team_byte_threshold, t.team().first_figure().get());
    };
    const int32_t a_long = threshold(a) >> 3;
    const int32_t a_short = int32_t{static_cast<int16_t>(a_long)} >> 2;
    const int32_t d_long = threshold(d) >> 3;
    const int32_t d_short = int32_t{static_cast<int16_t>(d_long)} >> 2;
    const int32_t q = b.steps_since_kick();
    const bool scene = scene3d::ram::scene_number(r.rdram()) == gate_scene;
    const bool held = b.possessor() != 0;
    const bool named = b.named_figure(0) != 0;
    return {
        scene || held || (named && (a_short >> 1) < q) || (a_long >> 1) < q,
        scene || held || (named && a_short < q) || a_long < q,
        scene || held || (named && (a_short >> 1) < q) || a_long < q,
        held || (named && (k >> 1) + d_short < q) || k + d_long < q,
    };
}

// The ball's movement along z since the last step, in the attacking team's frame.
int16_t ball_step(const routine& r, const team_lines& a, const match_ball& b) {
    // The stored z advances only while the ball is possessed. For a loose ball the difference is
    // therefore the whole distance since it was last held, not the movement of one step.
    const mem_ref<float> last_z = r.span<float>(b.addr() + 0x50, 1)[0];
    int32_t dz = 0;
    if (b.possessor() != 0) {
        const float z = r.view<match_figure>(b.possessor()).pos_z();
        dz = trunc_w(z - last_z.get());
        last_z = z;
    } else if (b.named_figure(0) != 0 || b.steps_since_kick() >= loose_steps) {
        dz = trunc_w(b.pos_z().get() - last_z.get());
    }
    // While the lines settle, the result is always a forward step of 1, whatever was measured and
    // whichever side attacks. The stored z has already been updated by then.
    if (line_settle_countdown(r.rdram()) != 0) {
        r.call(engine::fn::seed_random_from_time);
        return 1;
    }
    // Keeps a still ball after a restart from counting as no movement. It comes before the sign
    // change, so a team with the side bit clear gets -1.
    if ((a.line_flags() & from_restart_spot) != 0 && static_cast<uint16_t>(dz) == 0) {
        dz = 1;
    }
    if ((a.side_word() & 1) == 0) {
        dz = -dz;
    }
    return static_cast<int16_t>(dz);
}

void attacking_shape_step(const routine& r, line_pair& p, int16_t dz, const gates& g) {
    const team_lines& a = p.a;
    const team_lines& d = p.d;
    const int32_t depth = a.ball_depth();
    // Counted before the check for movement, so a ball resting deep keeps adding to the count.
    if (depth > deep_ball) {
        a.deep_ball_count() += 1;
    }
    if (dz == 0) {
        return;
    }
    if (depth < -150) {
        reset_lines(r, p);
    }
    if (dz > 0) {
        if (g.g1) {
            // Going forward the line trails the ball by 200 and only ever rises; going back it
            // trails by 60 and only drops. A line at offset -60 thus stays put while the ball is
            // between depths 0 and 140, which stops it following every small change of direction.
            p.l1 = static_cast<int16_t>(std::min(std::max<int32_t>(p.l1, depth - 200), -10));
            set_line(a.line_depth(), a.base() + p.l1);
        }
        if (g.gd) {
            if (a.deep_ball_count() != 0) {
                if (depth > p.l2) {
                    p.l2 = static_cast<int16_t>(depth);
                    set_line(d.line_depth(), -depth);
                }
            } else {
                // The offset is capped after the line is set. With depth 250 and base 0 it becomes
                // 410, the line stops at -350, and 350 is what is kept for the next call.
                p.l2 = static_cast<int16_t>(std::max<int32_t>(p.l2, depth + 160));
                set_line(d.line_depth(), std::max<int32_t>(d.base() - p.l2, -350));
                p.l2 = std::min<int16_t>(p.l2, 350);
            }
        }
        return;
    }
    if (g.g0) {
        p.l1 = static_cast<int16_t>(std::max(std::min<int32_t>(p.l1, depth - 60), -150));
        set_line(a.line_depth(), a.base() + p.l1);
    }
    if (!g.gd) {
        return;
    }
    if (depth < deep_ball) {
        if (p.l2 > 350) {
            p.l2 = static_cast<int16_t>(std::min<int32_t>(p.l2, depth + 150));
        }
        if (depth < d.base() + 200) {
            // Keeps the two lines at most 360 apart near the defending base, but never brings the
            // offset below 210. With l1 at -60 the offset is at most 300.
            p.l2 = static_cast<int16_t>(std::min<int32_t>(p.l2, p.l1 + 360));
        }
        p.l2 = std::max<int16_t>(p.l2, 210);
        // Taking the larger value means a retreating ball can only move this line up, never push
        // it back.
        set_line(d.line_depth(), std::max<int32_t>(d.line_depth(), std::min<int32_t>(d.base(), 0) - p.l2));
    }
    if (d.line_depth() >= -349) {
        a.deep_ball_count() = 0;
    }
}

void defending_shape_step(const routine& r, line_pair& p, int16_t dz, const gates& g) {
    const team_lines& a = p.a;
    const team_lines& d = p.d;
    const int32_t depth = a.ball_depth();
    if (depth >= -349) {
        a.deep_ball_count() = 0;
        d.deep_ball_count() = 0;
    }
    if (dz == 0) {
        return;
    }
    // Once the ball has moved back up to -90 or beyond, the defending shape is given up; returning
    // here keeps the fresh neutral lines from being changed again.
    if (depth >= -90) {
        reset_lines(r, p);
        return;
    }
    if (g.g2) {
        // The offset only rises, to 60 behind the ball: depth -200 lifts it to -260.
        if (depth - 60 > p.l1) {
            p.l1 = static_cast<int16_t>(depth - 60);
            set_line(a.line_depth(), std::max<int32_t>(a.line_depth(), a.base() + p.l1));
        } else if (dz > 0) {
            set_line(a.line_depth(), a.base() + p.l1);
        }
    }
    if (g.gd) {
        // The gap to the other line is at least 360, with 80 as the lowest offset: l1 at -260
        // gives 100, while -300 would give 60 and is raised to 80.
        p.l2 = static_cast<int16_t>(std::max<int32_t>(std::max<int32_t>(p.l2, p.l1 + 360), 80));
        set_line(d.line_depth(), d.base() - p.l2);
    }
}

void neutral_step(line_pair& p) {
    const team_lines& a = p.a;
    const team_lines& d = p.d;
    // Leaving neutral keeps the incoming offsets, so the lines do not jump when the shape changes;
    // below 50 they return to the reset offsets.
    if (a.ball_depth() >= 50) {
        a.state() = attacking_shape;
        d.state() = defending_shape;
    } else {
        p.l1 = reset_own_offset;
        p.l2 = reset_other_offset;
    }
    set_line(a.line_depth(), a.base() + p.l1);
    set_line(d.line_depth(), d.base() - p.l2);
    a.deep_ball_count() = 0;
    d.deep_ball_count() = 0;
}

void lateral_shift(const routine& r, const match_ball& b) {
    const mem_ref<int16_t> shift = r.span<int16_t>(b.addr() + 0xBA, 1)[0];
    const float ball_x = b.pos_x();
    const int32_t x = std::min(r.call<int32_t>(fn::get_int_abs, trunc_w(ball_x)), lateral_limit);
    int32_t y = std::abs(int32_t{shift.get()});
    // The distance is cut to a whole number first, so a ball at 59.9 still counts as central and
    // clears the shift.
    if (x <= 59) {
        shift = 0;
        b.lateral_shift() = 0;
        return;
    }
    // Keeps the shift between 60 and 120 less than the ball's distance, and unchanged inside that
    // band. From 0, a ball at 200 gives 80; back at 150 it stays 80, and at 130 it drops to 70.
    // The ball receives half of it, 40 for a shift of 80.
    if (x < y + 60) {
        y = x - 60;
    }
    if (y + 120 < x) {
        y = x - 120;
    }
    shift = static_cast<int16_t>(ball_x >= 0.0f ? y : -y);
    b.lateral_shift() = static_cast<int16_t>(trunc_w(float(shift.get()) * 0.5f));
}

// The gates and the ball's movement are worked out first, then the attacking team's state alone
// picks the step for both teams. The limits come after the step, and the offsets are stored last
// so that they include every correction.
void update_team_lines(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::update_team_lines);
    const auto [at, dt, own, other] = r.args<uint32_t, uint32_t, int16_t, int16_t>();
    line_pair p{lines_of(r, at, "attacking"), lines_of(r, dt, "defending"), own, other};
    const team_lines& a = p.a;
    const team_lines& d = p.d;
    const match_ball b = ball(r);
    if (b.last_touch() == 0) {
        r.fatal("the ball has no last-touch figure\n");
    }
    const gates g = open_gates(r, a, d, b);
    const int16_t dz = ball_step(r, a, b);
    // Both lines are rebuilt from the offsets before the step, so they are valid even when no gate
    // opens, and the steps that compare with the current line start from these values.
    set_line(a.line_depth(), a.base() + p.l1);
    set_line(d.line_depth(), d.base() - p.l2);
    switch (a.state()) {
    case attacking_shape:
        attacking_shape_step(r, p, dz, g);
        break;
    case defending_shape:
        defending_shape_step(r, p, dz, g);
        break;
    case neutral:
        neutral_step(p);
        break;
    default:
        break;
    }
    if (d.active_tactic() == deep_line_tactic && p.l2 >= 351) {
        p.l2 = 350;
        d.line_depth() = 350;
    }
    r.call(fn::limit_line_behind_ball, d.addr());
    // Keeps the offset from going below -350 and raises the line to match, without lowering one
    // that is already further up.
    if (p.l1 <= -351) {
        p.l1 = -350;
        set_line(a.line_depth(), std::max<int32_t>(a.line_depth(), a.base() - 350));
    }
    r.call(fn::store_team_line_offsets, a.addr(), d.addr(), p.l1, p.l2);
    lateral_shift(r, b);
}

void get_team_forward_z(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_team_forward_z);
    const auto [t, z] = r.args<team_record, int32_t>();
    // A set side bit means forward is positive z, as in ball_step. With the bit clear, z = -520
    // turns into 520 and is held at 509.
    const int32_t forward = (t.match_word() & 1) != 0 ? z : -z;
    r.ret(static_cast<int16_t>(std::clamp(forward, -509, 509)));
}

void store_team_line_offsets(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::store_team_line_offsets);
    const auto [at, dt, own, other] = r.args<uint32_t, uint32_t, int16_t, int16_t>();
    const team_lines a = lines_of(r, at, "attacking");
    const team_lines d = lines_of(r, dt, "defending");
    a.own_offset() = own;
    a.other_offset() = other;
    // The other team sees the same two lines from the opposite end, so the offsets swap places and
    // change sign: -100 and 260 are stored as -260 and 100.
    d.own_offset() = static_cast<int16_t>(-other);
    d.other_offset() = static_cast<int16_t>(-own);
}

void limit_line_behind_ball(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::limit_line_behind_ball);
    const team_lines t(r.arg<team_record>());
    // Only ever lowers the line: with the ball at depth 100 a line at 95 goes to 80, and one at 50
    // stays.
    set_line(t.line_depth(), std::min<int32_t>(t.line_depth(), t.ball_depth() - 20));
}

void reset_team_lines(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::reset_team_lines);
    const auto [at, dt, own_slot, other_slot] = r.args<uint32_t, uint32_t, uint32_t, uint32_t>();
    const team_lines a = lines_of(r, at, "attacking");
    const team_lines d = lines_of(r, dt, "defending");
    a.deep_ball_count() = 0;
    d.deep_ball_count() = 0;
    a.state() = neutral;
    d.state() = neutral;
    // The offsets go back through the two guest addresses the caller passed, and the line depths
    // below use the same constants, so lines and offsets agree on return.
    r.span<int16_t>(own_slot, 1)[0] = reset_own_offset;
    r.span<int16_t>(other_slot, 1)[0] = reset_other_offset;
    set_line(a.line_depth(), a.base() + reset_own_offset);
    set_line(d.line_depth(), d.base() - reset_other_offset);
}

} // namespace

routine_table line_state_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(update_team_lines),      US_ROUTINE(get_team_forward_z),    US_ROUTINE(store_team_line_offsets),
        US_ROUTINE(limit_line_behind_ball), US_ROUTINE(reset_team_lines),
    };
    return {match_set_piece_section, table};
}

} // namespace us::match::lines

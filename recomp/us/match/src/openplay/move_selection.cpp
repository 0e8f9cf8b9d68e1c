// Which of the 21 moves the computer ball holder makes: by the opponents near the ball, the wing
// it runs on, a free lane past the defence, the challenge flags, whether it runs with a loose
// ball, its style and random bits; a last attribute roll may turn a good move into a weaker one.
#include <cmath>

#include "holder_access.hpp"
#include "us_match/routines.hpp"

namespace us::match {
namespace {

using namespace openplay;

namespace move {
// These numbers are the case labels of the switch in func_801F60EC_ovl_2A52D0, so a change here
// needs the same change there.
constexpr uint16_t evasive = 0, side_step = 1, feint = 2, swerve = 5, wait = 6, stop = 7, feint_run = 8,
                   wide_run = 9, hold_10 = 10, shield_11 = 11, hold_12 = 12, hold_13 = 13, turn_14 = 14,
                   wing_turn = 15, hold = 16, turn = 18, free_lane = 20;
} // namespace move

constexpr uint32_t hold_flag = 0x400, turn_flag = 0x800;
constexpr uint32_t dribbling_flag = 0x1;
constexpr uint32_t feint_position = 5;
constexpr float near_reach = 50.0f;
constexpr float lane_reach = 80.0f;
constexpr float lane_scan = 150.0f;
// 40 squared, so the lane test can compare squared distances without a root.
constexpr float lane_clear_squared = 1600.0f;
constexpr float sixth_pi = 0.5235988f;

bool still(float speed) { return trunc_w(speed * 10000.0f) == 0; }
bool still_with_ball(const routine& r, const match_figure& f) {
    return still(f.speed()) && still(named_ball(r).speed());
}
uint8_t position_byte(const routine& r, const match_figure& f) { return r.view<team_player>(f.player()).byte(0x38); }
bool style_pair(const routine& r, const match_figure& f) {
    return style(r, f, 1, 0) || style(r, f, 2, 3) || style(r, f, 3, 1);
}

// A team attacking +z is beyond the limits outside entries 0 and 1, the other team between entries
// 2 and 3. The comparisons are strict, so an angle equal to a limit is not beyond it.
void is_beyond_side_limits(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::is_beyond_side_limits);
    const auto [f, angle] = r.args<match_figure, float>();
    const double a = angle;
    const auto limit = [&](uint32_t i) { return r.at(ram::side_limits, i).get(); };
    const bool beyond = attacks_plus_z(team_of(r, f)) ? a < limit(0) || a > limit(1) : a > limit(2) && a < limit(3);
    r.ret(beyond ? 1u : 0u);
}

void is_heading_in_side_window(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::is_heading_in_side_window);
    const auto [f, angle] = r.args<match_figure, float>();
    if (!beyond_side_limits(r, f, angle)) {
        r.ret(0u);
        return;
    }
    const double a = angle;
    const auto w = [&](uint32_t i) { return r.at(ram::side_heading_windows, i).get(); };
    // The first window is stored high bound first, the second low bound first, hence the crossed
    // indices.
    r.ret((a > w(1) && a < w(0)) || (a > w(2) && a < w(3)) ? 1u : 0u);
}

// Makes a first choice from the possession state, flags and position, then passes it through
// replacements in a fixed order: evasive, then feint and wait, then the attribute roll. A later
// step sees what an earlier one produced, so moving a step changes the outcome. Separate bit
// fields of one random word, rv, steer most of the branches.
void choose_move_by_situation(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::choose_move_by_situation);
    const auto [holder, opponent1, flags] = r.args<match_figure, match_figure, uint32_t>();
    // A named copy: lambdas may not capture structured bindings on every compiler.
    const match_figure f = holder;
    const team_record t = team_of(r, f);
    // Drawn before the early returns, so even a hold or a turn uses up one random number.
    const uint32_t rv = lcg(r);
    const uint32_t last = r.call(fn::get_last_move_code, f.addr());
    // Hold is tested first and wins when both flags are set. Neither goes through the replacements
    // below.
    if ((flags & hold_flag) != 0) {
        r.ret(uint32_t{move::hold});
        return;
    }
    if ((flags & turn_flag) != 0) {
        r.ret(uint32_t{move::turn});
        return;
    }
    const bool feinter = position_byte(r, f) == feint_position;
    const bool special = (f.flags_c4() & 0x2000) != 0;
    const int32_t line = t.ball_forward_z();
    uint16_t m;
    if (loose_possession(r) && sprinting_plan(t.plan())) {
        if ((flags & dribbling_flag) != 0) {
            bool repeat_check = false;
            // Step A: the alternative for the styled player, else the move (checked when odd).
            const auto with_alternative = [&](uint16_t first, uint16_t alternative) {
                if (style_pair(r, f)) {
                    return alternative;
                }
                // Swerve (5) is odd and asks for the check; feint (2) is even and does not.
                repeat_check = (first & 1) != 0;
                return first;
            };
            // Out of eight equal draws, three give a feint and two a side-step. Case 0 gives a
            // swerve or move 4, case 1 a swerve, and the last case looks at the heading first.
            switch (rv & 7) {
            case 0:
                m = with_alternative(move::swerve, 4);
                break;
            case 1:
                m = move::swerve;
                repeat_check = true;
                break;
            case 2:
            case 3:
            case 4:
                m = move::feint;
                break;
            case 5:
            case 6:
                m = move::side_step;
                break;
            default:
                if (line <= 344 && r.call(fn::is_heading_in_side_window, f.addr(), f.heading().get()) != 0) {
                    m = with_alternative(move::feint, move::wait);
                } else if ((rv & 0x8) != 0) {
                    m = move::side_step;
                } else {
                    m = move::swerve;
                    repeat_check = true;
                }
                break;
            }
            if (repeat_check) {
                if (last == move::swerve) {
                    m = move::evasive;
                }
                // Only a swerve gets this far. For a player with position byte 5, the top bit
                // turns it into a feint: rv = 0x80000001 takes case 1 and ends here as move 2.
                if (feinter && (rv & 0x80000000u) != 0) {
                    m = move::feint;
                }
            }
        } else {
            m = (rv & 1) == 0 ? move::side_step : move::evasive;
            // True for a quarter of the range of rv, when its top two bits are clear. The low bit
            // used just above does not affect it.
            if (feinter && rv <= 0x3FFFFFFFu) {
                m = move::feint;
            }
        }
        // Comes after the choice and overrides all of it, whichever branch made it. Any one of the
        // bits 0x40, 0x80 and 0x100 is enough.
        if ((flags & 0x1C0) != 0 && !special && opponent1.speed() >= sprint_speed) {
            m = move::stop;
        }
    } else {
        const uint32_t side = r.call(fn::classify_point_against_side_rect, f.addr(), f.pos_z().get(), f.pos_x().get());
        if (side != 0) {
            if ((flags & dribbling_flag) != 0 && (rv & 1) != 0) {
                m = (rv & 2) != 0 ? move::side_step : move::feint;
            } else {
                // By the low three bits: 0 gives a swerve, 4 a side-step and the other values
                // evasive. With the dribbling flag set only even values arrive here, since odd
                // ones took the branch above.
                m = (rv & 3) != 0 ? move::evasive : (rv & 4) != 0 ? move::side_step : move::swerve;
            }
            if (feinter && rv <= 0x3FFFFFFFu) {
                m = move::feint;
            }
        } else {
            switch (rv & 3) {
            case 1:
                m = move::side_step;
                break;
            case 2:
            case 3:
                m = (flags & dribbling_flag) != 0 ? move::feint : move::evasive;
                break;
            default:
                m = move::swerve;
                if ((ram::plan_mark_halfword(rdram) & 1) == 0 && (flags & 0x8) != 0 && style_pair(r, f)) {
                    m = move::turn_14;
                }
                break;
            }
            // Half of all draws, here with the top bit clear.
            if (feinter && (rv & 0x80000000u) == 0) {
                m = move::feint;
            }
        }
        // Bits 16 and 17 must both be clear, a quarter of the draws, and the figure must be less
        // than 200 from the middle line in x.
        if ((m == move::side_step || (m == move::swerve && last == move::swerve)) && (rv & 0x30000) == 0 &&
            int_abs(f.pos_x()) < 200 && r.call(fn::get_player_style_bits, f.addr()) == 0 && !style(r, f, 4, 0)) {
            m = move::wide_run;
        }
    }
    if (m == move::evasive) {
        if (style(r, f, 16, 15)) {
            m = move::swerve;
        } else {
            const int32_t w = r.call<int32_t>(fn::test_player_data_mask, f.addr(), 1u, 3u);
            const int32_t g = static_cast<int32_t>((rv >> 4) & 7);
            // With w = 4, g values 0 to 2 pass. Without the dribbling flag, g = 0 then gives a
            // swerve and g = 2 a side-step. A w of 1 or less never passes.
            if (g + 1 < w) {
                m = (flags & dribbling_flag) != 0 ? move::feint : g != 0 ? move::side_step : move::swerve;
            } else if ((special || (flags & 0x100) != 0) && (rv & 0x180) != 0) {
                m = (rv & 0x10) != 0 ? move::side_step : move::swerve;
            }
        }
    }
    // A figure with the 0x2000 bit never leaves with a feint or a wait. This has to follow the
    // evasive step, which can itself produce a feint.
    if ((m == move::feint || m == move::wait) && special) {
        m = ((rv >> 4) & 3) != 0 ? move::side_step : move::swerve;
    }
    const int32_t bonus = (t.timing_bits() >> 2) & 0xF;
    // With bonus 5 and a draw of 10 the sum is 80, so the player's byte must be at least 81. The
    // bonus is a four-bit field, 0 to 15.
    if (bonus + static_cast<int32_t>(random_below(r, 24)) + 65 < int32_t{r.view<team_player>(f.player()).byte(0x2D)}) {
        if (m == move::feint) {
            m = move::feint_run;
        } else if (m == move::swerve && !special) {
            // The new evasive move is final, as the evasive step has already run. Only the swerve
            // needs the test for special, because a special figure can no longer hold a feint
            // here.
            m = move::evasive;
        }
    }
    r.ret(uint32_t{m});
}

uint32_t by_situation(const routine& r, const match_figure& f, uint32_t opponent1, uint32_t flags) {
    return r.call(fn::choose_move_by_situation, f.addr(), opponent1, flags);
}

// Step 6 of the choice: the main choice, a feint turned into a feint run for the styled player.
uint32_t main_choice(const routine& r, const match_figure& f, uint32_t opponent1, uint32_t flags) {
    const uint32_t m = by_situation(r, f, opponent1, flags);
    if (m == move::feint) {
        return style(r, f, 2, 1) ? move::feint_run : move::feint;
    }
    return m;
}

// The free lane: the challenger turned from the holder, in the way to the opponents' goal and
// close, and no opponent near the point 80 behind it.
bool free_lane(const routine& r, const match_figure& f, const match_figure& o1) {
    const team_record o = opponents_of(r, team_of(r, f));
    // Half a turn from the opponents' reference angle gives the lane's direction; the point to be
    // kept clear lies 80 from the ball along it.
    const float a = o.reference_ball_angle() + pi_f;
    const match_ball b = named_ball(r);
    const float pz = b.pos_z() + lane_reach * r.call<float>(os::fn::cosf, a);
    const float px = b.pos_x() + lane_reach * r.call<float>(os::fn::sinf, a);
    // The challenger must face more than 90 degrees away from its ball bearing, stand within 30
    // degrees of the lane and be strictly between 15 and 30 from the ball. It cannot block the
    // lane itself: at 30 from the ball it is still at least 50 from the point.
    if (!(double{angle_gap(r, o1.ball_bearing(), o1.facing())} > pi_d / 2 && angle_gap(r, a, o1.ball_bearing()) < sixth_pi &&
          o1.ball_distance() > 15.0f && o1.ball_distance() < 30.0f)) {
        return false;
    }
    for (uint32_t i = 0; i < figures_per_side; i++) {
        const match_figure g = team_figure(r, o, i);
        // A figure over 150 from the ball is at least 70 from a point 80 away from the ball, so
        // skipping it cannot hide a blocker within 40.
        if (g.active() == 0 || g.slot() == 0 || g.ball_distance() > lane_scan) {
            continue;
        }
        const float dz = g.pos_z() - pz, dx = g.pos_x() - px;
        // Offsets of 24 and 31 give 1537 and block the lane; 24 and 32 give exactly 1600 and do
        // not.
        if (dz * dz + dx * dx < lane_clear_squared) {
            return false;
        }
    }
    return true;
}

uint32_t random_choice(const routine& r, const match_figure& f, uint32_t opponent1, uint32_t flags, uint32_t r0) {
    const team_record t = team_of(r, f);
    const team_record o = opponents_of(r, t);
    const float od = o.reference_ball_distance();
    const int32_t line = t.ball_forward_z();
    // Bits 0 and 1 let three draws in four in here, and seven in eight of those go to the main
    // choice through bits 24 to 26. A far reference distance with line below 345 sends the rest
    // there too. For a player with position byte 5, clear bits 28 and 29 skip all this.
    if ((r0 & 3) != 0) {
        const bool feinter = position_byte(r, f) == feint_position && (r0 & 0x30000000) == 0;
        if (!feinter && ((od >= 250.0f && line < 345) || (r0 & 0x7000000) != 0)) {
            return main_choice(r, f, opponent1, flags);
        }
    }
    if ((r0 & 4) != 0) {
        const bool shield = (r0 & 8) != 0 && od > 80.0f && od < 200.0f && still_with_ball(r, f) &&
                            r.call(fn::get_last_move_code, f.addr()) != move::shield_11;
        return shield ? move::shield_11 : move::hold_10;
    }
    const uint32_t last = r.call(fn::get_last_move_code, f.addr());
    const uint32_t s = r.call(fn::get_player_style_bits, f.addr());
    bool holds = false;
    if (s != 0 || data_mask(r, f, 0xC0, 1)) {
        const bool reference = ram::recorded_kicker(r.rdram()) != 0;
        // Two ways to hold: the reference distance between 50 and 120 with either everything at
        // rest or a recorded kicker, or a positive line with a recorded kicker at any distance.
        holds = (od > 50.0f && od < 120.0f && (still_with_ball(r, f) || reference)) || (line > 0 && reference);
    }
    if (holds && last != move::hold_12 && last != move::hold_13) {
        return od > 80.0f && o.goals() < t.goals() ? move::hold_13 : move::hold_12;
    }
    // A fresh draw, since the low bits of r0 have already steered the way here. The style bits
    // index the table directly, so it needs an entry for each value they can take, zero included.
    return (lcg(r) & 1) != 0 ? uint32_t{r.at(ram::moves_by_style, s)} : move::feint_run;
}

// The order of the tests is the priority: a crowd, the turn on the wing, the free lane, the random
// choice while k holds, then the main choice. The first one that applies returns.
void select_move(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::select_move);
    const auto [f, opponent1, flags] = r.args<match_figure, match_figure, uint32_t>();
    const team_record t = team_of(r, f);
    const uint32_t r0 = lcg(r);
    const int32_t line = t.ball_forward_z();
    const bool k = named_ball(r).holder() == f.addr() && (flags & dribbling_flag) != 0 &&
                   static_cast<uint32_t>(ram::kicker_distance(rdram).get()) >= 11;
    const int16_t c = static_cast<int16_t>(r.call(fn::count_opponents_near_ball, f.addr(), near_reach));
    if (c >= 2) {
        const team_record o = opponents_of(r, t);
        // Stepping one pair into the opponents' distance list reaches its second entry.
        const match_figure second =
            listed_figure(r, o, r.view<keyed_pair>(o.distance_list() + keyed_pair::size).index());
        // Two opponents at nearly the same bearing do not count as a crowd and fall through to the
        // later tests. Three or more always stay in this branch.
        const bool near_pair =
            c == 2 && double{angle_gap(r, opponent1.ball_bearing(), second.ball_bearing())} < ram::near_pair_angle(rdram);
        if (!near_pair) {
            const uint32_t m = by_situation(r, f, opponent1.addr(), flags);
            // A wait is not allowed in a crowd and becomes a side-step. This path calls
            // by_situation directly, so the style step of main_choice does not apply.
            r.ret(m == move::wait ? uint32_t{move::side_step} : m);
            return;
        }
    }
    const team_player player = r.view<team_player>(f.player());
    // Needs x beyond 200 on either side, line from 251 to 399 inclusive, one of the two player
    // bytes at 85 or more, and an odd value in the figure's random bits.
    if (std::fabs(f.pos_x()) > 200.0f && line >= 251 && line <= 399 &&
        (player.byte(0x23) >= 85 || player.byte(0x24) >= 85) && (f.random_bits() & 1) != 0) {
        r.ret(uint32_t{move::wing_turn});
        return;
    }
    // Exactly one opponent near the ball is required, so a close pair that passed the test above
    // gets no free lane.
    if (c == 1 && line >= -249 && free_lane(r, f, opponent1)) {
        r.ret(uint32_t{move::free_lane});
        return;
    }
    if (k && (f.flags_c4() & 0x2000) == 0) {
        r.ret(random_choice(r, f, opponent1.addr(), flags, r0));
        return;
    }
    r.ret(main_choice(r, f, opponent1.addr(), flags));
}

} // namespace

routine_table move_selection_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(select_move),           US_ROUTINE(choose_move_by_situation),
        US_ROUTINE(is_heading_in_side_window), US_ROUTINE(is_beyond_side_limits),
    };
    return {open_play_section, table};
}

} // namespace us::match

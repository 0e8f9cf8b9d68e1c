// The loose-ball challenger of the team without possession: the back line stepped up behind the
// ball, a challenger and a second figure chosen by the first rule that applies, and the team's
// reaction delay after the other team's touch, decided once a frame.
#include "us_match/routines.hpp"

#include <algorithm>
#include <cmath>

#include "team_access.hpp"

namespace us::match {
namespace {

using namespace team;

// Turns the state of the ball into behaviour codes for one team's figures and a designated figure
// kept in the team record. choose_loose_ball_challenger lets the back line step up, then hands a
// three-word result record to the flagged-ball step or the open-play step. A step that returns 0
// ends the choice; after 1 the caller reads the record, gives a kicker of this team precedence and
// settles the last code. is_team_holding_back serves both steps with a verdict latched in the team
// word, so later questions get the same answer until those bits are cleared.
constexpr uint8_t release_code = 0;
constexpr uint8_t chase_code = 25;
constexpr uint8_t high_ball_code = 32;
constexpr uint8_t runner_marker_code = 35;
constexpr uint8_t flagged_code = 43;
constexpr uint8_t facing_code = 50;
constexpr uint8_t landing_code = 54;
constexpr uint8_t step_up_code = 56;
constexpr uint8_t kicker_code = 58;
constexpr uint8_t deep_code = 60;
constexpr uint8_t late_chase_code = 61;
constexpr uint8_t early_code = 128;
constexpr uint8_t counted_code = 134;
constexpr uint8_t lofted_code = 148;
constexpr uint32_t ball_stop_step = 0x80;
constexpr uint32_t ball_flagged = 0x1;
constexpr uint16_t front_check_flag = 0x4;       // halfword 0x802DBD78
constexpr uint16_t lofted_kick = 0x40;           // kick type bit
// This bit says that a verdict exists and the next one says what it was. clear_team_frame_marks
// clears both, which opens the question again for the new frame.
constexpr uint32_t decided = 0x20000;            // team word +0xEA4
constexpr uint32_t holding = 0x40000;            // team word +0xEA4
constexpr uint16_t kept_back = 0x200;            // figure +0xF2
constexpr uint16_t nearest_to_step = 0x80;       // figure +0xE8
constexpr uint32_t path_run = 0x8000;            // figure +0xC0
constexpr uint32_t tracked_run = 0x400000;       // figure +0xC0
// Set on an opponent whom this team's first interceptor beats to the ball. The frame clearing of
// this word covers only the bits 0xE, so it does not remove this mark.
constexpr uint32_t beaten = 0x800000;            // figure +0xC0
constexpr uint32_t result_words = 3;

// The challenger, holding back (or a figure), and the deep-zone flag, filled by the sub-steps.
struct result_record {
    mem_span<uint32_t> w;
    mem_ref<uint32_t> challenger() const { return w[0]; }
    mem_ref<uint32_t> held() const { return w[1]; }
    mem_ref<uint32_t> deep() const { return w[2]; }
};

// The level byte as these rules use it: clamped to the tables' five levels.
uint32_t level_of(const team_record& t) { return std::min<uint32_t>(t.level(), 4); }
int32_t at_level(const routine& r, const global_array<int16_t, 5>& table, const team_record& t) {
    return r.at(table, level_of(t));
}
// Released: code 0 and the mark.
void release(const routine& r, uint32_t f) { assign(figure_at(r, f), release_code); }
// Not a plain query: the first call of a frame takes the decision, sets the team bits and may
// raise the extra delay.
bool holding_back(const routine& r, const team_record& t) {
    return r.call<uint32_t>(fn::is_team_holding_back, t.addr()) != 0;
}
bool marker_in_attack_area_of(const routine& r, const team_record& side) {
    return r.call<uint32_t>(fn::is_ball_marker_in_attack_area, side.first_figure().get()) != 0;
}
float marker_z(const routine& r) { return r.span<float>(ram::ball_marker(r.rdram()), 3)[2]; }

// Compares a delay, built from the team's timing bits and its level, with the time since the last
// touch; the team holds back until the timer has passed the delay. Which sum is used depends on
// the kind of kick.
void is_team_holding_back(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::is_team_holding_back);
    const team_record t = r.arg<team_record>();
    const match_ball b = ball(r);
    // The extra delay belongs to one touch. A new toucher resets it even when this team's verdict
    // is already latched.
    if (b.last_touch() != ram::last_toucher_seen(rdram)) {
        ram::extra_delay(rdram) = 0;
        ram::last_toucher_seen(rdram) = b.last_touch().get();
    }
    if ((t.flags_ea4() & decided) != 0) {
        r.ret((t.flags_ea4() & holding) != 0 ? 1u : 0u);
        return;
    }
    // Latched before the sums, so the extra delay grows by at most one step for each decision,
    // however often the question is asked in the frame.
    t.flags_ea4() |= decided;
    const uint32_t e = t.timing_bits();
    const uint32_t fa = b.flags_a();
    const bool wide_bits = (fa & 0x1000000) != 0;
    int32_t u = 12;
    // The low bits serve as a small random wait: 0 to 7 with the wide bit, otherwise 0 to 3.
    // Timing bits of 253 give 5 or 1.
    int32_t base = static_cast<int32_t>(wide_bits ? e & 7 : e & 3);
    // With the ball deep in this team's end, or a flagged ball in the other team's attack area,
    // both the fixed part and the random part shrink, so the team reacts sooner.
    if (t.ball_forward_z() < -344 || ((fa & ball_flagged) != 0 && marker_in_attack_area_of(r, other_team(r, t)))) {
        u = wide_bits ? 3 : 2;
        base = static_cast<int32_t>(wide_bits ? e & 3 : e & 1);
    }
    const int32_t timer = touch_timer(r);
    const int32_t delay = at_level(r, ram::reaction_delays, t);
    bool hold = false;
    if (match::ram::recorded_kicker(rdram) != 0) {
        if ((fa & 0x4000000) != 0) {
            ram::extra_delay(rdram) = static_cast<uint16_t>(ram::extra_delay(rdram) + 2);
            // Adds a second draw from higher bits, up to 31 or up to 15. Timing bits of 253 give a
            // base of 1 without the wide bit, plus 31; with a table delay of 6 the team holds
            // until the timer exceeds 38.
            base += static_cast<int32_t>((fa & 0x2000000) != 0 ? (e >> 3) & 31 : (e >> 3) & 15);
            hold = base + delay >= timer;
        } else {
            // A higher level shortens the wait. At level 4 the remainder is 0 or 1, so the hold
            // ends after a kicker timer of 3 at the latest; at level 0 it can last until 7.
            const int32_t m = r.rem(static_cast<int32_t>(e), 6 - static_cast<int32_t>(level_of(t)));
            hold = m + 2 >= int32_t{ram::kicker_timer(rdram)} && ram::kicker_distance(rdram) < 121;
        }
    } else if (kick_type_25_to_29(r)) {
        if (b.kick_type() == 27 && u + base < timer) {
            hold = false;
        } else {
            if ((fa & 0x2000000) != 0) {
                base += static_cast<int32_t>((e >> 3) & 15);
            }
            // Here the extra delay counts on the timer's side and so shortens the hold: three
            // earlier steps of 2 end it 6 earlier.
            hold = base + delay >= timer + int32_t{ram::extra_delay(rdram)};
        }
    } else if (b.kick_type() == 5 || b.kick_type() == 6) {
        hold = base + u >= timer;
    } else if ((fa & ball_flagged) != 0) {
        // Half the fixed part, in whole numbers: 12 gives 6, while 3 and 2 both give 1.
        hold = base + u / 2 >= timer;
    } else {
        hold = r.call<int32_t>(fn::get_player_chance_value, t.addr(), 0u) >= timer;
    }
    if (hold) {
        t.flags_ea4() |= holding;
    }
    r.ret(hold ? 1u : 0u);
}

// Looks for an opponent level with or beyond the last defender and returns 0 for none. Positions
// of the other team are negated to bring them into this team's forward measure.
void find_deepest_attacker(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::find_deepest_attacker);
    const auto [t, margin] = r.args<team_record, int32_t>();
    const team_record o = other_team(r, t);
    const float line = static_cast<float>(t.last_defender_z().get());
    const match_ball b = ball(r);
    uint32_t c = 0;
    bool candidate = false;
    for (const uint32_t f : {b.named_figure(0).get(), b.named_figure(1).get(), o.designated_receiver().get()}) {
        if (f != 0) {
            candidate = true;
            // The margin lets in an attacker slightly short of the line. With the line at -200 and
            // a margin of 20, one at 190 in his own measure gives -210 and counts.
            if (-forward_position(r, figure_at(r, f)) - static_cast<float>(margin) < line) {
                c = f;
            }
            // The first figure named settles the search even if he fails the test; the position
            // list is read only when none of the three is set.
            break;
        }
    }
    if (!candidate) {
        const int32_t k = o.position_list_last();
        // Looks at the last two list entries, from the end. An empty list with last index -1 skips
        // the loop, and index 0 gives one entry.
        for (int32_t i = k; i >= std::max(k - 1, 0); i--) {
            const keyed_pair e = list_entry(r, o.position_list(), static_cast<uint32_t>(i));
            if (line > -e.key()) {
                c = listed_figure(r, o, e.index()).addr();
                break;
            }
        }
    }
    if (c != 0) {
        const float z = figure_at(r, c).pos_z();
        const float limit = -static_cast<float>(t.last_line().get());
        // Drops an attacker who is already past the last line, measured in the direction his team
        // attacks.
        if (attacks_plus_z(o) ? limit < z : limit < -z) {
            c = 0;
        }
    }
    r.ret(c);
}

void step_up_line_behind_ball(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_up_line_behind_ball);
    const team_record t = r.arg<team_record>();
    const match_ball b = ball(r);
    // The last toucher's player byte shortens the reach. A byte of 80 gives 80, so with the last
    // defender at -200 the line steps up only for a ball below -120.
    const int32_t d = 120 - r.view<team_player>(figure_at(r, b.last_touch()).player()).byte(0x29) / 2;
    const uint8_t mode = t.team_mode();
    // Several conditions each keep the line where it is. In mode 0 it also stays for one value in
    // eight of the low timing bits.
    if (play_phase(r) != 0 || b.kick_type() == 3 || t.ball_forward_z() - d >= t.last_defender_z() ||
        r.at(ram::line_step_modes, mode) != 0 || (mode == 0 && (t.timing_bits() & 7) == 0)) {
        return;
    }
    const uint32_t a = r.call<uint32_t>(fn::find_deepest_attacker, t.addr(), 20);
    if (a == 0) {
        return;
    }
    const float bx = b.pos_x();
    const float ax = figure_at(r, a).pos_x();
    const float lo = std::min(bx, ax);
    const float hi = std::max(bx, ax);
    for (uint32_t k = 0; k < pitch_slots; k++) {
        const match_figure f = team_figure(r, t, k);
        const float x = f.pos_x();
        // Defenders between the ball and the attacker across the pitch keep their job, those
        // standing exactly on either edge included; the free ones outside that strip step up.
        if (has_role(r, f, 0x1E) && is_free(f) && (x < lo || x > hi)) {
            f.behaviour() = step_up_code;
        }
    }
}

// Returns 1 as soon as one reason applies. The draws use the last toucher's random bits, so they
// are the same for whichever challenger is asked about.
void should_send_in_early(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::should_send_in_early);
    const auto [t, g, o] = r.args<team_record, match_figure, match_figure>();
    if (holding_back(r, t) || ram::holding_byte(rdram) != 0 || (match::ram::play_state(rdram) & front_check_flag) != 0) {
        r.ret(0u);
        return;
    }
    const uint32_t flags = r.view<team_player>(g.player()).skill_flags();
    const uint16_t cycle = figure_at(r, last_toucher(r)).random_bits();
    // With random bits of 9, the odd bit passes this test, the two bits of 6 are clear for the
    // next one, and the bit of 8 passes the level 4 rule further down.
    if ((flags & 0x2000) != 0 && (cycle & 1) != 0) {
        r.ret(1u);
        return;
    }
    // Code 26 is the man-marking code of assign_default_behaviours, so this asks whether the
    // challenger was already marking this very opponent.
    if ((flags & 0x1000) != 0 && g.behaviour() == 26 && g.marked_slot() == o.slot() && (cycle & 6) == 0) {
        r.ret(1u);
        return;
    }
    if (const uint32_t p = match::ram::pass_receiver(rdram); p != 0) {
        const match_figure pf = figure_at(r, p);
        if (r.call<int32_t>(fn::classify_point_against_other_side_rect, g.addr(), pf.pos_z().get(), pf.pos_x().get()) == 0) {
            r.ret(1u);
            return;
        }
    }
    if (t.level() == 4) {
        r.ret((cycle & 8) != 0 || touch_timer(r) > 25 ? 1u : 0u);
        return;
    }
    r.ret(0u);
}

// The steps the other team's chaser needs to the ball.
int32_t opposing_steps(const routine& r, const match_figure& g, const match_figure& o) {
    const team_record ot = team_of(r, o);
    if ((o.flags_c0() & tracked_run) != 0) {
        return r.call<int32_t>(fn::find_nearest_ball_path_step, o.pos_z().get(), o.pos_x().get());
    }
    if (o.addr() == ot.designated_receiver() && (g.flags_c0() & path_run) == 0) {
        return r.call<int32_t>(fn::estimate_steps_to_point, o.addr(), static_cast<float>(ot.pass_point_z().get()),
                               static_cast<float>(ot.pass_point_x().get()), 0);
    }
    // A stored step of -2 makes the search run now. Other values are passed on as they are,
    // negative ones included, which the caller reads as an opponent who does not reach the ball.
    int32_t s = o.path_step();
    if (s == -2) {
        s = r.call<int32_t>(fn::find_ball_interception_step, o.addr(), 1u, 0u);
    }
    return s;
}

// Returns the first interceptor for the caller to work on, or 0 when he has already been sent in
// early and the choice is over.
void find_challenger_against_opponent(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::find_challenger_against_opponent);
    const team_record t = r.arg<team_record>();
    const uint32_t ga = r.call<uint32_t>(fn::find_first_interceptor, t.addr(), 15);
    const match_figure g = figure_at(r, ga);
    const uint32_t oa = other_team(r, t).designated_figure();
    if (g.path_step() >= 0 && oa != 0) {
        const match_figure o = figure_at(r, oa);
        const int32_t s = opposing_steps(r, g, o);
        // A tie does not count as beaten: with the interceptor at step 8, an opponent at 8 still
        // has the ball and one at 9 does not.
        if (s < 0 || s > g.path_step()) {
            o.flags_c0() |= beaten;
            if (r.call<uint32_t>(fn::should_send_in_early, t.addr(), ga, oa) != 0) {
                assign(g, early_code);
                t.designated_figure() = ga;
                r.ret(0u);
                return;
            }
        }
    }
    r.ret(ga);
}

// Returns 0 when it has settled the challenger and 1 when the ordinary choice should go on.
void handle_action_named_challenger(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::handle_action_named_challenger);
    const team_record t = r.arg<team_record>();
    const uint32_t shooter = match::ram::power_shooter(rdram);
    if (shooter == 0) {
        r.ret(1u);
        return;
    }
    const uint32_t other = ram::challenger_of_action(rdram);
    // The top bit of the word, read as a sign. This case names a figure but still returns 1, so
    // the open-play choice carries on and can put another one in his place.
    if (static_cast<int32_t>(ball(r).flags_b().get()) < 0) {
        if (other != 0) {
            t.designated_figure() = other;
            give(r, other, chase_code);
            name_for_ball(r, figure_at(r, other));
        }
        r.ret(1u);
        return;
    }
    const int32_t digit = (figure_at(r, shooter).random_bits() >> 4) % 10;
    // The digit is 0 to 9, so a limit of 9 or more shuts this rule off. Random bits of 117 give 7,
    // which passes a limit of 6 but not one of 7.
    if (at_level(r, ram::challenge_random_limits, t) < digit) {
        const int32_t divisor = at_level(r, ram::challenge_divisors, t);
        if (const uint32_t p = match::ram::pursued_kick_figure(rdram); p != 0) {
            const int32_t drawn = r.rem(int32_t{figure_at(r, p).random_bits()}, divisor);
            t.designated_figure() = p;
            // Until the touch timer reaches the drawn number the figure gets the counted code, and
            // from then on he chases.
            give(r, p, touch_timer(r) < drawn ? counted_code : chase_code);
            name_for_ball(r, figure_at(r, p));
            r.ret(0u);
            return;
        }
        if (other != 0 && touch_timer(r) > r.rem(int32_t{figure_at(r, other).random_bits()}, divisor)) {
            t.designated_figure() = other;
            give(r, other, release_code);
            r.ret(0u);
            return;
        }
    }
    r.ret(1u);
}

void choose_challenger_in_open_play(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::choose_challenger_in_open_play);
    const auto [t, record] = r.args<team_record, uint32_t>();
    const result_record out{r.span<uint32_t>(record, result_words)};
    // The second routine is asked only when the first has left the choice open.
    if (r.call<uint32_t>(fn::handle_action_named_challenger, t.addr()) == 0 ||
        r.call<uint32_t>(fn::choose_receiver_of_kick_type_4, t.addr()) == 1) {
        r.ret(0u);
        return;
    }
    uint32_t g = r.call<uint32_t>(fn::find_challenger_against_opponent, t.addr());
    if (g == 0) {
        r.ret(0u);
        return;
    }
    const int32_t timer = touch_timer(r);
    const match_figure gf = figure_at(r, g);
    if (const uint32_t p = match::ram::pass_receiver(rdram); p != 0 && timer < 50) {
        if (holding_back(r, t)) {
            out.held() = 1;
        } else {
            out.held() = 0;
            // The nearest mark moves with the job: it is taken from the first interceptor before
            // the player nearest the receiver gets it.
            gf.flags_e8() &= static_cast<uint16_t>(~nearest_to_step);
            const match_figure pf = figure_at(r, p);
            g = r.call<uint32_t>(fn::find_nearest_available_player, t.addr(), pf.pos_z().get(), pf.pos_x().get());
            give(r, g, runner_marker_code);
            figure_at(r, g).flags_e8() |= nearest_to_step;
        }
    } else if ((match::ram::play_state(rdram) & front_check_flag) != 0 && timer < at_level(r, ram::challenge_timer_limits, t) &&
               gf.ball_distance() < 60.0f) {
        assign(gf, release_code);
        t.designated_figure() = g;
        r.ret(0u);
        return;
    } else if (ram::holding_byte(rdram) != 0 || holding_back(r, t)) {
        out.held() = 1;
    } else {
        const bool deep_chase = ball(r).kick_type() == 3 && t.ball_forward_z() < -394 &&
                                (gf.ball_distance() > 150.0f || us::ram::restart_phase(rdram) == 9);
        // Even after the reaction delay is over, the challenger waits for the level's time limit
        // unless a deep ball calls for him at once.
        if (deep_chase || at_level(r, ram::deep_timer_limits, t) < timer) {
            give(r, g, deep_code);
            out.held() = 0;
        } else {
            out.held() = 1;
        }
    }
    out.challenger() = g;
    r.ret(1u);
}

// Starts from the first available player in the distance list and replaces him when the ball's
// path or an opponent's target suits someone else better. The final figure goes into both the team
// record and the result record.
void choose_challenger_on_flagged_ball(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::choose_challenger_on_flagged_ball);
    const auto [t, record] = r.args<team_record, uint32_t>();
    const result_record out{r.span<uint32_t>(record, result_words)};
    const uint32_t d = r.call<uint32_t>(fn::find_available_player_in_list, t.addr(), t.distance_list());
    const match_ball b = ball(r);
    const int32_t timer = touch_timer(r);
    // An early, close challenge is called off here. Both team fields are filled before returning
    // 0, because the caller skips its own assignment in that case.
    if ((match::ram::play_state(rdram) & front_check_flag) != 0 && timer < at_level(r, ram::challenge_timer_limits, t) &&
        figure_at(r, d).ball_distance() < 60.0f) {
        release(r, d);
        t.designated_figure() = d;
        t.flagged_ball_figure() = d;
        r.ret(0u);
        return;
    }
    uint32_t c = d;
    if ((b.kick_type() & lofted_kick) == 0) {
        if (holding_back(r, t)) {
            out.held() = 1;
        } else {
            out.held() = 0;
            give(r, d, flagged_code);
            if (play_phase(r) == 0) {
                figure_at(r, d).flags_f2() |= kept_back;
            }
            const team_record o = other_team(r, t);
            // True when the ball travels within 45 degrees of this team's attacking direction,
            // outside the other team's attack area. The player then gets the facing code and no
            // landing point is looked for.
            if (!marker_in_attack_area_of(r, o) &&
                abs_difference(r, b.direction(), attacks_plus_z(t) ? 0.0f : pi_f) < 0.7853982f) {
                give(r, d, facing_code);
            } else {
                const int32_t m = r.call<int32_t>(fn::find_ball_step_at_height, 20.0f);
                // A negative step means the path offers no point at that height, so the opponent's
                // target stands in for the landing place.
                if (m < 0) {
                    if (const uint32_t oc = o.designated_figure(); oc != 0) {
                        const match_figure of = figure_at(r, oc);
                        const uint32_t n = r.call<uint32_t>(fn::find_nearest_available_player, t.addr(),
                                                            static_cast<float>(of.target_z().get()),
                                                            static_cast<float>(of.target_x().get()));
                        if (of.behaviour() == 38 || ram::flagged_ball_height(rdram) > static_cast<double>(b.value_24().get())) {
                            give(r, n, high_ball_code);
                            c = n;
                        }
                    }
                } else {
                    c = r.call<uint32_t>(fn::find_available_player_near_path_step, t.addr(), m);
                    const match_figure n = figure_at(r, c);
                    if (r.call<float>(fn::orient_coordinate_for_team, c, marker_z(r)) < -344.0f) {
                        n.behaviour() = high_ball_code;
                        // Tells the caller that the ball comes down deep, which limits the
                        // close-range release there to the first 10 counts of the touch timer.
                        out.deep() = 1;
                    } else {
                        n.behaviour() = landing_code;
                    }
                }
                // Takes the challenge back when a keeper's clearance is on its way and the player
                // has a role bit outside 0xE.
                if (play_phase(r) == 0 && r.call<uint32_t>(fn::is_keeper_clearance_incoming, c) != 0 &&
                    (role_mask(r, figure_at(r, c)) & ~0xEu) != 0) {
                    give(r, c, release_code);
                }
            }
        }
    } else {
        // A lofted kick does not consult the reaction delay, and the held word stays 0. If no step
        // is found the first choice keeps the job.
        const int32_t m = r.call<int32_t>(fn::find_ball_step_at_height, 20.0f);
        if (m >= 0) {
            c = r.call<uint32_t>(fn::find_available_player_near_path_step, t.addr(), m);
        }
        assign(figure_at(r, c), lofted_code);
    }
    t.flagged_ball_figure() = c;
    out.challenger() = c;
    r.ret(1u);
}

// Reads no argument and sets no result, so a caller must not count on a return value.
void do_nothing_for_challenger(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::do_nothing_for_challenger);
}

void choose_loose_ball_challenger(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, s1::fn::choose_loose_ball_challenger);
    const team_record t = r.arg<team_record>();
    const recomp::StackFrame local(ctx, 4 * result_words);
    const result_record out{r.span<uint32_t>(local.addr(), result_words)};
    // The steps write only the words they need, so the zeros stand for no challenger, not held and
    // not deep.
    for (uint32_t i = 0; i < result_words; i++) {
        out.w[i] = 0;
    }
    const match_ball b = ball(r);
    if ((b.flags_a() & ball_stop_step) != 0) {
        return;
    }
    r.call(fn::step_up_line_behind_ball, t.addr());
    const fn_addr step = (b.flags_a() & ball_flagged) != 0 ? fn_addr{fn::choose_challenger_on_flagged_ball}
                                                            : fn_addr{fn::choose_challenger_in_open_play};
    if (r.call<uint32_t>(step, t.addr(), local.addr()) == 0) {
        return;
    }
    // Overrides whomever the step chose, but the held and deep words still come from that step.
    if (of_team(r, b.kicker(), t)) {
        give(r, b.kicker(), kicker_code);
        out.challenger() = b.kicker().get();
    }
    const uint32_t c = out.challenger();
    t.designated_figure() = c;
    if (c == 0) {
        return;
    }
    const match_figure f = figure_at(r, c);
    // The figure stays designated although he is released, since the team record was written
    // before this test.
    if ((ram::second_chaser_blocked(rdram) != 0 && f.ball_distance() < 60.0f && (out.deep() == 0 || touch_timer(r) < 10)) ||
        ram::challenge_timer(rdram) < at_level(r, ram::challenge_timer_limits, t)) {
        release(r, c);
        return;
    }
    if (match::ram::recorded_kicker(rdram) != 0) {
        // A held challenger stops only within 40 units of the ball; from further away he keeps
        // closing in.
        f.behaviour() = out.held() != 0 && f.ball_distance() <= 40.0f ? release_code : chase_code;
    } else if (out.held() != 0) {
        if (kick_type_25_to_29(r)) {
            // The held word can also come from the holding byte or a time limit, so the latched
            // verdict is asked again to tell a true hold from a late chase.
            f.behaviour() = holding_back(r, t) ? release_code : late_chase_code;
            name_for_ball(r, f);
        }
        if (b.kick_type() == 20) {
            release(r, b.last_touch());
        }
        return;
    }
    // Reached by a challenger who is not held, with the code his step gave him, and by either
    // outcome of the recorded-kicker case.
    name_for_ball(r, f);
}

} // namespace

routine_table loose_ball_challenger_routines() {
    // The main routine is entered under section s1, while the table as a whole is returned for
    // match_player_section.
    static constexpr routine_entry table[] = {
        US_SECTION_ROUTINE(s1, choose_loose_ball_challenger),
        US_ROUTINE(step_up_line_behind_ball),
        US_ROUTINE(find_deepest_attacker),
        US_ROUTINE(choose_challenger_on_flagged_ball),
        US_ROUTINE(choose_challenger_in_open_play),
        US_ROUTINE(handle_action_named_challenger),
        US_ROUTINE(find_challenger_against_opponent),
        US_ROUTINE(should_send_in_early),
        US_ROUTINE(do_nothing_for_challenger),
        US_ROUTINE(is_team_holding_back),
    };
    return {match_player_section, table};
}

} // namespace us::match

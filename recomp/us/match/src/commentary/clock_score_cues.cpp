// Commentary chosen from the match clock and the score: the marks that fall due at fixed points
// of the clock, the sentences at the end of a period and of the match (who leads, the score, the
// margin, what follows), the pre-match introduction and two fixed cue-set requests.
#include <cmath>

#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/match.hpp"
#include "us_common/teams.hpp"
#include "us_match/routines.hpp"

namespace us::match {
namespace {

// Turns clock, period and score state in RAM into numbered cue submissions. The clock path runs in
// two steps: one pass updates a word of due marks, and a second copies those marks into the armed
// word when the ball allows it. The score path starts at the end of a period, where the period
// number, the goals and the draw rule choose between fixed sentences, the plain score and the
// fuller result sentence. That last one works out a winner first and then submits its parts in
// speaking order, so the order of the submit calls matters. The routines reach one another through
// the call table.
constexpr uint32_t match_logic_section = 49;

// Clock marks: the due bits are raised as the clock passes its points, the armed bits once the
// ball is in play near the halfway line. Only the last-seconds mark leads to a cue.
constexpr auto clock_cue_due = frontend::ram::pair_range_clear_a;
constexpr auto clock_cue_armed = frontend::ram::pair_range_clear_b;
// Moves the last mark (0x20) of periods 0 and 1: setting 0 puts it at 120 seconds, 1 at 240 and 2
// at 360.
constexpr auto clock_length_setting = engine::ram::match_length_setting;
constexpr auto pre_match_cue_variant = scene3d::ram::match_variant;
// While this is zero, the result sentence begins with an opening cue and may end there. It is only
// read here.
constexpr auto score_cue_intro_done = engine::ram::shift_random_flag;
constexpr auto draw_rule = frontend::ram::match_options_byte16;
// Covers bits 0x1 to 0x20. The final mark is armed separately because it also submits a cue, and
// closing_seconds is in neither mask, so it never reaches the armed word.
constexpr uint16_t armed_marks = 0x3F;
constexpr uint16_t final_mark = 0x40;
constexpr uint16_t closing_seconds = 0x100;
constexpr uint16_t final_mark_cue = 782;

// The overlay's cue tables by goal count, and the two fixed cue sets.
constexpr uint32_t score_table_goals = 6;
using s49::ram::leader_goal_cues;
using s49::ram::trailer_goal_cues;
using s49::ram::level_goal_cues;
using ram::kernel_cue_set;
using s49::ram::match_cue_set;

constexpr uint32_t abandoned_side = 0x1000; // side word bit: the side gave the match up
constexpr uint32_t user_side_order = 0x2;
constexpr uint8_t abandoned_phase = 15;
constexpr uint8_t shoot_out_phase = 16;

uint32_t submit(const routine& r, uint16_t id) { return r.call(fn::submit_cue_id_if_allowed, id); }

team_record side(const routine& r, uint32_t s) { return r.at(ram::team_records, s); }
uint32_t side_word(const routine& r, uint32_t s) { return side(r, s).match_word(); }
// The second score of a side (+0x0E): the shoot-out's count.
uint16_t second_score(const routine& r, uint32_t s) { return r.span<uint16_t>(side(r, s).addr() + 0x0E, 1)[0]; }
// The cue takes the index stored in the team record, not the slot number s.
void team_cue(const routine& r, uint32_t s) { r.call(fn::submit_team_cue_b, uint32_t{side(r, s).side_index()}); }

bool user_is_side_0(const routine& r) { return ram::control_layout(r.rdram()) < 4; }

// Works on a local copy of the due word and stores it once at the end, so a bit raised and cleared
// in the same pass is never seen outside.
void update_windows(const routine& r) {
    uint8_t* rdram = r.rdram();
    const uint16_t e = ram::clock_seconds_elapsed(rdram), rest = ram::clock_seconds_left(rdram);
    const int8_t length = clock_length_setting(rdram);
    const uint8_t period = ram::match_period(rdram);
    uint16_t due = clock_cue_due(rdram);
    // Marks are raised on an exact second, so a pass has to run during that second or the mark is
    // missed. With length 1 the marks are 0x1 at 60, 0x2 at 120, 0x4 at 180 and 0x20 at 240.
    if (period <= 1) {
        if (e == 60) {
            due |= 0x1;
        } else if (e == 120) {
            due |= length == 0 ? 0x20 : 0x2;
        }
        if (length != 0) {
            if (e == 180) {
                due |= 0x4;
            } else if (e == 240) {
                due |= length == 1 ? 0x20 : 0x8;
            }
            if (length == 2) {
                if (e == 300) {
                    due |= 0x10;
                } else if (e == 360) {
                    due |= 0x20;
                }
            }
        }
    } else if ((period == 2 || period == 3) && length != 0 && e == 60) {
        due |= 0x1;
    }
    const bool second_of_pair = period == 1 || period == 3;
    if (second_of_pair && rest < 30) {
        due |= closing_seconds;
    }
    // Nothing in this function clears the final mark once it is raised. The armed bit only stops
    // it being raised again after its cue has been submitted.
    if (rest == 0 && (clock_cue_armed(rdram) & final_mark) == 0 && ram::play_seconds_left(rdram) >= 6) {
        due |= final_mark;
    }
    // Must follow the raise above, which also holds below 10 seconds. Together they leave the bit
    // set from 29 down to 10 seconds left.
    if (second_of_pair && rest < 10) {
        due &= static_cast<uint16_t>(~closing_seconds);
    }
    struct window {
        uint16_t bit;
        uint16_t closes_at;
    };
    // Each minute mark stays due for eleven seconds: 0x1 is raised at 60, still due at 70 and
    // dropped at 71. A mark that was not armed by then is lost.
    static constexpr window windows[] = {{0x1, 71}, {0x2, 131}, {0x4, 191}, {0x8, 251}, {0x10, 311}};
    for (const window& w : windows) {
        if (e >= w.closes_at) {
            due &= static_cast<uint16_t>(~w.bit);
        }
    }
    // The last mark has no fixed closing second because its raising point depends on the length
    // setting, so it closes by the time left instead.
    if (rest <= 49) {
        due &= static_cast<uint16_t>(~0x20);
    }
    clock_cue_due(rdram) = due;
}

void run_clock_cues(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_clock_cues);
    // Updating comes first so that a mark raised in this pass can be armed in the same pass.
    r.call(fn::update_clock_cue_windows);
    const match_ball b = r.view<match_ball>(ram::ball_pointer(rdram));
    // The absolute value accepts the ball on either side of z = 0. When the test fails, the marks
    // stay due and are tried again on the next pass while their window is open.
    if (ram::restart_phase(rdram) == 0 && std::fabs(b.pos_z().get()) < 200.0f) {
        r.call(fn::arm_clock_cues);
    }
}

void update_clock_cue_windows(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::update_clock_cue_windows);
    update_windows(r);
}

void arm_clock_cues(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::arm_clock_cues);
    const uint16_t kick = r.view<match_ball>(ram::ball_pointer(rdram)).kick_type();
    // With these two kick types nothing is armed, and the due word is left as it is for a later
    // call.
    if (kick == 3 || kick == 21) {
        return;
    }
    const uint16_t due = clock_cue_due(rdram);
    clock_cue_armed(rdram) = static_cast<uint16_t>(clock_cue_armed(rdram) | (due & armed_marks));
    // The due bit stays set after the cue, so the armed bit is what limits cue 782 to one
    // submission until that word is cleared.
    if ((due & final_mark) != 0 && (clock_cue_armed(rdram) & final_mark) == 0) {
        submit(r, final_mark_cue);
        clock_cue_armed(rdram) = static_cast<uint16_t>(clock_cue_armed(rdram) | final_mark);
    }
}

// The score read out as the winner's goals, then the other side's.
void submit_score_part(const routine& r, uint32_t w_goals, uint32_t t_goals) {
    // Both counts index tables that hold 0 to 5 goals, so callers must rule out larger counts
    // first.
    submit(r, r.at(leader_goal_cues, w_goals));
    submit(r, r.at(trailer_goal_cues, t_goals));
}

// Returns 1 when the score was submitted, or 0 with nothing submitted when a side has six or more
// goals, so the caller can use another sentence. A 1-2 score reads leader entry 2 and trailer
// entry 1; 1-1 reads level entry 1.
void submit_score_cues(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::submit_score_cues);
    const uint32_t g0 = side(r, 0).goals(), g1 = side(r, 1).goals();
    const uint32_t w = g0 > g1 ? g0 : g1, t = g0 > g1 ? g1 : g0;
    // Testing the larger count is enough, since the other cannot exceed it.
    if (w >= score_table_goals) {
        r.ret(0);
        return;
    }
    if (w != t) {
        submit_score_part(r, w, t);
    } else {
        submit(r, r.at(level_goal_cues, w));
    }
    r.ret(1);
}

void empty_period_end_step(uint8_t* rdram, recomp_context* ctx) { const routine r(rdram, ctx, fn::empty_period_end_step); }
void empty_score_cue_routine_b(uint8_t* rdram, recomp_context* ctx) { const routine r(rdram, ctx, fn::empty_score_cue_routine_b); }
void empty_score_cue_routine_c(uint8_t* rdram, recomp_context* ctx) { const routine r(rdram, ctx, fn::empty_score_cue_routine_c); }
void empty_score_cue_routine_d(uint8_t* rdram, recomp_context* ctx) { const routine r(rdram, ctx, fn::empty_score_cue_routine_d); }
void empty_score_cue_routine_e(uint8_t* rdram, recomp_context* ctx) { const routine r(rdram, ctx, fn::empty_score_cue_routine_e); }
void empty_score_cue_routine_f(uint8_t* rdram, recomp_context* ctx) { const routine r(rdram, ctx, fn::empty_score_cue_routine_f); }

void submit_period_end_cues(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::submit_period_end_cues);
    const uint32_t queued = r.call(fn::get_queued_cue_total);
    // Tops the queue up to 20 with a pause: 5 queued gives a pause of 15. From 19 on no pause is
    // added, and the test also keeps the unsigned subtraction from wrapping.
    if (queued <= 18) {
        r.call(fn::queue_cue_pause, 20 - queued);
    }
    const uint32_t g0 = side(r, 0).goals(), g1 = side(r, 1).goals();
    const uint8_t rule = draw_rule(rdram);
    switch (ram::match_period(rdram)) {
    case 0:
        // The same limit as in submit_score_cues: either 872 introduces the score, or 858 stands
        // alone in its place.
        if (g0 < 6 && g1 < 6) {
            submit(r, 872);
        }
        if (r.call(fn::submit_score_cues) == 0) {
            submit(r, 858);
        }
        break;
    case 1:
        // Level scores get fixed sentences only for rules 0, 3 and 1. A level score under another
        // rule goes to the result sentence, like a decided one.
        if (g0 == g1 && (rule == 0 || rule == 3)) {
            submit(r, 788);
            submit(r, 784);
        } else if (g0 == g1 && rule == 1) {
            submit(r, 788);
            submit(r, 878);
        } else {
            r.call(fn::submit_score_situation_cue);
        }
        break;
    case 2:
        r.call(fn::empty_period_end_step);
        submit(r, 788);
        break;
    case 3:
        if (g0 == g1 && rule < 2) {
            submit(r, 786);
        } else {
            r.call(fn::submit_score_situation_cue);
        }
        break;
    default:
        break;
    }
}

// Gives 2 for a level result, otherwise 1 or 0. With a control layout of 4 or more, 0 is never
// returned: any decided or abandoned match gives 1. With a lower layout, 0 means side 0 has the
// lower score.
uint32_t side0_result(const routine& r) {
    const uint32_t w0 = side_word(r, 0), w1 = side_word(r, 1);
    const bool abandoned = ((w0 | w1) & abandoned_side) != 0;
    const uint32_t g0 = side(r, 0).goals(), g1 = side(r, 1).goals();
    const uint32_t s0 = second_score(r, 0), s1 = second_score(r, 1);
    if (!user_is_side_0(r)) {
        if (g0 == g1 && !abandoned) {
            return s0 == s1 ? 2 : 1;
        }
        return 1;
    }
    if (abandoned) {
        // This query also speaks: in an abandoned match it submits a team cue, so calling it twice
        // submits the cue twice.
        team_cue(r, (w1 & abandoned_side) == 0 ? 1 : 0);
        return 1;
    }
    if (g0 != g1) {
        return g0 > g1 ? 1 : 0;
    }
    if (s0 == s1) {
        return 2;
    }
    return s0 > s1 ? 1 : 0;
}

void get_side0_result(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_side0_result);
    r.ret(side0_result(r));
}

void submit_score_situation_cue(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::submit_score_situation_cue);
    const uint8_t phase = kernel::ram::match_scene_mode(rdram);
    // The winner is chosen by the abandonment flag, the second scores or the goals, depending on
    // the phase. Equal counts leave side 1 as w, because side 0 needs strictly more.
    uint32_t w = 1;
    if (phase == abandoned_phase) {
        w = (side_word(r, 0) & abandoned_side) != 0 ? 1 : 0;
    } else if (phase == shoot_out_phase) {
        w = second_score(r, 0) > second_score(r, 1) ? 0 : 1;
    } else {
        w = side(r, 0).goals() > side(r, 1).goals() ? 0 : 1;
    }
    const uint32_t t = 1 - w;
    const auto score_of = [&](uint32_t s) -> int32_t {
        return phase == shoot_out_phase ? second_score(r, s) : side(r, s).goals();
    };
    // Signed on purpose: a winner by abandonment may be behind on goals. At 1-3 the margin is -2,
    // which as an unsigned value would pass the test for three or more.
    const int32_t wg = score_of(w), tg = score_of(t);
    const bool side_0_lost = w == 1;
    const bool user_lost = user_is_side_0(r) && side_0_lost;
    // The tables hold counts 0 to 5. When the abandonment flag names the winner the other side
    // can have more goals than that: any count past 5 takes the sentence for six goals or more.
    const bool past_tables = wg >= static_cast<int32_t>(score_table_goals) || tg >= static_cast<int32_t>(score_table_goals);

    // An abandoned match and a level result each get a single sentence and end here. Otherwise 834
    // opens and the rest follows.
    if (score_cue_intro_done(rdram) == 0) {
        if (phase == abandoned_phase) {
            submit(r, 846);
            return;
        }
        if (r.call(fn::get_side0_result) == 2) {
            submit(r, 844);
            return;
        }
        submit(r, 834);
    }

    bool margin_only = false;
    const uint32_t category = r.call(engine::fn::get_mode_category);
    const int8_t stage = engine::ram::competition_stage(rdram);
    // The result is asked for last because that call can submit a cue itself; category and stage
    // must match first.
    if (category == 4 && stage == 3 && r.call(fn::get_side0_result) == 1) {
        submit(r, 836);
        team_cue(r, w);
        submit(r, 840);
        margin_only = true;
    } else if (category == 6 && stage == 2 && r.call(fn::get_side0_result) == 1) {
        submit(r, 836);
        team_cue(r, w);
        submit(r, 838);
        margin_only = true;
    }

    // In the shoot-out phase none of the three branches applies, so neither team nor score is
    // named. If side 0 is the user's and loses 1-3, the parts are 874, team 0, leader entry 3,
    // trailer entry 1 and 876.
    if (!margin_only) {
        bool score_part = false;
        if (user_lost && phase != shoot_out_phase) {
            submit(r, 874);
            team_cue(r, t);
            score_part = !past_tables;
        } else if (phase != shoot_out_phase && past_tables) {
            team_cue(r, w);
            submit(r, 1768);
        } else if (phase != shoot_out_phase) {
            submit(r, 842);
            team_cue(r, w);
            score_part = true;
        }
        if (score_part) {
            submit_score_part(r, static_cast<uint32_t>(wg), static_cast<uint32_t>(tg));
            submit(r, 876);
        }
    }

    // The closing remark follows the margin: 4-3 gives 850, 3-0 gives 852, and 2-0 gives 848, or
    // 854 when the user's side lost. Level or negative margins also fall to the last case, except
    // a level shoot-out, which takes 850.
    if (tg + 1 == wg || (phase == shoot_out_phase && wg == tg)) {
        submit(r, 850);
    } else if (wg - tg >= 3) {
        submit(r, 852);
    } else {
        submit(r, user_lost ? 854 : 848);
    }
}

// The variant changes only the first and last sentences: a nonzero value gives 802, side 0, 804,
// side 1, 808.
void submit_pre_match_cues(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::submit_pre_match_cues);
    const bool variant = pre_match_cue_variant(rdram) != 0;
    submit(r, variant ? 802 : 800);
    team_cue(r, 0);
    submit(r, 804);
    team_cue(r, 1);
    submit(r, variant ? 808 : 806);
}

void relay_score_summary_cue(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::relay_score_summary_cue);
    r.call(fn::submit_score_summary_cue); // the argument registers pass on as they are
}

void is_flagged_side_leading(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::is_flagged_side_leading);
    const uint32_t g0 = side(r, 0).goals(), g1 = side(r, 1).goals();
    // Only side 0's word is tested; without the bit there, side 1 is taken as the flagged side.
    // Level scores return 0 either way.
    const bool flagged = (side_word(r, 0) & user_side_order) != 0;
    r.ret(flagged ? (g0 > g1 ? 1u : 0u) : (g1 > g0 ? 1u : 0u));
}

void request_kernel_cue_set(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::request_kernel_cue_set);
    r.call(fn::request_cue_if_allowed, kernel_cue_set);
}

void request_match_cue_set(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::request_match_cue_set);
    r.call(fn::request_cue_if_allowed, match_cue_set);
}

} // namespace

routine_table clock_score_cue_routines() {
    // Static storage keeps the entries valid after the function returns.
    static constexpr routine_entry table[] = {
        US_ROUTINE(run_clock_cues),
        US_ROUTINE(update_clock_cue_windows),
        US_ROUTINE(arm_clock_cues),
        US_ROUTINE(submit_score_cues),
        US_ROUTINE(submit_period_end_cues),
        US_ROUTINE(get_side0_result),
        US_ROUTINE(submit_score_situation_cue),
        US_ROUTINE(submit_pre_match_cues),
        US_ROUTINE(relay_score_summary_cue),
        US_ROUTINE(is_flagged_side_leading),
        US_ROUTINE(request_kernel_cue_set),
        US_ROUTINE(request_match_cue_set),
        US_ROUTINE(empty_period_end_step),
        US_ROUTINE(empty_score_cue_routine_b),
        US_ROUTINE(empty_score_cue_routine_c),
        US_ROUTINE(empty_score_cue_routine_d),
        US_ROUTINE(empty_score_cue_routine_e),
        US_ROUTINE(empty_score_cue_routine_f),
    };
    return {match_logic_section, table};
}

} // namespace us::match

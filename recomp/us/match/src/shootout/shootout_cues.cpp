// The shoot-out's commentary (section 52): the cue before the first kick and before each kick
// (the kicker's name or what is at stake), the cues and crowd sounds that follow each kick's
// outcome and the score, and the rumble of a human player's controller.
#include "shootout_access.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_match/routines.hpp"

namespace us::match {
namespace {

using namespace shootout;

constexpr uint32_t cues_section = 52;
// The number that stands for "this player has no name cue". It is compared after the result is cut
// to 16 bits.
constexpr uint16_t no_name = 4095;

namespace cue_id {
constexpr uint16_t kicker_steps_up = 1864;
constexpr uint16_t level_after_goal = 1920;
constexpr uint16_t after_name = 1922;
constexpr uint16_t must_score = 1924;
constexpr uint16_t can_win = 1926;
constexpr uint16_t winning_goal = 770;
constexpr uint16_t score_level_or_ahead = 842;
constexpr uint16_t score_behind = 874;
constexpr uint16_t frame_hit = 1914;
constexpr uint16_t closing_mode_decided = 1;
constexpr uint16_t closing_mode_last = 6;
constexpr uint16_t closing_mode_plain = 12;
} // namespace cue_id

// Kinds of shoot-out as found in the state's kind field. Kinds 0 and 1 get the cues around each
// kick; kind 2 gets none of them and at most leaves a mark that they were skipped.
constexpr uint8_t variant_decider = 0;
constexpr uint8_t variant_returning = 1;
constexpr uint8_t variant_single = 2;
constexpr uint8_t late_period = 2;
constexpr uint32_t attacking_crowd_bit = 0x8; // the kicking team's side word +0xEA8
constexpr float bar_height = 26.0f;

// The submitting routine may turn a cue down, as its name says, so no code here counts on a cue
// having been played.
void cue(const routine& r, uint32_t id) { r.call(fn::submit_cue_id_if_allowed, id); }
void sound(const routine& r, uint32_t first, uint32_t modes_4_5_9) {
    r.call(fn::request_mode_dependent_sound, first, modes_4_5_9);
}

// The shoot-out after normal time's second period with these match options announces the kick
// that can win at once.
bool late_deciding_options(const routine& r) {
    const uint8_t options = frontend::ram::match_options_byte16(r.rdram());
    // Both parts are needed: the match period must be 2 or later, and the options byte must be 0
    // or 3.
    return ::us::ram::match_period(r.rdram()) >= late_period && (options == 0 || options == 3);
}

// The kicker's name, or the plain cue when he has none or the draw says so.
void cue_name_of(const routine& r, uint32_t figure) {
    const uint16_t n = static_cast<uint16_t>(r.call(fn::get_player_name_cue, figure));
    // The draw is made only for a player who has a name, because the first test ends the
    // expression. Swapping the two would use up an extra random number and shift the results of
    // later draws. An odd draw gives the plain cue, an even one the name.
    if (n == no_name || (console_draw(r) & 1) != 0) {
        cue(r, cue_id::kicker_steps_up);
        return;
    }
    cue(r, n);
    // The name is always followed by its second half, so the two must be submitted in this order.
    cue(r, cue_id::after_name);
}

void cue_kicker_name(const routine& r, const shootout_state& s) { cue_name_of(r, s.kicker().kicker_figure()); }

void choose_kick_cue(const routine& r, const shootout_state& s) {
    const uint8_t variant = s.kind();
    if (variant != variant_decider && variant != variant_returning) {
        return;
    }
    const shootout_side kicking = s.side(s.kicking_side()), keeping = s.side(s.keeping_side());
    const uint16_t k = kicking.kicks(), m = keeping.kicks(), g = kicking.goals(), w = keeping.goals();
    // The number of the coming kick, counted over both sides from 1. After 2 and 2 kicks it is 5.
    const uint16_t kick = static_cast<uint16_t>(k + m + 1);
    const uint16_t if_scored = static_cast<uint16_t>(g + 1);
    if ((s.flags() & shootout_state::sudden_death) != 0) {
        // In sudden death the side that kicks first in a pair can settle nothing yet, so only its
        // kicker is named. The second side wins by scoring when the score is level and must score
        // when it is one behind.
        if (s.kicking_side() != s.second_side()) {
            cue_kicker_name(r, s);
        } else {
            cue(r, w < if_scored ? cue_id::can_win : cue_id::must_score);
        }
    } else if (kick == 10) {
        // The tenth kick ends the regular series. At 3-3 the kicking side would have 4 against 3
        // and can win; at 3-4 it would only draw level, so it must score.
        cue(r, w < if_scored ? cue_id::can_win : cue_id::must_score);
    } else if (kick < 10) {
        // Can win: even if the other side scores all of its 5 - m remaining kicks it stays below
        // this side's goals after a hit. With 3 goals here, and 1 goal from 3 kicks there, 1 + 2 =
        // 3 is below 4.
        if (static_cast<uint16_t>(w + (5 - m)) < if_scored) {
            cue(r, cue_id::can_win);
        } else if (static_cast<uint16_t>(g + (4 - k)) < w) {
            // Must score: after a miss this side has 4 - k kicks left, and scoring them all would
            // still leave it behind. With 1 goal from 3 kicks against 3 goals, 1 + 1 = 2 is below
            // 3.
            cue(r, cue_id::must_score);
        } else {
            cue_kicker_name(r, s);
        }
    }
}

template <const routine_id& Id>
void cue_before_kick_at(uint8_t* rdram, recomp_context* ctx) {
    // The routine's own identity is the template argument, so two registered routines can share
    // this one body and still each run under their own name.
    const routine r(rdram, ctx, Id);
    choose_kick_cue(r, r.arg<shootout_state>());
}

void cue_first_kicker(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::cue_first_kicker);
    const shootout_state s = r.arg<shootout_state>();
    // The fixed announcement is checked before the match mode and applies in every mode. Naming
    // the kicker is what remains when neither case holds.
    if (late_deciding_options(r)) {
        cue(r, cue_id::can_win);
    } else if (kernel::ram::match_mode(rdram) == 3) {
        cue(r, cue_id::kicker_steps_up);
    } else {
        const uint32_t side = s.first_side();
        const team_record team = r.at(::us::ram::team_records, side);
        // At this point the kicker is looked up through the first side's own record and team list,
        // and not through the kicker actor as cue_kicker_name does.
        cue_name_of(r, listed_figure(r, team, s.side(side).kicker()).addr());
    }
}

void cue_score_state(const routine& r, const shootout_state& s) {
    const uint16_t first = s.side(0).goals(), second = s.side(1).goals();
    // With a control layout below 4, side 0 trailing side 1 is told as being behind. With layout 4
    // or above the same score is told as side 1 being ahead.
    if (ram::control_layout(r.rdram()) < 4 && first < second) {
        cue(r, cue_id::score_behind);
        r.call(fn::submit_team_cue_b, 1u);
    } else {
        cue(r, cue_id::score_level_or_ahead);
        // The team cue goes to the side with more goals, and to side 1 when they are level.
        r.call(fn::submit_team_cue_b, second >= first ? 1u : 0u);
    }
}

// Whether this kick is one of the tense ones; nothing depends on it but the draw it makes.
bool is_pressure_kick(const routine& r, const shootout_state& s) {
    const shootout_side kicking = s.side(s.kicking_side()), keeping = s.side(s.keeping_side());
    // These two early answers and the one for up to five kicks make no draw. A random number is
    // used up only with the score level and more than five kicks taken, so the order of tests
    // affects the sequence of draws.
    if (kicking.kicks() < 3 || kicking.goals() != keeping.goals()) {
        return false;
    }
    if (kicking.kicks() <= 5) {
        return true;
    }
    return console_draw(r) % 3 == 1;
}

// 0 over the bar, 1 and 2 the two sides of the goal as the kicker sees them.
uint32_t classify_ball_side(const shootout_state& s) {
    const shootout_ball b = s.ball();
    // Height is tested first, so a ball over the bar is class 0 whichever side it passes.
    if (b.position(1) > bar_height) {
        return 0;
    }
    // World x is turned by the goal's end so that 1 and 2 mean the same sides for the kicker at
    // both ends. An x of exactly 0 counts as 2.
    const float x = (s.flags() & shootout_state::goal_at_plus_z) != 0 ? b.position(0).get() : -b.position(0);
    return x < 0.0f ? 1 : 2;
}

void cue_kick_outcome(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::cue_kick_outcome);
    const shootout_state s = r.arg<shootout_state>();
    const uint8_t variant = s.kind();
    const uint16_t ball_flags = s.ball().flags();
    const bool scored = (ball_flags & shootout_ball::in_goal) != 0;
    const bool decided = (s.flags() & shootout_state::decided) != 0;
    if (variant == variant_single) {
        // A single kick gets no commentary from here. With the late deciding options the skip is
        // recorded in a global.
        if (late_deciding_options(r)) {
            ram::outcome_cues_skipped(rdram) = 1;
        }
        return;
    }
    // A scored kick that decides the returning kind is left without cues and the skip is recorded.
    // A deciding miss in that kind also gets no cues, but leaves no record.
    if (variant == variant_returning && decided && scored) {
        ram::outcome_cues_skipped(rdram) = 1;
        return;
    }
    if (variant != variant_decider && variant != variant_returning) {
        return;
    }
    // The closing value is passed on to the routines that queue the pause: 12 for an ordinary
    // kick, 1 once decided, 6 for the last kick marked below. The tests run in that order, so 6
    // replaces 1 when both apply.
    uint32_t closing = cue_id::closing_mode_plain;
    if (decided) {
        if (variant == variant_returning) {
            return;
        }
        closing = cue_id::closing_mode_decided;
        // A winning goal is handled completely here and returns, so none of the ordinary goal cues
        // below are added to it.
        if (scored) {
            cue(r, cue_id::winning_goal);
            cue_score_state(r, s);
            sound(r, 343, 333);
            return;
        }
    }
    const shootout_side kicking = s.side(s.kicking_side());
    const bool last_of_sudden_death =
        (s.flags() & shootout_state::sudden_death) != 0 && kicking.kicks() + s.side(s.keeping_side()).kicks() == 10;
    if (last_of_sudden_death) {
        closing = cue_id::closing_mode_last;
    }
    const bool crowd_bit = (side_team(r, kicking).match_word() & attacking_crowd_bit) != 0;
    if (scored) {
        r.call(fn::queue_cue_pause, closing);
        // Called for its draw alone: leaving the call out would shift later random numbers
        // whenever the score is level after five kicks.
        is_pressure_kick(r, s);
        if (!decided) {
            r.call(fn::request_cue_if_allowed, ram::goal_cue_record);
        }
        if (decided) {
            sound(r, 343, 333);
        } else {
            sound(r, crowd_bit ? 341 : 340, 332);
        }
    } else {
        // A parry and a catch are one case, and it is tested before the woodwork: a ball that was
        // parried and also hit the post is announced as a save.
        const bool saved = (ball_flags & (shootout_ball::keeper_parried | shootout_ball::keeper_caught)) != 0;
        if (saved) {
            r.call(fn::request_cue_if_allowed, ram::keeper_save_cue_record);
        } else {
            const bool frame = (ball_flags & (shootout_ball::hit_post | shootout_ball::hit_bar)) != 0;
            // The table is asked only when neither post nor bar was hit. Its three entries follow
            // classify_ball_side: over the bar, one side, the other.
            const uint32_t miss = frame ? cue_id::frame_hit : r.at(ram::miss_cues_by_ball_side, classify_ball_side(s)).get();
            r.call(fn::queue_pause_then_cue, miss, closing);
        }
        if (!decided) {
            if (saved) {
                sound(r, 342, 332);
            } else if (crowd_bit) {
                // For a miss that was not a save the second sound argument is 0, and without the
                // crowd bit a global picks between 270 and 272.
                sound(r, 344, 0);
            } else {
                sound(r, ram::miss_crowd_sound_choice(rdram) != 0 ? 270 : 272, 0);
            }
        } else {
            if (variant == variant_decider) {
                cue_score_state(r, s);
            }
            sound(r, 343, 333);
        }
    }
    if (last_of_sudden_death) {
        r.call(fn::request_cue_if_allowed, ram::closing_kick_cue_record);
    } else if (s.side(0).goals() == s.side(1).goals() && s.kicking_side() == s.second_side() && scored) {
        cue(r, cue_id::level_after_goal);
    }
}

void call_shootout_result_view(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::call_shootout_result_view);
    // Only hands over the state's address and returns the result unchanged.
    r.ret(r.call(fn::get_shootout_result_kind, r.arg<shootout_state>().addr()));
}

void rumble_controller_if_human(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::rumble_controller_if_human);
    const auto [controller, duration, mode] = r.args<uint8_t, int16_t, uint32_t>();
    // Ports run from 0 to 3. The computer's number 4 and a 0xFF byte fall outside, so they never
    // reach the rumble routine.
    if (controller < 4) {
        r.call(fn::set_rumble, uint32_t{controller}, int32_t{duration}, mode);
    }
}

} // namespace

routine_table shootout_cue_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(call_shootout_result_view),
        US_TEMPLATE_ROUTINE(cue_before_kick, cue_before_kick_at<fn::cue_before_kick>),
        US_ROUTINE(cue_first_kicker),
        US_TEMPLATE_ROUTINE(cue_before_kick_b, cue_before_kick_at<fn::cue_before_kick_b>),
        US_ROUTINE(cue_kick_outcome),
        US_ROUTINE(rumble_controller_if_human),
    };
    return {cues_section, table};
}

} // namespace us::match

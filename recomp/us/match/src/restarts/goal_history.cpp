// The last ten goals with the score situation each left, the morale both teams take from a goal
// (by period, situation, lateness, own goals, traits and one player's rating), and the assist
// candidate kept while the ball is played between team-mates.
#include <algorithm>

#include "restart_access.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_match/routines.hpp"

namespace us::match {
namespace {

using namespace restart;

constexpr uint32_t history_records = 10;
constexpr uint32_t history = 0x801A6DEA;
// Byte 0 is the side, period and own-goal byte, byte 1 the situation code, and bytes 2 and 3 the
// play seconds as one 16-bit value.
constexpr uint32_t record_bytes = 4;
constexpr uint32_t match_lengths = 4;
using s24::ram::extra_period_length;
using s24::ram::halves_length;
// period_length checks the setting against match_lengths once and then indexes either table, so
// both must have that size.
static_assert(halves_length.count == match_lengths && extra_period_length.count == match_lengths);
// The same bit value that goal_frame.cpp sets in ball flags A as frame_struck when the ball hits a
// post or the bar.
constexpr uint32_t assist_cleared = 0x400000; // ball flags A
constexpr uint8_t own_goal_bit = 0x80;
constexpr uint8_t period_columns = 4;
constexpr uint8_t situation_codes = 9;
constexpr uint16_t few_goals = 5;

struct history_record {
    uint8_t who; // side + 1 in bits 0-3, period in bits 4-6, own goal in bit 7
    uint8_t code;
};

// Returns a live reference, used for both reading and writing. Only the record index is checked,
// so offset must stay below record_bytes.
mem_ref<uint8_t> history_byte(const routine& r, uint32_t k, uint32_t offset) {
    r.require_index(k, history_records, "goal history record");
    return r.span<uint8_t>(history + record_bytes * k + offset, 1)[0];
}

history_record read_history(const routine& r, uint32_t k) { return {history_byte(r, k, 0), history_byte(r, k, 1)}; }

// The low four bits name the side the goal counts for, plus one (0: an empty record).
bool counts_for(uint8_t who, const team_record& t) { return (who & 0xF) == t.side_index() + 1u; }

// One 16-bit word per team id. Two-bit fields are read from it: bits 2-3 scale gains, bits 4-5
// scale losses and bits 6-7 give resilience.
uint16_t traits(const routine& r, const team_record& t) {
    return r.span<uint16_t>(ram::team_trait_bytes + 2 * uint32_t{t.team_id()}, 1)[0];
}

uint8_t period(const routine& r) { return ram::match_period(r.rdram()); }

float period_length(const routine& r) {
    const uint8_t setting = engine::ram::match_length_setting(r.rdram());
    r.require_index(setting, match_lengths, "match-length setting");
    const global_array<uint16_t, match_lengths> table = period(r) < 2 ? halves_length : extra_period_length;
    return static_cast<float>(r.at(table, setting).get());
}

float clock(const routine& r) { return static_cast<float>(ram::play_seconds_elapsed(r.rdram()).get()); }

// Strictly past nine tenths of the period: with a length of 300, a goal at 270 is not late and one
// at 271 is.
bool late_goal(const routine& r) { return clock(r) > 0.9f * period_length(r); }

// Reads the newest record, so it describes the current goal only after record_goal_in_history has
// stored the code. The check protects the table lookups.
uint8_t situation_now(const routine& r) {
    const uint8_t c = history_byte(r, 0, 1);
    if (c >= situation_codes) {
        r.fatal("score situation %u lies past the morale tables\n", c);
    }
    return c;
}

// Clamping keeps the stored byte from wrapping: 250 plus 40 gives 255, not 34.
uint8_t morale_after(int32_t x) { return static_cast<uint8_t>(std::clamp(x, 0, 255)); }

team_record opponent(const routine& r, const team_record& t) { return named_team(r, t.opponent_team(), "opposing"); }

// Codes from the team's view: 0 level, 1 to 3 one ahead, 4 two ahead, 5 three, 6 four or more, 7
// one behind, 8 further behind. Record k must be the goal before the one being judged.
void get_score_situation(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_score_situation);
    const auto [t, k] = r.args<team_record, uint32_t>();
    const int32_t g = t.goals();
    const int32_t h = opponent(r, t).goals();
    const uint8_t who = read_history(r, k).who & 0xF;
    uint32_t code = 8;
    if (g == h) {
        code = 0;
    } else if (g == h + 1) {
        // One ahead splits by the earlier goal: 3 if there was none, 2 if it was the team's own, 1
        // if it was the opponent's. Going from 1-1 to 2-1 after the opponent equalised gives 1.
        code = who == 0 ? 3 : who - 1 == t.side_index() ? 2 : 1;
    } else if (h == g + 1) {
        code = 7;
    } else if (g > h) {
        code = g == h + 2 ? 4 : g == h + 3 ? 5 : 6;
    }
    r.ret(code);
}

// The goal that would put the team one ahead is compared with the newest record of the history
// (record 0, its side byte at the history's first byte): the byte just before the history is the
// match state's presentation-loading byte, not a side.
void get_score_situation_after_goal(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_score_situation_after_goal);
    const auto [t] = r.args<team_record>();
    const uint16_t goals = t.goals();
    // The situation routine reads the score from the team record, so the goal is added for the
    // call and must be taken off again afterwards.
    t.goals() = static_cast<uint16_t>(goals + 1);
    const uint32_t code = r.call(fn::get_score_situation, t.addr(), uint32_t{0});
    t.goals() = goals;
    r.ret(code);
}

// An own goal is stored under the side it counts for, so this team's own goals are found under its
// opponent. Only the last ten goals are seen.
void count_own_goals_in_history(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::count_own_goals_in_history);
    const auto [t] = r.args<team_record>();
    const team_record other = opponent(r, t);
    uint32_t count = 0;
    for (uint32_t k = 0; k < history_records; k++) {
        const uint8_t who = read_history(r, k).who;
        if ((who & own_goal_bit) != 0 && counts_for(who, other)) {
            count++;
        }
    }
    r.ret(count);
}

int32_t random_below(const routine& r, int32_t n) {
    return static_cast<int32_t>(r.call(scene3d::fn::get_random_below, n));
}

void get_morale_gain(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_morale_gain);
    const auto [t, n] = r.args<team_record, int32_t>();
    const int32_t k = (traits(r, t) >> 2) & 3;
    // With k = 2 and n = 30 the draw is 0-59, a third of it is 0-19, and the gain is 30-49. With k
    // = 0 a flat 0-9 is added instead.
    r.ret(k != 0 ? n + r.div(random_below(r, k * n), 3) : n + random_below(r, 10));
}

void get_morale_loss(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_morale_loss);
    const auto [t, n] = r.args<team_record, int32_t>();
    const match_figure designated = listed_figure(r, t, t.designated_slot_4());
    // Used as a percentage of the loss, so a higher rating shrinks it: a rating of 70 leaves 50
    // percent.
    const int32_t f = 120 - int32_t{r.view<team_player>(designated.player()).rating(0x12)};
    const uint16_t bits = traits(r, t);
    int32_t w = 0;
    // Softens the loss by 30-59 while the deficit is no larger than the resilience, which includes
    // being level or ahead. An own goal gets no such relief.
    const int32_t resilience = (bits >> 6) & 3;
    if (ram::own_goal_flag(rdram) == 0 && resilience != 0 &&
        resilience >= int32_t{opponent(r, t).goals()} - int32_t{t.goals()}) {
        w = -(30 + random_below(r, 30));
    }
    const uint8_t p = period(r);
    if ((p == 1 || p == 2) && clock(r) > 0.5f * period_length(r)) {
        // Only the relief is halved, in the second half of periods 1 and 2, so a late goal there
        // costs more.
        w = r.div(w, 2);
    }
    const int32_t m = (bits >> 4) & 3;
    const int32_t scaled = m != 0 ? r.div(random_below(r, m * n), 3) : 0;
    const int32_t q = random_below(r, 11);
    // With n = 100, scaled = 0, q = 5, f = 50 and w = -40 this is 52 - 40 = 12. The result can
    // fall below zero, and the caller's subtraction then raises morale.
    r.ret(r.div((scaled + n + q) * f, 100) + w);
}

// One cell of a morale table: the base in the usual case, late in the period, and (where the
// table gives one) with few goals of the team's own.
struct morale_cell {
    int16_t usual;
    int16_t late;
    bool late_needs_few_goals = false;
    int16_t many_goals = 0; // the base whatever the time once the team has 5 goals; 0: none
};

// Equal values let cell_base return without looking at the clock.
constexpr morale_cell same(int16_t v) { return {v, v}; }

// Gains by situation and period; rows 5 and 6 are losses of the base plus a draw of 0-5.
constexpr morale_cell gain_table[situation_codes][period_columns] = {
    {{20, 40, true}, {10, 25}, same(15), {20, 35}}, {same(10), {10, 20}, same(12), {20, 40}},
    {{30, 60, true}, {20, 50}, same(20), {30, 50}}, {same(20), same(15), same(10), same(10)},
    {same(5), same(5), same(2), same(5)},           {same(20), same(30), same(20), same(20)},
    {same(40), same(40), same(25), same(30)},       {same(35), same(40), same(40), same(50)},
    {same(20), same(25), same(25), same(30)},
};
// Three or more goals ahead: scoring again lowers the scorer's morale instead of raising it.
constexpr uint8_t first_drop_code = 5;
constexpr uint8_t last_drop_code = 6;

constexpr morale_cell loss_table[situation_codes][period_columns] = {
    {{80, 200, true, 40}, {150, 300}, same(100), {100, 300}},
    {same(100), {80, 350}, same(125), {150, 350}},
    {{80, 250, true, 50}, {200, 400}, same(150), {200, 400}},
    {same(40), same(60), same(60), same(90)},
    {same(80), same(90), same(90), same(100)},
    {same(100), same(120), same(120), same(130)},
    {same(120), same(150), same(150), same(160)},
    {same(40), same(40), same(30), same(20)},
    {same(60), same(60), same(50), same(40)},
};

// Periods past the last column share it.
uint8_t column(const routine& r) { return std::min<uint8_t>(period(r), period_columns - 1); }

// For the cell {80, 200, true, 40}, a team with five goals gets 40 at any time; with fewer it gets
// 200 late in the period and 80 before that.
int32_t cell_base(const routine& r, const morale_cell& cell, const team_record& t) {
    if (cell.many_goals != 0 && t.goals() >= few_goals) {
        return cell.many_goals;
    }
    if (cell.usual == cell.late || !late_goal(r)) {
        return cell.usual;
    }
    return !cell.late_needs_few_goals || t.goals() < few_goals ? cell.late : cell.usual;
}

void raise_morale_after_goal(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::raise_morale_after_goal);
    const auto [s] = r.args<team_record>();
    const int32_t x = s.chance();
    // Drawn for each goal although only codes 5 and 6 use it; moving it into the branch would
    // change how many random draws are taken.
    const int32_t r6 = random_below(r, 6);
    const uint8_t c = situation_now(r);
    const morale_cell& cell = gain_table[c][column(r)];
    int32_t change = 0;
    if (c >= first_drop_code && c <= last_drop_code) {
        change = -(r6 + cell.usual);
    } else {
        change = static_cast<int32_t>(r.call(fn::get_morale_gain, s.addr(), cell_base(r, cell, s)));
    }
    s.chance() = morale_after(x + change);
}

// The code c is seen from the side the goal counts for, so 7 and 8 mean that d still leads and
// loses less. A result of -1 tells the caller to leave morale alone.
int32_t own_goal_loss_base(const routine& r, const team_record& d, uint8_t c) {
    const uint32_t o = r.call(fn::count_own_goals_in_history, d.addr());
    if (c == 3) {
        return 90;
    }
    if (o == 0) {
        return -1;
    }
    // The count includes the goal just recorded. One, two, and three or more own goals give bases
    // of 100, 200 and 300, or 50, 150 and 250 while still ahead.
    const int32_t step = std::min<int32_t>(static_cast<int32_t>(o), 3) - 1;
    return (c == 7 || c == 8 ? 50 : 100) + 100 * step;
}

int32_t loss_base(const routine& r, const team_record& d, uint8_t c) {
    const uint8_t p = column(r);
    if (c == 1 && p == 1 && !late_goal(r)) {
        // Record 0 is the goal being judged, so the goal before it is record 1.
        const history_record before = read_history(r, 1);
        return counts_for(before.who, d) && before.code == 7 ? 150 : 80;
    }
    if (c == 3 && p == 0 && clock(r) < 0.1f * period_length(r)) {
        // Conceding the first goal within the opening tenth of the first period costs less than
        // the 40 in the table.
        return 30;
    }
    return cell_base(r, loss_table[c][p], d);
}

void lower_morale_after_goal(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::lower_morale_after_goal);
    const auto [d] = r.args<team_record>();
    const int32_t x = d.chance();
    const uint8_t c = situation_now(r);
    const int32_t base = ram::own_goal_flag(rdram) != 0 ? own_goal_loss_base(r, d, c) : loss_base(r, d, c);
    if (base < 0) {
        return;
    }
    const auto loss = static_cast<int32_t>(r.call(fn::get_morale_loss, d.addr(), base));
    d.chance() = morale_after(x - loss);
}

// The team passed in is the side the goal counts for, and its score must already include the goal,
// since the situation is read from the score as it stands.
void record_goal_in_history(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::record_goal_in_history);
    const auto [s] = r.args<team_record>();
    // Copies from the oldest end so that no record is overwritten before it has moved on; the
    // tenth goal back drops out.
    for (uint32_t k = history_records - 1; k > 0; k--) {
        for (uint32_t i = 0; i < record_bytes; i++) {
            history_byte(r, k, i) = history_byte(r, k - 1, i).get();
        }
    }
    const uint8_t own = ram::own_goal_flag(rdram) != 0 ? own_goal_bit : 0;
    // An own goal in period 1 counting for side 0 gives 16 + 0 + 1 + 128 = 145.
    history_byte(r, 0, 0) = static_cast<uint8_t>(period(r) * 16 + s.side_index() + 1 + own);
    r.span<uint16_t>(history + 2, 1)[0] = ram::play_seconds_elapsed(rdram).get();
    // After the shift, record 1 is the previous goal, which the one-ahead codes need. The code
    // must be stored before the two morale calls, as both read it from record 0.
    history_byte(r, 0, 1) = static_cast<uint8_t>(r.call(fn::get_score_situation, s.addr(), uint32_t{1}));
    r.call(fn::raise_morale_after_goal, s.addr());
    r.call(fn::lower_morale_after_goal, s.opponent_team().get());
}

void update_assist_candidate(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::update_assist_candidate);
    // Cleared on each call, so a weight lasts only while the conditions below still hold; the
    // candidate itself can outlive it.
    ram::assist_weight(rdram) = 0;
    if (kernel::ram::match_scene_mode(rdram) != phase_open) {
        return;
    }
    const match_ball b = ball(r);
    const mem_ref<uint32_t> candidate = ram::assist_candidate(rdram);
    if ((b.flags_a() & assist_cleared) != 0) {
        b.flags_a() &= ~assist_cleared;
        candidate = 0;
        return;
    }
    const uint32_t passer = ram::last_passer(rdram);
    if (passer == 0) {
        return;
    }
    const match_figure p = r.view<match_figure>(b.last_touch());
    const team_record u = team_of_figure(r, p.addr(), "last-touch");
    if (team_of(r, r.view<match_figure>(passer)).addr() != u.addr()) {
        // A touch by the other team ends the candidate unless the ball is travelling from a shot,
        // so a touch on the way does not cost the passer the assist.
        if (!shot_kick(b.kick_type())) {
            candidate = 0;
        }
        return;
    }
    // Measured so that a smaller value is nearer the goal being attacked: attacking plus z at z =
    // 300 gives -300.
    const float m = attacks_plus_z(u) ? -p.pos_z() : p.pos_z().get();
    if (m < static_cast<float>(opponent(r, u).last_line().get())) {
        ram::assist_weight(rdram) = 150;
        candidate = passer;
    } else if (r.call(fn::classify_point_against_side_rect, p.addr(), p.pos_z().get(), p.pos_x().get()) != 0) {
        // Here the weight stays 0, and the passer is kept only while nobody possesses the ball.
        candidate = b.possessor() != 0 ? 0u : passer;
    } else {
        ram::assist_weight(rdram) = 90;
        candidate = passer;
    }
}

} // namespace

routine_table goal_history_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(update_assist_candidate),    US_ROUTINE(record_goal_in_history),
        US_ROUTINE(get_score_situation),        US_ROUTINE(get_score_situation_after_goal),
        US_ROUTINE(count_own_goals_in_history), US_ROUTINE(get_morale_gain),
        US_ROUTINE(raise_morale_after_goal),    US_ROUTINE(get_morale_loss),
        US_ROUTINE(lower_morale_after_goal),
    };
    return {match_motion_section, table};
}

} // namespace us::match

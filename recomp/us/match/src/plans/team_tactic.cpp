// The team tactic: once per match step each team classifies where the ball stands against the
// lines, decides whether its tactic may change now, weighs every eligible candidate of its six
// with the overlay's weight tables and draws one by the weights.
#include "plan_access.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_match/routines.hpp"

namespace us::match {
namespace {

using namespace plans;

constexpr uint32_t candidate_slots = 6;
// Lies outside the six slots, so weight_row recognises it by its range check and does not look up
// any flags for it.
constexpr uint8_t no_slot_byte = 255;
constexpr uint8_t no_tactic = 0;
constexpr uint8_t ending_tactic = 21;
constexpr uint8_t rare_tactic = 8;
// This bit belongs to the team's match word, while the ended and running bits below belong to
// flags_ea4. set_team_tactic changes both words when a tactic ends.
constexpr uint32_t tactic_applied = 0x40;
constexpr uint32_t tactic_ended = 0x20;
constexpr uint32_t tactic_running = 0x2000;
constexpr uint32_t end_bit = 0x8;

constexpr uint8_t usable_in_possession = 0x40;
constexpr uint8_t usable_out_of_possession = 0x80;
constexpr int16_t zone_line = 350;
constexpr int16_t opponent_zone_line = 275;
constexpr int16_t deep_own_half = -274;
constexpr uint16_t min_age = 20;
constexpr uint16_t late_age = 121;

// The rows of the weight table the choice picks.
constexpr int32_t change_now = 0;
constexpr int32_t change_row = 1;
constexpr int32_t change_from_slot = 2;
// Any negative row ends the update before the new zone is stored. A change of zone met too early
// therefore still shows as a change at the next step.
constexpr int32_t keep = -1;

// Picks the flag a candidate needs at present, so the same six slots offer different candidates
// with and without the ball.
uint8_t usable_bit(const team_record& t) {
    return t.possession() != 0 ? usable_in_possession : usable_out_of_possession;
}

// Returns 0 to 3 for a team in possession and 4 to 7 for one without, so the zone alone also tells
// who had the ball. The numbers index the zone weights.
void classify_ball_zone(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::classify_ball_zone);
    const team_record t = r.arg<team_record>();
    const int32_t z = t.ball_forward_z();
    if (t.possession() != 0) {
        // With a forward line of 100 and a depth factor of 1, d is 175 and the middle limit (175 +
        // 350) >> 1 is 262. A ball at 200 is in zone 1, at 262 in zone 2 and at 350 in zone 3.
        const int32_t d =
            static_cast<int16_t>(trunc_w(static_cast<float>(t.forward_line()) + 75.0f * t.depth_factor()));
        r.ret(z < d ? 0 : z < ((d + zone_line) >> 1) ? 1 : z < zone_line ? 2 : 3);
        return;
    }
    const team_record o = opponents_of(r, t);
    // Without the ball the first two limits use the opponents' forward direction: a forward line
    // of 100 gives limits of 175 and 225. Past both, the team's own view of the ball separates 7,
    // deep in its half, from 6.
    const int32_t line = static_cast<int16_t>(o.forward_line() + 75);
    const int32_t zo = o.ball_forward_z();
    r.ret(zo < line ? 4 : zo < ((line + opponent_zone_line) >> 1) ? 5 : z < deep_own_half ? 7 : 6);
}

// The tests run from the strongest reason to change to the weakest, and the first that fits
// returns. Some draw a random number only when reached, so their order also affects the draws.
int32_t weight_row(const routine& r, const team_record& t, int16_t value, uint32_t zone) {
    if (value != 0) {
        const uint8_t slot = t.tactic_slot();
        // A non-zero value always leads to a change. The range check comes first, so that slot 255
        // is never used to read the flags. A slot unusable for the present possession gets the
        // same row as no slot.
        return slot >= candidate_slots || (t.strategy_flags(slot) & usable_bit(t)) == 0 ? change_row : change_from_slot;
    }
    // A mask on the frame counter: the test below can succeed once in 128 frames with the ball and
    // once in 32 without. Comparing with the side index puts the two teams on different frames,
    // and then one draw in four goes through.
    const uint16_t period = t.possession() != 0 ? 0x7F : 0x1F;
    const uint8_t variant = strategy(t);
    // This variant asks for a change at every eighth step of the tactic's age, before any random
    // test.
    if (variant == 8 && (t.tactic_age() & 7) == 0) {
        return change_now;
    }
    if ((ram::match_frame_counter(r.rdram()) & period) == t.side_index() &&
        (r.call(scene3d::fn::get_random) & 3) == 0) {
        return change_now;
    }
    const uint32_t wide = t.wide_player();
    if (wide != 0 && variant == 12 && wide == named_ball(r).possessor()) {
        return change_row;
    }
    // update_team_tactic has already left when the tactic is frozen, so that part of the test
    // matters only to other callers.
    if (t.tactic_frozen() == 0 && variant >= 9 && variant <= 11 && t.tactic_age() >= late_age) {
        return change_row;
    }
    // Even in a new zone the tactic stays until it is 20 steps old and the two low timing bits are
    // clear.
    if (zone == t.tactic_zone() || t.tactic_age() < min_age || (t.timing_bits() & 0x3) != 0) {
        return keep;
    }
    return change_now;
}

void choose_tactic_weight_row(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::choose_tactic_weight_row);
    const auto [t, value, zone] = r.args<team_record, int16_t, uint32_t>();
    r.ret(weight_row(r, t, value, zone));
}

// Tells how far the ball has come from its origin, positive in the direction the given team
// attacks. For a loose ball a short time after the kick counts as no advance.
void get_ball_advance_for_team(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_ball_advance_for_team);
    const team_record x = r.arg<team_record>();
    const match_ball b = named_ball(r);
    const match_figure toucher = r.view<match_figure>(b.last_touch());
    const int32_t rating = r.view<team_player>(toucher.player()).rating(0x09);
    // Half of what the last toucher's rating has above 60, held to 0 to 20: a rating of 80 gives
    // 10.
    const int32_t g = static_cast<int32_t>(r.call(engine::fn::clamp_int, (rating - 60) >> 1, 0, 20));
    int32_t h;
    if (b.possessor() != 0) {
        h = trunc_w(r.view<match_figure>(b.possessor()).pos_z() - b.advance_origin_z());
    } else {
        h = trunc_w(b.pos_z() - b.advance_origin_z());
        const int32_t steps = b.steps_since_kick();
        // With g at 10 and a named figure the advance stays 0 for up to 5 steps. Without one it
        // lasts 10 steps plus 0 to 3 from the timing bits.
        if ((b.named_figure(0) == 0 || g / 2 >= steps) && g + ((x.timing_bits() >> 4) & 3) >= steps) {
            h = 0;
        }
    }
    const int32_t advance = attacks_plus_z(x) ? h : static_cast<int32_t>(0u - static_cast<uint32_t>(h));
    r.ret(static_cast<int16_t>(advance));
}

// Stores the tactic and marks it as applied, then takes that back for the two codes that mean an
// end. The block reset runs in both cases and while the requested code is still stored.
void set_team_tactic(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_team_tactic);
    const auto [t, code, slot] = r.args<team_record, uint8_t, uint8_t>();
    t.tactic_code() = code;
    t.tactic_slot() = slot;
    t.match_word() |= tactic_applied;
    r.call(kernel::fn::reset_team_block_ec8, t.addr());
    // Codes 0 and 21 leave the same state: code 0, slot 255, no applied bit, ended set and running
    // cleared.
    if (code == ending_tactic || code == no_tactic) {
        t.tactic_slot() = no_slot_byte;
        t.tactic_code() = no_tactic;
        t.match_word() &= ~tactic_applied;
        t.flags_ea4() |= tactic_ended;
        t.flags_ea4() &= ~tactic_running;
    }
}

// What the weighing reads once per update.
struct weighing {
    int32_t zone;
    int32_t score_state;
    int32_t setting_level;
    int32_t end;
    int32_t threshold;
    // Measured for the opponents, so a positive value means the ball has moved the way they
    // attack.
    int32_t advance;
    uint32_t row;
    // The rare tactic may be a candidate; the candidates get no base weight.
    bool code_8_allowed;
    bool no_base_weight;
};

// Each row holds seven factors: 0 for the slot, 1 zone, 2 score, 3 setting, 4 the present slot, 5
// the end state and 6 the threshold. Factor 4 of row 2 is entry 18.
int8_t row_value(const routine& r, const weighing& w, uint32_t i) {
    return r.at(ram::tactic_weight_rows, 7 * w.row + i);
}

// Normally the rare tactic is not weighed and no candidate has a base weight. With the team's
// second-rearmost player pushed up in open play (not at a kick of the scripted scene) the rare
// tactic may be weighed, unless one of the guards holds: then it is not, and every candidate
// starts from its base weight.
void rare_tactic_switches(const routine& r, const team_record& t, const team_record& o, weighing& w) {
    // These defaults stand when the test below returns early. Past it both switches get the same
    // value, so a guarded case has base weights and no rare tactic.
    w.code_8_allowed = false;
    w.no_base_weight = true;
    if (!(ordered_forward_position(r, t, 1) < -10.0f && play_phase(r) == 0 && ram::restart_phase(r.rdram()) != 4)) {
        return;
    }
    const int32_t z = t.ball_forward_z();
    const int32_t line = t.last_defender_z();
    const uint32_t possessor = named_ball(r).possessor();
    // The guards are a ball behind the team's own last line, less than 180 between the two last
    // lines, a deep attacker found while out of possession, or a held or advancing ball less than
    // 80 beyond the line.
    const bool guarded = line > z || r.call<int32_t>(fn::get_int_abs, line - int32_t{o.last_defender_z()}) < 180 ||
                         (t.possession() == 0 && r.call(fn::find_deepest_attacker, t.addr(), 0) != 0) ||
                         ((possessor != 0 || (w.advance > 0 && t.possession() == 0)) && z - 80 < line);
    w.code_8_allowed = !guarded;
    w.no_base_weight = !guarded;
}

// Raises the rare tactic's zone weight by half when the ball is loose and moving against the
// opponents, and otherwise by a fifth when the second-rearmost player is behind -100.
float rare_tactic_factor(const routine& r, const team_record& t, const weighing& w) {
    if (named_ball(r).possessor() == 0 && w.advance < 0 && t.possession() == 0) {
        return 1.5f;
    }
    return ordered_forward_position(r, t, 1) < -100.0f ? 1.2f : 1.0f;
}

// The weight of candidate slot v with code c; false when a zero base weight drops it.
bool weigh(const routine& r, const team_record& t, const weighing& w, uint32_t v, uint8_t c, int32_t& weight) {
    // The code indexes several tables below, so its range is checked before the first of them is
    // read.
    r.require_index(c, ram::tactic_codes, "tactic code");
    uint8_t* rdram = r.rdram();
    int32_t value = 0;
    // A base weight of zero removes the candidate altogether. When base weights are switched off,
    // nothing is dropped here and even a weight that ends at zero stays in the list.
    if (!w.no_base_weight) {
        value = 50 * r.at(ram::tactic_base_weights, c);
        if (value == 0) {
            return false;
        }
    }
    const float factor = c == rare_tactic ? rare_tactic_factor(r, t, w) : 1.0f;
    // Eight zones per code: code 8 in zone 3 reads entry 67. The rare tactic's factor acts on this
    // term only, not on the base weight or the terms below.
    const float zone_weight = static_cast<float>(r.at(ram::tactic_zone_weights, 8 * c + w.zone).get()) * factor *
                              static_cast<float>(row_value(r, w, 1));
    value = trunc_w(static_cast<float>(value) + zone_weight);
    value += row_value(r, w, 2) * r.at(ram::tactic_score_weights, 9 * c + w.score_state);
    value += row_value(r, w, 3) * r.at(ram::tactic_setting_weights, 10 * c + w.setting_level);
    value += row_value(r, w, 0) * r.at(ram::tactic_slot_weights, v);
    // The slot now in use gets ten times factor 4 on top, so the row decides how strongly the
    // present tactic is favoured.
    if (v == t.tactic_slot()) {
        value += 10 * row_value(r, w, 4);
    }
    if (r.call(engine::fn::is_plain_mode) == 0) {
        value += row_value(r, w, 5) * r.at(ram::tactic_end_weights, 2 * c + w.end);
    }
    if (c == no_tactic || c == ending_tactic) {
        // Only the two codes that end a tactic are weighed by the threshold. The product is cut to
        // 16 bits before it is added.
        value += static_cast<int16_t>(row_value(r, w, 6) * w.threshold);
    }
    weight = trunc_w(static_cast<double>(value) * ram::tactic_weight_scale(rdram));
    return true;
}

// Settles first whether a change is due and then draws among the weighed candidates. The two
// candidate arrays are filled side by side, and entry j of one belongs to entry j of the other.
void update_team_tactic(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::update_team_tactic);
    const auto [t, value] = r.args<team_record, int16_t>();
    // The age grows even while the tactic is frozen, so a tactic may be old enough to change as
    // soon as it is released.
    t.tactic_age() += 1;
    if (t.tactic_frozen() != 0) {
        return;
    }
    const int32_t zone = static_cast<int32_t>(r.call(fn::classify_ball_zone, t.addr()));
    const int32_t row = r.call<int32_t>(fn::choose_tactic_weight_row, t.addr(), int32_t{value}, zone);
    if (row < 0) {
        return;
    }
    // Stored only once a change is being weighed, and after weight_row has compared the new zone
    // with the old one.
    t.tactic_zone() = static_cast<uint8_t>(zone);
    const team_record o = opponents_of(r, t);
    weighing w{};
    w.zone = zone;
    w.score_state = r.call<int32_t>(gfx2d::fn::compare_team_halfwords, uint32_t{t.side_index()});
    w.setting_level = r.call<int32_t>(gfx2d::fn::scale_setting_value);
    w.end = (t.match_word() & end_bit) != 0 ? 1 : 0;
    w.threshold = (r.call<int32_t>(fn::get_team_byte_threshold, t.first_figure().get()) * 10) >> 8;
    w.row = static_cast<uint32_t>(row);
    w.advance = r.call<int16_t>(fn::get_ball_advance_for_team, o.addr());
    // The three values are used as table columns in weigh, so they are checked before any
    // candidate is weighed.
    r.require_index(static_cast<uint32_t>(w.zone), 8, "ball zone class");
    r.require_index(static_cast<uint32_t>(w.score_state), 9, "score state");
    r.require_index(static_cast<uint32_t>(w.setting_level), 10, "setting level");
    rare_tactic_switches(r, t, o, w);

    uint32_t n = 0;
    for (uint32_t v = 0; v < candidate_slots; v++) {
        const uint8_t c = t.strategy_value(v);
        if ((t.strategy_flags(v) & usable_bit(t)) == 0 || (c == rare_tactic && !w.code_8_allowed)) {
            continue;
        }
        // The slot is written before the weight is known. If weigh drops the candidate, n does not
        // move and the next one overwrites this entry.
        r.at(ram::tactic_candidate_slots, n) = static_cast<uint8_t>(v);
        int32_t weight = 0;
        if (weigh(r, t, w, v, c, weight)) {
            r.at(ram::tactic_candidate_weights, n) = weight;
            n++;
        }
    }
    // Without a single candidate the present tactic is ended, unlike a total of zero below, which
    // keeps it.
    if (n == 0) {
        r.call(fn::set_team_tactic, t.addr(), uint32_t{no_tactic}, uint32_t{no_slot_byte});
        return;
    }
    uint32_t total = 0;
    for (uint32_t j = 0; j < n; j++) {
        total += static_cast<uint32_t>(r.at(ram::tactic_candidate_weights, j).get());
    }
    // A total of 0 leaves the present tactic: nothing is drawn (and nothing divided by it).
    if (total == 0) {
        return;
    }
    // The team's timing bits act as the random number. With weights 30, 50 and 20 and timing bits
    // 1234, u is 34: the first sum of 30 is not above it, the second of 80 is, so the second
    // candidate wins.
    const int32_t u = r.rem(int32_t{t.timing_bits()}, static_cast<int32_t>(total));
    int32_t sum = 0;
    for (uint32_t j = 0; j < n; j++) {
        sum = static_cast<int32_t>(static_cast<uint32_t>(sum) +
                                   static_cast<uint32_t>(r.at(ram::tactic_candidate_weights, j).get()));
        if (u < sum) {
            const uint8_t slot = r.at(ram::tactic_candidate_slots, j);
            // The stored entry is a slot number, so the tactic code is read again from the team's
            // strategy.
            r.call(fn::set_team_tactic, t.addr(), uint32_t{t.strategy_value(slot)}, uint32_t{slot});
            return;
        }
    }
}

} // namespace

// weight_row is reached through choose_tactic_weight_row, which only unpacks the arguments and
// returns the row; the weighing helpers are called directly.
routine_table team_tactic_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(classify_ball_zone),       US_ROUTINE(set_team_tactic),    US_ROUTINE(get_ball_advance_for_team),
        US_ROUTINE(choose_tactic_weight_row), US_ROUTINE(update_team_tactic),
    };
    return {match_logic_section, table};
}

} // namespace us::match

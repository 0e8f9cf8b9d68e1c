// Team setting rolls and player trait tests: the per-team tactics setting word, whose bit fields
// give the chance of each kind of decision, and the skill and style bits of a player, turned
// into yes/no answers. Every roll draws a fixed number of values in a fixed order, since the
// generators are shared with the rest of the match.
#include "tactics_access.hpp"
#include "us_match/routines.hpp"

namespace us::match {
namespace {

using namespace tactics;

// A shift of 30 leaves just two bits of the 32-bit setting word, so this field has its own
// threshold table with four entries instead of eight.
constexpr uint32_t two_bit_field = 30;
constexpr uint32_t chance_mask = 63;
constexpr uint16_t pass_skill_rating = 0x29;
constexpr uint16_t pass_skill_situation = 0x200;
constexpr uint32_t pass_skill_range = 104;
constexpr uint32_t trait_mask = 4;
constexpr uint32_t all_through_options = 0x2000;
constexpr uint32_t forward_option = 0x800;
constexpr int16_t forward_line_limit = 343;
constexpr uint8_t always_option_strategy = 4;

team_player player_of(const routine& r, const match_figure& f) { return r.view<team_player>(f.player()); }
bool wide_strategy(uint8_t s) { return s == 9 || s == 10 || s == 11; }
bool odd_lcg(const routine& r) { return (lcg(r) & 1) != 0; }
uint32_t random_word(const routine& r) { return r.call(scene3d::fn::get_random); }

// The style class 0 falls back to a default by team id.
uint32_t style_class(const routine& r, const match_figure& f, uint16_t style) {
    // A class set in the player's own bits wins. Only class 0 is looked up by team id, and ids 38
    // to 50, 61 to 68 and 79 upwards have no default, so they stay 0.
    const uint32_t c = style & 3;
    if (c != 0) {
        return c;
    }
    const uint8_t id = team_of(r, f).team_id();
    if (id >= 69 && id <= 78) {
        return 1;
    }
    if (id <= 37) {
        return 2;
    }
    if (id >= 51 && id <= 60) {
        return 3;
    }
    return 0;
}

// Takes the field at the given shift from the team's setting word, turns it into a threshold by
// table and compares a draw of 0 to 63 with it. With word 0x28 and shift 3 the field is 5, so
// entry 5 of the three-bit table applies.
void roll_team_setting_chance(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::roll_team_setting_chance);
    const auto [f, shift] = r.args<match_figure, uint16_t>();
    const uint32_t word = r.at(ram::team_setting_words, team_of(r, f).team_id());
    // The shift is a register amount: only its low five bits count.
    const uint32_t field = word >> (shift & 31);
    const int16_t threshold = shift == two_bit_field ? r.at(ram::two_bit_setting_thresholds, field & 3).get()
                                                     : r.at(ram::three_bit_setting_thresholds, field & 7).get();
    // The comparison includes the threshold: 15 gives 16 chances in 64, 63 always succeeds and a
    // negative one never does. The cast keeps the comparison signed for that last case.
    r.ret(static_cast<int32_t>(random_word(r) & chance_mask) <= threshold ? 1 : 0);
}

void test_player_data_mask(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::test_player_data_mask);
    const auto [f, mask, suppress] = r.args<match_figure, uint32_t, uint32_t>();
    const uint32_t skill = player_of(r, f).skill_flags();
    // Only the low 16 bits of the mask can match. The suppress bits thin out a yes: with 3, both
    // low random bits must be clear, which is one case in four if they are evenly spread.
    if ((skill & mask & 0xFFFF) == 0 || (suppress & f.random_bits()) != 0) {
        r.ret(0);
        return;
    }
    // A mask containing bit 0 asks for a grade instead of a plain yes. Skill flags 0x6001 give 3 +
    // 1 = 4; the added 1 keeps the lowest grade apart from the 0 that means no.
    r.ret((mask & 1) != 0 ? static_cast<int32_t>((skill >> 13) + 1) : 1);
}

// The mask has two readings. With its low two bits clear it is an ordinary bit test; otherwise
// those two bits are a class number to be equalled and the rest of the mask is ignored, so mask 6
// asks for class 2.
void test_player_style(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::test_player_style);
    const auto [f, mask, suppress] = r.args<match_figure, uint32_t, uint32_t>();
    const uint16_t style = player_of(r, f).restriction_half();
    const bool passes = (mask & 3) == 0 ? (mask & style) != 0 : style_class(r, f, style) == (mask & 3);
    r.ret(passes && (suppress & f.random_bits()) == 0 ? 1 : 0);
}

// Returns the stored bits without the team default, so it can give 0 for a player whom
// test_player_style matches as class 1, 2 or 3.
void get_player_style_bits(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_player_style_bits);
    r.ret(player_of(r, r.arg<match_figure>()).restriction_half() & 3);
}

void get_preferred_side(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_preferred_side);
    const uint8_t trait = player_of(r, r.arg<match_figure>()).foot_trait();
    // A trait below 34 gives side 0 and one above 66 side 1, without a draw. From 34 to 66 each
    // call tosses again, so two calls for the same player can disagree; a caller that needs one
    // consistent side must keep the answer.
    r.ret(trait < 34 ? 0 : (trait <= 66 ? random_below(r, 2) : 1));
}

void roll_pass_skill(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::roll_pass_skill);
    const match_figure f = r.arg<match_figure>();
    // Adds 0 to 15 from the team's timing bits to a draw below 104, so the roll lies between 0 and
    // 118. The rating must exceed it: a rating of 0 never passes and one of 119 always does.
    const int32_t roll = static_cast<int32_t>((team_of(r, f).timing_bits() & 15) + random_below(r, pass_skill_range));
    const uint8_t rating = player_of(r, f).byte(pass_skill_rating);
    r.ret(roll < static_cast<int32_t>(r.call(fn::compute_player_rating, f.addr(), rating, pass_skill_situation)) ? 1 : 0);
}

void roll_team_attack_chance(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::roll_team_attack_chance);
    const match_figure f = r.arg<match_figure>();
    // Drawn before the setting roll and in every case, even when the strategy makes no use of it,
    // so the order of draws does not depend on the strategy.
    const uint32_t draw = random_word(r) & 7;
    const uint8_t s = strategy(team_of(r, f));
    if (setting_rolls(r, f, attack_field)) {
        // Strategies 2 and 11 lose one successful roll in eight, while strategy 3 turns seven of
        // eight failed rolls into a yes.
        r.ret((s == 2 || s == 11) && draw == 0 ? 0 : 1);
    } else {
        r.ret(s == 3 && draw != 0 ? 1 : 0);
    }
}

// The answer is an option bit, 0x8000 or 0, ready to be joined with other options for a teammate
// search. The skill roll stands first and so takes place on each call, even during a restart, when
// the phase alone would decide.
void get_onside_option(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_onside_option);
    const match_figure f = r.arg<match_figure>();
    const bool onside = pass_skill_rolls(r, f) || ::us::ram::restart_phase(rdram) != 0 || data_mask(r, f, trait_mask, 1);
    r.ret(onside ? 0x8000 : 0);
}

void get_strategy_pass_options(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_strategy_pass_options);
    const match_figure f = r.arg<match_figure>();
    const team_record t = team_of(r, f);
    uint32_t options = wide_strategy(strategy(t)) ? all_through_options : 0;
    // The ball line is read as an unsigned halfword here: a line behind the centre never counts.
    const uint16_t line = static_cast<uint16_t>(t.ball_forward_z());
    // A line of -5 reads as 65531 here and fails the upper limit. The skill roll comes last and is
    // made only for lines from 1 to 343.
    if (line >= 1 && line <= forward_line_limit && pass_skill_rolls(r, f)) {
        options |= forward_option;
    }
    r.ret(options);
}

// Without bit 0 in the flags the answer is no, and strategy 4 answers yes, both without a draw.
// Otherwise the setting roll and an odd generator value are both needed, the second being drawn
// only after the first succeeds.
void roll_strategy_option(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::roll_strategy_option);
    const auto [f, flags] = r.args<match_figure, uint32_t>();
    if ((flags & 1) == 0) {
        r.ret(0);
    } else if (strategy(team_of(r, f)) == always_option_strategy) {
        r.ret(1);
    } else {
        r.ret(setting_rolls(r, f, option_field) && odd_lcg(r) ? 1 : 0);
    }
}

void roll_strategy_table_chance(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::roll_strategy_table_chance);
    const match_figure f = r.arg<match_figure>();
    const int32_t draw = static_cast<int32_t>(random_below(r, 100));
    // The percentage draw is already made at this point; the trait is consulted only when it
    // fails, so it can add a yes but never remove one.
    const bool rolled = draw < r.at(ram::strategy_table_percents, strategy(team_of(r, f))) || data_mask(r, f, trait_mask, 0);
    r.ret(rolled ? 1 : 0);
}

void roll_strategy_chance_b(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::roll_strategy_chance_b);
    const match_figure f = r.arg<match_figure>();
    // Here the setting roll goes first and the percentage draw follows only if it fails, the
    // reverse of a draw made up front. Swapping the two would shift the shared random sequence.
    const bool rolled = setting_rolls(r, f, chance_b_field) ||
                        static_cast<int32_t>(random_below(r, 100)) < r.at(ram::strategy_b_percents, strategy(team_of(r, f)));
    r.ret(rolled ? 1 : 0);
}

void roll_setting_27_coin(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::roll_setting_27_coin);
    const match_figure f = r.arg<match_figure>();
    r.ret(setting_rolls(r, f, coin_field) && odd_lcg(r) ? 1 : 0);
}

void is_ball_deep_and_central(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::is_ball_deep_and_central);
    const team_record t = team_of(r, r.arg<match_figure>());
    const match_ball b = named_ball(r);
    // The limits are strict for the line and the time: -489 and 30 steps do not count, -490 and 31
    // do. An x of 74 on either side is still central.
    r.ret(t.ball_forward_z() < -489 && int_abs(b.pos_x()) <= 74 && b.steps_since_kick() > 30 ? 1 : 0);
}

} // namespace

routine_table tactics_roll_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(roll_team_attack_chance),
        US_ROUTINE(roll_pass_skill),
        US_ROUTINE(get_onside_option),
        US_ROUTINE(get_strategy_pass_options),
        US_ROUTINE(roll_strategy_option),
        US_ROUTINE(roll_strategy_table_chance),
        US_ROUTINE(roll_setting_27_coin),
        US_ROUTINE(test_player_style),
        US_ROUTINE(get_player_style_bits),
        US_ROUTINE(test_player_data_mask),
        US_ROUTINE(roll_team_setting_chance),
        US_ROUTINE(get_preferred_side),
        US_ROUTINE(roll_strategy_chance_b),
        US_ROUTINE(is_ball_deep_and_central),
    };
    return {tactics_section, table};
}

} // namespace us::match

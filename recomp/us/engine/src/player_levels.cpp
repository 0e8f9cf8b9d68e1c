// Player levels before a match. Every competing team has four periodic curves, each side copies
// or draws its own at set-up, and each player adds a curve whose phase follows a player value;
// the match day (a random number below 61) is the position on all of them. The mean of a
// player's curves, moved by a team value and by random steps, is cut into levels 0-4, and a
// chain of flag rules and random events adjusts the result (6 is a special level).
#include "us_engine/routines.hpp"

#include "competition_records.hpp"
#include "team_access.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/os.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/match_setup.hpp"
#include "us_common/numbers.hpp"
#include "us_common/routine.hpp"

namespace us::engine {
namespace {

constexpr uint32_t curve_entries = 4;
// Periods of the first three curves; the fourth is drawn at random in draw_curves.
constexpr uint16_t fixed_periods[3] = {73, 53, 37};
constexpr uint8_t drawn_amplitude = 60;
constexpr int32_t player_curve_amplitude = 96;
// First of three consecutive value codes: player_curve_value adds the curve number, giving 135,
// 136 and 137 for curves 0 to 2.
constexpr int32_t player_value_code = 135;
// Kinds below this are themselves the level to store, 0 to 4; from 5 on set_player_levels works
// the levels out.
constexpr uint32_t computed_kind = 5;
// Lies outside the 0-4 range on purpose of the clamp, so it may only be assigned after clamping.
constexpr uint8_t special_level = 6;
constexpr uint32_t match_days = 61;

// Four entries of {u16 period, u8 phase, u8 amplitude}.
struct curve_block : record_view<curve_block> {
    // Sixteen bytes per block, the amount init_side_curves copies.
    static constexpr uint32_t size = 4 * curve_entries;
    using record_view::record_view;

    // Indexed in halfwords, while phase and amplitude are indexed in bytes. For curve 3 the period
    // is at byte 12, the phase at 14 and the amplitude at 15.
    mem_ref<uint16_t> period(uint32_t k) const { return element<uint16_t, 0, size / 2>(2 * k); }
    mem_ref<uint8_t> phase(uint32_t k) const { return element<uint8_t, 0, size>(4 * k + 2); }
    mem_ref<uint8_t> amplitude(uint32_t k) const { return element<uint8_t, 0, size>(4 * k + 3); }
};

// The curves start two bytes into a side's area, whose first byte is the flag returned by
// side_curve_flag. A negative side becomes a huge unsigned number and fails the check.
curve_block side_curves(const routine& r, int32_t side) {
    r.require_index(static_cast<uint32_t>(side), sides, "side");
    return r.view<curve_block>(frontend::ram::controller_use_bytes + 2 +
                               ram::side_curves_bytes * static_cast<uint32_t>(side));
}

mem_ref<uint8_t> side_curve_flag(const routine& r, uint32_t side) {
    r.require_index(side, sides, "side");
    return {r.rdram(), frontend::ram::controller_use_bytes + ram::side_curves_bytes * side};
}

curve_block record_curves(const routine& r, int32_t k) {
    return r.view<curve_block>(comp_team(r, k).addr() + competition_team_record::curves_offset);
}

uint32_t random_below(const routine& r, uint32_t n) { return r.call(fn::get_random_below_u16, n); }

// Keeps the low 16 bits with their sign, so sums wrap as a halfword does: 40000 becomes -25536.
int16_t to_s16(int32_t v) { return static_cast<int16_t>(v); }

// A single-precision quotient truncated to a signed halfword.
int16_t scaled_s16(float numerator, float denominator) {
    return to_s16(trunc_w(numerator / denominator));
}

// Periods 73, 53, 37 and 150-449; random phases below the periods; amplitudes 60, the last
// one 100-199.
void draw_curves(const routine& r, const curve_block& block) {
    for (uint32_t k = 0; k < 3; k++) {
        block.period(k) = fixed_periods[k];
    }
    // Drawn before the loop, because the phase of curve 3 is drawn below this period.
    block.period(3) = static_cast<uint16_t>(150 + random_below(r, 300));
    for (uint32_t k = 0; k < curve_entries; k++) {
        // The phase is kept in one byte. The fixed periods fit, but for the fourth curve only the
        // low eight bits of the draw remain: 300 is stored as 44.
        block.phase(k) = static_cast<uint8_t>(random_below(r, block.period(k)));
        block.amplitude(k) = drawn_amplitude;
    }
    // Adds to the 60 stored by the loop: 60 + 40 + 0 to 99 gives 100 to 199, which still fits the
    // byte.
    block.amplitude(3) += 40 + random_below(r, 100);
}

// One point of a sine wave with period n and amplitude m at position x, plus a little noise.
// Because of the noise, two calls with the same arguments can differ, and each call advances the
// random generator. Both n and m are divisors and must not be zero.
void curve_value(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::curve_value);
    const auto [n, m, x] = r.args<int16_t, int16_t, int16_t>();
    // Angle step per position, with 65536 units to the full circle. Period 73 gives 897, so 73
    // positions cover 65481 units, slightly less than a full turn.
    const int32_t q1 = r.div(65536, static_cast<int32_t>(n));
    // Divisor that brings the sine down to the amplitude: 60 gives 546, and the peak 32767 / 546
    // is 60 again.
    const int32_t q2 = r.div(32768, static_cast<int32_t>(m));
    // The unsigned product wraps without undefined behaviour, and the mask keeps the angle within
    // one turn, also for a negative x.
    const uint32_t angle = (static_cast<uint32_t>(x) * static_cast<uint32_t>(q1)) & 0xFFFF;
    const int32_t s = static_cast<int16_t>(r.call(os::fn::sins, angle));
    const auto noise = static_cast<int32_t>(random_below(r, 8));
    // The noise runs from -4 to +3.
    r.ret(static_cast<int32_t>(to_s16(noise - 4 + r.div(s, q2))));
}

// Places the side's curve k at day d by adding the stored phase. It passes period and amplitude on
// to curve_value, so the result includes that routine's noise.
void side_curve_value(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::side_curve_value);
    const auto [side, k, d] = r.args<int8_t, uint8_t, int16_t>();
    const curve_block block = side_curves(r, side);
    const int32_t day = to_s16(block.phase(k) + d);
    r.ret(r.call<int32_t>(fn::curve_value, static_cast<int32_t>(block.period(k).get()),
                          static_cast<int32_t>(block.amplitude(k).get()), day));
}

// Adds the side's four curves and expresses the sum as a percentage of the largest swing they
// could have together.
void side_curve_sum(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::side_curve_sum);
    const auto [side, d] = r.args<int8_t, int16_t>();
    const curve_block block = side_curves(r, side);
    int16_t sum = 0;
    int16_t amplitudes = 0;
    for (uint32_t k = 0; k < curve_entries; k++) {
        sum = to_s16(sum + r.call<int32_t>(fn::side_curve_value, static_cast<int32_t>(side), k, static_cast<int32_t>(d)));
        // The extra 4 per curve allows for the noise of curve_value. Amplitudes 60, 60, 60 and 150
        // add up to 346, so a sum of 200 gives 200 / 3.46, truncated to 57.
        amplitudes = to_s16(amplitudes + block.amplitude(k) + 4);
    }
    r.ret(static_cast<int32_t>(scaled_s16(static_cast<float>(sum), static_cast<float>(amplitudes) * 0.01f)));
}

// Blends three curves into a percentage: the player's own, counted four times, the side's curve k
// and the side's curve 3. Meant for k from 0 to 2, as average_player_curve passes it; with 3 the
// side's last curve would count twice.
void player_curve_value(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::player_curve_value);
    const auto [side, slot, k, d] = r.args<int8_t, uint8_t, uint8_t, int16_t>();
    const curve_block block = side_curves(r, side);
    const auto v = r.call<int32_t>(fn::get_player_value, static_cast<int32_t>(side), uint32_t{slot},
                                   static_cast<uint32_t>(player_value_code + k), static_cast<int32_t>(d));
    const uint8_t period = load<uint8_t>(rdram, ram::player_curve_periods + k);
    const auto w = r.call<int32_t>(fn::curve_value, uint32_t{period}, player_curve_amplitude,
                                   static_cast<int32_t>(to_s16(2 * v + d)));
    const auto a = r.call<int32_t>(fn::side_curve_value, static_cast<int32_t>(side), uint32_t{k}, static_cast<int32_t>(d));
    const auto b = r.call<int32_t>(fn::side_curve_value, static_cast<int32_t>(side), 3u, static_cast<int32_t>(d));
    const int32_t total = b + a + 4 * w;
    // The 400 is four times the player amplitude 96 plus its noise margin of 4. With side
    // amplitudes 60 and 150 the divisor is 6.1, so a = 30, b = 75 and w = 60 give 345 / 6.1,
    // truncated to 56.
    const float denominator = static_cast<float>(block.amplitude(k) + block.amplitude(3) + 400) * 0.01f;
    r.ret(static_cast<int32_t>(scaled_s16(static_cast<float>(total), denominator)));
}

// Mean of the three blended curves of one player. Each of them calls curve_value three times, so
// one mean takes nine noise draws from the random generator.
void average_player_curve(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::average_player_curve);
    const auto [side, slot, d] = r.args<int8_t, uint8_t, int16_t>();
    int16_t sum = 0;
    for (uint32_t k = 0; k < 3; k++) {
        sum = to_s16(sum + r.call<int32_t>(fn::player_curve_value, static_cast<int32_t>(side), uint32_t{slot}, k,
                                           static_cast<int32_t>(d)));
    }
    r.ret(r.div(static_cast<int32_t>(sum), 3));
}

// The other way round from average_player_curve: one curve k averaged over the slots from first up
// to, but not including, end. The range must not be empty, since its length is the divisor.
void average_player_curves(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::average_player_curves);
    const auto [first, end, side, k, d] = r.args<int32_t, int32_t, int8_t, uint8_t, int16_t>();
    int16_t sum = 0;
    for (int32_t slot = first; slot < end; slot++) {
        sum = to_s16(sum + r.call<int32_t>(fn::player_curve_value, static_cast<int32_t>(side), slot, uint32_t{k},
                                           static_cast<int32_t>(d)));
    }
    r.ret(r.div(static_cast<int32_t>(sum), end - first));
}

// The wrapper's routine object is handed in so that side, k and d are read from the wrapper's own
// arguments; only the slot range is added.
void average_over(const routine& r, int32_t first, int32_t end) {
    const auto [side, k, d] = r.args<int8_t, uint8_t, int16_t>();
    r.ret(r.call<int32_t>(fn::average_player_curves, first, end, static_cast<int32_t>(side), uint32_t{k},
                          static_cast<int32_t>(d)));
}

void average_curves_first_eleven(uint8_t* rdram, recomp_context* ctx) {
    average_over(routine(rdram, ctx, fn::average_curves_first_eleven), 0, 11);
}
// Slots 11 to 21; the end is exclusive.
void average_curves_substitutes(uint8_t* rdram, recomp_context* ctx) {
    average_over(routine(rdram, ctx, fn::average_curves_substitutes), 11, 22);
}
void average_curves_squad(uint8_t* rdram, recomp_context* ctx) {
    average_over(routine(rdram, ctx, fn::average_curves_squad), 0, 22);
}

// Maps -100 to 0.0, 0 to 0.5 and 100 to 1.0. Nothing is clamped, so inputs beyond that range give
// results outside 0 to 1.
void curve_to_fraction(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::curve_to_fraction);
    r.ret(static_cast<float>(r.arg<int32_t>() + 100) * 0.005f);
}

void curve_to_fraction_107(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::curve_to_fraction_107);
    // The factor is 1/214, so -107 maps to 0.0 and 107 to about 1.0.
    r.ret(static_cast<float>(r.arg<int32_t>() + 107) * 0.004672897f);
}

// Gives every competition record fresh curves, then picks the venue row. init_side_curves copies
// from these records, so curves drawn here have to be in place before it runs.
void init_record_curves(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::init_record_curves);
    for (uint32_t k = 0; k < us::ram::competition_team_records.count; k++) {
        draw_curves(r, record_curves(r, static_cast<int32_t>(k)));
    }
    uint8_t draw = 4;
    const bool settled =
        ram::competition_level_byte(rdram) >= ram::competition_level_threshold(rdram) && frontend::ram::neutral_ground(rdram) == 0;
    // Row 4 stays unless the competition is unsettled and the first draw is 0. The second draw
    // covers 0 to 4, so it can yield 4 as well. When settled, the short circuit leaves the random
    // generator untouched.
    if (!settled && r.call(fn::next_lfsr16_mod4) == 0) {
        draw = static_cast<uint8_t>(random_below(r, 5));
    }
    frontend::ram::venue_row(rdram) = draw;
}

// In the plain modes each side draws its own curves; otherwise it gets a copy of its record's
// block. Being a copy, it does not follow later changes to the record.
void init_side_curves(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::init_side_curves);
    for (int32_t side = 0; side < 2; side++) {
        const curve_block block = side_curves(r, side);
        if (r.call(fn::is_plain_mode) != 0) {
            draw_curves(r, block);
            continue;
        }
        const int8_t k =
            load<int8_t>(rdram, frontend::ram::side_competition_records.addr + static_cast<uint32_t>(side));
        const curve_block source = record_curves(r, k);
        for (uint32_t i = 0; i < curve_block::size; i++) {
            store<uint8_t>(rdram, block.addr() + i, load<uint8_t>(rdram, source.addr() + i));
        }
    }
}

void get_side_setting_table_byte(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_side_setting_table_byte);
    const auto side = static_cast<uint32_t>(r.arg<int8_t>());
    r.require_index(side, sides, "side");
    const uint32_t setting = load<uint8_t>(rdram, ram::settings_block);
    // Each side has a row of nine bytes, for settings 0 to 8: side 1 with setting 4 reads offset
    // 13. The setting is not checked, and a larger one would read past its row.
    r.ret(uint32_t{load<uint8_t>(rdram, ram::side_setting_table + 9 * side + setting)});
}

// Works out one flag per side through a chain in which a later rule overrides an earlier one, so
// the order of the tests is the priority. Modes 4 and 5 come last and beat everything else.
void set_side_curve_flags(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_side_curve_flags);
    const uint32_t setting = load<uint8_t>(rdram, ram::settings_block);
    const uint32_t mode = kernel::ram::match_mode(rdram);
    for (uint32_t side = 0; side < 2; side++) {
        // Starting value: 1 when the side's table byte is 0, otherwise 0.
        uint8_t flag = r.call(fn::get_side_setting_table_byte, side) == 0 ? 1 : 0;
        if (setting == 8) {
            flag = 1;
        }
        if (setting == 1 && load<uint8_t>(rdram, ram::side_level_settings + side) != 0) {
            flag = 0;
        }
        // Either of the two bits is enough, and they override the clearing done for setting 1 just
        // above.
        if ((side_team(r, side).flags_ea4() & 0x14000000u) != 0) {
            flag = 1;
        }
        if (mode == 5) {
            flag = 0;
        }
        if (mode == 4) {
            flag = 1;
        }
        side_curve_flag(r, side) = flag;
    }
}

// The team base of the levels: 0 in the plain modes, else the team's value (mirrored for the
// side the flag favours) scaled to -2.5 .. +2.5.
float team_base(const routine& r, uint32_t side, uint32_t plain) {
    if (plain != 0) {
        return 0.0f;
    }
    const uint32_t team_id = side_team(r, side).team_id();
    int32_t b = load<uint8_t>(r.rdram(), frontend::ram::home_bytes + team_id);
    const uint32_t h = r.call(fn::side1_flag_bit3);
    // Exactly one side is mirrored, whatever the flag says: side 0 when it is clear, side 1 when
    // it is set.
    if ((side == 0 && h == 0) || (side == 1 && h != 0)) {
        b = 256 - b;
    }
    // The pair is passed in the same order for both sides, so the base concerns the pairing and
    // not the side being computed.
    const auto c = r.call<int32_t>(fn::get_pairing_level_base, uint32_t{side_team(r, 0).team_id()},
                                   uint32_t{side_team(r, 1).team_id()});
    // The factor is 5/256. With c = 128, a value of 200 gives 328 * 5/256 - 5 = 1.40625, and its
    // mirror 56 gives -1.40625.
    return static_cast<float>(c + b) * 0.01953125f - 5.0f;
}

// Turns the player's mean curve into 0 to 100 points, shifts it by the team base and counts the
// thresholds reached. A mean of 20 gives 60 points; with a base of 1.40625 the compared value is
// 61.
int32_t level_from_curves(const routine& r, uint32_t side, uint32_t i, int32_t day, float base) {
    const auto x = r.call<int32_t>(fn::average_player_curve, side, i, day);
    const float fraction = r.call<float>(fn::curve_to_fraction, x);
    const int16_t v = to_s16(trunc_w(fraction * 100.0f + base));
    int32_t level = 0;
    // Stops at the first threshold not reached, so the four signed bytes have to be in rising
    // order for the later ones to count.
    while (level < 4 && v >= load<int8_t>(r.rdram(), ram::level_thresholds + static_cast<uint32_t>(level))) {
        level++;
    }
    return level;
}

// Decides whether the random bit may raise a level. Mode 0 allows it for both sides, as does stage
// 0 outside the plain modes. Beyond that only side 1 in categories 0 and 1 can get it, when side
// 0's team is the first entry and also record a of the pairing.
bool random_step_applies(const routine& r, uint32_t side, uint32_t plain) {
    uint8_t* rdram = r.rdram();
    if (kernel::ram::match_mode(rdram) == 0) {
        return true;
    }
    if (plain == 0 && ram::competition_stage(rdram) == 0) {
        return true;
    }
    const auto category = r.call<int32_t>(fn::get_mode_category);
    if ((category != 0 && category != 1) || side != 1) {
        return false;
    }
    const int32_t own = r.call<int32_t>(fn::find_434_record_by_byte0, uint32_t{side_team(r, 0).team_id()});
    const int8_t first_entry = entry_record_id(r, 0);
    return own == first_entry && first_entry == ram::pairing_record_a(rdram);
}

// Applies the rules one after another, each working on the result of the one before. The result
// may leave the 0-4 range, for example 0 lowered to -1, so the caller has to clamp it.
int32_t apply_flag_rules(const routine& r, uint32_t flags, int32_t level) {
    uint8_t* rdram = r.rdram();
    const int8_t condition = static_cast<int8_t>(kernel::ram::match_condition(rdram).get());
    const int16_t half = scene3d::ram::setting_value(rdram);
    // Lowers by one but to no more than 1: 4 becomes 1 and 1 becomes 0.
    const auto down = [](int32_t l) { return std::min(l - 1, 1); };
    // Raises by one but to no less than 2: 0 becomes 2 and 3 becomes 4.
    const auto up = [](int32_t l) { return std::max(l + 1, 2); };
    if ((flags & 0x40) && condition == 2) {
        level = down(level);
    }
    if ((flags & 0x80) && half < 101) {
        level = down(level);
    }
    if ((flags & 0x20) && condition > 1) {
        level = up(level);
    }
    if ((flags & 0x200) && half > 299) {
        level = up(level);
    }
    // Follows the raise for 0x200 under the same condition, so a player with both flags ends low:
    // 3 goes up to 4, then down to 1.
    if ((flags & 0x400) && half > 299) {
        level = down(level);
    }
    // Replaces the level outright, which is why it stands last. The routine is called only for
    // players who carry the flag.
    if ((flags & 0x80000) && r.call(fn::level_flag_rule_applies) == 1) {
        level = 4;
    }
    return level;
}

// Gives 0 to 99, so a test for less than 25 passes in about a quarter of the draws.
uint32_t percent_draw(const routine& r) { return r.call(fn::next_lfsr16) % 100; }

// The competition modes' special level: a player of side 0 without an entry nibble, or a
// substitute of side 1 late in the competition, may be given level 6.
uint8_t competition_special_level(const routine& r, uint32_t side, uint32_t i, uint8_t level) {
    uint8_t* rdram = r.rdram();
    if (side == 0) {
        const auto k = r.call<int32_t>(fn::find_434_record_by_byte0, uint32_t{side_team(r, 0).team_id()});
        const uint32_t n = percent_draw(r);
        // A team in no record (-1) keeps its level: the draw and the reseed still happen.
        if (k >= 0 && (comp_team(r, k).appearance_bits(i) & 0xF) == 0 && n < 10) {
            level = special_level;
        }
        r.call(fn::seed_random_from_time);
        return level;
    }
    if (ram::competition_stage(rdram) > 3 && i >= 11) {
        // Code 0x80 asks for summary nibble 0. The call goes through select_edit_team_set, so it
        // also rewrites the squad source byte for side 1.
        const auto q = r.call<int32_t>(fn::dispatch_player_code, 1u, uint32_t{side_team(r, 1).order(i)}, 0x80u);
        const auto r1 = static_cast<int32_t>(percent_draw(r) + 1);
        r.call(fn::seed_random_from_time);
        const auto r2 = static_cast<int32_t>(percent_draw(r) + 1);
        r.call(fn::seed_random_from_time);
        // Both draws are 1 to 100. With q = 0 the first passes in about 66 of 100 cases, with q =
        // 15 in about 36; the second passes in about 10, so together the chance is about 6.6 down
        // to 3.6 percent.
        if (r1 <= 66 - 2 * q && r2 < 11) {
            level = special_level;
        }
    }
    return level;
}

// Stores a level in attribute byte 0 of each squad member. A kind of 0 to 4 is written as it is.
// Otherwise the order is: curves, random adjustment, flag rules, clamp, possible reversal, then
// the special level of the competition modes. A final pass may correct the first member.
void set_player_levels(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_player_levels);
    const auto [side_arg, kind, day] = r.args<int8_t, uint8_t, int16_t>();
    const auto side = static_cast<uint32_t>(side_arg);
    const team_record team = side_team(r, side);
    const uint32_t plain = r.call(fn::is_plain_mode);
    const float base = team_base(r, side, plain);
    const uint32_t mode = kernel::ram::match_mode(rdram);
    const bool competition = mode == 6 || mode == 7 || mode == 8 || mode == 13;
    for (uint32_t i = 0; i < squad_members; i++) {
        const mem_ref<uint8_t> stored = team.member(i).attributes().byte(0);
        if (kind < computed_kind) {
            stored = kind;
            continue;
        }
        int32_t level = level_from_curves(r, side, i, day, base);
        // Both draws are made for each computed player, even if the bit goes unused, so the random
        // sequence does not depend on random_step_applies.
        const uint32_t nibble = r.call(fn::next_lfsr16_mod16);
        const uint32_t bit = r.call(fn::next_lfsr16_mod2);
        // Rows of 16 signed bytes: the nibble picks the column, and plain picks the row, 0 or 1.
        level += load<int8_t>(rdram, ram::level_adjustments + 16 * plain + nibble);
        if (random_step_applies(r, side, plain)) {
            level += static_cast<int32_t>(bit);
        }
        const uint32_t flags = team.member(i).match_flags();
        level = apply_flag_rules(r, flags, level);
        // Has to come before the reversal and the cast to a byte, since a negative level would
        // turn into a large one, and before the special level, which it would cut to 4.
        level = r.call<int32_t>(fn::clamp_int, level, 0, 4);
        if ((flags & 0x800) && percent_draw(r) < 25) {
            // Mirrors the level around 2: 4 becomes 0, 3 becomes 1 and 2 stays.
            level = 4 - level;
        }
        uint8_t result = static_cast<uint8_t>(level);
        if (competition) {
            result = competition_special_level(r, side, i, result);
        }
        stored = result;
    }
    // Fixed kinds leave here, so a first member given level 0 on purpose keeps it. The pass below
    // reads the other members' bytes, so it can only run once all are stored.
    if (kind < computed_kind || team.member(0).attributes().byte(0) != 0) {
        return;
    }
    // A squad whose first member has level 0 gets him to 2 when another eligible member is at 0.
    for (uint32_t j = 1; j < squad_members; j++) {
        // Bit 0 of value 0x20 marks a member as eligible. If no eligible member is at 0, the first
        // member stays at 0.
        const bool eligible = (r.call(fn::get_player_value, side, j, 0x20u, 0u) & 1) != 0;
        if (eligible && team.member(j).attributes().byte(0) == 0) {
            team.member(0).attributes().byte(0) = 2;
            return;
        }
    }
}

// Maps the stored setting to a kind: 0 asks for computed levels and 1 to 5 fix the levels 0 to 4.
// Without by_setting both sides are computed.
void set_levels_for_both(const routine& r, bool by_setting) {
    for (uint32_t side = 0; side < 2; side++) {
        const uint32_t setting = by_setting ? load<uint8_t>(r.rdram(), ram::level_settings + side) : 0;
        // Drawn separately for each side, so the two sides usually stand at different days, 0 to
        // 60. The draw also happens when the level is fixed and the day has no effect.
        const uint32_t day = random_below(r, match_days);
        r.call(fn::set_player_levels, side, setting == 0 ? computed_kind : setting - 1, day);
    }
}

void set_player_levels_by_setting(uint8_t* rdram, recomp_context* ctx) {
    set_levels_for_both(routine(rdram, ctx, fn::set_player_levels_by_setting), true);
}

void set_player_levels_both_sides(uint8_t* rdram, recomp_context* ctx) {
    set_levels_for_both(routine(rdram, ctx, fn::set_player_levels_both_sides), false);
}

// Combines three bytes of the record into one number used to compare two teams; byte 412 lies
// between them and is not used.
uint32_t record_strength(const routine& r, int8_t k) {
    const competition_team_record record = comp_team(r, k);
    return r.call(fn::weighted_sum_3_2_1, uint32_t{record.byte(410)}, uint32_t{record.byte(411)},
                  uint32_t{record.byte(413)});
}

// Answers 1 or 0 for flag 0x80000 in apply_flag_rules. Categories 7 and 8 always qualify, 4 and 6
// only at stages 0 and 4. Categories 0 and 1 qualify at stage 0, or at their required stage when
// the first entry is in the current pairing and the two teams are close in strength.
void level_flag_rule_applies(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::level_flag_rule_applies);
    const auto category = r.call<int32_t>(fn::get_mode_category);
    const int8_t stage = ram::competition_stage(rdram);
    switch (category) {
    case 7: case 8: r.ret(1); return;
    case 4: case 6: r.ret(stage == 0 || stage == 4 ? 1 : 0); return;
    case 0: case 1: break;
    default: r.ret(0); return;
    }
    if (stage == 0) {
        r.ret(1);
        return;
    }
    // The required stage is 29 for category 0 and 61 for category 1; no other category gets this
    // far.
    const int8_t required = category == 0 ? 29 : 61;
    const int8_t e0 = entry_record_id(r, 0);
    const int8_t a = ram::pairing_record_a(rdram);
    const int8_t b = ram::pairing_record_b(rdram);
    if (stage != required || (e0 != a && e0 != b)) {
        r.ret(0);
        return;
    }
    // Converted to signed first, because an unsigned difference would wrap when the second team is
    // stronger.
    const auto sa = static_cast<int32_t>(record_strength(r, a));
    const auto sb = static_cast<int32_t>(record_strength(r, b));
    // Strengths of 100 and 103 qualify, 100 and 104 do not.
    r.ret(std::abs(sa - sb) < 4 ? 1 : 0);
}

} // namespace

routine_table player_level_routines() {
    // Lists the routines reached through r.call by number, among them the ones this code calls
    // itself, such as curve_value and level_flag_rule_applies. Plain helpers like
    // level_from_curves are called directly and need no entry.
    static constexpr routine_entry table[] = {
        US_ROUTINE(curve_value),
        US_ROUTINE(side_curve_value),
        US_ROUTINE(side_curve_sum),
        US_ROUTINE(player_curve_value),
        US_ROUTINE(average_player_curve),
        US_ROUTINE(average_player_curves),
        US_ROUTINE(average_curves_first_eleven),
        US_ROUTINE(average_curves_substitutes),
        US_ROUTINE(average_curves_squad),
        US_ROUTINE(curve_to_fraction),
        US_ROUTINE(curve_to_fraction_107),
        US_ROUTINE(init_record_curves),
        US_ROUTINE(init_side_curves),
        US_ROUTINE(get_side_setting_table_byte),
        US_ROUTINE(set_side_curve_flags),
        US_ROUTINE(set_player_levels),
        US_ROUTINE(set_player_levels_by_setting),
        US_ROUTINE(set_player_levels_both_sides),
        US_ROUTINE(level_flag_rule_applies),
    };
    return {main_segment, table};
}

} // namespace us::engine

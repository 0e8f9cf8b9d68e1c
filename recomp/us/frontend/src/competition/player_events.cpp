// Player events of a match settled without play, as a played match would leave them: the
// line-up loses condition, the rougher side collects cautions (second ones send a player off),
// and players are injured, each side's further injuries made rarer by the ones before.
#include "us_frontend/routines.hpp"

#include <algorithm>

#include "competition_block.hpp"
#include "result_entries.hpp"
#include "us_common/numbers.hpp"

namespace us::frontend {
namespace {

using namespace competition;

// Settles three kinds of player events for both sides through engine calls: condition loss, then
// cautions, then injuries. All three start from the same round value w, which feeds the player
// ratings and the strength curves. The caution and injury passes first have a ranking routine
// order a side's eleven slots in a RAM list, then take their candidates from that list. Condition
// must be rerolled before injuries are drawn, because the injury odds read attribute 1, which the
// reroll has just written.
constexpr uint32_t line_up_slots = 11;
constexpr uint32_t max_tries = 10;
// Serves both as the upper clamp of a rerolled condition and as the reference the injury pass
// measures lost condition from.
constexpr int32_t max_condition = 12;
constexpr uint32_t caution_item = 0x82;
constexpr uint32_t second_caution_item = 0x83;
constexpr uint32_t injury_item = 0x84;
constexpr uint32_t severity_item = 0x85;
constexpr uint32_t condition_item = 5;

// Reads the signed halfword at offset 2 of the mode entry for the header's current round. Callers
// pass it on as w.
int16_t round_day_value(const routine& r) {
    const uint32_t entry = r.call<uint32_t>(engine::fn::get_mode_entry, int32_t{header(r).round().get()});
    return r.span<int16_t>(entry + 2, 1)[0];
}

bool eligible(const routine& r, uint32_t s, uint32_t slot) {
    return r.call<uint32_t>(engine::fn::test_player_eligible_attrs, s, slot) != 0;
}
int32_t rating(const routine& r, fn_addr f, uint32_t s, uint32_t slot, uint32_t item, int16_t w) {
    return r.call<int16_t>(f, s, slot, static_cast<uint8_t>(item), w);
}
uint32_t player(const routine& r, uint32_t s, uint32_t slot) {
    return r.call<uint32_t>(engine::fn::get_player_by_team_order, static_cast<int8_t>(s), static_cast<int8_t>(slot));
}
// Keeps the low byte of the engine's result, so callers can count on 0 to 255 in their arithmetic.
int32_t attribute(const routine& r, uint32_t p, uint32_t n) {
    return static_cast<uint8_t>(r.call<uint32_t>(engine::fn::get_player_attribute, p, n));
}
float random_float(const routine& r, float bound) { return r.call<float>(engine::fn::get_random_float, bound); }
uint32_t draw(const routine& r, fn_addr generator) { return r.call<uint32_t>(generator); }

// The side's strength as a unit fraction of its rating percent.
float side_unit(const routine& r, uint32_t s, int16_t w) {
    const int16_t percent = r.call<int16_t>(engine::fn::side_curve_sum, s, w);
    return r.call<float>(engine::fn::curve_to_fraction_107, percent);
}

// Scores slots 0 to 10 for rank_slots; a slot that may not play scores 0.
void rank_lineup_for_cautions(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::rank_lineup_for_cautions);
    const auto [s, w, list, item] = r.args<uint8_t, int16_t, uint32_t, uint8_t>();
    rank_slots(r, 0, line_up_slots - 1, list, [&, item = item, s = s, w = w](uint32_t j) -> int64_t {
        if (!eligible(r, s, j)) {
            return 0;
        }
        const int32_t own = rating(r, engine::fn::rate_lineup_player, s, j, item, w);
        // The division is done in integers and drops the fraction: a curve value of 60 adds 480 /
        // 100 = 4, while one of 12 adds nothing.
        return own + (8 * int32_t{r.call<int16_t>(engine::fn::player_curve_value, uint32_t{s}, j, 2u, w)}) / 100;
    });
}

// Ranks by the severity rating alone, without the curve share that the caution ranking adds. The
// injury pass then tests players in this order.
void rank_lineup_for_injuries(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::rank_lineup_for_injuries);
    const auto [s, w, list] = r.args<uint8_t, int16_t, uint32_t>();
    rank_slots(r, 0, line_up_slots - 1, list, [&, s = s, w = w](uint32_t j) -> int64_t {
        return eligible(r, s, j) ? rating(r, engine::fn::rate_lineup_player, s, j, severity_item, w) : 0;
    });
}

void reroll_lineup_attribute1(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::reroll_lineup_attribute1);
    const int16_t w = round_day_value(r);
    for (uint32_t s = 0; s < sides; s++) {
        for (uint32_t j = 0; j < line_up_slots; j++) {
            // Rated before the eligibility test, so the engine routine runs for ineligible slots
            // too, and its result is then dropped.
            const int32_t e = rating(r, engine::fn::rate_eligible_lineup_player, s, j, condition_item, w);
            if (!eligible(r, s, j)) {
                continue;
            }
            const uint32_t p = player(r, s, j);
            const int32_t c = attribute(r, p, 1);
            const uint32_t line = r.call<uint32_t>(engine::fn::get_formation_slot_line, s, j) & 0xFF;
            const uint32_t flag = (r.call<uint32_t>(engine::fn::get_formation_entry_bit7_of_byte4, s, j) & 0xFF) != 0 ? 1 : 0;
            // Line 0-3 and the flag reach one byte past the four line values, as in the game.
            const int32_t t = r.span<uint8_t>(ram::condition_losses, 5)[line + flag];
            // The form draw has a statement of its own so that it comes before the second draw.
            // Inside one subtraction C++ would leave the order of the two calls open, and the
            // random sequence could change.
            const float form = random_float(r, 0.02f * static_cast<float>(e));
            const float x = static_cast<float>(c - t) + (form - random_float(r, 3.0f));
            r.call(engine::fn::set_block_attribute, p, 1u, std::clamp(trunc_w(x), 1, max_condition));
        }
    }
}

// The caution pick: a slot drawn from the first `range` list bytes until one may play; none
// when no reachable byte names such a slot (the game's repeat would never end).
std::optional<uint32_t> pick_cautioned(const routine& r, uint32_t s, uint32_t range) {
    const uint32_t n = std::max(range, 1u);
    // The range may be longer than the eleven ranked slots: a depth byte of 9 with three cautions
    // left gives 13. Bytes beyond the ranked slots are therefore allowed, but must still lie in
    // the ranking area.
    if (ram::caution_list + n > ram::ranking_area + ram::ranking_area_bytes) {
        r.fatal("a caution pick over %u list bytes reads past the ranking area\n", range);
    }
    const mem_span<uint8_t> list = r.span<uint8_t>(ram::caution_list, n);
    bool any = false;
    for (uint32_t i = 0; i < n && !any; i++) {
        // The bounds test comes first, so eligibility is never asked for a slot above 10. One
        // usable byte is enough to let the draw below come to an end.
        any = list[i] <= line_up_slots - 1 && eligible(r, s, list[i]);
    }
    if (!any) {
        return std::nullopt;
    }
    uint32_t slot;
    do {
        slot = list[r.call<uint32_t>(engine::fn::get_random_below_u16, static_cast<uint16_t>(range)) & 0xFFFF];
    } while (slot > line_up_slots - 1 || !eligible(r, s, slot));
    return slot;
}

void caution(const routine& r, uint32_t s, uint32_t p) { r.call(engine::fn::apply_player_booking, s, p, 1u); }
bool caution_blocked(const routine& r, uint32_t s, uint32_t slot) {
    return r.call<uint32_t>(engine::fn::test_booking_is_critical, s, slot) != 0;
}

// Draws one number of cautions for the match and hands it out, side 1 first. What side 1 does not
// take is left for side 0.
void draw_side_events_with_players(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::draw_side_events_with_players);
    const int16_t w = round_day_value(r);
    float rough[sides];
    for (uint32_t s = 0; s < sides; s++) {
        const int32_t value = r.call<int32_t>(engine::fn::get_team_id_value, s, 2u);
        // A value of 10 and a unit of 0.5 give 20 - 4 = 16, so a stronger side counts as less
        // rough.
        rough[s] = static_cast<float>(2 * value) - 8.0f * side_unit(r, s, w);
    }
    // A rough pair of sides uses the second 16 counts: 16 and 12 add up to 28 and select it, 16
    // and 8 do not.
    const uint32_t row = rough[0] + rough[1] > 27.0f ? 16 : 0;
    int32_t n = r.span<uint8_t>(ram::caution_counts + row, 16)[draw(r, engine::fn::next_lfsr16_mod16)];
    // f is the rougher side; a tie goes to side 1.
    const uint32_t f = rough[0] > rough[1] ? 0 : 1;
    for (uint32_t s = sides; s-- > 0;) {
        if (n < 1) {
            return;
        }
        r.call(fn::rank_lineup_for_cautions, s, w, ram::caution_list, static_cast<uint8_t>(caution_item));
        const uint32_t depth_row = n >= 4 ? 16 : 0;
        // More cautions reach deeper into the ranking: with n at 3 and a depth byte of 4, the pick
        // is made among the first 8 list bytes.
        const uint32_t range = r.span<uint8_t>(ram::caution_depths + depth_row, 16)[draw(r, engine::fn::next_lfsr16_mod16)] +
                               static_cast<uint32_t>(n) + 1;
        // n falls as cautions are given, so the side's number of turns is fixed here. count is the
        // turns used, tries the passes through the loop.
        const int32_t cap = n;
        int32_t count = 0;
        uint32_t tries = 0;
        while (n > 0) {
            // When side 0 is the rougher, side 1 loses the turn unless this draw is 0. Side 0 has
            // no matching handicap, and the draw is not made in other cases.
            if (s == 1 && f == 0 && draw(r, engine::fn::next_lfsr16_mod4) != 0) {
                count++;
            } else if (const std::optional<uint32_t> slot = pick_cautioned(r, s, range)) {
                const uint32_t p = player(r, s, *slot);
                if (attribute(r, p, 9) == 0) {
                    if (!caution_blocked(r, s, *slot)) {
                        caution(r, s, p);
                        n--;
                    }
                    // A blocked booking uses up the turn as well, but leaves n for later turns or
                    // the other side.
                    count++;
                } else if (s != f) {
                    // Players of the less rough side get no second caution; picking one just costs
                    // the turn.
                    count++;
                } else {
                    const int32_t x = rating(r, engine::fn::rate_eligible_lineup_player, s, *slot, second_caution_item, w);
                    // A higher rating narrows the draw: a rating of 12 leaves 4 values, of which 0
                    // brings the second caution.
                    const uint16_t bound = static_cast<uint16_t>(16 - x);
                    if ((r.call<uint32_t>(engine::fn::get_random_below_u16, bound) & 0xFFFF) == 0 && !caution_blocked(r, s, *slot)) {
                        caution(r, s, p);
                        n--;
                        count++;
                    } else if (s == 1 ? draw(r, engine::fn::next_lfsr16_mod4) != 0 : draw(r, engine::fn::next_lfsr16_mod8) == 0) {
                        // A failed second caution costs side 1 the turn on a nonzero draw, side 0
                        // only on a zero one. Otherwise the turn is tried again, which is why
                        // tries has its own limit.
                        count++;
                    }
                }
            } else {
                count++;
            }
            tries++;
            if (count >= cap || tries >= max_tries) {
                break;
            }
        }
    }
}

// Tests the eligible players of each side for an injury, in ranked order, then draws how severe it
// is.
void apply_random_player_changes(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::apply_random_player_changes);
    const int16_t w = round_day_value(r);
    const double k = ram::injury_factor(rdram);
    for (uint32_t s = 0; s < sides; s++) {
        r.call(fn::rank_lineup_for_injuries, s, w, ram::injury_list);
        const int32_t value = r.call<int32_t>(engine::fn::get_team_id_value, s, 3u);
        // With a value of 8 and a unit of 0.6 this is 16 - (32 - 9) * 0.2 = 11.4.
        const float base = 16.0f - (static_cast<float>(4 * value) - 15.0f * side_unit(r, s, w)) * 0.2f;
        int32_t hits = 0;
        const mem_span<uint8_t> list = r.span<uint8_t>(ram::injury_list, line_up_slots);
        for (uint32_t j = 0; j < line_up_slots; j++) {
            const uint32_t slot = list[j];
            if (!eligible(r, s, slot)) {
                continue;
            }
            const uint32_t p = player(r, s, slot);
            const float a = static_cast<float>(r.call<int16_t>(engine::fn::average_player_curve, s, slot, w)) * 0.01f;
            const float e = static_cast<float>(16 - rating(r, engine::fn::rate_lineup_player, s, slot, injury_item, w)) * (1.0f + 0.5f * a);
            // Condition lost from the maximum: 0 for a player at 12, 11 for one at 1.
            const int32_t c = max_condition - attribute(r, p, 1);
            const float z = 5.0f * static_cast<float>(attribute(r, p, 0)) + e;
            // For a positive k, lost condition makes y smaller, which shortens the range below and
            // makes an injury likelier.
            const double y = z - k * c * z;
            // A draw below 3 injures. With y 60 and base 11.4 the range is 647.4 for the side's
            // first injury and 697.4 after one.
            const float range = static_cast<float>(50.0 * hits + 396 + 4.0 * y + base);
            if (random_float(r, range) >= 3.0f) {
                continue;
            }
            // Counted before a level is accepted, so a hit that ends without an injury still makes
            // later ones rarer.
            hits++;
            uint32_t severity = 1;
            const float e2 = static_cast<float>(16 - rating(r, engine::fn::rate_eligible_lineup_player, s, slot, severity_item, w)) *
                             (1.0f + 0.5f * a);
            // A condition of 0 gives c 12, which is weighted as 24.
            const double m = c == max_condition ? 24.0 : c;
            const float range2 = static_cast<float>(e2 - m * k * e2 + 24.0);
            if (random_float(r, range2) < 8.0f) {
                severity = 2;
                if (random_float(r, range2) < 8.0f) {
                    severity++;
                }
            }
            // Steps down from the drawn severity to the first level the engine does not call
            // critical. If 3 is critical and 2 is not, 2 is applied; if all are critical, the
            // player stays unhurt.
            for (uint32_t level = severity; level >= 1; level--) {
                if (r.call<uint32_t>(engine::fn::test_injury_is_critical, s, slot, level) == 0) {
                    r.call(engine::fn::apply_player_injury, p, level);
                    break;
                }
            }
        }
    }
}

} // namespace

// The two ranking routines are listed as well, because the event routines reach them through
// r.call and their fn ids.
routine_table competition_player_event_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(reroll_lineup_attribute1),
        US_ROUTINE(draw_side_events_with_players),
        US_ROUTINE(apply_random_player_changes),
        US_ROUTINE(rank_lineup_for_cautions),
        US_ROUTINE(rank_lineup_for_injuries),
    };
    return {section, table};
}

} // namespace us::frontend

// Goal events of a match settled without play: the line-up's likely scorers and assistants
// ranked, one pair drawn per goal from the top of the rankings, a goal value, the odd own
// goal, and the goals spread over the match clock into the goal list.
#include "us_frontend/routines.hpp"

#include "competition_block.hpp"
#include "result_entries.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/match.hpp"

namespace us::frontend {
namespace {

using namespace competition;

// For each side the code ranks slots 1 to 10 twice, once as scorers and once as assistants, and
// leaves the two orders in fixed memory lists. The number of goals is already in the team records,
// so only who, when and how is drawn here. A goal_picker then takes slots from the top of those
// lists, as deep as a randomly chosen table entry allows. Clock and period are written to the
// match's own memory before each goal is recorded. Results depend on the order of the generator
// calls, so moving one changes the goals that follow.
constexpr uint32_t first_ranked_slot = 1;
constexpr uint32_t last_ranked_slot = 10;
// The clock restarts after this many units, and the first goal of a side starts from a draw of 1
// to 300.
constexpr uint16_t period_units = 300;
constexpr uint8_t no_assistant = 0xFF;
constexpr uint8_t level_period = 3;
constexpr int64_t line_bonus_factor = 60;
constexpr int64_t slot_bonus_factor = 50;

// What differs between the two rankings: items, weights, bonuses and the flag's weight.
struct ranking_kind {
    uint32_t items;
    uint32_t weights;
    uint32_t count;
    uint32_t line_bonuses;
    uint32_t slot_bonuses;
    // Added once and unscaled, unlike the line and slot bonuses, which are multiplied by 60 and
    // 50.
    int64_t flag_bonus;
};

// With these factors the flag's 180 is worth three points of line bonus to a scorer. For
// assistants its 100 equals two points of slot bonus.
constexpr ranking_kind scorers{ram::scorer_items, ram::scorer_item_weights, 9, ram::scorer_line_bonuses, ram::scorer_slot_bonuses, 180};
constexpr ranking_kind assistants{ram::assistant_items, ram::assistant_item_weights, 6, ram::assistant_line_bonuses,
                                  ram::assistant_slot_bonuses, 100};

bool eligible(const routine& r, uint32_t s, uint32_t slot) {
    return r.call<uint32_t>(engine::fn::test_player_eligible_attrs, s, slot) != 0;
}

// Weights and bonuses are read as signed bytes, so a table entry can lower a score as well as
// raise it.
int8_t signed_byte_at(const routine& r, uint32_t addr) { return r.span<int8_t>(addr, 1)[0]; }

// The score is a weighted sum of position ratings plus three bonuses. With a single item of weight
// 2 and rating 70, a line bonus of 1, a slot bonus of -1 and the scorers' flag set, it is 140 + 60
// - 50 + 180 = 330. An ineligible slot merely scores 0 and is not removed here, which is why the
// pickers test eligibility again.
void rank_players(const routine& r, const ranking_kind& kind) {
    const auto [s, w, list_addr] = r.args<uint8_t, int16_t, uint32_t>();
    rank_slots(r, first_ranked_slot, last_ranked_slot, list_addr, [&, s = s, w = w](uint32_t j) {
        int64_t score = 0;
        if (eligible(r, s, j)) {
            for (uint32_t k = 0; k < kind.count; k++) {
                const int8_t item = signed_byte_at(r, kind.items + k);
                const int32_t rating = r.call<int16_t>(engine::fn::rate_lineup_player_in_position, s, j, static_cast<uint8_t>(item), w);
                score += int64_t{signed_byte_at(r, kind.weights + k)} * rating;
            }
            const uint32_t line = r.call<uint32_t>(engine::fn::get_formation_slot_line, s, j) & 0xFF;
            const uint32_t slot_byte = r.call<uint32_t>(engine::fn::get_formation_entry_byte5, s, j) & 0xFF;
            const bool flag = (r.call<uint32_t>(engine::fn::get_formation_entry_bit7_of_byte4, s, j) & 0xFF) != 0;
            score += line_bonus_factor * signed_byte_at(r, kind.line_bonuses + line) +
                     slot_bonus_factor * signed_byte_at(r, kind.slot_bonuses + slot_byte) + (flag ? kind.flag_bonus : 0);
        }
        return score;
    });
}

void rank_scorers(uint8_t* rdram, recomp_context* ctx) { rank_players(routine(rdram, ctx, fn::rank_scorers), scorers); }
void rank_assistants(uint8_t* rdram, recomp_context* ctx) { rank_players(routine(rdram, ctx, fn::rank_assistants), assistants); }

// The bound is cut to 16 bits before the call and the result masked to 16 bits after it, so only
// the low half of the returned register counts.
uint32_t below(const routine& r, uint32_t bound) {
    return r.call<uint32_t>(engine::fn::get_random_below_u16, static_cast<uint16_t>(bound)) & 0xFFFF;
}
uint32_t draw(const routine& r, fn_addr generator) { return r.call<uint32_t>(generator); }

// How many list bytes a pick of `reach` draws can read (a draw below 0 or 1 reads the first);
// past the ranking area is bad data.
uint32_t reachable(const routine& r, uint32_t list, int32_t reach) {
    const uint32_t n = reach > 0 ? static_cast<uint32_t>(reach) : 1;
    // A read that ends exactly at the end of the area is still accepted, because the sum is the
    // address just past the last byte.
    if (list + n > ram::ranking_area + ram::ranking_area_bytes) {
        r.fatal("a pick depth of %d reads past the ranking area\n", reach);
    }
    return n;
}

// Negative depths become 0 here. Without that, a reach of -1 would turn into a bound of 65535 in
// below() and index far outside the list.
uint32_t draw_bound(int32_t reach) { return reach > 0 ? static_cast<uint32_t>(reach) : 0; }

// Whether a pick can ever end: an eligible line-up slot among the bytes it reaches.
bool any_eligible(const routine& r, uint32_t s, const mem_span<uint8_t>& bytes, uint32_t n) {
    for (uint32_t i = 0; i < n; i++) {
        if (bytes[i] <= last_ranked_slot && eligible(r, s, bytes[i])) {
            return true;
        }
    }
    return false;
}

// The repeated picks of a goal's scorer and assistant; the last picks persist over a side's goals.
struct goal_picker {
    const routine& r;
    uint32_t s;
    int32_t depth;
    // Ranked slots start at 1, so the initial 0 in both fields matches no ranked slot and the
    // first goal has no repeat to detect.
    uint8_t last_scorer = 0;
    uint8_t last_assistant = 0;

    uint8_t scorer() {
        // A depth of 4 lets the scorer come from the first five list bytes. The assistant reaches
        // one byte further for the same depth.
        const int32_t reach = depth + 1;
        const uint32_t n = reachable(r, ram::scorer_list, reach);
        const mem_span<uint8_t> list = r.span<uint8_t>(ram::scorer_list, n);
        // Without this check the loop below could never end when the reachable bytes hold no
        // eligible slot.
        if (!any_eligible(r, s, list, n)) {
            // No draw can end on an eligible slot: the best-ranked eligible one scores.
            const mem_span<uint8_t> ranked = r.span<uint8_t>(ram::scorer_list, last_ranked_slot);
            uint8_t c = first_ranked_slot;
            // Walking from the worst rank to the best lets the last assignment win, so c ends as
            // the highest-ranked eligible slot, or stays 1 if there is none.
            for (uint32_t i = last_ranked_slot; i-- > 0;) {
                if (ranked[i] <= last_ranked_slot && eligible(r, s, ranked[i])) {
                    c = ranked[i];
                }
            }
            last_scorer = c;
            return c;
        }
        uint8_t c;
        do {
            c = list[below(r, draw_bound(reach))];
            // A repeated scorer is still accepted. The extra draw only advances the generator and
            // its value is dropped.
            if (c == last_scorer) {
                draw(r, engine::fn::next_lfsr16_mod4);
            }
            last_scorer = c;
        } while (c > last_ranked_slot || !eligible(r, s, c));
        return c;
    }

    uint8_t assistant(uint8_t c) {
        const int32_t reach = depth + 2;
        const uint32_t n = reachable(r, ram::assistant_list, reach);
        const mem_span<uint8_t> list = r.span<uint8_t>(ram::assistant_list, n);
        if (!any_eligible(r, s, list, n)) {
            last_assistant = 0;
            return no_assistant;
        }
        uint8_t e;
        do {
            e = list[below(r, draw_bound(reach))];
            if (e == c || e == last_assistant) {
                if (draw(r, engine::fn::next_lfsr16_mod4) == 0) {
                    last_assistant = 0;
                    return no_assistant;
                }
            } else {
                last_assistant = e;
            }
        } while (e > last_ranked_slot || !eligible(r, s, e));
        return e;
    }
};

mem_ref<int16_t> goals(const routine& r, uint32_t s) { return {r.rdram(), r.at(us::ram::team_records, s).addr() + 0x0C}; }

void pick_ranked_players_random(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::pick_ranked_players_random);
    const int16_t round = r.arg<int16_t>();
    const uint32_t entry = r.call<uint32_t>(engine::fn::get_mode_entry, int32_t{round});
    // The halfword at +2 of the round's mode entry goes to both rankings, which pass it on to the
    // position rating.
    const int16_t w = r.span<int16_t>(entry + 2, 1)[0];
    // These refer to the match's memory and are not local copies. record_goal_at gets no time
    // argument, so both must hold the goal's time before it is called.
    const mem_ref<uint16_t>& clock = match::ram::clock_seconds_elapsed(rdram);
    const mem_ref<uint8_t>& period = ram::match_period(rdram);
    for (uint32_t s = 0; s < sides; s++) {
        // The lists are shared by the two sides and overwritten on each pass, so the rankings must
        // run before this side's picks.
        r.call(fn::rank_scorers, s, w, ram::scorer_list);
        r.call(fn::rank_assistants, s, w, ram::assistant_list);
        // The count is copied before the loop, which fixes the number of passes whatever the calls
        // inside do to the record.
        const int32_t g = goals(r, s);
        // More goals widen the choice of depth entries: 2 goals draw from the first 16, 4 goals
        // from the first 32, and 5 or more from all 64 that the draw can address.
        const uint32_t pick = g < 3 ? draw(r, engine::fn::next_lfsr16_mod16) : below(r, g >= 5 ? 64 : 32);
        goal_picker picker{r, s, r.span<int8_t>(ram::scorer_depths, ram::scorer_depth_count)[pick]};
        // Side 1's goals are numbered after side 0's. At 2-3, side 0 uses indexes 0 and 1, and
        // side 1 uses 2 to 4.
        const int32_t offset = s == 0 ? 0 : goals(r, 0);
        clock = static_cast<uint16_t>(below(r, period_units) + 1);
        period = 0;
        for (int32_t k = 0; k < g; k++) {
            const uint8_t c = picker.scorer();
            const uint8_t e = picker.assistant(c);
            const uint32_t a = draw(r, engine::fn::next_lfsr16_mod16);
            const uint32_t b = draw(r, engine::fn::next_lfsr16_mod4);
            // Integer division drops the fraction: with a = 10 and b = 3 the value is 30 / 4 = 7.
            // Adding 1 to b rules out a division by zero.
            const uint16_t value = static_cast<uint16_t>((3 * a) / (b + 1));
            const bool own_goal = draw(r, engine::fn::next_lfsr16_mod16) == 0;
            // For an own goal the opposing side is passed with the flag set, while the index still
            // counts among side s's goals and the side's counter is left alone.
            r.call(engine::fn::record_goal_at, own_goal ? s ^ 1 : s, uint32_t{c}, uint32_t{e}, own_goal ? 1u : 0u, value,
                   static_cast<uint32_t>(k + offset));
            if (!own_goal) {
                r.call(engine::fn::inc_team_counter_db6, s);
            }
            // The next goal comes 1 to 60 units later. From 290 a step of 20 gives 310, which
            // becomes clock 10 in period 1.
            clock = static_cast<uint16_t>(clock + below(r, 60) + 1);
            if (clock >= period_units) {
                period = 1;
                clock = static_cast<uint16_t>(clock - period_units);
                if (clock >= period_units) {
                    clock = static_cast<uint16_t>(clock - period_units);
                    period = 2;
                }
            }
        }
    }
    // The period still holds what side 1's goals left behind, so it is settled here from the final
    // score. Level scores store 3, and a decided match never stays at 0.
    if (goals(r, 0).get() == goals(r, 1).get()) {
        period = level_period;
    } else if (period == 0) {
        period = 1;
    }
}

} // namespace

// The rankings are registered as well as the main routine, because that routine reaches them
// through r.call and not by a direct C++ call.
routine_table competition_goal_event_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(pick_ranked_players_random),
        US_ROUTINE(rank_scorers),
        US_ROUTINE(rank_assistants),
    };
    return {section, table};
}

} // namespace us::frontend

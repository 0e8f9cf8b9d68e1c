// Player selection and the team draws: the first usable player of an ordered list, the usable
// player nearest a point or a ball-path step, the step at which a dropping ball passes a varied
// height, the random order of the set-piece lanes and their random depths.
#include "us_match/routines.hpp"

#include "team_access.hpp"

namespace us::match {
namespace {

using namespace team;

constexpr uint32_t never_chosen = figure_c4::never_chosen::mask;
constexpr uint16_t nearest_to_step = 0x80; // figure +0xE8
constexpr uint32_t lane_count = pitch_slots;
constexpr uint8_t drawn = 0x80;
constexpr uint8_t taken = 0xFF;
constexpr int16_t deepest_lane = 489;
constexpr uint32_t lane_depth_spread = 100;
constexpr uint32_t drop_heights = 17;
constexpr uint32_t lowest_drop_height = 10;

// A usable player: not a goalkeeper, not barred from being chosen, not the restart taker.
bool usable(const routine& r, const match_figure& f) {
    return f.slot() != 0 && (f.flags_c4() & never_chosen) == 0 && f.addr() != restart_taker(r);
}

// Walks the list in its given order up to the end mark or the last entry. When nobody is usable it
// returns the team's first figure without testing it, so callers get a figure but not always a
// usable one.
void find_available_player_in_list(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::find_available_player_in_list);
    const auto [t, list] = r.args<team_record, uint32_t>();
    for (uint32_t i = 0; i < list_entries; i++) {
        const uint16_t slot = list_entry(r, list, i).index();
        if (slot == no_slot) {
            break;
        }
        const match_figure f = listed_figure(r, t, slot);
        if (usable(r, f)) {
            r.ret(f.addr());
            return;
        }
    }
    r.ret(t.first_figure().get());
}

void find_nearest_available_player(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::find_nearest_available_player);
    const auto [t, z, x] = r.args<uint32_t, float, float>();
    // Sorts into a fixed list in game memory, so each call overwrites the order left by the one
    // before. The path-step search below uses a list of its own.
    r.call(fn::sort_team_players_by_distance, t, ram::point_distance_list, z, x);
    r.ret(r.call<uint32_t>(fn::find_available_player_in_list, t, ram::point_distance_list));
}

void find_available_player_near_path_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::find_available_player_near_path_step);
    const auto [t, s] = r.args<team_record, int32_t>();
    const ball_path_step p = path_step(r, s);
    r.call(fn::sort_team_players_by_distance, t.addr(), ram::path_step_distance_list, p.z().get(), p.x().get());
    // With no active player the first entry is the end of the list and nobody is flagged.
    const uint16_t first = list_entry(r, ram::path_step_distance_list, 0).index();
    if (first != no_slot) {
        // The flag goes to the nearest listed player before the usable test. If he is the
        // goalkeeper, he is flagged while a later entry is returned.
        listed_figure(r, t, first).flags_e8() |= nearest_to_step;
    }
    r.ret(r.call<uint32_t>(fn::find_available_player_in_list, t.addr(), ram::path_step_distance_list));
}

void find_ball_drop_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::find_ball_drop_step);
    const uint32_t cycle = figure_at(r, last_toucher(r)).random_bits();
    // Gives a height from 10 to 26: random bits of 40 leave 6 after division by 17, hence 16.
    const float h = static_cast<float>(cycle % drop_heights + lowest_drop_height);
    r.ret(r.call<int32_t>(fn::find_ball_step_at_height, h));
}

// Draws entries from a working copy, leaving the source table intact, then sorts each of two
// groups. Since both groups end up ascending, chance decides only which entries fall into which
// group, not their order inside it.
void draw_random_entries_without_repeat(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::draw_random_entries_without_repeat);
    const auto [t, destination] = r.args<team_record, uint32_t>();
    const mem_span<uint8_t> table = r.span<uint8_t>(ram::lane_entries, lane_count + 1);
    const mem_span<uint8_t> out = r.span<uint8_t>(destination, lane_count);
    uint8_t work[lane_count + 1];
    for (uint32_t i = 0; i <= lane_count; i++) {
        work[i] = table[i];
    }
    for (uint32_t left = lane_count; left >= 1; left--) {
        // The number counts free entries, not positions. With i = 2 and entry 0 already taken, the
        // scan passes entries 1 and 2 and stops at 3.
        uint32_t i = random_below(r, left);
        uint32_t k = 0;
        for (;; k++) {
            // Reached when too few entries are free, for instance because the table itself holds
            // bytes with the top bit set. Stopping here keeps the scan from running on without
            // end.
            if (k == lane_count) {
                r.fatal("the lane table holds fewer than %u entries free to draw\n", left);
            }
            if ((work[k] & drawn) == 0) {
                if (i == 0) {
                    break;
                }
                i--;
            }
        }
        out[lane_count - left] = work[k];
        // The mark 0xFF includes the drawn bit, so the free test above skips this entry from now
        // on.
        work[k] = taken;
    }
    const uint32_t n = r.at(ram::formation_counts, t.formation_index());
    if (n >= lane_count) {
        r.fatal("formation %u splits the lanes after entry %u, past the eleven\n", uint32_t{t.formation_index()}, n);
    }
    // The formation gives the last index of the first group, and both sort bounds are inclusive:
    // with eleven lanes, 4 sorts entries 0 to 4 and then 5 to 10.
    r.call(fn::sort_bytes_ascending, 0, static_cast<int32_t>(n), destination);
    r.call(fn::sort_bytes_ascending, static_cast<int32_t>(n + 1), static_cast<int32_t>(lane_count - 1), destination);
}

void roll_team_depths(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, s1::fn::roll_team_depths);
    const team_record t = r.arg<team_record>();
    for (uint32_t k = 0; k < lane_count; k++) {
        // Takes 0 to 99 off the deepest value, so each limit lies between 390 and 489.
        t.lane_depth_limit(k) = static_cast<int16_t>(deepest_lane - static_cast<int32_t>(random_below(r, lane_depth_spread)));
    }
}

} // namespace

routine_table team_selection_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(find_available_player_in_list),
        US_ROUTINE(find_nearest_available_player),
        US_ROUTINE(find_available_player_near_path_step),
        US_ROUTINE(find_ball_drop_step),
        US_ROUTINE(draw_random_entries_without_repeat),
        US_SECTION_ROUTINE(s1, roll_team_depths),
    };
    return {match_player_section, table};
}

} // namespace us::match

// Team orderings and distance lists: a team's players ranked by distance to a point or by how
// far forward they stand, each figure's distance and bearing to the ball, counts near the ball,
// and the two insertion sorts the whole match uses. Lists hold 8-byte keyed pairs
// {u16 index, u16 unused, f32 key}, ascending by key.
#include "us_match/routines.hpp"

#include <bit>
#include <cmath>

#include "librecomp/calling_convention.hpp"
#include "match_access.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/numbers.hpp"
#include "us_common/routine.hpp"

namespace us::match {
namespace {

// Works on lists of index/key pairs kept in game memory and addressed by their offsets there.
// rank_team_players_by_distance and order_team_players_by_position pack the active figures at the
// front and pass that part to sort_float_keyed_pairs. fill_team_distance_list and
// measure_team_players_to_ball instead leave entry i for slot i, so their lists have to be sorted
// before they read as a ranking. get_first_ranked_teammate and count_players_near_ball read the
// team's own distance list and depend on it being in order already.
constexpr uint32_t list_entries = pitch_slots;
// Keys that sort inactive figures last.
constexpr float inactive_fill_key = 4145296.0f;
// Stands among plain distances, while the fill key above stands among squared ones, so the two
// cannot trade places: as a squared key, 101800 would rank like a distance of only about 319.
constexpr float inactive_measure_key = 101800.0f;
constexpr uint8_t celebration_left_out = 6;
// Compared with squared distances, so a point 100 units away or farther is not found at all.
constexpr int32_t nearest_point_start = 10000;

// A list's entry i; lists are checked whole when taken.
keyed_pair entry(const routine& r, uint32_t list, uint32_t i) {
    return r.view<keyed_pair>(list + i * keyed_pair::size);
}
// Multiplies in 64 bits, so a large entry count cannot wrap to a small size and pass the check.
void require_list(const routine& r, uint32_t list, uint32_t entries) {
    r.require(list, uint64_t{entries} * keyed_pair::size);
}

// Leaves out the root: squares order the same way as distances, and callers that need a true
// distance take the root themselves.
float squared(float a, float b) { return a * a + b * b; }

// Entries first..last (last > first) of `size` bytes from `base`, all in memory.
uint32_t entry_count(const routine& r, int32_t first, int32_t last, uint32_t size, uint32_t base) {
    // Widened before subtracting, because last - first can overflow 32 bits when the two lie far
    // apart. Both ends are included: 3..7 gives 5 entries.
    const int64_t count = int64_t{last} - int64_t{first} + 1;
    r.require(base, static_cast<uint64_t>(count) * size);
    return static_cast<uint32_t>(count);
}

// Packs the active figures into the front of the list with their squared distance to (x, z), then
// sorts that part. With slots 0, 2 and 5 active, entries 0..2 hold those indices in order of
// distance and the rest hold no_slot. The arguments come as z before x. A nonzero mode also leaves
// out figures whose celebration value is 6.
void rank_team_players_by_distance(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::rank_team_players_by_distance);
    const auto [t, list, z, x, mode] = r.args<team_record, uint32_t, float, float, uint32_t>();
    require_list(r, list, list_entries);
    for (uint32_t i = 0; i < list_entries; i++) {
        // Only the index is reset; the key of an unfilled entry keeps its old value, so readers
        // must go by the index to tell where the ranking ends.
        entry(r, list, i).index() = no_slot;
    }
    int32_t n = 0;
    for (uint32_t i = 0; i < pitch_slots; i++) {
        const match_figure f = team_figure(r, t, i);
        if ((mode != 0 && f.celebration() == celebration_left_out) || f.active() == 0) {
            continue;
        }
        const keyed_pair e = entry(r, list, static_cast<uint32_t>(n));
        e.index() = static_cast<uint16_t>(i);
        e.key() = squared(f.pos_x() - x, f.pos_z() - z);
        n++;
    }
    // The last index is inclusive. With no figure listed it is -1, and the sort returns without
    // touching memory.
    r.call(fn::sort_float_keyed_pairs, 0, n - 1, list);
}

// Reads the caller's four arguments and passes them on unchanged, with the mode as a fifth. Mode 0
// keeps the figures that mode 1 leaves out for their celebration value.
void rank_with_mode(const routine& r, uint32_t mode) {
    const auto [t, list, z, x] = r.args<uint32_t, uint32_t, float, float>();
    r.call(fn::rank_team_players_by_distance, t, list, z, x, mode);
}
void sort_team_players_by_distance(uint8_t* rdram, recomp_context* ctx) {
    rank_with_mode(routine(rdram, ctx, fn::sort_team_players_by_distance), 0);
}
void sort_team_players_by_distance_alt(uint8_t* rdram, recomp_context* ctx) {
    rank_with_mode(routine(rdram, ctx, fn::sort_team_players_by_distance_alt), 1);
}

// Gives the best-ranked figure in the team's distance list other than the one asked about. If the
// list starts 4, 7 and the figure is slot 4, the answer is slot 7; for another figure it is slot
// 4. The ranking is taken as it stands: nothing is measured or sorted here.
void get_first_ranked_teammate(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_first_ranked_teammate);
    const match_figure f = r.arg<match_figure>();
    const team_record t = team_of(r, f);
    const uint32_t list = t.distance_list();
    const match_figure first = listed_figure(r, t, entry(r, list, 0).index());
    if (first.addr() != f.addr()) {
        r.ret(first.addr());
        return;
    }
    r.ret(listed_figure(r, t, entry(r, list, 1).index()).addr());
}

void get_nearer_ball_chaser(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_nearer_ball_chaser);
    const match_ball b = ball(r);
    // Room for two pairs of floats, one per chaser at offsets 0 and 8. The second float of each
    // pair is the distance compared below.
    const recomp::StackFrame frame(ctx, 2 * 2 * sizeof(float));
    const uint32_t chaser0 = r.at(ram::team_records, 0).designated_figure();
    const uint32_t chaser1 = r.at(ram::team_records, 1).designated_figure();
    const float z = b.pos_z();
    const float x = b.pos_x();
    r.call<float>(fn::get_angle_and_distance_from_position, chaser0, z, x, frame.addr(0));
    r.call<float>(fn::get_angle_and_distance_from_position, chaser1, z, x, frame.addr(8));
    const float d0 = r.span<float>(frame.addr(0), 2)[1];
    const float d1 = r.span<float>(frame.addr(8), 2)[1];
    // Equally far: the second team's chaser.
    r.ret(d0 < d1 ? chaser0 : chaser1);
}

// Sorts entries first..last of the list in place, both ends included, and leaves entries outside
// that range alone. An empty or one-entry range returns before memory is checked, which callers
// with nothing listed rely on.
void sort_float_keyed_pairs(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::sort_float_keyed_pairs);
    const auto [first, last, list] = r.args<int32_t, int32_t, uint32_t>();
    if (last <= first) {
        return;
    }
    const uint32_t base = list + static_cast<uint32_t>(first) * keyed_pair::size;
    const uint32_t count = entry_count(r, first, last, keyed_pair::size, base);
    const mem_span<uint32_t> words = r.span<uint32_t>(base, 2 * count);
    // Insertion sort, stable: only strictly greater keys move up past the one placed.
    for (uint32_t i = 1; i < count; i++) {
        // Pairs move as two raw words, so the unused halfword travels with its index and the key's
        // bits are not altered by a float conversion.
        const uint32_t index_word = words[2 * i];
        const uint32_t key_word = words[2 * i + 1];
        const float key = std::bit_cast<float>(key_word);
        uint32_t j = i;
        // Shifts larger keys up one place until the slot for this one is free. With keys 2, 5, 3
        // and i = 2, the 5 moves to place 2, the 2 stops the loop, and 3 lands in place 1.
        while (j > 0 && std::bit_cast<float>(words[2 * (j - 1) + 1].get()) > key) {
            words[2 * j] = words[2 * (j - 1)].get();
            words[2 * j + 1] = words[2 * (j - 1) + 1].get();
            j--;
        }
        words[2 * j] = index_word;
        words[2 * j + 1] = key_word;
    }
}

// The same insertion sort for single bytes, compared as unsigned, so 0x80 comes after 0x7F. The
// range is inclusive here too, and its offsets count bytes.
void sort_bytes_ascending(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::sort_bytes_ascending);
    const auto [first, last, array] = r.args<int32_t, int32_t, uint32_t>();
    if (last <= first) {
        return;
    }
    const uint32_t base = array + static_cast<uint32_t>(first);
    const uint32_t count = entry_count(r, first, last, 1, base);
    const mem_span<uint8_t> bytes = r.span<uint8_t>(base, count);
    for (uint32_t i = 1; i < count; i++) {
        const uint8_t v = bytes[i];
        uint32_t j = i;
        while (j > 0 && bytes[j - 1] > v) {
            bytes[j] = bytes[j - 1].get();
            j--;
        }
        bytes[j] = v;
    }
}

// Ranks the active figures by their z as seen in the team's direction of play, then derives two
// line values from the second entry. The distance list is not touched; this one is the team's
// position list.
void order_team_players_by_position(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::order_team_players_by_position);
    const team_record t = r.arg<team_record>();
    const uint32_t list = t.position_list();
    int32_t n = 0;
    for (uint32_t i = 0; i < pitch_slots; i++) {
        const match_figure f = team_figure(r, t, i);
        if (f.active() == 0) {
            continue;
        }
        const keyed_pair e = entry(r, list, static_cast<uint32_t>(n));
        // Stores the figure's own slot value, not the loop counter that the distance lists use.
        e.index() = f.slot().get();
        e.key() = oriented(t, f.pos_z());
        n++;
    }
    // Index of the last valid entry, not a count. It is stored in a byte, so a team with no active
    // figure gets 255.
    t.position_list_last() = static_cast<uint8_t>(n - 1);
    r.call(fn::sort_float_keyed_pairs, 0, n - 1, list);

    // The second-lowest forward position, stale when fewer than two figures are active.
    const float second = entry(r, list, 1).key();
    int16_t last_line = t.ball_forward_z();
    // The line is the lower of the ball's and the second figure's forward position, and never
    // above 0. With the figure at -420.7 and the ball at -300 it becomes -420, as the fraction is
    // cut off; with 35 and 120 it is first 35, then 0.
    if (second < static_cast<float>(last_line)) {
        last_line = static_cast<int16_t>(trunc_w(second));
    }
    if (last_line > 0) {
        last_line = 0;
    }
    t.last_line() = last_line;
    // Follows the figure alone and ignores the ball. With the figure at -100 and the ball at -250,
    // last_line is -250 but this is -100.
    t.last_defender_z() = second <= 0.0f ? static_cast<int16_t>(trunc_w(second)) : int16_t{0};
}

// Writes squared distances to (x, z) for all slots without sorting, so entry i stays slot i.
// Inactive figures keep their entry and get the fill key, which is 2036 squared: they rank behind
// active figures closer than 2036 units.
void fill_team_distance_list(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::fill_team_distance_list);
    const auto [t, z, x, list] = r.args<team_record, float, float, uint32_t>();
    require_list(r, list, list_entries);
    for (uint32_t i = 0; i < pitch_slots; i++) {
        const match_figure f = team_figure(r, t, i);
        const keyed_pair e = entry(r, list, i);
        e.index() = static_cast<uint16_t>(i);
        e.key() = f.active() != 0 ? squared(f.pos_z() - z, f.pos_x() - x) : inactive_fill_key;
    }
}

// Refreshes each figure's screen and pitch measurements to the ball, inactive figures included,
// and writes the team's distance list in slot order. The list keys are plain distances, unlike the
// squared keys of the ranking routines.
void measure_team_players_to_ball(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::measure_team_players_to_ball);
    const team_record t = r.arg<team_record>();
    const match_ball b = ball(r);
    constexpr uint8_t match_view_drawn = 4;
    // The ball is projected only in this scene. In others the angles and distances below use the
    // screen position it already has.
    if (scene3d::ram::scene_number(rdram) == match_view_drawn) {
        const recomp::StackFrame frame(ctx, 8);
        r.call(fn::project_position_to_screen, scene3d::ram::ball_object(rdram).get(), b.screen_x().addr(),
               b.screen_y().addr(), frame.addr());
    }
    // Changes the list key only: the ball_distance and ball_bearing fields still refer to the ball
    // itself.
    const bool to_marker = ball_a::marker_stands_in::get(b.flags_a());
    const uint32_t list = t.distance_list();
    for (uint32_t i = 0; i < pitch_slots; i++) {
        const match_figure f = team_figure(r, t, i);
        const float a = b.screen_y() - f.screen_y();
        const float c = b.screen_x() - f.screen_x();
        f.screen_angle() = r.call<float>(engine::fn::atan2_by_table, a, c);
        f.screen_distance() = std::sqrt(squared(a, c));
        // Runs from the ball to the figure, while the screen differences above run from the figure
        // to the ball. The two angles therefore point opposite ways.
        const float dx = f.pos_x() - b.pos_x();
        const float dz = f.pos_z() - b.pos_z();
        f.ball_distance() = std::sqrt(squared(dx, dz));
        f.ball_bearing() = r.call<float>(engine::fn::atan2_by_table, dx, dz);

        float key = f.ball_distance();
        if (to_marker) {
            const match_figure marker = r.view<match_figure>(ram::ball_marker(rdram));
            key = std::sqrt(squared(f.pos_x() - marker.pos_x(), f.pos_z() - marker.pos_z()));
        }
        // Comes last so that it overrides both the ball and the marker distance.
        if (f.active() == 0) {
            key = inactive_measure_key;
        }
        const keyed_pair e = entry(r, list, i);
        e.index() = static_cast<uint16_t>(i);
        e.key() = key;
    }
}

// Counts listed figures whose ball_distance is at most d, the figure asked about included. It
// stops at the first one farther away, so the list has to be ascending: with distances 40, 90, 150
// and d = 90 the result is 2.
void count_players_near_ball(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::count_players_near_ball);
    const auto [f, d] = r.args<match_figure, int16_t>();
    const team_record t = team_of(r, f);
    const uint32_t list = t.distance_list();
    const float limit = static_cast<float>(d);
    uint16_t n = 0;
    for (uint32_t i = 0; i < list_entries; i++) {
        const match_figure g = listed_figure(r, t, entry(r, list, i).index());
        // Tested before the distance, so an inactive or ball-pushing figure is passed over and
        // does not end the scan early.
        if (g.active() == 0 || figure_c4::pushing_ball::get(g.flags_c4())) {
            continue;
        }
        if (g.ball_distance() > limit) {
            break;
        }
        n++;
    }
    r.ret(n);
}

float squared_to_reference(const match_ball& b, float x, float z) {
    return squared(x - b.reference_x(), z - b.reference_z());
}

// Returns 1 when the first figure is at least as far from the ball's reference point as the
// second, so equal distances also give 1.
void compare_distances_to_ball_reference(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::compare_distances_to_ball_reference);
    const auto [a, c] = r.args<match_figure, match_figure>();
    const match_ball b = ball(r);
    r.ret(squared_to_reference(b, a.pos_x(), a.pos_z()) >= squared_to_reference(b, c.pos_x(), c.pos_z()) ? 1 : 0);
}

// Records {s16 x, s16 z, u32 w}, ended by the first with w = 0.
struct point_record : record_view<point_record> {
    static constexpr uint32_t size = 8;
    using record_view::record_view;
    mem_ref<int16_t> x() const { return field<int16_t, 0>(); }
    mem_ref<int16_t> z() const { return field<int16_t, 2>(); }
    mem_ref<uint32_t> w() const { return field<uint32_t, 4>(); }
};

// Returns the index of the nearest record, or -1 when the list is empty or nothing is closer than
// 100 units. Of equally near points the first is kept.
void find_nearest_point_to_ball_reference(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::find_nearest_point_to_ball_reference);
    const uint32_t list = r.arg<uint32_t>();
    const match_ball b = ball(r);
    int32_t best = nearest_point_start;
    int32_t found = -1;
    // A list without its end record runs into the end of memory, where the view stops it.
    for (uint32_t i = 0;; i++) {
        const point_record p = r.view<point_record>(list + i * point_record::size);
        if (p.w() == 0) {
            break;
        }
        const float d = squared_to_reference(b, static_cast<float>(p.x().get()), static_cast<float>(p.z().get()));
        if (d < static_cast<float>(best)) {
            // The best value is kept as a whole number, so a later point must fall below the cut
            // value to win: after 50.9 is stored as 50, a following 50.2 does not replace it.
            best = trunc_w(d);
            found = static_cast<int32_t>(i);
        }
    }
    r.ret(found);
}

} // namespace

routine_table ordering_routines() {
    // Static, so the entries outlive the call that returns them.
    static constexpr routine_entry table[] = {
        US_ROUTINE(rank_team_players_by_distance),
        US_ROUTINE(sort_team_players_by_distance),
        US_ROUTINE(sort_team_players_by_distance_alt),
        US_ROUTINE(get_first_ranked_teammate),
        US_ROUTINE(get_nearer_ball_chaser),
        US_ROUTINE(sort_float_keyed_pairs),
        US_ROUTINE(sort_bytes_ascending),
        US_ROUTINE(order_team_players_by_position),
        US_ROUTINE(fill_team_distance_list),
        US_ROUTINE(measure_team_players_to_ball),
        US_ROUTINE(count_players_near_ball),
        US_ROUTINE(compare_distances_to_ball_reference),
        US_ROUTINE(find_nearest_point_to_ball_reference),
    };
    return {match_motion_section, table};
}

} // namespace us::match

// Who receives a pass: team-mates ranked inside angular windows around a direction (the stick
// of a human player or a planned direction), with the team's ordering as the last resort; and
// each match step the marker under the team-mate that would receive a pass from the human
// possessor, or under the receiver already designated, hidden at 1000 otherwise.
#include "us_match/routines.hpp"

#include <cmath>
#include <vector>

#include "../motion/motion_access.hpp"
#include "kick_access.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/kernel.hpp"

namespace us::match {
namespace {

using namespace kicks;
using motion::abs_difference;

// The marker object the word 0x800A07CC names.
struct marker_record : record_view<marker_record> {
    static constexpr uint32_t size = 0x6C;
    using record_view::record_view;

    mem_ref<float> x() const { return field<float, 0x00>(); }
    mem_ref<float> height() const { return field<float, 0x04>(); }
    mem_ref<float> z() const { return field<float, 0x08>(); }
    mem_ref<float> scale_a() const { return field<float, 0x0C>(); }
    mem_ref<float> scale_b() const { return field<float, 0x14>(); }
    mem_ref<uint32_t> display_list() const { return field<uint32_t, 0x24>(); }
    mem_ref<uint32_t> flags() const { return field<uint32_t, 0x28>(); }
    mem_ref<float> tilt() const { return field<float, 0x60>(); }
    mem_ref<float> angle() const { return field<float, 0x64>(); }
    mem_ref<float> roll() const { return field<float, 0x68>(); }
};

// What the camera ray leaves: the hit point, and in the word after it the eye's distance to the
// camera's target.
struct ray_hit : record_view<ray_hit> {
    static constexpr uint32_t size = 16;
    using record_view::record_view;

    mem_ref<float> x() const { return field<float, 0x00>(); }
    mem_ref<float> z() const { return field<float, 0x08>(); }
    mem_ref<float> distance() const { return field<float, 0x0C>(); }
};

constexpr uint32_t not_selectable = 0x8000;
constexpr uint32_t resting = 0x1;
constexpr uint16_t human = 0x1;
constexpr uint16_t distance_only = 0x80;
constexpr uint16_t ray_marked = 0x1000;
constexpr uint16_t marker_requests = 0x2 | 0x10;
// Bit 0x04 of the play state's first (high) byte.
constexpr uint16_t pass_pending = 0x0400;
constexpr float uncontrolled_window = 1.0471976f; // 60 degrees
constexpr float first_choice_window = 1.3089969f; // 75 degrees
constexpr float uncontrolled_offset = 0.5f;
constexpr double score_a_offset = 0.25;
constexpr double score_b_offset = 0.5;
constexpr float hidden = 1000.0f;
constexpr float marker_height = 0.1f;
constexpr float marker_scale = 0.25f;
constexpr float human_marker_scale = 0.3f;
// The two flag patterns undo each other. The keep mask clears 0x04000021, the bits ray_set has
// beyond the shared 0x12, and ray_clear removes the 0x40 that marker_set adds. A bit added to one
// pattern has to be cleared by the other.
constexpr uint32_t marker_keep = 0xFBFFFFDE;
constexpr uint32_t marker_set = 0x52;
constexpr uint32_t ray_clear = 0x40;
constexpr uint32_t ray_set = 0x4000033;
constexpr float ray_plane = 0.7f;
constexpr float ray_reference = 100.0f;
constexpr uint32_t no_marker_a = 0x100;
constexpr uint32_t no_marker_b = 0x4;
constexpr uint32_t hide_once_b = 0x40000000;
constexpr uint32_t possessor_blocked = 0x8000 | 0x800;
constexpr uint8_t marker_phase_limit = 9;
constexpr uint32_t control_no_direction = 0x1;
constexpr uint32_t ordered_entries = 11;

// A key of the game's ranking lists: the weight times the angle term, kept in single precision.
float ranked(float weight, float e, double offset) {
    // The offset keeps distance in play when the angle term is zero: weight 20 with offset 0.25
    // gives 15 at e 0.5 and still 5 at e 0. Rounding happens once, at the end.
    return static_cast<float>(static_cast<double>(weight) * (static_cast<double>(e) + offset));
}

// The figure the control record at ball +0x70 drives, for the special-role player.
uint32_t special_role_receiver(const routine& r) {
    return r.view<control_record>(match_ball_record(r).kicker_control()).figure();
}

bool is_special_role(const routine& r, const match_figure& p) { return p.addr() == match_ball_record(r).request_player(); }

// A ranking list in emulated memory, sorted by the motion library's own sort.
class ranking {
public:
    // There is room for 11 pairs and add does not count against that limit, so the caller's loop
    // has to stay within it.
    explicit ranking(const routine& r) : r_(r), frame_(r.ctx(), keyed_pair::size * ordered_entries) {}
    void add(uint32_t index, float key) {
        const keyed_pair e = r_.view<keyed_pair>(frame_.addr() + keyed_pair::size * count_++);
        e.index() = static_cast<uint16_t>(index);
        e.key() = key;
    }
    bool empty() const { return count_ == 0; }
    uint32_t first(const team_record& team) const {
        // Both bounds are inclusive, so an empty list would pass 0 - 1, which wraps to 0xFFFFFFFF;
        // callers test empty() first. The winning entry holds a slot number, which is turned back
        // into a figure here.
        r_.call(fn::sort_float_keyed_pairs, 0u, count_ - 1, frame_.addr());
        return team_figure(r_, team, r_.view<keyed_pair>(frame_.addr()).index()).addr();
    }

private:
    const routine& r_;
    recomp::StackFrame frame_;
    uint32_t count_ = 0;
};

// One pass over the team fills two lists: list1 takes mates inside the angular window, list2
// everyone who passes the filters. list1 decides when it has entries, unless the passer ranks by
// distance and available_only is zero; otherwise list2 does. With both lists empty the result is
// 0.
void find_teammate_towards_direction(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::find_teammate_towards_direction);
    const auto [p, dir, available_only] = r.args<match_figure, float, uint16_t>();
    if (is_special_role(r, p)) {
        r.ret(special_role_receiver(r));
        return;
    }
    const team_record team = team_of(r, p);
    const bool by_distance = (p.flags_f2() & distance_only) != 0;
    ranking list1(r);
    ranking list2(r);
    const recomp::StackFrame local(ctx, 8);
    for (uint32_t i = 0; i < pitch_slots; i++) {
        const match_figure f = team_figure(r, team, i);
        if (f.addr() == p.addr() || f.active() == 0 || (f.flags_c4() & not_selectable) != 0) {
            continue;
        }
        if (available_only != 0 && ((f.control_flags() & human) != 0 || f.slot() == 0)) {
            continue;
        }
        // The angle is the return value, while the distance is left in the second word of local
        // and is overwritten on the next turn.
        const float b = r.call<float>(fn::get_angle_and_distance_from_position, p.addr(), f.pos_z().get(), f.pos_x().get(), local.addr());
        const float d = r.span<float>(local.addr(), 2)[1];
        const float e = abs_difference(r, b, dir);
        if (static_cast<double>(e) < rom_double(r, ram::receiver_list1_window.addr)) {
            list1.add(i, ranked(d, e, rom_double(r, ram::receiver_list1_offset.addr)));
        }
        // Squaring the angle weighs direction above distance: 0.5 radians at distance 20 gives a
        // key of 5, 1 radian at distance 10 gives 10. By distance alone the same two keys are 20
        // and 10.
        list2.add(i, by_distance ? d : e * e * d);
    }
    if (!list1.empty() && (!by_distance || available_only != 0)) {
        r.ret(list1.first(team));
    } else if (!list2.empty()) {
        r.ret(list2.first(team));
    } else {
        r.ret(0);
    }
}

// The best of one scan: the smallest key, the first found among equals.
struct best_pick {
    // Zero marks an empty pick, so the first offer is taken whatever its key and the starting key
    // is not compared.
    uint32_t figure = 0;
    float key = 0.0f;
    float e = 0.0f;
    void offer(uint32_t f, float k, float diff) {
        if (figure == 0 || k < key) {
            figure = f;
            key = k;
            e = diff;
        }
    }
};

// Candidates are gathered once, in slot order, and the scans below share them, so equal keys go to
// the lower slot. Angles come from screen_angle, so dir has to be a direction in that same frame,
// unlike the pitch bearings used above.
void choose_pass_receiver(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::choose_pass_receiver);
    const auto [p, dir] = r.args<match_figure, float>();
    if (is_special_role(r, p)) {
        r.ret(special_role_receiver(r));
        return;
    }
    const team_record team = team_of(r, p);
    struct candidate {
        match_figure f;
        float e;
    };
    std::vector<candidate> selectable;
    for (uint32_t i = 0; i < pitch_slots; i++) {
        const match_figure f = team_figure(r, team, i);
        if (f.addr() != p.addr() && f.active() != 0 && (f.flags_c4() & (resting | not_selectable)) == 0) {
            selectable.push_back({f, abs_difference(r, f.screen_angle(), dir)});
        }
    }
    // Without player control there is a single scan over 60 degrees, keyed by ball distance times
    // (angle + 0.5). Nobody inside the window gives 0, with no wider search.
    if (r.call(fn::check_player_control_state, p.addr()) == 0) {
        best_pick best;
        for (const candidate& c : selectable) {
            if (c.e < uncontrolled_window) {
                best.offer(c.f.addr(), c.f.ball_distance() * (c.e + uncontrolled_offset), c.e);
            }
        }
        r.ret(best.figure);
        return;
    }
    best_pick a;
    for (const candidate& c : selectable) {
        if ((c.f.flags_f2() & ray_marked) == 0 && c.e < first_choice_window) {
            a.offer(c.f.addr(), ranked(c.f.screen_distance(), c.e, rom_double(r, ram::receiver_list_a_offset.addr)), c.e);
        }
    }
    // A ray-marked mate counts only if he is strictly nearer to the direction than the first pick:
    // with a.e at 0.4, one at 0.5 is dropped however close he is. The second scan therefore
    // depends on the first.
    const float window = a.figure != 0 ? a.e : first_choice_window;
    best_pick b;
    for (const candidate& c : selectable) {
        if ((c.f.flags_f2() & ray_marked) != 0 && c.e < window) {
            b.offer(c.f.addr(), ranked(c.f.ball_distance(), c.e, rom_double(r, ram::receiver_list_b_offset.addr)), c.e);
        }
    }
    if (a.figure != 0 && b.figure != 0) {
        // The two keys use different distances, so both picks are scored again on ball distance.
        // The larger offset handicaps the ray-marked one: a.e 0.5 at distance 20 scores 0.75 *
        // 0.75 * 20 = 11.25, b.e 0.25 at distance 15 scores 8.4375, and b wins, as it also would
        // on a tie.
        const float ea = static_cast<float>(a.e + score_a_offset);
        const float eb = static_cast<float>(b.e + score_b_offset);
        const float score_a = ea * ea * r.view<match_figure>(a.figure).ball_distance();
        const float score_b = eb * eb * r.view<match_figure>(b.figure).ball_distance();
        r.ret(score_b <= score_a ? b.figure : a.figure);
        return;
    }
    if (a.figure != 0 || b.figure != 0) {
        r.ret(a.figure != 0 ? a.figure : b.figure);
        return;
    }
    // Reached when both windows were empty: any selectable mate can win now, even one opposite to
    // the direction. Only an empty candidate list gives 0.
    best_pick last;
    for (const candidate& c : selectable) {
        last.offer(c.f.addr(), c.e * c.e * c.f.ball_distance(), c.e);
    }
    r.ret(last.figure);
}

void find_next_teammate_in_order(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::find_next_teammate_in_order);
    const match_figure p = r.arg<match_figure>();
    const kick_team team = kick_team_of(r, p);
    for (uint32_t i = 0; i < ordered_entries; i++) {
        const match_figure f = numbered_figure(r, team, team.ordered_slot(i));
        if (f.addr() != p.addr() && f.active() != 0 && (f.flags_c4() & not_selectable) == 0) {
            r.ret(f.addr());
            return;
        }
    }
    // With no eligible figure the order's first entry is returned, or the second if the first is p
    // himself, without looking at their state. The caller thus gets a figure where the other
    // searches may return 0.
    const match_figure first = numbered_figure(r, team, team.ordered_slot(0));
    r.ret(first.addr() != p.addr() ? first.addr() : numbered_figure(r, team, team.ordered_slot(1)).addr());
}

void is_receiver_marker_wanted(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::is_receiver_marker_wanted);
    // A pending pass settles the matter before the possessor is looked at, so the marker stays
    // wanted while nobody has the ball.
    if ((ram::play_state(rdram) & pass_pending) != 0) {
        r.ret(1);
        return;
    }
    const uint32_t possessor = match_ball_record(r).possessor();
    r.ret(possessor != 0 && (r.view<match_figure>(possessor).request_flags() & marker_requests) != 0 ? 1 : 0);
}

marker_record marker(const routine& r) { return r.view<marker_record>(gfx2d::ram::ball_flight_marker(r.rdram())); }

bool away_list(const routine& r, const match_figure& f) { return team_of(r, f).byte(0x08) != 0; }

// Puts the marker where the camera ray through the figure's screen position meets the plane at
// 0.7. If the ray cast returns 0 nothing is written, so the marker stays at 1000 if it was just
// hidden, otherwise at its last position.
void place_marker_by_camera_ray(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::place_marker_by_camera_ray);
    const match_figure f = r.arg<match_figure>();
    const recomp::StackFrame local(ctx, ray_hit::size);
    if (r.call(fn::cast_camera_ray_to_plane, local.addr(), local.addr() + 12, f.screen_x().get(), f.screen_y().get(),
               ray_plane) == 0) {
        return;
    }
    const ray_hit hit = r.view<ray_hit>(local.addr());
    const marker_record m = marker(r);
    const float scale = times_double(r, r.call<float>(engine::fn::atan2_by_table, ray_reference, hit.distance().get()),
                                     ram::receiver_ray_scale.addr);
    m.scale_a() = scale;
    m.scale_b() = scale;
    m.x() = hit.x().get();
    m.height() = 0.0f;
    m.z() = hit.z().get();
    m.tilt() = 0.0f;
    m.roll() = 0.0f;
    // The bearing is read through designated_receiver and not through f, so place_receiver_marker
    // has to store that address before it calls here.
    const match_figure receiver = r.view<match_figure>(ram::designated_receiver(rdram));
    m.angle() = times_double(r, receiver.ball_bearing() + half_pi_f, ram::receiver_ray_angle_scale.addr);
    m.display_list() =
        away_list(r, f) ? gfx2d::ram::receiver_ray_marker_list_away : gfx2d::ram::receiver_ray_marker_list_home;
    m.flags() = (m.flags() & ~ray_clear) | ray_set;
}

void place_receiver_marker(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::place_receiver_marker);
    const match_figure f = r.arg<match_figure>();
    // Stored first because the camera-ray path reads it back, and later steps reuse it.
    ram::designated_receiver(rdram) = f.addr();
    if ((f.flags_f2() & ray_marked) != 0) {
        r.call(fn::place_marker_by_camera_ray, f.addr());
        return;
    }
    const marker_record m = marker(r);
    m.x() = f.pos_x().get();
    m.height() = marker_height;
    m.z() = f.pos_z().get();
    const float scale = (f.control_flags() & human) != 0 ? human_marker_scale : marker_scale;
    m.scale_a() = scale;
    m.scale_b() = scale;
    m.display_list() = away_list(r, f) ? gfx2d::ram::ball_flight_marker_list_away : gfx2d::ram::ball_flight_marker_list;
    m.flags() = (m.flags() & marker_keep) | marker_set;
}

// With a receiver designated, odd frames only move the marker after him and even frames take the
// full path, as does a step with none designated. The full path hides the marker first and places
// it again only once a receiver is settled, so a failed test on the way leaves it hidden.
void update_receiver_marker(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::update_receiver_marker);
    const ball_record b = match_ball_record(r);
    // The flag is used up here. Because the frame test hangs on the else, this step takes the full
    // path even on an odd frame.
    if ((b.flags_b() & hide_once_b) != 0) {
        b.flags_b() &= ~hide_once_b;
    } else if ((ram::match_frame_counter(rdram) & 1) != 0 && ram::designated_receiver(rdram) != 0) {
        r.call(fn::place_receiver_marker, ram::designated_receiver(rdram).get());
        return;
    }
    const marker_record m = marker(r);
    m.x() = hidden;
    m.z() = hidden;
    // A wanted marker keeps the receiver already designated, so this has to come before he is
    // cleared below.
    if (r.call(fn::is_receiver_marker_wanted) != 0 && ram::designated_receiver(rdram) != 0) {
        r.call(fn::place_receiver_marker, ram::designated_receiver(rdram).get());
        return;
    }
    // Cleared ahead of the tests that follow, so a hidden marker leaves no old receiver for the
    // odd-frame shortcut.
    ram::designated_receiver(rdram) = 0;
    const uint32_t possessor = b.possessor();
    if (kernel::ram::match_scene_mode(rdram) >= marker_phase_limit || possessor == 0 || (b.flags_a() & no_marker_a) != 0 ||
        b.kicker_control() != 0) {
        return;
    }
    const match_figure p = r.view<match_figure>(possessor);
    if ((p.control_flags() & human) == 0 || (p.flags_c4() & possessor_blocked) != 0 || (b.flags_b() & no_marker_b) != 0) {
        return;
    }
    const bool controlled = r.call(fn::check_player_control_state, p.addr()) != 0;
    const control_record c = r.view<control_record>(p.control());
    const float dir = controlled ? c.screen_direction() : c.input_direction();
    uint32_t receiver = 0;
    // The directional choice needs a controlled possessor and bit 0x1 clear in his control record.
    // Otherwise receiver stays 0 and the team's order decides, as it does when the choice itself
    // returns 0.
    if ((c.flags() & control_no_direction) == 0 && controlled) {
        receiver = r.call(fn::choose_pass_receiver, p.addr(), dir);
    }
    if (receiver == 0) {
        receiver = r.call(fn::find_next_teammate_in_order, p.addr());
    }
    r.call(fn::place_receiver_marker, receiver);
}

} // namespace

routine_table receiver_choice_routines() {
    // Static storage keeps the entries alive after the return, so the result can refer to them.
    static constexpr routine_entry table[] = {
        US_ROUTINE(choose_pass_receiver),
        US_ROUTINE(find_teammate_towards_direction),
        US_ROUTINE(is_receiver_marker_wanted),
        US_ROUTINE(place_marker_by_camera_ray),
        US_ROUTINE(place_receiver_marker),
        US_ROUTINE(find_next_teammate_in_order),
        US_ROUTINE(update_receiver_marker),
    };
    return {match_motion_section, table};
}

} // namespace us::match

// The target callbacks the scenes' action records call by number (section 9): each takes the
// figure and sets its target point round the team's gathering point, the focus figure, the goal
// or the ball in the net; a few start a pair's action or let a figure go when the scene is over.
#include "scene_access.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_match/routines.hpp"

namespace us::match {
namespace {

using namespace scenes;

constexpr uint16_t pair_action = 101;
constexpr uint16_t gathering_turn_action = 55;
constexpr uint16_t ring_animation = 376;
// Taken off both figures by start_pair_action, together with the record and its control marks.
constexpr uint32_t record_set_mark = 0x400; // figure +0xC4
constexpr uint16_t behind_focus_mark = 0x1;  // figure +0xEA
// Scene flags of the walk round a post to fetch the ball from the net.
constexpr uint16_t rounding_post = 0x8, past_post = 0x10;
constexpr float goal_line = 509.0f;
// Used with both signs as the x of the two posts when in_line_with_goal takes their bearings.
constexpr float post_x = 37.5f;

team_record team_of_figure(const routine& r, const match_figure& f) { return team_of(r, f); }
// Reads the line-up bit of the match word, which is a different test from attacks_plus_z. The
// callbacks about a team's own goal use the latter, so the two must not be swapped.
bool mirrored_half(const team_record& t) { return (t.match_word() & lines_up_minus_z) != 0; }
uint32_t rotated_slot(const routine& r, const match_figure& f) {
    return r.call(fn::get_rotated_slot_index, f.addr());
}
// Targets are whole units, so the other figure's position loses its fraction.
void target_position_of(const match_figure& f, const match_figure& other) {
    set_target(f, truncated(other.pos_z().get()), truncated(other.pos_x().get()));
}
void keep_own_position(const routine& r, const match_figure& f) { r.call(fn::set_player_target_to_position, f.addr()); }

void target_arc_by_slot(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::target_arc_by_slot);
    const match_figure f = r.arg<match_figure>();
    const uint32_t k = rotated_slot(r, f);
    // The product is formed in double and narrowed once at the end; multiplying in float could
    // round to a different angle.
    const float angle = static_cast<float>(ram::arc_angle_factor(rdram) * static_cast<double>(r.at(ram::arc_angle_steps, k).get()));
    const float radius = r.at(ram::arc_radii, k);
    // Mirroring changes the sign of the centre's z alone. The centre's x of 291, the radius and
    // the angle are the same for both halves.
    target_polar(r, f, mirrored_half(team_of_figure(r, f)) ? -150.0f : 150.0f, 291.0f, radius, angle);
}

// Takes x from a table by rotated slot and depth from the figure's random bits, then corrects the
// result for a figure that is already about the goal.
void target_behind_goal_line_by_slot(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::target_behind_goal_line_by_slot);
    const match_figure f = r.arg<match_figure>();
    const bool minus = mirrored_half(team_of_figure(r, f));
    // Gives 0 to 29, hence a depth from 494 to 523 at one end and from -524 to -495 at the other.
    // It comes from the figure's stored bits, so the depth stays put from call to call as long as
    // those bits do.
    const int32_t spread = f.random_bits() % 30;
    f.target_z() = static_cast<int16_t>(minus ? spread - 524 : spread + 494);
    f.target_x() = static_cast<int16_t>(r.at(ram::goal_line_slot_x, rotated_slot(r, f)).get());
    // A figure already in the goal stays where it is; one just short of the line keeps its depth.
    if (std::fabs(f.pos_x().get()) < 40.0f) {
        // Turning the sign makes one pair of limits serve both ends. On the minus side a figure at
        // -506 becomes 506 and keeps its whole position; one at -500 becomes 500, keeps its depth,
        // and still takes its x from the slot table.
        const float z = minus ? -f.pos_z() : f.pos_z();
        if (z > 504.0f) {
            keep_own_position(r, f);
        } else if (z > 499.0f) {
            f.target_z() = truncated(f.pos_z().get());
        }
    }
}

void formation_spot(const routine& r, const match_figure& f) {
    r.call(fn::set_player_formation_target, f.addr(), uint32_t{team_of_figure(r, f).side_index()});
}

void target_mirrored_formation_spot(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::target_mirrored_formation_spot);
    const match_figure f = r.arg<match_figure>();
    formation_spot(r, f);
    // Reads back the target that formation_spot has just written, so the order matters. Both signs
    // are turned, which reflects the spot through the centre: 120, -45 becomes -120, 45.
    set_target(f, static_cast<int16_t>(-f.target_z()), static_cast<int16_t>(-f.target_x()));
}

void target_formation_spot(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::target_formation_spot);
    formation_spot(r, r.arg<match_figure>());
}

// Aims 20 units nearer to the halfway line than the team's point: 200 becomes 180 and -200 becomes
// -180. A z of 0 counts with the negative side and becomes 20.
void target_near_team_point(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::target_near_team_point);
    const match_figure f = r.arg<match_figure>();
    const team_record t = team_of_figure(r, f);
    const int32_t z = t.team_point_z();
    set_target(f, static_cast<int16_t>(z <= 0 ? z + 20 : z - 20), t.team_point_x());
}

// Shared by two callbacks that differ just in the routine they are registered as.
void focus_position(const routine& r) { target_position_of(r.arg<match_figure>(), focus_figure(r)); }
void target_focus_position(uint8_t* rdram, recomp_context* ctx) {
    focus_position(routine(rdram, ctx, fn::target_focus_position));
}
void target_focus_position_b(uint8_t* rdram, recomp_context* ctx) {
    focus_position(routine(rdram, ctx, fn::target_focus_position_b));
}

// Moves the team's gathering point to the focus figure before placing this one round it, so other
// callbacks that read the team's point see the change too. The figure's record_step serves here as
// its slot number, not as a delay.
void target_slot_behind_focus(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::target_slot_behind_focus);
    const match_figure f = r.arg<match_figure>();
    const match_figure focus = focus_figure(r);
    set_point(team_of_figure(r, f), truncated(focus.pos_z().get()), truncated(focus.pos_x().get()));
    const float base = static_cast<float>(static_cast<double>(focus.facing()) + ram::behind_focus_offset(rdram));
    r.call(fn::place_figure_at_point_slot, f.addr(), uint32_t{f.record_step()}, ram::slot_angle_steps.addr, base);
    // The request is raised on the followers while the focus figure is in its gathering turn;
    // nothing here takes it back.
    if (focus.action_id() == gathering_turn_action) {
        f.request_flags() |= behind_focus_mark;
    }
}

void target_first_teammate_position(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::target_first_teammate_position);
    const match_figure f = r.arg<match_figure>();
    // The designated figure is the winners' second figure chosen in assign_team_action_records.
    target_position_of(f, figure_at(r, team_of_figure(r, f).designated_figure()));
}

void target_own_goal_mouth(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::target_own_goal_mouth);
    const match_figure f = r.arg<match_figure>();
    // A team that attacks +z has its own goal at -z, hence the signs. The figure keeps its x as
    // far as the mouth allows: 60 becomes 27, and -10.8 becomes -10.
    set_target(f, static_cast<int16_t>(attacks_plus_z(team_of_figure(r, f)) ? -499 : 499),
               static_cast<int16_t>(std::clamp(trunc_w(f.pos_x().get()), -27, 27)));
}

void target_centre_spot(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::target_centre_spot);
    set_target(r.arg<match_figure>(), 0, 0);
}

// Whether a figure wide of the goal mouth can walk straight to the ball: it stands on the
// pitch side of the goal line and its bearing from the ball lies between its bearings to the
// two posts (all brought into one turn first for a team that attacks +z).
bool in_line_with_goal(const routine& r, const match_figure& f, float g) {
    const stack_frame frame(r, 16);
    // The two calls need separate 8-byte areas for the results they write; just the returned
    // angles are used below.
    float to_minus = r.call<float>(fn::get_angle_and_distance_to_point, f.pos_z().get(), f.pos_x().get(), g, -post_x,
                                   frame.local(0));
    float to_plus = r.call<float>(fn::get_angle_and_distance_to_point, f.pos_z().get(), f.pos_x().get(), g, post_x,
                                  frame.local(8));
    const double offset = ram::post_view_offset(r.rdram());
    double h = r.call<float>(fn::wrap_angle_0_2pi, static_cast<float>(static_cast<double>(f.ball_bearing()) + offset));
    // Towards -z the posts' bearings lie on either side of half a turn, with the +x post's the
    // smaller, so they can be compared as they are.
    if (!attacks_plus_z(team_of(r, f))) {
        return f.pos_z() >= -504.0f && to_plus <= h && h <= to_minus;
    }
    // Towards +z the posts' bearings lie on either side of zero, where values would jump by a
    // turn. Those above the offset are lowered by their own table entry so that the -x post's
    // bearing comes out below the +x post's. The figure's bearing and both posts' must go through
    // this before they are compared.
    const auto reduce = [&](double a, uint32_t i) {
        return a > offset ? a - r.at(ram::post_view_reductions, i).get() : a;
    };
    h = reduce(h, 0);
    const double minus = reduce(to_minus, 1);
    const double plus = reduce(to_plus, 2);
    return f.pos_z() <= 504.0f && minus <= h && h <= plus;
}

// Runs in stages held in the record signals: go straight for the ball if the way is open,
// otherwise first make for a spot inside the near post and turn to the ball once there. The
// signals are one shared word and not kept per figure, so the stages fit one figure fetching the
// ball at a time.
void target_ball_in_goal(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::target_ball_in_goal);
    const match_figure f = r.arg<match_figure>();
    const mem_ref<uint16_t> flags = ram::record_signals(rdram);
    if ((flags & rounding_post) != 0) {
        // While the figure is on its way to the post the target is left alone. Coming within 32.5
        // of the middle, or within 6 of the spot, counts as having passed the post, and the same
        // call goes on to set the ball as target.
        if (std::fabs(f.pos_x().get()) < 32.5f || f.target_distance() < 6.0f) {
            flags |= past_post;
        } else {
            return;
        }
    }
    const match_ball b = r.view<match_ball>(::us::ram::ball_pointer(rdram));
    if ((flags & past_post) == 0) {
        const float g = b.pos_z() >= 0.0f ? 504.0f : -504.0f;
        // A figure within 27.5 of the middle skips the bearing test. For one that is wide and has
        // no clear line, say at x = 60 with the ball at z = 512, the target becomes z = 504, x =
        // 27.
        if (std::fabs(f.pos_x().get()) > 27.5f && !in_line_with_goal(r, f, g)) {
            set_target(f, truncated(g), static_cast<int16_t>(f.pos_x() > 0.0f ? 27 : -27));
            flags |= rounding_post;
            return;
        }
    }
    // Set anew on each call that gets this far, so the target follows a ball that is still moving.
    set_target(f, truncated(b.pos_z().get()), truncated(b.pos_x().get()));
}

void target_team_point_past_goal_line(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::target_team_point_past_goal_line);
    const match_figure f = r.arg<match_figure>();
    const team_record t = team_of_figure(r, f);
    // Writes the figure's target, which the test below reads to tell which end it is at.
    r.call(fn::place_at_team_gathering_point, f.addr());
    const bool beyond = f.target_z() <= 0 ? f.pos_z() < -goal_line : f.pos_z() > goal_line;
    if (beyond) {
        // Halfway across towards the point, so the figure comes back round the net.
        const int32_t d = trunc_w(static_cast<float>(f.target_x().get()) - f.pos_x());
        t.team_point_x() = truncated(f.pos_x() + static_cast<float>(d / 2));
        f.target_x() = t.team_point_x().get();
    }
}

void target_team_point_mark_near(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::target_team_point_mark_near);
    const match_figure f = r.arg<match_figure>();
    // The distance tested is the one left from before this call's placement, which is why the test
    // comes first.
    if (f.target_distance() < 70.0f) {
        f.look_mode() = target_given;
    }
    r.call(fn::place_at_team_gathering_point, f.addr());
}

// Aims at a spot d units before the team's point on the line from the figure to it. From the
// centre, with the point at z = 100, x = 0 and d = 27, the target is z = 73. A figure already
// nearer than d is sent back: from z = 90 the target is still 73.
void target_short_of_team_point(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::target_short_of_team_point);
    const auto [f, d] = r.args<match_figure, float>();
    const team_record t = team_of_figure(r, f);
    const float z = t.team_point_z(), x = t.team_point_x();
    // The point itself is set as the target for a moment, because the bearing call works from the
    // figure's target. The z and x read beforehand are then used to draw the target back.
    set_target(f, t.team_point_z(), t.team_point_x());
    r.call(fn::update_player_target_bearing, f.addr());
    const float b = f.target_angle();
    set_target(f, truncated(z - d * cosine(r, b)), truncated(x - d * sine(r, b)));
}

// The members of the two families, each with its fixed values.
template <const routine_id& Id, int Distance>
void short_of_point(uint8_t* rdram, recomp_context* ctx) {
    // Adds a fixed distance and hands over to the shared routine. Two members may use the same
    // distance, since it is the routine they are registered as that tells them apart.
    const routine r(rdram, ctx, Id);
    r.call(fn::target_short_of_team_point, r.arg<uint32_t>(), static_cast<float>(Distance));
}

// Sets no target. Until the team's scene_over flag is up it does nothing; then it takes the record
// away and clears the marks that go with it, leaving the other control flags.
void release_when_scene_over(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::release_when_scene_over);
    const match_figure f = r.arg<match_figure>();
    if ((team_of_figure(r, f).flags_ea4() & scene_over) != 0) {
        f.action_record() = 0;
        f.control_flags() &= static_cast<uint16_t>(~record_marks);
    }
}

void target_off_team_point(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::target_off_team_point);
    const auto [f, a, radius] = r.args<match_figure, float, float>();
    const team_record t = team_of_figure(r, f);
    // The base angle points from the team's point back towards the pitch, and the caller's angle
    // is measured from it. A point behind the goal at +z gives pi, towards -z; a point at the side
    // with x above 0 gives three halves of pi, towards -x. One pair of values thus serves both
    // ends and both sides.
    const float base = (t.flags_ea4() & point_behind_goal) != 0 ? (t.team_point_z() > 0 ? pi_f : 0.0f)
                                                                  : (t.team_point_x() > 0 ? three_half_pi : half_pi);
    target_polar(r, f, t.team_point_z(), t.team_point_x(), radius, a + base);
}

// Holds the two fixed values of an off_point member. The template takes it by reference, so the
// objects passed must have static storage, as the constants below do.
struct off_point_values {
    float angle, radius;
};
template <const routine_id& Id, const off_point_values& V>
void off_point(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    r.call(fn::target_off_team_point, r.arg<uint32_t>(), V.angle, V.radius);
}
// Angles are in radians: 45 degrees here and minus 30 degrees in the next.
constexpr off_point_values off_45_25{0.7853982f, 25.0f};
constexpr off_point_values off_m30_30{-0.5235988f, 30.0f};

// Treats both figures alike: the record and its marks are removed before the pair action is set,
// so neither figure is left holding a scene record while it plays the action.
void start_pair_action(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_pair_action);
    const auto [a, b] = r.args<match_figure, match_figure>();
    for (const match_figure* f : {&a, &b}) {
        f->action_record() = 0;
        f->flags_c4() &= ~record_set_mark;
        f->control_flags() &= static_cast<uint16_t>(~record_marks);
        set_action(r, *f, pair_action);
    }
}

// Starts the pair at once, with no test of distance or facing, unlike
// target_partner_and_pair_when_facing.
void target_stay_and_pair(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, s9::fn::target_stay_and_pair);
    const match_figure f = r.arg<match_figure>();
    keep_own_position(r, f);
    r.call(fn::start_pair_action, f.addr(), ram::scene_partner_figure(rdram).get());
}

// Keeps the figure heading for its partner on each call and starts the pair action once they are
// at most 25 units apart and turned towards each other.
void target_partner_and_pair_when_facing(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::target_partner_and_pair_when_facing);
    const match_figure f = r.arg<match_figure>();
    const match_figure p = figure_at(r, ram::scene_partner_figure(rdram));
    target_position_of(f, p);
    if (distance(r, f.pos_z(), f.pos_x(), p.pos_z(), p.pos_x()) > 25.0f) {
        return;
    }
    const float a = r.call<float>(fn::get_angle_to_point, f.pos_z().get(), f.pos_x().get(), p.pos_z().get(), p.pos_x().get());
    const double window = ram::pair_facing_window(rdram);
    // Facing each other means that this figure looks along the bearing to its partner and the
    // partner looks along the opposite one: with a bearing of 0 the ideal facings are 0 and pi.
    // Both must be off by less than the window.
    if (r.call<float>(fn::get_abs_angle_difference, f.facing().get(), a) < window &&
        r.call<float>(fn::get_abs_angle_difference, p.facing().get(), a + pi_f) < window) {
        r.call(fn::start_pair_action, f.addr(), p.addr());
    }
}

// Measures along the focus figure's direction, not its facing, which target_slot_behind_focus
// uses.
void ahead_of_focus(const routine& r, float d) {
    const match_figure focus = focus_figure(r);
    target_polar(r, r.arg<match_figure>(), focus.pos_z(), focus.pos_x(), d, focus.direction());
}
void target_ahead_of_focus_near(uint8_t* rdram, recomp_context* ctx) {
    ahead_of_focus(routine(rdram, ctx, fn::target_ahead_of_focus_near), 3.94f);
}
void target_ahead_of_focus_far(uint8_t* rdram, recomp_context* ctx) {
    ahead_of_focus(routine(rdram, ctx, fn::target_ahead_of_focus_far), 10.74f);
}

// Places the figure on a ring centred on the team's point and turned with the focus figure's
// direction. Later it pulls the place in towards the focus figure itself.
void target_around_focus_by_slot(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::target_around_focus_by_slot);
    const match_figure f = r.arg<match_figure>();
    const team_record t = team_of_figure(r, f);
    const match_figure focus = focus_figure(r);
    const uint32_t e = f.record_step();
    // Checked before the table is read, because record_step is used as an index here. Entries are
    // three values long: entry 2 has its radius at 6, its angle step at 7 and its frame at 8.
    r.require_index(e, ram::focus_ring_entries, "ring entry");
    const int16_t radius = r.at(ram::focus_ring, 3 * e), step = r.at(ram::focus_ring, 3 * e + 1);
    const int16_t frame = r.at(ram::focus_ring, 3 * e + 2);
    const float angle = static_cast<float>(ram::focus_ring_angle_factor(rdram) * static_cast<double>(step) + static_cast<double>(focus.direction()));
    target_polar(r, f, t.team_point_z(), t.team_point_x(), radius, angle);
    const match_model m = r.view<match_model>(focus.model());
    // The frame comes from the figure's own entry, so members of the ring can start closing in at
    // different moments. Before that, or in another animation, the plain ring place stands.
    if (m.base_animation() != ring_animation || m.current_frame() <= static_cast<float>(frame)) {
        return;
    }
    // Late in the focus figure's celebration the ring closes in to 12 units.
    const float tz = f.target_z(), tx = f.target_x();
    const float d = distance(r, tz, tx, focus.pos_z(), focus.pos_x());
    // Moves the place along the line to the focus figure until 12 units are left: from 40 away it
    // moves 28. A place already within 12 is not pushed outwards.
    if (d - 12.0f > 0.0f) {
        const float b = r.call<float>(fn::get_angle_to_point, tz, tx, focus.pos_z().get(), focus.pos_x().get());
        target_polar(r, f, tz, tx, d - 12.0f, b);
    }
}

void target_own_goal_area_line(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::target_own_goal_area_line);
    const match_figure f = r.arg<match_figure>();
    // The test takes the absolute z, so a figure beyond 450 at either end stays where it is, not
    // just one at its own end.
    if (std::fabs(f.pos_z().get()) > 450.0f) {
        keep_own_position(r, f);
        return;
    }
    set_target(f, static_cast<int16_t>(attacks_plus_z(team_of_figure(r, f)) ? -450 : 450), 0);
}

// The signs follow the team's point, so the figure goes to the corner nearest to it. A coordinate
// of exactly 0 takes the negative side.
void target_corner_area(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::target_corner_area);
    const match_figure f = r.arg<match_figure>();
    const team_record t = team_of_figure(r, f);
    set_target(f, static_cast<int16_t>(t.team_point_z() > 0 ? 490 : -490),
               static_cast<int16_t>(t.team_point_x() > 0 ? 333 : -333));
}

} // namespace

routine_table scene_target_routines() {
    // Callbacks that do nothing have entries of their own, as do members that share one body, so
    // that each can be called under its own routine.
    static constexpr routine_entry table[] = {
        US_ROUTINE(target_arc_by_slot),
        US_ROUTINE(target_behind_goal_line_by_slot),
        US_ROUTINE(target_mirrored_formation_spot),
        US_ROUTINE(target_formation_spot),
        US_TEMPLATE_ROUTINE(scene_target_nothing_a, no_effect<fn::scene_target_nothing_a>),
        US_ROUTINE(target_near_team_point),
        US_ROUTINE(target_focus_position),
        US_TEMPLATE_ROUTINE(scene_target_nothing_b, no_effect<fn::scene_target_nothing_b>),
        US_ROUTINE(target_slot_behind_focus),
        US_TEMPLATE_ROUTINE(scene_target_nothing_c, no_effect<fn::scene_target_nothing_c>),
        US_ROUTINE(target_first_teammate_position),
        US_ROUTINE(target_own_goal_mouth),
        US_ROUTINE(target_centre_spot),
        US_ROUTINE(target_ball_in_goal),
        US_ROUTINE(target_team_point_past_goal_line),
        US_ROUTINE(target_team_point_mark_near),
        US_ROUTINE(target_short_of_team_point),
        US_TEMPLATE_ROUTINE(target_short_7, short_of_point<fn::target_short_7, 7>),
        US_TEMPLATE_ROUTINE(target_short_47, short_of_point<fn::target_short_47, 47>),
        US_TEMPLATE_ROUTINE(target_short_7_b, short_of_point<fn::target_short_7_b, 7>),
        US_TEMPLATE_ROUTINE(target_short_27, short_of_point<fn::target_short_27, 27>),
        US_TEMPLATE_ROUTINE(target_short_12, short_of_point<fn::target_short_12, 12>),
        US_TEMPLATE_ROUTINE(target_short_60, short_of_point<fn::target_short_60, 60>),
        US_ROUTINE(release_when_scene_over),
        US_ROUTINE(target_off_team_point),
        US_TEMPLATE_ROUTINE(target_off_point_45_25, off_point<fn::target_off_point_45_25, off_45_25>),
        US_TEMPLATE_ROUTINE(target_off_point_m30_30, off_point<fn::target_off_point_m30_30, off_m30_30>),
        US_ROUTINE(target_focus_position_b),
        US_TEMPLATE_ROUTINE(scene_target_nothing_d, no_effect<fn::scene_target_nothing_d>),
        US_ROUTINE(start_pair_action),
        US_SECTION_ROUTINE(s9, target_stay_and_pair),
        US_ROUTINE(target_partner_and_pair_when_facing),
        US_ROUTINE(target_ahead_of_focus_near),
        US_ROUTINE(target_around_focus_by_slot),
        US_TEMPLATE_ROUTINE(scene_target_nothing_e, no_effect<fn::scene_target_nothing_e>),
        US_ROUTINE(target_own_goal_area_line),
        US_ROUTINE(target_corner_area),
        US_ROUTINE(target_ahead_of_focus_far),
    };
    return {section, table};
}

} // namespace us::match

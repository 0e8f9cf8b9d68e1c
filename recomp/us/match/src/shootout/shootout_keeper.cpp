// The shoot-out's goalkeeper (section 54): the set-up before each kick (on the goal line, reach
// and catch boxes from its ratings, its marker, the computer's precision, an idle script), its
// input every frame (sideways steps, an early dive before the kick, the dive decision while the
// ball flies), the dive's zone, body target and animation, its motion through the dive, and the
// reaction once the dive's animation has run out.
#include "shootout_access.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/numbers.hpp"
#include "us_common/scene_object.hpp"
#include "us_common/teams.hpp"
#include "us_match/routines.hpp"

namespace us::match {
namespace shootout {

// Turns the goalkeeper's rating step into the factor that scales the dive zones and body offsets.
// The same factor must be used to classify a dive, adjust it and choose its animation, or the
// three would disagree about distances.
float keeper_reach_factor(const routine& r, const shootout_actor& keeper) {
    constexpr int32_t lowest_step = -5, highest_step = 4;
    const int32_t step = r.call<int32_t>(scene3d::fn::get_player_byte2d_class, uint32_t{keeper.keeper_figure()});
    if (step < lowest_step || step > highest_step) {
        r.fatal("the goalkeeper's rating step %d is outside %d..%d", step, lowest_step, highest_step);
    }
    // The table's address points at the entry for step 0, with five entries before it and four
    // after. A negative step wraps when made unsigned and the address addition wraps back: step -5
    // reads 20 bytes below the base.
    return r.span<float>(ram::keeper_reach_factors + static_cast<uint32_t>(4 * step), 1)[0];
}

} // namespace shootout

namespace {

using namespace shootout;

constexpr uint32_t keeper_section = 54;
using A = shootout_actor;
constexpr uint8_t computer = static_cast<uint8_t>(shootout_side::computer_port);

// The set-up.
constexpr float goal_line_z = 502.5f;
constexpr float facing_minus_z = 0.0f;
constexpr float facing_plus_z = 180.0f;
constexpr float base_y = 11.5f;
// Half a unit or more separates the planes used: the body stands at 502.5, the dive aims at 501.5,
// and the marker is drawn 3.5 further out, at 505.
constexpr float goal_plane_z = 501.5f;
constexpr float marker_offset_z = 3.5f;
constexpr float dive_speed = 3.0f;
constexpr uint32_t reach_rating_byte = 0x2B;
constexpr uint32_t catch_rating_byte = 0x2C;
constexpr uint32_t rating_half = 1024;
constexpr float post_x = 37.5f;
constexpr float bar_y = 26.0f;
constexpr float pulse_step = 0.045f;
constexpr uint32_t marker_flags_cleared = 0x20;
constexpr uint32_t marker_shown = 0x4000;
// The match mode in which the team control flags are ignored when the set-up asks whether a human
// has the goalkeeper.
constexpr uint8_t single_kick_mode = 2;

// Steps and dives.
constexpr uint16_t dive_buttons_from = 0x4000;
// Two bits ask for the same direction; either one is enough.
constexpr uint16_t step_one_way = 0x2020;
constexpr uint16_t step_other_way = 0x10;
// A held step starts at 0.508 and grows by 12 percent a frame: after 8 frames it is about 1.258,
// and the ninth would pass 1.275 and is held there. Without a step the speed fades by 2.5 percent
// a frame and drops to 0 once it is 0.508 or less.
constexpr float step_gain = 1.12f;
constexpr float step_fade = 0.975f;
constexpr float fastest_step = 1.275f;
constexpr float slowest_step = 0.508f;
constexpr float body_height = 8.5f;
// The body must stay this far inside the post, so side steps end at x = 37.5 - 2.3 = 35.2.
constexpr float step_limit = 2.3f;
constexpr float early_lunge = 5.0f;
constexpr float early_lunge_from = 18.0f;
constexpr float early_crouch_below = 7.0f;
// A dive that is too late to save still takes at least this many frames, so that it remains
// visible as a movement.
constexpr int32_t shortest_late_dive = 5;
constexpr float degrees_per_radian = 57.29578f;
constexpr uint16_t switch_toggle = 0x4000;
constexpr uint16_t marker_toggle = 0x2;
constexpr uint16_t keeper_switch = 0x8000;
constexpr uint8_t switch_follow_row = 4;

// The allowed fraction of the flight by the distance from the goalkeeper's body point to the aim.
struct allowed_fraction {
    float distance, fraction;
};
// Sorted by distance; the first entry that is far enough counts. The farther the ball's target is
// from the body, the earlier the dive has to start. At a distance of 20 the 22.0 entry applies, so
// with a flight of 40 steps the dive must come by step 30.
constexpr allowed_fraction allowed_fractions[] = {{9.0f, 0.875f}, {12.0f, 0.85f}, {15.0f, 0.825f}, {18.5f, 0.81f},
                                                  {22.0f, 0.75f}, {37.5f, 0.7f},  {47.5f, 0.6f}};
constexpr float farthest_fraction = 0.5f;

// Animations.
constexpr uint32_t anim_crouch = 100;
constexpr uint32_t anim_block = 101;
constexpr uint32_t anim_low_save = 102;
constexpr uint32_t anim_high_save = 98;
constexpr uint32_t anim_side_lunge = 99;
constexpr uint32_t anim_wrong_way = 103;
constexpr uint32_t anim_step = 203;
constexpr uint32_t anim_slow_step = 427;
constexpr uint32_t anim_lean = 309;
constexpr uint32_t anim_rising_lunge = 289;
constexpr uint32_t anim_far_lunge = 291;
constexpr uint32_t anim_caught_low = 299;
constexpr uint32_t anim_caught_side = 293;
// Valid zones are 0 to 8. The default branch of the animation choice stands for zone 8, which is
// why the number is checked before it is used.
constexpr uint32_t dive_zones = 9;

// Four frame numbers that steer a dive: the frame at reach, at the top, at landing, and the last
// one. For zones 3 and 4 the meaning differs: the last frame of the step, then the number of the
// animation that follows it, that animation's reach frame and its last frame.
struct marks {
    uint16_t v[4];
};

void set_marks(const shootout_actor& g, const marks& m) {
    for (uint32_t i = 0; i < A::dive_marks; i++) {
        g.dive_mark(i) = m.v[i];
    }
}

// Animation and marks belong together, since the frame is worked out from the marks. The current
// frame is not reset here; the motion code or the caller sets it.
void set_animation(const match_model& m, uint32_t animation, const shootout_actor& g, const marks& k) {
    m.base_animation() = animation;
    set_marks(g, k);
}

bool plus_z_goal(const shootout_state& s) { return (s.flags() & shootout_state::goal_at_plus_z) != 0; }

// The state record the goalkeeper actor belongs to.
shootout_state keeper_state(const routine& r, const shootout_actor& g) {
    // Works back from the actor to the record that contains it. It is valid only for the
    // goalkeeper actor, which lies at that fixed offset; any other actor would give a wrong
    // address.
    return r.view<shootout_state>(g.addr() - shootout_state::keeper_offset);
}

match_model keeper_model(const routine& r, const shootout_actor& g) { return shootout_model(r, g.keeper_figure()); }

void start_script(const routine& r, const match_model& m, uint32_t script) {
    r.call(scene3d::fn::start_instance_script, m.addr(), script);
}

// The goalkeeper's marker: just behind the goal plane; it shows the box its frame and centre
// square stand for (the extra flag 0x80000 of the set-up).
void create_keeper_marker(const routine& r, const shootout_state& s, const aim_block& a) {
    constexpr uint32_t keeper_marker_flag = 0x00080000;
    create_marker_object(r, a, a.goal_plane_z() + (plus_z_goal(s) ? marker_offset_z : -marker_offset_z),
                         ram::keeper_marker_display_list, marker_flags_cleared);
    // No object may have been created, in which case the address is 0 and there is nothing to
    // flag.
    if (a.marker_object() != 0) {
        r.view<scene_object>(a.marker_object()).flags() |= keeper_marker_flag;
    }
}

float rate_keeper(const routine& r, const match_figure& f, uint32_t byte) {
    return r.call<float>(fn::rate_keeper_for_penalty, f.addr(), byte, rating_half);
}

// The range check is left to a registered routine; the value goes first, then the lower and the
// upper bound.
float clamp_call(const routine& r, float v, float low, float high) {
    return r.call<float>(fn::clamp_float_range, v, low, high);
}

void setup_shootout_keeper(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::setup_shootout_keeper);
    const shootout_state s = state_arg(r);
    const uint8_t side = s.keeping_side();
    const shootout_side e = s.side(side);
    const shootout_actor g = s.keeper();
    // The figure is taken from the keeping side's second figure entry, and its address is stored
    // in the actor, where the later routines look it up.
    const match_figure f = side_figure(r, e, e.second_figure());
    g.keeper_figure() = f.addr();
    const team_player p = r.view<team_player>(f.player());
    const bool plus_z = plus_z_goal(s);
    // For a single kick the goalkeeper stays at the x where the figure already stands. In the
    // shoot-out he starts in the middle of the goal.
    const float x0 = s.kind() == shootout_state::kind_single_kick ? float{f.pos_x()} : 0.0f;

    g.flags() = 0;
    g.position(0) = x0;
    g.position(1) = 0.0f;
    g.position(2) = plus_z ? goal_line_z : -goal_line_z;
    g.angle(0) = 0.0f;
    // An angle of 0 looks towards +z, so the goalkeeper in the goal at +z has to be turned by 180
    // degrees to face the pitch.
    g.angle(1) = plus_z ? facing_plus_z : facing_minus_z;
    for (uint32_t i = 0; i < 7; i++) {
        r.span<float>(g.addr() + 0x70 + 4 * i, 1)[0] = 0.0f;
    }
    g.approach_frames() = 0;
    g.approach_frame() = 0;
    g.dive_zone() = 0;
    // Marks, zone and frame counters are cleared so that nothing from the last kick's dive can
    // steer this one.
    set_marks(g, marks{{0, 0, 0, 0}});
    g.dive_speed() = dive_speed;
    r.call(fn::clear_actor_input, g.addr());

    const aim_block a = g.aim();
    a.state() = 0;
    // The base point is what a centred stick returns the aim to. It starts at the body's x and
    // moves along with his steps.
    a.base_x() = x0;
    a.base_y() = base_y;
    a.goal_plane_z() = plus_z ? goal_plane_z : -goal_plane_z;
    a.aim_x() = x0;
    a.aim_y() = base_y;

    // Better goalkeepers cover more: the reach box from the reach rating, the catch box inside
    // it from the catch byte.
    const float rating = rate_keeper(r, f, p.byte(reach_rating_byte));
    // A rating of 61 gives u = 0.5 and a reach box of half sizes 12.5 - 2 = 10.5 by 9.5 - 1.6 =
    // 7.9. A rating of 99 gives u = 0.12 and about 12.0 by 9.1.
    const float u = (111.0f - rating) * 0.01f;
    const float w = static_cast<float>(p.byte(catch_rating_byte) + 1) * 0.01f;
    const float reach_w = 12.5f - 4.0f * u;
    const float reach_h = 9.5f - 3.2f * u;
    a.reach_half_width() = reach_w;
    a.reach_half_height() = reach_h;
    // A share of the reach box less the width of its frame. With a catch byte of 49, w is 0.5 and
    // the half width 0.5 * 9.85 * 0.9 = 4.43. The bounds keep it from 1 up to the reach box
    // itself.
    a.catch_half_width() = clamp_call(r, w * (reach_w - 0.65f) * 0.9f, 1.0f, reach_w);
    a.catch_half_height() = clamp_call(r, w * (reach_h - 0.65f) * 0.9f, 1.0f, reach_h);
    // The goalkeeper's box stays inside the goal: with a half width of 10.5 the aim stops at 27,
    // where the box's edge is on the post. The height limits do the same for the bar and the
    // ground.
    a.lateral_limit() = post_x - reach_w;
    a.highest_y() = bar_y - reach_h;
    a.lowest_y() = reach_h;

    a.colour_triple() = ram::side_marker_colours + 3 * side;
    a.alpha_phase() = 0.0f;
    a.alpha_step() = pulse_step;
    a.marker_vertices() = ram::keeper_marker_vertices;
    a.marker_display_list() = ram::keeper_marker_display_list;
    // The builder reads the half sizes, the colour address and the vertex address, so all of them
    // must be stored first. The marker object also needs goal_plane_z.
    r.call(fn::build_aim_marker_vertices, a.addr());
    create_keeper_marker(r, s, a);
    r.call(fn::clear_aim_mover, g.keeper_mover().addr());

    uint8_t controller = side_controller(r, s, side);
    // Both control flags at 1 mean that a human has this side whatever the rota says. The value is
    // used only for the test below, so any number other than the computer's would do.
    if (kernel::ram::match_mode(rdram) != single_kick_mode && ram::team_control_any(rdram, side, r.who()) == 1 &&
        ram::team_control_first_only(rdram, side, r.who()) == 1) {
        controller = side;
    }
    if (controller == computer) {
        const float r2 = rate_keeper(r, f, p.byte(reach_rating_byte));
        const int32_t level = s.skill_level();
        const float draw = static_cast<float>(r.rem(console_draw(r), 15u));
        // Made of a draw from 0 to 14, 15 for each level counted from 1, and a rating share of 8
        // in 110, with 99 as the ceiling. At level 3 with a rating of 55 and a draw of 10 it is 10
        // + 60 + 4 = 74, so the mover works with 0.74.
        const float precision = std::min(99.0f, draw + static_cast<float>((level + 1) * 15) + r2 * 0.07272728f);
        const aim_mover m = g.keeper_mover();
        m.precision() = precision * 0.01f;
        // Speed and ramps are all proportional to precision, so one number makes the computer both
        // more exact and quicker: 0.74 gives a speed of about 2.16.
        m.speed() = 2.915f * m.precision();
        m.lowest_ramp() = 0.625f * m.precision();
        m.ramp(0) = 0.625f * m.precision();
        m.ramp(1) = 0.0166f * m.precision();
        // The guess is made last, when the mover's precision and speed are in place.
        choose_keeper_guess(r, g);
    }

    const match_model m = figure_model(r, f.addr());
    m.status() = 0;
    // Mirroring and holding are left from the last dive or catch. Without clearing them the new
    // idle script would run mirrored or with the ball still in his hands.
    m.flags() = (m.flags() & ~uint32_t{model_mirrored | model_keeper_holds}) | model_animates;
    const uint32_t k = r.rem(console_draw(r), uint32_t{ram::keeper_idle_scripts.count});
    start_script(r, m, ram::keeper_idle_scripts(rdram, k, r.who()));
    g.flags() |= A::keeper_idle;
}

// Tests the ball's target against a box centred on the marker's aim and not on the body. The value
// 1 picks the reach box and any other the catch box. Its edges count as inside.
void is_target_in_keeper_box(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::is_target_in_keeper_box);
    const auto [which, a, b] = r.args<uint32_t, aim_block, shootout_ball>();
    const float w = which == 1 ? float{a.reach_half_width()} : float{a.catch_half_width()};
    const float h = which == 1 ? float{a.reach_half_height()} : float{a.catch_half_height()};
    const bool inside = std::fabs(b.aim(0) - a.aim_x()) <= w && std::fabs(b.aim(1) - a.aim_y()) <= h;
    r.ret(uint32_t{inside ? 1u : 0u});
}

void keeper_mirror_side_test(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::keeper_mirror_side_test);
    const auto [s, g] = r.args<shootout_state, shootout_actor>();
    const bool mirrored = (keeper_model(r, g).flags() & model_mirrored) != 0;
    // True when the goal's end and the model's mirroring agree, so at the +z end a mirrored model
    // gives 1 and at the other end an unmirrored one does.
    r.ret(uint32_t{plus_z_goal(s) == mirrored ? 1u : 0u});
}

// Sorts the target by sideways distance a and height d, both measured from the actor's position,
// with limits scaled by the reach factor c. With c = 1, (a, d) = (2, 10) is zone 0, (5, 10) is 3,
// (10, 25) is 5, (20, 5) is 6, (20, 15) is 7 and (30, 15) is 8.
void classify_dive_zone(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::classify_dive_zone);
    const shootout_actor g = r.arg<shootout_actor>();
    const float c = keeper_reach_factor(r, g);
    const float a = std::fabs(g.dive_target(0) - g.position(0));
    const float d = g.dive_target(1) - g.position(1);
    uint32_t zone;
    // Close to the body: low is zone 1 and very high is zone 2. Between them the innermost 2.5
    // needs no movement and gives zone 0, and the rest needs a step and gives zone 3.
    if (a <= 7.5f * c) {
        zone = d < 6.0f * c ? 1 : d > 21.5f * c ? 2 : a <= 2.5f * c ? 0 : 3;
    } else if (a <= 15.5f * c) {
        zone = d < 6.0f * c ? 4 : d > 21.5f * c ? 5 : 3;
    } else {
        // From here height only separates low dives from the rest. A target at 27.5 times c still
        // counts as zone 7.
        zone = d < 11.0f * c ? 6 : a <= 27.5f * c ? 7 : 8;
    }
    r.ret(zone);
}

uint8_t checked_zone(const routine& r, const shootout_actor& g) {
    const uint8_t zone = g.dive_zone();
    // The zone comes from game memory, and a number outside the nine must stop here before it
    // selects a wrong animation or motion.
    r.require_index(zone, dive_zones, "dive zone");
    return zone;
}

// Turns the ball's target into the point the actor's position has to reach, by taking off what the
// chosen pose covers: f sideways and e in height. In zone 7 with a catch and c = 1, a target of
// (20, 19.2) seen from x = 0 becomes (15.1, 1.0). Zones 0, 1 and 3 keep their target.
void adjust_dive_target(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::adjust_dive_target);
    const shootout_actor g = r.arg<shootout_actor>();
    const uint8_t zone = checked_zone(r, g);
    const float c = keeper_reach_factor(r, g);
    // The routine gets only the actor, so the ball is reached through the state record around it.
    const bool strong = (keeper_state(r, g).ball().flags() & shootout_ball::strong_kick) != 0;
    const uint16_t flags = g.flags();
    const bool catches = (flags & A::keeper_catches) != 0;
    float f = 0.0f, e = 0.0f;
    switch (zone) {
    case 2:
    case 5:
        e = strong ? 20.5f : 22.0f;
        break;
    case 6:
        f = catches ? 9.35f : 9.9f;
        e = catches ? 6.95f : 3.1f;
        break;
    case 7:
        f = catches ? 4.9f : strong ? 4.5f : 8.25f;
        e = catches ? 18.2f : strong ? 20.0f : 16.85f;
        break;
    case 8:
        f = catches ? 8.25f : strong ? 4.5f : 6.5f;
        e = catches ? 16.85f : strong ? 20.0f : 18.5f;
        break;
    case 4:
        // Only a step that ends late or with a parry stops 6 short; a catch goes all the way to
        // the ball's x.
        f = (flags & (A::keeper_late | A::keeper_reaches)) != 0 ? 6.0f : 0.0f;
        break;
    default:
        break;
    }
    f *= c;
    e *= c;
    // The offset is always taken back towards the goalkeeper. It cannot carry the target past him:
    // zones 6 to 8 start beyond 15.5c and take off at most 9.9c, and zone 4 starts beyond 7.5c and
    // takes off 6c.
    if (g.dive_target(0) - g.position(0) < 0.0f) {
        f = -f;
    }
    g.dive_target(0) = g.dive_target(0) - f;
    // The body cannot go below the ground, so a negative height becomes 0.
    g.dive_target(1) = std::max(g.dive_target(1) - e, 0.0f);
}

// The save by height h above the goalkeeper, for zone 0 (limits in multiples of c, the first
// one included) and zone 3 (its first limit in plain units): the animation, its reach frame and
// its last frame.
struct save_choice {
    uint32_t animation;
    uint16_t reach, last;
};

save_choice choose_save(float h, float first_limit, float c, bool catches, bool strong, bool zone_0) {
    if (h <= first_limit) {
        if (catches) {
            return strong ? save_choice{anim_caught_low, 9, 94} : save_choice{356, 16, 62};
        }
        // Among low parries the ball's speed decides first; a weaker shot still gets the same save
        // when it comes at 12.2 or higher, and 353 below that.
        return strong || h >= 12.2f ? save_choice{anim_low_save, 7, 34} : save_choice{353, 19, 42};
    }
    if (catches) {
        // A catch up to 19.5 times c uses animation 300, whose reach frame is 18 when standing in
        // zone 0 and 9 after the step of zone 3.
        return h < 19.5f * c ? save_choice{300, static_cast<uint16_t>(zone_0 ? 18 : 9), 79} : save_choice{357, 20, 75};
    }
    return strong && h <= 16.0f * c ? save_choice{anim_high_save, 10, 42} : save_choice{352, 24, 57};
}

void start_dive_animation(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_dive_animation);
    const auto [s, g, b] = r.args<shootout_state, shootout_actor, shootout_ball>();
    const match_model m = keeper_model(r, g);
    set_marks(g, marks{{0, 0, 0, 0}});
    const uint8_t zone = checked_zone(r, g);
    const bool catches = (g.flags() & A::keeper_catches) != 0;
    const bool strong = (b.flags() & shootout_ball::strong_kick) != 0;
    const float c = keeper_reach_factor(r, g);
    // The height used here is the one after adjust_dive_target. For zones 0 and 3, which choose by
    // it, that routine takes nothing off, so it is still the ball's own height.
    const float h = g.dive_target(1) - g.position(1);
    // Set below for several parrying or missed dives that leave the ground, and not for catches.
    // Zone 5 sets its flag later, when its jump is chosen.
    bool flight = false;
    switch (zone) {
    case 0: {
        const save_choice v = choose_save(h, 13.5f * c, c, catches, strong, true);
        set_animation(m, v.animation, g, marks{{v.reach, v.last, v.last, v.last}});
        break;
    }
    case 1:
        if (catches) {
            set_animation(m, 294, g, marks{{22, 73, 73, 73}});
        } else {
            set_animation(m, anim_block, g, marks{{15, 42, 42, 42}});
        }
        break;
    case 2:
        if (catches) {
            set_animation(m, 290, g, marks{{15, 18, 64, 64}});
        } else if (strong) {
            set_animation(m, anim_rising_lunge, g, marks{{20, 34, 55, 55}});
            flight = true;
        } else {
            set_animation(m, 354, g, marks{{16, 24, 43, 43}});
            flight = true;
        }
        break;
    case 3: {
        const save_choice v = choose_save(h, 13.5f, c, catches, strong, false);
        // The step animation runs first; the save chosen above is kept in the marks and started by
        // dive_frame once the step is done.
        set_animation(m, anim_step, g, marks{{15, static_cast<uint16_t>(v.animation), v.reach, v.last}});
        break;
    }
    case 4:
        if (catches) {
            set_animation(m, anim_step, g, marks{{15, 294, 22, 73}});
        } else {
            set_animation(m, anim_step, g, marks{{15, static_cast<uint16_t>(anim_crouch), 16, 41}});
        }
        break;
    case 5:
        // Only the step is set up here. The jump that follows depends on the flags at mid
        // approach, and dive_frame replaces the animation and the marks then.
        set_animation(m, anim_step, g, marks{{15, 15, 15, 15}});
        break;
    case 6:
        if (catches) {
            set_animation(m, anim_caught_side, g, marks{{25, 29, 39, 49}});
        } else {
            set_animation(m, anim_side_lunge, g, marks{{16, 20, 27, 141}});
            flight = true;
        }
        break;
    case 7:
        if (catches) {
            set_animation(m, 358, g, marks{{14, 24, 40, 112}});
        } else if (strong) {
            set_animation(m, 355, g, marks{{10, 21, 35, 85}});
            flight = true;
        } else {
            set_animation(m, 359, g, marks{{10, 21, 35, 86}});
            flight = true;
        }
        break;
    default:
        if (catches) {
            set_animation(m, 292, g, marks{{17, 25, 41, 121}});
        } else if (strong) {
            set_animation(m, 355, g, marks{{10, 21, 35, 85}});
            flight = true;
        } else {
            set_animation(m, anim_far_lunge, g, marks{{17, 27, 41, 98}});
            flight = true;
        }
        break;
    }
    if (flight) {
        g.flags() |= A::keeper_flight;
    }
}

float allowed_fraction_at(float e) {
    for (const allowed_fraction& a : allowed_fractions) {
        if (e <= a.distance) {
            return a.fraction;
        }
    }
    return farthest_fraction;
}

// Fixes the outcome and the whole course of the dive in one go. The flags set first (catch, reach
// or late) are read by the target adjustment and by the animation choice, and the zone is needed
// by both, so the order of the calls below must stay.
void commit_dive(const routine& r, const shootout_state& s, const shootout_actor& g, const shootout_ball& b) {
    const aim_block a = g.aim();
    if (r.call(fn::is_target_in_keeper_box, uint32_t{1}, a.addr(), b.addr()) != 0) {
        // The distance is measured from a point 8.5 above the feet, about which the body
        // stretches, and not from the marker.
        const float ex = b.aim(0) - g.position(0), ey = b.aim(1) - (g.position(1) + body_height);
        const float e = std::sqrt(ex * ex + ey * ey);
        const float done = static_cast<float>(b.steps_taken()) / static_cast<float>(b.flight_steps());
        // With a target 20 away the allowed share is 0.75. In a flight of 40 steps a press at step
        // 30 is in time, while step 31 gives 0.775 and counts as late, even though the marker
        // covered the ball.
        if (done <= allowed_fraction_at(e)) {
            g.flags() |= r.call(fn::is_target_in_keeper_box, uint32_t{0}, a.addr(), b.addr()) != 0 ? A::keeper_catches
                                                                                                     : A::keeper_reaches;
        } else {
            g.flags() |= A::keeper_late;
        }
        g.dive_target(0) = b.aim(0);
        g.dive_target(1) = b.aim(1);
    } else {
        // The box misses the ball's target, so the goalkeeper dives to where the marker is and not
        // to the ball.
        g.flags() |= A::keeper_late;
        g.dive_target(0) = a.aim_x();
        g.dive_target(1) = a.aim_y();
    }
    g.dive_target(2) = a.goal_plane_z();
    // The zone must be found from the full target before adjust_dive_target pulls it back towards
    // the body, otherwise a far dive could be taken for a nearer zone.
    g.dive_zone() = static_cast<uint8_t>(r.call(fn::classify_dive_zone, g.addr()));
    r.call(fn::adjust_dive_target, g.addr());
    r.call(fn::start_dive_animation, s.addr(), g.addr(), b.addr());

    const float dx = g.dive_target(0) - g.position(0), dy = g.dive_target(1) - g.position(1);
    g.velocity(0) = 0.0f;
    g.velocity(1) = 0.0f;
    g.approach_frames() = 0;
    // The steps left in the ball's flight. A dive that saves uses exactly these, so hand and ball
    // arrive on the same frame.
    const int32_t n = int32_t{b.flight_steps()} - int32_t{b.steps_taken()};
    const uint8_t zone = g.dive_zone();
    // Zones 0 and 1 are saves on the spot: the frame count only paces the animation, and the
    // velocity stays 0.
    if (zone <= 1) {
        g.approach_frames() = static_cast<uint16_t>(n);
    } else {
        int32_t frames = n;
        if ((g.flags() & (A::keeper_reaches | A::keeper_catches)) == 0) {
            // A dive that cannot save moves no faster than the dive speed. For a distance of 30 at
            // speed 3 it takes 10 frames even if the ball needs only 4 more.
            frames = std::max(n, trunc_w(std::sqrt(dx * dx + dy * dy) / g.dive_speed()));
            if (frames <= shortest_late_dive - 1) {
                frames = shortest_late_dive;
            }
        }
        g.approach_frames() = static_cast<uint16_t>(frames);
        // With no steps left there is nothing to divide by; the velocity stays 0 and the motion
        // code goes straight on to landing.
        if (frames != 0) {
            g.velocity(0) = dx / static_cast<float>(frames);
            g.velocity(1) = dy / static_cast<float>(frames);
        }
    }
    set_keeper_mirroring(r, s, dx);
    // The automatic animation is switched off because dive_frame now sets the model's frame
    // itself.
    keeper_model(r, g).flags() &= ~model_animates;
    if (a.marker_object() != 0) {
        r.view<scene_object>(a.marker_object()).flags() &= ~marker_shown;
    }
    g.approach_frame() = 0;
    g.velocity(2) = 0.0f;
    // From here control_shootout_keeper takes no more steps or dives, until start_keeper_reaction
    // clears the flag.
    g.flags() |= A::keeper_diving;
}

// A dive made while the kick is running but before the ball moves. It knows nothing of the ball:
// direction and kind come from the marker alone, and a marker near the body gives a crouch or
// block instead of a lunge.
void dive_early(const routine& r, const shootout_state& s, const shootout_actor& g) {
    const aim_block a = g.aim();
    const match_model m = keeper_model(r, g);
    g.dive_target(0) = a.aim_x();
    g.dive_target(1) = a.aim_y();
    g.dive_target(2) = a.goal_plane_z();
    float dx = g.dive_target(0) - g.position(0);
    const float dy = g.dive_target(1) - g.position(1);
    g.velocity(0) = 0.0f;
    g.velocity(1) = 0.0f;
    g.approach_frames() = 0;
    const float e = std::sqrt(dx * dx + dy * dy);
    // The distance is taken from the actor's position, which is at his feet when he stands. A
    // marker straight above him at 11.5 is therefore below 18 and gives no lunge.
    if (e >= early_lunge_from) {
        // A short lunge towards the marker.
        const float angle = r.call<float>(engine::fn::atan2_by_table, dy, dx);
        // The lunge is 5 units long in the marker's direction, however far away the marker is, so
        // it does not bring him all the way.
        const float lx = early_lunge * r.call<float>(os::fn::cosf, angle);
        const float ly = early_lunge * r.call<float>(os::fn::sinf, angle);
        g.dive_target(0) = g.position(0) + lx;
        g.dive_target(1) = g.position(1) + ly;
        // At half the dive speed: with a speed of 3, 5 / 1.5 is cut to 3 frames.
        const int32_t frames = trunc_w(early_lunge / (g.dive_speed() * 0.5f));
        g.approach_frames() = static_cast<uint16_t>(frames);
        if (frames != 0) {
            g.velocity(0) = lx / static_cast<float>(frames);
            g.velocity(1) = ly / static_cast<float>(frames);
        }
        const float degrees = angle * degrees_per_radian;
        // The angle stands in the plane of the goal, 0 and 180 degrees being level and 90 straight
        // up. An offset of (20, 20) gives 45 degrees and so the far lunge, as does a marker below
        // the feet.
        if (degrees >= 70.0f && degrees <= 110.0f) {
            set_animation(m, anim_rising_lunge, g, marks{{20, 34, 55, 55}});
        } else if ((degrees >= 0.0f && degrees <= 20.0f) || (degrees >= 160.0f && degrees <= 180.0f)) {
            set_animation(m, anim_side_lunge, g, marks{{16, 20, 27, 141}});
        } else {
            set_animation(m, anim_far_lunge, g, marks{{17, 27, 41, 98}});
        }
        g.approach_frame() = 0;
        g.flags() |= A::keeper_flight;
        // The mirroring below must follow the way he really moves, so it gets the lunge's sideways
        // part.
        dx = lx;
    } else {
        // A crouch or a block on the spot.
        if (dy < early_crouch_below) {
            set_animation(m, anim_block, g, marks{{15, 59, 59, 59}});
        } else {
            set_animation(m, anim_crouch, g, marks{{16, 41, 41, 41}});
        }
        m.current_frame() = 1.0f;
        // With approach_frames left at 0, early_dive_frame skips the approach and only plays the
        // animation out.
        g.approach_frame() = 1;
    }
    g.velocity(2) = 0.0f;
    set_keeper_mirroring(r, s, dx);
    m.flags() &= ~model_animates;
    g.flags() |= A::keeper_early_dive;
}

// Reads the goalkeeper's input for one frame and decides between stepping, diving early and
// committing to the real dive. It changes speed, flags and animation; the body itself is moved
// later by run_keeper_dive_frame.
void control_shootout_keeper(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::control_shootout_keeper);
    const auto [s, g] = r.args<shootout_state, shootout_actor>();
    const match_model m = keeper_model(r, g);
    const shootout_ball b = s.ball();
    m.status() = 0;
    const uint16_t old = g.flags();
    // The stepping flag is cleared on each call and set again only if a direction is held. The old
    // copy tells whether he was stepping on the frame before, which decides between speeding up
    // and fading.
    g.flags() &= static_cast<uint16_t>(~A::keeper_stepping);
    if ((s.flags() & shootout_state::whistle) == 0 && (old & (A::keeper_early_dive | A::keeper_diving)) == 0) {
        float v = g.velocity(0);
        if ((old & A::keeper_stepping) != 0) {
            // Speed grows only while the step goes on, and the cap keeps the sign, so it works for
            // both directions.
            v = std::fabs(v) * step_gain >= fastest_step ? (v < 0.0f ? -fastest_step : fastest_step) : v * step_gain;
        } else {
            v = std::fabs(v) <= slowest_step ? 0.0f : v * step_fade;
        }
        g.velocity(0) = v;
        const uint16_t pressed = g.pressed();
        // A plain numeric comparison: any of the two highest button bits makes the value 0x4000 or
        // more and asks for a dive, which excludes a new step on this frame.
        if (pressed < dive_buttons_from) {
            const uint16_t held = g.held();
            const bool one = (held & step_one_way) != 0, other = (held & step_other_way) != 0;
            // Holding both directions counts as holding none.
            if (one != other) {
                // The held direction turns round with the goal end.
                const bool positive = one == plus_z_goal(s);
                // A step against the present movement starts at the slowest speed at once. In the
                // same direction the speed already built up is kept, even what is left of a fading
                // one.
                if (positive && v <= 0.0f) {
                    g.velocity(0) = slowest_step;
                } else if (!positive && v >= 0.0f) {
                    g.velocity(0) = -slowest_step;
                }
                // A step animation that is already running goes on; only coming from another pose
                // does it start at frame 1.
                if (m.base_animation() != anim_step && m.base_animation() != anim_slow_step) {
                    m.base_animation() = anim_slow_step;
                    m.current_frame() = 1.0f;
                }
                set_keeper_mirroring(r, s, g.velocity(0));
                m.flags() &= ~model_animates;
                g.flags() |= A::keeper_stepping;
            }
        } else if ((b.flags() & shootout_ball::moving) != 0) {
            // The ball must have its target before a dive can be judged against it. A press while
            // it moves without one does nothing.
            if ((b.flags() & shootout_ball::aimed) != 0) {
                commit_dive(r, s, g, b);
            }
        } else if ((s.flags() & shootout_state::kick_running) != 0) {
            dive_early(r, s, g);
        }
    }
    // The switch can change only before the kick runs. It flips on each press and is followed by a
    // matching halfword in the state, 180 when set and 6 when not.
    if ((s.flags() & shootout_state::kick_running) == 0 && (g.toggles() & switch_toggle) != 0) {
        g.flags() ^= keeper_switch;
        const bool set = (g.flags() & keeper_switch) != 0;
        // The mask lets rows 4 to 7 through. In these rows the kicker's own switch bit is made
        // equal to the goalkeeper's.
        if ((s.rota_row() & 0xFC) == switch_follow_row) {
            const shootout_actor k = s.kicker();
            k.flags() = static_cast<uint16_t>((k.flags() & ~keeper_switch) | (set ? keeper_switch : 0));
        }
        r.call(fn::set_halfword_f8, s.addr(), uint32_t{set ? 180u : 6u});
    }
    // During a dive the hidden bit is forced on, so the toggle has no effect. At other times each
    // press flips it.
    if ((g.flags() & A::keeper_diving) != 0) {
        g.flags() |= A::marker_hidden;
    } else if ((g.toggles() & marker_toggle) != 0) {
        g.flags() ^= A::marker_hidden;
    }
}

// The part that is done, with an empty stretch counted as complete, so a length of 0 gives 1 and
// no division.
float share(float part, float whole) { return whole == 0.0f ? 1.0f : part / whole; }

// The second half of an approach: the height on a parabola that tops out at the body target on
// its last frame, the frame from the reach mark to the top mark.
void second_half(const shootout_actor& g, const match_model& m, int32_t n, int32_t big_n, int32_t half) {
    const float fn = static_cast<float>(n);
    // velocity(1) is the target height divided by the frame count, so the formula gives the target
    // exactly at n = N. With a target of 20 in 10 frames it is 2: frame 6 gives 1.4 * 12 = 16.8
    // and frame 10 gives 1 * 20 = 20.
    g.position(1) = (2.0f - fn / static_cast<float>(big_n)) * (fn * g.velocity(1));
    const float reach = g.dive_mark(0), top = g.dive_mark(1);
    // With marks 10 and 21, 10 frames and a half of 5, frame 6 shows 10 + 1/5 * 11 = 12.2 and
    // frame 10 shows 21.
    m.current_frame() = reach + static_cast<float>(n - half) / static_cast<float>(big_n - half) * (top - reach);
    g.flags() |= A::keeper_second_half;
}

// In the air the frame follows the height from the top mark to the landing mark.
void frame_by_height(const shootout_actor& g, const match_model& m) {
    const float top = g.dive_mark(1), landing = g.dive_mark(2);
    const float target_y = g.dive_target(1);
    // At the target height f is 0 and the top mark shows; on the ground it is 1 and the landing
    // mark shows. With a target of 20, a height of 5 and marks 21 and 35 the frame is 21 + 14 *
    // 0.75 = 31.5. A target on the ground gives the landing mark at once.
    const float f = target_y > 0.0f ? 1.0f - g.position(1) / target_y : 1.0f;
    m.current_frame() = top + (landing - top) * f;
}

float air_drag(float x) {
    const float a = std::fabs(x);
    // The share of sideways speed kept each frame falls with the distance from the goal's middle,
    // and most sharply beyond the post at 37.5, so a wide dive does not carry him far outside.
    return a > 37.5f ? 0.495f : a > 32.0f ? 0.645f : a > 24.0f ? 0.845f : 0.895f;
}

// The zones whose dive leaves the ground, where the animation follows the height. In the others it
// is simply played on.
bool flying_zone(uint8_t zone) { return zone == 2 || zone >= 5; }

// Moves a committed dive on by one frame. Up to approach_frames the frame count sets both place
// and pose, each group of zones in its own way; after that gravity and drag take over, until the
// last mark is shown and the reaction can start.
void dive_frame(const routine& r, const shootout_state& s, const shootout_actor& g, const match_model& m) {
    const uint8_t zone = checked_zone(r, g);
    const int32_t big_n = g.approach_frames();
    int32_t n = g.approach_frame();
    if (n < big_n) {
        n += 1;
        g.approach_frame() = static_cast<uint16_t>(n);
        const float fn = static_cast<float>(n);
        if (zone <= 1) {
            // The body stays put and the pose is stretched or squeezed so that its reach frame
            // falls on the frame in which the ball arrives.
            m.current_frame() = g.dive_mark(0) * share(fn, static_cast<float>(big_n));
            return;
        }
        g.position(0) = g.position(0) + g.velocity(0);
        if (zone == 3 || zone == 4) {
            // Four fifths of the time go to the step and the rest to the save. With 10 frames,
            // frames 1 to 8 run the step up to its mark, and 9 and 10 bring the save to its reach
            // frame.
            const int32_t low = trunc_w(static_cast<float>(big_n) * 0.8f);
            if (n <= low) {
                m.current_frame() = g.dive_mark(0) * share(fn, static_cast<float>(low));
            } else {
                // For these two zones mark 1 holds an animation number and not a frame, as
                // start_dive_animation stored it.
                m.base_animation() = g.dive_mark(1);
                m.current_frame() = g.dive_mark(2) * share(static_cast<float>(n - low), static_cast<float>(big_n - low));
            }
            return;
        }
        const int32_t half = trunc_w(static_cast<float>(big_n) * 0.5f);
        if (zone == 5) {
            if (n < half) {
                m.current_frame() = g.dive_mark(0) * fn / static_cast<float>(half);
                return;
            }
            // Reached on one frame only, so the jump is chosen once. It replaces the marks of the
            // step before second_half reads them.
            if (n == half) {
                // The jump of zone 5 is chosen at the middle of the approach.
                if ((g.flags() & A::keeper_catches) == 0) {
                    if ((s.ball().flags() & shootout_ball::strong_kick) != 0) {
                        set_animation(m, anim_rising_lunge, g, marks{{20, 34, 55, 55}});
                    } else {
                        set_animation(m, 354, g, marks{{16, 24, 43, 43}});
                    }
                    g.flags() |= A::keeper_flight;
                } else {
                    set_animation(m, 290, g, marks{{15, 18, 64, 64}});
                }
            }
            second_half(g, m, n, big_n, half);
            return;
        }
        if (n <= half) {
            m.current_frame() = g.dive_mark(0) * fn / static_cast<float>(half);
            return;
        }
        // The last test keeps the turn from being started again on each following frame, since it
        // makes the wrong-way animation the current one.
        if ((g.flags() & A::keeper_late) != 0 && zone >= 7 && m.base_animation() != anim_wrong_way) {
            // Gone the wrong way by more than 10: the goalkeeper turns back.
            const float x = g.position(0), off = s.ball().aim(0) - x;
            // Only a ball on the inner side counts: at x = 15 a ball aimed at 2 is 13 behind him
            // and turns him back, while one aimed farther out than he is does not.
            if ((x >= 0.0f && off < -10.0f) || (x < 0.0f && off > 10.0f)) {
                set_animation(m, anim_wrong_way, g, marks{{0, 14, 18, 85}});
            }
        }
        second_half(g, m, n, big_n, half);
        return;
    }
    // Free flight and landing.
    for (uint32_t axis = 0; axis < 3; axis++) {
        g.position(axis) = g.position(axis) + g.velocity(axis);
    }
    // On touching the ground he keeps 29.5 percent of his sideways speed on each frame, which ends
    // the slide within a few frames. In the air each frame takes 0.065 off the upward speed.
    if (g.position(1) <= 0.0f) {
        g.position(1) = 0.0f;
        g.velocity(1) = 0.0f;
        g.velocity(0) = g.velocity(0) * 0.295f;
    } else {
        g.velocity(0) = g.velocity(0) * air_drag(g.position(0));
        g.velocity(1) = g.velocity(1) - 0.065f;
    }
    // Zones that fly hold their pose to the height as long as he is in the air; the frames up to
    // the last mark follow only after landing.
    if (flying_zone(zone) && g.position(1) > 0.0f) {
        frame_by_height(g, m);
        return;
    }
    const float last = g.dive_mark(3);
    if (m.current_frame() < last) {
        m.current_frame() = m.current_frame() + 1.0f;
    }
    if (m.current_frame() >= last) {
        // Called again each frame while there is no reaction to start yet: the flag for diving
        // stays set until the kick's outcome is known and a script is found.
        r.call(fn::start_keeper_reaction, s.addr(), g.addr());
    }
}

// The same course as a committed dive, shortened: approach, fall, and playing out the animation.
// At its end he is free to step or dive again, which a committed dive does not allow.
void early_dive_frame(const routine& r, const shootout_state& s, const shootout_actor& g, const match_model& m) {
    const aim_block a = g.aim();
    const int32_t big_n = g.approach_frames();
    const int32_t n = g.approach_frame() + 1;
    g.approach_frame() = static_cast<uint16_t>(n);
    if (n < big_n) {
        g.position(0) = g.position(0) + g.velocity(0);
        // The aim's base point moves along with the body, so the stick and the limit of 44 are
        // still measured from where he is.
        a.base_x() = a.base_x() + g.velocity(0);
        const int32_t half = trunc_w(static_cast<float>(big_n) * 0.5f);
        if (n > half) {
            second_half(g, m, n, big_n, half);
        }
        return;
    }
    if (n == big_n) {
        // The parabola is at its top on this frame, so he starts to fall from rest.
        g.velocity(1) = 0.0f;
        g.approach_frame() = static_cast<uint16_t>(n + 1);
    }
    g.position(0) = g.position(0) + g.velocity(0);
    a.base_x() = a.base_x() + g.velocity(0);
    g.position(1) = g.position(1) + g.velocity(1);
    g.position(2) = g.position(2) + g.velocity(2);
    if (g.position(1) <= 0.0f) {
        g.position(1) = 0.0f;
        g.velocity(1) = 0.0f;
        g.velocity(0) = g.velocity(0) * 0.295f;
    } else {
        g.velocity(0) = g.velocity(0) * 0.895f;
        g.velocity(1) = g.velocity(1) - 0.065f;
    }
    if (g.position(1) > 0.0f) {
        frame_by_height(g, m);
        return;
    }
    const float last = g.dive_mark(3);
    if (m.current_frame() < last) {
        // Faster than the 1.0 of a committed dive, so he is up again sooner: the block from frame
        // 1 to 59 takes 43 calls instead of 58.
        m.current_frame() = m.current_frame() + 1.35f;
    }
    if (m.current_frame() >= last) {
        g.position(1) = 0.0f;
        g.velocity(0) = 0.0f;
        g.velocity(1) = 0.0f;
        g.approach_frames() = 0;
        g.approach_frame() = 0;
        // Clearing the early dive allows new input. It is done before the reaction is asked for,
        // which has nothing to start unless the caught, next kick or decided case applies.
        g.flags() &= static_cast<uint16_t>(~(A::keeper_early_dive | A::keeper_flight | A::keeper_second_half));
        r.call(fn::start_keeper_reaction, s.addr(), g.addr());
    }
}

void side_step(const shootout_actor& g) {
    const aim_block a = g.aim();
    const float v = g.velocity(0);
    const float x = g.position(0), base = a.base_x();
    g.position(0) = x + v;
    a.base_x() = base + v;
    // A step that would take him beyond 35.2 is undone, for the body and the base point together,
    // so the two keep their distance.
    if (std::fabs(g.position(0)) - post_x > -step_limit) {
        g.position(0) = x;
        a.base_x() = base;
    }
}

// The step animation; false once it has ended.
bool step_animation(const shootout_actor& g, const match_model& m) {
    uint32_t animation = m.base_animation();
    if (animation != anim_slow_step && animation != anim_step) {
        return false;
    }
    const bool fast = std::fabs(g.velocity(0)) >= 1.2f;
    if (fast) {
        animation = anim_step;
    } else if (animation == anim_step && m.current_frame() >= 19.0f) {
        animation = anim_slow_step;
    }
    m.base_animation() = animation;
    const float end = animation == anim_slow_step ? 18.0f : 28.0f;
    if (m.current_frame() < end) {
        m.current_frame() = m.current_frame() + 1.0f;
        return true;
    }
    // At the end the cycle starts over as long as a direction is held; otherwise false lets the
    // standing pose take over.
    if ((g.flags() & A::keeper_stepping) != 0) {
        m.current_frame() = 1.0f;
        return true;
    }
    return false;
}

void idle(const shootout_state& s, const shootout_actor& g, const match_model& m) {
    constexpr uint16_t busy_states = shootout_state::next_kick | shootout_state::decided | shootout_state::whistle;
    constexpr uint16_t busy = A::keeper_stepping | A::keeper_early_dive | A::keeper_diving;
    constexpr uint32_t idle_ended = 3;
    // Leaves the model alone while another movement or the end of the kick has charge of it.
    if ((s.flags() & busy_states) != 0 || (g.flags() & busy) != 0) {
        return;
    }
    if ((s.flags() & shootout_state::kick_running) != 0) {
        g.flags() &= static_cast<uint16_t>(~A::keeper_idle);
    }
    if ((g.flags() & A::keeper_idle) != 0) {
        if (m.status() == idle_ended) {
            m.status() = 0;
            g.flags() &= static_cast<uint16_t>(~A::keeper_idle);
        }
        return;
    }
    const aim_block a = g.aim();
    // The factor is 1/44, the farthest the aim may be from the base point, so the lean goes from
    // -1 to 1. An aim 22 away gives 0.5 and frame 8.5 of 17.
    const float l = std::clamp((a.aim_x() - a.base_x()) * 0.022727273f, -1.0f, 1.0f);
    m.base_animation() = anim_lean;
    m.flags() &= ~model_animates;
    m.current_frame() = 17.0f * std::fabs(l);
    const bool plus_z = plus_z_goal(s);
    // The lean animation is made for one side. It is mirrored for the other, and which one that is
    // turns round with the goal's end.
    if ((l > 0.0f && !plus_z) || (l < 0.0f && plus_z)) {
        m.flags() |= model_mirrored;
    } else {
        m.flags() &= ~model_mirrored;
    }
}

// Moves the body first and then the aim, since the aim is placed from a base point that steps and
// early dives have just moved. The standing pose comes last and only when no step is being shown.
void run_keeper_dive_frame(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_keeper_dive_frame);
    const auto [s, g] = r.args<shootout_state, shootout_actor>();
    const match_model m = keeper_model(r, g);
    const uint16_t flags = g.flags();
    if ((flags & A::keeper_diving) != 0) {
        dive_frame(r, s, g, m);
    } else if ((flags & A::keeper_early_dive) != 0) {
        early_dive_frame(r, s, g, m);
    } else if ((flags & A::keeper_stepping) != 0) {
        side_step(g);
    }
    // The flags are read again because dive_frame may have started the reaction and ended the
    // dive. During a dive the aim stays where it was when the dive was made.
    if ((g.flags() & A::keeper_diving) != 0) {
        return;
    }
    r.call(fn::move_aim_by_input, s.addr(), g.addr(), g.aim().addr());
    // The aim is clamped straight after it is moved, so the next frame's lean and any dive use a
    // point inside the limits.
    r.call(fn::clamp_keeper_aim_lateral, g.aim().addr());
    if (!step_animation(g, m)) {
        idle(s, g, m);
    }
}

uint32_t drawn_script(const routine& r, uint32_t table, uint32_t count) {
    // The remainder picks an entry, so the count must be above 0. Each call uses up one draw.
    const uint32_t k = r.rem(console_draw(r), count);
    return r.span<uint32_t>(table, count)[k];
}

// The reaction script, 0 for none yet.
uint32_t reaction_script(const routine& r, const shootout_state& s, uint32_t animation) {
    const uint16_t ball = s.ball().flags();
    // The order of the cases is the order of importance: turning back and a catch are answered
    // whatever the state's flags say, then a coming kick, and then the decision. If none fits, 0
    // tells the caller to ask again later.
    if (animation == anim_wrong_way) {
        return ram::keeper_recovery_script;
    }
    if ((ball & shootout_ball::keeper_caught) != 0) {
        return animation == anim_caught_low    ? ram::keeper_caught_299_script
               : animation == anim_caught_side ? ram::keeper_caught_293_script
                                               : ram::keeper_caught_script;
    }
    const bool in_goal = (ball & shootout_ball::in_goal) != 0;
    if ((s.flags() & shootout_state::next_kick) != 0) {
        // A parry with another animation than these two falls through to the random scripts for a
        // kick that did not go in.
        if ((ball & shootout_ball::keeper_parried) != 0) {
            if (animation == anim_high_save) {
                return ram::keeper_parried_98_script;
            }
            if (animation == anim_low_save) {
                return ram::keeper_parried_102_script;
            }
        } else {
            if (animation == anim_high_save) {
                return ram::keeper_beaten_98_script;
            }
            if (animation == anim_low_save) {
                return in_goal ? ram::keeper_conceded_102_script : ram::keeper_missed_102_script;
            }
            if (in_goal) {
                return drawn_script(r, ram::keeper_conceded_scripts.addr, ram::keeper_conceded_scripts.count);
            }
        }
        return drawn_script(r, ram::keeper_spared_scripts.addr, ram::keeper_spared_scripts.count);
    }
    // In the returning kind a decision brings no script of its own.
    if ((s.flags() & shootout_state::decided) != 0 && s.kind() != shootout_state::kind_shootout_returning) {
        // At the decision the keeping side can be winner or loser, and the script follows the
        // result, not whether this last ball went in.
        const bool won = s.keeping_side() == s.winner();
        if (animation == anim_low_save) {
            return won ? ram::keeper_won_102_script : ram::keeper_lost_102_script;
        }
        if (animation == anim_high_save) {
            return won ? ram::keeper_won_98_script : ram::keeper_lost_98_script;
        }
        return won ? ram::keeper_won_script : ram::keeper_lost_script;
    }
    return 0;
}

void start_keeper_reaction(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_keeper_reaction);
    const auto [s, g] = r.args<shootout_state, shootout_actor>();
    // After a single kick there is no reaction, and the diving flag stays set, which leaves the
    // goalkeeper as he landed.
    if (s.kind() == shootout_state::kind_single_kick) {
        return;
    }
    const match_model m = keeper_model(r, g);
    const uint32_t script = reaction_script(r, s, m.base_animation());
    if (script == 0) {
        return;
    }
    // The dive had switched automatic animation off; the script can run only when it is on again.
    m.flags() |= model_animates;
    start_script(r, m, script);
    // Ends the dive, and with it the per-frame calls from dive_frame. It happens only when a
    // script was really started.
    g.flags() &= static_cast<uint16_t>(~A::keeper_diving);
}

void run_shootout_keeper_frame(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_shootout_keeper_frame);
    const shootout_state s = state_arg(r);
    constexpr uint16_t held_off = shootout_state::closing_camera | shootout_state::decided | shootout_state::next_kick;
    // Input is ignored once the kick is over, but the motion below still runs, so a dive under way
    // is finished and its reaction can start.
    if ((s.flags() & held_off) == 0) {
        r.call(fn::control_shootout_keeper, s.addr(), s.keeper().addr());
    }
    r.call(fn::run_keeper_dive_frame, s.addr(), s.keeper().addr());
}

} // namespace

routine_table shootout_keeper_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(setup_shootout_keeper),   US_ROUTINE(run_shootout_keeper_frame), US_ROUTINE(is_target_in_keeper_box),
        US_ROUTINE(keeper_mirror_side_test), US_ROUTINE(classify_dive_zone),        US_ROUTINE(adjust_dive_target),
        US_ROUTINE(start_dive_animation),    US_ROUTINE(control_shootout_keeper),   US_ROUTINE(run_keeper_dive_frame),
        US_ROUTINE(start_keeper_reaction),
    };
    return {keeper_section, table};
}

} // namespace us::match

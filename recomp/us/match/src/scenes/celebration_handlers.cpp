// The goal celebration's action handlers (section 9): the opening animation of the scorer and the
// team-mates round him, what the scorer does once it ends, his finale by celebration type, and
// the spin that sends a figure back to its formation spot.
#include "scene_access.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_match/routines.hpp"

namespace us::match {
namespace {

using namespace scenes;

using ram::three_end_record;
using ram::turn_back_end_record;
using ram::chase_end_record;
using ram::type_38_end_record;

// Single bits of one flag word. The flourish mark lasts for one celebration: a team-mate loses it
// when his opening is picked, the scorer when that animation reaches its end.
constexpr uint32_t flourish_mark = 0x800, late_lead_mark = 0x2000; // figure +0xC8
constexpr uint16_t scene_over_wait = 390;
constexpr uint16_t finale_action = 104, spin_action = 53;
// Has its own row in finales: animation 773, over once the frame passes 405.
constexpr uint8_t finale_type = 48;

bool is_scorer(const routine& r, const match_figure& f) { return f.addr() == ram::scene_focus_figure(r.rdram()); }
// Alternates 0 and 1 with the frame counter. It serves as a two-way pick for the type 2 openings
// and for whether end_focus_celebration plays a finale.
uint16_t frame_parity(const routine& r) { return ::us::ram::match_frame_counter(r.rdram()) & 1; }

// Speed along the facing, as the celebrations start their runs.
void run_along_facing(const routine& r, const match_figure& f, float speed) {
    r.call(fn::set_velocity_from_heading, f.addr(), speed, f.facing().get());
}

// Returns the animation number and, for some cases, leaves orders for step_celebration_figure:
// action_half(0) is a number of slowing frames, action_float(4) the speed lost in each,
// action_half(1) lets the figure move at marker 6, and action_half(3) starts the scene's end
// count. The order of the tests matters: marks and restart step win over the celebration type.
uint32_t opening_animation(const routine& r, const match_figure& f) {
    const match_figure s = focus_figure(r);
    const uint16_t step = ram::restart_step(r.rdram());
    if (f.addr() != s.addr()) {
        if ((f.flags_c8() & late_lead_mark) != 0 && step == 1) {
            // The late lead's partner runs to the scorer and slows down beside him.
            f.action_half(0) = 47;
            // Any non-zero value starts the count in step_celebration_figure, which skips the
            // count while this is 0.
            f.action_half(3) = 1;
            // Bit 0 turns on the distance check against the scorer in step_celebration_figure.
            figure_u16(r, f, 0xD0) |= 1;
            f.action_float(4) = 0.2f;
            f.facing() = r.call<float>(fn::get_angle_to_point, f.pos_z().get(), f.pos_x().get(), s.pos_z().get(),
                                       s.pos_x().get());
            run_along_facing(r, f, 2.0f);
            return 728;
        }
        if (f.celebration() == 7) {
            return 721;
        }
        if ((f.flags_c8() & flourish_mark) == 0) {
            return r.at(ram::mate_openings, random_below(r, 7));
        }
        // Cleared at once for a team-mate. The scorer's branch below keeps the mark, because
        // step_celebration_figure still tests it after this call and again when the animation
        // ends.
        f.flags_c8() &= ~flourish_mark;
        return r.at(ram::flourish_openings, random_below(r, 2));
    }
    if ((f.flags_c8() & flourish_mark) != 0) {
        return r.at(ram::flourish_openings, random_below(r, 2));
    }
    // No new velocity is given here: the scorer loses 0.2 a frame from the speed he already has,
    // for 47 frames.
    if (step == 1) {
        f.action_half(0) = 47;
        f.action_float(4) = 0.2f;
        return r.at(ram::late_lead_openings, random_below(r, 3));
    }
    // These steps ignore the celebration type, so the switch below is reached only with step 0 or
    // with 12 and above.
    if (step >= 2 && step <= 11) {
        return r.at(ram::scorer_openings, random_below(r, 20));
    }
    switch (f.celebration()) {
    case 1:
        f.action_half(0) = 26;
        f.action_float(4) = 0.1f;
        run_along_facing(r, f, 1.0f);
        r.call(fn::apply_horizontal_velocity, f.addr());
        return r.at(ram::type_1_openings, random_below(r, 3));
    case 2:
        return r.at(ram::type_2_openings, frame_parity(r));
    case 3:
        ram::restart_step(r.rdram()) = 0;
        return 729;
    case 7:
        f.action_half(1) = 1;
        run_along_facing(r, f, 0.58333f);
        return 719;
    case 9:
        // Without this team flag, type 9 drops out of the switch and gets one of the 20 general
        // openings.
        if ((team_of(r, f).flags_ea4() & 0x400) != 0) {
            return 714;
        }
        break;
    case 11:
    case 22:
        f.action_half(1) = 1;
        run_along_facing(r, f, 0.3f);
        return 717;
    case 14:
        return 718;
    case 19:
        f.action_half(1) = 1;
        run_along_facing(r, f, 0.8f);
        return 730;
    case 20:
        // Sets a velocity but no action_half. step_celebration_figure applies it at marker 37, and
        // at marker 38 with a tenth taken off each frame.
        run_along_facing(r, f, 2.4f);
        return 732;
    default:
        break;
    }
    return r.at(ram::scorer_openings, random_below(r, 20));
}

void func_801F1730_ovl_2BEAE0(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::func_801F1730_ovl_2BEAE0);
    r.ret(opening_animation(r, r.arg<match_figure>()));
}

// Called when the scorer's opening has ended and celebration_done is still clear. Steps 17, 18 and
// 20 hand out a record of their own and leave that flag clear; otherwise the flag is set and the
// frame's parity chooses between finale 48 and finale_done_record.
void end_focus_celebration(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::end_focus_celebration);
    const match_figure f = r.arg<match_figure>();
    const team_record t = team_of(r, f);
    switch (ram::restart_step(rdram)) {
    case 18:
        give_record(r, f, three_end_record);
        return;
    case 17:
        give_record(r, f, turn_back_end_record);
        return;
    case 20: {
        const match_figure m = figure_at(r, t.designated_figure());
        f.direction() = r.call<float>(fn::get_angle_to_point, f.pos_z().get(), f.pos_x().get(), m.pos_z().get(),
                                      m.pos_x().get());
        give_record(r, f, chase_end_record);
        return;
    }
    default:
        break;
    }
    // Once this is set, the scorer's next celebration end in step_celebration_figure writes
    // scene_over_wait and does not come back here.
    t.flags_ea4() |= celebration_done;
    if (frame_parity(r) == 0) {
        f.celebration() = finale_type;
        set_action(r, f, finale_action);
        // Runs the finale's step in this same frame instead of waiting for the next one.
        r.call(fn::step_focus_finale, f.addr());
    } else {
        give_record(r, f, finale_done_record);
    }
}

// The first call, with action_step 0, picks and starts the opening. Later calls are steered by the
// model's status marker: 37, 38 and 39 return early, so both counters below stand still during
// them, and 1 ends the action.
void step_celebration_figure(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_celebration_figure);
    const match_figure f = r.arg<match_figure>();
    const team_record t = team_of(r, f);
    if (f.action_step() == 0) {
        r.call(fn::set_animation, f.addr(), r.call(fn::func_801F1730_ovl_2BEAE0, f.addr()));
        // The mark is read after the opening was picked, which works because the scorer's mark
        // survives that call. A marked scorer does not raise focus_celebrating.
        if (is_scorer(r, f) && (f.flags_c8() & flourish_mark) == 0) {
            t.flags_ea4() |= focus_celebrating;
        }
        f.action_step() = 1;
        return;
    }
    const uint32_t marker = model_of(r, f).status();
    if (marker == 38) {
        run_along_facing(r, f, f.speed() * 0.9f);
        r.call(fn::apply_horizontal_velocity, f.addr());
        return;
    }
    if (marker == 37) {
        r.call(fn::apply_horizontal_velocity, f.addr());
        return;
    }
    if (marker == 39) {
        return;
    }
    // The late lead's partner ends the scene 90 frames on.
    if (const int16_t counter = f.action_half(3); counter != 0) {
        // The count starts at 1 and the value before the increment is tested, so the flag is first
        // raised on the 91st counted frame, when 91 is read.
        f.action_half(3) = static_cast<int16_t>(counter + 1);
        if (counter > 90) {
            t.flags_ea4() |= scene_over;
        }
    }
    if (f.action_half(1) != 0 && marker == 6) {
        r.call(fn::apply_horizontal_velocity, f.addr());
    }
    if (f.action_half(0) != 0) {
        f.action_half(0) = static_cast<int16_t>(f.action_half(0) - 1);
        // The floor at zero keeps the figure from running backwards when the speed is used up
        // before the frames are: at 0.1 left and a loss of 0.2, the new speed is 0, not -0.1.
        run_along_facing(r, f, std::max(f.speed() - f.action_float(4), 0.0f));
        r.call(fn::apply_horizontal_velocity, f.addr());
        if ((figure_u16(r, f, 0xD0) & 1) != 0) {
            const match_figure s = focus_figure(r);
            // Eight bytes of game memory for the two floats the routine writes: the angle first,
            // then the distance, which is element 1 below.
            const stack_frame frame(r, 8);
            r.call<float>(fn::get_angle_and_distance_from_position, f.addr(), s.pos_z().get(), s.pos_x().get(),
                          frame.local(0));
            // The distance is measured after this frame's move. Closer than 2.5, the partner is
            // put back at his rebuild position, so he does not run through the scorer.
            if (r.span<float>(frame.local(0), 2)[1] < 2.5f) {
                f.pos_z() = f.rebuild_z().get();
                f.pos_x() = f.rebuild_x().get();
            }
        }
    }
    if (marker != 1) {
        return;
    }
    // Must come before end_focus_celebration, which may set the finale action; done afterwards, it
    // would overwrite that finale with standing.
    set_action(r, f, standing_action);
    if (is_scorer(r, f)) {
        if ((t.flags_ea4() & celebration_done) != 0) {
            ram::conceding_scene_value(rdram) = scene_over_wait;
        } else if ((f.flags_c8() & flourish_mark) == 0) {
            r.call(fn::end_focus_celebration, f.addr());
            return;
        }
    }
    f.flags_c8() &= ~flourish_mark;
}

// The finale of each celebration type: its animation, end frame (+0xCC, 0 for none), whether it
// ends at the animation's end marker (+0xCE), and whether the model drives the position.
struct finale {
    uint8_t type;
    uint16_t animation;
    // The test is strictly greater, so with 492 the scene ends on the first frame past 492.
    int16_t end_frame;
    // Each row has either an end frame or this flag, never both or neither. With neither,
    // step_focus_finale would compare the frame with whatever action_half(0) already held.
    bool at_marker;
    bool model_drives;
};
constexpr finale finales[] = {
    {5, 745, 0, true, true},   {24, 740, 492, false, true}, {25, 739, 316, false, false},
    {29, 741, 0, true, false}, {30, 743, 0, true, true},    {31, 744, 0, true, true},
    {32, 746, 0, true, true},  {38, 752, 0, true, true},    {39, 753, 177, false, true},
    {40, 754, 192, false, true}, {41, 755, 0, true, true},  {42, 757, 0, true, true},
    {43, 758, 0, true, true},  {45, 760, 0, true, true},    {46, 764, 120, false, true},
    {48, 773, 405, false, true},
};
// For types without a row: type 44, for example, plays 765 and ends past frame 328. Its own type 0
// is never compared.
constexpr finale other_finale{0, 765, 328, false, true};

// Looks up the finale, stores how it ends, does the preparation some types need, and starts the
// animation last. step_focus_finale calls it once, at action_step 0, and reads the stored values
// on later frames.
void func_801F299C_ovl_2BEAE0(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::func_801F299C_ovl_2BEAE0);
    const match_figure f = r.arg<match_figure>();
    const uint8_t type = f.celebration();
    finale chosen = other_finale;
    for (const finale& e : finales) {
        if (e.type == type) {
            chosen = e;
        }
    }
    if (chosen.end_frame != 0) {
        f.action_half(0) = chosen.end_frame;
    }
    if (chosen.at_marker) {
        f.action_half(1) = 1;
    }
    switch (type) {
    case 31:
        r.call(fn::clear_model_flag_0x10, f.addr());
        break;
    case 38: {
        // Turn round through the short way towards the formation spot over 20 frames.
        r.call(fn::set_player_formation_target, f.addr(), uint32_t{team_of(r, f).side_index()});
        r.call(fn::update_player_target_bearing, f.addr());
        const float d = r.call<float>(fn::get_wrapped_angle_difference, f.facing().get(), f.target_angle().get());
        float w = pi_f;
        if (d >= 0.0f) {
            r.call(fn::clear_model_flag_0x10, f.addr());
            w = -pi_f;
        } else {
            r.call(fn::set_model_flag_0x10, f.addr());
        }
        // A twentieth of the turn, added on each frame below 20 by step_focus_finale. With d =
        // 1.0, w is -pi and the step is about -0.107, or -2.14 in all; the pi added when the
        // finale ends brings the total to 1.0, the angle first asked for.
        f.action_float(4) = static_cast<float>(static_cast<double>(w + d) * 0.05);
        break;
    }
    case 39: {
        const int16_t z = f.target_z(), x = f.target_x();
        // The facing follows the quadrant of the target: 40, 320, 140 or 220 degrees, in the order
        // written. Zero counts as not positive.
        f.facing() = z > 0 ? (x > 0 ? 0.6981317f : 5.5850534f) : (x > 0 ? 2.443461f : 3.8397243f);
        f.pos_z() = static_cast<float>(z);
        f.pos_x() = static_cast<float>(x);
        const match_model m = model_of(r, f);
        // Figure and model are both moved, so the two agree from the first frame.
        m.position(2) = static_cast<float>(z);
        m.position(0) = static_cast<float>(x);
        // The flag is set when z and x have the same sign. For z = -10 and x = -5 the facing is
        // 220 degrees and the product 50, so it is set; a zero on either axis clears it.
        r.call(int32_t{z} * int32_t{x} > 0 ? fn::set_model_flag_0x10 : fn::clear_model_flag_0x10, f.addr());
        break;
    }
    case 40: {
        f.facing() = f.pos_z() <= 0.0f ? pi_f : 0.0f;
        // Centred on 50: a byte of 75 gives half the build rate, 50 gives no shift, and a lower
        // value gives a negative one, which reverses both height changes in step_focus_finale.
        const float v = static_cast<float>(
            static_cast<double>(static_cast<float>(int32_t{r.view<team_player>(f.player()).byte(0x2D)} - 50) *
                                ram::build_rate(rdram)) *
            0.02);
        f.action_float(3) = v * 0.125f;
        f.action_float(4) = static_cast<float>(static_cast<double>(v) * ram::lift_rate(rdram));
        break;
    }
    case 42:
        f.facing() = f.direction().get();
        break;
    default:
        break;
    }
    if (chosen.model_drives) {
        model_drives_position(r, f);
    }
    r.call(fn::request_camera_step_smoothing);
    r.call(fn::set_animation, f.addr(), uint32_t{chosen.animation});
}

// Applies the per-frame turn or height change, then starts the finale at action_step 0, and
// afterwards waits for its end. With action_half(1) clear the end is a frame number; otherwise it
// is marker 1, and the type decides what follows.
void step_focus_finale(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_focus_finale);
    const match_figure f = r.arg<match_figure>();
    const team_record t = team_of(r, f);
    const match_model m = model_of(r, f);
    const float frame = m.current_frame();
    if (m.base_animation() == 457 && frame < 20.0f) {
        f.facing() = f.facing() + f.action_float(4);
    }
    if (m.base_animation() == 461) {
        // The height is changed by action_float(3) in the first window and by action_float(4), the
        // other way, in the second. Both come from the type 40 set-up.
        if (frame >= 15.0f && frame <= 23.0f) {
            m.position(1) = m.position(1) - f.action_float(3);
        } else if (frame >= 157.0f && frame <= 163.0f) {
            m.position(1) = m.position(1) + f.action_float(4);
        }
    }
    if (f.action_step() == 0) {
        if (is_scorer(r, f)) {
            t.flags_ea4() |= focus_celebrating;
        }
        r.call(fn::func_801F299C_ovl_2BEAE0, f.addr());
        f.action_step() = 1;
        return;
    }
    if (f.action_half(1) == 0) {
        if (frame > static_cast<float>(f.action_half(0))) {
            t.flags_ea4() |= scene_over;
        }
        return;
    }
    if (m.status() != 1) {
        return;
    }
    switch (f.celebration()) {
    case 41:
        r.call(fn::set_animation, f.addr(), 756u);
        // Chains into a second animation: as type 43, the next end marker lands in the case below
        // and ends the scene. action_half(1) stays set, so the marker is still what is waited for.
        f.celebration() = 43;
        f.flags_c0() &= ~model_drives_mark;
        f.facing() = f.facing() + pi_f;
        return;
    case 43:
        t.flags_ea4() |= scene_over;
        return;
    default:
        break;
    }
    t.flags_ea4() |= celebration_done;
    switch (f.celebration()) {
    case 38:
        give_record(r, f, type_38_end_record);
        // Completes the turn begun by the type 38 set-up, which stopped half a circle short.
        f.facing() = f.facing() + pi_f;
        set_action(r, f, 4);
        break;
    case 42:
    case 45:
        f.facing() = f.direction().get();
        set_action(r, f, spin_action);
        // The spin's first step picks its animation now, so f.animation() must be read after it,
        // on the next line.
        r.call(fn::step_spin_celebration, f.addr());
        r.call(fn::set_animation_past_header, f.addr(), uint32_t{f.animation()});
        break;
    default:
        give_record(r, f, finale_done_record);
        set_action(r, f, standing_action);
        break;
    }
}

// Returns 1 when a walk was set up and 0 for types other than 9, which finish_spin takes as the
// sign to end the scene.
void start_walk_to_formation(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_walk_to_formation);
    const match_figure f = r.arg<match_figure>();
    if (f.celebration() != 9) {
        r.ret(0u);
        return;
    }
    const team_record t = team_of(r, f);
    give_record(r, f, short_run_record);
    r.call(fn::set_player_formation_target, f.addr(), uint32_t{t.side_index()});
    r.call(fn::update_player_target_bearing, f.addr());
    const float b = f.target_angle();
    // A point 60 units along the bearing, cosine on z and sine on x: at bearing 0 and z = 100 the
    // target z is 160. The bearing has to be updated first.
    set_point(t, truncated(f.pos_z() + 60.0f * cosine(r, b)), truncated(f.pos_x() + 60.0f * sine(r, b)));
    r.ret(1u);
}

void finish_spin(const routine& r, const match_figure& f) {
    if (r.call(fn::start_walk_to_formation, f.addr()) == 0) {
        ram::conceding_scene_value(r.rdram()) = scene_over_wait;
    }
    set_action(r, f, standing_action);
}

// Step 0 picks a spin, step 1 plays it, and step 2 waits out the extra animation 716 that some
// spins get. finish_spin ends either path.
void step_spin_celebration(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_spin_celebration);
    const match_figure f = r.arg<match_figure>();
    // An index into spin_animations, not an animation number. This is the pick that turns and
    // moves the figure, and it never gets the extra animation.
    constexpr int16_t turning_spin = 8;
    switch (f.action_step()) {
    case 0: {
        f.action_step() = 1;
        const uint32_t pick = random_below(r, ram::spin_animations.count);
        f.action_half(0) = static_cast<int16_t>(pick);
        // The angle to the pitch coordinates (0, 0). It is stored for each pick, but only the
        // turning spin uses it.
        f.action_float(1) = r.call<float>(fn::get_angle_to_point, f.pos_z().get(), f.pos_x().get(), 0.0f, 0.0f);
        r.call(fn::set_animation, f.addr(), uint32_t{r.at(ram::spin_animations, pick).get()});
        return;
    }
    case 1:
        if (f.action_half(0) == turning_spin) {
            // The limit is a tenth of pi, 18 degrees a call, so half a circle takes about ten
            // frames. The facing is passed by address and updated in place.
            r.call(fn::turn_angle_towards, f.action_float(1).get(), 0.31415927f, f.facing().addr());
            run_along_facing(r, f, 0.5f);
            r.call(fn::apply_horizontal_velocity, f.addr());
        }
        if (model_of(r, f).status() == 1) {
            if (f.action_half(0) != turning_spin && (f.random_bits() & 1) != 0) {
                f.action_step() = 2;
                r.call(fn::set_animation, f.addr(), 716u);
            } else {
                finish_spin(r, f);
            }
        }
        return;
    default:
        if (model_of(r, f).status() == 1) {
            finish_spin(r, f);
        }
        return;
    }
}

} // namespace

// Lists the routines that are reached by address through r.call. opening_animation and finish_spin
// are called directly as C++ functions and need no entry.
routine_table celebration_handler_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(func_801F1730_ovl_2BEAE0),
        US_ROUTINE(end_focus_celebration),
        US_ROUTINE(step_celebration_figure),
        US_ROUTINE(start_walk_to_formation),
        US_ROUTINE(step_spin_celebration),
        US_ROUTINE(func_801F299C_ovl_2BEAE0),
        US_ROUTINE(step_focus_finale),
    };
    return {section, table};
}

} // namespace us::match

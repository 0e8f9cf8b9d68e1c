// The scenes' other action handlers (section 9): the side that conceded, the figures at the end
// of the match with their repeated waves, the run to a team-mate, the paired and joint
// celebrations, the slowing and the running celebrations, and the walk in 40-unit steps back
// towards the half-way line.
#include "scene_access.hpp"
#include "us_match/routines.hpp"

namespace us::match {
namespace {

using namespace scenes;

using ram::pair_first_record;
using ram::pair_second_record;
using ram::pair_near_record;
// Raised in the shared record signals when the focus figure's first run to a team-mate ends. From
// then on a run by the focus figure aims at the scene partner instead of the team's designated
// figure.
constexpr uint16_t partner_joined = 0x100; // scene flags
constexpr uint8_t repeated_wave_behaviours[2] = {74, 126};
constexpr uint8_t long_wave_behaviour = 126;
constexpr uint8_t alternative_reaction_mark = 0x2; // figure byte +0x126
constexpr uint32_t holder_suspended = 0x40;        // figure +0xE8
constexpr uint32_t ball_held_mark = 0x40;          // ball +0x64
constexpr uint32_t waving = 0x100;                 // figure +0xC0
constexpr uint16_t ball_in_flight = 2;
constexpr uint16_t joint_cue = 479, waiting_animation = 75;

uint8_t build(const routine& r, const match_figure& f) { return r.view<team_player>(f.player()).byte(0x2D); }
// The handlers below read status 1 as the end of the animation. The conceding reaction also reads
// status 6 as the stretch in which the figure travels.
uint32_t marker_of(const routine& r, const match_figure& f) { return model_of(r, f).status(); }
float frame_of(const routine& r, const match_figure& f) { return model_of(r, f).current_frame(); }
void animate(const routine& r, const match_figure& f, uint32_t animation) {
    r.call(fn::set_animation, f.addr(), animation);
}
void move(const routine& r, const match_figure& f) { r.call(fn::apply_horizontal_velocity, f.addr()); }
// Handlers set the velocity once at the start, and later calls to move carry the figure along with
// it. Only the handlers that slow down or steer set it again.
void set_speed(const routine& r, const match_figure& f, float speed, float heading) {
    r.call(fn::set_velocity_from_heading, f.addr(), speed, heading);
}
uint32_t slot_of(const routine& r, const match_figure& f) { return r.call(fn::get_rotated_slot_index, f.addr()); }
void next_step(const match_figure& f) { f.action_step() = static_cast<uint16_t>(f.action_step() + 1); }
// Copies facing, x and z only; height stays the figure's own.
void take_place_of(const match_figure& f, const match_figure& other) {
    f.facing() = other.facing().get();
    f.pos_x() = other.pos_x().get();
    f.pos_z() = other.pos_z().get();
}

// At the animation's end the team's celebration is done and the figure goes back to the scripts.
void finish_at_end(const routine& r, const match_figure& f, const team_record& t) {
    if (marker_of(r, f) == 1) {
        t.flags_ea4() |= celebration_done;
        give_record(r, f, finale_done_record);
        set_action(r, f, standing_action);
    }
}

// The first call, at step 0, picks and starts one animation. Later calls move the figure while the
// marker is 6 and return it to standing when the marker is 1. Any other marker leaves it where it
// is.
void step_conceding_reaction(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_conceding_reaction);
    const match_figure f = r.arg<match_figure>();
    if (f.action_step() != 0) {
        const uint32_t m = marker_of(r, f);
        if (m == 6) {
            move(r, f);
        } else if (m == 1) {
            set_action(r, f, standing_action);
        }
        return;
    }
    const uint32_t k = slot_of(r, f);
    uint32_t animation = 504;
    if ((f.flags_126() & alternative_reaction_mark) == 0) {
        const uint32_t reaction = r.call(fn::get_conceding_reaction, f.addr());
        // Reactions 2 and 3 both read the late table. Reaction 3 then replaces the entry for slot
        // 0 (614) and for the shoot-out kicker (613 or 623 by the low random bit), while the
        // remaining figures keep their late entry.
        animation = reaction == 0   ? r.at(ram::conceding_reactions_ahead, k)
                    : reaction == 1 ? r.at(ram::conceding_reactions_level, k)
                                    : r.at(ram::conceding_reactions_late, k);
        if (reaction == 3) {
            if (f.slot() == 0) {
                animation = 614;
            } else if (f.addr() == ram::shoot_out_kicker(rdram)) {
                animation = (f.random_bits() & 1) != 0 ? 623 : 613;
            }
        }
    } else {
        // Figures with the alternative mark keep animation 504 and get a slow speed along their
        // facing. This is the one branch that sets a velocity for the later marker 6 steps.
        set_speed(r, f, 0.4f, f.facing());
    }
    // Tested last so that the focus figure's own reaction replaces whatever was chosen above, the
    // alternative mark's 504 included.
    if (f.addr() == ram::scene_focus_figure(rdram)) {
        animation = r.at(ram::focus_reactions, f.random_bits() & 1u);
    }
    animate(r, f, animation);
    f.action_step() = 1;
}

// Starts one animation and, for two behaviours, follows it with further waves. The action's two
// halfwords carry the state between calls: the current table slot and the number of waves still to
// play.
void step_end_of_match_figure(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_end_of_match_figure);
    const match_figure f = r.arg<match_figure>();
    const mem_ref<int16_t> slot = f.action_half(0), repeats = f.action_half(1);
    if (f.action_step() == 0) {
        f.action_step() = 1;
        const uint32_t result = match_result(r, team_of(r, f));
        // The long wave behaviour gets 100 repeats whatever the result. Otherwise a side that has
        // not lost gets 2 or 3, and on a loss nothing is written to the count.
        if (f.behaviour() == long_wave_behaviour) {
            repeats = 100;
        } else if (result != result_lost) {
            repeats = static_cast<int16_t>(2 + (ram::step_random(rdram) & 1));
        }
        const uint32_t k = slot_of(r, f);
        slot = static_cast<int16_t>(k);
        // The waving bit outranks the result: such a figure takes its first animation from the
        // late conceding table even when its side won.
        const uint32_t animation = (f.flags_c0() & waving) != 0 ? r.at(ram::conceding_reactions_late, k)
                                   : result == result_lost      ? r.at(ram::losers_waves, k)
                                                                : r.at(ram::others_waves, k);
        const match_ball b = r.view<match_ball>(::us::ram::ball_pointer(rdram));
        // A figure that still holds the ball lets it drop where it is.
        if ((b.flags_b() & ball_held_mark) != 0 && b.holder() == f.addr()) {
            f.flags_e8() &= static_cast<uint16_t>(~holder_suspended);
            r.call(fn::release_ball_from_player, f.addr());
            r.call(fn::launch_ball_horizontal_vertical, 0.0f, 0.0f, 0.0f);
            b.state() = ball_in_flight;
        }
        animate(r, f, animation);
        return;
    }
    if (marker_of(r, f) != 1) {
        return;
    }
    const bool repeated = f.behaviour() == repeated_wave_behaviours[0] || f.behaviour() == repeated_wave_behaviours[1];
    // The count is used up before each new wave, so a count of 2 gives two waves after the opening
    // animation. Behaviours outside the pair stand as soon as the first animation ends.
    if (repeated && repeats != 0) {
        repeats = static_cast<int16_t>(repeats - 1);
        // Steps of 4 modulo 11 pass through all eleven table entries before one returns: from 0
        // the slots run 4, 8, 1, 5, 9, 2 and so on. Repeats read the others table even if the
        // opening animation came from a different one.
        slot = static_cast<int16_t>((slot + 4) % 11);
        animate(r, f, r.at(ram::others_waves, static_cast<uint32_t>(slot.get())));
    } else {
        set_action(r, f, standing_action);
    }
}

// Serves both the focus figure and a team-mate coming to it. The start fixes speed and animation
// from the gap and the two builds; the end of the focus figure's first run hands out the records
// of the pair's next part.
void step_run_to_teammate(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_run_to_teammate);
    const match_figure f = r.arg<match_figure>();
    const match_figure focus = focus_figure(r);
    const mem_ref<uint16_t> flags = ram::record_signals(rdram);
    if (f.action_step() == 0) {
        const bool is_focus = f.addr() == focus.addr();
        // A team-mate always runs to the focus figure. The focus figure runs to the designated
        // figure at first, and to the scene partner once partner_joined is up.
        const uint32_t other = !is_focus                      ? focus.addr()
                               : (flags & partner_joined) != 0 ? ram::scene_partner_figure(rdram).get()
                                                              : team_of(r, f).designated_figure().get();
        const match_figure o = figure_at(r, other);
        // The run lasts a fixed stretch of the animation, up to frame 35, so the speed has to grow
        // with the gap. The 6 units taken off leave room between the two: a gap of 76 gives 70 *
        // 0.017142856, about 1.2.
        set_speed(r, f, (distance(r, f.pos_z(), f.pos_x(), o.pos_z(), o.pos_x()) - 6.0f) * 0.017142856f, f.facing());
        uint32_t animation = is_focus ? 733 : 734;
        // A clear mismatch in build replaces the usual animation. Builds of 92 against 65 give 736
        // and 55 against 80 give 735, while 92 against 75 keeps 733 or 734.
        if (build(r, f) > 89 && build(r, o) < 70) {
            animation = 736;
        } else if (build(r, f) < 60 && build(r, o) >= 80) {
            animation = 735;
        }
        animate(r, f, animation);
        f.action_step() = 1;
        return;
    }
    if (frame_of(r, f) < 35.0f) {
        move(r, f);
    }
    if (marker_of(r, f) != 1) {
        return;
    }
    // The flag lets this hand-out happen once per scene; a later run of the focus figure only ends
    // in standing. A partner more than 10 units from its target gets a record of its own, while a
    // nearer one leaves just the focus figure with a new record.
    if (f.addr() == focus.addr() && (flags & partner_joined) == 0) {
        flags |= partner_joined;
        const match_figure p = figure_at(r, ram::scene_partner_figure(rdram));
        if (p.target_distance() > 10.0f) {
            give_record(r, f, pair_first_record);
            give_record(r, p, pair_second_record);
        } else {
            give_record(r, f, pair_near_record);
        }
    }
    set_action(r, f, standing_action);
}

// Each of the two figures runs this handler. After the set-up it only watches the frame and raises
// scene_over from frame 164; it never returns the figure to standing itself.
void step_paired_celebration(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_paired_celebration);
    const match_figure f = r.arg<match_figure>();
    if (f.action_step() != 0) {
        if (frame_of(r, f) >= 164.0f) {
            team_of(r, f).flags_ea4() |= scene_over;
        }
        return;
    }
    r.call(fn::clear_model_flag_0x10, f.addr());
    const match_figure focus = focus_figure(r);
    if (f.addr() == focus.addr()) {
        animate(r, f, 737);
    } else {
        // The second figure is put on the focus figure's exact place and facing, so that both
        // halves of the celebration play from one common origin.
        take_place_of(f, focus);
        animate(r, f, 738);
    }
    next_step(f);
    // Comes after the place is taken, so the model is updated with the new position before it is
    // given control of it.
    r.call(fn::update_object_model_transform, f.addr());
    model_drives_position(r, f);
}

void step_decelerating_celebration(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_decelerating_celebration);
    const match_figure f = r.arg<match_figure>();
    const team_record t = team_of(r, f);
    if (f.action_step() == 0) {
        r.call(fn::clear_model_flag_0x10, f.addr());
        t.flags_ea4() |= focus_celebrating;
        animate(r, f, 742);
        set_speed(r, f, 0.59999996f, f.facing());
        next_step(f);
        return;
    }
    const float frame = frame_of(r, f);
    // The speed loses a tenth on each call past frame 25: 0.6, 0.54, 0.486 and so on. It is set
    // along the heading, not the facing, so a figure that has turned keeps its course.
    if (frame > 25.0f) {
        set_speed(r, f, f.speed() * 0.9f, f.heading());
    } else if (f.celebration() == 28 && frame > 5.0f) {
        f.facing() = f.facing() + 0.28274333f;
    }
    move(r, f);
    finish_at_end(r, f, t);
}

void step_run_to_team_point(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_run_to_team_point);
    const match_figure f = r.arg<match_figure>();
    const team_record t = team_of(r, f);
    if (f.action_step() == 0) {
        f.action_step() = 1;
        if (f.addr() == ram::scene_focus_figure(rdram)) {
            t.flags_ea4() |= focus_celebrating;
        }
        animate(r, f, 749);
        // The factor is 1/63, matching the full-speed stretch that ends at frame 63: a distance of
        // 126 gives a speed of 2. Nothing here turns the figure, so its heading must already lead
        // to the team's point when the action starts.
        const float d = distance(r, f.pos_z(), f.pos_x(), t.team_point_z(), t.team_point_x());
        set_speed(r, f, d * 0.015873017f, f.heading());
        return;
    }
    const float frame = frame_of(r, f);
    // Full speed up to frame 63, a tenth less on each call from there to frame 72, then no
    // movement while the animation plays out.
    if (frame < 72.0f) {
        if (frame >= 63.0f) {
            set_speed(r, f, f.speed() * 0.9f, f.heading());
        }
        move(r, f);
    }
    finish_at_end(r, f, t);
}

void step_short_celebration(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_short_celebration);
    const match_figure f = r.arg<match_figure>();
    if (f.action_step() != 0) {
        if (marker_of(r, f) == 1) {
            set_action(r, f, standing_action);
        }
        return;
    }
    r.call(fn::clear_model_flag_0x10, f.addr());
    // The model flag is cleared first and then set again on an odd draw, so the outcome does not
    // depend on what an earlier action left in it.
    if ((ram::step_random(rdram) & 1) != 0) {
        r.call(fn::set_model_flag_0x10, f.addr());
    }
    animate(r, f, 747);
    // Sets the figure's bit alone; the engine's instance control, which model_drives_position also
    // writes, is not touched here.
    f.flags_c0() |= model_drives_mark;
    next_step(f);
}

// Called for the joining figure, but starts both halves. The focus figure must be waiting at step
// 1, because its step is raised by one to reach 2, while the joining figure's is set to 2
// outright.
void start_joint_animation(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_joint_animation);
    const match_figure f = r.arg<match_figure>();
    const match_figure focus = focus_figure(r);
    animate(r, focus, 762);
    next_step(focus);
    f.facing() = focus.facing().get();
    animate(r, f, 763);
    f.action_step() = 2;
    take_place_of(f, focus);
    r.call(fn::update_object_model_transform, f.addr());
    model_drives_position(r, f);
}

// Step 1 is the focus figure waiting to be joined, 2 the joint animation, 3 a team-mate waiting
// for the cue's frame 52, and 4 a team-mate waiting for the cue to begin. The focus figure leaves
// step 1 only through start_joint_animation, run on behalf of the other figure.
void step_join_focus_animation(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_join_focus_animation);
    const match_figure f = r.arg<match_figure>();
    const match_figure focus = focus_figure(r);
    const match_model fm = model_of(r, focus);
    switch (f.action_step()) {
    case 0:
        r.call(fn::clear_model_flag_0x10, f.addr());
        if (f.addr() == focus.addr()) {
            f.action_step() = 1;
            animate(r, f, 761);
            r.call(fn::update_object_model_transform, f.addr());
            model_drives_position(r, f);
        } else if (fm.base_animation() == joint_cue) {
            if (fm.current_frame() >= 52.0f) {
                r.call(fn::start_joint_animation, f.addr());
            } else {
                animate(r, f, waiting_animation);
                f.action_step() = 3;
            }
        } else {
            animate(r, f, waiting_animation);
            f.action_step() = 4;
        }
        return;
    case 2:
        if (frame_of(r, f) >= 220.0f) {
            team_of(r, f).flags_ea4() |= scene_over;
        }
        return;
    case 3:
        if (fm.current_frame() >= 52.0f) {
            r.call(fn::start_joint_animation, f.addr());
            f.action_step() = 2;
        }
        return;
    case 4:
        // The wait ends when the cue begins or the focus figure gets more than 50 units away.
        // Either way the team-mate does not join from here but receives the chase record.
        if (fm.base_animation() == joint_cue ||
            distance(r, f.pos_z(), f.pos_x(), focus.pos_z(), focus.pos_x()) > 50.0f) {
            set_action(r, f, standing_action);
            give_record(r, f, chase_record);
        }
        return;
    default:
        return;
    }
}

// Sets the next of six targets, each 40 units nearer z = 0 in direction. From z = 500 they are
// 460, 420 and so on to 260, and the seventh call ends the walk. The count must start at 0, as it
// also indexes the x table.
void advance_stepped_walk_target(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::advance_stepped_walk_target);
    const match_figure f = r.arg<match_figure>();
    const team_record t = team_of(r, f);
    const mem_ref<int16_t> sides = f.action_half(0), steps = f.action_half(1);
    // Tested before the table is read, so entry 6 is never used. The count stays at 6, so a
    // further call repeats the ending instead of starting a new walk.
    if (steps == 6) {
        t.flags_ea4() |= scene_over;
        r.call(fn::set_player_formation_target, f.addr(), uint32_t{t.side_index()});
        return;
    }
    f.target_z() = static_cast<int16_t>(f.target_z() + ((sides & 1) != 0 ? -40 : 40));
    const int32_t x = 231 + r.at(ram::stepped_walk_x, static_cast<uint32_t>(steps.get()));
    // The sign is opposite to the side the walk began on: a start at positive x gives negative
    // targets, and any other start positive ones.
    f.target_x() = static_cast<int16_t>((sides & 2) != 0 ? -x : x);
    steps = static_cast<int16_t>(steps + 1);
}

void step_stepped_walk(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_stepped_walk);
    const match_figure f = r.arg<match_figure>();
    if (f.action_step() == 0) {
        // The first target is reckoned from the target z, not from the position, so the position
        // has to be copied there before the advance.
        f.target_z() = truncated(f.pos_z().get());
        int16_t sides = 0;
        sides |= f.pos_z() > 0.0f ? 1 : 0;
        sides |= f.pos_x() > 0.0f ? 2 : 0;
        // The starting sides are recorded once, so crossing an axis on the way does not reverse
        // the walk. The bits are merged into the halfword, and ones already set stay set.
        f.action_half(0) = static_cast<int16_t>(f.action_half(0) | sides);
        r.call(fn::advance_stepped_walk_target, f.addr());
        animate(r, f, 542);
        f.action_step() = 1;
        return;
    }
    r.call(fn::update_player_target_bearing, f.addr());
    // The facing is passed by address so the turn can update it in place. The rate of 0.10471976
    // is 6 degrees, and the velocity is then taken from the new facing, which makes the figure
    // curve towards its target.
    r.call(fn::turn_angle_towards, f.target_angle().get(), 0.10471976f, f.facing().addr());
    set_speed(r, f, 2.0f, f.facing());
    move(r, f);
    // Coming within 10 units counts as arrival, so the figure moves on without having to hit the
    // target exactly.
    if (f.target_distance() < 10.0f) {
        r.call(fn::advance_stepped_walk_target, f.addr());
    }
}

} // namespace

// Besides the step handlers the table lists start_joint_animation and advance_stepped_walk_target,
// which the handlers reach through r.call by their fn identifiers, not as direct C++ calls.
routine_table scene_handler_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(step_conceding_reaction),
        US_TEMPLATE_ROUTINE(scene_handler_nothing_a, no_effect<fn::scene_handler_nothing_a>),
        US_ROUTINE(advance_stepped_walk_target),
        US_ROUTINE(step_stepped_walk),
        US_TEMPLATE_ROUTINE(scene_handler_nothing_b, no_effect<fn::scene_handler_nothing_b>),
        US_TEMPLATE_ROUTINE(scene_handler_nothing_c, no_effect<fn::scene_handler_nothing_c>),
        US_ROUTINE(step_end_of_match_figure),
        US_ROUTINE(step_run_to_teammate),
        US_ROUTINE(step_paired_celebration),
        US_TEMPLATE_ROUTINE(scene_handler_nothing_d, no_effect<fn::scene_handler_nothing_d>),
        US_ROUTINE(step_decelerating_celebration),
        US_ROUTINE(step_run_to_team_point),
        US_ROUTINE(step_short_celebration),
        US_ROUTINE(start_joint_animation),
        US_ROUTINE(step_join_focus_animation),
    };
    return {section, table};
}

} // namespace us::match

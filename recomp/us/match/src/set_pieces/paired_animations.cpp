// Scripted animations of one or two players around a stoppage: the pair named in the match
// state block acting out a joint animation, the partner who waits, a player who calls a
// team-mate over and the partner's pose, runs driven by speed curves, animations cycled from a
// table, two empty handlers, and the two commentary helpers.
#include "us_match/routines.hpp"

#include "set_piece_access.hpp"
#include "us_common/sections.hpp"

namespace us::match::set_pieces {
namespace {

// Steps scripted figure animations through a counter kept in the figure: step 0 starts an
// animation and returns, and later steps poll the model's frame or event number until the figure
// is put back to standing. Two figures work together through the offender and fouled entries of
// the match state, through a partner address stored in the figure, and through side and pose bits
// in their models' flags. The curve runs add movement along the figure's facing to the same
// scheme. Commentary goes out through a cue guarded by a shared flag bit, and through name lists
// built from a kind record.
constexpr uint16_t action_paired = 126;
constexpr uint16_t action_partner_busy = 60;
constexpr uint16_t action_called_over = 99;
constexpr uint32_t instance_paired = 0x2;
constexpr uint32_t c0_model_drives = 0x40;
constexpr uint16_t paired_first_animation = 662;
constexpr uint16_t paired_second_animation = 663;
constexpr float paired_partner_frame = 30.0f;
constexpr float paired_last_frame = 160.0f;

constexpr uint16_t wait_first_animation = 527;
constexpr uint16_t wait_second_animation = 526;
constexpr uint16_t wait_partner_animation = 528;
constexpr uint16_t wait_alone_animation = 121;
constexpr uint32_t partner_ready_event = 27;

constexpr uint16_t call_animation = 603;
constexpr uint16_t pose_animation = 604;
constexpr uint32_t call_event = 42;
constexpr uint32_t pose_event = 43;
// A side bit marks a model during the call and pose actions, one bit per team side. When the pose
// ends, the pose bit of the same side takes its place.
constexpr uint32_t model_side_0 = 0x100;
constexpr uint32_t model_side_1 = 0x200;
constexpr uint32_t model_sides = model_side_0 | model_side_1;
constexpr uint32_t model_pose_0 = 0x1000;
constexpr uint32_t model_pose_1 = 0x2000;
constexpr uint32_t model_poses = model_pose_0 | model_pose_1;

constexpr uint16_t curve_run_a_animation = 610;
constexpr uint16_t curve_run_a_role_animation = 611;
constexpr uint8_t curve_run_a_role = 4;
constexpr float curve_run_a_turn_frame = 84.0f;
constexpr uint16_t curve_run_b_animation = 616;
constexpr uint16_t curve_run_c_animation = 615;
constexpr float curve_turn = 0.0872665f; // 5 degrees

constexpr int16_t cycled_cue_frame = 41;
constexpr uint8_t partner_flag = 0x20;

constexpr uint32_t flags_b_pair_cue = 0x1;
constexpr uint16_t pair_cue = 1678;
constexpr uint16_t list_closing_cue = 3;


mem_ref<uint32_t> instance_word(const routine& r) { return scene3d::ram::instance_control(r.rdram()); }

match_figure pair_first(const routine& r) { return r.view<match_figure>(match_state(r).offender()); }
match_figure pair_second(const routine& r) { return r.view<match_figure>(match_state(r).fouled()); }

// The partner a handler stored in the word +0xCC.
uint32_t stored_partner(const match_figure& f) { return f.action_params(0); }

bool side_1(const routine& r, const match_figure& f) { return team_of(r, f).side_index() != 0; }

// The bit in the shared flags word is the latch: whichever figure or action asks first gets the
// cue out, and later requests do nothing while the bit stands. Nothing here lowers it again.
void submit_pair_cue_once(const routine& r) {
    if ((flags_b(r) & flags_b_pair_cue) == 0) {
        flags_b(r) |= flags_b_pair_cue;
        r.call(fn::submit_cue_id_if_allowed, uint32_t{pair_cue});
    }
}

// Zeroing the model's status consumes the event, so the work tied to it is not repeated while the
// animation goes on.
void clear_event(const routine& r, const match_figure& f) { motion::model_of(r, f).status() = 0; }

// The joint animation of the two figures the match state block names: the first faces the
// second, the second takes the first's place and facing; it ends once the partner has left the
// action (after frame 30) or at frame 160.
void step_paired_animation_action(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_paired_animation_action);
    const match_figure f = r.arg<match_figure>();
    // Raised again on each step by either figure, so a branch that ends the pair has to clear it
    // after this point.
    instance_word(r) |= instance_paired;
    // A figure that is not the offender is taken as the second one without a check, so this action
    // must be given just to the two figures the match state names.
    const bool first = f.addr() == match_state(r).offender();
    const match_figure partner = first ? pair_second(r) : pair_first(r);
    if (f.action_step() == 0) {
        const float angle = r.call<float>(fn::get_angle_to_point, f.pos_z().get(), f.pos_x().get(),
                                          partner.pos_z().get(), partner.pos_x().get());
        // The sign of this difference tells on which side of the figure's facing the partner lies;
        // it selects the mirrored or the plain form of the animation. The two roles test it in
        // opposite senses: with d = 0.5 the first figure plays unmirrored and the second mirrored.
        const float d = r.call<float>(fn::get_wrapped_angle_difference, f.facing().get(), angle);
        if (first) {
            mirror(r, f, !(d > 0.0f));
            animate(r, f, paired_first_animation);
        } else {
            // The angle has to be taken before the lines below: once the second figure stands on
            // the first's position, no direction between the two is left to measure.
            mirror(r, f, !(d < 0.0f));
            f.pos_z() = partner.pos_z();
            f.pos_x() = partner.pos_x();
            f.facing() = partner.facing();
            animate(r, f, paired_second_animation);
        }
        f.look_mode() = 0;
        r.call(fn::update_object_model_transform, f.addr());
        f.flags_c0() |= c0_model_drives;
        f.action_step() = 1;
        return;
    }
    const float frame = model_frame(r, f);
    const bool partner_left = partner.action_id() != action_paired;
    // The figure that leaves last lowers the shared bit. If one reaches frame 160 while its
    // partner is still in action 126, it stands and leaves the bit up; the partner's next step
    // then finds it gone, comes in here and clears the bit.
    if (frame > paired_partner_frame && partner_left) {
        set_action(r, f, action_stand);
        instance_word(r) &= ~instance_paired;
    } else if (frame >= paired_last_frame) {
        set_action(r, f, action_stand);
        if (partner_left) {
            instance_word(r) &= ~instance_paired;
        }
    }
}

// The first figure of the pair needs one animation, so it skips to step 2. The other holds in step
// 1, watching the first figure's model, and then plays a closing animation in step 2. Both leave
// through the default case when their animation ends.
void step_partner_wait_action(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_partner_wait_action);
    const match_figure f = r.arg<match_figure>();
    const match_figure first = pair_first(r);
    switch (f.action_step()) {
    case 0:
        if (f.addr() == first.addr()) {
            f.action_step() = 2;
            animate(r, f, wait_first_animation);
        } else {
            f.action_step() = 1;
            // Hands the first figure its action record, which the next step uses as the sign that
            // there is still somebody to wait for.
            r.call(fn::set_player_action_record, first.addr(), ram::partner_wait_record);
            animate(r, f, wait_second_animation);
        }
        return;
    case 1:
        // The wait goes on while the first figure has a record or is in action 60, and event 27 on
        // its model ends it. If neither holds, that event can't be counted on, so the figure goes
        // to the animation for being alone instead of waiting on.
        if (first.action_record() != 0 || first.action_id() == action_partner_busy) {
            if (model_event(r, first) == partner_ready_event) {
                f.action_step() = 2;
                animate(r, f, wait_partner_animation);
            }
        } else {
            f.action_step() = 2;
            animate(r, f, wait_alone_animation);
        }
        return;
    default:
        if (model_event(r, f) == animation_end) {
            set_action(r, f, action_stand);
        }
        return;
    }
}

// The caller carries its side's model bit from the start. At event 42 it sends a team-mate into
// action 99 and leaves its own address with him, and it stands again when the animation ends.
void step_partner_call_action(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_partner_call_action);
    const match_figure f = r.arg<match_figure>();
    const match_model m = motion::model_of(r, f);
    if (f.action_step() == 0) {
        submit_pair_cue_once(r);
        m.flags() |= side_1(r, f) ? model_side_1 : model_side_0;
        m.flags() &= ~model_poses;
        animate(r, f, call_animation);
        mirror(r, f, false);
        f.action_step() = 1;
        return;
    }
    const uint32_t event = model_event(r, f);
    if (event == call_event) {
        // The record's step value serves here as the team slot of the mate to call, so it must be
        // a valid slot number.
        const match_figure mate = team_slot_figure(r, team_of(r, f), f.record_step(), "the called team-mate");
        set_action(r, mate, action_called_over);
        mate.action_params(0) = f.addr();
        clear_event(r, f);
    } else if (event == animation_end) {
        set_action(r, f, action_stand);
    }
}

// Takes the side bit over from the stored partner at event 43, then trades it for the pose bit at
// the end of the animation. The word +0xCC must hold the partner's figure address by the time of
// that event, as it is used without a test for 0.
void step_partner_pose_action(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_partner_pose_action);
    const match_figure f = r.arg<match_figure>();
    const match_model m = motion::model_of(r, f);
    if (f.action_step() == 0) {
        animate(r, f, pose_animation);
        mirror(r, f, false);
        f.action_step() = 1;
        return;
    }
    const uint32_t event = model_event(r, f);
    if (event == pose_event) {
        // Both side bits come off the partner's model before this figure's own goes on, so the
        // mark moves from one model to the other within a single step.
        motion::model_of(r, r.view<match_figure>(stored_partner(f))).flags() &= ~model_sides;
        m.flags() |= side_1(r, f) ? model_side_1 : model_side_0;
        clear_event(r, f);
    } else if (event == animation_end) {
        m.flags() &= ~model_sides;
        m.flags() |= side_1(r, f) ? model_pose_1 : model_pose_0;
        set_action(r, f, action_stand);
    }
}

// The figure's current facing is passed as the direction of travel, so a handler that turns the
// figure also bends its path.
void run_by_curve(const routine& r, const match_figure& f, uint32_t curve) {
    r.call(fn::move_by_animation_curve, f.addr(), curve, f.facing().get(), 1.0f);
}

void end_at_animation_end(const routine& r, const match_figure& f) {
    if (model_event(r, f) == animation_end) {
        set_action(r, f, action_stand);
    }
}

// The run holds its line up to frame 84, then curves towards the target angle. The move comes
// before the turn, so a change of facing shows in the path one step later.
void step_curve_run_action_a(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_curve_run_action_a);
    const match_figure f = r.arg<match_figure>();
    if (f.action_step() == 0) {
        animate(r, f, f.celebration() == curve_run_a_role ? curve_run_a_role_animation : curve_run_a_animation);
        f.action_step() = 1;
        return;
    }
    run_by_curve(r, f, ram::curve_run_curve_a);
    if (model_frame(r, f) > curve_run_a_turn_frame) {
        turn_facing(r, f, f.target_angle(), curve_turn);
    }
    end_at_animation_end(r, f);
}

void step_curve_run_action_b(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_curve_run_action_b);
    const match_figure f = r.arg<match_figure>();
    if (f.action_step() == 0) {
        animate(r, f, curve_run_b_animation);
        // The heading is fixed at the start, so crossing z = 0 during the run doesn't flip it. A
        // figure at z = 200 gets pi, one at z = -200 or exactly 0 gets 0.
        f.action_float(0) = f.pos_z() > 0.0f ? pi_f : 0.0f;
        f.action_step() = 1;
        return;
    }
    run_by_curve(r, f, ram::curve_run_curve_b);
    turn_facing(r, f, f.action_float(0), curve_turn);
    end_at_animation_end(r, f);
}

// Nothing here turns the figure, so the curve sets its speed along the facing it came in with.
void step_curve_run_action_c(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_curve_run_action_c);
    const match_figure f = r.arg<match_figure>();
    if (f.action_step() == 0) {
        animate(r, f, curve_run_c_animation);
        f.action_step() = 1;
        return;
    }
    run_by_curve(r, f, ram::curve_run_curve_c);
    end_at_animation_end(r, f);
}

// Step 1 plays an animation from the table, step 2 one picked by distance, and step 3 lets the
// table animation run out once the partner's flag has been seen. Step 2 has no end of its own
// here: it lasts until that flag comes up.
void step_cycled_animation_action(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_cycled_animation_action);
    const match_figure f = r.arg<match_figure>();
    if (f.action_step() == 0) {
        f.action_step() = 1;
        // Both sides use team 0's timing bits, so figures starting together are spread by slot,
        // and side 0 is shifted by 3. With timing bits 20 and slot 2, side 0 takes entry 25 % 13 =
        // 12 and side 1 takes 22 % 13 = 9.
        uint32_t pick = uint32_t{r.view<team_record>(ram::team_records.address_of(0)).timing_bits()} + f.slot();
        if (team_of(r, f).side_index() == 0) {
            pick += 3;
        }
        animate(r, f, r.at(ram::cycled_animations, pick % 13u));
        return;
    }
    const mem_ref<int16_t> frames = field(r, f, 0xD0);
    frames = static_cast<int16_t>(frames + 1);
    // An equality test, so the cue is asked for on the one step where the count arrives at 41, and
    // the shared latch may still hold it back.
    if (frames == cycled_cue_frame) {
        submit_pair_cue_once(r);
    }
    const uint32_t partner = stored_partner(f);
    const uint16_t step = f.action_step();
    // Tested ahead of the animation's end, so the partner's flag wins when both fall on the same
    // step. A stored partner of 0 means none and skips the test.
    if ((step == 1 || step == 2) && partner != 0 && (r.view<match_figure>(partner).flags_126() & partner_flag) != 0) {
        const mem_ref<uint8_t> count = ram::cycled_partner_count(rdram);
        // Counted down once per figure, because both outcomes below leave steps 1 and 2 and the
        // test can't pass again in this run of the action.
        count = static_cast<uint8_t>(count - 1);
        submit_pair_cue_once(r);
        if (step == 1) {
            // The table animation may finish before the figure stands; the distance animation of
            // step 2 is cut off at once.
            f.action_step() = 3;
        } else {
            set_action(r, f, action_stand);
        }
        return;
    }
    const uint32_t event = model_event(r, f);
    if (step == 1 && event == animation_end) {
        f.action_step() = 2;
        animate(r, f, static_cast<uint16_t>(r.call(fn::pick_cycled_id_by_distance, f.addr())));
    } else if (step == 3 && event == animation_end) {
        set_action(r, f, action_stand);
    }
}

// Both are listed in the routine table like the working handlers, so a figure sent to either is
// left unchanged.
void empty_figure_handler_a(uint8_t*, recomp_context*) {}
void empty_figure_handler_b(uint8_t*, recomp_context*) {}

// The cues that name the figures of the kind record's two table entries, each list closed by
// cue 3; a 0 word ends a list early.
void submit_kind_cue_lists(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::submit_kind_cue_lists);
    const uint32_t record = ram::kind_cue_record(rdram);
    // The b table is read out before the a table, so this order is the order of the spoken names.
    for (const recomp::fn_addr table : {scene3d::fn::get_kind_table_word_b.addr, scene3d::fn::get_kind_table_word_a.addr}) {
        for (uint32_t i = 0; i < 3; i++) {
            const uint32_t figure = r.call(table, record, i);
            if (figure == 0) {
                break;
            }
            const uint32_t cue = r.call(fn::get_player_name_cue, figure) & 0xFFFFu;
            r.call(fn::submit_cue_id_if_allowed, cue);
        }
        // Reached after an early end too, so an empty list still queues its closing cue.
        r.call(fn::queue_cue_pause, uint32_t{list_closing_cue});
    }
}

} // namespace

routine_table paired_animation_routines() {
    // The array is static, so it outlives the call that hands it out.
    static constexpr routine_entry table[] = {
        US_ROUTINE(step_paired_animation_action), US_ROUTINE(step_partner_wait_action),
        US_ROUTINE(step_partner_call_action),     US_ROUTINE(step_partner_pose_action),
        US_ROUTINE(step_curve_run_action_a),      US_ROUTINE(step_curve_run_action_b),
        US_ROUTINE(step_curve_run_action_c),      US_ROUTINE(step_cycled_animation_action),
        US_ROUTINE(empty_figure_handler_a),       US_ROUTINE(empty_figure_handler_b),
        US_ROUTINE(submit_kind_cue_lists),
    };
    return {match_set_piece_section, table};
}

} // namespace us::match::set_pieces

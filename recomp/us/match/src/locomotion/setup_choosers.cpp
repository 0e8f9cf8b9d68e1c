// The first animations the action set-ups give: the start of a move to the target point, the
// start of a turn, the idle of a standing figure (cycled by a counter the figures share), the
// angle a standing figure looks at, its turn on the spot, and the goal celebrations.
#include <cmath>

#include "locomotion_access.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/sections.hpp"
#include "us_match/routines.hpp"

namespace us::match {
namespace {

using namespace locomotion;

// Picks the next animation id or look angle for one figure, working on the figure's record in game
// memory. The move, turn and idle choosers return an id and leave starting it to the caller. The
// standing turn returns an id in most branches but starts its own animations in the stance branch,
// and the celebration routine starts its own and returns 1 or 0. Branch order is priority: the
// first rule that matches wins. The choosers also write the figure's flags, sectors and look mode,
// which step_standing_figure and its helpers read on later frames.
constexpr uint16_t tired_spot_turn = 30;
constexpr uint16_t gait_animation = 108;
constexpr uint16_t goal_idle = 75;
constexpr float idle_far_ball = 40.0f;
constexpr uint16_t stance_turn = 29;
constexpr uint16_t stance_turn_end = 143;
constexpr uint16_t wide_spot_turn = 161;
constexpr uint16_t spot_turn = 160;
constexpr uint16_t fresh_turn = 27;
constexpr uint16_t tired_turn = 28;
constexpr uint16_t restart_step_without_celebrations = 6;
constexpr uint8_t no_celebration_kind = 42;
constexpr uint8_t quiet_celebration_kind = 34;
constexpr uint32_t celebration_start_status = 25;
constexpr uint16_t celebration_lead_in = 36;
constexpr uint32_t team_celebration_off = 0x100; // team word +0xEA4
constexpr float celebration_run_distance = 80.0f;
constexpr uint32_t celebration_run_base = 144;

// Look-at modes (+0xF4).
enum look_mode : uint16_t {
    look_at_ball = 0,
    look_at_point = 1,
    look_at_focus = 3,
    look_along_84 = 5,
    look_at_designated = 6,
    look_at_fouled = 7,
    look_at_offender = 8,
    look_past_focus = 9,
    look_past_designated = 10,
    look_by_footedness = 11,
    look_along_88 = 12,
};

// Callers pass a nonzero index, because sector 0 means that the sector test found nothing to play.
// The 32-bit call result is narrowed to the 16-bit id.
uint16_t sector_pick(const routine& r, const match_figure& f, int32_t index, uint32_t table) {
    return static_cast<uint16_t>(
        r.call(fn::pick_table_animation_with_mirror, f.addr(), static_cast<uint32_t>(index), table));
}

uint16_t free_run(const routine& r, const match_figure& f, uint32_t c) {
    return static_cast<uint16_t>(r.call(fn::choose_free_run_animation, f.addr(), c));
}

// A stop or a side turn from the turn need; false for no turn.
bool turn_start(const routine& r, const match_figure& f, uint32_t c, uint16_t& id) {
    // Kind 1 is a stop and kind 2 a side turn. For every other kind id stays unwritten, so a
    // caller may read it only after true.
    const turn_need t = classify_turn(r, f, c);
    if (t.kind == 1) {
        f.flags_e8() |= stop_e8_bits;
        id = r.at(ram::stop_animations, class_entry(c));
        return true;
    }
    if (t.kind == 2) {
        f.flags_e8() |= side_turn_e8_bit;
        id = r.at(ram::side_turn_animations, class_entry(c));
        // Which side the turn goes to is shown by mirroring one animation, so the table needs a
        // single id per class. An angle of exactly 0 counts as not positive.
        mirror_when(r, f, t.angle > 0.0f);
        return true;
    }
    return false;
}

// A start towards the target point: unmirrored, headed at it; the class of the last decision.
uint32_t head_for_target(const routine& r, const match_figure& f) {
    // Mirroring left over from the previous animation has to go first, since several later
    // branches return an id without setting the mirror themselves.
    clear_mirror(r, f);
    f.heading() = f.target_angle().get();
    return f.gait_class();
}

// Tries the rules from the most specific to the most general: stance turn, facing sector, heading
// sector, stop or side turn, gait or tired run, then the free run. Both sector fields are stored
// even when the sector is 0, which clears an old value. A stance figure returns before them and
// keeps its old sectors.
void choose_move_start_animation(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::choose_move_start_animation);
    const match_figure f = r.arg<match_figure>();
    const uint32_t c = head_for_target(r, f);
    if ((f.flags_e8() & stance_bit) != 0) {
        // The tired id replaces the table entry for class 0 only; a tired figure of class 1 or
        // above still gets its entry from the table.
        r.ret(uint32_t{c == 0 && is_tired(r, f) ? tired_spot_turn : r.at(ram::spot_turn_animations, class_entry(c)).get()});
        return;
    }
    const int32_t facing = r.call<int32_t>(fn::get_facing_sector_to_reference, f.addr(), c);
    f.facing_sector() = static_cast<uint8_t>(facing);
    if (facing != 0) {
        const uint32_t table =
            f.slot() != 0 ? ram::outfield_facing_sector_animations.addr : ram::keeper_facing_sector_animations.addr;
        r.ret(uint32_t{sector_pick(r, f, facing, table)});
        return;
    }
    const int32_t heading = r.call<int32_t>(fn::get_heading_sector, f.addr(), c);
    f.heading_sector() = static_cast<uint8_t>(heading);
    if (heading != 0) {
        const uint32_t table =
            c == 2 ? ram::sprint_heading_sector_animations.addr : ram::heading_sector_animations.addr;
        r.ret(uint32_t{sector_pick(r, f, heading, table)});
        return;
    }
    // Left without a value on purpose of the flow below: it is read only when turn_start returned
    // true and has filled it.
    uint16_t id;
    if (turn_start(r, f, c, id)) {
        r.ret(uint32_t{id});
        return;
    }
    // Gait and tired runs are considered only in phases below the goal scene. From that phase on,
    // even a tired figure falls through to the free run.
    if (play_phase(r) < goal_scene) {
        if ((f.flags_f2() & gait_bit) != 0) {
            r.ret(uint32_t{gait_animation});
            return;
        }
        if (is_tired(r, f) && (f.flags_c4() & action_record_set) == 0) {
            r.ret(uint32_t{r.at(ram::tired_run_animations, class_entry(c))});
            return;
        }
    }
    r.ret(uint32_t{free_run(r, f, c)});
}

// A shorter form of the move start: no stance, sector, gait or tired rules, so whatever is not a
// stop or a side turn becomes a free run.
void choose_turn_start_animation(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::choose_turn_start_animation);
    const match_figure f = r.arg<match_figure>();
    const uint32_t c = head_for_target(r, f);
    uint16_t id;
    if (!turn_start(r, f, c, id)) {
        id = free_run(r, f, c);
    }
    r.ret(uint32_t{id});
}

void pick_cycled_id_by_distance(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::pick_cycled_id_by_distance);
    const match_figure f = r.arg<match_figure>();
    const uint16_t n = ram::step_random(rdram);
    // The counter advances even when the goal idle is returned below, and n keeps the value from
    // before the step. Figures asking one after another therefore get successive entries. The cast
    // wraps 65535 to 0.
    ram::step_random(rdram) = static_cast<uint16_t>(n + 1);
    if (play_phase(r) == goal_scene) {
        r.ret(uint32_t{goal_idle});
        return;
    }
    // The third idle can appear only when the ball is more than 40 away. With n = 5, a figure at
    // distance 50 takes entry 5 % 3 = 2, and one at distance 10 takes entry 5 % 2 = 1. Exactly 40
    // counts as near.
    const uint32_t k = f.ball_distance() > idle_far_ball ? n % 3u : n % 2u;
    r.ret(uint32_t{r.at(ram::idle_animations, k)});
}

float towards_figure(const routine& r, const match_figure& f, uint32_t other) {
    return angle_to_figure(r, f, r.view<match_figure>(other));
}

// Returns the angle to look at, and may rewrite the figure's look mode on the way. The mode is
// copied first, so the switch works on the value the call began with.
void func_801C8B3C_ovl_25D3D0(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::func_801C8B3C_ovl_25D3D0);
    const match_figure f = r.arg<match_figure>();
    const uint16_t mode = f.look_mode();
    // In open play a figure without an action record has nothing scripted to look at: the mode
    // falls back to the ball, though this call still follows the old one.
    const bool resettable = mode == look_at_point || mode == look_at_focus || (mode >= look_along_84 && mode <= look_past_designated) ||
                            mode == look_along_88;
    if (resettable && play_phase(r) == 0 && f.action_record() == 0) {
        f.look_mode() = look_at_ball;
    }
    // False when the reset above has just changed the field. The two look-past modes then leave
    // out their extra turn for this call and look straight at their figure.
    const bool still_set = f.look_mode() == mode;
    // The stored bearing lies half a turn from the direction to the ball, hence the added pi. The
    // sum is not reduced: a bearing of 4.0 gives about 7.14, more than a full turn.
    const float towards_ball = f.ball_bearing() + pi_f;
    float angle;
    switch (mode) {
    case look_at_ball:
        angle = towards_ball;
        break;
    case look_at_point: {
        const match_ball b = ball(r);
        angle = angle_to_point(r, f, static_cast<float>(b.restart_z().get()), static_cast<float>(b.restart_x().get()));
        break;
    }
    case look_at_focus:
    case look_past_focus:
        angle = towards_figure(r, f, match_state(r).focus_figure());
        if (mode == look_past_focus && still_set) {
            angle = static_cast<float>(angle + ram::look_at_focus_turn(rdram));
        }
        break;
    case look_along_84:
        angle = f.direction();
        break;
    case look_at_designated:
    case look_past_designated:
        angle = towards_figure(r, f, team_of(r, f).designated_figure());
        if (mode == look_past_designated && still_set) {
            angle = static_cast<float>(angle + ram::look_at_designated_turn(rdram));
        }
        break;
    case look_at_fouled:
        angle = towards_figure(r, f, match_state(r).fouled());
        break;
    case look_at_offender:
        angle = towards_figure(r, f, match_state(r).offender());
        break;
    case look_by_footedness:
        // Only the figure the ball record names at index 0 gets the footedness angle. Any other
        // drops back to the ball, and here the mode is rewritten in every play phase.
        if (ball(r).named_figure(0) == f.addr()) {
            angle = r.call<float>(fn::get_side_angle_by_footedness, f.addr());
        } else {
            angle = towards_ball;
            f.look_mode() = look_at_ball;
        }
        break;
    case look_along_88:
        angle = f.direction_2();
        break;
    default:
        angle = f.facing();
        break;
    }
    r.ret(angle);
}

void choose_standing_turn_animation(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::choose_standing_turn_animation);
    const auto [f, out] = r.args<match_figure, uint32_t>();
    const float look = r.call<float>(fn::func_801C8B3C_ovl_25D3D0, f.addr());
    // Written before any return, so the caller can turn the figure towards this angle even when no
    // animation is chosen.
    r.span<float>(out, 1)[0] = look;
    const float e = abs_difference(r, f.facing(), look);
    // One turn at a time: the bit stays set until stand_and_look sees the turn finished and clears
    // it.
    if ((f.flags_c8() & standing_turn_running) != 0) {
        r.ret(uint32_t{no_animation});
        return;
    }
    // The stance case starts its animations itself and returns no_animation, so that the caller
    // does not start a second one. Separate limits for starting and ending the turn leave the
    // running animation alone in between.
    if ((f.flags_e8() & stance_bit) != 0) {
        if (f.animation() == stance_turn) {
            if (static_cast<double>(e) < ram::stance_turn_end_limit(rdram)) {
                start_animation(r, f, stance_turn_end);
            }
        } else if (static_cast<double>(e) > ram::stance_turn_start_limit(rdram)) {
            start_animation(r, f, stance_turn);
        }
        r.ret(uint32_t{no_animation});
        return;
    }
    if (f.facing_sector() != 0) {
        uint16_t id = no_animation;
        // With a facing sector set, the size of the turn picks the id: an error of 2.5 rad is
        // above 2/3 pi (2.09) and gives 161, 1.0 gives 160, and 0.03 is under pi/80 (0.039) and
        // gives none. The running bit is set only when there is an id.
        if (e > two_thirds_pi) {
            id = wide_spot_turn;
        } else if (e > eightieth_pi) {
            id = spot_turn;
        }
        if (id != no_animation) {
            f.flags_c8() |= standing_turn_running;
        }
        r.ret(uint32_t{id});
        return;
    }
    if (!(e > twentieth_pi)) {
        r.ret(uint32_t{no_animation});
        return;
    }
    f.flags_c8() |= standing_turn_running;
    const uint16_t t = (f.flags_f2() & gait_bit) != 0 ? gait_animation : is_tired(r, f) ? tired_turn : fresh_turn;
    // When the wanted turn already plays, a separate code is returned so that it is not restarted
    // from its beginning. The running bit is set all the same, which lets the caller watch for its
    // end.
    r.ret(uint32_t{f.animation() != t ? t : turn_already_playing});
}

// The celebration of a goal's focus figure by its class, kind and base animation; none is 0.
uint16_t celebration_for(const routine& r, const match_figure& f, uint32_t c) {
    const uint8_t kind = f.celebration();
    if (c == 3) {
        // Class 3 celebrates only when the lowest random bit is 0 and the kind is not 34. The
        // table index is drawn after that test.
        if ((f.random_bits() & 0x1) != 0 || kind == quiet_celebration_kind) {
            return 0;
        }
        const uint32_t k = r.call(scene3d::fn::get_random_below, uint32_t{ram::celebration_animations.count});
        return r.at(ram::celebration_animations, k);
    }
    if (c != 2 || !(f.target_distance() > celebration_run_distance)) {
        return 0;
    }
    // Kinds 12, 13 and 33 need the model to be on base animation 144, while 35 and 36 start from
    // any.
    const bool from_run = model_of(r, f).base_animation() == celebration_run_base;
    switch (kind) {
    case 12:
        return from_run ? 723 : 0;
    case 13:
        return from_run ? 722 : 0;
    case 33:
        return from_run ? 748 : 0;
    case 36:
        return 751;
    case 35:
        return 750;
    default:
        return 0;
    }
}

// Returns 1 only when a celebration starts on this call. The bit set at the end makes later calls
// return 0 while it stands.
void start_goal_celebration(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_goal_celebration);
    const auto [f, c] = r.args<match_figure, uint32_t>();
    if (ram::restart_step(rdram) == restart_step_without_celebrations || f.celebration() == no_celebration_kind) {
        r.ret(0);
        return;
    }
    // The lead-in comes before the tests of the celebrating bit and the team switch, so it can
    // start on a call that still returns 0.
    if (model_of(r, f).status() == celebration_start_status) {
        start_animation(r, f, celebration_lead_in);
    }
    if ((f.flags_c8() & celebrating) != 0 || (team_of(r, f).flags_ea4() & team_celebration_off) != 0) {
        r.ret(0);
        return;
    }
    const uint16_t id = celebration_for(r, f, c);
    if (id == 0) {
        r.ret(0);
        return;
    }
    start_animation(r, f, id);
    f.gait_class() = static_cast<uint8_t>(c);
    f.flags_c8() |= celebrating;
    r.ret(1);
}

} // namespace

routine_table setup_chooser_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(choose_move_start_animation),
        US_ROUTINE(choose_turn_start_animation),
        US_ROUTINE(pick_cycled_id_by_distance),
        US_ROUTINE(func_801C8B3C_ovl_25D3D0),
        US_ROUTINE(choose_standing_turn_animation),
        US_ROUTINE(start_goal_celebration),
    };
    // The array has static storage, so the table handed back may refer to it after this function
    // ends.
    return {match_player_section, table};
}

} // namespace us::match

// The three match officials and the referee: their records and models, the once-a-frame step,
// the action set-up every official state uses, and where the referee wants to stand in each play
// phase, when he counts as arrived, how he runs and turns there, and how he starts a signal.
#include "us_match/routines.hpp"

#include "officials_access.hpp"

namespace us::match {
namespace {

using namespace officials;

// Tables of the overlay's data: model words by (group, variant) and variant bytes by setting.
constexpr uint32_t model_groups = 2;
constexpr uint32_t variants_per_group = 6;
using ram::line_official_model_table;
using ram::line_official_variant_bytes;
using ram::official_model_table;
using ram::referee_variant_bytes;
// Both tables are flat, indexed by group * 6 + variant. With two groups they need exactly 12
// entries, so group 1 with variant 5 reaches the last one, index 11.
static_assert(official_model_table.count == model_groups * variants_per_group);
static_assert(line_official_model_table.count == model_groups * variants_per_group);
// The referee's player record; a turn threshold above 15999999 gives him turn animation 27.
constexpr uint32_t referee_player_record = 0x8026E020;
constexpr uint32_t referee_turn_threshold = 64000000;
// The motion library's word every referee carries at +0xB8.
using ram::referee_motion_word;
constexpr uint16_t in_use_as_official = 2;
constexpr uint16_t referee_held_animation = ram::referee_animation_id;
constexpr uint32_t setup_word_bit = 0x20000000;

// Official action codes of the referee's states.
constexpr uint16_t referee_standing = 90;
constexpr uint16_t referee_running = 91;
constexpr uint16_t referee_gesture = 92;
constexpr uint16_t referee_running_signal = 93;
constexpr uint16_t gesture_animation = 549;
constexpr uint16_t gesture_towards_spot = 550;
constexpr uint32_t running_signal_pose = 131;

constexpr uint8_t kick_off_phase = 1;
constexpr uint8_t penalty_phase = 9;
constexpr uint8_t goal_phase = 10;
// The match modes in which nobody steps the officials.
constexpr uint8_t no_officials_mode_a = 4;
constexpr uint8_t no_officials_mode_b = 9;
constexpr uint8_t match_scene = 4;
// match_state_flags bits that hold the referee where he stands.
constexpr uint32_t hold_referee = 0x4000008;

constexpr float far_from_ball = 40.0f;
constexpr float open_play_radius = 40.0f;
constexpr float restart_radius = 5.0f;
constexpr float standing_start_radius = 80.0f;
constexpr float third_turn = 1.0471976f;
constexpr float standing_turn_step = 0.3490658f;
constexpr float run_turn_step = 0.2094395f;
// Divided by the running speed to give the turn step in radians: about 0.21 at speed 1.5, which
// equals `run_turn_step`, and about 1.05 at speed 0.3.
constexpr float gait_turn_factor = 0.31415927f;
constexpr float ten_degrees = 0.17453292f;
constexpr uint16_t gait_turns_gradually = 3;
constexpr uint16_t faces_ball_while_running = 0x4;
constexpr uint16_t facing_turns_slowly = 0x400;
constexpr uint32_t turning_on_the_spot = 0x4000;
constexpr uint32_t turn_end_mark = 26;

// Match modes 7 and 13 use the second half of the model tables, which begins at index 6. All other
// modes use the first half.
uint32_t model_group(const routine& r) {
    const uint8_t mode = match_mode(r);
    return mode == 7 || mode == 13 ? 1 : 0;
}

uint32_t setup_word(const routine& r) { return frontend::ram::short_model_word(r.rdram()) | setup_word_bit; }

// A new model instance for the official, built from its model word and variant.
void give_model(const routine& r, const match_figure& f, uint32_t model_word, uint32_t variant) {
    // The instance address has to be stored before the set-up call, which takes it back out of the
    // figure's `model` field.
    f.model() = r.call(scene3d::fn::alloc_model_instance);
    r.call(scene3d::fn::setup_model_instance, f.model().get(), model_word, variant, setup_word(r));
}

// Wipes the whole records, model addresses included, so it has to come before anything that fills
// them. `create_officials` calls it first for that reason.
void clear_extra_figures(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clear_extra_figures);
    zero_records(r, extra_figures);
}

// Builds the referee first and then the two line officials. For each one the order is model,
// placement, transform, because placing the referee starts a standing action that already writes
// to his model.
void create_officials(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::create_officials);
    // The index shared by both model tables: mode 7 with variant 2 gives 1 * 6 + 2 = 8.
    const uint32_t g = model_group(r) * variants_per_group + scene3d::ram::officials_variant(rdram);
    r.call(fn::clear_extra_figures);
    const official_figure ref = referee(r);
    give_model(r, ref, r.at(official_model_table, g),
               r.at(referee_variant_bytes, frontend::ram::official_style(rdram)));
    r.call(fn::place_referee_for_play, ref.addr());
    update_transform(r, ref);
    // Cleared only once the referee has been placed and his transform updated; the line officials'
    // models keep whatever this bit holds.
    model_of(r, ref).flags() &= ~model_bit_8;

    const struct {
        uint8_t variant;
        uint32_t bit;
    } lines[] = {{scene3d::ram::second_official_variant(rdram), line_official_1_bit},
                 {scene3d::ram::third_official_variant(rdram), line_official_2_bit}};
    // Record 0 is the referee, so side 0 belongs to record 1 and side 1 to record 2. `line_side`
    // stores the side, not the record index.
    for (uint32_t side = 0; side < 2; side++) {
        const official_figure f = official(r, side + 1);
        f.line_side() = static_cast<uint16_t>(side);
        // Both line officials take the same model word, chosen by `g`. They differ in the variant
        // byte and in the flag bit set on the next line.
        give_model(r, f, r.at(line_official_model_table, g), r.at(line_official_variant_bytes, lines[side].variant));
        model_of(r, f).flags() |= lines[side].bit;
        r.call(fn::place_line_official, f.addr(), side);
        update_transform(r, f);
    }
}

// Fills the referee's record and puts him where the current play phase wants him. At kick-off this
// is a fixed spot beside the centre; in other phases it is the target that the once-a-frame step
// would send him to, reached at once without running.
void place_referee_for_play(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::place_referee_for_play);
    const official_figure f = as_official(r.arg<match_figure>());
    // Returns before anything is written, so besides the position the action, the player record
    // and the animation buffer also stay as they were.
    if (skip_official_placement(rdram) != 0) {
        return;
    }
    f.active() = in_use_as_official;
    f.held_animation() = referee_held_animation;
    f.player() = referee_player_record;
    r.span<uint32_t>(referee_player_record + 0x40, 1)[0] = referee_turn_threshold;
    f.animation_buffer() = referee_motion_word(rdram).get();
    f.facing() = half_pi;
    update_transform(r, f);
    // Resets the action and the model's frame, so the model must already exist. It leaves the
    // position alone, which is set below.
    r.call(fn::set_referee_standing, f.addr());
    const match_ball b = ball(r);
    if (play_phase(r) == kick_off_phase) {
        const match_figure holder = r.view<match_figure>(b.holder());
        f.pos_x() = -90.0f;
        // He stands 8 units into the half that the ball holder's team attacks. He keeps the facing
        // of a quarter turn set above, since this branch returns before the turn to the ball.
        f.pos_z() = attacks_plus_z(team_of(r, holder)) ? 8.0f : -8.0f;
        // Flag 1 makes the open play target lie at the ball's x minus 100, the same side as the
        // -90 just set. Starting with 0 would send him across the pitch as soon as play opens.
        f.ball_half_flag() = 1;
        return;
    }
    // The second target is worked out from where the first put him.
    for (int pass = 0; pass < 2; pass++) {
        r.call(fn::func_8023C268_ovl_4A9360, f.addr());
        f.pos_z() = static_cast<float>(f.target_z().get());
        f.pos_x() = static_cast<float>(f.target_x().get());
    }
    const recomp::StackFrame local(ctx, 8);
    // Worked out last, from the final position, so that he looks at the ball from where he really
    // stands. The local slot only receives an output that is not read here.
    f.facing() = r.call<float>(fn::get_angle_and_distance_from_position, f.addr(), b.pos_z().get(), b.pos_x().get(),
                               local.addr());
}

// Returns the record's address for index 0 (the referee), 1 or 2 (the line officials). A larger
// index stops the program instead of giving an address past the pool.
void get_match_object_by_index(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_match_object_by_index);
    const uint32_t i = r.arg<uint32_t>();
    if (i >= official_count) {
        r.fatal("there is no official %u\n", i);
    }
    r.ret(extra_figures.address_of(i));
}

// Measures in the ground plane only: the point is laid out x, y, z and its y is ignored. The
// search starts at 10000, so the result never exceeds that value.
void get_distance_to_nearest_official(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_distance_to_nearest_official);
    const mem_span<float> point = r.span<float>(r.arg<uint32_t>(), 3);
    const float z = point[2];
    const float x = point[0];
    float nearest = 10000.0f;
    for (uint32_t i = 0; i < official_count; i++) {
        const official_figure f = official(r, i);
        const float dz = f.pos_z() - z;
        const float dx = f.pos_x() - x;
        const float d = std::sqrt(dx * dx + dz * dz);
        if (d < nearest) {
            nearest = d;
        }
    }
    r.ret(nearest);
}

// The officials' entries follow the 22 players' in the drawing routines' tables.
constexpr uint32_t first_official_entry = 528;
// One entry per figure: 22 * 24 = 528 is where the officials begin, so theirs lie at offsets 528,
// 552 and 576 from the base.
constexpr uint32_t vertex_entry_size = 24;

// One body for two routines. `Id` is the routine it is registered as and `Pack` the snapshot
// routine called for each official with the entry's address and the figure's address.
template <const routine_id& Id, const routine_id& Pack>
void pack_official_vertices(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const uint32_t base = r.arg<uint32_t>();
    for (uint32_t i = 0; i < official_count; i++) {
        r.call(Pack, base + first_official_entry + vertex_entry_size * i, extra_figures.address_of(i));
    }
}

// The records keep the addresses of the released instances, so nothing may go through `model_of`
// for an official until `create_officials` has given him a new one.
void release_official_models(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::release_official_models);
    for (uint32_t i = 0; i < official_count; i++) {
        r.call(scene3d::fn::release_model_instance, official(r, i).model().get());
    }
}

// Steps the officials only in scene 4 and outside modes 4 and 9. The referee has his own step; the
// two line officials share one.
void update_officials(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::update_officials);
    const uint8_t mode = match_mode(r);
    if (scene3d::ram::scene_number(rdram) != match_scene || mode == no_officials_mode_a || mode == no_officials_mode_b) {
        return;
    }
    r.call(fn::update_referee, extra_figures.address_of(0));
    r.call(fn::update_line_official, extra_figures.address_of(1));
    r.call(fn::update_line_official, extra_figures.address_of(2));
}

// The order matters. The target and arrival come first because the action handler decides by them
// whether to stand or run, and the transform follows once the handler may have moved him. The
// ball's bearing and distance come last, so the next step's target choice reads the distance left
// by this one.
void update_referee(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::update_referee);
    const match_figure f = r.arg<match_figure>();
    r.call(fn::func_8023C268_ovl_4A9360, f.addr());
    call_action_handler(r, f);
    update_transform(r, f);
    const match_ball b = ball(r);
    // The ball is the first point, so the stored angle runs from the ball to the referee and not
    // the other way round.
    const bearing seen = bearing_between(r, b.pos_z(), b.pos_x(), f.pos_z(), f.pos_x());
    f.ball_bearing() = seen.angle;
    f.ball_distance() = seen.distance;
}

// Target and arrival of the referee.
void func_8023C268_ovl_4A9360(uint8_t* rdram, recomp_context* ctx) {
    // Chooses the target by play phase unless `hold_counter` keeps the old one, then compares the
    // distance to it with a radius. Used by the frame step and, twice in a row, by the placement.
    const routine r(rdram, ctx, fn::func_8023C268_ovl_4A9360);
    const official_figure f = as_official(r.arg<match_figure>());
    const uint8_t p = play_phase(r);
    // Arrival is judged afresh on each call, so a referee whose target has moved away starts to
    // run again.
    f.control_flags() &= static_cast<uint16_t>(~arrived);
    // Phase 0 ends a hold set by `check_referee_free_kick_distance`, and the target follows the
    // ball again in this same call.
    if (p == 0) {
        f.hold_counter() = 0;
    }
    if (f.hold_counter() == 0) {
        // Phases 0 to 4 and those above 13 follow the ball, 5 to 8 also check the distance to the
        // restart spot, 9 and 10 have targets of their own, and 11 to 13 fall to the last branch.
        if (p < 5 || p > 13) {
            r.call(fn::set_referee_open_play_target, f.addr());
        } else if (p <= 8) {
            r.call(fn::set_player_target_to_position, f.addr());
            // Has to follow the call above, because it measures from the restart spot to the
            // target as it stands now and may then move it.
            r.call(fn::check_referee_free_kick_distance, f.addr());
        } else if (p == penalty_phase) {
            // The sign of the restart spot's z picks the end: a positive one gives z 400, x 150,
            // while zero or a negative one gives z -400, x -150.
            const bool plus_end = ball(r).restart_z() > 0;
            f.target_z() = plus_end ? 400 : -400;
            f.target_x() = plus_end ? 150 : -150;
        } else if (p == goal_phase) {
            // Only z is set; x keeps the value of the previous target.
            f.target_z() = 0;
        } else {
            r.call(fn::set_player_target_to_position, f.addr());
        }
    }
    // Comes after the choice by phase and outside the hold test, so these bits override both a new
    // target and a held one.
    if ((match_state(r).match_flags_a() & hold_referee) != 0) {
        r.call(fn::set_player_target_to_position, f.addr());
    }
    // Runs after the last change to the target, since the arrival test below and the running step
    // work with the target's distance and angle.
    r.call(fn::update_player_target_bearing, f.addr());
    float radius = open_play_radius;
    if (p != 0) {
        radius = restart_radius;
    } else if (f.speed() == 0.0f) {
        // Only while he has never run: a standing referee keeps the speed of his last run.
        radius = standing_start_radius;
    }
    if (f.hold_counter() != 0) {
        radius = restart_radius;
    }
    f.move_speed() = radius;
    // The test is strict: with a radius of 40 a distance of 39.9 counts as arrived and exactly 40
    // does not.
    if (radius > f.target_distance()) {
        f.control_flags() |= arrived;
    }
}

int32_t at_most(int32_t v, int32_t hi) { return v > hi ? hi : v; }
int32_t at_least(int32_t v, int32_t lo) { return v < lo ? lo : v; }

// Keeps the referee level with the ball in z, up to 300 either way, and 100 units to one side of
// it in x. The side depends on the half the ball is in, so he crosses over when play changes ends.
void set_referee_open_play_target(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_referee_open_play_target);
    const official_figure f = as_official(r.arg<match_figure>());
    const match_ball b = ball(r);
    const float bz = b.pos_z();
    const float bx = b.pos_x();
    const int32_t tz = at_least(at_most(trunc_w(bz), 300), -300);
    f.target_z() = static_cast<int16_t>(tz);
    // Hysteresis: the ball must be clearly in the other half before the flag changes.
    if (f.ball_half_flag() != 0) {
        if (bz > 15.0f) {
            f.ball_half_flag() = 0;
        }
    } else if (bz < -15.0f) {
        f.ball_half_flag() = 1;
    }
    int32_t tx;
    if (f.ball_half_flag() != 0) {
        // With flag 1, a ball at z -280, x 200 gives `tz` -280 and x 100, which the second bound
        // cuts to -280 + 300 = 20. That bound draws him further to his side the nearer play is to
        // the end. The other branch is the mirror image.
        tx = at_most(at_least(trunc_w(bx - 100.0f), -250), tz + 300);
    } else {
        tx = at_least(at_most(trunc_w(bx + 100.0f), 250), tz - 300);
    }
    f.target_x() = static_cast<int16_t>(tx);
    // With the ball this close his target becomes his own position, cut to whole units, so he
    // stays put. The half flag has been updated by then and stays current.
    if (f.ball_distance() < far_from_ball) {
        f.target_z() = static_cast<int16_t>(trunc_w(f.pos_z().get()));
        f.target_x() = static_cast<int16_t>(trunc_w(f.pos_x().get()));
    }
}

// Moves the target away when it lies too near the restart spot and holds it there. If the target
// is far enough off, it returns without a hold and the check is repeated on the next step.
void check_referee_free_kick_distance(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::check_referee_free_kick_distance);
    const official_figure f = as_official(r.arg<match_figure>());
    const match_ball b = ball(r);
    const team_record t = r.view<team_record>(b.conceding_team());
    const float a = t.reference_ball_angle() + pi_f;
    const float sz = static_cast<float>(b.restart_z().get());
    const float sx = static_cast<float>(b.restart_x().get());
    const bearing to = bearing_between(r, sz, sx, static_cast<float>(f.target_z().get()),
                                       static_cast<float>(f.target_x().get()));
    const float d = r.call<float>(fn::get_wrapped_angle_difference, a, to.angle);
    // The limit is 100 units within 60 degrees of the direction `a` and 60 units elsewhere. A
    // target 80 units from the spot is therefore moved in the first case and left alone in the
    // second.
    const float limit = std::fabs(d) < third_turn ? 100.0f : 60.0f;
    if (to.distance > limit) {
        return;
    }
    // Without the hold the next step would choose the target again and undo the shift below. Phase
    // 0 releases it.
    f.hold_counter() = 1;
    const int32_t s = b.restart_z();
    // Only z moves. For a team attacking plus z, a spot at 50 gives 50 - 120 = -70, and one at
    // -200 gives -200 + 80 = -120, on the other side of the spot. The second branch mirrors this:
    // 50 gives 170 and 200 gives 120.
    if (attacks_plus_z(t)) {
        f.target_z() = static_cast<int16_t>(-s < 100 ? s - 120 : s + 80);
    } else {
        f.target_z() = static_cast<int16_t>(s < 100 ? s + 120 : s - 80);
    }
}

// Clears what the previous action left in the record and the model and stores the new code. It
// chooses no animation, so callers set one or start a pose afterwards. Speed and `signal_request`
// survive it: a state that answers a signal has to clear the request itself.
void set_official_action(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_official_action);
    const auto [g, code] = r.args<match_figure, uint16_t>();
    const official_figure f = as_official(g);
    f.action_id() = code;
    f.gait_class() = 0;
    f.byte_128() = 0;
    f.byte_131() = 0;
    f.byte_133() = 0;
    f.flags_e8() = 0;
    f.action_step() = 0;
    f.request_flags() = 0;
    f.flags_f2() = 0;
    f.flags_c8() = 0u;
    for (uint32_t i = 0; i < 5; i++) {
        f.action_params(i) = 0u;
    }
    const match_model m = model_of(r, f);
    // The running signal counts its frames up from this zero, so the reset must come before its
    // pose starts.
    m.current_frame() = 0.0f;
    m.flags() &= ~model_head_turn;
}

void set_referee_standing(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_referee_standing);
    const match_figure f = r.arg<match_figure>();
    start_official_action(r, f, referee_standing);
    set_animation(r, f, referee_standing_animation);
}

void start_referee_run(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_referee_run);
    const match_figure f = r.arg<match_figure>();
    start_official_action(r, f, referee_running);
    f.gait_class() = 0;
    set_animation(r, f, static_cast<uint16_t>(r.call(fn::choose_turn_start_animation, f.addr())));
}

// Plays the signal of a standing referee: animation 550 if he happens to face the restart spot,
// otherwise 549.
void start_referee_gesture(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_referee_gesture);
    const official_figure f = as_official(r.arg<match_figure>());
    start_official_action(r, f, referee_gesture);
    // Left set, the request would start the gesture again as soon as the referee is back in his
    // standing state.
    f.signal_request() = 0;
    const match_ball b = ball(r);
    // The random step stands first in the chain, so it is taken once per gesture whatever the
    // other conditions say. Half of the gestures are ruled out here.
    bool towards_spot = (ram::step_random(rdram) & 1) != 0 && (b.foul_flags() & 1) != 0 &&
                        std::fabs(f.pos_z()) < 350.0f && std::fabs(f.pos_x()) < 200.0f;
    if (towards_spot) {
        const bearing to = bearing_between(r, f.pos_z(), f.pos_x(), static_cast<float>(b.restart_z().get()),
                                           static_cast<float>(b.restart_x().get()));
        towards_spot = r.call<float>(fn::get_abs_angle_difference, f.facing().get(), to.angle) < ten_degrees;
    }
    set_animation(r, f, towards_spot ? gesture_towards_spot : gesture_animation);
}

// The signal given on the run. Velocity is set once from his present facing, and the step routine
// only applies it, so he goes straight on without steering to his target.
void start_referee_running_signal(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_referee_running_signal);
    const official_figure f = as_official(r.arg<match_figure>());
    start_official_action(r, f, referee_running_signal);
    start_counted_pose(r, f, running_signal_pose);
    f.speed() = 1.0f;
    r.call(fn::set_velocity_from_heading, f.addr(), 1.0f, f.facing().get());
    f.signal_request() = 0;
}

// Linear between `low` at the target and `top` at `far` or beyond. With 90, 1.5 and 0.3 a distance
// of 45 gives 1.2 * 45 / 90 + 0.3 = 0.9. `far` must be above zero because it divides.
void set_speed_limit_by_target_distance(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_speed_limit_by_target_distance);
    const auto [f, far, top, low] = r.args<match_figure, float, float, float>();
    const float d = f.target_distance();
    f.speed_limit() = d > far ? top : (top - low) * d / far + low;
}

// Raises a request on the referee's record. His standing step answers it with the gesture and his
// running step with the running signal; in his other states here it waits until he stands again.
void set_match_logic_flag_byte(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_match_logic_flag_byte);
    referee(r).signal_request() = 1;
}

// Tries a requested signal first, then a run if he is outside the arrival radius, and only then
// turns on the spot. Each of the first two changes the state and ends the step.
void referee_standing_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::referee_standing_step);
    const official_figure f = as_official(r.arg<match_figure>());
    if (f.signal_request() != 0) {
        r.call(fn::start_referee_gesture, f.addr());
        return;
    }
    r.call(fn::tick_look_at_ball_timer, f.addr());
    if ((f.control_flags() & arrived) == 0) {
        r.call(fn::start_referee_run, f.addr());
        return;
    }
    const recomp::StackFrame local(ctx, 8);
    const uint16_t turn = static_cast<uint16_t>(r.call(fn::choose_standing_turn_animation, f.addr(), local.addr()));
    // 0xFFFE and 0xFFFF mean that no turn animation is to be started. He then turns by hand
    // towards the direction left in the local slot.
    if (turn < 0xFFFE) {
        set_animation(r, f, turn);
        return;
    }
    const float direction = r.span<float>(local.addr(), 1)[0];
    // At most 20 degrees a step, so a quarter turn is complete on the fifth one.
    if (!turn_towards(r, f.facing(), direction, standing_turn_step)) {
        return;
    }
    // The standing animation returns only when he faces the right way and the turn animation has
    // reached its end mark as well.
    if ((f.flags_c8() & turning_on_the_spot) != 0 && model_of(r, f).status() == turn_end_mark) {
        f.flags_c8() &= ~turning_on_the_spot;
        set_animation(r, f, referee_standing_animation);
    }
}

// Steers and moves the referee towards his target. A signal or arrival switches the state before
// any movement, so he does not move in that step.
void referee_running_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::referee_running_step);
    const official_figure f = as_official(r.arg<match_figure>());
    if (f.signal_request() != 0) {
        r.call(fn::start_referee_running_signal, f.addr());
        return;
    }
    if ((f.control_flags() & arrived) != 0) {
        r.call(fn::set_referee_standing, f.addr());
        return;
    }
    r.call(fn::tick_look_at_ball_timer, f.addr());
    r.call(fn::set_speed_limit_by_target_distance, f.addr(), 90.0f, 1.5f, 0.3f);
    // Speed rises by at most 0.1 a step, so 0 to 1.5 takes 15 steps. Slowing is immediate: at 1.5
    // with a limit of 0.9 he drops straight to 0.9.
    const float faster = f.speed() + 0.1f;
    f.speed() = faster > f.speed_limit() ? f.speed_limit().get() : faster;
    const bool gradual = f.gait_class() == gait_turns_gradually;
    // Here he looks at the ball while the velocity below still follows his heading or the target's
    // angle, so he can run sideways or backwards.
    if ((f.flags_e8() & faces_ball_while_running) != 0) {
        r.call(fn::turn_facing_towards_ball_bearing, f.addr());
    } else if (gradual) {
        // Keeps the division below away from zero.
        if (f.speed() < 0.01f) {
            f.speed() = 0.01f;
        }
        // The faster he runs, the less he may turn per step, which gives a wider curve.
        const float step = gait_turn_factor / f.speed();
        turn_towards(r, f.heading(), f.target_angle(), step);
        // While the slow flag is set, his facing turns by the fixed step and may lag behind his
        // heading. The flag is dropped once he faces the target.
        const bool slow = (f.flags_e8() & facing_turns_slowly) != 0;
        if (turn_towards(r, f.facing(), f.target_angle(), slow ? run_turn_step : step)) {
            f.flags_e8() &= static_cast<uint16_t>(~facing_turns_slowly);
        }
    } else {
        turn_towards(r, f.facing(), f.target_angle(), run_turn_step);
    }
    // In the gradual gait he runs along his heading and so in a curve. Otherwise he goes straight
    // for the target even if his body has not finished turning.
    const float direction = gradual ? f.heading().get() : f.target_angle().get();
    r.call(fn::set_velocity_from_heading, f.addr(), f.speed().get(), direction);
    r.call(fn::apply_horizontal_velocity, f.addr());
    r.call(fn::select_locomotion_animation, f.addr());
}

void referee_gesture_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::referee_gesture_step);
    const match_figure f = r.arg<match_figure>();
    if (model_of(r, f).status() == animation_end) {
        r.call(fn::set_referee_standing, f.addr());
    }
}

// Nothing but this step advances the frame, since the pose took the model from the animation
// system. He moves during frames 1 to 44, stays in place from 45 to 56 and returns to standing at
// 57.
void referee_running_signal_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::referee_running_signal_step);
    const match_figure f = r.arg<match_figure>();
    const match_model m = model_of(r, f);
    m.current_frame() = m.current_frame() + 1.0f;
    if (m.current_frame() < 45.0f) {
        r.call(fn::apply_horizontal_velocity, f.addr());
    }
    if (m.current_frame() > 56.0f) {
        r.call(fn::set_referee_standing, f.addr());
    }
}

} // namespace

routine_table referee_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(clear_extra_figures),
        US_ROUTINE(get_distance_to_nearest_official),
        US_TEMPLATE_ROUTINE(pack_official_vertices_b,
                            pack_official_vertices<fn::pack_official_vertices_b, scene3d::fn::write_figure_snapshot>),
        US_TEMPLATE_ROUTINE(pack_official_vertices_a,
                            pack_official_vertices<fn::pack_official_vertices_a, scene3d::fn::apply_figure_snapshot>),
        US_ROUTINE(get_match_object_by_index),
        US_ROUTINE(place_referee_for_play),
        US_ROUTINE(create_officials),
        US_ROUTINE(release_official_models),
        US_ROUTINE(set_official_action),
        US_ROUTINE(update_referee),
        US_ROUTINE(set_match_logic_flag_byte),
        US_ROUTINE(set_referee_open_play_target),
        US_ROUTINE(check_referee_free_kick_distance),
        US_ROUTINE(func_8023C268_ovl_4A9360),
        US_ROUTINE(set_referee_standing),
        US_ROUTINE(referee_standing_step),
        US_ROUTINE(start_referee_run),
        US_ROUTINE(set_speed_limit_by_target_distance),
        US_ROUTINE(referee_running_step),
        US_ROUTINE(start_referee_gesture),
        US_ROUTINE(referee_gesture_step),
        US_ROUTINE(start_referee_running_signal),
        US_ROUTINE(referee_running_signal_step),
        US_ROUTINE(update_officials),
    };
    return {match_actions_section, table};
}

} // namespace us::match

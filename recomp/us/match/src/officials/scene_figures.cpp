// The two scene figures of the match logic: a figure that walks to a player and acts beside him,
// a pair that comes for a player and walks off with him, and the side figures that stand by the
// half-way line and show their side's list. Their per-frame routines are reached through the
// handler table of the overlay's data by the handler id each set-up stores.
#include "us_match/routines.hpp"

#include "officials_access.hpp"

namespace us::match {
namespace {

using namespace officials;

// Runs short scripted scenes from a pool of two figure records that all the scenes share, so
// starting one clears what another left there. A start routine stores the player and a base angle,
// then a set-up gives each record a model, a handler id and, through the clearing, state 0. From
// then on run_scene_figures calls the handler of each used slot, and the handler moves on through
// action_id. The two match scenes report their end through bits in the match flags, which the code
// here sets but does not clear. The side figures instead play lists that must be cleared before
// pairs are added.
constexpr uint32_t scene_figure_count = 2;
constexpr record_pool<match_figure, scene_figure_count> scene_figures{0x8026E0E0};
constexpr global<uint32_t> pair_scene_player{0x8026E350};
constexpr global<uint32_t> single_scene_player{0x8026E354};
// From the player to the scene's side point (single scene) or back (pair scene).
constexpr global<float> scene_base_angle{0x8026E358};
// Two lists of seven bytes, the side figures' values, each ended by a 0, and their counts.
constexpr uint32_t side_list_bytes = 7;
constexpr uint32_t side_lists = 0x8026E35C;
// The counts start right behind the two lists: 0x8026E35C + 2 * 7 = 0x8026E36A. Changing
// side_list_bytes means moving this address too.
constexpr uint32_t side_list_counts = 0x8026E36A;
// Room for three pairs and the end mark.
constexpr uint32_t side_list_entries = side_list_bytes - 1;

// Tables of the overlay's data.
using s49::ram::pair_figure_a_models;
using s49::ram::pair_figure_b_models;
using s49::ram::scene_figure_handler_table;
using s49::ram::side_figure_models;
using s49::ram::single_figure_models;
// Exclusive upper bound for a handler id; id 0 marks a free slot and is never looked up.
constexpr uint32_t handler_ids = scene_figure_handler_table.count;
using ram::pair_facing_limit;
using ram::pair_turn_step_base;
using ram::pair_turn_done;

constexpr uint32_t setup_word_bit = 0x20000000;
constexpr uint16_t no_animation = 0;
// match_state_flags bits of the scenes.
constexpr uint32_t single_scene_running = 0x0A000000;
// Shares bit 0x02000000 with single_scene_running. Only 0x10000000 here and 0x08000000 there tell
// the two scenes apart.
constexpr uint32_t pair_scene_running = 0x12000000;
constexpr uint32_t scene_over = 0x800000;
// Read from the match flags. second_side_figure has the same value but is tested in a team's match
// word, so the two are not interchangeable.
constexpr uint32_t second_variant = 0x8;
// match_state_flags_b bit 0x80: the single scene is over.
constexpr uint32_t single_scene_over_b = 0x80;
constexpr uint32_t player_follows_pair = 0x4000000;
constexpr uint32_t side_figure_team = 0x100;
constexpr uint32_t second_side_figure = 0x8;

constexpr uint16_t single_scene_action = 95;
constexpr uint16_t pair_scene_action = 94;
constexpr uint32_t lying_animation = 21;
constexpr uint16_t getting_up_animation = 114;
constexpr uint32_t walk_pose = 428;
constexpr uint32_t showing_mark = 44;
constexpr uint16_t side_list_end_animation = 602;
constexpr uint32_t blank_value = 0xFFFFFFFF;
constexpr uint16_t show_frames = 46;
constexpr uint16_t gap_frames = 6;

constexpr float quarter_turn = 1.5707964f;
constexpr float three_quarter_turn = 4.712389f;
// 65 degrees, the angle off the player's facing at which the pair scene puts its standing point.
constexpr float stand_angle = 1.134464f;
constexpr float five_degrees = 0.0872665f;
constexpr float ten_degrees = 0.1745329f;

match_figure scene_figure(const routine& r, uint32_t i) { return r.at(scene_figures, i); }
match_figure figure_a(const routine& r) { return scene_figure(r, 0); }
match_figure figure_b(const routine& r) { return scene_figure(r, 1); }
// The start routines keep the player as an address, and the steps turn it back into a figure
// through this whenever they need him. The word must therefore be stored before the first step of
// the scene.
match_figure player_of(const routine& r, const global<uint32_t>& word) {
    return named_figure(r, word(r.rdram()), "scene player");
}

// Side figures: the next list entry; pair scene: the frame count of its last state.
mem_ref<uint16_t> counter_cc(const match_figure& f) { return as_official(f).hold_counter(); }

// Refreshes both target_angle and target_distance from the figure's position and target. Call it
// again after either has changed, or the next turn or arrival test works with old values.
void bearing_to_target(const routine& r, const match_figure& f) {
    r.call(fn::update_player_target_bearing, f.addr());
}
void walk(const routine& r, const match_figure& f, float speed, float direction) {
    r.call(fn::set_velocity_from_heading, f.addr(), speed, direction);
    r.call(fn::apply_horizontal_velocity, f.addr());
}
// Targets are held as 16-bit whole numbers, so the fraction is cut off: 100.9 becomes 100 and
// -100.9 becomes -100. Code that needs the exact point must keep it elsewhere, as the pair scene
// does with its standing point.
void set_target(const match_figure& f, float z, float x) {
    f.target_z() = static_cast<int16_t>(trunc_w(z));
    f.target_x() = static_cast<int16_t>(trunc_w(x));
}

// The values in which the set-ups differ. handler_id must not be 0, since that would leave the
// slot counted as free, and model_count bounds the variant that picks the model word.
struct figure_setup {
    uint16_t handler_id;
    uint32_t models;
    uint32_t model_count;
    bool by_officials_variant;
    uint16_t animation;
    uint32_t model_flags;
};

// What every set-up does: a model of its own from the table, the handler id, the flags and the
// first animation, unmirrored.
void set_up_figure(const routine& r, const match_figure& f, const figure_setup& s) {
    // The instance has to be stored first, because the later calls reach the model through the
    // figure.
    f.model() = r.call(scene3d::fn::alloc_model_instance);
    f.active() = s.handler_id;
    const uint8_t variant = s.by_officials_variant ? scene3d::ram::officials_variant(r.rdram())
                                                   : scene3d::ram::extra_figures_variant(r.rdram());
    // The variant comes from game memory, so it is checked against the table length before it is
    // used as an index.
    r.require_index(variant, s.model_count, "scene figure model variant");
    const uint32_t model_word = r.span<uint32_t>(s.models, s.model_count)[variant];
    r.call(scene3d::fn::setup_model_instance, f.model().get(), model_word, 0u,
           frontend::ram::short_model_word(r.rdram()) | setup_word_bit);
    // Added to the flags rather than assigned, so that bits already set on the instance stay.
    model_of(r, f).flags() |= s.model_flags;
    if (s.animation != no_animation) {
        set_animation(r, f, s.animation);
    }
    r.call(fn::clear_model_flag_0x10, f.addr());
}

void setup_pair_figure_a(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::setup_pair_figure_a);
    set_up_figure(r, r.arg<match_figure>(), {1, pair_figure_a_models.addr, 4, false, 560, 0x2000080});
}

void setup_pair_figure_b(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::setup_pair_figure_b);
    const match_figure f = r.arg<match_figure>();
    set_up_figure(r, f, {2, pair_figure_b_models.addr, 4, false, 561, 0x2000000});
    // Figure A keeps the 0 that the clearing left, so the slot number agrees with the figure's
    // place in the pool.
    f.slot() = 1;
}

void setup_single_scene_figure(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::setup_single_scene_figure);
    // No first animation is given, because state 0 of the scene's step chooses the pose and state
    // 1 advances its frames by hand.
    set_up_figure(r, r.arg<match_figure>(), {3, single_figure_models.addr, 4, false, no_animation, 0x2000400});
}

// Figure A is instantiated with handler 4, animation 600 and z 12, figure B with handler 5,
// animation 601 and z -12, so they stand 24 units apart at the same x. Position and facing are
// written directly, hence the transform update. The closing call hands the figure's number prop
// the same blank value that the list player uses in its gaps.
template <const routine_id& Id, uint16_t HandlerId, uint16_t Animation, uint32_t Flags, int Z, const routine_id& Show>
void setup_side_figure(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const match_figure f = r.arg<match_figure>();
    set_up_figure(r, f, {HandlerId, side_figure_models.addr, 6, true, Animation, Flags});
    f.pos_z() = static_cast<float>(Z);
    f.pos_x() = 350.0f;
    f.facing() = three_quarter_turn;
    update_transform(r, f);
    r.call(Show, blank_value);
}

// Zeroing also wipes the model references without releasing the models, which is why the release
// routines release first and clear last. It also puts action_id back to 0, the state in which the
// scenes begin.
void clear_scene_figures(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clear_scene_figures);
    zero_records(r, scene_figures);
}

void reset_single_figure_scene(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::reset_single_figure_scene);
    r.call(fn::clear_scene_figures);
    r.call(fn::setup_single_scene_figure, scene_figures.address_of(0));
}

// The order of the slots matters: the scene handler runs on figure A and fetches its partner from
// slot 1, and is_pair_scene_not_done looks at slot 0.
void reset_figure_pair_scene(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::reset_figure_pair_scene);
    r.call(fn::clear_scene_figures);
    r.call(fn::setup_pair_figure_a, scene_figures.address_of(0));
    r.call(fn::setup_pair_figure_b, scene_figures.address_of(1));
}

// Takes z before x for both points, like the other calls in these scenes.
float angle_to(const routine& r, float z1, float x1, float z2, float x2) {
    return r.call<float>(fn::get_angle_to_point, z1, x1, z2, x2);
}
// The result is signed. The start routines take a positive value to mean that the player belongs
// on the plus side of the base angle, and a negative one on the minus side.
float wrapped_difference(const routine& r, float a, float b) {
    return r.call<float>(fn::get_wrapped_angle_difference, a, b);
}

void start_single_figure_scene(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_single_figure_scene);
    const match_figure p = r.arg<match_figure>();
    match_state(r).match_flags_a() |= single_scene_running;
    single_scene_player(rdram) = p.addr();
    set_action(r, p, single_scene_action);
    // The side point lies across z = 0 from the player: at z 30 it is -100, at z -30 it is 100. A
    // player exactly at 0 gets 100.
    const float side_z = p.pos_z() > 0.0f ? -100.0f : 100.0f;
    const float g = angle_to(r, p.pos_z(), p.pos_x(), side_z, 360.0f);
    scene_base_angle(rdram) = g;
    const float d = wrapped_difference(r, g, p.facing());
    // The player turns side-on to the figure's way in; one lying down turns only when facing
    // away from it.
    if (model_of(r, p).base_animation() == lying_animation) {
        // With g = 3.0 and d = -2.0 the facing becomes 3.0 - 1.5708 = 1.4292. A d within a quarter
        // turn either way leaves a lying player as he is.
        if (d < -quarter_turn) {
            p.facing() = g - quarter_turn;
        } else if (d > quarter_turn) {
            p.facing() = g + quarter_turn;
        }
    } else if (d > -quarter_turn && d < 0.0f) {
        // With g = 2.0, d = -0.5 gives a facing of 0.4292 and d = 0.5 gives 3.5708. A d of exactly
        // 0, or of a quarter turn or more, changes nothing.
        p.facing() = g - quarter_turn;
    } else if (d > 0.0f && d < quarter_turn) {
        p.facing() = g + quarter_turn;
    }
    // Comes last so that the player's new facing and the base angle are in place before the
    // figure's state 0 reads them.
    r.call(fn::reset_single_figure_scene);
}

void start_figure_pair_scene(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_figure_pair_scene);
    const match_figure p = r.arg<match_figure>();
    match_state(r).match_flags_a() |= pair_scene_running;
    pair_scene_player(rdram) = p.addr();
    set_action(r, p, pair_scene_action);
    // A player whose base animation is 21 keeps it; others are put into animation 114.
    if (model_of(r, p).base_animation() != lying_animation) {
        r.call(fn::set_animation_past_header, p.addr(), uint32_t{getting_up_animation});
    }
    const float side_z = p.pos_z() > 0.0f ? -200.0f : 200.0f;
    // Measured from the side point to the player, the reverse of the single scene. The pair
    // therefore comes in along g and later leaves against it.
    const float g = angle_to(r, side_z, 360.0f, p.pos_z(), p.pos_x());
    scene_base_angle(rdram) = g;
    const float d = wrapped_difference(r, g, p.facing());
    const double c = pair_facing_limit(rdram);
    // Limits the player's facing to a band of c on either side of g. Inside the band it is
    // untouched, outside it is set to the edge on the side of d's sign. The sum is made in double
    // and rounded once on storing.
    if (std::fabs(static_cast<double>(d)) > c) {
        p.facing() = static_cast<float>(d > 0.0f ? g + c : g - c);
    }
    r.call(fn::reset_figure_pair_scene);
}

// State 0 places the figure and its target, state 1 walks it there, and state 2 plays the act and
// reports the end.
void step_single_figure_scene(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_single_figure_scene);
    const match_figure f = r.arg<match_figure>();
    const match_model m = model_of(r, f);
    switch (f.action_id()) {
    case 0: {
        const match_figure p = player_of(r, single_scene_player);
        f.action_params(0) = 2u;
        m.current_frame() = 0.0f;
        m.base_animation() = walk_pose;
        // With the animated flag off, the walk frames are advanced by state 1 itself.
        m.flags() &= ~model_animated;
        const float a = p.facing();
        // The cosine goes with z and the sine with x, so angle 0 points along +z. The spot is 4
        // units ahead of a lying player along his facing, and 4 units behind one who is not lying.
        const float along = model_of(r, p).base_animation() == lying_animation ? 4.0f : -4.0f;
        set_target(f, p.pos_z() + along * console_cos(r, a), p.pos_x() + along * console_sin(r, a));
        const float g = scene_base_angle(rdram);
        // Starts 100 units from the spot, towards the side point. The target is read back after
        // its fraction was cut, so the distance is counted from the stored point.
        f.pos_z() = static_cast<float>(f.target_z().get()) + 100.0f * console_cos(r, g);
        f.pos_x() = static_cast<float>(f.target_x().get()) + 100.0f * console_sin(r, g);
        bearing_to_target(r, f);
        const float t = f.target_angle();
        // Pulls the target 22.5 units back towards the figure so that it stops short of the spot,
        // leaving a walk of about 100 - 22.5 = 77.5 units. The bearing must be taken again because
        // the target has moved.
        set_target(f, static_cast<float>(f.target_z().get()) - 22.5f * console_cos(r, t),
                   static_cast<float>(f.target_x().get()) - 22.5f * console_sin(r, t));
        bearing_to_target(r, f);
        f.facing() = f.target_angle().get();
        f.action_id() = 1;
        break;
    }
    case 1:
        turn_towards(r, f.facing(), f.target_angle(), ten_degrees);
        // Works with the distance measured at the end of the previous step. The limit is then
        // taken as the speed at once, with no gradual build-up.
        r.call(fn::set_speed_limit_by_target_distance, f.addr(), 50.0f, 3.0f, 1.5f);
        f.speed() = f.speed_limit().get();
        m.current_frame() = m.current_frame() + 1.0f;
        // The walk cycle runs through frames 0 to 13 and starts again.
        if (m.current_frame() >= 14.0f) {
            m.current_frame() = 0.0f;
        }
        walk(r, f, f.speed(), f.target_angle());
        bearing_to_target(r, f);
        // Tested after the move and a fresh bearing, so arrival is noticed in the same step and
        // the act's animation begins without an extra step of walking.
        if (f.target_distance() < 2.0f) {
            f.action_id() = 2;
            const bool second = (match_state(r).match_flags_a() & second_variant) != 0;
            set_animation(r, f, second ? 567 : 566);
        }
        break;
    case 2: {
        const float frame = m.current_frame();
        // touch_countdown serves here as an upward counter. It starts at 0 from the clearing, so
        // the first step inside the frame window makes it 1 and spawns an effect, the second makes
        // it 2 and does not, and so on for every other step.
        if (frame > 92.0f && frame < 150.0f) {
            f.touch_countdown() = static_cast<uint16_t>(f.touch_countdown() + 1);
            if ((f.touch_countdown() & 1) != 0) {
                const mem_span<float> at = r.span<float>(scene3d::ram::prop_0400(rdram), 3);
                r.call(fn::spawn_rising_effect, at[0].get(), at[1] - 1.0f, at[2].get(), f.facing().get());
            }
        }
        if (m.status() == animation_end) {
            // The state is not left afterwards, so both bits are set again on each further step
            // while the status stays at the end.
            match_state(r).match_flags_b() |= single_scene_over_b;
            match_state(r).match_flags_a() |= scene_over;
        }
        break;
    }
    default:
        break;
    }
}

// The pair scene borrows the rebuild fields to carry its standing point, with its fraction, from
// state 0 to state 1, while the target holds the first point of the way.
mem_ref<float> stand_z(const match_figure& f) { return f.rebuild_z(); }
mem_ref<float> stand_x(const match_figure& f) { return f.rebuild_x(); }

// The pair scene, run on figure A.
void func_8023FC04_ovl_4A9360(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::func_8023FC04_ovl_4A9360);
    const match_figure a = r.arg<match_figure>();
    const match_figure b = figure_b(r);
    const float g = scene_base_angle(rdram);
    switch (a.action_id()) {
    // Plans a way of two legs: first to a point 80 units behind the standing point, then forward
    // to it. Behind means opposite the player's facing, which is what d stands for.
    case 0: {
        const match_figure p = player_of(r, pair_scene_player);
        // The facing must lie between 0 and a full turn for the test of the middle half-turn
        // below. The start routine may have stored g plus or minus the limit, which can fall
        // outside that range.
        const float w = r.call<float>(fn::wrap_angle_0_2pi, p.facing().get());
        p.facing() = w;
        const float d = w + pi_f;
        float e;
        // Picks the side of the player with the larger x, where the pair comes from. For w = 180
        // degrees, e is 115 degrees; for w = 0 it is 65 degrees. Both put the standing point 9.66
        // * 0.906 = 8.75 units further along x. In the second case both figures are mirrored to
        // match.
        if (w > quarter_turn && w < three_quarter_turn) {
            e = w - stand_angle;
        } else {
            e = w + stand_angle;
            r.call(fn::set_model_flag_0x10, a.addr());
            r.call(fn::set_model_flag_0x10, b.addr());
        }
        stand_z(a) = p.pos_z() + 9.66f * console_cos(r, e);
        stand_x(a) = p.pos_x() + 9.66f * console_sin(r, e);
        set_target(a, stand_z(a) + 80.0f * console_cos(r, d), stand_x(a) + 80.0f * console_sin(r, d));
        // The pair appears only 20 units short of its first target, so the first leg is brief.
        a.pos_z() = static_cast<float>(a.target_z().get()) - 20.0f * console_cos(r, g);
        a.pos_x() = static_cast<float>(a.target_x().get()) - 20.0f * console_sin(r, g);
        a.speed() = 1.8f;
        bearing_to_target(r, a);
        a.facing() = a.target_angle().get();
        r.call(fn::submit_cue_1860);
        a.action_id() = 1;
        break;
    }
    case 1:
        bearing_to_target(r, a);
        if (a.target_distance() < 2.0f) {
            const match_figure p = player_of(r, pair_scene_player);
            // The first leg is done, so the target becomes the standing point saved in state 0.
            // The new bearing also serves the walk at the end of this same step.
            set_target(a, stand_z(a), stand_x(a));
            bearing_to_target(r, a);
            a.speed() = 1.2f;
            const float off = r.call<float>(fn::get_abs_angle_difference, p.facing().get(), a.facing().get());
            // The field direction holds the turn per step for state 2. Since 0.0125 is 1/80, the
            // second term spreads the turn over the 80-unit leg: at speed 1.2 and 1.0 radian off
            // it adds 0.015 per step, and the leg takes about 67 steps. The base is added on top.
            a.direction() = static_cast<float>(pair_turn_step_base(rdram) + 0.0125 * a.speed() * off);
            a.action_id() = 2;
        }
        walk(r, a, a.speed(), a.target_angle());
        break;
    case 2: {
        const match_figure p = player_of(r, pair_scene_player);
        bearing_to_target(r, a);
        const float step = a.direction();
        // Facing and heading turn separately: the figure comes round to the player's facing while
        // its path bends towards the target. The walk below therefore uses heading, not facing.
        turn_towards(r, a.facing(), p.facing(), step);
        turn_towards(r, a.heading(), a.target_angle(), step);
        if (a.target_distance() < 2.0f) {
            set_animation(r, a, 562);
            set_animation(r, b, 563);
            a.action_id() = 3;
        }
        walk(r, a, a.speed(), a.heading());
        break;
    }
    case 3:
        // From frame 68 of the figure's animation the player joins in.
        if (model_of(r, a).current_frame() >= 68.0f) {
            const match_figure p = player_of(r, pair_scene_player);
            set_animation(r, p, 564);
            // The player's own mirroring is dropped first and then taken from figure A, so that
            // his animation matches the side on which the pair stands.
            r.call(fn::clear_model_flag_0x10, p.addr());
            if ((model_of(r, a).flags() & model_bits::mirrored::mask) != 0) {
                r.call(fn::set_model_flag_0x10, p.addr());
            }
            p.pos_z() = a.pos_z().get();
            p.pos_x() = a.pos_x().get();
            p.facing() = a.facing().get();
            // run_scene_figures refreshes the transforms of the two pool figures only, so the
            // moved player needs his own update here.
            update_transform(r, p);
            a.action_id() = 4;
        }
        break;
    case 4: {
        const match_figure p = player_of(r, pair_scene_player);
        // Everyone holds until the player's animation has ended. Then the three change to their
        // walking-off animations in one step.
        if (model_of(r, p).status() != animation_end) {
            break;
        }
        set_animation(r, a, 560);
        set_animation(r, b, 561);
        set_animation(r, p, 565);
        model_of(r, p).flags() |= player_follows_pair;
        // Below x 200 the pair heads straight out at its present z: from z 40.7 and x 120 the
        // target is z 40, x 350. From further out it takes a point 300 units back along the way it
        // came.
        if (a.pos_x() < 200.0f) {
            set_target(a, a.pos_z(), 350.0f);
        } else {
            set_target(a, a.pos_z() - 300.0f * console_cos(r, g), a.pos_x() - 300.0f * console_sin(r, g));
        }
        bearing_to_target(r, a);
        a.speed() = 1.8f;
        // The velocity is set once, here. State 5 leaves it unused while turning on the spot, and
        // state 6 only applies it, so it must survive until then.
        r.call(fn::set_velocity_from_heading, a.addr(), 1.8f, a.target_angle().get());
        a.action_id() = 5;
        break;
    }
    case 5: {
        turn_towards(r, a.facing(), a.target_angle(), five_degrees);
        const float off = r.call<float>(fn::get_abs_angle_difference, a.facing().get(), a.target_angle().get());
        // The walk starts only when the remaining angle is under the limit. The counter is zeroed
        // first because state 6 counts from it.
        if (static_cast<double>(off) < pair_turn_done(rdram)) {
            counter_cc(a) = 0;
            a.action_id() = 6;
        }
        r.call(fn::copy_figure_a_pose, player_of(r, pair_scene_player).addr());
        break;
    }
    case 6:
        counter_cc(a) = static_cast<uint16_t>(counter_cc(a) + 1);
        // An equality test, so the end is reported at the 45th step, after roughly 45 * 1.8 = 81
        // units. Walking continues afterwards until the figures are removed.
        if (counter_cc(a) == 45) {
            match_state(r).match_flags_a() |= scene_over;
        }
        turn_towards(r, a.facing(), a.target_angle(), five_degrees);
        r.call(fn::apply_horizontal_velocity, a.addr());
        r.call(fn::copy_figure_a_pose, player_of(r, pair_scene_player).addr());
        break;
    default:
        break;
    }
}

// Returns 0 as soon as the pair has turned and starts to walk off, which is 45 steps before
// scene_over is set. A cleared slot also gives 1, because its state is 0.
void is_pair_scene_not_done(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::is_pair_scene_not_done);
    r.ret(figure_a(r).action_id() != 6 ? 1 : 0);
}

void copy_figure_a_pose(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::copy_figure_a_pose);
    const match_figure f = r.arg<match_figure>();
    const match_figure a = figure_a(r);
    f.pos_z() = a.pos_z().get();
    f.pos_x() = a.pos_x().get();
    f.facing() = a.facing().get();
}

// Only slots with a handler id own a model, so the others are skipped. The records are cleared
// after the loop, once their model references are no longer needed.
void release_extra_figure_models(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::release_extra_figure_models);
    for (uint32_t i = 0; i < scene_figure_count; i++) {
        const match_figure f = scene_figure(r, i);
        if (f.active() != 0) {
            r.call(scene3d::fn::release_model_instance, f.model().get());
        }
    }
    r.call(fn::clear_scene_figures);
}

// Releases slot 0 without looking at its handler id, then clears both slots. It expects the state
// the single scene leaves: a model in slot 0 and none in slot 1.
void release_scene_figure_a_model(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::release_scene_figure_a_model);
    r.call(scene3d::fn::release_model_instance, figure_a(r).model().get());
    r.call(fn::clear_scene_figures);
}

// Lowers the model instance counter once for each used slot; the records and their models are left
// alone.
void count_down_scene_figure_slots(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::count_down_scene_figure_slots);
    for (uint32_t i = 0; i < scene_figure_count; i++) {
        if (scene_figure(r, i).active() != 0) {
            --scene3d::ram::model_instance_counter(rdram);
        }
    }
}

void create_side_figures(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::create_side_figures);
    r.call(fn::clear_scene_figures);
    for (uint32_t side = 0; side < 2; side++) {
        const uint32_t flags = r.at(ram::team_records, side).match_word();
        if ((flags & side_figure_team) == 0) {
            continue;
        }
        const bool second = (flags & second_side_figure) != 0;
        // The slot follows the 0x8 bit of the team's match word, not the team's index. Two teams
        // that both have a side figure must differ in that bit to get separate slots. The same bit
        // picks the list in add_side_list_pair.
        r.call(second ? fn::setup_side_figure_b : fn::setup_side_figure_a, scene_figures.address_of(second ? 1 : 0));
    }
}

mem_span<uint8_t> side_list(const routine& r, uint32_t s) {
    r.require_index(s, 2, "side list");
    return r.span<uint8_t>(side_lists + side_list_bytes * s, side_list_bytes);
}
mem_ref<uint8_t> side_count(const routine& r, uint32_t s) { return r.span<uint8_t>(side_list_counts, 2)[s]; }

// Zeroes all seven bytes, not just the used ones, because the adding routine never writes an end
// mark and relies on the zeros already there.
void clear_side_list(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clear_side_list);
    const uint32_t s = r.arg<uint32_t>();
    const mem_span<uint8_t> list = side_list(r, s);
    for (uint32_t i = 0; i < side_list_bytes; i++) {
        list[i] = 0;
    }
    side_count(r, s) = 0;
}

void clear_side_lists(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clear_side_lists);
    r.call(fn::clear_side_list, 0u);
    r.call(fn::clear_side_list, 1u);
}

void add_side_list_pair(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::add_side_list_pair);
    const auto [t, first, second] = r.args<team_record, uint8_t, uint8_t>();
    const uint32_t s = (t.match_word() & second_side_figure) != 0 ? 1 : 0;
    const uint32_t n = side_count(r, s);
    // A pair that would leave no room for the end mark is dropped: past it the list would run
    // into the other list and the counts.
    if (n + 2 > side_list_entries) {
        return;
    }
    const mem_span<uint8_t> list = side_list(r, s);
    // The accepted counts are 0, 2 and 4, which leaves byte 6 as the end mark. A first value of 0
    // in a later pair would be read as that mark and end the list early.
    list[n] = first;
    list[n + 1] = second;
    side_count(r, s) = static_cast<uint8_t>(n + 2);
}

// Shows the side figure's list two values at a time, 46 frames each with a 6-frame gap.
void func_802405D8_ovl_4A9360(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::func_802405D8_ovl_4A9360);
    // Named copies of the arguments, which the lambdas below may capture.
    const auto [figure, side] = r.args<match_figure, uint32_t>();
    const match_figure f = figure;
    const uint32_t s = side;
    const mem_span<uint8_t> list = side_list(r, s);
    // Two counters borrowed from the figure's record: the first walks through the list, the second
    // counts steps within the current show or gap. Both start at 0 from the clearing.
    const mem_ref<uint16_t> index = counter_cc(f);
    const mem_ref<uint16_t> frames = f.look_counter();
    const auto show = [&](uint32_t value) { r.call(s == 0 ? scene3d::fn::set_prop_number_a : scene3d::fn::set_prop_number_b, value); };
    // Used from states 0 and 2, so adding one to the state leads to 1 or 3, the two showing
    // states.
    const auto show_next = [&]() {
        show(list[index]);
        frames = 0;
        index = static_cast<uint16_t>(index + 1);
        f.action_id() = static_cast<uint16_t>(f.action_id() + 1);
    };
    // Counts before comparing, so a limit of 46 is met on the 46th call after the counter was
    // reset.
    const auto counted = [&](uint16_t n) {
        frames = static_cast<uint16_t>(frames + 1);
        return frames >= n;
    };
    switch (f.action_id()) {
    case 0:
        show_next();
        break;
    case 1:
    case 3:
        if (counted(show_frames)) {
            show(blank_value);
            frames = 0;
            f.action_id() = static_cast<uint16_t>(f.action_id() + 1);
        }
        break;
    case 2:
        if (counted(gap_frames)) {
            show_next();
        }
        break;
    // The step count is left as it is on the way back to state 0, where show_next resets it. That
    // return costs one step, so the blank between pairs lasts 7 steps against 6 within a pair.
    case 4:
        if (counted(gap_frames)) {
            // The end mark is looked for only here, at the start of a pair, so the first pair is
            // shown without a test. With three pairs the index is 6 and byte 6 ends the list;
            // state 5 then does nothing more.
            if (list[index] != 0) {
                f.action_id() = 0;
            } else {
                set_animation(r, f, side_list_end_animation);
                f.action_id() = 5;
            }
        }
        break;
    default:
        break;
    }
}

// The list advances only while the model's status reads 44; in other steps its counters stand
// still. Side must agree with the slot's list: 0 for figure A, 1 for figure B.
template <const routine_id& Id, uint32_t Side>
void step_side_figure(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const match_figure f = r.arg<match_figure>();
    if (model_of(r, f).status() == showing_mark) {
        r.call(fn::func_802405D8_ovl_4A9360, f.addr(), Side);
    }
}

void run_scene_figures(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_scene_figures);
    for (uint32_t i = 0; i < scene_figure_count; i++) {
        const match_figure f = scene_figure(r, i);
        const uint32_t id = f.active();
        if (id == 0) {
            continue;
        }
        // The id is about to index a table of code addresses, so one past the end stops the
        // program with a message instead of calling whatever lies there.
        if (id >= handler_ids) {
            r.fatal("scene figure %u has handler id %u, past the handler table\n", i, id);
        }
        r.call(recomp::fn_addr{r.at(scene_figure_handler_table, id).get()}, f.addr());
        // Done once after the handler, so handlers may change position and facing freely without
        // updating the transform of their own figure.
        update_transform(r, f);
    }
}

// Re-creates the scene figures from a snapshot record of the match initialisation.
void func_802408D0_ovl_4A9360(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::func_802408D0_ovl_4A9360);
    const uint32_t snapshot = r.arg<uint32_t>();
    r.call(fn::clear_scene_figures);
    // Ordered by handler id, so id 3 takes setups[2], the single scene's figure. The order must
    // stay in step with the ids that the set-ups store.
    const routine_id setups[] = {fn::setup_pair_figure_a, fn::setup_pair_figure_b, fn::setup_single_scene_figure,
                                 fn::setup_side_figure_a, fn::setup_side_figure_b};
    for (uint32_t i = 0; i < scene_figure_count; i++) {
        // Entries are 24 bytes long from offset 764, with the handler id at byte 22 of each: 786
        // for the first figure and 810 for the second.
        const uint32_t id = r.span<uint16_t>(snapshot + 786 + 24 * i, 1)[0];
        if (id == 0) {
            continue;
        }
        if (id <= 5) {
            r.call(setups[id - 1], scene_figures.address_of(i));
        }
        // Runs after the set-up, which has given the figure its model and, for a side figure, a
        // fixed position of its own. The order lets the snapshot entry have the last word.
        r.call(fn::place_figure_from_entry, scene_figures.address_of(i), snapshot + 764 + 24 * i);
    }
}

} // namespace

routine_table scene_figure_routines() {
    // Static because the returned table refers to these entries after the function has ended. The
    // handler ids 4 and 5 given to the side figure set-ups below are the ones the snapshot routine
    // expects.
    static constexpr routine_entry table[] = {
        US_ROUTINE(clear_scene_figures),
        US_ROUTINE(setup_single_scene_figure),
        US_ROUTINE(reset_single_figure_scene),
        US_ROUTINE(release_scene_figure_a_model),
        US_ROUTINE(step_single_figure_scene),
        US_ROUTINE(start_single_figure_scene),
        US_ROUTINE(setup_pair_figure_a),
        US_ROUTINE(setup_pair_figure_b),
        US_ROUTINE(reset_figure_pair_scene),
        US_ROUTINE(start_figure_pair_scene),
        US_ROUTINE(is_pair_scene_not_done),
        US_ROUTINE(func_8023FC04_ovl_4A9360),
        US_ROUTINE(copy_figure_a_pose),
        US_ROUTINE(clear_side_list),
        US_ROUTINE(clear_side_lists),
        US_ROUTINE(add_side_list_pair),
        US_TEMPLATE_ROUTINE(setup_side_figure_a,
                            setup_side_figure<fn::setup_side_figure_a, 4, 600, 0x800, 12, scene3d::fn::set_prop_number_a>),
        US_TEMPLATE_ROUTINE(setup_side_figure_b, setup_side_figure<fn::setup_side_figure_b, 5, 601, 0x100000, -12,
                                                                   scene3d::fn::set_prop_number_b>),
        US_ROUTINE(create_side_figures),
        US_ROUTINE(count_down_scene_figure_slots),
        US_ROUTINE(release_extra_figure_models),
        US_ROUTINE(func_802405D8_ovl_4A9360),
        US_TEMPLATE_ROUTINE(step_side_figure_a, step_side_figure<fn::step_side_figure_a, 0>),
        US_TEMPLATE_ROUTINE(step_side_figure_b, step_side_figure<fn::step_side_figure_b, 1>),
        US_ROUTINE(run_scene_figures),
        US_ROUTINE(func_802408D0_ovl_4A9360),
    };
    return {match_actions_section, table};
}

} // namespace us::match

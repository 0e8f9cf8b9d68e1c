// The shoot-out's kicker (section 53): the set-up before each kick (figure, spot, foot, the aim
// frame sized from the penalty rating and the foot, the aim marker, and the computer's steering
// record), the penalty ratings, and each frame the shot buttons, the run-up or the walk to the
// ball's other side, the strike, and the reaction once the kick animation has ended.
#include "shootout_access.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/numbers.hpp"
#include "us_common/scene_object.hpp"
#include "us_common/teams.hpp"
#include "us_match/routines.hpp"

namespace us::match {
namespace shootout {

// The marker objects' flags and scale.
constexpr uint32_t marker_flags_set = 0x04000050;
constexpr float marker_scale = 0.1f;

// The new object's address is stored in the aim block before the zero test, so a failed creation
// leaves marker_object at 0. Later code such as strike tests for that 0 before it touches the
// object.
void create_marker_object(const routine& r, const aim_block& a, float z, uint32_t display_list, uint32_t cleared) {
    const uint32_t created = r.call(scene3d::fn::create_scene_object);
    a.marker_object() = created;
    if (created == 0) {
        return;
    }
    const scene_object o = r.view<scene_object>(created);
    o.x() = a.aim_x();
    o.y() = a.aim_y();
    o.z() = z;
    o.display_list() = display_list;
    // Clearing comes after setting, so a bit present in both masks ends up cleared. Flags outside
    // the two masks keep the values the object was created with.
    o.flags() = (o.flags() | marker_flags_set) & ~cleared;
    o.scale_x() = marker_scale;
    o.scale_y() = marker_scale;
    o.scale_z() = marker_scale;
    o.word_60_float() = 0.0f;
    o.word_64_float() = 0.0f;
    o.word_68_float() = 0.0f;
}

} // namespace shootout

namespace {

using namespace shootout;

constexpr uint32_t kicker_section = 53;
constexpr uint8_t computer = static_cast<uint8_t>(shootout_side::computer_port);
constexpr uint8_t variant_returning = shootout_state::kind_shootout_returning;
constexpr uint8_t variant_single = shootout_state::kind_single_kick;

// Penalty ratings.
constexpr uint32_t kick_rating_byte = 0x20;
constexpr uint32_t composure_byte = 0x21;
constexpr uint32_t rating_flags = 1;
constexpr uint32_t penalty_specialist = 0x80000; // player word +0x00
constexpr uint32_t keeper_specialist = 0x100000; // player word +0x00
constexpr uint32_t keeper_weak = 0x8000;         // player word +0x04
constexpr uint32_t keeper_strong = 0x10000000;   // player word +0x04
constexpr float best_rating = 110.0f;

// The spot and the aim.
constexpr uint8_t left_footed_below = 50;
// These are magnitudes. prepare_penalty_kick picks the signs from the end the goal is at and then
// from the foot.
constexpr float spot_x = 10.0f;
constexpr float spot_z = 360.0f;
// Written as 360 rather than 0 so that it lies within a quarter turn of the walk headings that
// walk_across blends from. A change to 0 would need that blend reworked as well.
constexpr float facing_plus_z = 360.0f;
constexpr float facing_minus_z = 180.0f;
constexpr float aim_base_y = 13.0f;
constexpr float goal_line_z = 501.5f;
constexpr float marker_offset_z = 1.5f;
constexpr float pulse_step = 0.045f;
constexpr float target_marker_scale = 0.45f;
constexpr uint32_t marker_flags_cleared = 0x00080020;
constexpr uint32_t coloured_vertices = 16;
constexpr uint32_t vertex_bytes = 16;
constexpr uint32_t vertex_colour = 0x0C;

// The run-up and the walk to the other side.
constexpr uint16_t shot_buttons = 0x8 | 0x4 | 0x1;
constexpr uint16_t strong_button = 0x8;
constexpr uint16_t side_change_button = 0x8000;
constexpr uint16_t banner_button = 0x4000;
constexpr uint16_t marker_buttons = 0x10 | 0x2;
// Includes both bits of reaction_states, so the buttons are already ignored in every state in
// which a reaction can start.
constexpr uint16_t stop_states = 0x0080 | 0x0040 | 0x0800;
constexpr uint16_t reaction_states = 0x0080 | 0x0040;
constexpr float ball_side_offset = 3.7f;
constexpr float run_up_speed = 0.95f;
constexpr float side_change_speed = 0.42f;
constexpr float run_up_gain = 1.07f;
constexpr float side_change_slowing = 0.95f;
constexpr float degrees_per_radian = 57.29578f;
constexpr uint32_t model_status_strike = 1;
constexpr uint32_t model_status_ended = 2;
// Clears bits 0x02, 0x04 and 0x20 of the kicker's flags and keeps the rest, among them any choice
// the player made about what is displayed outside those three bits.
constexpr uint16_t strike_keeps = 0xFFD9;
constexpr uint8_t signature_team = 102;
constexpr uint8_t signature_player = 18;

// The low bound is tested first, so it wins if the bounds are ever crossed. A value exactly on a
// bound is returned unchanged.
float clamp_range(float v, float low, float high) { return v < low ? low : std::min(v, high); }

float rating_of(const routine& r, const match_figure& f, uint32_t byte) {
    return r.call<float>(fn::compute_player_rating_biased, f.addr(), byte, rating_flags);
}

team_player player_of(const routine& r, const match_figure& f) { return r.view<team_player>(f.player()); }

// The cap belongs to the specialist's bonus only: 80 becomes 100, and 95 stops at 110 instead of
// 115. A kicker without the flag keeps the rating as it was computed.
float rate_kicker(const routine& r, const match_figure& f, uint32_t byte) {
    float v = rating_of(r, f, byte);
    if ((player_of(r, f).skill_flags() & penalty_specialist) != 0) {
        v = std::min(v + 20.0f, best_rating);
    }
    return v;
}

// The adjustments stack in a fixed order, and only the first has an upper cap. A rating of 100
// with the specialist and strong flags goes to 110 and then to 125, while a weak keeper rated 12
// stops at 0. The third argument goes unchanged to the rating routine, where the kicker's path
// passes a constant.
void rate_keeper_for_penalty(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::rate_keeper_for_penalty);
    const auto [f, byte, half] = r.args<match_figure, uint32_t, uint32_t>();
    float v = r.call<float>(fn::compute_player_rating_biased, f.addr(), byte, half);
    const team_player p = player_of(r, f);
    if ((p.skill_flags() & keeper_specialist) != 0) {
        v = std::min(v + 20.0f, best_rating);
    }
    if ((p.match_flags() & keeper_weak) != 0) {
        v = std::max(v - 20.0f, 0.0f);
    }
    if ((p.match_flags() & keeper_strong) != 0) {
        v = std::max(v + 15.0f, 0.0f);
    }
    r.ret(v);
}

void clamp_float_range(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clamp_float_range);
    const auto [v, low, high] = r.args<float, float, float>();
    r.ret(clamp_range(v, low, high));
}

void start_script(const routine& r, const match_model& m, uint32_t script) {
    r.call(scene3d::fn::start_instance_script, m.addr(), script);
}

bool goal_at_plus_z(const shootout_state& s) { return (s.flags() & shootout_state::goal_at_plus_z) != 0; }
// The result is an index into the two foot_frame sets: 1 for the left foot and 0 for the right.
uint32_t foot_of(const shootout_actor& k) { return (k.flags() & shootout_actor::left_foot) != 0 ? 1 : 0; }

void set_frame_from(const routine& r, const shootout_actor& k, const float (&v)[4]) {
    set_aim_frame(r, k.aim(), v[0], v[1], v[2], v[3]);
}

void set_frame_of_foot(const routine& r, const shootout_actor& k, uint32_t foot) {
    const float v[4] = {k.frames().foot_frame(foot, 0), k.frames().foot_frame(foot, 1), k.frames().foot_frame(foot, 2), k.frames().foot_frame(foot, 3)};
    set_frame_from(r, k, v);
}

// The aim marker: a scene object at the aim point just in front of the goal plane.
void create_aim_marker(const routine& r, const shootout_state& s, const aim_block& a) {
    // The offset points back towards the kicker at either end: a plane at 501.5 puts the marker at
    // 500, and one at -501.5 puts it at -500.
    create_marker_object(r, a, a.goal_plane_z() + (goal_at_plus_z(s) ? -marker_offset_z : marker_offset_z),
                         ram::aim_marker_display_list, marker_flags_cleared);
}

// The computer kicker's steering: its precision from its ratings and the skill level, and a
// shot timer of 110 to 133 frames.
void set_up_computer_kicker(const routine& r, const shootout_state& s, const shootout_actor& k, const match_figure& f) {
    const team_player p = player_of(r, f);
    // The rating gives at most 8 points at 110, each skill level adds 16, and the composure byte
    // adds a tenth of itself. With rating 110, level 3 and composure 50 that is 8 + 64 + 5 = 77,
    // so precision is 0.77 and speed about 2.89. From level 5 the level term alone is 96, so the
    // cap of 99 soon takes effect.
    const float rating = rate_kicker(r, f, p.byte(kick_rating_byte));
    const int32_t level = s.skill_level();
    const float precision =
        std::min(99.0f, rating * 0.07272728f + static_cast<float>(16 * (level + 1)) + static_cast<float>(p.byte(composure_byte)) * 0.1f);
    const aim_mover m = k.kicker_mover();
    m.precision() = precision * 0.01f;
    m.timer() = static_cast<int16_t>(110 + r.rem(console_draw(r), 24u));
    m.speed() = 3.75f * m.precision();
    m.lowest_ramp() = 0.415f * m.precision();
    m.ramp(0) = 0.415f * m.precision();
    m.ramp(1) = 0.0166f * m.precision();
    choose_computer_shot(r, k, 0);
}

void prepare_penalty_kick(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::prepare_penalty_kick);
    const shootout_state s = state_arg(r);
    const shootout_actor k = s.kicker();
    const shootout_side side = s.side(s.kicking_side());
    const match_figure f = side_figure(r, side, side.kicker());
    k.kicker_figure() = f.addr();
    const team_player p = player_of(r, f);
    const bool plus_z = goal_at_plus_z(s);
    // Drops everything left from the previous kick, such as the run-up, kicked and strong-kick
    // bits. It has to come before the left-foot bit is set below.
    k.flags() = 0;
    k.position(1) = 0.0f;
    k.position(0) = plus_z ? spot_x : -spot_x;
    k.position(2) = plus_z ? spot_z : -spot_z;
    k.angle(1) = plus_z ? facing_plus_z : facing_minus_z;
    const uint8_t foot = p.foot_trait();
    if (foot < left_footed_below) {
        k.flags() |= shootout_actor::left_foot;
        // A left-footed kicker starts on the opposite side of the ball. With the goal at plus z a
        // right-footer stands at x = 10 and a left-footer at -10; at the other end both signs
        // swap. A trait of 49 is left-footed, 50 is not.
        k.position(0) = -k.position(0);
    }
    k.angle(0) = 0.0f;
    k.angle(2) = 0.0f;
    for (uint32_t axis = 0; axis < 3; axis++) {
        k.walk_target(axis) = 0.0f;
        k.velocity(axis) = 0.0f;
    }
    k.frames().kept_aim(0) = 0.0f;
    k.frames().kept_aim(1) = 0.0f;

    // Worse kickers and one-footed ones get a wider and higher frame.
    const float rating = rate_kicker(r, f, p.byte(kick_rating_byte));
    // Take rating 80. With foot trait 99, o is 0.31 and w is 2, which gives a frame of 8.58 and a
    // square of 2.77. With trait 50, w is about 1.01 and both results fall under their lower
    // limits, so they become 6 and 1.5. The clamps keep the frame usable for the best and the
    // worst kickers alike.
    const float o = (111.0f - rating) * 0.01f;
    const float w = std::fabs(static_cast<float>(foot) - 49.5f) * 0.02020202f + 1.0f;
    const float frame = clamp_range((9.0f * o + 1.5f) * w, 6.0f, 11.5f);
    const float square = clamp_range((3.5f * o + 0.3f) * w, 1.5f, 5.0f);
    // Both feet get the kicker's values: a side change switches to the other foot's set.
    for (uint32_t set = 0; set < 2; set++) {
        k.frames().foot_frame(set, 0) = frame;
        k.frames().foot_frame(set, 1) = frame;
        k.frames().foot_frame(set, 2) = square;
        k.frames().foot_frame(set, 3) = square;
    }
    r.call(fn::clear_actor_input, k.addr());

    const aim_block a = k.aim();
    a.state() = 0;
    a.base_x() = 0.0f;
    a.base_y() = aim_base_y;
    a.goal_plane_z() = plus_z ? goal_line_z : -goal_line_z;
    a.aim_x() = a.base_x().get();
    a.aim_y() = a.base_y().get();
    a.marker_vertices() = ram::aim_marker_vertices;
    a.alpha_phase() = 0.0f;
    a.marker_display_list() = ram::aim_marker_display_list;
    // Three colour bytes per side, one side after the other, so side 1 starts 3 bytes in.
    a.colour_triple() = ram::side_marker_colours + 3 * s.kicking_side();
    a.alpha_step() = pulse_step;
    set_frame_of_foot(r, k, foot_of(k));
    // The target marker that replaces the aim marker at the strike takes the side's colour.
    const mem_span<uint8_t> colour = r.span<uint8_t>(a.colour_triple(), 3);
    for (uint32_t v = 0; v < coloured_vertices; v++) {
        // The colour starts at byte 12 of each 16-byte vertex. Only its first three bytes are
        // written, so the fourth, the alpha, stays as it was. The vertices are edited in place in
        // shared memory, which is why this is repeated at every set-up.
        const mem_span<uint8_t> bytes = r.span<uint8_t>(ram::target_marker_vertices + v * vertex_bytes + vertex_colour, 3);
        for (uint32_t c = 0; c < 3; c++) {
            bytes[c] = colour[c].get();
        }
    }
    // Reads the aim point and the goal plane from the aim block, so both must be filled in by now.
    create_aim_marker(r, s, a);
    // The mover is cleared for every kicker and filled only for the computer. Clearing it after
    // set_up_computer_kicker would wipe the precision, timer and ramps.
    r.call(fn::clear_aim_mover, k.kicker_mover().addr());
    if (static_cast<uint8_t>(r.call<int32_t>(fn::get_side_controller, s.addr(), uint32_t{s.kicking_side()})) == computer) {
        set_up_computer_kicker(r, s, k, f);
    }

    const match_model m = figure_model(r, f.addr());
    m.status() = 0;
    // Mirroring is removed here because the previous use of this model may have left it on. arrive
    // decides it afresh when the kick animation starts.
    m.flags() = (m.flags() & ~uint32_t{model_mirrored | model_keeper_holds}) | model_animates;
    // The stand script's second word: where a single kick's animation picks up.
    const uint32_t resume = s.kind() == variant_single ? static_cast<uint32_t>(trunc_w(m.current_frame().get())) << 16 : 0;
    // The frame number goes into the upper 16 bits: frame 12.7 is cut to 12 and stored as
    // 0x000C0000. The script lives in shared memory, so the other kinds must write 0 to remove a
    // value left by a single kick, and the write must come before the script is started.
    r.span<uint32_t>(ram::kicker_stand_script + 4, 1)[0] = resume;
    start_script(r, m, ram::kicker_stand_script);
}

// Sets everything the later frames work from: the aim at the moment of the press, the target, the
// velocity and the flags. run_kicker_frame then moves the kicker until arrive starts the kick
// animation.
void start_run_up(const routine& r, const shootout_state& s, const shootout_actor& k, uint16_t buttons) {
    const aim_block a = k.aim();
    k.frames().kept_aim(0) = a.aim_x().get();
    k.frames().kept_aim(1) = a.aim_y().get();
    const shootout_ball ball = s.ball();
    const float x = k.position(0), z = k.position(2);
    // He stops 3.7 to the side of the ball on which he already stands, not on the ball itself.
    // From x = 10 with the ball at x = 0 the target is x = 3.7.
    const float target_x = x > 0.0f ? ball.position(0) + ball_side_offset : ball.position(0) - ball_side_offset;
    k.walk_target(0) = target_x;
    k.walk_target(1) = 0.0f;
    k.walk_target(2) = ball.position(2).get();
    // The angle is measured from the z axis, so its sine gives the x part of the velocity and its
    // cosine the z part. The same angle in degrees turns the figure to face where he runs.
    const float angle = r.call<float>(engine::fn::atan2_by_table, target_x - x, ball.position(2) - z);
    k.velocity(0) = run_up_speed * r.call<float>(os::fn::sinf, angle);
    k.velocity(1) = 0.0f;
    k.velocity(2) = run_up_speed * r.call<float>(os::fn::cosf, angle);
    k.angle(1) = angle * degrees_per_radian;
    start_script(r, figure_model(r, k.kicker_figure()), ram::kicker_run_up_script);
    // Any of the three shot buttons starts the run. If several are pressed together, the strong
    // one still counts.
    if ((buttons & strong_button) != 0) {
        k.flags() |= shootout_actor::strong_kick;
    }
    k.flags() |= shootout_actor::running_up;
    s.deciding_frames() = 0;
    // From here on handle_kicker_buttons accepts no second shot, side change or banner toggle for
    // this kick.
    s.flags() |= shootout_state::kick_running;
}

// The target is the same spot mirrored in x, so the walk is purely sideways, from 10 to -10 for
// example. kick_running is not set, because no kick has begun: the changing_sides bit alone holds
// back a shot until he has arrived.
void start_side_change(const routine& r, const shootout_actor& k) {
    const float x = k.position(0);
    k.walk_target(0) = -x;
    k.walk_target(1) = k.position(1).get();
    k.walk_target(2) = k.position(2).get();
    const float angle = r.call<float>(engine::fn::atan2_by_table, -2.0f * x, 0.0f);
    k.velocity(0) = side_change_speed * r.call<float>(os::fn::sinf, angle);
    k.velocity(2) = side_change_speed * r.call<float>(os::fn::cosf, angle);
    k.velocity(1) = 0.0f;
    start_script(r, figure_model(r, k.kicker_figure()), ram::kicker_side_change_script);
    k.flags() |= shootout_actor::changing_sides;
}

void handle_kicker_buttons(const routine& r, const shootout_state& s, const shootout_actor& k) {
    const uint16_t buttons = k.toggles();
    if ((s.flags() & shootout_state::kick_running) == 0) {
        const bool walking = (k.flags() & (shootout_actor::changing_sides | shootout_actor::running_up)) != 0;
        if ((s.flags() & shootout_state::whistle) == 0 && !walking) {
            // A shot takes precedence when a shot button and the side change arrive in the same
            // frame.
            if ((buttons & shot_buttons) != 0) {
                start_run_up(r, s, k, buttons);
            } else if ((buttons & side_change_button) != 0) {
                start_side_change(r, k);
            }
        }
        if ((buttons & banner_button) != 0) {
            k.flags() ^= shootout_actor::sprites_shown;
            // With a rota row of 4-7 the goalkeeper's banner goes with the kicker's.
            if ((s.rota_row() & 0xFC) == 4) {
                const shootout_actor g = s.keeper();
                // The goalkeeper's bit is copied from the kicker's rather than toggled, so the two
                // cannot drift apart if they differed before.
                g.flags() = static_cast<uint16_t>((g.flags() & ~shootout_actor::sprites_shown) |
                                                  (k.flags() & shootout_actor::sprites_shown));
            }
        }
    }
    // Stands outside the kick_running test, so the marker can still be hidden or shown during the
    // run-up, until the ball moves.
    if ((s.ball().flags() & shootout_ball::moving) == 0 && (buttons & marker_buttons) != 0) {
        k.flags() ^= shootout_actor::marker_hidden;
    }
}

// The aim frame between the current foot's set and the other's, by the walk's progress f.
void blend_aim_frame(const routine& r, const shootout_actor& k, float f) {
    // The left-foot bit flips only on arrival, so during the whole walk this set is the one he
    // started with.
    const uint32_t from = foot_of(k), to = 1 - from;
    float v[4];
    for (uint32_t i = 0; i < 4; i++) {
        const float a = k.frames().foot_frame(from, i), b = k.frames().foot_frame(to, i);
        // Plain linear blending: from 6 to 8 at progress 0.25 gives 6.5. As prepare_penalty_kick
        // writes equal values into both sets, the frame then keeps its size throughout.
        v[i] = a + (b - a) * f;
    }
    set_frame_from(r, k, v);
}

// The signature celebration belongs to player 18 of database team 102, when his kick wins.
bool check_signature_celebration(const routine& r, bool winning, const shootout_state& s, const shootout_actor& k) {
    const shootout_side side = s.side(s.kicking_side());
    const team_record t = side_team(r, side);
    // The side's kicker number is a place in the team's order, so it has to be mapped to a squad
    // member before the source team and index can be compared.
    const uint8_t member = t.order(side.kicker());
    if (t.squad_source(member) == signature_team && t.squad_index(member) == signature_player && winning) {
        const match_model m = figure_model(r, k.kicker_figure());
        m.flags() |= model_animates;
        start_script(r, m, ram::kicker_signature_script);
        return true;
    }
    return false;
}

template <uint32_t Count>
uint32_t random_script(const routine& r, const global_array<uint32_t, Count>& table) {
    // The remainder is taken by the table's own length, so a table of another size needs no change
    // here.
    return r.at(table, r.rem(console_draw(r), Count));
}

// While neither reaction state is set this returns without changing anything. The kicked bit and
// the ended status stay as they are, and run_kicker_frame calls again on the next frame until the
// outcome is known.
void start_kicker_reaction(const routine& r, const shootout_state& s, const shootout_actor& k) {
    if ((s.flags() & reaction_states) == 0) {
        return;
    }
    const match_model m = figure_model(r, k.kicker_figure());
    m.status() = 0;
    // With this bit gone run_kicker_frame no longer comes here, so a reaction is chosen once per
    // kick.
    k.flags() &= static_cast<uint16_t>(~shootout_actor::kicked);
    if (s.kind() == variant_single) {
        return;
    }
    uint32_t script = 0;
    if ((s.flags() & shootout_state::next_kick) != 0) {
        const uint16_t ball = s.ball().flags();
        // A save is tested as well as the goal bit: if the goalkeeper touched the ball, the kicker
        // shows a missed reaction even when in_goal is set.
        const bool saved = (ball & (shootout_ball::keeper_parried | shootout_ball::keeper_caught)) != 0;
        if (saved || (ball & shootout_ball::in_goal) == 0) {
            m.flags() |= model_animates;
            script = random_script(r, ram::kicker_missed_reactions);
        } else {
            check_signature_celebration(r, false, s, k);
            m.flags() |= model_animates;
            script = random_script(r, ram::kicker_scored_reactions);
        }
    } else {
        if (s.kind() == variant_returning) {
            return;
        }
        // The shoot-out is over at this point, so the reaction follows the winner and not this
        // shot. A kicker whose side has lost gets a lost reaction whatever became of his own kick.
        if (s.kicking_side() == s.winner()) {
            // True means the signature script has already been started. Going on would replace it
            // at once with a random one.
            if (check_signature_celebration(r, true, s, k)) {
                return;
            }
            m.flags() |= model_animates;
            script = random_script(r, ram::kicker_won_reactions);
        } else {
            m.flags() |= model_animates;
            script = random_script(r, ram::kicker_lost_reactions);
        }
    }
    start_script(r, m, script);
}

// The strike: the ball is launched and the aim marker becomes the target marker.
void strike(const routine& r, const shootout_state& s, const shootout_actor& k, const match_model& m) {
    // Read before the bit is cleared on the next line, since the launch needs the choice made at
    // the button press.
    const uint32_t strong = (k.flags() & shootout_actor::strong_kick) != 0 ? 1 : 0;
    k.flags() &= static_cast<uint16_t>(~shootout_actor::strong_kick);
    r.call(fn::func_8027B274_ovl_4F9200, s.addr(), k.addr(), strong);
    const aim_block a = k.aim();
    a.marker_vertices() = ram::target_marker_vertices;
    if (a.marker_object() != 0) {
        const scene_object o = r.view<scene_object>(a.marker_object());
        o.display_list() = ram::target_marker_display_list;
        o.scale_x() = target_marker_scale;
        o.scale_y() = target_marker_scale;
    }
    // Resets the strike mark, so that the status read in the kicked phase comes from the
    // animation's end.
    m.status() = 0;
    for (uint32_t axis = 0; axis < 3; axis++) {
        k.velocity(axis) = 0.0f;
    }
    k.flags() = static_cast<uint16_t>((k.flags() & strike_keeps) | shootout_actor::kicked);
}

// Ends either kind of movement. After a run-up the kicker stays in the run-up state with
// kick_started added, and run_kicker_frame waits for the animation's strike mark. After a side
// change he is back at rest and may shoot or cross again.
void arrive(const routine& r, const shootout_state& s, const shootout_actor& k, const match_model& m) {
    if ((k.flags() & shootout_actor::running_up) != 0) {
        // One set of kick animations serves both feet: a left-footed kick is the same script with
        // the model mirrored.
        if ((k.flags() & shootout_actor::left_foot) != 0) {
            m.flags() |= model_mirrored;
        } else {
            m.flags() &= ~model_mirrored;
        }
        start_script(r, m,
                     (k.flags() & shootout_actor::strong_kick) != 0 ? ram::kicker_strong_kick_script : ram::kicker_kick_script);
        k.flags() |= shootout_actor::kick_started;
    } else {
        k.angle(1) = goal_at_plus_z(s) ? facing_plus_z : facing_minus_z;
        // The foot must flip before the frame is set, because foot_of reads this bit to choose the
        // set.
        k.flags() ^= shootout_actor::left_foot;
        set_frame_of_foot(r, k, foot_of(k));
        start_script(r, m, ram::kicker_stand_script);
        k.flags() &= static_cast<uint16_t>(~shootout_actor::changing_sides);
        for (uint32_t axis = 0; axis < 3; axis++) {
            // Arrival is accepted up to one step short, so the position is moved exactly onto the
            // target. Without this the error would grow with each crossing.
            k.position(axis) = k.walk_target(axis).get();
        }
    }
    for (uint32_t axis = 0; axis < 3; axis++) {
        k.velocity(axis) = 0.0f;
    }
}

// The walk across: the aim frame blends towards the other foot's set, the kicker slows near the
// end, turns towards where he walks at the start and back to the goal at the end.
void walk_across(const routine& r, const shootout_state& s, const shootout_actor& k, float distance_squared) {
    // The walk starts at the mirror image of its target, so its full length is twice the target's
    // x: 20 for a target of -10. With 15 left, f is 0.25. The target must not be at x = 0, as the
    // length is a divisor.
    const float total = std::fabs(2.0f * k.walk_target(0));
    const float f = (total - std::sqrt(distance_squared)) / total;
    blend_aim_frame(r, k, f);
    if (f >= 0.8f) {
        // He loses 5 percent of his speed per frame over the last fifth. The shrinking steps could
        // still add up to about 8 units (0.42 * 0.95 / 0.05) while at most 4 of the 20 remain, so
        // he does arrive.
        k.velocity(0) = k.velocity(0) * side_change_slowing;
        k.velocity(2) = k.velocity(2) * side_change_slowing;
    }
    float towards = 0.0f, weight = 0.0f;
    if (f <= 0.2f) {
        towards = r.call<float>(engine::fn::atan2_by_table, k.walk_target(0) - k.position(0), k.walk_target(2) - k.position(2)) *
                  degrees_per_radian;
        // A left-footer at this end walks towards plus x, a heading of 90 degrees, while he faces
        // 360. Adding 360 gives 450, so he makes a quarter turn instead of swinging three quarters
        // the other way.
        if (goal_at_plus_z(s) && (k.flags() & shootout_actor::left_foot) != 0) {
            towards += 360.0f;
        }
        // Runs from 0 to 1 over the first fifth of the walk; the closing turn does the same from
        // 0.85 to 1. In between the heading is left alone.
        weight = 5.0f * f;
    } else if (f >= 0.85f) {
        towards = goal_at_plus_z(s) ? facing_plus_z : facing_minus_z;
        weight = (f - 0.85f) * 6.6666665f;
    } else {
        return;
    }
    k.angle(1) = k.angle(1) + (towards - k.angle(1)) * weight;
}

void run_kicker_frame(const routine& r, const shootout_state& s, const shootout_actor& k) {
    const match_model m = figure_model(r, k.kicker_figure());
    // Taken once, so the bits that arrive, strike or the reaction change below take effect in the
    // next frame. A run-up therefore never reaches its strike in the frame in which the kick
    // animation starts.
    const uint16_t flags = k.flags();
    if ((flags & shootout_actor::kicked) != 0) {
        if (m.status() == model_status_ended) {
            start_kicker_reaction(r, s, k);
        }
    } else if ((flags & (shootout_actor::running_up | shootout_actor::kick_started)) ==
               (shootout_actor::running_up | shootout_actor::kick_started)) {
        if (m.status() == model_status_strike) {
            strike(r, s, k, m);
        }
    } else if ((flags & (shootout_actor::running_up | shootout_actor::changing_sides)) != 0) {
        k.position(0) = k.position(0) + k.velocity(0);
        k.position(2) = k.position(2) + k.velocity(2);
        const float dx = k.walk_target(0) - k.position(0), dz = k.walk_target(2) - k.position(2);
        const float d2 = dx * dx + dz * dz;
        float step2 = k.velocity(0) * k.velocity(0) + k.velocity(2) * k.velocity(2);
        const bool run_up = (flags & shootout_actor::running_up) != 0;
        if (run_up) {
            // Squares are compared, so the factor 4 means two steps: at speed 0.95 the run-up ends
            // within 1.9 of the target. A side change ends within one step. Testing against the
            // step keeps him from passing the target and walking on.
            step2 *= 4.0f;
        }
        if (d2 <= step2) {
            arrive(r, s, k, m);
        } else if (run_up) {
            // Both parts grow by 7 percent per frame, which speeds him up without changing his
            // direction.
            k.velocity(0) = k.velocity(0) * run_up_gain;
            k.velocity(2) = k.velocity(2) * run_up_gain;
        } else {
            walk_across(r, s, k, d2);
        }
    }
    if ((s.ball().flags() & shootout_ball::moving) == 0) {
        r.call(fn::move_aim_by_input, s.addr(), k.addr(), k.aim().addr());
        // Follows the move, so whatever the input did, the aim point is limited again in the same
        // frame. Both stop once the ball moves.
        clamp_aim_point_call(k.aim());
    }
}

void run_shootout_kicker(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_shootout_kicker);
    const shootout_state s = state_arg(r);
    const shootout_actor k = s.kicker();
    // Only the buttons are held back in these states. The frame below still has to run, or the
    // reaction would never start. As the buttons come first, a run-up moves in the frame of its
    // press.
    if ((s.flags() & stop_states) == 0) {
        handle_kicker_buttons(r, s, k);
    }
    run_kicker_frame(r, s, k);
}

} // namespace

routine_table shootout_kicker_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(prepare_penalty_kick),
        US_ROUTINE(run_shootout_kicker),
        US_ROUTINE(rate_keeper_for_penalty),
        US_ROUTINE(clamp_float_range),
    };
    return {kicker_section, table};
}

} // namespace us::match

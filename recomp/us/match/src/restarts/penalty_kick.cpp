// The penalty kick going on in live play after the playback of its run-up: the taker and the
// goalkeeper found, the ball released and put in flight from the penalty record, the keeper's
// dive and the taker's kick continued, every figure snapped to its model, the goal-frame tests
// set for the outcome of the deciding kick and the sounds and cues that fit it.
#include "us_match/routines.hpp"

#include "../ball/ball_access.hpp"
#include "librecomp/calling_convention.hpp"
#include "match_access.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/shootout.hpp"

namespace us::match {
namespace {

using namespace ball_flight;

// The deciding kick of the penalty scene's record: ball x, y, z, direction, speed, vy, then the
// goalkeeper's vx, vy, vz.
constexpr uint32_t penalty_value_count = 9;
// These bits can be combined, so the order in which they are tested below decides which one
// counts.
constexpr uint8_t outcome_goal = 0x1;
constexpr uint8_t outcome_keeper_released = 0x2;
constexpr uint8_t outcome_keeper_has_ball = 0x4;
constexpr uint8_t outcome_frame_hit = 0x8;
constexpr uint8_t outcome_wide = 0x10;
constexpr uint8_t outcome_mirrored_dive = 0x20;
// Work words of the ball code.
constexpr global<float> aim_z{0x802DBD14};
constexpr global<float> aim_x{0x802DBD18};
constexpr uint32_t shoot_out = 0x20;
constexpr uint16_t penalty_play_flag = 0x800;
constexpr uint16_t goal_mouth_crossed = 0x1000;
constexpr uint32_t goal_given = 0x800;
// Values for frame_mode, which start_penalty_kick resets to 0 before it picks one: 2 for a goal, 1
// for a wide kick, and 0 left standing for the rest.
constexpr uint8_t tests_off = 1;
constexpr uint8_t posts_off = 2;
constexpr uint16_t pause_frames = 10;
constexpr uint16_t kick_type_penalty = 3;
constexpr uint16_t kick_flags_penalty = 8;
constexpr uint16_t kick_type_keeper = 16;
constexpr uint32_t ball_flag_80 = 0x80;
constexpr uint32_t keeper_action = 64;
constexpr uint32_t taker_action = 63;
constexpr uint32_t model_flag_1 = 0x1;
constexpr float no_dive_frame = 0.01f;
constexpr uint8_t featured_mode = 5;
constexpr uint32_t team_taker = 0xE46;
constexpr uint32_t team_side_byte = 0x08;
constexpr uint32_t team_opponent = 0x24;
// Fields of the defending team's record that are zeroed when the keeper ends up with the ball.
// Floats and halfwords are listed apart because each must be written at its own width.
constexpr uint32_t keeper_block_floats[] = {0xF00, 0xF04, 0xF08, 0xF14, 0xF18, 0xF1C};
constexpr uint32_t keeper_block_halves[] = {0xF0C, 0xF0E, 0xF10, 0xF12, 0xF20, 0xF22, 0xF24, 0xF26};
constexpr uint16_t caught_sound = 521;
constexpr uint16_t caught_practice_sound = 608;
constexpr uint16_t frame_hit_sound = 537;
constexpr uint16_t keeper_release_cue = 1494;
constexpr float bar_cue_height = 22.0f;
constexpr float post_x = 37.5f;

// Heading and speed of a velocity, from the origin.
void heading_from_velocity(const routine& r, float vz, float vx, const mem_ref<float>& heading, const mem_ref<float>& speed) {
    // The called routine returns the heading and writes two floats into this frame, of which the
    // second is taken as the speed. Z is passed before x, and swapping them would turn the
    // heading.
    const recomp::StackFrame local(r.ctx(), 8);
    heading = r.call<float>(fn::get_angle_and_distance_to_point, 0.0f, 0.0f, vz, vx, local.addr());
    speed = r.span<float>(local.addr(), 2)[1].get();
}

// Works from the deciding kick's record: it finds both teams, sets the ball and keeper from the
// recorded values, then copies figure positions from the models, and last picks the sound or cue.
// The copying comes after both action setups, and the sounds read the ball values written earlier.
void start_penalty_kick(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_penalty_kick);
    const ball_record b = match_ball_record(r);
    const match_ball mb = ball(r);
    ram::frame_mode(rdram) = 0;
    const bool shoot = (ram::match_state_flags_b(rdram) & shoot_out) != 0;
    // Starting values only; both branches below replace all three.
    team_record taker_team = r.at(::us::ram::team_records, 0);
    team_record defending = taker_team;
    match_figure taker = r.at(::us::ram::match_figures, 0);
    if (shoot) {
        const shootout_state s = shootout_state::at(rdram, r.who());
        const uint32_t side = s.deciding_side();
        // The side comes from memory and indexes the two team records, so it is checked before
        // use.
        r.require_index(side, 2, "shoot-out side");
        taker_team = r.at(::us::ram::team_records, side);
        defending = r.view<team_record>(r.span<uint32_t>(taker_team.addr() + team_opponent, 1)[0]);
        // In a shoot-out the conceding team is worked out from the kicking side and written here.
        // In the other branch it is already set and is what the teams are found from.
        mb.conceding_team() = defending.addr();
        taker = listed_figure(r, taker_team, s.deciding_kicker().get());
        ram::shoot_out_kicker(rdram) = taker.addr();
    } else {
        defending = r.view<team_record>(mb.conceding_team());
        taker_team = r.view<team_record>(r.span<uint32_t>(defending.addr() + team_opponent, 1)[0]);
        taker = listed_figure(r, taker_team, r.span<uint8_t>(taker_team.addr() + team_taker, 1)[0]);
        // Counted for the taker's side only outside a shoot-out.
        r.call(engine::fn::inc_team_counter_db6, r.span<uint8_t>(taker_team.addr() + team_side_byte, 1)[0].get());
    }
    // The keeper is taken to be the first figure of the defending team, whatever the state of
    // play.
    const match_figure keeper = r.view<match_figure>(defending.first_figure());
    if (!shoot && kernel::ram::match_mode(rdram) == featured_mode) {
        r.call(fn::tally_possession_take, keeper.addr(), taker.addr());
    }
    r.call(fn::set_line_teams, taker_team.addr(), defending.addr());

    const uint8_t flags = shootout_state::at(rdram, r.who()).deciding_flags();
    const float aim_point_z = mb.restart_z();
    const float aim_point_x = mb.restart_x();
    // Without the released bit the ball leaves the taker as a penalty kick. With it the ball
    // leaves the keeper instead, under kick type 16, and the release point is stored along with
    // the aim point.
    if ((flags & outcome_keeper_released) == 0) {
        r.call(fn::release_ball_from_player, taker.addr());
        b.kick_type() = kick_type_penalty;
        b.kick_flags() = kick_flags_penalty;
        ram::play_flags_before(rdram) |= penalty_play_flag;
        aim_z(rdram) = aim_point_z;
        aim_x(rdram) = aim_point_x;
    } else {
        r.call(fn::release_ball_from_player, keeper.addr());
        b.kick_type() = kick_type_keeper;
        // The copy must be made before the next line clears the penalty bit, or the saved flags
        // would lose it.
        ram::play_flags_before(rdram) = ball_ram::play_state(rdram).get();
        ball_ram::play_state(rdram) &= static_cast<uint16_t>(~penalty_play_flag);
        ram::release_z(rdram) = b.z().get();
        ram::release_x(rdram) = b.x().get();
        ram::release_z_before(rdram) = aim_point_z;
        ram::release_x_before(rdram) = aim_point_x;
    }

    // Cleared first so that only an outcome that is neither a goal nor wide ends with the pause of
    // 10. If both of those bits were set, the goal would win.
    ram::frame_pause(rdram) = 0;
    if ((flags & outcome_goal) != 0) {
        ram::frame_mode(rdram) = posts_off;
        ball_ram::play_state(rdram) |= goal_mouth_crossed;
        ram::match_state_flags(rdram) |= goal_given;
    } else if ((flags & outcome_wide) != 0) {
        ram::frame_mode(rdram) = tests_off;
    } else {
        ram::frame_pause(rdram) = pause_frames;
    }

    const shootout_state deciding = shootout_state::at(rdram, r.who());
    // The span must cover nine floats: entries 0 to 5 belong to the ball and 6 to 8 to the keeper.
    const mem_span<float> v =
        r.span<float>(deciding.addr() + shootout_state::deciding_values_offset, penalty_value_count);
    b.x() = v[0].get();
    b.y() = v[1].get();
    b.z() = v[2].get();
    // Splits the recorded speed by direction, sine to x and cosine to z. A speed of 10 with sine
    // 0.6 and cosine 0.8 gives 6 and 8; the vertical speed is recorded separately.
    b.vel_x() = console_sin(r, v[3]) * v[4];
    b.vel_z() = console_cos(r, v[3]) * v[4];
    b.vel_y() = v[5].get();
    // Direction and speed are worked out again from the components instead of being copied from
    // the record, so they agree with the velocity just stored. The vertical part does not enter
    // into the speed.
    heading_from_velocity(r, b.vel_z(), b.vel_x(), b.direction(), b.speed());
    b.state() = state_flight;
    b.flags_a() &= ~ball_flag_80;

    // Dropped before the dive is set up and put back further down only for a mirrored dive, so
    // that a flag left from earlier play does not carry over.
    r.call(fn::clear_model_flag_0x10, keeper.addr());
    keeper.vel_x() = v[6].get();
    keeper.vel_y() = v[7].get();
    keeper.vel_z() = v[8].get();
    heading_from_velocity(r, keeper.vel_z(), keeper.vel_x(), keeper.heading(), keeper.speed());
    r.call(fn::dispatch_action_setup, keeper.addr(), keeper_action);
    const match_model keeper_model = motion::model_of(r, keeper);
    keeper_model.flags() &= ~model_flag_1;
    // The recorded animation is sixteen bits and is sign-extended on the way to thirty-two, so
    // 0xFFFF becomes 0xFFFFFFFF and not 65535. It is written after the action setup, which leaves
    // the recorded animation and frame as the last word.
    keeper_model.base_animation() = static_cast<uint32_t>(
        static_cast<int32_t>(static_cast<int16_t>(deciding.deciding_keeper_animation().get())));
    keeper_model.current_frame() = deciding.deciding_keeper_frame().get();
    if ((flags & outcome_mirrored_dive) != 0) {
        r.call(fn::set_model_flag_0x10, keeper.addr());
    }
    // A landing frame below 0.01 is treated as no dive, and the keeper's action is moved straight
    // to step 1.
    if (r.call<float>(fn::get_keeper_landing_frame, keeper.addr()) < no_dive_frame) {
        keeper.action_step() = 1;
    }
    if ((flags & outcome_keeper_has_ball) != 0) {
        // Comes after the ball was released above and given its recorded position, so the keeper's
        // possession is the final state.
        r.call(fn::take_ball_possession, keeper.addr());
        for (uint32_t o : keeper_block_floats) {
            r.span<float>(defending.addr() + o, 1)[0] = 0.0f;
        }
        for (uint32_t o : keeper_block_halves) {
            r.span<uint16_t>(defending.addr() + o, 1)[0] = 0;
        }
    }

    r.call(fn::dispatch_action_setup, taker.addr(), taker_action);
    motion::model_of(r, taker).flags() &= ~model_flag_1;

    // Brings each active figure's position into line with its model, which the playback left in
    // place. Inactive figures keep their old values.
    for (uint32_t i = 0; i < match_figure_count; i++) {
        const match_figure f = r.at(::us::ram::match_figures, i);
        if (f.active() == 0) {
            continue;
        }
        const match_model m = motion::model_of(r, f);
        f.pos_x() = m.position(0).get();
        f.pos_y() = m.position(1).get();
        f.pos_z() = m.position(2).get();
        // Two floats of the model, used as the x and z parts of a direction, give the figure's
        // facing through the arctangent table.
        const float dx = r.span<float>(m.addr() + 0x5C, 1)[0];
        const float dz = r.span<float>(m.addr() + 0x64, 1)[0];
        f.facing() = r.call<float>(engine::fn::atan2_by_table, dx, dz);
    }

    // The first matching bit decides. A record with both the caught and the released bit gets the
    // caught sound and cue, and the release cue is skipped.
    if ((flags & outcome_keeper_has_ball) != 0) {
        r.call(fn::request_mode_dependent_sound_with_pan, caught_sound, caught_practice_sound, b.pan().get());
        r.call(fn::request_cue_if_allowed, shoot ? ram::penalty_caught_shoot_out_cue_record : ram::penalty_caught_cue_record);
    } else if ((flags & outcome_keeper_released) != 0) {
        r.call(fn::submit_cue_id_if_allowed, keeper_release_cue);
    } else if ((flags & outcome_frame_hit) != 0) {
        r.call(fn::request_sound_if_nonzero, frame_hit_sound);
        // Height tells the two frame hits apart: above 22 units starts event b, and 22 or lower
        // starts event a.
        r.call(b.y() > bar_cue_height ? fn::start_flight_event_b : fn::start_flight_event_a);
    } else if ((flags & outcome_wide) != 0) {
        // Stands when the ball is between x -37.5 and 37.5, meaning that it missed without passing
        // outside a post.
        uint32_t cue = ram::penalty_over_cue_record;
        if (shoot) {
            cue = ram::wide_of_post_b;
        } else if (b.x() > post_x || b.x() < -post_x) {
            // The sign of x times z separates the two sides: x 40 with z 500 takes the same-side
            // cue, and x 40 with z -500 the other.
            cue = b.x() * b.z() > 0.0f ? ram::penalty_wide_same_side_cue_record : ram::penalty_wide_other_side_cue_record;
        }
        r.call(fn::request_cue_if_allowed, cue);
    } else if (shoot) {
        r.call(fn::request_cue_if_allowed, ram::penalty_scored_shoot_out_cue_record);
    }
    // Both records are emptied at the end, so no pass from before the penalty stays credited to a
    // figure.
    ram::assist_candidate(rdram) = 0;
    ram::last_passer(rdram) = 0;
}

} // namespace

routine_table penalty_kick_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(start_penalty_kick),
    };
    return {match_motion_section, table};
}

} // namespace us::match

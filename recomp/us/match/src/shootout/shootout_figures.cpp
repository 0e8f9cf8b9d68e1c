// The penalty scene's figures: the waiting players lined up by their places in the kicking
// order, their reactions after the decision, and each frame the kicker's and goalkeeper's states
// copied onto their models, their markers and the match ball.
#include "shootout_access.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/scene_object.hpp"
#include "us_match/routines.hpp"

namespace us::match {
namespace {

using namespace shootout;

constexpr float goal_z = 505.0f;
constexpr float degrees_per_radian = 57.29578f;
constexpr float radians_per_degree = 0.017453292f;
constexpr uint32_t model_status_offset = 0x7C;
constexpr uint32_t model_cleared_at_line_up = 0x18;
// The flag the scene sets on the ball's object every frame and on a marker while it is not to
// be shown with its actor.
constexpr uint32_t scene_flag_4000 = 0x4000;
// The list is as long as the range of figure numbers it is indexed by, 0 to 11.
constexpr uint32_t reaction_list_length = 12;
constexpr uint32_t reaction_count = 12;
// The shuffle's loop counts up to and including the drawn number, so with 100 and 10 it makes
// between 11 and 110 swap attempts.
constexpr uint32_t shuffle_draws = 100;
constexpr uint32_t shuffle_least = 10;
constexpr uint32_t orientation_offset = 0x5C;

// These draws come from the library's random routine, while the cues and the goalkeeper use
// console_draw.
uint32_t draw(const routine& r) { return r.call(os::fn::sdk_random); }

void start_animation(const routine& r, const match_model& m, uint32_t animation) {
    r.call(scene3d::fn::start_instance_script, m.addr(), animation);
}

void orient(const routine& r, uint32_t model, float ax, float ay, float az) {
    const uint32_t o = model + orientation_offset;
    // The routine fills six consecutive words from offset 0x5C of the model: the addresses 4 bytes
    // apart are its output places. The three angles are in degrees.
    r.call(scene3d::fn::make_rotation_axes_degrees, ax, ay, az, o, o + 4, o + 8, o + 12, o + 16, o + 20);
}

void line_up_shootout_players(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::line_up_shootout_players);
    const shootout_state s = state_arg(r);
    const bool plus_z = (s.flags() & shootout_state::goal_at_plus_z) != 0;
    // The z of the goal being shot at, used only to turn the players towards it.
    const float aim = plus_z ? goal_z : -goal_z;
    for (uint32_t side = 0; side < 2; side++) {
        const shootout_side e = s.side(side);
        for (uint32_t k = 0; k < shootout_side::order_length; k++) {
            const uint8_t f = order_entry(r, e, k);
            // An empty place is passed over but still counts in k, so the players behind it keep
            // their own spots in the line.
            if (f == shootout_side::no_figure) {
                continue;
            }
            const match_figure figure = side_figure(r, e, f);
            const match_model m = motion::model_of(r, figure);
            // Old state bits are dropped and the animating bit is set before the waiting animation
            // is started at the end of the loop.
            m.flags() = (m.flags() & ~model_cleared_at_line_up) | model_animates;
            r.span<uint32_t>(m.addr() + model_status_offset, 1)[0] = 0;
            float x = r.at(ram::line_up_x, k);
            float z = r.at(ram::line_up_z, k);
            // One side's spots are reflected in x so both can use the same tables. At the +z end x
            // is negated again along with z: a table spot of (10, 50) becomes (-10, 50) for the
            // mirrored side, and then (10, -50).
            if (side == s.mirrored_side()) {
                x = -x;
            }
            // Towards the goal at +z the whole group turns round the centre spot.
            if (plus_z) {
                x = -x;
                z = -z;
            }
            m.position(0) = x;
            m.position(1) = 0.0f;
            m.position(2) = z;
            // The direction from the player to the middle of the goal, measured from the +z axis:
            // a player at the centre spot gets 0 for the goal at +z and 180 degrees for the other
            // one.
            const float angle = r.call<float>(engine::fn::atan2_by_table, -x, aim - z);
            figure.facing() = angle;
            // The figure stores the angle in radians and the model is turned in degrees, hence the
            // conversion between the two lines.
            orient(r, m.addr(), 0.0f, angle * degrees_per_radian, 0.0f);
            // Figure 0 has a waiting animation of its own and uses no draw. The others pick one of
            // two at random.
            if (f == 0) {
                start_animation(r, m, ram::first_figure_waiting_animation);
            } else {
                start_animation(r, m, r.at(ram::waiting_animations, draw(r) % 2));
            }
        }
    }
}

void pose_players_after_decision(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::pose_players_after_decision);
    const shootout_state s = state_arg(r);
    // A local copy is shuffled, so the table in game memory stays in its order for the next time.
    uint8_t list[reaction_list_length];
    for (uint32_t i = 0; i < reaction_list_length; i++) {
        list[i] = r.at(ram::reaction_index_list, i);
    }
    const uint32_t swaps = draw(r) % shuffle_draws + shuffle_least;
    for (uint32_t i = 0; i <= swaps; i++) {
        // Both numbers lie between 1 and 11, so entry 0 is never moved. Two draws are made for
        // each attempt even when they turn out equal and nothing is swapped.
        const uint32_t a = draw(r) % 11 + 1;
        const uint32_t b = draw(r) % 11 + 1;
        if (a != b) {
            std::swap(list[a], list[b]);
        }
    }
    // Figures 0 and 1 end up with the same, unshuffled entry. This must follow the shuffle, which
    // would otherwise carry the copy to another figure.
    list[1] = list[0];
    const global_array<uint32_t, reaction_count> winners{ram::winner_reactions};
    const global_array<uint32_t, reaction_count> losers{ram::loser_reactions};
    for (uint32_t side = 0; side < 2; side++) {
        const shootout_side e = s.side(side);
        const bool won = side == s.winner();
        for (uint32_t k = 0; k < shootout_side::order_length; k++) {
            const uint8_t f = order_entry(r, e, k);
            // The figure in play is left out so that its model keeps the animation it already has.
            if (f == shootout_side::no_figure || f == figure_in_play(s, side)) {
                continue;
            }
            r.require_index(f, reaction_list_length, "reaction list entry");
            const match_model m = motion::model_of(r, side_figure(r, e, f));
            // Both sides use the one shuffled list but look it up in different tables, so figure 5
            // of the winners and figure 5 of the losers share an index and not a reaction.
            start_animation(r, m, r.at(won ? winners : losers, list[f]));
            // About half of the models are mirrored, which makes equal reactions look different.
            // The bit is only added here, never cleared.
            if (draw(r) % 2 == 0) {
                m.flags() |= model_mirrored;
            }
            m.flags() |= model_animates;
        }
    }
}

// The actor's model takes its position and angles, the figure its facing, and its marker (if
// it has one) the marker point.
void place_actor(const routine& r, const shootout_actor& a, uint32_t figure) {
    if (a.marker_object() != 0) {
        // Only x and y follow the actor. The marker's z is fixed when its object is created.
        const scene_object marker = r.view<scene_object>(a.marker_object());
        marker.x() = a.marker_x().get();
        marker.y() = a.marker_y().get();
    }
    const match_figure f = r.view<match_figure>(figure);
    const match_model m = motion::model_of(r, f);
    for (uint32_t axis = 0; axis < 3; axis++) {
        m.position(axis) = a.position(axis).get();
    }
    orient(r, m.addr(), a.angle(0), a.angle(1), a.angle(2));
    // The actor's angles are in degrees and the figure's facing is in radians: 180 becomes about
    // 3.1416.
    f.facing() = a.angle(1) * radians_per_degree;
}

void set_marker_flag(const routine& r, uint32_t marker, bool on) {
    // An address of 0 means the actor has no marker object, so callers need not test for it.
    if (marker == 0) {
        return;
    }
    const scene_object o = r.view<scene_object>(marker);
    if (on) {
        o.flags() |= scene_flag_4000;
    } else {
        o.flags() &= ~scene_flag_4000;
    }
}

void place_shootout_figures(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::place_shootout_figures);
    const auto [s, mode] = r.args<shootout_state, uint32_t>();
    const shootout_actor kicker = s.kicker();
    const shootout_actor keeper = s.keeper();
    // One copy of the ball's flags serves the whole call, so every test below sees the same
    // moment.
    const uint16_t shot = s.ball().flags();
    place_actor(r, kicker, kicker.kicker_figure());
    // The kicker's marker stops pulsing once the ball moves, while the goalkeeper's goes on.
    if ((shot & shootout_ball::moving) == 0) {
        r.call(fn::pulse_aim_marker, kicker.aim().addr());
    }
    place_actor(r, keeper, keeper.keeper_figure());
    r.call(fn::pulse_aim_marker, keeper.aim().addr());
    const scene_object ball_object = r.view<scene_object>(scene3d::ram::ball_object(rdram));
    ball_object.flags() |= scene_flag_4000;
    // Once the ball is caught, the match ball and its object are no longer moved to the
    // shoot-out's ball position. The goalkeeper's model is marked as holding it instead.
    if ((shot & shootout_ball::keeper_caught) == 0) {
        const match_ball b = r.view<match_ball>(ram::ball_pointer(rdram));
        b.pos_x() = s.ball().position(0).get();
        b.pos_y() = s.ball().position(1).get();
        // The position is kept in two places, the match ball's record and the drawn object, and
        // both are written from the same source so they cannot drift apart.
        b.pos_z() = s.ball().position(2).get();
        ball_object.x() = s.ball().position(0).get();
        ball_object.y() = s.ball().position(1).get();
        ball_object.z() = s.ball().position(2).get();
    } else {
        figure_model(r, keeper.keeper_figure()).flags() |= model_keeper_holds;
    }
    // Marker flags are touched only in mode 0. In other modes they stay as they were.
    if (mode == 0) {
        if ((s.flags() & (shootout_state::next_kick | shootout_state::decided)) != 0) {
            set_marker_flag(r, kicker.marker_object(), false);
            set_marker_flag(r, keeper.marker_object(), false);
        } else {
            // The two markers follow different rules: the kicker's also gets the flag whenever the
            // ball is moving, whatever its hidden bit says, while the goalkeeper's depends on its
            // own bit alone.
            set_marker_flag(r, kicker.marker_object(),
                              (kicker.flags() & shootout_actor::marker_hidden) == 0 || (shot & shootout_ball::moving) != 0);
            set_marker_flag(r, keeper.marker_object(), (keeper.flags() & shootout_actor::marker_hidden) == 0);
        }
    }
    show_scene_sprites(r, s, mode);
}

} // namespace

routine_table shootout_figure_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(line_up_shootout_players),
        US_ROUTINE(pose_players_after_decision),
        US_ROUTINE(place_shootout_figures),
    };
    // These routines are registered under the match actions section and not under a shoot-out
    // section of their own.
    return {match_actions_section, table};
}

} // namespace us::match

// The kick-off placement (section 55): every active figure on its formation spot, the side that
// does not kick off kept out of the centre circle, the kicking side's two nearest figures on the
// ball; then the ball on the restart spot with the taker's opening action for dead-ball phases,
// and the helpers that put figures on their targets facing the spot.
#include "centre_circle.hpp"
#include "init_access.hpp"
#include "librecomp/calling_convention.hpp"
#include "us_match/routines.hpp"

namespace us::match::init {
namespace {

// Start value for both nearest-figure searches, about 1440 from the centre spot. The comparisons
// are strict, so a figure at this distance or beyond is not picked.
constexpr float far_away_squared = 2072648.0f;
constexpr float taker_depth = 5.0f;
constexpr float partner_depth = 4.0f;
constexpr float partner_width = 15.0f;
constexpr uint16_t taker_action = 1;
constexpr uint16_t partner_action = 2;
constexpr uint16_t throw_in_action = 15;
constexpr uint16_t set_piece_action = 16;
constexpr uint32_t both_teams_frozen = 0x100;
constexpr uint32_t model_flag_8 = 0x8;
constexpr uint32_t partner_index_offset = 0xE51;

// The side playing towards plus z stands at negative z before the kick-off: a depth of 5 gives -5
// for it and 5 for the other side.
float towards_own_half(const team_record& t, float depth) { return (t.match_word() & plays_towards_plus_z) != 0 ? -depth : depth; }

// Relies on kicks_off_now being settled for both teams beforehand. Each change of a position is
// followed by a transform update for that figure, so its model does not stay at the old place.
void place_teams_for_kickoff(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::place_teams_for_kickoff);
    for (uint32_t s = 0; s < sides; s++) {
        const team_record t = side_team(r, s);
        const bool kicks_off = (t.match_word() & kicks_off_now) != 0;
        float best = far_away_squared;
        float second = far_away_squared;
        uint32_t best_figure = 0;
        uint32_t second_figure = 0;
        for (uint32_t i = 0; i < pitch_slots; i++) {
            const match_figure f = team_figure(r, t, i);
            if (!active(f)) {
                continue;
            }
            // The target is read only after this call, which also returns the direction to face.
            f.facing() = r.call<float>(fn::set_player_formation_target, f.addr(), s);
            f.pos_z() = float(f.target_z().get());
            f.pos_x() = float(f.target_x().get());
            r.call(fn::update_object_model_transform, f.addr());
            const float x = f.pos_x();
            const float z = f.pos_z();
            const float d2 = x * x + z * z;
            if (!kicks_off) {
                // The squared distance is handed over ready-made. A figure at x 60, z 80 has
                // 10000, under the limit of 19602, and ends at about x 59.4, z 79.2.
                r.call(fn::push_figure_out_of_centre, f.addr(), d2);
            } else if (d2 < best) {
                // The old best moves down before it is replaced. Distances 900, 400, 625 in slot
                // order leave 400 as best and 625 as second. On a tie the lower slot keeps its
                // place.
                second = best;
                second_figure = best_figure;
                best = d2;
                best_figure = f.addr();
            } else if (d2 < second) {
                second = d2;
                second_figure = f.addr();
            }
        }
        if (!kicks_off) {
            // The side that does not kick off is recorded as the conceding team; it has no taker
            // or partner to place.
            ball(r).conceding_team() = t.addr();
            continue;
        }
        // Both searches must have found a figure. With fewer than two active figures in range an
        // address is still 0 and named_figure stops with a message.
        const match_figure taker = named_figure(r, best_figure, "kick-off taker");
        const match_figure partner = named_figure(r, second_figure, "kick-off partner");
        taker.pos_z() = towards_own_half(t, taker_depth);
        taker.pos_x() = 0.0f;
        set_action(r, taker, taker_action);
        match_state(r).taker() = taker.addr();
        r.call(fn::update_object_model_transform, taker.addr());
        r.call(fn::give_ball_to_player, taker.addr());
        const match_ball b = ball(r);
        // Written after give_ball_to_player, so the centre spot stands whatever position that call
        // leaves. The restart spot is cleared as well because func_802292A0_ovl_4FEC70 later
        // copies it into the ball's position.
        b.pos_x() = 0.0f;
        b.pos_z() = 0.0f;
        b.restart_z() = 0;
        b.restart_x() = 0;
        t.byte(partner_index_offset) = static_cast<uint8_t>(partner.slot());
        partner.pos_z() = towards_own_half(t, partner_depth);
        // The partner keeps the side he came from: x = 40 becomes 15, and x = -40 or exactly 0
        // becomes -15.
        partner.pos_x() = partner.pos_x() > 0.0f ? partner_width : -partner_width;
        set_action(r, partner, partner_action);
        r.call(fn::update_object_model_transform, partner.addr());
    }
}

// The taker's opening action and target routine for the dead-ball phases 3 to 8; 0 for none.
struct restart_opening {
    uint8_t phase;
    uint16_t action;
    const routine_id* target;
};
// Phase 7 has no row, so the search finds nothing and the taker stays as he is. Throw-ins, phase
// 2, are handled apart from the table.
constexpr restart_opening restart_openings[] = {
    {3, set_piece_action, &fn::place_at_corner_flag_point}, {4, set_piece_action, &fn::place_at_corner_run_up},
    {5, set_piece_action, &fn::place_around_restart_spot},  {6, set_piece_action, &fn::place_around_restart_spot},
    {8, set_piece_action, &fn::place_around_restart_spot},
};

// The ball goes to the restart spot in every phase; the taker is touched only in phases 2 to 8. It
// sets the ball's height to 0, so a caller that wants another height must write it afterwards.
void func_802292A0_ovl_4FEC70(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::func_802292A0_ovl_4FEC70);
    const match_ball b = ball(r);
    b.pos_y() = 0.0f;
    b.pos_z() = float(b.restart_z().get());
    b.pos_x() = float(b.restart_x().get());
    const uint32_t taker_addr = match_state(r).taker();
    const uint8_t phase = play_phase(r);
    // Only the flag on both teams at once holds the taker back; on one team alone it changes
    // nothing here.
    const bool frozen = (side_team(r, 0).match_word() & both_teams_frozen) != 0 &&
                        (side_team(r, 1).match_word() & both_teams_frozen) != 0;
    if (taker_addr == 0 || (ram::match_state_flags(rdram) & substitution_made) != 0 || frozen || phase < throw_in ||
        phase > last_dead_ball) {
        return;
    }
    const match_figure taker = r.view<match_figure>(taker_addr);
    if (phase == throw_in) {
        set_action(r, taker, throw_in_action);
        r.call(fn::place_at_restart_spot_offset, taker.addr());
        r.call(fn::face_figure_to_spot, taker.addr());
        r.call(fn::func_80272198_ovl_4E23D0, taker.addr());
        r.view<match_model>(taker.model()).flags() |= model_flag_8;
        taker.action_record() = 0;
        return;
    }
    for (const restart_opening& o : restart_openings) {
        if (o.phase != phase) {
            continue;
        }
        set_action(r, taker, o.action);
        // The placement routine goes first, because face_figure_to_spot copies the figure's target
        // into its position and measures the angle from there.
        r.call(*o.target, taker.addr());
        r.call(fn::face_figure_to_spot, taker.addr());
        taker.action_record() = 0;
    }
}

// Puts the figure on its target, turns it to the restart spot and then refreshes its model.
void face_figure_to_spot(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::face_figure_to_spot);
    const match_figure f = r.arg<match_figure>();
    const float z = float(f.target_z().get());
    const float x = float(f.target_x().get());
    f.pos_z() = z;
    f.pos_x() = x;
    const match_ball b = ball(r);
    float spot_z = float(b.restart_z().get());
    float spot_x = float(b.restart_x().get());
    // For a penalty the figure looks at x = 0 on the conceding team's reference line instead of
    // the restart spot, so a conceding team must be recorded by then.
    if (play_phase(r) == penalty_kick) {
        spot_z = float(named_team(r, b.conceding_team(), "conceding").reference_z().get());
        spot_x = 0.0f;
    }
    // Room for two floats that the called routine fills in; only the first, the angle, is used.
    const recomp::StackFrame local(ctx, 8);
    r.call<float>(fn::get_angle_and_distance_to_point, z, x, spot_z, spot_x, local.addr());
    f.facing() = r.span<float>(local.addr(), 2)[0].get();
    r.call(fn::update_object_model_transform, f.addr());
}

// Goes over the whole figure array, not one team's slots. It changes positions only and leaves
// facing and model transforms as they were.
void place_figures_at_targets(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::place_figures_at_targets);
    for (uint32_t k = 0; k < match_figure_count; k++) {
        const match_figure f = r.at(::us::ram::match_figures, k);
        if (active(f)) {
            f.pos_z() = float(f.target_z().get());
            f.pos_x() = float(f.target_x().get());
        }
    }
}

} // namespace

// The push-out routine is a template instance tied to this section's routine id, hence the
// different macro.
routine_table kickoff_placement_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(place_teams_for_kickoff),
        US_TEMPLATE_ROUTINE(push_figure_out_of_centre, push_out_of_centre<fn::push_figure_out_of_centre>),
        US_ROUTINE(func_802292A0_ovl_4FEC70),
        US_ROUTINE(face_figure_to_spot),
        US_ROUTINE(place_figures_at_targets),
    };
    return {match_initialisation_section, table};
}

} // namespace us::match::init

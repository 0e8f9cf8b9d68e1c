// The yes/no questions the off-ball step and the match logic ask about a figure without the
// ball: may it go in for the ball player, may it meet a loose ball, does it stand in a cover
// window, is the ball player turning back, may it try a move the officials should not see.
#include "openplay_access.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_match/routines.hpp"

namespace us::match {
namespace {

using namespace openplay;

constexpr float moving_possessor = 1.0f;
constexpr float close_reach = 15.0f;
constexpr float wide_reach = 20.0f;
constexpr float loose_ball_reach = 30.0f;
constexpr float cover_line_gap = 80.0f;
constexpr int32_t cover_deepest_line = -343;
constexpr float cover_ball_distance = 50.0f;
constexpr float turning_back_angle = 2.0943952f; // 2pi/3
constexpr float official_too_near = 100.0f;
constexpr uint16_t challenge_kinds = 0x18;
constexpr uint16_t turning_requests = 0x2100;
constexpr uint32_t protected_possessor = 0x400;
constexpr uint16_t unseen_move_roles = 0xFFB1;
constexpr uint32_t setting_chance_field = 27;
constexpr uint32_t second_chance_field = 30;

void classify_point_in_challenge_area(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::classify_point_in_challenge_area);
    const auto [f, z, x] = r.args<match_figure, float, float>();
    const uint32_t rect = attacks_plus_z(team_of(r, f)) ? ram::challenge_area_plus_z : ram::challenge_area_minus_z;
    r.ret(r.call(fn::classify_point_against_rect, z, x, rect));
}

void try_challenge_possessor(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::try_challenge_possessor);
    const auto [f, p] = r.args<match_figure, match_figure>();
    const team_record t = team_of(r, f);
    const uint32_t draw = lcg(r);
    const int32_t setting = static_cast<int8_t>(frontend::ram::official_style(rdram).get());
    const int32_t g = setting_rolls(r, f, setting_chance_field) ? setting : 0;
    // The ball must be deeper than -149, and n must be smaller than a draw of 0 to 7. A team byte
    // of 3, a level of 4 and a g of 1 give 3 - 2 + 1 + 2 = 4, so draws of 5, 6 and 7 go on.
    const int32_t n = int32_t{t.byte(0xDAB)} - (t.level() >> 1) + g + 2;
    if (!(t.ball_forward_z() < -149 && static_cast<uint32_t>(n) < (draw & 7u)) || p.speed() < moving_possessor) {
        r.ret(0);
        return;
    }
    bool skilled = false;
    // The skill test is open during alternate stretches of 128 counts of the frame counter. In the
    // other stretches it opens when bits 3 to 5 of the draw are all clear, bits that the test
    // above did not use.
    if ((::us::ram::match_frame_counter(rdram) & 0x80) != 0 || (draw & 0x38u) == 0) {
        const uint32_t s = (lcg(r) & 0x1FFu) + r.at(ram::challenge_threshold_addends, static_cast<uint32_t>(setting));
        skilled = r.call(fn::get_team_byte_threshold, f.addr()) >= s;
    }
    if (!skilled && !setting_rolls(r, f, second_chance_field)) {
        r.ret(0);
        return;
    }
    if (r.call(fn::classify_point_in_challenge_area, f.addr(), p.pos_z().get(), p.pos_x().get()) == 0 ||
        static_cast<double>(facing_gap_to_ball(r, f)) < ram::challenge_facing_limit(rdram) ||
        r.call(fn::grade_challenge_from_behind, f.addr(), p.addr(), uint32_t{1}) == 0) {
        r.ret(0);
        return;
    }
    // This decides both the reach and the request: 15 with a tackle, or 20 with a kick. At a ball
    // distance of 17 the first is refused and the second goes ahead.
    const bool close = (ram::allowed_challenges(rdram) & challenge_kinds) == 0 ||
                       (style(r, f, 0x80, 1) && !data_mask(r, f, 0x400, 1));
    const float reach = close ? close_reach : wide_reach;
    if (f.ball_distance() < reach) {
        // Raised on the one path that answers with a request, so this routine does not mark a
        // refused attempt.
        f.flags_c0() |= challenging;
        r.ret(close ? request::tackle : request::kick);
        return;
    }
    r.ret(0);
}

void can_meet_loose_ball(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::can_meet_loose_ball);
    const match_figure f = r.arg<match_figure>();
    const match_ball b = named_ball(r);
    // The conditions must all hold, and the chain stops at the first that fails. A pass receiver
    // must be named, the other team must have touched the ball last, and the kick must be at least
    // 16 steps old, so a figure does not react during the first 15.
    const bool meets = ram::pass_receiver(rdram) != 0 && of_other_team(r, b.last_touch(), team_of(r, f)) &&
                       b.steps_since_kick() >= 16 && f.ball_distance() < loose_ball_reach &&
                       static_cast<double>(facing_gap_to_ball(r, f)) < ram::loose_ball_facing_window(rdram) &&
                       clear_within(r, f, 30);
    r.ret(meets ? 1 : 0);
}

void is_in_cover_window(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::is_in_cover_window);
    const auto [f, b] = r.args<match_figure, match_figure>();
    const team_record t = team_of(r, f);
    const int32_t line = t.ball_forward_z();
    if (static_cast<float>(line) - line_reference(r, t) >= cover_line_gap || line < cover_deepest_line ||
        f.ball_distance() <= cover_ball_distance) {
        r.ret(0);
        return;
    }
    // The game hands the two figures' ball distances to the angle difference here, not bearings;
    // the tests after it read the bearing. Computer play depends on the gate as it stands, so it
    // is kept exactly.
    if (!(static_cast<double>(angle_gap(r, b.ball_distance(), f.ball_distance())) > ram::cover_gate_limit(rdram))) {
        r.ret(0);
        return;
    }
    const double a = f.ball_bearing();
    // Each window is a pair in the table with the upper bound first, so 0 reads entries 0 and 1,
    // and 2 reads entries 2 and 3. Both bounds are exclusive.
    const auto window = [&](uint32_t upper) {
        return a > r.at(ram::cover_windows, upper + 1) && a < r.at(ram::cover_windows, upper);
    };
    r.ret(window(0) || window(2) ? 1 : 0);
}

void is_possessor_free(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::is_possessor_free);
    const uint32_t possessor = named_ball(r).possessor();
    // The zero test comes first, so with no possessor the answer is 0 and no figure is viewed at
    // address zero.
    r.ret(possessor != 0 && (r.view<match_figure>(possessor).flags_c0() & protected_possessor) == 0 ? 1 : 0);
}

void is_ball_player_turning_back(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::is_ball_player_turning_back);
    const match_figure b = std::get<1>(r.args<uint32_t, match_figure>());
    const team_record t = team_of(r, b);
    const float d = angle_gap(r, b.direction(), t.reference_ball_angle());
    const bool requested = (b.request_flags() & turning_requests) != 0;
    const bool stepped_back = (b.button_events() & 1) != 0;
    bool turning;
    // The two branches differ in the plan's turning_back flag, which counts when the control check
    // answers 0. A request, or that flag, needs an angle gap above 2pi/3, so a gap of 1.8 answers
    // 0 even with the button bit set; the button bit decides when neither is present.
    if (r.call(fn::check_player_control_state, b.addr()) != 0) {
        turning = requested ? d > turning_back_angle : stepped_back;
    } else {
        turning = requested || (t.plan().plan_flags() & flag::turning_back) != 0 ? d > turning_back_angle : stepped_back;
    }
    r.ret(turning ? 1 : 0);
}

void roll_request_unseen_by_officials(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::roll_request_unseen_by_officials);
    const match_figure f = r.arg<match_figure>();
    const team_record t = team_of(r, f);
    if (t.ball_forward_z() <= 80) {
        r.ret(0);
        return;
    }
    const uint32_t trait = (r.view<team_player>(f.player()).byte(0x0F) >> 6) & 3u;
    if (!(static_cast<int32_t>((f.random_bits() >> 4) & 0xFFu) < r.at(ram::unseen_move_limits, trait))) {
        r.ret(0);
        return;
    }
    const uint32_t role = r.view<position_record>(f.position_record()).position_index();
    if ((r.at(ram::position_flags_by_index, role) & unseen_move_roles) == 0) {
        r.ret(0);
        return;
    }
    if (!setting_rolls(r, f, setting_chance_field) || (lcg(r) & 3u) != 0) {
        r.ret(0);
        return;
    }
    const float d = r.call<float>(fn::get_distance_to_nearest_official, f.addr());
    if (d < official_too_near) {
        r.ret(0);
        return;
    }
    // Distances below 100 are already refused. If this second roll fails, the move goes ahead
    // whatever the distance; if it holds, the official must be at least 110 plus a draw away. A
    // draw of 50 makes that 160, so an official at 130 stops the move and one at 160 does not.
    if (!setting_rolls(r, f, setting_chance_field)) {
        r.ret(request::unseen_move);
        return;
    }
    r.ret(static_cast<float>(random_below(r, 70) + 110) > d ? request::none : request::unseen_move);
}

} // namespace

routine_table challenge_test_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(classify_point_in_challenge_area),
        US_ROUTINE(try_challenge_possessor),
        US_ROUTINE(roll_request_unseen_by_officials),
        US_ROUTINE(can_meet_loose_ball),
        US_ROUTINE(is_in_cover_window),
        US_ROUTINE(is_possessor_free),
        US_ROUTINE(is_ball_player_turning_back),
    };
    return {open_play_section, table};
}

} // namespace us::match

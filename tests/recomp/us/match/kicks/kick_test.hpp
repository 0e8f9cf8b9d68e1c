#pragma once
// Fixture for the kick routines: the ball-flight fixture (flight ROM data, the ball at rest) with
// the kicker (side 0, figure 9, attacking +z) holding the ball, both teams' play records set, the
// ROM constants of the kicks written with round values, the release live with its neighbours
// answered, the ratings replaced by values the test chooses, and every draw of get_random_below
// taken from a script whose bounds are recorded in order.
#include <cmath>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "../ball/ball_test.hpp"
#include "recomp_us/main_segment.hpp"
#include "support/fatal.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/match.hpp"

namespace kick_test {

using namespace ball_test;

constexpr uint32_t play_record_0 = 0x80703000;
constexpr uint32_t play_record_1 = 0x80703100;
constexpr uint32_t kick_scratch = 0x80703200;
constexpr uint32_t input_record = 0x80703300;
constexpr uint32_t frame_counter = us::ram::match_frame_counter.addr;
constexpr uint32_t shot_flags = us::match::ram::shot_flags.addr;
constexpr uint32_t challenger = us::match::ram::last_kicker_follower.addr;
constexpr uint32_t kick_error = 0x802DBD84;
constexpr uint32_t power_shooter = us::match::ram::power_shooter.addr;
constexpr uint32_t marked_opponent = us::match::ram::pursued_kick_figure.addr;
constexpr uint32_t gravity_copy = 0x802DBD70;
constexpr float elevation_unit = 0.017453292f; // ROM elevations in degrees
constexpr float pressure_radius = 12.0f;

namespace koff {
constexpr uint32_t planned_mate = 0x90, request = 0x9C, kicker = 0xA4, pass_receiver = 0x8C, profile_scale = 0xEC,
                   profile_advance = 0xE8, profile_z = 0xF0, profile_x = 0xF4, total = 0x0C;
} // namespace koff

// The routine's own translation put back over a stub the flight fixture holds for it.
inline std::unique_ptr<support::RoutineStub> translated(recomp::fn_addr routine) {
    recomp_func_t* own = nullptr;
    for (const us::routine_table& table : us::routine_tables()) {
        for (const us::routine_entry& e : table.routines) {
            if (e.vram == routine.vram) {
                own = e.func;
            }
        }
    }
    EXPECT_NE(own, nullptr);
    return std::make_unique<support::RoutineStub>(routine, [own](uint8_t* rdram, recomp_context* ctx) { own(rdram, ctx); });
}

class KickTest : public BallTest {
public:
    // A routine run from a table row's callable.
    template <typename... Args>
    void call(recomp::fn_addr routine, Args... args) {
        run(routine, args...);
    }

protected:
    static constexpr uint32_t side = 0, slot = 9;

    KickTest() {
        for (uint32_t s = 0; s < 2; s++) {
            for (uint32_t i = 0; i < us::figures_per_side; i++) {
                put_u32(MatchState::figure(s, i) + 0xA4, s == 0 ? play_record_0 : play_record_1);
            }
        }
        match.phase(0);
        match.place(side, slot, 10.0f, 200.0f);
        match.give_ball(side, slot);
        put_f64(us::match::ram::launch_elevation_unit, elevation_unit);
        put_f64(us::match::ram::random_scaled_unit.addr, 0.01);
        put_f64(us::match::ram::random_signed_scaled_unit.addr, 0.01);
        put_f32(us::match::ram::pressure_radius.addr, pressure_radius);
        put_f32(us::match::ram::charged_lob_gravity, 0.2f);  // charged lob gravity
        put_f32(us::match::ram::charged_lob_vertical_base, 1.0f);  // its vertical base and slope
        put_f32(us::match::ram::charged_lob_vertical_slope, 2.0f);
        put_f32(us::match::ram::charged_lob_horizontal_base, 3.0f);  // its horizontal base and slope
        put_f32(us::match::ram::charged_lob_horizontal_slope, 1.5f);
        put_f32(us::match::ram::power_shot_scale, 2.1f);  // power-shot bonus scale
        put_f32(us::match::ram::power_shot_turn_value, 12.7f); // power-shot turn value
        random_below.does([this](uint8_t*, recomp_context* ctx) {
            const uint32_t bound = static_cast<uint32_t>(ctx->r4);
            bounds.push_back(bound);
            uint32_t v = 0;
            if (script.empty()) {
                if (strict) {
                    ADD_FAILURE() << "a draw below " << bound << " past the script";
                }
            } else {
                v = script.front();
                script.pop_front();
                EXPECT_LT(v, bound) << "a scripted draw outside its bound";
            }
            ctx->r2 = recomp::sext64(v);
        });
    }

    us::match_figure kicker() const { return match.fig(side, slot); }
    uint32_t kicker_addr() const { return MatchState::figure(side, slot); }
    us::team_player kicker_player() const { return {rdram, MatchState::member(side, slot), "test"}; }

    // The draws get_random_below returns next, in order.
    void draws(std::initializer_list<uint32_t> values) { script.insert(script.end(), values.begin(), values.end()); }
    void draws(const std::vector<uint32_t>& values) { script.insert(script.end(), values.begin(), values.end()); }

    // The names of the logged neighbours in call order.
    support::RoutineStub& logged(recomp::fn_addr routine, std::string name, support::RoutineStub::Behaviour b = {}) {
        return *stubs.emplace_back(std::make_unique<support::RoutineStub>(
            routine, [this, name = std::move(name), b](uint8_t* rdram_, recomp_context* ctx) {
                calls.push_back(name);
                ctx->r2 = 0;
                if (b) {
                    b(rdram_, ctx);
                }
            }));
    }

    std::deque<uint32_t> script;
    bool strict = true; // a draw past the script fails the test; otherwise it is 0
    std::vector<uint32_t> bounds;
    std::vector<std::string> calls;
    std::vector<std::unique_ptr<support::RoutineStub>> stubs;

    // Ratings replaced: each answers the value the test sets.
    int32_t rating = 60;
    float biased = 60.0f;
    float foot_factor = 1.0f;
    float pressure = 0.0f;
    uint32_t fallback = 0;
    support::RoutineStub get_random{fn::get_random};
    support::RoutineStub plain_rating{fn::compute_player_rating,
                                      [this](uint8_t*, recomp_context* ctx) { ctx->r2 = recomp::sext64(static_cast<uint32_t>(rating)); }};
    support::RoutineStub biased_rating{fn::compute_player_rating_biased,
                                       [this](uint8_t*, recomp_context* ctx) { recomp::write_result(ctx, biased); }};
    support::RoutineStub modifiers{fn::apply_rating_modifiers, [](uint8_t*, recomp_context* ctx) { ctx->r2 = ctx->r5; }};
    support::RoutineStub foot{fn::get_side_trait_factor,
                              [this](uint8_t*, recomp_context* ctx) { recomp::write_result(ctx, foot_factor); }};
    support::RoutineStub pressure_stub{fn::get_weighted_nearest_opponent_distance,
                                       [this](uint8_t*, recomp_context* ctx) { recomp::write_result(ctx, pressure); }};
    uint32_t presser_team = 0;
    support::RoutineStub fallback_stub{fn::choose_presser, [this](uint8_t*, recomp_context* ctx) {
                                           presser_team = static_cast<uint32_t>(ctx->r4);
                                           ctx->r2 = recomp::sext64(fallback);
                                       }};
    support::RoutineStub form{fn::get_player_form_bonus};
    support::RoutineStub passer_slot{fn::enlist_forward_runner};
    support::RoutineStub turn_limit{fn::reset_meeting_deflection};
    support::RoutineStub cue_player{fn::add_featured_player_watcher};
    support::RoutineStub cue_kick_once{fn::start_own_goal_kick_watch};
    support::RoutineStub cue_pass{fn::start_interception_watch_b};
    support::RoutineStub cue_featured_shot{fn::start_marked_kick_watch};
    support::RoutineStub cue_opponent_shot{fn::start_interception_watch};
    support::RoutineStub plain_sound{fn::request_sound_if_nonzero};
    // The goal-line segment at z = c, |x| up to 75.
    support::RoutineStub axis_segment{fn::get_distance_to_axis_segment, [](uint8_t* mem, recomp_context* ctx) {
                                          const auto [z, x, c] = recomp::read_args<float, float, float>(mem, ctx);
                                          float d = std::fabs(c - z);
                                          if (std::fabs(x) > 75.0f) {
                                              const float dx = std::fabs(x) - 75.0f;
                                              d = std::sqrt(d * d + dx * dx);
                                          }
                                          recomp::write_result(ctx, d);
                                      }};
    // Neighbours of the live release.
    support::RoutineStub contender{fn::clear_contender_control_record};
    support::RoutineStub double_touch{fn::check_restart_double_touch};
    support::RoutineStub reaction{fn::update_keeper_levels_on_release};
    support::RoutineStub first_figures{fn::clear_both_team_mark_slots};
    support::RoutineStub window{fn::check_team_figure_in_angle_window};
    support::RoutineStub offside_marks{fn::clear_offside_marks};
    support::RoutineStub limit{fn::limit_modified_rating};
};

} // namespace kick_test

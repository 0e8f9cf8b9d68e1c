// Match frames of the controller work: update_control_inputs for four controllers (buttons,
// stick, perspective-corrected direction, gestures) and run_figure_control_step for the 22
// figures on the pitch, through the function lookup with the match sections loaded from the
// release's table; routines other match work has not built yet stand in as no-op natives. The
// sticks turn and the buttons change every frame. Reported as the share of the 16.7 ms frame.
#include <cmath>

#include <benchmark/benchmark.h>

#include "bench_support/frame_share.hpp"
#include "bench_support/match_overlays.hpp"
#include "librecomp/calling_convention.hpp"
#include "librecomp/functions.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/match.hpp"
#include "us_common/match_camera.hpp"
#include "us_common/sections.hpp"
#include "us_common/teams.hpp"

namespace {

// As a fraction of the frame: 0.003 of 16.7 ms is about 50 microseconds.
constexpr double share_aim = 0.003;
// Base of the pad records, 10 bytes apart. Setup and the timed frame both compute addresses from
// it and must use the same stride.
constexpr uint32_t pad_records = 0x8013DF34;
constexpr uint32_t models = 0x80700000;
constexpr uint32_t controllers = 4;

// r2 is the MIPS return register, so a caller that reads a result gets 0 rather than a leftover
// value.
void no_op(uint8_t*, recomp_context* ctx) { ctx->r2 = 0; }

// Prepares everything that stays fixed between frames: stubs, constants, camera, teams and the
// links from pads to figures. The timed frame then changes only the pads and a counter before it
// calls the game's routines.
struct Setup : bench_support::MatchOverlays {
    Setup() {
        bench_support::load_release_a_sections({us::main_segment, us::match_player_section, us::match_frame_loop_section,
                                                us::match_motion_section, uint32_t{49}});
        namespace fn = us::match::fn;
        for (const recomp::fn_addr f :
             {fn::step_pending_ball_action, fn::run_player_behaviour_step, fn::run_tactics_for_figure,
              fn::update_held_kick_button, fn::apply_computer_button_flags, fn::start_pass_to_called_player, fn::plan_free_kick_pass,
              fn::step_requested_ball_run, fn::switch_control_to_next_player}) {
            // The cast turns addresses from 0x80000000 up into negative numbers, the sign-extended
            // form in which functions are registered.
            recomp::add_function(static_cast<int32_t>(f.vram), no_op);
        }
        recomp::store_u8(rdram, us::scene3d::ram::scene_number.addr, 4);
        // Degrees per radian, about 57.3.
        recomp::store_f64(rdram, 0x8026DFA0, 180.0 / M_PI);
        recomp::store_f64(rdram, 0x801DC860, 61.0);
        recomp::store_f64(rdram, 0x801DC870, 61.0);
        recomp::store_f64(rdram, 0x801DC868, 6.0);
        const us::match_camera cam = us::match_camera::at(rdram, "bench");
        // No camera routine is called in this benchmark, so the view that the stick direction is
        // corrected against is set by hand and stays put.
        cam.eye_x() = 600.0f;
        cam.eye_y() = 300.0f;
        cam.eye_z() = -80.0f;
        cam.view_target_y() = 5.0f;
        bench_support::place_two_teams(rdram, models, 30.0f, 40.0f, 40.0f);
        for (uint32_t k = 0; k < controllers; k++) {
            const us::control_record c(rdram, us::ram::control_records.address_of(k), "bench");
            // Gives four different figures, two per side: slots 5 and 7 on side 0 for k = 0 and 2,
            // slots 6 and 8 on side 1 for k = 1 and 3. A larger k could run past the pitch slots.
            const uint32_t figure = us::ram::match_figures.address_of((k % 2) * us::figures_per_side + 5 + k);
            c.in_use() = 1;
            c.pad() = pad_records + 10 * k;
            c.figure() = figure;
            // The pads in the timed frame report only 0x8000, so they match the first mask and not
            // the second.
            c.button_mask(0) = 0x8000;
            c.button_mask(1) = 0x4000;
            // The link has to exist in both directions: the record names its figure and the figure
            // names its record.
            us::match_figure(rdram, figure, "bench").control() = c.addr();
            us::match_figure(rdram, figure, "bench").control_flags() = 0x1;
        }
        recomp::store_u16(rdram, 0x801DBB80, 0x2);
        recomp::store_u16(rdram, 0x801DBB82, 0x4000);
    }
};

void BM_MatchControlFrame(benchmark::State& state) {
    static Setup s;
    uint16_t frame = 0;
    bench_support::timed_frames(state, [&] {
        ++frame;
        for (uint32_t k = 0; k < controllers; k++) {
            const us::pad_record p(s.rdram, pad_records + 10 * k, "bench");
            // Each frame turns the stick by 0.1 radian, a full circle in about 63 frames, and the
            // pads are 0.7 radian apart. For pad 0 in frame 1 the casts cut 69.65 and 6.99 to 69
            // and 6.
            const float t = static_cast<float>(frame + 7 * k) * 0.1f;
            p.stick_x() = static_cast<int16_t>(70.0f * std::cos(t));
            p.stick_y() = static_cast<int16_t>(70.0f * std::sin(t));
            // Pressed comes up every fifth frame and held in three of every seven, shifted by pad.
            // The two are independent: in frame 5 pad 0 is pressed but not held, and the pattern
            // repeats after 35 frames.
            p.pressed() = (frame + k) % 5 == 0 ? 0x8000 : 0;
            p.held() = (frame + k) % 7 < 3 ? 0x8000 : 0;
        }
        recomp::store_u16(s.rdram, 0x8013DF22, frame);
        // Runs before the figure steps so that they work from this frame's input. Only four of the
        // 22 figures are linked to a control record; the others take the step without one.
        recomp::call(s.rdram, &s.ctx, us::match::fn::update_control_inputs);
        for (uint32_t side = 0; side < us::sides; side++) {
            for (uint32_t i = 0; i < us::pitch_slots; i++) {
                recomp::call(s.rdram, &s.ctx, us::match::fn::run_figure_control_step,
                             us::ram::match_figures.address_of(side * us::figures_per_side + i));
            }
        }
    });
    const us::control_record c(s.rdram, us::ram::control_records.address_of(0), "bench");
    // The stick is held about 70 from the centre in every frame, so a magnitude of 0 means it was
    // not read. The pads never supply 0xFFFF as buttons either.
    if (c.stick_magnitude() == 0.0f || c.pressed_copy() == 0xFFFF) {
        state.SkipWithError("the controllers were not read");
    }
}
BENCHMARK(BM_MatchControlFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    // The benchmark name has to match the registered function for its result to be found.
    return bench_support::run_frame_share_main(argc, argv, "BM_MatchControlFrame", "match control frame", share_aim);
}

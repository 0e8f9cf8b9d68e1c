// The frame loop's figure-handler dispatch: each figure's action id selects its per-frame
// handler from the overlay's table of routine addresses. Also the end-of-frame reset of the
// flags a figure's handlers and its neighbours' raise for one frame only.
#include "us_match/routines.hpp"

#include "match_access.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/routine.hpp"

namespace us::match {
namespace {

// The plain loop visits the first 27 figures; the last one is left to the match logic step.
constexpr uint32_t plain_loop_figures = match_figure_count - 1;

constexpr int8_t no_path_step = -2; // 254 as a byte
constexpr float gait_on_distance = 80.0f;
constexpr float gait_off_distance = 70.0f;
constexpr uint8_t player_level_bits = 0xE0;

// The flags of one frame, cleared by the reset.
constexpr uint16_t transient_e6 = 0x10 | 0x20 | figure_e6::sprint::mask;
constexpr uint32_t transient_c0 = figure_c0::touched_this_frame::mask;
constexpr uint32_t transient_c4 = figure_c4::touch_stamp::mask | figure_c4::button_move_asked::mask |
                                  figure_c4::request_state::mask | figure_c4::no_foul::mask |
                                  figure_c4::body_contact::mask | figure_c4::aerial_run::mask;
constexpr uint16_t transient_e8 = 0x4000 | 0x8000;
constexpr uint32_t transient_c8 = figure_c8::action_locked::mask | figure_c8::flick_left::mask | figure_c8::flick_right::mask;
static_assert(static_cast<uint16_t>(~transient_e6) == 0xFF4F && ~transient_c4 == 0xFFBFD69Fu);

void run_match_figure_handlers(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_match_figure_handlers);
    for (uint32_t i = 0; i < plain_loop_figures; i++) {
        const match_figure f = r.at(ram::match_figures, i);
        f.control_flags() |= figure_e6::idle::mask;
        if (f.active() == 0) {
            continue;
        }
        call_action_handler(r, f);
    }
}

void reset_figure_frame_flags(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::reset_figure_frame_flags);
    const match_figure f = r.arg<match_figure>();
    f.path_step() = no_path_step;
    f.control_flags() &= static_cast<uint16_t>(~transient_e6);
    f.mark() = 0;
    f.committed_action() = 0;
    f.flags_c0() &= ~transient_c0;
    f.flags_c4() &= ~transient_c4;
    f.flags_e8() &= static_cast<uint16_t>(~transient_e8);
    f.flags_c8() &= ~transient_c8;
    f.flags_f2() &= static_cast<uint16_t>(~figure_f2::touch_bookkeeping::mask);
    f.previous_behaviour() = f.behaviour().get();
    f.model_flags_copy() = r.view<match_model>(f.model()).flags().get();
    if (f.marking_lock() != 0) {
        --f.marking_lock();
    }
    if (f.press_cooldown() != 0) {
        --f.press_cooldown();
    }

    // The gait flag switches on above 80 and off below 70.
    const team_player p = r.view<team_player>(f.player());
    const uint16_t flags = f.flags_f2();
    const float distance = f.ball_distance();
    const bool blocked = f.facing_sector() != 0 || figure_e8::stop_with_0x400::get(f.flags_e8());
    const bool record_set = figure_c4::action_record_set::get(f.flags_c4());
    bool gait = figure_f2::gait::get(flags);
    if ((p.level_byte() & player_level_bits) == 0) {
        gait = false;
    } else if (!gait) {
        gait = distance > gait_on_distance && !blocked && !record_set;
    } else if (blocked || distance < gait_off_distance || (distance >= gait_off_distance && record_set)) {
        gait = false;
    }
    f.flags_f2() = figure_f2::gait::set(flags, gait);
}

} // namespace

routine_table figure_handler_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(reset_figure_frame_flags),
        US_ROUTINE(run_match_figure_handlers),
    };
    return {match_frame_loop_section, table};
}

} // namespace us::match

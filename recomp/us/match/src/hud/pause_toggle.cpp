// The pause toggle: START pauses the match from a human player's controller and resumes it from
// the same controller; START with Z or L held toggles the team flag of the player's side.
// Opening and closing the pause screen, its sounds and the model-instance parameters kept over
// the pause are done here.
#include "us_match/routines.hpp"

#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/addresses/sound.hpp"
#include "us_common/frontend_records.hpp"
#include "us_common/game_state.hpp"
#include "us_common/routine.hpp"
#include "us_common/teams.hpp"

namespace us::match {
namespace {

using ram::menu_highlight;
using ram::menu_highlight_direction;
using ram::menu_skip_frame;
using ram::pause_side;
using ram::pause_permission;
using ram::pause_toggled;

// The a_ bits below are tested in match_state_flags and the b_ bit in match_state_flags_b; the two
// words are separate, so a mask must not be used on the other one.
constexpr uint8_t match_running_state = 6;
constexpr uint32_t a_playback = 0x100;
constexpr uint32_t a_team_flags_locked = 0x1;
constexpr uint32_t b_no_pause = 0x100000;
constexpr uint16_t fade_running = 0x4;
constexpr uint16_t start_button = 0x1000;
constexpr uint16_t team_flag_buttons = 0x2000 | 0x0020;
constexpr uint32_t team_flag = 0x40;
constexpr uint32_t team_flag_set = 0x4000000;
constexpr uint8_t playing_bit = 0x1;
constexpr uint32_t controllers = 4;

// All five tests must pass. pause_permission is a table indexed by the current scene mode, where a
// zero entry forbids the toggle. Resuming goes through the same gate as pausing, so a state that
// fails here also holds an open pause screen in place.
bool pause_allowed(const routine& r) {
    uint8_t* rdram = r.rdram();
    const uint8_t phase = kernel::ram::match_scene_mode(rdram);
    return load<uint8_t>(rdram, game_state_addr + 0x2E) == match_running_state &&
           (ram::match_state_flags(rdram) & a_playback) == 0 && (ram::match_state_flags_b(rdram) & b_no_pause) == 0 &&
           r.at(pause_permission, phase) != 0 &&
           (frontend::ram::fe_status(rdram) & fade_running) == 0;
}

void check_pause_buttons(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::check_pause_buttons);
    if (pause_allowed(r)) {
        r.call(fn::step_pause_buttons);
    }
}

void step_pause_buttons(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_pause_buttons);
    // Cleared on each pass, so that apply_pause_toggle finds 1 only when toggle_pause has run in
    // this same pass. The pause flag then selects a single branch, and one press cannot both open
    // and close the screen.
    pause_toggled(rdram) = 0;
    r.call(scene3d::ram::pause_flag(rdram) != 0 ? fn::check_resume_button : fn::check_start_buttons);
}

// The table holds nine layouts for each controller: controller 2 in layout 4 reads entry 9 * 2 + 4
// = 22. A negative result means the controller has no side.
int8_t side_of(const routine& r, uint32_t controller) {
    return r.at(ram::controller_assignment, 9 * controller + ram::control_layout(r.rdram())).get();
}

controller_input pad(const routine& r, uint32_t controller) { return r.at(::us::ram::controller_inputs, controller); }

void request_toggle_for(const routine& r, int8_t side) {
    r.call(side == 1 ? fn::request_pause_toggle_side1 : fn::request_pause_toggle_side0);
}

void check_start_buttons(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::check_start_buttons);
    for (uint32_t n = 0; n < controllers; n++) {
        const int8_t side = side_of(r, n);
        if (side < 0) {
            // The first controller without a side ends the scan, so the controllers in use must be
            // numbered without a gap from 0.
            return;
        }
        const controller_input p = pad(r, n);
        if ((p.pressed() & start_button) == 0) {
            continue;
        }
        // A START press with Z or L held is used up here even when the flag change is refused, so
        // it does not fall through to the pause.
        if ((p.held() & team_flag_buttons) != 0) {
            const uint8_t mode = kernel::ram::match_mode(rdram);
            if ((ram::match_state_flags(rdram) & a_team_flags_locked) == 0 && mode != 9 && mode != 5) {
                r.require_index(static_cast<uint32_t>(side), sides, "controller side");
                const team_record t = r.at(::us::ram::team_records, static_cast<uint32_t>(side));
                // The OR marks the flag as set by a player and the XOR flips it. Starting from 0,
                // the first press gives 0x4000040 and the second 0x4000000.
                t.flags_ea4() = (t.flags_ea4() | team_flag_set) ^ team_flag;
            }
            continue;
        }
        // Once one controller has paused, pause_controller is nonzero and a START from a later
        // controller in the same pass is ignored instead of toggling back.
        if (ram::start_lock(rdram) == 0 && ram::pause_controller(rdram) == 0) {
            request_toggle_for(r, side);
            r.call(fn::apply_pause_toggle);
            // Stored after apply_pause_toggle, which zeroes this byte. The number is one-based,
            // since 0 stands for no pausing controller: controller 2 is stored as 3.
            ram::pause_controller(rdram) = static_cast<uint8_t>(n + 1);
            r.call(gfx2d::fn::reset_rumble);
        }
    }
}

void check_resume_button(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::check_resume_button);
    const uint8_t paused_by = ram::pause_controller(rdram);
    // The zero test also protects the subtraction below, which would wrap to a huge index.
    if (ram::start_lock(rdram) != 0 || paused_by == 0) {
        return;
    }
    const uint32_t n = paused_by - 1u;
    r.require_index(n, controllers, "pausing controller");
    if ((pad(r, n).pressed() & start_button) == 0) {
        return;
    }
    request_toggle_for(r, side_of(r, n) == 0 ? 0 : 1);
    r.call(fn::apply_pause_toggle);
    r.call(gfx2d::fn::init_rumble_records);
}

// Flips the flag, so the same code serves opening and closing, and leaves pause_toggled at 1 as
// the message to apply_pause_toggle.
void toggle_pause(uint8_t* rdram, uint8_t side) {
    pause_side(rdram) = side;
    pause_toggled(rdram) = 1;
    scene3d::ram::pause_flag(rdram) = static_cast<uint8_t>(scene3d::ram::pause_flag(rdram) ^ 1);
}

void toggle_pause_side0(uint8_t* rdram, recomp_context*) { toggle_pause(rdram, 0); }
void toggle_pause_side1(uint8_t* rdram, recomp_context*) { toggle_pause(rdram, 1); }

// While paused only the side that paused toggles.
void request_pause_toggle_side0(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::request_pause_toggle_side0);
    // With the pause flag clear either side gets through, and toggle_pause then records that side
    // as the owner of the pause.
    if (scene3d::ram::pause_flag(rdram) == 0 || pause_side(rdram) == 0) {
        r.call(fn::toggle_pause_side0);
    }
}

void request_pause_toggle_side1(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::request_pause_toggle_side1);
    if (scene3d::ram::pause_flag(rdram) == 0 || pause_side(rdram) == 1) {
        r.call(fn::toggle_pause_side1);
    }
}

// Carries out what toggle_pause has requested. It must run after the request, because it reads the
// flag in its new state: 1 means the screen has just been opened, 0 that it has just been closed.
void apply_pause_toggle(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::apply_pause_toggle);
    const uint8_t toggled = pause_toggled(rdram);
    // Cleared even when nothing was toggled; a caller that opens the pause has to write its
    // controller afterwards.
    ram::pause_controller(rdram) = 0;
    if (toggled != 1) {
        return;
    }
    if (scene3d::ram::pause_flag(rdram) == 1) {
        menu_skip_frame(rdram) = 1;
        r.call(sound::fn::request_sound, 3u);
        r.call(sound::fn::request_sound, 346u);
        // The closing half below pairs with these calls: the model instances paused here get their
        // parameters refreshed there, and the scene object freed here is created again.
        r.call(scene3d::fn::pause_model_instances);
        r.call(fn::free_pending_scene_object);
        r.call(fn::open_pause_screen, uint32_t{pause_side(rdram)});
        menu_highlight(rdram) = 200;
        menu_highlight_direction(rdram) = 0;
        // The complement is an int, hence the cast back to a byte; the other bits of global_flags
        // stay as they are.
        kernel::ram::global_flags(rdram) &= static_cast<uint8_t>(~playing_bit);
        return;
    }
    r.call(fn::reset_pause_sprites);
    kernel::ram::global_flags(rdram) |= playing_bit;
    r.call(fn::rebuild_match_hud);
    r.call(fn::create_pending_scene_object);
    r.call(scene3d::fn::refresh_instance_params);
    r.call(sound::fn::request_sound, 4u);
}

} // namespace

routine_table pause_toggle_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(check_pause_buttons),        US_ROUTINE(step_pause_buttons),
        US_ROUTINE(check_start_buttons),        US_ROUTINE(check_resume_button),
        US_ROUTINE(request_pause_toggle_side0), US_ROUTINE(request_pause_toggle_side1),
        US_ROUTINE(toggle_pause_side0),         US_ROUTINE(toggle_pause_side1),
        US_ROUTINE(apply_pause_toggle),
    };
    return {match_frame_loop_section, table};
}

} // namespace us::match

// The team selection's controller-pak use: a side asks for its pak, and its next confirm checks
// it (the confirm's pak branch); a usable pak has the game's file found or created, the side's
// save slot loaded and rated and its custom-team entries refreshed, and the side then plays with
// the pak data, which it can switch off and on again. An unusable pak shows the status message
// until A or B; one status opens the three-choice dialog: repair the pak and leave with code 2,
// check again, or go on without the pak. While a step of these owns the task, the screen's frame
// step does not run.
#include "us_screens/routines.hpp"

#include <cstdint>
#include <vector>

#include "../pak_dialog.hpp"
#include "team_select.hpp"
#include "librecomp/memory.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/match_setup.hpp"
#include "us_common/routine.hpp"
#include "us_common/save_image.hpp"

namespace us::screens::s41 {
namespace {

namespace shared = frontend::shared;

constexpr int16_t step_wait = 32, ready_wait = 16, message_wait = 80, back_wait = 16;
constexpr uint8_t level_idle = 0, level_loading = 3;
constexpr uint16_t changed = 0x08;
constexpr uint8_t service_done = 1, service_failed = 2;
constexpr uint8_t exit_to_pak_service = 2;

uint32_t pak_side(const routine& r) {
    const uint32_t s = ram::pak_busy_side(r.rdram());
    r.require_index(s, sides, "pak side");
    return s;
}

void mark_changed(const routine& r, uint32_t side) {
    r.at(ram::side_events, side) = static_cast<uint16_t>(r.at(ram::side_events, side) | changed);
}

// The side's pak-data flag and its mirror, with the one-frame change flag.
void set_pak_data(const routine& r, uint32_t side, uint8_t on) {
    r.at(ram::pak_data_changed, side) = 1;
    r.at(ram::side_pak_data, side) = on;
    mark_changed(r, side);
    r.at(engine::ram::pak_data_mirrors, side) = on;
}

// The side goes on without its pak: the request is withdrawn and the pak data off.
void go_on_without_pak(const routine& r, uint32_t side) {
    frontend::ram::menu_level_1(r.rdram()) = level_idle;
    shared::ram::option_end_flag(r.rdram()) = 1;
    pak_request(r, side) = 0;
    r.at(ram::pak_request_changed, side) = 1;
    set_pak_data(r, side, 0);
    r.call(frontend::fn::wait_frames_then, fn::team_select_frame, back_wait);
}

// The controller the messages read: side 0's while one controller serves both sides.
uint16_t message_buttons(const routine& r, uint32_t side) {
    const uint32_t c = ::us::ram::single_side_control(r.rdram()) == 1 && side == 1 ? 0 : side;
    return pad_buttons(r, c);
}

void pak_request_on(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::pak_request_on);
    const uint32_t s = side_of_byte(r);
    if (r.call<int32_t>(fn::one_pad_setup_active) == 1 && s == 1) {
        r.call(frontend::fn::request_sound_337);
        return;
    }
    if (r.at(ram::side_previewing, s) != 0 || r.at(ram::side_confirmed, s) != 0 || pak_request(r, s) == 1) {
        return;
    }
    r.call(frontend::fn::request_sound_258);
    pak_request(r, s) = 1;
    r.at(ram::pak_request_changed, s) = 1;
}

void pak_request_off(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::pak_request_off);
    const uint32_t s = side_of_byte(r);
    if (r.at(ram::side_previewing, s) != 0 || r.at(ram::side_confirmed, s) != 0 || pak_request(r, s) == 0) {
        return;
    }
    r.call(frontend::fn::request_sound_258);
    pak_request(r, s) = 0;
    r.at(ram::pak_request_changed, s) = 1;
}

// Side 1 switches only with its pak ready; the mirror follows the flag in every case.
void toggle_side_pak_data(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::toggle_side_pak_data);
    const uint32_t s = side_of_byte(r);
    if ((s == 0 || r.at(ram::pak_ready, 1) == 1) && r.at(ram::side_confirmed, s) == 0) {
        r.call(frontend::fn::request_sound_257);
        mark_changed(r, s);
        r.at(ram::pak_data_changed, s) = 1;
        mem_ref<uint8_t> flag = r.at(ram::side_pak_data, s);
        flag = flag == 0 ? 1 : 0;
    }
    r.at(engine::ram::pak_data_mirrors, s) = r.at(ram::side_pak_data, s).get();
}

// The file search may use the work area: its bytes wait in this step's stack frame meanwhile.
void pak_find_or_create_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::pak_find_or_create_step);
    {
        const stack_frame frame(r, us::ram::kept_competition_record_bytes);
        const uint32_t kept = frame.local(0);
        std::vector<uint8_t> bytes(us::ram::kept_competition_record_bytes);
        recomp::copy_from_rdram(rdram, bytes.data(), us::ram::kept_competition_record, bytes.size(), r.who());
        recomp::copy_to_rdram(rdram, kept, bytes.data(), bytes.size(), r.who());
        r.call(engine::fn::load_save_file_from_pak, static_cast<uint8_t>(pak_side(r)));
        recomp::copy_from_rdram(rdram, bytes.data(), kept, bytes.size(), r.who());
        recomp::copy_to_rdram(rdram, us::ram::kept_competition_record, bytes.data(), bytes.size(), r.who());
    }
    r.call(frontend::fn::wait_frames_then, fn::pak_load_data_step, step_wait);
}

void pak_load_data_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::pak_load_data_step);
    if (pak_side(r) == 1) {
        r.call(fn::rate_pak_teams_side1);
        r.call(fn::copy_side1_pak_entries);
    } else {
        r.call(fn::rate_pak_teams_side0);
        r.call(fn::copy_side0_pak_entries);
    }
    frontend::ram::menu_level_1(rdram) = level_loading;
    r.call(frontend::fn::wait_frames_then, fn::pak_ready_step, ready_wait);
}

void pak_ready_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::pak_ready_step);
    const uint32_t s = pak_side(r);
    frontend::ram::menu_level_1(rdram) = level_idle;
    r.at(ram::pak_ready, s) = 1;
    pak_request(r, s) = 0;
    r.at(ram::pak_request_changed, s) = 1;
    set_pak_data(r, s, 1);
    r.at(ram::model_reload, s) = 1;
    r.call(frontend::fn::set_next_step, fn::team_select_frame);
}

void pak_error_message_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::pak_error_message_step);
    frontend::ram::menu_level_1(rdram) = pak_dialog::message;
    shared::ram::option_two_way(rdram) = static_cast<uint8_t>(pak_side(r));
    r.call(frontend::fn::create_sprite_task, pak_dialog::message_window);
    r.call(frontend::fn::wait_frames_then, fn::pak_error_wait_step, message_wait);
}

void pak_error_wait_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::pak_error_wait_step);
    const uint32_t s = pak_side(r);
    if ((message_buttons(r, s) & (pak_dialog::button_a | pak_dialog::button_b)) != 0) {
        go_on_without_pak(r, s);
    }
}

void pak_option_dialog_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::pak_option_dialog_step);
    frontend::ram::menu_level_1(rdram) = pak_dialog::choose;
    shared::ram::option_value_45(rdram) = 1;
    pak_dialog::choice(rdram) = pak_dialog::choice_fix;
    pak_dialog::answer(rdram) = pak_dialog::answer_no;
    shared::ram::option_two_way(rdram) = static_cast<uint8_t>(pak_side(r));
    r.call(frontend::fn::create_sprite_task, pak_dialog::dialog_window);
    r.call(frontend::fn::set_next_step, fn::pak_option_dialog_frame);
}

void pak_option_dialog_frame(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::pak_option_dialog_frame);
    const uint32_t s = pak_side(r);
    if (pak_dialog::choose_and_confirm(r, message_buttons(r, s)) || pak_dialog::state(rdram) != pak_dialog::act) {
        return;
    }
    switch (pak_dialog::choice(rdram)) {
    case pak_dialog::choice_retry:
        // The confirm runs again for the side in the first frame back and checks the pak anew.
        r.at(ram::forced_confirm, s) = 1;
        frontend::ram::menu_level_1(rdram) = level_idle;
        shared::ram::option_end_flag(rdram) = 1;
        r.call(frontend::fn::wait_frames_then, fn::team_select_frame, back_wait);
        break;
    case pak_dialog::choice_fix:
        r.call(frontend::fn::wait_frames_then, fn::team_select_pak_exit_step, back_wait);
        break;
    case pak_dialog::choice_give_up:
        go_on_without_pak(r, s);
        break;
    default:
        recomp::switch_error(r.name(), r.addr().vram, 0);
    }
}

void team_select_pak_exit_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::team_select_pak_exit_step);
    const int32_t result = r.call<int32_t>(kernel::fn::pak_recheck_id, static_cast<uint8_t>(pak_side(r)));
    shared::ram::notice_byte(rdram) = result == 0 ? service_done : service_failed;
    ram::team_select_leaving(rdram) = 1;
    r.call(engine::fn::begin_screen_exit, exit_to_pak_service);
}

} // namespace

routine_table team_select_pak_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(pak_request_on),
        US_ROUTINE(pak_request_off),
        US_ROUTINE(toggle_side_pak_data),
        US_ROUTINE(pak_find_or_create_step),
        US_ROUTINE(pak_load_data_step),
        US_ROUTINE(pak_ready_step),
        US_ROUTINE(pak_error_message_step),
        US_ROUTINE(pak_error_wait_step),
        US_ROUTINE(pak_option_dialog_step),
        US_ROUTINE(pak_option_dialog_frame),
        US_ROUTINE(team_select_pak_exit_step),
    };
    return {section, table};
}

} // namespace us::screens::s41

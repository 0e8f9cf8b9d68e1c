// The four scenes that end a career. Each is a sprite task with its own sprite script and a chain
// of steps of the main screen's task; the two sides meet on the scene cue halfword, which the
// script sets at its chosen moments and the steps wait for (and in places set themselves). At
// the end the career mode is left and the screen exits; the first ending also hands the career
// player over to the rest of the front end.
#include <cstdint>

#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/expansion.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/created_player.hpp"
#include "us_common/routine.hpp"
#include "us_common/teams.hpp"
#include "us_expansion/career_records.hpp"
#include "us_expansion/routines.hpp"

namespace us::expansion {
namespace {

constexpr uint32_t endings_section = 62;

// The scenes' sprite scripts and texts, section 62's data.
constexpr uint32_t ending_a_scene = 0x8042A5D8, ending_b_scene = 0x8042A418, ending_c_scene = 0x8042A338,
                   ending_d_scene = 0x8042A2A8;
constexpr uint32_t ending_a_script = 0x8042E1AC, ending_b_script = 0x8042E1B0;
constexpr uint32_t closing_script = 0x8042E1B4, ending_b_closing_script = 0x8042E1B8;

constexpr int16_t cue_start = 0, cue_first = 0x100, cue_second = 0x200, cue_c_moved = 0x300, cue_b_script_done = 0x500,
                  cue_a_script = 0x500, cue_b_panels = 0x700, cue_closing = 0x900;
constexpr uint16_t button_a = 0x8000;
constexpr uint16_t no_picture_half = 99;
constexpr uint8_t ending_a_picture = 29, ending_b_picture = 30;
constexpr int16_t outcome_b_closing = 5;
// The handed-over name: the low bytes of the career record's first eight name characters.
constexpr uint32_t handed_over_name = 0x80130AF0;
constexpr uint32_t handed_over_name_bytes = 8;
constexpr uint16_t exit_code_a = 3, exit_frames_a = 3;

const global<int16_t>& cue = frontend::ram::fe_stage;

void next_step(const routine& r, const routine_id& step) { r.call(frontend::fn::set_next_step, step); }
bool at_cue(const routine& r, int16_t value) { return cue(r.rdram()) == value; }
bool script_finished(const routine& r) { return r.call(fn::script_running) == 0; }

void start_scene(const routine& r, uint32_t scene, const routine_id& first_step) {
    cue(r.rdram()) = cue_start;
    r.call(frontend::fn::create_sprite_task, scene);
    next_step(r, first_step);
}

// The scene's panels: the text window, raised layout, backdrop and speaker bytes set, the name
// plate's byte as given, and no picture in the hub.
void show_panels(const routine& r, uint8_t name_plate) {
    const hub_record h = current_hub_record(r);
    h.text_window_hidden() = 1;
    h.raised_layout() = 1;
    h.byte_58() = 1;
    h.backdrop_hidden() = 1;
    h.speaker_hidden() = 1;
    h.name_plate_transparent() = name_plate;
    h.half_5c() = no_picture_half;
}

void reset_script_window(const routine& r, uint16_t style) {
    r.call(fn::set_script_window_style, style);
    r.call(fn::reset_script_runner);
}

// The picture is marked as seen, so the backdrop sprites do not load it; it goes straight into
// buffer 0.
void show_picture(const routine& r, uint8_t picture) {
    r.call(fn::set_backdrop, uint32_t{picture});
    r.call(fn::set_backdrop_shown, uint32_t{picture});
    r.call(fn::load_backdrop_picture, 0u);
}

void start_closing(const routine& r, uint32_t script, const routine_id& then) {
    current_hub_record(r).text_window_hidden() = 0;
    r.call(fn::start_script, script);
    next_step(r, then);
}

void leave_with_exit_0(const routine& r) {
    r.call(frontend::fn::leave_career_mode);
    r.call(fn::set_exit_transition);
    r.call(engine::fn::begin_screen_exit, 0u);
}

bool closing_cue_with_a(const routine& r) {
    return at_cue(r, cue_closing) && (r.call<uint16_t>(fn::get_pad_a19c) & button_a) != 0;
}

void start_ending_a(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_ending_a);
    start_scene(r, ending_a_scene, fn::ending_a_step_1);
}

void ending_a_step_1(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::ending_a_step_1);
    if (!at_cue(r, cue_first)) {
        return;
    }
    show_panels(r, 0);
    reset_script_window(r, 4);
    show_picture(r, ending_a_picture);
    r.call(fn::set_option_byte_bf72, uint8_t{1});
    next_step(r, fn::ending_a_step_2);
}

void ending_a_step_2(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::ending_a_step_2);
    if (at_cue(r, cue_a_script)) {
        start_closing(r, ending_a_script, fn::ending_a_step_3);
    }
}

void ending_a_step_3(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::ending_a_step_3);
    if (!script_finished(r)) {
        return;
    }
    r.call(fn::store_ending_values);
    r.call(frontend::fn::leave_career_mode);
    r.call(fn::set_exit_transition);
    r.call(engine::fn::begin_screen_exit_u16, exit_code_a, exit_frames_a);
}

// The career player as a player record with variation, and its name, for the front end.
void store_ending_values(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::store_ending_values);
    const stack_frame frame(r, player_data::size);
    const uint32_t local = frame.local(0);
    r.call(fn::build_career_player_data, local, 1u);
    const mem_span<uint8_t> built = r.span<uint8_t>(local, player_data::size);
    const mem_span<uint8_t> into = r.span<uint8_t>(us::ram::player23_data, player_data::size);
    for (uint32_t i = 0; i < player_data::size; i++) {
        into[i] = built[i];
    }
    const created_player_record career = career_record(r);
    const mem_span<uint8_t> name = r.span<uint8_t>(handed_over_name, handed_over_name_bytes);
    for (uint32_t i = 0; i < handed_over_name_bytes; i++) {
        name[i] = static_cast<uint8_t>(career.text_1(i) & 0xFF);
    }
}

void start_ending_b(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_ending_b);
    start_scene(r, ending_b_scene, fn::ending_b_step_1);
}

void ending_b_step_1(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::ending_b_step_1);
    if (!at_cue(r, cue_first)) {
        return;
    }
    const hub_record h = current_hub_record(r);
    h.raised_layout() = 1;
    h.byte_58() = 1;
    h.half_5c() = no_picture_half;
    h.backdrop_hidden() = 1;
    reset_script_window(r, 0);
    r.call(fn::set_option_byte_bf72, uint8_t{1});
    r.call(fn::set_speaker, uint8_t{0});
    show_picture(r, ending_b_picture);
    next_step(r, fn::ending_b_step_2);
}

void ending_b_step_2(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::ending_b_step_2);
    if (at_cue(r, cue_second)) {
        r.call(fn::start_script, ending_b_script);
        next_step(r, fn::ending_b_step_3);
    }
}

// The scene's script waits for the text to end.
void ending_b_step_3(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::ending_b_step_3);
    if (script_finished(r)) {
        cue(rdram) = cue_b_script_done;
        next_step(r, fn::ending_b_step_4);
    }
}

void ending_b_step_4(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::ending_b_step_4);
    if (!at_cue(r, cue_b_panels)) {
        return;
    }
    const hub_record h = current_hub_record(r);
    h.text_window_hidden() = 1;
    h.backdrop_hidden() = 1;
    r.call(fn::set_speaker, uint8_t{speaker_record::nobody});
    next_step(r, fn::ending_b_step_5);
}

void ending_b_step_5(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::ending_b_step_5);
    if (at_cue(r, cue_closing)) {
        start_closing(r, ram::review_outcome(rdram) == outcome_b_closing ? closing_script : ending_b_closing_script,
                      fn::ending_b_step_6);
    }
}

void ending_b_step_6(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::ending_b_step_6);
    if (script_finished(r)) {
        leave_with_exit_0(r);
    }
}

void set_exit_transition(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_exit_transition);
    r.call(engine::fn::set_exit_parameters, uint16_t{2}, uint8_t{96});
    frontend::ram::sound_2306_playing(rdram) = 0;
}

void start_ending_c(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_ending_c);
    start_scene(r, ending_c_scene, fn::ending_c_step_1);
}

// Endings c and d share their steps but for the cue: c moves it on from the first cue itself,
// d leaves it to its script.
void closing_scene_step_1(const routine& r, bool moves_cue, const routine_id& then) {
    if (!at_cue(r, cue_first)) {
        return;
    }
    if (moves_cue) {
        cue(r.rdram()) = cue_c_moved;
    }
    show_panels(r, 1);
    reset_script_window(r, 0);
    r.call(fn::set_option_byte_bf72, uint8_t{1});
    next_step(r, then);
}

void ending_c_step_1(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::ending_c_step_1);
    closing_scene_step_1(r, true, fn::ending_c_step_2);
}

void ending_c_step_2(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::ending_c_step_2);
    if (closing_cue_with_a(r)) {
        start_closing(r, closing_script, fn::ending_c_step_3);
    }
}

void ending_c_step_3(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::ending_c_step_3);
    if (script_finished(r)) {
        leave_with_exit_0(r);
    }
}

void start_ending_d(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_ending_d);
    start_scene(r, ending_d_scene, fn::ending_d_step_1);
}

void ending_d_step_1(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::ending_d_step_1);
    closing_scene_step_1(r, false, fn::ending_d_step_2);
}

void ending_d_step_2(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::ending_d_step_2);
    if (closing_cue_with_a(r)) {
        start_closing(r, closing_script, fn::ending_d_step_3);
    }
}

void ending_d_step_3(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::ending_d_step_3);
    if (script_finished(r)) {
        leave_with_exit_0(r);
    }
}

} // namespace

routine_table ending_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(start_ending_a),  US_ROUTINE(ending_a_step_1), US_ROUTINE(ending_a_step_2),
        US_ROUTINE(ending_a_step_3), US_ROUTINE(store_ending_values), US_ROUTINE(start_ending_b),
        US_ROUTINE(ending_b_step_1), US_ROUTINE(ending_b_step_2), US_ROUTINE(ending_b_step_3),
        US_ROUTINE(ending_b_step_4), US_ROUTINE(ending_b_step_5), US_ROUTINE(ending_b_step_6),
        US_ROUTINE(set_exit_transition), US_ROUTINE(start_ending_c), US_ROUTINE(ending_c_step_1),
        US_ROUTINE(ending_c_step_2), US_ROUTINE(ending_c_step_3), US_ROUTINE(start_ending_d),
        US_ROUTINE(ending_d_step_1), US_ROUTINE(ending_d_step_2), US_ROUTINE(ending_d_step_3),
    };
    return {endings_section, table};
}

} // namespace us::expansion

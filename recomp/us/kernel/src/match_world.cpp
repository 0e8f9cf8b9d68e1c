// The match-world level of the scene state: the dispatcher the kernel's match-world scene and the
// demo run every frame, the handlers that enter, run and leave a match, and the match-scene
// state bytes at 0x800C1380. The handlers choose which overlay groups and file-load lists are
// brought in, and in which order, before the overlays' own match code takes over.
#include "us_kernel/routines.hpp"

#include "section_load.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/addresses/sound.hpp"
#include "us_common/game_state.hpp"
#include "us_common/match_camera.hpp"
#include "us_common/routine.hpp"
#include "us_common/sections.hpp"
#include "us_common/shootout.hpp"

namespace us::kernel::fn {
// The engine library names the skip flag's clearing routine; it lives here with its neighbours.
using engine::fn::clear_byte_800c1380;
} // namespace us::kernel::fn

namespace us::kernel {
namespace {

// The dispatcher accepts scene indexes 0 to 23, one slot each in `match_world_handlers`. A scene
// number requested in this file has to stay below this count.
constexpr uint32_t handler_count = 24;

// Game-state bytes of the match-world level (the scene and substep levels are the scene state's).
constexpr uint32_t scene_level = 3;
// Handlers that take several steps use the index of this level as their own step counter: the
// section 7, 56 and 57 scenes and the front end.
constexpr uint32_t substep_level = 4;
constexpr uint32_t scene_cleared_each_frame = 0x39;
// Byte offset from the start of the game state. A nonzero value sends `run_scene_match_frame` down
// its short paused path.
constexpr uint32_t pause_flag = 0x3A;
constexpr uint32_t first_held_buttons = game_state::controllers_offset + 2;
constexpr uint32_t first_new_buttons = game_state::controllers_offset + 4;
constexpr uint16_t start_button = 0x1000;

// Bits of `overlay_group_word`.
constexpr uint32_t group_front_end_task = 0x800;
// The handlers that wait on the loader differ in when they drop this bit: `run_scene_prematch`
// does it on each waiting frame, while `run_scene_match_start` and `run_scene_presentation` do it
// once the loader is ready.
constexpr uint32_t group_section_55 = 0x4000;
// Set on the way to the front end. It is not part of 0x4CB1, so `run_front_end_scene` leaves it
// standing when it clears the other bits.
constexpr uint32_t group_reload_modules = 0x2000;
// Covers the two bits 0x800 and 0x4000 named above as well as others, so entering the front end
// drops all of them together.
constexpr uint32_t group_left_by_front_end = 0x4CB1;
constexpr uint32_t group_before_presentation = 0x1100;

// Bits of the global flag byte 0x80148100 beyond those the kernel header names.
constexpr uint8_t flag_section_56 = 0x40;
// Two bits, 0x20 and 0x04, that are set together.
constexpr uint8_t flag_presentation = 0x24;

// Match flag words.
constexpr uint32_t sound_played_this_match = 0x80000;
// A one-shot bit of the second flag word: `run_scene_match_frame` clears it on the frame that
// honours it.
constexpr uint32_t skip_pause_check = 0x8000;
constexpr uint32_t front_end_clears_b = 0x20000;
constexpr uint32_t after_presentation_a = 0x4100;
constexpr uint32_t after_presentation_b = 0x100000;
constexpr uint32_t alternative_frame_state = 0x100;

// Passed to the match-start loader by the handlers here, except `run_scene_match_start_plain`,
// which reads its argument from memory.
constexpr uint32_t loader_argument = 100;
constexpr uint32_t front_end_wait_frames = 4;
constexpr uint32_t scene_front_end = 6;
constexpr uint32_t scene_wait_for_start_next = 2;
constexpr uint32_t scene_after_presentation = 4;
constexpr uint32_t scene_presentation_direct_next = 14;

// A second name for the pause controller's byte, not a separate one: clearing it through this name
// clears `pause_controller` too.
constexpr const global<uint8_t>& play_phase_byte_17 = match::ram::pause_controller;
// Cleared by the scene window set-up; no reader is known.
constexpr global<uint8_t> scene_window_cleared_byte{0x8013082C};

game_state state(const routine& r) { return game_state::current(r); }

// Takes the bits to clear, not the bits to keep. The other groups' bits in the word stay as they
// are.
void clear_group_bits(const routine& r, uint32_t bits) { state(r).overlay_group_word() &= ~bits; }

// The match-start loader works over several frames; true once the match is ready. A set skip
// flag is cleared and counts as ready, so a restart does not load the stadium again.
bool match_loader_ready(const routine& r, uint32_t argument) {
    uint8_t* rdram = r.rdram();
    if (ram::loader_skip_flag(rdram) != 0) {
        ram::loader_skip_flag(rdram) = 0;
        return true;
    }
    // The loader returns 0 when it is done. On any other result the calling handlers return
    // without asking for another scene, so they run again from the top next frame. Whatever a
    // handler does before this check is therefore repeated on each waiting frame, unless it is
    // guarded, and must bear repeating.
    return r.call<uint32_t>(scene3d::fn::step_match_start_loader, argument) == 0;
}

void load_match_groups(const routine& r) {
    // The prematch and section 56 handlers spell these calls out because they bring in another
    // overlay between the first group and the second.
    r.call(fn::load_match_overlays_1_2);
    r.call(fn::load_overlays_23_24);
    r.call(fn::load_overlays_49_50_51);
}

void load_presentation_groups(const routine& r) {
    // `run_scene_presentation` loads these after the match groups. When the presentation ends,
    // `run_scene_presentation_frame` loads overlays 50 and 51 again before play goes on.
    r.call(fn::load_overlay_52);
    r.call(fn::load_overlay_53);
    r.call(fn::load_overlay_54);
}

// The frame's closing steps in pause and play alike.
void step_phase_and_cues(const routine& r) {
    // Step 0 of `run_scene_presentation_frame` ends with this pair as well, so a change here
    // reaches three call sites.
    r.call(match::fn::update_goal_nets);
    r.call(match::fn::process_cue_queue);
}

// Looks up the scene index of the match-world level in a table of handler addresses held in game
// memory and calls the one found. It keeps no state of its own: a handler moves things on through
// `request_next_scene` or `request_scene`, and one that does neither is called again next frame
// unless something else changes the scene.
void run_match_world_scene(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_match_world_scene);
    const uint32_t scene = state(r).scene_index(scene_level);
    // The index is checked before the table is read, because the word past the last slot would
    // otherwise be called as if it were a handler address.
    if (scene >= handler_count) [[unlikely]] {
        r.fatal("match-world scene %u has no handler\n", scene);
    }
    r.call(fn_addr{r.at(ram::match_world_handlers, scene).get()});
}

// Does its work in a single frame: it sets up the clip rectangle and window values, queues a file
// list, restarts the frame counter and asks for the next scene without waiting on the loader.
void run_scene_window_setup(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_scene_window_setup);
    r.call(fn::clear_front_end_group_bits);
    r.call(engine::fn::init_screen_rect, ram::window_clip_rect);
    r.call(fn::empty_window_setup_step);
    r.call(scene3d::fn::reset_scene_objects);
    // Read by index, the four halves end up as 32, 112, 256, 112. The writes go in the order 0, 2,
    // 3, 1.
    ram::scene_window_halves(rdram, 0, "run_scene_window_setup") = 32;
    ram::scene_window_halves(rdram, 2, "run_scene_window_setup") = 256;
    ram::scene_window_halves(rdram, 3, "run_scene_window_setup") = 112;
    ram::scene_window_halves(rdram, 1, "run_scene_window_setup") = 112;
    r.call(fn::queue_file_list, ram::match_file_list_b);
    // The random value is 0 to 3, so it fits the byte.
    match::ram::celebration_variant_counter(rdram) = static_cast<uint8_t>(r.call<uint32_t>(scene3d::fn::get_random_below, 4u));
    scene_window_cleared_byte(rdram) = 0;
    state(r).match_frame_counter() = 0;
    r.call(fn::request_next_scene);
}

void run_scene_window_offsets(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_scene_window_offsets);
    ram::scene_window_offsets(rdram, 0, "run_scene_window_offsets") = 112;
    ram::scene_window_offsets(rdram, 1, "run_scene_window_offsets") = 32;
    r.call(fn::request_next_scene);
}

// Leaves the match world's state ready for the front end. With `match_scene_mode` back at 0, a
// later match start takes the branch that calls `empty_match_start_step`.
void run_scene_go_to_scene_6(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_scene_go_to_scene_6);
    r.call(fn::request_scene, scene_front_end);
    ram::match_scene_mode(rdram) = 0;
    // Assigns the whole byte, so the frame-pacing, section 56 and presentation bits all go at
    // once.
    ram::global_flags(rdram) = 0;
    state(r).overlay_group_word() |= group_reload_modules;
    r.call(fn::clear_text_slots);
}

// Stays on this scene until the loader is ready, then does the whole start in one frame: overlays
// first, then the file lists, match initialisation, HUD, camera, fade and sound. The overlay
// groups have to be in before `run_match_initialisation` and the match calls after it.
// `start_match_from_loader` is the shorter form, without the HUD, fade, sound and scene change.
void run_scene_match_start(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_scene_match_start);
    r.call(fn::clear_front_end_group_bits);
    r.call(scene3d::fn::load_overlay_55);
    if (!match_loader_ready(r, loader_argument)) {
        return;
    }
    r.call(scene3d::fn::clear_record_800ca9b0);
    r.call(scene3d::fn::clear_team_flag_400);
    if (ram::match_scene_mode(rdram) == 0) {
        r.call(match::fn::empty_match_start_step);
    }
    load_match_groups(r);
    r.call(fn::queue_match_file_lists_once);
    clear_group_bits(r, group_front_end_task);
    r.call(match::fn::run_match_initialisation);
    // The two teams' words are joined with OR, so the bit in either one is enough. With 0x0100 in
    // the first and 0 in the second the result is nonzero, and the substitution display starts in
    // place of the HUD.
    const bool alternative =
        ((r.at(ram::team_records, 0).match_word() | r.at(ram::team_records, 1).match_word()) & alternative_frame_state) != 0;
    r.call(alternative ? match::fn::start_substitution_display : match::fn::start_match_hud);
    r.call(match::fn::init_match_camera_from_settings);
    r.call(match::fn::set_camera_for_play_phase);
    match::ram::score_display_idle(rdram) = 1;
    play_phase_byte_17(rdram) = 0;
    r.call(match::fn::reset_replay_control, ram::match_recording_first_frame);
    const game_state gs = state(r);
    // `run_scene_match_frame` tests this byte, so a value left from an earlier match could open
    // the new one in the paused branch.
    store<uint8_t>(rdram, gs.addr() + pause_flag, 0);
    gs.half_22() = 1;
    ram::global_flags(rdram) |= ram::flag_frame_pacing;
    r.call(engine::fn::start_fade_level_down, 1u, 32u);
    // Modes 9 and 4 request their own sound on each start. The other modes do so once: the flag
    // bit silences later starts until step 0 of `run_front_end_scene` clears it.
    switch (ram::match_mode(rdram)) {
    case 9: r.call(sound::fn::request_sound, 23u); break;
    case 4: r.call(sound::fn::request_sound, 29u); break;
    default:
        if ((match::ram::match_state_flags(rdram) & sound_played_this_match) == 0) {
            match::ram::match_state_flags(rdram) |= sound_played_this_match;
            r.call(match::fn::request_mode_dependent_sound, 262u, 331u);
        }
        break;
    }
    r.call(match::fn::reset_record_80271c38);
    r.call(fn::request_next_scene);
    // Makes the first `run_scene_match_frame` select triple buffering. That handler then sets the
    // byte, so the selection is not repeated each frame.
    ram::triple_buffering_requested(rdram) = 0;
    clear_group_bits(r, group_section_55);
}

// One frame of play. The pause check comes first, then either the short paused path or the match
// logic with the steps that depend on it. The handler requests no scene itself, so leaving the
// match is up to the routines it calls or to other code.
void run_scene_match_frame(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_scene_match_frame);
    if (ram::triple_buffering_requested(rdram) == 0) {
        r.call(fn::select_triple_buffering);
        ram::triple_buffering_requested(rdram) = 1;
    }
    // A set bit swallows one pause check and is cleared in doing so; the buttons are checked again
    // from the next frame.
    if ((match::ram::match_state_flags_b(rdram) & skip_pause_check) != 0) {
        match::ram::match_state_flags_b(rdram) &= ~skip_pause_check;
    } else {
        r.call(match::fn::check_pause_buttons);
    }
    const game_state gs = state(r);
    // Read after `check_pause_buttons`, so a change that routine makes to the byte takes effect in
    // this same frame.
    const uint8_t paused = load<uint8_t>(rdram, gs.addr() + pause_flag);
    store<uint8_t>(rdram, gs.addr() + scene_cleared_each_frame, 0);
    // A paused frame skips the match logic and leaves `match_frame_counter` alone, but still
    // updates the goal nets and the cue queue.
    if (paused != 0) {
        r.call(match::fn::pause_frame_step);
        step_phase_and_cues(r);
        return;
    }
    // A nonzero result ends the frame here. Unlike a paused frame, it then also goes without the
    // goal nets and cue queue, and the frame is not counted.
    if (r.call<uint32_t>(match::fn::run_match_logic_step) != 0) {
        return;
    }
    r.call(gfx2d::fn::run_timed_computer_substitutions);
    r.call(scene3d::fn::update_end_situation_flags);
    r.call(match::fn::func_801DD3B8_ovl_289BA0);
    r.call(match::fn::track_ball_for_goal_nets);
    r.call(match::fn::run_clock_cues);
    // The counter is 16 bits wide, so 65535 is followed by 0.
    gs.match_frame_counter() = static_cast<uint16_t>(gs.match_frame_counter() + 1);
    step_phase_and_cues(r);
}

// The match start shared by `run_scene_match_restart` and step 1 of `run_scene_section_7`. It
// gives 0 while the loader is still working and 1 on the frame the match has been set up. It does
// not request a scene, so the caller must act on the 1 and move on, or the set-up would run again
// on the next call.
void start_match_from_loader(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_match_from_loader);
    r.call(fn::clear_front_end_group_bits);
    r.call(scene3d::fn::load_overlay_55);
    if (!match_loader_ready(r, loader_argument)) {
        // The result travels through `r.ret`, not through a C++ return value, so each way out has
        // to set it.
        r.ret(0u);
        return;
    }
    r.call(scene3d::fn::clear_record_800ca9b0);
    r.call(scene3d::fn::clear_team_flag_400);
    load_match_groups(r);
    r.call(match::fn::prepare_team_choices);
    r.call(fn::queue_match_file_lists_once);
    r.call(match::fn::run_match_initialisation);
    r.call(match::fn::init_match_camera_from_settings);
    r.call(match::fn::set_camera_for_play_phase);
    ram::global_flags(rdram) |= ram::flag_frame_pacing;
    // `run_scene_match_start` stores 1 here; this path and the plain start store 0.
    state(r).half_22() = 0;
    r.call(match::fn::reset_record_80271c38);
    r.ret(1u);
}

// What a restart or a sub-scene's return leaves behind before the match runs again.
void leave_sub_scene(const routine& r) {
    // Callers reach this after `start_match_from_loader` has returned 1. Set any earlier, the flag
    // would be used up by that routine's own loader check; set here, it lets the next handler that
    // asks go straight through.
    ram::loader_skip_flag(r.rdram()) = 1;
    ram::global_flags(r.rdram()) &= static_cast<uint8_t>(~ram::flag_match_routine);
    r.call(match::fn::free_pending_scene_object);
    r.call(match::fn::clear_flag_byte_80087ac1);
}

// Repeats each frame until the match is set up, then asks for the next scene and puts back the 2D
// layers, the scene file and the viewport.
void run_scene_match_restart(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_scene_match_restart);
    if (r.call<uint32_t>(fn::start_match_from_loader) != 1) {
        return;
    }
    r.call(fn::request_next_scene);
    r.call(match::fn::reset_2d_layers_and_queue_lists);
    clear_group_bits(r, group_section_55);
    r.call(match::fn::load_scene_file_by_index, ram::scene_file_index(rdram).get());
    leave_sub_scene(r);
    // The stored words are for the low resolution, and high resolution doubles them: a stored 100
    // is passed as 200. The words themselves are not changed, so a second restart does not double
    // them again.
    const uint32_t scale = state(r).high_resolution() != 0 ? 2 : 1;
    const mem_span<uint32_t> words = r.span<uint32_t>(ram::restart_viewport_words, 4);
    r.call(scene3d::fn::set_viewport, 0u, scale * words[0], scale * words[1], scale * words[2], scale * words[3]);
}

void run_scene_transition(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_scene_transition);
    r.call(match::fn::step_match_scene_transition);
}

// A scene in three steps. Step 0 loads section 8 and resets the scene objects, effects and
// sprites, step 1 waits for the match to be set up and brings in section 7, and the steps after
// that run the paged screen each frame.
void run_scene_section_7(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_scene_section_7);
    switch (state(r).scene_index(substep_level)) {
    case 0:
        r.call(fn::clear_front_end_group_bits);
        r.call(fn::next_scene_substep);
        load_rom_section(r, section(8));
        // Calls a fixed address, so what runs is whatever code was placed there last. The section
        // has to be loaded first.
        r.call(fn_addr{ram::module_slot});
        r.call(scene3d::fn::reset_scene_objects);
        r.call(scene3d::fn::reset_effect_table);
        r.call(engine::fn::reset_all_sprites);
        break;
    case 1:
        if (r.call<uint32_t>(fn::start_match_from_loader) != 1) {
            // The step stays at 1, so the loader is tried again next frame.
            break;
        }
        r.call(fn::next_scene_substep);
        clear_group_bits(r, group_section_55);
        leave_sub_scene(r);
        // The section comes in after the match groups and before the call that starts its scene.
        copy_rom_section(r, section(7));
        r.call(match::fn::start_section_7_scene);
        break;
    default: r.call(match::fn::run_paged_screen); break;
    }
}

// The first frame loads the section and starts its scene. With the step at 1, later frames go
// straight to the title screen and do not load it again.
void run_scene_section_57(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_scene_section_57);
    if (state(r).scene_index(substep_level) != 0) {
        r.call(match::fn::run_mode_title_screen);
        return;
    }
    r.call(fn::set_scene_substep, 1u);
    load_rom_section(r, section(57));
    r.call(match::fn::start_section_57_scene);
}

void run_scene_display_reset(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_scene_display_reset);
    r.call(fn::set_display_resolution, 0u);
    scene3d::ram::body_block(rdram) = 0;
    r.call(fn::select_double_buffering);
    // Gives `front_end_wait_over` a fresh count, so a value left by an earlier visit cannot
    // shorten the wait.
    ram::front_end_entry_frames(rdram) = 0;
    r.call(sound::fn::set_audio_thread_priority);
    r.call(fn::request_next_scene);
}

// Counts the frame; true on the one that passes the wait, which starts the count again.
bool front_end_wait_over(const routine& r) {
    // The count lives in game memory and carries over between frames. Calls one to four bring it
    // to 1 to 4 and return false; the fifth makes it 5, stores 0 and returns true. Each step that
    // waits on it thus lasts five frames.
    const mem_ref<uint32_t>& count = ram::front_end_entry_frames(r.rdram());
    count += 1;
    if (count <= front_end_wait_frames) {
        return false;
    }
    count = 0;
    return true;
}

// Enters the front end in stages. Step 0 waits five frames, loads overlay 17 and clears what the
// last match left, step 1 waits five more and starts the task world, and step 2 runs the tasks
// each frame. A higher step does nothing.
void run_front_end_scene(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_front_end_scene);
    const game_state gs = state(r);
    switch (gs.scene_index(substep_level)) {
    case 0:
        if (!front_end_wait_over(r)) {
            break;
        }
        r.call(fn::load_overlay_17);
        // Lets the next `run_scene_match_start` request its opening sound again.
        match::ram::match_state_flags(rdram) &= ~sound_played_this_match;
        match::ram::match_state_flags_b(rdram) &= ~front_end_clears_b;
        clear_group_bits(r, group_left_by_front_end);
        r.call(fn::next_scene_substep);
        break;
    case 1:
        if (!front_end_wait_over(r)) {
            break;
        }
        r.call(engine::fn::start_front_end_task_world);
        r.call(fn::next_scene_substep);
        break;
    case 2:
        r.call(frontend::fn::run_fe_tasks);
        gs.match_frame_counter() = static_cast<uint16_t>(gs.match_frame_counter() + 1);
        break;
    default: break;
    }
}

void run_scene_wait_for_start(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_scene_wait_for_start);
    r.call(fn::set_text_slot, 0u, ram::wait_for_start_text, 136u, 32u);
    // Tests the halfword of new presses and not the held one, so START has to go down while this
    // scene is running.
    if ((load<uint16_t>(rdram, state(r).addr() + first_new_buttons) & start_button) != 0) {
        r.call(fn::request_scene, scene_wait_for_start_next);
    }
}

void run_scene_reset_and_finish(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_scene_reset_and_finish);
    engine::ram::career_active(rdram) = 0;
    r.call(sound::fn::request_sound, 1u);
    scene3d::ram::body_block(rdram) = 0;
    r.call(engine::fn::reset_all_sprites);
    r.call(gfx2d::fn::reset_element_pool);
    r.call(scene3d::fn::reset_scene_objects);
    r.call(engine::fn::init_front_end_state);
    r.call(engine::fn::stop_fade);
    // Ends by setting this level's scene flag, where the other handlers ask for a scene.
    state(r).scene_flag(scene_level) = 1;
}

// Follows the pattern of `run_scene_match_start`, but adds overlay 3 between the match groups and
// sets up the prematch state instead of the match. The resolution, group bits and overlay 55 calls
// above the loader check are repeated while it waits.
void run_scene_prematch(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_scene_prematch);
    r.call(fn::set_display_resolution, 0u);
    r.call(fn::clear_front_end_group_bits);
    r.call(scene3d::fn::load_overlay_55);
    clear_group_bits(r, group_section_55);
    // A latch, so that the step is called once although the handler runs again on each waiting
    // frame.
    if (ram::prematch_step_done(rdram) == 0) {
        ram::prematch_step_done(rdram) = 1;
        r.call(match::fn::empty_prematch_step);
    }
    if (!match_loader_ready(r, loader_argument)) {
        return;
    }
    r.call(scene3d::fn::clear_record_80130764);
    r.call(scene3d::fn::clear_record_800ca9b0);
    r.call(scene3d::fn::clear_team_flag_400);
    r.call(fn::load_match_overlays_1_2);
    r.call(fn::load_overlay_3);
    r.call(fn::load_overlays_23_24);
    r.call(fn::load_overlays_49_50_51);
    r.call(fn::queue_match_file_lists_once);
    r.call(match::fn::init_prematch_state);
    r.call(scene3d::fn::update_end_situation_flags);
    r.call(fn::queue_file_list, ram::prematch_file_list);
    r.call(scene3d::fn::save_team_table_entries);
    r.call(fn::request_next_scene);
    // `match_loader_ready` clears the flag when it uses it, so this must come after that check.
    // The next handler that asks then finds the loader ready without stepping it.
    ram::loader_skip_flag(rdram) = 1;
}

void run_module_slot_entry(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_module_slot_entry);
    // Depends on code having been loaded at this address beforehand; nothing is loaded here.
    r.call(fn_addr{ram::module_slot});
}

// Uses its step to separate the one-time work from the loader wait. Step 0 prepares the teams and
// falls through to the loader check in the same frame, and later frames go directly to that check.
void run_scene_section_56_start(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_scene_section_56_start);
    if (state(r).scene_index(substep_level) == 0) {
        r.call(fn::set_scene_substep, 1u);
        r.call(scene3d::fn::copy_team_table_entries);
        r.call(fn::clear_front_end_group_bits);
        r.call(scene3d::fn::load_overlay_55);
        scene3d::ram::match_variant(rdram) = 0;
        ram::match_condition(rdram) = 0;
        clear_group_bits(r, group_section_55);
        // Copies the first byte of team record 0 over that of record 1. The rest of record 1 is
        // untouched.
        store<uint8_t>(rdram, ram::team_records.address_of(1), load<uint8_t>(rdram, ram::team_records.address_of(0)));
    }
    if (!match_loader_ready(r, loader_argument)) {
        return;
    }
    r.call(scene3d::fn::clear_record_800ca9b0);
    r.call(scene3d::fn::clear_team_flag_400);
    r.call(fn::load_match_overlays_1_2);
    r.call(fn::load_overlay_56);
    r.call(fn::load_overlays_23_24);
    r.call(fn::load_overlays_49_50_51);
    r.call(fn::load_overlays_9_with_11_or_12);
    r.call(match::fn::start_section_56_scene);
    r.call(scene3d::fn::update_end_situation_flags);
    r.call(match::fn::set_frame_effect_mode, 1u, 0u, 2u);
    r.call(fn::request_next_scene);
    ram::loader_skip_flag(rdram) = 1;
    ram::global_flags(rdram) |= flag_section_56;
}

void run_scene_section_56_frame(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_scene_section_56_frame);
    r.call(match::fn::run_walk_around_scene);
}

// The two empty handlers request no scene, so one that is selected stays selected until something
// else changes the scene.
void empty_scene_handler_a(uint8_t* rdram, recomp_context* ctx) { const routine r(rdram, ctx, fn::empty_scene_handler_a); }
void empty_scene_handler_b(uint8_t* rdram, recomp_context* ctx) { const routine r(rdram, ctx, fn::empty_scene_handler_b); }
void empty_window_setup_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::empty_window_setup_step);
}

// A reduced match start: it does not load overlay 55, run the match initialisation or start a HUD,
// and sets up the model test scene instead.
void run_scene_match_start_plain(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_scene_match_start_plain);
    r.call(fn::clear_front_end_group_bits);
    if (!match_loader_ready(r, ram::plain_start_loader_argument(rdram))) {
        return;
    }
    r.call(scene3d::fn::set_up_model_test_scene);
    load_match_groups(r);
    r.call(match::fn::create_deferred_scene_objects);
    ram::global_flags(rdram) |= ram::flag_frame_pacing;
    const game_state gs = state(r);
    gs.half_22() = 0;
    r.call(scene3d::fn::clear_effect_enable_words);
    // Read as a signed halfword, so the test is for the top bit, which is the A button. 0x8000
    // reads as -32768 and passes; START alone, 0x1000, reads as 4096 and does not. The byte is set
    // but not cleared when A is up.
    if (load<int16_t>(rdram, gs.addr() + first_held_buttons) < 0) {
        ram::match_start_a_held(rdram) = 1;
    }
    r.call(fn::request_next_scene);
}

// Drives `run_scene_presentation_frame`. Storing 1 ends its penalty scene: one frame then loads
// overlay 50, and the next finishes the hand-over to scene 4.
void set_scene_state_byte(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_scene_state_byte);
    ram::presentation_step(rdram) = r.arg<uint8_t>();
}

// Shared by both presentation handlers, which call it after loading overlays 52 to 54. It sets the
// camera, starts the penalty scene and puts the step byte at 0, so that the frame handler begins
// by running that scene.
void setup_presentation_camera(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::setup_presentation_camera);
    r.call(fn::clear_front_end_group_bits);
    ram::global_flags(rdram) |= ram::flag_frame_pacing;
    r.call(fn::select_triple_buffering);
    r.call(match::fn::init_match_camera_from_settings);
    const match_camera cam = r.view<match_camera>(match_camera::addr_in_ram);
    // These six values are written after `init_match_camera_from_settings` so that they replace
    // whatever it put there.
    cam.look_height() = 0.0f;
    cam.focus_x() = 0.0f;
    cam.base_yaw() = 90.0f;
    cam.pitch() = 3.0f;
    cam.distance() = 360.0f;
    cam.focus_z() = -600.0f;
    ram::global_flags(rdram) |= flag_presentation;
    r.call(scene3d::fn::set_camera_fovy, 15.0f);
    r.call(match::fn::reset_record_80271c38);
    r.call(match::fn::start_penalty_scene);
    store<uint8_t>(rdram, state(r).addr() + pause_flag, 0);
    play_phase_byte_17(rdram) = 0;
    ram::presentation_step(rdram) = 0;
    r.call(gfx2d::fn::init_rumble_records);
    r.call(gfx2d::fn::reset_rumble);
}

// The short way into the presentation: no loader wait, match groups or match initialisation, and
// it goes to scene 14 by number instead of to the next scene.
void run_scene_presentation_direct(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_scene_presentation_direct);
    r.call(fn::clear_front_end_group_bits);
    load_presentation_groups(r);
    r.call(fn::setup_presentation_camera);
    r.call(fn::request_scene, scene_presentation_direct_next);
}

// Waits for the loader, sets the match up, then adds the presentation overlays and the camera.
// Mode 2 resets the match through its own routine, while the other modes go through the full
// initialisation and then clear the HUD state and the held scene objects.
void run_scene_presentation(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_scene_presentation);
    r.call(fn::set_display_resolution, 1u);
    r.call(fn::clear_front_end_group_bits);
    clear_group_bits(r, group_before_presentation);
    r.call(scene3d::fn::load_overlay_55);
    if (!match_loader_ready(r, loader_argument)) {
        return;
    }
    r.call(scene3d::fn::clear_record_800ca9b0);
    if (ram::match_mode(rdram) == 2) {
        load_match_groups(r);
        r.call(fn::queue_match_file_lists_once);
        r.call(scene3d::fn::check_setting_below_170);
        r.call(match::fn::reset_match_for_mode_2);
    } else {
        if (ram::match_scene_mode(rdram) == 0) {
            r.call(match::fn::empty_match_start_step);
        }
        load_match_groups(r);
        r.call(fn::queue_match_file_lists_once);
        r.call(match::fn::run_match_initialisation);
        r.call(match::fn::reset_match_hud_state);
        r.call(gfx2d::fn::free_held_scene_objects);
    }
    load_presentation_groups(r);
    r.call(engine::fn::start_fade_level_down, 1u, 15u);
    r.call(fn::setup_presentation_camera);
    clear_group_bits(r, group_section_55);
    r.call(fn::request_next_scene);
    // Checked after the camera set-up has started the penalty scene. The other shootout kinds
    // request no sound here.
    if (shootout_state::at(rdram, r.who()).kind() == shootout_state::kind_single_kick) {
        r.call(match::fn::request_team_sound_from_table);
    }
}

// Stays on step 0 until `set_scene_state_byte` changes it. The way out is then spread over two
// frames: step 1 loads overlay 50, and step 2 loads 51 and 5, sets the match flags and requests
// scene 4.
void run_scene_presentation_frame(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_scene_presentation_frame);
    switch (ram::presentation_step(rdram)) {
    case 0:
        r.call(match::fn::run_penalty_scene);
        r.call(scene3d::fn::update_end_situation_flags);
        r.call(match::fn::track_ball_for_goal_nets);
        step_phase_and_cues(r);
        break;
    case 1:
        r.call(fn::load_overlay_50);
        ram::presentation_step(rdram) = 2;
        break;
    default:
        r.call(fn::load_overlay_51);
        r.call(fn::load_overlay_5);
        // Sets two bits, 0x4000 and 0x0100, in the first flag word. The bit for a deciding goal
        // goes into the second word and depends on the shootout's flags.
        match::ram::match_state_flags(rdram) |= after_presentation_a;
        r.call(match::fn::prepare_restart_view_after_scene);
        r.call(scene3d::fn::clear_side_event);
        r.call(fn::request_scene, scene_after_presentation);
        r.call(scene3d::fn::assign_initial_controls);
        r.call(scene3d::fn::set_base_lod_level, 2u);
        if ((shootout_state::at(rdram, r.who()).deciding_flags() & shootout_state::deciding_goal) != 0) {
            match::ram::match_state_flags_b(rdram) |= after_presentation_b;
        }
        break;
    }
}

// Returns the byte that `set_byte_800c1395` stores, widened to 32 bits.
void get_big_effects_flag(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_big_effects_flag);
    r.ret(uint32_t{ram::match_option_flag(rdram)});
}

void set_byte_800c1395(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_byte_800c1395);
    ram::match_option_flag(rdram) = r.arg<uint8_t>();
}

void mark_match_scene_restart(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::mark_match_scene_restart);
    // The next `match_loader_ready` call uses the flag up and returns true without stepping the
    // loader. `clear_byte_800c1380` takes the request back.
    ram::loader_skip_flag(rdram) = 1;
}

void clear_byte_800c1380(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clear_byte_800c1380);
    ram::loader_skip_flag(rdram) = 0;
}

} // namespace

// Scene handlers are called by address from the table in game memory and not by their C++ names,
// so even the empty ones have entries. The array is static, so it outlives this call.
routine_table match_world_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(run_match_world_scene),
        US_ROUTINE(run_scene_window_setup),
        US_ROUTINE(run_scene_window_offsets),
        US_ROUTINE(run_scene_go_to_scene_6),
        US_ROUTINE(run_scene_match_start),
        US_ROUTINE(run_scene_match_frame),
        US_ROUTINE(start_match_from_loader),
        US_ROUTINE(run_scene_match_restart),
        US_ROUTINE(run_scene_transition),
        US_ROUTINE(run_scene_section_7),
        US_ROUTINE(run_scene_section_57),
        US_ROUTINE(run_scene_display_reset),
        US_ROUTINE(run_front_end_scene),
        US_ROUTINE(run_scene_wait_for_start),
        US_ROUTINE(run_scene_reset_and_finish),
        US_ROUTINE(run_scene_prematch),
        US_ROUTINE(run_module_slot_entry),
        US_ROUTINE(run_scene_section_56_start),
        US_ROUTINE(run_scene_section_56_frame),
        US_ROUTINE(empty_scene_handler_a),
        US_ROUTINE(empty_scene_handler_b),
        US_ROUTINE(run_scene_match_start_plain),
        US_ROUTINE(set_scene_state_byte),
        US_ROUTINE(setup_presentation_camera),
        US_ROUTINE(run_scene_presentation_direct),
        US_ROUTINE(run_scene_presentation),
        US_ROUTINE(run_scene_presentation_frame),
        US_ROUTINE(get_big_effects_flag),
        US_ROUTINE(set_byte_800c1395),
        US_ROUTINE(mark_match_scene_restart),
        US_ROUTINE(clear_byte_800c1380),
        US_ROUTINE(empty_window_setup_step),
    };
    return {main_segment, table};
}

} // namespace us::kernel

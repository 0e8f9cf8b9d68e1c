// The two hand-overs between the front end and the match. A match ends through one of nine
// finishing routines that put the front end's team ids back, tidy the shared state, leave the
// front end an entry code and request the front-end scene. The front end ends through a chain of
// task steps: the exit sound and fade, the display shut down, a file list, both teams prepared,
// and the scene request chosen by the kind of exit and the match mode. Teams 106-108 play a match
// under the fixed ids 106 and 107 with their 26-byte records copied into place.
#include "us_engine/routines.hpp"

#include "screen_exit.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/game_state.hpp"
#include "us_common/match.hpp"
#include "us_common/match_setup.hpp"
#include "us_common/routine.hpp"
#include "us_common/shootout.hpp"
#include "us_common/addresses/frontend_shared.hpp"

namespace us::engine {
namespace {

using kernel::ram::match_mode;
using kernel::ram::match_scene_mode;

// Written when an exit begins and read at the end of the step chain, so it carries the choice
// across the frames between. 1 to 3 select an entry of exit_scenes; other values leave the choice
// to the match mode.
constexpr global<uint8_t> exit_kind{0x80079EAD};
// One byte per match mode, indexed by the mode itself.
constexpr uint32_t entry_codes_by_mode = 0x8009D590;
// The three flags the finishing routines set together; while the first is 0 the front-end exit
// takes the first branch of its team preparation.
constexpr global<uint8_t> match_flag_b{0x80130835};
// Set to 0 while the teams are prepared for a match; some finishing routines set it to 2 on the
// way back.
constexpr global<uint8_t> front_end_return_code{0x80130839};
constexpr global<uint16_t> game_state_half_1a{0x8013DF1A};
constexpr global<uint16_t> game_state_half_14{0x8013DF14};
constexpr global<uint8_t> saved_option_choice = frontend::ram::saved_option_choice;
constexpr global<uint8_t> sub_mode_setting{0x8012BEFF};

// Special teams: ids, the saved ids and record selectors per side, the record blocks.
constexpr uint8_t first_special_team = 106;
constexpr uint8_t last_special_team = 108;
constexpr uint8_t special_id_side_0 = 106;
constexpr uint8_t special_id_side_1 = 107;
// Filled by save_team_ids_for_match and read back by restore_team_ids_after_match.
constexpr global_array<uint8_t, 2> saved_team_ids{0x80131007};
constexpr uint32_t special_records[2] = {us::frontend::shared::ram::special_team_records, 0x80130E9B};
constexpr uint32_t records_in_use[2] = {0x80130FD3, 0x80130FED};
constexpr uint32_t special_record_bytes = 26;
// A set is six records long, though ids 106 to 108 reach just the first three of it.
constexpr uint32_t records_per_set = 6;
// Selectors 0 to 3 are accepted, so the last record that can be reached is 6 * 3 + 2 = 20.
constexpr uint32_t highest_selector = 3;
// The first byte of each side's team record, which holds the team id.
constexpr uint32_t team_id_bytes[2] = {::us::ram::team_records.address_of(0), ::us::ram::team_records.address_of(1)};

constexpr uint8_t flags_on_match_end = 0x08 | 0x20;
constexpr uint8_t flag_section_56 = 0x40;
constexpr uint16_t fade_running = 0x04;
constexpr uint32_t group_reload_modules = 0x2000;
constexpr uint32_t lineup_slots = 11;
constexpr uint32_t list_settle_frames = 5;
constexpr uint8_t no_fade_style = 5;
constexpr uint32_t exit_fade_kind = 3;
constexpr uint32_t exit_fade_frames = 40;

// Scenes the hand-overs request.
constexpr uint32_t scene_front_end = 6;
constexpr uint32_t scene_match = 3;
constexpr uint32_t scene_presentation = 13;
constexpr uint32_t scene_match_world_zero = 15;
constexpr uint32_t scene_drill = 20;
// Indexed by exit kind. Entry 0 is a filler, since kind 0 is decided by match mode.
constexpr uint32_t exit_scenes[4] = {0, 17, 22, 23};

bool special_team(uint8_t id) { return id >= first_special_team && id <= last_special_team; }
// Only the two plain match modes, 0 and 2, carry special teams across.
bool keeps_special_teams(uint8_t* rdram) { return (match_mode(rdram) & 0xFD) == 0; }

// Keeps the three flags equal. With 0 the next front-end exit saves the line-ups afresh; with 1 it
// counts the changes made to them.
void set_match_flags(uint8_t* rdram, uint8_t value) {
    ram::match_in_progress(rdram) = value;
    match_flag_b(rdram) = value;
    kernel::ram::prematch_step_done(rdram) = value;
}

// Every finishing routine: the front end's ids back, its flags, the common part, then the code.
void finish_start(const routine& r, uint8_t flags) {
    // The ids go back before the common part, so its team steps run on records that carry the
    // front end's ids and not the fixed 106 and 107.
    r.call(fn::restore_team_ids_after_match);
    set_match_flags(r.rdram(), flags);
    r.call(fn::finish_match_common);
}

// Kept apart from finish_start so that a routine can set its return code in between. The entry
// code is stored before the scene is requested.
void finish_end(const routine& r, uint16_t code) {
    ram::fe_entry_code(r.rdram()) = code;
    r.call(kernel::fn::request_scene, scene_front_end);
}

void restore_team_ids_after_match(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::restore_team_ids_after_match);
    // The same mode test guards the save. Without it, other modes would receive ids left over from
    // an earlier match in mode 0 or 2.
    if (!keeps_special_teams(rdram)) {
        return;
    }
    for (uint32_t side = 0; side < 2; side++) {
        // Both sides are written back, special or not, because the save took both.
        store<uint8_t>(rdram, team_id_bytes[side], r.at(saved_team_ids, side));
    }
}

void finish_match_common(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::finish_match_common);
    // Clears 0x08 and 0x20 and keeps the other flags: 0x6B becomes 0x43.
    kernel::ram::global_flags(rdram) &= static_cast<uint8_t>(~flags_on_match_end);
    r.call(gfx2d::fn::clear_element_draw_variant);
    r.call(scene3d::fn::clear_effect_enable_words);
    r.call(gfx2d::fn::prepare_team_lineups);
    // Comes after prepare_team_lineups, so the working line-ups take the orders as that call
    // leaves them.
    r.call(fn::copy_team_orders_to_lineups);
    r.call(gfx2d::fn::fix_up_team_record, 0u);
    r.call(gfx2d::fn::fix_up_team_record, 1u);
    r.call(fn::clear_unusable_slot_bytes_both);
    game_state_half_1a(rdram) = 0;
    frontend::ram::sound_2306_playing(rdram) = 0;
    ::us::ram::saved_option_choice(rdram) = 0;
}

// Does nothing beyond setting up its routine object; finish_match_to_front_end calls it in match
// mode 5.
void finish_match_hook(uint8_t* rdram, recomp_context* ctx) { const routine r(rdram, ctx, fn::finish_match_hook); }

void finish_match_to_front_end(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::finish_match_to_front_end);
    finish_start(r, 0);
    // The entry code was chosen before the match, when set_entry_code_from_mode looked it up by
    // match mode.
    ram::fe_entry_code(rdram) = frontend::ram::skipped_match_entry_code(rdram).get();
    if (match_mode(rdram) == 5) {
        r.call(fn::finish_match_hook);
    }
    r.call(kernel::fn::request_scene, scene_front_end);
}

// Does the steps of finish_start by hand because the flags depend on the mode: mode 4 leaves them
// as they are and ends with code 13, while other modes set them to 1 and end with code 1.
void finish_match_to_front_end_b(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::finish_match_to_front_end_b);
    r.call(fn::restore_team_ids_after_match);
    r.call(fn::finish_match_common);
    if (match_mode(rdram) == 4) {
        front_end_return_code(rdram) = 0;
        finish_end(r, 13);
        return;
    }
    set_match_flags(rdram, 1);
    front_end_return_code(rdram) = 2;
    finish_end(r, 1);
}

void finish_match_to_front_end_c(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::finish_match_to_front_end_c);
    finish_start(r, 0);
    // Mode 3 returns with its own entry code, 15; the other modes share 11.
    finish_end(r, match_mode(rdram) == 3 ? 15 : 11);
}

// Flags of 1 keep the match marked as in progress, so the next front-end exit takes the branch for
// a match that goes on. Variant e differs in the entry code alone.
void finish_match_to_front_end_d(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::finish_match_to_front_end_d);
    finish_start(r, 1);
    finish_end(r, 12);
}

void finish_match_to_front_end_e(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::finish_match_to_front_end_e);
    finish_start(r, 1);
    finish_end(r, 16);
}

// Flags of 0 mark the match as over, so the next exit prepares the teams from the start.
void finish_match_to_front_end_f(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::finish_match_to_front_end_f);
    finish_start(r, 0);
    finish_end(r, 7);
}

void finish_match_to_front_end_g(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::finish_match_to_front_end_g);
    const uint32_t choice = r.arg<uint32_t>();
    finish_start(r, 1);
    front_end_return_code(rdram) = 2;
    finish_end(r, 14);
    // Has to precede the switch, so that the side choices written there are not touched by the
    // reset.
    r.call(fn::reset_bytes_8013087a);
    // Choice 1 selects side 1 and puts 0xFF in side_choice_a. Choices 0 and 2 both select side 0
    // and differ in side_choice_b, 0xFF against 2. Any other value leaves the side and both
    // choices alone.
    switch (choice) {
    case 1:
        frontend::ram::current_side(rdram) = 1;
        ram::side_choice_a(rdram) = 0xFF;
        break;
    case 0:
        frontend::ram::current_side(rdram) = 0;
        ram::side_choice_b(rdram) = 0xFF;
        break;
    case 2:
        frontend::ram::current_side(rdram) = 0;
        ram::side_choice_b(rdram) = 2;
        break;
    default: break;
    }
}

// The two routines that also leave the section-56 scene behind.
void finish_with_screen_reset(const routine& r, uint16_t code) {
    // finish_end is not used here because the flag and the object pools are dealt with between
    // storing the code and requesting the scene.
    finish_start(r, 0);
    ram::fe_entry_code(r.rdram()) = code;
    kernel::ram::global_flags(r.rdram()) &= static_cast<uint8_t>(~flag_section_56);
    r.call(fn::reset_screen_object_pools);
    r.call(kernel::fn::request_scene, scene_front_end);
}

void finish_match_to_front_end_h(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::finish_match_to_front_end_h);
    // The mode is read before the finishing steps run, so the code follows the mode the match was
    // left in: 19 for modes 7, 10 and 13, otherwise 10.
    const uint8_t mode = match_mode(rdram);
    finish_with_screen_reset(r, mode == 7 || mode == 10 || mode == 13 ? 19 : 10);
}

void finish_match_to_front_end_i(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::finish_match_to_front_end_i);
    finish_with_screen_reset(r, 0);
}

void set_entry_code_from_mode(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_entry_code_from_mode);
    // Stored ahead of the match, while the mode is still the one the front end chose;
    // request_scene_after_front_end can change mode 5 to 9 later.
    frontend::ram::skipped_match_entry_code(rdram) = load<uint8_t>(rdram, entry_codes_by_mode + match_mode(rdram));
}

// First link of the exit chain. Each later step installs the next one by its address in the game's
// memory, not by a host pointer. The kind is stored now and used in the last step.
void begin_front_end_exit(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::begin_front_end_exit);
    const uint8_t kind = r.arg<uint8_t>();
    play_screen_exit_sound(r);
    exit_kind(rdram) = kind;
    // Exit style 5 has no fade to wait for, so it goes straight to the shutdown step.
    if (ram::exit_style(rdram) == no_fade_style) {
        r.call(frontend::fn::set_next_step, fn::front_end_exit_shutdown_step.addr.vram);
        return;
    }
    // The fade is started before the step that waits for it is installed.
    r.call(fn::start_fade_level_up, exit_fade_kind, exit_fade_frames);
    r.call(frontend::fn::set_next_step, fn::front_end_exit_fade_step.addr.vram);
}

void begin_front_end_exit_kind_0(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::begin_front_end_exit_kind_0);
    r.call(fn::begin_front_end_exit, 0u);
}

void begin_front_end_exit_kind1(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::begin_front_end_exit_kind1);
    // Kind 1 is the one exit that calls a hook before the common start.
    r.call(scene3d::fn::empty_exit_hook);
    r.call(fn::begin_front_end_exit, 1u);
}

void begin_front_end_exit_kind2(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::begin_front_end_exit_kind2);
    r.call(fn::begin_front_end_exit, 2u);
}

void begin_front_end_exit_kind3(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::begin_front_end_exit_kind3);
    r.call(fn::begin_front_end_exit, 3u);
}

// Changes the kind without starting an exit; an exit already under way picks up the new value in
// its last step.
void set_front_end_exit_kind(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_front_end_exit_kind);
    exit_kind(rdram) = r.arg<uint8_t>();
}

void front_end_exit_fade_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::front_end_exit_fade_step);
    // While the fade runs, this returns without naming a next step, so the step stays in place and
    // tests the bit again.
    if ((frontend::ram::fe_status(rdram) & fade_running) != 0) {
        return;
    }
    r.call(frontend::fn::set_next_step, fn::front_end_exit_shutdown_step.addr.vram);
}

void front_end_exit_shutdown_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::front_end_exit_shutdown_step);
    const uint32_t task = r.arg<uint32_t>();
    // The screen's task is torn down before the display it belongs to is shut down.
    r.call(fn::tear_down_screen, task);
    shut_down_front_end_display(r);
    const uint8_t frames = ram::exit_delay_frames(rdram);
    // A delay of 0 installs the file step directly; otherwise the same step follows after the
    // given number of frames.
    if (frames == 0) {
        r.call(frontend::fn::set_next_step, fn::front_end_exit_file_step.addr.vram);
    } else {
        r.call(frontend::fn::wait_frames_then, fn::front_end_exit_file_step.addr.vram, uint32_t{frames});
    }
}

void front_end_exit_file_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::front_end_exit_file_step);
    if (r.call<uint32_t>(kernel::fn::queue_file_list_801be470_once) == 0) {
        // Queued just now: the teams are prepared once the frame sequence has loaded it.
        r.call(frontend::fn::wait_frames_then, fn::front_end_exit_team_step.addr.vram, list_settle_frames);
    } else {
        // Nothing was queued by this call, so no settling frames are needed.
        r.call(frontend::fn::set_next_step, fn::front_end_exit_team_step.addr.vram);
    }
}

void front_end_exit_team_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::front_end_exit_team_step);
    // The set-up runs to its end before the scene request is installed as the next step, so the
    // request finds the teams prepared.
    r.call(fn::front_end_exit_team_setup);
    r.call(frontend::fn::set_next_step, fn::request_scene_after_front_end.addr.vram);
}

void store_attr7_bit4_flags(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::store_attr7_bit4_flags);
    const uint32_t side = r.arg<uint32_t>();
    // The stride of 22 bytes must match the squad_members stride with which
    // restore_player_flag61_bit2 reads these copies. Eleven entries are written per side.
    const mem_span<uint8_t> flags = r.span<uint8_t>(ram::mark_copies + 22 * side, lineup_slots);
    for (uint32_t slot = 0; slot < lineup_slots; slot++) {
        // Comparing with 1 relies on the attribute tests returning exactly 1 or 0.
        flags[slot] = r.call<uint32_t>(fn::test_player_attr7_bit_4, side, slot) == 1 ? 1 : 0;
    }
}

// Prepares both teams for the match. What differs between a new match and one in progress is
// confined to the branch on match_in_progress; mode 5 also skips the set-aside and tactics steps.
void front_end_exit_team_setup(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::front_end_exit_team_setup);
    const bool drill = match_mode(rdram) == 5;
    r.call(fn::set_entry_code_from_mode);
    r.call(fn::reset_bytes_8013087a);
    r.call(fn::reset_team_byte_pairs_11c0);
    // A new match saves the line-ups as its starting point; a match already in progress counts
    // what has changed and leaves the saved ones alone.
    if (ram::match_in_progress(rdram) == 0) {
        r.call(fn::save_lineups);
        r.call(fn::copy_team_setup_bytes_to_sides);
        r.call(fn::copy_team_byte_to_sides);
        if (!drill) {
            r.call(frontend::fn::collect_set_aside);
        }
    } else {
        r.call(fn::count_lineup_changes);
    }
    // Runs after either branch, so the teams' orders take the line-ups as that branch left them.
    r.call(fn::store_lineups_to_teams);
    r.call(fn::mark_players_attr7_bit_2);
    r.call(fn::store_attr7_bit4_flags, 0u);
    r.call(fn::store_attr7_bit4_flags, 1u);
    front_end_return_code(rdram) = 0;
    r.call(fn::set_five_bytes_80130873_by_config);
    if (!drill) {
        r.call(frontend::fn::prepare_tactics_for_match);
    }
    r.call(gfx2d::fn::copy_squad_display_names);
    // Variant 2 is for mode 5 with sub-mode 1; every other combination gets 1.
    r.call(gfx2d::fn::set_element_draw_variant, drill && ram::sub_mode(rdram) == 1 ? 2u : 1u);
}

// The match scene once the display is in high resolution: the presentation for scene mode 9
// (which scene mode 12 becomes when the set-up byte is 3), the match otherwise.
uint32_t presentation_in_scene_mode_9(uint8_t* rdram) {
    // The kind is set to 3 on the presentation path alone; a plain match leaves it unchanged.
    if (match_scene_mode(rdram) != 9) {
        return scene_match;
    }
    ::us::ram::penalty_scene_kind(rdram) = 3;
    return scene_presentation;
}

uint32_t scene_by_scene_mode(uint8_t* rdram) {
    // Scene mode 12 in period 3 is switched to 9 and returns at once. Falling through to the call
    // below would find mode 9 and replace the kind 1 with 3.
    if (match_scene_mode(rdram) == 12 && ram::match_period(rdram) == 3) {
        ::us::ram::penalty_scene_kind(rdram) = 1;
        match_scene_mode(rdram) = 9;
        return scene_presentation;
    }
    return presentation_in_scene_mode_9(rdram);
}

// Match mode 3, and mode 5 with an unknown sub-mode, from the resolution on.
uint32_t scene_for_mode_3(const routine& r) {
    uint8_t* rdram = r.rdram();
    r.call(kernel::fn::set_display_resolution, 1u);
    // These steps belong to the first entry into the match. Coming back from the front end with
    // the flag at 1 skips them, so the entry is not counted twice.
    if (ram::match_in_progress(rdram) == 0) {
        ram::match_in_progress(rdram) = 1;
        r.call(scene3d::fn::clear_match_flag_bit1);
        if (match_mode(rdram) == 5) {
            r.call(fn::count_current_entry);
        }
    }
    return presentation_in_scene_mode_9(rdram);
}

// Adds its bit to the current state's word and keeps the bits already requested.
void reload_modules(const routine& r) { game_state::current(r).overlay_group_word() |= group_reload_modules; }

// Last step of the exit chain. It picks a scene from the exit kind or the match mode, requests it,
// and then switches special teams over to their match ids.
void request_scene_after_front_end(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::request_scene_after_front_end);
    r.call(fn::apply_stored_match_settings);
    kernel::ram::global_flags(rdram) = 0;
    game_state_half_14(rdram) = 1;
    const uint8_t kind = exit_kind(rdram);
    // Kinds 1 to 3 do not lead through the mode choice, so they return before the team ids are
    // saved or changed. Kind 0 and values above 3 go on.
    if (kind >= 1 && kind <= 3) {
        r.call(kernel::fn::request_scene, exit_scenes[kind]);
        return;
    }
    uint32_t scene = scene_match;
    // The mode is taken as signed, so values from 0x80 up end in the default case.
    switch (static_cast<int8_t>(match_mode(rdram))) {
    case 2:
        r.call(kernel::fn::set_display_resolution, 1u);
        ::us::ram::penalty_scene_kind(rdram) = 0;
        scene = scene_presentation;
        break;
    // Keeps scene_match from above. The mode byte is set up just on the first pass, while
    // match_flag_b is still 0.
    case 4:
        r.call(kernel::fn::set_display_resolution, 1u);
        reload_modules(r);
        r.call(fn::reset_team_match_fields);
        if (match_flag_b(rdram) == 0) {
            match_flag_b(rdram) = 1;
            r.call(scene3d::fn::set_mode_byte_from_setting);
        }
        break;
    case 5:
        reload_modules(r);
        if (ram::sub_mode(rdram) == 2) {
            // Sub-mode 2 turns match mode 5 into 9, so later tests for mode 5 no longer hold. The
            // scene stays scene_match, and no display resolution is set here.
            match_mode(rdram) = 9;
            match::ram::practice_drill(rdram) = sub_mode_setting(rdram);
            r.call(scene3d::fn::init_drill_record);
            match_scene_mode(rdram) = 1;
        } else if (ram::sub_mode(rdram) == 1) {
            match::ram::control_layout(rdram) = 4;
            // Requests its scene itself because flag_match_routine is cleared after the request.
            // Setting scene to scene_drill then keeps the common request below from asking a
            // second time.
            r.call(kernel::fn::request_scene, scene_drill);
            kernel::ram::global_flags(rdram) &= static_cast<uint8_t>(~kernel::ram::flag_match_routine);
            r.call(scene3d::fn::clear_match_flag_bit1);
            scene = scene_drill;
        } else {
            // Any other sub-mode shares the path of match mode 3, with the extra entry count for
            // mode 5.
            scene = scene_for_mode_3(r);
        }
        break;
    case 3:
        reload_modules(r);
        scene = scene_for_mode_3(r);
        break;
    default:
        if (ram::match_in_progress(rdram) == 0) {
            ram::match_in_progress(rdram) = 1;
        }
        // Scene mode 0 goes to its own scene without a call to set the display resolution; the
        // others set it first and may end in the presentation.
        if (match_scene_mode(rdram) == 0) {
            scene = scene_match_world_zero;
        } else {
            r.call(kernel::fn::set_display_resolution, 1u);
            scene = scene_by_scene_mode(rdram);
        }
        break;
    }
    if (scene != scene_drill) {
        r.call(kernel::fn::request_scene, scene);
    }
    // The order of these three calls matters. The records are picked by the real ids, the ids are
    // saved, and then they are overwritten. If side 0 plays as 108 and the ids were changed first,
    // the record of 106 would be copied and 108 could not be restored.
    r.call(fn::store_special_team_records, uint32_t{load<uint8_t>(rdram, team_id_bytes[0])},
           uint32_t{load<uint8_t>(rdram, team_id_bytes[1])});
    r.call(fn::save_team_ids_for_match);
    r.call(fn::normalise_special_team_ids);
}

// For each side with a special team, copies its chosen 26-byte record to the fixed place used
// during the match. A side with any other team is skipped and its record in use stays as it was.
void store_special_team_records(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::store_special_team_records);
    const auto [a, b] = r.args<uint8_t, uint8_t>();
    if (!keeps_special_teams(rdram)) {
        return;
    }
    const uint8_t ids[2] = {a, b};
    for (uint32_t side = 0; side < 2; side++) {
        if (!special_team(ids[side])) {
            continue;
        }
        const uint32_t selector = r.at(ram::special_team_selectors, side);
        // Checked before the address is formed, since a larger selector would read past the last
        // set. The run stops here instead of copying wrong bytes.
        if (selector > highest_selector) [[unlikely]] {
            r.fatal("record selector %u of side %u is past the four record sets\n", selector, side);
        }
        // The selector picks the set and the id the record within it: selector 2 and id 107 give 6
        // * 2 + 1 = 13, which is 338 bytes into the side's block.
        const uint32_t record = records_per_set * selector + (ids[side] - first_special_team);
        const mem_span<uint8_t> from =
            r.span<uint8_t>(special_records[side] + special_record_bytes * record, special_record_bytes);
        const mem_span<uint8_t> to = r.span<uint8_t>(records_in_use[side], special_record_bytes);
        for (uint32_t i = 0; i < special_record_bytes; i++) {
            to[i] = from[i].get();
        }
    }
}

// Has to run before normalise_special_team_ids. Both ids are kept, special or not, so the restore
// can write both back without a test.
void save_team_ids_for_match(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::save_team_ids_for_match);
    if (!keeps_special_teams(rdram)) {
        return;
    }
    for (uint32_t side = 0; side < 2; side++) {
        r.at(saved_team_ids, side) = load<uint8_t>(rdram, team_id_bytes[side]);
    }
}

// Gives each side its own fixed id, whichever special team it chose: 108 against 106 becomes 106
// against 107, and 107 on both sides also ends as two different ids. A team outside 106 to 108
// keeps its id.
void normalise_special_team_ids(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::normalise_special_team_ids);
    if (!keeps_special_teams(rdram)) {
        return;
    }
    const uint8_t fixed[2] = {special_id_side_0, special_id_side_1};
    for (uint32_t side = 0; side < 2; side++) {
        if (special_team(load<uint8_t>(rdram, team_id_bytes[side]))) {
            store<uint8_t>(rdram, team_id_bytes[side], fixed[side]);
        }
    }
}

} // namespace

// Static storage keeps the entries alive after the return. The steps of the exit chain are listed
// along with the routines that start it.
routine_table match_handover_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(restore_team_ids_after_match),
        US_ROUTINE(finish_match_common),
        US_ROUTINE(finish_match_hook),
        US_ROUTINE(finish_match_to_front_end),
        US_ROUTINE(finish_match_to_front_end_b),
        US_ROUTINE(finish_match_to_front_end_c),
        US_ROUTINE(finish_match_to_front_end_d),
        US_ROUTINE(finish_match_to_front_end_e),
        US_ROUTINE(finish_match_to_front_end_f),
        US_ROUTINE(finish_match_to_front_end_g),
        US_ROUTINE(finish_match_to_front_end_h),
        US_ROUTINE(finish_match_to_front_end_i),
        US_ROUTINE(set_entry_code_from_mode),
        US_ROUTINE(begin_front_end_exit),
        US_ROUTINE(begin_front_end_exit_kind_0),
        US_ROUTINE(begin_front_end_exit_kind1),
        US_ROUTINE(begin_front_end_exit_kind2),
        US_ROUTINE(begin_front_end_exit_kind3),
        US_ROUTINE(set_front_end_exit_kind),
        US_ROUTINE(front_end_exit_fade_step),
        US_ROUTINE(front_end_exit_shutdown_step),
        US_ROUTINE(front_end_exit_file_step),
        US_ROUTINE(front_end_exit_team_step),
        US_ROUTINE(store_attr7_bit4_flags),
        US_ROUTINE(front_end_exit_team_setup),
        US_ROUTINE(request_scene_after_front_end),
        US_ROUTINE(store_special_team_records),
        US_ROUTINE(save_team_ids_for_match),
        US_ROUTINE(normalise_special_team_ids),
    };
    return {main_segment, table};
}

} // namespace us::engine

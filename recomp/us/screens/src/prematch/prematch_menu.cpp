// The pre-match menu: both sides' squad plates, a team object per side and one menu per side.
// Each side moves its cursor, cycles two three-state settings and confirms with A; once both
// have confirmed the screen leaves with side 0's item + 1 (after a pak check when a running
// match's break is left through item 0 of both sides). B un-confirms, resets the item, or leaves
// backwards; a side-1 code still pending from the last visit is forwarded without showing the
// screen. The two getters let the computer sides' scripted input read a side's cursor and
// confirmation.
#include "us_screens/routines.hpp"

#include <cstdint>

#include "../screen_input.hpp"
#include "prematch_flow.hpp"
#include "prematch_menu.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/addresses/prematch_screens.hpp"
#include "us_common/match_setup.hpp"
#include "us_common/routine.hpp"
#include "us_common/scene_object.hpp"
#include "us_common/teams.hpp"

namespace us::screens::s34 {
namespace {

using namespace prematch;
namespace shared = frontend::shared;

// Frame counts. The normal way in waits 6 frames, then 8 after each of the two queueing steps, so
// 22 frames of waiting lie between the pending check and the set-up. The 4 frames pass between the
// last confirmation and the leave step.
constexpr int16_t pending_wait = 6, file_wait = 8, commit_wait = 4;
constexpr uint8_t no_fade = 5, pak_path_style = 1;
// A on this item is refused in configuration 8; other configurations accept it.
constexpr int8_t refused_item = 5;
constexpr uint8_t configuration_without_players = 8;
// The controller table has one row of 9 configurations per side, which makes this the row stride:
// side 1, configuration 2 is entry 9 * 1 + 2 = 11.
constexpr uint32_t configurations = 9;
// Bits of flag word A raised when a setting changes: bits 4 and 5 for setting B, bits 2 and 3 for
// setting A.
constexpr uint32_t setting_b_flags = 0x30, setting_a_flags = 0x0C;
constexpr uint32_t start_request_flag = 0x10000000;
// The four entries of 66 bytes fill 264 bytes of the team record, from 0xC56 up to but not
// including 0xD5E. Their numbers are single bytes at 0xE0F to 0xE12.
constexpr uint32_t custom_entries = 4, custom_entry_bytes = 66, custom_entries_offset = 0xC56,
                   custom_numbers_offset = 0xE0F, stored_custom_entries = 16;

// The return bytes: +0/+1 side 0/1 chose item 0, +2/+3 the items, +4/+5 the items + 1 (0xFF
// none).
constexpr global_array<uint8_t, 6> choice_bytes{::us::ram::side_choice_bytes};
// Code adds the side to the first name of each pair: item_0 + 1 is side 1's item. The items + 1
// have no names and are reached as item_0 + 2 + side.
enum choice_byte : uint32_t { chose_first_0 = 0, chose_first_1, item_0, item_1 };

uint8_t side(const routine& r) { return static_cast<uint8_t>(frontend::ram::current_side(r.rdram()).get()); }
uint8_t match_mode(const routine& r) { return kernel::ram::match_mode(r.rdram()); }
bool in_match(const routine& r) { return ::us::ram::match_in_progress(r.rdram()) == 1; }
mem_ref<int8_t> choice(const routine& r, uint32_t s) { return r.at(ram::prematch_choice, s); }
// 1 once the side has confirmed, 0 before. Like choice(), this returns a reference into game
// memory, so assigning to it changes the state that the getters report.
mem_ref<int8_t> ready(const routine& r, uint32_t s) { return r.at(ram::prematch_ready, s); }

void enter_prematch_menu(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::enter_prematch_menu);
    // The variant is kept for setup_prematch_menu, which picks the sprite root by it several steps
    // later. This entry rebuilds the plates without asking.
    ram::prematch_menu_variant(rdram) = 0;
    build_side0_plates(r, fn::build_side1_plates_when_ready);
}

void enter_prematch_menu_v1(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::enter_prematch_menu_v1);
    ram::prematch_menu_variant(rdram) = 1;
    // The plates are rebuilt only when the flag is 1; otherwise both waiting steps are skipped and
    // the menu goes straight to the pending check.
    if (prematch::ram::rebuild_side0_plates(rdram) == 1) {
        build_side0_plates(r, fn::build_side1_plates_when_ready);
    } else {
        r.call(frontend::fn::set_next_step, fn::prematch_menu_check_pending);
    }
}

void build_side1_plates_when_ready(uint8_t* rdram, recomp_context* ctx) {
    // The next step is set only when the builder is idle, so until then this step stays current
    // and asks again. Side 1's build must not start while side 0's is still running.
    build_side1_plates_when_idle(routine(rdram, ctx, fn::build_side1_plates_when_ready), fn::wait_side1_plates);
}

void wait_side1_plates(uint8_t* rdram, recomp_context* ctx) {
    when_plates_idle(routine(rdram, ctx, fn::wait_side1_plates), fn::prematch_menu_check_pending);
}

void prematch_menu_check_pending(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::prematch_menu_check_pending);
    // Both entries pass through here, so a request to rebuild the plates is used up by one visit,
    // whether or not this visit acted on it.
    prematch::ram::rebuild_side0_plates(rdram) = 0;
    prematch::ram::prematch_entered(rdram) = 1;
    // The byte is read as signed, so 0xFF, meaning none, becomes -1 and takes the normal way in.
    // Zero and above is an exit code to forward.
    const int8_t pending = ::us::ram::side_choice_b(rdram);
    if (pending < 0) {
        r.call(engine::fn::clear_byte_80079e6c);
        if (in_match(r) || match_mode(r) == 0) {
            r.call(frontend::fn::request_sound_2306_once);
        }
        r.call(frontend::fn::queue_frame_entry_1be4d8);
        r.call(frontend::fn::wait_frames_then, fn::prematch_menu_queue_files_a, pending_wait);
        return;
    }
    // Side 1's code from the last visit goes on at once; the exit keeps it.
    frontend::ram::current_side(rdram) = 1;
    r.call(engine::fn::set_byte_80079e6c);
    // The transition style is set before the exit begins. This path leaves before any team object
    // or sprite task of the menu has been made, so there is none to register.
    r.call(engine::fn::set_transition_out_style, no_fade);
    r.call(engine::fn::begin_screen_exit, static_cast<uint8_t>(pending));
}

void prematch_menu_queue_files_a(uint8_t* rdram, recomp_context* ctx) {
    // The first of two chained queueing steps: this list, 8 frames, the second list, 8 frames,
    // then the set-up.
    queue_then(routine(rdram, ctx, fn::prematch_menu_queue_files_a), frontend::fn::queue_frame_entry_1be490,
               fn::prematch_menu_queue_files_b, file_wait);
}

void prematch_menu_queue_files_b(uint8_t* rdram, recomp_context* ctx) {
    queue_then(routine(rdram, ctx, fn::prematch_menu_queue_files_b), frontend::fn::queue_frame_entry_1be488,
               fn::setup_prematch_menu, file_wait);
}

void init_prematch_state(const routine& r) {
    uint8_t* rdram = r.rdram();
    shared::ram::screen_layer_flags(rdram) = screen_layer_effects;
    for (uint32_t s = 0; s < sides; s++) {
        // The last visit's return bytes become the starting state, with the "chose item 0" byte
        // used as the confirmation. If they are unchanged, a side that left on item 0 comes back
        // already confirmed on it, while one that left on item 2 comes back on item 2 unconfirmed.
        choice(r, s) = static_cast<int8_t>(r.at(choice_bytes, item_0 + s).get());
        ready(r, s) = static_cast<int8_t>(r.at(choice_bytes, chose_first_0 + s).get());
    }
    // Leaving backwards is allowed only while no match is in progress; prematch_menu_on_b reads
    // this before its last stage.
    ram::prematch_back_allowed(rdram) = ::us::ram::match_in_progress(rdram) == 0 ? 1 : 0;
    map_display_slots(r, ram::prematch_slot_side);
    for (uint32_t s = 0; s < sides; s++) {
        r.at(ram::prematch_setting_a, s) = 0;
        r.at(ram::prematch_setting_b, s) = 0;
        r.at(ram::prematch_pair_index, s) = static_cast<uint8_t>(s);
    }
    // The per-side index bytes count only in match mode 8.
    for (uint32_t s = 0; s < sides; s++) {
        // Mode 8 takes the pair index from the participant byte. Every other mode clears that byte
        // instead, so no old index is left behind, and uses the side number.
        if (match_mode(r) == 8) {
            r.at(ram::prematch_pair_index, s) = r.at(frontend::ram::side_participant_indexes, s).get();
        } else {
            r.at(frontend::ram::side_participant_indexes, s) = 0;
            r.at(ram::prematch_pair_index, s) = static_cast<uint8_t>(s);
        }
    }
}

void create_prematch_team_objects(const routine& r) {
    constexpr uint32_t drawn_flag = 0x80;
    constexpr float start_turn = 75.0f;
    // Object 0 is made for the side that is current at this moment and object 1 for the other one.
    // Side 0 has to be current here for the index to equal the side.
    r.at(ram::prematch_team_objects, 0) = r.call(frontend::fn::create_team_object_current_side, 0, 0);
    r.at(ram::prematch_team_objects, 1) = r.call(frontend::fn::create_team_object_other_side, 0, 0);
    for (uint32_t s = 0; s < sides; s++) {
        const auto object = r.view<scene_object>(r.at(ram::prematch_team_objects, s));
        object.alpha() = 0;
        r.call(engine::fn::clear_object_flag_4000, object.addr());
        // The two objects get mirrored starting values, 75 and -75. They also start with alpha 0
        // and the drawn bit cleared, so neither shows at once.
        object.word_64_float() = s == 0 ? start_turn : -start_turn;
        object.flags() = object.flags() & ~drawn_flag;
    }
}

void setup_prematch_menu(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::setup_prematch_menu);
    // The line-ups and both team records are prepared first. The screen reset then comes before
    // the clip windows, team objects and sprite tasks, which are set up on the fresh screen.
    r.call(gfx2d::fn::prepare_team_lineups);
    r.call(gfx2d::fn::fix_up_team_record, 0);
    r.call(gfx2d::fn::fix_up_team_record, 1);
    r.call(engine::fn::reset_side0_setup);
    r.call(engine::fn::reset_front_end_screen, ram::prematch_screen_data);
    r.call(engine::fn::set_front_end_flag_08);
    mark_screen_set_up(r);
    r.call(engine::fn::set_byte_80079e6c);
    set_dpad_repeat(r);
    struct window {
        int16_t left, top, right, bottom;
    };
    // Entries 0 to 3 in order, all 128 high. The first pair splits x 64-256 at 176, giving widths
    // of 112 and 80; the second pair splits the full 320 at 160.
    static constexpr window windows[] = {{64, 0, 176, 128}, {176, 0, 256, 128}, {0, 0, 160, 128}, {160, 0, 320, 128}};
    uint8_t entry = 0;
    for (const window& w : windows) {
        r.call(engine::fn::set_clip_window, entry++, w.left, w.top, w.right, w.bottom);
    }
    // The cursors, confirmations and settings are filled in before the sprite root is created
    // below, so sprite routines that read them find this visit's values.
    init_prematch_state(r);
    create_prematch_team_objects(r);
    r.call(shared::fn::spawn_sprite_block_chain, 16);
    r.call(frontend::fn::create_sprite_task,
           ram::prematch_menu_variant(rdram) == 1 ? ram::prematch_sprite_root_v1 : ram::prematch_sprite_root);
    r.call(shared::fn::reset_draw_states_0_4);
    r.call(shared::fn::setup_screen_layer_0);
    r.call(shared::fn::setup_screen_layers_3_4);
    r.call(shared::fn::setup_screen_layers_1_2);
    // The shared sprite steps that ask for a side's item run only while this is 1.
    frontend::ram::input_context(rdram) = 1;
    r.call(engine::fn::finish_screen_entry_effect);
    // The entry runs for 40 frames and hands over to prematch_menu_wait_entry, which holds the
    // menu back until the effect's status bit clears. No menu input is read before then.
    r.call(engine::fn::begin_screen_entry, fn::prematch_menu_wait_entry, entry_effect_frames);
}

void prematch_menu_wait_entry(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::prematch_menu_wait_entry);
    if (entry_effect_done(r)) {
        r.call(frontend::fn::set_next_step, fn::prematch_menu_frame);
    }
}

// B or Start count for a side only when the configuration table gives that button to it.
bool table_gives(const routine& r, uint8_t s, int32_t configuration) {
    // The entry must hold the side's own number: side 1 in configuration 3 reads entry 9 + 3 = 12
    // and needs a 1 there. The configuration must be 0 to 8, because 9 for side 0 would already
    // read side 1's row.
    return r.at(match::ram::controller_assignment, configurations * s + static_cast<uint32_t>(configuration)).get() ==
           s;
}

void register_team_objects(const routine& r) {
    // Both ways out that follow a set-up call this: the commit after the second confirmation and
    // the exit backwards.
    for (uint32_t s = 0; s < sides; s++) {
        r.call(engine::fn::add_to_slot_table, r.at(ram::prematch_team_objects, s).get());
    }
}

void prematch_menu_on_b(const routine& r) {
    const uint8_t s = side(r);
    // Each press undoes one stage. For a side confirmed on item 2, the first B takes back the
    // confirmation, the second returns the cursor to item 0 and the third leaves, if going back is
    // allowed. The other side's state is not touched.
    if (ready(r, s) == 1) {
        ready(r, s) = 0;
    } else if (choice(r, s) != 0) {
        choice(r, s) = 0;
    } else if (ram::prematch_back_allowed(r.rdram()) == 1) {
        r.call(engine::fn::reset_bytes_8013087a);
        r.call(engine::fn::reset_bytes_80130881_pair);
        r.call(gfx2d::fn::clear_lineups_prepared);
        r.call(frontend::fn::set_next_step, fn::prematch_menu_back_exit);
    }
}

void prematch_menu_on_start(const routine& r) {
    uint8_t* rdram = r.rdram();
    // The text slots are cleared before the checks below, so this happens even when the Start
    // press is then refused.
    r.call(kernel::fn::clear_text_slots);
    const uint8_t s = side(r);
    const uint8_t active = match::ram::control_layout(rdram);
    // Start is refused in match mode 5. Otherwise configuration 8 accepts it from either side, and
    // the rest need the controller table to give the button to this side.
    if (match_mode(r) == 5 || (active != configuration_without_players && !table_gives(r, s, active))) {
        return;
    }
    // Takes back the side's confirmation, so that A from the other side cannot commit the menu on
    // the strength of it.
    if (ready(r, s) == 1) {
        ready(r, s) = 0;
    }
    r.span<uint8_t>(frontend::ram::controller_use_bytes + frontend::ram::controller_use_stride * s, 1)[0] = 1;
    const team_record team = r.at(::us::ram::team_records, s);
    // The request is added with an OR, which leaves the team's other flags as they are.
    team.flags_ea4() = team.flags_ea4() | start_request_flag;
}

void prematch_menu_frame(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::prematch_menu_frame);
    const auto [task, object] = r.args<uint32_t, uint32_t>();
    r.call(shared::fn::scroll_screen_layers_3_4);
    r.call(shared::fn::update_screen_layers_1_2);
    // The handlers find their side through this global and not through an argument, so it has to
    // match the loop index. The flip at the end of each pass takes it 0, 1, 0, and it is back at
    // side 0 after the loop.
    frontend::ram::current_side(rdram) = 0;
    for (uint8_t i = 0; i < sides; i++) {
        const int8_t mode = ::us::ram::match_control_mode(rdram);
        const bool back_rule = ::us::ram::match_in_progress(rdram) == 0;
        // At most one branch runs per side and frame, so a B or Start press that is taken here
        // keeps the cursor and A handlers from running for that side. B counts only while no match
        // is in progress.
        if (back_rule && table_gives(r, i, mode) && (pad_buttons(r, i) & button_b) != 0) {
            prematch_menu_on_b(r);
        } else if ((pad_buttons(r, i) & button_start) != 0) {
            prematch_menu_on_start(r);
        } else {
            // B and Start above are read from the pad with the side's own number, while the menu
            // input comes from the port assigned to the side, which can be a different controller.
            const uint8_t controller = r.span<uint8_t>(::us::ram::side_ports + i, 1)[0];
            dispatch_menu_input(r, task, object, ram::prematch_input_handlers, repeat_buttons(r, controller));
            // With no controller in the match, controller 0's B serves as well.
            if (back_rule && mode == configuration_without_players && i == 0 && (pad_buttons(r, 0) & button_b) != 0) {
                prematch_menu_on_b(r);
            }
        }
        // Must stay after all three branches, since each of them works on the current side.
        frontend::ram::current_side(rdram) = static_cast<int8_t>(1 - frontend::ram::current_side(rdram));
    }
}

// Custom entry j of a side's team is numbered 1-16 in save item 4; 0 means none.
void load_team_custom_entries(const routine& r) {
    for (uint8_t s = 0; s < sides; s++) {
        const team_record team = r.at(::us::ram::team_records, s);
        // The save slot follows the side only when the side's selector is 1; otherwise slot 0 is
        // used for either side.
        const uint8_t slot = r.at(engine::ram::special_team_selectors, s) == 1 ? s : 0;
        for (uint32_t j = 0; j < custom_entries; j++) {
            const uint8_t number = r.span<uint8_t>(team.addr() + custom_numbers_offset + j, 1)[0];
            // Empty and out-of-range numbers are skipped, so the entry already in the team record
            // stays. For j = 2 with number 5, stored entry 4 is loaded to 0xC56 + 132 = 0xCDA.
            if (number == 0 || number > stored_custom_entries) {
                continue;
            }
            r.call(engine::fn::load_save_item4, slot, static_cast<uint8_t>(number - 1),
                   team.addr() + custom_entries_offset + custom_entry_bytes * j);
        }
    }
}

void commit_prematch_choices(const routine& r) {
    uint8_t* rdram = r.rdram();
    shared::ram::screen_layer_flags(rdram) = 0;
    for (uint32_t s = 0; s < sides; s++) {
        // For items 1 and 3, bytes +2 and +3 become 1 and 3, and +4 and +5 become 2 and 4. Bytes
        // +0 and +1 become 0, as neither side chose item 0.
        const int8_t c = choice(r, s);
        r.at(choice_bytes, item_0 + s) = static_cast<uint8_t>(c);
        r.at(choice_bytes, item_0 + 2 + s) = static_cast<uint8_t>(c + 1);
    }
    for (uint32_t s = 0; s < sides; s++) {
        // init_prematch_state reads these bytes back as the confirmations on the next visit.
        r.at(choice_bytes, chose_first_0 + s) = choice(r, s) == 0 ? 1 : 0;
    }
    ::us::ram::saved_option_choice(rdram) = 0;
    load_team_custom_entries(r);
}

void prematch_menu_on_a(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::prematch_menu_on_a);
    const uint8_t s = side(r);
    // The refusal comes before anything is changed, so the side stays unconfirmed and only the
    // refusal sound is requested.
    if (::us::ram::match_control_mode(rdram) == configuration_without_players && choice(r, s) == refused_item) {
        r.call(frontend::fn::request_sound_337);
        return;
    }
    // A second A from a confirmed side makes no sound and changes nothing here, but it still goes
    // on to the check of the other side.
    if (ready(r, s) == 0) {
        ready(r, s) = 1;
        r.call(frontend::fn::request_sound_256);
    }
    // The commit happens in the press that finds both sides confirmed. A side that came back
    // confirmed from the last visit counts too, so one A from the other side can be enough.
    if (ready(r, 1u - s) != 1) {
        return;
    }
    // The return bytes are written before the leave step is scheduled.
    commit_prematch_choices(r);
    register_team_objects(r);
    r.call(frontend::fn::wait_frames_then, fn::prematch_menu_leave, commit_wait);
}

void prematch_menu_leave(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::prematch_menu_leave);
    const int8_t c0 = choice(r, 0);
    // The pak check applies only when a match is in progress and both sides chose item 0. Match
    // mode 5 uses the channel 0 check; the other modes check what the controller configuration
    // needs.
    if (in_match(r) && c0 == 0 && choice(r, 1) == 0) {
        const bool missing = match_mode(r) == 5 ? r.call<int32_t>(frontend::fn::init_paks_check_channel0) != 0
                                                : paks_missing_for_configuration(r);
        check_paks_then(r, missing, fn::prematch_menu_wait_pak_notice, fn::prematch_menu_exit_1);
        return;
    }
    // The exit code is side 0's item + 1, so item 2 leaves with 3. Side 1's code is not passed
    // here; it stays in the return bytes.
    r.call(engine::fn::begin_screen_exit, static_cast<uint8_t>(c0 + 1));
}

void prematch_menu_wait_pak_notice(uint8_t* rdram, recomp_context* ctx) {
    // The count of 1 means that only controller 0 can confirm the notice.
    wait_notice_a(routine(rdram, ctx, fn::prematch_menu_wait_pak_notice), 1, fn::prematch_menu_exit_1);
}

void prematch_menu_exit_1(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::prematch_menu_exit_1);
    // Code 1 is what item 0 gives on the ordinary way out as well (0 + 1); the difference on this
    // path is the transition style, set before the exit begins.
    r.call(engine::fn::set_transition_out_style, pak_path_style);
    r.call(engine::fn::begin_screen_exit, uint8_t{1});
}

void prematch_menu_back_exit(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::prematch_menu_back_exit);
    register_team_objects(r);
    prematch::ram::prematch_left_back(rdram) = 1;
    // Items leave with their number + 1, so a choice on the menu starts at 1 and code 0 is left
    // for going back.
    r.call(engine::fn::begin_screen_exit, uint8_t{0});
}

} // namespace

// In match mode 8 the grid that lets a side move freely needs every league match undecided.
bool mode8_bytes_clear(const routine& r) {
    // Other modes answer true at once, so for them the stage test in prematch_grid decides alone.
    if (match_mode(r) != 8) {
        return true;
    }
    for (uint32_t k = 0; k < frontend::ram::league_matches; k++) {
        // One decided match is enough to answer false.
        if (r.at(frontend::ram::league_match_decided, k) != 0) {
            return false;
        }
    }
    return true;
}

// The menu grid of the coming match's mode; 0 when the cursor stays where it is.
uint32_t prematch_grid(const routine& r) {
    const bool back = ::us::ram::match_in_progress(r.rdram()) == 0;
    const uint8_t m = match_mode(r);
    // Wrapped in a lambda so that the engine is asked only when the mode is 7 or 13; the && in the
    // test below stops before the call for other modes.
    const auto category = [&r]() { return r.call<int32_t>(engine::fn::get_mode_category); };
    if (m == 3) {
        return back ? ram::prematch_grid_a : ram::prematch_grid_b;
    }
    if (m == 6 || m == 8 || m == 10 || (m == 7 && category() == 4) || (m == 13 && category() == 6)) {
        // At stage 0 with nothing decided, grid B is used whether or not a match is in progress.
        // Past that point grid C applies only between matches: mode 7 with category 4 at stage 1
        // and no match in progress gives grid C.
        if (engine::ram::competition_stage(r.rdram()) == 0 && mode8_bytes_clear(r)) {
            return ram::prematch_grid_b;
        }
        return back ? ram::prematch_grid_c : ram::prematch_grid_b;
    }
    // Modes 7 and 13 arrive here only when their category did not match above, so this test has to
    // stay below that one.
    if (m == 0 || m == 5 || m == 11 || m == 7 || m == 13) {
        return ram::prematch_grid_b;
    }
    // Reached by the modes not named above, such as mode 2. prematch_menu_move takes 0 as a sign
    // to leave the cursor alone.
    return 0;
}

namespace {

template <const routine_id& Id, uint8_t Direction>
void prematch_menu_move(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const uint8_t s = side(r);
    // A confirmed side cannot move its cursor; it has to take the confirmation back first. This
    // keeps the item fixed while the other side is still choosing.
    if (ready(r, s) == 1) {
        return;
    }
    const uint32_t grid = prematch_grid(r);
    if (grid != 0) {
        choice(r, s) = r.call<int8_t>(frontend::fn::move_menu_cursor, choice(r, s).get(), grid, Direction);
    }
}

template <const routine_id& Id, const global_array<uint8_t, 2>& Setting, uint32_t Flags>
void cycle_side_setting(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    r.call(frontend::fn::request_sound_257);
    const uint8_t s = side(r);
    const uint8_t v = r.at(Setting, s);
    // Steps 0, 1, 2 and back to 0. The test is >= 2, so a larger stray value also returns to 0.
    r.at(Setting, s) = v >= 2 ? 0 : static_cast<uint8_t>(v + 1);
    r.call(frontend::fn::set_fe_flag_a_of, 0, Flags);
    // With one side controlling both, the new value is copied to the other side. It overwrites
    // that side's setting and does not step it separately, so the two end up equal.
    if (::us::ram::single_side_control(rdram) == 1) {
        r.at(Setting, 1u - s) = r.at(Setting, s).get();
    }
}

void get_team_menu_page(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, frontend::fn::get_team_menu_page);
    // The argument is the side and must be 0 or 1: it indexes the table directly, and a negative
    // value would turn into a huge index after the cast.
    r.ret(static_cast<int32_t>(choice(r, static_cast<uint32_t>(r.arg<int8_t>())).get()));
}

void get_side_ready(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_side_ready);
    // The same rule holds for this side argument. The result is 1 for a confirmed side.
    r.ret(static_cast<int32_t>(ready(r, static_cast<uint32_t>(r.arg<int8_t>())).get()));
}

} // namespace

routine_table prematch_menu_routines() {
    // The four move entries share one body and differ in the direction, 0 to 3, passed as a
    // template argument. get_team_menu_page takes its id from the frontend namespace, so it is
    // entered with its own macro.
    static constexpr routine_entry table[] = {
        US_ROUTINE(enter_prematch_menu),
        US_ROUTINE(enter_prematch_menu_v1),
        US_ROUTINE(build_side1_plates_when_ready),
        US_ROUTINE(wait_side1_plates),
        US_ROUTINE(prematch_menu_check_pending),
        US_ROUTINE(prematch_menu_queue_files_a),
        US_ROUTINE(prematch_menu_queue_files_b),
        US_ROUTINE(setup_prematch_menu),
        US_ROUTINE(prematch_menu_wait_entry),
        US_ROUTINE(prematch_menu_frame),
        US_ROUTINE(prematch_menu_on_a),
        US_ROUTINE(prematch_menu_leave),
        US_ROUTINE(prematch_menu_wait_pak_notice),
        US_ROUTINE(prematch_menu_exit_1),
        US_ROUTINE(prematch_menu_back_exit),
        US_TEMPLATE_ROUTINE(prematch_menu_move_0, prematch_menu_move<fn::prematch_menu_move_0, 0>),
        US_TEMPLATE_ROUTINE(prematch_menu_move_1, prematch_menu_move<fn::prematch_menu_move_1, 1>),
        US_TEMPLATE_ROUTINE(prematch_menu_move_2, prematch_menu_move<fn::prematch_menu_move_2, 2>),
        US_TEMPLATE_ROUTINE(prematch_menu_move_3, prematch_menu_move<fn::prematch_menu_move_3, 3>),
        US_TEMPLATE_ROUTINE(cycle_side_setting_b,
                            cycle_side_setting<fn::cycle_side_setting_b, ram::prematch_setting_b, setting_b_flags>),
        US_TEMPLATE_ROUTINE(cycle_side_setting_a,
                            cycle_side_setting<fn::cycle_side_setting_a, ram::prematch_setting_a, setting_a_flags>),
        US_TEMPLATE_ROUTINE(prematch_menu_no_input, no_effect<fn::prematch_menu_no_input>),
        US_SECTION_ROUTINE(frontend, get_team_menu_page),
        US_ROUTINE(get_side_ready),
    };
    return {section, table};
}

} // namespace us::screens::s34

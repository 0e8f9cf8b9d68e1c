// The two bodies every go-to row runs: the load step's request for its group and the enter
// step's styles, extras and screen start; and the deferred group load that by-bit rows and the
// kernel's restart steps go through.
#include "go_to.hpp"
#include "screen_entry.hpp"

#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/match.hpp"
#include "us_frontend/routines.hpp"

namespace us::frontend::navigation {

namespace {

// Where the pre-checked go-tos continue when their test fails: a load step of group S.
constexpr uint32_t after_failed_check = 0x803B2688;
constexpr int16_t failed_check_frames = 50;

// Null means that no case matches. run_load_step stops on it, while load_pending_scene_group
// dereferences the result unchecked and therefore has to test its bit first.
const routine_id* loader_of(uint32_t group) {
    switch (group) {
    case group_r: return &fn::load_scene_group_r;
    case group_p: return &fn::load_scene_group_p;
    case group_q: return &fn::load_scene_group_q;
    case group_s: return &fn::load_scene_group_s;
    case group_t: return &fn::load_scene_group_t;
    case group_p2: return &fn::load_scene_group_p2;
    case group_u: return &fn::load_scene_group_u;
    case group_v: return &fn::load_scene_group_v;
    default: return nullptr;
    }
}

// The loader's low byte: 1 when the group was resident already.
bool load_group(const routine& r, const routine_id& loader) { return (r.call<uint32_t>(loader) & 0xFF) != 0; }

// A resident group moves on without a wait count. Otherwise the same step is reached through
// wait_frames_then with the caller's count: row.wait from a go-to, 9 from the deferred load.
void continue_after_load(const routine& r, bool resident, uint32_t step, int16_t wait) {
    if (resident) {
        r.call(fn::set_next_step, step);
    } else {
        r.call(fn::wait_frames_then, step, wait);
    }
}

// The lead-in of a load step; false when it ended the step.
bool run_lead_in(const routine& r, const go_to_row& row) {
    uint8_t* rdram = r.rdram();
    switch (row.lead) {
    case lead_in::direct:
        return true;
    case lead_in::store_resume:
        // The stored address is that of this load step, not of the enter step, so resuming there
        // runs the load request again.
        ram::resume_goto_step(rdram) = row.load;
        return true;
    case lead_in::check_3778:
    case lead_in::check_3670: {
        const routine_id& check = row.lead == lead_in::check_3778 ? fn::count_participants_qualified : fn::count_participants_top_two;
        // Only the low byte counts as the answer. On zero the step ends here: the group is not
        // requested and row.enter is not scheduled.
        if ((r.call<uint32_t>(check) & 0xFF) != 0) {
            return true;
        }
        r.call(fn::request_sound_7);
        r.call(fn::wait_frames_then, after_failed_check, failed_check_frames);
        return false;
    }
    case lead_in::unless_skipping:
        if (ram::skip_group_loads(rdram) == 0) {
            return true;
        }
        // No loader runs on this path. The enter step still follows, one frame later, and the
        // false below keeps run_load_step from naming a next step a second time.
        r.call(fn::wait_frames_then, row.enter, int16_t{1});
        return false;
    case lead_in::spawn_slot_data:
        r.call(fn::spawn_load_shared_slot_data);
        return true;
    case lead_in::store_progress:
        r.call(fn::store_grid_progress);
        return true;
    case lead_in::reset_team_loop:
        // Reset in the load step because the loop step runs once for each screen it shows;
        // clearing the index there would start again at the first team every time.
        ram::team_loop_index(rdram) = 0;
        return true;
    case lead_in::reset_entry_loop:
        ram::entry_loop_index(rdram) = 0;
        return true;
    }
    return true;
}

void run_extra(const routine& r, extra e) {
    uint8_t* rdram = r.rdram();
    switch (e) {
    case extra::none:
        break;
    case extra::clear_route_c:
        ram::route_word_c(rdram) = 0;
        break;
    case extra::clear_routes_a_b:
        ram::route_word_a(rdram) = 0;
        ram::route_word_b(rdram) = 0;
        break;
    case extra::competition_kind_1:
        engine::ram::mode_header_byte(rdram) = 1;
        break;
    case extra::competition_kind_8:
        engine::ram::mode_header_byte(rdram) = 8;
        break;
    // A row has one extra before the styles and one after, so two actions on the same side need a
    // value of their own.
    case extra::competition_kind_2_then_menu_tables:
        engine::ram::mode_header_byte(rdram) = 2;
        r.call(shared::fn::build_special_team_name_textures);
        break;
    case extra::menu_tables:
        r.call(shared::fn::build_special_team_name_textures);
        break;
    case extra::sound_1:
        r.call(fn::request_sound_1);
        break;
    case extra::team_screen_entered:
        ram::team_screen_entered(rdram) = 1;
        break;
    case extra::saved_data_check_1:
        r.call(engine::fn::get_saved_things_mask, uint32_t{1});
        break;
    case extra::saved_data_check_2:
        r.call(engine::fn::get_saved_things_mask, uint32_t{2});
        break;
    case extra::setup_then_option_menu_flag:
        r.call(fn::replay_saved_match_setup);
        ram::option_menu_after_saved_setup(rdram) = 1;
        break;
    case extra::setup_then_results_view:
        r.call(fn::replay_saved_match_setup);
        ram::knockout_round_results_view(rdram) = 1;
        break;
    case extra::match_mode_11:
        kernel::ram::match_mode(rdram) = 11;
        break;
    case extra::clear_edited_player_source:
        ram::edited_player_source(rdram) = 0;
        break;
    case extra::queue_file_lists:
        r.call(kernel::fn::queue_file_list_801be480);
        r.call(fn::queue_frame_entry_1be488);
        break;
    case extra::clear_grid_choice:
        ram::grid_choice(rdram) = 0;
        break;
    case extra::first_flag_record40:
        r.call(engine::fn::entry_counters_empty, uint32_t{0});
        break;
    case extra::reset_byte_pairs:
        r.call(fn::reset_bytes_8013087a_and_80130881);
        break;
    case extra::reset_byte_pairs_and_lineups:
        r.call(fn::reset_bytes_8013087a_and_80130881);
        r.call(gfx2d::fn::prepare_team_lineups);
        break;
    case extra::clear_mode8_side_bytes:
        r.call(fn::clear_mode8_side_bytes);
        break;
    case extra::clear_nav_flag_a:
        ram::nav_flag_a(rdram) = 0;
        break;
    case extra::clear_nav_flag_b:
        ram::nav_flag_b(rdram) = 0;
        break;
    case extra::side_setup_both:
        r.call(engine::fn::run_side_setup_both);
        break;
    }
}

// run_enter_step calls this after both extras, so the flags are read as those extras left them.
// by_nav_flag_a takes alt_table only for exactly 1, by_byte_0837 for anything but 0.
uint32_t exit_table_of(const routine& r, const go_to_row& row) {
    uint8_t* rdram = r.rdram();
    switch (row.pick) {
    case table_pick::fixed:
        break;
    case table_pick::by_mode: {
        const uint32_t table = r.call<uint32_t>(fn::select_exit_table_by_mode);
        // Besides being returned, the pick is stored at row.kept_word, so a by_mode row must give
        // a valid address there; the other picks ignore the field.
        r.span<uint32_t>(row.kept_word, 1)[0] = table;
        return table;
    }
    case table_pick::by_nav_flag_a:
        return ram::nav_flag_a(rdram) == 1 ? row.alt_table : row.table;
    case table_pick::by_byte_0837:
        return ram::competition_skip_flag(rdram) != 0 ? row.alt_table : row.table;
    }
    return row.table;
}

void set_styles(const routine& r, int8_t in, int8_t out) {
    // Both styles are sign-extended from int8_t: -1 is passed as 0xFFFFFFFF, not 0xFF.
    r.call(engine::fn::set_transition_in_style, static_cast<uint32_t>(in));
    r.call(engine::fn::set_transition_out_style, static_cast<uint32_t>(out));
}

} // namespace

void run_load_step(const routine& r, const go_to_row& row) {
    if (!run_lead_in(r, row)) {
        return;
    }
    // The deferred path only hands on the group and the enter step. load_pending_scene_group loads
    // five of the eight groups, so rows for group_p2, group_u and group_v need another form, or
    // their enter step runs without the load.
    if (row.form == load_form::by_bit) {
        r.call(fn::go_to_scene_group, row.group, row.enter);
        return;
    }
    const routine_id* loader = loader_of(row.group);
    if (loader == nullptr) {
        r.fatal("group bit 0x%X names no scene group\n", row.group);
    }
    const bool resident = load_group(r, *loader);
    if (row.form == load_form::always_wait) {
        // This form waits even for a resident group, 10 frames against 19 after a load, and
        // ignores row.wait.
        r.call(fn::wait_frames_then, row.enter, static_cast<int16_t>(resident ? 10 : 19));
        return;
    }
    continue_after_load(r, resident, row.enter, row.wait);
}

void run_enter_step(const routine& r, const go_to_row& fixed) {
    // decide gets a private copy, so a change made to it lasts for this run only and the constant
    // table stays as it is. A false from decide ends the step before any extra, style or screen
    // call.
    go_to_row row = fixed;
    if (row.decide != nullptr && !row.decide(r, row)) {
        return;
    }
    run_extra(r, row.before);
    // Only row.in is compared with keep_style; when it matches, row.out is ignored too and both
    // earlier styles stay in force.
    if (row.in != keep_style) {
        set_styles(r, row.in, row.out);
    }
    run_extra(r, row.after);
    r.call(engine::fn::call_with_task_object, row.entry, exit_table_of(r, row));
}

namespace {

void go_to_scene_group(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::go_to_scene_group);
    const auto [bit, step] = r.args<uint16_t, uint32_t>();
    // The request travels through RAM because the step it jumps to reads no arguments. There is
    // one slot, so both words must be written before the jump, and a second request made before
    // the load runs replaces the first.
    ram::pending_group_bit(rdram) = bit;
    ram::pending_group_step(rdram) = step;
    r.call(fn::goto_step_now, fn::load_pending_scene_group);
}

// A bit that names none of the five groups counts as resident.
void load_pending_scene_group(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::load_pending_scene_group);
    const uint32_t bit = ram::pending_group_bit(rdram);
    const uint32_t step = ram::pending_group_step(rdram);
    bool resident = true;
    // The test comes before loader_of because that gives null for an unknown bit. It also leaves
    // out group_p2, group_u and group_v, which loader_of does know.
    if (bit == group_r || bit == group_p || bit == group_q || bit == group_s || bit == group_t) {
        resident = load_group(r, *loader_of(bit));
    }
    continue_after_load(r, resident, step, 9);
}

} // namespace

} // namespace us::frontend::navigation

namespace us::frontend {

void begin_unplayed_match(const routine& r) {
    uint8_t* rdram = r.rdram();
    // The stored settings are applied first, so the period and entry code written next stand even
    // if the settings touch them. The lineup, event and player routines run after all three.
    r.call(engine::fn::apply_stored_match_settings);
    ram::match_period(rdram) = 1;
    engine::ram::fe_entry_code(rdram) = ram::skipped_match_entry_code(rdram).get();
    r.call(fn::reroll_lineup_attribute1);
    r.call(fn::draw_side_events_with_players);
    r.call(fn::apply_random_player_changes);
}

void enter_screen(const routine& r, uint32_t in, uint32_t out, uint32_t entry, uint32_t table) {
    // Unlike run_enter_step this sets the styles unconditionally, without a keep_style case. They
    // come before the entry call so that they are in place when the screen starts.
    r.call(engine::fn::set_transition_in_style, in);
    r.call(engine::fn::set_transition_out_style, out);
    r.call(engine::fn::call_with_task_object, entry, table);
}

routine_table deferred_group_routines() {
    using navigation::go_to_scene_group;
    using navigation::load_pending_scene_group;
    static constexpr routine_entry table[] = {
        US_ROUTINE(go_to_scene_group),
        US_ROUTINE(load_pending_scene_group),
    };
    return {22, table};
}

} // namespace us::frontend

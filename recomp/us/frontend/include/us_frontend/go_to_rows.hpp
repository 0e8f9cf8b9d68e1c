#pragma once
// The rows of the front end's go-to tables: a load step that asks for a scene group and names
// the enter step, and an enter step that sets the transition styles and starts a screen with the
// table of steps it leaves through. Each overlay's pairs are one table of these rows.
#include <cstdint>
#include <span>

#include "us_frontend/scene_groups.hpp"

namespace us {
class routine;
}

namespace us::frontend::navigation {

struct go_to_row;
// An enter step's decision on a copy of its row: the screen, table or styles it picks and the
// exit words it writes first; false when it went elsewhere instead of entering.
using decision = bool (*)(const routine& r, go_to_row& row);

// How a load step asks for its group once its lead-in has run.
enum class load_form : uint8_t {
    loader,      // the group's loader: next frame when resident, else after the row's wait
    by_bit,      // go_to_scene_group (bit, enter step)
    always_wait, // 10 frames when resident, 19 when the loads were queued
};

// What a load step does before asking; some lead-ins end the step.
enum class lead_in : uint8_t {
    direct,
    store_resume,    // records its own address in resume_goto_step
    check_3778,      // section 19's test; 0: sound 7 and the fall-back go-to 50 frames later
    check_3670,
    unless_skipping, // byte 0x8013105B set: the enter step 1 frame later, nothing loaded
    spawn_slot_data, // queues the shared slot's data block for the next frame
    store_progress,  // store_grid_progress
    reset_team_loop, // section 26's loop positions
    reset_entry_loop,
};

// Extra actions of an enter step, before or after the styles.
enum class extra : uint8_t {
    none,
    clear_route_c,
    clear_routes_a_b,
    competition_kind_1,
    competition_kind_8,
    competition_kind_2_then_menu_tables,
    menu_tables,
    sound_1,
    team_screen_entered,
    saved_data_check_1,         // get_saved_things_mask (1), result unused
    saved_data_check_2,         // get_saved_things_mask (2), result unused
    setup_then_option_menu_flag,  // section 19's set-up, then the byte 0x800A08B0 = 1
    setup_then_results_view,   // section 19's set-up, then the halfword 0x800A085C = 1
    match_mode_11,
    clear_edited_player_source,
    queue_file_lists,           // file list 0x801BE480, then frame entry 0x801BE488
    clear_grid_choice,
    first_flag_record40,
    reset_byte_pairs,
    reset_byte_pairs_and_lineups,
    clear_mode8_side_bytes,
    clear_nav_flag_a,
    clear_nav_flag_b,
    // section 19's go-tos
    side_setup_both,
};

// Which exit table the enter step hands over.
enum class table_pick : uint8_t {
    fixed,
    by_mode,       // select_exit_table_by_mode, kept in the row's word
    by_nav_flag_a, // alt when nav_flag_a is 1
    by_byte_0837,  // alt when the byte 0x80130837 is non-zero
};

constexpr int8_t keep_style = -1;

struct go_to_row {
    uint32_t load;  // 0: the enter step is reached from exit tables only
    uint32_t group; // group bit of the load step
    uint8_t wait;   // frames after queueing the group's loads
    load_form form;
    lead_in lead;
    uint32_t enter;
    uint32_t entry;        // 0: the enter step decides more than a row says; it is not one of these
    uint8_t section;       // where the screen entry's code lies
    uint32_t table;
    int8_t in, out;        // styles; keep_style keeps those of the screen that left
    extra before, after;
    table_pick pick;
    uint32_t alt_table;    // the other table of a picked row
    uint32_t kept_word;    // where a by-mode row keeps its pick
    decision decide;       // nullptr: the row's columns are all there is
};

// A plain row: group, screen, table and styles 0/0.
constexpr go_to_row go(uint32_t load, uint32_t group, uint32_t enter, uint32_t entry, uint8_t section,
                       uint32_t table) {
    return {load, group, static_cast<uint8_t>(group == group_p2 ? 3 : 9), load_form::loader, lead_in::direct, enter,
            entry, section, table, 0, 0, extra::none, extra::none, table_pick::fixed, 0, 0, nullptr};
}
// The same row with other styles, lead-in, form or extras.
constexpr go_to_row styles(go_to_row r, int8_t in, int8_t out) { r.in = in; r.out = out; return r; }
constexpr go_to_row no_styles(go_to_row r) { return styles(r, keep_style, keep_style); }
constexpr go_to_row lead(go_to_row r, lead_in l) { r.lead = l; return r; }
constexpr go_to_row by_bit(go_to_row r) { r.form = load_form::by_bit; return r; }
constexpr go_to_row form(go_to_row r, load_form f) { r.form = f; return r; }
constexpr go_to_row before(go_to_row r, extra e) { r.before = e; return r; }
constexpr go_to_row after(go_to_row r, extra e) { r.after = e; return r; }
constexpr go_to_row pick(go_to_row r, table_pick p, uint32_t alt, uint32_t kept = 0) {
    r.pick = p; r.alt_table = alt; r.kept_word = kept; return r;
}
constexpr go_to_row decided(go_to_row r, decision d) { r.decide = d; return r; }
// A load step whose enter step is not a row of this table.
constexpr go_to_row load_only(uint32_t load, uint32_t group, uint32_t enter) { return go(load, group, enter, 0, 0, 0); }
// An enter step without a load step.
constexpr go_to_row enter_only(uint32_t enter, uint32_t entry, uint8_t section, uint32_t table) {
    return go(0, 0, enter, entry, section, table);
}

// The rows of the library (section 22) and of its helper overlay (section 26).
std::span<const go_to_row> library_go_to_rows();
std::span<const go_to_row> helper_go_to_rows();
// The rows of the competition overlay (section 19).
std::span<const go_to_row> competition_go_to_rows();

} // namespace us::frontend::navigation

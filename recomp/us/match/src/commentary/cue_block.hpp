#pragma once
// The player overlay's commentary state: the speech queue's rings, history and flags, and the
// task list whose nodes the commentary triggers' watchers run in, all in one block of the
// overlay's zero-filled data with the hold-timer word before it.
#include <cstdint>

#include "us_common/record.hpp"
#include "us_common/routine.hpp"

namespace us::match::commentary {

constexpr uint16_t no_cue = 4095;
constexpr uint16_t end_marker = 0x4321;

// One speech element: the id (0 for a pause) and its time in frames.
constexpr uint32_t element_ring = 0x801DCD04;
constexpr uint32_t element_count = 30;
constexpr uint32_t last_element = element_ring + 4 * (element_count - 1);
// One queued entry: first element not yet handed on, key, total frames.
constexpr uint32_t entry_ring = 0x801DCD7C;
constexpr uint32_t entry_size = 12;
constexpr uint32_t entry_count = 15;
constexpr uint32_t last_entry = entry_ring + entry_size * (entry_count - 1);
// Finished entries: key and the frame they finished.
constexpr uint32_t history_ring = 0x801DCE30;
constexpr uint32_t history_count = 20;
constexpr uint32_t last_history = history_ring + 8 * (history_count - 1);

constexpr uint32_t block_addr = 0x801DCD00;
constexpr uint32_t state_bytes = 1172;
constexpr uint32_t task_pool = 0x801DCEEC;
constexpr uint32_t task_node_size = 32;
constexpr uint32_t task_count = 20;
constexpr uint32_t class_records = 5;

// Queue flags.
constexpr uint16_t composing = 0x01;
constexpr uint16_t group_overflow = 0x02;
constexpr uint16_t group_spacing = 0x04;
constexpr uint16_t held = 0x08;
constexpr uint16_t element_written = 0x10;
constexpr uint16_t group_running = 0x20;
constexpr uint16_t marker_queued = 0x40;

// The block from the hold-timer word at 0x801DCD00.
struct cue_block : record_view<cue_block> {
    static constexpr uint32_t size = 4 + state_bytes;
    using record_view::record_view;

    mem_ref<uint32_t> hold_timer() const { return field<uint32_t, 0x000>(); }
    mem_ref<uint32_t> read_entry() const { return field<uint32_t, 0x1D0>(); }
    mem_ref<uint32_t> write_entry() const { return field<uint32_t, 0x1D4>(); }
    mem_ref<uint32_t> group_slot() const { return field<uint32_t, 0x1D8>(); }
    mem_ref<uint32_t> group_entry() const { return field<uint32_t, 0x1DC>(); }
    mem_ref<uint32_t> history_pos() const { return field<uint32_t, 0x1E0>(); }
    mem_ref<uint32_t> first_task() const { return field<uint32_t, 0x1E4>(); }
    mem_ref<uint32_t> last_task() const { return field<uint32_t, 0x1E8>(); }
    mem_ref<uint16_t> class_of(uint32_t i) const { return element<uint16_t, 0x46C, 2 * class_records>(2 * i); }
    mem_ref<uint16_t> class_stamp(uint32_t i) const { return element<uint16_t, 0x46C, 2 * class_records>(2 * i + 1); }
    mem_ref<uint32_t> signature() const { return field<uint32_t, 0x480>(); }
    mem_ref<uint16_t> group_frames() const { return field<uint16_t, 0x484>(); }
    mem_ref<uint16_t> frame_counter() const { return field<uint16_t, 0x486>(); }
    mem_ref<uint16_t> last_played() const { return field<uint16_t, 0x488>(); }
    mem_ref<uint16_t> last_handed_on() const { return field<uint16_t, 0x48A>(); }
    mem_ref<uint16_t> last_played_stamp() const { return field<uint16_t, 0x48C>(); }
    mem_ref<uint16_t> flags() const { return field<uint16_t, 0x48E>(); }
    mem_ref<uint16_t> idle_frames() const { return field<uint16_t, 0x490>(); }
    mem_ref<uint16_t> last_queued() const { return field<uint16_t, 0x492>(); }
    mem_ref<uint16_t> countdown() const { return field<uint16_t, 0x494>(); }
};

// A task node of the list (a watcher node to the triggers).
struct task_node : record_view<task_node> {
    static constexpr uint32_t size = task_node_size;
    using record_view::record_view;

    mem_ref<uint32_t> routine() const { return field<uint32_t, 0x00>(); }
    mem_ref<uint32_t> prev() const { return field<uint32_t, 0x04>(); }
    mem_ref<uint32_t> next() const { return field<uint32_t, 0x08>(); }
    mem_ref<uint32_t> word(uint32_t i) const { return element<uint32_t, 0x0C, 4>(i); }
    mem_ref<uint16_t> half(uint32_t i) const { return element<uint16_t, 0x0C, 8>(i); }
    mem_ref<uint32_t> figure() const { return field<uint32_t, 0x18>(); }
    mem_ref<uint16_t> age() const { return field<uint16_t, 0x1C>(); }
    // A distance a watcher keeps in the word at +0x10.
    mem_ref<float> kept_distance() const { return field<float, 0x10>(); }
};

// A node address taken from a caller, a link or a slot must be one of the twenty.
inline task_node node_at(const routine& r, uint32_t addr) {
    if (addr < task_pool || addr >= task_pool + task_count * task_node_size || (addr - task_pool) % task_node_size != 0) {
        r.fatal("0x%08X is not a node of the task list\n", addr);
    }
    return r.view<task_node>(addr);
}

// The match logic's per-match state of the commentary triggers: watcher slots, the two teams'
// rumble-pattern nodes and the name-run counters, cleared at match start and period end.
struct cue_state : record_view<cue_state> {
    static constexpr uint32_t addr_in_ram = 0x8026E37C;
    static constexpr uint32_t size = 96;
    using record_view::record_view;

    // The play watchers' slots: each holds the node of its running watcher, 0 when none runs.
    mem_ref<uint32_t> long_ball_window_slot() const { return field<uint32_t, 0x00>(); }
    mem_ref<uint32_t> touch_count_slot() const { return field<uint32_t, 0x04>(); }
    mem_ref<uint32_t> long_possession_slot() const { return field<uint32_t, 0x08>(); }
    mem_ref<uint32_t> beat_marker_slot() const { return field<uint32_t, 0x0C>(); }
    // The last corner taker, kept for 600 frames in a node stamped with him.
    mem_ref<uint32_t> corner_taker_memory() const { return field<uint32_t, 0x10>(); }
    mem_ref<uint32_t> close_marking_slot() const { return field<uint32_t, 0x14>(); }
    mem_ref<uint32_t> wide_run_slot() const { return field<uint32_t, 0x18>(); }
    mem_ref<uint32_t> idle_control_slot() const { return field<uint32_t, 0x1C>(); }
    mem_ref<uint32_t> shot_window_slot() const { return field<uint32_t, 0x24>(); }
    mem_ref<uint32_t> flight_window_slot() const { return field<uint32_t, 0x28>(); }
    mem_ref<uint32_t> counter_attack_slot() const { return field<uint32_t, 0x2C>(); }
    mem_ref<uint32_t> shooting_chance_slot() const { return field<uint32_t, 0x30>(); }
    mem_ref<uint32_t> loose_ball_slot() const { return field<uint32_t, 0x34>(); }
    mem_ref<uint32_t> deep_attack_slot() const { return field<uint32_t, 0x38>(); }
    mem_ref<uint32_t> key_player_pause_slot() const { return field<uint32_t, 0x3C>(); }
    mem_ref<uint32_t> regain_pause_slot() const { return field<uint32_t, 0x40>(); }
    mem_ref<uint32_t> rumble_slot(uint32_t team) const { return element<uint32_t, 0x44, 2>(team); }
    // The figure of the last goal-approach remark, and the one whose name was toggled on last.
    mem_ref<uint32_t> goal_approach_figure() const { return field<uint32_t, 0x4C>(); }
    mem_ref<uint32_t> toggled_name_figure() const { return field<uint32_t, 0x50>(); }
    // Possession-spell lines so far, which choose the next one.
    mem_ref<uint16_t> spell_line_count() const { return field<uint16_t, 0x54>(); }
    mem_ref<uint16_t> cue_flags() const { return field<uint16_t, 0x56>(); }
    mem_ref<uint16_t> name_run_frames() const { return field<uint16_t, 0x58>(); }
    mem_ref<uint16_t> name_cue_count() const { return field<uint16_t, 0x5A>(); }
};

// The sentence a cue word asks for is built from these, stored just before the request.
struct sentence_vars : record_view<sentence_vars> {
    static constexpr uint32_t addr_in_ram = 0x8026E3DC;
    static constexpr uint32_t size = 14;
    using record_view::record_view;

    mem_ref<uint16_t> stored_team() const { return field<uint16_t, 0x0>(); }
    mem_ref<uint16_t> stored_line_cue() const { return field<uint16_t, 0x2>(); }
    mem_ref<uint16_t> stored_name_cue() const { return field<uint16_t, 0x4>(); }
    // Frames of the possessor last counted, and the events counted per side.
    mem_ref<uint16_t> possession_run_count() const { return field<uint16_t, 0x6>(); }
    mem_ref<uint16_t> side_events(uint32_t side) const { return element<uint16_t, 0x8, 2>(side); }
    mem_ref<uint16_t> restart_watch_stamp() const { return field<uint16_t, 0xC>(); }
};

inline cue_state triggers_state(const routine& r) { return r.view<cue_state>(cue_state::addr_in_ram); }
inline sentence_vars sentence(const routine& r) { return r.view<sentence_vars>(sentence_vars::addr_in_ram); }

inline cue_block block(const routine& r) { return r.view<cue_block>(block_addr); }

} // namespace us::match::commentary

// Team rumble patterns: one watcher node per team pulses the controllers that play for it, a
// number of on and off pulses after an optional delay.
#include "cue_block.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/rumble_record.hpp"
#include "us_match/routines.hpp"

namespace us::match {
namespace {

using commentary::task_node;

constexpr uint32_t match_logic_section = 49;
constexpr uint32_t controllers = 4;

// The node fields of a pattern.
struct pattern {
    const task_node& n;
    mem_ref<uint16_t> cycles() const { return n.half(0); }
    mem_ref<uint16_t> on_length() const { return n.half(1); }
    mem_ref<uint16_t> off_length() const { return n.half(2); }
    // Read as signed through its own offset, since half() gives an unsigned halfword and the step
    // tests this field for above zero.
    mem_ref<int16_t> pulse_left() const { return {n.rdram(), n.addr() + 0x12}; }
    // Phase 0 means the next edge starts an on pulse, 1 that it starts an off pulse.
    mem_ref<uint16_t> phase() const { return n.half(4); }
    mem_ref<int16_t> team() const { return {n.rdram(), n.addr() + 0x16}; }
    mem_ref<int16_t> delay() const { return {n.rdram(), n.addr() + 0x18}; }
};

mem_ref<uint32_t> slot_of(const routine& r, int32_t team) {
    if (team < 0 || team > 1) {
        r.fatal("team %d has no rumble slot\n", team);
    }
    return commentary::triggers_state(r).rumble_slot(static_cast<uint32_t>(team));
}

// Returns the new node, or 0 when the mode check or the append yields none. The mode check comes
// before the stop, so a pattern already running keeps its node in that case.
uint32_t start_pattern(const routine& r, uint16_t cycles, uint16_t on, uint16_t off, int32_t team) {
    const mem_ref<uint32_t> slot = slot_of(r, team);
    if (r.call(fn::check_match_mode_4_5_9) != 0) {
        return 0;
    }
    // The slot holds one node, so the old one has to be unlinked before the slot is overwritten;
    // otherwise it would go on stepping with nothing left to stop it by.
    r.call(fn::stop_team_rumble_pattern, static_cast<uint32_t>(team));
    const uint8_t off_byte = ram::commentary_off(r.rdram());
    // The byte is zero just for the append and is put back straight after, whether or not a node
    // came back.
    ram::commentary_off(r.rdram()) = 0;
    const uint32_t node = r.call(fn::append_to_cue_list, fn::step_team_rumble_pattern.addr.vram);
    ram::commentary_off(r.rdram()) = off_byte;
    if (node != 0) {
        slot = node;
        const task_node n = r.view<task_node>(node);
        const pattern p{n};
        p.cycles() = cycles;
        p.on_length() = on;
        p.off_length() = off;
        p.team() = static_cast<int16_t>(team);
    }
    return node;
}

void start_team_rumble_pattern(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_team_rumble_pattern);
    const auto [cycles, on, off, team] = r.args<uint16_t, uint16_t, uint16_t, int32_t>();
    r.ret(start_pattern(r, cycles, on, off, team));
}

void refresh_team_list_nodes(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::refresh_team_list_nodes);
    const auto [cycles, on, off] = r.args<uint16_t, uint16_t, uint16_t>();
    for (int32_t team = 0; team < 2; team++) {
        r.call(fn::start_team_rumble_pattern, cycles, on, off, team);
    }
}

void stop_team_rumble_pattern(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::stop_team_rumble_pattern);
    const mem_ref<uint32_t> slot = slot_of(r, r.arg<int32_t>());
    // An empty slot is left alone, so a team without a pattern can be stopped too. Clearing the
    // slot keeps a second stop from unlinking the same node again.
    if (slot != 0) {
        r.call(fn::unlink_list_node, slot.get());
        slot = 0;
    }
}

void release_team_list_nodes(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::release_team_list_nodes);
    r.call(fn::stop_team_rumble_pattern, 0u);
    r.call(fn::stop_team_rumble_pattern, 1u);
}

void start_delayed_team_rumble(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_delayed_team_rumble);
    const auto [cycles, on, off, delay, team] = r.args<uint16_t, uint16_t, uint16_t, uint16_t, int32_t>();
    const uint32_t node = r.call(fn::start_team_rumble_pattern, cycles, on, off, team);
    if (node != 0) {
        const task_node n = r.view<task_node>(node);
        pattern{n}.delay() = static_cast<int16_t>(delay);
    }
    r.ret(node);
}

void step_team_rumble_pattern(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_team_rumble_pattern);
    const task_node n = r.arg<task_node>();
    const pattern p{n};
    // With a delay of 3, three steps count down to 0 and return, and the fourth sends the first on
    // pulse.
    if (p.delay() != 0) {
        --p.delay();
        return;
    }
    if (p.pulse_left() > 0) {
        // The time left is copied from the first halfword at rumble_records, not counted down
        // here; the next edge comes on the step after that copy is no longer above zero.
        p.pulse_left() = static_cast<int16_t>(r.span<uint16_t>(us::ram::rumble_records.addr, 1)[0].get());
        return;
    }
    const bool on = p.phase() == 0;
    const uint16_t length = on ? p.on_length() : p.off_length();
    // A length of 0, or one above 32767 that turns negative here, makes the following step go
    // straight to the next edge.
    p.pulse_left() = static_cast<int16_t>(length);
    p.phase() = on ? 1 : 0;
    // Copied out of the node, because the slot is still looked up by team after the node is
    // unlinked.
    const int32_t team = p.team();
    const uint8_t setup = ram::control_layout(rdram);
    for (uint32_t k = 0; k < controllers; k++) {
        // Each controller has a run of controller_configurations entries, and setup picks the
        // entry within the run. Several controllers may match the team, and each match gets the
        // pulse.
        if (r.at(ram::controller_assignment, k * ram::controller_configurations + setup) == team) {
            r.call(fn::set_rumble, k, length, uint16_t{on ? uint16_t{1} : uint16_t{0}});
        }
    }
    // A cycle is counted on its off edge. With 2 cycles the edges are on, off (2 to 1), on, off (1
    // to 0), and the node goes after that last off call.
    if (!on) {
        --p.cycles();
    }
    if (p.cycles() == 0) {
        r.call(fn::unlink_list_node, n.addr());
        slot_of(r, team) = 0;
    }
}

} // namespace

routine_table rumble_pattern_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(start_team_rumble_pattern),
        US_ROUTINE(refresh_team_list_nodes),
        US_ROUTINE(stop_team_rumble_pattern),
        US_ROUTINE(release_team_list_nodes),
        US_ROUTINE(start_delayed_team_rumble),
        US_ROUTINE(step_team_rumble_pattern),
    };
    return {match_logic_section, table};
}

} // namespace us::match

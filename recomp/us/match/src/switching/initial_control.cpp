// The initial control assignment of every start of play (section 55): each side's control
// records are bound afresh to the figures nearest the ball, the restart taker where there is
// one, and at a penalty the taker and the goalkeeper; then the restart's control slot swap.
#include "switching_access.hpp"
#include "us_common/sections.hpp"
#include "us_match/routines.hpp"

namespace us::match::switching {
namespace {

constexpr uint8_t penalty_kick = 9;
constexpr uint8_t period_end = 7;
// The phase is compared with >=, so 11 is the highest phase that still gets a binding.
constexpr uint8_t last_bound_phase = 12;
// A bit of the control list entry, beside the record number in the low four bits: 0x83 is record 3
// with the reduced policy.
constexpr uint16_t keep_assistance = 0x80;
constexpr uint8_t keeper_to_human = 2;
constexpr uint8_t no_restart_slot = 0x80;
constexpr uint32_t slots_per_setup = 5;
constexpr uint32_t control_setups = 9;
// A negative value is needed because slot 0 is a valid choice, the goalkeeper.
constexpr int32_t none = -1;

// The first figure in distance order that is free, not the goalkeeper and passes `also`.
template <typename Test>
int32_t nearest_free(const routine& r, const team_record& t, Test&& also) {
    for (uint32_t i = 0; i < pitch_slots; i++) {
        const uint16_t index = list_index(r, t.distance_list(), i);
        const match_figure f = listed_figure(r, t, index);
        if (index != 0 && !is_human(f) && also(f)) {
            return index;
        }
    }
    return none;
}

void assign_initial_human_control(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::assign_initial_human_control);
    const auto phase = static_cast<uint8_t>(r.arg<uint32_t>());
    // Each record gets its own index as controller, even in the phases that bind nothing. The slot
    // swap at the end depends on this when it looks up the taker's controller.
    for (uint32_t i = switched_records; i-- > 0;) {
        r.at(ram::control_records, i).controller() = static_cast<uint8_t>(i);
    }
    if (phase == period_end || phase >= last_bound_phase) {
        return;
    }
    const restart_state state = match_state(r);
    const uint32_t taker = state.taker();
    const match_ball b = ball(r);
    for (uint32_t s = 0; s < sides; s++) {
        const team_record t = r.at(ram::team_records, s);
        bool penalty_chosen = false;
        bool taker_bound = false;
        // Distances are measured and then sorted over entries 0 to 10 before any search, since
        // nearest_free takes the list's order as given.
        r.call(fn::measure_team_players_to_ball, t.addr());
        r.call(fn::sort_float_keyed_pairs, 0, 10, t.distance_list());
        const mem_span<int16_t> list = r.span<int16_t>(t.control_list(), control_list_limit);
        for (uint32_t k = 0;; k++) {
            if (k == control_list_limit) {
                r.fatal("the control list 0x%08X of team 0x%08X has no end within %u entries\n", t.control_list().get(),
                        t.addr(), control_list_limit);
            }
            const int16_t q = list[k];
            if (q < 0) {
                break;
            }
            const control_record c = r.at(ram::control_records, static_cast<uint32_t>(q) & 0xF);
            if ((q & keep_assistance) != 0) {
                c.flags() |= reduced_policy;
            }
            int32_t chosen = none;
            if (phase == penalty_kick && !penalty_chosen) {
                // On the conceding side only the first list entry can get the goalkeeper, and only
                // with keeper control set to 2. Other records there fall through to the general
                // choice.
                if (b.conceding_team() == t.addr()) {
                    if (k == 0 && t.keeper_control() == keeper_to_human) {
                        chosen = 0;
                        penalty_chosen = true;
                    }
                } else {
                    // The kicking side offers its penalty taker once. If that figure is already
                    // human, the record falls back to the general choice, and later records do not
                    // try again.
                    penalty_chosen = true;
                    chosen = t.penalty_taker_slot();
                    if (is_human(listed_figure(r, t, static_cast<uint32_t>(chosen)))) {
                        chosen = none;
                    }
                }
            } else if (phase == throw_in) {
                // At a throw-in the taker is left out of this first search; he comes into play
                // below only if no other outfield figure is free.
                chosen = nearest_free(r, t, [&](const match_figure& f) { return f.addr() != taker; });
            }
            if (chosen == none) {
                // The taker goes to the first record of his own side that reaches this point. The
                // test for 0 must come first because the later terms read his figure.
                if (taker != 0 && !taker_bound && team_of(r, figure_at(r, taker)).side_index() == s &&
                    !is_human(figure_at(r, taker))) {
                    taker_bound = true;
                    chosen = figure_at(r, taker).slot();
                } else {
                    chosen = nearest_free(r, t, [](const match_figure&) { return true; });
                }
            }
            // With every one of the eleven taken the record stays unbound.
            if (chosen == none) {
                continue;
            }
            const match_figure f = listed_figure(r, t, static_cast<uint32_t>(chosen));
            f.control() = c.addr();
            // The human bit is set at once, so the search for the next record passes over this
            // figure. The links are written directly, without the checks and action changes of an
            // ordinary assignment.
            f.control_flags() |= human;
            c.figure() = f.addr();
            if ((q & keep_assistance) == 0) {
                f.control_flags() |= assigned_mark;
            }
        }
    }
    const uint8_t wanted = state.restart_control_slot();
    // The swap needs a phase after kick-off, a wanted slot and a taker already bound to a record.
    if (phase <= kick_off || wanted == no_restart_slot || taker == 0 || figure_at(r, taker).control() == 0) {
        return;
    }
    const uint32_t setup = ram::control_layout(rdram);
    r.require_index(setup, control_setups, "controller set-up");
    // Each set-up owns five consecutive bytes, one per controller: set-up 2 uses bytes 10 to 14.
    // Both indices are range-checked before they are used.
    const mem_span<uint8_t> slots = r.span<uint8_t>(ram::restart_slot_table + slots_per_setup * setup, slots_per_setup);
    const match_figure tf = figure_at(r, taker);
    const control_record owner = r.view<control_record>(tf.control());
    const uint32_t controller = owner.controller();
    r.require_index(controller, slots_per_setup, "controller of the taker's record");
    // The taker's controller already has the wanted slot, so nothing needs to move. Past this test
    // the record found below differs from the taker's own.
    if (slots[controller] == wanted) {
        return;
    }
    for (uint32_t i = 0; i < switched_records; i++) {
        if (slots[i] != wanted) {
            continue;
        }
        const control_record other = r.at(ram::control_records, i);
        const uint32_t g = other.figure();
        // The two records exchange figures, and each figure's back link has to follow. If record 0
        // holds the taker and record 2 matches, record 2 ends with the taker and record 0 with the
        // figure of record 2.
        other.figure() = taker;
        // An unbound record has no figure whose link could be changed; the taker's old record then
        // ends up unbound.
        if (g != 0) {
            figure_at(r, g).control() = owner.addr();
        }
        tf.control() = other.addr();
        owner.figure() = g;
        return;
    }
}

} // namespace

routine_table initial_control_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(assign_initial_human_control),
    };
    return {match_initialisation_section, table};
}

} // namespace us::match::switching

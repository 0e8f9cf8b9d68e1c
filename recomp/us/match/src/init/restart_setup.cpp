// The restart set-up (section 55): the ball on the restart spot, the figures settled onto their
// restart places by the match logic and turned towards the spot, then the substitutions the teams
// queued: the leaving players walk off at the touchline and the incoming ones take their places.
#include "init_access.hpp"
#include "us_common/numbers.hpp"
#include "librecomp/calling_convention.hpp"
#include "us_common/addresses/os.hpp"
#include "us_match/routines.hpp"

namespace us::match::init {
namespace {

constexpr uint32_t entries_offset = 0x11C0;
constexpr uint32_t substitutions_made_offset = 0x09;
// Zeroed whenever an entry takes slot 0 off, both when the substitution is carried out and when it
// is only flagged.
constexpr uint32_t keeper_slot_byte = 0xE52;
constexpr int16_t own_goal_line = -509;
constexpr uint16_t settling_bits = 0x300;
constexpr uint32_t restart_flag_a = 0x4;
constexpr uint32_t leaving_mark = 0x10;
constexpr uint32_t walk_off_flag = 0x4000000;
constexpr uint8_t walk_off_period = 2;
constexpr uint32_t bench_model_mark = 0x800000;
constexpr uint32_t captain_returns = 0x40000000;
// The union of the two sides' bands, 0x1000 | 0x2000 = 0x3000, so one mask strips the band from a
// model of either side.
constexpr uint32_t captain_bands = 0x3000;
constexpr uint32_t captain_band[] = {0x1000, 0x2000};
using ram::captain_action_record;
using ram::substitute_action_record;
constexpr uint8_t status_out = 96;
constexpr uint8_t player_code_bits = 0x3F;
constexpr float touchline_x = 356.0f;
constexpr float walk_off_facing = 4.712389f;
// A side's leaving figures stand at z 20, 35 and 50 for three used entries, or at the negated
// values when the bench is on minus z.
constexpr int32_t first_touchline_offset = 20;
constexpr int32_t touchline_step = 15;
// The point the substitutes come on at, and the radius kept clear around it.
constexpr float entry_z = 0.0f;
constexpr float entry_x = 380.0f;
constexpr float entry_radius = 120.0f;
constexpr uint16_t entry_look = 4;
constexpr uint32_t target_set = 0x400;
constexpr uint16_t standing_action = 3;
constexpr uint32_t model_flag_8 = 0x8;

// The leaving and incoming figures of each side's substitutions at this restart, three each.
constexpr uint32_t leaving_figures = scene3d::ram::kind_table_a;
constexpr uint32_t incoming_figures = scene3d::ram::kind_table_b;
// Three 4-byte figure addresses make a side's row, so side 1's row starts 12 bytes after side 0's
// in both tables.
constexpr uint32_t triple_bytes = 12;
constexpr global_array<uint8_t, 2> side_substitutions{0x802DBE06};
constexpr global<uint8_t> all_substitutions{0x802DBDFD};
constexpr uint32_t featured_count_offset = 0x4C;
constexpr uint32_t featured_index_offset = 0x51;

// Entry k of a team's queued substitutions: {signed out-slot, in-slot}.
struct substitution {
    // Signed so that a stored 0xFF reads as -1 and counts as unused, while 0 remains a real slot,
    // the goalkeeper's.
    int8_t out;
    uint8_t in;
    bool used() const { return out >= 0; }
};
// Returns a reference into the record, so the captaincy exchange and the clearing of the queue can
// write through it. Entry k occupies bytes 2k (out) and 2k + 1 (in).
mem_ref<uint8_t> out_slot_byte(const team_record& t, uint32_t k) { return t.change_pair_byte(2 * k); }
substitution entry(const team_record& t, uint32_t k) {
    return {static_cast<int8_t>(t.change_pair_byte(2 * k).get()), t.change_pair_byte(2 * k + 1)};
}
// A used entry whose leaving figure is read alone: only its out-slot is checked. After power-on
// the entries are the zeros the boot left (only the front end's hand-over marks them unused), and
// the first kick-off reads them as the goalkeeper's slot.
substitution checked_out_slot(const routine& r, const team_record& t, uint32_t k) {
    const substitution e = entry(t, k);
    if (e.used() && e.out >= int8_t(pitch_slots)) {
        r.fatal("substitution %u of team 0x%08X takes slot %d off; the pitch has slots 0-10\n", k, t.addr(), e.out);
    }
    return e;
}
// A used entry's slots, checked: the leaving figure is on the pitch, the incoming one on the bench.
substitution checked_entry(const routine& r, const team_record& t, uint32_t k) {
    const substitution e = checked_out_slot(r, t, k);
    // The in-slot is tested only for a used entry, since an unused one may hold anything there.
    if (e.used() && (e.in < first_bench_slot || e.in >= squad_members)) {
        r.fatal("substitution %u of team 0x%08X takes slot %d off for slot %u; the bench has slots 11-21\n", k, t.addr(),
                e.out, e.in);
    }
    return e;
}

team_player player_of(const routine& r, const match_figure& f) { return r.view<team_player>(f.player()); }

// Clears the two bits 0x300 in every figure record, active or not, and leaves the other control
// flags as they were.
void clear_figure_control_bits(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clear_figure_control_bits);
    for (uint32_t k = 0; k < match_figure_count; k++) {
        r.at(::us::ram::match_figures, k).control_flags() &= static_cast<uint16_t>(~settling_bits);
    }
}

// One settling round: the bits are cleared before the logic step runs, and the figures are then
// put at the targets they hold after that step.
void settle(const routine& r) {
    r.call(fn::clear_figure_control_bits);
    r.call(fn::run_match_logic_step);
    r.call(fn::place_figures_at_targets);
}

// Places the ball first, because the forward distances, the bearing and the turn towards the spot
// depend on it. Substitutions come last, so an incoming figure inherits the settled place of the
// one it replaces.
void set_up_restart(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_up_restart);
    const match_ball b = ball(r);
    b.state() = 0;
    b.pos_z() = float(b.restart_z().get());
    b.pos_x() = float(b.restart_x().get());
    const team_record t0 = side_team(r, 0);
    const team_record t1 = side_team(r, 1);
    // Both teams are measured from the same z: team 0 is given the restart value itself, team 1
    // the ball position that was just set from it.
    t0.ball_forward_z() = static_cast<int16_t>(r.call<int32_t>(fn::get_team_forward_z, t0.addr(), int32_t{b.restart_z()}));
    t1.ball_forward_z() = static_cast<int16_t>(r.call<int32_t>(fn::get_team_forward_z, t1.addr(), trunc_w(b.pos_z().get())));
    r.call(fn::update_team_ball_bearing, t1.addr());
    t0.last_line() = own_goal_line;
    t1.last_line() = own_goal_line;

    // Two full rounds are followed by a third logic step, which runs with restart_flag_a set on
    // both teams and is not followed by a placement at the targets.
    settle(r);
    settle(r);
    r.call(fn::clear_figure_control_bits);
    t0.flags_ea4() |= restart_flag_a;
    t1.flags_ea4() |= restart_flag_a;
    r.call(fn::run_match_logic_step);

    for (uint32_t k = 0; k < match_figure_count; k++) {
        const match_figure f = r.at(::us::ram::match_figures, k);
        if (active(f)) {
            set_action(r, f, 0);
            r.call(fn::face_figure_to_spot, f.addr());
        }
    }
    // Only team 0's queue is examined. Each used entry whose in-slot holds the featured player
    // adds one to the count in the event tallies.
    if (match_mode(r) == featured_player_mode) {
        const uint8_t featured = r.span<uint8_t>(ram::event_tallies_addr + featured_index_offset, 1)[0];
        for (uint32_t k = 0; k < substitution_entries; k++) {
            const substitution e = checked_entry(r, t0, k);
            if (e.used() && lineup_player(r, t0, e.in) == featured) {
                r.span<uint8_t>(ram::event_tallies_addr + featured_count_offset, 1)[0] += 1;
            }
        }
    }
    // In these modes and at a penalty the routine ends with ball and figures placed, but carries
    // out no queued entry and leaves the side lists alone.
    if (r.call<uint32_t>(fn::check_match_mode_4_5_9) != 0 || play_phase(r) == penalty_kick || match_mode(r) == practice_mode_4) {
        return;
    }
    // Must precede both bring_on_substitutes calls, which add a pair to these lists for each
    // substitution.
    r.call(fn::clear_side_lists);
    r.call(fn::bring_on_substitutes, t0.addr());
    r.call(fn::bring_on_substitutes, t1.addr());
    // bring_on_substitutes raises this flag for each used entry. The entry zone is cleared only
    // after both teams are done, when the leaving figures already have their walking-off action
    // and can be told apart.
    if ((ram::match_state_flags(rdram) & substitution_made) != 0) {
        r.call(scene3d::fn::set_base_lod_level, 0);
        r.call(fn::clear_extra_figures);
        r.call(fn::clear_substitution_entry_zone, t0.addr());
        r.call(fn::clear_substitution_entry_zone, t1.addr());
    }
}

// Carries out one team's used entries in order. Each puts the incoming figure where the leaving
// one stood, then moves the leaving one to the touchline. The counts, flags and figure tables
// record what was done for the rest of the match code.
void bring_on_substitutes(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::bring_on_substitutes);
    const team_record t = r.arg<team_record>();
    const uint32_t s = t.side_index();
    r.require_index(s, sides, "side");
    t.match_word() &= ~substituted_here;
    // Has to run before any entry is read below, because it may exchange the out-slots of two
    // entries.
    r.call(fn::move_captaincy_on_substitution, t.addr());
    r.at(side_substitutions, s) = 0;
    const mem_span<uint32_t> leaving = r.span<uint32_t>(leaving_figures + triple_bytes * s, substitution_entries);
    const mem_span<uint32_t> incoming = r.span<uint32_t>(incoming_figures + triple_bytes * s, substitution_entries);
    // Both rows are emptied first, so an unused entry leaves 0 in its place instead of a figure
    // from an earlier restart.
    for (uint32_t k = 0; k < substitution_entries; k++) {
        leaving[k] = 0;
        incoming[k] = 0;
    }
    int32_t touchline_offset = first_touchline_offset;
    for (uint32_t k = 0; k < substitution_entries; k++) {
        const substitution e = checked_entry(r, t, k);
        if (!e.used()) {
            continue;
        }
        const auto o = static_cast<uint32_t>(e.out);
        const match_figure out = team_figure(r, t, o);
        // The incoming figure's record follows the entry number, not the bench slot. With the
        // bench starting at 11, entry 1 bringing on slot 15 uses record 12, and the 15 is kept in
        // the figure's slot field.
        const match_figure in = team_figure(r, t, first_bench_slot + k);
        const uint8_t in_player = lineup_player(r, t, e.in);
        if (o == 0) {
            t.byte(keeper_slot_byte) = 0;
        }
        t.byte(substitutions_made_offset) += 1;
        r.at(side_substitutions, s) += 1;
        all_substitutions(rdram) += 1;
        t.match_word() |= substituted_here;
        ram::match_state_flags(rdram) |= substitution_made;
        const team_player leaving_player = player_of(r, out);
        // The flag needs both the player's leaving mark and a match period of at least 2;
        // flag_substitutes_on_pitch accepts any period but 0.
        if ((leaving_player.match_flags() & leaving_mark) != 0 && ::us::ram::match_period(rdram) >= walk_off_period) {
            out.flags_c0() |= walk_off_flag;
        }
        leaving[k] = out.addr();
        incoming[k] = in.addr();

        in.position_record() = out.position_record().get();
        in.active() = 1;
        const team_player coming = t.member(in_player);
        in.player() = coming.addr();
        // The model instance is assigned before setup_figure_model is called, as that call is
        // handed this figure to set up.
        in.model() = next_model_instance(r);
        in.flags_c8() |= bench_model_mark;
        in.slot() = e.in;
        r.call(fn::setup_figure_model, s, uint32_t{e.in}, in.addr(), t.addr(),
               uint32_t{in_player == r.at(remembered_players, s)});
        // Copied before the leaving figure is moved below; in the other order the substitute would
        // start on the touchline.
        in.pos_z() = out.pos_z().get();
        in.pos_x() = out.pos_x().get();
        in.record_step() = out.slot().get();
        in.flags_126() = 0;
        in.direction() = half_pi_f;
        r.call(fn::add_side_list_pair, t.addr(), uint32_t(coming.name_cue() & player_code_bits),
               uint32_t(leaving_player.name_cue() & player_code_bits));
        // Entry 2 + s is the side's captain. He gets the band only when he replaces the wearer,
        // which move_captaincy_on_substitution arranges where it can. The band is then removed
        // from the leaving figure's model, the one in the armband slot.
        if (in_player == r.at(remembered_players, 2 + s) && o == t.designated_slot_4()) {
            r.call(fn::set_player_action_record, in.addr(), captain_action_record);
            r.view<match_model>(in.model()).flags() |= captain_band[s];
            const match_figure armband = team_figure(r, t, t.designated_slot_4());
            r.view<match_model>(armband.model()).flags() &= ~captain_bands;
            ram::match_state_flags(rdram) |= captain_returns;
        } else {
            r.call(fn::set_player_action_record, in.addr(), substitute_action_record);
        }
        const int32_t z = (t.match_word() & bench_on_minus_z) != 0 ? -touchline_offset : touchline_offset;
        out.pos_z() = float(z);
        out.pos_x() = touchline_x;
        out.facing() = walk_off_facing;
        set_action(r, out, figure_walking_off);
        // The walking-off figure carries the address of its replacement in its action parameters.
        out.action_params(0) = in.addr();
        // A player with this status is set up like the others and then withdrawn: his figure goes
        // inactive and its model is released, while the leaving figure still walks off.
        if (coming.level_byte() >= status_out) {
            in.active() = 0;
            r.call(scene3d::fn::release_model_instance, in.model().get());
        }
        // Reached only for used entries, so the leaving figures stand 15 apart without gaps for
        // skipped ones.
        touchline_offset += touchline_step;
    }
}

// The other entries tried for an exchange, by the entry whose incoming player is the captain.
constexpr uint32_t exchange_order[3][3] = {{0, 2, 1}, {2, 0, 1}, {0, 1, 2}};

// Makes the returning captain replace the armband wearer by exchanging out-slots. With the armband
// in slot 5, entries {5, 13} and {8, 15} and the captain on the bench in slot 15, the result is
// {8, 13} and {5, 15}: the same two leave and the same two come on.
void move_captaincy_on_substitution(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::move_captaincy_on_substitution);
    const team_record t = r.arg<team_record>();
    r.require_index(t.side_index(), sides, "side");
    const uint8_t captain = r.at(remembered_players, 2 + t.side_index());
    const auto armband = static_cast<int8_t>(t.designated_slot_4().get());
    for (uint32_t j = substitution_entries; j-- > 0;) {
        const substitution e = entry(t, j);
        // Entries are read unchecked here, so the range test must come before the in-slot is used
        // to look up the order.
        if (e.in >= squad_members || t.order(e.in) != captain) {
            continue;
        }
        if (e.out == armband) {
            return;
        }
        // The entry itself is skipped, which leaves 2 then 1 for entry 0, 2 then 0 for entry 1,
        // and 0 then 1 for entry 2.
        for (const uint32_t m : exchange_order[j]) {
            if (m != j && entry(t, m).out == armband) {
                out_slot_byte(t, m) = static_cast<uint8_t>(e.out);
                out_slot_byte(t, j) = static_cast<uint8_t>(armband);
                return;
            }
        }
        // No entry takes the armband wearer off, so the queue stays as it was and the captain
        // replaces the player chosen for him.
        return;
    }
}

// Marks the figures due to leave without exchanging anyone: no count changes and the queue is
// kept. The in-slots are not used, so only the out-slots are checked.
void flag_substitutes_on_pitch(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::flag_substitutes_on_pitch);
    const team_record t = r.arg<team_record>();
    for (uint32_t k = 0; k < substitution_entries; k++) {
        const substitution e = checked_out_slot(r, t, k);
        if (!e.used()) {
            continue;
        }
        if (e.out == 0) {
            t.byte(keeper_slot_byte) = 0;
        }
        const match_figure f = team_figure(r, t, static_cast<uint32_t>(e.out));
        if ((player_of(r, f).match_flags() & leaving_mark) != 0 && ::us::ram::match_period(rdram) != 0) {
            f.flags_c0() |= walk_off_flag;
        }
    }
}

// Pushes a team's active figures out of the circle around the entry point, each to the rim along
// its own bearing. Figures walking off stay where they are.
void clear_substitution_entry_zone(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clear_substitution_entry_zone);
    const team_record t = r.arg<team_record>();
    const uint32_t taker = match_state(r).taker();
    for (uint32_t i = 0; i < pitch_slots; i++) {
        const match_figure f = team_figure(r, t, i);
        if (!active(f)) {
            continue;
        }
        // Set before the walking-off test, so leaving figures get this look mode too.
        f.look_mode() = entry_look;
        if (f.action_id() == figure_walking_off) {
            continue;
        }
        // Eight bytes of stack take the call's two results, the angle first and the distance
        // second.
        const recomp::StackFrame local(ctx, 8);
        r.call<float>(fn::get_angle_and_distance_to_point, entry_z, entry_x, f.pos_z().get(), f.pos_x().get(), local.addr());
        const float a = r.span<float>(local.addr(), 2)[0];
        const float d = r.span<float>(local.addr(), 2)[1];
        // A figure exactly 120 away counts as outside and is not moved.
        if (!(d < entry_radius)) {
            continue;
        }
        // The cosine goes with z and the sine with x. An angle with cosine 0 and sine -1 gives z 0
        // and x 380 - 120 = 260.
        const float z = r.call<float>(os::fn::cosf, a) * entry_radius;
        const float x = entry_x + r.call<float>(os::fn::sinf, a) * entry_radius;
        f.pos_z() = z;
        f.pos_x() = x;
        // The target moves with the figure, cut to whole units, so that it does not still point at
        // the old place inside the circle.
        f.target_z() = static_cast<int16_t>(trunc_w(z));
        f.target_x() = static_cast<int16_t>(trunc_w(x));
        f.flags_c4() |= target_set;
        f.behaviour() = 0;
        // If the restart taker was pushed away, he is put in the standing action with no action
        // record, and the ball is set back at rest on the restart spot.
        if (f.addr() == taker) {
            set_action(r, f, standing_action);
            r.view<match_model>(f.model()).flags() &= ~model_flag_8;
            f.action_record() = 0;
            const match_ball b = ball(r);
            b.pos_y() = rest_height;
            b.pos_z() = float(b.restart_z().get());
            b.pos_x() = float(b.restart_x().get());
        }
    }
}

void clear_substitution_slots(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clear_substitution_slots);
    for (uint32_t s = 0; s < sides; s++) {
        for (uint32_t k = 0; k < substitution_entries; k++) {
            // 0xFF reads back as -1, which marks the entry unused. The in-slot bytes keep their
            // old values.
            out_slot_byte(side_team(r, s), k) = 0xFF;
        }
    }
}

} // namespace

// The routines above are local to this file, so this table is how they are reached from outside; a
// new one needs its own row here.
routine_table restart_set_up_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(set_up_restart),
        US_ROUTINE(clear_figure_control_bits),
        US_ROUTINE(bring_on_substitutes),
        US_ROUTINE(move_captaincy_on_substitution),
        US_ROUTINE(flag_substitutes_on_pitch),
        US_ROUTINE(clear_substitution_entry_zone),
        US_ROUTINE(clear_substitution_slots),
    };
    return {match_initialisation_section, table};
}

} // namespace us::match::init

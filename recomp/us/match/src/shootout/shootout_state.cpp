// The penalty scene's state: its set-up for a shoot-out or a single kick, the bookkeeping of
// kicks and goals, the decision (five kicks each with an early decision, then sudden death), the
// order of kickers and controllers, and the per-frame steps from one kick to the next and out of
// the scene. The kicker, the goalkeeper, the ball and the panel belong to the shoot-out set,
// reached by address.
#include "shootout_access.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/sprites.hpp"
#include "us_match/routines.hpp"

namespace us::match {
namespace {

using namespace shootout;

constexpr uint32_t sides = 2;
constexpr uint32_t kicks_per_set = 5;
// Both sides have had five kicks.
constexpr uint32_t regular_kicks = 2 * kicks_per_set;
// A controller rota is scanned this far for its end.
constexpr uint32_t rota_limit = 8;
// Counted in 32-bit words, so each copy of the defaults writes 52 bytes into the state from
// deciding_offset on.
constexpr uint32_t deciding_default_words = 13;
// Requests 0 to 2 are stored as the kind unchanged. From 3 upwards the scene becomes a single kick
// and also gets the forced_kind flag, which leave_decided tests before it reloads the team files.
constexpr uint8_t kind_request_single = 3;
constexpr uint8_t match_mode_rotas_off = 2;
constexpr uint32_t team_taker_offset = 0xE46;
constexpr uint32_t control_port_offset = 0xA2;
// The goals a team scored in shoot-outs that hand back to the match.
constexpr uint32_t team_shootout_goals_offset = 0x0E;
constexpr uint8_t event_kick_starts = 2;
constexpr uint32_t whistle_sound = 544;
constexpr int16_t single_kick_whistle_frames = 24;
constexpr int16_t next_kick_frames = 120;
constexpr int16_t decided_frames_shootout = 150;
constexpr int16_t decided_frames_other = 36;
// Compared for equality with a timer counting down from 150, so the caption comes up on the 138th
// step after the decision.
constexpr int16_t caption_frame = 12;
constexpr int16_t cue_wait_frames = 50;
// The complement is 0x0146, so the mask clears bits 1, 2, 6 and 8 and keeps the others.
constexpr uint16_t next_kick_keep = 0xFEB9;
constexpr uint32_t fade_up_level = 100;
constexpr uint32_t fade_up_speed = 11;
constexpr uint32_t fade_down_level = 1;
constexpr uint32_t fade_down_speed = 17;
constexpr uint32_t effect_mode = 2;
constexpr uint32_t effect_frames = 25;
constexpr uint8_t effect_team = 70;
constexpr int32_t effect_team_level = 99;
constexpr uint32_t camera_mode_kick = 0;
constexpr uint32_t camera_mode_introduction = 1;
constexpr uint32_t camera_mode_pan = 2;
constexpr uint32_t camera_mode_closing = 3;
constexpr uint32_t team_record_0 = ::us::ram::team_records.address_of(0);
constexpr uint32_t team_record_1 = ::us::ram::team_records.address_of(1);
// The result captions: controller against controller by winner (side 0, side 1), then a side
// against the computer by who won.
constexpr uint32_t caption_models[4] = {3, 4, 0, 5};

// The result is narrowed to a signed byte so that it can be compared with computer_port. Rota
// entries are read as unsigned bytes, which is why rota_position_of casts the constant the other
// way.
int8_t side_controller(const routine& r, const shootout_state& s, uint32_t side) {
    return static_cast<int8_t>(r.call<int32_t>(fn::get_side_controller, s.addr(), side));
}

// Entry p of the side's controller rota; a rota runs at most eight bytes to its end.
uint8_t rota_entry(const routine& r, const shootout_side& e, uint32_t p) {
    // Tested before the read, so index 7 is the last byte looked at. A rota without an end marker
    // stops the program here instead of reading on into whatever follows it.
    if (p >= rota_limit) {
        r.fatal("the controller rota at 0x%08X has no end within %u bytes\n", e.rota().get(), rota_limit);
    }
    return r.span<uint8_t>(e.rota() + p, 1)[0];
}

// Position of controller `port` in the side's rota: 0 when the rota is empty or the entry found
// is the computer's, the end's position when the port is not in it.
uint8_t rota_position_of(const routine& r, const shootout_side& e, uint32_t port, bool known) {
    // The loop has no bound of its own: it ends at the rota's end marker, or in rota_entry once p
    // reaches 8.
    for (uint32_t p = 0;; p++) {
        const uint8_t entry = rota_entry(r, e, p);
        // The end marker is tested before the port, so a port with the marker's value is never
        // reported as found.
        if (entry == shootout_side::rota_end) {
            return static_cast<uint8_t>(p);
        }
        // With `known` false no entry can match and the scan runs through to the end position.
        // With a rota of ports 2, 1 and then the end, port 1 gives 1 and port 3 gives 2.
        if (known && entry == port) {
            return entry == static_cast<uint8_t>(shootout_side::computer_port) ? 0 : static_cast<uint8_t>(p);
        }
    }
}

void start_recording(const routine& r) { r.call(fn::reset_replay_control); }

void free_markers(const routine& r, const shootout_state& s) {
    free_marker(r, s.kicker());
    free_marker(r, s.keeper());
}

void set_camera_mode(const routine& r, const shootout_state& s, uint32_t mode) {
    r.call(fn::set_shootout_camera_mode, s.addr(), mode);
}

void announce_kick(const routine& r, const shootout_state& s) {
    r.call(scene3d::fn::set_side_event, uint32_t{s.kicking_side()}, uint32_t{event_kick_starts});
}

// Relies on init_shootout_side having run for both sides, because it reads the rota and leaves the
// rota position at 0 when the computer holds the kicking side.
void set_up_single_kick(const routine& r, const shootout_state& s) {
    const team_record t = r.view<team_record>(r.view<match_ball>(ram::ball_pointer(r.rdram())).conceding_team());
    const uint8_t restart_side = t.side_index();
    // The conceding team becomes the second side, which init_shootout then makes the keeping side;
    // its opponent kicks.
    s.second_side() = restart_side;
    s.first_side() = restart_side == 0 ? 1 : 0;
    // Bit 0 of the conceding team's match word picks the end. If side 0 conceded and the bit is
    // clear, the goal is at plus z, mirrored_side is 0 and other_side is 1. If the bit is set, the
    // flag stays clear and mirrored_side is 1 and other_side 0.
    if ((t.match_word() & 1) == 0) {
        s.flags() |= shootout_state::goal_at_plus_z;
        s.mirrored_side() = s.second_side().get();
        s.other_side() = s.first_side().get();
    } else {
        s.mirrored_side() = s.first_side().get();
        s.other_side() = s.second_side().get();
    }
    const uint8_t k = s.first_side();
    const shootout_side e = s.side(k);
    // The rota is moved to the controller of the match's taker, so that the player who holds that
    // figure also takes the kick.
    if (side_controller(r, s, k) != shootout_side::computer_port) {
        // A taker without a control record holds no controller.
        const match_figure taker = r.view<match_figure>(match_state(r).taker());
        const uint32_t control = taker.control();
        const uint8_t port = control == 0 ? 0 : r.span<uint8_t>(control + control_port_offset, 1)[0].get();
        e.rota_position() = rota_position_of(r, e, port, control != 0);
    }
    const team_record opponent = r.view<team_record>(t.opponent_team());
    // The kicker comes from a byte in the kicking team's own record, not from the kicking order
    // that a shoot-out uses.
    e.kicker() = r.span<uint8_t>(opponent.addr() + team_taker_offset, 1)[0].get();
    set_camera_mode(r, s, camera_mode_kick);
    start_recording(r);
    // The timer and the whistle flag belong together: step_shootout_state counts the 24 frames
    // down only while the flag is set, then clears it and requests the sound.
    s.timer() = single_kick_whistle_frames;
    s.flags() |= shootout_state::whistle;
    r.call(fn::cue_first_kicker, s.addr());
}

void set_up_shootout(const routine& r, const shootout_state& s) {
    for (uint32_t side = 0; side < sides; side++) {
        const shootout_side e = s.side(side);
        // Matches the order position 0 that init_shootout_side has just stored;
        // advance_kicker_order goes on from there.
        e.kicker() = order_entry(r, e, 0);
    }
    // In a shoot-out the goal is at plus z and side 0 kicks first, whatever the match word says.
    // Only the mirrored side can depend on that word, and only for the returning kind.
    s.flags() |= shootout_state::goal_at_plus_z;
    s.second_side() = 1;
    s.first_side() = 0;
    if (s.kind() == shootout_state::kind_shootout_returning) {
        const bool swapped = (r.view<team_record>(team_record_0).match_word() & 1) != 0;
        s.mirrored_side() = swapped ? 1 : 0;
        s.other_side() = swapped ? 0 : 1;
        start_recording(r);
    } else {
        s.mirrored_side() = 0;
        s.other_side() = 1;
    }
    // Unlike the single kick, a shoot-out opens with the introduction camera, and no timer or
    // whistle flag is set here.
    set_camera_mode(r, s, camera_mode_introduction);
    r.call(fn::line_up_shootout_players, s.addr());
}

void init_shootout(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::init_shootout);
    const shootout_state s = state_arg(r);
    // Has to be stored before the two init_shootout_side calls, which read the row from the state
    // to find each side's rota.
    s.rota_row() = ram::control_layout(rdram).get();
    s.skill_level() = static_cast<int8_t>(engine::ram::match_copy_m5(rdram).get());
    s.flags() = 0;
    const uint8_t requested = ::us::ram::penalty_scene_kind(rdram);
    if (requested >= kind_request_single) {
        s.kind() = shootout_state::kind_single_kick;
        // A plain assignment is enough, since the flags were zeroed just above. The set-up
        // routines add their own flags with OR, so this one survives.
        s.flags() = shootout_state::forced_kind;
    } else {
        s.kind() = requested;
    }
    s.timer() = 0;
    s.winner() = 0;
    // Both sides must be filled in before the set-up below, which reads their rotas and kicking
    // orders.
    r.call(fn::init_shootout_side, s.addr(), s.side(0).addr(), team_record_0);
    r.call(fn::init_shootout_side, s.addr(), s.side(1).addr(), team_record_1);
    r.call(fn::copy_shootout_defaults, s.addr() + shootout_state::deciding_offset);
    if (s.kind() == shootout_state::kind_single_kick) {
        set_up_single_kick(r, s);
    } else {
        set_up_shootout(r, s);
    }
    // first_side and second_side stay fixed for the whole scene, while kicking_side and
    // keeping_side start from them and are swapped by prepare_next_kick after each kick.
    s.kicking_side() = s.first_side().get();
    s.keeping_side() = s.second_side().get();
    for (uint32_t n = 0; n < shootout_state::sprite_count; n++) {
        s.saved_visibility(n) = 0;
    }
    // Comes last because it reads kicking_side, which is set only a few lines above.
    announce_kick(r, s);
}

// Takes the address of the marks, not of the side, so callers add marks_offset. The counts of
// kicks and goals are left alone, which lets the panel be wiped in sudden death without losing the
// score.
void clear_kick_marks(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clear_kick_marks);
    const mem_span<uint8_t> marks = r.span<uint8_t>(r.arg<uint32_t>(), shootout_side::marks);
    for (uint32_t i = 0; i < shootout_side::marks; i++) {
        marks[i] = shootout_side::mark_none;
    }
}

void clear_shootout_side_counts(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clear_shootout_side_counts);
    const auto e = r.arg<shootout_side>();
    e.kicks() = 0;
    e.goals() = 0;
    for (uint32_t i = 0; i < shootout_side::marks; i++) {
        e.mark(i) = shootout_side::mark_none;
    }
}

// The rota table by who holds the controllers of the two teams; match mode 2 always uses the
// first.
uint32_t rota_table(const routine& r) {
    const uint8_t first = r.at(ram::team_control_any, 0);
    const uint8_t second = r.at(ram::team_control_any, 1);
    // Only 0 and 1 are told apart in the tests below. Any other pair of values, such as 2 and 0,
    // falls through to the table for both teams.
    if (kernel::ram::match_mode(r.rdram()) == match_mode_rotas_off || (first == 0 && second == 0)) {
        return ram::controller_rotas_none;
    }
    if (first == 0 && second == 1) {
        return ram::controller_rotas_second;
    }
    if (first == 1 && second == 0) {
        return ram::controller_rotas_first;
    }
    return ram::controller_rotas_both;
}

void init_shootout_side(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::init_shootout_side);
    const auto [s, e, t] = r.args<shootout_state, shootout_side, team_record>();
    constexpr uint32_t rota_rows = 9;
    r.call(fn::clear_shootout_side_counts, e.addr());
    // The side comes from the team record, not from which of the two side structures was passed
    // in. It selects both the rota and the kicking order.
    const uint8_t side = t.side_index();
    const uint8_t row = s.rota_row();
    r.require_index(side, sides, "team side");
    r.require_index(row, rota_rows, "controller rota row");
    // The table holds nine rows of two rota addresses, one for each side, so row 3 and side 1 give
    // word 7.
    e.rota() = r.span<uint32_t>(rota_table(r), rota_rows * sides)[row * sides + side].get();
    e.rota_position() = 0;
    e.kicker() = 0;
    e.second_figure() = 0;
    e.order_position() = 0;
    e.team() = t.addr();
    e.kicking_order() = engine::ram::side_slot_lists + shootout_side::order_length * side;
}

// Run at set-up and again before each following kick, so what store_deciding_kick may have left in
// this block is overwritten with the defaults.
void copy_shootout_defaults(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::copy_shootout_defaults);
    const mem_span<uint32_t> to = r.span<uint32_t>(r.arg<uint32_t>(), deciding_default_words);
    for (uint32_t i = 0; i < deciding_default_words; i++) {
        to[i] = r.at(ram::deciding_kick_defaults, i).get();
    }
}

// Writes the byte that init_shootout reads as the requested kind. The value is below 3, so if it
// still stands at the next set-up, the scene is a single kick without forced_kind.
void set_exit_mode_byte(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_exit_mode_byte);
    ::us::ram::penalty_scene_kind(rdram) = shootout_state::kind_single_kick;
}

// Must run once per kick and before judge_shootout_kick, which expects the counts to include the
// kick just taken.
void record_kick_result(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::record_kick_result);
    const shootout_state s = state_arg(r);
    const shootout_side e = s.side(s.kicking_side());
    const uint16_t n = e.kicks();
    // The count is still the number of earlier kicks here: kicks one to five fill slots 0 to 4,
    // and from the sixth on they all share the late slot.
    const uint32_t slot = n < kicks_per_set ? n : shootout_side::late_mark_slot;
    if ((s.ball().flags() & shootout_ball::in_goal) != 0) {
        e.goals() += 1;
        e.mark(slot) = shootout_side::mark_goal;
        // For the returning kind the goal is also added to the team record, so the match has it
        // after the scene is gone.
        if (s.kind() == shootout_state::kind_shootout_returning) {
            r.span<uint16_t>(e.team() + team_shootout_goals_offset, 1)[0] += 1;
        }
    } else {
        e.mark(slot) = shootout_side::mark_miss;
    }
    // Called with the new mark and goal already stored but the kick count not yet raised. Moving
    // the increment above it would change the count it finds in the state.
    r.call(fn::show_kick_mark, s.addr());
    e.kicks() += 1;
}

void judge_shootout_kick(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::judge_shootout_kick);
    const shootout_state s = state_arg(r);
    // One kick settles this kind whether or not it went in. The winner keeps the 0 from
    // init_shootout.
    if (s.kind() == shootout_state::kind_single_kick) {
        s.timer() = decided_frames_other;
        s.flags() |= shootout_state::decided;
        r.call(fn::store_deciding_kick, s.addr());
        return;
    }
    const uint8_t a = s.kicking_side();
    const uint8_t b = s.keeping_side();
    const shootout_side ea = s.side(a);
    const shootout_side eb = s.side(b);
    const uint16_t na = ea.kicks();
    const uint16_t nb = eb.kicks();
    const int16_t ga = static_cast<int16_t>(ea.goals().get());
    const int16_t gb = static_cast<int16_t>(eb.goals().get());
    // -1 means undecided; 0 cannot serve for that because it is a valid side.
    int winner = -1;
    // Compares the goals outright, which is fair only when both sides have had the same number of
    // kicks. When level, it raises the given flags instead of naming a winner.
    const auto by_goals = [&](uint16_t level) {
        if (ga > gb) {
            winner = a;
        } else if (ga < gb) {
            winner = b;
        } else {
            s.flags() |= level;
        }
    };
    if ((s.flags() & shootout_state::sudden_death) == 0) {
        // Masking off the lowest bit does not alter the outcome: nine kicks become 8 and stay
        // below 10, while ten stay at 10.
        if ((static_cast<uint16_t>(na + nb) & 0xFFFE) < regular_kicks) {
            // Decided early once the other side could not catch up with the kicks it has left.
            if (static_cast<int16_t>(gb - nb + kicks_per_set) < ga) {
                winner = a;
            } else if (static_cast<int16_t>(ga - na + kicks_per_set) < gb) {
                winner = b;
            } else {
                s.flags() |= shootout_state::next_kick;
            }
        } else {
            // The tenth kick. Level scores switch to sudden death, a flag that has to persist, and
            // ask for the marks to be wiped before the next kick.
            by_goals(shootout_state::next_kick | shootout_state::sudden_death | shootout_state::clear_marks);
        }
    } else if (a == s.second_side()) {
        by_goals(shootout_state::next_kick | shootout_state::clear_marks);
    } else {
        s.flags() |= shootout_state::next_kick;
    }
    if (winner >= 0) {
        s.winner() = static_cast<uint8_t>(winner);
        s.flags() |= shootout_state::decided;
    }
    // The fade up started here is answered by the fade down in start_next_kick when the 120 frames
    // are over.
    if ((s.flags() & shootout_state::next_kick) != 0) {
        s.timer() = next_kick_frames;
        r.call(engine::fn::start_fade_level_up, fade_up_level, fade_up_speed);
    }
    if ((s.flags() & shootout_state::decided) != 0) {
        // The value must be above zero, because step_shootout_state decrements first and leaves
        // the decided state only when the timer is exactly 0.
        s.timer() = s.kind() == shootout_state::kind_shootout ? decided_frames_shootout : decided_frames_other;
        r.call(fn::store_deciding_kick, s.addr());
    }
}

// Takes a snapshot of the ball, the keeper and the kicker at the moment of the decision. It has to
// run before prepare_next_kick swaps the sides, since the side and the kicker are read through
// kicking_side.
void store_deciding_kick(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::store_deciding_kick);
    const shootout_state s = state_arg(r);
    const mem_span<uint32_t> ball_words = r.span<uint32_t>(s.ball().addr(), 6);
    for (uint32_t i = 0; i < 6; i++) {
        s.deciding_ball_word(i) = ball_words[i].get();
    }
    for (uint32_t axis = 0; axis < 3; axis++) {
        s.deciding_keeper_velocity(axis) = s.keeper().velocity_word(axis).get();
    }
    const match_model m = figure_model(r, s.keeper().keeper_figure());
    s.deciding_keeper_animation() = r.span<uint16_t>(m.addr() + 0x82, 1)[0].get();
    s.deciding_keeper_frame() = m.current_frame().get();
    s.deciding_flags() |= shootout_state::deciding_stored | shootout_state::deciding_one_more_frame;
    if ((m.flags() & model_mirrored) != 0) {
        s.deciding_flags() |= shootout_state::deciding_mirrored;
    }
    s.deciding_side() = s.kicking_side().get();
    s.deciding_kicker() = s.side(s.kicking_side()).kicker().get();
}

// One step along the side's controller rota, back to its start at the end.
void advance_rota(const routine& r, const shootout_side& e) {
    // A rota of three ports with its end at index 3 goes 0, 1, 2, 0. With a single port the next
    // entry is already the end, so the position stays 0.
    const uint32_t next = e.rota_position() + 1u;
    e.rota_position() = rota_entry(r, e, next) == shootout_side::rota_end ? 0 : static_cast<uint8_t>(next);
}

void prepare_next_kick(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::prepare_next_kick);
    const shootout_state s = state_arg(r);
    const uint8_t a = s.kicking_side();
    const uint8_t b = s.keeping_side();
    // The keeping side being the first side means that the second side has just kicked and a pair
    // is complete. Both rotas step together here, so the two kicks of a pair use the same rota
    // positions.
    if (b == s.first_side()) {
        for (uint32_t side = 0; side < sides; side++) {
            advance_rota(r, s.side(side));
        }
    }
    // Advances the side that has just kicked, getting its next kicker ready for its next turn. The
    // side about to kick already has its kicker, from the set-up or from this call after its
    // previous kick.
    r.call(fn::advance_kicker_order, s.side(a).addr());
    // The swap works from the copies a and b taken at the top, because each field is overwritten
    // in turn.
    s.kicking_side() = b;
    s.keeping_side() = a;
    if (s.kind() != shootout_state::kind_single_kick) {
        r.call(fn::line_up_shootout_players, s.addr());
    }
    // Run after the swap, so these four routines find the new kicking and keeping sides in the
    // state.
    for (const routine_id& lay_out : {fn::layout_kicking_side_banner, fn::layout_keeping_side_banner,
                                      fn::show_left_player_card, fn::show_right_player_card}) {
        r.call(lay_out, s.addr());
    }
}

void advance_kicker_order(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::advance_kicker_order);
    const auto e = r.arg<shootout_side>();
    const uint32_t last = shootout_side::order_length - 1;
    uint32_t p = e.order_position();
    // One lap at most: an order with no figure at all keeps its position and kicker.
    for (uint32_t tries = 0; tries < shootout_side::order_length; tries++) {
        // Steps forward and wraps to 0 after the last entry. The final try lands on the starting
        // position again, so a side with a single figure left in its order keeps that kicker.
        p = p + 1 > last ? 0 : p + 1;
        const uint8_t f = order_entry(r, e, p);
        if (f != shootout_side::no_figure) {
            e.order_position() = static_cast<uint8_t>(p);
            e.kicker() = f;
            return;
        }
    }
}

// The order matters: the result is recorded, then judged on the new counts, and only then come the
// cue and the result view, which run with the decision already in the flags.
void finish_kick(const routine& r, const shootout_state& s) {
    if (s.kind() != shootout_state::kind_single_kick) {
        r.call(fn::record_kick_result, s.addr());
        set_camera_mode(r, s, camera_mode_pan);
    }
    const bool scored = (s.ball().flags() & shootout_ball::in_goal) != 0;
    // The event value is 1 for a goal and 0 for a miss; announce_kick uses the same call with 2.
    r.call(scene3d::fn::set_side_event, uint32_t{side_team(r, s.side(s.kicking_side())).side_index()},
           uint32_t{scored ? 1u : 0u});
    r.call(fn::judge_shootout_kick, s.addr());
    r.call(fn::cue_kick_outcome, s.addr());
    // Depends on judge_shootout_kick having just stored the winner, which
    // start_winner_frame_effect uses to find the team.
    if ((s.flags() & shootout_state::decided) != 0 && s.kind() == shootout_state::kind_shootout) {
        r.call(fn::call_shootout_result_view, s.addr());
        r.call(fn::start_winner_frame_effect, s.addr());
    }
    // step_shootout_state tests kick_over first, so if it stayed set the same kick would be
    // recorded again on the next frame.
    s.flags() &= static_cast<uint16_t>(~shootout_state::kick_over);
}

void start_next_kick(const routine& r, const shootout_state& s) {
    if (s.kind() == shootout_state::kind_shootout_returning) {
        start_recording(r);
    }
    r.call(fn::copy_shootout_defaults, s.addr() + shootout_state::deciding_offset);
    set_camera_mode(r, s, camera_mode_kick);
    free_markers(r, s);
    // Must come before the routines that follow it, since it swaps the sides and settles who kicks
    // and who keeps.
    r.call(fn::prepare_next_kick, s.addr());
    r.call(fn::prepare_penalty_kick, s.addr());
    r.call(fn::setup_shootout_keeper, s.addr());
    r.call(fn::place_ball_on_penalty_spot, s.addr());
    r.call(fn::reset_record_80271c38);
    // Only the marks are wiped; the goals and kicks go on counting through sudden death. Clearing
    // the flag afterwards stops the wipe from repeating before every later kick.
    if ((s.flags() & shootout_state::clear_marks) != 0) {
        r.call(fn::show_panel_slot_56, s.addr());
        r.call(fn::clear_kick_marks, s.side(0).addr() + shootout_side::marks_offset);
        r.call(fn::clear_kick_marks, s.side(1).addr() + shootout_side::marks_offset);
        s.flags() &= static_cast<uint16_t>(~shootout_state::clear_marks);
    }
    // The whistle countdown can run only when no earlier state is pending, because
    // step_shootout_state tests kick_over, next_kick and decided before whistle.
    s.flags() = static_cast<uint16_t>((s.flags() & next_kick_keep) | shootout_state::whistle);
    const uint32_t cues = r.call(fn::get_queued_cue_total);
    // Waits 50 frames plus half the queued cue total, rounded down: a total of 7 gives 3 + 50 = 53
    // frames to the whistle.
    s.timer() = static_cast<int16_t>(((cues >> 1) & 0x7FFF) + cue_wait_frames);
    r.call(engine::fn::start_fade_level_down, fade_down_level, fade_down_speed);
    r.call(fn::cue_before_kick_b, s.addr());
    announce_kick(r, s);
}

// The decided state's last frame: kinds 1 and 2 hand the scene back, kind 0 starts the closing
// camera.
void leave_decided(const routine& r, const shootout_state& s) {
    r.call(fn::clear_flag_byte_80087ac1);
    if (s.kind() != shootout_state::kind_shootout) {
        free_markers(r, s);
        r.call(gfx2d::fn::reset_element_pool);
        r.call(engine::fn::reset_all_sprites);
        r.call(gfx2d::fn::reset_palette_slots);
        // A single kick that was requested directly, without forced_kind, skips this reload.
        if ((s.flags() & shootout_state::forced_kind) != 0 || s.kind() == shootout_state::kind_shootout_returning) {
            r.call(fn::load_match_team_files);
        }
        r.call(kernel::fn::set_scene_state_byte, 1u);
    } else {
        r.at(::us::ram::element_pool, 0).draw_state() = draw_state_hidden;
        r.at(::us::ram::element_pool, 1).draw_state() = draw_state_hidden;
        r.call(gfx2d::fn::reset_element_pool);
        set_camera_mode(r, s, camera_mode_closing);
    }
}

// Handles one state per call, in a fixed order of priority. The flags are read once at the top, so
// a state raised by finish_kick or start_next_kick is first acted on in the next call.
void step_shootout_state(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_shootout_state);
    const shootout_state s = state_arg(r);
    const uint16_t flags = s.flags();
    uint32_t result = 0;
    if ((flags & shootout_state::kick_over) != 0) {
        finish_kick(r, s);
    } else if ((flags & shootout_state::next_kick) != 0) {
        s.timer() -= 1;
        // From 120, the camera moves on 119 calls and the 120th starts the next kick.
        if (s.timer() > 0) {
            r.call(fn::move_shootout_camera, s.addr());
        } else {
            start_next_kick(r, s);
        }
    } else if ((flags & shootout_state::decided) != 0) {
        s.timer() -= 1;
        if (s.timer() == caption_frame && s.kind() == shootout_state::kind_shootout) {
            r.call(fn::show_shootout_result_caption, s.addr());
        }
        // Exactly at 0: the decided state ends once, and its flag stays for the closing camera.
        if (s.timer() == 0) {
            leave_decided(r, s);
            result = 1;
        }
    } else if ((flags & shootout_state::whistle) != 0) {
        s.timer() -= 1;
        // The flag is cleared together with the sound request, so each countdown gives one
        // whistle.
        if (s.timer() <= 0) {
            s.flags() &= static_cast<uint16_t>(~shootout_state::whistle);
            r.call(fn::request_sound_if_nonzero, whistle_sound);
        }
    }
    // The result is 1 only on the frame on which leave_decided has run, and 0 otherwise.
    r.ret(result);
}

void get_shootout_result_kind(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_shootout_result_kind);
    const shootout_state s = state_arg(r);
    const bool a_computer = side_controller(r, s, s.kicking_side()) == shootout_side::computer_port;
    const bool b_computer = side_controller(r, s, s.keeping_side()) == shootout_side::computer_port;
    const bool w_computer = side_controller(r, s, s.winner()) == shootout_side::computer_port;
    // When both sides have a controller, or both are the computer's, the result is simply the
    // winning side, 0 or 1.
    int32_t result = s.winner() != 0 ? 1 : 0;
    if (a_computer != b_computer) {
        // With the computer on exactly one side, 2 means that the controller's side won and 3 that
        // the computer's did. Through caption_models these become models 0 and 5.
        result = w_computer ? 3 : 2;
    }
    r.ret(result);
}

void show_shootout_result_caption(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::show_shootout_result_caption);
    const shootout_state s = state_arg(r);
    const auto result = r.call<uint32_t>(fn::get_shootout_result_kind, s.addr());
    // The result comes back through a call and indexes a table of four, so it is checked before
    // use.
    r.require_index(result, 4, "shoot-out result");
    r.call(scene3d::fn::place_model_with_resolution_step, caption_models[result]);
}

void start_winner_frame_effect(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_winner_frame_effect);
    const shootout_state s = state_arg(r);
    const team_record winner = side_team(r, s.side(s.winner()));
    // Team id 70 gets level 99 in place of the skill level that init_shootout stored.
    const int32_t level = winner.team_id() == effect_team ? effect_team_level : s.skill_level().get();
    r.call(fn::set_frame_effect_mode, effect_mode, level, effect_frames);
}

} // namespace

// Lists the routines that take rdram and a context, which the code above reaches through fn::
// identifiers. The helpers with typed arguments are called directly and need no entry. The table
// has static storage, so it outlives this call.
routine_table shootout_state_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(init_shootout),
        US_ROUTINE(init_shootout_side),
        US_ROUTINE(clear_shootout_side_counts),
        US_ROUTINE(clear_kick_marks),
        US_ROUTINE(copy_shootout_defaults),
        US_ROUTINE(set_exit_mode_byte),
        US_ROUTINE(step_shootout_state),
        US_ROUTINE(record_kick_result),
        US_ROUTINE(judge_shootout_kick),
        US_ROUTINE(store_deciding_kick),
        US_ROUTINE(prepare_next_kick),
        US_ROUTINE(advance_kicker_order),
        US_ROUTINE(get_shootout_result_kind),
        US_ROUTINE(show_shootout_result_caption),
        US_ROUTINE(start_winner_frame_effect),
    };
    return {match_actions_section, table};
}

} // namespace us::match

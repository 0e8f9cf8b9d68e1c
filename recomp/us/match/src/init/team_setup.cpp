// The team and figure set-up of every start (section 55): the per-side match fields of both team
// records, the eleven figures of each side bound to their players, formation slots and models,
// the players' condition, the ball at rest, the lateral and order lists and the random tables.
#include <algorithm>

#include "init_access.hpp"
#include "librecomp/calling_convention.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/numbers.hpp"
#include "us_match/routines.hpp"

namespace us::match::init {
namespace {

// The control-assignment lists of the two sides, ten bytes per controller set-up.
using ram::control_lists_side0;
using ram::control_lists_side1;
// Set-up n starts n * 10 bytes into a side's list block, so set-up 8, the highest index that is
// accepted, starts at byte 80.
constexpr uint32_t control_list_stride = 10;
constexpr uint32_t control_setups = 9;
constexpr uint8_t all_computer_setup = 8;
constexpr uint8_t side1_computer_below = 4;
constexpr uint8_t default_level = 2;

constexpr uint32_t start_flags_a = 0x400000;
constexpr uint32_t trailing_close = 0x200000;
constexpr uint32_t choice_flag_a = 0x2000;
constexpr uint32_t choice_companion_flag_a = 0x10000;
constexpr uint32_t tactics_in_force = 0x40;
constexpr uint32_t model_flag_1_side = 0x200;

// Fields cleared at every start, by width.
constexpr uint32_t cleared_halves[] = {0x10, 0x12, 0xE8E, 0xF0C, 0xF0E, 0xF10, 0xF12, 0xF20, 0xF22, 0xF24, 0xF26};
// Each offset is zeroed at the width of the list it stands in, so moving one to another list
// changes how many bytes are cleared.
constexpr uint32_t cleared_bytes[] = {0xE4A, 0xE4B, 0xE4C, 0xE4D, 0xE4E, 0xE50, 0xE80, 0xE81, 0xE82, 0xE83};
constexpr uint32_t cleared_words[] = {0xD74, 0xD7C, 0xD84, 0xD8C, 0xEC4, 0xED8, 0xF00, 0xF04,
                                      0xF08, 0xF14, 0xF18, 0xF1C, 0xF28, 0xF2C, 0xF80};

// Scenes whose figures are tested for fitness before they are activated, and the scene that
// leaves side 1 off the pitch.
constexpr uint8_t fitness_scenes[] = {3, 13, 15};
constexpr uint8_t side1_absent_scene = 17;
// Both bits of this mask must be set to keep a player off, while one bit of the next mask is
// enough: 0x10 alone passes, 0x30 and 0x08 do not.
constexpr uint8_t unfit_pair = 0x30;
constexpr uint8_t unfit_any = 0x88;
constexpr uint8_t status_out = 96;
constexpr uint32_t face_texture_mark = 0x800000;
constexpr uint32_t first_idle_animation = 167;
// The limit is inclusive: slots 0 to 8 stay on the pitch in those drills and higher slots stay
// off.
constexpr uint32_t last_drill_starter = 8;

constexpr uint32_t model_set_up = 0x20000000;
constexpr uint32_t keeper_model = 0x4;
constexpr uint32_t captain_band[] = {0x1000, 0x2000};
// A one-shot request: the figure set-up honours it for both sides and then clears it, so the next
// run sets the models up again.
constexpr uint16_t skip_model_set_up = 0x1;

constexpr uint32_t order_mark = 0x1000000;
constexpr uint16_t role_mismatch = 0x4;

constexpr uint32_t choice_values = 6;

mem_ref<uint8_t> team_byte(const team_record& t, uint32_t offset) { return t.byte(offset); }
mem_ref<uint16_t> team_half(const routine& r, const team_record& t, uint32_t offset) {
    return r.span<uint16_t>(t.addr() + offset, 1)[0];
}
mem_ref<uint32_t> team_word(const routine& r, const team_record& t, uint32_t offset) {
    return r.span<uint32_t>(t.addr() + offset, 1)[0];
}

team_record opponent(const routine& r, const team_record& t) { return named_team(r, t.opponent_team(), "opposing"); }

// Works on one side at a time but reads the other side's goals, and takes the direction of play
// from the match word, so both must be in place beforehand.
void init_team_match_state(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::init_team_match_state);
    const uint8_t setup = ram::control_layout(rdram);
    r.require_index(setup, control_setups, "controller set-up");
    for (uint32_t s = 0; s < sides; s++) {
        const team_record t = side_team(r, s);
        t.control_list() = (s == 0 ? control_lists_side0 : control_lists_side1) + control_list_stride * setup;
        const bool plus_z = (t.match_word() & plays_towards_plus_z) != 0;
        // The sign is opposite to the direction of play: a side playing towards plus z gets -509
        // here and -409 below, 100 units nearer the middle.
        t.reference_z() = static_cast<int16_t>(plus_z ? -509 : 509);
        team_half(r, t, 0xE92) = static_cast<uint16_t>(plus_z ? -409 : 409);
        // This assignment drops every other bit of the word, so the trailing flag further down can
        // only be added after it.
        t.flags_ea4() = start_flags_a;
        for (const uint32_t o : cleared_halves) {
            team_half(r, t, o) = 0;
        }
        for (const uint32_t o : cleared_bytes) {
            team_byte(t, o) = 0;
        }
        for (const uint32_t o : cleared_words) {
            team_word(r, t, o) = 0;
        }
        t.level() = default_level;
        r.call(kernel::fn::reset_team_block_ec8, t.addr());
        // With set-up 2, side 0 keeps the default level and side 1 takes the option; with set-up 6
        // both keep the default; with set-up 8 both take the option.
        if (setup == all_computer_setup || (t.side_index() != 0 && setup < side1_computer_below)) {
            t.level() = computer_level_option(rdram);
        }
        // Positive when the opponent leads. At 1-2 or 1-3 the flag is set; a level score, a lead
        // or a deficit of three or more leaves it clear.
        const int32_t behind = int32_t{opponent(r, t).goals()} - int32_t{t.goals()};
        if (behind == 1 || behind == 2) {
            t.flags_ea4() |= trailing_close;
        }
    }
}

bool fitness_scene(uint8_t scene) {
    for (const uint8_t s : fitness_scenes) {
        if (s == scene) {
            return true;
        }
    }
    return false;
}

// Whether figure slot i of side s goes on the pitch; marks it for a face texture on the way.
bool takes_the_pitch(const routine& r, uint32_t s, uint32_t i, const match_figure& f, const team_player& p) {
    const uint8_t scene = scene3d::ram::scene_number(r.rdram());
    // Only side 1 can lose figures here: the two drills of practice mode 4 drop its upper slots,
    // and the absent scene drops the whole side.
    if (s == 1 && ((match_mode(r) == practice_mode_4 && (ram::practice_drill(r.rdram()) == 1 || ram::practice_drill(r.rdram()) == 2) &&
                    i > last_drill_starter) ||
                   scene == side1_absent_scene)) {
        return false;
    }
    // Outside the fitness scenes a figure goes on without a look at the player's condition and
    // without the face texture mark.
    if (!fitness_scene(scene)) {
        return true;
    }
    const uint8_t status_bits = p.unavailable_bits();
    if ((status_bits & unfit_pair) == unfit_pair || (status_bits & unfit_any) != 0 || p.marks() != 0) {
        return false;
    }
    // The mark is set before the last test, so a player whose level byte is 96 or more carries it
    // although he stays off the pitch.
    f.flags_c8() |= face_texture_mark;
    return p.level_byte() < status_out;
}

// Binds each formation slot to a squad member through the line-up. The lateral and order lists
// follow the player and position record of every slot, so they need this routine to have run
// first.
void init_team_figures_from_players(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::init_team_figures_from_players);
    scene3d::ram::model_instance_counter(rdram) = 0;
    // This is a reference into memory, not a copy; the change at the end of the routine goes
    // straight to the engine's flags.
    const mem_ref<uint16_t> setup_flags = scene3d::ram::engine_flag_half(rdram);
    for (uint32_t s = 0; s < sides; s++) {
        const team_record t = side_team(r, s);
        for (uint32_t i = 0; i < pitch_slots; i++) {
            const match_figure f = team_figure(r, t, i);
            const uint8_t d = lineup_player(r, t, i);
            const team_player p = t.member(d);
            f.player() = p.addr();
            const float percent = r.call<float>(scene3d::fn::map_percent_to_value, float(p.byte(0x2D) + 100), float(p.byte(0x2E)));
            f.shoulder_strength() = static_cast<uint8_t>(trunc_u32(percent));
            const uint32_t slot_record = t.formation_entry(t.formation_index(), i);
            f.position_record() = slot_record;
            f.celebration() = static_cast<uint8_t>(p.byte(0x10) & 0x3F);
            // A figure left off keeps the player, position record and other values written above,
            // but gets no model, body size or role entry.
            if (!takes_the_pitch(r, s, i, f, p)) {
                continue;
            }
            f.active() = 1;
            // The called routine finds the player through the figure, so the player address must
            // already be stored.
            f.body_size() = r.call<float>(fn::scale_player_byte_2d, f.addr());
            f.model() = next_model_instance(r);
            const match_model m = r.view<match_model>(f.model());
            m.base_animation() = first_idle_animation;
            m.current_frame() = 0.0f;
            if ((setup_flags & skip_model_set_up) == 0) {
                r.call(fn::setup_figure_model, s, i, f.addr(), t.addr(), uint32_t{i == 0});
            }
            const position_record slot = r.view<position_record>(slot_record);
            // The entry is indexed by side and squad number, not by formation slot, and holds the
            // two low bits of the slot's flags, 0 to 3.
            r.span<uint8_t>(role_table + squad_members * s + d, 1)[0] = static_cast<uint8_t>(slot.flags() & 3);
        }
    }
    setup_flags &= static_cast<uint16_t>(~skip_model_set_up);
}

void setup_figure_model(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::setup_figure_model);
    const auto [side, i, f, t, keeper] = r.args<uint32_t, uint32_t, match_figure, team_record, uint32_t>();
    r.require_index(side, sides, "side");
    // The keeper bit takes the place of the short model word, so a keeper's flags contain nothing
    // from that word.
    uint32_t flags = model_set_up | (keeper != 0 ? keeper_model : frontend::ram::short_model_word(rdram).get());
    if ((t.match_word() & model_flag_1_side) != 0) {
        flags |= 1;
    }
    r.call(scene3d::fn::setup_model_instance, f.model().get(), side, uint32_t{lineup_player(r, t, i)}, flags);
    // The band bit depends on the side, 0x1000 for side 0 and 0x2000 for side 1, and is added to
    // the model's flags once the instance has been set up.
    if (match_mode(r) != practice_mode_9 && i == t.designated_slot_4()) {
        r.view<match_model>(f.model()).flags() |= captain_band[side];
    }
}

void scale_player_byte_2d(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::scale_player_byte_2d);
    const match_figure f = r.arg<match_figure>();
    const team_player p = r.view<team_player>(f.player());
    // A byte of 80 gives 18.0; the whole byte range gives 10.0 to 35.5.
    r.ret(10.0f + 0.1f * float(p.byte(0x2D)));
}

void reset_match_ball_state(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::reset_match_ball_state);
    const match_ball b = ball(r);
    b.kick_type() = 0;
    b.kick_flags() = 0;
    b.state() = 0;
    b.contact_lock() = 0;
    b.restart_countdown() = 0;
    b.foul_flags() = 0;
    b.flags_b() = 0;
    b.holder() = 0;
    b.possessor() = 0;
    r.span<uint32_t>(b.addr() + 0x10C, 1)[0] = 0;
    // Assigned rather than OR-ed, so bit 7 is the only one left set in this word.
    b.flags_a() = 128;
    r.span<float>(b.addr() + 0x58, 1)[0] = -half_pi_f;
    b.pos_y() = rest_height;
}

// Stamina scales with the stamina rating: 64000000 at 12, the console's 32-bit product.
void reset_team_player_bytes(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::reset_team_player_bytes);
    for (uint32_t s = 0; s < sides; s++) {
        const team_record t = side_team(r, s);
        // Runs over the whole squad, so players outside the line-up are reset too.
        for (uint32_t k = 0; k < squad_members; k++) {
            const team_player p = t.member(k);
            // The product is formed unsigned so that it may wrap at 32 bits, then divided as a
            // signed number. Rating 32 gives 2112000000 and still fits; from rating 33 the value
            // passes the signed limit and turns negative.
            const uint32_t product = (uint32_t{p.byte(0x39)} + 1u) * 64000000u;
            p.stamina() = r.div(static_cast<int32_t>(product), 13);
            p.byte(0x44) = 0;
            r.span<uint16_t>(p.addr() + 0x46, 1)[0] = 0;
            p.byte(0x48) = p.byte(0x38).get();
        }
    }
}

// Keeps the team's tactic code only if it is one of its six strategy values. The companion flag
// and byte 0x05 are cleared whatever the outcome.
void check_team_choice_byte(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::check_team_choice_byte);
    const team_record t = r.arg<team_record>();
    t.flags_ea4() &= ~choice_companion_flag_a;
    team_byte(t, 0x05) = 0;
    const uint8_t choice = t.tactic_code();
    // Zero has to leave before the search, or a team without a code would fall through to the
    // reset below when no strategy value is 0.
    if (choice == 0) {
        return;
    }
    for (uint32_t k = 0; k < choice_values; k++) {
        if (t.strategy_value(k) == choice) {
            return;
        }
    }
    // The code matched no strategy value, so slot, flag, code and in-force bit are dropped
    // together; clearing only some would leave the team half on a tactic.
    t.tactic_slot() = 0xFF;
    t.flags_ea4() &= ~choice_flag_a;
    t.tactic_code() = 0;
    t.match_word() &= ~tactics_in_force;
    r.call(kernel::fn::reset_team_block_ec8, t.addr());
}

// {goal difference, fixed step, random range}: the leader's byte drops, the trailer's rises.
struct score_step {
    // Own goals minus the opponent's, so a positive entry belongs to the leader.
    int32_t difference;
    int32_t fixed;
    uint32_t range;
};
constexpr score_step score_steps[] = {{3, -50, 30}, {2, -35, 25}, {1, -20, 20}, {-1, 20, 20}, {-2, 30, 30}, {-3, 35, 35}};

void adjust_team_byte_0a_by_score(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::adjust_team_byte_0a_by_score);
    const team_record t = r.arg<team_record>();
    // A margin above three counts as three: 5-0 uses the first step. A level score matches no
    // step, so nothing is drawn and the byte stays as it is.
    const int32_t d = std::clamp(int32_t{t.goals()} - int32_t{opponent(r, t).goals()}, -3, 3);
    for (const score_step& step : score_steps) {
        if (step.difference != d) {
            continue;
        }
        const auto drawn = static_cast<int32_t>(r.call<uint32_t>(scene3d::fn::get_random_below, step.range));
        // The draw always widens the step away from zero: two ahead with a draw of 10 gives -45,
        // one behind with a draw of 5 gives 25.
        const int32_t change = step.fixed < 0 ? step.fixed - drawn : step.fixed + drawn;
        // The sum is clamped as a signed number before narrowing; 240 + 25 ends at 255 instead of
        // wrapping to 9.
        t.chance() = static_cast<uint8_t>(std::clamp(int32_t{t.chance()} + change, 0, 255));
    }
}

// A list of {figure index, key} pairs in a stack frame, sorted by the motion library's sort.
class keyed_list {
public:
    // Holds a reference to the routine and an address inside the frame, so both must outlive the
    // list.
    keyed_list(const routine& r, const recomp::StackFrame& frame, uint32_t at) : r_(r), base_(frame.addr(at)) {}
    // There is no capacity check: the caller must reserve room in the frame, which holds here
    // because each slot is added at most once per list.
    void add(uint32_t index, float key) {
        const keyed_pair e = r_.view<keyed_pair>(base_ + keyed_pair::size * size_);
        e.index() = static_cast<uint16_t>(index);
        e.key() = key;
        size_++;
    }
    void sort() const {
        // The sort takes the first and last index, both inclusive; an empty list would pass -1 as
        // the last.
        if (size_ > 0) {
            r_.call(fn::sort_float_keyed_pairs, 0, static_cast<int32_t>(size_) - 1, base_);
        }
    }
    uint32_t size() const { return size_; }
    keyed_pair at(uint32_t i) const { return r_.view<keyed_pair>(base_ + keyed_pair::size * i); }

private:
    const routine& r_;
    uint32_t base_;
    uint32_t size_ = 0;
};
constexpr uint32_t list_bytes = keyed_pair::size * pitch_slots;

position_record slot_record(const routine& r, const match_figure& f) { return r.view<position_record>(f.position_record()); }

// Sorts each side's figures by the formation x of their slots, then derives the reference depth
// and the set-piece slots from the sorted lists.
void compute_lateral_orders(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::compute_lateral_orders);
    for (uint32_t s = 0; s < sides; s++) {
        const team_record t = side_team(r, s);
        // One frame per side, cut into three equal parts, each with room for a full side.
        const recomp::StackFrame frame(ctx, 3 * list_bytes);
        keyed_list defenders(r, frame, 0);
        keyed_list wide(r, frame, list_bytes);
        keyed_list others(r, frame, 2 * list_bytes);
        for (uint32_t i = 0; i < pitch_slots; i++) {
            const match_figure f = team_figure(r, t, i);
            const position_record p = slot_record(r, f);
            const uint8_t role = p.flags();
            const uint8_t code = p.position_index();
            const float key = float(p.formation_x().get());
            // The groups overlap: an active figure with role 1 and code 2 joins both the defenders
            // and the others, while role 0 joins none.
            if (active(f) && (role & 3) == 1 && code != 1 && code != 4) {
                defenders.add(i, key);
            }
            if (role == 3) {
                wide.add(i, key);
            }
            if (role != 0 && role != 3) {
                others.add(i, key);
            }
        }
        defenders.sort();
        // Takes the first key after sorting, so the sort must come first; a side without listed
        // defenders gets 0, as there is no first pair to read.
        t.reference_depth() = static_cast<int16_t>(defenders.size() == 0 ? 0 : trunc_w(defenders.at(0).key().get()));
        if (wide.size() >= 2) {
            wide.sort();
        }
        others.sort();
        for (uint32_t k = 0; k < wide.size(); k++) {
            team_figure(r, t, wide.at(k).index()).set_piece_slot() = static_cast<uint8_t>(k);
        }
        for (uint32_t k = 0; k < others.size(); k++) {
            // Numbering carries on after the wide figures: with two wide and eight others, the
            // wide ones get 0 and 1 and the others 2 to 9.
            team_figure(r, t, others.at(k).index()).set_piece_slot() = static_cast<uint8_t>(wide.size() + k);
        }
    }
}

// Writes `from` into the list at `to` in order, skipping the excluded indices and 0; at most
// `room` bytes.
template <size_t N>
void copy_skipping(const routine& r, const team_record& t, const uint8_t* from, uint32_t count, uint32_t to,
                   const uint8_t (&excluded)[N], uint32_t room) {
    // Counts bytes written, not read, so skipped entries leave no gap: 4, 0, 7, 2 with 7 excluded
    // becomes 4, 2. Bytes beyond the last one written are not touched.
    uint32_t n = 0;
    for (uint32_t k = 0; k < count && n < room; k++) {
        const uint8_t index = from[k];
        bool skip = index == 0;
        for (const uint8_t e : excluded) {
            skip = skip || index == e;
        }
        if (!skip) {
            r.span<uint8_t>(t.addr() + to + n++, 1)[0] = index;
        }
    }
}

// Sorts slots 1 and up by a rating and stores two adjoining lists of 11 bytes, each ending in 0,
// with the team's designated slots moved to the back.
void build_player_order_lists(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::build_player_order_lists);
    constexpr uint32_t first_list = 0xE29;
    constexpr uint32_t second_list = 0xE34;
    constexpr uint32_t list_length = 11;
    for (uint32_t s = 0; s < sides; s++) {
        const team_record t = side_team(r, s);
        team_figure(r, t, 0).flags_c0() |= order_mark;
        const recomp::StackFrame frame(ctx, list_bytes);
        keyed_list order(r, frame, 0);
        for (uint32_t i = 1; i < pitch_slots; i++) {
            const match_figure f = team_figure(r, t, i);
            const team_player p = r.view<team_player>(f.player());
            const position_record slot = slot_record(r, f);
            // Subtracting from 99 reverses the order of the ratings: 80 becomes key 19 and 60
            // becomes key 39.
            order.add(i, float(99 - int32_t{p.byte(0x26)}));
            // The slot's role picks a bit mask; a player who shares no bit with it is marked as
            // out of role.
            if ((r.at(ram::line_position_bits, slot.flags() & 3u) & p.byte(0x33)) == 0) {
                f.flags_f2() |= role_mismatch;
            }
            const uint16_t fine_positions = r.span<uint16_t>(p.addr() + 0x08, 1)[0];
            if ((r.at(ram::position_code_masks, slot.position_index()) & fine_positions) != 0) {
                f.flags_c0() |= order_mark;
            }
        }
        order.sort();
        uint8_t sorted[pitch_slots - 1];
        for (uint32_t k = 0; k < order.size(); k++) {
            sorted[k] = static_cast<uint8_t>(order.at(k).index());
        }
        const uint8_t e43 = team_byte(t, 0xE43);
        const uint8_t e44 = team_byte(t, 0xE44);
        const uint8_t e45 = team_byte(t, 0xE45);
        const uint8_t first_excluded[] = {e44, e45};
        copy_skipping(r, t, sorted, order.size(), first_list, first_excluded, list_length);
        // With two different slots excluded, eight of the ten sorted entries fill places 0 to 7
        // and this one takes place 8. If both are the same slot, nine entries remain and place 8
        // already holds the ninth, which must not be overwritten.
        if (e44 != e45) {
            team_byte(t, 0xE31) = e44;
        }
        team_byte(t, 0xE32) = e45;
        team_byte(t, 0xE33) = 0;
        uint8_t first[list_length];
        // Read back from the record so that the second list starts from the finished first one,
        // including the two slots placed at its end.
        for (uint32_t k = 0; k < list_length; k++) {
            first[k] = team_byte(t, first_list + k);
        }
        const uint8_t second_excluded[] = {e43};
        copy_skipping(r, t, first, list_length, second_list, second_excluded, list_length);
        // Taking this slot out of ten leaves nine entries in places 0 to 8, so it goes into place
        // 9, just before the closing 0.
        team_byte(t, 0xE3D) = e43;
        team_byte(t, 0xE3E) = 0;
    }
}

void shuffle_team_draw_lists(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::shuffle_team_draw_lists);
    const team_record t = r.arg<team_record>();
    r.call(fn::draw_random_entries_without_repeat, t.addr(), t.addr() + 0xE53);
    // The second target lies 11 bytes after the first, so whatever the first draw put beyond 11
    // bytes can be overwritten here.
    r.call(fn::draw_random_entries_without_repeat, t.addr(), t.addr() + 0xE5E);
    r.call(s1::fn::roll_team_depths, t.addr());
}

} // namespace

// The routines above have internal linkage, so this table is how code outside the file gets at
// them; a new routine must be entered here as well.
routine_table team_setup_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(init_team_match_state),     US_ROUTINE(init_team_figures_from_players),
        US_ROUTINE(setup_figure_model),        US_ROUTINE(scale_player_byte_2d),
        US_ROUTINE(reset_match_ball_state),    US_ROUTINE(reset_team_player_bytes),
        US_ROUTINE(check_team_choice_byte),    US_ROUTINE(adjust_team_byte_0a_by_score),
        US_ROUTINE(compute_lateral_orders),    US_ROUTINE(build_player_order_lists),
        US_ROUTINE(shuffle_team_draw_lists),
    };
    return {match_initialisation_section, table};
}

} // namespace us::match::init

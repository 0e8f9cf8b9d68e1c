// The locomotion choosers: each turns a kind of animation (run, stop, side turn, running turn,
// sector run, dribble run) into an id from a small table of the overlay, indexed by the speed
// class or a sector, sets the mirror flag so one entry serves both sides, and leaves the kind in
// the figure's flag halfwords for the next frame's choice. They start nothing: the caller starts
// the id (0xFFFF none).
#include <cmath>

#include "locomotion_access.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/sections.hpp"
#include "us_match/routines.hpp"

namespace us::match {
namespace {

using namespace locomotion;

constexpr uint16_t walk_in_place_a = 45;
constexpr uint16_t walk_in_place_b = 46;
constexpr uint32_t idle_variants_wanted = 0x80; // +0xC0
constexpr uint8_t sprint_class = 3;
constexpr uint8_t running_class = 2;
constexpr uint16_t gait_animation = 108;
constexpr uint16_t sprint_turn = 370;
constexpr uint16_t sprint_turn_end = 369;
constexpr float close_opponent_distance = 25.0f;

// The masks name the bits to keep. Choosers that set a new kind do so after this call, so the next
// choice does not find the old kind beside it.
void drop_kind_bits(const match_figure& f) {
    f.control_flags() &= chooser_e6_mask;
    f.flags_e8() &= chooser_e8_mask;
}

// Goes through the registered routine, so besides returning the id it also sets the figure's
// mirror flag.
uint16_t table_pick(const routine& r, const match_figure& f, int32_t index, uint32_t table) {
    return static_cast<uint16_t>(
        r.call(fn::pick_table_animation_with_mirror, f.addr(), static_cast<uint32_t>(index), table));
}

// Each halfword entry packs an animation id with a mirror bit, which are separated here. A
// negative index wraps in 32-bit arithmetic to an address before the table: -1 reads the halfword
// just ahead of it.
void pick_table_animation_with_mirror(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::pick_table_animation_with_mirror);
    const auto [f, index, table] = r.args<match_figure, int32_t, uint32_t>();
    // The index is signed as the game's sectors are; the entry is read wherever it lands.
    const uint16_t entry = r.span<uint16_t>(table + static_cast<uint32_t>(index) * 2, 1)[0];
    mirror_when(r, f, (entry & sector_mirrored) != 0);
    r.ret(uint32_t{static_cast<uint16_t>(entry & sector_id_mask)});
}

// Tiredness is tested first, then pressure from the nearest opponent. Only the pressed case adds
// mirror bits to the id, so a caller must separate them, as choose_run_animation does; the figure
// itself is not changed here.
void choose_dribble_run_animation(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::choose_dribble_run_animation);
    const auto [f, c] = r.args<match_figure, uint32_t>();
    if (is_tired(r, f)) {
        r.ret(uint32_t{r.at(ram::tired_dribble_run_animations, class_entry(c))});
        return;
    }
    const match_figure o = nearest_opponent(r, f);
    const float d = wrapped_difference(r, f.facing(), o.ball_bearing());
    // An opponent at exactly 25 still presses. One more than 150 degrees away from the facing, to
    // either side, does not, however near it is.
    if (o.ball_distance() > close_opponent_distance || std::fabs(d) > five_sixths_pi) {
        r.ret(uint32_t{r.at(ram::dribble_run_animations, class_entry(c))});
        return;
    }
    // This bit says that a side was chosen, so the caller can tell "not mirrored" from "leave the
    // mirror flag alone". A difference of 0 counts as not mirrored.
    uint16_t id = r.at(ram::pressed_dribble_run_animations, class_entry(c)) | dribble_mirror_given;
    if (d < 0.0f) {
        id |= dribble_mirrored;
    }
    r.ret(uint32_t{id});
}

void choose_free_run_animation(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::choose_free_run_animation);
    const auto [f, c] = r.args<match_figure, uint32_t>();
    const uint16_t playing = f.animation();
    // A figure already playing 45 or 46 keeps that id whatever its speed class.
    if (playing == walk_in_place_a || playing == walk_in_place_b) {
        r.ret(uint32_t{playing});
        return;
    }
    // Random idle variants need both the flag and speed class 0; otherwise the class picks a fixed
    // entry. The table's own count bounds the random index.
    if ((f.flags_c0() & idle_variants_wanted) == 0 || c != 0) {
        r.ret(uint32_t{r.at(ram::free_run_animations, class_entry(c))});
        return;
    }
    const uint32_t k = r.call(scene3d::fn::get_random_below, uint32_t{ram::idle_variant_animations.count});
    r.ret(uint32_t{r.at(ram::idle_variant_animations, k)});
}

void choose_heading_sector_animation(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::choose_heading_sector_animation);
    const auto [f, s, c] = r.args<match_figure, int32_t, uint32_t>();
    // The sector is stored as a byte, but the table lookup uses the signed value: -1 is kept as
    // 255 and still reads the entry before the table.
    f.heading_sector() = static_cast<uint8_t>(s);
    drop_kind_bits(f);
    // Only class 2 takes the first table; other classes, 3 included, use the second.
    const uint32_t table =
        c == running_class ? ram::sprint_heading_sector_animations.addr : ram::heading_sector_animations.addr;
    r.ret(uint32_t{table_pick(r, f, s, table)});
}

void choose_facing_sector_animation(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::choose_facing_sector_animation);
    const auto [f, s] = r.args<match_figure, int32_t>();
    f.control_flags() &= chooser_e6_mask;
    f.facing_sector() = static_cast<uint8_t>(s);
    f.flags_e8() &= chooser_e8_mask;
    // Slot 0 is the keeper and has a separate table.
    const uint32_t table =
        f.slot() != 0 ? ram::outfield_facing_sector_animations.addr : ram::keeper_facing_sector_animations.addr;
    r.ret(uint32_t{table_pick(r, f, s, table)});
}

void choose_run_animation(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::choose_run_animation);
    const auto [f, c] = r.args<match_figure, uint32_t>();
    f.flags_c8() &= ~spot_turn_bits;
    drop_kind_bits(f);
    f.facing_sector() = 0;
    uint16_t id;
    // Tiredness outranks possession, so a tired ball holder gets the tired run rather than a
    // dribble.
    if (is_tired(r, f)) {
        id = r.at(ram::tired_run_animations, class_entry(c));
    } else if (ball(r).holder() == f.addr()) {
        const uint16_t d = static_cast<uint16_t>(r.call(fn::choose_dribble_run_animation, f.addr(), c));
        // Without this bit the mirror flag keeps its earlier value. The mask below strips both
        // mirror bits, so that only the id is returned.
        if ((d & dribble_mirror_given) != 0) {
            mirror_when(r, f, (d & dribble_mirrored) != 0);
        }
        id = d & dribble_id_mask;
    } else {
        id = static_cast<uint16_t>(r.call(fn::choose_free_run_animation, f.addr(), c));
    }
    f.facing_sector() = 0;
    r.ret(uint32_t{id});
}

void choose_stop_animation(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::choose_stop_animation);
    const auto [f, c] = r.args<match_figure, uint32_t>();
    f.flags_c8() &= ~spot_turn_bits;
    drop_kind_bits(f);
    // Set after the old kind is dropped, so the next choice finds the stop as the current kind.
    f.flags_e8() |= stop_e8_bits;
    r.ret(uint32_t{r.at(ram::stop_animations, class_entry(c))});
}

void choose_side_turn_animation(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::choose_side_turn_animation);
    const auto [f, c, a] = r.args<match_figure, uint32_t, float>();
    f.flags_c8() &= ~spot_turn_bits;
    drop_kind_bits(f);
    f.flags_e8() |= side_turn_e8_bit;
    // An angle of exactly 0 is not mirrored here, whereas choose_turn_animation does mirror it.
    mirror_when(r, f, a > 0.0f);
    f.facing_sector() = 0;
    r.ret(uint32_t{r.at(ram::side_turn_animations, class_entry(c))});
}

// Compares c with the figure's stored gait_class, so a caller has to ask before it updates that
// field to the new class. The side bits in control_flags must also survive until they have been
// tested, which is why only flags_e8 is masked at the start.
void choose_turn_animation(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::choose_turn_animation);
    const auto [f, c, a] = r.args<match_figure, uint32_t, float>();
    f.flags_c8() &= ~spot_turn_bits;
    f.flags_e8() &= chooser_e8_mask;
    const uint16_t side = a >= 0.0f ? turning_non_negative : turning_negative;
    if ((f.control_flags() & side) != 0) {
        // Already turning that way: only a change across the sprint class restarts the turn.
        const bool was_sprinting = f.gait_class() == sprint_class;
        // Staying on the same side of the sprint class returns 0xFFFF, so the turn in progress is
        // not restarted. Going from class 2 to 3 gives 370, from 3 to 2 gives 369, and from 3 to 3
        // gives 0xFFFF.
        uint16_t id = no_animation;
        if (c == sprint_class && !was_sprinting) {
            id = sprint_turn;
        } else if (c != sprint_class && was_sprinting) {
            id = sprint_turn_end;
        }
        r.ret(uint32_t{id});
        return;
    }
    // Masks the old kind and records the new side in one write, so a repeated call for the same
    // side takes the branch above.
    f.control_flags() = static_cast<uint16_t>((f.control_flags() & chooser_e6_mask) | side);
    mirror_when(r, f, a >= 0.0f);
    r.ret(uint32_t{r.at(ram::running_turn_animations, class_entry(c))});
}

void choose_gait_animation(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::choose_gait_animation);
    const match_figure f = r.arg<match_figure>();
    // Unlike the other choosers here, this one sets the speed class itself, and the id does not
    // depend on it.
    f.gait_class() = 1;
    f.flags_c8() &= ~spot_turn_bits;
    drop_kind_bits(f);
    r.ret(uint32_t{gait_animation});
}

// The parity of the frame counter picks between two tables, so the same request can give a
// different turn on the next frame.
void choose_alternating_turn_animation(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::choose_alternating_turn_animation);
    const auto [f, c, a] = r.args<match_figure, uint32_t, float>();
    const bool odd = (ram::match_frame_counter(rdram) & 1) != 0;
    const uint16_t id = r.at(odd ? ram::alternating_turn_animations_odd : ram::alternating_turn_animations, c);
    // An empty entry withdraws the request and leaves the kind bits and mirror flag untouched.
    // Only a real id drops the old kind and marks the turn as started.
    if (id == no_animation) {
        f.flags_c8() &= ~spot_turn_asked;
        r.ret(uint32_t{no_animation});
        return;
    }
    drop_kind_bits(f);
    f.flags_c8() |= spot_turn_started;
    mirror_when(r, f, a > 0.0f);
    r.ret(uint32_t{id});
}

} // namespace

routine_table locomotion_chooser_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(pick_table_animation_with_mirror),
        US_ROUTINE(choose_dribble_run_animation),
        US_ROUTINE(choose_free_run_animation),
        US_ROUTINE(choose_heading_sector_animation),
        US_ROUTINE(choose_facing_sector_animation),
        US_ROUTINE(choose_run_animation),
        US_ROUTINE(choose_stop_animation),
        US_ROUTINE(choose_side_turn_animation),
        US_ROUTINE(choose_turn_animation),
        US_ROUTINE(choose_gait_animation),
        US_ROUTINE(choose_alternating_turn_animation),
    };
    return {match_player_section, table};
}

} // namespace us::match

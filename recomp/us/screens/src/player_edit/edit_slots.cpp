// The data side of the edit-team player screen: the slots of the five edit teams (team ids
// 109-113), storing the player being edited into a slot, deleting a slot's player and taking
// him out of the squads' reference chains, the work before the screen is left, and the trait
// roll of a newly registered player.
#include "us_screens/routines.hpp"

#include <cstdint>

#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/routine.hpp"
#include "us_common/teams.hpp"

namespace us::screens::s29 {
namespace {

// The team cursor counts from 0, so cursor 2 stands for team id 109 + 2 = 111. The calls below
// take either the bare cursor or the full id, and the two must not be mixed up.
constexpr uint8_t first_edit_team = 109;
constexpr uint8_t empty_slot = 255;
constexpr uint8_t edit_team_area = 2;
constexpr uint8_t browse_variant = 4;
constexpr uint8_t new_player_variant = 3;
constexpr uint8_t registered_player_mode = 5;

// The view is laid over the emulated memory, so an assignment through its accessors changes the
// shared work area even where the local object is const.
player_edit_work work_area(const routine& r) { return r.view<player_edit_work>(us::ram::player_edit_work); }

// Flat index over all edit teams, 22 slots to a team: cursor 2 and slot 5 give 2 * 22 + 5 = 49.
// The last slot of the fifth team gives 109, so the narrowing to a byte at the store call loses
// nothing.
uint32_t current_slot_index(const routine& r) {
    return uint32_t{ram::edit_team_cursor(r.rdram())} * squad_members + ram::edit_slot_cursor(r.rdram());
}

// Stamps the cursor's team and slot into the work player before the work area is handed on, so the
// stored data names its own place. Deleting goes through here too, which means both uses act on
// whatever slot the cursors point at when the call is made.
void store_work_player_to_slot(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::store_work_player_to_slot);
    const player_data p = work_area(r).player();
    p.team_byte() = static_cast<uint8_t>(ram::edit_team_cursor(rdram) + first_edit_team);
    p.byte(0x35) = ram::edit_slot_cursor(rdram).get();
    r.call(frontend::shared::fn::store_edit_team_player_swapped, us::ram::player_edit_work,
           static_cast<uint8_t>(current_slot_index(r)));
    r.ret(1);
}

// One reference of the squad table: the team and position an entry stands for.
struct squad_ref {
    uint8_t team;
    uint8_t index;
    bool operator==(const squad_ref&) const = default;
};

// Follows one link: the result is the entry that the one at the given place refers to. The place
// is used as an index unchecked, so the caller has to know that it lies inside the table.
squad_ref read_ref(const routine& r, squad_ref at) {
    const squad_entry e = r.at(us::ram::squad_table, at.team);
    return {e.source(at.index), e.index(at.index)};
}

void write_ref(const routine& r, squad_ref at, squad_ref value) {
    const squad_entry e = r.at(us::ram::squad_table, at.team);
    e.source(at.index) = value.team;
    e.index(at.index) = value.index;
}

// The entry whose reference leads to the slot. The references form closed chains; a table in
// which the slot's chain does not lead back to it is bad data, found before anything is written.
squad_ref find_referrer(const routine& r, squad_ref slot) {
    // The walk begins one link past the slot. With A to B to C to A and slot A it looks at B, then
    // at C, whose link is A, and returns C. A slot that refers to itself is returned as its own
    // referrer at the first step.
    squad_ref at = read_ref(r, slot);
    // A closed chain cannot hold more entries than the table has, so this bound ends the walk on a
    // chain that loops without passing the slot.
    for (uint32_t steps = 0; steps <= team_count * squad_members; steps++) {
        // The place was read out of the table, so its range is checked before it serves as the
        // next index.
        if (at.team >= team_count || at.index >= squad_members) {
            r.fatal("squad reference (%u, %u) on the chain of edit slot (%u, %u) lies past the squad table\n",
                    at.team, at.index, slot.team, slot.index);
        }
        const squad_ref next = read_ref(r, at);
        if (next == slot) {
            return at;
        }
        at = next;
    }
    r.fatal("the squad chain of edit slot (%u, %u) does not lead back to it\n", slot.team, slot.index);
}

void delete_edit_slot_player(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::delete_edit_slot_player);
    const squad_ref slot{static_cast<uint8_t>(first_edit_team + ram::edit_team_cursor(rdram)),
                         ram::edit_slot_cursor(rdram).get()};
    // Both the old reference and the referrer are fetched before the first write, since making the
    // slot refer to itself destroys the link they are found by.
    const squad_ref former = read_ref(r, slot);
    const squad_ref referrer = find_referrer(r, slot);
    // The slot refers to itself again; the entry that referred to it takes over its reference.
    write_ref(r, slot, slot);
    // If slot (110, 3) and entry (5, 7) refer to each other, both former and referrer are (5, 7),
    // and that entry ends up referring to itself. For a slot that already referred to itself the
    // two writes change nothing.
    write_ref(r, referrer, former);
    // Deletion is a store of the work area with its kind byte set to the empty mark. The mark also
    // stays in the work area afterwards.
    work_area(r).kind() = empty_slot;
    r.call(fn::store_work_player_to_slot);
    r.ret(1);
}

// Runs before the screen exit begins. Only paths 3 and 4 have work of their own here; on another
// path the once bits are cleared and nothing else happens.
void leave_edit_team_player_screen(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::leave_edit_team_player_screen);
    r.call(s48::fn::clear_once_bits);
    const uint8_t variant = s48::ram::group_r_path(rdram);
    if (variant == browse_variant) {
        r.call(engine::fn::store_squads_to_save, 0u);
    } else if (variant == new_player_variant) {
        r.call(frontend::fn::increment_option_counter);
        kernel::ram::match_mode(rdram) = registered_player_mode;
    }
}

// The record is looked up by the bare team cursor, not by the team id.
uint32_t current_record(const routine& r) {
    return r.call(engine::fn::get_record_1300, uint32_t{ram::edit_team_cursor(r.rdram())});
}

void get_current_edit_team_record(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_current_edit_team_record);
    r.ret(current_record(r));
}

void get_edit_slot_kind(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_edit_slot_kind);
    const uint8_t slot = r.arg<uint8_t>();
    const edit_team_record t = r.view<edit_team_record>(current_record(r));
    // A side effect that callers get along with the answer: every query of a slot's kind leaves
    // the source byte on the edit-team area.
    us::ram::squad_source_byte(rdram) = edit_team_area;
    r.ret(uint32_t{t.marker(slot)});
}

void get_current_slot_player(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_current_slot_player);
    r.ret(r.call(s48::fn::get_player_data_source2, static_cast<uint32_t>(first_edit_team + ram::edit_team_cursor(rdram)),
                 uint32_t{ram::edit_slot_cursor(rdram)}));
}

// The trait class of the work area's kind byte: its eighth against the four thresholds.
void trait_class_of_kind(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::trait_class_of_kind);
    const player_edit_work w = r.arg<player_edit_work>();
    // The kind byte is read as signed and the division rounds toward zero: 40 gives 5, 255 is -1
    // and gives 0, and 240 is -16, gives -2 and wraps to 254 as a byte.
    const auto v = static_cast<uint8_t>(static_cast<int8_t>(w.kind().get()) / 8);
    // Class 0 has two meanings: the value is below the first threshold, or it is below none of the
    // four. The first threshold above the value decides, so the order of the table matters.
    uint32_t c = 0;
    for (uint32_t i = 0; i < 4; i++) {
        if (v < r.at(ram::trait_class_thresholds, i)) {
            c = i;
            break;
        }
    }
    r.ret(c);
}

uint32_t draw_below_100(const routine& r) { return r.call(engine::fn::get_random_below_u16, 100u); }

void roll_trait_bit(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::roll_trait_bit);
    const auto [p, chance, bits] = r.args<player_data, int16_t, uint16_t>();
    // A negative chance draws nothing; 0 still draws.
    if (chance < 0) {
        return;
    }
    // The draw runs from 0 to 99, so a chance of 30 passes on 0 to 29, 100 passes on each draw and
    // 0 on none. Bits are only added, never cleared.
    if (static_cast<int32_t>(draw_below_100(r)) < chance) {
        p.half_0c() |= bits;
    }
}

void roll(const routine& r, const player_data& p, int32_t chance, uint16_t bits) {
    r.call(fn::roll_trait_bit, p.addr(), static_cast<int16_t>(chance), bits);
}

void roll_work_player_traits(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::roll_work_player_traits);
    const player_edit_work w = r.arg<player_edit_work>();
    const player_data p = w.player();
    // The rolls only OR bits in, so the old traits have to be cleared first. Later conditions also
    // read this field back.
    p.half_0c() = 0;
    uint16_t value = 0;
    switch (r.call(fn::trait_class_of_kind, w.addr())) {
    case 1:
        value = 2;
        break;
    case 2:
        value = 1;
        break;
    case 3:
        value = 3;
        break;
    default: {
        const uint32_t n = draw_below_100(r);
        // Class 0 draws the value: 67 to 99 gives 1, 34 to 66 gives 2 and 0 to 33 gives 3, which
        // is 33, 33 and 34 in a hundred.
        value = n >= 67 ? 1 : n >= 34 ? 2 : 3;
        break;
    }
    }
    // A chance of 100 is certain but still uses up a random number, so dropping the roll for a
    // plain assignment would shift the draws that follow.
    roll(r, p, 100, value);
    const uint8_t role = p.position_flags();
    if ((role & 0x02) != 0) {
        roll(r, p, p.build_byte() < 81 ? 20 : 50, 0x80);
        if ((p.position_bits() & 0x08) != 0) {
            roll(r, p, 30, 0x04);
        }
    }
    // A player with neither role flag 0x04 nor 0x08 is finished here, and the attribute rolls
    // below draw nothing for him.
    if ((role & 0x0C) == 0) {
        return;
    }
    const auto attribute = [&](uint32_t offset) { return p.byte(offset).get(); };
    // The attribute sets the chance: 69 gives -1 and no draw, 70 gives 0 and a draw that cannot
    // pass, 90 gives 20 in a hundred.
    roll(r, p, int32_t{attribute(0x27)} - 70, 0x04);
    if (attribute(0x29) >= 86 && (role & 0x04) != 0) {
        roll(r, p, 30, 0x08);
    }
    // The order of these rolls counts. Bit 0x10 is tried only if 0x08 is not set, and 0x20 only if
    // 0x10 is not set, so 0x08 and 0x10 never occur together while 0x08 and 0x20 can.
    if ((p.half_0c() & 0x08) == 0 && attribute(0x27) >= 86) {
        roll(r, p, 30, 0x10);
    }
    if ((p.half_0c() & 0x10) == 0 && (p.word_00() & 0x1) == 0) {
        roll(r, p, 30, 0x20);
    }
    if (attribute(0x23) >= 86 && attribute(0x24) >= 86) {
        roll(r, p, 30, 0x40);
    }
}

} // namespace

routine_table edit_slot_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(store_work_player_to_slot),    US_ROUTINE(delete_edit_slot_player),
        US_ROUTINE(leave_edit_team_player_screen), US_ROUTINE(get_current_edit_team_record),
        US_ROUTINE(get_edit_slot_kind),           US_ROUTINE(get_current_slot_player),
        US_ROUTINE(trait_class_of_kind),          US_ROUTINE(roll_trait_bit),
        US_ROUTINE(roll_work_player_traits),
    };
    return {section, table};
}

} // namespace us::screens::s29

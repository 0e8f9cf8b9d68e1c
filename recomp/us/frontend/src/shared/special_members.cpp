// Squad members whose player data belongs to the special teams: before a match they are counted,
// flagged in their line-up records, remembered in per-side marks and moved to the last places of
// the side's line-up order, so that the first places hold the other members.
#include "us_frontend/routines.hpp"

#include "library_shared.hpp"

#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/routine.hpp"
#include "us_common/teams.hpp"

namespace us::frontend::shared {
namespace {

constexpr uint32_t front_end_library_section = 22;

constexpr uint32_t special_member_field = 14;
constexpr uint8_t special_flag = 0x01;
constexpr uint8_t flag3f_bit1 = 0x02;

mem_span<uint8_t> marks(const routine& r, uint32_t side) {
    return r.span<uint8_t>(ram::special_member_marks + squad_members * side, squad_members);
}
mem_ref<uint8_t> count(const routine& r, uint32_t side) { return r.span<uint8_t>(ram::special_member_counts + side, 1)[0]; }
uint32_t lineup_player(const routine& r, uint32_t side, uint32_t slot) {
    return r.call(engine::fn::get_player_by_lineup_slot, static_cast<uint8_t>(side), static_cast<uint8_t>(slot));
}

void clear_marks(uint8_t* rdram, recomp_context* ctx, const routine_id& id, uint32_t side) {
    const routine r(rdram, ctx, id);
    const mem_span<uint8_t> m = marks(r, side);
    for (uint32_t i = 0; i < squad_members; i++) {
        m[i] = 0;
    }
    count(r, side) = 0;
    for (uint32_t slot = 0; slot < squad_members; slot++) {
        r.view<team_player>(lineup_player(r, side, slot)).byte(0x3E) &= static_cast<uint8_t>(~special_flag);
    }
}
void clear_special_member_marks_side0(uint8_t* rdram, recomp_context* ctx) {
    clear_marks(rdram, ctx, fn::clear_special_member_marks_side0, 0);
}
void clear_special_member_marks_side1(uint8_t* rdram, recomp_context* ctx) {
    clear_marks(rdram, ctx, fn::clear_special_member_marks_side1, 1);
}
void clear_match_player_marks(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clear_match_player_marks);
    r.call(fn::clear_special_member_marks_side0);
    r.call(fn::clear_special_member_marks_side1);
}

void scan_side(const routine& r, uint32_t side) {
    r.call(engine::fn::select_edit_team_set, static_cast<uint8_t>(side));
    const team_record team = r.at(::us::ram::team_records, side);
    for (uint32_t i = 0; i < squad_members; i++) {
        const uint32_t data = r.call(engine::fn::get_player_data, team.squad_source(i).get(), team.squad_index(i).get());
        const uint8_t origin = r.view<player_data>(data).team_byte();
        if (!is_special_team(origin)) {
            continue;
        }
        count(r, side) += 1;
        marks(r, side)[i] = 1;
        r.call(engine::fn::set_block_attribute, lineup_player(r, side, i), special_member_field, uint8_t{1});
    }
}

// Marked members before the last c places swap, in the order found, with the places from
// 22 - c upward that do not already hold a marked member. The side's count byte is the working
// count; a count of 22 or more (marked again without clearing) moves nobody.
void reorder_side(const routine& r, uint32_t side) {
    const mem_ref<uint8_t> k = count(r, side);
    const uint32_t c = k;
    const mem_span<uint8_t> m = marks(r, side);
    const mem_span<uint8_t> lineup = r.span<uint8_t>(::us::ram::lineups.addr + squad_members * side, squad_members);
    for (uint32_t u = 0; u + c < squad_members; u++) {
        if (m[u] != 1) {
            continue;
        }
        ram::reorder_scratch(r.rdram()) = lineup[u].get();
        while (k != 0 && m[squad_members - k] == 1) {
            k -= 1;
        }
        if (k != 0) {
            const uint32_t target = squad_members - k;
            lineup[u] = lineup[target].get();
            lineup[target] = ram::reorder_scratch(r.rdram()).get();
            k -= 1;
        }
    }
}

void mark_special_squad_members(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::mark_special_squad_members);
    scan_side(r, 0);
    scan_side(r, 1);
    const mem_span<uint8_t> found = r.span<uint8_t>(ram::special_member_counts_found, 2);
    found[0] = count(r, 0).get();
    found[1] = count(r, 1).get();
    if (found[0] == 0 && found[1] == 0) {
        return;
    }
    for (uint32_t side = 0; side < 2; side++) {
        if (count(r, side) != 0) {
            reorder_side(r, side);
        }
    }
}

void clear_lineup_flag3f_bit1(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clear_lineup_flag3f_bit1);
    for (uint32_t side = 0; side < 2; side++) {
        for (uint32_t slot = 0; slot < squad_members; slot++) {
            r.view<team_player>(lineup_player(r, side, slot)).byte(0x3F) &= static_cast<uint8_t>(~flag3f_bit1);
        }
    }
}

} // namespace

routine_table special_member_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(clear_match_player_marks),
        US_ROUTINE(clear_special_member_marks_side0),
        US_ROUTINE(clear_special_member_marks_side1),
        US_ROUTINE(mark_special_squad_members),
        US_ROUTINE(clear_lineup_flag3f_bit1),
    };
    return {front_end_library_section, table};
}

} // namespace us::frontend::shared

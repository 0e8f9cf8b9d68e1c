// The career player as an ordinary 56-byte player record (section 62): the builder the match,
// the ending and the position offer use, its copy into the first team, the line-up slot the
// player takes, the sums of listed levels and the grades the career screens show.
#include "us_expansion/routines.hpp"

#include <cmath>

#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/expansion.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/routine.hpp"
#include "us_common/teams.hpp"
#include "us_expansion/career_week.hpp"

namespace us::expansion {
namespace {

constexpr uint32_t career_section = 62;

// A formation is 66 bytes, which is 11 slots of 6 bytes each. The two sizes have to change
// together, or formation_byte lands in the wrong record.
constexpr uint32_t formation_bytes = 66;
constexpr uint32_t slot_bytes = 6;
constexpr uint8_t slot_group_mask = 3;
constexpr uint32_t look_entry_bytes = 4;

constexpr int16_t list_end = -1;

// Bits of the position word by position group (1..3) and the level of attribute 17.
constexpr uint16_t position_bits[3][3] = {
    {0x0400, 0x0C00, 0x0800},
    {0x1000, 0x3000, 0x2000},
    {0x4000, 0xC000, 0x8000},
};
// The band edges belong to the upper band: 32 is band 0, 33 and 65 are band 1, and 66 is band 2.
constexpr int16_t side_level_low = 33;
constexpr int16_t side_level_high = 66;
constexpr uint32_t side_attribute = 17;
constexpr uint32_t percent_attribute = 14;
constexpr uint16_t vary_range = 10;

// The value is passed as an unsigned halfword, so a negative one becomes large and gives 1: -1
// arrives as 65535.
uint8_t nibble(const routine& r, int16_t value) {
    return static_cast<uint8_t>(r.call<uint32_t>(fn::rating_nibble, static_cast<uint16_t>(value)));
}

// A float turned into an unsigned word by truncation toward zero, as the console's conversion
// gives it for the values the percentage can take; out of range gives 0 rather than an
// undefined conversion.
uint32_t truncate_to_word(float f) {
    // The comparison is written as a negated range so that NaN, for which both tests fail, also
    // ends in the 0 branch.
    if (!(f > -2147483648.0f && f < 4294967296.0f)) {
        return 0;
    }
    // Going through int64_t keeps negative values defined: -3.7 becomes -3 and then 0xFFFFFFFD,
    // whose low byte the caller stores. A direct conversion of a negative float to an unsigned
    // type is undefined in C++.
    return static_cast<uint32_t>(static_cast<int64_t>(std::trunc(f)));
}

void build_career_player_data(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::build_career_player_data);
    const auto [out, vary] = r.args<player_data, uint32_t>();
    const career_week_view c = career_week(r);

    uint32_t skills = 0;
    for (uint32_t i = 0; i < career_week_view::skill_count; i++) {
        // Skill i becomes bit i, and the stored value has to be exactly 1. Any other nonzero value
        // leaves the bit clear.
        skills |= c.skill(i) == 1 ? 1u << i : 0;
    }
    out.word_00() = skills;
    uint32_t flags = 0;
    for (uint32_t i = 0; i < career_week_view::further_flag_count; i++) {
        flags |= c.further_flag(i) == 1 ? 1u << i : 0;
    }
    out.flags_04() = flags;

    uint16_t word = r.at(ram::position_words, c.position());
    const uint16_t group = c.position_group();
    // For a group outside 1 to 3 the word from the table is used as it is, and the check also
    // keeps group - 1 inside position_bits.
    if (group >= 1 && group <= 3) {
        const int16_t side = c.level(side_attribute);
        // Group 2 with level 50 falls in band 1 and adds 0x3000, which is both of that group's
        // bits; the outer bands add one bit each.
        const uint32_t band = side < side_level_low ? 0 : side < side_level_high ? 1 : 2;
        word |= position_bits[group - 1][band];
    }
    out.position_bits() = word;
    out.half_0a() = 0;
    out.half_0c() = 0;

    const auto record = out; // a named copy: lambdas may not capture structured bindings
    const auto byte = [record](uint32_t offset) { return record.byte(offset); };
    const uint8_t n6 = nibble(r, c.attribute(6));
    byte(0x0E) = static_cast<uint8_t>(n6 << 4 | (nibble(r, c.attribute(6)) & 0xF));
    // Bits 2 and 3 of level 19 move to bits 4 and 5, and the low two bits of level 20 stay at the
    // bottom. Levels 8 and 3 give 0x23.
    byte(0x0F) = static_cast<uint8_t>((c.level(19) & 0x0C) << 2 | (c.level(20) & 3));
    byte(0x10) = 0;
    const mem_span<uint8_t> look = r.span<uint8_t>(ram::look_entries + look_entry_bytes * c.look(), look_entry_bytes);
    for (uint32_t i = 0; i < look_entry_bytes; i++) {
        byte(0x11 + i) = look[i];
    }
    const uint8_t n_statistic = nibble(r, c.statistic(7));
    // Each half of the byte is 0 or 1, as rating_nibble returns nothing else, so the byte is 0x00,
    // 0x01, 0x10 or 0x11.
    byte(0x15) = static_cast<uint8_t>(n_statistic << 4 | (nibble(r, c.attribute(2)) & 0xF));
    // The higher level is cut by the cast and the lower by the mask, so each keeps its low four
    // bits: levels 5 and 9 give 0x59.
    byte(0x16) = static_cast<uint8_t>(c.level(21) << 4 | (c.level(22) & 0xF));
    byte(0x17) = static_cast<uint8_t>(c.level(23) << 4 | (c.level(24) & 0xF));
    // The name starts at 0x18 and the levels at 0x20, so there is room for 8 characters; the level
    // loop below would overwrite the rest.
    for (uint32_t i = 0; i < career_week_view::name_chars; i++) {
        byte(0x18 + i) = static_cast<uint8_t>(c.name(i));
    }
    for (uint32_t a = 1; a <= 14; a++) {
        byte(0x20 + a - 1) = static_cast<uint8_t>(c.level(a));
    }
    const int16_t level = c.level(percent_attribute);
    // Without variation a level of 60 passes 160 and 50 to the percentage call. With it, a draw
    // below 10 is added to the 50, so two builds of the same player can differ in byte 0x2E.
    int32_t v = level - 10;
    // The argument counts as a halfword: bits above the low 16 do not switch the variation on.
    if ((vary & 0xFFFF) != 0) {
        v += draw_below(r, vary_range);
    }
    const float percent = r.call<float>(scene3d::fn::map_value_to_percent_b, static_cast<float>(level + 100),
                                        static_cast<float>(v));
    byte(0x2E) = static_cast<uint8_t>(truncate_to_word(percent));
    // Byte 0x2E holds the percentage, so levels 15 to 18 continue one byte later, at 0x2F to 0x32.
    for (uint32_t a = 15; a <= 18; a++) {
        byte(0x2F + a - 15) = static_cast<uint8_t>(c.level(a));
    }
    byte(0x33) = static_cast<uint8_t>(r.span<uint16_t>(ram::badge_words + 2u * c.badge(), 1)[0]);
}

void rating_nibble(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::rating_nibble);
    r.ret(r.arg<uint16_t>() < 17 ? 0 : 1);
}

// The listed attributes with the one the mode leaves out: 1 in mode 0, 12 in any other.
template <typename Each>
void walk_listed(const routine& r, int32_t mode, Each each) {
    const int16_t skipped = mode == 0 ? 1 : 12;
    // The list has no stored length; the walk ends at the -1 entry. The skipped attribute is
    // passed over without ending the walk.
    for (uint32_t at = ram::listed_attributes;; at += 2) {
        const int16_t k = r.span<int16_t>(at, 1)[0];
        if (k == list_end) {
            return;
        }
        if (k != skipped) {
            each(k);
        }
    }
}

void sum_record_list(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::sum_record_list);
    const career_week_view c = career_week(r);
    int32_t sum = 0;
    // The sum and count_listed_levels use the same walk, so for one mode they cover the same
    // attributes and can be combined into an average. Here the total is returned as a signed
    // halfword.
    walk_listed(r, r.arg<int32_t>(), [&](int16_t k) { sum += c.level(static_cast<uint32_t>(k)); });
    r.ret(static_cast<int16_t>(sum));
}

void count_listed_levels(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::count_listed_levels);
    int32_t count = 0;
    walk_listed(r, r.arg<int32_t>(), [&count](int16_t) { count++; });
    r.ret(static_cast<int8_t>(count));
}

// Bytes 0x34..0x37 are not the builder's: they go over as zero.
void store_career_player(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::store_career_player);
    // The builder takes an address in the console's memory, so the temporary record lives on the
    // console's stack rather than in a C++ array.
    const stack_frame frame(r, player_data::size);
    const uint32_t local = frame.local(0);
    const mem_span<uint8_t> built = r.span<uint8_t>(local, player_data::size);
    for (uint32_t i = 0; i < player_data::size; i++) {
        built[i] = 0;
    }
    // The build follows the zeroing, since it leaves the last four bytes alone and they would
    // otherwise carry old stack contents into the team. The argument 0 switches the random
    // variation off.
    r.call(fn::build_career_player_data, local, uint32_t{0});
    // Position class 2 puts the player into member 0 of side 0 and any other class into member 1,
    // replacing the whole record there.
    const uint32_t member = ram::week_position_class(rdram) == 2 ? 0 : 1;
    const player_data into = r.at(us::ram::team_records, 0).member(member).data();
    for (uint32_t i = 0; i < player_data::size; i++) {
        into.byte(i) = built[i];
    }
}

uint8_t formation_byte(const routine& r, uint32_t formation, uint32_t slot, uint32_t offset) {
    // Formation 2, slot 3, offset 1 is byte 132 + 18 + 1 = 151 of the table. Neither index is
    // checked here.
    return r.span<uint8_t>(ram::formation_slots + formation_bytes * formation + slot_bytes * slot + offset, 1)[0];
}

void formation_slot_role(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::formation_slot_role);
    const auto [formation, slot] = r.args<uint32_t, uint32_t>();
    r.ret(uint32_t{formation_byte(r, formation, slot, 1)});
}

void formation_slot_group(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::formation_slot_group);
    const auto [formation, slot] = r.args<uint32_t, uint32_t>();
    // The group shares its byte with other bits, so the mask is needed: 0x07 gives group 3.
    r.ret(uint32_t{static_cast<uint8_t>(formation_byte(r, formation, slot, 0) & slot_group_mask)});
}

// Searches twice, first for a free slot with the exact role and then for a free slot of the same
// position group; the lowest slot wins in both. The taken bytes are read but not set, so a caller
// placing several players has to mark the slot itself.
void find_formation_slot(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::find_formation_slot);
    const auto [side, role, taken_at] = r.args<uint32_t, int32_t, uint32_t>();
    const uint32_t formation = r.at(us::ram::team_records, side).formation_index();
    const mem_span<uint8_t> taken = r.span<uint8_t>(taken_at, pitch_slots);
    for (uint32_t s = 0; s < pitch_slots; s++) {
        if (static_cast<int32_t>(r.call<uint32_t>(fn::formation_slot_role, formation, s)) == role && taken[s] == 0) {
            r.ret(s);
            return;
        }
    }
    const uint32_t group = r.call<uint32_t>(frontend::fn::get_position_group, role);
    for (uint32_t s = 0; s < pitch_slots; s++) {
        if (r.call<uint32_t>(fn::formation_slot_group, formation, s) == group && taken[s] == 0) {
            r.ret(s);
            return;
        }
    }
    // With no free slot in either search the result is 0, the same as when slot 0 is found.
    r.ret(uint32_t{0});
}

void grade_statistic(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::grade_statistic);
    const int16_t v = career_week(r).statistic(r.arg<uint16_t>());
    static constexpr int16_t bounds[] = {40, 80, 100, 150, 200, 230};
    int32_t grade = 0;
    // The grade is the number of bounds reached, and a bound itself counts: 79 gives 1, 80 gives
    // 2, and 230 or more gives 6. The test on grade comes first so that the index stays inside the
    // array.
    while (grade < 6 && v >= bounds[grade]) {
        grade++;
    }
    r.ret(grade);
}

void grade_fatigue(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::grade_fatigue);
    r.ret(r.call<int32_t>(fn::fatigue_grade_of, career_week(r).fatigue().get()));
}

void fatigue_grade_of(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::fatigue_grade_of);
    const int16_t v = r.arg<int16_t>();
    static constexpr int16_t tops[] = {45, 90, 160, 210};
    int32_t grade = 0;
    // Here a top still belongs to the lower grade, unlike in grade_statistic: 45 gives 0, 46 gives
    // 1, 210 gives 3 and 211 gives 4.
    while (grade < 4 && v > tops[grade]) {
        grade++;
    }
    r.ret(grade);
}

} // namespace

routine_table career_player_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(grade_statistic),
        US_ROUTINE(grade_fatigue),
        US_ROUTINE(fatigue_grade_of),
        US_ROUTINE(build_career_player_data),
        US_ROUTINE(rating_nibble),
        US_ROUTINE(sum_record_list),
        US_ROUTINE(count_listed_levels),
        US_ROUTINE(store_career_player),
        US_ROUTINE(find_formation_slot),
        US_ROUTINE(formation_slot_role),
        US_ROUTINE(formation_slot_group),
    };
    return {career_section, table};
}

} // namespace us::expansion

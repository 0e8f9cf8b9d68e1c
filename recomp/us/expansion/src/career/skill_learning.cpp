// Skill learning: after a played win the career player may learn one of 23 skills. A group of
// skills is drawn by the position group, and its skills are tried in list order against their
// level requirements and a roll whose odds fall with the skills already learned.
#include <algorithm>
#include <cstdint>
#include <iterator>

#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/expansion.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/created_player.hpp"
#include "us_common/routine.hpp"
#include "us_common/sections.hpp"
#include "us_expansion/routines.hpp"
#include "section_data.hpp"

namespace us::expansion {
namespace {

// The match routine starts a learning attempt, which turns the player's position group and a
// random draw into a list of skill indices and walks that list until one entry passes its roll.
// The roll first asks the requirement check, then lowers the odds by what the skill's family
// already holds. Both answer 0 for success and 1 for refusal, the reverse of a usual truth value.
// The routines share the created player's record as their state, mostly 16-bit fields at fixed
// offsets, and reach each other through the routine ids in the table at the end.
constexpr uint32_t skill_section = 62;
constexpr uint32_t rec = created_player_record_addr;
constexpr uint32_t position_offset = 0x36, flags_offset = 0x202, statistic_0_offset = 0x338;
constexpr uint32_t last_result_offset = 0x44A, learned_count_offset = 0x494, levels_offset = 0x4AE;
constexpr uint32_t half_4e6_offset = 0x4E6, pending_marks_offset = 0x5AA, last_marks_offset = 0x5F8;

constexpr uint8_t list_end = 0xFF;
constexpr int32_t skill_count = 23, most_learned = 6, odds_step = 5;
constexpr uint16_t win = 1;
// These are the rows of requirements that carry a keeper need. The two must agree, because the
// check reads the rows while grant_skill reads this array.
constexpr int8_t keeper_skills[] = {14, 18, 20};
// Indexed by the kind byte from the group table; entry 2 also serves as the fallback for a kind
// outside 0..3.
constexpr uint32_t skill_lists[] = {0x80429918, 0x80429914, 0x80429908, 0x8042991C};

int16_t career_half(const routine& r, uint32_t offset) { return r.span<int16_t>(rec + offset, 1)[0]; }
// Returns a reference into the record, so callers can both test and set the flag. Flags are two
// bytes apart: skill 5 sits at 0x202 + 10 = 0x20C. The index isn't checked here.
mem_ref<int16_t> skill_flag(const routine& r, int32_t s) {
    return r.span<int16_t>(rec + flags_offset + 2 * static_cast<uint32_t>(s), 1)[0];
}

// The next byte of a list ended by 0xFF; a list running past section 62 ends the program.
uint8_t list_byte(const routine& r, uint32_t at) {
    if (!inside_career_data(at, 1)) {
        r.fatal("a skill list runs past section %u's data at 0x%08X without its end mark", skill_section, at);
    }
    return r.span<uint8_t>(at, 1)[0];
}

void try_learn_skill_after_match(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::try_learn_skill_after_match);
    if (engine::ram::sub_mode(rdram) == 0 && static_cast<uint16_t>(career_half(r, last_result_offset)) == win) {
        r.call(fn::learn_random_skill);
    }
}

void learn_random_skill(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::learn_random_skill);
    // Only the low byte of the 16-bit position goes to the group lookup, whereas the goalkeeper
    // tests compare the whole halfword with 0.
    const uint32_t group = r.call(frontend::fn::get_position_group, uint32_t{career_half(r, position_offset) & 0xFFu});
    const uint32_t draw = r.call(engine::fn::get_random_below_u16, 100u);
    // Draws 0..49 take column 0, 50..79 column 1 and the rest column 2. Each group has three bytes
    // in the table, so group 2 with a draw of 63 reads byte 3 * 2 + 1 = 7.
    const uint32_t column = draw < 50 ? 0 : draw < 80 ? 1 : 2;
    const int8_t kind = static_cast<int8_t>(r.span<uint8_t>(ram::skill_group_table + 3 * group + column, 1)[0]);
    const uint32_t list = r.call(fn::skill_list_for_group, int32_t{kind});
    for (uint32_t at = list;; at++) {
        const uint8_t s = list_byte(r, at);
        if (s == list_end) {
            break;
        }
        // A result of 0 means the skill was won. The walk stops at the first win, so earlier
        // entries in a list get the first chance and at most one skill is handed to grant_skill
        // per match.
        if (r.call(fn::skill_learn_roll, int32_t{static_cast<int8_t>(s)}) == 0) {
            r.call(fn::grant_skill, int32_t{static_cast<int8_t>(s)});
            r.ret(0);
            return;
        }
    }
    // Reached when the list ends with no roll won, or when it is empty.
    r.ret(1);
}

void skill_list_for_group(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::skill_list_for_group);
    const int8_t kind = r.arg<int8_t>();
    r.ret(kind >= 0 && kind < 4 ? skill_lists[kind] : skill_lists[2]);
}

void skill_learn_roll(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::skill_learn_roll);
    const int8_t s = r.arg<int8_t>();
    // The requirement check comes before the random call, so a refused skill consumes no random
    // number. It also rejects skills already learned, so the family count below covers other
    // skills.
    if (r.call(fn::func_80417878_ovl_519050, int32_t{s}) == 1) {
        r.ret(1);
        return;
    }
    const uint16_t learned = static_cast<uint16_t>(career_half(r, learned_count_offset));
    // The base odds are a byte chosen by the number of skills learned so far, one table entry per
    // count.
    const int32_t odds = r.span<uint8_t>(ram::skill_odds + learned, 1)[0];
    const int32_t family = static_cast<int32_t>(r.call(fn::count_learned_in_group, int32_t{s}));
    // Each learned skill of the same family takes 5 points off. Odds of 40 with 3 learned give 25,
    // so rolls 0..24 win. Odds of 10 with 3 learned give -5, which is raised to 0, and then no
    // roll can win.
    int32_t chance = static_cast<int8_t>(odds - odds_step * family);
    if (chance < 0) {
        chance = 0;
    }
    r.ret(static_cast<int32_t>(r.call(engine::fn::get_random_below_u16, 100u)) >= chance ? 1 : 0);
}

// Requirements of each skill: levels at least their bounds, and for three skills the goalkeeper.
struct need {
    int8_t level; // attribute level index, or one of the kinds below
    int16_t at_least;
};
constexpr int8_t keeper = -1, half_4e6 = -2, statistic_0 = -3;
struct skill_needs {
    need needs[4];
};
// The row number is the skill index, so the order of rows matters. Unused places in a row are
// zero-filled, and at_least 0 marks them as empty. Skill 1 needs level 13 at 70 or more and level
// 16 at 75 or more.
constexpr skill_needs requirements[skill_count] = {
    {{{16, 65}}},
    {{{13, 70}, {16, 75}}},
    {{{18, 75}}},
    {{{10, 85}, {9, 80}, {11, 75}}},
    {{{10, 80}, {9, 70}, {11, 65}}},
    {{{9, 85}, {11, 75}}},
    {{{10, 70}, {9, 75}, {half_4e6, 2}}},
    {{{10, 75}, {15, 65}}},
    {{{22, 75}, {15, 70}}},
    {{{10, 70}, {15, 70}, {half_4e6, 2}}},
    {{{17, 70}}},
    {{{16, 75}}},
    {{{12, 70}, {17, 70}}},
    {{{18, 65}, {17, 75}}},
    {{{keeper, 0}, {20, 75}, {15, 75}}},
    {{{10, 75}, {11, 85}, {statistic_0, 180}}},
    {{{10, 75}, {9, 85}, {statistic_0, 180}}},
    {{{18, 70}, {10, 65}}},
    {{{keeper, 0}, {20, 80}, {13, 70}, {17, 75}}},
    {{{9, 85}, {10, 65}, {11, 70}}},
    {{{keeper, 0}, {20, 85}, {13, 80}, {17, 75}}},
    {{{18, 75}, {11, 70}}},
    {{{16, 80}}},
};

bool meets(const routine& r, const need& n) {
    switch (n.level) {
    case keeper:
        return career_half(r, position_offset) == 0;
    case half_4e6:
        return career_half(r, half_4e6_offset) >= n.at_least;
    case statistic_0:
        return career_half(r, statistic_0_offset) >= n.at_least;
    default:
        // Levels are two bytes apart: level 16 is read at 0x4AE + 32 = 0x4CE.
        return career_half(r, levels_offset + 2 * static_cast<uint32_t>(n.level)) >= n.at_least;
    }
}

// Answers 0 if the skill may be learned and 1 if not: six skills are already learned, the index is
// outside 0..22, the flag is set, or a need is unmet.
void func_80417878_ovl_519050(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::func_80417878_ovl_519050);
    const int8_t s = r.arg<int8_t>();
    // The range tests must stay ahead of skill_flag, which would otherwise read outside the flags
    // for a bad index.
    if (career_half(r, learned_count_offset) >= most_learned || s < 0 || s >= skill_count || skill_flag(r, s) == 1) {
        r.ret(1);
        return;
    }
    for (const need& n : requirements[s].needs) {
        // A keeper need has at_least 0 like an empty place, so it is let through by its kind;
        // without that test the goalkeeper condition would be skipped.
        if (n.at_least != 0 || n.level == keeper) {
            if (!meets(r, n)) {
                r.ret(1);
                return;
            }
        }
    }
    r.ret(0);
}

// The learned skills of the first family list that holds s.
void count_learned_in_group(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::count_learned_in_group);
    const int8_t s = r.arg<int8_t>();
    // The families form an array of list addresses ended by a zero word. The list_byte call is
    // made for its bounds check and its value is dropped.
    for (uint32_t word = ram::skill_families;; word += 4) {
        list_byte(r, word);
        const uint32_t list = r.span<uint32_t>(word, 1)[0];
        if (list == 0) {
            break;
        }
        int32_t learned = 0;
        bool holds = false;
        for (uint32_t at = list;; at++) {
            const uint8_t e = list_byte(r, at);
            if (e == list_end) {
                break;
            }
            holds |= static_cast<int8_t>(e) == s;
            learned += skill_flag(r, static_cast<int8_t>(e)) == 1 ? 1 : 0;
        }
        // Tested after the whole list is read, since s may stand before other learned skills. For
        // a family 3, 4, 5 with 3 and 5 learned, asking about 4 gives 2.
        if (holds) {
            r.ret(learned);
            return;
        }
    }
    // A skill in no family counts 0, so its odds are not reduced.
    r.ret(0);
}

// The goalkeeper's three skills only for a goalkeeper, the others only for an outfield player.
void grant_skill(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::grant_skill);
    const int8_t s = r.arg<int8_t>();
    const bool keeper_skill = std::find(std::begin(keeper_skills), std::end(keeper_skills), s) != std::end(keeper_skills);
    const bool goalkeeper = career_half(r, position_offset) == 0;
    // A mismatch leaves the record unchanged and reports nothing, so learn_random_skill still
    // returns 0 in that case.
    if (keeper_skill != goalkeeper) {
        return;
    }
    skill_flag(r, s) = 1;
    // The two mark arrays are also indexed by skill, two bytes each: skill 14 is marked at 0x5AA +
    // 28 = 0x5C6. The learned count is not written here.
    const uint32_t marks = keeper_skill ? pending_marks_offset : last_marks_offset;
    r.span<int16_t>(rec + marks + 2 * static_cast<uint32_t>(s), 1)[0] = 1;
}

} // namespace

routine_table skill_learning_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(try_learn_skill_after_match),
        US_ROUTINE(learn_random_skill),
        US_ROUTINE(skill_list_for_group),
        US_ROUTINE(skill_learn_roll),
        US_ROUTINE(func_80417878_ovl_519050),
        US_ROUTINE(count_learned_in_group),
        US_ROUTINE(grant_skill),
    };
    return {skill_section, table};
}

} // namespace us::expansion

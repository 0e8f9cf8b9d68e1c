// Weighted variant picks: a weighted choice over lists of game data driven by a draw value, and
// the small pickers the stadium displays call with the display frame counter as the draw, so
// that the image they show cycles with time. The scene, the side event and the attacking team
// choose the table and the weight factor.
#include "us_scene3d/routines.hpp"

#include <optional>

#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/routine.hpp"
#include "us_common/teams.hpp"

namespace us::scene3d {
namespace {

constexpr uint32_t entry_bytes = 8;
constexpr int32_t list_end = -1;
// Lists are game data ending at a -1 entry; one without it within this many entries is broken.
constexpr uint32_t list_limit = 1024;
// The walk repeats each list by its count until the draw is passed; the game's tables repeat a
// few short lists a few times. A count that would walk more than this many passes and entries
// (2^31 repeats of a list of weight 0 would run for hours) is broken data.
constexpr uint32_t walk_limit = 1u << 22;
constexpr uint32_t side_bit = 0x8;
constexpr uint8_t event_pending = 0x22;
constexpr uint32_t scene_side_event = 14;
constexpr uint32_t scene_without_patched = 22;
constexpr uint32_t mode_attack = 10;

// The entries of a list before its end entry (the -1 in word +4).
uint32_t list_length(const routine& r, uint32_t list) {
    for (uint32_t i = 0; i < list_limit; i++) {
        if (static_cast<int32_t>(r.span<uint32_t>(list + entry_bytes * i + 4, 1)[0].get()) == list_end) {
            return i;
        }
    }
    r.fatal("the list at 0x%08X has no end entry within %u entries\n", list, list_limit);
}

uint32_t word(const routine& r, uint32_t list, uint32_t i, uint32_t at) {
    return r.span<uint32_t>(list + entry_bytes * i + at, 1)[0];
}

void pick_weighted_value(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::pick_weighted_value);
    const auto [outer, draw, factor] = r.args<uint32_t, int32_t, uint32_t>();
    const uint32_t lists = list_length(r, outer);
    if (lists == 0) {
        r.ret(0);
        return;
    }
    uint32_t total = 0;
    for (uint32_t k = 0; k < lists; k++) {
        const uint32_t inner = word(r, outer, k, 0);
        uint32_t weights = 0;
        for (uint32_t j = 0, n = list_length(r, inner); j < n; j++) {
            weights += word(r, inner, j, 4);
        }
        total += word(r, outer, k, 4) * (factor * weights);
    }
    if (total == 0) {
        r.ret(0);
        return;
    }
    const int32_t remainder = r.rem(draw, static_cast<int32_t>(total));
    int32_t running = 0;
    uint32_t walked = 0;
    const auto step = [&, table = outer] {
        if (++walked > walk_limit) {
            r.fatal("the pick table at 0x%08X walks more than %u passes and entries without a choice\n", table, walk_limit);
        }
    };
    for (uint32_t k = 0; k < lists; k++) {
        const uint32_t inner = word(r, outer, k, 0);
        const uint32_t n = list_length(r, inner);
        const auto repeats = static_cast<int32_t>(word(r, outer, k, 4));
        for (int32_t rep = 0; rep < repeats; rep++) {
            step();
            for (uint32_t j = 0; j < n; j++) {
                step();
                running = static_cast<int32_t>(static_cast<uint32_t>(running) + factor * word(r, inner, j, 4));
                if (remainder < running) {
                    r.ret(word(r, inner, j, 0));
                    return;
                }
            }
        }
    }
    r.ret(0);
}

uint32_t attack_bit(const routine& r) {
    const uint32_t figure = match::ram::scene_focus_figure(r.rdram());
    const uint32_t team = r.span<uint32_t>(figure + 0xA8, 1)[0];
    const uint32_t team_word = r.span<uint32_t>(team + 0xEA8, 1)[0];
    const uint32_t flip = match::ram::own_goal_flag(r.rdram()) == 0 ? 1 : 0;
    return flip ^ ((team_word & side_bit) != 0 ? 1 : 0);
}

void side_attack_bit(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::side_attack_bit);
    r.ret(attack_bit(r));
}

uint32_t scene_of(const routine& r) { return ram::scene_number(r.rdram()); }
bool attack_mode(const routine& r) { return kernel::ram::match_scene_mode(r.rdram()) == mode_attack; }

// The side a picker follows: the side event's team in the side event scene, the attacking side
// in the attack mode, none otherwise.
std::optional<uint32_t> side_selector(const routine& r) {
    const uint32_t event = ram::side_event_byte(r.rdram());
    if (scene_of(r) == scene_side_event) {
        if ((event & event_pending) != 0) {
            return std::nullopt;
        }
        const uint32_t team_word = r.at(ram::team_records, event & 0xF).match_word();
        return ((team_word & side_bit) != 0 ? 1u : 0u) ^ ((event >> 4) & 1);
    }
    if (attack_mode(r)) {
        return r.call(fn::side_attack_bit);
    }
    return std::nullopt;
}

uint32_t pick(const routine& r, uint32_t table, uint32_t factor) {
    return r.call(fn::pick_weighted_value, table, ram::display_frame_counter(r.rdram()).get(), factor);
}

struct side_choice {
    uint32_t table, factor;
};
// What a picker uses by default and for sides 0 and 1.
struct side_pick {
    side_choice fallback, side0, side1;
};

void pick_by_side(const routine& r, const side_pick& p) {
    const std::optional<uint32_t> s = side_selector(r);
    const side_choice& c = !s ? p.fallback : *s == 0 ? p.side0 : p.side1;
    r.ret(pick(r, c.table, c.factor));
}

constexpr side_pick factor_pick(uint32_t side0, uint32_t side1) {
    return {{ram::pick_table_plain, 4}, {ram::pick_table_plain, side0}, {ram::pick_table_plain, side1}};
}
constexpr side_pick table_a{{ram::pick_table_plain, 3}, {ram::pick_table_side_0, 3}, {ram::pick_table_side_1, 3}};
constexpr side_pick table_b{{ram::pick_table_plain, 3}, {ram::pick_table_side_1, 3}, {ram::pick_table_side_0, 3}};

#define SIDE_PICKER(name, choice) \
    void name(uint8_t* rdram, recomp_context* ctx) { pick_by_side(routine(rdram, ctx, fn::name), choice); }

SIDE_PICKER(pick_variant_2_6, factor_pick(2, 6))
SIDE_PICKER(pick_variant_3_5, factor_pick(3, 5))
SIDE_PICKER(pick_variant_5_3, factor_pick(5, 3))
SIDE_PICKER(pick_variant_6_2, factor_pick(6, 2))
SIDE_PICKER(pick_variant_table_a, table_a)
SIDE_PICKER(pick_variant_table_a2, table_a)
SIDE_PICKER(pick_variant_table_b, table_b)
SIDE_PICKER(pick_variant_table_b2, table_b)

#undef SIDE_PICKER

void pick_variant_5_6(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::pick_variant_5_6);
    const bool pending = (ram::side_event_byte(rdram) & event_pending) != 0;
    const uint32_t factor = scene_of(r) == scene_side_event ? (pending ? 6 : 5) : (attack_mode(r) ? 5 : 6);
    r.ret(pick(r, ram::pick_table_plain, factor));
}

void pick_variant_by_condition(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::pick_variant_by_condition);
    switch (kernel::ram::match_condition(rdram)) {
    case 0:
        r.ret(pick(r, ram::pick_table_condition_0, 4));
        return;
    case 2:
        r.ret(pick(r, ram::pick_table_condition_2, 4));
        return;
    case 3:
        r.ret(pick(r, ram::pick_table_condition_other, 4));
        return;
    default:
        r.ret(pick(r, ram::pick_table_condition_other, 3));
    }
}

void pick_variant_plain(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::pick_variant_plain);
    r.ret(pick(r, ram::pick_table_plain, 3));
}

// The patched table's first list: the plain one, or in the attack mode the one of the attacking
// side (`swapped` exchanges the two).
void pick_patched(const routine& r, bool swapped) {
    if (scene_of(r) == scene_without_patched) {
        r.ret(0);
        return;
    }
    uint32_t list = ram::patched_list_plain;
    if (attack_mode(r)) {
        const bool side1 = (r.call(fn::side_attack_bit) != 0) != swapped;
        list = side1 ? ram::patched_list_attack_1 : ram::patched_list_attack_0;
    }
    r.span<uint32_t>(ram::pick_table_patched, 1)[0] = list;
    r.ret(pick(r, ram::pick_table_patched, 1));
}

void pick_variant_patched_a(uint8_t* rdram, recomp_context* ctx) {
    pick_patched(routine(rdram, ctx, fn::pick_variant_patched_a), false);
}

void pick_variant_patched_b(uint8_t* rdram, recomp_context* ctx) {
    pick_patched(routine(rdram, ctx, fn::pick_variant_patched_b), true);
}

} // namespace

routine_table weighted_pick_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(pick_weighted_value),   US_ROUTINE(side_attack_bit),       US_ROUTINE(pick_variant_2_6),
        US_ROUTINE(pick_variant_3_5),      US_ROUTINE(pick_variant_5_6),      US_ROUTINE(pick_variant_5_3),
        US_ROUTINE(pick_variant_6_2),      US_ROUTINE(pick_variant_by_condition), US_ROUTINE(pick_variant_table_a),
        US_ROUTINE(pick_variant_table_a2), US_ROUTINE(pick_variant_plain),    US_ROUTINE(pick_variant_table_b),
        US_ROUTINE(pick_variant_table_b2), US_ROUTINE(pick_variant_patched_a), US_ROUTINE(pick_variant_patched_b),
    };
    return {main_segment, table};
}

} // namespace us::scene3d

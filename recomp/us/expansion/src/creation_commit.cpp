// The commit of the player-creation flow: the draft becomes the created-player record, with its
// attributes, flags and entry tables rolled; the save-slot screen's hidden button commits a
// random draft the same way.
#include "us_expansion/routines.hpp"

#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/expansion.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/created_player.hpp"
#include "us_common/routine.hpp"
#include "us_expansion/creation_draft.hpp"

namespace us::expansion {
namespace {

constexpr uint32_t creation_section = 64;

constexpr uint32_t shuffled_count = 26;
constexpr uint32_t group_word_bit_21 = 0x200000;
constexpr int16_t date_year = 0;
constexpr int16_t date_month = 8;
constexpr int16_t date_day = 0;
// Works out as 1000 * 1 + 10 * 8 + 11 = 1091. date_day is stored in the record's week field and
// has no part in this code, so changing it alone leaves the code as it is.
constexpr int16_t date_code = 1000 * (date_year + 1) + 10 * date_month + 11;

// Game-data lists are ended by -1; one that runs on this far is not a list.
constexpr uint32_t longest_list = 64;
// The most words read from the attribute list. A -1 may end it sooner, and a list that fills all
// 12 words needs no end mark.
constexpr uint32_t attribute_list_words = 12;
constexpr int16_t list_end = -1;

// Callers rely on a result from 0 to n - 1, and pick uses it directly as an index. The bound is
// cut to 16 bits, so n has to fit in them.
uint32_t random_below(const routine& r, uint32_t n) {
    return r.call<uint16_t>(engine::fn::get_random_below_u16, static_cast<uint16_t>(n));
}

// The draft is found through a pointer in game memory on each call, so that pointer must be set
// before any routine here runs. randomise_and_commit_draft sets it itself.
creation_draft draft_of(const routine& r) { return r.view<creation_draft>(ram::draft_pointer(r.rdram())); }
created_player_record record_of(const routine& r) { return r.view<created_player_record>(created_player_record_addr); }

// A byte list of the game's data: its address and length.
struct byte_list {
    uint32_t addr;
    uint32_t length;
};

// The choice is made by position in the list, so a byte listed twice has two chances of being
// picked.
uint8_t pick(const routine& r, const byte_list& list) {
    return r.span<uint8_t>(list.addr, list.length)[random_below(r, list.length)];
}

// Class of a stage-0 item: the item groups 0..13, 14..16, 17..20 and 21..23; anything else 4.
void get_stage0_item_class(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_stage0_item_class);
    // The argument is read as a signed byte, so an item of -1 falls through to class 4.
    const int32_t item = r.arg<int8_t>();
    int32_t c = 4;
    if (item >= 0 && item <= 13) {
        c = 0;
    } else if (item >= 14 && item <= 16) {
        c = 1;
    } else if (item >= 17 && item <= 20) {
        c = 2;
    } else if (item >= 21 && item <= 23) {
        c = 3;
    }
    r.ret(c);
}

// Needs picker_choice in the record already, which commit copies from the draft first. The order
// inside matters too: the base values are assigned, then the wheel and the bonuses add to them, so
// a later assignment would wipe those out.
void roll_player_attributes(const routine& r, const creation_draft& draft, const created_player_record& p) {
    p.attribute(0) = 130;
    const mem_span<uint32_t> list = r.span<uint32_t>(ram::attribute_list, attribute_list_words);
    const int16_t list_class = draft.list_item();
    for (uint32_t i = 0; i < attribute_list_words; i++) {
        const uint32_t word = list[i];
        // The whole word is tested for the end mark before it is masked, because -1 would
        // otherwise turn into index 0xFFFF.
        if (static_cast<int32_t>(word) == -1) {
            break;
        }
        // Only the low half of the word is the attribute index. It comes from game data, so it is
        // checked before it is used to write into the record.
        const uint32_t k = word & 0xFFFF;
        r.require_index(k, created_player_record::attribute_slots, "attribute index");
        const bool in_class = r.call<uint32_t>(fn::get_career_table_byte, int32_t{list_class}, k) != 0;
        // An attribute whose table byte is nonzero for this list item starts between 108 and 128,
        // the others between 120 and 134.
        p.attribute(k) = static_cast<int16_t>(in_class ? 108 + random_below(r, 21) : 120 + random_below(r, 15));
    }
    const int16_t wheel = draft.wheel_value();
    // The wheel moves two attributes by the same amount in opposite directions around 175: a wheel
    // of 185 adds 10 to attribute 7 and takes 10 from attribute 5.
    p.attribute(7) += wheel - 175;
    p.attribute(5) += 175 - wheel;
    for (const uint32_t k : {15u, 16u, 18u}) {
        p.attribute(k) = static_cast<int16_t>(108 + random_below(r, 21));
    }
    static constexpr uint32_t bonus_none[] = {0};
    static constexpr uint32_t bonus_0[] = {10, 9, 6};
    static constexpr uint32_t bonus_1[] = {8, 2};
    static constexpr uint32_t bonus_2[] = {5, 7, 6};
    static constexpr uint32_t bonus_3[] = {4};
    // The tens of the picker choice select the attributes that get a bonus: choice 17 gives 1, so
    // attributes 8 and 2. Any result outside 0 to 3 leaves the span empty, and no bonus is given.
    const int32_t t = r.div(int32_t{p.picker_choice()}, 10);
    std::span<const uint32_t> bonus{bonus_none, 0};
    switch (t) {
    case 0: bonus = bonus_0; break;
    case 1: bonus = bonus_1; break;
    case 2: bonus = bonus_2; break;
    case 3: bonus = bonus_3; break;
    default: break;
    }
    for (const uint32_t k : bonus) {
        // The bonus stays below a tenth of the current value: at 125 the draw is below 12, so 0 to
        // 11 is added. Attributes 5 and 7 have had their wheel shift by now, and the tenth is
        // taken from the shifted value.
        p.attribute(k) += random_below(r, static_cast<uint32_t>(r.div(int32_t{p.attribute(k)}, 10)));
    }
    // Any draft value other than 0 counts as the second choice, so an unset -1 does as well. It
    // moves attribute 11 from 0..32 to 67..99 and attribute 17 from 25..49 to 75..99.
    const bool second = draft.two_way() != 0;
    p.attribute(11) = static_cast<int16_t>(random_below(r, 33) + (second ? 67 : 0));
    p.attribute(13) = static_cast<int16_t>(40 + random_below(r, 20));
    p.attribute(14) = static_cast<int16_t>(wheel - 100);
    p.attribute(17) = static_cast<int16_t>(random_below(r, 25) + (second ? 75 : 25));
    p.attribute(19) = static_cast<int16_t>(random_below(r, 64));
    p.attribute(20) = static_cast<int16_t>(random_below(r, 4));
    for (uint32_t k = 21; k <= 24; k++) {
        p.attribute(k) = static_cast<int16_t>(random_below(r, 16));
    }
    // Runs after the last attribute is written, since values derived earlier would miss the later
    // rolls.
    r.call(fn::derive_record_values);
    r.call(fn::reset_mode_counters);
}

void roll_class_flag(const routine& r, const creation_draft& draft, const created_player_record& p) {
    // Ten results in a hundred, 0 to 9, go on to the draw.
    if (random_below(r, 100) >= 10) {
        return;
    }
    // The list for items that no case names, such as 9 and 10.
    byte_list list{0x8058042C, 8};
    switch (draft.list_item()) {
    case 0: list = {0x80580418, 3}; break;
    case 1: case 2: case 3: case 6: list = {0x8058041C, 4}; break;
    case 4: case 5: case 7: case 8: list = {0x80580420, 9}; break;
    default: break;
    }
    const uint8_t e = pick(r, list);
    // A list byte at or above the flag count sets nothing, so the chance of getting a flag can be
    // lower than ten in a hundred.
    if (e < created_player_record::class_flag_count) {
        p.class_flag(e) = 1;
    }
}

// Searches s16 values up to the -1 that ends the list. Reading 64 of them without meeting the end
// stops with an error, so bad data does not pass as a list that lacks the value.
bool listed(const routine& r, uint32_t list, int32_t k) {
    for (uint32_t i = 0; i < longest_list; i++) {
        const int16_t v = r.span<int16_t>(list + 2 * i, 1)[0];
        if (v == list_end) {
            return false;
        }
        if (v == k) {
            return true;
        }
    }
    r.fatal("exclusion list at 0x%08X has no end\n", list);
}

// Each pair's first flag wins over its partners.
struct exclusive_pair {
    uint32_t flag;
    uint32_t partners[2];
    // How many partners are in use. Rows with one partner leave the second slot at 0, which would
    // be taken for flag 0 if the loop ignored this count.
    uint32_t count;
};
// No flag that wins in one row is a partner in another, so the order of the rows does not affect
// the result.
constexpr exclusive_pair exclusive_pairs[] = {{2, {3}, 1}, {7, {5, 6}, 2}, {9, {10}, 1}, {22, {23}, 1}, {29, {30}, 1}};
constexpr uint32_t group_count = 4;

void roll_group_flags(const routine& r, const created_player_record& p) {
    // Fifteen results in a hundred, 0 to 14, try for a flag. A flag found on either exclusion list
    // is dropped without another draw, so the real chance is lower.
    if (random_below(r, 100) <= 14) {
        const int32_t k = static_cast<int32_t>(random_below(r, created_player_record::group_flag_count));
        // Read from the record, so commit has to store the group before the flags are rolled.
        const uint32_t group = static_cast<uint16_t>(p.group());
        r.require_index(group, group_count, "group of the exclusion lists");
        const uint32_t own = r.span<uint32_t>(ram::group_exclusions, group_count)[group];
        ram::group_exclusion_pointer(r.rdram()) = own;
        if (!listed(r, own, k) && !listed(r, ram::common_exclusions, k)) {
            p.group_flag(static_cast<uint32_t>(k)) = 1;
        }
    }
    // Runs on every call, even when no flag was drawn. As commit rolls twice, the second roll can
    // complete a pair: if flag 3 was set first and flag 2 follows, flag 3 is cleared here.
    for (const exclusive_pair& pair : exclusive_pairs) {
        if (p.group_flag(pair.flag) != 0) {
            for (uint32_t i = 0; i < pair.count; i++) {
                p.group_flag(pair.partners[i]) = 0;
            }
        }
    }
}

void roll_rare_flag(const routine& r, const created_player_record& p) {
    const uint32_t v = random_below(r, 100);
    // Results 0 to 2 set one of two meters to 40 with even odds, 3 to 5 set one of eight rare
    // flags, and the other 94 change nothing.
    if (v < 3) {
        if (random_below(r, 100) < 50) {
            p.meter_value(0) = 40;
        } else {
            p.meter_value(1) = 40;
        }
    } else if (v <= 5) {
        p.rare_flag(random_below(r, 8)) = 1;
    }
}

int32_t picker_tens(const routine& r) { return r.div(int32_t{draft_of(r).picker_item()}, 10); }

// Gives the tens of the picker item unless the entry has its own rule. For entries 13 to 15 a 3
// becomes 0, and for entry 16 a 2 becomes 3.
void draw_entry_rule_1(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::draw_entry_rule_1);
    const int32_t i = r.arg<int32_t>();
    const int32_t v = picker_tens(r);
    int32_t out = v;
    if (i >= 13 && i <= 15) {
        out = v == 3 ? 0 : v;
    } else if (i == 16) {
        out = v == 2 ? 3 : v;
    } else if (i == 30 || i == 31) {
        out = 3;
    } else if (i == 32) {
        out = 0;
    } else if (i == 33) {
        // For entry 33 a 1 becomes 0 and a 3 becomes 2, while other values stay.
        out = v == 1 ? 0 : v == 3 ? 2 : v;
    } else if (i == 34 || i == 35) {
        out = static_cast<int32_t>(random_below(r, 4));
    }
    r.ret(out);
}

// Redraws until the value is none of the excluded ones. A list that holds no allowed value
// would redraw for ever, so it is checked first.
uint8_t draw_other_than(const routine& r, const byte_list& list, int32_t a, int32_t b) {
    // To exclude a single value, callers pass it as both a and b.
    const mem_span<uint8_t> bytes = r.span<uint8_t>(list.addr, list.length);
    bool any = false;
    for (uint32_t i = 0; i < list.length; i++) {
        any = any || (bytes[i] != a && bytes[i] != b);
    }
    if (!any) {
        r.fatal("the list at 0x%08X holds no value other than %d and %d\n", list.addr, a, b);
    }
    for (;;) {
        const uint8_t v = pick(r, list);
        if (v != a && v != b) {
            return v;
        }
    }
}

constexpr byte_list rule_2_list_a = {0x805804DC, 5};
constexpr byte_list rule_2_list_b = {0x805804E8, 3};
constexpr byte_list rule_2_list_c = {0x805804E4, 4};
constexpr byte_list rule_2_list_d = {0x805804EC, 3};

// Classes 0 to 2 have a row each, and every other class shares row 3. The late order is the early
// one moved on by two: class 0 draws from list a for entries 13 and 14, but from list c for entry
// 15.
const byte_list& rule_2_list(int32_t c, bool entry_15) {
    static constexpr const byte_list* early[] = {&rule_2_list_a, &rule_2_list_b, &rule_2_list_c, &rule_2_list_d};
    static constexpr const byte_list* late[] = {&rule_2_list_c, &rule_2_list_d, &rule_2_list_a, &rule_2_list_b};
    const uint32_t row = c >= 0 && c <= 2 ? static_cast<uint32_t>(c) : 3;
    return entry_15 ? *late[row] : *early[row];
}

void draw_entry_rule_2(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::draw_entry_rule_2);
    const int32_t i = r.arg<int32_t>();
    const created_player_record p = record_of(r);
    const int32_t chosen = p.stage0_choice();
    const int32_t c = p.choice_class();
    int32_t out = draft_of(r).stage0_item();
    if (i == 13) {
        out = draw_other_than(r, rule_2_list(c, false), chosen, chosen);
    } else if (i == 14) {
        // Entry 14 must differ from the chosen item and from entry 13, which it reads back from
        // the record. Entry 13 must therefore be stored first, as the upward loop in
        // fill_entry_tables does.
        out = draw_other_than(r, rule_2_list(c, false), chosen, p.entry_rule_2(13));
    } else if (i == 15) {
        out = draw_other_than(r, rule_2_list(c, true), chosen, chosen);
    } else if (i == 30) {
        out = 21;
    }
    r.ret(out);
}

void draw_entry_rule_3(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::draw_entry_rule_3);
    const int32_t i = r.arg<int32_t>();
    const creation_draft draft = draft_of(r);
    int32_t out = -1;
    if (i == 1) {
        out = draft.order(0);
    } else if (i >= 9 && i <= 12) {
        // Entries 9 to 12 take orders 1 to 4, following entry 1, which takes order 0. Entries
        // without a rule here get -1.
        out = draft.order(static_cast<uint32_t>(i - 8));
    } else if (i >= 13 && i <= 16) {
        out = static_cast<int32_t>(random_below(r, 6));
    }
    r.ret(out);
}

constexpr uint32_t position_row_bytes = 6;
constexpr uint32_t position_rows = 11;

void draw_entry_rule_4(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::draw_entry_rule_4);
    const int32_t i = r.arg<int32_t>();
    const int32_t d = draft_of(r).list_item();
    int32_t out = 0;
    switch (i) {
    case 0: case 4: case 8: out = d; break;
    case 1: case 9: out = 9; break;
    case 2: case 3: case 5: case 6: case 7: {
        // The cast turns a negative list item into a very large index, so this one check catches
        // values on both sides of the range.
        r.require_index(static_cast<uint32_t>(d), position_rows, "class row");
        // Each row has 6 bytes, standing for entries 2 to 7. List item 2 with entry 5 reads byte 6
        // * 2 + 5 - 2 = 15. The byte for entry 4 is passed over, because that entry takes the list
        // item itself.
        out = r.span<uint8_t>(ram::position_rows, position_rows * position_row_bytes)[static_cast<uint32_t>(6 * d + i - 2)];
        break;
    }
    case 11: case 15: out = 1; break;
    case 12: case 13: out = 7; break;
    case 14: out = 10; break;
    default: break;
    }
    r.ret(out);
}

int16_t entry_flag_rule(uint32_t i) {
    return (i == 27 || i == 28 || (i >= 31 && i <= 35)) ? 1 : 0;
}

void fill_entry_tables(const routine& r, const created_player_record& p) {
    // Each result is stored before the next entry is drawn, and the entries go upwards, because
    // rule 2 looks back at an earlier one.
    for (uint32_t i = 0; i < created_player_record::entry_count; i++) {
        p.entry_rule_1(i) = r.call<int16_t>(fn::draw_entry_rule_1, i);
        p.entry_rule_2(i) = r.call<int16_t>(fn::draw_entry_rule_2, i);
        p.entry_rule_3(i) = r.call<int16_t>(fn::draw_entry_rule_3, i);
        p.entry_rule_4(i) = r.call<int16_t>(fn::draw_entry_rule_4, i);
        p.entry_flags(i) = entry_flag_rule(i);
    }
}

// `user_texts`: the flow's texts are filled after their last character; a random draft's default
// texts are closed with the expansion code's end marks instead.
void commit(const routine& r, bool user_texts) {
    uint8_t* rdram = r.rdram();
    // The clear precedes all the writes below and would wipe them if it came later.
    r.call(fn::clear_player_record);
    const creation_draft draft = draft_of(r);
    const created_player_record p = record_of(r);
    const fn_addr close = user_texts ? frontend::fn::pad_name_after_last_char : fn::close_text;
    // The texts are closed in the draft itself before the copy, so the record receives them
    // already closed.
    r.call(close, draft.addr() + creation_draft::text_1_offset);
    r.call(close, draft.addr() + creation_draft::text_2_offset);
    for (uint32_t i = 0; i < creation_draft::text_1_bytes; i++) {
        p.text_1(i) = draft.text_1(i).get();
    }
    for (uint32_t i = 0; i < creation_draft::text_2_bytes; i++) {
        p.text_2(i) = draft.text_2(i).get();
    }
    p.season() = date_year;
    p.month() = date_month;
    p.week() = date_day;
    p.date_code() = date_code;

    // These copies feed the rolls further down: rule 2 reads stage0_choice and choice_class, the
    // attribute bonus reads picker_choice, and the group flags read the group.
    p.stage0_choice() = draft.stage0_item().get();
    r.call(engine::fn::make_shuffled_sequence, int16_t{shuffled_count}, ram::shuffled_order);
    p.choice_class() = r.call<int16_t>(fn::get_stage0_item_class, static_cast<int8_t>(draft.stage0_item()));
    p.picker_choice() = draft.picker_item().get();
    p.variant() = draft.variant().get();
    for (uint32_t j = 0; j < creation_draft::appearance_bytes; j++) {
        p.appearance(j) = draft.appearance(j).get();
    }
    p.appearance_level() = draft.appearance_level().get();
    p.list_choice() = draft.list_item().get();
    p.list_choice_copy() = draft.list_item().get();
    const int16_t group = r.call<uint8_t>(frontend::fn::get_position_group, static_cast<uint8_t>(draft.list_item()));
    p.group() = group;
    // Groups above 2 are all stored as 3 here, while group() keeps the full value, which is the
    // one roll_group_flags uses.
    p.group_capped() = group > 2 ? int16_t{3} : group;

    p.coin() = static_cast<int16_t>(random_below(r, 2));
    p.condition() = 2;
    p.fatigue() = static_cast<int16_t>(100 + random_below(r, 40));

    roll_player_attributes(r, draft, p);
    roll_class_flag(r, draft, p);
    roll_group_flags(r, p);
    // The second call is a second chance, so a player can end up with two group flags.
    roll_group_flags(r, p);
    roll_rare_flag(r, p);
    for (uint32_t i = 0; i < created_player_record::extra_count; i++) {
        p.extra_value(i) = static_cast<int16_t>(40 + random_below(r, 20));
    }
    for (uint32_t i = 0; i < created_player_record::statistic_count; i++) {
        p.statistic(i) = static_cast<int16_t>(40 + random_below(r, 20));
    }
    p.half_3a6() = static_cast<int16_t>(random_below(r, 10));
    fill_entry_tables(r, p);

    // Clears this one bit and keeps the rest of the shared word.
    kernel::ram::expansion_group_word(rdram) &= ~group_word_bit_21;
    p.half_40e() = static_cast<int16_t>(random_below(r, 16));
    // Derived a second time, now that the flags, statistics and entry tables are in the record as
    // well.
    r.call(fn::derive_record_values);
    p.list_sum() = r.call<int16_t>(fn::sum_record_list, int32_t{p.list_choice()});
    p.half_374() = static_cast<int16_t>(random_below(r, 4));
    p.half_3a2() = static_cast<int16_t>(random_below(r, 4));
    // The upper bound for each tail value: the third can be 0, 1 or 2, the others 0 or 1. The loop
    // takes its length from this array.
    static constexpr uint32_t tail_ranges[] = {2, 2, 3, 2, 2, 2};
    for (uint32_t i = 0; i < std::size(tail_ranges); i++) {
        p.tail(i) = static_cast<int16_t>(random_below(r, tail_ranges[i]));
    }
    p.saved_counter() = frontend::ram::option_counter(rdram).get();
    // The recount follows all the flag rolls, and the screen exit is begun only after the record
    // has been filled.
    r.call(fn::recount_record_flags);
    r.call(fn::set_screen_selector, int32_t{0});
    r.call(engine::fn::begin_screen_exit, uint8_t{0});
}

void commit_creation_draft(uint8_t* rdram, recomp_context* ctx) {
    commit(routine(rdram, ctx, fn::commit_creation_draft), true);
}

void randomise_and_commit_draft(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::randomise_and_commit_draft);
    // Set before the first draft_of, because this routine and the entry rules it leads to all
    // reach the draft through this pointer.
    ram::draft_pointer(rdram) = ram::draft_record;
    const creation_draft draft = draft_of(r);
    // Items 0 to 23 cover the four named classes, so a random draft does not reach class 4.
    draft.stage0_item() = static_cast<int16_t>(random_below(r, 24));
    // Items 0 to 19 have tens of 0 or 1, so a random draft gets the bonus of the first or the
    // second list only.
    draft.picker_item() = static_cast<int16_t>(random_below(r, 20));
    const mem_span<uint8_t> text_1 = r.span<uint8_t>(ram::default_text_1, creation_draft::text_1_bytes);
    const mem_span<uint8_t> text_2 = r.span<uint8_t>(ram::default_text_2, creation_draft::text_2_bytes);
    for (uint32_t i = 0; i < creation_draft::text_1_bytes; i++) {
        draft.text_1(i) = text_1[i].get();
    }
    for (uint32_t i = 0; i < creation_draft::text_2_bytes; i++) {
        draft.text_2(i) = text_2[i].get();
    }
    draft.variant() = static_cast<int16_t>(random_below(r, 10));
    for (uint32_t j = 0; j < 2; j++) {
        for (uint32_t pair = 0; pair < 3; pair++) {
            // Fills 12 bytes in groups of four: the first two of each group are below 6 and the
            // last two below 10. For pair 1 these are bytes 4 and 5, then 6 and 7.
            draft.appearance(4 * pair + j) = static_cast<int8_t>(random_below(r, 6));
            draft.appearance(4 * pair + 2 + j) = static_cast<int8_t>(random_below(r, 10));
        }
    }
    draft.appearance_level() = static_cast<int8_t>(random_below(r, 12));
    // The range 0 to 10 matches the 11 rows that rule 4 can read.
    draft.list_item() = static_cast<int16_t>(random_below(r, 11));
    // A wheel of 150 to 199 shifts attributes 5 and 7 by at most 25 and makes attribute 14 come
    // out between 50 and 99.
    draft.wheel_value() = static_cast<int16_t>(150 + random_below(r, 50));
    draft.two_way() = static_cast<int16_t>(random_below(r, 2));
    commit(r, false);
}

} // namespace

routine_table creation_commit_routines() {
    // Only the routines called by address are listed. The roll helpers and commit are plain
    // functions used inside this file and need no entry.
    static constexpr routine_entry table[] = {
        US_ROUTINE(commit_creation_draft),
        US_ROUTINE(get_stage0_item_class),
        US_ROUTINE(draw_entry_rule_1),
        US_ROUTINE(draw_entry_rule_2),
        US_ROUTINE(draw_entry_rule_3),
        US_ROUTINE(draw_entry_rule_4),
        US_ROUTINE(randomise_and_commit_draft),
    };
    return {creation_section, table};
}

} // namespace us::expansion

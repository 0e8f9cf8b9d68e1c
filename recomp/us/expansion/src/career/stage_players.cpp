// The generated players of a stage match (section 63): their names and looks from the tables
// of the stage kind and the career's team choice of that kind, and the attribute bonuses that
// follow the career's progress (side 0) and the calendar (side 1).
#include <cmath>
#include <cstdint>

#include "stage_career.hpp"
#include "us_common/addresses/expansion.hpp"
#include "us_common/routine.hpp"
#include "us_common/teams.hpp"
#include "us_expansion/career_records.hpp"
#include "us_expansion/career_week.hpp"
#include "us_expansion/routines.hpp"

namespace us::expansion {
namespace {

// Names, dresses and strengthens the generated players by writing to their 56-byte player data.
// Names and looks follow the same path: the stage kind and squad index give a code, a special code
// leads to a separate source, and other codes index a table, with one shared copy routine doing
// the final write. The attribute boosts are separate: a single bonus is worked out for a side and
// added to its players 0..15, so calling a boost twice adds it twice.
constexpr uint32_t stage_player_section = 63;

// These offsets are counted from the start of the player data. The fields do not overlap: the look
// takes +0x11..+0x14, the name +0x18..+0x1F and the attributes +0x20..+0x2B.
constexpr uint32_t name_offset = 0x18;
constexpr uint32_t name_bytes = 8;
constexpr uint32_t look_offset = 0x11;
constexpr uint32_t look_bytes = 4;
constexpr uint32_t attribute_offset = 0x20;
constexpr uint32_t attribute_bytes = 12;
// Row lengths in entries, not bytes. Kind 0 has its own tables with 20 entries per choice; the
// other kinds use 30 names or 16 look codes per choice.
constexpr uint32_t kind0_name_row = 20, kind_name_row = 30;
constexpr uint32_t kind0_look_row = 20, kind_look_row = 16;
constexpr uint32_t code_table_bytes = 16;
// A name code with this value sends the player to the name list of the career's choice instead of
// the name table. It shares its number with attribute_cap but has nothing to do with it.
constexpr uint8_t name_by_choice = 99;
constexpr uint8_t default_look_code = 255;
constexpr uint8_t attribute_cap = 99;
constexpr int16_t bonus_cap = 25;
constexpr int16_t designated_bonus = 5;
constexpr int16_t rating_base = 55;
constexpr float progress_factor = 0.34f;
constexpr float month_factor = 0.8f;
constexpr int32_t first_counted_month = 3;
constexpr int32_t months_per_season = 12;

// Which of the five name-code tables (and of the five look tables after kind 0's) a stage kind
// reads: kinds 9 and 14, 10 and 16, 11 and 15, 12 and 13, then every other kind.
uint32_t kind_table(int32_t kind) {
    switch (kind) {
    case 9:
    case 14:
        return 0;
    case 10:
    case 16:
        return 1;
    case 11:
    case 15:
        return 2;
    case 12:
    case 13:
        return 3;
    // Kind 0 would land here too, but both callers deal with it before they ask for a table
    // number.
    default:
        return 4;
    }
}

uint8_t data_byte(const routine& r, uint32_t at) { return r.span<uint8_t>(at, 1)[0]; }

// Copies up to eight bytes and fills the rest of the field with zeros after the end mark. A name
// of eight bytes fills the field and leaves no zero behind it, so readers must go by the length.
void copy_player_name(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::copy_player_name);
    const auto [dst, src] = r.args<uint32_t, uint32_t>();
    const mem_span<uint8_t> out = r.span<uint8_t>(dst, name_bytes);
    for (uint32_t i = 0; i < name_bytes; i++) {
        const uint8_t c = data_byte(r, src + i);
        // The end of a name is two bytes, the escape followed by the end code; an escape followed
        // by anything else is copied as text. For a five-byte name the pair is found at i = 5, and
        // bytes 5 to 7 become zero.
        if (c == text_escape && data_byte(r, src + i + 1) == text_end) {
            for (uint32_t j = i; j < name_bytes; j++) {
                out[j] = 0;
            }
            return;
        }
        out[i] = c;
    }
}

// The caller's first argument is the destination and is passed on unchanged; which selects one of
// the evenly spaced fixed names. The four variants below differ in that number alone.
void copy_fixed_name(const routine& r, uint32_t which) {
    r.call(fn::copy_player_name, r.arg<uint32_t>(), ram::fixed_names + ram::fixed_name_stride * which);
}

void set_name_variant_a(uint8_t* rdram, recomp_context* ctx) {
    copy_fixed_name(routine(rdram, ctx, fn::set_name_variant_a), 0);
}
void set_name_variant_b(uint8_t* rdram, recomp_context* ctx) {
    copy_fixed_name(routine(rdram, ctx, fn::set_name_variant_b), 1);
}
void set_name_variant_c(uint8_t* rdram, recomp_context* ctx) {
    copy_fixed_name(routine(rdram, ctx, fn::set_name_variant_c), 2);
}
void set_name_variant_d(uint8_t* rdram, recomp_context* ctx) {
    copy_fixed_name(routine(rdram, ctx, fn::set_name_variant_d), 3);
}

// Names a player by position and stage: places from 16 up get variant a; the others get c on stage
// 1, d on stage 2 and b on any other stage.
void rename_copied_player(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::rename_copied_player);
    const auto [dst, index] = r.args<uint32_t, int32_t>();
    if (index >= static_cast<int32_t>(stage_squad_places)) {
        r.call(fn::set_name_variant_a, dst);
        return;
    }
    const int16_t stage = stage_career(r).stage();
    r.call(stage == 1 ? fn::set_name_variant_c : stage == 2 ? fn::set_name_variant_d : fn::set_name_variant_b, dst);
}

void set_player_name_by_choice(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_player_name_by_choice);
    const auto [dst, k] = r.args<uint32_t, uint32_t>();
    if (k == 0) {
        return; // the user's player keeps the name of the career record
    }
    const uint8_t choice = stage_career(r).choice_byte(k);
    // Two steps through pointers: the kind's list address, then the name's address in that list.
    // The first word of the list is skipped, so choice 2 reads the word at +12.
    const uint32_t list = r.span<uint32_t>(ram::name_lists + 4 * k, 1)[0];
    const uint32_t name = r.span<uint32_t>(list + 4 + 4u * choice, 1)[0];
    r.call(fn::copy_player_name, dst, name);
}

// Gives the name code for a squad place. For kind 0 the place is its own code; other kinds read a
// 16-byte table, so the index must stay within 0..15, and set_player_name turns away higher ones
// beforehand.
void func_804B9A80_ovl_53AAB0(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::func_804B9A80_ovl_53AAB0);
    const auto [kind, index] = r.args<int32_t, int32_t>();
    if (kind == 0) {
        r.ret(index);
        return;
    }
    const uint32_t table = ram::name_code_tables + code_table_bytes * kind_table(kind);
    r.ret(uint32_t{data_byte(r, table + static_cast<uint32_t>(index))});
}

// The career's choice for the kind selects the row and the code the name in it. For kind 12 with
// choice 2 and code 4 the name starts at 8 * (30 * 2 + 4) = 512. The kinds other than 0 share one
// table and differ through their choice.
void set_player_name_from_tables(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_player_name_from_tables);
    const auto [dst, kind, code] = r.args<uint32_t, uint32_t, uint32_t>();
    const uint32_t row = stage_career(r).choice_byte(kind);
    const uint32_t source = kind == 0 ? ram::kind0_names + name_bytes * (kind0_name_row * row + code)
                                      : ram::kind_names + name_bytes * (kind_name_row * row + code);
    r.call(fn::copy_player_name, dst, source);
}

// Chooses the source of a player's name. Places from 16 up, which a stage match leaves empty, get
// fixed variant a without a code lookup, since the code tables have just 16 entries.
void set_player_name(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_player_name);
    const auto [dst, kind, index] = r.args<uint32_t, int32_t, int32_t>();
    if (index >= static_cast<int32_t>(stage_squad_places)) {
        r.call(fn::set_name_variant_a, dst);
        return;
    }
    const uint8_t code = static_cast<uint8_t>(r.call<uint32_t>(fn::func_804B9A80_ovl_53AAB0, kind, index));
    if (code == name_by_choice) {
        r.call(fn::set_player_name_by_choice, dst, kind);
    } else {
        r.call(fn::set_player_name_from_tables, dst, kind, uint32_t{code});
    }
}

// Writes the four look bytes only, so name and attributes stay as they are. The default and the
// table looks both end here.
void copy_player_appearance(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::copy_player_appearance);
    const auto [player, source] = r.args<uint32_t, uint32_t>();
    const mem_span<uint8_t> out = r.span<uint8_t>(player + look_offset, look_bytes);
    const mem_span<uint8_t> in = r.span<uint8_t>(source, look_bytes);
    for (uint32_t i = 0; i < look_bytes; i++) {
        out[i] = in[i];
    }
}

void set_default_appearance(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_default_appearance);
    r.call(fn::copy_player_appearance, r.arg<uint32_t>(), ram::default_look);
}

void set_table_appearance(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_table_appearance);
    const auto [player, code] = r.args<uint32_t, uint32_t>();
    // The code is cut to a byte and counts entries of four bytes, so code 10 starts at byte 40.
    r.call(fn::copy_player_appearance, player, ram::looks + look_bytes * (code & 0xFF));
}

// Finds a look code by kind, choice and squad place. For kind 9 with choice 3 and place 5, table 0
// is read at 16 * 3 + 5 = 53.
void func_804B9C94_ovl_53AAB0(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::func_804B9C94_ovl_53AAB0);
    const auto [kind, index] = r.args<int32_t, int32_t>();
    // The whole halfword is the row here, while the name routines use its low byte.
    const uint32_t d = stage_career(r).choice(static_cast<uint32_t>(kind));
    const uint32_t at = kind == 0 ? ram::kind0_look_codes + kind0_look_row * d
                                  : ram::look_code_tables + ram::look_code_table_bytes * kind_table(kind) + kind_look_row * d;
    r.ret(uint32_t{data_byte(r, at + static_cast<uint32_t>(index))});
}

// Unlike set_player_name, this does nothing for places from 16 up, so their look bytes keep their
// old values. Code 255 means the default look and is not an index into the look table.
void set_player_appearance(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_player_appearance);
    const auto [player, kind, index] = r.args<uint32_t, int32_t, int32_t>();
    if (index >= static_cast<int32_t>(stage_squad_places)) {
        return;
    }
    const uint8_t code = static_cast<uint8_t>(r.call<uint32_t>(fn::func_804B9C94_ovl_53AAB0, kind, index));
    if (code == default_look_code) {
        r.call(fn::set_default_appearance, player);
    } else {
        r.call(fn::set_table_appearance, player, uint32_t{code});
    }
}

// Rounds towards zero on both sides: -5 * 0.34 is -1.7 and gives -1, where rounding down would
// give -2.
int16_t truncate_scaled(int32_t v, float factor) {
    return static_cast<int16_t>(std::trunc(static_cast<float>(v) * factor));
}

// Shares the gain in the level sum among the listed levels for the player's position. A gain of 90
// over 4 levels gives 22 by whole division, and 22 * 0.34 is cut to 7. The result is negative when
// the sum is below its base.
void attribute_bonus_from_progress(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::attribute_bonus_from_progress);
    const career_week_view c = career_week(r);
    const uint32_t mode = c.position();
    const int32_t count = static_cast<int8_t>(r.call<uint32_t>(fn::count_listed_levels, mode));
    const int16_t sum = r.call<int16_t>(fn::sum_record_list, mode);
    // No listed level to share the sum out: no bonus (rather than the console's division trap).
    if (count == 0) {
        r.ret(int16_t{0});
        return;
    }
    const int16_t q = static_cast<int16_t>(sum - c.level_sum_base());
    r.ret(truncate_scaled(r.div(int32_t{q}, count), progress_factor));
}

// Gives a flat 5 when the career setting designates the user's own player, and nothing for the
// other rules.
void attribute_bonus_from_option(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::attribute_bonus_from_option);
    r.ret(int16_t{stage_career(r).designated_rule() == 1 ? designated_bonus : int16_t{0}});
}

void attribute_bonus_from_rating(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::attribute_bonus_from_rating);
    // The division by ten is done in whole numbers before the scaling, so the bonus moves in
    // steps: a rating of 99 gives 44 / 10 = 4, then 3.2, cut to 3. Ratings of 55 to 64 give 0.
    const int16_t c = truncate_scaled((career_week(r).statistic(0) - rating_base) / 10, month_factor);
    r.ret(int16_t{c < 0 ? int16_t{0} : c});
}

// The three parts are added before the limits 0 and 25 apply, so a negative progress part eats
// into the other two: -3 + 5 + 3 gives 5.
void compute_attribute_bonus(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::compute_attribute_bonus);
    const int16_t sum = static_cast<int16_t>(r.call<int16_t>(fn::attribute_bonus_from_progress) +
                                             r.call<int16_t>(fn::attribute_bonus_from_option) +
                                             r.call<int16_t>(fn::attribute_bonus_from_rating));
    r.ret(int16_t{sum < 0 ? int16_t{0} : sum > bonus_cap ? bonus_cap : sum});
}

// Counts the months since month 3 of season 0 and takes 0.8 of them, so side 1 grows stronger with
// time whatever the career's results.
void compute_side1_bonus(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::compute_side1_bonus);
    const career_week_view c = career_week(r);
    const int32_t season = static_cast<int16_t>(c.season().get());
    const int32_t month = static_cast<int16_t>(c.month().get());
    // Months before 3 belong to the end of a season, so twelve are added: season 1, month 2 counts
    // 12 + 2 - 3 + 12 = 23 months and gives a bonus of 18. Without that, the count would drop back
    // at the turn of the year.
    const int32_t months = months_per_season * season + month - first_counted_month +
                           (month < first_counted_month ? months_per_season : 0);
    r.ret(truncate_scaled(months, month_factor));
}

// Adds in a byte and limits the result to 99, so 90 + 15 gives 99. With an attribute of at most 99
// and side 0's bonus of at most 25, the sum stays within 124 and fits the byte.
void add_capped_99(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::add_capped_99);
    const auto [x, b] = r.args<uint8_t, uint8_t>();
    const uint8_t sum = static_cast<uint8_t>(x + b);
    r.ret(uint32_t{sum >= attribute_cap ? attribute_cap : sum});
}

// Raises the twelve attribute bytes in place by the same amount. The bonus is passed on as its low
// byte, so it is expected to be zero or positive, as both bonus routines are meant to be used.
void add_to_player_attributes(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::add_to_player_attributes);
    const auto [player, bonus] = r.args<uint32_t, int32_t>();
    const mem_span<uint8_t> attributes = r.span<uint8_t>(player + attribute_offset, attribute_bytes);
    for (uint32_t i = 0; i < attribute_bytes; i++) {
        attributes[i] = static_cast<uint8_t>(
            r.call<uint32_t>(fn::add_capped_99, uint32_t{attributes[i]}, static_cast<uint32_t>(bonus & 0xFF)));
    }
}

// Skips the player whose number is kept and leaves places 16 to 21 alone. A kept of -1 matches no
// player, so all sixteen are raised.
void boost_side(const routine& r, uint32_t side, int16_t bonus, int32_t kept) {
    for (uint32_t n = 0; n < stage_squad_places; n++) {
        if (static_cast<int32_t>(n) != kept) {
            r.call(fn::add_to_player_attributes, side_player(r, side, n).addr(), int32_t{bonus});
        }
    }
}

// The argument is the squad number of the user's player, who keeps his own attributes. The bonus
// is worked out once, so the others are raised by the same amount.
void boost_side0_attributes(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::boost_side0_attributes);
    const int32_t user = r.arg<int32_t>();
    boost_side(r, 0, r.call<int16_t>(fn::compute_attribute_bonus), user);
}

void boost_side1_attributes(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::boost_side1_attributes);
    boost_side(r, 1, r.call<int16_t>(fn::compute_side1_bonus), -1);
}

} // namespace

// Registers the routines of this file for section 63. They call one another by address, so a
// routine missing from the table could not be found by r.call through it; helpers such as
// boost_side and kind_table are plain functions and need no row.
routine_table stage_player_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(boost_side0_attributes),
        US_ROUTINE(compute_attribute_bonus),
        US_ROUTINE(attribute_bonus_from_progress),
        US_ROUTINE(attribute_bonus_from_rating),
        US_ROUTINE(attribute_bonus_from_option),
        US_ROUTINE(add_to_player_attributes),
        US_ROUTINE(add_capped_99),
        US_ROUTINE(boost_side1_attributes),
        US_ROUTINE(compute_side1_bonus),
        US_ROUTINE(copy_player_name),
        US_ROUTINE(set_name_variant_a),
        US_ROUTINE(set_name_variant_b),
        US_ROUTINE(set_name_variant_c),
        US_ROUTINE(set_name_variant_d),
        US_ROUTINE(rename_copied_player),
        US_ROUTINE(set_player_name_by_choice),
        US_ROUTINE(set_player_name),
        US_ROUTINE(func_804B9A80_ovl_53AAB0),
        US_ROUTINE(set_player_name_from_tables),
        US_ROUTINE(copy_player_appearance),
        US_ROUTINE(set_player_appearance),
        US_ROUTINE(set_default_appearance),
        US_ROUTINE(set_table_appearance),
        US_ROUTINE(func_804B9C94_ovl_53AAB0),
    };
    return {stage_player_section, table};
}

} // namespace us::expansion

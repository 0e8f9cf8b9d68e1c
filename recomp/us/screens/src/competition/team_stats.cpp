// The team statistics screen: the record of a player's team in the competition over eight pages
// (a summary list, three pages of team figures with notable players and two emblems, four pages
// of squad figures). Every value is built once per visit; L, Z and R turn the pages, A and B
// leave. In match mode 8 each side whose choice led here reads its own controller.
#include "us_screens/routines.hpp"

#include <cstdint>

#include "../screen_input.hpp"
#include "librecomp/mips.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/competition.hpp"
#include "us_common/frontend_records.hpp"
#include "us_common/match_setup.hpp"
#include "us_common/routine.hpp"
#include "us_common/teams.hpp"

namespace us::screens::s38 {
namespace {

constexpr int16_t entry_wait = 6;
constexpr int16_t entry_effect_frames = 40;
// Layer flags while the screen is up; leave_team_stats sets them back to 0.
constexpr uint8_t layer_effects = 7;
constexpr uint8_t two_side_mode = 8;
// The value a side's last choice must have in match mode 8 for that side to become active here.
constexpr uint8_t stats_choice = 5;
constexpr uint32_t sprite_blocks = 16;
// Added to the user's own entry index: entry 4 finds its second half in entry 15.
constexpr uint32_t second_half_entry = 11; // the entry that holds a two-leg league's second half
// First summary slot of each figure page. The 13 page-0 items fill slots 0-12, then 9 rows take
// 13-21, 10 rows take 22-31 and 11 rows take 32-42. Adding a row to a page means moving the starts
// of the pages after it.
constexpr uint32_t page1_slot = 13, page2_slot = 22, page3_slot = 32;
constexpr int16_t match_count_cap = 30;

// Summary slot of each page-0 item, and the flag (F56..F59 as 0..3) that lists it, or -1 when
// the item is always listed.
constexpr uint32_t summary_slot_of_item[ram::team_stats_items_count] = {0, 1, 2, 3, 4, 5, 6, 11, 12, 9, 10, 7, 8};
// Items 7 and 8 share flag 0, items 9 and 10 flag 1, items 11 and 12 flag 2, and item 2, the
// one-point results, hangs on flag 3.
constexpr int item_flag[ram::team_stats_items_count] = {-1, -1, 3, -1, -1, -1, -1, 0, 0, 1, 1, 2, 2};

// Byte or halfword n of the copied statistics block.
uint8_t block_byte(const routine& r, uint32_t n) { return r.at(ram::team_stats_block, n); }
// The high byte comes first and the result is signed: bytes 0x01, 0x2C give 300 and 0xFF, 0xFE
// give -2. Values from block_byte, by contrast, are never negative.
int16_t block_half(const routine& r, uint32_t n) {
    return static_cast<int16_t>(block_byte(r, n) << 8 | block_byte(r, n + 1));
}
// The float at B+n times 100, truncated as the console does.
int16_t block_percent(const routine& r, uint32_t n) {
    // Truncation drops the fraction instead of rounding: 0.4567 becomes 45.67 and is shown as 45.
    return static_cast<int16_t>(recomp::trunc_w(r.span<float>(ram::team_stats_block.addr + n, 1)[0] * 100.0f));
}
// Results block field: wins +0, bonus wins +1, losses +2, one-point results +3 (bytes), goals
// for +4 and against +6 (halfwords), of block A plus block R.
int16_t results_byte_sum(const routine& r, uint32_t n) {
    // Both blocks are added every time, so block R has to be zero when the competition entry has
    // no second half to count.
    return static_cast<int16_t>(r.at(ram::team_stats_results_a, n) + r.at(ram::team_stats_results_b, n));
}
// Each block's halfword is put together high byte first and made signed before the two are added.
int16_t results_half_sum(const routine& r, uint32_t n) {
    const auto half = [&](const global_array<uint8_t, 8>& block) {
        return static_cast<int16_t>(r.at(block, n) << 8 | r.at(block, n + 1));
    };
    return static_cast<int16_t>(half(ram::team_stats_results_a) + half(ram::team_stats_results_b));
}

// Copies the raw counter bytes of one competition entry, keeping their offsets, so the sum helpers
// can address both blocks alike. The counters must fit the 8 bytes of the target block.
void copy_results(const routine& r, const global_array<uint8_t, 8>& to, uint32_t entry) {
    const competition_team_record e = r.at(::us::ram::competition_team_records, entry);
    for (uint32_t i = 0; i < competition_team_record::counters_bytes; i++) {
        r.at(to, i) = e.counter_byte(i);
    }
}

// Chooses by mode category which optional page-0 items are listed. Categories 0, 1 and 5 show
// items 2, 7 and 8; category 7 shows 7, 8, 11 and 12; categories 4 and 6 show 9 to 12.
void set_item_flags(const routine& r, uint32_t category) {
    struct flags {
        uint8_t f56, f57, f58, f59;
    };
    flags f{};
    switch (category) {
    case 0:
    case 1:
    case 5: f = {1, 0, 0, 1}; break;
    case 7: f = {1, 0, 1, 0}; break;
    case 4:
    case 6: f = {0, 1, 1, 0}; break;
    default: return; // 2, 3 and 8 on: the flags stay as the last build left them
    }
    // The index order here must match the flag numbers used in item_flag.
    r.at(ram::team_stats_item_flags, 0) = f.f56;
    r.at(ram::team_stats_item_flags, 1) = f.f57;
    r.at(ram::team_stats_item_flags, 2) = f.f58;
    r.at(ram::team_stats_item_flags, 3) = f.f59;
}

// Writes the value both by item number and at its summary slot, so the two views agree; item 7,
// for example, also lands in slot 11. Items set any other way would leave the summary stale.
void set_item(const routine& r, uint32_t item, int16_t value) {
    r.at(ram::team_stats_items, item) = value;
    r.at(ram::team_stats_summary, summary_slot_of_item[item]) = value;
}
// Keeps a figure page and the summary in step: row 3 of page 2 goes to slot 22 + 3 = 25. A row
// past the page's share would overwrite the next page's slots.
template <uint32_t N>
void set_page(const routine& r, const global_array<int16_t, N>& page, uint32_t first_slot, uint32_t row, int16_t value) {
    r.at(page, row) = value;
    r.at(ram::team_stats_summary, first_slot + row) = value;
}

// The squad table slot {source team id, player index} of member m of team t, read where the
// console reads it: a member byte past the team's 22 names a later team's slot.
void copy_player_pair(const routine& r, uint32_t slot, uint32_t to_index) {
    // Two bytes are written, so callers step to_index by 2.
    const mem_span<uint8_t> from = r.span<uint8_t>(slot, 2);
    r.at(ram::team_stats_players, to_index) = from[0];
    r.at(ram::team_stats_players, to_index + 1) = from[1];
}

// Gathers everything the pages show, in an order that matters: the statistics and results are
// copied first, the items are computed from those copies, and page 0 is compacted only once all
// items are set. It reads the participant named by team_stats_user, which must be chosen
// beforehand.
void build_team_stats(const routine& r) {
    uint8_t* rdram = r.rdram();
    const participant_record user = r.at(::us::ram::participant_records, static_cast<uint32_t>(ram::team_stats_user(rdram).get()));
    const int32_t k = user.id();
    // The id is signed and indexes the team records, so both ends are checked before it is made
    // unsigned.
    if (k < 0 || static_cast<uint32_t>(k) >= ::us::ram::competition_team_records.count) {
        r.fatal("user team entry %d names competition entry %d: past the 100 entries\n", ram::team_stats_user(rdram).get(), k);
    }
    const auto entry = static_cast<uint32_t>(k);
    // The block helpers read this copy, not the participant record, so it has to be filled before
    // any of them is called.
    for (uint32_t i = 0; i < ram::team_stats_block_bytes; i++) {
        r.at(ram::team_stats_block, i) = user.byte(participant_record::stats_offset + i);
    }
    copy_results(r, ram::team_stats_results_a, entry);

    const uint32_t category = r.call<uint32_t>(engine::fn::get_mode_category);
    const int8_t rounds = r.at(::us::ram::competition_headers, 0).round();
    // The second record counts only once the competition has got that far: from round 15 in
    // category 0 and from round 31 in category 1. At round 14 of category 0 the totals come from
    // the first record alone.
    if ((category == 0 && rounds >= 15) || (category == 1 && rounds >= 31)) {
        copy_results(r, ram::team_stats_results_b, entry + second_half_entry);
    } else {
        // Clears what an earlier build may have left here, since the sums always include this
        // block.
        for (uint32_t i = 0; i < 8; i++) {
            r.at(ram::team_stats_results_b, i) = 0;
        }
    }
    ram::team_stats_team_id(rdram) = r.call<uint8_t>(engine::fn::get_434_record_byte0, entry);
    set_item_flags(r, category);

    // Item 3, the points, is left out here because it is worked out further down from items 0 and
    // 2 and the statistics block.
    set_item(r, 0, results_byte_sum(r, 0));
    set_item(r, 1, results_byte_sum(r, 2));
    set_item(r, 2, results_byte_sum(r, 3));
    ram::team_stats_matches(rdram) = static_cast<int16_t>(r.at(ram::team_stats_items, 0) + r.at(ram::team_stats_items, 1) +
                                                          r.at(ram::team_stats_items, 2));
    // From round 30 in category 0 the count is set to 30 outright, whatever the three results add
    // up to.
    if (category == 0 && rounds >= 30) {
        ram::team_stats_matches(rdram) = match_count_cap;
    }
    const int16_t goals_for = results_half_sum(r, 4);
    const int16_t goals_against = results_half_sum(r, 6);
    set_item(r, 4, goals_for);
    set_item(r, 5, goals_against);
    // Negative when more goals were conceded than scored: 12 for and 15 against gives -3.
    set_item(r, 6, static_cast<int16_t>(goals_for - goals_against));

    // The order of the array is the order of the rows. Offsets read with block_half take two
    // bytes, the others one.
    const int16_t page1[9] = {block_byte(r, 0x06), block_byte(r, 0x07), block_half(r, 0x0C), block_half(r, 0x0E), block_byte(r, 0x0A),
                              block_byte(r, 0x16), block_half(r, 0x1C), block_half(r, 0x18), block_half(r, 0x1A)};
    for (uint32_t row = 0; row < 9; row++) {
        set_page(r, ram::team_stats_page1, page1_slot, row, page1[row]);
    }
    // Rows 0-7 only; rows 8 and 9 are the percentages set below. Rows 3-7 repeat the figures of
    // page 1's rows 0-4.
    const int16_t page2_from_block[8] = {goals_for, goals_against, block_half(r, 0x14), block_byte(r, 0x06),
                                         block_byte(r, 0x07), block_half(r, 0x0C), block_half(r, 0x0E), block_byte(r, 0x0A)};
    for (uint32_t row = 0; row < 8; row++) {
        set_page(r, ram::team_stats_page2, page2_slot, row, page2_from_block[row]);
    }
    // Pairs of item number and block offset. All six are stored whatever the category, and the
    // flags decide only whether page 0 lists them.
    constexpr uint32_t optional_items[6][2] = {{7, 0x02}, {8, 0x03}, {9, 0x04}, {10, 0x05}, {11, 0x00}, {12, 0x01}};
    for (const auto& [item, offset] : optional_items) {
        set_item(r, item, block_byte(r, offset));
    }

    // Takes the three separately counted kinds out of the win total so that they are not also
    // scored at 3 points. With 10 wins and counts of 1, 2 and 1 at offsets 0, 2 and 4, 6 plain
    // wins remain.
    const auto plain_wins = static_cast<uint8_t>(r.at(ram::team_stats_items, 0) - block_byte(r, 0x00) - block_byte(r, 0x04) -
                                                 block_byte(r, 0x02));
    // Needs items 0 and 2 to be set already. Carrying on with those 6 plain wins and 3 one-point
    // results, the points are 18 + 4 + 2 + 3 + 1 = 28.
    set_item(r, 3,
             r.call<int16_t>(fn::team_stats_points, plain_wins, block_byte(r, 0x02), block_byte(r, 0x04),
                             static_cast<uint8_t>(r.at(ram::team_stats_items, 2)), block_byte(r, 0x00)));

    // These two rows complete page 2 and bring it to the 10 rows announced in row_counts.
    set_page(r, ram::team_stats_page2, page2_slot, 8, block_percent(r, 0x38));
    set_page(r, ram::team_stats_page2, page2_slot, 9, block_percent(r, 0x3C));
    const int16_t page3[11] = {block_half(r, 0x20), block_half(r, 0x26), block_byte(r, 0x29), block_byte(r, 0x2B),
                               block_byte(r, 0x2F), block_byte(r, 0x30), block_byte(r, 0x31), block_byte(r, 0x34),
                               block_byte(r, 0x08), block_byte(r, 0x09), block_byte(r, 0x37)};
    for (uint32_t row = 0; row < 11; row++) {
        set_page(r, ram::team_stats_page3, page3_slot, row, page3[row]);
    }

    const uint8_t team = ram::team_stats_team_id(rdram);
    // Block offsets of bytes that hold a member number. Each number picks a two-byte slot in the
    // team's squad entry, so member 7 lies 14 bytes in, and the five pairs fill bytes 0-9 of the
    // player list.
    constexpr uint32_t player_members[5] = {0x2E, 0x33, 0x36, 0x1F, 0x24};
    for (uint32_t j = 0; j < 5; j++) {
        copy_player_pair(r, ::us::ram::squad_table.addr + squad_entry::size * team + 2u * block_byte(r, player_members[j]), 2 * j);
    }
    r.at(ram::team_stats_emblems, 0) = block_byte(r, 0x22);
    r.at(ram::team_stats_emblems, 1) = block_byte(r, 0x28);

    // Packs the listed items together without gaps. In category 4 items 2, 7 and 8 drop out,
    // leaving 10 rows, and row 2 then shows item 3. The item number is stored beside each row so
    // that the row can still be traced back to its item.
    uint8_t count = 0;
    for (uint32_t i = 0; i < ram::team_stats_items_count; i++) {
        if (item_flag[i] >= 0 && r.at(ram::team_stats_item_flags, static_cast<uint32_t>(item_flag[i])) == 0) {
            continue;
        }
        r.at(ram::team_stats_page0, count) = r.at(ram::team_stats_items, i).get();
        r.at(ram::team_stats_page0_labels, count) = r.at(ram::team_stats_item_labels, i).get();
        r.at(ram::team_stats_page0_items, count) = static_cast<int16_t>(i);
        count++;
    }
    // Only page 0 varies in length. The 9, 10 and 11 must agree with the rows written to pages 1
    // to 3 above.
    const uint8_t row_counts[6] = {count, 9, 10, 11, 0, 0};
    for (uint32_t p = 0; p < 6; p++) {
        r.at(ram::team_stats_row_counts, p) = row_counts[p];
    }
    ram::team_stats_page0_count(rdram) = count;

    const competition_team_record shown = r.at(::us::ram::competition_team_records, entry);
    constexpr uint8_t special_first = 106, special_last = 108;
    for (uint32_t m = 0; m < squad_members; m++) {
        // m is the place in the lineup and n the member number found there. Results are stored by
        // m but the figures are looked up by n, which puts the squad pages in lineup order.
        const uint8_t n = r.at(::us::ram::lineups, m);
        const uint32_t slot = r.call(engine::fn::get_comp_team_squad_entry, entry, uint32_t{n});
        const mem_span<uint8_t> pair = r.span<uint8_t>(slot, 2);
        r.at(ram::team_stats_squad, 2 * m) = pair[0];
        r.at(ram::team_stats_squad, 2 * m + 1) = pair[1];
        // Members whose source team id is 106 to 108 get -1 in all three figures instead of values
        // from the tables. Their identifying pair has already been stored, so they still take
        // their place in the list.
        if (pair[0] >= special_first && pair[0] <= special_last) {
            r.at(ram::team_stats_member_byte, m) = -1;
            r.at(ram::team_stats_member_a, m) = -1;
            r.at(ram::team_stats_member_b, m) = -1;
            continue;
        }
        // The table holds one signed byte per member, a run of squad_members bytes for each team.
        r.at(ram::team_stats_member_byte, m) = r.span<int8_t>(engine::ram::squad_byte_table + squad_members * team + n, 1)[0];
        r.at(ram::team_stats_member_a, m) = static_cast<int16_t>(shown.goals(n).get());
        r.at(ram::team_stats_member_b, m) = static_cast<int16_t>(shown.assists(n).get());
    }
}

void func_802AD9D4_ovl_42AAE0(uint8_t* rdram, recomp_context* ctx) { build_team_stats(routine(rdram, ctx, fn::func_802AD9D4_ovl_42AAE0)); }

// Weighs the five counts 3, 2, 2, 1 and 1. Each argument is a byte, so the largest possible sum is
// 255 * 9 = 2295, which fits the int16_t the caller asks for.
void team_stats_points(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::team_stats_points);
    const auto [wins, b2, b4, one_point, b0] = r.args<uint8_t, uint8_t, uint8_t, uint8_t, uint8_t>();
    r.ret(3 * int32_t{wins} + 2 * int32_t{b2} + 2 * int32_t{b4} + int32_t{one_point} + int32_t{b0});
}

// Looks up one figure by page and row; a page other than 0 to 3 gives 0. Page 0 is read from the
// packed list, where rows from team_stats_page0_count on are not refreshed by a build, so callers
// should keep to the row counts.
void func_802AE550_ovl_42AAE0(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::func_802AE550_ovl_42AAE0);
    const auto [page, row] = r.args<uint8_t, uint8_t>();
    int32_t value = 0;
    switch (page) {
    case 0: value = r.at(ram::team_stats_page0, row); break;
    case 1: value = r.at(ram::team_stats_page1, row); break;
    case 2: value = r.at(ram::team_stats_page2, row); break;
    case 3: value = r.at(ram::team_stats_page3, row); break;
    default: break;
    }
    r.ret(value);
}

void prepare_team_stats(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::prepare_team_stats);
    frontend::shared::ram::screen_layer_flags(rdram) = layer_effects;
    gfx2d::ram::pak_test_cursor(rdram) = 0;
    ram::team_stats_page(rdram) = 0;
    if (kernel::ram::match_mode(rdram) == two_side_mode) {
        for (uint32_t s = 0; s < 2; s++) {
            if (r.at(frontend::ram::mode8_last_choice, s) == stats_choice) {
                r.at(ram::team_stats_side_active, s) = 1;
            }
        }
        // When both sides chose this screen they take turns: turn byte 2 at 0 keeps side 0 and
        // drops side 1, nonzero does the reverse. Leaving the screen sets that byte, which brings
        // side 1 up on the next visit.
        if (r.at(ram::team_stats_side_active, 0) == 1 && r.at(ram::team_stats_side_active, 1) == 1) {
            r.at(ram::team_stats_side_active, r.at(frontend::ram::mode8_stats_turn, 2) == 0 ? 1 : 0) = 0;
        }
    } else {
        // Outside mode 8 it is the first participant, with side 0 in control. Mode 8 leaves
        // team_stats_user as select_team_stats_user set it.
        ram::team_stats_user(rdram) = 0;
        r.at(ram::team_stats_side_active, 0) = 1;
        r.at(ram::team_stats_side_active, 1) = 0;
    }
    // Comes last because the build reads the user chosen above.
    r.call(fn::func_802AD9D4_ovl_42AAE0);
}

void select_team_stats_user(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::select_team_stats_user);
    ram::team_stats_user(rdram) = r.arg<int8_t>();
}

// Resets the layer flags in every mode, then records the finished turn in mode 8. After side 0's
// visit byte 0 is cleared and byte 2 set; after side 1's visit byte 1 is cleared and byte 3 set.
// Both ways out of the screen must pass through here.
void leave_team_stats(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::leave_team_stats);
    frontend::shared::ram::screen_layer_flags(rdram) = 0;
    if (kernel::ram::match_mode(rdram) != two_side_mode) {
        return;
    }
    if (r.at(frontend::ram::mode8_stats_turn, 2) != 0) {
        r.at(frontend::ram::mode8_stats_turn, 1) = 0;
        r.at(frontend::ram::mode8_stats_turn, 3) = 1;
    } else {
        r.at(frontend::ram::mode8_stats_turn, 0) = 0;
        r.at(frontend::ram::mode8_stats_turn, 2) = 1;
    }
}

void team_stats_entry(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::team_stats_entry);
    r.call(frontend::shared::fn::queue_option_menu_files);
    r.call(frontend::fn::queue_frame_entry_1be488);
    r.call(frontend::fn::queue_frame_entry_1be490);
    r.call(frontend::fn::wait_frames_then, fn::team_stats_setup_step, entry_wait);
}

// The values are prepared before the graphic's sprite task exists, so nothing can draw figures
// from an earlier visit. The frame step is installed last.
void team_stats_setup_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::team_stats_setup_step);
    r.call(engine::fn::reset_side0_setup);
    r.call(engine::fn::reset_front_end_screen, ram::team_stats_screen_data);
    set_dpad_repeat(r);
    r.call(fn::prepare_team_stats);
    r.call(frontend::shared::fn::spawn_sprite_block_chain, sprite_blocks);
    r.call(frontend::fn::create_sprite_task, ram::team_stats_graphic);
    r.call(frontend::shared::fn::reset_draw_states_0_4);
    r.call(frontend::shared::fn::setup_screen_layer_0);
    r.call(frontend::shared::fn::setup_screen_layers_3_4);
    r.call(engine::fn::finish_screen_entry_effect);
    r.call(engine::fn::set_front_end_flag_08);
    r.call(engine::fn::begin_screen_entry, fn::team_stats_frame_step, entry_effect_frames);
}

void team_stats_frame_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::team_stats_frame_step);
    const auto [task, object] = r.args<uint32_t, uint32_t>();
    r.call(frontend::shared::fn::scroll_screen_layers_3_4);
    // Inactive sides are skipped, so their buttons cannot turn pages or leave. A side is mapped to
    // its controller through side_ports, since the two numbers need not match.
    for (uint32_t s = 0; s < 2; s++) {
        if (r.at(ram::team_stats_side_active, s) == 0) {
            continue;
        }
        const uint32_t controller = r.span<uint8_t>(::us::ram::side_ports, 2)[s];
        dispatch_menu_input(r, task, object, ram::team_stats_handlers, r.at(::us::ram::input_repeat_records, controller).pressed());
    }
    // Runs after the handlers because they may have moved the page just outside the range: -1
    // becomes 7 and 8 becomes 0.
    ram::team_stats_page(rdram) =
        static_cast<int8_t>(r.call<int32_t>(engine::fn::wrap_int_to_range, int32_t{ram::team_stats_page(rdram).get()}, 0, 7));
}

// Exits with code 1 and a sound, while back exits with 0 and no sound. Either way the turn is
// recorded before the exit begins.
void team_stats_input_confirm(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::team_stats_input_confirm);
    r.call(frontend::fn::request_sound_256);
    r.call(fn::leave_team_stats);
    r.call(engine::fn::begin_screen_exit, uint8_t{1});
}

void team_stats_input_back(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::team_stats_input_back);
    r.call(fn::leave_team_stats);
    r.call(engine::fn::begin_screen_exit, uint8_t{0});
}

// L and R turn back a page, Z forward; the frame step wraps the page into 0-7.
template <const routine_id& Id, int Step>
void turn_page(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    // No limit is applied here; the page may stand at -1 or 8 until the frame step wraps it.
    ram::team_stats_page(rdram) = static_cast<int8_t>(ram::team_stats_page(rdram) + Step);
    r.call(frontend::fn::request_sound_258);
}

} // namespace

// The two page-back ids share one template body but need separate entries, because each instance
// carries its own id.
routine_table team_stats_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(team_stats_entry),
        US_ROUTINE(team_stats_setup_step),
        US_ROUTINE(prepare_team_stats),
        US_ROUTINE(func_802AD9D4_ovl_42AAE0),
        US_ROUTINE(team_stats_points),
        US_ROUTINE(func_802AE550_ovl_42AAE0),
        US_ROUTINE(select_team_stats_user),
        US_ROUTINE(leave_team_stats),
        US_ROUTINE(team_stats_frame_step),
        US_ROUTINE(team_stats_input_confirm),
        US_ROUTINE(team_stats_input_back),
        US_TEMPLATE_ROUTINE(team_stats_input_up, no_effect<fn::team_stats_input_up>),
        US_TEMPLATE_ROUTINE(team_stats_input_down, no_effect<fn::team_stats_input_down>),
        US_TEMPLATE_ROUTINE(team_stats_input_left, no_effect<fn::team_stats_input_left>),
        US_TEMPLATE_ROUTINE(team_stats_input_right, no_effect<fn::team_stats_input_right>),
        US_TEMPLATE_ROUTINE(team_stats_input_none, no_effect<fn::team_stats_input_none>),
        US_TEMPLATE_ROUTINE(team_stats_page_back, turn_page<fn::team_stats_page_back, -1>),
        US_TEMPLATE_ROUTINE(team_stats_page_forward, turn_page<fn::team_stats_page_forward, 1>),
        US_TEMPLATE_ROUTINE(team_stats_page_back_b, turn_page<fn::team_stats_page_back_b, -1>),
    };
    return {section, table};
}

} // namespace us::screens::s38

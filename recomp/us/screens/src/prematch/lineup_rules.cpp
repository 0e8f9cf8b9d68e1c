// The team set-up screen's line-up rules: whether the current side may exchange two rows of its
// line-up (before a match any fit, unmarked player may take row 0 and starters off the bench must
// be fit; in a match an exchange between starters and substitutes is a substitution, and with none
// left only a starter who began the match on the bench may go off), the exchange itself with the
// mark and substituted bits, the role rows that follow two starters, and the resets of the line-up
// and the roles.
#include "us_screens/routines.hpp"

#include <cstdint>

#include "prematch_flow.hpp"
#include "team_setup_list.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/prematch_screens.hpp"
#include "us_common/match_setup.hpp"
#include "us_common/routine.hpp"
#include "us_common/teams.hpp"

namespace us::screens::s36 {
namespace {

using namespace prematch;

// Each side's line-up is a run of this many bytes, one player per row. The literal bounds 10, 11
// and 21 in classify_row_pair have to agree with these two sizes.
constexpr uint32_t rows = squad_members;
constexpr uint32_t starters = pitch_slots;
// Byte offset inside a team record of a list laid out like a line-up; was_bench_at_kickoff reads
// its entries from row 11 up.
constexpr uint32_t bench_at_kickoff_offset = 0x9DC;
// Numbers of the player attributes the rules read: the first refuses on any non-zero value, the
// second passes below 3, and of the third just bit 0 is tested.
constexpr uint8_t attr_unavailable = 11, attr_condition = 5, attr_status = 7;
constexpr uint8_t page_item_0 = 22, page_item_1 = 23;
// The order of the pair matters: starter_then_sub means the first row is the starter's. The values
// run 0, 1, 3, 4 with no 2, and they travel between routines as plain integers.
enum row_class : int32_t { two_starters = 0, starter_then_sub = 1, two_subs = 3, sub_then_starter = 4 };
constexpr uint32_t flag_b_page_0 = 0x800, flag_b_page_1 = 0x1000, flag_b_first_row = 0x8;
constexpr uint32_t flag_a_rows_changed = 0x1;

// Read afresh at each call, so the helpers below follow whichever side is current at that moment.
uint8_t side(const routine& r) { return static_cast<uint8_t>(frontend::ram::current_side(r.rdram()).get()); }
bool in_match(const routine& r) { return ::us::ram::match_in_progress(r.rdram()) == 1; }
int32_t attribute(const routine& r, int8_t row, uint8_t n) {
    return r.call<int32_t>(engine::fn::get_lineup_player_attribute, side(r), row, n);
}
bool marked(const routine& r, int8_t row) {
    return r.call<int32_t>(engine::fn::test_player_attr7_bit_4, side(r), row) != 0;
}
bool fit(const routine& r, int8_t row) { return r.call<int32_t>(fn::player_fit, side(r), row) != 0; }
bool can_come_on(const routine& r, int8_t row) { return r.call<int32_t>(fn::player_can_come_on, side(r), row) != 0; }
bool bench_at_kickoff(const routine& r, int8_t row) {
    return r.call<int32_t>(fn::was_bench_at_kickoff, side(r), row) != 0;
}
int32_t row_class_of(const routine& r, int8_t a, int8_t b) { return r.call<int32_t>(fn::classify_row_pair, a, b); }
bool substitution(int32_t c) { return c == starter_then_sub || c == sub_then_starter; }
// Returns a reference, so assigning to it writes the line-up itself. A negative row turns into a
// huge unsigned number in the cast (-1 becomes 4294967295), so the one index check covers both
// ends of the range.
mem_ref<uint8_t> lineup_byte(const routine& r, uint8_t s, int8_t row) {
    r.require_index(static_cast<uint32_t>(row), rows, "line-up row");
    return r.at(::us::ram::lineups, rows * s + static_cast<uint32_t>(row));
}

// Takes the side as an argument instead of using the current one. Condition 2 passes and 3 fails;
// the condition isn't read when the first test has already refused.
void player_fit(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::player_fit);
    const auto [s_arg, row_arg] = r.args<int8_t, int8_t>();
    const int8_t s = s_arg, row = row_arg;
    const auto value = [&r, s, row](uint8_t n) {
        return r.call<int32_t>(engine::fn::get_lineup_player_attribute, s, row, n);
    };
    r.ret(value(attr_unavailable) == 0 && value(attr_condition) < 3 ? 1 : 0);
}

// The tests of player_fit plus a clear bit 0 in the status: status 2 passes, 3 fails.
void player_can_come_on(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::player_can_come_on);
    const auto [s_arg, row_arg] = r.args<int8_t, int8_t>();
    const int8_t s = s_arg, row = row_arg;
    const auto value = [&r, s, row](uint8_t n) {
        return r.call<int32_t>(engine::fn::get_lineup_player_attribute, s, row, n);
    };
    r.ret(value(attr_unavailable) == 0 && value(attr_condition) < 3 && (value(attr_status) & 1) == 0 ? 1 : 0);
}

// Whether the row's player sat on the bench at kick-off.
void was_bench_at_kickoff(uint8_t* rdram, recomp_context* ctx) {
    // The search compares player bytes, not row numbers, so the answer follows the player through
    // later exchanges: one who began in row 14 and now holds row 5 still gives 1.
    const routine r(rdram, ctx, fn::was_bench_at_kickoff);
    const auto [s, row] = r.args<uint8_t, int8_t>();
    const uint8_t player = lineup_byte(r, s, row);
    const mem_span<uint8_t> kickoff =
        r.span<uint8_t>(r.at(::us::ram::team_records, s).addr() + bench_at_kickoff_offset, rows);
    for (uint32_t k = starters; k < rows; k++) {
        if (kickoff[k] == player) {
            r.ret(1);
            return;
        }
    }
    r.ret(0);
}

// (3, 14) gives starter_then_sub, (14, 3) sub_then_starter, (12, 15) two_subs and (3, 7)
// two_starters. The last class is also the fallback for a row outside 0 to 21, so it doesn't prove
// that both rows are valid.
void classify_row_pair(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::classify_row_pair);
    const auto [a, b] = r.args<int8_t, int8_t>();
    const auto starter = [](int8_t x) { return x >= 0 && x <= 10; };
    const auto sub = [](int8_t x) { return x >= 11 && x <= 21; };
    r.ret(starter(a) && sub(b)   ? starter_then_sub
          : sub(a) && starter(b) ? sub_then_starter
          : sub(a) && sub(b)     ? two_subs
                                 : two_starters);
}

// The general rule before a match, reached from swap_allowed when neither row is 0. Exchanges
// within the starters or within the bench need no fitness; a mixed pair needs both players fit,
// the one going to the bench included.
void check_sub_pair(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::check_sub_pair);
    const auto [a, b] = r.args<int8_t, int8_t>();
    const int32_t c = row_class_of(r, a, b);
    r.ret(c == two_starters || c == two_subs ? 1 : substitution(c) && fit(r, a) && fit(r, b) ? 1 : 0);
}

// The rule for row 0 during a match: swap_allowed passes 0 as the first row and the other row as
// x. If the player in row 0 has a non-zero attribute 11, rows from 11 up are refused, while a
// starter still goes on to the tests below.
void check_swap_in(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::check_swap_in);
    const auto [first, x] = r.args<int8_t, int8_t>();
    if (attribute(r, first, attr_unavailable) != 0 && x > 10) {
        r.ret(0);
        return;
    }
    // These tests hold for a starter too: x = 4 has to be unmarked and pass player_can_come_on
    // just as x = 14 does.
    r.ret(!marked(r, x) && can_come_on(r, x) ? 1 : 0);
}

void check_substitution(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::check_substitution);
    const auto [a, b] = r.args<int8_t, int8_t>();
    const int32_t c = row_class_of(r, a, b);
    if (c == two_starters || c == two_subs) {
        r.ret(1);
        return;
    }
    // classify_row_pair returns four classes and two have been dealt with above, so this stops
    // just a value outside the enum.
    if (!substitution(c)) {
        r.ret(0);
        return;
    }
    // Sorts the pair so that the test below doesn't depend on the order of the rows: both (3, 14)
    // and (14, 3) give sub 14 and starter 3.
    const int8_t sub = c == starter_then_sub ? b : a;
    const int8_t starter = c == starter_then_sub ? a : b;
    // The two players meet different tests. The one going off needs attribute 11 at zero and no
    // mark, but his condition isn't looked at, so a starter with condition 3 can be replaced.
    r.ret(can_come_on(r, sub) && attribute(r, starter, attr_unavailable) == 0 && !marked(r, starter) ? 1 : 0);
}

// The order of the tests is part of the rule: the same row twice is refused first, then the match
// state picks the rule set, and in a match the substitution limit comes before the row 0 rule, so
// it binds row 0 as well.
bool swap_allowed(const routine& r, int8_t a, int8_t b) {
    if (a == b) {
        return false;
    }
    const uint8_t match = ::us::ram::match_in_progress(r.rdram());
    if (match == 0) {
        // Row 0 bypasses check_sub_pair, so just the player moving into it is tested. For (0, 14)
        // row 14 must be fit and unmarked, whatever the state of the player leaving row 0.
        if (a == 0 || b == 0) {
            const int8_t other = a == 0 ? b : a;
            return !marked(r, other) && fit(r, other);
        }
        return r.call<int32_t>(fn::check_sub_pair, a, b) != 0;
    }
    // A match state other than 0 or 1 refuses every exchange.
    if (match != 1) {
        return false;
    }
    const int32_t c = row_class_of(r, a, b);
    // The last test is on the starter's row, whichever argument holds it: with no substitutions
    // left, (3, 14) and (14, 3) both ask about row 3. Exchanges within one group skip the limit.
    if (substitution(c) && ram::subs_left(r.rdram()) <= 0 && !bench_at_kickoff(r, c == starter_then_sub ? a : b)) {
        return false;
    }
    if (a == 0 || b == 0) {
        return r.call<int32_t>(fn::check_swap_in, 0, a == 0 ? b : a) != 0;
    }
    return r.call<int32_t>(fn::check_substitution, a, b) != 0;
}

// perform_row_swap makes no check of its own, so this answer has to be obtained before it runs.
void check_row_swap(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::check_row_swap);
    const auto [a, b] = r.args<int8_t, int8_t>();
    r.ret(swap_allowed(r, a, b) ? 1 : 0);
}

// Copies the working role rows to their saved copy. The extra role row goes to two places, its
// saved byte and slot 4 of the set-up team record, which have to stay equal.
void save_role_rows(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::save_role_rows);
    for (uint32_t k = 0; k < ram::role_slots; k++) {
        r.at(ram::role_rows_saved, k) = r.at(ram::role_rows, k).get();
    }
    ram::extra_role_row_saved(rdram) = ram::extra_role_row(rdram).get();
    r.view<team_record>(::us::ram::setup_team_record(rdram)).designated_slot_4() = ram::extra_role_row(rdram).get();
}

// Two starters take their roles with them; a substitute who takes a starter's row takes that row's
// roles.
void follow_roles_on_swap(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::follow_roles_on_swap);
    const auto [a_arg, b_arg] = r.args<int8_t, int8_t>();
    const int8_t a = a_arg, b = b_arg;
    // Any other class leaves here before the save, so the saved rows stay untouched too.
    if (row_class_of(r, a, b) != two_starters) {
        return;
    }
    const auto follow = [a, b](mem_ref<uint8_t> row) {
        const int8_t held = static_cast<int8_t>(row.get());
        // The row is read once and mapped once, so a role moved from a to b can't be moved back.
        // With a = 3 and b = 7, roles held by 3, 7 and 5 end at 7, 3 and 5. The signed cast makes
        // a stored 0xFF compare as -1.
        row = static_cast<uint8_t>(held == a ? b : held == b ? a : held);
    };
    for (uint32_t k = 0; k < ram::role_slots; k++) {
        follow(r.at(ram::role_rows, k));
    }
    follow(ram::extra_role_row(rdram));
    r.call(fn::save_role_rows);
}

// Both calls name the player by line-up row, so the move has to be made while the rows still hold
// their old players.
void move_mark(const routine& r, int8_t from, int8_t to) {
    r.call(engine::fn::clear_player_flag61_bit2, side(r), from);
    r.call(engine::fn::set_player_flag61_bit2, side(r), to);
}

// Doesn't ask whether the exchange is allowed. The flag work comes first because it addresses
// players by row; the two line-up bytes change places after it.
void swap_lineup_rows(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::swap_lineup_rows);
    const auto [a, b] = r.args<int8_t, int8_t>();
    const uint8_t s = side(r);
    const int32_t c = row_class_of(r, a, b);
    const uint8_t match = ::us::ram::match_in_progress(rdram);
    if (match == 1 && substitution(c)) {
        const int8_t starter = c == starter_then_sub ? a : b;
        const int8_t sub = c == starter_then_sub ? b : a;
        r.call(frontend::fn::record_substitution_time, s);
        if (marked(r, starter)) {
            move_mark(r, starter, sub);
        }
        // A starter who came from the kick-off bench is not counted as substituted off.
        if (!bench_at_kickoff(r, starter)) {
            r.call(engine::fn::set_player_flag61_bit1, starter);
        }
        // Cleared for the player coming on in either case, outside the test above.
        r.call(engine::fn::clear_player_flag61_bit1, sub);
    } else if (match == 0 && c == starter_then_sub && marked(r, a)) {
        // Before the match the mark moves just from a starter to the substitute replacing him;
        // this branch and the next cover the two orders of the pair. An exchange of two starters
        // moves no mark.
        move_mark(r, a, b);
    } else if (match == 0 && c == sub_then_starter && marked(r, b)) {
        move_mark(r, b, a);
    }
    // The first byte is copied out before its row is overwritten, otherwise both rows would end
    // with the same player.
    const uint8_t held = lineup_byte(r, s, a);
    lineup_byte(r, s, a) = lineup_byte(r, s, b).get();
    lineup_byte(r, s, b) = held;
    if (match != 0) {
        // The count is worked out again from the new line-up instead of being lowered by one, so
        // an exchange that is no substitution can pass through here too.
        ram::subs_left(rdram) = r.call<int8_t>(engine::fn::clamp_team_value_by_attr7_current_side);
    }
}

// The cursors give the two rows, and both routines receive them in the same order. The roles are
// matched by row number, not by player.
void perform_row_swap(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::perform_row_swap);
    const int8_t a = static_cast<int8_t>(ram::list_cursor(rdram).get());
    const int8_t b = static_cast<int8_t>(ram::pick_cursor(rdram).get());
    r.call(fn::follow_roles_on_swap, a, b);
    r.call(fn::swap_lineup_rows, a, b);
    r.ret(0);
}

// Works on the menu state after an exchange; the line-up and roles are dealt with in
// perform_row_swap.
void end_row_swap(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::end_row_swap);
    frontend::ram::menu_level_1(rdram) = 3;
    r.call(frontend::fn::set_fe_flag_b, flag_b_first_row);
    ram::cursor_anim_bits(rdram) = 1;
    set_list_items(r, 1);
    r.call(frontend::fn::set_fe_flag_a, flag_a_rows_changed);
    r.ret(0);
}

void reset_lineup_to_team_order(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::reset_lineup_to_team_order);
    const uint8_t s = side(r);
    // The copy comes first because the marks and set-aside players handled next belong to the
    // restored order.
    r.call(engine::fn::copy_team_order_to_lineup, s);
    if (in_match(r)) {
        r.call(engine::fn::restore_player_flag61_bit2, s);
    } else {
        r.call(frontend::fn::reapply_set_aside, s);
    }
    r.call(engine::fn::clear_side_flag61_bit1);
    if (in_match(r)) {
        // Recounted after the flags of the side have been cleared, so the number reflects the
        // reset state.
        ram::subs_left(rdram) = r.call<int8_t>(engine::fn::clamp_team_value_by_attr7_current_side);
    }
    lock_both_sides(r, 1);
    ram::list_cursor(rdram) = page_item_0;
    // The page is kept before it is zeroed because the flag below depends on where the list stood:
    // page 0 raises 0x800, page 1 raises 0x1000, and any other page raises neither though the list
    // still returns to page 0.
    const uint8_t page = ram::list_page(rdram);
    ram::list_page(rdram) = 0;
    ram::page_anim_pending(rdram) = 1;
    if (page == 0 || page == 1) {
        r.call(frontend::fn::set_fe_flag_b, page == 0 ? flag_b_page_0 : flag_b_page_1);
    }
}

// Takes the roles from the current side's team record. The extra role row isn't reloaded here, so
// the save writes back whatever it holds at the time.
void reload_role_rows(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::reload_role_rows);
    const team_record team = r.at(::us::ram::team_records, side(r));
    for (uint32_t k = 0; k < ram::role_slots; k++) {
        r.at(ram::role_rows, k) = team.designated_slot(k).get();
    }
    r.call(fn::save_role_rows);
}

void reset_extra_role_row(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::reset_extra_role_row);
    ram::extra_role_row(rdram) = ram::extra_role_row_default(rdram).get();
    r.call(fn::save_role_rows);
}

// The extra role row comes last: reload_role_rows saves its old value, and the save in
// reset_extra_role_row then replaces that with the default.
void reset_lineup_and_roles(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::reset_lineup_and_roles);
    r.call(fn::reset_lineup_to_team_order);
    r.call(fn::reload_role_rows);
    r.call(fn::reset_extra_role_row);
}

} // namespace

// The table is static so that it outlives this call. Plain helpers such as swap_allowed and
// move_mark are called directly and have no entry.
routine_table lineup_rule_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(perform_row_swap),       US_ROUTINE(end_row_swap),
        US_ROUTINE(reset_lineup_and_roles), US_ROUTINE(reset_lineup_to_team_order),
        US_ROUTINE(reload_role_rows),       US_ROUTINE(reset_extra_role_row),
        US_ROUTINE(follow_roles_on_swap),   US_ROUTINE(save_role_rows),
        US_ROUTINE(check_row_swap),         US_ROUTINE(player_fit),
        US_ROUTINE(player_can_come_on),     US_ROUTINE(check_sub_pair),
        US_ROUTINE(check_swap_in),          US_ROUTINE(check_substitution),
        US_ROUTINE(swap_lineup_rows),       US_ROUTINE(classify_row_pair),
        US_ROUTINE(was_bench_at_kickoff),
    };
    return {section, table};
}

} // namespace us::screens::s36

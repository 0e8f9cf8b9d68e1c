// The go-to steps of the front-end library (section 22, 0x803AC000-0x803B3AFF): the navigation
// table of its first stretch and of the tactics stretch. Rows whose enter step chooses its screen,
// table or styles at run time hold only their load step here.
#include "go_to.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/competition.hpp"
#include "us_frontend/routines.hpp"

namespace us::frontend {
namespace navigation {
namespace {

// Describes the front-end library's navigation steps as a constant table of rows and supplies the
// run-time decisions that some rows need. A row ties step addresses to a screen entry, a section
// number and an exit table in guest memory. A decision may change the row's exit table or entry,
// write step addresses into the exit words of tables, or start a different step and return false.
// Decisions pass state to one another through guest memory: route words, the mode header byte, the
// match mode, the competition stage and the exit words themselves. The table is exposed as a span
// and turned into the section 22 routine table at the end.
constexpr uint32_t R = group_r, P = group_p, Q = group_q, S = group_s, T = group_t, P2 = group_p2, U = group_u,
                   V = group_v;
using enum lead_in;
using enum extra;

// Decisions of the enter steps that choose by a route word or a mode byte.
void put_word(const routine& r, uint32_t address, uint32_t value) { r.span<uint32_t>(address, 1)[0] = value; }
// The route words count as set only when they hold exactly 1, so 0 and values such as 2 both take
// the other branch of the decisions that use this test.
bool route_a_set(const routine& r) { return ram::route_word_a(r.rdram()) == 1; }
bool route_b_set(const routine& r) { return ram::route_word_b(r.rdram()) == 1; }
// This counts any nonzero value as set, unlike exit_by_0837, which compares the same flag with
// exactly 1.
bool byte_0837_set(const routine& r) { return ram::competition_skip_flag(r.rdram()) != 0; }
// The byte is signed and 8 is the first late value: 7 gives false, 8 gives true, and a negative
// byte gives false as well.
bool late_competition(const routine& r) { return engine::ram::mode_header_byte(r.rdram()) >= 8; }
bool match_mode_7(const routine& r) { return kernel::ram::match_mode(r.rdram()) == 7; }

// Route word b is cleared whichever table is picked, so a later step that tests it starts from 0
// unless something sets it again. With route word a at 1 the row gets 0x803D34A8, otherwise
// 0x803D34A0, the value it already holds.
bool table_by_route_a(const routine& r, go_to_row& row) {
    ram::route_word_b(r.rdram()) = 0;
    row.table = route_a_set(r) ? 0x803D34A8 : 0x803D34A0;
    return true;
}
// Leaves the row alone and writes the first word of its exit table in guest memory. For the row at
// 0x803ACAC4, that is the word at 0x803D34C0. The word must be written on both branches, because
// it keeps its value from the previous visit.
bool exit_by_route_a(const routine& r, go_to_row& row) {
    if (route_a_set(r)) {
        // Only the route to 0x803B2914 changes the mode header byte. The other route keeps
        // whatever competition kind is current.
        engine::ram::mode_header_byte(r.rdram()) = 2;
        put_word(r, row.table, 0x803B2914);
    } else {
        put_word(r, row.table, 0x803AD194);
    }
    return true;
}
bool table_by_route_b(const routine& r, go_to_row& row) {
    row.table = route_b_set(r) ? 0x803D3550 : 0x803D3548;
    return true;
}
// Shares the exit 0x803AC6CC with exit_by_route_b_r when route word b is 1. The two differ only in
// the step used otherwise: 0x803AD370 here, 0x803AE554 there. Both lead to a save-menu store row.
bool exit_by_route_b_q(const routine& r, go_to_row& row) {
    put_word(r, row.table, route_b_set(r) ? 0x803AC6CC : 0x803AD370);
    return true;
}
bool exit_by_route_b_r(const routine& r, go_to_row& row) {
    put_word(r, row.table, route_b_set(r) ? 0x803AC6CC : 0x803AE554);
    return true;
}
// Kinds up to 7 use the table at 0x803F0F84 and kinds from 8 use the one eight bytes further on.
// raise_competition_kind can therefore change the result here, by moving kind 7 to 8.
bool table_by_competition(const routine& r, go_to_row& row) {
    row.table = late_competition(r) ? 0x803F0F8C : 0x803F0F84;
    return true;
}
bool table_by_0837_then_competition(const routine& r, go_to_row& row) {
    // The flag is tested first and hides the competition kind: with the flag set, kinds 3 and 9
    // both get 0x803F0FC0. With it clear, kind 3 gets 0x803F0FB0 and kind 9 gets 0x803F0FB8.
    row.table = byte_0837_set(r) ? 0x803F0FC0 : late_competition(r) ? 0x803F0FB8 : 0x803F0FB0;
    return true;
}
bool table_by_0837(const routine& r, go_to_row& row) {
    row.table = byte_0837_set(r) ? 0x803F1024 : 0x803F101C;
    return true;
}
template <uint32_t Mode7Entry>
bool entry_by_match_mode(const routine& r, go_to_row& row) {
    // Match mode 7 swaps in the entry given as template argument. In other modes the entry written
    // in the row stands, so the row must carry a usable default. check_or_restart_mode_7_or_13 is
    // one step that stores mode 7, and its other value, 13, does not trigger the swap.
    if (match_mode_7(r)) {
        row.entry = Mode7Entry;
    }
    return true;
}
bool kind_12_entry_by_match_mode(const routine& r, go_to_row& row) {
    // The mode header byte becomes 12 in every match mode. Only the choice of entry that follows
    // depends on the mode.
    engine::ram::mode_header_byte(r.rdram()) = 12;
    return entry_by_match_mode<us::screens::s43::fn::title_card_entry_802bad24.addr.vram>(r, row);
}
// Steps that point exits of shared tables back at a go-to before entering.
template <uint32_t... AddressThenStep>
void put_words(const routine& r) {
    // The template arguments are read as pairs, guest address first and step second, so their
    // number must be even and at least one pair is needed. A dropped value would shift the later
    // pairs and write addresses as steps.
    constexpr uint32_t words[] = {AddressThenStep...};
    for (size_t i = 0; i < std::size(words); i += 2) {
        put_word(r, words[i], words[i + 1]);
    }
}
template <uint32_t... AddressThenStep>
bool write_exits(const routine& r, go_to_row&) {
    put_words<AddressThenStep...>(r);
    return true;
}
bool exit_by_0837(const routine& r, go_to_row& row) {
    // Only the value 1 selects 0x803AF45C. A flag value of 2 would take 0x803B22A8 here, although
    // byte_0837_set reports it as set.
    put_word(r, row.table, ram::competition_skip_flag(r.rdram()) == 1 ? 0x803AF45C : 0x803B22A8);
    return true;
}

// Steps whose styles come before their decision set them themselves (their rows keep none).
void styles_now(const routine& r, uint32_t in, uint32_t out) {
    r.call(engine::fn::set_transition_in_style, in);
    r.call(engine::fn::set_transition_out_style, out);
}
// The argument selects which check the engine call makes, and the callers here use 0 and 1. Any
// nonzero mask counts as success; the individual bits are not looked at.
bool saved_data(const routine& r, uint32_t check) { return r.call<uint32_t>(engine::fn::get_saved_things_mask, check) != 0; }
// Callers return false after this call or after restart, because another step has been started and
// the current row's screen must not be entered on top of it. A new decision that redirects has to
// do the same.
void go_now(const routine& r, uint32_t step) { r.call(fn::goto_step_now, step); }
void restart(const routine& r) { r.call(fn::goto_step_now, fn::restart_front_end); }
// Only the low 16 bits of the returned word take part, so stray upper bits cannot spoil the
// comparisons with small category numbers.
uint32_t mode_category(const routine& r) { return r.call<uint32_t>(engine::fn::get_mode_category) & 0xFFFF; }
// Tests just the low byte of the returned count: 0 gives false and anything else true. A word such
// as 0x100 would count as zero.
bool section_19_test(const routine& r) { return (r.call<uint32_t>(fn::count_participants_in_round) & 0xFF) != 0; }
void save_option(const routine& r, uint8_t bit) {
    // The bit is merged in before the store call, so the updated option byte is in place when the
    // settings are saved. Bits set earlier survive, and setting the same bit again changes nothing
    // except that the store runs once more.
    ram::option_unlock_bits(r.rdram()) |= bit;
    r.call(engine::fn::store_settings_to_save);
}
void raise_competition_kind(const routine& r) {
    const mem_ref<int8_t>& kind = engine::ram::mode_header_byte(r.rdram());
    // The sum is narrowed back to a signed byte, so 127 would wrap to -128. Nothing here limits
    // the kind, so callers decide when a step up is allowed.
    kind = static_cast<int8_t>(kind + 1);
}

// Enter steps that depend on the saved-data check.
bool check_then_clear_route_a(const routine& r, go_to_row&) {
    styles_now(r, 0, 2);
    // The result is dropped, so this step goes on to its screen whether or not the check succeeds.
    // Its two neighbours use the same check to choose between entering and restarting.
    saved_data(r, 0);
    ram::route_word_a(r.rdram()) = 0;
    return true;
}
bool check_or_restart_setting_routes_first(const routine& r, go_to_row&) {
    styles_now(r, 0, 2);
    // On success only route word a is cleared and the screen is entered. Route word b keeps its
    // value on this path.
    if (saved_data(r, 0)) {
        ram::route_word_a(r.rdram()) = 0;
        return true;
    }
    // Both route words are written before the restart call, so a step reached through it already
    // sees a = 1 and b = 0.
    ram::route_word_a(r.rdram()) = 1;
    ram::route_word_b(r.rdram()) = 0;
    restart(r);
    return false;
}
bool check_or_restart_then_route_a(const routine& r, go_to_row&) {
    styles_now(r, 0, 2);
    // The match mode becomes 6 only when the check succeeds. After a failed check the mode that
    // was current is kept, and so is route word b, which this decision does not write.
    if (saved_data(r, 0)) {
        kernel::ram::match_mode(r.rdram()) = 6;
        ram::route_word_a(r.rdram()) = 0;
        return true;
    }
    // Here the restart call comes before route word a is set to 1, the reverse of
    // check_or_restart_setting_routes_first. Code that runs inside the call still sees the old
    // route word, so the two decisions cannot simply be merged.
    restart(r);
    ram::route_word_a(r.rdram()) = 1;
    return false;
}
bool check_or_restart_mode_7_or_13(const routine& r, go_to_row&) {
    styles_now(r, 0, 0);
    // Uses check 1, where the route-word decisions above use check 0. On failure the front end
    // restarts with the match mode unchanged, so a mode is stored only once the check has passed.
    if (!saved_data(r, 1)) {
        restart(r);
        return false;
    }
    // Category 6 gives match mode 13 and the other categories give 7. The category is read before
    // the new mode is stored.
    kernel::ram::match_mode(r.rdram()) = mode_category(r) == 6 ? 13 : 7;
    return true;
}

// The exit table of the player register's screen per match mode, from the word table at
// 0x803D3670; in mode 6 after the route through 0x803AEF04 it is mode 5's.
bool table_by_match_mode(const routine& r, go_to_row& row) {
    uint8_t* rdram = r.rdram();
    const uint32_t mode = kernel::ram::match_mode(rdram);
    // The mode is used directly as an index into 4-byte words, so it must lie within the table.
    // Mode 7 reads 0x803D368C. Mode 6 normally reads 0x803D3688, but with route word c at 1 it
    // uses slot 5 and reads 0x803D3684.
    const uint32_t slot = mode == 6 && ram::route_word_c(rdram) == 1 ? 5 : mode;
    // The row's own value, 0x803D3670, is the address of the word table. It is replaced by the
    // word found there, which is the exit table proper.
    row.table = r.span<uint32_t>(0x803D3670 + 4 * slot, 1)[0];
    return true;
}

// Enter steps that choose by other state.
bool clear_routes(const routine& r) {
    ram::route_word_a(r.rdram()) = 0;
    ram::route_word_b(r.rdram()) = 0;
    return byte_0837_set(r);
}
// With the flag clear the row's own results screen is entered. With it set the step moves on to
// 0x803AD408, whose decision picks its table by route word b. That word has just been cleared, so
// the table is 0x803D3548 unless something sets the word in between.
bool team_list_or_round(const routine& r, go_to_row&) {
    if (!clear_routes(r)) {
        return true;
    }
    // The kind goes up before the redirect, so the next step sees the new one. Stage 60 keeps the
    // kind and stage 61 raises it by one.
    if (engine::ram::competition_stage(r.rdram()) >= 61) {
        raise_competition_kind(r);
    }
    go_now(r, 0x803AD408);
    return false;
}
// Takes the same path as team_list_or_round but never raises the competition kind, whatever the
// stage.
bool team_list_or_round_b(const routine& r, go_to_row&) {
    if (!clear_routes(r)) {
        return true;
    }
    go_now(r, 0x803AD408);
    return false;
}
// The raise happens on each entry with the flag set, so entering this step twice moves the kind up
// by two. The row's screen is entered in either case.
bool next_kind_when_0837(const routine& r, go_to_row&) {
    if (byte_0837_set(r)) {
        raise_competition_kind(r);
    }
    return true;
}
bool team_screen_or_list(const routine& r, go_to_row&) {
    // The mark is set before the double-round test, so it holds on the redirect to 0x803AD8B0 as
    // well. line_up_exits reads it later to choose its first exit.
    ram::team_screen_entered(r.rdram()) = 1;
    if (ram::double_round(r.rdram()) == 0) {
        return true;
    }
    go_now(r, 0x803AD8B0);
    return false;
}
bool leading_team_screen(const routine& r, go_to_row& row) {
    uint8_t* rdram = r.rdram();
    // The record index is widened with its sign to 32 bits for the call. Only the low byte of the
    // answer is kept as the team number.
    const uint8_t team = static_cast<uint8_t>(
        r.call<uint32_t>(engine::fn::get_434_record_byte0, static_cast<int32_t>(engine::ram::pairing_record_a(rdram).get())));
    ram::leading_team_id(rdram) = team;
    // In a double round the row keeps its own table, 0x803F0DCC, and neither the exit words nor
    // the kind byte is written. The leading team has already been stored by then.
    if (ram::double_round(rdram) != 0) {
        return true;
    }
    // If the leading team is not the one in team record 0, both words of the table at 0x803F0DC4
    // are pointed at the team search, so either exit leads there. If it is the same team, the
    // competition kind becomes 4 and the exit words are not written.
    if (team != r.at(::us::ram::team_records, 0).team_id()) {
        put_word(r, 0x803F0DC4, us::frontend::fn::find_first_team_then_load.addr.vram);
        put_word(r, 0x803F0DC8, us::frontend::fn::find_first_team_then_load.addr.vram);
    } else {
        engine::ram::mode_header_byte(rdram) = 4;
    }
    row.table = 0x803F0DC4;
    return true;
}
bool strategy_or_competition(const routine& r, go_to_row&) {
    if (!byte_0837_set(r)) {
        return true;
    }
    go_now(r, 0x803AF830);
    // The kind is read after the redirect has been requested. Kinds 1, 8 and 12 skip the line-up
    // preparation; with kind 9, for instance, it runs. False is returned in both cases, because
    // the redirect has already been made.
    const int8_t kind = engine::ram::mode_header_byte(r.rdram());
    if (kind != 1 && kind != 8 && kind != 12) {
        r.call(gfx2d::fn::prepare_team_lineups);
    }
    return false;
}
bool table_by_round_and_0837(const routine& r, go_to_row& row) {
    // Clears the view flag that test_then_table_by_0837 sets to 1, so the last of the two steps
    // entered determines its value.
    ram::knockout_round_results_view(r.rdram()) = 0;
    // Four tables lie eight bytes apart. With the flag clear, stage 0 gives 0x803F1090 and later
    // stages 0x803F1098. With it set, they give 0x803F10A0 and 0x803F10A8.
    const uint32_t base = byte_0837_set(r) ? 0x803F10A0 : 0x803F1090;
    row.table = engine::ram::competition_stage(r.rdram()) != 0 ? base + 8 : base;
    return true;
}
bool test_then_table_by_0837(const routine& r, go_to_row& row) {
    styles_now(r, 0, 0);
    // The returned count is not used here; the call is made for its own sake, and the table
    // depends on the 0837 flag alone.
    r.call(fn::count_participants_in_round);
    ram::knockout_round_results_view(r.rdram()) = 1;
    row.table = byte_0837_set(r) ? 0x803F10E0 : 0x803F10D8;
    return true;
}
bool mode_menu_or_round(const routine& r, go_to_row&) {
    if (!byte_0837_set(r)) {
        return true;
    }
    // The target's decision is table_by_round_and_0837. If the flag is still set when it runs, it
    // picks 0x803F10A0 or 0x803F10A8 according to the stage.
    go_now(r, 0x803B0B64);
    return false;
}
bool mode_menu_after_test(const routine& r, go_to_row&) {
    // The flag takes precedence: when it is set, the participant count is not even requested. With
    // the flag clear, a count of 0 leads to 0x803B2688, and the save menu of this row is entered
    // only for a nonzero count.
    if (byte_0837_set(r)) {
        go_now(r, 0x803B1A74);
        return false;
    }
    if (!section_19_test(r)) {
        go_now(r, 0x803B2688);
        return false;
    }
    return true;
}
bool exit_by_test(const routine& r, go_to_row&) {
    // The row that uses this has its table at 0x803D3660, so the word written is the second one.
    // The first word is left as it is.
    put_word(r, 0x803D3664, section_19_test(r) ? 0x803B2134 : 0x803B2688);
    return true;
}
bool tables_by_category_and_kind(const routine& r, go_to_row& row) {
    const uint32_t category = mode_category(r);
    // The step to go back to is chosen first. With the flag clear it is 0x803B157C; with it set,
    // category 7 gets 0x803AC71C and the others 0x803AF45C. Note that 0x803AC71C is the second
    // address of the row at 0x803AC6CC, while the other two are first addresses.
    const uint32_t back = !byte_0837_set(r) ? 0x803B157C : category == 7 ? 0x803AC71C : 0x803AF45C;
    // The first word of all three candidate tables gets the step, so the choice of table below
    // cannot change where this exit leads. It has to happen before the early return for category
    // 7.
    for (uint32_t word : {0x803D3650u, 0x803D3648u, 0x803D3640u}) {
        put_word(r, word, back);
    }
    const int8_t kind = engine::ram::mode_header_byte(r.rdram());
    row.table = 0x803D3640;
    // Category 7 stays with 0x803D3640 whatever the kind, even for kinds 14 to 16.
    if (category == 7) {
        return true;
    }
    // Category 4 lags one table behind the others. Kind 14 gives 0x803D3640 in category 4 and
    // 0x803D3648 elsewhere; kind 15 gives 0x803D3648 in category 4 and 0x803D3650 elsewhere. Kind
    // 16 gives 0x803D3650 in both, and the remaining kinds keep 0x803D3640.
    if (kind == 15) {
        row.table = category == 4 ? 0x803D3648 : 0x803D3650;
    } else if (kind == 14) {
        row.table = category == 4 ? 0x803D3640 : 0x803D3648;
    } else if (kind == 16) {
        row.table = 0x803D3650;
    }
    return true;
}

// Enter steps that write exits of shared tables and set up the teams.
bool register_exits_and_team_bytes(const routine& r, go_to_row&) {
    r.call(fn::reset_bytes_8013087a_and_80130881);
    // Points the sub-screens' exits at 0x803AE4CC, a row that shows the menu with the same table,
    // 0x803D351C, but has no decision attached. Coming back from a sub-screen therefore does not
    // repeat the resets and line-up preparation done here. The other pre-match menus pair a first
    // entry with a plain return row in the same way.
    put_words<0x803D351C, 0x803AE300, 0x803D3510, 0x803AE4CC, 0x803D350C, 0x803AE4CC, 0x803D34C8, 0x803AE4CC,
              0x803D34E0, 0x803AD044, 0x803D34DC, 0x803AD044>(r);
    // Both team numbers are read once and passed to the two setters, so these work on the same
    // pair. The line-ups are prepared last, after the team bytes are set and the other bytes
    // reset.
    const uint32_t side0 = r.at(::us::ram::team_records, 0).team_id();
    const uint32_t side1 = r.at(::us::ram::team_records, 1).team_id();
    r.call(shared::fn::set_team_bytes_b51, side0, side1);
    r.call(shared::fn::set_team_bytes_b5b, side0, side1);
    r.call(engine::fn::reset_bytes_8013087a);
    r.call(gfx2d::fn::prepare_team_lineups);
    return true;
}
bool line_up_exits(const routine& r, go_to_row&) {
    // This is the first word of the row's own table at 0x803D34C8. It depends on the mark that
    // team_screen_or_list sets, and only the value 1 chooses the kind 6 exit.
    put_word(r, 0x803D34C8, ram::team_screen_entered(r.rdram()) == 1 ? us::frontend::fn::confirm_then_leave_for_kind6.addr.vram : us::frontend::fn::confirm_then_wait_72_frames.addr.vram);
    // Both words name the step this decision belongs to, so screens using the table at 0x803D34DC
    // return here. Returning runs the whole decision again, including the squad order resets
    // below.
    put_word(r, 0x803D34E0, 0x803AEC78);
    put_word(r, 0x803D34DC, 0x803AEC78);
    // The order of these calls matters: both sides' squad orders are reset before they are copied
    // to the line-ups, the special members are marked next, and the line-ups are stored to the
    // teams last, so the store sees the results of the earlier calls.
    r.call(fn::reset_squad_order_identity, uint32_t{0});
    r.call(fn::reset_squad_order_identity, uint32_t{1});
    r.call(engine::fn::copy_team_orders_to_lineups);
    r.call(shared::fn::mark_special_squad_members);
    r.call(engine::fn::store_lineups_to_teams);
    return true;
}
// The pre-match menu's exit back to the competition: by the mode category.
template <uint32_t Word, uint32_t CategoryTwoFirstRound, uint32_t... AddressThenStep>
bool exits_by_category(const routine& r, go_to_row& row) {
    r.call(fn::reset_bytes_8013087a_and_80130881);
    const uint32_t category = mode_category(r);
    // Categories other than 2, 3, 4 and 6 match no branch, and the exit word then keeps the value
    // it already had in guest memory.
    if (category == 3) {
        put_word(r, Word, 0x803B0324);
    } else if (category == 4 || category == 6) {
        put_word(r, Word, 0x803B0B64);
    } else if (category == 2) {
        // In category 2, stage 0 uses the template's first-round step and later stages use
        // 0x803AFB14. The menu at 0x803B0DCC passes 0x803AF6B8, so the stage matters there. The
        // menu at 0x803B1A74 passes 0x803AFB14 itself, so both cases lead to the same step.
        put_word(r, Word, engine::ram::competition_stage(r.rdram()) == 0 ? CategoryTwoFirstRound : 0x803AFB14);
    }
    // The remaining address and step pairs are fixed and are written whatever the category was. At
    // least one pair must be given, because put_words builds an array from them.
    return write_exits<AddressThenStep...>(r, row);
}

// Enter steps that set modes and options.
bool mode_10_and_option_1(const routine& r, go_to_row&) {
    kernel::ram::match_mode(r.rdram()) = 10;
    save_option(r, 0x01);
    // The stage goes back to 0 only after the option bit has been stored, so the save call runs
    // while the old stage is still in memory.
    engine::ram::competition_stage(r.rdram()) = 0;
    return true;
}
bool option_2(const routine& r, go_to_row&) {
    styles_now(r, 0, 0);
    save_option(r, 0x02);
    return true;
}
bool mode_13_and_option_8(const routine& r, go_to_row&) {
    styles_now(r, 6, 1);
    // Only kind 16 changes the match mode. This comes before the category is requested, so the
    // category call runs with the new mode in place.
    if (engine::ram::mode_header_byte(r.rdram()) == 16) {
        kernel::ram::match_mode(r.rdram()) = 13;
    }
    // Both conditions must hold for the option to be saved: category 7 with level 2 saves nothing,
    // and with level 3 or above bit 0x08 is set and stored.
    if (mode_category(r) == 7 && engine::ram::competition_level_byte(r.rdram()) >= 3) {
        save_option(r, 0x08);
    }
    return true;
}
bool entry_index_cleared(const routine& r, go_to_row&) {
    ram::screen_entry_index(r.rdram()) = 0;
    ram::neutral_ground(r.rdram()) = 1;
    styles_now(r, 0, 0);
    // The returned value is not used; the call is kept as a step of its own after the styles are
    // set.
    r.call(fn::get_route_word_d);
    return true;
}

// Two-team series: whether the series goes on to the round step or to the team searches.
uint8_t record_team(const routine& r, int32_t index) {
    // Cuts the returned word to a byte, the width of the two places where the callers store the
    // team.
    return static_cast<uint8_t>(r.call<uint32_t>(engine::fn::get_434_record_byte0, index));
}
bool series_after_match(const routine& r, go_to_row&) {
    styles_now(r, 0, 0);
    const bool second_ahead = r.call<uint32_t>(fn::second_side_ahead) != 0;
    // Both exit words of the table at 0x803D3588 get the same step, so it makes no difference
    // which exit the title card takes. The team search follows when the second side is ahead, and
    // the recorded match set-up follows otherwise.
    const uint32_t next = second_ahead ? us::frontend::fn::find_first_team_then_load.addr.vram : us::frontend::fn::set_up_recorded_match_then_wait.addr.vram;
    put_word(r, 0x803D358C, next);
    put_word(r, 0x803D3588, next);
    if (!second_ahead) {
        engine::ram::mode_header_byte(r.rdram()) = 10;
        // The first byte of participant record 0 serves as a signed record index, so 0xFF would be
        // passed on as -1. The team found is stored in two places, and this happens only when the
        // second side is not ahead.
        const uint8_t team = record_team(r, static_cast<int8_t>(r.span<uint8_t>(::us::ram::participant_records.address_of(0), 1)[0].get()));
        r.span<uint8_t>(0x8017BEC3, 1)[0] = team;
        r.span<uint8_t>(us::frontend::ram::leading_team_id.addr, 1)[0] = team;
    }
    return true;
}
bool series_round(const routine& r, go_to_row&) {
    // The saved match set-up is replayed first, so the pairing record and the team comparison
    // below are read after it has run.
    r.call(fn::replay_saved_match_setup);
    styles_now(r, 0, 0);
    // Unlike in series_after_match, this byte is written on both paths, and before the call that
    // compares the teams. The leading team's own field is not written here.
    r.span<uint8_t>(0x8017BEC3, 1)[0] = record_team(r, engine::ram::pairing_record_a(r.rdram()));
    r.call(fn::reset_player_entry_history);
    const bool other_team = r.call<uint32_t>(fn::kept_team_differs_from_side0) != 0;
    // A different team sends both exits to the team search. With the same team they go to the
    // recorded match set-up, and only then does the competition kind become 10.
    const uint32_t next = other_team ? us::frontend::fn::find_first_team_then_load.addr.vram : us::frontend::fn::set_up_recorded_match_then_wait.addr.vram;
    put_word(r, 0x803D3574, next);
    put_word(r, 0x803D3570, next);
    if (!other_team) {
        engine::ram::mode_header_byte(r.rdram()) = 10;
    }
    return true;
}

// The rows are constant while decisions take a changeable row, so a decision works on a copy and
// its choice does not carry over to the next entry; only what it writes to guest memory lasts. The
// order is not strictly by address: 0x803AC52C comes after 0x803AC6CC, so a search must not rely
// on sorting. Several rows name the same exit table, and changing a word of it affects all of
// them. Where a decision replaces the table, the value in the row is just a starting one.
constexpr go_to_row rows[] = {
    enter_only(0x803AC000, us::frontend::shared::fn::enter_control_choice_screen.addr.vram, 22, 0x803F0C40),
    go(0x803AC038, S, 0x803AC088, s41::team_select_entry.addr.vram, 41, 0x803F0C48),
    go(0x803AC0C0, S, 0x803AC110, s43::stadium_screen_entry_b.addr.vram, 43, 0x803F0C54),
    go(0x803AC148, P, 0x803AC198, s36::enter_controller_setup_plates.addr.vram, 36, 0x803F0C5C),
    go(0x803AC1D0, P, 0x803AC220, s36::enter_controller_setup_skippable.addr.vram, 36, 0x803F0C64),
    enter_only(0x803AC258, s36::enter_player_order_side0.addr.vram, 36, 0x803F0C6C),
    go(0x803AC290, P, 0x803AC2E0, s36::enter_player_order_side0_plates.addr.vram, 36, 0x803F0C74),
    enter_only(0x803AC318, s36::enter_player_order_side1.addr.vram, 36, 0x803F0C7C),
    go(0x803AC350, S, 0x803AC3A0, s41::enter_match_start_screen.addr.vram, 41, 0x803F0C84),
    load_only(0x803AC440, P, us::frontend::fn::enter_mode6_setup.addr.vram),
    styles(go(0x803AC644, Q, 0x803AC694, us::screens::s40::fn::enter_save_menu_load.addr.vram, 40, 0x803F0CF8), 0, 2),
    decided(no_styles(go(0x803AC6CC, Q, 0x803AC71C, us::screens::s40::fn::enter_save_menu_load.addr.vram, 40, 0x803F0D14)), check_or_restart_then_route_a),
    decided(no_styles(enter_only(0x803AC52C, us::gfx2d::fn::choice_screen_enter.addr.vram, 0, 0x803F0CE0)), check_then_clear_route_a),
    decided(no_styles(enter_only(0x803AC574, us::gfx2d::fn::choice_screen_enter.addr.vram, 0, 0x803F0CEC)), check_or_restart_setting_routes_first),
    decided(enter_only(0x803AC798, us::frontend::shared::fn::enter_control_choice_screen.addr.vram, 22, 0x803D34A0), table_by_route_a),
    after(go(0x803AC7F8, T, 0x803AC848, s44::enter_comp_setup_screen.addr.vram, 44, 0x803F0D30), clear_route_c),
    after(go(0x803AC888, Q, 0x803AC8D8, s38::draw_choice_entry.addr.vram, 38, 0x803F0D38), clear_route_c),
    go(0x803AC918, T, 0x803AC968, s44::enter_team_screen.addr.vram, 44, 0x803F0D40),
    go(0x803AC9A0, R, 0x803AC9F0, s27::enter_settings_screen.addr.vram, 27, 0x803D34B8),
    after(no_styles(go(0x803ACA28, S, 0x803ACA78, s43::title_card_entry_802ba8f0.addr.vram, 43, 0x803F0D48)), competition_kind_1),
    decided(go(0x803ACAC4, Q, 0x803ACB14, s38::fixtures_screen_entry.addr.vram, 38, 0x803D34C0), exit_by_route_a),
    enter_only(0x803ACB88, s39::standings_screen_entry.addr.vram, 39, 0x803D34DC),
    enter_only(0x803ACBC0, s38::ranking_screen_entry_b.addr.vram, 38, 0x803D34DC),
    enter_only(0x803ACBF8, s38::ranking_screen_entry_a.addr.vram, 38, 0x803D34DC),
    enter_only(0x803ACC30, s38::team_stats_entry.addr.vram, 38, 0x803D34DC),
    decided(before(go(0x803ACC68, P, 0x803ACCB8, s34::enter_prematch_menu.addr.vram, 34, 0x803D34E4), reset_byte_pairs),
            write_exits<0x803D34E4, 0x803ACAC4, 0x803D3510, 0x803ACD24, 0x803D350C, 0x803ACD24>),
    go(0x803ACD24, P, 0x803ACD74, s34::enter_prematch_menu_v1.addr.vram, 34, 0x803D34E4),
    enter_only(0x803ACDAC, s36::enter_team_setup.addr.vram, 36, 0x803D350C),
    enter_only(0x803ACDE4, s32::formation_editor_entry.addr.vram, 32, 0x803D350C),
    go(0x803ACE1C, P2, 0x803ACE6C, s37::enter_formation_setup.addr.vram, 37, 0x803D350C),
    enter_only(0x803ACEA4, s33::tactics_screen_entry.addr.vram, 33, 0x803D350C),
    enter_only(0x803ACEDC, s36::enter_controller_setup.addr.vram, 36, 0x803D350C),
    enter_only(0x803ACF14, s34::enter_match_options.addr.vram, 34, 0x803D350C),
    enter_only(0x803ACF4C, us::frontend::shared::fn::enter_control_choice_screen_direct.addr.vram, 22, 0x803D350C),
    enter_only(0x803ACF84, s35::enter_tactics_screen.addr.vram, 35, 0x803D350C),
    go(0x803ACFBC, Q, 0x803AD00C, s38::competition_option_menu_entry.addr.vram, 38, 0x803D34C8),
    go(0x803AD044, Q, 0x803AD094, s38::option_menu_entry_second.addr.vram, 38, 0x803D34C8),
    enter_only(0x803AD0CC, s35::enter_match_start.addr.vram, 35, 0x803D350C),
    before(go(0x803AD104, P, 0x803AD154, s31::enter_match_result_screen.addr.vram, 31, 0x803F0D58), sound_1),
    decided(go(0x803AD194, Q, 0x803AD1E4, s38::results_screen_entry.addr.vram, 38, 0x803F0D60), team_list_or_round),
    enter_only(0x803AD278, s39::standings_screen_entry.addr.vram, 39, 0x803F0D68),
    enter_only(0x803AD2B0, s38::ranking_screen_entry_b.addr.vram, 38, 0x803F0D70),
    go(0x803AD2E8, Q, 0x803AD338, s38::ranking_screen_entry_a.addr.vram, 38, 0x803F0D78),
    lead(go(0x803AD370, Q, 0x803AD3D0, s40::enter_save_menu_store.addr.vram, 40, 0x803F0D80), store_resume),
    decided(go(0x803AD408, Q, 0x803AD458, s38::fixtures_screen_entry.addr.vram, 38, 0x803D3548), table_by_route_b),
    decided(go(0x803AD4BC, R, 0x803AD50C, s27::enter_settings_screen.addr.vram, 27, 0x803D3558), write_exits<0x803D351C, 0x803AD4BC>),
    decided(styles(before(go(0x803AD554, P, 0x803AD5A4, s34::enter_prematch_menu.addr.vram, 34, 0x803D351C), reset_byte_pairs), 5, 0),
            write_exits<0x803D34E4, 0x803AD4BC, 0x803D3510, 0x803AD62C, 0x803D350C, 0x803AD62C, 0x803D34C8, 0x803AD62C,
                        0x803D34E0, 0x803AD044, 0x803D34DC, 0x803AD044>),
    go(0x803AD62C, P, 0x803AD67C, s34::enter_prematch_menu_v1.addr.vram, 34, 0x803D351C),
    after(go(0x803AD6B4, Q, 0x803AD704, s38::results_screen_entry.addr.vram, 38, 0x803F0D8C), clear_routes_a_b),
    enter_only(0x803AD74C, s39::standings_screen_entry.addr.vram, 39, 0x803F0D94),
    enter_only(0x803AD784, s38::ranking_screen_entry_b.addr.vram, 38, 0x803F0D9C),
    enter_only(0x803AD7BC, s38::ranking_screen_entry_a.addr.vram, 38, 0x803F0DA4),
    decided(go(0x803AD7F4, S, 0x803AD844, s43::team_screen_entry.addr.vram, 43, 0x803F0DB4), team_screen_or_list),
    decided(go(0x803AD8B0, Q, 0x803AD900, s38::competition_option_menu_entry.addr.vram, 38, 0x803D34C8),
            write_exits<0x803D34C8, us::frontend::fn::set_up_recorded_match_then_wait.addr.vram, 0x803D34E0, 0x803AD8B0, 0x803D34DC, 0x803AD8B0>),
    decided(go(0x803AD968, S, 0x803AD9B8, s43::title_card_entry_802ba960.addr.vram, 43, 0x803F0DCC), leading_team_screen),
    lead(go(0x803ADA68, Q, 0x803ADAC8, s40::enter_save_menu_store.addr.vram, 40, 0x803F0DD4), store_resume),
    decided(go(0x803ADB00, S, 0x803ADB50, s43::title_card_entry_802ba9d0.addr.vram, 43, 0x803F0DE0), next_kind_when_0837),
    decided(go(0x803ADBA8, Q, 0x803ADBF8, s38::fixtures_screen_entry.addr.vram, 38, 0x803D3560), exit_by_route_b_q),
    decided(go(0x803ADC60, R, 0x803ADCB0, s27::enter_settings_screen.addr.vram, 27, 0x803D3568), write_exits<0x803D351C, 0x803AD4BC>),
    decided(go(0x803ADCF8, Q, 0x803ADD48, s38::results_screen_entry.addr.vram, 38, 0x803F0DE8), team_list_or_round_b),
    enter_only(0x803ADDB4, s39::standings_screen_entry.addr.vram, 39, 0x803F0DF0),
    enter_only(0x803ADDEC, s38::ranking_screen_entry_b.addr.vram, 38, 0x803F0DF8),
    enter_only(0x803ADE24, s38::ranking_screen_entry_a.addr.vram, 38, 0x803F0E00),
    after(go(0x803ADE5C, S, 0x803ADEAC, s43::team_screen_entry.addr.vram, 43, 0x803F0E08), team_screen_entered),
    decided(no_styles(go(0x803ADEF0, S, 0x803ADF40, s43::title_card_entry_802baa20.addr.vram, 43, 0x803D3570)), series_round),
    decided(lead(go(0x803AE040, Q, 0x803AE0A0, s40::enter_save_menu_store.addr.vram, 40, 0x803F0E18), store_resume), mode_10_and_option_1),
    go(0x803AE104, S, 0x803AE154, s43::title_card_entry_802bab48.addr.vram, 43, 0x803D3578),
    lead(go(0x803AE1E0, Q, 0x803AE240, s40::enter_save_menu_store.addr.vram, 40, 0x803F0E24), store_resume),
    go(0x803AE278, S, 0x803AE2C8, s43::title_card_entry_802baa70.addr.vram, 43, 0x803F0E30),
    decided(go(0x803AE300, R, 0x803AE350, s27::enter_settings_screen.addr.vram, 27, 0x803D3580), exit_by_route_b_r),
    decided(styles(go(0x803AE3B8, P, 0x803AE408, s34::enter_prematch_menu.addr.vram, 34, 0x803D351C), 5, 0), register_exits_and_team_bytes),
    go(0x803AE4CC, P, 0x803AE51C, s34::enter_prematch_menu_v1.addr.vram, 34, 0x803D351C),
    go(0x803AE554, Q, 0x803AE5A4, s40::enter_save_menu_store.addr.vram, 40, 0x803F0E38),
    decided(no_styles(go(0x803AE5DC, S, 0x803AE62C, s43::title_card_entry_802baadc.addr.vram, 43, 0x803D3588)), series_after_match),
    go(0x803AE814, Q, 0x803AE864, s38::team_draw_entry.addr.vram, 38, 0x803F0E44),
    enter_only(0x803AEB38, us::screens::s43::fn::player_stat_entry_a.addr.vram, 43, 0x803F0E50),
    enter_only(0x803AEC40, us::screens::s43::fn::player_stat_entry_b.addr.vram, 43, 0x803F0E58),
    decided(go(0x803AEC78, Q, 0x803AECC8, s38::competition_option_menu_entry.addr.vram, 38, 0x803D34C8), line_up_exits),
    go(0x803AED9C, S, 0x803AEDEC, s43::model_screen_entry.addr.vram, 43, 0x803F0E60),
    go(0x803AEE24, Q, 0x803AEE74, s40::enter_save_menu_store.addr.vram, 40, 0x803F0E68),
    load_only(0x803AEEAC, S, us::frontend::fn::stay_in_empty_step.addr.vram),
    load_only(0x803AF250, P, us::frontend::fn::enter_mode7_setup.addr.vram),
    after(enter_only(0x803AF308, us::gfx2d::fn::choice_screen_enter.addr.vram, 0, 0x803F0F1C), saved_data_check_1),
    decided(no_styles(enter_only(0x803AF348, us::gfx2d::fn::choice_screen_enter.addr.vram, 0, 0x803F0F28)), check_or_restart_mode_7_or_13),
    go(0x803AF3D4, Q, 0x803AF424, us::screens::s40::fn::enter_save_menu_load.addr.vram, 40, 0x803F0F34),
    decided(no_styles(go(0x803AF45C, Q, 0x803AF4AC, us::screens::s40::fn::enter_save_menu_load.addr.vram, 40, 0x803F0F48)), check_or_restart_mode_7_or_13),
    decided(no_styles(enter_only(0x803AF538, us::frontend::shared::fn::enter_control_choice_screen.addr.vram, 22, 0x803D3598)), entry_index_cleared),
    go(0x803AF58C, T, 0x803AF5DC, s44::enter_team_screen.addr.vram, 44, 0x803F0F5C),
    after(no_styles(go(0x803AF614, S, 0x803AF664, s43::title_card_entry_802baa70.addr.vram, 43, 0x803F0F64)), competition_kind_1),
    go(0x803AF6B8, T, 0x803AF708, s44::enter_fixture_screen.addr.vram, 44, 0x803F0F6C),
    decided(go(0x803AF740, Q, 0x803AF790, s40::scores_screen_entry.addr.vram, 40, 0x803F0F74), strategy_or_competition),
    go(0x803AF830, S, 0x803AF880, s42::progress_screen_entry.addr.vram, 42, 0x803F0F7C),
    decided(go(0x803AF8B8, Q, 0x803AF908, s39::standings_screen_entry.addr.vram, 39, 0x803F0F84), table_by_competition),
    lead(go(0x803AF96C, Q, 0x803AF9CC, s40::enter_save_menu_store.addr.vram, 40, 0x803F0F94), store_resume),
    go(0x803AFA04, Q, 0x803AFA54, s38::ranking_screen_entry_b.addr.vram, 38, 0x803F0FA0),
    go(0x803AFA8C, Q, 0x803AFADC, s38::ranking_screen_entry_a.addr.vram, 38, 0x803F0FA8),
    decided(go(0x803AFB14, T, 0x803AFB64, s44::enter_fixture_screen.addr.vram, 44, 0x803F0FB0), table_by_0837_then_competition),
    go(0x803AFBEC, Q, 0x803AFC3C, s40::scores_screen_entry.addr.vram, 40, 0x803F0FC8),
    go(0x803AFC74, S, 0x803AFCC4, s42::progress_screen_entry.addr.vram, 42, 0x803F0FD0),
    go(0x803AFCFC, Q, 0x803AFD4C, s39::standings_screen_entry.addr.vram, 39, 0x803F0FD8),
    no_styles(go(0x803AFD84, S, 0x803AFDD4, s43::title_card_entry_802baadc.addr.vram, 43, 0x803F0FE0)),
    decided(lead(go(0x803AFE00, S, 0x803AFE84, us::screens::s43::fn::title_card_entry_802babd8.addr.vram, 43, 0x803F0FE8), check_3778), entry_by_match_mode<us::screens::s43::fn::title_card_entry_802bad24.addr.vram>),
    after(go(0x803AFED8, Q, 0x803AFF28, s38::competition_option_menu_entry.addr.vram, 38, 0x803F0FF0), setup_then_option_menu_flag),
    enter_only(0x803AFF78, s38::team_stats_entry.addr.vram, 38, 0x803F1000),
    go(0x803AFFB0, Q, 0x803B0000, s39::standings_screen_entry.addr.vram, 39, 0x803F1000),
    go(0x803B0038, S, 0x803B0088, s42::progress_screen_entry.addr.vram, 42, 0x803F1000),
    go(0x803B00C0, Q, 0x803B0110, s38::ranking_screen_entry_b.addr.vram, 38, 0x803F1000),
    go(0x803B0148, Q, 0x803B0198, s38::ranking_screen_entry_a.addr.vram, 38, 0x803F1000),
    after(no_styles(lead(go(0x803B01D0, S, 0x803B0254, s43::title_card_entry_802baa70.addr.vram, 43, 0x803F1008), check_3778)), competition_kind_8),
    lead(go(0x803B028C, Q, 0x803B02EC, s40::enter_save_menu_store.addr.vram, 40, 0x803F1010), store_resume),
    decided(go(0x803B0324, T, 0x803B0374, s44::enter_fixture_screen.addr.vram, 44, 0x803F101C), table_by_0837),
    go(0x803B03D4, Q, 0x803B0424, s40::scores_screen_entry.addr.vram, 40, 0x803F102C),
    go(0x803B045C, S, 0x803B04AC, s42::progress_screen_entry.addr.vram, 42, 0x803F1034),
    go(0x803B04E4, Q, 0x803B0534, s39::standings_screen_entry.addr.vram, 39, 0x803F103C),
    go(0x803B056C, Q, 0x803B05BC, s38::ranking_screen_entry_b.addr.vram, 38, 0x803F1044),
    go(0x803B05F4, Q, 0x803B0644, s38::ranking_screen_entry_a.addr.vram, 38, 0x803F104C),
    no_styles(go(0x803B067C, S, 0x803B06CC, s43::title_card_entry_802baadc.addr.vram, 43, 0x803F1054)),
    go(0x803B06F8, Q, 0x803B0748, s38::competition_option_menu_entry.addr.vram, 38, 0x803F105C),
    enter_only(0x803B0780, s38::team_stats_entry.addr.vram, 38, 0x803F1074),
    go(0x803B07B8, Q, 0x803B0808, s39::standings_screen_entry.addr.vram, 39, 0x803F1074),
    go(0x803B0840, S, 0x803B0890, s42::progress_screen_entry.addr.vram, 42, 0x803F1074),
    go(0x803B08C8, Q, 0x803B0918, s38::ranking_screen_entry_b.addr.vram, 38, 0x803F1074),
    go(0x803B0950, Q, 0x803B09A0, s38::ranking_screen_entry_a.addr.vram, 38, 0x803F1074),
    decided(no_styles(lead(go(0x803B09D8, S, 0x803B0A5C, s43::title_card_entry_802babd8.addr.vram, 43, 0x803F107C), check_3670)),
            kind_12_entry_by_match_mode),
    decided(lead(go(0x803B0AA8, Q, 0x803B0B08, s40::enter_save_menu_store.addr.vram, 40, 0x803F1084), store_resume), mode_menu_or_round),
    decided(go(0x803B0B64, Q, 0x803B0BB4, s40::enter_knockout_round_next_match.addr.vram, 40, 0x803F1090), table_by_round_and_0837),
    go(0x803B0C64, R, 0x803B0CB4, s27::enter_settings_screen.addr.vram, 27, 0x803D35B0),
    enter_only(0x803B0CEC, s40::enter_knockout_round_results_back.addr.vram, 40, 0x803D3630),
    enter_only(0x803B0D24, s38::ranking_screen_entry_b.addr.vram, 38, 0x803D3630),
    enter_only(0x803B0D5C, s38::ranking_screen_entry_a.addr.vram, 38, 0x803D3630),
    enter_only(0x803B0D94, s38::team_stats_entry.addr.vram, 38, 0x803D3630),
    decided(go(0x803B0DCC, P, 0x803B0E1C, s34::enter_prematch_menu.addr.vram, 34, 0x803D35B8),
            exits_by_category<0x803D35B8, 0x803AF6B8, 0x803D3610, 0x803B0F08, 0x803D360C, 0x803B0F08>),
    go(0x803B0F08, P, 0x803B0F58, s34::enter_prematch_menu_v1.addr.vram, 34, 0x803D35B8),
    enter_only(0x803B0F90, s36::enter_team_setup.addr.vram, 36, 0x803D360C),
    enter_only(0x803B0FC8, s32::formation_editor_entry.addr.vram, 32, 0x803D360C),
    go(0x803B1000, P2, 0x803B1050, s37::enter_formation_setup.addr.vram, 37, 0x803D360C),
    enter_only(0x803B1088, s33::tactics_screen_entry.addr.vram, 33, 0x803D360C),
    enter_only(0x803B10C0, s36::enter_controller_setup.addr.vram, 36, 0x803D360C),
    enter_only(0x803B10F8, s34::enter_match_options.addr.vram, 34, 0x803D360C),
    enter_only(0x803B1130, us::frontend::shared::fn::enter_control_choice_screen_direct.addr.vram, 22, 0x803D360C),
    enter_only(0x803B1168, s35::enter_tactics_screen.addr.vram, 35, 0x803D360C),
    go(0x803B11A0, Q, 0x803B11F0, s38::competition_option_menu_entry.addr.vram, 38, 0x803D361C),
    go(0x803B1228, Q, 0x803B1278, s38::option_menu_entry_second.addr.vram, 38, 0x803D361C),
    enter_only(0x803B12B0, s35::enter_match_start.addr.vram, 35, 0x803D360C),
    go(0x803B12E8, P, 0x803B1338, s31::enter_match_result_screen.addr.vram, 31, 0x803F10B8),
    go(0x803B1370, P, 0x803B13C0, s31::enter_match_result_screen.addr.vram, 31, 0x803F10C0),
    go(0x803B13F8, P, 0x803B1448, s36::enter_player_order_side0.addr.vram, 36, 0x803F10C8),
    enter_only(0x803B1480, s36::enter_player_order_side1.addr.vram, 36, 0x803F10D0),
    decided(no_styles(go(0x803B14B8, Q, 0x803B1508, s40::enter_knockout_round_results.addr.vram, 40, 0x803F10D8)), test_then_table_by_0837),
    decided(lead(go(0x803B157C, Q, 0x803B15DC, s40::enter_save_menu_store.addr.vram, 40, 0x803F10E8), store_resume), mode_menu_after_test),
    enter_only(0x803B1664, s38::ranking_screen_entry_b.addr.vram, 38, 0x803F10F4),
    enter_only(0x803B169C, s38::ranking_screen_entry_a.addr.vram, 38, 0x803D3638),
    decided(go(0x803B16D4, S, 0x803B1724, s43::title_card_entry_802bac2c.addr.vram, 43, 0x803F10FC), entry_by_match_mode<s43::title_card_entry_802bad88.addr.vram>),
    decided(go(0x803B1778, S, 0x803B17C8, s43::title_card_entry_802bac80.addr.vram, 43, 0x803F1104), entry_by_match_mode<s43::title_card_entry_802badd0.addr.vram>),
    decided(go(0x803B181C, Q, 0x803B186C, s40::enter_knockout_round_next_match.addr.vram, 40, 0x803D3640), tables_by_category_and_kind),
    go(0x803B19EC, R, 0x803B1A3C, s27::enter_settings_screen.addr.vram, 27, 0x803D3658),
    decided(go(0x803B1A74, P, 0x803B1AC4, s34::enter_prematch_menu.addr.vram, 34, 0x803D35E0),
            exits_by_category<0x803D35E0, 0x803AFB14, 0x803D3610, 0x803B1BB4, 0x803D360C, 0x803B1BB4, 0x803D361C,
                              0x803B1BB4, 0x803D3634, 0x803B1228, 0x803D3630, 0x803B1228>),
    go(0x803B1BB4, P, 0x803B1C04, s34::enter_prematch_menu_v1.addr.vram, 34, 0x803D35E0),
    after(go(0x803B1C3C, Q, 0x803B1C8C, s40::enter_knockout_round_results.addr.vram, 40, 0x803F110C), setup_then_results_view),
    enter_only(0x803B1CD8, s38::ranking_screen_entry_b.addr.vram, 38, 0x803F1114),
    decided(enter_only(0x803B1D10, s38::ranking_screen_entry_a.addr.vram, 38, 0x803D3660), exit_by_test),
    decided(no_styles(go(0x803B1DF8, S, 0x803B1E48, s43::team_screen_entry.addr.vram, 43, 0x803F111C)), mode_13_and_option_8),
    go(0x803B1F88, S, 0x803B1FD8, us::screens::s43::fn::player_stat_entry_a.addr.vram, 43, 0x803F1124),
    go(0x803B20AC, S, 0x803B20FC, us::screens::s43::fn::player_stat_entry_b.addr.vram, 43, 0x803F112C),
    decided(go(0x803B2134, Q, 0x803B2184, s38::competition_option_menu_entry.addr.vram, 38, 0x803D361C),
            write_exits<0x803D3634, 0x803B2134, 0x803D3630, 0x803B2134, 0x803D361C, us::frontend::fn::confirm_then_leave_for_kind16.addr.vram>),
    decided(no_styles(lead(go(0x803B22A8, Q, 0x803B2308, s40::enter_save_menu_store.addr.vram, 40, 0x803F1134), store_resume)), option_2),
    after(form(go(0x803B2358, S, 0x803B23A0, s43::title_card_entry_802bae60.addr.vram, 43, 0x803F1140), load_form::always_wait), match_mode_11),
    decided(go(0x803B23E8, R, 0x803B2438, s27::enter_settings_screen.addr.vram, 27, 0x803D3668), exit_by_0837),
    decided(before(go(0x803B249C, P, 0x803B24EC, s34::enter_prematch_menu.addr.vram, 34, 0x803D35B8), reset_byte_pairs),
            write_exits<0x803D35B8, 0x803B23E8, 0x803D3610, 0x803B2550, 0x803D360C, 0x803B2550>),
    enter_only(0x803B2550, s34::enter_prematch_menu_v1.addr.vram, 34, 0x803D35B8),
    go(0x803B2588, S, 0x803B25D8, s43::title_card_entry_802baea8.addr.vram, 43, 0x803F1148),
    go(0x803B2688, S, 0x803B26D8, s43::model_screen_entry.addr.vram, 43, 0x803F1150),
    by_bit(go(0x803B2880, R, 0x803B28A4, s27::enter_eight_item_menu.addr.vram, 27, 0x803F1158)),
    enter_only(0x803B28DC, s27::enter_settings_screen_with_exit_items.addr.vram, 27, 0x803F1178),
    decided(by_bit(go(0x803B2914, R, 0x803B2938, s27::enter_settings_screen.addr.vram, 27, 0x803D3670)), table_by_match_mode),
    enter_only(0x803B29AC, s28::second_path_menu_entry.addr.vram, 28, 0x803F11C8),
    enter_only(0x803B29E4, s27::path_menu_entry.addr.vram, 27, 0x803F11D8),
    enter_only(0x803B2A1C, s29::enter_player_pick.addr.vram, 29, 0x803F11E8),
    enter_only(0x803B2A54, s29::enter_password_entry.addr.vram, 29, 0x803F11F0),
    enter_only(0x803B2A8C, s27::code_grid_entry.addr.vram, 27, 0x803F11F8),
    after(enter_only(0x803B2AC4, s48::name_entry_screen_entry.addr.vram, 48, 0x803F1208), clear_edited_player_source),
    enter_only(0x803B2B08, s27::team_table_entry.addr.vram, 27, 0x803F1210),
    enter_only(0x803B2B40, s28::body_editor_entry.addr.vram, 28, 0x803F1218),
    enter_only(0x803B2B78, s30::side_screen_entry.addr.vram, 30, 0x803F1224),
    enter_only(0x803B2BB0, s28::attribute_editor_entry.addr.vram, 28, 0x803F122C),
    enter_only(0x803B2BE8, s30::ability_screen_entry.addr.vram, 30, 0x803F1234),
    enter_only(0x803B2C20, s29::enter_edit_player_store_db.addr.vram, 29, 0x803F1238),
    enter_only(0x803B2C58, s28::message_prompt_entry.addr.vram, 28, 0x803F1244),
    enter_only(0x803B2C90, s29::enter_edit_player_browse.addr.vram, 29, 0x803F124C),
    lead(go(0x803B2CC8, U, 0x803B2D3C, s46::squad_edit_entry.addr.vram, 46, 0x803F1254), unless_skipping),
    go(0x803B2D74, T, 0x803B2DC4, s45::enter_pak_menu_screen.addr.vram, 45, 0x803F125C),
    enter_only(0x803B2DFC, us::screens::s45::fn::enter_save_screen.addr.vram, 45, 0x803F1268),
    enter_only(0x803B2E34, s45::enter_load_screen.addr.vram, 45, 0x803F1270),
    enter_only(0x803B2E6C, s29::enter_player_pick.addr.vram, 29, 0x803F1278),
    lead(by_bit(go(0x803B2EA4, R, 0x803B2EEC, s48::name_entry_screen_entry.addr.vram, 48, 0x803F1280)), unless_skipping),
    enter_only(0x803B2F24, s27::sound_option_entry.addr.vram, 27, 0x803F1288),
    enter_only(0x803B2F5C, s27::variant_menu_entry.addr.vram, 27, 0x803F1290),
    before(enter_only(0x803B2F94, s27::team_table_entry.addr.vram, 27, 0x803F1298), queue_file_lists),
    after(enter_only(0x803B2FDC, s29::enter_edit_player_store.addr.vram, 29, 0x803F12A0), clear_edited_player_source),
    enter_only(0x803B3020, s28::message_prompt_entry.addr.vram, 28, 0x803F12AC),
    // The tactics stretch: team screens, mode screens and the grid-choice screen of group V.
    before(by_bit(go(0x803B3060, R, 0x803B3084, us::gfx2d::fn::choice_screen_enter.addr.vram, 0, 0x803F12B8)), clear_grid_choice),
    after(by_bit(go(0x803B30C4, Q, 0x803B30E8, s40::enter_save_menu_pick.addr.vram, 40, 0x803F12C4)), first_flag_record40),
    by_bit(go(0x803B3128, Q, 0x803B314C, us::screens::s40::fn::enter_save_menu_load.addr.vram, 40, 0x803F12D4)),
    lead(go(0x803B3184, V, 0x803B31DC, s47::grid_choice_entry.addr.vram, 47, 0x803F12DC), spawn_slot_data),
    before(lead(by_bit(go(0x803B3214, P, 0x803B3240, s34::enter_prematch_menu.addr.vram, 34, 0x803F12E8)), store_progress), reset_byte_pairs),
    go(0x803B3280, P, 0x803B32D0, s34::enter_prematch_menu_v1.addr.vram, 34, 0x803F12E8),
    enter_only(0x803B3308, s35::enter_match_start.addr.vram, 35, 0x803F130C),
    pick(enter_only(0x803B3340, s32::formation_editor_entry.addr.vram, 32, 0x803F130C), table_pick::by_mode, 0x803F1318, 0x803F6B70),
    go(0x803B338C, P2, 0x803B33DC, s37::enter_formation_setup.addr.vram, 37, 0x803F130C),
    enter_only(0x803B3414, s33::tactics_screen_entry.addr.vram, 33, 0x803F130C),
    pick(enter_only(0x803B344C, s36::enter_controller_setup.addr.vram, 36, 0x803F130C), table_pick::by_mode, 0x803F1318, 0x803F6B74),
    pick(enter_only(0x803B3498, s34::enter_match_options.addr.vram, 34, 0x803F130C), table_pick::by_mode, 0x803F1318, 0x803F6B78),
    enter_only(0x803B34E4, us::frontend::shared::fn::enter_control_choice_screen_direct.addr.vram, 22, 0x803F130C),
    pick(enter_only(0x803B351C, s35::enter_tactics_screen.addr.vram, 35, 0x803F130C), table_pick::by_mode, 0x803F1318, 0x803F6B7C),
    lead(by_bit(go(0x803B36A0, S, 0x803B36CC, s41::enter_match_start_screen.addr.vram, 41, 0x803F1324)), spawn_slot_data),
    by_bit(go(0x803B3704, S, 0x803B3728, s42::scroll_screen_entry.addr.vram, 42, 0x803F1334)),
    by_bit(go(0x803B3760, T, 0x803B3784, s44::enter_team_screen.addr.vram, 44, 0x803F1338)),
    by_bit(go(0x803B37BC, R, 0x803B37E0, s28::option_menu_entry.addr.vram, 28, 0x803F1340)),
    before(by_bit(go(0x803B3818, P, 0x803B383C, s35::enter_match_menu.addr.vram, 35, 0x803F1348)), reset_byte_pairs),
    enter_only(0x803B387C, s35::enter_match_menu.addr.vram, 35, 0x803F1348),
    enter_only(0x803B38B4, s35::enter_match_start.addr.vram, 35, 0x803F1318),
    enter_only(0x803B38EC, s36::enter_team_setup.addr.vram, 36, 0x803F1318),
    enter_only(0x803B3924, s37::enter_formation_setup.addr.vram, 37, 0x803F1318),
    enter_only(0x803B395C, s33::tactics_screen_entry.addr.vram, 33, 0x803F1318),
};

} // namespace

// The span refers to the static array above, so it stays valid for the whole run and copies
// nothing.
std::span<const go_to_row> library_go_to_rows() { return rows; }

} // namespace navigation

routine_table library_go_to_routines() {
    // The row array is a template argument, so the routines are built from it at compile time and
    // it has to remain a constant with static storage. A row added to the array is passed along
    // without a change here.
    return {22, navigation::go_to_steps<navigation::rows, 0x32F090>::routines()};
}

} // namespace us::frontend

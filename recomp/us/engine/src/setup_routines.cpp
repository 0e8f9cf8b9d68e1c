// The small routines that prepare both team records, their members, the working line-ups and
// the set-up block's bytes before and after a match: mostly a fixed value into a fixed field
// per side or per member, a few values derived from the match mode or the settings block, and
// the record of which players a side brought on and took off.
#include "us_engine/routines.hpp"

#include <array>

#include "consolelib/buffer_print.hpp"
#include "byte_fill.hpp"
#include "team_access.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/addresses/os.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/match.hpp"
#include "us_common/match_setup.hpp"
#include "us_common/routine.hpp"
#include "us_common/save_image.hpp"
#include "us_common/teams.hpp"

namespace us::engine {
namespace {

// Slots below this number are on the pitch, the rest are the bench. record_lineup_changes tests
// both line-ups against it, and clear_side_slot_bytes uses it as a length, one byte per pitch
// slot.
constexpr uint32_t starters = pitch_slots;
// Pairs 0 to 2 take up bytes 0 to 5 of the change-pair area: the even byte is for the player
// coming on, the odd one for the player going off.
constexpr uint32_t change_pairs = 3;
constexpr uint32_t format_buffer_bytes = 40;

// The offset counts from the start of the team record. The range is not checked here, so the
// caller has to choose one that stays inside the record.
void set_team_bytes(const team_record& team, uint32_t offset, uint32_t n, uint8_t v) {
    for (uint32_t i = 0; i < n; i++) {
        team.byte(offset + i) = v;
    }
}

// Byte `offset` of all 22 members of the side.
void set_member_byte(const routine& r, uint32_t side, uint32_t offset, uint8_t v) {
    const team_record team = side_team(r, side);
    for (uint32_t m = 0; m < squad_members; m++) {
        team.member(m).byte(offset) = v;
    }
}

// The argument is read as a signed byte and then widened, so -1 arrives as 0xFFFFFFFF, a side far
// out of range, and not as 255.
uint32_t side_arg(const routine& r) { return static_cast<uint32_t>(r.arg<int8_t>()); }

// Member index -> slot of a 22-byte order; a byte naming no member ends the program.
std::array<uint32_t, squad_members> inverse_order(const routine& r, const char* what, auto&& at) {
    // Starts at zero, so a member that no slot names reads as slot 0, a starter. If a member is
    // named twice the later slot wins: member 5 in slots 2 and 12 ends as 12. The result is a true
    // inverse only when the order holds each member once.
    std::array<uint32_t, squad_members> slot_of{};
    for (uint32_t k = 0; k < squad_members; k++) {
        const uint32_t m = at(k);
        // The value is a byte from game memory and indexes an array of 22 entries just below, so
        // 22 or more, 0xFF for example, has to stop here before it is used.
        if (m >= squad_members) [[unlikely]] {
            r.fatal("%s slot %u names member %u, which does not exist\n", what, k, m);
        }
        slot_of[m] = k;
    }
    return slot_of;
}

// Compares the order in the team record, taken as the state before, with the working line-up,
// taken as the state after. Both are turned round into member-to-slot tables, so a member counts
// only if he crossed the line between pitch and bench; a move within either group leaves no trace.
// Pairs fill in member order, so the two halves of a pair need not have replaced one another.
// Example: member 4 goes from slot 0 to 21 and member 15 from 21 to 0, which makes pair 0 the
// bytes 0, 21.
void record_lineup_changes(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::record_lineup_changes);
    const uint32_t side = side_arg(r);
    const team_record team = side_team(r, side);
    // The two names only serve the fatal message, which tells the reader which of the two orders
    // held the bad byte.
    const auto order_slot = inverse_order(r, "order", [&](uint32_t k) { return uint32_t{team.order(k)}; });
    const auto lineup_slot =
        inverse_order(r, "line-up", [&](uint32_t k) { return uint32_t{r.at(ram::lineups, squad_members * side + k)}; });
    int32_t off = 0;
    int32_t on = 0;
    // Past the third change of a kind the counter stays at the third pair, so a fourth
    // overwrites it.
    const auto next_pair = [&](int32_t& counter) {
        // With the counter at 3 the clamp gives index 2 and the next line sets the counter back to
        // 3. The index therefore stays within 0 to 2 and the returned count within 0 to 3.
        const auto c = r.call<int32_t>(fn::clamp_int, counter, 0, static_cast<int32_t>(change_pairs) - 1);
        counter = c + 1;
        return static_cast<uint32_t>(c);
    };
    for (uint32_t m = 0; m < squad_members; m++) {
        const bool was_starter = order_slot[m] < starters;
        const bool is_starter = lineup_slot[m] < starters;
        if (was_starter && !is_starter) {
            // What is stored is the member's new slot, not his index in the squad. Pair bytes that
            // get no change in this call keep their former content, so the returned count is
            // needed to tell which pairs are current.
            team.change_pair_byte(2 * next_pair(off) + 1) = static_cast<uint8_t>(lineup_slot[m]);
        }
        if (!was_starter && is_starter) {
            team.change_pair_byte(2 * next_pair(on)) = static_cast<uint8_t>(lineup_slot[m]);
        }
    }
    // One count serves for both directions: when both orders hold each member once, as many
    // players come on as go off.
    r.ret(static_cast<int32_t>(static_cast<int8_t>(off)));
}

// Counting has a side effect, since each call also rewrites that side's change pairs. With at most
// three counted per side the sum lies within 0 to 6.
void count_lineup_changes(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::count_lineup_changes);
    const auto a = r.call<int32_t>(fn::record_lineup_changes, 0);
    const auto b = r.call<int32_t>(fn::record_lineup_changes, 1);
    r.ret(static_cast<int32_t>(static_cast<int8_t>(a + b)));
}

// Copies both sides in one run. Side 1 starts at index 22, the same layout that
// record_lineup_changes reads, so the two tables can be compared or copied back index by index.
void save_lineups(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::save_lineups);
    for (uint32_t i = 0; i < sides * squad_members; i++) {
        r.at(ram::saved_lineups, i) = r.at(ram::lineups, i).get();
    }
}

// Takes the four bytes out of the team records into one table, side 1 directly behind side 0: slot
// 2 of side 1 lands at offset 4 * 1 + 2 = 6.
void copy_team_setup_bytes_to_sides(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::copy_team_setup_bytes_to_sides);
    for (uint32_t side = 0; side < sides; side++) {
        for (uint32_t i = 0; i < 4; i++) {
            store<uint8_t>(rdram, ram::side_setup_bytes + 4 * side + i, side_team(r, side).designated_slot(i));
        }
    }
}

// The fifth designated slot has a table of its own with one byte per side; it does not fit in the
// four-byte rows that copy_team_setup_bytes_to_sides fills.
void copy_team_byte_to_sides(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::copy_team_byte_to_sides);
    for (uint32_t side = 0; side < sides; side++) {
        store<uint8_t>(rdram, ram::side_setup_byte + side, side_team(r, side).designated_slot_4());
    }
}

// Side 0 gets a fixed 2 in byte 0xE40, while side 1's value depends on the match mode. Byte 0x0B
// is the source from which copy_team_byte_0b later sets the chance, so this routine changes the
// chance only once that copy has run.
void init_side_control_bytes(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::init_side_control_bytes);
    fill_bytes(rdram, ram::level_settings, sides, 0);
    const team_record t0 = side_team(r, 0);
    const team_record t1 = side_team(r, 1);
    t0.byte_e3f() = 11;
    t1.byte_e3f() = 11;
    t0.byte(0xE40) = 2;
    t0.byte(0x0B) = 0xB2;
    t1.byte(0x0B) = 0xB2;
    const bool mode3 = kernel::ram::match_mode(rdram) == 3;
    uint8_t side1 = ram::difficulty_setting(rdram);
    // Mode 3 wins over the plain-mode answer and takes resume_time_mode. Any other mode that is
    // not plain takes the competition level, and a plain one keeps the difficulty setting read
    // above.
    if (r.call(fn::is_plain_mode) == 0 || mode3) {
        side1 = mode3 ? frontend::ram::resume_time_mode(rdram).get()
                      : static_cast<uint8_t>(ram::competition_level_byte(rdram).get());
    }
    t1.byte(0xE40) = side1;
}

// Rewrites only byte 0xE40 of both sides and does not look at the match mode. A first settings
// byte of 5 gives both sides 2; with 3 side 1 gets the difficulty setting. The value 8 also counts
// as above 3 here, unlike in test_byte_above_3_not_8.
void set_side1_control_byte(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_side1_control_byte);
    side_team(r, 0).byte(0xE40) = 2;
    const int8_t setting = load<int8_t>(rdram, ram::settings_block);
    side_team(r, 1).byte(0xE40) = setting > 3 ? 2 : ram::difficulty_setting(rdram).get();
}

void set_bytes_8013086b(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_bytes_8013086b);
    store<uint8_t>(rdram, us::frontend::ram::second_colour_bytes, 0);
    store<uint8_t>(rdram, 0x8013086C, 1);
}

void set_bytes_80130844(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_bytes_80130844);
    fill_bytes(rdram, us::frontend::ram::saved_squad_flags.addr, 8, 1);
    fill_bytes(rdram, us::engine::ram::pak_data_mirrors.addr, 2, 1);
    fill_bytes(rdram, us::engine::ram::special_team_selectors.addr, 2, 0);
    store<uint8_t>(rdram, us::ram::squad_source_byte.addr, 2);
}

void reset_team_match_fields(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::reset_team_match_fields);
    for (uint32_t side = 0; side < sides; side++) {
        const team_record team = side_team(r, side);
        team.byte(0xE01) = 1;
        team.byte(0xE02) = 0;
        team.tactic_slot() = 0xFF;
        team.byte(0x07) = 0;
        team.tactic_code() = 0;
        // Only bit 13 is dropped; the other flags in the word have to survive the reset.
        team.flags_ea4() &= ~0x2000u;
        // Only bit 6 is dropped. The same word carries bit 0, which set_side_control_flag reads,
        // and bit 3, which side1_flag_bit3 reads, so it must not be assigned as a whole.
        team.match_word() &= ~0x40u;
        // This routine is given the record's address, not a side number as most per-side routines
        // are.
        r.call(kernel::fn::reset_team_block_ec8, team.addr());
        // Covers 0xE03 to 0xE0E, which leaves the 1 and the 0 written to 0xE01 and 0xE02 above as
        // they are.
        set_team_bytes(team, 0xE03, 12, 0);
    }
}

void clear_bytes_8013086d_and_reset_controls(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clear_bytes_8013086d_and_reset_controls);
    fill_bytes(rdram, us::frontend::ram::side_control_bytes, 4, 0);
    r.call(scene3d::fn::init_control_button_defaults);
}

void clear_side_slot_bytes(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clear_side_slot_bytes);
    set_team_bytes(side_team(r, side_arg(r)), 0xE13, starters, 0);
}

void clear_slot_bytes_both_sides(uint8_t* rdram, recomp_context* ctx) {
    call_for_both_sides(routine(rdram, ctx, fn::clear_slot_bytes_both_sides), fn::clear_side_slot_bytes);
}

void clear_side_slot_flags(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clear_side_slot_flags);
    const uint32_t side = side_arg(r);
    // The address below is plain arithmetic on the side, without side_team in between, so the
    // index is required to be in range first; a bad one would put 22 zeros somewhere else in
    // memory.
    r.require_index(side, sides, "side");
    fill_bytes(rdram, ram::mark_copies + squad_members * side, squad_members, 0);
}

void clear_all_slot_flags(uint8_t* rdram, recomp_context* ctx) {
    call_for_both_sides(routine(rdram, ctx, fn::clear_all_slot_flags), fn::clear_side_slot_flags);
}

// Takes whatever byte 0x0B holds at the moment of the call. If init_side_control_bytes writes 0xB2
// there afterwards, the chance keeps its old value until this runs again.
void copy_team_byte_0b(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::copy_team_byte_0b);
    const team_record team = side_team(r, side_arg(r));
    team.chance() = team.byte(0x0B).get();
}

void copy_team_byte_0b_both(uint8_t* rdram, recomp_context* ctx) {
    call_for_both_sides(routine(rdram, ctx, fn::copy_team_byte_0b_both), fn::copy_team_byte_0b);
}

void fill_table_800caae0(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::fill_table_800caae0);
    fill_bytes(rdram, us::ram::edit_team_lists, 5 * squad_members, 0xFF);
}

// The first settings byte selects a row of five codes. It has to be in range already, because it
// is multiplied into the address unchecked; apply_stored_match_settings clamps it to 0 to 8 before
// calling. Row 3 and entry 2, for example, read offset 5 * 3 + 2 = 17.
void set_five_bytes_80130873_by_config(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_five_bytes_80130873_by_config);
    const int32_t row = load<int8_t>(rdram, ram::settings_block);
    for (uint32_t n = 0; n < 5; n++) {
        const uint8_t v = load<uint8_t>(rdram, ram::config_rows + static_cast<uint32_t>(5 * row) + n);
        // Code 0 forces 0 and code 2 forces 1. Any other code leaves the choice to the config byte
        // of the same entry, so code 1 with a config byte of 0 gives 0.
        const uint8_t b = v == 0 ? 0 : v == 2 ? 1 : load<uint8_t>(rdram, ram::five_config_bytes + n);
        store<uint8_t>(rdram, ram::five_control_bytes + n, b);
        // The control record keeps a second copy of the same value; both are written here so that
        // they agree.
        r.at(us::ram::control_records, n).in_use() = b;
    }
}

// Writes the config bytes, not the control bytes derived from them. The change shows only after
// set_five_bytes_80130873_by_config has run again, and there only for codes other than 0 and 2.
void set_five_bytes_80130873_to_1(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_five_bytes_80130873_to_1);
    fill_bytes(rdram, ram::five_config_bytes, 5, 1);
}

void clear_bytes_80130871(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clear_bytes_80130871);
    fill_bytes(rdram, ram::side_e00_bytes, sides, 0);
}

// The per-side bytes are the source and byte 0xE00 of each team the copy, so clear_bytes_80130871
// alone does not change the team records.
void copy_side_bytes_to_teams_e00(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::copy_side_bytes_to_teams_e00);
    for (uint32_t side = 0; side < sides; side++) {
        side_team(r, side).byte(0xE00) = load<uint8_t>(rdram, ram::side_e00_bytes + side);
    }
}

void format_string_to_stack(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::format_string_to_stack);
    // The frame holds the 40 bytes of text and, right behind them at offset 40, the word whose
    // address goes in as the last argument. That word must be zero before the call. The text lives
    // in this routine's frame and is not to be used after the return.
    recomp::StackFrame frame(ctx, format_buffer_bytes + 4);
    store<uint32_t>(rdram, frame.addr(format_buffer_bytes), 0);
    consolelib::buffer_print(rdram, ctx, os::fn::format_output, os::fn::buffer_print_sink, frame.addr(),
                             format_buffer_bytes, ram::setup_format_string, frame.addr(format_buffer_bytes));
}

// Besides returning the byte it stores it in two places, one of them match_copy_m10.
// derive_from_settings calls this when the low two bits of settings byte 10 are 3.
void draw_random_mode_byte(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::draw_random_mode_byte);
    const uint32_t n = r.call(fn::next_lfsr16_mod8);
    // The mask keeps the index within 0 to 7, the eight entries of the table, whatever the call
    // returns.
    const uint8_t b = load<uint8_t>(rdram, ram::random_mode_bytes + (n & 7));
    frontend::ram::official_style(rdram) = b;
    ram::match_copy_m10(rdram) = b;
    r.ret(static_cast<int32_t>(static_cast<int8_t>(b)));
}

// The answer is 0 or 8, not 0 or 1, so callers may test it against zero but not against one.
void side1_flag_bit3(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::side1_flag_bit3);
    r.ret(side_team(r, 1).match_word() & 0x0008u);
}

void clear_member_bytes_3a_3c(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clear_member_bytes_3a_3c);
    const uint32_t side = side_arg(r);
    // The upper bound is included: three bytes in each of 22 members, 66 writes for a side.
    for (uint32_t offset = 0x3A; offset <= 0x3C; offset++) {
        set_member_byte(r, side, offset, 0);
    }
}

void clear_member_bytes_3a_3c_both(uint8_t* rdram, recomp_context* ctx) {
    call_for_both_sides(routine(rdram, ctx, fn::clear_member_bytes_3a_3c_both), fn::clear_member_bytes_3a_3c);
}

void clear_member_byte_3d_both(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clear_member_byte_3d_both);
    set_member_byte(r, 0, 0x3D, 0);
    set_member_byte(r, 1, 0x3D, 0);
}

void set_member_byte_39(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_member_byte_39);
    // The one member byte in this group that starts from a value other than zero.
    set_member_byte(r, side_arg(r), 0x39, 12);
}

void set_member_byte_39_both(uint8_t* rdram, recomp_context* ctx) {
    call_for_both_sides(routine(rdram, ctx, fn::set_member_byte_39_both), fn::set_member_byte_39);
}

void clear_member_byte_3e(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clear_member_byte_3e);
    set_member_byte(r, side_arg(r), 0x3E, 0);
}

void clear_member_byte_3e_both(uint8_t* rdram, recomp_context* ctx) {
    call_for_both_sides(routine(rdram, ctx, fn::clear_member_byte_3e_both), fn::clear_member_byte_3e);
}

void clear_member_byte_3f(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clear_member_byte_3f);
    set_member_byte(r, side_arg(r), 0x3F, 0);
}

void clear_member_byte_3f_both(uint8_t* rdram, recomp_context* ctx) {
    call_for_both_sides(routine(rdram, ctx, fn::clear_member_byte_3f_both), fn::clear_member_byte_3f);
}

// Any one of the three values is enough. apply_stored_match_settings asks this to protect what a
// running match must keep, and reset_match_setup_state zeroes all three, after which the answer is
// 0.
void is_match_scene_mode_set(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::is_match_scene_mode_set);
    const bool set = kernel::ram::match_scene_mode(rdram) != 0 || match::ram::play_seconds_elapsed(rdram) != 0 ||
                     ram::match_period(rdram) != 0;
    r.ret(set ? 1 : 0);
}

// Left in the program as fixed answers.
void empty_setup_routine_a(uint8_t*, recomp_context*) {}
void empty_setup_routine_b(uint8_t*, recomp_context*) {}
void empty_setup_routine_c(uint8_t*, recomp_context*) {}
void empty_setup_routine_d(uint8_t*, recomp_context*) {}
void empty_setup_routine_e(uint8_t*, recomp_context*) {}
void empty_setup_routine_f(uint8_t*, recomp_context*) {}
void empty_setup_routine_g(uint8_t*, recomp_context*) {}
void unused_setup_answer_one(uint8_t*, recomp_context* ctx) { recomp::write_result(ctx, 1); }
void entry_fade_ready(uint8_t*, recomp_context* ctx) { recomp::write_result(ctx, 1); }
void exit_fade_ready(uint8_t*, recomp_context* ctx) { recomp::write_result(ctx, 1); }
// Reads nothing, so the base is 0x80 in every mode.
void get_pairing_level_base(uint8_t*, recomp_context* ctx) { recomp::write_result(ctx, 0x80); }

} // namespace

// The routines above have internal linkage, so this table is how the rest of the program gets at
// them. A new routine needs a row here as well as its function.
routine_table setup_routine_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(count_lineup_changes),
        US_ROUTINE(record_lineup_changes),
        US_ROUTINE(empty_setup_routine_a),
        US_ROUTINE(empty_setup_routine_b),
        US_ROUTINE(empty_setup_routine_c),
        US_ROUTINE(save_lineups),
        US_ROUTINE(copy_team_setup_bytes_to_sides),
        US_ROUTINE(copy_team_byte_to_sides),
        US_ROUTINE(empty_setup_routine_d),
        US_ROUTINE(empty_setup_routine_e),
        US_ROUTINE(unused_setup_answer_one),
        US_ROUTINE(empty_setup_routine_f),
        US_ROUTINE(empty_setup_routine_g),
        US_ROUTINE(init_side_control_bytes),
        US_ROUTINE(set_side1_control_byte),
        US_ROUTINE(set_bytes_8013086b),
        US_ROUTINE(set_bytes_80130844),
        US_ROUTINE(reset_team_match_fields),
        US_ROUTINE(clear_bytes_8013086d_and_reset_controls),
        US_ROUTINE(clear_slot_bytes_both_sides),
        US_ROUTINE(clear_side_slot_bytes),
        US_ROUTINE(clear_all_slot_flags),
        US_ROUTINE(clear_side_slot_flags),
        US_ROUTINE(copy_team_byte_0b_both),
        US_ROUTINE(copy_team_byte_0b),
        US_ROUTINE(fill_table_800caae0),
        US_ROUTINE(set_five_bytes_80130873_by_config),
        US_ROUTINE(set_five_bytes_80130873_to_1),
        US_ROUTINE(clear_bytes_80130871),
        US_ROUTINE(copy_side_bytes_to_teams_e00),
        US_ROUTINE(format_string_to_stack),
        US_ROUTINE(entry_fade_ready),
        US_ROUTINE(exit_fade_ready),
        US_ROUTINE(draw_random_mode_byte),
        US_ROUTINE(side1_flag_bit3),
        US_ROUTINE(get_pairing_level_base),
        US_ROUTINE(clear_member_bytes_3a_3c_both),
        US_ROUTINE(clear_member_bytes_3a_3c),
        US_ROUTINE(clear_member_byte_3d_both),
        US_ROUTINE(set_member_byte_39_both),
        US_ROUTINE(set_member_byte_39),
        US_ROUTINE(clear_member_byte_3e_both),
        US_ROUTINE(clear_member_byte_3e),
        US_ROUTINE(clear_member_byte_3f_both),
        US_ROUTINE(clear_member_byte_3f),
        US_ROUTINE(is_match_scene_mode_set),
    };
    return {main_segment, table};
}

} // namespace us::engine

// Steps of the library between two screens that do more than move: the skip-match steps that
// settle a competition match unplayed, the two-team series ranking, the team searches and the
// set-ups of match modes 6, 7 and 13 before section 19 takes over.
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/game_state.hpp"
#include "screen_entry.hpp"
#include "us_frontend/routines.hpp"

namespace us::frontend {
namespace {

constexpr uint32_t side0_record = 0x801A80CC;
constexpr uint32_t side1_record = 0x801A92B4;
constexpr uint16_t button_a = 0x8000, button_b = 0x4000, button_r = 0x0010;

// The outcome handed to the result setter: the buttons held, else the per-entry screen's choice.
enum class a_button { by_choice, plays_zero };
uint32_t skip_outcome(const routine& r, a_button a) {
    const uint16_t buttons = ram::first_pad_pressed(r.rdram());
    const uint16_t choice = ram::screen_entry_index(r.rdram());
    const uint32_t by_choice = choice == 0xAA ? 4 : choice == 0xFF ? 2 : 0;
    switch (buttons) {
    case button_b: return 2;
    case button_r: return 4;
    case button_a: return a == a_button::by_choice ? by_choice : 0;
    default: return by_choice;
    }
}

void settle_match(const routine& r, a_button a) {
    uint8_t* rdram = r.rdram();
    r.call(scene3d::fn::clear_match_figures);
    begin_unplayed_match(r);
    const uint32_t outcome = skip_outcome(r, a);
    const int32_t entry_index = engine::ram::competition_stage_byte(rdram);
    const uint32_t entry = r.call<uint32_t>(engine::fn::get_mode_entry, entry_index);
    r.call(fn::func_801FADCC_ovl_31B780, outcome, static_cast<uint32_t>(r.span<uint16_t>(entry + 2, 1)[0]));
    r.call(fn::pick_ranked_players_random, entry_index);
}

void skip_match_step_b(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::skip_match_step_b);
    settle_match(r, a_button::by_choice);
    r.call(fn::goto_step_now, uint32_t{0x803AC440});
}

void skip_match_step_c(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::skip_match_step_c);
    settle_match(r, a_button::plays_zero);
    r.call(fn::set_next_step, uint32_t{0x803AF250});
}

// Whether side 1 ranks ahead after this match of a two-team series: the second result count,
// then points, then goals, all counted in bytes as the console does.
void second_side_ahead(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::second_side_ahead);
    const uint8_t g0 = r.span<uint8_t>(side0_record + 0x0D, 1)[0];
    const uint8_t g1 = r.span<uint8_t>(side1_record + 0x0D, 1)[0];
    const uint8_t win = engine::ram::match_flag_byte(rdram) < 2 ? 3 : 2;
    const uint8_t p0 = g0 == g1 ? 1 : g0 > g1 ? win : 0;
    const uint8_t p1 = g0 == g1 ? 1 : g1 > g0 ? win : 0;
    const mem_span<uint8_t> totals = r.span<uint8_t>(ram::series_totals, 4);
    const uint8_t goals0 = static_cast<uint8_t>(totals[0] + g0);
    const uint8_t goals1 = static_cast<uint8_t>(totals[1] + g1);
    const uint8_t points0 = static_cast<uint8_t>(totals[2] + p0);
    const uint8_t points1 = static_cast<uint8_t>(totals[3] + p1);
    const int16_t count0 = static_cast<int16_t>(r.span<uint16_t>(side0_record + 0x0E, 1)[0].get());
    const int16_t count1 = static_cast<int16_t>(r.span<uint16_t>(side1_record + 0x0E, 1)[0].get());
    uint32_t ahead = 0;
    if (count0 != count1) {
        ahead = count1 > count0 ? 1 : 0;
    } else if (points0 != points1) {
        ahead = points1 > points0 ? 1 : 0;
    } else if (goals0 != goals1) {
        ahead = goals1 > goals0 ? 1 : 0;
    }
    r.ret(ahead);
}

// Whether a competition record holds the team; a count of 0 or less holds none.
bool team_in_records(const routine& r, uint8_t team) {
    const int8_t count = ram::competition_record_count(r.rdram());
    for (int32_t i = 0; i < count; i++) {
        if (r.span<uint8_t>(ram::series_records + ram::series_record_size * static_cast<uint32_t>(i), 1)[0] == team) {
            return true;
        }
    }
    return false;
}

void search_then_load(const routine& r, uint8_t team, uint32_t found_step, uint32_t not_found) {
    if (!team_in_records(r, team)) {
        r.call(fn::goto_step_now, not_found);
        return;
    }
    if ((r.call<uint32_t>(fn::load_scene_group_s) & 0xFF) != 0) {
        r.call(fn::set_next_step, found_step);
    } else {
        r.call(fn::wait_frames_then, found_step, int16_t{9});
    }
}
void search_then_go(const routine& r, uint8_t team, uint32_t found, uint32_t not_found) {
    r.call(fn::goto_step_now, team_in_records(r, team) ? found : not_found);
}

void func_803AEA68_ovl_32F090(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::func_803AEA68_ovl_32F090);
    search_then_load(r, ram::search_team_a(rdram), 0x803AEB38, 0x803AEB70);
}
void func_803AEB70_ovl_32F090(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::func_803AEB70_ovl_32F090);
    search_then_load(r, ram::search_team_b(rdram), 0x803AEC40, 0x803AEC78);
}
void func_803B1EEC_ovl_32F090(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::func_803B1EEC_ovl_32F090);
    search_then_go(r, ram::search_team_a(rdram), 0x803B1F88, 0x803B2010);
}
void func_803B2010_ovl_32F090(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::func_803B2010_ovl_32F090);
    search_then_go(r, ram::search_team_b(rdram), 0x803B20AC, 0x803B2218);
}

// Match-mode set-ups: section 19 takes over with no styles set.
void clear_series_bytes(uint8_t* rdram) {
    ram::byte_8013100d(rdram) = 2;
    ram::byte_8013100c(rdram) = 0;
    ram::byte_8013100b(rdram) = 0;
}

void enter_mode6_setup(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::enter_mode6_setup);
    kernel::ram::match_mode(rdram) = 6;
    engine::ram::byte_80130a6c(rdram) = 0;
    ram::halfword_80130862(rdram) = 0;
    ram::byte_800a08b0(rdram) = 0;
    ram::byte_80130837(rdram) = 0;
    clear_series_bytes(rdram);
    const uint32_t table = ram::competition_byte_8017beb8(rdram) == 0 ? 0x803F0C94 : 0x803F0CB0;
    r.call(engine::fn::call_with_task_object, uint32_t{0x801F39F4}, table);
}

void start_mode(const routine& r, uint8_t mode) {
    uint8_t* rdram = r.rdram();
    engine::ram::mode_header_byte(rdram) = 0;
    engine::ram::byte_80130a6c(rdram) = 1;
    kernel::ram::match_mode(rdram) = mode;
    ram::halfword_80130862(rdram) = 0;
    ram::byte_800a08b0(rdram) = 0;
    ram::byte_803f6b60(rdram) = 0;
    r.call(fn::goto_step_now, uint32_t{0x803AF250});
}
void func_803AF1A0_ovl_32F090(uint8_t* rdram, recomp_context* ctx) {
    start_mode(routine(rdram, ctx, fn::func_803AF1A0_ovl_32F090), 7);
}
void func_803AF1F8_ovl_32F090(uint8_t* rdram, recomp_context* ctx) {
    start_mode(routine(rdram, ctx, fn::func_803AF1F8_ovl_32F090), 13);
}

void enter_mode7_setup(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::enter_mode7_setup);
    clear_series_bytes(rdram);
    const uint32_t table = kernel::ram::match_mode(rdram) == 7 ? 0x803F0E7C : 0x803F0ECC;
    r.call(engine::fn::call_with_task_object, uint32_t{0x801F2AF0}, table);
}

// Mode 6 again from the start: the game kernel's overlays all load anew.
void func_803AF120_ovl_32F090(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::func_803AF120_ovl_32F090);
    r.view<game_state>(game_state_addr).overlay_group_word() = 0;
    engine::ram::mode_header_byte(rdram) = 0;
    r.call(fn::goto_step_now, uint32_t{0x803AC440});
}
void func_803AF154_ovl_32F090(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::func_803AF154_ovl_32F090);
    r.view<game_state>(game_state_addr).overlay_group_word() = 0;
    r.call(fn::goto_step_now, uint32_t{0x803AC440});
}

} // namespace

routine_table competition_step_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(enter_mode6_setup),        US_ROUTINE(second_side_ahead),
        US_ROUTINE(func_803AEA68_ovl_32F090), US_ROUTINE(func_803AEB70_ovl_32F090),
        US_ROUTINE(skip_match_step_b),        US_ROUTINE(func_803AF120_ovl_32F090),
        US_ROUTINE(func_803AF154_ovl_32F090), US_ROUTINE(func_803AF1A0_ovl_32F090),
        US_ROUTINE(func_803AF1F8_ovl_32F090), US_ROUTINE(enter_mode7_setup),
        US_ROUTINE(func_803B1EEC_ovl_32F090), US_ROUTINE(func_803B2010_ovl_32F090),
        US_ROUTINE(skip_match_step_c),
    };
    return {22, table};
}

} // namespace us::frontend

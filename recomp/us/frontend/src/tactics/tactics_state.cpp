// Team tactics state: whether the user or the computer manages a side's tactics, the team
// screens' marks of what the user has seen, and the substitution times.
#include "tactics.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_frontend/routines.hpp"

namespace us::frontend {
namespace {

using namespace tactics;

constexpr uint8_t substitution_marker = 0x01;
constexpr uint8_t formation_marker = 0x02;
constexpr uint8_t strategy_marker = 0x04;
constexpr uint8_t marking_marker = 0x08;

void is_cpu_side(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::is_cpu_side);
    r.ret(manual_side(r, r.arg<int8_t>()) ? 0u : 1u);
}

void note_substitution_screen(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::note_substitution_screen);
    const auto side = r.arg<int8_t>();
    if (manual_side(r, side)) {
        r.at(ram::substitution_screen_bytes, side) = 1;
        r.at(ram::tactics_screen_markers, side) |= substitution_marker;
    }
}

// Once the user has taken the screen of a kind, the computer's pending change of that kind
// no longer counts.
void note_screen(const routine& r, int8_t side, uint8_t marker) {
    if (manual_side(r, side)) {
        side_team(r, side).changed_flags() &= static_cast<uint8_t>(~marker);
        r.at(ram::tactics_screen_markers, side) |= marker;
    }
}

void note_formation_screen(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::note_formation_screen);
    note_screen(r, r.arg<int8_t>(), formation_marker);
}

void note_strategy_screen(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::note_strategy_screen);
    note_screen(r, r.arg<int8_t>(), strategy_marker);
}

void note_marking_screen(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::note_marking_screen);
    const auto side = r.arg<int8_t>();
    note_screen(r, side, marking_marker);
    r.call(gfx2d::fn::build_lineup_bytes, side);
}

void clear_byte_80130b3c_plus(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clear_byte_80130b3c_plus);
    const auto side = r.arg<int8_t>();
    r.at(ram::tactics_screen_markers, static_cast<uint32_t>(side)) = 0;
}

void record_substitution_time(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::record_substitution_time);
    const auto side = r.arg<uint8_t>();
    if (r.call<uint32_t>(engine::fn::is_match_scene_mode_set) == 0) {
        return;
    }
    r.require_index(side, sides, "side");
    // The substitutions the side has left, as the engine last counted them: the first
    // substitution (3 left) takes the first entry.
    const int8_t left = r.span<int8_t>(engine::ram::substitution_counts, sides)[side];
    if (left < 0 || left > 3) {
        r.fatal("substitution index %d is outside 0-3\n", left);
    }
    const int16_t time = r.call<int16_t>(gfx2d::fn::sum_setting_halfwords);
    side_team(r, side).substitution_time(static_cast<uint32_t>(3 - left)) = time;
}

} // namespace

routine_table tactics_state_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(note_substitution_screen),
        US_ROUTINE(note_formation_screen),
        US_ROUTINE(note_strategy_screen),
        US_ROUTINE(note_marking_screen),
        US_ROUTINE(is_cpu_side),
        US_ROUTINE(record_substitution_time),
        US_ROUTINE(clear_byte_80130b3c_plus),
    };
    return {front_end_library_section, table};
}

} // namespace us::frontend

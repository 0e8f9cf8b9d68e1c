// The image, palette bank and palette code of the small sprite that stands for a figure on the
// 2D screens; callers pass them on to the sprite's image and palette in that order. A null
// figure gives 0 from all three.
#include "hud_access.hpp"
#include "us_match/routines.hpp"

namespace us::match {
namespace {

constexpr uint16_t markers = 517;
constexpr uint16_t second_set_markers = 528;
constexpr uint16_t last_pitch_slot = 10;
constexpr uint32_t bench_second_set_first = 11;
constexpr uint32_t bench_second_set_last = 13;
constexpr uint32_t marker_set_offset = 0x08;
constexpr uint32_t code_entry_offset = 0x14;
constexpr uint32_t code_second_offset = 0x11;
constexpr uint32_t code_halfword_offset = 0x0A;
constexpr uint32_t source_team_offset = 0x34;
constexpr uint8_t fixed_code_team = 114;
constexpr uint8_t no_code_entry = 255;
constexpr uint16_t fixed_bank = 144;
constexpr uint16_t fixed_code = 160;

team_player player_of(const routine& r, const match_figure& f) { return r.view<team_player>(f.player()); }

void figure_marker_image(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::figure_marker_image);
    const uint32_t addr = r.arg<uint32_t>();
    if (addr == 0) {
        r.ret(0u);
        return;
    }
    const match_figure f = r.view<match_figure>(addr);
    const uint16_t slot = f.slot();
    if (slot <= last_pitch_slot) {
        const bool second_set = team_of(r, f).byte(marker_set_offset) != 0;
        r.ret(uint32_t{static_cast<uint16_t>((second_set ? second_set_markers : markers) + slot)});
        return;
    }
    // Off the pitch the image follows the figure's place in the array.
    const uint32_t base = ram::match_figures.addr;
    const uint32_t k = (addr - base) / match_figure::size;
    if (addr < base || (addr - base) % match_figure::size != 0 || k >= ram::match_figures.count) {
        r.ret(0u);
        return;
    }
    const bool second_set = k >= bench_second_set_first && k <= bench_second_set_last;
    r.ret((second_set ? second_set_markers : markers) + k);
}

// The two palette accessors: 0 for a null figure, a fixed value for the players of the fixed
// code team, else the engine's lookup on the player's code bytes; the code accessor computes
// its value itself for a player without a code entry.
void answer_palette(const routine& r, uint16_t fixed, const routine_id& lookup, bool computes_without_entry) {
    const uint32_t addr = r.arg<uint32_t>();
    if (addr == 0) {
        r.ret(0u);
        return;
    }
    const team_player p = player_of(r, r.view<match_figure>(addr));
    if (p.byte(source_team_offset) == fixed_code_team) {
        r.ret(uint32_t{fixed});
        return;
    }
    if (computes_without_entry && p.byte(code_entry_offset) == no_code_entry) {
        const int32_t value = r.span<uint16_t>(p.addr() + code_halfword_offset, 1)[0];
        const auto h = static_cast<int8_t>((value / 64 - 1) / 22);
        const int32_t code = h < 16 ? 16 * h : 16 * h - 256;
        r.ret(static_cast<int32_t>(static_cast<int16_t>(code)));
        return;
    }
    r.ret(r.call(lookup, uint32_t{p.byte(code_entry_offset)}, uint32_t{p.byte(code_second_offset)}));
}

void figure_palette_bank(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::figure_palette_bank);
    answer_palette(r, fixed_bank, engine::fn::get_appearance_code_a, false);
}

void figure_palette_code(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::figure_palette_code);
    answer_palette(r, fixed_code, engine::fn::get_appearance_code_b, true);
}

} // namespace

routine_table figure_sprite_code_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(figure_marker_image),
        US_ROUTINE(figure_palette_bank),
        US_ROUTINE(figure_palette_code),
    };
    return {match_frame_loop_section, table};
}

} // namespace us::match

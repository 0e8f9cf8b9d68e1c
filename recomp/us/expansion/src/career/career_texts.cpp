// Short texts of the career in the game's encoding (ended by 0xFF 0x11, at most 255 bytes):
// length, copy, append, raising, compare and trimming, and the text elements the career's
// sprite scripts set up from them.
#include <cstdint>

#include "screen_steps.hpp"
#include "us_common/addresses/expansion.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/routine.hpp"
#include "us_common/teams.hpp"
#include "us_expansion/career_records.hpp"
#include "us_expansion/routines.hpp"

namespace us::expansion {
namespace {

constexpr uint32_t texts_section = 62;
constexpr uint32_t most_text_bytes = 255;
constexpr int32_t cell_width = 6;

// Whether the end mark starts at `at`.
bool end_mark_at(const routine& r, uint32_t at) {
    const auto two = r.span<uint8_t>(at, 2);
    return two[0] == text_escape && two[1] == text_end;
}

void put_end_mark(const routine& r, uint32_t at) {
    const auto two = r.span<uint8_t>(at, 2);
    two[0] = text_escape;
    two[1] = text_end;
}

// Bytes before the end mark; a text whose mark does not start within 255 bytes is empty.
uint32_t length_of(const routine& r, uint32_t text) {
    for (uint32_t i = 0; i < most_text_bytes; i++) {
        if (end_mark_at(r, text + i)) {
            return i;
        }
    }
    return 0;
}

void game_text_length(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::game_text_length);
    r.ret(static_cast<uint16_t>(length_of(r, r.arg<uint32_t>())));
}

uint32_t copy_into(const routine& r, uint32_t to, uint32_t from) {
    uint32_t n = 0;
    while (n < most_text_bytes && !end_mark_at(r, from + n)) {
        r.span<uint8_t>(to + n, 1)[0] = uint8_t{r.span<uint8_t>(from + n, 1)[0]};
        n++;
    }
    put_end_mark(r, to + n);
    return n;
}

void copy_game_text(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::copy_game_text);
    const auto [to, from] = r.args<uint32_t, uint32_t>();
    r.ret(copy_into(r, to, from));
}

void append_text(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::append_text);
    const auto [to, from] = r.args<uint32_t, uint32_t>();
    const uint32_t end = r.call(fn::game_text_length, to);
    r.ret(copy_into(r, to + end, from));
}

void raise_text_64(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::raise_text_64);
    const uint32_t text = r.arg<uint32_t>();
    uint32_t n = 0;
    while (n < most_text_bytes && !end_mark_at(r, text + n)) {
        auto byte = r.span<uint8_t>(text + n, 1)[0];
        byte = static_cast<uint8_t>(byte + 64);
        n++;
    }
    r.ret(n);
}

// The index of the first lower byte of a, or its negation for a higher one (so a difference in
// the first byte reads as equal); for equal starts, the shorter text's length decides.
void compare_game_texts(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::compare_game_texts);
    const auto [a, b] = r.args<uint32_t, uint32_t>();
    const uint32_t la = r.call(fn::game_text_length, a);
    for (uint32_t i = 0; i < la; i++) {
        const uint8_t x = r.span<uint8_t>(a + i, 1)[0], y = r.span<uint8_t>(b + i, 1)[0];
        if (x != y) {
            r.ret(static_cast<uint16_t>(x < y ? i : 0u - i));
            return;
        }
    }
    const uint32_t lb = r.call(fn::game_text_length, b);
    r.ret(static_cast<uint16_t>(la < lb ? la : la > lb ? 0xFFFF : 0));
}

// Blanks and fillers at the end become end marks; the first byte always stays.
void close_text(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::close_text);
    const uint32_t text = r.arg<uint32_t>();
    const uint8_t filler = frontend::ram::name_blank_byte(rdram);
    const uint32_t n = r.call(fn::game_text_length, text);
    for (int32_t i = static_cast<int32_t>(n) - 1; i > 0; i--) {
        const uint8_t byte = r.span<uint8_t>(text + static_cast<uint32_t>(i), 1)[0];
        if (byte != 0 && byte != filler) {
            r.ret(i);
            return;
        }
        put_end_mark(r, text + static_cast<uint32_t>(i));
    }
    r.ret(0);
}

// The text spread over a box of `width` characters: the free cells shared out as gaps between
// and around the characters.
void init_centered_text_element(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::init_centered_text_element);
    const auto [element, x, y, style, text, width] = r.args<uint32_t, int16_t, int16_t, uint8_t, uint32_t, uint8_t>();
    const int32_t n = static_cast<int8_t>(r.call(fn::game_text_length, text));
    const int32_t w = width;
    const int16_t spacing = static_cast<int16_t>((w - n) * cell_width / (n + 1));
    const int32_t offset = static_cast<int8_t>(w * cell_width - (spacing * (n - 1) + n * cell_width)) / 2;
    r.call(scene3d::fn::init_element_with_image, element, static_cast<int16_t>(x + offset), y, style, text);
    r.span<uint8_t>(element + 0x20, 1)[0] = static_cast<uint8_t>(spacing);
}

constexpr uint32_t stage_offset = 0x448, title_column_offset = 0x444, title_row_offset = 0x446;
constexpr uint32_t title_rows_offset = 0xE4;
constexpr uint32_t fixed_titles[] = {0x804EAFE0, 0x804EAFEC, 0x804EAFF8};
// Section 63's title table sits where section 64 keeps its preset images.
constexpr uint32_t stage_titles = ram::preset_images;
constexpr uint32_t titles_per_row = 6;

void get_stage_title_text(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_stage_title_text);
    const auto career = [&](uint32_t offset) { return r.span<uint16_t>(created_player_record_addr + offset, 1)[0]; };
    const uint16_t stage = career(stage_offset);
    if (stage < std::size(fixed_titles)) {
        r.ret(fixed_titles[stage]);
        return;
    }
    const int16_t row = r.span<int16_t>(created_player_record_addr + title_rows_offset + 2u * career(title_row_offset), 1)[0];
    const int32_t k = titles_per_row * row + career(title_column_offset);
    r.ret(uint32_t{r.span<uint32_t>(stage_titles + 4u * static_cast<uint32_t>(k), 1)[0]});
}

constexpr uint32_t element_local = stage_sprite::element_local;
constexpr uint8_t title_style = 5, title_preset = 4;

uint32_t owner_element(const routine& r, const sprite_motion& motion) {
    return r.view<fe_task>(motion.owner_task()).local(element_local);
}

// Parameter non-zero: the stage title, right-aligned at x; zero: the second name from x.
void init_stage_title_element(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::init_stage_title_element);
    const auto [motion, x, y] = r.args<sprite_motion, int16_t, int16_t>();
    const uint32_t element = owner_element(r, motion);
    uint32_t text = current_hub_record(r).addr() + 0x16;
    int32_t at = x;
    if (motion.parameter() != 0) {
        text = r.call(fn::get_stage_title_text);
        at = x - cell_width * static_cast<int32_t>(r.call(fn::game_text_length, text));
    }
    r.span<uint8_t>(element + 0x12, 1)[0] = title_preset;
    r.call(scene3d::fn::init_element_with_image, element, static_cast<int16_t>(at), y, title_style, text);
}

constexpr uint32_t side_value_positions = 0x8042AE7C;

void init_side_value_element(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::init_side_value_element);
    const stage_sprite s = script_sprite(r);
    const uint32_t side = s.slot();
    const auto xy = r.span<int16_t>(side_value_positions + 4 * side, 2);
    const uint16_t value = r.at(us::ram::team_records, side).shootout_goals();
    r.call(scene3d::fn::init_element_style12, s.element(), int16_t{xy[0]}, int16_t{xy[1]}, 8u, 2u, uint32_t{value});
    r.ret(0);
}

void init_name_element(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::init_name_element);
    const stage_sprite s = script_sprite(r);
    const uint32_t name = current_hub_record(r).addr() + 0x0C;
    r.call(scene3d::fn::init_element_from_entry, s.element(), name, name, 30u, 24u, 8u);
    r.call(gfx2d::fn::or_element_flags_0c, s.element(), 16u);
    r.ret(0);
}

} // namespace

routine_table career_text_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(game_text_length),
        US_ROUTINE(copy_game_text),
        US_ROUTINE(append_text),
        US_ROUTINE(raise_text_64),
        US_ROUTINE(compare_game_texts),
        US_ROUTINE(close_text),
        US_ROUTINE(init_centered_text_element),
        US_ROUTINE(get_stage_title_text),
        US_ROUTINE(init_stage_title_element),
        US_ROUTINE(init_side_value_element),
        US_ROUTINE(init_name_element),
    };
    return {texts_section, table};
}

} // namespace us::expansion

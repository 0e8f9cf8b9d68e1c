// The two small team images the match can draw over its picture (beside the score, in the
// penalty scene): one description for both, set and moved by the HUD code, and the texture
// rectangles that draw them once a frame. Each image is 48 x 32 texels, stored bottom row first,
// scaled to the description's width and height and clipped to the 320 x 240 picture.
#include "us_match/routines.hpp"

#include "librecomp/display_list.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/game_state.hpp"
#include "us_common/routine.hpp"

namespace us::match::phase {
namespace {

namespace gfx = recomp::gfx;

constexpr uint32_t image_count = 2;
// The description (overlay BSS): enable bytes, positions (x, y per image), the shared size, and
// the two resources of each image.
constexpr global_array<uint8_t, image_count> image_enabled{0x8026E0C0};
// Each image takes two neighbouring halfwords, x at 2 * i and y at 2 * i + 1. The four of them
// fill the eight bytes up to 0x8026E0CA, where the shared width starts, so a third image would run
// into the size.
constexpr global_array<int16_t, 2 * image_count> image_positions{0x8026E0C2};
constexpr global<int16_t> image_width{0x8026E0CA};
constexpr global<int16_t> image_height{0x8026E0CC};
constexpr global_array<uint32_t, image_count> first_resources{0x8026E0D0};
constexpr global_array<uint32_t, image_count> second_resources{0x8026E0D8};
using ::us::match::ram::team_image_load_list;
using ::us::match::ram::team_images_setup_list;

constexpr float texels_wide = 48.0f;
constexpr float texels_high = 32.0f;
constexpr int32_t last_x = 319;
constexpr int32_t last_y = 239;

// Fills the whole description in one go: both images end up enabled, and the flag for the pair is
// raised last, once resources, places and size are stored. The team numbers are sign-extended
// before the lookups, so a negative one goes out as a full 32-bit negative word.
void store_team_resource_pair_entries(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::store_team_resource_pair_entries);
    const auto [team0, x0, y0, team1, x1, y1, width, height] =
        r.args<int16_t, int16_t, int16_t, int16_t, int16_t, int16_t, int16_t, int16_t>();
    const int16_t teams[image_count] = {team0, team1};
    const int16_t places[image_count][2] = {{x0, y0}, {x1, y1}};
    for (uint32_t i = 0; i < image_count; i++) {
        const auto team = static_cast<uint32_t>(int32_t{teams[i]});
        first_resources(rdram, i, r.who()) = r.call(scene3d::fn::get_team_first_image, team);
        second_resources(rdram, i, r.who()) = r.call(scene3d::fn::get_team_second_image, team);
        image_positions(rdram, 2 * i, r.who()) = places[i][0];
        image_positions(rdram, 2 * i + 1, r.who()) = places[i][1];
        image_enabled(rdram, i, r.who()) = 1;
    }
    image_height(rdram) = height;
    image_width(rdram) = width;
    kernel::ram::team_images_on(rdram) = 1;
    r.ret(1);
}

// Switches one image without touching its place or resources. draw_team_image only tests the byte
// against 0, so a nonzero value of whatever size shows the image.
void store_byte_in_index_table(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::store_byte_in_index_table);
    const auto [image, value] = r.args<int16_t, uint8_t>();
    image_enabled(rdram, static_cast<uint32_t>(int32_t{image}), r.who()) = value;
}

void store_halfword_pair_by_index(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::store_halfword_pair_by_index);
    const auto [image, x, y] = r.args<int16_t, uint16_t, uint16_t>();
    const auto i = static_cast<uint32_t>(int32_t{image});
    // The index was sign-extended and then made unsigned, so this one comparison stops both ends:
    // 2 is too large, and -1 arrives as 0xFFFFFFFF.
    if (i >= image_count) [[unlikely]] {
        r.fatal("image %d is not one of the two team images\n", int32_t{image});
    }
    image_positions(rdram, 2 * i, r.who()) = static_cast<int16_t>(x);
    image_positions(rdram, 2 * i + 1, r.who()) = static_cast<int16_t>(y);
}

// Lowers only the flag for the pair. The enable bytes, places and resources keep their values, and
// draw_team_images does not test this flag itself.
void clear_flag_byte_80087ac1(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clear_flag_byte_80087ac1);
    kernel::ram::team_images_on(rdram) = 0;
}

void draw_team_image(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::draw_team_image);
    const auto [list_word, image] = r.args<uint32_t, int16_t>();
    const auto i = static_cast<uint32_t>(int32_t{image});
    int32_t x = image_positions(rdram, 2 * i, r.who()).get();
    int32_t y = image_positions(rdram, 2 * i + 1, r.who()).get();
    const int32_t w = image_width(rdram);
    const int32_t h = image_height(rdram);
    if (image_enabled(rdram, i, r.who()) == 0 || x >= last_x || y >= last_y) {
        return;
    }
    // A size of 0 or less gives no rectangle (and no texel step to divide by).
    if (w <= 0 || h <= 0) {
        return;
    }
    const float sx = texels_wide / static_cast<float>(w);
    const float sy = texels_high / static_cast<float>(h);
    // The far edges are worked out from the unclipped x and y, so this must come before those are
    // raised to 0. With x = -10 and w = 48 the right edge is 38; after the clamp it would be 48
    // and the image would stretch. At the other side x = 300 gives 348, which is cut to 319.
    const int32_t right = x + w >= last_x + 1 ? last_x : x + w;
    const int32_t bottom = y + h >= last_y + 1 ? last_y : y + h;
    if (right < 1 || bottom < 1) {
        return;
    }
    // The part cut off at the left or top is kept in screen units and becomes a starting offset in
    // the texture. For w = 24, sx is 2, so x = -6 skips 12 texels and s becomes 6 * 2 * 32 = 384.
    int32_t s0 = 0;
    int32_t t0 = 0;
    if (x < 0) {
        s0 = -x;
        x = 0;
    }
    if (y < 0) {
        t0 = -y;
        y = 0;
    }
    // High resolution doubles the scale of the rectangle's corners, which carry two fraction bits,
    // so the texel step per pixel is halved to cover the same image: 1024 is one texel per pixel,
    // 512 half a texel.
    const bool high = game_state::current(r).high_resolution() != 0;
    const uint32_t shift = high ? 3 : 2;
    const float step = high ? 512.0f : 1024.0f;
    const auto c = [shift](int32_t v) { return static_cast<uint32_t>(v) << shift; };
    // The texture is stepped from its last row upwards.
    const auto s = static_cast<uint32_t>(static_cast<int32_t>(static_cast<float>(s0) * sx * 32.0f));
    // Row 31 is the top of the picture, so rows cut off at the top are subtracted. The result can
    // fall just below 0 (h = 64 and y = -63 give -16), and dtdy is negative, hence the 0xFFFF
    // masks below that keep their sign bits out of the upper halves.
    const auto t = static_cast<uint32_t>(static_cast<int32_t>((31.0f - static_cast<float>(t0) * sy) * 32.0f));
    const auto dsdx = static_cast<uint32_t>(static_cast<int32_t>(step * sx));
    const auto dtdy = static_cast<uint32_t>(static_cast<int32_t>(-step * sy));
    // The commands run in this order: both address words are set before the load list is called,
    // and the two half words must directly follow the rectangle, whose texture start and steps
    // they carry. The exclusive-or and the addition do the same in 32 bits: each flips the top
    // bit, turning 0x80123456 into 0x00123456.
    gfx::append(rdram, list_word,
                {gfx::move_word(6, 11 * 4, second_resources(rdram, i, r.who()) ^ 0x80000000u),
                 gfx::move_word(6, 5 * 4, first_resources(rdram, i, r.who()) + 0x80000000u),
                 gfx::call_display_list(team_image_load_list), gfx::texture_rectangle(c(x), c(y), c(right), c(bottom), 0),
                 gfx::rdp_half_1(s << 16 | (t & 0xFFFF)), gfx::rdp_half_2(dsdx << 16 | (dtdy & 0xFFFF))},
                r.who());
}

void draw_team_images(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::draw_team_images);
    // This is the address of the list head, not the head itself, so the appends here and those
    // inside draw_team_image all work on the same head.
    const uint32_t list_word = kernel::ram::dl_head.addr;
    r.call(kernel::fn::emit_frame_setup_call);
    gfx::append(rdram, list_word, {gfx::call_display_list(team_images_setup_list)}, r.who());
    for (uint32_t i = 0; i < image_count; i++) {
        r.call(fn::draw_team_image, list_word, i);
    }
    gfx::append(rdram, list_word, {gfx::pipe_sync()}, r.who());
}

} // namespace

routine_table team_image_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(store_team_resource_pair_entries), US_ROUTINE(store_byte_in_index_table),
        US_ROUTINE(store_halfword_pair_by_index),     US_ROUTINE(clear_flag_byte_80087ac1),
        US_ROUTINE(draw_team_image),                  US_ROUTINE(draw_team_images),
    };
    return {match_actions_section, table};
}

} // namespace us::match::phase

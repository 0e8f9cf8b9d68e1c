// The scene's colour scale and its four stored colour triples, whose scaled channels the 3D
// engine's light, fog and environment commands read, and the stadium palette re-coloured by the
// same scale, plainly or blended towards the fog colour.
#include "us_engine/routines.hpp"

#include <cmath>
#include <cstring>

#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/routine.hpp"

namespace us::gfx2d {
namespace {

// Keeps four source colours and one scale in game memory and derives scaled copies from them, then
// recolours a 256-entry palette with the same scale. Setting the scale refreshes all four scaled
// colours, while setting one colour refreshes only its own. Sources are kept apart from results in
// both the colours and the palette, so repeated updates do not compound. The palette is not
// refreshed by a scale change: one of its two routines has to run afterwards, and the fogged one
// reads the already scaled fog colour.
constexpr uint32_t triple_count = 4;
constexpr uint32_t palette_entries = 256;

// 1/255 as the game stores it; the scale is on 0-255 but the palettes divide by 256.
float one_255th() {
    // Copying the bits fixes the exact multiplier. Results are truncated afterwards, so a slightly
    // different constant could move a channel by one.
    constexpr uint32_t bits = 0x3B808081u;
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}
// Because of this divisor a scale of 255 is just under 1 for the palette: a channel of 31 becomes
// 30.88 and truncates to 30.
constexpr float one_256th = 1.0f / 256.0f;

mem_ref<int32_t> triple_channel(uint8_t* rdram, uint32_t triple, uint32_t channel) {
    // Three 4-byte channels make a 12-byte triple, so channel 1 of triple 2 is at offset 28.
    return {rdram, ram::colour_triples + 12 * triple + 4 * channel};
}
mem_ref<int32_t> scale_channel(uint8_t* rdram, uint32_t channel) {
    // Each channel's address comes from a table, so the three words need not be adjacent.
    return {rdram, scene3d::ram::colour_scale[channel]};
}

void rescale_triple(const routine& r, uint32_t triple) {
    uint8_t* rdram = r.rdram();
    const uint32_t* to = ram::scaled_triple_words[triple];
    // Passes the stored colour by value and the addresses for the scaled copy. The stored triple
    // is not modified, so the next scale starts from the full colour.
    r.call(fn::scale_colour_triple, triple_channel(rdram, triple, 0).get(), triple_channel(rdram, triple, 1).get(),
           triple_channel(rdram, triple, 2).get(), to[0], to[1], to[2]);
}

void scale_colour_triple(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::scale_colour_triple);
    const auto [red, green, blue, to_red, to_green, to_blue] =
        r.args<int32_t, int32_t, int32_t, uint32_t, uint32_t, uint32_t>();
    const int32_t colour[3] = {red, green, blue};
    const uint32_t to[3] = {to_red, to_green, to_blue};
    for (uint32_t c = 0; c < 3; c++) {
        // A channel of 200 under a scale of 128 gives 200 / 255 * 128, about 100.4, and is stored
        // as 100. With both at 255 the result is 255.
        const float scaled = static_cast<float>(colour[c]) * one_255th() *
                             static_cast<float>(scale_channel(rdram, c).get());
        r.require(to[c], 4);
        store<int32_t>(rdram, to[c], recomp::trunc_w(scaled));
    }
}

void set_colour_scale(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_colour_scale);
    const auto [red, green, blue] = r.args<int32_t, int32_t, int32_t>();
    scale_channel(rdram, 0) = red;
    scale_channel(rdram, 1) = green;
    scale_channel(rdram, 2) = blue;
    // The scale must be in memory before this loop, since scale_colour_triple reads it from there
    // and does not receive it as an argument.
    for (uint32_t t = 0; t < triple_count; t++) {
        rescale_triple(r, t);
    }
}

void set_triple(const routine& r, uint32_t triple) {
    const auto [red, green, blue] = r.args<int32_t, int32_t, int32_t>();
    // The colour is stored first because rescale_triple reads it back from memory.
    triple_channel(r.rdram(), triple, 0) = red;
    triple_channel(r.rdram(), triple, 1) = green;
    triple_channel(r.rdram(), triple, 2) = blue;
    rescale_triple(r, triple);
}

void set_colour_triple_0(uint8_t* rdram, recomp_context* ctx) { set_triple(routine(rdram, ctx, fn::set_colour_triple_0), 0); }
void set_colour_triple_1(uint8_t* rdram, recomp_context* ctx) { set_triple(routine(rdram, ctx, fn::set_colour_triple_1), 1); }
// Triple 2 is the one whose scaled words fog_stadium_palette blends in.
void set_fog_colour(uint8_t* rdram, recomp_context* ctx) { set_triple(routine(rdram, ctx, fn::set_fog_colour), 2); }
void set_colour_triple_3(uint8_t* rdram, recomp_context* ctx) { set_triple(routine(rdram, ctx, fn::set_colour_triple_3), 3); }

// A 16-bit colour's channels as 0-248 values; alpha is ignored.
void call_with_rgba16(const routine& r, fn_addr setter) {
    const uint32_t c = r.arg<uint16_t>();
    // Five-bit channels are moved to the top of a byte with the low three bits zero. 0xFFFF
    // therefore gives 248 per channel, not 255, and as a scale it turns a 255 channel into 248.
    r.call(setter, static_cast<int32_t>((c >> 8) & 0xF8), static_cast<int32_t>((c >> 3) & 0xF8),
           static_cast<int32_t>((c & 0x3E) << 2));
}

void set_colour_scale_rgba16(uint8_t* rdram, recomp_context* ctx) {
    call_with_rgba16(routine(rdram, ctx, fn::set_colour_scale_rgba16), fn::set_colour_scale);
}
void set_colour_triple_0_rgba16(uint8_t* rdram, recomp_context* ctx) {
    call_with_rgba16(routine(rdram, ctx, fn::set_colour_triple_0_rgba16), fn::set_colour_triple_0);
}
void set_colour_triple_1_rgba16(uint8_t* rdram, recomp_context* ctx) {
    call_with_rgba16(routine(rdram, ctx, fn::set_colour_triple_1_rgba16), fn::set_colour_triple_1);
}
void set_fog_colour_rgba16(uint8_t* rdram, recomp_context* ctx) {
    call_with_rgba16(routine(rdram, ctx, fn::set_fog_colour_rgba16), fn::set_fog_colour);
}
void set_colour_triple_3_rgba16(uint8_t* rdram, recomp_context* ctx) {
    call_with_rgba16(routine(rdram, ctx, fn::set_colour_triple_3_rgba16), fn::set_colour_triple_3);
}

// Each entry: channel x k x scale + fog x d, truncated; the word is built in 32 bits, so a
// channel above 31 spills into its neighbour as on the console.
void recolour_palette(const routine& r, float k, const int32_t fog[3], float d) {
    uint8_t* rdram = r.rdram();
    const uint32_t live = scene3d::ram::panorama_palette(rdram);
    // Reads from the untouched copy and writes the live palette, so each call starts again from
    // the original colours.
    const mem_span<uint16_t> source = r.span<uint16_t>(scene3d::ram::panorama_palette_copy(rdram), palette_entries);
    const mem_span<uint16_t> target = r.span<uint16_t>(live, palette_entries);
    float m[3];
    for (uint32_t c = 0; c < 3; c++) {
        m[c] = static_cast<float>(scale_channel(rdram, c).get()) * one_256th;
    }
    for (uint32_t i = 0; i < palette_entries; i++) {
        const uint32_t c = source[i];
        const uint32_t channels[3] = {c >> 11, (c >> 6) & 31, (c >> 1) & 31};
        // Starts with the lowest bit set, so each entry comes out with alpha 1 whatever its source
        // had.
        uint32_t word = 1;
        for (uint32_t ch = 0; ch < 3; ch++) {
            // A channel of 20 with k 0.75 and a scale of 128 gives 7.5; fog of 8 at d 0.25 adds 2,
            // and 9.5 truncates to 9.
            float v = static_cast<float>(channels[ch]) * k * m[ch];
            if (fog != nullptr) {
                v = v + static_cast<float>(fog[ch]) * d;
            }
            // The shifts are 11, 6 and 1 for red, green and blue, the reverse of the unpacking
            // above.
            word |= static_cast<uint32_t>(recomp::trunc_w(v)) << (11 - 5 * ch);
        }
        target[i] = static_cast<uint16_t>(word);
    }
}

void tint_stadium_palette(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::tint_stadium_palette);
    // A zero palette address means there is nothing to recolour.
    if (scene3d::ram::panorama_palette(rdram) == 0) {
        return;
    }
    // With k at 1 and no fog, only the colour scale acts on the palette.
    recolour_palette(r, 1.0f, nullptr, 0.0f);
}

void fog_stadium_palette(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::fog_stadium_palette);
    if (scene3d::ram::panorama_palette(rdram) == 0) {
        return;
    }
    // Dropping three bits brings 0-255 channels to the palette's 0-31. These words already include
    // the colour scale, which is why recolour_palette does not apply it to the fog.
    const int32_t fog[3] = {load<int32_t>(rdram, ram::scaled_triple_words[2][0]) >> 3,
                            load<int32_t>(rdram, ram::scaled_triple_words[2][1]) >> 3,
                            load<int32_t>(rdram, ram::scaled_triple_words[2][2]) >> 3};
    const float w1 = load<float>(rdram, scene3d::ram::cameras.back[2]);
    const float w2 = load<float>(rdram, scene3d::ram::cameras.back[0]);
    const float q1 = load<float>(rdram, scene3d::ram::cameras.eye[2]);
    const float q2 = load<float>(rdram, scene3d::ram::cameras.eye[0]);
    // The sign of each back component picks which of the two extents on that axis is measured
    // against the eye position.
    const int32_t e1 = w1 < 0.0f ? ram::fog_extent_1_negative(rdram) : ram::fog_extent_1_positive(rdram);
    const int32_t e2 = w2 < 0.0f ? ram::fog_extent_2_negative(rdram) : ram::fog_extent_2_positive(rdram);
    const float a1 = std::fabs(w1);
    const float a2 = std::fabs(w2);
    const float d1 = std::fabs(static_cast<float>(e1) - q1);
    const float d2 = std::fabs(static_cast<float>(e2) - q2);
    // Dividing each magnitude by this sum makes the two weights add up to 1, so the axis the
    // camera is more aligned with counts for more.
    const float s = a1 + a2;
    const int32_t n = ram::fog_extent_1_negative(rdram);
    float d = 0.0f;
    // Avoids dividing by a near-zero sum or a non-positive extent. When it fails d stays 0, and
    // the result matches tint_stadium_palette.
    if (s * s > 0.00001f && s * s > 0.0001f && n > 0) {
        // Half the weighted distance, as a share of n. Distances 400 and 200 with components 0.6
        // and 0.2 give 300 + 50, halved to 175; with n at 1000, d is 0.175.
        d = (d1 * a1 / s + d2 * a2 / s) * 0.5f / static_cast<float>(n);
    }
    // The two weights add up to 1: a d of 0.175 keeps 82.5% of the scaled colour and adds 17.5% of
    // the fog.
    recolour_palette(r, 1.0f - d, fog, d);
}

} // namespace

// Lists both the three-channel setters and their 16-bit forms, which unpack one colour and call
// the matching setter.
routine_table stadium_colour_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(scale_colour_triple),
        US_ROUTINE(tint_stadium_palette),
        US_ROUTINE(fog_stadium_palette),
        US_ROUTINE(set_colour_scale_rgba16),
        US_ROUTINE(set_colour_scale),
        US_ROUTINE(set_colour_triple_0_rgba16),
        US_ROUTINE(set_colour_triple_0),
        US_ROUTINE(set_colour_triple_1_rgba16),
        US_ROUTINE(set_colour_triple_1),
        US_ROUTINE(set_fog_colour_rgba16),
        US_ROUTINE(set_fog_colour),
        US_ROUTINE(set_colour_triple_3_rgba16),
        US_ROUTINE(set_colour_triple_3),
    };
    return {main_segment, table};
}

} // namespace us::gfx2d

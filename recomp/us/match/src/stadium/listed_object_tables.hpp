#pragma once
// The listed objects high above ten stadiums' stands. Two stadiums' placements are the game's
// own; the other eight are laid out over each stadium's extent on the rectangle of its stands
// (rows along both long sides and across both ends), so they stand approximately where the game
// has them.
#include <array>

#include "stadium_builders.hpp"

namespace us::match::stadium {

inline constexpr listed_object listed_objects_521[] = {
    {{558.05096f, 214.89323f, -626.8262f}, {0.024999999f, 0.024999999f, 0.0099999895f}},
    {{-558.0506f, 214.89323f, -626.8262f}, {0.024999999f, 0.024999999f, 0.0099999895f}},
    {{-559.10004f, 215.61266f, 625.0743f}, {0.024999999f, 0.024999999f, 0.01f}},
    {{562.2739f, 215.61266f, 632.33246f}, {0.024999999f, 0.024999999f, 0.01f}},
};

inline constexpr listed_object listed_objects_525[] = {
    {{-763.06793f, 400.21042f, -803.1261f}, {0.01585038f, 0.0129237f, 0.01f}},
    {{559.56885f, 330.61627f, -752.4343f}, {0.01585038f, 0.0129237f, 0.01f}},
    {{532.63586f, 339.75366f, 761.1606f}, {0.01585038f, 0.0129237f, 0.01f}},
    {{-764.3333f, 400.21042f, 802.22156f}, {0.01585038f, 0.0129237f, 0.01f}},
};

// A stadium's rectangle: `side_rows` objects along each long side (x at the extent's ends, z
// spread inside the ends), `near_end` across the end at z_min and `far_end` across the end at
// z_max (x spread inside the sides). Height and scale rise with z over their ranges, so a
// rectangle over a range symmetric in x is its own mirror image.
struct listed_layout {
    uint32_t side_rows, near_end, far_end;
    float x_min, x_max, y_min, y_max, z_min, z_max, scale_min, scale_max;
};

template <uint32_t N>
constexpr std::array<listed_object, N> laid_out(const listed_layout& l) {
    std::array<listed_object, N> out{};
    uint32_t n = 0;
    const auto place = [&](float x, float z) {
        const float t = (z - l.z_min) / (l.z_max - l.z_min);
        const float s = l.scale_min + t * (l.scale_max - l.scale_min);
        out[n++] = {{x, l.y_min + t * (l.y_max - l.y_min), z}, {s, s, s}};
    };
    for (uint32_t i = 0; i < l.side_rows; i++) {
        const float z = l.z_min + (l.z_max - l.z_min) * static_cast<float>(i + 1) / static_cast<float>(l.side_rows + 1);
        place(l.x_min, z);
        place(l.x_max, z);
    }
    for (const auto& [count, z] : {std::pair{l.near_end, l.z_min}, std::pair{l.far_end, l.z_max}}) {
        for (uint32_t j = 0; j < count; j++) {
            // Spread from the middle out, so that the x of a pair only differs in sign.
            const float half = 0.5f * (l.x_max - l.x_min);
            const float mid = 0.5f * (l.x_max + l.x_min);
            const float step = 2.0f * half / static_cast<float>(count + 1);
            place(mid - half + step * static_cast<float>(j + 1), z);
        }
    }
    return n == N ? out : throw "the layout places a different number of objects";
}

inline constexpr auto listed_objects_522 = laid_out<16>({5, 3, 3, -623.6f, 623.6f, 370.9f, 382.6f, -787.6f, 787.6f, 0.01f, 0.01f});
inline constexpr auto listed_objects_523 = laid_out<18>({6, 3, 3, -429.0f, 429.0f, 192.5f, 192.5f, -569.0f, 569.0f, 0.01f, 0.01f});
inline constexpr auto listed_objects_524 = laid_out<20>({6, 4, 4, -606.2f, 606.2f, 265.3f, 265.7f, -415.5f, 452.5f, 0.01f, 0.01f});
inline constexpr auto listed_objects_526 = laid_out<20>({6, 4, 4, -413.2f, 413.2f, 370.7f, 370.9f, -605.3f, 605.3f, 0.01f, 0.01f});
inline constexpr auto listed_objects_527 = laid_out<19>({6, 4, 3, -1108.7f, 795.4f, 218.3f, 494.7f, -1009.2f, 1207.9f, 0.01f, 0.02f});
inline constexpr auto listed_objects_528 = laid_out<18>({5, 4, 4, -842.4f, 842.4f, 304.0f, 304.0f, -524.3f, 552.9f, 0.01f, 0.01f});
inline constexpr auto listed_objects_529 = laid_out<8>({2, 2, 2, -412.4f, 411.0f, 398.3f, 401.0f, -578.4f, 579.5f, 0.01f, 0.01f});
inline constexpr auto listed_objects_530 = laid_out<8>({2, 2, 2, -509.6f, 509.6f, 327.9f, 327.9f, -552.3f, 551.2f, 0.01f, 0.03f});

inline constexpr listed_builder listed_builders[] = {
    {s16::fn::build_listed_objects_521, {521, 48, 0}, listed_objects_521},
    {s16::fn::build_listed_objects_522, {522, 48, 0}, listed_objects_522},
    {s16::fn::build_listed_objects_523, {523, 48, 0}, listed_objects_523},
    {s16::fn::build_listed_objects_524, {524, 48, 0}, listed_objects_524},
    {s16::fn::build_listed_objects_525, {525, 48, 0}, listed_objects_525},
    {s16::fn::build_listed_objects_526, {526, 48, 0}, listed_objects_526},
    {s16::fn::build_listed_objects_527, {527, 48, 0}, listed_objects_527},
    {s16::fn::build_listed_objects_528, {528, 48, 0}, listed_objects_528},
    {s16::fn::build_listed_objects_529, {529, 48, 0}, listed_objects_529},
    {s16::fn::build_listed_objects_530, {530, 48, 0}, listed_objects_530},
};

} // namespace us::match::stadium

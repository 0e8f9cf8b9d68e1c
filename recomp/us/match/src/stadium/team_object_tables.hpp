#pragma once
// The team objects of the ten stadiums that show the teams at both ends of the ground: per side
// three compound objects in a row behind the goal line and two grid objects further out and
// higher, side 1's at negative z and side 0's at positive z. Two stadiums' placements are the
// game's own; the other eight are laid out to the same pattern over each stadium's extent, so
// their decorations stand approximately where the game has them.
#include <array>

#include "stadium_builders.hpp"

namespace us::match::stadium {

namespace hooks {
inline constexpr const routine_id* side0_grid = &scene3d::fn::show_display_screen_1;
inline constexpr const routine_id* side1_grid = &scene3d::fn::show_display_screen_2;
inline constexpr const routine_id* side0_compound = &scene3d::fn::show_cloth_still;
inline constexpr const routine_id* side1_compound = &scene3d::fn::scroll_cloth_a;
inline constexpr const routine_id* side0_compound_b = &scene3d::fn::scroll_cloth_b;
inline constexpr const routine_id* side1_compound_b = &scene3d::fn::scroll_cloth_c;
} // namespace hooks

constexpr spawner compound = spawner::compound;
constexpr spawner grid = spawner::grid;

inline constexpr team_object team_objects_507[] = {
    {compound, 1, hooks::side1_compound, {69.32868f, 18.41469f, -788.05695f}, {-0.15868805f, -0.42261854f, 0.8923069f}, {-0.07399751f, 0.90630764f, 0.4160899f}, {0.099999905f, 0.1f, 0.1f}},
    {compound, 1, hooks::side1_compound, {3.26895f, 18.41469f, -790.2533f}, {0.0f, -0.4226183f, 0.90630776f}, {0.0f, 0.90630776f, 0.4226183f}, {0.1f, 0.1f, 0.1f}},
    {compound, 1, hooks::side1_compound, {-73.62025f, 18.41469f, -787.0042f}, {0.18183172f, -0.42261833f, 0.88788f}, {0.08478954f, 0.90630776f, 0.41402534f}, {0.1f, 0.1f, 0.1f}},
    {compound, 0, hooks::side0_compound, {69.32868f, 18.41469f, 788.057f}, {-0.18715595f, -0.4226185f, -0.88677293f}, {-0.08727231f, 0.9063077f, -0.4135093f}, {0.0999998f, 0.1f, 0.099999905f}},
    {compound, 0, hooks::side0_compound, {3.26895f, 18.41469f, 790.33844f}, {-2.3689904e-07f, -0.4226183f, -0.90630776f}, {-1.1046785e-07f, 0.90630776f, -0.4226183f}, {0.1f, 0.1f, 0.1f}},
    {compound, 0, hooks::side0_compound, {-73.62025f, 18.41469f, 786.9459f}, {0.18538247f, -0.42261845f, -0.8871454f}, {0.08644531f, 0.9063077f, -0.4136829f}, {0.099999905f, 0.1f, 0.1f}},
    {grid, 1, hooks::side1_grid, {156.18579f, 52.9882f, -820.2823f}, {-0.14243399f, 0.8478933f, 0.51067555f}, {0.22779395f, 0.5301669f, -0.81672084f}, {0.05999988f, 0.05999988f, 0.05999994f}},
    {grid, 1, hooks::side1_grid, {-154.5626f, 55.40489f, -825.5033f}, {0.14345591f, 0.84789336f, 0.5103893f}, {-0.22942838f, 0.5301668f, -0.8162633f}, {0.059999578f, 0.059999697f, 0.05999994f}},
    {grid, 0, hooks::side0_grid, {156.18578f, 52.40299f, 820.282f}, {-0.13994938f, 0.8479648f, -0.5112434f}, {0.22388753f, 0.53005254f, 0.8178745f}, {0.05999916f, 0.05999928f, 0.059999578f}},
    {grid, 0, hooks::side0_grid, {-164.16264f, 54.85759f, 820.7029f}, {0.14345615f, 0.84789336f, -0.51038927f}, {-0.22942875f, 0.5301668f, 0.8162632f}, {0.059999578f, 0.059999697f, 0.05999994f}},
};

inline constexpr team_object team_objects_518[] = {
    {grid, 1, hooks::side1_grid, {156.33183f, 73.19986f, -695.0338f}, {-1.0176895e-07f, 0.79801935f, 0.60263187f}, {1.6372663e-07f, 0.60263187f, -0.79801935f}, {0.048f, 0.048f, 0.048f}},
    {grid, 1, hooks::side1_grid, {-156.332f, 72.51122f, -696.66785f}, {3.6741062e-07f, 0.8028143f, 0.59622914f}, {-5.5325893e-07f, 0.59622914f, -0.8028143f}, {0.048f, 0.048f, 0.048f}},
    {grid, 0, hooks::side0_grid, {164.64703f, 69.32918f, 682.6785f}, {0.0002654021f, 0.8257782f, -0.563995f}, {-0.00038859076f, 0.56399506f, 0.82577807f}, {0.048f, 0.047999937f, 0.048f}},
    {grid, 0, hooks::side0_grid, {-156.33199f, 69.12716f, 683.85986f}, {-0.0011019034f, 0.8260135f, -0.5636493f}, {-0.0013161292f, 0.5636479f, 0.8260141f}, {0.048f, 0.047999937f, 0.047999937f}},
};

// The extent of a stadium's team objects and the look of its grid objects.
struct team_layout {
    float x_min, x_max, y_min, y_max, z_min, z_max;
    float grid_scale;
    bool second_kind;  // its compound objects animate with the second kind of hook
    bool wide_grid_0;  // side 0's grid objects are wider and deeper (0.054)
};

// The layout the game's own tables follow: the compound row stands a little inside the end
// (z 0.96 of it), low (y at the bottom of the extent), across the middle 45 % of the width,
// leaning back toward the pitch; the grid objects stand at the corners of the extent, high,
// tilted down at the pitch.
constexpr std::array<team_object, 10> laid_out(const team_layout& l) {
    constexpr float lean_y = 0.4226183f, lean_z = 0.90630776f;
    constexpr float tilt_y = 0.8479f, tilt_z = 0.5301f;
    const float compound_x[3] = {0.45f * l.x_max, 0.225f * (l.x_max + l.x_min), 0.45f * l.x_min};
    const routine_id* compound_hook[2] = {l.second_kind ? hooks::side0_compound_b : hooks::side0_compound,
                                          l.second_kind ? hooks::side1_compound_b : hooks::side1_compound};
    std::array<team_object, 10> out{};
    uint32_t n = 0;
    for (const uint8_t side : {uint8_t{1}, uint8_t{0}}) {
        const float toward = side == 1 ? 1.0f : -1.0f; // toward the pitch along z
        const float end = side == 1 ? l.z_min : l.z_max;
        for (const float x : compound_x) {
            out[n++] = {compound, side, compound_hook[side], {x, l.y_min, 0.96f * end},
                        {0.0f, -lean_y, toward * lean_z}, {0.0f, lean_z, toward * lean_y}, {0.1f, 0.1f, 0.1f}};
        }
    }
    for (const uint8_t side : {uint8_t{1}, uint8_t{0}}) {
        const float toward = side == 1 ? 1.0f : -1.0f;
        const float end = side == 1 ? l.z_min : l.z_max;
        const float wide = side == 0 && l.wide_grid_0 ? 0.054f : l.grid_scale;
        for (const float x : {l.x_max, l.x_min}) {
            out[n++] = {grid, side, side == 1 ? hooks::side1_grid : hooks::side0_grid, {x, l.y_max, end},
                        {0.0f, tilt_y, toward * tilt_z}, {0.0f, tilt_z, -toward * tilt_y}, {wide, l.grid_scale, wide}};
        }
    }
    return out;
}

inline constexpr auto team_objects_508 = laid_out({-139.2f, 121.4f, 19.8f, 50.2f, -627.3f, 627.1f, 0.06f, false, true});
inline constexpr auto team_objects_509 = laid_out({-156.8f, 165.2f, 18.4f, 46.1f, -748.8f, 745.4f, 0.048f, false, false});
inline constexpr auto team_objects_510 = laid_out({-107.2f, 104.0f, 12.4f, 44.0f, -1019.1f, 1023.4f, 0.048f, true, false});
inline constexpr auto team_objects_512 = laid_out({-170.7f, 170.7f, 27.9f, 55.2f, -1086.2f, 1086.2f, 0.048f, true, false});
inline constexpr auto team_objects_513 = laid_out({-156.3f, 164.6f, 18.4f, 44.4f, -735.9f, 735.9f, 0.048f, false, false});
inline constexpr auto team_objects_514 = laid_out({-156.8f, 165.2f, 18.4f, 25.4f, -615.3f, 615.1f, 0.048f, false, false});
inline constexpr auto team_objects_515 = laid_out({-183.5f, 165.3f, 18.4f, 53.7f, -904.0f, 905.0f, 0.06f, false, false});
inline constexpr auto team_objects_517 = laid_out({-134.8f, 149.9f, 25.9f, 45.8f, -779.8f, 781.7f, 0.048f, true, false});

inline constexpr team_builder team_builders[] = {
    {s16::fn::build_team_objects_507, {507, 51328, 0xBD40}, team_objects_507},
    {s16::fn::build_team_objects_508, {508, 78672, 0x12580}, team_objects_508},
    {s16::fn::build_team_objects_509, {509, 81632, 0x12EA0}, team_objects_509},
    {s16::fn::build_team_objects_510, {510, 72224, 0x10910}, team_objects_510},
    {s16::fn::build_team_objects_512, {512, 83792, 0x136B0}, team_objects_512},
    {s16::fn::build_team_objects_513, {513, 60560, 0xE098}, team_objects_513},
    {s16::fn::build_team_objects_514, {514, 83136, 0x13418}, team_objects_514},
    {s16::fn::build_team_objects_515, {515, 82160, 0x130A8}, team_objects_515},
    {s16::fn::build_team_objects_517, {517, 35856, 0x84A8}, team_objects_517},
    {s16::fn::build_team_objects_518, {518, 77408, 0x11FF0}, team_objects_518},
};

} // namespace us::match::stadium

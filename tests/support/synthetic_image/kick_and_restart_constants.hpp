#pragma once
// Kick and restart constants of the synthetic release-A image: the kicks' random draws, the
// clearances, the lob and the charged lob, the polar step tables and the scaled flight plan, the
// receiver passes and the pass accuracy, the set piece's power kick, the juggling tricks and the
// ball's speed curve; the restarts' goal frames, net and offside constants, and the aim marker's
// size and static display lists. Each value is the image's choice (the cartridge carries the real
// ones), taken from what the reading routine does with it; the comment beside each says why.
// Angles are radians.
#include <bit>
#include <cstdint>
#include <initializer_list>
#include <numbers>
#include <vector>

#include "support/rom_builder.hpp"
#include "synthetic_image/match_loading_and_title_demo.hpp"
#include "us_common/addresses/match.hpp"

namespace synthetic_image::kicks_and_restarts {

namespace mram = us::match::ram;
using synthetic_image::data_rom;
using synthetic_image::put_data_f64;
using synthetic_image::put_data_u32;

inline constexpr double pi = std::numbers::pi;
inline constexpr double degree = pi / 180.0;

inline void put_f32(support::RomBuilder& rom, uint32_t vram, float value) {
    put_data_u32(rom, vram, std::bit_cast<uint32_t>(value));
}
inline void put_f32s(support::RomBuilder& rom, uint32_t vram, std::initializer_list<float> v) {
    uint32_t at = vram;
    for (const float f : v) {
        put_f32(rom, at, f);
        at += 4;
    }
}
// Halfwords (signed or not) as the game's data holds them (big-endian).
template <typename T>
std::vector<uint8_t> be_bytes(const std::vector<T>& v) {
    std::vector<uint8_t> b;
    for (const T h : v) {
        b.push_back(static_cast<uint8_t>(static_cast<uint16_t>(h) >> 8));
        b.push_back(static_cast<uint8_t>(h));
    }
    return b;
}
inline void put_s16s(support::RomBuilder& rom, uint32_t vram, std::initializer_list<int16_t> v) {
    rom.put(data_rom(vram), synthetic_image::be_s16s(v));
}

// The ball's speed curve: 102 entries {u16 speed x 4096, u16 distance from the curve's start x
// 16}. The image's choice: a ball that slows evenly from 8 units a frame at step 0 to rest at step
// 101, the distances the running sum of the speeds before each step, so that any window of steps
// the fit picks covers the more ground the earlier it starts (the fit's scale stays positive).
inline constexpr uint32_t speed_curve_entries = 102;
inline constexpr double speed_curve_top = 8.0;
inline double speed_curve_speed(uint32_t i) {
    return speed_curve_top * static_cast<double>(speed_curve_entries - 1 - i) / (speed_curve_entries - 1);
}

// The side kicks' animation runs on one frame a game frame once the ball is played, whatever the
// kicker's rating: the quick kick then turns after the ball from frame 6, the slow one ends at
// frame 40. With no step the move never left its kick frame and the kicker ran on.
inline void put_side_kick_steps(support::RomBuilder& rom) {
    put_f32(rom, mram::side_kick_step.addr, 1.0f);
    put_f32(rom, mram::side_kick_rating_step.addr, 0.0f);
}

// The back-heel turn's held animation runs on one frame a game frame, whatever the player's rating,
// as the side kicks' does: it reaches its kick at frame 4 and hands over to the second animation at
// frame 7. With no step the turn never left its first frame and the holder stood on the ball.
inline void put_back_heel_steps(support::RomBuilder& rom) {
    put_f32(rom, mram::back_heel_step.addr, 1.0f);
    put_f32(rom, mram::back_heel_rating_step.addr, 0.0f);
}

inline void put_kick_constants(support::RomBuilder& rom) {
    // The random draws count whole degrees: `get_random_scaled`(61) spreads a clearance over 60
    // degrees, `get_random_scaled`(30) lifts it up to 29 and the signed draw of 15 turns a tip by
    // up to 14 either way, beside the routines' fixed 15 and 30 degree angles.
    put_data_f64(rom, mram::random_scaled_unit.addr, degree);
    put_data_f64(rom, mram::random_signed_scaled_unit.addr, degree);
    // An opponent within 12 (about a stride and a half) puts a kicker under pressure.
    put_f32(rom, mram::pressure_radius.addr, 12.0f);

    // The clearances. A deflection without the flag rises 10 degrees plus its draw (the flagged
    // one's base is 30); one turned more than 45 degrees off its base heading is pulled back by
    // 45; the flagged deflection keeps 0.6 of the ball's speed (the plain one 0.4).
    put_data_f64(rom, mram::deflection_base_elevation, 10 * degree);
    put_data_f64(rom, mram::deflection_turn_limit, pi / 4);
    put_data_f64(rom, mram::flagged_deflection_speed, 0.6);
    // The speed-factor clearance spreads its 60-degree draw evenly about the facing (offset 30
    // degrees) and rises at least the routine's own 15 degrees.
    put_data_f64(rom, mram::clearance_factor_heading_offset, pi / 6);
    put_data_f64(rom, mram::clearance_factor_lowest_elevation, pi / 12);
    // The fixed clearance tips the ball over the bar: back over the keeper's head (half a turn
    // from his facing, out of the pitch) at 45 degrees and up to 14 more.
    put_data_f64(rom, mram::clearance_fixed_heading_offset, pi);
    put_data_f64(rom, mram::clearance_fixed_elevation, pi / 4);
    // The averaged clearance turns the ball 30 degrees off its own way before the average with
    // the keeper's motion.
    put_data_f64(rom, mram::clearance_averaged_heading_offset, pi / 6);

    // The box pick's chance out of 10 by the attribute byte (0 to 19): one in ten for the
    // lowest, rising a tenth every two values to every time for the highest.
    std::vector<uint8_t> chances;
    for (uint32_t i = 0; i < 20; i++) {
        chances.push_back(static_cast<uint8_t>(1 + i / 2));
    }
    rom.put(data_rom(mram::box_figure_chances), chances);
    // The stick aim's extension needs the stick's magnitude above 78, just past the axis's own
    // 77 (a) and 75 (b) at which the extension starts: a stick pushed fully out along one axis.
    put_data_f64(rom, mram::shot_stick_a_threshold, 78.0);
    put_data_f64(rom, mram::shot_stick_b_threshold, 76.0);

    // The button aims by held buttons (bits 8-11: 0x100 and 0x200 one way and the other along
    // the goal line, 0x400 and 0x800 the wide ones), the same for both control variants: inside
    // the posts (5, half the post's distance) or wide of them (12), the first held bit deciding;
    // no aim bit (or a bit with its opposite) aims at the centre.
    std::vector<int16_t> aims;
    for (uint32_t row = 0; row < 16; row++) {
        const bool a = (row & 1) != 0, b = (row & 2) != 0, c = (row & 4) != 0, d = (row & 8) != 0;
        int16_t v = 0;
        if (a != b) {
            v = a ? 5 : -5;
        } else if (c != d) {
            v = c ? 12 : -12;
        }
        aims.push_back(v);
        aims.push_back(v);
    }
    rom.put(data_rom(mram::shot_button_aims.addr), be_bytes(aims));
    // The zone pairs: a partner in the two central columns within 100 of the goal (rows 0 and
    // 1), fed by a holder level with him or further back, runs at goal; every other pair plays
    // the wide, lane or plain target.
    std::vector<uint8_t> runs(16 * 16, 0);
    for (uint32_t holder = 0; holder < 16; holder++) {
        for (uint32_t partner = 0; partner < 16; partner++) {
            const uint32_t row = partner % 4, column = partner / 4;
            const bool central = column == 1 || column == 2;
            if (central && row <= 1 && holder % 4 >= row) {
                runs[16 * holder + partner] = 1;
            }
        }
    }
    rom.put(data_rom(mram::zone_pair_runs.addr), runs);

    // The lob: a stored elevation below 2 degrees is raised to 2 (the routine's own low
    // elevation); by the control value it rises 20 degrees and 0.01 a point (a lob, above the
    // chip's 0.05); its landing is predicted once it rises more than 5 degrees. The scaled
    // launch's units are degrees, as the shot's are.
    put_data_f64(rom, mram::lob_min_word, 2 * degree);
    put_data_f64(rom, mram::lob_control_scale, 0.01);
    put_data_f64(rom, mram::lob_control_offset, 20 * degree);
    put_data_f64(rom, mram::lob_prediction_floor, 5 * degree);
    put_data_f64(rom, mram::launch_elevation_unit, degree);

    // The charged lob by the hold fraction f (0 to 1): horizontal 2 + 3f, vertical 2 + 2f, under
    // the ball's own gravity of 1/9, so it flies 36 to 72 frames and lands 70 to 360 away.
    put_f32(rom, mram::charged_lob_gravity, 1.0f / 9.0f);
    put_f32(rom, mram::charged_lob_vertical_base, 2.0f);
    put_f32(rom, mram::charged_lob_vertical_slope, 2.0f);
    put_f32(rom, mram::charged_lob_horizontal_base, 2.0f);
    put_f32(rom, mram::charged_lob_horizontal_slope, 3.0f);
    // The power shot's bonus is the two ratings' sum over 105, at full scale (below 2 units), and
    // the power shooter's count runs 30.
    put_f32(rom, mram::power_shot_scale, 1.0f);
    put_f32(rom, mram::power_shot_turn_value, 30.0f);

    // The polar step tables: an angle above a half turn is taken a full turn lower (into -pi to
    // pi), and the code is the angle in the packed kicks' unit, a degree (256 codes a degree).
    put_data_f64(rom, mram::polar_wrap_limit, pi);
    put_data_f64(rom, mram::polar_angle_wrap, 2 * pi);
    put_data_f64(rom, mram::polar_angle_scale, 1.0 / degree);
    // The packed kick's aim fraction by entry: a sixth an entry, the last of the seven at 1.
    put_data_f64(rom, mram::packed_shot_scale, 1.0 / 6.0);
    // The scaled flight plan keeps the table's codes and plans under the ball's own gravity and
    // deceleration at rest (1/9 and 1/60).
    put_f32(rom, mram::plan_elevation_code_scale, 1.0f);
    put_f32(rom, mram::plan_speed_code_scale, 1.0f);
    put_f32(rom, mram::scaled_plan_gravity, 1.0f / 9.0f);
    put_f32(rom, mram::scaled_plan_deceleration, 1.0f / 60.0f);

    // The lead pass aims where the receiver runs in 30 frames and flies 30 frames, rising 0.001
    // more a unit of distance; a lofted pass takes 0.05 of the ball's height off its rise; the
    // kind-1 through pass rises 0.5 and covers at most 4 a frame.
    put_f32(rom, mram::lead_pass_frames, 30.0f);
    put_f32(rom, mram::lead_pass_flight_time, 30.0f);
    put_f32(rom, mram::lead_pass_height_factor, 0.001f);
    put_f32(rom, mram::lofted_pass_height_allowance, 0.05f);
    put_f32(rom, mram::kind_1_through_vertical, 0.5f);
    put_f32(rom, mram::kind_1_through_speed_limit, 4.0f);
    // The lofted passes' speed caps by kick kind, below the lead pass's 6; a through pass a
    // little faster than a requested one.
    put_f32s(rom, mram::requested_pass_speed_caps, {4.0f, 4.5f, 5.0f});
    put_f32s(rom, mram::through_pass_speed_caps, {4.5f, 5.0f, 5.5f});

    // The pass's accuracy: the table part by the opponents' aim style, around the routine's own 3;
    // an inaccurate pass strays up to twice its distance over 50; its speed is {2.0, 1.0} with
    // the ball held, {2.5, 1.0} loose, and up to 3 more with distance (below 6 in all).
    put_s16s(rom, mram::pass_error_table.addr, {2, 3, 3, 4, 4});
    static_assert(mram::pass_error_table.count == 5);
    // The kick-target bonus a kick adds by the opponents' aim style: a step more against the
    // higher styles, beside the bonus player's own draw below 6.
    put_s16s(rom, us::match::s24::ram::target_bonus_table.addr, {1, 1, 2, 2, 3});
    static_assert(us::match::s24::ram::target_bonus_table.count == 5);
    put_f32(rom, mram::pass_lead_divisor, 50.0f);
    put_f32s(rom, mram::held_pass_speed_pair, {2.0f, 1.0f});
    put_f32s(rom, mram::loose_pass_speed_pair, {2.5f, 1.0f});
    put_f32(rom, mram::pass_distance_slope, 3.0f);

    // The set piece's power kick spreads over five steps of 2 degrees centred on the facing. A
    // skilled taker kicks a little harder than the routine's unskilled values (near 5.0 + 0.12 H
    // against 4.8 + 0.1 H; far 4.2 + 0.06 H and 2.7 up against 4 + 0.05 H and 2.6).
    put_data_f64(rom, mram::power_kick_heading_step, 2 * degree);
    put_data_f64(rom, mram::power_kick_heading_offset, 4 * degree);
    put_f32(rom, mram::power_kick_near_base, 5.0f);
    put_f32(rom, mram::power_kick_near_slope, 0.12f);
    put_f32(rom, mram::power_kick_far_base, 4.2f);
    put_f32(rom, mram::power_kick_far_slope, 0.06f);
    put_f32(rom, mram::power_kick_far_vertical, 2.7f);

    // The assisted touches and flicks: each a little above the routine's plain value beside it
    // (plain juggle 1.0/0.1, 1.7/1.2, -0.2/1.5; plain flick 1.2 and 0.2 with factor 1).
    put_f32(rom, mram::assisted_juggle_facing_vertical, 1.2f);
    put_f32(rom, mram::assisted_juggle_facing_size, 0.2f);
    put_f32(rom, mram::assisted_juggle_stick_vertical, 1.9f);
    put_f32(rom, mram::assisted_juggle_stick_size, 1.3f);
    put_f32(rom, mram::assisted_touch_vertical, -0.1f);
    put_f32(rom, mram::assisted_touch_size, 1.6f);
    put_f32(rom, mram::assisted_flick_aim_speed, 1.4f);
    put_f32(rom, mram::assisted_flick_aim_vertical_factor, 1.1f);
    put_f32(rom, mram::assisted_flick_facing_speed, 0.3f);
    put_f32(rom, mram::assisted_flick_facing_vertical_factor, 1.1f);
    // The flick's vertical speed by kick kind: from a knee-high 2.0 for kind 0 up to 3.5.
    put_f32s(rom, mram::flick_vertical_speeds, {2.0f, 2.5f, 3.0f, 3.5f});

    // The juggling tricks (index 0 the plain one, 1-6 the moving tricks, 7-8 the button's):
    // {lateral, height factor, forward}; the plain one half a unit to the side; a touch height of the figure's measure times the factor
    // (knee to head), a little to the side and ahead; each mirrored by the draw's flag.
    const float tricks[9][3] = {{0.5f, 1.0f, 2.0f},  {2.0f, 1.0f, 2.0f},  {-2.0f, 1.0f, 2.0f},
                                {0.0f, 1.5f, 1.0f},  {3.0f, 0.8f, 3.0f},  {-3.0f, 0.8f, 3.0f},
                                {0.0f, 2.0f, 0.5f},  {1.0f, 0.6f, 4.0f},  {-1.0f, 0.6f, 4.0f}};
    for (uint32_t k = 0; k < 9; k++) {
        for (uint32_t j = 0; j < 3; j++) {
            put_f32(rom, mram::trick_records + 12 * k + 4 * j, tricks[k][j]);
        }
        // Running on with the touch carries the ball 2 further along the facing.
        put_f32(rom, mram::trick_forward_factors + 4 * k, 2.0f);
    }
    // The recorded touch rises f at the record's gravity of 0.24: v = sqrt(2 x 0.24 x f).
    put_data_f64(rom, mram::trick_touch_scale, 0.48);

    for (uint32_t i = 0; i < speed_curve_entries; i++) {
        double distance = 0.0;
        for (uint32_t j = 0; j < i; j++) {
            distance += speed_curve_speed(j);
        }
        const auto speed = static_cast<uint32_t>(speed_curve_speed(i) * 4096.0);
        const auto covered = static_cast<uint32_t>(distance * 16.0);
        put_data_u32(rom, mram::ball_speed_curve + 4 * i, (speed << 16) | covered);
    }
}

inline void put_restart_constants(support::RomBuilder& rom) {
    // The side net's hit rumbles as lightly as a contact frame (2; a post 3); a ball dropped from
    // the net rises 0.2 of its speed.
    put_f32(rom, mram::net_rumble_strength.addr, 2.0f);
    put_f32(rom, mram::net_drop_rebound.addr, 0.2f);
    // The net roof sends a ball that falls on it back up at half its speed (the factor negates
    // the falling velocity), as the horizontal speed is halved.
    put_data_f64(rom, mram::net_roof_bounce.addr, -0.5);
    // The frame's intersection needs a line not along the second axis: a slope's run of at least
    // 0.001, the stoppage's own limit for still motion along z.
    put_data_f64(rom, mram::goal_frame_slope_limit.addr, 0.001);
    put_data_f64(rom, mram::stoppage_still_across.addr, 0.001);
    // The offside crossing is taken along the ball's line when it runs within about 84 degrees of
    // straight up the pitch (cos above 0.1), where the line meets the offside line near the ball.
    put_data_f64(rom, mram::offside_forward_threshold.addr, 0.1);
    // The advertising boards round the pitch, 1.4 to 9 high by the routine: 31 beyond each goal
    // line (z = +-540; a gap of 60 either side of the goal, the board behind the goal at 560) and
    // 29 beyond each touch line (x = +-380), in 11 panels {a, b, c, d, from, to} of the plane
    // a x + b y + c z + d = 0, the extent along x for a panel across the pitch, along z for one
    // along it.
    put_s16s(rom, mram::barrier_records.addr,
             {0, 0, 1, -540, -380, -60, 0, 0, 1, -540, 60, 380, 0, 0, 1, -560, -60, 60,
              0, 0, 1, 540, -380, -60, 0, 0, 1, 540, 60, 380, 0, 0, 1, 560, -60, 60,
              1, 0, 0, -380, -540, -180, 1, 0, 0, -380, -180, 180, 1, 0, 0, -380, 180, 540,
              1, 0, 0, 380, -540, 0, 1, 0, 0, 380, 0, 540});
    // The goal frames figures are kept out of, matching the pitch (goal line 509, posts at x =
    // +-37.5): the two side nets from the line 20 deep, and the back net.
    put_s16s(rom, mram::goal_frame_rects_plus_z,
             {529, 509, -40, -36, 529, 509, 36, 40, 531, 527, -40, 40});
    put_s16s(rom, mram::goal_frame_rects_minus_z,
             {-509, -529, -40, -36, -509, -529, 36, 40, -527, -531, -40, 40});
}

// The aim marker's size factor, as its set-up stores it for most phases, and its static display
// lists. The marker's frame list calls two of them for its render set-up before its own loads and
// triangles: the arrow's (textured: the texel, coloured by the vertex's shade, the texture on at
// its full scale) and the quad's (the shade alone, the texture off); each ends with the list's
// end, which returns to the frame list. The other two are the lists of the marker's objects: the
// elevation object's, the image's choice a 40 x 40 square at its origin, as the props' models;
// and the pitch map's aim line, a thin triangle 1024 long from its origin along x and 8 high at
// its start, so that its object's x scale of 1/1024 a unit of length draws it as long as the line
// on the map (one triangle: the 80 bytes before the ball's constants hold its three commands and
// three vertices).
inline void put_aim_marker_data(support::RomBuilder& rom) {
    put_f32(rom, mram::aim_marker_size.addr, 0.07f);
    const auto put_words = [&rom](uint32_t list, std::initializer_list<uint32_t> words) {
        uint32_t at = list;
        for (const uint32_t w : words) {
            put_data_u32(rom, at, w);
            at += 4;
        }
    };
    put_words(mram::aim_arrow_setup_list, {0xE7000000u, 0, combine_texel_by_shade[0], combine_texel_by_shade[1],
                                           0xD7000002u, 0xFFFFFFFFu, 0xDF000000u, 0});
    put_words(mram::aim_quad_setup_list,
              {0xE7000000u, 0, combine_shade[0], combine_shade[1], 0xD7000000u, 0, 0xDF000000u, 0});
    static_assert(mram::aim_quad_setup_list + 32 <= mram::aim_arrow_setup_list);
    static_assert(mram::aim_elevation_list + quad_list_bytes <= mram::aim_quad_setup_list);
    put_quad_list(rom, data_rom(mram::aim_elevation_list), mram::aim_elevation_list, -20, 20, 0, 40);
    constexpr uint32_t line_vertices = mram::aim_line_list + 0x18;
    put_words(mram::aim_line_list, {0x01003006u, line_vertices & 0x1FFFFFFF, // three vertices into slots 0-2
                                    0x05000204u, 0,                          // one triangle
                                    0xDF000000u, 0});
    const int16_t line_points[3][2] = {{0, -4}, {1024, 0}, {0, 4}};
    for (uint32_t v = 0; v < 3; v++) {
        put_words(line_vertices + 16 * v,
                  {uint32_t{static_cast<uint16_t>(line_points[v][0])} << 16 | static_cast<uint16_t>(line_points[v][1]), 0, 0,
                   0xFFFFFFFFu});
    }
    static_assert(line_vertices + 3 * 16 <= mram::aim_line_list + 80, "the ball's constants follow 80 bytes on");
}

// The dead-ball module's data (section 6, which holds the slot while play is stopped). Camera
// headings and distances are degrees and pitch units, as the cameras' own steps (5.0 a frame, the
// goal kick's 180 away) are; the marker's yaws are degrees, the scene objects' unit.
inline constexpr uint32_t dead_ball_section = 6;
inline void put_dead_ball_f64(support::RomBuilder& rom, uint32_t vram, double value) {
    synthetic_image::put_section_f64(rom, dead_ball_section, vram, value);
}
inline void put_dead_ball_u16s(support::RomBuilder& rom, uint32_t vram, const std::vector<uint16_t>& v) {
    rom.put(synthetic_image::in_section(dead_ball_section, vram), be_bytes(v));
}
// An opaque colour of the marker's palettes (5 bits each of red, green and blue, then alpha).
inline constexpr uint16_t rgba5551(uint32_t r, uint32_t g, uint32_t b) {
    return static_cast<uint16_t>((r << 11) | (g << 6) | (b << 1) | 1);
}

inline void put_dead_ball_data(support::RomBuilder& rom) {
    namespace dram = us::match::s6::ram;
    constexpr double to_degrees = 180.0 / pi;
    // The marker's two palettes by side: side 0 from dark to light blue and then white, side 1
    // the same in red; 15 shades a palette (the 16th halfword of each row is unused).
    std::vector<uint16_t> side0, side1;
    for (uint32_t p = 0; p < 2; p++) {
        for (uint32_t i = 0; i < 16; i++) {
            const uint32_t light = 8 + i;
            side0.push_back(p == 0 ? rgba5551(i, i, light) : rgba5551(light, light, light));
            side1.push_back(p == 0 ? rgba5551(light, i, i) : rgba5551(light, light, light));
        }
    }
    put_dead_ball_u16s(rom, dram::aim_team_colours_0, side0);
    put_dead_ball_u16s(rom, dram::aim_team_colours_1, side1);
    // The power bar's 20 colours, from green at power 0 through yellow to red at 19; both sides
    // alike.
    std::vector<uint16_t> power;
    for (uint32_t v = 0; v < 20; v++) {
        power.push_back(v < 10 ? rgba5551(3 * v + 3, 31, 0) : rgba5551(31, 31 - 3 * (v - 10), 0));
    }
    put_dead_ball_u16s(rom, dram::aim_power_colours_0, power);
    put_dead_ball_u16s(rom, dram::aim_power_colours_1, power);

    // The goal kick's turn with the second camera style steps 3 degrees a frame (the first
    // style's 5, a slower sweep); a corner turn's negative heading comes back a full turn.
    put_dead_ball_f64(rom, dram::goal_kick_turn_step.addr, 3.0);
    put_dead_ball_f64(rom, dram::corner_heading_wrap.addr, 360.0);
    // Free-kick view 2 looks from the other side: half a turn from the saved heading.
    put_dead_ball_f64(rom, dram::free_kick_view_turn.addr, 180.0);
    // The wing cameras (zones 9 and 10) close in to 200 and turn to the opponents' bearing to
    // the ball in degrees, a full turn less that bearing (the bearing is radians); a heading past
    // a full turn comes back by one. The far wings (zones 8 and 11) close in to 220, and zone 11
    // mirrors zone 8's 15 degrees off the line (360 - 15).
    put_dead_ball_f64(rom, dram::wing_distance_base.addr, 200.0);
    put_dead_ball_f64(rom, dram::wing_heading_factor_9.addr, to_degrees);
    put_dead_ball_f64(rom, dram::wing_heading_base_9.addr, 360.0);
    put_dead_ball_f64(rom, dram::wing_heading_factor_10.addr, to_degrees);
    put_dead_ball_f64(rom, dram::wing_heading_base_10.addr, 360.0);
    put_dead_ball_f64(rom, dram::wing_heading_wrap.addr, 360.0);
    put_dead_ball_f64(rom, dram::far_wing_distance_base.addr, 220.0);
    put_dead_ball_f64(rom, dram::far_wing_heading_base.addr, 345.0);

    // The marker's scale is its size times the camera's distance over 200 (the marker keeps its
    // size on the screen; at the goal kick's 180 a little below the size).
    put_dead_ball_f64(rom, dram::aim_scale_reference.addr, 200.0);
    // Directions (radians) turn the marker's objects in degrees; the draw turns the base with
    // the factor alone each frame, so the set-up's and the steering's offsets are 0 (left zero).
    put_dead_ball_f64(rom, dram::aim_yaw_factor.addr, to_degrees);
    put_dead_ball_f64(rom, dram::aim_initial_yaw_factor.addr, to_degrees);
    put_dead_ball_f64(rom, dram::computer_aim_yaw_factor.addr, to_degrees);
    put_dead_ball_f64(rom, dram::human_aim_yaw_factor.addr, to_degrees);
    put_dead_ball_f64(rom, dram::aim_line_roll_factor.addr, to_degrees);
    // The stick steers at most about 2 degrees a frame, the buttons' step: the factor times the
    // deflection past 10 squared, 7e-6 x 70^2 = 0.0343 at full deflection.
    put_dead_ball_f64(rom, dram::aim_stick_step_factor.addr, 7e-6);
    // The human's goal-kick sector turns by a full turn, as the computer's does; the turn
    // reverses once the screen angle reaches a half turn; the elevation stops at the routine's
    // own 25 degrees.
    put_dead_ball_f64(rom, dram::human_aim_full_turn.addr, 2 * pi);
    put_dead_ball_f64(rom, dram::aim_screen_turn_threshold.addr, pi);
    put_dead_ball_f64(rom, dram::aim_elevation_limit.addr, 0.4363323);
    // The tilted pitch map's depth: 225 z / (2307 + 0.707 z), a perspective whose far end (z =
    // 509) is 0.73 of the near end's scale, as the map's width shrinks (60 against 82 in the
    // first result), 43 to the far end as the flat map's (0.0845 x 509).
    put_dead_ball_f64(rom, dram::aim_tilted_numerator.addr, 225.0);
    put_dead_ball_f64(rom, dram::aim_tilted_denominator.addr, 2307.0);
}

} // namespace synthetic_image::kicks_and_restarts

#pragma once
// Game addresses of the match overlays: the frame loop's figure handlers (section 2) and the
// match motion library (section 24), with the globals they share.
#include <cstdint>

#include "us_common/record.hpp"
#include "us_common/routine.hpp"

namespace us::match::fn {

// Figure-handler dispatch and the end-of-frame reset (section 2).
US_FN(reset_figure_frame_flags, 0x801E8010);
US_FN(run_match_figure_handlers, 0x801E84BC);

// Angles, distances, pitch regions and team orderings (section 24).
US_FN(get_int_abs, 0x802CAC20);
US_FN(get_wrapped_angle_difference, 0x802CAD78);
US_FN(is_in_own_half, 0x802CAE14);
US_FN(update_team_ball_bearing, 0x802CAE64);
US_FN(get_abs_angle_difference, 0x802CAECC);
US_FN(get_forward_position, 0x802CAEF0);
US_FN(get_sideways_position, 0x802CAF10);
US_FN(find_ball_step_at_height, 0x802CAF30);
US_FN(get_angle_to_point, 0x802CAF8C);
US_FN(get_distance_2d, 0x802CAFBC);
US_FN(get_angle_and_distance_to_point, 0x802CAFF0);
US_FN(get_angle_and_distance_from_position, 0x802CB05C);
US_FN(get_first_ranked_teammate, 0x802CB08C);
US_FN(rank_team_players_by_distance, 0x802CB0DC);
US_FN(sort_team_players_by_distance, 0x802CB1B0);
US_FN(sort_team_players_by_distance_alt, 0x802CB1CC);
US_FN(orient_coordinate_for_team, 0x802CB1EC);
US_FN(orient_coordinate_for_team_2, 0x802CB20C);
US_FN(classify_point_against_rect, 0x802CB22C);
US_FN(classify_point_against_chosen_rect, 0x802CB288);
US_FN(classify_point_against_side_rect, 0x802CB2B8);
US_FN(classify_point_against_other_side_rect, 0x802CB300);
US_FN(get_opposite_team_angle, 0x802CB348);
US_FN(get_angle_sector, 0x802CB388);
US_FN(wrap_angle_0_2pi, 0x802CB438);
US_FN(get_rotated_slot_index, 0x802CB478);
US_FN(get_oriented_x_offset, 0x802CB4C4);
US_FN(count_active_team_figures, 0x802CB4F4);
US_FN(get_signed_angle_sector, 0x802CB900);
US_FN(get_nearer_ball_chaser, 0x802CBC00);
US_FN(compare_distances_to_ball_reference, 0x802CD80C);
US_FN(find_nearest_point_to_ball_reference, 0x802CD880);
US_FN(order_team_players_by_position, 0x802CD99C);
US_FN(fill_team_distance_list, 0x802CEDB8);
US_FN(sort_float_keyed_pairs, 0x802D0770);
US_FN(sort_bytes_ascending, 0x802D0818);
US_FN(measure_team_players_to_ball, 0x802D0888);
US_FN(count_players_near_ball, 0x802D0C5C);

// The camera code's projection of a 3D point record to the screen. Its game address is not
// known, so it stands at a project address until the camera code registers it there.
US_FN(project_point_record_to_screen, 0xC0010000);

} // namespace us::match::fn

namespace us::match::ram {

using namespace ::us::ram;

// The action handler table of the frame loop's data: one routine address per action id 0-200.
constexpr uint32_t action_handler_count = 201;
constexpr global_array<uint32_t, action_handler_count> action_handler_table{0x801ED3B0};

// Penalty-area rectangles {z max, z min, x max, x min}: the area at the +z end, then the -z end.
constexpr uint32_t penalty_area_plus_z = 0x802D1B60;
constexpr uint32_t penalty_area_minus_z = 0x802D1B70;

// The scene byte (4 while the match view is drawn), the 3D point whose screen position the
// distance measure takes, and the figure that stands in for the ball while ball flag 0x1 is set.
constexpr global<uint8_t> scene_byte{0x8013DF2C};
constexpr global<uint32_t> screen_point{0x802B9EB0};
constexpr global<uint32_t> ball_marker{0x802B9EB4};

} // namespace us::match::ram

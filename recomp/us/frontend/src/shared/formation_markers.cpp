// The markers team screens draw per line-up slot on the small perspective pitch: a slot's point
// in the side's formation, one coordinate optionally replaced by a fixed value (the layout
// modes), projected with the markers' own layout; the marker goes there now or takes it as its
// start position for its script to move it there. The slot comes in the script register.
#include "us_frontend/routines.hpp"

#include "library_shared.hpp"

#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/routine.hpp"
#include "us_common/sprites.hpp"
#include "us_common/teams.hpp"

namespace us::frontend::shared {
namespace {

constexpr uint32_t front_end_library_section = 22;

constexpr int16_t left_edge_x = -60;
constexpr int16_t right_edge_x = 60;
constexpr int16_t centre_x = 0;
constexpr uint8_t centre_role = 3;
constexpr int16_t far_y = 300;
constexpr int16_t near_y = -300;

void compute_formation_slot_screen_pos(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::compute_formation_slot_screen_pos);
    const auto [unused, slot, formation, mode] = r.args<uint32_t, int8_t, int8_t, uint8_t>();
    (void)unused;
    const int16_t index = static_cast<int16_t>(formation * 11 + slot);
    int16_t x = r.call<int16_t>(fn::get_formation_entry_x, index);
    int16_t y = r.call<int16_t>(fn::get_formation_entry_y, index);
    switch (mode) {
    case 1:
        x = left_edge_x;
        break;
    case 2:
        x = r.call<uint8_t>(fn::get_formation_entry_byte4, index) == centre_role ? centre_x : right_edge_x;
        break;
    case 3:
        y = far_y;
        break;
    case 4:
        y = near_y;
        break;
    default:
        break;
    }
    r.ret(r.call(fn::project_slot_perspective, slot, formation, x, y, ram::formation_marker_layout));
}

// The slot from the register and the formation of the side being set up, projected in a mode.
uint32_t marker_point(const routine& r, uint8_t mode) {
    const int8_t slot = r.call<int8_t>(frontend::fn::get_script_register);
    const int8_t formation = static_cast<int8_t>(r.at(::us::ram::team_records, side_byte(r.rdram())).formation_index().get());
    return r.call(fn::compute_formation_slot_screen_pos, 0u, slot, formation, mode);
}

void place_formation_marker(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::place_formation_marker);
    const uint32_t sprite = r.arg<uint32_t>();
    const uint32_t p = marker_point(r, 0);
    r.call(frontend::fn::set_fe_sprite_position, sprite, static_cast<int16_t>(p >> 16), static_cast<int16_t>(p));
    r.ret(0);
}

// The kernel's start-position routine shares its slot, so it is reached through the lookup.
void marker_start(uint8_t* rdram, recomp_context* ctx, const routine_id& id, uint8_t mode) {
    const routine r(rdram, ctx, id);
    const uint32_t motion = std::get<1>(r.args<uint32_t, uint32_t>());
    const uint32_t p = marker_point(r, mode);
    r.call(frontend::s17::fn::set_motion_start, motion, static_cast<int16_t>(p >> 16), static_cast<int16_t>(p));
    r.ret(0);
}
void set_formation_marker_start_mode1(uint8_t* rdram, recomp_context* ctx) {
    marker_start(rdram, ctx, fn::set_formation_marker_start_mode1, 1);
}
void set_formation_marker_start_mode2(uint8_t* rdram, recomp_context* ctx) {
    marker_start(rdram, ctx, fn::set_formation_marker_start_mode2, 2);
}
void set_formation_marker_start_mode3(uint8_t* rdram, recomp_context* ctx) {
    marker_start(rdram, ctx, fn::set_formation_marker_start_mode3, 3);
}
void set_formation_marker_start_mode4(uint8_t* rdram, recomp_context* ctx) {
    marker_start(rdram, ctx, fn::set_formation_marker_start_mode4, 4);
}

} // namespace

routine_table formation_marker_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(place_formation_marker),
        US_ROUTINE(set_formation_marker_start_mode1),
        US_ROUTINE(compute_formation_slot_screen_pos),
        US_ROUTINE(set_formation_marker_start_mode2),
        US_ROUTINE(set_formation_marker_start_mode3),
        US_ROUTINE(set_formation_marker_start_mode4),
    };
    return {front_end_library_section, table};
}

} // namespace us::frontend::shared

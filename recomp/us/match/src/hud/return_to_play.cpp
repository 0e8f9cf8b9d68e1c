// The screen set-up after the replay viewer: the match view comes back under HUD mode 4, whose
// screen waits for the transition emblem before play restarts.
#include "hud_access.hpp"
#include "us_match/routines.hpp"

#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/scene3d.hpp"

namespace us::match {
namespace {

constexpr uint8_t after_replay_mode = 4;
constexpr uint8_t overlay_phase_camera = 1;

void start_after_replay_view(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_after_replay_view);
    r.call(scene3d::fn::set_base_lod_level, 0u);
    ram::hud_screen_step(rdram) = 0;
    r.call(fn::start_foul_scene);
    r.call(fn::reset_camera_to_scene_spot);
    r.call(gfx2d::fn::reset_palette_slots);
    r.call(gfx2d::fn::reset_element_pool);
    r.call(engine::fn::reset_all_sprites);
    r.call(engine::fn::set_image_descriptor_table, ram::match_image_descriptors);
    ram::hud_mode(rdram) = after_replay_mode;
    ram::phase_camera_choice(rdram) = overlay_phase_camera;
}

} // namespace

routine_table return_to_play_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(start_after_replay_view),
    };
    return {match_frame_loop_section, table};
}

} // namespace us::match

#pragma once
// What the pre-match screens share: the menu code of one controller, the side shown in each
// display slot, and the two ends of the road to a match (the controller-pak check with its
// notice that waits for A, and the front end's exit to the match after 38 frames of shut-down).
#include <cstdint>

#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/expansion.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/prematch_screens.hpp"
#include "us_common/frontend_records.hpp"
#include "us_common/game_state.hpp"
#include "us_common/routine.hpp"
#include "us_common/scene_object.hpp"

namespace us::screens::prematch {

constexpr uint16_t button_a = 0x8000, button_b = 0x4000, button_start = 0x1000;
constexpr int16_t entry_effect_frames = 40;
// Bit 0 of the front end's status halfword stays set while the entry effect runs.
constexpr uint16_t entry_effect_running = 0x0001;
// Layers 3 and 4 scroll and the layer 1 effect runs while a pre-match screen is up.
constexpr uint8_t screen_layer_effects = 3;
constexpr uint32_t sides = 2;
// The notice the front-end kernel shows when a controller pak is missing.
constexpr uint32_t pak_notice_graphic = expansion::ram::slot_message_graphic;

// The display slot (0 or 1) of each side; a slot past 1 ends the routine that reads it.
constexpr global_array<uint8_t, sides> display_slots{frontend::shared::ram::side_image_values};

// For each display slot the side shown there.
inline void map_display_slots(const routine& r, const global_array<uint8_t, sides>& slot_side) {
    for (uint8_t side = 0; side < sides; side++) {
        r.at(slot_side, r.at(display_slots, side)) = side;
    }
}

// The new buttons of controller `c` (its input record) and of its menu repeat record.
inline uint16_t pad_buttons(const routine& r, uint32_t c) { return r.at(::us::ram::controller_inputs, c).pressed(); }
inline uint16_t repeat_buttons(const routine& r, uint32_t c) {
    return r.at(::us::ram::input_repeat_records, c).pressed();
}

// The game state's halfword +0x1C that every pre-match set-up sets.
inline void mark_screen_set_up(const routine& r) { r.view<game_state>(game_state_addr).scheduler_running() = 1; }

inline bool entry_effect_done(const routine& r) {
    return (frontend::ram::fe_status(r.rdram()) & entry_effect_running) == 0;
}

// The squad plates of both sides, built one after the other by the shared plate builder: side
// 0's at once, side 1's once the builder is idle, then `next` once it is idle again.
inline void build_side0_plates(const routine& r, const routine_id& next) {
    constexpr uint8_t plate_mode = 1;
    r.call(frontend::shared::fn::reset_squad_plates, plate_mode);
    r.call(frontend::shared::fn::build_squad_plates_side0);
    r.call(frontend::fn::set_next_step, next);
}
inline bool plates_idle(const routine& r) { return r.call<int32_t>(frontend::shared::fn::plates_not_pending) != 0; }
inline void build_side1_plates_when_idle(const routine& r, const routine_id& next) {
    if (plates_idle(r)) {
        r.call(frontend::shared::fn::build_squad_plates_side1);
        r.call(frontend::fn::set_next_step, next);
    }
}
inline void when_plates_idle(const routine& r, const routine_id& next) {
    if (plates_idle(r)) {
        r.call(frontend::fn::set_next_step, next);
    }
}

// The current side's team object (or the one `create` makes), made invisible and tiny so that
// it grows in: its alpha 0, hidden, its x and y scale 0.001; `undrawn` also clears its drawn bit.
inline uint32_t create_faded_team_object(const routine& r, bool undrawn,
                                         const routine_id& create = frontend::fn::create_team_object_current_side) {
    constexpr uint32_t drawn_flag = 0x80;
    constexpr float start_scale = 0.001f;
    const uint32_t made = r.call(create, 0, 0);
    const auto object = r.view<scene_object>(made);
    r.call(engine::fn::clear_object_flag_4000, made);
    object.alpha() = 0;
    object.scale_x() = start_scale;
    object.scale_y() = start_scale;
    if (undrawn) {
        object.flags() = object.flags() & ~drawn_flag;
    }
    return made;
}

// A column-mode byte of the current side (`bytes` + side) toggled between 0 and 1, with the
// move sound.
inline void toggle_side_byte(const routine& r, uint32_t bytes) {
    r.call(frontend::fn::request_sound_257);
    const mem_ref<uint8_t> mode =
        r.span<uint8_t>(bytes + static_cast<uint8_t>(frontend::ram::current_side(r.rdram()).get()), 1)[0];
    mode = mode == 0 ? 1 : 0;
}

// The player panel's view setting stepped on, with the extra-button sound.
inline void cycle_view(const routine& r) {
    r.call(frontend::fn::request_sound_258);
    r.call(frontend::shared::fn::cycle_byte_80130850);
}

// A file-list step: the list queued, then `next` after `frames` frames.
inline void queue_then(const routine& r, const routine_id& queue, const routine_id& next, int16_t frames) {
    r.call(queue);
    r.call(frontend::fn::wait_frames_then, next, frames);
}

// The end of a pre-match set-up: the draw states and background layers (layers 0 and 3-4 by
// side where the screen shows one side), the entry effect prepared and begun, `entry_step`
// once it is over.
inline void finish_set_up(const routine& r, bool by_side, const routine_id& entry_step) {
    namespace shared = frontend::shared;
    r.call(shared::fn::reset_draw_states_0_4);
    r.call(by_side ? shared::fn::setup_screen_layer_0_by_side : shared::fn::setup_screen_layer_0);
    r.call(by_side ? shared::fn::setup_screen_layers_3_4_by_side : shared::fn::setup_screen_layers_3_4);
    r.call(shared::fn::setup_screen_layers_1_2);
    r.call(engine::fn::finish_screen_entry_effect);
    r.call(engine::fn::begin_screen_entry, entry_step, entry_effect_frames);
}

// The pak check on the road to a match: when a pak the controller configuration needs is
// missing, the kernel's notice and `notice_wait`; otherwise `go_on` at once.
inline void check_paks_then(const routine& r, bool missing, const routine_id& notice_wait, const routine_id& go_on) {
    if (missing) {
        r.call(frontend::fn::create_sprite_task, pak_notice_graphic);
        r.call(frontend::fn::set_next_step, notice_wait);
    } else {
        r.call(frontend::fn::set_next_step, go_on);
    }
}
inline bool paks_missing_for_configuration(const routine& r) {
    return r.call<int32_t>(frontend::fn::is_pak_ready_for_players_setting) != 0;
}

// The notice's wait: A on controller 0, or on controller 0 or 1, confirms and goes on.
inline void wait_notice_a(const routine& r, uint32_t controllers, const routine_id& go_on) {
    for (uint32_t c = 0; c < controllers; c++) {
        if ((repeat_buttons(r, c) & button_a) != 0) {
            r.call(frontend::fn::request_sound_256);
            r.call(frontend::fn::set_next_step, go_on);
            return;
        }
    }
}

} // namespace us::screens::prematch

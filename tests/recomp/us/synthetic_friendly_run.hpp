#pragma once
// What a run of the whole game needs to go from the boot into a friendly on the synthetic image of
// release A (`synthetic_image::release_a()` and the records its first frame writes): the image
// without tackles, the scripted controllers that press
// START where the opening scenes wait for it and confirm the front end's menus with A, and the
// host's side of a run nobody watches or hears.
#include <cstddef>
#include <cstdint>
#include <string>

#include "librecomp/runtime.hpp"
#include "solstice/callbacks.hpp"

#include "support/rom_builder.hpp"

#include "synthetic_boot.hpp"
#include "synthetic_image/release_a.hpp"

namespace synthetic_friendly_run {

// Kernel scenes (the order of the handler table the image holds) the script tells apart.
inline constexpr uint8_t scene_boot_overlay = 2, scene_fe_tasks = 3, scene_match_world = 6, scene_overlay_15 = 10;
// The match world's scenes of a match: its start and its frame.
inline constexpr uint8_t scene_match_start = 3, scene_match_frame = 4;
// The match frame's play phase (the kernel's match scene mode) of a kick-off.
inline constexpr uint8_t play_phase_kick_off = 1;
inline constexpr uint16_t start_button = 0x1000, a_button = 0x8000;

// The image with lunges that reach nobody (their contact record all zeros): for the runs that
// steer a player to a goal or through a shoot-out, whose scripts play no free kick, so that no
// computer's tackle fouls the steered player on his way.
inline support::RomBuilder image_without_tackles() {
    support::RomBuilder rom = synthetic_image::release_a();
    synthetic_image::release_a_map().apply(rom, "image_without_tackles", [](support::RomBuilder& r) {
        r.put(synthetic_image::data_rom(synthetic_image::match_tables::lunge_contact_record),
              std::vector<uint8_t>(sizeof(synthetic_image::match_tables::lunge_contact_bytes), 0));
    });
    return rom;
}

// The script presses in windows of 3 frame sequences out of every 40.
inline constexpr int press_period = 40, press_frames = 3;
inline bool in_press_window(int frame) { return frame % press_period < press_frames; }
inline bool press_window_starts(int frame) { return frame % press_period == 0; }

// The buttons held on `controller` in frame sequence `frame`: on port 0 START for 3 frame
// sequences out of every 40 in the scenes that wait for it (the splash, the opening scene, the
// front end's intro and its title); in the match world's front end A on ports 0 and 1 at the same
// frames (the pre-match menu reads side 1 from the second controller), which also confirms the
// pre-match scene's coin toss; from the match start on nobody touches the controllers (the runs'
// own players add what they press in the match, as below).
inline uint16_t scripted_buttons(int controller, int kernel_scene, int match_world_scene, int frame) {
    const bool waits = controller == 0 && (kernel_scene == scene_boot_overlay || kernel_scene == scene_overlay_15 ||
                                           kernel_scene == scene_fe_tasks);
    const bool menus = kernel_scene == scene_match_world && match_world_scene != scene_match_start &&
                       match_world_scene != scene_match_frame;
    if (controller > 1 || !in_press_window(frame)) {
        return 0;
    }
    return waits ? start_button : menus ? a_button : 0;
}

// After a goal the match goes on at the count side 0's team step looks for, or at a player's
// START. Both teams step that one count, in an order that swaps every frame, so in about half of
// all goals side 0 never looks at the count it waits for, and only START ends the wait: a
// script's player on port 0 presses it once the goal phase has lasted past the count's time (450
// counted twice a frame), in the press windows.
inline constexpr uint8_t play_phase_goal = 10;
inline constexpr int goal_confirm_after = 600;
inline uint16_t goal_confirm_buttons(int controller, int goal_phase_frames, int frame) {
    return controller == 0 && goal_phase_frames > goal_confirm_after && in_press_window(frame) ? start_button : 0;
}

namespace quiet_host {
inline void poll_nothing() {}
inline void no_rumble(int, bool) {}
inline solstice::ConnectedDeviceInfo two_controllers(int controller) { return {controller <= 1 ? 1u : 0u, 0}; }
inline void update_gfx(void*) {}
inline void hear_nothing(int16_t*, std::size_t) {}
inline uint32_t nothing_queued() { return 0; }
inline void host_frequency(uint32_t) {}
} // namespace quiet_host

// The start's configuration for such a run: the recording renderer, no window updates, no sound
// out, two controllers that do not rumble, whose buttons `input` gives; the program's error
// messages go to `show_error`.
inline recomp::Configuration quiet_configuration(bool (*input)(int controller, uint16_t* buttons, float* x, float* y),
                                                 void (*show_error)(const std::string&)) {
    recomp::Configuration c = synthetic_boot::recording_configuration(quiet_host::update_gfx, show_error);
    c.audio = {quiet_host::hear_nothing, quiet_host::nothing_queued, quiet_host::host_frequency};
    c.input = {quiet_host::poll_nothing, input, quiet_host::no_rumble, quiet_host::two_controllers};
    return c;
}

} // namespace synthetic_friendly_run

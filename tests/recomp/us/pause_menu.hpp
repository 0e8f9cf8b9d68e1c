#pragma once
// The pause menu as the synthetic image lays it out in a normal mode (a friendly, practice): its
// last item (quit), its replay, camera and quit pages, the quit page's step once an answer is
// confirmed, and the page's answers, which open on no.
#include <cstdint>

namespace pause_menu {

inline constexpr uint8_t quit_item = 4;
inline constexpr uint8_t replay_page = 1, camera_page = 2, quit_page = 3;
inline constexpr uint8_t quit_confirmed_step = 1, answer_yes = 0;

} // namespace pause_menu

#pragma once
// The friendly's way out through the save, as a run watches it from outside the game: each state
// the save screen takes, the save image as the store left it, and, once the front end is back at
// its title's menu, the game's note read back from the controller pak through the game's own pak
// routines (the check of the pak, the load of the note) into a save image filled with other
// bytes. Whole-game runs in one process and the two programs of an online match watch it alike.
#include <cstdint>
#include <vector>

#include "librecomp/functions.hpp"
#include "librecomp/memory.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/save_image.hpp"

#include "synthetic_image/front_end_menus.hpp"
#include "synthetic_image/title_and_team_selection.hpp"

namespace friendly_save_watch {

// The save image the note holds.
inline constexpr uint32_t save_image = us::ram::save_images.addr;
inline constexpr uint32_t save_image_bytes = 0x7900;
// Save screen states.
inline constexpr int store_prompt = 0, storing = 1, stored = 2;

struct SaveWatch {
    std::vector<int> save_states; // each change of the save screen's state
    std::vector<uint8_t> saved_image, read_back;
    int32_t pak_check = -1, pak_load = -1;
    uint8_t title_returning = 0xFF, pending_after_the_save = 0xFF;
};

inline std::vector<uint8_t> save_image_bytes_in(uint8_t* rdram) {
    std::vector<uint8_t> out(save_image_bytes);
    for (uint32_t i = 0; i < save_image_bytes; i++) {
        out[i] = recomp::load_u8(rdram, save_image + i);
    }
    return out;
}

// On the save screen's frame step: a change of its state, and the save image once stored.
inline void note_save_screen(uint8_t* rdram, SaveWatch& w) {
    const uint32_t step = recomp::load_u32(rdram, us::engine::ram::current_screen_entry.addr);
    const uint32_t exits = recomp::load_u32(rdram, us::engine::ram::current_exit_table.addr);
    if (exits != synthetic_image::front_end_menus::save_screen_exits || step != us::screens::s45::fn::run_save_screen_frame.addr.vram) {
        return;
    }
    const int state = us::screens::s45::ram::save_screen_state(rdram);
    if (w.save_states.empty() || w.save_states.back() != state) {
        w.save_states.push_back(state);
        if (state == stored) {
            w.saved_image = save_image_bytes_in(rdram);
        }
    }
}

// Once the front end has returned to its title after the save and runs its menu.
inline bool back_at_the_title_after_the_save(uint8_t* rdram, const SaveWatch& w) {
    return !w.saved_image.empty() &&
           recomp::load_u32(rdram, us::engine::ram::current_exit_table.addr) == synthetic_image::title::title_screen_exits &&
           recomp::load_u32(rdram, us::engine::ram::current_screen_entry.addr) ==
               us::frontend::shared::fn::run_title_menu.addr.vram;
}

// On the game's thread, back at the title after the save.
inline void read_the_note_back(uint8_t* rdram, recomp_context* ctx, SaveWatch& w) {
    for (uint32_t i = 0; i < save_image_bytes; i++) {
        recomp::store_u8(rdram, save_image + i, 0x55);
    }
    w.pak_check = recomp::call<int32_t>(rdram, ctx, us::engine::fn::check_save_pak, 0u);
    w.pak_load = recomp::call<int16_t>(rdram, ctx, us::engine::fn::load_save_file_from_pak, 0u);
    w.read_back = save_image_bytes_in(rdram);
    w.title_returning = recomp::load_u8(rdram, us::frontend::shared::ram::title_returning.addr);
    w.pending_after_the_save = recomp::load_u8(rdram, us::frontend::ram::pak_save_pending.addr);
}

} // namespace friendly_save_watch

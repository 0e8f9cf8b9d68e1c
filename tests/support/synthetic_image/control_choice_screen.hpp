#pragma once
// The friendly's way through the front end's control choice on the synthetic image of release A:
// the settings screen's confirm goes to the navigation's go-to that enters the control choice
// screen by its route word a (the front-end library's own screen, entered so that its result is
// written to both teams' control bytes), whose accepted choice goes on to the team selection and
// whose back returns to the settings screen; and the least data the screen reads: its two menu
// grids, its item numbers, the availability tables of the friendly's category, its input handlers
// and the sprite scripts that carry out its cursor moves, release its input locks and fade it
// out.
// Values the cartridge holds and nothing else fixes are the synthetic image's choice, named so
// where they are written.
#include <cstdint>
#include <iterator>
#include <stdexcept>
#include <utility>

#include "support/rom_builder.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/gfx2d.hpp"

#include "synthetic_image/prematch_screens_and_match_rules.hpp"
#include "synthetic_image/boot_and_start.hpp"
#include "synthetic_image/title_and_team_selection.hpp"

namespace synthetic_image::control_choice {

using synthetic_image::in_section;
using synthetic_image::title::library_section; // the front end's shared library

// The control choice screen's exit table, which the navigation's go-to 0x803AC798 (the settings
// screen's confirm, synthetic_image/title_and_team_selection.hpp) hands it while its route word a is not 1, as on the
// friendly's way, and the screen's exit codes: 1 after an accepted choice, 0 on B. (The table of
// route word a 1, 0x803D34A8, lies off the way and is left to the cartridge.)
inline constexpr uint32_t control_choice_exits = 0x803D34A0;
inline constexpr uint32_t choice_accepted_exit = 1, choice_back_exit = 0;
using synthetic_image::title::load_settings_screen, synthetic_image::title::load_team_selection;

// The accepted choice goes on to the navigation's load step of the team selection (the way the
// settings screen's confirm went before the image had the choice), B back to the settings
// screen's load step, whose group is still resident (the synthetic image's choice of the
// friendly's way).
inline void put_control_choice_exits(support::RomBuilder& rom) {
    rom.put_u32(in_section(library_section, control_choice_exits + 4 * choice_accepted_exit), load_team_selection);
    rom.put_u32(in_section(library_section, control_choice_exits + 4 * choice_back_exit), load_settings_screen);
}

// The screen's choices: at the first level 0 one player against the computer, 1 two players, 2
// the computer on both sides; under choice 0 and choice 1 four options each. The item number of
// each is its own place in the availability rows: choices 0-2 the bytes 0-2 of a first-level
// row, the options of choice 0 the bytes 0-3 and those of choice 1 the bytes 4-7 of a
// second-level row (the synthetic image's choice).
inline constexpr uint32_t choices = 3, options = 4, controller_rows = 5;
inline constexpr uint32_t first_row_bytes = 3, second_row_bytes = 8;
inline constexpr uint8_t two_players_choice = 1;
// Availability by the controllers present (the rows 0-4): with no controller nothing can be
// chosen; one player against the computer, and the computer alone, with one controller or more;
// two players, and their four options, with two or more (the synthetic image's choice).
inline constexpr uint8_t choice_available(uint32_t controllers, uint32_t choice) {
    if (controllers == 0) {
        return 0;
    }
    return choice == two_players_choice ? (controllers >= 2 ? 1 : 0) : 1;
}
inline void put_control_choice_tables(support::RomBuilder& rom) {
    namespace sram = us::frontend::shared::ram;
    for (uint8_t i = 0; i < choices; i++) {
        rom.put(in_section(library_section, sram::control_choice_items + i), {i});
    }
    for (uint8_t j = 0; j < options; j++) {
        rom.put(in_section(library_section, sram::control_option_items + j), {j});
        rom.put(in_section(library_section, sram::control_option_items_b + j), {static_cast<uint8_t>(options + j)});
    }
    // The friendly's category (match mode 0) only: the screen reads no other on its way.
    const uint32_t first = sram::control_tables_category1;
    const uint32_t second = first + sram::control_second_table_offset;
    for (uint32_t n = 0; n < controller_rows; n++) {
        for (uint32_t i = 0; i < choices; i++) {
            rom.put(in_section(library_section, first + n * first_row_bytes + i), {choice_available(n, i)});
        }
        for (uint32_t k = 0; k < second_row_bytes; k++) {
            rom.put(in_section(library_section, second + n * second_row_bytes + k),
                    {choice_available(n, k < options ? 0 : two_players_choice)});
        }
    }
}

// Both grids one column, up and down moving to the neighbour, the ends staying (the synthetic
// image's choice); the screen writes their enabled bytes.
inline void put_control_choice_grids(support::RomBuilder& rom) {
    namespace sram = us::frontend::shared::ram;
    synthetic_image::prematch::put_menu_line(rom, library_section, sram::control_first_grid, choices, true);
    synthetic_image::prematch::put_menu_line(rom, library_section, sram::control_second_grid, options, true);
}

// Its handlers by menu input code, as the screen names them.
inline void put_control_choice_handlers(support::RomBuilder& rom) {
    namespace sfn = us::frontend::shared::fn;
    synthetic_image::title::put_library_input_handlers(
        rom, us::frontend::shared::ram::control_input_handlers.addr,
        {&sfn::control_choice_accept, &sfn::control_choice_back, &sfn::control_choice_up, &sfn::control_choice_down,
         &sfn::control_choice_ignore_left, &sfn::control_choice_ignore_right, &sfn::control_choice_ignore_none});
}

// The screen's sprites (the graphic of the entry that writes the teams' control bytes), scripts
// in the kernel's commands, the command numbers the image's own beside the pre-match screens':
// the root releases the input locks the screen before it left set, makes a box and a lock keeper,
// then carries out a requested cursor move on every frame; the lock keeper waits for the screen's
// level change (flag B bit 0x2, which it clears), then releases the locks the change set, again
// and again; the box shows its image and runs the screen's box step, whose fade takes the screen
// out after an accepted choice (the screen's other sprites, the heading, cursor, labels, markers
// and overlays, only show the choice and are left out). Locks set for the fade-out stay set: the
// screen leaves at its end.
inline constexpr uint8_t op_set_input_locks = 0x90; // the title's command number
inline constexpr uint8_t op_wait_flag_b = 0xAC, op_mask_flag_b = 0xAD, op_show_entry = 0xAE;
// The box shows entry 0 of the screen layers' descriptor list, an empty image (the palette step
// of the box colours it).
inline constexpr uint8_t box_image_list = 16, box_image_entry = 0;
inline constexpr uint32_t level_changed = 0x2;
inline constexpr uint16_t first_box = 0;
inline void put_control_choice_sprites(support::RomBuilder& rom) {
    namespace ffn = us::frontend::fn;
    namespace sfn = us::frontend::shared::fn;
    using synthetic_image::prematch::op_call_routine, synthetic_image::prematch::op_yield, synthetic_image::prematch::op_jump,
        synthetic_image::prematch::op_goto_task_step;
    using synthetic_image::prematch::SpriteScript;
    for (const auto& [op, handler] : {std::pair{op_wait_flag_b, ffn::cmd_wait_flag_b}, std::pair{op_mask_flag_b, ffn::cmd_mask_flag_b},
                                    std::pair{op_show_entry, ffn::cmd_show_entry}}) {
        rom.put_u32(in_section(synthetic_image::front_end_kernel, us::frontend::ram::sprite_command_table + 4 * op), handler.addr.vram);
    }
    const uint32_t root_at = us::frontend::shared::ram::control_graphic;
    // The root, then the keeper, then the box, one after the other.
    SpriteScript root(root_at);
    const uint32_t keeper_at = root_at + 0x28, box_at = keeper_at + 0x1C;
    root.with_bytes(op_set_input_locks, {0, 0, 0})
        .spawn_child(first_box, box_at)
        .spawn_child(first_box, keeper_at);
    const uint32_t moves = root.here();
    root.word(op_call_routine, sfn::run_pending_choice_move.addr.vram).pad3(op_yield).word(op_jump, moves);
    SpriteScript keeper(keeper_at);
    keeper.word(op_wait_flag_b, level_changed)
        .word(op_mask_flag_b, ~level_changed)
        .with_bytes(op_set_input_locks, {0, 0, 0})
        .word(op_jump, keeper_at);
    SpriteScript box(box_at);
    box.with_bytes(op_show_entry, {box_image_list, box_image_entry, 0}).word(op_goto_task_step, sfn::choice_box_step.addr.vram);
    if (root.here() > keeper_at || keeper.here() > box_at ||
        box.here() > us::frontend::shared::ram::control_graphic_direct) {
        throw std::logic_error("the control choice's scripts overlap");
    }
    for (const SpriteScript* script : {&root, &keeper, &box}) {
        rom.put(in_section(library_section, script->start()), script->bytes());
    }
}

// The box's colours: the screen's own palette (bank 32, the screen layers') for the chosen item,
// the front end's palettes by match mode (bank 35) for the others. Bank 35 names the image's
// palette blocks as the image's other banks do (the synthetic image's choice: all colours 0).
inline constexpr uint32_t mode_palette_bank = 35;
inline void put_mode_palette_bank(support::RomBuilder& rom) {
    rom.put_u32(synthetic_image::in_main(us::gfx2d::ram::palette_bank_table + 4 * mode_palette_bank),
                synthetic_image::palette_blocks);
}

inline void put_front_end_way(support::RomBuilder& rom) {
    put_control_choice_exits(rom);
    put_control_choice_tables(rom);
    put_control_choice_grids(rom);
    put_control_choice_handlers(rom);
    put_control_choice_sprites(rom);
    put_mode_palette_bank(rom);
}

} // namespace synthetic_image::control_choice

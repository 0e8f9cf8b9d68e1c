#pragma once
// The boot's controller-pak manager on the synthetic image of release A: the kernel's file list the
// manager queues when it opens (its graphics file, ROM file 2), and the data of the pak menu that
// runs beside it in section 21 (the menu's handlers by menu input code, its two sprite scripts
// and the programs of the sprites they start). The kernel's manager (`pak_manager_init`,
// `step_boot_pak_manager`) and the menu's steps (`build_pak_menu`, `pak_menu_step` and its sprite
// steps) read them. Everything is the image's choice.
#include <cstdint>
#include <iterator>
#include <utility>
#include <vector>

#include "support/rom_builder.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/kernel.hpp"

#include "synthetic_image/layout.hpp"
#include "synthetic_image/prematch_screens_and_match_rules.hpp"
#include "synthetic_image/sprite_script_bytes.hpp"
#include "synthetic_image/title_decoration.hpp"

namespace synthetic_image::boot_pak_manager {

inline constexpr uint32_t pak_menu_section = 21;

// The manager's graphics file (ROM file 2): a palette of 256 colours, the pak font and four
// 4-bit sheets 128 texels wide, at the offsets the manager draws from; the font and the sheets
// are blank (every texel colour 0), the palette's entries far apart so that a wrong palette entry
// shows. The manager's list loads it into memory no other code of the boot uses before the front
// end starts.
inline constexpr uint32_t graphics_file = 2, graphics_file_rom = 0xAC0000;
inline constexpr uint32_t graphics_palette = 0x0000, graphics_font = 0x0200, graphics_sheets[4] = {0x4600, 0x6600, 0x8600, 0x9800};
inline constexpr uint32_t graphics_bytes = 0xA000; // sheet 4 holds 64 rows
inline constexpr uint32_t graphics_at = 0x80700000;
inline uint16_t palette_entry(uint32_t n) {
    return static_cast<uint16_t>(((n * 7 + 1) & 31) << 11 | ((n * 13 + 5) & 31) << 6 | ((n * 19 + 11) & 31) << 1 | 1);
}
inline void put_manager_graphics(support::RomBuilder& rom) {
    std::vector<uint8_t> file(graphics_bytes);
    for (uint32_t n = 0; n < 256; n++) {
        file[graphics_palette + 2 * n] = static_cast<uint8_t>(palette_entry(n) >> 8);
        file[graphics_palette + 2 * n + 1] = static_cast<uint8_t>(palette_entry(n));
    }
    put_rom_file(rom, graphics_file, graphics_file_rom, file);
}
// The list the manager queues when it opens (the main segment's data): its graphics file, the last
// entry.
inline void put_manager_file_list(support::RomBuilder& rom) {
    const uint32_t at = in_main(us::kernel::ram::manager_file_list);
    rom.put_u32(at, file_list_end | graphics_file);
    rom.put_u32(at + 4, graphics_at);
}

// The pak menu's handlers by menu input code (A, B, up, down, left, right, none): A confirms, left
// and right move the option (the menu's options stand in a row), the rest do nothing.
inline void put_pak_menu_handlers(support::RomBuilder& rom) {
    namespace ffn = us::frontend::fn;
    const us::routine_id* handlers[us::frontend::ram::pak_menu_handlers.count] = {
        &ffn::pak_menu_confirm, &ffn::pak_menu_ignore, &ffn::pak_menu_ignore_b, &ffn::pak_menu_ignore_c,
        &ffn::pak_menu_prev,    &ffn::pak_menu_next,   &ffn::pak_menu_ignore_d};
    for (uint32_t code = 0; code < std::size(handlers); code++) {
        rom.put_u32(in_section(pak_menu_section, us::frontend::ram::pak_menu_handlers.addr + 4 * code),
                    handlers[code]->addr.vram);
    }
}

// The menu's texts, in the game's text code: one-byte characters (the letters' own codes) ended by
// the escape 0xFF 0x11. The labels of the three options in the main choice and in a confirmation,
// the two results and the three options' help texts lie at their records; the captions of the
// four controllers and the messages of the menu's six states lie after the message table, where
// the tables name them.
inline std::vector<uint8_t> text(const char* letters) {
    std::vector<uint8_t> bytes;
    for (const char* c = letters; *c != 0; c++) {
        bytes.push_back(static_cast<uint8_t>(*c));
    }
    bytes.push_back(0xFF);
    bytes.push_back(0x11);
    return bytes;
}
inline constexpr uint32_t menu_texts = 0x801F6214, menu_text_bytes = 16;
inline void put_pak_menu_texts(support::RomBuilder& rom) {
    namespace fram = us::frontend::ram;
    const std::pair<uint32_t, const char*> records[] = {
        {fram::pak_option_images_main[0], "MEND"},      {fram::pak_option_images_main[1], "GO ON"},
        {fram::pak_option_images_main[2], "LEAVE"},     {fram::pak_option_images_confirm[0], "YES"},
        {fram::pak_option_images_confirm[1], "NO"},     {fram::pak_option_images_confirm[2], "-"},
        {fram::pak_result_a_image, "PAK NOT USABLE"},   {fram::pak_result_b_image, "PAK DAMAGED"},
        {fram::pak_option_help_images[0], "MEND THE PAK"}, {fram::pak_option_help_images[1], "PLAY ON"},
        {fram::pak_option_help_images[2], "LEAVE THE MENU"}};
    for (const auto& [at, letters] : records) {
        rom.put(in_section(pak_menu_section, at), text(letters));
    }
    const char* captions[fram::pak_caption_images.count] = {"PAK 1", "PAK 2", "PAK 3", "PAK 4"};
    const char* messages[fram::pak_message_images.count] = {"CHOOSE", "MEND IT?", "SURE?", "PLAY ON", "LEAVE?", "BYE"};
    uint32_t at = menu_texts;
    const auto put_texts = [&](uint32_t table, const char* const* texts, uint32_t count) {
        for (uint32_t k = 0; k < count; k++, at += menu_text_bytes) {
            rom.put(in_section(pak_menu_section, at), text(texts[k]));
            rom.put_u32(in_section(pak_menu_section, table + 4 * k), at);
        }
    };
    put_texts(fram::pak_caption_images.addr, captions, fram::pak_caption_images.count);
    put_texts(fram::pak_message_images.addr, messages, fram::pak_message_images.count);
}

// The menu's two sprite scripts. The first starts a child sprite for each of the menu's pieces
// (the caption, the message, the three options' labels, the help text, the controller's mark and
// the two results), each of whose programs takes one 2D element for its task (the element the
// piece's step shows), hands it to the menu's element routine and turns its task over to the
// piece's step, and then
// turns its own task over to the frame's; the second turns its task over to the frame's step too
// (a second frame, drawn over the first). The children's programs lie in the stretch of the
// section's data between the element data and the handler table, which the named tables leave
// unused.
inline constexpr uint32_t piece_programs = 0x801F6800, piece_program_bytes = 24;
class Script : public prematch::TaskScriptBytes<Script> {
public:
    using TaskScriptBytes::TaskScriptBytes;
    Script& alloc_element() { return u8(title_decoration::op(us::frontend::fn::cmd_alloc_elements)).u8(1).pad(2); }
};
inline void put_pak_menu_scripts(support::RomBuilder& rom) {
    namespace ffn = us::frontend::fn;
    const us::routine_id* pieces[] = {&ffn::show_pak_caption,      &ffn::show_pak_message,
                                      &ffn::show_pak_option_0,     &ffn::show_pak_option_1,
                                      &ffn::show_pak_option_2,     &ffn::show_pak_option_help,
                                      &ffn::show_while_pak_controller_set, &ffn::show_pak_result_a,
                                      &ffn::show_pak_result_b};
    Script first(us::frontend::ram::pak_menu_sprite_scripts[0]);
    for (uint32_t k = 0; k < std::size(pieces); k++) {
        const uint32_t program = piece_programs + piece_program_bytes * k;
        Script piece(program);
        piece.alloc_element().call(ffn::set_pak_element_image).goto_step(*pieces[k]);
        rom.put(in_section(pak_menu_section, program), piece.bytes());
        first.spawn_child(program);
    }
    first.goto_step(ffn::show_pak_menu_frame);
    rom.put(in_section(pak_menu_section, first.start()), first.bytes());
    Script second(us::frontend::ram::pak_menu_sprite_scripts[1]);
    second.goto_step(ffn::show_pak_menu_frame);
    rom.put(in_section(pak_menu_section, second.start()), second.bytes());
}

} // namespace synthetic_image::boot_pak_manager

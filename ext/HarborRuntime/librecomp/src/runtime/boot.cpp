// The Game Start Thread: starts the OS layer's threads, then boots the selected game into
// emulated memory and calls its entry function, after which only game threads run game code.
#include <pthread.h>

#include <cstdio>
#include <optional>
#include <string>

#include "librecomp/cart.hpp"
#include "librecomp/error.hpp"
#include "librecomp/heap.hpp"
#include "librecomp/memory.hpp"
#include "librecomp/save.hpp"
#include "librecomp/sections.hpp"
#include "runtime_internal.hpp"
#include "solstice/run_state.hpp"
#include "solstice/session.hpp"
#include "solstice/threads.hpp"

namespace recomp::runtime {
namespace {

constexpr uint32_t tv_type_ntsc = 1;
constexpr uint32_t rom_base_address = 0xB0000000;
constexpr uint32_t memory_size = 0x00800000;

void load_boot_code(uint8_t* rdram, const GameEntry& entry) {
    const auto entry_vram = static_cast<int32_t>(entry.entrypoint_address);
    init_overlays();
    resolve_table_bindings(get_rom());
    load_overlays(boot_code_rom, entry_vram, boot_code_size);
    copy_rom_to_ram(rdram, static_cast<uint32_t>(entry_vram), cart_rom_phys_base + boot_code_rom, boot_code_size);
    copy_patch_image(rdram, static_cast<int32_t>(patch_image_vaddr));
}

void set_boot_words(uint8_t* rdram) {
    store_u32(rdram, tv_type_vaddr, tv_type_ntsc);
    store_u32(rdram, rom_base_vaddr, rom_base_address);
    store_u32(rdram, reset_type_vaddr, 0);
    store_u32(rdram, memory_size_vaddr, memory_size);
}

// The release's table must fit the image it was identified by; a row past its end would make
// the overlay loads read zeros and the lookup promise code that is not there.
std::optional<std::string> section_past_rom_end() {
    const uint64_t rom_size = get_rom().size();
    for (const CodeSection& section : registered_sections()) {
        if (uint64_t{section.rom} + section.size > rom_size) {
            char text[160];
            std::snprintf(text, sizeof text,
                          "Section %u (ROM 0x%X-0x%llX) lies past the end of the ROM image (0x%llX bytes).",
                          section.index, section.rom, static_cast<unsigned long long>(uint64_t{section.rom} + section.size),
                          static_cast<unsigned long long>(rom_size));
            return std::string(text);
        }
    }
    return std::nullopt;
}

std::string load_errors_text(const std::vector<ModLoadFailure>& failures) {
    std::string text = "Error loading mods:\n\n";
    for (const ModLoadFailure& f : failures) {
        std::optional<std::string> name = mod_service()->mod_display_name(f.mod_id);
        text += name.value_or(f.mod_id) + ": " + f.error;
        if (!f.detail.empty()) {
            text += " (" + f.detail + ")";
        }
        text += "\n";
    }
    return text;
}

// The bytes the game's mods take from mod_code_vaddr, or none when they failed to load (the
// failures have been reported).
std::optional<uint32_t> load_game_mods(uint8_t* rdram, const SelectedGame& game) {
    if (game.entry.mod_game_id.empty()) {
        return 0;
    }
    auto lock = lock_mods();
    ModService* mods = mod_service();
    if (mods == nullptr) {
        return 0;
    }
    uint32_t used = 0;
    const std::vector<ModLoadFailure> failures = mods->load_mods(game.entry, game.mode, rdram, mod_code_vaddr, used);
    if (!failures.empty()) {
        show_error(load_errors_text(failures));
        return std::nullopt;
    }
    return used;
}

} // namespace

bool boot_game(uint8_t* rdram, recomp_context& ctx) {
    while (game_status() == game_status_none) {
        wait_game_status_change(game_status_none);
    }
    if (game_status() != game_status_running) {
        return true;
    }
    // Only an exit request racing the start leaves a running status without a game.
    const std::optional<SelectedGame> game = selected_game();
    if (!game) {
        return true;
    }
    if (!load_stored_rom(game->entry.game_id)) {
        show_error("Error opening stored ROM! Please restart this program.");
        end_failed_start();
        return false;
    }
    if (const std::optional<std::string> error = section_past_rom_end()) {
        show_error(*error);
        end_failed_start();
        return false;
    }

    load_boot_code(rdram, game->entry);
    reset_context(ctx);
    set_boot_words(rdram);
    if (game->entry.on_init_hook != nullptr) {
        game->entry.on_init_hook(rdram, &ctx);
    }

    const std::optional<uint32_t> mods_size = load_game_mods(rdram, *game);
    if (!mods_size) {
        end_failed_start();
        return false;
    }
    init_recomp_heap(rdram, mod_code_vaddr + *mods_size);
    set_save_type(game->entry.save_type);
    save_init(game->entry.game_id);

    try {
        game->entry.entrypoint(rdram, &ctx);
    } catch (const solstice::thread_terminated&) {
    }
    return true;
}

void game_start_thread(uint8_t* rdram, solstice::WindowHandle window) {
    // Linux keeps the first 15 characters of a thread's name.
    pthread_setname_np(pthread_self(), std::string("Game Start Thread").substr(0, 15).c_str());
    solstice::os_start(rdram, window);
    recomp_context ctx;
    reset_context(ctx);
    while (!boot_game(rdram, ctx)) {
    }
}

} // namespace recomp::runtime

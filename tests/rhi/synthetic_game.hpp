// Games of the tests on the program's window. A synthetic game is registered under an id of its
// own, its image stored, and started through the runtime's start path with the shell's window and
// the renderer: its entry starts an idle thread, which starts the test's game thread, as the
// console's games start theirs. The graphics microcodes the games' tasks name are synthetic
// bytes the renderer is told by their fingerprints, with the settings every window test uses.
#pragma once

#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <xxhash.h>

#include "gfx/tessera_context.hpp"
#include "librecomp/game.hpp"
#include "librecomp/releases.hpp"
#include "librecomp/memory.hpp"
#include "librecomp/rsp_task.hpp"
#include "librecomp/runtime.hpp"
#include "librecomp/sections.hpp"
#include "shell/window.hpp"
#include "solstice/callbacks.hpp"
#include "solstice/graphics.hpp"
#include "solstice/messages.hpp"
#include "solstice/threads.hpp"
#include "support/rom_builder.hpp"
#include "tessera/app/application.hpp"
#include "tessera/gbi/interpreter.hpp"

namespace synthetic_game {

// Microcode `code`'s segments: words that tell codes and segments apart.
constexpr uint32_t microcode_bytes = 0x40;
inline uint32_t microcode_word(uint32_t code, bool text, uint32_t i) {
    return (text ? 0x1F3D0000u : 0x2E4C0000u) + code * 0x00100000u + i * 0x01010101u;
}
inline uint64_t microcode_hash(uint32_t code, bool text) {
    std::array<uint32_t, microcode_bytes / 4> words{};
    for (uint32_t i = 0; i < words.size(); i++)
        words[i] = microcode_word(code, text, i);
    return XXH3_64bits(words.data(), microcode_bytes);
}
inline void put_microcode(uint8_t* rdram, uint32_t code, uint32_t text, uint32_t data) {
    for (uint32_t i = 0; i < microcode_bytes / 4; i++) {
        recomp::store_u32(rdram, text + 4 * i, microcode_word(code, true, i));
        recomp::store_u32(rdram, data + 4 * i, microcode_word(code, false, i));
    }
}

// The program's renderer on the window, knowing microcodes 0 to codes - 1 as the second
// generation's.
template <uint32_t codes>
std::unique_ptr<solstice::renderer::RendererContext> renderer(uint8_t* rdram, solstice::WindowHandle window,
                                                              bool developer_mode) {
    auto context = vlm::renderer::create_tessera_context(rdram, window, developer_mode);
    auto* tessera = static_cast<vlm::renderer::TesseraContext*>(context.get());
    if (Tessera::Application* app = tessera->application()) {
        for (uint32_t code = 0; code < codes; code++) {
            app->interpreter->manager.addMicrocode({{"test microcode", Tessera::GBIUcode::F3DEX2, false, false, false},
                                                    {microcode_bytes, microcode_hash(code, true)},
                                                    {microcode_bytes, microcode_hash(code, false)},
                                                    true});
        }
        app->updateUserConfig(false);
    }
    return context;
}

// The start's configuration for the window: the shell's window and input, the renderer, every
// message shown but the ones the window tests keep quiet.
using RendererFactory = decltype(solstice::renderer_callbacks_t::create_render_context);
inline recomp::Configuration window_configuration(RendererFactory create_renderer, void (*errors)(const std::string&)) {
    recomp::Configuration c;
    c.rsp.get_rsp_microcode = recomp::get_rsp_microcode;
    c.renderer.create_render_context = create_renderer;
    c.gfx = {vlm::create_gfx, vlm::create_window, vlm::update_gfx};
    c.error.show_error_message = errors;
    c.message_flags = vlm::kept_message_kinds;
    return c;
}

// The test's game thread, which the idle thread starts.
inline recomp_func_t*& game_thread_body() {
    static recomp_func_t* body = nullptr;
    return body;
}

constexpr uint32_t entry_vram = 0x80000400, thread_vram = 0x80000500, idle_vram = 0x80000600;
// The threads' records and stacks, at the top of memory.
constexpr uint32_t idle_record = 0x807F0000, thread_record = 0x807F0200;
constexpr uint32_t idle_stack = 0x807F0000, thread_stack = 0x807E0000;

inline void game_thread(uint8_t* rdram, recomp_context* ctx) { game_thread_body()(rdram, ctx); }

// The game's idle thread: it starts the game thread, then carries the OS layer's messages in while
// that thread waits.
inline void idle_thread(uint8_t* rdram, recomp_context*) {
    solstice::osCreateThread(rdram, thread_record, 2, thread_vram, 0, thread_stack, 10);
    solstice::osStartThread(rdram, thread_record);
    solstice::pause_self(rdram);
}

inline void entry_point(uint8_t* rdram, recomp_context*) {
    solstice::osCreateThread(rdram, idle_record, 1, idle_vram, 0, idle_stack, 1);
    solstice::osStartThread(rdram, idle_record);
}

inline const recomp::FunctionEntry functions[] = {{entry_point, 0x000, 0x100},
                                                  {game_thread, thread_vram - entry_vram, 0x100},
                                                  {idle_thread, idle_vram - entry_vram, 0x100}};
inline const recomp::CodeSection section[] = {
    {0x1000, entry_vram, 0x1000, functions, std::size(functions), nullptr, 0, 0}};

// Registers the game `mod_id` (its id "test." + mod_id) running `body` and stores its image in
// the data folder, which becomes the program's.
inline void register_game(const support::TempDir& data, const std::string& mod_id, recomp_func_t* body) {
    game_thread_body() = body;
    recomp::set_data_folder(data.path());
    const std::vector<uint8_t> rom = support::RomBuilder().size(0x3000).build();
    recomp::GameEntry game;
    game.rom_hash = recomp::rom_image_hash(rom, recomp::RomByteOrder::big_endian);
    game.internal_name = "VELMORA.00";
    game.display_name = "Synthetic " + mod_id;
    game.game_id = "test." + mod_id;
    game.mod_game_id = mod_id;
    game.entrypoint_address = static_cast<int64_t>(static_cast<int32_t>(entry_vram));
    game.entrypoint = entry_point;
    recomp::register_game(game);
    recomp::register_overlays({{section, 1, 1}, {nullptr, 0}});
    ASSERT_TRUE(support::write_file(data / (mod_id + ".z64"), rom));
    ASSERT_EQ(recomp::select_rom(data / (mod_id + ".z64"), "test." + mod_id), recomp::RomSelectResult::stored);
}

// Starts the game registered as `mod_id`; returns once it has quit, with the program's window
// closed as the program closes it.
inline void start(const std::string& mod_id, recomp::Configuration c) {
    std::vector<const char*> args = {"velmora", "--game", mod_id.c_str()};
    c.argc = int32_t(args.size());
    c.argv = args.data();
    recomp::start(c);
    if (c.gfx.create_window == vlm::create_window) {
        vlm::close_window();
    }
}

// Waits on the game's queue for the message `wanted`, or until the program is asked to quit.
inline void wait_for(uint8_t* rdram, uint32_t queue, uint32_t message, uint32_t wanted) {
    do {
        solstice::osRecvMesg(rdram, queue, message, 1);
    } while (recomp::load_u32(rdram, message) != wanted && !recomp::exit_requested());
}

// Runs `list` as a graphics task of the microcode at text and data, its record at `task`, and
// waits on the queue for `done`, the message the RDP's end sends.
struct GraphicsTask {
    uint32_t task, text, data;
    uint32_t queue, message, done;
};
inline void run_graphics_task(uint8_t* rdram, const GraphicsTask& t, uint32_t list) {
    for (uint32_t i = 0; i < 16; i++)
        recomp::store_u32(rdram, t.task + 4 * i, 0);
    recomp::store_u32(rdram, t.task + 0x00, solstice::task_type_graphics);
    recomp::store_u32(rdram, t.task + 0x10, t.text);
    recomp::store_u32(rdram, t.task + 0x18, t.data);
    recomp::store_u32(rdram, t.task + 0x30, list);
    solstice::osSpTaskStartGo(rdram, t.task);
    wait_for(rdram, t.queue, t.message, t.done);
}

} // namespace synthetic_game

// Boot set-up of the game state record: the block itself, the screen mode and its buffers,
// the viewports, the engine defaults and the one-time load of the texture-rectangle overlay.
#include "us_engine/routines.hpp"

#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/os.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/game_state.hpp"
#include "us_common/match_setup.hpp"
#include "us_common/routine.hpp"
#include "us_common/sections.hpp"
#include "us_common/addresses/expansion.hpp"

namespace us::engine {
namespace {

// Prepares the game state record, the video mode and the engine's default settings.
// init_game_state clears the record, publishes its address and ends in init_video_state, which
// measures memory, selects low resolution and calls apply_screen_mode; that one sets sizes and
// buffers and has select_viewports copy the matching viewports. init_engine_defaults separately
// fills the settings block and resets other engine state. The texture-rectangle overlay is loaded
// on the first request after the record has been set up, guarded by a flag that init_game_state
// clears.
struct screen_mode {
    uint16_t width;
    uint16_t height;
    uint32_t depth_buffer;
};
constexpr screen_mode low_resolution{320, 240, 0x802E2000};
// This depth buffer lies above 0x80400000, where the console's base 4 MiB ends, so the mode can be
// used only with expansion memory.
constexpr screen_mode high_resolution{640, 480, 0x80700000};

// 8 MiB: the answer that means the expansion memory is there.
constexpr uint32_t expansion_memory_size = 0x800000;
// Bit 29 of the flag word records that the controller-pak check has run.
constexpr uint32_t pak_check_done_bit = 0x20000000;

// Frame and depth buffers in the expansion memory, 640 x 480 x 2 bytes each.
constexpr uint32_t expansion_buffer_bytes = 0x96000;
// The first two buffers touch: 0x80500000 + 0x96000 is 0x80596000. The last address is also the
// depth buffer of high_resolution, so the two must change together.
constexpr uint32_t expansion_buffers[] = {0x80500000, 0x80596000, us::expansion::ram::hires_frame_buffer_3, 0x80700000};

// The texture-rectangle overlay: code and data from ROM, then its zeroed BSS.
constexpr uint32_t texrect_section = 61;

// Default settings: the bytes that are not zero after the block is cleared.
struct setting_default {
    // Counted in bytes from the start of the settings block.
    uint32_t offset;
    uint32_t value;
    bool halfword;
};
// The first row needs a halfword because 373 does not fit in a byte: it fills bytes 2 and 3 with
// 0x01 and 0x75.
constexpr setting_default settings_defaults[] = {
    {2, 373, true}, {4, 50, false}, {5, 2, false},  {6, 1, false},
    {9, 106, false}, {10, 1, false}, {17, 1, false}, {18, 1, false},
};

constexpr uint8_t default_team_side0 = 61;
constexpr uint8_t default_team_side1 = 69;
constexpr uint16_t fe_entry_code_default = 20;

void init_game_state(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::init_game_state);
    // Has to come first, since it wipes the whole record, including the fields set below.
    r.call(fn::clear_bytes, game_state_addr, game_state::size);
    const auto gs = r.view<game_state>(game_state_addr);
    gs.boot_half_0c() = 1;
    // Other code finds the record through this pointer, so it is set before init_video_state works
    // on the record.
    ram::game_state_pointer(rdram) = game_state_addr;
    kernel::ram::overlay_dma_busy(rdram) = 0;
    gs.boot_half_0e() = 2;
    r.call(scene3d::fn::reset_object_pools);
    r.call(scene3d::fn::init_engine_heap, scene3d::ram::bump_heap_base, scene3d::ram::bump_heap_bytes);
    r.call(gfx2d::fn::stop_confetti);
    // Makes the next call of load_texrect_overlay_once do a real load.
    ram::texrect_overlay_loaded(rdram) = 0;
    r.call(fn::init_video_state);
}

void init_video_state(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::init_video_state);
    ram::skip_first_pak_check(rdram) = 0;
    const uint32_t memory_size = r.call(os::fn::osGetMemSize);
    const game_state gs = game_state::current(r);
    // osGetMemSize gives a byte count: 0x400000 on a console without the expansion stores 0, and
    // 0x800000 stores 1.
    gs.expansion_present() = memory_size >= expansion_memory_size ? 1 : 0;
    // Set before apply_screen_mode reads it, so the game starts at 320 x 240 even when the
    // expansion is there.
    gs.high_resolution() = 0;
    gs.resolution_byte_13() = 0;
    r.call(fn::apply_screen_mode);
    gs.flag_word() &= ~pak_check_done_bit;
}

// Derives everything from the high_resolution field, so a caller changes that field first and then
// runs this.
void apply_screen_mode(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::apply_screen_mode);
    const game_state gs = game_state::current(r);
    const screen_mode& mode = gs.high_resolution() != 0 ? high_resolution : low_resolution;
    gs.screen_width() = mode.width;
    gs.screen_height() = mode.height;
    gs.depth_buffer() = mode.depth_buffer;
    // Without the expansion these addresses have no memory behind them. With it, all four buffers,
    // 2,457,600 bytes, are zeroed in either mode, so nothing kept there survives a mode change.
    if (gs.expansion_present() == 1) {
        for (uint32_t buffer : expansion_buffers) {
            recomp::fill_rdram(rdram, buffer, 0, expansion_buffer_bytes, r.who());
        }
    }
    r.call(fn::select_viewports);
}

void select_viewports(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::select_viewports);
    const game_state gs = game_state::current(r);
    const uint32_t source = gs.high_resolution() == 0 ? ram::viewports_low_res : ram::viewports_high_res;
    // Copies whole words to one fixed place, so code that uses the viewports need not know the
    // mode. The area's size has to be a multiple of 4.
    for (uint32_t at = 0; at < ram::viewport_area_bytes; at += 4) {
        store<uint32_t>(rdram, scene3d::ram::viewports + at, load<uint32_t>(rdram, source + at));
    }
}

void set_image_descriptor_table(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_image_descriptor_table);
    const uint32_t table = r.arg<uint32_t>();
    // Only the address is stored, so the table has to stay in place while it is in use.
    game_state::current(r).image_descriptor_table() = table;
}

// Returns 1 when this call did the load and 0 when an earlier call had already begun it.
void load_texrect_overlay_once(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::load_texrect_overlay_once);
    if (ram::texrect_overlay_loaded(rdram) != 0) {
        r.ret(0);
        return;
    }
    // Set before the copy starts, so a call made while the copy is under way returns 0 and does
    // not start a second one.
    ram::texrect_overlay_loaded(rdram) = 1;
    kernel::ram::overlay_dma_busy(rdram) = 1;
    const section_row& texrect = sections[texrect_section];
    r.call(kernel::fn::dma_rom_to_ram, texrect.rom_start, texrect.vram, texrect.rom_end - texrect.rom_start);
    // The BSS is not part of the ROM image, so it has to be zeroed by hand. The busy flag stays up
    // until this is done too.
    r.call(os::fn::bzero, texrect.bss, texrect.bss_bytes);
    kernel::ram::overlay_dma_busy(rdram) = 0;
    r.ret(1);
}

void init_engine_defaults(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::init_engine_defaults);
    r.call(gfx2d::fn::set_default_clip_window, 0, 0, 320, 240);
    r.call(fn::clear_save_buffers);
    ram::fe_entry_code(rdram) = fe_entry_code_default;
    r.call(fn::stop_fade);

    // Must run before the loop, or it would wipe the defaults; offsets that the table does not
    // name stay 0.
    r.call(fn::clear_bytes, ram::settings_block, ram::settings_block_bytes);
    for (const setting_default& d : settings_defaults) {
        if (d.halfword) {
            store<uint16_t>(rdram, ram::settings_block + d.offset, static_cast<uint16_t>(d.value));
        } else {
            store<uint8_t>(rdram, ram::settings_block + d.offset, static_cast<uint8_t>(d.value));
        }
    }

    r.call(gfx2d::fn::load_element_palette_table);
    r.call(fn::set_default_team_ids);
    r.call(fn::clear_bytes_8013086d_and_reset_controls);
    r.call(fn::copy_team_byte_0b_both);
    r.call(fn::fill_table_800caae0);
    r.call(fn::reset_bytes_8013087a);
    ram::career_active(rdram) = 0;
}

void set_default_team_ids(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_default_team_ids);
    r.at(::us::ram::team_records, 0).team_id() = default_team_side0;
    r.at(::us::ram::team_records, 1).team_id() = default_team_side1;
}

void queue_standard_file_list(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::queue_standard_file_list);
    // v0 stays what queue_file_list left: the first destination of the list.
    r.call(kernel::fn::queue_file_list, ram::standard_file_list);
}

} // namespace

routine_table game_state_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(init_game_state),      US_ROUTINE(init_video_state),
        US_ROUTINE(apply_screen_mode),    US_ROUTINE(select_viewports),
        US_ROUTINE(set_image_descriptor_table), US_ROUTINE(load_texrect_overlay_once),
        US_ROUTINE(init_engine_defaults), US_ROUTINE(set_default_team_ids),
        US_ROUTINE(queue_standard_file_list),
    };
    return {main_segment, table};
}

} // namespace us::engine

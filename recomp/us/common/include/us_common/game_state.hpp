#pragma once
// `game_state`: the translated game's central work area, one block at a fixed address that
// the word 0x800A0914 points to. The pools inside it are also reached by their own
// addresses (sprites.hpp, scene_object.hpp).
#include <cstdint>

#include "us_common/record.hpp"
#include "us_common/routine.hpp"

namespace us {

constexpr uint32_t game_state_addr = 0x8013DEF8;

namespace ram {
constexpr global<uint32_t> game_state_pointer{0x800A0914};
}

struct game_state : record_view<game_state> {
    static constexpr uint32_t size = 0x2A960;
    using record_view::record_view;

    // The record the pointer word names (ends the program naming the routine when it is not
    // set up).
    static game_state current(const routine& r) { return r.view<game_state>(ram::game_state_pointer(r.rdram())); }

    mem_ref<uint16_t> boot_half_0c() const { return field<uint16_t, 0x0C>(); }
    mem_ref<uint16_t> boot_half_0e() const { return field<uint16_t, 0x0E>(); }
    // Bits 31-30 pick the data variant; its lower three bytes are the three fields below.
    mem_ref<uint32_t> flag_word() const { return field<uint32_t, 0x10>(); }
    mem_ref<uint8_t> expansion_present() const { return field<uint8_t, 0x11>(); }
    mem_ref<uint8_t> high_resolution() const { return field<uint8_t, 0x12>(); }
    mem_ref<uint8_t> resolution_byte_13() const { return field<uint8_t, 0x13>(); }
    mem_ref<uint16_t> screen_width() const { return field<uint16_t, 0x14>(); }
    mem_ref<uint16_t> screen_height() const { return field<uint16_t, 0x16>(); }
    mem_ref<uint32_t> depth_buffer() const { return field<uint32_t, 0x18>(); }
    mem_ref<uint16_t> scheduler_running() const { return field<uint16_t, 0x1C>(); }
    mem_ref<uint16_t> draw_lists_frozen() const { return field<uint16_t, 0x20>(); }
    mem_ref<uint16_t> half_22() const { return field<uint16_t, 0x22>(); }
    mem_ref<uint32_t> overlay_group_word() const { return field<uint32_t, 0x24>(); }
    mem_ref<uint16_t> frame_counter() const { return field<uint16_t, 0x28>(); }
    mem_ref<uint16_t> match_frame_counter() const { return field<uint16_t, 0x2A>(); }
    mem_ref<int16_t> retrace_timer() const { return field<int16_t, 0x2C>(); }
    // 0 or 1: which of the alternating per-frame buffers is being built.
    mem_ref<int16_t> frame_buffer_half() const { return field<int16_t, 0x00>(); }
    // The five levels of the scene state machine: {index, flag} pairs from +0x2E.
    mem_ref<uint8_t> scene_index(uint32_t level) const { return element<uint8_t, 0x2E, 10>(2 * level); }
    mem_ref<uint8_t> scene_flag(uint32_t level) const { return element<uint8_t, 0x2E, 10>(2 * level + 1); }
    mem_ref<uint8_t> queued_file_lists() const { return field<uint8_t, 0x38>(); }
    mem_ref<uint32_t> loaded_file(uint32_t id) const { return element<uint32_t, 0x364, 742>(id); }
    // The file-load list queue: list addresses, 0 = empty slot.
    mem_ref<uint32_t> queued_file_list(uint32_t slot) const { return element<uint32_t, 0x8978, 8>(slot); }
    mem_ref<uint8_t> hide_draw_lists() const { return field<uint8_t, 0x86C0>(); }
    mem_ref<uint32_t> image_descriptor_table() const { return field<uint32_t, 0x8954>(); }
    mem_ref<uint8_t> global_flags() const { return field<uint8_t, 0xA208>(); }
    mem_ref<uint32_t> boot_word_2a950() const { return field<uint32_t, 0x2A950>(); }
    // The drifting object's step count.
    mem_ref<int16_t> half_40() const { return field<int16_t, 0x40>(); }

    // Offsets of the blocks inside the record.
    static constexpr uint32_t controllers_offset = 0x3C;
    static constexpr uint32_t text_slots_offset = 0x64;
    static constexpr uint32_t clip_windows_offset = 0xF64;
    static constexpr uint32_t sprite_pool_offset = 0x1064;
    static constexpr uint32_t layer_lists_offset = 0x5060;
    static constexpr uint32_t default_clip_rect_offset = 0x8958;
    static constexpr uint32_t file_list_slots = 8;
    static constexpr uint32_t stream_buffer_offset = 0x8998;
    static constexpr uint32_t stream_buffer_bytes = 6144;
    static constexpr uint32_t decoder_arena_header_offset = 0x2A954;
    static constexpr uint32_t scene_object_pools_offset = 0xA20C;
    static constexpr uint32_t elements_offset = 0x29CC4;
};

static_assert(game_state_addr + game_state::size == 0x80168858);
// The list queue runs straight into the streaming buffer; the arena header ends the record.
static_assert(0x8978 + 4 * game_state::file_list_slots == game_state::stream_buffer_offset);
static_assert(game_state::decoder_arena_header_offset + 12 == game_state::size);

} // namespace us

/*
 * Gives typed access to the blocks of game memory that carry a frame from display list to screen.
 * Each struct is a view over an address, and its accessors name fixed offsets, so the offsets and
 * sizes are a layout shared with the data in memory and cannot be rearranged. A frame block holds
 * the list being built and a word for its task; the task record describes work for the
 * coprocessor, and the scheduler record keeps separate heads and tails for audio and graphics
 * tasks. Records refer to each other by 32-bit game addresses, not host pointers.
 */
#pragma once
// The records of the game's picture pipeline: the two graphics frames the main thread builds
// display lists in, their coprocessor tasks, the scheduler's own record, the frame-buffer slots,
// the on-screen text slots and the one screen fade.
#include <cstdint>

#include "us_common/record.hpp"

namespace us {

// A coprocessor task in the console SDK scheduler's layout; the OS task starts at +0x10.
struct gfx_task : record_view<gfx_task> {
    static constexpr uint32_t size = 88;
    // The embedded OS task covers 0x10 to 0x4F, 64 bytes, so type() is its first word and
    // yield_buffer_size() its last. The words before and after it belong to the scheduler.
    static constexpr uint32_t os_task_offset = 0x10;
    using record_view::record_view;

    mem_ref<uint32_t> next() const { return field<uint32_t, 0x00>(); }
    mem_ref<uint32_t> state() const { return field<uint32_t, 0x04>(); }
    mem_ref<uint32_t> flags() const { return field<uint32_t, 0x08>(); }
    mem_ref<uint32_t> framebuffer() const { return field<uint32_t, 0x0C>(); }
    mem_ref<uint32_t> type() const { return field<uint32_t, 0x10>(); }
    // The OS task's own flags word, distinct from flags() at 0x08, which is the scheduler's.
    mem_ref<uint32_t> task_flags() const { return field<uint32_t, 0x14>(); }
    mem_ref<uint32_t> boot_ucode() const { return field<uint32_t, 0x18>(); }
    mem_ref<uint32_t> boot_ucode_size() const { return field<uint32_t, 0x1C>(); }
    mem_ref<uint32_t> ucode() const { return field<uint32_t, 0x20>(); }
    mem_ref<uint32_t> ucode_size() const { return field<uint32_t, 0x24>(); }
    mem_ref<uint32_t> ucode_data() const { return field<uint32_t, 0x28>(); }
    mem_ref<uint32_t> ucode_data_size() const { return field<uint32_t, 0x2C>(); }
    mem_ref<uint32_t> dram_stack() const { return field<uint32_t, 0x30>(); }
    mem_ref<uint32_t> dram_stack_size() const { return field<uint32_t, 0x34>(); }
    mem_ref<uint32_t> output_buffer() const { return field<uint32_t, 0x38>(); }
    // Holds an end address, unlike the byte counts in the neighbouring size words.
    mem_ref<uint32_t> output_buffer_end() const { return field<uint32_t, 0x3C>(); }
    mem_ref<uint32_t> data() const { return field<uint32_t, 0x40>(); }
    mem_ref<uint32_t> data_size() const { return field<uint32_t, 0x44>(); }
    mem_ref<uint32_t> yield_buffer() const { return field<uint32_t, 0x48>(); }
    mem_ref<uint32_t> yield_buffer_size() const { return field<uint32_t, 0x4C>(); }
    // Queue and message by which the scheduler reports that the task has finished.
    mem_ref<uint32_t> done_queue() const { return field<uint32_t, 0x50>(); }
    mem_ref<uint32_t> done_message() const { return field<uint32_t, 0x54>(); }
};

// One of the two blocks a frame's display list is built in.
struct gfx_frame : record_view<gfx_frame> {
    static constexpr uint32_t size = 0x10060;
    static constexpr uint32_t list_offset = 0x08;
    // Room for 8192 display list commands of 8 bytes each. The task word follows directly at
    // 0x10008, so a list that runs over destroys it first.
    static constexpr uint32_t list_bytes = 0x10000;
    static constexpr uint32_t color_images_offset = 0x1000C;
    static constexpr uint32_t color_image_count = 20;
    static constexpr uint32_t color_images_end_offset = 0x1005C;
    using record_view::record_view;

    mem_ref<uint32_t> busy() const { return field<uint32_t, 0x00>(); }
    mem_ref<uint32_t> task() const { return field<uint32_t, 0x10008>(); }
    // Valid indices are 0 to 19. Entry 19 sits at 0x10058, and a 21st entry would land on the
    // color_images_end word at 0x1005C.
    mem_ref<uint32_t> color_image(uint32_t i) const {
        return element<uint32_t, color_images_offset, color_image_count>(i);
    }
    mem_ref<uint32_t> color_images_end() const { return field<uint32_t, color_images_end_offset>(); }

    uint32_t list() const { return addr() + list_offset; }
    // One past the last list byte, which is also the address of the task word.
    uint32_t list_end() const { return addr() + list_offset + list_bytes; }
    uint32_t color_images() const { return addr() + color_images_offset; }
    // Computes the address just past the table, whereas color_images_end() accesses the word
    // stored there.
    uint32_t color_images_limit() const { return addr() + color_images_end_offset; }
};
static_assert(gfx_frame::list_offset + gfx_frame::list_bytes == 0x10008);
static_assert(gfx_frame::color_images_offset + 4 * gfx_frame::color_image_count == gfx_frame::color_images_end_offset);

// {in_use, address}: a frame buffer in rotation.
struct framebuffer_slot : record_view<framebuffer_slot> {
    static constexpr uint32_t size = 8;
    using record_view::record_view;

    mem_ref<uint32_t> in_use() const { return field<uint32_t, 0x0>(); }
    mem_ref<uint32_t> address() const { return field<uint32_t, 0x4>(); }
};

// The game's own coprocessor scheduler.
struct scheduler_state : record_view<scheduler_state> {
    static constexpr uint32_t size = 1604;
    static constexpr uint32_t pre_nmi_message_offset = 0x020;
    static constexpr uint32_t interrupt_queue_offset = 0x040;
    static constexpr uint32_t interrupt_ring_offset = 0x058;
    static constexpr uint32_t command_queue_offset = 0x258;
    static constexpr uint32_t command_ring_offset = 0x270;
    // Each ring takes 128 four-byte messages, 0x200 bytes: the interrupt ring runs from 0x058 to
    // 0x258, where the command queue starts. Changing the count would shift everything behind it.
    static constexpr uint32_t queue_entries = 128;
    static constexpr uint32_t thread_offset = 0x470;
    using record_view::record_view;

    mem_ref<int16_t> retrace_message_type() const { return field<int16_t, 0x000>(); }
    mem_ref<int16_t> pre_nmi_message_type() const { return field<int16_t, pre_nmi_message_offset>(); }
    mem_ref<uint32_t> clients() const { return field<uint32_t, 0x620>(); }
    // Both heads come before both tails, so a queue's pair is not adjacent: audio uses 0x624 and
    // 0x62C, graphics 0x628 and 0x630.
    mem_ref<uint32_t> audio_head() const { return field<uint32_t, 0x624>(); }
    mem_ref<uint32_t> gfx_head() const { return field<uint32_t, 0x628>(); }
    mem_ref<uint32_t> audio_tail() const { return field<uint32_t, 0x62C>(); }
    mem_ref<uint32_t> gfx_tail() const { return field<uint32_t, 0x630>(); }
    // Tracked apart from rdp_task because the RDP can still be drawing after the RSP has finished
    // its part of a task.
    mem_ref<uint32_t> rsp_task() const { return field<uint32_t, 0x634>(); }
    mem_ref<uint32_t> rdp_task() const { return field<uint32_t, 0x638>(); }
    mem_ref<uint32_t> retrace_count() const { return field<uint32_t, 0x63C>(); }
    mem_ref<uint32_t> audio_pending() const { return field<uint32_t, 0x640>(); }

    // These two return the addresses of the embedded queues, not values read from them.
    uint32_t interrupt_queue() const { return addr() + interrupt_queue_offset; }
    uint32_t command_queue() const { return addr() + command_queue_offset; }
};
static_assert(scheduler_state::command_ring_offset + 4 * scheduler_state::queue_entries == scheduler_state::thread_offset);

// {next, message queue}: who hears of every retrace.
struct scheduler_client : record_view<scheduler_client> {
    static constexpr uint32_t size = 8;
    using record_view::record_view;

    mem_ref<uint32_t> next() const { return field<uint32_t, 0x0>(); }
    mem_ref<uint32_t> queue() const { return field<uint32_t, 0x4>(); }
};

// A line of text or a hexadecimal value drawn over every frame.
struct text_slot : record_view<text_slot> {
    static constexpr uint32_t size = 16;
    // 48 slots of 16 bytes take 0x300 bytes. From game_state's text_slots_offset, 0x64, they end
    // at 0x364, exactly where its loaded_file table begins.
    static constexpr uint32_t count = 48;
    using record_view::record_view;

    mem_ref<uint8_t> kind() const { return field<uint8_t, 0x0>(); }
    mem_ref<int16_t> x() const { return field<int16_t, 0x2>(); }
    mem_ref<int16_t> y() const { return field<int16_t, 0x4>(); }
    mem_ref<uint32_t> string() const { return field<uint32_t, 0x8>(); }
    mem_ref<uint32_t> value() const { return field<uint32_t, 0xC>(); }
};

// The one screen fade of the game.
struct fade_state : record_view<fade_state> {
    static constexpr uint32_t size = 10;
    using record_view::record_view;

    mem_ref<uint16_t> kind() const { return field<uint16_t, 0x0>(); }
    mem_ref<int16_t> level() const { return field<int16_t, 0x2>(); }
    mem_ref<int16_t> delay() const { return field<int16_t, 0x4>(); }
    // Signed like level and delay, so a step can be negative.
    mem_ref<int16_t> step() const { return field<int16_t, 0x6>(); }
    mem_ref<uint16_t> end_count() const { return field<uint16_t, 0x8>(); }
};

} // namespace us

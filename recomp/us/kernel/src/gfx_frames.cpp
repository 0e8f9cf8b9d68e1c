// The two graphics frames the main thread builds display lists in, the frame buffers that the
// scheduler binds to their tasks only when it starts them, the ring of pictures waiting to be
// shown with its pacing, and the switch between the two display resolutions.
#include "us_kernel/routines.hpp"

#include "librecomp/display_list.hpp"
#include "librecomp/game_hooks.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/os.hpp"
#include "us_common/game_state.hpp"
#include "us_common/gfx_frame.hpp"
#include "us_common/routine.hpp"
#include "gfx_frames.hpp"
#include "us_common/addresses/expansion.hpp"

namespace us::kernel {

namespace {

namespace gfx = recomp::gfx;

// Frame-buffer and depth-buffer addresses per resolution.
struct resolution_layout {
    // The layout tables are indexed with `resolution != 0`, so any non-zero resolution byte
    // selects the 640 by 480 entry.
    uint16_t width;
    uint16_t height;
    // One buffer address per slot, in slot order. The third entry comes into use only once triple
    // buffering has been selected.
    uint32_t slots[ram::framebuffer_slot_count];
    uint32_t depth_buffer;
    // Entry in the video mode table before the MPAL offset is added.
    uint32_t video_mode;
};
constexpr resolution_layout layouts[2] = {
    {320, 240, {0x80307800, 0x8032D000, 0x80281D40}, 0x802E2000, 2},
    {640, 480, {0x80500000, 0x80596000, us::expansion::ram::hires_frame_buffer_3}, 0x80700000, 8},
};
constexpr uint32_t mpal_tv_type = 2;
// Added to the layout's mode for an MPAL television alone; every other TV type uses entry 2 or 8
// as it stands.
constexpr uint32_t mpal_mode_offset = 28;
constexpr uint32_t video_mode_bytes = 80;
constexpr uint32_t vi_special_features = 0x4A;

constexpr uint32_t boot_ucode_size = 208;
constexpr uint32_t dram_stack = 0x801A68A8;
constexpr uint32_t dram_stack_size = 1024;
constexpr uint32_t output_buffer = 0x801AA4A0;
constexpr uint32_t output_buffer_bytes = 6144;
constexpr uint32_t yield_buffer = 0x801A2060;
constexpr uint32_t yield_buffer_size = 3072;
constexpr uint32_t ucode_size = 4096;
constexpr uint32_t ucode_data_size = 2048;
constexpr uint32_t task_type_gfx = 1;
constexpr uint32_t task_flags_gfx = 6;
constexpr int16_t done_message_type = 2;
constexpr uint32_t task_queued_message = 665;

// Tested before the other cap in swap_allowed, so this one wins when both bits are set.
constexpr uint8_t cap_30_per_second = 0x08;
constexpr uint8_t cap_20_per_second = 0x40;
constexpr uint8_t resolution_switch_frames = 25;
// Levels therefore run from 0 to 6: an id above all six thresholds gets level 6.
constexpr uint32_t team_level_threshold_count = 6;

framebuffer_slot slot(const routine& r, uint32_t i) {
    return r.view<framebuffer_slot>(ram::framebuffer_slots + framebuffer_slot::size * i);
}

// Steps a ring pointer by one four-byte entry. Past the last entry it returns to the first, and so
// does any pointer that lies outside the ring, which means a stray value cannot keep walking
// through memory.
uint32_t advance_ring(uint32_t p) {
    p += 4;
    return p >= ram::swap_ring && p < ram::swap_ring + 4 * ram::swap_ring_entries ? p : ram::swap_ring;
}

// Rewrites only the addresses. The in_use bytes stay as they are, so a caller that changes
// resolution has to clear them itself, as apply_display_resolution does.
void set_slot_addresses(const routine& r, uint8_t resolution) {
    for (uint32_t i = 0; i < ram::framebuffer_slot_count; i++) {
        slot(r, i).address() = layouts[resolution != 0].slots[i];
    }
}

// Puts frames, slots, ring and pacing into their starting state: both frames idle, two buffers in
// rotation and nothing waiting to be shown.
void init_gfx_frames(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::init_gfx_frames);
    const game_state gs = game_state::current(r);
    for (uint32_t i = 0; i < 2; i++) {
        const auto f = r.view<gfx_frame>(gfx_frame_address(i));
        // Pairs frame i with task i. gfx_frame_of later searches for this link to get from a task
        // back to its frame.
        f.task() = ram::gfx_task_0 + gfx_task::size * i;
        f.busy() = 0;
    }
    for (uint32_t i = 0; i < ram::framebuffer_slot_count; i++) {
        slot(r, i).in_use() = 0;
    }
    // Has to come before the shown buffer and the ring entries are filled in below, because both
    // read the slot addresses written here.
    set_slot_addresses(r, gs.high_resolution());
    // State 0 lasts until the first change of picture is seen, 1 is the settled state, and 2 means
    // a drop from three buffers to two is still draining. select_triple_buffering refuses in
    // states 0 and 2.
    ram::buffer_switch_state(rdram) = 0;
    ram::retraces_since_change(rdram) = 0;
    // Equal read and write pointers mean an empty ring, so the addresses stored into the entries
    // below do not count as waiting pictures.
    ram::swap_ring_read(rdram) = ram::swap_ring;
    ram::swap_ring_write(rdram) = ram::swap_ring;
    ram::shown_framebuffer(rdram) = slot(r, 0).address().get();
    for (uint32_t i = 0; i < ram::swap_ring_entries; i++) {
        store<uint32_t>(rdram, ram::swap_ring + 4 * i, slot(r, i).address().get());
    }
    ram::framebuffer_count(rdram) = 2;
    store<uint16_t>(rdram, gs.addr(), 0);
}

// Fills in the parts of a task that stay the same from one display list to the next. The list
// itself, the boot microcode size and the end of the output buffer are zeroed here and set by
// submit_gfx_task. The `data` argument is the microcode's data, not the display list, and the
// framebuffer field is left untouched.
void init_gfx_task(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::init_gfx_task);
    const auto [t, message, text, data, typed] = r.args<gfx_task, uint32_t, uint32_t, uint32_t, uint32_t>();
    t.next() = 0;
    t.state() = 0;
    t.flags() = 0;
    t.boot_ucode_size() = 0;
    t.output_buffer_end() = 0;
    t.data() = 0;
    t.data_size() = 0;
    t.type() = task_type_gfx;
    t.task_flags() = task_flags_gfx;
    t.boot_ucode() = ram::boot_microcode_text;
    t.ucode() = text;
    t.ucode_size() = ucode_size;
    t.ucode_data() = data;
    t.ucode_data_size() = ucode_data_size;
    t.dram_stack() = dram_stack;
    t.dram_stack_size() = dram_stack_size;
    t.output_buffer() = output_buffer;
    t.yield_buffer() = yield_buffer;
    t.yield_buffer_size() = yield_buffer_size;
    t.done_queue() = ram::main_queue;
    t.done_message() = message;
    r.require(message, 2);
    // The message halfword is written in the caller's memory, and the task keeps just its address,
    // so that memory must stay valid until the task is done.
    store<int16_t>(rdram, message, typed != 0 ? done_message_type : 0);
}

// Returns an idle frame, or 0 when both are busy. The frame named by the toggle is tried first,
// then the other one. It does not mark the frame it returns as busy.
void choose_gfx_frame(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::choose_gfx_frame);
    const uint32_t t = ram::gfx_frame_toggle(rdram) & 1;
    for (const uint32_t i : {t, t ^ 1}) {
        const auto f = r.view<gfx_frame>(gfx_frame_address(i));
        if (f.busy() == 0) {
            // The toggle flips whichever frame was found. With toggle 0, frame 0 busy and frame 1
            // idle, frame 1 is returned and the toggle becomes 1, so frame 1 is also tried first
            // next time. When both are busy the toggle keeps its value.
            ram::gfx_frame_toggle(rdram) = static_cast<uint8_t>(t ^ 1);
            r.ret(f.addr());
            return;
        }
    }
    r.ret(0);
}

// Closes the display list, completes the task and hands it to the scheduler. `end` is the address
// just past the last command the caller wrote, and 16 more bytes are needed there for the two
// closing commands.
void submit_gfx_task(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::submit_gfx_task);
    auto [start, end, t, flags] = r.args<uint32_t, uint32_t, gfx_task, uint32_t>();
    // The emitters never check the frame's room; the closing commands are the last point where
    // an overrun can be caught before the renderer reads past the list.
    const uint32_t frame = gfx_frame_of(rdram, t.addr());
    if (frame != 0) {
        const auto f = r.view<gfx_frame>(frame);
        // The sum is made in 64 bits because a 32-bit `end` near the top of the range would wrap
        // to a small number and pass the test.
        if (end < f.list() || uint64_t{end} + 16 > f.list_end()) {
            r.fatal("the display list of the frame at 0x%08X ends at 0x%08X, past its %u bytes\n", frame, end + 16,
                    gfx_frame::list_bytes);
        }
    }
    r.require(end, 16);
    for (const gfx::command c : {gfx::full_sync(), gfx::end_display_list()}) {
        store<uint32_t>(rdram, end, c.w0);
        store<uint32_t>(rdram, end + 4, c.w1);
        end += 8;
    }
    // init_gfx_task left this at zero, so a task is complete only after passing through here.
    t.boot_ucode_size() = boot_ucode_size;
    t.output_buffer() = output_buffer;
    t.output_buffer_end() = output_buffer + output_buffer_bytes;
    t.data() = start;
    // `end` has already moved past the closing commands, so they are counted: a list of 0x100
    // bytes gives a size of 0x110. The mask keeps the size to whole eight-byte commands.
    t.data_size() = (end - start) & ~7u;
    t.flags() = flags | 3;
    const auto s = r.view<scheduler_state>(ram::scheduler);
    // The task goes into the command queue first, so that it is already there when the message
    // below wakes the scheduler. The last argument 1 makes this send wait while the queue is full;
    // the 0 below makes that one return at once instead.
    r.call(os::fn::osSendMesg, s.command_queue(), t.addr(), 1);
    r.call(os::fn::osSendMesg, s.interrupt_queue(), task_queued_message, 0);
}

// Returns to two buffers. The count drops immediately, so the third slot is no longer handed out,
// but its buffer may still be waiting or on screen. State 2 records that until
// update_shown_framebuffer finds the slot free.
void select_double_buffering(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::select_double_buffering);
    if (ram::framebuffer_count(rdram) != 2) {
        if (ram::buffer_switch_state(rdram) == 1) {
            ram::buffer_switch_state(rdram) = 2;
        }
        ram::framebuffer_count(rdram) = 2;
    }
    r.ret(0);
}

// Returns 0 when three buffers are in rotation and 1 when the request is refused. It is refused
// before the first picture change and while an earlier drop to two is draining, so a caller that
// gets 1 has to ask again later.
void select_triple_buffering(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::select_triple_buffering);
    const uint32_t count = ram::framebuffer_count(rdram);
    if (count == 3) {
        r.ret(0);
    } else if (ram::buffer_switch_state(rdram) == 1 && count == 2) {
        ram::framebuffer_count(rdram) = 3;
        r.ret(0);
    } else {
        r.ret(1);
    }
}

// Searches just the slots in rotation and returns 0 if all are taken. It does not claim the slot;
// bind_framebuffer sets in_use.
void find_free_framebuffer_slot(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::find_free_framebuffer_slot);
    const uint32_t count = ram::framebuffer_count(rdram);
    for (uint32_t i = 0; i < count && i < ram::framebuffer_slot_count; i++) {
        if (slot(r, i).in_use() == 0) {
            r.ret(slot(r, i).addr());
            return;
        }
    }
    r.ret(0);
}

void bind_framebuffer(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::bind_framebuffer);
    const auto [t, slot_address] = r.args<gfx_task, uint32_t>();
    // A task that already has a buffer keeps it, so a repeated call neither claims a second slot
    // nor patches the list again. The field must be zero again before the task can receive a new
    // buffer.
    if (t.framebuffer() != 0) {
        return;
    }
    const auto s = r.view<framebuffer_slot>(slot_address);
    const uint32_t address = s.address();
    t.framebuffer() = address;
    s.in_use() = 1;
    const uint32_t frame = r.call(fn::gfx_frame_of_task, t.addr());
    // A task of neither frame gets its buffer but has no colour images to point at it.
    if (frame != 0) {
        r.call(fn::patch_color_images, frame, address);
    }
}

// The frame keeps a list of addresses, each pointing at a command in its display list that sets
// the colour image. All of them are overwritten with the buffer chosen now, so the list can be
// built before its target is known.
void patch_color_images(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::patch_color_images);
    const auto [f, address] = r.args<gfx_frame, uint32_t>();
    const uint32_t end = f.color_images_end();
    // An end equal to the start is an empty list, and an end equal to the limit is a full one;
    // both pass.
    if (end < f.color_images() || end > f.color_images_limit()) {
        r.fatal("the colour-image records of the frame at 0x%08X end at 0x%08X, outside the record\n", f.addr(), end);
    }
    const bool high = game_state::current(r).high_resolution() != 0;
    // The command takes a physical address, so the cached segment's base is removed: 0x80307800
    // becomes 0x00307800.
    const gfx::command c = gfx::set_color_image(high ? 640 : 320, address - 0x80000000u);
    for (uint32_t at = f.color_images(); at < end; at += 4) {
        const uint32_t command = load<uint32_t>(rdram, at);
        r.require(command, 8);
        store<uint32_t>(rdram, command, c.w0);
        store<uint32_t>(rdram, command + 4, c.w1);
    }
}

// Only looks the slot up and returns its address, or 0. The in_use byte is not changed here;
// update_shown_framebuffer clears it with the result.
void release_framebuffer_slot(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::release_framebuffer_slot);
    r.ret(slot_of_framebuffer(r, r.arg<uint32_t>()));
}

void gfx_frame_of_task(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::gfx_frame_of_task);
    r.ret(gfx_frame_of(rdram, r.arg<uint32_t>()));
}

// Decides whether enough retraces have passed since the picture last changed. With the first cap a
// swap may be requested once one retrace has been counted, with the second once three have, and
// with neither there is no wait.
void swap_allowed(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::swap_allowed);
    const uint8_t flags = game_state::current(r).global_flags();
    const uint32_t retraces = ram::retraces_since_change(rdram);
    if ((flags & cap_30_per_second) != 0) {
        r.ret(retraces > 0 ? 1 : 0);
    } else if ((flags & cap_20_per_second) != 0) {
        r.ret(retraces > 2 ? 1 : 0);
    } else {
        r.ret(1);
    }
}

// Advances the pacing counter by one per call, notices when the displayed buffer has changed, and
// then requests the next waiting picture if the pacing allows it.
void update_shown_framebuffer(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::update_shown_framebuffer);
    ram::retraces_since_change(rdram) += 1;
    const uint32_t current = r.call(os::fn::osViGetCurrentFramebuffer);
    if (current != ram::shown_framebuffer(rdram)) {
        // The buffer leaving the screen may be none of the slots (the runtime's blank picture at
        // boot, the other resolution's buffer after a switch); then nothing is released.
        const uint32_t leaving = r.call(fn::release_framebuffer_slot, ram::shown_framebuffer(rdram).get());
        if (leaving != 0) {
            r.view<framebuffer_slot>(leaving).in_use() = 0;
        }
        ram::shown_framebuffer(rdram) = current;
        // The entry leaves the ring once its picture is on screen, not when the swap is requested.
        // The test keeps the read pointer from passing the write pointer when the change did not
        // come from the ring.
        if (ram::swap_ring_read(rdram) != ram::swap_ring_write(rdram)) {
            ram::swap_ring_read(rdram) = advance_ring(ram::swap_ring_read(rdram));
        }
        // Cleared before the swap test at the end, so with a cap set a call that sees a change
        // does not request the next picture as well.
        ram::retraces_since_change(rdram) = 0;
        const uint32_t state = ram::buffer_switch_state(rdram);
        // The first change after initialisation ends state 0. A drop to two buffers ends when the
        // third slot is free, which may be due to the release just above.
        if (state == 0 || (state == 2 && slot(r, 2).in_use() == 0)) {
            ram::buffer_switch_state(rdram) = 1;
        }
    }
    if (ram::swap_ring_read(rdram) != ram::swap_ring_write(rdram) && r.call(fn::swap_allowed) != 0) {
        r.call(os::fn::osViSwapBuffer, load<uint32_t>(rdram, ram::swap_ring_read(rdram)));
    }
}

// Adds a finished task's buffer to the ring and frees its frame. The frame can be built in again
// at once, while the buffer's slot stays in use until the picture has left the screen.
void queue_framebuffer_swap(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::queue_framebuffer_swap);
    const auto t = r.arg<gfx_task>();
    const uint32_t w = ram::swap_ring_write(rdram);
    r.require(w, 4);
    store<uint32_t>(rdram, w, t.framebuffer().get());
    ram::swap_ring_write(rdram) = advance_ring(w);
    const uint32_t frame = r.call(fn::gfx_frame_of_task, t.addr());
    if (frame != 0) {
        r.view<gfx_frame>(frame).busy() = 0;
    }
    // If the read pointer equals the entry just written, the ring was empty and this picture is
    // next, so it can be requested without waiting for update_shown_framebuffer. Otherwise older
    // pictures go first.
    if (ram::swap_ring_read(rdram) == w && r.call(fn::swap_allowed) != 0) {
        if (ram::unblank_countdown(rdram) == 1) {
            ram::unblank_countdown(rdram) = 0;
        }
        r.call(os::fn::osViSwapBuffer, t.framebuffer().get());
    }
}

void set_display_resolution(uint8_t* rdram, recomp_context* ctx) {
    // The shell's gate may turn a request for high resolution into one for low.
    recomp::run_game_hook(recomp::GameHook::allow_hires, rdram, ctx);
    // The arguments are read after the hook has run, so a resolution changed by the hook is the
    // one used below.
    const routine r(rdram, ctx, fn::set_display_resolution);
    const auto resolution = r.arg<uint32_t>();
    for (const uint32_t team : {ram::team_records.address_of(0), ram::team_records.address_of(1)}) {
        const uint8_t id = load<uint8_t>(rdram, team);
        uint8_t level = 0;
        // Counts the leading thresholds below the id and stops at the first that is not. With
        // thresholds 10, 20, 30 and an id of 25 the level is 2; an id of exactly 20 gives 1. This
        // runs on every call, even if no switch follows.
        while (level < team_level_threshold_count && load<uint8_t>(rdram, ram::team_level_thresholds + level) < id) {
            level++;
        }
        store<uint8_t>(rdram, team + 0x16, level);
    }
    const game_state gs = game_state::current(r);
    // A request made while a switch is counting down is dropped, not remembered, and asking for
    // the resolution already requested does nothing.
    if (gs.resolution_byte_13() != 0 && resolution != ram::requested_resolution(rdram) &&
        ram::resolution_switch_countdown(rdram) == 0) {
        const uint32_t routine_address = ram::debug_message_routine(rdram);
        if (routine_address == 0) {
            r.fatal("no routine is set in the word 0x%08X\n", ram::debug_message_routine.addr);
        }
        r.call(recomp::fn_addr{routine_address}, ram::resolution_switch_record);
        // Only the request and the countdown are recorded here. Mode, buffers and screen size
        // change in apply_display_resolution.
        ram::requested_resolution(rdram) = static_cast<uint8_t>(resolution);
        ram::resolution_switch_countdown(rdram) = resolution_switch_frames;
    }
}

void apply_display_resolution(uint8_t* rdram, recomp_context* ctx) {
    recomp::run_game_hook(recomp::GameHook::force_res, rdram, ctx);
    const routine r(rdram, ctx, fn::apply_display_resolution);
    const game_state gs = game_state::current(r);
    // Read after the hook, so a value the hook writes to this byte takes effect.
    const uint8_t resolution = ram::requested_resolution(rdram);
    const resolution_layout& layout = layouts[resolution != 0];
    gs.high_resolution() = resolution;
    gs.screen_width() = layout.width;
    gs.screen_height() = layout.height;
    gs.depth_buffer() = layout.depth_buffer;
    set_slot_addresses(r, resolution);
    // High resolution on an MPAL television gives 8 + 28 = 36, which is byte offset 2880 in the
    // table.
    const uint32_t mode = layout.video_mode + (ram::tv_type(rdram) == mpal_tv_type ? mpal_mode_offset : 0);
    r.call(os::fn::osViSetMode, ram::video_mode_table + video_mode_bytes * mode);
    r.call(os::fn::osViSetSpecialFeatures, vi_special_features);
    r.call(os::fn::osViBlack, 1);
    r.call(gfx2d::fn::set_default_clip_window, 0, 0, uint32_t{layout.width}, uint32_t{layout.height});
    // Buffers bound so far belong to the old layout, so every slot is freed and both frames and
    // tasks return to idle.
    for (uint32_t i = 0; i < ram::framebuffer_slot_count; i++) {
        slot(r, i).in_use() = 0;
    }
    for (uint32_t i = 0; i < 2; i++) {
        const auto f = r.view<gfx_frame>(gfx_frame_address(i));
        f.busy() = 0;
        f.task() = ram::gfx_task_0 + gfx_task::size * i;
        const auto t = r.view<gfx_task>(f.task());
        // bind_framebuffer skips a task whose field is not zero, so an address left here would
        // keep the task drawing to a buffer of the old resolution.
        t.framebuffer() = 0;
        t.next() = 0;
        t.flags() = 0;
        t.state() = 0;
    }
    r.call(engine::fn::select_viewports);
}

// Returns 2 for an address that is neither task.
void gfx_task_index(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::gfx_task_index);
    const uint32_t t = r.arg<uint32_t>();
    r.ret(t == ram::gfx_task_0 ? 0 : t == ram::gfx_task_1 ? 1 : 2);
}

void is_frame_hold_clear(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::is_frame_hold_clear);
    r.ret(1);
}

// High resolution counts as steady only when no switch is counting down, so this already turns 0
// while a change to low resolution is pending.
void is_hires_steady(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::is_hires_steady);
    const bool steady = game_state::current(r).high_resolution() != 0 && ram::resolution_switch_countdown(rdram) == 0;
    r.ret(steady ? 1 : 0);
}

} // namespace

// Any index other than 0 gives frame 1; there is no range check.
uint32_t gfx_frame_address(uint32_t index) { return index == 0 ? ram::gfx_frame_0 : ram::gfx_frame_1; }

uint32_t gfx_frame_of(uint8_t* rdram, uint32_t task) {
    for (uint32_t i = 0; i < 2; i++) {
        if (load<uint32_t>(rdram, gfx_frame_address(i) + 0x10008) == task) {
            return gfx_frame_address(i);
        }
    }
    return 0;
}

uint32_t slot_of_framebuffer(const routine& r, uint32_t address) {
    uint8_t* rdram = r.rdram();
    // After a drop to two buffers the third may still be on screen. If it were not searched in
    // state 2, its slot would not be released and the drop could not finish.
    const uint32_t count = ram::buffer_switch_state(rdram) == 2 ? ram::framebuffer_slot_count
                                                                : ram::framebuffer_count(rdram).get();
    for (uint32_t i = 0; i < count && i < ram::framebuffer_slot_count; i++) {
        if (slot(r, i).address() == address) {
            return slot(r, i).addr();
        }
    }
    return 0;
}

routine_table gfx_frame_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(init_gfx_frames),
        US_ROUTINE(choose_gfx_frame),
        US_ROUTINE(select_double_buffering),
        US_ROUTINE(select_triple_buffering),
        US_ROUTINE(submit_gfx_task),
        US_ROUTINE(init_gfx_task),
        US_ROUTINE(set_display_resolution),
        US_ROUTINE(apply_display_resolution),
        US_ROUTINE(is_frame_hold_clear),
        US_ROUTINE(is_hires_steady),
        US_ROUTINE(gfx_task_index),
        US_ROUTINE(find_free_framebuffer_slot),
        US_ROUTINE(patch_color_images),
        US_ROUTINE(release_framebuffer_slot),
        US_ROUTINE(gfx_frame_of_task),
        US_ROUTINE(swap_allowed),
        US_ROUTINE(update_shown_framebuffer),
        US_ROUTINE(queue_framebuffer_swap),
        US_ROUTINE(bind_framebuffer),
    };
    return {main_segment, table};
}

} // namespace us::kernel

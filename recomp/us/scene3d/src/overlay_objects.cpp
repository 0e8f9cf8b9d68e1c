// Timed overlay objects: a scene object without a display list whose hook counts frames and
// runs a short overlay sequence (double buffering, a block of display lists from the cartridge
// ROM, display objects in front of the camera, back to triple buffering), raising a flag scene
// code polls; a per-frame watchdog raises it when the counting object stops. Also the small
// hooks these objects use and a debug hook that moves an object with the controller.
#include "us_scene3d/routines.hpp"

#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/game_state.hpp"
#include "us_common/routine.hpp"
#include "us_common/scene_object.hpp"
#include "object_setup.hpp"

namespace us::scene3d {
namespace {

// Two creators install one of two hooks on a new scene object, and the object's two-word block
// carries the hook's state from run to run: word 0 the counter, word 1 the address of the display
// object it made. Both hooks switch to double buffering at count 3, create the display object at
// 10 and later watch for its end. The creators, the hooks and the per-frame check share the
// recorded object address and the alive, live and done words. The check relies on a hook run
// between two of its own calls, since it clears the alive word each time.
constexpr uint32_t display_gone_mark = 0x40000000;
constexpr uint32_t live_object = 0x80000000;

// The object must already have its block from attach_object_block.
mem_span<uint32_t> block_of(const routine& r, const scene_object& o) { return r.span<uint32_t>(o.object_block(), 2); }

// A recorded object address makes this return at once, so the two hooks never run side by side
// through these creators.
void create_counting_object(const routine& r, uint32_t hook) {
    uint8_t* rdram = r.rdram();
    if (ram::overlay_hook_object(rdram) != 0) {
        return;
    }
    ram::overlay_display_live(rdram) = 0;
    // The alive word starts at 1 so that a check coming before the hook's first run does not take
    // the new object for a stopped one.
    ram::overlay_hook_alive(rdram) = 1;
    const auto o = r.view<scene_object>(r.call(fn::create_scene_object));
    ram::overlay_hook_object(rdram) = o.addr();
    ram::overlay_sequence_done(rdram) = 0;
    r.call(fn::attach_object_block, o.addr());
    // Word 1 stays unset until count 10; both hooks read it only at later counts.
    block_of(r, o)[0] = 0;
    o.hook() = hook;
    o.display_list() = 0;
    o.flags() |= 0x00080800;
}

void create_hook_object_a_once(uint8_t* rdram, recomp_context* ctx) {
    create_counting_object(routine(rdram, ctx, fn::create_hook_object_a_once), fn::run_overlay_hook_a.addr.vram);
}

void create_hook_object_once(uint8_t* rdram, recomp_context* ctx) {
    create_counting_object(routine(rdram, ctx, fn::create_hook_object_once), fn::run_overlay_hook_b.addr.vram);
}

// Reads the flags through the remembered address even after the object was freed; a cleared top
// bit counts as gone.
bool display_object_gone(const routine& r, uint32_t display) {
    return (r.view<scene_object>(display).flags() & live_object) == 0;
}

// Clearing the address lets a creator start again and makes the check ignore this object. The
// caller must not write the object's block afterwards.
void finish_sequence(const routine& r, const scene_object& o) {
    ram::overlay_hook_object(r.rdram()) = 0;
    ram::overlay_sequence_done(r.rdram()) = 1;
    r.call(fn::free_scene_object, o.addr());
}

// The counter doubles as the state. Up to 255 it counts runs; once display_gone_mark is set, its
// low byte counts the runs since the display object went.
void run_overlay_hook_a(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_overlay_hook_a);
    const auto o = r.arg<scene_object>();
    const mem_span<uint32_t> block = block_of(r, o);
    uint32_t c = block[0];
    bool freed = false;
    if (c == 3) {
        r.call(kernel::fn::select_double_buffering);
    } else if (c == 10) {
        block[1] = r.call(fn::create_overlay_display_objects_a);
        // This mark must be tested before the test for counts above 255, because a marked counter
        // is also larger than 255. The run that sets the mark stores mark + 1, so the tenth run
        // after it sees a low byte of 10 and ends the sequence.
        ram::overlay_display_live(rdram) = 1;
    } else if ((c & display_gone_mark) != 0) {
        if ((c & 0xFE) >= 10) {
            finish_sequence(r, o);
            freed = true;
        }
    } else if (c >= 11 && c <= 255) {
        // Either sign is enough: free_overlay_display_object cleared the live word, or the
        // object's own flags lost the live bit.
        if (ram::overlay_display_live(rdram) == 0 || display_object_gone(r, block[1])) {
            r.call(kernel::fn::select_triple_buffering);
            c = display_gone_mark;
        }
        // The done word rises at count 12 at the latest, while the display object may still be
        // showing. If the object is already gone at count 11, the mark just put into c passes this
        // test as well.
        if (static_cast<int32_t>(c) >= 12) {
            ram::overlay_sequence_done(rdram) = 1;
        }
    } else if (c > 255) {
        // A display object that outlasts count 255 ends the sequence here. Returning without
        // setting the alive word does no harm, because the address is already 0 and the check
        // looks at that first.
        finish_sequence(r, o);
        return;
    }
    ram::overlay_hook_alive(rdram) = 1;
    if (!freed) {
        block[0] = c + 1;
    }
}

// This variant never clears the object address or raises the done word itself. After it frees its
// object, the next check clears the alive word and the one after finds it 0 and does both.
void run_overlay_hook_b(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_overlay_hook_b);
    const auto o = r.arg<scene_object>();
    const mem_span<uint32_t> block = block_of(r, o);
    const auto c = static_cast<int32_t>(block[0].get());
    bool freed = false;
    if (c == 3) {
        r.call(kernel::fn::select_double_buffering);
    } else if (c == 10) {
        block[1] = r.call(fn::create_overlay_display_object_b);
        // The display object is looked at only for counts 41 to 49, and from 51 the sequence ends
        // whatever its state. Count 50 matches no branch and just counts on.
        ram::overlay_display_live(rdram) = 1;
    } else if ((c >= 41 && c <= 49 && display_object_gone(r, block[1])) || c >= 51) {
        r.call(kernel::fn::select_triple_buffering);
        r.call(fn::free_scene_object, o.addr());
        freed = true;
    }
    // The block belongs to the freed object, so the counter is written only while the object
    // lives.
    if (!freed) {
        block[0] = static_cast<uint32_t>(c) + 1;
    }
    ram::overlay_hook_alive(rdram) = 1;
}

void copy_overlay_data(const routine& r) {
    kernel::ram::overlay_dma_busy(r.rdram()) = 1;
    r.call(kernel::fn::dma_rom_to_ram, ram::overlay_data_rom, ram::overlay_data, ram::overlay_data_bytes);
    kernel::ram::overlay_dma_busy(r.rdram()) = 0;
}

// Position and alpha are left to the caller; the flags are added to those creation set.
scene_object create_display_object(const routine& r, uint32_t hook, uint32_t flags, uint32_t list) {
    const auto m = r.view<scene_object>(r.call(fn::create_scene_object));
    r.call(fn::attach_object_block, m.addr());
    m.hook() = hook;
    m.flags() |= flags;
    set_uniform_scale(m, scale_hundredth);
    m.display_list() = list;
    return m;
}

void create_overlay_display_objects_a(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::create_overlay_display_objects_a);
    copy_overlay_data(r);
    const scene_object m = create_display_object(r, fn::step_transition_emblem.addr.vram, 0x04082182,
                                                 high_resolution(r) ? 0x807969D0 : ram::overlay_list_a);
    m.x() = 0.0f;
    m.y() = 0.0f;
    m.z() = -110.0f;
    r.call(fn::start_transition_emblem_motion, m.addr());
    m.alpha() = 255;
    const auto child = r.view<scene_object>(r.call(fn::create_scene_object));
    child.display_list() = ram::overlay_child_list_a;
    child.hook() = fn::fade_in_object_hook.addr.vram;
    child.x() = 0.0f;
    child.y() = 0.0f;
    child.z() = 0.0f;
    // The child starts invisible and its hook adds 20 a run, so it is at 240 after 12 runs and at
    // the full 255 after 13.
    child.alpha() = 0;
    child.flags() = (child.flags() | 0x040021CE) & ~0x10u;
    r.call(fn::attach_child_object, m.addr(), child.addr());
    // The hook keeps this address in its block, so the sequence follows the parent object and not
    // the child.
    r.ret(m.addr());
}

void create_overlay_display_object_b(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::create_overlay_display_object_b);
    copy_overlay_data(r);
    const scene_object m = create_display_object(r, fn::fade_out_object_hook.addr.vram, 0x040821C2,
                                                 high_resolution(r) ? 0x80796970 : ram::overlay_list_b);
    m.x() = 0.0f;
    m.y() = 0.4f;
    m.z() = -115.0f;
    m.alpha() = 255;
    r.ret(m.addr());
}

// One missed hook run is enough: the call that finds the alive word still 0 forgets the object and
// raises the done word, so code polling it is not left waiting.
void check_overlay_hook_alive(uint8_t* rdram, recomp_context*) {
    if (ram::overlay_hook_object(rdram) != 0 && ram::overlay_hook_alive(rdram) == 0) {
        ram::overlay_hook_object(rdram) = 0;
        ram::overlay_sequence_done(rdram) = 1;
    }
    ram::overlay_hook_alive(rdram) = 0;
}

void free_overlay_display_object(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::free_overlay_display_object);
    r.call(fn::free_scene_object, r.arg<uint32_t>());
    // Tells run_overlay_hook_a that the display object is gone without it having to read the
    // flags.
    ram::overlay_display_live(rdram) = 0;
}

// From 255 an object lasts 51 runs at step 5 and 26 at step 10. The object is freed in the same
// run that brings alpha to 0 or below.
void fade_out_object_hook(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::fade_out_object_hook);
    const auto o = r.arg<scene_object>();
    // Alpha is read as signed because the last step can pass zero: 5 - 10 is stored as 0xFFFB and
    // read back as -5.
    const int32_t a = static_cast<int16_t>(o.alpha().get());
    if (a > 0) {
        const int32_t step = game_state::current(r).high_resolution() == 1 ? 10 : 5;
        o.alpha() = static_cast<uint16_t>(a - step);
        if (static_cast<int16_t>(o.alpha().get()) > 0) {
            return;
        }
    }
    r.call(fn::free_scene_object, o.addr());
}

void fade_in_object_hook(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::fade_in_object_hook);
    const auto o = r.arg<scene_object>();
    const auto alpha = static_cast<int16_t>(o.alpha() + 20);
    // The clamp also holds a finished fade, since 255 + 20 comes back to 255 on later runs.
    o.alpha() = static_cast<uint16_t>(alpha >= 256 ? 255 : alpha);
}

void move_object_by_buttons_hook(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::move_object_by_buttons_hook);
    const auto o = r.arg<scene_object>();
    const uint32_t buttons = ram::debug_move_buttons(rdram);
    struct move {
        uint32_t bit;
        mem_ref<float> field;
        float step;
    };
    // Each entry refers to a field of the object itself, so the loop writes straight into it.
    // Several held buttons add up, and opposite ones cancel.
    const move moves[] = {
        {0x0800, o.z(), 0.1f},          {0x0400, o.z(), -0.1f},         {0x0200, o.x(), 0.1f},
        {0x0100, o.x(), -0.1f},         {0x0010, o.y(), 0.1f},          {0x0020, o.y(), -0.1f},
        {0x0001, o.word_64_float(), 1.0f}, {0x0002, o.word_64_float(), -1.0f}, {0x0008, o.word_60_float(), 1.0f},
        {0x0004, o.word_60_float(), -1.0f},
    };
    for (const move& m : moves) {
        if ((buttons & m.bit) != 0) {
            m.field = m.field + m.step;
        }
    }
    // Freeing comes last, after the moves have written to the object.
    if ((buttons & 0x1000) != 0) {
        r.call(fn::free_scene_object, o.addr());
    }
}

} // namespace

// The routines have internal linkage, so a new one can be reached from elsewhere only once it is
// entered here.
routine_table overlay_object_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(create_hook_object_a_once),        US_ROUTINE(create_hook_object_once),
        US_ROUTINE(run_overlay_hook_a),               US_ROUTINE(run_overlay_hook_b),
        US_ROUTINE(create_overlay_display_objects_a), US_ROUTINE(create_overlay_display_object_b),
        US_ROUTINE(check_overlay_hook_alive),         US_ROUTINE(free_overlay_display_object),
        US_ROUTINE(fade_out_object_hook),             US_ROUTINE(fade_in_object_hook),
        US_ROUTINE(move_object_by_buttons_hook),
    };
    return {main_segment, table};
}

} // namespace us::scene3d

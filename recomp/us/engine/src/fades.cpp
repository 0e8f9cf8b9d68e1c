// The game's one screen fade: a black or white overlay drawn over the frame, or the alpha of
// registered scene objects and two 2D layers, moved by a fixed step after a delay.
#include "us_engine/routines.hpp"

#include "librecomp/display_list.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/game_state.hpp"
#include "us_common/gfx2d.hpp"
#include "us_common/gfx_frame.hpp"
#include "us_common/routine.hpp"
#include "us_common/sprites.hpp"

namespace us::engine {
namespace {

namespace gfx = recomp::gfx;

// Moves one shared fade record through a delay and a level ramp, then shows the level either as a
// coloured overlay or as the alpha of listed objects and two layers. The start routines fill the
// record and raise a status bit; update_fade takes one step through step_fade_level and then draws
// or writes alpha. A downward fade ends by clearing the record, while an upward one holds at 255
// with its end count at 1 until stop_fade or a new start. Objects follow an object fade only while
// they are in the list.
constexpr uint16_t kind_none = 0;
constexpr uint16_t kind_objects = 1;
constexpr uint16_t kind_black = 2;
constexpr uint16_t kind_white = 3;

// Raised by start, dropped by stop_fade, and also dropped by the first step_fade_level call after
// an upward fade has reached its end.
constexpr uint16_t fade_active = 0x04;
constexpr int16_t high_resolution_extra_delay = 5;

// Three words for each entry, of which word 0 holds the object's address and marks the entry as
// used when it is not zero. Word 0 of entry 2 lies 24 bytes into the list.
constexpr uint32_t fade_entry_size = 12;
constexpr uint32_t object_alpha_offset = 0x94;

fade_state fade(const routine& r) { return r.view<fade_state>(ram::fade_record); }

bool high_resolution(const routine& r) { return game_state::current(r).high_resolution() != 0; }

// The caller passes the delay first and then the step as a plain size; step_down supplies the
// sign. A step of 5 is stored as -5 for a fade that starts at 255.
void start(const routine& r, uint16_t kind, int16_t level, bool step_down) {
    auto [delay, step] = r.args<int16_t, int16_t>();
    const fade_state f = fade(r);
    f.kind() = kind;
    f.level() = level;
    f.step() = static_cast<int16_t>(step_down ? -step : step);
    // Overlay fades wait five more steps in high resolution, so a delay of 0 becomes 5. Object
    // fades keep the delay they were given.
    if (kind != kind_objects && high_resolution(r)) {
        delay = static_cast<int16_t>(delay + high_resolution_extra_delay);
    }
    f.delay() = delay;
    // A count left over from an earlier fade would make step_fade_level return before it moves the
    // level.
    f.end_count() = 0;
    frontend::ram::fe_status(r.rdram()) |= fade_active;
}

// layer_alpha has to be 255 minus level, the relation update_fade uses later, so that the layers
// don't jump on the first update. Listed objects are not written here; they get their alpha from
// update_fade.
void start_object_fade(const routine& r, int16_t level, bool step_down, uint16_t layer_alpha) {
    start(r, kind_objects, level, step_down);
    uint8_t* rdram = r.rdram();
    const gfx2d_global global = r.view<gfx2d_global>(ram::gfx2d_global_addr);
    global.scale(3) = static_cast<int16_t>(layer_alpha);
    ram::layer_b_alpha(rdram) = layer_alpha;
    const uint32_t a = global.mode_word();
    // The mask empties the top seven bits and 0x04000000 then puts 2 in that field, with bits 21
    // and 23 set beside it: 0xFE000000 becomes 0x04A00000.
    global.mode_word() = ((a | 0x00200000u) & 0x01FFFFFFu) | 0x04000000u | 0x00800000u;
    const uint32_t b = ram::layer_b_flags(rdram);
    ram::layer_b_flags(rdram) = (b & 0x01FFFFFFu) | 0x04000000u;
}

mem_ref<uint32_t> fade_entry(uint8_t* rdram, uint32_t i, uint32_t word) {
    return {rdram, ram::fade_object_list + fade_entry_size * i + 4 * word};
}

void stop_fade(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::stop_fade);
    const fade_state f = fade(r);
    f.kind() = kind_none;
    f.level() = 0;
    f.delay() = 0;
    f.step() = 0;
    f.end_count() = 0;
    frontend::ram::fe_status(rdram) &= static_cast<uint16_t>(~fade_active);
    // Of the bits that start_object_fade changes in this word, only bit 21 is cleared. The second
    // layer's top seven bits do go back to 0.
    r.view<gfx2d_global>(ram::gfx2d_global_addr).mode_word() &= ~0x00200000u;
    ram::layer_b_flags(rdram) &= 0x01FFFFFFu;
}

// The level becomes the overlay's alpha, so counting up from 0 darkens the picture to full black.
void start_fade_level_up(uint8_t* rdram, recomp_context* ctx) {
    start(routine(rdram, ctx, fn::start_fade_level_up), kind_black, 0, false);
}
void start_fade_level_down(uint8_t* rdram, recomp_context* ctx) {
    start(routine(rdram, ctx, fn::start_fade_level_down), kind_black, 255, true);
}
void start_fade_mode3(uint8_t* rdram, recomp_context* ctx) {
    start(routine(rdram, ctx, fn::start_fade_mode3), kind_white, 0, false);
}
void start_fade_mode3_down(uint8_t* rdram, recomp_context* ctx) {
    start(routine(rdram, ctx, fn::start_fade_mode3_down), kind_white, 255, true);
}
// Alpha is the reverse of the level: the level climbs from 0 while the objects go from 255 to 0.
void start_object_fade_out(uint8_t* rdram, recomp_context* ctx) {
    start_object_fade(routine(rdram, ctx, fn::start_object_fade_out), 0, false, 255);
}
void start_object_fade_in(uint8_t* rdram, recomp_context* ctx) {
    start_object_fade(routine(rdram, ctx, fn::start_object_fade_in), 255, true, 0);
}

// The low byte is sign-extended, so callers see level 255 as -1 and 128 as -128.
void get_fade_level(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_fade_level);
    r.ret(static_cast<int32_t>(static_cast<int8_t>(fade(r).level().get())));
}

void get_fade_end_count(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_fade_end_count);
    r.ret(static_cast<int32_t>(static_cast<int8_t>(fade(r).end_count().get())));
}

void get_byte_800a781d(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_byte_800a781d);
    r.ret(uint32_t{ram::transition_byte(rdram)});
}

// With delay 2 and step 5 from level 0, two calls only wait and the third gives level 5. The 51st
// move reaches 255, which is still below 256, so it is the 52nd move that clamps the level and
// sets the end count.
void step_fade_level(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_fade_level);
    const fade_state f = fade(r);
    // Kind and level stay as they are, so update_fade keeps drawing the overlay at full strength
    // after the fade has ended.
    if (f.end_count() != 0) {
        frontend::ram::fe_status(rdram) &= static_cast<uint16_t>(~fade_active);
        return;
    }
    f.delay() -= 1;
    if (f.delay() >= 0) {
        return;
    }
    // Back to 0, so that the next call takes it to -1 again and moves the level without another
    // wait.
    f.delay() = 0;
    f.level() += f.step().get();
    if (f.step() < 0) {
        if (f.level() <= 0) {
            f.level() = 0;
            r.call(fn::stop_fade);
        }
    } else if (f.level() >= 256) {
        f.level() = 255;
        f.end_count() = 1;
    }
}

void update_fade(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::update_fade);
    const fade_state f = fade(r);
    if (f.kind() == kind_none) {
        return;
    }
    r.call(fn::step_fade_level);
    // Read after the step, because a downward fade that ends there has its kind cleared by
    // stop_fade; nothing is then drawn or written in this call.
    const uint16_t kind = f.kind();
    const uint32_t level = static_cast<uint32_t>(f.level().get()) & 0xFF;
    if (kind == kind_black || kind == kind_white) {
        // Alpha sits in the lowest byte: level 128 gives 0xFFFFFF80 for white and 0x00000080 for
        // black.
        const uint32_t colour = kind == kind_white ? 0xFFFFFF00u | level : level;
        const uint32_t overlay = high_resolution(r) ? ram::fade_overlay_list_high : ram::fade_overlay_list;
        gfx::append(rdram, kernel::ram::dl_head.addr, {gfx::set_prim_color(colour), gfx::call_display_list(overlay)},
                    r.who());
    } else if (kind == kind_objects) {
        const uint16_t alpha = static_cast<uint16_t>(255 - f.level());
        r.view<gfx2d_global>(ram::gfx2d_global_addr).scale(3) = static_cast<int16_t>(alpha);
        ram::layer_b_alpha(rdram) = alpha;
        for (uint32_t i = 0; i < ram::fade_object_count; i++) {
            // Every entry is looked at, since a zero one does not mark the end of the list.
            const uint32_t object = fade_entry(rdram, i, 0);
            if (object != 0) {
                r.require(object + object_alpha_offset, 2);
                store<uint16_t>(rdram, object + object_alpha_offset, alpha);
            }
        }
    }
}

// Only forgets the objects; it neither frees them nor changes their alpha.
void clear_fade_objects(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clear_fade_objects);
    for (uint32_t i = 0; i < ram::fade_object_count; i++) {
        for (uint32_t w = 0; w < 3; w++) {
            fade_entry(rdram, i, w) = 0;
        }
    }
}

// The first free entry takes the object; false when all are taken.
bool add_fade_object(uint8_t* rdram, uint32_t object) {
    // There is no test for duplicates, so an object added twice takes two entries.
    for (uint32_t i = 0; i < ram::fade_object_count; i++) {
        if (fade_entry(rdram, i, 0) == 0) {
            fade_entry(rdram, i, 0) = object;
            return true;
        }
    }
    return false;
}

// The result is turned round for the caller: 0 means added, 1 means the list was full.
void add_to_slot_table(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::add_to_slot_table);
    r.ret(add_fade_object(rdram, r.arg<uint32_t>()) ? 0 : 1);
}

void add_object_entry_800a789c(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::add_object_entry_800a789c);
    const uint32_t object = r.arg<uint32_t>();
    if (!add_fade_object(rdram, object)) {
        r.ret(1);
        return;
    }
    r.require(object + object_alpha_offset, 2);
    // The new object starts fully transparent. With a full list the function has already returned,
    // and the object keeps its alpha.
    store<uint16_t>(rdram, object + object_alpha_offset, 0);
    r.ret(0);
}

} // namespace

routine_table fade_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(stop_fade),
        US_ROUTINE(start_fade_level_up),
        US_ROUTINE(start_fade_level_down),
        US_ROUTINE(start_fade_mode3),
        US_ROUTINE(start_fade_mode3_down),
        US_ROUTINE(start_object_fade_out),
        US_ROUTINE(start_object_fade_in),
        US_ROUTINE(get_fade_level),
        US_ROUTINE(get_fade_end_count),
        US_ROUTINE(update_fade),
        US_ROUTINE(step_fade_level),
        US_ROUTINE(clear_fade_objects),
        US_ROUTINE(add_to_slot_table),
        US_ROUTINE(add_object_entry_800a789c),
        US_ROUTINE(get_byte_800a781d),
    };
    return {main_segment, table};
}

} // namespace us::engine

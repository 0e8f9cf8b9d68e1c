// Draw records of static display lists: each list the geometry grid files is registered once
// with its draw mode and bounding sphere. Each pass the grid queues the records of visible
// cells, each tested once against the camera and filed in one of 14 kind lists; when the
// draw-list emitters reach a key a kind is bound to, the kind's render-state prologue and one
// call per visible record go into the display list.
#include "us_scene3d/routines.hpp"

#include <cmath>

#include "librecomp/display_list.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/draw_record.hpp"
#include "us_common/routine.hpp"
#include "cameras.hpp"

namespace us::scene3d {
namespace {

namespace gfx = recomp::gfx;

// The mode word packs several things: the kind in bits 0-7, the pre-draw routine's index in bits
// 8-19, and the queued and outside_view flags. Matching by kind must therefore mask the rest away.
constexpr uint32_t kind_bits = 0xFF;
constexpr uint32_t last_kind = ram::record_kinds - 1;
// Eight words of 32 bits give one bit for each of the 256 values of a one-byte key.
constexpr uint32_t key_set_words = 8;
// One past the last record. The end word equals this when the pool is full, so it is a valid end
// but not a valid record.
constexpr uint32_t pool_end = ram::draw_records + draw_record::size * ram::draw_record_count;
// Every white component of the fog reference words: fog stays off.
constexpr uint32_t no_fog_sum = 765;

draw_record record_at(const routine& r, uint32_t addr) { return r.view<draw_record>(addr); }

// The kind indexes tables of 14 entries, so a larger low byte stops here before it can reach past
// them.
uint32_t kind_of(const routine& r, uint32_t mode) {
    const uint32_t kind = mode & kind_bits;
    if (kind > last_kind) {
        r.fatal("draw-record kind %u is above %u\n", kind, last_kind);
    }
    return kind;
}

// Returns a reference into game memory, so assigning to the result changes the list head. A head
// of 0 is an empty list.
mem_ref<uint32_t> first_of(const routine& r, uint32_t kind) {
    return r.span<uint32_t>(ram::kind_first_records, ram::record_kinds)[kind];
}
// Meaningful only while the kind's first record is nonzero: emptying a list resets the head and
// leaves this word stale.
mem_ref<uint32_t> last_of(const routine& r, uint32_t kind) {
    return r.span<uint32_t>(ram::kind_last_records, ram::record_kinds)[kind];
}

// Calls `each` for every record of kind list k; a list longer than the pool has a cycle.
template <typename Each>
void walk_kind(const routine& r, uint32_t kind, Each each) {
    uint32_t steps = 0;
    for (uint32_t at = first_of(r, kind); at != 0;) {
        // Counted before the visit, so a list holding the entire pool passes and one step more is
        // fatal.
        if (++steps > ram::draw_record_count) {
            r.fatal("the list of kind %u runs past %u records (its links form a cycle)\n", kind,
                    ram::draw_record_count);
        }
        const draw_record d = record_at(r, at);
        // Fetched before the callback runs, so the callback may change the record's link without
        // derailing the walk.
        const uint32_t next = d.next();
        each(d);
        at = next;
    }
}

// Checks the end word before it is used as a loop bound or a place to write: it must lie in the
// pool, or just past it, and on a record boundary.
uint32_t records_end(const routine& r) {
    const uint32_t end = ram::draw_record_end(r.rdram());
    if (end < ram::draw_records || end > pool_end || (end - ram::draw_records) % draw_record::size != 0) {
        r.fatal("the draw-record end word 0x%08X is not a place in the pool\n", end);
    }
    return end;
}

// Base, vertex range and entry keep their old contents; register_draw_record overwrites them when
// the slot is taken.
void clear_draw_record(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clear_draw_record);
    const auto d = r.arg<draw_record>();
    d.mode() = 0;
    d.display_list() = 0;
    d.next() = 0;
}

// A record is identified by its display list and its kind, the other mode bits being ignored: a
// list registered with mode 0x103 is also found with mode 0x203. The scan covers only the
// registered part of the pool, and 0 means not found.
void find_draw_record(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::find_draw_record);
    const auto [list, mode] = r.args<uint32_t, uint32_t>();
    const uint32_t end = records_end(r);
    for (uint32_t at = ram::draw_records; at < end; at += draw_record::size) {
        const draw_record d = record_at(r, at);
        if (d.display_list() == list && (d.mode() & kind_bits) == (mode & kind_bits)) {
            r.ret(at);
            return;
        }
    }
    r.ret(0u);
}

// Adds at the tail, which keeps records in the order they were queued. The record must not already
// be in a list, since its link is overwritten with 0 and whatever followed it would be cut off;
// the queued flag in queue_draw_record prevents that.
void append_draw_record(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::append_draw_record);
    const auto [kind, d] = r.args<uint32_t, draw_record>();
    if (kind > last_kind) {
        r.fatal("draw-record kind %u is above %u\n", kind, last_kind);
    }
    if (first_of(r, kind) == 0) {
        first_of(r, kind) = d.addr();
    } else {
        record_at(r, last_of(r, kind)).next() = d.addr();
    }
    d.next() = 0;
    last_of(r, kind) = d.addr();
}

// Takes the offset from the camera's eye and projects it on the camera's axes, writing three
// floats through game addresses. Depth is the negated projection on the back axis, so points in
// front are positive: with back (0, 0, 1) and the eye at the origin, z = -10 gives depth 10.
void transform_to_view(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::transform_to_view);
    const auto [x, y, z, out_x, out_y, out_z] = r.args<float, float, float, uint32_t, uint32_t, uint32_t>();
    const camera_view cam = camera_of(r, camera_index(r, ram::grid_query_camera(rdram)));
    const float dx = x - cam.eye[0];
    const float dy = y - cam.eye[1];
    const float dz = z - cam.eye[2];
    // The y product is added to the x product before z. Float sums round at every step, so another
    // order could change the last bits of the result.
    const auto along = [&](const std::array<float, 3>& axis) { return (dy * axis[1] + dx * axis[0]) + dz * axis[2]; };
    r.span<float>(out_x, 1)[0] = along(cam.right);
    r.span<float>(out_y, 1)[0] = along(cam.up);
    r.span<float>(out_z, 1)[0] = -along(cam.back);
}

void is_draw_record_visible(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::is_draw_record_visible);
    const auto d = r.arg<draw_record>();
    if (d.entry() == 0) {
        r.ret(0);
        return;
    }
    const auto e = r.view<dl_entry>(d.entry());
    // transform_to_view writes its results through game addresses, so they need 12 bytes of game
    // stack. The frame has to outlive the reads through `view` below.
    const recomp::StackFrame frame(ctx, 12);
    const uint32_t v = frame.addr();
    r.call(fn::transform_to_view, static_cast<float>(e.centre(0)), static_cast<float>(e.centre(1)),
           static_cast<float>(e.centre(2)), v, v + 4, v + 8);
    const mem_span<float> view = r.span<float>(v, 3);
    // The view volume is symmetric left to right and top to bottom, so absolute values let one
    // test cover two sides. Depth keeps its sign, because a point behind the camera must fail the
    // near test.
    const float vx = std::fabs(view[0].get());
    const float vy = std::fabs(view[1].get());
    const float vz = view[2];
    const auto radius = static_cast<float>(e.radius());
    // The sphere is outside once it lies wholly beyond one limit. With near clip 10 and radius 5,
    // depth 4 fails (10 > 9) and depth 6 passes. With slope 0.5, depth 100 and radius 20, a
    // sideways distance up to 70 passes.
    const bool outside = ram::near_clip(rdram) > vz + radius || vz - radius > ram::far_clip(rdram) ||
                         vy - radius > vz * ram::frustum_slope_vertical(rdram) ||
                         vx - radius > vz * ram::frustum_slope_horizontal(rdram);
    r.ret(outside ? 0 : 1);
}

void init_draw_records(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::init_draw_records);
    // The heads must be zero before begin_draw_record_pass is called below, because that routine
    // walks the lists and would follow leftover pointers.
    for (uint32_t k = ram::record_kinds; k-- > 0;) {
        first_of(r, k) = 0;
    }
    for (uint32_t i = 0; i < ram::draw_record_count; i++) {
        r.call(fn::clear_draw_record, ram::draw_records + draw_record::size * i);
    }
    r.call(fn::reset_draw_record_pool);
    r.call(fn::begin_draw_record_pass);
    const mem_span<uint32_t> keys = r.span<uint32_t>(ram::record_key_set, key_set_words);
    for (uint32_t w = key_set_words; w-- > 0;) {
        keys[w] = 0;
    }
    for (uint32_t k = 0; k < ram::record_kinds; k++) {
        const uint32_t key = r.span<uint32_t>(ram::record_kind_keys, ram::record_kinds)[k];
        // Builds the bit set is_draw_record_key looks up: key 70 sets bit 6 of word 2. The wrap at
        // eight words leaves the low byte of the key to decide, as in the lookup.
        keys[(key / 32) % key_set_words] |= 1u << (key % 32);
    }
}

// Only the end word moves back. Old records stay in memory but are out of find_draw_record's
// reach, and the kind lists are not touched.
void reset_draw_record_pool(uint8_t* rdram, recomp_context*) { ram::draw_record_end(rdram) = ram::draw_records; }

void begin_draw_record_pass(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::begin_draw_record_pass);
    for (uint32_t k = 0; k < ram::record_kinds; k++) {
        // The flags must be cleared before the head is dropped, as the list is the way to the
        // queued records. A record left flagged would be skipped by queue_draw_record in the next
        // pass.
        walk_kind(r, k, [](const draw_record& d) { d.mode() &= ~draw_record::queued; });
        first_of(r, k) = 0;
    }
}

void register_draw_record(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::register_draw_record);
    const auto [list, base, mode] = r.args<uint32_t, uint32_t, uint32_t>();
    const uint32_t found = r.call(fn::find_draw_record, list, mode);
    // Registering the same list and kind again returns the first record unchanged: its mode, base
    // and vertex range are not updated. This also works when the pool is full.
    if (found != 0) {
        r.ret(found);
        return;
    }
    const uint32_t at = records_end(r);
    if (at == pool_end) {
        r.fatal("all %u draw records are registered\n", ram::draw_record_count);
    }
    ram::draw_record_end(rdram) = at + draw_record::size;
    const draw_record d = record_at(r, at);
    d.mode() = mode;
    d.display_list() = list;
    d.base() = base;
    // The vertex range and the entry are not arguments but come from shared words, which must
    // describe this list at the time of the call. A record stored with entry 0 is later ignored by
    // queue_draw_record.
    d.vertex_low() = ram::relocated_vertex_low(rdram).get();
    d.vertex_high() = ram::relocated_vertex_high(rdram).get();
    d.entry() = ram::current_prepare_entry(rdram).get();
    d.next() = 0;
    r.ret(at);
}

// Address 0 is accepted and does nothing, so a failed find_draw_record result may be passed on
// directly.
void queue_draw_record(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::queue_draw_record);
    const uint32_t at = r.arg<uint32_t>();
    if (at == 0) {
        return;
    }
    const draw_record d = record_at(r, at);
    // The flag limits a record to one visibility test and one place in a list per pass, however
    // many cells queue it.
    if (d.entry() == 0 || (d.mode() & draw_record::queued) != 0) {
        return;
    }
    const uint32_t kind = kind_of(r, d.mode());
    d.mode() |= draw_record::queued;
    // Both branches write the flag, since the record still carries the answer from an earlier
    // pass.
    if (r.call(fn::is_draw_record_visible, at) == 0) {
        d.mode() |= draw_record::outside_view;
    } else {
        d.mode() &= ~draw_record::outside_view;
    }
    // Records outside the view are appended too: begin_draw_record_pass finds them through the
    // list to clear their queued flag, and the drawing loop skips them.
    r.call(fn::append_draw_record, kind, at);
}

// Changes no record; the end word is read and checked again at every step.
void walk_draw_records(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::walk_draw_records);
    for (uint32_t at = ram::draw_records; at < records_end(r); at += draw_record::size) {
        record_at(r, at);
    }
}

// The callback is empty, so what the walk adds is the cycle check on the lists. The result is a
// constant, 4 * 14 = 56.
void walk_draw_record_lists(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::walk_draw_record_lists);
    for (uint32_t k = 0; k < ram::record_kinds; k++) {
        walk_kind(r, k, [](const draw_record&) {});
    }
    r.ret(4 * ram::record_kinds);
}

void is_draw_record_key(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::is_draw_record_key);
    const uint32_t key = r.arg<uint32_t>() & 0xFF;
    // Returns the masked bit in place, not 0 or 1: a hit on key 70 gives 0x40. Callers should test
    // for nonzero.
    r.ret(r.span<uint32_t>(ram::record_key_set, key_set_words)[key / 32] & (1u << (key % 32)));
}

uint32_t low_byte(uint8_t* rdram, uint32_t word) { return load<uint32_t>(rdram, word) & 0xFF; }

// Packs the low bytes of three words, first word highest, with a last byte of 0xFF: words 0x120,
// 0x40 and 0x08 give 0x204008FF.
uint32_t colour_of(uint8_t* rdram, const uint32_t (&words)[3]) {
    return low_byte(rdram, words[0]) << 24 | low_byte(rdram, words[1]) << 16 | low_byte(rdram, words[2]) << 8 | 0xFF;
}

bool fog_on(uint8_t* rdram) {
    uint32_t sum = 0;
    for (uint32_t i = 0; i < 3; i++) {
        // Whole words are summed here, whereas colour_of takes only their low bytes, so the
        // comparison with 765 sees the high bits too.
        sum += load<uint32_t>(rdram, ram::fog_reference_words + 4 * i);
    }
    return sum != no_fog_sum && (kernel::ram::match_condition(rdram) != 0 || ram::match_variant(rdram) != 0);
}

// Emits the kind's prologue once, then one call per visible record, then a closing command that is
// sent even if nothing was visible. The argument is a bare kind, not a mode word, so it is checked
// without masking.
void draw_records_of_kind(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::draw_records_of_kind);
    const uint32_t kind = r.arg<uint32_t>();
    if (kind > last_kind) {
        r.fatal("draw-record kind %u is above %u\n", kind, last_kind);
    }
    const bool fog = fog_on(rdram);
    // Written for all kinds, although only the default branch below chooses its commands by it;
    // kinds 0 to 2 send their own fog colour either way.
    ram::fog_switch(rdram) = fog ? 1 : 0;
    const uint32_t head = kernel::ram::dl_head.addr;
    const auto call = [](uint32_t list) { return gfx::raw(0xDE000000, list); };
    const auto fog_colour = [&](const uint32_t (&words)[3]) { return gfx::raw(0xF8000000, colour_of(rdram, words)); };
    gfx::append(rdram, head, {gfx::raw(0xFB000000, colour_of(rdram, ram::colour_scale))}, r.who());
    switch (kind) {
    case 0:
    case 1:
        gfx::append(rdram, head, {call(0x8007A420), gfx::raw(0xDB080000, 0x1900E800), fog_colour(ram::kind_fog_colours[kind])},
                    r.who());
        break;
    case 2:
        gfx::append(rdram, head,
                    {fog_colour(ram::kind_fog_colours[2]), call(0x8007A460), gfx::raw(0xDB080000, 0x1900E800),
                     gfx::raw(0xFA000000, 0x96969664)},
                    r.who());
        break;
    case 3:
        gfx::append(rdram, head, {call(0x8007A520)}, r.who());
        break;
    case 13:
        gfx::append(rdram, head, {call(0x8007A620)}, r.who());
        break;
    default: {
        // Kinds 4 to 12 share this branch; 12 differs only in the list it calls. Without fog,
        // neither a fog colour nor the 0xDB080000 command is sent.
        const bool last = kind == 12;
        if (fog) {
            gfx::append(rdram, head,
                        {fog_colour(ram::fog_colour), call(last ? us::scene3d::ram::fog_on_list : 0x8007A4A0), gfx::raw(0xDB080000, 0x64009D00)},
                        r.who());
        } else {
            gfx::append(rdram, head, {call(last ? us::scene3d::ram::fog_off_list : 0x8007A5A0)}, r.who());
        }
        break;
    }
    }
    walk_kind(r, kind, [&](const draw_record& d) {
        const uint32_t mode = d.mode();
        if (mode & draw_record::outside_view) {
            return;
        }
        // Twelve bits above the kind: mode 0x504 is kind 4 with index 5, read 20 bytes into the
        // routine table. Index 0 means no routine.
        const uint32_t routine_index = (mode >> 8) & 0xFFF;
        if (routine_index != 0) {
            // Runs before the record's own call is appended, so commands it adds come first. The
            // display list is read from the record afterwards, so a list the routine replaces
            // there is the one drawn.
            r.call(r.span<fn_addr>(ram::pre_draw_routines + 4 * routine_index, 1)[0].get(), d.addr());
        }
        gfx::append(rdram, head, {call(d.display_list())}, r.who());
    });
    gfx::append(rdram, head, {gfx::raw(0xE3000A01, 0)}, r.who());
}

} // namespace

routine_table draw_record_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(clear_draw_record),      US_ROUTINE(find_draw_record),      US_ROUTINE(append_draw_record),
        US_ROUTINE(transform_to_view),      US_ROUTINE(is_draw_record_visible), US_ROUTINE(init_draw_records),
        US_ROUTINE(reset_draw_record_pool), US_ROUTINE(begin_draw_record_pass), US_ROUTINE(register_draw_record),
        US_ROUTINE(queue_draw_record),      US_ROUTINE(walk_draw_records),     US_ROUTINE(walk_draw_record_lists),
        US_ROUTINE(is_draw_record_key),     US_ROUTINE(draw_records_of_kind),
    };
    return {main_segment, table};
}

} // namespace us::scene3d

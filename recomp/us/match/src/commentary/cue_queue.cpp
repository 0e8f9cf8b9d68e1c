// The commentary speech queue: elements and entries in two rings, groups composed as one entry
// or not at all, a history of finished entries for spacing, and the per-frame hand-on to the
// sound driver's speech player once the time of the previous element has run out.
#include "cue_block.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/addresses/sound.hpp"
#include "us_common/sections.hpp"
#include "us_match/routines.hpp"

namespace us::match {
namespace {

using namespace commentary;

// Signed so that a value below zero can be recognised: advance brings it back to 0 before deciding
// whether the next element is due.
constexpr global<int16_t> remaining_time{0x8013DF24};
constexpr global<uint32_t> variant_word{0x8013DF08};
constexpr global<uint16_t> last_given_id{0x801DBC50};
constexpr uint8_t featured_player_mode = 5;
// While the scene mode has this value advance zeroes the remaining time on each call, so queued
// elements follow one another without waiting for their lengths.
constexpr uint8_t goal_phase = 10;
constexpr uint16_t repeat_frames = 300;
// The limits used by the two "default" routines: at least 300 frames since the same key finished,
// and fewer than 60 frames of speech still waiting.
constexpr uint16_t spaced_gap = 300, spaced_max = 60;
// Age reported for a class that has no record. A caller that wants at least an interval of up to
// 10000 frames therefore treats the class as long past.
constexpr uint16_t class_absent = 10000;

bool no_commentary_mode(const routine& r) {
    const uint8_t mode = kernel::ram::match_mode(r.rdram());
    return mode == 4 || mode == 9;
}

bool queue_closed(const routine& r) { return no_commentary_mode(r) || ram::commentary_off(r.rdram()) != 0; }

uint32_t next_element(uint32_t e) { return e == last_element ? element_ring : e + 4; }
uint32_t next_entry(uint32_t e) { return e == last_entry ? entry_ring : e + entry_size; }
// The cast keeps the difference in 16 bits, so the age survives a wrap of the counter: stamp 65530
// and counter 10 give 16. Ages of 65536 frames or more cannot be told from short ones.
uint16_t since(const cue_block& b, uint16_t stamp) { return static_cast<uint16_t>(b.frame_counter() - stamp); }

// An element or entry pointer read from the block must name a slot of its ring: a wild one
// would walk the rings for ever.
uint32_t element_slot(const routine& r, uint32_t e) {
    // The remainder test also rejects a pointer that lies inside the ring but between two slots.
    // The walks compare for equality with an end slot, and a misaligned pointer would step past it
    // each time round.
    if (e < element_ring || e > last_element || (e - element_ring) % 4 != 0) {
        r.fatal("element pointer 0x%08X lies outside the element ring\n", e);
    }
    return e;
}
uint32_t entry_slot(const routine& r, uint32_t e) {
    if (e < entry_ring || e > last_entry || (e - entry_ring) % entry_size != 0) {
        r.fatal("entry pointer 0x%08X lies outside the entry ring\n", e);
    }
    return e;
}
// The first word of an entry points to its first element. An entry stores no end of its own: it
// ends where the first word of the next entry points, so the two words must be kept in step.
mem_ref<uint32_t> entry_first(const routine& r, uint32_t e) { return {r.rdram(), entry_slot(r, e)}; }

// Read and write entry are equal, which means an empty queue. Entries 0 and 1 get the same first
// element, so entry 0 spans nothing until something is queued. The remaining time is left alone,
// so a line already being spoken can run out.
void clear_pointers(const routine& r) {
    const cue_block b = block(r);
    b.read_entry() = entry_ring;
    b.write_entry() = entry_ring;
    r.span<uint32_t>(entry_ring, 1)[0] = element_ring;
    r.span<uint32_t>(entry_ring + entry_size, 1)[0] = element_ring;
}

// Only the history position goes back to the start. The records are not wiped here, so a spacing
// check after this can still find a key that finished earlier.
void clear_queue(const routine& r) {
    clear_pointers(r);
    block(r).history_pos() = history_ring;
    remaining_time(r.rdram()) = 0;
}

// An absent cue counts as one frame, and the sound driver is not asked about it.
uint16_t cue_length(const routine& r, uint16_t id) {
    return id == no_cue ? uint16_t{1} : static_cast<uint16_t>(r.call(sound::fn::get_speech_length, id));
}

// Writes one element at the slot and returns the slot after it.
uint32_t write_element(const routine& r, uint16_t value, uint32_t kind, uint32_t slot) {
    const cue_block b = block(r);
    const mem_span<uint16_t> e = r.span<uint16_t>(element_slot(r, slot), 2);
    // compose_group clears this flag before it runs a group routine and reads it afterwards to
    // learn whether the routine wrote anything.
    b.flags() |= element_written;
    // Kind 0 is speech and stores the id with its length. Any other kind stores id 0 with the
    // value in the time field, which is how hand_on recognises a pause or an end marker.
    if (kind == 0) {
        e[0] = value;
        b.last_queued() = value;
        const uint16_t length = cue_length(r, value);
        e[1] = length;
        b.group_frames() += length;
    } else {
        e[0] = 0;
        e[1] = value;
        // The end marker is a code and not a duration, so it must not lengthen the group.
        if (value != end_marker) {
            b.group_frames() += value;
        }
    }
    return next_element(slot);
}

// Returns 1 when the element joined the group being composed and 0 when it did not. An absent cue
// is passed over without spoiling the group, whereas a full ring marks the whole group as failed.
uint32_t append_to_group(const routine& r, uint16_t value, uint32_t kind) {
    if (value == no_cue) {
        return 0;
    }
    const cue_block b = block(r);
    const uint32_t n = write_element(r, value, kind, b.group_slot());
    // The slot after the new element may not be the oldest unread one, because equal start and end
    // pointers mean "no elements". One slot thus stays free. The group slot is not moved on here,
    // and compose_group will discard the group because of the flag.
    if (n == entry_first(r, b.read_entry()).get()) {
        b.flags() |= group_overflow;
        return 0;
    }
    b.group_slot() = n;
    // The group entry is the one after the write entry, so its first word is the end of the group.
    // It moves on with each element.
    entry_first(r, b.group_entry()) = n;
    // The signature serves as the spacing key of the group and depends on order: 100 then 50 gives
    // 100 * 2 + 50 = 250, while 50 then 100 gives 200. A group of one element has that element's
    // value as its key, the same key it would get when queued alone.
    b.signature() = b.signature() * 2 + value;
    return 1;
}

// Queues one element as an entry of its own, or adds it to the open group while one is being
// composed. This switch lets the same submit routines work inside and outside a group routine.
// Returns 0 when nothing was queued.
uint32_t queue_element(const routine& r, uint16_t value, uint32_t kind) {
    const cue_block b = block(r);
    if (value == no_cue || queue_closed(r) || (b.flags() & held) != 0) {
        return 0;
    }
    if ((b.flags() & composing) != 0) {
        return append_to_group(r, value, kind);
    }
    const uint32_t write = b.write_entry();
    const uint32_t slot = entry_first(r, write);
    // The element is written before the two tests for a full ring. If either fails, the write
    // entry has not moved, so the reader does not reach the element and the next write reuses the
    // slot.
    const uint32_t n = write_element(r, value, kind, slot);
    if (n == entry_first(r, b.read_entry()).get()) {
        return 0;
    }
    const mem_span<uint32_t> entry = r.span<uint32_t>(write, 3);
    // Copies the time just written beside the element into the entry. The entry holds its first
    // element, its key and, at offset 8, its frames.
    r.span<uint16_t>(write + 8, 1)[0] = r.span<uint16_t>(slot + 2, 1)[0].get();
    entry[1] = value;
    const uint32_t after = next_entry(write);
    // One entry also stays free, since equal read and write entries stand for an empty queue.
    if (after == b.read_entry()) {
        return 0;
    }
    b.write_entry() = after;
    // Sets the end of the entry just queued, which is also the place where the next one will
    // start.
    entry_first(r, after) = n;
    return 1;
}

// Frames of speech and pauses still to come: the rest of the current element plus the time of each
// element not yet handed on. With 20 frames remaining and queued elements of 45 and 30 the result
// is 95. It is 0 in the modes without commentary or when commentary is off.
uint16_t queued_total(const routine& r) {
    if (no_commentary_mode(r) || r.call(fn::check_match_mode_4_5_9) != 0 || ram::commentary_off(r.rdram()) != 0) {
        return 0;
    }
    const cue_block b = block(r);
    const uint32_t end = entry_first(r, b.write_entry());
    uint32_t total = static_cast<uint16_t>(remaining_time(r.rdram()).get());
    uint32_t e = entry_first(r, b.read_entry());
    for (uint32_t n = 0; e != end; n++) {
        // A full turn without meeting the end means the pointers disagree, and the loop would not
        // finish by itself.
        if (n == element_count) {
            r.fatal("the element ring holds no end at 0x%08X\n", end);
        }
        total += r.span<uint16_t>(element_slot(r, e) + 2, 1)[0];
        e = next_element(e);
    }
    return static_cast<uint16_t>(total);
}

// The newest history record with the key, or 0.
uint32_t history_record_of(const routine& r, uint32_t key) {
    // The history position names the record to be written next, so the search steps back before it
    // reads. From the first slot it wraps to the last one.
    uint32_t rec = block(r).history_pos();
    for (uint32_t n = 0; n < history_count; n++) {
        rec = rec == history_ring ? last_history : rec - 8;
        if (r.span<uint32_t>(rec, 1)[0] == key) {
            return rec;
        }
    }
    return 0;
}

// The first queued entry with the key, or 0.
uint32_t queued_entry_of(const routine& r, uint32_t key) {
    const cue_block b = block(r);
    // The write entry is excluded, since it is not yet filled. On an empty queue the loop does not
    // run and the result is 0.
    const uint32_t write = b.write_entry();
    uint32_t e = b.read_entry();
    for (uint32_t n = 0; e != write; n++) {
        if (n == entry_count) {
            r.fatal("the entry ring holds no write entry 0x%08X\n", write);
        }
        if (r.span<uint32_t>(entry_slot(r, e), 2)[1] == key) {
            return e;
        }
        e = next_entry(e);
    }
    return 0;
}

// Answers 1 when a key may be queued now. With gap 300 and max 60, a key that finished 299 frames
// ago is refused and one that finished 300 ago passes; a waiting total of 59 passes and one of 60
// is refused.
uint32_t spacing_allows(const routine& r, uint32_t key, uint16_t gap, uint16_t max) {
    const cue_block b = block(r);
    const uint32_t rec = history_record_of(r, key);
    if (rec != 0 && since(b, r.span<uint16_t>(rec + 4, 1)[0]) < gap) {
        return 0;
    }
    // An entry stays the read entry until the time of its last element has run out, so this
    // refuses a key that is being spoken. On an empty queue the search gives 0, which matches no
    // entry. Matches further back do not refuse by this test.
    if (queued_entry_of(r, key) == b.read_entry()) {
        return 0;
    }
    return queued_total(r) < max ? 1 : 0;
}

// Runs a group routine with submissions redirected into one entry, then publishes that entry or
// drops it whole. gap and max are looked at only while group_spacing is set. A group cannot be
// started from inside another one.
uint32_t compose_group(const routine& r, uint32_t group_routine, uint16_t gap, uint16_t max) {
    const cue_block b = block(r);
    if ((b.flags() & group_running) != 0) {
        return 0;
    }
    const uint32_t write = b.write_entry();
    const uint32_t after = next_entry(entry_slot(r, write));
    b.group_entry() = after;
    if (after == b.read_entry()) {
        return 0;
    }
    // The group is written to free slots from here on. Readers do not see them until the write
    // entry moves at the end.
    const uint32_t start = entry_first(r, write);
    b.group_slot() = start;
    b.signature() = 0;
    b.group_frames() = 0;
    b.flags() &= static_cast<uint16_t>(~(element_written | group_overflow));
    // composing is what makes queue_element append to the group, so it must be set before the
    // routine is called and cleared before anything is queued on its own again.
    b.flags() |= group_running | composing;
    r.call(recomp::fn_addr{group_routine});
    b.flags() &= static_cast<uint16_t>(~(group_running | composing));
    const uint16_t f = b.flags();
    // Spacing can be judged only after the routine has run, because the signature is built from
    // what it wrote. The new group is not part of the waiting total at this point, since the write
    // entry has not moved.
    if ((f & element_written) != 0 && (f & group_overflow) == 0 &&
        ((f & group_spacing) == 0 || spacing_allows(r, b.signature(), gap, max) != 0)) {
        const mem_span<uint32_t> entry = r.span<uint32_t>(write, 3);
        entry[1] = b.signature().get();
        r.span<uint16_t>(write + 8, 1)[0] = b.group_frames().get();
        b.write_entry() = after;
        return 1;
    }
    // The write entry did not move, so the slots the failed group used are free for whatever is
    // queued next.
    entry_first(r, write) = start;
    return 0;
}

// Raises group_spacing just for this composition; without the flag compose_group would ignore both
// limits.
uint32_t compose_spaced(const routine& r, uint32_t group_routine, uint16_t gap, uint16_t max) {
    block(r).flags() |= group_spacing;
    const uint32_t queued = compose_group(r, group_routine, gap, max);
    block(r).flags() &= static_cast<uint16_t>(~group_spacing);
    return queued;
}

// Asks the gate on each call, also from inside a group routine. A gate that is closed then leaves
// the group empty, and compose_group drops it.
uint32_t submit_allowed(const routine& r, uint16_t id) {
    if (r.call(fn::is_cue_gate_closed) != 0 || id == no_cue) {
        return 0;
    }
    return queue_element(r, id, 0);
}

uint32_t submit_spaced(const routine& r, uint16_t id, uint16_t gap, uint16_t max) {
    if (id == no_cue) {
        return 0;
    }
    // Inside a group the single cue is not tested, because the group is judged as a whole by its
    // signature.
    if ((block(r).flags() & composing) == 0 && spacing_allows(r, id, gap, max) == 0) {
        return 0;
    }
    return submit_allowed(r, id);
}

// 0 once the read entry has no element left (it then goes to the history), else 1.
uint32_t hand_on(const routine& r) {
    const cue_block b = block(r);
    const uint32_t read = b.read_entry();
    const uint32_t c = entry_first(r, read);
    // The first word of the read entry also serves as the reading position. When it has caught up
    // with the start of the next entry, the entry is used up.
    if (entry_first(r, next_entry(read)).get() == c) {
        const uint32_t pos = b.history_pos();
        const mem_span<uint32_t> rec = r.span<uint32_t>(pos, 2);
        // The record keeps the key and the frame of finishing. advance calls this only with no
        // time remaining, so the gap in spacing_allows is measured from the end of the speech and
        // not from its start.
        rec[0] = r.span<uint32_t>(read, 2)[1].get();
        r.span<uint16_t>(pos + 4, 1)[0] = b.frame_counter().get();
        b.history_pos() = pos == last_history ? history_ring : pos + 8;
        return 0;
    }
    // Moving the entry's start past the element also frees the slot, since the tests for a full
    // ring compare against this word.
    entry_first(r, read) = next_element(element_slot(r, c));
    const mem_span<uint16_t> e = r.span<uint16_t>(c, 2);
    const uint16_t time = e[1];
    // A marker takes no time: the remaining time stays as it was, and the flag goes because there
    // is no longer a marker ahead to cut at.
    if (time == end_marker) {
        b.flags() &= static_cast<uint16_t>(~marker_queued);
    } else {
        remaining_time(r.rdram()) = static_cast<int16_t>(time);
    }
    const uint16_t id = e[0];
    // A line repeated within 300 frames is not requested again, but its time has already been set,
    // so the queue waits as if it were spoken. The stamp below is renewed for the silent repeat
    // too.
    const bool repeat = id == b.last_played() && since(b, b.last_played_stamp()) < repeat_frames;
    if (id != 0 && kernel::ram::match_mode(r.rdram()) != featured_player_mode && id != no_cue && !repeat) {
        last_given_id(r.rdram()) = id;
        // Either of the two top bits selects the neighbouring recording: with id 500 and a word of
        // 0x40000000 the driver gets 501. The bookkeeping below keeps 500, so both variants count
        // as the same line for the repeat test.
        const uint16_t step = (variant_word(r.rdram()) & 0xC0000000u) != 0 ? 1 : 0;
        r.call(sound::fn::request_speech, static_cast<uint16_t>(id + step));
    }
    // Is 0 after a pause or a marker, and cut_cues_at_marker relies on this to know that no speech
    // is running.
    b.last_handed_on() = id;
    if (id != 0) {
        b.last_played() = id;
        b.last_played_stamp() = b.frame_counter().get();
    }
    return 1;
}

// Hands on at most one element per call, and only when the previous one has run out. Used-up
// entries are stepped over in the same call, so there is no lost frame between the last element of
// one entry and the first of the next.
void advance(const routine& r) {
    const cue_block b = block(r);
    for (uint32_t n = 0;; n++) {
        const mem_ref<int16_t> remaining = remaining_time(r.rdram());
        if (kernel::ram::match_scene_mode(r.rdram()) == goal_phase || remaining < 0) {
            remaining = 0;
        }
        if (remaining != 0 || r.call(fn::hand_on_next_cue_element) != 0) {
            return;
        }
        if (n == entry_count) {
            r.fatal("the entry ring holds no write entry 0x%08X\n", b.write_entry().get());
        }
        b.read_entry() = next_entry(entry_slot(r, b.read_entry()));
        // The reader has caught up with the entry still to be filled, so the queue is empty.
        // Calling on would read an entry with no end set.
        if (b.read_entry() == b.write_entry()) {
            return;
        }
    }
}

void reset_cue_queue_pointers(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::reset_cue_queue_pointers);
    clear_pointers(r);
}

void reset_cue_queue(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::reset_cue_queue);
    clear_queue(r);
}

void reset_cue_list_state(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::reset_cue_list_state);
    // Leaves the first four bytes of the block untouched. The fill comes before clear_queue, so
    // the pointers set there cannot be wiped by it.
    recomp::fill_rdram(rdram, block_addr + 4, 0, state_bytes, r.who());
    block(r).hold_timer() = 0;
    clear_queue(r);
}

// process_cue_queue takes one off per frame while the match is not paused and stops at 0.
void set_cue_countdown(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_cue_countdown);
    block(r).countdown() = r.arg<uint16_t>();
}

void get_cue_countdown(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_cue_countdown);
    r.ret(block(r).countdown().get());
}

void next_cue_entry(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::next_cue_entry);
    r.ret(next_entry(r.arg<uint32_t>()));
}

void next_cue_element(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::next_cue_element);
    r.ret(next_element(r.arg<uint32_t>()));
}

void find_cue_in_history(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::find_cue_in_history);
    r.ret(history_record_of(r, r.arg<uint32_t>()));
}

void find_queued_cue_entry(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::find_queued_cue_entry);
    r.ret(queued_entry_of(r, r.arg<uint32_t>()));
}

void frames_since_stamp(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::frames_since_stamp);
    r.ret(since(block(r), r.arg<uint16_t>()));
}

void get_queued_cue_total(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_queued_cue_total);
    r.ret(queued_total(r));
}

void check_cue_spacing(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::check_cue_spacing);
    const auto [key, gap, max] = r.args<uint32_t, uint16_t, uint16_t>();
    r.ret(spacing_allows(r, key, gap, max));
}

void frames_since_cue_class(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::frames_since_cue_class);
    const uint16_t c = r.arg<uint16_t>();
    const cue_block b = block(r);
    // record_cue_class puts the newest record first, so the first match is the latest use of the
    // class.
    for (uint32_t i = 0; i < class_records; i++) {
        if (b.class_of(i) == c) {
            r.ret(since(b, b.class_stamp(i)));
            return;
        }
    }
    r.ret(class_absent);
}

void record_cue_class(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::record_cue_class);
    const uint16_t c = r.arg<uint16_t>();
    const cue_block b = block(r);
    // Runs from the back so that each record is copied before it is overwritten. The oldest one
    // drops out, and a class may stand in several records.
    for (uint32_t i = class_records - 1; i > 0; i--) {
        b.class_of(i) = b.class_of(i - 1).get();
        b.class_stamp(i) = b.class_stamp(i - 1).get();
    }
    b.class_of(0) = c;
    b.class_stamp(0) = b.frame_counter().get();
}

// Writes straight to the given slot and returns the following one. No entry is changed, so the
// caller has to link the element in.
void write_pause_element(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::write_pause_element);
    const auto [frames, slot] = r.args<uint16_t, uint32_t>();
    r.ret(write_element(r, frames, 1, slot));
}

void get_cue_length(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_cue_length);
    r.ret(cue_length(r, r.arg<uint16_t>()));
}

void write_speech_element(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::write_speech_element);
    const auto [id, slot] = r.args<uint16_t, uint32_t>();
    r.ret(write_element(r, id, 0, slot));
}

void get_last_queued_speech_id(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_last_queued_speech_id);
    r.ret(block(r).last_queued().get());
}

void append_group_element(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::append_group_element);
    const auto [value, kind] = r.args<uint16_t, uint32_t>();
    r.ret(append_to_group(r, value, kind));
}

void queue_cue_element(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::queue_cue_element);
    const auto [value, kind] = r.args<uint16_t, uint32_t>();
    r.ret(queue_element(r, value, kind));
}

void submit_cue_id_if_allowed(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::submit_cue_id_if_allowed);
    r.ret(submit_allowed(r, r.arg<uint16_t>()));
}

void submit_cue_id_spaced(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::submit_cue_id_spaced);
    const auto [id, gap, max] = r.args<uint16_t, uint16_t, uint16_t>();
    r.ret(submit_spaced(r, id, gap, max));
}

void submit_cue_id_spaced_default(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::submit_cue_id_spaced_default);
    r.ret(submit_spaced(r, r.arg<uint16_t>(), spaced_gap, spaced_max));
}

// The cue is tried only if the pause went in. Outside a group the two become separate entries, and
// neither passes the gate or a spacing check.
void queue_pause_then_cue(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::queue_pause_then_cue);
    const auto [id, frames] = r.args<uint16_t, uint16_t>();
    const uint32_t queued = queue_element(r, frames, 1);
    r.ret(queued == 0 ? 0 : queue_element(r, id, 0));
}

void queue_cue_pause(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::queue_cue_pause);
    r.ret(queue_element(r, r.arg<uint16_t>(), 1));
}

// Queued as a pause whose time is the marker value. The flag tells cut_cues_at_marker that there
// is a marker ahead, and hand_on clears it when the marker is reached.
void queue_end_marker(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::queue_end_marker);
    block(r).flags() |= marker_queued;
    r.ret(queue_element(r, end_marker, 1));
}

void compose_cue_group(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::compose_cue_group);
    const auto [group, gap, max] = r.args<uint32_t, uint16_t, uint16_t>();
    r.ret(compose_group(r, group, gap, max));
}

// The zeros are not used as limits, because group_spacing is not set here. As a real limit, max 0
// would refuse every group, since no total is below 0.
void compose_cue_group_unchecked(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::compose_cue_group_unchecked);
    r.ret(compose_group(r, r.arg<uint32_t>(), 0, 0));
}

void compose_cue_group_checked(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::compose_cue_group_checked);
    const auto [group, gap, max] = r.args<uint32_t, uint16_t, uint16_t>();
    r.ret(compose_spaced(r, group, gap, max));
}

void compose_cue_group_default(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::compose_cue_group_default);
    r.ret(compose_spaced(r, r.arg<uint32_t>(), spaced_gap, spaced_max));
}

void get_last_played_speech_id(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_last_played_speech_id);
    r.ret(block(r).last_played().get());
}

void get_cue_idle_frames(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_cue_idle_frames);
    r.ret(block(r).idle_frames().get());
}

// With a marker still ahead the whole queue is dropped, on both sides of the marker, while speech
// already handed on keeps its time. A running pause is ended as well, so new cues need not wait
// for it.
void cut_cues_at_marker(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::cut_cues_at_marker);
    const cue_block b = block(r);
    if ((b.flags() & marker_queued) != 0) {
        b.flags() &= static_cast<uint16_t>(~marker_queued);
        r.call(fn::reset_cue_queue_pointers);
    }
    if (b.last_handed_on() == 0) {
        remaining_time(rdram) = 0;
    }
}

void stop_commentary(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::stop_commentary);
    // Must come before the reset, which sets the remaining time to 0. The request carries the last
    // id with its top bit flipped, so 0x0123 is sent as 0x8123.
    if (remaining_time(rdram) > 0) {
        r.call(sound::fn::request_sound, static_cast<uint16_t>(block(r).last_played() ^ 0x8000));
    }
    r.call(fn::reset_cue_queue);
}

void hand_on_next_cue_element(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::hand_on_next_cue_element);
    r.ret(hand_on(r));
}

void advance_cue_queue(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::advance_cue_queue);
    advance(r);
}

// The frame step of the queue. The counter moves first so that stamps taken later in the frame
// agree, and the tasks run before the hand-on so that a cue they queue can start in the same
// frame. A pause stops the tasks and the countdown but not the queue.
void process_cue_queue(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::process_cue_queue);
    const cue_block b = block(r);
    ++b.frame_counter();
    ++b.idle_frames();
    if (scene3d::ram::pause_flag(rdram) == 0) {
        r.call(fn::run_cue_tasks);
        if (b.countdown() != 0) {
            --b.countdown();
        }
    }
    if (!queue_closed(r) && b.read_entry() != b.write_entry()) {
        // Idle frames are thus counted only while nothing is queued or the queue is closed. The
        // last entry stays queued until its time has run out, so its speech does not count as
        // idle.
        b.idle_frames() = 0;
        r.call(fn::advance_cue_queue);
    }
}

} // namespace

routine_table cue_queue_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(reset_cue_queue_pointers),
        US_ROUTINE(reset_cue_queue),
        US_ROUTINE(reset_cue_list_state),
        US_ROUTINE(set_cue_countdown),
        US_ROUTINE(get_cue_countdown),
        US_ROUTINE(next_cue_entry),
        US_ROUTINE(next_cue_element),
        US_ROUTINE(find_cue_in_history),
        US_ROUTINE(find_queued_cue_entry),
        US_ROUTINE(frames_since_stamp),
        US_ROUTINE(get_queued_cue_total),
        US_ROUTINE(check_cue_spacing),
        US_ROUTINE(frames_since_cue_class),
        US_ROUTINE(record_cue_class),
        US_ROUTINE(write_pause_element),
        US_ROUTINE(get_cue_length),
        US_ROUTINE(write_speech_element),
        US_ROUTINE(get_last_queued_speech_id),
        US_ROUTINE(append_group_element),
        US_ROUTINE(queue_cue_element),
        US_ROUTINE(submit_cue_id_if_allowed),
        US_ROUTINE(submit_cue_id_spaced),
        US_ROUTINE(submit_cue_id_spaced_default),
        US_ROUTINE(queue_pause_then_cue),
        US_ROUTINE(queue_cue_pause),
        US_ROUTINE(queue_end_marker),
        US_ROUTINE(compose_cue_group),
        US_ROUTINE(compose_cue_group_unchecked),
        US_ROUTINE(compose_cue_group_checked),
        US_ROUTINE(compose_cue_group_default),
        US_ROUTINE(get_last_played_speech_id),
        US_ROUTINE(get_cue_idle_frames),
        US_ROUTINE(cut_cues_at_marker),
        US_ROUTINE(stop_commentary),
        US_ROUTINE(hand_on_next_cue_element),
        US_ROUTINE(advance_cue_queue),
        US_ROUTINE(process_cue_queue),
    };
    return {match_player_section, table};
}

} // namespace us::match

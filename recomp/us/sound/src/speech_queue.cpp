// The commentary: match code queues phrases with a delay; the audio thread starts the head phrase
// once nothing is being said and its delay has run out, so phrases follow one another rather than
// cutting each other off. Some pairs never follow each other and some phrases clear the queue.
#include "us_sound/routines.hpp"

#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/sound.hpp"
#include "us_common/record.hpp"
#include "us_common/routine.hpp"
#include "us_common/seq_channel.hpp"

namespace us::sound {
namespace {

// Both ends are included. They are 0x300 and 0x8FF, which is why get_speech_length can test the
// upper end by the id's high byte.
constexpr uint32_t phrase_first = 768, phrase_last = 2303;
constexpr uint32_t ring_places = 8;
constexpr uint8_t busy = 255;
constexpr uint32_t commentary_channel = 14;
constexpr uint8_t flag_idle = 0;
constexpr uint16_t opening_delay_ms = 300;
// In milliseconds like the opening delay; dividing by 5 gives 12 steps, against 60 for an opening.
constexpr uint16_t marked_delay_ms = 60;
constexpr uint32_t ms_per_step = 5;
constexpr uint32_t scene_without_lengths = 10;

// One queued phrase: its id (0 once blanked) and its delay in steps.
struct speech_entry : record_view<speech_entry> {
    static constexpr uint32_t size = 4;
    using record_view::record_view;
    mem_ref<uint16_t> id() const { return field<uint16_t, 0>(); }
    mem_ref<uint16_t> delay() const { return field<uint16_t, 2>(); }
};
// The phrase k places behind the head lies at (read index + k) % 8, for k below the count.
constexpr record_pool<speech_entry, ring_places> speech_ring{ram::speech_ring};

bool between(uint32_t v, uint32_t lo, uint32_t hi) { return v >= lo && v <= hi; }

// The entries keep their old contents; with a count of 0 they are no longer waiting. Setting the
// flag to idle also lets run_speech_queue start the next phrase without waiting for the one being
// said.
void empty_queue(uint8_t* rdram) {
    ram::speech_count(rdram) = 0;
    ram::speech_read_index(rdram) = 0;
    ram::speech_flag(rdram) = flag_idle;
}

// The openings and these two clear what is queued while the commentary channel says a phrase
// that they replace.
bool flushes(uint32_t playing, uint32_t id) {
    // Playing ids 768 to 771, 790 to 799 and 1856 to 1859 do not count as replaceable. With 1700
    // playing, an opening clears the queue; with 1857 playing, it joins the end.
    const bool replaceable = (between(playing, 772, 789) || playing >= 800) && !between(playing, 1856, 1859);
    return replaceable && (between(id, 768, 771) || id == 1604 || id == 1605);
}

bool one_of(uint32_t id, std::initializer_list<uint32_t> ids) {
    for (uint32_t v : ids) {
        if (v == id) {
            return true;
        }
    }
    return false;
}

// Pairs that would contradict each other when said one after the other.
bool refused_after(uint32_t previous, uint32_t id, bool restricted) {
    // While the restriction is set, these four are refused whatever came before them.
    if (between(id, 1844, 1847) && restricted) {
        return true;
    }
    // The order of a pair matters: 1552 is refused after 1914, but 1914 is accepted after 1552.
    if (between(id, 1552, 1555)) {
        return one_of(previous, {1914, 1915, 1480, 1481, 1674, 1675, 788, 789, 1862, 1863});
    }
    if (id == 1914 || id == 1915) {
        return one_of(previous, {1480, 1481, 1862, 1863, 1674, 1675, 788, 789}) || between(previous, 1652, 1657);
    }
    return false;
}

// Queues with no delay of its own; queue_speech may still replace that with the opening or marked
// delay.
void request_speech(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::request_speech);
    r.ret(r.call(fn::queue_speech, r.arg<uint32_t>(), 0u));
}

// Returns 1 for an id outside the phrase range and 0 otherwise. A 0 does not mean the phrase was
// queued: it is also the answer while the duck is active, when the ring is full and when the pair
// is refused.
void queue_speech(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::queue_speech);
    const auto [id, asked_delay] = r.args<uint16_t, uint16_t>();
    if (ram::duck_a_level(rdram) != 0) {
        r.ret(0);
        return;
    }
    uint32_t delay = asked_delay;
    if (between(id, 768, 771)) {
        delay = opening_delay_ms;
    }
    if (!between(id, phrase_first, phrase_last)) {
        r.ret(1);
        return;
    }
    ram::request_busy(rdram) = busy;
    // Comes after the opening delay is chosen, so the marked delay wins over it. Changing the
    // marker to 2 makes it serve a single request until sound_step sets it again.
    if (ram::phrase_delay_marker(rdram) == 1) {
        ram::phrase_delay_marker(rdram) = 2;
        delay = marked_delay_ms;
    }
    const seq_channel commentary = r.at(ram::seq_channels, commentary_channel);
    // Must come before the count and read index are fetched below, since it may reset both.
    if (flushes(commentary.word() & 0xFFFF, id)) {
        empty_queue(rdram);
    }
    const uint32_t count = ram::speech_count(rdram);
    const uint32_t read = ram::speech_read_index(rdram) % ring_places;
    if (count < ring_places) {
        if (count >= 4) {
            // A phrase asked for again while many wait: the older copy is said no more.
            for (uint32_t k = 0; k < count; k++) {
                const speech_entry e = r.at(speech_ring, (read + k) % ring_places);
                // Ids from 2048 up may wait more than once.
                if (e.id() < 2048 && e.id() == id) {
                    // The entry is blanked rather than removed, so the others keep their places.
                    // run_speech_queue later passes over an id of 0.
                    e.id() = 0;
                    e.delay() = 0;
                    break;
                }
            }
        }
        // With the read index at 6 and three waiting, the new phrase goes to place 1 and the one
        // before it is at place 0. Adding 7 instead of subtracting 1 keeps the unsigned index from
        // going below zero.
        const uint32_t write = (read + count) % ring_places;
        // When the queue has simply run empty, this is the phrase most recently taken off, whose
        // id is still in its place. The refusal rules therefore apply to it as well.
        const uint32_t previous = r.at(speech_ring, (write + ring_places - 1) % ring_places).id();
        if (!refused_after(previous, id, ram::speech_restricted(rdram) != 0)) {
            const speech_entry e = r.at(speech_ring, write);
            e.id() = id;
            // A remainder below 5 ms is dropped. The delay runs only while the entry is at the
            // head, so it is a wait after the earlier phrases rather than after the request.
            e.delay() = static_cast<uint16_t>(delay / ms_per_step);
            ram::speech_count(rdram) = static_cast<uint8_t>(count + 1);
        }
    }
    // The restriction lasts for one request that gets this far; the early returns above leave it
    // set.
    ram::speech_restricted(rdram) = 0;
    ram::request_busy(rdram) = 0;
    r.ret(0);
}

// Takes at most one entry per call. While a phrase is being said, the head's delay does not count
// down.
void run_speech_queue(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_speech_queue);
    if (ram::speech_flag(rdram) != flag_idle || ram::speech_count(rdram) == 0) {
        return;
    }
    const uint32_t read = ram::speech_read_index(rdram) % ring_places;
    const speech_entry head = r.at(speech_ring, read);
    if (head.delay() != 0) {
        // A delay of 12 uses up twelve calls, and the thirteenth starts the phrase.
        head.delay() -= 1;
        return;
    }
    if (head.id() != 0) {
        // handle_effect_request finds the id in this global, so it must be set before the call.
        ram::current_sound_request(rdram) = head.id().get();
        r.call(kernel::fn::print_formatted, ram::speech_start_format, head.id().get());
        r.call(fn::handle_effect_request, 0u);
    }
    // A blanked entry is taken off here too, so it costs one silent call.
    ram::speech_count(rdram) -= 1;
    ram::speech_read_index(rdram) = static_cast<uint8_t>((read + 1) % ring_places);
}

void cancel_speech(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::cancel_speech);
    // A step other than 0 makes refresh_channel_volume_if_fading reapply volumes, and a negative
    // one also lets apply_channel_volume shorten ramps by the duck level.
    ram::duck_a_step(rdram) = -4;
    empty_queue(rdram);
    r.call(fn::stop_channel, commentary_channel);
}

void get_sound_busy_flags(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_sound_busy_flags);
    // Nonzero while a phrase is being said or waiting. The two are merged bit by bit, so a flag of
    // 1 with two waiting gives 3; the result is not a count.
    r.ret(ram::speech_flag(rdram) | ram::speech_count(rdram));
}

void get_speech_length(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_speech_length);
    const uint32_t id = r.arg<uint32_t>();
    // Answers 1 without reading the table, both in this scene mode and for ids past the last
    // phrase.
    if (kernel::ram::match_scene_mode(rdram) == scene_without_lengths || ((id >> 8) & 0xFF) >= 9) {
        r.ret(1);
        return;
    }
    // An id below the first phrase reads the halfwords before the table, as the console does.
    const uint16_t length = r.span<uint16_t>(ram::phrase_lengths + 2 * id - 2 * phrase_first, 1)[0];
    // A stored length of 0 gives 1, the same answer as for a phrase without a length.
    r.ret(static_cast<uint16_t>(length + 1));
}

// Drops the waiting phrases but, unlike empty_queue, leaves the read index and the flag alone, so
// a phrase being said still holds back the next one.
void clear_speech_count(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clear_speech_count);
    ram::speech_count(rdram) = 0;
}

void get_speech_count(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_speech_count);
    r.ret(ram::speech_count(rdram).get());
}

void get_speech_active(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_speech_active);
    r.ret(ram::speech_flag(rdram).get());
}

} // namespace

routine_table speech_queue_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(request_speech),     US_ROUTINE(queue_speech),       US_ROUTINE(run_speech_queue),
        US_ROUTINE(cancel_speech),      US_ROUTINE(get_sound_busy_flags), US_ROUTINE(get_speech_length),
        US_ROUTINE(clear_speech_count), US_ROUTINE(get_speech_count),   US_ROUTINE(get_speech_active),
    };
    return {main_segment, table};
}

} // namespace us::sound

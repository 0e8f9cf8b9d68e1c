// Sound requests: game threads append request words to a queue of 8; the audio thread empties it
// inside its step and routes each word by its sound id.
#include "us_sound/routines.hpp"

#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/sound.hpp"
#include "us_common/record.hpp"
#include "us_common/routine.hpp"
#include "us_common/sound_request.hpp"

namespace us::sound {
namespace {

constexpr uint8_t busy = 255;
// Compared with the whole word, so the same id with a pan or scale on it counts as an ordinary
// effect.
constexpr uint32_t once_only_word = 2306;
constexpr uint32_t chant_first = 2308, chant_last = 2314;
// 768 is 0x300, the bound the sequence player uses to tell whether the commentary channel still
// holds a phrase.
constexpr uint32_t phrase_first = 768, phrase_last = 2303;

// All request entry points end here. A word is dropped if its id is zero, the queue is full or the
// same id is already waiting. Only ids are compared, so a repeat with another pan or scale is lost
// and the first one stands.
void queue(const routine& r, uint32_t id, uint32_t pan, uint32_t scale) {
    uint8_t* rdram = r.rdram();
    id &= 0xFFFF;
    if (id == 0) {
        return;
    }
    ram::request_busy(rdram) = busy;
    uint32_t word = sound_request::id::make(id);
    // The low byte is read as signed: 1 to 127 set a pan, while 0 and 128 to 255 leave the field
    // unset. A pan of 200 reads as -56.
    if (static_cast<int8_t>(pan) >= 1) {
        word = sound_request::pan::set(word, pan & 0x7F);
    }
    word = sound_request::scale::set(word, scale & 0xFF);
    const uint32_t count = ram::request_count(rdram);
    const auto words = r.span<uint32_t>(ram::request_queue, ram::request_queue_capacity);
    bool drop = count >= ram::request_queue_capacity;
    for (uint32_t i = 0; !drop && i < count; i++) {
        drop = sound_request::id::get(words[i]) == id;
    }
    if (!drop && id >= chant_first && id <= chant_last) {
        // A chant waits while effect channel 9 plays a plain effect (256-511).
        drop = (ram::channel9_word(rdram) & ~0xFFu) == 0x100;
        if (!drop) {
            // Recorded only for a chant that passed the tests, since the script commands in
            // script_control.cpp later request whatever id is kept here.
            ram::chant_id(rdram) = id;
        }
    }
    if (!drop) {
        // The word is stored before the count is raised to cover it.
        words[count] = word;
        ram::request_count(rdram) = static_cast<uint8_t>(count + 1);
        if (id >= phrase_first && id <= phrase_last) {
            // Marks a phrase as waiting; a dropped phrase leaves the flag as it was.
            ram::speech_flag(rdram) = 1;
        }
    }
    ram::request_busy(rdram) = 0;
}

void queue_sound_request(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::queue_sound_request);
    const auto [id, pan, scale] = r.args<uint32_t, uint32_t, uint32_t>();
    queue(r, id, pan, scale);
}

// A zero pan is below the range that queue() writes, so the request goes out with no pan set.
void request_sound(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::request_sound);
    queue(r, r.arg<uint32_t>(), 0, 0);
}

void request_sound_b(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::request_sound_b);
    queue(r, r.arg<uint32_t>(), 0, 0);
}

void request_sound_panned(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::request_sound_panned);
    const auto [id, pan] = r.args<uint32_t, uint32_t>();
    queue(r, id, pan & 0xFF, 0);
}

void request_sound_scaled(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::request_sound_scaled);
    const auto [id, scale] = r.args<uint32_t, uint32_t>();
    queue(r, id, 0, scale & 0xFF);
}

// Routes `current_sound_request` by its id; false when it was a repeated 2306 and skipped.
bool route(const routine& r, bool main_queue) {
    uint8_t* rdram = r.rdram();
    const uint32_t word = ram::current_sound_request(rdram);
    const uint32_t id = sound_request::id::get(word);
    if (id >= 1 && id <= 15) {
        // A control request from the main queue lets 2306 start once more.
        if (main_queue) {
            ram::started_2306(rdram) = 0;
        }
        // The table is indexed by the id itself, four bytes an entry: id 3 reads offset 12, and
        // entry 0 is not used.
        const uint32_t handler = r.span<uint32_t>(ram::control_handlers + 4 * id, 1)[0];
        r.call(fn_addr{handler});
    } else if (id >= 16 && id <= 255) {
        r.call(fn::handle_sequence_request);
    } else if (sound_request::fade_out::get(word)) {
        // Has to come before the effect branches, which would otherwise start a sound that was
        // meant to fade.
        r.call(fn::handle_high_bit_sound_request);
    } else if (main_queue && word == once_only_word) {
        // Only the main queue honours this mark. From the secondary queue 2306 falls through to
        // the general effect branch and starts each time.
        if (ram::started_2306(rdram) != 0) {
            return false;
        }
        ram::started_2306(rdram) = 1;
        r.call(fn::handle_effect_request, 0u);
    } else if (id >= 256) {
        r.call(fn::handle_effect_request, 0u);
    }
    // Also the answer for a word that matched no branch.
    return true;
}

// Empties the main queue in order, then runs the speech queue and the pending channel modulations,
// so both see the effect of the requests just routed.
void dispatch_sound_requests(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::dispatch_sound_requests);
    const auto words = r.span<uint32_t>(ram::request_queue, ram::request_queue_capacity);
    // The closing line is left out only after a skipped 2306 as the last word.
    bool closing = true;
    for (uint32_t i = 0; ram::request_count(rdram) != 0; i++) {
        if (i >= ram::request_queue_capacity) {
            // i words have already been taken off the count, so adding i back reports the count as
            // it stood at the start: 9 words fail at i = 8 with 1 left.
            r.fatal("the request count %u runs past the queue\n", ram::request_count(rdram).get() + i);
        }
        // The handlers get no word as an argument; route() and the print below both read it from
        // here.
        ram::current_sound_request(rdram) = words[i].get();
        ram::request_count(rdram) -= 1;
        r.call(kernel::fn::print_formatted, ram::dispatch_format, ram::current_sound_request(rdram).get());
        // Overwritten on each pass, so only the last word decides about the closing line.
        closing = route(r, true);
    }
    if (closing) {
        r.call(kernel::fn::print_formatted, ram::dispatch_done_format);
    }
    r.call(fn::run_speech_queue);
    for (uint32_t i = 0; ram::modulation_count(rdram) != 0; i++) {
        r.call(fn::apply_channel_modulation, i);
        // Lowered after the call, so the entry still counts as pending while it is applied.
        ram::modulation_count(rdram) -= 1;
    }
}

// The same loop for the secondary queue, but route() is told so and neither checks nor changes the
// 2306 mark. Its result is ignored, and the closing line is printed even when the queue was empty.
void dispatch_secondary_requests(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::dispatch_secondary_requests);
    const auto words = r.span<uint32_t>(ram::secondary_queue, ram::secondary_capacity);
    for (uint32_t i = 0; ram::secondary_count(rdram) != 0; i++) {
        if (i >= ram::secondary_capacity) {
            r.fatal("the secondary request count runs past the queue's %u words\n", ram::secondary_capacity);
        }
        ram::current_sound_request(rdram) = words[i].get();
        ram::secondary_count(rdram) -= 1;
        r.call(kernel::fn::print_formatted, ram::secondary_format, ram::current_sound_request(rdram).get());
        route(r, false);
    }
    r.call(kernel::fn::print_formatted, ram::secondary_done_format);
}

} // namespace

routine_table sound_request_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(request_sound_b),
        US_ROUTINE(request_sound),
        US_ROUTINE(request_sound_panned),
        US_ROUTINE(request_sound_scaled),
        US_ROUTINE(queue_sound_request),
        US_ROUTINE(dispatch_sound_requests),
        US_ROUTINE(dispatch_secondary_requests),
    };
    return {main_segment, table};
}

} // namespace us::sound

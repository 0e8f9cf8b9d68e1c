// Script commands that steer the driver rather than the channel's own sound: ending a script
// under the scene's conditions, stopping the commentary, choosing and queueing chants, requests
// with random variants, and stored requests that start, fade or ramp other sounds in time with
// the script.
#include "us_sound/routines.hpp"

#include "driver.hpp"
#include "request_lists.hpp"

#include "us_common/addresses/sound.hpp"
#include "us_common/routine.hpp"
#include "us_common/seq_channel.hpp"

namespace us::sound {
namespace {

using driver::channel;
using driver::current_index;
using driver::next_byte;
constexpr auto current = driver::current_channel;

constexpr uint32_t commentary_channel = 14;
constexpr uint32_t crowd_ambience_channel = 7, chant_channel = 9;
// Strips bit 15, the fade-out bit, so an id compares equal with or without a fade-out request on
// it: 0x8118 and 0x118 both give 0x118.
constexpr uint16_t id_mask = 0x7FFF;
constexpr uint32_t fade_out_bit = 0x8000;
// Two bits of seq_control_flags; the speech command below uses the bits 0x02, 0x08 and 0x10 of the
// same byte as plain numbers.
constexpr uint8_t end_armed = 0x01, stop_read = 0x04;
constexpr uint32_t variant_limit = 16, stored_limit = 16;
// The random pick is cut to this range with `& 7`, so the count and those masks have to change
// together.
constexpr uint32_t variants_per_kind = 8;
constexpr uint32_t blocked_crowd_word = 0x106;
constexpr uint32_t ambience_id = 0x118;

// The entries themselves stay in memory; count and read index go back to zero together, so the
// next phrase is read from the first slot.
void empty_speech_queue(uint8_t* rdram) {
    ram::speech_count(rdram) = 0;
    ram::speech_read_index(rdram) = 0;
    ram::speech_flag(rdram) = 0;
}

// Ends the script where it stands: the reader stops after this command.
void end_here(const routine& r) {
    ram::seq_control_flags(r.rdram()) |= stop_read;
    r.call(fn::end_seq_channel);
}

// Both operands are read before any test, so each kind, even an unknown one, uses up the same two
// script bytes. The two reads are sequenced left to right, which makes the first byte the kind.
void handle_speech_control_command(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::handle_speech_control_command);
    const uint8_t kind = next_byte(r), sub = next_byte(r);
    if (kind == 2) {
        const seq_channel commentary = channel(r, commentary_channel);
        driver::fade_out_voice(r, commentary, commentary_channel);
        // A zero word is what step_sequence_player takes for an idle channel: from the next step
        // on it skips this channel's script. The voice has to be faded before this, while the
        // channel still holds its sound.
        commentary.word() = 0;
        commentary.priority() = 0;
        return;
    }
    if (kind != 1) {
        return;
    }
    // A reference into game memory, not a copy: the |= and &= below change the shared byte at
    // once.
    const mem_ref<uint8_t> flags = ram::seq_control_flags(rdram);
    switch (sub) {
    case 0:
        // Sub-commands 2 and 1 set and clear this bit; while it is clear the command does nothing
        // and the script runs on.
        if ((flags & end_armed) != 0) {
            end_here(r);
        }
        break;
    case 1:
        flags &= static_cast<uint8_t>(~end_armed);
        break;
    case 2:
        flags |= end_armed;
        break;
    case 3:
        empty_speech_queue(rdram);
        break;
    case 4:
        flags |= 0x02;
        break;
    case 5:
        flags &= static_cast<uint8_t>(~0x02);
        break;
    case 6:
        flags |= 0x08;
        break;
    case 7:
        if ((flags & 0x10) != 0) {
            empty_speech_queue(rdram);
            end_here(r);
        }
        break;
    case 8:
        if (r.call<uint32_t>(fn::classify_scene_for_sound) == 1) {
            end_here(r);
        }
        break;
    default:
        break;
    }
}

void handle_music_control_command(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::handle_music_control_command);
    const uint8_t sub = next_byte(r);
    switch (sub) {
    case 0:
        // Sends one fade-out, not two: with the ambience as the whole word of channel 7 the
        // request is 0x8118; otherwise it names whatever channel 9 plays.
        append_secondary_request(r, channel(r, crowd_ambience_channel).word() == ambience_id
                                        ? fade_out_bit | ambience_id
                                        : fade_out_bit | channel(r, chant_channel).sound_id());
        break;
    case 1:
        // A chant starts only with no driver-wide fade under way and channel 9 idle. A watched
        // sound that is the ambience, or the one on channel 9, also holds it back, and that return
        // skips the speech flag step after the switch.
        if (ram::fade_a_level(rdram) == 0) {
            const uint16_t watched = ram::watched_sound(rdram);
            if ((watched != 0 && watched == channel(r, chant_channel).sound_id()) || watched == ambience_id) {
                return;
            }
            if (channel(r, chant_channel).word() == 0) {
                // chant_id is read after this call, so the choice is made for the current match
                // state and not taken from an earlier chant.
                r.call(fn::set_chant_from_home_flag);
                append_secondary_request(r, ram::chant_id(rdram));
            }
        }
        break;
    case 2:
        append_secondary_request(r, ram::chant_id(rdram));
        break;
    case 3:
        current(r).restart_mark() = 0x80;
        break;
    case 4:
        append_secondary_request(r, r.call<uint32_t>(fn::choose_leading_team_chant) & 0xFFFF);
        break;
    case 5:
        r.call(fn::set_chant_from_match_side);
        append_secondary_request(r, ram::chant_id(rdram));
        break;
    case 6: {
        const uint8_t piece = ram::saved_sequence(rdram);
        // Pieces 0x00 to 0x2B and 0xC0 are kept for resuming; for 0x2C, say, neither the countdown
        // nor request 2 is issued.
        if (piece < 0x2C || piece == 0xC0) {
            ram::sequence_resume_countdown(rdram) = 14;
            append_secondary_request(r, 2);
            ram::sequence_to_resume(rdram) = piece;
        }
        break;
    }
    default:
        break;
    }
    // A music command in the commentary channel's own script also clears the speech flag; the same
    // command on another channel leaves it alone.
    if (current_index(r) == commentary_channel) {
        ram::speech_flag(rdram) = 0;
    }
}

// Kinds lie 48 bytes apart, so kind 10 begins 480 bytes into the table, and its eight descriptors
// follow one another from there.
uint32_t variant_address(uint32_t kind, uint32_t v) {
    return ram::trigger_variants + 48 * kind + variant_descriptor::size * v;
}

// Rolls against a chance and, on success, appends one of a kind's eight variants to the variant
// list. The operands are read before the early returns, so the script goes on at the same place
// whether or not anything is triggered.
void seq_cmd_random_trigger(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::seq_cmd_random_trigger);
    const seq_channel ch = current(r);
    const uint8_t kind = next_byte(r), chance = next_byte(r);
    const uint32_t word = ch.word();
    if (word == blocked_crowd_word && r.call<uint32_t>(fn::test_state_flag_13) != 0) {
        return;
    }
    // A full list drops the trigger silently. These tests come before the counter moves, so
    // refused commands do not use up random values.
    if (ram::variant_count(rdram) >= variant_limit || (word & id_mask) == ram::watched_sound(rdram)) {
        return;
    }
    const mem_ref<uint16_t> counter = ram::trigger_counter(rdram);
    counter += 1;
    const auto table = r.span<uint8_t>(ram::random_table, ram::random_table_size);
    const uint32_t i = counter & 0x7F;
    // Two neighbouring table bytes form a 16-bit value, and the second index wraps from 127 to 0.
    // The counter moves one byte at a time, so this value's low byte is the next one's high byte.
    const uint32_t random = uint32_t{table[i]} << 8 | table[(i + 1) & 0x7F];
    // The table repeats after 128 triggers; the counter's upper bits and the running step count
    // keep the sums from repeating with it.
    const uint32_t x = (uint32_t{ram::sound_step_count(rdram)} >> 1) + (uint32_t{counter} >> 7) + random;
    // chance + 1 of the 256 low-byte values pass: chance 0 lets only 255 through, chance 127 lets
    // 128 to 255 through, and chance 255 passes each time.
    if ((x & 0xFF) < 255u - chance) {
        return;
    }
    // Taken from bits 8 to 10, since the low byte has already been narrowed by the chance test and
    // would favour some variants.
    uint32_t v = (x >> 8) & 7;
    const auto variant_id = [&](uint32_t k, uint32_t n) {
        return r.view<variant_descriptor>(variant_address(k, n)).sound_id().get();
    };
    if (kind == 10) {
        // For kind 10 nothing new is queued while channel 0 still plays one of its eight variants,
        // whichever was picked.
        const uint16_t playing = channel(r, 0).sound_id();
        for (uint32_t n = 0; n < variants_per_kind; n++) {
            if (variant_id(kind, n) == playing) {
                return;
            }
        }
    }
    // One variant never plays twice in a row.
    if (kind == ram::last_trigger_kind(rdram) && variant_id(kind, v) == ram::last_trigger_variant(rdram)) {
        // Moves to the neighbour, with 7 wrapping to 0, so no second roll is needed.
        v = (v + 1) & 7;
    }
    ram::last_trigger_kind(rdram) = kind;
    ram::last_trigger_variant(rdram) = static_cast<uint8_t>(variant_id(kind, v));
    const variant_request request = r.at(variants, ram::variant_count(rdram));
    request.random() = static_cast<uint16_t>(x);
    request.descriptor() = variant_address(kind, v);
    request.high_half() = static_cast<uint16_t>(word >> 16);
    ram::variant_count(rdram) += 1;
    const uint32_t id = word & id_mask;
    if (id == 0x730 || id == 0x731) {
        ram::speech_restricted(rdram) = 1;
    }
}

// Resolves a byte index to a sound id, index 5 being the halfword at offset 10, and appends an
// entry. A zero id or a list of 16 drops the request without telling the caller. Type 0 is a plain
// request, 1 a fade, and 2 to 4 are ramps.
void add_stored_request(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::add_stored_request);
    const auto [type, index, time, target] = r.args<uint32_t, uint32_t, uint32_t, int32_t>();
    const uint16_t id = r.span<uint16_t>(ram::stored_sound_ids + 2u * (index & 0xFF), 1)[0];
    if (id == 0 || ram::stored_count(rdram) >= stored_limit) {
        return;
    }
    const stored_request entry = r.at(stored, ram::stored_count(rdram));
    entry.sound_id() = id;
    entry.type() = static_cast<uint8_t>(type);
    entry.time() = static_cast<uint8_t>(time);
    entry.target() = static_cast<int16_t>(target);
    ram::stored_count(rdram) += 1;
}

void seq_cmd_store_request(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::seq_cmd_store_request);
    const uint8_t index = next_byte(r);
    // The watched id is a halfword, the channel's word the whole request: a request with a pan or
    // scale byte never matches.
    if (ram::watched_sound(rdram) != current(r).word()) {
        r.call(fn::add_stored_request, 0u, uint32_t{index}, 0u, 0);
    }
}

// Unlike the plain request, a fade is stored without looking at the watched sound.
void seq_cmd_store_fade(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::seq_cmd_store_fade);
    const uint8_t index = next_byte(r), time = next_byte(r);
    r.call(fn::add_stored_request, 1u, uint32_t{index}, uint32_t{time}, 0);
}

// Shared by the three ramp commands, which differ only in the type they pass; the operands still
// come from the script, in the order index, time, target.
void read_stored_ramp(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::read_stored_ramp);
    const uint32_t type = r.arg<uint32_t>();
    const uint8_t index = next_byte(r), time = next_byte(r), target = next_byte(r);
    // The target byte becomes the high byte of a 16-bit value: 0x40 gives 0x4000. Bytes from 0x80
    // up turn negative when add_stored_request narrows them to int16_t.
    r.call(fn::add_stored_request, type, uint32_t{index}, uint32_t{time}, int32_t{target} * 256);
}

// Types 2, 3 and 4 follow the order pitch, volume, pan, the same order in which the sequence
// player numbers its parameters from 0.
void seq_cmd_store_ramp_pitch(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::seq_cmd_store_ramp_pitch);
    r.call(fn::read_stored_ramp, 2u);
}
void seq_cmd_store_ramp_volume(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::seq_cmd_store_ramp_volume);
    r.call(fn::read_stored_ramp, 3u);
}
void seq_cmd_store_ramp_pan(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::seq_cmd_store_ramp_pan);
    r.call(fn::read_stored_ramp, 4u);
}

} // namespace

// add_stored_request and read_stored_ramp are not script commands themselves, but the commands
// reach them through r.call, so they are listed as well.
routine_table script_control_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(handle_speech_control_command),
        US_ROUTINE(handle_music_control_command),
        US_ROUTINE(seq_cmd_random_trigger),
        US_ROUTINE(seq_cmd_store_request),
        US_ROUTINE(seq_cmd_store_fade),
        US_ROUTINE(seq_cmd_store_ramp_pitch),
        US_ROUTINE(seq_cmd_store_ramp_volume),
        US_ROUTINE(seq_cmd_store_ramp_pan),
        US_ROUTINE(add_stored_request),
        US_ROUTINE(read_stored_ramp),
    };
    return {main_segment, table};
}

} // namespace us::sound

// The script event reader: when a channel's delay runs out it runs the script's commands up to
// the next note, then starts or ties that note with its pitch, duration, gate and velocity; and
// the instrument records that give a note its wavetable, tuning, envelope and pan.
#include "us_sound/routines.hpp"

#include "driver.hpp"

#include <algorithm>
#include <optional>

#include "consolelib/synth_banks.hpp"
#include "us_common/addresses/os.hpp"
#include "us_common/addresses/sound.hpp"
#include "us_common/record.hpp"
#include "us_common/routine.hpp"
#include "us_common/seq_channel.hpp"

namespace us::sound {
namespace {

namespace sb = consolelib::synth_bank;

using driver::voiced_channels;
// Bytes from 0xD0 up are commands, and their distance from 0xD0 selects the handler. The bytes
// below it are notes.
constexpr uint8_t first_command = 0xD0;
constexpr uint8_t rest_a = 0xF2, rest_b = 0xF3, end_command = 0xFF, glide_command = 0xE4;
// A note byte below 0x68 is followed by a duration byte. One from 0x68 to 0xCF reuses the
// channel's last duration and gives the note after subtracting 0x68, so 0xA4 is note 60.
constexpr uint8_t short_note_base = 0x68;
// Note numbers from 0x48 up are drums. 0x67 is the largest number a note byte can give, and it
// means that the drum number follows in a byte of its own.
constexpr uint8_t first_drum = 0x48, extended_drum = 0x67;
constexpr uint8_t drum_pitch_note = 60;
constexpr uint8_t dirty_volume = 1, dirty_drum = 4;
// A command handler that leaves bit 0x04 set in the control flags ends the read. Both bits of 0x05
// are then cleared, so the next read is not cut short too.
constexpr uint8_t stop_read_flags = 0x05, stop_read_bit = 0x04;
// A script that runs this many commands without a note loops on commands alone.
constexpr uint32_t command_limit = 4096;
// One instrument byte followed by a seven-byte instrument record.
constexpr uint32_t drum_entry_size = 8;
constexpr uint32_t record_size = 7;
constexpr uint32_t ornament_size = 8;
constexpr uint16_t no_ramp = 0xFFFF;
constexpr uint8_t release_phase = 3;
// The top bit of the pan word. While it is set, loading an instrument record leaves the pan alone.
// The position itself is in bits 8 to 14.
constexpr uint16_t fixed_pan = 0x8000;

constexpr auto current = driver::current_channel;
uint32_t channel_index(uint8_t* rdram) { return ram::cur_seq_channel_index(rdram); }

using driver::synth;
using driver::voice;

using driver::envelope_entry;
using driver::next_byte;
using driver::s8;

// What an ornament entry (8 bytes, bytes 2-7 used) holds.
struct ornament : record_view<ornament> {
    static constexpr uint32_t size = ornament_size;
    using record_view::record_view;
    int32_t duration() const { return s8(field<uint8_t, 2>()); }
    int32_t velocity() const { return s8(field<uint8_t, 3>()); }
    int32_t pitch() const { return s8(field<uint8_t, 4>()); }
    uint8_t continues() const { return field<uint8_t, 5>(); }
    uint8_t gate() const { return field<uint8_t, 6>(); }
    uint8_t release() const { return field<uint8_t, 7>(); }
};
// Indexes count from 1 because 0 on a channel means no ornament, so index 1 is the first entry.
// Callers must rule out 0, which would address the bytes before the table.
ornament ornament_entry(const routine& r, uint32_t index) {
    return r.view<ornament>(ram::ornaments + ornament_size * (index - 1));
}

// The gate left by the previous event decides how this one starts: nonzero attacks with a fresh
// voice, zero ties the note to the sounding voice. Commands run first, through a handler table,
// and they share the read pointer with this loop. A note then sets pitch, delay, gate and velocity
// in that order, as its bytes arrive in the script.
void read_seq_event(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::read_seq_event);
    const seq_channel ch = current(r);
    const uint32_t index = channel_index(rdram);
    const bool voiced = index < voiced_channels;
    // Taken before any command runs, since the handlers and the note below overwrite the gate.
    const bool attack = ch.gate() != 0;
    if (attack && ch.voice_on() != 0 && voiced) {
        ch.voice_stop_count() = 0;
        ch.voice_on() = 0;
        r.call(os::fn::synth_stop_voice, synth(r), voice(index));
    }
    const uint32_t table = voiced ? ram::voiced_command_handlers : ram::unvoiced_command_handlers;
    // Counted across the whole call, including notes chained by ornaments. The 4097th command is
    // fatal.
    uint32_t commands = 0;
    for (;;) {
        ram::seq_read_ptr(rdram) = ch.read_pos().get();
        uint8_t c = next_byte(r);
        while (c >= first_command) {
            if (++commands > command_limit) {
                r.fatal("channel %u ran %u script commands without a note (reading at 0x%08X)\n", index,
                        command_limit, ram::seq_read_ptr(rdram).get());
            }
            // Each table entry is a four-byte routine address, so command 0xE4 uses entry 20, 80
            // bytes in. The handler takes its operands through the shared read pointer, which then
            // stands at the next command or note.
            r.call(fn_addr{r.span<uint32_t>(table + 4 * (c - first_command), 1)[0]});
            // The position is saved past the rest's operands, so the next read starts with what
            // follows. No note is started.
            if (c == rest_a || c == rest_b) {
                ch.read_pos() = ram::seq_read_ptr(rdram).get();
                return;
            }
            if (c == end_command) {
                return;
            }
            if ((ram::seq_control_flags(rdram) & stop_read_bit) != 0) {
                ram::seq_control_flags(rdram) &= static_cast<uint8_t>(~stop_read_flags);
                return;
            }
            c = next_byte(r);
        }

        // Keeps the previous pitch before the new one replaces it. An ornament entry after the
        // first overwrites this with a start of its own.
        ch.glide_step() = ch.pitch().get();
        ch.note() = c < short_note_base ? c : static_cast<uint8_t>(c - short_note_base);
        if (ch.note() < first_drum) {
            ch.dirty() &= static_cast<uint8_t>(~dirty_drum);
        } else {
            if (ch.note() == extended_drum) {
                ch.note() = next_byte(r);
            }
            ch.dirty() |= dirty_drum;
            // The drum number is still in the note field here, and the loader uses it to find its
            // entry. It also sets the tuning, so this has to come before the note becomes 60 and
            // before the pitch is summed.
            r.call(fn::load_drum_instrument);
            ch.note() = drum_pitch_note;
        }
        // 256 units make one note step, so note 60 with all offsets at zero gives 15360. Loop
        // offsets are added here, which is why a loop's pitch change is heard from the next note
        // on.
        ch.pitch() = ch.note() * 256 + ch.tuning() + ch.transpose() + ch.fine_tune() + ch.loop_a_pitch() +
                     ch.loop_b_pitch();

        const uint32_t ornament_index = ch.ornament_index();
        std::optional<ornament> orn;
        if (ornament_index != 0) {
            orn = ornament_entry(r, ornament_index);
            // From the second entry on, the note glides from the previous entry's pitch. Both are
            // measured from the same base, so this runs before this entry's own offset is added.
            // With base 15360 and a previous pitch of 4, the start is 15360 + 768 = 16128.
            if (ornament_index >= 2) {
                ch.glide_mode() = 1;
                ch.glide_step() = ornament_entry(r, ornament_index - 1).pitch() * 192 + ch.pitch();
                ch.glide_amount() = 0x40;
            }
            ch.pitch() += orn->pitch() * 192;
        }
        // Tests the byte as read from the script, because the note field may already hold the drum
        // pitch.
        if (c < short_note_base) {
            ch.default_duration() = next_byte(r);
        }
        // An ornament's signed duration counts from 12, so 0 gives 12 ticks and -6 gives 6. It
        // leaves the default duration unchanged for later notes.
        ch.delay() = orn ? static_cast<uint8_t>(orn->duration() + 12) : ch.default_duration().get();

        // A byte below 0x80 is a new gate that stays in force for later notes, and the velocity
        // follows it. Bytes 0x40 0xE4 set gate 64 and velocity 100, while 0xE4 alone sets velocity
        // 100 and keeps the old gate.
        uint8_t b = next_byte(r);
        if (b < 0x80) {
            ch.default_gate() = b;
            b = next_byte(r);
        }
        ch.gate() = ch.default_gate().get();
        if (orn) {
            // An entry that continues gets gate 0, so what follows is tied instead of attacked.
            ch.gate() = orn->continues() != 0 ? 0 : orn->gate();
            // Release 0 reads entry 125 and release 31 reads entry 1. Values above 31 would index
            // before the table.
            ch.release_time() = r.span<uint16_t>(ram::ornament_release_table + 2 * (125 - 4 * orn->release()), 1)[0].get();
            if (ch.gate() == 0 && ch.env_phase() == release_phase) {
                ch.env_steps() = ch.release_time().get();
            }
        }
        // The gate is a fraction of the delay in 128ths: gate 64 with delay 24 gives 12 ticks. A
        // nonzero gate lasts at least one tick, so gate 1 with delay 24 gives 1, while gate 0
        // gives 0.
        ch.gate_ticks() = ch.gate() == 0 ? 0 : static_cast<uint8_t>(std::max(1u, (uint32_t{ch.gate()} * ch.delay()) >> 7));
        ch.velocity() = b & 0x7F;
        if (orn) {
            // An ornament velocity of 7 changes nothing, since 7 * 4 - 28 is 0. A value of 9 adds
            // 8.
            ch.velocity() = static_cast<uint8_t>(ch.velocity() + orn->velocity() * 4 - 28);
        }
        ch.read_pos() = ram::seq_read_ptr(rdram).get();
        // Channels without a synth voice still need the timing and the saved position, but nothing
        // after this point.
        if (!voiced) {
            return;
        }
        if (orn && orn->continues() == 1) {
            // The next entry's note follows at once from where this one's bytes ended.
            ch.ornament_index() = static_cast<uint8_t>(ornament_index + 1);
            continue;
        }
        break;
    }

    // Without an automatic glide, the tick count is cleared so that a glide from the previous note
    // does not carry on into this one.
    if (ch.glide_amount() != 0) {
        r.call(fn::start_auto_glide);
    } else {
        ch.glide_ticks() = 0;
    }
    ch.vibrato_offset() = 0;
    if (ch.vibrato_depth() != 0) {
        r.call(fn::start_vibrato);
    }
    r.call(fn::apply_channel_pitch);
    if (attack) {
        ch.last_ramp() = no_ramp;
        r.call(fn::start_channel_envelope);
        ch.voice_on() = 1;
        r.call(os::fn::synth_start_voice, synth(r), voice(index), ch.wavetable().get());
        return;
    }
    // A tied note keeps its voice, so only the volume is brought up to date. The bit is tested
    // again after the envelope step, and the volume is applied here only if it is still set.
    ch.dirty() |= dirty_volume;
    if (ch.env_steps() != 0) {
        r.call(fn::step_channel_envelope);
    }
    if ((ch.dirty() & dirty_volume) != 0) {
        r.call(fn::apply_channel_volume);
    }
}

// Looks one byte past the note for a glide command. If there is none, the saved position is left
// alone and the next read sees that byte again. Otherwise the position ends past the three
// operands, whether or not they were used.
void check_glide_after_note(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::check_glide_after_note);
    const seq_channel ch = current(r);
    if (next_byte(r) != glide_command) {
        return;
    }
    if (channel_index(rdram) < voiced_channels && ch.glide_amount() == 0) {
        ch.glide_mode() = 0;
        ch.glide_delay() = next_byte(r);
        ch.glide_ticks() = next_byte(r);
        const int32_t target = next_byte(r);
        // Moves by the distance between the notes, which keeps the tuning and transposition in the
        // pitch. From pitch 15400 on note 60, target 62 gives 15912.
        ch.glide_target() = ch.pitch() + (target - ch.note()) * 256;
        r.call(fn::compute_glide_step);
    } else {
        ram::seq_read_ptr(rdram) += 3u;
    }
    ch.read_pos() = ram::seq_read_ptr(rdram).get();
}

// Expects the drum number in the channel's note field. Bank and instrument must be set before the
// record is loaded, because the wavetable is looked up through them.
void load_drum_instrument(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::load_drum_instrument);
    const seq_channel ch = current(r);
    const uint32_t entry = ram::drum_map + drum_entry_size * ch.note();
    ch.bank() = 0;
    ch.instrument() = r.span<uint8_t>(entry, 1)[0].get();
    r.call(fn::load_instrument_record, entry + 1);
}

// The wavetable of the channel's instrument in its bank's loaded control file.
uint32_t instrument_wavetable(const routine& r, const seq_channel& ch) {
    const uint32_t bank = ch.bank();
    if (bank >= ram::bank_count) {
        r.fatal("channel bank %u is past the %u banks\n", bank, ram::bank_count);
    }
    const uint32_t file = r.span<uint32_t>(ram::bank_files, ram::bank_count)[bank];
    if (file == 0) {
        r.fatal("bank %u of channel %u has no control file loaded\n", bank, channel_index(r.rdram()));
    }
    // Follows the file's first bank to the instrument, then that instrument's first sound to its
    // wavetable.
    const uint32_t first_bank = r.span<uint32_t>(file + sb::file::banks, 1)[0];
    const uint32_t instrument = r.span<uint32_t>(first_bank + sb::bank::instruments + 4 * ch.instrument(), 1)[0];
    const uint32_t sound = r.span<uint32_t>(instrument + sb::instrument::sounds, 1)[0];
    return r.span<uint32_t>(sound + sb::sound::wavetable, 1)[0];
}

// Takes the address of a seven-byte record. The channel's bank and instrument must already be set.
void load_instrument_record(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::load_instrument_record);
    const uint32_t at = r.arg<uint32_t>();
    const seq_channel ch = current(r);
    ch.wavetable() = instrument_wavetable(r, ch);
    const auto rec = r.span<uint8_t>(at, record_size);
    // The first byte is whole note steps and the second is 64ths of a step, both signed. Bytes -1
    // and 16 give -256 + 64 = -192.
    ch.tuning() = static_cast<int16_t>(s8(rec[0]) * 256 + s8(rec[1]) * 4);
    ch.attack_time() = envelope_entry(r, 127 - s8(rec[2]));
    // One byte holds two values: 0xA5 takes the time from entry 61 - 40 = 21 and gives a depth of
    // 20.
    ch.decay_time() = envelope_entry(r, 61 - 4 * (rec[3] >> 4));
    ch.decay_depth() = static_cast<uint16_t>((rec[3] & 0x0F) * 4);
    // Zero is kept as a time of 0. Other bytes add one to the table's value, so an entry of 0
    // still gives 1.
    ch.sustain_time() = rec[4] == 0 ? uint16_t{0} : static_cast<uint16_t>(envelope_entry(r, 127 - rec[4]) + 1);
    ch.release_time() = envelope_entry(r, 125 - 4 * s8(rec[5]));
    // A pan byte below 0x80 leaves the fixed bit clear, so the next record can set the pan again.
    if ((ch.pan() & fixed_pan) == 0) {
        ch.pan() = static_cast<uint16_t>(rec[6] * 256);
        ch.pan_slide_ticks() = 0;
    }
    r.call(fn::update_channel_pan, channel_index(rdram));
}

void seq_cmd_set_instrument(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::seq_cmd_set_instrument);
    const seq_channel ch = current(r);
    const uint8_t n = next_byte(r);
    // Bits 16 to 22 of the channel word can carry a pan, with 0 for none. It is held to 10 to 117
    // and marked fixed before the record is loaded, so the record's own pan does not replace it. A
    // request of 120 becomes 0xF500.
    const uint32_t request_pan = (ch.word() >> 16) & 0x7F;
    if (request_pan != 0) {
        ch.pan_slide_ticks() = 0;
        ch.pan() = static_cast<uint16_t>(std::clamp<uint32_t>(request_pan, 10, 117) * 256 | fixed_pan);
    }
    ch.instrument() = n;
    const uint32_t bank = ch.bank();
    // Banks 0 and 1 each have an array of records, where instrument 3 starts 21 bytes in. Other
    // banks use one shared record for every instrument.
    const uint32_t record = bank <= 1 ? r.span<uint32_t>(ram::instrument_records + 4 * bank, 1)[0] + record_size * n
                                      : ram::shared_instrument_record;
    r.call(fn::load_instrument_record, record);
}

} // namespace

routine_table event_reader_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(read_seq_event),       US_ROUTINE(check_glide_after_note), US_ROUTINE(load_drum_instrument),
        US_ROUTINE(load_instrument_record), US_ROUTINE(seq_cmd_set_instrument),
    };
    return {main_segment, table};
}

} // namespace us::sound

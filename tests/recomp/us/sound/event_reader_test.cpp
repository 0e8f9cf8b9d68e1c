// The script event reader: note formats, ties, drum notes, commands through the channel's
// handler table and the reader's own endings, the glide after a note, and instrument records.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "addresses.hpp"
#include "game_test.hpp"
#include "sound_test.hpp"
#include "support/emulated_memory.hpp"
#include "support/fatal.hpp"
#include "support/routine_stub.hpp"
#include "us_common/addresses/sound.hpp"
#include "us_common/seq_channel.hpp"

namespace us_test {
namespace {

// Scratch address where the tests write their script bytes. Expected positions are written as
// script plus the number of bytes an event consumed.
constexpr uint32_t script = 0x80300000;
// The reader's working cursor while an event is being read, separate from the position stored in
// the channel record. Tests that call a helper directly, without read_seq_event, must set it
// themselves.
constexpr uint32_t read_ptr = us::sound::ram::seq_read_ptr.addr;
constexpr uint32_t cur_channel = us::ram::cur_seq_channel.addr, cur_index = us::ram::cur_seq_channel_index.addr;
constexpr uint32_t control_flags = us::ram::seq_control_flags.addr;
// Each table holds one 4-byte handler address per command byte from 0xD0 to 0xFF, so byte c has
// its entry at 4 * (c - 0xD0); 0xF2, for example, is entry 0x22.
constexpr uint32_t voiced_table = us::sound::ram::voiced_command_handlers,
                   unvoiced_table = us::sound::ram::unvoiced_command_handlers;
constexpr uint32_t drum_map = us::sound::ram::drum_map;
constexpr uint32_t envelope = us::sound::ram::envelope_table;
constexpr uint32_t bank_files = us::sound::ram::bank_files;
constexpr uint32_t records = us::sound::ram::instrument_records,
                   shared_record = us::sound::ram::shared_instrument_record;
// Test handlers, at addresses of the tests' own.
constexpr uint32_t handler_skip = 0x80700000, handler_rest = 0x80700010, handler_end = 0x80700020,
                   handler_stop = 0x80700030, handler_again = 0x80700040;

// Channel record fields.
constexpr uint32_t read_pos = 0x08, bank = 0x0C, instrument = 0x0D, voice_on = 0x0E, voice_stop = 0x0F;
constexpr uint32_t dirty = 0x06, wavetable = 0x14;
constexpr uint32_t default_duration = 0x20, delay = 0x21, gate = 0x22, default_gate = 0x23, gate_ticks = 0x24;
// The pitch counts 256 steps per note number, with the signed tuning added: note 60 with tuning
// 0x10 gives 60 * 256 + 16 = 15376.
constexpr uint32_t note = 0x25, pitch = 0x28, tuning = 0x2C;
constexpr uint32_t velocity = 0x48, env_steps = 0x4C;
constexpr uint32_t attack_time = 0x4E, decay_time = 0x50, sustain_time = 0x52, decay_depth = 0x54, release_time = 0x56;
constexpr uint32_t pan_field = 0x58, pan_slide_ticks = 0x5B;
constexpr uint32_t glide_delay = 0x7C, glide_ticks = 0x7D, glide_target = 0x80, glide_amount = 0x8A, glide_mode = 0x8C;
constexpr uint32_t last_ramp = 0xB6;

class EventReader : public GameTest {
protected:
    EventReader() {
        // Every command byte of both tables names the handler that skips one operand; the
        // rests, the end and the stop are named by the test where it needs them.
        for (uint32_t c = 0; c < 0x30; c++) {
            // The blanket fill must come before the named entries below, which overwrite part of
            // it. Only the voiced table gets those, so 0xE0 stops the reader on a voiced channel
            // and is a one-operand command on the other table.
            put_u32(voiced_table + 4 * c, handler_skip);
            put_u32(unvoiced_table + 4 * c, handler_skip);
        }
        put_u32(voiced_table + 4 * (0xF2 - 0xD0), handler_rest);
        put_u32(voiced_table + 4 * (0xF3 - 0xD0), handler_rest);
        put_u32(voiced_table + 4 * (0xFF - 0xD0), handler_end);
        put_u32(voiced_table + 4 * (0xE0 - 0xD0), handler_stop);
        put_u32(voiced_table + 4 * (0xE1 - 0xD0), handler_again);
        for (uint32_t i = 0; i < 128; i++) {
            // Each envelope entry holds 1000 plus its own index, so a time read back from a
            // channel shows which entry was looked up: 1107 means entry 107.
            put_u16(envelope + 2 * i, static_cast<uint16_t>(1000 + i));
        }
    }
    // Makes channel c the current one by pointer and by index, which must agree, and rewinds its
    // stored position to the script's start. All its other fields keep what an earlier case left,
    // so a test that loops over cases sets again the ones it depends on.
    void use_channel(uint32_t c) {
        put_u32(cur_channel, channel(c));
        put_u8(cur_index, static_cast<uint8_t>(c));
        put_u32(channel(c) + read_pos, script);
    }
    // Writes only the given bytes: the tail of a longer earlier script stays behind them, and no
    // read position is moved.
    void put_script(const std::vector<uint8_t>& bytes) {
        for (std::size_t i = 0; i < bytes.size(); i++) {
            put_u8(script + static_cast<uint32_t>(i), bytes[i]);
        }
    }
    std::vector<std::string> log;
    void record(const char* what) { log.emplace_back(what); }
    // Takes one operand the way a command handler must, by moving the shared cursor past it.
    // Without that step the reader would take the operand for the next event byte.
    uint8_t operand() {
        const uint32_t at = u32(read_ptr);
        put_u32(read_ptr, at + 1);
        return u8(at);
    }

    support::RoutineStub skip{recomp::fn_addr{handler_skip}, [this](uint8_t*, recomp_context*) {
                                  log.push_back("command " + std::to_string(operand()));
                              }};
    // Writes its operand to the channel's delay, so a test can tell from that field that the rest
    // was carried out by the handler and not by the reader.
    support::RoutineStub rest{recomp::fn_addr{handler_rest}, [this](uint8_t*, recomp_context*) {
                                  put_u8(u32(cur_channel) + delay, operand());
                                  record("rest");
                              }};
    support::RoutineStub end{recomp::fn_addr{handler_end}, [this](uint8_t*, recomp_context*) { record("end"); }};
    // Raises bits 0 and 2 together and keeps the others, so a test can check that the reader
    // clears exactly these two when it ends.
    support::RoutineStub stop{recomp::fn_addr{handler_stop}, [this](uint8_t*, recomp_context*) {
                                  put_u8(control_flags, static_cast<uint8_t>(u8(control_flags) | 5));
                                  record("stop");
                              }};
    // A jump to its own mark: the command's position again.
    support::RoutineStub again{recomp::fn_addr{handler_again},
                               [this](uint8_t*, recomp_context*) { put_u32(read_ptr, u32(read_ptr) - 1); }};
    support::RoutineStub stop_voice{fn::synth_stop_voice, [this](uint8_t*, recomp_context*) { record("stop voice"); }};
    support::RoutineStub start_voice{fn::synth_start_voice, [this](uint8_t*, recomp_context*) { record("start voice"); }};
    support::RoutineStub pitch_out{fn::apply_channel_pitch, [this](uint8_t*, recomp_context*) { record("pitch"); }};
    support::RoutineStub envelope_start{fn::start_channel_envelope, [this](uint8_t*, recomp_context*) { record("envelope"); }};
    support::RoutineStub envelope_step{fn::step_channel_envelope, [this](uint8_t*, recomp_context*) { record("envelope step"); }};
    support::RoutineStub volume_out{fn::apply_channel_volume, [this](uint8_t*, recomp_context*) { record("volume"); }};
    support::RoutineStub auto_glide{fn::start_auto_glide, [this](uint8_t*, recomp_context*) { record("auto glide"); }};
    support::RoutineStub vibrato{fn::start_vibrato, [this](uint8_t*, recomp_context*) { record("vibrato"); }};
    support::RoutineStub glide_step{fn::compute_glide_step, [this](uint8_t*, recomp_context*) { record("glide step"); }};
    // Its calls are counted but not written to the log, so pan updates do not show up in the
    // expected call sequences.
    support::RoutineStub pan{fn::update_channel_pan};
};

TEST_F(EventReader, NoteFormats) {
    // A first byte such as 0x3C is the note itself and a duration follows. From 0x68 up it is a
    // short note without a duration: 0xA4 - 0x68 = 60, and 0x70 - 0x68 = 8. The next byte is the
    // velocity if bit 7 is set (0xB2 gives 0x32); otherwise it is a gate, and the velocity comes
    // after it.
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        uint32_t note, delay, default_duration, gate, gate_ticks, velocity, length;
    } cases[] = {
        {"a long note: duration, then velocity with bit 7", {0x3C, 0x30, 0xB2}, 60, 48, 48, 0x40, 24, 0x32, 3},
        {"a short note takes the default duration", {0xA4, 0x85}, 60, 20, 20, 0x40, 10, 5, 2},
        {"a gate byte becomes the default gate", {0x30, 10, 0x01, 0x90}, 48, 10, 10, 1, 1, 0x10, 4},
        {"gate 0: no release during the note", {0x30, 10, 0x00, 0x90}, 48, 10, 10, 0, 0, 0x10, 4},
        {"after a gate byte any value is the velocity", {0x70, 0x7F, 0x05}, 8, 20, 20, 0x7F, 19, 5, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        use_channel(2);
        put_script(c.bytes);
        // Set again for each case, because a long note replaces the default duration with its own
        // and a gate byte replaces the default gate.
        put_u8(channel(2) + default_duration, 20);
        put_u8(channel(2) + default_gate, 0x40);
        put_u8(channel(2) + gate, 0x40);
        put_u16(channel(2) + tuning, 0x0010);
        run(fn::read_seq_event);
        EXPECT_EQ(u8(channel(2) + note), c.note);
        EXPECT_EQ(u32(channel(2) + pitch), c.note * 256 + 0x10);
        EXPECT_EQ(u8(channel(2) + delay), c.delay);
        EXPECT_EQ(u8(channel(2) + default_duration), c.default_duration);
        EXPECT_EQ(u8(channel(2) + gate), c.gate);
        EXPECT_EQ(u8(channel(2) + default_gate), c.gate);
        // The gate is a fraction of the duration in 128ths, rounded down: 0x40 * 48 >> 7 = 24 and
        // 0x7F * 20 >> 7 = 19. A gate of 1 over 10 ticks would round to 0 but is held at 1, since
        // 0 ticks is kept for gate 0.
        EXPECT_EQ(u8(channel(2) + gate_ticks), c.gate_ticks);
        EXPECT_EQ(u8(channel(2) + velocity), c.velocity);
        EXPECT_EQ(u32(channel(2) + read_pos), script + c.length);
    }
}

TEST_F(EventReader, AnAttackRestartsTheVoiceAndATieOnlyUpdatesIt) {
    use_channel(5);
    put_script({0x3C, 8, 0x00, 0x90, 0x3E, 8, 0x40, 0x90});
    // Whether a note is tied depends on the gate the previous note left here. A nonzero value
    // makes the first note an attack, and voice_on = 1 makes that attack stop the sounding voice
    // first.
    put_u8(channel(5) + gate, 0x40);
    put_u8(channel(5) + voice_on, 1);
    put_u8(channel(5) + voice_stop, 3);
    put_u32(channel(5) + wavetable, 0x80123450);
    run(fn::read_seq_event);
    EXPECT_EQ(log, (std::vector<std::string>{"stop voice", "pitch", "envelope", "start voice"}));
    // The voices are 28 bytes apart and indexed by channel, so channel 5 uses the one at offset
    // 140.
    EXPECT_EQ(start_voice.calls()[0].arg(1), us::ram::seq_voices + 28 * 5);
    EXPECT_EQ(start_voice.calls()[0].arg(2), 0x80123450u);
    EXPECT_EQ(u8(channel(5) + voice_on), 1u);
    EXPECT_EQ(u8(channel(5) + voice_stop), 0u);
    EXPECT_EQ(u16(channel(5) + last_ramp), 0xFFFFu) << "the next volume call sets its ramp";
    // That note had gate 0: the next one is tied to it.
    log.clear();
    put_u16(channel(5) + env_steps, 0); // no envelope steps left
    run(fn::read_seq_event);
    EXPECT_EQ(log, (std::vector<std::string>{"pitch", "volume"}));
    EXPECT_EQ(u8(channel(5) + note), 0x3Eu);
}

TEST_F(EventReader, DrumNotesLoadTheirEntryAndSoundAtNote60) {
    // With the loader stubbed, the tuning set below survives the drum entry and shows up in the
    // expected pitch.
    support::RoutineStub load{fn::load_instrument_record};
    // Three ways to name a drum: the long form 0x50 is its own entry number, 0x67 takes the number
    // from the next byte, and the short form 0xB8 - 0x68 = 0x50 has no duration byte.
    const struct {
        std::vector<uint8_t> bytes;
        uint32_t entry;
    } cases[] = {{{0x50, 4, 0x90}, 0x50}, {{0x67, 0x05, 4, 0x90}, 0x05}, {{0xB8, 0x90}, 0x50}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        use_channel(3);
        put_script(c.bytes);
        // A drum entry is 8 bytes: the instrument number, then the record handed to the loader,
        // which is why the expected argument is the entry's address plus 1.
        put_u8(drum_map + 8 * c.entry, 9);
        put_u8(channel(3) + bank, 4);
        put_u16(channel(3) + tuning, static_cast<uint16_t>(-0x20));
        run(fn::read_seq_event);
        EXPECT_EQ(load.calls().back().arg(0), drum_map + 8 * c.entry + 1);
        // The bank was 4 before the note, so this shows that a drum note selects bank 0 itself.
        EXPECT_EQ(u8(channel(3) + bank), 0u);
        EXPECT_EQ(u8(channel(3) + instrument), 9u);
        EXPECT_EQ(u8(channel(3) + note), 60u);
        EXPECT_EQ(u32(channel(3) + pitch), 60u * 256 - 0x20);
        EXPECT_EQ(u8(channel(3) + dirty) & 4, 4u);
        EXPECT_EQ(u32(channel(3) + read_pos), script + c.bytes.size());
    }
    // A melodic note clears the drum mark.
    put_script({0x30, 4, 0x90});
    put_u32(channel(3) + read_pos, script);
    run(fn::read_seq_event);
    EXPECT_EQ(u8(channel(3) + dirty) & 4, 0u);
}

TEST_F(EventReader, CommandsRunThroughTheChannelsTableAndSomeEndTheEvent) {
    const struct {
        const char* name;
        uint32_t channel;
        std::vector<uint8_t> bytes;
        std::vector<std::string> log;
        uint32_t read_pos; // offset after the event
    } cases[] = {
        {"commands, then a note", 2, {0xD5, 7, 0xD6, 8, 0x30, 1, 0x90}, {"command 7", "command 8", "pitch", "envelope", "start voice"}, 7},
        {"a rest stores the position after its operand", 2, {0xD5, 7, 0xF2, 30, 0x30}, {"command 7", "rest"}, 4},
        {"so does 0xF3", 2, {0xF3, 12, 0x30}, {"rest"}, 2},
        {"0xFF leaves the position", 2, {0xD5, 1, 0xFF}, {"command 1", "end"}, 0},
        {"a handler's stop leaves the position", 2, {0xE0, 0x30}, {"stop"}, 0},
        {"channel 17 reads the other table, and stops after the note", 17, {0xE0, 3, 0x30, 1, 0x90}, {"command 3"}, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        use_channel(c.channel);
        // A nonzero gate makes the note an attack, and voice_on = 0 keeps "stop voice" out of the
        // expected log. Both are needed in each case because a note played earlier on channel 2
        // changes them.
        put_u8(channel(c.channel) + gate, 1);
        put_u8(channel(c.channel) + voice_on, 0);
        put_u8(control_flags, 0x02);
        put_script(c.bytes);
        run(fn::read_seq_event);
        EXPECT_EQ(log, c.log);
        // The stored position moves only when a note or rest completes the event. In the 0xFF case
        // the cursor has already passed "command 1", yet the stored offset stays 0.
        EXPECT_EQ(u32(channel(c.channel) + read_pos), script + c.read_pos);
        EXPECT_EQ(u8(control_flags), 0x02u) << "bits 0 and 2 cleared, others kept";
    }
    // Channel 2's last rest was the 0xF3 case with operand 12; the end and stop cases after it
    // leave the delay alone.
    EXPECT_EQ(u8(channel(2) + delay), 12u) << "the rest's handler set the delay";
}

TEST_F(EventReader, TheGlideAfterANote) {
    const struct {
        const char* name;
        uint32_t channel;
        uint16_t glide_amount;
        std::vector<uint8_t> bytes;
        bool glides;
        uint32_t read_pos;
    } cases[] = {
        {"0xE4 d n t glides to note t", 4, 0, {0xE4, 2, 6, 67}, true, 4},
        {"another byte stays unread", 4, 0, {0x30}, false, 0},
        {"an automatic glide skips the operands", 4, 0x40, {0xE4, 2, 6, 67}, false, 4},
        {"channel 16 skips them too", 16, 0, {0xE4, 2, 6, 67}, false, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // This also wipes the handler tables filled by the constructor. The function under test
        // gets by without them, but read_seq_event could not dispatch a command here until they
        // are filled again.
        support::rezero_rdram();
        log.clear();
        use_channel(c.channel);
        put_script(c.bytes);
        put_u32(read_ptr, script);
        put_u8(channel(c.channel) + note, 60);
        put_u32(channel(c.channel) + pitch, 60 * 256 + 5);
        put_u16(channel(c.channel) + glide_amount, c.glide_amount);
        put_u8(channel(c.channel) + glide_mode, 3);
        run(fn::check_glide_after_note);
        EXPECT_EQ(u32(channel(c.channel) + read_pos), script + c.read_pos);
        EXPECT_EQ(log.size(), c.glides ? 1u : 0u);
        if (c.glides) {
            EXPECT_EQ(u8(channel(c.channel) + glide_delay), 2u);
            EXPECT_EQ(u8(channel(c.channel) + glide_ticks), 6u);
            // The target keeps the fine part of the current pitch: from 60 * 256 + 5, seven notes
            // up gives 67 * 256 + 5.
            EXPECT_EQ(u32(channel(c.channel) + glide_target), 67u * 256 + 5);
            EXPECT_EQ(u8(channel(c.channel) + glide_mode), 0u);
        }
    }
}

TEST_F(EventReader, InstrumentRecordsSetTuningEnvelopeAndPanAndTheWavetable) {
    // Bank 1's control file: file +4 -> bank, +0x0C + 4i -> instrument, +0x10 -> sound, +8 -> wavetable.
    constexpr uint32_t file = 0x80310000, bank_rec = 0x80310100, inst = 0x80310200, sound = 0x80310300;
    put_u32(bank_files + 4 * 1, file);
    put_u32(file + 4, bank_rec);
    put_u32(bank_rec + 0x0C + 4 * 3, inst);
    // The second half of the test switches to instrument 2, and the real loader follows this link
    // for it, so both slots lead to the same instrument.
    put_u32(bank_rec + 0x0C + 4 * 2, inst);
    put_u32(inst + 0x10, sound);
    put_u32(sound + 8, 0x80310400);
    use_channel(6);
    put_u8(channel(6) + bank, 1);
    put_u8(channel(6) + instrument, 3);
    const uint8_t record[7] = {0xFE, 0x05, 20, 0x32, 7, 3, 100};
    for (uint32_t i = 0; i < 7; i++) {
        put_u8(0x80320000 + i, record[i]);
    }
    put_u8(channel(6) + pan_slide_ticks, 9);
    run(fn::load_instrument_record, 0x80320000u);
    EXPECT_EQ(u32(channel(6) + wavetable), 0x80310400u);
    // The first record byte is signed whole notes and the second counts in steps of 4: 0xFE and
    // 0x05 give -512 + 20 = -492.
    EXPECT_EQ(static_cast<int16_t>(u16(channel(6) + tuning)), -2 * 256 + 5 * 4);
    // Larger time bytes pick lower table entries: an attack byte of 20 reads entry 127 - 20 = 107,
    // so 1107.
    EXPECT_EQ(u16(channel(6) + attack_time), 1000u + 127 - 20);
    EXPECT_EQ(u16(channel(6) + decay_time), 1000u + 61 - 4 * 3);
    EXPECT_EQ(u16(channel(6) + decay_depth), 2u * 4);
    EXPECT_EQ(u16(channel(6) + sustain_time), 1000u + 127 - 7 + 1);
    EXPECT_EQ(u16(channel(6) + release_time), 1000u + 125 - 4 * 3);
    EXPECT_EQ(u16(channel(6) + pan_field), 100u * 256);
    EXPECT_EQ(u8(channel(6) + pan_slide_ticks), 0u);
    ASSERT_EQ(pan.call_count(), 1u);
    EXPECT_EQ(pan.calls()[0].arg(0), 6u);

    // The request's pan byte fixes the pan (clamped to 10..117) over the instrument's.
    put_u32(channel(6), 0x00850000u | 300);
    // Records are 7 bytes each, so starting the table 14 bytes early puts instrument 2's record on
    // the bytes written at 0x80320000.
    put_u32(records + 4, 0x80320000u - 7 * 2);
    put_script({2});
    put_u32(read_ptr, script);
    run(fn::seq_cmd_set_instrument);
    EXPECT_EQ(u16(channel(6) + pan_field), 0x8000u | 10 * 256);
    EXPECT_EQ(u8(channel(6) + instrument), 2u);
    EXPECT_EQ(u32(read_ptr), script + 1);
    // Banks 2 and 3 share one record.
    support::RoutineStub load{fn::load_instrument_record};
    put_u8(channel(6) + bank, 2);
    put_u32(read_ptr, script);
    run(fn::seq_cmd_set_instrument);
    EXPECT_EQ(load.calls()[0].arg(0), shared_record);
}

// The ornament path: no part of the driver sets an ornament index, so the entries here are the
// test's own.
TEST_F(EventReader, AnOrnamentShiftsPitchDurationGateAndVelocity) {
    constexpr uint32_t ornaments = us::sound::ram::ornaments;
    // Entry 1: pitch +1 (x 192), duration 8 + 12, velocity byte 9 (+8), gate 0x20, release byte 2;
    // entry 2: pitch -2, and byte 5 = 1 (the note is tied and the next entry follows at once);
    // entry 3: pitch +3.
    const uint8_t entries[3][8] = {{0, 0, 8, 9, 1, 0, 0x20, 2}, {0, 0, 4, 7, 0xFE, 1, 0x10, 0}, {0, 0, 2, 7, 3, 0, 0x30, 0}};
    for (uint32_t e = 0; e < 3; e++) {
        for (uint32_t i = 0; i < 8; i++) {
            put_u8(ornaments + 8 * e + i, entries[e][i]);
        }
    }
    constexpr uint32_t release_table = us::sound::ram::ornament_release_table;
    // The release byte picks entry 125 - 4 * byte, so entry 1's byte 2 reads index 117 and a byte
    // of 0 reads index 125. Different values tell the two apart.
    put_u16(release_table + 2 * (125 - 4 * 2), 77);
    put_u16(release_table + 2 * 125, 55);
    use_channel(2);
    put_u8(channel(2) + gate, 1);
    // Here 0xD5 is the offset of the channel's ornament index, not the command byte of the same
    // value. The index counts from 1, so 1 selects the first 8 bytes of the table.
    put_u8(channel(2) + 0xD5, 1);
    put_script({0x30, 5, 0x90, 0x32, 5, 0x90});
    run(fn::read_seq_event);
    EXPECT_EQ(u32(channel(2) + pitch), 48u * 256 + 192);
    EXPECT_EQ(u8(channel(2) + delay), 20u);
    EXPECT_EQ(u8(channel(2) + gate), 0x20u);
    EXPECT_EQ(u8(channel(2) + gate_ticks), (0x20u * 20) >> 7);
    // The velocity byte acts as 4 * 9 - 28 = +8 on the script's 0x10, giving 24; a byte of 7 would
    // change nothing.
    EXPECT_EQ(u8(channel(2) + velocity), 0x10u + 9 * 4 - 28);
    EXPECT_EQ(u16(channel(2) + release_time), 77u);
    EXPECT_EQ(u32(channel(2) + read_pos), script + 3);
    // Entry 2 continues: its note is read, then the next one at once with entry 3 in force, and
    // a glide from the previous entry's pitch.
    put_u8(channel(2) + 0xD5, 2);
    put_u32(channel(2) + read_pos, script);
    run(fn::read_seq_event);
    // The tied entry moved the index on by one, and one call consumed both 3-byte notes, hence the
    // position 6 bytes in.
    EXPECT_EQ(u8(channel(2) + 0xD5), 3u);
    EXPECT_EQ(u32(channel(2) + read_pos), script + 6);
    EXPECT_EQ(u8(channel(2) + note), 0x32u);
    EXPECT_EQ(u32(channel(2) + pitch), 0x32u * 256 + 3 * 192);
    EXPECT_EQ(u8(channel(2) + glide_mode), 1u);
    EXPECT_EQ(u16(channel(2) + glide_amount), 0x40u);
    // The start pitch combines the new note with the previous entry's shift: 12800 - 384 = 12416,
    // rising to 12800 + 576 = 13376 under entry 3.
    EXPECT_EQ(u32(channel(2) + 0x84), static_cast<uint32_t>(0x32 * 256 - 2 * 192)) << "glide from entry 2's pitch";
}

TEST_F(EventReader, BadScriptsAndBanksEndTheProgram) {
    support::FatalThrowScope fatal;
    use_channel(7);
    // One ordinary command, then the one that repeats itself, so no note is ever reached and only
    // the reader's command limit ends the run.
    put_script({0xD5, 1, 0xE1});
    EXPECT_FATAL(run(fn::read_seq_event), 1, "read_seq_event (0x8004FE64): channel 7 ran 4096 script commands without a note");
    use_channel(8);
    put_u8(channel(8) + bank, 3);
    EXPECT_FATAL(run(fn::load_instrument_record, 0x80320000u), 1,
                 "load_instrument_record (0x800510A8): bank 3 of channel 8 has no control file");
    // A zero handler address is not caught by the reader itself; the failure comes from the
    // function lookup, as its message shows. Channel 8 is still current and its position still at
    // the script's start.
    put_u32(voiced_table + 4 * (0xD9 - 0xD0), 0);
    put_script({0xD9});
    EXPECT_FATAL(run(fn::read_seq_event), 1, "Failed to find function at 0x00000000");
}

} // namespace
} // namespace us_test

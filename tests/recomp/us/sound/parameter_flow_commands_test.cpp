// Script commands that set playing parameters with their slides, and the flow commands: loops,
// marks, repeats, rests, holds and the end of a script.
#include <gtest/gtest.h>

#include <vector>

#include "addresses.hpp"
#include "script_commands_test.hpp"
#include "support/routine_stub.hpp"
#include "us_common/addresses/sound.hpp"
#include "us_common/seq_channel.hpp"

namespace us_test {
namespace {

constexpr uint32_t envelope = us::sound::ram::envelope_table;
// These offsets are added to the send a script asks for, one for music and one for effects.
constexpr uint32_t music_send = us::ram::music_fx_send_offset.addr, effect_send = us::ram::effect_fx_send_offset.addr;
constexpr uint32_t fx_handle = us::ram::synth_fx_handle.addr, fx_defaults = us::sound::ram::fx_param_defaults;
constexpr uint32_t channel1_word = us::sound::ram::channel1_word.addr;

// Fills the envelope table with 1000 + index, so an expected time shows directly which entry a
// command looked up. The pan output is stubbed, so these tests see that a pan was sent but not
// what the voice would receive.
class ParameterCommands : public ScriptCommandTest {
protected:
    ParameterCommands() {
        for (uint32_t i = 0; i < 128; i++) {
            put_u16(envelope + 2 * i, static_cast<uint16_t>(1000 + i));
        }
    }
    support::RoutineStub pan_out{fn::update_channel_pan};
    support::RoutineStub fx_mix{fn::synth_set_fx_mix};
};

TEST_F(ParameterCommands, TheTempoSlideArrivesExactlyOnItsLastTick) {
    // The operand becomes the high byte of the tempo. The slide to 0x40 over 4 ticks then steps by
    // (0x4000 - 0x8000) / 4 = -0x1000.
    command(fn::seq_cmd_set_tempo, {0x80});
    EXPECT_EQ(f16(chf::tempo), 0x8000u);
    command(fn::seq_cmd_tempo_slide, {4, 0x40});
    EXPECT_EQ(s16(chf::tempo_slide_step), -0x1000);
    std::vector<uint16_t> tempos;
    for (int tick = 0; tick < 4; tick++) {
        run(fn::step_tempo_slide);
        tempos.push_back(f16(chf::tempo));
    }
    EXPECT_EQ(tempos, (std::vector<uint16_t>{0x7000, 0x6000, 0x5000, 0x4000}));

    // A slide that would overshoot stops at the bounds until its last tick sets the target.
    set16(chf::tempo, 0x0300);
    command(fn::seq_cmd_tempo_slide, {3, 0xFF});
    // Replaces the computed step with one that runs away from the target. The first tick gives
    // 0x0300 - 0x200 = 0x0100 and the second would fall below zero, yet the third still lands on
    // 0xFF00 because the last tick takes the target and not the sum.
    set16(chf::tempo_slide_step, static_cast<uint16_t>(-0x200));
    run(fn::step_tempo_slide);
    EXPECT_EQ(f16(chf::tempo), 0x0100u);
    run(fn::step_tempo_slide);
    run(fn::step_tempo_slide);
    EXPECT_EQ(f16(chf::tempo), 0xFF00u);
}

// A step is the distance divided by the ticks, so a count of 0 needs its own path: the value is
// set directly and no slide is left running.
TEST_F(ParameterCommands, SlidesOfNoTicksTakeTheirTargetAtOnce) {
    set16(chf::tempo, 0x8000);
    command(fn::seq_cmd_tempo_slide, {0, 0x20});
    EXPECT_EQ(f16(chf::tempo), 0x2000u);
    EXPECT_EQ(f8(chf::tempo_slide_ticks), 0u);
    set16(chf::volume, 0x1000);
    command(fn::seq_cmd_volume_slide, {0, 0x50});
    EXPECT_EQ(f16(chf::volume), 0x5000u);
    EXPECT_EQ(f8(chf::volume_slide_ticks), 0u);
    // The top bit marks a pan fixed by the request and is not part of the position, so the slide
    // has to carry it over unchanged.
    set16(chf::pan, 0x8000 | 0x1000);
    command(fn::seq_cmd_pan_slide, {0, 0x60});
    EXPECT_EQ(f16(chf::pan), 0x8000u | 0x6000u) << "the fixed-pan bit stays";
    EXPECT_EQ(f8(chf::pan_slide_ticks), 0u);
    EXPECT_EQ(pan_out.call_count(), 1u);
}

TEST_F(ParameterCommands, VolumeAndPanCommands) {
    const struct {
        const char* name;
        uint32_t word;
        uint8_t operand;
        uint16_t volume;
    } volumes[] = {
        {"no scale byte", 0x00400123, 100, 100 * 256},
        {"scale byte 200", 0xC8400123, 100, 20000},
    };
    for (const auto& v : volumes) {
        SCOPED_TRACE(v.name);
        set32(chf::word, v.word);
        // A slide is left running on purpose, since setting the volume has to cancel it; otherwise
        // the next tick would move the volume again.
        set8(chf::volume_slide_ticks, 3);
        command(fn::seq_cmd_set_volume, {v.operand});
        EXPECT_EQ(f16(chf::volume), v.volume);
        EXPECT_EQ(f8(chf::volume_slide_ticks), 0u);
    }

    // The volume slide clamps between its ticks and ends on the target.
    set32(chf::word, 0x123);
    set16(chf::volume, 0xF000);
    command(fn::seq_cmd_volume_slide, {3, 0x10});
    // The division cuts toward zero: -57344 / 3 gives -19114.
    EXPECT_EQ(s16(chf::volume_slide_step), (0x1000 - 0xF000) / 3);
    // With this step 0xF000 + 0x2000 = 0x11000 no longer fits in 16 bits. The sum must be held at
    // 0xFF00 and not wrap round to a quiet 0x1000.
    set16(chf::volume_slide_step, 0x2000);
    // Cleared first, so that bit 0 afterwards shows the step itself marked the volume as changed.
    set8(chf::dirty, 0);
    run(fn::step_volume_slide);
    EXPECT_EQ(f16(chf::volume), 0xFF00u);
    EXPECT_EQ(f8(chf::dirty) & 1u, 1u);
    run(fn::step_volume_slide);
    run(fn::step_volume_slide);
    EXPECT_EQ(f16(chf::volume), 0x1000u);

    // Setting the pan clears the request's fixed-pan bit and sends the pan.
    set16(chf::pan, 0x8000);
    command(fn::seq_cmd_set_pan, {0x20});
    EXPECT_EQ(f16(chf::pan), 0x2000u);
    ASSERT_EQ(pan_out.call_count(), 1u);
    EXPECT_EQ(pan_out.calls()[0].arg(0), c);

    // A drum note keeps the step it had; otherwise the step is computed from the unfixed pan.
    set8(chf::dirty, 4);
    set16(chf::pan_slide_step, 77);
    command(fn::seq_cmd_pan_slide, {4, 0x40});
    EXPECT_EQ(s16(chf::pan_slide_step), 77);
    EXPECT_EQ(f8(chf::pan_slide_ticks), 4u);
    // Without the fixed-pan bit the step is (0x4000 - 0x2000) / 4 = 0x800. Counting the bit as
    // position would give a negative step and send the pan the wrong way.
    set16(chf::pan, 0x8000 | 0x2000);
    command(fn::seq_cmd_pan_slide, {4, 0x40});
    EXPECT_EQ(s16(chf::pan_slide_step), 0x800);
    // 0x2000 + 0x7000 = 0x9000 would run into the fixed-pan bit, so the position is limited before
    // the bit is put back. The fourth tick then sets the target 0x4000.
    set16(chf::pan_slide_step, 0x7000);
    run(fn::step_pan_slide);
    EXPECT_EQ(f16(chf::pan), 0x8000u | 0x7F00u) << "above 0x7FFF the pan is held at 0x7F00";
    run(fn::step_pan_slide);
    run(fn::step_pan_slide);
    run(fn::step_pan_slide);
    EXPECT_EQ(f16(chf::pan), 0x8000u | 0x4000u);
}

TEST_F(ParameterCommands, EnvelopeTimesComeFromTheTable) {
    // Attack 7 reads entry 127 - 7 = 120. In 0x35 the high nibble 3 leads to decay entry 61 - 4 x
    // 3 = 49, and the low nibble 5 gives a depth of 4 x 5 = 20.
    command(fn::seq_cmd_attack_decay, {7, 0x35});
    EXPECT_EQ(f16(chf::attack_time), 1000u + 120);
    EXPECT_EQ(f16(chf::decay_time), 1000u + 61 - 12);
    EXPECT_EQ(f16(chf::decay_depth), 20u);

    // A tied note in sustain: a sustain of 0 holds it, a new one makes it fade.
    set8(chf::gate, 0);
    set8(chf::env_phase, 2);
    command(fn::seq_cmd_sustain, {0});
    EXPECT_EQ(f16(chf::sustain_time), 0u);
    // 0x7FFF is the step count of a held note, and the next command tells from the zero sustain
    // time that the note was not fading yet.
    EXPECT_EQ(f16(chf::env_steps), 0x7FFFu);
    set16(chf::env_level, 0x100);
    command(fn::seq_cmd_sustain, {27});
    EXPECT_EQ(f16(chf::sustain_time), 1000u + 100 + 1);
    EXPECT_EQ(f16(chf::env_steps), 1101u);
    // The fade begins from a cleared level, so the 0x100 set above is gone. The next command finds
    // a fade under way and must not clear it again, or the note would jump.
    EXPECT_EQ(f16(chf::env_level), 0u);
    set16(chf::env_level, 0x80);
    command(fn::seq_cmd_sustain, {28});
    EXPECT_EQ(f16(chf::env_level), 0x80u) << "a sustain already fading keeps its level";

    // In phase 3, the release, the new time goes both into the stored setting and into the steps
    // of the release now running.
    set8(chf::env_phase, 3);
    command(fn::seq_cmd_release, {5});
    EXPECT_EQ(f16(chf::release_time), 1000u + 105);
    EXPECT_EQ(f16(chf::env_steps), 1105u);
}

TEST_F(ParameterCommands, EffectSendAndReverbParameters) {
    put_u8(music_send, 20);
    put_u8(effect_send, 3);
    set32(chf::word, 0x20);
    command(fn::seq_cmd_set_fx_send, {120});
    // 120 plus the music offset 20 is 140, which is held at 127. The word 0x20 counts as music,
    // while 0x300 below counts as an effect and gets 10 + 3 = 13.
    EXPECT_EQ(f8(chf::fx_send), 127u);
    ASSERT_EQ(fx_mix.call_count(), 1u);
    EXPECT_EQ(fx_mix.calls()[0].arg(2), 127u);
    command(fn::seq_cmd_set_fx_send, {120});
    EXPECT_EQ(fx_mix.call_count(), 1u) << "an unchanged send is not sent again";
    set32(chf::word, 0x300);
    command(fn::seq_cmd_set_fx_send, {10});
    EXPECT_EQ(f8(chf::fx_send), 13u) << "effects take the effect offset";

    // The crowd of channel 1 keeps its send while the scene holds it.
    support::RoutineStub flag13{fn::test_state_flag_13};
    flag13.returns(1);
    put_u32(channel1_word, 0x107);
    command(fn::seq_cmd_set_fx_send, {11});
    // The new send 11 + 3 = 14 is stored but not passed to the synthesizer; the call count of 2
    // comes from the sends 127 and 13.
    EXPECT_EQ(f8(chf::fx_send), 14u);
    EXPECT_EQ(fx_mix.call_count(), 2u);

    std::vector<std::pair<uint32_t, uint32_t>> params;
    support::RoutineStub set_param{fn::synth_set_fx_param, [&](uint8_t* rdram, recomp_context* ctx) {
                                       // The fourth argument is a pointer to the value, so the
                                       // value is read during the call, while it is sure to be
                                       // there.
                                       params.emplace_back(static_cast<uint32_t>(ctx->r6),
                                                           recomp::load_u32(rdram, static_cast<uint32_t>(ctx->r7)));
                                   }};
    put_u32(fx_handle, 0x800DD000);
    put_u32(fx_defaults, 0x1111);
    put_u32(fx_defaults + 4, 0x2222);
    const size_t mixes = fx_mix.call_count();
    command(fn::seq_cmd_effect_params, {0, 0});
    command(fn::seq_cmd_effect_params, {3, 2});
    // Operands 0, 0 bring back the two defaults, and 3, 2 become 120 and 256. Parameter 3 is
    // written before parameter 4 each time.
    EXPECT_EQ(params, (std::vector<std::pair<uint32_t, uint32_t>>{{3, 0x1111}, {4, 0x2222}, {3, 120}, {4, 256}}));
    ASSERT_EQ(set_param.calls()[0].arg(1), 0x800DD000u);
    // The send is taken away around each change and given back.
    ASSERT_EQ(fx_mix.call_count(), mixes + 4);
    EXPECT_EQ(fx_mix.calls()[mixes].arg(2), 0u);
    // What is given back is the stored send 14, although it had been held back when it was set.
    EXPECT_EQ(fx_mix.calls()[mixes + 1].arg(2), 14u);
}

TEST_F(ParameterCommands, TuningBankModulationAndSkips) {
    // The operand is signed: 0xFE is -2, and -2 x 256 = -512. Fine tuning is signed too but finer,
    // with 0xF0 as -16 and -16 x 4 = -64.
    command(fn::seq_cmd_transpose, {0xFE});
    EXPECT_EQ(s16(chf::transpose), -512);
    command(fn::seq_cmd_fine_tune, {0xF0});
    EXPECT_EQ(s16(chf::fine_tune), -64);
    command(fn::seq_cmd_set_bank, {9});
    EXPECT_EQ(f8(chf::bank), 9u);
    // The operands are the parameter's index, its scale and its base; index 1 writes the second
    // byte of both arrays.
    command(fn::seq_cmd_modulation_scale, {1, 0x30, 0x40});
    EXPECT_EQ(f8(chf::mod_scale + 1), 0x30u);
    EXPECT_EQ(f8(chf::mod_base + 1), 0x40u);

    // A parameter past pan is ignored, its operands still read.
    const std::vector<uint8_t> before = bytes(channel(c), channel_size);
    command(fn::seq_cmd_modulation_scale, {3, 0x55, 0x66});
    EXPECT_EQ(read_offset(), 3u);
    EXPECT_EQ(bytes(channel(c), channel_size), before);

    for (const auto& [handler, length] : std::vector<std::pair<recomp::fn_addr, uint32_t>>{
             {fn::seq_cmd_skip_glide, 3}, {fn::skip_sequence_bytes_1, 1}, {fn::skip_sequence_bytes_2, 2},
             {fn::skip_sequence_bytes_3, 3}}) {
        // Four bytes are on offer, more than any of these commands takes, so the read offset shows
        // the length of each.
        command(handler, {1, 2, 3, 4});
        EXPECT_EQ(read_offset(), length);
    }
}

class FlowCommands : public ScriptCommandTest {
protected:
    support::RoutineStub volume_out{fn::synth_set_volume};
};

TEST_F(FlowCommands, LoopEndsRepeatWithGrowingOffsets) {
    // The body sits at offset 0; the loop end at 16 reads its count and steps.
    const uint32_t body = script_at, end = script_at + 16;
    // The operands are the count 3, a volume step of +4 and a pitch step of 0xFE = -2, which
    // counts eightfold as -16.
    put_bytes(end, std::string("\x03\x04\xFE", 3));
    put_u32(read_ptr, body);
    run(fn::seq_cmd_loop_a_start);
    std::vector<std::pair<int16_t, int16_t>> passes;
    for (int pass = 0; pass < 3; pass++) {
        passes.emplace_back(s16(chf::loop_a_volume), s16(chf::loop_a_pitch));
        // Moving the read pointer to the loop end stands in for playing the body; the handlers
        // look only at the pointer and the channel's loop state.
        put_u32(read_ptr, end);
        run(fn::seq_cmd_loop_a_end);
        if (u32(read_ptr) != body) {
            break;
        }
    }
    EXPECT_EQ(passes, (std::vector<std::pair<int16_t, int16_t>>{{0, 0}, {4, -16}, {8, -32}}));
    EXPECT_EQ(u32(read_ptr), end + 3) << "the third pass goes on after the command";
    // Leaving the loop clears both offsets, so the notes after it play at their written volume and
    // pitch.
    EXPECT_EQ(s16(chf::loop_a_volume), 0);
    EXPECT_EQ(s16(chf::loop_a_pitch), 0);

    const struct {
        uint8_t count;
        bool jumps;
    } counts[] = {{1, false}, {0, true}};
    for (const auto& k : counts) {
        put_u32(read_ptr, body);
        run(fn::seq_cmd_loop_b_start);
        for (int pass = 0; pass < 5; pass++) {
            put_bytes(end, std::string{static_cast<char>(k.count), 1, 1});
            put_u32(read_ptr, end);
            run(fn::seq_cmd_loop_b_end);
            EXPECT_EQ(u32(read_ptr) == body, k.jumps) << "count " << int{k.count} << " pass " << pass;
            if (!k.jumps) {
                break;
            }
        }
    }
}

TEST_F(FlowCommands, LoopsNestAndRepeatsPlayTheirSectionTwice) {
    // Outer loop A twice around inner loop B three times: B's end jumps 2 × 2 times.
    const uint32_t a_start = script_at, b_start = script_at + 4, b_end = script_at + 8, a_end = script_at + 12;
    // The length is given because the operands are zero bytes, which would otherwise end the
    // string after the count.
    put_bytes(b_end, std::string("\x03\x00\x00", 3));
    put_bytes(a_end, std::string("\x02\x00\x00", 3));
    put_u32(read_ptr, a_start);
    run(fn::seq_cmd_loop_a_start);
    int inner = 0, outer = 0;
    for (int guard = 0; guard < 20; guard++) {
        put_u32(read_ptr, b_start);
        // Runs again on each outer pass to start B's count afresh; the two loops keep separate
        // state, so this leaves A's count alone.
        run(fn::seq_cmd_loop_b_start);
        for (;;) {
            put_u32(read_ptr, b_end);
            run(fn::seq_cmd_loop_b_end);
            if (u32(read_ptr) != b_start) {
                break;
            }
            inner++;
        }
        put_u32(read_ptr, a_end);
        run(fn::seq_cmd_loop_a_end);
        if (u32(read_ptr) != a_start) {
            break;
        }
        outer++;
    }
    // Three passes of B make 2 jumps back and A runs twice, giving 4 inner jumps, while A itself
    // jumps back once.
    EXPECT_EQ(inner, 4);
    EXPECT_EQ(outer, 1);

    // A section S, then switches X and Y: S-X-Y-S-X, then on after Y.
    const uint32_t s = script_at + 0x40, after_x = script_at + 0x51, after_y = script_at + 0x61;
    std::string played;
    put_u32(read_ptr, s);
    run(fn::seq_cmd_repeat_start);
    for (int guard = 0; guard < 8; guard++) {
        const uint32_t here = u32(read_ptr);
        if (here == s) {
            played += "SX";
            put_u32(read_ptr, after_x);
        } else if (here == after_x) {
            played += "Y";
            put_u32(read_ptr, after_y);
        } else {
            played += here == after_y ? "." : "?";
            break;
        }
        // One handler serves both switches and goes by its state: the first meeting passes on to
        // Y, the second returns to S, and the third, at X again, jumps to the place after Y.
        run(fn::seq_cmd_repeat_switch);
    }
    EXPECT_EQ(played, "SXYSX.");
    // Met again in state 1 (after the return) it repeats once more.
    put_u32(read_ptr, after_y + 8);
    run(fn::seq_cmd_repeat_switch);
    EXPECT_EQ(u32(read_ptr), s);

    // The mark is the byte after its command.
    put_u32(read_ptr, script_at + 0x21);
    run(fn::seq_cmd_set_mark);
    // Moves the pointer elsewhere first, so that its return can only come from the jump.
    put_u32(read_ptr, script_at + 0x90);
    run(fn::seq_cmd_jump_to_mark);
    EXPECT_EQ(u32(read_ptr), script_at + 0x21);
}

TEST_F(FlowCommands, RestsHoldsAndTheEnd) {
    // The rest needs a sounding note to stop. It turns the volume to 0 with a ramp argument of
    // 5000.
    set8(chf::voice_on, 1);
    command(fn::seq_cmd_rest, {0});
    EXPECT_EQ(f8(chf::delay), 0u) << "the next tick wraps it to 255";
    EXPECT_EQ(f8(chf::gate), 1u);
    EXPECT_EQ(f8(chf::voice_stop), 1u);
    ASSERT_EQ(volume_out.call_count(), 1u);
    EXPECT_EQ(volume_out.calls()[0].arg(2), 0u);
    EXPECT_EQ(volume_out.calls()[0].arg(3), 5000u);

    support::RoutineStub envelope{fn::step_channel_envelope};
    support::RoutineStub volume{fn::apply_channel_volume};
    const struct {
        uint8_t ticks, gate, gate_ticks;
    } holds[] = {{10, 0, 0}, {10, 64, 5}, {1, 1, 1}};
    // The gate is a fraction of 128: 10 x 64 / 128 = 5 ticks. A short hold such as 1 x 1 / 128
    // would come to 0 but is raised to 1, because only gate 0, a tied note, may have no gate
    // ticks.
    for (const auto& h : holds) {
        set16(chf::env_steps, 3);
        command(fn::seq_cmd_hold, {h.ticks, h.gate});
        EXPECT_EQ(f8(chf::delay), h.ticks);
        EXPECT_EQ(f8(chf::gate), h.gate);
        EXPECT_EQ(f8(chf::gate_ticks), h.gate_ticks);
    }
    // Each hold steps the envelope and applies the volume once, so the tick that reads the command
    // still moves the sound on.
    EXPECT_EQ(envelope.call_count(), 3u);
    EXPECT_EQ(volume.call_count(), 3u);

    set32(chf::word, 0x80001234);
    put_u8(channel(c) + 4, 9);
    // Ending clears the whole word, its flag bits included, which marks the channel free. It also
    // silences the voice, the second volume call.
    run(fn::end_seq_channel);
    EXPECT_EQ(u32(channel(c)), 0u);
    EXPECT_EQ(u8(channel(c) + 4), 0u);
    EXPECT_EQ(volume_out.call_count(), 2u);

    // Channels 16 and 17 hold without touching a voice.
    put_u32(us::ram::cur_seq_channel.addr, channel(16));
    put_u8(us::ram::cur_seq_channel_index.addr, 16);
    put_u8(channel(16) + chf::gate_ticks, 9);
    command(fn::seq_cmd_hold, {10, 64});
    // A hold on a voiced channel would have put 5 here; the 9 left in place shows that the gate
    // was not worked out.
    EXPECT_EQ(u8(channel(16) + chf::gate_ticks), 9u);
    EXPECT_EQ(envelope.call_count(), 3u);
}

} // namespace
} // namespace us_test

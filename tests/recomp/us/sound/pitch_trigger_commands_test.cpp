// Vibrato, glides and random pitch; and the script commands that end scripts, queue chants and
// add requests with random variants and stored requests.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <vector>

#include "addresses.hpp"
#include "script_commands_test.hpp"
#include "support/routine_stub.hpp"
#include "us_common/addresses/sound.hpp"
#include "us_common/seq_channel.hpp"

namespace us_test {
namespace {

// Both tables are filled by the fixture below, so expected values can be worked out from the entry
// number alone.
constexpr uint32_t wave = us::sound::ram::vibrato_wave, random_table = us::sound::ram::random_table;

// Gives the pitch routines known tables. The wave and the random bytes come from simple formulas,
// so a test can compute the exact offset or draw it expects.
class PitchMovers : public ScriptCommandTest {
protected:
    PitchMovers() {
        // Entry i is 8i + 7, rising from 7 to 255. No entry is zero, so an offset of 0 in a test
        // means the vibrato has not started, not that it read a zero entry.
        for (uint32_t i = 0; i < 32; i++) {
            put_u8(wave + i, static_cast<uint8_t>(8 * i + 7));
        }
        // 37 is odd, so the 128 bytes all differ modulo 256 and reading the wrong index gives the
        // wrong value. Entries 1 and 2, for example, are 0x30 and 0x55.
        for (uint32_t i = 0; i < 128; i++) {
            put_u8(random_table + i, static_cast<uint8_t>(i * 37 + 11));
        }
    }
};

TEST_F(PitchMovers, VibratoWaitsForItsDelayThenFollowsTheWave) {
    command(fn::seq_cmd_vibrato, {3, 0x80, 0x40}); // phase step 8, speed 0x80: a phase every other step
    EXPECT_EQ(f8(chf::vibrato_phase_step), 8u);
    EXPECT_EQ(f8(chf::vibrato_speed), 0x80u);
    EXPECT_EQ(f16(chf::vibrato_depth), 0x4000u);
    run(fn::start_vibrato);
    // The first operand, 3, is the delay in ticks. While it runs, the accumulator must stay at 0
    // too, or the first phase change would come early.
    for (int tick = 0; tick < 3; tick++) {
        run(fn::tick_vibrato);
        EXPECT_EQ(s16(chf::vibrato_offset), 0) << "tick " << tick;
        EXPECT_EQ(f8(chf::vibrato_acc), 0u);
    }
    // The fourth tick is past the delay and counts as a step itself. Together with the step after
    // it, it adds 0x80 twice, and the carry at 0x100 moves the phase by 8.
    run(fn::tick_vibrato);
    run(fn::step_vibrato);
    EXPECT_EQ(f8(chf::vibrato_phase), 8u);
    // Wave entry 8 is 71, and a depth of 0x4000 scales it by 0x80/256: 71 * 128 >> 8 = 35.
    EXPECT_EQ(s16(chf::vibrato_offset), ((8 * 8 + 7) * 0x80) >> 8);
    // Bit 1 of the dirty byte must be set when the offset changes.
    EXPECT_EQ(f8(chf::dirty) & 2u, 2u);

    // Phase 0 and its mirror, and a wide depth byte.
    const struct {
        uint8_t phase;
        uint16_t depth;
        // The magnitude is shifted before the sign is applied: 7 * 0x80 >> 8 is 3, so the mirrored
        // phase gives -3, where shifting the negative product would give -4. Depth 0xC000 has its
        // top bit set and uses the wide scale, 7 * 66 >> 1 = 231.
        int16_t offset;
    } cases[] = {
        {63, 0x4000, static_cast<int16_t>((7 * 0x80) >> 8)},    // advances to 0
        {31, 0x4000, static_cast<int16_t>(-((7 * 0x80) >> 8))}, // advances to 32
        {63, 0xC000, static_cast<int16_t>((7 * (0x40 + 2)) >> 1)},
    };
    for (const auto& k : cases) {
        set8(chf::vibrato_phase_step, 1);
        set8(chf::vibrato_phase, k.phase);
        set16(chf::vibrato_depth_now, k.depth);
        // The accumulator is preloaded with half a phase. The speed is still 0x80 from the command
        // above, so a single step carries and moves the phase by exactly 1.
        set16(chf::vibrato_acc, 0x80);
        run(fn::step_vibrato);
        EXPECT_EQ(s16(chf::vibrato_offset), k.offset) << int{k.phase} << " " << k.depth;
    }

    // Speed ranges: the phase advances by about 8·b/256 per step in each.
    const std::pair<uint8_t, std::pair<uint8_t, uint8_t>> speeds[] = {
        {0x10, {1, 0x80}}, {0x30, {2, 0xC0}}, {0x50, {4, 0xA0}}, {0xFE, {8, 0xFE}}, {0xFF, {16, 0xFF}}};
    // Slow speed bytes are scaled up and paired with a smaller phase step, which keeps precision.
    // For 0x30 the speed is 0x30 * 4 = 0xC0 with step 2, so the phase moves 2 * 192 / 256 = 1.5
    // per step.
    for (const auto& [b, expected] : speeds) {
        command(fn::seq_cmd_vibrato, {0, b, 1});
        EXPECT_EQ(f8(chf::vibrato_phase_step), expected.first) << int{b};
        EXPECT_EQ(f8(chf::vibrato_speed), expected.second) << int{b};
    }
}

TEST_F(PitchMovers, TheDepthFadesInOverItsTicks) {
    // A first operand of 104 gives no delay but a fade-in of 4 ticks, so the depth grows by 0x4000
    // / 4 = 0x1000 per tick.
    command(fn::seq_cmd_vibrato, {104, 0x10, 0x40});
    EXPECT_EQ(f8(chf::vibrato_delay), 0u);
    EXPECT_EQ(f8(chf::vibrato_fade_in), 4u);
    EXPECT_EQ(f16(chf::vibrato_fade_step), 0x1000u);
    run(fn::start_vibrato);
    std::vector<uint16_t> depths{f16(chf::vibrato_depth_now)};
    // The fifth tick is one more than the fade needs. It shows that the depth stays at 0x4000 once
    // reached instead of growing further.
    for (int tick = 0; tick < 5; tick++) {
        run(fn::tick_vibrato);
        depths.push_back(f16(chf::vibrato_depth_now));
    }
    EXPECT_EQ(depths, (std::vector<uint16_t>{0, 0x1000, 0x2000, 0x3000, 0x4000, 0x4000}));
    // This command replaces only the length of the fade and divides the depth already set. The
    // division truncates: 0x4000 / 3 is 0x1555.
    command(fn::seq_cmd_vibrato_fade_in, {3});
    EXPECT_EQ(f16(chf::vibrato_fade_step), 0x4000u / 3);
}

TEST_F(PitchMovers, LinearGlidesReachTheirTargetExactly) {
    // One semitone over 2 ticks at tempo 0x8000: 5 steps of 51.
    set16(chf::tempo, 0x8000);
    set8(chf::glide_ticks, 2);
    set32(chf::pitch, 1000);
    set32(chf::glide_target, 1256);
    // The step is the distance over the number of steps, truncated: 256 / 5 = 51. The lost
    // fraction is made up on arrival.
    run(fn::compute_glide_step);
    EXPECT_EQ(s32(chf::glide_step), 51);
    run(fn::step_glide);
    // Ticks move the pitch as well as steps do: 1000 + 51 + 51 = 1102.
    run(fn::tick_glide);
    EXPECT_EQ(s32(chf::pitch), 1102);
    run(fn::step_glide);
    // The step brings the pitch to 1153. The last tick then sets it to the target instead of
    // adding 51, so neither rounding nor a short count leaves the note off pitch.
    run(fn::tick_glide);
    EXPECT_EQ(s32(chf::pitch), 1256);
    EXPECT_EQ(f8(chf::glide_ticks), 0u);

    // A glide shorter than one unit per step still moves.
    set32(chf::pitch, 1000);
    set32(chf::glide_target, 999);
    set8(chf::glide_ticks, 200);
    // The distance of -1 divided by the step count truncates to 0, which would leave the pitch
    // stuck until the end. The step is therefore at least one unit, with the sign of the distance.
    run(fn::compute_glide_step);
    EXPECT_EQ(s32(chf::glide_step), -1);

    // At tempo 0 the glide has no length: it arrives at once.
    set16(chf::tempo, 0);
    set32(chf::glide_target, 3000);
    set8(chf::glide_ticks, 2);
    run(fn::compute_glide_step);
    EXPECT_EQ(s32(chf::pitch), 3000);
    EXPECT_EQ(f8(chf::glide_ticks), 0u);

    // Every note of an automatic glide starts below itself after its delay.
    set16(chf::tempo, 0x8000);
    // The operands are a delay of 1 tick, a length of 2 ticks and a rise of 1 semitone, which is
    // 256 pitch units. The note's own pitch of 5000 becomes the target and the glide starts from
    // 4744.
    command(fn::seq_cmd_auto_glide, {1, 2, 1});
    set32(chf::pitch, 5000);
    run(fn::start_auto_glide);
    EXPECT_EQ(s32(chf::pitch), 5000 - 256);
    EXPECT_EQ(s32(chf::glide_target), 5000);
    EXPECT_EQ(s32(chf::glide_step), 51);
    run(fn::step_glide);
    run(fn::tick_glide);
    EXPECT_EQ(s32(chf::pitch), 5000 - 256) << "the delay holds the pitch";
    EXPECT_EQ(f8(chf::glide_delay), 0u);
    // The tick above brought the delay to 0, so this is the first step that moves the pitch.
    run(fn::step_glide);
    EXPECT_EQ(s32(chf::pitch), 5000 - 256 + 51);
}

TEST_F(PitchMovers, ExponentialGlidesCoverAFixedShareOfTheRest) {
    command(fn::seq_cmd_glide_rate, {0x40});
    set32(chf::glide_step, 1000); // the previous note's pitch, left there by the reader
    set32(chf::pitch, 2024);
    // For this kind of glide the start pitch is taken from glide_step, so the field must hold the
    // old pitch before the call. The current pitch, 2024, becomes the target.
    run(fn::start_auto_glide);
    EXPECT_EQ(s32(chf::pitch), 1000);
    EXPECT_EQ(f8(chf::glide_ticks), 1u);
    std::vector<int32_t> pitches;
    // glide_ticks stays at 1 while the glide runs and drops to 0 on arrival, which ends the loop.
    // The bound of 64 only keeps a glide that fails to arrive from looping forever.
    for (int step = 0; step < 64 && f8(chf::glide_ticks) != 0; step++) {
        const int32_t before = s32(chf::pitch);
        run(step % 2 == 0 ? fn::tick_glide : fn::step_glide);
        const int32_t distance = 2024 - before;
        // A rate of 0x40 covers a quarter of what is left: 1024 gives 256, then 768 gives 192.
        // Below a distance of 4 the share truncates to 0, so the pitch moves by 1 and still
        // arrives.
        const int32_t expected = distance * 0x40 < 256 ? 1 : (distance * 0x40) >> 8;
        EXPECT_EQ(s32(chf::pitch) - before, std::min(expected, distance)) << "step " << step;
        pitches.push_back(s32(chf::pitch));
    }
    EXPECT_EQ(pitches.back(), 2024);
    EXPECT_EQ(f8(chf::glide_ticks), 0u);
    EXPECT_EQ(pitches[0], 1000 + 256);
}

TEST_F(PitchMovers, RandomPitchDrawsPairsFromTheTable) {
    command(fn::seq_cmd_random_pitch, {0x80, 0x01, 0xF0});
    EXPECT_EQ(f16(chf::random_mask), 0x01F0u);
    // A rate of 0x80 draws on every other step.
    for (int step = 0; step < 4; step++) {
        run(fn::step_random_pitch);
    }
    // Two draws: indices 0→1 and 1→2.
    const auto t = [&](uint32_t k) { return uint32_t{u8(random_table + k)}; };
    EXPECT_EQ(f8(chf::random_index), 2u);
    // The draw uses entry 1 as the low byte and entry 2 as the high byte: 0x5530 & 0x01F0 =
    // 0x0130.
    EXPECT_EQ(f16(chf::random_pitch), ((t(2) << 8) | t(1)) & 0x01F0u);
    // A new command clears the current offset at once, so the last draw does not linger until the
    // next one.
    command(fn::seq_cmd_random_pitch, {0, 0xFF, 0xFF});
    EXPECT_EQ(f16(chf::random_pitch), 0u);
}

constexpr uint32_t control_flags = us::ram::seq_control_flags.addr;
constexpr uint32_t speech_count = us::sound::ram::speech_count.addr,
                   speech_read = us::sound::ram::speech_read_index.addr, speech_flag = us::sound::ram::speech_flag.addr;
constexpr uint32_t secondary = us::sound::ram::secondary_queue, secondary_count = us::sound::ram::secondary_count.addr;
constexpr uint32_t chant = us::sound::ram::chant_id.addr, watched = us::ram::watched_sound.addr,
                   fade_a_level = us::ram::fade_a_level.addr;
constexpr uint32_t saved_piece = us::sound::ram::saved_sequence.addr,
                   resume_countdown = us::sound::ram::sequence_resume_countdown.addr,
                   resume_piece = us::sound::ram::sequence_to_resume.addr;
constexpr uint32_t variants = us::sound::ram::trigger_variants, variant_list = us::sound::ram::variant_requests,
                   variant_count = us::sound::ram::variant_count.addr;
constexpr uint32_t last_kind = us::sound::ram::last_trigger_kind.addr,
                   last_variant = us::sound::ram::last_trigger_variant.addr,
                   trigger_counter = us::sound::ram::trigger_counter.addr;
constexpr uint32_t step_count = us::ram::sound_step_count.addr,
                   speech_restricted = us::sound::ram::speech_restricted.addr;
constexpr uint32_t stored_ids = us::sound::ram::stored_sound_ids, stored_list = us::sound::ram::stored_requests,
                   stored_count = us::sound::ram::stored_count.addr;

class ScriptControl : public ScriptCommandTest {
protected:
    // The queued words in order, 4 bytes each, up to the queue's count. Tests compare the whole
    // list, so an extra request fails as surely as a missing one.
    std::vector<uint32_t> secondary_words() const {
        std::vector<uint32_t> out;
        for (uint32_t i = 0; i < u8(secondary_count); i++) {
            out.push_back(u32(secondary + 4 * i));
        }
        return out;
    }
    support::RoutineStub volume_out{fn::synth_set_volume};
};

TEST_F(ScriptControl, EndingScriptsAndTheSpeechQueue) {
    support::RoutineStub scene{fn::classify_scene_for_sound};
    const struct {
        const char* name;
        // In the flags, bit 0 arms the end and bit 2 records that the script was ended.
        // Sub-command 0 ends only when armed, taking 0x01 to 0x05, while 7 depends on bit 4 and 8
        // on the scene class, and neither needs bit 0.
        uint8_t sub, flags_before, scene;
        uint8_t flags_after;
        bool ends, empties_speech;
    } cases[] = {
        {"0 with the end not armed", 0, 0x00, 0, 0x00, false, false},
        {"0 with the end armed", 0, 0x01, 0, 0x05, true, false},
        {"1 disarms", 1, 0x0B, 0, 0x0A, false, false},
        {"2 arms", 2, 0x00, 0, 0x01, false, false},
        {"3 empties the speech queue", 3, 0x00, 0, 0x00, false, true},
        {"4 and 5 set and clear bit 1", 4, 0x00, 0, 0x02, false, false},
        {"5", 5, 0x03, 0, 0x01, false, false},
        {"6 sets bit 3", 6, 0x00, 0, 0x08, false, false},
        {"7 without bit 4", 7, 0x01, 0, 0x01, false, false},
        {"7 with bit 4", 7, 0x10, 0, 0x14, true, true},
        {"8 in another scene", 8, 0x00, 2, 0x00, false, false},
        {"8 in scene class 1", 8, 0x00, 1, 0x04, true, false},
        {"9 does nothing", 9, 0x01, 1, 0x01, false, false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        put_u8(control_flags, k.flags_before);
        scene.returns(k.scene);
        // A non-zero word marks the channel as busy, so a zero afterwards shows that the command
        // ended it. Each row needs it set again.
        set32(chf::word, 0x1234);
        put_u8(speech_count, 3);
        put_u8(speech_read, 2);
        put_u8(speech_flag, 1);
        command(fn::handle_speech_control_command, {1, k.sub});
        EXPECT_EQ(u8(control_flags), k.flags_after);
        EXPECT_EQ(u32(channel(c)) == 0, k.ends);
        EXPECT_EQ(u8(speech_count) == 0 && u8(speech_read) == 0 && u8(speech_flag) == 0, k.empties_speech);
    }

    // Kind 2 stops the commentary channel; the reader then stops after the command.
    put_u32(channel(14), 0x0350);
    put_u8(channel(14) + chf::voice_on, 1);
    command(fn::handle_speech_control_command, {2, 0});
    EXPECT_EQ(u32(channel(14)), 0u);
    EXPECT_EQ(u8(channel(14) + chf::voice_stop), 1u);
    // Voice records are 28 bytes, so this address is voice 14's, although channel 5 is the current
    // one.
    EXPECT_EQ(volume_out.calls().back().arg(1), us::ram::seq_voices + 28 * 14);
}

TEST_F(ScriptControl, MusicControlRequests) {
    // The two stubs write different ids, so the queued word shows which routine chose the chant.
    support::RoutineStub home{fn::set_chant_from_home_flag, [&](uint8_t*, recomp_context*) { put_u32(chant, 2309); }};
    support::RoutineStub side{fn::set_chant_from_match_side, [&](uint8_t*, recomp_context*) { put_u32(chant, 2311); }};
    support::RoutineStub leading{fn::choose_leading_team_chant};
    leading.returns(0xFFFF0908); // only the low halfword is appended
    put_u32(channel(9), 0x8905);
    const struct {
        const char* name;
        uint8_t sub;
        // For sub-command 0 a sound on channel 7 goes before the chant on channel 9. With 0x118
        // there, only 0x8118 is queued, the same id with bit 15 set.
        uint32_t ambience_word, chant_word;
        uint16_t watched_id, fade_a;
        std::vector<uint32_t> words;
    } cases[] = {
        {"0 fades the chant", 0, 0, 0x8905, 0, 0, {0x8905}},
        {"0 fades the ambience", 0, 0x118, 0x8905, 0, 0, {0x8118}},
        {"1 starts the home chant", 1, 0, 0, 0, 0, {2309}},
        {"1 with a chant playing", 1, 0, 0x905, 0, 0, {}},
        {"1 while fade a runs", 1, 0, 0, 0, 0x100, {}},
        {"1 with the ambience watched", 1, 0, 0, 0x118, 0, {}},
        {"2 the current chant", 2, 0, 0, 0, 0, {2310}},
        {"4 the leading team's chant", 4, 0, 0, 0, 0, {0x0908}},
        {"5 the match side's chant", 5, 0, 0, 0, 0, {2311}},
        {"7 does nothing", 7, 0, 0, 0, 0, {}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        put_u8(secondary_count, 0);
        // The stubs overwrite the chant id, so it goes back to 2310 before each row. Otherwise the
        // row for sub-command 2 would see 2309.
        put_u32(chant, 2310);
        put_u32(channel(7), k.ambience_word);
        put_u32(channel(9), k.chant_word);
        put_u16(watched, k.watched_id);
        put_u16(fade_a_level, k.fade_a);
        command(fn::handle_music_control_command, {k.sub});
        EXPECT_EQ(secondary_words(), k.words);
    }

    command(fn::handle_music_control_command, {3});
    EXPECT_EQ(f8(chf::restart_mark), 0x80u);

    // 0xC0 is restored like 0x2B, while 0x2C is not, which fits a signed byte comparison where
    // 0xC0 is -64. The piece is still stored as 0x00C0, without sign extension.
    for (const auto& [piece, restores] : std::vector<std::pair<uint8_t, bool>>{{0x2B, true}, {0xC0, true}, {0x2C, false}}) {
        put_u8(secondary_count, 0);
        put_u8(saved_piece, piece);
        put_u8(resume_countdown, 0);
        put_u16(resume_piece, 0);
        command(fn::handle_music_control_command, {6});
        EXPECT_EQ(u8(resume_countdown), restores ? 14u : 0u) << int{piece};
        EXPECT_EQ(u16(resume_piece), restores ? piece : 0u);
        EXPECT_EQ(secondary_words(), restores ? std::vector<uint32_t>{2} : std::vector<uint32_t>{});
    }

    // On the commentary channel every sub-command but the early return clears the speech flag.
    put_u32(us::ram::cur_seq_channel.addr, channel(14));
    put_u8(us::ram::cur_seq_channel_index.addr, 14);
    put_u8(speech_flag, 1);
    command(fn::handle_music_control_command, {2});
    EXPECT_EQ(u8(speech_flag), 0u);
}

// Gives the trigger command 12 kinds of 8 variants, 6 bytes each, so a kind takes 48 bytes. Ids
// encode their place: kind 3, variant 2 is 0x432.
class Triggers : public ScriptControl {
protected:
    Triggers() {
        for (uint32_t kind = 0; kind < 12; kind++) {
            for (uint32_t v = 0; v < 8; v++) {
                put_u16(variants + 48 * kind + 6 * v, static_cast<uint16_t>(0x400 + 16 * kind + v));
            }
        }
        for (uint32_t i = 0; i < 128; i++) {
            put_u8(us::sound::ram::random_table + i, static_cast<uint8_t>(i * 37 + 11));
        }
        // The high halfword holds the scale and pan bytes, 0x20 and 0x30, that a request copies.
        // The low halfword is the sound id.
        set32(chf::word, 0x20300500);
        // 0xFF matches none of the 12 kinds, so the first trigger is not taken for a repeat.
        put_u8(last_kind, 0xFF);
    }
};

TEST_F(Triggers, TheChanceIsOneMoreThanTheOperandIn256) {
    for (const uint8_t chance : {0, 1, 63, 200, 255}) {
        int queued = 0;
        // The step count feeds the draw, so 256 values of it give an exact count instead of a
        // statistical one. A chance of 63 queues in 64 runs, and 255 in all of them.
        for (uint32_t s = 0; s < 256; s++) {
            put_u16(trigger_counter, 0x3F); // the command makes it 0x40: table entries 0x40 and 0x41
            put_u16(step_count, static_cast<uint16_t>(2 * s));
            put_u8(variant_count, 0);
            command(fn::seq_cmd_random_trigger, {3, chance});
            queued += u8(variant_count);
        }
        EXPECT_EQ(queued, chance + 1) << int{chance};
    }

    // The request: x, the variant's address and the request's scale and pan bytes.
    put_u16(trigger_counter, 0x3F);
    put_u16(step_count, 0);
    put_u8(variant_count, 0);
    command(fn::seq_cmd_random_trigger, {3, 255});
    // The two entries are 0x4B and 0x70, so x is 0x4B70 and v is 0x4B & 7 = 3. The record lies 144
    // + 18 bytes into the table, and its id 0x433 leaves 0x33 as the last variant.
    const uint32_t x =
        ((uint32_t{u8(us::sound::ram::random_table + 0x40)} << 8) | u8(us::sound::ram::random_table + 0x41));
    const uint32_t v = (x >> 8) & 7;
    EXPECT_EQ(u16(variant_list), x & 0xFFFF);
    EXPECT_EQ(u32(variant_list + 4), variants + 48 * 3 + 6 * v);
    EXPECT_EQ(u16(variant_list + 8), 0x2030u);
    EXPECT_EQ(u8(last_kind), 3u);
    EXPECT_EQ(u8(last_variant), (0x400 + 48 + v) & 0xFF);
}

TEST_F(Triggers, NoVariantTwiceInARowAndFullListsDrop) {
    std::set<uint32_t> seen;
    uint32_t previous = 0;
    for (uint32_t round = 0; round < 64; round++) {
        put_u8(variant_count, 0);
        // 514 is 0x202, so both bytes of the step count change from round to round and the draws
        // vary.
        put_u16(step_count, static_cast<uint16_t>(round * 514));
        command(fn::seq_cmd_random_trigger, {2, 255});
        ASSERT_EQ(u8(variant_count), 1u);
        const uint32_t chosen = u32(variant_list + 4);
        EXPECT_NE(chosen, previous) << "round " << round;
        previous = chosen;
        seen.insert(chosen);
    }
    // More than two variants must appear, so a routine that merely alternates between a pair does
    // not pass.
    EXPECT_GT(seen.size(), 2u);

    // The seventeenth pending request is dropped without touching the counter.
    put_u8(variant_count, 16);
    put_u16(trigger_counter, 7);
    command(fn::seq_cmd_random_trigger, {2, 255});
    EXPECT_EQ(u8(variant_count), 16u);
    EXPECT_EQ(u16(trigger_counter), 7u);

    // Kind 10 waits while channel 0 plays one of its variants; the commentary ids restrict speech.
    put_u8(variant_count, 0);
    // The id is 0x4A5, variant 5 of kind 10. It sits on channel 0, not on the channel running the
    // script.
    put_u32(channel(0), 0x400 + 160 + 5);
    command(fn::seq_cmd_random_trigger, {10, 255});
    EXPECT_EQ(u8(variant_count), 0u);
    set32(chf::word, 0x731);
    command(fn::seq_cmd_random_trigger, {4, 255});
    EXPECT_EQ(u8(variant_count), 1u);
    EXPECT_EQ(u8(speech_restricted), 1u);
    // A channel playing the watched sound triggers nothing.
    put_u8(variant_count, 0);
    // The current channel's word is still 0x731 from above, so it now equals the watched id.
    put_u16(watched, 0x731);
    command(fn::seq_cmd_random_trigger, {4, 255});
    EXPECT_EQ(u8(variant_count), 0u);
}

TEST_F(ScriptControl, StoredRequests) {
    // Index 3 holds id 0, which stands for no sound. The fade stored for it below must leave the
    // count at 5.
    for (uint32_t i = 0; i < 8; i++) {
        put_u16(stored_ids + 2 * i, i == 3 ? 0 : static_cast<uint16_t>(0x200 + i));
    }
    set32(chf::word, 0x10000201);
    put_u16(watched, 0x0201);
    command(fn::seq_cmd_store_request, {1}); // the whole word never equals the halfword
    command(fn::seq_cmd_store_fade, {2, 30});
    command(fn::seq_cmd_store_ramp_pitch, {4, 10, 0xFE});
    command(fn::seq_cmd_store_ramp_volume, {5, 11, 0x20});
    command(fn::seq_cmd_store_ramp_pan, {6, 12, 0x01});
    command(fn::seq_cmd_store_fade, {3, 9}); // no sound at index 3
    ASSERT_EQ(u8(stored_count), 5u);
    // Each stored request takes 6 bytes: the id, the type, the time and a signed target. The
    // operand becomes the target's high byte, so 0xFE is stored as 0xFE00, or -512, and a pan of
    // 0x01 as 0x100.
    const struct {
        uint16_t id;
        uint8_t type, time;
        int16_t target;
    } expected[] = {{0x201, 0, 0, 0}, {0x202, 1, 30, 0}, {0x204, 2, 10, static_cast<int16_t>(0xFE00)},
                    {0x205, 3, 11, 0x2000}, {0x206, 4, 12, 0x100}};
    for (uint32_t i = 0; i < 5; i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(u16(stored_list + 6 * i), expected[i].id);
        EXPECT_EQ(u8(stored_list + 6 * i + 2), expected[i].type);
        EXPECT_EQ(u8(stored_list + 6 * i + 3), expected[i].time);
        EXPECT_EQ(static_cast<int16_t>(u16(stored_list + 6 * i + 4)), expected[i].target);
    }

    // A channel whose whole word is the watched sound stores no start; a full list drops.
    set32(chf::word, 0x201);
    command(fn::seq_cmd_store_request, {1});
    EXPECT_EQ(u8(stored_count), 5u);
    put_u8(stored_count, 16);
    command(fn::seq_cmd_store_fade, {2, 30});
    EXPECT_EQ(u8(stored_count), 16u);
}

} // namespace
} // namespace us_test

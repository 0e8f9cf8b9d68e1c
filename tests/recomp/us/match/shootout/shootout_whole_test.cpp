// A whole penalty shoot-out as the match world runs it, both sides played by the computer and the
// console's generator seeded: the match world's penalty scene, whose start runs the match-start
// loader (the stadium, the figures' models and the goal nets from the synthetic cartridge), the
// match's initialisation and the shoot-out set's loaders, then starts the shoot-out; each frame
// the kernel's own frame (the scene's frame with the shoot-out control of section 49, the
// drawing with the engine's pass over the model instances, which plays the figures' scripts, the
// screen steps and the load of the file lists the frame queued), then the audio thread's frame. The whole-game image's shoot-out data (the
// penalty scene's animation scripts, the panel's descriptors), its models and animation, and
// every routine of the scene run as built: scene objects, fades, the cue queue, sound requests,
// rumble, replay recording, the panel's sprites, its team images and file list. The run checks
// that the function lookup serves every built routine through its own function (no stub or
// recorder in its place), and reads what the routines leave: the shoot-out's record, the
// commentary queue's cue before each kick, the panel's mark sprites, the caption models and the
// screen fade.
#include <gtest/gtest.h>

#include <bit>
#include <string_view>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "../../lookup_stand_ins.hpp"
#include "../live_match_world.hpp"
#include "support/fatal.hpp"
#include "synthetic_image/prematch_screens_and_match_rules.hpp"
#include "synthetic_image/boot_and_start.hpp"
#include "synthetic_image/shootout.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/os.hpp"
#include "us_common/gfx_frame.hpp"
#include "us_common/model_instance.hpp"
#include "us_common/scene_object.hpp"
#include "us_common/shootout.hpp"
#include "us_common/sprites.hpp"

namespace {

using us::shootout_ball;
using us::shootout_side;
using us::shootout_state;

constexpr uint32_t random_state = us::os::ram::sdk_random_state;
constexpr uint32_t frame_limit = 40000;

// What a whole run left: each kick's side and whether it went in, and the panel's mark for it as
// the frame that counted the kick left it (its slot, the slot's x and the slot value its sprite
// names), and the cue the commentary last queued before it; the sides' counts, the winner.
struct kick_record {
    uint8_t side;
    bool goal;
    // The commentary cue last queued when the ball set off.
    uint16_t cue_at_kick;
    uint32_t mark_slot;
    int16_t mark_x;
    uint32_t mark_value_at;
};
struct shootout_run {
    std::vector<kick_record> kicks;
    // The built routines the lookup served through something else once the scene ran, and at
    // its end.
    std::vector<std::string> stand_ins;
    uint16_t kicks_of[2], goals_of[2];
    uint8_t winner;
    uint32_t frames;
    bool left;
    // The result kinds whose caption model was in memory at a frame's end, a bit each.
    uint32_t captions_loaded;
    // The sound requests the audio frames met in the sound queue, and the most one left there.
    uint32_t sound_requests_met, most_sound_requests_left;
};

// The commentary's cues before a kick: the kicker steps up, the cue after a player's name, this
// kick can win, a miss loses.
constexpr uint16_t steps_up_cue = 1864, after_name_cue = 1922, must_score_cue = 1924, can_win_cue = 1926;

// The caption model each result kind places.
constexpr uint32_t caption_models[4] = {3, 4, 0, 5};
constexpr uint32_t model_loaded = 1;

class WholeShootout : public us_test::LiveMatchWorld {
protected:
    // The image's models and the shoot-out's own data (the penalty scene's animation scripts, the
    // controller rotas and the panel's descriptors), and the match world's penalty scenes in its
    // handler table; the stadium the penalty scene's start loads comes after the boot.
    static void put_shootout_image(support::RomBuilder& rom) {
        synthetic_image::put_models(rom);
        synthetic_image::shootout::put_shootout_data(rom);
        synthetic_image::prematch::put_match_world_scenes(rom);
    }

    WholeShootout() : LiveMatchWorld(true, true, put_shootout_image) {
        put_match_start_stadium();
        // The kicking orders the front end's side set-up builds from the line-ups on its way to
        // the match (the eligible slots, from the last down to the first).
        run(us::engine::fn::run_side_setup_both);
        // The front end's hand-over to the match derives the match's copy of the settings from
        // the stored ones, as the game's defaults leave them (a middling skill level, and the
        // commentary on, so the cues go through the queue; the image's speech has no phrase
        // lengths, the table is zero, so each phrase lasts a frame) with the controller layout
        // the controller screen stores when it leaves no controller on either side, whose row
        // of the image's rotas gives both sides to the computer.
        us::ram::match_control_mode(rdram) = synthetic_image::shootout::computer_only_rota_row;
        run(us::engine::fn::apply_stored_match_settings);
    }
    // Whether model `m`'s file is in memory.
    bool model_loaded_at(uint32_t m) const {
        const us::model_descriptor d(rdram, us::scene3d::ram::model_table + us::model_descriptor::size * m, "test");
        return (d.load_flags() & model_loaded) != 0 && d.loaded_at() != 0;
    }

    shootout_state state() const { return shootout_state::at(rdram, "test"); }

    // The panel's slot for the mark of `side`'s kick after `kicks_before` kicks: the column on
    // the left when the side is the state's left side, slot 23 + e there and 40 + e on the
    // right, e the kicks taken or 2 from the sixth kick on.
    static uint32_t mark_slot(const shootout_state& s, uint8_t side, uint16_t kicks_before) {
        const uint32_t e = kicks_before < 5 ? kicks_before : 2;
        return (side == s.mirrored_side() ? 23 : 40) + e;
    }
    void note_stand_ins(shootout_run& out) const {
        for (std::string& name : us_test::stood_in_routines()) {
            out.stand_ins.push_back(std::move(name));
        }
    }

    // The penalty scene from its start, which loads the stadium again, until it leaves, watching
    // each kick as the panel counts it.
    shootout_run play(uint32_t seed) {
        shootout_run out{};
        put_u32(random_state, seed);
        // The scene has left once the match's end names where the front end starts.
        const us::global<uint16_t> front_end_entry = us::engine::ram::fe_entry_code;
        front_end_entry(rdram) = 0;
        put_u8(scene_byte, synthetic_image::prematch::scene_penalty_start);
        put_u8(us_test::ram::loader_skip_flag.addr, 0);
        uint16_t seen[2] = {0, 0};
        bool started = false;
        bool ball_moving = false;
        uint16_t cue_at_kick = 0;
        start_console_frames();
        for (out.frames = 0; out.frames < frame_limit && !left; out.frames++) {
            console_frame();
            left = front_end_entry(rdram) != 0;
            if (!started && u8(scene_byte) == synthetic_image::prematch::scene_penalty_frame) {
                started = true;
                note_stand_ins(out);
            }
            if (!started) {
                continue;
            }
            for (uint32_t kind = 0; kind < std::size(caption_models); kind++) {
                out.captions_loaded |= model_loaded_at(caption_models[kind]) ? 1u << kind : 0u;
            }
            const shootout_state s = state();
            const bool moving = (s.ball().flags() & shootout_ball::moving) != 0;
            if (moving && !ball_moving) {
                cue_at_kick = static_cast<uint16_t>(run(us::match::fn::get_last_queued_speech_id));
            }
            ball_moving = moving;
            for (uint8_t side = 0; side < 2; side++) {
                const uint16_t kicks = s.side(side).kicks();
                if (kicks != seen[side]) {
                    const uint32_t slot = mark_slot(s, side, seen[side]);
                    const us::sprite_record mark = us::ram::sprite_pool(rdram, slot, "test");
                    out.kicks.push_back({side, (s.ball().flags() & shootout_ball::in_goal) != 0, cue_at_kick, slot,
                                         mark.x(), mark.motion_record()});
                    seen[side] = kicks;
                }
            }
        }
        note_stand_ins(out);
        const shootout_state s = state();
        for (uint8_t side = 0; side < 2; side++) {
            out.kicks_of[side] = s.side(side).kicks();
            out.goals_of[side] = s.side(side).goals();
        }
        out.winner = s.winner();
        out.left = left;
        out.sound_requests_met = sound_requests_met();
        out.most_sound_requests_left = most_sound_requests_left();
        return out;
    }

    support::FatalThrowScope fatal;
    bool left = false;
};

// Checks one run against the shoot-out's rules.
void check_rules(const shootout_run& a, const shootout_state& s) {
    ASSERT_TRUE(a.left) << "the scene left after " << a.frames << " frames";
    // Every built routine ran as itself: no stub or recorder stood in for one.
    EXPECT_TRUE(a.stand_ins.empty()) << testing::PrintToString(a.stand_ins);
    // The scene's sounds went through the sound queue, and each audio frame's driver steps
    // emptied it.
    EXPECT_GT(a.sound_requests_met, 0u);
    EXPECT_EQ(a.most_sound_requests_left, 0u);
    // Kicks alternate, side 0 first.
    ASSERT_GE(a.kicks.size(), 6u);
    for (size_t i = 0; i < a.kicks.size(); i++) {
        EXPECT_EQ(a.kicks[i].side, i % 2) << i;
    }
    // The counts are the kicks and goals seen, and each kick left its mark: the first five in
    // their slots, a later one in the sudden death's slot.
    uint16_t goals[2] = {0, 0}, kicks[2] = {0, 0};
    uint8_t last_mark[2] = {0, 0};
    for (const kick_record& k : a.kicks) {
        // Before each kick the commentary says what is at stake or names the kicker (the plain
        // cue, or his name and the cue that follows a name): with k, g the kicking side's kicks
        // and goals, m, w the keeping side's, and u = g + 1, kicks 1 to 9 say that this one can
        // win when w + 5 - m < u, that a miss loses when g + 4 - k < w; the tenth and, in
        // sudden death, the second side's say that it can win when w < u, else that a miss
        // loses; the first side's in sudden death names its kicker.
        {
            const uint16_t kk = kicks[k.side], m = kicks[1 - k.side], g = goals[k.side], w = goals[1 - k.side];
            const uint16_t u = static_cast<uint16_t>(g + 1), t = static_cast<uint16_t>(kk + m + 1);
            const bool by_name = t < 10 ? !(w + 5 - m < u) && !(g + 4 - kk < w) : t > 10 && k.side == s.first_side();
            const uint16_t stake = (t < 10 ? w + 5 - m < u : w < u) ? can_win_cue : must_score_cue;
            if (by_name) {
                EXPECT_TRUE(k.cue_at_kick == steps_up_cue || k.cue_at_kick == after_name_cue)
                    << t << ": " << k.cue_at_kick;
            } else {
                EXPECT_EQ(k.cue_at_kick, stake) << t;
            }
        }
        const uint8_t mark = k.goal ? shootout_side::mark_goal : shootout_side::mark_miss;
        if (kicks[0] <= 5 && kicks[1] <= 5 && kicks[k.side] < 5 && a.kicks_of[0] <= 5) {
            EXPECT_EQ(s.side(k.side).mark(kicks[k.side]), mark) << int{k.side} << " " << kicks[k.side];
        }
        // The panel showed the mark as it counted the kick: in the kick's slot, moved along its
        // column by 16 a kick (from the left edge on the left, from the fifth place on the
        // right), its sprite naming the slot's value.
        const uint32_t e = kicks[k.side] < 5 ? kicks[k.side] : 2;
        const bool left_column = k.mark_slot < 40;
        EXPECT_EQ(k.mark_x, left_column ? 16 * e : 16 * (4 - e)) << k.mark_slot;
        EXPECT_EQ(k.mark_value_at, us::match::ram::panel_slot_values.addr + 4 * k.mark_slot) << k.mark_slot;
        last_mark[k.side] = mark;
        kicks[k.side] += 1;
        goals[k.side] += k.goal ? 1 : 0;
    }
    for (uint32_t side = 0; side < 2; side++) {
        EXPECT_EQ(a.kicks_of[side], kicks[side]);
        EXPECT_EQ(a.goals_of[side], goals[side]);
        if (kicks[side] > 5) {
            EXPECT_EQ(s.side(side).mark(2), last_mark[side]) << side;
        }
    }
    // Decided: within five kicks a side once the other cannot catch up, or in sudden death after
    // a completed round by one goal.
    const uint8_t w = a.winner, l = static_cast<uint8_t>(1 - a.winner);
    EXPECT_GT(goals[w], goals[l]);
    if (kicks[0] <= 5 && kicks[1] <= 5) {
        EXPECT_GT(goals[w], goals[l] + (5 - kicks[l])) << "the loser could not catch up";
    } else {
        EXPECT_EQ(kicks[0], kicks[1]);
        EXPECT_EQ(goals[w], goals[l] + 1);
    }
}

// Each seed of the console's generator in a world of its own, as a match that goes to penalties
// enters the scene once; the second ends in sudden death.
class WholeShootoutSeed : public WholeShootout, public testing::WithParamInterface<uint32_t> {};

TEST_P(WholeShootoutSeed, ComputerAgainstComputerIsDecidedByTheRules) {
    const shootout_run a = play(GetParam());
    check_rules(a, state());
    // Decided with the computer on both sides, the result kind is 1 when side 1 won, else 0:
    // the caption of that kind, and no other, was placed, its model's file loaded from the
    // cartridge (the scene's end resets its objects and the engine's models).
    EXPECT_EQ(state().kind(), shootout_state::kind_shootout);
    const uint32_t kind = a.winner != 0 ? 1u : 0u;
    EXPECT_EQ(a.captions_loaded, 1u << kind);
    // The scene left as a decided shoot-out leaves: the screen fades down from full level, one
    // step a frame after one frame's wait, which the leaving frame's fade update has counted off
    // (the level steps from the next frame on).
    const us::fade_state fade(rdram, us::engine::ram::fade_record, "test");
    EXPECT_EQ(fade.level(), 255);
    EXPECT_EQ(fade.step(), -1);
    EXPECT_EQ(fade.delay(), 0);
}

INSTANTIATE_TEST_SUITE_P(Seeds, WholeShootoutSeed, testing::Values(0x1234567u, 0x2468ACEu, 0x0BADF00u, 0x7654321u));

TEST_F(WholeShootout, TheSameSeedLeavesTheSameMemory) {
    // The console's memory and the test's data above it, up to the stack, and the modules loaded.
    constexpr uint32_t memory_bytes = 0x01000000;
    const match_snapshot start = snapshot(memory_bytes);
    const shootout_run a = play(0x1234567u);
    ASSERT_TRUE(a.left);
    const match_snapshot end_a = snapshot(memory_bytes);
    // Both peers of an online match see the same shoot-out.
    restore(start);
    left = false;
    const shootout_run b = play(0x1234567u);
    EXPECT_EQ(b.frames, a.frames);
    EXPECT_EQ(b.kicks.size(), a.kicks.size());
    EXPECT_TRUE(snapshot(memory_bytes).memory == end_a.memory) << "the emulated memory differs";
}

} // namespace

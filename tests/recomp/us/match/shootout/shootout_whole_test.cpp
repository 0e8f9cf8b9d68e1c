// A whole penalty shoot-out through the scene's frame routine, both sides played by the computer
// and the console's generator seeded: the match logic's shoot-out control (section 49) with the
// shoot-out set (sections 52 to 54) as the penalty scene's loader brings them in from the
// synthetic cartridge, with the whole-game image's shoot-out data (the penalty scene's animation
// scripts, the panel's descriptors), and each frame the engine's pass over the model instances,
// which plays the figures' scripts (the kick's strike and end are its events); the models'
// placement, which loads their files from the synthetic cartridge (the whole-game image's models
// and animation), scene objects, fades, the cue queue, sound requests, rumble, replay recording,
// the panel's sprites, its team images and file list (loaded at each frame's end, as the frame
// sequence does) and the screen state run as built.
#include <gtest/gtest.h>

#include <string_view>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "../../section_boot.hpp"
#include "../live_match_test.hpp"
#include "support/live_match.hpp"
#include "synthetic_release_a.hpp"
#include "synthetic_shootout_data.hpp"
#include "recomp_us/main_segment.hpp"
#include "support/fatal.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/os.hpp"
#include "us_common/gfx_frame.hpp"
#include "us_common/model_instance.hpp"
#include "us_common/scene_object.hpp"
#include "us_common/shootout.hpp"

namespace {

namespace fn = us_test::fn;
using support::MatchState;
using us::shootout_ball;
using us::shootout_side;
using us::shootout_state;

constexpr uint32_t random_state = us::os::ram::sdk_random_state;
constexpr uint32_t kicking_orders = us::engine::ram::side_slot_lists;
constexpr uint32_t rotas_none = 0x80277DA4;
constexpr uint32_t computer_rota = 0x80710000;
constexpr uint32_t ball_object = 0x8071F000;
constexpr uint32_t frame_limit = 40000;
// A file list's end bit, and where the panel's list loads to.
constexpr uint32_t file_list_end = 0x40000000;
constexpr uint32_t panel_files = 0x80730000;

// What a whole run left: each kick's side and whether it went in, the sides' counts, the winner.
struct kick_record {
    uint8_t side;
    bool goal;
};
struct shootout_run {
    std::vector<kick_record> kicks;
    uint16_t kicks_of[2], goals_of[2];
    uint8_t winner;
    uint32_t frames;
    bool left;
    // The result kinds whose caption model was in memory at a frame's end, a bit each.
    uint32_t captions_loaded;
};

// The caption model each result kind places.
constexpr uint32_t caption_models[4] = {3, 4, 0, 5};
constexpr uint32_t model_loaded = 1;

class WholeShootout : public us_test::SectionBootTest {
protected:
    support::MatchState match{us_test::load_sections_through_tracker(rdram)};

    WholeShootout() {
        // The models and their animation as the whole-game image holds them: every model one
        // file whose part table holds only its end record. The shoot-out's own data as the image
        // holds it: the penalty scene's animation scripts, the controller rotas and the panel's
        // descriptors. The penalty scene's loader brings in the match logic and the shoot-out set
        // in place of the match's modules.
        synthetic_release_a::put_models(rom);
        synthetic_release_a::put_animation(rom);
        synthetic_shootout_data::put_shootout_data(rom);
        install_rom_with_main_segment();
        run(fn::load_overlays_49_52_53_54);
        // Both sides with the computer, whatever the rota row (the test's rotas).
        put_u8(computer_rota, 4);
        put_u8(computer_rota + 1, 0xFF);
        for (uint32_t row = 0; row < 9; row++) {
            put_u32(rotas_none + 8 * row, computer_rota);
            put_u32(rotas_none + 8 * row + 4, computer_rota);
        }
        for (uint32_t k = 0; k < 11; k++) {
            put_u8(kicking_orders + k, static_cast<uint8_t>(10 - k));
            put_u8(kicking_orders + 11 + k, static_cast<uint8_t>(k));
        }
        // Reach factors of every rating step, and a middling skill level.
        for (int32_t s = -5; s <= 4; s++) {
            put_f32(0x80277D90 + static_cast<uint32_t>(4 * s), 0.9f + 0.05f * static_cast<float>(s));
        }
        put_u8(us::engine::ram::match_copy_m5.addr, 2);
        // What the boot and the match start leave for the scene: the game-state pointer, the
        // engine's heap, the scene's object pools, and the commentary's cue lists and speech
        // queue, empty.
        put_u32(us_test::ram::game_state_pointer.addr, us::game_state_addr);
        run(us::scene3d::fn::init_engine_heap, us::scene3d::ram::bump_heap_base, us::scene3d::ram::bump_heap_bytes);
        run(us::scene3d::fn::reset_object_pools);
        run(fn::reset_cue_list_state);
        // The ball's scene object.
        put_u32(us_test::ram::ball_object.addr, ball_object);
        // The panel's file list as the shoot-out set's data holds it: one entry, the end, naming
        // file 0, which loads nothing (the image's choice, as the whole-game image has it).
        namespace mram = us::match::ram;
        put_u32(mram::panel_file_list, file_list_end);
        put_u32(mram::panel_file_list + 4, panel_files);
    }
    // Whether model `m`'s file is in memory.
    bool model_loaded_at(uint32_t m) const {
        const us::model_descriptor d(rdram, us::scene3d::ram::model_table + us::model_descriptor::size * m, "test");
        return (d.load_flags() & model_loaded) != 0 && d.loaded_at() != 0;
    }

    shootout_state state() const { return shootout_state::at(rdram, "test"); }

    // The figures' models as the match start leaves them built for the scene (whose end resets
    // the engine's models): each figure on the engine's instance of its own number, with a root
    // object and an animation state.
    void match_start_built_the_models() {
        support::write_figure_animation_data(rdram);
        for (uint32_t side = 0; side < 2; side++) {
            for (uint32_t slot = 0; slot < 11; slot++) {
                match.fig(side, slot).model() =
                    us::scene3d::ram::model_instances + us::model_instance::size * (us::figures_per_side * side + slot);
            }
        }
    }

    // The scene from its start until it leaves, watching each kick as the panel counts it.
    shootout_run play(uint32_t seed) {
        shootout_run out{};
        match_start_built_the_models();
        put_u32(random_state, seed);
        // The scene has left once the match's end names where the front end starts.
        const us::global<uint16_t> front_end_entry = us::engine::ram::fe_entry_code;
        front_end_entry(rdram) = 0;
        run(fn::start_penalty_scene);
        uint16_t seen[2] = {0, 0};
        for (out.frames = 0; out.frames < frame_limit && !left; out.frames++) {
            run(fn::run_penalty_scene);
            run(us::scene3d::fn::update_model_instances);
            run(fn::load_queued_file_lists);
            left = front_end_entry(rdram) != 0;
            for (uint32_t kind = 0; kind < std::size(caption_models); kind++) {
                out.captions_loaded |= model_loaded_at(caption_models[kind]) ? 1u << kind : 0u;
            }
            const shootout_state s = state();
            for (uint8_t side = 0; side < 2; side++) {
                const uint16_t kicks = s.side(side).kicks();
                if (kicks != seen[side]) {
                    out.kicks.push_back({side, (s.ball().flags() & shootout_ball::in_goal) != 0});
                    seen[side] = kicks;
                }
            }
        }
        const shootout_state s = state();
        for (uint8_t side = 0; side < 2; side++) {
            out.kicks_of[side] = s.side(side).kicks();
            out.goals_of[side] = s.side(side).goals();
        }
        out.winner = s.winner();
        out.left = left;
        return out;
    }

    support::FatalThrowScope fatal;
    bool left = false;
};

// Checks one run against the shoot-out's rules.
void check_rules(const shootout_run& a, const shootout_state& s) {
    ASSERT_TRUE(a.left) << "the scene left after " << a.frames << " frames";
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
        const uint8_t mark = k.goal ? shootout_side::mark_goal : shootout_side::mark_miss;
        if (kicks[0] <= 5 && kicks[1] <= 5 && kicks[k.side] < 5 && a.kicks_of[0] <= 5) {
            EXPECT_EQ(s.side(k.side).mark(kicks[k.side]), mark) << int{k.side} << " " << kicks[k.side];
        }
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

TEST_F(WholeShootout, ComputerAgainstComputerIsDecidedByTheRules) {
    // Seeds of the console's generator; the first ends in sudden death.
    for (const uint32_t seed : {0x1234567u, 0x2468ACEu, 0x0BADF00u, 0x7654321u}) {
        SCOPED_TRACE(seed);
        left = false;
        const shootout_run a = play(seed);
        check_rules(a, state());
        // Decided with the computer on both sides, the result kind is 1 when side 1 won, else 0:
        // the caption of that kind, and no other, was placed, its model's file loaded from the
        // cartridge (the scene's end resets its objects and the engine's models).
        EXPECT_EQ(state().kind(), shootout_state::kind_shootout);
        const uint32_t kind = a.winner != 0 ? 1u : 0u;
        EXPECT_EQ(a.captions_loaded, 1u << kind);
        // The scene left as a decided shoot-out leaves: the screen fades down from full level, one
        // step a frame after one frame's wait.
        const us::fade_state fade(rdram, us::engine::ram::fade_record, "test");
        EXPECT_EQ(fade.level(), 255);
        EXPECT_EQ(fade.step(), -1);
        EXPECT_EQ(fade.delay(), 1);
    }
}

TEST_F(WholeShootout, TheSameSeedLeavesTheSameMemory) {
    // The console's memory and the test's data above it, up to the stack.
    constexpr uint32_t memory = 0x80000000, memory_bytes = 0x01000000;
    const std::vector<uint8_t> start = bytes(memory, memory_bytes);
    const shootout_run a = play(0x1234567u);
    ASSERT_TRUE(a.left);
    const std::vector<uint8_t> end_a = bytes(memory, memory_bytes);
    // Both peers of an online match see the same shoot-out.
    put_bytes(memory, std::string_view(reinterpret_cast<const char*>(start.data()), start.size()));
    left = false;
    const shootout_run b = play(0x1234567u);
    EXPECT_EQ(b.frames, a.frames);
    EXPECT_EQ(b.kicks.size(), a.kicks.size());
    EXPECT_TRUE(bytes(memory, memory_bytes) == end_a) << "the emulated memory differs";
}

} // namespace

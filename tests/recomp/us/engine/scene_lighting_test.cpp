/*
 * Runs the lighting routines frame by frame beside LightingModel, a small reimplementation, and
 * requires the same results from both. Stubs replace the routines that set colours, change the
 * palette or start a flash, and gather one frame's calls into a Frame; the model returns its own
 * Frame for comparison. Both sides follow one random sequence, so they need the same seed and the
 * same number and order of draws. Later tests drop the model and check fixed cases at the limits.
 */
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "addresses.hpp"
#include "game_test.hpp"
#include "support/routine_stub.hpp"
#include "us_common/addresses/os.hpp"

namespace {

using us_test::GameTest;
namespace fn = us_test::fn;
namespace ram = us_test::ram;

constexpr uint32_t random_state = ram::sdk_random_state;

// Interpolates in single precision, then cuts off the fraction: from 200 to 255 at 0.5 gives
// 227.5, so 227. Rounding instead would break the exact comparisons.
int32_t level(int32_t from, int32_t to, float b) {
    return static_cast<int32_t>(static_cast<float>(to - from) * b + static_cast<float>(from));
}

// The lighting as the game's description tells it, for one frame at a time.
struct LightingModel {
    uint32_t seed = 0;
    // blend runs outside 0 to 1 in the cycle: from -2.0 at 0.05 a frame it holds the start level
    // for about 40 frames, then ramps for about 20.
    float blend = 0, step = 0;
    int32_t from[3] = {}, to[3] = {}, state = 0, cooldown = 0, enabled = 0;
    int32_t ends[4][6] = {}, triples[4][3] = {};
    bool frozen = false;

    struct Frame {
        std::vector<int32_t> scale;  // set_colour_scale's arguments, empty when not called
        int32_t entry = -1;          // set_view_colour's green/red value, -1 when not called
        bool flash = false;
        std::string palette;
    };

    uint32_t random() {
        // The product wraps at 32 bits before the shift, so a result never exceeds 0x3FFFFFFF.
        // From 0 the sequence is 1 (2 * 3 = 6, shifted by 2), then 10 (6 * 7 = 42).
        seed = ((4 * seed + 2) * (4 * seed + 3)) >> 2;
        return seed;
    }
    void apply(Frame& f, float b) {
        b = b < 0 ? 0 : b > 1 ? 1 : b;
        const int32_t l = level(from[0], to[0], b);
        f.scale = {l, l, l};
    }
    // Takes one draw or two. A first draw below 20 leads to a second for 200 to 229; otherwise a
    // start under the limit gives 255 with no further draw, and a brighter start takes a second
    // for 225 to 254. The count matters because the seeds are compared after each frame.
    int32_t target(int32_t start, int32_t bright_below) {
        if (random() % 100 < 20) {
            return 200 + static_cast<int32_t>(random() % 30);
        }
        return start < bright_below ? 255 : 225 + static_cast<int32_t>(random() % 30);
    }
    Frame transition() {
        Frame f;
        // The scale uses blend before it advances, while the view colour and triples below use the
        // new value. Moving the step would shift one of them by a frame.
        f.scale = {level(from[0], to[0], blend), level(from[1], to[1], blend), level(from[2], to[2], blend)};
        if (!frozen) {
            blend += 0.0001f;
            blend = blend >= 1.0f ? 1.0f : blend;
        }
        f.entry = static_cast<int32_t>(blend * -30.0f + 110.0f);
        const int order[4] = {0, 1, 3, 2};
        for (int k = 0; k < 4; k++) {
            for (int c = 0; c < 3; c++) {
                triples[order[k]][c] = level(ends[k][c], ends[k][3 + c], blend);
            }
        }
        f.palette = "fog";
        return f;
    }
    Frame cycle() {
        Frame f;
        f.palette = "fog";
        if (enabled == 0) {
            if (blend >= 1.0f) {
                blend = -2.0f;
                from[0] = to[0];
                to[0] = target(from[0], 200);
                step = 0.05f;
            }
            apply(f, blend);
            blend += step;
            return f;
        }
        if (state == 1) {
            // A flash segment stands at 0.05 on the frame that triggers it, then at 0.55 and 1.05;
            // the frame after that begins a ramp from 255 back to 200 and returns to state 0.
            if (blend < 1.0f) {
                blend = static_cast<float>(static_cast<double>(blend) + 0.5);
            } else {
                from[0] = to[0];
                blend = 0;
                to[0] = 200;
                state = 0;
                step = 0.05f;
            }
        } else if (state == 0) {
            // Counts down in state 0 only, with no floor, so it stands still while a flash is
            // under way.
            cooldown--;
            if (blend < 1.0f) {
                blend += step;
            } else {
                blend = -2.0f;
                from[0] = to[0];
                // The draw comes first so that it is spent even when another condition forbids the
                // flash. A refused flash then goes on to target and its own draws.
                if (random() % 100 < 10 && from[0] < 225 && !frozen && cooldown < 0) {
                    cooldown = 100;
                    blend = 0;
                    to[0] = 255;
                    f.flash = true;
                    state = 1;
                } else {
                    to[0] = target(from[0], 225);
                }
                step = 0.05f;
                blend += step;
            }
        }
        apply(f, blend);
        return f;
    }
};

class SceneLighting : public GameTest {
protected:
    SceneLighting() {
        put_u32(ram::game_state_pointer.addr, us::game_state_addr);
        scale.does([this](uint8_t*, recomp_context* c) {
            frame.scale = {static_cast<int32_t>(c->r4), static_cast<int32_t>(c->r5), static_cast<int32_t>(c->r6)};
        });
        entry.does([this](uint8_t*, recomp_context* c) {
            // The view colour is set for indexes 0 and 1 in turn. entries isn't cleared between
            // frames, so an odd number of calls in one frame makes the next frame's first call
            // fail here.
            EXPECT_EQ(static_cast<uint32_t>(c->r4), static_cast<uint32_t>(entries++ % 2));
            EXPECT_EQ(c->r6, 80);
            EXPECT_EQ(c->r7, 80);
            frame.entry = static_cast<int32_t>(c->r5);
        });
        tint.does([this](uint8_t*, recomp_context*) { frame.palette += "tint"; });
        fog.does([this](uint8_t*, recomp_context*) { frame.palette += "fog"; });
        flash.does([this](uint8_t*, recomp_context*) { frame.flash = true; });
    }

    // Transition 1 runs the transition; 0 leaves the choice to set, where 2 runs the brightness
    // cycle.
    void modes(int8_t transition, int8_t set) {
        put_u8(ram::match_variant.addr, static_cast<uint8_t>(transition));
        put_u8(ram::match_condition.addr, static_cast<uint8_t>(set));
    }
    LightingModel::Frame step() {
        frame = {};
        run(fn::update_scene_lighting);
        return frame;
    }
    float blend() const { return recomp::load_f32(rdram, ram::light_blend.addr); }
    int32_t s32(uint32_t a) const { return static_cast<int32_t>(u32(a)); }

    void expect_same(const LightingModel::Frame& got, const LightingModel::Frame& want) {
        EXPECT_EQ(got.scale, want.scale);
        EXPECT_EQ(got.entry, want.entry);
        EXPECT_EQ(got.flash, want.flash);
        EXPECT_EQ(got.palette, want.palette);
    }

    LightingModel::Frame frame;
    int entries = 0;
    support::RoutineStub scale{fn::set_colour_scale};
    support::RoutineStub entry{fn::set_view_colour};
    support::RoutineStub tint{fn::tint_stadium_palette};
    support::RoutineStub fog{fn::fog_stadium_palette};
    support::RoutineStub flash{fn::start_screen_flash};
};

TEST_F(SceneLighting, BrightnessCycleFollowsTheModel) {
    for (const int32_t enabled : {0, 1}) {
        int flashes = 0;
        // 0x3FFFFFFF is the highest value the generator can return; the draw after it wraps to 0,
        // and the next is 1.
        for (const uint32_t seed : {1u, 0x1234567u, 0x3FFFFFFFu}) {
            SCOPED_TRACE(testing::Message() << "flashes " << enabled << " seed " << seed);
            modes(0, 2);
            put_u32(random_state, seed);
            run(fn::init_flash_cycle);
            LightingModel model;
            model.seed = seed;
            // init_flash_cycle makes one draw and enables flashes when it is below 30. Calling
            // model.random() here spends the same draw, so without this check the two sequences
            // would fall out of step.
            EXPECT_EQ(u32(ram::flashes_enabled.addr), model.random() % 100 < 30 ? 1u : 0u);
            // The draw decides; the test wants both kinds whatever it drew.
            model.enabled = enabled;
            put_u32(ram::flashes_enabled.addr, static_cast<uint32_t>(enabled));
            model.blend = 1.0f;
            model.to[0] = 200;
            for (int i = 0; i < 3000; i++) {
                // Freeze the flashes for a while to see that they wait.
                model.frozen = i >= 1000 && i < 1500;
                put_u8(ram::match_scene_mode.addr, model.frozen ? 1 : 0);
                const LightingModel::Frame want = model.cycle();
                const LightingModel::Frame got = step();
                ASSERT_NO_FATAL_FAILURE(expect_same(got, want)) << "frame " << i;
                if (got.flash) {
                    flashes++;
                    EXPECT_FALSE(model.frozen);
                }
                ASSERT_EQ(u32(random_state), model.seed);
                ASSERT_EQ(s32(ram::scale_from[0]), model.from[0]);
                ASSERT_EQ(s32(ram::scale_to[0]), model.to[0]);
            }
        }
        // Some seeds' draws never flash within the run; all of them together must.
        EXPECT_EQ(flashes > 0, enabled == 1);
    }
}

TEST_F(SceneLighting, TransitionFollowsTheModelAndReachesFull) {
    struct Case {
        uint8_t scene, first_scene, match_mode;
        // The blend the initialiser must choose: 0.4 for scene 15, first scene 4 or match mode 3,
        // and 0 in the plain case. At 0.0001 a frame the remaining 0.6 takes 6000 frames.
        float start;
        int frames;
    };
    const Case cases[] = {{4, 0, 0, 0.0f, 10000}, {15, 0, 0, 0.4f, 6000}, {4, 4, 0, 0.4f, 6000},
                          {4, 0, 3, 0.4f, 6000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "scene " << int{c.scene} << " mode " << int{c.match_mode});
        modes(1, 1);
        put_u8(us::game_state_addr + 0x34, c.scene);
        put_u8(us::game_state_addr + 0x2E, c.first_scene);
        put_u8(ram::match_mode.addr, c.match_mode);
        put_u32(ram::light_blend.addr, 0);
        put_u32(ram::colour_table_row.addr, 2);
        LightingModel model;
        for (uint32_t i = 0; i < 3; i++) {
            put_u32(ram::lighting_table_0 + 12 + 4 * i, 60 + i);
            put_u32(ram::lighting_table_1 + 12 + 4 * i, 10 + i);
            put_u32(ram::lighting_table_2 + 96 + 12 + 4 * i, 20 + i);
            put_u32(ram::lighting_table_3 + 12 + 4 * i, 30 + i);
            model.from[i] = static_cast<int32_t>(60 + i);
            model.to[i] = 255;
            for (uint32_t t = 0; t < 4; t++) {
                // The triples in memory before the start are the end colours, so a full blend
                // brings them back to these values.
                put_u32(ram::colour_triples + 12 * t + 4 * i, 200 + 10 * t + i);
            }
        }
        // Row k blends from a table colour to a triple's old value. Row 2 runs from 30 to 230 and
        // lands in triple 3, because the last two rows are swapped, as in the model's order.
        const int32_t table_of[4] = {10, 20, 30, 10};
        const int32_t triple_of[4] = {0, 1, 3, 2};
        for (int k = 0; k < 4; k++) {
            for (int i = 0; i < 3; i++) {
                model.ends[k][i] = table_of[k] + i;
                model.ends[k][3 + i] = 200 + 10 * triple_of[k] + i;
            }
        }
        model.blend = c.start;
        frame = {};
        run(fn::init_lighting_transition);
        // The initialiser scales to the table colour, then runs one frame.
        LightingModel::Frame want = model.transition();
        EXPECT_EQ(frame.entry, want.entry);
        EXPECT_EQ(frame.scale, want.scale);
        // Starts at 1 for the frame the initialiser ran. The 100 extra frames check that a full
        // blend stays at 1.0.
        int reached = 1;
        for (int i = 0; i < c.frames + 100; i++) {
            if (blend() < 1.0f) {
                reached++;
            }
            want = model.transition();
            expect_same(step(), want);
            ASSERT_EQ(recomp::load_f32(rdram, ram::light_blend.addr), model.blend) << i;
            for (int t = 0; t < 4; t++) {
                for (int ch = 0; ch < 3; ch++) {
                    ASSERT_EQ(s32(ram::colour_triples + 12 * t + 4 * ch), model.triples[t][ch]);
                }
            }
        }
        EXPECT_EQ(blend(), 1.0f);
        EXPECT_EQ(reached, c.frames);
        // A frozen transition stays where it is.
        put_u32(ram::light_blend.addr, 0);
        put_u8(ram::match_scene_mode.addr, 1);
        step();
        EXPECT_EQ(blend(), 0.0f);
        put_u8(ram::match_scene_mode.addr, 0);
    }
}

TEST_F(SceneLighting, ModesAndScenesThatHoldTheLighting) {
    struct Case {
        uint8_t scene;
        int8_t transition, set;
        std::vector<int32_t> scale;
        std::string palette;
    };
    // Scenes 6 to 8 hold full brightness with the tint under three different mode pairs. In scene
    // 4, transition 2 holds full brightness with no palette call, and under transition 0 set picks
    // the palette: 0 tint, 3 fog, 1 neither.
    const Case cases[] = {
        {6, 1, 2, {255, 255, 255}, "tint"}, {7, 0, 1, {255, 255, 255}, "tint"}, {8, 2, 0, {255, 255, 255}, "tint"},
        {4, 2, 2, {255, 255, 255}, ""},     {4, 0, 1, {}, ""},                  {4, 0, 0, {}, "tint"},
        {4, 0, 3, {}, "fog"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "scene " << int{c.scene} << " modes " << int{c.transition} << "/"
                                        << int{c.set});
        put_u8(us::game_state_addr + 0x34, c.scene);
        modes(c.transition, c.set);
        const LightingModel::Frame got = step();
        EXPECT_EQ(got.scale, c.scale);
        EXPECT_EQ(got.palette, c.palette);
        EXPECT_EQ(got.entry, -1);
    }
}

TEST_F(SceneLighting, AFlashNeedsADimStartAnElapsedCooldownAndPlay) {
    struct Case {
        int32_t start, cooldown;
        uint8_t scene_mode;
        bool flash;
    };
    // Each row after the first breaks one condition. The cooldown drops before its test, so 0
    // becomes -1 and passes while 1 becomes 0 and does not; the start must be under 225.
    const Case cases[] = {{224, 0, 0, true}, {225, 0, 0, false}, {224, 1, 0, false}, {224, 0, 1, false}};
    modes(0, 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "start " << c.start << " cooldown " << c.cooldown);
        // From state 0 the first draw is 1, below the flash chance of 10.
        put_u32(random_state, 0);
        put_u32(ram::flashes_enabled.addr, 1);
        put_u32(ram::flash_state.addr, 0);
        put_u32(ram::flash_cooldown.addr, static_cast<uint32_t>(c.cooldown));
        put_u32(ram::scale_to[0], static_cast<uint32_t>(c.start));
        put_f32(ram::light_blend.addr, 1.0f);
        put_u8(ram::match_scene_mode.addr, c.scene_mode);
        EXPECT_EQ(step().flash, c.flash);
        EXPECT_EQ(u32(ram::flash_state.addr), c.flash ? 1u : 0u);
        EXPECT_EQ(s32(ram::flash_cooldown.addr), c.flash ? 100 : c.cooldown - 1);
    }
}

TEST_F(SceneLighting, RestartBeginsANewSegment) {
    put_u32(random_state, 0);
    put_u32(ram::flash_state.addr, 1);
    run(fn::restart_flash_cycle);
    EXPECT_EQ(u32(ram::flash_state.addr), 0u);
    // Far above 1.0, so the next cycle frame in state 0 begins a new segment.
    EXPECT_EQ(blend(), 201.0f);
}

} // namespace

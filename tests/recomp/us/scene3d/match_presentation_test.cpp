/*
 * Picks a panorama number from the match settings and computes particle density from two sine
 * waves. The panorama tests fill each source table with distinct numbers, so the result shows
 * which byte was read. The density tests replace the random and sine routines with predictable
 * ones and compare with a local model of the formula. Phases are drawn when the clock is zero and
 * kept in memory afterwards, so later results depend on that earlier call. The update routine
 * turns the density into a particle count.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "addresses.hpp"
#include "game_test.hpp"
#include "support/routine_stub.hpp"
#include "us_common/addresses/scene3d.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;

constexpr uint32_t listed_arrays = 0x80310000; // variant v, entry k: + 0x100 v + 0x10 k

// Every panorama number byte holds its own offset from 0x8009F2F8 plus 0x40, and the arrays the
// variant tables point at hold 0x80 + 0x10 v + k, then that plus one.
class PanoramaChoice : public us_test::GameTest {
protected:
    PanoramaChoice() {
        // These bytes run from 0x40 to 0x5F and the listed arrays hold 0x80 to 0xA4. The fixed
        // answers 1 and 15 lie outside both, so the kind of source can be told from the number.
        for (uint32_t i = 0; i < 0x20; i++) {
            put_u8(ram::panorama_number_bytes + i, static_cast<uint8_t>(0x40 + i));
        }
        for (uint32_t v = 0; v < 3; v++) {
            for (uint32_t k = 0; k < 4; k++) {
                const uint32_t array = listed_arrays + 0x100 * v + 0x10 * k;
                // Table entries are 8 bytes apart, and the array address is the first word of
                // each.
                put_u32(ram::panorama_variant_tables[v] + 8 * k, array);
                put_u8(array, static_cast<uint8_t>(0x80 + 0x10 * v + k));
                put_u8(array + 1, static_cast<uint8_t>(0x81 + 0x10 * v + k));
            }
        }
    }
    // Address 0x8009F308 is 0x10 past the base, so the expected number is 0x50.
    static uint32_t at(uint32_t address) { return 0x40 + (address - ram::panorama_number_bytes); }
    static uint32_t listed(uint32_t v, uint32_t k, uint32_t f) { return 0x80 + 0x10 * v + k + f; }

    support::RoutineStub category{fn::get_mode_category};
};

TEST_F(PanoramaChoice, TheSettingsPickThePanorama) {
    struct Case {
        int8_t variant, condition;
        int16_t h;
        int8_t s;
        uint8_t flag;
        uint32_t category, expected;
    };
    // Rows come in pairs on either side of a limit: 289 and 290, 249 and 250, 359 and 360 for h;
    // 74 and 75, 69 and 70, 80 and 81 for s. The flag picks the second byte of a listed array for
    // variant 0 only; rows of variants 1 and 2 set it and still expect the first.
    const Case cases[] = {
        // Variant 1.
        {1, 0, 290, 0, 0, 0, at(0x8009F308)},
        {1, 0, 289, 0, 0, 0, at(0x8009F309)},
        {1, 0, -5, 0, 0, 0, at(0x8009F309)},
        {1, 1, 0, 75, 0, 0, at(0x8009F30D)},
        {1, 1, 0, 74, 0, 0, at(0x8009F30C)},
        {1, 2, 0, 0, 1, 0, listed(1, 2, 0)},
        {1, 3, 0, 0, 0, 0, listed(1, 3, 0)},
        {1, 4, 0, 0, 0, 0, 15},
        {1, -1, 0, 0, 0, 0, 15},
        // Variant 0: condition 0 by mode category and the tenth of h.
        {0, 0, 359, 0, 0, 4, at(0x8009F2F9)},
        {0, 0, 360, 0, 0, 4, at(ram::panorama_number_bytes)},
        {0, 0, 250, 0, 0, 7, at(0x8009F2F9)},
        {0, 0, 249, 0, 0, 4, at(0x8009F2FA)},
        {0, 0, -5, 0, 0, 4, at(0x8009F2FA)},
        {0, 0, 290, 0, 0, 3, at(0x8009F2F9)},
        {0, 0, 289, 0, 0, 3, at(0x8009F2FA)},
        {0, 0, 999, 0, 0, 0, at(0x8009F2F9)},
        // Condition 1 by the setting level.
        {0, 1, 0, 81, 0, 0, at(0x8009F2FE)},
        {0, 1, 0, 80, 0, 0, at(0x8009F2FD)},
        {0, 1, 0, 70, 0, 0, at(0x8009F2FD)},
        {0, 1, 0, 69, 0, 0, at(0x8009F2FC)},
        {0, 1, 0, -100, 0, 0, at(0x8009F2FC)},
        // Conditions 2 and 3 by the condition flag.
        {0, 2, 0, 0, 0, 0, listed(0, 2, 0)},
        {0, 2, 0, 0, 1, 0, listed(0, 2, 1)},
        {0, 3, 0, 0, 1, 0, listed(0, 3, 1)},
        {0, 5, 0, 0, 0, 0, 1},
        // Variant 2 for every condition.
        {2, 0, 0, 0, 1, 0, listed(2, 0, 0)},
        {2, 1, 0, 0, 0, 0, listed(2, 1, 0)},
        {2, 3, 0, 0, 1, 0, listed(2, 3, 0)},
        // Any other variant.
        {3, 0, 0, 0, 0, 0, 1},
        {-1, 2, 0, 0, 0, 0, 1},
    };
    for (const Case& c : cases) {
        // The casts store the bit patterns of negative settings. An h of -5 becomes 0xFFFB and
        // must take the lowest branch, which it would miss if read as 65531; the same goes for an
        // s of -100, stored as 156.
        put_u8(ram::match_variant.addr, static_cast<uint8_t>(c.variant));
        put_u8(ram::match_condition.addr, static_cast<uint8_t>(c.condition));
        put_u16(ram::setting_value.addr, static_cast<uint16_t>(c.h));
        put_u8(ram::second_condition.addr, static_cast<uint8_t>(c.s));
        put_u8(ram::condition_flag.addr, c.flag);
        category.returns(c.category);
        EXPECT_EQ(run(fn::select_panorama_number), c.expected)
            << "variant " << int{c.variant} << " condition " << int{c.condition} << " h " << c.h << " s " << int{c.s};
    }
}

// The wave parameters for flag f: amplitudes 0.25 and 0.5 (+ f), periods 3 and 7, offsets 0.1
// and 0.2; the 16-bit sine answers with angle / 4 - 8000 so the angle shows in the result.
class ParticleDensity : public us_test::GameTest {
protected:
    ParticleDensity() {
        for (uint32_t f = 0; f < 2; f++) {
            // Each flag has 24 bytes: two amplitudes, two periods, two offsets.
            const float values[] = {0.25f + f, 0.5f + f, 3.0f, 7.0f + f, 0.1f, 0.2f};
            for (uint32_t i = 0; i < 6; i++) {
                put_f32(ram::density_wave_parameters + 24 * f + 4 * i, values[i]);
            }
        }
    }
    // Angles up to 0xFFFF give -8000 to 8383, which fits the 16-bit result.
    static int16_t sine(uint32_t angle) { return static_cast<int16_t>(static_cast<int32_t>(angle / 4) - 8000); }
    static float expected(uint32_t t, uint32_t r1, uint32_t r2, uint32_t f, bool waves) {
        const float a1 = waves ? 0.25f + f : 0.0f, a2 = waves ? 0.5f + f : 0.0f;
        const float p1 = waves ? 3.0f : 1.0f, p2 = waves ? 7.0f + f : 1.0f;
        const float o1 = waves ? 0.1f : 0.0f, o2 = waves ? 0.2f : 0.0f;
        // A full turn of 0x10000 takes period * 120 counts. With period 3 and count 117, (117 <<
        // 16) / 360 gives angle 21299. The shift wraps at 32 bits, so count 65552 behaves like 16,
        // and the mask keeps the angle within one turn.
        const auto angle = [](uint32_t count, float period) {
            const float q = static_cast<float>(static_cast<int32_t>(count << 16)) / (period * 120.0f);
            return static_cast<uint32_t>(static_cast<int64_t>(q)) & 0xFFFF;
        };
        const float s1 = sine(angle(t + r1, p1));
        const float s2 = sine(angle(t + r1 + r2, p2));
        // The floats are compared exactly, so the order of these products and sums matters:
        // another grouping could round differently.
        return (s2 * a2 * (1.0f / 32768.0f) + o2) + (s1 * a1 * (1.0f / 32768.0f) + o1);
    }

    std::vector<uint32_t> phases{17, 42, 5, 59};
    size_t drawn = 0;
    // Draws cycle through the four phases, all below the limit of 60 that is checked here.
    support::RoutineStub random{fn::get_random_below, [this](uint8_t*, recomp_context* c) {
                                    EXPECT_EQ(static_cast<uint32_t>(c->r4), 60u);
                                    c->r2 = phases[drawn++ % phases.size()];
                                }};
    support::RoutineStub sins{fn::sins, [](uint8_t*, recomp_context* c) {
                                  c->r2 = sine(static_cast<uint32_t>(c->r4) & 0xFFFF);
                              }};
};

TEST_F(ParticleDensity, TheDensityFollowsTwoSineWavesWithPhasesDrawnAtClockZero) {
    for (const uint8_t condition : {2, 3}) {
        for (const uint8_t f : {0, 1}) {
            put_u8(ram::match_condition.addr, condition);
            put_u8(ram::condition_flag.addr, f);
            put_u16(ram::play_seconds_elapsed.addr, 0);
            // Draw counts are taken relative to this point, since the stub goes on counting
            // through all four combinations. Each adds two draws, so r1 is 17, 5, 17, 5.
            const size_t draws = random.call_count();
            run(fn::compute_particle_density);
            ASSERT_EQ(random.call_count(), draws + 2);
            const uint32_t r1 = u32(ram::density_phase_1.addr);
            const uint32_t r2 = u32(ram::density_phase_2.addr);
            EXPECT_EQ(r1, phases[draws % 4]);
            EXPECT_EQ(r2, phases[(draws + 1) % 4]);
            EXPECT_EQ(ctx.f0.fl, expected(0, r1, r2, f, true));
            // No value is zero, so none may draw again. 359 is one short of the first wave's turn,
            // 840 is a full turn of the second for flag 0, and 65535 wraps the shifted count.
            for (const uint32_t t : {1u, 100u, 359u, 840u, 65535u}) {
                put_u16(ram::play_seconds_elapsed.addr, static_cast<uint16_t>(t));
                run(fn::compute_particle_density);
                EXPECT_EQ(ctx.f0.fl, expected(t, r1, r2, f, true)) << t;
            }
            EXPECT_EQ(random.call_count(), draws + 2) << "phases are kept while the clock runs";
        }
    }
}

TEST_F(ParticleDensity, OtherConditionsGiveNoParticlesAndTheUpdateSetsTheCount) {
    for (const uint8_t condition : {0, 1, 4}) {
        put_u8(ram::match_condition.addr, condition);
        put_u16(ram::play_seconds_elapsed.addr, 77);
        // Starting from 30 shows that the update writes the zero itself.
        put_u32(ram::particle_count.addr, 30);
        run(fn::update_particle_density);
        EXPECT_EQ(u32(ram::particle_count.addr), 0u) << int{condition};
        run(fn::compute_particle_density);
        EXPECT_EQ(ctx.f0.fl, 0.0f);
    }
    put_u8(ram::match_condition.addr, 2);
    put_u8(ram::condition_flag.addr, 1);
    // The clock is not zero below, so the phases set here are used and nothing is drawn.
    put_u32(ram::density_phase_1.addr, 10);
    put_u32(ram::density_phase_2.addr, 20);
    put_u16(ram::play_seconds_elapsed.addr, 300);
    run(fn::update_particle_density);
    const float d = std::min(std::max(expected(300, 10, 20, 1, true), 0.0f), 1.0f);
    // The waves give 0.3330 + 0.0916 = 0.4246, already within 0 to 1. Times 49 that is 20.8, which
    // the cast cuts to 20 particles.
    EXPECT_EQ(static_cast<int32_t>(u32(ram::particle_count.addr)), static_cast<int32_t>(static_cast<double>(d) * 49.0));
}

} // namespace

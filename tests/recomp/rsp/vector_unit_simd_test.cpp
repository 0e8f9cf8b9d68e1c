// The vector form of the unit against the lane-by-lane form: random operands and accumulators,
// with lanes pushed to the values where saturation, rounding and carries happen, must give the
// same result, the same three accumulator slices and the same borrows.
#include "recomp_rsp/vector_unit.hpp"
#include "recomp_rsp/direct_lanes.hpp"
#include "recomp_rsp/predictor.hpp"
#include "recomp_rsp/resample_pass.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

namespace {

using recomp::rsp::Vec;
namespace scalar = recomp::rsp::scalar;
using Fast = recomp::rsp::VectorUnit;

// Lets one table hold member functions of both units, which must therefore share this signature.
template <class Unit>
using Op = Vec (Unit::*)(const Vec&, const Vec&);

struct NamedOp {
    const char* name;
    Op<Fast> fast;
    Op<scalar::VectorUnit> reference;
};

// Both the single-step test and the chain test walk this table, so an operation added to the units
// is compared by them only once it is listed here.
const NamedOp ops[] = {
    {"vmulf", &Fast::vmulf, &scalar::VectorUnit::vmulf}, {"vmacf", &Fast::vmacf, &scalar::VectorUnit::vmacf},
    {"vmudh", &Fast::vmudh, &scalar::VectorUnit::vmudh}, {"vmadh", &Fast::vmadh, &scalar::VectorUnit::vmadh},
    {"vmudm", &Fast::vmudm, &scalar::VectorUnit::vmudm}, {"vmadm", &Fast::vmadm, &scalar::VectorUnit::vmadm},
    {"vmudn", &Fast::vmudn, &scalar::VectorUnit::vmudn}, {"vmadn", &Fast::vmadn, &scalar::VectorUnit::vmadn},
    {"vmudl", &Fast::vmudl, &scalar::VectorUnit::vmudl}, {"vadd", &Fast::vadd, &scalar::VectorUnit::vadd},
    {"vsub", &Fast::vsub, &scalar::VectorUnit::vsub},    {"vsubc", &Fast::vsubc, &scalar::VectorUnit::vsubc},
    {"vand", &Fast::vand, &scalar::VectorUnit::vand},    {"vxor", &Fast::vxor, &scalar::VectorUnit::vxor},
    {"vmax", &Fast::vmax, &scalar::VectorUnit::vmax},    {"vminu", &Fast::vminu, &scalar::VectorUnit::vminu},
};

// Operand source with a fixed seed. Adding, removing or reordering draws changes the data of all
// later rounds in that test.
class Lanes {
public:
    explicit Lanes(uint32_t seed) : rng_(seed) {}

    // One draw in three comes from the edge list. A uniform draw would meet -0x8000 only about
    // once in 65536 lanes, too seldom for cases that need it in both operands.
    int16_t lane() {
        static constexpr int16_t edges[] = {0, 1, -1, 2, -2, 0x4000, -0x4000, 0x7FFF, -0x7FFF, -0x8000, 0x7FFE};
        if (rng_() % 3 == 0) {
            return edges[rng_() % std::size(edges)];
        }
        return static_cast<int16_t>(rng_());
    }
    Vec vec() {
        Vec v;
        for (auto& e : v.e) {
            e = lane();
        }
        return v;
    }
    // Accumulators near the 48-bit ends and near the 16-bit ranges the readouts clamp at.
    int64_t accumulator() {
        // 0x80000000 is the first value above the signed 32-bit range and -0x80010000 lies below
        // it, so a clamping readout is driven to both sides.
        static constexpr int64_t edges[] = {0, -1, 0x7FFF0000, 0x80000000, -0x80000000ll, -0x80010000ll,
                                            (int64_t{1} << 47) - 1, -(int64_t{1} << 47), 0xFFFF, 0x8000};
        if (rng_() % 3 == 0) {
            return edges[rng_() % std::size(edges)];
        }
        const int64_t v = static_cast<int64_t>((uint64_t{rng_()} << 32 | rng_()) & 0xFFFFFFFFFFFF);
        // Sign-extends from bit 47: 0x800000000000 becomes -2^47 and 0xFFFFFFFFFFFF becomes -1.
        return v >= (int64_t{1} << 47) ? v - (int64_t{1} << 48) : v;
    }
    bool coin() { return rng_() & 1; }

private:
    std::mt19937 rng_;
};

// The direct forms have no accumulator to start from. Leaving random values in the unit shows that
// its result does not depend on them either.
Fast unit_with_random_accumulators(Lanes& random) {
    Fast unit;
    for (unsigned i = 0; i < 8; i++) {
        unit.set_accumulator(i, random.accumulator());
    }
    return unit;
}

// Uses EXPECT so that all eight lanes are reported. Callers that loop over many rounds check
// HasFailure() afterwards to stop at the first bad one.
void expect_same(const Vec& a, const Vec& b, const char* what) {
    for (unsigned i = 0; i < 8; i++) {
        EXPECT_EQ(a.e[i], b.e[i]) << what << " lane " << i;
    }
}

TEST(VectorUnitForms, EveryOperationMatchesTheLaneByLaneForm) {
    Lanes random(20261217);
    for (const auto& op : ops) {
        SCOPED_TRACE(op.name);
        for (int round = 0; round < 2000; round++) {
            // Both units are new in each round, so a mismatch can be traced to this round's
            // operands alone.
            Fast fast;
            scalar::VectorUnit reference;
            for (unsigned i = 0; i < 8; i++) {
                // Drawn once and given to both units; two calls would start them from different
                // values.
                const int64_t acc = random.accumulator();
                fast.set_accumulator(i, acc);
                reference.set_accumulator(i, acc);
            }
            // A borrow left by an earlier subtract feeds the additions.
            if (random.coin()) {
                // Runs in about half the rounds, so operations are compared both with borrows left
                // over and without them.
                const Vec x = random.vec(), y = random.vec();
                expect_same(fast.vsubc(x, y), reference.vsubc(x, y), "vsubc before");
            }
            const Vec a = random.vec(), b = random.vec();
            // The brackets around fast.*op.fast are required, because a call binds tighter than
            // the .* operator.
            expect_same((fast.*op.fast)(a, b), (reference.*op.reference)(a, b), "result");
            for (unsigned i = 0; i < 8; i++) {
                // ASSERT ends the test at the first difference, which keeps one wrong operation
                // from printing thousands of lines.
                ASSERT_EQ(fast.accumulator(i), reference.accumulator(i)) << "lane " << i << " round " << round;
                ASSERT_EQ(fast.carry(i), reference.carry(i)) << "lane " << i << " round " << round;
            }
            // The slices are read by functions of their own, so equal accumulators do not yet
            // prove these readouts equal.
            expect_same(fast.high(), reference.high(), "high slice");
            expect_same(fast.middle(), reference.middle(), "middle slice");
            expect_same(fast.low(), reference.low(), "low slice");
        }
    }
}

TEST(VectorUnitForms, ChainsOfOperationsStayInStep) {
    Lanes random(7);
    // Neither unit is reset during the run: each step works on the accumulator and borrows left by
    // the one before. This reaches states that single steps from a set accumulator may miss.
    Fast fast;
    scalar::VectorUnit reference;
    for (int step = 0; step < 20000; step++) {
        // The mask makes the index non-negative before the cast: lane value -1 gives 255, and 255
        // % 16 picks the last entry, vminu.
        const auto& op = ops[static_cast<size_t>(random.lane() & 0xFF) % std::size(ops)];
        const Vec a = random.vec(), b = random.vec();
        expect_same((fast.*op.fast)(a, b), (reference.*op.reference)(a, b), op.name);
        for (unsigned i = 0; i < 8; i++) {
            // Borrows are not compared directly here; a difference in them shows up in a later
            // operation that uses them.
            ASSERT_EQ(fast.accumulator(i), reference.accumulator(i)) << op.name << " step " << step;
        }
    }
}

TEST(VectorUnitForms, SelectorShufflesMatchTheSelectorTable) {
    Lanes random(3);
    for (unsigned sel = 0; sel < 16; sel++) {
        const Vec v = random.vec();
        expect_same(recomp::rsp::select(v, sel), recomp::rsp::select_lanes(v, sel), "selector");
    }
}

TEST(VectorUnitForms, WholeVectorMemoryAccessMatchesLaneAccess) {
    recomp::RspDataMemory memory;
    for (uint32_t a = 0; a < recomp::rsp_dmem_size; a++) {
        // With an odd multiplier, any 256 neighbouring bytes are all different, so a load from a
        // slightly wrong address cannot pass.
        memory.store_u8(a, static_cast<uint8_t>(a * 13 + 5));
    }
    // The list has aligned, even and odd addresses. A vector at 0xFF0 ends exactly at the end of
    // memory, while 0xFF4 wraps after 12 bytes and 0xFFE after two.
    for (uint32_t addr : {0x000u, 0x5C0u, 0x5C2u, 0x5C3u, 0xFF0u, 0xFF4u, 0xFFEu}) {
        Vec lanes{};
        recomp::rsp::vmem::load_lanes(memory, lanes, addr, 8);
        expect_same(recomp::rsp::vmem::load(memory, addr), lanes, "load");
    }
    Lanes random(11);
    for (uint32_t addr : {0x100u, 0x102u, 0xFF0u, 0xFFCu}) {
        const Vec v = random.vec();
        recomp::rsp::vmem::store(memory, addr, v);
        Vec back{};
        // Read back lane by lane and not with load(), so that matching errors in store() and
        // load() cannot cancel out.
        recomp::rsp::vmem::load_lanes(memory, back, addr, 8);
        expect_same(back, v, "store");
    }
}

// A quad access at a multiple of 16 moves the whole register; elsewhere only the bytes up to the
// next multiple of 16, which the byte-by-byte form is the reference for.
TEST(VectorUnitForms, QuadAccessMatchesByteAccess) {
    namespace vmem = recomp::rsp::vmem;
    Lanes random(17);
    for (uint32_t addr : {0x5C0u, 0x5D0u, 0xFF0u, 0x5C4u, 0x5CAu, 0x5CFu}) {
        SCOPED_TRACE(addr);
        // Two memories with the same contents, one for each form of the store. Comparing them
        // whole also catches bytes written past the boundary.
        recomp::RspDataMemory quad, bytes;
        for (uint32_t a = 0; a < recomp::rsp_dmem_size; a++) {
            quad.store_u8(a, static_cast<uint8_t>(a * 7 + 1));
            bytes.store_u8(a, static_cast<uint8_t>(a * 7 + 1));
        }
        // Address 0x5C4 leaves 12 bytes and 0x5CF a single one, which is only the high half of
        // lane 0.
        const unsigned count = 16 - (addr & 15);
        const Vec v = random.vec();
        vmem::store_quad(quad, addr, v);
        vmem::store_bytes(bytes, v, addr, 0, count);
        EXPECT_EQ(std::memcmp(quad.bytes, bytes.bytes, recomp::rsp_dmem_size), 0);
        Vec from_quad = random.vec();
        // Both registers start with the same random lanes, so bytes the load must leave alone are
        // compared as well.
        Vec from_bytes = from_quad;
        vmem::load_quad(quad, from_quad, addr);
        vmem::load_bytes(quad, from_bytes, addr, 0, count);
        expect_same(from_quad, from_bytes, "load");
    }
}

// The chains the envelope mixer computes without the unit, against the unit: a gain (VMULF) and
// a mix (VMULF then VMACF), from random accumulators, over every weight the direct mix takes.
TEST(VectorUnitForms, DirectProductsAndMixesMatchTheUnit) {
    namespace direct = recomp::rsp::direct;
    Lanes random(2302);
    for (int round = 0; round < 20000; round++) {
        Fast unit = unit_with_random_accumulators(random);
        const Vec a = random.vec(), b = random.vec();
        const Vec product = direct::rounded_product(a, b);
        expect_same(product, unit.vmulf(a, b), "product");

        int16_t w = random.lane();
        // The edge list makes -0x8000 a frequent draw. It is replaced and not skipped, so each
        // round still tests a mix.
        if (!direct::weight_fits(w)) {
            w = 0x7FFF;
        }
        const Vec weight = recomp::rsp::splat(w), o = random.vec(), x = random.vec(), g = random.vec();
        // Called for the accumulator it leaves, not for its result: vmacf below adds x * g to that
        // product, so the two must run in this order on the same unit.
        unit.vmulf(o, weight);
        expect_same(direct::weighted_sum(o, weight, x, g), unit.vmacf(x, g), "mix");
        // Stops after the first bad round, once its lanes have been printed.
        if (HasFailure()) {
            FAIL() << "round " << round;
        }
    }
    // The loop above swaps this weight out, so its rejection is checked here.
    EXPECT_FALSE(direct::weight_fits(-0x8000));
}

// The envelope's volume step without the unit, against the chain on the unit: random volumes and
// rates, with the lanes where products reach the accumulator's limits and the fraction clamps.
TEST(VectorUnitForms, DirectVolumeStepMatchesTheUnit) {
    namespace direct = recomp::rsp::direct;
    Lanes random(2305);
    for (int round = 0; round < 20000; round++) {
        Fast unit = unit_with_random_accumulators(random);
        // Braces evaluate the two draws from left to right, so the seed gives the same volume
        // everywhere.
        const direct::Volume v{random.vec(), random.vec()};
        const Vec rate_whole = random.vec(), rate_fraction = random.vec();
        // The two overloads differ only in the leading unit argument. Both take the same constant
        // input, so neither can disturb the other.
        const direct::Volume on_unit = direct::volume_times_rate(unit, v, rate_whole, rate_fraction);
        const direct::Volume without = direct::volume_times_rate(v, rate_whole, rate_fraction);
        expect_same(without.whole, on_unit.whole, "whole");
        expect_same(without.fraction, on_unit.fraction, "fraction");
        if (HasFailure()) {
            FAIL() << "round " << round;
        }
    }
}

// The ADPCM residuals and the predictor without the unit, against them on the unit: random data
// words, codebook rows, history and scales, and the usual and random constants.
TEST(VectorUnitForms, DirectPredictorAndResidualsMatchTheUnit) {
    namespace rsp = recomp::rsp;
    Lanes random(2303);
    // Each mask picks one four-bit group of a word, and the multiplier of the same lane moves it
    // to the top: for 0xABCD, lane 1 gives 0x0B00 * 0x10 = 0xB000. The casts are needed because
    // 0xF000 does not fit int16_t, and braces reject such a narrowing.
    const Vec masks = {{int16_t(0xF000), 0x0F00, 0x00F0, 0x000F, int16_t(0xF000), 0x0F00, 0x00F0, 0x000F}};
    const Vec multipliers = {{1, 0x10, 0x100, 0x1000, 1, 0x10, 0x100, 0x1000}};
    for (int round = 0; round < 20000; round++) {
        // About half the rounds use the usual constants and feed the residuals on to the
        // predictor. The others take random values throughout, so agreement is not limited to the
        // constants in normal use.
        const bool usual = random.coin();
        const Vec m = usual ? masks : random.vec(), k = usual ? multipliers : random.vec();
        const Vec words = random.vec();
        const unsigned scale = static_cast<unsigned>(random.lane() & 15);
        // The same unit serves the residuals and then the predictor, which therefore starts from
        // whatever accumulator the residuals left.
        Fast unit = unit_with_random_accumulators(random);
        const Vec residuals = rsp::adpcm_residuals_direct(words, m, k, scale);
        expect_same(residuals, rsp::adpcm_residuals(unit, words, m, k, scale), "residuals");

        const Vec c1 = random.vec(), c2 = random.vec(), row = random.vec();
        const rsp::Predictor predictor(c1, c2, usual ? c2 : row);
        const int16_t p2 = random.lane(), p1 = random.lane();
        const Vec direct = usual ? rsp::splat(0x800) : random.vec();
        const Vec sum_scale = usual ? rsp::splat(0x20) : random.vec();
        const Vec x = usual ? residuals : random.vec();
        expect_same(predictor.run_direct(p2, p1, x, direct, sum_scale), predictor.run(unit, p2, p1, x, direct, sum_scale),
                    "samples");
        if (HasFailure()) {
            FAIL() << "round " << round;
        }
    }
}

// The resampler's filter step without the accumulator, against the step on the unit, over random
// samples and taps (with the values where products and sums saturate) and the usual masks.
TEST(VectorUnitForms, DirectResampleFilterMatchesTheUnit) {
    using recomp::rsp::FilterRows;
    // Row r has ones in lanes r and r + 4 and zeros elsewhere, so each lane takes exactly one row:
    // lane 5 takes row 1.
    Vec masks[4];
    for (unsigned r = 0; r < 4; r++) {
        for (unsigned i = 0; i < 8; i++) {
            masks[r].e[i] = (i & 3) == r ? 1 : 0;
        }
    }
    // filter_direct() is given no masks, so comparing it with the unit means something only if
    // these count as the usual ones.
    ASSERT_TRUE(recomp::rsp::usual_merge_masks(masks));
    Lanes random(230);
    for (int round = 0; round < 20000; round++) {
        FilterRows rows;
        for (unsigned r = 0; r < 4; r++) {
            rows.x[r] = random.vec();
            rows.taps[r] = random.vec();
        }
        Fast unit = unit_with_random_accumulators(random);
        // The pass's subtractions leave the carries clear before its filter step.
        unit.vsub(random.vec(), random.vec());
        const Vec on_unit = recomp::rsp::filter_on_unit(unit, rows, masks);
        const Vec direct = recomp::rsp::filter_direct(rows);
        for (unsigned i = 0; i < 8; i++) {
            ASSERT_EQ(direct.e[i], on_unit.e[i]) << "lane " << i << " round " << round;
        }
    }
}

// A pass's next positions and gather addresses without the unit, against them on the unit, with
// the usual lane constants: random lane-7 positions (with integers near the clamp limits),
// pitches, lane offsets and input bases.
TEST(VectorUnitForms, DirectResamplePositionsMatchTheUnit) {
    namespace rsp = recomp::rsp;
    Lanes random(2304);
    rsp::LaneConstants k;
    k.weight = rsp::splat(1);
    k.z = rsp::splat(0);
    k.e = rsp::splat(2);
    k.t = rsp::splat(8);
    // The direct form is passed none of these four constants, so they must have their usual values
    // for the comparison to hold.
    ASSERT_TRUE(rsp::usual_lane_constants(k));
    for (int round = 0; round < 20000; round++) {
        // The offset is an argument of the direct form, so it may vary: the usual 2 to 16 in about
        // half the rounds, random lanes in the rest.
        k.offset = random.coin() ? Vec{{2, 4, 6, 8, 10, 12, 14, 16}} : random.vec();
        rsp::PassPositions previous{random.vec(), random.vec()};
        const uint16_t pitch = static_cast<uint16_t>(random.lane());
        const uint32_t input_base = static_cast<uint16_t>(random.lane());
        Fast unit = unit_with_random_accumulators(random);
        // The unit receives the pitch as a signed lane with the same bits: 0xB000 is passed as
        // -0x5000.
        const rsp::PassPositions on_unit = rsp::next_positions(unit, k, previous, rsp::splat(static_cast<int16_t>(pitch)));
        const rsp::PassPositions direct = rsp::next_positions_direct(k.offset, previous, pitch);
        expect_same(direct.integer, on_unit.integer, "integer");
        expect_same(direct.fraction, on_unit.fraction, "fraction");
        // Each form computes its addresses from its own positions, and the unit carries on with
        // the state left by next_positions.
        const rsp::PassAddresses unit_addresses = rsp::pass_addresses(unit, k, on_unit, input_base);
        const rsp::PassAddresses direct_addresses = rsp::pass_addresses_direct(direct, input_base);
        expect_same(direct_addresses.samples, unit_addresses.samples, "sample addresses");
        expect_same(direct_addresses.filters, unit_addresses.filters, "filter addresses");
        if (HasFailure()) {
            FAIL() << "round " << round;
        }
    }
    // Each entry differs from the usual constants in one value of one lane: the weight in lane 0,
    // z in lane 7, e in lane 3 and t in lane 5. A check that skipped a field would let its entry
    // through.
    const struct {
        unsigned lane;
        int16_t weight, z, e, t;
    } changes[] = {{0, 2, 0, 2, 8}, {7, 1, 1, 2, 8}, {3, 1, 0, 4, 8}, {5, 1, 0, 2, 16}};
    for (const auto& c : changes) {
        // Copied afresh each time, so that the changes do not add up.
        rsp::LaneConstants changed = k;
        changed.weight.e[c.lane] = c.weight;
        changed.z.e[c.lane] = c.z;
        changed.e.e[c.lane] = c.e;
        changed.t.e[c.lane] = c.t;
        EXPECT_FALSE(rsp::usual_lane_constants(changed)) << "lane " << c.lane;
    }
}

TEST(VectorUnitForms, OnlyTheUsualMergeMasksTakeTheDirectFilter) {
    Vec usual[4];
    for (unsigned r = 0; r < 4; r++) {
        for (unsigned i = 0; i < 8; i++) {
            usual[r].e[i] = (i & 3) == r ? 1 : 0;
        }
    }
    // The changes double a one, set a one where a zero belongs, clear a one and turn a one into
    // -1. Each alone must be enough to refuse the direct filter.
    const struct {
        unsigned row, lane;
        int16_t value;
    } changes[] = {{0, 0, 2}, {1, 0, 1}, {3, 7, 0}, {2, 6, -1}};
    for (const auto& c : changes) {
        Vec masks[4] = {usual[0], usual[1], usual[2], usual[3]};
        masks[c.row].e[c.lane] = c.value;
        EXPECT_FALSE(recomp::rsp::usual_merge_masks(masks)) << "row " << c.row << " lane " << c.lane;
    }
}

} // namespace

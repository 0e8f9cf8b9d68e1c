// The vector form of the unit against the lane-by-lane form: random operands and accumulators,
// with lanes pushed to the values where saturation, rounding and carries happen, must give the
// same result, the same three accumulator slices and the same borrows.
#include "recomp_rsp/vector_unit.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

namespace {

using recomp::rsp::Vec;
namespace scalar = recomp::rsp::scalar;
using Fast = recomp::rsp::VectorUnit;

template <class Unit>
using Op = Vec (Unit::*)(const Vec&, const Vec&);

struct NamedOp {
    const char* name;
    Op<Fast> fast;
    Op<scalar::VectorUnit> reference;
};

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

class Lanes {
public:
    explicit Lanes(uint32_t seed) : rng_(seed) {}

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
        static constexpr int64_t edges[] = {0, -1, 0x7FFF0000, 0x80000000, -0x80000000ll, -0x80010000ll,
                                            (int64_t{1} << 47) - 1, -(int64_t{1} << 47), 0xFFFF, 0x8000};
        if (rng_() % 3 == 0) {
            return edges[rng_() % std::size(edges)];
        }
        const int64_t v = static_cast<int64_t>((uint64_t{rng_()} << 32 | rng_()) & 0xFFFFFFFFFFFF);
        return v >= (int64_t{1} << 47) ? v - (int64_t{1} << 48) : v;
    }
    bool coin() { return rng_() & 1; }

private:
    std::mt19937 rng_;
};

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
            Fast fast;
            scalar::VectorUnit reference;
            for (unsigned i = 0; i < 8; i++) {
                const int64_t acc = random.accumulator();
                fast.set_accumulator(i, acc);
                reference.set_accumulator(i, acc);
            }
            // A borrow left by an earlier subtract feeds the additions.
            if (random.coin()) {
                const Vec x = random.vec(), y = random.vec();
                expect_same(fast.vsubc(x, y), reference.vsubc(x, y), "vsubc before");
            }
            const Vec a = random.vec(), b = random.vec();
            expect_same((fast.*op.fast)(a, b), (reference.*op.reference)(a, b), "result");
            for (unsigned i = 0; i < 8; i++) {
                ASSERT_EQ(fast.accumulator(i), reference.accumulator(i)) << "lane " << i << " round " << round;
                ASSERT_EQ(fast.carry(i), reference.carry(i)) << "lane " << i << " round " << round;
            }
            expect_same(fast.high(), reference.high(), "high slice");
            expect_same(fast.middle(), reference.middle(), "middle slice");
            expect_same(fast.low(), reference.low(), "low slice");
        }
    }
}

TEST(VectorUnitForms, ChainsOfOperationsStayInStep) {
    Lanes random(7);
    Fast fast;
    scalar::VectorUnit reference;
    for (int step = 0; step < 20000; step++) {
        const auto& op = ops[static_cast<size_t>(random.lane() & 0xFF) % std::size(ops)];
        const Vec a = random.vec(), b = random.vec();
        expect_same((fast.*op.fast)(a, b), (reference.*op.reference)(a, b), op.name);
        for (unsigned i = 0; i < 8; i++) {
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
        memory.store_u8(a, static_cast<uint8_t>(a * 13 + 5));
    }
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
        recomp::rsp::vmem::load_lanes(memory, back, addr, 8);
        expect_same(back, v, "store");
    }
}

} // namespace

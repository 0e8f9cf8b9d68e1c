/*
 * Checks the vector unit against results worked out by hand. A table of edge operands is run
 * through single operations, each on a new unit with a set accumulator, and both the returned
 * lanes and the accumulator left behind are compared. Further tests read the accumulator slices,
 * follow a borrow from one subtraction into the next, and check the lane selectors. The memory
 * tests share a fixture that fills data memory with a known byte pattern, then look at which bytes
 * loads and stores touch at 16-byte boundaries and at the end of memory.
 */
#include "recomp_rsp/vector_unit.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

namespace {

using recomp::rsp::Vec;
using recomp::rsp::VectorUnit;

using Op = std::function<Vec(VectorUnit&, const Vec&, const Vec&)>;

// One operation with the same operands in all eight lanes. The result is unsigned so that the
// table can give bit patterns such as 0x8000 directly.
struct EdgeCase {
    std::string name;
    Op op;
    int64_t accumulator_before; // lane value of the accumulator before the operation
    int16_t a, b;
    uint16_t result;
    int64_t accumulator_after;
};

Op op(Vec (VectorUnit::*f)(const Vec&, const Vec&)) {
    return [f](VectorUnit& vu, const Vec& a, const Vec& b) { return (vu.*f)(a, b); };
}

constexpr int64_t s48_max = (int64_t{1} << 47) - 1;

TEST(VectorUnit, EdgeOperandsGiveTheConsoleResultAndAccumulator) {
    // VMULF leaves 2 * a * b + 0x8000 in the accumulator and returns its middle slice, clamped.
    // For 32767 * 32767 that is 0x7FFE0002 + 0x8000 = 0x7FFE8002, so 0x7FFE. For -32768 * -32768
    // it is 0x80008000, above the signed range, so 0x7FFF. VADD changes only the low slice: 32767
    // + 1 stores 0x8000 there while the returned lane saturates.
    const EdgeCase cases[] = {
        {"vmulf min*min saturates", op(&VectorUnit::vmulf), 0, -32768, -32768, 0x7FFF, 0x80008000},
        {"vmulf max*max rounds", op(&VectorUnit::vmulf), 0, 32767, 32767, 0x7FFE, 0x7FFE8002},
        {"vmulf tiny negative rounds to 0", op(&VectorUnit::vmulf), 0, -1, 1, 0x0000, 0x7FFE},
        {"vmulf min*max", op(&VectorUnit::vmulf), 0, -32768, 32767, 0x8001, -0x7FFF0000 + 0x8000},
        {"vmacf keeps the sum, clamps the result", op(&VectorUnit::vmacf), 0x80008000, -32768, -32768, 0x7FFF,
         0x100008000},
        {"vmacf to negative saturation", op(&VectorUnit::vmacf), -0x80000000ll, -32768, 32767, 0x8000,
         -0x80000000ll - 0x7FFF0000},
        {"vmudh min*min clamps", op(&VectorUnit::vmudh), 0, -32768, -32768, 0x7FFF, int64_t{1} << 46},
        {"vmudh min*max clamps low", op(&VectorUnit::vmudh), 0, -32768, 32767, 0x8000, -(int64_t{0x3FFF8000} << 16)},
        {"vmadh wraps at 48 bits", op(&VectorUnit::vmadh), s48_max, 1, 1, 0x8000, -(int64_t{1} << 47) + 0xFFFF},
        {"vmadh exact sum", op(&VectorUnit::vmadh), 0x12345, 3, -2, 0xFFFB, 0x12345 - (6 << 16)},
        {"vmudm signed by unsigned", op(&VectorUnit::vmudm), 0, -1, -1, 0xFFFF, -65535},
        {"vmudm min by 0x8000", op(&VectorUnit::vmudm), 0, -32768, -32768, 0xC000, -(int64_t{1} << 30)},
        {"vmadm clamps", op(&VectorUnit::vmadm), int64_t{0x7FFF} << 16, 2, -1, 0x7FFF, (int64_t{0x7FFF} << 16) + 0x1FFFE},
        {"vmudn unsigned by signed", op(&VectorUnit::vmudn), 0, -1, -32768, 0x8000, -int64_t{0xFFFF} * 32768},
        {"vmadn in range gives the low slice", op(&VectorUnit::vmadn), 0x7FFF1230, 2, 2, 0x1234, 0x7FFF1234},
        {"vmadn above range gives 0xFFFF", op(&VectorUnit::vmadn), 0x80000000, 0, 0, 0xFFFF, 0x80000000},
        {"vmadn below range gives 0", op(&VectorUnit::vmadn), -0x80010000ll, 0, 0, 0x0000, -0x80010000ll},
        {"vmudl unsigned high half", op(&VectorUnit::vmudl), 0, -1, -1, 0xFFFE, 0xFFFE},
        {"vadd saturates, low slice wraps", op(&VectorUnit::vadd), 0x123450000, 32767, 1, 0x7FFF, 0x123458000},
        {"vsub saturates", op(&VectorUnit::vsub), 0, -32768, 1, 0x8000, 0x7FFF},
        {"vand", op(&VectorUnit::vand), 0, 0x0FF0, 0x3C3C, 0x0C30, 0x0C30},
        {"vxor", op(&VectorUnit::vxor), 0, 0x0FF0, 0x3C3C, 0x33CC, 0x33CC},
        {"vmax is signed", op(&VectorUnit::vmax), 0, -1, 1, 0x0001, 1},
        {"vminu is unsigned", op(&VectorUnit::vminu), 0, -1, 5, 0x0005, 5},
        {"vminu keeps a small value", op(&VectorUnit::vminu), 0, 3, -32768, 0x0003, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new unit for each case keeps a borrow or accumulator from one row out of the next; the
        // vadd and vsub rows expect no borrow coming in.
        VectorUnit vu;
        for (unsigned i = 0; i < 8; i++) {
            vu.set_accumulator(i, c.accumulator_before);
        }
        const Vec r = c.op(vu, recomp::rsp::splat(c.a), recomp::rsp::splat(c.b));
        for (unsigned i = 0; i < 8; i++) {
            EXPECT_EQ(static_cast<uint16_t>(r.e[i]), c.result) << "lane " << i;
            EXPECT_EQ(vu.accumulator(i), c.accumulator_after) << "lane " << i;
        }
    }
}

TEST(VectorUnit, SlicesReadTheAccumulator) {
    VectorUnit vu;
    // A negative value wider than 32 bits, so the sign reaches the high slice: the three slices
    // are 0xFFED, 0xCBA9 and 0x8766.
    vu.set_accumulator(0, -(int64_t{0x123456789A}));
    const int64_t acc = vu.accumulator(0);
    EXPECT_EQ(vu.high().e[0], static_cast<int16_t>(acc >> 32));
    EXPECT_EQ(vu.middle().e[0], static_cast<int16_t>(acc >> 16));
    EXPECT_EQ(vu.low().e[0], static_cast<int16_t>(acc));
}

TEST(VectorUnit, SubtractWithBorrowFeedsTheNextSubtractOnce) {
    VectorUnit vu;
    const Vec zero{}, one = recomp::rsp::splat(1);
    const Vec low = vu.vsubc(zero, one);
    EXPECT_EQ(static_cast<uint16_t>(low.e[0]), 0xFFFF);
    EXPECT_TRUE(vu.carry(0));
    // 0 - 0 less the pending borrow is -1. vsub also uses the borrow up, so the same call gives 0
    // the next time.
    EXPECT_EQ(vu.vsub(zero, zero).e[0], -1);
    EXPECT_FALSE(vu.carry(0));
    EXPECT_EQ(vu.vsub(zero, zero).e[0], 0);
    vu.vsubc(one, zero);
    EXPECT_FALSE(vu.carry(0));
}

TEST(VectorUnit, ElementSelectorsRepeatLanes) {
    // Each value is 10 plus its lane number, so a result shows which lane it came from.
    const Vec v{{10, 11, 12, 13, 14, 15, 16, 17}};
    // Selectors 0 and 1 keep the order, 2 and 3 repeat one lane of each pair, 4 and 7 one lane of
    // each half, and 8 and 15 a single lane. Selector 7 takes lanes 3 and 7, hence 13 and 17.
    const struct {
        unsigned sel;
        Vec expect;
    } cases[] = {
        {0, {{10, 11, 12, 13, 14, 15, 16, 17}}}, {1, {{10, 11, 12, 13, 14, 15, 16, 17}}},
        {2, {{10, 10, 12, 12, 14, 14, 16, 16}}}, {3, {{11, 11, 13, 13, 15, 15, 17, 17}}},
        {4, {{10, 10, 10, 10, 14, 14, 14, 14}}}, {7, {{13, 13, 13, 13, 17, 17, 17, 17}}},
        {8, {{10, 10, 10, 10, 10, 10, 10, 10}}}, {15, {{17, 17, 17, 17, 17, 17, 17, 17}}},
    };
    for (const auto& c : cases) {
        const Vec r = recomp::rsp::select(v, c.sel);
        EXPECT_EQ(0, std::memcmp(r.e, c.expect.e, sizeof r.e)) << "selector " << c.sel;
    }
}

class VectorMemory : public ::testing::Test {
protected:
    void SetUp() override {
        for (uint32_t a = 0; a < recomp::rsp_dmem_size; a++) {
            // Neighbouring bytes differ, so a load that is off by one byte gives other values.
            memory.store_u8(a, static_cast<uint8_t>(a * 7 + 1));
        }
    }
    // Puts the byte at the lower address in the high half: at(0x5C8) is 0x7980, from the bytes
    // 0x79 and 0x80.
    uint16_t at(uint32_t a) const {
        return static_cast<uint16_t>((memory.load_u8(a) << 8) | memory.load_u8(a + 1));
    }

    recomp::RspDataMemory memory;
};

TEST_F(VectorMemory, LoneQuadLoadFillsOnlyTheFirstLanes) {
    // Filled with -1 so that lanes the load must not touch can be recognised. From 0x5C8 there are
    // eight bytes up to the boundary, which is four lanes.
    Vec v = recomp::rsp::splat(-1);
    recomp::rsp::vmem::load_quad(memory, v, 0x5C8);
    for (unsigned i = 0; i < 4; i++) {
        EXPECT_EQ(static_cast<uint16_t>(v.e[i]), at(0x5C8 + 2 * i));
    }
    for (unsigned i = 4; i < 8; i++) {
        EXPECT_EQ(v.e[i], -1);
    }
}

TEST_F(VectorMemory, QuadThenRestIsTheWholeUnalignedVector) {
    Vec v{};
    // The quad load brings the 13 bytes up to 0x5CF, and the rest load, addressed 16 bytes further
    // on, the three from 0x5D0. Lane 6 gets its high byte from the first and its low byte from the
    // second, so both are needed.
    recomp::rsp::vmem::load_quad(memory, v, 0x5C3);
    recomp::rsp::vmem::load_rest(memory, v, 0x5D3);
    const Vec whole = recomp::rsp::vmem::load(memory, 0x5C3);
    for (unsigned i = 0; i < 8; i++) {
        EXPECT_EQ(v.e[i], whole.e[i]);
        EXPECT_EQ(static_cast<uint16_t>(v.e[i]), at(0x5C3 + 2 * i));
    }
}

TEST_F(VectorMemory, WholeVectorAccessWrapsAtFourKilobytes) {
    const Vec v{{1, 2, 3, 4, 5, 6, 7, 8}};
    // Eight bytes fit before the end of memory, so lanes 4 to 7 continue at address 0.
    recomp::rsp::vmem::store(memory, 0xFF8, v);
    EXPECT_EQ(at(0xFF8), 1);
    EXPECT_EQ(at(0xFFE), 4);
    EXPECT_EQ(at(0x000), 5);
    EXPECT_EQ(at(0x006), 8);
    const Vec back = recomp::rsp::vmem::load(memory, 0xFF8);
    EXPECT_EQ(0, std::memcmp(back.e, v.e, sizeof v.e));
}

TEST_F(VectorMemory, LoneQuadStoreWritesUpToTheBoundaryOnly) {
    const uint16_t before = at(0x5D0);
    // Seven bytes remain before 0x5D0: three lanes and the high byte of the fourth. The pattern
    // holds 0x80 to 0xAA there, never zero, so the zeros found below must come from this store.
    recomp::rsp::vmem::store_quad(memory, 0x5C9, recomp::rsp::splat(0));
    for (uint32_t a = 0x5C9; a < 0x5D0; a++) {
        EXPECT_EQ(memory.load_u8(a), 0);
    }
    EXPECT_EQ(at(0x5D0), before);
}

} // namespace

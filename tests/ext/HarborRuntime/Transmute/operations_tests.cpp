/*
 * Checks the static operation tables that drive translation: how many rows they hold, which
 * instruction ids key them, and what chosen rows say. Rows are looked up by InstrId and compared
 * field by field with expected values written out here, so no code is generated or run. A wrong
 * operand, transform or check flag thus shows up as a table failure under its mnemonic. Just the
 * negu check decodes a real instruction word, and it sets up the decoder first.
 */
#include <gtest/gtest.h>

#include "Transmute/operations.hpp"

namespace Transmute {
namespace {

// Exact counts make a lost or added row fail here even when no other test looks at its id. A
// deliberate change to a table has to change its number too.
TEST(OperationTables, HoldEveryRow) {
    EXPECT_EQ(unary_operations.size(), 35u);
    EXPECT_EQ(binary_operations.size(), 92u);
    EXPECT_EQ(branch_operations.size(), 20u);
    EXPECT_EQ(store_operations.size(), 10u);
}

// The pseudo forms switched off before translation never reach the tables; b is handled by the
// translation as a jump; negu stays on and so needs its row.
TEST(OperationTables, KeyOnTheNamesTheConfiguredDecoderProduces) {
    // The four lookups are joined, so an id found in any one table fails, and the mnemonic in the
    // message tells which id it was.
    for (InstrId id : {InstrId::Beqz, InstrId::Bnez, InstrId::Move, InstrId::Not, InstrId::Bal, InstrId::B}) {
        EXPECT_FALSE(binary_operations.count(id) || unary_operations.count(id) || branch_operations.count(id) ||
                     store_operations.count(id))
            << mnemonic(id);
    }
    // Has to come before the Instruction below is built and asked for its id. The word 0x00052023
    // splits into rs 0, rt 5, rd 4 and function 0x23, which is subu with register zero on the
    // left.
    init_instruction_decoder();
    // subu a0,zero,a1 decodes as negu and shares subu's record.
    Instruction negu(0x00052023, 0);
    // Stops the test on another id. Were the word decoded as plain subu, the checks below would
    // compare subu's row with itself and prove nothing about negu.
    ASSERT_EQ(negu.id(), InstrId::Negu);
    const BinaryOperation& op = binary_operations.at(negu.id());
    const BinaryOperation& subu = binary_operations.at(InstrId::Subu);
    EXPECT_EQ(op.kind, BinaryKind::Sub32);
    // The left operand is compared with subu's own row rather than a fixed kind. Since that
    // register is zero in a negu word, plain subtraction gives the negation: with 7 in a1 the
    // result is 0 - 7 = -7.
    EXPECT_EQ(op.operands.operands[0], subu.operands.operands[0]);
    EXPECT_EQ(op.operands.operands[1], OperandKind::Rt);
}

TEST(OperationTables, OperandsAndTransformsOfTheEdgeRows) {
    // Each transform applies to the operand named after it, and the order of operands matters.
    // Srav shifts rt by rs, with the amount cut to five bits, so 33 shifts by 1; Dsrl32 adds 32 to
    // its encoded amount, so 4 shifts by 36. The immediate kind matters as well: 0xFFFF is 65535
    // for andi but -1 for daddiu.
    struct BinaryCase {
        InstrId id;
        BinaryKind kind;
        OperandKind output;
        UnaryKind t1;
        OperandKind o1;
        UnaryKind t2;
        OperandKind o2;
        // Expected check_fr and check_nan. They vary independently of the operand types: DivS
        // wants both, the compares and Ldc1 want the first alone, and Lwc1 wants neither.
        bool fr, nan;
    } binary[] = {
        // sltiu compares the register as unsigned with the sign-extended immediate.
        {InstrId::Sltiu, BinaryKind::Less, OperandKind::Rt, UnaryKind::ToU64, OperandKind::Rs, UnaryKind::None,
         OperandKind::ImmSigned16, false, false},
        {InstrId::Andi, BinaryKind::And, OperandKind::Rt, UnaryKind::None, OperandKind::Rs, UnaryKind::None,
         OperandKind::ImmUnsigned16, false, false},
        {InstrId::Daddiu, BinaryKind::Add64, OperandKind::Rt, UnaryKind::None, OperandKind::Rs, UnaryKind::None,
         OperandKind::ImmSigned16, false, false},
        {InstrId::Lbu, BinaryKind::Load8Unsigned, OperandKind::Rt, UnaryKind::None, OperandKind::Rs, UnaryKind::None,
         OperandKind::ImmSigned16, false, false},
        {InstrId::Srav, BinaryKind::ShiftRightArith32, OperandKind::Rd, UnaryKind::ToS64, OperandKind::Rt,
         UnaryKind::Mask5, OperandKind::Rs, false, false},
        {InstrId::Dsrl32, BinaryKind::ShiftRightLogical64, OperandKind::Rd, UnaryKind::ToU64, OperandKind::Rt,
         UnaryKind::None, OperandKind::ShiftAmountPlus32, false, false},
        {InstrId::CUnS, BinaryKind::False, OperandKind::Cop1Condition, UnaryKind::None, OperandKind::FsSingle,
         UnaryKind::None, OperandKind::FtSingle, true, false},
        {InstrId::CFS, BinaryKind::False, OperandKind::Cop1Condition, UnaryKind::None, OperandKind::FsSingle,
         UnaryKind::None, OperandKind::FtSingle, true, false},
        {InstrId::CUeqD, BinaryKind::EqualDouble, OperandKind::Cop1Condition, UnaryKind::None, OperandKind::FsDouble,
         UnaryKind::None, OperandKind::FtDouble, true, false},
        {InstrId::CNgtD, BinaryKind::LessEqualDouble, OperandKind::Cop1Condition, UnaryKind::None,
         OperandKind::FsDouble, UnaryKind::None, OperandKind::FtDouble, true, false},
        {InstrId::DivS, BinaryKind::DivFloat, OperandKind::FdSingle, UnaryKind::None, OperandKind::FsSingle,
         UnaryKind::None, OperandKind::FtSingle, true, true},
        {InstrId::Ldc1, BinaryKind::Load64, OperandKind::FtBits64, UnaryKind::None, OperandKind::Rs, UnaryKind::None,
         OperandKind::ImmSigned16, true, false},
        {InstrId::Lwc1, BinaryKind::Load32, OperandKind::FtLow32, UnaryKind::None, OperandKind::Rs, UnaryKind::None,
         OperandKind::ImmSigned16, false, false},
    };
    for (const BinaryCase& c : binary) {
        const BinaryOperation& op = binary_operations.at(c.id);
        // Lives for one pass of the loop and adds the mnemonic to any failure of the eight checks
        // below, which would otherwise show bare enum values.
        SCOPED_TRACE(std::string(mnemonic(c.id)));
        EXPECT_EQ(op.kind, c.kind);
        EXPECT_EQ(op.output, c.output);
        EXPECT_EQ(op.operands.transforms[0], c.t1);
        EXPECT_EQ(op.operands.operands[0], c.o1);
        EXPECT_EQ(op.operands.transforms[1], c.t2);
        EXPECT_EQ(op.operands.operands[1], c.o2);
        EXPECT_EQ(op.check_fr, c.fr);
        EXPECT_EQ(op.check_nan, c.nan);
    }

    // A kind of None moves the value unconverted, as Mtc1 and Dmtc1 do; those two differ in the
    // output, low word against all 64 bits. Mfc1 needs ToInt32 because the word is sign-extended
    // into a wider register: 0x80000000 becomes 0xFFFFFFFF80000000.
    struct UnaryCase {
        InstrId id;
        UnaryKind kind;
        OperandKind output, input;
        bool fr, nan;
    } unary[] = {
        {InstrId::Mfc1, UnaryKind::ToInt32, OperandKind::Rt, OperandKind::FsLow32, false, false},
        {InstrId::Mtc1, UnaryKind::None, OperandKind::FsLow32, OperandKind::Rt, false, false},
        {InstrId::Dmtc1, UnaryKind::None, OperandKind::FsBits64, OperandKind::Rt, false, false},
        {InstrId::Lui, UnaryKind::LoadUpper, OperandKind::Rt, OperandKind::ImmUnsigned16, false, false},
        {InstrId::CvtLS, UnaryKind::CvtLS, OperandKind::FdBits64, OperandKind::FsSingle, true, true},
        {InstrId::TruncWD, UnaryKind::TruncWD, OperandKind::FdLow32, OperandKind::FsDouble, true, false},
    };
    for (const UnaryCase& c : unary) {
        const UnaryOperation& op = unary_operations.at(c.id);
        SCOPED_TRACE(std::string(mnemonic(c.id)));
        EXPECT_EQ(op.kind, c.kind);
        EXPECT_EQ(op.output, c.output);
        EXPECT_EQ(op.input, c.input);
        EXPECT_EQ(op.check_fr, c.fr);
        EXPECT_EQ(op.check_nan, c.nan);
    }
    // No row uses the 64-bit float-to-integer roundings, whose instructions stay unhandled.
    for (InstrId id : {InstrId::TruncLS, InstrId::RoundLD, InstrId::CeilLS, InstrId::FloorLD})
        EXPECT_FALSE(unary_operations.count(id)) << mnemonic(id);
}

TEST(OperationTables, BranchesAndStores) {
    const BranchOperation& bgezall = branch_operations.at(InstrId::Bgezall);
    EXPECT_EQ(bgezall.comparison, BinaryKind::GreaterEqual);
    // The signed view is what gives the comparison with zero a meaning. Read as unsigned, -1 would
    // be a huge positive number and the branch would be taken for every value.
    EXPECT_EQ(bgezall.operands.transforms[0], UnaryKind::ToS64);
    EXPECT_EQ(bgezall.operands.operands[1], OperandKind::Zero);
    EXPECT_TRUE(bgezall.link);
    EXPECT_TRUE(bgezall.likely);
    const BranchOperation& bc1t = branch_operations.at(InstrId::Bc1t);
    EXPECT_EQ(bc1t.comparison, BinaryKind::NotEqual);
    EXPECT_EQ(bc1t.operands.operands[0], OperandKind::Cop1Condition);
    // Fails if either flag is set, so bc1t must neither write a return address nor skip its delay
    // slot when not taken.
    EXPECT_FALSE(bc1t.link || bc1t.likely);
    EXPECT_EQ(branch_operations.at(InstrId::Bne).operands.operands[1], OperandKind::Rt);

    EXPECT_EQ(store_operations.at(InstrId::Sdc1).kind, StoreKind::StoreFloat64);
    EXPECT_EQ(store_operations.at(InstrId::Sdc1).value, OperandKind::FtBits64);
    EXPECT_EQ(store_operations.at(InstrId::Swc1).value, OperandKind::FtLow32);
    EXPECT_EQ(store_operations.at(InstrId::Swr).kind, StoreKind::Store32Right);
    // Pins the numeric values of the enumerators. Putting a new implicitly numbered one ahead of
    // Store8 would move it from 7 to 8 and fail here.
    EXPECT_EQ(static_cast<uint32_t>(StoreKind::Store8), 7u);
    EXPECT_EQ(static_cast<uint32_t>(BinaryKind::False), 46u);
    EXPECT_EQ(static_cast<uint32_t>(UnaryKind::FloorLD), 40u);
    EXPECT_EQ(static_cast<uint32_t>(OperandKind::Zero), 25u);
}

} // namespace
} // namespace Transmute

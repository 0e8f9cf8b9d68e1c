/*
 * Describes MIPS instructions as data: for each identifier, which operation to perform, where its
 * operands come from, how they are converted first and where the result goes. Small constexpr
 * helpers build the rows, which are grouped by shape into unary, binary, branch, store and trap
 * arrays. At program start each array is copied into a hash map, and an array of pointers into
 * that map is then filled so that a lookup is a single index. The find functions at the end read
 * those pointer arrays and return null for an instruction without a row. The maps must be defined
 * before the pointer arrays, which are built from them.
 */
#include "Transmute/operations.hpp"

#include <array>
#include <utility>

namespace Transmute {
namespace {

using enum OperandKind;
using U = UnaryKind;
using Bk = BinaryKind;
using I = InstrId;

// Short names keep the flag columns of the rows narrow. Their meaning depends on the helper: fr
// and nan in un and bin, link and likely in br.
constexpr bool yes = true, no = false;

// The output comes before the input, here and in the other helpers that name both, so a row reads
// like an assignment from right to left.
constexpr UnaryOperation un(UnaryKind kind, OperandKind out, OperandKind in, bool fr, bool nan) {
    return {kind, out, in, fr, nan};
}

// Each conversion stands directly before the operand it applies to: t1 acts on o1, t2 on o2. The
// two flags default to no, so integer rows leave them out.
constexpr BinaryOperation bin(BinaryKind kind, OperandKind out, UnaryKind t1, OperandKind o1, UnaryKind t2,
                              OperandKind o2, bool fr = no, bool nan = no) {
    // The record groups the two conversions and then the two operands, unlike the parameter list.
    // fr and nan are both bool, so swapping them would still compile.
    return {kind, out, {{t1, t2}, {o1, o2}}, fr, nan};
}

// Only the first operand can be given a conversion; the second is always compared as it is. That
// suffices for the rows below, whose second operand is Zero or Rt.
constexpr BranchOperation br(BinaryKind cmp, UnaryKind t1, OperandKind o1, OperandKind o2, bool link, bool likely) {
    return {cmp, {{t1, U::None}, {o1, o2}}, link, likely};
}

// Register-register, register-immediate and load shapes shared by many rows.
constexpr BinaryOperation rrr(BinaryKind k) { return bin(k, Rd, U::None, Rs, U::None, Rt); }
// The immediate's kind is a parameter because arithmetic and loads sign-extend it while andi, ori
// and xori zero-extend it. For 0xFFFF, addiu adds -1 but ori sets just the low sixteen bits.
constexpr BinaryOperation rri(BinaryKind k, OperandKind imm) { return bin(k, Rt, U::None, Rs, U::None, imm); }
// The operands are the reverse of rrr's: the value is in Rt and the count in Rs. The mask on the
// count is needed because the register can hold any number: with 35 in Rs, sllv shifts by 35 & 31
// = 3, while dsllv, masking with six bits, shifts by 35.
constexpr BinaryOperation shift_v(BinaryKind k, UnaryKind t1, UnaryKind mask) { return bin(k, Rd, t1, Rt, mask, Rs); }
// No mask is needed, as the amount is a five-bit field of the instruction, 0 to 31. The forms
// ending in 32 add 32 to reach 32 to 63, so dsll32 with a field of 4 shifts by 36. The sra row
// converts with ToS64, not to 32 bits, because the whole register is shifted: 0x180000000 shifted
// by 4 gives 0x18000000, where shifting the low word alone would give 0xF8000000.
constexpr BinaryOperation shift_sa(BinaryKind k, UnaryKind t1, OperandKind amount) {
    return bin(k, Rd, t1, Rt, U::None, amount);
}
// Both flags are set for every three-operand float operation, in contrast to fcmp, which sets fr
// alone.
constexpr BinaryOperation fp3(BinaryKind k, OperandKind d, OperandKind s, OperandKind t) {
    return bin(k, d, U::None, s, U::None, t, yes, yes);
}
// The result goes to the condition flag and not to a register; the bc1f and bc1t rows read it back
// by comparing it with Zero.
constexpr BinaryOperation fcmp(BinaryKind k, OperandKind s, OperandKind t) {
    return bin(k, Cop1Condition, U::None, s, U::None, t, yes, no);
}
// Sets fr for every row built with it and leaves nan to the row. The moves between integer and
// float registers call un directly instead, since they have both flags clear.
constexpr UnaryOperation fp2(UnaryKind k, OperandKind d, OperandKind s, bool nan) { return un(k, d, s, yes, nan); }

// Mind the direction of the register moves: mtc1 and dmtc1 write the float register from Rt, mfc1
// and dmfc1 the reverse. Of these four only mfc1 has a conversion, ToInt32, because it puts a
// 32-bit value into a 64-bit register.
constexpr std::pair<InstrId, UnaryOperation> kUnary[] = {
    {I::Lui, un(U::LoadUpper, Rt, ImmUnsigned16, no, no)},
    {I::Mthi, un(U::None, Hi, Rs, no, no)},
    {I::Mtlo, un(U::None, Lo, Rs, no, no)},
    {I::Mfhi, un(U::None, Rd, Hi, no, no)},
    {I::Mflo, un(U::None, Rd, Lo, no, no)},
    {I::Mtc1, un(U::None, FsLow32, Rt, no, no)},
    {I::Mfc1, un(U::ToInt32, Rt, FsLow32, no, no)},
    {I::Dmtc1, un(U::None, FsBits64, Rt, no, no)},
    {I::Dmfc1, un(U::None, Rt, FsBits64, no, no)},
    {I::MovS, fp2(U::None, FdSingle, FsSingle, no)},
    {I::MovD, fp2(U::None, FdDouble, FsDouble, no)},
    {I::NegS, fp2(U::NegFloat, FdSingle, FsSingle, yes)},
    {I::NegD, fp2(U::NegDouble, FdDouble, FsDouble, yes)},
    {I::AbsS, fp2(U::AbsFloat, FdSingle, FsSingle, yes)},
    {I::AbsD, fp2(U::AbsDouble, FdDouble, FsDouble, yes)},
    {I::SqrtS, fp2(U::SqrtFloat, FdSingle, FsSingle, yes)},
    {I::SqrtD, fp2(U::SqrtDouble, FdDouble, FsDouble, yes)},
    {I::CvtSW, fp2(U::CvtSW, FdSingle, FsLow32, no)},
    {I::CvtWS, fp2(U::CvtWS, FdLow32, FsSingle, no)},
    {I::CvtDW, fp2(U::CvtDW, FdDouble, FsLow32, no)},
    {I::CvtWD, fp2(U::CvtWD, FdLow32, FsDouble, no)},
    {I::CvtDS, fp2(U::CvtDS, FdDouble, FsSingle, yes)},
    {I::CvtSD, fp2(U::CvtSD, FdSingle, FsDouble, yes)},
    {I::CvtDL, fp2(U::CvtDL, FdDouble, FsBits64, no)},
    {I::CvtLD, fp2(U::CvtLD, FdBits64, FsDouble, yes)},
    {I::CvtSL, fp2(U::CvtSL, FdSingle, FsBits64, no)},
    {I::CvtLS, fp2(U::CvtLS, FdBits64, FsSingle, yes)},
    {I::TruncWS, fp2(U::TruncWS, FdLow32, FsSingle, no)},
    {I::TruncWD, fp2(U::TruncWD, FdLow32, FsDouble, no)},
    {I::RoundWS, fp2(U::RoundWS, FdLow32, FsSingle, no)},
    {I::RoundWD, fp2(U::RoundWD, FdLow32, FsDouble, no)},
    {I::CeilWS, fp2(U::CeilWS, FdLow32, FsSingle, no)},
    {I::CeilWD, fp2(U::CeilWD, FdLow32, FsDouble, no)},
    {I::FloorWS, fp2(U::FloorWS, FdLow32, FsSingle, no)},
    {I::FloorWD, fp2(U::FloorWD, FdLow32, FsDouble, no)},
};

// Loads belong here because they take two inputs, base and offset, and produce one result. The
// left and right loads also merge with the old value of Rt, which the row does not list. Signed
// and unsigned comparisons share Less and differ only in the conversions: with -1 in Rs and 1 in
// Rt, slt gives 1 and sltu gives 0. Many of these integer rows have a counterpart in
// live_templates.cpp that must compute the same result, so change both together.
constexpr std::pair<InstrId, BinaryOperation> kBinary[] = {
    {I::Addu, rrr(Bk::Add32)},
    {I::Add, rrr(Bk::Add32)},
    // negu is subu with rs = 0, which the decoder names on its own.
    {I::Negu, rrr(Bk::Sub32)},
    {I::Subu, rrr(Bk::Sub32)},
    {I::Sub, rrr(Bk::Sub32)},
    {I::Daddu, rrr(Bk::Add64)},
    {I::Dadd, rrr(Bk::Add64)},
    {I::Dsubu, rrr(Bk::Sub64)},
    {I::Dsub, rrr(Bk::Sub64)},
    {I::Addi, rri(Bk::Add32, ImmSigned16)},
    {I::Addiu, rri(Bk::Add32, ImmSigned16)},
    {I::Daddi, rri(Bk::Add64, ImmSigned16)},
    {I::Daddiu, rri(Bk::Add64, ImmSigned16)},
    {I::And, rrr(Bk::And)},
    {I::Or, rrr(Bk::Or)},
    {I::Nor, rrr(Bk::Nor)},
    {I::Xor, rrr(Bk::Xor)},
    {I::Andi, rri(Bk::And, ImmUnsigned16)},
    {I::Ori, rri(Bk::Or, ImmUnsigned16)},
    {I::Xori, rri(Bk::Xor, ImmUnsigned16)},
    {I::Sllv, shift_v(Bk::ShiftLeft32, U::None, U::Mask5)},
    {I::Dsllv, shift_v(Bk::ShiftLeft64, U::None, U::Mask6)},
    {I::Srlv, shift_v(Bk::ShiftRightLogical32, U::ToU32, U::Mask5)},
    {I::Dsrlv, shift_v(Bk::ShiftRightLogical64, U::ToU64, U::Mask6)},
    {I::Srav, shift_v(Bk::ShiftRightArith32, U::ToS64, U::Mask5)},
    {I::Dsrav, shift_v(Bk::ShiftRightArith64, U::ToS64, U::Mask6)},
    {I::Sll, shift_sa(Bk::ShiftLeft32, U::None, ShiftAmount)},
    {I::Dsll, shift_sa(Bk::ShiftLeft64, U::None, ShiftAmount)},
    {I::Dsll32, shift_sa(Bk::ShiftLeft64, U::None, ShiftAmountPlus32)},
    {I::Srl, shift_sa(Bk::ShiftRightLogical32, U::ToU32, ShiftAmount)},
    {I::Dsrl, shift_sa(Bk::ShiftRightLogical64, U::ToU64, ShiftAmount)},
    {I::Dsrl32, shift_sa(Bk::ShiftRightLogical64, U::ToU64, ShiftAmountPlus32)},
    {I::Sra, shift_sa(Bk::ShiftRightArith32, U::ToS64, ShiftAmount)},
    {I::Dsra, shift_sa(Bk::ShiftRightArith64, U::ToS64, ShiftAmount)},
    {I::Dsra32, shift_sa(Bk::ShiftRightArith64, U::ToS64, ShiftAmountPlus32)},
    {I::Slt, bin(Bk::Less, Rd, U::ToS64, Rs, U::ToS64, Rt)},
    {I::Sltu, bin(Bk::Less, Rd, U::ToU64, Rs, U::ToU64, Rt)},
    {I::Slti, bin(Bk::Less, Rt, U::ToS64, Rs, U::None, ImmSigned16)},
    // The immediate is sign-extended, then compared as unsigned.
    {I::Sltiu, bin(Bk::Less, Rt, U::ToU64, Rs, U::None, ImmSigned16)},
    {I::AddS, fp3(Bk::AddFloat, FdSingle, FsSingle, FtSingle)},
    {I::SubS, fp3(Bk::SubFloat, FdSingle, FsSingle, FtSingle)},
    {I::MulS, fp3(Bk::MulFloat, FdSingle, FsSingle, FtSingle)},
    {I::DivS, fp3(Bk::DivFloat, FdSingle, FsSingle, FtSingle)},
    {I::AddD, fp3(Bk::AddDouble, FdDouble, FsDouble, FtDouble)},
    {I::SubD, fp3(Bk::SubDouble, FdDouble, FsDouble, FtDouble)},
    {I::MulD, fp3(Bk::MulDouble, FdDouble, FsDouble, FtDouble)},
    {I::DivD, fp3(Bk::DivDouble, FdDouble, FsDouble, FtDouble)},
    // The sixteen conditions collapse onto four: the false and unordered ones never set the
    // flag, the signalling and unordered variants compare like the ordered ones.
    {I::CFS, fcmp(Bk::False, FsSingle, FtSingle)},
    {I::CSfS, fcmp(Bk::False, FsSingle, FtSingle)},
    {I::CUnS, fcmp(Bk::False, FsSingle, FtSingle)},
    {I::CNgleS, fcmp(Bk::False, FsSingle, FtSingle)},
    {I::CEqS, fcmp(Bk::EqualFloat, FsSingle, FtSingle)},
    {I::CSeqS, fcmp(Bk::EqualFloat, FsSingle, FtSingle)},
    {I::CUeqS, fcmp(Bk::EqualFloat, FsSingle, FtSingle)},
    {I::CNglS, fcmp(Bk::EqualFloat, FsSingle, FtSingle)},
    {I::COltS, fcmp(Bk::LessFloat, FsSingle, FtSingle)},
    {I::CLtS, fcmp(Bk::LessFloat, FsSingle, FtSingle)},
    {I::CUltS, fcmp(Bk::LessFloat, FsSingle, FtSingle)},
    {I::CNgeS, fcmp(Bk::LessFloat, FsSingle, FtSingle)},
    {I::COleS, fcmp(Bk::LessEqualFloat, FsSingle, FtSingle)},
    {I::CLeS, fcmp(Bk::LessEqualFloat, FsSingle, FtSingle)},
    {I::CUleS, fcmp(Bk::LessEqualFloat, FsSingle, FtSingle)},
    {I::CNgtS, fcmp(Bk::LessEqualFloat, FsSingle, FtSingle)},
    {I::CFD, fcmp(Bk::False, FsDouble, FtDouble)},
    {I::CSfD, fcmp(Bk::False, FsDouble, FtDouble)},
    {I::CUnD, fcmp(Bk::False, FsDouble, FtDouble)},
    {I::CNgleD, fcmp(Bk::False, FsDouble, FtDouble)},
    {I::CEqD, fcmp(Bk::EqualDouble, FsDouble, FtDouble)},
    {I::CSeqD, fcmp(Bk::EqualDouble, FsDouble, FtDouble)},
    {I::CUeqD, fcmp(Bk::EqualDouble, FsDouble, FtDouble)},
    {I::CNglD, fcmp(Bk::EqualDouble, FsDouble, FtDouble)},
    {I::COltD, fcmp(Bk::LessDouble, FsDouble, FtDouble)},
    {I::CLtD, fcmp(Bk::LessDouble, FsDouble, FtDouble)},
    {I::CUltD, fcmp(Bk::LessDouble, FsDouble, FtDouble)},
    {I::CNgeD, fcmp(Bk::LessDouble, FsDouble, FtDouble)},
    {I::COleD, fcmp(Bk::LessEqualDouble, FsDouble, FtDouble)},
    {I::CLeD, fcmp(Bk::LessEqualDouble, FsDouble, FtDouble)},
    {I::CUleD, fcmp(Bk::LessEqualDouble, FsDouble, FtDouble)},
    {I::CNgtD, fcmp(Bk::LessEqualDouble, FsDouble, FtDouble)},
    {I::Ld, rri(Bk::Load64, ImmSigned16)},
    {I::Lw, rri(Bk::Load32, ImmSigned16)},
    {I::Lwu, rri(Bk::Load32Unsigned, ImmSigned16)},
    {I::Lh, rri(Bk::Load16, ImmSigned16)},
    {I::Lhu, rri(Bk::Load16Unsigned, ImmSigned16)},
    {I::Lb, rri(Bk::Load8, ImmSigned16)},
    {I::Lbu, rri(Bk::Load8Unsigned, ImmSigned16)},
    {I::Ldl, rri(Bk::Load64Left, ImmSigned16)},
    {I::Ldr, rri(Bk::Load64Right, ImmSigned16)},
    {I::Lwl, rri(Bk::Load32Left, ImmSigned16)},
    {I::Lwr, rri(Bk::Load32Right, ImmSigned16)},
    {I::Lwc1, bin(Bk::Load32, FtLow32, U::None, Rs, U::None, ImmSigned16)},
    {I::Ldc1, bin(Bk::Load64, FtBits64, U::None, Rs, U::None, ImmSigned16, yes, no)},
};

constexpr std::pair<InstrId, BranchOperation> kBranch[] = {
    {I::Beq, br(Bk::Equal, U::None, Rs, Rt, no, no)},
    {I::Beql, br(Bk::Equal, U::None, Rs, Rt, no, yes)},
    {I::Bne, br(Bk::NotEqual, U::None, Rs, Rt, no, no)},
    {I::Bnel, br(Bk::NotEqual, U::None, Rs, Rt, no, yes)},
    {I::Bgez, br(Bk::GreaterEqual, U::ToS64, Rs, Zero, no, no)},
    {I::Bgezl, br(Bk::GreaterEqual, U::ToS64, Rs, Zero, no, yes)},
    {I::Bgtz, br(Bk::Greater, U::ToS64, Rs, Zero, no, no)},
    {I::Bgtzl, br(Bk::Greater, U::ToS64, Rs, Zero, no, yes)},
    {I::Blez, br(Bk::LessEqual, U::ToS64, Rs, Zero, no, no)},
    {I::Blezl, br(Bk::LessEqual, U::ToS64, Rs, Zero, no, yes)},
    {I::Bltz, br(Bk::Less, U::ToS64, Rs, Zero, no, no)},
    {I::Bltzl, br(Bk::Less, U::ToS64, Rs, Zero, no, yes)},
    {I::Bgezal, br(Bk::GreaterEqual, U::ToS64, Rs, Zero, yes, no)},
    {I::Bgezall, br(Bk::GreaterEqual, U::ToS64, Rs, Zero, yes, yes)},
    {I::Bltzal, br(Bk::Less, U::ToS64, Rs, Zero, yes, no)},
    {I::Bltzall, br(Bk::Less, U::ToS64, Rs, Zero, yes, yes)},
    {I::Bc1f, br(Bk::Equal, U::None, Cop1Condition, Zero, no, no)},
    {I::Bc1fl, br(Bk::Equal, U::None, Cop1Condition, Zero, no, yes)},
    {I::Bc1t, br(Bk::NotEqual, U::None, Cop1Condition, Zero, no, no)},
    {I::Bc1tl, br(Bk::NotEqual, U::None, Cop1Condition, Zero, no, yes)},
};

// When a trap raises its exception: compilers guard division with one (teq divisor, zero).
constexpr std::pair<InstrId, BranchOperation> kTrap[] = {
    {I::Teq, br(Bk::Equal, U::None, Rs, Rt, no, no)},
    {I::Tne, br(Bk::NotEqual, U::None, Rs, Rt, no, no)},
    {I::Tge, br(Bk::GreaterEqual, U::ToS64, Rs, Rt, no, no)},
    {I::Tgeu, br(Bk::GreaterEqual, U::None, Rs, Rt, no, no)},
    {I::Tlt, br(Bk::Less, U::ToS64, Rs, Rt, no, no)},
    {I::Tltu, br(Bk::Less, U::None, Rs, Rt, no, no)},
};

// The operand is the value to be stored. The address is not part of the row, since every store
// forms it alike from Rs and the signed offset.
constexpr std::pair<InstrId, StoreOperation> kStore[] = {
    {I::Sd, {StoreKind::Store64, Rt}},
    {I::Sdl, {StoreKind::Store64Left, Rt}},
    {I::Sdr, {StoreKind::Store64Right, Rt}},
    {I::Sw, {StoreKind::Store32, Rt}},
    {I::Swl, {StoreKind::Store32Left, Rt}},
    {I::Swr, {StoreKind::Store32Right, Rt}},
    {I::Sh, {StoreKind::Store16, Rt}},
    {I::Sb, {StoreKind::Store8, Rt}},
    {I::Sdc1, {StoreKind::StoreFloat64, FtBits64}},
    {I::Swc1, {StoreKind::StoreFloat32, FtLow32}},
};

// Taking the array by reference lets the record type and the row count be deduced, so one function
// serves all the tables. An identifier must appear once per array: the map keeps a single row for
// a key and drops a duplicate silently.
template <typename Record, size_t N>
std::unordered_map<InstrId, Record> make_table(const std::pair<InstrId, Record> (&rows)[N]) {
    return {std::begin(rows), std::end(rows)};
}

} // namespace

// One translation unit, so the four are built in declaration order.
const std::unordered_map<InstrId, UnaryOperation> unary_operations = make_table(kUnary);
// Filled at run time during static initialization, so an initializer in another translation unit
// must not rely on it being ready.
const std::unordered_map<InstrId, BinaryOperation> binary_operations = make_table(kBinary);
const std::unordered_map<InstrId, BranchOperation> branch_operations = make_table(kBranch);
const std::unordered_map<InstrId, StoreOperation> store_operations = make_table(kStore);
// Traps use the branch record for its comparison but have their own map, so a branch lookup does
// not return a trap.
const std::unordered_map<InstrId, BranchOperation> trap_operations = make_table(kTrap);

namespace {

// A table's rows indexed by identifier.
template <typename Record>
struct RowIndex {
    // Keeps addresses of the map's own elements, so the map must outlive the index and keep its
    // entries. Taking it by value would leave every pointer dangling.
    explicit RowIndex(const std::unordered_map<InstrId, Record>& table) {
        // The binding has to be a reference; with a copy, &row would point at a loop variable that
        // is gone after each pass.
        for (const auto& [id, row] : table)
            rows[static_cast<size_t>(id)] = &row;
    }
    // Null means either that the identifier has no row or that it lies at or beyond Count; callers
    // cannot tell the two apart.
    const Record* find(InstrId id) const {
        return static_cast<size_t>(id) < rows.size() ? rows[static_cast<size_t>(id)] : nullptr;
    }
    // The braces start every entry at null, which is what marks an instruction without a row.
    // Count must stay above every identifier used in a table, as the constructor writes without a
    // bounds check.
    std::array<const Record*, static_cast<size_t>(InstrId::Count)> rows{};
};

// After the tables, in the same translation unit, so built from them.
const RowIndex<UnaryOperation> unary_rows(unary_operations);
const RowIndex<BinaryOperation> binary_rows(binary_operations);
const RowIndex<BranchOperation> branch_rows(branch_operations);
const RowIndex<StoreOperation> store_rows(store_operations);
const RowIndex<BranchOperation> trap_rows(trap_operations);

} // namespace

// The pointer returned by this and the other find functions refers to a map element with static
// lifetime, so callers may keep it and must not free it.
const UnaryOperation* find_unary_operation(InstrId id) { return unary_rows.find(id); }
const BinaryOperation* find_binary_operation(InstrId id) { return binary_rows.find(id); }
// Covers conditional branches only: j, b and jr have no row, so they give null here.
const BranchOperation* find_branch_operation(InstrId id) { return branch_rows.find(id); }
const StoreOperation* find_store_operation(InstrId id) { return store_rows.find(id); }
const BranchOperation* find_trap_operation(InstrId id) { return trap_rows.find(id); }

} // namespace Transmute

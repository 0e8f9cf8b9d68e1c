#pragma once

#include <cstdint>
#include <unordered_map>

#include "Transmute/instruction.hpp"

namespace Transmute {

// Where an operand lives, relative to the fields of the instruction being translated.
enum class OperandKind : uint32_t {
    Rd,
    Rs,
    Rt,
    FdSingle,
    FsSingle,
    FtSingle,
    FdDouble,
    FsDouble,
    FtDouble,
    FdLow32,
    FsLow32,
    FtLow32,
    FdReserved,
    FsReserved,
    FtReserved,
    FdBits64,
    FsBits64,
    FtBits64,
    ImmUnsigned16,
    ImmSigned16,
    ShiftAmount,
    ShiftAmountPlus32,
    Cop1Condition,
    Hi,
    Lo,
    Zero,
};

// A one-operand operation; the same values serve as per-operand transforms.
enum class UnaryKind : uint32_t {
    None,
    ToS32,
    ToU32,
    ToS64,
    ToU64,
    LoadUpper,
    Mask5,
    Mask6,
    ToInt32,
    NegFloat,
    NegDouble,
    AbsFloat,
    AbsDouble,
    SqrtFloat,
    SqrtDouble,
    CvtSW,
    CvtWS,
    CvtDW,
    CvtWD,
    CvtDS,
    CvtSD,
    CvtDL,
    CvtLD,
    CvtSL,
    CvtLS,
    TruncWS,
    TruncWD,
    TruncLS,
    TruncLD,
    RoundWS,
    RoundWD,
    RoundLS,
    RoundLD,
    CeilWS,
    CeilWD,
    CeilLS,
    CeilLD,
    FloorWS,
    FloorWD,
    FloorLS,
    FloorLD,
};

enum class BinaryKind : uint32_t {
    Add32,
    Sub32,
    Add64,
    Sub64,
    AddFloat,
    AddDouble,
    SubFloat,
    SubDouble,
    MulFloat,
    MulDouble,
    DivFloat,
    DivDouble,
    And,
    Or,
    Nor,
    Xor,
    ShiftLeft32,
    ShiftLeft64,
    ShiftRightLogical32,
    ShiftRightLogical64,
    ShiftRightArith32,
    ShiftRightArith64,
    Equal,
    NotEqual,
    Less,
    LessEqual,
    Greater,
    GreaterEqual,
    EqualFloat,
    LessFloat,
    LessEqualFloat,
    EqualDouble,
    LessDouble,
    LessEqualDouble,
    Load64,
    Load32,
    Load32Unsigned,
    Load16,
    Load16Unsigned,
    Load8,
    Load8Unsigned,
    Load64Left,
    Load64Right,
    Load32Left,
    Load32Right,
    True,
    False,
};

enum class StoreKind : uint32_t {
    Store64,
    Store64Left,
    Store64Right,
    Store32,
    Store32Left,
    Store32Right,
    Store16,
    Store8,
    StoreFloat64,
    StoreFloat32,
};

struct UnaryOperation {
    UnaryKind kind;
    OperandKind output;
    OperandKind input;
    bool check_fr;
    bool check_nan;
};

struct OperandPair {
    UnaryKind transforms[2];
    OperandKind operands[2];
};

struct BinaryOperation {
    BinaryKind kind;
    OperandKind output;
    OperandPair operands;
    bool check_fr;
    bool check_nan;
};

struct BranchOperation {
    BinaryKind comparison;
    OperandPair operands;
    bool link;
    bool likely;
};

struct StoreOperation {
    StoreKind kind;
    OperandKind value;
};

// Filled by the translation for the instruction at hand.
struct InstructionFields {
    uint32_t rd;
    uint32_t rs;
    uint32_t rt;
    uint32_t sa;
    uint32_t fd;
    uint32_t fs;
    uint32_t ft;
    uint32_t cop1_cs;
    int16_t imm16;
    bool reloc_is_reference;
    uint8_t reloc_type;
    uint32_t reloc_section_index;
    uint32_t reloc_target_offset;
};

// Built before main from constant arrays and only read afterwards.
extern const std::unordered_map<InstrId, UnaryOperation> unary_operations;
extern const std::unordered_map<InstrId, BinaryOperation> binary_operations;
extern const std::unordered_map<InstrId, BranchOperation> branch_operations;
extern const std::unordered_map<InstrId, StoreOperation> store_operations;
// The register traps, by the condition that raises the exception (a break to the runtime).
extern const std::unordered_map<InstrId, BranchOperation> trap_operations;

// The same rows by identifier in one indexed step, null where a table has none; for the
// translation, which asks all four for every instruction.
const UnaryOperation* find_unary_operation(InstrId id);
const BinaryOperation* find_binary_operation(InstrId id);
const BranchOperation* find_branch_operation(InstrId id);
const StoreOperation* find_store_operation(InstrId id);
const BranchOperation* find_trap_operation(InstrId id);

} // namespace Transmute

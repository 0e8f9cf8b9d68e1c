#pragma once

// The JIT layer: the handful of operations the live generator and the argument shims emit,
// assembled for the host into memory that is writable while it is filled and then only readable
// and executable. Calls redirected after generation read their target from a data word kept
// apart from the code, so no page is ever writable and executable at once.
//
// Registers by role (x86-64 System V underneath):
//   R0..R5  scratch, lost across calls. R0 holds a call's integer result and the low half (or
//           quotient) of a double-width multiply or divide; R2 holds the high half (or
//           remainder); R1 is the count of a shift by register. A0, A1 and R2 carry a call's
//           first three integer arguments, FR0 its first float argument and float result.
//   S0..S5  saved: kept across calls; a function's arguments arrive in S0, S1, ...
//   FR0, FR1  float scratch.
// One hidden register of each kind belongs to the layer, so any operand combination works.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

namespace Transmute::jit {

enum class Reg : uint8_t { R0, R1, R2, R3, R4, R5, A0, A1, S0, S1, S2, S3, S4, S5 };
enum class FReg : uint8_t { FR0, FR1 };

// A register, a memory word at base + index + displacement, or an immediate.
struct Operand {
    enum class Kind : uint8_t { Reg, FReg, Mem, Imm } kind = Kind::Imm;
    Reg reg = Reg::R0;
    FReg freg = FReg::FR0;
    bool has_index = false;
    Reg index = Reg::R0;
    int32_t disp = 0;
    int64_t imm = 0;
};
inline Operand reg(Reg r) { return Operand{Operand::Kind::Reg, r}; }
inline Operand freg(FReg r) { return Operand{Operand::Kind::FReg, Reg::R0, r}; }
inline Operand mem(Reg base, int32_t disp = 0) {
    return Operand{Operand::Kind::Mem, base, FReg::FR0, false, Reg::R0, disp};
}
inline Operand mem(Reg base, Reg index) { return Operand{Operand::Kind::Mem, base, FReg::FR0, true, index, 0}; }
inline Operand imm(int64_t value) { return Operand{Operand::Kind::Imm, Reg::R0, FReg::FR0, false, Reg::R0, 0, value}; }

// One-operand moves: the full word, or the low 8, 16 or 32 bits extended with zeros or sign.
// Into memory, the width is the width stored.
enum class Mov : uint8_t { Word, U32, S32, U16, S16, U8, S8 };

// Two-operand operations; the `32` forms work on the low 32 bits and leave the upper half zero.
// Plain shifts take counts below the width; masked shifts use the count modulo the width.
enum class Op2 : uint8_t {
    Add,
    Sub,
    And,
    Or,
    Xor,
    Shl,
    Lshr,
    Ashr,
    MShl,
    MLshr,
    MAshr,
    Rotl,
    Add32,
    Sub32,
    And32,
    Or32,
    Xor32,
    Shl32,
    Lshr32,
    Ashr32,
    MShl32,
    MLshr32,
    MAshr32,
    Rotl32,
};

// Double-width multiply R2:R0 := R0 * R1 and divide R0 := R0 / R1, R2 := R0 % R1. The `32`
// forms use the low 32 bits and leave 32-bit results with the upper halves zero. A divisor of
// zero, or the most negative value divided by -1, traps: the caller rules them out.
enum class Op0 : uint8_t { LMul, LMulU, LMul32, LMulU32, DivMod, DivModU, DivMod32, DivModU32 };

// Conditions after a flag-only subtraction a - b (integers) or a float compare of a and b.
// Float conditions are false when either operand is NaN.
enum class Cond : uint8_t {
    Equal,
    NotEqual,
    Less,
    LessEqual,
    Greater,
    GreaterEqual, // unsigned
    SigLess,
    SigLessEqual,
    SigGreater,
    SigGreaterEqual, // signed
    FEqual,
    FLess,
    FLessEqual, // ordered float
};

enum class FWidth : uint8_t { F32, F64 };
enum class FOp1 : uint8_t { Neg, Abs };
enum class FOp2 : uint8_t { Add, Sub, Mul, Div };
// Conversions; integer sources and results are 32-bit (`I32`) or the full word (`IW`), and
// float-to-integer conversions truncate (NaN and out-of-range give the most negative value).
enum class Conv : uint8_t {
    F64FromF32,
    F32FromF64,
    F32FromI32,
    F64FromI32,
    F32FromIW,
    F64FromIW,
    I32FromF32,
    I32FromF64,
    IWFromF32,
    IWFromF64
};

enum class ArgType : uint8_t { Word };

// Positions in the code, known once generated.
struct Label {
    size_t offset = 0;
};
// A jump or call emitted before its target label is known.
struct Jump {
    size_t patch = 0; // offset of the 32-bit displacement
    size_t index = 0; // which of the compiler's jumps it is
};
// A call whose target is a data word, rewritten after generation.
struct RewritableCall {
    uint64_t* slot = nullptr;
};

// Generated code: one read+execute mapping and the data words of its rewritable calls. Once
// freed, the mapping keeps no access until it serves later code.
class Code {
public:
    ~Code();
    Code(const Code&) = delete;
    Code& operator=(const Code&) = delete;

    void* base() const { return base_; }
    size_t code_size() const { return code_size_; }
    void* label_address(Label label) const { return static_cast<uint8_t*>(base_) + label.offset; }

private:
    friend class Compiler;
    struct SlotArena;
    Code(void* base, size_t size, size_t code_size, std::unique_ptr<SlotArena> slots);
    void* base_;
    size_t size_;
    size_t code_size_;
    std::unique_ptr<SlotArena> slots_;
};

// Points a generated rewritable call somewhere else; safe while other threads run the code.
void set_call_target(RewritableCall call, void* target);

class Compiler {
public:
    Compiler();
    ~Compiler();
    Compiler(const Compiler&) = delete;
    Compiler& operator=(const Compiler&) = delete;

    // True once any operation could not be encoded; generation then fails.
    bool failed() const;

    // Function entry: saves `saveds` saved registers, moves the arguments into S0, S1, ... and
    // keeps the stack aligned for calls. `ret` undoes it; both use the last entry's counts.
    void enter(std::initializer_list<ArgType> args, int scratches, int saveds);
    void ret();

    Label label();
    Jump jump();
    void jump_indirect(const Operand& target);
    Jump cmp_jump(Cond cond, const Operand& a, const Operand& b);
    void set_label(Jump jump, Label target);

    Jump call(); // bound later with set_label
    RewritableCall call_rewritable(void* provisional);
    void call_indirect(const Operand& target); // a register or a constant address (imm)
    void tail_call_indirect(const Operand& target);

    void mov(Mov kind, const Operand& dst, const Operand& src);
    // mov(Mov::Word) between a register and the word at base + disp, for the register slots a
    // translation reads and writes at nearly every instruction.
    void load_word(Reg dst, Reg base, int32_t disp);
    void store_word(Reg base, int32_t disp, Reg src);
    void load_constant(Reg dst, int64_t value); // mov(Mov::Word) of an immediate
    void op2(Op2 op, const Operand& dst, const Operand& a, const Operand& b);
    void flag_sub(bool wide, const Operand& a, const Operand& b);
    void op0(Op0 op);

    void fmov(FWidth w, const Operand& dst, const Operand& src);
    void fop1(FOp1 op, FWidth w, const Operand& dst, const Operand& src);
    void fop2(FOp2 op, FWidth w, const Operand& dst, const Operand& a, const Operand& b);
    void fconv(Conv conv, const Operand& dst, const Operand& src);
    void fcmp(FWidth w, const Operand& a, const Operand& b);

    // Room for `size` bytes of code encoded elsewhere (the live generator's instruction
    // templates), written from the returned pointer; `commit` takes the bytes up to `end`. The
    // bytes may refer to no label and to no address of their own.
    uint8_t* room(size_t size);
    void commit(uint8_t* end);

    void select(Cond cond, Reg dst, const Operand& src); // dst := src when cond holds
    void set_flag(Cond cond, Reg dst);                   // dst := 1 when cond holds, else 0

    // Seals the code, large code in the mapping it was written in and small code in a mapping of
    // its own size; null on failure. The compiler's rewritable calls move into the result, and it
    // takes no more code after.
    std::unique_ptr<Code> generate();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace Transmute::jit

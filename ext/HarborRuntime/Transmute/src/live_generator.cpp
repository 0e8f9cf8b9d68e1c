#include "Transmute/live_generator.hpp"

#include <cfenv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>

#include <fmt/format.h>

#include "jit/jit.hpp"

namespace Transmute {
namespace {

namespace x = asmjit::x86;
using asmjit::Imm;
using asmjit::Label;

// Machine registers of every generated function. The five saved ones keep the stack 16-byte
// aligned at every call the function makes.
const x::Gp kBase = x::rbx;  // memory base + 0x80000000: add a sign-extended virtual address
const x::Gp kCtx = x::rbp;
const x::Gp kCond = x::r12;
const x::Gp kHi = x::r13;
const x::Gp kLo = x::r14;
// Temporaries within one operation (rcx doubles as the shift count).
const x::Gp S0 = x::rax, S1 = x::rcx, S2 = x::rdx, S3 = x::r8, kOddBase = x::r11;

bool is_int_reg(OperandKind k) { return k == OperandKind::Rd || k == OperandKind::Rs || k == OperandKind::Rt; }
bool is_low32(OperandKind k) { return k >= OperandKind::FdLow32 && k <= OperandKind::FtLow32; }
bool is_single(OperandKind k) { return k >= OperandKind::FdSingle && k <= OperandKind::FtSingle; }
bool is_reserved(OperandKind k) { return k >= OperandKind::FdReserved && k <= OperandKind::FtReserved; }
bool is_imm(OperandKind k) { return k == OperandKind::ImmUnsigned16 || k == OperandKind::ImmSigned16; }

uint32_t int_reg(OperandKind k, const InstructionFields& f) {
  return k == OperandKind::Rd ? f.rd : k == OperandKind::Rs ? f.rs : f.rt;
}

// The float register a float kind names: Fd kinds sit at offsets 0, 3, 6, 9, 12, 15 of their group.
uint32_t float_reg(OperandKind k, const InstructionFields& f) {
  switch ((static_cast<uint32_t>(k) - static_cast<uint32_t>(OperandKind::FdSingle)) % 3) {
    case 0: return f.fd;
    case 1: return f.fs;
    default: return f.ft;
  }
}

x::Mem gpr_mem(uint32_t n) { return x::qword_ptr(kCtx, context_gpr_offset(n & 31)); }
x::Mem fpr_mem(uint32_t n, uint32_t size) { return x::ptr(kCtx, context_fpr_offset(n & 31), size); }

// Runtime helpers that generated code calls for the conversions the machine has no single
// instruction for. The integer results follow the machine's truncating conversion for NaN and
// out-of-range values, never a plain C++ cast.
template <typename Int, typename F>
Int machine_convert(F value) {
  constexpr F limit = F(std::numeric_limits<Int>::max()) + F(1);
  if (!(value >= -limit && value < limit)) return std::numeric_limits<Int>::min();
  return static_cast<Int>(value);
}
int64_t ceil_w_s(float v) { return machine_convert<int32_t>(std::ceil(v)); }
int64_t ceil_w_d(double v) { return machine_convert<int32_t>(std::ceil(v)); }
int64_t ceil_l_s(float v) { return machine_convert<int64_t>(std::ceil(v)); }
int64_t ceil_l_d(double v) { return machine_convert<int64_t>(std::ceil(v)); }
int64_t floor_w_s(float v) { return machine_convert<int32_t>(std::floor(v)); }
int64_t floor_w_d(double v) { return machine_convert<int32_t>(std::floor(v)); }
int64_t floor_l_s(float v) { return machine_convert<int64_t>(std::floor(v)); }
int64_t floor_l_d(double v) { return machine_convert<int64_t>(std::floor(v)); }
int64_t cvt_w_s(float v) { return lrintf(v); }
int64_t cvt_w_d(double v) { return lrint(v); }
int64_t cvt_l_s(float v) { return llrintf(v); }
int64_t cvt_l_d(double v) { return llrint(v); }
int64_t round_w_s(float v) { return lroundf(v); }
int64_t round_w_d(double v) { return lround(v); }
int64_t round_l_s(float v) { return llroundf(v); }
int64_t round_l_d(double v) { return llround(v); }

uint32_t cop1_cs_read() {
  switch (fegetround()) {
    case FE_TOWARDZERO: return 1;
    case FE_UPWARD: return 2;
    case FE_DOWNWARD: return 3;
    default: return 0;
  }
}
void cop1_cs_write(uint32_t value) {
  static constexpr int kModes[4] = {FE_TONEAREST, FE_TOWARDZERO, FE_UPWARD, FE_DOWNWARD};
  fesetround(kModes[value & 3]);
}

// Where an unlinked import or host call lands.
void unlinked_call(uint8_t*, recomp_context*) {
  std::fputs("Call of a mod import or host function that was never linked\n", stderr);
  std::abort();
}

template <typename F>
uint64_t address_of(F* function) {
  return reinterpret_cast<uint64_t>(function);
}

class FailureHandler : public asmjit::ErrorHandler {
 public:
  explicit FailureHandler(bool& failed) : failed_(failed) {}
  void handleError(asmjit::Error, const char*, asmjit::BaseEmitter*) override { failed_ = true; }

 private:
  bool& failed_;
};

}  // namespace

struct LiveGenerator::State {
  explicit State(size_t num_functions, const LiveInputs& in) : inputs(in), handler(failed) {
    jit::init_code(code);
    code.setErrorHandler(&handler);
    code.attach(&a);
    for (size_t i = 0; i < num_functions; ++i) entries.push_back(a.newLabel());
    started.resize(num_functions);
  }

  LiveInputs inputs;
  bool failed = false;
  FailureHandler handler;
  asmjit::CodeHolder code;
  x::Assembler a;

  std::string function_name;
  struct NamedLabel {
    Label label;
    bool bound = false;
  };
  std::unordered_map<std::string, NamedLabel> labels;
  std::vector<Label> entries;
  std::vector<bool> started;
  std::vector<uint64_t> local_calls;
  struct PendingTable {
    std::vector<std::string> names;
    uint64_t* array;
  };
  std::vector<PendingTable> tables;
  struct FinishedTable {
    std::vector<Label> labels;
    uint64_t* array;
  };
  std::vector<FinishedTable> finished_tables;
  std::vector<std::unique_ptr<uint64_t[]>> arrays;
  std::unique_ptr<jit::SlotArena> slots = std::make_unique<jit::SlotArena>();
  std::vector<std::pair<uint64_t, uint64_t*>> reference_slots;
  std::vector<std::pair<uint64_t, uint64_t*>> import_slots;
  struct Exit {
    uint32_t vram, table;
    Label label;
    std::string function;
  };
  std::vector<Exit> exits;
  std::optional<Label> open_branch;
  bool in_function = false;

  void fail() { failed = true; }

  Label& named(const std::string& name) {
    auto it = labels.find(name);
    if (it == labels.end()) it = labels.emplace(name, NamedLabel{a.newLabel(), false}).first;
    return it->second.label;
  }

  // The memory base the translated functions take.
  void pass_base_and_context() {
    a.lea(x::rdi, x::ptr(kBase, INT32_MIN));
    a.mov(x::rsi, kCtx);
  }

  void call_host(uint64_t address) {
    a.mov(S0, Imm(address));
    a.call(S0);
  }

  void load_int(const x::Gp& reg, OperandKind k, const InstructionFields& f) {
    using K = OperandKind;
    switch (k) {
      case K::Rd: case K::Rs: case K::Rt: {
        uint32_t n = int_reg(k, f);
        if (n == 0) a.xor_(reg.r32(), reg.r32());
        else a.mov(reg, gpr_mem(n));
        return;
      }
      case K::ImmUnsigned16: a.mov(reg.r32(), uint32_t(uint16_t(f.imm16))); return;
      case K::ImmSigned16: a.mov(reg, int64_t(f.imm16)); return;
      case K::ShiftAmount: a.mov(reg.r32(), f.sa); return;
      case K::ShiftAmountPlus32: a.mov(reg.r32(), f.sa + 32); return;
      case K::Cop1Condition: a.mov(reg, kCond); return;
      case K::Hi: a.mov(reg, kHi); return;
      case K::Lo: a.mov(reg, kLo); return;
      case K::Zero: a.xor_(reg.r32(), reg.r32()); return;
      default: break;
    }
    uint32_t n = float_reg(k, f);
    if (is_low32(k) && (n & 1)) {
      a.mov(kOddBase, x::qword_ptr(kCtx, context_f_odd_offset));
      a.mov(reg.r32(), x::dword_ptr(kOddBase, 8 * int32_t(n - 1)));
    } else if (is_low32(k) || is_single(k)) {
      a.mov(reg.r32(), fpr_mem(n, 4));
    } else {
      a.mov(reg, fpr_mem(n, 8));
    }
  }

  void store_int(const x::Gp& reg, OperandKind k, const InstructionFields& f) {
    using K = OperandKind;
    switch (k) {
      case K::Rd: case K::Rs: case K::Rt: {
        uint32_t n = int_reg(k, f);
        if (n != 0) a.mov(gpr_mem(n), reg);
        return;
      }
      case K::Cop1Condition: a.mov(kCond, reg); return;
      case K::Hi: a.mov(kHi, reg); return;
      case K::Lo: a.mov(kLo, reg); return;
      default: break;
    }
    uint32_t n = float_reg(k, f);
    if (is_low32(k) && (n & 1)) {
      a.mov(kOddBase, x::qword_ptr(kCtx, context_f_odd_offset));
      a.mov(x::dword_ptr(kOddBase, 8 * int32_t(n - 1)), reg.r32());
    } else if (is_low32(k) || is_single(k)) {
      a.mov(fpr_mem(n, 4), reg.r32());
    } else {
      a.mov(fpr_mem(n, 8), reg);
    }
  }

  // reg := the run-time address of the relocation's target: the section's current load address
  // (read each time the code runs) plus the offset. False when there is no table to read.
  bool load_relocation_target(const x::Gp& reg, const InstructionFields& f) {
    const uint32_t* table = f.reloc_is_reference ? inputs.reference_section_addresses : inputs.local_section_addresses;
    if (!table) return false;
    a.mov(reg, Imm(reinterpret_cast<uint64_t>(table + f.reloc_section_index)));
    a.movsxd(reg, x::dword_ptr(reg));
    if (f.reloc_target_offset) {
      a.mov(kOddBase.r32(), f.reloc_target_offset);
      a.add(reg, kOddBase);
    }
    return true;
  }

  bool load_relocation_low(const x::Gp& reg, const InstructionFields& f) {
    if (!load_relocation_target(reg, f)) return false;
    a.movsx(reg, reg.r16());
    return true;
  }

  // S0 := the host offset of a + b as the console forms it: the low 32 bits of the sum,
  // sign-extended, so a register outside the 32-bit range still stays within emulated memory.
  void address_in_s0() { a.movsxd(S0, S0.r32()); }

  // For the address in S0: S0 := the aligned unit's address, `unit` := its value (a 64-bit
  // unit rotated into register order, a 32-bit one sign-extended), S1 := the bit count the
  // unaligned access shifts by.
  void aligned_unit(bool wide, bool left, const x::Gp& unit) {
    int32_t m = wide ? 7 : 3;
    a.mov(S1, S0);
    a.and_(S1, m);
    a.and_(S0, ~int64_t(m));
    if (wide) {
      a.mov(unit, x::qword_ptr(kBase, S0));
      a.rol(unit, 32);
    } else {
      a.movsxd(unit, x::dword_ptr(kBase, S0));
    }
    if (!left) {
      a.neg(S1);
      a.add(S1, m);
    }
    a.shl(S1, 3);
  }

  void unaligned_load(BinaryKind kind, OperandKind out, const InstructionFields& f) {
    bool wide = kind == BinaryKind::Load64Left || kind == BinaryKind::Load64Right;
    bool left = kind == BinaryKind::Load64Left || kind == BinaryKind::Load32Left;
    address_in_s0();
    aligned_unit(wide, left, S0);
    if (wide) {
      a.mov(S2, -1);
      left ? a.shl(S2, x::cl) : a.shr(S2, x::cl);
    } else {
      a.mov(S2.r32(), 0xFFFFFFFFu);
      left ? a.shl(S2.r32(), x::cl) : a.shr(S2.r32(), x::cl);
      a.movsxd(S2, S2.r32());
    }
    left ? a.shl(S0, x::cl) : a.shr(S0, x::cl);
    if (!wide && left) a.movsxd(S0, S0.r32());
    a.and_(S0, S2);
    a.not_(S2);
    load_int(S3, out, f);
    a.and_(S2, S3);
    a.or_(S2, S0);
    store_int(S2, out, f);
  }

  void unaligned_store(StoreKind kind, const x::Gp& value) {
    bool wide = kind == StoreKind::Store64Left || kind == StoreKind::Store64Right;
    bool left = kind == StoreKind::Store64Left || kind == StoreKind::Store32Left;
    const x::Gp mask = x::r9;
    aligned_unit(wide, left, S2);
    left ? a.shr(value, x::cl) : a.shl(value, x::cl);
    if (wide) {
      a.mov(mask, -1);
      left ? a.shr(mask, x::cl) : a.shl(mask, x::cl);
    } else {
      a.mov(mask.r32(), 0xFFFFFFFFu);
      left ? a.shr(mask.r32(), x::cl) : a.shl(mask.r32(), x::cl);
    }
    a.and_(value, mask);
    a.not_(mask);
    a.and_(S2, mask);
    a.or_(S2, value);
    if (wide) {
      a.rol(S2, 32);
      a.mov(x::qword_ptr(kBase, S0), S2);
    } else {
      a.mov(x::dword_ptr(kBase, S0), S2.r32());
    }
  }

  void emit_return() {
    a.pop(kLo);
    a.pop(kHi);
    a.pop(kCond);
    a.pop(kCtx);
    a.pop(kBase);
    a.ret();
  }

  void run_hook(uint64_t slot) {
    if (!inputs.run_hook) return fail();
    pass_base_and_context();
    a.mov(x::rdx, Imm(slot));
    call_host(address_of(inputs.run_hook));
  }
};

LiveGenerator::LiveGenerator(size_t num_functions, const LiveInputs& inputs)
    : state_(std::make_unique<State>(num_functions, inputs)) {}

LiveGenerator::~LiveGenerator() = default;

void LiveGenerator::gen_binary_op(const BinaryOperation& op, const InstructionFields& f) {
  State& s = *state_;
  auto& a = s.a;
  OperandKind k1 = op.operands.operands[0], k2 = op.operands.operands[1];
  UnaryKind t1 = op.operands.transforms[0], t2 = op.operands.transforms[1];
  if (is_int_reg(op.output) && int_reg(op.output, f) == 0) return;
  if (is_low32(k1) || is_low32(k2) || (is_low32(op.output) && op.kind != BinaryKind::Load32)) return s.fail();
  if (is_reserved(k1) || is_reserved(k2) || is_reserved(op.output)) return s.fail();
  bool is_load = op.kind >= BinaryKind::Load64 && op.kind <= BinaryKind::Load32Right;
  if (f.reloc_type != 0 &&
      !(f.reloc_type == 6 && is_imm(k2) &&
        (op.kind == BinaryKind::Add32 || op.kind == BinaryKind::Add64 || is_load))) {
    return s.fail();
  }
  if (t1 != UnaryKind::None && t1 != UnaryKind::ToU32 && t1 != UnaryKind::ToS64 && t1 != UnaryKind::ToU64)
    return s.fail();
  if (t2 != UnaryKind::None && t2 != UnaryKind::ToS64 && t2 != UnaryKind::ToU64 && t2 != UnaryKind::Mask5 &&
      t2 != UnaryKind::Mask6) {
    return s.fail();
  }

  using B = BinaryKind;
  // Float arithmetic and compares work on the register slots.
  if (op.kind >= B::AddFloat && op.kind <= B::DivDouble) {
    bool dbl = (static_cast<uint32_t>(op.kind) - static_cast<uint32_t>(B::AddFloat)) % 2 == 1;
    uint32_t size = dbl ? 8 : 4;
    x::Mem in1 = fpr_mem(float_reg(k1, f), size), in2 = fpr_mem(float_reg(k2, f), size);
    dbl ? a.movsd(x::xmm0, in1) : a.movss(x::xmm0, in1);
    switch (op.kind) {
      case B::AddFloat: a.addss(x::xmm0, in2); break;
      case B::AddDouble: a.addsd(x::xmm0, in2); break;
      case B::SubFloat: a.subss(x::xmm0, in2); break;
      case B::SubDouble: a.subsd(x::xmm0, in2); break;
      case B::MulFloat: a.mulss(x::xmm0, in2); break;
      case B::MulDouble: a.mulsd(x::xmm0, in2); break;
      case B::DivFloat: a.divss(x::xmm0, in2); break;
      default: a.divsd(x::xmm0, in2); break;
    }
    x::Mem out = fpr_mem(float_reg(op.output, f), size);
    dbl ? a.movsd(out, x::xmm0) : a.movss(out, x::xmm0);
    return;
  }
  if (op.kind >= B::EqualFloat && op.kind <= B::LessEqualDouble) {
    bool dbl = op.kind >= B::EqualDouble;
    uint32_t size = dbl ? 8 : 4;
    x::Mem m1 = fpr_mem(float_reg(k1, f), size), m2 = fpr_mem(float_reg(k2, f), size);
    auto compare = [&](const x::Mem& lhs, const x::Mem& rhs) {
      dbl ? a.movsd(x::xmm0, lhs) : a.movss(x::xmm0, lhs);
      dbl ? a.ucomisd(x::xmm0, rhs) : a.ucomiss(x::xmm0, rhs);
    };
    // Unordered operands compare false in every condition.
    if (op.kind == B::EqualFloat || op.kind == B::EqualDouble) {
      compare(m1, m2);
      a.sete(x::al);
      a.setnp(x::cl);
      a.and_(x::al, x::cl);
    } else {
      compare(m2, m1);
      bool less = op.kind == B::LessFloat || op.kind == B::LessDouble;
      less ? a.seta(x::al) : a.setae(x::al);
    }
    a.movzx(S0.r32(), x::al);
    s.store_int(S0, op.output, f);
    return;
  }
  if (op.kind == B::True) return s.fail();
  if (op.kind == B::False) {
    a.xor_(S0.r32(), S0.r32());
    s.store_int(S0, op.output, f);
    return;
  }

  s.load_int(S0, k1, f);
  if (f.reloc_type != 0) {
    if (!s.load_relocation_low(S1, f)) return s.fail();
  } else {
    s.load_int(S1, k2, f);
  }
  if (t2 == UnaryKind::Mask5) a.and_(S1.r32(), 31);
  if (t2 == UnaryKind::Mask6) a.and_(S1.r32(), 63);
  bool is_signed = t1 == UnaryKind::ToS64;

  switch (op.kind) {
    case B::Add32: a.add(S0.r32(), S1.r32()); a.movsxd(S0, S0.r32()); break;
    case B::Sub32: a.sub(S0.r32(), S1.r32()); a.movsxd(S0, S0.r32()); break;
    case B::Add64: a.add(S0, S1); break;
    case B::Sub64: a.sub(S0, S1); break;
    case B::And: a.and_(S0, S1); break;
    case B::Or: a.or_(S0, S1); break;
    case B::Xor: a.xor_(S0, S1); break;
    case B::Nor: a.or_(S0, S1); a.not_(S0); break;
    case B::ShiftLeft32: a.shl(S0.r32(), x::cl); a.movsxd(S0, S0.r32()); break;
    case B::ShiftRightLogical32: a.shr(S0.r32(), x::cl); a.movsxd(S0, S0.r32()); break;
    case B::ShiftRightArith32:
      a.and_(S1.r32(), 31);
      a.sar(S0, x::cl);
      a.movsxd(S0, S0.r32());
      break;
    case B::ShiftLeft64: a.shl(S0, x::cl); break;
    case B::ShiftRightLogical64: a.shr(S0, x::cl); break;
    case B::ShiftRightArith64: a.sar(S0, x::cl); break;
    case B::Equal: case B::NotEqual: case B::Less: case B::LessEqual: case B::Greater: case B::GreaterEqual: {
      a.cmp(S0, S1);
      switch (op.kind) {
        case B::Equal: a.sete(x::al); break;
        case B::NotEqual: a.setne(x::al); break;
        case B::Less: is_signed ? a.setl(x::al) : a.setb(x::al); break;
        case B::LessEqual: is_signed ? a.setle(x::al) : a.setbe(x::al); break;
        case B::Greater: is_signed ? a.setg(x::al) : a.seta(x::al); break;
        default: is_signed ? a.setge(x::al) : a.setae(x::al); break;
      }
      a.movzx(S0.r32(), x::al);
      break;
    }
    case B::Load64:
      a.add(S0.r32(), S1.r32());
      s.address_in_s0();
      a.mov(S0, x::qword_ptr(kBase, S0));
      a.rol(S0, 32);
      break;
    case B::Load32: case B::Load32Unsigned: case B::Load16: case B::Load16Unsigned: case B::Load8:
    case B::Load8Unsigned:
      a.add(S0.r32(), S1.r32());
      s.address_in_s0();
      switch (op.kind) {
        case B::Load32: a.movsxd(S0, x::dword_ptr(kBase, S0)); break;
        case B::Load32Unsigned: a.mov(S0.r32(), x::dword_ptr(kBase, S0)); break;
        case B::Load16: a.xor_(S0, 2); a.movsx(S0, x::word_ptr(kBase, S0)); break;
        case B::Load16Unsigned: a.xor_(S0, 2); a.movzx(S0.r32(), x::word_ptr(kBase, S0)); break;
        case B::Load8: a.xor_(S0, 3); a.movsx(S0, x::byte_ptr(kBase, S0)); break;
        default: a.xor_(S0, 3); a.movzx(S0.r32(), x::byte_ptr(kBase, S0)); break;
      }
      break;
    case B::Load64Left: case B::Load64Right: case B::Load32Left: case B::Load32Right:
      a.add(S0.r32(), S1.r32());
      s.unaligned_load(op.kind, op.output, f);
      return;
    default:
      return s.fail();
  }
  s.store_int(S0, op.output, f);
}

void LiveGenerator::gen_unary_op(const UnaryOperation& op, const InstructionFields& f) {
  State& s = *state_;
  auto& a = s.a;
  if (is_int_reg(op.output) && int_reg(op.output, f) == 0) return;
  if (is_low32(op.output) && is_low32(op.input)) return s.fail();
  if (is_reserved(op.output) || is_reserved(op.input)) return s.fail();
  using U = UnaryKind;
  if (f.reloc_type != 0) {
    if (op.kind != U::LoadUpper || op.input != OperandKind::ImmUnsigned16 || f.reloc_type != 5) return s.fail();
    if (!s.load_relocation_target(S0, f)) return s.fail();
    a.movsx(S1, S0.r16());
    a.sub(S0, S1);
    s.store_int(S0, op.output, f);
    return;
  }
  uint32_t in_reg = is_int_reg(op.input) || is_imm(op.input) ? 0 : float_reg(op.input, f);
  auto float_in = [&](uint32_t size) { return fpr_mem(in_reg, size); };
  auto store_xmm = [&](bool dbl) {
    x::Mem out = fpr_mem(float_reg(op.output, f), dbl ? 8 : 4);
    dbl ? a.movsd(out, x::xmm0) : a.movss(out, x::xmm0);
  };
  auto helper = [&](bool dbl, int64_t (*fn_s)(float), int64_t (*fn_d)(double)) {
    dbl ? a.movsd(x::xmm0, float_in(8)) : a.movss(x::xmm0, float_in(4));
    s.call_host(dbl ? address_of(fn_d) : address_of(fn_s));
    s.store_int(S0, op.output, f);
  };
  switch (op.kind) {
    case U::None:
      s.load_int(S0, op.input, f);
      s.store_int(S0, op.output, f);
      return;
    case U::ToS32:
    case U::ToInt32:
      s.load_int(S0, op.input, f);
      a.movsxd(S0, S0.r32());
      s.store_int(S0, op.output, f);
      return;
    case U::LoadUpper:
      if (!is_imm(op.input)) return s.fail();
      a.mov(S0, int64_t(int32_t(uint32_t(uint16_t(f.imm16)) << 16)));
      s.store_int(S0, op.output, f);
      return;
    case U::NegFloat: case U::AbsFloat:
      a.mov(S0.r32(), float_in(4));
      op.kind == U::NegFloat ? a.xor_(S0.r32(), 0x80000000u) : a.and_(S0.r32(), 0x7FFFFFFF);
      a.mov(fpr_mem(float_reg(op.output, f), 4), S0.r32());
      return;
    case U::NegDouble: case U::AbsDouble:
      a.mov(S0, float_in(8));
      op.kind == U::NegDouble ? a.btc(S0, 63) : a.btr(S0, 63);
      a.mov(fpr_mem(float_reg(op.output, f), 8), S0);
      return;
    case U::SqrtFloat: a.sqrtss(x::xmm0, float_in(4)); store_xmm(false); return;
    case U::SqrtDouble: a.sqrtsd(x::xmm0, float_in(8)); store_xmm(true); return;
    case U::CvtSW: case U::CvtDW:
      s.load_int(S0, op.input, f);
      op.kind == U::CvtSW ? a.cvtsi2ss(x::xmm0, S0.r32()) : a.cvtsi2sd(x::xmm0, S0.r32());
      store_xmm(op.kind == U::CvtDW);
      return;
    case U::CvtSL: case U::CvtDL:
      a.mov(S0, float_in(8));
      op.kind == U::CvtSL ? a.cvtsi2ss(x::xmm0, S0) : a.cvtsi2sd(x::xmm0, S0);
      store_xmm(op.kind == U::CvtDL);
      return;
    case U::CvtDS: a.cvtss2sd(x::xmm0, float_in(4)); store_xmm(true); return;
    case U::CvtSD: a.cvtsd2ss(x::xmm0, float_in(8)); store_xmm(false); return;
    case U::TruncWS: a.cvttss2si(S0.r32(), float_in(4)); a.movsxd(S0, S0.r32()); break;
    case U::TruncWD: a.cvttsd2si(S0.r32(), float_in(8)); a.movsxd(S0, S0.r32()); break;
    case U::TruncLS: a.cvttss2si(S0, float_in(4)); break;
    case U::TruncLD: a.cvttsd2si(S0, float_in(8)); break;
    case U::CvtWS: helper(false, cvt_w_s, nullptr); return;
    case U::CvtWD: helper(true, nullptr, cvt_w_d); return;
    case U::CvtLS: helper(false, cvt_l_s, nullptr); return;
    case U::CvtLD: helper(true, nullptr, cvt_l_d); return;
    case U::RoundWS: helper(false, round_w_s, nullptr); return;
    case U::RoundWD: helper(true, nullptr, round_w_d); return;
    case U::RoundLS: helper(false, round_l_s, nullptr); return;
    case U::RoundLD: helper(true, nullptr, round_l_d); return;
    case U::CeilWS: helper(false, ceil_w_s, nullptr); return;
    case U::CeilWD: helper(true, nullptr, ceil_w_d); return;
    case U::CeilLS: helper(false, ceil_l_s, nullptr); return;
    case U::CeilLD: helper(true, nullptr, ceil_l_d); return;
    case U::FloorWS: helper(false, floor_w_s, nullptr); return;
    case U::FloorWD: helper(true, nullptr, floor_w_d); return;
    case U::FloorLS: helper(false, floor_l_s, nullptr); return;
    case U::FloorLD: helper(true, nullptr, floor_l_d); return;
    default:
      return s.fail();
  }
  s.store_int(S0, op.output, f);
}

void LiveGenerator::gen_store_op(const StoreOperation& op, const InstructionFields& f) {
  State& s = *state_;
  auto& a = s.a;
  if (is_reserved(op.value)) return s.fail();
  if (static_cast<uint32_t>(op.kind) > static_cast<uint32_t>(StoreKind::StoreFloat32)) return;
  const x::Gp value = S3;
  s.load_int(value, op.value, f);
  a.mov(S0, gpr_mem(f.rs));
  if (f.reloc_type == 6) {
    if (!s.load_relocation_low(S1, f)) return s.fail();
    a.add(S0, S1);
  } else if (f.reloc_type != 0) {
    return s.fail();
  } else {
    a.add(S0, int32_t(f.imm16));
  }
  s.address_in_s0();
  using S = StoreKind;
  switch (op.kind) {
    case S::Store64: case S::StoreFloat64:
      a.rol(value, 32);
      a.mov(x::qword_ptr(kBase, S0), value);
      return;
    case S::Store32: case S::StoreFloat32: a.mov(x::dword_ptr(kBase, S0), value.r32()); return;
    case S::Store16: a.xor_(S0, 2); a.mov(x::word_ptr(kBase, S0), value.r16()); return;
    case S::Store8: a.xor_(S0, 3); a.mov(x::byte_ptr(kBase, S0), value.r8()); return;
    default: s.unaligned_store(op.kind, value); return;
  }
}

void LiveGenerator::gen_function_start(const std::string& function_name, uint64_t function_index) {
  State& s = *state_;
  auto& a = s.a;
  if (function_index >= s.entries.size() || s.started[function_index] || s.in_function) return s.fail();
  s.function_name = function_name;
  s.started[function_index] = true;
  s.in_function = true;
  a.bind(s.entries[function_index]);
  a.push(kBase);
  a.push(kCtx);
  a.push(kCond);
  a.push(kHi);
  a.push(kLo);
  a.mov(kBase, x::rdi);
  a.mov(kCtx, x::rsi);
  a.mov(S0.r32(), 0x80000000u);
  a.add(kBase, S0);
  if (auto it = s.inputs.entry_hooks.find(function_index); it != s.inputs.entry_hooks.end()) s.run_hook(it->second);
}

void LiveGenerator::gen_function_end() {
  State& s = *state_;
  // A body that runs off its end (its last instruction jumps to itself, say) returns, as the C
  // text's closing brace does, instead of running into the next function's code.
  if (s.in_function) s.emit_return();
  for (const auto& [name, label] : s.labels)
    if (!label.bound) s.fail();
  if (s.open_branch) s.fail();
  for (State::PendingTable& table : s.tables) {
    State::FinishedTable done{{}, table.array};
    for (const std::string& name : table.names) {
      auto it = s.labels.find(name);
      if (it == s.labels.end() || !it->second.bound) {
        s.fail();
        break;
      }
      done.labels.push_back(it->second.label);
    }
    s.finished_tables.push_back(std::move(done));
  }
  s.tables.clear();
  s.labels.clear();
  s.open_branch.reset();
  s.in_function = false;
}

void LiveGenerator::gen_call_by_address(uint32_t target_vram) {
  State& s = *state_;
  if (!s.inputs.get_function) return s.fail();
  s.a.mov(x::edi, target_vram);
  s.call_host(address_of(s.inputs.get_function));
  s.a.mov(x::r10, S0);
  s.pass_base_and_context();
  s.a.call(x::r10);
}

void LiveGenerator::gen_call_by_register(int reg) {
  State& s = *state_;
  if (!s.inputs.get_function) return s.fail();
  if (reg == 0) s.a.xor_(x::edi, x::edi);
  else s.a.mov(x::edi, x::dword_ptr(kCtx, context_gpr_offset(uint32_t(reg))));
  s.call_host(address_of(s.inputs.get_function));
  s.a.mov(x::r10, S0);
  s.pass_base_and_context();
  s.a.call(x::r10);
}

void LiveGenerator::gen_call_reference_symbol(const Context&, uint16_t section_index, uint64_t symbol_index,
                                              uint32_t target_section_offset) {
  State& s = *state_;
  uint64_t* slot = s.slots->allocate(address_of(unlinked_call));
  if (section_index == section_index_import) s.import_slots.emplace_back(symbol_index, slot);
  else s.reference_slots.emplace_back(uint64_t(section_index) | (uint64_t(target_section_offset) << 32), slot);
  s.pass_base_and_context();
  s.a.mov(S0, Imm(reinterpret_cast<uint64_t>(slot)));
  s.a.call(x::qword_ptr(S0));
}

void LiveGenerator::gen_call_context_function(const Context&, uint64_t function_index) {
  State& s = *state_;
  if (function_index >= s.entries.size()) return s.fail();
  s.local_calls.push_back(function_index);
  s.pass_base_and_context();
  s.a.call(s.entries[function_index]);
}

void LiveGenerator::gen_call_named_function(const std::string&) { state_->fail(); }

void LiveGenerator::gen_goto(const std::string& label_name) { state_->a.jmp(state_->named(label_name)); }

void LiveGenerator::gen_label(const std::string& label_name) {
  State& s = *state_;
  Label label = s.named(label_name);
  State::NamedLabel& entry = s.labels[label_name];
  if (entry.bound) return s.fail();
  s.a.bind(label);
  entry.bound = true;
}

void LiveGenerator::gen_jump_table_addend(const JumpTable&, int) {}

void LiveGenerator::gen_branch_open(const BranchOperation& op, const InstructionFields& f) {
  State& s = *state_;
  auto& a = s.a;
  OperandKind k1 = op.operands.operands[0], k2 = op.operands.operands[1];
  UnaryKind t1 = op.operands.transforms[0], t2 = op.operands.transforms[1];
  if (s.open_branch) return s.fail();
  if ((t1 != UnaryKind::None && t1 != UnaryKind::ToS64) || t2 != UnaryKind::None || is_low32(k1) || is_low32(k2) ||
      is_reserved(k1) || is_reserved(k2) || f.reloc_type != 0 || op.comparison < BinaryKind::Equal ||
      op.comparison > BinaryKind::GreaterEqual) {
    return s.fail();
  }
  bool is_signed = t1 == UnaryKind::ToS64;
  s.load_int(S0, k1, f);
  s.load_int(S1, k2, f);
  a.cmp(S0, S1);
  Label skip = a.newLabel();
  switch (op.comparison) {
    case BinaryKind::Equal: a.jne(skip); break;
    case BinaryKind::NotEqual: a.je(skip); break;
    case BinaryKind::Less: is_signed ? a.jge(skip) : a.jae(skip); break;
    case BinaryKind::LessEqual: is_signed ? a.jg(skip) : a.ja(skip); break;
    case BinaryKind::Greater: is_signed ? a.jle(skip) : a.jbe(skip); break;
    default: is_signed ? a.jl(skip) : a.jb(skip); break;
  }
  s.open_branch = skip;
}

void LiveGenerator::gen_branch_close() {
  State& s = *state_;
  if (!s.open_branch) return s.fail();
  s.a.bind(*s.open_branch);
  s.open_branch.reset();
}

void LiveGenerator::gen_switch_open(const Context& context, const JumpTable& table, int reg) {
  State& s = *state_;
  auto& a = s.a;
  if (table.entries.empty() || table.section_index >= context.sections.size()) return s.fail();
  State::PendingTable pending;
  for (uint32_t entry : table.entries) pending.names.push_back(fmt::format("L_{:08X}", entry));
  s.arrays.push_back(std::make_unique<uint64_t[]>(table.entries.size()));
  pending.array = s.arrays.back().get();
  s.tables.push_back(pending);

  if (reg == 0) a.xor_(S0.r32(), S0.r32());
  else a.mov(S0, gpr_mem(uint32_t(reg)));
  const Section& section = context.sections[table.section_index];
  if (section.relocatable) {
    if (!s.inputs.local_section_addresses) return s.fail();
    uint64_t i = table.section_index;
    if (!s.inputs.section_slot_indices.empty()) {
      if (i >= s.inputs.section_slot_indices.size()) return s.fail();
      i = s.inputs.section_slot_indices[i] & 0xFFFF;
    }
    a.mov(S1, Imm(reinterpret_cast<uint64_t>(s.inputs.local_section_addresses + i)));
    a.movsxd(S1, x::dword_ptr(S1));
    if (table.vram != section.ram_addr) {
      a.mov(S2, int64_t(table.vram) - int64_t(section.ram_addr));
      a.add(S1, S2);
    }
    a.sub(S0, S1);
  } else {
    a.mov(S1, int64_t(int32_t(table.vram)));
    a.sub(S0, S1);
  }
  Label exit = a.newLabel();
  s.exits.push_back({table.jr_vram, table.vram, exit, s.function_name});
  a.cmp(S0, int32_t(4 * table.entries.size()));
  a.jae(exit);
  a.add(S0, S0);
  a.mov(S1, Imm(reinterpret_cast<uint64_t>(pending.array)));
  a.mov(S0, x::qword_ptr(S1, S0));
  a.jmp(S0);
}

void LiveGenerator::gen_case(int, const std::string&) {}
void LiveGenerator::gen_switch_error(uint32_t, uint32_t) {}
void LiveGenerator::gen_switch_close() {}

void LiveGenerator::gen_return(const Context&, uint64_t function_index) {
  State& s = *state_;
  if (auto it = s.inputs.return_hooks.find(function_index); it != s.inputs.return_hooks.end()) s.run_hook(it->second);
  s.emit_return();
}

void LiveGenerator::gen_check_fr(int) {}
void LiveGenerator::gen_check_nan(int, bool) {}

void LiveGenerator::gen_cop0_status_read(int reg) {
  State& s = *state_;
  if (reg == 0) return;
  if (!s.inputs.cop0_status_read) return s.fail();
  s.a.mov(x::rdi, kCtx);
  s.call_host(address_of(s.inputs.cop0_status_read));
  s.a.mov(S0.r32(), S0.r32());
  s.a.mov(gpr_mem(uint32_t(reg)), S0);
}

void LiveGenerator::gen_cop0_status_write(int reg) {
  State& s = *state_;
  if (!s.inputs.cop0_status_write) return s.fail();
  s.a.mov(x::rdi, kCtx);
  if (reg == 0) s.a.xor_(x::esi, x::esi);
  else s.a.mov(x::esi, x::dword_ptr(kCtx, context_gpr_offset(uint32_t(reg))));
  s.call_host(address_of(s.inputs.cop0_status_write));
}

void LiveGenerator::gen_cop1_cs_read(int reg) {
  State& s = *state_;
  if (reg == 0) return;
  s.call_host(address_of(cop1_cs_read));
  s.a.movsxd(S0, S0.r32());
  s.a.mov(gpr_mem(uint32_t(reg)), S0);
}

void LiveGenerator::gen_cop1_cs_write(int reg) {
  State& s = *state_;
  if (reg == 0) s.a.xor_(x::edi, x::edi);
  else s.a.mov(x::edi, x::dword_ptr(kCtx, context_gpr_offset(uint32_t(reg))));
  s.call_host(address_of(cop1_cs_write));
}

void LiveGenerator::gen_muldiv(InstrId id, int reg1, int reg2) {
  State& s = *state_;
  auto& a = s.a;
  InstructionFields f{};
  f.rs = uint32_t(reg1);
  f.rt = uint32_t(reg2);
  s.load_int(S0, OperandKind::Rs, f);
  s.load_int(S1, OperandKind::Rt, f);
  switch (id) {
    case InstrId::Mult:
    case InstrId::Multu:
      if (id == InstrId::Mult) {
        a.movsxd(S0, S0.r32());
        a.movsxd(S1, S1.r32());
      } else {
        a.mov(S0.r32(), S0.r32());
        a.mov(S1.r32(), S1.r32());
      }
      a.imul(S0, S1);
      a.mov(kHi, S0);
      a.sar(kHi, 32);
      a.movsxd(kLo, S0.r32());
      return;
    case InstrId::Dmult:
    case InstrId::Dmultu:
      id == InstrId::Dmult ? a.imul(S1) : a.mul(S1);
      a.mov(kHi, x::rdx);
      a.mov(kLo, x::rax);
      return;
    case InstrId::Div: case InstrId::Divu: case InstrId::Ddiv: case InstrId::Ddivu:
      break;
    default:
      return;
  }
  bool wide = id == InstrId::Ddiv || id == InstrId::Ddivu;
  bool is_signed = id == InstrId::Div || id == InstrId::Ddiv;
  if (!wide) {
    if (is_signed) {
      a.movsxd(S0, S0.r32());
      a.movsxd(S1, S1.r32());
    } else {
      a.mov(S0.r32(), S0.r32());
      a.mov(S1.r32(), S1.r32());
    }
  }
  Label by_zero = a.newLabel(), done = a.newLabel();
  if (wide && is_signed) {
    // The most negative value divided by -1 overflows the machine's divide: divide by 1.
    Label fine = a.newLabel();
    a.mov(S2, S0);
    a.btc(S2, 63);
    a.mov(S3, S1);
    a.not_(S3);
    a.or_(S2, S3);
    a.jnz(fine);
    a.mov(S1.r32(), 1);
    a.bind(fine);
  }
  a.test(S1, S1);
  a.jz(by_zero);
  if (is_signed) {
    a.cqo();
    a.idiv(S1);
  } else if (wide) {
    a.xor_(x::edx, x::edx);
    a.div(S1);
  } else {
    a.xor_(x::edx, x::edx);
    a.div(S1.r32());
  }
  if (wide) {
    a.mov(kHi, x::rdx);
    a.mov(kLo, x::rax);
  } else {
    a.movsxd(kHi, x::edx);
    a.movsxd(kLo, x::eax);
  }
  a.jmp(done);
  a.bind(by_zero);
  if (wide) a.mov(kHi, S0);
  else a.movsxd(kHi, S0.r32());
  a.mov(kLo, -1);
  if (is_signed) {
    a.test(S0, S0);
    a.jns(done);
    a.mov(kLo, 1);
  }
  a.bind(done);
}

void LiveGenerator::gen_syscall(uint32_t instr_vram) {
  State& s = *state_;
  // No handler: the mod fails to load rather than calling nothing.
  if (!s.inputs.syscall_handler) return s.fail();
  s.pass_base_and_context();
  s.a.mov(x::edx, instr_vram);
  s.call_host(address_of(s.inputs.syscall_handler));
}

void LiveGenerator::gen_do_break(uint32_t instr_vram) {
  State& s = *state_;
  if (!s.inputs.do_break) return s.fail();
  s.a.mov(x::edi, instr_vram);
  s.call_host(address_of(s.inputs.do_break));
}

void LiveGenerator::gen_pause_self() {
  State& s = *state_;
  if (!s.inputs.pause_self) return s.fail();
  s.a.lea(x::rdi, x::ptr(kBase, INT32_MIN));
  s.call_host(address_of(s.inputs.pause_self));
}

void LiveGenerator::gen_trigger_event(uint64_t event_index) {
  State& s = *state_;
  if (!s.inputs.trigger_event) return s.fail();
  s.pass_base_and_context();
  s.a.mov(x::edx, uint32_t(event_index + s.inputs.base_event_index));
  s.call_host(address_of(s.inputs.trigger_event));
}

void LiveGenerator::gen_comment(const std::string&) {}

GeneratedCode LiveGenerator::finish() {
  State& s = *state_;
  GeneratedCode result;
  if (s.failed || s.in_function) return result;
  for (uint64_t index : s.local_calls)
    if (!s.started[index]) return result;

  auto& a = s.a;
  if (!s.exits.empty()) {
    if (!s.inputs.switch_error) return result;
    Label tail = a.newLabel();
    for (State::Exit& exit : s.exits) {
      auto name = std::make_unique<char[]>(exit.function.size() + 1);
      std::memcpy(name.get(), exit.function.c_str(), exit.function.size() + 1);
      a.bind(exit.label);
      a.mov(x::rdi, Imm(reinterpret_cast<uint64_t>(name.get())));
      a.mov(x::esi, exit.vram);
      a.mov(x::edx, exit.table);
      s.call_host(address_of(s.inputs.switch_error));
      a.jmp(tail);
      result.owned_strings.push_back(std::move(name));
    }
    a.bind(tail);
    s.emit_return();
    s.exits.clear();
  }
  if (s.failed) return GeneratedCode{};

  std::unique_ptr<jit::ExecutableBlock> block = jit::ExecutableBlock::from(s.code);
  if (!block) return GeneratedCode{};
  uint64_t base = reinterpret_cast<uint64_t>(block->base());
  result.code = block->base();
  result.code_size = block->code_size();
  result.functions.resize(s.entries.size());
  for (size_t i = 0; i < s.entries.size(); ++i) {
    if (s.started[i])
      result.functions[i] = reinterpret_cast<TranslatedFunction*>(base + s.code.labelOffsetFromBase(s.entries[i]));
  }
  result.reference_slots = std::move(s.reference_slots);
  result.import_slots.reserve(s.import_slots.size());
  for (auto& [index, slot] : s.import_slots) result.import_slots.emplace(index, slot);
  for (State::FinishedTable& table : s.finished_tables) {
    for (size_t j = 0; j < table.labels.size(); ++j) table.array[j] = base + s.code.labelOffsetFromBase(table.labels[j]);
  }
  result.jump_table_arrays = std::move(s.arrays);
  result.block = std::move(block);
  result.slots = std::move(s.slots);
  result.good = true;
  s.failed = false;
  return result;
}

GeneratedCode::GeneratedCode() = default;
GeneratedCode::GeneratedCode(GeneratedCode&&) noexcept = default;
GeneratedCode& GeneratedCode::operator=(GeneratedCode&&) noexcept = default;
GeneratedCode::~GeneratedCode() = default;

void GeneratedCode::set_reference_symbol_target(size_t i, void* address) {
  *reference_slots.at(i).second = reinterpret_cast<uint64_t>(address);
}

void GeneratedCode::set_import_target(uint64_t import_index, void* address) {
  auto [begin, end] = import_slots.equal_range(import_index);
  for (auto it = begin; it != end; ++it) *it->second = reinterpret_cast<uint64_t>(address);
}

bool recompile_function_live(LiveGenerator& generator, const Context& context, uint64_t function_index,
                             std::ostream& output, StaticFunctions static_functions,
                             bool tag_reference_relocations) {
  return recompile_function_impl(generator, context, function_index, output, static_functions,
                                 tag_reference_relocations);
}

bool create_shim_function(ShimFunction& shim, void (*target)(uint8_t*, recomp_context*, uint64_t),
                          uint64_t extra_argument) {
  asmjit::CodeHolder code;
  jit::init_code(code);
  x::Assembler a(&code);
  Label entry = a.newLabel();
  a.bind(entry);
  a.mov(x::rdx, Imm(extra_argument));
  a.mov(x::rax, Imm(address_of(target)));
  a.jmp(x::rax);
  std::unique_ptr<jit::ExecutableBlock> block = jit::ExecutableBlock::from(code);
  if (!block) return false;
  shim.entry = reinterpret_cast<TranslatedFunction*>(reinterpret_cast<uint64_t>(block->base()) +
                                                     code.labelOffsetFromBase(entry));
  shim.code = block.release();
  return true;
}

void free_shim_function(ShimFunction& shim) {
  delete static_cast<jit::ExecutableBlock*>(shim.code);
  shim.code = nullptr;
  shim.entry = nullptr;
}

}  // namespace Transmute

#include "Transmute/instruction.hpp"

#include <array>
#include <atomic>
#include <optional>

#include <fmt/format.h>

namespace Transmute {
namespace {

enum class Encoding : uint8_t {
  None, Main, Special, Regimm,
  Cop0, Cop0Branch, Cop0Function,
  Cop1, Cop1Branch, Cop1Single, Cop1Double, Cop1Word, Cop1Long,
  Cop2, Cop2Branch, Cop2Function,
  Pseudo,
};

// Operand layouts, in the assembler's order and notation.
enum class Syntax : uint8_t {
  Invalid, None,
  RdRsRt, RdRtRs, RdRtSa, RdRs, RdRt, Rd, Rs, RsRt, ZeroRsRt, Jalr,
  RtRsImmSigned, RtRsImmUnsigned, RtImmUnsigned, RsImmSigned,
  Memory, MemoryFpr, MemoryCop2, MemoryOp,
  BranchRsRt, BranchRs, Branch, Jump,
  Syscall, Break, Sync, Trap,
  RtCop0, RtFs, RtFpuControl, RtCop2, Cop2Operation,
  FdFsFt, FdFs, FsFt,
};

constexpr uint8_t kBranch = 1, kJump = 2, kWritesRd = 4, kWritesRt = 8;

struct Info {
  std::string_view mnemonic;
  Encoding encoding;
  uint8_t code;
  Syntax syntax;
  uint8_t properties;
};

constexpr Info kInfo[] = {
#define TRANSMUTE_INFO(id, mn, enc, code, syntax, props) \
  {mn, Encoding::enc, code, Syntax::syntax, props},
    TRANSMUTE_INSTRUCTIONS(TRANSMUTE_INFO)
#undef TRANSMUTE_INFO
};
static_assert(std::size(kInfo) == static_cast<size_t>(InstrId::Count));

constexpr const Info& info(InstrId id) { return kInfo[static_cast<size_t>(id)]; }

// One lookup per encoding class, indexed by the field that selects the instruction there.
struct DecodeTables {
  std::array<std::array<InstrId, 64>, static_cast<size_t>(Encoding::Pseudo)> by_class{};
};

constexpr DecodeTables build_decode_tables() {
  DecodeTables t;
  for (auto& row : t.by_class) row.fill(InstrId::Invalid);
  for (size_t i = 0; i < std::size(kInfo); ++i) {
    const Info& in = kInfo[i];
    if (in.encoding != Encoding::None && in.encoding != Encoding::Pseudo)
      t.by_class[static_cast<size_t>(in.encoding)][in.code] = static_cast<InstrId>(i);
  }
  return t;
}

constexpr DecodeTables kDecode = build_decode_tables();

constexpr InstrId lookup(Encoding e, uint32_t code) {
  return kDecode.by_class[static_cast<size_t>(e)][code];
}

// Coprocessor instructions share one shape: moves selected by rs, branches by rt when rs is 8,
// and with rs of 16 and above an operation selected by the function field (or, for COP1, by
// the format in rs).
InstrId decode_coprocessor(uint32_t word, Encoding moves, Encoding branches) {
  uint32_t rs = vlm::BitField<21, 5>::get(word);
  if (rs == 0x08) return lookup(branches, vlm::BitField<16, 5>::get(word));
  if (rs < 0x10) return lookup(moves, rs);
  uint32_t funct = vlm::BitField<0, 6>::get(word);
  switch (moves) {
    case Encoding::Cop0: return lookup(Encoding::Cop0Function, funct);
    case Encoding::Cop2: return InstrId::C2;
    default: break;
  }
  switch (rs) {
    case 0x10: return lookup(Encoding::Cop1Single, funct);
    case 0x11: return lookup(Encoding::Cop1Double, funct);
    case 0x14: return lookup(Encoding::Cop1Word, funct);
    case 0x15: return lookup(Encoding::Cop1Long, funct);
    default: return InstrId::Invalid;
  }
}

// Outside the coprocessors one table lookup decodes a word: the major opcode says which field
// selects the instruction and in which class's row to look it up. Keeping that free of branches
// matters, as compiled code mixes instruction kinds unpredictably.
struct Selector {
  uint8_t shift, mask;
  Encoding row;
};

constexpr std::array<Selector, 64> build_selectors() {
  std::array<Selector, 64> s{};
  s.fill({26, 63, Encoding::Main});
  s[0x00] = {0, 63, Encoding::Special};
  s[0x01] = {16, 31, Encoding::Regimm};
  return s;
}

constexpr std::array<Selector, 64> kSelectors = build_selectors();

InstrId decode_base(uint32_t word) {
  uint32_t opcode = vlm::BitField<26, 6>::get(word);
  switch (opcode) {
    case 0x10: return decode_coprocessor(word, Encoding::Cop0, Encoding::Cop0Branch);
    case 0x11: return decode_coprocessor(word, Encoding::Cop1, Encoding::Cop1Branch);
    case 0x12: return decode_coprocessor(word, Encoding::Cop2, Encoding::Cop2Branch);
    default: break;
  }
  Selector s = kSelectors[opcode];
  return lookup(s.row, (word >> s.shift) & s.mask);
}

std::atomic<bool> g_pseudo_forms{true};

// A pseudo form is its base instruction with some fields zero. Two rules per instruction, the
// first that matches wins; `switchable` ones follow the process-wide option. An instruction
// without pseudo forms has rules that always give itself, so picking costs no branch.
struct PseudoRule {
  uint32_t zero_mask;
  InstrId form;
  bool switchable;
};

constexpr uint32_t kRs = 0x03E00000, kRt = 0x001F0000;

struct PseudoRules {
  PseudoRule rules[2];
};

constexpr std::array<PseudoRules, static_cast<size_t>(InstrId::Count)> build_pseudo_rules() {
  std::array<PseudoRules, static_cast<size_t>(InstrId::Count)> t{};
  auto itself = [](InstrId id) { return PseudoRule{0, id, false}; };
  for (size_t i = 0; i < t.size(); ++i) t[i] = {{itself(InstrId(i)), itself(InstrId(i))}};
  auto set = [&](InstrId base, PseudoRule first, std::optional<PseudoRule> second = {}) {
    t[static_cast<size_t>(base)] = {{first, second.value_or(itself(base))}};
  };
  set(InstrId::Sll, {0xFFFFFFFF, InstrId::Nop, false});
  set(InstrId::Beq, {kRs | kRt, InstrId::B, false}, PseudoRule{kRt, InstrId::Beqz, true});
  set(InstrId::Subu, {kRs, InstrId::Negu, false});
  set(InstrId::Bne, {kRt, InstrId::Bnez, true});
  set(InstrId::Or, {kRt, InstrId::Move, true});
  set(InstrId::Nor, {kRt, InstrId::Not, true});
  set(InstrId::Bgezal, {kRs, InstrId::Bal, true});
  return t;
}

constexpr auto kPseudoRules = build_pseudo_rules();

InstrId pick_pseudo_form(InstrId id, uint32_t word) {
  bool pseudos = g_pseudo_forms.load(std::memory_order_relaxed);
  const PseudoRule* rules = kPseudoRules[static_cast<size_t>(id)].rules;
  auto applies = [&](const PseudoRule& r) {
    // Bitwise, not short-circuit: the compiler then selects without branching.
    return ((word & r.zero_mask) == 0) & (pseudos | !r.switchable);
  };
  InstrId second = applies(rules[1]) ? rules[1].form : id;
  return applies(rules[0]) ? rules[0].form : second;
}

constexpr std::string_view kGprNames[32] = {
    "zero", "at", "v0", "v1", "a0", "a1", "a2", "a3", "t0", "t1", "t2", "t3", "t4", "t5", "t6", "t7",
    "s0",   "s1", "s2", "s3", "s4", "s5", "s6", "s7", "t8", "t9", "k0", "k1", "gp", "sp", "s8", "ra"};

std::string_view gpr(uint32_t r) { return kGprNames[r & 31]; }

std::string fpu_control_name(uint32_t r) {
  if (r == 0) return "c1_fir";
  if (r == 31) return "c1_fcsr";
  return fmt::format("${}", r);
}

}  // namespace

std::string_view mnemonic(InstrId id) {
  return id < InstrId::Count ? info(id).mnemonic : info(InstrId::Invalid).mnemonic;
}

void set_pseudo_forms(bool enabled) { g_pseudo_forms.store(enabled, std::memory_order_relaxed); }
bool pseudo_forms_enabled() { return g_pseudo_forms.load(std::memory_order_relaxed); }
void init_instruction_decoder() { set_pseudo_forms(false); }

Instruction::Instruction(uint32_t word, uint32_t vram)
    : word_(word), vram_(vram), id_(pick_pseudo_form(decode_base(word), word)) {}

bool Instruction::is_branch() const { return info(id_).properties & kBranch; }
bool Instruction::writes_rd() const { return info(id_).properties & kWritesRd; }
bool Instruction::writes_rt() const { return info(id_).properties & kWritesRt; }

uint32_t Instruction::target() const {
  uint32_t props = info(id_).properties;
  // Offsets count from the delay slot, and a jump stays inside the delay slot's 256 MiB region.
  uint32_t delay_slot = vram_ + 4;
  if (props & kBranch) return delay_slot + (static_cast<uint32_t>(static_cast<int32_t>(imm16())) << 2);
  if (props & kJump) return (delay_slot & 0xF0000000u) | (vlm::BitField<0, 26>::get(word_) << 2);
  return 0;
}

std::string Instruction::disassemble(std::string_view operand_override) const {
  const Info& in = info(id_);
  auto pick = [&](auto&& formatted) -> std::string {
    return operand_override.empty() ? std::string(formatted) : std::string(operand_override);
  };
  auto simm = [&] { return pick(fmt::format("{}", imm16())); };
  auto uimm = [&] { return pick(fmt::format("{:#x}", vlm::BitField<0, 16>::get(word_))); };
  auto tgt = [&] { return pick(fmt::format("{:#x}", target())); };
  auto mem = [&](std::string_view value) {
    return fmt::format("{},{}({})", value, simm(), gpr(rs()));
  };
  auto hex = [](uint32_t v) { return fmt::format("{:#x}", v); };

  std::string ops;
  switch (in.syntax) {
    case Syntax::Invalid: ops = fmt::format("{:#010x}", word_); break;
    case Syntax::None: break;
    case Syntax::RdRsRt: ops = fmt::format("{},{},{}", gpr(rd()), gpr(rs()), gpr(rt())); break;
    case Syntax::RdRtRs: ops = fmt::format("{},{},{}", gpr(rd()), gpr(rt()), gpr(rs())); break;
    case Syntax::RdRtSa: ops = fmt::format("{},{},{}", gpr(rd()), gpr(rt()), hex(sa())); break;
    case Syntax::RdRs: ops = fmt::format("{},{}", gpr(rd()), gpr(rs())); break;
    case Syntax::RdRt: ops = fmt::format("{},{}", gpr(rd()), gpr(rt())); break;
    case Syntax::Rd: ops = gpr(rd()); break;
    case Syntax::Rs: ops = gpr(rs()); break;
    case Syntax::RsRt: ops = fmt::format("{},{}", gpr(rs()), gpr(rt())); break;
    case Syntax::ZeroRsRt: ops = fmt::format("zero,{},{}", gpr(rs()), gpr(rt())); break;
    case Syntax::Jalr:
      // The usual return-address register goes unnamed.
      ops = rd() == 31 ? std::string(gpr(rs())) : fmt::format("{},{}", gpr(rd()), gpr(rs()));
      break;
    case Syntax::RtRsImmSigned: ops = fmt::format("{},{},{}", gpr(rt()), gpr(rs()), simm()); break;
    case Syntax::RtRsImmUnsigned: ops = fmt::format("{},{},{}", gpr(rt()), gpr(rs()), uimm()); break;
    case Syntax::RtImmUnsigned: ops = fmt::format("{},{}", gpr(rt()), uimm()); break;
    case Syntax::RsImmSigned: ops = fmt::format("{},{}", gpr(rs()), simm()); break;
    case Syntax::Memory: ops = mem(gpr(rt())); break;
    case Syntax::MemoryFpr: ops = mem(fmt::format("$f{}", ft())); break;
    case Syntax::MemoryCop2: ops = mem(fmt::format("${}", rt())); break;
    case Syntax::MemoryOp: ops = mem(hex(rt())); break;
    case Syntax::BranchRsRt: ops = fmt::format("{},{},{}", gpr(rs()), gpr(rt()), tgt()); break;
    case Syntax::BranchRs: ops = fmt::format("{},{}", gpr(rs()), tgt()); break;
    case Syntax::Branch:
    case Syntax::Jump: ops = tgt(); break;
    case Syntax::Syscall:
      if (uint32_t code = vlm::BitField<6, 20>::get(word_)) ops = hex(code);
      break;
    case Syntax::Break: {
      uint32_t code1 = vlm::BitField<16, 10>::get(word_), code2 = vlm::BitField<6, 10>::get(word_);
      if (code2) ops = fmt::format("{},{}", hex(code1), hex(code2));
      else if (code1) ops = hex(code1);
      break;
    }
    case Syntax::Sync:
      if (sa()) ops = hex(sa());
      break;
    case Syntax::Trap:
      ops = fmt::format("{},{}", gpr(rs()), gpr(rt()));
      if (uint32_t code = vlm::BitField<6, 10>::get(word_)) ops += "," + hex(code);
      break;
    case Syntax::RtCop0:
    case Syntax::RtCop2: ops = fmt::format("{},${}", gpr(rt()), rd()); break;
    case Syntax::RtFs: ops = fmt::format("{},$f{}", gpr(rt()), fs()); break;
    case Syntax::RtFpuControl: ops = fmt::format("{},{}", gpr(rt()), fpu_control_name(rd())); break;
    case Syntax::Cop2Operation: ops = pick(hex(vlm::BitField<0, 25>::get(word_))); break;
    case Syntax::FdFsFt: ops = fmt::format("$f{},$f{},$f{}", fd(), fs(), ft()); break;
    case Syntax::FdFs: ops = fmt::format("$f{},$f{}", fd(), fs()); break;
    case Syntax::FsFt: ops = fmt::format("$f{},$f{}", fs(), ft()); break;
  }
  if (ops.empty()) return std::string(in.mnemonic);
  return fmt::format("{} {}", in.mnemonic, ops);
}

}  // namespace Transmute

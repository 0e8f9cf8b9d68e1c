#include "Transmute/instruction.hpp"

#include <array>

#include <fmt/format.h>

namespace Transmute {
namespace {

// Operand layouts, in the assembler's order and notation.
enum class Syntax : uint8_t {
    Invalid,
    None,
    RdRsRt,
    RdRtRs,
    RdRtSa,
    RdRs,
    RdRt,
    Rd,
    Rs,
    RsRt,
    ZeroRsRt,
    Jalr,
    RtRsImmSigned,
    RtRsImmUnsigned,
    RtImmUnsigned,
    RsImmSigned,
    Memory,
    MemoryFpr,
    MemoryCop2,
    MemoryOp,
    BranchRsRt,
    BranchRs,
    Branch,
    Jump,
    Syscall,
    Break,
    Sync,
    Trap,
    RtCop0,
    RtFs,
    RtFpuControl,
    RtCop2,
    Cop2Operation,
    FdFsFt,
    FdFs,
    FsFt,
};

struct Info {
    std::string_view mnemonic;
    Syntax syntax;
};

constexpr Info kInfo[] = {
#define TRANSMUTE_INFO(id, mn, enc, code, syntax, props) {mn, Syntax::syntax},
    TRANSMUTE_INSTRUCTIONS(TRANSMUTE_INFO)
#undef TRANSMUTE_INFO
};
static_assert(std::size(kInfo) == static_cast<size_t>(InstrId::Count));

constexpr const Info& info(InstrId id) { return kInfo[static_cast<size_t>(id)]; }

constexpr std::string_view kGprNames[32] = {"zero", "at", "v0", "v1", "a0", "a1", "a2", "a3", "t0", "t1", "t2",
                                            "t3",   "t4", "t5", "t6", "t7", "s0", "s1", "s2", "s3", "s4", "s5",
                                            "s6",   "s7", "t8", "t9", "k0", "k1", "gp", "sp", "s8", "ra"};

std::string_view gpr(uint32_t r) { return kGprNames[r & 31]; }

std::string fpu_control_name(uint32_t r) {
    if (r == 0)
        return "c1_fir";
    if (r == 31)
        return "c1_fcsr";
    return fmt::format("${}", r);
}

} // namespace

std::string_view mnemonic(InstrId id) {
    return id < InstrId::Count ? info(id).mnemonic : info(InstrId::Invalid).mnemonic;
}

void set_pseudo_forms(bool enabled) {
    const detail::DecodeRows* wanted = &detail::kDecodeRows[enabled];
    if (detail::g_decode_rows != wanted)
        detail::g_decode_rows = wanted;
}
bool pseudo_forms_enabled() { return detail::g_decode_rows == &detail::kDecodeRows[1]; }
void init_instruction_decoder() { set_pseudo_forms(false); }

std::string Instruction::disassemble(std::string_view operand_override) const {
    const Info& in = info(id());
    auto pick = [&](auto&& formatted) -> std::string {
        return operand_override.empty() ? std::string(formatted) : std::string(operand_override);
    };
    auto simm = [&] { return pick(fmt::format("{}", imm16())); };
    auto uimm = [&] { return pick(fmt::format("{:#x}", vlm::BitField<0, 16>::get(word_))); };
    auto tgt = [&] { return pick(fmt::format("{:#x}", target())); };
    auto mem = [&](std::string_view value) { return fmt::format("{},{}({})", value, simm(), gpr(rs())); };
    auto hex = [](uint32_t v) { return fmt::format("{:#x}", v); };

    std::string ops;
    switch (in.syntax) {
    case Syntax::Invalid:
        ops = fmt::format("{:#010x}", word_);
        break;
    case Syntax::None:
        break;
    case Syntax::RdRsRt:
        ops = fmt::format("{},{},{}", gpr(rd()), gpr(rs()), gpr(rt()));
        break;
    case Syntax::RdRtRs:
        ops = fmt::format("{},{},{}", gpr(rd()), gpr(rt()), gpr(rs()));
        break;
    case Syntax::RdRtSa:
        ops = fmt::format("{},{},{}", gpr(rd()), gpr(rt()), hex(sa()));
        break;
    case Syntax::RdRs:
        ops = fmt::format("{},{}", gpr(rd()), gpr(rs()));
        break;
    case Syntax::RdRt:
        ops = fmt::format("{},{}", gpr(rd()), gpr(rt()));
        break;
    case Syntax::Rd:
        ops = gpr(rd());
        break;
    case Syntax::Rs:
        ops = gpr(rs());
        break;
    case Syntax::RsRt:
        ops = fmt::format("{},{}", gpr(rs()), gpr(rt()));
        break;
    case Syntax::ZeroRsRt:
        ops = fmt::format("zero,{},{}", gpr(rs()), gpr(rt()));
        break;
    case Syntax::Jalr:
        // The usual return-address register goes unnamed.
        ops = rd() == 31 ? std::string(gpr(rs())) : fmt::format("{},{}", gpr(rd()), gpr(rs()));
        break;
    case Syntax::RtRsImmSigned:
        ops = fmt::format("{},{},{}", gpr(rt()), gpr(rs()), simm());
        break;
    case Syntax::RtRsImmUnsigned:
        ops = fmt::format("{},{},{}", gpr(rt()), gpr(rs()), uimm());
        break;
    case Syntax::RtImmUnsigned:
        ops = fmt::format("{},{}", gpr(rt()), uimm());
        break;
    case Syntax::RsImmSigned:
        ops = fmt::format("{},{}", gpr(rs()), simm());
        break;
    case Syntax::Memory:
        ops = mem(gpr(rt()));
        break;
    case Syntax::MemoryFpr:
        ops = mem(fmt::format("$f{}", ft()));
        break;
    case Syntax::MemoryCop2:
        ops = mem(fmt::format("${}", rt()));
        break;
    case Syntax::MemoryOp:
        ops = mem(hex(rt()));
        break;
    case Syntax::BranchRsRt:
        ops = fmt::format("{},{},{}", gpr(rs()), gpr(rt()), tgt());
        break;
    case Syntax::BranchRs:
        ops = fmt::format("{},{}", gpr(rs()), tgt());
        break;
    case Syntax::Branch:
    case Syntax::Jump:
        ops = tgt();
        break;
    case Syntax::Syscall:
        if (uint32_t code = vlm::BitField<6, 20>::get(word_))
            ops = hex(code);
        break;
    case Syntax::Break: {
        uint32_t code1 = vlm::BitField<16, 10>::get(word_), code2 = vlm::BitField<6, 10>::get(word_);
        if (code2)
            ops = fmt::format("{},{}", hex(code1), hex(code2));
        else if (code1)
            ops = hex(code1);
        break;
    }
    case Syntax::Sync:
        if (sa())
            ops = hex(sa());
        break;
    case Syntax::Trap:
        ops = fmt::format("{},{}", gpr(rs()), gpr(rt()));
        if (uint32_t code = vlm::BitField<6, 10>::get(word_))
            ops += "," + hex(code);
        break;
    case Syntax::RtCop0:
    case Syntax::RtCop2:
        ops = fmt::format("{},${}", gpr(rt()), rd());
        break;
    case Syntax::RtFs:
        ops = fmt::format("{},$f{}", gpr(rt()), fs());
        break;
    case Syntax::RtFpuControl:
        ops = fmt::format("{},{}", gpr(rt()), fpu_control_name(rd()));
        break;
    case Syntax::Cop2Operation:
        ops = pick(hex(vlm::BitField<0, 25>::get(word_)));
        break;
    case Syntax::FdFsFt:
        ops = fmt::format("$f{},$f{},$f{}", fd(), fs(), ft());
        break;
    case Syntax::FdFs:
        ops = fmt::format("$f{},$f{}", fd(), fs());
        break;
    case Syntax::FsFt:
        ops = fmt::format("$f{},$f{}", fs(), ft());
        break;
    }
    if (ops.empty())
        return std::string(in.mnemonic);
    return fmt::format("{} {}", in.mnemonic, ops);
}

} // namespace Transmute

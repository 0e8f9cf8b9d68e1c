#include "jit/jit.hpp"

#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <unordered_map>

#include <asmjit/x86.h>

namespace Transmute::jit {
namespace {

namespace x = asmjit::x86;
using asmjit::Imm;

// The layer's own registers, never handed out.
const x::Gp kTmp = x::r11;
const x::Xmm kFTmp = x::xmm15;

x::Gp gp(Reg r) {
    static const x::Gp kRegs[] = {x::rax, x::rcx, x::rdx, x::r8,  x::r9,  x::r10, x::rdi,
                                  x::rsi, x::rbx, x::rbp, x::r12, x::r13, x::r14, x::r15};
    return kRegs[static_cast<size_t>(r)];
}
const x::Gp kArgs[] = {x::rdi, x::rsi, x::rdx, x::rcx, x::r8, x::r9};
constexpr int kMaxSaveds = 6;

x::Xmm xmm(FReg r) { return r == FReg::FR0 ? x::xmm0 : x::xmm1; }

x::Mem memory(const Operand& o, uint32_t size) {
    if (o.has_index)
        return x::ptr(gp(o.reg), gp(o.index), 0, o.disp, size);
    return x::ptr(gp(o.reg), o.disp, size);
}

x::Gp sized(const x::Gp& r, uint32_t size) {
    switch (size) {
    case 1:
        return r.r8();
    case 2:
        return r.r16();
    case 4:
        return r.r32();
    default:
        return r.r64();
    }
}

bool fits_i32(int64_t v) { return v >= INT32_MIN && v <= INT32_MAX; }
bool is(const Operand& o, Operand::Kind k) { return o.kind == k; }
bool same_reg(const Operand& o, const x::Gp& r) { return is(o, Operand::Kind::Reg) && gp(o.reg).id() == r.id(); }

uint32_t mov_size(Mov kind) {
    switch (kind) {
    case Mov::Word:
        return 8;
    case Mov::U32:
    case Mov::S32:
        return 4;
    case Mov::U16:
    case Mov::S16:
        return 2;
    default:
        return 1;
    }
}

int64_t extend(Mov kind, int64_t v) {
    switch (kind) {
    case Mov::Word:
        return v;
    case Mov::U32:
        return uint32_t(v);
    case Mov::S32:
        return int32_t(v);
    case Mov::U16:
        return uint16_t(v);
    case Mov::S16:
        return int16_t(v);
    case Mov::U8:
        return uint8_t(v);
    default:
        return int8_t(v);
    }
}

x::CondCode int_cond(Cond c) {
    switch (c) {
    case Cond::Equal:
    case Cond::FEqual:
        return x::CondCode::kE;
    case Cond::NotEqual:
        return x::CondCode::kNE;
    case Cond::Less:
    case Cond::FLess:
        return x::CondCode::kB;
    case Cond::LessEqual:
    case Cond::FLessEqual:
        return x::CondCode::kBE;
    case Cond::Greater:
        return x::CondCode::kA;
    case Cond::GreaterEqual:
        return x::CondCode::kAE;
    case Cond::SigLess:
        return x::CondCode::kL;
    case Cond::SigLessEqual:
        return x::CondCode::kLE;
    case Cond::SigGreater:
        return x::CondCode::kG;
    default:
        return x::CondCode::kGE;
    }
}
bool is_float_cond(Cond c) { return c >= Cond::FEqual; }

class FailureHandler : public asmjit::ErrorHandler {
public:
    explicit FailureHandler(bool& failed) : failed_(failed) {}
    void handleError(asmjit::Error, const char*, asmjit::BaseEmitter*) override { failed_ = true; }

private:
    bool& failed_;
};

} // namespace

struct Code::SlotArena {
    static constexpr size_t kChunk = 256;
    std::vector<std::unique_ptr<uint64_t[]>> chunks;
    size_t used = kChunk;

    uint64_t* allocate(uint64_t initial) {
        if (used == kChunk) {
            chunks.push_back(std::make_unique<uint64_t[]>(kChunk));
            used = 0;
        }
        uint64_t* slot = &chunks.back()[used++];
        *slot = initial;
        return slot;
    }
};

Code::Code(void* base, size_t size, size_t code_size, std::unique_ptr<SlotArena> slots)
    : base_(base), size_(size), code_size_(code_size), slots_(std::move(slots)) {}

Code::~Code() { munmap(base_, size_); }

void set_call_target(RewritableCall call, void* target) {
    __atomic_store_n(call.slot, reinterpret_cast<uint64_t>(target), __ATOMIC_RELEASE);
}

struct Compiler::Impl {
    Impl() : handler(failed) {
        code.init(asmjit::Environment::host());
        code.setErrorHandler(&handler);
        code.attach(&a);
    }

    bool failed = false;
    FailureHandler handler;
    asmjit::CodeHolder code;
    x::Assembler a;
    std::unique_ptr<Code::SlotArena> slots = std::make_unique<Code::SlotArena>();
    std::vector<size_t> patches;                      // every emitted placeholder
    std::unordered_map<size_t, size_t> patch_targets; // placeholder -> label offset
    int saveds = 0;
    bool padded = false;

    Jump placeholder(std::initializer_list<uint8_t> opcode) {
        uint8_t bytes[6] = {};
        size_t n = 0;
        for (uint8_t b : opcode)
            bytes[n++] = b;
        a.embed(bytes, n + 4);
        Jump jump{a.offset() - 4};
        patches.push_back(jump.patch);
        return jump;
    }

    // r := the value of `src` at `size` bytes, extended as `kind`.
    void load(const x::Gp& r, Mov kind, const Operand& src) {
        switch (src.kind) {
        case Operand::Kind::Imm: {
            int64_t v = extend(kind, src.imm);
            a.mov(r, Imm(v));
            return;
        }
        case Operand::Kind::Reg: {
            x::Gp s = gp(src.reg);
            switch (kind) {
            case Mov::Word:
                if (s.id() != r.id())
                    a.mov(r, s);
                return;
            case Mov::U32:
                a.mov(r.r32(), s.r32());
                return;
            case Mov::S32:
                a.movsxd(r, s.r32());
                return;
            case Mov::U16:
                a.movzx(r.r32(), s.r16());
                return;
            case Mov::S16:
                a.movsx(r, s.r16());
                return;
            case Mov::U8:
                a.movzx(r.r32(), s.r8());
                return;
            default:
                a.movsx(r, s.r8());
                return;
            }
        }
        case Operand::Kind::Mem: {
            x::Mem m = memory(src, mov_size(kind));
            switch (kind) {
            case Mov::Word:
                a.mov(r, m);
                return;
            case Mov::U32:
                a.mov(r.r32(), m);
                return;
            case Mov::S32:
                a.movsxd(r, m);
                return;
            case Mov::U16:
            case Mov::U8:
                a.movzx(r.r32(), m);
                return;
            default:
                a.movsx(r, m);
                return;
            }
        }
        default:
            failed = true;
            return;
        }
    }

    // The low `size` bytes of r into `dst` (a register gets them zero-extended to the word).
    void store(const Operand& dst, const x::Gp& r, uint32_t size) {
        if (is(dst, Operand::Kind::Mem)) {
            a.mov(memory(dst, size), sized(r, size));
        } else if (is(dst, Operand::Kind::Reg)) {
            x::Gp d = gp(dst.reg);
            if (size == 8)
                a.mov(d, r);
            else if (size == 4)
                a.mov(d.r32(), r.r32());
            else
                a.movzx(d.r32(), sized(r, size));
        } else {
            failed = true;
        }
    }

    // An operand as a second source: a register, memory or an immediate that fits 32 bits.
    bool source(const Operand& o, uint32_t size, x::Gp& r, x::Mem& m, Imm& i, int& which, const x::Gp& spare) {
        switch (o.kind) {
        case Operand::Kind::Reg:
            r = sized(gp(o.reg), size);
            which = 0;
            return true;
        case Operand::Kind::Mem:
            m = memory(o, size);
            which = 1;
            return true;
        case Operand::Kind::Imm:
            if (size == 8 && !fits_i32(o.imm)) {
                if (!spare.isValid())
                    return false;
                a.mov(spare, Imm(o.imm));
                r = spare;
                which = 0;
                return true;
            }
            i = Imm(size == 8 ? o.imm : int64_t(int32_t(o.imm)));
            which = 2;
            return true;
        default:
            return false;
        }
    }

    void float_load(const x::Xmm& r, FWidth w, const Operand& src) {
        if (is(src, Operand::Kind::FReg)) {
            if (xmm(src.freg).id() != r.id())
                a.movaps(r, xmm(src.freg));
        } else if (is(src, Operand::Kind::Mem)) {
            w == FWidth::F64 ? a.movsd(r, memory(src, 8)) : a.movss(r, memory(src, 4));
        } else {
            failed = true;
        }
    }

    void float_store(const Operand& dst, FWidth w, const x::Xmm& r) {
        if (is(dst, Operand::Kind::FReg)) {
            if (xmm(dst.freg).id() != r.id())
                a.movaps(xmm(dst.freg), r);
        } else if (is(dst, Operand::Kind::Mem)) {
            w == FWidth::F64 ? a.movsd(memory(dst, 8), r) : a.movss(memory(dst, 4), r);
        } else {
            failed = true;
        }
    }

    // A jump or call to a register, a memory word or a constant address.
    void transfer(x::Inst::Id id, const Operand& target) {
        switch (target.kind) {
        case Operand::Kind::Reg:
            a.emit(id, gp(target.reg));
            return;
        case Operand::Kind::Mem:
            a.emit(id, memory(target, 8));
            return;
        case Operand::Kind::Imm:
            a.mov(kTmp, Imm(target.imm));
            a.emit(id, kTmp);
            return;
        default:
            failed = true;
            return;
        }
    }

    void epilogue() {
        if (padded)
            a.add(x::rsp, 8);
        for (int i = saveds - 1; i >= 0; --i)
            a.pop(gp(Reg(static_cast<uint8_t>(Reg::S0) + i)));
    }
};

Compiler::Compiler() : impl_(std::make_unique<Impl>()) {}
Compiler::~Compiler() = default;

bool Compiler::failed() const { return impl_->failed; }

void Compiler::enter(std::initializer_list<ArgType> args, int, int saveds) {
    Impl& s = *impl_;
    if (saveds < 0 || saveds > kMaxSaveds || args.size() > size_t(saveds)) {
        s.failed = true;
        return;
    }
    for (int i = 0; i < saveds; ++i)
        s.a.push(gp(Reg(static_cast<uint8_t>(Reg::S0) + i)));
    // The return address and the pushes must leave the stack 16-byte aligned at every call.
    s.saveds = saveds;
    s.padded = saveds % 2 == 0;
    if (s.padded)
        s.a.sub(x::rsp, 8);
    for (size_t i = 0; i < args.size(); ++i)
        s.a.mov(gp(Reg(static_cast<uint8_t>(Reg::S0) + i)), kArgs[i]);
}

void Compiler::ret() {
    impl_->epilogue();
    impl_->a.ret();
}

Label Compiler::label() { return Label{impl_->a.offset()}; }

Jump Compiler::jump() { return impl_->placeholder({0xE9}); }

void Compiler::jump_indirect(const Operand& target) { impl_->transfer(x::Inst::kIdJmp, target); }

Jump Compiler::cmp_jump(Cond cond, const Operand& a, const Operand& b) {
    if (is_float_cond(cond))
        impl_->failed = true;
    flag_sub(true, a, b);
    return impl_->placeholder({0x0F, uint8_t(0x80 | static_cast<uint8_t>(int_cond(cond)))});
}

void Compiler::set_label(Jump jump, Label target) { impl_->patch_targets[jump.patch] = target.offset; }

Jump Compiler::call() { return impl_->placeholder({0xE8}); }

RewritableCall Compiler::call_rewritable(void* provisional) {
    Impl& s = *impl_;
    uint64_t* slot = s.slots->allocate(reinterpret_cast<uint64_t>(provisional));
    s.a.mov(kTmp, Imm(reinterpret_cast<uint64_t>(slot)));
    s.a.call(x::qword_ptr(kTmp));
    return RewritableCall{slot};
}

void Compiler::call_indirect(const Operand& target) { impl_->transfer(x::Inst::kIdCall, target); }

void Compiler::tail_call_indirect(const Operand& target) {
    Impl& s = *impl_;
    if (is(target, Operand::Kind::Reg)) {
        s.a.mov(kTmp, gp(target.reg));
    } else if (is(target, Operand::Kind::Imm)) {
        s.a.mov(kTmp, Imm(target.imm));
    } else if (is(target, Operand::Kind::Mem)) {
        s.a.mov(kTmp, memory(target, 8));
    } else {
        s.failed = true;
        return;
    }
    s.epilogue();
    s.a.jmp(kTmp);
}

void Compiler::mov(Mov kind, const Operand& dst, const Operand& src) {
    Impl& s = *impl_;
    if (is(dst, Operand::Kind::Reg))
        return s.load(gp(dst.reg), kind, src);
    if (!is(dst, Operand::Kind::Mem)) {
        s.failed = true;
        return;
    }
    uint32_t size = mov_size(kind);
    if (is(src, Operand::Kind::Reg)) {
        s.a.mov(memory(dst, size), sized(gp(src.reg), size));
    } else if (is(src, Operand::Kind::Imm) && (size < 8 || fits_i32(src.imm))) {
        s.a.mov(memory(dst, size), Imm(size == 8 ? src.imm : int64_t(int32_t(extend(kind, src.imm)))));
    } else {
        s.load(kTmp, kind, src);
        s.a.mov(memory(dst, size), sized(kTmp, size));
    }
}

void Compiler::op2(Op2 op, const Operand& dst, const Operand& a_in, const Operand& b_in) {
    Impl& s = *impl_;
    auto& a = s.a;
    bool wide = op < Op2::Add32;
    Op2 base = wide ? op : Op2(static_cast<uint8_t>(op) - static_cast<uint8_t>(Op2::Add32));
    uint32_t size = wide ? 8 : 4;
    bool shift = base >= Op2::Shl;
    bool commutative = base == Op2::Add || base == Op2::And || base == Op2::Or || base == Op2::Xor;
    Operand x_op = a_in, y_op = b_in;
    if (!is(dst, Operand::Kind::Reg) && !is(dst, Operand::Kind::Mem)) {
        s.failed = true;
        return;
    }
    if (shift && !(is(y_op, Operand::Kind::Imm) || (is(y_op, Operand::Kind::Reg) && y_op.reg == Reg::R1))) {
        s.failed = true; // a shift by register takes its count in R1
        return;
    }
    // Work in the destination register unless it is also the second source (or the shift count).
    x::Gp t = is(dst, Operand::Kind::Reg) ? gp(dst.reg) : kTmp;
    if (is(dst, Operand::Kind::Reg) && is(y_op, Operand::Kind::Reg) && y_op.reg == dst.reg &&
        !(is(x_op, Operand::Kind::Reg) && x_op.reg == dst.reg)) {
        if (commutative)
            std::swap(x_op, y_op);
        else
            t = kTmp;
    }
    if (base == Op2::Add && is(dst, Operand::Kind::Reg) && is(x_op, Operand::Kind::Reg) && x_op.reg != dst.reg &&
        is(y_op, Operand::Kind::Imm) && fits_i32(y_op.imm)) {
        x::Mem sum = x::ptr(gp(x_op.reg), int32_t(y_op.imm));
        wide ? a.lea(t, sum) : a.lea(t.r32(), sum);
        return;
    }
    s.load(t, wide ? Mov::Word : Mov::U32, x_op);
    x::Gp r;
    x::Mem m;
    Imm i;
    int which = 0;
    if (!s.source(y_op, size, r, m, i, which, t.id() == kTmp.id() ? x::Gp() : kTmp)) {
        s.failed = true;
        return;
    }
    x::Gp d = sized(t, size);
    auto apply = [&](auto&& emit) {
        if (which == 0)
            emit(d, sized(r, size));
        else if (which == 1)
            emit(d, m);
        else
            emit(d, i);
    };
    switch (base) {
    case Op2::Add:
        apply([&](const auto& l, const auto& rr) { a.add(l, rr); });
        break;
    case Op2::Sub:
        apply([&](const auto& l, const auto& rr) { a.sub(l, rr); });
        break;
    case Op2::And:
        apply([&](const auto& l, const auto& rr) { a.and_(l, rr); });
        break;
    case Op2::Or:
        apply([&](const auto& l, const auto& rr) { a.or_(l, rr); });
        break;
    case Op2::Xor:
        apply([&](const auto& l, const auto& rr) { a.xor_(l, rr); });
        break;
    default: {
        // x86 masks shift counts by the operand width, which serves the plain and masked forms.
        auto emit = [&](auto&& count) {
            switch (base) {
            case Op2::Shl:
            case Op2::MShl:
                a.shl(d, count);
                break;
            case Op2::Lshr:
            case Op2::MLshr:
                a.shr(d, count);
                break;
            case Op2::Ashr:
            case Op2::MAshr:
                a.sar(d, count);
                break;
            default:
                a.rol(d, count);
                break;
            }
        };
        if (which == 2)
            emit(Imm(i.valueAs<int64_t>() & (wide ? 63 : 31)));
        else
            emit(x::cl);
        break;
    }
    }
    if (!same_reg(dst, t))
        s.store(dst, t, size);
}

void Compiler::flag_sub(bool wide, const Operand& a_in, const Operand& b_in) {
    Impl& s = *impl_;
    uint32_t size = wide ? 8 : 4;
    x::Gp l;
    x::Mem lm;
    bool left_mem = false;
    if (is(a_in, Operand::Kind::Reg)) {
        l = sized(gp(a_in.reg), size);
    } else if (is(a_in, Operand::Kind::Mem) && !is(b_in, Operand::Kind::Mem)) {
        lm = memory(a_in, size);
        left_mem = true;
    } else {
        s.load(kTmp, wide ? Mov::Word : Mov::U32, a_in);
        l = sized(kTmp, size);
    }
    x::Gp r;
    x::Mem m;
    Imm i;
    int which = 0;
    bool spare = left_mem || l.id() != kTmp.id();
    if (!s.source(b_in, size, r, m, i, which, spare ? kTmp : x::Gp())) {
        s.failed = true;
        return;
    }
    if (left_mem) {
        which == 0 ? s.a.cmp(lm, sized(r, size)) : s.a.cmp(lm, i);
    } else {
        which == 0 ? s.a.cmp(l, sized(r, size)) : which == 1 ? s.a.cmp(l, m) : s.a.cmp(l, i);
    }
}

void Compiler::op0(Op0 op) {
    auto& a = impl_->a;
    switch (op) {
    case Op0::LMul:
        a.imul(x::rcx);
        return;
    case Op0::LMulU:
        a.mul(x::rcx);
        return;
    case Op0::LMul32:
        a.imul(x::ecx);
        return;
    case Op0::LMulU32:
        a.mul(x::ecx);
        return;
    case Op0::DivMod:
        a.cqo();
        a.idiv(x::rcx);
        return;
    case Op0::DivModU:
        a.xor_(x::edx, x::edx);
        a.div(x::rcx);
        return;
    case Op0::DivMod32:
        a.cdq();
        a.idiv(x::ecx);
        return;
    case Op0::DivModU32:
        a.xor_(x::edx, x::edx);
        a.div(x::ecx);
        return;
    }
}

void Compiler::fmov(FWidth w, const Operand& dst, const Operand& src) {
    Impl& s = *impl_;
    if (is(dst, Operand::Kind::FReg))
        return s.float_load(xmm(dst.freg), w, src);
    if (is(src, Operand::Kind::FReg))
        return s.float_store(dst, w, xmm(src.freg));
    s.float_load(kFTmp, w, src);
    s.float_store(dst, w, kFTmp);
}

void Compiler::fop1(FOp1 op, FWidth w, const Operand& dst, const Operand& src) {
    Impl& s = *impl_;
    auto& a = s.a;
    bool dbl = w == FWidth::F64;
    // Sign-bit arithmetic on the bits, so NaN payloads pass through untouched.
    if (is(src, Operand::Kind::FReg))
        dbl ? a.movq(kTmp, xmm(src.freg)) : a.movd(kTmp.r32(), xmm(src.freg));
    else
        s.load(kTmp, dbl ? Mov::Word : Mov::U32, src);
    if (dbl)
        op == FOp1::Neg ? a.btc(kTmp, 63) : a.btr(kTmp, 63);
    else
        op == FOp1::Neg ? a.xor_(kTmp.r32(), 0x80000000u) : a.and_(kTmp.r32(), 0x7FFFFFFF);
    if (is(dst, Operand::Kind::FReg))
        dbl ? a.movq(xmm(dst.freg), kTmp) : a.movd(xmm(dst.freg), kTmp.r32());
    else if (is(dst, Operand::Kind::Mem))
        a.mov(memory(dst, dbl ? 8 : 4), dbl ? kTmp : kTmp.r32());
    else
        s.failed = true;
}

void Compiler::fop2(FOp2 op, FWidth w, const Operand& dst, const Operand& a_in, const Operand& b_in) {
    Impl& s = *impl_;
    auto& a = s.a;
    bool dbl = w == FWidth::F64;
    x::Xmm t = kFTmp;
    if (is(dst, Operand::Kind::FReg) && !(is(b_in, Operand::Kind::FReg) && b_in.freg == dst.freg &&
                                          !(is(a_in, Operand::Kind::FReg) && a_in.freg == dst.freg)))
        t = xmm(dst.freg);
    s.float_load(t, w, a_in);
    auto emit = [&](auto&& rhs) {
        switch (op) {
        case FOp2::Add:
            dbl ? a.addsd(t, rhs) : a.addss(t, rhs);
            break;
        case FOp2::Sub:
            dbl ? a.subsd(t, rhs) : a.subss(t, rhs);
            break;
        case FOp2::Mul:
            dbl ? a.mulsd(t, rhs) : a.mulss(t, rhs);
            break;
        default:
            dbl ? a.divsd(t, rhs) : a.divss(t, rhs);
            break;
        }
    };
    if (is(b_in, Operand::Kind::FReg))
        emit(xmm(b_in.freg));
    else if (is(b_in, Operand::Kind::Mem))
        emit(memory(b_in, dbl ? 8 : 4));
    else
        s.failed = true;
    s.float_store(dst, w, t);
}

void Compiler::fconv(Conv conv, const Operand& dst, const Operand& src) {
    Impl& s = *impl_;
    auto& a = s.a;
    bool to_int = conv >= Conv::I32FromF32;
    if (to_int) {
        bool from_dbl = conv == Conv::I32FromF64 || conv == Conv::IWFromF64;
        bool wide = conv == Conv::IWFromF32 || conv == Conv::IWFromF64;
        x::Gp t = is(dst, Operand::Kind::Reg) ? gp(dst.reg) : kTmp;
        x::Gp d = wide ? t : t.r32();
        if (is(src, Operand::Kind::FReg)) {
            from_dbl ? a.cvttsd2si(d, xmm(src.freg)) : a.cvttss2si(d, xmm(src.freg));
        } else if (is(src, Operand::Kind::Mem)) {
            from_dbl ? a.cvttsd2si(d, memory(src, 8)) : a.cvttss2si(d, memory(src, 4));
        } else {
            s.failed = true;
            return;
        }
        if (!same_reg(dst, t))
            s.store(dst, t, wide ? 8 : 4);
        return;
    }
    bool to_dbl = conv == Conv::F64FromF32 || conv == Conv::F64FromI32 || conv == Conv::F64FromIW;
    x::Xmm t = is(dst, Operand::Kind::FReg) ? xmm(dst.freg) : kFTmp;
    if (conv == Conv::F64FromF32 || conv == Conv::F32FromF64) {
        bool from_dbl = conv == Conv::F32FromF64;
        if (is(src, Operand::Kind::FReg))
            from_dbl ? a.cvtsd2ss(t, xmm(src.freg)) : a.cvtss2sd(t, xmm(src.freg));
        else if (is(src, Operand::Kind::Mem))
            from_dbl ? a.cvtsd2ss(t, memory(src, 8)) : a.cvtss2sd(t, memory(src, 4));
        else
            return void(s.failed = true);
    } else {
        bool wide = conv == Conv::F32FromIW || conv == Conv::F64FromIW;
        uint32_t size = wide ? 8 : 4;
        if (is(src, Operand::Kind::Mem)) {
            to_dbl ? a.cvtsi2sd(t, memory(src, size)) : a.cvtsi2ss(t, memory(src, size));
        } else {
            x::Gp r = kTmp;
            if (is(src, Operand::Kind::Reg))
                r = gp(src.reg);
            else
                s.load(kTmp, Mov::Word, src);
            to_dbl ? a.cvtsi2sd(t, sized(r, size)) : a.cvtsi2ss(t, sized(r, size));
        }
    }
    s.float_store(dst, to_dbl ? FWidth::F64 : FWidth::F32, t);
}

void Compiler::fcmp(FWidth w, const Operand& a_in, const Operand& b_in) {
    Impl& s = *impl_;
    bool dbl = w == FWidth::F64;
    x::Xmm l = kFTmp;
    if (is(a_in, Operand::Kind::FReg))
        l = xmm(a_in.freg);
    else
        s.float_load(l, w, a_in);
    if (is(b_in, Operand::Kind::FReg))
        dbl ? s.a.ucomisd(l, xmm(b_in.freg)) : s.a.ucomiss(l, xmm(b_in.freg));
    else if (is(b_in, Operand::Kind::Mem))
        dbl ? s.a.ucomisd(l, memory(b_in, 8)) : s.a.ucomiss(l, memory(b_in, 4));
    else
        s.failed = true;
}

void Compiler::select(Cond cond, Reg dst, const Operand& src) {
    Impl& s = *impl_;
    if (is_float_cond(cond)) {
        s.failed = true;
        return;
    }
    if (is(src, Operand::Kind::Reg)) {
        s.a.cmov(int_cond(cond), gp(dst), gp(src.reg));
    } else if (is(src, Operand::Kind::Mem)) {
        s.a.cmov(int_cond(cond), gp(dst), memory(src, 8));
    } else {
        s.a.mov(kTmp, Imm(src.imm)); // mov leaves the flags alone
        s.a.cmov(int_cond(cond), gp(dst), kTmp);
    }
}

void Compiler::set_flag(Cond cond, Reg dst) {
    Impl& s = *impl_;
    x::Gp d = gp(dst);
    s.a.set(int_cond(cond), d.r8());
    if (is_float_cond(cond)) {
        // An unordered compare sets the parity flag along with the others.
        s.a.setnp(kTmp.r8());
        s.a.and_(d.r8(), kTmp.r8());
    }
    s.a.movzx(d.r32(), d.r8());
}

std::unique_ptr<Code> Compiler::generate() {
    Impl& s = *impl_;
    if (s.failed)
        return nullptr;
    for (size_t patch : s.patches)
        if (!s.patch_targets.count(patch))
            return nullptr;
    asmjit::CodeHolder& code = s.code;
    if (code.flatten() != asmjit::kErrorOk || code.resolveUnresolvedLinks() != asmjit::kErrorOk)
        return nullptr;
    size_t code_size = code.codeSize();
    size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    size_t size = (code_size + page - 1) / page * page;
    if (size == 0)
        size = page;
    void* base = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (base == MAP_FAILED)
        return nullptr;
    bool ok = code.relocateToBase(reinterpret_cast<uint64_t>(base)) == asmjit::kErrorOk &&
              code.copyFlattenedData(base, size, asmjit::CopySectionFlags::kPadTargetBuffer) == asmjit::kErrorOk;
    if (ok) {
        for (const auto& [patch, target] : s.patch_targets) {
            int32_t disp = static_cast<int32_t>(int64_t(target) - int64_t(patch + 4));
            std::memcpy(static_cast<uint8_t*>(base) + patch, &disp, 4);
        }
        ok = mprotect(base, size, PROT_READ | PROT_EXEC) == 0;
    }
    if (!ok) {
        munmap(base, size);
        return nullptr;
    }
    __builtin___clear_cache(static_cast<char*>(base), static_cast<char*>(base) + code_size);
    return std::unique_ptr<Code>(new Code(base, size, code_size, std::move(s.slots)));
}

} // namespace Transmute::jit

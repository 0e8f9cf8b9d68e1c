/*
 * Runs machine code produced by the jit layer and compares its raw bytes with what asmjit's
 * assembler writes for the same instructions. The behavioural tests go through build, which wraps
 * a body in a two-argument entry and a return, generates it and hands back a callable pointer
 * together with the Code that owns the memory. The encoding tests skip that frame and use
 * layer_bytes and assembler_bytes on bare instruction sequences. Two tests depend on the order in
 * which compilers and code objects are created and freed, because they check what is left in
 * reused buffers and mappings.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>

#include <asmjit/x86.h>

#include "host_code.hpp"
#include "jit/jit.hpp"

namespace Transmute::jit {
namespace {

// A function of two words: S0 and S1 hold the arguments, R0 carries the result.
using Fn = uint64_t (*)(uint64_t, uint64_t);

// The function pointer aims into the memory owned by code, so it may be called only while this
// object still holds that Code; resetting code leaves fn dangling.
struct Built {
    std::unique_ptr<Code> code;
    Fn fn = nullptr;
};

// The entry label is taken before enter emits the prologue, so calling its address runs the whole
// frame setup. A return is appended after the body, which therefore only has to leave its result
// in R0. If generate yields nothing, fn stays null, and callers assert on it before calling.
Built build(const std::function<void(Compiler&)>& body) {
    Compiler c;
    Label entry = c.label();
    c.enter({ArgType::Word, ArgType::Word}, 4, 2);
    body(c);
    c.ret();
    Built b;
    b.code = c.generate();
    if (b.code)
        b.fn = reinterpret_cast<Fn>(b.code->label_address(entry));
    return b;
}

Operand R(Reg r) { return reg(r); }

// Each case is one small body run with real arguments, so a wrong lowering shows as a wrong number
// rather than as different bytes. The failure message carries the case name, since all of the
// cases share one loop.
TEST(JitLayer, OperandsMayAliasAndImmediatesMayBeWide) {
    struct Case {
        const char* name;
        std::function<void(Compiler&)> body;
        uint64_t a, b, expected;
        bool b_is_cell = false; // the second argument points at a scratch word instead
    };
    const Case cases[] = {
        {"three-operand sub", [](Compiler& c) { c.op2(Op2::Sub, R(Reg::R0), R(Reg::S0), R(Reg::S1)); }, 10, 3, 7},
        {"sub into its second source",
         [](Compiler& c) {
             c.mov(Mov::Word, R(Reg::R1), R(Reg::S1));
             // The destination is also the subtrahend. Copying S0 into R1 first and then
             // subtracting would destroy the 3 and give 0; the right result is 10 - 3 = 7.
             c.op2(Op2::Sub, R(Reg::R1), R(Reg::S0), R(Reg::R1));
             c.mov(Mov::Word, R(Reg::R0), R(Reg::R1));
         },
         10, 3, 7},
        {"add of a 64-bit immediate", [](Compiler& c) { c.op2(Op2::Add, R(Reg::R0), R(Reg::S0), imm(0x123456789)); }, 1,
         0, 0x12345678A},
        {"32-bit add clears the upper half", [](Compiler& c) { c.op2(Op2::Add32, R(Reg::R0), R(Reg::S0), R(Reg::S1)); },
         0xFFFFFFFFu, 2, 1},
        {"shift by register count",
         [](Compiler& c) {
             // Variable shift counts have to be in R1, so the argument is moved there first. The
             // count 68 exceeds the word size and is expected to wrap modulo 64: 68 - 64 = 4, and
             // 1 << 4 is 16.
             c.mov(Mov::Word, R(Reg::R1), R(Reg::S1));
             c.op2(Op2::MShl, R(Reg::R0), R(Reg::S0), R(Reg::R1));
         },
         1, 68, 16},
        {"rotate", [](Compiler& c) { c.op2(Op2::Rotl, R(Reg::R0), R(Reg::S0), imm(32)); }, 0x1122334455667788, 0,
         0x5566778811223344},
        {"sign-extended byte", [](Compiler& c) { c.mov(Mov::S8, R(Reg::R0), R(Reg::S0)); }, 0x180, 0, ~uint64_t(0x7F)},
        {"store and reload through memory",
         [](Compiler& c) {
             // An x86 store to memory takes at most a sign-extended 32-bit immediate, and this
             // value needs all 64 bits, so the layer has to get it there some other way. The
             // cell's address arrives in S1.
             c.mov(Mov::Word, mem(Reg::S1), imm(std::numeric_limits<int64_t>::min()));
             // Destination and first source are the same memory word. It holds 0x8000000000000000,
             // and combining it with the argument 5 gives 0x8000000000000005 on reload.
             c.op2(Op2::Or, mem(Reg::S1, 0), mem(Reg::S1, 0), R(Reg::S0));
             c.mov(Mov::Word, R(Reg::R0), mem(Reg::S1));
         },
         5, 0, 0x8000000000000005, true},
        {"signed divide with remainder",
         [](Compiler& c) {
             c.mov(Mov::Word, R(Reg::R0), R(Reg::S0));
             c.mov(Mov::Word, R(Reg::R1), R(Reg::S1));
             // The dividend goes in through R0 and the divisor through R1; the quotient comes back
             // in R0 and the remainder in R2. Division truncates toward zero, so -7 by 2 gives -3
             // with remainder -1.
             c.op0(Op0::DivMod);
             // Both results are packed into one return value so that a single comparison checks
             // them: -3 * 256 + -1 = -769.
             c.op2(Op2::Shl, R(Reg::R0), R(Reg::R0), imm(8));
             c.op2(Op2::Add, R(Reg::R0), R(Reg::R0), R(Reg::R2));
         },
         uint64_t(-7), 2, uint64_t(-3 * 256 - 1)},
        {"select",
         [](Compiler& c) {
             // R0 starts as 1, the value that remains if the condition does not hold. Signed, -1
             // is less than 0 and the select replaces it with 2; an unsigned reading would see the
             // largest word and leave 1.
             c.mov(Mov::Word, R(Reg::R0), imm(1));
             c.flag_sub(true, R(Reg::S0), R(Reg::S1));
             c.select(Cond::SigLess, Reg::R0, imm(2));
         },
         uint64_t(-1), 0, 2},
    };
    for (const Case& t : cases) {
        // A fresh zeroed word for each case, living on this stack frame. Its address replaces the
        // second argument when b_is_cell is set, so it has to outlive the call below.
        uint64_t cell = 0;
        Built b = build(t.body);
        ASSERT_TRUE(b.fn) << t.name;
        uint64_t second = t.b_is_cell ? reinterpret_cast<uint64_t>(&cell) : t.b;
        EXPECT_EQ(b.fn(t.a, second), t.expected) << t.name;
    }
}

// An x86 floating compare with a NaN operand sets the zero, parity and carry flags together. A
// condition that looked only at zero or carry would call NaN equal to itself or less than 1, so
// the cases place a NaN on either side and expect 0.
TEST(JitLayer, FloatConditionsAreFalseForNaN) {
    struct Case {
        Cond cond;
        double a, b;
        uint64_t expected;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {{Cond::FEqual, 1, 1, 1},      {Cond::FEqual, nan, nan, 0}, {Cond::FLess, 1, 2, 1},
                          {Cond::FLess, 2, 1, 0},       {Cond::FLess, nan, 1, 0},    {Cond::FLessEqual, 2, 2, 1},
                          {Cond::FLessEqual, 1, nan, 0}};
    for (const Case& t : cases) {
        // The operands are read from memory: S0 receives the address of this array, the first
        // double lies at offset 0 and the second at offset 8. The second argument of the function
        // is not used by the body.
        double pair[2] = {t.a, t.b};
        Built b = build([&](Compiler& c) {
            c.fcmp(FWidth::F64, mem(Reg::S0, 0), mem(Reg::S0, 8));
            c.set_flag(t.cond, Reg::R0);
        });
        ASSERT_TRUE(b.fn);
        EXPECT_EQ(b.fn(reinterpret_cast<uint64_t>(pair), 0), t.expected) << int(t.cond) << " " << t.a << " " << t.b;
    }
}

TEST(JitLayer, JumpsBindInEitherOrderAndRewritableCallsRedirect) {
    // Lambdas without captures convert to plain function pointers, which gives two callees with
    // different, recognizable results to aim the call at.
    static uint64_t (*const kOne)() = [] { return uint64_t(1); };
    static uint64_t (*const kTwo)() = [] { return uint64_t(2); };
    Compiler c;
    Label entry = c.label();
    c.enter({ArgType::Word, ArgType::Word}, 2, 2);
    // The jump is emitted while its target does not exist yet; it is bound further down, once the
    // code for the zero case begins. Argument 0 takes it and returns 40, and any other argument
    // falls through to the call.
    Jump forward = c.cmp_jump(Cond::Equal, R(Reg::S0), imm(0));
    // Nothing touches R0 between this call and the return after it, so the callee's result becomes
    // the result of the whole function.
    RewritableCall call = c.call_rewritable(reinterpret_cast<void*>(kOne));
    c.ret();
    c.set_label(forward, c.label());
    c.mov(Mov::Word, R(Reg::R0), imm(40));
    c.ret();
    std::unique_ptr<Code> code = c.generate();
    ASSERT_TRUE(code);
    auto fn = reinterpret_cast<Fn>(code->label_address(entry));
    EXPECT_EQ(fn(0, 0), 40u);
    EXPECT_EQ(fn(1, 0), 1u);
    // The redirect happens after the code was generated and has already run. The same pointer fn
    // is called again without regenerating anything, and its answer changes from 1 to 2.
    set_call_target(call, reinterpret_cast<void*>(kTwo));
    EXPECT_EQ(fn(1, 0), 2u);
}

// The layer encodes its frequent integer forms itself; each must be the bytes the assembler
// writes for the same instruction. The registers follow the roles in the layer's header: System V
// underneath, R0 the result, R1 the shift count, R2 the high half, A0 and A1 the first arguments.
namespace x = asmjit::x86;

// Indexed by the numeric value of Reg, so the order here has to follow that enumeration exactly;
// S1, for example, must land on rbp. r11 is missing because no layer register maps to it, which
// leaves it free to carry the target of an indirect tail call.
const x::Gp kHost[] = {x::rax, x::rcx, x::rdx, x::r8,  x::r9,  x::r10, x::rdi,
                       x::rsi, x::rbx, x::rbp, x::r12, x::r13, x::r14, x::r15};
constexpr Reg kAllRegs[] = {Reg::R0, Reg::R1, Reg::R2, Reg::R3, Reg::R4, Reg::R5, Reg::A0,
                            Reg::A1, Reg::S0, Reg::S1, Reg::S2, Reg::S3, Reg::S4, Reg::S5};
x::Gp host(Reg r) { return kHost[static_cast<size_t>(r)]; }

using testing_support::assembler_bytes;
using testing_support::layer_bytes;

TEST(JitLayer, DirectEncodingsMatchTheAssembler) {
    // The values sit on both sides of the limits of the one-byte displacement form, which covers
    // -128 to 127, with zero as the case that can often be dropped. A base of rbp or r13 cannot
    // drop it, and r12 needs an extra addressing byte, which is why every base is tried.
    const int32_t disps[] = {0, 1, -128, 127, 128, -129, 0x7FFFFFF0};
    // Every base, with and without every index, at each displacement size.
    for (Reg base : kAllRegs) {
        for (int32_t disp : disps) {
            EXPECT_EQ(layer_bytes([&](Compiler& c) { c.mov(Mov::Word, R(Reg::R3), mem(base, disp)); }),
                      assembler_bytes([&](x::Assembler& a) { a.mov(x::r8, x::ptr(host(base), disp, 8)); }))
                << "base " << int(base) << " disp " << disp;
            EXPECT_EQ(layer_bytes([&](Compiler& c) {
                          c.load_word(Reg::S1, base, disp);
                          c.store_word(base, disp, Reg::A1);
                      }),
                      assembler_bytes([&](x::Assembler& a) {
                          a.mov(x::rbp, x::ptr(host(base), disp, 8));
                          a.mov(x::ptr(host(base), disp, 8), x::rsi);
                      }))
                << "word slot at base " << int(base) << " disp " << disp;
        }
        for (Reg index : kAllRegs) {
            EXPECT_EQ(layer_bytes([&](Compiler& c) { c.mov(Mov::S16, R(Reg::R0), mem(base, index)); }),
                      assembler_bytes(
                          [&](x::Assembler& a) { a.movsx(x::rax, x::ptr(host(base), host(index), 0, 0, 2)); }))
                << "base " << int(base) << " index " << int(index);
        }
    }
    // Register pairs at every width, the byte ones included (some need a REX to be named).
    for (Reg d : kAllRegs) {
        for (Reg s : kAllRegs) {
            const x::Gp hd = host(d), hs = host(s);
            // Compares one register-to-register move of the given kind for the current pair d and
            // s. It captures the loop's registers by reference, so it is usable only inside this
            // iteration.
            auto same = [&](Mov kind, const std::function<void(x::Assembler&)>& expected) {
                EXPECT_EQ(layer_bytes([&](Compiler& c) { c.mov(kind, R(d), R(s)); }), assembler_bytes(expected))
                    << "mov kind " << int(kind) << " " << int(d) << " <- " << int(s);
            };
            // A full-word move of a register to itself changes nothing, so that pair is left out.
            // The 32-bit move below is compared even when both registers are the same, because it
            // still clears the upper half.
            if (d != s)
                same(Mov::Word, [&](x::Assembler& a) { a.mov(hd, hs); });
            same(Mov::U32, [&](x::Assembler& a) { a.mov(hd.r32(), hs.r32()); });
            same(Mov::S32, [&](x::Assembler& a) { a.movsxd(hd, hs.r32()); });
            same(Mov::U16, [&](x::Assembler& a) { a.movzx(hd.r32(), hs.r16()); });
            same(Mov::S16, [&](x::Assembler& a) { a.movsx(hd, hs.r16()); });
            same(Mov::U8, [&](x::Assembler& a) { a.movzx(hd.r32(), hs.r8()); });
            same(Mov::S8, [&](x::Assembler& a) { a.movsx(hd, hs.r8()); });
            EXPECT_EQ(layer_bytes([&](Compiler& c) { c.mov(Mov::U8, mem(d, 4), R(s)); }),
                      assembler_bytes([&](x::Assembler& a) { a.mov(x::ptr(hd, 4, 1), hs.r8()); }));
            EXPECT_EQ(layer_bytes([&](Compiler& c) { c.op2(Op2::Xor, R(d), R(d), R(s)); }),
                      assembler_bytes([&](x::Assembler& a) { a.xor_(hd, hs); }));
            // A 32-bit operation in place needs no move first: it clears the upper half itself.
            EXPECT_EQ(layer_bytes([&](Compiler& c) { c.op2(Op2::Sub32, R(d), R(d), R(s)); }),
                      assembler_bytes([&](x::Assembler& a) { a.sub(hd.r32(), hs.r32()); }));
            // Operands read from register slots where they are.
            EXPECT_EQ(layer_bytes([&](Compiler& c) { c.op2(Op2::Add32, R(d), mem(s, 8), mem(s, 200)); }),
                      assembler_bytes([&](x::Assembler& a) {
                          a.mov(hd.r32(), x::ptr(hs, 8, 4));
                          a.add(hd.r32(), x::ptr(hs, 200, 4));
                      }));
            EXPECT_EQ(layer_bytes([&](Compiler& c) { c.op2(Op2::Or, R(d), mem(s, -8), mem(s, 0)); }),
                      assembler_bytes([&](x::Assembler& a) {
                          a.mov(hd, x::ptr(hs, -8, 8));
                          a.or_(hd, x::ptr(hs, 0, 8));
                      }));
        }
    }
    // Immediates at the edges of the short forms, into the accumulator (which has its own
    // arithmetic forms) and elsewhere.
    const int64_t values[] = {0, 1, -1, 127, 128, -128, -129, 0x7FFFFFFF, -0x80000000LL, 0x80000000LL, 1LL << 40};
    // One accumulator, one caller-saved register that needs an extension prefix (r10) and one
    // callee-saved one (r13), so that the short accumulator forms and the general ones are both
    // met.
    for (Reg d : {Reg::R0, Reg::R5, Reg::S3}) {
        const x::Gp hd = host(d);
        for (int64_t v : values) {
            EXPECT_EQ(layer_bytes([&](Compiler& c) { c.mov(Mov::Word, R(d), imm(v)); }),
                      assembler_bytes([&](x::Assembler& a) { a.mov(hd, asmjit::Imm(v)); }))
                << "mov " << v;
            EXPECT_EQ(layer_bytes([&](Compiler& c) { c.load_constant(d, v); }),
                      assembler_bytes([&](x::Assembler& a) { a.mov(hd, asmjit::Imm(v)); }))
                << "constant " << v;
            // Only the low 16 bits of the value can be stored, so the expected immediate is
            // truncated: -129 becomes 0xFF7F.
            EXPECT_EQ(layer_bytes([&](Compiler& c) { c.mov(Mov::U16, mem(d, 8), imm(v)); }),
                      assembler_bytes([&](x::Assembler& a) { a.mov(x::ptr(hd, 8, 2), asmjit::Imm(uint16_t(v))); }))
                << "store 16 " << v;
            // x86 arithmetic takes a 32-bit immediate that is sign-extended. The value 0x80000000
            // would turn into -0x80000000 and 1 << 40 would lose its only set bit, so neither has
            // a one-instruction form to compare with.
            if (v != int64_t(int32_t(v)))
                continue;
            EXPECT_EQ(layer_bytes([&](Compiler& c) { c.op2(Op2::And, R(d), R(d), imm(v)); }),
                      assembler_bytes([&](x::Assembler& a) { a.and_(hd, asmjit::Imm(v)); }))
                << "and " << v;
            // The first argument of flag_sub selects the width: false compares four bytes of
            // memory, true compares eight.
            EXPECT_EQ(layer_bytes([&](Compiler& c) { c.flag_sub(false, mem(d, 16), imm(v)); }),
                      assembler_bytes([&](x::Assembler& a) { a.cmp(x::ptr(hd, 16, 4), asmjit::Imm(v)); }))
                << "cmp " << v;
            EXPECT_EQ(layer_bytes([&](Compiler& c) { c.flag_sub(true, mem(d, 16), imm(v)); }),
                      assembler_bytes([&](x::Assembler& a) { a.cmp(x::ptr(hd, 16, 8), asmjit::Imm(v)); }))
                << "wide cmp " << v;
            EXPECT_EQ(layer_bytes([&](Compiler& c) { c.op2(Op2::Xor32, R(d), mem(Reg::S1, 40), imm(v)); }),
                      assembler_bytes([&](x::Assembler& a) {
                          a.mov(hd.r32(), x::ptr(host(Reg::S1), 40, 4));
                          a.xor_(hd.r32(), asmjit::Imm(v));
                      }))
                << "xor32 from a slot " << v;
        }
        // A shift by one has an encoding of its own without a count byte, so 1 is tried apart from
        // larger counts.
        for (int64_t count : {1, 2, 31}) {
            EXPECT_EQ(layer_bytes([&](Compiler& c) { c.op2(Op2::Ashr, R(d), R(d), imm(count)); }),
                      assembler_bytes([&](x::Assembler& a) { a.sar(hd, asmjit::Imm(count)); }))
                << "sar " << count;
        }
    }
    // Entry and exit, and a call and jump through a register.
    EXPECT_EQ(layer_bytes([](Compiler& c) {
                  c.enter({ArgType::Word}, 0, 6);
                  c.call_indirect(R(Reg::S5));
                  c.tail_call_indirect(R(Reg::R2));
              }),
              assembler_bytes([](x::Assembler& a) {
                  for (const x::Gp& r : {x::rbx, x::rbp, x::r12, x::r13, x::r14, x::r15})
                      a.push(r);
                  // On entry the return address has put the stack 8 bytes off a 16-byte boundary.
                  // Six pushes add 48, which makes 56, and 8 bytes of padding bring it to 64, so
                  // the call below is made with an aligned stack.
                  a.sub(x::rsp, 8);
                  a.mov(x::rbx, x::rdi);
                  a.call(x::r15);
                  // The jump target is moved to r11 before the frame is undone. The pops that
                  // follow restore the callee-saved registers, and a target kept in one of those
                  // would be overwritten before the jump.
                  a.mov(x::r11, x::rdx);
                  a.add(x::rsp, 8);
                  for (const x::Gp& r : {x::r15, x::r14, x::r13, x::r12, x::rbp, x::rbx})
                      a.pop(r);
                  a.jmp(x::r11);
              }));
    // An odd count of saved registers keeps the stack aligned without padding; two arguments.
    EXPECT_EQ(layer_bytes([](Compiler& c) {
                  c.enter({ArgType::Word, ArgType::Word}, 0, 5);
                  c.ret();
              }),
              assembler_bytes([](x::Assembler& a) {
                  for (const x::Gp& r : {x::rbx, x::rbp, x::r12, x::r13, x::r14})
                      a.push(r);
                  a.mov(x::rbx, x::rdi);
                  a.mov(x::rbp, x::rsi);
                  for (const x::Gp& r : {x::r14, x::r13, x::r12, x::rbp, x::rbx})
                      a.pop(r);
                  a.ret();
              }));
}

// A compiler takes over the buffer an earlier one on its thread left behind: a long function
// grows that buffer past its first size, and what a later, short one generates is its own code
// alone.
TEST(JitLayer, ACompilerAfterALongerOneGeneratesOnlyItsOwnCode) {
    constexpr uint64_t kAdds = 40000; // four bytes each, well past the first 64 KiB
    Built long_one = build([&](Compiler& c) {
        c.mov(Mov::Word, R(Reg::R0), R(Reg::S0));
        for (uint64_t i = 0; i < kAdds; i++)
            c.op2(Op2::Add, R(Reg::R0), R(Reg::R0), imm(1));
    });
    ASSERT_TRUE(long_one.fn);
    EXPECT_EQ(long_one.fn(5, 0), 5 + kAdds);
    // The long function has been generated by now, so bytes left over from it would show here as a
    // longer or different sequence than this single instruction.
    EXPECT_EQ(layer_bytes([](Compiler& c) { c.op2(Op2::Xor, R(Reg::R0), R(Reg::R0), R(Reg::S0)); }),
              assembler_bytes([](x::Assembler& a) { a.xor_(x::rax, x::rbx); }));
    Built short_one = build([](Compiler& c) { c.op2(Op2::Sub, R(Reg::R0), R(Reg::S0), R(Reg::S1)); });
    ASSERT_TRUE(short_one.fn);
    EXPECT_EQ(short_one.fn(10, 3), 7u);
}

// Code generated where earlier, longer code was freed runs as its own, and nothing of the
// earlier code is left after it: small code, copied out of the compiler's buffer, and large code,
// sealed in the buffer it was written in.
TEST(JitLayer, CodeInTheMappingOfFreedCodeLeavesNoneOfItBehind) {
    // Builds a function that returns its first argument plus n, one add instruction per step, so n
    // sets both the size of the code and the result that identifies it.
    auto adds = [](uint64_t n) {
        return build([n](Compiler& c) {
            c.mov(Mov::Word, R(Reg::R0), R(Reg::S0));
            for (uint64_t i = 0; i < n; i++)
                c.op2(Op2::Add, R(Reg::R0), R(Reg::R0), imm(1));
        });
    };
    struct Case {
        uint64_t longer, shorter; // four bytes each
    };
    // The first pair makes about 8,000 and 6,000 bytes of code, the second about 160,000 and
    // 120,000, one on each side of the 64 KiB first buffer size.
    for (const Case& k : {Case{2000, 1500}, Case{40000, 30000}}) {
        Built longer = adds(k.longer);
        ASSERT_TRUE(longer.fn);
        EXPECT_EQ(longer.fn(1, 0), 1 + k.longer);
        // Address and size are read before the reset, because the Code object is gone afterwards.
        // Until the next build occupies the mapping again, base serves only as a number to
        // compare.
        const uint8_t* base = static_cast<const uint8_t*>(longer.code->base());
        const size_t longer_size = longer.code->code_size();
        longer.code.reset();

        Built shorter = adds(k.shorter);
        ASSERT_TRUE(shorter.fn);
        // This has to stop the test on failure: the count further down reads past the end of the
        // shorter code, up to the old length, which is meaningful only if the new code lies in the
        // same mapping.
        ASSERT_EQ(shorter.code->base(), base) << "the freed mapping serves the next code of " << k.shorter;
        EXPECT_EQ(shorter.fn(1, 0), 1 + k.shorter);
        const size_t shorter_size = shorter.code->code_size();
        ASSERT_LT(shorter_size, longer_size);
        // Every byte from the end of the new code to the end of the old must be zero, so the
        // number of zeros has to equal the length of that stretch.
        EXPECT_EQ(std::count(base + shorter_size, base + longer_size, uint8_t{0}),
                  std::ptrdiff_t(longer_size - shorter_size));
    }
}

TEST(JitLayer, AnUnboundJumpOrBadOperandFailsGeneration) {
    Compiler unbound;
    unbound.enter({}, 0, 1);
    // The Jump this returns is dropped and never given a label, so generate has no target to write
    // into the instruction and must return nothing.
    unbound.jump();
    unbound.ret();
    EXPECT_FALSE(unbound.generate());

    Compiler bad_shift;
    bad_shift.op2(Op2::Shl, R(Reg::R0), R(Reg::R0), R(Reg::R3)); // counts come in R1
    // A bad operand marks the compiler as failed at once, before generate is called, and generate
    // then honours that mark.
    EXPECT_TRUE(bad_shift.failed());
    EXPECT_FALSE(bad_shift.generate());
}

} // namespace
} // namespace Transmute::jit

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>

#include "jit/jit.hpp"

namespace Transmute::jit {
namespace {

// A function of two words: S0 and S1 hold the arguments, R0 carries the result.
using Fn = uint64_t (*)(uint64_t, uint64_t);

struct Built {
    std::unique_ptr<Code> code;
    Fn fn = nullptr;
};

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
             c.mov(Mov::Word, R(Reg::R1), R(Reg::S1));
             c.op2(Op2::MShl, R(Reg::R0), R(Reg::S0), R(Reg::R1));
         },
         1, 68, 16},
        {"rotate", [](Compiler& c) { c.op2(Op2::Rotl, R(Reg::R0), R(Reg::S0), imm(32)); }, 0x1122334455667788, 0,
         0x5566778811223344},
        {"sign-extended byte", [](Compiler& c) { c.mov(Mov::S8, R(Reg::R0), R(Reg::S0)); }, 0x180, 0, ~uint64_t(0x7F)},
        {"store and reload through memory",
         [](Compiler& c) {
             c.mov(Mov::Word, mem(Reg::S1), imm(std::numeric_limits<int64_t>::min()));
             c.op2(Op2::Or, mem(Reg::S1, 0), mem(Reg::S1, 0), R(Reg::S0));
             c.mov(Mov::Word, R(Reg::R0), mem(Reg::S1));
         },
         5, 0, 0x8000000000000005, true},
        {"signed divide with remainder",
         [](Compiler& c) {
             c.mov(Mov::Word, R(Reg::R0), R(Reg::S0));
             c.mov(Mov::Word, R(Reg::R1), R(Reg::S1));
             c.op0(Op0::DivMod);
             c.op2(Op2::Shl, R(Reg::R0), R(Reg::R0), imm(8));
             c.op2(Op2::Add, R(Reg::R0), R(Reg::R0), R(Reg::R2));
         },
         uint64_t(-7), 2, uint64_t(-3 * 256 - 1)},
        {"select",
         [](Compiler& c) {
             c.mov(Mov::Word, R(Reg::R0), imm(1));
             c.flag_sub(true, R(Reg::S0), R(Reg::S1));
             c.select(Cond::SigLess, Reg::R0, imm(2));
         },
         uint64_t(-1), 0, 2},
    };
    for (const Case& t : cases) {
        uint64_t cell = 0;
        Built b = build(t.body);
        ASSERT_TRUE(b.fn) << t.name;
        uint64_t second = t.b_is_cell ? reinterpret_cast<uint64_t>(&cell) : t.b;
        EXPECT_EQ(b.fn(t.a, second), t.expected) << t.name;
    }
}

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
    static uint64_t (*const kOne)() = [] { return uint64_t(1); };
    static uint64_t (*const kTwo)() = [] { return uint64_t(2); };
    Compiler c;
    Label entry = c.label();
    c.enter({ArgType::Word, ArgType::Word}, 2, 2);
    Jump forward = c.cmp_jump(Cond::Equal, R(Reg::S0), imm(0));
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
    set_call_target(call, reinterpret_cast<void*>(kTwo));
    EXPECT_EQ(fn(1, 0), 2u);
}

TEST(JitLayer, AnUnboundJumpOrBadOperandFailsGeneration) {
    Compiler unbound;
    unbound.enter({}, 0, 1);
    unbound.jump();
    unbound.ret();
    EXPECT_FALSE(unbound.generate());

    Compiler bad_shift;
    bad_shift.op2(Op2::Shl, R(Reg::R0), R(Reg::R0), R(Reg::R3)); // counts come in R1
    EXPECT_TRUE(bad_shift.failed());
    EXPECT_FALSE(bad_shift.generate());
}

} // namespace
} // namespace Transmute::jit

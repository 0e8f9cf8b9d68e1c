#include "spirv_support.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <random>
#include <thread>

namespace {

using namespace tessera_spirv_test;
using Tessera::SpirvModule;
using Tessera::SpirvSpecConstant;
using Constants = std::vector<SpirvSpecConstant>;

constexpr uint32_t opName = 5, opConstant = 43, opSpecConstant = 50, opDecorate = 71, opIAdd = 128,
                   opBranch = 249, opBranchConditional = 250, opSwitch = 251, opLabel = 248;

struct LoadedFixture {
    SpirvModule module;
    explicit LoadedFixture(const std::string& name) {
        const Fixture& f = fixture(name);
        EXPECT_TRUE(loadQuietly(module, f.bytes, f.size)) << name;
    }
};

std::vector<uint32_t> specialize(const SpirvModule& module, const Constants& constants, bool optimize = true) {
    std::vector<uint32_t> output;
    std::string messages;
    EXPECT_TRUE(specializeQuietly(module, constants, output, optimize, &messages)) << messages;
    return output;
}

// Value sets per fixture; specialization ids 0, 1, 2 in the order each shader declares them.
const std::vector<std::pair<std::string, Constants>>& specializations() {
    static const std::vector<std::pair<std::string, Constants>> all = {
        {"switches", {{0, {0}}, {1, {2}}}},
        {"switches", {{0, {7}}, {1, {uint32_t(-1)}}}},
        {"switches", {{0, {100}}, {1, {5}}}},
        {"switches", {{1, {9}}}},
        {"branches", {{0, {5}}, {1, {uint32_t(-3)}}, {2, {4}}}},
        {"branches", {{0, {1}}, {1, {4}}, {2, {1}}}},
        {"branches", {{0, {0}}, {1, {3}}, {2, {0}}}},
        {"branches", {{0, {12}}, {1, {uint32_t(-6)}}, {2, {4}}}},
        {"phis", {{0, {0}}, {1, {20}}}},
        {"phis", {{0, {1}}, {1, {3}}}},
        {"phis", {{0, {2}}, {1, {9}}}},
    };
    return all;
}

TEST(SpirvSpecializer, EverySpecializedOutputValidates) {
    for (bool optimize : {true, false}) {
        for (const auto& [name, constants] : specializations()) {
            LoadedFixture loaded(name);
            const std::vector<uint32_t> original = fixtureWords(name);
            const std::vector<uint32_t> output = specialize(loaded.module, constants, optimize);
            std::string report;
            EXPECT_TRUE(validates(output, &report)) << name << " optimize " << optimize << "\n" << report;
            EXPECT_EQ(countInstructions(output, opSpecConstant),
                      countInstructions(original, opSpecConstant) - constants.size());
            EXPECT_EQ(countInstructions(output, opDecorate),
                      countInstructions(original, opDecorate) - constants.size());
            if (optimize) {
                EXPECT_EQ(countInstructions(output, opName), 0u);
            } else {
                // Without optimization only the constants change.
                EXPECT_EQ(countInstructions(output, opName), countInstructions(original, opName));
                EXPECT_EQ(countInstructions(output, opBranchConditional),
                          countInstructions(original, opBranchConditional));
                EXPECT_EQ(output.size(), original.size() - 4 * constants.size());
            }
        }
    }
}

TEST(SpirvSpecializer, FoldedSwitchesAndBranchesKeepOnlyTheTakenPath) {
    LoadedFixture switches("switches");
    // Both specialised switches now lead to one block through the switch constant; the switch on
    // data keeps its cases. The fourth, with no cases, is the one-pass construct that gives the
    // function with an early return its single return at the end.
    for (const Constants& constants : {Constants{{0, {7}}, {1, {5}}}, Constants{{0, {100}}, {1, {3}}}}) {
        const std::vector<uint32_t> output = specialize(switches.module, constants);
        EXPECT_EQ(countInstructions(output, opSwitch), 4u);
        EXPECT_EQ(countInstructions(output, opSwitch, 3), 3u);
    }
    LoadedFixture phis("phis");
    const std::vector<uint32_t> original = fixtureWords("phis");
    ASSERT_EQ(countInstructions(original, opBranchConditional), 5u);
    // select 0: k is the constant amount through a one-pair phi, so even "k > 10" folds; only the
    // bounds check on the invocation index remains.
    EXPECT_EQ(countInstructions(specialize(phis.module, {{0, {0}}, {1, {20}}}), opBranchConditional), 1u);
    // select 2: k is the invocation index, so its test stays.
    EXPECT_EQ(countInstructions(specialize(phis.module, {{0, {2}}, {1, {20}}}), opBranchConditional), 2u);
}

// A compute entry %1 with specialization id 0 on %10, and the types its modules share: the
// 32-bit word %4, the boolean %5 and the word 0 as %6.
const std::string firstConstantPreamble = R"(
OpCapability Shader
OpMemoryModel Logical GLSL450
OpEntryPoint GLCompute %1 "main"
OpExecutionMode %1 LocalSize 1 1 1
OpDecorate %10 SpecId 0
)";
const std::string wordAndBoolTypes = R"(
%2 = OpTypeVoid
%3 = OpTypeFunction %2
%4 = OpTypeInt 32 0
%5 = OpTypeBool
%6 = OpConstant %4 0
)";

const std::string evaluationModule = firstConstantPreamble + R"(
OpDecorate %11 SpecId 1
OpDecorate %12 SpecId 2
)" + wordAndBoolTypes + R"(
%7 = OpConstant %4 77
%10 = OpSpecConstant %4 0
%11 = OpSpecConstant %4 0
%12 = OpSpecConstant %4 0
%1 = OpFunction %2 None %3
%20 = OpLabel
%21 = OpINotEqual %5 %10 %6
%22 = OpINotEqual %5 %11 %6
EXPRESSION
OpSelectionMerge %102 None
OpBranchConditional %31 %100 %101
%100 = OpLabel
OpBranch %102
%101 = OpLabel
%40 = OpIAdd %4 %7 %10
OpBranch %102
%102 = OpLabel
OpReturn
OpFunctionEnd
)";

enum class Outcome { True, False, Kept };

TEST(SpirvSpecializer, EvaluatesIntegerAndBooleanOperations) {
    struct Case {
        const char* expression;  // defines %30 (compared with the third constant) or %31
        uint32_t a, b, expected;
        Outcome outcome;
    };
    const uint32_t intMin = uint32_t(INT_MIN);
    const Case cases[] = {
        {"%30 = OpIAdd %4 %10 %11", 5, 7, 12, Outcome::True},
        {"%30 = OpIAdd %4 %10 %11", 5, 7, 13, Outcome::False},
        {"%30 = OpISub %4 %10 %11", 5, 7, 0xFFFFFFFE, Outcome::True},
        {"%30 = OpIMul %4 %10 %11", 0x10000, 0x10001, 0x10000, Outcome::True},
        {"%30 = OpUDiv %4 %10 %11", 7, 2, 3, Outcome::True},
        {"%30 = OpUDiv %4 %10 %11", 7, 0, 0, Outcome::Kept},
        {"%30 = OpSDiv %4 %10 %11", uint32_t(-7), 2, uint32_t(-3), Outcome::True},
        {"%30 = OpSDiv %4 %10 %11", intMin, uint32_t(-1), intMin, Outcome::Kept},
        {"%30 = OpSDiv %4 %10 %11", 5, 0, 0, Outcome::Kept},
        {"%30 = OpShiftRightLogical %4 %10 %11", 0x80000000, 40, 0, Outcome::True},
        {"%30 = OpShiftRightLogical %4 %10 %11", 0x80000000, 31, 1, Outcome::True},
        {"%30 = OpShiftLeftLogical %4 %10 %11", 1, 33, 2, Outcome::True},
        {"%30 = OpShiftRightArithmetic %4 %10 %11", 0x80000000, 33, 0xC0000000, Outcome::True},
        {"%30 = OpBitwiseOr %4 %10 %11", 0xF0, 0x0F, 0xFF, Outcome::True},
        {"%30 = OpBitwiseXor %4 %10 %11", 0xFF, 0x0F, 0xF0, Outcome::True},
        {"%30 = OpBitwiseAnd %4 %10 %11", 0xF0, 0x3C, 0x30, Outcome::True},
        {"%30 = OpNot %4 %10", 0, 0, 0xFFFFFFFF, Outcome::True},
        {"%30 = OpBitcast %4 %10", 9, 0, 9, Outcome::True},
        {"%30 = OpSelect %4 %21 %10 %11", 0, 4, 4, Outcome::True},
        {"%30 = OpSelect %4 %21 %10 %11", 3, 4, 3, Outcome::True},
        {"%31 = OpSLessThan %5 %10 %11", 0xFFFFFFFF, 0, 0, Outcome::True},
        {"%31 = OpULessThan %5 %10 %11", 0xFFFFFFFF, 0, 0, Outcome::False},
        {"%31 = OpSGreaterThanEqual %5 %10 %11", 3, 3, 0, Outcome::True},
        {"%31 = OpSLessThanEqual %5 %10 %11", 1, intMin, 0, Outcome::False},
        {"%31 = OpSGreaterThan %5 %10 %11", 1, intMin, 0, Outcome::True},
        {"%31 = OpUGreaterThan %5 %10 %11", 1, intMin, 0, Outcome::False},
        {"%31 = OpUGreaterThanEqual %5 %10 %11", 2, 2, 0, Outcome::True},
        {"%31 = OpULessThanEqual %5 %10 %11", 3, 2, 0, Outcome::False},
        {"%31 = OpIEqual %5 %10 %11", 3, 3, 0, Outcome::True},
        {"%31 = OpINotEqual %5 %10 %11", 3, 3, 0, Outcome::False},
        {"%31 = OpLogicalAnd %5 %21 %22", 1, 0, 0, Outcome::False},
        {"%31 = OpLogicalOr %5 %21 %22", 1, 0, 0, Outcome::True},
        {"%31 = OpLogicalEqual %5 %21 %22", 0, 0, 0, Outcome::True},
        {"%31 = OpLogicalNotEqual %5 %21 %22", 5, 0, 0, Outcome::True},
        {"%31 = OpLogicalNot %5 %21", 0, 0, 0, Outcome::True},
    };
    for (const Case& c : cases) {
        std::string text = evaluationModule;
        std::string expression = c.expression;
        if (expression.rfind("%30", 0) == 0) expression += "\n%31 = OpIEqual %5 %30 %12";
        text.replace(text.find("EXPRESSION"), 10, expression);
        const std::vector<uint32_t> words = assemble(text);
        SpirvModule module;
        ASSERT_TRUE(loadQuietly(module, words.data(), words.size() * 4)) << c.expression;
        const std::vector<uint32_t> output = specialize(module, {{0, {c.a}}, {1, {c.b}}, {2, {c.expected}}});
        const bool kept = countInstructions(output, opBranchConditional) == 1;
        const bool yes = defines(output, opLabel, 100), no = defines(output, opLabel, 101);
        switch (c.outcome) {
        case Outcome::True:
            EXPECT_TRUE(!kept && yes && !no) << c.expression << " " << c.a << " " << c.b;
            // What only the pruned block used goes with it.
            EXPECT_FALSE(defines(output, opIAdd, 40)) << c.expression;
            EXPECT_FALSE(defines(output, opConstant, 7)) << c.expression;
            break;
        case Outcome::False:
            EXPECT_TRUE(!kept && !yes && no) << c.expression << " " << c.a << " " << c.b;
            EXPECT_TRUE(defines(output, opIAdd, 40));
            break;
        case Outcome::Kept:
            EXPECT_TRUE(kept && yes && no) << c.expression << " " << c.a << " " << c.b;
            break;
        }
    }
}

TEST(SpirvSpecializer, ConstantPatchingAndItsErrors) {
    std::string text = evaluationModule;
    text.replace(text.find("EXPRESSION"), 10, "%31 = OpIEqual %5 %10 %11");
    const std::vector<uint32_t> words = assemble(text);
    SpirvModule module;
    ASSERT_TRUE(loadQuietly(module, words.data(), words.size() * 4));
    // The output holds an earlier run's finished module: a failed run leaves nothing that could
    // pass for one.
    std::vector<uint32_t> output = specialize(module, {{1, {5}}});
    ASSERT_FALSE(output.empty());
    std::string messages;
    EXPECT_FALSE(specializeQuietly(module, {{1, {1, 2}}}, output, true, &messages));
    EXPECT_EQ(messages, "Optimization error. Value count for specialization constant 1 differs from the expected size.\n");
    EXPECT_TRUE(output.empty());
    output = specialize(module, {{1, {5}}});
    EXPECT_FALSE(specializeQuietly(module, {{1, {}}}, output, true, &messages));
    EXPECT_TRUE(output.empty());

    output = specialize(module, {{1, {5}}}, false);
    EXPECT_TRUE(defines(output, opConstant, 11));
    EXPECT_EQ(countInstructions(output, opDecorate), 2u);
    EXPECT_EQ(countInstructions(output, opSpecConstant), 2u);

    // Specialization ids the module does not declare change nothing.
    EXPECT_EQ(specialize(module, {{99, {1}}, {7, {1}}}), specialize(module, {}));
}

TEST(SpirvSpecializer, ABranchWhoseUntakenSideIsItsOwnBlockGoesWithIt) {
    // The entry block's conditional branch leads back to the entry block when false. Folded
    // true, that edge is the entry block's only one, so the block goes, branch and all, and with
    // it the block only that branch reached; the fold then has nothing left to rewrite (it used
    // to rewrite the removed branch, reading its word count from the removed mark, far past the
    // module's words).
    const std::vector<uint32_t> words = assemble(firstConstantPreamble + wordAndBoolTypes + R"(
%10 = OpSpecConstant %4 0
%1 = OpFunction %2 None %3
%20 = OpLabel
%21 = OpINotEqual %5 %10 %6
OpBranchConditional %21 %22 %20
%22 = OpLabel
OpReturn
OpFunctionEnd
)");
    SpirvModule module;
    ASSERT_TRUE(loadQuietly(module, words.data(), words.size() * 4));
    const std::vector<uint32_t> output = specialize(module, {{0, {1}}});
    EXPECT_FALSE(defines(output, opLabel, 20));
    EXPECT_EQ(countInstructions(output, opBranchConditional), 0u);
    EXPECT_EQ(countInstructions(output, opBranch), 0u);
    EXPECT_FALSE(defines(output, opLabel, 22));
}

TEST(SpirvSpecializer, AFoldWhoseWalkTakesItsOwnBlockLeavesNothingOfIt) {
    // The entry block's branch or switch is folded; the blocks the fold removes lead back to the
    // entry block, so the entry block goes too, the instruction being folded with it. Nothing of
    // the function's blocks may be left: a rewritten branch or switch standing outside any block
    // is no module.
    struct Case {
        const char* what;
        const char* body;
    };
    const Case cases[] = {
        {"a switch case leads back to the switch's block", R"(
%20 = OpLabel
OpSelectionMerge %22 None
OpSwitch %10 %22 0 %20
%22 = OpLabel
OpReturn
)"},
        {"the merge block leads back to the branch's block", R"(
%20 = OpLabel
%21 = OpINotEqual %5 %10 %6
OpSelectionMerge %24 None
OpBranchConditional %21 %22 %23
%22 = OpLabel
OpReturn
%23 = OpLabel
OpBranch %24
%24 = OpLabel
OpBranch %20
)"},
    };
    for (const Case& c : cases) {
        const std::vector<uint32_t> words = assemble(firstConstantPreamble + wordAndBoolTypes +
                                                     "%10 = OpSpecConstant %4 0\n%1 = OpFunction %2 None %3" + c.body +
                                                     "OpFunctionEnd\n");
        SpirvModule module;
        ASSERT_TRUE(loadQuietly(module, words.data(), words.size() * 4)) << c.what;
        // 5 takes the switch's default and the branch's true side.
        const std::vector<uint32_t> output = specialize(module, {{0, {5}}});
        constexpr uint32_t opSelectionMerge = 247;
        for (uint32_t op : {opLabel, opSelectionMerge, opBranch, opBranchConditional, opSwitch})
            EXPECT_EQ(countInstructions(output, op), 0u) << c.what << ": opcode " << op;
    }
}

TEST(SpirvSpecializer, PlannedFoldRemovalsMatchTheBlockWalk) {
    // A module plans what each way of folding each switch and conditional branch removes; a run
    // follows the plan when every block it removes is still whole, and walks the blocks
    // otherwise. With the plans taken away every fold walks: both must give the same words for
    // any values. The module below has cases sharing a block, a repeated literal, a switch inside
    // a case that folds first (so an outer plan can meet a block the run has removed, whose uses
    // of the constant 5, which a kept block uses too, it must not take again), a case leading
    // back to the outer switch's own block (so the outcomes removing it have no plan), and phis
    // over the removed blocks; the fixtures add conditional branches.
    const std::string nested = R"(
OpCapability Shader
OpMemoryModel Logical GLSL450
OpEntryPoint GLCompute %1 "main"
OpExecutionMode %1 LocalSize 1 1 1
OpDecorate %10 SpecId 0
OpDecorate %11 SpecId 1
%2 = OpTypeVoid
%3 = OpTypeFunction %2
%4 = OpTypeInt 32 0
%5 = OpTypeBool
%6 = OpConstant %4 0
%7 = OpConstant %4 3
%8 = OpConstant %4 5
%9 = OpConstant %4 7
%10 = OpSpecConstant %4 0
%11 = OpSpecConstant %4 0
%1 = OpFunction %2 None %3
%20 = OpLabel
%12 = OpIAdd %4 %10 %6
%13 = OpBitwiseAnd %4 %12 %9
OpSelectionMerge %30 None
OpSwitch %13 %21 0 %22 1 %22 2 %23 3 %24 0 %25
%21 = OpLabel
%40 = OpIAdd %4 %10 %8
OpBranch %30
%22 = OpLabel
%41 = OpIMul %4 %10 %7
OpBranch %26
%23 = OpLabel
%42 = OpIAdd %4 %11 %7
OpSelectionMerge %27 None
OpSwitch %11 %27 5 %28 6 %29
%28 = OpLabel
%43 = OpIAdd %4 %42 %8
OpBranch %27
%29 = OpLabel
OpBranch %26
%27 = OpLabel
%44 = OpPhi %4 %42 %23 %43 %28
OpBranch %26
%24 = OpLabel
%47 = OpIAdd %4 %10 %8
OpBranch %20
%25 = OpLabel
OpBranch %30
%26 = OpLabel
%45 = OpPhi %4 %41 %22 %44 %27 %42 %29
OpBranch %30
%30 = OpLabel
%46 = OpPhi %4 %40 %21 %45 %26 %6 %25
OpReturn
OpFunctionEnd
)";
    std::vector<std::pair<std::string, std::vector<uint32_t>>> modules = {{"nested", assemble(nested)}};
    for (const char* name : {"switches", "phis", "branches"})
        modules.emplace_back(name, fixtureWords(name));
    std::mt19937 random(20261231);
    for (const auto& [name, words] : modules) {
        SpirvModule planned, walked;
        ASSERT_TRUE(loadQuietly(planned, words.data(), words.size() * 4)) << name;
        ASSERT_TRUE(loadQuietly(walked, words.data(), words.size() * 4)) << name;
        walked.foldOutcomeStarts.assign(walked.foldOutcomeStarts.size(), Tessera::spirvNone);
        if (name == "nested" || name == "switches") {
            EXPECT_NE(std::count_if(planned.foldOutcomePlans.begin(), planned.foldOutcomePlans.end(),
                                    [](uint32_t plan) { return plan != Tessera::spirvNone; }),
                      0)
                << name;
        }
        for (uint32_t n = 0; n < 300; ++n) {
            // Every pair of small values, which the case literals are, for the first two ids, and
            // then any values.
            const uint32_t values[3] = {n % 9, n / 9 % 9, uint32_t(random() % 9)};
            Constants constants;
            for (uint32_t id = 0; id < 3; ++id) constants.push_back({id, {n < 243 ? values[id] : uint32_t(random())}});
            std::vector<uint32_t> fromPlans, fromWalks;
            const bool plannedRan = specializeQuietly(planned, constants, fromPlans, true);
            const bool walkedRan = specializeQuietly(walked, constants, fromWalks, true);
            ASSERT_EQ(plannedRan, walkedRan) << name << " values " << constants[0].values[0] << " "
                                             << constants[1].values[0] << " " << constants[2].values[0];
            ASSERT_EQ(fromPlans, fromWalks) << name << " values " << constants[0].values[0] << " "
                                            << constants[1].values[0] << " " << constants[2].values[0];
        }
    }
}

TEST(SpirvSpecializer, ModulesThatDidNotLoadAreRefused) {
    // Each load stops at another stage, leaving the tables empty or half built; a module that
    // loaded before keeps nothing of that once a later load of it fails.
    const std::vector<uint32_t> branches = fixtureWords("branches");
    const std::vector<uint32_t> loop = fixtureWords("loop");  // its back edge is a cycle the order cannot hold
    std::vector<uint32_t> badOperand = branches;
    badOperand[3] = 2;  // an id bound below the ids the module defines
    struct Case {
        const char* what;
        const std::vector<uint32_t>* words;
        size_t bytes;
    };
    const Case cases[] = {
        {"never loaded", nullptr, 0},
        {"header only half there", &branches, 12},
        {"bound below its ids", &badOperand, badOperand.size() * 4},
        {"cyclic order", &loop, loop.size() * 4},
    };
    for (const Case& c : cases) {
        SpirvModule module;
        if (c.words) {
            ASSERT_TRUE(loadQuietly(module, branches.data(), branches.size() * 4)) << c.what;
            EXPECT_FALSE(loadQuietly(module, c.words->data(), c.bytes)) << c.what;
        }
        EXPECT_FALSE(module.loaded()) << c.what;
        std::vector<uint32_t> output = {1, 2, 3};
        std::string messages;
        EXPECT_FALSE(specializeQuietly(module, {{0, {1}}, {1, {2}}}, output, true, &messages)) << c.what;
        EXPECT_EQ(messages, "Specialization error. The module did not load.\n") << c.what;
        // Nothing is left that a caller could take for a module.
        EXPECT_TRUE(output.empty()) << c.what;
    }
}

TEST(SpirvSpecializer, ManyThreadsSpecializeOneModule) {
    LoadedFixture branches("branches");
    const std::vector<Constants> sets = {
        {{0, {5}}, {1, {uint32_t(-3)}}, {2, {4}}}, {{0, {0}}, {1, {3}}, {2, {0}}}, {{0, {1}}, {1, {4}}, {2, {1}}}};
    std::vector<std::vector<uint32_t>> expected;
    for (const Constants& c : sets) expected.push_back(specialize(branches.module, c));
    std::vector<std::thread> threads;
    std::vector<int> mismatches(8, 0);
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&, t] {
            std::vector<uint32_t> output;
            for (int n = 0; n < 200; ++n) {
                const size_t s = size_t(n + t) % sets.size();
                if (!Tessera::SpirvSpecializer::run(branches.module, sets[s].data(), uint32_t(sets[s].size()), output,
                                                    true) ||
                    output != expected[s])
                    ++mismatches[size_t(t)];
            }
        });
    }
    for (std::thread& t : threads) t.join();
    for (int m : mismatches) EXPECT_EQ(m, 0);
}

} // namespace

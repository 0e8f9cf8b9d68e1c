// Mod events and hooks: callbacks start from the caller's registers and leave them unchanged,
// run in the mods' order (return hooks nested the other way round), and the return getters
// read the innermost hooked function's result on their own thread only.
#include <barrier>
#include <new>
#include <random>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "librecomp/mips.hpp"
#include "librecomp/mods/context_copy.hpp"
#include "librecomp/mods/mod_hooks.hpp"
#include "librecomp/sections.hpp"
#include "mod_fixture.hpp"
#include "support/emulated_memory.hpp"
#include "support/fatal.hpp"

namespace {

using namespace recomp::mods;

// Fills the event and hook callback tables by hand, raises events and hook slots by number, and
// checks what each callback saw. Whatever a callback writes to its registers is dropped
// afterwards, so findings travel through g_log or static variables. The tables outlive a test, so
// the fixture clears them afterwards, and it empties the log beforehand. A test sizes a table
// before adding callbacks to it, and calls the ordering functions only once all callbacks are in.
// The last test uses neither table and compares copy_context with plain assignment.
std::vector<std::string> g_log;

// Logs its name and the v0 it found, then leaves its own v0 behind.
template <int N>
void logging_callback(uint8_t*, recomp_context* ctx) {
    g_log.push_back(std::to_string(N) + ":" + std::to_string(static_cast<int64_t>(ctx->r2)));
    // Runs after the log entry is made, so a leak between callbacks would show: if callback 1's
    // 101 reached callback 2, the log would hold "2:101" instead of "2:42".
    ctx->r2 = 100 + N;
    // Dirties a floating-point register too, so the tests cover more than the integer registers.
    ctx->f[4].u64 = 0xDEAD;
}

// ASSERT_NE in a helper returns from the helper only, so the caller carries on after a failed
// lookup. The getter is given null memory: its answer comes from the saved result and goes into
// ctx.
void call_getter(const char* name, recomp_context* ctx) {
    recomp_func_t* getter = recomp::find_base_export(name);
    ASSERT_NE(getter, nullptr) << name;
    getter(nullptr, ctx);
}

class EventsAndHooks : public mods_test::ModsFixture {
protected:
    void SetUp() override {
        ModsFixture::SetUp();
        // call_getter finds the getters by name, so they must be registered before a test body
        // runs.
        register_hook_return_exports();
        support::reset_test_context(ctx);
        g_log.clear();
    }
    void TearDown() override {
        clear_event_callbacks();
        clear_hook_callbacks();
    }

    support::FatalThrowScope fatal;
    uint8_t* rdram = support::shared_rdram();
    recomp_context ctx{};
};

TEST_F(EventsAndHooks, EachCallbackStartsFromTheRaisersRegistersAndLeavesThemUnchanged) {
    // Five events are numbered 0 to 4, so event 4 below is the last valid number; 5 is the first
    // fatal one. Both callbacks belong to mod 0 and run in the order they were added.
    resize_event_table(5);
    add_event_callback(4, 0, logging_callback<1>);
    add_event_callback(4, 0, logging_callback<2>);
    ctx.r2 = 42;
    ctx.f[4].u64 = 1;
    recomp_trigger_event(rdram, &ctx, 4);
    EXPECT_EQ(g_log, (std::vector<std::string>{"1:42", "2:42"}));
    EXPECT_EQ(ctx.r2, 42u);
    EXPECT_EQ(ctx.f[4].u64, 1u);

    resize_hook_table(1);
    add_hook_callback(0, 0, logging_callback<3>);
    run_hook(rdram, &ctx, 0);
    // The log still holds the two event entries, so only its last one belongs to the hook.
    EXPECT_EQ(g_log.back(), "3:42");
    EXPECT_EQ(ctx.r2, 42u);
}

TEST_F(EventsAndHooks, NumbersOutsideTheTablesEndTheProgram) {
    resize_event_table(5);
    resize_hook_table(2);
    struct Case {
        std::function<void()> raise;
        const char* out_line;
        const char* function;
    };
    const Case cases[] = {
        {[&] { recomp_trigger_event(rdram, &ctx, 5); }, "Event 5 triggered, but only 5 events have been registered!\n",
         "Function recomp_trigger_event"},
        {[&] { run_hook(rdram, &ctx, 2); }, "Hook slot 2 triggered, but only 2 hook slots have been registered!\n",
         "Function run_hook"},
    };
    for (const Case& c : cases) {
        // Only one capture per stream can be active at a time, so each round must fetch its output
        // before the next one starts.
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        EXPECT_FATAL(c.raise(), 1, c.function);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.out_line);
        EXPECT_NE(testing::internal::GetCapturedStderr().find("Encountered an error with loaded mods"),
                  std::string::npos);
    }
}

TEST_F(EventsAndHooks, HooksNestAroundTheFunctionInTheModOrder) {
    for (const char* id : {"alpha", "beta", "gamma"}) {
        folder_mod(mods() / id, {{"mod.json", manifest(id)}});
    }
    auto context = make_context();
    open_all(*context, mods());
    context->set_mod_order("soccer", "gamma", 0);
    context->set_mod_order("soccer", "alpha", 1);
    context->set_mod_order("soccer", "beta", 2);
    // Callback numbers below rely on these indices: alpha 0 and gamma 2 leave 1 for beta.
    ASSERT_EQ(context->get_mod_id(0), "alpha");
    ASSERT_EQ(context->get_mod_id(2), "gamma");

    // Callback N belongs to opened mod N - 1; the user's order is gamma, alpha, beta.
    resize_event_table(1);
    resize_hook_table(2);
    mark_hook_slot_at_return(1, true);
    // Added as 2, 1, 3 while the user's order is 3, 1, 2, so the expected log depends on
    // order_event_callbacks and not on the order of adding.
    add_event_callback(0, 1, logging_callback<2>);
    add_event_callback(0, 0, logging_callback<1>);
    add_event_callback(0, 2, logging_callback<3>);
    for (size_t slot : {0, 1}) {
        add_hook_callback(slot, 0, logging_callback<1>);
        add_hook_callback(slot, 2, logging_callback<3>);
        add_hook_callback(slot, 1, logging_callback<2>);
    }
    order_event_callbacks(*context);
    order_hook_callbacks(*context);

    ctx.r2 = 0;
    recomp_trigger_event(rdram, &ctx, 0);
    run_hook(rdram, &ctx, 0);
    run_hook(rdram, &ctx, 1);
    // Three runs of three entries: the event gives 3, 1, 2, the entry hook 3, 1, 2, and the return
    // slot the reverse, 2, 1, 3. Each reads 0 because no callback sees another's v0.
    EXPECT_EQ(g_log, (std::vector<std::string>{"3:0", "1:0", "2:0", "3:0", "1:0", "2:0", "2:0", "1:0", "3:0"}));
}

// Return getters over a hooked function that left -32768 in v0.
TEST_F(EventsAndHooks, ReturnGettersReadTheHookedResult) {
    // Static because the callback captures nothing; it holds the callback's registers after the
    // getter has run.
    static recomp_context seen;
    // The saved_ fields are what the hooked function left in its registers; v0, v1 and f0 are what
    // the getter must leave in the callback's.
    struct Case {
        const char* getter;
        uint64_t saved_v0, saved_v1, saved_f0;
        uint64_t v0, v1, f0;
    };
    const uint64_t minus = recomp::sext64(static_cast<uint32_t>(-32768));
    const uint64_t one_and_a_half = 0x3FF8000000000000;
    // Narrow getters cut the saved v0 first and then extend it: 0xFFFF8000 gives 0x8000, or 32768,
    // as u16 and 0x00 as u8, while 0x80 as s8 becomes -128. The 64-bit getters treat v0 and v1 as
    // two 32-bit halves, so the stray bit 32 of 0x1FFFFFFFF is lost and each half is
    // sign-extended. The float getter keeps only the low 32 bits of f0.
    const Case cases[] = {
        {"recomphook_get_return_s32", minus, 0, 0, minus, 0, 0},
        {"recomphook_get_return_u32", minus, 0, 0, minus, 0, 0},
        {"recomphook_get_return_ptr", 0x80001234, 0, 0, 0xFFFFFFFF80001234, 0, 0},
        {"recomphook_get_return_s16", minus, 0, 0, minus, 0, 0},
        {"recomphook_get_return_u16", minus, 0, 0, 32768, 0, 0},
        {"recomphook_get_return_s8", 0x80, 0, 0, 0xFFFFFFFFFFFFFF80, 0, 0},
        {"recomphook_get_return_u8", minus, 0, 0, 0, 0, 0},
        {"recomphook_get_return_s64", 0x00000001FFFFFFFF, 0x80000000, 0, ~uint64_t{0}, 0xFFFFFFFF80000000, 0},
        {"recomphook_get_return_u64", 5, 6, 0, 5, 6, 0},
        {"recomphook_get_return_float", 0, 0, 0x123456783FC00000, 0, 0, 0x3FC00000},
        {"recomphook_get_return_double", 0, 0, one_and_a_half, 0, 0, one_and_a_half},
    };
    resize_hook_table(1);
    mark_hook_slot_at_return(0, true);
    static const char* getter = nullptr;
    add_hook_callback(0, 0, [](uint8_t*, recomp_context* ctx) {
        // With the callback's own registers wiped, a right answer can only come from the saved
        // result, and registers the getter leaves alone compare as 0.
        std::memset(ctx, 0, sizeof *ctx);
        call_getter(getter, ctx);
        seen = *ctx;
    });
    for (const Case& c : cases) {
        getter = c.getter;
        ctx.r2 = c.saved_v0;
        ctx.r3 = c.saved_v1;
        ctx.f0.u64 = c.saved_f0;
        run_hook(rdram, &ctx, 0);
        EXPECT_EQ(seen.r2, c.v0) << c.getter;
        EXPECT_EQ(seen.r3, c.v1) << c.getter;
        EXPECT_EQ(seen.f0.u64, c.f0) << c.getter;
    }

    // Outside any hook the getters read the zero-filled bottom entry.
    recomp_context outside{};
    // Starting from 9 shows that the getters really write the 0.
    outside.r2 = 9;
    outside.f0.u64 = 9;
    call_getter("recomphook_get_return_s32", &outside);
    call_getter("recomphook_get_return_double", &outside);
    EXPECT_EQ(outside.r2, 0u);
    EXPECT_EQ(outside.f0.u64, 0u);
}

TEST_F(EventsAndHooks, AnInnerHookLeavesTheOuterResultReadable) {
    static std::vector<int64_t> results;
    static uint8_t* memory = nullptr;
    results.clear();
    memory = rdram;
    resize_hook_table(2);
    // Slot 0's hook calls a function hooked by slot 1, which returns 7, then reads slot 0's result.
    add_hook_callback(0, 0, [](uint8_t*, recomp_context* ctx) {
        // The inner call gets its own copy, so setting v0 to 7 does not touch the outer registers.
        recomp_context inner = *ctx;
        inner.r2 = 7;
        run_hook(memory, &inner, 1);
        // Slot 1's saved result must be gone by now; if it were still innermost, this would read 7
        // instead of 3.
        call_getter("recomphook_get_return_s32", ctx);
        results.push_back(static_cast<int64_t>(ctx->r2));
    });
    add_hook_callback(1, 0, [](uint8_t*, recomp_context* ctx) {
        call_getter("recomphook_get_return_s32", ctx);
        results.push_back(static_cast<int64_t>(ctx->r2));
    });
    ctx.r2 = 3;
    run_hook(rdram, &ctx, 0);
    EXPECT_EQ(results, (std::vector<int64_t>{7, 3}));
}

TEST_F(EventsAndHooks, EachThreadReadsItsOwnHookedResult) {
    static std::barrier<> both_inside(2);
    static int64_t results[2];
    resize_hook_table(1);
    add_hook_callback(0, 0, [](uint8_t*, recomp_context* ctx) {
        // The caller passes its index in a0, so each thread writes its own element and no lock is
        // needed.
        const size_t who = static_cast<size_t>(ctx->r4);
        both_inside.arrive_and_wait(); // both threads hold a saved context now
        call_getter("recomphook_get_return_s32", ctx);
        results[who] = static_cast<int64_t>(ctx->r2);
    });
    auto run = [&](int64_t v0, size_t who) {
        recomp_context c{};
        c.r2 = static_cast<uint64_t>(v0);
        c.r4 = who;
        run_hook(rdram, &c, 0);
    };
    // Must start before this thread's own run, which blocks at the barrier until the other thread
    // arrives.
    std::thread other(run, 11, 1);
    run(-5, 0);
    other.join();
    EXPECT_EQ(results[0], -5);
    EXPECT_EQ(results[1], 11);
}

// The callbacks' context copy in 16-byte moves leaves what a plain assignment leaves, over random
// contexts at both 8-byte placements a context can have against 16-byte lines.
TEST(ContextCopy, GivesWhatAnAssignmentGives) {
    // The comparison ends with the first byte of mips3_float_mode; bytes after it are not
    // compared.
    constexpr size_t used = offsetof(recomp_context, mips3_float_mode) + 1;
    // The fixed seed repeats the same contexts in each run, so a reported offset and round can be
    // reproduced.
    std::mt19937_64 random(544);
    const auto fill = [&](recomp_context& c) {
        auto* bytes = reinterpret_cast<unsigned char*>(&c);
        for (size_t i = 0; i < sizeof c; i++) {
            bytes[i] = static_cast<unsigned char>(random());
        }
    };
    for (const size_t offset : {size_t{0}, size_t{8}}) {
        // The 8 spare bytes leave room for offset 8, which puts the context halfway into a 16-byte
        // line; offset 0 starts on one.
        alignas(16) unsigned char from_store[sizeof(recomp_context) + 8];
        alignas(16) unsigned char to_store[sizeof(recomp_context) + 8];
        auto* from = new (from_store + offset) recomp_context;
        auto* to = new (to_store + offset) recomp_context;
        for (int round = 0; round < 200; round++) {
            fill(*from);
            // The target gets different random bytes, so a part the copy skipped would show up as
            // a mismatch.
            fill(*to);
            const recomp_context expected = *from;
            copy_context(*to, *from);
            ASSERT_EQ(std::memcmp(to, &expected, used), 0) << offset << " " << round;
        }
    }
}

} // namespace

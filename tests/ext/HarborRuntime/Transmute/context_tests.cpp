/*
 * Checks the records a recompiler context keeps as dependencies, events, imports and callbacks are
 * added, then two containers: the table from address to functions and the word lists that draw on
 * a shared arena. Records refer to each other by index, so the tests add a dependency before the
 * events or imports that name it. The table is judged against a std::map given the same
 * insertions, and the arena by where the lists' data pointers fall. Each test builds its own
 * objects, so their order does not matter.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <random>
#include <stdexcept>
#include <vector>

#include "Transmute/context.hpp"

namespace Transmute {
namespace {

TEST(RecompilerContext, StartsEmptyWithItsDefaultFlags) {
    Context ctx;
    EXPECT_TRUE(ctx.skip_r26_addend_check);
    EXPECT_FALSE(ctx.treat_reference_sections_as_relocatable || ctx.lookup_every_call || ctx.emit_trace);
    EXPECT_TRUE(ctx.sections.empty() && ctx.functions.empty() && ctx.dependency_names.empty());
}

TEST(RecompilerContext, DependenciesAreKeptOncePerName) {
    Context ctx;
    ctx.add_dependency("core");
    ctx.add_dependency("*");
    ctx.add_dependency("core");
    EXPECT_EQ(ctx.dependency_names, (std::vector<std::string>{"core", "*"}));
    // The repeated "core" took no new index, so "*" stays at 1, and the two per-dependency tables
    // below have one entry for each distinct name.
    EXPECT_EQ(ctx.dependencies_by_name.at("*"), 1u);
    EXPECT_EQ(ctx.dependency_events_by_name.size(), 2u);
    EXPECT_EQ(ctx.imports_by_name.size(), 2u);
}

TEST(RecompilerContext, DependencyEventsAreDeduplicatedPerDependency) {
    Context ctx;
    ctx.add_dependency("a");
    ctx.add_dependency("b");
    // 99 is an index no call here can return, so it shows whether an output was written: a refused
    // call must leave it alone.
    uint64_t first = 99, again = 99, other = 99, refused = 99;
    EXPECT_TRUE(ctx.add_dependency_event("ready", 0, first));
    EXPECT_TRUE(ctx.add_dependency_event("ready", 0, again));
    EXPECT_TRUE(ctx.add_dependency_event("ready", 1, other));
    // Only dependencies 0 and 1 exist, so index 2 is out of range and no event is recorded.
    EXPECT_FALSE(ctx.add_dependency_event("ready", 2, refused));
    EXPECT_EQ(first, 0u);
    EXPECT_EQ(again, 0u);
    EXPECT_EQ(other, 1u);
    EXPECT_EQ(refused, 99u);
    ASSERT_EQ(ctx.dependency_events.size(), 2u);
    EXPECT_EQ(ctx.dependency_events[1].dependency_index, 1u);
}

TEST(RecompilerContext, ImportsAppendAndTheNameMapKeepsTheLast) {
    Context ctx;
    ctx.add_dependency("a");
    ctx.add_import("f", 0);
    ctx.add_import("f", 0);
    ASSERT_EQ(ctx.imports.size(), 2u);
    // Both imports stay in the list, at 0 and 1; the lookup by name gives the later one.
    EXPECT_EQ(ctx.imports_by_name[0].at("f"), 1u);
    EXPECT_EQ(ctx.imports[1].section_index, section_index_import);
    EXPECT_TRUE(ctx.imports[1].is_function);

    ctx.add_event("e");
    ctx.add_event("e");
    ASSERT_EQ(ctx.events.size(), 2u);
    EXPECT_EQ(ctx.events[0].section_index, section_index_event);
    // The event index is stored as given: this context has no dependency events, yet index 3 is
    // accepted.
    EXPECT_TRUE(ctx.add_callback(3, 7));
    EXPECT_EQ(ctx.callbacks[0].function_index, 7u);
    EXPECT_EQ(ctx.callbacks[0].dependency_event_index, 3u);
}

// The address table against an ordered map filled the same way: addresses close together, far
// apart and on the same table slot, some with several functions, looked up present and absent,
// through growth, a copy and a clear.
TEST(RecompilerContext, FunctionsByAddressAgreeWithAnOrderedMap) {
    FunctionsByVram table;
    std::map<uint32_t, std::vector<uint64_t>> peer;
    std::mt19937 random(7);
    uint64_t next = 0;
    auto add = [&](uint32_t vram) {
        table[vram].push_back(next);
        peer[vram].push_back(next);
        ++next;
    };
    for (uint32_t i = 0; i < 3000; ++i) {
        add(0x80000000u + 4 * i);
        // The sum wraps in 32 bits from i = 2048 on: 0x80000000 + 0x80000000 gives address 0,
        // which add(0) below then extends with a second function.
        add(0x80000000u + (i << 20));
        // Returns to addresses already filled, so their lists grow in place. Address 0x80000000
        // receives functions 0, 1 and 2 in the first round alone.
        if (i % 7 == 0)
            add(0x80000000u + 4 * (i / 7));
        if (i % 5 == 0)
            add(static_cast<uint32_t>(random()) & ~3u);
    }
    add(0);
    add(0xFFFFFFFCu);

    auto agrees = [&](const FunctionsByVram& t) {
        EXPECT_EQ(t.size(), peer.size());
        for (const auto& [vram, indices] : peer) {
            // An ASSERT in a lambda leaves only the lambda, so a missing address ends this
            // comparison before at() can throw, and the test goes on.
            ASSERT_EQ(t.count(vram), 1u) << std::hex << vram;
            EXPECT_EQ(t.at(vram), indices) << std::hex << vram;
            EXPECT_EQ(t.find(vram)->first, vram);
        }
        for (int k = 0; k < 2000; ++k) {
            const uint32_t vram = static_cast<uint32_t>(random());
            EXPECT_EQ(t.count(vram), peer.count(vram)) << std::hex << vram;
        }
        // Walking the table must meet each address once: an unknown one makes peer.at throw, and a
        // skipped or repeated one changes the count.
        size_t seen = 0;
        for (const auto& [vram, indices] : t) {
            EXPECT_EQ(indices, peer.at(vram));
            ++seen;
        }
        EXPECT_EQ(seen, peer.size());
    };
    agrees(table);
    const FunctionsByVram copy = table;
    agrees(copy);
    // The addresses added are all multiples of 4, so this one is certain to be absent.
    EXPECT_THROW(static_cast<void>(table.at(0x80000002u)), std::out_of_range);

    table.clear();
    EXPECT_TRUE(table.empty());
    EXPECT_EQ(table.count(0x80000000u), 0u);
    // Reusing a cleared address must start an empty list, without the functions it held before.
    table[0x80000000u].push_back(5);
    EXPECT_EQ(table.at(0x80000000u), std::vector<uint64_t>{5});
}

// Word lists sized from one arena lie back to back in it; once it is sealed a list grows on the
// heap with its words kept; a copy has words of its own, and a moved list keeps the arena alive
// after everything else that named it is gone.
TEST(RecompilerContext, FunctionWordsShareTheirFilesArena) {
    FunctionWords moved;
    const uint32_t* first_block = nullptr;
    {
        // Six words are exactly what a (2) and b (4) need, so the next list finds the arena full
        // and goes to the heap.
        auto arena = std::make_shared<WordArena>(6);
        FunctionWords a(2, WordsAllocator(arena));
        FunctionWords b(4, WordsAllocator(arena));
        EXPECT_EQ(a.data() + 2, b.data());
        EXPECT_TRUE(arena->holds(a.data()) && arena->holds(b.data()));
        a[0] = 0x11;
        a[1] = 0x22;
        b = {1, 2, 3, 4};
        FunctionWords none_left(1, WordsAllocator(arena));
        EXPECT_FALSE(arena->holds(none_left.data()));

        arena->seal();
        a.push_back(0x33);
        EXPECT_FALSE(arena->holds(a.data()));
        EXPECT_EQ(a, (FunctionWords{0x11, 0x22, 0x33}));

        FunctionWords copy = b;
        EXPECT_FALSE(arena->holds(copy.data()));
        copy[0] = 9;
        EXPECT_EQ(b[0], 1u);

        first_block = b.data();
        // A vector takes over the other's buffer on move assignment only if the allocator moves
        // with it or the two compare equal; otherwise the words would be copied and the pointer
        // check below would fail.
        moved = std::move(b);
    }
    EXPECT_EQ(moved.data(), first_block);
    EXPECT_EQ(moved, (FunctionWords{1, 2, 3, 4}));
}

} // namespace
} // namespace Transmute

// The runtime's table of functions by address answers as a hash map of the same entries would.
#include <cstdint>
#include <random>
#include <unordered_map>
#include <vector>

#include <gtest/gtest.h>

#include "librecomp/function_table.hpp"

namespace {

using recomp::detail::FunctionTable;

// Distinct non-null values; never called.
recomp_func_t* func_value(uint32_t n) { return reinterpret_cast<recomp_func_t*>(uintptr_t{n + 1} * 16); }

void expect_same(const FunctionTable& table, const std::unordered_map<uint32_t, recomp_func_t*>& map,
                 const std::vector<uint32_t>& keys) {
    ASSERT_EQ(table.size(), map.size());
    for (uint32_t key : keys) {
        auto it = map.find(key);
        ASSERT_EQ(table.find(key), it == map.end() ? nullptr : it->second) << std::hex << key;
    }
    std::unordered_map<uint32_t, recomp_func_t*> seen;
    table.for_each([&](uint32_t vram, recomp_func_t* func) { EXPECT_TRUE(seen.emplace(vram, func).second); });
    EXPECT_EQ(seen, map);
}

// Keys shaped as the runtime sees them: a mod's functions a few words apart, addresses that
// share their low bits, and any address at all (0 and the top word too).
std::vector<uint32_t> key_pool(std::mt19937& rng) {
    std::vector<uint32_t> keys;
    for (uint32_t i = 0; i < 1500; i++) {
        keys.push_back(0x81000000u + 4 * i);
        keys.push_back(0x80000000u + 0x10000u * i);
        keys.push_back(static_cast<uint32_t>(rng()));
    }
    keys.push_back(0);
    keys.push_back(0xFFFFFFFCu);
    return keys;
}

TEST(FunctionTableTest, AgreesWithAHashMapThroughInsertsReplacementsAndRemovals) {
    std::mt19937 rng(12345);
    const std::vector<uint32_t> keys = key_pool(rng);
    FunctionTable table;
    std::unordered_map<uint32_t, recomp_func_t*> map;
    std::uniform_int_distribution<size_t> pick(0, keys.size() - 1);
    // Phases of mostly adding and mostly removing, so the table grows, empties and fills again
    // with removals in the middle of runs of colliding entries.
    for (int phase = 0; phase < 6; phase++) {
        const bool adding = phase % 2 == 0;
        for (int op = 0; op < 20000; op++) {
            const uint32_t key = keys[pick(rng)];
            if ((rng() % 4 != 0) == adding) {
                recomp_func_t* func = func_value(static_cast<uint32_t>(rng()));
                table.set(key, func);
                map[key] = func;
            } else {
                table.erase(key);
                map.erase(key);
            }
            auto it = map.find(key);
            ASSERT_EQ(table.find(key), it == map.end() ? nullptr : it->second) << std::hex << key;
        }
        expect_same(table, map, keys);
    }
    for (uint32_t key : keys) {
        table.erase(key);
        map.erase(key);
    }
    expect_same(table, map, keys);
}

TEST(FunctionTableTest, ClearLeavesAnEmptyTableThatFillsAgain) {
    FunctionTable table;
    EXPECT_EQ(table.find(0x81000000u), nullptr);
    table.erase(0x81000000u);
    for (uint32_t i = 0; i < 1000; i++) {
        table.set(0x81000000u + 4 * i, func_value(i));
    }
    table.clear();
    EXPECT_EQ(table.size(), 0u);
    for (uint32_t i = 0; i < 1000; i++) {
        ASSERT_EQ(table.find(0x81000000u + 4 * i), nullptr);
    }
    table.set(0x81000010u, func_value(7));
    EXPECT_EQ(table.find(0x81000010u), func_value(7));
    EXPECT_EQ(table.size(), 1u);
}

} // namespace

// The containers the renderer refills every frame without allocating, against the standard ones
// they stand in for: the same answers through growth, clearing and (for the hash set) erasing out
// of long probe runs.
#include "tessera/util/hash_set64.hpp"
#include "tessera/util/keyed_list.hpp"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <vector>

namespace {

using namespace Tessera;

TEST(HashSet64, AgreesWithAStandardSetThroughInsertsAndErases) {
    std::mt19937_64 random(64);
    HashSet64 set;
    std::set<uint64_t> reference;
    for (int round = 0; round < 3; ++round) {
        // Few distinct values, many sharing their low bits, and zero: long runs that erasing must
        // keep reachable.
        std::uniform_int_distribution<uint64_t> pick(0, 3000);
        for (int step = 0; step < 40000; ++step) {
            const uint64_t v = pick(random) << (step % 3 == 0 ? 40 : 0);
            if (random() % 3 == 0) {
                set.erase(v);
                reference.erase(v);
            } else {
                ASSERT_EQ(set.insert(v), reference.insert(v).second) << "value " << v;
            }
            ASSERT_EQ(set.size(), reference.size());
        }
        for (uint64_t v = 0; v <= 3000; ++v) {
            ASSERT_EQ(set.contains(v), reference.count(v) == 1) << v;
            ASSERT_EQ(set.contains(v << 40), reference.count(v << 40) == 1) << (v << 40);
        }
        set.clear();
        reference.clear();
        EXPECT_TRUE(set.empty());
        EXPECT_FALSE(set.contains(0));
    }
}

TEST(KeyedList, GivesEachKeysValuesInTheOrderAddedThroughGrowthAndClearing) {
    std::mt19937 random(7);
    KeyedList list;
    for (int frame = 0; frame < 3; ++frame) {
        std::multimap<uint32_t, uint32_t> reference;
        // Addresses that differ only in their upper bits, as matrices of one segment do.
        for (uint32_t i = 0; i < 5000; ++i) {
            const uint32_t key = 0x80100000u + (random() % 300) * 0x40u;
            list.emplace(key, i);
            reference.emplace(key, i);
        }
        EXPECT_EQ(list.size(), reference.size());
        for (uint32_t k = 0; k < 300; ++k) {
            const uint32_t key = 0x80100000u + k * 0x40u;
            std::vector<uint32_t> got, want;
            list.forEach(key, [&](uint32_t v) { got.push_back(v); });
            const auto [first, last] = reference.equal_range(key);
            for (auto it = first; it != last; ++it) want.push_back(it->second);
            ASSERT_EQ(got, want) << "key " << key;
        }
        bool any = false;
        list.forEach(0x12345678u, [&](uint32_t) { any = true; });
        EXPECT_FALSE(any);
        list.clear();
        EXPECT_TRUE(list.empty());
    }
}

} // namespace

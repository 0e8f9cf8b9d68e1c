/*
 * Checks the routines that gather drawable sprites and elements into per-layer lists and sort
 * those lists by key. The fixture writes records straight into emulated memory, runs the game's
 * clear and build routines, and reads each list back as record addresses. Sorting is tested both
 * through a layer's sort byte and directly on parallel arrays of 32-bit values and 16-bit keys,
 * with the standard library's stable sort as the reference where the order of ties matters.
 */
#include <algorithm>
#include <random>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "addresses.hpp"
#include "game_test.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/sprites.hpp"

namespace {

using us_test::GameTest;
namespace fn = us_test::fn;
namespace ram = us_test::ram;

constexpr uint32_t values_at = 0x80320000;
constexpr uint32_t keys_at = 0x80321002;

class DrawLists : public GameTest {
protected:
    uint32_t sprite(uint32_t i) const { return ram::sprite_pool.address_of(i); }
    uint32_t element(uint32_t j) const { return ram::element_pool.address_of(j); }
    uint32_t list(uint32_t k) const { return ram::layer_lists.address_of(k); }

    // The defaults give a drawn sprite with key 0, so a test names a key or state only when it
    // matters.
    void show_sprite(uint32_t i, uint8_t layer, uint16_t key = 0, uint8_t state = 1) {
        put_u8(sprite(i) + 4, state);
        put_u8(sprite(i) + 5, layer);
        put_u16(sprite(i) + 6, key);
    }
    void show_element(uint32_t j, uint8_t layer, uint8_t state = 2) {
        put_u8(element(j) + 4, state);
        put_u8(element(j) + 6, layer);
    }
    // Record addresses fill the list from offset 0 and the byte at 0x484 counts them, so a count
    // cannot pass 255 although 289 words fit before it.
    std::vector<uint32_t> entries(uint32_t k) const {
        std::vector<uint32_t> out;
        for (uint32_t i = 0; i < u8(list(k) + 0x484); i++) {
            out.push_back(u32(list(k) + 4 * i));
        }
        return out;
    }
    // Counts go back to zero first, so a second build in one test does not start on top of the
    // earlier entries.
    void build() {
        run(fn::clear_layer_counts, list(0));
        run(fn::build_layer_lists, list(0));
    }

    using Pairs = std::vector<std::pair<uint16_t, uint32_t>>;
    void put_pairs(const Pairs& pairs) {
        for (size_t i = 0; i < pairs.size(); i++) {
            put_u16(keys_at + 2 * i, pairs[i].first);
            put_u32(values_at + 4 * i, pairs[i].second);
        }
    }
    Pairs pairs(size_t n) const {
        Pairs out;
        for (size_t i = 0; i < n; i++) {
            out.push_back({u16(keys_at + 2 * i), u32(values_at + 4 * i)});
        }
        return out;
    }
    // Compares the key alone, so pairs with equal keys keep their input order.
    static Pairs stable_by_key(Pairs p) {
        std::stable_sort(p.begin(), p.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        return p;
    }
};

TEST_F(DrawLists, SpritesComeInIndexOrderThenElements) {
    show_sprite(3, 2);
    show_sprite(1, 2);
    show_element(0, 2);
    show_sprite(7, 0);
    show_sprite(8, 2, 0, 0); // draw state 0 never enters, whatever its layer
    show_sprite(9, 2, 0, 3); // any other non-zero state does
    build();
    EXPECT_EQ(entries(2), (std::vector<uint32_t>{sprite(1), sprite(3), sprite(9), element(0)}));
    EXPECT_EQ(entries(0), (std::vector<uint32_t>{sprite(7)}));
    EXPECT_TRUE(entries(1).empty());
}

TEST_F(DrawLists, SortedLayerOrdersByKeyKeepingEqualKeysInOrder) {
    const uint16_t keys[] = {7, 3, 7, 1};
    for (uint32_t i = 0; i < 4; i++) {
        show_sprite(10 + i, 5, keys[i]);
    }
    build();
    // Keys 7, 3, 7, 1 sit on sprites 10 to 13: 13 and 11 come first, then the tied 10 and 12 in
    // build order.
    put_u8(list(5) + 0x485, 1);
    run(fn::sort_layer_list, list(5));
    EXPECT_EQ(entries(5), (std::vector<uint32_t>{sprite(13), sprite(11), sprite(10), sprite(12)}));
}

TEST_F(DrawLists, OnlySortByteOneWithTwoOrMoreEntriesSorts) {
    support::RoutineStub quicksort(fn::quicksort_by_key);
    show_sprite(0, 4, 9);
    show_sprite(1, 4, 2);
    show_sprite(2, 6, 1);
    build();
    // Layer 4 has two entries but sort byte 2, and layer 6 has sort byte 1 but a single entry, so
    // neither may reach the stub.
    put_u8(list(4) + 0x485, 2);
    run(fn::sort_layer_list, list(4));
    put_u8(list(6) + 0x485, 1);
    run(fn::sort_layer_list, list(6));
    EXPECT_EQ(quicksort.call_count(), 0u);

    put_u8(list(4) + 0x485, 1);
    run(fn::sort_layer_list, list(4));
    ASSERT_EQ(quicksort.call_count(), 1u);
    EXPECT_EQ(quicksort.calls()[0].arg(0), list(4));
    EXPECT_EQ(quicksort.calls()[0].arg(1), ram::layer_sort_keys);
    EXPECT_EQ(quicksort.calls()[0].arg(2), 2u);
}

TEST_F(DrawLists, KeyCollectionLeavesTheSlotOfAHiddenRecord) {
    show_sprite(0, 1, 0x1111);
    show_sprite(1, 1, 0x2222);
    build();
    // Hidden after the build, the sprite is still listed: it counts towards the returned 2, and
    // its key slot is skipped rather than closed up.
    put_u8(sprite(0) + 4, 0);
    put_u16(keys_at, 0xAAAA);
    EXPECT_EQ(run(fn::collect_layer_sort_keys, list(1), keys_at), 2u);
    EXPECT_EQ(u16(keys_at), 0xAAAA);
    EXPECT_EQ(u16(keys_at + 2), 0x2222);
}

TEST_F(DrawLists, ShortListsMatchAStableSort) {
    std::mt19937 rng(106);
    for (int trial = 0; trial < 300; trial++) {
        const size_t n = 1 + rng() % 11;
        Pairs p(n);
        for (size_t i = 0; i < n; i++) {
            // About a quarter of the keys are the 16-bit maximum and the rest 0 to 4, which forces
            // ties; the index stored as the value exposes any tie that changed order.
            p[i] = {static_cast<uint16_t>(rng() % 4 == 0 ? 0xFFFF : rng() % 5), static_cast<uint32_t>(i)};
        }
        for (us::routine_id routine : {fn::quicksort_by_key, fn::insertion_sort_by_key}) {
            put_pairs(p);
            run(routine, values_at, keys_at, static_cast<uint32_t>(n));
            ASSERT_EQ(pairs(n), stable_by_key(p)) << "n " << n;
        }
    }
}

TEST_F(DrawLists, LongListsEndSortedWithTheSamePairs) {
    std::mt19937 rng(289);
    // From 12 entries up, the random lists are checked for key order and content, not for the
    // order of ties.
    for (size_t n : {12u, 13u, 40u, 100u, 255u, 289u}) {
        for (int trial = 0; trial < 10; trial++) {
            Pairs p(n);
            for (size_t i = 0; i < n; i++) {
                p[i] = {static_cast<uint16_t>(trial % 2 ? rng() % 8 : rng()), static_cast<uint32_t>(0x80000000 + i)};
            }
            put_pairs(p);
            run(fn::quicksort_by_key, values_at, keys_at, static_cast<uint32_t>(n));
            Pairs got = pairs(n);
            ASSERT_TRUE(std::is_sorted(got.begin(), got.end(), [](auto& a, auto& b) { return a.first < b.first; }));
            // Sorting both sides by key and value removes tie order from the comparison, so a
            // mismatch means a pair was lost, repeated or split.
            std::sort(got.begin(), got.end());
            std::sort(p.begin(), p.end());
            ASSERT_EQ(got, p) << "n " << n;
        }
    }
    // Already ordered and reversed keys.
    for (size_t n : {50u, 289u}) {
        Pairs p(n);
        for (size_t i = 0; i < n; i++) {
            // Keys run from n down to 1 without ties, so just one result is right; the second run
            // then gets sorted input.
            p[i] = {static_cast<uint16_t>(n - i), static_cast<uint32_t>(i)};
        }
        put_pairs(p);
        run(fn::quicksort_by_key, values_at, keys_at, static_cast<uint32_t>(n));
        EXPECT_EQ(pairs(n), stable_by_key(p));
        run(fn::quicksort_by_key, values_at, keys_at, static_cast<uint32_t>(n));
        EXPECT_EQ(pairs(n), stable_by_key(p));
    }
}

TEST_F(DrawLists, ClearsResetCountsSortBytesAndWholeLists) {
    show_sprite(0, 3);
    build();
    put_u8(list(3) + 0x485, 1);
    put_u8(list(11) + 0x485, 1);
    run(fn::clear_layer_sort_flags);
    EXPECT_EQ(u8(list(3) + 0x485), 0);
    EXPECT_EQ(u8(list(11) + 0x485), 0);
    EXPECT_EQ(u8(list(3) + 0x484), 1);

    run(fn::clear_layer_counts, list(0));
    EXPECT_EQ(u8(list(3) + 0x484), 0);
    EXPECT_EQ(u32(list(3)), sprite(0)); // counts only

    // A marker in the first byte after the lists shows that the clear stops at their end.
    put_u8(ram::layer_lists.end(), 0x77);
    run(fn::clear_layer_lists, list(0));
    EXPECT_EQ(u32(list(3)), 0u);
    EXPECT_EQ(u8(ram::layer_lists.end()), 0x77);
}

TEST_F(DrawLists, LayersPastTheListsAndOverfullListsEndTheProgram) {
    show_sprite(4, 12);
    EXPECT_FATAL(build(), 1, "build_layer_lists");

    show_sprite(4, 0);
    // The count is one byte, so 273 sprites on one layer cannot be represented and the build has
    // to stop.
    for (uint32_t i = 0; i < 273; i++) {
        show_sprite(i, 1);
    }
    EXPECT_FATAL(build(), 1, "more than 255 records on layer 1");
}

} // namespace

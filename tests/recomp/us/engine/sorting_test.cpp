/*
 * Checks the game's sorting, ranking and permutation routines against the standard library and
 * small worked examples. Entries are eight bytes in emulated memory, and the helpers move them
 * between there and vectors, so the same data can be sorted by the game and by std::stable_sort
 * and then compared. Permutations live in one fixed array that the routines change in place, so
 * each test has to set it up again and read it at the right moment.
 */
#include <algorithm>
#include <random>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "addresses.hpp"
#include "game_test.hpp"
#include "us_common/addresses/engine.hpp"

namespace {

using us_test::GameTest;
namespace fn = us_test::fn;
namespace ram = us_test::ram;

// Member order matches memory: the signed word comes first and the unsigned one four bytes later.
struct Entry {
    int32_t primary;
    uint32_t secondary;
    bool operator==(const Entry&) const = default;
};
// Entries that tie on both keys are identical, so there is only one correct sorted result and
// exact comparison works even for a sort that is not stable.
bool before(const Entry& a, const Entry& b) {
    return a.primary != b.primary ? a.primary < b.primary : a.secondary < b.secondary;
}

class Sorting : public GameTest {
protected:
    void put_entries(uint32_t at, const std::vector<Entry>& entries) {
        for (size_t i = 0; i < entries.size(); i++) {
            put_u32(at + 8 * i, static_cast<uint32_t>(entries[i].primary));
            put_u32(at + 8 * i + 4, entries[i].secondary);
        }
    }
    std::vector<Entry> entries(uint32_t at, size_t n) const {
        std::vector<Entry> out;
        for (size_t i = 0; i < n; i++) {
            out.push_back({static_cast<int32_t>(u32(at + 8 * i)), u32(at + 8 * i + 4)});
        }
        return out;
    }
    // Keys from a small set, so ties in one or both keys are common.
    std::vector<Entry> random_entries(std::mt19937& rng, size_t n) {
        // The extremes catch a comparison done by subtraction, which would overflow, and the
        // secondary values around 0x80000000 catch a signed one.
        static constexpr int32_t primaries[] = {INT32_MIN, -2, 0, 5, 9, INT32_MAX};
        static constexpr uint32_t secondaries[] = {0, 1, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF};
        std::vector<Entry> out(n);
        for (Entry& e : out) {
            e = {primaries[rng() % 6], secondaries[rng() % 5]};
        }
        return out;
    }
    void put_permutation(const std::vector<int16_t>& elements) {
        for (size_t k = 0; k < elements.size(); k++) {
            // Positions count from 1, so the first element goes two bytes past the start of the
            // array.
            put_u16(ram::permutation_array + 2 * (k + 1), static_cast<uint16_t>(elements[k]));
        }
    }
    std::vector<int16_t> permutation(size_t n) const {
        std::vector<int16_t> out;
        for (size_t k = 1; k <= n; k++) {
            out.push_back(static_cast<int16_t>(u16(ram::permutation_array + 2 * k)));
        }
        return out;
    }
};

TEST_F(Sorting, MergeSortOrdersBySignedPrimaryThenUnsignedSecondary) {
    // Read as unsigned, -2 would sort after 5; read as signed, the secondary 0x80000000 would come
    // before 0x7FFFFFFF. The expected list rules out both.
    put_entries(ram::sort_work_table, {{5, 1}, {-2, 0}, {5, 0}, {-2, 0}, {INT32_MIN, 9}, {0, 0x80000000}, {0, 0x7FFFFFFF}});
    run(fn::sort_entries_recursive, 0, 6);
    EXPECT_EQ(entries(ram::sort_work_table, 7),
              (std::vector<Entry>{{INT32_MIN, 9}, {-2, 0}, {-2, 0}, {0, 0x7FFFFFFF}, {0, 0x80000000}, {5, 0}, {5, 1}}));
}

TEST_F(Sorting, MergeSortMatchesStableSortOnRandomRanges) {
    std::mt19937 rng(105);
    for (int trial = 0; trial < 300; trial++) {
        std::vector<Entry> table = random_entries(rng, ram::sort_work_table_entries);
        put_entries(ram::sort_work_table, table);
        const int lo = static_cast<int>(rng() % 44);
        // Both ends are inclusive and stay within 0 to 43: with lo = 40, hi is 40 to 43. The
        // standard sort needs hi + 1 because its end is exclusive.
        const int hi = lo + static_cast<int>(rng() % (44 - lo));
        run(fn::sort_entries_recursive, lo, hi);
        std::stable_sort(table.begin() + lo, table.begin() + hi + 1, before);
        // Compares the whole table, so a write outside the sorted range fails too.
        ASSERT_EQ(entries(ram::sort_work_table, ram::sort_work_table_entries), table) << "range " << lo << ".." << hi;
    }
}

TEST_F(Sorting, EmptyAndSingleRangesChangeNothing) {
    const std::vector<Entry> table = {{9, 0}, {3, 0}, {7, 0}, {1, 0}, {5, 0}};
    put_entries(ram::sort_work_table, table);
    run(fn::sort_entries_recursive, 3, 3);
    // An end below the start is an empty range and not an error.
    run(fn::sort_entries_recursive, 4, 2);
    EXPECT_EQ(entries(ram::sort_work_table, 5), table);
}

TEST_F(Sorting, ClearingTheWorkTableStopsAtItsEnd) {
    // One guard entry on each side of the 44 table entries makes 46; the clearing must leave both
    // guards as they are.
    put_entries(ram::sort_work_table - 8, std::vector<Entry>(46, Entry{-1, 0xFFFFFFFF}));
    run(fn::clear_sort_table);
    const auto after = entries(ram::sort_work_table - 8, 46);
    EXPECT_EQ(after.front(), (Entry{-1, 0xFFFFFFFF}));
    EXPECT_EQ(after.back(), (Entry{-1, 0xFFFFFFFF}));
    EXPECT_EQ(std::vector<Entry>(after.begin() + 1, after.end() - 1), std::vector<Entry>(44, Entry{0, 0}));
}

TEST_F(Sorting, MergeSortRangesOutsideTheTableEndTheProgram) {
    EXPECT_FATAL(run(fn::sort_entries_recursive, 0, 44), 1, "sort_entries_recursive");
    // As a start, 0xFFFF must end the program although the end, 3, looks smaller, which for (4, 2)
    // only meant an empty range.
    EXPECT_FATAL(run(fn::sort_entries_recursive, 0xFFFF, 3), 1, "sort_entries_recursive");
}

TEST_F(Sorting, InsertionSortMatchesStableSortAnywhereInMemory) {
    std::mt19937 rng(7);
    for (int trial = 0; trial < 100; trial++) {
        // Includes length 0 and lengths above 44, since this routine takes an address and a count
        // and is not tied to the work table.
        const size_t n = rng() % 60;
        std::vector<Entry> array = random_entries(rng, n);
        put_entries(0x80310000, array);
        run(fn::insertion_sort_entries, 0x80310000, static_cast<uint32_t>(n));
        std::stable_sort(array.begin(), array.end(), before);
        ASSERT_EQ(entries(0x80310000, n), array);
    }
}

TEST_F(Sorting, RanksCountStrictlyBetterEntries) {
    put_entries(0x80310000, {{9, 0}, {7, 0}, {9, 0}, {1, 0}});
    // A rank is one plus the number of strictly better entries, so equal entries share a rank and
    // the next one is skipped. Descending, both 9s get 1 and 7 gets 3; ascending, 1 gets 1, 7 gets
    // 2 and both 9s get 3.
    const uint32_t descending[] = {1, 3, 1, 4};
    const uint32_t ascending[] = {3, 2, 3, 1};
    for (uint32_t i = 0; i < 4; i++) {
        EXPECT_EQ(run(fn::rank_entry_descending, i, 4, 0x80310000), descending[i]) << i;
        EXPECT_EQ(run(fn::rank_entry_ascending, i, 4, 0x80310000), ascending[i]) << i;
    }
}

TEST_F(Sorting, PermutationRankWorkedExample) {
    put_permutation({2, 0, 1});
    EXPECT_EQ(run(fn::permutation_to_index, 3), 0u);
    // Computing the index consumes the permutation: the array ends as 0, 1, 2. That is also the
    // starting order from which index_to_permutation builds its result, so the next call can
    // follow directly.
    EXPECT_EQ(permutation(3), (std::vector<int16_t>{0, 1, 2}));
    run(fn::index_to_permutation, 3, 0);
    EXPECT_EQ(permutation(3), (std::vector<int16_t>{2, 0, 1}));

    put_permutation({0, 1, 2});
    // With three elements there are 3! = 6 ranks, and the identity has the last one, 5.
    EXPECT_EQ(run(fn::permutation_to_index, 3), 5u);
}

TEST_F(Sorting, EveryRankRoundTripsThroughItsPermutation) {
    std::set<std::vector<int16_t>> seen;
    for (uint32_t r = 0; r < 120; r++) {
        put_u16(ram::permutation_array, 0xBEEF);
        run(fn::init_permutation, 5);
        ASSERT_EQ(permutation(5), (std::vector<int16_t>{0, 1, 2, 3, 4}));
        run(fn::index_to_permutation, 5, r);
        // Has to be read before permutation_to_index, which rewrites the array.
        seen.insert(permutation(5));
        ASSERT_EQ(run(fn::permutation_to_index, 5), r);
        ASSERT_EQ(u16(ram::permutation_array), 0xBEEF); // position 0 is never used
    }
    EXPECT_EQ(seen.size(), 120u);
}

} // namespace

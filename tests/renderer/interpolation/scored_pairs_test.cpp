/*
 * Checks sortByScore against std::sort on random lists, and scoreOrder on a short ascending row of
 * scores. The reference comparison spells the order out directly, so the sort under test is
 * measured against a definition and not against its own keys. The random lists lean on what a
 * key-based float sort can get wrong: zeros of both signs, NaNs, infinities, denormals and many
 * ties.
 */
#include "tessera/interpolation/scored_pairs.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <random>
#include <tuple>
#include <vector>

namespace {

using namespace Tessera;

// The order by its definition: a score that is not a number sorts last, equal scores by current
// and then previous index.
bool before(const ScoredPair& a, const ScoredPair& b) {
    // NaN compares false with everything, which would break the strict ordering std::sort needs.
    // The flag therefore sorts it last and 0 takes its place in the tuple, so NaNs fall back to
    // their indices. Zeros of either sign tie in the same way.
    const auto key = [](const ScoredPair& c) {
        return std::tuple(std::isnan(c.score), std::isnan(c.score) ? 0.0f : c.score, c.current, c.previous);
    };
    return key(a) < key(b);
}

// A plain uniform draw would almost never produce a special value or a tie, so three of the four
// branches aim at those or at raw bit patterns.
float randomScore(std::mt19937& random) {
    static const float specials[] = {0.0f,
                                     -0.0f,
                                     std::numeric_limits<float>::infinity(),
                                     -std::numeric_limits<float>::infinity(),
                                     std::numeric_limits<float>::quiet_NaN(),
                                     -std::numeric_limits<float>::quiet_NaN(),
                                     std::bit_cast<float>(0x7F800001u),
                                     std::numeric_limits<float>::denorm_min(),
                                     -std::numeric_limits<float>::denorm_min(),
                                     std::numeric_limits<float>::max(),
                                     std::numeric_limits<float>::lowest(),
                                     1.0f,
                                     0.5f};
    switch (random() % 4) {
    case 0: return specials[random() % std::size(specials)];
    case 1: return std::bit_cast<float>(uint32_t(random()));  // every bit pattern
    case 2: return float(random() % 8) * 0.25f;               // many ties
    default: return std::uniform_real_distribution<float>(-10.0f, 10.0f)(random);
    }
}

TEST(ScoredPairsTest, SortingMatchesTheOrderOfScoresAndIndices) {
    std::mt19937 random(17);
    // Kept across rounds of different sizes, so leftovers from a longer list must not affect a
    // shorter one.
    std::vector<ScoredPair> spare;
    for (int round = 0; round < 600; ++round) {
        SCOPED_TRACE(round);
        // Distinct pairs, as the lists hold: listed by their indices as the lists are built, with
        // one pair out of place, or shuffled. Scores in a narrow range share their upper key bytes.
        const uint32_t currents = 1 + random() % 60, previouses = 1 + random() % 60;
        const bool narrow = random() % 4 == 0;
        std::vector<ScoredPair> pairs;
        // The factors keep the indices distinct and ascending but spread them over several bytes,
        // up to 59 * 1000003 = 59000177. About a third of the pairs are left out, and a small list
        // can end up empty.
        for (uint32_t c = 0; c < currents; ++c)
            for (uint32_t p = 0; p < previouses; ++p)
                if (random() % 3 != 0)
                    pairs.push_back({c * 1000003u, p * 7919u,
                                     narrow ? 1.0f + float(random() % 64) / 128.0f : randomScore(random)});
        const uint32_t listing = uint32_t(round % 3);
        // The size check also keeps the modulo from dividing by zero. Both picks may hit the same
        // element, which leaves the list in order.
        if (listing == 1 && pairs.size() > 1) std::swap(pairs[random() % pairs.size()], pairs[random() % pairs.size()]);
        if (listing == 2) std::shuffle(pairs.begin(), pairs.end(), random);
        std::vector<ScoredPair> expected = pairs;
        // Since no two pairs share both indices, the order has no ties and exactly one result is
        // right, whether or not a sort is stable.
        std::sort(expected.begin(), expected.end(), before);
        sortByScore(pairs, spare);
        ASSERT_EQ(pairs.size(), expected.size());
        for (size_t i = 0; i < pairs.size(); ++i) {
            ASSERT_EQ(pairs[i].current, expected[i].current) << i;
            ASSERT_EQ(pairs[i].previous, expected[i].previous) << i;
            // Bits are compared because NaN never equals itself, and because == would not notice a
            // zero that changed sign.
            ASSERT_EQ(std::bit_cast<uint32_t>(pairs[i].score), std::bit_cast<uint32_t>(expected[i].score)) << i;
        }
    }
}

TEST(ScoredPairsTest, ScoreKeysOrderLikeTheScores) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Equal keys for both zeros, and for NaNs of either sign, leave the decision between such
    // pairs to their indices.
    EXPECT_EQ(scoreOrder(0.0f), scoreOrder(-0.0f));
    EXPECT_EQ(scoreOrder(nan), scoreOrder(-nan));
    const float ascending[] = {-inf, -3.5f, -std::numeric_limits<float>::denorm_min(), 0.0f,
                               std::numeric_limits<float>::denorm_min(), 1.0f, inf, nan};
    // Each neighbour must be strictly smaller, down to the smallest denormals on both sides of
    // zero, with NaN above infinity.
    for (size_t i = 1; i < std::size(ascending); ++i)
        EXPECT_LT(scoreOrder(ascending[i - 1]), scoreOrder(ascending[i])) << ascending[i - 1] << " " << ascending[i];
}

} // namespace

// The candidate pairs frame matching weighs: an index of this frame, an index of the previous
// frame and how far apart they are. Pairs are taken best first.
#pragma once

#include <cstdint>
#include <vector>

namespace Tessera {

struct ScoredPair {
    uint32_t current = 0, previous = 0;
    float score = 0.0f;
    uint32_t order = 0;  // the score as an unsigned key; filled by sortByScore
};

// A key whose unsigned order is the order of scores: equal scores (0 and -0 among them) give equal
// keys, and every score that is not a number comes after every one that is.
uint32_t scoreOrder(float score);

// By score, equal scores by current index and then previous index (the order the lists are built
// in). The pairs of a list are distinct, so that key orders them completely and the result does
// not depend on the sorting algorithm. `spare` is room the sort may use, kept by the caller so that
// a steady frame allocates nothing.
void sortByScore(std::vector<ScoredPair>& pairs, std::vector<ScoredPair>& spare);

} // namespace Tessera

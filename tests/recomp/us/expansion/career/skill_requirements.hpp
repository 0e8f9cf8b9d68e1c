#pragma once
// The requirements of each learnable skill as the game lists them, shared by the skill-learning
// tests and the simulated career.
#include <vector>

namespace career_test {

// The requirements as listed for the skills: level index and bound; -1 the goalkeeper, -2 the
// halfword +0x4E6, -3 statistic 0.
struct need {
    int level, at_least;
};
inline const std::vector<std::vector<need>> skill_requirements{
    {{16, 65}},
    {{13, 70}, {16, 75}},
    {{18, 75}},
    {{10, 85}, {9, 80}, {11, 75}},
    {{10, 80}, {9, 70}, {11, 65}},
    {{9, 85}, {11, 75}},
    {{10, 70}, {9, 75}, {-2, 2}},
    {{10, 75}, {15, 65}},
    {{22, 75}, {15, 70}},
    {{10, 70}, {15, 70}, {-2, 2}},
    {{17, 70}},
    {{16, 75}},
    {{12, 70}, {17, 70}},
    {{18, 65}, {17, 75}},
    {{-1, 0}, {20, 75}, {15, 75}},
    {{10, 75}, {11, 85}, {-3, 180}},
    {{10, 75}, {9, 85}, {-3, 180}},
    {{18, 70}, {10, 65}},
    {{-1, 0}, {20, 80}, {13, 70}, {17, 75}},
    {{9, 85}, {10, 65}, {11, 70}},
    {{-1, 0}, {20, 85}, {13, 80}, {17, 75}},
    {{18, 75}, {11, 70}},
    {{16, 80}},
};

} // namespace career_test

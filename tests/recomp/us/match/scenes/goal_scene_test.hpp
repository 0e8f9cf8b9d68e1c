#pragma once
// Fixture for the goal scene's module (section 9): it takes the slots of the tactics and
// dead-ball modules (sections 4 and 6) over the match state.
#include "../../match_test.hpp"

namespace us_test {

class GoalSceneTest : public MatchTest {
protected:
    GoalSceneTest() {
        for (uint32_t n : {4u, 6u}) {
            const us::section_row& row = us::section(n);
            recomp::unload_overlays(static_cast<int32_t>(row.vram), row.rom_end - row.rom_start);
        }
        const us::section_row& scene = us::section(9);
        recomp::load_overlays(scene.rom_start, static_cast<int32_t>(scene.vram), scene.rom_end - scene.rom_start);
    }
};

} // namespace us_test

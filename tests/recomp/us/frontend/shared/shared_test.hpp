#pragma once
// Fixture for the front-end library's shared screen helpers (section 22): the front-end kernel's
// sprites and tasks as `SpriteTest` leaves them, and the library's routines callable. Their
// addresses live in a namespace of their own, `sh::fn` and `sh::ram` here.
#include <cstdint>

#include "../frontend_test.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/teams.hpp"

namespace us_test {

namespace sh = us::frontend::shared;

class SharedTest : public SpriteTest {
protected:
    SharedTest() { us::install_routines(us::section_routines(22)); }

    static constexpr uint32_t layer(uint32_t n) { return us::ram::sprite_pool.address_of(n); }
    // A sprite record of the pool with a motion record whose parameter's low byte is `index`.
    uint32_t indexed_sprite(uint32_t slot, uint8_t index, uint32_t motion) {
        const uint32_t s = us::ram::sprite_pool.address_of(slot);
        put_u32(s + 0x38, motion);
        put_u16(motion + 0x20, static_cast<uint16_t>(0x5A00 | index));
        return s;
    }
};

} // namespace us_test

#pragma once
// Fixture for the front-end kernel (section 17): its routines callable as when the section is
// loaded, and the run list's head word set as the ROM's initialised data holds it.
#include <cstdint>
#include <vector>

#include "addresses.hpp"
#include "game_test.hpp"
#include "recomp_us/main_segment.hpp"
#include "us_common/fe_task.hpp"
#include "us_common/frontend_records.hpp"
#include "us_common/sections.hpp"
#include "us_common/sprite_motion.hpp"
#include "us_common/sprites.hpp"

namespace us_test {

class FrontEndTest : public GameTest {
protected:
    FrontEndTest() {
        us::install_routines(us::section_routines(us::front_end_kernel_section));
        put_u32(ram::fe_task_list_head.addr, root_task);
    }

    static constexpr uint32_t root_task = us::ram::fe_task_pool.addr;
    static constexpr uint32_t task_address(uint32_t i) { return us::ram::fe_task_pool.address_of(i); }

    us::fe_task task(uint32_t address) { return us::fe_task(rdram, address, "test"); }

    // The run list from the root, as addresses.
    std::vector<uint32_t> run_list() {
        std::vector<uint32_t> out;
        for (uint32_t t = root_task; t != 0 && out.size() <= us::ram::fe_task_pool.count; t = u32(t)) {
            out.push_back(t);
        }
        return out;
    }
    // The free list from its head.
    std::vector<uint32_t> free_list() {
        std::vector<uint32_t> out;
        for (uint32_t t = u32(ram::fe_task_free_head.addr); t != 0 && out.size() <= us::ram::fe_task_pool.count;
             t = u32(t)) {
            out.push_back(t);
        }
        return out;
    }
};

// Front-end sprites: a fresh task tree and pools, with every sprite record of pool 1 as the
// sprite reset leaves it (hidden, kind 1, no motion record) and the root as the current task.
class SpriteTest : public FrontEndTest {
protected:
    SpriteTest() {
        run(fn::init_fe_task_pool, fn::step_idle);
        run(fn::reset_block_pools);
        for (uint32_t i = 5; i < us::ram::sprite_pool.count; i++) {
            put_u32(us::ram::sprite_pool.address_of(i) + 8, 0x00026642);
            put_u32(us::ram::sprite_pool.address_of(i) + 0x38, us::no_record);
        }
        put_u32(ram::current_task.addr, root_task);
    }
    us::sprite_record sprite(uint32_t a) { return us::sprite_record(rdram, a, "test"); }
    us::sprite_motion motion_at(uint32_t a) { return us::sprite_motion(rdram, a, "test"); }
    // The motion record of a sprite.
    us::sprite_motion motion(uint32_t sprite_address) { return motion_at(sprite(sprite_address).motion_record()); }
};

} // namespace us_test

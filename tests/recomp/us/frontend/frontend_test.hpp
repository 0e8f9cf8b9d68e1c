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

} // namespace us_test

#pragma once
// The pre-match screens' sprite routines (sections 34, 35 and 36 of scene group P) run on one
// sprite and its motion record, with the front-end library (section 22) installed so that the
// steppers they hand objects to run for real; the neighbours a test wants to see are logged.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "addresses.hpp"
#include "game_test.hpp"
#include "recomp_us/main_segment.hpp"
#include "support/call_log.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/prematch_screens.hpp"
#include "us_common/match_setup.hpp"
#include "us_common/sections.hpp"

namespace us_test {

class PrematchSpriteTest : public GameTest {
protected:
    static constexpr uint32_t sprite = 0x80380200, motion = 0x80380300, task = 0x80380400;
    static constexpr uint32_t side_byte = us::frontend::ram::current_side.addr,
                              match_mode = us::kernel::ram::match_mode.addr,
                              in_progress = us::ram::match_in_progress.addr;

    PrematchSpriteTest() {
        us::install_routines(us::section_routines(us::front_end_kernel_section));
        for (uint32_t section : {22u, 34u, 35u, 36u}) {
            us::install_routines(us::section_routines(section));
        }
        put_u32(sprite + 0x38, motion);
        put_u32(motion + 0x04, task);
    }
    // The number the tree gives the sprite (motion halfword +0x20, its low byte at +0x21).
    void number(int16_t n) { put_u16(motion + 0x20, static_cast<uint16_t>(n)); }
    // "name(sprite,args...)" as the log spells a call on the sprite.
    static std::string s(const char* name, std::initializer_list<int32_t> args = {}) {
        std::string out = std::string(name) + "(" + std::to_string(int32_t(sprite));
        for (int32_t a : args) {
            out += "," + std::to_string(a);
        }
        return out + ")";
    }
    // A script routine on the sprite (it returns 0 so the script goes on): the calls logged.
    std::vector<std::string> script(const us::routine_id& id) {
        log_.take();
        EXPECT_EQ(run<int32_t>(id, sprite, motion), 0) << id.name;
        return log_.take();
    }
    // A sprite step on the sprite: the calls logged.
    std::vector<std::string> step(const us::routine_id& id) {
        log_.take();
        run(id, task, sprite);
        return log_.take();
    }
    // Sets front-end flag word A of a side (the current side unless said) for the next step.
    void raise(uint32_t bits, uint32_t side = 0) { put_u32(::us::frontend::ram::fe_flags_a.addr + 4 * side, bits); }
    support::CallLog log_;
};

} // namespace us_test

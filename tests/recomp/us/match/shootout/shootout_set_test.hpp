#pragma once
// Fixture for the shoot-out set's own routines: sections 52 and 53 loaded in the slot that the
// match's sections 50 and 51 hold until the shoot-out, both sides' records naming their teams,
// and the console's generator replaced by a script of draws (a draw past the script fails).
#include <gtest/gtest.h>

#include <deque>
#include <initializer_list>
#include <memory>
#include <vector>

#include "../../match_test.hpp"
#include "support/call_log.hpp"
#include "support/fatal.hpp"
#include "us_common/shootout.hpp"

namespace shootout_set_test {

namespace fn = us_test::fn;
using support::MatchState;
using us::aim_block;
using us::aim_mover;
using us::shootout_actor;
using us::shootout_ball;
using us::shootout_side;
using us::shootout_state;

// Test data past the match state's arena.
constexpr uint32_t rota_0 = 0x80710000;
constexpr uint32_t rota_1 = 0x80710010;

class ShootoutSet : public us_test::MatchTest {
protected:
    ShootoutSet() {
        for (uint32_t n : {50u, 51u}) {
            const us::section_row& row = us::section(n);
            recomp::unload_overlays(static_cast<int32_t>(row.vram), row.rom_end - row.rom_start);
        }
        for (uint32_t n : {52u, 53u}) {
            const us::section_row& row = us::section(n);
            recomp::load_overlays(row.rom_start, static_cast<int32_t>(row.vram), row.rom_end - row.rom_start);
            if (row.bss_bytes != 0) {
                recomp::fill_rdram(rdram, row.bss, 0, row.bss_bytes, "test");
            }
        }
        random_ = std::make_unique<support::RoutineStub>(us::os::fn::sdk_random, [this](uint8_t*, recomp_context* ctx) {
            if (draws.empty()) {
                if (!strict) {
                    ctx->r2 = 0;
                    return;
                }
                ADD_FAILURE() << "a draw past the script";
                ctx->r2 = 0;
                return;
            }
            ctx->r2 = draws.front();
            draws.pop_front();
        });
        const shootout_state s = state();
        for (uint32_t side = 0; side < 2; side++) {
            s.side(side).team() = MatchState::team(side);
            s.side(side).rota() = side == 0 ? rota_0 : rota_1;
        }
        // Side 0 plays with controller 1, side 1 with the computer.
        put_u8(rota_0, 1);
        put_u8(rota_0 + 1, 0xFF);
        put_u8(rota_1, 4);
        put_u8(rota_1 + 1, 0xFF);
        s.kicking_side() = 0;
        s.keeping_side() = 1;
        s.mirrored_side() = 0;
        s.other_side() = 1;
    }

    shootout_state state() const { return shootout_state::at(rdram, "test"); }
    void script(std::initializer_list<uint32_t> values) { draws.insert(draws.end(), values); }

    std::deque<uint32_t> draws;
    // Past the script: a failure, or 0 when not strict.
    bool strict = true;
    support::FatalThrowScope fatal;

private:
    std::unique_ptr<support::RoutineStub> random_;
};

} // namespace shootout_set_test

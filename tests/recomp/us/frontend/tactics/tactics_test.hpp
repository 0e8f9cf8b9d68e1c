#pragma once
// Fixture for the team tactics of the front-end library (section 22): its routines callable as
// when the section is loaded, both team records at hand, and short ways to lay out formation
// positions and synthetic ROM tables.
#include <cstdint>
#include <functional>
#include <initializer_list>

#include "addresses.hpp"
#include "recomp_us/main_segment.hpp"
#include "support/call_log.hpp"
#include "support/routine_stub.hpp"
#include "team_test.hpp"

namespace us_test {

class TacticsTest : public TeamTest {
protected:
    TacticsTest() { us::install_routines(us::section_routines(22)); }

    static constexpr uint32_t layout_of(uint32_t side, uint32_t formation) {
        return team(side) + us::team_record::formations_offset + us::formation_position::layout_size * formation;
    }
    static constexpr uint32_t entry(uint32_t layout, uint32_t slot) { return layout + us::formation_position::size * slot; }

    struct position {
        int16_t along, across;
        uint8_t role_byte;
        uint8_t role_code;
    };
    void put_position(uint32_t address, const position& p) {
        put_u16(address, static_cast<uint16_t>(p.along));
        put_u16(address + 2, static_cast<uint16_t>(p.across));
        put_u8(address + 4, p.role_byte);
        put_u8(address + 5, p.role_code);
    }
    // Slots 1-10 of a layout: line and role code per slot, the position flag where asked.
    void put_outfield(uint32_t layout, std::initializer_list<position> slots) {
        uint32_t slot = 1;
        for (const position& p : slots) {
            put_position(entry(layout, slot++), p);
        }
    }
    // A routine that answers by its arguments.
    static support::RoutineStub::Behaviour answer(std::function<int32_t(const uint32_t* a)> f) {
        return [f](uint8_t*, recomp_context* ctx) {
            const uint32_t a[4] = {static_cast<uint32_t>(ctx->r4), static_cast<uint32_t>(ctx->r5),
                                   static_cast<uint32_t>(ctx->r6), static_cast<uint32_t>(ctx->r7)};
            ctx->r2 = static_cast<uint64_t>(static_cast<int64_t>(f(a)));
        };
    }
    // The side's manual flag, 18 bytes per side.
    void set_manual(uint32_t side, uint8_t v) {
        put_u8(ram::controller_use_bytes + ram::tactics_manual_stride * side, v);
    }
};

} // namespace us_test

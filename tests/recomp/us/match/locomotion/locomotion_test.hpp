#pragma once
// Fixture for the locomotion routines: the match state of MotionTest with one figure under test,
// its animation starts recorded (the id lands in +0x118 and the model's status is cleared, as
// the real start does, without animation data), the contact-list entries recorded, and the
// neighbours no test here reaches replaced. Tables and doubles of the overlay's data are written
// by each test at their addresses.
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "../motion/motion_test.hpp"
#include "librecomp/calling_convention.hpp"
#include "support/routine_stub.hpp"

namespace locomotion_test {

using namespace motion_test;
using support::RoutineStub;

class LocomotionTest : public MotionTest {
protected:
    static constexpr uint32_t side = 0, slot = 5;

    LocomotionTest() {
        match.phase(0);
        fig().target_angle() = 0.0f;
        fig().facing() = 0.0f;
        fig().heading() = 0.0f;
    }

    us::match_figure fig() const { return match.fig(side, slot); }
    uint32_t figure() const { return MatchState::figure(side, slot); }
    us::match_model model() const { return {rdram, fig().model(), "test"}; }
    us::match_figure opponent(uint32_t s) const { return match.fig(1 - side, s); }

    void halfwords(uint32_t address, std::initializer_list<uint16_t> values) {
        for (const uint16_t v : values) {
            put_u16(address, v);
            address += 2;
        }
    }
    void tired() { put_u32(match.member(side, slot) + 0x40, 15999999); }
    bool mirrored() const { return (model().flags() & 0x10) != 0; }
    // The ids started, oldest first.
    std::vector<uint16_t> started() const {
        std::vector<uint16_t> ids;
        for (const auto& c : animation.calls()) {
            ids.push_back(static_cast<uint16_t>(c.arg(1)));
        }
        return ids;
    }

    RoutineStub animation{fn::set_animation, [](uint8_t* rdram, recomp_context* ctx) {
                              const auto [f, id] = recomp::read_args<uint32_t, uint16_t>(rdram, ctx);
                              recomp::store_u16(rdram, f + 0x118, id);
                              recomp::store_u32(rdram, recomp::load_u32(rdram, f + 0x9C) + 0x7C, 0);
                          }};
    RoutineStub contact_list{fn::append_player_list_record};
    RoutineStub footedness{fn::get_side_angle_by_footedness};
    RoutineStub ball_offset{fn::measure_ball_offset_ahead_of_figure};
};

} // namespace locomotion_test

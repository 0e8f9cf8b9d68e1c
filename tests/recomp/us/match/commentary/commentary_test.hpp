#pragma once
// Fixture for the commentary queue, its task list and the cue requests: the match sections
// loaded, the queue reset, and the sound driver's speech player, the speech lengths, the gate
// and the mode test replaced.
#include <cstdint>
#include <vector>

#include "../../match_test.hpp"
#include "support/fatal.hpp"
#include "support/routine_stub.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/addresses/scene3d.hpp"

namespace commentary_test {

namespace fn = us_test::fn;
namespace ram = us_test::ram;

constexpr uint32_t remaining = 0x8013DF24;
constexpr uint32_t pause_byte = ram::pause_flag.addr;
constexpr uint32_t variant_word = 0x8013DF08;
constexpr uint32_t match_mode = ram::match_mode.addr;
constexpr uint32_t scene_mode = ram::match_scene_mode.addr;
constexpr uint32_t commentary_off = ram::commentary_off.addr;
constexpr uint32_t flags = 0x801DD18E;
constexpr uint32_t hold_timer = 0x801DCD00;
constexpr uint32_t first_task = 0x801DCEE4;
constexpr uint32_t last_task = 0x801DCEE8;
constexpr uint32_t task_pool = 0x801DCEEC;
constexpr uint32_t frame_counter = 0x801DD186;

// Speech lengths the stubbed sound driver reports: 2..9 frames by id.
inline uint16_t length_of(uint16_t id) { return static_cast<uint16_t>(1 + (id % 8) + 1); }

class CommentaryTest : public us_test::MatchTest {
protected:
    CommentaryTest() {
        put_u8(match_mode, 0);
        put_u8(scene_mode, 0);
        run(fn::reset_cue_list_state);
    }

    std::vector<uint16_t> played() const {
        std::vector<uint16_t> out;
        for (const support::RecordedCall& c : play.calls()) {
            out.push_back(static_cast<uint16_t>(c.arg(0)));
        }
        return out;
    }
    // Frames of process_cue_queue, each followed by one retrace of the scheduler.
    void frames(uint32_t n) {
        for (uint32_t i = 0; i < n; i++) {
            run(fn::process_cue_queue);
            retrace();
        }
    }
    void retrace() {
        const int16_t left = static_cast<int16_t>(u16(remaining));
        if (left > 0) {
            put_u16(remaining, static_cast<uint16_t>(left - 1));
        }
    }

    support::RoutineStub play{fn::request_speech};
    support::RoutineStub length{fn::get_speech_length, [](uint8_t*, recomp_context* ctx) {
                                    ctx->r2 = length_of(static_cast<uint16_t>(ctx->r4));
                                }};
    support::RoutineStub gate{fn::is_cue_gate_closed};
    support::RoutineStub mode_test{fn::check_match_mode_4_5_9};
    support::RoutineStub stop_sound{fn::request_sound};
};

} // namespace commentary_test

#pragma once
// Fixture for the open-play module: the tactics fixture (the match sections over the kick-off
// state in open play, every role passing every mask, one call log) with section 5 loaded into
// the slot at 0x801F34B0 over the dead-ball module, as the restart countdown leaves it; the
// module's data written with values of the test.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../tactics/tactics_test.hpp"
#include "librecomp/mips.hpp"
#include "support/call_log.hpp"
#include "support/fatal.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/match.hpp"

namespace openplay_test {

namespace fn = us_test::fn;
namespace ram = us_test::ram;
using support::MatchState;
using Log = std::vector<std::string>;

using tactics_test::role_table;
using tactics_test::kick_taker;
constexpr uint32_t reception_figure = ram::power_shooter.addr;
constexpr uint32_t current_kicker = ram::pass_receiver.addr;
constexpr uint32_t kick_frames = ram::kicker_distance.addr;
constexpr uint32_t play_frames = ram::play_counter.addr;
constexpr uint32_t special_receiver = 0x801A6D8C;
using tactics_test::frame_random;
constexpr uint32_t allowed_challenges = ram::allowed_challenges.addr;
constexpr uint32_t ball_event = ram::power_shooter_count.addr;
constexpr uint32_t setting_byte = ram::official_style.addr;
constexpr uint32_t ball_path = ram::ball_path_table.addr;
constexpr float pi = 3.1415927f;

// The rule of the tactics module's angle wrap: a + 4pi, then 2pi off while above 2pi, four times
// at most.
inline float wrap_rule(float a) {
    float v = a + 4.0f * pi;
    for (int i = 0; i < 4 && v > 2.0f * pi; i++) {
        v -= 2.0f * pi;
    }
    return v;
}

class OpenPlayTest : public tactics_test::TacticsTest {
protected:
    OpenPlayTest() {
        const us::section_row& dead_ball = us::section(6);
        recomp::unload_overlays(static_cast<int32_t>(dead_ball.vram), dead_ball.rom_end - dead_ball.rom_start);
        const us::section_row& open_play = us::section(5);
        recomp::load_overlays(open_play.rom_start, static_cast<int32_t>(open_play.vram), open_play.rom_end - open_play.rom_start);
        fill_rdram(open_play.bss, 0, open_play.bss_bytes);
        wrap_stub.does([](uint8_t*, recomp_context* ctx) { ctx->f0.fl = wrap_rule(ctx->f12.fl); });
    }

    us::control_record control(uint32_t i) const { return {rdram, MatchState::control(i), "test"}; }

    // Replaces a neighbour: each call logs the line `line` makes of it and answers with
    // `answer` in v0 (0 without one), or with `f0` in f0.
    using Line = std::function<std::string(recomp_context*)>;
    using Answer = std::function<uint32_t(recomp_context*)>;
    void on(recomp::fn_addr routine, Line line, Answer answer = {}) {
        stubs.emplace_back(routine, [this, line = std::move(line), answer = std::move(answer)](uint8_t*, recomp_context* ctx) {
            calls.note(line(ctx));
            ctx->r2 = answer ? recomp::sext64(answer(ctx)) : 0;
        });
    }
    void on(recomp::fn_addr routine, std::string name, Answer answer = {}) {
        on(routine, [name](recomp_context*) { return name; }, std::move(answer));
    }
    // A neighbour whose v0 the test changes as it goes (the tactics tests' `answering`, named
    // like the others here).
    void on(recomp::fn_addr routine, std::string name, const uint32_t& v0) {
        on(routine, std::move(name), [&v0](recomp_context*) { return v0; });
    }
    void on(recomp::fn_addr routine, Line line, const uint32_t& v0) {
        on(routine, std::move(line), Answer{[&v0](recomp_context*) { return v0; }});
    }
    void on_float(recomp::fn_addr routine, std::string name, const float& f0) {
        stubs.emplace_back(routine, [this, name, &f0](uint8_t*, recomp_context* ctx) {
            calls.note(name);
            ctx->f0.fl = f0;
        });
    }
    static std::string a1_of(recomp_context* ctx) { return std::to_string(static_cast<int32_t>(ctx->r5)); }

    void ball_at(float x, float z) {
        const us::match_ball b = ball();
        b.pos_x() = x;
        b.pos_z() = z;
    }
    void path_point(uint32_t step, float x, float height, float z) {
        put_f32(ball_path + 12 * step, x);
        put_f32(ball_path + 12 * step + 4, height);
        put_f32(ball_path + 12 * step + 8, z);
    }

    std::deque<support::RoutineStub> stubs;
    support::RoutineStub wrap_stub{fn::wrap_angle_positive};
};

} // namespace openplay_test

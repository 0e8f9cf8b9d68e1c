#pragma once
// Fixture for the tactics module: the match sections over the kick-off state in open play, the
// open-play module's and the match logic's neighbours recorded in one call log, the module's data
// written with values of the test, and short ways to reach a team's plan block.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../../match_test.hpp"
#include "support/call_log.hpp"
#include "librecomp/mips.hpp"
#include "support/fatal.hpp"
#include "us_common/addresses/match.hpp"

namespace tactics_test {

namespace fn = us_test::fn;
namespace ram = us_test::ram;
using support::MatchState;

constexpr uint32_t setting_words = ram::team_setting_words.addr;
constexpr uint32_t role_table = ram::position_flags_by_index.addr;
constexpr uint32_t two_bit_thresholds = 0x801F32E0;
constexpr uint32_t three_bit_thresholds = 0x801F32E8;
constexpr uint32_t kick_taker = ram::sector_test_figure.addr;
constexpr uint32_t last_ball_receiver = ram::last_ball_receiver.addr;
constexpr uint32_t plan_mark_halfword = 0x801F34A6;
constexpr uint32_t frame_random = ram::step_random.addr;
constexpr uint32_t state_flags_b = ram::match_state_flags_b.addr;

class TacticsTest : public us_test::MatchTest {
protected:
    TacticsTest() {
        match.phase(0);
        // Every role passes every mask unless a test narrows it.
        for (uint32_t i = 0; i < 11; i++) {
            put_u16(role_table + 2 * i, 0xFFFF);
        }
    }

    us::match_figure fig(uint32_t side, uint32_t slot) const { return match.fig(side, slot); }
    us::ball_holder_plan plan(uint32_t side) const { return match.side(side).plan(); }
    us::match_ball ball() const { return match.the_ball(); }

    // The setting word of side s's team.
    void setting(uint32_t s, uint32_t word) { put_u32(setting_words + 4 * match.side(s).team_id(), word); }
    // The thresholds every 3-bit and 2-bit field value rolls against.
    void thresholds(std::initializer_list<int16_t> three, std::initializer_list<int16_t> two = {63, 63, 63, 63}) {
        uint32_t i = 0;
        for (int16_t t : three) {
            put_u16(three_bit_thresholds + 2 * i++, static_cast<uint16_t>(t));
        }
        i = 0;
        for (int16_t t : two) {
            put_u16(two_bit_thresholds + 2 * i++, static_cast<uint16_t>(t));
        }
    }
    // The team's distance-ordered list: its figures by ascending distance to the ball (and the
    // ball distance and bearing of every figure of both sides).
    void order_by_ball_distance() {
        const us::match_ball b = ball();
        for (uint32_t s = 0; s < 2; s++) {
            std::vector<std::pair<float, uint32_t>> d;
            for (uint32_t slot = 0; slot < 11; slot++) {
                const us::match_figure f = fig(s, slot);
                const float dx = f.pos_x() - b.pos_x(), dz = f.pos_z() - b.pos_z();
                f.ball_distance() = std::sqrt(dx * dx + dz * dz);
                f.ball_bearing() = std::atan2(dx, dz) < 0 ? std::atan2(dx, dz) + 6.2831855f : std::atan2(dx, dz);
                d.push_back({f.ball_distance(), slot});
            }
            std::stable_sort(d.begin(), d.end());
            const uint32_t list = match.side(s).distance_list();
            for (uint32_t i = 0; i < 11; i++) {
                put_u16(list + 8 * i, static_cast<uint16_t>(d[i].second));
                put_f32(list + 8 * i + 4, d[i].first);
            }
        }
    }
    // A logged neighbour whose answer the test changes as it goes: v0 is read at every call.
    void answering(recomp::fn_addr routine, std::string name, const uint32_t& v0) {
        calls.add_with_args(routine, std::move(name), 0, 0, [&v0](recomp_context* ctx) { ctx->r2 = recomp::sext64(v0); });
    }
    size_t count(const std::string& name) const {
        size_t n = 0;
        for (const std::string& s : calls.log()) {
            n += s == name ? 1 : 0;
        }
        return n;
    }

    support::CallLog calls;
};

} // namespace tactics_test

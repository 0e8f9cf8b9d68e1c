// The team selection's two team models (the team each side points at, scale, position, flags,
// depth and the cleared float) and the custom teams' colour levels by team, record byte +7,
// half and side as the calls they make to the colour channel.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "screen_test.hpp"
#include "support/call_log.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/screens.hpp"

namespace {

namespace fn = us_test::fn;
namespace s41 = us::screens::s41;

// The stubbed object creation hands out addresses from objects upwards, 0x100 apart.
constexpr uint32_t team_list = ::us::frontend::shared::ram::team_id_list, objects = 0x80350000;
// Start of the custom team records: 26 bytes a record, six records (156 bytes) a half, two halves
// (312 bytes) a side.
constexpr uint32_t custom_blocks = us::frontend::shared::ram::special_team_records;

class TeamSelectModels : public us_test::GroupSTest {
protected:
    support::CallLog log_;
};

TEST_F(TeamSelectModels, OneModelASideForTheTeamItPointsAt) {
    uint32_t next = objects;
    // The stub returns a new object address in r2, the MIPS return register; the signed cast
    // sign-extends it as the 64-bit register expects.
    log_.add_with_args(fn::create_screen_object, "create", 3, 0, [&next](recomp_context* c) {
        c->r2 = static_cast<int32_t>(next);
        next += 0x100;
    });
    log_.add_with_args(fn::set_object_scale, "scale", 4);
    log_.add_with_args(fn::screen_to_plane_xy, "place", 3);
    log_.add_with_args(fn::clear_object_flag_4000, "clear 4000", 1);
    // Index and id differ here, so create(77,0,0) for index 12 proves that the id is looked up in
    // the list.
    put_u8(team_list + 12, 77);
    put_u8(team_list + 103, 104);
    put_u8(::us::screens::s41::ram::team_list_index.addr, 12);
    put_u8(0x802B1135, 103);
    // Positions are unsigned bytes, one a side: 200 must arrive as 200 and not as -56.
    put_u8(::us::screens::s41::ram::team_model_x.addr, 60);
    put_u8(0x802AE0D9, 200);
    put_u8(::us::screens::s41::ram::team_model_y.addr, 90);
    put_u8(0x802AE0DD, 95);
    for (uint32_t k = 0; k < 2; k++) {
        // Start values that make each write visible: from 0xC1 the result 0x60000041 has bit 0x80
        // cleared, two high bits added and 0x41 kept, and the 1.0 at +0x64 must become 0.
        put_u32(objects + 0x100 * k + 0x28, 0x000000C1);
        put_u32(objects + 0x100 * k + 0x64, 0x3F800000);
    }
    run(s41::fn::create_team_select_models);
    const auto o = [](uint32_t k) { return std::to_string(int32_t(objects + 0x100 * k)); };
    // The scales are logged as raw float bits: 0.024 for the first and 0.025 for the other two.
    const std::string scale = "," + std::to_string(int32_t(0x3CC49BA6)) + "," + std::to_string(int32_t(0x3CCCCCCD)) + "," +
                              std::to_string(int32_t(0x3CCCCCCD)) + ")";
    // Side 0's model is created, scaled and placed before side 1's is created.
    EXPECT_EQ(log_.take(), (std::vector<std::string>{"create(77,0,0)", "scale(" + o(0) + scale, "place(" + o(0) + ",60,90)",
                                                     "clear 4000(" + o(0) + ")", "create(104,0,0)", "scale(" + o(1) + scale,
                                                     "place(" + o(1) + ",200,95)", "clear 4000(" + o(1) + ")"}));
    for (uint32_t k = 0; k < 2; k++) {
        SCOPED_TRACE(k);
        const uint32_t at = objects + 0x100 * k;
        EXPECT_EQ(u32(::us::screens::s41::ram::team_models.addr + 4 * k), at);
        EXPECT_EQ(u16(at + 0x94), 255);
        EXPECT_EQ(u32(at + 0x28), 0x60000041u);
        EXPECT_EQ(u16(at + 0x20), 5);
        EXPECT_EQ(u32(at + 0x64), 0u);
    }
}

TEST_F(TeamSelectModels, CustomTeamLevelsByTeamFlagHalfAndSide) {
    log_.add_with_args(fn::apply_level_table_to_channel, "levels", 4);
    log_.add_with_args(fn::do_nothing_8003a588, "empty", 3);
    // Every record byte tells its place: record byte +n of side s, half h, record k.
    const auto value = [](uint32_t s, uint32_t h, uint32_t k, uint32_t n) { return static_cast<uint8_t>(n + 30 * k + 100 * h + 3 * s); };
    // Side 1, half 1, record 2, byte 10 holds 10 + 60 + 100 + 3 = 173. Sums above 255 wrap, but
    // only in record 5, which no team here uses.
    for (uint32_t s = 0; s < 2; s++) {
        for (uint32_t h = 0; h < 2; h++) {
            for (uint32_t k = 0; k < 6; k++) {
                for (uint32_t n = 0; n < 26; n++) {
                    put_u8(custom_blocks + 312 * s + 156 * h + 26 * k + n, value(s, h, k, n));
                }
            }
        }
    }
    // The side is chosen by the routine, while team and half are its arguments.
    const us::routine_id* levels[2] = {&s41::fn::apply_custom_kit_levels_0, &s41::fn::apply_custom_kit_levels_1};
    const us::routine_id* part2[2] = {&s41::fn::apply_custom_kit_part2_0, &s41::fn::apply_custom_kit_part2_1};
    for (uint32_t s = 0; s < 2; s++) {
        // 105 and 109 lie just outside the custom range 106 to 108 and must cause no calls.
        for (uint32_t team : {105u, 106u, 107u, 108u, 109u}) {
            for (uint32_t h = 0; h < 2; h++) {
                for (uint8_t flag : {0, 1}) {
                    SCOPED_TRACE(testing::Message() << "side " << s << " team " << team << " half " << h << " flag " << int(flag));
                    const bool custom = team >= 106 && team <= 108;
                    // The record is the team less 106, so 108 uses record 2.
                    const uint32_t k = custom ? team - 106 : 0;
                    if (custom) {
                        // Byte +7 replaces the pattern value, which is never zero there and would
                        // always switch the levels on.
                        put_u8(custom_blocks + 312 * s + 156 * h + 26 * k + 7, flag);
                    }
                    const auto b = [&](uint32_t n) { return std::to_string(value(s, h, k, n)); };
                    const std::string ch = std::to_string(s);
                    std::vector<std::string> expected;
                    if (custom && flag != 0) {
                        // Bytes +10 to +21 are interleaved: the even ones go to the call with 0,
                        // the odd ones to the call with 1. Each call takes two in registers and
                        // four on the stack.
                        expected = {"levels(" + ch + ",0," + b(10) + "," + b(12) + ")", "levels(" + ch + ",1," + b(11) + "," + b(13) + ")"};
                    }
                    log_.take();
                    run(*levels[s], team, h);
                    const std::vector<std::string> got = log_.take();
                    EXPECT_EQ(got, expected);
                    if (custom && flag != 0) {
                        const auto& calls = log_.stub(0).calls();
                        const auto& last = calls.back();
                        for (uint32_t i = 0; i < 4; i++) {
                            EXPECT_EQ(last.stack_args[i], uint32_t(value(s, h, k, 15 + 2 * i))) << "odd levels on the stack";
                        }
                        // The stub keeps the calls of earlier rounds too, so this round's pair is
                        // counted from the end.
                        const auto& first = calls[calls.size() - 2];
                        for (uint32_t i = 0; i < 4; i++) {
                            EXPECT_EQ(first.stack_args[i], uint32_t(value(s, h, k, 14 + 2 * i))) << "even levels on the stack";
                        }
                    }
                    expected.clear();
                    if (custom && flag != 0) {
                        // The second part obeys the same flag and range. It passes bytes +8 and +9
                        // to an empty routine and +22 as the only level, with the five values
                        // after it zero.
                        expected = {"empty(0," + b(8) + "," + b(9) + ")", "levels(" + ch + ",2," + b(22) + ",0)"};
                    }
                    run(*part2[s], team, h);
                    EXPECT_EQ(log_.take(), expected);
                    if (custom && flag != 0) {
                        const auto& last = log_.stub(0).calls().back();
                        for (uint32_t i = 0; i < 4; i++) {
                            EXPECT_EQ(last.stack_args[i], 0u);
                        }
                    }
                }
            }
        }
    }
}

} // namespace

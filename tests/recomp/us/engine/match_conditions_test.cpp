/*
 * Checks how match conditions are drawn from their tables, how the shift-register random word
 * advances, and how controller settings reach their records. Random draws and the hardware counter
 * are replaced by stubs with fixed answers, so each expected value can be worked out by hand. The
 * fixture for the conditions records the upper limit of every draw, which pins down the order of
 * the draws as well as the results. The controller tests write records at fixed strides and seed
 * the target bytes with values that must change.
 */
#include <gtest/gtest.h>

#include <deque>

#include "addresses.hpp"
#include "librecomp/calling_convention.hpp"
#include "support/fatal.hpp"
#include "support/routine_stub.hpp"
#include "team_test.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/match.hpp"

namespace {

using us_test::TeamTest;
namespace fn = us_test::fn;
namespace ram = us_test::ram;

class MatchConditions : public TeamTest {
protected:
    MatchConditions() {
        // Row selector 2 names table row 5; column 4 of it.
        put_u16(ram::venue_climate_zones + 2 * 2, 5);
        below.does([this](uint8_t* rd, recomp_context* c) {
            const uint32_t n = std::get<0>(recomp::read_args<uint16_t>(rd, c));
            asked.push_back(n);
            // Each draw returns the largest value it can, n - 1, so the cases show the far end of
            // every adjustment.
            recomp::write_result(c, n - 1);
        });
    }
    // Fills the cell the tests select. A row has twelve halfword values and twelve byte levels,
    // and columns count from 1, so column 4 sits at index 3.
    void table(uint16_t v, uint8_t q) {
        put_u16(ram::condition_values + 24 * 5 + 2 * 3, v);
        put_u8(ram::condition_levels + 12 * 5 + 3, q);
    }
    std::vector<uint32_t> asked;
    support::RoutineStub below{fn::get_random_below_u16};
};

TEST_F(MatchConditions, DrawsInOrderAndStoresBothCopies) {
    struct Case {
        int8_t k, m;
        uint16_t v;
        uint8_t q;
        std::vector<uint32_t> draws;
        uint16_t want_v;
        uint8_t want_q;
    };
    // Every draw answers n - 1.
    const Case cases[] = {
        {1, 1, 300, 40, {}, 300, 40},
        {1, 0, 300, 40, {3, 30}, 329, 38},
        {1, 2, 300, 40, {20}, 281, 40},
        {0, 1, 300, 40, {5}, 300, 36},
        {2, 1, 300, 250, {5}, 300, 254},
        {3, 1, 70, 40, {30, 3}, 41, 38},
        {3, 1, 71, 40, {60, 30, 3}, 30, 38},
        {3, 0, 50, 1, {3, 30, 60, 30, 3}, 30, 0xFD},
        {7, 9, 12, 3, {}, 12, 3},
    };
    for (const Case& c : cases) {
        table(c.v, c.q);
        asked.clear();
        run(fn::set_match_conditions, 2, 4, c.k, c.m);
        EXPECT_EQ(asked, c.draws) << int(c.k) << " " << int(c.m);
        EXPECT_EQ(u16(ram::settings_half_02.addr), c.want_v) << int(c.k) << " " << int(c.m);
        EXPECT_EQ(u16(ram::setting_value.addr), c.want_v);
        EXPECT_EQ(u8(0x80136144), c.want_q);
        EXPECT_EQ(u8(ram::second_condition.addr), c.want_q);
    }
}

TEST_F(MatchConditions, ShiftRegisterWord) {
    support::RoutineStub count(fn::osGetCount);
    count.returns(1);
    put_u8(ram::shift_random_flag.addr, 9);
    run(fn::clear_flag_and_seed_shift_random);
    EXPECT_EQ(u8(ram::shift_random_flag.addr), 0);
    EXPECT_EQ(u32(ram::shift_random_word.addr), 1u);
    // One call advances the register seven times. From 1 it passes through 8812, 4409, AA16, 550B,
    // A297 and D959 and ends at E4BE.
    EXPECT_EQ(run(fn::step_shift_random), 0xE4BEu);
    EXPECT_EQ(u32(ram::shift_random_word.addr), 0xE4BEu);
    // Seven single steps of the register from the same start.
    uint32_t x = 0xE4BE;
    for (int i = 0; i < 7; i++) {
        x = (x >> 1) ^ ((x & 1) ? 0x8812u : 0u);
    }
    EXPECT_EQ(run(fn::step_shift_random), x);
    // The seed has its top bit set, so this also fixes that the shift fills with zeros and does
    // not copy the sign.
    count.returns(0x80000001);
    run(fn::seed_shift_random);
    EXPECT_EQ(u32(ram::shift_random_word.addr), 0x80000001u);
    x = 0x80000001u;
    for (int i = 0; i < 7; i++) {
        x = (x >> 1) ^ ((x & 1) ? 0x8812u : 0u);
    }
    EXPECT_EQ(run(fn::step_shift_random), x);
}

class ControlConfigs : public TeamTest {};

TEST_F(ControlConfigs, ButtonConfigurationsBindAndOverwrite) {
    // The length is passed explicitly because the bytes contain zeros, which would otherwise end
    // the string at the second byte.
    put_bytes(ram::button_configs + 12 * 3, std::string("\x80\x00\x40\x00\x20\x00\x10\x00\x00\x08\x00\x04", 12));
    // The second pass repeats the same call after the record has been spoiled again, so a binding
    // that already took place must still be written in full.
    for (int pass = 0; pass < 2; pass++) {
        fill_rdram(ram::control_records.addr + 168 * 2 + 0x72, 0xEE, 12);
        put_u32(ram::control_records.addr + 168 * 2 + 0x24, 0);
        run(fn::apply_button_config, 2, 3);
        // Pad records are 10 bytes apart, so controller 2 is bound to offset 20.
        EXPECT_EQ(u32(ram::control_records.addr + 168 * 2 + 0x24), ram::pad_records + 20);
        EXPECT_EQ(bytes(ram::control_records.addr + 168 * 2 + 0x72, 12), bytes(ram::button_configs + 12 * 3, 12));
    }
    EXPECT_FATAL(run(fn::set_control_record_buttons, 16, ram::button_configs), 1, "set_control_record_buttons");
}

TEST_F(ControlConfigs, InputRepeatFlagBits) {
    struct Case {
        int8_t curve0, curve1, controllers;
        uint8_t want0, want1;
    };
    // In these cases a flag is set only when its controller byte is 0 and the controller count is
    // above zero; a count of 0 or -1 clears both.
    const Case cases[] = {{0, 0, 1, 1, 1}, {0, 1, 2, 1, 0}, {-1, 0, 1, 0, 1}, {0, 0, 0, 0, 0}, {0, 0, -1, 0, 0}};
    for (const Case& c : cases) {
        put_u8(ram::controller_use_bytes, static_cast<uint8_t>(c.curve0));
        put_u8(ram::controller_use_bytes + 18, static_cast<uint8_t>(c.curve1));
        put_u8(ram::input_context.addr, static_cast<uint8_t>(c.controllers));
        // Bit 0 starts as the opposite of the wanted value, so the routine has to change it, and
        // the other bits have to survive.
        put_u8(0x801480AA, 0xF0 | static_cast<uint8_t>(1 - c.want0));
        put_u8(0x801480AA + 28, 0x0E | static_cast<uint8_t>(1 - c.want1));
        run(fn::update_input_repeat_flags);
        EXPECT_EQ(u8(0x801480AA), 0xF0 | c.want0);
        EXPECT_EQ(u8(0x801480AA + 28), 0x0E | c.want1);
    }
}

TEST_F(ControlConfigs, StoredLevelEntries) {
    support::RoutineStub empty(fn::do_nothing_8003a588);
    support::RoutineStub level(fn::apply_level_table_to_channel);
    // Group 1, set 2: entries 0 and 3 in use, the others empty.
    const uint32_t set_at = us::frontend::shared::ram::special_team_records + 312 * 1 + 156 * 2;
    for (const uint32_t e : {0u, 3u}) {
        const uint32_t at = set_at + 26 * e;
        // The stored number carries an offset of 106: entry 0 holds 107 and is passed on as 1,
        // entry 3 holds 137 and is passed on as 31.
        put_u8(at + 7, static_cast<uint8_t>(106 + 10 * e + 1));
        put_u8(at + 8, 0xA8);
        put_u8(at + 9, 0xA9);
        for (uint32_t b = 0x0A; b <= 0x16; b++) {
            put_u8(at + b, static_cast<uint8_t>(b + e));
        }
    }
    // A group or set outside the range returns quietly, without any call.
    for (const auto& [g, s] : {std::pair{3, 0}, {0, 4}, {255, 255}}) {
        run(fn::apply_stored_level_entries, g, s);
    }
    EXPECT_EQ(empty.call_count() + level.call_count(), 0u);
    run(fn::apply_stored_level_entries, 1, 2);
    ASSERT_EQ(empty.call_count(), 2u);
    ASSERT_EQ(level.call_count(), 6u);
    for (uint32_t i = 0; i < 2; i++) {
        const uint32_t e = i == 0 ? 0 : 3;
        const auto [t, b8, b9] = empty.calls()[i].args<uint32_t, uint32_t, uint32_t>();
        EXPECT_EQ(t, 10 * e + 1);
        EXPECT_EQ(b8, 0xA8u);
        EXPECT_EQ(b9, 0xA9u);
        for (uint32_t channel = 0; channel < 3; channel++) {
            const auto& call = level.calls()[3 * i + channel];
            std::vector<uint32_t> args;
            for (unsigned a = 0; a < 8; a++) {
                args.push_back(call.arg(a));
            }
            const std::vector<uint32_t> want =
                channel < 2 ? std::vector<uint32_t>{10 * e + 1, channel, 0x0A + channel + e, 0x0C + channel + e,
                                                    0x0E + channel + e, 0x10 + channel + e, 0x12 + channel + e, 0x14 + channel + e}
                            : std::vector<uint32_t>{10 * e + 1, 2, 0x16 + e, 0, 0, 0, 0, 0};
            EXPECT_EQ(args, want) << "entry " << e << " channel " << channel;
        }
    }
}

} // namespace

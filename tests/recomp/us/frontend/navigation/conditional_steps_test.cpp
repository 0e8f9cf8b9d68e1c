// Enter steps that decide: the screen, table or styles they pick from the route words, the mode
// bytes and the competition header, and the exit words they write into shared tables first.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "navigation_test.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;

struct Byte {
    uint32_t address;
    uint8_t value;
};
using words = std::vector<std::pair<uint32_t, uint32_t>>; // address, value

class ConditionalSteps : public us_test::NavigationTest {
protected:
    void set_route_words(uint32_t a, uint32_t b) {
        put_u32(ram::route_word_a.addr, a);
        put_u32(ram::route_word_b.addr, b);
    }
};

TEST_F(ConditionalSteps, ScreenTableAndExitWordsFollowTheState) {
    struct Case {
        uint32_t step;
        uint32_t route_a, route_b;
        std::vector<Byte> bytes;
        uint32_t entry, table;
        words written;
        bool styles = true;
    };
    constexpr uint32_t mode = 0x80130854, kind = 0x8017BEA0, b0837 = 0x80130837;
    const Case cases[] = {
        {0x803AC798, 1, 7, {}, 0x803C0758, 0x803D34A8, {}},
        {0x803AC798, 2, 7, {}, 0x803C0758, 0x803D34A0, {}},
        {0x803ACB14, 1, 0, {{kind, 5}}, 0x802A4BE0, 0x803D34C0, {{0x803D34C0, 0x803B2914}}},
        {0x803ACB14, 0x101, 0, {{kind, 5}}, 0x802A4BE0, 0x803D34C0, {{0x803D34C0, 0x803AD194}}},
        {0x803AD458, 0, 1, {}, 0x802A4BE0, 0x803D3550, {}},
        {0x803AD458, 0, 0, {}, 0x802A4BE0, 0x803D3548, {}},
        {0x803ADBF8, 0, 1, {}, 0x802A4BE0, 0x803D3560, {{0x803D3560, 0x803AC6CC}}},
        {0x803ADBF8, 0, 3, {}, 0x802A4BE0, 0x803D3560, {{0x803D3560, 0x803AD370}}},
        {0x803AE350, 0, 1, {}, 0x802A6860, 0x803D3580, {{0x803D3580, 0x803AC6CC}}},
        {0x803AE350, 0, 0, {}, 0x802A6860, 0x803D3580, {{0x803D3580, 0x803AE554}}},
        {0x803AF908, 0, 0, {{kind, 8}}, 0x802B4780, 0x803F0F8C, {}},
        {0x803AF908, 0, 0, {{kind, 0xF8}}, 0x802B4780, 0x803F0F84, {}},
        {0x803AFB64, 0, 0, {{b0837, 1}, {kind, 9}}, 0x802A673C, 0x803F0FC0, {}},
        {0x803AFB64, 0, 0, {{b0837, 0}, {kind, 9}}, 0x802A673C, 0x803F0FB8, {}},
        {0x803AFB64, 0, 0, {{b0837, 0}, {kind, 7}}, 0x802A673C, 0x803F0FB0, {}},
        {0x803B0374, 0, 0, {{b0837, 2}}, 0x802A673C, 0x803F1024, {}},
        {0x803B0374, 0, 0, {{b0837, 0}}, 0x802A673C, 0x803F101C, {}},
        {0x803AFE84, 0, 0, {{mode, 7}}, 0x802BAD24, 0x803F0FE8, {}},
        {0x803AFE84, 0, 0, {{mode, 6}}, 0x802BABD8, 0x803F0FE8, {}},
        {0x803B1724, 0, 0, {{mode, 7}}, 0x802BAD88, 0x803F10FC, {}},
        {0x803B17C8, 0, 0, {{mode, 3}}, 0x802BAC80, 0x803F1104, {}},
        {0x803B0A5C, 0, 0, {{mode, 7}}, 0x802BAD24, 0x803F107C, {}, false},
        {0x803B0A5C, 0, 0, {{mode, 0}}, 0x802BABD8, 0x803F107C, {}, false},
        {0x803AD50C, 0, 0, {}, 0x802A6860, 0x803D3558, {{0x803D351C, 0x803AD4BC}}},
        {0x803ADCB0, 0, 0, {}, 0x802A6860, 0x803D3568, {{0x803D351C, 0x803AD4BC}}},
        {0x803AD900, 0, 0, {}, 0x802ABD14, 0x803D34C8,
         {{0x803D34C8, 0x803AE89C}, {0x803D34E0, 0x803AD8B0}, {0x803D34DC, 0x803AD8B0}}},
        {0x803B2184, 0, 0, {}, 0x802ABD14, 0x803D361C,
         {{0x803D3634, 0x803B2134}, {0x803D3630, 0x803B2134}, {0x803D361C, 0x803B1D7C}}},
        {0x803B2438, 0, 0, {{b0837, 1}}, 0x802A6860, 0x803D3668, {{0x803D3668, 0x803AF45C}}},
        {0x803B2438, 0, 0, {{b0837, 2}}, 0x802A6860, 0x803D3668, {{0x803D3668, 0x803B22A8}}},
        {0x803ACCB8, 0, 0, {}, 0x802B980C, 0x803D34E4,
         {{0x803D34E4, 0x803ACAC4}, {0x803D3510, 0x803ACD24}, {0x803D350C, 0x803ACD24}}},
        {0x803B24EC, 0, 0, {}, 0x802B980C, 0x803D35B8,
         {{0x803D35B8, 0x803B23E8}, {0x803D3610, 0x803B2550}, {0x803D360C, 0x803B2550}}},
    };
    support::RoutineStub reset_pairs(fn::reset_bytes_8013087a_and_80130881);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.step << " a " << c.route_a << " b " << c.route_b);
        fill_rdram(0x803D34A0, 0, 0x1F0);
        set_route_words(c.route_a, c.route_b);
        for (const Byte& b : c.bytes) {
            put_u8(b.address, b.value);
        }
        put_u8(style_in, 9);
        put_u8(style_out, 9);
        support::RoutineStub screen(recomp::fn_addr{c.entry});
        run(recomp::fn_addr{c.step}, root_task, 0u);
        EXPECT_EQ(screen.call_count(), 1u);
        EXPECT_EQ(u32(ram::current_exit_table.addr), c.table);
        for (const auto& [address, value] : c.written) {
            EXPECT_EQ(u32(address), value) << std::hex << address;
        }
        EXPECT_EQ(u8(style_in), c.styles ? 0 : 9);
        EXPECT_EQ(u8(style_out), c.styles ? 0 : 9);
    }
}

TEST_F(ConditionalSteps, SideEffectsOfTheDecisions) {
    support::RoutineStub screen_38(recomp::fn_addr{0x802A4BE0});
    support::RoutineStub screen_22(recomp::fn_addr{0x803C0758});
    support::RoutineStub screen_43(recomp::fn_addr{0x802BABD8});
    set_route_words(1, 5);
    run(recomp::fn_addr{0x803AC798}, root_task, 0u);
    EXPECT_EQ(u32(ram::route_word_b.addr), 0u) << "0x803AC798 clears route word b";
    put_u8(ram::mode_header_byte.addr, 5);
    run(recomp::fn_addr{0x803ACB14}, root_task, 0u);
    EXPECT_EQ(u8(ram::mode_header_byte.addr), 2) << "route word a set: competition kind 2";
    put_u8(ram::mode_header_byte.addr, 5);
    set_route_words(0, 0);
    run(recomp::fn_addr{0x803ACB14}, root_task, 0u);
    EXPECT_EQ(u8(ram::mode_header_byte.addr), 5);
    run(recomp::fn_addr{0x803B0A5C}, root_task, 0u);
    EXPECT_EQ(u8(ram::mode_header_byte.addr), 12);
}

TEST_F(ConditionalSteps, RouteWordAccessors) {
    const std::pair<us::routine_id, us::routine_id> accessors[] = {{fn::set_route_word_a, fn::get_route_word_a},
                                                                  {fn::set_route_word_b, fn::get_route_word_b},
                                                                  {fn::set_route_word_c, fn::get_route_word_c},
                                                                  {fn::set_route_word_d, fn::get_route_word_d}};
    const uint32_t addresses[] = {ram::route_word_a.addr, ram::route_word_b.addr, ram::route_word_c.addr,
                                  ram::route_word_d.addr};
    for (size_t i = 0; i < 4; i++) {
        run(accessors[i].first, 0x80000001u + static_cast<uint32_t>(i));
        EXPECT_EQ(u32(addresses[i]), 0x80000001u + i) << "the whole word";
        EXPECT_EQ(run(accessors[i].second), 0x80000001u + i);
    }
}

} // namespace

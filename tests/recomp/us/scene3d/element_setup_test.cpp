/*
 * Checks the routines that fill in 40-byte 2D elements: the style presets, the image and table
 * forms, the numbered pool elements and the name elements placed by a measured layout. Three stubs
 * stand in for the shared element routines and write their fields into emulated memory, so a test
 * sees the sum of what the stubs and the routine under test stored. Most tests fill the element
 * with a known byte first, which makes an untouched field tell itself apart from a written one.
 * The name tests also stub the layout and lookup calls, to control the addresses and offsets that
 * come back.
 */
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "addresses.hpp"
#include "game_test.hpp"
#include "librecomp/calling_convention.hpp"
#include "support/routine_stub.hpp"
#include "us_common/save_image.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;
using support::RoutineStub;

constexpr uint32_t element = 0x80500000;

class ElementSetup : public us_test::GameTest {
protected:
    // The pool elements are addressed from the game state, so the pointer to it has to be in place
    // before a routine runs.
    ElementSetup() { put_u32(ram::game_state_pointer.addr, us::game_state_addr); }

    // Small fakes of the 2D graphics' element routines, as that code's documentation gives them.
    RoutineStub init{fn::init_element, [this](uint8_t* rd, recomp_context* c) {
                         const auto [e, x, y, layer, digits, word] =
                             recomp::read_args<uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t>(rd, c);
                         put_u8(e + 0x04, 2);
                         put_u8(e + 0x06, static_cast<uint8_t>(layer));
                         put_u16(e + 0x0E, static_cast<uint16_t>(x));
                         put_u16(e + 0x10, static_cast<uint16_t>(y));
                         put_u8(e + 0x24, static_cast<uint8_t>(digits));
                         put_u32(e + 0x18, word);
                     }};
    // ORs into the halfword and never clears a bit, so flags already in the element survive this
    // call.
    RoutineStub flags{fn::or_element_flags_26, [this](uint8_t*, recomp_context* c) {
                          const auto e = static_cast<uint32_t>(c->r4);
                          put_u16(e + 0x26, static_cast<uint16_t>(u16(e + 0x26) | static_cast<uint16_t>(c->r5)));
                      }};
    RoutineStub byte12{fn::set_element_byte12, [this](uint8_t*, recomp_context* c) {
                           put_u8(static_cast<uint32_t>(c->r4) + 0x12, static_cast<uint8_t>(c->r5));
                       }};
};

TEST_F(ElementSetup, PresetsStoreStyleFlagsAndBytes) {
    struct Case {
        us::routine_id preset;
        uint8_t style;
        uint16_t flags_from_zero, flags_from_all;
        int byte12, byte_a; // -1: left as it was
    };
    // The two flag columns separate setting from clearing. Style 10a gives 5 from zero and 0xFFFD
    // from all ones, so it sets 1 and 4 and clears 2; style 10b gives 2 and 0xFFFA, so it sets 2
    // and clears 1 and 4.
    const Case cases[] = {
        {fn::init_element_style1, 1, 0, 0xFFFF, -1, -1},       {fn::init_element_style1_f1, 1, 1, 0xFFFF, -1, -1},
        {fn::init_element_style1_f2, 1, 2, 0xFFFF, -1, -1},    {fn::init_element_style1_f4, 1, 4, 0xFFFF, -1, -1},
        {fn::init_element_style2, 2, 4, 0xFFFF, -1, -1},       {fn::init_element_style3, 3, 4, 0xFFFF, 8, -1},
        {fn::init_element_style3b, 3, 0, 0xFFFF, 8, -1},       {fn::init_element_style4, 4, 4, 0xFFFF, 3, 254},
        {fn::init_element_style5, 5, 4, 0xFFFF, 7, -1},        {fn::init_element_style6, 6, 4, 0xFFFF, 0, 250},
        {fn::init_element_style7, 7, 4, 0xFFFF, 0, 254},       {fn::init_element_style10a, 10, 5, 0xFFFD, 0, 254},
        {fn::init_element_style10b, 10, 2, 0xFFFA, 0, 254},    {fn::init_element_style11, 11, 4, 0xFFFF, 0, 254},
        {fn::init_element_style12, 12, 4, 0xFFFF, 0, 254},     {fn::init_element_style13, 13, 4, 0xFFFF, 0, 254},
        {fn::init_element_style14, 14, 3, 0xFFFF, 0, -1},      {fn::init_element_style14b, 14, 2, 0xFFFF, 0, -1},
        {fn::init_element_style15, 15, 4, 0xFFFF, 3, 254},
    };
    for (const Case& c : cases) {
        // Both fills are needed: over zeros a stored 0 looks the same as a byte that was never
        // written, and over 0xFF a flag that was set looks the same as one left alone.
        for (const uint8_t fill : {0x00, 0xFF}) {
            fill_rdram(element, fill, 40);
            run(c.preset, element, -5, 300, 9, 0x1234, 0xCAFEF00D);
            // Turns -1 in the table into the fill byte, which is what an unwritten field still
            // holds.
            const auto at = [&](int v) { return v < 0 ? uint32_t{fill} : static_cast<uint32_t>(v); };
            // The arguments are cut to the width of their fields: x -5 reads back as 0xFFFB, and
            // 0x1234 leaves 0x34 in the byte at +0x24.
            EXPECT_EQ((std::vector<uint32_t>{u8(element + 0x04), u8(element + 0x05), u8(element + 0x06), u16(element + 0x0E),
                                             u16(element + 0x10), u8(element + 0x24), u32(element + 0x18),
                                             u16(element + 0x26), u8(element + 0x12), u8(element + 0x20)}),
                      (std::vector<uint32_t>{2, c.style, 9, 0xFFFB, 300, 0x34, 0xCAFEF00D,
                                             fill ? c.flags_from_all : c.flags_from_zero, at(c.byte12), at(c.byte_a)}))
                << c.preset << " over 0x" << std::hex << int{fill};
        }
    }
    // Flags 0x0007 before style 10b: 2 ORed in, then 1 and 4 cleared.
    fill_rdram(element, 0, 40);
    put_u16(element + 0x26, 0x0007);
    run(fn::init_element_style10b, element, 0, 0, 0, 0, 0);
    EXPECT_EQ(u16(element + 0x26), 0x0002u);
}

TEST_F(ElementSetup, ImageElementsAndTables) {
    fill_rdram(element, 0xEE, 200);
    // A null image makes the call return 2 and leave the element alone; with an image it returns
    // -1, seen here as 0xFFFFFFFF.
    EXPECT_EQ(run(fn::init_element_with_image, element, 10, 20, 3, 0), 2u);
    EXPECT_EQ(bytes(element, 40), std::vector<uint8_t>(40, 0xEE)) << "no image: nothing written";
    EXPECT_EQ(run(fn::init_element_with_image, element, -10, 20, 3, 0x80600000), 0xFFFFFFFFu);
    // The byte at +0x24 keeps the fill 0xEE, so the image form does not set it, unlike the stubbed
    // init_element.
    EXPECT_EQ((std::vector<uint32_t>{u8(element + 4), u8(element + 5), u8(element + 6), u16(element + 0x0E), u16(element + 0x10),
                                     u8(element + 0x12), u32(element + 0x14), u8(element + 0x20), u8(element + 0x21),
                                     u16(element + 0x22), u8(element + 0x24)}),
              (std::vector<uint32_t>{2, 0, 3, 0xFFF6, 20, 0, 0x80600000, 1, 1, 0xFFFF, 0xEE}));
    // The ext form writes A, B and C even without an image.
    fill_rdram(element, 0xEE, 40);
    run(fn::init_element_with_image_ext, element, 1, 2, 3, 0, 0x1234, 5, 6);
    EXPECT_EQ((std::vector<uint32_t>{u8(element + 4), u8(element + 0x20), u8(element + 0x21), u16(element + 0x22)}),
              (std::vector<uint32_t>{0xEE, 5, 6, 0x1234}));
    // A table entry: x -7, y 9, byte 4, the data pointer through the word at +0x08.
    const uint32_t entry = 0x80510000;
    put_u16(entry, static_cast<uint16_t>(-7));
    put_u16(entry + 2, 9);
    put_u8(entry + 4, 4);
    // The data pointer is reached in two steps: the entry holds 0x80510100, and the word at that
    // address holds 0x80600040, the value the element must receive.
    put_u32(entry + 8, 0x80510100);
    put_u32(0x80510100, 0x80600040);
    // Count 3 makes three elements, all from the one entry. Count 0xFF makes none, as 0 does, so
    // it must not be taken as 255, which would write far past the filled area.
    for (const auto& [count, made] : {std::pair{3u, 3u}, std::pair{0u, 0u}, std::pair{0xFFu, 0u}}) {
        fill_rdram(element, 0xEE, 200);
        // The result is the address just past the last element made, element + 120 for three and
        // the element itself for none.
        EXPECT_EQ(run(fn::init_elements_from_table, element, entry, count), element + 40 * made) << count;
        for (uint32_t i = 0; i < made; i++) {
            EXPECT_EQ(bytes(element + 40 * i, 40), bytes(element, 40));
            EXPECT_EQ(u32(element + 40 * i + 0x14), 0x80600040u);
            EXPECT_EQ(u16(element + 40 * i + 0x0E), 0xFFF9u);
        }
        // The next element must still hold the fill, which shows that the routine stopped after
        // the right number.
        EXPECT_EQ(u8(element + 40 * made + 4), 0xEEu);
    }
    run(fn::set_element_ab_one, element);
    // One halfword read covers the bytes at +0x20 and +0x21, each set to 1.
    EXPECT_EQ(u16(element + 0x20), 0x0101u);
    EXPECT_EQ(run(fn::return_first_argument, 0x1234), 0x1234u);
}

TEST_F(ElementSetup, PoolElementsByNumber) {
    const uint32_t e = us::game_state_addr + 0x29CC4 + 40 * 79;
    run(fn::init_pool_element_f18, 79, 5, 6, 0x11223344);
    EXPECT_EQ((std::vector<uint32_t>{u8(e + 5), u8(e + 6), u8(e + 0x24), u32(e + 0x18), u16(e + 0x26)}),
              (std::vector<uint32_t>{2, 11, 7, 0x11223344, 18}));
    // Element 79 is used again, so the 18 from the first call is cleared: ORing 17 into it would
    // give 19 and hide what the second routine sets.
    fill_rdram(e, 0, 40);
    run(fn::init_pool_element_f17, 79, 5, 6, 3, 0x55);
    EXPECT_EQ((std::vector<uint32_t>{u8(e + 5), u8(e + 0x24), u32(e + 0x18), u16(e + 0x26)}),
              (std::vector<uint32_t>{2, 3, 0x55, 17}));
}

TEST_F(ElementSetup, NameElementsAreCentredByTheMeasuredLayout) {
    std::vector<uint32_t> measured;
    RoutineStub measure(fn::layout_name_field, [&](uint8_t*, recomp_context* c) {
        measured.push_back(static_cast<uint32_t>(c->r4));
        // The result packs two bytes. The high one is signed and added to x, so 100 + 3 = 103, and
        // the low one goes to the element's byte at +0x20, here 1.
        c->r2 = 0x0301;
    });
    RoutineStub lineup(fn::get_player_by_lineup_slot_b, [](uint8_t*, recomp_context* c) {
        // The returned address carries both arguments: 1 and 5 give 0x80520105, so a swapped or
        // lost argument shows up in the expected pointer.
        c->r2 = static_cast<int32_t>(0x80520000 + 0x100 * c->r4 + c->r5);
    });
    RoutineStub find(fn::find_byte_in_list_800d1380, [](uint8_t*, recomp_context* c) {
        c->r2 = c->r4 == 7 ? 2 : 255;
    });
    // Entry 4 of the list names player 9, so the team entry case must measure the name at 76 * 9
    // and not at 76 * 4.
    put_u8(0x801A92B4 + 0x6DC + 4, 9);
    struct Case {
        us::routine_id routine;
        uint32_t a1, a2;
        uint32_t measured, data;
    };
    // Text measured and data pointer are the same address except for the team entry, which
    // measures the player's name but shows data from another table. Of the two squad cases, 7 is
    // found by the list stub at index 2 and uses the edited names, while 8 comes back as 255 and
    // falls to the table with 1232 bytes per squad.
    const Case cases[] = {
        {fn::init_team_member_element, 1, 5, 0x80520105 + 0x18, 0x80520105 + 0x18},
        {fn::init_team_player_element, 1, 3, 0x801A92B4 + 0x28 + 76 * 3 + 0x18, 0x801A92B4 + 0x28 + 76 * 3 + 0x18},
        {fn::init_team_entry_element, 1, 4, 0x801A92B4 + 0x40 + 76 * 9, 0x801A92B4 + 0x1110 + 32},
        {fn::init_squad_name_element, 7, 3, ram::edited_name_table + 176 * 2 + 24,
         ram::edited_name_table + 176 * 2 + 24},
        {fn::init_squad_name_element, 8, 3, 0x801C2218 + 1232 * 8 + 56 * 3, 0x801C2218 + 1232 * 8 + 56 * 3},
    };
    for (const Case& c : cases) {
        fill_rdram(element, 0, 40);
        run(c.routine, element, c.a1, c.a2, 100, 0x10020, 0x705);
        EXPECT_EQ(measured.back(), c.measured) << c.routine;
        EXPECT_EQ((std::vector<uint32_t>{u16(element + 0x0E), u16(element + 0x10), u8(element + 6), u32(element + 0x14),
                                         u8(element + 0x20), u8(element + 0x21), u16(element + 0x22)}),
                  (std::vector<uint32_t>{103, 0x20, 5, c.data, 1, 0, 8}))
            << c.routine;
    }
    // A negative centring byte moves the element left.
    measure.does([](uint8_t*, recomp_context* c) { c->r2 = 0xFE07; });
    run(fn::init_element_from_entry, element, 0x80530000, 0x80530000, 10, 4, 1);
    EXPECT_EQ((std::vector<uint32_t>{u16(element + 0x0E), u8(element + 0x20)}), (std::vector<uint32_t>{8, 7}));
}

} // namespace

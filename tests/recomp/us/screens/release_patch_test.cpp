// The release patch section's lists by variant, the group-R eight-item menu's item sprites and
// the player record comparison of the group-R data overlay.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game_test.hpp"
#include "recomp_us/main_segment.hpp"
#include "support/call_log.hpp"
#include "support/fatal.hpp"
#include "support/routine_stub.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/screens.hpp"

namespace {

namespace s27 = us::screens::s27;
namespace s48 = us::screens::s48;
namespace s58 = us::screens::s58;
using support::RoutineStub;

// Sets up two lists of target addresses, with one list of replacement words per variant for each.
// The targets point into a scratch area, so a test can run the patch routine and read back exactly
// which words it replaced.
class ReleasePatch : public us_test::GameTest {
protected:
    static constexpr uint32_t targets_a = ::us::screens::s58::ram::patch_targets_a.addr, targets_b = ::us::screens::s58::ram::patch_targets_b.addr;
    static constexpr uint32_t values_a0 = ::us::screens::s58::ram::patch_values_a0.addr, values_b0 = ::us::screens::s58::ram::patch_values_b0.addr, values_a1 = ::us::screens::s58::ram::patch_values_a1.addr, values_b1 = ::us::screens::s58::ram::patch_values_b1.addr;
    // List A takes words +0x00 to +0x70 of this area and list B +0x100 to +0x10C. The gap between
    // them lets a write past list A be noticed.
    static constexpr uint32_t area = 0x80320000;

    ReleasePatch() {
        us::install_routines(us::section_routines(s58::section));
        // Each target its own word; list B's after list A's.
        for (uint32_t i = 0; i < 29; i++) {
            put_u32(targets_a + 4 * i, area + 4 * i);
            // Each value names its list and variant in the top byte and its index in the low bits,
            // so a word from the wrong table or slot cannot pass as the right one.
            put_u32(values_a0 + 4 * i, 0xA0000000 + i);
            put_u32(values_a1 + 4 * i, 0xA1000000 + i);
        }
        for (uint32_t j = 0; j < 4; j++) {
            put_u32(targets_b + 4 * j, area + 0x100 + 4 * j);
            put_u32(values_b0 + 4 * j, 0xB0000000 + j);
            put_u32(values_b1 + 4 * j, 0xB1000000 + j);
        }
    }
};

TEST_F(ReleasePatch, WritesTheVariantsWordsOverTheTargets) {
    // All four values of a two-bit field are tried. Variants 0 and 1 have value lists; 2 and 3
    // must leave every target as it was.
    for (uint32_t variant = 0; variant < 4; variant++) {
        SCOPED_TRACE(variant);
        // The filler is laid down again for each variant, or the words written for the previous
        // one would remain. 0x110 bytes reach just past list B's last word.
        for (uint32_t i = 0; i < 0x110; i += 4)
            put_u32(area + i, 0x5A5A5A5A);
        // The variant sits in the top two bits. The low bits are deliberately not zero, so the
        // routine has to shift them away: variant 1 gives 0x40123456.
        put_u32(0x8013DF08, variant << 30 | 0x00123456);
        run(us::frontend::fn::apply_release_patches);
        for (uint32_t i = 0; i < 29; i++)
            EXPECT_EQ(u32(area + 4 * i), variant == 0 ? 0xA0000000 + i : variant == 1 ? 0xA1000000 + i : 0x5A5A5A5Au) << i;
        for (uint32_t j = 0; j < 4; j++)
            EXPECT_EQ(u32(area + 0x100 + 4 * j), variant == 0 ? 0xB0000000 + j : variant == 1 ? 0xB1000000 + j : 0x5A5A5A5Au) << j;
        EXPECT_EQ(u32(area + 29 * 4), 0x5A5A5A5Au) << "nothing past list A";
    }
}

TEST_F(ReleasePatch, AnUnalignedTargetEndsNamingTheRoutine) {
    support::FatalThrowScope fatal;
    // Entry 2 of list B now holds an address that is not a multiple of four, which a word store
    // cannot take. The entries before it stay valid.
    put_u32(targets_b + 8, area + 0x102);
    // The table routine is run directly with variant 1, so the status word read by
    // apply_release_patches plays no part.
    EXPECT_FATAL(run(s58::fn::apply_release_patch_table, 1u), 1, "apply_release_patch_table");
}

// Shared memory for two unrelated groups of routines: a sprite linked to its motion block for the
// menu, and two record buffers 0x100 apart for the 56-byte player records.
class GroupRHelpers : public us_test::GameTest {
protected:
    static constexpr uint32_t sprite = 0x80380200, motion = 0x80380300, a = 0x80381000, b = 0x80381100;
    GroupRHelpers() {
        us::install_routines(us::section_routines(27));
        us::install_routines(us::section_routines(48));
        put_u32(sprite + 0x38, motion);
    }
};

TEST_F(GroupRHelpers, MenuItemSpritesStandAtTheirRowAndOneIsLit) {
    RoutineStub place{us::frontend::fn::set_fe_sprite_position};
    RoutineStub palette{us::gfx2d::fn::set_sprite_palette};
    // The return value 9 is arbitrary. light_menu_item_sprite is expected to hand it on unchanged,
    // which shows that it returns the update's own result.
    RoutineStub update{us::frontend::fn::update_sprite_no_motion, [](uint8_t*, recomp_context* c) { recomp::write_result(c, 9); }};
    // Row heights are bytes 20 apart, so item 3 stands at 40 + 3 * 20 = 100. One row more than the
    // eight items is filled.
    for (uint32_t i = 0; i < 9; i++)
        put_u8(::us::screens::s27::ram::menu8_label_rows + i, static_cast<uint8_t>(40 + 20 * i));
    put_u8(::us::screens::s27::ram::menu8_cursor.addr, 5);
    for (uint16_t item = 0; item < 8; item++) {
        put_u16(motion + 0x20, item);
        EXPECT_EQ(run(s27::fn::place_menu_item_sprite, sprite), 0u);
        EXPECT_EQ(place.calls().back().arg(0), sprite);
        EXPECT_EQ(place.calls().back().arg(1), 46u);
        EXPECT_EQ(place.calls().back().arg(2), 40u + 20 * item);
        EXPECT_EQ(run(s27::fn::light_menu_item_sprite, 0u, sprite), 9u);
        EXPECT_EQ(palette.calls().back().arg(1), 128u);
        // Only the item equal to the cursor gets 0x73; the other seven get 0x72.
        EXPECT_EQ(palette.calls().back().arg(2), item == 5 ? 0x73u : 0x72u) << item;
        EXPECT_EQ(update.calls().back().arg(1), motion);
    }
}

TEST_F(GroupRHelpers, SamePlayerIdentityAndRoleBits) {
    // Neighbouring bytes differ, and the largest value is 3 * 55 + 1 = 166, so nothing wraps
    // within a record.
    const auto fill = [this](uint32_t at) {
        for (uint32_t i = 0; i < 56; i++)
            put_u8(at + i, static_cast<uint8_t>(3 * i + 1));
    };
    // A case puts one byte at the same offset in both records and gives the answer expected, 1 for
    // the same player. The byte at +0x2A is compared by class, not by value: up to 33, 34 to 65,
    // and 66 upwards. So 10 and 33 match, while 33 and 34 do not.
    struct Case {
        const char* what;
        uint32_t offset;
        uint8_t value_a, value_b;
        uint32_t same;
    } cases[] = {
        {"equal records", 0x00, 1, 1, 1},
        {"another byte that is not compared", 0x20, 1, 2, 1},
        {"+0x33 differs", 0x33, 1, 2, 0},
        {"a name byte differs", 0x1D, 1, 2, 0},
        {"+0x11 differs", 0x11, 1, 2, 0},
        {"+0x14 differs", 0x14, 1, 2, 0},
        {"+0x2A within one class", 0x2A, 10, 33, 1},
        {"+0x2A across 33 and 34", 0x2A, 33, 34, 0},
        {"+0x2A within the middle class", 0x2A, 34, 65, 1},
        {"+0x2A across 65 and 66", 0x2A, 65, 66, 0},
        {"+0x2A in the top class", 0x2A, 66, 255, 1},
    };
    for (const Case& c : cases) {
        // Both records are refilled for each case, otherwise the difference planted by the case
        // before would still count.
        fill(a);
        fill(b);
        put_u8(a + c.offset, c.value_a);
        put_u8(b + c.offset, c.value_b);
        EXPECT_EQ(run(s48::fn::same_player_identity, a, b), c.same) << c.what;
    }
    // 0xFD ends in binary 101, so the expected 5 shows that the low three bits are kept and the
    // rest dropped.
    put_u8(a + 0x13, 0xFD);
    EXPECT_EQ(run(s48::fn::player_role_low_bits, a), 5u);
}

} // namespace

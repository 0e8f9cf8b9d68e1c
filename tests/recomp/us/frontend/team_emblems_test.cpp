/*
 * Runs front-end routines for team emblems, sprite numbers and rumble pak status against emulated
 * memory that each test seeds itself. The fixture writes a few table entries, and stubs stand in
 * for the callees, so a routine is judged by the arguments it passes on, the value it returns and
 * the bytes it writes. Tables and stubs have to be in place before the routine runs, because the
 * tests look at results only afterwards.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend_test.hpp"
#include "support/call_log.hpp"
#include "us_common/addresses/frontend.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;

constexpr uint32_t emblem_team = 7;

class TeamEmblems : public us_test::SpriteTest {
protected:
    // Lookups are chained: team 7 gives index 3, and index 3 gives image 0x42. Number 5 reads a
    // halfword, hence the offset 2 * 5, and a palette byte at plain offset 5.
    TeamEmblems() {
        put_u8(ram::team_emblem_indices + emblem_team, 3);
        put_u8(ram::emblem_images + 3, 0x42);
        put_u16(ram::number_images + 2 * 5, 0x0123);
        put_u8(ram::number_palette_entries + 5, 0x57);
    }
    uint32_t new_sprite() { return task(run(fn::create_sprite_task, 0x80310000u)).object(); }
};

TEST_F(TeamEmblems, EmblemAndNumberSpritesTakeTheirImagesFromTheTables) {
    support::CallLog log;
    support::RoutineStub& image = log.add(fn::set_sprite_image, "image");
    support::RoutineStub& word30 = log.add(fn::set_sprite_word30, "word30");
    log.add(fn::clear_sprite_word30, "clear word30");
    support::RoutineStub& list = log.add(fn::set_sprite_word30_from_list, "word30 from list");
    support::RoutineStub& palette = log.add(fn::set_sprite_palette, "palette");
    support::RoutineStub reg(fn::get_script_register);
    const uint32_t s = new_sprite();

    run(fn::place_team_emblem_sprite, s, int16_t{-20}, int16_t{30}, uint8_t{emblem_team});
    EXPECT_EQ(log.log(), (std::vector<std::string>{"image", "word30"}));
    EXPECT_EQ(image.calls()[0].arg(0), s);
    EXPECT_EQ(image.calls()[0].arg(1), 10u);
    EXPECT_EQ(image.calls()[0].arg(2), 0x42u);
    EXPECT_EQ(word30.calls()[0].arg(1), ram::emblem_sprite_word);
    EXPECT_EQ(motion(s).start_x().get(), -20);
    EXPECT_EQ(sprite(s).y().get(), 30);

    // 0x105 & 0xFF is 5, the entry the fixture seeded; using the whole value would miss both
    // tables.
    reg.returns(0x105); // the register's low byte is the number
    EXPECT_EQ(run(fn::set_sprite_number_from_register, s), 0u);
    // The log keeps growing over the test, so the emblem's two calls still lead the list and the
    // number's image call is calls()[1].
    EXPECT_EQ(log.log(), (std::vector<std::string>{"image", "word30", "word30 from list", "image", "palette"}));
    EXPECT_EQ(list.calls()[0].arg(1), 9u);
    EXPECT_EQ(list.calls()[0].arg(2), 15u);
    EXPECT_EQ(image.calls()[1].arg(1), 9u);
    EXPECT_EQ(image.calls()[1].arg(2), 0x0123u);
    EXPECT_EQ(palette.calls()[0].arg(1), 0x22u);
    EXPECT_EQ(palette.calls()[0].arg(2), 0x57u);
    run(fn::set_sprite_number, s, int8_t{0});
    EXPECT_EQ(log.log().back(), "clear word30") << "0 only clears the word";
    EXPECT_EQ(log.log().size(), 6u);
}

TEST_F(TeamEmblems, PresentationBytesOfBothSides) {
    put_u8(ram::team_emblem_indices + 9, 4);
    put_u8(ram::emblem_images + 4, 0x33);
    // The 0xEE filler proves that the two leading zeros are written and not left over.
    fill_rdram(ram::presentation_bytes, 0xEE, 10);
    run(fn::set_team_presentation_bytes, uint8_t{emblem_team}, uint8_t{9});
    EXPECT_EQ(bytes(ram::presentation_bytes, 10), (std::vector<uint8_t>{0, 0, 10, 0x42, 10, 0x33, 10, 0x42, 10, 0x33}));
}

// Availability against a table of which controllers count for each players setting.
TEST_F(TeamEmblems, PakAvailabilityFollowsThePlayersSetting) {
    support::RoutineStub paks(fn::init_rumble_paks);
    const int in_play[] = {1, 2, 3, 4, 2, 3, 4, 4, 2}; // settings 0-8
    // Settings -1 (stored as 255) and 9 lie just outside the table, and there the routine must
    // answer 1 whatever the paks report.
    for (int setting = -1; setting <= 9; setting++) {
        put_u8(ram::settings_block, static_cast<uint8_t>(setting));
        for (uint32_t failed = 0; failed < 16; failed++) {
            // The high nibble is set as noise: only bits 0-3 may count, one per controller, with a
            // set bit meaning failure. For setting 1, two controllers count, so failed = 1 still
            // gives 1 but failed = 3 gives 0.
            paks.returns(failed | 0xF0);
            bool available = true;
            if (setting >= 0 && setting <= 8) {
                available = false;
                for (int c = 0; c < in_play[setting]; c++) {
                    available = available || (failed & (1u << c)) == 0;
                }
            }
            EXPECT_EQ(run(fn::is_pak_ready_for_players_setting), available ? 1u : 0u) << setting << " " << failed;
        }
    }
    // 0xE has bit 0 clear and passes although the other three channels failed; 0x1 is the reverse.
    paks.returns(0xE);
    EXPECT_EQ(run(fn::init_paks_check_channel0), 1u);
    paks.returns(0x1);
    EXPECT_EQ(run(fn::init_paks_check_channel0), 0u);
}

TEST_F(TeamEmblems, PakStatusSpritesAndElement) {
    support::RoutineStub table(fn::init_elements_from_table);
    support::RoutineStub single(fn::init_element_with_image);
    const uint32_t t = run(fn::create_sprite_task, 0x80310000u);
    const uint32_t s = task(t).object();
    constexpr uint32_t element = 0x80167BBC;
    put_u32(t + 0x5C, element);
    put_u32(ram::pak_status_missing_image.addr, 0x80400000);
    // Over the two passes each initialiser must be called exactly once, so the shown byte selects
    // one or the other and never both.
    for (uint8_t shown : {1, 0}) {
        put_u8(ram::pak_status_shown.addr, shown);
        run(fn::show_if_byte_8013105e, 0u, s);
        EXPECT_EQ(sprite(s).draw_state().get(), shown);
        run(fn::init_pak_status_element, 0u, s);
    }
    ASSERT_EQ(table.call_count(), 1u);
    EXPECT_EQ(table.calls()[0].arg(0), element);
    EXPECT_EQ(table.calls()[0].arg(1), ram::pak_status_element_table);
    EXPECT_EQ(table.calls()[0].arg(2), 1u);
    ASSERT_EQ(single.call_count(), 1u);
    EXPECT_EQ(single.calls()[0].arg(0), element);
    EXPECT_EQ(single.calls()[0].arg(1), 0u);
    // The image argument is the word stored at the missing-image address, not that address itself.
    EXPECT_EQ(single.calls()[0].arg(4), 0x80400000u);
}

} // namespace

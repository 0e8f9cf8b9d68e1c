// The stadium and match-conditions screen: set-up from the settings block, the carousel's turns
// and wrap, the option grids, the handlers blocked while a roulette runs, the choice stored with
// the home side and the conditions, the roulette through its phases with scripted draws, a full
// task pool, the growing frame box, and the sprite hooks.
#include <gtest/gtest.h>

#include <cstdint>
#include <algorithm>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "screen_test.hpp"
#include "support/call_log.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/match_setup.hpp"
#include "us_common/teams.hpp"

namespace {

namespace fn = us_test::fn;
namespace s43 = us::screens::s43;
namespace ram = us_test::ram;

// In these tests byte 1 holds option A, byte 7 option B and byte 8 the stadium id.
constexpr uint32_t settings = ram::settings_block;
constexpr uint32_t venues = ram::team_venues;
constexpr uint32_t kit_bytes = ram::second_colour_bytes;
// Confirm sets bit 0x08 in one of these two words and clears it in the other.
constexpr uint32_t side_word0 = 0x801A8F74, side_word1 = 0x801AA15C;
constexpr uint32_t team0 = ram::team_records.addr, team1 = 0x801A92B4;
constexpr uint32_t sprite = 0x80301000, motion = 0x80301100;
// Stadium ids of the ten positions.
constexpr uint8_t stadium_ids[10] = {40, 41, 42, 43, 44, 45, 46, 47, 48, 49};

// Memory is read as unsigned bytes, while the carousel runs from -9 to 9 and option A can be -1;
// 0xFD must read as -3.
int8_t s8(uint8_t v) { return static_cast<int8_t>(v); }

// Runs the section's routines directly, with no frames passing. Each table gets its own range of
// values, so a result tells both the table and the index it came from: image 61 is carousel entry
// 1, image 86 is banner entry 6. A test stubs the engine routines that its handler or hook calls.
class StadiumScreen : public us_test::ScreensTest {
protected:
    StadiumScreen() {
        us::install_routines(us::section_routines(s43::section));
        for (uint32_t i = 0; i < 10; i++) {
            put_u8(s43::ram::stadium_table.addr + i, stadium_ids[i]);
            put_u8(s43::ram::carousel_images.addr + i, static_cast<uint8_t>(60 + i));
            put_u16(s43::ram::carousel_slot_y.addr + 2 * i, static_cast<uint16_t>(100 + 10 * i));
            put_u8(s43::ram::banner_images.addr + i, static_cast<uint8_t>(80 + i));
            put_u8(s43::ram::banner_palette_banks.addr + i, static_cast<uint8_t>(20 + i));
            put_u8(s43::ram::banner_palette_codes.addr + i, static_cast<uint8_t>(30 + i));
        }
        // The hooks reach the motion block through this pointer in the sprite, so it must be set
        // before any hook runs.
        put_u32(sprite + 0x38, motion);
    }
    int8_t carousel() const { return s8(u8(s43::ram::stadium_carousel.addr)); }
    // One byte for each side; either one alone is enough to block the handlers.
    void busy(uint8_t side0, uint8_t side1) {
        put_u8(s43::ram::roulette_busy.addr, side0);
        put_u8(s43::ram::roulette_busy.addr + 1, side1);
    }
};

// Set-up looks the stored id up in the stadium table and turns the carousel so that the selected
// slot, four places on, shows it: position 3 needs carousel 9, since (9 + 4) % 10 = 3.
TEST_F(StadiumScreen, SetUpTurnsTheCarouselToTheStoredStadium) {
    support::RoutineStub side0(fn::reset_side0_setup), screen(fn::reset_front_end_screen), sprites(fn::create_sprite_task);
    support::RoutineStub repeat(fn::set_input_repeat), flag(fn::set_front_end_flag_08), draw(us::frontend::shared::fn::reset_draw_states_0_4);
    support::RoutineStub l0(us::frontend::shared::fn::setup_screen_layer_0), l34(us::frontend::shared::fn::setup_screen_layers_3_4);
    support::RoutineStub l12(us::frontend::shared::fn::setup_screen_layers_1_2), finish(fn::finish_screen_entry_effect);
    support::RoutineStub entry(fn::begin_screen_entry);
    struct Case {
        uint8_t stadium;
        int8_t position_before, position, carousel;
    };
    // Id 77 is not in the table, so the position keeps its former 6 and the carousel follows it to
    // 2. The other cases start from a different position, so a match proves that it was written.
    for (const Case c : {Case{40, 7, 0, 6}, Case{43, 0, 3, 9}, Case{44, 0, 4, 0}, Case{49, 0, 9, 5}, Case{77, 6, 6, 2}}) {
        SCOPED_TRACE(int(c.stadium));
        put_u8(settings + 8, c.stadium);
        put_u8(settings + 1, 0xFF);
        put_u8(settings + 7, 2);
        put_u8(s43::ram::stadium_position.addr, static_cast<uint8_t>(c.position_before));
        // The busy bytes and the done bits start dirty, to show that set-up clears what an earlier
        // visit to the screen left behind.
        busy(1, 1);
        put_u8(s43::ram::frame_box_done.addr, 15);
        run(s43::fn::stadium_screen_setup);
        EXPECT_EQ(s8(u8(s43::ram::stadium_position.addr)), c.position);
        EXPECT_EQ(carousel(), c.carousel);
        EXPECT_EQ((c.carousel + 4) % 10, c.position) << "the selected slot shows it";
        EXPECT_EQ(s8(u8(s43::ram::stadium_option_a.addr)), -1);
        EXPECT_EQ(u8(s43::ram::stadium_option_b.addr), 2);
        EXPECT_EQ(bytes(s43::ram::roulette_busy.addr, 2), (std::vector<uint8_t>{0, 0}));
        EXPECT_EQ(u8(s43::ram::frame_box_done.addr), 0);
        // Four big-endian halfwords: left 220, top 125, right 232 and bottom 137, a box of 12 by
        // 12 pixels from which the growth starts.
        EXPECT_EQ(bytes(s43::ram::frame_box.addr, 8), (std::vector<uint8_t>{0, 220, 0, 125, 0, 232, 0, 137}));
        EXPECT_EQ(u8(us::frontend::shared::ram::screen_layer_flags.addr), 3);
        EXPECT_EQ(u16(0x8013DF14), 1);
        EXPECT_EQ(screen.calls().back().arg(0), s43::ram::stadium_screen_data);
        EXPECT_EQ(sprites.calls().back().arg(0), s43::ram::stadium_sprite_graphic);
        // The entry routine is handed the address of the frame step, which the road tests below
        // wait for.
        EXPECT_EQ(entry.calls().back().arg(0), s43::fn::stadium_screen_frame_step.addr.vram);
    }
}

// The value is an offset modulo ten, kept signed: up takes one away, down adds one, and a step
// past 9 in either direction gives 0 instead of 10 or -10.
TEST_F(StadiumScreen, TheCarouselTurnsWithinNineEitherWayAndComesBackToZero) {
    support::SoundRequestLog sounds(fn::request_sound);
    support::RoutineStub flag_a(fn::set_fe_flag_a);
    put_u8(s43::ram::stadium_carousel.addr, 0);
    for (int i = 1; i <= 9; i++) {
        run(s43::fn::stadium_turn_up);
        EXPECT_EQ(carousel(), -i);
    }
    run(s43::fn::stadium_turn_up);
    EXPECT_EQ(carousel(), 0) << "the same stadium -10 would show";
    put_u8(s43::ram::stadium_carousel.addr, 8);
    run(s43::fn::stadium_turn_down);
    EXPECT_EQ(carousel(), 9);
    run(s43::fn::stadium_turn_down);
    EXPECT_EQ(carousel(), 0);
    // Ten turns up and two down, the two wrapping turns included: each one sounds and raises flag
    // A.
    EXPECT_EQ(sounds.ids(), std::vector<uint32_t>(12, 258));
    EXPECT_EQ(flag_a.call_count(), 12u);
    EXPECT_EQ(flag_a.calls().back().arg(0), 1u);
}

// The handlers work out no neighbour themselves. They pass the cursor, their grid and a direction
// to a shared search and store what it returns.
TEST_F(StadiumScreen, OptionsMoveOnTheirGrids) {
    support::SoundRequestLog sounds(fn::request_sound);
    // Adding ten gives a value that no grid step would, so the 11 found afterwards can only be the
    // search's answer to cursor 1.
    support::RoutineStub neighbour(fn::find_menu_neighbour, [](uint8_t*, recomp_context* c) { c->r2 = static_cast<int32_t>(c->r4) + 10; });
    struct Case {
        const us::routine_id& handler;
        uint32_t option, grid, direction;
    };
    // Option B moves up and down and option A left and right, yet both use the same codes: 2 for
    // up or left, 3 for down or right.
    const Case cases[] = {
        {s43::fn::stadium_option_b_up, s43::ram::stadium_option_b.addr, s43::ram::option_b_grid, 2},
        {s43::fn::stadium_option_b_down, s43::ram::stadium_option_b.addr, s43::ram::option_b_grid, 3},
        {s43::fn::stadium_option_a_left, s43::ram::stadium_option_a.addr, s43::ram::option_a_grid, 2},
        {s43::fn::stadium_option_a_right, s43::ram::stadium_option_a.addr, s43::ram::option_a_grid, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.handler.name);
        put_u8(c.option, 1);
        run(c.handler);
        const auto [cursor, grid, direction] = neighbour.calls().back().args<int8_t, uint32_t, uint8_t>();
        EXPECT_EQ(cursor, 1);
        EXPECT_EQ(grid, c.grid);
        EXPECT_EQ(direction, c.direction);
        EXPECT_EQ(u8(c.option), 11);
    }
    EXPECT_EQ(sounds.ids(), std::vector<uint32_t>(4, 257));
}

TEST_F(StadiumScreen, EveryHandlerButStartWaitsWhileARouletteRuns) {
    support::SoundRequestLog sounds(fn::request_sound);
    support::RoutineStub exit(fn::begin_screen_exit), neighbour(fn::find_menu_neighbour), spawn(fn::spawn_delayed_task);
    support::RoutineStub flag_a(fn::set_fe_flag_a);
    // Each side's byte is tried alone, so a check of only one of them would fail here.
    for (const auto& [side0, side1] : {std::pair<uint8_t, uint8_t>{1, 0}, {0, 1}}) {
        busy(side0, side1);
        put_u8(s43::ram::stadium_carousel.addr, 3);
        put_u8(settings + 8, 0x33);
        // The roulette's own start is in the list too: with a byte set it must not spawn a second
        // task, which the zero count of spawn confirms.
        for (const us::routine_id* h : {&s43::fn::stadium_confirm, &s43::fn::stadium_cancel, &s43::fn::stadium_turn_up,
                                        &s43::fn::stadium_turn_down, &s43::fn::stadium_option_b_up, &s43::fn::stadium_option_b_down,
                                        &s43::fn::stadium_option_a_left, &s43::fn::stadium_option_a_right,
                                        &s43::fn::stadium_start_roulette}) {
            run(*h);
        }
        EXPECT_EQ(carousel(), 3);
        EXPECT_EQ(u8(settings + 8), 0x33);
    }
    EXPECT_TRUE(sounds.ids().empty());
    // The sum is zero only if none of the four was called. Together with the unchanged carousel
    // and stadium byte, it shows that a blocked handler returns before it has any effect.
    EXPECT_EQ(exit.call_count() + neighbour.call_count() + spawn.call_count() + flag_a.call_count(), 0u);
}

// One set of inputs for the choice of side: the home stadiums of the two teams, their kit bytes,
// and the side whose word must end with bit 0x08 set.
struct HomeCase {
    uint8_t home0, home1, kit0, kit1;
    uint32_t home_side;
};

// Confirm copies the screen's choices to the settings block, decides which side's word gets bit
// 0x08, clears the layer flags, then passes the conditions on and leaves the screen with exit
// argument 1. Cancel leaves with 0 and writes none of this.
TEST_F(StadiumScreen, ConfirmStoresTheChoiceTheHomeSideAndTheConditions) {
    support::CallLog calls;
    calls.add(fn::request_sound_256, "256");
    calls.add(fn::reset_bytes_8013087a, "reset");
    calls.add_with_args(fn::set_match_conditions, "conditions", 4);
    calls.add(fn::decide_parameter_set_flag, "flag");
    calls.add_with_args(fn::begin_screen_exit, "exit", 1);
    // The team bytes index the venue table, so the two teams' home stadiums are set at venues + 5
    // and venues + 6.
    put_u8(team0, 5);
    put_u8(team1, 6);
    // The chosen stadium is 47. A match with home0 gives 1 and is tested first; a match with home1
    // gives 0. With no match the kit bytes decide, and only kit0 = 1 with kit1 = 0 gives 0. Rows
    // two and three carry kit bytes that would give the opposite answer, so they show that the
    // venue comes before the kits.
    const HomeCase cases[] = {
        {47, 47, 0, 0, 1}, // the home of both: side 1, the first test wins
        {47, 12, 1, 0, 1}, {12, 47, 0, 0, 0}, {12, 13, 0, 0, 1},
        {12, 13, 0, 1, 1}, {12, 13, 1, 0, 0}, {12, 13, 1, 1, 1},
    };
    for (const HomeCase& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::vector<int>{c.home0, c.home1, c.kit0, c.kit1}));
        put_u8(venues + 5, c.home0);
        put_u8(venues + 6, c.home1);
        put_u8(kit_bytes, c.kit0);
        put_u8(kit_bytes + 1, c.kit1);
        // Each word starts with bit 0x08 opposite to what is expected, so both the setting and the
        // clearing are seen. The other bits, such as 0xF1, must come through unchanged.
        put_u32(side_word0, c.home_side == 0 ? 0x01 : 0xF9);
        put_u32(side_word1, c.home_side == 1 ? 0x10 : 0x18);
        put_u8(us::frontend::shared::ram::screen_layer_flags.addr, 3);
        busy(0, 0);
        // Confirm takes the stadium from this position, not from the carousel: position 7 is id
        // 47.
        put_u8(s43::ram::stadium_position.addr, 7);
        put_u8(s43::ram::stadium_option_a.addr, 0xFF);
        put_u8(s43::ram::stadium_option_b.addr, 2);
        run(s43::fn::stadium_confirm);
        EXPECT_EQ(u8(settings + 1), 0xFF);
        EXPECT_EQ(u8(settings + 7), 2);
        EXPECT_EQ(u8(settings + 8), 47);
        EXPECT_EQ(u8(us::frontend::shared::ram::screen_layer_flags.addr), 0);
        EXPECT_EQ(u32(side_word0), c.home_side == 0 ? 0x09u : 0xF1u);
        EXPECT_EQ(u32(side_word1), c.home_side == 1 ? 0x18u : 0x10u);
        // The log also fixes the order: the conditions are set before the flag is decided, and the
        // exit comes last. Option A arrives sign-extended, as -1 and not 255.
        EXPECT_EQ(calls.take(), (std::vector<std::string>{"256", "reset", "conditions(47,6,-1,2)", "flag", "exit(1)"}));
    }
    // Cancel leaves the settings and the layer byte as they are.
    put_u8(settings + 8, 0x21);
    put_u8(us::frontend::shared::ram::screen_layer_flags.addr, 3);
    // Added for the cancel half only, to show that cancel asks for no sound.
    support::SoundRequestLog sounds(fn::request_sound);
    run(s43::fn::stadium_cancel);
    EXPECT_EQ(calls.take(), (std::vector<std::string>{"exit(0)"}));
    EXPECT_EQ(u8(settings + 8), 0x21);
    EXPECT_EQ(u8(us::frontend::shared::ram::screen_layer_flags.addr), 3);
    EXPECT_TRUE(sounds.ids().empty());
}

// The busy byte may be set only once a task exists, because it is the task that clears it at its
// end. Were it set after a failed spawn, nothing would clear it and the screen could not be left.
TEST_F(StadiumScreen, AFullTaskPoolStartsNoRouletteAndLeavesTheHandlersOpen) {
    // Stands for a pool with no task to give.
    support::RoutineStub spawn(fn::spawn_delayed_task);
    busy(0, 0);
    put_u8(ram::current_side.addr, 1);
    run(s43::fn::stadium_start_roulette);
    EXPECT_EQ(spawn.call_count(), 1u);
    EXPECT_EQ(bytes(s43::ram::roulette_busy.addr, 2), (std::vector<uint8_t>{0, 0}));
    support::RoutineStub exit(fn::begin_screen_exit);
    run(s43::fn::stadium_cancel);
    EXPECT_EQ(exit.call_count(), 1u);
}

// A pick draws the carousel and both options together and repeats all three until the carousel
// differs from its present value, so that each pick can be seen to move.
TEST_F(StadiumScreen, ARandomPickAlwaysChangesTheCarousel) {
    // The carousel stands at 3, so three draws are refused and the 8 is taken. The last value must
    // differ from the starting one: a fifth draw would read past the end of this list.
    std::vector<uint32_t> carousel_draws = {3, 3, 3, 8};
    size_t next = 0;
    std::vector<uint32_t> asked;
    support::RoutineStub draw(fn::get_random_below_u16, [&](uint8_t*, recomp_context* c) {
        // Only the carousel draws below 10. The options draw below 4 and below 3 and get their
        // highest values here, 3 and 2.
        const auto n = static_cast<uint16_t>(c->r4);
        asked.push_back(n);
        c->r2 = n == 10 ? static_cast<int32_t>(carousel_draws[next++]) : n - 1;
    });
    support::RoutineStub flag_a(fn::set_fe_flag_a);
    support::RoutineStub sound(fn::request_sound_727);
    // A roulette task in phase 1 whose next frame makes a pick.
    constexpr uint32_t task = 0x80302000;
    put_u8(s43::ram::stadium_carousel.addr, 3);
    // The limits are halfwords indexed by phase, so + 2 is phase 1. A frame limit of 0 makes a
    // pick due on every frame, and a pick limit of 5 keeps the phase from ending here.
    put_u16(s43::ram::roulette_pick_limits.addr + 2, 5);
    put_u16(s43::ram::roulette_frame_limits.addr + 2, 0);
    put_u16(task + 0x38, 0);
    put_u16(task + 0x3A, 1);
    put_u16(task + 0x3C, 0);
    put_u16(task + 0x3E, 0);
    run(s43::fn::func_802BA2BC_ovl_46BA00, task);
    EXPECT_EQ(carousel(), 8);
    EXPECT_EQ(u8(s43::ram::stadium_option_a.addr), 3);
    EXPECT_EQ(u8(s43::ram::stadium_option_b.addr), 2);
    // Four rounds of carousel, option A and option B: a refused carousel value does not stop the
    // two option draws that follow it.
    EXPECT_EQ(asked, (std::vector<uint32_t>{10, 4, 3, 10, 4, 3, 10, 4, 3, 10, 4, 3}));
    // Flag A is raised in every round, the refused ones included, while the sound comes once for
    // the whole pick.
    EXPECT_EQ(flag_a.call_count(), 4u);
    EXPECT_EQ(sound.call_count(), 1u);
    // However many rounds it took, the task counts a single pick.
    EXPECT_EQ(u16(task + 0x3C), 1);
}

// The hooks turn the carousel and the options into images, palettes, positions and colours. They
// share one sprite and one motion block here, so each step starts from the bytes that the steps
// before it left.
TEST_F(StadiumScreen, SpriteHooksFollowTheCarouselAndOptions) {
    support::RoutineStub image(fn::set_sprite_image), update(fn::update_sprite), position(fn::set_fe_sprite_position);
    support::RoutineStub palette(fn::point_sprite_palette), word30(fn::set_sprite_word30), rgb(fn::set_sprite_rgb);
    support::RoutineStub script(fn::start_sprite_script);
    const auto image_args = [&image] { return image.calls().back().args<uint32_t, uint32_t, uint32_t>(); };

    put_u8(s43::ram::stadium_carousel.addr, static_cast<uint8_t>(-3));
    run(s43::fn::carousel_image_hook, 0, sprite);
    // The selected slot's hook also writes the position that confirm later stores: (-3 + 4) mod 10
    // = 1, and so image 60 + 1.
    EXPECT_EQ(u8(s43::ram::stadium_position.addr), 1);
    EXPECT_EQ(image_args(), std::make_tuple(sprite, 18u, 61u));
    EXPECT_EQ(update.calls().back().arg(0), sprite);
    EXPECT_EQ(update.calls().back().arg(1), motion);

    put_u8(s43::ram::stadium_carousel.addr, static_cast<uint8_t>(-9));
    // The tag in the motion block is the slot's number. It picks the height from the slot table,
    // 100 + 10 * 7 = 170, whichever stadium the slot shows.
    put_u16(motion + 0x20, 7);
    run(s43::fn::carousel_slot_hook, 0, sprite);
    EXPECT_EQ(image_args(), std::make_tuple(sprite, 18u, 68u)) << "(7 - 9) mod 10 = 8";
    EXPECT_EQ((position.calls().back().args<uint32_t, int16_t, int16_t>()), std::make_tuple(sprite, int16_t{385}, int16_t{170}));

    // The banner of the selected stadium, in front for tag 0.
    put_u8(s43::ram::stadium_carousel.addr, 2);
    for (const uint16_t tag : {uint16_t{0}, uint16_t{3}}) {
        put_u16(motion + 0x20, tag);
        EXPECT_EQ(run(s43::fn::stadium_banner_hook, sprite), 0u);
        // Carousel 2 selects position (2 + 4) % 10 = 6, which gives banner 80 + 6, palette bank 20
        // + 6 and code 30 + 6.
        EXPECT_EQ(image_args(), std::make_tuple(sprite, 36u, 86u));
        EXPECT_EQ(u8(sprite + 5), tag == 0 ? 5 : 4);
        EXPECT_EQ((palette.calls().back().args<uint32_t, uint32_t, uint32_t>()), std::make_tuple(sprite, 26u, 36u));
    }
    // The turn: only with flag B 1 and flag A 1; front slides out, back comes in.
    bool a = false, b = false;
    support::RoutineStub test_a(fn::test_fe_flag_a, [&a](uint8_t*, recomp_context* c) { c->r2 = a && c->r4 == 1; });
    support::RoutineStub test_b(fn::test_fe_flag_b, [&b](uint8_t*, recomp_context* c) { c->r2 = b && c->r4 == 1; });
    // Byte 5 tells the two banners apart: 5 is the one in front, 4 the one behind.
    put_u8(sprite + 5, 5);
    run(s43::fn::stadium_banner_turn_hook, 0, sprite);
    a = true;
    run(s43::fn::stadium_banner_turn_hook, 0, sprite);
    EXPECT_EQ(script.call_count(), 0u);
    EXPECT_EQ(u8(sprite + 5), 5);
    b = true;
    // The front banner starts the script that takes it out and becomes the back one, so the next
    // run on the same sprite goes through the other branch.
    run(s43::fn::stadium_banner_turn_hook, 0, sprite);
    EXPECT_EQ(script.calls().back().arg(1), s43::ram::banner_script_out);
    EXPECT_EQ(u8(sprite + 5), 4);
    // Only the banner coming in gets a new image; the one going out keeps the old stadium until it
    // is gone.
    const size_t images = image.call_count();
    run(s43::fn::stadium_banner_turn_hook, 0, sprite);
    EXPECT_EQ(script.calls().back().arg(1), s43::ram::banner_script_in);
    EXPECT_EQ(u8(sprite + 5), 5);
    EXPECT_EQ(image.call_count(), images + 1);
    // A sprite that is neither 4 nor 5 is left alone even with both flags raised.
    put_u8(sprite + 5, 2);
    run(s43::fn::stadium_banner_turn_hook, 0, sprite);
    EXPECT_EQ(u8(sprite + 5), 2);
    // Seven matches one update for each run of the carousel, slot and turn hooks: 1 + 1 + 5. The
    // turn hook's count includes the runs in which no turn began.
    EXPECT_EQ(update.call_count(), 7u);

    for (const uint8_t tag : {uint8_t{4}, uint8_t{3}}) {
        put_u8(sprite + 0x21, tag);
        EXPECT_EQ(run(s43::fn::stadium_brightness_hook, sprite), 0u);
        // Tag 4 marks the selected slot at full brightness; the other tag is dimmed to 140 in all
        // three channels.
        const uint32_t grey = tag == 4 ? 255 : 140;
        EXPECT_EQ((rgb.calls().back().args<uint32_t, uint8_t, uint8_t, uint8_t>()),
                  std::make_tuple(sprite, uint8_t(grey), uint8_t(grey), uint8_t(grey)));
    }

    for (uint32_t i = 0; i < 4; i++) {
        put_u32(s43::ram::option_a_images.addr + 4 * i, 0xA0 + i);
    }
    for (uint32_t i = 0; i < 3; i++) {
        put_u32(s43::ram::option_b_images.addr + 4 * i, 0xB0 + i);
    }
    // The values go one step beyond both tables on either side. Anything out of range shows entry
    // 0, as -1 and 4 do for option A and 3 does for option B, whose table has only three entries.
    for (const int8_t v : {int8_t{-1}, int8_t{0}, int8_t{1}, int8_t{2}, int8_t{3}, int8_t{4}}) {
        put_u8(s43::ram::stadium_option_a.addr, static_cast<uint8_t>(v));
        put_u8(s43::ram::stadium_option_b.addr, static_cast<uint8_t>(v));
        run(s43::fn::option_a_image_hook, 0, sprite);
        EXPECT_EQ(word30.calls().back().arg(1), 0xA0u + (v >= 1 && v <= 3 ? v : 0)) << int(v);
        run(s43::fn::option_b_image_hook, 0, sprite);
        EXPECT_EQ(word30.calls().back().arg(1), 0xB0u + (v >= 1 && v <= 2 ? v : 0)) << int(v);
    }

    // The step is 10 and stops at 255: 244 still gets the full step, 245 just reaches the top, and
    // 255 stays there where a plain byte addition would wrap to 9.
    for (const auto& [from, to] : {std::pair<uint8_t, uint8_t>{0, 10}, {244, 254}, {245, 255}, {255, 255}}) {
        put_u8(sprite + 0x11, from);
        EXPECT_EQ(run(s43::fn::alpha_step_up_hook, 0, sprite), to);
        EXPECT_EQ(u8(sprite + 0x11), to);
    }

    support::RoutineStub mode_bits(fn::set_draw_mode_bits), flag_b(fn::set_fe_flag_b);
    EXPECT_EQ(run(s43::fn::stadium_draw_mode_hook, sprite, motion), 0u);
    EXPECT_EQ((mode_bits.calls().back().args<uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t>()),
              std::make_tuple(sprite, motion, 0u, 2u, 0u, 0u));
    // This hook raises flag B, one half of what the banner turn waits for. The carousel handlers
    // and the roulette's picks raise flag A, the other half.
    EXPECT_EQ(flag_b.calls().back().arg(0), 1u);
}

// The screen as a boot reaches it, with the roulette running as a task of its own.
class StadiumScreenRoad : public us_test::ScreenHarness {
protected:
    // Table values are stored high byte first, as the game reads them: 2 becomes 00 02.
    static std::vector<uint8_t> halfwords(std::initializer_list<uint16_t> values) {
        std::vector<uint8_t> out;
        for (uint16_t v : values) {
            out.push_back(static_cast<uint8_t>(v >> 8));
            out.push_back(static_cast<uint8_t>(v));
        }
        return out;
    }
    StadiumScreenRoad() {
        // A handler's place in this table ties it to its input, so the entries that do nothing
        // must stay to keep the later ones, the roulette's start among them, in their places.
        put_handlers(s43::section, s43::ram::stadium_handlers.addr,
                     {s43::fn::stadium_confirm, s43::fn::stadium_cancel, s43::fn::stadium_turn_up, s43::fn::stadium_turn_down,
                      s43::fn::do_nothing_802b9e50, s43::fn::do_nothing_802b9e58, s43::fn::do_nothing_802b9e60,
                      s43::fn::do_nothing_802b9e68, s43::fn::do_nothing_802b9e70, s43::fn::stadium_option_b_up,
                      s43::fn::stadium_option_b_down, s43::fn::stadium_option_a_left, s43::fn::stadium_option_a_right,
                      s43::fn::stadium_start_roulette, s43::fn::do_nothing_802ba058});
        put_section_bytes(s43::section, s43::ram::stadium_table.addr, std::vector<uint8_t>(stadium_ids, stadium_ids + 10));
        // Phase k: (picks[k] + 1) picks, one every (frames[k] + 1) frames.
        put_section_bytes(s43::section, s43::ram::roulette_pick_limits.addr, halfwords({0, 2, 1, 1, 1, 0, 2, 0}));
        put_section_bytes(s43::section, s43::ram::roulette_frame_limits.addr, halfwords({0, 0, 1, 2, 3, 4, 5, 0}));
        load_group(fn::load_scene_group_s, {41, 42, 43});
        note_calls(sound_727_, "727");
        // Keeps the left, top and right edges of the latest clip window. The bottom edge is not
        // caught here, so the box test reads it from memory. The list stays empty until the first
        // call.
        clip_.does([this](uint8_t*, recomp_context* c) {
            box_ = {static_cast<int16_t>(c->r5), static_cast<int16_t>(c->r6), static_cast<int16_t>(c->r7)};
        });
    }

    us_test::ScreenRoadStubs road_;
    support::RoutineStub files_a_{fn::queue_frame_entry_1be4c8};
    support::RoutineStub files_b_{fn::queue_frame_entry_1be4d0};
    support::RoutineStub clip_{fn::set_clip_window};
    support::RoutineStub sound_727_{fn::request_sound_727};
    support::RoutineStub flag_a_{fn::set_fe_flag_a};
    int8_t carousel_of() const { return s8(u8(s43::ram::stadium_carousel.addr)); }
    std::vector<int16_t> box_;
};

// Runs the real frame step for 60 frames, noting the box and the done bits after each, then finds
// the first frame that moved and measures the rest from there. The exact length of the delay may
// thus differ by a frame.
TEST_F(StadiumScreenRoad, TheBoxGrowsOnceToItsFullSize) {
    put_u8(settings + 8, 45);
    enter_until(s43::fn::stadium_screen_entry_b, s43::fn::stadium_screen_frame_step);
    EXPECT_EQ(u8(s43::ram::stadium_position.addr), 5);
    std::vector<std::vector<int16_t>> boxes;
    std::vector<uint8_t> done;
    for (int i = 0; i < 60; i++) {
        frames(1);
        boxes.push_back(box_);
        done.push_back(u8(s43::ram::frame_box_done.addr));
    }
    // Ten frames of delay at the start size, then two pixels a frame along every edge.
    const auto first_move = std::find_if(boxes.begin(), boxes.end(), [](const std::vector<int16_t>& b) { return b[0] != 220; });
    ASSERT_NE(first_move, boxes.end());
    const auto at = static_cast<size_t>(first_move - boxes.begin());
    EXPECT_GE(at, 9u);
    EXPECT_LE(at, 10u);
    EXPECT_EQ(boxes[at - 1], (std::vector<int16_t>{220, 125, 232}));
    EXPECT_EQ(boxes[at], (std::vector<int16_t>{218, 123, 234}));
    // The thirtieth step: 220 - 60 = 160, 125 - 60 = 65 and 232 + 60 = 292.
    EXPECT_EQ(boxes[at + 29], (std::vector<int16_t>{160, 65, 292}));
    EXPECT_EQ(done[at + 29], 0);
    // The bits come one frame after the last step, when each edge is found at its goal. All four
    // edges travel 60 pixels, so their bits come together as 15.
    EXPECT_EQ(done[at + 30], 15) << "each edge's bit once it has arrived";
    // Some twenty frames later the box has not moved again.
    EXPECT_EQ(boxes.back(), (std::vector<int16_t>{160, 65, 292}));
    // The bottom edge, 137 + 60.
    EXPECT_EQ(static_cast<int16_t>(u16(s43::ram::frame_box.addr + 6)), 197);
}

// Starts the roulette with a key press, lets it run to its end and compares the frames of its pick
// sounds with a small model of the phases. Afterwards the handlers must answer again, and A must
// store what was picked.
TEST_F(StadiumScreenRoad, TheRoulettePicksThroughItsPhasesThenHandsBackTheHandlers) {
    // Carousel draws run 1, 2, 3, ... so every pick changes it; options count 0, 1, 2, ...
    uint32_t carousel_draw = 0, option_draw = 0;
    support::RoutineStub draw(fn::get_random_below_u16, [&](uint8_t*, recomp_context* c) {
        const auto n = static_cast<uint16_t>(c->r4);
        // Successive carousel draws always differ, so no pick has to draw again and the count of
        // picks equals the count of carousel draws.
        c->r2 = n == 10 ? static_cast<int32_t>(++carousel_draw % 10) : static_cast<int32_t>(option_draw++ % n);
    });
    put_u8(settings + 8, 44); // position 4, carousel 0: the roulette slot shows stadium 5
    enter_until(s43::fn::stadium_screen_entry_a, s43::fn::stadium_screen_frame_step);
    ASSERT_EQ(carousel_of(), 0);
    events.clear();
    // The press takes effect in the next frame, so pick times are counted from there.
    const int pressed = frame + 1;
    press(0x1000); // Start
    EXPECT_EQ(u8(s43::ram::roulette_busy.addr), 1);
    // A and the D-pad wait while it runs.
    press(us_test::pad_a);
    press(us_test::pad_up);
    // The model ends at frame 40 after Start, so 60 more frames are enough for the whole run.
    frames(60);
    std::vector<int> picks;
    for (const std::string& e : events) {
        if (e.rfind("727@", 0) == 0) {
            picks.push_back(std::stoi(e.substr(4)) - pressed);
        }
    }
    // A model of the phases: the task's first frame comes two frames after Start and sets the
    // frame count so the first pick comes at once.
    std::vector<int> expected;
    {
        const int pick_limits[] = {0, 2, 1, 1, 1, 0, 2, 0};
        const int frame_limits[] = {0, 0, 1, 2, 3, 4, 5, 0};
        int phase = 0, count = 0, since = 0, carousel = 0, t = 2;
        // What the roulette's slot shows at Start, (0 + 5) % 10.
        const int start = 5;
        for (; phase < 7; t++) {
            if (phase == 0) {
                // Far above every frame limit, so the first frame of phase 1 already makes a pick.
                since = 4095;
                phase = 1;
                continue;
            }
            // Phase 6 goes on only while the slot still shows what it did at Start. Phases 1 to 5
            // make 3 + 2 + 2 + 2 + 1 = 10 picks, which bring the carousel back to 0, so this run
            // needs one more pick. That sets it to 1, and (1 + 5) % 10 = 6 ends the run.
            if (phase == 6 && (carousel + 5) % 10 != start) {
                break;
            }
            // Moving to the next phase uses up a frame of its own, in which no pick is made and
            // the frame count does not rise.
            if (count > pick_limits[phase]) {
                count = 0;
                phase++;
                continue;
            }
            // The test is greater than, so limit 0 picks on every frame and limit 4 on every
            // fifth.
            if (++since > frame_limits[phase]) {
                since = 0;
                count++;
                carousel = static_cast<int>((expected.size() + 1) % 10);
                expected.push_back(t);
            }
        }
    }
    ASSERT_EQ(picks.size(), expected.size());
    ASSERT_FALSE(picks.empty());
    EXPECT_GE(picks[0], 1);
    EXPECT_LE(picks[0], 4) << "the first pick comes as the task starts";
    // Only the distances from the first pick are compared, since its own frame is allowed some
    // play above.
    for (size_t i = 1; i < picks.size(); i++) {
        EXPECT_EQ(picks[i] - picks[0], expected[i] - expected[0]) << "pick " << i;
    }
    EXPECT_EQ(carousel_of(), static_cast<int8_t>(expected.size() % 10));
    EXPECT_EQ(u8(s43::ram::roulette_busy.addr), 0) << "the task ended and cleared its byte";
    // A was pressed while the roulette ran, and no exit may have come from it.
    EXPECT_EQ(std::count_if(events.begin(), events.end(), [](const std::string& e) { return e.rfind("exit", 0) == 0; }), 0);
    // The picked values are stored only by A, the stadium as the selected slot's sprite last
    // showed it.
    {
        // Confirm stores the position, so the hook is run here to bring it into line with the
        // final carousel. The stubs keep the image and update routines off this bare sprite
        // address.
        support::RoutineStub image(fn::set_sprite_image), update(fn::update_sprite);
        run(s43::fn::carousel_image_hook, 0, sprite);
    }
    // After all the picks the settings still hold the stadium from before the roulette.
    EXPECT_EQ(u8(settings + 8), 44);
    const int8_t a = s8(u8(s43::ram::stadium_option_a.addr)), b = s8(u8(s43::ram::stadium_option_b.addr));
    press(us_test::pad_a);
    // With the carousel at 1 the position is 5 and the id stored is 45, which differs from the 44
    // the screen was entered with.
    EXPECT_EQ(u8(settings + 8), stadium_ids[(carousel_of() + 4) % 10]);
    EXPECT_EQ(s8(u8(settings + 1)), a);
    EXPECT_EQ(s8(u8(settings + 7)), b);
}

} // namespace

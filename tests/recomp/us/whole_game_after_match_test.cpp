// The way back from a friendly with the game's own routines: the match's exit leaves the front
// end its entry code and asks for the front-end scene, which loads the front end and starts its
// task world; the entry chain's dispatch goes to the result screen through the library's go-to;
// the screen shows the score and teams of the match that ended; its exit goes back to the front
// end, which takes its save path to the controller pak's save screen. The store of the changed
// items on a real pak image is read back through the game's own pak routines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "after_match_data.hpp"
#include "pak_test.hpp"
#include "us_common/save_image.hpp"
#include "screens/screen_test.hpp"

namespace {

namespace fn = us_test::fn;
namespace s31 = us_test::s31;
namespace am = us_test::after_match;
namespace spd = synthetic_image::prematch;

constexpr uint32_t result_table = am::result_table;

// The state at the final whistle written by the test, on the synthetic image; the boot left the
// 3D engine's heap.
class AfterAFriendly : public am::AfterMatchScreens<us_test::ConsoleFrames<us_test::SectionBootTest>> {
protected:
    AfterAFriendly() {
        run(us::scene3d::fn::init_engine_heap, us::scene3d::ram::bump_heap_base, us::scene3d::ram::bump_heap_bytes);
        // The main thread's start left the graphics frames, the controllers, the scheduler and the
        // sound system (from the whole image, before a test's image is cut short).
        run(fn::init_gfx_frames);
        run(fn::init_controllers);
        start_console_frames();
    }

    // From the final whistle of `end`: the friendly's full-time exit (the one the end of the
    // match closes with) leaves the entry code the front end's exit took from the table of codes
    // by mode before the match, and asks for the front-end scene; then the way to the result
    // screen's frame step.
    void to_result_screen(const am::FriendlyEnd& end) {
        am::write_friendly_end(rdram, end);
        run(fn::set_entry_code_from_mode);
        run(fn::finish_match_to_front_end);
        EXPECT_EQ(u16(us::engine::ram::fe_entry_code.addr), spd::full_time_entry_code);
        EXPECT_EQ(u8(am::requested_scene), am::front_end_scene);
        front_end_scene_to_result_screen(spd::full_time_result_go_to, spd::full_time_result_successors);
    }
};

TEST_F(AfterAFriendly, TheResultScreenShowsTheScoreAndTheSaveToThePakReadsBack) {
    // Team 0 (id 12) won 2-1 after 1-1 at half time, kicking towards the right.
    ASSERT_NO_FATAL_FAILURE(to_result_screen({{12, 34}, {2, 1}, {1, 1}, false}));

    // What the screen shows: team 1 drawn on the left (team 0's side bit clear), the goals per
    // team and per half, the winner and the length of the goal list; one emblem per display side.
    expect_result_shows({
        {"team on display side 0", 0x03, 1, 1}, {"team on display side 1", 0x04, 1, 0},
        {"goals of team 0", 0x24, 2, 2},         {"goals of team 1", 0x26, 2, 1},
        {"first half, team 0", 0x28, 2, 1},      {"first half, team 1", 0x2A, 2, 1},
        {"second half, team 0", 0x2C, 2, 1},     {"second half, team 1", 0x2E, 2, 0},
        {"team 0 not the winner", 0x3C, 1, 0},   {"team 1 not the winner", 0x3D, 1, 1},
        {"no shoot-out", 0x01, 1, 0},            {"no forfeit", 0x05, 1, 0xFF},
    });
    EXPECT_EQ(u16(s31::ram::result_goal_count.addr), 3);
    // The final score went into the second half's column of the score table.
    EXPECT_EQ(u16(am::score_table + 2), 2);
    EXPECT_EQ(u16(am::score_table + 10 + 2), 1);

    result_screen_to_save_screen();
    // A pak without the game's note: the check notice (no check yet since power-on), the
    // question to create the note, then the note created and the changed items stored.
    EXPECT_EQ(confirm_until(am::stored), (std::vector<int>{am::check_notice, am::no_note, am::storing}));
    ASSERT_EQ(save_state(), am::stored);
    expect_pak_holds(leave_save_screen());
}

// A pak whose identity block and every copy of it are damaged: every check of it fails, which
// leaves the note counts unknown (-1), so the save screen's own rules end on "no free note"; it
// stores nothing, the player leaves it, and the image file stays as it was.
TEST_F(AfterAFriendly, ADamagedPakEndsOnTheGamesOwnPakErrorPath) {
    prepare_image([](vlm::PakImage& image) {
        for (uint32_t block : {1u, 3u, 4u, 6u}) {
            image[block * 32 + 5] ^= 0x40;
        }
    });
    reopen();
    const std::vector<uint8_t> before = support::read_file(image_file());
    to_result_screen({{7, 8}, {0, 0}, {0, 0}, true});
    result_screen_to_save_screen();
    EXPECT_EQ(confirm_until(am::no_free_note), (std::vector<int>{am::check_notice, am::no_note}));
    ASSERT_EQ(save_state(), am::no_free_note);
    press(us_test::pad_right);
    press(us_test::pad_a);
    EXPECT_EQ(u8(us::frontend::ram::pak_save_pending.addr), 0);
    expect_left_to_after_the_save();
    EXPECT_EQ(support::read_file(image_file()), before);
}

// An image whose result screen's overlay (of scene group P) holds zeros: it arrives as zeros. The
// result screen's set-up still prepares the table from the match, but the display program it
// starts is zeroed, and the sprite interpreter's command word for opcode 0 names no routine: the
// program ends through the lookup naming the address, as any bad code word in game data does.
TEST_F(AfterAFriendly, AnImageWithoutTheResultScreensDataEndsThroughTheLookup) {
    const us::section_row& screen = us::section(s31::section);
    rom.put(screen.rom_start, std::vector<uint8_t>(screen.rom_end - screen.rom_start, 0));
    install_rom();
    EXPECT_FATAL(to_result_screen({{7, 8}, {0, 0}, {0, 0}, true}), 1, "Failed to find function at 0x00000000");
    // The 0-0 draw with team 0 on the left was prepared before the end.
    EXPECT_EQ(bytes(result_table + 0x03, 2), (std::vector<uint8_t>{0, 1}));
    EXPECT_EQ(bytes(result_table + 0x3C, 2), (std::vector<uint8_t>{1, 1}));
}

} // namespace

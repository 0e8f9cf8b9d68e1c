// The paged presentation screen (section 7) and its team graphics loader (section 8): the set-up's
// scene files per mode, the frame routines' timelines of pages, fades, curtain and scene files to
// scene 23, the captions' placers and scrolling, the curtain's fades, and the loader's files and
// copy sources for a database team and a special team. Engine, 2D and kernel routines are
// recorders.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../match_test.hpp"
#include "../section_swap.hpp"
#include "support/call_log.hpp"
#include "support/fatal.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/match.hpp"

namespace {

// The sections' own routines, which share their slot with other sections.
namespace fn {
using namespace us_test::fn;
using namespace us::match::s7::fn;
using namespace us::match::s8::fn;
} // namespace fn
namespace ram = us_test::ram;
using support::CallLog;
using support::RoutineStub;

// The mode and the setting are accessed as single bytes and the snapshot flag as a halfword, so a
// test has to write each one with the matching put_u8 or put_u16.
constexpr uint32_t mode_byte = ram::match_mode.addr, setting_byte = ram::difficulty_setting.addr,
                   snapshot_flag = ram::goal_snapshot_written.addr;
namespace s7 = us::match::s7::ram;
namespace s8 = us::match::s8::ram;
// All three are halfwords. The timer counts down, and the frame that finds it at 1 moves
// page_state on, which lets a test enter a chosen state by writing the state before it with a
// timer of 1.
constexpr uint32_t page_state = s7::page_state.addr, page_timer = s7::page_timer.addr, page_index = s7::page_index.addr;
// The count is also the pool index of the next free sprite. Captions start at 4, above the frame
// in sprite 2 and the curtain in sprite 3, so a count of 4 means no captions. The cursor counts
// script entries, not bytes.
constexpr uint32_t sprite_count = s7::page_sprite_count.addr, layout_cursor = s7::layout_cursor.addr,
                   scene_base = s7::scene_file_base.addr;
constexpr uint32_t curtain_mode = s7::curtain_mode.addr;
// A rectangle is four halfwords. Match mode 6 has one per page, 8 bytes apart, while the other
// modes use the single full_rect for their pages.
constexpr uint32_t framed_rects = s7::framed_rects, full_rect = s7::full_rect;
constexpr uint32_t durations_6 = s7::page_durations_mode_6, durations = s7::page_durations;
constexpr uint32_t script_6 = s7::layout_script_mode_6, script = s7::layout_script;

uint32_t sprite(uint32_t n) { return us_test::ram::sprite_pool.address_of(n); }

class PresentationTest : public us_test::MatchTest {
protected:
    // The log keeps calls in order as text with the given number of arguments, for comparing whole
    // timelines. The image and palette routines are left out of it and have their own stubs,
    // because the tests look up their arguments per sprite and they would clutter the timelines.
    PresentationTest() {
        us_test::load_section_over(rdram, 7, {4, 6});
        // The set-up writes its image table and clip values through this pointer, so it must be
        // set before a routine runs.
        put_u32(ram::game_state_pointer.addr, us::game_state_addr);
        log.add_all({
            {fn::load_scene_file_by_index, "scene", 1},
            {fn::apply_resident_scene_snapshot, "resident", 0},
            {fn::start_fade_level_down, "down", 0},
            {fn::start_fade_level_up, "up", 0},
            {fn::set_viewport, "view", 4},
            {fn::request_scene, "request_scene", 1},
            {fn::reset_all_sprites, "reset_sprites", 0},
            {fn::reset_scene_objects, "reset_objects", 0},
            {fn::reset_effect_table, "reset_effects", 0},
            {fn::request_sound, "sound", 1},
        });
    }
    // Entry k of a layout script.
    void entry(uint32_t at, uint32_t k, uint16_t kind, int16_t position) {
        // An entry is 4 bytes: the kind, then a signed position. In the kind, 0x8000 ends the
        // page, the bits from 0x4000 down to 0x0400 choose a placer, and the low part is the image
        // number. For example, 0x8000 | 0x1000 | 51 is image 51 with the 0x1000 placer as a page's
        // last caption.
        put_u16(at + 4 * k, kind);
        put_u16(at + 4 * k + 2, static_cast<uint16_t>(position));
    }
    CallLog log;
    RoutineStub image{fn::set_sprite_by_id};
    RoutineStub palette{fn::point_sprite_palette_fixed};
    support::FatalThrowScope fatal_throws;
};

// The bases are multiples of seven because a set has seven scene files. In mode 6 a setting of 3
// or more gives base 0 and a lower one 7, whatever the team. In the other modes setting 2 gives 28
// and 3 gives 21, while setting 4 gives 14 for team 106 but stays at 21 for team 105, the last
// database team.
TEST_F(PresentationTest, TheSetUpChoosesTheScreensFirstSceneFileByModeAndSetting) {
    RoutineStub queue{fn::queue_file_list};
    struct base_case {
        uint8_t mode, setting, team;
        uint16_t base;
        uint32_t music;
    };
    // The settings 0xFF and 0xFE check that the byte is compared as signed: they count as -1 and
    // -2 and take the low-setting base. An unsigned comparison would put them with setting 4.
    const base_case cases[] = {
        {6, 3, 0, 0, 38}, {6, 2, 0, 7, 38}, {6, 0xFF, 0, 7, 38},  {6, 4, 110, 0, 38},
        {0, 4, 106, 14, 39}, {1, 4, 105, 21, 39}, {0, 3, 107, 21, 39}, {3, 2, 0, 28, 39}, {0, 0xFE, 110, 28, 39},
    };
    for (const base_case& c : cases) {
        SCOPED_TRACE(testing::Message() << int{c.mode} << " " << int{c.setting} << " " << int{c.team});
        put_u8(mode_byte, c.mode);
        put_u8(setting_byte, c.setting);
        put_u8(ram::team_records.address_of(0), c.team);
        // State and index start at a nonzero value so that the zeros expected below show that the
        // set-up writes them.
        put_u16(page_state, 7);
        put_u16(page_index, 7);
        run(fn::start_section_7_scene);
        EXPECT_EQ(u16(scene_base), c.base);
        EXPECT_EQ(u16(page_state), 0);
        EXPECT_EQ(u16(page_index), 0);
        const std::vector<std::string> seen = log.take();
        EXPECT_EQ(seen, (std::vector<std::string>{"reset_sprites", "sound(" + std::to_string(c.music) + ")"}));
    }
    EXPECT_EQ(us_test::a0(queue.calls().back()), us::match::s7::ram::screen_file_list);
    const uint32_t gs = us::game_state_addr;
    EXPECT_EQ(u32(gs + 0x8954), s7::image_descriptors) << "the section's image table";
    // Eight signed halfwords directly after the 4-byte image table pointer at 0x8954.
    const int16_t clip[8] = {0, 0, 4, 4, 1276, 956, 1272, 952};
    for (uint32_t i = 0; i < 8; i++) {
        EXPECT_EQ(static_cast<int16_t>(u16(gs + 0x8958 + 2 * i)), clip[i]);
    }
}

// Runs frames until scene 23 is requested (or a limit), noting each frame's calls.
std::vector<std::string> run_to_end(PresentationTest& t, CallLog& log, uint32_t limit,
                                    const std::function<void()>& frame) {
    // Each line gets its frame number, counted from 0, so one comparison checks both the order and
    // the timing. The limit turns a screen that never ends into a failed comparison instead of a
    // hang. Calls made after request_scene(23) in the same frame are not reported.
    std::vector<std::string> seen;
    for (uint32_t f = 0; f < limit; f++) {
        frame();
        for (const std::string& line : log.take()) {
            seen.push_back(std::to_string(f) + " " + line);
            if (line == "request_scene(23)") {
                return seen;
            }
        }
    }
    (void)t;
    return seen;
}

TEST_F(PresentationTest, OtherModesRunSixPagesUnderTheCurtainAndFourClosingPages) {
    put_u8(mode_byte, 0);
    put_u16(scene_base, 28);
    for (uint32_t v = 0; v < 4; v++) {
        // The values 1 to 4 are distinct so the trace shows which halfword went where. The
        // viewport call is logged with four arguments, a 0 and the first three halfwords, so the 4
        // does not appear in it.
        put_u16(full_rect + 2 * v, static_cast<uint16_t>(v + 1));
    }
    for (uint32_t p = 0; p < 6; p++) {
        // A page lasts its table value plus 32 frames, here 8 + 32 = 40.
        put_u16(durations + 2 * p, 8); // 40 frames a page with the fades
    }
    for (uint32_t k = 0; k < 10; k++) {
        // Every entry has the end bit, so each page uses exactly one and the final cursor equals
        // the number of pages built.
        entry(script, k, static_cast<uint16_t>(0x8000 | (100 + k)), 300);
    }
    // The curtain calls have their own log and are added after the frame's other calls. The trace
    // therefore gives their frame, but not their order against the view and scene calls of that
    // frame.
    CallLog curtain;
    curtain.add_all({{fn::start_curtain_fade_in, "curtain_in", 1}, {fn::start_curtain_fade_out, "curtain_out", 1}});
    const std::vector<std::string> seen = run_to_end(*this, log, 2000, [&] {
        run(fn::run_paged_screen);
        for (const std::string& line : curtain.take()) {
            log.note(line);
        }
    });
    // The title card, then pages 0-5 of 40 frames from frame 122; the screen fades up at the
    // title's 32nd frame from its end and on page 5, the curtain on pages 0-4.
    std::vector<std::string> want = {"0 down", "90 up"};
    for (uint32_t p = 0; p <= 6; p++) {
        // Page 0 starts at 122, when the title card's 122 frames are over, and page 5 at 322. The
        // pass with p = 6 is the first closing page at 362, which loads the seventh file, 28 + 6 =
        // 34, and is the only one of these to reset the sprites.
        const uint32_t start = 122 + 40 * p;
        const std::string f = std::to_string(start) + " ";
        want.push_back(f + "view(0,1,2,3)");
        want.push_back(f + "scene(" + std::to_string(28 + p) + ")");
        if (p == 0) {
            want.push_back(f + "down");
        } else if (p < 6) {
            want.push_back(f + "curtain_out(8)");
        } else {
            want.push_back(f + "reset_sprites");
            want.push_back(f + "down");
        }
        if (p < 6) {
            // The closing fade starts 32 frames before the page ends: page 0 starts at 122, so its
            // curtain comes in at 130 and page 1 begins at 162. Page 5 uses the screen fade
            // instead, because the closing pages have no curtain.
            want.push_back(std::to_string(start + 8) + (p < 5 ? " curtain_in(8)" : " up"));
        }
    }
    // Four closing pages of 122 frames from frame 362.
    for (uint32_t k = 0; k < 4; k++) {
        // The closing pages start at 362, 484, 606 and 728. Each fades up 32 frames before its
        // end, and the last ends at 728 + 122 = 850, the frame of the final resets and the scene
        // request.
        const uint32_t start = 362 + 122 * k;
        want.push_back(std::to_string(start + 90) + " up");
        if (k < 3) {
            want.push_back(std::to_string(start + 122) + " down");
        }
    }
    for (const char* end : {" reset_objects", " reset_effects", " request_scene(23)"}) {
        want.push_back("850" + std::string(end));
    }
    EXPECT_EQ(seen, want);
    // Pages 0 to 5 and the four closing pages make indices 0 to 9, with no step past the last one.
    EXPECT_EQ(u16(page_index), 9);
    EXPECT_EQ(u16(layout_cursor), 10) << "one script entry per page";
}

TEST_F(PresentationTest, MatchMode6FramesItsPagesAndEndsWithTheRoundPage) {
    put_u8(mode_byte, 6);
    put_u16(scene_base, 7);
    for (uint32_t p = 0; p < 6; p++) {
        put_u16(durations_6 + 2 * p, 8);
        for (uint32_t v = 0; v < 4; v++) {
            // Rectangle p holds 10p to 10p + 3, so the view call names the page it belongs to:
            // page 3 must give view(0,30,31,32).
            put_u16(framed_rects + 8 * p + 2 * v, static_cast<uint16_t>(10 * p + v));
        }
    }
    for (uint32_t k = 0; k < 8; k++) {
        entry(script_6, k, static_cast<uint16_t>(0x8000 | (100 + k)), 200);
    }
    int16_t mover_x = 0;
    const std::vector<std::string> seen = run_to_end(*this, log, 3000, [&] {
        run(fn::run_paged_screen);
        // Sampled after every frame, so it ends with the position on the frame that requests scene
        // 23. Captions in this mode scroll in y only, so they do not disturb this x.
        mover_x = static_cast<int16_t>(u16(sprite(8) + 0x20));
    });
    const auto view = [](uint32_t p) {
        return "view(0," + std::to_string(10 * p) + "," + std::to_string(10 * p + 1) + "," + std::to_string(10 * p + 2) + ")";
    };
    // The title's view(0,0,0,1) is not page 0's rectangle, which would give view(0,0,1,2). The
    // same view comes back at frame 896 for the last page.
    std::vector<std::string> want = {"0 down", "0 view(0,0,0,1)", "90 up", "122 " + view(0), "122 scene(7)", "122 down"};
    for (uint32_t p = 1; p <= 5; p++) {
        const std::string f = std::to_string(122 + 40 * p) + " ";
        want.push_back(std::to_string(122 + 40 * p - 32) + " up");
        want.push_back(f + view(p));
        // Page 5 in this mode takes base + 6, so file 7 + 6 = 13 is loaded and file 12 is skipped.
        // Pages 1 to 4 take base + page.
        want.push_back(f + "scene(" + std::to_string(p == 5 ? 13 : 7 + p) + ")");
        want.push_back(f + "down");
        // Frame 322 sets page 5 up twice: once as the next framed page and once more as the round
        // page that takes over in the same frame with the same index.
        if (p == 5) {
            want.push_back(f + view(5));
            want.push_back(f + "scene(13)");
            want.push_back(f + "down");
        }
    }
    // The round page from frame 322 for 152 frames, its follow-up for 422, the last for 1132.
    for (const std::string& line : {std::string("442 up"), std::string("474 down"), std::string("864 up"),
                                    std::string("896 down"), std::string("896 view(0,0,0,1)"), std::string("1996 up"),
                                    std::string("2028 reset_objects"), std::string("2028 reset_effects"),
                                    std::string("2028 request_scene(23)")}) {
        want.push_back(line);
    }
    EXPECT_EQ(seen, want);
    EXPECT_EQ(mover_x, 330) << "sprite 8 moved on the page's last 330 frames";
}

TEST_F(PresentationTest, TheRoundPageShowsItsSpritesAndMovesSprite8OnItsLast330Frames) {
    put_u8(mode_byte, 6);
    put_u8(ram::double_round.addr, 1);
    put_u16(page_state, 3);
    // A timer of 1 runs out on the next frame, so a single run goes from state 3 to state 4 and
    // sets up the sprites.
    put_u16(page_timer, 1);
    put_u16(sprite_count, 4);
    run(fn::run_paged_screen);
    ASSERT_EQ(u16(page_state), 4);
    const std::vector<std::pair<uint32_t, uint32_t>> images = {{sprite(4), 66}, {sprite(5), 65}, {sprite(8), 68}};
    for (const auto& [s, id] : images) {
        bool found = false;
        // The whole call list is searched because the order of the image calls does not matter
        // here, and other sprites may get images in the same frame.
        for (const support::RecordedCall& c : image.calls()) {
            found = found || (c.arg(0) == s && c.arg(1) == id);
        }
        EXPECT_TRUE(found) << id;
        EXPECT_EQ(u8(s + 0x11), 255);
        EXPECT_EQ(u8(s + 0x04), 1);
    }
    EXPECT_EQ(u8(sprite(4) + 0x0E), 255);
    EXPECT_EQ(u8(sprite(8) + 0x0E), 0);
    int moved = 0;
    // The page starts with its timer at 422, so 421 frames bring it down to 1 and stop just before
    // the next state. The sprite moves one unit a frame once the timer is below 330. The full run
    // above counts 330 because it includes the frame that reaches 0.
    for (uint32_t f = 0; f < 421; f++) {
        const int16_t before = static_cast<int16_t>(u16(sprite(8) + 0x20));
        run(fn::run_paged_screen);
        moved += static_cast<int16_t>(u16(sprite(8) + 0x20)) - before;
    }
    EXPECT_EQ(u16(page_timer), 1);
    EXPECT_EQ(moved, 329) << "timer values 329 down to 1";
}

TEST_F(PresentationTest, PageFiveShowsTheGoalScenesSnapshotWhenOneWasWritten) {
    struct scene_case {
        uint8_t mode;
        uint16_t page, flag;
        const char* want;
    };
    // The snapshot replaces the file only when the index is 5 and the flag is nonzero; pages 2 and
    // 6 load their file even with the flag set. With base 10, page 5 without a snapshot loads 16
    // in mode 6 but 15 in the other modes.
    const scene_case cases[] = {
        {6, 5, 0, "scene(16)"}, {6, 5, 1, "resident"}, {6, 2, 1, "scene(12)"},
        {0, 5, 0, "scene(15)"}, {0, 5, 1, "resident"}, {0, 6, 1, "scene(16)"},
    };
    put_u16(scene_base, 10);
    for (const scene_case& c : cases) {
        SCOPED_TRACE(testing::Message() << int{c.mode} << " page " << c.page << " flag " << c.flag);
        put_u8(mode_byte, c.mode);
        put_u16(page_index, c.page);
        put_u16(snapshot_flag, c.flag);
        run(c.mode == 6 ? fn::set_page_view_framed : fn::set_page_view_full);
        const std::vector<std::string> seen = log.take();
        ASSERT_EQ(seen.size(), 2u);
        EXPECT_EQ(seen[1], c.want);
        // The frame: image 7 on page 5 and page + 1 otherwise (framed), 73 (full).
        const uint32_t want_image = c.mode != 6 ? 73 : c.page == 5 ? 7 : c.page + 1;
        EXPECT_EQ(image.calls().back().arg(0), sprite(2));
        EXPECT_EQ(image.calls().back().arg(1), want_image);
        // The top seven bits of the word at offset 8 hold the sprite's draw mode; the lower 25
        // bits are not checked.
        EXPECT_EQ(u32(sprite(2) + 8) >> 25, 0x13u) << "mode A";
    }
}

TEST_F(PresentationTest, EachKindBitChoosesItsPlacer) {
    struct placed {
        uint32_t image;
        int palette; // -1: none
        uint8_t red, green, blue, alpha;
    };
    struct placer_case {
        uint8_t mode;
        uint16_t kind;
        std::vector<placed> sprites;
    };
    // Two rows set two bits to fix the priority: 0x4000 wins over 0x2000, and 0x0800 over 0x0400.
    // The tint also depends on the image, as 0x1000 gives blue 233 for image 44 but 255 for 139.
    // With no placer bit the image alone picks the palette. Colours in rows with a palette are
    // placeholders that are not compared.
    const placer_case cases[] = {
        {0, 0x4000 | 40, {{40, -1, 128, 128, 50, 255}, {42, -1, 0, 0, 0, 150}, {40, -1, 255, 255, 233, 255}}},
        {0, 0x6000 | 40, {{40, -1, 128, 128, 50, 255}, {42, -1, 0, 0, 0, 150}, {40, -1, 255, 255, 233, 255}}},
        {0, 0x2000 | 41, {{41, 0x27, 0, 0, 0, 0}}},
        {6, 0x2000 | 41, {{41, -1, 0, 0, 0, 204}, {41, 0x27, 0, 0, 0, 0}}},
        {0, 0x1000 | 44, {{44, -1, 255, 255, 233, 255}}},
        {0, 0x0800 | 61, {{61, -1, 255, 255, 255, 255}}},
        {0, 0x1000 | 139, {{139, -1, 255, 255, 255, 255}}},
        {0, 0x0400 | 45, {{45, 0x2D, 0, 0, 0, 0}}},
        {0, 0x0C00 | 45, {{45, -1, 255, 255, 233, 255}}},
        {0, 69, {{69, 0x20, 0, 0, 0, 0}}},
        {0, 130, {{130, 0x20, 0, 0, 0, 0}}},
        {0, 71, {{71, 0x2A, 0, 0, 0, 0}}},
        {0, 129, {{129, 0x2A, 0, 0, 0, 0}}},
        {0, 73, {{73, 0x27, 0, 0, 0, 0}}},
    };
    for (const placer_case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind 0x" << std::hex << c.kind);
        put_u8(mode_byte, c.mode);
        // The sprites from the previous case are cleared, so a field the placer fails to write
        // cannot pass on an old value.
        fill_rdram(sprite(4), 0, 4 * 60);
        put_u16(sprite_count, 4);
        put_u16(layout_cursor, 0);
        const uint32_t at = c.mode == 6 ? script_6 : script;
        entry(at, 0, static_cast<uint16_t>(0x8000 | c.kind), -17);
        // The stubs keep their calls across cases, so each case reads from the counts taken here.
        const size_t images = image.call_count(), palettes = palette.call_count();
        run(fn::build_page_sprites);
        ASSERT_EQ(u16(sprite_count), 4 + c.sprites.size());
        EXPECT_EQ(u16(layout_cursor), 1);
        // Palette calls need an index of their own because tinted sprites make none. The check
        // after the loop then catches any extra palette call.
        size_t pal = palettes;
        for (size_t i = 0; i < c.sprites.size(); i++) {
            SCOPED_TRACE(i);
            const placed& p = c.sprites[i];
            const uint32_t s = sprite(4 + static_cast<uint32_t>(i));
            EXPECT_EQ(image.calls()[images + i].arg(0), s);
            EXPECT_EQ(image.calls()[images + i].arg(1), p.image);
            EXPECT_EQ(u8(s + 4), 1);
            EXPECT_EQ(u8(s + 5), 11);
            // The position is the y in match mode 6, the x in the others.
            EXPECT_EQ(static_cast<int16_t>(u16(s + (c.mode == 6 ? 0x24 : 0x20))), -17);
            EXPECT_EQ(static_cast<int16_t>(u16(s + (c.mode == 6 ? 0x20 : 0x24))), 0);
            if (p.palette >= 0) {
                ASSERT_LT(pal, palette.call_count());
                EXPECT_EQ(palette.calls()[pal].arg(0), s);
                EXPECT_EQ(palette.calls()[pal].arg(1), 17u);
                EXPECT_EQ(palette.calls()[pal].arg(2), static_cast<uint32_t>(p.palette));
                pal++;
            } else {
                EXPECT_EQ((std::vector<int>{u8(s + 0x0E), u8(s + 0x0F), u8(s + 0x10), u8(s + 0x11)}),
                          (std::vector<int>{p.red, p.green, p.blue, p.alpha}));
                EXPECT_EQ(u32(s + 8) >> 25, 0x13u) << "mode A";
            }
        }
        EXPECT_EQ(pal, palette.call_count());
    }
}

// The first page takes entries 0 to 2, since only entry 2 has the end bit, and fills sprites 4 to
// 6. The second call does not rewind the cursor: it takes entry 3 alone and puts it in sprite 7.
TEST_F(PresentationTest, APageRunsToItsEndBitAndTheNextPageGoesOnFromThere) {
    put_u8(mode_byte, 0);
    put_u16(sprite_count, 4);
    entry(script, 0, 50, 1);
    entry(script, 1, 0x1000 | 51, 2);
    entry(script, 2, 0x8000 | 52, 3);
    entry(script, 3, 0x8000 | 53, 4);
    run(fn::build_page_sprites);
    EXPECT_EQ(u16(layout_cursor), 3);
    EXPECT_EQ(u16(sprite_count), 7);
    run(fn::build_page_sprites);
    EXPECT_EQ(u16(layout_cursor), 4);
    EXPECT_EQ(static_cast<int16_t>(u16(sprite(7) + 0x20)), 4);
}

TEST_F(PresentationTest, AScriptWithoutItsEndBitOrMoreCaptionsThanSpritesEndsTheProgram) {
    put_u8(mode_byte, 6);
    put_u16(sprite_count, 4);
    // None of the 25 entries has the end bit, so the routine must stop at the end of the table
    // rather than read on into the data behind it. Each entry places one sprite before the stop,
    // which gives the count of 29.
    for (uint32_t k = 0; k < 25; k++) {
        entry(script_6, k, static_cast<uint16_t>(60 + k), 0);
    }
    EXPECT_FATAL(run(fn::build_page_sprites), 1, "build_page_sprites (0x801EE510): the layout script at 0x801F9170 has no page end");
    EXPECT_EQ(u16(sprite_count), 4 + 25) << "the mode-6 script holds 25 entries";
    put_u16(layout_cursor, 0);
    // The pool's sprites are 0 to 272. A 0x4000 caption needs three, so starting at 271 it gets
    // 271 and 272 and fails on the third, 273. The cursor is reset first because the failed run
    // above had moved it.
    put_u16(sprite_count, 271);
    entry(script_6, 0, 0x8000 | 0x4000 | 60, 0);
    EXPECT_FATAL(run(fn::build_page_sprites), 1, "next_page_sprite (0x801EDBE0): page caption 273 needs more than the 273 sprites");
}

TEST_F(PresentationTest, CaptionsScrollAcrossOrUpAndSprite56ComesToRestAt48) {
    struct scroll_case {
        uint8_t mode;
        uint32_t sprite;
        int16_t x, y, want_x, want_y;
    };
    // Mode 6 takes 1 off y, and the other modes take 2 off x. Only sprite 56 outside mode 6 stops
    // at 48: from 49 it lands on 48, not 47, while its neighbours 55 and 57 go on. The last row
    // shows that y wraps as a 16-bit value instead of being clamped.
    const scroll_case cases[] = {
        {0, 4, 100, 7, 98, 7}, {0, 56, 51, 7, 49, 7}, {0, 56, 49, 7, 48, 7}, {0, 56, 48, 7, 48, 7},
        {0, 55, 49, 7, 47, 7}, {0, 57, -3, 0, -5, 0}, {6, 56, 40, 7, 40, 6}, {6, 4, 0, -32768, 0, 32767},
    };
    for (const scroll_case& c : cases) {
        SCOPED_TRACE(testing::Message() << int{c.mode} << " sprite " << c.sprite << " x " << c.x);
        put_u8(mode_byte, c.mode);
        // The count must be above the highest sprite tested, 57, or that sprite would not be
        // scrolled.
        put_u16(sprite_count, 60);
        put_u16(sprite(c.sprite) + 0x20, static_cast<uint16_t>(c.x));
        put_u16(sprite(c.sprite) + 0x24, static_cast<uint16_t>(c.y));
        run(fn::scroll_page_sprites);
        EXPECT_EQ(static_cast<int16_t>(u16(sprite(c.sprite) + 0x20)), c.want_x);
        EXPECT_EQ(static_cast<int16_t>(u16(sprite(c.sprite) + 0x24)), c.want_y);
    }
    // Without a caption nothing moves; sprites past the count stay.
    put_u8(mode_byte, 0);
    put_u16(sprite(4) + 0x20, 30);
    put_u16(sprite(5) + 0x20, 30);
    put_u16(sprite_count, 4);
    run(fn::scroll_page_sprites);
    EXPECT_EQ(u16(sprite(4) + 0x20), 30);
    put_u16(sprite_count, 5);
    run(fn::scroll_page_sprites);
    EXPECT_EQ(u16(sprite(4) + 0x20), 28);
    EXPECT_EQ(u16(sprite(5) + 0x20), 30);
}

TEST_F(PresentationTest, TheCurtainFadesOverThirtyTwoFramesAndHides) {
    struct fade_case {
        us::routine_id start;
        uint8_t alpha_after_31;
        uint16_t kept_mode;
    };
    // With a step of 8, 31 frames give 31 * 8 = 248 on the way in and 255 - 248 = 7 on the way
    // out. The 32nd step would reach 256 or -1 and is held at 255 or 0.
    for (const fade_case& c : {fade_case{fn::start_curtain_fade_in, 248, 2}, fade_case{fn::start_curtain_fade_out, 7, 1}}) {
        SCOPED_TRACE(c.start.name);
        // With all bits set beforehand, the draw mode can only read 0x03 if the old bits were
        // cleared and not merely combined with new ones.
        put_u32(sprite(3) + 8, 0xFFFFFFFF);
        run(c.start, 8u);
        EXPECT_EQ(image.calls().back().arg(0), sprite(3));
        EXPECT_EQ(image.calls().back().arg(1), 74u);
        EXPECT_EQ(palette.calls().back().arg(2), 0x50u);
        EXPECT_EQ(u32(sprite(3) + 8) >> 25, 0x03u) << "mode B";
        for (uint32_t f = 0; f < 31; f++) {
            run(fn::step_curtain_fade);
        }
        EXPECT_EQ(u8(sprite(3) + 0x11), c.alpha_after_31);
        EXPECT_EQ(u16(curtain_mode), c.kept_mode);
        EXPECT_EQ(u8(sprite(3) + 4), 1);
        run(fn::step_curtain_fade);
        EXPECT_EQ(u8(sprite(3) + 0x11), c.kept_mode == 2 ? 255 : 0);
        EXPECT_EQ(u16(curtain_mode), 0);
        // The sprite is hidden after both fades, even after the fade in that leaves its alpha at
        // 255.
        EXPECT_EQ(u8(sprite(3) + 4), 0);
        EXPECT_EQ(u32(sprite(3) + 8) >> 25, c.kept_mode == 2 ? 0x00u : 0x03u);
        run(fn::step_curtain_fade);
        EXPECT_EQ(u8(sprite(3) + 0x11), c.kept_mode == 2 ? 255 : 0) << "an idle curtain stays";
    }
}

// ---- the team graphics loader ----

class TeamGraphics : public us_test::MatchTest {
protected:
    TeamGraphics() {
        us_test::load_section_over(rdram, 8, {4});
        // Only the table entries the two teams should use are filled, so a lookup at another index
        // does not find the expected offset.
        const std::pair<uint32_t, uint32_t> used[] = {
            {s8::offsets_for_c, 3},   {s8::offsets_for_b, 3},  {s8::offsets_for_a, 105},
            {s8::offsets_for_d, 105}, {s8::offsets_for_d, 6}};
        for (const auto& [table, i] : used) {
            put_u32(table + 4 * i, offset(table, i));
        }
    }
    // The offset is built from the table's address and the index, which makes a wrong table or
    // entry show up in the copy's source address. Index 3 adds 0x300, for example, and index 105
    // adds 0x6900.
    uint32_t offset(uint32_t table, uint32_t i) const { return (table & 0xFFF) * 0x10 + 0x100 * i; }
    CallLog log;
    // The handler notes source, destination and length in that order and moves no bytes, so the
    // files need no contents.
    RoutineStub copy{fn::copy_bytes, [this](uint8_t*, recomp_context* c) {
                         copies.push_back({static_cast<uint32_t>(c->r4), static_cast<uint32_t>(c->r5),
                                           static_cast<uint32_t>(c->r6)});
                     }};
    std::vector<std::vector<uint32_t>> copies;
};

TEST_F(TeamGraphics, ADatabaseTeamTakesFiles20And26AndOthersFile22ThroughTheirEntry) {
    log.add_all({{fn::copy_team_table_entries, "team_tables", 0}, {fn::load_rom_file, "load", 2}});
    const uint32_t team0 = ram::team_records.address_of(0), team1 = ram::team_records.address_of(1);
    // Team 105, the last database team.
    put_u8(team0, 105);
    // The opposite start values show both directions of bit 3: team 0 has it cleared, 0xFF to
    // 0xF7, and team 1 has it set, 0 to 8, with the other bits kept.
    put_u32(team0 + 0xEA8, 0xFF);
    put_u32(team1 + 0xEA8, 0x0);
    run(fn::load_team_screen_graphics);
    // The log prints arguments as signed 32-bit numbers, so addresses from 0x80000000 up are
    // expected as negative decimals.
    EXPECT_EQ(log.take(),
              (std::vector<std::string>{
                  "team_tables", "load(20," + std::to_string(int32_t(0x80205C40)) + ")",
                  "load(26," + std::to_string(int32_t(us::frontend::shared::ram::squad_plate_scratch)) + ")"}));
    // A database team's number indexes the offset tables directly. It gets graphics a and d, but
    // no b or c.
    EXPECT_EQ(copies,
              (std::vector<std::vector<uint32_t>>{
                  {0x80205C40 + 0x2A80 + offset(s8::offsets_for_a, 105), s8::team_graphics_a, 512},
                  {us::frontend::shared::ram::squad_plate_scratch + offset(s8::offsets_for_d, 105), s8::team_graphics_d,
                   2048}}));
    EXPECT_EQ(u32(team0 + 0xEA8), 0xF7u);
    EXPECT_EQ(u32(team1 + 0xEA8), 0x8u);
    // Team 107 of selector 2: entry 1 of the selector's ten-byte entries names its images.
    copies.clear();
    put_u8(team0, 107);
    put_u8(ram::special_team_selectors.addr, 2);
    // A selector has 156 bytes of entries, and team 107 is entry 107 - 106 = 1, so the address is
    // 156 * 2 + 10 = 322 bytes into the table.
    const uint32_t e = 0x80130D64 + 156 * 2 + 10 * 1;
    put_u8(e + 0, 3);
    put_u8(e + 1, 50);
    put_u8(e + 4, static_cast<uint8_t>(-100));
    run(fn::load_team_screen_graphics);
    EXPECT_EQ(log.take(),
              (std::vector<std::string>{
                  "team_tables",
                  "load(22," + std::to_string(int32_t(us::frontend::shared::ram::name_pattern_buffer)) + ")"}));
    // Graphics c and b both use offset entry 3, the value put in byte 0. All three copies read
    // from the one loaded file, with d's source base 0x8C00 below that of the other two.
    EXPECT_EQ(copies, (std::vector<std::vector<uint32_t>>{
                          {0x8026FA00 + offset(s8::offsets_for_c, 3), s8::team_graphics_c, 256},
                          {0x8026FA00 + offset(s8::offsets_for_b, 3), s8::team_graphics_b, 384},
                          {0x80266E00 + offset(s8::offsets_for_d, 6), s8::team_graphics_d, 2048}}));
}

} // namespace

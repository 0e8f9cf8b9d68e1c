// The pre-match scene's opening steps (section 3): the set-up of step 0, the banner and the two
// team panels sliding in and out, the banner frame's fade, the two short steps before the toss,
// and the banner painters.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../match_test.hpp"
#include "../section_swap.hpp"
#include "support/call_log.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/gfx2d.hpp"
#include "us_common/teams.hpp"

namespace {

namespace fn = us_test::fn;
namespace s3 = us::match::s3::fn;
using support::CallLog;
using support::RoutineStub;

// The opening steps share these three: the step byte selects the routine, the timer counts its
// frames down, and the path frame holds some steps back or sends them another way.
constexpr uint32_t path_frame = us::match::ram::path_frame.addr, step_timer = us::match::ram::step_timer.addr,
                   step_byte = us::match::ram::prematch_step.addr;
constexpr uint32_t panels = ::us::match::ram::team_panels.addr, panel_x = ::us::match::ram::team_panel_x.addr;
constexpr uint32_t match_flags = us::match::ram::match_state_flags.addr,
                   previous_goal = us::match::ram::previous_goal_side.addr, hide_lists = us::ram::gfx2d_global_addr;
// Both sides' flag words lie at the same offset in their team records. The second record is given
// by its address.
constexpr uint32_t team_flags[2] = {us::ram::team_records.addr + 0xEA8, 0x801A92B4 + 0xEA8};
// Two scene objects for the panels, in free memory.
constexpr uint32_t panel_objects[2] = {0x80780000, 0x80780100};

uint32_t sprite_at(uint32_t n) { return us_test::ram::sprite_pool.address_of(n); }

// Fixture for the opening steps. Calls to neighbours go to a log, so that a test can check on
// which frame each happens. Screen objects are handed out from two fixed addresses, and frame()
// plays the dispatcher, running the step that the step byte names.
class PrematchIntro : public us_test::MatchTest {
protected:
    PrematchIntro() {
        us_test::load_section_over(rdram, 3, {4});
        put_u32(us_test::ram::game_state_pointer.addr, us::game_state_addr);
        log.add_all({
            {fn::set_base_lod_level, "lod", 1},
            {fn::clear_flag_and_seed_shift_random, "clear_display", 0},
            {fn::request_sound, "sound", 1},
            {fn::request_team_sound_from_table, "team_sound", 0},
            {fn::submit_pre_match_cues, "cues", 0},
            {fn::place_model_with_resolution_step, "model", 1},
            {fn::reset_match_hud_sprites, "reset_sprites", 0},
            {fn::free_scene_object, "free", 1},
        });
        // Answers the first panel object, then the second, in turn. The cast to a signed value
        // sign-extends the address, as a 64-bit register holds a 32-bit one.
        log.add_with_args(fn::create_screen_object, "panel", 3, 0, [this](recomp_context* c) {
            c->r2 = static_cast<int32_t>(panel_objects[created++ % 2]);
        });
    }
    // Unsigned, so a sprite moved left of 0 reads as a large number, and -256 has to be compared
    // as its 16-bit form.
    uint16_t x_of(uint32_t n) const { return u16(sprite_at(n) + 0x20); }
    // Signed, unlike x_of, because the left panel rests at a negative x.
    int16_t panel(uint32_t side) const { return static_cast<int16_t>(u16(panel_x + 2 * side)); }
    // One frame of the step dispatcher for steps 0-6.
    void frame() {
        static const recomp::fn_addr steps[] = {s3::start_intro_step,    s3::intro_step_slide_in, s3::intro_step_show_model,
                                                s3::intro_step_hold,     s3::intro_step_slide_out, s3::intro_step_branch,
                                                s3::intro_step_countdown};
        // The byte is read once per frame, so a step that advances it takes effect on the next
        // frame and two steps never run in one.
        const uint8_t step = u8(step_byte);
        ASSERT_LT(step, 7u);
        run(steps[step]);
    }

    CallLog log;
    uint32_t created = 0;
    // Replacing these keeps the painters from needing real images, while each call's arguments
    // stay available for checking.
    RoutineStub image{fn::set_sprite_by_id};
    RoutineStub palette{fn::set_sprite_palette};
    RoutineStub place{fn::set_object_screen_position};
};

// Step 0 overwrites leftovers from earlier play, so each word starts with bits that must go and,
// in the team flags, bits that must stay: 0x11 becomes 0x01 and 0x30 becomes 0x20.
TEST_F(PrematchIntro, StepZeroSetsUpTheSoundsThePanelsAndTheTimer) {
    // The id is read as a signed byte: 0xF3 is 243 - 256 = -13, and the panel has to receive the
    // negative number.
    put_u8(us::ram::team_records.addr, 0xF3); // team id -13 on side 0
    put_u8(0x801A92B4, 42);
    put_u32(team_flags[0], 0x11);
    put_u32(team_flags[1], 0x30);
    put_u32(match_flags, 0x1234);
    put_u8(hide_lists, 1);
    run(s3::start_intro_step);
    EXPECT_EQ(log.take(), (std::vector<std::string>{"lod(0)", "clear_display", "sound(262)", "sound(266)", "team_sound",
                                                    "panel(-13,-272,120)", "panel(42,568,120)"}));
    EXPECT_EQ(u8(step_byte), 1);
    EXPECT_EQ(u16(step_timer), 16);
    EXPECT_EQ(u8(previous_goal), 0xFF);
    EXPECT_EQ(u32(match_flags), 0x80000u);
    EXPECT_EQ(u32(team_flags[0]), 0x01u) << "the kick-off flags are cleared";
    EXPECT_EQ(u32(team_flags[1]), 0x20u);
    EXPECT_EQ(u8(hide_lists), 0);
    for (uint32_t side = 0; side < 2; side++) {
        EXPECT_EQ(u32(panels + 4 * side), panel_objects[side]);
        for (uint32_t axis = 0; axis < 3; axis++) {
            // Offsets 0x0C, 0x10 and 0x14 all get the same scale, so the panel keeps its
            // proportions.
            EXPECT_EQ(f32(panel_objects[side] + 0x0C + 4 * axis), 0.025f);
        }
    }
    EXPECT_EQ(panel(0), -272);
    EXPECT_EQ(panel(1), 568);
}

// Follows steps 1 to 4 frame by frame. The sprites move left both times, from 256 to 0 and on to
// -256, while the panels come in from both edges and go back the way they came.
TEST_F(PrematchIntro, BannerAndPanelsSlideInHoldAndSlideOut) {
    run(s3::start_intro_step);
    // Sprites 23-30 as painters leave them at x = 256 (sprite 26 stays unpainted but moves too);
    // sprite 31, the frame, at full alpha.
    for (uint32_t n = 23; n <= 31; n++) {
        put_u16(sprite_at(n) + 0x20, 256);
    }
    // Gives sprite 31 its full alpha of 255, from which the fade below is counted.
    run(s3::paint_banner_frame);
    // Empties the log of step 0's calls, so the checks below see just what the later steps add.
    log.take();

    // Step 1 waits for path frame 11 without counting, while the frame fades.
    put_u16(path_frame, 8);
    // Runs at path frames 8, 9 and 10 and leaves 11 behind, so the next frame is the first one
    // that moves.
    for (int f = 0; f < 3; f++) {
        frame();
        put_u16(path_frame, static_cast<uint16_t>(u16(path_frame) + 1));
    }
    EXPECT_EQ(u16(step_timer), 16);
    EXPECT_EQ(x_of(23), 256);
    // The frame sprite fades by 4 on each waiting frame, 12 in three, though the timer stands
    // still.
    EXPECT_EQ(u8(sprite_at(31) + 0x11), 255 - 12);
    // Sixteen moves of 16 pixels.
    for (int f = 0; f < 16; f++) {
        frame();
    }
    for (uint32_t n = 23; n <= 31; n++) {
        EXPECT_EQ(x_of(n), 0) << n;
    }
    // Both panels travel 16 * 16 = 256 pixels: -272 + 256 = -16 and 568 - 256 = 312.
    EXPECT_EQ(panel(0), -16);
    EXPECT_EQ(panel(1), 312);
    // Two placements for each of the sixteen moves and none while waiting, so calls 30 and 31
    // belong to the last move.
    ASSERT_EQ(place.call_count(), 32u);
    for (uint32_t side = 0; side < 2; side++) {
        const support::RecordedCall& c = place.calls()[30 + side];
        EXPECT_EQ(c.arg(0), panel_objects[side]);
        EXPECT_EQ(static_cast<int32_t>(c.arg(1)), side == 0 ? -16 : 312);
        EXPECT_EQ(c.arg(2), 120u);
        EXPECT_NE(u32(panel_objects[side] + 0x28) & 0x10, 0u);
    }
    // The timer has run out, but the step ends on a frame of its own, so sliding in takes
    // seventeen frames after the wait.
    EXPECT_EQ(u8(step_byte), 1);
    EXPECT_TRUE(log.take().empty());
    frame(); // the closing frame of step 1
    EXPECT_EQ(log.take(), (std::vector<std::string>{"cues"}));
    EXPECT_EQ(u8(step_byte), 2);

    // The model is placed on the tenth frame of step 2, which also ends the step. Step 3 then
    // holds for 70 frames and reloads the timer with 16 for the slide out.
    for (int f = 0; f < 9; f++) {
        frame();
    }
    EXPECT_TRUE(log.take().empty());
    frame();
    EXPECT_EQ(log.take(), (std::vector<std::string>{"model(7)"}));
    EXPECT_EQ(u8(step_byte), 3);
    for (int f = 0; f < 69; f++) {
        frame();
    }
    EXPECT_EQ(u8(step_byte), 3);
    frame();
    EXPECT_EQ(u8(step_byte), 4);
    EXPECT_EQ(u16(step_timer), 16);

    for (int f = 0; f < 15; f++) {
        frame();
    }
    EXPECT_EQ(u8(step_byte), 4);
    EXPECT_TRUE(log.take().empty());
    // Unlike step 1, the sixteenth move and the closing work share one frame: sprites are reset,
    // both panels are freed and their pointers cleared, so nothing can use them afterwards.
    frame();
    EXPECT_EQ(u8(step_byte), 5);
    EXPECT_EQ(x_of(23), static_cast<uint16_t>(-256));
    EXPECT_EQ(panel(0), -272);
    EXPECT_EQ(panel(1), 568);
    EXPECT_EQ(log.take(), (std::vector<std::string>{"reset_sprites", "free(" + std::to_string(int32_t(panel_objects[0])) + ")",
                                                    "free(" + std::to_string(int32_t(panel_objects[1])) + ")"}));
    EXPECT_EQ(u32(panels), 0u);
    EXPECT_EQ(u32(panels + 4), 0u);
}

TEST_F(PrematchIntro, BannerFrameFadesOutThroughStepThreeAndBackInDuringStepFour) {
    run(s3::paint_banner_frame);
    const uint32_t s = sprite_at(31);
    // 255 falls by 4 a frame to 3 after 63 frames; the 64th hides the sprite, which then stays.
    struct point {
        int frame;
        uint8_t visible, alpha;
    };
    const point out[] = {{1, 1, 251}, {2, 1, 247}, {63, 1, 3}, {64, 0, 3}, {100, 0, 3}};
    // Counts frames over the whole list, so each point continues from the one before instead of
    // starting the fade again.
    int done = 0;
    for (const point& p : out) {
        for (; done < p.frame; done++) {
            run(s3::fade_banner_frame_out);
        }
        EXPECT_EQ(u8(s + 4), p.visible) << p.frame;
        EXPECT_EQ(u8(s + 0x11), p.alpha) << p.frame;
    }
    // Back in at 16 a frame, at most 255.
    const point in[] = {{1, 1, 19}, {15, 1, 243}, {16, 1, 255}, {17, 1, 255}};
    done = 0;
    for (const point& p : in) {
        for (; done < p.frame; done++) {
            run(s3::fade_banner_frame_in);
        }
        EXPECT_EQ(u8(s + 4), p.visible) << p.frame;
        EXPECT_EQ(u8(s + 0x11), p.alpha) << p.frame;
    }
}

// Step 5 looks at the path frame: just 150 skips ahead to step 7 with the timer at 10, and other
// values go to step 6 with the timer untouched. Step 6 takes one from the timer and goes to step 8
// if that leaves 0, otherwise to step 7. A timer of 0 wraps to 0xFFFF and so counts as not
// finished.
TEST_F(PrematchIntro, StepsFiveAndSixLeadToTheToss) {
    struct step_case {
        uint8_t step;
        uint16_t path, timer;
        uint8_t next;
        uint16_t timer_after;
    };
    const step_case cases[] = {
        {5, 149, 0, 6, 0},       {5, 151, 3, 6, 3},       {5, 150, 0, 7, 10},
        {6, 0, 1, 8, 0},         {6, 0, 0, 7, 0xFFFF},    {6, 0, 10, 7, 9},
    };
    for (const step_case& c : cases) {
        SCOPED_TRACE(testing::Message() << int{c.step} << " path " << c.path << " timer " << c.timer);
        put_u8(step_byte, c.step);
        put_u16(path_frame, c.path);
        put_u16(step_timer, c.timer);
        frame();
        EXPECT_EQ(u8(step_byte), c.next);
        EXPECT_EQ(u16(step_timer), c.timer_after);
    }
}

// The painters differ in images, palettes and colours but share one way of showing a sprite:
// visible, x = 256, y = 0 and fresh draw-mode bits. The sprites of a case are listed in the order
// the painter must set them.
TEST_F(PrematchIntro, PaintersFillTheirSpritesAtTheRightEdge) {
    struct painted {
        uint32_t sprite, image;
        int bank, code; // -1: no palette
        int red, green, blue; // -1: colour untouched
        uint8_t alpha;
        uint32_t mode; // top seven bits of the word +0x08; 0: as showing leaves them
    };
    struct painter_case {
        const char* name;
        recomp::fn_addr painter;
        int arg; // -1: none
        std::vector<painted> sprites;
    };
    const uint32_t a = 0x26000000, b = 0x06000000;
    // The number painter shows image 4 for argument 3. Rounds 2 and 4 show images 20 and 22, but
    // round 5 shows 18, outside that row. The option pair uses its argument and the next number.
    const painter_case cases[] = {
        {"frame", s3::paint_banner_frame, -1, {{31, 4, -1, -1, 240, 240, 240, 255, a}}},
        {"title", s3::paint_banner_title, -1, {{30, 17, 17, 0x30, -1, -1, -1, 255, 0}}},
        {"number", s3::paint_banner_number, 3, {{29, 4, 17, 0x31, -1, -1, -1, 255, 0}}},
        {"pair",
         s3::paint_banner_pair,
         2,
         {{28, 14, -1, -1, 240, 240, 240, 255, a},
          {25, 13, 17, 0x33, -1, -1, -1, 192, b},
          {24, 16, -1, -1, 240, 240, 240, 255, a},
          {23, 15, 17, 0x32, -1, -1, -1, 192, b}}},
        {"round 2", s3::paint_banner_round, 2, {{29, 23, -1, -1, 0, 0, 240, 255, a}, {30, 20, 17, 0x31, -1, -1, -1, 255, 0}}},
        {"round 4", s3::paint_banner_round, 4, {{29, 23, -1, -1, 0, 0, 240, 255, a}, {30, 22, 17, 0x31, -1, -1, -1, 255, 0}}},
        {"round 5", s3::paint_banner_round, 5, {{29, 23, -1, -1, 0, 0, 240, 255, a}, {30, 18, 17, 0x31, -1, -1, -1, 255, 0}}},
        {"option pair", s3::paint_option_pair, 75, {{0, 75, 16, 0xB1, 0, 0, 89, 255, a}, {1, 76, 16, 0xB1, 255, 0, 0, 255, a}}},
        {"none", s3::paint_banner_none, -1, {}},
    };
    for (const painter_case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every sprite starts hidden, grey, transparent, at x = 7, with other draw-mode bits set.
        for (uint32_t n = 0; n <= 31; n++) {
            const uint32_t s = sprite_at(n);
            put_u8(s + 4, 0);
            put_u8(s + 0x0E, 9);
            put_u8(s + 0x0F, 9);
            put_u8(s + 0x10, 9);
            put_u8(s + 0x11, 0);
            put_u32(s + 8, 0xF8000123);
            // The word write puts 7 in the upper halfword, where x is read, and 0 in the lower
            // one.
            put_u32(s + 0x20, 7u << 16);
            put_u32(s + 0x24, 7u << 16);
        }
        const size_t images = image.call_count(), palettes = palette.call_count();
        if (c.arg < 0) {
            run(c.painter);
        } else {
            run(c.painter, static_cast<uint32_t>(c.arg));
        }
        // The loop below indexes the recorded calls by sprite, so a wrong count has to end the
        // test here.
        ASSERT_EQ(image.call_count() - images, c.sprites.size());
        size_t with_palette = 0;
        for (size_t k = 0; k < c.sprites.size(); k++) {
            const painted& p = c.sprites[k];
            SCOPED_TRACE(p.sprite);
            const uint32_t s = sprite_at(p.sprite);
            EXPECT_EQ(image.calls()[images + k].arg(0), s);
            EXPECT_EQ(image.calls()[images + k].arg(1), p.image);
            if (p.bank >= 0) {
                // Palette calls are counted apart from image calls, because some sprites have no
                // palette and the two lists would drift out of step.
                const support::RecordedCall& call = palette.calls()[palettes + with_palette++];
                EXPECT_EQ(call.arg(0), s);
                EXPECT_EQ(call.arg(1), static_cast<uint32_t>(p.bank));
                EXPECT_EQ(call.arg(2), static_cast<uint32_t>(p.code));
            }
            EXPECT_EQ(u8(s + 4), 1);
            EXPECT_EQ(u16(s + 0x20), 256);
            EXPECT_EQ(u16(s + 0x24), 0);
            EXPECT_EQ(u8(s + 0x11), p.alpha);
            const int expected_colour[3] = {p.red < 0 ? 9 : p.red, p.green < 0 ? 9 : p.green, p.blue < 0 ? 9 : p.blue};
            for (uint32_t i = 0; i < 3; i++) {
                EXPECT_EQ(u8(s + 0x0E + i), expected_colour[i]);
            }
            // Showing clears the top seven bits and bit 0x400000; the modes keep the low 25 bits.
            EXPECT_EQ(u32(s + 8), p.mode | 0x00000123u);
        }
        EXPECT_EQ(palette.call_count() - palettes, with_palette);
        // The empty painter must leave the banner alone, so its first and last sprites are still
        // hidden.
        if (c.sprites.empty()) {
            EXPECT_EQ(u8(sprite_at(23) + 4), 0);
            EXPECT_EQ(u8(sprite_at(31) + 4), 0);
        }
    }
}

} // namespace

/*
 * Runs the routines of overlay sections 13, 14 and 15 one frame at a time on emulated memory, and
 * checks the state bytes, draw commands and engine calls that result. The base fixture installs
 * one section and puts recorders in place of the engine routines it calls; a derived fixture per
 * section adds its data and readers. Control passes through bytes in the game state: a test sets
 * the phase or step, runs the entry routine once per frame, and watches for the done byte. START
 * is fed in through the controller words, and the call log is read in slices so that each check
 * sees only recent calls.
 */
#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "addresses.hpp"
#include "game_test.hpp"
#include "librecomp/display_list.hpp"
#include "support/call_log.hpp"
#include "support/display_list.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/game_state.hpp"

namespace {

namespace fn = us_test::fn;
using names = std::vector<std::string>;

// These are emulated addresses, to be read and written with u8, u16, u32 and their put_ forms. The
// phase byte selects what the entries of sections 13 and 14 do next, and both raise scene_done at
// their end; section 15 raises step_done instead.
constexpr uint32_t gs = us::game_state_addr;
constexpr uint32_t phase = gs + 0x30;
constexpr uint32_t scene_done = gs + 0x2F;
constexpr uint32_t step_done = gs + 0x35;
constexpr uint32_t splash_active = us::kernel::ram::splash_active.addr;
constexpr uint32_t global_flags = us::kernel::ram::global_flags.addr;
constexpr uint32_t fe_flags = us::frontend::ram::fe_status.addr;
// Base of the sprite record that sections 14 and 15 fill in; the tests check its fields by offset,
// such as the image address at +0x14.
constexpr uint32_t sprite_0 = 0x8013EF5C;

// Images of section 13: counter, phase, visible flag and alpha byte.
struct image_state {
    // Filled by image() from three consecutive words and the byte at offset 12, so the order here
    // matters to its braced return.
    int32_t counter, phase, visible;
    uint8_t alpha;
};

// One boot overlay's routines installed in the slot; the engine, 2D, 3D and sound routines
// they call are recorders, and the controllers' newly pressed words are the test's.
class BootOverlay : public us_test::GameTest {
protected:
    // The pointer word is set to gs so that code going through it and tests using gs directly work
    // on the same bytes.
    explicit BootOverlay(uint32_t section) {
        us::install_routines(us::section_routines(section));
        put_u32(us::ram::game_state_pointer.addr, gs);
        for (const auto& [routine, name] : std::vector<std::pair<recomp::fn_addr, std::string>>{
                 {fn::osViSetSpecialFeatures, "features"},
                 {fn::stop_fade, "stop fade"},
                 {fn::reset_all_sprites, "sprites"},
                 {fn::reset_palette_slots, "palettes"},
                 {fn::point_sprite_palette, "point palette"},
                 {fn::set_sprite_palette, "sprite palette"},
                 {fn::start_fade_level_down, "fade down"},
                 {fn::start_fade_level_up, "fade up"},
                 {fn::select_triple_buffering, "triple"},
                 {fn::reset_scene_objects, "objects"},
                 {fn::load_sine_table, "sine"},
                 {fn::load_model, "model"},
                 {fn::instantiate_model, "instance"},
                 {us::scene3d::fn::apply_animation_command, "model op"},
             }) {
            // The log stores these names in call order, so the expected lists in the tests must
            // use the same spelling.
            log.add(routine, name);
        }
    }
    // Controller records are 10 bytes apart from gs + 0x3C, with the newly pressed buttons at +4;
    // port 2 therefore gives gs + 0x54. The word stays as written until the next call, so a
    // one-frame press needs a second call with false. The tests use different ports to show that
    // START is not tied to the first controller.
    void press_start(bool on, uint32_t port = 2) { put_u16(gs + 0x3C + 10 * port + 4, on ? 0x1000 : 0); }
    // Returns the calls logged since the previous take and moves the mark to the end. A call that
    // nobody takes turns up in the next slice and breaks that comparison.
    names take_log() {
        names out(log.log().begin() + static_cast<ptrdiff_t>(seen), log.log().end());
        seen = log.log().size();
        return out;
    }

    support::CallLog log;
    size_t seen = 0;
    // Sound requests are kept out of the call log, and their ids add up over the whole test, so
    // they are checked as one list.
    support::SoundRequestLog sounds{fn::request_sound};
};

class BootSplash : public BootOverlay {
protected:
    BootSplash() : BootOverlay(13) {}
    // Any n other than 1 reads image 2.
    image_state image(uint32_t n) const {
        const uint32_t at = n == 1 ? ::us::kernel::ram::splash_image_1 : ::us::kernel::ram::splash_image_2;
        return {static_cast<int32_t>(u32(at)), static_cast<int32_t>(u32(at + 4)), static_cast<int32_t>(u32(at + 8)),
                u8(at + 12)};
    }
    // Phase 0 makes the entry run its setup, which moves the phase to 1. The ASSERT leaves only
    // this helper when it fails; the calling test carries on.
    void start_splash() {
        put_u8(phase, 0);
        run(fn::boot_splash_entry);
        ASSERT_EQ(u8(phase), 1);
    }
};

TEST_F(BootSplash, PlaysItsTimelineAndRaisesTheDoneFlagAFrameLater) {
    // Starting from all ones shows exactly which bits the setup clears: 0xFF becomes 0xD7, so 0x08
    // and 0x20 go and the rest stay.
    put_u8(global_flags, 0xFF);
    put_u16(gs + 0x1C, 5);
    fill_rdram(::us::kernel::ram::splash_image_1, 0x77, 0x24); // stale counters and phases from the loaded data
    start_splash();
    EXPECT_EQ(take_log(), (names{"features", "stop fade"}));
    EXPECT_EQ(u8(global_flags), 0xD7);
    EXPECT_EQ(u16(gs + 0x1C), 0u);
    EXPECT_EQ(u32(splash_active), 1u);
    EXPECT_EQ(sounds.ids(), std::vector<uint32_t>{1});

    // Frame numbers (from 1) at which the phases change, and the done frame, as the reference.
    const std::map<int, std::pair<int32_t, int32_t>> reference = {
        {21, {1, 0}}, {190, {2, 0}}, {218, {3, 1}}, {298, {3, 2}}, {395, {3, 3}}, {416, {3, 4}},
    };
    // Only changes are stored, keyed by frame, so an extra, missed or late change makes the maps
    // differ. The pair holds both images' phases: {218, {3, 1}} means image 1 goes from 2 to 3 in
    // the same frame as image 2 goes from 0 to 1.
    std::map<int, std::pair<int32_t, int32_t>> seen_changes;
    std::pair<int32_t, int32_t> last{0, 0};
    int done_frame = 0;
    // The limit lies just past the expected end at 417. If the flag never rises, the loop stops
    // and done_frame stays 0, which the later check reports.
    for (int frame = 1; frame <= 420 && done_frame == 0; frame++) {
        run(fn::boot_splash_entry);
        const std::pair now{image(1).phase, image(2).phase};
        if (now != last) {
            seen_changes[frame] = now;
            last = now;
        }
        if (frame == 100) {
            EXPECT_EQ(u32(::us::kernel::ram::splash_backdrop_visible.addr), 1u) << "the backdrop shows while image 1 holds";
            EXPECT_EQ(image(1).alpha, 255);
        }
        // Image 2 enters phase 2 at frame 298, so frame 300 samples it well inside its hold, which
        // lasts until 395.
        if (frame == 300) {
            EXPECT_EQ(u32(::us::kernel::ram::splash_backdrop_visible.addr), 0u) << "and no more once image 2 holds";
            EXPECT_EQ(image(1).visible, 0);
            EXPECT_EQ(image(2).visible, 1);
        }
        if (u8(scene_done) == 1) {
            done_frame = frame;
        }
    }
    EXPECT_EQ(seen_changes, reference);
    EXPECT_EQ(done_frame, 417);
    EXPECT_EQ(u32(splash_active), 0u);
    // The setup requests sound 1 once, and the timeline requests it once more before it is done.
    EXPECT_EQ(sounds.ids(), (std::vector<uint32_t>{1, 1}));
}

TEST_F(BootSplash, StartShowsImageOneThenJumpsToImageTwoThenFadesItOut) {
    start_splash();
    // The rows run on from one another without a restart, and each press takes a frame of its own.
    // The presses thus fall on frames 6, 17, 28 and 33. Image 1 starts its hold at frame 6, so the
    // second press comes 11 frames in and is ignored, while the third comes 22 frames in and
    // counts.
    struct press {
        int frames_before; // frames run without START first
        int32_t phase_1, phase_2;
        uint8_t alpha_1, alpha_2;
    };
    const press presses[] = {
        {5, 1, 0, 255, 0},   // during the fade-in: image 1 at full alpha at once
        {10, 1, 0, 255, 0},  // within the first 21 hold frames: nothing
        {10, 3, 2, 0, 255},  // later: straight to image 2, held
        {4, 3, 3, 255, 243}, // image 2's fade-out starts
    };
    for (const press& p : presses) {
        for (int i = 0; i < p.frames_before; i++) {
            run(fn::boot_splash_entry);
        }
        press_start(true);
        run(fn::boot_splash_entry);
        press_start(false);
        EXPECT_EQ(image(1).phase, p.phase_1) << p.frames_before;
        EXPECT_EQ(image(2).phase, p.phase_2) << p.frames_before;
        // The last row expects 243 because the fade-out takes its first step of 12 in the frame of
        // the press: 255 - 12 = 243.
        EXPECT_EQ(image(2).alpha, p.alpha_2) << p.frames_before;
        // Image 1's alpha is compared only while it is in phase 1, so alpha_1 has no effect in the
        // last two rows.
        if (p.phase_1 == 1) {
            EXPECT_EQ(image(1).alpha, p.alpha_1);
        }
    }
    // A phase outside image 2's cases is the jump table's error.
    put_u32(0x801B9F90, 5);
    EXPECT_FATAL(run(fn::boot_splash_entry), 1, "update_splash_image_2");
}

// Splash data in the overlay's data area, and the words draw_splash_image writes for it.
TEST_F(BootSplash, DrawsImagesAsTextureLoadsAndRectangles) {
    // Textures are 12-byte records with width, height and, at +8, the texel address. Rectangles
    // are 12-byte records too, and the walk takes textures in order as the rectangles ask for
    // them.
    constexpr uint32_t textures = 0x801B9E98, palette = 0x801B0910, rects = 0x801B0B10;
    constexpr uint32_t list = 0x80400000;
    // 80 × 64 (more than 4096 texels) and 4 × 6 (narrower than 8).
    put_u16(textures, 80), put_u16(textures + 2, 64), put_u32(textures + 8, 0x80500000);
    put_u16(textures + 12, 4), put_u16(textures + 14, 6), put_u32(textures + 20, 0x80501400);
    // Bit 0x10 marks the records that load the next texture before drawing, and 0x80 marks the
    // last record. The second record has neither: it draws from the texture already loaded,
    // starting 32 texels down (t has five fraction bits), and at y = 42 continues the first
    // rectangle, which ends at 10 + 32.
    const struct {
        uint8_t flags, w, h;
        int16_t x, y;
        uint16_t s, t;
    } records[] = {{0x10, 80, 32, -8, 10, 0, 0}, {0x00, 80, 32, -8, 42, 0, 32 << 5}, {0x90, 4, 6, 300, 200, 0, 0}};
    for (uint32_t i = 0; i < 3; i++) {
        const uint32_t at = rects + 12 * i;
        put_u8(at, records[i].flags), put_u8(at + 1, records[i].w), put_u8(at + 2, records[i].h);
        put_u16(at + 4, static_cast<uint16_t>(records[i].x)), put_u16(at + 6, static_cast<uint16_t>(records[i].y));
        put_u16(at + 8, records[i].s), put_u16(at + 10, records[i].t);
    }
    // The list head is both input and output: drawing starts at the address it holds and advances
    // it, so the words between the start and the new head are what was written.
    put_u32(::us::kernel::ram::splash_list_head.addr, list);
    run(fn::draw_splash_image, textures, palette, rects, 0x80u);
    // Builds the texture rectangle command, lower right corner in the first word and upper left in
    // the second, each coordinate with two fraction bits. Masking to ten bits makes a negative
    // edge wrap instead of spilling into the opcode: x = -8 becomes 1016, while its right edge is
    // -8 + 80 = 72.
    const auto rect = [](int32_t x, int32_t y, int32_t w, int32_t h) {
        return recomp::gfx::command{0xE4000000u | static_cast<uint32_t>((x + w) & 0x3FF) << 14 |
                                        static_cast<uint32_t>((y + h) & 0x3FF) << 2,
                                    static_cast<uint32_t>(x & 0x3FF) << 14 | static_cast<uint32_t>(y & 0x3FF) << 2};
    };
    // Texels are one byte each but are loaded as 16-bit units. For 80 × 64 that is 2560 units,
    // over the limit, hence 2047; for 4 × 6 it is 12 units, so the last is 11. The line step is
    // 2048 divided by the 64-bit words per line, rounded up: 2048 / 10 gives 205, and one word
    // gives 2048. Tile sizes are (size - 1) × 4, so 80 × 64 gives 316 and 252.
    const std::vector<recomp::gfx::command> expected = {
        {0xDE000000, ::us::kernel::ram::splash_render_list}, {0xFA000000, 0xFFFFFF80},
        {0xFD100000, palette},    {0xE8000000, 0}, {0xF5000100, 0x07000000}, {0xE6000000, 0},
        {0xF0000000, 0x073FC000}, {0xE7000000, 0},
        // 80 × 64: the block's last texel capped at 2047, ten words a line
        {0xFD500000, 0x80500000}, {0xF5500000, 0x07064190}, {0xE6000000, 0},
        {0xF3000000, 0x07000000 | 2047 << 12 | 205}, {0xE7000000, 0}, {0xF5480000 | 10 << 9, 0x00064190},
        {0xF2000000, 316 << 12 | 252},
        rect(-8, 10, 80, 32), {0xE1000000, 0}, {0xF1000000, 0x04000400},
        rect(-8, 42, 80, 32), {0xE1000000, 32 << 5}, {0xF1000000, 0x04000400},
        // 4 × 6: 24 texels, less than a word a line
        {0xFD500000, 0x80501400}, {0xF5500000, 0x07064190}, {0xE6000000, 0},
        {0xF3000000, 0x07000000 | 11 << 12 | 2048}, {0xE7000000, 0}, {0xF5480000 | 1 << 9, 0x00064190},
        {0xF2000000, 12 << 12 | 20},
        rect(300, 200, 4, 6), {0xE1000000, 0}, {0xF1000000, 0x04000400},
    };
    EXPECT_EQ(support::read_display_list(rdram, list, u32(::us::kernel::ram::splash_list_head.addr)), expected);

    // Without a last record before the overlay's data ends, the walk stops the program.
    constexpr uint32_t tail = ::us::kernel::ram::splash_list_head.addr - 24;
    // The tail starts 24 bytes before the list head word, which leaves room for exactly two
    // records. Neither has the 0x80 bit, so the walk reaches the end of the data.
    put_u8(tail, 0x00), put_u8(tail + 12, 0x00);
    put_u32(::us::kernel::ram::splash_list_head.addr, list);
    EXPECT_FATAL(run(fn::draw_splash_image, textures, palette, tail, 0xFFu), 1, "draw_splash_image");
}

TEST_F(BootSplash, FrameSequenceDrawsTheVisibleImagesInOrder) {
    // Each recorded draw moves the list head on by one 8-byte command. The value draw_boot_splash
    // returns therefore shows that it reads the head again after its draws.
    support::RoutineStub draw(fn::draw_splash_image, [this](uint8_t*, recomp_context*) {
        put_u32(::us::kernel::ram::splash_list_head.addr, u32(::us::kernel::ram::splash_list_head.addr) + 8);
    });
    struct visibility {
        int32_t backdrop, one, two;
        std::vector<uint32_t> drawn; // rectangle lists, in order
    };
    // Backdrop, image 1 and image 2 are drawn in that order. The frontend routine's address serves
    // here only as a number, the address of image 2's rectangle list. The last row shows that a
    // backdrop value of 2 does not draw it, although it is not zero.
    const visibility cases[] = {
        {1, 1, 1, {0x801B9AD8, 0x801B0B10, ::us::frontend::fn::cmd_set_stage.addr.vram}},
        {0, 1, 0, {0x801B0B10}},
        {2, 0, 1, {::us::frontend::fn::cmd_set_stage.addr.vram}},
    };
    put_u8(0x801B9F88, 200);
    put_u8(0x801B9F98, 30);
    for (const visibility& c : cases) {
        put_u32(::us::kernel::ram::splash_backdrop_visible.addr, static_cast<uint32_t>(c.backdrop));
        put_u32(0x801B9F84, static_cast<uint32_t>(c.one));
        put_u32(0x801B9F94, static_cast<uint32_t>(c.two));
        // The recorder lives through all cases, so each case looks only at the calls after this
        // count.
        const size_t before = draw.call_count();
        EXPECT_EQ(run(fn::draw_boot_splash, gs, 0x80400000u), 0x80400000u + 8 * c.drawn.size());
        ASSERT_EQ(draw.call_count() - before, c.drawn.size());
        for (size_t i = 0; i < c.drawn.size(); i++) {
            const auto [textures, palette, list, alpha] = draw.calls()[before + i].args<uint32_t, uint32_t, uint32_t, uint32_t>();
            EXPECT_EQ(list, c.drawn[i]);
            // The backdrop is drawn at full alpha, while the images use the alpha bytes set above,
            // 200 and 30.
            EXPECT_EQ(alpha, list == 0x801B9AD8 ? 255u : list == 0x801B0B10 ? 200u : 30u);
            (void)textures, (void)palette;
        }
    }
}

class BootPicture : public BootOverlay {
protected:
    // These three words are the routine table for phases 0, 1 and 2, which is why phase 3 is fatal
    // at the end of the test.
    BootPicture() : BootOverlay(14) {
        put_u32(::us::kernel::ram::picture_phases.addr, fn::boot_picture_init.addr.vram);
        put_u32(0x801B2D04, fn::boot_picture_frame.addr.vram);
        put_u32(0x801B2D08, fn::boot_picture_finish.addr.vram);
    }
};

TEST_F(BootPicture, ShowsThePictureFor129FramesOrUntilStart) {
    for (int skip_at : {0, 40}) {
        SCOPED_TRACE(skip_at);
        put_u8(phase, 0);
        put_u8(scene_done, 0);
        put_u16(gs + 0x2A, 77);
        run(fn::boot_picture_entry);
        EXPECT_EQ(take_log(), (names{"sprites", "palettes", "point palette", "fade down"}));
        EXPECT_EQ(u8(phase), 1);
        EXPECT_EQ(u8(sprite_0 + 4), 1);
        EXPECT_EQ(u8(sprite_0 + 5), 11);
        EXPECT_EQ(u32(sprite_0 + 0x14), ::us::kernel::ram::picture_image);
        EXPECT_EQ(u32(sprite_0 + 0x30), ::us::kernel::ram::picture_second_word);
        EXPECT_EQ(u32(gs + 0x8968), 1276u);
        EXPECT_EQ(u32(gs + 0x8974), 952u);
        int frames = 0;
        while (u8(phase) == 1 && frames < 200) {
            // Written before every frame, so START is down for one frame only. With skip_at 40 the
            // press is seen by the 41st run, hence skip_at + 1 frames.
            press_start(skip_at != 0 && frames == skip_at, 3);
            run(fn::boot_picture_entry);
            frames++;
        }
        EXPECT_EQ(frames, skip_at != 0 ? skip_at + 1 : 130) << "129 counted frames, then the fade";
        EXPECT_EQ(take_log(), names{"fade up"});
        // The finish waits for the fade to end.
        put_u16(fe_flags, 0x04);
        // With 0x04 set the finish returns without doing anything visible; with 0x08 it stops the
        // fade, resets the sprites and raises scene_done.
        run(fn::boot_picture_entry);
        EXPECT_EQ(u8(scene_done), 0);
        put_u16(fe_flags, 0x08);
        run(fn::boot_picture_entry);
        EXPECT_EQ(u8(scene_done), 1);
        EXPECT_EQ(take_log(), (names{"stop fade", "sprites"}));
    }
    // Both passes request the same two sounds, so skipping the picture drops neither.
    EXPECT_EQ(sounds.ids(), (std::vector<uint32_t>{0x103, 10, 0x103, 10}));
    put_u8(phase, 3);
    EXPECT_FATAL(run(fn::boot_picture_entry), 1, "boot_picture_entry");
}

class OpeningScene : public BootOverlay {
protected:
    OpeningScene() : BootOverlay(15) {}
    int32_t step() const { return static_cast<int32_t>(u32(::us::kernel::ram::intro_step.addr)); }
};

TEST_F(OpeningScene, StepsThroughItsSequenceOrSkipsToTheClosingFade) {
    // A step of -1 stands for the done byte being raised. START at frame 31 jumps to step 3, which
    // then lasts 21 frames (31 to 52) instead of the 101 it takes without input (381 to 482).
    struct run_case {
        int press_at; // frame (from 1) START is pressed, 0 for none
        std::vector<std::pair<int, int32_t>> steps; // frame at which each step begins
    };
    // Without input: 16 frames to the model, 301 to the object, 64 of sprite fade, 101 held,
    // the fade, then 6 frames to the end.
    const run_case cases[] = {
        {0, {{16, 2}, {317, 4}, {381, 3}, {482, 5}, {483, 7}, {489, -1}}},
        {31, {{16, 2}, {31, 3}, {52, 5}, {53, 7}, {59, -1}}},
        {30, {{16, 2}, {317, 4}, {381, 3}, {482, 5}, {483, 7}, {489, -1}}}, // within the first 30: ignored
    };
    support::RoutineStub fade_level(fn::get_fade_level);
    support::RoutineStub object(fn::create_scene_object);
    // The returned address must lie in emulated memory, because the scene writes the new object's
    // fields through it.
    object.returns(0x80300000);
    for (const run_case& c : cases) {
        SCOPED_TRACE(c.press_at);
        // Bit 0x08 starts clear, so 0x49 during step 2 shows the scene setting it and 0x41 at the
        // end shows it taken back.
        put_u8(global_flags, 0x41);
        put_u8(step_done, 0);
        run(fn::opening_scene_init);
        EXPECT_EQ(f32(us::scene3d::ram::reflection_step.addr), 0.045f);
        std::vector<std::pair<int, int32_t>> seen;
        int32_t last = step();
        for (int frame = 1; frame <= 600 && u8(step_done) == 0; frame++) {
            press_start(frame == c.press_at, 0);
            // The closing fade reports 220 on its first frame.
            fade_level.returns(last == 5 ? 0xDF : 0x10);
            // A level of 0xDF during step 5 lets the closing fade end at once, which is why step 5
            // lasts a single frame, such as 482 to 483.
            run(fn::opening_scene_step);
            // The done byte is tested first, so the last frame is recorded as -1 whatever the step
            // word holds by then.
            if (u8(step_done) == 1) {
                seen.emplace_back(frame, -1);
            } else if (step() != last) {
                seen.emplace_back(frame, step());
            }
            last = step();
            if (last == 2) {
                EXPECT_EQ(u8(global_flags), 0x49) << "the halved rate while the scene runs";
            }
        }
        EXPECT_EQ(seen, c.steps);
        EXPECT_EQ(u8(global_flags), 0x41) << "restored at the end";
    }
    // START during the closing fade is ignored.
    put_u32(::us::kernel::ram::intro_step.addr, 5);
    // With the START delay at zero, the press is ignored because of step 5 and not because of the
    // delay. The fade level of 0 keeps the scene in that step.
    put_u32(::us::kernel::ram::intro_start_delay.addr, 0);
    fade_level.returns(0);
    press_start(true, 1);
    const auto before = sounds.ids().size();
    run(fn::opening_scene_step);
    EXPECT_EQ(step(), 5);
    EXPECT_EQ(sounds.ids().size(), before);

    press_start(false, 1);
    put_u32(::us::kernel::ram::intro_step.addr, 8);
    EXPECT_FATAL(run(fn::opening_scene_step), 1, "opening_scene_step");
}

TEST_F(OpeningScene, SpriteAndObjectOfTheScene) {
    // All ones show that only the top byte of this word is replaced, by 5.
    put_u32(sprite_0 + 8, 0xFFFFFFFF);
    run(fn::show_intro_sprite, 0x180u);
    EXPECT_EQ(u8(sprite_0 + 0x11), 0x80) << "the alpha is a byte";
    EXPECT_EQ(u32(sprite_0 + 8), 0x05FFFFFFu);
    EXPECT_EQ(u8(sprite_0 + 4), 1);
    EXPECT_EQ(u8(sprite_0 + 5), 10);
    EXPECT_EQ(u32(sprite_0 + 0x14), ::us::kernel::ram::intro_sprite_image);
    EXPECT_EQ(u32(sprite_0 + 0x30), ::us::kernel::ram::intro_sprite_second_word);

    support::RoutineStub object(fn::create_scene_object);
    object.returns(0x80300000);
    // The bits already present must survive: 0x3 with 0x140 added gives 0x143.
    put_u32(0x80300028, 0x3);
    // A leftover alpha of 99 shows that creating the object resets it, since the first fade step
    // below then gives 4.
    put_u16(0x80300094, 99);
    run(fn::create_intro_object);
    EXPECT_EQ(u32(0x80300024), ::us::kernel::ram::intro_object_display);
    EXPECT_EQ(u32(0x8030007C), fn::fade_in_object_alpha.addr.vram);
    EXPECT_EQ(u32(0x80300028), 0x143u);
    EXPECT_EQ(f32(0x80300008), -200.0f);
    std::vector<uint16_t> alphas;
    // Each run adds 4: the 63rd gives 252, the 64th would give 256 and is held at 255, and the
    // 65th stays there.
    for (int i = 0; i < 65; i++) {
        run(fn::fade_in_object_alpha, 0x80300000u);
        alphas.push_back(u16(0x80300094));
    }
    EXPECT_EQ(alphas[0], 4u);
    EXPECT_EQ(alphas[62], 252u);
    EXPECT_EQ(alphas[63], 255u);
    EXPECT_EQ(alphas[64], 255u);
}

} // namespace

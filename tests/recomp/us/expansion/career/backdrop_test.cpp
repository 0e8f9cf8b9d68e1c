// The backdrop picture: the setters, and the double-buffered loading as a frame table. A frame
// runs the watcher, the two picture sprites (buffers 0 and 1) and the band sprite in that order,
// each from the step its task holds; file loads, image words and positions are recorded.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "call_events.hpp"
#include "expansion/career_test.hpp"
#include "support/routine_stub.hpp"
#include "us_common/addresses/expansion.hpp"

namespace {

using us_test::CareerTest;
namespace fn = us_test::fn;
namespace xfn = us_test::xfn;

using calls = std::vector<std::string>;

// Plays the backdrop's four sprite tasks frame by frame without the task kernel, calling for each
// sprite the step address its task holds and logging what it does. A request sits in the first
// byte of the picture record and the picture taken as shown in the second; the watcher's step runs
// first in a frame, ahead of the sprites that load, show or clear. A step chosen in one frame runs
// in the next, which is how a load and its display come a frame apart. The rest checks the
// setters, the watcher's fading and the set-up callbacks directly.
constexpr uint32_t picture_record = us::expansion::ram::backdrop_data,
                   layout_seen = us::expansion::ram::backdrop_layout_seen.addr;
// A picture has one word in the file table and two bytes in the palette table; the half images are
// one byte for each sprite parameter.
constexpr uint32_t files = us::expansion::ram::backdrop_picture_files, palettes = 0x8042CAEC, half_images = 0x8042CB2C;
constexpr uint32_t buffer_0 = 0x804AF480, buffer_1 = 0x80599840;

// The file word of picture p and its palette pair, as the test's data has them.
uint32_t file_of(uint32_t p) { return 0x00C00000 + 0x100 * p; }

// Writes a queued load as one log line, file first and buffer second, for both the stub and the
// expected rows.
std::string pair(uint32_t file, uint32_t buffer) {
    char b[48];
    std::snprintf(b, sizeof b, "load(0x%08X,0x%08X)", file, buffer);
    return b;
}

class Backdrop : public CareerTest {
protected:
    // The four sprites: watcher, picture of buffer 0, picture of buffer 1, band.
    static constexpr uint32_t sprite_count = 4;
    // Sprites stand 0x40 bytes apart, just enough for the motion pointer at 0x38. Index i names
    // the same sprite in all three arrays.
    static constexpr uint32_t sprites[sprite_count] = {0x80703000, 0x80703040, 0x80703080, 0x807030C0};
    static constexpr uint32_t motions[sprite_count] = {0x80703100, 0x80703180, 0x80703200, 0x80703280};
    static constexpr uint32_t tasks[sprite_count] = {0x80703400, 0x80703480, 0x80703500, 0x80703580};

    // The two init routines run before the tables are filled and the calls recorded, so their own
    // calls stay out of the log and the test's data is what remains. Picture p has palette pair p
    // + 1 and p + 100: picture 9 shows as 10,109.
    Backdrop() {
        load_career();
        run(xfn::init_hub_record);
        run(xfn::init_backdrop);
        for (uint32_t p = 0; p < 31; p++) {
            put_u32(files + 4 * p, file_of(p));
            put_u8(palettes + 2 * p, static_cast<uint8_t>(p + 1));
            put_u8(palettes + 2 * p + 1, static_cast<uint8_t>(p + 100));
        }
        // No arguments are logged for these two, so run_frame can drop them by comparing the bare
        // name.
        events.add(fn::update_sprite, "update", 0);
        events.add(xfn::set_fade_draw_mode, "fade mode", 0);
        events.add(fn::hide_sprite, "hide", 1);
        events.add(fn::show_sprite, "show", 1);
        // The last value, 0x40, is what the routine returns; the watcher test finds it again as
        // the sprite's alpha.
        events.add(xfn::get_career_fade_level, "fade", 0, 0x40);
        events.add(fn::set_fe_sprite_position, "place", 3);
        events.add(fn::set_sprite_by_group_entry, "image", 3);
        events.add(fn::point_sprite_palette, "palette", 3);
        events.add(fn::set_sprite_word30_from_list, "word30", 3);
        events.add(fn::clear_sprite_word30, "clear", 1);
        events.add(fn::create_sprite_task, "sprite task", 1);
        // The queued list as it stands at the call.
        loads_ = std::make_unique<support::RoutineStub>(fn::queue_file_list, [this](uint8_t*, recomp_context* ctx) {
            const uint32_t list = static_cast<uint32_t>(ctx->r4);
            EXPECT_EQ(list, picture_record + 4) << "the record's own pair is the list";
            events.log.push_back(pair(u32(list), u32(list + 4)));
        });
        // Both picture sprites start on the same step. The motion parameter, 0 or 1, is what tells
        // them which buffer is theirs.
        const us::routine_id* first[sprite_count] = {&xfn::step_backdrop_watch, &xfn::step_backdrop,
                                                     &xfn::step_backdrop, &xfn::step_backdrop_band};
        for (uint32_t i = 0; i < sprite_count; i++) {
            put_u32(sprites[i] + 0x38, motions[i]);
            put_u16(motions[i] + 0x20, static_cast<uint16_t>(i == 2 ? 1 : 0));
            put_u32(tasks[i] + 0x0C, first[i]->addr.vram);
        }
    }

    // One frame of the four sprites; the picture sprites' calls, by sprite, with the step each
    // task holds afterwards.
    struct frame {
        calls sprite_0, sprite_1, band;
        uint32_t step_0, step_1;
    };
    // Each task is made the current one before its step runs, since no kernel does it here. The
    // log is taken after every sprite, so each call is credited to the sprite that made it. The
    // step fields are read once all four have run and show what the next frame will do.
    frame run_frame() {
        calls by_sprite[sprite_count];
        for (uint32_t i = 0; i < sprite_count; i++) {
            put_u32(us_test::ram::current_task.addr, tasks[i]);
            run(recomp::fn_addr{u32(tasks[i] + 0x0C)}, tasks[i], sprites[i]);
            for (const std::string& c : events.take()) {
                // Drops the calls that come with ordinary drawing, so an idle frame compares as
                // empty. The watcher's calls are collected but not returned.
                if (c != "update" && c != "fade mode" && c != "fade" && c.rfind("show(", 0) != 0) {
                    by_sprite[i].push_back(c);
                }
            }
        }
        return {by_sprite[1], by_sprite[2], by_sprite[3], u32(tasks[1] + 0x0C), u32(tasks[2] + 0x0C)};
    }

    us_test::Events events;

private:
    // Declared after events, so it is destroyed first, and the stub's lambda does not outlive the
    // log it writes to.
    std::unique_ptr<support::RoutineStub> loads_;
};

TEST_F(Backdrop, SettersTakeThePictureModulo31) {
    EXPECT_EQ(u32(us::expansion::ram::backdrop_pointer.addr), picture_record);
    // 255 matches neither layout value, 0 or 1, so the first frame counts as a layout change and
    // loads a picture.
    EXPECT_EQ(u8(layout_seen), 255);
    struct row {
        uint32_t n;
        uint8_t picture;
    };
    // The number is cut to a byte before the modulo: 0x105 becomes 5, where 261 modulo 31 would be
    // 13. For 255 the result is 255 - 8 * 31 = 7.
    for (const row c : {row{0, 0}, row{30, 30}, row{31, 0}, row{40, 9}, row{0x105, 5}, row{255, 7}}) {
        SCOPED_TRACE(c.n);
        run(xfn::set_backdrop, c.n);
        EXPECT_EQ(u8(picture_record), c.picture);
        run(xfn::set_backdrop_shown, c.n);
        EXPECT_EQ(u8(picture_record + 1), c.picture);
        EXPECT_EQ(run(xfn::backdrop_set), 1u);
    }
    // Written straight into the record, because the setter would turn 99 into 6. Such a number
    // counts as no picture set.
    put_u8(picture_record, 99);
    EXPECT_EQ(run(xfn::backdrop_set), 0u);
    EXPECT_EQ(run(xfn::get_backdrop_file, 7), file_of(7));

    // The test stepper: 1, 2, 3, then past 3 back to 0; from 10 straight to 0.
    put_u8(picture_record, 0);
    std::vector<uint32_t> got, results;
    for (int i = 0; i < 4; i++) {
        results.push_back(run(xfn::next_backdrop_test));
        got.push_back(u8(picture_record));
    }
    EXPECT_EQ(got, std::vector<uint32_t>({1, 2, 3, 0}));
    // The result is 1 while the stepper moves on and 0 when it goes back to picture 0.
    EXPECT_EQ(results, std::vector<uint32_t>({1, 1, 1, 0}));
    put_u8(picture_record, 10);
    EXPECT_EQ(run(xfn::next_backdrop_test), 0u);
    EXPECT_EQ(u8(picture_record), 0);
}

TEST_F(Backdrop, PicturesLoadIntoTheOtherBufferAndShowAFrameLater) {
    const uint32_t step = xfn::step_backdrop.addr.vram, show = xfn::step_backdrop_show.addr.vram,
                   hide = xfn::step_backdrop_hide.addr.vram;
    const std::string s0 = "0x80703040", s1 = "0x80703080", band = "0x807030C0";
    // Expected position of a picture sprite: x is 64 throughout, y is 88 in the normal layout and
    // 56 in the raised one, 32 less.
    auto at = [](const std::string& s, int y) { return "place(" + s + ",64," + std::to_string(y) + ")"; };
    const calls band_down{"image(" + band + ",119,71)", "place(" + band + ",0,0)"};
    const calls band_up{"image(" + band + ",119,71)", "place(" + band + ",0,-32)"};
    struct row {
        const char* what;
        int request = -1, shown = -1, layout = -1; // before the frame; -1 leaves it
        frame expected;
    };
    // The rows form one continuous run, so each depends on the buffer and steps left by the row
    // before. New pictures alternate between the buffers: 0, 9, 5 and 6 go to 0, 1, 0 and 1. A row
    // put in between that loads a picture would swap the buffers expected after it.
    const std::vector<row> rows{
        // The first frame: the layout copy 255 counts as a change; buffer 0 takes picture 0.
        {"first frame", -1, -1, -1,
         {{pair(file_of(0), buffer_0), "palette(" + s0 + ",1,100)"}, {}, band_down, show, hide}},
        {"picture 0 shown", -1, -1, -1,
         {{"word30(" + s0 + ",83,0)", at(s0, 88)}, {"clear(" + s1 + ")"}, {}, step, step}},
        {"idle", -1, -1, -1, {{}, {}, {}, step, step}},
        // 40 asks for 9: it goes to buffer 1 while buffer 0 keeps picture 0 for this frame.
        {"request 40", 40, -1, -1,
         {{}, {pair(file_of(9), buffer_1), "palette(" + s1 + ",10,109)"}, band_down, hide, show}},
        {"swap", -1, -1, -1, {{"clear(" + s0 + ")"}, {"word30(" + s1 + ",83,0)", at(s1, 88)}, {}, step, step}},
        {"idle", -1, -1, -1, {{}, {}, {}, step, step}},
        {"request 5", 5, -1, -1,
         {{pair(file_of(5), buffer_0), "palette(" + s0 + ",6,105)"}, {}, band_down, show, hide}},
        {"swap", -1, -1, -1, {{"word30(" + s0 + ",83,0)", at(s0, 88)}, {"clear(" + s1 + ")"}, {}, step, step}},
        {"request 6", 6, -1, -1,
         {{}, {pair(file_of(6), buffer_1), "palette(" + s1 + ",7,106)"}, band_down, hide, show}},
        {"swap", -1, -1, -1, {{"clear(" + s0 + ")"}, {"word30(" + s1 + ",83,0)", at(s1, 88)}, {}, step, step}},
        // Marked as shown: no change, nothing loads.
        {"request 3 marked shown", 3, 3, -1, {{}, {}, {}, step, step}},
        {"idle", -1, -1, -1, {{}, {}, {}, step, step}},
        // The layout alone: the current picture again into the unchanged toggle's buffer (1),
        // raised by 32, and the band moves.
        {"raised layout", -1, -1, 1,
         {{}, {pair(file_of(3), buffer_1), "palette(" + s1 + ",4,103)"}, band_up, hide, show}},
        {"raised shown", -1, -1, -1, {{"clear(" + s0 + ")"}, {"word30(" + s1 + ",83,0)", at(s1, 56)}, {}, step, step}},
        {"idle", -1, -1, -1, {{}, {}, {}, step, step}},
    };
    for (size_t i = 0; i < rows.size(); i++) {
        const row& c = rows[i];
        SCOPED_TRACE(std::to_string(i) + " " + c.what);
        // All settings are made before the frame runs, so the watcher acts on them in that same
        // frame.
        if (c.request >= 0) {
            run(xfn::set_backdrop, static_cast<uint32_t>(c.request));
        }
        if (c.shown >= 0) {
            // Sets the second byte to the requested picture as well. With both at 3 the watcher
            // sees no difference, and the later layout change is what loads picture 3.
            run(xfn::set_backdrop_shown, static_cast<uint32_t>(c.shown));
        }
        if (c.layout >= 0) {
            hub().raised_layout() = static_cast<uint8_t>(c.layout);
        }
        const frame f = run_frame();
        EXPECT_EQ(f.sprite_0, c.expected.sprite_0);
        EXPECT_EQ(f.sprite_1, c.expected.sprite_1);
        EXPECT_EQ(f.band, c.expected.band);
        // The steps are compared too, since a task left in the wrong one would log nothing odd
        // until the following frame.
        EXPECT_EQ(f.step_0, c.expected.step_0);
        EXPECT_EQ(f.step_1, c.expected.step_1);
    }
}

// Two frames load and show picture 0 and bring both picture tasks back to their normal step. After
// that, an invalid number makes each sprite clear itself within the same frame, with no pass
// through the show or hide step.
TEST_F(Backdrop, NoPictureClearsEverySpriteAtOnce) {
    run_frame();
    run_frame();
    put_u8(picture_record, 99);
    const frame f = run_frame();
    EXPECT_EQ(f.sprite_0, calls({"clear(0x80703040)"}));
    EXPECT_EQ(f.sprite_1, calls({"clear(0x80703080)"}));
    EXPECT_EQ(f.band, calls({"clear(0x807030C0)"}));
    EXPECT_EQ(f.step_0, xfn::step_backdrop.addr.vram);
    EXPECT_EQ(f.step_1, xfn::step_backdrop.addr.vram);
}

TEST_F(Backdrop, WatcherHidesOrFadesAndTaskAndHalvesSetUp) {
    const uint32_t watcher = sprites[0];
    // A hidden backdrop is not asked for its fade level. Once visible, the watcher copies the
    // level to the sprite's byte at 0x11, unless the hub record marks the alpha as fixed, in which
    // case 0x22 stays.
    hub().backdrop_hidden() = 1;
    run(xfn::step_backdrop_watch, tasks[0], watcher);
    EXPECT_EQ(events.take(), calls({"hide(0x80703000)", "update"}));
    hub().backdrop_hidden() = 0;
    run(xfn::step_backdrop_watch, tasks[0], watcher);
    EXPECT_EQ(events.take(), calls({"show(0x80703000)", "fade", "update"}));
    EXPECT_EQ(u8(watcher + 0x11), 0x40);
    hub().backdrop_alpha_fixed() = 1;
    put_u8(watcher + 0x11, 0x22);
    run(xfn::step_backdrop_watch, tasks[0], watcher);
    EXPECT_EQ(u8(watcher + 0x11), 0x22);
    events.take();

    // The picture halves take their image entry of group 83 by parameter, and picture 0's palette.
    put_u8(half_images, 12);
    put_u8(half_images + 1, 13);
    // Indexes 1 and 2 are the two picture sprites, whose parameters 0 and 1 select images 12 and
    // 13. Both get the palette pair of picture 0, the one set at the start.
    for (const uint32_t i : {1u, 2u}) {
        EXPECT_EQ(run(xfn::init_backdrop_half, sprites[i], motions[i]), 0u);
    }
    EXPECT_EQ(events.take(), calls({"image(0x80703040,83,12)", "palette(0x80703040,1,100)", "image(0x80703080,83,13)",
                                    "palette(0x80703080,1,100)"}));

    // The task creates its sprites from one list in its first frame and then rests in an idle
    // step, so the list is not created again.
    const uint32_t task = spawn(xfn::backdrop_task);
    frames(1);
    EXPECT_EQ(events.take(), calls({"sprite task(0x8042CB60)"}));
    EXPECT_EQ(u32(task + 0x0C), xfn::idle_step_8041C780.addr.vram);
}

} // namespace

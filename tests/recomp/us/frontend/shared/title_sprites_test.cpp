// The title screen's sprite routines: the piece fades as a table over phases, the figure, the
// two banners' runs, the frame, the items, the cursor, the caption and the notice.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "shared_test.hpp"
#include "support/call_log.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/frontend.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;
namespace sh = us_test::sh;
using us_test::SharedTest;

// A fixed block of RAM stands for the sprite's motion record. The tests use its word at +4, the
// owner task, and its word at +0x1C, a set of flags of which they follow bit 0x10.
constexpr uint32_t motion_addr = 0x80320000;
constexpr uint32_t owner = us::ram::fe_task_pool.address_of(9);
constexpr uint32_t flag_word_b_side0 = ::us::frontend::ram::fe_flags_b.addr;

// Fixture with one sprite, one motion record and one owner task. The tests write the title
// screen's bytes and tables straight into RAM, run a single routine and read the sprite record
// back. Calls to the stubbed routines are checked by count and arguments, not by their effect.
class TitleSprites : public SharedTest {
protected:
    TitleSprites() {
        // Links the motion record to the owner. A routine that gets only a sprite and its motion
        // record can reach the task through this word; the notice test relies on it to find the
        // word at owner + 0x5C.
        put_u32(motion_addr + 4, owner);
        // Through the mode-to-item table, item i has the item code 7 - i.
        const std::array<uint8_t, 8> codes = {1, 4, 3, 2, 13, 7, 6, 0};
        for (uint8_t i = 0; i < 8; i++) {
            put_u8(sh::ram::title_item_codes.addr + i, codes[i]);
        }
    }
    // Sets up pool entry 100 with the given index and returns its address. Different indices still
    // share this one record, so results must be read through s() before the next index is run.
    // Alpha and position survive a repeated call, which the cursor and banner tests need when they
    // step the sprite several times.
    uint32_t at(uint8_t index) { return indexed_sprite(100, index, motion_addr); }
    us::sprite_record s() { return sprite(us::ram::sprite_pool.address_of(100)); }
    // Clears all ten phase bytes, then sets the piece's own phase and that of piece 9, whose byte
    // also drives the stage and the logo. For piece 9 itself the two are the same byte, so its own
    // phase is kept and last is ignored.
    void phases(uint8_t own, uint8_t index, uint8_t last) {
        fill_rdram(sh::ram::title_piece_phases.addr, 0, 10);
        put_u8(sh::ram::title_piece_phases.addr + index, own);
        if (index != 9) {
            put_u8(sh::ram::title_piece_phases.addr + 9, last);
        }
    }
    // Step routines take the task and the sprite. The motion record is not passed, yet
    // update_sprite has to receive it, so a routine must find it from the sprite that at()
    // prepared.
    void step(const us::routine_id& r, uint32_t sprite) { run(r, owner, sprite); }
    // Sets the four bytes that steer most steps. On a first arrival the figure waits for shown, on
    // a return for ready; moved asks for a refresh of whatever depends on the cursor.
    void state(bool returning, uint8_t shown, uint8_t ready, uint8_t moved = 0) {
        put_u8(sh::ram::title_returning.addr, returning ? 1 : 0);
        put_u8(sh::ram::title_menu_shown.addr, shown);
        put_u8(sh::ram::title_menu_ready.addr, ready);
        put_u8(sh::ram::title_moved.addr, moved);
    }

    // Stubbed for the whole fixture: these calls are recorded instead of run. Counts add up over a
    // test, so the tests take a count before a step and compare the difference.
    support::RoutineStub update_{fn::update_sprite};
    support::RoutineStub by_id_{fn::set_sprite_by_id};
    support::RoutineStub image_{fn::set_sprite_image};
    support::RoutineStub palette_{fn::set_sprite_palette};
    support::RoutineStub script_{fn::start_sprite_script};
    support::RoutineStub motion_script_{fn::start_sprite_motion_script};
};

// Each row runs one step from a given alpha. A higher phase bit overrides the lower ones: for a
// flying piece 0x01 adds 13, 0x02 takes 26 away even with 0x01 still set, and 0x04 holds the
// alpha. Results stop at 0 and 255 instead of wrapping, as 242 + 13 = 255 and 26 - 26 = 0 show at
// the edges.
TEST_F(TitleSprites, PieceFadesFollowTheirPhases) {
    struct Case {
        us::routine_id routine;
        uint8_t index, phase, last, alpha;
        bool returning;
        uint8_t want;
        int16_t sync; // -1: unchanged
    };
    // The steps differ in rate and bits. Flash moves by 26 on 0x02 and 0x04, glow by 7 on 0x04 and
    // 0x08; settle and logo rise by 7 on 0x08 and jump to 255 on 0x10 or on a return. The logo
    // reads piece 9's phase instead of its own. Piece 9 also sets the stage to 16, 32 or 48 once
    // its bit 0x04, 0x08 or 0x10 is set, but not when the next higher bit is set too.
    const Case cases[] = {
        {sh::fn::title_piece_fly_step, 2, 0x01, 0, 240, false, 253, -1},
        {sh::fn::title_piece_fly_step, 2, 0x01, 0, 242, false, 255, -1},
        {sh::fn::title_piece_fly_step, 2, 0x03, 0, 100, false, 74, -1},
        {sh::fn::title_piece_fly_step, 2, 0x02, 0, 26, false, 0, -1},
        {sh::fn::title_piece_fly_step, 2, 0x07, 0, 100, false, 100, -1},
        {sh::fn::title_piece_fly_step, 2, 0x00, 0x04, 100, false, 100, 16},
        {sh::fn::title_piece_fly_step, 2, 0x00, 0x0C, 100, false, 100, -1},
        {sh::fn::title_piece_fly_step, 9, 0x07, 0, 100, false, 100, 16},
        {sh::fn::title_piece_flash_step, 3, 0x02, 0, 228, false, 254, -1},
        {sh::fn::title_piece_flash_step, 3, 0x02, 0, 229, false, 255, -1},
        {sh::fn::title_piece_flash_step, 3, 0x06, 0, 30, false, 4, -1},
        {sh::fn::title_piece_flash_step, 3, 0x06, 0, 20, false, 0, -1},
        {sh::fn::title_piece_flash_step, 3, 0x0E, 0x08, 20, false, 20, 32},
        {sh::fn::title_piece_flash_step, 3, 0x0E, 0x18, 20, false, 20, -1},
        {sh::fn::title_piece_glow_step, 4, 0x04, 0, 247, false, 254, -1},
        {sh::fn::title_piece_glow_step, 4, 0x04, 0, 248, false, 255, -1},
        {sh::fn::title_piece_glow_step, 4, 0x0C, 0, 7, false, 0, -1},
        {sh::fn::title_piece_glow_step, 4, 0x0C, 0, 8, false, 1, -1},
        {sh::fn::title_piece_glow_step, 4, 0x1C, 0x10, 8, false, 8, 48},
        {sh::fn::title_piece_settle_step, 5, 0x00, 0, 9, true, 255, -1},
        {sh::fn::title_piece_settle_step, 5, 0x08, 0, 100, false, 107, -1},
        {sh::fn::title_piece_settle_step, 5, 0x08, 0, 248, false, 255, -1},
        {sh::fn::title_piece_settle_step, 5, 0x18, 0, 3, false, 255, -1},
        {sh::fn::title_piece_settle_step, 5, 0x10, 0, 3, false, 255, -1},
        {sh::fn::title_piece_settle_step, 5, 0x07, 0, 3, false, 3, -1},
        {sh::fn::title_logo_step, 0, 0x00, 0x00, 9, true, 255, -1},
        {sh::fn::title_logo_step, 0, 0x00, 0x08, 9, false, 16, -1},
        {sh::fn::title_logo_step, 0, 0x00, 0x08, 250, false, 255, -1},
        {sh::fn::title_logo_step, 0, 0x00, 0x18, 9, false, 255, -1},
        {sh::fn::title_logo_step, 0, 0x00, 0x07, 9, false, 9, -1},
    };
    // The end positions lie up and left of the sprite, so no fly sprite arrives here.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.routine.name << " phase " << int(c.phase) << " alpha " << int(c.alpha));
        const uint32_t sprite = at(c.index);
        // A table entry is four bytes, x then y, both signed 16-bit. Arrival needs x at or below
        // the end x and y at or above the end y; the sprite at (10, 10) meets neither condition
        // against (-50, 300), so the fades are tested without a position change.
        put_u16(sh::ram::piece_end_positions + 4 * c.index, static_cast<uint16_t>(-50));
        put_u16(sh::ram::piece_end_positions + 4 * c.index + 2, 300);
        put_u16(sprite + 0x20, 10);
        put_u16(sprite + 0x24, 10);
        phases(c.phase, c.index, c.last);
        put_u8(sh::ram::title_returning.addr, c.returning ? 1 : 0);
        // 7 is none of the stage values the steps write, so an unchanged stage can be told from
        // one that was set to 16, 32 or 48.
        put_u16(us::frontend::ram::fe_stage.addr, 7);
        put_u8(sprite + 0x11, c.alpha);
        const size_t updates = update_.call_count();
        step(c.routine, sprite);
        EXPECT_EQ(u8(sprite + 0x11), c.want);
        EXPECT_EQ(static_cast<int16_t>(u16(us::frontend::ram::fe_stage.addr)), c.sync < 0 ? 7 : c.sync);
        // Every row must end in exactly one sprite update, also when the alpha is held. The
        // assertion stops the test before back() could read an empty call list.
        ASSERT_EQ(update_.call_count(), updates + 1);
        EXPECT_EQ(update_.calls().back().arg(0), sprite);
        EXPECT_EQ(update_.calls().back().arg(1), motion_addr);
    }
}

// The two axes are tested together: (41, 60) and (40, 59) each miss by one and keep flying, while
// (40, 60) arrives. A piece that has already gone past, such as (-5, 200), is put back on the end
// position (40, 60).
TEST_F(TitleSprites, FlyingPieceStopsAtItsEndPosition) {
    put_u16(sh::ram::piece_end_positions + 4 * 6, 40);
    put_u16(sh::ram::piece_end_positions + 4 * 6 + 2, 60);
    const struct {
        int16_t x, y;
        bool arrives;
    } cases[] = {{41, 60, false}, {40, 59, false}, {40, 60, true}, {-5, 200, true}, {100, 100, false}};
    for (const auto& c : cases) {
        const uint32_t sprite = at(6);
        phases(0, 6, 0);
        // All low bits are set again for each case because an arrival clears one. Going from
        // 0xFFFF to 0xFFEF shows that bit 0x10 alone is dropped and the other flags are kept.
        put_u32(motion_addr + 0x1C, 0xFFFF);
        run(fn::set_fe_sprite_position, sprite, c.x, c.y);
        step(sh::fn::title_piece_fly_step, sprite);
        EXPECT_EQ(s().x(), c.arrives ? 40 : c.x) << c.x << "," << c.y;
        EXPECT_EQ(s().y(), c.arrives ? 60 : c.y) << c.x << "," << c.y;
        EXPECT_EQ(u32(motion_addr + 0x1C), c.arrives ? 0xFFEFu : 0xFFFFu) << c.x << "," << c.y;
    }
}

// Start, end and image tables hold a different value for each of the ten pieces, so a wrong table,
// stride or index shows at once. Negative coordinates check that the 16-bit entries are read as
// signed: piece 3 starts at (-103, 203) and ends at (30, -3).
TEST_F(TitleSprites, PieceInitialisersPlaceAndPickTheGlowImage) {
    for (uint8_t i = 0; i < 10; i++) {
        put_u16(sh::ram::piece_start_positions + 4 * i, static_cast<uint16_t>(-100 - i));
        put_u16(sh::ram::piece_start_positions + 4 * i + 2, static_cast<uint16_t>(200 + i));
        put_u16(sh::ram::piece_end_positions + 4 * i, static_cast<uint16_t>(10 * i));
        put_u16(sh::ram::piece_end_positions + 4 * i + 2, static_cast<uint16_t>(-i));
        put_u8(sh::ram::piece_glow_images.addr + i, static_cast<uint8_t>(0xA0 + i));
        EXPECT_EQ(run(sh::fn::title_piece_place_start, at(i)), 0u);
        EXPECT_EQ(s().x(), -100 - i);
        EXPECT_EQ(s().y(), 200 + i);
        EXPECT_EQ(run(sh::fn::title_piece_place_end, at(i)), 0u);
        EXPECT_EQ(s().x(), 10 * i);
        EXPECT_EQ(s().y(), -i);
        EXPECT_EQ(run(sh::fn::title_piece_set_image, at(i)), 0u);
        EXPECT_EQ(by_id_.calls().back().arg(1), 0xA0u + i);
    }
}

// Covers the small routines that a sprite script calls. The animation requests act for index 0 and
// do nothing for the other indices tried, so several sprites can run the same script while one of
// them makes the request.
TEST_F(TitleSprites, ScriptFlagsAndRequestsOfIndexZero) {
    for (bool returning : {false, true}) {
        put_u8(sh::ram::title_returning.addr, returning ? 1 : 0);
        EXPECT_EQ(run(sh::fn::title_is_first_arrival), returning ? 0u : 1u);
    }
    EXPECT_EQ(run(sh::fn::title_mark_menu_shown, at(0)), 0u);
    EXPECT_EQ(run(sh::fn::title_mark_menu_ready, at(0)), 0u);
    EXPECT_EQ(u8(sh::ram::title_menu_shown.addr), 1);
    EXPECT_EQ(u8(sh::ram::title_menu_ready.addr), 1);
    const struct {
        us::routine_id routine;
        uint8_t request;
    } requests[] = {{sh::fn::title_request_anim_1, 1}, {sh::fn::title_request_anim_2, 2}, {sh::fn::title_request_anim_8, 8}};
    for (const auto& q : requests) {
        // 0x77 is none of the request values, so it reveals any write by index 1. The following
        // call with index 0 then has to replace it.
        put_u8(sh::ram::title_figure_request.addr, 0x77);
        EXPECT_EQ(run(q.routine, at(1)), 0u);
        EXPECT_EQ(u8(sh::ram::title_figure_request.addr), 0x77);
        EXPECT_EQ(run(q.routine, at(0)), 0u);
        EXPECT_EQ(u8(sh::ram::title_figure_request.addr), q.request);
    }
    put_u8(ram::current_side.addr, 0);
    // The idle request is a single bit in the side's flag word. Bit 0x100 is set beforehand to
    // show that the routine adds bit 0 and keeps the rest: 0x100 becomes 0x101.
    put_u32(flag_word_b_side0, 0x100);
    run(sh::fn::title_request_idle_anim, at(3));
    EXPECT_EQ(u32(flag_word_b_side0), 0x100u);
    run(sh::fn::title_request_idle_anim, at(0));
    EXPECT_EQ(u32(flag_word_b_side0), 0x101u);
}

TEST_F(TitleSprites, FigureAppearsWhenTheMenuIsShownAndPlaysItsAnimations) {
    // Init.
    for (bool returning : {false, true}) {
        state(returning, 0, 0);
        for (uint8_t index : {0, 1, 2}) {
            // Clears 20 bytes from +4 on, which includes visibility at +4 and alpha at +0x11. The
            // record is shared by all passes, so an alpha left by the pass before could otherwise
            // hide a missing write.
            fill_rdram(at(index) + 4, 0, 20);
            const size_t scripts = script_.call_count();
            run(sh::fn::init_title_figure, at(index));
            EXPECT_EQ(s().alpha(), returning ? 204 : 0);
            // Index 2 gets its alpha but starts no script. The checks below hold for indices 0 and
            // 1, the bright and the dim figure.
            if (index == 2) {
                EXPECT_EQ(script_.call_count(), scripts);
                continue;
            }
            EXPECT_EQ(s().sort_key(), index == 0 ? 32 : 16);
            EXPECT_EQ(s().red(), index == 0 ? 255 : 140);
            EXPECT_EQ(s().blue(), index == 0 ? 255 : 140);
            EXPECT_EQ(s().x(), 0);
            EXPECT_EQ(s().y(), 8);
            EXPECT_EQ(script_.calls().back().arg(1), index == 0 ? ::us::frontend::shared::ram::figure_script_bright : ::us::frontend::shared::ram::figure_script_dim);
        }
    }
    // Visibility and the alpha rise.
    const struct {
        bool returning;
        uint8_t shown, ready, alpha;
        bool visible;
        uint8_t want;
    } cases[] = {{false, 0, 1, 50, false, 50}, {false, 1, 0, 50, true, 52}, {false, 1, 0, 203, true, 205},
                 {false, 1, 0, 205, true, 204}, {true, 1, 0, 50, false, 50}, {true, 0, 1, 50, true, 50}};
    for (const auto& c : cases) {
        state(c.returning, c.shown, c.ready);
        const uint32_t sprite = at(1);
        put_u8(sprite + 0x11, c.alpha);
        // Visibility starts as the opposite of the expected value, so the step has to write it in
        // both directions.
        put_u8(sprite + 4, c.visible ? 0 : 1);
        step(sh::fn::title_figure_step, sprite);
        EXPECT_EQ(u8(sprite + 4), c.visible ? 1 : 0);
        EXPECT_EQ(u8(sprite + 0x11), c.want);
    }
    // Index 0's idle request: the C buttons choose the special script without a draw.
    support::RoutineStub random(fn::get_random_below_u16);
    // All four low bits must be held: 0x800F still counts, 0x0007 does not and leads to a draw. A
    // draw of 0 starts the random script and a draw of 4 starts nothing. With bit 0 of the flag
    // word clear nothing happens, whatever is held.
    const struct {
        uint16_t held;
        uint32_t flag_b;
        uint32_t draw;
        // -1 means that no script starts. The field is 64 bits wide so that this mark cannot be
        // confused with a 32-bit script address.
        int64_t script;
        int draws;
    } idle[] = {{0x000F, 0x3, 5, ::us::frontend::shared::ram::figure_script_special, 0},  {0x800F, 0x1, 0, ::us::frontend::shared::ram::figure_script_special, 0}, {0x0007, 0x1, 0, ::us::frontend::shared::ram::figure_script_random, 1},
                {0x0000, 0x1, 4, -1, 1},          {0x000F, 0x2, 0, -1, 0}};
    for (const auto& c : idle) {
        state(false, 1, 0);
        put_u8(ram::current_side.addr, 0);
        put_u16(ram::input_repeat_records.address_of(0), c.held);
        put_u32(flag_word_b_side0, c.flag_b);
        // 0xEE marks the byte as untouched. A draw is stored there whether or not it starts a
        // script; without a draw the mark has to remain.
        put_u8(sh::ram::figure_random.addr, 0xEE);
        random.returns(c.draw);
        const size_t scripts = script_.call_count(), draws = random.call_count();
        step(sh::fn::title_figure_step, at(0));
        EXPECT_EQ(random.call_count() - draws, static_cast<size_t>(c.draws)) << c.held;
        EXPECT_EQ(u8(sh::ram::figure_random.addr), c.draws ? c.draw : 0xEE) << c.held;
        if (c.script < 0) {
            EXPECT_EQ(script_.call_count(), scripts) << c.held;
        } else {
            ASSERT_EQ(script_.call_count(), scripts + 1) << c.held;
            EXPECT_EQ(script_.calls().back().arg(1), static_cast<uint32_t>(c.script));
        }
        // The request is used up by the step even when no script was started, and the other bits
        // stay: 0x3 becomes 0x2.
        EXPECT_EQ(u32(flag_word_b_side0), c.flag_b & ~1u) << c.held;
    }
    if (!random.calls().empty()) {
        EXPECT_EQ(random.calls()[0].arg(0) & 0xFFFF, 9u);
    }
    // Index 1 plays what index 0's scripts requested, once.
    for (const auto& [request, script] : {std::pair<int, int64_t>{8, ::us::frontend::shared::ram::figure_script_special}, {2, ::us::frontend::shared::ram::figure_script_random}, {1, -1}}) {
        state(false, 1, 0);
        put_u8(sh::ram::title_figure_request.addr, static_cast<uint8_t>(request));
        const size_t scripts = script_.call_count();
        step(sh::fn::title_figure_step, at(1));
        EXPECT_EQ(script_.call_count(), scripts + (script < 0 ? 0 : 1));
        if (script >= 0) {
            EXPECT_EQ(script_.calls().back().arg(1), static_cast<uint32_t>(script));
        }
        EXPECT_EQ(u8(sh::ram::title_figure_request.addr), 0);
    }
}

TEST_F(TitleSprites, BannersScrollThroughTheirRanges) {
    // Puts both scroll positions at their start values. The step moves a banner before drawing it,
    // which is why the first x is 98 and not 99.
    run(sh::fn::init_title_state);
    state(true, 0, 1);
    // 250 frames cover more than two full rounds of both banners, 2 * 116 = 232 and 2 * 88 = 176,
    // so the wrap is seen twice. Each result is read before the other banner is stepped, as both
    // use the same record.
    std::vector<int16_t> xs, ys;
    for (int frame = 0; frame < 250; frame++) {
        step(sh::fn::title_banner_step, at(0));
        xs.push_back(s().x());
        EXPECT_EQ(s().y(), 147);
        step(sh::fn::title_banner_step, at(1));
        ys.push_back(s().y());
        EXPECT_EQ(s().x(), 47);
    }
    // 99 ... -16 and again: 116 positions; 93 ... 180 and again: 88 positions.
    for (int frame = 0; frame < 250; frame++) {
        // Frame 0 gives 98 and frame 114 gives -16. Frame 115 would give -17, and the added 116
        // turns that into the restart value 99; frame 116 is back at 98.
        EXPECT_EQ(xs[frame], 98 - (frame % 116) + (frame % 116 == 115 ? 116 : 0)) << frame;
    }
    EXPECT_EQ(xs[0], 98);
    EXPECT_EQ(*std::min_element(xs.begin(), xs.end()), -16);
    EXPECT_EQ(*std::max_element(xs.begin(), xs.end()), 99);
    EXPECT_EQ(*std::min_element(ys.begin(), ys.end()), 93);
    EXPECT_EQ(*std::max_element(ys.begin(), ys.end()), 180);
    for (int frame = 1; frame < 250; frame++) {
        EXPECT_TRUE(ys[frame] == ys[frame - 1] + 1 || (ys[frame - 1] == 180 && ys[frame] == 93)) << frame;
    }
}

// A cursor move reloads image and colour and restarts the scroll. The image goes by item code, so
// cursor 2 takes entry 5, 0x65. The colours go by the cursor itself in groups of three bytes:
// entry 2 starts at byte 6, which gives red 6 and blue 8.
TEST_F(TitleSprites, BannerRefreshFollowsTheCursor) {
    for (uint8_t code = 0; code < 8; code++) {
        put_u8(sh::ram::banner_images.addr + code, static_cast<uint8_t>(0x60 + code));
    }
    for (uint32_t k = 0; k < 24; k++) {
        put_u8(sh::ram::banner_h_colours + k, static_cast<uint8_t>(k));
        put_u8(sh::ram::banner_v_colours + k, static_cast<uint8_t>(100 + k));
    }
    put_u8(sh::ram::title_cursor.addr, 2); // item code 5
    put_u16(sh::ram::title_banner_h_x.addr, 12);
    // Both positions are set in mid-scroll, so a restart is distinct from a plain step: without it
    // x would become 11 and y 151.
    put_u16(sh::ram::title_banner_v_y.addr, 150);
    state(false, 1, 0, 1);
    put_u8(at(0) + 0x11, 253);
    step(sh::fn::title_banner_step, at(0));
    EXPECT_EQ(by_id_.calls().back().arg(1), 0x65u);
    EXPECT_EQ(s().x(), 98) << "restarted at 99, then scrolled";
    EXPECT_EQ(s().red(), 6);
    EXPECT_EQ(s().blue(), 8);
    EXPECT_EQ(s().alpha(), 255);
    step(sh::fn::title_banner_step, at(1));
    EXPECT_EQ(s().y(), 94);
    EXPECT_EQ(s().green(), 107);
    // With moved at 0 the image is left alone and the scroll runs on from 94 to 95, while alpha
    // keeps rising by 2 on each step.
    state(false, 1, 0, 0);
    put_u8(at(1) + 0x11, 100);
    const size_t images = by_id_.call_count();
    step(sh::fn::title_banner_step, at(1));
    EXPECT_EQ(by_id_.call_count(), images);
    EXPECT_EQ(s().alpha(), 102);
    EXPECT_EQ(s().y(), 95);
}

// The frame's palette goes by the cursor, not by the item code: cursor 4 takes 0x24, where code 3
// would give 0x23. A return starts in the settled state, layer 6 at full alpha with no slide.
TEST_F(TitleSprites, FrameAndSlideSettleOnAReturn) {
    for (uint8_t c = 0; c < 8; c++) {
        put_u8(sh::ram::frame_palettes.addr + c, static_cast<uint8_t>(0x20 + c));
    }
    put_u8(sh::ram::title_cursor.addr, 4);
    for (bool returning : {false, true}) {
        state(returning, 0, 0);
        run(sh::fn::init_title_frame, at(0));
        EXPECT_EQ(palette_.calls().back().arg(1) & 0xFFFF, 35u);
        EXPECT_EQ(palette_.calls().back().arg(2) & 0xFFFF, 0x24u);
        EXPECT_EQ(s().layer(), returning ? 6 : 9);
        EXPECT_EQ(s().alpha(), returning ? 255 : 204);
        // Bit 0x10 starts opposite to the expected result. The slide sets it for a first arrival,
        // which begins at (-200, 200), and clears it on a return, which begins at (0, 0).
        put_u32(motion_addr + 0x1C, returning ? 0x10 : 0);
        run(sh::fn::init_title_slide, at(0));
        EXPECT_EQ(s().x(), returning ? 0 : -200);
        EXPECT_EQ(s().y(), returning ? 0 : 200);
        EXPECT_EQ(u32(motion_addr + 0x1C), returning ? 0u : 0x10u);
    }
    // Unlike the figure, the frame is visible on a first arrival even before the menu is shown.
    // Once shown is set it goes to layer 6 and alpha rises by 1 from 204. While hidden on a return
    // it skips the palette too, although moved is set.
    const struct {
        bool returning;
        uint8_t shown, ready, moved;
        bool visible;
        uint8_t layer, alpha;
        bool palette;
    } cases[] = {{true, 1, 0, 1, false, 9, 204, false}, {true, 0, 1, 1, true, 9, 204, true},
                 {false, 0, 0, 0, true, 9, 204, false}, {false, 1, 0, 0, true, 6, 205, false},
                 {false, 1, 0, 1, true, 6, 205, true}};
    for (const auto& c : cases) {
        state(c.returning, c.shown, c.ready, c.moved);
        const uint32_t sprite = at(0);
        put_u8(sprite + 5, 9);
        put_u8(sprite + 0x11, 204);
        const size_t palettes = palette_.call_count();
        step(sh::fn::title_frame_step, sprite);
        EXPECT_EQ(u8(sprite + 4), c.visible ? 1 : 0);
        EXPECT_EQ(u8(sprite + 5), c.layer);
        EXPECT_EQ(u8(sprite + 0x11), c.alpha);
        EXPECT_EQ(palette_.call_count() - palettes, c.palette ? 1u : 0u);
    }
}

TEST_F(TitleSprites, ItemsTakeTheirImagesByItemCode) {
    const struct {
        us::routine_id routine;
        uint32_t table;
        bool by_id;
    } images[] = {{sh::fn::set_title_item_image_1, sh::ram::item_images_1.addr, true},
                  {sh::fn::set_title_item_image_2, sh::ram::item_images_2.addr, false},
                  {sh::fn::set_title_item_image_3, sh::ram::item_images_3.addr, false},
                  {sh::fn::set_title_item_image_4, sh::ram::item_images_4.addr, false},
                  {sh::fn::set_title_item_image_5, sh::ram::item_images_5.addr, true}};
    // All five tables are filled before any routine runs, with a different high digit for each, so
    // reading a neighbour's table gives a wrong number. For item 2, code 5, the second table gives
    // 0x15.
    for (uint32_t k = 0; k < 5; k++) {
        for (uint8_t code = 0; code < 8; code++) {
            put_u8(images[k].table + code, static_cast<uint8_t>(0x10 * k + code));
        }
    }
    for (const auto& im : images) {
        for (uint8_t item = 0; item < 8; item++) {
            EXPECT_EQ(run(im.routine, at(item)), 0u);
            const uint32_t entry = u8(im.table + (7 - item));
            // Tables 1 and 5 hold sprite ids, the other three hold the second number of a pair
            // whose first is fixed at 41. The masks compare the low 16 bits of the argument
            // registers.
            if (im.by_id) {
                EXPECT_EQ(by_id_.calls().back().arg(1), entry) << im.routine.name << " " << int(item);
            } else {
                EXPECT_EQ(image_.calls().back().arg(1) & 0xFFFF, 41u);
                EXPECT_EQ(image_.calls().back().arg(2) & 0xFFFF, entry) << im.routine.name << " " << int(item);
            }
        }
    }
    // Motion scripts and positions go by the item index directly, with no way through the item
    // code. Item 3 gets script 0x803F0003 and position (60, 33).
    for (uint8_t item = 0; item < 8; item++) {
        put_u32(sh::ram::item_motion_scripts.addr + 4 * item, 0x803F0000u + item);
        put_u16(sh::ram::item_positions + 4 * item, static_cast<uint16_t>(20 * item));
        put_u16(sh::ram::item_positions + 4 * item + 2, static_cast<uint16_t>(30 + item));
        put_u16(sh::ram::label_positions + 4 * item, static_cast<uint16_t>(-item));
        put_u16(sh::ram::label_positions + 4 * item + 2, static_cast<uint16_t>(5 * item));
        EXPECT_EQ(run(sh::fn::start_title_item_motion, at(item)), 0u);
        EXPECT_EQ(motion_script_.calls().back().arg(1), 0x803F0000u + item);
        EXPECT_EQ(motion_script_.calls().back().arg(2), 0u);
        EXPECT_EQ(run(sh::fn::place_title_item, at(item)), 0u);
        EXPECT_EQ(s().x(), 20 * item);
        EXPECT_EQ(s().y(), 30 + item);
    }
    put_u8(sh::ram::title_cursor.addr, 3);
    for (uint8_t item = 0; item < 8; item++) {
        run(sh::fn::init_title_item_label, at(item));
        EXPECT_EQ(s().x(), -item);
        EXPECT_EQ(s().y(), 5 * item);
        // The label under the cursor gets palette 35 and the others 36. The step below sets it
        // again only after a move, so a still cursor costs no palette call.
        EXPECT_EQ(palette_.calls().back().arg(2) & 0xFFFF, item == 3 ? 35u : 36u);
    }
    put_u8(sh::ram::title_cursor.addr, 5);
    state(false, 0, 0, 0);
    const size_t palettes = palette_.call_count();
    step(sh::fn::title_item_label_step, at(5));
    EXPECT_EQ(palette_.call_count(), palettes);
    state(false, 0, 0, 1);
    step(sh::fn::title_item_label_step, at(5));
    EXPECT_EQ(palette_.calls().back().arg(2) & 0xFFFF, 35u);
}

// The cursor stands on its item's position, 6 * 11 = 66 and 6 * 13 = 78, while the caption image
// goes by item code, entry 7 - 6 = 1.
TEST_F(TitleSprites, CursorAndCaptionFollowTheCursorAndFadeIn) {
    for (uint8_t i = 0; i < 8; i++) {
        put_u16(sh::ram::item_positions + 4 * i, static_cast<uint16_t>(11 * i));
        put_u16(sh::ram::item_positions + 4 * i + 2, static_cast<uint16_t>(13 * i));
        put_u8(sh::ram::caption_images.addr + i, static_cast<uint8_t>(0xC0 + i));
    }
    put_u8(sh::ram::title_cursor.addr, 6); // item code 1
    run(sh::fn::place_title_cursor, at(0));
    EXPECT_EQ(s().x(), 66);
    EXPECT_EQ(s().y(), 78);
    run(sh::fn::init_title_caption, at(0));
    EXPECT_EQ(by_id_.calls().back().arg(1), 0xC1u);
    put_u8(sh::ram::title_cursor.addr, 2);
    for (const uint8_t moved : {0, 1}) {
        state(false, 0, 0, moved);
        // From 254 the first step reaches 255, and the second must stay there instead of wrapping
        // to a low alpha.
        put_u8(at(0) + 0x11, 254);
        const size_t motions = motion_script_.call_count(), images = by_id_.call_count();
        step(sh::fn::title_cursor_step, at(0));
        EXPECT_EQ(s().alpha(), 255);
        step(sh::fn::title_cursor_step, at(0));
        EXPECT_EQ(s().alpha(), 255);
        EXPECT_EQ(s().x(), moved ? 22 : 66);
        // Both steps restart the motion script because the cursor step does not clear moved
        // itself. The caption step afterwards still sees the byte set.
        EXPECT_EQ(motion_script_.call_count() - motions, moved ? 2u : 0u);
        if (moved) {
            EXPECT_EQ(motion_script_.calls().back().arg(1), ::us::frontend::shared::ram::cursor_motion_script);
        }
        step(sh::fn::title_caption_step, at(0));
        EXPECT_EQ(by_id_.call_count() - images, moved ? 1u : 0u);
        if (moved) {
            EXPECT_EQ(by_id_.calls().back().arg(1), 0xC5u);
        }
    }
}

TEST_F(TitleSprites, NoticeShowsItsElementAndEndsWithTheByte) {
    support::RoutineStub elements(fn::init_elements_from_table);
    support::RoutineStub element_byte(fn::set_element_byte12);
    support::RoutineStub free_chain(fn::free_block_chain);
    support::RoutineStub end(fn::end_current_task);
    // Start of the element chain, kept in the owner task. The init routine must hand this address
    // to the element setup, and the step must free it when the notice ends.
    put_u32(owner + 0x5C, 0x80340000);
    put_u16(sh::ram::notice_positions + 4 * 3, 17);
    put_u16(sh::ram::notice_positions + 4 * 3 + 2, 19);
    run(sh::fn::place_title_notice, at(3));
    EXPECT_EQ(s().x(), 17);
    EXPECT_EQ(s().y(), 19);
    // The byte and the element value run opposite: notice 2 sets 1 and notice 1 sets 2. Other
    // nonzero values, 3 and 0xFF here, hide the sprite but keep updating it. 0 has to be the last
    // row, because the rows before it expect that no task has ended.
    const struct {
        uint8_t notice;
        uint32_t table;        // 0: none
        int element;           // -1: none
        int visible;           // -1: not updated
    } cases[] = {{2, sh::ram::notice_2_element, 1, 1},
                 {1, sh::ram::notice_1_element, 2, 1},
                 {3, 0, -1, 0},
                 {0xFF, 0, -1, 0},
                 {0, 0, -1, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.notice));
        put_u8(sh::ram::notice_byte.addr, c.notice);
        const size_t inits = elements.call_count(), bytes = element_byte.call_count(), updates = update_.call_count();
        EXPECT_EQ(run(sh::fn::init_title_notice_elements, at(0), motion_addr), 0u);
        ASSERT_EQ(elements.call_count() - inits, c.table ? 1u : 0u);
        if (c.table) {
            EXPECT_EQ(elements.calls().back().arg(0), 0x80340000u);
            EXPECT_EQ(elements.calls().back().arg(1), c.table);
            EXPECT_EQ(elements.calls().back().arg(2), 1u);
        }
        put_u8(at(0) + 4, c.visible == 1 ? 0 : 1);
        step(sh::fn::title_notice_elements_step, at(0));
        ASSERT_EQ(element_byte.call_count() - bytes, c.element >= 0 ? 1u : 0u);
        if (c.element >= 0) {
            EXPECT_EQ(element_byte.calls().back().arg(1) & 0xFF, static_cast<uint32_t>(c.element));
        }
        if (c.visible >= 0) {
            EXPECT_EQ(u8(at(0) + 4), c.visible);
            EXPECT_EQ(update_.call_count(), updates + 1);
            EXPECT_EQ(end.call_count(), 0u) << "the task stays until the byte is 0";
        }
        // Run in every row as well. A task ended too early by this step shows in the next row's
        // check or in the final count of two.
        step(sh::fn::title_notice_sprite_step, at(0));
    }
    // Notice 0: the chain goes back to its pool and both tasks end.
    ASSERT_EQ(free_chain.call_count(), 1u);
    EXPECT_EQ(free_chain.calls()[0].arg(0), 0x80340000u);
    EXPECT_EQ(end.call_count(), 2u);
}

} // namespace

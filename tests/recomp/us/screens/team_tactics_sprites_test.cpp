// The tactics screen's sprites against their rules, frame by frame: the script conditions over
// every state and item, the fades' ends, the row cursor by item, state and line size, the view
// switch's slide and wait, the back-row panel, the large plates' slides by state change and view
// switch, the cursor player's panel by view and side byte, the rows' draw order, the plates'
// fields, the flag icons and the marking marks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sprite_task_test.hpp"
#include "recomp_us/main_segment.hpp"
#include "support/call_log.hpp"
#include "support/routine_stub.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/prematch_screens.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/match_setup.hpp"
#include "us_common/sections.hpp"
#include "us_common/teams.hpp"

namespace {

namespace s33 = us::screens::s33;
namespace fe = us::frontend::fn;
namespace sh = us::frontend::shared::fn;
namespace en = us::engine::fn;

// Side 0 is the own side in these tests, so team0 is the own record and team1 the opponent's, the
// other way round from the screen test's fixture.
constexpr uint32_t team0 = us::ram::team_records.addr, team1 = 0x801A92B4;
constexpr uint32_t view = ::us::screens::s33::ram::marking_view.addr, opp_side = ::us::screens::s33::ram::opponent_side.addr, row = ::us::screens::s33::ram::row_cursor.addr, opp_row = ::us::screens::s33::ram::opponent_row_cursor.addr, line_cursor = ::us::screens::s33::ram::line_cursor.addr;
// Bit value 2 of this byte hides the opponent's row cursor, and the cursor player's panel while
// the opponent view is shown.
constexpr uint32_t busy = ::us::screens::s33::ram::marking_busy.addr;

using us_test::call;

// Base for the sprite tests: it puts the screen on side 0 against side 1 and turns the shared
// drawing and task calls into log lines, so a test can compare what one frame asks for as text.
class TacticsSprites : public us_test::SpriteTaskTest {
protected:
    TacticsSprites() : SpriteTaskTest({s33::section}) {
        put_u8(side_byte, 0);
        put_u8(opp_side, 1);
        put_u32(us::ram::setup_team_record.addr, team0);
        lines_ = std::make_unique<support::RoutineStub>(sh::count_formation_line_slots);
        // Answers the size of the line given in the second argument register. The array is read at
        // call time, so a test can change a line's size between two steps without building the
        // stub again.
        lines_->does([this](uint8_t*, recomp_context* c) { c->r2 = uint32_t(line_sizes[uint32_t(c->r5) & 3]); });
        // The number beside each name is how many arguments go into the log line. These routines
        // do nothing else here, so a step's waits and follow-up steps show up as text and are not
        // carried out.
        log_.add_all({{fe::start_sprite_task_wait, "kernel step", 3},
                      {fe::set_saved_step, "saved", 1},
                      {fe::wait_frames_then, "wait", 2},
                      {fe::set_next_step, "next", 1},
                      {fe::set_fe_flag_b, "flag b", 1},
                      {fe::move_sprite, "move", 3},
                      {sh::show_register_side_layout_badge19, "side badge", 1},
                      {sh::place_packed_marker_on_pitch_plan, "plan marker", 1},
                      {sh::set_sprite_visible, "visible", 2}});
        // The row looks take their further arguments on the stack.
        log_.add_with_args(sh::set_lineup_marker_palette_by_cursor, "", 0, 0, [this](recomp_context* c) {
            log_.note(call("look", {reg(c->r4), reg(c->r5), reg(c->r6), reg(c->r7), stack_arg(c, 0)}));
        });
        log_.add_with_args(sh::set_lineup_marker_palette_by_line, "", 0, 0, [this](recomp_context* c) {
            log_.note(call("line look", {reg(c->r4), reg(c->r5), reg(c->r6), reg(c->r7), stack_arg(c, 0), stack_arg(c, 1),
                                         stack_arg(c, 2), stack_arg(c, 3)}));
        });
    }
    // Runs a routine of the kind called from a sprite script, with the sprite and its motion, and
    // gives back the calls it made. The log is emptied first so that earlier runs do not leak in,
    // and the routine must return 0 for the script to go on.
    std::vector<std::string> script(const us::routine_id& id) {
        log_.take();
        EXPECT_EQ(run<int32_t>(id, sprite, motion), 0) << id.name;
        return us_test::take_lines(log_);
    }
    int line_sizes[4] = {1, 4, 4, 2};
    std::unique_ptr<support::RoutineStub> lines_;
};

const int states[] = {0, 1, 2, 3, 4, 5};

TEST_F(TacticsSprites, ConditionsOverEveryStateAndItem) {
    // A script condition and the rule it has to follow. The rules capture nothing, which lets them
    // be kept as plain function pointers.
    struct Test {
        const us::routine_id* id;
        bool (*holds)(int state, int item);
    };
    // Some conditions look at the item alone, others also need an open level: with item 1 in state
    // 0, tactics_item_is_1 holds while tactics_item1_active does not.
    const Test tests[] = {
        {&s33::fn::tactics_any_item_open, [](int s, int) { return s != 0; }},
        {&s33::fn::tactics_any_item_open_1, [](int s, int) { return s != 0; }},
        {&s33::fn::tactics_item1_active, [](int s, int i) { return s > 0 && i == 1; }},
        {&s33::fn::tactics_on_main_menu, [](int s, int) { return s == 0; }},
        {&s33::fn::tactics_item2or3_active, [](int s, int i) { return s > 0 && (i == 2 || i == 3); }},
        {&s33::fn::tactics_item2_active, [](int s, int i) { return s > 0 && i == 2; }},
        {&s33::fn::tactics_item3_active, [](int s, int i) { return s > 0 && i == 3; }},
        {&s33::fn::tactics_item_is_1, [](int, int i) { return i == 1; }},
        {&s33::fn::tactics_item_not_1, [](int, int i) { return i != 1; }},
        {&s33::fn::tactics_item_not_3, [](int, int i) { return i != 3; }},
    };
    for (const Test& t : tests) {
        // Each condition is tried on all 36 pairs of state and item, including pairs where a
        // leftover item number meets state 0.
        for (int s : states) {
            for (int i = 0; i <= 5; i++) {
                SCOPED_TRACE(testing::Message() << t.id->name << " state " << s << " item " << i);
                open(uint8_t(i), uint8_t(s));
                EXPECT_EQ(run<int32_t>(*t.id, sprite, motion), t.holds(s, i) ? 1 : 0);
            }
        }
    }
}

TEST_F(TacticsSprites, FadesReachTheirEndsAndStay) {
    // The end value depends on item and state, and the fade has to reach it from any starting
    // value.
    struct Case {
        const us::routine_id* id;
        uint8_t item, state;
        uint8_t end;
    };
    // The panel fades out for item 1 in state 2 and is full otherwise in these cases. The topic
    // fade rises to 208, not 255, for item 4 in state 3 and drops to 0 for another item or on the
    // main menu.
    const Case cases[] = {
        {&s33::fn::tactics_panel_fade_step, 1, 2, 0},   {&s33::fn::tactics_panel_fade_step, 4, 1, 255},
        {&s33::fn::tactics_panel_fade_step, 0, 0, 255}, {&s33::fn::tactics_topic_fade_step, 4, 3, 208},
        {&s33::fn::tactics_topic_fade_step, 2, 3, 0},   {&s33::fn::tactics_topic_fade_step, 4, 0, 0},
    };
    for (const Case& c : cases) {
        // The starting values include both ends and numbers that are no multiple of the step.
        // Going down from 7 must stop at 0 and not wrap round to a large byte.
        for (uint8_t from : {0, 7, 100, 250, 255}) {
            SCOPED_TRACE(testing::Message() << c.id->name << " item " << int(c.item) << " state " << int(c.state) << " from " << int(from));
            open(c.item, c.state);
            put_u8(sprite + 0x11, from);
            // At 16 a frame, the rate the gated fade shows below with 100 to 84, sixteen frames
            // cover 256 and so the whole byte range.
            for (int f = 0; f < 16; f++) {
                run(*c.id, task, sprite);
            }
            EXPECT_EQ(u8(sprite + 0x11), c.end);
            // One frame more shows that the fade rests on its end and does not swing past it.
            run(*c.id, task, sprite);
            EXPECT_EQ(u8(sprite + 0x11), c.end);
        }
    }
    // The gated fade stands still while the screen's byte is 0.
    open(1, 2);
    put_u8(sprite + 0x11, 100);
    put_u8(us::frontend::shared::ram::shared_screen_flag.addr, 0);
    run(s33::fn::tactics_panel_fade_gated_step, task, sprite);
    EXPECT_EQ(u8(sprite + 0x11), 100);
    put_u8(us::frontend::shared::ram::shared_screen_flag.addr, 1);
    run(s33::fn::tactics_panel_fade_gated_step, task, sprite);
    EXPECT_EQ(u8(sprite + 0x11), 84);
}

TEST_F(TacticsSprites, RowCursorByItemStateAndLineSize) {
    // Rows are 10 apart from 30, so a logged y names its row: 100 is row 7, the row cursor set
    // below.
    for (uint32_t r = 0; r < 12; r++) {
        put_u16(::us::screens::s33::ram::row_y + 2 * r, uint16_t(30 + 10 * r));
    }
    // Six shapes with distinct addresses, one for each line size from 1 to 6; a line of size n
    // uses entry n - 1.
    for (uint32_t n = 0; n < 6; n++) {
        put_u32(::us::screens::s33::ram::row_cursor_shapes + 4 * n, 0x7000 + n);
    }
    put_bytes(::us::screens::s33::ram::sprite_line_codes, std::string("\x01\x02\x03\x00", 4)); // line codes of cursor rows 0-3
    put_u8(row, 7);
    struct Case {
        uint8_t item, state, line_row;
        int first_size; // size of line 1 for item 3
        std::vector<std::string> want;
    };
    const Case cases[] = {
        {1, 0, 0, 4, {call("hide", {sp}), call("at", {sp, -173, 100}), "update"}},
        {2, 2, 0, 4, {call("hide", {sp}), call("at", {sp, 0, -256}), call("at", {sp, -173, 100}), "update"}},
        {2, 3, 0, 4, {call("show", {sp}), call("at", {sp, -173, 100}), "update"}},
        {1, 4, 0, 4, {call("show", {sp}), call("at", {sp, -173, 100}), "update"}},
        // Item 3: the first row of the cursor's line, the shape by the line's size.
        {3, 3, 0, 4, {call("show", {sp}), call("picture", {sp, 0x7003}), call("at", {sp, -173, 40}), "update"}},
        {3, 3, 1, 4, {call("show", {sp}), call("picture", {sp, 0x7003}), call("at", {sp, -173, 80}), "update"}},
        {3, 3, 2, 4, {call("show", {sp}), call("picture", {sp, 0x7001}), call("at", {sp, -173, 120}), "update"}},
        {3, 3, 3, 4, {call("show", {sp}), call("picture", {sp, 0x7000}), call("at", {sp, -173, 30}), "update"}}, // code 0: row 0
        // A line of no or of seven players: nothing more this frame.
        {3, 3, 0, 0, {call("show", {sp})}},
        {3, 3, 0, 7, {call("show", {sp})}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "item " << int(c.item) << " state " << int(c.state) << " line row " << int(c.line_row) << " size " << c.first_size);
        open(c.item, c.state);
        put_u8(line_cursor, c.line_row);
        line_sizes[1] = c.first_size;
        std::vector<std::string> want = c.want;
        // The tables say "update" as a short placeholder, replaced here by the line that the
        // fixture really logs for it.
        std::replace(want.begin(), want.end(), std::string("update"), updated);
        EXPECT_EQ(step(s33::fn::row_cursor_step), want);
    }
}

TEST_F(TacticsSprites, ViewSwitchSlidesAndWaitsFourFrames) {
    // The state remembered from the last frame, the state now, and the slide script expected
    // between them.
    struct Case {
        uint8_t seen, state;
        uint32_t script; // 0 for no slide
    };
    // Entering state 4 plays one script and going from 4 back to 2 or 3 plays the other. Dropping
    // from 4 to 1 plays none, nor does staying in 4 or moving between lower states.
    const Case cases[] = {{3, 4, 0x802B7804}, {2, 4, 0x802B7804}, {4, 3, 0x802B7820}, {4, 2, 0x802B7820},
                          {4, 1, 0},          {3, 2, 0},          {4, 4, 0},          {0, 2, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.seen) << " -> " << int(c.state));
        put_u8(::us::screens::s33::ram::slide_panel_state.addr, c.seen);
        open(1, c.state);
        std::vector<std::string> want;
        if (c.script != 0) {
            want = {call("motion", {sp, int32_t(c.script), 0}), call("kernel step", {int32_t(task), 0, 12}),
                    call("saved", {int32_t(s33::fn::view_slide_wait.addr.vram)})};
        }
        EXPECT_EQ(step(s33::fn::view_slide_step), with_update(want));
        // The new state is remembered with or without a slide. Without that the same change would
        // be seen again on the next frame and the slide would restart.
        EXPECT_EQ(u8(::us::screens::s33::ram::slide_panel_state.addr), c.state);
    }
    // The chain after a slide: the saved step asks for a wait of four frames, then the return step
    // makes view_slide_step the next step again.
    EXPECT_EQ(step(s33::fn::view_slide_wait), (std::vector<std::string>{call("wait", {int32_t(s33::fn::view_slide_return.addr.vram), 4})}));
    EXPECT_EQ(step(s33::fn::view_slide_return), (std::vector<std::string>{call("next", {int32_t(s33::fn::view_slide_step.addr.vram)})}));
}

TEST_F(TacticsSprites, BackRowPanelFollowsTheCursors) {
    // Flag 0x80 asks for a move of the panel and flag 0x10 for a switch of view; the two cursors
    // decide where the panel goes.
    struct Case {
        uint8_t item, row, line;
        uint32_t flags;
        uint8_t view;
        std::vector<std::string> want;
    };
    const std::string slide = call("motion", {sp, us::screens::s32::ram::panel_slide_script, 0});
    const Case cases[] = {
        {1, 11, 0, 0x80, 0, {call("start", {int32_t(motion), 0, 0}), slide}},
        {2, 4, 0, 0x80, 0, {call("start", {int32_t(motion), 176, 0}), slide}},
        {3, 4, 3, 0x80, 0, {call("start", {int32_t(motion), 0, 0}), slide}},
        {3, 11, 1, 0x80, 0, {call("start", {int32_t(motion), 176, 0}), slide}},
        {4, 4, 1, 0x80, 0, {call("start", {int32_t(motion), 0, 0}), slide}},
        {1, 11, 0, 0x10, 0, {call("motion", {sp, ::us::screens::s33::ram::own_view_panel_script, 0})}},
        {1, 11, 0, 0x10, 1, {call("motion", {sp, ::us::screens::s33::ram::opponent_view_panel_script, 0})}},
        {1, 5, 0, 0x10, 1, {}},
        {1, 11, 0, 0x90, 1, {call("start", {int32_t(motion), 0, 0}), slide}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "item " << int(c.item) << " row " << int(c.row) << " flags " << c.flags);
        open(c.item, 3);
        put_u8(row, c.row);
        put_u8(line_cursor, c.line);
        put_u8(view, c.view);
        flags = c.flags;
        EXPECT_EQ(step(s33::fn::panel_shift_step), with_update(c.want));
    }
}

TEST_F(TacticsSprites, TeamObjectsTitlesAndTheOpponentViewWatch) {
    // Made-up object addresses, kept apart so that each logged call shows which team's object it
    // was given.
    constexpr uint32_t own_object = 0x80320000, opp_object = 0x80320100;
    put_u32(::us::screens::s33::ram::team_objects.addr, own_object);
    put_u32(0x802B7F24, opp_object);
    log_.add_with_args(en::set_object_flag_4000, "set 4000", 1);
    log_.add_with_args(en::clear_object_flag_4000, "clear 4000", 1);
    log_.add_with_args(en::set_object_screen_position, "place", 3);
    log_.add_with_args(sh::raise_level_94, "raise", 1);
    log_.add_with_args(sh::grow_object_scale_xy, "grow", 1);
    // Sprite coordinates carry their whole part in the upper 16 bits, so 120 shifted left by 16
    // has to reach the placing call as plain 120.
    put_u32(sprite + 0x20, uint32_t(120) << 16);
    put_u32(sprite + 0x24, uint32_t(90) << 16);
    const int32_t own = int32_t(own_object), opp = int32_t(opp_object);
    // State 4 swaps the objects: flag 0x4000 is cleared on the own team's object and set on the
    // opponent's, and state 3 does the reverse. The place is handed on in both states.
    for (uint8_t state : {3, 4}) {
        SCOPED_TRACE(int(state));
        open(1, state);
        EXPECT_EQ(script(s33::fn::own_team_object_place),
                  (std::vector<std::string>{call(state == 4 ? "clear 4000" : "set 4000", {own}), call("place", {own, 120, 90})}));
        EXPECT_EQ(script(s33::fn::opp_team_object_place),
                  (std::vector<std::string>{call(state == 4 ? "set 4000" : "clear 4000", {opp}), call("place", {opp, 120, 90})}));
    }
    // A growing step, the object it works on and the flag bit that makes it clear 0x4000 as well:
    // 0x100 for the own object and 0x200 for the opponent's.
    struct Grow {
        const us::routine_id* id;
        int32_t object;
        uint32_t show_flag;
    };
    for (const Grow& g : {Grow{&s33::fn::own_team_object_grow_step, own, 0x100}, Grow{&s33::fn::opp_team_object_grow_step, opp, 0x200}}) {
        flags = 0;
        EXPECT_EQ(step(*g.id), with_update({call("raise", {g.object}), call("grow", {g.object})}));
        flags = g.show_flag;
        EXPECT_EQ(step(*g.id), with_update({call("raise", {g.object}), call("grow", {g.object}), call("clear 4000", {g.object})}));
    }
    flags = 0;
    // The plates show the opponent's side in its view, the screen's side otherwise.
    put_u8(side_byte, 1);
    put_u8(opp_side, 0);
    for (uint8_t state : {2, 4}) {
        open(1, state);
        script(s33::fn::set_plate_display_side);
        EXPECT_EQ(u8(us::frontend::shared::ram::presentation_selector.addr), state == 4 ? 0 : 1);
    }
    EXPECT_EQ(script(s33::fn::tactics_side_colour), (std::vector<std::string>{call("rgb", {sp, 208, 16, 3})}));
    put_u8(side_byte, 0);
    EXPECT_EQ(script(s33::fn::tactics_side_colour), (std::vector<std::string>{call("rgb", {sp, 0, 40, 224})}));
    // Flag B 0x10000 on entering and on leaving the opponent view only.
    struct Watch {
        uint8_t seen, state;
        bool raised;
    };
    // A change is reported when exactly one of the two states is 4, so 2 to 3 and 4 to 4 raise
    // nothing.
    for (const Watch& w : {Watch{3, 4, true}, Watch{4, 3, true}, Watch{4, 0, true}, Watch{2, 3, false}, Watch{4, 4, false}}) {
        SCOPED_TRACE(testing::Message() << int(w.seen) << " -> " << int(w.state));
        put_u8(::us::screens::s33::ram::watched_state.addr, w.seen);
        open(1, w.state);
        EXPECT_EQ(step(s33::fn::tactics_state4_watch_step),
                  with_update(w.raised ? std::vector<std::string>{call("flag b", {0x10000})} : std::vector<std::string>{}));
        // The state is stored even when no flag was raised; the next frame compares against it.
        EXPECT_EQ(u8(::us::screens::s33::ram::watched_state.addr), w.state);
    }
    // The side title: its state-2 script once, the state-3 script every frame of states 3 and 4.
    put_u8(side_byte, 1);
    // With the byte at 0 the state-2 script counts as not yet started. The steps below run it
    // once, stay silent on the next frame, and after a frame in state 4 start it again on the
    // return to state 2.
    put_u8(::us::screens::s33::ram::title_script_started.addr, 0);
    open(1, 2);
    EXPECT_EQ(step(s33::fn::side_title_step), with_update({call("script", {sp, 0x803F3740})}));
    EXPECT_EQ(step(s33::fn::side_title_step), with_update({}));
    open(1, 4);
    EXPECT_EQ(step(s33::fn::side_title_step), with_update({call("script", {sp, 0x803F375C})}));
    open(1, 2);
    EXPECT_EQ(step(s33::fn::side_title_step), with_update({call("script", {sp, 0x803F3740})}));
}

TEST_F(TacticsSprites, TopicPagesAndResetDisplays) {
    constexpr uint32_t topics = 0x80390000, pages = 0x80390100;
    // The page image is reached through two tables: the entry for topic 2 leads to that topic's
    // pages, and its entry 3 holds the image address 0x80395678 expected below.
    put_u32(s33::ram::topic_page_images.addr, topics);
    put_u32(topics + 4 * 2, pages);
    put_u32(pages + 4 * 3, 0x80395678);
    put_u8(::us::screens::s33::ram::topic_cursor.addr, 2); // topic
    put_u8(::us::screens::s33::ram::topic_page.addr, 3); // page
    // The image is the fifth argument and lies on the stack, so the callback writes the log line
    // itself.
    log_.add_with_args(us::scene3d::fn::init_element_with_image, "", 0, 0, [this](recomp_context* c) {
        log_.note(call("image", {reg(c->r4), reg(c->r5), reg(c->r6), reg(c->r7), stack_arg(c, 0)}));
    });
    log_.add_with_args(fe::free_block_chain, "free", 1);
    log_.add(fe::end_current_task, "end");
    log_.add_with_args(fe::create_sprite_task, "sprite task", 1);
    log_.add(fe::kill_current_task_children, "kill children");
    log_.add_with_args(fe::mask_fe_flag_b, "mask b", 1);
    log_.add_with_args(us::scene3d::fn::init_elements_from_table, "elements", 3);
    support::RoutineStub flag_b(fe::test_fe_flag_b);
    EXPECT_EQ(step(s33::fn::page_image_step), with_update({call("image", {int32_t(chain), 176, 58, 9, int32_t(0x80395678)})}));
    // Flag 0x20 closes the page: the step frees its drawing chain and ends the task, and the usual
    // update does not follow because the sprite is going away.
    flags = 0x20;
    EXPECT_EQ(step(s33::fn::page_image_step), (std::vector<std::string>{call("free", {int32_t(chain)}), "end"}));
    // The topic's sprites come with the page and go with the list.
    put_u32(::us::screens::s33::ram::topic_sprites + 4 * 2, 0x803A0000);
    open(4, 3);
    // The topic's sprites are created as children of this step's task, which is why one call that
    // kills the children is enough to remove them when the state returns to 1.
    EXPECT_EQ(step(s33::fn::topic_sprite_step), with_update({call("sprite task", {int32_t(0x803A0000)})}));
    open(4, 1);
    EXPECT_EQ(step(s33::fn::topic_sprite_step), with_update({"kill children"}));
    // The page panel: the list's picture and slide, or the page's with flag B 0x8000 cleared; at
    // the topic's place while flag B 0x8000 is set.
    EXPECT_EQ(step(s33::fn::page_panel_step), with_update({call("picture", {sp, int32_t(::us::screens::s33::ram::page_panel_list_picture)}), call("motion", {sp, int32_t(::us::screens::s33::ram::page_panel_list_script), 0})}));
    open(4, 3);
    EXPECT_EQ(step(s33::fn::page_panel_step),
              with_update({call("mask b", {int32_t(0xFFFF7FFF)}), call("picture", {sp, int32_t(0x802AC19C)}), call("motion", {sp, int32_t(::us::screens::s33::ram::page_panel_page_script), 0})}));
    flags = 0;
    flag_b.returns(1);
    // A place is one word with x in the upper half and y in the lower half, so topic 2 comes out
    // as 150, 44.
    put_u32(::us::screens::s33::ram::topic_panel_places + 4 * 2, (uint32_t(150) << 16) | 44);
    EXPECT_EQ(step(s33::fn::page_panel_step), with_update({call("at", {sp, 150, 44})}));
    // Item 5: the choice cursor by choice, the wording by state, the confirmation's picture.
    for (uint32_t c = 0; c < 4; c++) {
        // The four choices sit 10 apart from 70, so the logged y shows which choice the cursor
        // followed.
        put_u16(::us::screens::s33::ram::reset_choice_y + 2 * c, uint16_t(70 + 10 * c));
    }
    // One colour for each choice, where choices 1 and 2 share theirs; the rows differ in y alone
    // for those two.
    const std::vector<int32_t> colours[] = {{25, 255, 134}, {6, 150, 255}, {6, 150, 255}, {255, 50, 90}};
    for (uint8_t c = 0; c < 4; c++) {
        put_u8(us::screens::s32::ram::defaults_choice.addr, c);
        EXPECT_EQ(step(s33::fn::reset_choice_cursor_step),
                  with_update({call("rgb", {sp, colours[c][0], colours[c][1], colours[c][2]}), call("at", {sp, 384, 70 + 10 * c})}));
    }
    for (uint8_t state : {0, 1, 3}) {
        // The match byte changes the wording in state 1 and nothing else: state 3 uses the
        // confirmation entry and state 0 hides the sprite for both values.
        for (uint8_t after_match : {0, 1}) {
            open(5, state);
            put_u8(us::ram::match_in_progress.addr, after_match);
            const std::string wording = state == 3   ? call("elements", {int32_t(chain), int32_t(::us::screens::s33::ram::reset_entry_confirm), 1})
                                        : state == 1 ? call("elements", {int32_t(chain), int32_t(after_match ? ::us::screens::s33::ram::reset_entry_after_match : ::us::screens::s33::ram::reset_entry_plain), 1})
                                                     : call("hide", {sp});
            EXPECT_EQ(step(s33::fn::list_elements_step), with_update({call("show", {sp}), wording}));
        }
    }
    open(5, 3);
    // The step remembers which picture is up. Cursor 1 sets picture 35 once, the same cursor on
    // the next frame sets nothing, and a change to 0 sets 34.
    put_u8(::us::screens::s33::ram::shown_confirmation.addr, 0);
    put_u8(us::frontend::shared::ram::menu_cursor.addr, 1);
    EXPECT_EQ(step(s33::fn::confirm_show_step), with_update({call("show", {sp}), call("id", {sp, 35})}));
    EXPECT_EQ(step(s33::fn::confirm_show_step), with_update({call("show", {sp})}));
    put_u8(us::frontend::shared::ram::menu_cursor.addr, 0);
    EXPECT_EQ(step(s33::fn::confirm_show_step), with_update({call("show", {sp}), call("id", {sp, 34})}));
    // Item 5's back row frees both sides' menu input; item 4's does not.
    for (uint8_t item : {4, 5}) {
        // Both lock bytes are set again for each item, because the run with item 5 clears them.
        put_u8(us::frontend::ram::input_lock_bytes, 1);
        put_u8(0x80130869, 1);
        open(item, 1);
        script(s33::fn::release_input_locks_item5);
        EXPECT_EQ(bytes(us::frontend::ram::input_lock_bytes, 2), (std::vector<uint8_t>(2, item == 5 ? 0 : 1)));
    }
}

// The rows' fields: each placed in its column on its row (the own rows on the main menu's table
// in state 0) and painted by its shared painter; the toggles' repaints on their triggers only.
TEST_F(TacticsSprites, RowFieldsArePlacedAndPaintedByTheirPainters) {
    // The three tables differ by hundreds, so a y names both table and row: 105 is row 5 on the
    // menu table, 205 on the item table and 305 in the opponent's column.
    for (uint32_t r = 0; r < 12; r++) {
        put_u16(::us::screens::s33::ram::menu_row_y + 2 * r, uint16_t(100 + r));
        put_u16(::us::screens::s33::ram::row_y + 2 * r, uint16_t(200 + r));
        put_u16(::us::screens::s33::ram::opponent_row_y + 2 * r, uint16_t(300 + r));
    }
    // A placing routine, the painter it must call, and whether it belongs to the own column. That
    // last choice decides both the x and which row table applies.
    struct Field {
        const us::routine_id* id;
        const us::routine_id* painter;
        bool own;
    };
    const Field fields[] = {
        {&s33::fn::own_row_field_a, &sh::refresh_slot_name_label, true},
        {&s33::fn::own_row_field_b, &sh::refresh_slot_position_icon, true},
        {&s33::fn::own_row_field_c, &sh::show_refresh_slot_badge_pair, true},
        {&s33::fn::own_row_field_d, &sh::refresh_slot_attr1_badge, true},
        {&s33::fn::own_row_field_e, &sh::show_refresh_slot_value_badge, true},
        {&s33::fn::own_row_field_f, &sh::refresh_slot_state_script, true},
        {&s33::fn::own_row_field_g, &sh::refresh_slot_tinted_badge, true},
        {&s33::fn::opp_row_field_a, &sh::refresh_packed_slot_name_label, false},
        {&s33::fn::opp_row_field_b, &sh::refresh_packed_slot_position_icon, false},
        {&s33::fn::opp_row_field_c, &sh::show_refresh_packed_slot_badge_pair, false},
        {&s33::fn::opp_row_field_d, &sh::refresh_packed_slot_attr1_badge, false},
        {&s33::fn::opp_row_field_e, &sh::show_refresh_packed_slot_value_badge, false},
        {&s33::fn::opp_row_field_f, &sh::refresh_packed_slot_state_script, false},
        {&s33::fn::opp_row_field_g, &sh::refresh_packed_slot_tinted_badge, false},
    };
    support::CallLog painters;
    // Logging each painter under its own name means a field wired to a neighbour's painter fails
    // with both names in the message.
    for (const Field& f : fields) {
        painters.add_with_args(*f.painter, f.painter->name, 2);
    }
    param(5);
    for (const Field& f : fields) {
        for (uint8_t state : {0, 3}) {
            SCOPED_TRACE(testing::Message() << f.id->name << " state " << int(state));
            open(1, state);
            painters.take();
            const std::vector<std::string> placed = script(*f.id);
            // Own rows switch tables with the state, 105 on the main menu and 205 in state 3. The
            // opponent's rows have a single table and stay at 305.
            const int32_t y = f.own ? (state == 0 ? 105 : 205) : 305;
            EXPECT_EQ(placed, (std::vector<std::string>{call("at", {sp, f.own ? -169 : 400, y})}));
            EXPECT_EQ(painters.take(), (std::vector<std::string>{call(f.painter->name, {sp, 0})}));
        }
    }
    struct Toggle {
        const us::routine_id* id;
        uint32_t trigger;
        const us::routine_id* painter;
    };
    // The two toggles have a trigger byte each, shared by the own and the opponent's columns: both
    // a steps read 0x802B7EE6 and both b steps read the start of toggle_triggers.
    const Toggle toggles[] = {
        {&s33::fn::own_row_toggle_a_step, 0x802B7EE6, &sh::show_refresh_slot_badge_pair},
        {&s33::fn::own_row_toggle_b_step, ::us::screens::s33::ram::toggle_triggers.addr, &sh::refresh_slot_state_script},
        {&s33::fn::opp_row_toggle_a_step, 0x802B7EE6, &sh::show_refresh_packed_slot_badge_pair},
        {&s33::fn::opp_row_toggle_b_step, ::us::screens::s33::ram::toggle_triggers.addr, &sh::refresh_packed_slot_state_script},
    };
    for (const Toggle& t : toggles) {
        SCOPED_TRACE(t.id->name);
        // Three frames per toggle: no trigger, the other toggle's trigger, then its own. Only the
        // last may repaint, which shows that a step does not react to its neighbour's byte.
        put_u8(::us::screens::s33::ram::toggle_triggers.addr, 0);
        put_u8(0x802B7EE6, 0);
        painters.take();
        EXPECT_EQ(step(*t.id), with_update({}));
        EXPECT_TRUE(painters.take().empty());
        put_u8(t.trigger == ::us::screens::s33::ram::toggle_triggers.addr ? 0x802B7EE6 : ::us::screens::s33::ram::toggle_triggers.addr, 1); // the other toggle's trigger
        EXPECT_EQ(step(*t.id), with_update({}));
        EXPECT_TRUE(painters.take().empty());
        put_u8(t.trigger, 1);
        EXPECT_EQ(step(*t.id), with_update({}));
        EXPECT_EQ(painters.take(), (std::vector<std::string>{call(t.painter->name, {sp, 0})}));
    }
    // The own team's marker slot in both columns; none hides the marker.
    put_u8(team0 + 0xE48, 4);
    open(1, 3);
    EXPECT_EQ(script(s33::fn::own_team_marker), (std::vector<std::string>{call("at", {sp, -169, 204})}));
    EXPECT_EQ(script(s33::fn::opp_column_marker), (std::vector<std::string>{call("at", {sp, 400, 304})}));
    put_u8(team0 + 0xE48, 0);
    // The byte at offset 4 is set first, so the 0 read afterwards proves that the routine hid the
    // marker itself; with slot 0 it must not place it either.
    put_u8(sprite + 4, 1);
    EXPECT_TRUE(script(s33::fn::own_team_marker).empty());
    EXPECT_EQ(u8(sprite + 4), 0);
}

TEST_F(TacticsSprites, StepVisibilityOverStatesItemsAndViews) {
    // A step, the flag bits it runs under and the rule for its visibility call.
    struct Test {
        const us::routine_id* id;
        uint32_t flags;
        // The visibility call for a state, item and view, or nullptr for none.
        const char* (*expected)(int state, int item, int view);
    };
    // The list_flag steps act only while 0x20 is set, so one of them is listed a second time with
    // no flags and expects no call. The own_view steps leave items 3 to 5 alone and otherwise hide
    // in view 0.
    const Test tests[] = {
        {&s33::fn::hide_in_state4_step, 0, [](int s, int, int) { return s == 4 ? "hide" : "show"; }},
        {&s33::fn::list_level_show_step, 0, [](int s, int, int) { return s == 1 ? "show" : "hide"; }},
        {&s33::fn::list_level_show_step_1, 0, [](int s, int, int) { return s == 1 ? "show" : "hide"; }},
        {&s33::fn::list_flag_show_step, 0x20, [](int s, int, int) { return s == 1 ? "show" : "hide"; }},
        {&s33::fn::list_flag_hide_step, 0x20, [](int s, int, int) { return s == 1 ? "hide" : "show"; }},
        {&s33::fn::list_flag_hide_step_1, 0x20, [](int s, int, int) { return s == 1 ? "hide" : "show"; }},
        {&s33::fn::list_flag_show_step, 0, [](int, int, int) -> const char* { return nullptr; }},
        {&s33::fn::own_view_hide_step, 0,
         [](int, int i, int v) -> const char* { return i >= 3 && i <= 5 ? nullptr : v == 0 ? "hide" : "show"; }},
        {&s33::fn::own_view_hide_step_1, 0,
         [](int, int i, int v) -> const char* { return i >= 3 && i <= 5 ? nullptr : v == 0 ? "hide" : "show"; }},
    };
    for (const Test& t : tests) {
        flags = t.flags;
        for (int st : states) {
            for (int i = 0; i <= 5; i++) {
                for (int v : {0, 1}) {
                    SCOPED_TRACE(testing::Message() << t.id->name << " state " << st << " item " << i << " view " << v);
                    open(uint8_t(i), uint8_t(st));
                    put_u8(view, uint8_t(v));
                    const std::vector<std::string> lines = step(*t.id);
                    const char* want = t.expected(st, i, v);
                    // A null expectation means the update alone. It has to be tested before the
                    // line is built, as there is no name to put into it.
                    EXPECT_EQ(lines, with_update(want == nullptr ? std::vector<std::string>{} : std::vector<std::string>{call(want, {sp})}));
                }
            }
        }
    }
    // The opponent row cursor: on the opponent's row, hidden while the shoulder view shows it.
    put_u16(::us::screens::s33::ram::opponent_row_y + 2 * 6, 77);
    put_u8(opp_row, 6);
    // The values 2 and 3 hide the cursor and 0 does not, so bit value 2 decides and bit value 1
    // has no say. The cursor is still moved to its row while hidden, ready for when it is shown
    // again.
    for (uint8_t b : {0, 2, 3}) {
        put_u8(busy, b);
        std::vector<std::string> want;
        if ((b & 2) != 0) {
            want.push_back(call("hide", {sp}));
        }
        want.push_back(call("at", {sp, 396, 77}));
        EXPECT_EQ(step(s33::fn::opp_row_cursor_step), with_update(want));
    }
}

class TacticsPlates : public TacticsSprites {
protected:
    static constexpr uint32_t plate0 = us::frontend::shared::ram::player_panels, plate1 = 0x803F6DB0;
    TacticsPlates() {
        // Side and slot are packed into the address: side 1, slot 6 gives 0x80200000 + 0x1000 +
        // 0x600 = 0x80201600.
        player_.does([](uint8_t*, recomp_context* c) { c->r2 = 0x80200000 + 0x1000 * uint32_t(c->r4) + 0x100 * uint32_t(c->r5); });
        attrs_.does([](uint8_t*, recomp_context* c) { c->r2 = 0x80210000 + 0x10 * uint32_t(c->r5); });
        byte5_.does([](uint8_t*, recomp_context* c) { c->r2 = 60 + uint32_t(c->r5); });
        put_u8(us::frontend::shared::ram::plate_display_mode.addr, 2); // plate display mode
    }
    support::RoutineStub player_{en::get_player_by_lineup_slot_b};
    support::RoutineStub attrs_{en::get_lineup_player_attr_block};
    support::RoutineStub byte5_{en::get_formation_entry_byte5};
};

TEST_F(TacticsPlates, FillPlateOnlyForSlotsOneToTen) {
    // Both ends of the valid range, a slot in the middle, and the first slot outside on each side.
    for (uint8_t slot : {0, 1, 6, 10, 11}) {
        SCOPED_TRACE(int(slot));
        // The 48 bytes are filled before every slot, so an untouched plate can be told from one
        // that was written with zeros.
        fill_rdram(plate1, 0xEE, 48);
        const std::vector<uint8_t> before = bytes(plate1, 48);
        log_.take();
        run(s33::fn::fill_plate, plate1, 1u, uint32_t{slot});
        // Slots 0 and 11 have no player to show: the plate must keep all its bytes, and not even
        // the closing call may be made.
        if (slot == 0 || slot == 11) {
            EXPECT_EQ(bytes(plate1, 48), before);
            EXPECT_TRUE(log_.take().empty());
            continue;
        }
        // The first byte takes the display mode 2 set by the fixture. For slot 6 the fields become
        // 0x80201600, 0x80210060, the player's address plus 24 (0x80201618) and the byte 66.
        EXPECT_EQ(u8(plate1), 2);
        EXPECT_EQ(u32(plate1 + 0x08), 0x80201000u + 0x100 * slot);
        EXPECT_EQ(u32(plate1 + 0x0C), 0x80210000u + 0x10 * slot);
        EXPECT_EQ(u32(plate1 + 0x10), 0x80201000u + 0x100 * slot + 24);
        EXPECT_EQ(u8(plate1 + 0x14), 60 + slot);
        EXPECT_EQ(log_.take(), (std::vector<std::string>{call("or", {int32_t(plate1), 2})}));
    }
}

TEST_F(TacticsPlates, RowPlatePriorityBySelectionAndY) {
    // The motion's y is held at 40 for all cases, so differences in the draw order come from the
    // row and the selection alone.
    put_u16(motion + 0x18, 40);
    put_u8(row, 5);
    put_u8(opp_row, 7);
    struct Case {
        uint8_t item, state, index;
        uint16_t order;
    };
    // At this y a selected row gets 240 and the others 240 minus their index, so row 5 gets 235
    // and row 10 gets 230; row 0 gets 1. The row cursor selects for items 1 and 2 in state 3, and
    // the opponent's cursor for item 1 in state 4.
    const Case cases[] = {
        {2, 3, 5, 240}, {1, 3, 5, 240}, {1, 4, 7, 240}, {1, 4, 5, 235}, {2, 2, 5, 235}, {3, 3, 5, 235},
        {2, 3, 0, 1},   {1, 3, 3, 237}, {2, 3, 10, 230}, {1, 4, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "item " << int(c.item) << " state " << int(c.state) << " row " << int(c.index));
        open(c.item, c.state);
        run(s33::fn::row_plate_priority, sprite, uint32_t{c.index});
        // The draw order is the halfword at offset 6 of the sprite.
        EXPECT_EQ(u16(sprite + 6), c.order);
    }
}

TEST_F(TacticsPlates, RowPlateLooksByItem) {
    put_u16(motion + 0x18, 10);
    // The plate under test is slot 4. Neither cursor stands on it and neither marker slot is 4, so
    // every number in the expected calls can be traced to its own source.
    param(4);
    put_u8(row, 6);
    put_u8(opp_row, 3);
    put_u8(team0 + 0xE48, 2);
    put_u8(team1 + 0xE48, 9);
    put_bytes(::us::screens::s33::ram::sprite_line_codes, std::string("\x01\x02\x03\x00", 4));
    put_u8(line_cursor, 1);
    line_sizes[1] = 4;
    line_sizes[2] = 3;
    line_sizes[3] = 3;
    struct Case {
        uint8_t item, state, view;
        uint32_t flags;
        std::vector<std::string> look;
    };
    // The opponent view switches all side values together: side 1, marker slot 9 and cursor 3 in
    // place of 0, 2 and 6. For item 3, line cursor 1 is looked up as code 2 and passed on with the
    // three line sizes 4, 3 and 3.
    const Case cases[] = {
        {2, 3, 0, 0, {call("look", {sp, 0, 4, 2, 6})}},
        {1, 3, 0, 0, {call("look", {sp, 0, 4, 2, 6})}},
        {1, 4, 1, 0, {call("look", {sp, 1, 4, 9, 3})}},
        {3, 3, 0, 0x400, {call("line look", {sp, 0, 4, 2, 2, 4, 3, 3})}},
        {2, 1, 0, 0, {}},
        {4, 3, 0, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "item " << int(c.item) << " state " << int(c.state));
        open(c.item, c.state);
        put_u8(view, c.view);
        flags = c.flags;
        EXPECT_EQ(step(s33::fn::row_plate_step), with_update(c.look));
    }
    EXPECT_EQ(bytes(::us::screens::s33::ram::kept_line_sizes.addr, 3), (std::vector<uint8_t>{4, 3, 3})) << "the line sizes kept for item 3";
}

TEST_F(TacticsPlates, LargePlatesSlideByStateChangeAndViewSwitch) {
    // The step finds its plate and a further drawing argument through these two task fields; both
    // addresses return in the expected copy and draw calls.
    put_u32(task + 0x58, plate0);
    put_u32(task + 0x60, 0x80399000);
    const std::string slide = call("motion", {sp, us::screens::s32::ram::plate_slide_script, 0});
    // A move is two calls in a fixed order: the motion's start point first, then the slide script.
    const auto moved = [&](int x, int y) { return std::vector<std::string>{call("start", {int32_t(motion), x, y}), slide}; };
    struct Case {
        uint8_t seen, state, row_cursor;
        uint32_t flags;
        std::vector<std::string> slide;
    };
    // On the back row the own plate goes to x 320, on a player's row to 167, 56, and in the
    // opponent view to 17, 16. With flag 0x10 the view's own script replaces the move. On the back
    // row, going from 3 to 4 moves nothing.
    const Case own[] = {
        {0, 2, 11, 0, moved(320, 56)},
        {2, 3, 4, 0, moved(167, 56)},
        {4, 3, 4, 0, moved(167, 56)},
        {4, 3, 4, 0x10, {call("motion", {sp, ::us::screens::s33::ram::own_view_panel_script, 0})}},
        {2, 4, 4, 0, moved(17, 16)},
        {3, 4, 4, 0x10, {call("motion", {sp, ::us::screens::s33::ram::opponent_view_panel_script, 0})}},
        {3, 4, 11, 0, {}},
        {1, 3, 4, 0, moved(17, 16)},
        {3, 1, 4, 0, {}},
        {3, 3, 4, 0, {}},
    };
    // These lines follow in every case, whether or not the plate slid: the plate takes its
    // position from the sprite after the update, so it follows the motion of the same frame.
    const std::vector<std::string> drawn = {updated, call("copy_xy", {int32_t(plate0), sp}),
                                            call("draw_plate", {sp, int32_t(0x80399000), int32_t(chain), int32_t(plate0)})};
    for (const Case& c : own) {
        SCOPED_TRACE(testing::Message() << "own " << int(c.seen) << " -> " << int(c.state) << " flags " << c.flags);
        put_u8(::us::screens::s33::ram::own_plate_state.addr, c.seen);
        open(1, c.state);
        put_u8(row, c.row_cursor);
        // A mode that no case produces, so the check can tell a plate cleared below state 2 from
        // one left alone.
        put_u8(plate0, 9);
        flags = c.flags;
        std::vector<std::string> want = c.slide;
        want.insert(want.end(), drawn.begin(), drawn.end());
        EXPECT_EQ(step(s33::fn::own_plate_panel_step), want);
        EXPECT_EQ(u8(plate0), c.state < 2 ? 0 : 9) << "the mode is cleared below state 2";
        EXPECT_EQ(u8(::us::screens::s33::ram::own_plate_state.addr), c.state);
    }
    // The opponent's plate comes in to 17, 81 on entering state 4 and goes out to 320, 81 on
    // leaving it. Under flag 0x10 it does not slide, though the state still changes.
    const Case opp[] = {
        {3, 4, 0, 0, moved(17, 81)}, {4, 3, 0, 0, moved(320, 81)}, {4, 3, 0, 0x10, {}}, {2, 4, 0, 0x10, {}}, {2, 3, 0, 0, {}},
    };
    for (const Case& c : opp) {
        SCOPED_TRACE(testing::Message() << "opponent " << int(c.seen) << " -> " << int(c.state) << " flags " << c.flags);
        put_u8(::us::screens::s33::ram::opp_plate_state.addr, c.seen);
        open(1, c.state);
        flags = c.flags;
        std::vector<std::string> want = c.slide;
        want.insert(want.end(), drawn.begin(), drawn.end());
        EXPECT_EQ(step(s33::fn::opp_plate_panel_step), want);
    }
    // Items 3-5 leave both plates alone but for the sprite's update.
    open(4, 3);
    // The remembered state differs from the real one on purpose. For item 4 it must stay 0, which
    // shows that the step returns before its bookkeeping as well as before the drawing.
    put_u8(::us::screens::s33::ram::own_plate_state.addr, 0);
    EXPECT_EQ(step(s33::fn::own_plate_panel_step), (std::vector<std::string>{updated}));
    EXPECT_EQ(u8(::us::screens::s33::ram::own_plate_state.addr), 0);
}

TEST_F(TacticsPlates, CursorPlayerPanelByViewAndSideByte) {
    put_u8(row, 4);
    put_u8(opp_row, 6);
    put_u32(::us::frontend::shared::ram::side_scripts_a, 0x5100);
    put_u32(::us::frontend::shared::ram::side_scripts_a + 4, 0x5104);
    struct Case {
        uint8_t state, view, busy, side_byte;
        std::vector<std::string> tail; // after the panel's register
    };
    // The register holds the slot in its low byte, and 0x100 marks the opponent's team, so
    // opponent slot 6 becomes 0x106.
    const std::string own_register = call("register", {4});
    const std::string opp_register = call("register", {0x100 | 6});
    const std::string nudge = call("move", {sp, -1, -1});
    // The panel is nudged by -1, -1 when the side byte and the view differ: byte 1 in view 0, or
    // byte 0 in view 1. A busy value of 2 hides the panel in the opponent view and changes nothing
    // in the own one.
    const Case cases[] = {
        {3, 0, 0, 0, {call("show", {sp}), own_register, call("plan marker", {sp})}},
        {3, 0, 0, 1, {call("show", {sp}), own_register, call("plan marker", {sp}), nudge}},
        {4, 1, 0, 0, {call("show", {sp}), opp_register, call("plan marker", {sp}), nudge}},
        {4, 1, 0, 1, {call("show", {sp}), opp_register, call("plan marker", {sp})}},
        {4, 1, 2, 0, {call("hide", {sp})}},
        {3, 0, 2, 0, {call("show", {sp}), own_register, call("plan marker", {sp})}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "state " << int(c.state) << " view " << int(c.view) << " busy " << int(c.busy) << " byte " << int(c.side_byte));
        open(1, c.state);
        put_u8(view, c.view);
        put_u8(busy, c.busy);
        put_u8(us::frontend::shared::ram::side_image_values, c.side_byte);
        // The remembered state is made equal to the current one, which keeps the calls for a
        // change of view out of these cases; they are tested on their own below.
        put_u8(::us::screens::s33::ram::cursor_panel_state.addr, c.state); // no state change
        EXPECT_EQ(step(s33::fn::cursor_player_panel_step), with_update(c.tail));
    }
    // Entering the opponent view: the panel's side badge and script of the side shown.
    put_u8(::us::screens::s33::ram::cursor_panel_state.addr, 3);
    open(1, 4);
    put_u8(view, 1);
    put_u8(busy, 0);
    put_u8(us::frontend::shared::ram::side_image_values, 1);
    EXPECT_EQ(step(s33::fn::cursor_player_panel_step),
              with_update({call("register", {1}), call("side badge", {sp}), call("script", {sp, 0x5104}), call("show", {sp}), opp_register,
                           call("plan marker", {sp})}));
    // The back row hides the panel and skips the update; state 2 hides it first.
    put_u8(row, 11);
    open(1, 2);
    put_u8(view, 0);
    EXPECT_EQ(step(s33::fn::cursor_player_panel_step), (std::vector<std::string>{call("hide", {sp}), call("hide", {sp})}));
}

TEST_F(TacticsPlates, FlagIconsAndMarkingMarks) {
    // Flag values 0 and 1 of slots 3 and 4 (bit 0x40 of the role byte).
    put_bytes(::us::screens::s33::ram::own_position_bytes.addr, std::string("\x00\x00\x00\x00\x40\x80\x00\x00\x00\x00\x00", 11));
    struct Colour {
        uint8_t slot;
        std::vector<int32_t> rgb;
    };
    for (const Colour& c : {Colour{3, {0, 0, 251}}, Colour{4, {178, 0, 50}}}) {
        SCOPED_TRACE(int(c.slot));
        // The colour routine is not given a slot as an argument; it takes it from the script
        // register, so that must be set before the call.
        put_u16(::us::frontend::ram::script_register.addr, c.slot); // the script register
        EXPECT_EQ(script(s33::fn::flag_colour_own), (std::vector<std::string>{call("rgb", {sp, c.rgb[0], c.rgb[1], c.rgb[2]}), call("show", {sp})}));
    }
    // The images by value through the flag icon row.
    put_bytes(::us::screens::s33::ram::flag_icon_images, std::string("\x14\x13\x12\x00\x05\x06\x07", 7));
    put_u16(::us::screens::s33::ram::flag_icon_row_y + 2 * 4, 99);
    param(4);
    EXPECT_EQ(script(s33::fn::flag_icon_row), (std::vector<std::string>{call("at", {sp, -69, 99}), call("id", {sp, 19}), call("palette", {sp, 34, 6})}));
    // A row's flag changed: item 2's cursor row always; other rows when their value differs from
    // the one their task remembers.
    open(2, 3);
    // On item 2's cursor row the answer is 1 without a look at the remembered value, so the flag
    // is drawn again every frame there.
    put_u8(row, 4);
    EXPECT_EQ(run<int32_t>(s33::fn::flag_changed, sprite, motion), 1);
    open(3, 3);
    // The task remembers 0 while slot 4 has value 1, so a change is reported. flag_remember then
    // stores the 1, and the same question answers 0 until the flag changes again.
    put_u8(task + 0x28, 0);
    EXPECT_EQ(run<int32_t>(s33::fn::flag_changed, sprite, motion), 1);
    run(s33::fn::flag_remember, sprite, motion);
    EXPECT_EQ(u8(task + 0x28), 1);
    EXPECT_EQ(run<int32_t>(s33::fn::flag_changed, sprite, motion), 0);

    // Marks: own slot 2 marks opponent slot 7.
    put_u8(::us::screens::s33::ram::marking_target.addr + 2, 7);
    put_u8(::us::screens::s33::ram::marking_inverse.addr + 7, 2);
    // Slot 3 marks nobody: its mark is hidden, but the register is still written, as 0x100 with
    // slot 0.
    for (uint16_t i : {2, 3}) {
        param(i);
        EXPECT_EQ(script(s33::fn::show_if_marking), (std::vector<std::string>{call(i == 2 ? "show" : "hide", {sp})}));
        EXPECT_EQ(script(s33::fn::register_marking_target), (std::vector<std::string>{call("register", {0x100 | (i == 2 ? 7 : 0)})}));
    }
    // Opponent slot 8 has no marker, so the mark is hidden and the register gets 0. These values
    // carry no 0x100 because they name a slot of the own team.
    for (uint16_t k : {7, 8}) {
        param(k);
        EXPECT_EQ(script(s33::fn::show_if_marked), (std::vector<std::string>{call(k == 7 ? "show" : "hide", {sp})}));
        EXPECT_EQ(script(s33::fn::register_marked_by), (std::vector<std::string>{call("register", {k == 7 ? 2 : 0})}));
    }
    param(5);
    // The view decides which team slot 5 belongs to: 0x105 with palette 21 for the opponent, plain
    // 5 with palette 17 for the own team.
    put_u8(view, 1);
    EXPECT_EQ(script(s33::fn::register_shown_slot), (std::vector<std::string>{call("register", {0x105})}));
    EXPECT_EQ(script(s33::fn::palette_by_shown_team), (std::vector<std::string>{call("palette", {sp, 34, 21})}));
    put_u8(view, 0);
    EXPECT_EQ(script(s33::fn::register_shown_slot), (std::vector<std::string>{call("register", {5})}));
    EXPECT_EQ(script(s33::fn::palette_by_shown_team), (std::vector<std::string>{call("palette", {sp, 34, 17})}));
    // The opponent column hides the heading row.
    for (uint16_t i : {0, 3}) {
        param(i);
        put_u16(::us::screens::s33::ram::opponent_row_y + 2 * i, uint16_t(50 + i));
        EXPECT_EQ(script(s33::fn::opp_row_place_visible), (std::vector<std::string>{call("visible", {sp, i != 0 ? 1 : 0}), call("at", {sp, 400, 50 + i})}));
    }
}

} // namespace

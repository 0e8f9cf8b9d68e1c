// The ability screen: every single cursor step against a reference written from the step table,
// the walks to a free slot, picking, taking back and the prompt with its sounds, and a handler
// word that names no routine.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <algorithm>
#include <vector>

#include "editor_test.hpp"
#include "screen_test.hpp"
#include <map>
#include <memory>
#include "support/fatal.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/match_setup.hpp"

namespace {

namespace s30 = us_test::s30;
using Log = std::vector<std::string>;

// The step table: cursor 0-9 a slot, 10/12 a button with right-column memory, 11/13 left.
struct State {
    int cursor, n;
    bool room;
    uint16_t mask;
};

bool all_picked(const State& s, int first) {
    for (int k = first; k < s.n; k += 2)
        if ((s.mask >> k & 1) == 0)
            return false;
    return true;
}
int last_of(const State& s, int column) {
    int last = -1;
    for (int k = column; k < s.n; k += 2)
        last = k;
    return last < 0 ? s.cursor : last;
}
int ref_up(const State& s) {
    const int c = s.cursor;
    if (c < 10)
        return c == 0 ? 11 : c == 1 ? 10 : c - 2;
    if (!s.room)
        return c;
    if (c == 10 || c == 12)
        return all_picked(s, 1) ? last_of(s, 0) : last_of(s, 1);
    return all_picked(s, 0) ? last_of(s, 1) : last_of(s, 0);
}
int ref_down(const State& s) {
    const int c = s.cursor;
    if (c < 10) {
        const int d = (c + 2) % 10;
        return d < s.n ? d : d % 2 == 0 ? 11 : 10;
    }
    if (!s.room)
        return c;
    if (c == 10 || c == 12)
        return all_picked(s, 1) ? 0 : 1;
    return all_picked(s, 0) ? 1 : 0;
}
int ref_left(const State& s) {
    const int c = s.cursor;
    if (c < 10)
        return (c + s.n - 1) % s.n;
    return c == 12 ? 10 : c == 13 ? 11 : c;
}
int ref_right(const State& s) {
    const int c = s.cursor;
    if (c < 10)
        return (c + 1) % s.n;
    return c == 10 ? 12 : c == 11 ? 13 : c;
}

class AbilityScreen : public us_test::EditorTest {
protected:
    void state(const State& s) {
        put_u8(s30::ram::ability_cursor.addr, static_cast<uint8_t>(s.cursor));
        put_u8(s30::ram::ability_slot_count.addr, static_cast<uint8_t>(s.n));
        put_u8(s30::ram::ability_pick_limit.addr, s.room ? 6 : 1);
        put_u8(s30::ram::ability_pick_count.addr, s.room ? std::min(std::popcount(s.mask), 5) : 1);
        put_u16(s30::ram::ability_picked_mask.addr, s.mask);
    }
    uint8_t cursor() { return u8(s30::ram::ability_cursor.addr); }
    uint8_t prompt() { return u8(s30::ram::ability_prompt_state.addr); }
    std::vector<uint8_t> pick_list() {
        std::vector<uint8_t> out;
        for (uint32_t i = 0; i < 6; i++)
            out.push_back(u8(s30::ram::ability_picks.addr + i));
        return out;
    }
    // Ten slots holding codes 40 + s, a limit of three, the screen as its set-up leaves it.
    void ready(uint8_t n, uint8_t limit) {
        for (uint32_t s = 0; s < 10; s++)
            put_u8(s30::ram::ability_slot_codes.addr + s, static_cast<uint8_t>(s < n ? 40 + s : 23));
        put_u8(s30::ram::ability_slot_count.addr, n);
        put_u8(s30::ram::ability_pick_limit.addr, limit);
        put_u8(s30::ram::ability_cursor.addr, 11);
        put_u8(s30::ram::ability_prompt_state.addr, 0);
        run(s30::fn::clear_ability_picks);
    }
    Log take() { return std::exchange(log, {}); }
    support::RoutineStub store{s30::fn::apply_ability_picks, [this](uint8_t*, recomp_context*) { log.push_back("store"); }};
};

TEST_F(AbilityScreen, EverySingleStepMatchesTheTable) {
    std::mt19937 rng(177);
    std::vector<uint16_t> masks = {0, 0x155, 0x2AA, 0x3FF, 0x001, 0x002};
    for (int i = 0; i < 6; i++)
        masks.push_back(static_cast<uint16_t>(rng() & 0x3FF));
    struct Step {
        const us::routine_id* id;
        int (*ref)(const State&);
    } steps[] = {{&s30::fn::func_802CDBD4_ovl_3DFDF0, ref_up},
                 {&s30::fn::step_cursor_down, ref_down},
                 {&s30::fn::step_cursor_left, ref_left},
                 {&s30::fn::step_cursor_right, ref_right}};
    for (const Step& st : steps)
        for (int cursor = 0; cursor < 14; cursor++)
            for (int n = 0; n <= 10; n++)
                for (bool room : {false, true})
                    for (uint16_t mask : masks) {
                        // The horizontal slot steps divide by the slot count; no cursor rests on
                        // a slot with none.
                        if (n == 0 && cursor < 10 && (st.ref == ref_left || st.ref == ref_right))
                            continue;
                        const State s{cursor, n, room, static_cast<uint16_t>(mask & ((1u << n) - 1))};
                        state(s);
                        run(*st.id);
                        ASSERT_EQ(u8(s30::ram::ability_cursor.addr), st.ref(s)) << st.id->name << " cursor " << cursor << " n " << n << " room "
                                                        << room << " mask " << s.mask;
                    }
    EXPECT_TRUE(log.empty()) << "a single step plays no sound";
}

TEST_F(AbilityScreen, WalksEndOnAFreeSlotOrAButton) {
    std::mt19937 rng(1770);
    const us::routine_id* walks[] = {&s30::fn::cursor_up_to_free_slot, &s30::fn::cursor_down_to_free_slot,
                                     &s30::fn::cursor_left_to_free_slot, &s30::fn::cursor_right_to_free_slot};
    int (*refs[])(const State&) = {ref_up, ref_down, ref_left, ref_right};
    for (int round = 0; round < 400; round++) {
        const int n = 1 + static_cast<int>(rng() % 10);
        // Fewer picks than the limit, which is at most six and at most the slot count.
        const int limit = 1 + static_cast<int>(rng() % std::min(6, n));
        uint16_t mask = 0;
        const int picks = static_cast<int>(rng() % limit);
        while (std::popcount(mask) < picks)
            mask = static_cast<uint16_t>(mask | 1u << (rng() % n));
        int cursor = static_cast<int>(rng() % 14);
        while (cursor < 10 && (cursor >= n || (mask >> cursor & 1)))
            cursor = static_cast<int>(rng() % 14);
        for (int w = 0; w < 4; w++) {
            State s{cursor, n, true, mask};
            put_u8(s30::ram::ability_cursor.addr, static_cast<uint8_t>(cursor));
            put_u8(s30::ram::ability_slot_count.addr, static_cast<uint8_t>(n));
            put_u8(s30::ram::ability_pick_limit.addr, static_cast<uint8_t>(limit));
            put_u8(s30::ram::ability_pick_count.addr, static_cast<uint8_t>(picks));
            put_u16(s30::ram::ability_picked_mask.addr, mask);
            run(*walks[w]);
            do
                s.cursor = refs[w](s);
            while (s.cursor < 10 && (s.mask >> s.cursor & 1));
            ASSERT_EQ(u8(s30::ram::ability_cursor.addr), s.cursor) << walks[w]->name << " from " << cursor << " n " << n << " mask " << mask;
        }
    }
}

TEST_F(AbilityScreen, PickUndoPromptAndStore) {
    ready(7, 3);
    // Into the grid: up from 11 (left memory) to the last even slot, 6.
    run(s30::fn::ability_cursor_up);
    EXPECT_EQ(cursor(), 6);
    EXPECT_EQ(take(), Log{"sound 257"});
    run(s30::fn::ability_screen_confirm); // picks slot 6, walks right to 0
    EXPECT_EQ(cursor(), 0);
    run(s30::fn::ability_screen_confirm); // slot 0, then 1
    run(s30::fn::ability_cursor_right);   // 2
    run(s30::fn::ability_screen_confirm); // the third pick: the cursor goes to 11
    EXPECT_EQ(cursor(), 11);
    EXPECT_EQ(pick_list(), (std::vector<uint8_t>{46, 40, 42, 23, 23, 23}));
    EXPECT_EQ(u16(s30::ram::ability_picked_mask.addr), 0x45);
    EXPECT_EQ(take(), (Log{"256", "256", "sound 257", "256"}));
    // No room: up from the button stays, and plays nothing.
    run(s30::fn::ability_cursor_up);
    EXPECT_EQ(cursor(), 11);
    // B takes back the last pick and leaves the cursor; B with no picks does nothing.
    run(s30::fn::ability_screen_back);
    EXPECT_EQ(pick_list(), (std::vector<uint8_t>{46, 40, 23, 23, 23, 23}));
    EXPECT_EQ(u16(s30::ram::ability_picked_mask.addr), 0x41);
    EXPECT_EQ(cursor(), 11);
    EXPECT_EQ(take(), Log{});
    // The prompt: A opens it on no, left lights yes, B closes it; A, left, A stores and leaves.
    run(s30::fn::ability_screen_confirm);
    EXPECT_EQ(prompt(), 3);
    run(s30::fn::ability_cursor_up);
    EXPECT_EQ(prompt(), 3) << "up does nothing while the prompt is open";
    run(s30::fn::ability_cursor_left);
    EXPECT_EQ(prompt(), 2);
    run(s30::fn::ability_cursor_left);
    run(s30::fn::ability_screen_back);
    EXPECT_EQ(prompt(), 0);
    EXPECT_EQ(pick_list()[1], 40) << "B on the prompt only closes it";
    run(s30::fn::ability_screen_confirm);
    run(s30::fn::ability_screen_confirm);
    EXPECT_EQ(prompt(), 0) << "A on no closes the prompt";
    EXPECT_EQ(take(), (Log{"256", "sound 257", "256", "256"}));
    run(s30::fn::ability_screen_confirm);
    run(s30::fn::ability_cursor_left);
    run(s30::fn::ability_screen_confirm);
    EXPECT_EQ(take(), (Log{"256", "sound 257", "256", "store", "exit 0"}));
}

TEST_F(AbilityScreen, ClearButtonEmptiesTheList) {
    ready(4, 2);
    run(s30::fn::ability_cursor_down); // from 11: slot 0
    run(s30::fn::ability_screen_confirm);
    EXPECT_EQ(cursor(), 1);
    run(s30::fn::ability_cursor_down); // 3
    run(s30::fn::ability_cursor_down); // 5 is past the slots: button 10
    EXPECT_EQ(cursor(), 10);
    run(s30::fn::ability_cursor_right);
    EXPECT_EQ(cursor(), 12);
    run(s30::fn::ability_cursor_right);
    EXPECT_EQ(cursor(), 12) << "right on the clear button stays";
    take();
    run(s30::fn::ability_screen_confirm);
    run(s30::fn::ability_cursor_left);
    run(s30::fn::ability_screen_confirm);
    EXPECT_EQ(take(), (Log{"256", "sound 257", "256", "256"}));
    EXPECT_EQ(pick_list(), std::vector<uint8_t>(6, 23));
    EXPECT_EQ(u16(s30::ram::ability_picked_mask.addr), 0);
    EXPECT_EQ(u8(s30::ram::ability_pick_count.addr), 0);
    EXPECT_EQ(prompt(), 0);
    EXPECT_EQ(cursor(), 12);
    // A limit of 0: the cursor cannot leave the buttons, and confirming stores an empty list.
    ready(0, 0);
    for (const us::routine_id* h : {&s30::fn::ability_cursor_up, &s30::fn::ability_cursor_down})
        run(*h);
    EXPECT_EQ(cursor(), 11);
    run(s30::fn::ability_screen_confirm);
    run(s30::fn::ability_cursor_left);
    run(s30::fn::ability_screen_confirm);
    EXPECT_EQ(take(), (Log{"256", "sound 257", "256", "store", "exit 0"}));
}

TEST_F(AbilityScreen, SetUpRollsTheListAndAHandlerWordNamingNoRoutineEnds) {
    support::RoutineStub build{s30::fn::build_ability_candidates, [this](uint8_t*, recomp_context*) { log.push_back("build"); }};
    put_u8(s30::ram::ability_cursor.addr, 4);
    put_u8(s30::ram::ability_prompt_state.addr, 2);
    put_u8(s30::ram::ability_picks.addr, 5);
    put_u16(s30::ram::ability_picked_mask.addr, 1);
    put_u8(s30::ram::ability_pick_count.addr, 1);
    run(s30::fn::init_ability_screen);
    EXPECT_EQ(u8(us::kernel::ram::match_mode.addr), 1);
    EXPECT_EQ(u8(us::frontend::shared::ram::screen_layer_flags.addr), 3);
    EXPECT_EQ(cursor(), 11);
    EXPECT_EQ(prompt(), 0);
    EXPECT_EQ(pick_list(), std::vector<uint8_t>(6, 23));
    EXPECT_EQ(u16(s30::ram::ability_picked_mask.addr), 0);
    EXPECT_EQ(u8(s30::ram::ability_pick_count.addr), 0);
    EXPECT_EQ(take(), Log{"build"});
    support::RoutineStub scroll{us::frontend::shared::fn::scroll_screen_layers_3_4};
    support::RoutineStub layers{us::frontend::shared::fn::update_screen_layers_1_2};
    support::RoutineStub reader{us::frontend::fn::read_menu_input15, [](uint8_t*, recomp_context* ctx) {
                                    EXPECT_EQ(ctx->r4 & 0xFFFF, 0u);
                                    recomp::write_result(ctx, 14u);
                                }};
    put_u32(us::ram::setup_repeat_record.addr, us::frontend::ram::pressed_buttons);
    support::FatalThrowScope fatal;
    for (uint32_t k = 0; k < 15; k++)
        put_u32(s30::ram::ability_handlers.addr + 4 * k, 0x80000000);
    put_u16(us::frontend::ram::pressed_buttons, 0);
    EXPECT_FATAL(run(s30::fn::ability_screen_frame, 0u, 0u), 1, "Failed to find function at 0x80000000");
}

} // namespace

namespace {

// The ability screen as a boot reaches it: group R loaded, the screen entered through its
// go-to, three slots picked with the pad, one taken back, and the picks stored through the
// prompt.
class AbilityScreenRoad : public us_test::ScreenHarness {
protected:
    AbilityScreenRoad() {
        put_handlers(s30::section, s30::ram::ability_handlers.addr,
                     {s30::fn::ability_screen_confirm, s30::fn::ability_screen_back, s30::fn::ability_cursor_up,
                      s30::fn::ability_cursor_down, s30::fn::ability_cursor_left, s30::fn::ability_cursor_right,
                      s30::fn::ability_no_effect_a, s30::fn::ability_no_effect_a, s30::fn::ability_no_effect_a,
                      s30::fn::ability_no_effect_b, s30::fn::ability_no_effect_b, s30::fn::ability_no_effect_b,
                      s30::fn::ability_no_effect_b, s30::fn::ability_no_effect_c, s30::fn::ability_no_effect_c});
        load_group(us_test::fn::load_scene_group_r, {27, 28, 29, 30, 58, 48});
        files_ = std::make_unique<support::RoutineStub>(us::screens::s48::fn::queue_file_lists_0_1_2_3_10);
        build_ = std::make_unique<support::RoutineStub>(s30::fn::build_ability_candidates, [this](uint8_t*, recomp_context*) {
            for (uint32_t s = 0; s < 10; s++)
                put_u8(s30::ram::ability_slot_codes.addr + s, static_cast<uint8_t>(s < 5 ? 2 * s : 23));
            put_u8(s30::ram::ability_slot_count.addr, 5);
            put_u8(s30::ram::ability_pick_limit.addr, 3);
        });
        store_ = std::make_unique<support::RoutineStub>(s30::fn::apply_ability_picks);
        note_calls(*store_, "store");
    }
    us_test::ScreenRoadStubs road_;
    support::RoutineStub patches_{us::frontend::fn::apply_release_patches};
    support::RoutineStub variant_{us::frontend::fn::s60_init};
    support::RoutineStub frame_entry_{us::frontend::fn::queue_frame_entry_1be4e0};
    support::RoutineStub blocks_{us::frontend::shared::fn::spawn_sprite_block_chain};
    std::unique_ptr<support::RoutineStub> files_, build_, store_;
};

TEST_F(AbilityScreenRoad, PickThreeUndoOneConfirmThroughThePrompt) {
    enter_until(s30::fn::ability_screen_entry, s30::fn::ability_screen_frame);
    EXPECT_EQ(u8(s30::ram::ability_cursor.addr), 11);
    press(us_test::pad_down); // slot 0
    press(us_test::pad_a);    // picks code 0, the cursor walks on to slot 1
    press(us_test::pad_a);    // code 2, on to slot 2
    press(us_test::pad_down); // slot 4
    press(us_test::pad_a);    // code 8: the limit reached, the cursor goes to 11
    EXPECT_EQ(u8(s30::ram::ability_cursor.addr), 11);
    press(us_test::pad_b);
    EXPECT_EQ(u8(s30::ram::ability_pick_count.addr), 2);
    EXPECT_EQ(u16(s30::ram::ability_picked_mask.addr), 0x03);
    press(us_test::pad_a);
    press(us_test::pad_left);
    EXPECT_EQ(u8(s30::ram::ability_prompt_state.addr), 2);
    events.clear();
    press(us_test::pad_a);
    frames(1);
    EXPECT_EQ(u8(s30::ram::ability_picks.addr), 0);
    EXPECT_EQ(u8(s30::ram::ability_picks.addr + 1), 2);
    EXPECT_EQ(u8(s30::ram::ability_picks.addr + 2), 23);
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events[0].rfind("store@", 0), 0u) << events[0];
    EXPECT_EQ(events[1].rfind("exit 0@", 0), 0u) << events[1];
}

TEST_F(AbilityScreenRoad, TheClearButtonEmptiesThePicksThroughItsPrompt) {
    enter_until(s30::fn::ability_screen_entry, s30::fn::ability_screen_frame);
    press(us_test::pad_down); // slot 0
    press(us_test::pad_a);    // picks code 0, on to slot 1
    press(us_test::pad_a);    // code 2, on to slot 2
    ASSERT_EQ(u8(s30::ram::ability_pick_count.addr), 2);
    // Right to slot 3, down past the five slots to the right-column button, right to clear.
    press(us_test::pad_right);
    press(us_test::pad_down);
    press(us_test::pad_right);
    ASSERT_EQ(u8(s30::ram::ability_cursor.addr), 12);
    press(us_test::pad_a);    // the question
    press(us_test::pad_left); // yes
    press(us_test::pad_a);
    for (uint32_t k = 0; k < 6; k++) {
        EXPECT_EQ(u8(s30::ram::ability_picks.addr + k), 23) << "pick " << k;
    }
    EXPECT_EQ(u16(s30::ram::ability_picked_mask.addr), 0);
    EXPECT_EQ(u8(s30::ram::ability_pick_count.addr), 0);
    EXPECT_EQ(u8(s30::ram::ability_prompt_state.addr), 0);
    for (const std::string& e : events) {
        EXPECT_NE(e.rfind("store@", 0), 0u) << "clearing stores nothing";
    }
}

} // namespace

namespace {

// The same screen with a small sprite tree run by the front end's own sprite interpreter: ten
// slot items on the item step and the pick counter on its frame step. The two scripts an item
// starts (ROM data) are one end command each here, and every start is noted.
class AbilityScreenTree : public AbilityScreenRoad {
protected:
    static constexpr uint32_t on_pick = us::frontend::shared::ram::choice_box_unavailable_script,
                              on_unpick = us::frontend::shared::ram::choice_box_available_script;
    static constexpr uint32_t programs = 0x80360000, frames_table = 0x80500000;

    AbilityScreenTree()
        : as_(rdram, {{us_test::fn::cmd_spawn_child, "phw"}, {us_test::fn::cmd_goto_task_step, "pppw"},
                      {us_test::fn::cmd_yield, "ppp"}, {us_test::fn::cmd_jump, "pppw"},
                      {us_test::fn::cmd_end_command_script, ""}, {us_test::fn::cmd_end_motion_script, ""}}) {
        namespace fn = us_test::fn;
        use_real_sprite_tasks(as_, road_);
        as_.emit(on_pick, fn::cmd_end_command_script);
        as_.emit(on_unpick, fn::cmd_end_command_script);
        recomp_func_t* start = kernel_build(fn::start_sprite_script);
        starts_.does([this, start](uint8_t* mem, recomp_context* c) {
            const uint32_t motion = recomp::load_u32(mem, static_cast<uint32_t>(c->r4) + 0x38);
            scripts[recomp::load_u16(mem, motion + 0x20)].push_back(static_cast<uint32_t>(c->r5));
            start(mem, c);
        });
        // Ten slots of codes 0-9, six picks allowed (the road's stub goes first: a stub gives its
        // address back to what it replaced when it goes).
        build_.reset();
        build_ = std::make_unique<support::RoutineStub>(s30::fn::build_ability_candidates, [this](uint8_t*, recomp_context*) {
            for (uint32_t s = 0; s < 10; s++)
                put_u8(s30::ram::ability_slot_codes.addr + s, static_cast<uint8_t>(s));
            put_u8(s30::ram::ability_slot_count.addr, 10);
            put_u8(s30::ram::ability_pick_limit.addr, 6);
        });
        for (uint32_t k = 0; k < 10; k++)
            put_u32(s30::ram::count_frames.addr + 4 * k, frames_table + 0x10 * k);
        const uint32_t item = programs + 0x100, counter = programs + 0x140;
        as_.emit(item, fn::cmd_goto_task_step, {s30::fn::ability_item_sprite_step.addr.vram});
        as_.emit(counter, fn::cmd_goto_task_step, {s30::fn::picks_count_frame.addr.vram});
        uint32_t at = as_.emit(s30::ram::ability_sprite_tree, fn::cmd_jump, {programs});
        at = programs;
        for (uint16_t p = 0; p < 10; p++)
            at = as_.emit(at, fn::cmd_spawn_child, {p, item});
        at = as_.emit(at, fn::cmd_spawn_child, {0, counter});
        const uint32_t idle = at;
        as_.emit(as_.emit(at, fn::cmd_yield), fn::cmd_jump, {idle});
    }

    // The pick counter's frame: how many picks it shows.
    int32_t counter_frame() {
        const uint32_t s = sprite_stepping(s30::fn::picks_count_frame);
        EXPECT_NE(s, 0u) << "the counter has its sprite";
        return s == 0 ? -1 : static_cast<int32_t>((u32(s + 0x30) - frames_table) / 0x10);
    }
    void pick(uint8_t slot) {
        put_u8(s30::ram::ability_cursor.addr, slot);
        press(us_test::pad_a);
        frames(2);
    }

    std::map<uint32_t, std::vector<uint32_t>> scripts;
    us_test::ScriptAssembler as_;
    support::RoutineStub starts_{us_test::fn::start_sprite_script};
    // The palettes are the 2D library's data, which the boot loads: their choice is the sprite
    // tests' business.
    support::RoutineStub palette_{us::gfx2d::fn::set_sprite_palette};
};

TEST_F(AbilityScreenTree, EachSlotItemStartsItsScriptOncePerPickAndPerUnpickAndTheCounterFollows) {
    enter_until(s30::fn::ability_screen_entry, s30::fn::ability_screen_frame);
    frames(3);
    EXPECT_TRUE(scripts.empty()) << "nothing picked yet";
    EXPECT_EQ(counter_frame(), 0);
    pick(2);
    pick(5);
    EXPECT_EQ(scripts[2], (std::vector<uint32_t>{on_pick}));
    EXPECT_EQ(scripts[5], (std::vector<uint32_t>{on_pick}));
    press(us_test::pad_b); // takes back the last pick, slot 5
    frames(2);
    EXPECT_EQ(scripts[5], (std::vector<uint32_t>{on_pick, on_unpick}));
    EXPECT_EQ(scripts[2], (std::vector<uint32_t>{on_pick}));
    for (uint8_t s : {5, 0, 1, 3, 4}) pick(s);
    ASSERT_EQ(u8(s30::ram::ability_pick_count.addr), 6);
    EXPECT_EQ(counter_frame(), 6) << "six picks";
    EXPECT_EQ(scripts[5], (std::vector<uint32_t>{on_pick, on_unpick, on_pick}));
    // The clear button through its question: every pick is taken back at once.
    put_u8(s30::ram::ability_cursor.addr, 12);
    press(us_test::pad_a);
    press(us_test::pad_left);
    press(us_test::pad_a);
    frames(3);
    EXPECT_EQ(u8(s30::ram::ability_pick_count.addr), 0);
    for (uint32_t s : {0u, 1u, 2u, 3u, 4u})
        EXPECT_EQ(scripts[s], (std::vector<uint32_t>{on_pick, on_unpick})) << s;
    EXPECT_EQ(scripts[5], (std::vector<uint32_t>{on_pick, on_unpick, on_pick, on_unpick}));
    for (uint32_t s : {6u, 7u, 8u, 9u})
        EXPECT_TRUE(scripts[s].empty()) << s;
    EXPECT_EQ(counter_frame(), 0) << "after the clear";
}

} // namespace

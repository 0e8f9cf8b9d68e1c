// The preferred-side screen: the first visit's choice by the kind of editing and the stored
// value, the choice moves, storing a value of the choice's range (every value of choice 2 reads
// back as choice 2), cancelling, a choice outside 0-2, the label and the model's pose.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "editor_test.hpp"
#include "screen_test.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/addresses/screens.hpp"

namespace {

namespace s30 = us_test::s30;
using Log = std::vector<std::string>;

// once_bits is a halfword of first-visit marks, of which this screen uses bit 6. side_value is the
// stored byte from which a choice is read back: 0-33 is choice 1, 34-65 is choice 2 and 66 upwards
// is choice 0.
constexpr uint32_t choice = ::us::screens::s30::ram::side_choice.addr, once_bits = 0x802D6EA0, side_value = us::screens::ram::shown_rating.addr;
constexpr uint32_t model = us::scene3d::ram::model_instances;

class SideScreen : public us_test::EditorTest {
protected:
    // Hands over the log and leaves it empty, so each check sees only what was logged since the
    // previous one.
    Log take() { return std::exchange(log, {}); }
    // The screen's set-up with its neighbours stubbed, as the first or a later visit.
    void set_up() {
        // The stubs last until set_up returns, so the same routines can be stubbed again on the
        // next call.
        support::RoutineStub side0{us::engine::fn::reset_side0_setup};
        support::RoutineStub screen{us::engine::fn::reset_front_end_screen};
        support::RoutineStub repeat{us::frontend::fn::set_input_repeat};
        support::RoutineStub take_byte{us::engine::fn::clear_byte_8013087f_if_equal};
        support::RoutineStub flag{us::engine::fn::set_front_end_flag_08};
        support::RoutineStub sprites{us::frontend::fn::create_sprite_task};
        support::RoutineStub draw{us::frontend::shared::fn::reset_draw_states_0_4};
        support::RoutineStub l0{us::frontend::shared::fn::setup_screen_layer_0};
        support::RoutineStub l34{us::frontend::shared::fn::setup_screen_layers_3_4};
        support::RoutineStub l12{us::frontend::shared::fn::setup_screen_layers_1_2};
        support::RoutineStub finish{us::engine::fn::finish_screen_entry_effect};
        support::RoutineStub entry{us::engine::fn::begin_screen_entry};
        run(s30::fn::side_screen_setup);
        EXPECT_EQ(repeat.call_count(), 1u);
    }
};

// Variant 1 derives the choice from the stored value, with the edges at 33/34 and 65/66 tested
// from both sides. Variant 0 starts at choice 0 whatever is stored, and variant 4 keeps the choice
// that was there before.
TEST_F(SideScreen, FirstVisitTakesTheChoiceByKindOfEditing) {
    struct Case {
        uint8_t variant, stored, before, first, later_stored;
    } cases[] = {
        {1, 33, 2, 1, 99}, {1, 34, 0, 2, 0}, {1, 65, 1, 2, 0}, {1, 66, 2, 0, 0},
        {0, 33, 2, 0, 50}, {0, 66, 1, 0, 50}, {4, 33, 2, 2, 50}, {4, 66, 1, 1, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "variant " << int(c.variant) << " stored " << int(c.stored));
        // Clearing the marks makes the next set-up a first visit; the set-up then sets bit 6,
        // which is the value 64 checked below.
        put_u16(once_bits, 0);
        put_u8(variant, c.variant);
        put_u8(side_value, c.stored);
        put_u8(choice, c.before);
        put_u8(us::kernel::ram::match_mode.addr, 0);
        set_up();
        EXPECT_EQ(u8(choice), c.first);
        EXPECT_EQ(u8(us::kernel::ram::match_mode.addr), 1);
        EXPECT_EQ(u8(us::frontend::shared::ram::screen_layer_flags.addr), 3);
        EXPECT_EQ(u16(once_bits), 1u << 6);
        // A later visit keeps the choice, whatever the record holds now.
        put_u8(side_value, c.later_stored);
        // Bit 6 is still set, so the choice is not derived again. In the first case the record now
        // holds 99, which would read as choice 0, yet the choice stays 1.
        set_up();
        EXPECT_EQ(u8(choice), c.first);
    }
}

// The moves wrap within three choices: previous goes from 0 to 2, and next from 2 to 0.
TEST_F(SideScreen, MovesStoreAndCancel) {
    const std::pair<const us::routine_id*, std::pair<uint8_t, uint8_t>> moves[] = {
        {&s30::fn::side_choice_previous, {0, 2}}, {&s30::fn::side_choice_previous, {2, 1}},
        {&s30::fn::side_choice_previous, {1, 0}}, {&s30::fn::side_choice_next, {2, 0}},
        {&s30::fn::side_choice_next, {0, 1}},     {&s30::fn::side_choice_next, {1, 2}},
    };
    for (const auto& [h, m] : moves) {
        put_u8(choice, m.first);
        run(*h);
        EXPECT_EQ(u8(choice), m.second) << h->name << " from " << int(m.first);
    }
    // Every one of the six moves requests sound 257 once, including those that wrap.
    EXPECT_EQ(take(), Log(6, "257"));
    // Each choice's lowest and highest draw; the value reads back as the same choice.
    struct Store {
        uint8_t choice;
        uint32_t bound, draw;
        uint8_t value;
    } stores[] = {{0, 33, 0, 67}, {0, 33, 32, 99}, {1, 34, 0, 0}, {1, 34, 33, 33}, {2, 32, 0, 34}, {2, 32, 31, 65}};
    for (const Store& s : stores) {
        put_u8(choice, s.choice);
        // draws supplies the random result and asked collects the bounds requested, so both the
        // range and the single draw are checked.
        draws = {s.draw};
        asked.clear();
        run(s30::fn::side_screen_confirm);
        EXPECT_EQ(asked, std::vector<uint32_t>{s.bound});
        EXPECT_EQ(u8(side_value), s.value);
        const uint8_t band = s.value < 34 ? 1 : s.value <= 65 ? 2 : 0;
        EXPECT_EQ(band, s.choice) << "reads back as its choice";
        EXPECT_EQ(take(), (Log{"256", "exit 0"}));
    }
    // A choice outside 0-2 stores nothing; cancel writes nothing either.
    put_u8(side_value, 44);
    put_u8(choice, 3);
    asked.clear();
    run(s30::fn::side_screen_confirm);
    put_u8(choice, 1);
    run(s30::fn::side_screen_cancel);
    EXPECT_EQ(u8(side_value), 44);
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(u8(choice), 1);
    EXPECT_EQ(take(), (Log{"256", "exit 0", "exit 1"}));
}

TEST_F(SideScreen, LabelAndModelFollowTheChoice) {
    constexpr uint32_t task = 0x80380000, sprite = 0x80380200, motion = 0x80380300;
    put_u32(sprite + 0x38, motion);
    support::RoutineStub pulse{us::screens::s48::fn::pulse_sprite_colour};
    // Choice 3 gets the same frame as choice 2, so a value past the range still shows a valid
    // label.
    const std::pair<uint8_t, uint32_t> labels[] = {{0, 0x802CEE84}, {1, 0x802CEFA4}, {2, 0x802CF0C4}, {3, 0x802CF0C4}};
    for (const auto& [c, frame] : labels) {
        put_u8(choice, c);
        run(s30::fn::pulse_side_label, task, sprite);
        EXPECT_EQ(u32(sprite + 0x30), frame) << int(c);
    }
    EXPECT_EQ(pulse.call_count(), 4u);
    // The model: its place, its set-up and its shape from the record.
    Log calls;
    // Registers r4 to r7 carry the first four arguments. The address is cut to 32 bits before the
    // comparison, and the entry begins with 1 when it is the expected model.
    support::RoutineStub setup{us::scene3d::fn::setup_model_instance, [&](uint8_t*, recomp_context* ctx) {
                                   calls.push_back("setup " + std::to_string(static_cast<uint32_t>(ctx->r4) == model) + " " + std::to_string(ctx->r5) +
                                                   " " + std::to_string(ctx->r6) + " " + std::to_string(ctx->r7));
                               }};
    support::RoutineStub shape{us::scene3d::fn::set_instance_body_proportions, [&](uint8_t*, recomp_context* ctx) {
                                   calls.push_back("shape " + std::to_string(ctx->r5) + " " + std::to_string(ctx->r6));
                               }};
    support::RoutineStub script{us::scene3d::fn::start_instance_script, [&](uint8_t*, recomp_context* ctx) {
                                    // The chosen letter is a char that to_string turns into its
                                    // number, so the entry reads script 97 for motion a and script
                                    // 98 for motion b. The expected strings are built the same
                                    // way.
                                    calls.push_back("script " + std::to_string(static_cast<uint32_t>(ctx->r5) == ::us::screens::s30::ram::side_motion_a ? 'a' : static_cast<uint32_t>(ctx->r5) == ::us::screens::s30::ram::side_motion_b ? 'b' : '?'));
                                }};
    // The two record bytes reach the shape call differently: 80 arrives as 180, with 100 added,
    // while 40 arrives unchanged.
    put_u8(player + 0x2D, 80);
    put_u8(player + 0x2E, 40);
    run(s30::fn::init_side_model);
    EXPECT_EQ(u32(model + 0x50), 0xC135999Au);
    EXPECT_EQ(u32(model + 0x54), 0xC170CCCDu);
    EXPECT_EQ(u32(model + 0x58), 0x433E8CCDu);
    EXPECT_EQ(u32(model + 0x64), 0xBF800000u);
    EXPECT_EQ(calls, (Log{"setup 1 117 0 16777217", "shape 180 40"}));
    calls.clear();
    // Each frame the shape again; the pose only when the choice changed.
    const std::string a = "script " + std::to_string('a'), b = "script " + std::to_string('b');
    // Choices 0 and 1 share motion a and differ in flag 0x10: choice 1 sets it and choice 0 clears
    // it, so 0x11 becomes 0x01. Choice 2 uses motion b and leaves the flags alone. Choice 3 starts
    // no motion but is still recorded as shown.
    struct Frame {
        uint8_t choice;
        uint32_t flags_before, flags_after;
        Log calls;
    } frames[] = {
        {1, 0x00, 0x10, {"shape 180 40", a}}, {1, 0x10, 0x10, {"shape 180 40"}}, {2, 0x10, 0x10, {"shape 180 40", b}},
        {0, 0x11, 0x01, {"shape 180 40", a}}, {2, 0x00, 0x00, {"shape 180 40", b}}, {3, 0x10, 0x10, {"shape 180 40"}},
    };
    // The first row asks for choice 1, so a shown value of 0 makes it count as a change. After
    // that the value carries over from row to row, which makes their order matter: the second row
    // repeats choice 1 and must start no motion.
    put_u8(::us::screens::s30::ram::side_model_choice_shown.addr, 0);
    for (const Frame& f : frames) {
        SCOPED_TRACE(int(f.choice));
        put_u8(choice, f.choice);
        // The flags are rewritten for each row, unlike the shown choice, so every row tests its
        // own before and after pair.
        put_u32(model + 0x74, f.flags_before);
        run(s30::fn::refresh_side_model_pose, 0u, sprite);
        EXPECT_EQ(u32(model + 0x74), f.flags_after);
        EXPECT_EQ(u8(::us::screens::s30::ram::side_model_choice_shown.addr), f.choice);
        EXPECT_EQ(calls, f.calls);
        calls.clear();
    }
}

// The preferred-side screen as a boot reaches it: group R loaded, the screen entered through its
// go-to on a first visit, the choice moved with the pad and stored with A.
class SideScreenRoad : public us_test::ScreenHarness {
protected:
    SideScreenRoad() {
        // The position in this list is the menu code: 0 confirms, 1 cancels, 4 moves back and 5
        // moves on. The other entries must stay in place as fillers, or the later codes would
        // reach the wrong handler.
        put_handlers(s30::section, s30::ram::side_handlers.addr,
                     {s30::fn::side_screen_confirm, s30::fn::side_screen_cancel, s30::fn::ability_no_effect_a,
                      s30::fn::ability_no_effect_a, s30::fn::side_choice_previous, s30::fn::side_choice_next,
                      s30::fn::ability_no_effect_a, s30::fn::ability_no_effect_a, s30::fn::ability_no_effect_a,
                      s30::fn::ability_no_effect_b, s30::fn::ability_no_effect_b, s30::fn::ability_no_effect_b,
                      s30::fn::ability_no_effect_b, s30::fn::ability_no_effect_c, s30::fn::ability_no_effect_c});
        load_group(us_test::fn::load_scene_group_r, {27, 28, 29, 30, 58, 48});
        // Created here and held by pointer because plain members are built before the constructor
        // body. This stub therefore takes effect only after the group is loaded, while the others
        // are already active during the load.
        files_ = std::make_unique<support::RoutineStub>(us::screens::s48::fn::queue_file_lists_0_1_3);
    }
    us_test::ScreenRoadStubs road_;
    support::RoutineStub patches_{us::frontend::fn::apply_release_patches};
    support::RoutineStub variant_{us::frontend::fn::s60_init};
    support::RoutineStub frame_entry_{us::frontend::fn::queue_frame_entry_1be4e0};
    support::RoutineStub list_{us::kernel::fn::queue_alternate_file_list};
    std::unique_ptr<support::RoutineStub> files_;
};

// Every before value that the entry should replace differs from the expected first choice; the
// variant 4 rows instead expect it to be kept.
TEST_F(SideScreenRoad, FirstVisitsByKindOfEditingThenAMoveAndAStore) {
    struct Case {
        uint8_t variant, stored, before, first;
    } cases[] = {{0, 66, 2, 0}, {1, 33, 0, 1}, {1, 34, 0, 2}, {1, 65, 0, 2}, {1, 66, 1, 0}, {4, 33, 2, 2}, {4, 66, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "variant " << int(c.variant) << " stored " << int(c.stored));
        // Without this, the mark left by the previous case would make the entry a later visit and
        // the old choice would stay.
        put_u16(once_bits, 0);
        put_u8(0x802D732D, c.variant);
        put_u8(side_value, c.stored);
        put_u8(choice, c.before);
        enter_until(s30::fn::side_screen_entry, s30::fn::side_screen_frame);
        EXPECT_EQ(u8(choice), c.first);
        press(us_test::pad_right);
        // Right moves on by one and wraps, so a first choice of 2 becomes 0.
        const uint8_t moved = static_cast<uint8_t>((c.first + 1) % 3);
        EXPECT_EQ(u8(choice), moved);
        // Drops the events of the entry and the move, so events[0] is the first thing the A press
        // causes.
        events.clear();
        press(us_test::pad_a);
        ASSERT_FALSE(events.empty());
        // rfind with position 0 can match only at the start, which makes this a prefix test; what
        // follows the @ is left open.
        EXPECT_EQ(events[0].rfind("exit 0@", 0), 0u) << events[0];
        // The stored value reads back as the chosen side: 67-99, 0-33 or 34-65.
        const uint8_t v = u8(side_value);
        // Only the range is checked, not an exact value, since any draw within the chosen side's
        // range is correct.
        const uint8_t band = v < 34 ? 1 : v <= 65 ? 2 : 0;
        EXPECT_EQ(band, moved) << "stored " << int(v);
    }
    // B leaves with exit 1 and stores nothing.
    put_u8(side_value, 44);
    // The marks are not cleared this time, so the check on B does not depend on a first visit.
    enter_until(s30::fn::side_screen_entry, s30::fn::side_screen_frame);
    events.clear();
    press(us_test::pad_b);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events[0].rfind("exit 1@", 0), 0u) << events[0];
    EXPECT_EQ(u8(side_value), 44);
}

} // namespace

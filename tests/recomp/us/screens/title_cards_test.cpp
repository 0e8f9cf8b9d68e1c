// The competition title cards: the twenty-one entries as a table, the step chain through both
// fades and the last wait as a boot reaches it, the exits, and the three sprite hooks.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "screen_test.hpp"
#include "support/call_log.hpp"
#include "us_common/addresses/frontend.hpp"

namespace {

namespace fn = us_test::fn;
namespace s43 = us::screens::s43;
namespace ram = us_test::ram;

// Drives the title card's routines two ways: one at a time against memory the test has set, and as
// a chain run frame by frame. The first fixture installs only section s43's routines, and its
// tests stub or log the engine calls and check the bytes and arguments that result. The second
// loads the scene group, stubs the routines the card calls and gathers their names in one event
// list. No real fade runs there: the stubs set this word to 0x04, and the test must clear it
// before the chain goes on.
constexpr uint32_t fade_flags = ram::fe_status.addr;

class TitleCards : public us_test::ScreensTest {
protected:
    TitleCards() { us::install_routines(us::section_routines(s43::section)); }
};

// The fields from `competition` to `previous_variant` are written to memory before the entry runs;
// those from `kind` on are what must be read back afterwards.
struct EntryCase {
    const us::routine_id& entry;
    uint8_t competition;
    uint8_t mode;
    // The rows that expect variant 0 start from 4, so the zero has to be written by the entry. The
    // two rows of 802baf8c start from 2 and 4 and expect the same value back, as that entry leaves
    // the variant alone.
    uint8_t previous_variant;
    uint8_t kind;
    int8_t model;
    uint8_t variant;
    // Some entries change the match mode as well: 802babd8 turns 0 into 13 and 802baef0 turns 2
    // into 7, while 802bab48 keeps its 5.
    uint8_t mode_after;
};

TEST_F(TitleCards, EachEntryWritesItsRowAndStartsTheCard) {
    // An entry that branches has a row for each outcome. 802ba8f0 gives kind 0 for competition 1
    // but 17 for 0 and 2; 802baa70 gives model 34 and variant 2 for mode 7, but 33 and 1 for modes
    // 6 and 13.
    const EntryCase cases[] = {
        {s43::fn::title_card_entry_802ba8f0, 1, 0, 4, 0, 32, 0, 6},
        {s43::fn::title_card_entry_802ba8f0, 0, 0, 4, 17, 32, 0, 6},
        {s43::fn::title_card_entry_802ba8f0, 2, 0, 4, 17, 32, 0, 6},
        {s43::fn::title_card_entry_802ba960, 1, 3, 4, 1, 32, 0, 6},
        {s43::fn::title_card_entry_802ba960, 0, 3, 4, 18, 32, 0, 6},
        {s43::fn::title_card_entry_802ba9d0, 1, 0, 4, 2, 32, 0, 6},
        {s43::fn::title_card_entry_802baa20, 1, 0, 4, 3, 32, 0, 6},
        {s43::fn::title_card_entry_802baa70, 0, 7, 0, 6, 34, 2, 7},
        {s43::fn::title_card_entry_802baa70, 0, 6, 0, 6, 33, 1, 6},
        {s43::fn::title_card_entry_802baa70, 0, 13, 0, 6, 33, 1, 13},
        {s43::fn::title_card_entry_802baadc, 0, 7, 0, 7, 34, 2, 7},
        {s43::fn::title_card_entry_802baadc, 0, 13, 0, 7, 33, 1, 13},
        {s43::fn::title_card_entry_802bab48, 0, 5, 0, 4, 13, 3, 5},
        {s43::fn::title_card_entry_802bab90, 0, 5, 0, 5, 13, 3, 5},
        {s43::fn::title_card_entry_802babd8, 0, 0, 0, 8, 33, 1, 13},
        {s43::fn::title_card_entry_802bac2c, 0, 0, 0, 12, 33, 1, 13},
        {s43::fn::title_card_entry_802bac80, 0, 0, 0, 13, 33, 1, 13},
        {s43::fn::title_card_entry_802bacd0, 0, 0, 0, 9, 33, 1, 13},
        {s43::fn::title_card_entry_802bad24, 0, 0, 0, 11, 34, 2, 7},
        {s43::fn::title_card_entry_802bad88, 0, 7, 0, 12, 34, 2, 7},
        {s43::fn::title_card_entry_802badd0, 0, 7, 0, 13, 34, 2, 7},
        {s43::fn::title_card_entry_802bae18, 0, 2, 0, 14, 34, 2, 2},
        {s43::fn::title_card_entry_802bae60, 0, 2, 0, 15, 14, 3, 2},
        {s43::fn::title_card_entry_802baea8, 0, 2, 0, 16, 14, 3, 2},
        {s43::fn::title_card_entry_802baef0, 0, 2, 0, 17, 12, 4, 7},
        {s43::fn::title_card_entry_802baf44, 0, 2, 0, 18, 12, 4, 2},
        {s43::fn::title_card_entry_802baf8c, 0, 2, 2, 4, 13, 2, 2},
        {s43::fn::title_card_entry_802baf8c, 0, 2, 4, 4, 13, 4, 2},
    };
    // Records the step each entry asks for. It outlives the loop, so its count grows from row to
    // row and each row compares with the count taken just before its run.
    support::RoutineStub next(fn::set_next_step);
    for (const EntryCase& c : cases) {
        SCOPED_TRACE(std::string(c.entry.name) + " competition " + std::to_string(c.competition) + " mode " +
                     std::to_string(c.mode));
        put_u8(ram::double_round.addr, c.competition);
        put_u8(ram::match_mode.addr, c.mode);
        put_u8(s43::ram::title_card_variant.addr, c.previous_variant);
        // 0x55 is no row's model, so an entry that fails to write the model cannot pass on the
        // value the row before left.
        put_u8(s43::ram::title_card_model.addr, 0x55);
        const size_t before = next.call_count();
        run(c.entry);
        EXPECT_EQ(u8(s43::ram::title_card_kind.addr), c.kind);
        EXPECT_EQ(static_cast<int8_t>(u8(s43::ram::title_card_model.addr)), c.model);
        EXPECT_EQ(u8(s43::ram::title_card_variant.addr), c.variant);
        EXPECT_EQ(u8(ram::match_mode.addr), c.mode_after);
        // Fatal, because the next line reads the last call: without a new one it would see an
        // earlier row's, or none at all on the first row.
        ASSERT_EQ(next.call_count(), before + 1);
        EXPECT_EQ(next.calls().back().arg(0), s43::fn::title_card_start.addr.vram);
    }
}

TEST_F(TitleCards, SpriteHooksShowTheCardsKindItsVariantAndThePaletteTrial) {
    constexpr uint32_t sprite = 0x80301000, motion = 0x80301100;
    // The hook finds the tag by way of the sprite: the word at +0x38 points to the motion record,
    // whose halfword at +0x20 holds it.
    put_u32(sprite + 0x38, motion);
    put_u8(s43::ram::title_card_kind.addr, 9);
    // Only the low byte counts: 0x0109 shows the sprite for kind 9 just as 9 does, while 8 and
    // 0xF7 hide it.
    for (const uint16_t tag : {uint16_t{9}, uint16_t{0x0109}, uint16_t{8}, uint16_t{0x00F7}}) {
        put_u16(motion + 0x20, tag);
        // Neither 0 nor 1, so the hook has to write the byte both when it shows the sprite and
        // when it hides it.
        put_u8(sprite + 4, 0x7F);
        EXPECT_EQ(run(s43::fn::title_card_show_if_kind, 0, sprite), 1u);
        EXPECT_EQ(u8(sprite + 4), (tag & 0xFF) == 9 ? 1 : 0) << "tag " << tag;
    }

    support::RoutineStub palette(fn::set_sprite_palette);
    // Palette codes by variant: 2 gives 3 and 3 gives 2, so the code is not the variant itself.
    // The last element is for a variant beyond the table, which falls back to 0.
    const uint32_t codes[] = {0, 1, 3, 2, 5, 0, 0};
    for (uint8_t v = 0; v < 7; v++) {
        // The seventh round stores 200 in place of 6, to try a variant far out of range.
        put_u8(s43::ram::title_card_variant.addr, v == 6 ? 200 : v);
        EXPECT_EQ(run(s43::fn::title_card_variant_palette, sprite), 0u);
        EXPECT_EQ(palette.calls().back().arg(0), sprite);
        EXPECT_EQ(palette.calls().back().arg(1), 49u);
        EXPECT_EQ(palette.calls().back().arg(2), codes[v]) << int(v);
    }

    support::RoutineStub slot(fn::set_text_slot_hex);
    constexpr uint32_t pad = 0x8013DF38;
    // From 5 there are two steps up to the limit, so the four frames below show both the climb and
    // the stop at 7.
    put_u8(s43::ram::palette_trial_index.addr, 5);
    std::vector<uint32_t> shown;
    for (int i = 0; i < 4; i++) {
        put_u16(pad, us_test::pad_down);
        run(s43::fn::title_card_palette_trial, 0, sprite);
        shown.push_back(palette.calls().back().arg(2));
    }
    EXPECT_EQ(shown, (std::vector<uint32_t>{6, 7, 7, 7})) << "held D-down climbs once a frame to 7";
    // The index is 7 here. Were down applied first, it would stay at 7 and up would then take it
    // to 6; the expected 7 rules that order out.
    put_u16(pad, us_test::pad_up | us_test::pad_down);
    run(s43::fn::title_card_palette_trial, 0, sprite);
    EXPECT_EQ(palette.calls().back().arg(2), 7u) << "both in one frame";
    // At the lower end up must leave the index at 0 and not wrap the byte to 255.
    put_u8(s43::ram::palette_trial_index.addr, 0);
    put_u16(pad, us_test::pad_up);
    run(s43::fn::title_card_palette_trial, 0, sprite);
    EXPECT_EQ(u8(s43::ram::palette_trial_index.addr), 0);
    const auto [n, value, x, y] = slot.calls().back().args<uint32_t, int32_t, int32_t, int32_t>();
    EXPECT_EQ(n, 0u);
    EXPECT_EQ(value, 0);
    EXPECT_EQ(x, 32);
    EXPECT_EQ(y, 32);
}

TEST_F(TitleCards, BothExitHandlersEndTheCardWithCodeOneAndTheOthersDoNothing) {
    support::CallLog calls;
    calls.add(fn::request_sound_256, "256");
    calls.add(us::frontend::shared::fn::reset_draw_states_0_4, "draw states");
    calls.add(fn::reset_scene_objects, "objects");
    // Logged with its first argument, so the exit code is part of the compared text, "exit(1)".
    calls.add_with_args(fn::begin_screen_exit, "exit", 1);
    for (const us::routine_id* exit : {&s43::fn::title_card_exit_a, &s43::fn::title_card_exit_b}) {
        run(*exit);
        EXPECT_EQ(calls.take(), (std::vector<std::string>{"256", "draw states", "objects", "exit(1)"})) << exit->name;
    }
    for (const us::routine_id* idle : {&s43::fn::do_nothing_802bb21c, &s43::fn::do_nothing_802bb224, &s43::fn::do_nothing_802bb22c,
                                       &s43::fn::do_nothing_802bb234, &s43::fn::do_nothing_802bb23c}) {
        run(*idle);
    }
    // One check covers all five idle handlers: the last `take` in the loop above emptied the log,
    // so a logged call from any of them would show here.
    EXPECT_TRUE(calls.take().empty());
}

// The card as a boot reaches it: group S loaded and an entry called from a go-to step.
class TitleCardRoad : public us_test::ScreenHarness {
protected:
    TitleCardRoad() {
        // The card reaches its handlers through this table in memory, so it has to be filled
        // before the card runs, and in this order: the two exits, then the five that do nothing.
        put_handlers(s43::section, s43::ram::title_card_handlers.addr,
                     {s43::fn::title_card_exit_a, s43::fn::title_card_exit_b, s43::fn::do_nothing_802bb21c,
                      s43::fn::do_nothing_802bb224, s43::fn::do_nothing_802bb22c, s43::fn::do_nothing_802bb234,
                      s43::fn::do_nothing_802bb23c});
        load_group(fn::load_scene_group_s, {41, 42, 43});
        note_calls(road_.sprites, "sprites");
        ev_.note(model_, "model", true);
        // The stub marks a fade as running and never ends it, so the test decides on which frame
        // the fade is over.
        fade_.does([this](uint8_t*, recomp_context*) {
            put_u16(fade_flags, 0x04);
            note("fade");
        });
        fade_down_.does([this](uint8_t*, recomp_context*) {
            put_u16(fade_flags, 0x04);
            note("fade down");
        });
        note_calls(objects_, "objects");
        note_calls(sound_256_, "256");
    }

    us_test::ScreenRoadStubs road_;
    support::RoutineStub objects_{fn::reset_scene_objects};
    support::RoutineStub sine_{fn::load_sine_table};
    support::RoutineStub instances_{fn::reset_model_instances};
    support::RoutineStub files_a_{us::frontend::shared::fn::queue_file_list_3d6440_ret0};
    support::RoutineStub files_b_{us::frontend::shared::fn::queue_file_list_3d6448_ret0};
    support::RoutineStub model_{fn::place_model_step_by_id};
    support::RoutineStub fade_{fn::start_fade_mode3};
    support::RoutineStub fade_down_{fn::start_fade_mode3_down};
    support::RoutineStub sound_256_{fn::request_sound_256};
};

TEST_F(TitleCardRoad, TheCardRunsThroughBothFadesAndTheLastWaitThenAEndsItWithExitOne) {
    // Runs frames until `done` holds and returns how many it took, 0 if it held already. A result
    // equal to `limit` means the condition was not seen in time, hence the strict comparison with
    // 80 below.
    const auto frames_until = [this](const std::function<bool()>& done, int limit, uint16_t pad = 0) {
        int n = 0;
        for (; n < limit && !done(); n++) {
            frames(1, pad);
        }
        return n;
    };
    put_u8(ram::sound_2306_playing.addr, 0);
    put_u16(fade_flags, 0);
    support::SoundRequestLog sounds(fn::request_sound);
    enter(s43::fn::title_card_entry_802bab48, 0, 0);
    EXPECT_LT(frames_until([this] { return fade_.call_count() == 1; }, 80), 80);
    EXPECT_EQ(sounds.ids(), (std::vector<uint32_t>{2306})) << "kind 4 asks for its jingle once";
    EXPECT_EQ(model_.calls().back().arg(0), 13u);
    // While the first fade runs nothing more happens.
    frames(6);
    // The fade word still holds 0x04, so the card must stay in its waiting step: no second fade
    // and no second set of sprites.
    EXPECT_EQ(fade_down_.call_count(), 0u);
    EXPECT_EQ(road_.sprites.call_count(), 1u);
    // Plays the end of the first fade; the very next frame has to bring the second sprites and the
    // fade down.
    put_u16(fade_flags, 0);
    frames(1);
    EXPECT_EQ(fade_down_.call_count(), 1u);
    EXPECT_EQ(road_.sprites.calls().back().arg(0), s43::ram::title_card_second_sprites);
    frames(4);
    put_u16(fade_flags, 0);
    frames(1);
    // The last wait of 18 frames: A held from its start ends the card only once it has passed.
    const int waited = frames_until([this] { return sound_256_.call_count() == 1; }, 40, us_test::pad_a);
    // Fewer than 18 frames would mean that the held A cut the wait short. The upper bound leaves
    // two frames for the steps around it, and a card that never ends returns 40 and fails there.
    EXPECT_GE(waited, 18);
    EXPECT_LE(waited, 20);
    std::vector<std::string> order;
    for (const std::string& e : events) {
        const std::string name = e.substr(0, e.find('@'));
        // Object resets are left out, so the order below does not depend on where or how often
        // they happen.
        if (name != "objects") {
            order.push_back(name);
        }
    }
    // The model's id is logged in hexadecimal, so model 13 reads "model D".
    EXPECT_EQ(order, (std::vector<std::string>{"sprites", "entry", "model D", "fade", "sprites", "fade down", "256",
                                                "exit 1", "successor 1"}));
}

} // namespace

// The two-way choice stage: the default and a stored value other than 0 or 1, selection that
// changes only a different value, the mark and text of the shown choice, and the draft written
// only on confirm.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "expansion_test.hpp"
#include "us_common/addresses/expansion.hpp"

namespace us_test {
namespace {

using strings = std::vector<std::string>;

// The choice being shown, kept apart from the draft's halfword. Selecting changes this one, and
// confirming stores it in the draft.
constexpr uint32_t choice = us::expansion::ram::choice.addr;

class ChoiceTest : public StageTest {
protected:
    static constexpr uint32_t field = draft + 0x30;

    ChoiceTest() { record_display_events(); }
    // The stored value has to be in the draft before the entry runs, because the entry takes the
    // shown choice from it.
    void enter(int16_t stored) {
        put_u16(field, static_cast<uint16_t>(stored));
        run(xfn::choice_stage_entry, task, sprite);
    }
};

TEST_F(ChoiceTest, EntryRestoresTheStoredChoiceOrOne) {
    struct Case {
        int16_t stored, choice;
    };
    // -1 is replaced by the default 1, while 2 is kept as it is and not brought back to 0 or 1.
    for (const Case& c : {Case{-1, 1}, Case{0, 0}, Case{1, 1}, Case{2, 2}}) {
        SCOPED_TRACE(c.stored);
        enter(c.stored);
        EXPECT_EQ(events.take(), (strings{"sprites(0x80581E0C)", "enter(0x8057E870)"}));
        EXPECT_EQ(s16(choice), c.choice);
    }
}

TEST_F(ChoiceTest, SelectingChangesOnlyADifferentValue) {
    struct Case {
        const char* what;
        int16_t from;
        recomp::fn_addr handler;
        int16_t to;
        bool changes;
    };
    // A 2 counts as 1 here: choosing 1 leaves it at 2 with no sound or flag, and choosing 0 does
    // change it.
    const Case cases[] = {
        {"1 to 0", 1, xfn::choice_set_0, 0, true},
        {"0 to 1", 0, xfn::choice_set_1, 1, true},
        {"0 again", 0, xfn::choice_set_0, 0, false},
        {"1 again", 1, xfn::choice_set_1, 1, false},
        {"stored 2 shown as 1", 2, xfn::choice_set_1, 2, false},
        {"stored 2 to 0", 2, xfn::choice_set_0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        put_u16(choice, static_cast<uint16_t>(c.from));
        // With -1 in the draft beforehand, a handler that wrote its choice through at once would
        // fail the last check.
        put_u16(field, 0xFFFF);
        flags_ = 0;
        run(c.handler, task, sprite);
        EXPECT_EQ(s16(choice), c.to);
        EXPECT_EQ(events.take(), c.changes ? (strings{"sound 311", "flag(4096)"}) : strings{});
        EXPECT_EQ(s16(field), -1) << "the draft waits for confirm";
    }
}

TEST_F(ChoiceTest, ConfirmStoresAndBackLeavesTheDraft) {
    enter(-1);
    // The shown choice is now 0, but leaving by back keeps the draft's -1.
    run(xfn::choice_set_0, task, sprite);
    run(xfn::choice_back, task, sprite);
    events.take();
    EXPECT_EQ(s16(field), -1);
    // No events are taken between entry and confirm, so the list below starts with the entry's two
    // events.
    enter(2);
    run(xfn::confirm_stage_choice, task, sprite);
    EXPECT_EQ(events.take(), (strings{"sprites(0x80581E0C)", "enter(0x8057E870)", "sound 310", "next stage"}));
    EXPECT_EQ(s16(field), 2);
    run(xfn::choice_no_action, task, sprite);
    EXPECT_EQ(events.take(), strings{});
}

TEST_F(ChoiceTest, MarkAndTextShowTheChoice) {
    const std::string update = "update(0x80150000,0x80151000)";
    struct Case {
        int16_t choice;
        int mark;
        const char* text;
    };
    // Mark 88 and the first text stand for 0; both 1 and 2 show mark 89 and the second text.
    for (const Case& c : {Case{0, 88, "0x8057FD8C"}, Case{1, 89, "0x8057FD9C"}, Case{2, 89, "0x8057FD9C"}}) {
        SCOPED_TRACE(c.choice);
        put_u16(choice, static_cast<uint16_t>(c.choice));
        EXPECT_EQ(step(xfn::choice_mark_step, 0x1),
                  (strings{"image(0x80150000,120," + std::to_string(c.mark) + ")", update}));
        // 0x1000 is the flag 4096 that a changed selection logs, so the text is built anew after a
        // selection. With 0x200 the step just updates the sprite.
        EXPECT_EQ(step(xfn::choice_text_step, 0x1000),
                  (strings{std::string("element(0x80160000,168,26,5,") + c.text + ")", "layer(0x80160000,4)", update}));
    }
    EXPECT_EQ(step(xfn::choice_text_step, 0x200), (strings{update}));
    // Bit 0 wins over 0x1000: the text step frees its motion record and ends without drawing. The
    // mark step differs, as it draws its image with 0x1.
    EXPECT_EQ(step(xfn::choice_text_step, 0x1001), (strings{"free(0x80151000)", "end"}));
    EXPECT_EQ(step(xfn::choice_caption_step, 0x1), (strings{"free(0x80151000)", "end"}));
    run(xfn::init_choice_caption, sprite, motion);
    EXPECT_EQ(events.take(), (strings{"element(0x80160000,30,200,11,0x8057FD78)"}));
}

} // namespace
} // namespace us_test

// Option indicator steps as one table over step, end request bits, the page's end flag and the
// cursor item: the element state byte, the sprite's visibility, and the task ended with its
// element chain back in pool 2; then the refilling steps and the element callbacks.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "shared_test.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;
namespace sh = us_test::sh;
using us_test::SharedTest;

constexpr uint32_t motion_addr = 0x80320000;
constexpr uint32_t flag_word_a_side0 = 0x801E5BA0;
constexpr uint32_t cursor_item = ram::menu_level_1.addr;
constexpr uint32_t end_flag = sh::ram::option_end_flag.addr;

// Steps are called directly on a prepared task, without the scheduler. Their effects are read from
// the task free list, the pool use count, the sprite and the first element block.
class OptionIndicators : public SharedTest {
protected:
    // An indicator task as the page sets it up: the current task, holding a chain of 15 pool-2
    // blocks, its sprite with a motion record.
    void set_up() {
        // Both pools are rebuilt on every call, since many cases end the task and give back its
        // blocks. The child task needs the root task made here, and the chain must be allocated
        // after the block pools are reset.
        run(fn::init_fe_task_pool, fn::step_idle);
        run(fn::reset_block_pools);
        task_ = run(fn::create_child_task, root_task, fn::step_idle);
        put_u32(ram::current_task.addr, task_);
        chain_ = run(fn::alloc_block_chain, 15u);
        task(task_).local(14) = chain_;
        // The motion record points back to the task, whose local 14 holds the chain. The element
        // callbacks receive only the sprite and this record, yet must fill that chain.
        put_u32(motion_addr + 4, task_);
        sprite_ = indexed_sprite(100, 0, motion_addr);
        // The 7 here and the 9 below are values no step is expected to write, so a byte left alone
        // can be told from one that was set.
        put_u8(sprite_ + 0x04, 7);
        put_u8(chain_ + 0x12, 9);
    }
    // The counts are halfwords, so pool 2 is at offset 4.
    uint16_t pool2_in_use() { return u16(ram::block_pool_use_counts.addr + 4); }
    // A task counts as ended once it is back on the free list.
    bool ended() {
        const std::vector<uint32_t> free = free_list();
        return std::find(free.begin(), free.end(), task_) != free.end();
    }

    uint32_t task_ = 0, chain_ = 0, sprite_ = 0;
    support::RoutineStub update_{fn::update_sprite};
    support::RoutineStub fill_{fn::init_elements_from_table};
};

TEST_F(OptionIndicators, StepsEndShowAndMarkByTheirRows) {
    // One row describes a step: the request bits that end it, whether ending also frees the 15
    // element blocks, the state it writes, and the cursor items that make its sprite visible.
    struct Step {
        us::routine_id routine;
        uint32_t end_bits;
        bool elements;
        int state; // -1: left; -2: 3 when the option byte equals `option_value`
        uint32_t option, option_value;
        std::vector<uint8_t> items;
    };
    // The first step answers to either request bit and leaves the chain allocated when it ends.
    // The others answer to one bit and free the chain.
    const Step steps[] = {
        {sh::fn::step_indicator_items_50_54, 0x60000, false, -1, 0, 0, {50, 51, 52, 53, 54}},
        {sh::fn::step_indicator_item53_state2, 0x40000, true, 2, 0, 0, {53}},
        {sh::fn::step_indicator_item53_state1, 0x40000, true, 1, 0, 0, {53}},
        {sh::fn::step_indicator_item53, 0x40000, true, -1, 0, 0, {53}},
        {sh::fn::step_indicator_items_50_51_54_state2, 0x20000, true, 2, 0, 0, {50, 51, 54}},
        {sh::fn::step_indicator_items_50_51_54_state1, 0x20000, true, 1, 0, 0, {50, 51, 54}},
        {sh::fn::step_indicator_option46_is_0, 0x20000, true, -2, sh::ram::option_value_46.addr, 0, {50}},
        {sh::fn::step_indicator_option46_is_1, 0x20000, true, -2, sh::ram::option_value_46.addr, 1, {50}},
        {sh::fn::step_indicator_option46_is_2, 0x20000, true, -2, sh::ram::option_value_46.addr, 2, {50}},
        {sh::fn::step_indicator_option47_is_0, 0x20000, true, -2, sh::ram::option_value_47.addr, 0, {51, 54}},
        {sh::fn::step_indicator_option47_is_1, 0x20000, true, -2, sh::ram::option_value_47.addr, 1, {51, 54}},
    };
    for (const Step& st : steps) {
        for (uint32_t bits : {0u, 0x20000u, 0x40000u}) {
            // Flag value 2 is included because only exactly 1 ends the task.
            for (uint8_t flag : {0, 1, 2}) {
                // Items 49 and 55 lie just outside the range used by the rows, so no sprite may
                // show for them.
                for (uint8_t item = 49; item <= 55; item++) {
                    for (uint8_t option : {0, 1, 2}) {
                        SCOPED_TRACE(testing::Message() << st.routine << std::hex << " bits " << bits << std::dec
                                                        << " flag " << int(flag) << " item " << int(item) << " option "
                                                        << int(option));
                        set_up();
                        put_u32(flag_word_a_side0, bits);
                        put_u8(end_flag, flag);
                        put_u8(cursor_item, item);
                        put_u8(sh::ram::option_value_46.addr, option);
                        put_u8(sh::ram::option_value_47.addr, option);
                        const uint16_t in_use = pool2_in_use();
                        const size_t updates = update_.call_count();
                        run(st.routine, task_, sprite_);
                        const bool ends = (bits & st.end_bits) != 0 || flag == 1;
                        ASSERT_EQ(ended(), ends);
                        ASSERT_EQ(pool2_in_use(), ends && st.elements ? in_use - 15 : in_use);
                        // A step that ends its task must not update the sprite in the same call.
                        ASSERT_EQ(update_.call_count(), updates + (ends ? 0 : 1));
                        if (ends) {
                            continue;
                        }
                        // State -1 expects the 9 from the setup. State -2 expects 3 on a match and
                        // 0 otherwise, so a step for option value 1 writes 0 when the option is 2.
                        int state = st.state;
                        if (state == -2) {
                            state = option == st.option_value ? 3 : 0;
                        }
                        ASSERT_EQ(u8(chain_ + 0x12), state < 0 ? 9 : state);
                        const bool shown = std::find(st.items.begin(), st.items.end(), item) != st.items.end();
                        ASSERT_EQ(u8(sprite_ + 0x04), shown ? 1 : 0);
                        EXPECT_EQ(update_.calls().back().arg(1), motion_addr);
                    }
                }
            }
        }
    }
}

TEST_F(OptionIndicators, RefillingStepsChooseTheirEntryByItemAndOption) {
    struct Case {
        us::routine_id routine;
        uint8_t item, option46, option45;
        uint32_t entry; // 0: elements left
        bool shown;
    };
    // For item 50 the entries of option 46 lie 12 bytes apart for values 0, 1 and 2. Value 2 moves
    // on to a fourth entry when option 45 is 3. Value 3 has no entry, yet the sprite still shows,
    // so visibility follows the item alone.
    const Case cases[] = {
        {sh::fn::step_indicator_item_image, 51, 0, 0, 0x803EEF74, true},
        {sh::fn::step_indicator_item_image, 50, 0, 0, 0x803EEF68, true},
        {sh::fn::step_indicator_item_image, 54, 0, 0, 0x803EF004, true},
        {sh::fn::step_indicator_item_image, 53, 0, 0, 0, false},
        {sh::fn::step_indicator_item_image, 52, 0, 0, 0, false},
        {sh::fn::step_indicator_option46_image, 50, 0, 0, 0x803EEFC8, true},
        {sh::fn::step_indicator_option46_image, 50, 1, 0, 0x803EEFD4, true},
        {sh::fn::step_indicator_option46_image, 50, 2, 0, 0x803EEFE0, true},
        {sh::fn::step_indicator_option46_image, 50, 2, 3, 0x803EEFEC, true},
        {sh::fn::step_indicator_option46_image, 50, 3, 0, 0, true},
        {sh::fn::step_indicator_option46_image, 51, 1, 0, 0, false},
    };
    for (const Case& c : cases) {
        set_up();
        // This bit ends the other group of steps. These must ignore it, which the check that the
        // task has not ended confirms.
        put_u32(flag_word_a_side0, 0x40000);
        put_u8(end_flag, 0);
        put_u8(cursor_item, c.item);
        put_u8(sh::ram::option_value_46.addr, c.option46);
        put_u8(sh::ram::option_value_45.addr, c.option45);
        const size_t fills = fill_.call_count();
        run(c.routine, task_, sprite_);
        EXPECT_FALSE(ended());
        ASSERT_EQ(fill_.call_count(), fills + (c.entry != 0 ? 1 : 0)) << c.routine << " " << int(c.item);
        if (c.entry != 0) {
            EXPECT_EQ(fill_.calls().back().arg(0), chain_);
            EXPECT_EQ(fill_.calls().back().arg(1), c.entry) << c.routine << " " << int(c.item);
            EXPECT_EQ(fill_.calls().back().arg(2), 1u);
        }
        EXPECT_EQ(u8(sprite_ + 0x04), c.shown ? 1 : 0) << c.routine << " " << int(c.item);
        EXPECT_EQ(u8(chain_ + 0x12), 9) << "the refills leave the state byte";
    }
    // The end request of the first group ends them with their elements.
    set_up();
    // The same step does end on this bit, and the use count must fall by the whole chain of 15.
    put_u32(flag_word_a_side0, 0x20000);
    const uint16_t in_use = pool2_in_use();
    run(sh::fn::step_indicator_option46_image, task_, sprite_);
    EXPECT_TRUE(ended());
    EXPECT_EQ(pool2_in_use(), in_use - 15);
}

TEST_F(OptionIndicators, ElementCallbacksFillByThePagesBytes) {
    struct Case {
        us::routine_id routine;
        uint32_t byte;
        uint8_t value;
        uint32_t entry;
    };
    // Each of these callbacks chooses between two entries. The values 2 and 9 show that a number
    // above 1 takes the second entry as well.
    const Case cases[] = {
        {sh::fn::init_indicator_elements_by_49, sh::ram::option_two_way.addr, 0, 0x803EEEF0},
        {sh::fn::init_indicator_elements_by_49, sh::ram::option_two_way.addr, 2, 0x803EEEFC},
        {sh::fn::init_indicator_elements_by_49_b, sh::ram::option_two_way.addr, 0, 0x803EEF50},
        {sh::fn::init_indicator_elements_by_49_b, sh::ram::option_two_way.addr, 1, 0x803EEF5C},
        {sh::fn::init_indicator_elements_by_45, sh::ram::option_value_45.addr, 0, 0x803EEF98},
        {sh::fn::init_indicator_elements_by_45, sh::ram::option_value_45.addr, 9, 0x803EEFA4},
    };
    // One setup serves all cases, because the callbacks neither end the task nor release its
    // chain.
    set_up();
    std::vector<Case> all(std::begin(cases), std::end(cases));
    // Values 1, 2, 3 and 7 choose their own entries and 4 shares the entry of 1. The remaining
    // values, 0 included, fall back to 0x803EEF44.
    const uint32_t by_value[10] = {0x803EEF44, 0x803EEF14, 0x803EEF20, 0x803EEF2C, 0x803EEF14,
                                   0x803EEF44, 0x803EEF44, 0x803EEF38, 0x803EEF44, 0x803EEF44};
    for (uint8_t v = 0; v < 10; v++) {
        all.push_back({sh::fn::init_indicator_elements_by_value, sh::ram::option_image_value.addr, v, by_value[v]});
    }
    // The largest byte must also reach the fallback entry, so the choice may not index past a
    // short table.
    all.push_back({sh::fn::init_indicator_elements_by_value, sh::ram::option_image_value.addr, 255, 0x803EEF44});
    for (const Case& c : all) {
        put_u8(c.byte, c.value);
        EXPECT_EQ(run(c.routine, sprite_, motion_addr), 0u);
        EXPECT_EQ(fill_.calls().back().arg(0), chain_);
        EXPECT_EQ(fill_.calls().back().arg(1), c.entry) << c.routine << " " << int(c.value);
        EXPECT_EQ(fill_.calls().back().arg(2), 1u);
    }
}

} // namespace

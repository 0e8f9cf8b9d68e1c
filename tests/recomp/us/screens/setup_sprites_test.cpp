// The formation set-up screen's sprite steps and script callbacks: preview points packed from a
// recording projection (formation above 16 as 0), the custom-slot cursor's colour over every
// sub-state, use, assignment and tag, the custom list rows held to the sixteen entries, the slot
// sprites following the busy byte, and the scripts' locks, release flags and notice wait.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "setup_screen_test.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/prematch_screens.hpp"

namespace {

namespace s37 = us::screens::s37;
using Lines = std::vector<std::string>;

// Three linked blocks in the game's memory. The constructor stores the pointers that join them, so
// a routine can get from the sprite to the motion and from there to the record.
constexpr uint32_t sprite = 0x80380200, motion = 0x80380300, record = 0x80380400;
// The log prints arguments as signed decimals, so an address with its top bit set has to be
// written as a negative int32_t to match.
const std::string sp = std::to_string(int32_t(sprite));

class SetupSprites : public us_test::SetupScreenTest {
protected:
    SetupSprites() {
        put_u32(sprite + 0x38, motion);
        put_u32(motion + 0x04, record);
        // The last number is how many arguments the log prints, and the expected strings depend on
        // it: 4 gives rgb(sprite,r,g,b), 2 gives update(sprite,motion).
        log_.add_with_args(us::engine::fn::set_sprite_rgb, "rgb", 4);
        log_.add_with_args(us::engine::fn::set_sprite_by_group_entry, "group", 3);
        log_.add_with_args(us::frontend::fn::set_fe_sprite_position, "at", 3);
        log_.add_with_args(us::frontend::fn::start_sprite_script, "script", 2);
        log_.add_with_args(us::frontend::fn::update_sprite, "update", 2);
    }
    // Empties the log before the run, so the lines returned are those of this one step, in call
    // order. The routine's own result is dropped; tests that need it use run instead.
    Lines call(const us::routine_id& id) {
        log_.take();
        run(id, sprite, motion);
        return log_.take();
    }
    support::CallLog log_;
};

TEST_F(SetupSprites, PreviewPointsArePackedXHighYLowBothSigned) {
    struct Seen {
        int32_t slot, formation, x, y;
        uint32_t layout;
    };
    std::vector<Seen> seen;
    uint32_t answer = 0;
    // Stands in for the projection: it notes what it was asked and returns the current case's
    // packed point. Each register is narrowed to the width compared, so a negative coordinate
    // shows up as negative.
    support::RoutineStub projection{us::frontend::shared::fn::project_slot_perspective, [&](uint8_t*, recomp_context* ctx) {
                                        seen.push_back({int32_t(int8_t(ctx->r4)), int32_t(int8_t(ctx->r5)), int32_t(int16_t(ctx->r6)),
                                                        int32_t(int16_t(ctx->r7)), 0});
                                        recomp::write_result(ctx, answer);
                                    }};
    // Slot 3 of two-byte tables. The -40 is stored as 0xFFD8 and must reach the projection
    // sign-extended, not as 65496.
    put_u16(s37::ram::fs_preview_x.addr + 2 * 3, static_cast<uint16_t>(-40));
    put_u16(s37::ram::fs_preview_y.addr + 2 * 3, 25);
    // The upper half of the packed word is x and the lower half y: 0x00640032 is 100 and 50. In
    // 0x0005FFFF the y of -1 must leave x at 5. Formation 16 is the last passed through. 200 would
    // be negative as a signed byte and slip under the limit, so it shows that the comparison is
    // unsigned.
    struct Case {
        uint8_t formation, projected;
        uint32_t packed;
        int16_t x, y;
    } cases[] = {{5, 5, 0x00640032, 100, 50}, {16, 16, 0xFFF6FFE2, -10, -30}, {17, 0, 0x0005FFFF, 5, -1}, {200, 0, 0xFF380007, -200, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.formation));
        seen.clear();
        answer = c.packed;
        put_u8(s37::ram::fs_preview_formation.addr, c.formation);
        EXPECT_EQ(run(s37::fn::project_formation_point, 3u), c.packed);
        // An assert rather than an expect, because the lines below index the first entry.
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].slot, 3);
        EXPECT_EQ(seen[0].formation, c.projected);
        EXPECT_EQ(seen[0].x, -40);
        EXPECT_EQ(seen[0].y, 25);
        // The callback takes the record from the script register and moves the motion there.
        support::RoutineStub reg{us::frontend::fn::get_script_register, [](uint8_t*, recomp_context* ctx) { recomp::write_result(ctx, 3u); }};
        // Zeroed in each case so that a position left by the case before cannot pass for a new
        // one.
        put_u32(motion + 0x14, 0);
        put_u32(motion + 0x18, 0);
        EXPECT_EQ(run(s37::fn::place_preview_point, sprite, motion), 0u);
        EXPECT_EQ(int16_t(u16(motion + 0x14)), c.x);
        EXPECT_EQ(int16_t(u16(motion + 0x18)), c.y);
    }
}

TEST_F(SetupSprites, CustomSlotCursorColourBySubStateUseAssignmentAndTag) {
    // The team's tag is 9 (team record +0x01); custom entry 4 has tag 9, entry 5 tag 3.
    put_u8(s37::ram::fs_custom_tags.addr + 3, 9);
    // The tag table starts at entry 1, so entry n is at offset n - 1. Entry 0 means that nothing
    // is assigned to the slot.
    put_u8(s37::ram::fs_custom_tags.addr + 4, 3);
    // Each slot gets its own point, 100 to 103 by 40 to 43, so the expected 102,42 can only come
    // from slot 2.
    for (uint32_t j = 0; j < 4; j++) {
        put_u16(0x802C7D18 + 2 * j, static_cast<uint16_t>(100 + j));
        put_u16(0x802C7D20 + 2 * j, static_cast<uint16_t>(40 + j));
    }
    put_u8(s37::ram::fs_custom_slot_cursor.addr, 2);
    // An unused slot ignores its entry: 220,175,0 in sub-state 7 and 245,175,0 in 8 and 9. A used
    // slot is blue or cyan when its entry's tag is the team's. With another tag, 7 gives the same
    // red as for no entry, while 8 and 9 raise green from 50 to 75.
    struct Case {
        uint8_t sub_state, used, entry;
        const char* colour;
    } cases[] = {
        {7, 0, 0, "220,175,0"},   {7, 0, 4, "220,175,0"},  {7, 1, 0, "255,50,90"},  {7, 1, 4, "0,112,255"},
        {7, 1, 5, "255,50,90"},   {8, 0, 4, "245,175,0"},  {8, 1, 0, "255,50,90"},  {8, 1, 4, "0,255,255"},
        {8, 1, 5, "255,75,90"},   {9, 0, 0, "245,175,0"},  {9, 1, 4, "0,255,255"},  {9, 1, 5, "255,75,90"},
        {9, 1, 0, "255,50,90"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "sub-state " << int(c.sub_state) << " used " << int(c.used) << " entry " << int(c.entry));
        put_u8(state_byte, c.sub_state);
        put_u8(s37::ram::fs_custom_used.addr + 2, c.used);
        put_u8(s37::ram::fs_custom_slot_entries.addr + 2, c.entry);
        // With the script flag clear the step only colours, places and updates. A flag left set
        // would add a script call to the list compared below.
        clear_flags();
        EXPECT_EQ(call(s37::fn::custom_slot_cursor_step),
                  (Lines{"rgb(" + sp + "," + c.colour + ")", "at(" + sp + ",102,42)", "update(" + sp + "," + std::to_string(int32_t(motion)) + ")"}));
        EXPECT_EQ(u8(sprite + 0x04), 1);
    }
    // On its flag the cursor restarts the script of its sub-state; outside 7-9 it is hidden.
    put_u32(flags_a, 0x80000);
    put_u8(state_byte, 7);
    // The script call comes second, where the position call stood while the flag was clear. The
    // flag is set once for both sub-states, so the step must not clear it.
    EXPECT_EQ(call(s37::fn::custom_slot_cursor_step)[1], "script(" + sp + "," + std::to_string(int32_t(0x802C8FD8)) + ")");
    put_u8(state_byte, 8);
    EXPECT_EQ(call(s37::fn::custom_slot_cursor_step)[1], "script(" + sp + "," + std::to_string(int32_t(0x802C8FE4)) + ")");
    // The flag is still set here, yet the update is the only call: being hidden takes precedence
    // over restarting a script.
    for (uint8_t st : {0, 6, 10}) {
        put_u8(state_byte, st);
        EXPECT_EQ(call(s37::fn::custom_slot_cursor_step), (Lines{"update(" + sp + "," + std::to_string(int32_t(motion)) + ")"})) << int(st);
        EXPECT_EQ(u8(sprite + 0x04), 0) << int(st);
    }
}

TEST_F(SetupSprites, CustomListRowsShowEntriesHeldToTheSixteen) {
    for (uint32_t e = 0; e < 16; e++)
        put_u8(0x802C8DC0 + e, static_cast<uint8_t>(200 + e));
    // The entry is scroll + row - 1, held to 0..15. Scroll 5 with row 3 gives 7; scroll 0 with row
    // 0 would give -1 and is held at 0; scroll 14 with row 4 would give 17 and is held at 15.
    struct Case {
        uint8_t scroll, row;
        int entry;
    } cases[] = {{0, 0, 0}, {0, 1, 0}, {0, 4, 3}, {5, 0, 4}, {5, 3, 7}, {12, 4, 15}, {14, 4, 15}, {15, 2, 15}, {15, 0, 14}};
    for (const Case& c : cases) {
        put_u8(s37::ram::fs_custom_list_scroll.addr, c.scroll);
        put_u16(motion + 0x20, c.row);
        const Lines calls = call(s37::fn::custom_row_image_callback);
        EXPECT_EQ(calls, (Lines{"group(" + sp + ",31," + std::to_string(200 + c.entry) + ")"}))
            << "scroll " << int(c.scroll) << " row " << int(c.row);
    }
}

TEST_F(SetupSprites, SlotSpritesFollowTheBusyByte) {
    for (const us::routine_id* id : {&s37::fn::slot_sprite_busy_step_a, &s37::fn::slot_sprite_busy_step_b,
                                     &s37::fn::slot_sprite_busy_step_c, &s37::fn::slot_sprite_busy_step_d}) {
        // The second 1 checks that a shown sprite is hidden again, and the 2 that only the exact
        // value 1 hides it. The update call is expected either way.
        for (uint8_t busy : {1, 0, 1, 2}) {
            put_u8(s37::ram::fs_custom_busy.addr, busy);
            EXPECT_EQ(call(*id), (Lines{"update(" + sp + "," + std::to_string(int32_t(motion)) + ")"}));
            EXPECT_EQ(u8(sprite + 0x04), busy == 1 ? 0 : 1) << id->name << " busy " << int(busy);
        }
    }
}

TEST_F(SetupSprites, ScriptBookkeeping) {
    constexpr uint32_t locks = us::frontend::ram::input_lock_bytes;
    // The locks follow the script's byte only while it is 1.
    put_u8(s37::ram::fs_input_lock_script.addr, 0);
    call(s37::fn::lock_inputs_for_script);
    EXPECT_EQ(u8(locks), 0);
    put_u8(s37::ram::fs_input_lock_script.addr, 1);
    call(s37::fn::lock_inputs_for_script);
    EXPECT_EQ(u8(locks), 1);
    EXPECT_EQ(u8(locks + 1), 1);
    // Set to 1 first so that their clearing can be seen: the unlock step resets these two bytes as
    // well as the locks and the script's own byte.
    put_u8(s37::ram::fs_custom_busy.addr, 1);
    put_u8(s37::ram::fs_script_byte_a.addr, 1);
    call(s37::fn::unlock_inputs_after_script);
    EXPECT_EQ(u8(locks), 0);
    EXPECT_EQ(u8(locks + 1), 0);
    EXPECT_EQ(u8(s37::ram::fs_custom_busy.addr), 0);
    EXPECT_EQ(u8(s37::ram::fs_script_byte_a.addr), 0);
    EXPECT_EQ(u8(s37::ram::fs_input_lock_script.addr), 0);
    // Each pair sets and clears its own release flag.
    const struct {
        const us::routine_id *set, *clear;
        uint32_t flag;
    } flags[] = {{&s37::fn::set_release_flag_0, &s37::fn::clear_release_flag_0, ::us::screens::s37::ram::fs_release_flags.addr},
                 {&s37::fn::set_release_flag_1, &s37::fn::clear_release_flag_1, 0x802C94B0},
                 {&s37::fn::set_release_flag_2, &s37::fn::clear_release_flag_2, 0x802C94B1},
                 {&s37::fn::set_release_flag_3, &s37::fn::clear_release_flag_3, 0x802C94B2}};
    for (const auto& f : flags) {
        call(*f.set);
        // All four bytes are compared, so a setter that also touches a neighbour's flag fails.
        // Just one of the four comparisons is true for each row.
        EXPECT_EQ(bytes(::us::screens::s37::ram::fs_release_flags.addr, 4), (std::vector<uint8_t>{f.flag == ::us::screens::s37::ram::fs_release_flags.addr, f.flag == 0x802C94B0, f.flag == 0x802C94B1,
                                                              f.flag == 0x802C94B2}));
        call(*f.clear);
        EXPECT_EQ(bytes(::us::screens::s37::ram::fs_release_flags.addr, 4), (std::vector<uint8_t>{0, 0, 0, 0}));
    }
    // The notice: its time set, then the wait holds until the count runs out or side 1 presses A.
    EXPECT_EQ(run(s37::fn::set_notice_time, sprite, motion), 0u);
    EXPECT_EQ(u16(record + 0x20), 112);
    put_u8(side_byte, 1);
    // The count falls on every call, the one with A pressed included: 3 to 2, then 1, then 0. A
    // result of 1 means keep waiting, and 0 lets the script go on.
    put_u16(record + 0x24, 3);
    put_u16(us::frontend::ram::pressed_buttons + 28, 0);
    EXPECT_EQ(run(s37::fn::wait_notice_or_a, sprite, motion), 1u);
    EXPECT_EQ(u16(record + 0x24), 2);
    put_u16(us::frontend::ram::pressed_buttons + 28, 0x8000);
    EXPECT_EQ(run(s37::fn::wait_notice_or_a, sprite, motion), 0u);
    put_u16(us::frontend::ram::pressed_buttons + 28, 0);
    EXPECT_EQ(run(s37::fn::wait_notice_or_a, sprite, motion), 0u) << "count out";
    EXPECT_EQ(int16_t(u16(record + 0x24)), 0);
}

} // namespace

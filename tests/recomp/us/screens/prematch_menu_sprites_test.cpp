// The pre-match menu's sprites: the team objects' fade and turn, the cursors' images and
// confirmation scripts, the menu-kind flag over every match mode, the slots' badges by emblem
// kind, the controller marks, and the plates' columns A and B by the setting.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "prematch_sprite_test.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/prematch_screens.hpp"
#include "us_common/match_setup.hpp"

namespace {

namespace fn = us_test::fn;
namespace s34 = us::screens::s34;
namespace shared = us::frontend::shared;

constexpr uint32_t object_0 = 0x80340000, object_1 = 0x80340200;
constexpr uint32_t control_mode = us::ram::settings_block, sides_apart = us::ram::single_side_control.addr,
                   stage = us::engine::ram::competition_stage.addr;

class PrematchMenuSprites : public us_test::PrematchSpriteTest {
protected:
    // The fade steps find the team objects through this table of two 4-byte pointers, so both must
    // be set before a step runs.
    PrematchMenuSprites() {
        put_u32(s34::ram::prematch_team_objects.addr, object_0);
        put_u32(s34::ram::prematch_team_objects.addr + 4, object_1);
        slot_sides(0, 1);
    }
    // One byte per display slot holds the side shown there. Crossing them tells a routine that
    // indexes by side from one that indexes by slot.
    void slot_sides(uint8_t slot0, uint8_t slot1) {
        put_u8(s34::ram::prematch_slot_side.addr, slot0);
        put_u8(s34::ram::prematch_slot_side.addr + 1, slot1);
    }
    // The turn is stored as the raw bits of a 32-bit float, hence bit_cast here and in put_turn; a
    // plain cast would convert the integer's value instead.
    float turn(uint32_t object) { return std::bit_cast<float>(u32(object + 0x64)); }
    uint16_t alpha(uint32_t object) { return u16(object + 0x94); }
    void put_turn(uint32_t object, float v) { put_u32(object + 0x64, std::bit_cast<uint32_t>(v)); }
};

// The turn moves by 1.0 a frame, down from 75 for slot 0 and up from -75 for slot 1: 74 steps
// leave 1.0 and -1.0, the 75th leaves 0. Whole steps are exact in a float, so no tolerance is
// needed.
TEST_F(PrematchMenuSprites, TeamObjectsReachFullAlphaAfter26FramesAndStopTurningAfter75) {
    support::RoutineStub update(fn::update_sprite);
    put_turn(object_0, 75.0f);
    put_turn(object_1, -75.0f);
    for (int frame = 1; frame <= 75; frame++) {
        run(s34::fn::fade_in_slot0_object, task, sprite);
        run(s34::fn::fade_in_slot1_object, task, sprite);
        // Frames 25 and 26 bracket the end of the fade. A step of 10 from 0 fits: 25 steps give
        // 250, and the 26th would give 260 but is held at 255.
        if (frame == 25) {
            EXPECT_LT(alpha(object_0), 255);
        }
        if (frame == 26) {
            EXPECT_EQ(alpha(object_0), 255);
            EXPECT_EQ(alpha(object_1), 255);
        }
        if (frame == 74) {
            EXPECT_EQ(turn(object_0), 1.0f);
            EXPECT_EQ(turn(object_1), -1.0f);
        }
    }
    EXPECT_EQ(turn(object_0), 0.0f);
    EXPECT_EQ(turn(object_1), 0.0f);
    EXPECT_NE(u32(object_0 + 0x28) & 0x4000, 0u) << "shown";
    EXPECT_EQ(update.call_count(), 150u);

    // With the sides swapped, slot 0 shows side 1's object, which only rises: it is 0 at once.
    slot_sides(1, 0);
    // Slot 0's routine counts down, so -75 is already past its end point and becomes 0 in one call
    // instead of 75.
    put_turn(object_1, -75.0f);
    run(s34::fn::fade_in_slot0_object, task, sprite);
    EXPECT_EQ(turn(object_1), 0.0f);
}

TEST_F(PrematchMenuSprites, CursorsShowOneImageApartAndOnePerSideOnASharedItem) {
    // The log keeps the calls in order, so the expected vectors fix the sequence as well as the
    // arguments. s() supplies the leading argument itself, which is why its lists hold one value
    // fewer than the count given here.
    log_.add_with_args(fn::set_sprite_by_group_entry, "entry", 3);
    log_.add_with_args(fn::set_fe_sprite_position, "at", 3);
    log_.add_with_args(fn::start_sprite_script, "script", 2);
    log_.add_with_args(fn::update_sprite, "run", 1);
    put_u8(match_mode, 0);
    // Mode 0 takes the places from these two tables of 16-bit values. Every item has its own x and
    // y, so a wrong index shows: item 3 must give (103, 60).
    for (uint32_t i = 0; i < 9; i++) {
        put_u16(s34::ram::default_item_x.addr + 2 * i, static_cast<uint16_t>(100 + i));
        put_u16(s34::ram::default_item_y.addr + 2 * i, static_cast<uint16_t>(20 * i));
    }
    struct cursor_case {
        int8_t choice0, choice1;
        uint8_t side;
        int32_t entry;
    };
    // Equal choices mean a shared item, where side 0 gets image 44 and side 1 gets 45. With
    // choices 1 and 2 the cursors are apart and both take 43. The row on item 3 shows that sharing
    // isn't tied to item 0.
    const cursor_case cases[] = {{0, 0, 0, 44}, {0, 0, 1, 45}, {3, 3, 1, 45}, {1, 2, 0, 43}, {1, 2, 1, 43}};
    for (const cursor_case& c : cases) {
        put_u8(s34::ram::prematch_choice.addr, static_cast<uint8_t>(c.choice0));
        put_u8(s34::ram::prematch_choice.addr + 1, static_cast<uint8_t>(c.choice1));
        number(c.side);
        const int32_t item = c.side == 0 ? c.choice0 : c.choice1;
        EXPECT_EQ(step(s34::fn::prematch_cursor_step),
                  (std::vector<std::string>{s("at", {100 + item, 20 * item}), s("entry", {19, c.entry}), s("run", {})}))
            << int(c.choice0) << "," << int(c.choice1) << " side " << int(c.side);
    }

    // Confirming and un-confirming restart the script once per change.
    number(0);
    put_u8(s34::ram::prematch_ready.addr, 1);
    std::vector<std::string> scripts;
    // Steps 1, 3 and 5 change the state and start a script; steps 2 and 4 see the same byte again
    // and start none. A script restarted on every frame would never get past its beginning.
    for (int8_t ready : {1, 1, 0, 0, 1}) {
        put_u8(s34::ram::prematch_ready.addr, static_cast<uint8_t>(ready));
        for (const std::string& line : step(s34::fn::prematch_cursor_step)) {
            if (line.rfind("script", 0) == 0) {
                scripts.push_back(line);
            }
        }
    }
    EXPECT_EQ(scripts, (std::vector<std::string>{s("script", {int32_t(s34::ram::confirmed_script)}),
                                                 s("script", {int32_t(s34::ram::unconfirmed_script)}),
                                                 s("script", {int32_t(s34::ram::confirmed_script)})}));
}

TEST_F(PrematchMenuSprites, TheMenuKindFlagFollowsTheMatchMode) {
    int32_t category = 4;
    // The stub captures category by reference, so each table row can change the answer. The result
    // goes back in r2, the MIPS return register; the flag stub below reads its first argument from
    // r4.
    support::RoutineStub category_stub(fn::get_mode_category,
                                       [&](uint8_t*, recomp_context* c) { c->r2 = static_cast<uint64_t>(category); });
    std::vector<int32_t> flags;
    support::RoutineStub flag(fn::set_fe_flag_b,
                              [&](uint8_t*, recomp_context* c) { flags.push_back(static_cast<int32_t>(c->r4)); });
    struct mode_case {
        uint8_t mode, in_progress, stage;
        int32_t category, flag;
    };
    // Mode 7 needs category 4 for 0x40 and falls back to 0x20 with 3; mode 13 needs 6 and falls
    // back with 4. Mode 6 gets 0x40 at stage 2 but not at stage 0. A match in progress turns modes
    // 3 and 6 back to 0x20.
    const mode_case cases[] = {
        {0, 0, 0, 9, 0x20},  {1, 0, 0, 9, 0},     {2, 0, 0, 9, 0},     {3, 0, 0, 9, 0x08},  {3, 1, 0, 9, 0x20},
        {4, 0, 0, 9, 0},     {5, 0, 0, 9, 0x20},  {6, 0, 0, 4, 0x20},  {6, 0, 2, 4, 0x40},  {6, 1, 2, 4, 0x20},
        {7, 0, 2, 4, 0x40},  {7, 0, 2, 3, 0x20},  {8, 0, 1, 9, 0x40},  {9, 0, 0, 9, 0},     {10, 0, 3, 9, 0x40},
        {11, 0, 0, 9, 0x20}, {12, 0, 0, 9, 0x20}, {13, 0, 1, 6, 0x40}, {13, 0, 1, 4, 0x20}, {14, 0, 0, 9, 0},
    };
    for (const mode_case& c : cases) {
        put_u8(match_mode, c.mode);
        put_u8(in_progress, c.in_progress);
        put_u8(stage, c.stage);
        category = c.category;
        flags.clear();
        EXPECT_EQ(run<int32_t>(s34::fn::func_802B96F8_ovl_3FFB30, sprite, motion), 0);
        // A 0 in the table stands for no call at all, so the list must be empty; a call with 0
        // would fail, and so would a second call.
        EXPECT_EQ(flags, c.flag == 0 ? std::vector<int32_t>{} : std::vector<int32_t>{c.flag})
            << "mode " << int(c.mode) << " in progress " << int(c.in_progress) << " stage " << int(c.stage);
    }
}

TEST_F(PrematchMenuSprites, BadgesTakeTheirWordAndPlaceByTheEmblemKind) {
    log_.add_with_args(fn::set_sprite_image, "image", 3);
    log_.add_with_args(fn::set_sprite_word30, "word", 2);
    log_.add_with_args(fn::set_fe_sprite_position, "at", 3);
    // A place is two 16-bit values, x then y. The values carry their index, so an expected
    // position names the entry used: x = 14 is entry 4 of slot 0's table, x = 203 entry 3 of slot
    // 1's.
    for (uint32_t k = 0; k < 8; k++) {
        put_u16(s34::ram::slot0_badge_places + 4 * k, static_cast<uint16_t>(10 + k));
        put_u16(s34::ram::slot0_badge_places + 4 * k + 2, static_cast<uint16_t>(50 + k));
        put_u16(s34::ram::slot1_badge_places + 4 * k, static_cast<uint16_t>(200 + k));
        put_u16(s34::ram::slot1_badge_places + 4 * k + 2, static_cast<uint16_t>(90 + k));
    }
    // Side 1 in slot 0: its image bytes at +2 and its emblem kind at 0x80130B52.
    slot_sides(1, 0);
    // Badge b uses bytes 0-3 and badge a bytes 4-7, two per side. Slot 0 shows side 1, so its
    // badge a reads bytes 4 + 2 = 6 and 7, giving 36 and 37.
    for (uint32_t i = 0; i < 8; i++) {
        put_u8(shared::ram::team_image_groups + i, static_cast<uint8_t>(30 + i));
    }
    struct badge_case {
        us::routine_id id;
        uint8_t kind;
        int32_t group, index, word, x, y;
    };
    // Badge b's place entry equals the kind (2 gives entry 2), while badge a's nonzero kinds go
    // two further (1 gives 3, 2 gives 4). Kind 0 uses entry 0 for both, with word 0 for badge a
    // and the slot's own plain word for badge b.
    const badge_case cases[] = {
        {s34::fn::slot0_badge_a, 0, 36, 37, 0, 10, 50},
        {s34::fn::slot0_badge_a, 2, 36, 37, int32_t(::us::frontend::shared::ram::team_image_word_second), 14, 54},
        {s34::fn::slot0_badge_b, 0, 32, 33, int32_t(::us::screens::s34::ram::slot0_plain_badge_word), 10, 50},
        {s34::fn::slot0_badge_b, 2, 32, 33, int32_t(::us::frontend::shared::ram::team_image_word_first), 12, 52},
        {s34::fn::slot1_badge_b, 0, 30, 31, int32_t(::us::screens::s34::ram::slot1_plain_badge_word), 200, 90},
        {s34::fn::slot1_badge_a, 1, 34, 35, int32_t(::us::frontend::shared::ram::team_image_word_second), 203, 93},
    };
    for (const badge_case& c : cases) {
        const bool slot1 =
            c.id.addr.vram == s34::fn::slot1_badge_a.addr.vram || c.id.addr.vram == s34::fn::slot1_badge_b.addr.vram;
        put_u8(us::frontend::ram::presentation_bytes + (slot1 ? 0 : 1), c.kind);
        EXPECT_EQ(script(c.id),
                  (std::vector<std::string>{s("image", {c.group, c.index}), s("word", {c.word}), s("at", {c.x, c.y})}))
            << c.id.name << " kind " << int(c.kind);
    }
}

TEST_F(PrematchMenuSprites, ComputerSidesShowTheComputerMarkAndPlayersTheirPairsWord) {
    log_.add_with_args(fn::set_sprite_by_id, "id", 2);
    log_.add_with_args(fn::set_sprite_palette, "palette", 3);
    put_u32(s34::ram::slot0_mark_words.addr, 0x11111111);
    put_u32(s34::ram::slot0_mark_words.addr + 4, 0x22222222);
    put_u32(s34::ram::slot1_mark_words.addr, 0x33333333);
    put_u32(s34::ram::slot1_mark_words.addr + 4, 0x44444444);
    // The differing indexes show that the slot picks the table and the pair index the word in it:
    // slot 0's second word, slot 1's first.
    put_u8(s34::ram::prematch_pair_index.addr, 1);
    put_u8(s34::ram::prematch_pair_index.addr + 1, 0);

    put_u8(control_mode, 8);
    EXPECT_EQ(script(s34::fn::slot0_controller_mark),
              (std::vector<std::string>{s("id", {19}), s("palette", {34, 45})}));
    put_u8(sides_apart, 1);
    EXPECT_EQ(script(s34::fn::slot1_controller_mark),
              (std::vector<std::string>{s("id", {20}), s("palette", {34, 45})}));

    put_u8(control_mode, 2);
    put_u8(sides_apart, 0);
    // A player's mark makes no id call. Its word goes straight into the sprite at +0x30, so it is
    // read from memory and not from the log.
    EXPECT_EQ(script(s34::fn::slot0_controller_mark), (std::vector<std::string>{s("palette", {34, 43})}));
    EXPECT_EQ(u32(sprite + 0x30), 0x22222222u) << "side 0's pair index 1";
    EXPECT_EQ(script(s34::fn::slot1_controller_mark), (std::vector<std::string>{s("palette", {34, 43})}));
    EXPECT_EQ(u32(sprite + 0x30), 0x33333333u);

    // Swapped slots: slot 1 shows side 0, whose mark follows the no-player configuration.
    slot_sides(1, 0);
    // The side decides whether the computer mark appears, the slot which id it has: slot 1 keeps
    // 20 although it now shows side 0.
    put_u8(control_mode, 8);
    EXPECT_EQ(script(s34::fn::slot1_controller_mark),
              (std::vector<std::string>{s("id", {20}), s("palette", {34, 45})}));
}

TEST_F(PrematchMenuSprites, PlateColumnAShowsTheBadgeOfTheSideSetting) {
    log_.add_with_args(shared::fn::show_packed_slot_badge28, "byte4", 2);
    log_.add_with_args(shared::fn::show_packed_slot_badge29, "byte5", 2);
    log_.add_with_args(shared::fn::show_packed_slot_value_badge_b, "value_b", 2);
    log_.add_with_args(fn::set_motion_offset_from_start, "offset", 3);
    slot_sides(1, 0);
    number(13); // plate 13: slot 2 of the side in display slot 1 (side 0)
    // Side 1's setting stays at 1 while side 0's varies; reading the wrong side's byte would give
    // byte5 in all three rows.
    put_u8(s34::ram::prematch_setting_a.addr + 1, 1);
    struct column_case {
        uint8_t setting;
        const char* form;
        int32_t offset;
    };
    const column_case cases[] = {{0, "byte4", 0}, {1, "byte5", 0}, {2, "value_b", -24}};
    for (const column_case& c : cases) {
        put_u8(s34::ram::prematch_setting_a.addr, c.setting);
        EXPECT_EQ(script(s34::fn::plate_column_a),
                  (std::vector<std::string>{s(c.form, {int32_t(motion)}), "offset(" + std::to_string(int32_t(motion)) +
                                                                                  "," + std::to_string(c.offset) + ",0)"}))
            << "setting " << int(c.setting);
    }
}

// Every step sets the script register and updates the sprite. The column itself is rebuilt between
// those two calls when the flag is raised, 0x10 for side 0's plate here and 0x20 for side 1's.
TEST_F(PrematchMenuSprites, PlateColumnBChangesOnlyOnTheSettingButtonsFlag) {
    log_.add_with_args(fn::set_script_register, "register", 1);
    log_.add_with_args(fn::start_sprite_script, "script", 2);
    log_.add_with_args(shared::fn::show_packed_slot_attr1_badge, "attr1", 2);
    log_.add_with_args(shared::fn::set_plate_column_b1, "b1", 3);
    log_.add_with_args(shared::fn::set_plate_column_b2, "b2", 3);
    log_.add_with_args(fn::set_motion_offset_from_start, "offset", 3);
    log_.add_with_args(fn::update_sprite, "run", 1);
    slot_sides(1, 0);
    number(13); // plate 13: slot 2 of the side in display slot 1 (side 0)
    put_u8(s34::ram::prematch_setting_b.addr, 1);
    put_u8(s34::ram::prematch_setting_b.addr + 1, 2);
    const std::string offset_22 = "offset(" + std::to_string(int32_t(motion)) + ",-22,0)";
    const std::string offset_0 = "offset(" + std::to_string(int32_t(motion)) + ",0,0)";

    raise(0);
    EXPECT_EQ(step(s34::fn::plate_column_b_step), (std::vector<std::string>{"register(2)", s("run")}));
    // The register packs side * 256 + slot: 0 * 256 + 2 = 2 here, and 1 * 256 + 3 = 259 for plate
    // 3 below. Setting 1 picks b1 and setting 2 picks b2.
    raise(0x10);
    EXPECT_EQ(step(s34::fn::plate_column_b_step),
              (std::vector<std::string>{"register(2)", s("b1", {0, 2}), offset_22, s("run")}));
    number(3); // plate 3: slot 3 of side 1
    raise(0x20);
    EXPECT_EQ(step(s34::fn::plate_column_b_step),
              (std::vector<std::string>{"register(259)", s("b2", {1, 3}), offset_22, s("run")}));
    // The 0x20 raised above still stands, so this step rebuilds again. Setting 0 starts its own
    // script and puts the offset back to 0, undoing the -22 of the other two.
    put_u8(s34::ram::prematch_setting_b.addr + 1, 0);
    EXPECT_EQ(step(s34::fn::plate_column_b_step),
              (std::vector<std::string>{"register(259)", s("script", {int32_t(s34::ram::plate_column_b0_script)}),
                                        s("attr1", {int32_t(motion)}), offset_0, s("run")}));
    // Only side 0's flag word counts, whichever side the plate shows.
    raise(0, 0);
    // The second argument picks the flag word. Both bits in side 1's word change nothing for side
    // 1's own plate, because side 0's word was just cleared.
    raise(0x30, 1);
    EXPECT_EQ(step(s34::fn::plate_column_b_step), (std::vector<std::string>{"register(259)", s("run")}));
}

} // namespace

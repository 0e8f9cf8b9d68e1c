// Player condition markers and team badges: both marker palette choosers against their formulas
// over every side, slot, marked and highlighted slot, line and line counts, the condition
// marker's codes, and the kit, layout and plan callbacks.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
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
constexpr uint32_t side_byte = ram::current_side.addr;
constexpr uint32_t cursor_item = ram::menu_level_1.addr;
// The one slot for which the condition stub answers 0. Both palette choosers then set no palette
// at all, while the full condition marker falls back to code 4 plus the side.
constexpr int failing_slot = 13;

// Stubs replace the condition test, the player value lookup and the badge setters, so the tests
// judge a routine by the arguments it passed on and not by what a badge ends up looking like.
class ConditionMarkers : public SharedTest {
protected:
    ConditionMarkers() {
        chain_.does([](uint8_t*, recomp_context* c) { c->r2 = static_cast<int8_t>(c->r5) == failing_slot ? 0 : 1; });
        // The value encodes both arguments, so the image number shows which player was looked up:
        // side 1, slot 9 gives 0x40 + 0x10 + 9 = 0x59.
        value_.does([](uint8_t*, recomp_context* c) { c->r2 = 0x40 + 0x10 * static_cast<uint32_t>(c->r4) + static_cast<uint32_t>(c->r5); });
        // Four distinct bytes, entered at twice the side plus one for the marked slot: side 1 with
        // its marked slot reads entry 3, 0xC3.
        for (uint32_t i = 0; i < 4; i++) {
            put_u8(sh::ram::condition_palettes + i, static_cast<uint8_t>(0xC0 + i));
        }
        // Byte 0xE48 of a team record holds the marked slot of that side. The two show callbacks
        // depend on it, whereas dress_condition_marker is handed its marked slot as an argument.
        put_u8(us::ram::team_records.address_of(0) + 0xE48, 4);
        put_u8(us::ram::team_records.address_of(1) + 0xE48, 9);
        sprite_ = indexed_sprite(100, 0, motion_addr);
    }
    // Gives the second argument of the latest palette call if one came after the count in before,
    // else -1. The stub keeps its calls across runs, so the count has to be taken just ahead of
    // the run; passing 0 accepts the latest call of the whole test.
    int last_code(size_t before) {
        return palette_.call_count() > before ? static_cast<int>(palette_.calls().back().arg(1)) : -1;
    }

    uint32_t sprite_ = 0;
    support::RoutineStub chain_{fn::test_player_attr7_chain};
    support::RoutineStub value_{fn::get_lineup_player_value31};
    support::RoutineStub palette_{sh::fn::set_badge30_palette};
    support::RoutineStub image_{sh::fn::set_badge30_image};
    support::RoutineStub entry_{sh::fn::set_badge21_entry};
};

TEST_F(ConditionMarkers, CursorAndLinePalettesFollowTheirFormulas) {
    // Side 2 expects the same codes as side 1, since the formula only asks whether the side is
    // nonzero.
    for (int8_t side : {0, 1, 2}) {
        for (int8_t slot = 0; slot < 22; slot++) {
            for (int8_t marked : {0, 4, 13, 21}) {
                for (int8_t highlighted : {0, 4, 7, 13}) {
                    const size_t before = palette_.call_count();
                    run(sh::fn::set_lineup_marker_palette_by_cursor, sprite_, side, slot, marked, highlighted);
                    int want = -1;
                    // The failed condition wins over the highlight: slot 13 sets no palette even
                    // when highlighted is 13 as well.
                    if (slot != failing_slot) {
                        const int s = side != 0 ? 2 : 0;
                        // Side 1, slot 4, marked 4 gives 2 + 1 = 3 while another slot is
                        // highlighted, and 6 + 2 + 1 = 9 when slot 4 is the highlighted one.
                        want = slot != highlighted ? s + (slot == marked) : 6 + s + (highlighted == marked);
                    }
                    ASSERT_EQ(last_code(before), want) << int(side) << " " << int(slot) << " " << int(marked) << " " << int(highlighted);
                }
            }
        }
    }
    // Players in the first, second and third line. The all-zero row makes each line empty, so no
    // slot may take a highlighted code there.
    const int counts[][3] = {{4, 4, 2}, {3, 5, 2}, {5, 3, 2}, {4, 2, 4}, {0, 0, 0}};
    for (uint8_t item : {0, 2, 3}) {
        put_u8(cursor_item, item);
        for (int8_t side : {0, 1}) {
            for (int8_t line = 0; line <= 4; line++) {
                for (const auto& n : counts) {
                    for (int8_t slot = 0; slot < 22; slot++) {
                        const size_t before = palette_.call_count();
                        run(sh::fn::set_lineup_marker_palette_by_line, sprite_, side, slot, int8_t{4}, line, n[0], n[1], n[2]);
                        int want = -1;
                        if (slot != failing_slot) {
                            const int first = n[0], second = n[0] + n[1], third = n[0] + n[1] + n[2];
                            const bool in_line = item != 2 && ((line == 1 && slot >= 1 && slot <= first) ||
                                                               (line == 2 && slot > first && slot <= second) ||
                                                               (line == 3 && slot > second && slot <= third));
                            want = (in_line ? 6 : 0) + (side != 0 ? 2 : 0) + (slot == 4);
                        }
                        ASSERT_EQ(last_code(before), want) << int(item) << " " << int(side) << " " << int(line) << " "
                                                           << n[0] << n[1] << n[2] << " " << int(slot);
                    }
                }
            }
        }
    }
}

TEST_F(ConditionMarkers, ConditionMarkerCodesImageAndEntry) {
    // The layout byte is stored for the side before the run. The entry argument is a plain 0 or 1:
    // the row with layout 7 still expects 1.
    struct Case {
        int8_t side, slot, marked;
        uint8_t layout;
        int code;
        uint32_t entry_on;
    };
    const Case cases[] = {
        {0, 3, 4, 0, 0xC0, 0}, {0, 4, 4, 1, 0xC1, 1}, {1, 9, 9, 7, 0xC3, 1}, {1, 2, 9, 0, 0xC2, 0},
        {0, failing_slot, 4, 0, 4, 0}, {1, failing_slot, failing_slot, 2, 5, 1},
    };
    for (const Case& c : cases) {
        put_u8(sh::ram::side_image_values + static_cast<uint32_t>(c.side), c.layout);
        const size_t before = palette_.call_count();
        run(sh::fn::dress_condition_marker, sprite_, c.side, c.slot, c.marked);
        EXPECT_EQ(last_code(before), c.code) << int(c.side) << " " << int(c.slot);
        EXPECT_EQ(entry_.calls().back().arg(1), c.entry_on);
        // No two rows share both side and slot, so a matching value cannot be left over from the
        // row before. It also shows that the image is set for the failing slot.
        EXPECT_EQ(image_.calls().back().arg(1), 0x40u + 0x10u * static_cast<uint32_t>(c.side) + static_cast<uint32_t>(c.slot));
    }
    // The callbacks take the slot from the register and the marked slot of their side, and show.
    put_u8(side_byte, 1);
    // Register 9 equals the marked slot stored for side 1, hence the last of the four palette
    // bytes.
    run(fn::set_script_register, 9u);
    put_u8(sprite_ + 0x04, 0);
    run(sh::fn::show_condition_marker, sprite_, motion_addr);
    EXPECT_EQ(last_code(0), 0xC3);
    EXPECT_EQ(u8(sprite_ + 0x04), 1);
    // The packed form carries its side in the register, so side 0 is used although the side byte
    // still holds 1.
    run(fn::set_script_register, 0x004u);
    run(sh::fn::show_packed_condition_marker, sprite_, motion_addr);
    EXPECT_EQ(last_code(0), 0xC1) << "side 0 with its marked slot 4";
}

TEST_F(ConditionMarkers, BadgesPlanMarkersAndBit7) {
    std::vector<std::string> events;
    std::vector<std::unique_ptr<support::RoutineStub>> stubs;
    // Replaces one routine by a stub that appends a line such as "kit(S,21,0)" to events, with the
    // first args arguments in hexadecimal and the sprite and motion addresses shortened to S and
    // M.
    const auto log = [&](recomp::fn_addr f, std::string name, int args) {
        // The name and count are copied because the parameters of log are gone when the stub runs.
        // The event list is held by reference and is declared before stubs, so it outlives them.
        stubs.push_back(std::make_unique<support::RoutineStub>(f, [&events, name, args, this](uint8_t*, recomp_context* c) {
            const uint32_t a[3] = {static_cast<uint32_t>(c->r4), static_cast<uint32_t>(c->r5), static_cast<uint32_t>(c->r6)};
            std::string text = name + "(";
            for (int i = 0; i < args; i++) {
                char v[16];
                std::snprintf(v, sizeof v, "%X", a[i]);
                text += (i ? "," : "") + (a[i] == sprite_ ? std::string("S") : a[i] == motion_addr ? std::string("M") : std::string(v));
            }
            events.push_back(text + ")");
            // The bit is returned in place as 0x80, for slot 5 only, so the rows expecting 1 show
            // that the callbacks reduce it to 0 or 1.
            c->r2 = name == "bit7" ? (a[1] == 5 ? 0x80 : 0) : 0;
        }));
    };
    log(sh::fn::build_badge21_13, "badge21_13", 1);
    log(sh::fn::set_team_kit_palette, "kit", 3);
    log(sh::fn::set_team_kit_palette_second, "kit2", 3);
    log(fn::set_motion_flags, "motion_flags", 2);
    log(sh::fn::set_side_badge, "side_badge", 2);
    log(sh::fn::set_badge19_entry, "badge19", 2);
    log(sh::fn::place_sprite_on_pitch_plan, "plan", 3);
    log(fn::set_sprite_palette, "palette", 3);
    log(fn::get_formation_entry_bit7_of_byte4, "bit7", 2);
    put_u8(sh::ram::formation_screen_team.addr, 0x33);
    put_u8(us::ram::team_records.address_of(0), 0x21);
    put_u8(us::ram::team_records.address_of(1), 0x22);
    // One colour byte for each side. In the rows below a kit of side 0 logs kit and a kit of side
    // 1 logs kit2.
    put_u8(ram::second_colour_bytes, 0);
    put_u8(0x8013086C, 1);
    put_u8(sh::ram::side_image_values, 0x0A);
    // The layout byte that the side 1 rows read, as opposed to 0x0A for side 0.
    put_u8(0x80130926, 0x0B);
    struct Case {
        us::routine_id routine;
        uint8_t side;
        int32_t reg;
        std::vector<std::string> events;
        bool shown;
        uint32_t result = 0;
    };
    // The packed rows run with the side byte at 1 yet expect side 0, which proves the side comes
    // from the register. Register 0x105 in the unpacked bit test expects slot 5, so only its low
    // byte counts there.
    const std::vector<Case> cases = {
        {sh::fn::show_kit_badge_of_team_byte, 1, 0, {"badge21_13(S)", "kit2(S,33,1)", "motion_flags(M,20)"}, true},
        {sh::fn::show_kit_badge_of_team_byte, 0, 0, {"badge21_13(S)", "kit(S,33,0)", "motion_flags(M,20)"}, true},
        {sh::fn::show_kit_badge_of_other_side, 0, 0, {"badge21_13(S)", "kit2(S,22,1)", "motion_flags(M,20)"}, true},
        {sh::fn::show_kit_badge_of_other_side, 1, 0, {"badge21_13(S)", "kit(S,21,0)", "motion_flags(M,20)"}, true},
        {sh::fn::show_badge21_13, 0, 0, {"badge21_13(S)", "motion_flags(M,20)"}, true},
        {sh::fn::show_side_layout_badge, 1, 0, {"side_badge(S,B)"}, true},
        {sh::fn::show_packed_side_layout_badge, 1, 0x0005, {"side_badge(S,A)"}, true},
        {sh::fn::show_side_layout_badge19, 0, 0, {"badge19(S,A)"}, true},
        {sh::fn::show_register_side_layout_badge19, 0, 1, {"badge19(S,B)"}, true},
        {sh::fn::place_marker_on_pitch_plan, 1, 6, {"plan(S,1,6)"}, false},
        {sh::fn::place_packed_marker_on_pitch_plan, 1, 0x0006, {"plan(S,0,6)"}, false},
        {sh::fn::dim_marker_if_condition_fails, 0, failing_slot, {"palette(S,27,5A)"}, false},
        {sh::fn::dim_marker_if_condition_fails, 0, 12, {}, false},
        {sh::fn::test_slot_bit7, 1, 0x105, {"bit7(1,5)"}, false, 1},
        {sh::fn::test_slot_bit7, 1, 6, {"bit7(1,6)"}, false, 0},
        {sh::fn::test_packed_slot_bit7, 1, 0x005, {"bit7(0,5)"}, false, 1},
    };
    for (const Case& c : cases) {
        put_u8(side_byte, c.side);
        run(fn::set_script_register, static_cast<uint32_t>(c.reg));
        put_u8(sprite_ + 0x04, 0);
        // Cleared for each row, so an empty expected list, as for slot 12, means that none of the
        // logged routines was called.
        events.clear();
        EXPECT_EQ(run(c.routine, sprite_, motion_addr), c.result) << c.routine;
        EXPECT_EQ(events, c.events) << c.routine << " side " << int(c.side);
        EXPECT_EQ(u8(sprite_ + 0x04), c.shown ? 1 : 0) << c.routine;
    }
}

} // namespace

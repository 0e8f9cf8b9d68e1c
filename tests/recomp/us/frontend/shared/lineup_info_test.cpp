// Squad slot refresh and the line-up player info callbacks: the register the wrappers build for
// every slot byte, base kind and side, the wrappers' hiding and forwarding, and each callback's
// decoding, bounds and calls in order (the build always before the hide).
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "shared_test.hpp"
#include "support/fatal.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;
namespace sh = us_test::sh;
using us_test::SharedTest;

constexpr uint32_t motion_addr = 0x80320000;
constexpr uint32_t side_byte = ram::current_side.addr;
constexpr uint32_t element = 0x80321000;

// Fixture that stubs the routines around the callbacks and turns each call into a line of text.
// Tests compare the whole list, which checks the arguments and the order together.
class LineupInfo : public SharedTest {
protected:
    LineupInfo() {
        const uint32_t t = run(fn::create_child_task, root_task, fn::step_idle);
        // The motion's task pointer is at +4 and that task's local 14 holds the element; the name
        // label callbacks need this chain to find what to fill or clear.
        put_u32(motion_addr + 4, t);
        task(t).local(14) = element;
        // Neighbours answer by their arguments and log "name(a0,a1,...)" with the sprite as S.
        const auto log = [this](recomp::fn_addr f, std::string name, int args, uint32_t (*answer)(uint32_t, uint32_t)) {
            // The stubs are kept in a member because a local one would be gone before the test
            // body runs.
            stubs_.push_back(std::make_unique<support::RoutineStub>(f, [this, name, args, answer](uint8_t*, recomp_context* c) {
                const uint32_t a[4] = {static_cast<uint32_t>(c->r4), static_cast<uint32_t>(c->r5),
                                       static_cast<uint32_t>(c->r6), static_cast<uint32_t>(c->r7)};
                std::string text = name + "(";
                // args limits the text to the registers the callee really takes, so leftovers in
                // the others do not enter the comparison.
                for (int i = 0; i < args; i++) {
                    char v[16];
                    std::snprintf(v, sizeof v, "%X", a[i]);
                    // The sprite's address can change with each call of at, so it is printed as S
                    // to keep the expected text constant; the rest is uppercase hexadecimal.
                    text += (i ? "," : "") + (a[i] == sprite_ ? std::string("S") : std::string(v));
                }
                events_.push_back(text + ")");
                // Routines logged without an answer return 0.
                c->r2 = answer ? answer(a[0], a[1]) : 0;
            }));
        };
        // The answers encode side and slot, so the value a badge is built from shows whether the
        // right player was asked for: side 1 slot 5 gives 105.
        log(fn::get_lineup_player_value31, "value31", 2, [](uint32_t side, uint32_t slot) { return 0x100 * side + slot; });
        log(fn::get_player_by_lineup_slot, "player", 2, [](uint32_t side, uint32_t slot) { return 0x80400000 + 0x100 * side + slot; });
        // Attribute 14 is set for the players of slot 7.
        log(fn::get_player_attribute, "attr", 2, [](uint32_t player, uint32_t) { return (player & 0xFF) == 7 ? 1u : 0u; });
        // Adding the side makes the two sides differ for the same slot: slot 6 gives 2 on side 0
        // and 3 on side 1.
        log(fn::get_formation_slot_line, "byte4low2", 2, [](uint32_t side, uint32_t slot) { return (slot + side) & 3; });
        log(fn::get_formation_entry_byte5, "byte5", 2, [](uint32_t side, uint32_t slot) { return 0x50 + side + slot; });
        log(fn::show_sprite, "show", 1, nullptr);
        log(fn::hide_sprite, "hide", 1, nullptr);
        log(sh::fn::build_value_badge, "value_badge", 2, nullptr);
        log(sh::fn::build_value_badge_b, "value_badge_b", 2, nullptr);
        log(sh::fn::build_lineup_attr1_badge, "attr1_badge", 3, nullptr);
        log(sh::fn::build_tinted_badge, "tinted", 2, nullptr);
        log(sh::fn::build_badge29, "badge29", 2, nullptr);
        log(sh::fn::build_badge28, "badge28", 2, nullptr);
        log(sh::fn::build_two_colour_marker, "marker", 2, nullptr);
        log(sh::fn::build_two_colour_marker_b, "marker_b", 2, nullptr);
        log(sh::fn::start_lineup_attr8_script, "attr8_script", 3, nullptr);
        log(sh::fn::start_lineup_attr0_script, "attr0_script", 3, nullptr);
        log(sh::fn::init_side_name_label_48_checked, "side_label", 3, nullptr);
        log(sh::fn::init_name_label_48_checked, "label", 4, nullptr);
        log(sh::fn::build_lineup_position_icon_22_checked, "icon22", 3, nullptr);
        log(sh::fn::build_lineup_position_icon_37_checked, "icon37", 3, nullptr);
        log(sh::fn::set_badge_palette_80, "palette80", 2, nullptr);
        log(sh::fn::set_marker_colour, "marker_colour", 2, nullptr);
        log(sh::fn::set_marker_entry_32_b, "entry32b", 1, nullptr);
        // Marked slots: 4 for side 0, 9 for side 1.
        put_u8(us::ram::team_records.address_of(0) + 0xE48, 4);
        // The marked slot is a byte at +0xE48 of each side's team record.
        put_u8(us::ram::team_records.address_of(1) + 0xE48, 9);
    }
    // Makes a sprite with the given slot byte and remembers it for the log. It must run before the
    // routine under test, or the sprite would be logged as a number.
    uint32_t at(uint8_t slot) {
        sprite_ = indexed_sprite(100, slot, motion_addr);
        return sprite_;
    }

    uint32_t sprite_ = 0;
    std::vector<std::string> events_;
    std::vector<std::unique_ptr<support::RoutineStub>> stubs_;
};

// Covers 256 slot bytes, 4 kinds, 2 sides and both register forms, 4096 runs in all.
TEST_F(LineupInfo, RegisterOfEverySlotByteKindAndSide) {
    for (uint32_t slot = 0; slot < 256; slot++) {
        for (int8_t kind = 0; kind < 4; kind++) {
            for (uint8_t side = 0; side < 2; side++) {
                put_u8(side_byte, side);
                for (bool packed : {false, true}) {
                    const uint32_t s = at(static_cast<uint8_t>(slot));
                    // A value that no valid slot produces, so a hidden sprite can be shown to
                    // leave the register alone.
                    run(fn::set_script_register, 0x7777u);
                    events_.clear();
                    const uint32_t got = run(packed ? sh::fn::set_packed_slot_script_register : sh::fn::set_slot_script_register,
                                             s, static_cast<uint32_t>(kind));
                    const uint32_t reg = u16(ram::script_register.addr);
                    // Slots from 22 up hide the sprite and return 0, including the bytes that
                    // would be negative if read as signed.
                    if (slot >= 22) {
                        ASSERT_EQ(got, 0u) << slot;
                        ASSERT_EQ(events_, std::vector<std::string>{"hide(S)"}) << slot;
                        ASSERT_EQ(reg, 0x7777u);
                        continue;
                    }
                    // Kind 1 adds 11 and kind 2 adds 16; kinds 0 and 3 add nothing.
                    const uint32_t base = kind == 1 ? 11 : kind == 2 ? 16 : 0;
                    // The packed form sets bit 8 when the current side is 0, so it names the
                    // opposite side. Slot 21 with kind 2 on side 0 gives 37 + 0x100 = 0x125.
                    const uint32_t want = packed ? ((slot + base) & 0xFF) + (side == 0 ? 0x100 : 0) : slot + base;
                    ASSERT_EQ(got, 1u);
                    ASSERT_EQ(reg, want) << slot << " " << int(kind) << " " << int(side) << " " << packed;
                    ASSERT_TRUE(events_.empty());
                }
            }
        }
    }
}

TEST_F(LineupInfo, WrappersHideSlotlessSpritesAndForwardTheRest) {
    // packed says which register form the wrapper must build, and shows whether it shows the
    // sprite before looking at the slot.
    struct Wrapper {
        us::routine_id wrapper, callback;
        bool packed, shows;
    };
    const Wrapper wrappers[] = {
        {sh::fn::refresh_slot_name_label, sh::fn::fill_slot_name_label, false, false},
        {sh::fn::refresh_slot_position_icon, sh::fn::show_slot_position_icon, false, false},
        {sh::fn::show_refresh_slot_value_badge, sh::fn::show_slot_value_badge, false, true},
        {sh::fn::refresh_slot_attr1_badge, sh::fn::show_slot_attr1_badge, false, false},
        {sh::fn::refresh_slot_tinted_badge, sh::fn::show_slot_tinted_badge, false, false},
        {sh::fn::show_refresh_slot_badge_pair, sh::fn::show_slot_badge_pair, false, true},
        {sh::fn::refresh_slot_state_script, sh::fn::start_slot_state_script, false, false},
        {sh::fn::refresh_packed_slot_name_label, sh::fn::fill_packed_slot_name_label, true, false},
        {sh::fn::refresh_packed_slot_position_icon, sh::fn::show_packed_slot_position_icon, true, false},
        {sh::fn::show_refresh_packed_slot_value_badge, sh::fn::show_packed_slot_value_badge, true, true},
        {sh::fn::refresh_packed_slot_attr1_badge, sh::fn::show_packed_slot_attr1_badge, true, false},
        {sh::fn::refresh_packed_slot_tinted_badge, sh::fn::show_packed_slot_tinted_badge, true, false},
        {sh::fn::show_refresh_packed_slot_badge_pair, sh::fn::show_packed_slot_badge_pair, true, true},
        {sh::fn::refresh_packed_slot_state_script, sh::fn::start_packed_slot_state_script, true, false},
    };
    put_u8(side_byte, 0);
    for (const Wrapper& w : wrappers) {
        // Logs 1 when the motion arrives as the second argument, and returns a value that the
        // wrapper has to pass on.
        support::RoutineStub callback(w.callback, [this](uint8_t*, recomp_context* c) {
            events_.push_back("callback " + std::to_string(static_cast<uint32_t>(c->r5) == motion_addr));
            c->r2 = 0x55;
        });
        // The values sit at both edges: 21 and 22 around the slot limit, 127 and 128 around the
        // sign of a byte.
        for (uint8_t slot : {3, 21, 22, 127, 128, 255}) {
            events_.clear();
            const uint32_t got = run(w.wrapper, at(slot), 2u);
            std::vector<std::string> want;
            // The show comes first even for a sprite without a slot, which is then hidden again,
            // so the order of the two calls decides the outcome.
            if (w.shows) {
                want.push_back("show(S)");
            }
            want.push_back(slot < 22 ? "callback 1" : "hide(S)");
            EXPECT_EQ(events_, want) << w.wrapper << " " << int(slot);
            EXPECT_EQ(got, slot < 22 ? 0x55u : 0u) << w.wrapper;
            if (slot < 22) {
                // Kind 2 adds 16, so slot 3 gives 19, or 0x113 in the packed form because the
                // current side is 0.
                EXPECT_EQ(u16(ram::script_register.addr), slot + 16u + (w.packed ? 0x100u : 0u)) << w.wrapper;
            }
        }
    }
}

TEST_F(LineupInfo, CallbacksDecodeTheirSlotBuildThenHide) {
    struct Case {
        us::routine_id routine;
        uint8_t side;
        int32_t reg;
        std::vector<std::string> events; // empty: fatal
        // Choice bytes for the side under test; most rows leave them at 0.
        uint8_t pair_choice = 0, state_choice = 0;
    };
    // Builds the tail that many callbacks share: after the build the player is looked up and
    // attribute 14 read. Slot 7 then hides the sprite and any other slot shows it, so building
    // after hiding would fail.
    const auto dressed = [](std::string build, int side, int slot) {
        char player[16];
        std::snprintf(player, sizeof player, "%X,%X", side, slot);
        char p[32];
        std::snprintf(p, sizeof p, "attr(%X,E)", 0x80400000 + 0x100 * side + slot);
        const bool hidden = slot == 7;
        return std::vector<std::string>{build, "player(" + std::string(player) + ")", p, hidden ? "hide(S)" : "show(S)"};
    };
    // Puts the lookups that supply a value in front of the shared tail.
    const auto with = [](std::vector<std::string> head, std::vector<std::string> tail) {
        head.insert(head.end(), tail.begin(), tail.end());
        return head;
    };
    // The slot form takes the side from the current side byte and the slot from the register's low
    // byte. The packed form takes the side from the upper byte, so 0x107 is side 1 slot 7 whatever
    // the current side is; 0x116 is slot 22 and 0x205 is side 2, and both are fatal. The register
    // forms pass the low byte straight on: 0x1FE reaches badge29 as FE but badge28 sign-extended.
    const std::vector<Case> cases = {
        // Value badges: below 22 as a signed byte, else slot 0.
        {sh::fn::show_slot_value_badge, 1, 5, with({"value31(1,5)"}, dressed("value_badge(S,105)", 1, 5))},
        {sh::fn::show_slot_value_badge, 1, 25, with({"value31(1,0)"}, dressed("value_badge(S,100)", 1, 0))},
        {sh::fn::show_slot_value_badge, 0, 0x107, with({"value31(0,7)"}, dressed("value_badge(S,7)", 0, 7))},
        {sh::fn::show_slot_value_badge, 0, -3, {}},
        {sh::fn::show_packed_slot_value_badge, 0, 0x107, with({"value31(1,7)"}, dressed("value_badge(S,107)", 1, 7))},
        {sh::fn::show_packed_slot_value_badge_b, 1, 0x003, with({"value31(0,3)"}, dressed("value_badge_b(S,3)", 0, 3))},
        {sh::fn::show_packed_slot_value_badge, 0, 0x116, {}},
        {sh::fn::show_packed_slot_value_badge, 0, 0x205, {}},
        // Attribute badges: the slot form clamps to 0..21.
        {sh::fn::show_slot_attr1_badge, 1, -3, dressed("attr1_badge(S,1,0)", 1, 0)},
        {sh::fn::show_slot_attr1_badge, 1, 30, dressed("attr1_badge(S,1,15)", 1, 21)},
        {sh::fn::show_packed_slot_attr1_badge, 1, 0x10A, dressed("attr1_badge(S,1,A)", 1, 10)},
        // Tinted badges through their cores.
        {sh::fn::show_slot_tinted_badge, 0, 0x206, with({"byte4low2(0,6)"}, dressed("tinted(S,2)", 0, 6))},
        {sh::fn::show_packed_slot_tinted_badge, 0, 0x106, with({"byte4low2(1,6)"}, dressed("tinted(S,3)", 1, 6))},
        {sh::fn::show_slot_tinted_badge, 0, 0x1F, {}},
        {sh::fn::build_tinted_badge_from_register, 0, 0x1F3, {"tinted(S,F3)"}},
        // Badge pairs by the set-up side's choice byte.
        {sh::fn::show_slot_badge_pair, 1, 2, with({"byte5(1,2)"}, dressed("badge29(S,53)", 1, 2)), 1},
        {sh::fn::show_slot_badge_pair, 1, 2, with({"byte4low2(1,2)"}, dressed("badge28(S,3)", 1, 2)), 2},
        {sh::fn::show_packed_slot_badge_pair, 1, 0x002, with({"byte5(0,2)"}, dressed("badge29(S,52)", 0, 2)), 1},
        {sh::fn::show_packed_slot_badge_pair, 1, 0x002, with({"byte4low2(0,2)"}, dressed("badge28(S,2)", 0, 2)), 0},
        {sh::fn::build_badge29_from_register, 0, 0x1FE, {"badge29(S,FE)"}},
        {sh::fn::build_badge28_from_register, 0, 0x1FE, {"badge28(S,FFFFFFFE)"}},
        // State animations: the packed form hides by the set-up side's player.
        {sh::fn::start_slot_state_script, 0, 40, {"attr8_script(S,0,15)", "player(0,15)", "attr(80400015,E)", "show(S)"}, 0, 1},
        {sh::fn::start_slot_state_script, 1, 7, with({"attr0_script(S,1,7)"}, {"player(1,7)", "attr(80400107,E)", "hide(S)"}), 0, 0},
        {sh::fn::start_packed_slot_state_script, 0, 0x107,
         {"attr0_script(S,1,7)", "player(0,7)", "attr(80400007,E)", "hide(S)"}, 0, 2},
        // Name labels: the slot form clears the element past slot 21.
        {sh::fn::fill_slot_name_label, 1, 21, {"side_label(80321000,S,15)"}},
        {sh::fn::fill_slot_name_label, 1, 22, {"cleared"}},
        {sh::fn::fill_slot_name_label, 1, -2, {}},
        {sh::fn::fill_packed_slot_name_label, 0, 0x10C, {"label(80321000,S,1,C)"}},
        // Position icons.
        {sh::fn::show_slot_position_icon, 1, 0x12, {"icon22(S,1,12)", "visible"}},
        {sh::fn::show_packed_slot_position_icon, 1, 0x012, {"icon22(S,0,12)", "visible"}},
        {sh::fn::show_packed_slot_position_icon_37, 1, 0x112, {"icon37(S,1,12)", "visible"}},
        {sh::fn::show_slot_position_icon, 1, 0x80, {}},
        // Markers: the marked slot is 4 on side 0 and 9 on side 1.
        {sh::fn::show_slot_marker_colour, 0, 4, dressed("marker(S,1)", 0, 4)},
        {sh::fn::show_packed_slot_marker_colour, 0, 0x104, dressed("marker(S,0)", 1, 4)},
        {sh::fn::set_slot_marker_badge_palette, 1, 9, {"palette80(S,1)"}},
        {sh::fn::set_packed_slot_marker_colour, 1, 0x009, {"marker_colour(S,0)"}},
        {sh::fn::set_register_badge_palette, 1, 0x100, {"palette80(S,1)"}},
        {sh::fn::set_register_badge_palette, 1, 0, {"palette80(S,0)"}},
        {sh::fn::set_marker_plain, 1, 0, {"marker_b(S,0)"}},
        {sh::fn::set_packed_marker_entry, 1, 0, {"entry32b(S)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.routine << " side " << int(c.side) << " register " << c.reg);
        put_u8(side_byte, c.side);
        put_u8(sh::ram::badge_pair_choices + c.side, c.pair_choice);
        put_u8(sh::ram::state_script_choices + c.side, c.state_choice);
        // The other side gets a choice that leads to the other badge, so reading the wrong side's
        // byte changes the log.
        put_u8(sh::ram::badge_pair_choices + (1 - c.side), 1 - (c.pair_choice == 1));
        run(fn::set_script_register, static_cast<uint32_t>(c.reg));
        // The sprite's own slot byte is 0, so a callback that read it instead of the register
        // would give a wrong slot.
        const uint32_t s = at(0);
        // Two effects are plain byte writes and not calls. The sprite's byte starts at 0 and the
        // element's at 0x66, so a write of 1 or 0 can be recognised afterwards.
        put_u8(s + 0x04, 0);
        put_u8(element + 0x04, 0x66);
        events_.clear();
        // An empty list marks a register that must be refused; the run has to end in a fatal error
        // that names the routine.
        if (c.events.empty()) {
            EXPECT_FATAL(run(c.routine, s, motion_addr), 1, c.routine.name);
            continue;
        }
        EXPECT_EQ(run(c.routine, s, motion_addr), 0u);
        std::vector<std::string> seen = events_;
        // Byte writes are added after the logged calls, so their place among those calls is not
        // checked.
        if (u8(element + 0x04) == 0) {
            seen.push_back("cleared");
        }
        if (u8(s + 0x04) == 1) {
            seen.push_back("visible");
        }
        EXPECT_EQ(seen, c.events);
    }
    // The marked-slot test called directly.
    EXPECT_EQ(run(sh::fn::is_not_marked_slot, 0u, 4u), 0u);
    // The result is 0 for the side's marked slot and 1 otherwise, the reverse of the flag that the
    // marker builders receive.
    EXPECT_EQ(run(sh::fn::is_not_marked_slot, 1u, 4u), 1u);
    EXPECT_EQ(run(sh::fn::is_not_marked_slot, 1u, 9u), 0u);
}

} // namespace

// The team selection's model display: the model step as a table of (side, team, kit, pak-data
// flags, reload request, previewing, shown, leaving) to rebuilt or not with the model, kit and
// custom-kit half; the offset slide; and the team changes the object, panel and script elements
// ask for by event bit, preview, tag and quiet flag.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "screen_test.hpp"
#include "support/call_log.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/screens.hpp"

namespace {

namespace fn = us_test::fn;
namespace s41 = us::screens::s41;

constexpr uint32_t team_list = ::us::frontend::shared::ram::team_id_list;
// Made-up RAM addresses for linked records: the constructor's pointers lead from the element to
// its owner and on to the instance, and from the element to its motion record.
constexpr uint32_t owner = 0x80340000, instance = 0x80341000, element = 0x80342000, motion = 0x80342100;

class TeamModelDisplay : public us_test::GroupSTest {
protected:
    TeamModelDisplay() {
        put_u32(owner + 0x60, instance);
        put_u32(element + 0x04, owner);
        put_u32(element + 0x38, motion);
        // Ids 0 to 105 sit at their own index, so list index 20 in a case also means team 20.
        for (uint32_t i = 0; i < 106; i++) {
            put_u8(team_list + i, static_cast<uint8_t>(i));
        }
        // These two entries hold custom teams, index 50 giving 106 and index 51 giving 108, so
        // index, team and model id can be told apart.
        put_u8(team_list + 50, 106);
        put_u8(team_list + 51, 108);
    }
    support::CallLog log_;
};

// One row of the model step. The fields up to shown_kit are written to RAM before the call, and
// the last three say what must come out. shown_team and shown_kit are the choice the owner record
// remembers from its last build.
struct StepCase {
    const char* what;
    uint8_t side, list_index, kit, pak, model_pak, reload, previewing, shown, leaving, shown_team, shown_kit;
    bool rebuilt;
    int custom_half; // -1: no custom kit call
    // Id handed to the model call. It equals the listed team except for custom teams, where it
    // follows the side: side 1 with team 108 still asks for 107. Rows without a rebuild leave it
    // unused at 0.
    uint8_t model;
};

TEST_F(TeamModelDisplay, TheModelStepRebuildsOnlyOnAChange) {
    // The callees are logged by name with the given number of arguments, so both their order and
    // their values are compared.
    log_.add_with_args(fn::update_screen_model, "model", 3);
    log_.add_with_args(fn::set_instance_body_proportions_default, "height", 2);
    log_.add_with_args(s41::fn::apply_custom_kit_levels_0, "custom0", 2);
    log_.add_with_args(s41::fn::apply_custom_kit_levels_1, "custom1", 2);
    log_.add_with_args(s41::fn::raise_model_offset, "raise", 1);
    log_.add_with_args(fn::set_z_58_to_2000, "leave", 1);
    log_.add_with_args(fn::update_sprite, "update", 2);
    // A remembered pak-data flag of 0xFF matches neither 0 nor 1 and so forces a build. A reload
    // request counts at 2 but not at 1. In the custom rows the half follows the side's pak-data
    // flag: flag 1 gives half 1, flag 0 gives half 0.
    const StepCase cases[] = {
        {"nothing changed", 0, 20, 0, 0, 0, 0, 0, 1, 0, 20, 0, false, -1, 0},
        {"the kit changed", 0, 20, 1, 0, 0, 0, 0, 1, 0, 20, 0, true, -1, 20},
        {"the team changed", 1, 21, 0, 0, 0, 0, 0, 1, 0, 20, 0, true, -1, 21},
        {"only the pak-data flag changed", 1, 20, 0, 1, 0, 0, 0, 1, 0, 20, 0, true, -1, 20},
        {"the flag after set-up", 0, 20, 0, 0, 0xFF, 0, 0, 1, 0, 20, 0, true, -1, 20},
        {"a reload request of 1", 0, 20, 0, 0, 0, 1, 0, 1, 0, 20, 0, false, -1, 0},
        {"a reload request of 2", 0, 20, 0, 0, 0, 2, 0, 1, 0, 20, 0, true, -1, 20},
        {"previewing", 0, 21, 1, 0, 0, 2, 1, 1, 0, 20, 0, false, -1, 0},
        {"not shown yet", 0, 21, 1, 0, 0, 0, 0, 0, 0, 20, 0, false, -1, 0},
        {"leaving", 1, 21, 0, 0, 0, 0, 0, 1, 1, 20, 0, true, -1, 21},
        {"side 0's custom team on pak data", 0, 50, 1, 1, 1, 0, 0, 1, 0, 20, 1, true, 1, 106},
        {"side 1's custom team", 1, 51, 0, 0, 0, 0, 0, 1, 0, 20, 0, true, 0, 107},
        {"side 1's custom team on pak data", 1, 50, 0, 1, 1, 0, 0, 1, 0, 20, 0, true, 1, 107},
    };
    // The log prints arguments as signed 32-bit numbers, so 0x80341000 has to be expected as
    // -2144071680.
    const std::string in = std::to_string(int32_t(instance));
    for (const StepCase& c : cases) {
        SCOPED_TRACE(c.what);
        const uint32_t l = c.side;
        put_u16(motion + 0x20, static_cast<uint16_t>(l));
        put_u16(element + 0x20, static_cast<uint16_t>(l));
        // Every input is written again for each row, because a rebuild overwrites the owner's team
        // and kit, the remembered flag and the reload request.
        put_u8(::us::screens::s41::ram::team_list_index.addr + l, c.list_index);
        put_u8(::us::screens::s41::ram::side_kit.addr + l, c.kit);
        put_u8(::us::screens::s41::ram::side_pak_data.addr + l, c.pak);
        put_u8(::us::screens::s41::ram::model_pak_data.addr + l, c.model_pak);
        put_u8(::us::screens::s41::ram::model_reload.addr + l, c.reload);
        put_u8(::us::screens::s41::ram::side_previewing.addr + l, c.previewing);
        // Shown and leaving are single bytes for both sides, hence no side offset here.
        put_u8(::us::screens::s41::ram::team_models_shown.addr, c.shown);
        put_u8(::us::screens::s41::ram::team_select_leaving.addr, c.leaving);
        put_u8(owner + 0x24, c.shown_team);
        put_u8(owner + 0x26, c.shown_kit);
        log_.take();
        run(s41::fn::step_team_model, owner, element);
        const uint8_t team = u8(team_list + c.list_index);
        std::vector<std::string> expected;
        const std::string update = "update(" + std::to_string(int32_t(owner)) + "," + std::to_string(int32_t(element)) + ")";
        // With the models not shown, the step goes straight to the sprite update: no slide, and no
        // rebuild although team and kit differ.
        if (c.shown == 0) {
            expected = {update};
        } else {
            expected.push_back("raise(" + in + ")");
            if (c.leaving) {
                expected.push_back("leave(" + in + ")");
            }
            // Previewing ends the step after the slide, without even the sprite update that a
            // hidden model still gets.
            if (c.previewing == 0) {
                // The colour levels come before the model call and take the listed team, not the
                // model id: side 1 with index 51 gives custom1(108,0) and then model 107.
                if (c.custom_half >= 0) {
                    expected.push_back("custom" + std::to_string(l) + "(" + std::to_string(team) + "," + std::to_string(c.custom_half) + ")");
                }
                if (c.rebuilt) {
                    expected.push_back("model(" + in + "," + std::to_string(c.model) + "," + std::to_string(c.kit) + ")");
                    expected.push_back("height(" + in + ",150)");
                }
                expected.push_back(update);
            }
        }
        EXPECT_EQ(log_.take(), expected);
        if (c.rebuilt) {
            // A rebuild stores what it built, so the next step finds no difference. For a custom
            // team the stored id is the listed one, 108 and not 107; storing the model id would
            // make every later step rebuild.
            EXPECT_EQ(u8(owner + 0x24), team);
            EXPECT_EQ(u8(owner + 0x26), c.kit);
            EXPECT_EQ(u8(::us::screens::s41::ram::model_pak_data.addr + l), c.pak);
            // The rebuild uses up a request of 2 by writing 0.
            EXPECT_EQ(u8(::us::screens::s41::ram::model_reload.addr + l), c.reload == 2 ? 0 : c.reload);
        } else {
            // Without a rebuild the remembered values stay. In the previewing row the request
            // therefore remains 2 and is still pending for a later step.
            EXPECT_EQ(u8(owner + 0x24), c.shown_team);
            EXPECT_EQ(u8(::us::screens::s41::ram::model_pak_data.addr + l), c.model_pak);
            EXPECT_EQ(u8(::us::screens::s41::ram::model_reload.addr + l), c.reload);
        }
    }
}

TEST_F(TeamModelDisplay, TheOffsetSlidesUpToItsHeldPlace) {
    struct Case {
        float before, after;
    };
    // Below -30 the offset gains 6 a call with no clamp, so -33 overshoots to -27. The next call
    // finds it above -30 and puts it back to -30, where it rests.
    for (const Case c : {Case{-100.0f, -94.0f}, Case{-33.0f, -27.0f}, Case{-27.0f, -30.0f}, Case{5.0f, -30.0f}, Case{-30.0f, -30.0f}}) {
        SCOPED_TRACE(c.before);
        put_f32(instance + 0x54, c.before);
        run(s41::fn::raise_model_offset, instance);
        EXPECT_EQ(f32(instance + 0x54), c.after);
    }
    run(s41::fn::set_model_depth, instance);
    EXPECT_EQ(f32(instance + 0x58), -300.0f);
}

TEST_F(TeamModelDisplay, TeamChangesOfTheElementsByEventPreviewAndTag) {
    // The reference is kept because the quiet flag is the fifth argument, which the MIPS calling
    // convention passes on the stack and the four logged arguments leave out.
    support::RoutineStub& change = log_.add_with_args(s41::fn::set_team_from_category, "change", 4);
    log_.add_with_args(fn::update_sprite, "update", 2);
    log_.add_with_args(fn::set_fe_sprite_position, "at", 3);
    log_.add_with_args(fn::attach_object_model, "attach", 2);
    log_.add_with_args(fn::set_object_flag_4000, "flag", 1);
    log_.add_with_args(us::frontend::shared::fn::raise_level_94, "fade in", 1);
    log_.add_with_args(us::frontend::shared::fn::step_float_64_toward_zero, "toward zero", 2);
    // Byte 1 is 0xFF to show that the parameter is read as signed: tags 2 and 3 both pass it on as
    // -1, while tag 4 passes byte 2 as 2.
    for (uint32_t k = 0; k < 4; k++) {
        put_u8(::us::screens::s41::ram::team_element_params.addr + k, static_cast<uint8_t>(k == 1 ? 0xFF : k));
    }
    // Each tag gets its own position, so tag 3 must place its panel at 13,23.
    for (uint32_t t = 0; t < 6; t++) {
        put_u16(::us::screens::s41::ram::team_panel_x.addr + 2 * t, static_cast<uint16_t>(10 + t));
        put_u16(::us::screens::s41::ram::team_panel_y.addr + 2 * t, static_cast<uint16_t>(20 + t));
    }
    // One model pointer and one list index a side, the second of each written by plain address.
    // The different values show that each element routine uses its own side's pair.
    put_u32(::us::screens::s41::ram::team_models.addr, 0x80350000);
    put_u32(0x802B172C, 0x80350100);
    put_u8(::us::screens::s41::ram::team_list_index.addr, 7);
    put_u8(0x802B1135, 9);
    const std::string e = std::to_string(int32_t(element)), mo = std::to_string(int32_t(motion));
    struct Case {
        const us::routine_id* routine;
        uint16_t tag, event;
        uint8_t previewing;
        std::vector<std::string> log;
        // Expected fifth argument of the change call; 9 marks a row in which no change is made.
        uint32_t quiet;
    };
    const std::string o0 = std::to_string(int32_t(0x80350000)), o1 = std::to_string(int32_t(0x80350100));
    // What an object element does whether or not the team changes; the last argument of the
    // toward-zero call is the side.
    const std::vector<std::string> object0 = {"attach(" + o0 + ",7)", "flag(" + o0 + ")", "fade in(" + o0 + ")", "toward zero(" + o0 + ",0)",
                                              "update(" + e + "," + mo + ")"};
    const std::vector<std::string> object1 = {"attach(" + o1 + ",9)", "flag(" + o1 + ")", "fade in(" + o1 + ")", "toward zero(" + o1 + ",1)",
                                              "update(" + e + "," + mo + ")"};
    // Puts the change call in front. The list is taken by value, so object0 and object1 stay as
    // they are for the other rows.
    auto with = [](std::string first, std::vector<std::string> rest) {
        rest.insert(rest.begin(), first);
        return rest;
    };
    // Event 0x17 sets the low five bits except 0x08 and causes no change, so 0x08 is the bit that
    // counts; previewing causes one without it. The change routines need neither and pass quiet 1,
    // where the elements pass 0. Only the previewing panel row expects the panel to be positioned.
    const Case cases[] = {
        {&s41::fn::team_object_element_0, 0, 0x08, 0, with("change(" + e + ",0,0,0)", object0), 0},
        {&s41::fn::team_object_element_0, 0, 0x01, 1, with("change(" + e + ",0,0,0)", object0), 0},
        {&s41::fn::team_object_element_0, 0, 0x17, 0, object0, 9},
        {&s41::fn::team_object_element_1, 0, 0x08, 0, with("change(" + e + ",0,1,0)", object1), 0},
        {&s41::fn::team_change_routine, 3, 0, 0, {"change(" + e + ",1,0,-1)"}, 1},
        {&s41::fn::team_change_routine, 4, 0, 0, {"change(" + e + ",0,0,2)"}, 1},
        {&s41::fn::team_change_routine_1, 5, 0, 0, {"change(" + e + ",0,1,0)"}, 1},
        {&s41::fn::team_panel_element_0, 2, 0x08, 0, {"change(" + e + ",0,0,-1)", "update(" + e + "," + mo + ")"}, 0},
        {&s41::fn::team_panel_element_0, 2, 0x00, 0, {"update(" + e + "," + mo + ")"}, 9},
        {&s41::fn::team_panel_element_1, 3, 0, 1, {"at(" + e + ",13,23)", "change(" + e + ",1,1,-1)", "update(" + e + "," + mo + ")"}, 0},
        {&s41::fn::team_panel_element_1, 4, 0x08, 0, {"change(" + e + ",0,1,2)", "update(" + e + "," + mo + ")"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.routine->name << " tag " << c.tag << " event " << c.event);
        put_u16(motion + 0x20, c.tag);
        // The routine itself fixes the side, so event and preview flag go into that side's slot.
        const uint32_t side = c.routine == &s41::fn::team_object_element_1 || c.routine == &s41::fn::team_change_routine_1 ||
                                      c.routine == &s41::fn::team_panel_element_1
                                  ? 1
                                  : 0;
        put_u16(::us::screens::s41::ram::side_events.addr + 2 * side, c.event);
        put_u8(::us::screens::s41::ram::side_previewing.addr + side, c.previewing);
        log_.take();
        run(*c.routine, element, motion);
        EXPECT_EQ(log_.take(), c.log);
        // Rows marked 9 made no change call of their own whose stack argument could be compared.
        if (c.quiet != 9) {
            EXPECT_EQ(change.calls().back().stack_args[0], c.quiet);
        }
    }
}

} // namespace

// The career's sprite callbacks as a table of (parameter, result, formation) against the images,
// palettes, elements and positions they set, and the match menu's page panel frame by frame
// under the task kernel.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "call_events.hpp"
#include "expansion/career_test.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/teams.hpp"

namespace {

using us_test::CareerTest;
namespace fn = us_test::fn;
namespace xfn = us_test::xfn;
namespace xram = us_test::xram;

using calls = std::vector<std::string>;

// Runs the career callbacks on a sprite built by hand, with engine calls answered by recorders
// that return fixed values, and then follows the page through real frames. In the table test a row
// sets the result, formation and parameter, and planted table entries turn the fixed answers into
// the numbers expected in the log. PagePanel keeps those recorders and adds tasks that share the
// hub record's byte 0x39, which is 1 while the page is open. There the order in which tasks run
// within a frame matters.
constexpr uint32_t sprite = 0x80703000, motion = 0x80703100, task = 0x80703200, element = 0x80703300;
constexpr uint32_t model = 0x80704000;
// The rows below use 1 for a win of side 0, 0 for a draw and 2 for a loss.
constexpr uint32_t last_result = us::created_player_record_addr + 0x44A;
constexpr uint32_t side_0 = us::ram::team_records.addr, side_1 = 0x801A92B4;

// Writes an address the way the event log does, with eight capital digits, so that expected lines
// can be put together as text.
std::string hex(uint32_t v) {
    char s[16];
    std::snprintf(s, sizeof s, "0x%08X", v);
    return s;
}
// Float arguments are logged as raw bits, so -12.0f has to be expected as 0xC1400000.
std::string float_bits(float f) { return hex(std::bit_cast<uint32_t>(f)); }

class PageCallbacks : public CareerTest {
protected:
    PageCallbacks() {
        load_career();
        put_u32(xram::hub_record_pointer.addr, xram::hub_record_data);
        // The callbacks reach their data through this chain: sprite + 0x38 to the motion record, +
        // 4 to the task, + 0x5C to the element.
        put_u32(sprite + 0x38, motion);
        put_u32(motion + 4, task);
        put_u32(task + 0x5C, element);
        events.add(fn::set_sprite_image, "image", 3);
        events.add(fn::set_sprite_palette, "palette", 3);
        events.add(fn::set_sprite_by_group_entry, "list image", 3);
        events.add(fn::set_fe_sprite_position, "place", 3);
        events.add(fn::start_sprite_script, "script", 2);
        events.add(fn::init_element_style13, "number", 6);
        events.add(fn::init_team_member_element, "name", 6);
        events.add(xfn::init_stage_title_element, "title", 3);
        // A fourth argument is the value the recorder returns to the caller. These answers become
        // table indexes or drawn numbers in the rows below; 0x105 and 0x1FF do not fit in a byte,
        // so they show that the callers keep the low eight bits.
        events.add(fn::get_formation_entry_byte5, "byte5", 2, 3);
        events.add(fn::get_formation_slot_line, "line", 2, 2);
        events.add(fn::get_lineup_player_attribute, "attribute", 3, 0x105);
        events.add(fn::get_lineup_player_value31, "value", 2, 0x1FF);
        events.add(fn::get_lineup_position_code, "code", 2, 3);
        events.add(fn::get_player_by_lineup_slot, "player", 2, 0x80180000);
        events.add(fn::get_player_attribute_level, "level", 2, 2);
        events.add(fn::get_script_register, "register", 0, 7);
        events.add(fn::setup_team_model, "model", 2, model);
        events.add(fn::set_vec_50_54_58, "vec", 4);
        events.add(fn::start_instance_script, "instance script", 2);
        events.add(fn::create_screen_object, "object", 3, model);
        events.add(fn::set_object_scale, "scale", 4);
    }
    us_test::Events events;
};

TEST_F(PageCallbacks, FillSpritesFromTheCareersData) {
    // 300 is the mark of a win, 301 of a draw and 302 of a loss. Side 0 gets the mark of the
    // result itself, and other sides the opposite one: after a loss of side 0, side 5 gets 300.
    for (uint32_t e = 0; e < 3; e++) {
        put_u16(0x8042D884 + 2 * e, static_cast<uint16_t>(300 + e));
    }
    // The lookup answers 3, and both the images and the palette bytes lie 2 bytes apart, hence
    // offset 6. The next pair works the same way with an answer of 2 and offset 4.
    put_u16(0x8042DBCC + 6, 501);
    put_u8(0x8042DBE5 + 6, 51);
    put_u16(0x8042DC18 + 4, 602);
    put_u8(0x8042DC21 + 4, 62);
    // The answer 0x105 is cut to 5, and five halfwords are 10 bytes.
    put_u16(0x8042DC44 + 10, 705);
    put_u8(0x8042805C + 3, 33);
    put_u8(0x80428068 + 3, 44);
    // Entries are an x and a y of 2 bytes each, so parameter 1 starts at offset 4. The score drawn
    // there is the 4 stored at side_1 + 0x0E.
    put_u16(0x8042D844 + 4, 140);
    put_u16(0x8042D846 + 4, 12);
    put_u16(side_1 + 0x0E, 4);
    // A table of pointers: level 2 times 4 bytes is offset 8.
    put_u32(0x801E5860 + 8, 0x80222222);
    put_u16(0x8042D8D4 + 2, static_cast<uint16_t>(-12));
    put_u32(0x804298B0 + 4, 0x80333333);
    put_u16(0x8042D8E4 + 4, 200);
    put_u16(0x8042D8E6 + 4, 96);
    put_u8(us::engine::ram::slot_list_front_value.addr, 4);
    put_u8(side_0 + 0xE48, 6);
    // Three tables of x and y pairs, used for formations 1, 5 and 2 in that order. The x values
    // start at 10, 50 and 90 and the y values are 1, 5 and 9, so a position names its table and
    // entry: 52, 5 is entry 2 of the second table.
    for (uint32_t i = 0; i < 4; i++) {
        put_u16(0x8042DD4C + 4 * i, static_cast<uint16_t>(10 + i));
        put_u16(0x8042DD78 + 4 * i, static_cast<uint16_t>(50 + i));
        put_u16(0x8042DDA4 + 4 * i, static_cast<uint16_t>(90 + i));
        put_u16(0x8042DD4E + 4 * i, 1);
        put_u16(0x8042DD7A + 4 * i, 5);
        put_u16(0x8042DDA6 + 4 * i, 9);
    }
    struct row {
        const char* what;
        const us::routine_id* callback;
        uint16_t parameter;
        int16_t result;
        uint8_t formation;
        calls expected;
        // Stays 0 unless the callback answers a question, as is_career_slot does with 1 for the
        // slot number stored above.
        uint32_t returns = 0;
    };
    const std::string s = "0x80703000", el = "0x80703300";
    // Some parameters are wider than the value used: 0x109 reaches the lookup as slot 9, 0x102
    // picks model 2, and 0xFE reaches the name routine as -2, a signed byte.
    const row rows[] = {
        {"side 0 won", &xfn::set_result_mark_image, 0, 1, 0, {"image(" + s + ",102,300)"}},
        {"side 1 after a win", &xfn::set_result_mark_image, 1, 1, 0, {"image(" + s + ",102,302)"}},
        {"side 0 drew", &xfn::set_result_mark_image, 0, 0, 0, {"image(" + s + ",102,301)"}},
        {"side 1 drew", &xfn::set_result_mark_image, 1, 0, 0, {"image(" + s + ",102,301)"}},
        {"side 0 lost", &xfn::set_result_mark_image, 0, 2, 0, {"image(" + s + ",102,302)"}},
        {"any other side after a loss", &xfn::set_result_mark_image, 5, 2, 0, {"image(" + s + ",102,300)"}},
        {"formation 1", &xfn::place_by_formation, 3, 0, 1, {"place(" + s + ",13,1)"}},
        {"formation 5", &xfn::place_by_formation, 2, 0, 5, {"place(" + s + ",52,5)"}},
        {"formation 2", &xfn::place_by_formation, 1, 0, 2, {"place(" + s + ",91,9)"}},
        {"title of parameter 0", &xfn::init_title_element_by_parameter, 0, 0, 0, {"title(0x80703100,23,70)"}},
        {"title of parameter 7", &xfn::init_title_element_by_parameter, 7, 0, 0, {"title(0x80703100,297,70)"}},
        {"the career slot", &xfn::is_career_slot, 4, 0, 0, {}, 1},
        {"another slot", &xfn::is_career_slot, 3, 0, 0, {}, 0},
        {"own team", &xfn::set_own_team_palette, 6, 0, 0, {"palette(" + s + ",65,105)"}},
        {"other team", &xfn::set_own_team_palette, 2, 0, 0, {"palette(" + s + ",65,98)"}},
        {"byte 5", &xfn::set_player_byte5_image, 0x109, 0, 0, {"byte5(0,9)", "image(" + s + ",102,501)", "palette(" + s + ",65,51)"}},
        {"byte 4", &xfn::set_player_byte4_image, 8, 0, 0, {"line(0,8)", "image(" + s + ",102,602)", "palette(" + s + ",65,62)"}},
        {"attribute", &xfn::set_player_attribute_image, 2, 0, 0, {"attribute(0,2,1)", "image(" + s + ",102,705)"}},
        {"value", &xfn::init_player_value_element, 5, 0, 0, {"value(0,5)", "number(" + el + ",16,3,10,2,255)"}},
        {"badge", &xfn::set_player_value_badge, 5, 0, 0,
         {"code(0,5)", "list image(" + s + ",119,33)", "palette(" + s + ",113,44)"}},
        {"shoot-out score", &xfn::init_shootout_score_element, 1, 0, 0, {"number(" + el + ",140,12,8,2,4)"}},
        {"member name", &xfn::init_team_member_name, 0xFE, 0, 0, {"name(" + el + ",0,-2,10,15,9)"}},
        {"level script", &xfn::start_player_level_script, 3, 0, 0,
         {"player(0,3)", "level(0x80180000,0)", "script(" + s + ",0x80222222)"}},
        {"entry model", &xfn::create_entry_model, 0x102, 0, 0, {"register", "model(2,7)"}},
        {"model place", &xfn::place_entry_model, 1, 0, 0,
         {"vec(0x80704000," + float_bits(-12.0f) + "," + float_bits(-7.0f) + "," + float_bits(-183.0f) + ")"}},
        {"model callback", &xfn::set_entry_model_callback, 1, 0, 0, {"instance script(0x80704000,0x80333333)"}},
        {"screen object", &xfn::create_entry_screen_object, 1, 0, 0,
         {"object(1,200,96)", "scale(0x80704000," + float_bits(0.02f) + "," + float_bits(0.02f) + "," +
                                  float_bits(0.02f) + ")"}},
    };
    for (const row& c : rows) {
        put_u16(last_result, static_cast<uint16_t>(c.result));
        put_u8(side_0 + 1, c.formation);
        put_u16(motion + 0x20, c.parameter);
        // The rows that place or script a model take it from this word, so it is set again for
        // each row and no row depends on the one before.
        put_u32(task + 0x60, model);
        EXPECT_EQ(run(*c.callback, sprite, motion), c.returns) << c.what;
        EXPECT_EQ(events.take(), c.expected) << c.what;
    }
    EXPECT_EQ(u32(task + 0x60), model);
    // The call log cannot show this bit, because the callback writes it straight into the model.
    EXPECT_EQ(u32(model + 0x74) & 1, 1u) << "the model callback's flag";
}

TEST_F(PageCallbacks, TheFirstVisitSpriteShowsDuringTheIntroduction) {
    events.add(fn::show_sprite, "show", 1);
    events.add(fn::hide_sprite, "hide", 1);
    events.add(fn::update_sprite, "update", 2);
    // The update is expected in both cases, so a hidden sprite still gets its update.
    for (const uint8_t intro : {uint8_t{1}, uint8_t{0}}) {
        put_u8(xram::match_day_intro.addr, intro);
        run(xfn::step_first_visit_sprite, task, sprite);
        EXPECT_EQ(events.take(), calls({std::string(intro ? "show" : "hide") + "(0x80703000)",
                                        "update(0x80703000,0x80703100)"}));
    }
}

// The page: its launcher, a page sprite that waits for A or B, and a sprite of the page that
// ends when the page closes, run by the task kernel.
class PagePanel : public PageCallbacks {
protected:
    // The page and its part have their own sprite and motion record, so an update line tells which
    // task ran.
    static constexpr uint32_t page_sprite = 0x80705000, page_motion = 0x80705100;
    static constexpr uint32_t part_sprite = 0x80706000, part_motion = 0x80706100;

    PagePanel() {
        put_u32(us_test::ram::game_state_pointer.addr, us::game_state_addr);
        put_u32(page_sprite + 0x38, page_motion);
        put_u32(part_sprite + 0x38, part_motion);
        events.add(fn::update_sprite, "update", 2);
        events.add(fn::start_fade_level_up, "fade up", 2);
        events.add(fn::free_task_block_chain, "free", 1);
        events.add(fn::create_child_sprite_ordered, "page", 3);
        events.add(fn::show_sprite, "show", 1);
        events.add(fn::hide_sprite, "hide", 1);
        // The ends log and idle the task: its object is a sprite here, not a block chain.
        for (const auto& [routine, name] : {std::pair{fn::end_current_task, "end"}, std::pair{fn::end_current_task_tree, "end tree"}}) {
            const std::string label = name;
            // The lambda writes the label to the log itself. Putting the idle step at + 0x0C of
            // the current task keeps an ended task from logging its end again in later frames.
            events.add(routine, label).does([this, label](uint8_t*, recomp_context*) {
                events.log.push_back(label);
                put_u32(u32(us_test::ram::current_task.addr) + 0x0C, fn::step_idle.addr.vram);
            });
        }
    }
    // The object is stored after the spawn but before a frame runs, so the step finds its sprite
    // at + 0x14 the first time it is called.
    uint32_t spawn_with(const us::routine_id& step, uint32_t object) {
        const uint32_t t = spawn(step);
        put_u32(t + 0x14, object);
        return t;
    }
    // The buttons stay as written until the next call, so passing 0 is what releases them.
    calls frame(uint16_t buttons) {
        put_u16(us::game_state_addr + 0x40, buttons);
        frames(1);
        return events.take();
    }
};

TEST_F(PagePanel, WaitsForConfirmThenTheFadeThenClosesTwoFramesAfterTheFlag) {
    put_u8(xram::hub_record_data + 0x39, 1);
    // The page's task is spawned second but logs first in a frame. The part can therefore end in
    // the very frame in which the page raises the flag.
    spawn_with(xfn::step_until_flag_1, part_sprite);
    spawn_with(xfn::step_wait_a_frame, page_sprite);
    const std::string page_update = "update(0x80705000,0x80705100)", part_update = "update(0x80706000,0x80706100)";
    EXPECT_EQ(frame(0), calls({page_update, part_update})) << "one frame";
    EXPECT_EQ(frame(0), calls({page_update, part_update})) << "waiting for A or B";
    // The press starts the fade, and the page is still updated in that frame.
    EXPECT_EQ(frame(0x4000), calls({"fade up(1,40)", page_update, part_update})) << "B";
    // While this status is set the page waits without an update, but the part goes on being
    // updated.
    put_u16(us_test::ram::fe_status.addr, 0x04);
    EXPECT_EQ(frame(0), calls({part_update})) << "the fade runs";
    // Once the status clears, the part frees its motion record and ends. The hub byte stays 1
    // through this frame and the next, and drops to 0 in the one after, together with the end of
    // the page's task tree.
    put_u16(us_test::ram::fe_status.addr, 0);
    EXPECT_EQ(frame(0), calls({"free(0x80706100)", "end"})) << "the flag ends the page's sprite";
    EXPECT_EQ(u8(xram::hub_record_data + 0x39), 1);
    EXPECT_EQ(frame(0), calls({}));
    EXPECT_EQ(u8(xram::hub_record_data + 0x39), 1);
    EXPECT_EQ(frame(0), calls({"end tree"}));
    EXPECT_EQ(u8(xram::hub_record_data + 0x39), 0) << "two frames after the flag";
}

TEST_F(PagePanel, TheLauncherOpensThePageOnceAndShowsWhileItIsOpen) {
    events.add(fn::create_sprite_task, "sprites", 1);
    const uint32_t t = spawn(xfn::start_page_sprite);
    frames(1);
    EXPECT_EQ(events.take(), calls({"sprites(0x8042DE04)"}));
    EXPECT_EQ(u32(t + 0x0C), xfn::idle_step_804210EC.addr.vram);
    // The sprite's alpha takes the low byte of the level, so 0x1A0 becomes 0xA0.
    put_u16(xram::fade_level.addr, 0x1A0);
    // Calls the step directly instead of through the kernel, so one call is one frame of the
    // launcher alone.
    const auto step = [this] {
        run(xfn::step_page_launcher, task, sprite);
        return events.take();
    };
    EXPECT_EQ(step(), calls({"hide(0x80703000)"}));
    // The first step with the byte set creates the page and shows the sprite; the second only
    // shows it, so an open page is not created twice.
    put_u8(xram::hub_record_data + 0x39, 1);
    EXPECT_EQ(step(), calls({"page(0x80703000,0x80703100,0x8042DDDC)", "show(0x80703000)"}));
    EXPECT_EQ(u8(sprite + 0x11), 0xA0);
    EXPECT_EQ(step(), calls({"show(0x80703000)"}));
    // Closing the page hides the launcher's sprite again and must leave the byte at 0x3A at 0.
    put_u8(xram::hub_record_data + 0x39, 0);
    EXPECT_EQ(step(), calls({"hide(0x80703000)"}));
    EXPECT_EQ(u8(xram::hub_record_data + 0x3A), 0);
}

} // namespace

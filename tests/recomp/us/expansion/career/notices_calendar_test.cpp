// The notice icons and the calendar as small task trees run by the front end's task kernel: the
// roots raise their one-frame flags before the children run, the icons redraw only after a
// change of the notice value, and the calendar images restart their turn-over scripts once per
// week advance.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "call_events.hpp"
#include "expansion/career/career_draws.hpp"
#include "expansion/career_test.hpp"
#include "us_common/addresses/expansion.hpp"

namespace {

using us_test::CareerTest;
namespace fn = us_test::fn;
namespace xfn = us_test::xfn;

using calls = std::vector<std::string>;

constexpr uint32_t turn_over = us::expansion::ram::calendar_turn_over.addr;
constexpr uint32_t notice_pictures = us::expansion::ram::notice_pictures, year_images = us::expansion::ram::year_images,
                   week_images = us::expansion::ram::week_images;
constexpr uint32_t root_sprite = 0x80710000, sprite_a = 0x80710100, sprite_b = 0x80710200, sprite_c = 0x80710300;

std::string hex(uint32_t v) { return us_test::hex_word(v); }

class NoticesCalendar : public CareerTest {
protected:
    NoticesCalendar() {
        load_career();
        run(xfn::init_hub_record);
        events.add(fn::update_sprite, "update", 1);
        events.add(xfn::set_fade_draw_mode, "fade mode", 1);
        events.add(xfn::set_alpha_from_fade, "alpha", 2);
        events.add(xfn::get_career_fade_level, "fade", 0, 0x70);
        events.add(fn::show_sprite, "show", 1);
        events.add(fn::hide_sprite, "hide", 1);
        events.add(fn::set_sprite_by_group_entry, "image", 3);
        events.add(fn::set_sprite_image, "picture", 3);
        events.add(fn::clear_sprite_word30, "clear", 1);
        events.add(fn::start_sprite_script, "script", 2);
        events.add(fn::start_sprite_motion_script, "motion", 3);
    }
    // The root's own lines, then each child's, by sprite.
    std::vector<std::string> of(const std::vector<std::string>& log, uint32_t sprite) {
        std::vector<std::string> mine;
        for (const std::string& line : log) {
            if (line.find(hex(sprite)) != std::string::npos) {
                mine.push_back(line);
            }
        }
        return mine;
    }
    us_test::Events events;
};

TEST_F(NoticesCalendar, IconsRedrawTheFrameAfterAChangeAndNinetyNineClearsThem) {
    for (uint32_t v = 0; v < 100; v++) {
        put_u16(notice_pictures + 2 * v, static_cast<uint16_t>(300 + v));
    }
    const uint32_t root = sprite_task(root_task, xfn::step_notice_watch, root_sprite);
    sprite_task(root, xfn::step_notice_icon_a, sprite_a);
    sprite_task(root, xfn::step_notice_icon_b, sprite_b);
    sprite_task(root, xfn::step_notice_icon_c, sprite_c);
    const std::string a = hex(sprite_a), b = hex(sprite_b), c = hex(sprite_c);
    const calls a_idle{"alpha(" + a + ",176)", "update(" + a + ")"};
    const calls b_idle{"fade mode(" + b + ")", "update(" + b + ")"};
    const calls c_idle{"fade mode(" + c + ")", "update(" + c + ")"};

    // The value the record starts with is no change.
    frames(1);
    calls log = events.take();
    EXPECT_EQ(of(log, sprite_a), a_idle);
    EXPECT_EQ(of(log, sprite_b), b_idle);
    EXPECT_EQ(of(log, sprite_c), c_idle);

    // A new value draws each icon in the same frame the root sees it, and only then.
    hub().half_5c() = 0x0105;
    frames(1);
    log = events.take();
    EXPECT_EQ(of(log, sprite_a), calls({"image(" + a + ",83,10)", "show(" + a + ")", "alpha(" + a + ",176)",
                                        "update(" + a + ")"}));
    EXPECT_EQ(of(log, sprite_b), calls({"image(" + b + ",83,8)", "show(" + b + ")", "fade mode(" + b + ")",
                                        "update(" + b + ")"}));
    EXPECT_EQ(of(log, sprite_c), calls({"image(" + c + ",83,9)", "show(" + c + ")", "picture(" + c + ",85,305)",
                                        "fade mode(" + c + ")", "update(" + c + ")"}))
        << "the picture goes by the low byte";
    EXPECT_EQ(hub().notice_seen(), 0x0105);
    frames(1);
    log = events.take();
    EXPECT_EQ(of(log, sprite_c), c_idle);

    // A script writing the value the icons show redraws nothing.
    hub().half_5c() = 0x0105;
    frames(1);
    log = events.take();
    EXPECT_EQ(of(log, sprite_a), a_idle);
    EXPECT_EQ(of(log, sprite_c), c_idle);
    EXPECT_EQ(hub().notice_changed(), 0);

    // 99: every icon is cleared, and icon c sets no picture.
    hub().half_5c() = 99;
    frames(1);
    log = events.take();
    for (const uint32_t s : {sprite_a, sprite_b, sprite_c}) {
        const calls mine = of(log, s);
        SCOPED_TRACE(hex(s));
        EXPECT_NE(std::find(mine.begin(), mine.end(), "clear(" + hex(s) + ")"), mine.end());
        EXPECT_EQ(std::count_if(mine.begin(), mine.end(), [](const std::string& l) { return l.rfind("picture", 0) == 0; }),
                  0);
    }
    EXPECT_EQ(run(xfn::get_notice_value), 99u);
}

TEST_F(NoticesCalendar, OneTurnOverPerWeekAdvanceAndTheImagesByDate) {
    const uint32_t root = sprite_task(root_task, xfn::step_calendar_panel, root_sprite);
    sprite_task(root, xfn::step_year_sprite, sprite_a);
    sprite_task(root, xfn::step_month_sprite, sprite_b);
    sprite_task(root, xfn::step_week_sprite, sprite_c);
    const std::string r = hex(root_sprite), a = hex(sprite_a), b = hex(sprite_b), c = hex(sprite_c);
    frames(1);
    calls log = events.take();
    EXPECT_EQ(of(log, root_sprite), calls({"show(" + r + ")", "update(" + r + ")"}));
    EXPECT_EQ(u8(root_sprite + 0x11), 0x70);
    EXPECT_EQ(of(log, sprite_a), calls({"fade mode(" + a + ")", "update(" + a + ")"}));

    // The week's advance asks once; the root starts its motion and the three images restart
    // their scripts in that frame, and nothing more in the next.
    run(xfn::set_hub_half_5a);
    frames(1);
    log = events.take();
    EXPECT_EQ(of(log, root_sprite), calls({"motion(" + r + ",0x8042B660,0)", "show(" + r + ")", "update(" + r + ")"}));
    EXPECT_EQ(of(log, sprite_a), calls({"script(" + a + ",0x80428464)", "fade mode(" + a + ")", "update(" + a + ")"}));
    EXPECT_EQ(of(log, sprite_b), calls({"script(" + b + ",0x8042847C)", "fade mode(" + b + ")", "update(" + b + ")"}));
    EXPECT_EQ(of(log, sprite_c), calls({"script(" + c + ",0x804284A8)", "fade mode(" + c + ")", "update(" + c + ")"}));
    EXPECT_EQ(u8(turn_over), 1);
    EXPECT_EQ(hub().half_5a(), 0);
    frames(1);
    log = events.take();
    EXPECT_EQ(of(log, sprite_b), calls({"fade mode(" + b + ")", "update(" + b + ")"}));
    EXPECT_EQ(u8(turn_over), 0);

    // Hidden while the hub byte says so.
    hub().byte_58() = 1;
    frames(1);
    EXPECT_EQ(of(events.take(), root_sprite), calls({"hide(" + r + ")", "update(" + r + ")"}));

    // The images: year and week through their tables, the month from entry 50.
    put_u16(year_images + 2 * 3, 77);
    put_u16(week_images + 2 * 2, 62);
    career().season() = 3;
    career().month() = 11;
    career().week() = 2;
    run(xfn::set_year_image, sprite_a, sprite_a + 0x40);
    run(xfn::set_month_image, sprite_a, sprite_a + 0x40);
    run(xfn::set_week_image, sprite_a, sprite_a + 0x40);
    EXPECT_EQ(events.take(), calls({"image(" + a + ",119,77)", "image(" + a + ",119,61)", "image(" + a + ",119,62)"}));
}

TEST_F(NoticesCalendar, TasksCreateTheirTreesAndThePlainStepsFollowTheFade) {
    events.add(fn::create_sprite_task, "sprite task", 1);
    const uint32_t notices = spawn(xfn::start_notice_panel);
    const uint32_t calendar = spawn(xfn::start_calendar_panel);
    frames(1);
    EXPECT_EQ(events.take(), calls({"sprite task(0x8042B618)", "sprite task(0x8042B53C)"}));
    EXPECT_EQ(u32(notices + 0x0C), xfn::idle_step_80419CA0.addr.vram);
    EXPECT_EQ(u32(calendar + 0x0C), xfn::idle_step_80419FF0.addr.vram);
    put_u32(sprite_a + 0x38, sprite_a + 0x40);
    const std::string a = hex(sprite_a);
    for (const us::routine_id* step : {&xfn::step_fade_mode_a, &xfn::step_fade_mode_b, &xfn::step_fade_mode_c}) {
        run(*step, 0x80712000, sprite_a);
        EXPECT_EQ(events.take(), calls({"fade mode(" + a + ")", "update(" + a + ")"})) << step->name;
    }
}

} // namespace

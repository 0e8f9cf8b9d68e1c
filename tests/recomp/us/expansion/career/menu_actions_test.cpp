// The week's menu choice turned into what the week does, for every id against the rules; the
// refusal tests and their order with scripted draws; the special-item question; trainings
// turned into training 10; the panel chains over the real fade and hub bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "call_events.hpp"
#include "expansion/career/career_draws.hpp"
#include "expansion/career_test.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/expansion.hpp"
#include "us_common/addresses/frontend.hpp"

namespace {

using us_test::CareerTest;
namespace xfn = us_test::xfn;

// Guest addresses that the numeric offsets below are added to: h and g work on base, while the
// choice and the panel bytes sit at menu_at and hub_at.
constexpr uint32_t base = us::created_player_record_addr;
constexpr uint32_t menu_at = us::expansion::ram::hub_menu_data;
constexpr uint32_t hub_at = us::expansion::ram::hub_record_data;

std::string hex(uint32_t v) { return us_test::hex_word(v); }

// Shared setup for the tests: a loaded career with the menu and hub records run through their own
// init routines, then text tables filled with recognisable pointers. It must finish before record
// adds its recorders.
class MenuActions : public CareerTest {
protected:
    MenuActions() {
        load_career();
        run(xfn::init_hub_menu);
        run(xfn::init_hub_record);
        // Entry i belongs to training id 10 + i, and each gets its own address, so a logged start
        // names its entry: id 12 must give 0x80540012.
        for (uint32_t i = 0; i < 11; i++) {
            put_u32(us::expansion::ram::training_texts + 4 * i, 0x80540000 + 0x10 + i);
        }
        // Indexes 0 to 8 serve ids 23 to 31 and 10 to 17 serve ids 38 to 45. The distinct values
        // expose a lookup that is off by one.
        for (uint32_t i = 0; i < 18; i++) {
            put_u32(us::expansion::ram::activity_texts + 4 * i, 0x80550000 + i);
        }
    }
    // The cast keeps the low 16 bits, so a negative such as -4 is stored as 0xFFFC and g reads it
    // back as -4.
    void h(uint32_t off, int v) { put_u16(base + off, static_cast<uint16_t>(v)); }
    int16_t g(uint32_t off) const { return s16(base + off); }
    // A pending choice needs both writes. With the byte at +6 left at 0 the resolution ignores the
    // id, as the end of EveryIdByItsCategory checks.
    void choose(uint16_t id) {
        put_u16(menu_at + 4, id);
        put_u8(menu_at + 6, 1);
    }
    // Recorders of what the resolution starts; added after the sections are loaded.
    void record(us_test::Events& e, int special_state = -1) {
        e.add(xfn::start_script, "start", 1);
        e.add(xfn::set_script_log_echo, "echo", 1);
        e.add(us::frontend::fn::set_next_step, "next", 1);
        e.add(xfn::try_week_event, "event", 1);
        e.add(xfn::roll_dismissal, "dismissal");
        e.add(xfn::run_training, "train", 1);
        // The last argument is the state the routine reports. With -1 a training goes on as usual,
        // while 4 brings up the question instead.
        e.add(xfn::get_special_item_state, "special", 1, static_cast<uint32_t>(special_state));
    }
    // script queues the values for coming draws, left counts those not yet used, and ranges keeps
    // the range asked for by each draw.
    us_test::ScriptedDraws draws;
};

// What one choice does by the rules, with every acceptance test passing without a draw.
std::vector<std::string> expected_for(int id, bool& tires) {
    // Common tail of a choice that just shows a text: start it, turn the echo on, then set the
    // next step.
    const auto text = [](uint32_t t) {
        return std::vector<std::string>{"start(" + hex(t) + ")", "echo(1)", "next(0x80411D90)"};
    };
    // Expected for every id, even one that does nothing else, because the echo is switched off
    // before the choice is looked at.
    std::vector<std::string> out{"echo(0)"};
    const auto add = [&out](const std::vector<std::string>& more) { out.insert(out.end(), more.begin(), more.end()); };
    tires = false;
    if (id >= 10 && id <= 20) {
        // Order matters here: the item state, the week event and the dismissal roll come before
        // the training text, and the training itself runs after it. Trainings leave tires false.
        add({"special(" + std::to_string(id) + ")", "event(" + std::to_string(id) + ")", "dismissal",
             "start(" + hex(0x80540010 + id - 10) + ")", "echo(1)", "train(" + std::to_string(id) + ")",
             "next(0x80411D90)"});
    } else if ((id >= 23 && id <= 25) || (id >= 27 && id <= 31) || (id >= 38 && id <= 45)) {
        tires = true;
        // The two id ranges share one table without a gap of six: 31 reads index 8 and 39 reads
        // index 11. Id 38 takes its own text instead of index 10.
        const uint32_t t = id == 38 ? us::expansion::ram::action_38_text : 0x80550000 + (id < 32 ? id - 23 : id - 28);
        add({"start(" + hex(t) + ")", "echo(1)", "next(0x80411D90)"});
    } else {
        switch (id) {
        case 1:
            tires = true;
            add(text(us::expansion::ram::action_1_text));
            break;
        case 4: add({"next(0x80411754)"}); break;
        case 6:
            tires = true;
            add(text(us::expansion::ram::action_6_text));
            break;
        case 7:
            tires = true;
            add(text(us::expansion::ram::action_7_text));
            break;
        case 8:
            tires = true;
            // Ids 8 and 9 start two scripts in a row, first their own and then the text of id 22,
            // so two start events are expected.
            add({"start(0x8042E210)"});
            add(text(us::expansion::ram::action_22_text));
            break;
        case 9:
            tires = true;
            add({"start(0x8042E214)"});
            add(text(us::expansion::ram::action_22_text));
            break;
        case 21: add({"next(0x80411CB8)"}); break;
        case 22:
            tires = true;
            add(text(us::expansion::ram::action_22_text));
            break;
        case 33: case 34: add({"next(0x804115E8)"}); break;
        case 35: add({"next(0x8041184C)"}); break;
        case 98:
            add(text(us::expansion::ram::action_98_text));
            break;
        // Ids without a case, such as 0, 26, 32 and 99, leave only echo(0) and do not tire.
        default: break;
        }
    }
    return out;
}

TEST_F(MenuActions, EveryIdByItsCategory) {
    for (int id = 0; id < 100; id++) {
        // 0 marks a training, 2 an activity with a table text, and 99 everything else. Ids 26 and
        // 32 lie in the gaps and so give 99.
        const int expected_category = id >= 10 && id <= 20 ? 0
                                      : (id >= 23 && id <= 25) || (id >= 27 && id <= 31) || (id >= 38 && id <= 45) ? 2
                                                                                                                   : 99;
        EXPECT_EQ(run<uint32_t>(xfn::func_80411408_ovl_519050, id), static_cast<uint32_t>(expected_category)) << id;
    }
    us_test::Events events;
    record(events);
    h(0x2B2, 0); // the acceptance tests pass without a draw
    h(0x2B4, 0);
    h(0x28E, 0);
    // From 80 upwards trainings 15 to 17 keep their id without a draw, so 200 keeps the draw list
    // empty and the logged train id equal to the choice.
    h(0x338, 200);
    for (int id = 0; id < 100; id++) {
        SCOPED_TRACE("id " + std::to_string(id));
        // Refilled for each id with values that differ from the expected results, so a field that
        // was never written cannot pass by chance.
        h(0x1CE, 10);
        h(0x438, 7);
        h(0x43C, 5);
        h(0x440, 2);
        h(0x43A, 3);
        choose(static_cast<uint16_t>(id));
        run(xfn::func_804110AC_ovl_519050);
        bool tires = false;
        EXPECT_EQ(events.take(), expected_for(id, tires));
        EXPECT_EQ(g(0x1CE), tires ? 9 : 10);
        // Starting from 7, the field must end at 1 after a training and at 0 after any other id,
        // so it is rewritten on both paths.
        EXPECT_EQ(g(0x438), id >= 10 && id <= 20 ? 1 : 0);
        EXPECT_EQ(g(0x43C), -1);
        EXPECT_EQ(g(0x440), 0);
        EXPECT_EQ(g(0x43A), 0);
        EXPECT_EQ(u16(menu_at + 4), 99) << "the choice is consumed";
        EXPECT_EQ(u8(menu_at + 6), 0);
        EXPECT_TRUE(draws.ranges.empty());
    }
    // No choice yet: only the notes of the week are reset.
    h(0x43C, 5);
    // Id 12 would start a training if it were taken. It has to stay in place here, not turn into
    // 99.
    put_u16(menu_at + 4, 12);
    put_u8(menu_at + 6, 0);
    run(xfn::func_804110AC_ovl_519050);
    EXPECT_EQ(events.take(), std::vector<std::string>{"echo(0)"});
    EXPECT_EQ(g(0x43C), -1);
    EXPECT_EQ(u16(menu_at + 4), 12);
}

TEST_F(MenuActions, RefusalsInTheirOrder) {
    us_test::Events events;
    record(events);
    // Nonzero values make the acceptance tests draw, unlike the zeros used in the test above.
    h(0x2B2, 1);
    h(0x2B4, 1);
    h(0x28E, 1);
    h(0x338, 200);
    struct row {
        const char* what;
        // The first four go into the record before the choice, script feeds the draws, and refusal
        // is the text expected to start.
        int special, watch, month, week;
        std::vector<uint16_t> script;
        uint32_t refusal; // 0 = trained
    };
    // A draw of 29 refuses and 30 passes. When the first test is freed it takes no draw, so the
    // single 0 reaches the second test and that test's text appears.
    const std::vector<row> rows{
        {"first test refuses", 0, 0, 5, 0, {29}, us::expansion::ram::action_refused_text},
        {"second test refuses", 0, 0, 5, 0, {30, 29}, us::expansion::ram::training_a_refused_text},
        {"third test refuses", 0, 0, 5, 0, {99, 30, 0}, us::expansion::ram::training_b_refused_text},
        {"all pass", 0, 0, 5, 0, {30, 30, 30}, 0},
        {"watched index 3 frees the first test", 0, 3, 5, 0, {0}, us::expansion::ram::training_a_refused_text},
        {"month 2 week 1 frees the first test", 0, 0, 2, 1, {0}, us::expansion::ram::training_a_refused_text},
        {"the flag passes all three", 2, 0, 5, 0, {}, 0},
    };
    for (const row& c : rows) {
        SCOPED_TRACE(c.what);
        h(0x1CA, c.special);
        h(0x32A, c.watch);
        h(0x1BE, c.month);
        h(0x1C0, c.week);
        h(0x1CE, 10);
        h(0x438, 0);
        draws.script(c.script);
        choose(12);
        run(xfn::func_804110AC_ovl_519050);
        const std::vector<std::string> log = events.take();
        // Shows that every scripted draw was used, so a test that should draw was not skipped.
        EXPECT_EQ(draws.left(), 0u);
        EXPECT_EQ(g(0x1CE), 10) << "a training does not tire";
        if (c.refusal != 0) {
            // A refused training logs no special, event or dismissal, so the acceptance tests must
            // come before all of those.
            EXPECT_EQ(log, (std::vector<std::string>{"echo(0)", "start(" + hex(c.refusal) + ")", "echo(1)",
                                                     "next(0x80411D90)"}));
            EXPECT_EQ(g(0x438), 0);
        } else {
            EXPECT_EQ(g(0x438), 1);
            // Only the training call is looked for, since the full order is already compared for
            // every id in EveryIdByItsCategory.
            EXPECT_NE(std::find(log.begin(), log.end(), "train(12)"), log.end());
        }
    }
    // An activity refused by the first test tires all the same.
    h(0x1CA, 0);
    // The last row left 0x1CA at 2, which would pass the choice without a draw. It is cleared
    // along with the other conditions so that the scripted 0 is used.
    h(0x32A, 0);
    h(0x1BE, 5);
    h(0x1CE, 10);
    draws.script({0});
    choose(1);
    run(xfn::func_804110AC_ovl_519050);
    EXPECT_EQ(events.take(), (std::vector<std::string>{"echo(0)", "start(0x8042E218)", "echo(1)", "next(0x80411D90)"}));
    EXPECT_EQ(g(0x1CE), 9);
}

TEST_F(MenuActions, SpecialItemQuestionInsteadOfTheTraining) {
    us_test::Events events;
    record(events, 4);
    h(0x2B2, 0);
    h(0x2B4, 0);
    h(0x28E, 0);
    // Set to a nonzero value so that the clearing checked at the end is visible.
    h(0x3AA, 9);
    choose(14);
    run(xfn::func_804110AC_ovl_519050);
    // The echo comes before the start here, the reverse of the usual order, and the week event,
    // dismissal roll and training are all absent.
    EXPECT_EQ(events.take(), (std::vector<std::string>{"echo(0)", "special(14)", "echo(1)", "start(0x8042E204)",
                                                       "next(0x804119B8)"}));
    // The reported state 4 is kept in two places, the week position word and the player record.
    // 0x438 is already 1 although no training has run.
    EXPECT_EQ(u16(us::expansion::ram::week_position_class.addr), 4);
    EXPECT_EQ(g(0x424), 4);
    EXPECT_EQ(g(0x438), 1);
    EXPECT_EQ(g(0x3AA), 0);
}

TEST_F(MenuActions, TrainingsFifteenToSeventeenMayTurnIntoTen) {
    us_test::Events events;
    // Only these three are recorded because start_training_script is called directly, without the
    // menu choice or the acceptance tests.
    events.add(xfn::start_script, "start", 1);
    events.add(xfn::set_script_log_echo, "echo", 1);
    events.add(xfn::run_training, "train", 1);
    struct row {
        int id, statistic;
        std::vector<uint16_t> script;
        int trained, replaced;
    };
    // For ids 15 to 17 a statistic below 80 causes one draw, and a value below 40 changes the
    // training to 10: 39 replaces, 40 does not. At 80 no draw happens, and ids 14, 18 and 20 do
    // not draw even at low values.
    const std::vector<row> rows{
        {15, 79, {39}, 10, 1}, {16, 0, {40}, 16, 0}, {17, 79, {0}, 10, 1}, {17, 80, {}, 17, 0},
        {14, 0, {}, 14, 0},    {18, 0, {}, 18, 0},   {20, 10, {}, 20, 0},
    };
    for (const row& c : rows) {
        h(0x338, c.statistic);
        // Starting at 7 shows that the replaced mark is written both ways, to 1 and to 0.
        h(0x43E, 7);
        draws.script(c.script);
        run(xfn::start_training_script, c.id);
        // The text follows the chosen id even when the training is replaced: id 15 with a draw of
        // 39 starts 0x80540015 but runs train(10).
        EXPECT_EQ(events.take(), (std::vector<std::string>{"start(" + hex(0x80540010 + c.id - 10) + ")", "echo(1)",
                                                           "train(" + std::to_string(c.trained) + ")"}))
            << c.id << " at " << c.statistic;
        EXPECT_EQ(g(0x43E), c.replaced);
        EXPECT_EQ(draws.ranges, std::vector<uint16_t>(c.script.size(), 100));
    }
}

TEST_F(MenuActions, FatigueFallsToThree) {
    // Values of 3 and more lose one, so 2 is the lowest result of a decrease. 2, 0 and -4 stay as
    // they are, which means smaller values are not raised to the floor.
    for (const auto& [before, after] : std::vector<std::pair<int, int>>{{10, 9}, {3, 2}, {2, 2}, {0, 0}, {-4, -4}}) {
        h(0x1CE, before);
        run(xfn::decrement_fatigue);
        EXPECT_EQ(g(0x1CE), after) << before;
    }
}

TEST_F(MenuActions, PanelChainsDimOpenWaitAndBrighten) {
    // One panel's routines and its differences: covered lists the hub bytes set while it is open,
    // shown adds style(1) and byte 0x47, doubled switches the front end flag, and speaker makes
    // closing call speaker(0) in place of style(0).
    struct chain {
        const char* name;
        const us::routine_id &open, &wait, &fade_in;
        uint32_t open_byte;
        std::vector<uint32_t> covered;
        bool shown, doubled, speaker;
    };
    const std::vector<chain> chains{
        {"album", xfn::open_album_panel, xfn::wait_album_closed, xfn::fade_in_after_album, 0x32,
         {0x48, 0x4A, 0x4C, 0x50, 0x58}, true, true, false},
        {"report", xfn::open_report_panel, xfn::wait_report_closed, xfn::fade_in_after_report, 0x34, {0x48, 0x58},
         false, false, true},
        {"settings", xfn::open_settings_panel, xfn::wait_settings_closed, xfn::fade_in_after_settings, 0x36,
         {0x46, 0x48, 0x4A, 0x4C, 0x50, 0x58}, true, false, false},
    };
    // Every byte that some panel covers, so the checks also catch a byte set by the wrong panel,
    // such as 0x46 for the album.
    const std::vector<uint32_t> all{0x46, 0x48, 0x4A, 0x4C, 0x50, 0x58};
    for (const chain& c : chains) {
        SCOPED_TRACE(c.name);
        us_test::Events events;
        events.add(us::frontend::fn::set_next_step, "next", 1);
        events.add(xfn::set_speaker, "speaker", 1);
        events.add(xfn::set_script_window_style, "style", 1);
        events.add(us::engine::fn::set_front_end_flag_08, "double");
        events.add(us::engine::fn::clear_flag80148100_bit08, "single");
        events.add(xfn::reset_script_runner, "reset");
        for (const uint32_t b : all) {
            put_u8(hub_at + b, 0);
        }
        put_u8(hub_at + 0x47, 0);
        put_u8(menu_at + 7, 0);
        // Each chain must begin at full level, otherwise the count of seven dimming frames would
        // not hold.
        run(xfn::set_fade_level_full);
        int frames = 0;
        std::vector<std::string> log;
        // The open routine is run once per frame and logs nothing while dimming. The limit of 50
        // turns a fade that never ends into a failed count instead of a hang.
        while (log.empty() && frames < 50) {
            run(c.open);
            frames++;
            log = events.take();
            if (log.empty()) {
                EXPECT_EQ(u8(hub_at + c.open_byte), 0) << "not open before the screen is dark";
            }
        }
        EXPECT_EQ(frames, 7) << "dimmed in 7 frames";
        std::vector<std::string> opened;
        if (c.shown) {
            opened.push_back("style(1)");
        }
        if (c.doubled) {
            opened.push_back("double");
        }
        opened.push_back("reset");
        // The routines are linked through the next step, so the address must be that of the wait
        // routine. The recorder only logs it, and the test runs that routine itself.
        opened.push_back("next(" + hex(c.wait.addr.vram) + ")");
        EXPECT_EQ(log, opened);
        EXPECT_EQ(u8(hub_at + c.open_byte), 1);
        EXPECT_EQ(u8(hub_at + 0x47), c.shown ? 1 : 0);
        for (const uint32_t b : all) {
            const bool covered = std::find(c.covered.begin(), c.covered.end(), b) != c.covered.end();
            EXPECT_EQ(u8(hub_at + b), covered ? 1 : 0) << "byte " << b;
        }
        // The panel task clears its byte when the user closes it.
        run(c.wait);
        // With the open byte still 1, waiting must do nothing at all.
        EXPECT_TRUE(events.take().empty());
        // Stands in for the panel task, which does not run here.
        put_u8(hub_at + c.open_byte, 0);
        run(c.wait);
        std::vector<std::string> closed;
        closed.push_back(c.speaker ? "speaker(0)" : "style(0)");
        closed.push_back("reset");
        if (c.doubled) {
            closed.push_back("single");
        }
        closed.push_back("next(" + hex(c.fade_in.addr.vram) + ")");
        EXPECT_EQ(events.take(), closed);
        for (const uint32_t b : all) {
            EXPECT_EQ(u8(hub_at + b), 0) << "byte " << b;
        }
        EXPECT_EQ(u8(menu_at + 7), 1) << "the menu may come back";
        frames = 0;
        // The comma expression takes the events before each test of the loop, so the frame that
        // sets the next step is counted and its log is kept. The fade starts from the dark level
        // left by opening.
        while (log = events.take(), log.empty() && frames < 50) {
            run(c.fade_in);
            frames++;
        }
        // All three chains return to the same step, whichever panel was open.
        EXPECT_EQ(log, std::vector<std::string>{"next(0x80411064)"});
        EXPECT_EQ(frames, 7);
    }
}

} // namespace

// The match-day screen as frame tables: the screen task runs through the task kernel from its
// entry, the texts are scripts whose run the test times, the screen's neighbours are recorders,
// and the screen entry and exit effects hand over at once. Before a match: introduction (which B
// leaves), talk, match set-up and hand-over; after it: the match recorded and rated, the result
// script by win, draw or loss, and the exit.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <map>
#include <random>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "call_events.hpp"
#include "expansion/career/career_draws.hpp"
#include "expansion/career/match_day_neighbours.hpp"
#include "expansion/career_test.hpp"
#include "support/routine_stub.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/expansion.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/teams.hpp"

namespace {

using us_test::CareerTest;
using us_test::hex_word;
namespace fn = us_test::fn;
namespace xfn = us_test::xfn;
namespace xram = us_test::xram;

using calls = std::vector<std::string>;

constexpr uint32_t base = us::created_player_record_addr;
constexpr uint32_t position = base + 0x36, stage = base + 0x448, last_result = base + 0x44A;
constexpr uint32_t counter = base + 0x412, played = base + 0x380, rating = base + 0x466;
constexpr uint32_t after_match = xram::match_day_after_match.addr, intro = xram::match_day_intro.addr;
constexpr uint32_t entry_kind = us::frontend::ram::hub_entry_kind.addr, match_kind = us::engine::ram::sub_mode.addr,
                   slot = xram::chosen_slot.addr, career_flag_a = xram::career_flag_a.addr;
constexpr uint32_t flag_a = us::match::ram::featured_rating_result.addr,
                   flag_b = us::match::ram::featured_foul_result.addr,
                   variant_byte = us::scene3d::ram::match_variant.addr, switch_2d = xram::match_day_2d_switch.addr;
constexpr uint32_t side0 = us::ram::team_records.addr, side1 = 0x801A92B4;
constexpr uint32_t hub_up = xram::hub_record_data + 0x38, answer = xram::hub_record_data + 0x40;
constexpr uint16_t button_b = 0x4000;

std::string script(uint32_t at) { return "script(" + hex_word(at) + ")"; }
std::string sprites(uint32_t at) { return "sprites(" + hex_word(at) + ")"; }

class MatchDay : public CareerTest {
protected:
    // With `game_decides`, the decided result and the event list come from the game's own
    // routines and random draws rather than recorders.
    explicit MatchDay(bool game_decides = false) {
        load_career();
        put_u32(xram::hub_record_pointer.addr, xram::hub_record_data);
        us_test::add_match_day_neighbours(events);
        for (const auto& [id, name, args] : std::vector<std::tuple<const us::routine_id*, const char*, unsigned>>{
                 {&xfn::set_script_log_echo, "echo", 1}, {&xfn::set_script_window_style, "style", 1},
                 {&fn::leave_career_mode, "leave", 0}}) {
            events.add(*id, name, args);
        }
        if (!game_decides) {
            events.add(xfn::preset_match_result, "preset");
            events.add(xfn::plan_next_match, "plan");
        }
        events.add(xfn::start_script_runner, "child 3");
        // The entry effect hands over to its step at once; the exits end the screen task's steps.
        stub(fn::begin_screen_entry, [this](recomp_context* ctx) {
            log("entry(" + hex_word(static_cast<uint32_t>(ctx->r4)) + "," + std::to_string(ctx->r5) + ")");
            set_step(static_cast<uint32_t>(ctx->r4));
        });
        stub(fn::begin_screen_exit, [this](recomp_context* ctx) {
            log("exit(" + std::to_string(ctx->r4) + ")");
            set_step(fn::step_idle.addr.vram);
        });
        stub(fn::begin_front_end_exit_kind_0, [this](recomp_context*) {
            log("to the match");
            set_step(fn::step_idle.addr.vram);
        });
        stub(xfn::start_script, [this](recomp_context* ctx) {
            log(script(static_cast<uint32_t>(ctx->r4)));
            script_left = script_frames;
        });
        stub(xfn::script_running, [this](recomp_context* ctx) {
            ctx->r2 = script_left > 0 ? 1 : 0;
            script_left -= script_left > 0 ? 1 : 0;
        });
        stub(xfn::get_pad_a19c, [this](recomp_context* ctx) {
            ctx->r2 = pads.count(frame) ? pads[frame] : 0;
        });
        // The match evaluation reads the weighted list of the player's position: an empty one.
        put_u16(position, 2);
        us_test::put_match_day_tables(rdram);
    }

    void stub(const us::routine_id& id, std::function<void(recomp_context*)> body) {
        stubs_.push_back(std::make_unique<support::RoutineStub>(
            id, [body](uint8_t*, recomp_context* ctx) { body(ctx); }));
    }
    void log(const std::string& s) { events.log.push_back(s); }
    void set_step(uint32_t step) { put_u32(u32(us_test::ram::current_task.addr) + 0x0C, step); }

    // Frames from the entry: the screen's calls of each frame (the children's steps left out)
    // and, for the frame the children first run in, their order.
    std::map<int, calls> run_screen(const us::routine_id& entry, int n) {
        // A fresh task list: no screen or child task of an earlier run is left.
        put_u32(us_test::ram::fe_task_list_head.addr, root_task);
        run(fn::init_fe_task_pool, fn::step_idle);
        run(fn::reset_block_pools);
        put_u32(us_test::ram::current_task.addr, root_task);
        children_order.clear();
        intro_by_frame.clear();
        hub_up_by_frame.clear();
        spawn(entry);
        std::map<int, calls> out;
        for (frame = 0; frame < n; frame++) {
            frames(1);
            const calls screen = events.take_without_children(children_order, 4);
            if (!screen.empty()) {
                out[frame] = screen;
            }
            intro_by_frame.push_back(u8(intro));
            hub_up_by_frame.push_back(u8(hub_up));
        }
        return out;
    }

    // The frames common to both entries: three file lists six frames apart, the set-up, then
    // the screen five frames after its pre-entry.
    std::map<int, calls> loading(const calls& pre_entry, const calls& begin) {
        std::map<int, calls> m{
            {1, {"queue(" + hex_word(xram::career_files_base) + ")"}},
            {7, {"queue(" + hex_word(xram::career_files_40000) + ")"}},
            {13, {"queue(0x80620000)"}},
            {19,
             {"reset side", "reset screen(0x80429854)", "repeat(3840,18,4)", "init screen", "reset models", "model 457",
              "lod(0)", "colour(255,255,255)"}},
            {32, begin},
        };
        if (!pre_entry.empty()) {
            m[27] = pre_entry;
        }
        return m;
    }

    us_test::Events events;
    std::map<int, uint16_t> pads;
    int frame = 0, script_frames = 2, script_left = 0;
    calls children_order;
    std::vector<int> intro_by_frame, hub_up_by_frame;

private:
    std::vector<std::unique_ptr<support::RoutineStub>> stubs_;
};

TEST_F(MatchDay, BeforeTheMatchIntroductionTalkAndHandOver) {
    struct row {
        const char* what;
        int answer, talks_before, talks_after, flag_a_career, kind_after, entry_kind_after;
    };
    for (const row& c : std::vector<row>{
             {"first answer: played normally", 0, 0, 1, 0, 0, 4},
             {"another answer: decided in advance", 2, 0, 1, 0, 1, 4},
             {"answer -1 decides too", -1, 30, 31, 0, 1, 4},
             {"counter kept at 31", 1, 31, 31, 0, 1, 4},
             {"career flag A set: closing script next", 0, 5, 6, 1, 0, 1},
         }) {
        SCOPED_TRACE(c.what);
        put_u16(answer, static_cast<uint16_t>(c.answer));
        put_u16(counter, static_cast<uint16_t>(c.talks_before));
        put_u8(career_flag_a, static_cast<uint8_t>(c.flag_a_career));
        put_u8(slot, 2);
        put_u8(flag_a, 1);
        put_u8(flag_b, 1);
        put_u8(variant_byte, 9);
        put_u16(match_kind, 7);
        put_u16(entry_kind, 0);
        put_u8(after_match, 1);
        std::map<int, calls> expected = loading({}, {"echo(0)", sprites(xram::match_day_sprites),
                                                     sprites(xram::match_day_before_sprites), "entry(0x8042025C,40)"});
        expected[33] = {"style(0)", script(xram::match_day_intro_script)};
        expected[37] = {"style(0)", script(xram::match_day_talk_script)};
        expected[40] = c.answer != 0 ? calls{"transition(1,16)", "preset", "plan", "mark(2)"}
                                     : calls{"transition(1,16)", "mark(2)"};
        expected[45] = {"leave", "to the match"};
        EXPECT_EQ(run_screen(xfn::enter_match_day, 50), expected);
        EXPECT_EQ(children_order, calls({"child 3", "child 2", "child 1", "child 0"}))
            << "the script runner first, the speaker icon last";
        EXPECT_EQ(u8(after_match), 0);
        // The introduction byte holds until the introduction has ended (frame 36).
        EXPECT_EQ(intro_by_frame[35], 1);
        EXPECT_EQ(intro_by_frame[36], 0);
        // The screen is up from the set-up until it hands over.
        EXPECT_EQ(hub_up_by_frame[18], 0);
        EXPECT_EQ(hub_up_by_frame[19], 1);
        EXPECT_EQ(hub_up_by_frame[44], 1);
        EXPECT_EQ(hub_up_by_frame[45], 0);
        EXPECT_EQ(u8(switch_2d), 1);
        EXPECT_EQ(u16(counter), c.talks_after);
        EXPECT_EQ(u16(match_kind), c.kind_after);
        EXPECT_EQ(u8(variant_byte), c.answer != 0 ? 0 : 9);
        EXPECT_EQ(u16(entry_kind), c.entry_kind_after);
        EXPECT_EQ(u8(flag_a), 0);
        EXPECT_EQ(u8(flag_b), 0);
    }
}

TEST_F(MatchDay, BDuringTheIntroductionLeavesWithoutTalkOrMatch) {
    // The introduction starts in frame 33 and runs in 34 and 35; 36 is its last frame.
    for (const int pressed : {34, 35, 36}) {
        SCOPED_TRACE(pressed);
        pads = {{pressed, button_b}, {pressed - 1, 0x8000}};
        put_u16(counter, 4);
        put_u16(match_kind, 7);
        std::map<int, calls> screen = run_screen(xfn::enter_match_day, 44);
        EXPECT_EQ(screen[pressed], calls({"exit(0)"}));
        EXPECT_EQ(screen.rbegin()->first, pressed) << "nothing after the exit";
        EXPECT_EQ(intro_by_frame.back(), 1);
        EXPECT_EQ(u16(counter), 4);
        EXPECT_EQ(u16(match_kind), 7);
    }
}

TEST_F(MatchDay, AfterTheMatchRecordRateAndResultScript) {
    struct row {
        const char* what;
        int g0, g1, h0, h1, result;
        uint32_t result_script;
    };
    for (const row& c : std::vector<row>{
             {"won", 2, 1, 0, 0, 1, xram::match_won_script},
             {"drawn", 1, 1, 0, 0, 0, xram::match_drawn_script},
             {"lost", 0, 1, 0, 0, 2, xram::match_lost_script},
             {"lost on the shoot-out", 1, 1, 4, 5, 2, xram::match_lost_script},
             {"won on the shoot-out", 1, 1, 5, 4, 1, xram::match_won_script},
         }) {
        SCOPED_TRACE(c.what);
        put_u16(side0 + 0x0C, static_cast<uint16_t>(c.g0));
        put_u16(side1 + 0x0C, static_cast<uint16_t>(c.g1));
        put_u16(side0 + 0x0E, static_cast<uint16_t>(c.h0));
        put_u16(side1 + 0x0E, static_cast<uint16_t>(c.h1));
        put_u16(match_kind, 0);
        put_u8(flag_a, 0);
        put_u8(flag_b, 0);
        put_u16(stage, 1);
        put_u16(played, 3);
        put_u16(counter, 6);
        put_u8(intro, 1);
        const bool shootout = c.h0 != 0 || c.h1 != 0;
        calls begin{"echo(0)", sprites(xram::match_day_sprites), sprites(xram::match_day_after_sprites)};
        if (shootout) {
            begin.push_back(sprites(xram::match_day_shootout_sprites));
        }
        begin.push_back("entry(0x80420A78,40)");
        std::map<int, calls> expected = loading({"sound(32)"}, begin);
        expected[33] = {"style(0)", script(c.result_script)};
        expected[36] = {"transition(1,16)", "exit(0)"};
        EXPECT_EQ(run_screen(xfn::enter_match_day_after_match, 40), expected);
        // Recorded and rated on entry.
        EXPECT_EQ(u16(played), 4);
        EXPECT_EQ(s16(last_result), c.result);
        const int by_result = c.result == 1 ? (shootout ? 12 : 15) : c.result == 2 ? (shootout ? 5 : 2) : 10;
        EXPECT_EQ(s16(rating), by_result);
        EXPECT_EQ(u8(intro), 0);
        EXPECT_EQ(u8(after_match), 1);
        EXPECT_EQ(u16(counter), 0) << "the counter starts again after a result";
        EXPECT_EQ(hub_up_by_frame[35], 1);
        EXPECT_EQ(hub_up_by_frame[36], 0);
    }
}

// A run of seeded match days on the career fixture: the test player answers the talk (or leaves
// the introduction with B) from a seeded plan, plays the match from a seeded model (goals,
// shoot-out, match flags), and the main screen comes back by its after-match entry, whose steps
// take the points, up to the week's event. The decided
// results, the event lists and the evaluation are the game's own, on the game's random sequence
// seeded through its time seed. Checked after every frame and every match; the same seed twice
// gives the same career record and the same calls.
class MatchDaySeason : public MatchDay {
protected:
    MatchDaySeason() : MatchDay(true) {
        stub(fn::osGetCount, [this](recomp_context* ctx) { ctx->r2 = time_seed; });
        // The main screen's after-match entry runs for real up to the week's event; skill
        // learning and the flag tally are other screens' work here.
        events.add(xfn::play_season_music, "season music");
        events.add(xfn::try_learn_skill_after_match, "skill");
        events.add(xfn::recount_record_flags, "tally");
        stub(xfn::pick_week_event, [this](recomp_context*) {
            log("event");
            set_step(fn::step_idle.addr.vram);
        });
    }

    struct season_log {
        std::vector<uint8_t> record;
        std::vector<calls> frames;
        int matches = 0, decided = 0, left_early = 0;
    };

    season_log play(uint32_t seed) {
        time_seed = seed;
        run(fn::seed_random_from_time);
        std::mt19937 plan(seed);
        season_log out;
        // Each run starts from the same career: the record and the mode's globals after it cleared.
        for (uint32_t at = base; at < 0x8012BF80; at++) {
            put_u8(at, 0);
        }
        put_u16(position, 2);
        for (uint32_t a = 0; a < 25; a++) {
            put_u16(base + 0x1D0 + 2 * a, static_cast<uint16_t>(300 + 10 * a));
        }
        put_u16(base + 0x338, 60);
        put_u16(base + 0x1CC, 2);
        put_u16(counter, 0);
        put_u16(played, 0);
        for (int day = 0; day < 24; day++) {
            SCOPED_TRACE("match day " + std::to_string(day));
            const uint16_t st = static_cast<uint16_t>(3 + day % 14);
            put_u16(stage, st);
            put_u16(base + 0x1BC, static_cast<uint16_t>(day / 9));
            const uint16_t talks_before = u16(counter);
            // The player: B in the introduction one time in eight, else an answer of 0, 1 or 2.
            pads.clear();
            const bool leaves = plan() % 8 == 0;
            if (leaves) {
                pads[35] = button_b;
            }
            put_u16(answer, static_cast<uint16_t>(plan() % 3));
            std::map<int, calls> before = run_screen(xfn::enter_match_day, 50);
            check_frames(before, out);
            const int handed_over = count(before, "leave");
            if (leaves) {
                EXPECT_EQ(handed_over, 0);
                EXPECT_EQ(u16(counter), talks_before) << "no talk, no count";
                out.left_early++;
                continue;
            }
            EXPECT_EQ(handed_over, 1) << "leave_career_mode once per hand-over";
            EXPECT_EQ(u16(counter), talks_before < 31 ? talks_before + 1 : 31);
            const bool decided = u16(match_kind) == 1;
            EXPECT_EQ(decided, u16(answer) != 0);
            if (decided) {
                out.decided++;
                const int p0 = u16(xram::preset_goals_side0.addr), p1 = u16(xram::preset_goals_side1.addr);
                EXPECT_NE(p0, p1) << "a decided match never ends level";
                EXPECT_GE(std::abs(p0 - p1), 1);
                EXPECT_LE(std::abs(p0 - p1), 4);
                for (uint32_t i = 0; i < 50; i++) {
                    const int e = s16(xram::match_event_list.addr + 2 * i);
                    EXPECT_TRUE(i < 6 ? e >= 0 && e <= 71 : e == -1) << i << " " << e;
                }
            }
            // The match, as the match code would leave it.
            const int g0 = static_cast<int>(plan() % 5), g1 = static_cast<int>(plan() % 5);
            const bool shootout = g0 == g1 && plan() % 2 == 0;
            const int h0 = shootout ? static_cast<int>(plan() % 6) : 0;
            const int h1 = shootout ? (h0 + 1 + static_cast<int>(plan() % 2)) % 6 : 0;
            put_u16(side0 + 0x0C, static_cast<uint16_t>(g0));
            put_u16(side1 + 0x0C, static_cast<uint16_t>(g1));
            put_u16(side0 + 0x0E, static_cast<uint16_t>(h0));
            put_u16(side1 + 0x0E, static_cast<uint16_t>(h1));
            put_u8(flag_a, plan() % 10 == 0 ? 1 : 0);
            put_u8(flag_b, plan() % 12 == 0 ? 1 : 0);
            const int played_before = u16(played);
            std::map<int, calls> after = run_screen(xfn::enter_match_day_after_match, 40);
            check_frames(after, out);
            EXPECT_EQ(count(after, "exit(0)"), 1);
            EXPECT_EQ(u16(played), played_before + 1);
            EXPECT_EQ(u16(counter), 0);
            EXPECT_LE(u16(base + 0x46C), 2);
            EXPECT_GE(s16(base + 0x46A), 1) << "points are never 0";
            EXPECT_GE(s16(rating), 0);
            EXPECT_LE(s16(rating), 15);
            if (decided) {
                EXPECT_EQ(u16(side0 + 0x0E) | u16(side1 + 0x0E), 0) << "no shoot-out in a decided match";
            }
            // Back on the main screen by the entry kind the hand-over left: its after-match steps,
            // its script, then the week's event.
            EXPECT_EQ(s16(entry_kind), 4);
            const int16_t points = s16(base + 0x46A);
            const int16_t gained_before = s16(base + 0x1D0 + 2 * 3);
            std::map<int, calls> hub = run_screen(xfn::func_80410C84_ovl_519050, 12);
            check_frames(hub, out);
            EXPECT_EQ(count(hub, "event"), 1);
            EXPECT_EQ(count(hub, script(decided ? 0x8042E274 : 0x8042E270)), 1);
            EXPECT_EQ(s16(base + 0x1D0 + 2 * 3), gained_before + points) << "the listed attribute gains the points";
            out.matches++;
        }
        out.record.resize(us::created_player_record::size);
        for (uint32_t i = 0; i < us::created_player_record::size; i++) {
            out.record[i] = u8(base + i);
        }
        return out;
    }

    static int count(const std::map<int, calls>& screen, const std::string& call) {
        int n = 0;
        for (const auto& [f, c] : screen) {
            for (const std::string& e : c) {
                n += e == call ? 1 : 0;
            }
        }
        return n;
    }
    void check_frames(const std::map<int, calls>& screen, season_log& out) {
        EXPECT_LE(u16(counter), 31);
        for (const auto& [f, c] : screen) {
            out.frames.push_back(c);
        }
        for (const int up : hub_up_by_frame) {
            EXPECT_TRUE(up == 0 || up == 1);
        }
    }

    uint32_t time_seed = 0;
};

TEST_F(MatchDaySeason, SeededMatchDaysKeepTheirRulesAndRepeat) {
    const season_log first = play(0x1234ABCD);
    EXPECT_GT(first.decided, 0);
    EXPECT_LT(first.decided, first.matches);
    EXPECT_GT(first.left_early, 0);
    const season_log again = play(0x1234ABCD);
    EXPECT_EQ(again.record, first.record) << "the same seed gives the same career record";
    EXPECT_EQ(again.frames, first.frames) << "and the same calls";
    const season_log other = play(0x0BADF00D);
    EXPECT_NE(other.record, first.record);
}

} // namespace

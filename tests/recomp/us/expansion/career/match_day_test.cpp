// The match-day screen as frame tables: the screen task runs through the task kernel from its
// entry, the texts are scripts whose run the test times, the screen's neighbours are recorders,
// and the screen entry and exit effects hand over at once. Before a match: introduction (which B
// leaves), talk, match set-up and hand-over; after it: the match recorded and rated, the result
// script by win, draw or loss, and the exit.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "call_events.hpp"
#include "expansion/career/career_draws.hpp"
#include "expansion/career_test.hpp"
#include "support/routine_stub.hpp"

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
constexpr uint32_t after_match = 0x80429850, intro = 0x80429851;
constexpr uint32_t entry_kind = 0x8012BEFA, match_kind = 0x8012BEFC, slot = 0x8012BF70, career_flag_a = 0x8012BF71;
constexpr uint32_t flag_a = 0x8012BF75, flag_b = 0x8012BF76, variant_byte = 0x80131077, switch_2d = 0x80144A85;
constexpr uint32_t side0 = 0x801A80CC, side1 = 0x801A92B4;
constexpr uint32_t hub_up = xram::hub_record_data + 0x38, answer = xram::hub_record_data + 0x40;
constexpr uint16_t button_b = 0x4000;

std::string script(uint32_t at) { return "script(" + hex_word(at) + ")"; }
std::string sprites(uint32_t at) { return "sprites(" + hex_word(at) + ")"; }

class MatchDay : public CareerTest {
protected:
    MatchDay() {
        load_career();
        put_u32(xram::hub_record_pointer.addr, xram::hub_record_data);
        for (const auto& [id, name, args] : std::vector<std::tuple<const us::routine_id*, const char*, unsigned>>{
                 {&fn::queue_file_list, "queue", 1}, {&fn::reset_side0_setup, "reset side", 0},
                 {&fn::reset_front_end_screen, "reset screen", 1}, {&fn::set_input_repeat, "repeat", 3},
                 {&xfn::init_career_screen, "init screen", 0}, {&fn::reset_model_instances, "reset models", 0},
                 {&fn::load_model_file_457, "model 457", 0}, {&fn::set_base_lod_level, "lod", 1},
                 {&fn::set_colour_scale, "colour", 3}, {&xfn::request_mode_sound, "sound", 1},
                 {&xfn::set_script_log_echo, "echo", 1}, {&fn::create_sprite_task, "sprites", 1},
                 {&xfn::set_script_window_style, "style", 1}, {&fn::set_half_8013083c_byte_8013083e, "transition", 2},
                 {&xfn::preset_match_result, "preset", 0}, {&xfn::plan_next_match, "plan", 0},
                 {&xfn::mark_career_save_slot, "mark", 1}, {&fn::leave_career_mode, "leave", 0}}) {
            events.add(*id, name, args);
        }
        const std::vector<const us::routine_id*> children{&xfn::speaker_icon_task, &xfn::window_sprite_task,
                                                          &xfn::message_log_view_task, &xfn::start_script_runner};
        for (size_t i = 0; i < children.size(); i++) {
            events.add(*children[i], "child " + std::to_string(i));
        }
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
        put_u32(xram::weighted_item_lists + 8, 0x80640000);
        put_u16(0x80640000, 0xFFFF);
        put_u32(xram::stage_file_lists, 0x80620000);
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
            calls screen;
            for (const std::string& e : events.take()) {
                if (e.rfind("child", 0) != 0) {
                    screen.push_back(e);
                } else if (children_order.size() < 4) {
                    children_order.push_back(e);
                }
            }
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
        std::map<int, calls> expected = loading({}, {"echo(0)", sprites(0x8042D990), sprites(0x8042D9E8),
                                                     "entry(0x8042025C,40)"});
        expected[33] = {"style(0)", script(0x8042E5B0)};
        expected[37] = {"style(0)", script(0x8042E5B4)};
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
             {"won", 2, 1, 0, 0, 1, 0x8042E5B8},
             {"drawn", 1, 1, 0, 0, 0, 0x8042E5BC},
             {"lost", 0, 1, 0, 0, 2, 0x8042E5C0},
             {"lost on the shoot-out", 1, 1, 4, 5, 2, 0x8042E5C0},
             {"won on the shoot-out", 1, 1, 5, 4, 1, 0x8042E5B8},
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
        calls begin{"echo(0)", sprites(0x8042D990), sprites(0x8042DA20)};
        if (shootout) {
            begin.push_back(sprites(0x8042DA48));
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

} // namespace

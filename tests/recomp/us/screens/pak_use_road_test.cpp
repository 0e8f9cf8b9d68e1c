// The pak-use screen as a boot reaches it (scene group T loaded from the ROM, the screen entered
// through its go-to step's call, frames run by the front-end kernel): choices, confirmations,
// sounds and exits frame by frame for pads on each controller; the pak check's steps by pak
// status, timed by the kernel's own waits, with the shared pak windows as a stand-in program that
// opens and ends itself; and on a real controller-pak image, side 1's file step reading the
// game's note into save image 1 while the competition record stays as it was.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fixture_test.hpp"
#include "pak_test.hpp"
#include "screen_test.hpp"
#include "support/call_log.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/match_setup.hpp"
#include "us_common/save_image.hpp"

namespace {

namespace fn = us_test::fn;
namespace s44 = us::screens::s44;
using namespace us_test::fixture_records;
using us_test::pad_a, us_test::pad_b, us_test::pad_left, us_test::pad_right;

constexpr uint32_t rec = 0x802B52D0;
constexpr uint32_t choice = rec, confirmed = rec + 0x10;
constexpr uint32_t side_pak_use = us::engine::ram::special_team_selectors.addr, side_ports = us::ram::side_ports,
                   shared_flag = us::ram::single_side_control.addr, control_mode = us::ram::settings_block;
constexpr uint32_t dialog_state = us::frontend::ram::menu_level_1.addr,
                   dialog_choice = us::frontend::shared::ram::option_value_46.addr,
                   fix_result = us::frontend::shared::ram::notice_byte.addr;
constexpr uint32_t second_pad = us::frontend::ram::pressed_buttons + 28;
constexpr uint32_t kept = us::ram::kept_competition_record, kept_bytes = 10720;

std::string at(const std::string& what, int frame) { return what + "@" + std::to_string(frame); }

class PakUseRoad : public us_test::ScreenHarness {
protected:
    PakUseRoad() {
        put_handlers(s44::section, s44::ram::pak_use_handlers.addr,
                     {s44::fn::func_802A9B60_ovl_4729F0, s44::fn::cancel_pak_use, s44::fn::pak_use_null_handler_1,
                      s44::fn::pak_use_null_handler_2, s44::fn::pak_use_choice_back, s44::fn::pak_use_choice_next,
                      s44::fn::pak_use_null_handler_3});
        load_group(fn::load_scene_group_t, {44, 45, 60});
        run(fn::run_fe_tasks);
        run(fn::run_fe_tasks);
        windows_ = std::make_unique<us_test::PakWindowStandIn>(rdram, ev_);
        // Round 3's fixture 2: teams 12 and 40.
        put_u8(header + 0x01, 3);
        put_u8(header + 0x09, 2);
        put_u8(slots + 4, 12);
        put_u8(slots + 5, 40);
        put_u8(control_mode, 4); // each side keeps its controller
        // The screen's own sprite layout is not in the test's data; the pak windows are.
        road_.sprites.does([this](uint8_t* rdram, recomp_context* c) {
            const uint32_t program = static_cast<uint32_t>(c->r4);
            if (program == us_test::PakWindowStandIn::message_window || program == us_test::PakWindowStandIn::fix_window) {
                real_sprite_task_(rdram, c);
            } else {
                c->r2 = 0;
            }
        });
        status_.does([this](uint8_t*, recomp_context* c) {
            note("status " + std::to_string(c->r4 & 0xFF));
            c->r2 = status;
        });
        read_.does([this](uint8_t*, recomp_context* c) { note("read " + std::to_string(c->r4 & 0xFF)); });
        recheck_.does([this](uint8_t*, recomp_context* c) {
            note("fix " + std::to_string(c->r4 & 0xFF));
            c->r2 = fix_answer;
        });
    }
    // Enters the screen with the sides' pak choices kept from before, the computer flags of the
    // two teams and the controllers of the sides.
    void enter_screen(uint8_t use0, uint8_t use1, uint8_t cpu0 = 0, uint8_t cpu1 = 0, uint8_t port1 = 1,
                      uint8_t shared = 0) {
        put_u8(side_pak_use, use0);
        put_u8(side_pak_use + 1, use1);
        put_u8(teams + team_bytes * 12 + 1, cpu0);
        put_u8(teams + team_bytes * 40 + 1, cpu1);
        put_u8(side_ports, 0);
        put_u8(side_ports + 1, port1);
        put_u8(shared_flag, shared);
        put_u8(dialog_state, 0);
        enter_until(s44::fn::enter_pak_use_screen, s44::fn::run_pak_use_frame);
        events.clear();
        last_state_ = u8(dialog_state);
    }
    // One frame with the pads of controllers 0 and 1; the sounds it made. A change of the pak
    // dialog's state is noted as "state N@frame".
    std::vector<uint32_t> tick(uint16_t pad0 = 0, uint16_t pad1 = 0) {
        support::SoundRequestLog sounds(fn::request_sound);
        put_u16(second_pad, pad1);
        press(pad0);
        put_u16(second_pad, 0);
        if (u8(dialog_state) != last_state_) {
            last_state_ = u8(dialog_state);
            note("state " + std::to_string(last_state_));
        }
        return sounds.ids();
    }
    void idle(int n) {
        for (int i = 0; i < n; i++) {
            tick();
        }
    }
    std::vector<int> sides() { return {u8(confirmed), u8(confirmed + 1), u8(choice), u8(choice + 1)}; }

    recomp_func_t* real_sprite_task_ = recomp::get_function(static_cast<int32_t>(fn::create_sprite_task.addr.vram));
    us_test::ScreenRoadStubs road_;
    support::RoutineStub empty_{fn::empty_scene_loader_routine_c};
    support::RoutineStub lists_a_{fn::queue_frame_entry_1be488};
    support::RoutineStub lists_b_{us::frontend::shared::fn::queue_file_list_803f0670};
    support::RoutineStub doubled_{fn::set_front_end_flag_08};
    support::RoutineStub fixtures_{us::frontend::fn::build_round_pairings};
    support::RoutineStub images_{fn::preload_next_team_images};
    support::RoutineStub status_{us::frontend::shared::fn::get_pak_status_for_menu};
    support::RoutineStub read_{fn::load_save_file_from_pak};
    support::RoutineStub recheck_{us::kernel::fn::pak_recheck_id};
    std::unique_ptr<us_test::PakWindowStandIn> windows_;
    uint32_t status = 0, fix_answer = 0;
    int last_state_ = 0;
};

TEST_F(PakUseRoad, ChoicesConfirmationsAndExitsFrameByFrame) {
    struct Step {
        uint16_t pad0, pad1;
        std::vector<int> sides; // confirmed 0, 1, choice 0, 1
        std::vector<uint32_t> sounds;
        int exit = -1;
    };
    struct Case {
        const char* name;
        uint8_t cpu1, port1, shared;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"two controllers", 0, 1, 0,
         {{pad_right, pad_left, {0, 0, 1, 1}, {257, 257}},
          {pad_left, 0, {0, 0, 0, 1}, {257}},
          {pad_a, pad_right, {1, 0, 0, 0}, {256, 257}},
          {pad_left, 0, {1, 0, 0, 0}, {}},
          {pad_b, 0, {0, 0, 0, 0}, {}}, // withdrawn; someone had confirmed, so the screen stays
          {pad_b, 0, {0, 0, 0, 0}, {}, 0}}},
        {"A on both sides in one frame", 0, 1, 0, {{pad_a, pad_a, {1, 1, 0, 0}, {256, 256}, 1}}},
        {"a computer team on side 1", 1, 1, 0,
         {{0, pad_right, {0, 1, 0, 0}, {}}, // a confirmed side's choice stays
          {0, pad_b, {0, 0, 0, 0}, {}, 0}}},
        {"one controller for both sides", 0, 0, 1,
         {{pad_right, 0, {0, 0, 1, 0}, {257}}, // side 1 waits for side 0
          {pad_left, 0, {0, 0, 0, 0}, {257}},
          {pad_a, 0, {1, 1, 0, 0}, {256, 256}, 1}}}, // the press reaches side 1 once side 0 confirmed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        enter_screen(0, 0, 0, c.cpu1, c.port1, c.shared);
        for (size_t i = 0; i < c.steps.size(); i++) {
            const Step& s = c.steps[i];
            SCOPED_TRACE(i);
            events.clear();
            EXPECT_EQ(tick(s.pad0, s.pad1), s.sounds);
            EXPECT_EQ(sides(), s.sides);
            if (s.exit < 0) {
                EXPECT_TRUE(events.empty()) << events.front();
            } else {
                EXPECT_EQ(events, (std::vector<std::string>{at("exit " + std::to_string(s.exit), frame),
                                                            at("successor " + std::to_string(s.exit), frame)}));
            }
        }
    }
    EXPECT_EQ(std::vector<int>({u8(side_pak_use), u8(side_pak_use + 1)}), std::vector<int>({0, 0}));
}

// Side 0 confirms without the pak; side 1, whose choice was the pak, presses A at frame p.
class PakUseCheckRoad : public PakUseRoad {
protected:
    int start_side_1_check(uint32_t with_status) {
        status = with_status;
        enter_screen(0, 1);
        EXPECT_EQ(tick(pad_a, 0), std::vector<uint32_t>{256});
        events.clear();
        EXPECT_EQ(tick(0, pad_a), std::vector<uint32_t>{256});
        return frame;
    }
};

TEST_F(PakUseCheckRoad, TheFileStepConfirmsEightyFramesAfterThePress) {
    const int p = start_side_1_check(0);
    idle(100);
    EXPECT_EQ(events, (std::vector<std::string>{at("status 1", p), at("state 1", p), at("read 1", p + 32),
                                                at("state 3", p + 64), at("exit 1", p + 80),
                                                at("successor 1", p + 80), at("state 0", p + 80)}));
    EXPECT_EQ(std::vector<int>({u8(side_pak_use), u8(side_pak_use + 1)}), std::vector<int>({0, 1}));
}

TEST_F(PakUseCheckRoad, TheStatusMessageTakesAOrBOnlyAfterEightyFrames) {
    for (uint16_t answer : {pad_a, pad_b}) {
        SCOPED_TRACE(answer);
        const int p = start_side_1_check(1);
        idle(32 + 78);
        tick(0, answer); // p + 111: the message does not listen yet
        tick(0, answer); // p + 112
        EXPECT_EQ(events, (std::vector<std::string>{at("status 1", p), at("state 2", p), at("window open", p + 32),
                                                    at("state 53", p + 32), at("window closed", p + 112),
                                                    at("state 0", p + 112)}));
        // The screen reads the sides again 16 frames later; side 1 stays unconfirmed.
        idle(14);
        EXPECT_EQ(tick(0, pad_left), std::vector<uint32_t>{});
        EXPECT_EQ(tick(0, pad_left), std::vector<uint32_t>{257});
        EXPECT_EQ(sides(), std::vector<int>({1, 0, 0, 0}));
    }
}

TEST_F(PakUseCheckRoad, TheFixDialogRetriesOrFixesAndLeaves) {
    // Try again: the check runs again one frame after the 16-frame pause, without a button.
    int p = start_side_1_check(6);
    idle(32);
    const std::vector<uint16_t> retry = {pad_right, pad_a, pad_left, pad_a};
    std::vector<std::vector<uint32_t>> heard;
    for (uint16_t b : retry) {
        heard.push_back(tick(0, b));
    }
    EXPECT_EQ(heard, (std::vector<std::vector<uint32_t>>{{257}, {256}, {257}, {256}}));
    idle(17);
    EXPECT_EQ(events, (std::vector<std::string>{at("status 1", p), at("state 2", p), at("window open", p + 32),
                                                at("state 50", p + 32), at("state 51", p + 34), at("state 52", p + 36),
                                                at("window closed", p + 37), at("state 0", p + 37), at("status 1", p + 53),
                                                at("state 2", p + 53)}));

    // Fix: yes twice reaches the repair; the screen leaves with 2 and the windows stay open until
    // the front end's exit flags end them.
    fix_answer = 0;
    p = start_side_1_check(6);
    idle(32);
    for (uint16_t b : {pad_a, pad_left, pad_a, pad_left, pad_a}) {
        tick(0, b);
    }
    idle(20);
    EXPECT_EQ(events, (std::vector<std::string>{at("status 1", p), at("state 2", p), at("window open", p + 32),
                                                at("state 50", p + 32), at("state 51", p + 33), at("state 54", p + 35),
                                                at("state 52", p + 37), at("fix 1", p + 54), at("exit 2", p + 54),
                                                at("successor 2", p + 54)}));
    EXPECT_EQ(u8(fix_result), 1);
    EXPECT_EQ(u8(side_pak_use + 1), 1) << "the choice is not stored";
    events.clear();
    frame++;
    put_u32(us_test::ram::fe_flags_a.addr, 0x40000);
    run(fn::run_fe_tasks);
    EXPECT_EQ(events, std::vector<std::string>{at("window closed", frame)});
}

TEST_F(PakUseCheckRoad, StatusEightShowsNothing) {
    const int p = start_side_1_check(8);
    idle(120);
    EXPECT_EQ(events, std::vector<std::string>{at("status 1", p)});
    EXPECT_EQ(sides(), std::vector<int>({1, 0, 0, 1}));
    EXPECT_EQ(tick(0, pad_left), std::vector<uint32_t>{257}) << "the side plays on";
}

// Side 1's file step on the controller-pak stand-in: port 1 holds a pak with the game's note.
class PakUseOnPak : public us_test::PakTest {
protected:
    static constexpr uint32_t image0 = us::ram::save_images.addr, image1 = 0x801705D0, image_bytes = 0x7900;
    static constexpr uint32_t kept_offset = kept - image1;

    PakUseOnPak() : PakTest(2) {
        us::install_routines(us::section_routines(s44::section));
        put_desc(0x8007A0B0, 0x3441, 0x4E534F45, "SOCCER NOTE");
        wait_.does([this](uint8_t*, recomp_context* c) { waits.push_back({uint32_t(c->r4), uint32_t(c->r5)}); });
        stamp_.returns(0x5EED0002);
        exit_.does([this](uint8_t*, recomp_context* c) { exits.push_back(static_cast<uint8_t>(c->r4)); });
    }
    void run_step(const us::routine_id& id) { run(id, 0x80390000u, 0x80390100u); }

    support::RoutineStub wait_{fn::wait_frames_then};
    support::RoutineStub next_{fn::set_next_step};
    support::RoutineStub exit_{fn::begin_screen_exit};
    support::RoutineStub stamp_{fn::new_save_stamp};
    std::vector<std::vector<uint32_t>> waits;
    std::vector<uint8_t> exits;
};

TEST_F(PakUseOnPak, SideOneReadsTheNoteIntoImageOneAndKeepsTheCompetitionRecord) {
    ASSERT_EQ(run<int32_t>(fn::check_save_pak, 1), 1) << "port 1's pak holds no note yet";
    run(fn::reset_save_slot_defaults, 0);
    for (uint32_t i = 0x44; i < image_bytes; i++) {
        put_u8(image0 + i, static_cast<uint8_t>(i * 7 + 3));
    }
    ASSERT_EQ(run<int16_t>(fn::create_save_file_on_pak, 1), 0);
    const std::vector<uint8_t> note = bytes(image0, image_bytes);
    // Image 1 holds other bytes, among them the competition record the screens keep there.
    fill_rdram(image1, 0x55, image_bytes);
    for (uint32_t i = 0; i < kept_bytes; i++) {
        put_u8(kept + i, static_cast<uint8_t>(i * 13 + 5));
    }
    const std::vector<uint8_t> record = bytes(kept, kept_bytes);

    put_u8(rec + 0x0E, 0);
    put_u8(rec + 0x0F, 1);
    put_u8(confirmed, 1);
    put_u8(confirmed + 1, 0);
    put_u8(rec + 0x18, 1); // the side checked
    run_step(s44::fn::prepare_pak_file);
    EXPECT_EQ(bytes(kept, kept_bytes), record) << "the competition record is as it was";
    const std::vector<uint8_t> read = bytes(image1, image_bytes);
    EXPECT_EQ(std::vector<uint8_t>(read.begin(), read.begin() + kept_offset),
              std::vector<uint8_t>(note.begin(), note.begin() + kept_offset))
        << "the note before the record";
    EXPECT_EQ(std::vector<uint8_t>(read.begin() + kept_offset + kept_bytes, read.end()),
              std::vector<uint8_t>(note.begin() + kept_offset + kept_bytes, note.end()))
        << "the note after the record";
    EXPECT_EQ(waits, (std::vector<std::vector<uint32_t>>{{s44::fn::show_pak_file_done.addr.vram, 32}}));
    run_step(s44::fn::show_pak_file_done);
    run_step(s44::fn::finish_pak_file_ok);
    EXPECT_EQ(std::vector<int>({u8(confirmed + 1), u8(choice + 1), u8(dialog_state)}), std::vector<int>({1, 1, 0}));
    EXPECT_EQ(exits, std::vector<uint8_t>{1});
    EXPECT_EQ(u8(side_pak_use + 1), 1);
}

} // namespace

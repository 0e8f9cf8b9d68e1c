// The team selection's controller-pak use as a boot reaches it, with a scripted status routine:
// a usable pak through the file search (the kept work area equal before and after while the
// search scribbles over it), loading and ready with the waits between the steps and the
// input-level trace; an unusable pak's message until A or B; the three-choice dialog to repair
// (code 2 and the service result), retry (the confirm again on the same request) and give up;
// and the request and pak-data handlers as a table.
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "pak_test.hpp"
#include "recomp_us/main_segment.hpp"
#include "support/call_log.hpp"
#include "team_select_test.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/pak_save_state.hpp"
#include "us_common/save_image.hpp"
#include "us_common/teams.hpp"

namespace {

namespace fn = us_test::fn;
namespace s41 = us::screens::s41;
namespace shared_ram = us::frontend::shared::ram;
using namespace us_test::team_select;

constexpr uint32_t level = us::frontend::ram::menu_level_1.addr, status_code = shared_ram::option_image_value.addr,
                   notice = shared_ram::option_end_flag.addr, service_result = shared_ram::notice_byte.addr;
constexpr uint32_t work = us::ram::kept_competition_record, work_bytes = 10720;
constexpr uint32_t pak_data = ::us::screens::s41::ram::side_pak_data.addr, pak_ready = ::us::screens::s41::ram::pak_ready.addr, mirrors = us::engine::ram::pak_data_mirrors.addr;
constexpr uint16_t A = us_test::pad_a, B = us_test::pad_b, UP = us_test::pad_up, LEFT = us_test::pad_left,
                   RIGHT = us_test::pad_right;

class TeamSelectPak : public us_test::TeamSelectHarness {
protected:
    TeamSelectPak() {
        pak_status_.does([this](uint8_t*, recomp_context* c) {
            note("status " + std::to_string(uint32_t(c->r4)));
            c->r2 = statuses.empty() ? 0 : statuses.front();
            if (!statuses.empty()) {
                statuses.pop_front();
            }
        });
        find_.does([this](uint8_t* rdram, recomp_context* c) {
            note("find " + std::to_string(uint32_t(c->r4)));
            for (uint32_t i = 0; i < work_bytes; i += 97) {
                recomp::store_u8(rdram, work + i, 0xEE);
            }
        });
        note_calls(rate0_, "rate 0");
        note_calls(rate1_, "rate 1");
        note_calls(copy0_, "entries 0");
        note_calls(copy1_, "entries 1");
        service_.does([this](uint8_t*, recomp_context* c) {
            note("service " + std::to_string(uint32_t(c->r4)));
            c->r2 = service_returns;
        });
        put_u8(settings, 4);
        for (uint32_t i = 0; i < work_bytes; i++) {
            put_u8(work + i, static_cast<uint8_t>(i * 13 + 5));
        }
    }
    // Frames until the screen's task runs its frame step again (at most `limit`), the input
    // level noted whenever it changes.
    int until_frame_step(int limit, uint16_t pad = 0) {
        int n = 0;
        do {
            const uint8_t before = u8(level);
            press(n == 0 ? pad : 0);
            n++;
            if (u8(level) != before) {
                note("level " + std::to_string(u8(level)));
            }
        } while (n < limit && u32(screen_task + 0x0C) != s41::fn::team_select_frame.addr.vram);
        return n;
    }
    // The events since the last call, without their frames.
    std::vector<std::string> taken() {
        std::vector<std::string> out;
        for (const std::string& e : events) {
            out.push_back(e.substr(0, e.find('@')));
        }
        events.clear();
        return out;
    }
    // A request from an earlier screen visit would stand: the test starts without one.
    void ask_for_pak() {
        put_u8(pak_requests, 0);
        support::SoundRequestLog sounds(fn::request_sound);
        press(UP);
        EXPECT_EQ(sounds.ids(), std::vector<uint32_t>{258});
        EXPECT_EQ(u8(pak_requests), 1);
        EXPECT_EQ(u8(::us::screens::s41::ram::pak_request_changed.addr), 1);
    }
    std::deque<uint32_t> statuses;
    uint32_t service_returns = 0;
    support::RoutineStub find_{fn::load_save_file_from_pak};
    support::RoutineStub rate0_{s41::fn::rate_pak_teams_side0}, rate1_{s41::fn::rate_pak_teams_side1};
    support::RoutineStub copy0_{s41::fn::copy_side0_pak_entries}, copy1_{s41::fn::copy_side1_pak_entries};
    support::RoutineStub service_{fn::pak_recheck_id};
};

TEST_F(TeamSelectPak, AUsablePakIsSearchedLoadedAndReady) {
    for (uint8_t status : {0, 3, 5}) {
        SCOPED_TRACE(int(status));
        enter_screen();
        const std::vector<uint8_t> kept = bytes(work, work_bytes);
        ask_for_pak();
        statuses = {status};
        events.clear();
        support::SoundRequestLog sounds(fn::request_sound);
        const int frames = until_frame_step(200, A);
        EXPECT_EQ(sounds.ids(), std::vector<uint32_t>{256});
        EXPECT_EQ(taken(), (std::vector<std::string>{"status 0", "level 1", "find 0", "rate 0", "entries 0", "level 3", "level 0"}));
        EXPECT_EQ(frames, 1 + 32 + 32 + 16) << "the press, 32 frames to the search, 32 to the load, 16 to ready";
        EXPECT_EQ(bytes(work, work_bytes), kept) << "the work area as it was before the search";
        EXPECT_EQ(u8(pak_ready), 1);
        EXPECT_EQ(u8(pak_requests), 0);
        EXPECT_EQ(u8(pak_data), 1);
        EXPECT_EQ(u8(mirrors), 1);
        EXPECT_EQ(u8(::us::screens::s41::ram::model_reload.addr), 1) << "the model is rebuilt";
        EXPECT_EQ(u8(confirmed), 0) << "the pak check does not confirm";
        // The frame step runs again: the next confirm confirms.
        support::SoundRequestLog again(fn::request_sound);
        press(A);
        EXPECT_EQ(again.ids(), std::vector<uint32_t>{256});
        EXPECT_EQ(u8(confirmed), 1);
    }
}

// Side 0's pak confirm moves the task on to the pak's wait, but it has not begun the exit: side
// 1's press in the same frame is read. Its pak request is taken; its confirm finds side 0's pak
// busy and does nothing. Side 0's chain goes on to ready either way.
TEST_F(TeamSelectPak, TheOtherSidesPressSharesTheFrameOfAPakConfirm) {
    struct Case {
        const char* what;
        uint16_t second;
        std::vector<uint32_t> sounds;
        uint8_t side1_request, side1_changed, side1_confirmed;
    };
    const Case cases[] = {
        {"side 1 asks for its pak", UP, {256, 258}, 1, 1, 0},
        {"side 1's confirm while side 0's pak is busy", A, {256}, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        enter_screen();
        ask_for_pak();
        put_u8(pak_requests + 1, 0);
        put_u8(0x802B1137, 0);
        statuses = {0};
        events.clear();
        EXPECT_EQ(press_both(A, c.second), c.sounds);
        EXPECT_EQ(u8(pak_requests + 1), c.side1_request);
        EXPECT_EQ(u8(0x802B1137), c.side1_changed);
        EXPECT_EQ(u8(confirmed + 1), c.side1_confirmed);
        EXPECT_EQ(u8(level), 1) << "side 0's pak is being checked";
        until_frame_step(200);
        EXPECT_EQ(taken(), (std::vector<std::string>{"status 0", "find 0", "rate 0", "entries 0", "level 3", "level 0"}));
        EXPECT_EQ(u8(pak_ready), 1);
    }
}

TEST_F(TeamSelectPak, AnUnusablePaksMessageWaitsForAOrB) {
    for (uint8_t status : {1, 2, 4, 7, 8}) {
        for (uint16_t answer : {A, B}) {
            SCOPED_TRACE(testing::Message() << "status " << int(status) << " answer " << answer);
            enter_screen();
            put_u8(pak_data, 1);
            ask_for_pak();
            statuses = {status};
            events.clear();
            const int to_message = until_frame_step(1 + 32 + 80 + 20, A);
            EXPECT_EQ(to_message, 1 + 32 + 80 + 20) << "the message waits";
            EXPECT_EQ(u8(status_code), status);
            EXPECT_EQ(u8(shared_ram::option_two_way.addr), 0);
            EXPECT_EQ(road_.sprites.calls().back().arg(0), shared_ram::pak_message_window);
            EXPECT_EQ(taken(), (std::vector<std::string>{"status 0", "level 2", "level 53"}));
            press(LEFT);
            EXPECT_EQ(u8(level), 53);
            EXPECT_EQ(until_frame_step(40, answer), 1 + 16);
            EXPECT_EQ(taken(), std::vector<std::string>{"level 0"});
            EXPECT_EQ(u8(notice), 1);
            EXPECT_EQ(u8(pak_requests), 0);
            EXPECT_EQ(u8(pak_data), 0);
            EXPECT_EQ(u8(mirrors), 0);
            EXPECT_EQ(u8(::us::screens::s41::ram::pak_request_changed.addr), 1);
        }
    }
}

TEST_F(TeamSelectPak, TheDialogRepairsRetriesOrGivesUp) {
    struct Case {
        const char* what;
        std::vector<uint16_t> pads;
        std::vector<int> levels; // after each pad
        uint32_t service;
        char outcome; // 'R' repair, 'T' retry, 'G' give up, 'N' still choosing
    };
    const Case cases[] = {
        {"repair: two yes answers", {A, LEFT, A, LEFT, A}, {51, 51, 54, 54, 52}, 0, 'R'},
        {"repair fails", {A, LEFT, A, LEFT, A}, {51, 51, 54, 54, 52}, 3, 'R'},
        {"B on the second question returns to the choice", {A, LEFT, A, B, A, LEFT, A, LEFT, A}, {51, 51, 54, 50, 51, 51, 54, 54, 52}, 0, 'R'},
        {"B returns to the choice, then retry", {A, B, RIGHT, A, LEFT, A}, {51, 50, 50, 51, 51, 52}, 0, 'T'},
        {"a no answer returns too", {RIGHT, RIGHT, A, A}, {50, 50, 51, 50}, 0, 'N'},
        {"left and right together move left only", {LEFT | RIGHT, A, LEFT, A}, {50, 51, 51, 52}, 0, 'G'},
        {"give up", {LEFT, A, LEFT, A}, {50, 51, 51, 52}, 0, 'G'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        enter_screen();
        ask_for_pak();
        statuses = {6, 0};
        service_returns = c.service;
        events.clear();
        until_frame_step(1 + 32 + 2, A);
        EXPECT_EQ(u8(level), 50);
        EXPECT_EQ(u8(status_code), 6);
        EXPECT_EQ(u8(shared_ram::option_value_45.addr), 1);
        EXPECT_EQ(u8(shared_ram::option_value_46.addr), 0);
        EXPECT_EQ(u8(shared_ram::option_value_47.addr), 1);
        EXPECT_EQ(road_.sprites.calls().back().arg(0), shared_ram::pak_fix_window);
        taken();
        for (size_t i = 0; i < c.pads.size(); i++) {
            press(c.pads[i]);
            EXPECT_EQ(u8(level), c.levels[i]) << "after pad " << i;
        }
        events.clear();
        EXPECT_EQ(u8(shared_ram::option_value_46.addr), c.outcome == 'R' ? 0 : c.outcome == 'T' ? 1 : 2);
        if (c.outcome == 'R') {
            until_frame_step(40);
            EXPECT_EQ(taken(), (std::vector<std::string>{"service 0", "exit 2", "successor 2"}));
            EXPECT_EQ(u8(service_result), c.service == 0 ? 1 : 2);
            EXPECT_EQ(u8(::us::screens::s41::ram::team_select_leaving.addr), 1);
        } else if (c.outcome == 'T') {
            frames(1);
            EXPECT_EQ(u8(::us::screens::s41::ram::forced_confirm.addr), 1) << "the confirm runs again once the frame step is back";
            EXPECT_EQ(u8(notice), 1);
            EXPECT_EQ(u8(level), 0);
        } else if (c.outcome == 'G') {
            EXPECT_EQ(until_frame_step(40), 17);
            EXPECT_EQ(taken(), std::vector<std::string>{"level 0"});
            EXPECT_EQ(u8(pak_requests), 0);
            EXPECT_EQ(u8(pak_data), 0);
        }
    }
}

TEST_F(TeamSelectPak, RetryChecksThePakAgainOnTheSameRequest) {
    enter_screen();
    ask_for_pak();
    statuses = {6, 0};
    until_frame_step(1 + 32 + 2, A);
    for (uint16_t pad : {RIGHT, A, LEFT, A}) {
        press(pad);
    }
    EXPECT_EQ(u8(level), 52);
    events.clear();
    // 16 frames after the choice the frame step runs the confirm for the side without a press,
    // which checks the pak again for the request that still stands.
    support::SoundRequestLog sounds(fn::request_sound);
    frames(1 + 16);
    EXPECT_EQ(taken(), (std::vector<std::string>{"status 0"}));
    EXPECT_EQ(sounds.ids(), std::vector<uint32_t>{256});
    EXPECT_EQ(u8(notice), 0) << "a new check starts";
    EXPECT_EQ(u8(level), 1) << "the search runs for the same request";
    EXPECT_EQ(u8(pak_requests), 1);
    EXPECT_EQ(u8(::us::screens::s41::ram::forced_confirm.addr), 0);
}

TEST_F(TeamSelectPak, RequestAndPakDataHandlers) {
    struct Case {
        const us::routine_id* handler;
        uint8_t side, one_pad, is_confirmed, is_previewing, request, ready1, data;
        std::vector<uint32_t> sounds;
        int request_after, changed, data_after, event_bit;
    };
    const auto& on = s41::fn::pak_request_on;
    const auto& off = s41::fn::pak_request_off;
    const auto& toggle = s41::fn::toggle_side_pak_data;
    const Case cases[] = {
        {&on, 0, 0, 0, 0, 0, 0, 0, {258}, 1, 1, 0, 0},  {&on, 1, 1, 0, 0, 0, 0, 0, {337}, 0, 0, 0, 0},
        {&on, 1, 0, 0, 0, 0, 0, 0, {258}, 1, 1, 0, 0},  {&on, 0, 0, 1, 0, 0, 0, 0, {}, 0, 0, 0, 0},
        {&on, 0, 0, 0, 1, 0, 0, 0, {}, 0, 0, 0, 0},     {&on, 0, 0, 0, 0, 1, 0, 0, {}, 1, 0, 0, 0},
        {&off, 0, 0, 0, 0, 1, 0, 0, {258}, 0, 1, 0, 0}, {&off, 1, 0, 0, 0, 0, 0, 0, {}, 0, 0, 0, 0},
        {&off, 0, 0, 1, 0, 1, 0, 0, {}, 1, 0, 0, 0},    {&off, 1, 0, 0, 1, 1, 0, 0, {}, 1, 0, 0, 0},
        {&toggle, 0, 0, 0, 0, 0, 0, 0, {257}, 0, 0, 1, 8}, {&toggle, 0, 0, 0, 0, 0, 0, 1, {257}, 0, 0, 0, 8},
        {&toggle, 1, 0, 0, 0, 0, 0, 1, {}, 0, 0, 1, 0},  {&toggle, 1, 0, 0, 0, 0, 1, 1, {257}, 0, 0, 0, 8},
        {&toggle, 0, 0, 1, 0, 0, 0, 1, {}, 0, 0, 1, 0},
    };
    support::RoutineStub one_pad(s41::fn::one_pad_setup_active);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.handler->name << " side " << int(c.side) << " one pad " << int(c.one_pad)
                                        << " confirmed " << int(c.is_confirmed) << " previewing " << int(c.is_previewing)
                                        << " request " << int(c.request) << " ready " << int(c.ready1) << " data " << int(c.data));
        put_u8(us::frontend::ram::current_side.addr, c.side);
        one_pad.returns(c.one_pad);
        put_u8(confirmed + c.side, c.is_confirmed);
        put_u8(previewing + c.side, c.is_previewing);
        put_u8(pak_requests + c.side, c.request);
        put_u8(::us::screens::s41::ram::pak_request_changed.addr + c.side, 0);
        put_u8(pak_ready + 1, c.ready1);
        put_u8(pak_data + c.side, c.data);
        put_u8(::us::screens::s41::ram::pak_data_changed.addr + c.side, 0);
        put_u8(mirrors + c.side, 0x77);
        put_u16(::us::screens::s41::ram::side_events.addr + 2 * c.side, 0);
        support::SoundRequestLog sounds(fn::request_sound);
        run(*c.handler, 0u, 0u);
        EXPECT_EQ(sounds.ids(), c.sounds);
        EXPECT_EQ(u8(pak_requests + c.side), c.request_after);
        EXPECT_EQ(u8(::us::screens::s41::ram::pak_request_changed.addr + c.side), c.changed);
        EXPECT_EQ(u8(pak_data + c.side), c.data_after);
        EXPECT_EQ(u16(::us::screens::s41::ram::side_events.addr + 2 * c.side), c.event_bit);
        EXPECT_EQ(u8(::us::screens::s41::ram::pak_data_changed.addr + c.side), c.event_bit != 0 ? 1 : 0);
        EXPECT_EQ(u8(mirrors + c.side), c.handler == &toggle ? c.data_after : 0x77) << "the mirror follows after a toggle";
    }
}

// The same confirm on a real pak image: the menu's pak status, the note search and read, the
// slot's items and the side's ratings and entries are the game's own. A pak holding the game's
// note goes through the chain to ready; one without it (status 1) shows the message and reads
// nothing.
class TeamSelectPakImage : public us_test::PakTestOn<us_test::TeamSelectHarness> {
protected:
    TeamSelectPakImage() {
        // The harness stands in for the menu's pak status and the set-up's rating tables; here
        // the game's read the pak and build the tables the rate step reads.
        use_built(22, us::frontend::shared::fn::get_pak_status_for_menu);
        use_built(s41::section, s41::fn::clear_team_rating_tables);
        use_built(s41::section, s41::fn::build_team_rating_tables);
        put_desc(0x8007A0B0, 0x3441, 0x4E534F45, "TEAM NOTE");
        put_u8(settings, 4);
        // The default strengths of the cartridge's data, distinct per team.
        for (uint32_t t = 0; t < us::screens::s41::ram::rated_teams; t++) {
            put_u8(us::frontend::ram::strength_table_a + t, static_cast<uint8_t>(20 + t % 50));
            put_u8(us::frontend::ram::strength_table_b + t, static_cast<uint8_t>(21 + t % 60));
        }
    }
    void use_built(uint32_t section, const us::routine_id& id) {
        for (const us::routine_entry& e : us::section_routines(section)) {
            if (e.vram == id.addr.vram) {
                recomp::add_function(static_cast<int32_t>(e.vram), e.func);
            }
        }
    }
    // The frames from the confirm until the screen's frame step runs again (at most `limit`).
    int confirm_until_frame_step(int limit) {
        int n = 0;
        do {
            press(n == 0 ? A : 0);
            n++;
        } while (n < limit && u32(screen_task + 0x0C) != s41::fn::team_select_frame.addr.vram);
        return n;
    }
    uint32_t side0_entry(uint32_t e) const { return us::screens::s44::ram::edit_kit_blocks + 84 * 2 + 7 * e; }
};

TEST_F(TeamSelectPakImage, TheChainReadsTheNoteOnlyFromAPakThatHoldsIt) {
    constexpr uint32_t image0 = us::ram::save_images.addr, image_bytes = 0x7900,
                       channel_status = us::pak_save_state::channel_status.addr;
    for (const bool with_note : {true, false}) {
        SCOPED_TRACE(with_note ? "a pak with the game's note" : "a pak without it");
        std::vector<uint8_t> note;
        if (with_note) {
            ASSERT_EQ(run<int32_t>(fn::check_save_pak, 0), 1) << "no note yet";
            run(fn::reset_save_slot_defaults, 0);
            ASSERT_EQ(run<int16_t>(fn::create_save_file_on_pak, 0), 0);
            note = bytes(image0, image_bytes);
        }
        enter_screen();
        const std::vector<uint8_t> side0_before = bytes(s41::ram::side0_team_ratings.addr, 3 * 109);
        const std::vector<uint8_t> kept_work = bytes(work, work_bytes);
        put_u8(pak_requests, 0);
        press(UP);
        ASSERT_EQ(u8(pak_requests), 1);
        fill_rdram(image0, 0x55, image_bytes);
        const int frames = confirm_until_frame_step(200);
        EXPECT_EQ(bytes(work, work_bytes), kept_work);
        if (with_note) {
            EXPECT_EQ(frames, 1 + 32 + 32 + 16);
            EXPECT_EQ(u8(channel_status), 0) << "the note found";
            EXPECT_EQ(bytes(image0, image_bytes), note) << "and read into image 0";
            EXPECT_EQ(u8(us::ram::squad_source_byte.addr), 0) << "side 0's squads come from slot 0";
            for (uint32_t b = 0; b < 3; b++) {
                EXPECT_EQ(bytes(side0_entry(6 + b), 7), bytes(0x80130DFF + 26 * b, 7)) << "entry " << 6 + b;
            }
            EXPECT_EQ(u8(pak_ready), 1);
            EXPECT_EQ(u8(pak_data), 1);
            EXPECT_EQ(u8(pak_requests), 0);
            // Teams 100-105 keep the default ratings the set-up built from the strengths.
            for (uint32_t t = 100; t < 106; t++) {
                const uint8_t a = u8(us::frontend::ram::strength_table_a + t), b = u8(us::frontend::ram::strength_table_b + t);
                EXPECT_EQ(bytes(s41::ram::side0_team_ratings.addr + 3 * t, 3), (std::vector<uint8_t>{a, b, uint8_t((a + b + 1) / 2)}))
                    << "team " << t;
            }
        } else {
            EXPECT_EQ(frames, 200) << "the message waits";
            EXPECT_EQ(u8(status_code), 1);
            EXPECT_EQ(bytes(image0, image_bytes), std::vector<uint8_t>(image_bytes, 0x55)) << "nothing read";
            EXPECT_EQ(u8(pak_ready), 0);
            EXPECT_EQ(u8(pak_data), 0);
            EXPECT_EQ(bytes(s41::ram::side0_team_ratings.addr, 3 * 109), side0_before) << "nothing rated";
        }
        // A fresh pak for the next case.
        std::filesystem::remove(image_file());
        reopen();
    }
}

} // namespace

// The career's file queues with the group word's bits, and the loading steps of the career main
// screen run frame by frame by the task kernel.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "call_events.hpp"
#include "expansion/career_test.hpp"
#include "us_common/addresses/expansion.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/frontend_records.hpp"

namespace {

using us_test::CareerTest;
namespace fn = us_test::fn;
namespace xfn = us_test::xfn;
namespace xram = us_test::xram;

constexpr uint32_t group_word = us::kernel::ram::expansion_group_word.addr;
// The list of item n with variant v, as the test's word table names it.
constexpr uint32_t variant_list(uint32_t n, uint32_t v) { return 0x80600000 + 8 * (4 * n + v); }

// The text must match what the recorder prints for a queue call with one argument, because events
// are compared as strings.
std::string q(uint32_t list) {
    char b[32];
    std::snprintf(b, sizeof b, "queue(0x%08X)", list);
    return b;
}

// Common ground for the tests: a loaded career, a recorder in place of the file queue, and a table
// in which each item and variant has its own list address.
class CareerLoading : public CareerTest {
protected:
    CareerLoading() {
        load_career();
        // The last argument is the number of call arguments to record, here the list address. The
        // recorder stands in for the routine, so no real file list is needed behind the made-up
        // addresses.
        events.add(fn::queue_file_list, "queue", 1);
        for (uint32_t n = 0; n < 37; n++) {
            // Item n gets variant n % 4, so neighbouring items differ. The table holds 16 bytes
            // per item, one word for each of the four variants.
            put_u16(record + 0x9C + 2 * n, static_cast<uint16_t>(n % 4));
            for (uint32_t v = 0; v < 4; v++) {
                put_u32(xram::variant_file_lists + 16 * n + 4 * v, variant_list(n, v));
            }
        }
    }
    us_test::Events events;
};

TEST_F(CareerLoading, QueueRoutinesKeepOneOfTheExclusiveBitsSet) {
    struct row {
        const us::routine_id* queue;
        uint32_t before, after, list;
    };
    // The halfword at 0x34 picks the stage list: 2 selects the word 2 * 4 = 8 bytes into the
    // table, which the next line fills.
    put_u16(record + 0x34, 2);
    put_u32(xram::stage_file_lists + 8, 0x80610000);
    // Bits 0x20000, 0x40000 and 0x400000 exclude each other: setting one clears the other two. In
    // the second row 0x004C0001 loses 0x400000 and 0x40000, gains 0x20000 and keeps 0x80000. The
    // two routines that set 0x400000 also clear 0x80000. The base and stage queues add their own
    // bit and leave the rest of these words alone.
    for (const row& r : std::vector<row>{
             {&xfn::queue_mode_files_a, 0x0000000F, 0x0001000F, xram::career_files_base},
             {&xfn::queue_career_files_20000, 0x004C0001, 0x000A0001, xram::career_files_20000},
             {&xfn::queue_career_files_40000, 0x00620001, 0x00240001, xram::career_files_40000},
             {&xfn::queue_mode_files_b, 0x000E0001, 0x00400001, xram::career_files_400000_a},
             {&xfn::queue_mode_files_c, 0x000A0001, 0x00400001, xram::career_files_400000_b},
             {&xfn::queue_stage_files, 0x00020000, 0x00220000, 0x80610000},
         }) {
        SCOPED_TRACE(r.queue->name);
        put_u32(group_word, r.before);
        EXPECT_EQ(run<int32_t>(*r.queue), 0);
        EXPECT_EQ(u32(group_word), r.after);
        EXPECT_EQ(events.take(), std::vector<std::string>({q(r.list)}));
    }
    // Item 3 with variant 2: the word at the table + 48 + 8.
    put_u16(record + 0x9C + 6, 2);
    // The fixture gave item 3 variant 3, so the list of variant 2 shows that the choice is read
    // from the record at the time of the call.
    run(xfn::queue_variant_files, 3);
    EXPECT_EQ(events.take(), std::vector<std::string>({q(variant_list(3, 2))}));
}

TEST_F(CareerLoading, AVariantOutsideZeroToThreeEndsTheProgram) {
    // One value past each end of the range. Each item has four words, so variant 4 would already
    // fall on the next item's first word.
    for (const int16_t v : {int16_t{4}, int16_t{-1}}) {
        put_u16(record + 0x9C + 10, static_cast<uint16_t>(v));
        EXPECT_FATAL(run(xfn::queue_variant_files, 5), 1, "queue_variant_files");
    }
}

TEST_F(CareerLoading, SixtyFourFramesQueueTheItemsOneAFrameThenTheSetUp) {
    // The recorder replaces the set-up, so the loading sequence can be followed up to that call
    // without building the screen.
    events.add(xfn::setup_career_screen, "setup");
    put_u16(record + 0x34, 0);
    put_u32(xram::stage_file_lists, 0x80620000);
    spawn(xfn::enter_career_screen);
    std::vector<std::vector<std::string>> by_frame;
    // Taking the events after each single frame is what ties a call to its frame; taken once at
    // the end, they would show the order but not the gaps.
    for (int f = 0; f < 65; f++) {
        frames(1);
        by_frame.push_back(events.take());
    }
    // Frames not filled in below stay empty lists, so a call in a waiting frame fails the test
    // too.
    std::vector<std::vector<std::string>> expected(65);
    // The entry runs in the first frame; the set-up 64 frames later (its stub names no next
    // step, so the test stops there).
    expected[0] = {q(xram::career_files_base)};
    expected[6] = {q(xram::career_files_20000)};
    // Items 1 to 35 fall on frames 12 to 46, one in each. The table also has entries for items 0
    // and 36, but no queue call is expected for them.
    for (uint32_t n = 1; n <= 35; n++) {
        expected[11 + n] = {q(variant_list(n, n % 4))};
    }
    expected[58] = {q(0x80620000)};
    expected[64] = {"setup"};
    for (size_t f = 0; f < expected.size(); f++) {
        EXPECT_EQ(by_frame[f], expected[f]) << "frame " << f;
    }
    // The item counter is left one past the last queued item, 35.
    EXPECT_EQ(u8(xram::loading_item.addr), 36);
}

// In match mode 5 the input repeat's side flags leave both use bytes clear, so the career's screen
// puts the first controller in use itself: its menu record then takes the controller's presses,
// while the second controller's stays clear.
TEST_F(CareerLoading, InMatchMode5TheSetUpPutsTheFirstControllerInUseSoItsMenuRecordTakesItsPresses) {
    // These set-up calls are replaced by recorders that do nothing more, which leaves the input
    // part of the set-up running for real. set_input_repeat is left out of the list on purpose of
    // the checks below, which read what it and the set-up leave behind.
    for (const us::routine_id* quiet : {&xfn::init_hub_record, &xfn::create_text_boxes, &xfn::create_message_log,
                                        &xfn::init_info_panel, &xfn::init_backdrop, &xfn::init_hub_menu,
                                        &xfn::init_speaker_slot, &xfn::init_name_slot, &xfn::init_emblem_slot,
                                        &xfn::init_script_runner, &fn::init_rumble_records, &fn::begin_screen_entry,
                                        &fn::reset_side0_setup, &fn::reset_front_end_screen, &fn::seed_random_from_time,
                                        &xfn::set_option_byte_bf72, &fn::set_clip_window}) {
        events.add(*quiet, "quiet");
    }
    // The child tasks are replaced as well, because they start in the same frame and would need
    // the records that the silenced init calls no longer build.
    for (const us::routine_id* child :
         {&xfn::speaker_icon_task, &xfn::name_plate_task, &xfn::start_album_launcher, &xfn::start_settings_launcher,
          &xfn::start_report_panel, &xfn::log_view_task, &xfn::info_panel_task, &xfn::start_attribute_panel,
          &xfn::backdrop_task, &xfn::menu_frame_task, &xfn::emblem_task, &xfn::window_sprite_task,
          &xfn::menu_sprite_task, &xfn::start_calendar_panel, &xfn::start_notice_panel, &xfn::start_script_runner}) {
        events.add(*child, "child");
    }
    put_u8(us::kernel::ram::match_mode.addr, 5);
    for (uint32_t c = 0; c < 2; c++) {
        // Both controllers start alike: not in use, and with the byte at 0x1A set, which marks the
        // repeat record as off. Any difference after the frame therefore comes from the set-up.
        put_u8(us::frontend::ram::controller_use_bytes + us::frontend::ram::controller_use_stride * c, 0);
        put_u8(us::ram::input_repeat_records.address_of(c) + 0x1A, 1);
    }
    spawn(xfn::setup_career_screen);
    frames(1);
    EXPECT_EQ(u8(us::frontend::ram::controller_use_bytes), 1);
    EXPECT_EQ(u8(us::frontend::ram::controller_use_bytes + us::frontend::ram::controller_use_stride), 0);
    EXPECT_EQ(u8(us::ram::input_repeat_records.address_of(0) + 0x1A), 0) << "the first controller's record is on";
    for (uint32_t c = 0; c < 2; c++) {
        // Both controllers get the same press, so only the use bytes can explain why one menu
        // record receives it and the other does not.
        put_u16(us::ram::controller_inputs.address_of(c) + 0x04, 0x8000);
        put_u16(us::ram::controller_inputs.address_of(c) + 0x02, 0x8000);
    }
    run(fn::update_menu_input);
    EXPECT_EQ(u16(us::ram::input_repeat_records.address_of(0) + 0x04), 0x8000) << "A reaches the first record";
    EXPECT_EQ(u16(us::ram::input_repeat_records.address_of(1) + 0x04), 0) << "the second controller is not in use";
}

TEST_F(CareerLoading, SetUpCallsInOrderAndSpawnsTheSixteenChildren) {
    events.add(fn::reset_side0_setup, "reset side");
    events.add(fn::reset_front_end_screen, "reset screen", 1);
    events.add(fn::set_input_repeat, "repeat", 3);
    events.add(fn::seed_random_from_time, "seed");
    events.add(xfn::set_option_byte_bf72, "flag 72", 1);
    events.add(fn::init_rumble_records, "rumble");
    events.add(fn::set_clip_window, "clip", 5);
    events.add(fn::finish_screen_entry_effect, "finish effect");
    events.add(fn::begin_screen_entry, "entry", 2);
    // The order of this list is part of the test: the names are appended to the expected calls in
    // the same order below.
    const std::vector<std::pair<const us::routine_id*, const char*>> inits{
        {&xfn::init_hub_record, "hub"}, {&xfn::create_text_boxes, "boxes"}, {&xfn::create_message_log, "log"},
        {&xfn::init_info_panel, "info"}, {&xfn::init_backdrop, "backdrop"}, {&xfn::init_hub_menu, "menu"},
        {&xfn::init_speaker_slot, "speaker"}, {&xfn::init_name_slot, "name"}, {&xfn::init_emblem_slot, "emblem"},
        {&xfn::init_script_runner, "runner"}};
    for (const auto& [id, name] : inits) {
        events.add(*id, name);
    }
    // Listed in order of creation. The index becomes part of the event name, so the later check
    // can tell the children apart and compare their starting order.
    const std::vector<const us::routine_id*> children{
        &xfn::speaker_icon_task, &xfn::name_plate_task, &xfn::start_album_launcher, &xfn::start_settings_launcher,
        &xfn::start_report_panel, &xfn::log_view_task, &xfn::info_panel_task, &xfn::start_attribute_panel,
        &xfn::backdrop_task, &xfn::menu_frame_task, &xfn::emblem_task, &xfn::window_sprite_task,
        &xfn::menu_sprite_task, &xfn::start_calendar_panel, &xfn::start_notice_panel, &xfn::start_script_runner};
    for (size_t i = 0; i < children.size(); i++) {
        events.add(*children[i], "child " + std::to_string(i));
    }
    spawn(xfn::setup_career_screen);
    frames(1);
    // The numbers in brackets are the recorded arguments, as many as were asked for when the
    // recorder was added. A changed argument fails the test just like a changed order.
    std::vector<std::string> expected{"reset side", "reset screen(0x80421924)", "repeat(3840,18,4)", "seed",
                                      "flag 72(0)"};
    for (const auto& [id, name] : inits) {
        expected.push_back(name);
    }
    expected.insert(expected.end(), {"rumble", "clip(5,23,0,77,240)", "clip(6,64,88,256,152)",
                                     "clip(7,64,88,256,152)", "clip(8,0,50,320,216)"});
    // The children are linked behind the screen task, so they start in this frame already, in
    // the reverse order of their creation.
    std::vector<std::string> setup, ran;
    // rfind with position 0 matches at the start of the string alone, so this is a prefix test. It
    // separates the children's starts from the set-up's own calls, and each list keeps its order.
    for (const std::string& e : events.take()) {
        (e.rfind("child", 0) == 0 ? ran : setup).push_back(e);
    }
    EXPECT_EQ(setup, expected);
    std::vector<std::string> reversed;
    for (size_t i = children.size(); i-- > 0;) {
        reversed.push_back("child " + std::to_string(i));
    }
    EXPECT_EQ(ran, reversed) << "the script runner first, the speaker icon last";
    // Four single-byte switches that have to be on once the set-up has run.
    for (const uint32_t at : {0x80143865u, 0x80144175u, xram::match_day_2d_switch.addr, 0x801465B5u}) {
        EXPECT_EQ(u8(at), 1) << std::hex << at;
    }
    // The screen task's next step runs in the second frame. Events of the children are dropped
    // here because this check concerns the screen's own calls: the entry effect is finished first,
    // and then the new entry begins.
    frames(1);
    std::vector<std::string> screen;
    for (const std::string& e : events.take()) {
        if (e.rfind("child", 0) != 0) {
            screen.push_back(e);
        }
    }
    EXPECT_EQ(screen, std::vector<std::string>({"finish effect", "entry(0x80410C84,40)"}));
}

} // namespace

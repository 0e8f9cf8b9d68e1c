// The store of the changed save items on a real pak image: which items are stored in which
// order, what the note holds afterwards (the kept edit teams and entries 12/13 put back), the
// marks cleared only after a good write, a failing read and a failing write each keeping every
// mark and returning to the prompt, the creation path against the normal one, and a round trip
// through the load screen's steps.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "pak_test.hpp"
#include "screen_test.hpp"
#include "support/call_log.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/match_setup.hpp"
#include "us_common/pak_save_state.hpp"
#include "us_common/save_image.hpp"
#include "us_common/teams.hpp"

namespace {

namespace fn = us_test::fn;
namespace s45 = us_test::s45;

constexpr uint32_t image0 = us::ram::save_images.addr, image_bytes = 0x7900;
constexpr uint32_t edit_teams = us::ram::edit_teams_image0.addr, edit_team_bytes = 6500;
constexpr uint32_t entries = 0x8016EB70;
constexpr uint32_t marks_word = us::ram::changed_save_items.addr, pending = us::frontend::ram::pak_save_pending.addr;
constexpr uint32_t display_task = 0x80380000;
// Bytes behind every item, where the item stubs leave their trace.
constexpr uint32_t trace_area = image0 + 0x7880;

class PakStore : public us_test::PakTest {
protected:
    PakStore() {
        us::install_routines(us::section_routines(s45::section));
        stamp_.returns(0x5EED0001);
        put_desc(0x8007A0B0, 0x3441, 0x4E534F45, "SOCCER NOTE");
        log_.add_with_args(fn::spawn_delayed_task, "spawn", 2, display_task);
        log_.add(fn::end_current_task, "end");
        // The write as the store calls it, with the image it is handed.
        write_.does([this](uint8_t* rdram, recomp_context* ctx) {
            at_write = bytes(image0, image_bytes);
            real_write_(rdram, ctx);
        });
    }
    // A pak holding the game's note with the image `pak_image`.
    void note_on_pak(bool patterned = true) {
        ASSERT_EQ(run<int32_t>(fn::check_save_pak, 0), 1) << "no note yet";
        run(us_test::fn::reset_save_slot_defaults, 0);
        for (uint32_t i = 0x44; patterned && i < image_bytes; i++) {
            put_u8(image0 + i, static_cast<uint8_t>(i * 7 + 3));
        }
        ASSERT_EQ(run<int16_t>(fn::create_save_file_on_pak, 0), 0);
        pak_image = bytes(image0, image_bytes);
    }
    // The player's changes in the live blocks inside the image.
    void change_live_blocks() {
        fill_rdram(edit_teams, 0x5A, edit_team_bytes);
        put_bytes(entries, std::string("\x01\x02\x03\x04\x05\x06", 6));
    }
    // Each item routine leaves its number in the trace area, in call order.
    void stub_items() {
        const auto traced = [this](recomp::fn_addr at, const char* name, int args) {
            log_.add_with_args(at, name, args, 0, [this](recomp_context*) {
                put_u8(trace_area + traces, static_cast<uint8_t>(0xC1 + traces));
                traces++;
            });
        };
        traced(fn::store_squads_to_save, "squads", 1);
        traced(fn::finish_edit_teams_save, "edit teams", 1);
        traced(fn::store_settings_to_save, "settings", 0);
        traced(fn::mark_save_item_changed, "mark", 1);
        traced(fn::restore_save_item5_from_image1, "competition", 1);
        traced(fn::store_save_record40, "record40", 1);
        traced(fn::store_save_item9, "names", 1);
        traced(fn::store_save_item11, "squad bytes", 1);
        traced(fn::store_save_item_12_13, "entry", 1);
        traced(fn::store_save_item14, "item14", 1);
    }
    std::vector<uint8_t> note_now() {
        fill_rdram(image0, 0x55, image_bytes);
        EXPECT_EQ(run<int16_t>(fn::load_save_file_from_pak, 0), 0);
        return bytes(image0, image_bytes);
    }
    void store() {
        fill_rdram(display_task, 0, 0x74);
        run(s45::fn::func_802B6BC8_ovl_484420);
    }
    int8_t state_after_display() {
        put_u32(us_test::ram::current_task.addr, display_task);
        put_u8(s45::ram::save_screen_state.addr, 1);
        run(s45::fn::finish_store_display);
        return static_cast<int8_t>(u8(s45::ram::save_screen_state.addr));
    }
    std::string spawn(const us::routine_id& step, int frames) {
        return "spawn(" + std::to_string(int32_t(step.addr.vram)) + "," + std::to_string(frames) + ")";
    }

    std::vector<uint8_t> pak_image, at_write;
    uint32_t traces = 0;
    recomp_func_t* real_write_ = recomp::get_function(static_cast<int32_t>(fn::write_save_file_to_pak.addr.vram));
    support::RoutineStub write_{fn::write_save_file_to_pak};
    support::CallLog log_;
    support::RoutineStub stamp_{fn::new_save_stamp};
};

TEST_F(PakStore, StoresTheMarkedItemsInOrderAndWritesTheNote) {
    note_on_pak();
    stub_items();
    const std::vector<std::string> all = {"squads(0)", "edit teams(0)", "settings", "mark(4)",   "competition(0)",
                                          "record40(0)", "record40(1)", "names(0)", "mark(10)", "squad bytes(0)",
                                          "entry(0)",  "entry(1)",    "item14(0)"};
    struct Case {
        uint32_t marks;
        std::vector<std::string> stored;
    };
    const Case cases[] = {
        {0, {}},
        {1u << 2, {"edit teams(0)"}},
        {0x7FFEu & ~(1u << 6), all},
        {0x7FFEu, all}, // bit 6 has no record in the image
        {0xFFFF8001u, {}},
        {(1u << 12) | (1u << 3), {"settings", "entry(0)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "marks 0x" << std::hex << c.marks);
        // The pak holds the image; memory holds the player's changes of the live blocks.
        put_bytes(image0, std::string(pak_image.begin(), pak_image.end()));
        ASSERT_EQ(run<int16_t>(fn::write_save_file_to_pak, 0), 0);
        change_live_blocks();
        const std::vector<uint8_t> player_teams = bytes(edit_teams, edit_team_bytes);
        const std::vector<uint8_t> player_entries = bytes(entries, 6);
        put_u32(marks_word, c.marks);
        put_u8(pending, 1);
        traces = 0;
        log_.take();
        store();
        std::vector<std::string> expected_calls = {spawn(s45::fn::finish_store_display, 90)};
        expected_calls.insert(expected_calls.end(), c.stored.begin(), c.stored.end());
        expected_calls.push_back("end");
        EXPECT_EQ(log_.take(), expected_calls);

        std::vector<uint8_t> expected = pak_image;
        for (uint32_t k = 0; k < c.stored.size(); k++) {
            expected[trace_area - image0 + k] = static_cast<uint8_t>(0xC1 + k);
        }
        const bool teams = (c.marks >> 2 & 1) != 0;
        if (teams) {
            std::copy(player_teams.begin(), player_teams.end(), expected.begin() + (edit_teams - image0));
        }
        for (uint32_t k = 0; k < 2; k++) {
            if ((c.marks >> (12 + k) & 1) != 0) {
                std::copy(player_entries.begin() + 3 * k, player_entries.begin() + 3 * k + 3,
                          expected.begin() + (entries - image0) + 3 * k);
            }
        }
        EXPECT_TRUE(at_write == expected) << "the image handed to the write";
        EXPECT_EQ(u32(marks_word), 0u);
        EXPECT_EQ(u8(pending), 0);
        EXPECT_EQ(state_after_display(), 2);
        const std::vector<uint8_t> written = bytes(image0, image_bytes);
        EXPECT_TRUE(note_now() == written) << "the note holds the written image";
    }
}

TEST_F(PakStore, AFailingReadStoresNothingAndKeepsTheMarks) {
    note_on_pak();
    stub_items();
    support::RoutineStub read(fn::load_save_file_from_pak);
    read.does([this](uint8_t*, recomp_context* ctx) {
        fill_rdram(edit_teams, 0xAA, 100);
        put_u8(entries + 4, 0xAA);
        ctx->r2 = 2;
    });
    change_live_blocks();
    const std::vector<uint8_t> before = bytes(image0, image_bytes);
    put_u32(marks_word, 0x7FFE);
    put_u8(pending, 1);
    store();
    EXPECT_EQ(log_.take(), (std::vector<std::string>{spawn(s45::fn::finish_store_display, 90), "end"}));
    EXPECT_EQ(write_.call_count(), 0u);
    EXPECT_TRUE(bytes(image0, image_bytes) == before) << "the kept blocks went back";
    EXPECT_EQ(u32(marks_word), 0x7FFEu);
    EXPECT_EQ(u8(pending), 1);
    EXPECT_EQ(state_after_display(), 0) << "back to the store prompt";
}

TEST_F(PakStore, AFailingWriteKeepsTheMarksAndReturnsToThePrompt) {
    note_on_pak();
    stub_items();
    // The pak refuses every block the write hands it.
    recomp::set_game_hook(recomp::GameHook::pak_write_block, [](uint8_t*, recomp_context* ctx) { ctx->r2 = 1; });
    put_u32(marks_word, 1u << 3);
    put_u8(pending, 1);
    store();
    vlm::install_pak_hooks();
    EXPECT_EQ(write_.call_count(), 1u);
    EXPECT_EQ(u32(marks_word), 1u << 3);
    EXPECT_EQ(u8(pending), 1);
    EXPECT_EQ(state_after_display(), 0);
    // A status whose low 16 bits are 0 is a good write.
    write_.does({}).returns(0x10000);
    store();
    EXPECT_EQ(u32(marks_word), 0u);
    EXPECT_EQ(state_after_display(), 2);
}

TEST_F(PakStore, TheCreationPathSkipsTheReadAndShowsStoringForSixtyFrames) {
    note_on_pak();
    support::RoutineStub read(fn::load_save_file_from_pak);
    support::RoutineStub create(fn::create_save_file_on_pak);
    log_.add(fn::set_next_step, "next");
    put_u16(us::pak_save_state::note_choices.addr, 3);
    run(s45::fn::create_pak_file_then_store);
    EXPECT_EQ(log_.take(), (std::vector<std::string>{spawn(s45::fn::begin_store_after_create, 60), "end"}));
    EXPECT_EQ(create.call_count(), 1u);
    EXPECT_EQ(create.calls()[0].arg(0), 0u);
    EXPECT_EQ(u8(s45::ram::pak_file_just_created.addr), 1);
    EXPECT_EQ(u16(us::pak_save_state::note_choices.addr), 0);
    run(s45::fn::begin_store_after_create);
    EXPECT_EQ(u8(s45::ram::save_screen_state.addr), 1);
    EXPECT_EQ(log_.take(), std::vector<std::string>{"next"});
    store();
    EXPECT_EQ(read.call_count(), 0u);
    EXPECT_EQ(u8(s45::ram::pak_file_just_created.addr), 0);
    EXPECT_EQ(log_.take(), (std::vector<std::string>{spawn(s45::fn::finish_store_display, 60), "end"}));
    store();
    EXPECT_EQ(read.call_count(), 1u) << "the next store reads again";
}

// Settings and an edit team changed and stored, memory scribbled, the load screen's steps run.
// Entries 12 and 13 keep their check words in the image's words for items 12 and 13
// (0x80168D08 and 0x80168D0C): through a store and a load from the pak, the slot's damage word
// and the squads' check word before them stay as they were, and both entries check good.
TEST_F(PakStore, EntriesTwelveAndThirteenRoundTripLeavingTheSlotsWords) {
    note_on_pak(false);
    const uint32_t damage = u32(image0 + 0x08), squads_check = u32(image0 + 0x0C);
    ASSERT_EQ(squads_check, run(fn::checksum_save_item1, 0)) << "the squads check good on the new note";
    put_u32(image0 + 0x0C + 4 * 11, 0x12345678);
    put_u32(image0 + 0x0C + 4 * 12, 0x9ABCDEF0);
    put_u32(marks_word, (1u << 12) | (1u << 13));
    store();
    ASSERT_EQ(u32(marks_word), 0u);
    note_now();
    EXPECT_EQ(u8(entries), 1);
    EXPECT_EQ(u8(entries + 3), 1);
    EXPECT_EQ(u32(image0 + 0x0C + 4 * 11), 0u) << "entry 0's check word";
    EXPECT_EQ(u32(image0 + 0x0C + 4 * 12), 0u) << "entry 1's check word";
    EXPECT_EQ(u32(image0 + 0x08), damage);
    EXPECT_EQ(u32(image0 + 0x0C), squads_check);
    EXPECT_EQ(run(fn::checksum_save_item1, 0), squads_check) << "the squads still check good";
    for (uint32_t entry = 0; entry < 2; entry++) {
        EXPECT_EQ(run(fn::check_save_item_12_13, entry), 0u) << "entry " << entry;
    }
}

TEST_F(PakStore, RoundTripThroughTheLoadScreen) {
    note_on_pak(false);
    // The competition overlay that item 5's load hands its formations to is not loaded here.
    support::RoutineStub formations(fn::copy_formations_to_participants);
    constexpr uint32_t settings = us::ram::settings_block;
    put_u8(settings + 9, 0x42);
    put_u8(settings + 20, 0x17);
    fill_rdram(edit_teams + 1300, 0x3C, 40);
    put_u32(marks_word, (1u << 2) | (1u << 3));
    store();
    ASSERT_EQ(u32(marks_word), 0u);
    put_u8(settings + 9, 0);
    put_u8(settings + 20, 0);
    fill_rdram(edit_teams + 1300, 0, 40);
    run(s45::fn::read_pak_file_for_load);
    run(s45::fn::load_save_items_from_slot);
    EXPECT_EQ(u8(settings + 9), 0x42);
    EXPECT_EQ(u8(settings + 20), 0x17);
    EXPECT_EQ(bytes(edit_teams + 1300, 40), std::vector<uint8_t>(40, 0x3C));
    EXPECT_EQ(u8(s45::ram::load_screen_state.addr), 2);
}

} // namespace

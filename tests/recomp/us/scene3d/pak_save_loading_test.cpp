/*
 * Tests how saves are loaded from controller paks into two save images in memory, with the pak
 * routines replaced by scripts. The fields has_pak, has_file, read_answer and free decide what the
 * scripts report, while reads and finds record what they were asked. Each slot has its own
 * channel, file index and image; slot 1 is either read from the second pak or given a copy of slot
 * 0. The tests check return values together with the result, status and slot words left in memory.
 */
#include <array>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "addresses.hpp"
#include "game_test.hpp"
#include "support/call_log.hpp"
#include "support/fatal.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/pak_save_state.hpp"
#include "us_common/save_image.hpp"

namespace {

namespace fn = us_test::fn;

constexpr uint32_t marks = us::kernel::ram::pak_unusable.addr;
constexpr uint32_t controller2 = 0x8013DF3E;
constexpr uint32_t second_wanted = 0x800A0694;
// The channel and file index tables hold one 16-bit value per slot, so slot 1 is at +2, and a
// failed load leaves 0xFFFF there. status holds one 32-bit word per channel.
constexpr uint32_t slot_channel = us::pak_save_state::block;
constexpr uint32_t slot_index = us::pak_save_state::note_choices.addr;
constexpr uint32_t file_numbers = us::pak_save_state::found_notes.addr;
constexpr uint32_t file_count = us::pak_save_state::found_count.addr;
constexpr uint32_t status = us::pak_save_state::channel_status.addr;
constexpr uint32_t load_result = 0x800C02F0;
constexpr uint32_t free_files = 0x800A069E;
constexpr uint32_t image0 = us::ram::save_images.addr;
constexpr uint32_t image1 = 0x801705D0;
constexpr uint32_t image_bytes = 0x7900;

// The pak layer below as scripts: which ports have a pak, whether it holds the game's file, and
// what reading the file answers.
class SaveLoading : public us_test::GameTest {
protected:
    SaveLoading() {
        init_paks.does([this](uint8_t* rdram, recomp_context* ctx) {
            // Ports 2 and 3 are marked unusable whatever has_pak says; a 0 byte marks a usable
            // pak.
            for (uint32_t p = 0; p < 4; p++) {
                recomp::store_u8(rdram, marks + p, p < 2 && has_pak[p] ? 0 : 1);
            }
            ctx->r2 = 0;
        });
        scan.does([this](uint8_t* rdram, recomp_context* ctx) {
            const uint32_t c = static_cast<uint32_t>(ctx->r4) & 3;
            recomp::store_u16(rdram, file_numbers, has_file[c] ? 0 : 0xFFFF);
            recomp::store_u32(rdram, file_count, has_file[c] ? 1 : 0);
            recomp::store_u32(rdram, status + 4 * c, 0);
            ctx->r2 = has_file[c] ? 0 : 1;
        });
        find.does([this](uint8_t* rdram, recomp_context* ctx) {
            // The byte is the extension letter at the moment of the search, which is gone from
            // view once another search sets it. Note 4 is handed back through the third argument
            // and turns up later as the note in each read.
            finds.push_back({static_cast<uint32_t>(ctx->r4), recomp::load_u8(rdram, 0x80087ADA)});
            recomp::store_u32(rdram, static_cast<uint32_t>(ctx->r6), 4);
            ctx->r2 = 0;
        });
        read.does([this](uint8_t* rdram, recomp_context* ctx) {
            const uint32_t slot = static_cast<uint32_t>(ctx->r4);
            reads.push_back({slot, static_cast<uint32_t>(ctx->r5), static_cast<uint32_t>(ctx->r6)});
            // A failed read leaves the image alone. A good one fills it with 0xA0 plus the slot,
            // so a copy of slot 0 can be told from a read of slot 1, which gives 0xA1.
            if (read_answer == 0) {
                recomp::fill_rdram(rdram, slot == 0 ? image0 : image1, static_cast<uint8_t>(0xA0 + slot), image_bytes, "t");
            }
            // The read keeps its answer as the channel status.
            recomp::store_u32(rdram, status + 4 * (static_cast<uint32_t>(ctx->r5) & 3), static_cast<uint32_t>(read_answer));
            ctx->r2 = read_answer;
        });
        free_bytes.does([this](uint8_t* rdram, recomp_context* ctx) {
            recomp::store_u32(rdram, static_cast<uint32_t>(ctx->r5), free);
            ctx->r2 = 0;
        });
        fill_rdram(image0, 0x11, image_bytes);
        fill_rdram(image1, 0x22, image_bytes);
        // Slot 1 needs a file index that is not negative, or the second pak would not be read.
        put_u16(slot_index + 2, 0);
    }

    struct transfer {
        uint32_t slot, channel, note;
        bool operator==(const transfer&) const = default;
    };
    struct search {
        uint32_t channel, letter;
        bool operator==(const search&) const = default;
    };

    std::array<bool, 4> has_pak{}, has_file{};
    int32_t read_answer = 0;
    uint32_t free = 0;
    std::vector<transfer> reads;
    std::vector<search> finds;
    // Has to stay above the references below: members are initialised in order of declaration, and
    // log.add() makes those.
    support::CallLog log;
    support::RoutineStub& init_paks = log.add(fn::init_paks, "init_paks");
    support::RoutineStub& scan = log.add(fn::check_save_pak_retry, "scan");
    support::RoutineStub& find = log.add(fn::pak_find_file, "find");
    support::RoutineStub& read = log.add(fn::read_save_file_retry, "read");
    support::RoutineStub& free_bytes = log.add(fn::pak_free_bytes, "free");
    support::RoutineStub& squads = log.add(fn::load_squads_from_save, "squads");
    support::RoutineStub& edit_teams = log.add(fn::load_edit_team_lists_from_save, "edit teams");
    support::RoutineStub& item11 = log.add(fn::load_save_item11, "item 11");
    support::RoutineStub& item9 = log.add(fn::load_save_item9, "item 9");
    support::RoutineStub& defaults = log.add(fn::reset_save_slot_defaults, "defaults");
    support::RoutineStub num_files{fn::pak_num_files};
    support::RoutineStub file_state{fn::pak_file_state};
};

TEST_F(SaveLoading, NoPakOnEitherChannel) {
    EXPECT_EQ(run<int16_t>(fn::load_saves_from_paks), -2);
    EXPECT_EQ(u8(load_result), 0xFE);
    EXPECT_EQ(run<uint32_t>(fn::get_save_load_result), 0xFEu);
    EXPECT_EQ(bytes(image0, 16), std::vector<uint8_t>(16, 0x11));
    EXPECT_EQ(bytes(image1, 16), std::vector<uint8_t>(16, 0x22));
    EXPECT_EQ(scan.call_count(), 0u);
    EXPECT_EQ(run<int16_t>(fn::has_save_file_on_pak), -1);
}

TEST_F(SaveLoading, PakOnChannelOneOnly) {
    has_pak = {false, true};
    has_file = {false, true};
    for (uint16_t second : {0, 1}) {
        SCOPED_TRACE(second);
        reads.clear();
        put_u16(controller2, second);
        // The result stays -2 because the first channel has no pak, even when the second pak is
        // read into slot 1.
        EXPECT_EQ(run<int16_t>(fn::load_saves_from_paks), -2);
        EXPECT_EQ(u16(0x800A0808), 1u);
        EXPECT_EQ(reads, (second ? std::vector<transfer>{{1, 1, 4}} : std::vector<transfer>{}));
        EXPECT_EQ(u16(slot_channel + 2), second ? 1u : 0u);
    }
    // A negative file index of slot 1 keeps the second pak unread.
    reads.clear();
    // 0xFFFF is -1 as a signed 16-bit value. controller2 is still 1 from the last pass, so the
    // index alone holds the read back.
    put_u16(slot_index + 2, 0xFFFF);
    run<int16_t>(fn::load_saves_from_paks);
    EXPECT_TRUE(reads.empty());
}

TEST_F(SaveLoading, FirstPakFillsBothSlotsWithoutASecondPlayer) {
    has_pak = {true, false};
    has_file = {true, false};
    free = 61951;
    EXPECT_EQ(run<int16_t>(fn::load_saves_from_paks), 0);
    EXPECT_EQ(u8(load_result), 0);
    EXPECT_EQ(reads, (std::vector<transfer>{{0, 0, 4}}));
    EXPECT_EQ(finds, (std::vector<search>{{0, 0}, {0, 0}})) << "the read, then the rescan";
    // Slot 0 is copied over slot 1 for 0x787C bytes and no further; the four bytes after that keep
    // the fixture's 0x22.
    EXPECT_EQ(bytes(image1, 0x787C), bytes(image0, 0x787C));
    EXPECT_EQ(bytes(image1 + 0x787C, 4), std::vector<uint8_t>(4, 0x22));
    EXPECT_EQ(u16(slot_channel), 0u);
    EXPECT_EQ(u16(slot_channel + 2), 0u);
    EXPECT_EQ(u16(slot_index + 2), 0u);
    EXPECT_EQ(u16(free_files), 1u);
    // The scripted neighbours record their own calls; the restoring ones log their order.
    EXPECT_EQ(log.log(), (std::vector<std::string>{"squads", "edit teams", "item 11", "item 9"}));
    EXPECT_EQ(squads.calls()[0].arg(0), 0u);
    EXPECT_EQ(run<int16_t>(fn::has_save_file_on_pak), 0);
}

TEST_F(SaveLoading, SecondPlayerKeepsASeparateSlot) {
    has_pak = {true, true};
    has_file = {true, true};
    put_u16(controller2, 1);
    put_u16(second_wanted, 1);
    EXPECT_EQ(run<int16_t>(fn::load_saves_from_paks), 0);
    EXPECT_EQ(reads, (std::vector<transfer>{{0, 0, 4}, {1, 1, 4}}));
    // 0xA1 shows that slot 1 came from its own read and was not overwritten by a copy of slot 0.
    EXPECT_EQ(bytes(image1, 4), std::vector<uint8_t>(4, 0xA1));
    EXPECT_EQ(squads.call_count(), 1u) << "only phase 0 restores the live data";
}

TEST_F(SaveLoading, ReadFailureResetsBothSlots) {
    has_pak = {true, false};
    has_file = {true, false};
    read_answer = 4;
    put_u32(status, 0x55);
    EXPECT_EQ(run<int16_t>(fn::load_saves_from_paks), -3);
    EXPECT_EQ(u8(load_result), 0xFD);
    // The read is tried three times before the load gives up, and the six resets make two per try.
    EXPECT_EQ(reads.size(), 3u);
    EXPECT_EQ(defaults.call_count(), 6u);
    for (uint32_t a : {slot_channel, slot_channel + 2, slot_index, slot_index + 2}) {
        EXPECT_EQ(u16(a), 0xFFFFu);
    }
    EXPECT_EQ(squads.call_count(), 0u);
}

TEST_F(SaveLoading, FreeFileCount) {
    // A file takes 30976 bytes, the size of a save image, and a remainder is dropped: 61951 is one
    // byte short of two files and 30975 one short of a single file.
    for (auto [bytes_free, count] : {std::pair{61951u, 1}, std::pair{61952u, 2}, std::pair{30975u, 0}}) {
        free = bytes_free;
        EXPECT_EQ(run<int16_t>(fn::count_free_save_files, 1), count);
        EXPECT_EQ(static_cast<int16_t>(u16(free_files)), count);
    }
    // A pak error counts as no room: the answer is 0, and the error code 3 is kept as the status
    // of channel 1.
    free_bytes.does([](uint8_t*, recomp_context* ctx) { ctx->r2 = 3; });
    EXPECT_EQ(run<int16_t>(fn::count_free_save_files, 1), 0);
    EXPECT_EQ(u32(status + 4), 3u);
}

TEST_F(SaveLoading, RescanClassesAndExtensionLetters) {
    struct rescan_case {
        int32_t query;
        uint32_t used;
        bool found;
        int16_t result;
    };
    for (auto [query, used, found, result] :
         {rescan_case{0, 1, true, 0}, rescan_case{0, 0, false, 1}, rescan_case{0, 1, false, 1},
          rescan_case{2, 0, true, 3}, rescan_case{5, 0, true, 1}, rescan_case{4, 0, true, 2}}) {
        num_files.does([query, used](uint8_t* rdram, recomp_context* ctx) {
            recomp::store_u32(rdram, static_cast<uint32_t>(ctx->r6), used);
            ctx->r2 = query;
        });
        find.does([found](uint8_t* rdram, recomp_context* ctx) {
            recomp::store_u32(rdram, static_cast<uint32_t>(ctx->r6), 6);
            ctx->r2 = found ? 0 : 12;
        });
        // A failed query decides the result: 2 gives 3, 5 gives 1 and 4 gives 2, even though the
        // file is found. With query 0 only the search counts, 0 when found and 1 when not. What
        // the search found is stored in either case.
        EXPECT_EQ(run<int16_t>(fn::rescan_pak_notes, 1), result) << query << " " << used << " " << found;
        EXPECT_EQ(u32(file_count), found ? 1u : 0u);
        EXPECT_EQ(u16(file_numbers), found ? 6u : 0xFFFFu);
        EXPECT_EQ(u32(status + 4), static_cast<uint32_t>(query));
    }
    EXPECT_EQ(run<int16_t>(fn::rescan_pak_notes, -1), 2);
    EXPECT_EQ(u32(status), 0xFFFFFFFFu);

    // The extension letter of index 3, and a failed search kept as the channel status.
    put_u16(slot_index, 3);
    put_u16(slot_channel, 1);
    find.does([](uint8_t* rdram, recomp_context* ctx) {
        EXPECT_EQ(recomp::load_u8(rdram, 0x80087ADA), 28);
        ctx->r2 = 12;
    });
    // Slot 0 was pointed at channel 1 above, so the error lands in the second status word.
    EXPECT_EQ(run<int16_t>(fn::open_slot_save_file, 0), 12);
    EXPECT_EQ(u32(status + 4), 12u);
}

TEST_F(SaveLoading, BadSlotsAndChannelsEndTheProgram) {
    // A channel of -1 is answered with 5 and the program goes on, while slot 2 and channel 4, each
    // one past the last, end it.
    EXPECT_EQ(run<int16_t>(fn::read_save_slot, 0, -1, 0), 5);
    EXPECT_FATAL(run(fn::read_save_slot, 2, 0, 0), 1, "read_save_slot");
    EXPECT_FATAL(run(fn::count_free_save_files, 4), 1, "count_free_save_files");
    EXPECT_FATAL(run(fn::rescan_slot_pak, 2), 1, "rescan_slot_pak");
}

} // namespace

/*
 * Runs the ROM file loader and the file list queue over a small ROM built by each test, then reads
 * emulated RAM to see what arrived. Files go in with `put_file`, which needs `install_rom` before
 * a load can read them, while bare table entries are enough where no data should be read. The base
 * fixture turns the pause routine into a C++ exception, so a call that would park its caller can
 * be observed. List tests queue guest addresses first and load them in a second step, with stubs
 * standing in where only the arguments matter.
 */
#include <gtest/gtest.h>

#include "cart_test.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/pause.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;

constexpr uint32_t destination = 0x80300000;

// Thrown from the pause routine to unwind out of a guest call that would otherwise not come back.
struct paused {};

class RomFiles : public us_test::CartTest {
protected:
    RomFiles() {
        // The routine being replaced is kept and put back by the destructor, so the throwing
        // version doesn't outlive the test.
        previous_ = us::set_pause_routine([](uint8_t*) { throw paused{}; });
    }
    ~RomFiles() override { us::set_pause_routine(previous_); }

    // Since 31 is odd, the bytes repeat only after 256 steps, so a copy from a shifted source
    // shows up. Seed 5 gives 5, 36, 67 and so on, wrapping at 256.
    std::vector<uint8_t> pattern(size_t n, uint8_t seed) {
        std::vector<uint8_t> v(n);
        for (size_t i = 0; i < n; i++) {
            v[i] = static_cast<uint8_t>(seed + i * 31);
        }
        return v;
    }

private:
    us::pause_routine previous_;
};

TEST_F(RomFiles, PlainFilesCopyTheirRomRangeAndReturnTheUnpackedEnd) {
    const auto bytes = pattern(0x123, 5);
    // The entry claims 0x200 unpacked bytes while the ROM holds 0x123. The two sizes differ so the
    // test can tell which one drives the copy and which one the return value.
    put_file(741, 0x4000, bytes, false, 0x200); // the last id
    install_rom();
    EXPECT_EQ(run(fn::load_rom_file, 741, destination), destination + 0x200);
    for (uint32_t i = 0; i < bytes.size(); i++) {
        ASSERT_EQ(u8(destination + i), bytes[i]);
    }
    EXPECT_EQ(u8(destination + 0x123), 0) << "the copy length comes from the ROM entry";
}

TEST_F(RomFiles, IdZeroAndEmptyEntriesReadNothing) {
    support::RoutineStub dma(fn::dma_rom_to_ram);
    // Id 0 gets a usable, non-empty entry here, so the zero result has to come from the id and not
    // from the entry.
    put_table_entry(0, 0x4000, 0x4100, false, 0x100);
    EXPECT_EQ(run(fn::load_rom_file, 0, destination), 0u);
    // Start and end differ only in the top bit, so the file is empty once that bit is left out.
    // The return value still advances by the unpacked size, 0x80.
    put_table_entry(12, 0x4000 | 0x80000000u, 0x4000, true, 0x80);
    EXPECT_EQ(run(fn::load_rom_file, 12, destination), destination + 0x80);
    EXPECT_EQ(dma.call_count(), 0u);
}

TEST_F(RomFiles, IdsPastTheTableParkTheCaller) {
    support::RoutineStub dma(fn::dma_rom_to_ram);
    EXPECT_THROW(run(fn::load_rom_file, 742, destination), paused);
    // Read as signed this id would be -1 and pass a "less than 742" check, so the case pins down
    // an unsigned comparison.
    EXPECT_THROW(run(fn::load_rom_file, 0xFFFFFFFF, destination), paused);
    EXPECT_EQ(dma.call_count(), 0u);
}

TEST_F(RomFiles, CompressedFilesStreamInsideTheirRoom) {
    // A byte-code file: one block of 40 bytes of 0x11, then the unpacked size says 40.
    const std::vector<uint8_t> file = {0x00, 0x00, 0x00, 0x08, 0xA0 | 31, 0x11, 0xA0 | 5, 0x11};
    put_file(7, 0x5000, file, true, 40);
    install_rom();
    EXPECT_EQ(run(fn::load_rom_file, 7, destination), destination + 40);
    for (uint32_t i = 0; i < 40; i++) {
        ASSERT_EQ(u8(destination + i), 0x11);
    }
    // The last write-back has to cover exactly the unpacked bytes: it starts at the destination
    // and has the unpacked length, not the 8 bytes read from ROM.
    EXPECT_EQ(cache_write_back.calls().back().arg(0), destination);
    EXPECT_EQ(cache_write_back.calls().back().arg(1), 40u);

    // The same file with a smaller unpacked size would write past its destination.
    put_table_entry(8, 0x5000, 0x5000 + static_cast<uint32_t>(file.size()), true, 39);
    fill_rdram(destination + 0x100, 0xCC, 64);
    EXPECT_FATAL(run(fn::load_rom_file, 8, destination + 0x100), 1, "ROM file 8");
    // Offset 39 is the first byte outside the 39-byte room, so the fill value must survive there.
    EXPECT_EQ(u8(destination + 0x100 + 39), 0xCC);
}

TEST_F(RomFiles, CorruptCompressedFileEndsTheProgramNamingIt) {
    // Codes that run past the file's end.
    const std::vector<uint8_t> file = {0x00, 0x00, 0x00, 0x20, 0x9F, 1, 2, 3};
    put_file(300, 0x6000, file, true, 31);
    install_rom();
    EXPECT_FATAL(run(fn::load_rom_file, 300, destination), 1, "ROM file 300 (ROM 0x00006000-0x00006008) is corrupt");
}

class FileLoadLists : public RomFiles {
protected:
    FileLoadLists() {
        for (uint32_t id : {1u, 2u, 3u, 0x123u}) {
            // The seed is the low byte of the id, so file 0x123 is filled from seed 0x23. Its ROM
            // position is 0x8000 + 0x12300 = 0x1A300.
            put_file(id, 0x8000 + 0x100 * id, pattern(16, static_cast<uint8_t>(id)), false, 16);
        }
        install_rom();
    }
    // Writes each pair as two words, 8 bytes apart, and adds no terminator. The caller marks the
    // last pair with 0x40000000 in its first word.
    void put_list(uint32_t at, std::vector<std::pair<uint32_t, uint32_t>> pairs) {
        for (auto [word, dest] : pairs) {
            put_u32(at, word);
            put_u32(at + 4, dest);
            at += 8;
        }
    }
    uint32_t queued(uint32_t slot) { return u32(us::game_state_addr + 0x8978 + 4 * slot); }
    uint8_t count() { return u8(us::game_state_addr + 0x38); }
    uint32_t loaded(uint32_t id) { return u32(us::game_state_addr + 0x364 + 4 * id); }
};

TEST_F(FileLoadLists, ListsLoadInQueueOrderAndEmptyTheQueue) {
    support::RoutineStub load(fn::load_rom_file);
    // The pair marked 0x40000000 is loaded and ends the list, so the {0x9, 0x1} behind it must not
    // be. The 0x20000000 mark is dropped from the id: 0x20000002 loads file 2.
    put_list(0x80250000, {{0x1, 0x80310000}, {0x20000002, 0x80311000}, {0x40000003, 0x80312000}, {0x9, 0x1}});
    put_list(0x80250100, {{0x40000123, 0x80320000}});
    // Queueing loads nothing yet; it returns the destination found in the list's first pair.
    EXPECT_EQ(run(fn::queue_file_list, 0x80250000), 0x80310000u);
    EXPECT_EQ(run(fn::queue_file_list, 0x80250100), 0x80320000u);
    EXPECT_EQ(count(), 2);
    run(fn::load_queued_file_lists);

    std::vector<std::pair<uint32_t, uint32_t>> got;
    for (const auto& c : load.calls()) {
        got.emplace_back(c.arg(0), c.arg(1));
    }
    const std::vector<std::pair<uint32_t, uint32_t>> want = {
        {1, 0x80310000}, {2, 0x80311000}, {3, 0x80312000}, {0x123, 0x80320000}};
    EXPECT_EQ(got, want);
    EXPECT_EQ(loaded(0x123), 0x80320000u);
    EXPECT_EQ(loaded(2), 0x80311000u);
    EXPECT_EQ(count(), 0);
    EXPECT_EQ(queued(0), 0u);
    EXPECT_EQ(queued(1), 0u);
    run(fn::load_queued_file_lists);
    EXPECT_EQ(load.call_count(), 4u) << "nothing loads twice";
}

TEST_F(FileLoadLists, FilesArriveWhereTheListSays) {
    put_list(0x80250000, {{0x40000123, 0x80320000}});
    run(fn::queue_file_list, 0x80250000);
    run(fn::load_queued_file_lists);
    const auto want = pattern(16, 0x23);
    for (uint32_t i = 0; i < 16; i++) {
        ASSERT_EQ(u8(0x80320000 + i), want[i]);
    }
}

// Eight lists fit between two runs of the loader. The ninth must end the program and leave the
// stream buffer offset at 0.
TEST_F(FileLoadLists, ANinthListBeforeARunEndsTheProgram) {
    for (int i = 0; i < 8; i++) {
        run(fn::queue_file_list, 0x80250000);
    }
    EXPECT_FATAL(run(fn::queue_file_list, 0x80250000), 1, "queue_file_list");
    EXPECT_EQ(u32(us::game_state_addr + us::game_state::stream_buffer_offset), 0u);
}

TEST_F(FileLoadLists, OnceListWaitsForItsClear) {
    support::RoutineStub queue(fn::queue_file_list);
    EXPECT_EQ(run(fn::queue_file_list_801be470_once), 0u);
    EXPECT_EQ(run(fn::queue_file_list_801be470_once), 1u);
    // Queueing the alternate list re-arms the once-only routine, so the next call returns 0 and
    // queues again. The refused call before it leaves no entry in the recorded lists.
    EXPECT_EQ(run(fn::queue_alternate_file_list), 0u);
    EXPECT_EQ(run(fn::queue_file_list_801be470_once), 0u);
    run(fn::queue_file_list_801be480);
    queue.returns(0x80123450);
    EXPECT_EQ(run(fn::queue_file_list_80079cd8), 0x80123450u);
    std::vector<uint32_t> lists;
    for (const auto& c : queue.calls()) {
        lists.push_back(c.arg(0));
    }
    EXPECT_EQ(lists,
              (std::vector<uint32_t>{0x801BE470, 0x801BE478, 0x801BE470, 0x801BE480, ram::entry_chain_file_list}));
}

TEST_F(FileLoadLists, MatchListsFollowTheCondition) {
    struct Case {
        uint8_t condition;
        uint8_t flag;
        uint32_t last;
    };
    const Case cases[] = {{0, 0, ram::match_file_list_default},
                          {2, 0, ram::match_file_list_mode2},
                          {2, 1, ram::match_file_list_mode2_flagged},
                          {3, 0, ram::match_file_list_mode3}};
    for (const Case& c : cases) {
        rezero();
        support::RoutineStub queue(fn::queue_file_list);
        // The flag gets its value only when this stub runs, so the flagged list can be chosen only
        // if the decision is made before the flag is read.
        support::RoutineStub decide(fn::decide_parameter_set_flag, [f = c.flag](uint8_t* r, recomp_context*) {
            recomp::store_u8(r, ram::match_option_flag.addr, f);
        });
        put_u8(ram::match_condition.addr, c.condition);
        // 0x1101 must end as 0x801: bits 0x1000 and 0x100 are cleared, 0x800 is set and the lowest
        // bit survives. The second run then adds no list and makes no second decision.
        put_u32(us::game_state_addr + 0x24, 0x1100 | 0x1);
        run(fn::queue_match_file_lists_once);
        run(fn::queue_match_file_lists_once);
        std::vector<uint32_t> lists;
        for (const auto& call : queue.calls()) {
            lists.push_back(call.arg(0));
        }
        EXPECT_EQ(lists, (std::vector<uint32_t>{ram::match_file_list_a, ram::match_file_list_b, c.last}))
            << int(c.condition);
        EXPECT_EQ(decide.call_count(), 1u);
        EXPECT_EQ(u32(us::game_state_addr + 0x24), 0x800u | 0x1);
    }
}

} // namespace

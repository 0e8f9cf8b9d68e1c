// The plate image loader on the real ROM file loader and a synthetic ROM of ten name banks whose
// pieces carry distinct patterns, run frame by frame by the live task kernel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cart_test.hpp"
#include "librecomp/functions.hpp"
#include "recomp_us/main_segment.hpp"
#include "support/call_log.hpp"
#include "support/fatal.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/fe_task.hpp"
#include "us_common/plates.hpp"
#include "us_common/sections.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;
namespace sh = us::frontend::shared;

// Piece 22 is the last one a bank file holds. Piece 23 starts at the file's end, which the refusal
// test uses as its out-of-range request.
constexpr uint32_t pieces_per_bank = 23;
constexpr uint32_t bank_file_id(uint32_t bank) { return 600 + bank; }
constexpr uint32_t file_lists = 0x803F0B00;
constexpr uint32_t buffers = 0x80300000;
constexpr uint32_t root_task = us::ram::fe_task_pool.addr;

// The sum is cut to a byte. offset * 7 alone repeats every 256 bytes, so the (offset >> 8) term is
// what tells the 256-byte pages of a piece apart: for bank 3, piece 4, offset 0 gives 155 and
// offset 0x100 gives 156. Without it a copy shifted by a whole page would pass.
uint8_t pattern(uint32_t bank, uint32_t piece, uint32_t offset) {
    return static_cast<uint8_t>(bank * 37 + piece * 11 + offset * 7 + (offset >> 8));
}

class PlateLoader : public us_test::CartTest {
protected:
    PlateLoader() {
        us::install_routines(us::section_routines(us::front_end_kernel_section));
        us::install_routines(us::section_routines(22));
        put_u32(ram::fe_task_list_head.addr, root_task);
        run(fn::init_fe_task_pool, fn::step_idle);
        run(fn::reset_block_pools);
        put_u32(ram::current_task.addr, root_task);
        for (uint32_t b = 0; b < 10; b++) {
            std::vector<uint8_t> bytes(pieces_per_bank * us::plate_bytes);
            for (uint32_t p = 0; p < pieces_per_bank; p++) {
                for (uint32_t o = 0; o < us::plate_bytes; o++) {
                    bytes[p * us::plate_bytes + o] = pattern(b, p, o);
                }
            }
            // Files sit 0x10000 apart in the ROM. 23 pieces of 768 bytes take 0x4500 bytes, so
            // they don't overlap; more or larger pieces must still fit that spacing.
            put_file(bank_file_id(b), 0x100000 + b * 0x10000, bytes, false, static_cast<uint32_t>(bytes.size()));
            // A bank's list is two words: the file id combined with 0x40000000, then 0x80400000.
            // Lists are 8 bytes apart, so bank 3's is at file_lists + 0x18, and bank_file_lists
            // holds one pointer per bank.
            put_u32(file_lists + 8 * b, 0x40000000u | bank_file_id(b));
            put_u32(file_lists + 8 * b + 4, 0x80400000);
            put_u32(sh::ram::bank_file_lists.addr + 4 * b, file_lists + 8 * b);
        }
        install_rom();
        // Notes the file id and the frame, then forwards to the real loader. The forwarding is
        // needed because the tests compare the bytes that reach the destinations, not just the
        // calls.
        loads_.does([this](uint8_t* rdram, recomp_context* c) {
            loaded_.push_back(static_cast<uint32_t>(c->r4));
            load_frames_.push_back(frame_);
            real_load_(rdram, c);
        });
    }

    void frames(int n) {
        for (int i = 0; i < n; i++) {
            // Counted before the kernel runs, so a load in the first frame is noted as frame 1.
            // The count runs on over several calls within a test.
            frame_++;
            run(fn::run_fe_tasks);
        }
    }
    // Rounds start from the screen's task, here the root.
    void begin(uint32_t with_decoder) {
        // Set before each round because running the kernel can leave another task current.
        put_u32(ram::current_task.addr, root_task);
        run(sh::fn::begin_plate_loading, with_decoder);
    }
    uint32_t request(uint32_t bank, uint32_t piece, uint32_t destination) {
        return run(sh::fn::request_plate_image, bank, piece, destination);
    }
    // Whether the 768 bytes at `at` are piece `piece` of bank `bank`.
    bool holds(uint32_t at, uint32_t bank, uint32_t piece) {
        for (uint32_t o = 0; o < us::plate_bytes; o++) {
            if (u8(at + o) != pattern(bank, piece, o)) {
                return false;
            }
        }
        return true;
    }
    // Follows the task list from the root through each task's first word until a zero link. A task
    // counts whether its step word at 0x0C is the start step or the loading step, so a loader that
    // has not run yet is found too.
    size_t loader_tasks() {
        size_t n = 0;
        for (uint32_t t = root_task; t != 0; t = u32(t)) {
            const uint32_t step = u32(t + 0x0C);
            n += step == sh::fn::plate_loader_step.addr.vram || step == sh::fn::plate_loader_start_step.addr.vram;
        }
        return n;
    }
    uint8_t status() { return u8(sh::ram::plate_status.addr); }

    int frame_ = 0;
    // The kernel's loader, taken before the recorder below replaces it.
    recomp_func_t* real_load_ = recomp::get_function(static_cast<int32_t>(fn::load_rom_file.addr.vram));
    std::vector<uint32_t> loaded_;
    std::vector<int> load_frames_;
    support::RoutineStub loads_{fn::load_rom_file};
    support::RoutineStub double_buffering_{fn::select_double_buffering};
    support::RoutineStub decompressor_{fn::load_overlay_25};
    support::RoutineStub arena_{fn::init_zeroed_arena};
};

TEST_F(PlateLoader, ARoundLoadsEachBankOnceEverySecondFrameInFirstRequestOrder) {
    begin(1);
    // A nonzero argument to begin brings in the decoder: one overlay load and one arena set up
    // with the address and size checked below.
    EXPECT_EQ(decompressor_.call_count(), 1u);
    ASSERT_EQ(arena_.call_count(), 1u);
    EXPECT_EQ(arena_.calls()[0].arg(1), 0x80286C00u);
    EXPECT_EQ(arena_.calls()[0].arg(2), 0x10000u);
    struct Want {
        uint32_t bank, piece, destination;
    };
    // Five requests name three banks. Bank 3 comes up three times, once with a repeated piece, and
    // must share one record. Destinations are 0x400 apart, more than the 768 bytes of a plate, so
    // no copy can hide an error in its neighbour.
    const std::vector<Want> wants = {
        {3, 4, buffers}, {0, 22, buffers + 0x400}, {3, 4, buffers + 0x800}, {7, 0, buffers + 0xC00}, {3, 9, buffers + 0x1000},
    };
    for (const Want& w : wants) {
        EXPECT_EQ(request(w.bank, w.piece, w.destination), us::plate_bytes);
    }
    EXPECT_EQ(static_cast<int8_t>(u8(sh::ram::plate_records_in_use.addr)), 3);
    const us::plate_request first(rdram, sh::ram::plate_requests, "test");
    // Record 0 belongs to bank 3, the first bank asked for, and counts its three requests.
    EXPECT_EQ(first.bank(), 3);
    EXPECT_EQ(first.count(), 3);
    EXPECT_EQ(status(), 1);
    EXPECT_EQ(run(sh::fn::plates_not_pending), 0u);
    // A second start before the task's first step changes nothing.
    begin(0);
    EXPECT_EQ(first.count(), 3);
    EXPECT_EQ(loader_tasks(), 1u);
    // Loads fall in frames 1, 3 and 5. The sixth frame gives the loader time to copy bank 7's
    // piece, set status 2 and end its task.
    frames(6);
    EXPECT_EQ(loaded_, (std::vector<uint32_t>{bank_file_id(3), bank_file_id(0), bank_file_id(7)}));
    EXPECT_EQ(load_frames_, (std::vector<int>{1, 3, 5}));
    for (const Want& w : wants) {
        EXPECT_TRUE(holds(w.destination, w.bank, w.piece)) << w.destination;
    }
    EXPECT_EQ(status(), 2);
    EXPECT_EQ(run(sh::fn::plates_not_pending), 1u);
    EXPECT_EQ(loader_tasks(), 0u);
    EXPECT_EQ(u16(sh::ram::plate_record_loading.addr), 0);
}

TEST_F(PlateLoader, TransferFlagHoldsTheLoaderBackAndTheModeChoosesTheScratch) {
    // Mode 1 loads into squad_plate_scratch, modes 3 and 0 into plate_scratch. loaded_ is cleared
    // for each mode but the stub's own call log is not, hence back() below.
    for (const uint8_t mode : {1, 3, 0}) {
        loaded_.clear();
        put_u8(sh::ram::plate_mode.addr, mode);
        begin(0);
        request(5, 1, buffers);
        // While this byte is set the loader waits with its request intact. Four frames would
        // otherwise be enough for the load, and once the byte is cleared two frames finish it.
        put_u8(ram::overlay_dma_busy.addr, 1);
        frames(4);
        EXPECT_TRUE(loaded_.empty());
        put_u8(ram::overlay_dma_busy.addr, 0);
        frames(2);
        ASSERT_EQ(loaded_.size(), 1u);
        EXPECT_EQ(loads_.calls().back().arg(1), mode == 1 ? sh::ram::squad_plate_scratch : sh::ram::plate_scratch);
        EXPECT_EQ(u8(ram::overlay_dma_busy.addr), 0);
        EXPECT_TRUE(holds(buffers, 5, 1));
    }
}

// With nothing requested the round is never pending, and the status stays 0 instead of reaching
// the 2 of a finished round.
TEST_F(PlateLoader, ARoundWithoutRequestsEndsAtOnce) {
    begin(0);
    EXPECT_EQ(run(sh::fn::plates_not_pending), 1u);
    frames(2);
    EXPECT_EQ(status(), 0);
    EXPECT_EQ(loader_tasks(), 0u);
    EXPECT_TRUE(loaded_.empty());
}

// A round started while the last one still loads: its records load from the first, and the
// earlier round's task ends instead of taking records of the new round.
TEST_F(PlateLoader, ANewRoundRetiresTheEarlierLoader) {
    begin(0);
    request(1, 1, buffers);
    request(2, 2, buffers + 0x400);
    request(4, 4, buffers + 0x800);
    frames(2); // bank 1 loaded, the loader now at record 1
    ASSERT_EQ(loaded_.size(), 1u);
    // Starts the record table over while the first loader is still in the task list. Banks 2 and 4
    // were requested but not loaded yet, and the list of loads below shows that they are dropped.
    begin(0);
    request(6, 6, buffers + 0xC00);
    request(8, 8, buffers + 0x1000);
    frames(8);
    EXPECT_EQ(loaded_, (std::vector<uint32_t>{bank_file_id(1), bank_file_id(6), bank_file_id(8)}));
    EXPECT_TRUE(holds(buffers + 0xC00, 6, 6));
    EXPECT_TRUE(holds(buffers + 0x1000, 8, 8));
    EXPECT_EQ(status(), 2);
    EXPECT_EQ(loader_tasks(), 0u);
}

TEST_F(PlateLoader, RequestsPastTheTablesAreRefusedOrFatal) {
    begin(0);
    fill_rdram(buffers, 0xCD, 0x2000);
    // A fifth bank finds no record; the state behind the table stays as it was.
    const uint32_t behind = sh::ram::plate_requests + 4 * us::plate_request::size;
    fill_rdram(behind, 0x5A, 0x20);
    for (uint32_t b = 0; b < 5; b++) {
        request(b, b, buffers + 0x400 * b);
    }
    // Banks 0 to 3 take the four records. Bank 4 is refused without a fatal error and its
    // destination at buffers + 0x1000 keeps the 0xCD fill.
    EXPECT_EQ(static_cast<int8_t>(u8(sh::ram::plate_records_in_use.addr)), 4);
    EXPECT_EQ(u32(behind), 0x5A5A5A5Au);
    EXPECT_EQ(u32(behind + 0x10), 0x5A5A5A5Au);
    frames(10);
    EXPECT_EQ(loaded_.size(), 4u);
    EXPECT_TRUE(holds(buffers + 0xC00, 3, 3));
    EXPECT_EQ(u32(buffers + 0x1000), 0xCDCDCDCDu) << "the refused plate keeps its bytes";

    // A piece past the end of its bank's file, and a bank past the table, are not copied.
    loaded_.clear();
    begin(0);
    fill_rdram(buffers, 0xCD, 0x2000);
    // Piece 23 begins just past the file's last byte. Bank 2 is still loaded once, for the valid
    // piece 1 requested next, and the round ends with status 2 despite the two bad requests.
    request(2, pieces_per_bank, buffers);
    request(2, 1, buffers + 0x400);
    request(200, 3, buffers + 0x800);
    frames(6);
    EXPECT_EQ(loaded_, std::vector<uint32_t>{bank_file_id(2)});
    EXPECT_EQ(u32(buffers), 0xCDCDCDCDu);
    EXPECT_TRUE(holds(buffers + 0x400, 2, 1));
    EXPECT_EQ(u32(buffers + 0x800), 0xCDCDCDCDu);
    EXPECT_EQ(status(), 2);

    begin(0);
    // One record takes 22 requests, and repeated destinations count as well. The 23rd request for
    // the same bank is fatal, unlike a fifth bank, which is just refused.
    for (uint32_t j = 0; j < 22; j++) {
        request(9, j, buffers);
    }
    EXPECT_FATAL(request(9, 0, buffers), 1, "request_plate_image");
}

TEST_F(PlateLoader, SmallHelpers) {
    EXPECT_EQ(run(sh::fn::plate_return_zero), 0u);
    support::RoutineStub blocks(fn::alloc_task_blocks);
    // alloc_ten_task_blocks takes its target from the word at offset 4 of its second argument and
    // passes it on with a count of 10. The count is compared in its low 16 bits only.
    put_u32(0x80310004, 0x801E9700);
    EXPECT_EQ(run(sh::fn::alloc_ten_task_blocks, 0u, 0x80310000u), 0u);
    ASSERT_EQ(blocks.call_count(), 1u);
    EXPECT_EQ(blocks.calls()[0].arg(0), 0x801E9700u);
    EXPECT_EQ(blocks.calls()[0].arg(1) & 0xFFFF, 10u);
}

} // namespace

/*
 * Runs the routines that read, write, create, find and delete save notes on a pak, with the
 * kernel's pak calls replaced by recording stubs. A test lays bytes into emulated memory, picks
 * what the stubs answer, runs a routine and compares the status and result words, the stamps and
 * the recorded arguments. The main fixture shares its stubs, recorders and one note buffer, so a
 * loop over several cases has to reset them itself. Two smaller fixtures do without those stubs,
 * for the stamp and bookkeeping routines.
 */
#include <vector>

#include <gtest/gtest.h>

#include "addresses.hpp"
#include "save_test.hpp"
#include "support/fatal.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/pak_save_state.hpp"

namespace {

using us_test::SaveTest;
namespace fn = us_test::fn;
namespace kfn = us::kernel::fn;

// One word per channel: channel 1 is checked at + 4, channel 2 at + 8, channel 3 at + 12.
constexpr uint32_t status = us::pak_save_state::channel_status.addr;
// One word per note number, so note 6 has its result at + 24.
constexpr uint32_t results = us::pak_save_state::note_results.addr;
constexpr uint32_t stamps = 0x800C3A54;
constexpr uint32_t extension = 0x8007A0BA;
constexpr uint32_t pending = us::frontend::ram::pak_save_pending.addr;
constexpr uint32_t size = 0x7900;

struct transfer_call {
    uint32_t channel, note, offset, bytes, buffer;
};

// The pak wrappers as recorders: reads copy `note` into the buffer and answer `read_answer`.
class PakSaveFile : public SaveTest {
protected:
    PakSaveFile() {
        read.does([this](uint8_t* rdram, recomp_context* ctx) {
            const transfer_call c = call_of(rdram, ctx);
            reads.push_back(c);
            // A failing answer leaves the buffer alone, so a test can tell whether the routine
            // itself disturbs the image.
            if (read_answer == 0) {
                recomp::copy_to_rdram(rdram, c.buffer, note.data(), note.size(), "pak");
            }
            ctx->r2 = read_answer;
        });
        write.does([this](uint8_t* rdram, recomp_context* ctx) {
            const transfer_call c = call_of(rdram, ctx);
            writes.push_back(c);
            note.resize(size);
            recomp::copy_from_rdram(rdram, note.data(), c.buffer, size, "pak");
            ctx->r2 = write_answer;
        });
        stamp.returns(0x5EED0001);
        // Sixteen bytes are four status words; one that a routine leaves alone still reads
        // 0x55555555.
        fill_rdram(status, 0x55, 16);
    }

    static transfer_call call_of(uint8_t* rdram, recomp_context* ctx) {
        // Four arguments come in r4 to r7; the fifth is on the stack at r29 + 16, beyond the 16
        // bytes that the MIPS o32 convention keeps for the register arguments.
        return {static_cast<uint32_t>(ctx->r4), static_cast<uint32_t>(ctx->r5), static_cast<uint32_t>(ctx->r6),
                static_cast<uint32_t>(ctx->r7), recomp::load_u32(rdram, static_cast<uint32_t>(ctx->r29) + 16)};
    }

    // A valid image as a note on the pak.
    void valid_note(uint32_t note_stamp) {
        // Builds the image with the program's reset routine, sets its stamp word, lifts it out
        // into `note` and then zeroes 2 * 0x7900 bytes from image 0 on. A valid image that a test
        // finds later must therefore have come through the stubbed read.
        run(fn::reset_save_slot_defaults, 0);
        put_u32(image(0), note_stamp);
        note = bytes(image(0), size);
        fill_rdram(image(0), 0, 2 * size);
    }

    support::RoutineStub read{kfn::pak_read_file};
    support::RoutineStub write{kfn::pak_write_file};
    support::RoutineStub stamp{fn::new_save_stamp};
    std::vector<transfer_call> reads, writes;
    std::vector<uint8_t> note;
    uint32_t read_answer = 0, write_answer = 0;
};

TEST_F(PakSaveFile, ReadingVerifiesRemembersAndStampsTheNote) {
    struct read_case {
        uint32_t note_stamp;
        uint32_t answer;
        uint32_t remembered;
        size_t writes_back;
    };
    // A stamped note is remembered as it is and not written. A stamp of 0 is replaced by the new
    // one and the note written back once. With answer 4 the old stamp 0x77 stays and nothing is
    // written.
    for (auto [note_stamp, answer, remembered, writes_back] :
         {read_case{0xABCD, 0, 0xABCD, 0}, read_case{0, 0, 0x5EED0001, 1}, read_case{0xABCD, 4, 0x77, 0}}) {
        valid_note(note_stamp);
        reads.clear();
        writes.clear();
        read_answer = answer;
        put_u32(stamps + 4, 0x77);
        put_u8(image(1) + 0x44, 0x99);
        EXPECT_EQ(run<int16_t>(fn::read_save_file, 1, 1, 6), static_cast<int16_t>(answer));
        ASSERT_EQ(reads.size(), 1u);
        EXPECT_EQ(reads[0].channel, 1u);
        EXPECT_EQ(reads[0].note, 6u);
        EXPECT_EQ(reads[0].offset, 0u);
        EXPECT_EQ(reads[0].bytes, size);
        EXPECT_EQ(reads[0].buffer, image(1));
        EXPECT_EQ(u32(status + 4), answer);
        EXPECT_EQ(u32(results + 4 * 6), answer);
        EXPECT_EQ(u32(stamps + 4), remembered);
        EXPECT_EQ(writes.size(), writes_back);
        if (answer == 0) {
            EXPECT_EQ(u32(image(1)), remembered);
            EXPECT_TRUE(item_valid(1, 9));
        } else {
            EXPECT_EQ(u8(image(1) + 0x44), 0x99) << "a failed read leaves the image";
        }
    }
}

// A negative channel has no status word: nothing before the array is written.
TEST_F(PakSaveFile, BadNumbersAnswerMinusOneWithoutThePak) {
    struct bad_case {
        recomp::fn_addr routine;
        int8_t channel, note;
        uint32_t status0;
    };
    // For channel 0 with note -1 the -1 is also stored as the channel's status, 0xFFFFFFFF. For
    // channel -1 status word 0 keeps its 0x55555555.
    for (auto [routine, channel, note_number, status0] :
         {bad_case{fn::read_save_file, 0, -1, 0xFFFFFFFF}, bad_case{fn::read_save_file, -1, 2, 0x55555555},
          bad_case{fn::write_save_file, -1, 2, 0x55555555}, bad_case{fn::create_save_file, -1, 0, 0x55555555},
          bad_case{fn::create_save_file, 0, -1, 0xFFFFFFFF}}) {
        // Each case starts from the pattern again: the first leaves 0xFFFFFFFF in status word 0,
        // where the second expects 0x55555555.
        fill_rdram(us::pak_save_state::max_notes.addr, 0x55, 0x20);
        EXPECT_EQ(run<int16_t>(routine, 0, channel, note_number), -1);
        EXPECT_EQ(u32(status), status0);
        EXPECT_EQ(u32(us::pak_save_state::found_count.addr), 0x55555555u);
        EXPECT_EQ(u32(us::pak_save_state::used_notes.addr), 0x55555555u);
    }
    EXPECT_TRUE(reads.empty());
    EXPECT_TRUE(writes.empty());
    // With this byte at 1 and a 3 in the channel's status, read and write hand back the 3 and do
    // not reach the pak.
    put_u8(extension, 1);
    put_u32(status, 3);
    EXPECT_EQ(run<int16_t>(fn::read_save_file, 0, 0, 2), 3);
    EXPECT_EQ(run<int16_t>(fn::write_save_file, 0, 0, 2), 3);
    EXPECT_TRUE(reads.empty() && writes.empty());
}

TEST_F(PakSaveFile, WritingVerifiesAndStampsTheImage) {
    // The images start as noise, so the valid items found below come from the write routine's own
    // work on the image.
    fill_images_random();
    put_u32(image(0), 0);
    put_u32(pending, 1);
    EXPECT_EQ(run<int16_t>(fn::write_save_file_retry, 0, 2, 9), 0);
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].buffer, image(0));
    EXPECT_EQ(writes[0].channel, 2u);
    EXPECT_EQ(u32(image(0)), 0x5EED0001u);
    EXPECT_TRUE(item_valid(0, 1) && item_valid(0, 5));
    EXPECT_EQ(u32(status + 8), 0u);
    EXPECT_EQ(u8(pending), 0);

    write_answer = 4;
    put_u8(pending, 1);
    EXPECT_EQ(run<int16_t>(fn::write_save_file_retry, 0, 2, 9), 4);
    EXPECT_EQ(writes.size(), 4u); // three more tries
    EXPECT_EQ(u8(pending), 1);
}

TEST_F(PakSaveFile, RetriesStopAtSuccessOrAfterThree) {
    struct retry_case {
        recomp::fn_addr retry, once;
        std::vector<int32_t> answers;
        int16_t result;
        size_t calls;
    };
    // The answers are used in turn. {4, 4, 4, 0} ends with 4 after three calls, so the 0 is not
    // reached; {2, 0} stops at the second. For create, the 7 after a -1 ends the tries and is the
    // result, while read goes on after a 2.
    const retry_case cases[] = {
        {fn::read_save_file_retry, fn::read_save_file, {4, 4, 4, 0}, 4, 3},
        {fn::read_save_file_retry, fn::read_save_file, {2, 0}, 0, 2},
        {fn::create_save_file_retry, fn::create_save_file, {-1, -1, -1, 5}, -1, 3},
        {fn::create_save_file_retry, fn::create_save_file, {-1, 7}, 7, 2},
        {fn::delete_save_file_retry, fn::delete_save_file, {0}, 0, 1},
    };
    for (const retry_case& c : cases) {
        size_t calls = 0;
        support::RoutineStub once(c.once, [&](uint8_t*, recomp_context* ctx) { ctx->r2 = c.answers[calls++]; });
        EXPECT_EQ(run<int16_t>(c.retry, 0, 1, 2), c.result);
        EXPECT_EQ(calls, c.calls);
    }
}

TEST_F(PakSaveFile, CreatingStampsAndWritesTheFirstNote) {
    struct create_case {
        int8_t index;
        uint32_t answer;
        int16_t result;
        size_t written;
    };
    // Index 0 that succeeds is written at once; index 1 is created but not written; answer 7 turns
    // the result into -1 and skips the write.
    for (auto [index, answer, result, written] : {create_case{0, 0, 5, 1}, create_case{1, 0, 5, 0}, create_case{0, 7, -1, 0}}) {
        fill_images_random();
        put_u8(extension, 0x41);
        std::vector<uint32_t> asked;
        support::RoutineStub create(kfn::pak_create_file, [&](uint8_t* rdram, recomp_context* ctx) {
            asked = {static_cast<uint32_t>(ctx->r4), static_cast<uint32_t>(ctx->r5), static_cast<uint32_t>(ctx->r6)};
            // r7 points to where the new note's number goes; the 5 comes back as the routine's
            // result and as the note to write.
            recomp::store_u32(rdram, static_cast<uint32_t>(ctx->r7), 5);
            ctx->r2 = answer;
        });
        std::vector<uint32_t> retried;
        support::RoutineStub write_retry(fn::write_save_file_retry, [&](uint8_t*, recomp_context* ctx) {
            retried = {static_cast<uint32_t>(ctx->r4), static_cast<uint32_t>(ctx->r5), static_cast<uint32_t>(ctx->r6)};
        });
        EXPECT_EQ(run<int16_t>(fn::create_save_file, 1, 3, index), result);
        EXPECT_EQ(asked, (std::vector<uint32_t>{3, 0x8007A0B0, size}));
        EXPECT_EQ(u8(extension), 0);
        EXPECT_EQ(u32(status + 12), answer);
        EXPECT_EQ(u32(results + 4 * index), answer);
        EXPECT_EQ(retried.size(), written * 3);
        if (written) {
            EXPECT_EQ(retried, (std::vector<uint32_t>{1, 3, 5}));
            EXPECT_EQ(u32(image(1)), 0x5EED0001u);
        }
    }
}

TEST_F(PakSaveFile, LoadingFindsTheNoteFirst) {
    struct find_case {
        uint32_t found;
        int16_t result;
        bool reads;
    };
    // With answer 0 the note number 3 stored by the search goes on to the read, with 1 as both
    // image and channel. A nonzero answer is returned as the result and no read follows.
    for (auto [found, result, reads_note] : {find_case{0, 0, true}, find_case{1, 1, false}, find_case{5, 5, false}}) {
        support::RoutineStub find(kfn::pak_find_file, [found](uint8_t* rdram, recomp_context* ctx) {
            recomp::store_u32(rdram, static_cast<uint32_t>(ctx->r6), 3);
            ctx->r2 = found;
        });
        std::vector<uint32_t> read_args;
        support::RoutineStub retry(fn::read_save_file_retry, [&](uint8_t*, recomp_context* ctx) {
            read_args = {static_cast<uint32_t>(ctx->r4), static_cast<uint32_t>(ctx->r5), static_cast<uint32_t>(ctx->r6)};
            ctx->r2 = 0;
        });
        put_u8(extension, 0x41);
        EXPECT_EQ(run<int16_t>(fn::load_save_file_from_pak, 1), result);
        EXPECT_EQ(u8(extension), 0);
        EXPECT_EQ(u32(status + 4), found);
        EXPECT_EQ(read_args, (reads_note ? std::vector<uint32_t>{1, 1, 3} : std::vector<uint32_t>{}));
    }
    EXPECT_FATAL(run(fn::load_save_file_from_pak, 2), 1, "load_save_file_from_pak");
}

// Needs its own fixture because the other one stubs new_save_stamp, the routine tested here.
class PakStamp : public SaveTest {};

TEST_F(PakStamp, StampsAddImage0sOffsetToADraw) {
    support::RoutineStub seed(fn::seed_random_from_time);
    support::RoutineStub draw(fn::next_lcg_random);
    draw.returns(100);
    put_u32(image(0) + 4, 5);
    EXPECT_EQ(run(fn::new_save_stamp), 105u);
    EXPECT_EQ(seed.call_count(), 1u);
}

} // namespace

namespace {

class PakBookkeeping : public us_test::SaveTest {};

TEST_F(PakBookkeeping, FoundNotesPairsAndDeletion) {
    // Positions 0 and 1 on channels 1 and -1.
    put_u16(us::pak_save_state::block, 1);
    put_u16(0x800C39D2, 0xFFFF);
    // 0xFFFFFFFB is -5 as a signed word; position 0 leads to it through channel 1, while position
    // 1 has channel -1 and answers -1.
    put_u32(status + 4, 0xFFFFFFFB);
    EXPECT_EQ(run<int16_t>(fn::get_found_file_status, 0), -5);
    EXPECT_EQ(run<int16_t>(fn::get_found_file_status, 1), -1);
    EXPECT_EQ(run(fn::pak_pair_entries_equal), 0u);
    put_u16(0x800C39D2, 1);
    EXPECT_EQ(run(fn::pak_pair_entries_equal), 1u);
    put_u16(0x800C39D6, 1);
    EXPECT_EQ(run(fn::pak_pair_entries_equal), 0u);

    // The extension letter of the note search 0 found, less 25.
    put_u16(us::pak_save_state::found_notes.addr, 4);
    for (auto [letter, number] : {std::pair<uint8_t, uint32_t>{0, 0}, {27, 2}}) {
        // Note states are 32 bytes each with the letter at + 0x0A. 27 - 25 gives 2, but a letter
        // of 0 gives 0 rather than -25.
        put_u8(us::pak_save_state::note_states + 32 * 4 + 0x0A, letter);
        EXPECT_EQ(run(fn::get_found_file_ext_number, 0), number);
    }
    put_u16(us::pak_save_state::found_notes.addr, 0xFFFF);
    EXPECT_FATAL(run(fn::get_found_file_ext_number, 0), 1, "get_found_file_ext_number");

    std::vector<uint8_t> extensions;
    support::RoutineStub del(kfn::pak_delete_file, [&](uint8_t* rdram, recomp_context* ctx) {
        extensions.push_back(recomp::load_u8(rdram, extension));
        // Channel 2 fails with 3, so its delete is tried three times; with the one call on channel
        // 1 that makes four recorded bytes.
        ctx->r2 = ctx->r4 == 2 ? 3 : 0;
    });
    EXPECT_EQ(run<int16_t>(fn::delete_save_file, 1, 2), 0);
    EXPECT_EQ(run<int16_t>(fn::delete_save_file_retry, 2, 0), 3);
    EXPECT_EQ(extensions, (std::vector<uint8_t>{27, 0, 0, 0}));
    EXPECT_EQ(u32(results + 8), 0u);
    EXPECT_EQ(u32(status + 8), 3u);
    EXPECT_EQ(u32(results), 3u);
}

} // namespace

/*
 * Exercises the game's controller pak wrappers, and a few of the console library routines
 * directly, against an emulated pak image. Arguments and buffers sit at fixed addresses in
 * emulated memory; a call returns a status code and leaves its results in memory words that the
 * test reads back. Most tests open the pak with init_pak first, because the other calls depend on
 * the handle it fills. Tests that reopen the store or swap the image check what survives in the
 * file as opposed to in the handle.
 */
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "addresses.hpp"
#include "pak_test.hpp"
#include "support/fatal.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/os.hpp"

namespace {

namespace kfn = us::kernel::fn;
namespace ofn = us::os::fn;
using us_test::PakTest;

// Scratch areas in emulated memory. The two transfer buffers are 0x10000 bytes apart, so a whole
// note of 0x7900 bytes fits in either without touching the other.
constexpr uint32_t desc = 0x80300000;
constexpr uint32_t number = 0x80300040;
constexpr uint32_t word_a = 0x80300044;
constexpr uint32_t word_b = 0x80300048;
constexpr uint32_t state = 0x80300060;
constexpr uint32_t data = 0x80310000;
constexpr uint32_t back = 0x80320000;
constexpr uint32_t note_bytes = 0x7900;

enum : int32_t { ok = 0, no_pak = 1, new_pak = 2, inconsistent = 3, invalid = 5, no_room = 7, dir_full = 8,
                 exists = 9, id_damaged = 10, not_found = 12 };

class PakFileSystem : public PakTest {
protected:
    // The default descriptor. Tests that need several distinct notes vary the byte at desc + 0x0A,
    // the first of the extension.
    PakFileSystem() { put_desc(desc, 0x3441, 0x4E534F45, "SOCCER NOTE"); }

    int32_t create(uint32_t bytes) { return run<int32_t>(kfn::pak_create_file, 0, desc, bytes, number); }
    int32_t transfer(recomp::fn_addr wrapper, uint32_t note, uint32_t offset, uint32_t bytes, uint32_t buffer) {
        return run<int32_t>(wrapper, 0, note, offset, bytes, buffer);
    }
    uint32_t free_bytes() {
        // EXPECT is used because ASSERT returns void and cannot appear in a function with a
        // result. After a failed call the returned number is therefore whatever word_a held.
        EXPECT_EQ(run<int32_t>(kfn::pak_free_bytes, 0, word_a), ok);
        return u32(word_a);
    }
    uint32_t used_notes() {
        EXPECT_EQ(run<int32_t>(kfn::pak_num_files, 0, word_a, word_b), ok);
        EXPECT_EQ(u32(word_a), 16u);
        return u32(word_b);
    }
    void random_data(uint32_t at, uint32_t bytes, uint32_t seed) {
        // A fixed seed gives the same bytes on each run, so a failed comparison can be reproduced.
        std::mt19937 gen(seed);
        std::string s(bytes, '\0');
        for (char& c : s) {
            c = static_cast<char>(gen());
        }
        put_bytes(at, s);
    }
};

TEST_F(PakFileSystem, NoteSurvivesANewStoreOnTheSameFile) {
    ASSERT_EQ(run<int32_t>(kfn::init_pak, 0), ok);
    EXPECT_EQ(used_notes(), 0u);
    EXPECT_EQ(free_bytes(), 31488u);

    ASSERT_EQ(create(note_bytes), ok);
    EXPECT_EQ(u32(number), 0u);
    // The pak offers 31488 bytes and the note takes 0x7900 = 30976, which leaves 512.
    EXPECT_EQ(free_bytes(), 512u);
    EXPECT_EQ(used_notes(), 1u);
    random_data(data, note_bytes, 7);
    ASSERT_EQ(transfer(kfn::pak_write_file, 0, 0, note_bytes, data), ok);
    ASSERT_EQ(transfer(kfn::pak_read_file, 0, 0, note_bytes, back), ok);
    EXPECT_EQ(bytes(back, note_bytes), bytes(data, note_bytes));
    ASSERT_EQ(transfer(kfn::pak_read_file, 0, 0x7800, 0x100, back), ok);
    EXPECT_EQ(bytes(back, 0x100), bytes(data + 0x7800, 0x100));

    // A restart: new store, handle lost, the note found again by its name.
    reopen();
    // Zeroing the handle's 104 bytes makes init_pak rebuild it from the pak, with nothing left
    // over from the first session.
    fill_rdram(handle(0), 0, 104);
    ASSERT_EQ(run<int32_t>(kfn::init_pak, 0), ok);
    // The expected number is 0, so 99 is planted first: a lookup that wrote nothing would
    // otherwise pass on the old value.
    put_u32(number, 99);
    ASSERT_EQ(run<int32_t>(kfn::pak_find_file, 0, desc, number), ok);
    EXPECT_EQ(u32(number), 0u);
    ASSERT_EQ(run<int32_t>(kfn::pak_file_state, 0, 0, state), ok);
    EXPECT_EQ(u32(state), note_bytes);
    EXPECT_EQ(bytes(state + 4, 26), bytes(desc + 4, 26)) << "game code, company, extension and name";
    // Without this, bytes from the earlier reads could make the comparison succeed.
    fill_rdram(back, 0, note_bytes);
    ASSERT_EQ(transfer(kfn::pak_read_file, 0, 0, note_bytes, back), ok);
    EXPECT_EQ(bytes(back, note_bytes), bytes(data, note_bytes));

    ASSERT_EQ(run<int32_t>(kfn::pak_delete_file, 0, desc), ok);
    EXPECT_EQ(free_bytes(), 31488u);
    EXPECT_EQ(used_notes(), 0u);
    EXPECT_EQ(run<int32_t>(kfn::pak_find_file, 0, desc, number), not_found);
    EXPECT_EQ(run<int32_t>(kfn::pak_delete_file, 0, desc), not_found);
}

TEST_F(PakFileSystem, DirectoryAndSpaceLimits) {
    ASSERT_EQ(run<int32_t>(kfn::init_pak, 0), ok);
    EXPECT_EQ(create(31489), no_room);
    EXPECT_EQ(create(0), invalid);
    for (uint8_t n = 0; n < 16; n++) {
        // A different extension byte makes each descriptor a new name; repeating one gives exists,
        // as shown after the loop.
        put_u8(desc + 0x0A, n);
        // Sizes round up to 256-byte pages. The first note takes 31488 - 15 * 256 = 27648 bytes
        // and the fifteen 1-byte notes a page each, which uses up the space and all 16 entries
        // together.
        ASSERT_EQ(create(n == 0 ? 31488 - 15 * 256 : 1), ok) << int{n};
        EXPECT_EQ(u32(number), n);
    }
    EXPECT_EQ(free_bytes(), 0u);
    // The descriptor still names note 15, and the duplicate is reported ahead of the full
    // directory. With a new name the full directory is in turn reported ahead of the missing
    // space.
    EXPECT_EQ(create(1), exists);
    put_u8(desc + 0x0A, 16);
    EXPECT_EQ(create(1), dir_full);
    // Freeing a note makes room for another of the same size.
    put_u8(desc + 0x0A, 3);
    ASSERT_EQ(run<int32_t>(kfn::pak_delete_file, 0, desc), ok);
    put_u8(desc + 0x0A, 16);
    // Deleting note 3 freed one page: 512 bytes need two, while 256 fit and take over entry 3.
    EXPECT_EQ(create(512), no_room);
    EXPECT_EQ(create(256), ok);
    EXPECT_EQ(u32(number), 3u);
}

TEST_F(PakFileSystem, ArgumentsOutOfRange) {
    ASSERT_EQ(run<int32_t>(kfn::init_pak, 0), ok);
    ASSERT_EQ(create(512), ok);
    struct bad_case {
        const char* what;
        std::function<int32_t()> call;
        int32_t result;
    };
    // The calls are deferred so that they run in the loop, after the 512-byte note exists. From
    // offset 480, 32 bytes end exactly at 512 and are accepted, while 64 reach 544 and are
    // refused. The wrappers take no flag argument, so the bad flag goes straight to the library
    // routine.
    const bad_case cases[] = {
        {"file number 16", [&] { return run<int32_t>(kfn::pak_file_state, 0, 16, state); }, invalid},
        {"file number -1", [&] { return transfer(kfn::pak_read_file, static_cast<uint32_t>(-1), 0, 32, back); }, invalid},
        {"empty entry", [&] { return run<int32_t>(kfn::pak_file_state, 0, 1, state); }, not_found},
        {"read from an empty entry", [&] { return transfer(kfn::pak_read_file, 1, 0, 32, back); }, not_found},
        {"offset not a multiple of 32", [&] { return transfer(kfn::pak_read_file, 0, 16, 32, back); }, invalid},
        {"size not a multiple of 32", [&] { return transfer(kfn::pak_write_file, 0, 0, 40, data); }, invalid},
        {"past the note", [&] { return transfer(kfn::pak_read_file, 0, 480, 64, back); }, invalid},
        {"to the note's end", [&] { return transfer(kfn::pak_read_file, 0, 480, 32, back); }, ok},
        {"bad flag", [&] { return run<int32_t>(ofn::osPfsReadWriteFile, handle(0), 0, 2, 0, 32, back); }, invalid},
    };
    for (const bad_case& c : cases) {
        EXPECT_EQ(c.call(), c.result) << c.what;
    }
}

TEST_F(PakFileSystem, HandleAndPakChecks) {
    EXPECT_EQ(run<int32_t>(kfn::pak_num_files, 0, word_a, word_b), invalid) << "handle not initialised";
    ASSERT_EQ(run<int32_t>(kfn::init_pak, 0), ok);
    // Bit 1 of the first word marks an opened handle; the message queue follows at offset 4 and
    // the port number at offset 8.
    EXPECT_EQ(u32(handle(0)) & 1, 1u);
    EXPECT_EQ(u32(handle(0) + 8), 0u);
    EXPECT_EQ(u32(handle(0) + 4), us::kernel::ram::si_queue);

    // Another pak in the port: a different identity.
    {
        vlm::PakImage other = vlm::formatted_pak_image();
        // The identity block is resealed after the edit so that it reads as a valid but different
        // pak, giving new_pak and not id_damaged. The lock is released at the end of this scope,
        // before game code runs again.
        other[0x20 + 8] = 0x42;
        reseal_identity(other, 0x20);
        std::lock_guard lock(images_->mutex());
        images_->load(0)->image = other;
    }
    EXPECT_EQ(run<int32_t>(kfn::pak_num_files, 0, word_a, word_b), new_pak);
    EXPECT_EQ(run<int32_t>(kfn::init_pak, 0), ok);
    EXPECT_EQ(used_notes(), 0u);

    // No pak at all: the port is marked.
    reopen(0);
    EXPECT_EQ(run<int32_t>(kfn::init_pak, 0), no_pak);
    EXPECT_EQ(u8(us::kernel::ram::pak_unusable.addr), 1);
}

// Images damaged before the game first reads them.
TEST_F(PakFileSystem, DamagedImages) {
    // The three codes are the results, in order, of init_pak, pak_recheck_id and a following
    // pak_num_files.
    struct damage_case {
        const char* what;
        std::function<void(vlm::PakImage&)> edit;
        int32_t init;
        int32_t recheck;
        int32_t after;
    };
    const auto spoil = [](std::vector<uint32_t> blocks) {
        // The list is captured by value because the returned lambda outlives the parameter. Blocks
        // are 32 bytes, so block 1 has its byte 37 changed.
        return [blocks](vlm::PakImage& image) {
            for (uint32_t b : blocks) {
                image[b * 32 + 5] ^= 0x40;
            }
        };
    };
    // The recheck deals with the identity alone. It repairs that from any good copy, but the cases
    // with a bad page table or directory stay inconsistent afterwards even though the recheck
    // itself returns ok.
    const damage_case cases[] = {
        {"identity repaired from a copy", spoil({1}), id_damaged, ok, ok},
        {"identity and the first two copies", spoil({1, 3, 4}), id_damaged, ok, ok},
        {"no good copy", spoil({1, 3, 4, 6}), id_damaged, id_damaged, id_damaged},
        {"page-use copy differing", [](vlm::PakImage& image) { image[0x200 + 0x20] = 0x01; }, inconsistent, ok,
         inconsistent},
        {"checksum byte wrong", [](vlm::PakImage& image) { image[0x101] = image[0x201] = 0x70; }, inconsistent, ok,
         inconsistent},
        {"note on a free page",
         [](vlm::PakImage& image) {
             image[0x300 + 7] = 9; // entry 0 starts at page 9, which the table calls free
         },
         inconsistent, ok, inconsistent},
        {"note pages looping",
         [](vlm::PakImage& image) {
             image[0x300 + 7] = 9;
             // Both tables get the same edit, and their checksum byte grows by 9 - 3 = 6 because
             // the entry changes from 3 to 9. Copies and checksum thus still agree, and the page
             // that links to itself is the one thing left to detect.
             for (uint32_t t : {0x100u, 0x200u}) {
                 image[t + 2 * 9 + 1] = 9;
                 image[t + 1] = static_cast<uint8_t>(image[t + 1] + 9 - 3);
             }
         },
         inconsistent, ok, inconsistent},
    };
    for (const damage_case& c : cases) {
        SCOPED_TRACE(c.what);
        // The image must be edited before the store reopens on it, and the handle cleared before
        // init_pak.
        prepare_image(c.edit);
        reopen();
        fill_rdram(handle(0), 0, 104);
        EXPECT_EQ(run<int32_t>(kfn::init_pak, 0), c.init);
        // Bit 4 of the handle's first word records a damaged identity; a successful recheck clears
        // it again.
        EXPECT_EQ(u32(handle(0)) & 4, c.init == id_damaged ? 4u : 0u);
        EXPECT_EQ(run<int32_t>(kfn::pak_recheck_id, 0, 0), c.recheck);
        EXPECT_EQ(u32(handle(0)) & 4, c.recheck == ok ? 0u : 4u);
        EXPECT_EQ(run<int32_t>(kfn::pak_num_files, 0, word_a, word_b), c.after);
        if (c.recheck == ok && c.init == id_damaged) {
            // The repair reached the file: a new store opens it without help.
            reopen();
            fill_rdram(handle(0), 0, 104);
            EXPECT_EQ(run<int32_t>(kfn::init_pak, 0), ok);
            // The whole file is compared with a freshly formatted image, so the repair must have
            // restored the spoiled copies too, not just the main block.
            EXPECT_EQ(support::read_file(image_file()), [] {
                const vlm::PakImage f = vlm::formatted_pak_image();
                return std::vector<uint8_t>(f.begin(), f.end());
            }());
        }
    }
}

TEST_F(PakFileSystem, RecheckNeedsAnOpenedOrDamagedHandle) {
    // No init_pak comes first, so the recheck is refused; in DamagedImages it works even after an
    // init_pak that failed with id_damaged.
    EXPECT_EQ(run<int32_t>(kfn::pak_recheck_id, 0, 0), invalid);
}

TEST_F(PakFileSystem, BadHandlesAndBuffersEndTheProgram) {
    ASSERT_EQ(run<int32_t>(kfn::init_pak, 0), ok);
    ASSERT_EQ(create(512), ok);
    EXPECT_FATAL(run(ofn::osPfsNumFiles, 0u, word_a, word_b), 1, "osPfsNumFiles");
    // Handle, note and size are all valid here, so the buffer is what fails: 64 bytes from
    // 0x9FFFFFE0 would run on to 0xA0000020, past the end of the cached address range.
    EXPECT_FATAL(run(ofn::osPfsReadWriteFile, handle(0), 0, 0, 0, 64, 0x9FFFFFE0u), 1, "osPfsReadWriteFile");
    EXPECT_FATAL(run(kfn::pak_find_file, 0, 0u, number), 1, "pak_find_file");
}

} // namespace

/*
 * Checks cartridge bus transfers between emulated memory and the ROM or save memory, including
 * ranges that run past an end or match no region. The fixture installs a patterned ROM and a
 * poster that records completion messages, so a test can compare both the bytes moved and the
 * messages sent. A transfer that is carried out or merely warned about posts one message, while
 * one that ends fatally posts none. The ROM, the poster and the save type are process-wide state,
 * so they are set anew or cleared around the tests.
 */
#include <gtest/gtest.h>

#include <mutex>
#include <stdexcept>

#include "librecomp/cart.hpp"
#include "librecomp/memory.hpp"
#include "librecomp/save.hpp"
#include "support/emulated_memory.hpp"
#include "support/fatal.hpp"
#include "support/rom_builder.hpp"
#include "test_support.hpp"

namespace {

struct PostedMessage {
    uint32_t queue, message;
    bool jam;
    int kind;
    // Memberwise equality lets a whole list of recorded messages be compared in one expectation.
    bool operator==(const PostedMessage&) const = default;
};
// The poster receives no user pointer, so the record has to be a global, which SetUp empties for
// each test.
std::vector<PostedMessage> g_posted;
void record_post(uint32_t queue, uint32_t message, bool jam, int kind) {
    g_posted.push_back({queue, message, jam, kind});
}

constexpr uint32_t queue_addr = 0x80100000;

class CartBus : public ::testing::Test {
protected:
    void SetUp() override {
        support::rezero_rdram();
        rdram_ = support::shared_rdram();
        // The size is two bytes more than a whole number of words, so that the last word read from
        // the ROM is only half backed by data.
        rom_.resize(0x1002);
        for (size_t i = 0; i < rom_.size(); i++) {
            // Multiplying by the odd number 7 makes any 256 bytes in a row differ, so a shifted or
            // swapped copy shows up.
            rom_[i] = static_cast<uint8_t>(i * 7 + 1);
        }
        recomp::set_rom(rom_);
        g_posted.clear();
        recomp::set_os_message_poster(record_post);
    }
    void TearDown() override { recomp::set_os_message_poster(nullptr); }

    std::vector<uint8_t> ram(uint32_t vaddr, uint32_t n) {
        std::vector<uint8_t> out(n);
        recomp::copy_from_rdram(rdram_, out.data(), vaddr, n, "test");
        return out;
    }
    // The filler differs from zero, so bytes that a transfer cleared can be told from bytes it
    // never touched.
    void poison(uint32_t vaddr, uint32_t n) { recomp::fill_rdram(rdram_, vaddr, 0xAA, n, "test"); }

    uint8_t* rdram_;
    std::vector<uint8_t> rom_;
};

TEST_F(CartBus, OddByteReadLandsEachByteAtItsSwizzledPlace) {
    recomp::do_dma(rdram_, queue_addr, 0x80000401, 0x10000001, 3, 0);
    for (uint32_t i = 0; i < 3; i++) {
        // Bytes are stored reversed within each word, hence the XOR with 3: 0x401 lands at 0x402,
        // 0x402 at 0x401 and 0x403 at 0x400.
        EXPECT_EQ(rdram_[(0x00000401 + i) ^ 3], rom_[1 + i]) << i;
    }
    // The neighbours on both sides must stay zero, which shows that the odd transfer was not
    // widened to whole words.
    EXPECT_EQ(recomp::load_u8(rdram_, 0x80000400), 0);
    EXPECT_EQ(recomp::load_u8(rdram_, 0x80000404), 0);
    EXPECT_EQ(g_posted, (std::vector<PostedMessage>{{queue_addr, 0, false, recomp::os_message_kind_pi}}));
}

TEST_F(CartBus, ReadsPastTheEndOfTheRomAsZero) {
    const struct {
        const char* what;
        uint32_t phys;
        uint32_t size;
    } cases[] = {
        {"straddling the end", 0x10000FF0, 0x40},
        {"wholly past the end", 0x10002000, 0x20},
        {"at the top of the bus", 0xFFFFFFF0, 0x10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        poison(0x80200000, c.size);
        recomp::do_dma(rdram_, queue_addr, 0x80200000, c.phys, c.size, 0);
        const std::vector<uint8_t> got = ram(0x80200000, c.size);
        for (uint32_t i = 0; i < c.size; i++) {
            // The offset is taken in 64 bits so that it cannot wrap at the top of the bus. In the
            // first case it starts at 0xFF0, so 18 bytes come from the ROM and the other 46 are
            // zero.
            const uint64_t off = uint64_t{c.phys} - 0x10000000 + i;
            ASSERT_EQ(got[i], off < rom_.size() ? rom_[off] : 0) << i;
        }
    }
    poison(0x80300000, 4);
    recomp::read_rom_word(rdram_, 0x80300000, 0x10001000);
    // Only the upper two bytes of this word exist in the ROM, so the lower half must read as zero.
    EXPECT_EQ(recomp::load_u32(rdram_, 0x80300000), (uint32_t{rom_[0x1000]} << 24) | (uint32_t{rom_[0x1001]} << 16));
}

TEST_F(CartBus, UnknownRegionWarnsAndStillCompletes) {
    for (uint32_t direction : {0u, 1u}) {
        poison(0x80200000, 16);
        ::testing::internal::CaptureStderr();
        recomp::do_dma(rdram_, queue_addr, 0x80200000, 0x05000000, 16, direction);
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(err, direction == 0 ? "[WARN] PI DMA read from unknown region, phys address 0x05000000\n"
                                      : "[WARN] PI DMA write to unknown region, phys address 0x05000000\n");
        // In both directions the memory keeps its filler; the message is posted all the same, so a
        // game waiting for completion goes on.
        EXPECT_EQ(ram(0x80200000, 16), std::vector<uint8_t>(16, 0xAA));
    }
    EXPECT_EQ(g_posted.size(), 2u);
}

TEST_F(CartBus, WriteToTheRomThrows) {
    EXPECT_THROW(recomp::do_dma(rdram_, queue_addr, 0x80200000, 0x10000000, 4, 1), std::runtime_error);
}

TEST_F(CartBus, SaveMemoryNeedsASaveTypeThatAllowsIt) {
    // While this object lives, a fatal end arrives as an exception that the test can catch,
    // instead of ending the process.
    support::FatalThrowScope fatal;
    recomp::set_save_type(recomp::SaveType::eeprom_16k);
    // Each direction must leave its own marker in the message, so a change to the code that
    // reports the failure may need these strings updated.
    for (auto [direction, line] : {std::pair{0u, ":282"}, std::pair{1u, ":299"}}) {
        ::testing::internal::CaptureStderr();
        try {
            recomp::do_dma(rdram_, queue_addr, 0x80200000, 0x08000000, 4, direction);
            ADD_FAILURE() << "no fatal end";
        } catch (const support::FatalError& f) {
            EXPECT_EQ(f.status, 1);
            EXPECT_NE(std::string(f.what()).find("do_dma"), std::string::npos);
            EXPECT_NE(std::string(f.what()).find(line), std::string::npos) << f.what();
        }
        EXPECT_NE(::testing::internal::GetCapturedStderr().find("Attempted to use SRAM saving with other save type"),
                  std::string::npos);
    }
    EXPECT_TRUE(g_posted.empty());
}

TEST_F(CartBus, SramTransfersStayInsideTheSaveBuffer) {
    support::TempDir dir;
    recomp::set_data_folder(dir.path());
    recomp::set_save_type(recomp::SaveType::sram);
    // The folder and the save type are set first, because the buffer size checked next and the
    // file read at the end depend on them.
    recomp::save_init("test.sram");
    ASSERT_EQ(recomp::save_memory().size(), 32768u);

    // Eight bytes written four before the end: only four land, the rest of the buffer is not
    // overrun, and reading them back gives zeros past the end.
    const uint8_t bytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    recomp::copy_to_rdram(rdram_, 0x80200000, bytes, 8, "test");
    recomp::do_dma(rdram_, queue_addr, 0x80200000, 0x08000000 + 32768 - 4, 8, 1);
    // This write starts far beyond the 32768 bytes and must be dropped whole, yet it still counts
    // as one of the three messages below.
    recomp::do_dma(rdram_, queue_addr, 0x80200000, 0x08000000 + 0x100000, 8, 1);
    poison(0x80300000, 8);
    recomp::do_dma(rdram_, queue_addr, 0x80300000, 0x08000000 + 32768 - 4, 8, 0);
    EXPECT_EQ(ram(0x80300000, 8), (std::vector<uint8_t>{1, 2, 3, 4, 0, 0, 0, 0}));
    EXPECT_EQ(g_posted.size(), 3u);

    // The save file is written in the background, so the writer has to be joined before the file
    // is read.
    recomp::join_save_writer();
    const std::vector<uint8_t> file = support::read_file(dir.path() / "saves" / "test.sram.bin");
    ASSERT_EQ(file.size(), 32768u);
    EXPECT_EQ(std::vector<uint8_t>(file.end() - 4, file.end()), (std::vector<uint8_t>{1, 2, 3, 4}));
    // The save type is process-wide, so it is put back for the tests that follow.
    recomp::set_save_type(recomp::SaveType::none);
}

} // namespace

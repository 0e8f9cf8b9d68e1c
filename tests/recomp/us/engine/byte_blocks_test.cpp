/*
 * Checks the game's checksum, sum, fill, copy and compare routines on blocks written into emulated
 * memory. The CRC is held against fixed check values and two independent references, a bitwise one
 * and zlib through bit reversal. Addresses and lengths are chosen off word boundaries, and guard
 * bytes around the fills and copies show a write that goes too far.
 */
#include <random>
#include <string>

#include <gtest/gtest.h>
#include <zlib.h>

#include "addresses.hpp"
#include "game_test.hpp"
#include "support/crc32_msb_first.hpp"
#include "us_common/addresses/engine.hpp"

namespace {

using us_test::GameTest;
namespace fn = us_test::fn;

class ByteBlocks : public GameTest {};

TEST_F(ByteBlocks, Crc32CheckValuesAtAnyAlignment) {
    const std::pair<std::string, uint32_t> cases[] = {{"123456789", 0xFC891918}, {"abc", 0x648CBB73}, {"", 0}};
    for (uint32_t at : {0x80300000u, 0x80300001u, 0x80300003u}) {
        for (const auto& [text, crc] : cases) {
            // The three addresses sit at bytes 0, 1 and 3 of a word. The empty text gives 0
            // because the all-ones start value is inverted again at the end.
            put_bytes(at, text);
            EXPECT_EQ(run(fn::crc32_bytes, at, static_cast<uint32_t>(text.size())), crc) << text << " at " << std::hex << at;
        }
    }
}

TEST_F(ByteBlocks, Crc32MatchesTheBitwiseDefinitionOnRandomData) {
    // A fixed seed gives the same blocks on each run, so a failing trial can be repeated. Lengths
    // run from 0 to 299, empty included.
    std::mt19937 rng(13);
    for (int trial = 0; trial < 20; trial++) {
        std::string data(rng() % 300, '\0');
        for (char& c : data) {
            c = static_cast<char>(rng());
        }
        const uint32_t at = 0x80300000 + rng() % 16;
        put_bytes(at, data);
        EXPECT_EQ(run(fn::crc32_bytes, at, static_cast<uint32_t>(data.size())), support::crc32_msb_first(data));
    }
}

// zlib's CRC-32 is the same polynomial with every byte and the result bit-reversed, so it
// checks the save checksum through the reversal: bzip-order CRC of data = reverse(zlib CRC of
// the data with each byte reversed).
uint32_t reverse_bits(uint32_t v, int width) {
    uint32_t out = 0;
    for (int k = 0; k < width; k++) {
        // Bit k moves to width - 1 - k, so at width 8 the value 0x06 becomes 0x60. Bits at or
        // above the width are ignored.
        out |= ((v >> k) & 1u) << (width - 1 - k);
    }
    return out;
}
uint32_t crc32_through_zlib(const std::string& data) {
    std::string reversed(data);
    for (char& c : reversed) {
        c = static_cast<char>(reverse_bits(static_cast<unsigned char>(c), 8));
    }
    const uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(reversed.data()), static_cast<uInt>(reversed.size()));
    return reverse_bits(static_cast<uint32_t>(crc), 32);
}

TEST_F(ByteBlocks, Crc32MatchesZlibOverWordsAndTheirEdges) {
    // Blocks starting on and off a word boundary whose ends fall on every byte of a word,
    // and save-item sized blocks.
    const std::pair<uint32_t, uint32_t> blocks[] = {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {0, 4}, {0, 5}, {1, 7},
                                                    {3, 8}, {2, 9}, {0, 64}, {1, 4093}, {2, 5000}, {3, 10720}};
    std::mt19937 rng(32);
    // {1, 2} lies inside one word and {0, 4} is exactly one word. {3, 8} covers bytes 3 to 10: one
    // leading byte, the whole word at 4 and three trailing bytes.
    for (const auto& [offset, size] : blocks) {
        std::string data(size, '\0');
        for (char& c : data) {
            c = static_cast<char>(rng());
        }
        const uint32_t at = 0x80300000 + offset;
        put_bytes(at, data);
        EXPECT_EQ(run(fn::crc32_bytes, at, size), crc32_through_zlib(data)) << size << " bytes at +" << offset;
    }
}

TEST_F(ByteBlocks, SumsBytesAsUnsigned) {
    put_bytes(0x80300001, "abc");
    // 97 + 98 + 99 is 294. Three 0xFF bytes must give 3 * 255 = 765, where a signed reading would
    // give -3.
    EXPECT_EQ(run(fn::sum_bytes, 0x80300001, 3), 294u);
    put_bytes(0x80300001, "\xFF\xFF\xFF");
    EXPECT_EQ(run(fn::sum_bytes, 0x80300001, 3), 765u);
    EXPECT_EQ(run(fn::sum_bytes, 0x80300001, 0), 0u);
}

TEST_F(ByteBlocks, FillsTouchExactlyTheCountedBytes) {
    const std::pair<us::routine_id, uint8_t> fills[] = {{fn::clear_bytes, 0x00}, {fn::fill_bytes_ff, 0xFF}};
    for (auto [routine, value] : fills) {
        for (uint32_t count : {0u, 1u, 3u, 9u, uint32_t(-4)}) {
            // The guard pattern is laid down again for each count, since the fill before it has
            // changed the block.
            put_bytes(0x80300000, std::string(16, '\x5A'));
            run(routine, 0x80300003, count);
            // The count is signed: -4 must write nothing, not run on for nearly 4 GB. A count of 9
            // changes bytes 3 to 11 and leaves 0 to 2 and 12 to 15.
            const uint32_t filled = static_cast<int32_t>(count) > 0 ? count : 0;
            for (uint32_t i = 0; i < 16; i++) {
                const bool inside = i >= 3 && i < 3 + filled;
                EXPECT_EQ(u8(0x80300000 + i), inside ? value : 0x5A) << "count " << count << " byte " << i;
            }
        }
    }
}

TEST_F(ByteBlocks, CopiesForwardsAByteAtATime) {
    for (us::routine_id routine : {fn::copy_bytes, fn::copy_bytes_b}) {
        put_bytes(0x80300000, "abcdefgh");
        put_bytes(0x80300101, "--------");
        run(routine, 0x80300000, 0x80300101, 5);
        EXPECT_EQ(bytes(0x80300101, 8), std::vector<uint8_t>({'a', 'b', 'c', 'd', 'e', '-', '-', '-'}));

        // With a count of 0 the 'a' from the copy above must still be there.
        run(routine, 0x80300000, 0x80300101, 0);
        EXPECT_EQ(u8(0x80300101), 'a');

        // A destination one byte above its source repeats the first byte.
        run(routine, 0x80300000, 0x80300001, 4);
        // Each byte is read after the one before it was written, so the 'a' spreads over bytes 1
        // to 4. A copy that allowed for the overlap would give "aabcdfgh".
        EXPECT_EQ(bytes(0x80300000, 8), std::vector<uint8_t>({'a', 'a', 'a', 'a', 'a', 'f', 'g', 'h'}));
    }
}

TEST_F(ByteBlocks, BytesDifferFindsADifferenceAnywhere) {
    put_bytes(0x80300000, "12345678");
    put_bytes(0x80300011, "12345678");
    EXPECT_EQ(run(fn::bytes_differ, 0x80300000, 0x80300011, 8), 0u);
    // 0x80300018 is offset 7 of the second block, the last byte compared, so a loop that stops one
    // short would miss it. The blocks still differ when the count of 0 below reports them equal.
    put_u8(0x80300018, '9');
    EXPECT_EQ(run(fn::bytes_differ, 0x80300000, 0x80300011, 8), 1u);
    EXPECT_EQ(run(fn::bytes_differ, 0x80300000, 0x80300011, 0), 0u);
}

TEST_F(ByteBlocks, BlocksOutsideEmulatedMemoryEndTheProgram) {
    EXPECT_FATAL(run(fn::clear_bytes, 0, 4), 1, "clear_bytes");
    // The source is valid here and the destination starts in range, but its last two bytes would
    // pass 0x9FFFFFFF.
    EXPECT_FATAL(run(fn::copy_bytes, 0x80300000, 0x9FFFFFFE, 4), 1, "copy_bytes");
    EXPECT_FATAL(run(fn::crc32_bytes, 0x10, 1), 1, "crc32_bytes");
}

} // namespace

/*
 * Runs the game's streaming loader for compressed files, and its block decoder alone, on bytes
 * placed in emulated memory, then compares the returned end address and the unpacked data. The
 * fixture offers two ways in: stream() puts a file into ROM and calls the loader, while
 * block_decode() wraps bare codes in a length word and calls the decoder directly. Tests that
 * watch how the loader uses its helpers put stubs over the refill, DMA or inflate routine before
 * streaming. Several tests prefill the destination with 0xCC, so that a written zero differs from
 * an untouched byte.
 */
#include <gtest/gtest.h>

#include <random>

#include "support/bytecode_encoder.hpp"
#include "cart_test.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/unpack_bound.hpp"

namespace {

using us_test::bytecode_file;
using us_test::bytes_t;
namespace fn = us_test::fn;
namespace ram = us_test::ram;

// Output starts 1 MiB above 0x80200000, where block_decode() keeps its input, so the short outputs
// of these tests cannot overwrite the codes being read.
constexpr uint32_t destination = 0x80300000;

// Mixes the kinds of data the codes exist for: zero runs, byte runs, repeats and noise. The seed
// fixes the generator, so a failing case can be repeated. The last piece may overshoot n, and the
// final resize trims it.
bytes_t sample(size_t n, uint32_t seed) {
    std::mt19937 rng(seed);
    bytes_t out;
    while (out.size() < n) {
        switch (rng() % 4) {
        case 0: // a zero run
            out.insert(out.end(), 1 + rng() % 300, 0);
            break;
        case 1: // a byte run
            out.insert(out.end(), 1 + rng() % 40, static_cast<uint8_t>(rng()));
            break;
        case 2: // a repeat of something recent
            // With eight bytes or fewer there is little to repeat, so this draw adds nothing and
            // the loop draws again.
            if (out.size() > 8) {
                const size_t d = 1 + rng() % std::min<size_t>(out.size(), 1500);
                const size_t len = 1 + rng() % 60;
                // size() grows with each push, so the source moves along with the output. With d =
                // 1 the last byte is repeated len times, a copy that overlaps what it writes.
                for (size_t k = 0; k < len; k++) {
                    out.push_back(out[out.size() - d]);
                }
            }
            break;
        default: // noise
            for (size_t k = 1 + rng() % 50; k > 0; k--) {
                out.push_back(static_cast<uint8_t>(rng()));
            }
        }
    }
    out.resize(n);
    return out;
}

class CompressedFiles : public us_test::CartTest {
protected:
    // Streams the file from ROM address `at`; returns v0.
    uint32_t stream(uint32_t at, const bytes_t& file, uint32_t length = UINT32_MAX) {
        // A length of UINT32_MAX stands for the file's own size; a test passes another value to
        // announce fewer bytes than the ROM holds.
        rom.put(at, file);
        install_rom();
        return run(fn::stream_compressed_file, at, destination,
                   length == UINT32_MAX ? static_cast<uint32_t>(file.size()) : length);
    }
    // Compared byte by byte through the accessors, so a swizzle mistake shows.
    void expect_bytes(uint32_t at, const bytes_t& want) {
        for (size_t i = 0; i < want.size(); i++) {
            ASSERT_EQ(u8(at + static_cast<uint32_t>(i)), want[i]) << "byte " << i;
        }
    }
    uint32_t block_decode(const bytes_t& codes) {
        bytes_t block;
        // The length word counts its own four bytes: four code bytes give a word of 8.
        us_test::put_be32(block, static_cast<uint32_t>(codes.size() + 4));
        block.insert(block.end(), codes.begin(), codes.end());
        put_bytes(0x80200000, std::string_view(reinterpret_cast<const char*>(block.data()), block.size()));
        return run(fn::decode_bytecode_block, 0x80200000, destination);
    }
};

TEST_F(CompressedFiles, OwnEncoderRoundTripsThroughTheStream) {
    struct Case {
        const char* name;
        uint32_t rom_at;
        std::vector<size_t> single_blocks;
        size_t interleaved_bytes;
        uint32_t stride;
    };
    const Case cases[] = {
        {"one small block", 0x2000, {300}, 0, 0},
        {"blocks padded from odd addresses, across chunks", 0x2005, {7000, 1, 9000, 33}, 0, 0},
        {"interleaved in two passes", 0x3003, {}, 4000, 2},
        {"single blocks then eight passes", 0x400B, {5000, 6200}, 8000, 8},
        {"four passes of one byte each", 0x5000, {}, 4, 4},
    };
    uint32_t seed = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rezero();
        // The encoder needs the ROM address because the padding after a block depends on where
        // that block ends in ROM.
        bytecode_file file(c.rom_at);
        bytes_t plain;
        for (size_t n : c.single_blocks) {
            // Moving the seed on for each part gives every block different data, so blocks swapped
            // or decoded twice would show.
            const bytes_t part = sample(n, seed++);
            file.single(part);
            plain.insert(plain.end(), part.begin(), part.end());
        }
        uint32_t expected_end = destination + static_cast<uint32_t>(plain.size());
        if (c.stride != 0) {
            const bytes_t part = sample(c.interleaved_bytes, seed++);
            file.interleaved(part, c.stride);
            plain.insert(plain.end(), part.begin(), part.end());
            // The last pass stops one stride past its last byte.
            const size_t last_lane = (c.interleaved_bytes - (c.stride - 1) + c.stride - 1) / c.stride;
            // The last pass starts stride - 1 bytes in and moves one stride per byte. For 4000
            // bytes at stride 2 it writes 2000 bytes from offset 1 and ends at 4001, one past the
            // plain size; for 4 bytes at stride 4 it ends at 3 + 4 = 7.
            expected_end = destination + static_cast<uint32_t>(plain.size() - c.interleaved_bytes) + (c.stride - 1) +
                           c.stride * static_cast<uint32_t>(last_lane);
        }
        EXPECT_EQ(stream(c.rom_at, file.bytes()), expected_end);
        expect_bytes(destination, plain);
        EXPECT_EQ(u8(destination + static_cast<uint32_t>(plain.size())), 0) << "nothing past the file";
    }
}

TEST_F(CompressedFiles, SingleCodesDecodeAsTheTableSays) {
    struct Case {
        const char* name;
        bytes_t codes;
        bytes_t expected;
    };
    // Lengths follow from the code byte. A literal run takes its low five bits as they are, so
    // 0x81 copies one byte and 0x80 none. Fills add 2 to those bits: 0xA3 gives 3 + 2 = 5, 0xDF
    // gives 31 + 2 = 33. A back reference has its length above the low two bits: 0x7C >> 2 is 31,
    // plus 2 makes 33. After 0xFF the next byte plus 2 is the number of zeros, hence 2 to 257.
    const Case cases[] = {
        {"back reference one behind", {0x81, 0x42, 0x00, 0x01}, {0x42, 0x42, 0x42}},
        {"longest back reference repeats a pattern", {0x82, 1, 2, 0x7C, 0x02}, [] {
             bytes_t v{1, 2};
             for (int i = 0; i < 33; i++) v.push_back(static_cast<uint8_t>(1 + i % 2));
             return v;
         }()},
        {"fill 0xA3", {0xA3, 0x55}, bytes_t(5, 0x55)},
        {"fill 0xC3 ignores bit 6", {0xC3, 0x55}, bytes_t(5, 0x55)},
        {"longest byte fill", {0xDF, 0x07}, bytes_t(33, 0x07)},
        {"short zero fill", {0x81, 9, 0xE0}, {9, 0, 0}},
        {"longest short zero fill", {0x81, 9, 0xFE}, [] { bytes_t v(33, 0); v[0] = 9; return v; }()},
        {"0xFF 0x00 writes two zeros", {0x81, 9, 0xFF, 0x00}, {9, 0, 0}},
        {"0xFF 0xFF writes 257 zeros", {0x81, 9, 0xFF, 0xFF}, [] { bytes_t v(258, 0); v[0] = 9; return v; }()},
        {"empty literal run", {0x80, 0x81, 0x33}, {0x33}},
        {"literal run of 31", [] { bytes_t v{0x9F}; for (int i = 0; i < 31; i++) v.push_back(static_cast<uint8_t>(i + 1)); return v; }(),
         [] { bytes_t v; for (int i = 0; i < 31; i++) v.push_back(static_cast<uint8_t>(i + 1)); return v; }()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rezero();
        // 400 bytes cover the longest output, 258, and the byte checked after it. Zero fills would
        // pass unnoticed over memory that was zero already.
        fill_rdram(destination, 0xCC, 400);
        EXPECT_EQ(block_decode(c.codes), destination + c.expected.size());
        expect_bytes(destination, c.expected);
        EXPECT_EQ(u8(destination + static_cast<uint32_t>(c.expected.size())), 0xCC);
    }
}

TEST_F(CompressedFiles, FilesOfLengthZeroOrOneWriteNothing) {
    // The stub replaces the refill without loading anything. Each run still asks for one refill,
    // which makes two calls over both lengths, but no code is decoded and the destination comes
    // back unchanged.
    support::RoutineStub refill(fn::refill_stream_buffer);
    for (uint32_t length : {0u, 1u}) {
        fill_rdram(destination, 0xCC, 16);
        EXPECT_EQ(stream(0x2000, {0x81, 0x42, 0x81, 0x42}, length), destination);
        EXPECT_EQ(u8(destination), 0xCC);
    }
    EXPECT_EQ(refill.call_count(), 2u);
}

TEST_F(CompressedFiles, ChunksAreFetchedEvenSizedAndOnlyWhileTheFileLasts) {
    // This stub still performs the copy, so decoding goes on as usual while every request is
    // recorded: ROM offset, RAM address, size.
    support::RoutineStub dma(fn::dma_rom_to_ram, [](uint8_t* r, recomp_context* c) {
        recomp::copy_rom_to_ram(r, recomp::arg_u32(c, 1), recomp::cart_rom_phys_base + recomp::arg_u32(c, 0),
                                recomp::arg_u32(c, 2));
    });
    std::mt19937 rng(7);
    // Noise hardly compresses, which keeps the file longer than the three chunks asserted below.
    bytes_t plain(20000);
    for (uint8_t& b : plain) {
        b = static_cast<uint8_t>(rng());
    }
    bytecode_file file(0x2000);
    file.single(plain);
    const bytes_t bytes = file.bytes();
    ASSERT_GT(bytes.size(), 3 * ram::stream_chunk_bytes);
    // Announcing three bytes fewer than the file has shows that fetching follows the length
    // argument and not the ROM's contents. The returned address is not compared here.
    stream(0x2000, bytes, static_cast<uint32_t>(bytes.size()) - 3);
    ASSERT_GE(dma.call_count(), 2u);
    const auto calls = dma.calls();
    uint32_t total = 0;
    for (size_t i = 0; i < calls.size(); i++) {
        EXPECT_EQ(calls[i].arg(0), 0x2000 + total);
        // Every chunk lands at the same address, so a chunk must be used up before the next one is
        // fetched.
        EXPECT_EQ(calls[i].arg(1), us::game_state_addr + us::game_state::stream_buffer_offset);
        if (i + 1 < calls.size()) {
            EXPECT_EQ(calls[i].arg(2), ram::stream_chunk_bytes);
        }
        total += calls[i].arg(2);
    }
    EXPECT_EQ(total % 2, 0u);
    // The sum is the announced length rounded up to even: 20653 would become 20654.
    EXPECT_EQ(total, (bytes.size() - 3 + 1) & ~size_t{1});
}

TEST_F(CompressedFiles, InterleavedHeaderSplitsIntoPassesOfTheirOwnLength) {
    // Two passes: the first's codes end 8 bytes after its header, the second has its own word.
    const bytes_t file = {0x10, 0x00, 0x00, 0x0C, 0x83, 1, 2, 3, 0xA1, 0x09, 0xE0, 0x80,
                          0x00, 0x00, 0x00, 0x08, 0x82, 7, 8, 0x80};
    fill_rdram(destination, 0xCC, 32);
    // The first pass has 12 - 4 = 8 code bytes, which unpack to 1 2 3 9 9 9 0 0 at the even
    // offsets. The second writes 7 and 8 at offsets 1 and 3 and stops at 5; the odd offsets after
    // that keep 0xCC.
    EXPECT_EQ(stream(0x2000, file), destination + 1 + 2 * 2);
    expect_bytes(destination, {1, 7, 2, 8, 3, 0xCC, 9, 0xCC, 9, 0xCC, 9, 0xCC, 0, 0xCC, 0, 0xCC});
    EXPECT_EQ(u16(ram::stream_stride.addr), 2);
    EXPECT_EQ(u16(ram::stream_pass_counter.addr), 2);
}

TEST_F(CompressedFiles, PaddingFollowsTheComputedBlockEnd) {
    // The block ends at ROM 0x2005: eleven padding bytes, then the next header at 0x2010.
    bytes_t file = {0x00, 0x00, 0x00, 0x05, 0x80};
    // Read as a code, 0x99 would be a literal run of 25 bytes, so padding taken for data could not
    // give the end expected below.
    file.insert(file.end(), 11, 0x99);
    const bytes_t second = {0x00, 0x00, 0x00, 0x06, 0x81, 0x5A};
    file.insert(file.end(), second.begin(), second.end());
    EXPECT_EQ(stream(0x2000, file), destination + 1);
    EXPECT_EQ(u8(destination), 0x5A);
}

TEST_F(CompressedFiles, DeflateFilesGoWholeToTheDecompressor) {
    support::RoutineStub inflate(fn::inflate_rom_file);
    // The odd-looking result shows that the loader hands back the decompressor's return value
    // unchanged. The arguments must keep the header word too: its address and the full length.
    inflate.returns(0x80345678);
    const bytes_t file = {0x80, 0x00, 0x00, 0x00, 0x78, 0x9C};
    EXPECT_EQ(stream(0x2004, file), 0x80345678u);
    ASSERT_EQ(inflate.call_count(), 1u);
    EXPECT_EQ(inflate.calls()[0].arg(0), 0x2004u);
    EXPECT_EQ(inflate.calls()[0].arg(1), destination);
    EXPECT_EQ(inflate.calls()[0].arg(2), file.size());
}

TEST_F(CompressedFiles, MalformedFilesFailInsteadOfWritingAnywhere) {
    struct Case {
        const char* name;
        bytes_t file;
        uint32_t bound; // 0: emulated memory only
    };
    // Each file breaks one rule: a run of 5 with 2 bytes left, a header with 2 of its 4 bytes, a
    // distance of 5 after one byte of output, a length word below the 4 bytes it counts itself,
    // 257 zeros into room for 100, and a second pass of length 1.
    const Case cases[] = {
        {"codes past the file's end", {0x00, 0x00, 0x00, 0x10, 0x85, 1, 2}, 0},
        {"header cut short", {0x00, 0x00, 0x00, 0x06, 0x81, 0x01, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE,
                              0xEE, 0xEE, 0xEE, 0x00, 0x00}, 0},
        {"back reference before the destination", {0x00, 0x00, 0x00, 0x08, 0x81, 0x01, 0x00, 0x05}, 0},
        {"block shorter than its header", {0x00, 0x00, 0x00, 0x02, 0x81, 0x01}, 0},
        {"output past the destination's room", {0x00, 0x00, 0x00, 0x06, 0xFF, 0xFF}, 100},
        {"second pass shorter than its length word", {0x10, 0x00, 0x00, 0x06, 0x81, 0x01, 0x00, 0x00, 0x00, 0x01}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rezero();
        // The ROM goes on with zeros after the file, while the loader is told the unpadded size.
        // Failure must therefore come from checking that length.
        const bytes_t padded = [&] { bytes_t f = c.file; f.resize(32, 0); return f; }();
        rom.put(0x2000, padded);
        install_rom();
        fill_rdram(destination, 0xCC, 400);
        uint32_t v0;
        if (c.bound != 0) {
            const us::unpack_bound_scope bound(destination, c.bound);
            v0 = run(fn::stream_compressed_file, 0x2000, destination, static_cast<uint32_t>(c.file.size()));
        } else {
            v0 = run(fn::stream_compressed_file, 0x2000, destination, static_cast<uint32_t>(c.file.size()));
        }
        EXPECT_EQ(v0, 0u);
        if (c.bound != 0) {
            // The code writes zeros, so a byte past the room that still reads 0xCC was not
            // reached.
            EXPECT_EQ(u8(destination + c.bound), 0xCC) << "nothing written past the room";
        }
    }
}

} // namespace

/*
 * Runs the game's zlib decompressor on fixture streams placed in emulated ROM, and tests the small
 * arena it allocates from. Success returns the address after the last unpacked byte and failure
 * returns 0; the fixture-driven success and failure tests also require the arena to be empty
 * afterwards. Decompressor sets up the routines and the arena, and DecoderArena builds on it to
 * call the allocator directly. Since the arena's header lies in emulated memory, it has to be
 * initialised again after each reset.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>

#include "cart_test.hpp"
#include "recomp_us/main_segment.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/unpack_bound.hpp"

namespace {

using bytes_t = std::vector<uint8_t>;
namespace fn = us_test::fn;
namespace ram = us_test::ram;

constexpr uint32_t destination = 0x80300000;
constexpr uint32_t file_rom = 0x10000;
constexpr uint32_t arena_header = us::game_state_addr + us::game_state::decoder_arena_header_offset;

bytes_t fixture(const std::string& name) {
    std::ifstream in(std::string(ZLIB_FIXTURE_DIR) + "/" + name, std::ios::binary);
    // This function returns a value, so a fatal assertion cannot be used here. A missing fixture
    // marks the test as failed, and an empty vector is returned.
    EXPECT_TRUE(in.good()) << name;
    return bytes_t(std::istreambuf_iterator<char>(in), {});
}

// The ROM file: the header word with bit 31 set, then the zlib stream.
bytes_t rom_file(const bytes_t& stream) {
    bytes_t file(4 + stream.size(), 0);
    // Emulated words are big-endian, so bit 31 sits in the first byte; the other three stay zero.
    file[0] = 0x80;
    std::copy(stream.begin(), stream.end(), file.begin() + 4);
    return file;
}

class Decompressor : public us_test::CartTest {
protected:
    Decompressor() {
        // The decompressor's routines form a section of their own, installed here before any test
        // unpacks a file.
        us::install_routines(us::section_routines(us::decompressor_section));
        init_arena();
    }
    void init_arena() { run(fn::init_zeroed_arena, arena_header, ram::decoder_arena_base, ram::decoder_arena_bytes); }
    uint32_t inflate_file(const bytes_t& file, uint32_t length) {
        rom.put(file_rom, file);
        install_rom();
        return run(fn::inflate_rom_file, file_rom, destination, length);
    }
    void expect_bytes(uint32_t at, const bytes_t& want) {
        for (size_t i = 0; i < want.size(); i++) {
            ASSERT_EQ(u8(at + static_cast<uint32_t>(i)), want[i]) << "byte " << i;
        }
    }
    // Freed chunks are zeroed, so a clean run leaves the count at zero and every byte of the arena
    // clear. This also catches a write into the arena after its chunk was freed.
    void expect_arena_empty() {
        EXPECT_EQ(u32(arena_header + 8), 0u) << "chunks left in the arena";
        EXPECT_EQ(bytes(ram::decoder_arena_base, ram::decoder_arena_bytes), bytes_t(ram::decoder_arena_bytes, 0));
    }
    // dma_rom_to_ram recording its calls, with the copy done as the cartridge would.
    support::RoutineStub counting_dma() {
        return support::RoutineStub(fn::dma_rom_to_ram, [](uint8_t* r, recomp_context* c) {
            recomp::copy_rom_to_ram(r, recomp::arg_u32(c, 1), recomp::cart_rom_phys_base + recomp::arg_u32(c, 0),
                                    recomp::arg_u32(c, 2));
        });
    }
};

TEST_F(Decompressor, UnpacksWhatPythonsZlibPacked) {
    const char* names[] = {"stored",    "fixed",     "dynamic",   "empty_plain", "window_9",    "window_10",
                           "window_11", "window_12", "window_13", "window_14",   "window_15",   "stream_6143",
                           "stream_6144", "stream_6145", "stream_12289", "trailing_bytes"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        rezero();
        // rezero() wipes the arena header along with the rest, so the arena must be set up again
        // before the next file.
        init_arena();
        const bytes_t plain = fixture(std::string(name) + ".plain");
        const bytes_t file = rom_file(fixture(std::string(name) + ".z"));
        fill_rdram(destination + static_cast<uint32_t>(plain.size()), 0xCC, 8);
        // For an empty plain text the end is the destination itself, which is still distinct from
        // the 0 that reports failure.
        EXPECT_EQ(inflate_file(file, static_cast<uint32_t>(file.size())), destination + plain.size());
        expect_bytes(destination, plain);
        EXPECT_EQ(u8(destination + static_cast<uint32_t>(plain.size())), 0xCC) << "nothing past the end";
        expect_arena_empty();
    }
}

TEST_F(Decompressor, CorruptOrIncompleteStreamsFail) {
    const char* names[] = {"preset_dictionary", "bad_adler32", "truncated", "bad_header_check"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        rezero();
        init_arena();
        const bytes_t file = rom_file(fixture(std::string(name) + ".z"));
        EXPECT_EQ(inflate_file(file, static_cast<uint32_t>(file.size())), 0u);
        // A failed stream must give back its chunks as well, or the next file would find less
        // room.
        expect_arena_empty();
    }
    // A length that ends before the stream does is a stream without its end.
    const bytes_t file = rom_file(fixture("dynamic.z"));
    EXPECT_EQ(inflate_file(file, static_cast<uint32_t>(file.size()) - 100), 0u);
    // Nothing after the header word is no stream at all; nothing is read for it.
    support::RoutineStub dma = counting_dma();
    EXPECT_EQ(inflate_file(file, 4), 0u);
    EXPECT_EQ(dma.call_count(), 0u);
}

TEST_F(Decompressor, ReadsTheRomInChunksAndStopsAtTheStreamsEnd) {
    struct Case {
        const char* name;
        std::vector<uint32_t> chunks;
    };
    const Case cases[] = {
        {"stream_6144", {6144}},
        {"stream_6145", {6144, 1}},
        {"stream_12289", {6144, 6144, 1}},
        {"trailing_bytes", {6144}}, // the stream ends inside the first chunk
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        init_arena();
        // Creating the stub inside the loop starts its call count at zero for each case.
        support::RoutineStub dma = counting_dma();
        const bytes_t file = rom_file(fixture(std::string(c.name) + ".z"));
        // The length includes the header word, so the routine must clear bit 31 and take off 4 to
        // get the stream's size.
        EXPECT_NE(inflate_file(file, static_cast<uint32_t>(file.size()) | 0x80000000u), 0u) << "bit 31 is ignored";
        ASSERT_EQ(dma.call_count(), c.chunks.size());
        // Reading starts behind the header word, and every chunk goes into the same buffer. Sizes
        // are not rounded to even here: 6145 bytes are fetched as 6144 and then 1.
        uint32_t at = file_rom + 4;
        for (size_t i = 0; i < c.chunks.size(); i++) {
            EXPECT_EQ(dma.calls()[i].arg(0), at);
            EXPECT_EQ(dma.calls()[i].arg(1), us::game_state_addr + us::game_state::stream_buffer_offset);
            EXPECT_EQ(dma.calls()[i].arg(2), c.chunks[i]);
            at += c.chunks[i];
        }
    }
}

TEST_F(Decompressor, OutputStaysInsideItsRoom) {
    struct Case {
        const char* name;
        int32_t room_short_by; // bytes below the unpacked size
    };
    const Case cases[] = {
        {"dynamic", 1},
        // Overflows in the first of three chunks: the later chunks must not make it a success.
        {"stream_12289", 6000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rezero();
        init_arena();
        const bytes_t plain = fixture(std::string(c.name) + ".plain");
        const bytes_t file = rom_file(fixture(std::string(c.name) + ".z"));
        const uint32_t room = static_cast<uint32_t>(plain.size()) - c.room_short_by;
        fill_rdram(destination, 0xCC, static_cast<uint32_t>(plain.size()));
        {
            // The inner braces end the bound before the checks and before the next case, which
            // sets its own.
            const us::unpack_bound_scope bound(destination, room);
            EXPECT_EQ(inflate_file(file, static_cast<uint32_t>(file.size())), 0u);
        }
        // The byte at destination + room is the first one outside the bound, so an overrun by a
        // single byte would show.
        EXPECT_EQ(u8(destination + room), 0xCC);
        expect_arena_empty();
    }
    // Unpacked past the end of emulated memory.
    const bytes_t file = rom_file(fixture("dynamic.z"));
    rom.put(file_rom, file);
    install_rom();
    // No bound is set here; the end of memory itself is the limit, 1000 bytes after the output
    // starts.
    EXPECT_EQ(run(fn::inflate_rom_file, file_rom, recomp::rdram_rw_end_vaddr - 1000, static_cast<uint32_t>(file.size())),
              0u);
}

TEST_F(Decompressor, ThroughTheStreamingLoader) {
    const bytes_t plain = fixture("window_15.plain");
    const bytes_t file = rom_file(fixture("window_15.z"));
    rom.put(file_rom, file);
    install_rom();
    // Nothing is stubbed, so this covers the whole path: the loader sees bit 31 in the header,
    // passes the file on, and returns the end address it gets back.
    EXPECT_EQ(run(fn::stream_compressed_file, file_rom, destination, static_cast<uint32_t>(file.size())),
              destination + plain.size());
    expect_bytes(destination, plain);
}

class DecoderArena : public Decompressor {
protected:
    uint32_t alloc(uint32_t request) { return run(fn::arena_alloc, arena_header, request); }
    uint32_t alloc_top(uint32_t request) { return run(fn::arena_alloc_top, arena_header, request); }
    uint32_t release(uint32_t at) { return run(fn::arena_free, arena_header, at); }
    static constexpr uint32_t base = ram::decoder_arena_base;
    static constexpr uint32_t end = base + ram::decoder_arena_bytes;
};

TEST_F(DecoderArena, ChunksAreRequestsPlusHeaderInUnitsOf64) {
    // A chunk is the request plus 16 bytes, rounded up to a multiple of 64: 48 + 16 fits 64
    // exactly, 49 + 16 = 65 needs 128, and a request of 0 still takes 64.
    const std::pair<uint32_t, uint32_t> cases[] = {{0, 64}, {48, 64}, {49, 128}, {112, 128}, {113, 192}};
    for (auto [request, chunk] : cases) {
        init_arena();
        EXPECT_EQ(alloc(request), base);
        // The 16 bytes of bookkeeping sit at the chunk's end, first its start address and then its
        // size, so the address handed out is the start of the chunk.
        EXPECT_EQ(u32(base + chunk - 16), base) << request;
        EXPECT_EQ(u32(base + chunk - 12), chunk) << request;
    }
}

TEST_F(DecoderArena, FirstFitFromBelowAndHighestPlaceFromAbove) {
    // Each request of 100 takes 116 bytes with its bookkeeping, rounded up to 128, which gives the
    // spacing checked below.
    const uint32_t a = alloc(100);
    const uint32_t b = alloc(100);
    const uint32_t c = alloc(100);
    EXPECT_EQ(b, a + 128);
    EXPECT_EQ(c, b + 128);
    // A mark in the chunk shows that release clears it; fresh arena memory would read zero anyway.
    put_u32(b, 0xDEADBEEF);
    EXPECT_EQ(release(b), b);
    EXPECT_EQ(u32(b), 0u) << "a freed chunk is zeroed";
    EXPECT_EQ(release(b), 0u) << "a second free finds no chunk";
    EXPECT_EQ(alloc_top(100), end - 128) << "room above C";
    EXPECT_EQ(alloc(100), b) << "first fit takes B's old place";
    // The top is taken now: the next top allocation goes into the highest gap that fits.
    EXPECT_EQ(release(b), b);
    // Taking off 16 for the bookkeeping and 64 for one unit leaves a gap of 64 below the top
    // chunk. That is too small for the 128 needed next, so only B's old place fits.
    const uint32_t filler = alloc(end - 128 - (c + 128) - 16 - 64); // all but one unit below the top chunk
    EXPECT_NE(filler, 0u);
    EXPECT_EQ(alloc_top(100), b) << "the gap left by B";
    EXPECT_EQ(alloc(100), 0u) << "no gap holds another";
    EXPECT_EQ(alloc_top(0x10000), 0u);
    // Adding 16 to 0xFFFFFFF0 wraps to 0 in 32 bits, which would look like a tiny chunk if the sum
    // were not checked.
    EXPECT_EQ(alloc(0xFFFFFFF0u), 0u) << "no wrap of a huge request";
}

TEST_F(DecoderArena, TopAllocationOnAnEmptyArenaEndsAtItsEnd) { EXPECT_EQ(alloc_top(200), end - 256); }

TEST_F(DecoderArena, CallocChecksItsProductAndEndsWhenFull) {
    // The product is 0x100010000, which wraps to 0x10000. That size does not fit either, so the
    // expected message is what tells the two failures apart.
    EXPECT_FATAL(run(fn::decoder_calloc, 0x10000, 0x10001), 1, "overflows");
    EXPECT_EQ(u32(arena_header + 8), 0u);
    // Where arena_alloc returns 0 for lack of room, the calloc wrapper ends the program.
    EXPECT_FATAL(run(fn::decoder_calloc, 1, 0x10000), 1, "no room in the decoder arena");
    const uint32_t chunk = run(fn::decoder_calloc, 3, 20);
    EXPECT_EQ(chunk, base);
    EXPECT_EQ(run(fn::decoder_free, chunk), chunk);
    EXPECT_EQ(u32(arena_header + 8), 0u);
}

} // namespace

// The synthesis library's heap, lists and bank files, with the bad input they refuse.
#include <gtest/gtest.h>

#include "consolelib/synth_banks.hpp"
#include "sound_test.hpp"
#include "support/fatal.hpp"

namespace us_test {
namespace {

namespace b = consolelib::synth_bank;

// Runs the synthesis library's heap, list and bank file routines in emulated memory and checks the
// words they leave there. The bank tests build a small file with two waves, copy it to a fixed
// address and have it relocated, after which the records can be followed as pointers. The refusal
// test damages one field of that file at a time and expects a fatal error with a matching message.
class SynthLibrary : public GameTest {
protected:
    static constexpr uint32_t heap = 0x80300000;
    static constexpr uint32_t file = 0x80310000;
    static constexpr uint32_t sample_table = 0x00400000;

    // A bank file with an ADPCM wave (with loop) and a 16-bit wave, loaded at `file`.
    std::vector<uint8_t> two_waves() {
        TestWave adpcm = adpcm_wave(sine(50, 256, 9000));
        adpcm.loop = TestWave::Loop{64, 256, 3, std::vector<uint8_t>(32, 0)};
        std::vector<uint32_t> offsets;
        return bank_file({adpcm, raw_wave(sine(50, 64, 9000))}, offsets);
    }
    void load(const std::vector<uint8_t>& f) {
        put_bytes(file, std::string_view(reinterpret_cast<const char*>(f.data()), f.size()));
    }
    // Follows bank, instrument i, its first sound and that sound's wavetable. The fields hold
    // offsets until synth_bank_file_new has run, so call this only afterwards.
    uint32_t wave(uint32_t i) const { return u32(u32(u32(u32(file + 4) + 0x0C + 4 * i) + 0x10) + 8); }

    support::FatalThrowScope fatal;
};

TEST_F(SynthLibrary, TheHeapHandsOutAlignedBlocksAndRefusesOnePastItsEnd) {
    run(fn::synth_heap_init, heap, 0x80320000u, 0x1000u);
    EXPECT_EQ(run(fn::synth_heap_alloc, 0u, 0u, heap, 1u, 104u), 0x80320000u);
    // Sizes round up to 16 bytes: 104 takes 0x70, so this block starts at 0x70; 3 x 100 = 300
    // takes 0x130, so the next starts at 0x1A0. The 0xE60 bytes after that end exactly at 0x1000,
    // which leaves no room for even one byte.
    EXPECT_EQ(run(fn::synth_heap_alloc, 0u, 0u, heap, 3u, 100u), 0x80320070u);
    EXPECT_EQ(run(fn::synth_heap_alloc, 0u, 0u, heap, 1u, 0xE60u), 0x803201A0u);
    EXPECT_FATAL(run(fn::synth_heap_alloc, 0u, 0u, heap, 1u, 1u), 1, "synth_heap_alloc: a request of 1 bytes");
}

TEST_F(SynthLibrary, LinkedNodesKeepBothDirections) {
    constexpr uint32_t a = 0x80300000, c = 0x80300010, m = 0x80300020;
    run(fn::synth_link, c, a);
    // Inserts directly after a, ahead of c, giving a, m, c. Word 0 of a node is the next link and
    // word 4 the previous one.
    run(fn::synth_link, m, a);
    EXPECT_EQ(u32(a), m);
    EXPECT_EQ(u32(m), c);
    EXPECT_EQ(u32(m + 4), a);
    EXPECT_EQ(u32(c + 4), m);
    run(fn::synth_unlink, m);
    EXPECT_EQ(u32(a), c);
    EXPECT_EQ(u32(c + 4), a);
}

TEST_F(SynthLibrary, BankFilesTurnOffsetsIntoAddressesOnce) {
    load(two_waves());
    run(fn::synth_bank_file_new, file, sample_table);
    // A second pass (the driver reloads and renews files) must not move anything twice.
    run(fn::synth_bank_file_new, file, sample_table);
    const uint32_t w0 = wave(0), w1 = wave(1);
    EXPECT_GT(w0, file);
    EXPECT_EQ(u32(w0 + b::wavetable::samples), sample_table);
    EXPECT_EQ(u32(w1 + b::wavetable::samples), sample_table + 144 + 0); // 16 frames of 9 bytes, 16-aligned
    EXPECT_EQ(u32(w0 + b::wavetable::codebook) % 8, 0u);
    EXPECT_GT(u32(w0 + b::wavetable::codebook), file);
    EXPECT_EQ(u32(u32(w0 + b::wavetable::loop) + b::loop::count), 3u);
    // The 16-bit wave has no codebook, and its zero must stay zero instead of becoming the file's
    // address.
    EXPECT_EQ(u32(w1 + b::wavetable::codebook), 0u);
}

TEST_F(SynthLibrary, BankFileOffsetsOutsideTheFileEndNamingTheRoutine) {
    const auto good = two_waves();
    const auto word_at = [&](uint32_t at) {
        return static_cast<uint32_t>(good[at] << 24 | good[at + 1] << 16 | good[at + 2] << 8 | good[at + 3]);
    };
    const uint32_t bank = word_at(b::file::banks);
    const uint32_t inst = word_at(bank + b::bank::instruments);
    const uint32_t sound = word_at(inst + b::instrument::sounds);
    const uint32_t wavetable = word_at(sound + b::sound::wavetable);
    const uint32_t book = word_at(wavetable + b::wavetable::codebook);
    const uint32_t size = static_cast<uint32_t>(good.size());
    // Each case overwrites width bytes at file offset `at`. An offset of size - 4 lies inside the
    // file but leaves no room for the record, and 0xFFFFFFF0 added to the file's address wraps to
    // 0x8030FFF0, just below it.
    const struct {
        const char* name;
        uint32_t at, value, width;
        const char* message;
    } cases[] = {
        {"bank past the end", b::file::banks, size, 4, "names offset"},
        {"bank count past the table", b::file::bank_count, 200, 2, "bank table"},
        {"instrument past the end", bank + b::bank::instruments, size - 4, 4, "for a instrument"},
        {"sound misaligned", inst + b::instrument::sounds, 2, 4, "for a sound"},
        {"wavetable past the end", sound + b::sound::wavetable, 0xFFFFFFF0, 4, "for a wavetable"},
        {"codebook misaligned", wavetable + b::wavetable::codebook, book + 4, 4, "not 8-byte aligned"},
        {"codebook with no predictors", book + b::codebook::predictors, 0, 4, "has 0 predictors"},
        {"codebook running past the end", book + b::codebook::predictors, 16, 4, "has 16 predictors"},
        {"file length of zero", b::file::length_units, 0, 2, "bank table"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy, reloaded whole, so neither the last case's damage nor any address already
        // written over an offset carries on.
        auto f = good;
        for (uint32_t i = 0; i < c.width; i++) {
            // Big-endian, as word_at reads: 200 in two bytes is stored as 00 C8.
            f[c.at + i] = static_cast<uint8_t>(c.value >> (8 * (c.width - 1 - i)));
        }
        load(f);
        EXPECT_FATAL(run(fn::synth_bank_file_new, file, sample_table), 1, c.message);
    }
}

} // namespace
} // namespace us_test

#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <vector>

#include "librecomp/mods/crc32.hpp"

namespace {

// zlib's crc32 is the peer: the same value over random bytes of every length around the foldings'
// block sizes and far past them, from every alignment, from zero and continued from a random value.
TEST(ArchiveCrc32, MatchesZlibOverRandomLengthsAndAlignments) {
    std::mt19937_64 rng(20261221);
    std::vector<uint8_t> bytes(3 * 65536 + 100);
    for (uint8_t& b : bytes)
        b = uint8_t(rng());
    std::vector<size_t> lengths;
    for (size_t n = 0; n <= 1100; ++n)
        lengths.push_back(n);
    for (int i = 0; i < 300; ++i)
        lengths.push_back(size_t(rng() % (bytes.size() - 64)));
    lengths.push_back(bytes.size() - 64);
    using recomp::mods::Crc32Kernel;
    for (size_t n : lengths) {
        const size_t at = size_t(rng() % 64);
        const uint32_t from = rng() % 2 ? 0 : uint32_t(rng());
        const uint32_t expected = uint32_t(crc32_z(from, bytes.data() + at, n));
        ASSERT_EQ(recomp::mods::archive_crc32(from, bytes.data() + at, n), expected)
            << "length " << n << " at " << at << " from " << from;
        // Every way the host can compute it, not only the one it picks.
        for (Crc32Kernel kernel : {Crc32Kernel::Fold128, Crc32Kernel::Fold512}) {
            if (recomp::mods::archive_crc32_kernel_available(kernel)) {
                ASSERT_EQ(recomp::mods::archive_crc32_with(kernel, from, bytes.data() + at, n), expected)
                    << "kernel " << int(kernel) << " length " << n << " at " << at << " from " << from;
            }
        }
    }
    // A message in pieces continues to the CRC of the whole.
    uint32_t pieces = 0;
    for (size_t at = 0; at < 70000; at += 7001)
        pieces = recomp::mods::archive_crc32(pieces, bytes.data() + at, std::min<size_t>(7001, 70000 - at));
    EXPECT_EQ(pieces, uint32_t(crc32_z(0, bytes.data(), 70000)));
}

} // namespace

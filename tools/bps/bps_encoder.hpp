#pragma once
// Encodes the difference between two images as a BPS (version 1) patch. Greedy and simple:
// good enough for fixtures and benchmarks, and it uses every action the format has, including
// target copies that overlap the bytes they write (runs of repeated data).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace bps_tool {

struct EncodeStats {
    size_t source_reads = 0;
    size_t target_reads = 0;
    size_t source_copies = 0;
    size_t target_copies = 0;
    size_t overlapping_target_copies = 0;
};

std::vector<uint8_t> encode(const std::vector<uint8_t>& source, const std::vector<uint8_t>& target,
                            const std::string& metadata = {}, EncodeStats* stats = nullptr);

// The format's variable-length number, for building patches by hand.
void put_number(std::vector<uint8_t>& out, uint64_t value);

// Appends the 12-byte footer: CRC-32 of the source, of the target, and of the patch so far
// plus those 8 bytes.
void put_footer(std::vector<uint8_t>& patch, const std::vector<uint8_t>& source, const std::vector<uint8_t>& target);

} // namespace bps_tool

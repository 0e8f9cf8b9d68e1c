#include "librecomp/mods/bps.hpp"

#include <sys/mman.h>
#include <zlib.h>

#include <cstring>
#include <limits>

#include "byte_io/byte_reader.hpp"

namespace recomp::mods {
namespace {

constexpr int applied = 0;
constexpr int invalid = 1;
constexpr int wrong_source = 2;

constexpr size_t footer_size = 12;

// The format's variable-length number: seven bits a byte, low first, the top bit ending it, and
// each continuation adding one more step (so no number has two encodings). One that does not
// fit 64 bits, or runs past the patch, fails the reader.
uint64_t read_number(vlm::ByteReader& r) {
    uint64_t value = 0;
    uint64_t weight = 1;
    while (!r.failed()) {
        const uint8_t b = r.u8();
        if (r.failed()) {
            break;
        }
        uint64_t part;
        if (__builtin_mul_overflow(uint64_t{b & 0x7Fu}, weight, &part) ||
            __builtin_add_overflow(value, part, &value)) {
            r.fail();
            break;
        }
        if (b & 0x80) {
            return value;
        }
        if (__builtin_mul_overflow(weight, uint64_t{128}, &weight) ||
            __builtin_add_overflow(value, weight, &value)) {
            r.fail();
        }
    }
    return 0;
}

int64_t read_signed_offset(vlm::ByteReader& r) {
    uint64_t n = read_number(r);
    int64_t magnitude = static_cast<int64_t>(n >> 1); // n >> 1 always fits
    return (n & 1) ? -magnitude : magnitude;
}

enum Command : unsigned { SourceRead = 0, TargetRead = 1, SourceCopy = 2, TargetCopy = 3 };

// One action, checked against every bound: `from` is where its bytes come from (an offset in
// the source, the patch, or the output so far), `at` the output length before it.
struct Action {
    Command command;
    uint64_t length;
    uint64_t from;
    uint64_t at;
};

// Moves a position by a signed offset; false when it would leave [0, limit].
bool move_position(uint64_t& position, int64_t offset, uint64_t limit) {
    if (offset < 0) {
        uint64_t back = static_cast<uint64_t>(-(offset + 1)) + 1;
        if (back > position) {
            return false;
        }
        position -= back;
    } else if (__builtin_add_overflow(position, static_cast<uint64_t>(offset), &position)) {
        return false;
    }
    return position <= limit;
}

bool fits(uint64_t start, uint64_t length, uint64_t limit) {
    uint64_t end;
    return !__builtin_add_overflow(start, length, &end) && end <= limit;
}

// Decodes and checks every action in order and hands each to `visit`. The same walk serves the
// checking pass and the applying pass, so both see exactly the same actions.
template <typename Visit>
bool walk_actions(vlm::ByteReader r, uint64_t source_size, uint64_t target_size, Visit&& visit) {
    const size_t actions_end = r.size() - footer_size;
    uint64_t out = 0;
    uint64_t source_pos = 0;
    uint64_t target_pos = 0;
    while (r.position() < actions_end) {
        uint64_t d = read_number(r);
        Action a{static_cast<Command>(d & 3), (d >> 2) + 1, 0, out};
        if (r.failed() || !fits(out, a.length, target_size)) {
            return false;
        }
        switch (a.command) {
        case SourceRead:
            if (!fits(out, a.length, source_size)) {
                return false;
            }
            a.from = out;
            break;
        case TargetRead:
            a.from = r.position();
            if (!r.skip(a.length)) {
                return false;
            }
            break;
        case SourceCopy: {
            int64_t offset = read_signed_offset(r);
            if (r.failed() || !move_position(source_pos, offset, source_size) || !fits(source_pos, a.length, source_size)) {
                return false;
            }
            a.from = source_pos;
            source_pos += a.length;
            break;
        }
        case TargetCopy: {
            int64_t offset = read_signed_offset(r);
            if (r.failed() || !move_position(target_pos, offset, out) || target_pos >= out) {
                return false;
            }
            a.from = target_pos;
            target_pos += a.length;
            break;
        }
        }
        out += a.length;
        visit(a);
    }
    // Every byte before the footer belongs to an action, and the image has its stated size.
    return r.position() == actions_end && out == target_size;
}

uint32_t crc_of(uint32_t crc, const uint8_t* data, uint64_t length) {
    while (length > 0) {
        uInt chunk = static_cast<uInt>(std::min<uint64_t>(length, std::numeric_limits<uInt>::max()));
        crc = static_cast<uint32_t>(crc32(crc, data, chunk));
        data += chunk;
        length -= chunk;
    }
    return crc;
}

// A source read of at least this many bytes puts the same bytes in the output as in the source
// at the same offset: its CRC is taken once and folded into both images' CRCs.
constexpr uint64_t shared_crc_min_length = 4096;

// Appends `length` bytes that repeat the output from `from` on, as a byte-by-byte copy would:
// when the copy overlaps what it writes, the bytes from `from` to the end form a pattern that
// repeats, so it is copied in blocks that double in size while staying behind the write point.
void append_target_copy(std::vector<uint8_t>& out, uint64_t from, uint64_t length) {
    const size_t at = out.size();
    out.resize(at + length); // within the reserved capacity, so `base` stays valid
    uint8_t* base = out.data();
    uint64_t done = 0;
    while (done < length) {
        uint64_t chunk = std::min<uint64_t>(length - done, at + done - from);
        std::memcpy(base + at + done, base + from, chunk);
        done += chunk;
    }
}

// Appends bytes from outside the output in blocks small enough to still be in cache when their
// CRC is taken.
uint32_t append_with_crc(std::vector<uint8_t>& out, const uint8_t* from, uint64_t length, uint32_t crc) {
    constexpr uint64_t block = 256 * 1024;
    for (uint64_t done = 0; done < length; done += block) {
        uint64_t n = std::min(block, length - done);
        out.insert(out.end(), from + done, from + done + n);
        crc = crc_of(crc, out.data() + out.size() - n, n);
    }
    return crc;
}

// A whole cartridge image is built in one go: huge pages spare the kernel one fault per 4 KiB.
void prefer_huge_pages(const uint8_t* data, size_t size) {
    constexpr uintptr_t huge = uintptr_t{2} << 20;
    uintptr_t start = (reinterpret_cast<uintptr_t>(data) + huge - 1) & ~(huge - 1);
    uintptr_t end = (reinterpret_cast<uintptr_t>(data) + size) & ~(huge - 1);
    if (end > start) {
        ::madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
    }
}

} // namespace

int apply_bps_patch(const uint8_t* source, size_t source_size, const uint8_t* patch, size_t patch_size,
                    std::vector<uint8_t>& output) {
    if (patch_size < 5 || std::memcmp(patch, "BPS1", 4) != 0) {
        return invalid;
    }
    vlm::ByteReader r(patch, patch_size);
    r.skip(4);
    uint64_t header_source_size = read_number(r);
    bool ok = !r.failed() && r.position() < patch_size;
    uint64_t target_size = ok ? read_number(r) : 0;
    ok = ok && !r.failed() && r.position() < patch_size;
    uint64_t metadata_size = ok ? read_number(r) : 0;
    ok = ok && !r.failed() && fits(r.position(), metadata_size, patch_size - 1);
    if (!ok) {
        return invalid;
    }
    r.skip(metadata_size);
    if (header_source_size != source_size) {
        return wrong_source;
    }
    if (r.remaining() < footer_size || target_size > max_bps_target_size) {
        return invalid;
    }
    vlm::ByteReader footer(patch + patch_size - footer_size, footer_size);
    const uint32_t expected_source_crc = footer.u32_le();
    const uint32_t expected_target_crc = footer.u32_le();
    // The patch's own CRC covers everything before it: a damaged patch whose actions still
    // happen to rebuild an image with the stated CRCs is refused all the same.
    if (crc_of(0, patch, patch_size - 4) != footer.u32_le()) {
        return invalid;
    }

    // First pass: check every action and the source's CRC before anything is built, so a
    // patch for another image is refused rather than applied.
    std::vector<uint32_t> shared_crcs;
    uint32_t source_crc = 0;
    uint64_t covered = 0;
    ok = walk_actions(r, source_size, target_size, [&](const Action& a) {
        if (a.command != SourceRead || a.length < shared_crc_min_length) {
            return;
        }
        uint32_t crc = crc_of(0, source + a.from, a.length);
        shared_crcs.push_back(crc);
        if (a.from >= covered) {
            source_crc = crc_of(source_crc, source + covered, a.from - covered);
            source_crc = static_cast<uint32_t>(crc32_combine(source_crc, crc, static_cast<z_off_t>(a.length)));
            covered = a.from + a.length;
        }
    });
    if (!ok) {
        return invalid;
    }
    source_crc = crc_of(source_crc, source + covered, source_size - covered);
    if (source_crc != expected_source_crc) {
        return invalid;
    }

    std::vector<uint8_t> result;
    result.reserve(static_cast<size_t>(target_size));
    prefer_huge_pages(result.data(), result.capacity());
    uint32_t target_crc = 0;
    size_t next_shared = 0;
    walk_actions(r, source_size, target_size, [&](const Action& a) {
        switch (a.command) {
        case SourceRead:
            if (a.length >= shared_crc_min_length) {
                result.insert(result.end(), source + a.from, source + a.from + a.length);
                target_crc = static_cast<uint32_t>(
                    crc32_combine(target_crc, shared_crcs[next_shared++], static_cast<z_off_t>(a.length)));
                return;
            }
            [[fallthrough]];
        case SourceCopy:
            target_crc = append_with_crc(result, source + a.from, a.length, target_crc);
            return;
        case TargetRead:
            target_crc = append_with_crc(result, patch + a.from, a.length, target_crc);
            return;
        case TargetCopy:
            append_target_copy(result, a.from, a.length);
            target_crc = crc_of(target_crc, result.data() + result.size() - a.length, a.length);
            return;
        }
    });
    if (target_crc != expected_target_crc) {
        return invalid;
    }
    output = std::move(result);
    return applied;
}

} // namespace recomp::mods
